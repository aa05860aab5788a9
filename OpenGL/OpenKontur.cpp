// Offset of a 2D path of straight and circular segments.
#include "OpenKontur.h"

#include <cmath>

#include "SysDXF.h"
#include "SysRtti.h"

QV_RTTI_CLASS(OpenKontur, TKonturKonstruktion) {}

TKonturKonstruktion::TKonturKonstruktion() = default;

// Begins a new path and discards the previous contour. The points are kept as pointers, so they
// must outlive the calls up to Close. FOpen is 0 when closed, 1 when open without a segment and
// higher once a segment exists.
void TKonturKonstruktion::Open(TPolyPoint2D* Position, double _Radius) {
    QV_ASSERT(Position);
    FStartPosition = Position;
    FCurrPosition = Position;
    FRadius = _Radius;
    FKontur.Clear(false);
    FOpen = 1;
}

// Appends the join between the previous offset segment T1-T2 and the new one T3-T4, but not the
// new segment itself: the caller adds the edge or arc to T2 afterwards. With radius 1, A = (0,0)
// and DirA = (10,0), the left normal gives T3 = (0,1). A negative radius puts it on the right.
void TKonturKonstruktion::AddOffsetSegment(const TVector2D& A, const TVector2D& DirA,
                                           const TVector2D& B, const TVector2D& DirB) {
    QV_ASSERT(FOpen > 0);
    T3 = AddVector2D(A, ScaledToLength2D(RotateLeft2D(DirA), FRadius, 1e-8));
    T4 = AddVector2D(B, ScaledToLength2D(RotateLeft2D(DirB), FRadius, 1e-8));
    if (FOpen == 1) {
        FStartRichtung = DirA;
        FKontur.Start(T3, FGenauigkeit);
        ++FOpen;
    } else {
        TVector2D p{0, 0};
        double s = 0, t = 0;
        const double e = std::fabs(FRadius);
        // s is measured along T1-T2 and t along T3-T4, so s above 1 and t below 0 mean that the
        // lines meet beyond the old end and before the new start.
        if (IntersectSegmentLines2D(T1, T2, T3, T4, p, s, t) && s >= 1.001 && t <= -0.001) {
            // An outer corner: both offset segments must be extended to meet.
            if (Distance2D(T2, T1) * (s - 1) <= e && Distance2D(T4, T3) * -t <= e) {
                FKontur.AddEdge(p);
                T2 = p;
                T3 = p;
            } else {
                T2 = AddVector2D(T2, ScaledToLength2D(SubtractVector2D(T2, T1), e, 1e-8));
                T3 = AddVector2D(T3, ScaledToLength2D(SubtractVector2D(T4, T3), -e, 1e-8));
                FKontur.AddEdge(T2);
                FKontur.AddEdge(T3);
            }
        } else {
            FKontur.AddEdge(T2);
            FKontur.AddEdge(T3);
        }
    }
    // The new segment becomes the previous one for the next join, and Add reads its end from T2.
    T1 = T3;
    T2 = T4;
}

void TKonturKonstruktion::Add(TPolyPoint2D* Position) {
    QV_ASSERT(FOpen > 0);
    QV_ASSERT(Position && FCurrPosition);
    const TVector2D c = FCurrPosition->P();
    const TVector2D q = Position->P();
    TCircle2D circle{};
    double w1 = 0, w2 = 0;
    const TArcDir dir = FCurrPosition->GetArcDir(*Position, circle, w1, w2);
    if (dir == arcNone) {
        const TVector2D d = SubtractVector2D(q, c);
        AddOffsetSegment(c, d, q, d);
        FKontur.AddEdge(T2);
    } else {
        const TVector2D& m = circle.M;
        const TVector2D toC = SubtractVector2D(m, c);
        const TVector2D toQ = SubtractVector2D(m, q);
        // The tangent is the vector to the centre turned by 90 degrees, right for a left arc and
        // left for a right arc. AddOffsetSegment turns it left again, so a left arc of radius 5
        // with offset 1 shrinks to radius 4 and a right arc grows to 6.
        if (dir == arcLeft) {
            AddOffsetSegment(c, RotateRight2D(toC), q, RotateRight2D(toQ));
        } else {
            AddOffsetSegment(c, RotateLeft2D(toC), q, RotateLeft2D(toQ));
        }
        FKontur.AddArc(m, T2, dir, 0);
    }
    FCurrPosition = Position;
    ++FOpen;
}

void TKonturKonstruktion::Close(bool Cyclic) {
    if (Cyclic && FOpen > 0) {
        // Skips the closing segment when the path already ends at its start, since it would have
        // no direction.
        if (Distance2D(FCurrPosition->P(), FStartPosition->P()) > FGenauigkeit) {
            Add(FStartPosition);
        }
        // A segment of length 0 at the start: its line has no direction, so the result is
        // joined straight back to its first point.
        const TVector2D s = FStartPosition->P();
        AddOffsetSegment(s, FStartRichtung, s, FStartRichtung);
    }
    FOpen = 0;
}

// Readable only while no path is open; the reference shows the contour of the next path after
// another Open.
const TPolygon2D& TKonturKonstruktion::Kontur() const {
    QV_ASSERT(FOpen == 0);
    return FKontur;
}

void TKonturKonstruktion::WriteDXF(const std::string& FN) const {
    TDXFStream s;
    s.Open();
    Kontur().WriteDXF(s);
    s.Close();
    SaveFileBytesAtomic(FN, s.DataString());
}
