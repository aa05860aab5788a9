// The ball pyramid and the adapters built on it; the double adapter assigns two sheet parts to
// its balls and moves itself so that both balls touch their sheets.
#include "QvKugelAdapter.h"

#include <cmath>
#include <limits>

#include "CatalogueModules.h"
#include "QvBlech.h"
#include "QvPartsLocal.h"
#include "QvPolyeder.h"
#include "QvUtils.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysMath.h"
#include "SysWin.h"

// Builds the ball-adapter blocks and, for the double adapter, works out the shift that lays both
// balls against two neighbouring sheets. The pyramid is the common body of two adapters; its
// constructor adds the balls in an order that BallCentre() relies on. InitBleche() decides which
// sheet belongs to which ball and keeps only their indices in the parent container. PlateAdjust()
// and GetDynamicStackOffs() look the sheets up again by these indices and hand them to FitTo(),
// which calculates without moving anything. Without valid indices neither of them fits the balls.
QV_RTTI_CLASS(QvKugelAdapter, TQvKugelPyramide) {}
QV_RTTI_CLASS(QvKugelAdapter, TQvEinfachKugelAda) {}
QV_RTTI_CLASS(QvKugelAdapter, TQvEinfachKugelAdaPyra) {}
QV_RTTI_CLASS(QvKugelAdapter, TQvDoppelKugelAda) {}

namespace {
// The ball adapters' pyramid: chamfers from 16.37 up, the ball centre 25 from its face.
constexpr double PyraH = 16.37;
// Offset along each axis, so the distance along the 45 degree rod is 17.68 * sqrt(2), about 25.
constexpr double PyraL = 17.68;

// The success flag of the lookup is dropped, so apNone is the result whenever the lookup leaves p
// untouched.
TQvProfile TwoUnitProfile(double RM) {
    TQvProfile p = apNone;
    TryClassicProfile(p, RM, 2, 2);
    return p;
}

void AddPlanes(TQvPolyeder& P,
               std::initializer_list<std::tuple<const char*, TVector3D, TVector3D>> Planes) {
    for (const auto& [name, point, normal] : Planes) {
        P.AddPlane(name, point, normal);
    }
}

// A rod with its collar at the face point Q, both standing at 45 degrees, and the ball.
void AddBall(TQvContainer& C, const std::string& Rod, const std::string& Collar,
             const std::string& Ball, double D, const TVector3D& Q, double L) {
    auto rod = std::make_unique<TQvZylinderLocal>(Rod, D - 3, 0, D - 3, 0, 25);
    rod->RY(45);
    rod->Move(Q);
    auto collar = std::make_unique<TQvZylinderLocal>(Collar, D, 0, D, 0, 5.1);
    // The shift comes before the tilt so that it runs along the rod's own axis; after RY(45) it
    // would run along the vertical instead.
    collar->TZ(-5);
    collar->RY(45);
    collar->Move(Q);
    auto ball = std::make_unique<TQvKugelLocal>(Ball, D);
    ball->Move(Q[0] + L, Q[1], Q[2] + L);
    C.Add(std::move(rod));
    C.Add(std::move(collar));
    C.Add(std::move(ball));
}

// The direction in plane E along the projection of N whose difference to N is perpendicular
// to N; false when N stands perpendicular on E.
bool InPlaneDirection(const TVector4D& E, const TVector3D& P, const TVector3D& N, TVector3D& F) {
    // P must lie in E, otherwise u would also contain the offset of P from the plane. For a unit N
    // the result has the length 1/a, which makes F * N equal to 1. With E as z = 0 and N = (0.6,
    // 0, 0.8), a is 0.6 and c is 0.8, so F = (1.667, 0, 0); F - N = (1.067, 0, -0.8) is
    // perpendicular to N.
    const TVector3D q = AddVector3D(P, N);
    const TVector3D u = SubtractVector3D(ProjectPointOnPlane(E, q), P);
    const double a = VectorLength3D(u), c = PlaneDistance(E, q);
    // Written as a negated comparison so that a NaN length is refused as well, before the division
    // by a.
    if (!(a > 1e-12)) {
        return false;
    }
    F = ScaleVector3D(u, (a + c * c / a) / a);
    return true;
}

bool IsFiniteVector(const TVector3D& V) {
    return std::isfinite(V[0]) && std::isfinite(V[1]) && std::isfinite(V[2]);
}
} // namespace

// ---- TQvKugelPyramide ----

TQvKugelPyramide::TQvKugelPyramide(const std::string& AName, double D, double A, double H, double L,
                                   double RM, int NK) {
    TQvElement::Init(AName, TwoUnitProfile(RM), true);
    auto p = std::make_unique<TQvPolyeder>("P");
    // A block of 50 x 50 x 40 whose four sides lean inwards at 45 degrees from the height H up.
    // With H = 16.37 each chamfer has come in by 40 - 16.37 = 23.63 at the top, which leaves a
    // face 2.74 wide.
    AddPlanes(*p, {{"B", {0, 0, 0}, {0, 0, -1}},
                   {"X-", {0, 0, 0}, {-1, 0, 0}},
                   {"X+", {50, 0, 0}, {1, 0, 0}},
                   {"Y+", {0, 50, 0}, {0, 1, 0}},
                   {"Y-", {0, 0, 0}, {0, -1, 0}},
                   {"D", {0, 0, 40}, {0, 0, 1}},
                   {"S1", {0, 0, H}, {-1, 0, 1}},
                   {"S2", {50, 0, H}, {1, 0, 1}},
                   {"S3", {0, 0, H}, {0, -1, 1}},
                   {"S4", {0, 50, H}, {0, 1, 1}}});
    Add(std::move(p));
    // The foot point lies on the chamfer S2 for every A, because (50 - A) + (H + A) stays 50 + H.
    // This ball has to be added before the other one: BallCentre() counts balls in container
    // order, and Kugel1M() asks for the first.
    AddBall(*this, "Z2", "Z4", "K2", D, {50 - A, 25, H + A}, L);
    if (NK == 2) {
        // The second ball stands at the lower edge of the same chamfer, which is the case A = 0.
        AddBall(*this, "Z1", "Z3", "K1", D, {50, 25, H}, L);
    }
}

// ---- TQvEinfachKugelAda ----

void TQvEinfachKugelAda::Init(const std::string& AName, double RM) {
    Clear();
    TQvElement::Init(AName, apNone, true);
    auto p = std::make_unique<TQvPolyeder>("P");
    AddPlanes(*p, {{"B", {0, 0, 0}, {0, 0, -1}},
                   {"X-", {0, 0, 0}, {-1, 0, 0}},
                   {"X+", {2 * RM, 0, 0}, {1, 0, 0}},
                   {"Y+", {0, 2 * RM, 0}, {0, 1, 0}},
                   {"Y-", {0, 0, 0}, {0, -1, 0}},
                   {"D", {0, 0, 0.4 * RM}, {0, 0, 1}}});
    auto p1 = std::make_unique<TQvPolyeder>("P1");
    AddPlanes(*p1, {{"B", {0, 0, 0.4 * RM}, {0, 0, -1}},
                    {"X-", {2.5, 0, 0}, {-1, 0, 0}},
                    {"X+", {35, 0, 0}, {1, 0, 0}},
                    {"Y+", {0, 35, 0}, {0, 1, 0}},
                    {"Y-", {0, 2.5, 0}, {0, -1, 0}},
                    {"D", {0, 0, RM}, {0, 0, 1}}});
    p1->AddCurveDirection({1, 0, 0});
    p1->AddBohrung(12.5, 12.5, RM / 4, RM / 4, true);
    p1->AddBohrung(25, 25, RM / 4, RM / 4, true);
    // The slanted planes cut the square down to a strip along the diagonal that carries both
    // bores: x + y runs from 11 to 64, and x and y differ by at most 14. These limits are fixed
    // numbers, whereas the base plate and the heights scale with RM.
    AddPlanes(*p1, {{"XY-", {5.5, 5.5, 0}, {-1, -1, 0}},
                    {"XY+", {32, 32, 0}, {1, 1, 0}},
                    {"YX+", {32, 18, 0}, {1, -1, 0}},
                    {"YX-", {18, 32, 0}, {-1, 1, 0}}});
    Add(std::move(p));
    Add(std::move(p1));
    SetStackPlus({RM, RM, RM});
}

std::string TQvEinfachKugelAda::PartListInfo() {
    return TQvMolecule::PartListInfo() + " " + StackOffsSeq();
}

void TQvEinfachKugelAda::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamRastermass());
}

// ---- TQvEinfachKugelAdaPyra ----

void TQvEinfachKugelAdaPyra::Init(const std::string& AName, double D, double P, double RM) {
    Clear();
    TQvElement::Init(AName, TwoUnitProfile(RM), true);
    // P is measured along the 45 degree face, so each axis gets P / sqrt(2); P = 10 gives c =
    // 7.07.
    const double c = P * std::sqrt(2.0) / 2;
    Add(std::make_unique<TQvKugelPyramide>(AName, D, c, PyraH, PyraL, RM, 1));
    // The stack point is the top of the ball: 67.68 is 50 + PyraL and 34.05 is PyraH + PyraL. With
    // D = 10 and P = 10 it lies at (60.61, 25, 46.12). A change to the pyramid's constants has to
    // be carried over here by hand.
    SetStackPlus({67.68 - c, 25, D / 2 + c + 34.05});
}

std::string TQvEinfachKugelAdaPyra::PartListInfo() {
    return TQvMolecule::PartListInfo() + " " + StackOffsSeq();
}

void TQvEinfachKugelAdaPyra::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("D", 0), GetParamFloat("P=", 0), GetParamRastermass());
}

// ---- TQvDoppelKugelAda ----

void TQvDoppelKugelAda::Init(const std::string& AName, double D, double A, double RM) {
    Clear();
    TQvElement::Init(AName, TwoUnitProfile(RM), true);
    FD = D;
    FA = A * std::sqrt(2.0) / 2;
    // In the sheet indices -1 means not assigned. In the ball indices -2 means not searched yet
    // and -1 searched without success, so they go back to -2 whenever the pyramid is built anew.
    FB1 = FB2 = -1;
    FK1 = FK2 = -2;
    Add(std::make_unique<TQvKugelPyramide>(AName, D, FA, PyraH, PyraL, RM, 2));
    // The top of the second ball, the one that stands at the chamfer's edge and does not depend on
    // A.
    SetStackPlus({67.68, 25, D / 2 + 34.05});
}

TQvKugelPyramide* TQvDoppelKugelAda::KP() const {
    return Count() > 0 ? dynamic_cast<TQvKugelPyramide*>(First()) : nullptr;
}

// Finds the Nth ball among the pyramid's elements once and keeps its position in Index. Without a
// pyramid Index stays untouched, so a later call can still search; after a failed search it is -1
// and the origin is returned until Index is reset to -2.
TVector3D TQvDoppelKugelAda::BallCentre(int& Index, int Nth) {
    TQvKugelPyramide* kp = KP();
    if (!kp) {
        return ZeroVector3D;
    }
    if (Index == -2) {
        Index = -1;
        for (int i = 0, seen = 0; i < kp->Count() && Index < 0; ++i) {
            if (dynamic_cast<TQvKugelLocal*>(kp->GetElement(i)) && ++seen == Nth) {
                Index = i;
            }
        }
    }
    TQvElement* b = Index >= 0 && Index < kp->Count() ? kp->GetElement(Index) : nullptr;
    return b ? b->VV() : ZeroVector3D;
}

TVector3D TQvDoppelKugelAda::Kugel1M() {
    return BallCentre(FK1, 1);
}

TVector3D TQvDoppelKugelAda::Kugel2M() {
    return BallCentre(FK2, 2);
}

std::vector<double> TQvDoppelKugelAda::AnlageKugelUnten() {
    const TVector3D k = Kugel1M();
    return {k[0], k[1], k[2], Kugel1R()};
}

std::vector<double> TQvDoppelKugelAda::AnlageKugelOben() {
    const TVector3D k = Kugel2M();
    return {k[0], k[1], k[2], Kugel2R()};
}

// The index counts among the adapter's siblings and is resolved on each call, so inserting or
// removing parts in the parent can make a stored index name another part. An index that names
// something other than a sheet gives null.
TQvBlech* TQvDoppelKugelAda::SheetAt(int Index) const {
    TQvContainer* c = ParentContainer();
    if (!c || Index < 0 || Index >= c->Count()) {
        return nullptr;
    }
    return dynamic_cast<TQvBlech*>(c->GetElement(Index));
}

double TQvDoppelKugelAda::InitBleche(int Bi1, int Bi2) {
    FB1 = FB2 = -1;
    TQvBlech* s1 = SheetAt(Bi1);
    TQvBlech* s2 = SheetAt(Bi2);
    if (!s1 || !s2) {
        return std::numeric_limits<double>::max();
    }
    const TVector3D o1 = s1->Oben(), o2 = s2->Oben(), k1 = Kugel1M(), k2 = Kugel2M();
    auto sq = [](const TVector3D& A, const TVector3D& B) {
        const double d = VectorLength3D(SubtractVector3D(A, B));
        return d * d;
    };
    // Compares the straight with the crosswise assignment by the root of the summed squares of
    // both distances. Distances of 3 and 4 give 5, crosswise 6 and 8 give 10, so the order of the
    // arguments stays; it also stays on a tie. The sheet given to the first ball becomes the stack
    // reference.
    const double e = std::sqrt(sq(k1, o1) + sq(k2, o2));
    const double f = std::sqrt(sq(k1, o2) + sq(k2, o1));
    if (e <= f) {
        FB1 = Bi1, FB2 = Bi2;
        AssignStackRef(s1, Bi1);
        return e;
    }
    FB1 = Bi2, FB2 = Bi1;
    AssignStackRef(s2, Bi2);
    return f;
}

// Keeps the adapter's orientation and looks for a pure shift: the vector p between the balls is
// constant, and each ball centre must lie sheet thickness plus ball radius behind its sheet's
// Oben() point, measured against the normal. The early returns still carry a position that
// satisfies the first sheet alone, with Solved false.
TQvDoppelKugelAda::TFit TQvDoppelKugelAda::FitTo(TQvBlech& S1, TQvBlech& S2, bool Quiet) {
    TFit r;
    const TVector3D k1 = Kugel1M(), k2 = Kugel2M();
    const TVector3D p = SubtractVector3D(k2, k1);
    const TVector3D p1 = S1.Oben(), p2 = S2.Oben();
    const TVector3D n1 = Normalized3D(S1.Normale()), n2 = Normalized3D(S2.Normale());
    const TVector3D a1 = SubtractVector3D(p1, ScaleVector3D(n1, S1.Dicke() + Kugel1R()));
    r.C1 = a1;
    r.C2 = AddVector3D(a1, p);
    r.Contact1 = p1;
    r.Contact2 = p2;
    // Equal sheet points, or a second point on the first normal, span no plane: no fit.
    TVector4D e;
    const TVector3D en = CrossProduct3D(SubtractVector3D(p2, p1), n1);
    if (!(VectorLength3D(en) > 1e-9) || !TryPlaneFromPointNormal(p1, en, e)) {
        return r;
    }
    const TVector3D n = PlaneNormal(e);
    TVector3D f1, f2;
    // The plane e contains n1 by construction, so the first projection returns n1 itself; it is n2
    // that can stand perpendicular to e.
    const bool projected = InPlaneDirection(e, p1, n1, f1) && InPlaneDirection(e, p2, n2, f2);
    QV_ASSERT(projected || Quiet);
    if (!projected) {
        return r;
    }
    // f2 is longer than n2 when n2 leans out of e. That extra length keeps a2 both in e and at the
    // full distance from the second sheet.
    const TVector3D a2 = SubtractVector3D(p2, ScaleVector3D(f2, S2.Dicke() + Kugel2R()));
    // v1 is a direction within the first sheet, v2 and v3 span the second. Sliding along them
    // leaves the distance to the respective sheet unchanged, so the three unknowns are pure
    // slides.
    const TVector3D v1 = CrossProduct3D(n, f1), v2 = CrossProduct3D(n, f2);
    const TVector3D v3 = CrossProduct3D(n2, v2);
    TVector3D x;
    const TVector3D rhs = SubtractVector3D(AddVector3D(p, a1), a2);
    // Parallel sheets make v1 and v2 parallel, and the system then has no unique solution. The
    // finiteness test also keeps overflowed results out of the placement.
    if (!SolveVectorSystem3D(v1, v2, v3, rhs, x, 0, 0) || !IsFiniteVector(x)) {
        return r;
    }
    r.C1 = AddVector3D(a1, ScaleVector3D(v1, x[0]));
    r.C2 = AddVector3D(r.C1, p);
    r.Contact1 = AddVector3D(p1, ScaleVector3D(v1, x[0]));
    r.Contact2 =
        SubtractVector3D(p2, AddVector3D(ScaleVector3D(v2, x[1]), ScaleVector3D(v3, x[2])));
    r.Solved = IsFiniteVector(r.C1);
    return r;
}

bool TQvDoppelKugelAda::PlateAdjust() {
    TQvBlech* s1 = FB1 >= 0 && FB2 >= 0 ? SheetAt(FB1) : nullptr;
    TQvBlech* s2 = s1 ? SheetAt(FB2) : nullptr;
    if (!s1 || !s2) {
        return false;
    }
    const TVector3D k1 = Kugel1M();
    const TFit f = FitTo(*s1, *s2);
    // The move is made for an unsolved fit too: C1 then sets only the first ball against its
    // sheet, and the false result tells the caller so.
    Move(SubtractVector3D(f.C1, k1));
    return f.Solved;
}

// Runs on every stack rebuild: a fit that cannot be made leaves the placement as it is.
TMatrix TQvDoppelKugelAda::GetDynamicStackOffs() {
    const TMatrix base = TQvMolecule::GetDynamicStackOffs();
    TQvBlech* s1 = FB1 >= 0 && FB2 >= 0 ? SheetAt(FB1) : nullptr;
    TQvBlech* s2 = s1 ? SheetAt(FB2) : nullptr;
    if (!s1 || !s2) {
        return base;
    }
    const TVector3D k1 = Kugel1M();
    // Quiet, because this runs within rebuilds, where a sheet in an unsuitable position must not
    // raise the assertion.
    const TFit f = FitTo(*s1, *s2, true);
    if (!f.Solved) {
        return base;
    }
    // The correction is measured from where the ball stands now, so it shrinks to zero once the
    // ball is at C1.
    return MultiplyMatrix(base, TCreateMatrix::TXYZ(SubtractVector3D(f.C1, k1)));
}

std::string TQvDoppelKugelAda::PartListInfo() {
    // FA holds the offset per axis; the factor sqrt(2) turns it back into the length along the
    // face given to Init().
    return SafeFormat("%s A=%s",
                      {TQvMolecule::PartListInfo(), FloatToStrDec3(FA * std::sqrt(2.0))});
}

void TQvDoppelKugelAda::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvMolecule::AssignFrom(Base, NewName);
    if (const auto* d = dynamic_cast<const TQvDoppelKugelAda*>(&Base)) {
        FD = d->FD;
        FA = d->FA;
        // Copied as plain numbers: the clone looks for its sheets at the same positions in its own
        // parent.
        FB1 = d->FB1;
        FB2 = d->FB2;
    }
    // The clone's balls are its own pyramid's.
    FK1 = FK2 = -2;
}

void TQvDoppelKugelAda::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamFloat("D", 0), GetParamFloat("A=", 0), GetParamRastermass());
}

// ---- Unit ----

void QvKugelAdapterInitialize() {
    RegisterRttiTypes<TQvKugelPyramide>();
    RegisterCatalogueUnit<TQvEinfachKugelAda, TQvEinfachKugelAdaPyra, TQvDoppelKugelAda>(
        "QvKugelAdapter");
}

void QvKugelAdapterFinalize() {}
