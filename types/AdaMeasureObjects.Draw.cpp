// Drawings of the dimensioning: the drawing object of an item built from its points and view,
// the program-wide list that draws them, the provisional point markers and outlines.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "AdaMeasureObjects.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "RtlStrings.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"

// Turns the points, view and settings of a dimension item into line segments, polylines and a
// label, and later draws them. MakeComplete has a TBuilder fill the item's drawing object, which
// entered itself in TheDrawList when it was constructed; TAdaMeasureDrawList::Draw then replays
// the stored geometry for the current view without working it out again.
// AdaMeasureObjectsInitialize has to run before the first drawing object is constructed, because
// without a list the object does not register. DrawTemp and DrawShape bypass all this and draw
// straight from points or numbers.
QV_RTTI_CLASS(AdaMeasureObjects, TAdaDrawObj) {}

namespace {
constexpr double DrawNaN = std::numeric_limits<double>::quiet_NaN();
// Marks a point that is not there. DrawLine skips a segment with such an end, so the builder can
// add segments without asking, and inside a polyline the point acts as a gap.
const TVector3D DrawNaNPoint{DrawNaN, DrawNaN, DrawNaN};
constexpr TColor ValidColour = 0xFF0000;
constexpr TColor InvalidColour = 0xFF;
constexpr TColor Magenta = 0xFF00FF;
constexpr TColor SelectedColour = 0xD4FF7F;
// Below this cosine between label and screen x direction the label is turned.
constexpr double TurnCosLimit = 0.707106781186547;

// Owns the list but not the objects in it: those belong to their items, and the list holds bare
// pointers. It is null before initialization and after finalization, so users test it first.
std::unique_ptr<TAdaMeasureDrawList> TheDrawList;

TVector3D Sub(const TVector3D& A, const TVector3D& B) {
    return SubtractVector3D(A, B);
}
// P + F·V
TVector3D Plus(const TVector3D& P, double F, const TVector3D& V) {
    return PointPlusVector3D(P, F, V);
}
TVector3D Scaled(double F, const TVector3D& V) {
    return ScaleVectorF3D(F, V);
}
TVector3D Norm(const TVector3D& V) {
    return Normalized3D(V);
}
bool IsGiven(const TVector3D& P) {
    return !Vector3DHasNaN(P);
}
} // namespace

// ---- TAdaDrawObj ----

TAdaDrawObj::TAdaDrawObj(TObject* AParent) : FParent(AParent) {
    Clear();
    if (TheDrawList) {
        TheDrawList->Add(this);
    }
}

TAdaDrawObj::~TAdaDrawObj() {
    if (TheDrawList) {
        // The list would otherwise keep a dangling pointer that the next Draw follows. The same
        // holds for the picking registry below, to which Draw hands this pointer.
        TheDrawList->Remove(this);
    }
    TPickableObjects::Remove(this);
}

void TAdaDrawObj::Init(int AIdx, TColor Colour) {
    Idx = AIdx;
    DrwCol = Colour;
    Clear();
}

// Empties the geometry only. SL, LP and LineMode keep their last values; an old text still does
// not appear, because DrawLabel returns when the anchor L is NaN.
void TAdaDrawObj::Clear() {
    A.clear();
    M.clear();
    L = {DrawNaNPoint, DrawNaNPoint};
}

// ---- Building the drawing ----

// The state of one build: the item, its drawing object, the view axis and the shown value.
class TAdaMeasureItem::TBuilder {
public:
    // FDrawObject must exist already, as it is dereferenced here. Sg is the side of the offset and
    // lets lines run on past the dimension line whichever way it lies: Off 10 with 2·Sg gives 12,
    // Off -10 gives -12, and an offset within 1e-6 of zero gives no overrun.
    TBuilder(TAdaMeasureItem& Item, double OutVal)
        : I(Item), D(*Item.FDrawObject), V(ViewDirVector(Item.View)), OutVal(OutVal),
          Sg(std::fabs(Item.Off) <= 1e-6 ? 0 : (Item.Off < 0 ? -1 : 1)) {}

    void Build();

private:
    struct TPair {
        TVector3D A, B;
    };

    // Turns X by degrees about the view axis, so a direction lying in the view plane stays in it.
    TVector3D Rot(const TVector3D& X, double Deg) const {
        return RotateAroundAxis3D(X, V, Deg * std::numbers::pi / 180);
    }
    void AddSegment(const TVector3D& A, const TVector3D& B, TLineMode Mode = lmSolid);
    void AddSegment(const TPair& P) { AddSegment(P.A, P.B); }
    void AddArrow(const TVector3D& T, const TVector3D& S, const TVector3D& Dir, double Len);
    void AddArc(const TVector3D& C, double R, double K, const TVector3D& F, const TVector3D& E);
    void SetLabel(const TVector3D& Anchor, const TVector3D& Dir, const std::string& Text);
    std::string ValueText(double Value) const;
    double LabelFraction() const;
    int ViewAxis() const;
    bool InViewPlane(const TVector3D& A, const TVector3D& B) const;

    TPair LevelTwoPoints();
    TPair CartesianAdjust();
    bool LevelThreePoints();
    double BuildLinear(const TVector3D& P, const TVector3D& Q);
    double BuildRadius();
    void CentreCross(const TVector3D& C, const TVector3D& Dir, double R);
    double BuildAngle();
    void BuildAnnotation(const TVector3D& P, const TVector3D& Q, const TVector3D& P3);
    void BuildCenterline(const TVector3D& P, const TVector3D& Q, double A, double B);

    TAdaMeasureItem& I;
    TAdaDrawObj& D;
    const TVector3D V;
    const double OutVal;
    const int Sg;
    // Place of the label along the dimension line as a fraction of its length. Build sets it
    // before the kinds run, since BuildLinear reads it.
    double T = 0.5;
    // Copies, so that levelling never alters the item's own points and a rebuild starts from the
    // same input.
    TVector3D Q1, Q2, Q3; // the levelled points
};

void TAdaMeasureItem::MakeComplete(int Idx, double OutVal, double Scale, bool Valid) {
    // Two given points no more than 1e-6 apart have no direction to build on, so the old drawing
    // and MTrueValue stay as they are. With a NaN point the distance test also holds, but IsGiven
    // lets the build go on.
    if (!(Distance3D(P1, P2) > 1e-6) && IsGiven(P1) && IsGiven(P2)) {
        return;
    }
    // Made once and refilled afterwards, so a rebuild does not move the object in the draw list,
    // whose positions serve Draw as selection index and pick name.
    if (!FDrawObject) {
        FDrawObject = std::make_unique<TAdaDrawObj>(this);
    }
    FDrawObject->Init(Idx, ValidColour);
    FDrawObject->DrwCol = Valid ? ValidColour : InvalidColour;
    TBuilder(*this, OutVal).Build();
    // Set again because AddSegment changes DrwCol to Magenta for a dash-dotted segment. Draw
    // chooses Magenta for those by LineMode, so nothing is lost.
    FDrawObject->DrwCol = Valid ? ValidColour : InvalidColour;
}

void TAdaMeasureItem::TBuilder::Build() {
    Q1 = I.P1;
    Q2 = I.P2;
    Q3 = I.P3;
    // Must come first: it may move Q1 or Q2 along the view axis, and CartesianAdjust and
    // LevelThreePoints work on the result.
    const TPair depth = LevelTwoPoints();
    const TPair guide =
        I.MeasureType == tmtCarthesic ? CartesianAdjust() : TPair{DrawNaNPoint, DrawNaNPoint};
    T = LabelFraction();
    switch (I.MeasureType) {
    case tmtDirect:
    case tmtCarthesic:
        AddSegment(depth);
        AddSegment(guide);
        // Takes the measured length, even where the label shows OutVal instead.
        I.MTrueValue = BuildLinear(Q1, Q2);
        break;
    case tmtRadius:
    case tmtDiameter:
        // Without P3, P1 is the centre and P2 a point on the circle; with P3 the circle runs
        // through all three points. If P1 or P2 is then missing, nothing is built and MTrueValue
        // keeps its value.
        if (!IsGiven(I.P3)) {
            AddSegment(depth);
            I.MTrueValue = BuildRadius();
        } else if (LevelThreePoints()) {
            I.MTrueValue = BuildRadius();
        }
        break;
    case tmtAngle:
        if (LevelThreePoints()) {
            I.MTrueValue = BuildAngle();
        }
        break;
    case tmtAnnotation:
        AddSegment(depth);
        AddSegment(guide);
        BuildAnnotation(Q1, Q2, I.P3);
        break;
    case tmtCenterline:
        AddSegment(depth);
        AddSegment(guide);
        // A centreline has no text, so PreStr and SufStr carry the shifts of its two ends as
        // numbers; a string that is no number counts as 0.
        BuildCenterline(Q1, Q2, StrToFloatDotDef(I.PreStr, false, 0),
                        StrToFloatDotDef(I.SufStr, false, 0));
        break;
    }
}

// ---- Building blocks ----

void TAdaMeasureItem::TBuilder::AddSegment(const TVector3D& A, const TVector3D& B, TLineMode Mode) {
    D.A.push_back({A, B});
    // One mode serves the whole drawing, so the segment added last decides how all of them are
    // drawn.
    D.LineMode = Mode;
    if (Mode == lmDashDotted) {
        D.DrwCol = Magenta;
    }
}

// Draws two strokes from Tip to points Len along Dir and 0.3·Len to either side along S. The sign
// of Len chooses the side the strokes lie on: Len 3 puts them 3 along Dir and 0.9 sideways, Len -3
// behind the tip.
void TAdaMeasureItem::TBuilder::AddArrow(const TVector3D& Tip, const TVector3D& S,
                                         const TVector3D& Dir, double Len) {
    const TVector3D base = Plus(Tip, Len, Dir);
    AddSegment(Tip, Plus(base, 0.3 * Len, S));
    AddSegment(Tip, Plus(base, -0.3 * Len, S));
}

void TAdaMeasureItem::TBuilder::AddArc(const TVector3D& C, double R, double K, const TVector3D& F,
                                       const TVector3D& E) {
    // One step for about each degree: 90.4 degrees give 90 steps of 1.0044 degrees. K is the sense
    // of rotation from F to E, as the angle itself carries no direction. An angle rounding to 0
    // runs no step, so the division by n is not reached.
    const double angle = AngleDeg3D(F, E);
    // Points that are not numbers give the start and the end only.
    const std::int64_t n = std::isfinite(angle) ? RoundHalfAway(angle) : 0;
    TVector3D u = F;
    // Appended to whatever M already holds. Since Draw joins neighbouring points, the caller must
    // push a NaN point between arcs that are not to be connected.
    D.M.push_back(Plus(C, R, u));
    for (std::int64_t i = 0; i < n; ++i) {
        u = Rot(u, angle / static_cast<double>(n) * K);
        D.M.push_back(Plus(C, R, u));
    }
    D.M.push_back(Plus(C, R, E));
}

void TAdaMeasureItem::TBuilder::SetLabel(const TVector3D& Anchor, const TVector3D& Dir,
                                         const std::string& Text) {
    D.L = {Anchor, Dir};
    D.LP = I.LabelPos;
    D.SL.Clear();
    D.SL.Add(Text);
}

std::string TAdaMeasureItem::TBuilder::ValueText(double Value) const {
    // The four parts are joined without separators, so any space has to be in the strings
    // themselves.
    return SafeFormat("%s%s%s%s", {I.PreStr, FloatToStrDec3(Value), I.SufStr, I.TolStr});
}

double TAdaMeasureItem::TBuilder::LabelFraction() const {
    // BuildLinear counts T forward from P for inner and left dimensions but back from Q for outer
    // and right ones. Flipping the fraction keeps the label at the same end: tmlpInL gives 0 with
    // tmlInner and 1 with tmlOuter, both the P end.
    const double x = I.LineType == tmlOuter || I.LineType == tmlRight ? 1 : 0;
    switch (I.LabelPos) {
    case tmlpInL:
    case tmlpOutL:
        return x;
    case tmlpInR:
    case tmlpOutR:
        return 1 - x;
    default:
        return 0.5;
    }
}

// The coordinate axis V lies on; -1 without one.
int TAdaMeasureItem::TBuilder::ViewAxis() const {
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(std::fabs(V[a]) - 1) <= 1e-6) {
            return a;
        }
    }
    return -1;
}

bool TAdaMeasureItem::TBuilder::InViewPlane(const TVector3D& A, const TVector3D& B) const {
    return std::fabs(DotProduct3D(Sub(B, A), V)) <= 1e-6;
}

// ---- Levelling ----

TAdaMeasureItem::TBuilder::TPair TAdaMeasureItem::TBuilder::LevelTwoPoints() {
    // Returned when nothing is moved, so the segment the caller draws then joins the two points
    // directly.
    TPair conn{I.P1, I.P2};
    const int a = ViewAxis();
    if (!IsGiven(Q1) || !IsGiven(Q2) || InViewPlane(Q1, Q2) || a < 0) {
        return conn;
    }
    // Seen along Z with Q1 at height 0 and Q2 at 50, Kolbrin 1 lifts Q1 to 50, while any other
    // value lowers Q2 to 0. Either way the measured length then lies in the view plane.
    const bool firstSmaller = Q1[a] < Q2[a];
    // Kolbrin 1 lifts the lower point, any other value lowers the higher one.
    const bool moveFirst = I.Kolbrin == 1 ? firstSmaller : !firstSmaller;
    TVector3D& moved = moveFirst ? Q1 : Q2;
    const TVector3D& other = moveFirst ? Q2 : Q1;
    const TVector3D before = moved;
    moved[a] = other[a];
    // The line along the view axis from the new place back to the real point.
    return {moved, before};
}

TAdaMeasureItem::TBuilder::TPair TAdaMeasureItem::TBuilder::CartesianAdjust() {
    enum { X, Y, Z };
    // Makes the dimension run along one axis: m is the axis measured, e the one on which the
    // points are made equal. In a Z view with Q1 (0,0) and Q2 (30,40), Varia 0 moves Q1 to (0,40)
    // and measures 30 along X; Varia 1 moves Q2 to (0,40) and measures 40 along Y.
    const bool alt = I.Varia == 1 || I.Varia == 2;
    int e = 0, m = 0;
    switch (I.View) {
    case vdirXP:
    case vdirXM:
        e = alt ? Y : Z;
        m = alt ? Z : Y;
        break;
    case vdirYP:
    case vdirYM:
        e = alt ? X : Z;
        m = alt ? Z : X;
        break;
    case vdirZP:
    case vdirZM:
        e = alt ? X : Y;
        m = alt ? Y : X;
        break;
    default:
        // Only a damaged file gives a cartesian dimension a view without axis: it is drawn
        // as a direct one.
        return {DrawNaNPoint, DrawNaNPoint};
    }
    // Equal on the measured axis, the points would coincide after the move and leave no direction.
    // They stay put, and the dimension is drawn as a direct one.
    if (std::fabs(Q1[m] - Q2[m]) < 1e-6) {
        return {DrawNaNPoint, DrawNaNPoint};
    }
    TVector3D& moved = I.Varia == 1 || I.Varia == 3 ? Q2 : Q1;
    const TVector3D& other = I.Varia == 1 || I.Varia == 3 ? Q1 : Q2;
    const TVector3D before = moved;
    moved[e] = other[e];
    return {before, moved};
}

bool TAdaMeasureItem::TBuilder::LevelThreePoints() {
    // The only case that returns false. A view without an axis, or points already level, returns
    // true with the points unchanged.
    if (!IsGiven(Q1) || !IsGiven(Q2) || !IsGiven(Q3)) {
        return false;
    }
    const int a = ViewAxis();
    const TVector3D& second = InViewPlane(Q1, Q2) ? Q3 : Q2;
    if (a < 0 || InViewPlane(Q1, second)) {
        return true;
    }
    const double hi = std::max({Q1[a], Q2[a], Q3[a]});
    const double lo = std::min({Q1[a], Q2[a], Q3[a]});
    // Build has already levelled Q1 and Q2, so in effect Kolbrin 1 brings all three to their
    // height and any other value to that of Q3. With Q1 and Q2 at 20 and Q3 at 50 that means 20 or
    // 50. As second refers to Q2 or Q3, this must be worked out before they are overwritten.
    const double common =
        Q1[a] > second[a] ? (I.Kolbrin == 1 ? hi : lo) : (I.Kolbrin == 1 ? lo : hi);
    Q1[a] = common;
    Q2[a] = common;
    Q3[a] = common;
    return true;
}

// ---- The kinds ----

double TAdaMeasureItem::TBuilder::BuildLinear(const TVector3D& P, const TVector3D& Q) {
    const TVector3D r = Sub(Q, P);
    // Perpendicular to the measured line within the view plane; a positive Off shifts the
    // dimension line this way, a negative one the other way.
    const TVector3D s = Norm(Rot(r, 90));
    const TVector3D e = Norm(r);
    const double len = VectorLength3D(r);
    // Affects the text alone; zero or a negative value means the measured length is shown. The
    // return value is always the measured one.
    const double shown = OutVal > 0 ? OutVal : len;
    const double ext = I.Off + 2 * Sg;
    const TMeasLineType lt = I.LineType;
    TVector3D anchor = DrawNaNPoint;
    // tmlLeft draws just the P side, tmlRight just the Q side, and tmlInner and tmlOuter both.
    if (lt != tmlRight) {
        AddSegment(P, Plus(P, ext, s));
    }
    if (lt == tmlInner) {
        const TVector3D a = Plus(P, I.Off, s);
        const TVector3D b = Plus(Q, I.Off, s);
        AddSegment(a, b);
        // Here the strokes lie between the extension lines and the tips point outwards; the other
        // line types reverse the sign, so the tips point inwards from outside.
        AddArrow(a, s, e, 3);
        AddArrow(b, s, e, -3);
        anchor = Plus(a, T, r);
    }
    if (lt == tmlOuter || lt == tmlLeft) {
        const TVector3D a = Plus(P, I.Off, s);
        AddSegment(a, Plus(a, ext, e));
        AddArrow(a, s, e, -3);
        anchor = Plus(a, T, r);
    }
    if (lt == tmlOuter || lt == tmlRight) {
        const TVector3D b = Plus(Q, I.Off, s);
        AddSegment(b, Plus(b, -ext, e));
        AddArrow(b, s, e, 3);
        // For tmlOuter both blocks run and this anchor replaces the one from the P side;
        // LabelFraction counts T back from Q to match.
        anchor = Plus(b, -T, r);
    }
    if (lt != tmlLeft) {
        AddSegment(Q, Plus(Q, ext, s));
    }
    SetLabel(anchor, r, ValueText(shown));
    return len;
}

double TAdaMeasureItem::TBuilder::BuildRadius() {
    TVector3D c = Q1;
    if (IsGiven(I.P3)) {
        TVector3D normal;
        // Three points that give no circle yield the value 0 and no drawing.
        if (!TriangleCircumcenter3D(Q1, Q2, Q3, c, normal)) {
            return 0;
        }
    }
    const double r = Distance3D(Q2, c);
    TVector3D d = Norm(Sub(Q2, c));
    if (I.MeasureType == tmtDiameter) {
        // Two half circles, because the angle between two directions cannot describe a full turn.
        // The second starts where the first ends, so they need no gap between them.
        AddArc(c, r, 1, d, Scaled(-1, d));
        AddArc(c, r, 1, Scaled(-1, d), d);
        CentreCross(c, d, r);
        if (I.Varia % 2 != 0) {
            d = Rot(d, 90);
        }
        BuildLinear(Plus(c, -r, d), Plus(c, r, d));
        return 2 * r;
    }
    // Off is an angle in degrees here, not a distance. With Off 30 the leader stands at 30 degrees
    // and the arc runs 5 further, to 35; with Off 0 there is no arc beyond the point itself.
    AddArc(c, r, Sg, d, Rot(d, I.Off + 5 * Sg));
    const TVector3D u = Rot(d, I.Off);
    const TVector3D q = Plus(c, r, u);
    if (I.LineType == tmlOuter || I.LineType == tmlRight) {
        AddSegment(q, Plus(q, 5, u));
        AddArrow(q, Rot(u, 90), u, 3);
    } else {
        AddSegment(c, q);
        AddArrow(q, Rot(u, 90), u, -3);
    }
    TVector3D anchor;
    switch (I.LabelPos) {
    case tmlpCenter:
        anchor = Midpoint3D(c, q);
        break;
    case tmlpInR:
    case tmlpOutR:
        anchor = q;
        break;
    default:
        // Half a radius beyond the circle point, whatever the origin.
        anchor = Plus(q, 0.5, Sub(q, c));
        break;
    }
    SetLabel(anchor, u, ValueText(r));
    return r;
}

void TAdaMeasureItem::TBuilder::CentreCross(const TVector3D& C, const TVector3D& Dir, double R) {
    struct TDash {
        double From, To;
    };
    // Stretches along one axis, measured from the centre and symmetric about it. A radius of 20
    // gives 22 to 21.5, 21 to 5, 4.5 to 4, 3.5 to -3.5 and the mirrored rest. Up to radius 5 there
    // is no room for the inner gaps, so one stroke spans the circle.
    std::vector<TDash> dashes{{R + 2, R + 1.5}};
    if (R <= 5) {
        dashes.push_back({R + 1, -(R + 1)});
    } else {
        dashes.insert(dashes.end(),
                      {{R + 1, 5}, {4.5, 4}, {3.5, -3.5}, {-4, -4.5}, {-5, -(R + 1)}});
    }
    dashes.push_back({-(R + 1.5), -(R + 2)});
    for (const TVector3D& w : {Dir, Rot(Dir, 90)}) {
        for (const TDash& dash : dashes) {
            AddSegment(Plus(C, dash.From, w), Plus(C, dash.To, w), lmDotted);
        }
    }
}

double TAdaMeasureItem::TBuilder::BuildAngle() {
    const TVector3D& vertex = Q2;
    TVector3D u1, u2;
    double d1 = 0, d2 = 0;
    // A leg without length has no direction, so the angle is 0 and nothing is drawn.
    if (!TryDirection3D(vertex, Q1, u1, d1) || !TryDirection3D(vertex, Q3, u2, d2)) {
        return 0;
    }
    const double angle = AngleDeg3D(u1, u2);
    // The shorter leg sets the radius, so both arc points lie on their legs at the same distance
    // from the vertex.
    const double r = std::min(d1, d2);
    const TVector3D p1 = Plus(vertex, r, u1);
    const TVector3D p3 = Plus(vertex, r, u2);
    const TVector3D c = Sub(p3, p1);
    const TVector3D mid = Midpoint3D(p1, p3);
    const TVector3D n = Rot(Norm(c), -90);
    // Finds the sense of rotation from u1 to u2 by testing on which side of the chord the vertex
    // lies. For legs (1,0) and (0,1), with positive turns anticlockwise, n points away from the
    // vertex; the distance is 1.707 against r = 1, so k is 1. At 180 degrees the vertex lies on
    // the chord and k is 0.
    const double away = Distance3D(Plus(mid, r, n), vertex);
    const double k = away > r + 1e-9 ? 1 : (away < r - 1e-9 ? -1 : 0);
    const bool odd = I.Varia % 2 != 0;
    const double off = I.Off;
    // Legs outwards from the arc points, or inwards from the vertex.
    const TVector3D e1 = odd ? Plus(p1, off + 2, u1) : Plus(vertex, -(off + 2), u1);
    const TVector3D a1 = odd ? Plus(p1, off, u1) : Plus(vertex, -off, u1);
    const TVector3D e2 = odd ? Plus(p3, off + 2, u2) : Plus(vertex, -(off + 2), u2);
    const TVector3D a2 = odd ? Plus(p3, off, u2) : Plus(vertex, -off, u2);
    // Tangents at the arc ends, each pointing towards the other leg. The sign changes with Varia
    // because an even one places the points on the far side of the vertex.
    const TVector3D t1 = Rot(u1, (odd ? 90 : -90) * k);
    const TVector3D t2 = Rot(u2, (odd ? -90 : 90) * k);
    const TMeasLineType lt = I.LineType;
    if (lt != tmlRight) {
        AddSegment(vertex, e1);
    }
    if (lt == tmlInner) {
        if (odd) {
            AddArc(vertex, r + off, k, u1, u2);
        } else {
            AddArc(vertex, off, k, Scaled(-1, u1), Scaled(-1, u2));
        }
        AddArrow(a1, u1, t1, 3);
        AddArrow(a2, u2, t2, 3);
    } else {
        if (lt == tmlOuter || lt == tmlLeft) {
            AddArc(vertex, r + off, k, Rot(u1, 3 * off), u1);
            AddArrow(a1, u1, t1, -3);
        }
        // Keeps Draw from joining the end of the first arc to the start of the second.
        D.M.push_back(DrawNaNPoint);
        if (lt == tmlOuter || lt == tmlRight) {
            AddArc(vertex, r + off, k, u2, Rot(u2, -3 * off));
            AddArrow(a2, u2, t2, -3);
        }
    }
    if (lt != tmlLeft) {
        AddSegment(vertex, e2);
    }
    // Signed distance from the vertex along a leg direction; negative for an even Varia, whose arc
    // lies opposite the legs.
    const double rho = odd ? r + off : -off;
    TVector3D anchor;
    switch (I.LabelPos) {
    case tmlpInL:
    case tmlpOutL:
        anchor = Plus(vertex, rho, u1);
        break;
    case tmlpInR:
    case tmlpOutR:
        anchor = Plus(vertex, rho, u2);
        break;
    default:
        anchor = lt == tmlInner ? Plus(vertex, rho, Rot(u1, k * angle / 2)) : Midpoint3D(a1, a2);
        break;
    }
    SetLabel(anchor, c, ValueText(angle));
    return angle;
}

void TAdaMeasureItem::TBuilder::BuildAnnotation(const TVector3D& P, const TVector3D& Q,
                                                const TVector3D& P3) {
    const TVector3D e = Norm(Sub(Q, P));
    const TVector3D w = Norm(Rot(e, 45));
    // Off is a factor here: Off 2 puts the knee 20 from P3, at 45 degrees to the direction from P
    // to Q, and adds a shelf of 20 parallel to that direction for the text.
    const TVector3D knee = Plus(P3, -10 * I.Off, w);
    const TVector3D z = Plus(knee, -10 * I.Off, e);
    AddSegment(P3, knee);
    AddSegment(knee, z);
    // Sg turns the strokes towards the knee, which changes sides with the sign of Off.
    AddArrow(P3, Rot(w, 90), w, -3 * Sg);
    SetLabel(Midpoint3D(knee, z), e, SafeFormat("%s%s%s", {I.PreStr, I.SufStr, I.TolStr}));
}

void TAdaMeasureItem::TBuilder::BuildCenterline(const TVector3D& P, const TVector3D& Q, double A,
                                                double B) {
    const TVector3D e = Norm(Sub(Q, P));
    // Both shifts count in the direction from P to Q, so A -5 and B 5 lengthen the line by 5 at
    // each end, while A 5 shortens it at the start.
    AddSegment(Plus(P, A, e), Plus(Q, B, e), lmDashDotted);
}

// ---- Drawing ----

namespace {
void DrawLine(const TVector3D& A, const TVector3D& B, double Width, TLineMode Mode) {
    if (!IsGiven(A) || !IsGiven(B)) {
        return;
    }
    glxLineBegin(GLPrim::Lines, Width, Mode);
    glxVertex3(A);
    glxVertex3(B);
    glxLineEnd();
}

// The screen's x direction at P in model coordinates; false when it has no length there.
bool TryScreenXDir(TDrawKernel& K, const TVector3D& P, TVector3D& Dir) {
    const TVector3D s = K.R3ToView(P);
    // Steps one unit to the right on the screen at the same depth and converts back. The result is
    // not normalized, which is enough for the cosine taken from it.
    const TVector3D x = Sub(K.ViewToR3({s[0] + 1, s[1], s[2]}), P);
    if (VectorLength3D(x) <= 1e-12) {
        return false;
    }
    Dir = x;
    return true;
}

// The place of the picking sphere: the anchor moved on the screen beside the label.
TVector3D PickPlace(TDrawKernel& K, const TAdaDrawObj& Obj, bool Turned, TPixelPoint Size) {
    double along = 0;
    switch (Obj.LP) {
    case tmlpCenter:
        // The label is centred on the anchor, ends 5 before it or starts 5 after it: a width of 40
        // gives -20, -45 or 5.
        along = -Size.X / 2.0;
        break;
    case tmlpOutL:
    case tmlpInR:
        along = -(Size.X + 5.0);
        break;
    default:
        along = 5;
        break;
    }
    TVector3D s = K.R3ToView(Obj.L.P);
    // A turned label runs along the screen's y direction, so width and height swap their axes.
    if (Turned) {
        s[1] += along;
        s[0] -= Size.Y + 2;
    } else {
        s[0] += along;
        s[1] += 2;
    }
    return K.ViewToR3(s);
}

void DrawLabel(const TAdaDrawObj& Obj, TColor Colour, bool IsPicking, double Scale) {
    if (Obj.SL.Empty() || !IsGiven(Obj.L.P) || !IsGiven(Obj.L.N)) {
        return;
    }
    TDrawKernel* k = CurrentDrawKernel();
    std::size_t widest = 0;
    for (int i = 0; i < Obj.SL.Count(); ++i) {
        widest = std::max(widest, Obj.SL[i].size());
    }
    // Needed for picking too, because PickPlace works from the size of the finished bitmap.
    glxMemoBitmapInit(
        Obj.SL.Count(), static_cast<std::int32_t>(widest),
        static_cast<std::int32_t>(k ? k->BackgroundMiddleColor() : 0),
        SafeFormat("\"Tahoma\" /Size=4 /Color=%s /Style=''", {"$" + LowerCase(IntToHex(Colour))}));
    for (int i = 0; i < Obj.SL.Count(); ++i) {
        glxMemoBitmapAdd(Obj.SL[i]);
    }
    TVector3D xDir;
    // Turned once the label direction is more than 45 degrees from the screen's x direction; the
    // absolute value makes opposite directions count alike. Without a kernel the label stays
    // unturned.
    const bool turned = k && TryScreenXDir(*k, Obj.L.P, xDir) &&
                        std::fabs(CosAngle3D(Obj.L.N, xDir)) < TurnCosLimit;
    if (IsPicking) {
        if (k) {
            // The sphere is the item's sole pick target, as Draw leaves out the lines when
            // picking. Its radius shrinks as Scale grows, and a Scale of zero or less counts as 1.
            glxSphereAt(PickPlace(*k, Obj, turned, glxMemoBitmapSize()),
                        50 / (Scale > 0 ? Scale : 1));
        }
        return;
    }
    glxMemoBitmapDrawEx(static_cast<float>(Obj.L.P[0]), static_cast<float>(Obj.L.P[1]),
                        static_cast<float>(Obj.L.P[2]), true, turned, true);
}
} // namespace

void TAdaMeasureDrawList::Remove(TAdaDrawObj* Obj) {
    // Keeps the order of the rest, but later objects move down one place, so an index held from
    // before may mean another object.
    FList.erase(std::remove(FList.begin(), FList.end(), Obj), FList.end());
}

void TAdaMeasureDrawList::Draw(int SelIdx, bool BlackWhite, bool IsPicking, bool IsPrinting,
                               bool IsEditing, TViewDir CurrViewDir, double Scale) const {
    for (int i = 0; i < Count(); ++i) {
        const TAdaDrawObj& obj = *FList[static_cast<size_t>(i)];
        const auto* item = dynamic_cast<const TAdaMeasureItem*>(obj.Parent());
        // Has to skip before the object name is pushed, or push and pop would no longer match.
        if (!item || item->View != CurrViewDir) {
            continue;
        }
        glxPushObjectName(TPickableObjects::FindOrAdd(FList[static_cast<size_t>(i)]), i);
        TColor colour = obj.DrwCol;
        double width = 1;
        // Black-and-white output and printing take precedence over the selection colour. Only
        // solid drawings are thickened, and only in print.
        if (BlackWhite || IsPrinting) {
            colour = 0;
            width = IsPrinting && obj.LineMode == lmSolid ? 3 : 1;
        } else if (i == SelIdx) {
            colour = SelectedColour;
        } else if (obj.LineMode == lmDashDotted) {
            colour = Magenta;
        }
        glxSetWinColor(colour);
        if (!IsPicking) {
            for (const TVertex3D& seg : obj.A) {
                DrawLine(seg.P, seg.N, width, obj.LineMode);
            }
            // Starting at 1 also covers an empty or single-point polyline, which draws nothing.
            for (size_t j = 1; j < obj.M.size(); ++j) {
                DrawLine(obj.M[j - 1], obj.M[j], width, obj.LineMode);
            }
        }
        DrawLabel(obj, colour, IsPicking, Scale);
        glxPopObjectName();
    }
}

TAdaMeasureDrawList* GlobalAdaDrawList() {
    return TheDrawList.get();
}

void AdaMeasureObjectsInitialize() {
    TheDrawList = std::make_unique<TAdaMeasureDrawList>();
}

void AdaMeasureObjectsFinalize() {
    // Frees the list alone. Drawing objects may outlive it, since their destructor tests for null.
    TheDrawList.reset();
}

// ---- Provisional markers and outlines ----

namespace {
void DrawPointMark(const TVector3D& P, int Number, double Size) {
    glxPushMatrix();
    glxTranslate3(P);
    glxAxisCross(1, Size);
    // Undone before the text, which receives the full coordinates of P and would otherwise be
    // shifted twice.
    glxPopMatrix();
    glxSetText(SafeFormat("P%d", {Number}));
    glxPushTextParams(P[0], P[1], P[2], 0, 0, 0, 0, 0, 0, Size, 0);
    glxDrawText(false);
    glxPopMatrix();
}

void DrawPointPair(const TVector3D& A, const TVector3D& B, int NA, int NB, double Size) {
    if (!IsGiven(A)) {
        return;
    }
    DrawPointMark(A, NA, Size);
    // Missing or exactly equal to A, the second point adds neither line nor mark.
    if (!IsGiven(B) || A == B) {
        return;
    }
    glxSetWinColor(Magenta);
    DrawLine(A, B, 3, lmSolid);
    DrawPointMark(B, NB, Size);
}
} // namespace

void TAdaMeasureItem::DrawTemp(double Scale) const {
    // Scale 5 gives a mark size of 10, the same as the fallback for a Scale of zero or less.
    const double m = Scale > 0 ? 50 / Scale : 10;
    DrawPointPair(P1, P2, 1, 2, m);
    if (IsGiven(P3)) {
        // Marks P2 a second time on the way to P3; with P2 missing, P3 is not marked either.
        DrawPointPair(P2, P3, 2, 3, m);
    }
}

void TAdaMeasure::DrawShape(const TStringList& Shape) {
    glxSetWinColor(0);
    for (int i = 0; i < Shape.Count(); ++i) {
        std::vector<double> numbers;
        std::string rest = Shape[i];
        while (!Trim(rest).empty()) {
            // Cuts one token off the front of rest, which ends the loop. A token that is no number
            // becomes 0, so the pairs after it stay aligned.
            numbers.push_back(StrToFloatDotDef(NextToken(rest, rest, '\0'), false, 0));
        }
        // A line strip needs two points, hence four numbers.
        if (numbers.size() < 4) {
            continue;
        }
        glxLineBegin(GLPrim::LineStrip, 2, lmSolid);
        // The numbers are pairs of Y and Z in the plane X = 50. An odd one at the end is dropped:
        // five numbers give two points.
        for (size_t j = 0; j + 1 < numbers.size(); j += 2) {
            glxVertex3({50, numbers[j], numbers[j + 1]});
        }
        glxLineEnd();
    }
    glxSetStandardColor(0x008000);
}
