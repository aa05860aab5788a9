// Convex polyhedra: planes, vertices, facets, curves, distance, the plane file and the dump.
#include "OpenPolyeder.h"

#include <cmath>

#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "RtlStrings.h"
#include "SysHNF3D.h"
#include "SysMath.h"
#include "SysWin.h"

// Keeps a convex body as the common inner side of its planes, whose normals point outwards.
// TPolyeder owns the planes and the vertices; a vertex points back to the three planes that made
// it, and a facet points to its vertices. Each plane passed to Add cuts the body: new vertices
// come from triples of planes, then whatever lies outside is dropped. Facet outlines are derived
// from the vertices only when the faces are next drawn, so a change to the body just clears a
// flag. Curves on a plane are stored in the plane's own frame and move with it.
QV_RTTI_CLASS(OpenPolyeder, TPolyPlane) {}
QV_RTTI_CLASS(OpenPolyeder, TPolyPoint) {}
QV_RTTI_CLASS(OpenPolyeder, TPolyeder) {}

namespace {
// The in-plane directions of a normal: fixed pairs for the six axis directions.
void DirsOfNormal(const TVector3D& N, TVector3D& A, TVector3D& B) {
    // N must not be zero, since its length is a divisor here. That length is also given to both
    // results, so the normal sets the size of the frame.
    const double l = VectorLength3D(N);
    const TVector3D n = ScaleVector3D(N, 1 / l);
    struct TAxisDirs {
        TVector3D N, A, B;
    };
    // In each row A x B gives N, so the frame is right-handed for negative axes too.
    static const TAxisDirs Table[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    bool found = false;
    for (const TAxisDirs& t : Table) {
        if (Distance3D(n, t.N) <= 1e-6) {
            A = t.A;
            B = t.B;
            found = true;
            break;
        }
    }
    if (!found) {
        // For a slanted normal, two components of A are kept and the first one with a nonzero n[k]
        // is solved from n * A = 0. With n = (0.6, 0.8, 0) and l = 1, A[0] = -(0.8 + 0) / 0.6 =
        // -1.333, so A = (-1.333, 1, 1) before scaling.
        A = {l, l, l};
        for (int k = 0; k < 3; ++k) {
            if (n[k] != 0) {
                const int i = (k + 1) % 3, j = (k + 2) % 3;
                A[k] = -(n[i] * A[i] + n[j] * A[j]) / n[k];
                break;
            }
        }
        // Crossing N with A, in this order, keeps A x B on the side of N as in the table.
        B = NormalizedCross3D(N, A);
    }
    A = ScaledToLength3D(Normalized3D(A), l);
    B = ScaledToLength3D(Normalized3D(B), l);
}

// Runs of blanks count as one separator, so no empty token is returned and a blank line gives an
// empty list.
std::vector<std::string> SplitBlanks(const std::string& S) {
    std::vector<std::string> res;
    std::string cur;
    for (const char c : S) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!cur.empty()) {
                res.push_back(cur);
                cur.clear();
            }
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) {
        res.push_back(cur);
    }
    return res;
}

// Numbers beyond this in a plane file are refused: the facet solvers lose the plane there.
constexpr double MaxFileValue = 1e6;

// The old length is put back after the transform, so a scaling matrix turns a direction but does
// not stretch it.
TVector3D MovedDirection(const TVector3D& D, const TMatrix& TM) {
    return ScaledToLength3D(TransformDirectionNormalized3D(D, TM), VectorLength3D(D));
}
} // namespace

// ---- TPolyPlane ----

TPolyPlane::TPolyPlane(const std::string& Name, const TVector3D& P, const TVector3D& A,
                       const TVector3D& B) {
    Init(Name, P, A, B, {0, 0, 1});
    FHNF = PlaneFromPointDirs(P, A, B);
}

TPolyPlane::TPolyPlane(const std::string& Name, const TVector3D& P, const TVector3D& N) {
    TVector3D a{}, b{};
    DirsOfNormal(N, a, b);
    Init(Name, P, a, b, N);
    FHNF = PlaneFromPointNormal(P, ScaleVector3D(N, 1 / VectorLength3D(N)));
}

TPolyPlane::~TPolyPlane() = default;

// The contour added here is number 0, the facet outline. AddPoint and ClearPoints rely on that
// index, and curves come after it.
void TPolyPlane::Init(const std::string& Name, const TVector3D& P, const TVector3D& A,
                      const TVector3D& B, const TVector3D& Height) {
    FName = Name;
    FP = FQ = P;
    FA = FU = A;
    FB = FV = B;
    FFace = std::make_unique<TStrucFace>(P, A, B, TDrawClassSet());
    FFace->Add(std::make_unique<TFaceContour>(focOutline, Height));
}

// The constructor resets the curve frame and derives the plane afresh from P, A and B, so these
// are overwritten with the source's values. The vertex list stays empty, because its pointers
// belong to the source's body; ValidateFacet fills it again.
std::unique_ptr<TPolyPlane> TPolyPlane::Clone(TPolyPlane& PP) {
    auto p = std::make_unique<TPolyPlane>(PP.FName, PP.FP, PP.FA, PP.FB);
    p->FQ = PP.FQ;
    p->FU = PP.FU;
    p->FV = PP.FV;
    p->FHNF = PP.FHNF;
    p->FFace = TStrucFace::Clone(*PP.FFace);
    return p;
}

TPolyPoint& TPolyPlane::Points(int I) const {
    return StrucItemAt(FPointList, I);
}

// Gives Q in the plane's frame: multiples of A and B from P, and a third value that is the part
// off the plane. Callers check that this third value is near zero. With A 10 long, a point 5 along
// it has the first value 0.5.
TVector3D TPolyPlane::Lambda(const TVector3D& Q) const {
    TVector3D x{};
    QV_ASSERT(SolveOffsetSystem3D(Q, FP, FA, FB, N(), x));
    return x;
}

// Sets the curve frame for the calls that follow: V lies in the plane at a right angle to U and is
// equally long. The origin FQ stays as it is.
void TPolyPlane::AddCurveDirection(const TVector3D& U) {
    FU = U;
    FV = ScaledToLength3D(NormalizedCross3D(N(), U), VectorLength3D(U));
}

void TPolyPlane::AddCurveBegin(TFaceObjectClass Mode, double Z) {
    QV_ASSERT(VectorLength3D(FU) * VectorLength3D(FV) != 0);
    const TVector3D w = CrossProduct3D(FU, FV);
    // The root of the area spanned by U and V is the scale for Z, so heights use the same unit as
    // curve coordinates. With U and V perpendicular and 10 long, the area is 100, e is 10 and Z =
    // 0.5 gives a height of 5.
    const double e = std::sqrt(VectorLength3D(w));
    const TVector3D up = Normalized3D(w), down = NegateVector3D(up);
    // The order of U and V may turn their cross product to either side, so the direction closer to
    // the plane's normal is taken and a positive Z points outwards.
    const TVector3D dir = SquaredDistance3D(up, N()) < SquaredDistance3D(down, N()) ? up : down;
    FFace->Add(std::make_unique<TFaceContour>(Mode, ScaleVector3D(dir, e * Z)));
}

void TPolyPlane::AddCurvePoint(double U, double V) {
    const TVector3D x0 = PointPlus2Vectors3D(FQ, U, FU, V, FV);
    const TVector3D cn = NormalizedCross3D(FU, FV);
    TVector3D x{};
    // U and V need not lie in the plane. The two helper planes both contain the line through x0
    // along cn, so the intersection is x0 shifted along cn onto the facet's plane.
    QV_ASSERT(IntersectThreePlanes(FHNF, PlaneFromPointDirs(x0, cn, FU),
                                   PlaneFromPointDirs(x0, FV, cn), x));
    const TVector3D l = Lambda(x);
    QV_ASSERT(std::abs(l[2]) <= 1e-6);
    // The point goes to the contour added last, so AddCurveBegin must come first; without it the
    // last contour is the facet outline.
    FFace->Contour(FFace->Count() - 1).Add(l[0], l[1]);
}

void TPolyPlane::Transform(const TMatrix& TM) {
    FHNF = TransformPlane(FHNF, TM);
    FP = TransformPoint3D(FP, TM);
    FQ = TransformPoint3D(FQ, TM);
    FA = MovedDirection(FA, TM);
    FB = MovedDirection(FB, TM);
    FU = MovedDirection(FU, TM);
    FV = MovedDirection(FV, TM);
    // The facet and the curves are held in the face's frame: it moves along.
    FFace->SetFrame(FP, FA, FB);
}

// Keeps a plain pointer to the vertex, which the body owns. Vertices must arrive in order around
// the facet, since the outline is built in call order.
void TPolyPlane::AddPoint(TPolyPoint& Point) {
    FPointList.push_back(&Point);
    const TVector3D l = Lambda(Point.P());
    // The bound is wider than the 1e-6 for curve points, as a vertex is computed from three planes
    // and carries their rounding.
    QV_ASSERT(std::abs(l[2]) <= 0.001);
    FFace->Contour(0).Add(l[0], l[1]);
    FFace->SetPrepared(false);
}

void TPolyPlane::ClearPoints() {
    FPointList.clear();
    FFace->SetPrepared(false);
    FFace->Contour(0).ClearContour();
}

void TPolyPlane::DrawPlane() const {
    glxPushMatrix();
    glxSetWinColor(0x5050FF);
    glxTranslate3(FP);
    glxBegin(1);
    glxVertex3({0, 0, 0});
    glxVertex3(ScaleVector3D(N(), 100));
    glxEnd();
    glxSetWinColor(0x50FF50);
    glxBegin(9);
    glxNormal3(N());
    // The 33 corners run from k = 0 to 32, so the last falls on the first. They are relative to P
    // because of the translation above, and A and B serve as the half axes.
    for (int k = 0; k <= 32; ++k) {
        const double t = k * 2 * M_PI / 32;
        glxVertex3(Combine2Vectors3D(std::cos(t), FA, std::sin(t), FB));
    }
    glxEnd();
    glxPopMatrix();
}

// ---- TPolyPoint ----

void TPolyPoint::DrawPoint() const {
    glxPushMatrix();
    glxSetWinColor(0x5050FF);
    glxTranslate3(FP);
    glxKugel(3);
    glxPopMatrix();
}

// ---- TPolyeder ----

TPolyeder::TPolyeder() = default;
TPolyeder::~TPolyeder() = default;

TPolyPlane& TPolyeder::Planes(int I) const {
    return StrucItemAt(FPlaneList, I);
}

TPolyPoint& TPolyeder::Points(int I) const {
    return StrucItemAt(FPointList, I);
}

// Ignores case and returns the first match, or null. A plane merged in Add is found only under its
// joined name, such as "E1&E2".
TPolyPlane* TPolyeder::FindPlane(const std::string& Name) const {
    for (const auto& p : FPlaneList) {
        if (SameText(p->Name(), Name)) {
            return p.get();
        }
    }
    return nullptr;
}

void TPolyeder::Add(std::unique_ptr<TPolyPlane> Plane) {
    // Counts every call, including planes that are merged below or dropped as lying outside, so it
    // can exceed the number of planes held.
    ++FCount;
    for (const auto& p : FPlaneList) {
        // A plane equal to one already held adds no cut. Only its name is kept, and the facets
        // stay valid.
        if (Distance4D(p->HNF(), Plane->HNF()) <= 1e-6) {
            p->SetName(p->Name() + "&" + Plane->Name());
            return;
        }
    }
    FValidDrawFacet = false;
    const std::size_t n = FPlaneList.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            TPolyPlane& hi = *FPlaneList[i];
            TPolyPlane& hj = *FPlaneList[j];
            TVector3D x{};
            // The new plane is met with each pair of planes already held; pairs without a single
            // common point give nothing. For the sixth side of a box there are 10 pairs: 4 contain
            // the parallel opposite side, 2 are other opposite sides, and the last 4 give the new
            // corners.
            if (IntersectThreePlanes(Plane->HNF(), hi.HNF(), hj.HNF(), x)) {
                auto v = std::make_unique<TPolyPoint>(
                    Plane->Name() + "/" + hi.Name() + "/" + hj.Name(), x);
                v->H1 = Plane.get();
                v->H2 = &hi;
                v->H3 = &hj;
                FPointList.push_back(std::move(v));
            }
        }
    }
    // The plane must be in the list before the checks, so that it also cuts off old vertices.
    // Moving the pointer does not move the plane, so H1 stays valid.
    FPlaneList.push_back(std::move(Plane));
    // Vertices go before planes, because a plane is judged by the vertices that remain. Running
    // backwards keeps the indices still to come valid after an erase.
    for (std::size_t k = FPointList.size(); k-- > 0;) {
        if (CheckOuterPoint(*FPointList[k])) {
            FPointList.erase(FPointList.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    for (std::size_t k = FPlaneList.size(); k-- > 0;) {
        if (CheckOuterPlane(*FPlaneList[k])) {
            FPlaneList.erase(FPlaneList.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

bool TPolyeder::CheckOuterPoint(const TPolyPoint& Point) const {
    for (const auto& p : FPlaneList) {
        // The vertex is also tested against the planes that made it, so rounding there must come
        // out as 0 and not as a tiny positive distance.
        if (PlaneDistanceSnapped(p->HNF(), Point.P()) > 0) {
            return true;
        }
    }
    return false;
}

bool TPolyeder::CheckOuterPlane(const TPolyPlane& Plane) const {
    // Until the first vertex exists, no plane can be judged, so all stay. Later a plane is dropped
    // only when no vertex refers to it, which keeps H1 to H3 from dangling.
    if (FPointList.empty()) {
        return false;
    }
    for (const auto& v : FPointList) {
        if (v->HasPlane(&Plane)) {
            return false;
        }
    }
    return true;
}

void TPolyeder::ValidateFacet(TPolyPlane& Plane) {
    std::vector<TPolyPoint*> coll;
    for (const auto& v : FPointList) {
        if (v->HasPlane(&Plane)) {
            coll.push_back(v.get());
        }
    }
    // Where more than three planes meet, only the triples that are facet corners stay.
    auto edgeGoesOn = [&](const TPolyPoint* V, const TPolyPlane* H) {
        for (const TPolyPoint* w : coll) {
            if (w != V && w->HasPlane(H) && Distance3D(w->P(), V->P()) > 1e-6) {
                return true;
            }
        }
        return false;
    };
    // A vertex stays only if both its other planes lead to a vertex at another place on this
    // facet. At the tip of a pyramid with sides A, B, C, D in turn, facet A sees ABC, ABD and ACD
    // at one point. C shares no further vertex with A, so ABC and ACD go and ABD stays.
    for (std::size_t i = 0; i < coll.size();) {
        const TPolyPoint* v = coll[i];
        bool keep = true;
        for (const TPolyPlane* h : {v->H1, v->H2, v->H3}) {
            if (h != &Plane && !edgeGoesOn(v, h)) {
                keep = false;
            }
        }
        if (keep) {
            ++i;
        } else {
            coll.erase(coll.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    Plane.ClearPoints();
    // Fewer than three corners span no facet, so its outline stays empty.
    if (coll.size() <= 2) {
        return;
    }
    const TPolyPlane* e = nullptr;
    // Walks around the facet: e is the neighbour plane along the current edge, and the next corner
    // is one that also lies on it; e then changes to that corner's other plane. With corners 12,
    // 23, 34, 41 named by their side planes, starting with e = 1, the order is 12, 41, 34, 23.
    while (!coll.empty()) {
        auto it = coll.begin();
        if (e) {
            while (it != coll.end() && !(*it)->HasPlane(e)) {
                ++it;
            }
            if (it == coll.end()) {
                break;
            }
        }
        TPolyPoint* v = *it;
        if (!e) {
            e = v->H1 == &Plane ? v->H2 : v->H2 == &Plane ? v->H3 : v->H1;
        } else {
            for (const TPolyPlane* h : {v->H1, v->H2, v->H3}) {
                if (h != e && h != &Plane) {
                    e = h;
                    break;
                }
            }
        }
        coll.erase(it);
        Plane.AddPoint(*v);
    }
}

void TPolyeder::ValidateFacets() {
    if (FValidDrawFacet) {
        return;
    }
    for (auto& p : FPlaneList) {
        ValidateFacet(*p);
    }
    FValidDrawFacet = true;
}

// Does not clear first: the copied planes cut the body already held, and vertices are computed
// anew through Add.
void TPolyeder::Clone(TPolyeder& P) {
    for (auto& p : P.FPlaneList) {
        Add(TPolyPlane::Clone(*p));
    }
}

void TPolyeder::Clear() {
    FCount = 0;
    FValidDrawFacet = false;
    FPointList.clear();
    FPlaneList.clear();
}

// A line starting with E holds a name, a point and two directions; one starting with N holds a
// name, a point and an outward normal. Other lines are skipped. A false result can leave the
// planes read so far in the body.
bool TPolyeder::LoadFromFile(const std::string& FName) {
    Clear();
    try {
        TStringList sl;
        sl.LoadFromFile(FName);
        for (int i = 0; i < sl.Count(); ++i) {
            std::vector<std::string> tok = SplitBlanks(sl[i]);
            if (tok.empty()) {
                continue;
            }
            const char kind = tok[0][0];
            const int need = kind == 'E' ? 9 : kind == 'N' ? 6 : 0;
            if (need == 0) {
                continue;
            }
            double v[9] = {};
            // Numbers missing at the end of a line stay 0, and surplus ones are ignored.
            for (int k = 0; k < need && k + 1 < static_cast<int>(tok.size()); ++k) {
                v[k] = StrToFloatCommaOrZero(tok[static_cast<std::size_t>(k) + 1]);
                // Written as a negated comparison so that a NaN is refused as well.
                if (!(std::abs(v[k]) <= MaxFileValue)) {
                    return false;
                }
            }
            const TVector3D p{v[0], v[1], v[2]}, a{v[3], v[4], v[5]}, b{v[6], v[7], v[8]};
            // A file's plane without a normal or a frame would break the facets' solvers.
            const bool usable = kind == 'E'
                                    ? VectorLength3D(CrossProduct3D(a, b)) >=
                                              1e-6 * VectorLength3D(a) * VectorLength3D(b) &&
                                          VectorLength3D(a) >= 1e-6 && VectorLength3D(b) >= 1e-6
                                    : VectorLength3D(a) >= 1e-6;
            if (!usable) {
                return false;
            }
            if (kind == 'E') {
                Add(std::make_unique<TPolyPlane>(tok[0], p, a, b));
            } else {
                Add(std::make_unique<TPolyPlane>(tok[0], p, a));
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TPolyeder::DumpToFile(const std::string& FileName) const {
    auto num = [](const TVector3D& V) {
        return FloatToStrAligned(V[0], 0, 3) + " " + FloatToStrAligned(V[1], 0, 3) + " " +
               FloatToStrAligned(V[2], 0, 3);
    };
    TStringList sl;
    for (std::size_t i = 0; i < FPointList.size(); ++i) {
        const TPolyPoint& v = *FPointList[i];
        sl.Add("P[" + std::to_string(i) + "]=" + num(v.P()) + " (" + v.Name() + ")");
    }
    for (std::size_t i = 0; i < FPlaneList.size(); ++i) {
        const TPolyPlane& p = *FPlaneList[i];
        const TVector4D& h = p.HNF();
        sl.Add("");
        sl.Add("PlaneBegin[" + std::to_string(i) + "]=" + p.Name());
        sl.Add("P=" + num(p.P()));
        sl.Add("A=" + num(p.A()));
        sl.Add("B=" + num(p.B()));
        sl.Add("HNF=" + num({h[0], h[1], h[2]}) + " " + FloatToStrAligned(h[3], 0, 3));
        for (int j = 0; j < p.Count(); ++j) {
            sl.Add("P[" + std::to_string(j) + "]=" + num(p.Points(j).P()) + " (" +
                   p.Points(j).Name() + ")");
        }
        sl.Add("PlaneEnd");
    }
    sl.SaveToFile(FileName);
}

// Inside, the result is negative: the distance to the nearest plane. Outside, without Exact, it is
// the largest plane distance, which never exceeds the true one. A body without planes gives 0.
double TPolyeder::Distance(const TVector3D& V, bool Exact) const {
    double d = 0;
    const TPolyPlane* k = nullptr;
    for (const auto& p : FPlaneList) {
        const double dp = PlaneDistanceSnapped(p->HNF(), V);
        if (!k || dp > d) {
            d = dp;
            k = p.get();
        }
    }
    if (!Exact || d <= 0) {
        return d;
    }
    // The plane distance holds only if the foot lies on the body. For a cube from -1 to 1 and V =
    // (3, 2, 0), d is 2, but the foot (1, 2, 0) is still 1 beyond the y side, so the nearest
    // corner gives 2.449 instead.
    const TVector3D foot = ProjectPointOnPlane(k->HNF(), V);
    double df = 0;
    bool first = true;
    for (const auto& p : FPlaneList) {
        const double dp = PlaneDistanceSnapped(p->HNF(), foot);
        if (first || dp > df) {
            df = dp;
            first = false;
        }
    }
    if (df <= 0) {
        return d;
    }
    // Beyond an edge the nearest vertex stands for the body.
    double best = 0;
    for (std::size_t i = 0; i < FPointList.size(); ++i) {
        const double dv = Distance3D(V, FPointList[i]->P());
        if (i == 0 || dv < best) {
            best = dv;
        }
    }
    return best;
}

// Planes and vertices are moved by the same matrix and not intersected again, so the links between
// them stay as they are.
void TPolyeder::Transform(const TMatrix& TM) {
    for (auto& p : FPlaneList) {
        p->Transform(TM);
    }
    for (auto& v : FPointList) {
        v->Transform(TM);
    }
    FValidDrawFacet = false;
}

// All drawing methods pass through here, so outlines are brought up to date before any face is
// used.
template <class Fn> void TPolyeder::ForFaces(Fn&& Draw) {
    ValidateFacets();
    for (auto& p : FPlaneList) {
        Draw(p->Face());
    }
}

void TPolyeder::MakeFacesLight(TOpenBinaryConvexFaces& OB, const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeFacesLight(OB, TM); });
}
void TPolyeder::MakeFacesNormal(const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeFacesNormal(TM); });
}
void TPolyeder::MakeLinesNormal(const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeLinesNormal(TM); });
}
void TPolyeder::MakeFacesDetailed(const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeFacesDetailed(TM); });
}
void TPolyeder::MakeEdgesLight(TOpenBinaryEdges& OB, const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeEdgesLight(OB, TM); });
}
void TPolyeder::MakeEdgesNormal(const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeEdgesNormal(TM); });
}
void TPolyeder::MakeEdgesDetailed(const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeEdgesDetailed(TM); });
}
void TPolyeder::MakePointsStandard(TOpenBinaryPoints& OB, const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakePointsStandard(OB, TM); });
}
void TPolyeder::MakePointsAdditional(TOpenBinaryPoints& OB, const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakePointsAdditional(OB, TM); });
}
void TPolyeder::MakeCaption(const TMatrix& TM) {
    ForFaces([&](TStrucFace& F) { F.MakeCaption(TM); });
}

void OpenPolyederInitialize() {
    RegisterRttiTypes<TPolyPlane, TPolyPoint, TPolyeder>();
}
void OpenPolyederFinalize() {}
