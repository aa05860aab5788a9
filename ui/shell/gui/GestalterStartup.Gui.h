// The window side of the start: the UI hook of unattended runs, the main window with its ports,
// the form classes the translation editor may collect, and the picture of a window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "GestalterCompanions.h"
#include "SysUiHook.Gui.h"

class QWidget;
class TGestalterCommandLine;
class TGestalterMF;
class TGestalterMFWindow;
class TQvBuilderMF;
class TQBMFGui;
class TToolboxWindow;
class TStartMenuWindow;
class TProfilAssiWindow;
class TGestalterParamsWindow;
class TMFMFGui;
class TICMFGui;
class TFaceDataForm;
class TFaceDataFormGui;
class TFaceVisuSettingsForm;
class TFaceVisuSettingsFormGui;
class TFSMFGui;
class TPVMFGui;
class TAdaMeasureFormGui;
class TRPSPanel;
class TInfoForm;
class TReportPageInfo;

// Qt's event loop and timers with the headless answers to every question, for platforms on
// which nobody could press a button (offscreen); Qt's own dialogs take their default answers.
class TUnattendedQtUiHook : public TQtUiHook {
public:
    int ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                       const std::vector<std::string>& captions) override;
    int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;

private:
    TUnattendedDialogs FDialogs;
};

// The main window as the start makes it: the builder host it docks the builders through, the
// standard builder, its companions and the Qt window with its core, created and freed together.
class TMainWindowParts {
public:
    // The command line without the program's path; Upper holds the companions the program
    // makes from the layers above this one (they stay the program's), taken where set.
    explicit TMainWindowParts(const std::vector<std::string>& Params = {},
                              const TGestalterCompanions& Upper = {});
    ~TMainWindowParts();
    TGestalterMF& Core();
    TGestalterMFWindow& Window() { return *FWindow; }
    TQvBuilderMF& BuilderHost() { return *FHost; }
    // The standard builder, whose view shows the built fixture in the main window.
    TQBMFGui& StandardBuilder() { return *FStandardBuilder; }
    TToolboxWindow& Toolbox() { return *FToolbox; }
    TICMFGui& IndividualBuilder() { return *FIndividualBuilder; }
    // The adaptation table's panel, for the toolbox page "Positionstabelle".
    TRPSPanel& AdaTable() { return *FAdaTable; }

private:
    std::unique_ptr<TQvBuilderMF> FHost;
    std::unique_ptr<TQBMFGui> FStandardBuilder;
    // The toolbox window; made before the main window, which takes its core as companion.
    std::unique_ptr<TToolboxWindow> FToolbox;
    std::unique_ptr<TStartMenuWindow> FStartMenu;
    std::unique_ptr<TProfilAssiWindow> FProfilAssi;
    std::unique_ptr<TGestalterParamsWindow> FParams;
    // The information window; the toolbox's page "Report" borrows its tree and search panel.
    std::unique_ptr<TInfoForm> FInfo;
    std::unique_ptr<TReportPageInfo> FReportInfo;
    TGestalterCompanions FCompanions;
    // The command-line modes, run by the delayed show.
    std::unique_ptr<TGestalterCommandLine> FCommandLine;
    std::unique_ptr<TGestalterMFWindow> FWindow;
    // The multi-frame and the freestyle builder (the latter takes the individual-base editor's
    // commands through the builders' companion) and the adaptation dimensioning.
    // The workpiece faces, shared by the builders; outlives them.
    std::unique_ptr<TFaceDataForm> FFaceData;
    std::unique_ptr<TFaceVisuSettingsForm> FFaceSettings;
    std::unique_ptr<TFaceVisuSettingsFormGui> FFaceSettingsWindow;
    std::unique_ptr<TFaceDataFormGui> FFaceWindow;
    std::unique_ptr<TICMFGui> FIndividualBuilder;
    std::unique_ptr<TMFMFGui> FFrameBuilder;
    std::unique_ptr<TFSMFGui> FFreestyleBuilder;
    std::unique_ptr<TGestalterBuilders> FFreestyleCompanion;
    // The preview window the editors show their console in.
    std::unique_ptr<TPVMFGui> FPreview;
    std::unique_ptr<TAdaMeasureFormGui> FAdaMeasure;
    // Freed after the window; a page that took it over may have freed it already.
    TRPSPanel* FAdaTable = nullptr;
    QPointer<QWidget> FAdaTableAlive;
};

// Tells the form registration how the form classes of the program are made.
void InstallLMFormClasses();
void UninstallLMFormClasses();

// Writes what the screen shows of the window as a PNG file (the window drawn by itself where
// the platform has no screen to grab); false when it could not be written.
bool SaveWindowPicture(QWidget& Window, const std::string& FileName);
