// What the main window's core works with but does not own. The companions are the windows of
// other units: one interface per companion, set at construction; until a companion lands the
// main window runs with an empty one (its commands disabled), tests set recording ones. The
// view is what the core asks of the Qt window, the dialogs port gives file names and the
// printer set-up; the window implements both, tests script them.
#pragma once

#include <string>

#include "GestalterMain.Projects.h"
#include "SysColors.h"

class TQvBuilderMF;

// What the core asks of the Qt window (captions, status panels, lamp, menu and tool states).
class TGestalterView {
public:
    virtual ~TGestalterView() = default;
    // Projects.
    virtual void SetCaption(const std::string& Caption) {}
    // The recent-file entries behind the fixed commands of the file menu, in menu order.
    virtual void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) {}
    virtual void SetStatusPanel(int Panel, const std::string& Text) {}
    virtual void SetStatusBarColor(TColor Color) {}
    // The global status bar's data-modified and project-modified marks.
    virtual bool DataModified() const { return false; }
    virtual bool ProjectModified() const { return false; }
    // All: both marks, else the data-modified mark only.
    virtual void ResetModified(bool All) {}
    virtual void SetCncMenuEnabled(bool Enabled) {}
    // The design's system in the system menu and on its button.
    virtual void ShowSystem(TSystem System) {}
    // "Standard-Basis" checked; "Ampel blinkend anzeigen", "Adaptions-Info anzeigen",
    // "Vorgabewerte bei neuer Adaption" and "Unigraphics NX" shown.
    virtual void ResetProjectMenus() {}

    // Tickets and builder docking.

    // Construction, commands and settings.

    // Check jobs and lamp.
    virtual void ShowLamp(TLamp Lamp, bool Lit) {}
    // The tick of "Ampel blinkend anzeigen".
    virtual bool LampBlinking() const { return false; }
    virtual void EnableWindow() {}
};

// File names and the printer set-up.
class TGestalterDialogs {
public:
    virtual ~TGestalterDialogs() = default;
    // Projects.
    // The open dialog ("Trivex-Tessar-Datei|*.qvx") at the remembered main-window position.
    virtual bool OpenProjectFile(const std::string& StartFolder, const std::string& FileName,
                                 std::string& Chosen) {
        return false;
    }
    // The save dialog ("TrivexTessaro-Datei|*.qvx", asking before it overwrites).
    virtual bool SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                                 std::string& Chosen) {
        return false;
    }

    // Construction, commands and settings.
};

// The companion windows, each null until it is set.
struct TGestalterCompanions {
    // Projects.
    TQvBuilderMF* BuilderHost = nullptr;
    TToolboxCompanion* Toolbox = nullptr;
    TAdaTableCompanion* AdaTable = nullptr;
    TConsoleEditorCompanion* ConsoleEditor = nullptr;
    TProfileAssiCompanion* ProfileAssi = nullptr;
    TSpecSheetCompanion* SpecSheet = nullptr;
    TParamWindowCompanion* ParamWindow = nullptr;
    TValueInputCompanion* ValueInput = nullptr;
    TOutputWindowsCompanion* OutputWindows = nullptr;
    TInfoWindowCompanion* InfoWindow = nullptr;

    // Tickets and builder docking.

    // Construction, commands and settings.

    // Start-up and form registration.
};
