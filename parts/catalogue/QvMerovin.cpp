// The carrier of the clamp-connection line, the line's building blocks and its connection
// pieces: arms, angles, joint piece, differential disc and cone adapter; the unit's start.
#include "QvMerovin.h"

#include "CatalogueModules.h"
#include "QvMerovin.Parts.h"
#include "QvParts7.h"
#include "QvPolyeder.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWin.Scan.h"

// Builds a clamp-connection part as a carrier that holds a toothing variator and, behind it, one
// sub-part made by class and parameters. The pieces share one pattern: InitPart resets the
// container, plates get their bores and engravings and are placed, rings are set at both
// connection faces, and the stacking vectors tell where and how turned the next part sits. Sizes
// derive from the raster RM, and a toothed ring takes 0.05·RM of each connection. The
// OnCreateByParam methods read the parameters and pass them to Init. Plates must be finished
// before Add, which takes over their pointers.
QV_RTTI_CLASS(QvMerovin, TQvMerovin) {}
QV_RTTI_CLASS(QvMerovin, TQvMRArm) {}
QV_RTTI_CLASS(QvMerovin, TQvMRArm90) {}
QV_RTTI_CLASS(QvMerovin, TQvMRArm135) {}
QV_RTTI_CLASS(QvMerovin, TQvMRWinkel) {}
QV_RTTI_CLASS(QvMerovin, TQvMRWinkelSt) {}
QV_RTTI_CLASS(QvMerovin, TQvMRGelenkst) {}
QV_RTTI_CLASS(QvMerovin, TQvMRDiff) {}
QV_RTTI_CLASS(QvMerovin, TQvMRKegelAda) {}

using namespace MerovinParts;

// ---- Building blocks ----

namespace MerovinParts {
// Both ends get the same diameters, so the ring is a straight tube. Its inner diameter D/2 matches
// a bore of radius D/4, which is why the bores under the rings use RM/4.
std::unique_ptr<TQvZylinderLocal> Ring(const std::string& Name, double D, double RM) {
    return CreateLocalTube(Name, D, D / 2, D, D / 2, 0.05 * RM);
}

std::unique_ptr<TQvKoerper> Body(const std::string& Name, std::initializer_list<TVector2D> Outline,
                                 double T) {
    return CreatePlateBody(Name, Outline, T);
}

// A null face is skipped, so callers can pass on whatever First, Last or a wall lookup gives them.
void Bore(TQvFlaeche* F, double X, double Y, double R, double T, bool Closed) {
    if (F) {
        F->AddBohrung(X, Y, R, T, Closed);
    }
}

void RasterBore(TQvFlaeche* F, double X, double Y, double RM) {
    Bore(F, X, Y, RM / 4, RM / 4);
}

// Two bores of RM/4 add up to RM/2, more than the usual plate thickness of 0.45·RM, so from both
// sides they open the plate right through.
void RasterBores(TQvKoerper& B, double X, double Y, double RM) {
    RasterBore(B.First(), X, Y, RM);
    RasterBore(B.Last(), X, Y, RM);
}

// A part too small for its text (a height not above 0, as B/2 - 2 of a thin flange) gets none.
void Engrave(TQvFlaeche* F, const std::string& Name, double X, double Y, double H, double Rot) {
    if (F && H > 0) {
        F->AddBezeichnung(X, Y, Name, H, Rot);
    }
}

// Reads the whole vector, replaces one component and writes it back, so the other two keep their
// values. Calls for different axes can therefore follow each other in any order.
void StackPlusAxis(TQvElement& E, int Axis, double V) {
    TVector3D p = E.StackPlus();
    p[Axis] = V;
    E.SetStackPlus(p);
}

void StackMinusAxis(TQvElement& E, int Axis, double V) {
    TVector3D p = E.StackMinus();
    p[Axis] = V;
    E.SetStackMinus(p);
}

void StackRotateAxis(TQvElement& E, int Axis, double Deg) {
    TVector3D r = E.StackRotate();
    r[Axis] = Deg;
    E.SetStackRotate(r);
}

// Clearing first lets an Init run again on a filled part without doubling its bodies. The call
// names TQvElement::Init explicitly, because the parts declare Init overloads of their own with
// other arguments.
void InitPart(TQvContainer& C, const std::string& Name, double L, double W, double H) {
    C.Clear();
    C.TQvElement::Init(Name, apNone, true);
    C.SetLWH(L, W, H);
}

std::unique_ptr<TQvKoerper> Octagon(const std::string& Name, double RM, double T) {
    return Body(Name,
                {{RM / 4, 0},
                 {0.75 * RM, 0},
                 {RM, RM / 4},
                 {RM, 0.75 * RM},
                 {0.75 * RM, RM},
                 {RM / 4, RM},
                 {0, 0.75 * RM},
                 {0, RM / 4}},
                T);
}

// Outlines start at a corner of the raster square, while rings are centred on the origin. For RM =
// 40 the body moves by (-20, -20, 2): the first bore at (20, 20) lands on the axis, and the plate
// rests on the ring, which fills heights 0 to 2.
void PlaceFirstBody(TQvElement& B, double RM) {
    B.Move(-RM / 2, -RM / 2, 0.05 * RM);
}
} // namespace MerovinParts

namespace {
// A missing TYP gives 0, which the Init methods treat as their \"any other\" case: the one-sided
// arm, the left angle adapter, the 2.25 degree disc.
int ParamTyp(const TQvElement& E) {
    return RoundedParam(E.GetParamFloat("TYP", 0));
}
} // namespace

// ---- TQvMerovin ----

void TQvMerovin::Init(const std::string& AName, TClass SubType, const std::string& SubParam) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    AddSubType(SubType, SubParam);
}

void TQvMerovin::AddSubType(TClass SubType, const std::string& SubParam) {
    QV_ASSERT_MSG(SubType && SubType->InheritsFrom(TQvElement::StaticClass()),
                  "TQvMerovin.AddSubType: keine Elementklasse");
    // The sub-part first: when its parameters fail, the carrier stays as it was.
    std::unique_ptr<TQvElement> sub = TQvElement::CreateByParam(SubType, SubParam);
    // The variator goes in before the sub-part, so that its turn acts on what follows it. Steps of
    // 9 degrees give 360 / 9 = 40 positions per turn.
    AddRef(new TQvVariatorRotateZ(TranslateText("Verzahnung"), 0, 0, 0, -9), -1);
    // From here the carrier owns the sub-part; release gives up the local ownership in the same
    // call.
    AddRef(sub.release(), QvColorDarkCyan, -1);
    // The raster of the sub-part's own parameters; without one the carrier's.
    const std::string p = ScanString("Profil=", SubParam);
    double rm = QvProfileRastermass(StrToQvProfile(p, apNone));
    if (rm <= 0) {
        rm = RasterMass();
    }
    // The sub-part itself carries no profile, so the carrier takes one to show the raster to the
    // outside. When no classic profile fits the raster, the carrier keeps the profile it has.
    const TQvProfile carrier = ClassicProfileOf(rm, 1);
    if (carrier != apNone) {
        InitProfil(carrier);
    }
    // Runs last, once both members and the profile are in place, since the stacking depends on
    // them.
    StackRebuild();
}

// The lookup is tested before CanCreate, so cls is not used when the name was not found. The error
// is raised before anything is added, leaving the carrier unchanged.
void TQvMerovin::AddSubType(std::string_view SubClassName, const std::string& SubParam) {
    const TRttiClass* cls = nullptr;
    if (!TSysClassMgr<TQvElement>::TryGetClass(SubClassName, cls) || !cls->CanCreate()) {
        throw eMinor(SafeFormat("TQvMerovin.AddSubType: unbekannte Klasse \"%s\"",
                                {std::string(SubClassName)}));
    }
    AddSubType(cls, SubParam);
}

// Returns null on an empty carrier, and also when the first element is of another class, so
// callers have to test the result.
TQvVariatorRotateZ* TQvMerovin::Verzahnung() const {
    return Count() > 0 ? dynamic_cast<TQvVariatorRotateZ*>(GetElement(0)) : nullptr;
}

// Sets just the name, without a profile. The sub-part is not built here but by AddSubType, so
// until then Verzahnung and SubPart give null.
void TQvMerovin::OnCreateByParam() {
    TQvElement::Init(Name(), apNone, true);
}

// The sub-part is no section of its own (the carrier is written as one), so its class and size
// go into the carrier's section.
void TQvMerovin::DoWrite(TSysIniFile& File) {
    WriteTyp(File, "MR");
    if (Count() > 1) {
        const TQvElement* sub = GetElement(1);
        const std::string s = QvWriteSection(*this);
        File.WriteString(s, "SubClass", sub->ClassName());
        File.WriteValue(s, "Laenge", sub->Len());
        File.WriteValue(s, "Breite", sub->Wid());
        File.WriteValue(s, "Hoehe", sub->Hei());
    }
}

// ---- TQvMRArm ----

void TQvMRArm::Init(const std::string& AName, double RM, double rm2, double L, int Typ) {
    InitPart(*this, AName, L, RM / 2, RM / 2);
    // The offset arm has a ring on each side and gives up 0.05·RM twice. For RM = 40 its plate is
    // 16 thick, from height 2 to 18, and S2 fills 18 to 20, the stacking height RM/2. The
    // one-sided arm has both rings below and keeps 18.
    const double a = Typ == 2 ? 0.1 : 0.05;
    const double e = L + RM / 2;
    auto k = Body("K",
                  {{RM / 4, 0},
                   {e + rm2 / 4, RM / 2 - rm2 / 2},
                   {e + rm2 / 2, RM / 2 - rm2 / 4},
                   {e + rm2 / 2, RM / 2 + rm2 / 4},
                   {e + rm2 / 4, RM / 2 + rm2 / 2},
                   {RM / 4, RM},
                   {0, 0.75 * RM},
                   {0, 0.25 * RM}},
                  RM / 2 - a * RM);
    // The bottom bore is 0.05·RM shallower because the ring in front of it adds that length:
    // 0.2·RM + 0.05·RM gives the raster depth RM/4.
    for (auto [f, depth] : {std::pair{k->First(), 0.2 * RM}, std::pair{k->Last(), RM / 4}}) {
        Bore(f, RM / 2, RM / 2, RM / 4, depth);
        Bore(f, e, RM / 2, rm2 / 4, depth);
        Engrave(f, AName, L / 2, RM / 2 - RM / 8, RM / 4);
    }
    PlaceFirstBody(*k, RM);
    auto s2 = CreateLocalTube("S2", rm2, rm2 / 2, rm2, rm2 / 2, 0.05 * RM);
    s2->Move(L, 0, Typ == 2 ? RM / 2 - 0.05 * RM : 0);
    Add(std::move(k));
    Add(Ring("S1", RM, RM));
    Add(std::move(s2));
    // With both rings on the same side, the next part has to be turned over to meet S2 with its
    // own ring.
    if (Typ != 2) {
        StackRotateAxis(*this, 0, 180);
    }
    StackPlusAxis(*this, 0, L);
    if (Typ == 2) {
        StackPlusAxis(*this, 2, RM / 2);
    }
    Freeze();
}

void TQvMRArm::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("RRM", 0), GetParamFloat("C=", 0),
         ParamTyp(*this));
}

// ---- TQvMRArm90 and TQvMRArm135 ----

namespace {
// The bent arms: the outline, the second bore and ring, the walls that carry the name.
void InitBentArm(TQvContainer& C, const std::string& AName, double RM,
                 std::unique_ptr<TQvKoerper> K, const TVector2D& Bore2, const TVector2D& Ring2,
                 int Wall1, int Wall2) {
    for (auto [f, depth] : {std::pair{K->First(), 0.2 * RM}, std::pair{K->Last(), RM / 4}}) {
        Bore(f, RM / 2, RM / 2, RM / 4, depth);
        Bore(f, Bore2[0], Bore2[1], RM / 4, 0.2 * RM);
    }
    for (int w : {Wall1, Wall2}) {
        Engrave(PlateWall(*K, w), AName, 2, 1, RM / 4);
    }
    PlaceFirstBody(*K, RM);
    auto s2 = Ring("S2", RM, RM);
    s2->Move(Ring2[0], Ring2[1], 0);
    // Bores, names and placement come before this, since K is empty once it has been moved into
    // the container.
    C.Add(std::move(K));
    C.Add(Ring("S1", RM, RM));
    C.Add(std::move(s2));
    StackPlusAxis(C, 0, Ring2[0]);
    StackPlusAxis(C, 1, Ring2[1]);
    StackRotateAxis(C, 0, 180);
    C.Freeze();
}
} // namespace

void TQvMRArm90::Init(const std::string& AName, double RM) {
    InitPart(*this, AName, 3.5 * RM, 3.5 * RM, RM / 2);
    auto k = Body("K",
                  {{RM / 4, 0},
                   {RM, 0},
                   {2.6 * RM, 0.9 * RM},
                   {3.5 * RM, 2.5 * RM},
                   {3.5 * RM, 3.25 * RM},
                   {3.25 * RM, 3.5 * RM},
                   {2.75 * RM, 3.5 * RM},
                   {2.5 * RM, 3.25 * RM},
                   {2.5 * RM, 2.5 * RM},
                   {1.9 * RM, 1.6 * RM},
                   {RM, RM},
                   {RM / 4, RM},
                   {0, 0.75 * RM},
                   {0, RM / 4}},
                  Ts(RM));
    // The bore at 3·RM less the shift of RM/2 gives the ring at 2.5·RM. The last two numbers
    // choose the walls for the name and go with this outline's corners, so they need checking when
    // a corner is added or removed.
    InitBentArm(*this, AName, RM, std::move(k), {3 * RM, 3 * RM}, {2.5 * RM, 2.5 * RM}, 2, 10);
}

void TQvMRArm90::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

void TQvMRArm135::Init(const std::string& AName, double RM) {
    InitPart(*this, AName, 3.5 * RM, 5.95 * RM, RM / 2);
    auto k = Body("K",
                  {{RM / 4, 0},
                   {RM, 0},
                   {2.6 * RM, 0.9 * RM},
                   {3.5 * RM, 3 * RM},
                   {3 * RM, 4.76 * RM},
                   {2.47 * RM, 5.26 * RM},
                   {2.07 * RM, 5.26 * RM},
                   {1.77 * RM, 4.96 * RM},
                   {1.77 * RM, 4.57 * RM},
                   {2.25 * RM, 4 * RM},
                   {2.5 * RM, 3 * RM},
                   {1.9 * RM, 1.6 * RM},
                   {RM, RM},
                   {RM / 4, RM},
                   {0, 0.75 * RM},
                   {0, RM / 4}},
                  Ts(RM));
    // This outline has 16 corners against 14 in the 90 degree arm, and the second wall number is
    // 12 instead of 10.
    InitBentArm(*this, AName, RM, std::move(k), {2.264 * RM, 4.766 * RM}, {1.766 * RM, 4.264 * RM},
                2, 12);
}

void TQvMRArm135::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

// ---- TQvMRWinkel ----

void TQvMRWinkel::Init(const std::string& AName, double RM, double L, int Typ) {
    InitPart(*this, AName, L, RM / 2, RM / 2);
    const bool right = Typ == 2;
    // Both outlines are the raster octagon with one corner left whole. That corner lies on the
    // side where K2 stands up: at y = RM for the right piece, at y = 0 for the left.
    auto k1 = right ? Body("K1",
                           {{0.75 * RM, 0},
                            {RM, RM / 4},
                            {RM, RM},
                            {RM / 4, RM},
                            {0, 0.75 * RM},
                            {0, RM / 4},
                            {RM / 4, 0}},
                           Ts(RM))
                    : Body("K1",
                           {{RM / 4, 0},
                            {RM, 0},
                            {RM, 0.75 * RM},
                            {0.75 * RM, RM},
                            {RM / 4, RM},
                            {0, 0.75 * RM},
                            {0, RM / 4}},
                           Ts(RM));
    RasterBores(*k1, RM / 2, RM / 2, RM);
    PlaceFirstBody(*k1, RM);
    auto k2 = Body("K2",
                   {{0, 0},
                    {L - RM / 4, 0},
                    {L, RM / 4},
                    {L, 0.75 * RM},
                    {L - RM / 4, RM},
                    {L - 0.75 * RM, RM},
                    {L - RM, 0.75 * RM},
                    {L - RM, RM / 2 + 1},
                    {L - RM - 1, RM / 2},
                    {0, RM / 2}},
                   Ts(RM));
    Bore(k2->First(), L - RM / 2, RM / 2, RM / 4, 0.2 * RM);
    RasterBore(k2->Last(), L - RM / 2, RM / 2, RM);
    for (TQvFlaeche* f : {k2->First(), k2->Last()}) {
        Engrave(f, AName, RM / 12, RM / 8, RM / 6);
    }
    // The upright plate is turned first and moved afterwards, so the offsets count along the axes
    // of the finished part. Its bore, at RM/2 in the outline, comes to height 0, level with the
    // ring S2.
    k2->RX270();
    k2->Move(L - RM, right ? 0.05 * RM : -RM / 2, RM / 2);
    auto s2 = Ring("S2", RM, RM);
    s2->RX90();
    // The ring fills the gap between plate and y = 0. On the right the plate begins at 0.05·RM and
    // the ring is pushed to 0 to 0.05·RM; on the left the plate ends at -0.05·RM and the turned
    // ring already fits.
    if (right) {
        s2->TY(0.05 * RM);
    }
    s2->Move(L, 0, 0);
    Add(std::move(k1));
    Add(std::move(k2));
    Add(Ring("S1", RM, RM));
    Add(std::move(s2));
    StackRotateAxis(*this, 0, right ? 270 : 90);
    StackPlusAxis(*this, 0, L);
    Freeze();
}

void TQvMRWinkel::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("C=", 0), ParamTyp(*this));
}

// ---- TQvMRWinkelSt ----

void TQvMRWinkelSt::Init(const std::string& AName, double RM, int Typ) {
    InitPart(*this, AName, 2 * RM, RM / 2, RM / 2);
    const bool left = Typ == 1;
    auto k1 = Octagon("K1", RM, Ts(RM));
    RasterBores(*k1, RM / 2, RM / 2, RM);
    for (TQvFlaeche* f : {k1->First(), k1->Last()}) {
        Engrave(f, AName, RM / 12, RM / 8, RM / 6);
    }
    PlaceFirstBody(*k1, RM);
    auto k2 = Body("K2",
                   {{RM / 2, 0},
                    {0.755 * RM, 0},
                    {1.5 * RM, 0.7 * RM},
                    {1.5 * RM, 1.2 * RM},
                    {1.25 * RM, 1.45 * RM},
                    {0.75 * RM, 1.45 * RM},
                    {RM / 4, 0.85 * RM},
                    {RM / 4, 0.45 * RM},
                    {RM / 2, 0.45 * RM}},
                   Ts(RM));
    // After the turn and the lift of 0.05·RM the bore is at height 0.95·RM + 0.05·RM = RM and at x
    // = RM, the same point as the ring S2 and the stacking vector.
    RasterBores(*k2, RM, 0.95 * RM, RM);
    k2->RX90();
    k2->TZ(0.05 * RM);
    // Plate and ring together span -RM/4 to RM/4. For RM = 40 the left plate lies from -10 to 8
    // with the ring from 8 to 10; otherwise the plate lies from -8 to 10 with the ring from -10 to
    // -8. The stacking y is the outer ring face, 10 or -10.
    k2->TY(left ? RM / 4 - 0.05 * RM : RM / 4);
    auto s2 = Ring("S2", RM, RM);
    s2->RX90();
    s2->TY(left ? RM / 4 : -(RM / 4 - 0.05 * RM));
    s2->Move(RM, 0, RM);
    Add(std::move(k1));
    Add(std::move(k2));
    Add(Ring("S1", RM, RM));
    Add(std::move(s2));
    StackRotateAxis(*this, 0, left ? 90 : 270);
    StackPlusAxis(*this, 1, left ? RM / 4 : -RM / 4);
    StackPlusAxis(*this, 0, RM);
    StackPlusAxis(*this, 2, RM);
    Freeze();
}

void TQvMRWinkelSt::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), ParamTyp(*this));
}

// ---- TQvMRGelenkst ----

void TQvMRGelenkst::Init(const std::string& AName, double RM) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    // The ring thickness 0.05·RM seen along one axis at 45 degrees: 0.05 / √2 ≈ 0.0354. For RM =
    // 40 it is about 1.42.
    const double b = 0.0354 * RM;
    // The solid is what remains inside the planes, each given by a point and its outward normal.
    // The upright ones form the raster octagon; D1 is the 45 degree face for the second ring, and
    // D2 slopes the opposite way.
    auto gs = std::make_unique<TQvPolyeder>("GS");
    gs->AddPlane("B", 0, 0, 0, 0, 0, -1);
    gs->AddPlane("X-", 0, 0, 0, -1, 0, 0);
    gs->AddPlane("X+", RM, 0, 0, 1, 0, 0);
    gs->AddPlane("Y+", 0, RM, 0, 0, 1, 0);
    gs->AddPlane("Y-", 0, 0, 0, 0, -1, 0);
    gs->AddPlane("XY-", 0.75 * RM, 0, 0, 1, -1, 0);
    gs->AddPlane("XY+", 0.75 * RM, RM, 0, 1, 1, 0);
    gs->AddPlane("X-Y", RM / 4, 0, 0, -1, -1, 0);
    gs->AddPlane("X+Y", RM / 4, RM, 0, -1, 1, 0);
    gs->AddPlane("D1", RM / 2 - b, 0, RM - 0.05 * RM - b, 1, 0, 1);
    gs->AddPlane("D2", 0.2 * RM, 0, 1.36 * RM, -1, 0, 1);
    PlaceFirstBody(*gs, RM);
    auto z2 = Ring("Z1", RM, RM);
    z2->RY(45);
    // The tilted ring starts on D1 at (-b, 0, RM - b) and its thickness adds b on both axes, so
    // its outer face is centred on (0, 0, RM), exactly the stacking point.
    z2->Move(-b, 0, RM - b);
    Add(Ring("Z1", RM, RM));
    Add(std::move(z2));
    Add(std::move(gs));
    StackRotateAxis(*this, 1, -45);
    StackPlusAxis(*this, 2, RM);
}

void TQvMRGelenkst::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

// ---- TQvMRDiff and TQvMRKegelAda ----

void TQvMRDiff::Init(const std::string& AName, double RM, int Typ) {
    InitPart(*this, AName, RM, RM / 2, RM / 2);
    Add(CreateLocalTube("MRDI", RM, RM / 2, RM, RM / 2, RM / 4));
    StackPlusAxis(*this, 2, RM / 4);
    // Half and a quarter of the toothing step.
    StackRotateAxis(*this, 2, Typ == 1 ? 4.5 : 2.25);
}

void TQvMRDiff::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), ParamTyp(*this));
}

// A tube that runs from rm1 to rm2 over L, each end bored to half its diameter so that it matches
// the ring of that size. The part stacks along Z by L.
void TQvMRKegelAda::Init(const std::string& AName, double rm1, double rm2, double L) {
    InitPart(*this, AName, L, rm1 / 2, rm1 / 2);
    Add(CreateLocalTube("MRKA", rm1, rm1 / 2, rm2, rm2 / 2, L, 0, AName));
    StackPlusAxis(*this, 2, L);
}

void TQvMRKegelAda::OnCreateByParam() {
    // The length comes from the key \"L=\" here, while the arm and the angle adapter read theirs
    // from \"C=\".
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("RRM", 0), GetParamFloat("L=", 0));
}

// ---- Unit ----

void QvMerovinInitialize() {
    RegisterCatalogueUnit<TQvMerovin, TQvMRArm, TQvMRArm90, TQvMRArm135, TQvMRWinkel, TQvMRWinkelSt,
                          TQvMRGelenkst, TQvMRDiff, TQvMRKegelAda, TQvMRStAdaQv, TQvMRStAdaIII,
                          TQvMRStAdaIV, TQvMRStAdaV, TQvMRAdaFlansch, TQvMRAdaAnschw, TQvMRFuss,
                          TQvMRAdaQv, TQvMRAdaQvStatic, TQvMRAdaQvBock, TQvMRSpPlH, TQvMRSpPlV>(
        "QvMerovin");
}

void QvMerovinFinalize() {}
