// The standard cuts of the fitting piece: the adding operation, the pin and bush codes and the
// cuts of a standard contact.
#include <cmath>

#include "GestalterUtils.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

// Writes into the list of the current adaptation, so FCurrAda must be set. AtFront places the cut
// before those already listed; psbNone is not filtered out here, that is up to the caller.
void TRerovazoStandardGenerieren::AddPassBool(TPassBoolCmd Cmd, TPassStdBoolObj BoolObj,
                                              const std::string& Params, bool AtFront) {
    TPassBoolItem::TObjectList& list = FCurrAda->FaceCutData.PassBoolStdList;
    TPassBoolItem& item = AtFront ? list.Insert(0) : list.Add();
    item.Cmd = Cmd;
    item.BoolObj = BoolObj;
    item.Params = Params;
    item.Enabled = true;
}

// The limits are inclusive from below: 30 and more gives psbKombi25, 10 to 29 psbKombi20, and
// anything under 10, negative values too, psbKombiAlt.
void TRerovazoStandardGenerieren::AddShimNubBool(int V) {
    AddPassBool(bcSubTop, V >= 30 ? psbKombi25 : V >= 10 ? psbKombi20 : psbKombiAlt, "", false);
}

// The diameter is first brought to a standard one by GetDZapfenStd and then rounded, so that it
// can be compared as a whole number. Results other than 6, 8, 10 and 12 have no standard cut and
// give psbNone.
TPassStdBoolObj TRerovazoStandardGenerieren::PinBoolObj(double D) {
    switch (static_cast<int>(std::round(TGlobalUtils::GetDZapfenStd(D)))) {
    case 6:
        return psbD6S;
    case 8:
        return psbD8S;
    case 10:
        return psbD10S;
    case 12:
        return psbD12S;
    default:
        return psbNone;
    }
}

// The three bush bores in the order of their articles 41919, 42537, 42352.
TPassStdBoolObj TRerovazoStandardGenerieren::BushBoolObj(const std::string& ArtNr) {
    if (ArtNr == "41919") {
        return psbBuboA;
    }
    if (ArtNr == "42537") {
        return psbBuboB;
    }
    if (ArtNr == "42352") {
        return psbBuboC;
    }
    // A bush outside the three raises the assertion; the psbNone after it makes StandardCuts add
    // no cut.
    QV_ASSERT_MSG(false, "BushBoolObj " + ArtNr);
    return psbNone;
}

// A set Pass gives -1 whatever V says. Otherwise V counts, 1 when the options have none, and 5 or
// more becomes 0: V 3 gives 3, V 7 gives 0.
int TRerovazoStandardGenerieren::GetPassV() const {
    int v = 1;
    if (!TryScanInt("V", FCurrAda->Options(), v)) {
        v = 1;
    }
    if (FCurrAda->Pass != psNone) {
        return -1;
    }
    return v < 5 ? v : 0;
}

// V 1 to 4 picks one of four positions; 0 and negative values shift nothing. With Size 40, V 1
// gives X-20 Y-20, V 2 X-60 Y-20, V 3 X-60 Y-60 and V 4 X-20 Y-60.
void TRerovazoStandardGenerieren::AddPassShift(TIndiData* Item, double Size) {
    const int v = GetPassV();
    if (v <= 0 || !Item) {
        return;
    }
    double sx = Size / 2, sy = Size / 2;
    if (v == 2 || v == 3) {
        sx += Size;
    }
    if (v == 3 || v == 4) {
        sy += Size;
    }
    Item->AddPara("X" + FloatToStrDec3(-sx) + " Y" + FloatToStrDec3(-sy));
}

void TRerovazoStandardGenerieren::StandardCuts() {
    const TAdaptation& a = *FCurrAda;
    const int x = GetX();
    // Drops psbNone, so a lookup without a result leaves no entry. Calls that go straight to
    // AddPassBool keep such an entry in the list.
    auto cut = [this](TPassStdBoolObj O) {
        if (O != psbNone) {
            AddPassBool(bcSubTop, O, "", false);
        }
    };
    switch (a.Anlage) {
    case anBmB:
    case anBoB:
    case anRhomb:
    case anCross: {
        int pin = 0;
        // The article tests come before those on x, so a SHAB article or a bolt pin of 10 or 12
        // gets its own cut whatever x is. A bolt pin of another size falls through to the x cases.
        if (IsSHABArticle(FANr)) {
            // The cut is turned against the adapter angle: an angle of 90 gives a turn of -90.
            const std::string rz = " RZ" + std::to_string(-a.StirnAdapterAng);
            static const struct {
                const char* ArtNr;
                TPassStdBoolObj Obj;
            } Shab[] = {{"561929", psbSHAB_gross},
                        {"620310", psbSHAB_klein},
                        {"561929R", psbSHAB_grossR},
                        {"620310R", psbSHAB_kleinR}};
            for (const auto& s : Shab) {
                if (FANr == s.ArtNr) {
                    AddPassBool(bcSubTop, s.Obj, rz, false);
                }
            }
        } else if (TryGetStandardBoltPinSize(FANr, pin) && (pin == 10 || pin == 12)) {
            cut(pin == 10 ? psbD10S : psbD12S);
            FAppendJobs.Add(new TIndiData("TQvSchraube", "", "40557", "ZS.M6x20", "RX180 Z-20", ""),
                            S.DBItem.get(), 65);
        } else if (x == 0) {
            // Also a pin without a standard cut stands in the list, for the user to choose.
            AddPassBool(bcSubTop, PinBoolObj(ScanFloat(TranslateText("DB"), a.DimAn, 0)), "",
                        false);
        } else if (x == 1) {
            cut(psbGruBo25);
        } else if (x == 3 || x == 4) {
            const double db = ScanFloat("DB", a.DimAn, 0);
            // One value leads to the next: DB gives the pin diameter h, h the bush article, and
            // the article both the bore to cut and the bush itself. release() gives up the
            // ownership of the bush, as the job list is handed a plain pointer.
            const double h = TGlobalUtils::GetDZapfen(db, zapfenZiehZyl);
            const std::string bush = TGlobalUtils::GetZiehbarArtNrBuchse(h);
            cut(BushBoolObj(bush));
            FAppendJobs.Add(
                TIndiData::CreateFromDBData(bush, "Z-6", "", FloatToStrDec3(h)).release(), S.Cur,
                -1);
        } else if (x == 7) {
            cut(psbGrubo40);
        } else if (x == 8) {
            cut(psbGrubo50);
        }
        break;
    }
    case anPkt:
        // The order matters: HasDA8Token reads only the dimension text, so a contact without an
        // article number can still get the M8x1 cut before the empty number is tested. An article
        // number that matches none of the tests gets no cut.
        if (IsMBS(FANr)) {
            cut(psbMBS);
        } else if (IsM8x1ContactArticle(FANr) || HasDA8Token(a.DimAn)) {
            cut(psbM8x1);
        } else if (FANr == "67660") {
            cut(psbGruBo25);
        } else if (FANr.empty()) {
            AddPassBool(bcSubTop, x == 1 ? psbGruBo25 : PinBoolObj(ScanFloat("DB", a.DimAn, 0)), "",
                        false);
        }
        break;
    case anLin:
        AddPassBool(bcAddTop, psbFlaLin, a.DimAn, false);
        break;
    case anFlach:
        if (IsFlatPinArticle(FANr)) {
            cut(psbGruBo25);
        } else if (IsDatumArticle(FANr)) {
            // For the remaining flat contacts the dimension text decides the shape: a D above 0
            // adds a cylinder, otherwise psbFlaLin is added as for anLin.
            cut(psbM5);
        } else if (TIndiData::GetValue("D", a.DimAn) > 0) {
            AddPassBool(bcAddTop, psbCyl, a.DimAn, false);
        } else {
            AddPassBool(bcAddTop, psbFlaLin, a.DimAn, false);
        }
        break;
    case anRefk:
        // A negative result comes from a set Pass or a negative V. AddPassShift acts only on
        // positive values, so an adaptation gets either this cut or that shift, not both. Sizes
        // other than 25, 40 and 50 add no cut.
        if (GetPassV() < 0) {
            cut(S.R == 25 ? psbGruBo25 : S.R == 40 ? psbGrubo40 : S.R == 50 ? psbGrubo50 : psbNone);
        }
        break;
    default:
        break;
    }
}
