// The kit's joints: each Init builds its chain top down, every member stacked on the one before.
#include "QvKinematik.h"

#include "QvIndiconsUtils.h"
#include "QvKinParams.h"
#include "QvKoerper.h"
#include "QvPartsLocal.h"
#include "QvPolyeder.h"
#include "SysClassMgr.h"
#include "SysWin.Messages.h"

// Builds jointed kit parts from solids and variators, the movable links between rigid
// sub-molecules. OnCreateByParam runs first, reads the catalogue parameters and passes them to
// Init, which shapes the sub-molecules, freezes them and appends them with the variators in chain
// order. A joint turns where it should because neighbouring sub-molecules place their origin and
// their StackPlus on the same pivot point, so a changed dimension must be carried into both. The
// turn-swivel head also keeps pointers to its variators, which the adjustment hooks set and
// AssignFrom has to find again in a copy.
QV_RTTI_CLASS(QvKinematik, TQvGelenk1D) {}
QV_RTTI_CLASS(QvKinematik, TQvKugelAdapter) {}
QV_RTTI_CLASS(QvKinematik, TQvKugelGelenk) {}
QV_RTTI_CLASS(QvKinematik, TQvGelenkarm) {}
QV_RTTI_CLASS(QvKinematik, TQvZAKG) {}
QV_RTTI_CLASS(QvKinematik, TQvSchwenkplatte) {}
QV_RTTI_CLASS(QvKinematik, TQvDrehSchwenkkopf) {}

namespace {
// The head's swivel from the turn-swivel angles, whose swivel already comes as -theta: negated
// once more, as the head has always done; a stack reference tilted about Y comes back onto its
// axis with this sign.
constexpr double SwivelSign = -1;

// Reads the whole vector and writes it back, so the two other axes keep their values.
void SetStackPlusAxis(TQvElement& E, int Axis, double V) {
    TVector3D p = E.StackPlus();
    p[Axis] = V;
    E.SetStackPlus(p);
}

TQvZylinderLocal* Cyl(const std::string& Name, double AD1, double ID1, double AD2, double ID2,
                      double L) {
    return new TQvZylinderLocal(Name, AD1, ID1, AD2, ID2, L);
}

// A sub-molecule of a chain: frozen once its parts are in, then standing on StackPlus.
TQvMolecule* NewSub(const std::string& Name) {
    return new TQvMolecule(Name, apNone, true);
}
// Call it after the parts are added and moved: StackPlus is given in the coordinates the moves
// leave behind.
void FinishSub(TQvMolecule& M, const TVector3D& StackPlus) {
    M.Freeze();
    M.SetStackPlus(StackPlus);
}

// A dummy without size, whose stacking sequence puts a fixed turn or shift between two links of a
// chain.
TQvDummy* OffsetDummy(const std::string& Name, TQvProfile Profil, const std::string& Seq) {
    auto* d = new TQvDummy(Name, Profil, 0, 0, 0);
    d->SetStackOffsSeq(Seq);
    return d;
}

// A body extruded from one outline.
TQvKoerper* Extruded(const std::string& Name, std::initializer_list<TVector2D> Outline, double H) {
    auto* k = new TQvKoerper(Name, apNone, false);
    TQvFlaeche* a = k->AddFlaeche("A", 0);
    for (const TVector2D& p : Outline) {
        a->AddPunkt(p[0], p[1]);
    }
    k->Aufziehen(H, "");
    return k;
}

} // namespace

// ---- TQvGelenk1D ----

namespace {
// A block R wide, L long and R high. The label goes on at most the first five faces; the test
// against Count keeps the loop inside the body.
TQvKoerper* ForkBody(const std::string& Name, double R, double L) {
    TQvKoerper* k = Extruded("Koerper", {{0, 0}, {R, 0}, {R, L}, {0, L}}, R);
    for (int i = 0; i <= 4 && i < k->Count(); ++i) {
        k->GetFlaeche(i)->AddBezeichnung(R / 12, R / 12, Name, R / 6, 0);
    }
    return k;
}

// The outline begins at R because the leg stands on a fork body of height R. Its sloped corners
// approach a round end that peaks at 2R, which leaves the hinge axis at 1.5R.
TQvKoerper* ForkLeg(double R, double T) {
    return Extruded("Schenkel",
                    {{0, R},
                     {R, R},
                     {R, 1.5 * R},
                     {0.85 * R, 1.85 * R},
                     {0.5 * R, 2 * R},
                     {0.15 * R, 1.85 * R},
                     {0, 1.5 * R}},
                    T);
}
} // namespace

// N is the joint's length in rasters. The element itself stays unnamed and Name goes on the fork
// bodies as a label. RasterMass is read after the base Init, which receives the profile.
void TQvGelenk1D::Init(const std::string& Name, TQvProfile Profil, int N) {
    TQvElement::Init("", Profil, true);
    const double r = RasterMass(), a = r / 2, l = N * r;
    const int v = GetParamInt("V", 0);
    const bool xm = GetParamBool("XM", false), xp = GetParamBool("XP", false);
    const bool ym = GetParamBool("YM", false), yp = GetParamBool("YP", false);
    const bool rz = GetParamBool("RZ", false);

    TQvMolecule* upper = NewSub("Gabel oben");
    upper->Add(ForkBody(Name, r, l));
    // The tongue of the upper fork, thinner than the body by a quarter raster at both ends. With r
    // 25 and N 2 it is 37.5 thick and fills y 6.25 to 43.75, just between the lower fork's legs at
    // 0 to 6.25 and 43.75 to 50.
    TQvKoerper* leg = ForkLeg(r, l - r / 2);
    leg->RX90();
    leg->Move(0, l - r / 4, 0);
    upper->Add(leg);
    upper->SetBaseArtNr(BaseArtNr() + "PART1");
    // Brings the hinge axis, at x r/2 and z 1.5r, to the origin before the half turn, so the upper
    // fork hangs over the axis that lower names as its StackPlus.
    upper->Move(-r / 2, 0, -1.5 * r);
    upper->RY180();
    FinishSub(*upper, TVector3D{-r / 2, 0, 1.5 * r});

    TQvMolecule* lower = NewSub("Gabel unten");
    lower->Add(ForkBody(Name, r, l));
    TQvKoerper* leg1 = ForkLeg(r, r / 4);
    leg1->RX90();
    leg1->Move(0, r / 4, 0);
    lower->Add(leg1);
    TQvKoerper* leg2 = ForkLeg(r, r / 4);
    leg2->RX90();
    // The half turn swings the second leg to negative x and positive y; the move by r and l - r/4
    // brings it back over the body, flush with the far end.
    leg2->RZ180();
    leg2->Move(r, l - r / 4, 0);
    lower->Add(leg2);
    lower->SetBaseArtNr(BaseArtNr() + "PART2");
    FinishSub(*lower, TVector3D{r / 2, 0, 1.5 * r});

    if (rz) {
        AddRef(new TQvVariatorRotateZ("RZ1", 0, 0, 0, 0), -1);
    }
    // V 1 would give a turn of 0 degrees, so the dummy starts at V 2 with 90 and goes on with 180
    // for V 3. The shifts by half a raster before and after make the turn run about the middle of
    // a raster cell instead of its corner.
    if (v > 1) {
        AddRef(
            OffsetDummy("RotEigen", Profil,
                        SafeFormat("X%s Y%s RZ%s X%s Y%s", {FloatToStrDec3(-a), FloatToStrDec3(-a),
                                                            FloatToStrDec3(v * 90.0 - 90),
                                                            FloatToStrDec3(a), FloatToStrDec3(a)})),
            -1);
    }
    AddRef(upper, -1);
    AddRef(new TQvVariatorRotateY("V1", -90, 90, 0, 0), -1);
    // Shifts the hinge's zero position by a right angle while V1 keeps its range of -90 to 90.
    if (v > 0) {
        AddRef(OffsetDummy("RotY", apNone, "RY90"), -1);
    }
    AddRef(lower, -1);
    // RZ2 needs the same centring as the fixed turn: the dummy before it shifts by half a raster
    // in x and y, the one after it shifts back.
    if (rz) {
        auto* o = new TQvDummy("rz-shift-oben", apNone, 0, 0, 0);
        o->SetStackPlus(TVector3D{-a, -a, 0});
        AddRef(o, -1);
        AddRef(new TQvVariatorRotateZ("RZ2", 0, 0, 0, 0), -1);
        auto* u = new TQvDummy("rz-shift-unten", apNone, 0, 0, 0);
        u->SetStackPlus(TVector3D{a, a, 0});
        AddRef(u, -1);
    }
    // Opposite flags cancel: XM with XP leaves x at 0, though the dummy still joins the chain. YM
    // alone shifts by -r in y.
    if (xm || xp || ym || yp) {
        auto* s = new TQvDummy("Shift", apNone, 0, 0, 0);
        if (xm != xp) {
            SetStackPlusAxis(*s, 0, xm ? -r : r);
        }
        if (ym != yp) {
            SetStackPlusAxis(*s, 1, ym ? -r : r);
        }
        AddRef(s, -1);
    }
}

void TQvGelenk1D::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    const std::string n = GetParamStr("N");
    // Catalogue joints without a raster of their own fit the kit's 25 raster.
    TQvProfile p = KinParamProfil(*this);
    if (!(QvProfileRastermass(p) > 0)) {
        p = apQv25D;
    }
    // X counts rasters and is rounded to a whole number, halves away from zero, so 1.5 gives a
    // joint two rasters long.
    Init(n, p, RoundHalfAwayToInt(GetParamFloat("X", 0)));
}

// ---- TQvKugelAdapter ----

void TQvKugelAdapter::Init(const std::string& AName) {
    TQvDiverseMol::Init(AName, 0);
    Add(Cyl("K1", 24, 18, 24, 18, 6.5));
    TQvZylinderLocal* k2 = Cyl("K2", 30, 15, 30, 15, 6.5);
    k2->TZ(6.5);
    k2->SetLabelText(ArtNr());
    Add(k2);
    TQvZylinderLocal* k3 = Cyl("K3", 24, 0, 24, 0, 4.5);
    k3->TZ(13);
    Add(k3);
    // The top of K2, not of K3: K3 goes on to 17.5, so its 4.5 reach into the part stacked here.
    SetStackPlus(TVector3D{0, 0, 13});
}

void TQvKugelAdapter::OnCreateByParam() {
    TQvContainer::OnCreateByParam();
    SetTag(tgMolecule);
    Init(TranslateText("Adapter"));
}

// ---- TQvKugelGelenk ----

void TQvKugelGelenk::Init(const std::string& Name) {
    TQvElement::Init(Name, apNone, true);
    AddRef(new TQvDummy("hExtra", apNone, 0, 0, 0.8), -1);
    TQvMolecule* top = NewSub("KGO");
    TQvZylinderLocal* z = Cyl("Z", 32, 18, 32, 18, 6.5);
    // The ring spans z -2.8 to 3.7 around the origin, which is the centre of the ball; its bore of
    // 18 matches the ball.
    z->TZ(-2.8);
    top->Add(z);
    FinishSub(*top, TVector3D{0, 0, 0});
    top->SetTag(tgNeedsRootArtNr);
    AddRef(top, -1);
    // Three turns in a row with no offset between them share one centre and so act as a ball
    // joint. VX and VY tilt up to 55 degrees either way.
    AddRef(new TQvVariatorRotateX("VX", -55, 55, 0, 0), -1);
    AddRef(new TQvVariatorRotateY("VY", -55, 55, 0, 0), -1);
    AddRef(new TQvVariatorRotateZ("VZ", 0, 0, 0, 0), -1);
    TQvMolecule* bottom = NewSub("KGU");
    auto* k = new TQvKugelLocal("K", 18);
    k->TZ(22);
    bottom->Add(k);
    bottom->Add(Cyl("Z1", 32, 0, 32, 0, 6.5));
    TQvZylinderLocal* z2 = Cyl("Z2", 8, 0, 8, 0, 8);
    z2->TZ(6.5);
    bottom->Add(z2);
    // The same height as the centre of ball K; if one changes without the other, the joint no
    // longer turns about the ball.
    FinishSub(*bottom, TVector3D{0, 0, 22});
    bottom->SetTag(tgNeedsRootArtNr);
    AddRef(bottom, -1);
    // Comes last, when both halves are tagged and in the chain.
    AssignRootAndSubArtNr("");
}

void TQvKugelGelenk::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    Init(TranslateText("Kugelgelenk"));
}

// ---- TQvGelenkarm ----

TQvGelenkarmDims GelenkarmDimsOf(const std::string& ArtNr) {
    // The nine values are matched by position, so their order has to follow the fields of
    // TQvGelenkarmDims.
    if (ArtNr == "89406") {
        return {20, 15.5, 25, 12, 9, 95, 70, 18, 14};
    }
    if (ArtNr == "89407") {
        return {23, 23, 35, 18, 13, 150, 95, 20, 16};
    }
    // An unknown or empty number ends here too and gets the smallest arm.
    return {13, 12, 16, 8, 6, 80, 35, 12, 8};
}

namespace {
// Y0 is the width at the hinge, B both the thickness and the width at the ends. With Y0 25 and B
// 15.5 the inset c is 4.75, so the plate ends 15.5 wide and meets the cylinder of that diameter.
TQvKoerper* ArmPlate(const std::string& N, double Y0, double B, double X0) {
    const double c = Y0 / 2 - B / 2;
    TQvKoerper* k =
        Extruded("Z1", {{Y0 / 4, 0}, {X0, c}, {X0, Y0 - c}, {Y0 / 4, Y0}, {0, Y0 - c}, {0, c}}, B);
    k->First()->AddBezeichnung(0.75 * X0 - 10, Y0 / 2 - 3, N, 6, 0);
    k->Last()->AddBezeichnung(0.75 * X0 - 6, Y0 / 2 - 3, N, 6, 0);
    return k;
}

TQvMolecule* BallEnd(double D, double Rod, double L, bool Turned) {
    TQvMolecule* m = NewSub("KGO");
    m->Add(Cyl("Z", Rod, Rod, Rod, Rod, L));
    auto* k = new TQvKugelLocal("K", D);
    k->TZ(L);
    m->Add(k);
    // The upper ball has to point down: the half turn takes its centre from L to -L and the shift
    // brings it to 0. StackPlus at L then marks the free rod end, while for an unturned end it
    // marks the ball centre.
    if (Turned) {
        m->RX180();
        m->TZ(L);
    }
    FinishSub(*m, TVector3D{0, 0, L});
    return m;
}
} // namespace

void TQvGelenkarm::Init(const std::string& Name, double B1, double B2, double D1, double D2,
                        double D3, double L1, double L2, double L3, double L4) {
    TQvElement::Init("", apNone, true);
    TQvMolecule* upper = NewSub("KGU");
    TQvZylinderLocal* z2 = Cyl("Z2", B2, 0, D1, 0, 0.25 * L2);
    z2->TZ(0.75 * L2);
    upper->Add(z2);
    TQvKoerper* p1 = ArmPlate(Name, D1, B2, 0.75 * L2);
    p1->RZ90();
    p1->RX90();
    p1->Move(D1 / 2, B2 / 2, 0);
    upper->Add(p1);
    // Puts the hinge axis, half the plate width D1 in from the plate's end, on the origin.
    upper->TZ(-D1 / 2);
    FinishSub(*upper, TVector3D{0, 0, L2 - D1 / 2});

    TQvMolecule* lower = NewSub("KGU");
    lower->Add(Cyl("Z", D1, 0, B1, 0, 0.25 * L1));
    // Hub and grip sit on the side away from the upper arm: with B1 20 the hub fills y 10 to 30
    // and the wider grip 30 to 45.
    TQvZylinderLocal* g1 = Cyl("G1", B1, 0, B1, 0, B1);
    g1->RX270();
    g1->Move(0, B1 / 2, L1 - D1 / 2);
    lower->Add(g1);
    TQvZylinderLocal* g2 = Cyl("G2", 1.5 * D1, 0, 1.5 * D1, 0, 0.75 * B1);
    g2->RX270();
    g2->Move(0, 1.5 * B1, L1 - D1 / 2);
    lower->Add(g2);
    TQvKoerper* p2 = ArmPlate(Name, D1, B1, 0.75 * L1);
    p2->RZ270();
    p2->RX90();
    p2->Move(-D1 / 2, B1 / 2, L1);
    lower->Add(p2);
    // The y offset is half of both plate thicknesses, so the arms lie face to face: for 20 and
    // 15.5 it is 17.75. The height is the hinge axis, 82.5 for L1 95 and D1 25.
    FinishSub(*lower, TVector3D{0, -B1 / 2 - B2 / 2, L1 - D1 / 2});

    // The indices cross over: the upper ball takes D3 with L4, the lower one D2 with L3.
    AddRef(BallEnd(D3, 6, L4, true), -1);
    AddRef(new TQvVariatorRotateX("VXO", -90, 90, 0, 0), -1);
    AddRef(new TQvVariatorRotateY("VYO", -90, 90, 0, 0), -1);
    AddRef(new TQvVariatorRotateZ("VZO", 0, 0, 0, 0), -1);
    AddRef(upper, -1);
    AddRef(new TQvVariatorRotateY("VM", 0, 0, 0, 0), -1);
    AddRef(lower, -1);
    AddRef(new TQvVariatorRotateX("VXU", -90, 90, 0, 0), -1);
    AddRef(new TQvVariatorRotateY("VYU", -90, 90, 0, 0), -1);
    AddRef(new TQvVariatorRotateZ("VZU", 0, 0, 0, 0), -1);
    AddRef(BallEnd(D2, 8, L3, false), -1);
}

void TQvGelenkarm::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    const std::string n = GetParamStr("N");
    // The same number picks the dimensions and is printed on the arm plates; it is not checked
    // here.
    const TQvGelenkarmDims d = GelenkarmDimsOf(n);
    Init(n, d.B1, d.B2, d.D1, d.D2, d.D3, d.L1, d.L2, d.L3, d.L4);
}

// ---- TQvZAKG ----

namespace {
// The solid is what lies behind all the planes, each given by a point and an outward normal. S1
// and S2 slope at 45 degrees from y 3 at the top, z 7.5, down to z 2 at the side faces.
TQvPolyeder* ZakgPrism() {
    auto* p = new TQvPolyeder("P");
    p->AddPlane("B", 0, 0, 0, 0, 0, -1);
    p->AddPlane("X-", 0, 0, 0, -1, 0, 0);
    p->AddPlane("X+", 8.5, 0, 0, 1, 0, 0);
    p->AddPlane("Y+", 0, 8.5, 0, 0, 1, 0);
    p->AddPlane("Y-", 0, -8.5, 0, 0, -1, 0);
    p->AddPlane("XY-", 3, -8.5, 0, 1, -1, 0);
    p->AddPlane("XY+", 3, 8.5, 0, 1, 1, 0);
    p->AddPlane("D", 0, 0, 7.5, 0, 0, 1);
    p->AddPlane("S1", 0, 3, 7.5, 0, 1, 1);
    p->AddPlane("S2", 0, -3, 7.5, 0, -1, 1);
    return p;
}
} // namespace

namespace {
// One head of the two-head joint: a cylinder, a cylinder or cone standing on it, the prism on
// top.
TQvMolecule* ZakgHead(const std::string& Name, double D1, double H1, double D2a, double D2b,
                      double H2) {
    TQvMolecule* m = NewSub(Name);
    m->Add(Cyl("Z", D1, 0, D1, 0, H1));
    TQvZylinderLocal* z = Cyl("Z", D2a, 0, D2b, 0, H2);
    z->TZ(H1);
    m->Add(z);
    TQvPolyeder* p = ZakgPrism();
    // The head is returned unfrozen, since the upper and lower one are placed differently before
    // FinishSub.
    p->TZ(H1 + H2);
    m->Add(p);
    return m;
}
} // namespace

void TQvZAKG::Init() {
    TQvElement::Init("", apNone, true);
    TQvMolecule* top = ZakgHead("ZAKGO", 6, 10, 12, 17, 16);
    top->Freeze();
    // Sets the pivot 34.5 up the head before it is turned over. The prism covers x 0 to 8.5, so
    // the half turn about Z moves it to the other side of the axis, beside the lower head's prism
    // instead of inside it.
    top->Move(0, 0, -34.5);
    top->RX180();
    top->RZ180();
    FinishSub(*top, TVector3D{0, 0, 50});
    TQvMolecule* bottom = ZakgHead("ZAKGU", 32, 6.5, 17, 17, 11.5);
    // Both prisms nearly touch the pivot plane from above: the lower one starts at 18, which is
    // 0.5 over this point, the upper one at 1.
    FinishSub(*bottom, TVector3D{0, 0, 17.5});
    AddRef(top, -1);
    AddRef(new TQvVariatorRotateX("V1", -90, 90, 0, 0), -1);
    AddRef(bottom, -1);
}

void TQvZAKG::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    GetParamStr("N");
    Init();
}

// ---- TQvSchwenkplatte ----

namespace {
// The orientation mark of the swivel plate: a small bore and a groove leading from it.
void AddMarking(TQvPolyeder& P, double Depth) {
    // Bores and grooves go on the plane added last, so this must follow the face it marks, before
    // the next AddPlane.
    P.AddBohrung(1, 1, 0.25, Depth, false);
    P.AddGrooveBegin(0.25, Depth, false, 0);
    P.AddGroovePoint(1, 1);
    P.AddGroovePoint(4, 1);
    P.AddGrooveEnd();
}
} // namespace

void TQvSchwenkplatte::Init(const std::string& Name, int Raster) {
    TQvElement::Init(Name, apNone, true);
    const double r = Raster;
    const TVector3D o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    auto* p = new TQvPolyeder("SP");
    p->AddPlane("B", 0, 0, 0, 0, 0, -1);
    p->AddRasterBohrungsfeld(o, x, y, 0, 0, 2, 0, r, 0, false);
    AddMarking(*p, 0);
    p->AddPlane("X-", 0, 0, 0, -1, 0, 0);
    p->AddBohrung(-r / 2, -r / 2, r / 4, r / 4, true);
    p->AddPlane("Y-", 0, 0, 0, 0, -1, 0);
    p->AddRasterBohrungsfeld(o, x, z, 0, 0, 2, 0, r, 0.24, true);
    p->AddPlane("X+", 3 * r, 3 * r, r, 1, 0, 0);
    p->AddBohrung(-2.5 * r, -r / 2, r / 4, r / 4, true);
    p->AddPlane("Y+", 3 * r, 3 * r, r, 0, 1, 0);
    // The two diagonal planes cut one raster off both corners at Y+, which shows which way the
    // plate is turned.
    p->AddPlane("XY+", 3 * r, 2 * r, 0, 1, 1, 0);
    p->AddPlane("XY-", 0, 2 * r, 0, -1, 1, 0);
    p->AddPlane("D", 3 * r, 3 * r, r, 0, 0, 1);
    p->AddRasterBohrungsfeld(o, x, y, 0, 0, 2, 0, r, 1, false);
    AddMarking(*p, 0.99);
    SetStackPlusAxis(*p, 2, r);
    // The plate stands on a point one raster in from its X- and Y- faces, not on its corner.
    p->SetStackMinus(TVector3D{r, r, 0});
    AddRef(p, -1);
    AddRef(new TQvVariatorRotateZ(TranslateText("Drehung"), -90, 90, 0, 0), -1);
}

void TQvSchwenkplatte::OnCreateByParam() {
    TQvDynMolecule::OnCreateByParam();
    const std::string n = GetParamStr("N");
    Init(n, RoundHalfAwayToInt(KinParamRasterRequired(*this)));
}

// ---- TQvDrehSchwenkkopf ----

namespace {
TQvMolecule* HeadScrew(double R) {
    TQvMolecule* m = NewSub("SCHR");
    // Raster 40 takes the large screw; any other raster takes the small one.
    const bool big = R == 40;
    const double d1 = big ? 32 : 20, h1 = big ? 67 : 45, d2 = big ? 42 : 32, h2 = big ? 8 : 6;
    m->Add(Cyl("Z", d1, 0, d1, 0, h1));
    TQvZylinderLocal* z2 = Cyl("Z", d2, 0, d2, 0, h2);
    z2->TZ(h1);
    m->Add(z2);
    TQvZylinderLocal* z3 = Cyl("Z", d1, 0, d1, 0, 5);
    z3->TZ(h1 + h2);
    m->Add(z3);
    // The last cylinder, 5 long, projects beyond this point: for the small screw StackPlus is at
    // 51 and the end at 56.
    FinishSub(*m, TVector3D{0, 0, h1 + h2});
    m->SetTag(tgNeedsRootArtNr);
    return m;
}

// "P1" and its mirror "P2" of the lower head; S is 1 for P1 and -1 for P2.
TQvPolyeder* HeadHalf(const std::string& Name, double R, double S) {
    // S flips the y positions and normals together, so the solid stays closed. With R 25, P1 fills
    // y -25 to -12.5 and P2 12.5 to 25, which leaves a slot as wide as GO is long.
    auto* p = new TQvPolyeder(Name);
    p->AddPlane("B", 0, 0, 0, 0, 0, -1);
    p->AddPlane("X-", -0.86 * R, 0, 0, -1, 0, 0);
    p->AddPlane("X+", 0.86 * R, 0, 0, 1, 0, 0);
    p->AddPlane("Y+", 0, -S * 0.5 * R, 0, 0, S, 0);
    p->AddPlane("Y-", 0, -S * R, 0, 0, -S, 0);
    p->AddPlane("D", 0, 0, 1.74 * R, 0, 0, 1);
    p->AddPlane("XY-", -0.414 * R, -S * R, 0, -1, -S, 0);
    p->AddPlane("XY+", 0.414 * R, -S * R, 0, 1, -S, 0);
    p->AddPlane("S1", 0.86 * R, 0, 1.2 * R, 1, 0, 1);
    p->AddBezeichnung(-0.8 * R, S > 0 ? -0.6 * R : 0.88 * R, "+", 7, 180);
    p->AddPlane("S2", -0.86 * R, 0, 1.2 * R, -1, 0, 1);
    p->AddBezeichnung(-0.8 * R, S > 0 ? 0.6 * R : -0.88 * R, "-", 7, 0);
    // Stands the half on the core, whose top face lies at the same 1.12 R; change both together.
    p->TZ(1.12 * R);
    return p;
}

TQvPolyeder* HeadCore(double R) {
    auto* p = new TQvPolyeder("P3");
    // Starting at 0.5 leaves a narrow gap under the core, where the base cylinder stays visible.
    p->AddPlane("B", 0, 0, 0.5, 0, 0, -1);
    p->AddPlane("X-", -R, 0, 0, -1, 0, 0);
    p->AddPlane("X+", R, 0, 0, 1, 0, 0);
    p->AddPlane("Y+", 0, R, 0, 0, 1, 0);
    p->AddBezeichnung(-3, -7, "-  +", 7, 90);
    p->AddPlane("Y-", 0, -R, 0, 0, -1, 0);
    p->AddBezeichnung(-3, -7, "-  +", 7, 90);
    p->AddPlane("D", 0, 0, 1.12 * R, 0, 0, 1);
    // With 0.414, the tangent of 22.5 degrees, the diagonals make a regular octagon, flush with
    // those of the two halves.
    p->AddPlane("+XY-", R, -0.414 * R, 0, 1, -1, 0);
    p->AddPlane("+XY+", R, 0.414 * R, 0, 1, 1, 0);
    p->AddPlane("-XY-", -R, -0.414 * R, 0, -1, -1, 0);
    p->AddPlane("-XY+", -R, 0.414 * R, 0, -1, 1, 0);
    return p;
}
} // namespace

void TQvDrehSchwenkkopf::Init(const std::string& Name, TQvProfile Profil) {
    TQvElement::Init("", Profil, true);
    const double r = RasterMass();
    const int v = GetParamInt("V", 0);

    TQvMolecule* go = NewSub("GO");
    TQvZylinderLocal* c = Cyl("Z", 1.72 * r, 0, 1.72 * r, 0, r);
    c->SetLabelText(Name);
    c->RX90();
    c->Move(0, r / 2, 0);
    go->Add(c);
    // The negative height is the underside of the lying cylinder, so the screw runs through it.
    // With r 25 and Hub at 0 it starts at -21.5 and its collar sits at 23.5, 2 above the cylinder.
    FinishSub(*go, TVector3D{0, 0, -0.86 * r});
    go->SetTag(tgNeedsRootArtNr);

    TQvMolecule* gu = NewSub("GU");
    gu->Add(HeadHalf("P1", r, 1));
    gu->Add(HeadHalf("P2", r, -1));
    gu->Add(HeadCore(r));
    // The swivel axis. The cylinder's radius of 0.86 r ends at 1.14 r and so just clears the
    // core's top at 1.12 r.
    FinishSub(*gu, TVector3D{0, 0, 2 * r});
    gu->SetTag(tgNeedsRootArtNr);

    TQvMolecule* basis = NewSub("Basis");
    basis->Add(Cyl("B", 1.8 * r, 0, 1.8 * r, 0, r));
    // Four pegs, half a raster in diameter, reach a quarter raster below the base at the corners
    // of a square with side r.
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            TQvZylinderLocal* z = Cyl("Z1", r / 2, 0, r / 2, 0, r / 4);
            z->Move(sx * r / 2, sy * r / 2, -r / 4);
            basis->Add(z);
        }
    }
    FinishSub(*basis, ZeroVector3D);
    basis->SetTag(tgNeedsRootArtNr);

    AddRef(HeadScrew(r), -1);
    FHub = new TQvVariatorTranslateZ(TranslateText("Hub"), 0, 0, r / 2, 0);
    FHub->CheckAndSetFixedValue("VH", CParam());
    AddRef(FHub, -1);
    FEigenRot = new TQvVariatorRotateZ(TranslateText("Eigen"), 0, 0, 0, 0);
    // The three turns are locked because OnBeforePreAdjustment computes their values.
    FEigenRot->SetTag(tgLocked);
    AddRef(FEigenRot, -1);
    // As in the fork joint, V 2 gives 90 degrees and V 3 gives 180, but the head is centred on its
    // axis and needs no shifts.
    if (v > 1) {
        AddRef(OffsetDummy("RotEigenFixed", Profil,
                           SafeFormat("RZ%s", {FloatToStrDec3(v * 90.0 - 90)})),
               -1);
    }
    AddRef(go, -1);
    // Added for V 0 too, so FHoriRot points to a child in either case.
    FHoriRot = OffsetDummy(TranslateText("Schwenk-Hori"), apNone, v > 0 ? "RY90" : "");
    AddRef(FHoriRot, -1);
    FSchwenkRot = new TQvVariatorRotateY(TranslateText("Schwenk"), 0, 0, 0, 0);
    FSchwenkRot->SetTag(tgLocked);
    AddRef(FSchwenkRot, -1);
    AddRef(gu, -1);
    FDrehRot = new TQvVariatorRotateZ(TranslateText("Drehung"), 0, 0, 0, 0);
    FDrehRot->SetTag(tgLocked);
    AddRef(FDrehRot, -1);
    AddRef(basis, -1);
    // The index 0 puts Name into all four entries, one for each sub-molecule tagged above: screw,
    // GO, GU and base.
    AssignRootAndSubArtNr(
        SafeFormat("%0:s__P7 %0:s__P3 %0:s__P2 %0:s__P1", {std::string_view(Name)}));
}

// The base call must come first, as it copies the children. The pointers are then looked up among
// this head's own children; plain copies would steer the source's variators.
void TQvDrehSchwenkkopf::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvDrehSchwenkkopf&>(Base);
    FHub = ClonedChild<TQvVariatorTranslate>(src, *this, src.FHub);
    FEigenRot = ClonedChild<TQvVariatorRotate>(src, *this, src.FEigenRot);
    FSchwenkRot = ClonedChild<TQvVariatorRotate>(src, *this, src.FSchwenkRot);
    FDrehRot = ClonedChild<TQvVariatorRotate>(src, *this, src.FDrehRot);
    FHoriRot = ClonedChild<TQvDummy>(src, *this, src.FHoriRot);
}

void TQvDrehSchwenkkopf::OnCreateByParam() {
    TQvKinMolecule::OnCreateByParam();
    const std::string n = GetParamStr("N");
    KinParamRasterRequired(*this);
    Init(n, KinParamProfil(*this));
}

void TQvDrehSchwenkkopf::OnBeforePreAdjustment() {
    TQvKinMolecule::OnBeforePreAdjustment();
    double dreh = 0, schwenk = 0, eigen = 0;
    CalcDrehSchwenkAngles(dreh, schwenk, eigen);
    FDrehRot->SetValue(dreh);
    // The angle arrives as -theta, so a reference tilted by 30 degrees comes as -30 and is set as
    // 30.
    FSchwenkRot->SetValue(SwivelSign * schwenk);
    FEigenRot->SetValue(eigen);
    // An unfixed hub starts from mid-raster, 12.5 for raster 25; a locked one keeps its value.
    if (!FHub->Tagged(tgLocked)) {
        FHub->SetValue(RasterMass() * 0.5);
    }
}

void TQvDrehSchwenkkopf::OnAfterPostAdjustment() {
    TQvKinMolecule::OnAfterPostAdjustment();
    // Returns before the assertion, so a head with a locked hub needs no destination profile.
    if (FHub->Tagged(tgLocked)) {
        return;
    }
    const double r = QvProfileRastermass(PostAdjustProfile);
    QV_ASSERT_MSG(r > 0, "TQvDrehSchwenkkopf: after a post-adjustment without destination");
    // Lifts a negative hub by whole rasters, twice at most, and counts the shifts. With r 25, -30
    // becomes -5 and then 20, two shifts; -60 stops at -10.
    for (int i = 0; i < 2 && FHub->Value() < 0; ++i) {
        FHub->SetValue(FHub->Value() + r);
        ++PostAdjustRasterShifts;
    }
}

void QvKinematikInitialize() {
    // A new joint class has to be added here as well as to the QV_RTTI_CLASS lines at the top,
    // with the same unit name.
    RegisterRttiTypes<TQvGelenk1D, TQvKugelAdapter, TQvKugelGelenk, TQvGelenkarm, TQvZAKG,
                      TQvSchwenkplatte, TQvDrehSchwenkkopf>();
    TSysClassMgr<>::RegisterUnit("QvKinematik");
}

void QvKinematikFinalize() {}
