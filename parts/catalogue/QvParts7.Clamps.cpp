// The pressure pieces of toggle clamps, the hook clamp units and the clamp with joint.
#include <algorithm>
#include <cmath>

#include "QvCatalogueConfig.h"
#include "QvParts7.h"
#include "QvZylinder.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"

// Assembles clamp parts from simple tubes and extruded plates placed by fixed offsets.
// OnCreateByParam reads the parameters and calls Init, which clears the element, adds the pieces
// and sets the docking point for the neighbouring part. The hook units also store a diameter and a
// height through SetLen and SetHei, and their DoWrite methods read these back, so Init has to run
// before writing. The combined hook top reuses the single top and ring, and the clamp with joint
// joins an upper part to a jaw or a rotation.
QV_RTTI_CLASS(QvParts7, TQvKnieDruckF) {}
QV_RTTI_CLASS(QvParts7, TQvKnieSegDruck) {}
QV_RTTI_CLASS(QvParts7, TQvKnieDoppelDruck) {}
QV_RTTI_CLASS(QvParts7, TQvHakenBase) {}
QV_RTTI_CLASS(QvParts7, TQvHakenTop) {}
QV_RTTI_CLASS(QvParts7, TQvHakenRing) {}
QV_RTTI_CLASS(QvParts7, TQvHakenTopRing) {}
QV_RTTI_CLASS(QvParts7, TQvKlemmzwinge) {}

namespace {
// The name on the cover at (2, 2), 5 high.
void EngraveCover(TQvKoerper& B, const std::string& Name) {
    B.Last()->AddBezeichnung(2, 2, Name, 5, 0);
}

// "Typ", then "Durchm" and "Hoehe" from the element's length and height.
void WriteHookKeys(TQvElement& E, TSysIniFile& File, const std::string& Typ) {
    // The keys hold what Init left in the element, not its raw parameters: a ring whose flange is
    // wider than its sleeve writes the flange diameter.
    const std::string s = QvWriteSection(E);
    E.WriteTyp(File, Typ);
    File.WriteString(s, "Durchm", FloatToStrDec3(E.Len()));
    File.WriteString(s, "Hoehe", FloatToStrDec3(E.Hei()));
}
} // namespace

// ---- TQvKnieDruckF ----

void TQvKnieDruckF::Init(const std::string& AName, double M, double D, bool NoWrite) {
    // The four tubes stand end to end and reach 154 whatever M is. With M 8 they meet at 16, 41
    // and 113, and the docking point lies at 130. M must stay below 20.5, or the second tube loses
    // its length.
    Clear();
    TQvDiverseMol::Init(AName, 0);
    if (NoWrite) {
        SetTag(tgNoWrite);
    }
    Add(CreateLocalTube("D", 2 * M, 0, 2.5 * M, 0, 2 * M, 0, AName));
    Add(CreateLocalTube("G", M, 0, M, 0, 41 - 2 * M, 2 * M));
    Add(CreateLocalTube("F", D, 0, D, 0, 72, 41));
    Add(CreateLocalTube("B", M, 0, M, 0, 41, 113));
    Freeze();
    SetStackPlus({0, 0, 154 - 3 * M});
}

// Only the value 1 for "NWR" sets the no-write tag; a missing key leaves the part writable.
void TQvKnieDruckF::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("M", 0), GetParamFloat("D", 0),
         GetParamInt("NWR", 0) == 1);
}

// ---- TQvKnieSegDruck ----

void TQvKnieSegDruck::Init(const std::string& AName) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    auto k = CreatePlateBody("K",
                             {{0, 23},
                              {2, 13},
                              {5, 3},
                              {13, 0},
                              {17, 0},
                              {20, 3},
                              {20, 7},
                              {15, 14},
                              {12.5, 23},
                              {15, 32},
                              {20, 39},
                              {20, 43},
                              {17, 46},
                              {13, 46},
                              {5, 43},
                              {2, 30}},
                             10);
    EngraveCover(*k, AName);
    auto g = CreateLocalTube("G", 8, 0, 8, 0, 60);
    g->Move(27.25, 0, -1);
    // Turn first, then move: the half turn throws the plate to negative coordinates and the move
    // brings it back, centred on y 0. The corner (0, 23) ends at (33.5, 0).
    k->RZ180();
    k->Move(33.5, 23, 0);
    Add(std::move(g));
    Add(std::move(k));
    // Docks 40 above the origin, within the rod, which spans -1 to 59.
    SetStackMinus({0, 0, 40});
}

void TQvKnieSegDruck::OnCreateByParam() {
    Init(GetParamStr("N"));
}

// ---- TQvKnieDoppelDruck ----

void TQvKnieDoppelDruck::Init(const std::string& AName, int Typ) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    std::unique_ptr<TQvKoerper> body;
    // Half the plate's width, which centres it on the axis after the turns below: 22 for the plate
    // 44 wide, 30 for the one 60 wide.
    double a = 22;
    if (Typ == 4) {
        a = 30;
        body = CreatePlateBody("K",
                               {{0, 5},
                                {5, 0},
                                {15, 0},
                                {31, 22.5},
                                {40, 22.5},
                                {40, 37.5},
                                {31, 37.5},
                                {15, 60},
                                {5, 60},
                                {0, 55},
                                {0, 45},
                                {5, 40},
                                {14, 40},
                                {14, 20},
                                {5, 20},
                                {0, 15}},
                               12);
    } else {
        body = CreatePlateBody("K",
                               {{0, 4},
                                {4, 0},
                                {12, 0},
                                {29, 14.5},
                                {34, 14.5},
                                {34, 29.5},
                                {29, 29.5},
                                {12, 44},
                                {4, 44},
                                {0, 40},
                                {0, 32},
                                {4, 28},
                                {8, 28},
                                {14, 22},
                                {8, 16},
                                {4, 16},
                                {0, 12}},
                               12);
    }
    EngraveCover(*body, AName);
    // Types 3 and 4 get a round rod from 20 to 80, the others a flat tongue, 12 thick for type 1
    // and 6 otherwise.
    if (Typ != 3 && Typ != 4) {
        const double t = Typ == 1 ? 12 : 6;
        auto tongue = CreatePlateBody(
            "K", {{0, 0}, {26.25, 0}, {30, 3.75}, {30, 11.25}, {26.25, 15}, {0, 15}}, t);
        // Each face is drilled to half the thickness, so the two bores meet in the middle.
        for (TQvFlaeche* f : {tongue->First(), tongue->Last()}) {
            f->AddBohrung(22.5, 7.5, 4, t / 2, false);
        }
        tongue->RY270();
        tongue->RZ90();
        // The small plate is 34 high once upright, so the tongue starts on its top edge. Type 4,
        // with its 40 high plate, never comes here.
        tongue->Move(7.5, 6, 34);
        Add(std::move(tongue));
    } else {
        Add(CreateLocalTube("G", 8, 0, 8, 0, 60, 20));
    }
    body->RY270();
    body->RZ90();
    body->Move(a, 6, 0);
    Add(std::move(body));
    // The centre of the tongue's hole: 34 plus 22.5. The rod types dock at the same height.
    SetStackMinus({0, 0, 56.5});
}

void TQvKnieDoppelDruck::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamInt("TYP", 0));
}

// ---- TQvHakenBase ----

void TQvHakenBase::Init(const std::string& AName, double D, double H) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    SetLen(80);
    SetHei(H);
    // An empty name skips the lookup and gets the angled hook; a named unit is flat when the
    // configuration holds a non-empty value for it.
    const bool flat = !AName.empty() && !QvCatalogueConfig().Value("HakenFlacharm", AName).empty();
    // Units other than D 50 carry a 65 wide top disc of height 10. With H 100 the body then runs
    // from 9 to 90 and the disc to 100; with D 50 the body itself reaches 100.
    const double a = D != 50 ? 10 : 0;
    auto inner = std::make_unique<TQvMolecule>(AName, apNone, true);
    inner->SetBaseArtNr(BaseArtNr());
    inner->Add(CreateLocalTube("F", 80, 0, 80, 0, 9));
    inner->Add(CreateLocalTube("G", D, 0, D, 0, H - a - 9, 9));
    if (a > 0) {
        inner->Add(CreateLocalTube("H", 65, 0, 65, 0, a, H - a));
        // The stored diameter follows the top disc, so it is 65 with the disc and 80 without it.
        SetLen(65);
    }
    auto arm = CreateLocalTube("S", 10, 0, 10, 0, 80, 50);
    // A tube grows along Z and the hook plate along X, so -120 here and 150 for the hook and ball
    // put all three on one tilted line through height 70. Change these angles together.
    arm->RY(-120);
    arm->TZ(70);
    inner->Add(std::move(arm));
    auto hook =
        flat ? CreatePlateBody("K", {{0, 0}, {50, 0}, {50, 15}, {0, 15}}, 25)
             : CreatePlateBody(
                   "K", {{0, 0}, {50, 0}, {50, 70}, {0, 70}, {0, 60}, {40, 60}, {40, 10}, {0, 10}},
                   25);
    EngraveCover(*hook, AName);
    hook->Move(-12.5, alZ);
    hook->RY(150);
    // Centres the plate across the arm: half of 15 for the flat form, half of 70 for the angled
    // one.
    hook->Move(0, flat ? -7.5 : -35, 70);
    inner->Add(std::move(hook));
    auto ball = std::make_unique<TQvKugelLocal>("B", 25);
    ball->Move(138, alX);
    ball->RY(150);
    ball->TZ(70);
    inner->Add(std::move(ball));
    Add(std::move(inner));
    for (double angle : {45, 135, 225, 315}) {
        std::unique_ptr<TQvSchraube> s = TQvSchraube::CreateInit("ZS.M8x20");
        // The offset has to come before the turn, which then spreads the screws over a circle of
        // radius 32.5. In the reverse order all four would share one place.
        s->Move(32.5, 0, 4);
        s->RZ(angle);
        Add(std::move(s));
    }
    SetStackPlus({0, 0, H});
}

void TQvHakenBase::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("DA", 0), GetParamFloat("L", 0));
    SetTag(tgShouldHaveLayer);
}

// Both base versions run, the element's own first, and N is passed by reference, so the second
// call continues from the value the first leaves.
void TQvHakenBase::WriteQVX(TSysIniFile& File, int& N) {
    TQvElement::WriteQVX(File, N);
    TQvMoleculeWriteExplode::WriteQVX(File, N);
}

// The article number is written here because WriteHookKeys does not cover it.
void TQvHakenBase::DoWrite(TSysIniFile& File) {
    File.WriteString(QvWriteSection(*this), "ArtNr", BaseArtNr());
    WriteHookKeys(*this, File, "Hakenspanner Grundeinheit");
}

// ---- TQvHakenTop ----

void TQvHakenTop::Init(const std::string& AName, double D, double L) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    SetLen(D);
    SetHei(L);
    // The flange follows the body: 50 wide below D 40, otherwise 65. TQvHakenRing applies the same
    // limit to its bore, so a ring that fits the body gets an equal flange.
    const double f = D < 40 ? 50 : 65;
    Add(CreateLocalTube("", f, 0, f, 0, 6));
    // The flange takes 6 and the cone 25, so the body gets the remaining L - 31 and L must exceed
    // 31. With L 100 it ends at 75.
    Add(CreateLocalTube("", D, 0, D, 0, L - 31, 6, AName));
    Add(CreateLocalTube("", D, 0, 0.75 * D, 0, 25, L - 25));
    auto k = CreatePlateBody("K", {{0, 0}, {20, 0}, {20, 8}, {0, 8}}, 25, "F");
    // Half of the 20 long key sits inside the body and half sticks out, centred across the y axis.
    k->Move(D / 2 - 10, -4, 24);
    Add(std::move(k));
    // Docks on the flange, not on the tip, so that a ring can sit around the body.
    SetStackPlus({0, 0, 6});
}

void TQvHakenTop::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("D", 0), GetParamFloat("L", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvHakenTop::DoWrite(TSysIniFile& File) {
    WriteHookKeys(*this, File, "Hakenspanner Aufsatzkörper");
}

// ---- TQvHakenRing ----

void TQvHakenRing::Init(const std::string& AName, double DA, double DI, double H) {
    Clear();
    TQvDiverseMol::Init(AName, 0);
    const double f = DI < 40 ? 50 : 65;
    // The larger of flange and sleeve counts: DI 30 with DA 45 gives 50, while DA 60 gives 60.
    SetLen(std::max(f, DA));
    SetHei(H);
    Add(CreateLocalTube(AName, f, DI, f, DI, 5));
    Add(CreateLocalTube(AName, DA, DI, DA, DI, H - 5, 5, AName));
    SetStackPlus({0, 0, H});
}

void TQvHakenRing::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("D", 0), GetParamFloat("ID", 0), GetParamFloat("H", 0));
    SetTag(tgShouldHaveLayer);
}

void TQvHakenRing::DoWrite(TSysIniFile& File) {
    WriteHookKeys(*this, File, "Hakenspanner Auflagering");
}

// ---- TQvHakenTopRing ----

void TQvHakenTopRing::Init(const std::string& AName, double DB, double L, double H) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    SetLen(DB);
    SetHei(L);
    // The ring's bore equals the body diameter and its wall is 10. It is lifted by 6, the flange
    // height of TQvHakenTop, so a change there has to be repeated here and in the docking point
    // below.
    auto ring = std::make_unique<TQvHakenRing>("", DB + 20, DB, H);
    ring->TZ(6);
    Add(std::make_unique<TQvHakenTop>("", DB, L));
    Add(std::move(ring));
    SetStackPlus({0, 0, H + 6});
}

void TQvHakenTopRing::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("DB", 0), GetParamFloat("L", 0), GetParamFloat("H", 0));
    SetTag(tgShouldHaveLayer);
}

// ---- TQvKlemmzwinge ----

namespace {
std::unique_ptr<TQvContainer> CreateUpperPart(const std::string& AName, double L) {
    // Only exactly 25 selects the small size; any other length, including a missing one read as 0,
    // gives the large one.
    const bool small = L == 25;
    const double w = small ? 48 : 86, t = small ? 12 : 17, x = small ? 8 : 13, y = small ? 30 : 54;
    const double e = (t - x) / 2;
    auto part = std::make_unique<TQvContainer>("KLE", apNone, true);
    auto k = CreatePlateBody("K",
                             {{0, e},
                              {w / 2, 0},
                              {w, e},
                              {w, t - e},
                              {w / 2 + t / 2, t},
                              {w / 2 + t / 2, y - t / 2},
                              {w / 2, y},
                              {x, y},
                              {x, y - x},
                              {w / 2 - t / 2, y - t},
                              {w / 2 - t / 2, t},
                              {x, t},
                              {x, y - t},
                              {0, y - t}},
                             t);
    // The name goes on both faces, so it can be read from either side of the upright plate.
    for (TQvFlaeche* f : {k->First(), k->Last()}) {
        f->AddBezeichnung(0.33 * w, 2, AName, t / 2, 0);
    }
    k->RX90();
    k->Move(-x / 2, t / 2, -x / 2);
    auto z = CreateLocalTube("Z", x / 2, 0, x / 2, 0, w);
    z->RY(225);
    z->RZ180();
    z->Move(w / 2 - x / 2, 0, y - t);
    part->Add(std::move(k));
    part->Add(std::move(z));
    // The docking height is 18 for the small size (30 - 12) and 37 for the large one (54 - 17).
    part->SetStackPlus({0, 0, y - t});
    part->Freeze();
    return part;
}

std::unique_ptr<TQvContainer> CreateFlatJaw(double L) {
    const double c = L == 25 ? 0 : 9;
    auto jaw = std::make_unique<TQvContainer>("KLU0", apNone, true);
    auto p = CreatePlateBody("P", {{0, 0}, {25, 0}, {25, 25}, {0, 25}}, 5);
    p->First()->AddNoppe(12.5, 12.5, 6.25, 6.25);
    auto cheek = [](const std::string& Name) {
        return CreatePlateBody(Name, {{0, 0}, {25, 0}, {15, 16.5}, {10, 16.5}}, 4);
    };
    auto p1 = cheek("P1");
    p1->RX90();
    p1->Move(0, 4, 5);
    auto p2 = cheek("P2");
    p2->RX90();
    p2->RZ180();
    // Puts the second cheek at the far edge, from 21 to 25, facing the first at 0 to 4. The gap of
    // 17 equals the thickness of the large upper part.
    p2->Move(25, 21, 5);
    jaw->Add(std::move(p1));
    jaw->Add(std::move(p2));
    jaw->Add(std::move(p));
    // Centres the finished jaw on the axis; the pieces above are placed from the plate's corner.
    jaw->Move(-12.5, -12.5, 0);
    jaw->Freeze();
    jaw->SetStackPlus({0, 0, c + 5});
    return jaw;
}

std::unique_ptr<TQvContainer> CreateMountJaw(double L) {
    const bool small = L == 25;
    const double p = small ? 15 : 24, c = small ? 9 : 13, h = small ? 11 : 17, d = small ? 6.5 : 9;
    auto jaw = std::make_unique<TQvContainer>("KLU", apNone, true);
    jaw->Add(CreateLocalTube("Z", 24, 18, 24, 18, 6.5));
    jaw->Add(CreateLocalTube("Z", 32, 0, 32, 0, 6.5, 6.5));
    auto b = CreatePlateBody("P", {{0, 0}, {p, 0}, {0.75 * p, h}, {0.25 * p, h}}, c);
    b->RX90();
    b->Move(-p / 2, c / 2, 13);
    jaw->Add(std::move(b));
    jaw->Freeze();
    // The two rings end at 13, where the block stands; the joint lies 6.5 or 9 above that, at 19.5
    // or 22.
    jaw->SetStackPlus({0, 0, d + 13});
    return jaw;
}
} // namespace

void TQvKlemmzwinge::Init(const std::string& AName, double L, int Typ) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    // One "MKin" section with the variator's value, not the sections of its parts.
    SetTag(tgNoWriteExpand);
    // The factories hand over sole ownership, and release passes the bare pointer on to AddRef.
    AddRef(CreateUpperPart(AName, L).release(), QvColorGreen, -1);
    if (Typ == 0) {
        AddRef(CreateFlatJaw(L).release(), QvColorGreen, -1);
    } else if (Typ == 1) {
        AddRef(CreateMountJaw(L).release(), QvColorGreen, -1);
    } else {
        // Any type other than 0 and 1 gets a rotation about Y between -30 and 30 in place of a
        // jaw.
        AddRef(new TQvVariatorRotateY(TranslateText("Y-Rotation"), -30, 30, 0, 0), QvColorGreen,
               -1);
    }
}

// A missing "X" reads as 0 and therefore gives the flat jaw.
void TQvKlemmzwinge::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("L", 0), RoundedParam(GetParamFloat("X", 0)));
}
