// What the main window's projects and checks ask of the companion windows that fill from, and
// write into, a design file: one interface per companion, each abstract, and beside it what
// stands in where the program made no such window (OrEmpty of GestalterCompanions.h).
#pragma once

#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "RtlClasses.h"

class TSysIniFile;

// The profile assistant (section "Auswahl").
class TProfileAssiCompanion {
public:
    virtual ~TProfileAssiCompanion() = default;
    virtual void ReadFromIniFile(TSysIniFile& Ini) = 0;
    virtual void WriteToIniFile(TSysIniFile& Ini) = 0;
    // Size list to item 2, material to item 0, property to item 2, weight "1".
    virtual void ResetForNewProject() = 0;
};
// Without the window there are no controls to fill or reset: the section stays as the file
// has it.
class TNoProfileAssi final : public TProfileAssiCompanion {
public:
    void ReadFromIniFile(TSysIniFile&) override {}
    void WriteToIniFile(TSysIniFile&) override {}
    void ResetForNewProject() override {}
};

// The requirements sheet.
class TSpecSheetCompanion {
public:
    virtual ~TSpecSheetCompanion() = default;
    virtual void ReadPflichtForm(TSysIniFile& Ini) = 0;
    virtual void WritePflichtForm(TSysIniFile& Ini) = 0;
    virtual void ResetForNewProject() = 0;
};
class TNoSpecSheet final : public TSpecSheetCompanion {
public:
    void ReadPflichtForm(TSysIniFile&) override {}
    void WritePflichtForm(TSysIniFile&) override {}
    void ResetForNewProject() override {}
};

// The parameter window.
class TParamWindowCompanion {
public:
    virtual ~TParamWindowCompanion() = default;
    virtual void DefaultsToControls() = 0;
};
class TNoParamWindow final : public TParamWindowCompanion {
public:
    void DefaultsToControls() override {}
};

// The default dimension strings of the console value input.
struct TValueInputMasks {
    std::string Contact, Clamp, Position, Position2, Cuboid;
};
class TValueInputCompanion {
public:
    virtual ~TValueInputCompanion() = default;
    virtual void SetDefaultMasks(const TValueInputMasks& Masks) = 0;
};
// The program-wide templates that every value input dialog starts from.
class TValueInputTemplates final : public TValueInputCompanion {
public:
    void SetDefaultMasks(const TValueInputMasks& Masks) override;
};

// The bill of materials and the CAD output window.
class TOutputWindowsCompanion {
public:
    virtual ~TOutputWindowsCompanion() = default;
    virtual void ClearBillOfMaterials() = 0;
    // Both trees and the first status panel.
    virtual void ClearCadOutput() = 0;
};
// Without the output windows there is nothing in them to clear.
class TNoOutputWindows final : public TOutputWindowsCompanion {
public:
    void ClearBillOfMaterials() override {}
    void ClearCadOutput() override {}
};

// The information window: its tree, and its search panel on the toolbox's report page.
class TInfoWindowCompanion {
public:
    virtual ~TInfoWindowCompanion() = default;
    // The lines as a read-only tree with root lines on the report page, the search panel
    // beside it without its save button and with "Weitersuchen" disabled.
    virtual void ShowTreeOnReportPage(const TStringList& Lines) = 0;
    // Takes its search panel and tree back from the report page.
    virtual void TakeBackFromReportPage() = 0;
};
// Without the information window there is no tree to lend or take back.
class TNoInfoWindow final : public TInfoWindowCompanion {
public:
    void ShowTreeOnReportPage(const TStringList&) override {}
    void TakeBackFromReportPage() override {}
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
