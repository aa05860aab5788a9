// Assignable event properties: one handler per event, which can be saved, swapped, taken off
// and put back (the window layer wires each to its toolkit signal once).
#pragma once

#include <functional>
#include <utility>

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
