// The clamp sheet of a toggle clamp: the raster clamp that joins it to the profile (or the sheet
// screwed on directly), its size and side, the connection point and the cut that makes room.
#include "GestalterUtils.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SpannDruckUtils.h"
#include "SysWin.h"
#include "SysWin.Scan.h"

namespace {

// The hinge of the clamp sets the sheet off by a distance that grows with the larger sheet.
bool HingeOffset(const std::string& DimSp, int V, double& X) {
    X = 0;
    if (!ContainsText(DimSp, "HI")) {
        return false;
    }
    X = V < 30 ? 15 : 20;
    return true;
}

} // namespace

void TRerovazoStandardGenerieren::AddMade(TIndiData*& Parent, const std::string& ArtNr,
                                          const std::string& Profil, const std::string& Bez,
                                          const std::string& Dim, const std::string& Para,
                                          const std::string& Vari, TImageMode Mode, int Index) {
    auto item = std::make_unique<TIndiData>(ArtNr, Profil, Bez, Dim, Para, Vari);
    AddItem(Parent, item, Mode, Index, false);
}

// The 5 mm and the 6 mm sheet need cuts of their own; the sheet's height says nothing about
// which one it is, its width does.
void TRerovazoStandardGenerieren::AddSheetBool(int T, double Width) {
    const bool left = T != 0;
    const TPassStdBoolObj o = Width == 5 ? (left ? psbSpannerblech5L : psbSpannerblech5R)
                                         : (left ? psbSpannerblech6L : psbSpannerblech6R);
    AddPassBool(bcSubBot, o, "", false);
}

double TRerovazoStandardGenerieren::RasterClampHeight() const {
    const TAdaptation& a = *FCurrAda;
    const int v = GetV();
    double z = -25;
    if (IsShimCode()) {
        z = IsMBSBallHeadArticle(a.DimAn) ? 20 : 30;
    } else if (v == 19) {
        z = -ScanFloat("ZP", a.DimAn, 0);
    } else if (IsRefOrtho() || v != 0 || a.Anlage != anPkt || GetX() == 2) {
        z = 35;
    }
    return z + ScanFloat("R", a.DimSp, 0);
}

bool TRerovazoStandardGenerieren::AddClampSheet(TIndiData* /*Anchor*/, bool /*Y1*/) {
    const TAdaptation& a = *FCurrAda;
    const int v = GetV();
    double x = 0;
    HingeOffset(a.DimSp, v, x);
    if (!S.ContactBuilt && a.SpConn != cnRasterschelle && a.SpConn != cnSpannerblech) {
        return false;
    }
    const TSpannerblechUtils::TItem sheet =
        TSpannerblechUtils::GetDefaultSpannerblech(v >= 30 ? 6 : 5);
    SetKonDimSpInsert(sheet.ArtNr);
    const int rot = a.RotSpanner - a.StirnAdapterAng;
    std::string clampPara =
        SafeFormat("%s Z%s", {SafeFormat("RZ%d", {rot}), FloatToStrDec3(RasterClampHeight())});
    if (IsMBSBallCode(a.DimAn, v)) {
        clampPara += " RZ90 RY90 X-14 Y2 Z12.5";
    }
    const int t = ScanInteger("T", a.DimSp, 0);
    std::string sheetPara;
    if (a.SpConn == cnSpannerblech) {
        AddSheetBool(t, sheet.B);
        sheetPara =
            SafeFormat("X17 RZ%d X-17 X%s Z%s ", {rot, FloatToStrDec3(ScanFloat("A", a.DimSp, 0)),
                                                  FloatToStrDec3(ScanFloat("C", a.DimSp, 0))});
    } else {
        const std::string clamp = v < 30 ? "698614" : x != 0 ? "580958" : "499250";
        if (a.Anlage == anPkt && GetX() == 2) {
            clampPara += " Z5";
        }
        AddMade(S.BlechAnchor, clamp, "", "Rasterschelle mit Verbindungssatz", "", clampPara, "",
                TIndiData::imDirect, 57);
    }
    auto item =
        std::make_unique<TIndiData>(sheet.ArtNr, "", "Spannerblech", "",
                                    Trim(SafeFormat("%s X%s", {sheetPara, FloatToStrDec3(x)})), "");
    item->AddNonDBPara("LL=%s BB=%s HH=%s",
                       {FloatToStrDec3(sheet.L), FloatToStrDec3(sheet.B), FloatToStrDec3(sheet.H)});
    item->AddNonDBPara("Left=%s", {t == 1 ? "True" : "False"});
    AddItem(S.BlechAnchor, item, TIndiData::imDirect, 56, false);
    AddMade(S.BlechAnchor, "", "", "Spannerblechanbindungspunkt", "", "", "", TIndiData::imDirect,
            55);
    if (a.SpConn == cnSpannerblech) {
        const std::string screwRot = t == 1 ? "RX270 Y2.5" : "RX90 Y-2.5";
        for (const char* z : {"%s X5 Z5", "%s X5 Z15"}) {
            FAppendJobs.Add(new TIndiData("TQvSchraube", "", "40501", "ZS.M5x20",
                                          SafeFormat(z, {screwRot}), ""),
                            S.BlechAnchor, 65);
        }
    }
    return true;
}
