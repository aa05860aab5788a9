// Bolt contacts on kit parts: the bolt, the shim matched to its pin and the kit's closing shim
// chain; the pin-kind item of fitting-pin contacts, the unit with a horizontal angle and the
// crank plates that set a contact off sideways.
#include <algorithm>

#include "GestalterUtils.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

namespace {

// Gives the dimensions without the leading article or name: "N1 DA20 L5" becomes "DA20 L5". A text
// of one token, or an empty one, gives an empty string.
std::string AfterFirstToken(const std::string& S) {
    const std::string t = Trim(S);
    const size_t p = t.find(' ');
    return p == std::string::npos ? std::string() : Trim(t.substr(p + 1));
}

// The rotation of a mini crank plate by the signs of its two crank counts; false for none.
bool MiniCrankRotation(int KPX, int KPY, int& Rot) {
    const int sx = std::clamp(KPX, -1, 1), sy = std::clamp(KPY, -1, 1);
    if (sx == -1 && sy != 1) {
        Rot = 180;
    } else if (sy == 1 && sx != 1) {
        Rot = 90;
    } else if (sy == -1) {
        Rot = 270;
    } else if (sx == 1) {
        Rot = 0;
    } else {
        return false;
    }
    return true;
}

// "X", "2X", "3X" for a crank along one axis, "XY", "2XY", "3XY" for equal counts on both.
bool MiniCrankSubType(int KPX, int KPY, std::string& SubType) {
    // Counts beyond 3 are cut to 3 before they are compared, so 5 and 3 count as equal and give
    // "3XY". Unequal counts such as 1 and 2 have no plate and return false.
    const int x = std::abs(std::clamp(KPX, -3, 3)), y = std::abs(std::clamp(KPY, -3, 3));
    const int n = std::max(x, y);
    const std::string count = n > 1 ? std::to_string(n) : "";
    if (x == 0 || y == 0) {
        SubType = count + "X";
    } else if (x == y) {
        SubType = count + "XY";
    } else {
        return false;
    }
    // Two zero counts pass the branch above with "X"; this test is what turns them down.
    return n > 0;
}

// The crank shims' numbers begin with a 6, which the catalogue's number rule refuses; without
// them the bolt would be built from an empty dimension string.
std::string BoltArticle(const std::string& Dim) {
    // The first token alone is examined. An empty result is meaningful: AddKBBoltContact hands it
    // to SetANr, and NewBoltItem builds a bolt from the dimensions when there is no article
    // number.
    const std::string t = Trim(Dim);
    std::string token = t.substr(0, t.find(' '));
    const std::string nr = ExtractArticleNumber(token);
    if (!nr.empty()) {
        return nr;
    }
    if (!token.empty() && token[0] == 'N') {
        token.erase(0, 1);
    }
    return TRerovazoStandardGenerieren::IsCrankShimArticle(token) ? token : std::string();
}

} // namespace

// Rotation and sub type both come from KPX and KPY; if either helper refuses the pair, nothing is
// added and FRotKroepfMini keeps its old value. A negative KPZ turns the plate over through z180.
// The article is read from DimAn, not from FANr.
void TRerovazoStandardGenerieren::AddCrankplateMini() {
    const TAdaptation& a = *FCurrAda;
    const std::string z180 = a.KPZ < 0 ? "RX180 Z10" : "";
    int rot = 0;
    std::string subType;
    if (!MiniCrankRotation(a.KPX, a.KPY, rot) || !MiniCrankSubType(a.KPX, a.KPY, subType)) {
        return;
    }
    FRotKroepfMini = rot;
    const std::string contact = BoltArticle(a.DimAn);
    std::string zText;
    // The X code 4 outranks the article, so a crank shim with X 4 gets Z-8 and not Z25.
    if (GetX() == 4) {
        zText = " Z-8";
    } else if (IsCrankShimArticle(contact)) {
        zText = " Z25";
    } else if (IsArticle44373(contact)) {
        zText = GetX() == 1 ? " Z55" : " Z52";
    }
    const bool szs = IsCrankShimArticle(contact);
    const std::string cls = szs ? "CrankplateMiniSzs" : "CrankplateMini";
    const std::string rz = FloatToStrDec3(rot);
    // A turned or flipped plate gets its rotation from the stack item below it, and the crank shim
    // variant repeats it as LocalRZ. KPX -2 with KPY and KPZ 0 gives sub type "2X" and the stack
    // text "RZ180"; with KPX 2 and KPZ -1 the stack text is "RX180 Z10 RZ0".
    if (rot != 0 || !z180.empty()) {
        if (szs) {
            AddKTRX(S.Cur, cls, 53, "SubType=%s LocalRZ=%s %s", {subType, rz, zText});
        } else {
            AddKTRX(S.Cur, cls, 53, "SubType=%s %s", {subType, zText});
        }
        AddStackCalc(S.Cur, Trim(SafeFormat("%s RZ%s", {z180, rz})));
    } else {
        AddKTRX(S.Cur, cls, 53, "SubType=%s LocalRZ=%s %s", {subType, rz, zText});
    }
}

// Handles lengths 1 and 2 at multiples of 45 degrees from 0 to 315; any other length or angle adds
// no plate.
void TRerovazoStandardGenerieren::AddCrankplate() {
    const TAdaptation& a = *FCurrAda;
    if (a.CrankLen != 1 && a.CrankLen != 2) {
        return;
    }
    int angle = a.CrankAng;
    std::string subType;
    switch (angle) {
    case 0:
    case 90:
    case 180:
    case 270:
        subType = "X";
        break;
    case 45:
    case 135:
    case 225:
    case 315:
        subType = "XY";
        // The diagonal is already part of the XY sub type, so LocalRZ keeps just the quarter
        // turns: length 2 at 135 gives "SubType=2XY LocalRZ=90".
        angle -= 45;
        break;
    default:
        return;
    }
    if (a.CrankLen == 2) {
        subType = "2" + subType;
    }
    AddKTRX(S.Cur, "Crankplate", 53, S.Profile,
            SafeFormat("SubType=%s LocalRZ=%d", {subType, angle}), false);
    // A contact with XY adjustment tells the plate that a catalogue part follows.
    if (a.VerstellXY != vxyUndefined && a.VerstellXY != vxyNone) {
        S.Cur->SetDim(S.Cur->Dim() + " NextIsQv=True");
    }
}

void TRerovazoStandardGenerieren::AddCrankplates(bool Mini) {
    if (!IsKBProfile()) {
        return;
    }
    if (Mini) {
        AddCrankplateMini();
    } else {
        AddCrankplate();
    }
}

// The item has no article number; the kind number and the dimensions after the first token of
// DimAn describe it. A contact type outside the four cases fails the assertion and adds nothing.
void TRerovazoStandardGenerieren::AddPinKindItem(TAnlage Anlage) {
    std::string caption, kind;
    switch (Anlage) {
    case anBoB:
        caption = TranslateText("Bolzen ohne Bund");
        kind = "1";
        break;
    case anRhomb:
        caption = TranslateText("Rhombus");
        kind = "17";
        break;
    case anCross:
        caption = TranslateText("Kreuz");
        kind = "18";
        break;
    case anUnit:
        // The unit with a horizontal angle stands on its pin like a bolt; its kind is the unit's.
        caption = TranslateText("Spanneinheit");
        kind = "16";
        break;
    default:
        QV_ASSERT_MSG(false, "AddPinKindItem " + TEnum<TAnlage>::Name(Anlage));
        return;
    }
    S.NewItem =
        std::make_unique<TIndiData>("", caption, kind, AfterFirstToken(FCurrAda->DimAn), "", "");
    AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 47, false);
}

// Builds pin, XYZ shim and swivel part in that order. The number from GetDShimKind is used twice,
// cast to the shim direction and turned into the swivel part's name, so both follow the same code.
// It has to be a direction that AddShimXYZ accepts with Kind 1.
void TRerovazoStandardGenerieren::AddKBUnitHorizontal() {
    if (FCurrAda->HasPassOrShim()) {
        return;
    }
    SetKonDimAnHint(TranslateText("D1/D2 = Horizontalwinkel aufwärts/abwärts geneigt"));
    const int kind = GetDShimKind();
    AddPinKindItem(FCurrAda->Anlage);
    AddShimXYZ(1, static_cast<TShimDirTyp>(kind));
    S.NewItem = NewSwivelShim(HorizontalName(kind), false);
    AddItem(S.Cur, S.NewItem, TIndiData::imKolbrinDirect, 55, false);
}

// The order of the steps matters: the article number is set first because NewBoltItem branches on
// it, NewBoltItem fills the pin data that AddBoltShim needs, and the closing shims come last. Off
// a kit base the shim is always an angle; on one it is an angle for V 10 only. A kit base with a
// fitting piece or shim but no shim code is left alone.
void TRerovazoStandardGenerieren::AddKBBoltContact(TAnlage Anlage, bool Flag,
                                                   const std::string& Dim,
                                                   const std::string& Offset) {
    TAdaptation& a = *FCurrAda;
    const int v = GetV(), y = GetY();
    bool angled = false;
    if (!IsKBProfile()) {
        angled = true;
        SetApplyKTRXShim(apAllowed, "");
        S.ContactAsShim = true;
        AddShimNubBool(v);
    } else if (!a.HasPassOrShim() || IsShimCode()) {
        angled = v == 10;
    } else {
        return;
    }
    TBoltPin pin;
    const bool stdBolt = TryGetStandardBoltPinSize(Dim, pin.Size);
    int index = 47;
    std::string kind;
    double offsetZ = 0;
    // The offset text is read for anRhomb and for a bolt with Flag set; in the other cases offsetZ
    // stays 0.
    if (Anlage == anRhomb) {
        kind = "17";
        index = 48;
        offsetZ = StrToFloatDotDef(Trim(Offset), false, 0);
    } else if (Anlage == anCross) {
        kind = "18";
    } else if (Flag) {
        kind = TranslateText("Bolzen ohne Bund");
        index = 48;
        offsetZ = StrToFloatDotDef(Trim(Offset), false, 0);
    } else {
        kind = TranslateText("Bolzen mit Bund");
    }
    SetANr(BoltArticle(Dim));
    NewBoltItem(Anlage, Dim, kind, offsetZ, pin);
    AddItem(S.Cur, S.NewItem, TIndiData::imAnlagen, index, false);
    std::string stack, rot;
    TurnedTypeTexts(y, stack, rot);
    AddStackCalc(S.Cur, stack);
    // The contact's rotation is taken back here only while both anchors are the same item.
    if (S.AnlageAnchor == S.SpannAnchor) {
        ApplyRevertRotAnlage(S.Cur, false, true);
    }
    if (HasCrankXYZ()) {
        AddCrankplates(true);
    }
    const bool hintOwn = Anlage == anBmB || Anlage == anRhomb || Anlage == anCross;
    TGlobalUtils::SetKonDimAnHintStr(hintOwn ? Anlage : anBoB, IsKBProfile(), false, false);
    AddBoltShim(Flag, angled, stdBolt, rot, pin);
    if (IsKBProfile() && !a.HasPassOrShim()) {
        AddKBShimTail();
    } else {
        AddShimXYZ(0, sdZStirn);
    }
}

// Chooses the item by FANr: without a number from dimensions, then crank shim, dial gauge,
// user-defined part and finally a plain catalogue article. The last case leaves Pin as the caller
// filled it, so its size is the one found by TryGetStandardBoltPinSize.
void TRerovazoStandardGenerieren::NewBoltItem(TAnlage Anlage, const std::string& Dim,
                                              const std::string& Kind, double OffsetZ,
                                              TBoltPin& Pin) {
    TAdaptation& a = *FCurrAda;
    const int v = GetV(), y = GetY();
    const std::string rotText = SafeFormat(" RZ%d", {a.StirnAdapterAng});
    // The offset changes sign with the source of the bolt: an offset of 5 at an adapter angle of
    // 90 gives "Z-5 RZ90" without an article number and "Z5 RZ90" with one.
    const std::string z = "Z" + FloatToStrDec3(FANr.empty() ? -OffsetZ : OffsetZ) + rotText;
    if (FANr.empty()) {
        auto item = [&Dim](const char* Letter, const char* Default) {
            const std::string s = TIndiData::GetItem(Letter, Dim);
            return s.empty() ? std::string(Default) : s;
        };
        const std::string da = item("DA", ""), db = item("DB", ""), h = item("H", "0"),
                          f = item("F", ""), l = item("L", "");
        const int x = ScanInteger("X", Dim, 0);
        Pin.Kind = TGlobalUtils::GetZapfenTyp(v, x, IsPullOutBoltRest());
        const std::string builder = std::to_string(a.BuilderIndex());
        if (Anlage == anRhomb || Anlage == anCross) {
            S.NewItem = std::make_unique<TIndiData>(
                "", "", builder, Trim(StringReplace(a.DimAn, "V10", "", true, false)),
                SafeFormat("RZ%d", {a.RotAnlage}), "");
        } else {
            S.NewItem = std::make_unique<TIndiData>(
                "", "", builder, SafeFormat("DA%s DB%s L%s H%s X%d F%s", {da, db, l, h, x, f}), z,
                "");
        }
        // The pin size is derived from the diameter DA and the pin kind, and the cast drops any
        // fraction.
        Pin.Size =
            static_cast<int>(TGlobalUtils::GetDZapfen(StrToFloatDotDef(da, false, 0), Pin.Kind));
    } else if (IsCrankShimArticle(FANr)) {
        Pin.Kind = zapfenSZS;
        S.NewItem = std::make_unique<TIndiData>(FANr, "", Kind, Dim, z, "");
        // With a crank the height comes from the crank plate, which has a Z text of its own;
        // adding it here as well would count it twice.
        if (!HasCrankXYZ()) {
            Pin.StackExtra = " Z25";
        }
        Pin.Size = 12;
    } else if (IsArticle44373(FANr)) {
        S.NewItem =
            std::make_unique<TIndiData>("KTRX_MeasureClock", "", Kind, AfterFirstToken(Dim), z, "");
        // The dial gauge is set by its own crank counts; the adaptation keeps them.
        if (IsTurnedType(y)) {
            a.KPZ = 0;
            a.KPY = 0;
            Pin.XYText = y < 20 ? " Y-62 Z2" : " X-62 Z2";
        } else {
            a.KPZ = 1;
            a.KPY = std::min(a.KPY, 3);
        }
        Pin.Kind = zapfenMC;
    } else if (TGlobalAdaVisuFileInfo::TryFindUserDefinedPart(FANr)) {
        Pin.Kind = TGlobalUtils::GetZapfenTyp(v, ScanInteger("X", Dim, 0), IsPullOutBoltRest());
        S.NewItem =
            std::make_unique<TIndiData>(FANr, "", "", AfterFirstToken(Dim),
                                        z + " Z-" + FloatToStrDec3(ScanFloat("H", a.DimAn, 0)), "");
    } else {
        S.NewItem = std::make_unique<TIndiData>(FANr, "", Kind, Dim, z, "");
    }
}

// On an orthogonal kit reference V 1 puts the bolt straight on a front plate, and no shim block is
// added. Otherwise AddShimForPin picks the part, and its text joins the turn with the shift from
// the pin data.
void TRerovazoStandardGenerieren::AddBoltShim(bool Flag, bool Angled, bool StdBolt,
                                              const std::string& Rot, TBoltPin& Pin) {
    if (IsRefOrtho() && IsKBProfile() && GetV() == 1) {
        AddKTRX(S.Cur, "StirnplatteBolzen", 53, S.Profile, "", false);
        // Each of the four pin sizes has its own corner of the plate: size 6 sits at X-20 Y20.
        // Other sizes keep the XYText they came with.
        switch (Pin.Size) {
        case 5:
            Pin.XYText = " X20 Y20";
            break;
        case 6:
            Pin.XYText = " X-20 Y20";
            break;
        case 8:
            Pin.XYText = " X-20 Y-20";
            break;
        case 10:
            Pin.XYText = " X20 Y-20";
            break;
        default:
            break;
        }
        S.Cur->SetPara(Pin.XYText);
    } else if (FANr != "698679") {
        AddShimForPin(S.Cur, Pin.Size, Angled, StdBolt, HasCrankXYZ(), Pin.Kind, Pin.Size,
                      Rot + Pin.XYText);
        if (S.Cur) {
            S.Cur->AddPara(Pin.StackExtra);
        }
        S.BlechAnchor = S.Cur;
        // A contact with Flag set counts as built only for a standard bolt on an orthogonal
        // reference.
        if (!Flag || (IsRefOrtho() && StdBolt)) {
            S.ContactBuilt = true;
        }
    }
}
