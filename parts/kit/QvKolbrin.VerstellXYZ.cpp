// The linear compensation, its calculation-only variant, the computed angle deviation and the
// shim sheets.
#include "QvKolbrin.VerstellXYZ.h"

#include <cmath>

#include "AdaptationObjects.h"
#include "OpenBinGL.h"
#include "QvDrawParts.h"
#include "QvGlobalUtils.h"
#include "QvKinParams.h"
#include "QvKolbrin.Shimblock.h"
#include "QvUtils.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Tools.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"

namespace {
// A dummy without size that only shifts and turns what is stacked after it. The caller has to add
// it to a container.
TQvDummy* OffsetDummy(const std::string& Name, const std::string& Seq) {
    auto* d = new TQvDummy(Name, apNone, 0, 0, 0);
    d->SetStackOffsSeq(Seq);
    return d;
}
} // namespace

// Three matrices are pushed, by glxPushMatrix, glxPushYMinus and glxPushTextFrame, and three are
// popped; a push added here needs its own pop, or later drawing is displaced. Text and relative
// colour are reset at the end.
void DrawYMinusCaption(const std::string& Text, const TVector3D& Offset, double Size,
                       std::uint8_t Align) {
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    glxSetText(Text);
    glxPushYMinus();
    glxPushTextFrame(ZeroVector3D, ZeroVector3D, Offset, Size, Align);
    glxDrawText(false);
    glxPopMatrix();
    glxPopMatrix();
    glxClearText();
    glxPopMatrix();
    glxSetColorRel(0);
}

// Writes X, Y and Z below each other, 5 mm apart with Y on the centre: a centre at Y 40 gives
// lines at 45, 40 and 35. If one of the variators is missing, nothing is drawn, so there is never
// a partial set.
void DrawShimValueCaptions(const TQvKTRX_ShimXYZ& Shim, const TVector3D& Centre, double Size,
                           std::string (*Number)(double)) {
    const TQvVariator* vars[] = {Shim.VX(), Shim.VY(), Shim.VZ()};
    if (!vars[0] || !vars[1] || !vars[2]) {
        return;
    }
    glxSetColorRelBlackWhite();
    for (int i = 0; i < 3; ++i) {
        glxSetText(SafeFormat("%s mm", {Number(vars[i]->Value())}));
        glxPushTextFrame(TVector3D{Centre[0], Centre[1] + 5.0 * (1 - i), Centre[2]}, ZeroVector3D,
                         ZeroVector3D, Size, 1);
        glxDrawText(false);
        glxPopMatrix();
    }
    glxClearText();
    glxSetColorRel(0);
}

// Largest travel to either side for the variants created from an element line. A profile width of
// 80 would give 120, so -120 to 120.
double KolbrinShimLimit() {
    return 1.5 * TQvProfileHelper::Profilweite(apKB40D);
}

// ---- Base and display element ----

void TQvKTRX_VerstellBase::AfterConstruction() {
    TQvKTRXKinMolecule::AfterConstruction();
    SetTag(tgNoSubtree);
}

// Finds the display element again among the copied children. Its handlers are not copied with it,
// so the derived classes call BindVisu once their own pointers are set.
void TQvKTRX_VerstellBase::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRXKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRX_VerstellBase&>(Base);
    FVisu = ClonedChild<TVisu>(src, *this, src.FVisu);
}

// FVisu is set before BindVisu, which returns at once on a null pointer. Call this after the
// variators are added, so that the display element stands behind them and its matrix contains
// their movement.
TQvKTRX_VerstellBase::TVisu* TQvKTRX_VerstellBase::AddVisu() {
    FVisu = new TVisu(TranslateText("Visu"), apNone, true);
    AddRef(FVisu, -1);
    BindVisu();
    return FVisu;
}

TQvKTRX_VerstellBase::TVisu::TVisu() : TVisu(std::string(), apNone, true) {}

TQvKTRX_VerstellBase::TVisu::TVisu(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvElement(Name, Profil, Persistent), FDef(SafeFormat("D1;H%s;D0", {"5"})) {
    SetTag(tgNoWrite);
    SetTag(tgNoCollision);
}

void TQvKTRX_VerstellBase::TVisu::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    // Only the definition text is copied. The two handlers stay unset, because they can hold a
    // pointer to the source's owner.
    FDef = static_cast<const TVisu&>(Base).FDef;
}

void TQvKTRX_VerstellBase::TVisu::DoDraw() {
    TQvElement::DoDraw();
    // The handler is optional: the calculation variant clears it and shows a caption only.
    if (FOnDoDraw) {
        FOnDoDraw(this);
    }
}

void TQvKTRX_VerstellBase::TVisu::DrawFlexCaption() {
    TQvElement::DrawFlexCaption();
    if (FOnDrawFlexCaption) {
        FOnDrawFlexCaption(this);
    }
}

// ---- Angle deviation ----

void TQvKTRX_VerstellUVW::AfterConstruction() {
    TQvKTRX_VerstellBase::AfterConstruction();
    SetTag(tgStackOrthoCompensation);
    InitStructure(TranslateText("rechnerische Winkelabweichung"));
}

// The order of the variators is the order in which the turns are applied. All have zero limits and
// are tagged locked. The display element comes last, so its matrix holds the sum of the turns,
// which AngleDeg relies on.
void TQvKTRX_VerstellUVW::InitStructure(const std::string& Name) {
    Init(Name, apNone, true);
    auto add = [this](TQvVariator* V) {
        V->SetTag(tgLocked);
        AddRef(V, -1);
        return V;
    };
    FEigenDummyRZ = add(new TQvVariatorRotateZ(TranslateText("DummyRZ"), 0, 0, 0, 0));
    FEigenDummyRY = add(new TQvVariatorRotateZ(TranslateText("DummyRY"), 0, 0, 0, 0));
    FEigenRX = add(new TQvVariatorRotateX(TranslateText("RotX"), 0, 0, 0, 0));
    FLatRY = add(new TQvVariatorRotateY(TranslateText("RotY"), 0, 0, 0, 0));
    FLongRZ = add(new TQvVariatorRotateZ(TranslateText("RotZ"), 0, 0, 0, 0));
    AddVisu();
}

void TQvKTRX_VerstellUVW::BindVisu() {
    if (!FVisu) {
        return;
    }
    // Draws from the sender alone and captures nothing; the caption handler captures this and must
    // be bound anew in every copy.
    FVisu->SetOnDoDraw(
        [](TObject* Sender) { DrawTurnedProfile(static_cast<TVisu*>(Sender)->Def()); });
    FVisu->SetOnDrawFlexCaption([this](TObject*) { DrawAngleCaption(); });
}

void TQvKTRX_VerstellUVW::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRX_VerstellBase::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRX_VerstellUVW&>(Base);
    FEigenDummyRZ = ClonedChild<TQvVariator>(src, *this, src.FEigenDummyRZ);
    FEigenDummyRY = ClonedChild<TQvVariator>(src, *this, src.FEigenDummyRY);
    FEigenRX = ClonedChild<TQvVariator>(src, *this, src.FEigenRX);
    FLatRY = ClonedChild<TQvVariator>(src, *this, src.FLatRY);
    FLongRZ = ClonedChild<TQvVariator>(src, *this, src.FLongRZ);
    // Comes last: the base call has found FVisu, and from here on its caption handler refers to
    // this object.
    BindVisu();
}

// Compares one axis as turned by the display element with the same axis of the first reference
// point in the parent container. The element must therefore have a parent that holds such a point;
// otherwise the assertion fails.
double TQvKTRX_VerstellUVW::AngleDeg() const {
    const TQvRefPunkt* ref = nullptr;
    if (const auto* p = dynamic_cast<const TQvContainer*>(Parent())) {
        for (int i = 0; i < p->Count() && !ref; ++i) {
            ref = dynamic_cast<const TQvRefPunkt*>(p->GetElement(i));
        }
    }
    QV_ASSERT_MSG(ref != nullptr, "TQvKTRX_VerstellUVW.AngleDeg: kein Referenzpunkt");
    QV_ASSERT(FVisu != nullptr && FLatRY != nullptr);
    // A turn about Z leaves the Z axis where it is, so without a turn about Y the X axis is
    // compared. RotZ = 2 alone, against an unturned reference, gives 2 degrees; with RotY = 3
    // alone the Z axis shows the 3 degrees.
    const TVector3D a = IsNearZero(FLatRY->Value(), 1e-6) ? TVector3D{1, 0, 0} : TVector3D{0, 0, 1};
    return AngleDeg3D(TransformDirection3D(a, FVisu->TM()), TransformDirection3D(a, ref->TM()));
}

void TQvKTRX_VerstellUVW::DrawAngleCaption() {
    DrawYMinusCaption(SafeFormat("%s°", {DoubleToText(AngleDeg())}), TVector3D{0, 5, 1.5});
}

// ---- Shim sheets ----

void TQvKTRX_ShimCustom::Init(TQvVariator* Variator, bool HasScrew, double ScrewOffset) {
    // The sheet only refers to the variator, which belongs to the compensation's own container.
    FVariator = Variator;
    FHasScrew = HasScrew;
    FScrewOffset = ScrewOffset;
}

// FVariator is left out, since it would point at the source's variator.
// TQvKTRXVerstellXYZ::AssignFrom sets it through RebindVariator as soon as its own variators are
// known.
void TQvKTRX_ShimCustom::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRX::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRX_ShimCustom&>(Base);
    FHasScrew = src.FHasScrew;
    FScrewOffset = src.FScrewOffset;
}

// Shared construction of all sheets, run from their AfterConstruction in place of the base
// class's. The profile check comes before the dimensions, so a sheet given a profile is rejected
// before it gets a size. H is the nominal thickness of 1.
void TQvKTRX_ShimCustom::InitSheet(const std::string& Name, double L, double W, double H) {
    TQvKTRX::AfterConstruction();
    SetTag(tgApplyFlexDataToCadOut);
    KolbrinCheckNoProfile(*this);
    InitLWH(Name, L, W, H);
}

void TQvKTRX_ShimSide::AfterConstruction() {
    InitSheet("KTRX Shimblech seitlich", 22, 27, 1);
}
// Fills the place of a sheet on an axis that is adjusted without showing one. It has the side
// sheet's size and still follows its variator like a visible sheet.
void TQvKTRX_ShimDummy::AfterConstruction() {
    TQvKTRX_ShimSide::AfterConstruction();
    SetTag(tgUnsichtbar);
}
void TQvKTRX_ShimHori::AfterConstruction() {
    InitSheet("KTRX Shimblech seitlich StdHA", 36, 18, 1);
}
void TQvKTRX_ShimBase::AfterConstruction() {
    InitSheet("KTRX Shimblech Basis", 26, 21, 1);
}
void TQvKTRX_ShimKombi::AfterConstruction() {
    InitSheet("Shimblech für Kombianlage", 34.5, 18, 1);
}

// ---- Linear compensation ----

void TQvKTRXVerstellXYZ::SetExcenter(double X, double Y, double RotDegZ) {
    // Set these before an InitStructure call: the values are written into the dummies' offset
    // texts there, and a later change does not reach them.
    FExcenterX = X;
    FExcenterY = Y;
    FRotDegZ = RotDegZ;
}

void TQvKTRXVerstellXYZ::AddVariator(TQvVariator* V, TQvVariator*& Field) {
    Field = V;
    AddRef(V, -1);
}

// Builds the chain entry dummy, X, Y, Z, exit dummy, each variator directly followed by its sheet,
// so everything after a variator moves with it. Limits, wall distance, excenter and base rotation
// must be set beforehand. A limit of 0 or less fails the assertion, as it would leave the
// variators no travel.
void TQvKTRXVerstellXYZ::InitStructure(const TVariant& V) {
    QV_ASSERT_MSG(IsGreaterEps(FLimitShim, 0, 0), "TQvKTRXVerstellXYZ: FLimitShim <= 0");
    Init(TranslateText(V.Name), apNone, true);
    const double l = FLimitShim;
    AddRef(OffsetDummy("Excenter", V.Entry), -1);
    AddVariator(new TQvVariatorTranslateX(TranslateText("ShimX"), -l, l, 0, 1), FVX);
    FShimX = AddShim(V.XClass, FVX, QvColorRoyalBlue, V.XKind,
                     SafeFormat("RX90 RZ270 Y%s", {FloatToStrDec3(22)}));
    AddVariator(new TQvVariatorTranslateY(TranslateText("ShimY"), -l, l, 0, 1), FVY);
    FShimY =
        AddShim(V.YClass, FVY, QvColorGreen, V.YKind,
                SafeFormat("RX270 RZ180 X%s Z%s", {FloatToStrDec3(V.YX), FloatToStrDec3(V.YZ)}));
    AddVariator(new TQvVariatorTranslateZ(TranslateText("ShimZ"), -l, l, 0, 1), FVZ);
    FShimZ = AddShim(V.ZClass, FVZ, QvColorRed, V.ZKind, V.ZPlacement);
    AddRef(OffsetDummy("Excenter", V.Exit), -1);
    // Last, because the handlers need both the variators and the sheets.
    BindShims();
}

// The handlers hold plain pointers to this object, a variator and a sheet, so AssignFrom must call
// this again for a copy.
void TQvKTRXVerstellXYZ::BindShims() {
    auto bind = [this](TQvVariator* V, TQvElement* Shim, double Sign) {
        // The calculation variant's dummies follow nothing.
        if (V && dynamic_cast<TQvKTRX_ShimCustom*>(Shim)) {
            V->SetOnChange([this, V, Shim, Sign](TObject*) { UpdateShim(*V, *Shim, Sign); });
        }
    };
    bind(FVX, FShimX, -1);
    bind(FVY, FShimY, -1);
    // Sign 0 keeps the Z sheet in place and changes only its thickness, while the X and Y sheets
    // also move against their normal.
    bind(FVZ, FShimZ, 0);
}

namespace {
// The base sheet turned when the adaptation turns it, else at the variant's own place.
std::string BasePlacement(double RotDeg, const std::string& Unturned) {
    // A turned base sheet drops the variant's own placement: 90 degrees gives a turn of 90 about Z
    // and X 21, whatever Unturned says.
    if (IsNearZero(RotDeg, 1e-6)) {
        return Unturned;
    }
    return SafeFormat("RZ%s X%s", {FloatToStrDec3(RotDeg), FloatToStrDec3(21)});
}
} // namespace

// The full variant with a sheet on each axis, screwed at the sides and clamped at the base. In the
// entry text argument 0 is used twice, which gives RZ 180, X 10, Y 10. The exit turns back by
// FRotDegZ and moves by the excenter; with (10, 10, 180) it cancels the entry exactly, and other
// values leave an offset.
void TQvKTRXVerstellXYZ::InitStructureXYZ() {
    InitStructure(
        {"Linearausgleich ShimXYZ", TQvKTRX_ShimSide::StaticClass(), skScrewed,
         TQvKTRX_ShimSide::StaticClass(), skScrewed, 21, 28, TQvKTRX_ShimBase::StaticClass(),
         skClamped, BasePlacement(FShimBaseRotDeg, ""),
         SafeFormat("RZ%1:s X%0:s Y%0:s", {FloatToStrDec3(10), FloatToStrDec3(180)}),
         SafeFormat("RZ%s X%s Y%s", {FloatToStrDec3(-FRotDegZ), FloatToStrDec3(FExcenterX),
                                     FloatToStrDec3(FExcenterY)})});
}

// Replaces the excenter set before with (10, 10, 180), so entry and exit cancel and only the
// variators shift the stack. X and Y get invisible sheets. TMS places the visible Z sheet as long
// as the base sheet is not turned.
void TQvKTRXVerstellXYZ::InitStructureZ(const std::string& TMS) {
    SetExcenter(10, 10, 180);
    InitStructure(
        {"Linearausgleich ShimZ", TQvKTRX_ShimDummy::StaticClass(), skBare,
         TQvKTRX_ShimDummy::StaticClass(), skBare, 23, 31, TQvKTRX_ShimKombi::StaticClass(), skBare,
         BasePlacement(FShimBaseRotDeg, TMS),
         SafeFormat("RZ%1:s X%0:s Y%0:s", {FloatToStrDec3(10), FloatToStrDec3(180)}),
         SafeFormat("RZ%s X%s Y%s", {FloatToStrDec3(-FRotDegZ), FloatToStrDec3(FExcenterX),
                                     FloatToStrDec3(FExcenterY)})});
}

// Fixes its own excenter, replacing one set before. The entry uses it with reversed signs, RZ 180,
// X 11, Y 15; the exit moves by X -11 and Y -14, since it adds 1 to Y, and ends with another half
// turn.
void TQvKTRXVerstellXYZ::InitStructureStdHA_Plus() {
    SetExcenter(-11, -15, 180);
    InitStructure(
        {"Linearausgleich StdHA-Plus", TQvKTRX_ShimDummy::StaticClass(), skBare,
         TQvKTRX_ShimHori::StaticClass(), skBare, 28.5, 18, TQvKTRX_ShimBase::StaticClass(), skBare,
         BasePlacement(FShimBaseRotDeg, ""),
         SafeFormat("RZ%s X%s Y%s", {FloatToStrDec3(180), FloatToStrDec3(-FExcenterX),
                                     FloatToStrDec3(-FExcenterY)}),
         SafeFormat("RZ%s X%s Y%s RZ%s", {FloatToStrDec3(-FRotDegZ), FloatToStrDec3(FExcenterX),
                                          FloatToStrDec3(FExcenterY + 1), FloatToStrDec3(180)})});
}

// Differs from the plus variant in the excenter (-15, -15, 0), whose zero rotation drops the
// exit's first turn, and in the X place of the Y sheet, 33 instead of 28.5.
void TQvKTRXVerstellXYZ::InitStructureStdHA_Minus() {
    SetExcenter(-15, -15, 0);
    InitStructure(
        {"Linearausgleich StdHA-Minus", TQvKTRX_ShimDummy::StaticClass(), skBare,
         TQvKTRX_ShimHori::StaticClass(), skBare, 33, 18, TQvKTRX_ShimBase::StaticClass(), skBare,
         BasePlacement(FShimBaseRotDeg, ""),
         SafeFormat("RZ%s X%s Y%s", {FloatToStrDec3(180), FloatToStrDec3(-FExcenterX),
                                     FloatToStrDec3(-FExcenterY)}),
         SafeFormat("RZ%s X%s Y%s RZ%s", {FloatToStrDec3(-FRotDegZ), FloatToStrDec3(FExcenterX),
                                          FloatToStrDec3(FExcenterY + 1), FloatToStrDec3(180)})});
    if (IsDevelopTN() && FShimX) {
        FShimX->ClrTag(tgUnsichtbar);
    }
}

// Same order of variators as InitStructure, but with plain dummies in the sheets' places. They are
// added directly to this container and not to a molecule of their own, a case AssignFrom has to
// tell apart.
void TQvKTRXVerstellXYZ::InitStructureCalc() {
    QV_ASSERT_MSG(IsGreaterEps(FLimitShim, 0, 0), "TQvKTRXVerstellXYZ: FLimitShim <= 0");
    Init(TranslateText("Linearausgleich Calc"), apNone, true);
    const double l = FLimitShim;
    auto dummy = [this](const char* Name) {
        TQvDummy* d = OffsetDummy(TranslateText(Name), "");
        AddRef(d, -1);
        return d;
    };
    dummy("Excenter");
    AddVariator(new TQvVariatorTranslateX(TranslateText("CalcX"), -l, l, 0, 1), FVX);
    FShimX = dummy("DummyX");
    AddVariator(new TQvVariatorTranslateY(TranslateText("CalcY"), -l, l, 0, 1), FVY);
    FShimY = dummy("DummyY");
    AddVariator(new TQvVariatorTranslateZ(TranslateText("CalcZ"), -l, l, 0, 1), FVZ);
    FShimZ = dummy("DummyZ");
    dummy("Excenter");
    for (TQvElement* e : {FShimX, FShimY, FShimZ}) {
        e->SetTag(tgUnsichtbar);
    }
}

// Returns a pointer to the sheet, which belongs to the molecule added here. The sheet gets a
// molecule of its own together with its fasteners.
TQvKTRX_ShimCustom* TQvKTRXVerstellXYZ::AddShim(const TRttiClass* ShimClass, TQvVariator* Variator,
                                                const TBaseColor& Colour, TShimKind Kind,
                                                const std::string& TMS) {
    auto mol = std::make_unique<TQvMoleculeWriteExplode>("", apNone, true);
    std::unique_ptr<TObject> obj = ShimClass->Create();
    auto* shim = dynamic_cast<TQvKTRX_ShimCustom*>(obj.get());
    QV_ASSERT_MSG(shim != nullptr, ShimClass->Name() + ": keine Shimblech-Klasse");
    // Ownership is given up only after the class check, so an object of a wrong class is still
    // freed if the assertion throws.
    obj.release();
    if (Kind == skBare) {
        shim->Init(Variator, false, 0);
    } else {
        shim->Init(Variator, true, FDShimWall);
    }
    shim->SetColorValue(Colour);
    shim->InitFlexDataViaBaseArtNr(0, 0);
    shim->Reset(TMS);
    mol->Add(shim);
    if (Kind == skScrewed) {
        // Two pairs at Y 8 and Y 20 on the sheet. They get the sheet's own placement text, so they
        // stay on it wherever the variant puts it.
        AddScrewPair(*mol, 8, 0, TMS);
        AddScrewPair(*mol, 20, 0, TMS);
    } else if (Kind == skClamped) {
        AddClamp(*mol);
    }
    // All parts must be in the molecule by now; nothing is added after Freeze.
    mol->Freeze();
    AddRef(mol.release(), -1);
    return shim;
}

// Both parts are first placed in the sheet's own coordinates and then transformed, so Move has to
// come before Transform. The washer is set relative to the screw: with a wall distance of 6.5 and
// a washer 1.5 high, the screw stands at Z 8 and the washer at Z 6.5.
void TQvKTRXVerstellXYZ::AddScrewPair(TQvContainer& Molecule, double Y, double WasherY,
                                      const std::string& TMS) {
    std::unique_ptr<TQvSchraube> screw = TQvSchraube::CreateInit("ZS.M6x16");
    std::unique_ptr<TQvSchraube> washer = TQvSchraube::CreateInit("US.M6x1.5");
    const double h = washer->Hei();
    screw->Move(10, Y, FDShimWall + h);
    screw->Transform(TTransformSeq(TMS).TM());
    washer->Move(0, WasherY, -h);
    washer->Transform(screw->TM());
    Molecule.Add(screw.release());
    Molecule.Add(washer.release());
}

// Looks the wall distance up with a tolerance of 1e-6: 7.5 gives A = -3 and C = 24.5. An unlisted
// distance returns false but still fills in -2 and 25.5, so a caller may carry on with usable
// offsets.
bool TQvKTRXVerstellXYZ::TryClampScrewOffsets(double DShimWall, double& A, double& C) {
    struct TRow {
        double Wall, A, C;
    };
    static const TRow rows[] = {
        {6.5, -3.5, 25.5}, {7, -2, 25.5}, {7.5, -3, 24.5}, {0, -2, 25.5}, {5.5, -2, 25.5}};
    for (const TRow& r : rows) {
        if (std::fabs(DShimWall - r.Wall) <= 1e-6) {
            A = r.A;
            C = r.C;
            return true;
        }
    }
    A = -2;
    C = 25.5;
    return false;
}

void TQvKTRXVerstellXYZ::AddClamp(TQvContainer& Molecule) {
    double a = 0, c = 0;
    if (!TryClampScrewOffsets(FDShimWall, a, c)) {
        // A distance read from an element line is a data error: it is logged and the clamp is
        // built with the default offsets. One set by the program is a broken rule and ends in the
        // assertion.
        if (FDShimWallFromParam) {
            GlobalLogger().Error("%s: Wandabstand DSW%s ohne Klammerschrauben",
                                 {ClassName(), FloatToStrDec3(FDShimWall)});
        } else {
            QV_ASSERT_MSG(
                false, SafeFormat("%s.AddClamp: DSW%s", {ClassName(), FloatToStrDec3(FDShimWall)}));
        }
    }
    auto clamp = std::make_unique<TQvKTRX_ShimblockClamp>();
    const double h = clamp->Hei();
    std::unique_ptr<TQvSchraube> s1 = TQvSchraube::CreateInit("ZS.M4x12");
    // The same value serves for X and Y, so both screws lie on the diagonal.
    s1->Move(a, a, h + 24);
    std::unique_ptr<TQvSchraube> s2 = TQvSchraube::CreateInit("ZS.M4x20");
    s2->Move(c, c, h + 13);
    // The clamp follows the excenter: (10, 10) puts it at (11.5, 11.5, 13).
    clamp->Move(FExcenterX + 1.5, FExcenterY + 1.5, 13);
    Molecule.Add(s1.release());
    Molecule.Add(s2.release());
    Molecule.Add(clamp.release());
}

// Brings a sheet to the variator's new value. The sheet moves along its own normal by the change
// since the last call: Top = 1, a new value of 3 and Sign = -1 move it by -2. Then the new value
// is stored as Top.
void TQvKTRXVerstellXYZ::UpdateShim(TQvVariator& Variator, TQvElement& Shim, double Sign) {
    const TVector3D d = TransformDirection3D(TVector3D{0, 0, 1}, Shim.TM());
    // The old thickness must be read before Update overwrites it, or the change would come out as
    // 0. Without a stored Top the sheet counts as 0 thick.
    const double top = ScanFloat("Top", Shim.FlexData().FParams, 0);
    const double delta = Sign * (Variator.Value() - top);
    Shim.Move(delta * d[0], delta * d[1], delta * d[2]);
    Shim.FlexDataRef().Update(SafeFormat("Bottom=0 Top=%s", {DoubleToText(Variator.Value())}));
}

// Copies the settings, then finds variators, sheets and display element again in the copy. The
// variators come first because the sheets are tied to them; the handlers come last because they
// need all of these pointers.
void TQvKTRXVerstellXYZ::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKTRX_VerstellBase::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKTRXVerstellXYZ&>(Base);
    FExcenterX = src.FExcenterX;
    FExcenterY = src.FExcenterY;
    FRotDegZ = src.FRotDegZ;
    FDShimWall = src.FDShimWall;
    FShimBaseRotDeg = src.FShimBaseRotDeg;
    FLimitShim = src.FLimitShim;
    FDShimWallFromParam = src.FDShimWallFromParam;
    FVX = ClonedChild<TQvVariator>(src, *this, src.FVX);
    FVY = ClonedChild<TQvVariator>(src, *this, src.FVY);
    FVZ = ClonedChild<TQvVariator>(src, *this, src.FVZ);
    // A sheet sits in a molecule of its own, at the same place in the clone's.
    auto sheet = [&](const TQvElement* Field, TQvVariator* V) -> TQvElement* {
        if (!Field) {
            return nullptr;
        }
        const auto* holder = dynamic_cast<const TQvContainer*>(Field->Parent());
        // The calculation variant's dummies lie directly in the source and are found in one step.
        if (holder == &src) {
            return ClonedChild<TQvElement>(src, *this, Field);
        }
        // First the counterpart of the molecule, then the sheet inside it. If the molecule is not
        // found, the field becomes null and BindShims passes it over.
        auto* mol = holder ? ClonedChild<TQvContainer>(src, *this, holder) : nullptr;
        auto* res = mol ? ClonedChild<TQvElement>(*holder, *mol, Field) : nullptr;
        if (auto* shim = dynamic_cast<TQvKTRX_ShimCustom*>(res)) {
            shim->RebindVariator(V);
        }
        return res;
    };
    FShimX = sheet(src.FShimX, FVX);
    FShimY = sheet(src.FShimY, FVY);
    FShimZ = sheet(src.FShimZ, FVZ);
    BindShims();
    BindVisu();
}

// ---- The console part and the calculation variant ----

void TQvKTRX_ShimXYZ::AfterConstruction() {
    TQvKTRXVerstellXYZ::AfterConstruction();
    SetTag(tgNoCollision);
}

void TQvKTRX_ShimXYZ::OnCreateByParam() {
    TQvKTRXVerstellXYZ::OnCreateByParam();
    const std::string p = GetParamStr("Par=");
    // The rotation is stored first, because the two calls below read it back through RotDegZ()
    // while they set X and Y.
    SetExcenter(0, 0, ScanFloat("RZ", p, 0));
    double txy = 0;
    // TXY sets both directions and takes precedence; TX and TY are read only without it, each 0
    // when missing. TXY 10 with RZ 180 gives the excenter (10, 10, 180).
    if (TryScanFloat("TXY", p, txy)) {
        SetExcenter(txy, txy, RotDegZ());
    } else {
        SetExcenter(ScanFloat("TX", p, 0), ScanFloat("TY", p, 0), RotDegZ());
    }
    SetDShimWall(ScanFloat("DSW", p, 0));
    // Makes AddClamp log an unlisted wall distance instead of failing an assertion, so it has to
    // be set before the structure is built.
    FDShimWallFromParam = true;
    SetShimBaseRotDeg(ScanFloat("SBRZ", p, 0));
    // Needed before the calls below, since InitStructure asserts a limit above 0.
    SetLimitShim(KolbrinShimLimit());
    // The article lookup upper-cases the text; the names are matched without regard to case.
    const TShimDirTyp dir = TShimDirTypHelper::FromName("sd" + ScanString("sd", p));
    // The Z and HA kinds replace the excenter read above with their own; only the full variant
    // uses it. The Z kinds differ just in where the base sheet lies. A direction not listed here
    // builds the full variant.
    switch (dir) {
    case sdZStirn:
        InitStructureZ("X-32 Y3");
        break;
    case sdZStirnL:
        InitStructureZ("X-42 Y3");
        break;
    case sdZSchwenk:
    case sdZSchwenkL:
        InitStructureZ("X-7.5 Y3");
        break;
    case sdHAAuto:
    case sdHAPlus:
        InitStructureStdHA_Plus();
        break;
    case sdHAMinus:
        InitStructureStdHA_Minus();
        break;
    case sdZPass:
        InitStructureZ("X-32 Y1");
        break;
    case sdXYZ:
    case sdXY:
    default:
        InitStructureXYZ();
        break;
    }
}

// The limit is set before the structure that asserts it, and the display element is added after
// the three variators whose values it shows.
void TQvKTRX_DummyXYZ::OnCreateByParam() {
    TQvKTRXVerstellXYZ::OnCreateByParam();
    SetLimitShim(KolbrinShimLimit());
    InitStructureCalc();
    AddVisu();
}

void TQvKTRX_DummyXYZ::BindVisu() {
    if (!FVisu) {
        return;
    }
    // No drawing of its own, only the caption with the three values.
    FVisu->SetOnDoDraw(nullptr);
    FVisu->SetOnDrawFlexCaption([this](TObject*) { DrawValueCaption(); });
}

// Uses the variators without a null test. That holds because AddVisu runs after InitStructureCalc,
// and AssignFrom binds the handler after the variators.
void TQvKTRX_DummyXYZ::DrawValueCaption() {
    const std::string text =
        SafeFormat("X%s Y%s Z%s", {DoubleToText(VX()->Value()), DoubleToText(VY()->Value()),
                                   DoubleToText(VZ()->Value())});
    DrawYMinusCaption(text, TVector3D{0, 5.0 / 3.0, 0});
}
