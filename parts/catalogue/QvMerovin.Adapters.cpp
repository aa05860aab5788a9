// The adapters of the clamp-connection line (front, flange, plate, cube and block adapters),
// its foot and its two clamp plates.
#include <cmath>

#include "QvCatalogueConfig.h"
#include "QvMerovin.Parts.h"
#include "QvMerovin.h"
#include "QvParts7.h"
#include "QvPolyeder.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Models the adapters, the foot and the clamp plates as solids whose sizes derive mainly from the
// raster RM. OnCreateByParam() collects the sizes, for some articles by a row of the catalogue
// configuration, and passes them to Init(). The rigid parts draw their bodies flat at the origin,
// turn and move them into place, set the stack vector and call Freeze(). The cube adapter and the
// clamp plates are chains of elements with variators between them, joined by AddRef() and placed
// by StackRebuild(). Plates often end 0.05 RM short of the mating face to leave room for a ring,
// so that measure links bodies, rings and stack points.
QV_RTTI_CLASS(QvMerovin, TQvMRStAdaQv) {}
QV_RTTI_CLASS(QvMerovin, TQvMRStAdaIII) {}
QV_RTTI_CLASS(QvMerovin, TQvMRStAdaIV) {}
QV_RTTI_CLASS(QvMerovin, TQvMRStAdaV) {}
QV_RTTI_CLASS(QvMerovin, TQvMRAdaFlansch) {}
QV_RTTI_CLASS(QvMerovin, TQvMRAdaAnschw) {}
QV_RTTI_CLASS(QvMerovin, TQvMRFuss) {}
QV_RTTI_CLASS(QvMerovin, TQvMRAdaQvStatic) {}
QV_RTTI_CLASS(QvMerovin, TQvMRAdaQv) {}
QV_RTTI_CLASS(QvMerovin, TQvMRAdaQvBock) {}
QV_RTTI_CLASS(QvMerovin, TQvMRSpPlH) {}
QV_RTTI_CLASS(QvMerovin, TQvMRSpPlV) {}

using namespace MerovinParts;

namespace {
// The name on the walls of a front adapter's block, turned upright.
void EngraveWalls(TQvKoerper& K, std::initializer_list<int> Walls, const std::string& Name,
                  double X, double Y, double H) {
    for (int w : Walls) {
        Engrave(PlateWall(K, w), Name, X, Y, H, 90);
    }
}

// The web of front adapters III and V, turned upright along -Y at (RM/2, -0.05·RM, Z).
std::unique_ptr<TQvKoerper> FrontWeb(double RM, double Z) {
    // The web is drawn lying along X and has its raster bore at X = RM. Both turns have to come
    // before the move, since the target position is given in the upright frame.
    auto k2 = Body("K2",
                   {{0, 0},
                    {1.25 * RM, 0},
                    {1.5 * RM, RM / 4},
                    {1.5 * RM, 0.75 * RM},
                    {1.25 * RM, RM},
                    {0, RM}},
                   Ts(RM));
    RasterBores(*k2, RM, RM / 2, RM);
    k2->RY270();
    k2->RZ90();
    k2->Move(RM / 2, -0.05 * RM, Z);
    return k2;
}

// A ring standing upright on the web at height Z.
std::unique_ptr<TQvZylinderLocal> UprightRing(const std::string& Name, double RM, double Z) {
    // The same 0.05 RM offset along Y as in FrontWeb() sets the ring against the web's face; the
    // two values have to change together.
    auto s = Ring(Name, RM, RM);
    s->RY90();
    s->RZ90();
    s->Move(0, -0.05 * RM, Z);
    return s;
}

// The rows of the flange and foot articles; any other article takes the last.
struct TFlangeRow {
    // X is the distance between the two fixing holes and D sets their size and their distance from
    // the tips.
    double X, D;
};
// The order is fixed by the configuration: row numbers 1 to 3 select the first three entries, and
// index 3 is the fallback in OnCreateByParam(). A new row needs a new limit and a new fallback
// index there.
const TFlangeRow FlangeRows[] = {{36, 5.5}, {56, 9}, {72, 11}, {50, 10}};
struct TFootRow {
    // X is the distance between the fixing holes, B1 and B2 are the sides of the base plate, and D
    // gives both the plate's thickness and the size of the holes.
    double X, B1, B2, D;
};
// Rows 1 to 4 come from the configuration, and index 4 is the fallback;
// TQvMRFuss::OnCreateByParam() repeats both numbers.
const TFootRow FootRows[] = {
    {25, 47, 24, 5.5}, {40, 75, 36, 6.6}, {80, 120, 55, 9}, {100, 150, 75, 13}, {50, 100, 50, 10}};
} // namespace

// ---- Front adapters ----

void TQvMRStAdaQv::Init(const std::string& AName, double RM, double RK, double L) {
    InitPart(*this, AName, L, RM / 2, RM / 2);
    Add(CreateLocalTube("D1", RM, RM / 2, RM, RM / 2, L, 0, AName));
    // The body follows RM, but the plug below it follows the other raster RK. It starts at -RK/4
    // and is RK/4 long, so it ends where the body begins and does not add to the stacking length
    // L.
    Add(CreateLocalTube("D2", RK / 2, RK / 4, RK / 2, RK / 4, RK / 4, -RK / 4));
    StackPlusAxis(*this, 2, L);
    Freeze();
}

void TQvMRStAdaQv::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("RRM", 0), GetParamFloat("L=", 0));
}

void TQvMRStAdaIII::Init(const std::string& AName, double RM) {
    InitPart(*this, AName, RM, RM / 2, RM / 2);
    auto k1 = Octagon("K1", RM, RM);
    Bore(k1->First(), RM / 2, RM / 2, RM / 4, RM / 2, true);
    EngraveWalls(*k1, {1, 3, 5, 7}, AName, RM / 8, -RM / 4, RM / 6);
    PlaceFirstBody(*k1, RM);
    Add(std::move(k1));
    Add(FrontWeb(RM, 1.05 * RM));
    Add(Ring("S1", RM, RM));
    Add(UprightRing("S2", RM, 2 * RM));
    // The quarter turn about X lets the next part continue from the upright ring on the web
    // instead of on top of the block.
    StackRotateAxis(*this, 0, 90);
    StackPlusAxis(*this, 2, 2 * RM);
    Freeze();
}

void TQvMRStAdaIII::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

void TQvMRStAdaIV::Init(const std::string& AName, double RM, double L, double M) {
    InitPart(*this, AName, L, RM / 2, RM / 2);
    // The part reaches 5 below its origin with the tube S1, so the web may only rise to L - 5 for
    // the overall length to be L.
    const double l = L - 5;
    auto k1 = Body("K1", {{0, 0}, {25, 0}, {25, 25}, {0, 25}}, RM);
    Bore(k1->First(), 12.5, 12.5, M / 2, M, true);
    EngraveWalls(*k1, {1, 2, 3, 4}, AName, RM / 12, -RM / 4, RM / 6);
    k1->Move(-12.5, -12.5, 0);
    // The web starts as wide as the 25 block, narrows to RM at l - 1.25 RM and to RM/2 at its end.
    // It is drawn from 0 but stands on the block, so its lengths are shorter than the final
    // heights by the block's height RM.
    auto k2 = Body("K2",
                   {{0, 0},
                    {l - 1.25 * RM, 12.5 - RM / 2},
                    {l - RM, 12.5 - RM / 4},
                    {l - RM, 12.5 + RM / 4},
                    {l - 1.25 * RM, 12.5 + RM / 2},
                    {0, 25}},
                   Ts(RM));
    // After the lift by RM the bore lies at l - RM/2, the height of ring S2 and of the stack
    // point. With L = 100 and RM = 16, l is 95: the bore is drawn at 71 and ends up at 87. The
    // three expressions must stay in step.
    RasterBores(*k2, l - 1.5 * RM, 12.5, RM);
    k2->RY270();
    k2->RZ90();
    k2->Move(12.5, -0.05 * RM, RM);
    Add(std::move(k1));
    Add(std::move(k2));
    Add(CreateLocalTube("S1", 24, M, 24, M, 5, -5));
    Add(UprightRing("S2", RM, l - RM / 2));
    StackRotateAxis(*this, 0, 90);
    StackPlusAxis(*this, 2, l - RM / 2);
    Freeze();
}

void TQvMRStAdaIV::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("L=", 0), 24);
}

void TQvMRStAdaV::Init(const std::string& AName, double RM) {
    InitPart(*this, AName, RM, RM / 2, RM / 2);
    auto k1 = Body("K1", {{0, 0}, {RM, 0}, {RM, RM}, {0, RM}}, RM / 2);
    Bore(k1->First(), RM / 2, RM / 2, 3, RM / 2, true);
    EngraveWalls(*k1, {1, 3}, AName, RM / 8, -RM / 4, RM / 6);
    PlaceFirstBody(*k1, RM);
    Add(std::move(k1));
    // Starting the web at RM/2, the top of the block, brings its bore at RM up to 1.5 RM, where
    // the ring and the stack point are.
    Add(FrontWeb(RM, RM / 2));
    Add(UprightRing("S", RM, 1.5 * RM));
    StackRotateAxis(*this, 0, 90);
    StackPlusAxis(*this, 2, 1.5 * RM);
    Freeze();
}

void TQvMRStAdaV::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

// ---- Flange adapter and adapter plate ----

void TQvMRAdaFlansch::Init(const std::string& AName, double RM, double X, double B, double D) {
    // Half the length of the flange. The holes lie D from either tip and therefore exactly X
    // apart: X = 36 and D = 5.5 give x0 = 23.5, a length of 47 and holes at 5.5 and 41.5.
    const double x0 = X / 2 + D;
    InitPart(*this, AName, x0, RM / 2, RM / 2);
    auto k = Body("K",
                  {{0, RM / 2 - D},
                   {x0 - RM / 4, 0},
                   {x0 + RM / 4, 0},
                   {2 * x0, RM / 2 - D},
                   {2 * x0, RM / 2 + D},
                   {x0 + RM / 4, RM},
                   {x0 - RM / 4, RM},
                   {0, RM / 2 + D}},
                  B - 0.05 * RM);
    // Both faces get their bores, because each face carries its own openings.
    for (TQvFlaeche* f : {k->First(), k->Last()}) {
        RasterBore(f, x0, RM / 2, RM);
        Bore(f, D, RM / 2, D / 2, 0.2 * RM);
        Bore(f, 2 * x0 - D, RM / 2, D / 2, 0.2 * RM);
    }
    for (int w : {1, 5}) {
        Engrave(PlateWall(*k, w), AName, 1, 1, B / 2 - 2);
    }
    // Brings the middle of the raster bore to the origin, above which the ring and the stack point
    // are set without any X or Y offset.
    k->Move(-x0, -RM / 2, 0);
    auto s1 = Ring("S1", RM, RM);
    s1->TZ(B - 0.05 * RM);
    Add(std::move(k));
    Add(std::move(s1));
    StackPlusAxis(*this, 2, B);
    Freeze();
}

void TQvMRAdaFlansch::OnCreateByParam() {
    const std::string n = GetParamStr("N");
    const int row = QvCatalogueConfig().ArticleRow("MRFlansch", n, 3);
    // Row numbers start at 1 and 0 stands for no row. Row 2 gives the second entry, 56 and 9; an
    // article without a row gets 50 and 10.
    const TFlangeRow& r = FlangeRows[row > 0 ? row - 1 : 3];
    Init(n, GetParamRastermass(), r.X, GetParamFloat("B=", 0), r.D);
}

void TQvMRAdaAnschw::Init(const std::string& AName, double RM) {
    InitPart(*this, AName, 2.5 * RM, RM, RM / 2);
    auto k = Body("K",
                  {{0, RM / 4},
                   {RM / 4, 0},
                   {2.5 * RM, 0},
                   {2.5 * RM, RM},
                   {RM / 4, RM},
                   {0, 0.75 * RM},
                   {0, RM / 4}},
                  Ts(RM));
    RasterBores(*k, RM / 2, RM / 2, RM);
    for (int w : {2, 4}) {
        Engrave(PlateWall(*k, w), AName, 1, 1, RM / 4 - 2);
    }
    // The raster bore is drawn at (RM/2, RM/2); this move puts it on the origin, in line with ring
    // and stack point. The plate then extends from -RM/2 to 2 RM along X.
    k->Move(-RM / 2, -RM / 2, 0);
    auto s1 = Ring("S1", RM, RM);
    s1->TZ(Ts(RM));
    Add(std::move(k));
    Add(std::move(s1));
    StackPlusAxis(*this, 2, RM / 2);
    Freeze();
}

void TQvMRAdaAnschw::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

// ---- Foot ----

void TQvMRFuss::Init(const std::string& AName, double RM, double L, double B1, double B2, double X,
                     double D) {
    InitPart(*this, AName, L, RM / 2, RM / 2);
    auto k1 = Body("K1", {{0, 0}, {B1, 0}, {B1, B2}, {0, B2}}, D);
    // Both faces are bored to the depth D/2, so the two halves meet in the middle of the plate of
    // thickness D.
    for (TQvFlaeche* f : {k1->First(), k1->Last()}) {
        Bore(f, B1 / 2 - X / 2, RM, D / 2, D / 2);
        Bore(f, B1 / 2 + X / 2, RM, D / 2, D / 2);
    }
    Engrave(k1->Last(), AName, RM / 8, B2 - RM / 2, RM / 4);
    // The web is drawn in its own plane with its foot at 0, so D is taken off its heights and
    // comes back with the move onto the base plate. It narrows from B1 to RM and then to RM/2 at
    // the top.
    auto k2 = Body("K2",
                   {{0, 0},
                    {B1, 0},
                    {B1 / 2 + RM / 2, L - RM / 4 - D},
                    {B1 / 2 + RM / 4, L - D},
                    {B1 / 2 - RM / 4, L - D},
                    {B1 / 2 - RM / 2, L - RM / 4 - D}},
                   Ts(RM));
    // With L = 100, RM = 16 and D = 5.5 the bore is drawn at 86.5 and comes to 92 after the move,
    // which is the height L - RM/2 given to ring S1.
    RasterBores(*k2, B1 / 2, L - RM / 2 - D, RM);
    for (TQvFlaeche* f : {k2->First(), k2->Last()}) {
        Engrave(f, AName, RM / 8, RM / 8, RM / 4);
    }
    k2->RX90();
    k2->Move(0, RM / 2 - 0.05 * RM, D);
    auto s1 = Ring("S1", RM, RM);
    s1->RX90();
    s1->Move(B1 / 2, RM / 2, L - RM / 2);
    Add(std::move(k1));
    Add(std::move(k2));
    Add(std::move(s1));
    StackRotateAxis(*this, 0, 90);
    StackPlusAxis(*this, 0, RM / 2);
    StackPlusAxis(*this, 1, -(L - RM / 2));
    Freeze();
}

void TQvMRFuss::OnCreateByParam() {
    const std::string n = GetParamStr("N");
    const int row = QvCatalogueConfig().ArticleRow("MRFuss", n, 4);
    // An article without a row falls back to the last entry, index 4.
    const TFootRow& r = FootRows[row > 0 ? row - 1 : 4];
    Init(n, GetParamRastermass(), GetParamFloat("L", 0), r.B1, r.B2, r.X, r.D);
}

// ---- Adapter to the kit cube ----

void TQvMRAdaQvStatic::Init(const std::string& AName, double RM, double RK, double L, double B,
                            int Typ) {
    InitPart(*this, AName, L, RM / 2, RM / 2);
    // a is the thickness of the rings on the cube's faces. The body is moved in by a so that the
    // rings in front of it start at 0.
    const double a = RM / 16;
    const bool four = Typ == 2;
    auto k = Body("K", {{0, 0}, {L, 0}, {L, B}, {0, B}}, B);
    for (int i = 1; i < k->Count(); ++i) {
        Engrave(k->GetFlaeche(i), AName, RK / 12, -(RK / 12 + RK / 5), RK / 5, 90);
    }
    // Type 2 has four studs, one at each corner of a square with the side RK, and rings on five
    // faces. Otherwise there are two studs in a line, and the two end faces stay without rings.
    if (four) {
        for (auto [x, y] :
             {std::pair{L / 2 - RK / 2, B / 2 + RK / 2}, std::pair{L / 2 + RK / 2, B / 2 + RK / 2},
              std::pair{L / 2 - RK / 2, B / 2 - RK / 2},
              std::pair{L / 2 + RK / 2, B / 2 - RK / 2}}) {
            k->First()->AddNoppe(x, y, RK / 4.01, RK / 4);
        }
        k->Move(a, a, 0);
    } else {
        for (double x : {L / 2 - RK / 2, L / 2 + RK / 2}) {
            k->First()->AddNoppe(x, RK / 2, RK / 4, RK / 4);
        }
        k->Move(0, a, 0);
    }
    Add(std::move(k));
    const double e = four ? a : 0;
    // The turn decides which end of the ring the position names. With Axis 0 the ring extends from
    // Y back to Y - a, with Axis 1 from X on to X + a. So S2 is placed at a to fill 0 to a, but S4
    // at 0 to fill the same range along X.
    auto ring = [&](const std::string& N, int Axis, double X, double Y, double Z) {
        auto s = CreateLocalTube(N, RM, RM / 2, RM, RM / 2, a);
        if (Axis == 0) {
            s->RX90();
        } else if (Axis == 1) {
            s->RY90();
        }
        s->Move(X, Y, Z);
        Add(std::move(s));
    };
    ring("S1", 2, L / 2 + e, B / 2 + a, B);
    ring("S2", 0, L / 2 + e, a, B / 2);
    ring("S3", 0, L / 2 + e, B + 2 * a, B / 2);
    if (four) {
        ring("S4", 1, 0, B / 2 + a, B / 2);
        ring("S5", 1, L + a, B / 2 + a, B / 2);
    }
    // The turn and the move send a point (x, y) to (B/2 - y, x - L/2).
    RZ90();
    Move(B / 2, -L / 2, 0);
    Freeze();
    // The stack vector is given in the turned frame and names the middle of the top ring. The
    // body's centre y = B/2 + a becomes X = -a; with four studs its centre x = L/2 + a becomes Y =
    // a, otherwise Y stays 0. In height the ring adds its a to B.
    StackPlusAxis(*this, 0, -a);
    if (four) {
        StackPlusAxis(*this, 1, a);
    }
    StackPlusAxis(*this, 2, B + a);
}

void TQvMRAdaQv::Init(const std::string& AName, double RM, double RK, double L, int Typ) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    SetLWH(L, RM / 2, RM / 2);
    const double a = RM / 16;
    const bool four = Typ == 2;
    // Type 2 is a full cube with the side L, while the other form has the cross-section RK x RK.
    const double d = four ? L : RK;
    auto dummy = [&](const std::string& N, const TVector3D& P) {
        auto u = new TQvDummy(N, apNone, 0, 0, 0);
        u->SetStackPlus(P);
        AddRef(u, -1);
    };
    // The two dummies enclose the variator: the first raises the stack by d/2 + a, the second
    // lowers it by the same amount. The turn about Y therefore pivots at that height instead of at
    // the base. For RK = 25 and RM = 16 that is 12.5 + 1 = 13.5. The elements have to be added in
    // this order.
    dummy("Z-X", {0, 0, d / 2 + a});
    AddRef(new TQvVariatorRotateY(TranslateText("Seite X"), -90, 90, -90, -90), -1);
    dummy("Z+X", {0, 0, -(d / 2 + a)});
    AddRef(new TQvMRAdaQvStatic("K", RM, RK, L, d, Typ), -1);
    dummy("XY", four ? TVector3D{RM + a, RM - a, 0} : TVector3D{d / 2 + a, RM, 0});
    StackRebuild();
}

void TQvMRAdaQv::OnCreateByParam() {
    const std::string n = GetParamStr("N");
    const double rk = GetParamRastermass();
    int typ = 1;
    double size = 0;
    if (!QvCatalogueConfig().TryCubeAdapter(n, typ, size)) {
        // Both values are set again because a failed read may already have changed one of them.
        typ = 1;
        size = 0;
    }
    // A size of 0 stands for the kit raster. A row "2 16" gives type 2 with RM = 16, while RK
    // remains the raster from the parameters.
    Init(n, size > 0 ? size : rk, rk, GetParamFloat("L", 0), typ);
}

// ---- Block adapter ----

void TQvMRAdaQvBock::Init(const std::string& AName, double RM) {
    // The comparisons are exact, so only the rasters 16, 25 and 40 get a width of their own;
    // another value is used as the width itself.
    const double px = RM == 16 ? 25 : RM == 25 ? 40 : RM == 40 ? 65 : RM;
    // a is the height of the ring's centre above the base. For RM = 25, 15.625 is rounded to 16,
    // and the block becomes 12.5 + 16 = 28.5 high.
    const double a = static_cast<double>(RoundHalfAway(RM / 1.6));
    const double pz = RM / 2 + a;
    InitPart(*this, AName, px, RM, pz);
    auto p = std::make_unique<TQvPolyeder>("ADAB");
    p->AddPlane("B", 0, 0, 0, 0, 0, -1);
    p->AddPlane("X-", 0, 0, 0, -1, 0, 0);
    p->AddPlane("X+", px, 0, 0, 1, 0, 0);
    p->AddPlane("Y+", 0, 0.95 * RM, 0, 0, 1, 0);
    p->AddPlane("Y-", 0, 0, 0, 0, -1, 0);
    // Three sides lean inwards by 0.53 per unit of height over the upper 0.95 RM, about half of RM
    // at the top. The Y- side stays upright because it carries the ring.
    p->AddPlane("X-Z", 0, 0, pz - 0.95 * RM, -1, 0, 0.53);
    p->AddPlane("X+Z", px, 0, pz - 0.95 * RM, 1, 0, 0.53);
    p->AddPlane("Y+Z", 0, 0.95 * RM, pz - 0.95 * RM, 0, 1, 0.53);
    p->AddPlane("D", 0, 0, pz, 0, 0, 1);
    // Sets the block back by 0.05 RM so that the ring, placed at Y = 0, has room in front of the
    // upright face.
    p->TY(0.05 * RM);
    auto s = Ring("S", RM, RM);
    s->RX270();
    s->Move(px / 2, 0, pz - RM / 2);
    Add(std::move(p));
    Add(std::move(s));
    // The pins are one raster apart and reach RM/4 below the base.
    for (double x : {px / 2 - RM / 2, px / 2 + RM / 2}) {
        auto pin = CreateLocalTube("S", RM / 2, 0, RM / 2, 0, RM / 4);
        pin->Move(x, RM / 2, -RM / 4);
        Add(std::move(pin));
    }
    // Moves the middle of the block to X = RM, so the pins stand at RM/2 and 1.5 RM whatever the
    // width px is. The stack vector below uses the same RM.
    Move(RM - px / 2, 0, 0);
    Freeze();
    StackRotateAxis(*this, 0, 270);
    StackPlusAxis(*this, 0, RM);
    StackPlusAxis(*this, 2, pz - RM / 2);
}

void TQvMRAdaQvBock::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

// ---- Clamp plates ----

namespace {
void InitClampPlate(TQvDynMolecule& P, const std::string& AName, double RM, double L) {
    P.Clear();
    // The qualified call runs the element's Init() and not one that a derived plate declares under
    // the same name.
    P.TQvElement::Init(AName, ClassicProfileOf(RM, 1), true);
    P.SetLWH(L, RM / 2, RM / 2);
}
// Returns a new variator that the caller passes straight to AddRef(); it lets the plate shift by
// up to 5 either way.
TQvVariator* Offset(int Axis) {
    if (Axis == 0) {
        return new TQvVariatorTranslateX("X-Versatz", -5, 5, 0, 0);
    }
    return new TQvVariatorTranslateY("Y-Versatz", -5, 5, 0, 0);
}
} // namespace

void TQvMRSpPlH::Init(const std::string& AName, double RM, double L, double B, double D) {
    InitClampPlate(*this, AName, RM, L);
    // Height of the stud under the plate: stud, plate and the 0.05 RM for the ring add up to RM/2.
    // RM = 40 and D = 10 give 20 - 10 - 2 = 8.
    const double t0 = RM / 2 - D - 0.05 * RM;
    AddRef(Offset(0), -1);
    AddRef(Offset(1), -1);
    auto k = Body("K", {{0, 0}, {L, 0}, {L, B}, {0, B}}, D);
    k->First()->AddNoppe(RM / 2, B / 2, RM / 2, t0);
    for (TQvFlaeche* f : {k->First(), k->Last()}) {
        Engrave(f, AName, 1.5 * RM, B / 2 - RM / 4, RM / 4);
    }
    k->SetStackPlus({RM / 2, B / 2, t0 - 0.05 * RM});
    // The plate docks with the lower end of its stud, which lies t0 below the plate's own zero.
    k->SetStackMinus({RM / 2, B / 2, -t0});
    AddRef(k.release(), -1);
    AddRef(Ring("S1", RM, RM).release(), -1);
    StackRebuild();
    // A rebuild clears the stacking vector of the plate itself.
    StackPlusAxis(*this, 2, RM / 2);
}

void TQvMRSpPlH::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("L", 0), GetParamFloat("B", 0),
         GetParamFloat("D", 0));
}

// The taper's slope is the angle itself, not its tangent, as the catalogue's plates are drawn.
void TQvMRSpPlV::Init(const std::string& AName, double RM, double L, double B, double D) {
    InitClampPlate(*this, AName, RM, L);
    const double x0 = RM / 2, y0 = B / 2;
    // A plate no longer than its raster bore (and sizes not read) has no taper.
    double s = std::atan((y0 - x0) / (L - x0));
    if (!std::isfinite(s)) {
        s = 0;
    }
    // The edge starts at y0 - x0 beside the bore and falls by s per unit of length; t is its value
    // after RM, where the two bodies join. For RM = 40, B = 80 and L = 120, s is atan(0.2) =
    // 0.1974 and t is 12.10.
    const double t = y0 - x0 - RM * s;
    // The same edge carried on to the end of the plate. In that example it is 12.10 - 60 * 0.1974
    // = 0.26, so the end is 79.48 wide and not quite B.
    const double t2 = t - (L - 1.5 * RM) * s;
    AddRef(Offset(0), -1);
    auto k1 = Body("K1",
                   {{x0, y0 - x0},
                    {1.5 * RM, t},
                    {1.5 * RM, B - t},
                    {x0, y0 + x0},
                    {0, y0 + RM / 4},
                    {0, y0 - RM / 4}},
                   x0 - 0.05 * RM);
    RasterBores(*k1, x0, y0, RM);
    StackRotateAxis(*k1, 0, 90);
    StackRotateAxis(*k1, 1, 270);
    k1->SetStackPlus({L, B - x0, -0.05 * RM});
    // Shares the edge from t to B - t at 1.5 RM with K1, so a change to t must reach both
    // outlines. Only the thickness differs: this part has D.
    auto k2 = Body("K2", {{1.5 * RM, B - t}, {1.5 * RM, t}, {L, t2}, {L, B - t2}}, D);
    k2->SetStackMinus({x0, y0, 0});
    for (TQvFlaeche* f : {k2->First(), k2->Last()}) {
        Engrave(f, AName, RM / 8, -2 * RM, RM / 6);
    }
    // release() gives up the unique pointers here, so k1 and k2 must not be used after these
    // calls; their stack vectors and engravings have to be finished before.
    AddRef(k1.release(), -1);
    AddRef(k2.release(), -1);
    AddRef(Ring("S1", RM, RM).release(), -1);
    StackRebuild();
}

void TQvMRSpPlV::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass(), GetParamFloat("L", 0), GetParamFloat("B", 0),
         GetParamFloat("D", 0));
}
