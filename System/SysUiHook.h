// The core's narrow door to the user interface: messages, questions, message processing,
// termination and timers. Headless defaults here; the GUI installs its own implementation.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Message box flags and answers, with the values the stored settings and callers use.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_TOPMOST = 0x40000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The answer a message box gives when nobody presses a button: its default button.
int DefaultButtonOf(unsigned flags);

class TUiHook {
public:
    virtual ~TUiHook() = default;
    // Shows a message box; returns the pressed button (IDOK, IDYES, ...).
    virtual int ShowMessage(const std::string& text, const std::string& caption, unsigned flags);
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption);
    // Lets pending events run; the headless form runs the timers that are due.
    virtual void ProcessMessages();
    // Asks the application to end.
    virtual void Terminate();
    virtual bool IsTerminating() const;
    // A periodic timer on the GUI thread; returns its id (never 0).
    virtual int StartTimer(int intervalMs, std::function<void()> onTimer);
    virtual void StopTimer(int id);

protected:
    bool FTerminating = false;

private:
    struct TTimer {
        std::chrono::milliseconds Interval;
        std::chrono::steady_clock::time_point Due;
        std::function<void()> OnTimer;
    };
    std::map<int, TTimer> FTimers;
    int FNextTimerId = 1;
};

// The hook in use; the headless default until a GUI or a test installs another. The caller
// keeps ownership; nullptr puts the default back.
TUiHook& UiHook();
void SetUiHook(TUiHook* hook);

// A hook for tests: answers from a queue (the default button when empty) and a record of
// what was shown.
class TRecordingUiHook : public TUiHook {
public:
    struct TShown {
        std::string Text, Caption;
        unsigned Flags;
    };
    int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) override;

    std::deque<int> Answers;
    std::vector<TShown> Shown;

private:
    std::mutex FLock;
};

// Installs a hook for the lifetime of the object and puts the previous one back.
class TUiHookScope {
public:
    explicit TUiHookScope(TUiHook& hook);
    ~TUiHookScope();
    TUiHookScope(const TUiHookScope&) = delete;
    TUiHookScope& operator=(const TUiHookScope&) = delete;

private:
    TUiHook* FPrevious;
};
