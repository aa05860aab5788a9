// Point, flat, datum, line, ball and auxiliary contacts on kit parts: the contact or its kind
// item, the shim block or angle that suits it, and the kit's closing shim chain; and the side
// item of a line contact with a hold-down article.
#include "GestalterUtils.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

namespace {

// Lets a user-defined part keep its dimensions without the leading name; a single token leaves
// nothing.
std::string AfterFirstToken(const std::string& S) {
    const std::string t = Trim(S);
    const size_t p = t.find(' ');
    return p == std::string::npos ? std::string() : Trim(t.substr(p + 1));
}

// The shift of a flat shim by the console V code and the turned Y code.
std::string FlatShiftOf(int V, int Y) {
    static const char* const Cols[] = {"11", "12", "13", "14", "21", "22", "23", "24"};
    static const char* const Even[] = {"", " Y-5", "", " Y-5", " X-5", "", " X-5", ""};
    static const char* const Odd[] = {" Y-5", " Y-5", " Y-5", " Y-5",
                                      " X-5", " X-5", " X-5", " X-5"};
    static const char* const Twelve[] = {" X+5", "", " X-5", " Y-10", "", " Y+5", " X-10", " Y-5"};
    const char* const* row = nullptr;
    switch (V) {
    case 2:
    case 4:
    case 14:
        row = Even;
        break;
    case 1:
    case 3:
    case 5:
    case 11:
    case 13:
    case 15:
        row = Odd;
        break;
    case 12:
        row = Twelve;
        break;
    default:
        return {};
    }
    const std::string y = std::to_string(Y);
    for (int i = 0; i < 8; ++i) {
        if (y == Cols[i]) {
            return row[i];
        }
    }
    return {};
}

} // namespace

// A shim code on a standard base: the contact is made of kit shims instead of the database
// contact, and the fitting piece gets the nub cut.
void TRerovazoStandardGenerieren::StandardBaseShimSteps(int V) {
    SetApplyKTRXShim(apAllowed, "");
    S.ContactAsShim = true;
    AddShimNubBool(V);
}

// A turned Y code first fills both texts, then the table shift is appended to ShiftText. The
// caller passes both strings in empty, so a code that is not turned leaves StackText empty.
void TRerovazoStandardGenerieren::FlatShift(std::string& ShiftText, std::string& StackText) const {
    const int y = GetY();
    if (IsTurnedType(y)) {
        TurnedTypeTexts(y, StackText, ShiftText);
    }
    ShiftText += FlatShiftOf(GetV(), y);
}

// The part is chosen by the first test that fits: V 6, then a user-defined part by FANr, then the
// number after N in Name, then a Name that is itself a shim angle class. If none fits, no block is
// added, yet the stack shift and the closing shims still are. A kit base with a fitting piece or
// shim, and a standard base in general, are served only for a shim code.
void TRerovazoStandardGenerieren::AddKBFlatContact(const std::string& Name) {
    TAdaptation& a = *FCurrAda;
    const int v = GetV();
    const bool kb = IsKBProfile();
    if (kb) {
        if (a.HasPassOrShim() && !IsShimCode()) {
            return;
        }
        TGlobalUtils::SetKonDimAnHintStr(anFlach, true, false, false);
    } else {
        if (!IsShimCode()) {
            return;
        }
        StandardBaseShimSteps(v);
        TGlobalUtils::SetKonDimAnHintStr(anFlach, false, false, false);
    }
    std::string shift, stack;
    FlatShift(shift, stack);
    AddStackCalc(S.Cur, stack);
    const std::string rzBase = SafeFormat("RZ%d", {a.StirnAdapterAng});
    const std::string params = rzBase + " " + shift;
    // Name comes from the V table in KBContactSection or from the unit's DimAn. V 1 arrives as
    // "N586947" and ends in Shimblock10x10; a name without a number after N gives 0, which matches
    // no group.
    const int n = static_cast<int>(ScanInteger("N", Name, 0));
    auto isOneOf = [n](int A, int B, int C) { return n == A || n == B || n == C; };
    if (v == 6) {
        AddNew(S.Cur, "", "0", "111", "L20 B20 H20 M20", params, "", TIndiData::imDirect, -1,
               false);
        AddKTRX(S.Cur, "Shimblock20x20", 53, pfUndefined, params, false);
        S.Cur->SetPara(TranslateText("X10 Y10"));
    } else if (TGlobalAdaVisuFileInfo::TryFindUserDefinedPart(FANr)) {
        S.NewItem = std::make_unique<TIndiData>(
            FANr, "", "", AfterFirstToken(Name),
            rzBase + SafeFormat(" Z-%s", {FloatToStrDec3(ScanFloat("H", a.DimAn, 0))}), "");
        AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 49, false);
    } else if (isOneOf(586945, 586946, 586951)) {
        AddKTRX(S.Cur, "Shimblock20x20", 53, pfUndefined, params, false);
    } else if (isOneOf(586947, 586948, 586952)) {
        AddKTRX(S.Cur, "Shimblock10x10", 49, pfUndefined, params, false);
    } else if (n == 427361) {
        AddKTRX(S.Cur, "Shimblock10x20Center", 49, pfUndefined, params, false);
    } else if (n == 427362) {
        AddKTRX(S.Cur, "Shimblock10x10Center", 49, pfUndefined, params, false);
    } else if (n == 427363) {
        AddKTRX(S.Cur, "ShimblockD10", 49, pfUndefined, params, false);
    } else if (isOneOf(586949, 586950, 586953)) {
        AddKTRX(S.Cur, "Shimblock10x20", 49, pfUndefined, params, false);
    } else if (StartsText("Shimwinkel", Name)) {
        if (a.StirnAdapterTyp == staExcenter2) {
            // This clears the rotation in the adaptation itself, so the closing chain called at
            // the end sees 0 as well.
            a.RotAnlage = 0;
        }
        AddKTRX(S.Cur, Name, 49, pfUndefined, params, false);
        if (!kb) {
            S.Cur->SetDim(S.Cur->Dim() + " NextIsQv=True");
        }
    }
    S.BlechAnchor = S.Cur;
    CloseKBContact(sdZPass);
}

// The kit's closing chain, or on a base with a fitting piece or shim (or a standard base) the
// XYZ shim of the given direction only.
void TRerovazoStandardGenerieren::CloseKBContact(TShimDirTyp ShimDir) {
    // The full chain picks its own shim direction, so ShimDir counts only in the other branch.
    // ContactBuilt is set either way.
    if (IsKBProfile() && !FCurrAda->HasPassOrShim()) {
        AddKBShimTail();
    } else {
        AddShimXYZ(0, ShimDir);
    }
    S.ContactBuilt = true;
}

// Two families of datum article are built differently: the two-pin articles sit on an M3 screw
// with an M3 shim, the others on article 752767 with an M5 datum shim. Off a kit base the shim is
// treated as an angle; on one that needs V 10 and an article that is not a unit datum.
void TRerovazoStandardGenerieren::AddKBDatumContact(const std::string& ArtNr,
                                                    const std::string& Bez) {
    const TAdaptation& a = *FCurrAda;
    const int v = GetV();
    const bool kb = IsKBProfile();
    bool angled = true;
    if (kb) {
        if (a.HasPassOrShim() && !IsShimCode()) {
            return;
        }
        TGlobalUtils::SetKonDimAnHintStr(anFlach, true, true, false);
        angled = v == 10 && !IsUnitDatumArticle(ArtNr);
    } else {
        StandardBaseShimSteps(v);
        TGlobalUtils::SetKonDimAnHintStr(anFlach, false, true, false);
    }
    const std::string rotText = SafeFormat(" RZ%d", {a.StirnAdapterAng});
    AddMade(S.Cur, ArtNr, "", Bez, FArtikelDims + " ", rotText, "", TIndiData::imAnlagen, 2);
    std::string stack, rot;
    if (IsDatumPin2Article(ArtNr)) {
        // The sign is filled in later: the screw is raised by 3 or 5, and the stack item beneath
        // it goes down by the same amount, so Z+5 is followed by Z-5 and the shim below is not
        // displaced.
        const std::string zFmt = ArtNr == "427469" || ArtNr == "427470" ? " Z%s3" : " Z%s5";
        AddMade(S.Cur, "41733", "", "Senkschraube M3x10", "", rotText + SafeFormat(zFmt, {"+"}), "",
                TIndiData::imKolbrinDirect, 47);
        TurnedTypeTexts(GetY(), stack, rot);
        if (kb) {
            if (angled) {
                AddStackCalc(S.Cur, stack);
            } else {
                AddKTRX(S.Cur, "StackCalc", 55, pfUndefined, stack, false);
            }
            S.Cur->AddPara(SafeFormat(zFmt, {"-"}));
            // The shim takes the turn only: the screw and the item above it carry the shift.
            AddKTRX(S.Cur, angled ? "Shimwinkel20x20M3" : "Shimblock20x20M3", 53, pfUndefined,
                    Trim(rot), false);
        }
    } else {
        AddMade(S.Cur, "752767", "", "", "", rotText, "", TIndiData::imKolbrinDirect, 47);
        // For this family the shim text keeps its turn untrimmed, and the shift goes into a stack
        // item above the shim.
        TurnedTypeTexts(GetY(), stack, rot);
        AddStackCalc(S.Cur, stack);
        if (angled) {
            AddKTRX(S.Cur, "ShimwinkelDatumM5", 53, pfUndefined, rot, false);
            if (!kb) {
                S.Cur->SetDim(S.Cur->Dim() + " NextIsQv=True");
            }
        } else if (kb) {
            AddKTRX(S.Cur, "ShimblockDatumM5", 53, pfUndefined, rot, false);
        }
    }
    S.BlechAnchor = S.Cur;
    CloseKBContact(sdZStirn);
}

// Runs in three parts: pick the contact item, apply the turn of the Y code, then build the shims.
// A kit base without a fitting piece or shim gets the complete chain down to the front plate or
// swivel part; the remaining cases get one ball shim and one XYZ shim. Off a kit base V is taken
// as 20 and the shim is an angle.
void TRerovazoStandardGenerieren::AddKBPointContact(const std::string& ArtNr) {
    const TAdaptation& a = *FCurrAda;
    const bool kb = IsKBProfile();
    bool angled = true;
    int v = 20;
    if (kb) {
        if (a.HasPassOrShim() && !IsShimCode()) {
            return;
        }
        angled = IsShimCode();
        v = GetV();
        TGlobalUtils::SetKonDimAnHintStr(anPkt, true, false, false);
    } else {
        StandardBaseShimSteps(20);
        TGlobalUtils::SetKonDimAnHintStr(anPkt, false, false, false);
    }
    AddBallPlateSheet(S.Cur);
    const bool retract = ArtNr == "613381" || GetX() == 2;
    // V 1 sends a retractable contact on a kit base into the branch with a ball shim, even on an
    // oblique reference. It also keeps AddShimBall from adding the crank turn, which starts at V
    // 20.
    if (retract) {
        v = 1;
    }
    // The point group is tested first and keeps its own dimensions. Of the others, M8x1 articles
    // and DA8 dimensions have their own parts, a missing number or one from the ball point range
    // falls back to 67660, and any other article is used as it is.
    if (FKugelanlage.Group() == TKugelanlage::gPoint) {
        S.NewItem = std::make_unique<TIndiData>(ArtNr, "", std::to_string(a.BuilderIndex()),
                                                a.DimAn, "", "");
    } else if (IsM8x1ContactArticle(ArtNr)) {
        S.NewItem = TIndiData::CreateFromDBData("98658", "", "", "");
    } else if (HasDA8Token(a.DimAn)) {
        S.NewItem = std::make_unique<TIndiData>("", TProfilHelper::ToString(pfUndefined), "2",
                                                a.DimAn, "", "");
    } else if (ArtNr.empty() || IsBallPointRangeArticle(ArtNr)) {
        S.NewItem = TIndiData::CreateFromDBData("67660", "", "", "");
    } else {
        S.NewItem = TIndiData::CreateFromDBData(ArtNr, "", "", "");
    }
    AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 48, false);
    std::string stack, rot;
    TurnedTypeTexts(GetY(), stack, rot);
    AddStackCalc(S.Cur, stack);
    if (kb && !a.HasPassOrShim()) {
        // The rotation is taken back before the ball shim is added, whereas the branch without the
        // full chain does it as the last step.
        ApplyRevertRotAnlage(S.Cur, false, true);
        if (IsRefOrtho() || v == 1) {
            AddShimBall(S.Cur, angled, retract, v, rot);
            S.BlechAnchor = S.Cur;
            if (IsRefOrtho()) {
                if (angled) {
                    AddShimXYZ(0, sdZStirn);
                    ApplyRevertRotAnlage(S.Cur, false, true);
                } else {
                    AddShimXYZ(0, sdXYZ);
                }
                S.NewItem = NewFrontPlateShim(angled, false);
                AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 51, false);
            } else {
                if (angled) {
                    AddShimXYZ(1, sdZSchwenk);
                    S.Cur->AddPara(" X-25 RZ180");
                } else {
                    AddShimXYZ(1, sdXYZ);
                }
                S.NewItem = NewSwivelShim(angled ? "Shimwinkel" : "Shim", angled);
                AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 52, false);
            }
        } else if (angled) {
            AddShimBall(S.Cur, angled, retract, v, "");
            S.BlechAnchor = S.Cur;
            AddShimXYZ(0, sdZStirn);
            S.Cur->AddPara(" X-25 RZ180");
            S.NewItem = NewSwivelShim("Shimwinkel", true);
            AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 52, false);
        } else {
            S.BlechAnchor = S.Cur;
            // An upright contact on an oblique reference sits directly on the standard swivel
            // part; neither a ball shim nor an XYZ shim goes between them.
            S.NewItem = NewSwivelShim("Standard", false);
            AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 52, false);
        }
    } else {
        AddShimBall(S.Cur, angled, retract, v, rot);
        AddShimXYZ(0, sdZStirn);
        // BlechAnchor is taken after the XYZ shim here, while the kit branches above take it
        // before theirs. Moving the line changes which item it refers to.
        S.BlechAnchor = S.Cur;
        ApplyRevertRotAnlage(S.Cur, false, true);
    }
    S.ContactBuilt = true;
}

// The last digit of V usually decides: 1, 21 and 31 share an article, as do 3, 23 and 33. The
// exceptions are 6, which goes with 1, and 12 and 13, which fall to the default together with
// codes such as 0, 5, 10 and 20.
std::string TRerovazoStandardGenerieren::MBSUnitArticle(int V) {
    switch (V) {
    case 1:
    case 6:
    case 11:
    case 21:
    case 31:
        return "469588";
    case 2:
    case 22:
    case 32:
        return "97897";
    case 3:
    case 23:
    case 33:
        return "97898";
    case 4:
    case 14:
    case 24:
    case 34:
        return "561933";
    default:
        return "561934";
    }
}

// Adds the ball, an optional mini crank plate and then one of four shim chains. With Unit set the
// article comes from the V code and ArtNr is ignored. A kit base that has a fitting piece or shim
// is left alone even for a shim code, unlike with the point, flat and datum contacts.
void TRerovazoStandardGenerieren::AddKBBallContact(const std::string& ArtNr, bool Unit) {
    const TAdaptation& a = *FCurrAda;
    const bool kb = IsKBProfile();
    int v = GetV();
    bool angled = true;
    if (kb) {
        if (a.HasPassOrShim()) {
            return;
        }
        angled = v >= 20;
        TGlobalUtils::SetKonDimAnHintStr(anPkt, true, false, true);
    } else {
        // Raising V to at least 20 keeps the shim an angle off a kit base: 11 becomes 20, 31 stays
        // 31. The article, the nub cut and the shim class all use the raised value.
        v = std::max(20, v);
        SetApplyKTRXShim(apAllowed, "");
        S.ContactAsShim = true;
        TGlobalUtils::SetKonDimAnHintStr(anPkt, false, false, true);
    }
    AddShimNubBool(v);
    const std::string rotText = SafeFormat(" RZ%d", {a.StirnAdapterAng});
    const std::string art = Unit ? MBSUnitArticle(v) : ArtNr;
    const bool mbsCode = IsMBSBallCode(art, v);
    S.NewItem =
        TIndiData::CreateFromDBData(art, art == "401747" ? "Z1" + rotText : rotText, "", "");
    // The plain pointer is taken now because AddItem receives the owning pointer by reference
    // further down, and S.NewItem is used again for the parts that follow.
    S.CollisionTagItem = S.NewItem.get();
    // The collision tag is left open for ball head articles without an MBS code, except for V 20
    // and 21 on staExcenter2.
    S.CollisionTagPending = IsMBSBallHeadArticle(art) && !mbsCode &&
                            ((v != 20 && v != 21) || a.StirnAdapterTyp != staExcenter2);
    std::string stack, rot;
    TurnedTypeTexts(GetY(), stack, rot);
    AddStackCalc(S.Cur, stack);
    AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 48, false);
    if (HasCrankXYZ()) {
        AddCrankplateMini();
    }
    ApplyRevertRotAnlage(S.Cur, false, !mbsCode);
    if (art == "401747") {
        AddMade(S.Cur, "423456", "", "0", "DA20 DB-16 L1", "", "", TIndiData::imKolbrinDirect, 48);
    }
    // The order of the tests matters: an MBS code on a kit base gets its holding block and a
    // horizontal swivel part whatever the reference is. After that an orthogonal reference or V 10
    // or 11 leads to the MBS shim, then come the angled codes on an oblique reference, and the
    // rest get the standard swivel part alone.
    if (mbsCode && kb) {
        AddKTRX(S.Cur, "AufnahmeblockMBS", 54, pfUndefined, "Z-" + TIndiData::GetItem("Z", a.DimAn),
                false);
        S.BlechAnchor = S.Cur;
        const int kind = GetDShimKind();
        AddShimXYZ(1, static_cast<TShimDirTyp>(kind));
        S.NewItem = NewSwivelShim(HorizontalName(kind), false);
        AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 55, false);
    } else if (IsRefOrtho() || v == 10 || v == 11) {
        AddShimMBS(S.Cur, angled, v, "");
        S.BlechAnchor = S.Cur;
        if (angled) {
            AddShimXYZ(0, sdZStirnL);
        } else if (kb) {
            AddShimXYZ(0, sdXYZ);
        }
        if (kb) {
            // The angled form always has V 20 or more here, so an angled front plate is also a
            // long one. V 10 and 11 on an oblique reference get the upright swivel shim.
            S.NewItem = IsRefOrtho() ? NewFrontPlateShim(angled, angled && v >= 20)
                                     : NewSwivelShim("Shim", angled);
            AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, IsRefOrtho() ? 51 : 52, false);
        }
    } else if (angled) {
        AddShimMBS(S.Cur, angled, v, "");
        S.BlechAnchor = S.Cur;
        AddShimXYZ(1, sdZSchwenkL);
        if (kb) {
            S.Cur->AddPara(" X-35 RZ180");
            // Dimensions that hold a rotation get a second shift and half turn after the first;
            // the order of the two texts has to stay.
            if (ContainsText(a.DimAn, "RZ")) {
                S.Cur->AddPara(" X-69 RZ180");
            }
            S.NewItem = NewSwivelShim("Shimwinkel", true);
            AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 52, false);
        }
    } else if (kb) {
        S.BlechAnchor = S.Cur;
        S.NewItem = NewSwivelShim("Standard", false);
        AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 52, false);
    }
    S.ContactBuilt = true;
}

// V counts quarter turns of the prism block, so V 2 gives LocalRZ=180. With a fitting piece or
// shim the method returns before ContactBuilt is set; off a kit base it adds the block without a
// closing chain.
void TRerovazoStandardGenerieren::AddKBLineContact() {
    if (FCurrAda->HasPassOrShim()) {
        return;
    }
    AddKTRX(S.Cur, "Shimblock20x20Prism", 53, "LocalRZ=%s", {FloatToStrDec3(GetV() * 90)});
    S.BlechAnchor = S.Cur;
    if (IsKBProfile()) {
        AddKBShimTail();
    }
    S.ContactBuilt = true;
}

// The clamp's rotation is applied before the contact and taken back afterwards. On an orthogonal
// reference that happens before the front plate is added; on an oblique one the turn cap is added
// while the rotation still holds, and it is undone just ahead of the swivel part.
void TRerovazoStandardGenerieren::AddKBAuxContact() {
    const TAdaptation& a = *FCurrAda;
    const int index = a.BuilderIndex();
    AddRotation(S.Cur, a.RotSpanner, false, false);
    AddNew(S.Cur, "", "", std::to_string(index), a.DimAn, "", "", TIndiData::imAnlagen, index,
           false);
    S.BlechAnchor = S.Cur;
    if (IsRefOrtho()) {
        AddRotation(S.Cur, -a.RotSpanner, false, false);
        AddKTRX(S.Cur, "StirnplatteKniehebelspanner", 51, S.Profile, "", false);
    } else {
        S.DrehAufsatzAnchor = S.Cur;
        AddKTRX(S.Cur, "DrehAufsatzSpanner", 52, S.Profile, "", false);
        AddRotation(S.Cur, -a.RotSpanner, false, false);
        S.NewItem = NewSwivelShim("Dreh", false);
        AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 52, false);
    }
}

// The hold-down part is added beside the current item, under its parent, and through a local
// pointer, so S.Cur does not change. The result tells whether a part was added.
bool TRerovazoStandardGenerieren::AddLineContactExtra() {
    if (!IsLineHoldDownArticle()) {
        return false;
    }
    TIndiData* parent = S.Cur ? S.Cur->Parent() : nullptr;
    AddMade(parent, "530426", "", "", "", "", "", TIndiData::imSpanner, 205);
    return true;
}

// Sends the current adaptation to the builder for its contact type. Within a type the order of the
// tests sets the priority; for anPkt the MBS group comes before M8x1 and point contacts, and these
// before datum articles. An article that fits no test adds nothing.
void TRerovazoStandardGenerieren::KBContactSection() {
    TAdaptation& a = *FCurrAda;
    switch (a.Anlage) {
    case anBmB:
        AddKBBoltContact(anBmB, false, a.DimAn, "");
        break;
    case anBoB:
        AddKBBoltContact(anBoB, true, a.DimAn, a.Offset);
        break;
    case anRhomb:
    case anCross:
        // For these two shapes the bolt flag is derived from the dimensions: DA20 DB16 sets it,
        // DA12 DB16 does not.
        AddKBBoltContact(a.Anlage, ScanFloat("DA", a.DimAn, 0) > ScanFloat("DB", a.DimAn, 0),
                         a.DimAn, a.Offset);
        break;
    case anPkt:
        if (FKugelanlage.Group() == TKugelanlage::gMBS) {
            AddKBBallContact(FANr, false);
        } else if (IsM8x1ContactArticle(FANr) || FKugelanlage.Group() == TKugelanlage::gPoint) {
            AddKBPointContact(FANr);
        } else if (IsDatumArticle(FANr)) {
            AddKBDatumContact(FANr, "");
        }
        break;
    case anLin:
        AddKBLineContact();
        break;
    case anFlach:
        // Datum articles are caught first, since the V table below would give them a plain flat
        // shim.
        if (IsDatumArticle(FANr) || IsDatumPin2Article(FANr)) {
            AddKBDatumContact(FANr, "");
        } else {
            static const struct {
                int V;
                const char* Name;
            } Flats[] = {{0, "N586945"},
                         {1, "N586947"},
                         {2, "N586949"},
                         {3, "N427362"},
                         {4, "N427361"},
                         {5, "N427363"},
                         {10, "Shimwinkel20x20"},
                         {12, "Shimwinkel10x20Excenter"},
                         {13, "Shimwinkel10x10Center"},
                         {15, "ShimwinkelD10"}};
            const int v = GetV();
            // V -1 means that the article number itself names the part. Other codes go through the
            // table, whose V values are distinct, so one contact is built at most; a code missing
            // from it, such as 11, builds none.
            if (v == -1) {
                AddKBFlatContact(FANr);
            }
            for (const auto& f : Flats) {
                if (f.V == v) {
                    AddKBFlatContact(f.Name);
                }
            }
        }
        break;
    case anFuss:
        // A foot adds no part; it only sets this flag.
        FIgnoreStirnquaderZVerstell = true;
        break;
    case anHilf:
        AddKBAuxContact();
        break;
    case anRefk:
        RefBallContact();
        break;
    case anUnit:
        // The MBS test comes first and passes no article, because the ball contact derives it from
        // V. A flat unit passes DimAn, in which AddKBFlatContact looks for the number.
        if (FKugelanlage.HasMBS()) {
            AddKBBallContact("", true);
        } else if (IsUnitFlatArticle(FANr)) {
            AddKBFlatContact(a.DimAn);
        } else if (IsM8x1ContactArticle(FANr)) {
            AddKBPointContact(FANr);
        } else if (IsUnitDatumArticle(FANr)) {
            // The datum part has a fixed article number, as FANr names the unit and not the datum.
            AddKBDatumContact("896117", "");
        } else if (IsSHABArticle(FANr)) {
            AddKBUnitHorizontal();
        }
        if (!IsSHABArticle(FANr)) {
            // The unit carries its own toggle clamp; the table's size has no use here.
            double size = 0;
            UnitClampVariant(FANr, S.SpannerVariante, size);
            AddToggleClampGroup("50930", true, S.SpannerVariante, xFDim, FPara);
        }
        break;
    default:
        break;
    }
}

// Ball and plate share index 12. X 1 selects the Trivex plate for the 40D kit profile with its
// fixed shift; any other X takes the plate of the current profile and sets
// FIgnoreStirnquaderZVerstell as well, which the Trivex branch does not touch.
void TRerovazoStandardGenerieren::RefBallContact() {
    S.NewItem = std::make_unique<TIndiData>("81526", "", "Referenzkugel D18", "", "", "");
    AddItem(S.Cur, S.NewItem, TIndiData::imDirect, 12, false);
    if (GetX() == 1) {
        S.NewItem =
            std::make_unique<TIndiData>("TQvKTRX_StirnplatteTrivex_25D_40D",
                                        TProfilHelper::ToString(pfKB40D), "", "", "X-40 Y-40", "");
        AddItem(S.Cur, S.NewItem, TIndiData::imDirect, 12, false);
    } else {
        AddKTRX(S.Cur, "RefBallPlate", 12, S.Profile, "", false);
        FIgnoreStirnquaderZVerstell = true;
    }
}
