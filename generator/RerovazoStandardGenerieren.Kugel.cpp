// The ball contacts: the classification of the rest's ball article, the console of a double
// ball or of the point rest with sheet values, and the sheet of a ball on a plate.
#include <cmath>

#include "ArtikelAbruf.h"
#include "GestalterUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Scan.h"

// Turns the contact article of an adaptation into a ball group and diameter, then writes the
// numbered result items that describe the ball. InitFromDim has to run first, since both builders
// read the diameter from FKugelanlage. BallContactSection hangs its items on S.Cur and closes with
// a 999 item for the direction. AddBallPlateSheet serves the plate case, hangs its item on the
// given parent and records its progress in FCheckBlechState.
QV_RTTI_NESTED_CLASS(RerovazoStandardGenerieren, TRerovazoStandardGenerieren::TKugelanlage,
                     "TRerovazoStandardGenerieren.TKugelanlage") {}

void TRerovazoStandardGenerieren::TKugelanlage::InitFromDim(const TAdaptation& CurrAda) {
    FGroup = gNone;
    FDM = 0;
    const std::string dimAn = Trim(CurrAda.DimAn);
    // The article number is taken from the text before the first blank; with no blank, the whole
    // text is used.
    const std::string art = ExtractArticleNumber(dimAn.substr(0, dimAn.find(' ')));
    std::unique_ptr<TIndiData> item;
    if (!art.empty()) {
        item = TIndiData::CreateFromDBData(art, "", "", "");
    }
    if (CurrAda.Anlage == anPkt) {
        if (item) {
            const std::string& bez = item->Bez();
            FDM = TIndiData::GetValue(" D", bez);
            // The name is asked first, the dimensions only for a ball without a diameter in its
            // name, "/D" before " D". The fixed 18 sets its own group, which keeps the group
            // choice below from overwriting it.
            if (FDM == 0) {
                if (ContainsText(bez, "KUGEL")) {
                    const std::string dim = TArtikelCreateParamBlock::Normalize(item->Dim(), ' ');
                    FDM = TIndiData::GetValue("/D", dim);
                    if (FDM == 0) {
                        FDM = TIndiData::GetValue(" D", dim);
                    }
                } else if (IsMBS(bez)) {
                    FDM = 18;
                    FGroup = gMBS;
                }
            }
        } else {
            FDM = TIndiData::GetValue("K", CurrAda.DimAn);
        }
        // With no diameter found the group stays gNone. Otherwise the article number decides:
        // 450903 gives gM8x1, while 450908 or a text that is no number gives gPoint.
        if (FGroup == gNone && FDM > 0) {
            FGroup = IsInRangeEps(StrToIntDef(art, 0), 450900, 450907, 1e-6) ? gM8x1 : gPoint;
        }
    } else if (CurrAda.Anlage == anUnit && item) {
        FDM = ScanFloat("KUGEL", item->Bez(), 0);
        if (FDM > 0) {
            FGroup = gUnit;
        } else if (ContainsText(item->Bez(), "MEISTER")) {
            FDM = 36;
            FGroup = gUnitMBS;
        }
    }
}

void TRerovazoStandardGenerieren::BallContactSection() {
    TAdaptation& a = *FCurrAda;
    // The classification knows neither the double ball nor the special point rest (its number is
    // no article number), so a valid one cannot be asked for here: the diameter is 0 then, and
    // the sheet values of the name complete the list later.
    const std::string& name = S.AdaBez;
    SetDim("DD" + a.Offset + " DF30" + " DK" + FloatToStrDec3(FKugelanlage.DM()) + " NX" + a.U +
           " NY" + a.V + " NZ" + a.W);
    AddNew(S.Cur, "", "", "994", xFDim, "", "", TIndiData::imRV, -1, false);
    if (S.BallMode == 2) {
        const std::string para = "|" + a.RefTransDirSeq() + " X" + TIndiData::GetItem("QX", name) +
                                 " Y" + TIndiData::GetItem("QY", name) + " Z" +
                                 TIndiData::GetItem("QZ", name);
        // The console of the double ball starts a chain of its own, so the parent is cleared
        // before the 997 item is added. The second 994 and article 92650 then follow on that new
        // chain.
        S.Cur = nullptr;
        AddNew(S.Cur, "", "", "997", "", para, "", TIndiData::imRV, -1, false);
        QV_ASSERT(FResList.IndexOf(S.Cur) == FResList.Count() - 1);
        SetDim(SheetDim(name, 'N'));
        AddNew(S.Cur, "", "", "994", xFDim, "", "", TIndiData::imRV, -1, false);
        AddFromDB(S.Cur, "92650", "", "", TIndiData::imAnlagen, a.BuilderIndex());
    } else {
        AddFromDB(S.Cur, "67660", "", "", TIndiData::imAnlagen, a.BuilderIndex());
        AddFromDB(S.Cur, "82068", "", "", TIndiData::imAnlagen, a.BuilderIndex());
    }
    // On a KB profile the call adds no item. Its result is not needed, because S.DBItem is
    // replaced by the 999 item right after.
    if (a.HasQF() == TBaseModel::qfPrim) {
        S.HalfOffsDone = true;
        AddCuboidContinuation(S.Cur, S.R, IsKBProfile());
    }
    S.DBItem =
        std::make_unique<TIndiData>("", TProfilHelper::ToString(S.Profile),
                                    "999 AR\"" + TEnum<TDir>::Name(a.Dir) + "\"", "", "", "");
    AddItem(S.Cur, S.DBItem, TIndiData::imRV, -1, false);
}

bool TRerovazoStandardGenerieren::AddBallPlateSheet(TIndiData*& Parent) {
    // The check may run once per state: cbNone is required on entry, and cbChecked remains if the
    // direction mode does not fit.
    QV_ASSERT(FCheckBlechState == cbNone);
    FCheckBlechState = cbChecked;
    TAdaptation& a = *FCurrAda;
    if (a.DirCorrMode() != dcPlateDirRefOrtho) {
        return false;
    }
    QV_ASSERT(FKugelanlage.Valid());
    auto val = [](const std::string& T) { return StrToFloatDotDef(Trim(T), false, 0); };
    double x = val(a.U), y = val(a.V), z = val(a.W);
    const double len = std::sqrt(x * x + y * y + z * z);
    // The direction is scaled to length 1, so 0, 3, 4 with length 5 becomes 0, 0.6, 0.8. A zero
    // vector has no direction and would divide by zero, so it gets no 995 item.
    if (len > 1e-6) {
        x /= len;
        y /= len;
        z /= len;
        // A negative zero compares equal to 0 and is replaced, so no "-0" reaches the text.
        auto t = [](double V) { return FloatToStrTrimmed(V == 0 ? 0.0 : V, 6); };
        AddNew(Parent, "", "", "995",
               "DD" + a.Offset + " DF30" + " DK" + FloatToStrDec3(FKugelanlage.DM()) + " NX" +
                   t(x) + " NY" + t(y) + " NZ" + t(z),
               "", "", TIndiData::imRV, -1, false);
    }
    FCheckBlechState = cbAdded;
    return true;
}
