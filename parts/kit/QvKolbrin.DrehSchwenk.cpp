// Rotary and swivel units.
#include "QvKolbrin.DrehSchwenk.h"

#include <cmath>
#include <map>

#include "OpenBinGL.h"
#include "QvIndiconsUtils.h"
#include "QvKinParams.h"
#include "QvKolbrin.Drombel.h"
#include "QvKolbrin.Register.h"
#include "QvKolbrin.Verschraubung.h"
#include "QvKolbrin.VerstellXYZ.h"
#include "QvQuader.h"
#include "QvUtils.h"
#include "SysGeom3D.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

namespace {
using TDS = TQvKTRX_DrehSchwenkCustom;
// Compared as degrees against angle values and as radians in the axis tests, which convert one
// side to match.
constexpr double Eps = 1e-6;

// One sub-part kind; a base body takes its length and width from its profile.
struct TSubPart {
    // Matched against the RTTI class name, so it must be spelled with the enclosing class in
    // front.
    const char* Class;
    const char* Name;
    // A length or width of 0 stands for the profile's width; the height is used as it is.
    double L, W, H;
    TQvProfile Profil;
    // Whether it shows the shim's values, and their shift in X.
    bool ShimCaption = false;
    double ShimCapX = 0;
};
// The Plus, Minus and Auto variants of the horizontal attachment have no row of their own; they
// get the row of their parent class.
const TSubPart SubParts[] = {
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkAufsatzStandard", "Schwenkaufsatz Standard", 20, 20, 40,
     apNone},
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkAufsatzShim", "Schwenkaufsatz Shim", 20, 20, 5, apNone,
     true},
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkAufsatzShimWinkel", "Schwenkaufsatz Shimwinkel", 20, 20, 5,
     apNone, true},
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkAufsatzShimK", "Schwenkaufsatz Shimkröpf", 20, 20, 5,
     apNone, true, 22.5},
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkAufsatzHorizontal", "Schwenkaufsatz horizontal", 26, 45, 5,
     apNone},
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkAufsatzDreh", "Schwenkaufsatz für drehbaren Shimwinkel", 35,
     50, 5, apNone},
    {"TQvKTRX_DrehSchwenkCustom.TDrehEinsatzSchwenk", "Dreheinsatz für Drehschwenkeinheit", 80, 80,
     33, apNone},
    {"TQvKTRX_DrehSchwenkCustom.TDrehEinsatzShim", "DrehEinsatzShim", 56, 56, 15, apNone},
    {"TQvKTRX_DrehSchwenkCustom.TDrehBasis40D", "Drehgrundkörper 40D", 0, 0, 15, apKB40D},
    {"TQvKTRX_DrehSchwenkCustom.TDrehBasis25D", "Drehgrundkörper 25D", 0, 0, 15, apKB25D},
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkBasis40D", "Schwenkgrundkörper 40D", 0, 0, 33, apKB40D},
    {"TQvKTRX_DrehSchwenkCustom.TSchwenkBasis25D", "Schwenkgrundkörper 25D", 0, 0, 33, apKB25D},
};

// The sub-part kind the element's class or one of its parents names.
const TSubPart* SubPartOf(const TQvElement& E) {
    // The walk goes from the element's own class upwards, so the row nearest to the actual class
    // wins over one of a more general parent.
    for (const TRttiClass* c = E.ClassType(); c; c = c->ClassParent()) {
        for (const TSubPart& s : SubParts) {
            if (c->Name() == s.Class) {
                return &s;
            }
        }
    }
    return nullptr;
}

// The lookup goes by the element's class, not by the AfterConstruction level it is called from, so
// repeated calls along the chain set the same values. An element without a row stays as it was.
void InitSubPart(TQvElement& E) {
    const TSubPart* s = SubPartOf(E);
    if (!s) {
        return;
    }
    // The width is asked for only where there is a profile. The 40D turn base has 0 x 0 x 15 in
    // its row and so becomes a box of one profile width square, 15 high.
    const double w = s->Profil == apNone ? 0 : TQvProfileHelper::Profilweite(s->Profil);
    E.InitXYSym(TranslateText(s->Name), s->Profil, s->L > 0 ? s->L : w, s->W > 0 ? s->W : w, s->H);
}

// "Aufsatz=" to the attachment class, without regard to case; null for an unknown text.
const TRttiClass* AttachmentClass(const std::string& Text) {
    // Built on the first call and kept. The plain text "Horizontal" selects the Auto class, not
    // the common horizontal parent.
    static const std::pair<const char*, const TRttiClass*> table[] = {
        {"Standard", TDS::TSchwenkAufsatzStandard::StaticClass()},
        {"Shim", TDS::TSchwenkAufsatzShim::StaticClass()},
        {"Shimwinkel", TDS::TSchwenkAufsatzShimWinkel::StaticClass()},
        {"ShimK", TDS::TSchwenkAufsatzShimK::StaticClass()},
        {"Horizontal", TDS::TSchwenkAufsatzHorizontalAuto::StaticClass()},
        {"HorizontalPlus", TDS::TSchwenkAufsatzHorizontalPlus::StaticClass()},
        {"HorizontalMinus", TDS::TSchwenkAufsatzHorizontalMinus::StaticClass()},
        {"Dreh", TDS::TSchwenkAufsatzDreh::StaticClass()},
    };
    for (const auto& [name, cls] : table) {
        if (SameText(Text, name)) {
            return cls;
        }
    }
    return nullptr;
}

// The guard for BuildStructure and AddScrewConnection, which know just these two sizes and assert
// on another profile.
bool HasBaseBody(TQvProfile P) {
    return P == apKB25D || P == apKB40D;
}

// The result starts as null, so a missing part shows up as null and the caller decides whether
// that matters.
template <class T> T* FirstChild(const TQvContainer* C) {
    T* res = nullptr;
    TryFindFirst<T>(C, res, false);
    return res;
}

// A null element is skipped, so the callers can pass on a search result for an optional pin or
// fixing without testing it.
void SetSeq(TQvElement* E, std::string_view Fmt, TVarRecs Args) {
    if (E) {
        E->SetStackOffsSeq(SafeFormat(Fmt, Args));
    }
}
} // namespace

// ---- Sub-parts ----

void TQvKTRX_DrehSchwenkCustom::TSchwenkAufsatz::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    InitSubPart(*this);
}

// Parent has to be the direct base class, otherwise a level of the chain would be left out.
// InitSubPart comes after the parent's step so that the box from the table is what remains.
#define QV_DREHSCHWENK_PART_STEP(Inner, Parent)                                                    \
    void TQvKTRX_DrehSchwenkCustom::Inner::AfterConstruction() {                                   \
        Parent::AfterConstruction();                                                               \
        InitSubPart(*this);                                                                        \
    }
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzHorizontal, TSchwenkAufsatz)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzStandard, TSchwenkAufsatz)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzShim, TSchwenkAufsatz)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzShimWinkel, TSchwenkAufsatz)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzShimK, TSchwenkAufsatz)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzHorizontalPlus, TSchwenkAufsatzHorizontal)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzHorizontalMinus, TSchwenkAufsatzHorizontal)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzHorizontalAuto, TSchwenkAufsatzHorizontal)
QV_DREHSCHWENK_PART_STEP(TSchwenkAufsatzDreh, TSchwenkAufsatz)
QV_DREHSCHWENK_PART_STEP(TDrehEinsatzSchwenk, TQvKTRX)
QV_DREHSCHWENK_PART_STEP(TDrehEinsatzShim, TQvKTRX)
QV_DREHSCHWENK_PART_STEP(TDrehBasis40D, TQvKTRXWithStdCaption)
QV_DREHSCHWENK_PART_STEP(TDrehBasis25D, TQvKTRXWithStdCaption)
QV_DREHSCHWENK_PART_STEP(TSchwenkBasis40D, TQvKTRXWithStdCaption)
QV_DREHSCHWENK_PART_STEP(TSchwenkBasis25D, TQvKTRXWithStdCaption)
#undef QV_DREHSCHWENK_PART_STEP

// Captions stand just before the -Y face of the box.
static double FrontOffset(const TQvElement& E) {
    // The standard attachment is 20 wide, so its captions stand at 10.1.
    return E.Wid() / 2 + 0.1;
}

void TQvKTRX_DrehSchwenkCustom::TSchwenkAufsatz::MakeCaption() {
    TQvKTRX::MakeCaption();
    if (!BaseArtNr().empty()) {
        DrawYMinusCaption(BaseArtNr(), {0, Hei() / 2, FrontOffset(*this)}, 3, 1);
    }
}

// Searches afresh on each call and stores the result in FShim, since the console's contents may
// have changed since the last drawing.
TQvKTRX_ShimXYZ* TQvKTRX_DrehSchwenkCustom::TSchwenkAufsatz::FindShim() {
    FShim = nullptr;
    const TQvElement* unit = Parent();
    // The shim is not in the unit itself but beside it, so the search climbs from the attachment
    // to the unit and on to the console.
    const auto* console = unit ? dynamic_cast<const TQvContainer*>(unit->Parent()) : nullptr;
    if (console) {
        // Runs backwards from the element before the unit, so the nearest preceding shim is taken.
        // A unit at index 0 has none before it and the loop does not run.
        for (int i = console->IndexOf(unit) - 1; i >= 0 && !FShim; --i) {
            FShim = dynamic_cast<TQvKTRX_ShimXYZ*>(console->GetElement(i));
        }
    }
    return FShim;
}

void TQvKTRX_DrehSchwenkCustom::TSchwenkAufsatz::DrawFlexCaption() {
    TQvKTRX::DrawFlexCaption();
    const auto* unit = dynamic_cast<const TDS*>(Parent());
    // Without a parent unit, or with one that has no swivel axis, there is no angle to print.
    if (unit && unit->SchwenkRot()) {
        // A fractional angle is longer: it is centred on the face.
        const double deg = unit->SchwenkRot()->Value();
        const bool whole = std::abs(deg - std::round(deg)) < Eps;
        DrawYMinusCaption(SafeFormat("%s°", {DoubleToText(deg)}), {0, 5, 1.5}, 2.5, whole ? 0 : 1);
    }
    // The flag comes from the table row, so a new attachment that shows shim values needs only its
    // row set. The captions lie 0.1 above the top face, shifted in X by the row's value.
    const TSubPart* s = SubPartOf(*this);
    if (s && s->ShimCaption) {
        if (TQvKTRX_ShimXYZ* shim = FindShim()) {
            DrawShimValueCaptions(*shim, {s->ShimCapX, 0, Hei() + 0.1}, 3,
                                  [](double V) { return FixedNumberText(V, 2); });
        }
    }
}

void TQvKTRX_DrehSchwenkCustom::TDrehEinsatzSchwenk::MakeCaption() {
    TQvKTRX::MakeCaption();
    if (!BaseArtNr().empty()) {
        DrawYMinusCaption(BaseArtNr(), {0, 12, FrontOffset(*this)}, 4, 1);
    }
}

// The three captions of a turn base.
static void DrawTurnCaptions(TQvElement& Base) {
    // A base that does not sit directly in a unit has no turn angle to show and draws nothing.
    const auto* unit = dynamic_cast<const TDS*>(Base.Parent());
    if (!unit) {
        return;
    }
    // The text size follows the raster: a raster of 40 gives size 4, which also serves as the
    // height of the caption.
    const double size = TQvProfileHelper::Rastermass(Base.Profil()) / 10;
    QV_ASSERT(size > 0);
    const std::string text = SafeFormat("%s°", {FloatToStrDec3(unit->DrehRotVisuValue())});
    // The same text goes on three sides, at 0, 90 and 180 degrees. Each pass restores the matrix,
    // so the angles count from the base's own position and do not add up.
    for (int i = 0; i < 3; ++i) {
        glxPushMatrix();
        glxRotateZ(static_cast<float>(90 * i));
        DrawYMinusCaption(text, {0, size, 1.5}, size);
        glxPopMatrix();
    }
}

void TQvKTRX_DrehSchwenkCustom::TDrehBasis40D::DrawFlexCaption() {
    TQvKTRXWithStdCaption::DrawFlexCaption();
    DrawTurnCaptions(*this);
}

void TQvKTRX_DrehSchwenkCustom::TDrehBasis25D::DrawFlexCaption() {
    TQvKTRXWithStdCaption::DrawFlexCaption();
    DrawTurnCaptions(*this);
}

void TQvKTRX_DrehAufsatzShim::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    InitXYSym(TranslateText("Drehaufsatz Shim"), Profil(), 35, 35, 35);
    // Stands after InitXYSym so that this offset of 5 holds, whatever the initialisation of the
    // box has set.
    SetStackPlus({0, 0, 5});
}

void TQvKTRX_DrehAufsatzSpanner::AfterConstruction() {
    TQvKTRX::AfterConstruction();
    InitXYSym(TranslateText("Drehaufsatz Spanner"), Profil(), 35, 35, 35);
    SetStackPlus({0, 0, 5});
}

// ---- Structure ----

void TQvKTRX_DrehSchwenkCustom::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
}

// A line that names a unit of a profile without base body is the line's fault.
void TQvKTRX_DrehSchwenkCustom::OnCreateByParam() {
    TQvKTRXKinMolecule::OnCreateByParam();
    // Checked before building, because BuildStructure treats a wrong profile as a program error
    // and not as a fault of the input line.
    if (!HasBaseBody(Profil())) {
        throw eMinor(SafeFormat("%s: kein Grundkörper für das Profil %s",
                                {ClassName(), TEnum<TQvProfile>::Name(Profil())}));
    }
    std::string aufsatz = GetParamStr("Aufsatz=");
    // A pure turn unit has no attachment, so its text is not looked at. An empty text passes too,
    // since BuildStructure reads it as "Standard".
    if (Kind() != kDreh && !aufsatz.empty() && !AttachmentClass(aufsatz)) {
        throw eMinor(SafeFormat("%s: unbekannter Aufsatz \"%s\"", {ClassName(), aufsatz}));
    }
    // AfterConstruction may already have built a default structure; BuildStructure clears it
    // first, so building again with the parameters replaces it.
    BuildStructure(Kind(), aufsatz);
}

TQvElement* TQvKTRX_DrehSchwenkCustom::AddPart(TQvElement* E) {
    return AddRef(E, KitCuboidColor(), -1);
}

TQvVariatorRotate* TQvKTRX_DrehSchwenkCustom::AddRotation(TQvVariatorRotate* V) {
    // Rotations start out locked. SolveViaIndiconsAdjustment opens the ones it needs and puts the
    // locks back afterwards.
    V->SetTag(tgLocked);
    AddPart(V);
    return V;
}

// The caller gives one Z value for each profile size and the profile picks the value together with
// the screw. A turn unit passes 7 and 9.5, so 25D gets M5x16 with 7 and 40D gets M8x20 with 9.5.
void TQvKTRX_DrehSchwenkCustom::AddScrewConnection(double Z25, double Z40) {
    QV_ASSERT_MSG(HasBaseBody(Profil()), ClassName() + ": Profil ohne Verschraubung");
    auto* c = new TQvKTRX_Stirnplattenverschraubung("", Profil(), true);
    const bool p25 = Profil() == apKB25D;
    c->Init(p25 ? "%s.M5x16" : "%s.M8x20", TQvKTRX_Stirnplattenverschraubung::kAussen,
            p25 ? Z25 : Z40);
    AddPart(c);
}

// Moves the swivel axis by 25 without changing the total length: the dummy before the rotation
// gains what the part after it loses. The pin calculations add the same 25 to the attachment
// height, so the two must stay equal. Needs a unit with a swivel axis.
void TQvKTRX_DrehSchwenkCustom::ShiftSchwenkPivot(TQvElement& P) {
    FSchwenkDummy->SetStackPlus(AddVector3D(FSchwenkDummy->StackPlus(), {0, 0, 25}));
    P.SetStackPlus(SubtractVector3D(P.StackPlus(), {0, 0, 25}));
}

// The parts from the top of the unit down to the screw connection at the profile, each stacked
// on the one before.
void TQvKTRX_DrehSchwenkCustom::BuildStructure(TKind UnitKind, const std::string& Aufsatz) {
    // Clear drops the parts of an earlier build, so the pointers to them are reset before anything
    // can read them. Those a unit kind does not use stay null, and the queries and calculations
    // rely on that.
    Clear();
    FSchwenkAufsatz = nullptr;
    FSchwenkDummy = FDrehDummy = nullptr;
    FSchwenkRot = FDrehEinsatzRot = FDrehRot = FBasisRot = nullptr;
    FDrehEinsatz = FBasis = nullptr;
    Init(TranslateText(UnitName()), Profil(), true);
    const bool p25 = Profil() == apKB25D;
    const auto dummy = [](const std::string& Name) { return new TQvDummy(Name, apNone, 0, 0, 0); };
    // The order of the AddPart calls is the kinematic chain: a rotation moves the parts on one
    // side of it against those on the other, so swapping two calls changes what turns.
    if (UnitKind == kDreh) {
        FDrehEinsatz = static_cast<TQvKTRX*>(AddPart(new TDrehEinsatzShim()));
        FDrehDummy = AddPart(dummy("Dummy"));
        FDrehRot = AddRotation(new TQvVariatorRotateZ(TranslateText("Dreh"), 0, 0, 0, 0));
    } else {
        const TRttiClass* cls = AttachmentClass(Aufsatz.empty() ? "Standard" : Aufsatz);
        QV_ASSERT_MSG(cls != nullptr, SafeFormat("%s: Aufsatz \"%s\"", {ClassName(), Aufsatz}));
        // The part leaves its smart pointer here and is handed to the molecule by AddPart on the
        // next line. The cast holds because the classes in the attachment table all derive from
        // TSchwenkAufsatz.
        FSchwenkAufsatz = static_cast<TSchwenkAufsatz*>(cls->Create().release());
        AddPart(FSchwenkAufsatz);
        FSchwenkDummy = AddPart(dummy(TranslateText("SchwenkDummy")));
        FSchwenkRot = AddRotation(new TQvVariatorRotateY(TranslateText("Schwenk"), 0, 0, 0, 0));
        if (UnitKind == kDrehSchwenk) {
            // Sits between the swivel axis and the insert, so that CalcDrehPins can turn the
            // insert by 180 degrees without touching the swivel angle.
            FDrehEinsatzRot =
                AddRotation(new TQvVariatorRotateZ(TranslateText("DrehEinsatz"), 0, 0, 0, 0));
            FDrehEinsatz = static_cast<TQvKTRX*>(AddPart(new TDrehEinsatzSchwenk()));
            FDrehDummy = AddPart(dummy("Dummy"));
            FDrehRot = AddRotation(new TQvVariatorRotateZ(TranslateText("Dreh"), 0, 0, 0, 0));
        }
    }
    // Takes up the coarse steps: quarter turns in CalcDrehPins, or a half turn in FinishSchwenk.
    FBasisRot = AddRotation(new TQvVariatorRotateZ(TranslateText("Basis"), 0, 0, 0, 0));
    QV_ASSERT_MSG(HasBaseBody(Profil()), ClassName() + ": Profil ohne Grundkörper");
    // Turn units and combined units share the turn base; only the pure swivel unit has its own,
    // higher one.
    if (UnitKind == kSchwenk) {
        FBasis = p25 ? static_cast<TQvKTRX*>(new TSchwenkBasis25D())
                     : static_cast<TQvKTRX*>(new TSchwenkBasis40D());
    } else {
        FBasis = p25 ? static_cast<TQvKTRX*>(new TDrehBasis25D())
                     : static_cast<TQvKTRX*>(new TDrehBasis40D());
    }
    AddPart(FBasis);
    const double w = TQvProfileHelper::Profilweite(FBasis->Profil());
    QV_ASSERT(w / 2 > 0);
    TQvElement* basisDummy = AddPart(dummy("BasisDummy"));
    // The parts above turn about the middle of the base, while the screw connection is placed half
    // a profile width away in X and Y. A width of 40 gives an offset of 20, 20, 0.
    basisDummy->SetStackPlus({w / 2, w / 2, 0});
    // The pivot shift is balanced on the part that follows the swivel axis: the base in a swivel
    // unit, the turn insert in a combined one. Both are 33 high. A pure turn unit has no pivot to
    // shift.
    if (UnitKind == kSchwenk) {
        AddScrewConnection(5, 6.5);
        ShiftSchwenkPivot(*FBasis);
    } else {
        AddScrewConnection(7, 9.5);
        if (UnitKind == kDrehSchwenk) {
            ShiftSchwenkPivot(*FDrehEinsatz);
        }
    }
}

#define QV_DREHSCHWENK_UNIT_STEPS(Class)                                                           \
    void Class::AfterConstruction() {                                                              \
        TQvKTRX_DrehSchwenkCustom::AfterConstruction();                                            \
        /* The family classes and the triple profiles have no base body. */                        \
        if (HasBaseBody(Profil())) {                                                               \
            BuildStructure(Kind(), "");                                                            \
        }                                                                                          \
    }
QV_DREHSCHWENK_UNIT_STEPS(TQvKTRX_Dreh)
QV_DREHSCHWENK_UNIT_STEPS(TQvKTRX_Schwenk)
QV_DREHSCHWENK_UNIT_STEPS(TQvKTRX_SchwenkShimwinkel)
QV_DREHSCHWENK_UNIT_STEPS(TQvKTRX_DrehSchwenk)
QV_DREHSCHWENK_UNIT_STEPS(TQvKTRX_DrehSchwenkShimwinkel)
#undef QV_DREHSCHWENK_UNIT_STEPS

void TQvKTRX_Dreh::RunCalcSeq() {
    // There is no swivel step here to set the state, so StartCalcSeq does it. CalcDrehPins then
    // marks the sequence as done, which CalcEigenPin asserts.
    StartCalcSeq();
    CalcDrehPins(7, 0);
    CalcEigenPin();
}

void TQvKTRX_Schwenk::RunCalcSeq() {
    // CalcSchwenkPins decides between the normal and the reverse position, and FinishSchwenk
    // carries that out on the base and closes the sequence.
    CalcSchwenkPins();
    FinishSchwenk();
    ApplyMountingBlockOffset();
}

void TQvKTRX_SchwenkShimwinkel::RunCalcSeq() {
    CalcSchwenkPins();
    FinishSchwenk();
}

void TQvKTRX_DrehSchwenk::RunCalcSeq() {
    CalcSchwenkPins();
    // Must follow CalcSchwenkPins, because that rounds the swivel angle to half degrees and the
    // turn pin has to use the rounded value. With the 40 high standard attachment the distance
    // passed is 65.
    CalcDrehPins(AttachmentHeight() + 25, SchwenkRot()->Value());
    CalcEigenPin();
    ApplyMountingBlockOffset();
}

void TQvKTRX_DrehSchwenkShimwinkel::RunCalcSeq() {
    CalcSchwenkPins();
    CalcDrehPins(AttachmentHeight() + 25, SchwenkRot()->Value());
    CalcEigenPin();
}

void TQvKTRX_Dreh::AfterCalcSeq() {}
void TQvKTRX_Schwenk::AfterCalcSeq() {
    // Runs after the adjustment, since the check compares axis directions of the final position.
    CheckHorizontalAttachment();
}
void TQvKTRX_SchwenkShimwinkel::AfterCalcSeq() {}
void TQvKTRX_DrehSchwenk::AfterCalcSeq() {
    CheckHorizontalAttachment();
}
void TQvKTRX_DrehSchwenkShimwinkel::AfterCalcSeq() {}

void TQvKTRX_DrehSchwenkCustom::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRX_DrehSchwenkCustom&>(Base);
    // The copied pointers would still lead into the source, so each is replaced by the matching
    // child of this clone. A new part pointer in the class needs its own line below, or a clone
    // would lack it.
    const auto relink = [&](auto* Field) {
        return ClonedChild<std::remove_pointer_t<decltype(Field)>>(src, *this, Field);
    };
    FSchwenkAufsatz = relink(src.FSchwenkAufsatz);
    FSchwenkDummy = relink(src.FSchwenkDummy);
    FSchwenkRot = relink(src.FSchwenkRot);
    FDrehEinsatzRot = relink(src.FDrehEinsatzRot);
    FDrehEinsatz = relink(src.FDrehEinsatz);
    FDrehDummy = relink(src.FDrehDummy);
    FDrehRot = relink(src.FDrehRot);
    FBasis = relink(src.FBasis);
    FBasisRot = relink(src.FBasisRot);
}

// ---- Queries ----

double TQvKTRX_DrehSchwenkCustom::AttachmentHeight() const {
    // A pure turn unit has no attachment and counts as height 0.
    return FSchwenkAufsatz ? FSchwenkAufsatz->Hei() : 0;
}

double TQvKTRX_DrehSchwenkCustom::DrehRotVisuValue() const {
    if (!FDrehRot) {
        return 0;
    }
    // Turns the sign and lifts negative values by 360, so the rotation is expected to lie within
    // one full turn.
    double v = -FDrehRot->Value();
    if (v < 0) {
        v += 360;
    }
    // Counts half degrees and wraps 720 to 0, then drops whole quarter turns, which the base
    // itself makes. A rotation of -100.3 gives 100.3, index 201, remainder 21 and the shown value
    // 10.5. The result lies between 0 and 89.5.
    const std::int64_t index = RoundHalfAway(v / 0.5) % 720;
    return static_cast<double>(index % 180) / 2;
}

bool TQvKTRX_DrehSchwenkCustom::CheckRevert(const TVector3D& Dir) {
    switch (TQvAlignHelper::FromVector(Dir)) {
    case alZMinus:
        return true;
    // For the sideways directions the sign of Z decides; an exactly level direction, with Z equal
    // to 0, counts as reverted.
    case alYMinus:
    case alXMinus:
    case alX:
    case alY:
        return Dir[2] >= 0;
    default:
        return false;
    }
}

TQvContainer* TQvKTRX_DrehSchwenkCustom::ParentContainer() const {
    return dynamic_cast<TQvContainer*>(Parent());
}

TQvKTRX_VerstellUVW* TQvKTRX_DrehSchwenkCustom::AngleAdjuster() const {
    auto* u = FirstChild<TQvKTRX_VerstellUVW>(ParentContainer());
    QV_ASSERT_MSG(u != nullptr, ClassName() + ": kein TQvKTRX_VerstellUVW in der Konsole");
    return u;
}

bool TQvKTRX_DrehSchwenkCustom::HasHorizontalAttachment() const {
    // The cast also accepts the Plus, Minus and Auto variants, and it yields false for a unit
    // without attachment.
    return dynamic_cast<const TSchwenkAufsatzHorizontal*>(FSchwenkAufsatz) != nullptr;
}

TQvElement* TQvKTRX_DrehSchwenkCustom::BlockTwoStepsDown() const {
    // Gives null when the unit stands on nothing or on an element that itself has no stack
    // reference.
    return StackRef() ? StackRef()->StackRef() : nullptr;
}

// ---- The unit's own adjustment ----

void TQvKTRX_DrehSchwenkCustom::StartCalcSeq() {
    // Stands in for CalcSchwenkPins in a unit without swivel axis: it moves the state on to one
    // that CalcDrehPins accepts.
    QV_ASSERT(FCalcSeq == calcNone);
    FCalcSeq = calcSchwenkNormal;
}

void TQvKTRX_DrehSchwenkCustom::CalcSchwenkPins() {
    QV_ASSERT(FCalcSeq == calcNone);
    TQvContainer* p = ParentContainer();
    auto* pin = FirstChild<TQvKTRX_AbsteckpinSchwenk>(p);
    // Without a pin or a swivel axis nothing is set and the state stays at calcNone.
    if (!pin || !FSchwenkRot) {
        return;
    }
    const double a = AttachmentHeight() + 25;
    // The swivel angle as a count of half degrees. It must not be negative, which is why the
    // solver's result is turned to a positive swivel beforehand.
    const std::int64_t d = RoundHalfAway(FSchwenkRot->Value() * 2);
    QV_ASSERT_MSG(d >= 0, ClassName() + ": negativer Schwenkindex");
    // The pin pattern repeats every 20 half steps, that is every 10 degrees, and each half of it
    // has its own position of the base.
    const int k = static_cast<int>(d % 20);
    const bool odd = k % 2 != 0;
    const int base = k < 10 ? k : k - 10;
    // Reverse applies to odd steps below 10 and even steps from 10 on. For 12.3 degrees d is 25, k
    // is 5 and odd, so the position is reverse and g becomes 15 - 27.5 = -12.5. For k = 12 it is
    // reverse as well, with base 2 and g = -1.
    FCalcSeq = odd == (k < 10) ? calcSchwenkReverse : calcSchwenkNormal;
    const double g = (odd ? 15 : 10) - 5.5 * base;
    // Odd and even steps use pin positions on opposite sides. The attachment exists whenever
    // FSchwenkRot does, because BuildStructure makes both in the same branch.
    const double pinY = odd ? -FSchwenkAufsatz->PinOffs() : FSchwenkAufsatz->PinOffs();
    // The old value has to be kept before it is overwritten: the field ends as old minus rounded
    // angle, so 12.3 rounded to 12.5 leaves -0.2.
    FSchwenkDeltaDeg = FSchwenkRot->Value();
    FSchwenkRot->SetValue(static_cast<double>(d) / 2);
    FSchwenkDeltaDeg -= FSchwenkRot->Value();
    double l = 0;
    if (!HasHorizontalAttachment()) {
        // The nearest mounting block down the stack decides whether pin and fixings turn by 180
        // degrees; blocks further down do not count. A horizontal attachment ignores the block and
        // stays at 0.
        for (TQvElement* e = StackRef(); e; e = e->StackRef()) {
            if (auto* block = dynamic_cast<TQvKTRX_AufnahmeblockCustom*>(e)) {
                l = block->TurnDeg() == 0 ? 0 : 180;
                break;
            }
        }
    }
    // Pin and fixings share one chain of moves, so they stay together at the attachment. Only the
    // pin's RY depends on the swivel step; the fixings have constant angles.
    const char* fmt = "Z%s RY%s Z%s Y%s RZ%s";
    SetSeq(pin, fmt,
           {"30", FloatToStrDec3(g), FloatToStrDec3(-a), FloatToStrDec3(pinY), FloatToStrDec3(l)});
    SetSeq(FirstChild<TQvKTRX_Fixierung1Schwenk>(p), fmt,
           {"30", "0", FloatToStrDec3(-a), "0", FloatToStrDec3(l)});
    SetSeq(FirstChild<TQvKTRX_Fixierung2Schwenk>(p), fmt,
           {"29", "-35", FloatToStrDec3(-a), "0", FloatToStrDec3(l)});
    SetSeq(FirstChild<TQvKTRX_Fixierung3Schwenk>(p), fmt,
           {"18", "0", FloatToStrDec3(-a), "0", FloatToStrDec3(l)});
    QV_ASSERT(FCalcSeq != calcNone);
}

void TQvKTRX_DrehSchwenkCustom::FinishSchwenk() {
    QV_ASSERT(FCalcSeq == calcSchwenkNormal || FCalcSeq == calcSchwenkReverse);
    // The normal position leaves the base as it is and so relies on ResetRotations having set it
    // to 0 before.
    if (FCalcSeq == calcSchwenkReverse) {
        FBasisRot->SetValue(180);
    }
    FCalcSeq = calcDone;
}

void TQvKTRX_DrehSchwenkCustom::SnapDrehRot(int& Index, int& Fine) {
    const double old = FDrehRot->Value();
    double v = -old;
    if (v < 0) {
        v += 360;
    }
    QV_ASSERT(v >= 0);
    // Index is the nearest half degree within a full turn, and Fine is its place within a 10
    // degree span. For a rotation of -100.3 they are 201 and 1.
    Index = static_cast<int>(RoundHalfAway(v / 0.5) % 720);
    Fine = Index % 20;
    double e = v - Index * 0.5;
    // Just below a full turn the index wraps to 0 and the difference is almost 360. For 359.9 it
    // becomes -0.1, as it should be for neighbouring angles.
    if (e > 180) {
        e -= 360;
    }
    QV_ASSERT_MSG(std::abs(e) <= 0.5 + Eps, ClassName() + ": Rest über einem halben Grad");
    FDrehDeltaDeg = old;
    // The rotation runs opposite to v, so adding the rest rounds it: -100.3 with a rest of -0.2
    // becomes -100.5, and FDrehDeltaDeg ends at 0.2.
    FDrehRot->SetValue(old + e);
    FDrehDeltaDeg -= FDrehRot->Value();
}

void TQvKTRX_DrehSchwenkCustom::CalcDrehPins(double A, double S) {
    // The state tells which position the swivel step chose, so one of the two steps that set it
    // must have run before.
    QV_ASSERT(FCalcSeq == calcSchwenkNormal || FCalcSeq == calcSchwenkReverse);
    TQvContainer* p = ParentContainer();
    auto* pin = FirstChild<TQvKTRX_AbsteckpinDreh>(p);
    if (!pin) {
        return;
    }
    const double ry = 270 - S;
    int index = 0, fine = 0;
    SnapDrehRot(index, fine);
    QV_ASSERT(index >= 0);
    // The base takes whole quarter turns and the pin shows what is left. Index 201 gives q = 1 and
    // a remainder of 21; with fine = 1 the pin angle is 10.5 - 10.5 = 0. Removing multiples of 180
    // does not change fine, as 180 is divisible by 20.
    const int q = index / 180;
    index -= 180 * q;
    double x = index / 2.0 - fine * 10.5;
    // In a combined unit the insert makes the half turn, because the base is needed for the
    // quarter turns; the pin angle follows it. A pure turn unit has no such rotation but starts in
    // the normal position and does not get here.
    if (FCalcSeq == calcSchwenkReverse) {
        FDrehEinsatzRot->SetValue(180);
        x += 180;
    }
    FBasisRot->SetValue(q * 90);
    const char* fmt = "X%s Z%s RX%s RY%s Z%s Y%s RZ%s";
    SetSeq(pin, fmt,
           {fine % 2 != 0 ? "-3.5" : "-1", "34", FloatToStrDec3(x), FloatToStrDec3(ry),
            FloatToStrDec3(-A), "0", "0"});
    FCalcSeq = calcDone;
    auto* fix1 = FirstChild<TQvKTRX_Fixierung1Dreh>(p);
    SetSeq(fix1, fmt, {"0", "-1.4", "0", FloatToStrDec3(ry + 90), FloatToStrDec3(-A), "0", "0"});
    // The console may hold two of these fixings. The first goes to X -20 and the next one found,
    // if there is one, mirrored to X 20.
    auto* fix2 = FirstChild<TQvKTRX_Fixierung2Dreh>(p);
    SetSeq(fix2, fmt, {"-20", "-2", "0", FloatToStrDec3(ry + 90), FloatToStrDec3(-A), "0", "0"});
    TQvKTRX_Fixierung2Dreh* next = nullptr;
    if (fix2 && TryFindNext<TQvKTRX_Fixierung2Dreh>(p, fix2, next)) {
        SetSeq(next, fmt, {"20", "-2", "0", FloatToStrDec3(ry + 90), FloatToStrDec3(-A), "0", "0"});
    }
}

// Sets the pin for the rotation on which the unit stands and returns the part of the angle that
// the 2.5 degree steps cannot show.
double TQvKTRX_DrehSchwenkCustom::CalcEigenPin() {
    QV_ASSERT(FCalcSeq == calcDone);
    auto* pin = FirstChild<TQvKTRX_AbsteckpinEigen>(ParentContainer());
    if (!pin) {
        return 0;
    }
    auto* eigen = dynamic_cast<TQvEigenrotation*>(StackRef());
    QV_ASSERT_MSG(eigen != nullptr, ClassName() + ": steht nicht auf einer Eigenrotation");
    if (!eigen) {
        return 0;
    }
    const double r = eigen->RotDeg();
    // One step of 2.5 degrees moves the pin by -20 degrees. For 33 degrees n is 13, the pin turns
    // to -260 and 0.5 is returned.
    const std::int64_t n = RoundHalfAway(r / 2.5);
    pin->SetStackOffsSeq(SafeFormat("Y%s Z10 RY180 RZ135 RZ%s", {"14", FloatToStrDec3(n * -20.0)}));
    return r - n * 2.5;
}

void TQvKTRX_DrehSchwenkCustom::ApplyMountingBlockOffset() {
    if (!HasHorizontalAttachment()) {
        return;
    }
    if (auto* block = dynamic_cast<TQvKTRX_AufnahmeblockCustom*>(BlockTwoStepsDown())) {
        const std::string& art = FSchwenkAufsatz->BaseArtNr();
        // Another article number sets the offset to 0, which also clears one left by an earlier
        // attachment.
        block->SetXOffs(art == "427353" ? 1.5 : art == "427314" ? -0.5 : 0);
    }
}

// Gives 0 when no MBS block stands two steps down, 1 when the unit's Z axis is square to that of
// the reference point, and otherwise -1, also when the console does not begin with a reference
// point.
int TQvKTRX_DrehSchwenkCustom::HorizontalSide() const {
    if (!dynamic_cast<TQvKTRX_AufnahmeblockMBS*>(BlockTwoStepsDown())) {
        return 0;
    }
    const auto* ref = dynamic_cast<const TQvRefPunkt*>(
        ParentContainer() && ParentContainer()->Count() > 0 ? ParentContainer()->GetElement(0)
                                                            : nullptr);
    if (!ref) {
        return -1;
    }
    const double a = AngleDeg3D(MatrixZAxis(TM()), MatrixZAxis(ref->TM()));
    // The angle is in degrees, so the tolerance is converted from radians.
    return std::abs(a - 90) <= Eps * 180 / M_PI ? 1 : -1;
}

void TQvKTRX_DrehSchwenkCustom::CheckHorizontalAttachment() {
    if (!HasHorizontalAttachment()) {
        return;
    }
    const int s = HorizontalSide();
    const std::string& art = FSchwenkAufsatz->BaseArtNr();
    // Side 0 makes no demand on the article. The tag is written in both cases, so an error from an
    // earlier run goes away once the attachment fits.
    FSchwenkAufsatz->SetTag(tgHasError,
                            (s == -1 && art != "427314") || (s == 1 && art != "427353"));
}

// ---- The pre-adjustment hooks ----

void TQvKTRX_DrehSchwenkCustom::ResetRotations() {
    auto* tree = dynamic_cast<TQvTreeContainer*>(Parent());
    if (!tree) {
        return;
    }
    tree->ForEachElementDo(
        [](TQvElement& E) {
            // Reaches the locked rotations as well, including those of the unit itself, so that
            // the calculation starts from a common zero position.
            if (auto* v = dynamic_cast<TQvVariatorRotate*>(&E)) {
                v->SetValue(0);
            }
        },
        true);
    // The caller reads axis directions next, and these have to match the zeroed rotations.
    tree->StackRebuild();
}

void TQvKTRX_DrehSchwenkCustom::SolveViaIndiconsAdjustment(TQvKTRX_VerstellUVW& U, double& Dreh,
                                                           double& Schwenk, double& Eigen) {
    struct TSaved {
        double Value;
        bool Locked;
    };
    std::map<TQvVariator*, TSaved> saved;
    for (TQvVariator* v :
         {U.EigenDummyRZ(), U.EigenDummyRY(), U.EigenRX(), U.LatRY(), U.LongRZ(),
          static_cast<TQvVariator*>(FDrehRot), static_cast<TQvVariator*>(FSchwenkRot)}) {
        // A unit lacks the turn or the swivel axis depending on its kind, so null entries are left
        // out.
        if (v) {
            saved[v] = {v->Value(), v->Tagged(tgLocked)};
        }
    }
    // Locks are given back also when the solve fails.
    struct TRestoreLocks {
        std::map<TQvVariator*, TSaved>& Saved;
        ~TRestoreLocks() {
            for (auto& [v, s] : Saved) {
                v->SetTag(tgLocked, s.Locked);
            }
        }
    } restore{saved};
    TQvVariatorList list;
    // The solver always gets three axes. Where the unit has no turn or swivel axis of its own, the
    // adjuster's LongRZ or LatRY takes its place.
    for (TQvVariator* v :
         {FDrehRot ? static_cast<TQvVariator*>(FDrehRot) : U.LongRZ(),
          FSchwenkRot ? static_cast<TQvVariator*>(FSchwenkRot) : U.LatRY(), U.EigenDummyRY()}) {
        v->ClrTag(tgLocked);
        list.push_back(v);
    }
    auto* connector = FirstChild<TQvFrameConnector>(ParentContainer());
    QV_ASSERT_MSG(connector != nullptr, ClassName() + ": kein Rahmenverbinder in der Konsole");
    // The results are defined even if the solver throws.
    Dreh = Schwenk = Eigen = 0;
    try {
        const bool solved = CalcIndiconsAdjustmentDirect(ParentContainer(), list, connector);
        if constexpr (IsDeveloperMode()) {
            QV_ASSERT_MSG(solved, ClassName() + ": direkte Justierung fehlgeschlagen");
        }
        Dreh = FDrehRot ? FDrehRot->Value() : 0;
        Schwenk = FSchwenkRot ? FSchwenkRot->Value() : 0;
        Eigen = U.EigenDummyRY()->Value();
        // CalcSchwenkPins asserts a swivel that is not negative, so a negative one changes sign
        // and the turn moves on by 180: -20 with a turn of 30 becomes 20 with 210.
        if (Schwenk < 0) {
            Schwenk = -Schwenk;
            Dreh += 180;
            if (FSchwenkRot) {
                FSchwenkRot->SetValue(Schwenk);
            }
            if (FDrehRot) {
                FDrehRot->SetValue(Dreh);
            }
        }
    } catch (...) {
        // The caller expects the swivel with its sign turned, so both ways out of the function
        // negate it.
        Schwenk = -Schwenk;
        throw;
    }
    Schwenk = -Schwenk;
}

void TQvKTRX_DrehSchwenkCustom::OnBeforePreAdjustment() {
    TQvKTRXKinMolecule::OnBeforePreAdjustment();
    TQvKTRX_VerstellUVW* adjuster = AngleAdjuster();
    if (!adjuster) {
        return;
    }
    TQvKTRX_VerstellUVW& u = *adjuster;
    TQvVariatorRotate* hori = nullptr;
    if (auto* tree = dynamic_cast<TQvContainer*>(Parent())) {
        tree->ForEachElementDo(
            [&](TQvElement& E) {
                auto* v = dynamic_cast<TQvVariatorRotate*>(&E);
                // Only the presence of this rotation matters later on: it decides whether the
                // eigen angle is handed to the adjuster.
                if (v && !hori && SameText(v->Name(), "HoriRZ")) {
                    hori = v;
                }
            },
            true);
    }
    // Has to come before the axis test and the angle calculation, which both measure the position
    // with rotations at 0.
    ResetRotations();
    double dreh = 0, schwenk = 0, eigen = 0;
    const auto* ref = dynamic_cast<const TQvRefPunkt*>(
        ParentContainer()->Count() > 0 ? ParentContainer()->GetElement(0) : nullptr);
    QV_ASSERT_MSG(StackRef() != nullptr, ClassName() + ": keine Stapelreferenz");
    // With the Z axes of reference point and stack parallel the angles can be calculated directly;
    // otherwise the solver finds them.
    const bool upright =
        ref && StackRef() &&
        AngleDeg3D(MatrixZAxis(ref->TM()), MatrixZAxis(StackRef()->TM())) * M_PI / 180 <= Eps;
    if (upright) {
        CalcDrehSchwenkAngles(dreh, schwenk, eigen);
    } else {
        SolveViaIndiconsAdjustment(u, dreh, schwenk, eigen);
    }
    // Without a swivel the turn and eigen axes coincide, so the whole angle goes to the turn and
    // none is left for the adjuster.
    if (IsNearZero(schwenk, Eps)) {
        QV_ASSERT(IsNearZero(dreh, Eps) || IsNearZero(dreh - 180, Eps));
        dreh = eigen;
        eigen = 0;
    }
    if (FDrehRot) {
        FDrehRot->SetValue(dreh);
    }
    if (FSchwenkRot) {
        // The swivel arrives with its sign turned, and negating it gives the value that the pin
        // calculation expects.
        FSchwenkRot->SetValue(-schwenk);
    }
    if (!HasHorizontalAttachment() && !hori) {
        u.EigenDummyRZ()->SetValue(eigen);
    }
    // The first step of each RunCalcSeq asserts this state, so a second adjustment would stop here
    // without the reset. The assertion after the run makes sure that the sequence got to its end.
    FCalcSeq = calcNone;
    RunCalcSeq();
    QV_ASSERT_MSG(FCalcSeq == calcDone, ClassName() + ": Justierschritt nicht abgeschlossen");
    // With a swivel, or without a turn axis, the rest from rounding is not a single angle, so the
    // adjuster's axes are opened for the adjustment that follows. OnAfterPreAdjustment locks them
    // again.
    if (!IsNearZero(schwenk, Eps) || !FDrehRot) {
        for (TQvVariator* v : {u.LongRZ(), u.LatRY(), u.EigenRX()}) {
            v->ClrTag(tgLocked);
        }
        return;
    }
    // In a pure turn the rest is known: a wanted -100.3 set to -100.5 leaves 0.2, which LongRZ
    // takes over directly while the other two axes stay at 0.
    double r = dreh - FDrehRot->Value();
    // Angles a full turn apart are the same position, so the difference is reduced before its size
    // is checked.
    if (std::abs(r) > 0.5) {
        r = FloatModSigned(r, 360);
    }
    QV_ASSERT_MSG(std::abs(r) <= 0.5 + Eps, ClassName() + ": Rest über einem halben Grad");
    u.LongRZ()->SetValue(r);
    u.LatRY()->SetValue(0);
    u.EigenRX()->SetValue(0);
}

void TQvKTRX_DrehSchwenkCustom::OnAfterPreAdjustment() {
    TQvKTRXKinMolecule::OnAfterPreAdjustment();
    TQvKTRX_VerstellUVW* u = AngleAdjuster();
    if (!u) {
        return;
    }
    // Locks the three axes whether or not they were opened before, so both paths of the
    // preparation end alike.
    for (TQvVariator* v : {u->LongRZ(), u->LatRY(), u->EigenRX()}) {
        v->SetTag(tgLocked);
    }
    // Left until now because the check of the horizontal attachment needs the adjusted position.
    AfterCalcSeq();
}
