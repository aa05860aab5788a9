// Messages between the program's windows and its sibling programs: one Unix-domain socket per
// program in a private runtime folder, framed messages, peers of our own user only.
#include "SysMessageBus.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {
// Carries window messages between processes over Unix stream sockets. A handle holds the id of its
// process, and that id names the socket, so the target's handle is enough to reach it. Sending
// builds a TFrame that Transmit writes over a fresh connection, waiting for a reply where one is
// asked for; on the other side ProcessIncoming accepts, ServeConnection reads the frame and
// Deliver calls the window procedure. There is no thread or lock here: incoming messages are
// served inside ProcessIncoming, which Transmit also calls while it waits.
constexpr char kMagic[4] = {'Q', 'V', 'B', '1'};
constexpr std::uint32_t kMaxName = 255;

// The values go over the wire, so existing ones must keep their numbers. fkCommand, fkData and
// fkQuery are answered with fkReply; fkAnnounce and fkPost are not.
enum TFrameKind : std::uint8_t { fkAnnounce = 1, fkCommand, fkPost, fkData, fkReply, fkQuery };

// Fixed part of a frame on the wire, little-endian, followed by the message name (for
// registered messages) and the payload.
struct TWireHeader {
    char Magic[4];
    std::uint8_t Kind;
    std::uint8_t Reserved[3];
    std::uint64_t Sender;
    std::uint64_t Target;
    std::uint32_t Message;
    std::uint32_t NameLength;
    std::int64_t WParam;
    std::int64_t LParam;
    std::uint64_t DataKind;
    std::uint32_t PayloadLength;
    std::uint32_t Reserved2;
};
// The struct is sent as raw bytes. Its fields add up to 64 without hidden padding, and both sides
// must agree on them.
static_assert(sizeof(TWireHeader) == 64);

std::unique_ptr<TMessageBus> GBus;

std::uint32_t NowMSec() {
    using namespace std::chrono;
    // The steady clock does not jump with the wall clock. The 32-bit value wraps after 2^32 ms,
    // about 49.7 days, so differences need unsigned arithmetic.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Reads or writes exactly Size bytes, waiting at most until Deadline.
bool TransferAll(int fd, void* buffer, size_t size, bool writing,
                 std::chrono::steady_clock::time_point deadline) {
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        // The remaining time is worked out anew each round, so a transfer in many small pieces
        // does not restart the wait. Less than one whole millisecond counts as none.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            return false;
        }
        pollfd pfd{fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
        int r = poll(&pfd, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which
        // would end the program by default.
        ssize_t n = writing ? send(fd, p, size, MSG_NOSIGNAL) : recv(fd, p, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool IsSocketFileName(const char* name, pid_t& pid) {
    char* end = nullptr;
    long value = std::strtol(name, &end, 10);
    // "4711.sock" gives 4711; "x.sock", "12.sock.tmp" and "-5.sock" are refused, as are "." and
    // "..". pid is not set then.
    if (end == name || std::strcmp(end, ".sock") != 0 || value <= 0) {
        return false;
    }
    pid = static_cast<pid_t>(value);
    return true;
}
} // namespace

// Name and Payload follow the header on the wire, and NameLength and PayloadLength must match
// their sizes; WriteFrame does not set them.
struct TMessageBus::TFrame {
    TWireHeader Header{};
    std::string Name;
    std::string Payload;
};

std::string TMessageBus::DefaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        // Missing only where a test or a bare session names a fresh folder.
        std::error_code ec;
        if (std::filesystem::create_directories(runtime, ec)) {
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
        }
        return std::string(runtime) + "/qv-bus";
    }
    return "/tmp/qv-bus-" + std::to_string(getuid());
}

TMessageBus::TMessageBus(const std::string& folder) : FFolder(folder) {
    FCredentialsCheck = [](uid_t uid, pid_t) { return uid == geteuid(); };
    if (mkdir(FFolder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw eMinor("TMessageBus: Ordner \"" + FFolder +
                     "\" nicht anlegbar: " + std::strerror(errno));
    }
    // Checked on a descriptor held open, which also reaches the sockets of a deep folder.
    FFolderFd = open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    // The mode bits of group and others must all be clear: 0700 passes, 0750 leaves 050 and is
    // refused. The descriptor is closed by hand, as the destructor does not run when the
    // constructor throws.
    if (FFolderFd < 0 || fstat(FFolderFd, &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        if (FFolderFd >= 0) {
            close(FFolderFd);
        }
        throw eMinor("TMessageBus: Ordner \"" + FFolder + "\" ist nicht privat");
    }
    FSocketName = SocketName(getpid());
    sockaddr_un addr{};
    unlinkat(FFolderFd, FSocketName.c_str(), 0); // left by an earlier process of the same id
    // Non-blocking, so that accept4 returns when a connection reported by poll is already gone.
    FListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FListenFd < 0 || !SocketAddress(FSocketName, addr) ||
        bind(FListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(FListenFd, 64) != 0) {
        // Taken before close, which may change errno.
        std::string err = std::strerror(errno);
        if (FListenFd >= 0) {
            close(FListenFd);
        }
        close(FFolderFd);
        throw eMinor("TMessageBus: Socket \"" + FFolder + "/" + FSocketName +
                     "\" nicht verfügbar: " + err);
    }
    // It has no window procedure; announcements for it go to the application's message handler.
    // Its handle also serves as the sender of posted and broadcast messages.
    FApplicationWindow = CreateWindow(nullptr);
}

TMessageBus::~TMessageBus() {
    close(FListenFd);
    unlinkat(FFolderFd, FSocketName.c_str(), 0);
    close(FFolderFd);
}

std::string TMessageBus::SocketName(pid_t pid) {
    return std::to_string(pid) + ".sock";
}

bool TMessageBus::SocketAddress(const std::string& name, sockaddr_un& addr) const {
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    // A socket address holds little more than 100 bytes; a deeper folder is reached through
    // its open descriptor, whose path is short whatever the folder's.
    std::string path = FFolder + "/" + name;
    // The comparison leaves room for the closing zero byte. The second form is short, such as
    // "/proc/self/fd/7/4711.sock" with 25 characters, and depends on FFolderFd staying open.
    if (path.size() >= sizeof(addr.sun_path)) {
        path = "/proc/self/fd/" + std::to_string(FFolderFd) + "/" + name;
        if (path.size() >= sizeof(addr.sun_path)) {
            errno = ENAMETOOLONG;
            return false;
        }
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

TWindowHandle TMessageBus::CreateWindow(TWindowProc proc) {
    // The process id sits above the low 24 bits and the counter within them: id 0x1000 and counter
    // 3 give 0x1000000003. The counter must stay under 2^24, or it would change the process part.
    // The cast comes before the shift so that the id is not cut off.
    TWindowHandle handle = (static_cast<TWindowHandle>(getpid()) << 24) | FNextWindow++;
    FWindows[handle] = std::move(proc);
    return handle;
}

void TMessageBus::DestroyWindow(TWindowHandle window) {
    if (window != FApplicationWindow) {
        FWindows.erase(window);
    }
}

std::uint32_t TMessageBus::RegisterWindowMessage(const std::string& name) {
    auto it = FMessageNumbers.find(name);
    if (it != FMessageNumbers.end()) {
        return it->second;
    }
    // A number from the name, so that programs agree on it; names travel with every frame,
    // which settles the rare collision.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    // The result is one of 16384 numbers from WM_REGISTERED_FIRST on. If another name has it, the
    // search steps to the next and wraps from offset 0x3FFF to 0; it ends only while a number is
    // free.
    std::uint32_t number = WM_REGISTERED_FIRST + hash % 0x4000;
    while (FMessageNames.count(number)) {
        number = WM_REGISTERED_FIRST + (number - WM_REGISTERED_FIRST + 1) % 0x4000;
    }
    FMessageNumbers[name] = number;
    FMessageNames[number] = name;
    return number;
}

std::string TMessageBus::MessageName(std::uint32_t message) const {
    auto it = FMessageNames.find(message);
    return it == FMessageNames.end() ? std::string() : it->second;
}

bool TMessageBus::PeerAccepted(int fd) {
    // These credentials come from the kernel, not from anything the peer writes. Both ends ask:
    // Connect about the listener, ProcessIncoming about the caller.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return false;
    }
    return FCredentialsCheck && FCredentialsCheck(cred.uid, cred.pid);
}

int TMessageBus::Connect(pid_t pid) {
    const std::string name = SocketName(pid);
    sockaddr_un addr{};
    if (!SocketAddress(name, addr)) {
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // A refused connection means the socket file is there but nobody listens. Our own file is
        // spared.
        if (errno == ECONNREFUSED && pid != getpid()) {
            unlinkat(FFolderFd, name.c_str(), 0); // its program has ended
        }
        close(fd);
        return -1;
    }
    if (!PeerAccepted(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

namespace {
bool WriteFrame(int fd, const TWireHeader& header, const std::string& name,
                const std::string& payload, std::chrono::steady_clock::time_point deadline) {
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes += name;
    bytes += payload;
    return TransferAll(fd, bytes.data(), bytes.size(), true, deadline);
}
} // namespace

// Without reply, true means that the bytes were handed to the socket, not that the message was
// handled.
bool TMessageBus::Transmit(pid_t pid, const TFrame& frame, TFrame* reply, int timeoutMs) {
    int fd = Connect(pid);
    if (fd < 0) {
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = WriteFrame(fd, frame.Header, frame.Name, frame.Payload, deadline);
    if (ok && reply) {
        ok = false;
        // Serve messages sent to us meanwhile, so that two programs sending to each other at
        // the same time do not wait for each other.
        for (;;) {
            pollfd pfds[2] = {{fd, POLLIN, 0}, {FListenFd, POLLIN, 0}};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) {
                break;
            }
            int r = poll(pfds, 2, static_cast<int>(left));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0) {
                break;
            }
            if (pfds[1].revents & POLLIN) {
                // Window procedures run here, inside the sender's own call, so code around
                // SendMessage must expect its state to change. The time spent counts against the
                // deadline.
                ProcessIncoming(0);
            }
            if (pfds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                ok = TransferAll(fd, &reply->Header, sizeof reply->Header, false, deadline) &&
                     std::memcmp(reply->Header.Magic, kMagic, 4) == 0 &&
                     reply->Header.Kind == fkReply;
                break;
            }
        }
    }
    close(fd);
    return ok;
}

void TMessageBus::ProcessIncoming(int waitMs) {
    for (bool first = true;; first = false) {
        pollfd pfd{FListenFd, POLLIN, 0};
        // The first round waits up to waitMs; the next ones take just what is already queued.
        if (poll(&pfd, 1, first ? waitMs : 0) <= 0) {
            return;
        }
        int fd = accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        if (PeerAccepted(fd)) {
            ServeConnection(fd);
        }
        close(fd);
    }
}

void TMessageBus::ServeConnection(int fd) {
    // Reading, delivery and the reply share these 2000 ms, so a window procedure has to return
    // within them for its reply to be sent.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    TFrame frame;
    TWireHeader& h = frame.Header;
    // The lengths are checked before the strings are resized, so a bad header cannot cause a huge
    // allocation.
    if (!TransferAll(fd, &h, sizeof h, false, deadline) || std::memcmp(h.Magic, kMagic, 4) != 0 ||
        h.NameLength > kMaxName || h.PayloadLength > kMaxPayload) {
        return;
    }
    frame.Name.resize(h.NameLength);
    frame.Payload.resize(h.PayloadLength);
    if (!TransferAll(fd, frame.Name.data(), h.NameLength, false, deadline) ||
        !TransferAll(fd, frame.Payload.data(), h.PayloadLength, false, deadline)) {
        return;
    }
    if (!frame.Name.empty()) {
        // Replaces the sender's number by ours for that name; the two can differ after a
        // collision.
        h.Message = RegisterWindowMessage(frame.Name);
    }
    std::int64_t result = Deliver(frame);
    if (h.Kind == fkCommand || h.Kind == fkData || h.Kind == fkQuery) {
        TWireHeader reply{};
        std::memcpy(reply.Magic, kMagic, 4);
        reply.Kind = fkReply;
        reply.Sender = h.Target;
        reply.Target = h.Sender;
        reply.LParam = result;
        WriteFrame(fd, reply, std::string(), std::string(), deadline);
    }
}

std::int64_t TMessageBus::Deliver(TFrame& frame) {
    const TWireHeader& h = frame.Header;
    TWindowHandle target = h.Kind == fkAnnounce ? FApplicationWindow : h.Target;
    auto it = FWindows.find(target);
    if (h.Kind == fkQuery) {
        return it != FWindows.end() ? 1 : 0;
    }
    TMessage msg;
    msg.hwnd = target;
    msg.message = h.Kind == fkData ? WM_COPYDATA : h.Message;
    msg.wParam = h.WParam;
    msg.lParam = h.LParam;
    msg.time = NowMSec();
    if (h.Kind == fkData) {
        msg.CopyDataKind = h.DataKind;
        msg.CopyDataSize = h.PayloadLength;
        // Points into frame, which lives until the delivery ends; a receiver that needs the data
        // longer must copy it.
        msg.CopyData = h.PayloadLength > 0 ? frame.Payload.data() : nullptr;
    }
    if (h.Kind == fkAnnounce || h.Kind == fkPost) {
        // Posted messages pass the application's message handler first.
        if (ApplicationHandleMessage(msg)) {
            return 0;
        }
    }
    it = FWindows.find(target); // the hook may have destroyed it
    if (it != FWindows.end() && it->second) {
        // A copy, because the procedure may destroy its own window and with it the stored
        // function.
        TWindowProc proc = it->second;
        proc(msg);
    }
    return msg.Result;
}

namespace {
void FillHeader(TWireHeader& h, std::uint8_t kind, TWindowHandle sender, TWindowHandle target,
                std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    std::memcpy(h.Magic, kMagic, 4);
    h.Kind = kind;
    h.Sender = sender;
    h.Target = target;
    h.Message = message;
    h.WParam = wParam;
    h.LParam = lParam;
}
} // namespace

void TMessageBus::PostBroadcast(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    TFrame frame;
    FillHeader(frame.Header, fkAnnounce, FApplicationWindow, 0, message, wParam, lParam);
    frame.Name = MessageName(message);
    frame.Header.NameLength = static_cast<std::uint32_t>(frame.Name.size());
    std::vector<pid_t> peers;
    // A separate descriptor, as closedir closes the one given to fdopendir and FFolderFd must stay
    // open.
    int listFd = openat(FFolderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir && listFd >= 0) {
        close(listFd);
    }
    if (dir) {
        while (dirent* entry = readdir(dir)) {
            pid_t pid;
            if (IsSocketFileName(entry->d_name, pid)) {
                peers.push_back(pid);
            }
        }
        closedir(dir);
    }
    // Sent after the listing ends, because Connect may remove stale files from the folder. Our own
    // socket is in the list, so this program gets the message too. A peer that fails does not stop
    // the rest.
    for (pid_t pid : peers) {
        Transmit(pid, frame, nullptr, 1000);
    }
}

bool TMessageBus::PostMessage(TWindowHandle target, std::uint32_t message, std::int64_t wParam,
                              std::int64_t lParam) {
    if (target == 0) {
        return false;
    }
    TFrame frame;
    FillHeader(frame.Header, fkPost, FApplicationWindow, target, message, wParam, lParam);
    frame.Name = MessageName(message);
    frame.Header.NameLength = static_cast<std::uint32_t>(frame.Name.size());
    // Our own windows are reached over the socket too, so the message arrives in a later
    // ProcessIncoming and not inside this call.
    return Transmit(ProcessOf(target), frame, nullptr, 1000);
}

std::int64_t TMessageBus::SendMessage(TWindowHandle target, std::uint32_t message,
                                      std::int64_t wParam, std::int64_t lParam, int timeoutMs) {
    if (target == 0) {
        return 0;
    }
    // A window of this process is called directly: no frame, no application handler, and timeoutMs
    // has no effect.
    if (ProcessOf(target) == getpid()) {
        auto it = FWindows.find(target);
        if (it == FWindows.end() || !it->second) {
            return 0;
        }
        TMessage msg;
        msg.hwnd = target;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        msg.time = NowMSec();
        TWindowProc proc = it->second;
        proc(msg);
        return msg.Result;
    }
    TFrame frame, reply;
    FillHeader(frame.Header, fkCommand, FApplicationWindow, target, message, wParam, lParam);
    frame.Name = MessageName(message);
    frame.Header.NameLength = static_cast<std::uint32_t>(frame.Name.size());
    // 0 stands for a failed transfer as well as for a result of 0.
    return Transmit(ProcessOf(target), frame, &reply, timeoutMs) ? reply.Header.LParam : 0;
}

std::int64_t TMessageBus::SendCopyData(TWindowHandle target, TWindowHandle sender,
                                       std::uint64_t kind, const void* data, std::uint32_t size,
                                       int timeoutMs) {
    if (target == 0 || size > kMaxPayload) {
        return 0;
    }
    TFrame frame, reply;
    FillHeader(frame.Header, fkData, sender, target, WM_COPYDATA, static_cast<std::int64_t>(sender),
               0);
    frame.Header.DataKind = kind;
    frame.Header.PayloadLength = size;
    if (size > 0) {
        frame.Payload.assign(static_cast<const char*>(data), size);
    }
    if (ProcessOf(target) == getpid()) {
        return Deliver(frame);
    }
    return Transmit(ProcessOf(target), frame, &reply, timeoutMs) ? reply.Header.LParam : 0;
}

bool TMessageBus::IsWindow(TWindowHandle window) {
    if (window == 0) {
        return false;
    }
    if (ProcessOf(window) == getpid()) {
        return FWindows.count(window) > 0;
    }
    // The other program answers in its ProcessIncoming; no answer within 1000 ms counts as no
    // window.
    TFrame frame, reply;
    FillHeader(frame.Header, fkQuery, FApplicationWindow, window, 0, 0, 0);
    return Transmit(ProcessOf(window), frame, &reply, 1000) && reply.Header.LParam == 1;
}

TApplicationMessageHandler& ApplicationOnMessage() {
    static TApplicationMessageHandler handler;
    return handler;
}

TApplicationIdleHandler& ApplicationOnIdle() {
    static TApplicationIdleHandler handler;
    return handler;
}

bool ApplicationHandleMessage(TMessage& msg) {
    bool handled = false;
    // The copy lets a handler replace itself while it runs. Without a handler the result is false
    // and the message goes on to its window.
    if (TApplicationMessageHandler handler = ApplicationOnMessage()) {
        handler(msg, handled);
    }
    return handled;
}

void ApplicationIdle() {
    bool done = true;
    if (TApplicationIdleHandler handler = ApplicationOnIdle()) {
        handler(done);
    }
}

TMessageBus& MessageBus() {
    // The first call creates the folder and the socket and may throw eMinor; GBus then stays null
    // and the next call tries again.
    if (!GBus) {
        GBus = std::make_unique<TMessageBus>();
    }
    return *GBus;
}

bool MessageBusExists() {
    return GBus != nullptr;
}

void SetMessageBus(std::unique_ptr<TMessageBus> bus) {
    // Takes ownership and destroys the former bus together with its windows. A null bus leaves
    // none until MessageBus creates one.
    GBus = std::move(bus);
}
