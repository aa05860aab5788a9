// The UI hook's Qt side: the program's message box, Qt's event loop and timers.
#pragma once

#include <map>
#include <memory>

#include <QObject>
#include <QTimer>

#include "SysWin.Messages.h"

class TQtUiHook : public TMessageBoxUiHook {
public:
    ~TQtUiHook() override;
    int ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                       const std::vector<std::string>& captions) override;
    int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ProcessMessages() override;
    // The main loop ends after the current event.
    void Terminate() override;
    bool IsTerminating() const override;
    int StartTimer(int intervalMs, std::function<void()> onTimer) override;
    void StopTimer(int id) override;

private:
    std::map<int, std::unique_ptr<QTimer>> FQtTimers;
    int FNextId = 1;
};

// While it lives, every file, folder, colour, font and print dialog and every Qt question box
// shown in the process takes its default answer as soon as it opens (a file dialog: cancel, a
// question: its default button), for platforms on which nobody could answer (offscreen).
class TUnattendedDialogs : public QObject {
public:
    TUnattendedDialogs();
    ~TUnattendedDialogs() override;
    TUnattendedDialogs(const TUnattendedDialogs&) = delete;
    TUnattendedDialogs& operator=(const TUnattendedDialogs&) = delete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Lets the pending events run from within a run that steps or waits (a progress, a process
// waited for, a delay). A window closed meanwhile must wait for RunEventsGoing to end: what
// the run works on is still on its stack. MaxMs as QCoreApplication::processEvents takes it.
void ProcessRunEvents(int MaxMs = 0);
bool RunEventsGoing();

// Installs the Qt hook (the program does this at start, once the Qt application exists);
// the uninstall puts the headless default back.
void InstallQtUiHook();
void UninstallQtUiHook();
TQtUiHook& QtUiHook();
