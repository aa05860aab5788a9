// The quick-clamp coupling: upper and lower part, an optional crank cuboid above them and the
// hinge beside them.
#include "RerovazoStandardGenerieren.h"
#include "SysWin.h"

// Adds the coupling along S.Cur, crank first, then upper and lower part, and hangs the hinge on
// the anchor saved in between. S.DrombelDone lets it run once, and each exit returns false and
// clears the texts.
bool TRerovazoStandardGenerieren::AddDrombelCoupling(int /*Raster*/, bool IsKB) {
    const TAdaptation& a = *FCurrAda;
    if (S.DrombelDone || a.CP == cplUndefined || a.CP == cplNone) {
        ClearTexts();
        return false;
    }
    const std::string w = FloatToStrDec3(TProfilHelper::Profilweite(S.Profile));
    std::string rot;
    // A turn about the corner swings the profile out of its square, and the shift brings it back:
    // width 50 at 180 degrees needs X50 and Y50.
    switch (a.RotDrombel) {
    case 90:
        rot = "RZ90 X" + w;
        break;
    case 180:
        rot = "RZ180 X" + w + " Y" + w;
        break;
    case 270:
        rot = "RZ270 Y" + w;
        break;
    default:
        break;
    }
    if (a.KroepfDrombel > 0) {
        auto crank = std::make_unique<TIndiData>(IsKB ? "TQvQuaderKTRX" : "TQvQuaderQv",
                                                 TProfilHelper::ToString(a.BaseProfile()), "", "",
                                                 "Len=" + std::to_string(a.KroepfDrombel), "");
        AddItem(S.Cur, crank, TIndiData::imDirect, 45, false);
    }
    S.DrombelAnchor = S.Cur;
    AddKTRX(S.Cur, "DrombelOben", 62, S.Profile, rot, false);
    AddKTRX(S.Cur, "DrombelUnten", 61, S.Profile, "", false);
    if (a.CP == cplHinge) {
        AddKTRX(S.DrombelAnchor, "DrombelGelenk", 63, S.Profile, IsKB ? rot + " Z14" : rot, false);
    }
    S.DrombelDone = true;
    ClearTexts();
    return false;
}
