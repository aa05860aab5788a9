// Element placement: transforms, extents along alignments, moves and connections, distances,
// the CAD-output transforms and the stacking matrices.
#include "QvBase.h"

#include <algorithm>
#include <cmath>

#include "OpenLibrary.h"
#include "SysGeom3D.h"
#include "SysMatrix4D.h"
#include "SysTMS.h"

namespace {
// Indexed by axis number: 0 is X, 1 is Y, 2 is Z. Methods that need a signed shift along an axis
// take the plus alignment from here, so the amount keeps its sign.
constexpr TQvAlign PlusAligns[] = {alX, alY, alZ};

bool IsMinusAlign(TQvAlign A) {
    return TQvAlignHelper::IsNegative(A);
}
} // namespace

bool TQvElement::AxisOf(TQvAlign A, int& Axis) const {
    const bool has = TQvAlignHelper::IsNegative(A) || TQvAlignHelper::IsPositive(A);
    // An alignment without a direction, such as alNone, sets the axis to -1, so callers must look
    // at the result before they use the axis as an index.
    Axis = has ? TQvAlignHelper::AxisIndex(A) : -1;
    return has;
}

// ---- Transforms ----

void TQvElement::Transform(const TMatrix& M) {
    // The turns, mirrorings and matrix resets below pass through this method, so this one test
    // holds an element with the tag in place for all of them.
    if (Tagged(tgNoTransform)) {
        return;
    }
    TOpenObjectOcc::Transform(M);
    // The boxes in global coordinates depend on the matrix; without this the extents would still
    // be those of the old place.
    InvalidateVolume();
}

void TQvElement::Reset() {
    TOpenObjectOcc::Reset();
    InvalidateVolume();
}

void TQvElement::Reset(const TMatrix& M) {
    Reset();
    Transform(M);
}

void TQvElement::Reset(std::string_view TMS) {
    Reset();
    Transform(TMSTextToMatrix(TMS));
}

// Like the other short forms below, this works about the global origin, not the element's centre:
// a point at x=100 goes to x=-100.
void TQvElement::SX() {
    Transform(TCreateMatrix::SXYZ(-1, 1, 1));
}
void TQvElement::SY() {
    Transform(TCreateMatrix::SXYZ(1, -1, 1));
}
void TQvElement::SZ() {
    Transform(TCreateMatrix::SXYZ(1, 1, -1));
}
void TQvElement::RX(double Deg) {
    Transform(TCreateMatrix::RXDeg(Deg));
}
void TQvElement::RY(double Deg) {
    Transform(TCreateMatrix::RYDeg(Deg));
}
void TQvElement::RZ(double Deg) {
    Transform(TCreateMatrix::RZDeg(Deg));
}
void TQvElement::RX90() {
    Transform(TCreateMatrix::RX90());
}
void TQvElement::RX180() {
    Transform(TCreateMatrix::RX180());
}
void TQvElement::RX270() {
    Transform(TCreateMatrix::RX270());
}
void TQvElement::RY90() {
    Transform(TCreateMatrix::RY90());
}
void TQvElement::RY180() {
    Transform(TCreateMatrix::RY180());
}
void TQvElement::RY270() {
    Transform(TCreateMatrix::RY270());
}
void TQvElement::RZ90() {
    Transform(TCreateMatrix::RZ90());
}
void TQvElement::RZ180() {
    Transform(TCreateMatrix::RZ180());
}
void TQvElement::RZ270() {
    Transform(TCreateMatrix::RZ270());
}

// The local transforms pass through the identity; an element that ignores transforms would be
// left there, so it keeps its placement instead.
void TQvElement::LocalCenterTransform(const TTransMethod& Method, double CX, double CY, double CZ) {
    if (Tagged(tgNoTransform)) {
        return;
    }
    // The copy must be taken before Reset. From there on the element stands in its own
    // coordinates, so CX, CY and CZ are local. With the centre (10,0,0) and a half turn about Z,
    // the local point x=15 goes to 5, then -5, then 5, before the old placement is applied again.
    const TMatrix saved = TM();
    Reset();
    Move(-CX, -CY, -CZ);
    Method();
    Move(CX, CY, CZ);
    Transform(saved);
}

void TQvElement::LocalCenterTransform(const TTransMethod& Method) {
    if (Tagged(tgNoTransform)) {
        return;
    }
    const TMatrix saved = TM();
    Reset();
    // Read after the Reset on purpose: this is the centre in element coordinates. Read earlier, it
    // would contain the placement, which is applied once more at the end.
    const TVector3D c = Center();
    Move(NegateVector3D(c));
    Method();
    Move(c);
    Transform(saved);
}

void TQvElement::LocalCenterTransform(const TMatrix& M, double CX, double CY, double CZ) {
    LocalCenterTransform([this, &M] { Transform(M); }, CX, CY, CZ);
}

void TQvElement::LocalCenterTransform(const TMatrix& M) {
    LocalCenterTransform([this, &M] { Transform(M); });
}

void TQvElement::LocalRZ90() {
    LocalCenterTransform([this] { RZ90(); });
}
void TQvElement::LocalRZ180() {
    LocalCenterTransform([this] { RZ180(); });
}
void TQvElement::LocalRZ270() {
    LocalCenterTransform([this] { RZ270(); });
}
void TQvElement::LocalRX180() {
    LocalCenterTransform([this] { RX180(); });
}
void TQvElement::LocalRZ(double Deg) {
    LocalCenterTransform(TCreateMatrix::RotAxisDeg(UnitZ3D, Deg));
}

void TQvElement::LocalMove(const TVector3D& V) {
    if (Tagged(tgNoTransform)) {
        return;
    }
    TransformLocal(TCreateMatrix::TXYZ(V));
}

void TQvElement::Move(double N, TQvAlign A) {
    int axis;
    if (!AxisOf(A, axis)) {
        return;
    }
    TVector3D v = ZeroVector3D;
    // The sign comes from the alignment, so a shift of 5 along alXMinus changes x by -5, and a
    // negative N reverses the direction.
    v[axis] = IsMinusAlign(A) ? -N : N;
    Move(v);
}

void TQvElement::MoveTo(double N, TQvAlign A) {
    int axis;
    if (AxisOf(A, axis)) {
        // N is a coordinate of the element's origin, not a distance, so both alignments of an axis
        // do the same: with the origin at x=40, a target of 100 shifts by +60 for alX and
        // alXMinus.
        Move(N - Position(A), PlusAligns[axis]);
    }
}

void TQvElement::MoveTo(double X, double Y, double Z) {
    Move(X - XX(), Y - YY(), Z - ZZ());
}

// Lays the lower corners of the two boxes on each other. With this element at 10 to 30 and E at
// 100 to 180, the shift on that axis is 100+20-30=90, which gives 100 to 120.
void TQvElement::MoveTo(TQvElement& E) {
    for (TQvAlign a : {alXMinus, alYMinus, alZMinus}) {
        Connect(E, a, cnInnen);
    }
}

void TQvElement::CenterTo(TQvElement& E) {
    for (TQvAlign a : PlusAligns) {
        Connect(E, a, cnMitte);
    }
}

// Moves this element along the axis of A and leaves E and the other two axes alone. A names the
// side of E to which this element is joined.
void TQvElement::Connect(TQvElement& E, TQvAlign A, TConnect Mode) {
    int axis;
    if (!AxisOf(A, axis)) {
        return;
    }
    const TQvAlign plus = PlusAligns[axis];
    if (Mode == cnMitte) {
        Move(E.NMitte(A) - NMitte(A), plus);
        return;
    }
    // This is the depth by which the element reaches into E from that side: 0 sets it flush
    // outside, its own length puts it flush inside, and a negative value leaves a gap.
    double g = 0;
    switch (Mode) {
    case cnProfil:
        // Without a profile width the whole length counts, which makes this mode the same as
        // cnInnen.
        g = Profilweite() > 0 ? Profilweite() : Length(A);
        break;
    case cnInnen:
    case cnInnenStumpf:
        g = Length(A);
        break;
    case cnMinusRaster:
        g = -FRasterMass;
        break;
    case cnRaster:
        g = FRasterMass;
        break;
    case cn2Raster:
        g = 2 * FRasterMass;
        break;
    case cn3Raster:
        g = 3 * FRasterMass;
        break;
    case cn4Raster:
        g = 4 * FRasterMass;
        break;
    case cnStumpf:
        g = 0;
        break;
    default:
        QV_ASSERT_MSG(false, "TQvElement.Connect: unknown mode");
        g = 0;
    }
    if (IsMinusAlign(A)) {
        Move(E.NMinus(A) + g - NPlus(A), plus);
    } else {
        // With E at 0 to 60 and this element at 0 to 20 along alX, cnStumpf moves by 60 to 60..80
        // and cnInnen by 40 to 40..60. With a raster of 15, cnMinusRaster moves by 75 and leaves a
        // gap of 15. The branch above mirrors this for the minus sides.
        Move(E.NPlus(A) - g - NMinus(A), plus);
    }
}

void TQvElement::FlipLocalX() {
    const TMatrix saved = TM();
    // The inverse brings the element back to its own coordinates, so that the centre read next is
    // the local one and the half turn goes about the local X axis.
    Transform(TMI());
    const TVector3D c = Center();
    Move(NegateVector3D(c));
    RX180();
    Move(c);
    Transform(saved);
    SetTag(tgFlip, !Tagged(tgFlip));
    // The two bridge tags change places; the old value is kept because the next line overwrites
    // it. A second flip restores all three tags.
    const bool minus = Tagged(tgAdaBridgeMinus);
    SetTag(tgAdaBridgeMinus, Tagged(tgAdaBridgePlus));
    SetTag(tgAdaBridgePlus, minus);
}

// Expects an element that still points along +Z from the origin, as the turns go about the global
// axes.
void TQvElement::SetToAlignment(TQvAlign A, bool NewColor) {
    const TQvDirectionColors& c = QvDirectionColors();
    const TBaseColor* color = nullptr;
    switch (A) {
    case alZMinus:
        RX180();
        // The half turn takes y from 0..15 to -15..0; the shift by the profile width brings it
        // back to 0..15. The turns for alX and alY need the same correction in Z, those for
        // alXMinus and alYMinus need none.
        Move(Profilweite(), alY);
        color = &c.Z;
        break;
    case alYMinus:
        RX90();
        color = &c.Y;
        break;
    case alXMinus:
        RY270();
        color = &c.X;
        break;
    case alNone:
        // Without a direction the placement stays, and the neutral colour is set whatever NewColor
        // says.
        SetColor(c.Neutral);
        return;
    case alX:
        RY90();
        Move(Profilweite(), alZ);
        color = &c.X;
        break;
    case alY:
        RX270();
        Move(Profilweite(), alZ);
        color = &c.Y;
        break;
    case alZ:
        color = &c.Z;
        break;
    default:
        QV_ASSERT_MSG(false, "TQvElement.SetToAlignment: unexpected alignment");
        return;
    }
    if (NewColor) {
        SetColor(*color);
    }
}

TQvAlign TQvElement::BestAlign() {
    TQvAlign a = Align();
    return a != alNone ? a : QvAlignOfVector(Direction());
}

std::string TQvElement::CreateSideAlignedTMS(TQvAlign A, bool Quer, double RZ, double TX,
                                             double TY) {
    const std::string rz = FloatToStrDec3(RZ), tx = FloatToStrDec3(TX), ty = FloatToStrDec3(TY);
    if (A == alZ || A == alZMinus) {
        // The crosswise form changes the axis letters, not the values: after the extra RZ270, TX
        // goes into the Y step and TY into the X step. Only the text for alZ ends with the height,
        // which lifts the result to the top side.
        const char* t1 = Quer ? "RZ%s RZ270 Y%s X%s Z%s" : "RZ%s X%s Y%s Z%s";
        const char* t2 = Quer ? "RZ%s RZ270 RX180 Y%s X%s" : "RZ%s RX180 X%s Y%s";
        return A == alZMinus ? SafeFormat(t2, {rz, tx, ty})
                             : SafeFormat(t1, {rz, tx, ty, FloatToStrDec3(FHei)});
    }
    const std::string s = SafeFormat("RZ%s RY270 Y%s Z%s", {rz, ty, tx});
    // A quarter turn followed by a shift of one profile width maps a square footprint onto itself
    // and leads to the next side. Starting from alXMinus, one such step gives alYMinus, two give
    // alX and three give alY.
    const std::string p = SafeFormat(" RZ90 X%s", {FloatToStrDec3(Profilweite())});
    switch (A) {
    case alYMinus:
        return s + p;
    case alXMinus:
        return s;
    case alX:
        return s + p + p;
    case alY:
        return s + p + p + p;
    default:
        QV_ASSERT_MSG(false, "TQvElement.CreateSideAlignedTMS: unexpected alignment");
        return {};
    }
}

double TQvElement::RoundRaster(double N, TQvAlign A, int Sign) {
    // Step and offset of the grid both come from this element, so another element may round the
    // same N to a different value.
    return RoundToGrid(N, FRasterMass, RNMinus(A), Sign);
}

TVector3D TQvElement::RoundRaster3D(const TVector3D& P) {
    return {RoundRaster(P[0], alX, 0), RoundRaster(P[1], alY, 0), RoundRaster(P[2], alZ, 0)};
}

// ---- Extents ----

double TQvElement::XX() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FXX;
}
double TQvElement::YY() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FYY;
}
double TQvElement::ZZ() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FZZ;
}
TVector3D TQvElement::VV() {
    return {XX(), YY(), ZZ()};
}
double TQvElement::CX() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FCX;
}
double TQvElement::CY() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FCY;
}
double TQvElement::CZ() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FCZ;
}
double TQvElement::DX() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FDX;
}
double TQvElement::DY() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FDY;
}
double TQvElement::DZ() {
    MakeValid();
    return FirstVolumeItem().GlobalBox().FDZ;
}

// Lower and upper global bound on the axis of A; the sign of A plays no part. An origin of 100
// with bounds of -5 and 25 gives 95 and 125. An alignment without an axis gives 0 for both, and so
// a length of 0.
void TQvElement::NMinusPlus(TQvAlign A, double& MM, double& PP) {
    MM = 0;
    PP = 0;
    int axis;
    if (!AxisOf(A, axis)) {
        return;
    }
    MakeValid();
    const auto& g = FirstVolumeItem().GlobalBox();
    const double origin[] = {g.FXX, g.FYY, g.FZZ};
    const double lo[] = {g.FCX, g.FCY, g.FCZ};
    const double hi[] = {g.FDX, g.FDY, g.FDZ};
    MM = origin[axis] + lo[axis];
    PP = origin[axis] + hi[axis];
}

double TQvElement::NMinus(TQvAlign A) {
    double mm, pp;
    NMinusPlus(A, mm, pp);
    return mm;
}

double TQvElement::NPlus(TQvAlign A) {
    double mm, pp;
    NMinusPlus(A, mm, pp);
    return pp;
}

double TQvElement::Position(TQvAlign A) {
    int axis;
    return AxisOf(A, axis) ? VV()[axis] : 0;
}

TVector3D TQvElement::PositionVector() {
    return {QvRoundTo6(XX()), QvRoundTo6(YY()), QvRoundTo6(ZZ())};
}

// Measured along the global axis after all turns, unlike FLen, FWid and FHei: an element with
// FHei=60 that was laid down by RY90 has the length 60 along alX.
double TQvElement::Length(TQvAlign A) {
    double mm, pp;
    NMinusPlus(A, mm, pp);
    return pp - mm;
}

TVector3D TQvElement::LengthVector() {
    return {Length(alX), Length(alY), Length(alZ)};
}

double TQvElement::NMitte(TQvAlign A) {
    double mm, pp;
    NMinusPlus(A, mm, pp);
    return (mm + pp) / 2;
}

double TQvElement::NValue(TQvAlign A) {
    return IsMinusAlign(A) ? NMinus(A) : NPlus(A);
}

double TQvElement::QLength() const {
    return std::max({FLen, FWid, FHei});
}

TVector3D TQvElement::Direction() const {
    return TransformDirection3D(UnitZ3D, TM());
}

TVector3D TQvElement::MinVector() {
    return {NMinus(alX), NMinus(alY), NMinus(alZ)};
}

TVector3D TQvElement::MaxVector() {
    return {NPlus(alX), NPlus(alY), NPlus(alZ)};
}

double TQvElement::CenterX() {
    // The origin is not the centre: with XX=100, CX=-5 and DX=25 the result is (125+95)/2=110.
    // This value is rounded, while Center(A) gives the unrounded middle.
    return QvRoundTo6(((XX() + DX()) + (XX() + CX())) / 2);
}
double TQvElement::CenterY() {
    return QvRoundTo6(((YY() + DY()) + (YY() + CY())) / 2);
}
double TQvElement::CenterZ() {
    return QvRoundTo6(((ZZ() + DZ()) + (ZZ() + CZ())) / 2);
}

void TQvElement::Center(double& X, double& Y, double& Z) {
    X = CenterX();
    Y = CenterY();
    Z = CenterZ();
}

TVector3D TQvElement::Center() {
    return {CenterX(), CenterY(), CenterZ()};
}

double TQvElement::Center(TQvAlign A) {
    return (NMinus(A) + NPlus(A)) / 2;
}

// ---- Relations ----

TOrientation TQvElement::Orientation(TQvElement& E, TQvAlign A) {
    return TQvUtils::GetOrientation(NMinus(A), NPlus(A), E.NMinus(A), E.NPlus(A));
}

double TQvElement::QDistance(TQvElement& E, TQvAlign A) {
    // Positive for a gap, 0 for touching, negative for an overlap. An element at 0 to 20 has a
    // distance of 30 to one at 50 to 80, and -5 to one at 15 to 80.
    return std::max(NMinus(A) - E.NPlus(A), E.NMinus(A) - NPlus(A));
}

double TQvElement::RDistance(TQvElement& E, TQvAlign A) {
    const double d = QDistance(E, A);
    // Rounded up to whole raster steps, so a gap of 31 with a raster of 15 counts as 45. Without a
    // raster the plain distance is returned.
    return FRasterMass > 0 ? CeilToGrid(d, FRasterMass) : d;
}

double TQvElement::OuterDistance(TQvElement& E, TQvAlign A) {
    return TQvUtils::GetOuterDistance(NMinus(A), NPlus(A), E.NMinus(A), E.NPlus(A));
}

double TQvElement::InnerDistance(TQvElement& E, TQvAlign A) {
    return TQvUtils::GetInnerDistance(NMinus(A), NPlus(A), E.NMinus(A), E.NPlus(A));
}

double TQvElement::InnerDistanceVolume(TQvElement& E) {
    double v = 1;
    for (TQvAlign a : PlusAligns) {
        // Each factor is cut off at zero; otherwise two negative axes would multiply to a positive
        // volume, as in -5 * -4 * 10 = 200.
        v *= std::max(0.0, InnerDistance(E, a));
    }
    return v;
}

double TQvElement::EdgeDistance(TQvElement& E, TQvAlign A) {
    const double d = E.NValue(A) - NValue(A);
    // Turned round for the minus sides so that a positive result means that E reaches further
    // outwards: own side at 0 and E's at -10 along alXMinus give 10.
    return IsMinusAlign(A) ? -d : d;
}

bool TQvElement::IsInside(const TVector3D& P) {
    for (int i = 0; i < 3; ++i) {
        // The point is passed as a range of zero length, and one axis outside the listed covering
        // cases is enough to reject it.
        switch (TQvUtils::GetOrientation(NMinus(PlusAligns[i]), NPlus(PlusAligns[i]), P[i], P[i])) {
        case orCover:
        case orLeftPartialCover:
        case orRightPartialCover:
        case orPartialCover:
            break;
        default:
            return false;
        }
    }
    return true;
}

namespace {
// Touches and overlaps of two boxes over the three axes; Side is the touched side.
struct TContact {
    int Touches = 0;
    int Overlaps = 0;
    TQvAlign Side = alNone;
};

TContact ContactOf(TQvElement& Self, TQvElement& E) {
    const TQvAlign minus[] = {alXMinus, alYMinus, alZMinus};
    TContact c;
    for (int i = 0; i < 3; ++i) {
        const TOrientation o = Self.Orientation(E, PlusAligns[i]);
        if (o == orLeftbound) {
            ++c.Touches;
            // A later touching axis overwrites the side, so it has a clear meaning only when there
            // is exactly one touch.
            c.Side = minus[i];
        } else if (o == orRightBound) {
            ++c.Touches;
            c.Side = PlusAligns[i];
        } else if (o > orRight) {
            ++c.Overlaps;
        }
    }
    return c;
}
} // namespace

bool TQvElement::Connection(TQvElement& E, bool ConnectDummies) {
    if (E.IsDummy() && !ConnectDummies) {
        return false;
    }
    const TContact c = ContactOf(*this, E);
    if (!E.IsContainer()) {
        // Two overlapping axes and one touching axis mean contact over a face. Two touching axes
        // would be only a shared edge, three only a shared corner.
        return c.Overlaps == 2 && c.Touches == 1;
    }
    // The container's own box serves as a first filter. An overlap on all three axes is let
    // through here, because a child inside that box may still touch this element with a face.
    if (c.Overlaps == 3 || (c.Overlaps == 2 && c.Touches == 1)) {
        for (int i = 0; i < E.ChildCount(); ++i) {
            // The children are tested without dummies even if the caller allowed them, so
            // ConnectDummies applies to E alone. A container without children never connects.
            if (TQvElement* child = E.Child(i); child && Connection(*child, false)) {
                return true;
            }
        }
    }
    return false;
}

TQvAlign TQvElement::ConnectionSide(TQvElement& E) {
    const TContact c = ContactOf(*this, E);
    // Judges a container by its own box and does not go into its children, unlike Connection.
    return c.Overlaps == 2 && c.Touches == 1 ? c.Side : alNone;
}

// ---- CAD output ----

TMatrix TQvElement::UnMirroredTM() {
    return IsMirrored() ? MultiplyMatrix(GetMirrorTM(), TM()) : TM();
}

TMatrix TQvElement::QvxToCatiaTM() {
    // Without a library entry there is no correction to apply, and the identity leaves the product
    // in CatiaTM unchanged.
    return LibEntry() ? LibEntry()->NormalTM().FTM : IdentityMatrix;
}

TMatrix TQvElement::CatiaTM() {
    return MultiplyMatrix(QvxToCatiaTM(), UnMirroredTM());
}

// ---- Stacking ----

// The walks along the stack references end on a cycle instead of looping.
constexpr int MaxStackDepth = 100000;

TQvElement* TQvElement::TopStackRef() {
    TQvElement* e = this;
    // The walk ends at an element without a reference or just before it would return to its start:
    // for A to B to C and back to A, a call on A gives C. A cycle that does not contain the start
    // is ended by the step limit.
    for (int guard = 0; e->FStackRef && e->FStackRef != this && guard < MaxStackDepth; ++guard) {
        e = e->FStackRef;
    }
    return e;
}

TMatrix TQvElement::GetStackOffs() {
    return TMSTextToMatrix(FStackOffsSeq);
}

TMatrix TQvElement::GetStackTM() {
    TMatrix m = IdentityMatrix;
    TMatrix (*const rot[])(double) = {TCreateMatrix::RXDeg, TCreateMatrix::RYDeg,
                                      TCreateMatrix::RZDeg};
    for (int i = 0; i < 3; ++i) {
        // The angles are in degrees and are multiplied in the order X, Y, Z, which matters when
        // more than one is set. Angles near zero are skipped, so an element without stack rotation
        // gets the exact identity.
        if (!IsNearZero(FStackRotate[i], 1e-6)) {
            m = MultiplyMatrix(m, rot[i](FStackRotate[i]));
        }
    }
    return m;
}

TMatrix TQvElement::FinallyStackTM() {
    return MultiplyMatrix(TCreateMatrix::TXYZ(NegateVector3D(FStackPlus)), StackTM());
}

bool TQvElement::IsStackAncestorOf(const TQvElement* E) const {
    // The test starts with E itself, so an element counts as its own ancestor. A null E gives
    // false.
    for (int guard = 0; E && guard < MaxStackDepth; E = E->FStackRef, ++guard) {
        if (E == this) {
            return true;
        }
    }
    return false;
}
