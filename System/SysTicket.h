// The in-process command bus: tickets offered synchronously to every registered handler.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "RtlClasses.h"
#include "SysKernel.h"
#include "SysVarRec.h"

class TSysTicket;

// Callback the sender hands to the receivers; the ticket itself never calls it.
using TSysTicketEvent = std::function<void(TObject* sender)>;

class TSysTicket : public TObject {
    QV_CLASS(TSysTicket, TObject)
public:
    ~TSysTicket() override = default;
    TSysTicket(const TSysTicket&) = delete;
    TSysTicket& operator=(const TSysTicket&) = delete;

    // Counts the call; a responder is remembered in the order of the calls.
    void Done(TObject* responder = nullptr);
    // True when at least one handler called Done. The sender keeps the ticket.
    bool Send();
    // Sends and frees the ticket, also when a handler raises.
    static bool SendAndFree(std::unique_ptr<TSysTicket> ticket);
    template <class TTicket> static bool SendAndFree(TTicket* ticket) {
        return SendAndFree(std::unique_ptr<TSysTicket>(ticket));
    }

    TObject* Sender() const { return FSender; }
    const std::string& Command() const { return FCommand; }
    const std::string& Params() const { return FParams; }
    void SetParams(std::string params) { FParams = std::move(params); }
    TObject* Data() const { return FData; }
    const TSysTicketEvent& Event() const { return FEvent; }
    // Null until the first Done with a responder.
    const std::vector<TObject*>* ResponderList() const { return FResponderList.get(); }
    std::int32_t DoneCount() const { return FDoneCount; }
    bool IsDone() const { return FDoneCount > 0; }

protected:
    TSysTicket(TObject* sender, std::string command, std::string params, TObject* data,
               TSysTicketEvent event)
        : FSender(sender), FCommand(std::move(command)), FParams(std::move(params)), FData(data),
          FEvent(std::move(event)) {}
    // The parameters of the forms with an argument list; a bad format raises.
    static std::string FormatParams(const std::string& params, const TVarRecs& args);

private:
    TObject* FSender;
    std::string FCommand;
    std::string FParams;
    TObject* FData;
    TSysTicketEvent FEvent;
    std::int32_t FDoneCount = 0;
    std::unique_ptr<std::vector<TObject*>> FResponderList;
};

// A ticket whose command is "cmd." followed by the command's name.
class TSysStringTicket : public TSysTicket {
    QV_CLASS(TSysStringTicket, TSysTicket)
public:
    TSysStringTicket(TObject* sender, const std::string& cmd, const std::string& params,
                     TObject* data)
        : TSysTicket(sender, cmd, params, data, nullptr) {}
    TSysStringTicket(TObject* sender, const std::string& cmd, const std::string& params,
                     const TVarRecs& args, TObject* data)
        : TSysTicket(sender, cmd, FormatParams(params, args), data, nullptr) {}
    TSysStringTicket(TObject* sender, const std::string& cmd, TObject* data)
        : TSysTicket(sender, cmd, std::string(), data, nullptr) {}
    TSysStringTicket(TObject* sender, const std::string& cmd, TSysTicketEvent event)
        : TSysTicket(sender, cmd, std::string(), nullptr, std::move(event)) {}
    TSysStringTicket(TObject* sender, const std::string& cmd, TObject* data, TSysTicketEvent event)
        : TSysTicket(sender, cmd, std::string(), data, std::move(event)) {}
    TSysStringTicket(const std::string& cmd, const std::string& params, TObject* data)
        : TSysTicket(nullptr, cmd, params, data, nullptr) {}
    TSysStringTicket(const std::string& cmd, const std::string& params, const TVarRecs& args,
                     TObject* data)
        : TSysTicket(nullptr, cmd, FormatParams(params, args), data, nullptr) {}
    TSysStringTicket(const std::string& cmd, TObject* data)
        : TSysTicket(nullptr, cmd, std::string(), data, nullptr) {}
    TSysStringTicket(const std::string& cmd, TSysTicketEvent event)
        : TSysTicket(nullptr, cmd, std::string(), nullptr, std::move(event)) {}
    TSysStringTicket(const std::string& cmd, TObject* data, TSysTicketEvent event)
        : TSysTicket(nullptr, cmd, std::string(), data, std::move(event)) {}
};

// A ticket whose command is the identifier of a value of the enumeration T.
template <class T> class TSysEnumTicketBase : public TSysTicket {
public:
    static std::string CmdToString(T cmd) { return TEnum<T>::Name(cmd); }
    // The first value of T when the text names none.
    static T StringToCmd(const std::string& command) {
        return TEnum<T>::Value(command, TEnum<T>::First());
    }
    T Cmd() const { return StringToCmd(Command()); }

protected:
    TSysEnumTicketBase(TObject* sender, T cmd, std::string params, TObject* data,
                       TSysTicketEvent event)
        : TSysTicket(sender, CmdToString(cmd), std::move(params), data, std::move(event)) {}
};

template <class T> class TSysEnumTicket : public TSysEnumTicketBase<T> {
    using TBase = TSysEnumTicketBase<T>;
    using S = std::string;
    using E = TSysTicketEvent;

public:
    explicit TSysEnumTicket(T cmd) : TBase(nullptr, cmd, S(), nullptr, nullptr) {}
    TSysEnumTicket(T cmd, TObject* data) : TBase(nullptr, cmd, S(), data, nullptr) {}
    TSysEnumTicket(T cmd, E event) : TBase(nullptr, cmd, S(), nullptr, std::move(event)) {}
    TSysEnumTicket(T cmd, TObject* data, E event)
        : TBase(nullptr, cmd, S(), data, std::move(event)) {}
    TSysEnumTicket(T cmd, const S& params, TObject* data)
        : TBase(nullptr, cmd, params, data, nullptr) {}
    TSysEnumTicket(T cmd, const S& params, const TVarRecs& args, TObject* data)
        : TBase(nullptr, cmd, TSysTicket::FormatParams(params, args), data, nullptr) {}
    TSysEnumTicket(T cmd, const S& params, E event)
        : TBase(nullptr, cmd, params, nullptr, std::move(event)) {}
    TSysEnumTicket(T cmd, const S& params, TObject* data, E event)
        : TBase(nullptr, cmd, params, data, std::move(event)) {}
    TSysEnumTicket(TObject* sender, T cmd) : TBase(sender, cmd, S(), nullptr, nullptr) {}
    TSysEnumTicket(TObject* sender, T cmd, TObject* data)
        : TBase(sender, cmd, S(), data, nullptr) {}
    TSysEnumTicket(TObject* sender, T cmd, E event)
        : TBase(sender, cmd, S(), nullptr, std::move(event)) {}
    TSysEnumTicket(TObject* sender, T cmd, TObject* data, E event)
        : TBase(sender, cmd, S(), data, std::move(event)) {}
    TSysEnumTicket(TObject* sender, T cmd, const S& params)
        : TBase(sender, cmd, params, nullptr, nullptr) {}
    TSysEnumTicket(TObject* sender, T cmd, const S& params, TObject* data)
        : TBase(sender, cmd, params, data, nullptr) {}
    TSysEnumTicket(TObject* sender, T cmd, const S& params, E event)
        : TBase(sender, cmd, params, nullptr, std::move(event)) {}
    TSysEnumTicket(TObject* sender, T cmd, const S& params, TObject* data, E event)
        : TBase(sender, cmd, params, data, std::move(event)) {}
};

// The one controller that offers every ticket to every registered handler.
class TSysTicketController : public TObject {
    QV_CLASS(TSysTicketController, TObject)
public:
    // A routine bound to an object. Two handlers are the same when routine and bound object
    // are, so two objects registering the same method stay apart.
    class THandler {
    public:
        THandler() = default;
        template <class T> THandler(T* object, void (T::*method)(TSysTicket*)) {
            static_assert(sizeof(method) <= sizeof(FRoutine));
            std::memcpy(FRoutine, &method, sizeof(method));
            FType = &typeid(method);
            FObject = object;
            FCall = [object, method](TSysTicket* ticket) { (object->*method)(ticket); };
        }
        explicit THandler(void (*routine)(TSysTicket*)) {
            std::memcpy(FRoutine, &routine, sizeof(routine));
            FType = &typeid(routine);
            FCall = routine;
        }
        bool Assigned() const { return FCall != nullptr; }
        void operator()(TSysTicket* ticket) const { FCall(ticket); }
        bool SameAs(const THandler& other) const;
        const void* Object() const { return FObject; }
        // The routine's code address (or table slot) for log lines.
        std::uintptr_t RoutineAddress() const;

    private:
        unsigned char FRoutine[2 * sizeof(void*)] = {};
        const std::type_info* FType = nullptr;
        const void* FObject = nullptr;
        std::function<void(TSysTicket*)> FCall;
    };

    struct TItem {
        TObject* Sender;
        THandler Handler;
    };

    TSysTicketController() = default;
    TSysTicketController(const TSysTicketController&) = delete;
    TSysTicketController& operator=(const TSysTicketController&) = delete;

    void RegisterTicketHandler(TObject* sender, const THandler& handler);
    bool UnregisterTicketHandler(TObject* sender, const THandler& handler);
    template <class T> void RegisterTicketHandler(T* object, void (T::*method)(TSysTicket*)) {
        RegisterTicketHandler(object, THandler(object, method));
    }
    template <class T> bool UnregisterTicketHandler(T* object, void (T::*method)(TSysTicket*)) {
        return UnregisterTicketHandler(object, THandler(object, method));
    }
    bool Send(TSysTicket* ticket);
    int Count() const { return static_cast<int>(FList.size()); }

private:
    int IndexOf(TObject* sender, const THandler& handler) const;
    void LogCall(const char* operation, TObject* sender, const THandler& handler) const;

    std::vector<std::shared_ptr<TItem>> FList;
    // Positions of the deliveries in progress (nested sends), moved back on removals.
    std::vector<int*> FWalks;
};

// The global controller; exists between module start and end.
TSysTicketController& TicketController();

QV_ENUM(TDebugTicketCmd, dbgIsActive, dbgBegin, dbgEnd, dbgSuspend, dbgContinue, dbgMsg, dbgSetIds,
        dbgList);

// The framework's ticket for the debugging display of the 3D viewers.
class TDebugTicket : public TSysEnumTicket<TDebugTicketCmd> {
    QV_CLASS(TDebugTicket, TSysTicket)
public:
    TDebugTicket(TDebugTicketCmd cmd, const std::string& msg)
        : TSysEnumTicket<TDebugTicketCmd>(cmd), FMsg(msg) {}
    static std::unique_ptr<TDebugTicket> CreateList(const std::string& msg);
    void Add(TObject* obj);
    const std::string& Msg() const { return FMsg; }
    // Null unless made by CreateList.
    const std::vector<TObject*>* ObjList() const { return FObjList.get(); }

private:
    std::string FMsg;
    std::unique_ptr<std::vector<TObject*>> FObjList;
};

void SysTicketInitialize();
void SysTicketFinalize();
