// The one-value dialog's plain side (its key filter, the number text it shows and reads back,
// its placement) and the lookups the builder windows share.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "FViewer.Pick.h"
#include "IAComm.h"
#include "SysKernel.h"

class TQvElement;
class TQvStrutUniBase;

QV_ENUM(TEditMode, edString, edUpper, edNumeric)

// What a typed key becomes in the edit; nothing when it is dropped. Backspace is '\b'.
std::optional<char> EditValueKey(TEditMode Mode, char Key);

// The dialog's top left: below Control (its client origin and height) when there is one, else
// the dialog's own place moved by DX, DY.
struct TEditValuePlace {
    bool HasControl = false;
    int OriginX = 0, OriginY = 0, Height = 0; // the control's
    int OwnLeft = 0, OwnTop = 0;              // the dialog's
};
void EditValuePlacement(const TEditValuePlace& Place, int DX, int DY, int& Left, int& Top);

// The dialog run on Value in mode Mode: true and the edited text in Value when confirmed.
using TEditValueDialog = std::function<bool(std::string& Value, TEditMode Mode)>;
// Value written with at most Decimals decimals, edited as a number and read back ("." as
// decimal separator, 0 when unreadable); Value unchanged on cancel.
bool EditFloatWith(const TEditValueDialog& Dialog, double& Value, int Decimals);

// The first child of Container (in order) that is an element named Name, without regard to
// case; with Recursive a child container is searched through before the walk goes on.
bool TryFindElementByName(TQvElement* Container, TQvElement*& Element, const std::string& Name,
                          bool Recursive);
// Element itself or its nearest parent that is a universal strut.
bool TryFindStrutUniParent(TQvElement* Element, TQvStrutUniBase*& Strut);
// The value of item Key in Text as a name of the enumeration; Default when missing or unknown.
TViewerEditMode ScanViewerEditMode(const std::string& Key, const std::string& Text,
                                   TViewerEditMode Default);
TICLoadMode ScanICLoadMode(const std::string& Key, const std::string& Text, TICLoadMode Default);
