// The clamps not built as a toggle-clamp group: the hold-down (spring on a column chosen by the
// contact's height) and the hook clamp with its contact, and on a kit base the hook's shim or
// front plate.
#include "GestalterUtils.h"
#include "IAComm.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

namespace {

// Builds the hold-down and the hook clamp with their contacts and plates. AddHoldDown places the
// spring on S.SpannAnchor and then a column, whose article and height depend on
// GetHoldDownContactHeight. On a kit base or shim code the column hangs on S.BlechAnchor,
// otherwise on S.SpannAnchor. The hook clamp and its plates go along S.Cur instead.
std::string LastToken(const std::string& S) {
    const std::string t = Trim(S);
    const size_t p = t.rfind(' ');
    return p == std::string::npos ? t : t.substr(p + 1);
}

} // namespace

double TRerovazoStandardGenerieren::GetHoldDownContactHeight() const {
    const TAdaptation& a = *FCurrAda;
    const int v = GetV();
    // This code fixes the height before anything else is read, and the extra 60 for a clamp sheet
    // is not added.
    if (v == 35) {
        return 95;
    }
    double h = 0;
    if (IsArticleNumber(a.DimAn)) {
        // The sources are tried in turn until one is not 0: L=, the number behind x in the last
        // word (30 in "M8x30"), then H. The ball head and M8x1 contacts below override whatever
        // was read.
        h = ScanFloat("L=", FArtikelDims, 0);
        if (h == 0) {
            h = ScanFloat("x", LastToken(FArtikelDims), 0);
        }
        if (h == 0) {
            h = ScanFloat("H", FArtikelDims, 0);
        }
        if (IsMBSBallHeadArticle(a.DimAn)) {
            h = 20;
        } else if (IsM8x1ContactArticle(AnArtNr())) {
            h = 30;
        }
    } else if (a.Anlage == anBmB) {
        h = ScanFloat("H", a.DimAn, 0);
        if (h == 0) {
            h = 10;
        }
    } else if (a.Anlage == anFlach) {
        h = v > 0 ? 10 : IsKBProfile() ? 0 : ScanFloat("H", a.DimAn, 0);
    } else if (HasDA8Token(a.DimAn) || GetX() == 2) {
        h = 50;
    } else {
        h = ScanFloat("L", a.DimAn, 0);
    }
    // Last source for every branch above that found no height.
    if (h == 0) {
        h = ScanFloat("ZP", a.DimAn, 0);
    }
    const TAnlage an = a.Anlage;
    if ((an == anBmB || an == anBoB || an == anPkt || an == anFlach) &&
        a.SpConn == cnSpannerblech && v > 0) {
        // On a clamp sheet even the default height of 10 becomes 70, which is past the limit of 50
        // and selects the tall column.
        h += 60;
    }
    return h;
}

// Returns false before adding anything if the clamp is inactive, is of another kind, or holds a
// unit contact outside the kit.
bool TRerovazoStandardGenerieren::AddHoldDown(bool IsKB, std::string& Para) {
    const TAdaptation& a = *FCurrAda;
    if (!SpannerAktiv || (!IsKB && a.Anlage == anUnit) || a.Spanner != AdaptationObjects::clNiedf) {
        return false;
    }
    const double zBase = IsShimCode() ? 30 : IsRefOrtho() || GetV() != 0 ? 35 : -25;
    const double zs = ScanFloat("Z", a.DimSp, 0);
    // Exactly 50, the height given for DA8 contacts, still takes the normal column.
    const bool high = GetHoldDownContactHeight() > 50;
    if (IsKB || IsShimCode()) {
        const int y = GetY();
        std::string stack, rot;
        TurnedTypeTexts(y, stack, rot);
        AddStackCalc(S.Cur, stack);
        // The spring faces opposite to the clamp turn and sits 2 above the Z of the clamp text:
        // RotSpanner 90 and Z5 give a turn of 270 and a height of 7.
        Para = SafeFormat("RZ%d Z%s", {a.RotSpanner + 180, FloatToStrDec3(zs + 2)});
        S.NhfFederItem =
            std::make_unique<TIndiData>("55152", "", "Niederhaltefeder", "", Para + rot, "");
        AddItem(S.SpannAnchor, S.NhfFederItem, TIndiData::imDirect, 58, false);
        // Turned types get neither ring nor holder, so their column hangs directly on
        // S.BlechAnchor, with the turn in rot.
        if (!IsTurnedType(y)) {
            Para = SafeFormat("%s Z%s", {SafeFormat("RZ%d", {a.RotSpanner - a.StirnAdapterAng}),
                                         FloatToStrDec3(zBase - zs)});
            AddMade(S.BlechAnchor, "698614", "", "Rasterschelle mit Verbindungssatz", "", Para, "",
                    TIndiData::imDirect, 57);
            AddMade(S.BlechAnchor, "427374", "", "Aufnahme f.Niederhaltersäule", "", " X25", "",
                    TIndiData::imDirect, 56);
        }
        Para = " X34 Z75";
        std::string column = "55157";
        if (high) {
            column = "63787";
            Para += " Z70";
        }
        AddMade(S.BlechAnchor, column, "", "Niederhaltersäule", "", Para + rot, "",
                TIndiData::imSpanner, 200);
        // Added after the column has taken its text, so it reaches the caller only.
        Para += " RZ" + FloatToStrDec3(a.RotSpanner - FRotKroepfMini);
        if (FApplyRevertRotAnlage == apSemiApplied) {
            Para += SafeFormat(" RZ%s", {FloatToStrDec3(-a.RotAnlage)});
        }
        return true;
    }
    Para = SafeFormat("RZ%d Z%s", {a.RotSpanner + 180, FloatToStrDec3(zs + 2)});
    const std::string clamp = SpArtNr();
    const std::string spring = clamp.empty() ? "55152" : clamp;
    S.NhfFederItem = std::make_unique<TIndiData>(spring, "", "Niederhaltefeder", "", Para, "");
    // Read before the item is handed to AddItem and written back through the raw pointer
    // afterwards. Its D= value also selects the column.
    const std::string springDim = S.NhfFederItem->FindArtDim(spring);
    TIndiData* springItem = S.NhfFederItem.get();
    AddItem(S.SpannAnchor, S.NhfFederItem, TIndiData::imDirect, 58, false);
    springItem->SetDim(springDim);
    std::string column;
    HoldDownColumnArticle(column, springDim, "55157");
    Para.clear();
    // The tall column replaces the one chosen by the spring's diameter.
    if (high) {
        column = "63787";
        Para = " Z80";
    }
    // Worked example: contact height 20, article 55152 in the clamp text, a spacer block and Z3
    // give 45 - 20 + 1.5 + 7 - 3 = 30.5.
    double zc = 45 - GetHoldDownContactHeight();
    if (clamp == "55152") {
        zc += 1.5;
    }
    if (IsSpacerBlockZ()) {
        zc += 7;
    }
    Para = " Z" + FloatToStrTrimmed(zc - zs, 2) + Para;
    AddMade(S.SpannAnchor, column, "", "Niederhaltersäule", "", Para, "", TIndiData::imSpanner,
            200);
    return true;
}

bool TRerovazoStandardGenerieren::AddHookClamp() {
    const TAdaptation& a = *FCurrAda;
    const std::string contact = AnArtNr();
    const double da = TIndiData::GetValue("DA", a.DimSp);
    const double l = TIndiData::GetValue("L", a.DimSp);
    const std::string daText = contact == "92395" || contact == "446863" ? "DA50" : "DA65";
    // The diameter read as DA from the clamp text is written as DB, because DA here holds the
    // fixed 50 or 65.
    AddNew(S.Cur, "", "", "205",
           daText + " DB" + FloatToStrTrimmed(da, 2) + " L" + FloatToStrTrimmed(l, 2) + " H13", "",
           "", TIndiData::imSpanner, 205, false);
    if (contact.empty()) {
        AddMade(S.Cur, "", "", "22", a.DimAn, "", "", TIndiData::imSpanner, 205);
    } else {
        AddMade(S.Cur, contact, "", "22", daText + " L91", "", "", TIndiData::imSpanner, 205);
    }
    return true;
}

bool TRerovazoStandardGenerieren::AddHookShimPlate(std::string& Para) {
    const TAdaptation& a = *FCurrAda;
    // This exit leaves the pending texts untouched, unlike the normal end of the method.
    if (a.HasPrimPS()) {
        return false;
    }
    bool res = false;
    if (IsHookClamp()) {
        if (GetV() == 1) {
            SetKonDimAnHint(TranslateText("V0 = ohne Shimplatte, V1 = zusätzliche Shimplatte"));
            AddFromDB(S.Cur, "446862", Para, a.DimAn, TIndiData::imAbstimm, -1);
            // Only the shim plate makes the result true; the front plate below is added without
            // changing it.
            res = true;
        }
        std::unique_ptr<TIndiData> plate;
        if (IsRefOrtho()) {
            plate = TIndiData::CreateKTRX("StirnplatteHakenspanner", S.Profile);
        } else {
            AddFromDB(S.Cur, "61496", "", "FD1 FE1 FF1", TIndiData::imPass, -1);
            plate = TIndiData::CreateKTRX("StirnplatteTrivex", S.Profile);
        }
        AddItem(S.Cur, plate, TIndiData::imAbstimm, -1, false);
    }
    ClearTexts();
    return res;
}
