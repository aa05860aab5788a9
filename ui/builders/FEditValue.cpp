// The one-value dialog's plain side and the builders' lookups.
#include "FEditValue.h"

#include "QvBase.h"
#include "QvStruts.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Scan.h"

// Keeps the window-free half of a one-value edit, together with name, parent and enumeration
// lookups. EditFloatWith turns a number into text, hands it to the dialog callback in edNumeric
// mode and parses the confirmed text; EditValueKey and EditValuePlacement hold the key and
// position rules apart from a window. The lookups share no state and report a miss through false
// or the passed default.
std::optional<char> EditValueKey(TEditMode Mode, char Key) {
    if (Mode != edNumeric) {
        return Key;
    }
    if (Key == ',') {
        return '.';
    }
    if (Key == '\b' || Key == '+' || Key == '-' || Key == '.' || (Key >= '0' && Key <= '9')) {
        return Key;
    }
    return std::nullopt;
}

void EditValuePlacement(const TEditValuePlace& Place, int DX, int DY, int& Left, int& Top) {
    if (Place.HasControl) {
        Left = Place.OriginX + DX;
        Top = Place.OriginY + Place.Height + DY;
    } else {
        Left = Place.OwnLeft + DX;
        Top = Place.OwnTop + DY;
    }
}

bool EditFloatWith(const TEditValueDialog& Dialog, double& Value, int Decimals) {
    std::string text = FloatToStrAligned(Value, 0, Decimals);
    if (!Dialog(text, edNumeric)) {
        return false;
    }
    // The comma never arrives when typed, as EditValueKey has made it a point, which is what this
    // parse expects.
    Value = StrToFloatDotDef(text, true, 0);
    return true;
}

bool TryFindElementByName(TQvElement* Container, TQvElement*& Element, const std::string& Name,
                          bool Recursive) {
    // Cleared on entry, also in each recursive call, so a failed search leaves null behind.
    Element = nullptr;
    if (!Container) {
        return false;
    }
    for (int i = 0; i < Container->ChildCount(); ++i) {
        TQvElement* child = Container->Child(i);
        if (!child) {
            continue;
        }
        if (SameText(child->Name(), Name)) {
            Element = child;
            return true;
        }
        if (Recursive && child->IsContainer() &&
            TryFindElementByName(child, Element, Name, Recursive)) {
            return true;
        }
    }
    return false;
}

bool TryFindStrutUniParent(TQvElement* Element, TQvStrutUniBase*& Strut) {
    // Starts at Element itself; a null Element skips the loop and gives null and false.
    for (TQvElement* e = Element; e; e = e->Parent()) {
        if (auto* strut = dynamic_cast<TQvStrutUniBase*>(e)) {
            Strut = strut;
            return true;
        }
    }
    Strut = nullptr;
    return false;
}

TViewerEditMode ScanViewerEditMode(const std::string& Key, const std::string& Text,
                                   TViewerEditMode Default) {
    std::string name;
    if (!TScan::TryScanString(Key, Text, TScan::TextChars(), name)) {
        return Default;
    }
    // Needs the modes from vemSelect to vemStrutUni2 to be numbered without gaps.
    for (int m = vemSelect; m <= vemStrutUni2; ++m) {
        if (SameText(ViewerEditModeName(static_cast<TViewerEditMode>(m)), name)) {
            return static_cast<TViewerEditMode>(m);
        }
    }
    return Default;
}

TICLoadMode ScanICLoadMode(const std::string& Key, const std::string& Text, TICLoadMode Default) {
    TICLoadMode mode = Default;
    return TScan::TryScanEnum(Text, Key, mode) ? mode : Default;
}
