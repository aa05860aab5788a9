// Application message hooks shared by many clients, announcements between programs, and the
// user's idle time.
#include "SysBroadcast.h"

#include <algorithm>
#include <memory>

#include "SysUiHook.h"
#include "SysWin.h"

namespace {
// Puts one server into the application's message slot, created with the first client, and lets
// clients join and leave it in their own constructors and destructors. Messages travel from the
// slot through Dispatch to HandleAppMessage, where TBroadcast collects window handles and
// TUserIdle watches for input. TUserIdle also chains itself into the idle slot, which marks the
// start of an idle period.
std::unique_ptr<TApplicationOnMessageServer> GServer;

TApplicationOnMessageServer& Server() {
    if (!GServer) {
        GServer = std::make_unique<TApplicationOnMessageServer>();
    }
    return *GServer;
}
} // namespace

// ---- server and clients ---------------------------------------------------------------------

TApplicationOnMessageServer::TApplicationOnMessageServer() : FPrevious(ApplicationOnMessage()) {
    ApplicationOnMessage() = [this](TMessage& msg, bool& handled) { Dispatch(msg, handled); };
}

// Puts back the handler found at construction, since the installed lambda holds this and must not
// outlive the server.
TApplicationOnMessageServer::~TApplicationOnMessageServer() {
    ApplicationOnMessage() = FPrevious;
}

void TApplicationOnMessageServer::Add(TCustomApplicationOnMessageClient* client) {
    FClients.push_back(client);
}

void TApplicationOnMessageServer::Remove(TCustomApplicationOnMessageClient* client) {
    auto it = std::find(FClients.begin(), FClients.end(), client);
    if (it != FClients.end()) {
        FClients.erase(it);
    }
}

void TApplicationOnMessageServer::Dispatch(TMessage& msg, bool& handled) {
    // A copy: a client may remove itself or others while it handles the message.
    std::vector<TCustomApplicationOnMessageClient*> clients = FClients;
    for (auto it = clients.rbegin(); it != clients.rend() && !handled; ++it) {
        // The copy may still name clients that an earlier handler removed, and perhaps destroyed,
        // in this round; only those still in FClients are called.
        if (std::find(FClients.begin(), FClients.end(), *it) != FClients.end()) {
            (*it)->HandleAppMessage(msg, handled);
        }
    }
    if (!handled && FPrevious) {
        FPrevious(msg, handled);
    }
}

TCustomApplicationOnMessageClient::TCustomApplicationOnMessageClient() {
    Server().Add(this);
}

TCustomApplicationOnMessageClient::~TCustomApplicationOnMessageClient() {
    // A client may outlive the server, so the pointer is tested here; Server() would create a new
    // one.
    if (GServer) {
        GServer->Remove(this);
    }
}

// ---- TBroadcast -----------------------------------------------------------------------------

TBroadcast::TBroadcast(const std::string& id)
    : FId(id), Fwm_Broadcast(MessageBus().RegisterWindowMessage(id)) {}

void TBroadcast::Execute(std::int64_t wParam, std::int64_t lParam) {
    MessageBus().PostBroadcast(Fwm_Broadcast, wParam, lParam);
}

TWindowHandle TBroadcast::GetHandle(int index) const {
    if (index < 0 || index >= HandleCount()) {
        return 0;
    }
    return FHandle[index];
}

void TBroadcast::SetHandle(int index, TWindowHandle value) {
    if (index < 0) {
        return;
    }
    if (index >= HandleCount()) {
        // Gaps are filled with 0, which GetHandle also returns out of range: index 2 in an empty
        // list gives 0, 0, value.
        FHandle.resize(index + 1, 0);
    }
    FHandle[index] = value;
}

void TBroadcast::HandleAppMessage(TMessage& msg, bool& handled) {
    if (msg.message != Fwm_Broadcast) {
        return;
    }
    // Set before the tests below, so older clients and the previous handler do not see even an
    // ignored announcement.
    handled = true;
    // The bus hands each program one copy, addressed to its application window.
    TMessageBus& bus = MessageBus();
    if (msg.hwnd != bus.ApplicationWindow()) {
        return;
    }
    const TWindowHandle mainWindow = bus.MainWindow();
    // WParam carries the announcing main window, LParam its index in FHandle. The program's own
    // announcement, which comes back to it too, fails this test.
    if (mainWindow != 0 && static_cast<TWindowHandle>(msg.wParam) != mainWindow) {
        SetHandle(static_cast<std::int32_t>(msg.lParam), static_cast<TWindowHandle>(msg.wParam));
        Received();
    }
}

// ---- TUserIdle ------------------------------------------------------------------------------

TUserIdle::TUserIdle() : FOnIdle(ApplicationOnIdle()) {
    ApplicationOnIdle() = [this](bool& done) {
        // Only the first idle call after activity sets the start; moving it later would shorten
        // IdleTime.
        if (FIdleSince == 0) {
            FIdleSince = Now();
        }
        if (FOnIdle) {
            FOnIdle(done);
        }
    };
}

TUserIdle::~TUserIdle() {
    Deactivate();
    ApplicationOnIdle() = FOnIdle;
}

void TUserIdle::HandleAppMessage(TMessage& msg, bool& handled) {
    if (msg.message == WM_MOUSEMOVE) {
        // The same position and buttons again is no activity.
        if (msg.lParam != FMouseMoveLParam || msg.wParam != FMouseMoveWParam) {
            FMouseMoveLParam = msg.lParam;
            FMouseMoveWParam = msg.wParam;
            FIdleSince = 0;
        }
    } else if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
               (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST)) {
        FIdleSince = 0;
    }
}

void TUserIdle::Activate() {
    if (FTimer == 0) {
        // FInterval is read only here, so a new value waits for the next start.
        FTimer = UiHook().StartTimer(FInterval, [this] { Tick(); });
    }
}

void TUserIdle::Deactivate() {
    if (FTimer != 0) {
        UiHook().StopTimer(FTimer);
        FTimer = 0;
    }
}

void TUserIdle::Tick() {
    // Stopped before the event, so it fires once and its handler may call Activate again.
    Deactivate();
    if (OnIdleEvent) {
        OnIdleEvent(this);
    }
}

TDateTime TUserIdle::IdleTime() const {
    return IsIdle() ? Now() - FIdleSince : 0;
}

int TUserIdle::IdleSecs() const {
    // TDateTime counts days of 86400 seconds: 0.001 days are 86.4 seconds, giving 86.
    return RoundHalfAwayToInt(IdleTime() * 86400.0);
}

void SysBroadcastFinalize() {
    GServer.reset();
}
