// What the main window's projects and checks ask of the companion windows that fill from, and
// write into, a design file: one interface per companion. Every method has an empty body, so
// a companion that has not landed yet is simply the interface itself.
#pragma once

#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "RtlClasses.h"

class TSysIniFile;

// The toolbox: design settings, project tree, information list and its pages.
class TToolboxCompanion {
public:
    virtual ~TToolboxCompanion() = default;
    // Project tree and overview, without change events.
    virtual void ClearProjectTree() {}
    virtual void SelectProjectTreeItem(const std::string& FileName) {}
    virtual void RefreshProjectOverview() {}
    // The active page's controls into the base model.
    virtual void CtrlsToBaseModel() {}
    virtual void SwitchSystem(TSystem System, bool Initial) {}
    // Clears and refills the status information of all groups.
    virtual void RefreshStatusInfo() {}
    virtual void InitPageControl() {}
    // The report page: whether the design text tree fills it, whether it is visible.
    virtual bool ReportPageShowsDesignText() const { return false; }
    virtual bool ReportPageVisible() const { return false; }
    virtual void MakeReportPageCurrent() {}
    // The checks of the frame.
    virtual void CheckFrameDimensions() {}
    virtual void CheckFrameCuboids() {}
    // The information list and the report tab's highlight.
    virtual bool InfoListEmpty() const { return true; }
    virtual void HighlightReportTab(bool On) {}
    virtual void AddInfo(const std::string& Section, const std::string& Message) {}
    // The adaptation tab, without change events.
    virtual void ShowAdaptationTab(bool MakeActive) {}
    virtual void HideAdaptationTab() {}
};

// The adaptation table.
class TAdaTableCompanion {
public:
    virtual ~TAdaTableCompanion() = default;
    virtual void RebuildGrid() {}
    virtual void AnalyseCoordinates() {}
    // May put another adaptation into Ada (asking the user when Ask is set); true when it did.
    virtual bool CheckAndChangeAda(TBaseModel::TAdaptation*& Ada, bool Ask) { return false; }
};

// The console editor.
class TConsoleEditorCompanion {
public:
    virtual ~TConsoleEditorCompanion() = default;
    virtual void Deactivate() {}
    // Undo counter to 0, "  Undo  " and "  Redo  " disabled.
    virtual void ResetUndo() {}
    virtual void CheckAdaptations() {}
    virtual void Activate(TBaseModel::TAdaptation* Ada) {}
    // Shows the text in the contact dimension field and restarts the check timer at once.
    virtual void ShowContactDimension(const std::string& Text) {}
    // The current adaptation's standard part list, one console item a line.
    virtual TStringList StandardPartList() const { return {}; }
};

// The profile assistant (section "Auswahl").
class TProfileAssiCompanion {
public:
    virtual ~TProfileAssiCompanion() = default;
    virtual void ReadFromIniFile(TSysIniFile& Ini) {}
    virtual void WriteToIniFile(TSysIniFile& Ini) {}
    // Size list to item 2, material to item 0, property to item 2, weight "1".
    virtual void ResetForNewProject() {}
};

// The specification sheet. While it is missing its sections of a design file stay as they are.
class TSpecSheetCompanion {
public:
    virtual ~TSpecSheetCompanion() = default;
    virtual void ReadPflichtForm(TSysIniFile& Ini) {}
    virtual void WritePflichtForm(TSysIniFile& Ini) {}
    virtual void ResetForNewProject() {}
};

// The parameter window.
class TParamWindowCompanion {
public:
    virtual ~TParamWindowCompanion() = default;
    virtual void DefaultsToControls() {}
};

// The default dimension strings of the console value input.
struct TValueInputMasks {
    std::string Contact, Clamp, Position, Position2, Cuboid;
};
class TValueInputCompanion {
public:
    virtual ~TValueInputCompanion() = default;
    virtual void SetDefaultMasks(const TValueInputMasks& Masks) {}
};

// The bill of materials and the CAD output window.
class TOutputWindowsCompanion {
public:
    virtual ~TOutputWindowsCompanion() = default;
    virtual void ClearBillOfMaterials() {}
    // Both trees and the first status panel.
    virtual void ClearCadOutput() {}
};

// The information window: its tree, and its search panel on the toolbox's report page.
class TInfoWindowCompanion {
public:
    virtual ~TInfoWindowCompanion() = default;
    // The lines as a read-only tree with root lines on the report page, the search panel
    // beside it without its save button and with "Weitersuchen" disabled.
    virtual void ShowTreeOnReportPage(const TStringList& Lines) {}
    // Takes its search panel and tree back from the report page.
    virtual void TakeBackFromReportPage() {}
};

// One recent-file entry of the file menu.
struct TRecentFileItem {
    std::string Caption; // the name in macro form
    std::string Hint;    // the full name
    int ImageIndex = 0;  // 14 when the file exists, else 46
    int Tag = 0;         // its number in section "Project"
    bool Visible = false;
    bool operator==(const TRecentFileItem&) const = default;
};

// The three lamps of the status lamp.
enum class TLamp { Green, Yellow, Red };
