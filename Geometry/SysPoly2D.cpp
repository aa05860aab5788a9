// 2D contours of edges and arcs.
#include "SysPoly2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SysDXF.h"
#include "SysDraw2D.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "SysStream.h"
#include "SysMathConst.h"

// Builds, edits, queries and writes out 2D contours, each a chain of straight and arc segments.
// The polygon owns both points and segments, and segments hold bare pointers to their two end
// points, so neighbours share a point and moving it moves both. Callers either grow a chain from a
// current point with Start, AddEdge and AddArc, or place points first and link them between Open
// and Close, where circles stored at the points tell arcs from edges. Input positions are
// multiplied by a creation size when a point is made. Saving writes one start point and then one
// record per segment, which loading replays through the same building calls.
QV_RTTI_CLASS(SysPoly2D, TPolyPoint2D) {}
QV_RTTI_CLASS(SysPoly2D, TPolyObject2D) {}
QV_RTTI_CLASS(SysPoly2D, TPolyEdge2D) {}
QV_RTTI_CLASS(SysPoly2D, TPolyArc2D) {}
QV_RTTI_CLASS(SysPoly2D, TPolygon2D) {}

namespace {

TVector2D Mid(const TVector2D& A, const TVector2D& B) {
    return ScaleVector2D(AddVector2D(A, B), 0.5);
}
TVector2D Polar(const TVector2D& M, double R, double Angle) {
    return AddVector2D(M, {R * std::cos(Angle), R * std::sin(Angle)});
}

// Positions a polygon keeps, written to its stream and read back: beyond this no fixture lies,
// and the arc rules stay finite. One limit for making and reading, so what is kept loads again.
constexpr double StreamCoordLimit = 1e9;

// Both comparisons are false for NaN, so a NaN coordinate counts as outside the limit just as an
// infinite one does.
bool WithinStreamLimit(const TVector2D& P) {
    return std::fabs(P[0]) <= StreamCoordLimit && std::fabs(P[1]) <= StreamCoordLimit;
}

void CheckKept(const TVector2D& P, const char* What) {
    if (!WithinStreamLimit(P)) {
        throw TPolygon2D::eMinor(std::string("Polygon: ") + What + " jenseits von 1e9");
    }
}
} // namespace

// ---- TPolyPoint2D ----

TPolyPoint2D::TPolyPoint2D(const TVector2D& P, double Size) : FP(ScaleVector2D(P, Size)) {}
TPolyPoint2D::TPolyPoint2D(double X, double Y) : TPolyPoint2D({X, Y}, 1) {}

const TCircle2D& TPolyPoint2D::GetC(int I) const {
    QV_ASSERT(I >= 0 && I < CCount());
    return FC[I];
}

// A point in a chain joins at most two segments, so it needs room for the circle of the arc
// arriving and of the arc leaving. A third one asserts.
void TPolyPoint2D::AddC(const TCircle2D& C) {
    QV_ASSERT(FC.size() < 2);
    FC.push_back(C);
}

// Asserting form of TryGetArcDir for callers that cannot go on with a contradictory pair of
// points. arcNone is a valid answer and means a straight edge.
TArcDir TPolyPoint2D::GetArcDir(const TPolyPoint2D& Other, TCircle2D& C, double& W1,
                                double& W2) const {
    TArcDir dir = arcNone;
    const bool valid = TryGetArcDir(Other, dir, C, W1, W2);
    QV_ASSERT(valid);
    return dir;
}

// Decides from the circles stored at two points how they are joined. A circle centre common to
// both, within 0.001, means an arc; without one Dir stays arcNone, C, W1 and W2 are left alone and
// the result is still true. False is returned when the angles found do not fit the chosen
// direction or arc size.
bool TPolyPoint2D::TryGetArcDir(const TPolyPoint2D& Other, TArcDir& Dir, TCircle2D& C, double& W1,
                                double& W2) const {
    Dir = arcNone;
    const TCircle2D* common = nullptr;
    for (const TCircle2D& ci : FC) {
        for (const TCircle2D& cj : Other.FC) {
            if (Distance2D(ci.M, cj.M) <= 0.001) {
                common = &ci;
                break;
            }
        }
        if (common) {
            break;
        }
    }
    if (!common) {
        return true;
    }
    C = *common;
    W1 = VectorAngle2D(SubtractVector2D(FP, C.M));
    W2 = VectorAngle2D(SubtractVector2D(Other.FP, C.M));
    // Lifting W2 above W1 makes W2 - W1 the counter-clockwise sweep, so the comparison with half a
    // turn below works for angles on either side of the zero direction.
    if (W2 < W1) {
        W2 += TwoPi;
    }
    const int d = SignEps(W2 - W1 - Pi, 1e-6);
    TArcDir dir;
    // The sign of the radius picks the arc: zero or positive means the one up to half a turn,
    // negative the one beyond it. With W1 = 0 and W2 = 3Pi/2, a positive radius gives arcRight and
    // W1 becomes 2Pi, a sweep of -Pi/2. A negative radius gives arcLeft with the sweep of 3Pi/2 as
    // it stands.
    if (C.R >= 0) {
        if (d <= 0) {
            dir = arcLeft;
        } else {
            dir = arcRight;
            if (SignEps(W2 - TwoPi, 1e-6) < 0) {
                W1 += TwoPi;
            } else {
                W2 -= TwoPi;
            }
        }
    } else if (d > 0) {
        dir = arcLeft;
    } else {
        dir = arcRight;
        if (SignEps(W2 - TwoPi, 1e-6) > 0) {
            W2 -= TwoPi;
        } else {
            W1 += TwoPi;
        }
    }
    Dir = dir;
    const double sweep = W2 - W1;
    // Left arcs must end with a sweep that is not negative, right arcs with one that is not
    // positive; callers can then use W2 - W1 directly as the signed angle.
    if (dir == arcLeft ? sweep < 0 : sweep > 0) {
        return false;
    }
    if (C.R >= 0) {
        return std::fabs(sweep) <= Pi + 1e-6;
    }
    return std::fabs(sweep) > Pi && std::fabs(sweep) < TwoPi;
}

// ---- TPolyObject2D ----

void TPolyObject2D::Init(TPolyPoint2D* P1, TPolyPoint2D* P2) {
    // The segment only borrows its points, so they have to outlive it. Ends no more than 0.0001
    // apart make it invalid, and the derived classes start from this verdict.
    FP1 = P1;
    FP2 = P2;
    FValid = Distance2D(P1->P(), P2->P()) > 0.0001;
}

double TPolyObject2D::GetLength() const {
    return Distance2D(FP1->P(), FP2->P());
}

// Writes just the end point, because the start is the end of the record before it, or the first
// point the polygon writes ahead of all records. Derived classes append their kind mark after it,
// and the loader reads in that order.
void TPolyObject2D::SaveToStream(TStream& S) const {
    WriteVector2D(S, FP2->P());
}

TVector2D TPolyObject2D::DirVector() const {
    return SubtractVector2D(FP2->P(), FP1->P());
}

// Unit vector to the left of the direction of travel.
TVector2D TPolyObject2D::NormVector() const {
    return ScaledToLength2D(RotateLeft2D(DirVector()), 1, 1e-8);
}

void TPolyObject2D::DrawDir(TDrawStructure& DS) const {
    // Dividing by the scale keeps the arrow head equally large on the drawing at every zoom. Its
    // two strokes start x behind the end point and x to either side, and meet at the end point.
    const double x = 5 / DS.Scale();
    const TVector2D d = DirVector();
    const TVector2D base = SubtractVector2D(FP2->P(), ScaledToLength2D(d, x, 1e-8));
    DS.DrawLine(AddVector2D(base, ScaledToLength2D(RotateLeft2D(d), x, 1e-8)), FP2->P());
    DS.DrawLine(AddVector2D(base, ScaledToLength2D(RotateRight2D(d), x, 1e-8)), FP2->P());
}

// ---- TPolyEdge2D ----

bool TPolyEdge2D::BetterCut(const TVector2D&, const TVector2D&, double, TVector2D&) const {
    // The crossing with a straight segment is already exact, so Q stays as the caller found it.
    return true;
}

void TPolyEdge2D::Draw2D(TDrawStructure& DS) const {
    DS.DrawLine(FP1->P(), FP2->P());
    // Arrow and coordinates are drawn with a thin pen, and the old width is put back so that the
    // next segment is drawn as before. Arrows appear from scale 2, coordinate text from scale 100.
    const int oldWidth = DS.PenWidth();
    DS.SetPenWidth(1);
    if (DS.Scale() >= 2) {
        DrawDir(DS);
    }
    if (DS.Scale() >= 100) {
        DS.DrawText(FP1->P(), "x=" + FloatToStrDec3(FP1->X()) + " y=" + FloatToStrDec3(FP1->Y()));
    }
    DS.SetPenWidth(oldWidth);
}

void TPolyEdge2D::WriteDXF(TDXFStream& S) const {
    S.Edge(FP1->X(), FP1->Y(), FP2->X(), FP2->Y());
}

// Names just the target of the move; its start is where the command before it ended. In reverse
// travel the target is therefore the first point.
void TPolyEdge2D::WriteISO(TISOStream& S, bool Reverse) const {
    TPolygon2D::WriteISOPoint(S, Reverse ? FP1->P() : FP2->P());
}

void TPolyEdge2D::SaveToStream(TStream& S) const {
    TPolyObject2D::SaveToStream(S);
    WriteCompactString(S, "E");
}

// Goes through Init so that validity is judged again for the new pair of ends.
void TPolyEdge2D::ChangeP1(TPolyPoint2D* PP) {
    Init(PP, FP2);
}
void TPolyEdge2D::ChangeP2(TPolyPoint2D* PP) {
    Init(FP1, PP);
}

// ---- TPolyArc2D ----

void TPolyArc2D::Init(TPolyPoint2D* P1, TPolyPoint2D* P2, const TVector2D& M, TArcDir ArcDir) {
    // The given centre may be unequally far from the two ends. The mean distance becomes the
    // radius, and the centre moves to the nearer of the two places that have this distance from
    // both ends. With ends (0,0) and (2,0) and M = (1.1, 1), the distances 1.487 and 1.345 give r
    // = 1.416 and the centre (1, 1.0025).
    TPolyObject2D::Init(P1, P2);
    const double d1 = Distance2D(P1->P(), M);
    const double d2 = Distance2D(P2->P(), M);
    const double r = (d1 + d2) / 2;
    FArcDir = ArcDir;
    // A centre that both ends are as far from as the last bits tell (an arc copied, reversed or
    // saved and read again) stays: met anew from the ends, a flat arc's centre moves far with
    // those bits, past the limit it was checked against.
    if (FValid && std::fabs(d1 - d2) <= 64 * std::numeric_limits<double>::epsilon() * r) {
        FC = {M, r};
        return;
    }
    TVector2D c1, c2;
    if (IntersectCircles2D({P1->P(), r}, {P2->P(), r}, c1, c2, 0.0001) > 0) {
        FC = {Distance2D(c1, M) < Distance2D(c2, M) ? c1 : c2, r};
    } else {
        // No circle of this radius reaches both ends. The given centre is kept so that the fields
        // hold something defined, but the arc is marked invalid.
        FC = {M, r};
        FValid = false;
    }
}

// Finds the centre from radius, direction and arc size. Two circles of radius R around the ends
// meet in the two possible centres; a radius under half the chord gives none, and then the chord's
// midpoint is stored and the arc is invalid.
void TPolyArc2D::Init(TPolyPoint2D* P1, TPolyPoint2D* P2, double R, TArcDir ArcDir, bool LongArc) {
    TPolyObject2D::Init(P1, P2);
    QV_ASSERT(R >= 0);
    FC.R = R;
    FArcDir = ArcDir;
    TVector2D c1, c2;
    if (IntersectCircles2D({P1->P(), R}, {P2->P(), R}, c1, c2, 0) == 0) {
        FC.M = Mid(P1->P(), P2->P());
        FValid = false;
        return;
    }
    const TLine2D l = LineFromPoints2D(P1->P(), P2->P(), 1e-8);
    const double a = LineDistance2D(l, c1, 1e-8);
    QV_ASSERT(SignEps(a) * SignEps(LineDistance2D(l, c2, 1e-8)) <= 0);
    // The candidate centres lie on opposite sides of the chord. A short left arc and a long right
    // arc have their centre on the same side, the other two combinations on the other, so
    // comparing the two flags is enough to choose. At a == 0 the arc is a half circle, both
    // candidates coincide and either will do.
    const bool wantRight = LongArc == (ArcDir == arcRight);
    FC.M = (a == 0 || (wantRight ? a < 0 : a > 0)) ? c1 : c2;
}

double TPolyArc2D::Angle(const TVector2D& P) const {
    return VectorAngle2D(SubtractVector2D(P, FC.M));
}

// Moves P along its ray from the centre onto the circle; BetterCut uses it to get from a chord to
// the arc above it.
TVector2D TPolyArc2D::ArcPoint(const TVector2D& P) const {
    return AddVector2D(FC.M, ScaledToLength2D(SubtractVector2D(P, FC.M), R(), 1e-8));
}

TVector2D TPolyArc2D::ArcPoint(double Angle) const {
    return PointOnCircle2D({FC.M, R()}, Angle);
}

// Returns the signed sweep in radians, not a distance: positive for left arcs, negative for right
// ones. A right arc from angle Pi/2 to Pi first gives d = Pi/2 and then -3Pi/2, the long way
// round. GetLength turns this into a distance.
double TPolyArc2D::ArcLength() const {
    double d = Angle(FP2->P()) - Angle(FP1->P());
    if (FArcDir == arcLeft) {
        if (d < 0) {
            d += TwoPi;
        }
    } else if (d > 0) {
        d -= TwoPi;
    }
    return d;
}

double TPolyArc2D::GetLength() const {
    return R() * std::fabs(ArcLength());
}

// Refines a crossing found with the chord into one on the arc, by bisection. Each round halves the
// arc at Q and goes on with the first half if the chord from a to Q meets the segment Q1-Q2,
// otherwise with the second half.
bool TPolyArc2D::BetterCut(const TVector2D& Q1, const TVector2D& Q2, double Precision,
                           TVector2D& Q) const {
    // A precision of 0 could never be reached.
    const double precision = std::max(Precision, 1e-6);
    TVector2D a = FP1->P(), b = FP2->P();
    double p = 0;
    for (;;) {
        Q = ArcPoint(Mid(a, b));
        const double c = Distance2D(a, b);
        if (c < precision) {
            return true;
        }
        // The chord has to shrink in each round. Where it does not, rounding has stopped the
        // progress or the numbers are not finite, and the loop would run on without end. On the
        // first round p is still 0, so there is nothing to compare with.
        if (p > 0 && !(c < p)) {
            return false;
        }
        TVector2D x;
        if (SegmentsIntersect2D(a, Q, Q1, Q2, x, -0.0001, false)) {
            b = Q;
        } else {
            a = Q;
        }
        p = c;
    }
}

void TPolyArc2D::Draw2D(TDrawStructure& DS) const {
    if (FArcDir == arcLeft) {
        DS.DrawArcLeft(FC.M, R(), Angle(FP1->P()), Angle(FP2->P()));
    } else {
        DS.DrawArcRight(FC.M, R(), Angle(FP1->P()), Angle(FP2->P()));
    }
    const int oldWidth = DS.PenWidth();
    DS.SetPenWidth(1);
    if (DS.Scale() > 10) {
        DS.DrawSpot(FC.M, 3);
    }
    if (DS.Scale() >= 2) {
        DrawDir(DS);
    }
    DS.SetPenWidth(oldWidth);
}

void TPolyArc2D::WriteDXF(TDXFStream& S) const {
    const double a1 = Angle(FP1->P()), a2 = Angle(FP2->P());
    // A DXF arc runs counter-clockwise from its start angle to its end angle, so a right arc is
    // written with its ends swapped.
    if (FArcDir == arcLeft) {
        S.Arc(FC.M[0], FC.M[1], R(), a1, a2);
    } else {
        S.Arc(FC.M[0], FC.M[1], R(), a2, a1);
    }
}

void TPolyArc2D::WriteISO(TISOStream& S, bool Reverse) const {
    // As with an edge, the command carries the target point, which is the first point in reverse
    // travel.
    const TVector2D p = Reverse ? FP1->P() : FP2->P();
    // G2 turns clockwise, G3 counter-clockwise, in the direction of travel.
    const bool counterClockwise = (FArcDir == arcLeft) != Reverse;
    S.Command(std::string(counterClockwise ? "G3" : "G2") + " X" + FloatToStrDec3(p[0]) + " Y" +
              FloatToStrDec3(p[1]) + " I" + FloatToStrDec3(p[0] - FC.M[0]) + " J" +
              FloatToStrDec3(p[1] - FC.M[1]));
}

void TPolyArc2D::SaveToStream(TStream& S) const {
    TPolyObject2D::SaveToStream(S);
    WriteCompactString(S, "A");
    WriteVector2D(S, FC.M);
    // The record has no field for the direction, so the sign of the radius carries it: negative
    // for a right arc. xLoadFromStream reads the sign back.
    WriteDouble(S, FArcDir == arcRight ? -R() : R());
}

// The old centre serves as a hint to Init, so centre and radius may both shift to fit the new end.
void TPolyArc2D::ChangeP1(TPolyPoint2D* PP) {
    Init(PP, FP2, FC.M, FArcDir);
}
void TPolyArc2D::ChangeP2(TPolyPoint2D* PP) {
    Init(FP1, PP, FC.M, FArcDir);
}

// ---- TPolygon2D: life and building ----

TPolygon2D::TPolygon2D() = default;

TPolygon2D::TPolygon2D(const TVector2D& P1) {
    Start(P1, 0);
}

// Freeing a polygon in rebuild mode is a caller's slip, but raising from a destructor would end
// the program; the points and segments are freed all the same.
TPolygon2D::~TPolygon2D() = default;

// Points are scaled once, when they are made. A change after the first point would leave one
// contour with two different scales, hence the check for an empty list.
void TPolygon2D::SetCreatePointSize(double Value) {
    QV_ASSERT_MSG(FPointList.empty(), "CreatePointSize kann nachträglich nicht geändert werden");
    FCreatePointSize = Value;
}

// Segments go before the points because they point to them. Partial keeps the points, so that they
// can be linked anew, but the extent is reset either way. Without a current point, Start may be
// called again; creation size and minimum distance stay as they were.
void TPolygon2D::Clear(bool Partial) {
    FObjectList.clear();
    if (!Partial) {
        FPointList.clear();
    }
    FCurrPoint = nullptr;
    FDimX.Clear();
    FDimY.Clear();
    FValid = true;
}

// Undoes the scaling of NewPoint, so that distances to caller positions are measured in the
// caller's units. The creation size must not be 0.
TVector2D TPolygon2D::InputPosition(const TPolyPoint2D& P) const {
    return ScaleVector2D(P.P(), 1 / FCreatePointSize);
}

// Creates every point that gets its extent recorded here. The limit is checked on the scaled
// position and before the extent or the list changes, so a rejected point leaves the polygon as it
// was. The returned pointer stays good while the list grows, since the list holds owning pointers
// and not the points themselves.
TPolyPoint2D* TPolygon2D::NewPoint(const TVector2D& P, bool NoMerge) {
    auto p = std::make_unique<TPolyPoint2D>(P, FCreatePointSize);
    CheckKept(p->P(), "Punkt");
    p->FNoMerge = NoMerge;
    FDimX.Add(p->X());
    FDimY.Add(p->Y());
    FPointList.push_back(std::move(p));
    return FPointList.back().get();
}

TPolyPoint2D* TPolygon2D::AppendPoint(const TVector2D& P) {
    // The minimum distance applies in input units. Null tells the caller that nothing was added
    // and the current point is unchanged. With a minimum of 0 even a repeated position is accepted
    // here.
    if (FCurrPoint && Distance2D(InputPosition(*FCurrPoint), P) < FMinDistance) {
        return nullptr;
    }
    FCurrPoint = NewPoint(P, false);
    return FCurrPoint;
}

void TPolygon2D::Start(const TVector2D& P, double MinDistance) {
    QV_ASSERT(!FCurrPoint);
    FMinDistance = MinDistance;
    // The call inside the assertion does the real work, so the macro has to evaluate its argument.
    // It cannot fail at this place, because without a current point there is no distance to fall
    // short of.
    QV_ASSERT(AppendPoint(P));
}

void TPolygon2D::Start(double X, double Y, double MinDistance) {
    Start({X, Y}, MinDistance);
}

// Null does not have to mean failure. It is returned when the call merely set the first point of
// an empty polygon, when P is nearer than the minimum distance, and when the two ends are too
// close for a valid edge. In rebuild mode the work passes to AddEdgeArc.
TPolyObject2D* TPolygon2D::AddEdge(const TVector2D& P) {
    if (FRebuild > 0) {
        return AddEdgeArc(CreateNewPoint(P, false));
    }
    if (!FCurrPoint && FObjectList.empty()) {
        Start(P, 0);
        return nullptr;
    }
    QV_ASSERT(FCurrPoint);
    TPolyPoint2D* old = FCurrPoint;
    if (!AppendPoint(P)) {
        return nullptr;
    }
    auto e = std::make_unique<TPolyEdge2D>();
    e->Init(old, FCurrPoint);
    if (!e->Valid()) {
        return nullptr;
    }
    FObjectList.push_back(std::move(e));
    return FObjectList.back().get();
}

TPolyObject2D* TPolygon2D::AddEdge(double X, double Y) {
    return AddEdge({X, Y});
}

TPolyArc2D* TPolygon2D::AddArcTo(const TVector2D& M, const TVector2D& P, TArcDir Dir) {
    QV_ASSERT(FCurrPoint);
    TPolyPoint2D* old = FCurrPoint;
    // The kept centre is found from both ends; it is checked before the end point is added.
    const TVector2D m = ScaleVector2D(M, FCreatePointSize);
    // The arc is set up twice. The first time it borrows a temporary end point, just to learn the
    // centre; the second Init must follow once the stored point exists, because the temporary one
    // dies with this call.
    auto a = std::make_unique<TPolyArc2D>();
    TPolyPoint2D end(P, FCreatePointSize);
    a->Init(old, &end, m, Dir);
    if (a->Valid()) {
        CheckKept(a->C().M, "Bogenmittelpunkt");
    }
    if (!AppendPoint(P)) {
        return nullptr;
    }
    a->Init(old, FCurrPoint, m, Dir);
    if (!a->Valid()) {
        return nullptr;
    }
    // Both ends remember the circle, so that AddEdgeArc can recognise the arc again when the
    // points or copies of them are linked later.
    old->AddC(a->C());
    FCurrPoint->AddC(a->C());
    TPolyArc2D* res = a.get();
    FObjectList.push_back(std::move(a));
    return res;
}

// Adds an arc, cut into equal pieces if it turns further than MaxArc; 0 switches cutting off. From
// (1,0) to (0,1) around the origin, turning left with MaxArc 0.5, the sweep 1.571 gives n = 3 and
// so four pieces of 0.393. The result is the last piece alone.
TPolyArc2D* TPolygon2D::AddArc(const TVector2D& M, const TVector2D& P, TArcDir Dir, double MaxArc) {
    QV_ASSERT(FCurrPoint);
    if (MaxArc > 0) {
        TVector2D e1 = SubtractVector2D(InputPosition(*FCurrPoint), M);
        const double r1 = VectorLength2D(e1);
        e1 = ScaledToLength2D(e1, 1, 1e-8);
        TVector2D e2 = SubtractVector2D(P, M);
        const double r2 = VectorLength2D(e2);
        e2 = ScaledToLength2D(e2, 1, 1e-8);
        double s = AngleBetween2D(e1, e2);
        if (std::fabs(s) <= 1e-6) {
            // A full turn, in the asked direction.
            s = Dir == arcRight ? -TwoPi : TwoPi;
        } else if (s > 0 && Dir == arcRight) {
            s -= TwoPi;
        } else if (s < 0 && Dir == arcLeft) {
            s += TwoPi;
        }
        if (std::fabs(s) > MaxArc) {
            const int n = static_cast<int>(std::trunc(std::fabs(s) / MaxArc));
            const double h = s / (n + 1);
            const double start = VectorAngle2D(e1);
            for (int k = 1; k <= n; ++k) {
                // The ends may lie at different distances from M, so the radius runs evenly from
                // r1 to r2 instead of jumping at the last piece. The final piece then goes to P
                // itself, free of rounding from the angles.
                const double t = double(k) / (n + 1);
                AddArcTo(M, Polar(M, (1 - t) * r1 + t * r2, start + k * h), Dir);
            }
        }
    }
    return AddArcTo(M, P, Dir);
}

TPolyArc2D* TPolygon2D::AddArc(double MX, double MY, double PX, double PY, TArcDir Dir,
                               double MaxArc) {
    return AddArc({MX, MY}, {PX, PY}, Dir, MaxArc);
}

// DestAngle is the absolute angle of the end point seen from M; the radius is the distance of the
// current point from M.
TPolyArc2D* TPolygon2D::AddArc(const TVector2D& M, double DestAngle, TArcDir Dir) {
    QV_ASSERT(FCurrPoint);
    const double a = Distance2D(InputPosition(*FCurrPoint), M);
    return AddArc(M, Polar(M, a, DestAngle), Dir, 0);
}

TPolyArc2D* TPolygon2D::AddArc(double MX, double MY, double DestAngle, TArcDir Dir) {
    return AddArc({MX, MY}, DestAngle, Dir);
}

// The sign of the angle gives the direction. With the current point at (2,0) and M at the origin,
// +Pi/2 makes a left arc to (0,2). A full turn would end where it began, and a segment needs two
// separate ends.
TPolyArc2D* TPolygon2D::AddArc(const TVector2D& M, double RelativeAngle) {
    QV_ASSERT(FCurrPoint);
    QV_ASSERT_MSG(std::fabs(RelativeAngle) < TwoPi, "Vollkreise nicht möglich");
    double a, w;
    PolarOffset2D(M, InputPosition(*FCurrPoint), a, w);
    return AddArc(M, Polar(M, a, w + RelativeAngle), RelativeAngle > 0 ? arcLeft : arcRight, 0);
}

TPolyArc2D* TPolygon2D::AddArc(double MX, double MY, double RelativeAngle) {
    return AddArc({MX, MY}, RelativeAngle);
}

// Within the chain, P splits segment I: a new edge runs from the old start to P, and the old
// segment now starts at P and moves up to I + 1. Inserting at 1 into A-B-C gives A-B, B-P, P-C. An
// index at or past the end appends an edge from the last point instead.
TPolyEdge2D* TPolygon2D::InsertEdge(int I, const TVector2D& P) {
    QV_ASSERT_MSG(Count() > 0, "kann nicht in leeren Polygonzug einfügen");
    auto p = std::make_unique<TPolyPoint2D>(P, FCreatePointSize);
    TPolyPoint2D* np = p.get();
    auto e = std::make_unique<TPolyEdge2D>();
    TPolyEdge2D* res = e.get();
    if (I >= 0 && I < Count()) {
        const auto at = std::min<size_t>(size_t(I) + 1, FPointList.size());
        FPointList.insert(FPointList.begin() + static_cast<std::ptrdiff_t>(at), std::move(p));
        // The new edge must take the old start before the next line overwrites it.
        e->Init(FObjectList[I]->FP1, np);
        FObjectList[I]->FP1 = np;
        FObjectList.insert(FObjectList.begin() + I, std::move(e));
    } else {
        QV_ASSERT(I >= Count());
        FPointList.push_back(std::move(p));
        e->Init(GetPoints(Count()), np);
        FObjectList.push_back(std::move(e));
    }
    return res;
}

TPolyEdge2D* TPolygon2D::InsertEdge(int I, double X, double Y) {
    return InsertEdge(I, {X, Y});
}

// Takes back the last segment and, if no other segment uses it, the last point made. Not allowed
// in rebuild mode; a polygon without a segment raises a list error.
void TPolygon2D::Sub() {
    QV_ASSERT(FRebuild == 0);
    if (FObjectList.empty() || FPointList.size() < 2) {
        throw EListError("List index out of bounds (" + std::to_string(Count() - 1) + ")");
    }
    FObjectList.pop_back();
    // A closed chain ends at its first point, so the last created point may still start the
    // new last segment: it stays then instead of leaving that segment a freed point.
    TPolyPoint2D* last = FPointList.back().get();
    const bool used = std::any_of(FObjectList.begin(), FObjectList.end(),
                                  [&](const auto& o) { return o->FP1 == last || o->FP2 == last; });
    if (!used) {
        FPointList.pop_back();
    }
    FCurrPoint = FPointList.back().get();
}

// Calls may nest, as when CopyFrom runs inside a caller's own Open. Just the outermost one sets
// the current point: the end of the chain so far, or none, in which case the first AddEdgeArc sets
// the start.
void TPolygon2D::Open() {
    ++FRebuild;
    if (FRebuild == 1) {
        FCurrPoint = FObjectList.empty() ? nullptr : FObjectList.back()->FP2;
    }
}

void TPolygon2D::Close() {
    --FRebuild;
    QV_ASSERT(FRebuild >= 0);
    if (FRebuild == 0) {
        // Without a current point a chain that has segments can be extended only through Open
        // again; a plain AddEdge then asserts.
        FCurrPoint = nullptr;
    }
}

// Adds a point the polygon owns but no segment uses yet. The current point does not move;
// AddEdgeArc links the point in.
TPolyPoint2D* TPolygon2D::CreateNewPoint(const TVector2D& P, bool NoMerge) {
    return NewPoint(P, NoMerge);
}

TPolyPoint2D* TPolygon2D::CreateNewPoint(double X, double Y, bool NoMerge) {
    return NewPoint({X, Y}, NoMerge);
}

// Links P to the current point by an arc if both points carry the same circle, otherwise by an
// edge. The first call after opening an empty polygon just sets the start and returns null. P is
// stored as it is, so it must live as long as the segments.
TPolyObject2D* TPolygon2D::AddEdgeArc(TPolyPoint2D* P) {
    QV_ASSERT(FRebuild > 0);
    QV_ASSERT(P);
    TPolyObject2D* res = nullptr;
    if (FCurrPoint) {
        TCircle2D c{};
        double w1 = 0, w2 = 0;
        const TArcDir dir = FCurrPoint->GetArcDir(*P, c, w1, w2);
        std::unique_ptr<TPolyObject2D> o;
        if (dir != arcNone) {
            auto a = std::make_unique<TPolyArc2D>();
            a->Init(FCurrPoint, P, c.M, dir);
            if (a->Valid()) {
                CheckKept(a->C().M, "Bogenmittelpunkt");
            }
            o = std::move(a);
        } else {
            o = std::make_unique<TPolyEdge2D>();
            o->Init(FCurrPoint, P);
        }
        res = o.get();
        FObjectList.push_back(std::move(o));
    }
    FCurrPoint = P;
    return res;
}

// Copies a point, turned about the origin by quarter turns counted counter-clockwise; 1 takes
// (1,0) to (0,1), and -3 does the same.
TPolyPoint2D* TPolygon2D::CopyPoint(const TPolyPoint2D& Source, bool NoMerge, int Rotate) {
    TVector2D p = Source.P();
    switch (Rotate) {
    case 0:
        break;
    case 1:
    case -3:
        p = RotateLeft2D(p);
        break;
    case 2:
    case -2:
        p = ScaleVector2D(p, -1);
        break;
    case 3:
    case -1:
        p = RotateRight2D(p);
        break;
    default:
        QV_ASSERT_MSG(false, "CopyPoint: quarter turns outside -3..3");
    }
    // The circles are copied unturned, so a point that carries any may be copied only without a
    // rotation.
    QV_ASSERT(Source.CCount() == 0 || Rotate == 0);
    TPolyPoint2D* np = NewPoint(p, NoMerge);
    np->FC = Source.FC;
    return np;
}

// PFrom and PTo are point indices, both included: 1 to 3 copies three points and makes two
// segments between them. If the chain already has segments, the first copied point is also linked
// to its end. Arcs survive through the copied circles, and in reverse order their direction
// follows from the new order of the points.
void TPolygon2D::CopyFrom(const TPolygon2D& P, int PFrom, int PTo, bool Reverse, int Rotate) {
    if (P.Count() == 0) {
        return;
    }
    QV_ASSERT(PFrom >= 0 && PTo <= P.Count());
    Open();
    if (Reverse) {
        for (int i = PTo; i >= PFrom; --i) {
            // The two ends of the copied range are marked NoMerge, so that Merge keeps the joints
            // between copied parts.
            AddEdgeArc(CopyPoint(*P.GetPoints(i), i == PFrom || i == PTo, Rotate));
        }
    } else {
        for (int i = PFrom; i <= PTo; ++i) {
            AddEdgeArc(CopyPoint(*P.GetPoints(i), i == PFrom || i == PTo, Rotate));
        }
    }
    Close();
}

void TPolygon2D::CopyFrom(const TPolygon2D& P, bool Reverse, int Rotate) {
    CopyFrom(P, 0, P.Count(), Reverse, Rotate);
}

// Takes over the segment ends alone, so arcs turn into their chords. The points pass through
// AddEdge and are therefore subject to the minimum distance; an empty polygon adopts that of the
// source.
void TPolygon2D::CopyEdgesFrom(const TPolygon2D& P, bool Reverse) {
    if (P.Count() == 0) {
        return;
    }
    const TVector2D first = Reverse ? P.FObjectList.back()->FP2->P() : P.FObjectList[0]->FP1->P();
    if (!FPointList.empty()) {
        AddEdge(first);
    } else {
        Start(first, P.FMinDistance);
    }
    if (Reverse) {
        for (int i = P.Count() - 1; i >= 0; --i) {
            AddEdge(P.FObjectList[i]->FP1->P());
        }
    } else {
        for (const auto& o : P.FObjectList) {
            AddEdge(o->FP2->P());
        }
    }
}

// ---- queries ----

TPolyObject2D* TPolygon2D::GetObjects(int I) const {
    QV_ASSERT(I >= 0 && I < Count());
    return FObjectList[I].get();
}

// There is one position more than there are segments: 0 to Count() - 1 are segment starts and
// Count() is the end of the last one. The order follows the segments, not the point list, which
// may hold unused points. A polygon that is just started has its one point at index 0.
TPolyPoint2D* TPolygon2D::GetPoints(int I) const {
    QV_ASSERT(I >= 0 && I <= Count());
    if (FObjectList.empty()) {
        QV_ASSERT(!FPointList.empty());
        return FPointList.front().get();
    }
    return I < Count() ? FObjectList[I]->FP1 : FObjectList.back()->FP2;
}

const TVector2D& TPolygon2D::GetVectors(int I) const {
    return GetPoints(I)->P();
}

// The extent is gathered from points as they are made, so the bulge of an arc beyond its ends is
// not part of it.
TVector2D TPolygon2D::GetMin() const {
    return {FDimX.Min(), FDimY.Min()};
}
TVector2D TPolygon2D::GetMax() const {
    return {FDimX.Max(), FDimY.Max()};
}
TVector2D TPolygon2D::GetSizeXY() const {
    return SubtractVector2D(GetMax(), GetMin());
}

// Closed means that the ends lie within 0.01 of each other; they need not be the same point
// object. An empty polygon counts as closed.
bool TPolygon2D::GetCyclic() const {
    return Count() == 0 || Distance2D(GetVectors(Count()), GetVectors(0)) <= 0.01;
}

double TPolygon2D::Length() const {
    double l = 0;
    for (const auto& o : FObjectList) {
        l += o->GetLength();
    }
    return l;
}

// Adds up the signed turns from chord to chord, and for a closed contour also the turn at the
// seam. A counter-clockwise rectangle has three inner turns and the seam, four times Pi/2, which
// makes 2Pi and a CyclicCount of 1; run clockwise it gives -1.
double TPolygon2D::AngleSum() const {
    const int n = Count();
    if (n < 2) {
        return 0;
    }
    auto chord = [&](int i) { return SubtractVector2D(GetVectors(i + 1), GetVectors(i)); };
    double s = 0;
    for (int i = 1; i < n; ++i) {
        s += AngleBetween2D(chord(i - 1), chord(i));
    }
    if (Cyclic()) {
        s += AngleBetween2D(chord(n - 1), chord(0));
    }
    return s;
}

double TPolygon2D::CyclicCount() const {
    return AngleSum() / TwoPi;
}

// Reports the first segment hit in chain order, not the one nearest to P1. Arcs are tested by
// their chord and then refined to a point on the arc. If the refinement stalls, the hit still
// counts but the polygon is marked invalid. Index is -1 when nothing is hit.
bool TPolygon2D::EdgeCut(const TVector2D& P1, const TVector2D& P2, TVector2D& Q, int& Index) {
    for (int i = 0; i < Count(); ++i) {
        const TPolyObject2D& o = *FObjectList[i];
        if (SegmentsIntersect2D(o.FP1->P(), o.FP2->P(), P1, P2, Q, -0.0001, false)) {
            Index = i;
            if (!o.BetterCut(P1, P2, FMinDistance, Q)) {
                FValid = false;
            }
            return true;
        }
    }
    Index = -1;
    return false;
}

bool TPolygon2D::EdgeCut(const TVector2D& P1, const TVector2D& P2, TVector2D& Q) {
    int index;
    return EdgeCut(P1, P2, Q, index);
}

// ---- editing ----

void TPolygon2D::Merge(double MaxDist) {
    if (std::fabs(MaxDist) <= 1e-6 || Count() < 2) {
        return;
    }
    // The chain is collected in input coordinates, which the copy back scales again.
    TPolygon2D merged;
    merged.Start(InputPosition(*GetPoints(0)), FMinDistance);
    int a = 0;
    while (a < Count()) {
        const TVector2D anchor = FObjectList[a]->FP1->P();
        int i = a + 1;
        while (i < Count()) {
            // A point marked NoMerge has to stay a corner, so the run ends there.
            if (FObjectList[i]->FP1->NoMerge()) {
                break;
            }
            const TLine2D l = LineFromPoints2D(anchor, FObjectList[i]->FP2->P(), 0);
            bool near = true;
            // All points passed over are measured again in each round, because the line turns with
            // every new end and an earlier point may no longer be near it.
            for (int j = i; j > a && near; --j) {
                near = std::fabs(LineDistance2D(l, FObjectList[j]->FP1->P(), 1e-8)) <= MaxDist;
            }
            if (!near) {
                break;
            }
            ++i;
        }
        merged.AddEdge(InputPosition(*FObjectList[i - 1]->FP2));
        a = i;
    }
    Clear(false);
    CopyEdgesFrom(merged, false);
}

// Closes the chain with a segment to the very first point, not to a copy of it. A MaxDist of 0
// closes without looking at the gap; otherwise the gap must be above 0 and below MaxDist.
void TPolygon2D::ForceCylic(double MaxDist) {
    if (Count() == 0) {
        return;
    }
    Open();
    const double gap = Distance2D(GetVectors(Count()), GetVectors(0));
    if (MaxDist == 0 || (gap > 0 && gap < MaxDist)) {
        AddEdgeArc(FPointList.front().get());
    }
    Close();
}

// Puts the segments into a new order made of two index ranges. With five segments, (3, 4, 0, 2)
// gives 3, 4, 0, 1, 2 and so moves the start of a closed chain. Segments in neither range are
// freed, and an empty range, To below From, takes nothing.
void TPolygon2D::Rearrange(int From1, int To1, int From2, int To2) {
    std::vector<std::unique_ptr<TPolyObject2D>> old = std::move(FObjectList);
    FObjectList.clear();
    auto take = [&](int From, int To) {
        for (int i = From; i <= To; ++i) {
            // A slot is empty once its segment has been moved, so overlapping ranges are caught
            // here as well as indices out of range.
            QV_ASSERT(i >= 0 && i < static_cast<int>(old.size()) && old[i]);
            FObjectList.push_back(std::move(old[i]));
        }
    };
    take(From1, To1);
    take(From2, To2);
}

void TPolygon2D::Project(const TVector2D& Center, double Scale) {
    for (auto& p : FPointList) {
        // Stretches the distance to Center by Scale: with Center (1,1) and Scale 2 the point (2,1)
        // goes to (3,1). A Scale of 1 changes nothing.
        p->FP = Combine2Vectors2D(1 - Scale, Center, Scale, p->FP);
    }
}

void TPolygon2D::Transform(const TMatrix& TM) {
    for (auto& p : FPointList) {
        // The point is taken through the 3D transformation and its third coordinate dropped, which
        // projects the result onto the XY plane.
        const TVector3D q = TransformPoint2D3D(p->FP, TM);
        p->FP = {q[0], q[1]};
    }
}

// ---- shapes ----

void TPolygon2D::BuildRectangle(double X1, double Y1, double X2, double Y2) {
    Start(X1, Y1, 0);
    AddEdge(X2, Y1);
    AddEdge(X2, Y2);
    AddEdge(X1, Y2);
    // The closing edge ends at a fifth point of its own at the first position, so Count() is 4 and
    // the contour counts as closed.
    AddEdge(X1, Y1);
}

void TPolygon2D::BuildQuad(const TVector2D& P1, const TVector2D& P2, const TVector2D& P3,
                           const TVector2D& P4, double R) {
    if (R <= 0) {
        Start(P1, 0);
        AddEdge(P2);
        AddEdge(P3);
        AddEdge(P4);
        AddEdge(P1);
        return;
    }
    // Each row holds a corner, the one before it and the one after it.
    const TVector2D corners[4][3] = {{P1, P4, P2}, {P2, P1, P3}, {P3, P2, P4}, {P4, P3, P1}};
    for (int i = 0; i < 4; ++i) {
        const TVector2D& k = corners[i][0];
        const TVector2D a = ScaledToLength2D(SubtractVector2D(corners[i][1], k), 1, 1e-8);
        const TVector2D b = ScaledToLength2D(SubtractVector2D(corners[i][2], k), 1, 1e-8);
        // At a right corner (0,0) with neighbours (0,10) and (10,0) and R = 1, t is 1: the arc
        // runs from (0,1) to (1,0) around (1,1). It turns left, which suits corners given
        // counter-clockwise.
        const double t = std::tan(std::fabs(AngleBetween2D(a, b)) / 2);
        const TVector2D t1 = AddVector2D(k, ScaleVector2D(a, R * t));
        const TVector2D t2 = AddVector2D(k, ScaleVector2D(b, R * t));
        const TVector2D m =
            AddVectors2D(k, ScaleVector2D(RotateRight2D(a), R), ScaleVector2D(RotateLeft2D(b), R));
        if (i == 0) {
            Start(t1, 0);
        } else {
            AddEdge(t1);
        }
        AddArc(m, t2, arcLeft, 0);
    }
}

void TPolygon2D::RoundPolyCorner(const TVector2D& K, const TVector2D& A, const TVector2D& B,
                                 double R, bool First) {
    const TVector2D a = SubtractVector2D(A, K), b = SubtractVector2D(B, K);
    const double la = VectorLength2D(a), lb = VectorLength2D(b);
    const double s = AngleBetween2D(a, b);
    const double e = std::fabs(s);
    // Corners sharper than 30 or flatter than 150 degrees stay as they are. This also keeps the
    // tangent below away from 0 and from very large values.
    if (e >= Pi / 6 && e <= 5 * Pi / 6) {
        // f is the distance from the corner to where the arc touches each leg, g the distance to
        // its centre along the bisector. A right corner with R = 2 has f = 2 and g = 2.83.
        const double f = R / std::tan(e / 2);
        const double g = std::sqrt(R * R + f * f);
        // Each leg may have a rounding at both ends. With 2.5 f required at either end the two
        // together use at most 0.8 of the leg, so they cannot overlap. A leg that is too short
        // leaves the corner sharp.
        if (la >= 2.5 * f && lb >= 2.5 * f) {
            const TVector2D t1 = AddVector2D(K, ScaledToLength2D(a, f, 1e-8));
            const TVector2D t2 = AddVector2D(K, ScaledToLength2D(b, f, 1e-8));
            const TVector2D bisector =
                AddVector2D(ScaleVector2D(a, 1 / la), ScaleVector2D(b, 1 / lb));
            const TVector2D m = AddVector2D(K, ScaledToLength2D(bisector, g, 1e-8));
            if (First) {
                Start(t1, 0);
            } else {
                AddEdge(t1);
            }
            // s is measured from the incoming leg to the outgoing one, so a left turn of the
            // contour shows as a negative angle.
            AddArc(m, t2, s < 0 ? arcLeft : arcRight, 0);
            return;
        }
    }
    if (First) {
        Start(K, 0);
    } else {
        AddEdge(K);
    }
}

void TPolygon2D::BuildPoly(const TPolygon2D& Poly, double R) {
    const int n = Poly.Count();
    // Without a positive radius, with fewer than three segments or with an open contour, the
    // source is copied whole, arcs included. The rounding below works on corner points alone and
    // treats arcs as their chords.
    if (!(R > 0 && n > 2 && Poly.Cyclic())) {
        CopyFrom(Poly, false, 0);
        return;
    }
    // In a closed contour point n repeats point 0, so the neighbour before corner 0 is n - 1.
    RoundPolyCorner(Poly.GetVectors(0), Poly.GetVectors(n - 1), Poly.GetVectors(1), R, true);
    for (int i = 0; i <= n - 2; ++i) {
        RoundPolyCorner(Poly.GetVectors(i + 1), Poly.GetVectors(i), Poly.GetVectors(i + 2), R,
                        false);
    }
}

// N must be at least 2. A single arc would have to end on its own start, which Init judges
// invalid, and no segment would result.
void TPolygon2D::BuildCircle(double X, double Y, double R, int N) {
    Start(X + R, Y, 0);
    for (int i = 1; i <= N; ++i) {
        AddArc(X, Y, TwoPi / N * i, arcLeft);
    }
}

void TPolygon2D::BuildLongHole(const TVector2D& M1, const TVector2D& M2, double R, int N) {
    // Centres this close give no usable direction for the long sides, so the hole is drawn as a
    // circle.
    if (Distance2D(M1, M2) <= 1e-6) {
        BuildCircle(M1[0], M1[1], R, N);
        return;
    }
    const TVector2D off = ScaledToLength2D(RotateRight2D(SubtractVector2D(M2, M1)), R, 1e-8);
    // Each end takes N/2 arcs and must turn exactly half a circle, so an odd N is raised by one: 5
    // becomes 6, three arcs per end.
    if (N % 2 != 0) {
        ++N;
    }
    const double step = TwoPi / N;
    // The angle starts at the right-hand side of the axis and runs on through both ends. For M1 =
    // (0,0), M2 = (10,0) and R = 2, the edge runs from (0,-2) to (10,-2), the arcs lead to (10,2),
    // an edge goes back to (0,2) and the last arcs return to the start.
    double w = VectorAngle2D(off);
    Start(AddVector2D(M1, off), 0);
    AddEdge(AddVector2D(M2, off));
    for (int i = 0; i < N / 2; ++i) {
        w += step;
        AddArc(M2, w, arcLeft);
    }
    AddEdge(SubtractVector2D(M1, off));
    for (int i = 0; i < N / 2; ++i) {
        w += step;
        AddArc(M1, w, arcLeft);
    }
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreateRectangle(double X1, double Y1, double X2,
                                                        double Y2) {
    auto p = std::make_unique<TPolygon2D>();
    p->BuildRectangle(X1, Y1, X2, Y2);
    return p;
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreateTriangle(const TVector2D& P1, const TVector2D& P2,
                                                       const TVector2D& P3) {
    auto p = std::make_unique<TPolygon2D>();
    p->Start(P1, 0);
    p->AddEdge(P2);
    p->AddEdge(P3);
    p->AddEdge(P1);
    return p;
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreateQuad(const TVector2D& P1, const TVector2D& P2,
                                                   const TVector2D& P3, const TVector2D& P4,
                                                   double R) {
    auto p = std::make_unique<TPolygon2D>();
    p->BuildQuad(P1, P2, P3, P4, R);
    return p;
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreatePoly(const TPolygon2D& Poly, double R) {
    auto p = std::make_unique<TPolygon2D>();
    p->BuildPoly(Poly, R);
    return p;
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreateCircle(double X, double Y, double R, int N) {
    auto p = std::make_unique<TPolygon2D>();
    p->BuildCircle(X, Y, R, N);
    return p;
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreateCircle(const TVector2D& M, double R, int N) {
    return CreateCircle(M[0], M[1], R, N);
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreateCircle(const TCircle2D& C, int N) {
    return CreateCircle(C.M[0], C.M[1], C.R, N);
}

std::unique_ptr<TPolygon2D> TPolygon2D::CreateLongHole(const TVector2D& M1, const TVector2D& M2,
                                                       double R, int N) {
    auto p = std::make_unique<TPolygon2D>();
    p->BuildLongHole(M1, M2, R, N);
    return p;
}

// Averages the chord midpoints, weighted by chord length, so that many points packed on one side
// do not pull the centre there. Chords (0,0)-(4,0) and (4,0)-(4,2) give (2.67, 0.33). At least one
// chord must have a length.
TVector2D TPolygon2D::EgdeWeightedCenter() const {
    TVector2D sum{0, 0};
    double total = 0;
    for (const auto& o : FObjectList) {
        const double l = Distance2D(o->FP1->P(), o->FP2->P());
        sum = AddVector2D(sum, ScaleVector2D(Mid(o->FP1->P(), o->FP2->P()), l));
        total += l;
    }
    QV_ASSERT(total > 0);
    return ScaleVector2D(sum, 1 / total);
}

// Gives a circle around the weighted centre that reaches the farthest vertex. It holds all
// vertices but need not be the smallest that does.
bool TPolygon2D::FindCircle(TVector2D& Center, double& Radius) const {
    Center = {0, 0};
    Radius = 0;
    if (Count() == 0) {
        return false;
    }
    Center = EgdeWeightedCenter();
    for (int i = 0; i <= Count(); ++i) {
        Radius = std::max(Radius, Distance2D(GetVectors(i), Center));
    }
    return true;
}

// ---- walking ----

TVector2D TPolygon2D::VertexNormal(int I) const {
    const int n = Count();
    if (n <= 2) {
        return {0, 0};
    }
    I = std::clamp(I, 0, n);
    auto v = [&](int k) { return GetVectors(k); };
    TVector2D in, out;
    // Points 0 and n coincide in a closed contour, so the neighbour across the seam is n - 1 or 1;
    // taking the twin would give a chord without length.
    if (Cyclic()) {
        in = SubtractVector2D(v(I), v(I <= 0 ? n - 1 : I - 1));
        out = SubtractVector2D(v(I >= n ? 1 : I + 1), v(I));
    } else if (I <= 0) {
        in = out = SubtractVector2D(v(1), v(0));
    } else if (I >= n) {
        in = SubtractVector2D(v(I), v(I - 1));
        out = SubtractVector2D(v(n), v(n - 1));
    } else {
        in = SubtractVector2D(v(I), v(I - 1));
        out = SubtractVector2D(v(I + 1), v(I));
    }
    return Combine2Vectors2D(0.5, ScaledToLength2D(RotateRight2D(in), 1, 1e-8), 0.5,
                             ScaledToLength2D(RotateRight2D(out), 1, 1e-8));
}

// Calls back at stations along the chords, DefaultStep apart, and returns the length reached. L is
// the wanted station; lp and lc are the lengths at the points before and after it, and the loop
// moves on from point to point until L falls between them.
double TPolygon2D::WalkAlongEdges(TSysPolygon2DWalkAlongMode Mode, double Start, double DefaultStep,
                                  double Eps, const TSysPolygon2DWalkAlongCallBack& CallBack,
                                  TObject* Sender) const {
    // A step near 0 would never bring the start station into range.
    if (!CallBack || DefaultStep < -1e-6 || IsNearZero(DefaultStep, 1e-6) || Count() == 0 ||
        !std::isfinite(Start) || !std::isfinite(DefaultStep)) {
        return 0;
    }
    TSysPolygon2DWalkAlongParams par;
    double L = 0;
    if (Mode == waCenteredToEnd) {
        double total = 0;
        for (int i = 0; i < Count(); ++i) {
            total += Distance2D(GetVectors(i), GetVectors(i + 1));
        }
        L = total / 2;
        // Stepping back from the middle puts a station there when Start is 0. A length of 10 and a
        // step of 3 go 5, 2, -1, then up again to 2, so the stations are 2, 5 and 8.
        while (L > 0) {
            L -= DefaultStep;
        }
    }
    L += Start;
    while (L < 0) {
        L += DefaultStep;
    }
    int i = 0;
    TVector2D prev = GetVectors(0), cur = prev;
    TVector2D prevN = VertexNormal(0), curN = prevN;
    double lp = 0, lc = 0, delta = 0;
    bool emittedThisPass = false;
    double passStart = 0;
    // Moves the window one point further. Lengths keep adding up across passes, so L never has to
    // be wound back in cyclic mode.
    auto advance = [&](int k) {
        prev = cur;
        prevN = curN;
        lp = lc;
        cur = GetVectors(k);
        curN = VertexNormal(k);
        delta = Distance2D(prev, cur);
        lc = lp + delta;
    };
    for (;;) {
        // Set afresh for each station: a step changed by the callback holds for that one step.
        double step = DefaultStep;
        bool emit = false;
        // With no Eps the normal blends from corner to corner. With one, a station within Eps of a
        // corner moves onto it and takes the corner's normal, while the others take the plain
        // normal of their chord. For a corner at 5 and Eps 0.1, 4.95 snaps and 4.8 does not.
        if (Eps == 0) {
            // A chord of no length is passed over, as dividing by it would spoil the position.
            if (lc > L && !IsNearZero(delta, 1e-6)) {
                const double t = (L - lp) / delta;
                par.P = Combine2Vectors2D(1 - t, prev, t, cur);
                par.N = Combine2Vectors2D(1 - t, prevN, t, curN);
                emit = true;
            }
        } else if (L < lc - Eps && !IsNearZero(delta, 1e-6)) {
            const double t = (L - lp) / delta;
            par.P = Combine2Vectors2D(1 - t, prev, t, cur);
            par.N = ScaledToLength2D(RotateRight2D(SubtractVector2D(cur, prev)), 1, 1e-8);
            emit = true;
        } else if (L < lc + Eps) {
            par.P = cur;
            par.N = curN;
            emit = true;
        }
        if (!emit) {
            if (i < Count()) {
                ++i;
                advance(i);
                // The first move after the seam tells the callback that a new pass has begun and
                // at which length it did.
                if (par.CyclicCompletion) {
                    par.CyclicRestarted = true;
                    par.CyclicOffset = lp;
                    par.CyclicCompletion = false;
                }
            } else if (Mode == waCyclic && (emittedThisPass || lc - passStart > 1e-6)) {
                i = 0;
                advance(0);
                par.CyclicCompletion = true;
                emittedThisPass = false;
                passStart = lc;
            } else {
                // The end; in cyclic mode also a pass of no length without a station, which
                // would repeat for ever.
                return lc;
            }
            continue;
        }
        emittedThisPass = true;
        par.L = L;
        CallBack(Sender, par, step);
        // The callback ends the walk by setting a step of 1e-6 or less; written this way round,
        // the test stops on NaN too. In cyclic mode this is the usual way out.
        if (!(step > 1e-6)) {
            return L;
        }
        L += step;
        if (!std::isfinite(L)) {
            return L;
        }
    }
}

// ---- output ----

void TPolygon2D::xSaveToStream(TStream& S) const {
    WriteInt32(S, Count());
    if (Count() > 0) {
        WriteVector2D(S, GetVectors(0));
    }
    for (const auto& o : FObjectList) {
        o->SaveToStream(S);
    }
}

namespace {
TVector2D ReadStreamPoint(TStream& S) {
    const TVector2D p = ReadVector2D(S);
    // Stream data is checked before it is used, and NaN fails the check as well. The position
    // reported is that of the point, 16 bytes back.
    if (!WithinStreamLimit(p)) {
        throw TPolygon2D::eMinor("Polygonstrom: ungültige Koordinate an Position " +
                                 std::to_string(S.Position() - 16));
    }
    return p;
}
} // namespace

// Replays the records through AddEdge and AddArc, so the polygon must not have a current point.
// Ends closer than 0.001 to the one before are dropped, and a count of 0 or less changes nothing.
void TPolygon2D::xLoadFromStream(TStream& S) {
    const std::int32_t n = ReadInt32(S);
    if (n <= 0) {
        return;
    }
    Start(ReadStreamPoint(S), 0.001);
    // The count comes from outside: the records end where the stream does.
    for (std::int32_t i = 0; i < n && S.Position() < S.Size(); ++i) {
        const TVector2D p = ReadStreamPoint(S);
        const std::string kind = ReadCompactString(S);
        if (kind == "E") {
            AddEdge(p);
        } else if (kind == "A") {
            const TVector2D m = ReadStreamPoint(S);
            const double r = ReadDouble(S);
            // The sign of the radius gives the direction back, the counterpart of what the arc's
            // SaveToStream writes.
            AddArc(m, p, r < -1e-6 ? arcRight : r > 1e-6 ? arcLeft : arcNone, 0);
        }
    }
}

// Writes segment starts only. For a closed contour they are complete, since its end repeats the
// first point; the end of an open one is not in the data. xLoadFromStream expects a different
// layout.
void TPolygon2D::SaveEdgesToStream(TStream& S) const {
    WriteInt32(S, Count());
    for (const auto& o : FObjectList) {
        WriteVector2D(S, o->FP1->P());
    }
}

void TPolygon2D::WriteDXF(TDXFStream& S) const {
    for (const auto& o : FObjectList) {
        o->WriteDXF(S);
    }
}

void TPolygon2D::WriteISOPoint(TISOStream& S, const TVector2D& P) {
    S.Command("G1 X" + FloatToStrDec3(P[0]) + " Y" + FloatToStrDec3(P[1]),
              "R=" + FloatToStrDec3(VectorLength2D(P)));
}

void TPolygon2D::WriteISO(TISOStream& S, bool Reverse) const {
    if (Count() == 0) {
        return;
    }
    // Moves to the starting end first, because each segment after it names just its own target.
    WriteISOPoint(S, GetVectors(Reverse ? Count() : 0));
    if (Reverse) {
        for (int i = Count() - 1; i >= 0; --i) {
            FObjectList[i]->WriteISO(S, true);
        }
    } else {
        for (const auto& o : FObjectList) {
            o->WriteISO(S, false);
        }
    }
}

void TPolygon2D::Draw2D(TDrawStructure& DS, const TDrawParams* DP, bool MarkEnd) const {
    DS.SetDrawParams(DP);
    for (const auto& o : FObjectList) {
        if (DS.Scale() > 10) {
            DS.DrawSpot(o->FP1->P(), 3);
        }
        o->Draw2D(DS);
    }
    // Circles mark the two loose ends, so a closed contour gets none.
    if (MarkEnd && !Cyclic()) {
        DS.DrawCircle(GetVectors(0), 3, true);
        DS.DrawCircle(GetVectors(Count()), 3, true);
    }
}

void TPolygon2D::DumpToFile(const std::string& FN, const std::string& Header) const {
    TStringStream s;
    if (!Header.empty()) {
        s.WriteLine(Header);
    }
    s.WriteLine("N=" + std::to_string(Count()));
    // Position 0 exists once a point has been set, even without a segment, while a polygon with no
    // points at all has no position to ask for. The limit of -1 skips the loop then.
    const int last = PointCount() == 0 ? -1 : Count();
    for (int i = 0; i <= last; ++i) {
        const TVector2D& v = GetVectors(i);
        std::string line =
            std::to_string(i) + "\t " + FloatToStrDec3(v[0]) + "\t " + FloatToStrDec3(v[1]) + "\t ";
        // The last position starts no segment, so it has no tag to show.
        if (i < Count() && FObjectList[i]->SplitTag > 0) {
            line += "Tag=" + std::to_string(FObjectList[i]->SplitTag);
        }
        s.WriteLine(line);
    }
    SaveFileBytesAtomic(FN, s.DataString());
}
