// Assignable event properties: one handler per event, which can be saved, swapped, taken off
// and put back (the window layer wires each to its toolkit signal once); and ordered lists of
// method handlers with priorities.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

template <int N> struct TDoubleArray;
using TVector3D = TDoubleArray<3>;

template <class Signature> class TEvent;

template <class R, class... Args> class TEvent<R(Args...)> {
public:
    using THandler = std::function<R(Args...)>;

    TEvent() = default;
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    TEvent& operator=(THandler handler) {
        FHandler = std::move(handler);
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(FHandler); }
    const THandler& Handler() const { return FHandler; }
    // Removes the handler and hands it to the caller.
    THandler Take() { return std::exchange(FHandler, THandler()); }

    // Calls the handler when one is assigned; a default result otherwise.
    R operator()(Args... args) const {
        if (FHandler) {
            return FHandler(std::forward<Args>(args)...);
        }
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }

private:
    THandler FHandler;
};

// Takes an event's handler off for its lifetime and puts it back, also when the code in
// between raises.
template <class E> class TEventMute {
public:
    explicit TEventMute(E& event) : FEvent(event), FSaved(event.Take()) {}
    ~TEventMute() { FEvent = std::move(FSaved); }
    TEventMute(const TEventMute&) = delete;
    TEventMute& operator=(const TEventMute&) = delete;

private:
    E& FEvent;
    typename E::THandler FSaved;
};

// ---- Ordered handler lists ----

enum TSysEventPrio { seLowest, seLow, seNormal, seHigh, seHighest };
enum TSysEventServeOrder { seFirstComeFirstServed, seLastComeFirstServed };
enum TSysEventPrioOrder { seLowToHigh, seHighToLow };

// A method bound to its object. Code identifies the method alone (its class and member
// pointer), so two objects' bindings of one method count as the same handler.
// Data is the object, for lists that tell two objects' bindings apart.
template <class Signature> struct TSysMethod {
    std::function<Signature> Exec;
    std::string Code;
    const void* Data = nullptr;
};
using TSysEvent = TSysMethod<void()>;
using TSysEventVector3D = TSysMethod<void(const TVector3D&)>;

template <class M> std::string SysMethodCode(M Method) {
    std::string code(typeid(M).name());
    code.append(reinterpret_cast<const char*>(&Method), sizeof(Method));
    return code;
}

template <class T> TSysEvent SysEvent(T* Obj, void (T::*Method)()) {
    return {[Obj, Method] { (Obj->*Method)(); }, SysMethodCode(Method), Obj};
}

template <class T> TSysEventVector3D SysEventVector3D(T* Obj, void (T::*Method)(const TVector3D&)) {
    return {[Obj, Method](const TVector3D& V) { (Obj->*Method)(V); }, SysMethodCode(Method), Obj};
}

class TSysEventHandler {
public:
    class TCustomObject {
    public:
        TCustomObject(std::string ExecPtr, TSysEventPrio Prio)
            : FExecPtr(std::move(ExecPtr)), FPrio(Prio) {}
        virtual ~TCustomObject() = default;
        const std::string& ExecPtr() const { return FExecPtr; }
        TSysEventPrio Prio() const { return FPrio; }

    private:
        std::string FExecPtr;
        TSysEventPrio FPrio;
    };
    class TEventObject : public TCustomObject {
    public:
        TEventObject(const TSysEvent& E, TSysEventPrio Prio)
            : TCustomObject(E.Code, Prio), FExec(E.Exec) {}
        std::function<void()> FExec;
    };
    class TEventVector3DObject : public TCustomObject {
    public:
        TEventVector3DObject(const TSysEventVector3D& E, TSysEventPrio Prio)
            : TCustomObject(E.Code, Prio), FExec(E.Exec) {}
        std::function<void(const TVector3D&)> FExec;
    };

    TSysEventHandler(TSysEventPrioOrder PrioOrder, TSysEventServeOrder ServeOrder)
        : FServeOrder(ServeOrder), FPrioOrder(PrioOrder) {}

    TSysEventServeOrder ServeOrder() const { return FServeOrder; }
    TSysEventPrioOrder PrioOrder() const { return FPrioOrder; }
    int Count() const { return static_cast<int>(FEventList.size()); }

    void Add(const TSysEvent& Action, TSysEventPrio Prio) {
        Insert(std::make_unique<TEventObject>(Action, Prio));
    }
    void Add(const TSysEventVector3D& Action, TSysEventPrio Prio) {
        Insert(std::make_unique<TEventVector3DObject>(Action, Prio));
    }
    void Delete(const TSysEvent& Action) { DeleteCode(Action.Code); }
    void Delete(const TSysEventVector3D& Action) { DeleteCode(Action.Code); }

    // A raising handler ends the run; the handlers after it are not called. The list is
    // walked by index since a handler may add or delete registrations.
    void Execute() const {
        for (std::size_t i = 0; i < FEventList.size(); ++i) {
            if (auto* e = dynamic_cast<TEventObject*>(FEventList[i].get())) {
                auto exec = e->FExec;
                exec();
            }
        }
    }
    void Execute(const TVector3D& Value) const {
        for (std::size_t i = 0; i < FEventList.size(); ++i) {
            if (auto* e = dynamic_cast<TEventVector3DObject*>(FEventList[i].get())) {
                auto exec = e->FExec;
                exec(Value);
            }
        }
    }

private:
    void DeleteCode(const std::string& Code) {
        std::erase_if(FEventList, [&](const auto& e) { return e->ExecPtr() == Code; });
    }
    bool InsertBefore(int P, int Entry) const {
        if (FPrioOrder == seLowToHigh) {
            return FServeOrder == seFirstComeFirstServed ? Entry >= P : Entry >= P + 1;
        }
        return FServeOrder == seFirstComeFirstServed ? Entry <= P - 1 : Entry <= P;
    }
    void Insert(std::unique_ptr<TCustomObject> Obj) {
        DeleteCode(Obj->ExecPtr());
        auto pos = FEventList.begin();
        while (pos != FEventList.end() && !InsertBefore(Obj->Prio(), (*pos)->Prio())) {
            ++pos;
        }
        FEventList.insert(pos, std::move(Obj));
    }

    std::vector<std::unique_ptr<TCustomObject>> FEventList;
    TSysEventServeOrder FServeOrder;
    TSysEventPrioOrder FPrioOrder;
};
