// Drawing vocabulary of 3D objects: draw modes, detail levels and per-object visual settings.
#include "SysTypes.h"

void TSysVisuSettings::TColorEx::Set(TColor C) {
    // The name test matters for a fresh object: FC already equals clNone there, and without the
    // test Set(clNone) would leave the name unfilled.
    if (C == FC && !FName.empty()) {
        return;
    }
    FC = C;
    FName = ColorToName(C);
    ColorToRGBFloats(C, FR, FG, FB);
}

TSysVisuSettings::TSysVisuSettings(const std::string& Name, TColor Color) : FName(Name) {
    SetColor(Color);
}

void TSysVisuSettings::SetColor(TColor Value) {
    SetFaceColor(Value);
    // Replaces any edge colour chosen before, so a custom one must be set after SetColor.
    SetEdgeColor(clBlue);
    SetMeshColor(InvertColor(Value));
}

void TSysVisuSettings::SetEdgeDrawMode(TEdgeDrawMode Value) {
    FEdgeDrawMode = Value;
    FEdgeDrawModeAssigned = true;
    // Overwrites a mode set through SetFaceDrawMode, so the later of the two calls wins: dmoMesh
    // becomes dmoSoftOutlinedFace after ecOn.
    switch (Value) {
    case ecOff:
        FFaceDrawMode = dmoStandard;
        break;
    case ecOn:
        FFaceDrawMode = dmoSoftOutlinedFace;
        break;
    case ecBlackWhite:
        FFaceDrawMode = dmoMeshedFace;
        break;
    }
}

namespace {
// Built on first use: they hold only values, so no module step is needed.
const TSysVisuSettings::TColorEx& FixedColor(int Index) {
    // The order is tied to the indices 0 to 4 passed by the accessors below, which are not
    // range-checked; insert a colour only at the end.
    static const TSysVisuSettings::TColorEx colors[] = {
        TSysVisuSettings::TColorEx(0x0000FF), TSysVisuSettings::TColorEx(0xFF0000),
        TSysVisuSettings::TColorEx(0xDCF5F5), TSysVisuSettings::TColorEx(0x00FFFF),
        TSysVisuSettings::TColorEx(0x808080)};
    return colors[Index];
}
} // namespace

const TSysVisuSettings::TColorEx& ColorExRed() {
    return FixedColor(0);
}
const TSysVisuSettings::TColorEx& ColorExBlue() {
    return FixedColor(1);
}
const TSysVisuSettings::TColorEx& ColorExBeige() {
    return FixedColor(2);
}
const TSysVisuSettings::TColorEx& ColorExYellow() {
    return FixedColor(3);
}
const TSysVisuSettings::TColorEx& ColorExGray() {
    return FixedColor(4);
}
