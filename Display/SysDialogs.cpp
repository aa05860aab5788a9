// Custom colours of the colour dialog in the settings.
#include "SysDialogs.h"

#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysRegistry.h"
#include "SysWin.h"

namespace {
const char* const ColorsSection = "CustomColors";
}

std::string CustomColorKey(int I) {
    // Slots 0 to 15 give ColorA to ColorP. Reading and writing both build their keys here, so a
    // change would lose the colours already stored.
    return std::string("Color") + static_cast<char>('A' + I);
}

std::string CustomColorText(TColor C) {
    // Hexadecimal without prefix or leading zeros: 255 becomes "ff".
    return SafeFormat("%x", {static_cast<int>(C)});
}

TCustomColors ReadCustomColors(bool UseRegistry) {
    TCustomColors res;
    if (UseRegistry) {
        for (int i = 0; i < 16; ++i) {
            res[i] = AppSettings().ReadString(ColorsSection, CustomColorKey(i), "");
        }
    } else {
        auto ini = TSysIniFile::CreateAppIniFile(TSysIniFile::iReadOnly);
        for (int i = 0; i < 16; ++i) {
            res[i] = ini->ReadStringDef(ColorsSection, CustomColorKey(i), "");
        }
    }
    return res;
}

void WriteCustomColors(bool UseRegistry, const TCustomColors& Colors) {
    if (UseRegistry) {
        for (int i = 0; i < 16; ++i) {
            AppSettings().WriteString(ColorsSection, CustomColorKey(i), Colors[i]);
        }
    } else {
        auto ini = TSysIniFile::CreateAppIniFile(TSysIniFile::iReadWrite);
        for (int i = 0; i < 16; ++i) {
            ini->WriteString(ColorsSection, CustomColorKey(i), Colors[i]);
        }
    }
}

// The free slot is only noted during the scan, because the colour may still turn up further on.
// With slots 2 and 5 free and the colour already in slot 9, nothing changes; if it is missing, it
// goes to slot 2. When no slot is free, the colours stay as they are.
void MergeCustomColor(TCustomColors& Colors, TColor C) {
    const std::string c = CustomColorText(C);
    int free = -1;
    for (int i = 0; i < 16; ++i) {
        if (SameText(Colors[i], c)) {
            return;
        }
        if (free < 0 && SameText(Colors[i], FreeCustomColor)) {
            free = i;
        }
    }
    if (free >= 0) {
        Colors[free] = c;
    }
}
