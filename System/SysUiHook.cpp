// The core's narrow door to the user interface: messages, questions, message processing,
// termination and timers. Headless defaults here; the GUI installs its own implementation.
#include "SysUiHook.h"

#include <atomic>
#include <iostream>

namespace {
// Sends messages, questions, timers and the request to end through one replaceable hook, kept in
// an atomic pointer where null stands for the built-in default. UiHook reads that pointer on each
// call, so a hook set by SetUiHook or TUiHookScope serves from the next call on. Timers belong to
// the hook object that started them, and the base class runs them only from ProcessMessages.
TUiHook& DefaultHook() {
    static TUiHook hook;
    return hook;
}
std::atomic<TUiHook*> GHook{nullptr};
} // namespace

int DefaultButtonOf(unsigned flags) {
    static const int Buttons[6][3] = {{IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},
                                      {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                      {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
    // Bits 0 to 3 hold the button set and bits 8 to 11 the default button: 0x104 gives kind 4 and
    // def 1, so IDNO. An unknown kind counts as MB_OK, a def above 2 as the first button.
    unsigned kind = flags & 0xF;
    unsigned def = (flags >> 8) & 0xF;
    if (kind > 5) {
        kind = 0;
    }
    return Buttons[kind][def > 2 ? 0 : def];
}

int TUiHook::ShowMessage(const std::string& text, const std::string& caption, unsigned flags) {
    // Headless: nobody can answer, so the message goes to the error output and the default
    // button is taken.
    std::cerr << (caption.empty() ? std::string() : caption + ": ") << text << std::endl;
    return DefaultButtonOf(flags);
}

bool TUiHook::AskYesNo(const std::string& text, const std::string& caption) {
    return ShowMessage(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TUiHook::ProcessMessages() {
    auto now = std::chrono::steady_clock::now();
    // Due ids are gathered first, because a callback may start or stop timers and so change
    // FTimers.
    std::vector<int> due;
    for (auto& [id, timer] : FTimers) {
        if (timer.Due <= now) {
            due.push_back(id);
        }
    }
    for (int id : due) {
        auto it = FTimers.find(id);
        if (it == FTimers.end()) {
            continue; // stopped by an earlier callback
        }
        // Counted from now, so periods missed between two calls are not made up.
        it->second.Due = now + it->second.Interval;
        // Runs from a copy, since a callback that stops its own timer erases the stored function.
        auto callback = it->second.OnTimer;
        callback();
    }
}

void TUiHook::Terminate() {
    FTerminating = true;
}

bool TUiHook::IsTerminating() const {
    return FTerminating;
}

int TUiHook::StartTimer(int intervalMs, std::function<void()> onTimer) {
    int id = FNextTimerId++;
    auto interval = std::chrono::milliseconds(intervalMs < 1 ? 1 : intervalMs);
    FTimers[id] = TTimer{interval, std::chrono::steady_clock::now() + interval, std::move(onTimer)};
    return id;
}

void TUiHook::StopTimer(int id) {
    FTimers.erase(id);
}

TUiHook& UiHook() {
    TUiHook* hook = GHook.load();
    return hook ? *hook : DefaultHook();
}

void SetUiHook(TUiHook* hook) {
    GHook.store(hook);
}

int TRecordingUiHook::ShowMessage(const std::string& text, const std::string& caption,
                                  unsigned flags) {
    std::lock_guard<std::mutex> guard(FLock);
    Shown.push_back(TShown{text, caption, flags});
    if (Answers.empty()) {
        return DefaultButtonOf(flags);
    }
    int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

TUiHookScope::TUiHookScope(TUiHook& hook) : FPrevious(GHook.load()) {
    SetUiHook(&hook);
}

TUiHookScope::~TUiHookScope() {
    SetUiHook(FPrevious);
}
