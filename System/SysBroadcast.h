// Application message hooks shared by many clients, announcements between programs, and the
// user's idle time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RtlDateTime.h"
#include "SysMessageBus.h"

class TCustomApplicationOnMessageClient;

// Shares the application's message slot among any number of clients.
class TApplicationOnMessageServer {
public:
    TApplicationOnMessageServer();
    ~TApplicationOnMessageServer();
    void Add(TCustomApplicationOnMessageClient* client);
    void Remove(TCustomApplicationOnMessageClient* client);
    // The last registered client first; stops at the first that handles the message; the
    // handler installed before the server gets what nobody handled.
    void Dispatch(TMessage& msg, bool& handled);

private:
    TApplicationMessageHandler FPrevious;
    std::vector<TCustomApplicationOnMessageClient*> FClients;
};

// Receives messages from its construction to its destruction.
class TCustomApplicationOnMessageClient {
public:
    TCustomApplicationOnMessageClient();
    virtual ~TCustomApplicationOnMessageClient();
    TCustomApplicationOnMessageClient(const TCustomApplicationOnMessageClient&) = delete;
    TCustomApplicationOnMessageClient& operator=(const TCustomApplicationOnMessageClient&) = delete;
    virtual void HandleAppMessage(TMessage& msg, bool& handled) = 0;
};

class TApplicationOnMessageClient : public TCustomApplicationOnMessageClient {
public:
    explicit TApplicationOnMessageClient(TApplicationMessageHandler onMessage)
        : FOnMessage(std::move(onMessage)) {}
    void HandleAppMessage(TMessage& msg, bool& handled) override {
        if (FOnMessage) {
            FOnMessage(msg, handled);
        }
    }

private:
    TApplicationMessageHandler FOnMessage;
};

// A registered message with which programs announce their windows by group.
class TBroadcast : public TCustomApplicationOnMessageClient {
public:
    explicit TBroadcast(const std::string& id);
    virtual void Received() {}
    void HandleAppMessage(TMessage& msg, bool& handled) override;

    // Posts the message to every program (this one included).
    void Execute(std::int64_t wParam, std::int64_t lParam);
    TWindowHandle GetHandle(int index) const;
    void SetHandle(int index, TWindowHandle value);
    int HandleCount() const { return static_cast<int>(FHandle.size()); }
    const std::string& Id() const { return FId; }
    std::uint32_t wm_Broadcast() const { return Fwm_Broadcast; }

protected:
    std::string FId;
    std::uint32_t Fwm_Broadcast;
    std::vector<TWindowHandle> FHandle;
};

// Notes when the user stopped using keyboard and mouse; fires a one-shot event.
class TUserIdle : public TCustomApplicationOnMessageClient {
public:
    TUserIdle();
    ~TUserIdle() override;
    void HandleAppMessage(TMessage& msg, bool& handled) override;

    void Activate();
    void Deactivate();
    void SetIdleTimeBeforeEvent(int msec) { FInterval = msec; }
    std::function<void(TUserIdle* sender)> OnIdleEvent;
    bool IsIdle() const { return FIdleSince > 0; }
    TDateTime IdleTime() const;
    int IdleSecs() const;

private:
    void Tick();

    std::int64_t FMouseMoveLParam = 0;
    std::int64_t FMouseMoveWParam = 0;
    TApplicationIdleHandler FOnIdle;
    TDateTime FIdleSince = 0;
    int FInterval = 500;
    int FTimer = 0;
};

void SysBroadcastFinalize();
