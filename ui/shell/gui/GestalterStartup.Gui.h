// The window side of the start: the UI hook of unattended runs, the main window with its ports,
// the form classes the translation editor may collect, and the picture of a window.
#pragma once

#include <memory>
#include <string>

#include "GestalterCompanions.h"
#include "SysUiHook.Gui.h"

class QWidget;
class TGestalterMF;
class TGestalterMFWindow;

// Qt's event loop and timers with the headless answers to every question, for platforms on
// which nobody could press a button (offscreen).
class TUnattendedQtUiHook : public TQtUiHook {
public:
    int ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                       const std::vector<std::string>& captions) override;
    int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
};

// The main window as the start makes it: its core, the ports the core works with and the Qt
// window, created and freed together.
class TMainWindowParts {
public:
    TMainWindowParts();
    ~TMainWindowParts();
    TGestalterMF& Core() { return *FCore; }
    TGestalterMFWindow& Window() { return *FWindow; }

private:
    TGestalterView FView;
    TGestalterDialogs FDialogs;
    TGestalterCompanions FCompanions;
    std::unique_ptr<TGestalterMF> FCore;
    std::unique_ptr<TGestalterMFWindow> FWindow;
};

// Tells the form registration how the form classes of the program are made.
void InstallLMFormClasses();
void UninstallLMFormClasses();

// Writes what the screen shows of the window as a PNG file (the window drawn by itself where
// the platform has no screen to grab); false when it could not be written.
bool SaveWindowPicture(QWidget& Window, const std::string& FileName);
