// The colour and font dialogs' plain side: the 16 custom colours "ColorA" … "ColorP" of
// section "CustomColors", kept from one run to the next. The dialogs are in SysDialogs.Gui.h.
#pragma once

#include <array>
#include <string>

#include "SysColors.h"

// Hexadecimal texts as "%x" writes them; "" for a slot never stored.
using TCustomColors = std::array<std::string, 16>;
inline constexpr const char* FreeCustomColor = "FFFFFFFF";

// "ColorA" … "ColorP".
std::string CustomColorKey(int I);
std::string CustomColorText(TColor C);
// From the settings store (UseRegistry) or the program's settings ini file.
TCustomColors ReadCustomColors(bool UseRegistry);
void WriteCustomColors(bool UseRegistry, const TCustomColors& Colors);
// After a confirmed dialog: Colors as the dialog handed them back; C goes into the first free
// slot unless a slot already holds it (compared without regard to case) or none is free.
void MergeCustomColor(TCustomColors& Colors, TColor C);
