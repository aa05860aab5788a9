// The positioning-kit shims the contact of a kit console sits on: the XYZ shim, the turn cap,
// the swivel and front-plate shims, the closing chain of a kit contact and the shim blocks and
// angles matched to the contact's pin.
#include "GestalterUtils.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Tools.h"

namespace {

// Both crank variants count as excentric here; NewSwivelShim relies on it to offset an upright
// shim cap. Code that treats the two differently compares StirnAdapterTyp itself.
bool IsExcenter(TStirnAda A) {
    return A == staExcenter1 || A == staExcenter2;
}

// A shim angle outside a kit system tells the builder that a catalogue part follows.
void MarkNextIsQv(const TBaseModel::TAdaptation& A, TIndiData* Added) {
    // The mark is appended to the Dim already there, and a null Added is passed over.
    if (!A.SysKTRX() && Added) {
        Added->SetDim(Added->Dim() + " NextIsQv=True");
    }
}

} // namespace

// ShimDir picks the axis values and the free-axis text, then the kind of base decides how the shim
// state is closed. Kind selects the placement for sdXYZ (0, 1 or 2) and must be 1 for the sdHA
// directions; the sdZ directions ignore it. On a kit base the state has to be apAllowed on entry,
// so a closing chain calls this once per contact.
void TRerovazoStandardGenerieren::AddShimXYZ(int Kind, TShimDirTyp ShimDir) {
    // The property is only opened on a kit base; a shim V code on a standard base comes here
    // with it untouched.
    QV_ASSERT(!IsKBProfile() || FApplyKTRXShim == apAllowed);
    const TStirnAda stirn = FCurrAda->StirnAdapterTyp;
    int va = 1, vb = 1;
    const int vc = 1;
    std::string placement, free, shim;
    switch (ShimDir) {
    case sdZStirn:
    case sdZStirnL:
    case sdZSchwenk:
    case sdZSchwenkL:
    case sdZPass:
        // The sdZ directions leave one axis value set: va and vb drop to 0 while vc stays 1.
        va = vb = 0;
        free = "FA2 FB2 FC0";
        shim = "FA0 FB0 FC2";
        break;
    case sdHAAuto:
    case sdHAMinus:
    case sdHAPlus:
        va = 0;
        free = "FA2 FB0 FC0";
        shim = "FA2 FB2 FC0";
        QV_ASSERT_MSG(Kind == 1, "AddShimXYZ kind " + std::to_string(Kind));
        placement = "DSW0";
        break;
    case sdXYZ:
        switch (Kind) {
        case 0:
            placement = stirn == staCenter ? "RZ0 TXY11 DSW7" : "RZ0 TXY10 DSW7.5";
            break;
        case 1:
            placement = stirn == staCenter ? "RZ180 TXY11 DSW6.5" : "RZ180 TXY11 DSW6.5 SBRZ90";
            break;
        case 2:
            placement = stirn == staCenter ? "RZ0 TXY11 DSW6.5" : "RZ180 TXY11 DSW6.5 SBRZ90";
            break;
        default:
            QV_ASSERT_MSG(false, "AddShimXYZ kind " + std::to_string(Kind));
            break;
        }
        break;
    default:
        QV_ASSERT_MSG(false, "AddShimXYZ " + TShimDirTypHelper::ToString(ShimDir));
        break;
    }
    S.NewItem = TIndiData::CreateKTRX("ShimXYZ", pfUndefined);
    std::string v =
        "VA" + FloatToStrDec3(va) + " VB" + FloatToStrDec3(vb) + " VC" + FloatToStrDec3(vc);
    TShimDirTyp dir = ShimDir;
    if (IsKBProfile()) {
        // sdXYZ leaves the shim text empty and closes the state as apApplied at once; the other
        // directions stop at apSemiApplied and pass their shim text along.
        if (!shim.empty()) {
            v += " " + free;
            SetApplyKTRXShim(apSemiApplied, shim);
        } else {
            SetApplyKTRXShim(apApplied, "");
        }
    } else {
        // Off a kit base the swivel directions are written as their front counterparts, so
        // sdZSchwenkL from a ball contact appears in Dim as sdZStirnL. FA2 FB2 FC2 then replaces
        // whatever free text the switch chose.
        if (dir == sdZSchwenk) {
            dir = sdZStirn;
        } else if (dir == sdZSchwenkL) {
            dir = sdZStirnL;
        }
        free = "FA2 FB2 FC2";
        SetApplyKTRXShim(apApplied, "");
    }
    // Stored consoles hold the blanks of empty parts (a leading one in Dim, a trailing one in
    // Vari).
    S.NewItem->SetDim(placement + " " + TShimDirTypHelper::ToString(dir));
    S.NewItem->SetVari(v + " " + free);
    AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 50, false);
}

// Valid for an orthogonal reference only. The item is returned unattached, and DrehAnchor records
// the S.Cur of this moment, so the caller has to add the cap before S.Cur moves on.
std::unique_ptr<TIndiData> TRerovazoStandardGenerieren::NewDrehAufsatz(const std::string& Aufsatz,
                                                                       double Angle) {
    QV_ASSERT(IsRefOrtho());
    auto item = TIndiData::CreateKTRX("Dreh", S.Profile, "Aufsatz=" + Aufsatz,
                                      "RZ" + FloatToStrDec3(Angle));
    S.DrehAnchor = S.Cur;
    return item;
}

// Returns the swivel part unattached but already sets the anchors from S.Cur, so the caller adds
// it right away. With one angle direction a plain swivel is enough and just SchwenkAnchor is set;
// otherwise the combined turn and swivel part is used and both anchors point to the same item.
std::unique_ptr<TIndiData> TRerovazoStandardGenerieren::NewSwivelShim(const std::string& Aufsatz,
                                                                      bool Angled) {
    std::string cap = Aufsatz;
    // The whole name has to match, so "Shimwinkel" keeps its cap. The shift goes in before the
    // anchors are taken below, which therefore see the S.Cur left by it.
    if (SameText(Aufsatz, "Shim") && IsExcenter(FCurrAda->StirnAdapterTyp) && !Angled) {
        AddStackCalc(S.Cur, "X-22.5");
        cap = "ShimK";
    }
    const std::string dims = "Aufsatz=" + cap;
    if (FCurrAda->RefHasOneAngleDir()) {
        S.SchwenkAnchor = S.Cur;
        return TIndiData::CreateKTRX(Angled ? "SchwenkShimwinkel" : "Schwenk", S.Profile, dims);
    }
    S.SchwenkAnchor = S.DrehAnchor = S.Cur;
    return TIndiData::CreateKTRX(Angled ? "DrehSchwenkShimwinkel" : "DrehSchwenk", S.Profile, dims);
}

// Long has an effect on angled plates only: it changes Y-89 to Y-99 on staExcenter2 and puts X0 in
// front of the placement on the other types. The plate comes back unattached.
std::unique_ptr<TIndiData> TRerovazoStandardGenerieren::NewFrontPlateShim(bool Angled, bool Long) {
    const TStirnAda stirn = FCurrAda->StirnAdapterTyp;
    if (!Angled) {
        const char* cls = stirn == staCenter      ? "StirnplatteShimZentrisch"
                          : stirn == staExcenter1 ? "StirnplatteShimExzentrisch"
                                                  : "StirnplatteShimKroepf";
        return TIndiData::CreateKTRX(cls, S.Profile);
    }
    if (stirn == staExcenter2) {
        auto item = TIndiData::CreateKTRX("StirnplatteShimwinkelKroepf", S.Profile);
        item->SetPara(item->Para() + (Long ? " Y-99 RZ90" : " Y-89 RZ90"));
        return item;
    }
    // V codes below 30 take the 20 plate and the rest the 25 plate: 21 gives
    // StirnplatteShimwinkel20, 31 gives StirnplatteShimwinkel25.
    auto item = TIndiData::CreateKTRX(
        std::string("StirnplatteShimwinkel") + (GetV() < 30 ? "20" : "25"), S.Profile);
    if (Long) {
        item->SetPara("X0 " + item->Para());
    }
    return item;
}

// Three questions choose the chain: is the reference orthogonal, is the V code a shim code, and is
// the contact's own rotation orthogonal. An orthogonal reference ends in a front plate, or in a
// turn cap if the own rotation is oblique and there is no shim code; any other reference ends in a
// swivel part. Each path that builds something calls AddShimXYZ exactly once, as its assertion
// demands.
void TRerovazoStandardGenerieren::AddKBShimTail() {
    const bool noShim = !IsShimCode();
    const bool ortho = FCurrAda->EigenRotAnlageIsOrtho();
    std::unique_ptr<TIndiData> item;
    bool angled = false;
    if (IsRefOrtho()) {
        if (ortho && noShim) {
            ApplyRevertRotAnlage(S.Cur, false, true);
            AddShimXYZ(0, sdXYZ);
        } else if (noShim) {
            AddShimXYZ(2, sdXYZ);
            item = NewDrehAufsatz("Shim", 0);
            AddItem(S.Cur, item, TIndiData::imKolbrinDirect, 52, false);
            // Only marks the rotation as handled: the turn cap takes it.
            ApplyRevertRotAnlage(S.Cur, true, true);
            return;
        } else {
            AddShimXYZ(2, sdZStirn);
            ApplyRevertRotAnlage(S.Cur, false, true);
            angled = true;
        }
        item = NewFrontPlateShim(angled, false);
        AddItem(S.Cur, item, TIndiData::imKolbrinDirect, 51, false);
        return;
    }
    std::string cap;
    if (ortho) {
        ApplyRevertRotAnlage(S.Cur, false, true);
        if (noShim) {
            AddShimXYZ(1, sdXYZ);
            cap = "Shim";
        } else {
            AddShimXYZ(1, sdZSchwenk);
            // This offset belongs to the item S.Cur holds after the XYZ shim was added, so it
            // cannot move above that call.
            S.Cur->SetPara(S.Cur->Para() + " X-25 RZ180");
            cap = "Shimwinkel";
            angled = true;
        }
    } else {
        if (!noShim) {
            // A shim code with an oblique rotation of its own gets no closing parts here, and the
            // shim state stays as it was.
            return;
        }
        AddShimXYZ(1, sdXYZ);
        S.DrehAufsatzAnchor = S.Cur;
        item = TIndiData::CreateKTRX("DrehAufsatzShim", S.Profile);
        AddItem(S.Cur, item, TIndiData::imKolbrinDirect, 52, false);
        ApplyRevertRotAnlage(S.Cur, false, true);
        cap = "Dreh";
    }
    item = NewSwivelShim(cap, angled);
    AddItem(S.Cur, item, TIndiData::imKolbrinDirect, 52, false);
}

// The first matching test wins. For an upright shim a mini crank outranks every pin kind, and
// StdBolt counts only when no special pin kind applies; for an angled one zapfenGruBo25 comes
// before StdBolt. The retract and pull-out blocks do not take Extra, so turn and shift texts have
// no effect on them.
void TRerovazoStandardGenerieren::AddShimForPin(TIndiData*& Parent, double D, bool Angled,
                                                bool StdBolt, bool MiniCrank, TBolzenZapfen PinKind,
                                                double PinSize, const std::string& Extra) {
    const std::string e = " " + Extra;
    const std::string size = FloatToStrDec3(PinSize);
    if (Angled) {
        if (PinKind == zapfenGruBo25) {
            AddKTRX(Parent, "ShimwinkelGruBo25", 53, e);
        } else if (StdBolt) {
            AddKTRX(Parent, "ShimwinkelStdBolzen" + size, 53, e);
        } else {
            AddKTRX(Parent, "Shimwinkel20x20", 53, e);
        }
        MarkNextIsQv(*FCurrAda, Parent);
        return;
    }
    if (MiniCrank) {
        AddKTRX(Parent, "Shimblock20x20MiniCrank", 53, e);
    } else if (PinKind == zapfenRetract) {
        AddKTRX(Parent, "Shimblock20x20Retract", 53, std::string());
    } else if (PinKind == zapfenZiehZyl || PinKind == zapfenZiehCone) {
        std::string t = "SubType=D" + FloatToStrDec3(D);
        // Lowers the shim for a cone pin without an upward crank: D 8 and KPZ 0 give "SubType=D8
        // Z-8", while KPZ 1 leaves "SubType=D8".
        if (PinKind == zapfenZiehCone && FCurrAda->KPZ <= 0) {
            t += " Z-8";
        }
        AddKTRX(Parent, "Shimblock20x20ZB", 53, t);
    } else if (PinKind == zapfenGruBo25) {
        AddKTRX(Parent, "Shimblock20x20GruBo25", 53, e);
    } else if (PinKind == zapfenSZS) {
        AddKTRX(Parent, "Shimblock20x20SZS", 53, e);
    } else if (PinKind == zapfenMC) {
        AddKTRX(Parent, "Shimblock20x20MC", 53,
                Trim(" " + Extra + " SubType=" + std::to_string(GetX())));
    } else if (StdBolt) {
        AddKTRX(Parent, "ShimblockStdBolzen" + size, 53, e);
    } else {
        AddKTRX(Parent, "Shimblock20x20", 53, e);
    }
}

void TRerovazoStandardGenerieren::AddShimMBS(TIndiData*& Parent, bool Angled, int V,
                                             const std::string& /*Extra*/) {
    if (Angled) {
        const std::string t =
            FCurrAda->StirnAdapterTyp == staExcenter2 && V >= 20 ? "RZ270" : std::string();
        // 35 has to be tested first, or it would fall through to ShimwinkelMBS25 like 34 does; 21
        // gives ShimwinkelMBS20.
        const char* cls = V == 35  ? "ShimwinkelWQJ"
                          : V < 30 ? "ShimwinkelMBS20"
                                   : "ShimwinkelMBS25";
        AddKTRX(Parent, cls, 53, t);
        MarkNextIsQv(*FCurrAda, Parent);
        return;
    }
    AddKTRX(Parent, V == 12 || V == 13 ? "Shimblock20x20MBSlang" : "Shimblock20x20MBS", 53,
            std::string());
}

// The placement starts with the front adapter's angle. For an angled shim on staExcenter2 from V
// 20 on, a further turn is added: an angle of 90 gives "RZ90 RZ270 Excenter=2" ahead of Extra.
// Retract outranks the M8x1 form when the class is chosen.
void TRerovazoStandardGenerieren::AddShimBall(TIndiData*& Parent, bool Angled, bool Retract, int V,
                                              const std::string& Extra) {
    std::string r = "RZ" + std::to_string(FCurrAda->StirnAdapterAng);
    const bool m8x1 = IsM8x1ContactArticle(FANr) || HasDA8Token(FCurrAda->DimAn);
    if (Angled) {
        if (FCurrAda->StirnAdapterTyp == staExcenter2 && V >= 20) {
            r += " RZ270 Excenter=2";
        }
        const char* cls = Retract ? "Shimwinkel20x20BallRetract"
                          : m8x1  ? "ShimwinkelM8x1"
                                  : "ShimwinkelGruBo25";
        AddKTRX(Parent, cls, 53, r + " " + Extra);
        MarkNextIsQv(*FCurrAda, Parent);
        return;
    }
    const char* cls = Retract ? "Shimblock20x20BallRetract"
                      : m8x1  ? "ShimblockM8x1"
                              : "Shimblock20x20GruBo25";
    AddKTRX(Parent, cls, 53, r + " " + Extra);
}
