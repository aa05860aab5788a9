// The UI hook's Qt side: the program's message box, Qt's event loop and timers.
#pragma once

#include <map>
#include <memory>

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

// Installs the Qt hook (the program does this at start, once the Qt application exists);
// the uninstall puts the headless default back.
void InstallQtUiHook();
void UninstallQtUiHook();
TQtUiHook& QtUiHook();
