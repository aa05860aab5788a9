// A small sibling program for the tests: prints its arguments, exits with a code, sleeps, or
// takes part in the inter-program messages as a sibling, a help viewer or a screenshot server.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SysIAComm.h"

namespace {
// Commands the tests send to the sibling.
enum : std::uint32_t {
    cmdEchoText = WM_USER + 1,   // send Buffer[wParam] back to group 0
    cmdEchoStream = WM_USER + 2, // send Stream[wParam] back to group 0
    cmdQuit = WM_USER + 3,
    cmdAdd = WM_USER + 4,         // answers wParam + lParam
    cmdShotsDone = WM_USER + 5,   // answers the number of component shots reported done
    cmdAskShot = WM_USER + 6,     // as help viewer: asks group 0 for a shot of a component
    cmdClients = WM_USER + 7,     // as screenshot server: answers the number of clients
    cmdShotRequest = WM_USER + 8, // as screenshot server: asks the last client for a shot
};
constexpr std::uint32_t kHelpComponentShot = 1577, kHelpComponentShotDone = 1578;
constexpr std::uint32_t kShotRequest = 1025;
// The number clients send their registrations to.
constexpr std::uint32_t kServerMessage = WM_USER + 50;

// A sibling program on the bus in Folder: announces itself as Group, answers commands,
// stores and echoes data blocks, until told to quit (or after a minute).
int RunSibling(const std::string& folder, int group) {
    SetMessageBus(std::make_unique<TMessageBus>(folder));
    TIAExternalCommunicator& comm = CreateExternalCommunicator();
    bool quit = false;
    int shotsDone = 0;
    TWindowHandle main = MessageBus().CreateWindow([&](TMessage& msg) {
        switch (msg.message) {
        case WM_COPYDATA:
            comm.ReceiveBuffer(msg);
            break;
        case cmdEchoText:
            msg.Result = comm.SendBuffer(applId0, static_cast<TCopyDataId>(msg.wParam),
                                         comm.Buffer[msg.wParam]);
            break;
        case cmdEchoStream:
            msg.Result = comm.SendBuffer(applId0, static_cast<TCopyDataId>(msg.wParam),
                                         *comm.Stream[msg.wParam]);
            break;
        case cmdQuit:
            quit = true;
            break;
        case cmdAdd:
            msg.Result = msg.wParam + msg.lParam;
            break;
        case cmdShotsDone:
            msg.Result = shotsDone;
            break;
        case kHelpComponentShotDone:
            ++shotsDone;
            break;
        case cmdAskShot:
            comm.SendBuffer(applId0, cdString, "Unbekannt WX=10 WY=20");
            comm.PostCommand(applId0, kHelpComponentShot, 0, 0);
            break;
        }
    });
    MessageBus().SetMainWindow(main);
    comm.Execute(static_cast<TApplGroup>(group), main);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!quit && std::chrono::steady_clock::now() < end) {
        MessageBus().ProcessIncoming(50);
    }
    FreeExternalCommunicator();
    SetMessageBus(nullptr);
    return 0;
}

// A screenshot server on the bus in Folder: announces itself to its clients and as the help
// screenshot program, keeps the clients that register, asks them for shots, and ends when a
// client closes it (or after a minute), telling the clients it is going down.
int RunServer(const std::string& folder) {
    SetMessageBus(std::make_unique<TMessageBus>(folder));
    TIAExternalCommunicator& comm = CreateExternalCommunicator();
    const std::uint32_t broadcast = MessageBus().RegisterWindowMessage("WM_DirevovuBroadcast");
    std::vector<TWindowHandle> clients;
    bool quit = false;
    TWindowHandle main = MessageBus().CreateWindow([&](TMessage& msg) {
        switch (msg.message) {
        case kServerMessage: {
            const auto client = static_cast<TWindowHandle>(msg.wParam);
            if (client == 0) {
                quit = msg.lParam == 0;
            } else if (msg.lParam == kShotRequest) {
                clients.push_back(client);
            } else if (msg.lParam == 0) {
                std::erase(clients, client);
            }
            break;
        }
        case cmdClients:
            msg.Result = static_cast<std::int64_t>(clients.size());
            break;
        case cmdShotRequest:
            msg.Result =
                clients.empty() ? -1 : MessageBus().SendMessage(clients.back(), kShotRequest, 0, 0);
            break;
        case cmdQuit:
            quit = true;
            break;
        }
    });
    MessageBus().SetMainWindow(main);
    comm.Execute(applGestalterHelpShot, main);
    MessageBus().PostBroadcast(broadcast, static_cast<std::int64_t>(main), kServerMessage);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!quit && std::chrono::steady_clock::now() < end) {
        MessageBus().ProcessIncoming(50);
    }
    MessageBus().PostBroadcast(broadcast, 0, 0);
    FreeExternalCommunicator();
    SetMessageBus(nullptr);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: qv_testpeer args FILE ... | exit N | sleep MS | cwd FILE | env FILE NAME | "
            "sibling FOLDER GROUP | server FOLDER\n");
        return 64;
    }
    const std::string mode = argv[1];
    if (mode == "args" && argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i) {
            out << argv[i] << '\n';
        }
        return 0;
    }
    if (mode == "env" && argc >= 4) {
        const char* value = std::getenv(argv[3]);
        std::ofstream(argv[2], std::ios::binary) << (value ? value : "<unset>");
        return 0;
    }
    if (mode == "cwd" && argc >= 3) {
        char buffer[4096];
        std::ofstream(argv[2], std::ios::binary) << (getcwd(buffer, sizeof buffer) ? buffer : "");
        return 0;
    }
    if (mode == "sibling" && argc >= 4) {
        return RunSibling(argv[2], std::atoi(argv[3]));
    }
    if (mode == "server" && argc >= 3) {
        return RunServer(argv[2]);
    }
    if (mode == "exit" && argc >= 3) {
        return std::atoi(argv[2]);
    }
    if (mode == "sleep" && argc >= 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    return 64;
}
