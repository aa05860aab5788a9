// The standard builder's editing tools without widgets: the states of its context and tree
// menus, the collision display's slots and what the print entries and the CNC project are given.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysColors.h"

class TGetPrintBitmapsParams;
class TModelQv;
class TQvElement;
class TQvProperties;
class TQvAdaptation;

// What both menus ask of an element before they offer property items.
struct TQBPropertyState {
    bool Allowed = false;
    TModelQv* Model = nullptr;
    TQvProperties* Record = nullptr;
    // True when there is no record.
    bool Aktiv = true;
    bool AdaFixed = false;
};

// The view's context menu as it opens.
struct TQBContextMenu {
    bool SettingsInfoEnabled = false;
    bool EditAdaEnabled = false;
    std::string EditAdaCaption = "Adaption bearbeiten";
    bool CopyNameEnabled = false;
    std::string CopyNameCaption = "Name in Zwischenablage";
    bool AktivEnabled = false;
    bool AktivChecked = false;
    // The tag (2..5) of the checked profile radio item; 0 when none is checked.
    int ProfileChecked = 0;
    bool PropertiesEnabled = false;
    std::string PropertiesCaption = "Eigenschaften";
    bool DeleteEnabled = false;
    std::string DeleteCaption = "Objekt löschen";
    bool CncProjectEnabled = false;
    std::string CncProjectCaption;
};

// One item of the structure tree's menu: shown only with a caption.
struct TQBTreeMenuItem {
    std::string Caption;
    bool Enabled = true;
    std::function<void()> Action;
    bool Visible() const { return !Caption.empty(); }
};

struct TQBTreeMenu {
    TQBTreeMenuItem Insert, Edit, Delete;
};

// Red 178, green 34, blue 34.
constexpr TColor CollisionPanelColor = 2237106;

// One slot of the collision display: the panel's colour (none, money green or red) and its
// two labels with the elements they keep.
struct TQBCollisionSlot {
    TColor Panel = clNone;
    std::string LabelA, LabelB, HintA;
    TQvElement* ElementA = nullptr;
    TQvElement* ElementB = nullptr;
};

// A name in a tree caption: 16 characters or more are cut to 12 and "...".
std::string ShortTreeName(const std::string& Name);

// The nearest adaptation element at or above E.
TQvAdaptation* AdaptationOf(TQvElement* E);

// The "<project>.cnc" folder beside an absolute project file; empty for any other name.
std::string CncProjectFolder(const std::string& ProjectFile);

// One entry of a print page list: its text and its page parameters (none for the overview
// entry of the CNC project).
struct TQBPage {
    std::string Text;
    std::unique_ptr<TGetPrintBitmapsParams> Params;
};
using TQBPageList = std::vector<TQBPage>;
