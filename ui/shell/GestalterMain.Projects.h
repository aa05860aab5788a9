// What the main window's projects and checks ask of the companion windows that fill from, and
// write into, a design file: one interface per companion. Where a missing window leaves its
// sections of the design file alone the methods have empty bodies; the output windows, which
// must forget the design before, are abstract.
#pragma once

#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "RtlClasses.h"

class TSysIniFile;

// The toolbox, the adaptation table and the console editor are the companions of
// GestalterCompanions.h.

// The profile assistant (section "Auswahl").
class TProfileAssiCompanion {
public:
    virtual ~TProfileAssiCompanion() = default;
    virtual void ReadFromIniFile(TSysIniFile& Ini) {}
    virtual void WriteToIniFile(TSysIniFile& Ini) {}
    // Size list to item 2, material to item 0, property to item 2, weight "1".
    virtual void ResetForNewProject() {}
};

// The requirements sheet. While it is missing its sections of a design file stay as they are.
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
    virtual void ClearBillOfMaterials() = 0;
    // Both trees and the first status panel.
    virtual void ClearCadOutput() = 0;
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
