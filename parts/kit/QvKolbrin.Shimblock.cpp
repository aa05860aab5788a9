// Shim blocks, the shim-sheet clamp and the dial gauge.
#include "QvKolbrin.Shimblock.h"

#include "QvGlobalUtils.h"
#include "QvKolbrin.Register.h"
#include "SysWin.Messages.h"

// A shim block has no profile. From a line whose "Profil=" names one, that is the line's
// fault (the element's minor error); from code it is a broken rule.
void KolbrinCheckNoProfile(const TQvElement& E) {
    if (E.Profil() == apNone) {
        return;
    }
    if (!E.CParam().empty()) {
        throw TQvElement::eMinor(
            SafeFormat("%s: kein Profil vorgesehen (\"%s\")",
                       {E.ClassName(), TQvProfileHelper::ToString(E.Profil())}));
    }
    // Reached only when the element has a profile but no creation line to blame for it.
    QV_ASSERT_MSG(false, E.ClassName() + ": profile set");
}

namespace {
// The name format filled with the block's dimensions.
std::string Sized(std::string_view Fmt, double H) {
    // The format needs three %s. Width and depth are always written as 20, and only the height
    // varies: "KTRX Flächenanlage halb %sx%sx%s" with 75 becomes "KTRX Flächenanlage halb
    // 20x20x75".
    return SafeFormat(Fmt, {"20", "20", FloatToStrDec3(H)});
}

// A yellow 20 x 20 column of height H, its top stacking point at (X, Y, H).
void Block(TQvElement& E, const std::string& Name, double H, double X = 0, double Y = 0) {
    // The check has to come first, because InitXYSym is handed apNone and a profile set earlier
    // might no longer be seen afterwards.
    KolbrinCheckNoProfile(E);
    E.InitXYSym(Name, apNone, 20, 20, H);
    E.SetStackPlus(TVector3D{X, Y, H});
    E.SetColorValue(QvColorYellow);
}
} // namespace

void TQvKTRX_Shimblock10x10::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // The column stays 20 x 20, and only the stacking point moves to the middle of one quarter:
    // that quarter spans -10 to 0 in X and Y, hence (-5, -5, 75).
    Block(*this, Sized("KTRX Flächenanlage viertel %sx%sx%s", 75), 75, -5, -5);
}
void TQvKTRX_Shimblock10x20::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // The half spans -10 to 0 in X but the full -10 to 10 in Y, so its middle is (-5, 0).
    Block(*this, Sized("KTRX Flächenanlage halb %sx%sx%s", 75), 75, -5, 0);
}
void TQvKTRX_Shimblock20x20::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Flächenanlage%sx%sx%s", 65), 65);
}
void TQvKTRX_Shimblock10x10Center::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // Without X and Y the stacking point stays on the column's axis, unlike on the quarter and
    // half blocks of the same height.
    Block(*this, Sized("KTRX Flächenanlage%sx%sx%s", 75), 75);
}
void TQvKTRX_Shimblock10x20Center::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Flächenanlage%sx%sx%s", 75), 75);
}
void TQvKTRX_ShimblockD10::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Flächenanlage%sx%sx%s", 75), 75);
}
void TQvKTRX_Shimblock20x20GruBo25::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Shimblock mit Grundbohrung Qv25%sx%sx%s", 65), 65);
}
void TQvKTRX_Shimblock20x20SZS::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX_Shimblock20x20SZS %sx%sx%s", 65), 65);
}
void TQvKTRX_Shimblock20x20MiniCrank::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Shimblock für MiniCrankPlate %sx%sx%s", 65), 65);
}
void TQvKTRX_ShimblockStdBolzen10::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Shimblock für Standardbolzen D10 %sx%sx%s", 65), 65);
}
void TQvKTRX_ShimblockStdBolzen12::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Shimblock für Standardbolzen D12 %sx%sx%s", 65), 65);
}
void TQvKTRX_Shimblock20x20M3::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized("KTRX Shimblock mit Gewindebohrung M3 %sx%sx%s", 65), 65);
}
void TQvKTRX_Shimblock20x20MBS::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, TranslateText("Shimblock für MBS"), 65);
}
void TQvKTRX_Shimblock20x20MBSlang::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, TranslateText("Shimblock lang für MBS"), 90);
}
void TQvKTRX_Shimblock20x20Retract::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, TranslateText("Shimblock mit Bajonett"), 72);
}
void TQvKTRX_Shimblock20x20BallRetract::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, TranslateText("Shimblock Kugel rückziehbar"), 80);
}
void TQvKTRX_ShimblockM8x1::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, TranslateText("Shimblock mit M8x1"), 65);
}
void TQvKTRX_ShimblockDatumM5::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, TranslateText("Shimblock Datum M6"), 65);
}
void TQvKTRX_Shimblock20x20MC_Sub::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized(TranslateText("Shimblock20x20MC %sx%sx%s"), 65), 65);
}
void TQvKTRX_Shimblock20x20MCB_Sub::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    Block(*this, Sized(TranslateText("Shimblock20x20MCB %sx%sx%s"), 65), 65);
    // Has to follow Block, which has just put the stacking point at 65; the next part sits 2 above
    // the top of the column.
    SetStackPlus(TVector3D{0, 0, 67});
}

void TQvKTRX_ShimblockClamp::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    // The box is off centre: it reaches 18 to the negative side and 9 to the positive side, making
    // 27 x 27 with the stacking axis outside its middle.
    InitFlexDim(TranslateText("Kolbrin Shimblockklammer"), apNone, {-18, -18, 0}, {9, 9, 3.5});
}

// ---- Prism ----

void TQvKTRX_Shimblock20x20Prism::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    KolbrinCheckNoProfile(*this);
    SetColorValue(QvColorYellow);
}

// Checks again after the base class has handled the line, since a profile named there is not yet
// known in AfterConstruction.
void TQvKTRX_Shimblock20x20Prism::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    KolbrinCheckNoProfile(*this);
}

// The parts are built only here, because SubType and LocalRZ come from the creation line; without
// LocalRZ the angle is 0.
void TQvKTRX_Shimblock20x20Prism::OnAfterCreateByParam() {
    TQvKTRXKinMolecule::OnAfterCreateByParam();
    InitStructure(TranslateText("Prismenanlage"), GetParamStr("SubType="),
                  GetParamFloat("LocalRZ=", 0));
}

void TQvKTRX_Shimblock20x20Prism::InitStructure(const std::string& Name, const std::string& SubType,
                                                double LocalRZ) {
    // Adds an empty element of no size whose only effect is to turn what is stacked after it.
    auto turn = [this](const char* DummyName, double Deg) {
        auto* d = new TQvDummy(DummyName, apNone, 0, 0, 0);
        d->SetStackOffsSeq(SafeFormat("RZ%s", {FloatToStrDec3(Deg)}));
        AddRef(d, -1);
    };
    // The order of the three parts matters: the first turn acts on the block, and the opposite
    // turn after it restores the direction for whatever is stacked next. LocalRZ = 30 gives RZ30,
    // block, RZ-30.
    turn("LocalRZPlus", LocalRZ);
    auto* base = new TQvKTRX_Shimblock20x20PrismBase("", apNone, true);
    base->InitXYSym(SafeFormat("%s %sx%sx%s", {Name, "20", "20", "75"}), apNone, 20, 20, 75);
    // The next part sits 5.5 below the block's top of 75.
    base->SetStackPlus(TVector3D{0, 0, 69.5});
    AddRef(base, -1);
    turn("LocalRZMinus", -LocalRZ);
}

// ---- Dial-gauge block ----

void TQvKTRX_Shimblock20x20MC::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    KolbrinCheckNoProfile(*this);
    SetName(TranslateText("Shimblock20x20MC"));
}

void TQvKTRX_Shimblock20x20MC::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    KolbrinCheckNoProfile(*this);
}

void TQvKTRX_Shimblock20x20MC::OnAfterCreateByParam() {
    TQvKTRXKinMolecule::OnAfterCreateByParam();
    InitStructure(GetParamStr("SubType="));
}

void TQvKTRX_Shimblock20x20MC::InitStructure(const std::string& SubType) {
    // Only the exact text "1" selects the block with a bush; any other value, including an empty
    // one, gives the plain block alone.
    if (SubType != "1") {
        AddRef(new TQvKTRX_Shimblock20x20MC_Sub(), -1);
        return;
    }
    AddRef(new TQvKTRX_Shimblock20x20MCB_Sub(), -1);
    const std::string name = TranslateText("Buchse für Messuhr");
    // The bush is wrapped in a molecule of its own, held by the unique_ptr until AddRef takes it
    // over.
    auto bush = std::make_unique<TQvMoleculeWriteExplode>(name, apNone, true);
    auto* part = new TQvElement();
    part->InitXYSym(name, apNone, 8, 8, 20);
    part->SetBaseArtNr("881627");
    // Turns the bush by 90 degrees about Y, so that its length of 20 lies across the upright
    // block.
    part->Reset("RY90 Z55 X-11");
    bush->Add(part);
    // Freeze follows the last Add, once the molecule has all its contents.
    bush->Freeze();
    AddRef(bush.release(), -1);
}

// ---- Block with a bush for a retractable pin ----

void TQvKTRX_Shimblock20x20ZB::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    KolbrinCheckNoProfile(*this);
    // The molecule gets the outer dimensions itself, before its parts are known; the profile check
    // precedes this because apNone is passed here.
    InitXYSym(Sized("KTRX Shimblock mit Buchse für ziehbaren Abstecker %sx%sx%s", 65), apNone, 20,
              20, 65);
    SetColorValue(QvColorYellow);
}

void TQvKTRX_Shimblock20x20ZB::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    KolbrinCheckNoProfile(*this);
}

void TQvKTRX_Shimblock20x20ZB::OnAfterCreateByParam() {
    TQvKTRXKinMolecule::OnAfterCreateByParam();
    InitStructure(GetParamStr("SubType="));
}

void TQvKTRX_Shimblock20x20ZB::InitStructure(const std::string& SubType) {
    auto group = std::make_unique<TQvGroup>("", apNone, true);
    // The diameter is the text after the first letter, so "D12" gives 12, and text that is no
    // number gives 0. The empty case is caught first because substr(1) on an empty string throws.
    const double d = SubType.empty() ? 0 : StrToFloatDotNoExpDef(SubType.substr(1), 0);
    double da = 0, len = 0;
    // Fills outer diameter and length of the bush for that pin diameter; both are used only if a
    // bush is chosen below.
    TGlobalUtils::GetZiehbarBuchse(d, da, len);
    std::unique_ptr<TQvElement> block, bush;
    // Block and bush are chosen together by exact text. Any other SubType leaves both pointers
    // empty, and the molecule then gets no parts here.
    if (SubType == "D6") {
        block = std::make_unique<TQvKTRX_Shimblock20x20ZB6>();
        bush = std::make_unique<TQvKTRX_FuehrungsbuchseD6>();
    } else if (SubType == "D8") {
        block = std::make_unique<TQvKTRX_Shimblock20x20ZB8>();
        bush = std::make_unique<TQvKTRX_FuehrungsbuchseD8>();
    } else if (SubType == "D12") {
        block = std::make_unique<TQvKTRX_Shimblock20x20ZB12>();
        bush = std::make_unique<TQvKTRX_FuehrungsbuchseD12>();
    }
    if (bush) {
        // The bush class carries the article number of the bush of that pin diameter.
        bush->InitXYSym(SafeFormat("%s Führungsbuchse", {bush->BaseArtNr()}), apNone, da, da, len);
        // Raises the bush until its upper end is flush with the block's top at 65: a length of 20
        // would put it from 45 to 65.
        bush->Move(0, 0, 65 - len);
        group->Add(bush.release());
    }
    if (block) {
        block->InitXYSym(TranslateText("Shimblock für ziehbaren Bolzen"), apNone, 20, 20, 65);
        AddRef(block.release(), -1);
    }
    // An empty group is not added; the unique_ptr deletes it on return.
    if (group->Count() > 0) {
        AddRef(group.release(), -1);
    }
}

// ---- Dial gauge ----

void TQvKTRX_MeasureClock::AfterConstruction() {
    TQvKTRXMolecule::AfterConstruction();
    SetName(TranslateText("Messuhr"));
    // Nothing here depends on a creation line, so the parts can be built at once, unlike those of
    // the shim-block molecules.
    InitStructure();
}

void TQvKTRX_MeasureClock::InitStructure() {
    auto* stem = new TQvElement();
    // The upper end at 77 must match the stacking point set below, so that the next part meets the
    // tip of this box; the body ends at 38, well beneath it.
    stem->InitFlexDim("A", apNone, {-3, -3, -30}, {3, 3, 77});
    Add(stem);
    auto* body = new TQvElement();
    body->InitFlexDim("B", apNone, {-14, -30, -22}, {11, 30, 38});
    Add(body);
    SetStackPlus(TVector3D{0, 0, 77});
}
