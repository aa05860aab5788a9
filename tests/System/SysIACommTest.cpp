// Tests of the message hooks and of the messages between programs, with a sibling process on
// a private bus folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "QvTestSupport.h"
#include "SysHelpTools.h"
#include "SysIAComm.h"
#include "SysUiHook.h"

// Checks the message hooks within one process, and the message bus and communicator between
// processes. The InterProgram fixture sets up a bus folder, communicator and main window for each
// of its tests, and its helpers spawn the peer program with that folder as an argument. WaitFor
// pumps the bus until a condition holds; incoming data blocks pass through the main window into
// the communicator's Buffer and Stream slots, where the tests read them. The tests outside the
// fixture run without a peer.
extern char** environ;

namespace {
const std::string IACommPeer = QV_TEST_PEER;

enum : std::uint32_t {
    cmdEchoText = WM_USER + 1,
    cmdEchoStream = WM_USER + 2,
    cmdQuit = WM_USER + 3,
    cmdAdd = WM_USER + 4,
    cmdShotsDone = WM_USER + 5,
    cmdAskShot = WM_USER + 6,
    cmdClients = WM_USER + 7,
    cmdShotRequest = WM_USER + 8,
};

class InterProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the name has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/qvbus-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Root = name;
        BusFolder = Root + BusBelowRoot();
        // Creates the parent folders only. The bus folder itself is left to TMessageBus, which
        // refuses an existing folder that others may enter.
        std::filesystem::create_directories(std::filesystem::path(BusFolder).parent_path());
        SetMessageBus(std::make_unique<TMessageBus>(BusFolder));
        Comm = &CreateExternalCommunicator();
        // Size and null state are noted before ReceiveBuffer takes the block, so a test can check
        // how the data travelled as well as what ended up in the slot. Other messages reach a test
        // only if it has set OnMessage.
        Main = MessageBus().CreateWindow([this](TMessage& msg) {
            if (msg.message == WM_COPYDATA) {
                LastSize = msg.CopyDataSize;
                LastDataWasNull = msg.CopyData == nullptr;
                Comm->ReceiveBuffer(msg);
            } else if (OnMessage) {
                OnMessage(msg);
            }
        });
        MessageBus().SetMainWindow(Main);
    }
    // The peers are killed and reaped first, so none still uses the bus folder when it is removed.
    // The communicator goes before the bus.
    void TearDown() override {
        for (pid_t pid : Peers) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        FreeExternalCommunicator();
        SetMessageBus(nullptr);
        std::filesystem::remove_all(Root);
    }
    virtual std::string BusBelowRoot() const { return "/bus"; }
    pid_t StartPeer(TApplGroup group) {
        return Spawn(
            {IACommPeer, "sibling", BusFolder, std::to_string(TEnum<TApplGroup>::Ord(group))});
    }
    // The argv pointers refer to the strings in args, which live until this function returns and
    // so outlast the posix_spawn call. The list must end with a null pointer. The process id is
    // kept so that TearDown can end the peer.
    pid_t Spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        Peers.push_back(pid);
        return pid;
    }
    // The condition is tested before the clock, so it is checked at least once, and once more
    // after the last round of messages even if that round ran past the deadline. Short rounds of
    // 20 keep the condition checked often while messages are handled in between.
    template <class Pred> bool WaitFor(Pred pred, int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            MessageBus().ProcessIncoming(20);
        }
        return true;
    }
    // Starts the sibling and waits for its announcement; announces this program in turn.
    void Connect(TApplGroup group) {
        StartPeer(group);
        // A failed assertion leaves only this helper: the announcement below is skipped, but the
        // calling test goes on.
        ASSERT_TRUE(WaitFor([&] { return Comm->Active(group); })) << "no announcement";
        Comm->Execute(applId0, Main);
    }

    std::string Root, BusFolder;
    std::vector<pid_t> Peers;
    TIAExternalCommunicator* Comm = nullptr;
    TWindowHandle Main = 0;
    std::function<void(TMessage&)> OnMessage;
    // A start value that no test expects, so that a size of 0 can only come from a block that
    // really arrived.
    std::uint32_t LastSize = 12345;
    bool LastDataWasNull = false;
};
} // namespace

TEST_F(InterProgram, AnnouncementGrowsTheTableAndAPeerThatEndsIsForgotten) {
    Connect(applGestalterHelpShot);
    TIACommBroadcast& table = Comm->Comm();
    // The peer's group has index 5, so the table grows to 5 + 1 = 6 entries, and the five below it
    // read as 0.
    EXPECT_EQ(table.HandleCount(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(table.GetHandle(i), 0u);
    }
    // An index past the end reads as 0 and does not grow the table.
    EXPECT_EQ(table.GetHandle(9), 0u);
    EXPECT_EQ(Comm->SendCommand(applGestalterHelpShot, cmdAdd, 2, 40), 42);
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdAdd, 2, 40), 0) << "no such peer";

    EXPECT_TRUE(Comm->PostCommand(applGestalterHelpShot, cmdQuit, 0, 0));
    // Waiting for the process to end makes the next check certain to meet a dead peer and not one
    // still shutting down.
    waitpid(Peers.back(), nullptr, 0);
    // The process is already reaped, so its id is taken off the list; TearDown would otherwise
    // signal an id the system may have given to another process.
    Peers.pop_back();
    EXPECT_FALSE(Comm->Active(applGestalterHelpShot));
    EXPECT_EQ(table.GetHandle(5), 0u);
}

namespace {
// A folder so deep that no socket address can name a socket in it.
std::string DeepFolderName(size_t length) {
    std::string path;
    while (path.size() < length) {
        // Each part is a slash and at most 40 letters, which keeps single names short while the
        // path grows. For 200, four parts give 4 * 41 = 164 and the last adds a slash and 35
        // letters, exactly 200.
        path += "/" + std::string(std::min<size_t>(40, length - path.size() - 1), 'd');
    }
    return path;
}

class DeepInterProgram : public InterProgram {
protected:
    std::string BusBelowRoot() const override { return DeepFolderName(200) + "/bus"; }
};
} // namespace

TEST_F(DeepInterProgram, SiblingsTalkThroughABusFolderOfAnyDepth) {
    ASSERT_GT(BusFolder.size(), 200u);
    Connect(applHelp);
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdAdd, 2, 40), 42);
    EXPECT_TRUE(Comm->SendBuffer(applHelp, cdFilename, "tief"));
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdEchoText, cdFilename, 0), 1);
    EXPECT_EQ(Comm->Buffer[cdFilename], "tief");
}

TEST(MessageBus, DefaultFolderInARuntimeFolderOf200CharactersIsPrivateAndReachable) {
    TTempFolder tmp;
    // The generated part fills up whatever the temporary path leaves of the 200 characters.
    const std::string runtime = tmp.Path() + DeepFolderName(200 - tmp.Path().size());
    ASSERT_EQ(runtime.size(), 200u);
    // The value is copied into a string because the setenv below may invalidate the pointer that
    // getenv returned.
    const std::string saved = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    {
        TMessageBus bus;
        EXPECT_EQ(bus.Folder(), runtime + "/qv-bus");
        struct stat st {};
        // The socket is named after the process id, so programs sharing the folder do not collide.
        ASSERT_EQ(stat((bus.Folder() + "/" + std::to_string(getpid()) + ".sock").c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        ASSERT_EQ(stat(bus.Folder().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // A broadcast reaches every program in the folder through its socket, this one's too.
        std::vector<std::int64_t> got;
        TApplicationOnMessageClient hook([&](TMessage& msg, bool& handled) {
            if (msg.message == WM_USER + 77) {
                got.push_back(msg.wParam);
                handled = true;
            }
        });
        // The hook must exist before the broadcast is processed, since the message comes back to
        // this program through its own socket.
        bus.PostBroadcast(WM_USER + 77, 5, 0);
        bus.ProcessIncoming(2000);
        EXPECT_EQ(got, std::vector<std::int64_t>{5});
    }
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(MessageBus, FolderThatOthersMayEnterIsRefused) {
    TTempFolder tmp;
    const std::string folder = tmp.Path() + DeepFolderName(150) + "/bus";
    std::filesystem::create_directories(folder);
    // The mode is set explicitly, because the one create_directories gives depends on the umask.
    chmod(folder.c_str(), 0755);
    EXPECT_THROW(TMessageBus{folder}, TMessageBus::eMinor);
    std::filesystem::create_directory_symlink(tmp.Path(), tmp / "link");
    // The target gets a private mode, so the refusal below must come from the link and not from
    // the permissions.
    chmod(tmp.Path().c_str(), 0700);
    EXPECT_THROW(TMessageBus{tmp / "link"}, TMessageBus::eMinor) << "a link in place of the folder";
}

TEST_F(InterProgram, TextAndStreamBlocksRoundTrip) {
    Connect(applHelp);
    // three characters arrive as six bytes and come back the same
    EXPECT_TRUE(Comm->SendBuffer(applHelp, cdFilename, "Kä1"));
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdEchoText, cdFilename, 0), 1);
    // Text travels as two bytes per character without a terminator: 3 * 2 = 6. In UTF-8 the same
    // text would take 4.
    EXPECT_EQ(LastSize, 6u);
    EXPECT_EQ(Comm->Buffer[cdFilename], "Kä1");
    // an empty text clears the slot and travels without data
    EXPECT_TRUE(Comm->SendBuffer(applHelp, cdFilename, ""));
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdEchoText, cdFilename, 0), 1);
    EXPECT_EQ(LastSize, 0u);
    EXPECT_TRUE(LastDataWasNull);
    EXPECT_EQ(Comm->Buffer[cdFilename], "");
    // streams: a block of bytes, then one of 0 bytes that empties the slot
    TMemoryStream tree(std::string("Form1=TForm1\r\n\tButton1=TButton\r\n"));
    EXPECT_TRUE(Comm->SendBuffer(applHelp, cdHelpTree, tree));
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdEchoStream, cdHelpTree, 0), 1);
    EXPECT_EQ(Comm->Stream[cdHelpTree]->DataString(), tree.DataString());
    TMemoryStream empty;
    EXPECT_TRUE(Comm->SendBuffer(applHelp, cdHelpTree, empty));
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdEchoStream, cdHelpTree, 0), 1);
    EXPECT_EQ(Comm->Stream[cdHelpTree]->Size(), 0);
    // The received stream stands at its start, ready to be read.
    EXPECT_EQ(Comm->Stream[cdHelpTree]->Position(), 0);
}

TEST_F(InterProgram, PeersOfAnotherUserAreRefused) {
    // Simulated: our check takes the sibling for a stranger.
    MessageBus().SetCredentialsCheck([](uid_t uid, pid_t) { return uid != geteuid(); });
    StartPeer(applHelp);
    // Here the timeout is the expected outcome, so a passing test spends the full 700 ms. The
    // shorter limit keeps that wait down.
    EXPECT_FALSE(WaitFor([&] { return Comm->Comm().HandleCount() > 0; }, 700));
    EXPECT_FALSE(Comm->Active(applHelp));
}

TEST_F(InterProgram, HelpRequestGoesToTheViewerWithTheLanguage) {
    Connect(applHelp);
    THelpRequests requests;
    // Starts at 1 so that the 0 expected below proves the callback was called.
    TWindowHandle shot = 1;
    requests.ShootWindow = [&](TWindowHandle window) { shot = window; };
    requests.LanguageOrdinal = [] { return 2; };
    requests.HelpShow("FMain eName", 0);
    EXPECT_EQ(shot, 0u);
    // The request lies in the sibling's cdFilename slot; the echo command brings it back into this
    // program's slot, where it can be compared.
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdEchoText, cdFilename, 0), 1);
    // The key is followed by a blank and the language ordinal, here the 2 from LanguageOrdinal.
    EXPECT_EQ(Comm->Buffer[cdFilename], "FMain eName 2");
}

TEST_F(InterProgram, ComponentShotOfAnUnknownComponentIsStillAnswered) {
    Connect(applHelp);
    THelpRequests requests;
    std::string asked;
    requests.ShootComponent = [&](const std::string& name) {
        asked = name;
        // Reports that the component was not found; the sibling must still get its answer, which
        // the count of 1 at the end shows.
        return false;
    };
    OnMessage = [&](TMessage& msg) {
        if (msg.message == WM_HelpComponentShot) {
            requests.ComponentShot();
        }
    };
    Comm->SendCommand(applHelp, cmdAskShot, 0, 0);
    // The shot request comes in as a message of its own, so the bus is pumped until the callback
    // has run.
    ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
    EXPECT_EQ(asked, "Unbekannt");
    EXPECT_EQ(Comm->SendCommand(applHelp, cmdShotsDone, 0, 0), 1);
}

TEST_F(InterProgram, ScreenshotServerRegistersItsClientAndAsksForShots) {
    auto client = std::make_unique<TDirevovuClient>();
    int shots = 0;
    client->TakeShot = [&](TWindowHandle window) {
        EXPECT_EQ(window, 0u) << "the foreground window";
        ++shots;
    };
    Spawn({IACommPeer, "server", BusFolder});
    // Two things are awaited, because the client learns the server's window separately from the
    // communicator learning of the peer.
    ASSERT_TRUE(WaitFor(
        [&] { return client->ServerHandle() != 0 && Comm->Active(applGestalterHelpShot); }));
    EXPECT_EQ(client->ServerHandle(), Comm->Handle(applGestalterHelpShot));
    auto clients = [&] { return Comm->SendCommand(applGestalterHelpShot, cmdClients, 0, 0); };
    // The registration is itself a message, so the server's count may lag behind and is asked for
    // repeatedly.
    EXPECT_TRUE(WaitFor([&] { return clients() == 1; }));

    // An inactive client answers 0 and takes no shot. Only the second request counts, so shots
    // ends at 1.
    client->IsActive = [] { return false; };
    EXPECT_EQ(Comm->SendCommand(applGestalterHelpShot, cmdShotRequest, 0, 0), 0);
    client->IsActive = [] { return true; };
    EXPECT_EQ(Comm->SendCommand(applGestalterHelpShot, cmdShotRequest, 0, 0), 1);
    EXPECT_EQ(shots, 1);

    // A client that goes unregisters; a server going down is noted by every client.
    client.reset();
    EXPECT_TRUE(WaitFor([&] { return clients() == 0; }));
    // A new client is needed to witness the shutdown, as the first one is gone.
    client = std::make_unique<TDirevovuClient>();
    Comm->PostCommand(applGestalterHelpShot, cmdQuit, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return client->Caption() == "DirevovuServer down"; }));
}

TEST(HelpRequests, MissingViewerDoesNothing) {
    THelpRequests requests;
    bool shot = false;
    requests.ShootWindow = [&](TWindowHandle) { shot = true; };
    // The viewer cannot be started, so HelpShow has to give up: no request stays waiting and no
    // window is shot.
    requests.StartViewer = [] { return false; };
    CreateExternalCommunicator();
    requests.HelpShow("key", 0);
    EXPECT_FALSE(requests.Waiting());
    EXPECT_FALSE(shot);
    FreeExternalCommunicator();
}

TEST_F(InterProgram, ReceivingIgnoresForeignKinds) {
    Comm->Buffer[cdString] = "keep";
    TMessage msg;
    msg.message = WM_COPYDATA;
    msg.CopyDataKind = 11;
    const char bytes[] = {'x', 0};
    msg.CopyData = bytes;
    msg.CopyDataSize = 2;
    EXPECT_TRUE(Comm->ReceiveBuffer(msg));
    // A block of an unknown kind is still answered, with the application window as the result,
    // although nothing is stored.
    EXPECT_EQ(msg.Result, static_cast<std::int64_t>(MessageBus().ApplicationWindow()));
    // The x from the message must have landed in no slot: each is either untouched or still holds
    // keep.
    for (const std::string& text : Comm->Buffer) {
        EXPECT_TRUE(text.empty() || text == "keep");
    }
}

TEST_F(InterProgram, MissingCommunicatorIsAccepted) {
    FreeExternalCommunicator();
    // Without a communicator a command answers 0, while posting a command and sending a buffer
    // report success, so callers need not check for one.
    EXPECT_EQ(IASendCommand(applHelp, cmdAdd, 1, 1), 0);
    EXPECT_TRUE(IAPostCommand(applHelp, cmdAdd, 1, 1));
    EXPECT_TRUE(IASendBuffer(applHelp, cdString, "x"));
    IABroadcastCommand(cmdAdd, 1, 1);
    // Deleting the communicator left the fixture's pointer dangling; a new one makes it valid
    // again for the window callback and gives TearDown one to free.
    Comm = &CreateExternalCommunicator();
}

TEST(MessageHooks, LastClientFirstAndHandledStopsTheChain) {
    std::vector<std::string> seen;
    bool bHandles = false;
    TApplicationOnMessageClient a([&](TMessage&, bool&) { seen.push_back("A"); });
    TApplicationOnMessageClient b([&](TMessage&, bool& handled) {
        seen.push_back("B");
        handled = bHandles;
    });
    TMessage msg;
    msg.message = WM_USER + 99;
    EXPECT_FALSE(ApplicationHandleMessage(msg));
    bHandles = true;
    EXPECT_TRUE(ApplicationHandleMessage(msg));
    // The first message runs through B and then A, as neither handles it. The second stops at B,
    // so A is missing at the end.
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "A", "B"}));
}

TEST(MessageHooks, BroadcastTableAndOwnAnnouncement) {
    TBroadcast broadcast("Test|Broadcast");
    broadcast.SetHandle(5, 77);
    // Setting index 5 in an empty table makes 5 + 1 = 6 entries.
    EXPECT_EQ(broadcast.HandleCount(), 6);
    EXPECT_EQ(broadcast.GetHandle(4), 0u);
    EXPECT_EQ(broadcast.GetHandle(-1), 0u);
    // A negative index is ignored on writing, just as it reads as 0 above.
    broadcast.SetHandle(-1, 5);
    EXPECT_EQ(broadcast.HandleCount(), 6);
    // the program's own announcement is handled but changes nothing
    const TWindowHandle oldMain = MessageBus().MainWindow();
    // The main window decides which announcement is the program's own: 123 below matches it and is
    // not stored, while 456 is another program's and goes to index 2, taken from lParam.
    MessageBus().SetMainWindow(123);
    TMessage msg;
    msg.hwnd = MessageBus().ApplicationWindow();
    msg.message = broadcast.wm_Broadcast();
    msg.wParam = 123;
    msg.lParam = 2;
    EXPECT_TRUE(ApplicationHandleMessage(msg));
    EXPECT_EQ(broadcast.GetHandle(2), 0u);
    msg.wParam = 456;
    EXPECT_TRUE(ApplicationHandleMessage(msg));
    EXPECT_EQ(broadcast.GetHandle(2), 456u);
    // The bus outlives this test, so the earlier main window is put back.
    MessageBus().SetMainWindow(oldMain);
}

TEST(MessageHooks, UserIdle) {
    TUserIdle idle;
    ApplicationIdle();
    EXPECT_TRUE(idle.IsIdle());
    TMessage move;
    move.message = WM_MOUSEMOVE;
    move.lParam = 10;
    ApplicationHandleMessage(move);
    EXPECT_FALSE(idle.IsIdle()) << "the first move counts";
    ApplicationIdle();
    // Mouse movement is judged by position: the same lParam of 10 as before leaves the program
    // idle, so a repeated move message does not count as user activity.
    ApplicationHandleMessage(move);
    EXPECT_TRUE(idle.IsIdle()) << "the same position again does not";
    TMessage key;
    key.message = WM_KEYDOWN;
    ApplicationHandleMessage(key);
    EXPECT_FALSE(idle.IsIdle());

    int events = 0;
    idle.OnIdleEvent = [&](TUserIdle*) { ++events; };
    idle.SetIdleTimeBeforeEvent(5);
    idle.Activate();
    // Ten rounds of 5 ms last at least 50 ms, far beyond the idle time set, yet the event fires
    // once and is not repeated while idleness lasts.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        UiHook().ProcessMessages();
    }
    EXPECT_EQ(events, 1);
}
