// Messages between the program's windows and its sibling programs: one Unix-domain socket per
// program in a private runtime folder, framed messages, peers of our own user only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

#include "SysBase.h"

struct sockaddr_un;

// A window of this or another program: the process id in the high bits, the window's number
// within its process in the low 24 bits. 0 is no window.
using TWindowHandle = std::uint64_t;

enum : std::uint32_t {
    WM_NULL = 0x0000,
    WM_COPYDATA = 0x004A,
    WM_KEYFIRST = 0x0100,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_KEYLAST = 0x0109,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_MOUSELAST = 0x020E,
    WM_USER = 0x0400,
    // Numbers from here on belong to registered message names.
    WM_REGISTERED_FIRST = 0xC000,
};

// A message as windows and hook clients see it.
struct TMessage {
    TWindowHandle hwnd = 0;
    std::uint32_t message = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    std::uint32_t time = 0;
    int ptX = 0, ptY = 0;
    // The answer of a sent message.
    std::int64_t Result = 0;
    // Set for WM_COPYDATA: the block's kind and bytes, valid during the call.
    std::uint64_t CopyDataKind = 0;
    const void* CopyData = nullptr;
    std::uint32_t CopyDataSize = 0;
};

// The application's slot for a handler of every posted message, and its idle slot. The bus
// and the GUI's event filter call the first; the GUI calls the second when its queue runs
// empty.
using TApplicationMessageHandler = std::function<void(TMessage& msg, bool& handled)>;
using TApplicationIdleHandler = std::function<void(bool& done)>;
TApplicationMessageHandler& ApplicationOnMessage();
TApplicationIdleHandler& ApplicationOnIdle();
// Offers a message to the application's handler; true when it was handled.
bool ApplicationHandleMessage(TMessage& msg);
void ApplicationIdle();

class TMessageBus {
public:
    QV_EXCEPTIONS(TMessageBus);

    using TWindowProc = std::function<void(TMessage& msg)>;
    // Decides whether a connecting peer is accepted; the default accepts our own user only.
    using TCredentialsCheck = std::function<bool(uid_t uid, pid_t pid)>;

    static constexpr std::uint32_t kMaxPayload = 64u * 1024 * 1024;
    static constexpr int kDefaultTimeoutMs = 5000;

    // Opens this program's socket in Folder (created with mode 0700 when missing; refused
    // when it belongs to another user or others may enter it).
    explicit TMessageBus(const std::string& folder = DefaultFolder());
    ~TMessageBus();
    TMessageBus(const TMessageBus&) = delete;
    TMessageBus& operator=(const TMessageBus&) = delete;

    // The private folder below the runtime folder.
    static std::string DefaultFolder();

    // Readable when messages wait; the GUI watches it, headless code calls ProcessIncoming.
    int Fd() const { return FListenFd; }
    // Handles every message that has arrived; waits up to WaitMs for the first one.
    void ProcessIncoming(int waitMs = 0);

    // The window that receives broadcasts; every program has exactly one.
    TWindowHandle ApplicationWindow() const { return FApplicationWindow; }
    // The program's main window once it exists (the one it announces), else 0.
    TWindowHandle MainWindow() const { return FMainWindow; }
    void SetMainWindow(TWindowHandle window) { FMainWindow = window; }
    TWindowHandle CreateWindow(TWindowProc proc);
    void DestroyWindow(TWindowHandle window);
    // A local window is checked directly, a remote one by asking its program.
    bool IsWindow(TWindowHandle window);
    static pid_t ProcessOf(TWindowHandle window) { return static_cast<pid_t>(window >> 24); }

    // The same name gives the same number in every program.
    std::uint32_t RegisterWindowMessage(const std::string& name);
    std::string MessageName(std::uint32_t message) const;

    // To the application window of every program on the bus, this one included.
    void PostBroadcast(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
    bool PostMessage(TWindowHandle target, std::uint32_t message, std::int64_t wParam,
                     std::int64_t lParam);
    // Waits for the answer; 0 when the window is gone or does not answer in time.
    std::int64_t SendMessage(TWindowHandle target, std::uint32_t message, std::int64_t wParam,
                             std::int64_t lParam, int timeoutMs = kDefaultTimeoutMs);
    std::int64_t SendCopyData(TWindowHandle target, TWindowHandle sender, std::uint64_t kind,
                              const void* data, std::uint32_t size,
                              int timeoutMs = kDefaultTimeoutMs);

    void SetCredentialsCheck(TCredentialsCheck check) { FCredentialsCheck = std::move(check); }
    const std::string& Folder() const { return FFolder; }

private:
    struct TFrame;
    static std::string SocketName(pid_t pid);
    // The address of a socket in the folder, false when none fits.
    bool SocketAddress(const std::string& name, sockaddr_un& addr) const;
    int Connect(pid_t pid);
    bool PeerAccepted(int fd);
    // Sends a frame; with a reply, waits for it (serving incoming messages meanwhile).
    bool Transmit(pid_t pid, const TFrame& frame, TFrame* reply, int timeoutMs);
    void ServeConnection(int fd);
    std::int64_t Deliver(TFrame& frame);

    std::string FFolder;
    int FFolderFd = -1;
    int FListenFd = -1;
    std::string FSocketName;
    TWindowHandle FApplicationWindow = 0;
    TWindowHandle FMainWindow = 0;
    std::uint32_t FNextWindow = 1;
    std::map<TWindowHandle, TWindowProc> FWindows;
    std::map<std::string, std::uint32_t> FMessageNumbers;
    std::map<std::uint32_t, std::string> FMessageNames;
    TCredentialsCheck FCredentialsCheck;
};

// The program's bus, opened on first use in the default folder.
TMessageBus& MessageBus();
bool MessageBusExists();
// Replaces the program's bus (tests use a private folder); null closes it.
void SetMessageBus(std::unique_ptr<TMessageBus> bus);
