// Collision tests of volume items, staged from cheap to exact: global boxes, enclosing
// cylinders, then the surfaces split into triangles; with the deep-check reports.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "QvUtils.h"
#include "QvVolume.h"
#include "SysMath.h"
#include "SysMatrix4D.h"
#include "SysRtti.h"
#include "SysWin.Files.h"
#include "SysWin.Tools.h"

QV_RTTI_NESTED_CLASS(QvVolume, TQvVolumeItem::TTriaMoeller, "TQvVolumeItem.TTriaMoeller") {}
QV_RTTI_NESTED_CLASS(QvVolume, TQvVolumeItem::TCEdge, "TQvVolumeItem.TCEdge") {}

namespace {
using TItem = TQvVolumeItem;

struct TDeepCheck {
    TItem::TOnLogBeginEvent OnLogBegin;
    TItem::TOnLogCollEvent OnLogColl;
    TItem::TOnLogBeginEvent OnLogEnd;
};
// Per thread, set by the collision checker of the model while it collects edges: tests that run
// on other threads meanwhile never call its unlocked lists.
thread_local TDeepCheck DeepCheck;
std::atomic<int> DumpCounter{0};

constexpr double EpsPlane = 1e-6;

TVector3D Sub(const TVector3D& A, const TVector3D& B) {
    return SubtractVector3D(A, B);
}

// 0 within 1e-6 of the plane, 1 above, 2 below.
int SignCode(double D) {
    return std::fabs(D) <= EpsPlane ? 0 : D > 0 ? 1 : 2;
}

enum class TPlaneSide { Coplanar, OneSide, Crossing };

TPlaneSide Classify(const int (&C)[3]) {
    bool one = false, two = false;
    for (int c : C) {
        one = one || c == 1;
        two = two || c == 2;
    }
    return one && two   ? TPlaneSide::Crossing
           : one || two ? TPlaneSide::OneSide
                        : TPlaneSide::Coplanar;
}

// Signed distances and sign codes of the three points from the plane through Q0, Q1, Q2.
struct TPlaneTest {
    TVector3D N;
    double D[3];
    int Code[3];
    TPlaneSide Side;
    int Number() const { return 100 * Code[0] + 10 * Code[1] + Code[2]; }
};

TPlaneTest PlaneTest(const TVector3D (&P)[3], const TVector3D (&Q)[3]) {
    TPlaneTest t;
    t.N = NormalizedCross3D(Sub(Q[1], Q[0]), Sub(Q[2], Q[0]));
    for (int i = 0; i < 3; ++i) {
        t.D[i] = DotProduct3D(t.N, Sub(P[i], Q[0]));
        t.Code[i] = SignCode(t.D[i]);
    }
    t.Side = Classify(t.Code);
    return t;
}

// The parameter on the line O + t*L (L a unit vector) of the closest approach to the line
// through A and B.
double EdgeParam(const TVector3D& O, const TVector3D& L, const TVector3D& A, const TVector3D& B) {
    const TVector3D e = Sub(B, A);
    const double len = VectorLength3D(e);
    if (len < 1e-6) {
        QV_ASSERT_MSG(false, "TTriaMoeller: crossing edge shorter than 1e-6");
        return DotProduct3D(L, Sub(A, O));
    }
    const TVector3D u = ScaleVector3D(e, 1 / len);
    const TVector3D w = Sub(O, A);
    const double b = DotProduct3D(L, u);
    const double d = DotProduct3D(L, w);
    const double f = DotProduct3D(u, w);
    const double den = 1 - b * b;
    return den < 1e-12 ? -d : (b * f - d) / den;
}

// The interval of triangle P on the line, chosen by its sign-code number.
void Interval(const TVector3D& O, const TVector3D& L, const TVector3D (&P)[3], int Number,
              double& T0, double& T1) {
    auto vertex = [&](int i) { return DotProduct3D(L, Sub(P[i], O)); };
    auto edge = [&](int i, int j) { return EdgeParam(O, L, P[i], P[j]); };
    switch (Number) {
    case 12:
    case 21:
        T0 = vertex(0), T1 = edge(1, 2);
        break;
    case 102:
    case 201:
        T0 = vertex(1), T1 = edge(2, 0);
        break;
    case 120:
    case 210:
        T0 = vertex(2), T1 = edge(0, 1);
        break;
    case 112:
    case 221:
        T0 = edge(2, 0), T1 = edge(2, 1);
        break;
    case 121:
    case 212:
        T0 = edge(1, 2), T1 = edge(1, 0);
        break;
    case 122:
    case 211:
        T0 = edge(0, 1), T1 = edge(0, 2);
        break;
    default:
        QV_ASSERT_MSG(false, "TTriaMoeller: sign codes " + IntToStr(Number));
        T0 = T1 = 0;
    }
    if (T0 > T1) {
        std::swap(T0, T1);
    }
}

// The line in which the two planes meet: a unit direction and its point nearest the origin.
bool PlaneLine(const TVector3D& N1, const TVector3D& Q1, const TVector3D& N2, const TVector3D& Q2,
               TVector3D& O, TVector3D& L) {
    double len;
    if (!TryNormalized3D(CrossProduct3D(N1, N2), L, len)) {
        return false;
    }
    const double d1 = DotProduct3D(N1, Q1), d2 = DotProduct3D(N2, Q2);
    const double det = DotProduct3D(N1, CrossProduct3D(N2, L));
    if (std::fabs(det) < 1e-12) {
        return false;
    }
    O = ScaleVector3D(AddVector3D(ScaleVector3D(CrossProduct3D(N2, L), d1),
                                  ScaleVector3D(CrossProduct3D(L, N1), d2)),
                      1 / det);
    return true;
}

// ---- Coplanar outline of the deep check ----

void AddOutlinePoint(TItem::TCEdgeList& List, const TVector3D& P) {
    for (const auto& e : List) {
        if (Distance3D(e->P3, P) < 1e-6) {
            return;
        }
    }
    auto e = std::make_unique<TItem::TCEdge>();
    e->Idx = static_cast<int>(List.size());
    e->P3 = P;
    List.push_back(std::move(e));
}

// Where the segments A-B and C-D cross within both.
bool SegmentsCross(const TVector3D& A, const TVector3D& B, const TVector3D& C, const TVector3D& D,
                   TVector3D& X) {
    TVector3D u, v;
    double lu, lv;
    if (!TryNormalized3D(Sub(B, A), u, lu) || !TryNormalized3D(Sub(D, C), v, lv)) {
        return false;
    }
    double s, t;
    if (LineLineClosestParams(A, u, C, v, s, t) == llParallel) {
        return false;
    }
    if (s < 0 || s > lu || t < 0 || t > lv) {
        return false;
    }
    X = PointPlusVector3D(A, s, u);
    return true;
}

// P strictly inside triangle T, in the frame of T's first vertex and its two edges.
bool StrictlyInside(const TVector3D& P, const TVector3D (&T)[3]) {
    const TVector3D e1 = Sub(T[1], T[0]), e2 = Sub(T[2], T[0]), w = Sub(P, T[0]);
    const double a11 = DotProduct3D(e1, e1), a12 = DotProduct3D(e1, e2), a22 = DotProduct3D(e2, e2);
    const double b1 = DotProduct3D(w, e1), b2 = DotProduct3D(w, e2);
    const double det = a11 * a22 - a12 * a12;
    if (std::fabs(det) < 1e-18) {
        return false;
    }
    const double a = (b1 * a22 - b2 * a12) / det;
    const double c = (a11 * b2 - a12 * b1) / det;
    return a > 0 && c > 0 && a + c < 1;
}

void ReportCoplanarOutline(const TVector3D (&V)[3], const TVector3D (&W)[3]) {
    TItem::TCEdgeList list;
    TVector3D x;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (SegmentsCross(V[i], V[(i + 1) % 3], W[j], W[(j + 1) % 3], x)) {
                AddOutlinePoint(list, x);
            }
        }
    }
    for (const TVector3D& p : V) {
        if (StrictlyInside(p, W)) {
            AddOutlinePoint(list, p);
        }
    }
    for (const TVector3D& p : W) {
        if (StrictlyInside(p, V)) {
            AddOutlinePoint(list, p);
        }
    }
    if (list.size() < 3) {
        return;
    }
    TVector3D c = ZeroVector3D;
    for (const auto& e : list) {
        c = AddVector3D(c, e->P3);
    }
    c = ScaleVector3D(c, 1.0 / static_cast<double>(list.size()));
    const TVector3D first = Sub(list.front()->P3, c);
    const TVector3D n = NormalizedCross3D(first, Sub(list.back()->P3, c));
    for (const auto& e : list) {
        const TVector3D r = Sub(e->P3, c);
        e->ADeg = std::atan2(DotProduct3D(n, CrossProduct3D(first, r)), DotProduct3D(first, r)) *
                  RadToDegFactor;
    }
    list.Sort();
    for (std::size_t k = 0; k < list.size(); ++k) {
        DeepCheck.OnLogColl(list[k]->P3, list[(k + 1) % list.size()]->P3);
    }
}

// The test proper; CheckColl wraps it with the developer dump.
bool TriaColl(const TVector3D (&V)[3], const TVector3D (&W)[3]) {
    const bool deep = TItem::IsDeepCheck();
    const TPlaneTest pv = PlaneTest(V, W);
    if (pv.Side == TPlaneSide::Coplanar) {
        if (deep) {
            ReportCoplanarOutline(V, W);
        }
        return false;
    }
    if (pv.Side == TPlaneSide::OneSide) {
        return false;
    }
    const TPlaneTest pw = PlaneTest(W, V);
    if (pw.Side == TPlaneSide::Coplanar) {
        // V crosses W's plane although W lies in V's: the tolerance met nearly coplanar
        // triangles. Treated as coplanar; only developers hear of it.
        if constexpr (IsDeveloperMode()) {
            QV_ASSERT_MSG(false, "TTriaMoeller: inconsistent plane classification");
        }
        if (deep) {
            ReportCoplanarOutline(V, W);
        }
        return false;
    }
    if (pw.Side == TPlaneSide::OneSide) {
        return false;
    }
    TVector3D o, l;
    if (!PlaneLine(pv.N, W[0], pw.N, V[0], o, l)) {
        // Each crosses the other's plane, yet the planes are parallel within a micro-radian:
        // large triangles lying in one face, as a rest's on the face it rests on. They touch.
        if (deep) {
            ReportCoplanarOutline(V, W);
        }
        return false;
    }
    double v0, v1, w0, w1;
    Interval(o, l, V, pv.Number(), v0, v1);
    Interval(o, l, W, pw.Number(), w0, w1);
    double mm, pp;
    if (!TQvUtils::GetOverlap(v0, v1, w0, w1, mm, pp)) {
        return false;
    }
    if (deep) {
        DeepCheck.OnLogColl(PointPlusVector3D(o, mm, l), PointPlusVector3D(o, pp, l));
    }
    return true;
}

std::string DumpVector(const TVector3D& V) {
    return FloatToStrTrimmed(V[0], 6) + " " + FloatToStrTrimmed(V[1], 6) + " " +
           FloatToStrTrimmed(V[2], 6);
}

bool AllInPlaneY0(const TVector3D (&P)[6]) {
    return std::all_of(P, P + 6, [](const TVector3D& V) { return std::fabs(V[1]) <= 1e-6; });
}

// Every triangle pair of two quads: first x first, first x second, second x first, second x
// second. Stops at the first hit unless the deep check runs.
bool QuadPairColl(const TItem::TQuad& A, const TItem::TQuad& B, bool Deep) {
    const TVector3D ta[2][3] = {{A.a3, A.b3, A.c3}, {A.c3, A.d3, A.a3}};
    const TVector3D tb[2][3] = {{B.a3, B.b3, B.c3}, {B.c3, B.d3, B.a3}};
    bool hit = false;
    for (const auto& x : ta) {
        for (const auto& y : tb) {
            if (TItem::TTriaMoeller::CheckColl(x[0], x[1], x[2], y[0], y[1], y[2])) {
                hit = true;
                if (!Deep) {
                    return true;
                }
            }
        }
    }
    return hit;
}

// Quick reject of a quad pair by their axis-parallel boxes; a pair that cannot touch has no
// triangle pair that meets, so nothing is lost, not even in the deep check.
bool QuadBoxesApart(const TItem::TQuad& A, const TItem::TQuad& B) {
    for (int i = 0; i < 3; ++i) {
        const double amin = std::min({A.a3[i], A.b3[i], A.c3[i], A.d3[i]});
        const double amax = std::max({A.a3[i], A.b3[i], A.c3[i], A.d3[i]});
        const double bmin = std::min({B.a3[i], B.b3[i], B.c3[i], B.d3[i]});
        const double bmax = std::max({B.a3[i], B.b3[i], B.c3[i], B.d3[i]});
        if (amax < bmin - 1e-5 || bmax < amin - 1e-5) {
            return true;
        }
    }
    return false;
}
} // namespace

// ---- TTria, TCEdgeList ----

bool TQvVolumeItem::TTria::CheckQuad(const TQuad& Quad) const {
    const bool deep = IsDeepCheck();
    bool hit = TTriaMoeller::CheckColl(a3, b3, c3, Quad.a3, Quad.b3, Quad.c3);
    if (hit && !deep) {
        return true;
    }
    return TTriaMoeller::CheckColl(a3, b3, c3, Quad.c3, Quad.d3, Quad.a3) || hit;
}

void TQvVolumeItem::TCEdgeList::Sort() {
    std::stable_sort(begin(), end(),
                     [](const std::unique_ptr<TCEdge>& A, const std::unique_ptr<TCEdge>& B) {
                         return A->ADeg < B->ADeg - 1e-6;
                     });
}

// ---- TTriaMoeller ----

bool TQvVolumeItem::TTriaMoeller::CheckColl(const TVector3D& V0, const TVector3D& V1,
                                            const TVector3D& V2, const TVector3D& W0,
                                            const TVector3D& W1, const TVector3D& W2) {
    const TVector3D v[3] = {V0, V1, V2};
    const TVector3D w[3] = {W0, W1, W2};
    const bool res = TriaColl(v, w);
    if (IsDeveloperMode()) {
        const TVector3D all[6] = {V0, V1, V2, W0, W1, W2};
        if (AllInPlaneY0(all)) {
            WriteDump(AppTempFileFmt(
                          "TriaMoeller.Dump.%0.3d%s.%s",
                          {++DumpCounter, IsDeepCheck() ? ".deep" : "", res ? "True" : "False"},
                          true),
                      all);
        }
    }
    return res;
}

void TQvVolumeItem::TTriaMoeller::WriteDump(const std::string& Base, const TVector3D (&P)[6]) {
    TStringList txt;
    txt.Add("// tmi=\"" + TMatrix4D(IdentityMatrix).GetTMSeq() + "\"");
    txt.Add("");
    const char* names[6] = {"v0", "v1", "v2", "w0", "w1", "w2"};
    for (int i = 0; i < 6; ++i) {
        txt.Add(SafeFormat("    var %s := Vector3D (%s, %s, %s);",
                           {names[i], FloatToStrTrimmed(P[i][0], 6), FloatToStrTrimmed(P[i][1], 6),
                            FloatToStrTrimmed(P[i][2], 6)}));
    }
    SaveToFileSilent(txt, Base + ".txt");
    TStringList stl;
    stl.Add("solid");
    for (int t = 0; t < 2; ++t) {
        const TVector3D* q = P + 3 * t;
        stl.Add("facet normal " + DumpVector(NormalizedCross3D(Sub(q[1], q[0]), Sub(q[2], q[0]))));
        stl.Add("  outer loop");
        for (int k = 0; k < 3; ++k) {
            stl.Add("    vertex " + DumpVector(q[k]));
        }
        stl.Add("  endloop");
        stl.Add("endfacet");
    }
    stl.Add("endsolid");
    SaveToFileSilent(stl, Base + ".stl");
}

// ---- Deep-check state ----

void TQvVolumeItem::SetDeepCheck(TOnLogBeginEvent OnLogBegin, TOnLogCollEvent OnLogColl,
                                 TOnLogBeginEvent OnLogEnd) {
    DeepCheck = {std::move(OnLogBegin), std::move(OnLogColl), std::move(OnLogEnd)};
}

void TQvVolumeItem::ClrDeepCheck() {
    SetDeepCheck(nullptr, nullptr, nullptr);
}

bool TQvVolumeItem::IsDeepCheck() {
    return static_cast<bool>(DeepCheck.OnLogColl);
}

TQvVolumeItem::TPlainCheckScope::TPlainCheckScope()
    : FOnLogBegin(std::move(DeepCheck.OnLogBegin)), FOnLogColl(std::move(DeepCheck.OnLogColl)),
      FOnLogEnd(std::move(DeepCheck.OnLogEnd)) {
    ClrDeepCheck();
}

TQvVolumeItem::TPlainCheckScope::~TPlainCheckScope() {
    SetDeepCheck(std::move(FOnLogBegin), std::move(FOnLogColl), std::move(FOnLogEnd));
}

// ---- Item tests ----

namespace {
// The item's cylinder axis runs along one of the world's axes.
bool AlongAnAxis(const TItem& Round);
} // namespace

TQvVolumeItem::TCollResult TQvVolumeItem::CheckCollision(const TQvVolumeItem& Item1,
                                                         const TQvVolumeItem& Item2) {
    if (Item1.FState == sEmpty || Item2.FState == sEmpty) {
        if constexpr (IsDeveloperMode()) {
            QV_ASSERT_MSG(false, "TQvVolumeItem.CheckCollision: item not placed");
        }
        return collNone;
    }
    if (!TQvUtils::GetCollision(Item1.CX(), Item1.DX(), Item2.CX(), Item2.DX()) ||
        !TQvUtils::GetCollision(Item1.CY(), Item1.DY(), Item2.CY(), Item2.DY()) ||
        !TQvUtils::GetCollision(Item1.CZ(), Item1.DZ(), Item2.CZ(), Item2.DZ())) {
        return collNone;
    }
    if (Item1.FState == sOrtho && Item2.FState == sOrtho) {
        // A round body beside another or beside a box's edge meets it by its axis' distance,
        // not by its box's corners.
        const bool round1 = Item1.FKind == kCylFit, round2 = Item2.FKind == kCylFit;
        if (round1 && round2) {
            return CheckCylinderCollision(Item1, Item2) ? collCyclinderFit : collNone;
        }
        if (round1 != round2) {
            const TQvVolumeItem& box = round1 ? Item2 : Item1;
            const TQvVolumeItem& round = round1 ? Item1 : Item2;
            if (box.FLocalCylinder.FQuality == TLocalCylinder::qNone && AlongAnAxis(round)) {
                return RoundMeetsOrthoBox(round, box) ? collCyclinderFit : collNone;
            }
        }
        return collOrthoBox;
    }
    using TQuality = TLocalCylinder::TQuality;
    const TQuality q1 = Item1.FLocalCylinder.FQuality, q2 = Item2.FLocalCylinder.FQuality;
    if (q1 == TLocalCylinder::qNone || q2 == TLocalCylinder::qNone) {
        return collNonOrthoBox;
    }
    if (!CheckCylinderCollision(Item1, Item2)) {
        return collNone;
    }
    return q1 == TLocalCylinder::qFit && q2 == TLocalCylinder::qFit ? collCyclinderFit
                                                                    : collCyclinderApprox;
}

namespace {
struct TAxis {
    TVector3D P, D, U; // base point, axis vector, unit axis
    double Len, R;
};

TAxis AxisOf(const TItem& Item) {
    const auto& c = Item.LocalCylinder();
    TAxis a;
    a.P = TransformPoint3D(c.FP3, Item.TM());
    a.D = TransformDirection3D(c.FD3, Item.TM());
    a.Len = VectorLength3D(a.D);
    a.U = a.Len > 0 ? ScaleVector3D(a.D, 1 / a.Len) : ZeroVector3D;
    a.R = c.FRadius0;
    return a;
}

// The closest point Q lies on the axis segment, lengthened at both ends by M.
bool WithinAxis(const TAxis& A, const TVector3D& Q, double M) {
    const double s = DotProduct3D(Sub(Q, A.P), A.U);
    return s >= -M - 1e-6 && s <= A.Len + M + 1e-6;
}

bool AlongAnAxis(const TItem& Round) {
    const TVector3D u = AxisOf(Round).U;
    return std::any_of(u.begin(), u.end(),
                       [](double C) { return std::abs(std::abs(C) - 1) < 1e-9; });
}
} // namespace

bool TQvVolumeItem::RoundMeetsOrthoBox(const TQvVolumeItem& Round, const TQvVolumeItem& Box) {
    const TAxis a = AxisOf(Round);
    const double lo[3] = {Box.CX(), Box.CY(), Box.CZ()}, hi[3] = {Box.DX(), Box.DY(), Box.DZ()};
    // the boxes overlap along the axis already: what is left is the plan across it
    double d2 = 0;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(a.U[k]) < 0.5) {
            const double d = std::max({lo[k] - a.P[k], 0.0, a.P[k] - hi[k]});
            d2 += d * d;
        }
    }
    return a.R - std::sqrt(d2) > EpsOrientation;
}

bool TQvVolumeItem::CheckCylinderCollision(const TQvVolumeItem& Item1, const TQvVolumeItem& Item2) {
    const TAxis a = AxisOf(Item1), b = AxisOf(Item2);
    const double reach = a.R + b.R + 1e-6;
    const TVector3D w = Sub(a.P, b.P);
    const double k = DotProduct3D(a.U, b.U);
    const double den = 1 - k * k;
    if (den < 1e-12) {
        // Parallel axes have no single closest pair: compare the axis distance and the
        // overlap of the two axis intervals along the first axis.
        const TVector3D r = Sub(b.P, a.P);
        const double s0 = DotProduct3D(r, a.U), s1 = s0 + DotProduct3D(b.D, a.U);
        if (VectorLength3D(PerpendicularPart3D(r, a.U)) > reach) {
            return false;
        }
        return TQvUtils::GetCollision(0, a.Len, std::min(s0, s1), std::max(s0, s1));
    }
    const double d = DotProduct3D(a.U, w), e = DotProduct3D(b.U, w);
    const double t = (k * e - d) / den, u = (e - k * d) / den;
    const TVector3D q1 = PointPlusVector3D(a.P, t, a.U), q2 = PointPlusVector3D(b.P, u, b.U);
    if (Distance3D(q1, q2) > reach) {
        return false;
    }
    return WithinAxis(a, q1, b.R) && WithinAxis(b, q2, a.R);
}

TVector3D TQvVolumeItem::PlacedCenter() const {
    return TransformPoint3D(Midpoint3D(HC(), HD()), FTM);
}

bool TQvVolumeItem::ContainsPoint(const TVector3D& P) const {
    const double eps = EpsOrientation;
    const TVector3D q = TransformPoint3D(P, InvertMatrix(FTM));
    switch (FKind) {
    case kNone:
        if (!FLocalBox.FInitialized) {
            return false;
        }
        [[fallthrough]];
    case kBox:
    case kBoxWithCylApprox:
        for (int i = 0; i < 3; ++i) {
            if (q[i] <= HC()[i] + eps || q[i] >= HD()[i] - eps) {
                return false;
            }
        }
        return true;
    case kConeWithCylApprox:
    case kCylFit: {
        const TLocalCylinder& c = FLocalCylinder;
        const double len = VectorLength3D(c.FD3);
        if (len <= 1e-6) {
            return false;
        }
        const TVector3D u = ScaleVector3D(c.FD3, 1 / len);
        const TVector3D r = Sub(q, c.FP3);
        const double s = DotProduct3D(r, u);
        const double radius = c.FRadius1 + (c.FRadius2 - c.FRadius1) * s / len;
        return s > eps && s < len - eps && VectorLength3D(PerpendicularPart3D(r, u)) < radius - eps;
    }
    }
    return false;
}

std::unique_ptr<TQvVolumeItem::TQuadList> TQvVolumeItem::CollisionQuads(const TQvVolumeItem& Item) {
    // The first item of a plain element has a box but no kind; it collides as that box.
    if (Item.FKind == kNone && Item.FLocalBox.FInitialized) {
        auto list = std::make_unique<TQuadList>();
        Item.FLocalBox.AddFacesTo(*list, Item.FTM);
        return list;
    }
    return Item.CreateQuadList();
}

TQvVolumeItem::TCollResult TQvVolumeItem::CheckTriangleCollision(const TQvVolumeItem& Item1,
                                                                 const TQvVolumeItem& Item2) {
    const bool deep = IsDeepCheck();
    const auto quads1 = CollisionQuads(Item1);
    const auto quads2 = CollisionQuads(Item2);
    bool hit = false;
    for (const TQuad& q1 : *quads1) {
        for (const TQuad& q2 : *quads2) {
            if (deep && DeepCheck.OnLogBegin) {
                DeepCheck.OnLogBegin(&q2);
            }
            if (!QuadBoxesApart(q1, q2) && QuadPairColl(q1, q2, deep)) {
                hit = true;
            }
            if (deep && DeepCheck.OnLogEnd) {
                DeepCheck.OnLogEnd(nullptr);
            }
            if (hit && !deep) {
                return collTriangle;
            }
        }
    }
    // Surfaces that do not meet still collide when one part lies within the other.
    if (!hit &&
        (Item2.ContainsPoint(Item1.PlacedCenter()) || Item1.ContainsPoint(Item2.PlacedCenter()))) {
        hit = true;
    }
    return hit ? collTriangle : collNone;
}

TQvVolumeItem::TCollResult TQvVolumeItem::CheckTriangleCollision(const TQvVolumeItem& Item,
                                                                 const TTria& Tria) {
    const bool deep = IsDeepCheck();
    const auto quads = CollisionQuads(Item);
    bool hit = false;
    for (const TQuad& q : *quads) {
        if (Tria.CheckQuad(q)) {
            hit = true;
            if (!deep) {
                break;
            }
        }
    }
    return hit ? collTriangle : collNone;
}
