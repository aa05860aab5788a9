// Collision volumes: local boxes, cylinders and cones, their placement, faces, edges and texts.
#include "QvVolume.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "OpenBinary.h"
#include "QvUtils.h"
#include "SysClassMgr.h"
#include "SysMath.h"
#include "SysMatrix4D.h"
#include "SysRtti.h"

// Builds the shapes that the collision tests and the drawing work on. An item gathers its shape in
// local coordinates, as a box that grows by points and boxes, as a cylinder or cone, or as a box
// with an enclosing cylinder. Its kind then decides which shape yields faces, edges, quads and the
// definition text. Placement is a second stage: Invalidate empties the state, MakeValid stores the
// matrix and derives the global box from the local one, so the local shape must be complete by
// then. Faces and edges are computed anew from the shape and the matrix at each call.
QV_RTTI_CLASS(QvVolume, TQvVolumeItem) {}

namespace {
// Last id handed out to an item without a numbered owner. It counts down from 0, so these ids are
// negative and cannot meet the positive ones that AddNewItem derives from an owner.
std::atomic<std::int64_t> CurrVolId{0};

std::string VectorText4(const TVector3D& V) {
    return Vector3DToLabeledText("XYZ", V, 4);
}

// Unit normal by the right-hand rule: seen from its tip, A, B, C run counterclockwise. Swapping
// two arguments reverses it.
TVector3D Normal3(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return NormalizedCross3D(SubtractVector3D(B, A), SubtractVector3D(C, A));
}
} // namespace

// ---- TQuad, TTria -----------------------------------------------------------------------------

std::string TQvVolumeItem::TQuad::InfoStr() const {
    return SafeFormat("A%s B%s C%s D%s",
                      {VectorText4(a3), VectorText4(b3), VectorText4(c3), VectorText4(d3)});
}

TQvVolumeItem::TTria TQvVolumeItem::TTria::Create(const TVector3D& A, const TVector3D& B,
                                                  const TVector3D& C) {
    TTria t;
    t.Init(A, B, C);
    return t;
}

void TQvVolumeItem::TTria::Init(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    a3 = A;
    b3 = B;
    c3 = C;
}

std::string TQvVolumeItem::TTria::InfoStr() const {
    return SafeFormat("A%s B%s C%s", {VectorText4(a3), VectorText4(b3), VectorText4(c3)});
}

// ---- TLocalBox --------------------------------------------------------------------------------

void TQvVolumeItem::TLocalBox::Corners(const TMatrix& TM, TVector3D (&P)[8]) const {
    const TVector3D local[8] = {{HCX, HCY, HCZ}, {HDX, HCY, HCZ}, {HDX, HDY, HCZ}, {HCX, HDY, HCZ},
                                {HCX, HCY, HDZ}, {HDX, HCY, HDZ}, {HDX, HDY, HDZ}, {HCX, HDY, HDZ}};
    for (int i = 0; i < 8; ++i) {
        P[i] = TransformPoint3D(local[i], TM);
    }
}

void TQvVolumeItem::TLocalBox::AddFacesTo(const TAddQuadProc& Proc, const TMatrix& TM) const {
    TVector3D p[8];
    Corners(TM, p);
    // Each row goes round its face so that the first three corners give an outward normal. For {4,
    // 5, 6, 7} the steps are +X, then +Y, which gives +Z. A placement that mirrors would turn the
    // normals inward.
    static constexpr int Faces[6][4] = {{3, 2, 1, 0}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                        {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    for (const auto& f : Faces) {
        Proc(p[f[0]], p[f[1]], p[f[2]], p[f[3]], Normal3(p[f[0]], p[f[1]], p[f[2]]));
    }
}

void TQvVolumeItem::TLocalBox::AddFacesTo(TQuadList& List, const TMatrix& TM) const {
    AddFacesTo(
        [&List](const TVector3D& A, const TVector3D& B, const TVector3D& C, const TVector3D& D,
                const TVector3D&) {
            List.push_back({A, B, C, D});
        },
        TM);
}

// Leaves out faces without area and draws a flat box once instead of as two coinciding faces. With
// ExtentX 0 and the others positive, only the face p1, p2, p5 is added; with two extents 0,
// nothing is.
void TQvVolumeItem::TLocalBox::AddFacesTo(TOpenBinaryConvexFaces& OB, const TMatrix& TM) const {
    TVector3D p[8];
    Corners(TM, p);
    const bool ex = ExtentX() > 1e-6;
    const bool ey = ExtentY() > 1e-6;
    const bool ez = ExtentZ() > 1e-6;
    if (ez && ey) {
        // A face is given by one corner and its two neighbours, ordered so that their cross
        // product points outward: here +Y by +Z gives +X.
        OB.AddRhombe(p[1], p[2], p[5]);
        if (ex) {
            // The opposite face is added only if the box has thickness in this direction;
            // otherwise it would lie in the one just added.
            OB.AddRhombe(p[3], p[0], p[7]);
        }
    }
    if (ex && ez) {
        OB.AddRhombe(p[2], p[3], p[6]);
        if (ey) {
            OB.AddRhombe(p[0], p[1], p[4]);
        }
    }
    if (ey && ex) {
        OB.AddRhombe(p[4], p[5], p[7]);
        if (ez) {
            OB.AddRhombe(p[0], p[3], p[1]);
        }
    }
}

void TQvVolumeItem::TLocalBox::AddEgdesTo(TOpenBinaryEdges& OB, const TMatrix& TM) const {
    TVector3D p[8];
    Corners(TM, p);
    static constexpr int Edges[12][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {1, 2},
                                         {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
    for (const auto& e : Edges) {
        // Edges along a direction without extent shrink to a point and are skipped. A flat box
        // thus keeps 8 of its 12 edges, coinciding in pairs.
        if (Distance3D(p[e[0]], p[e[1]]) > 1e-6) {
            OB.AddEdge(p[e[0]], p[e[1]], true);
        }
    }
}

std::string TQvVolumeItem::TLocalBox::InfoStr() const {
    return SafeFormat("HCX=%s HCY=%s HCZ=%s HDX=%s HDY=%s HDZ=%s",
                      {DoubleToText(HCX), DoubleToText(HCY), DoubleToText(HCZ), DoubleToText(HDX),
                       DoubleToText(HDY), DoubleToText(HDZ)});
}

// Gives the lower corner and the extents, whereas InfoStr gives both corners.
std::string TQvVolumeItem::TLocalBox::DefStr() const {
    return SafeFormat("X=%s Y=%s Z=%s U=%s V=%s W=%s",
                      {DoubleToText(HCX), DoubleToText(HCY), DoubleToText(HCZ),
                       DoubleToText(ExtentX()), DoubleToText(ExtentY()), DoubleToText(ExtentZ())});
}

bool TQvVolumeItem::TLocalBox::HasZeroVolume() const {
    // Uses the same limit as the face output, so a box counts as flat here exactly when some of
    // its faces are left out there. One extent of 0 is enough.
    return ExtentX() <= 1e-6 || ExtentY() <= 1e-6 || ExtentZ() <= 1e-6;
}

// ---- TLocalCylinder ---------------------------------------------------------------------------

void TQvVolumeItem::TLocalCylinder::Init(const TVector3D& P, const TVector3D& D, double Radius1,
                                         double Radius2, TQuality Quality) {
    QV_ASSERT_MSG(Quality != qNone, "TLocalCylinder.Init: qNone");
    FP3 = P;
    FD3 = D;
    // FRadius0 is the radius of the enclosing cylinder that CheckCylinderCollision compares. For a
    // box the two radii are half widths across the axis, and the cylinder must reach the corners:
    // 30 and 40 give 50. For a cone the larger end encloses the whole.
    FRadius0 = Quality == qApproxBox ? std::sqrt(Radius1 * Radius1 + Radius2 * Radius2)
                                     : std::max(Radius1, Radius2);
    FRadius1 = Radius1;
    FRadius2 = Radius2;
    FQuality = Quality;
    QV_ASSERT_MSG(VectorLength3D(D) > 1e-6, "TLocalCylinder.Init: zero axis");
}

// The facets grow with the enclosing radius, so large cylinders stay round and small ones stay
// cheap. The limits are exclusive: a radius of 50 gives 8 per quarter, 50.1 gives 10. A full ring
// has 16 to 48 facets.
int TQvVolumeItem::TLocalCylinder::FacetsPerQuarter() const {
    if (FRadius0 > 250) {
        return 12;
    }
    if (FRadius0 > 50) {
        return 10;
    }
    if (FRadius0 > 20) {
        return 8;
    }
    if (FRadius0 > 5) {
        return 6;
    }
    return 4;
}

// Computes the placed base point, the axis and the two end circles that the faces and edges share.
// A radius of 30 gives 8 facets per quarter, so n is 32 and each ring holds 33 points.
void TQvVolumeItem::TLocalCylinder::Rings(const TMatrix& TM, TVector3D& P, TVector3D& D,
                                          std::vector<TVector3D>& B,
                                          std::vector<TVector3D>& T) const {
    P = TransformPoint3D(FP3, TM);
    // The axis is a direction: it turns with the matrix but must not take its translation.
    D = TransformDirection3D(FD3, TM);
    TVector3D u, v;
    PerpendicularDirs3D(D, u, v);
    const int n = 4 * FacetsPerQuarter();
    const TSinCos::TSinCosItem& sc = TSinCos::GetItem(n);
    const TVector3D top = AddVector3D(P, D);
    B.resize(static_cast<std::size_t>(n) + 1);
    T.resize(static_cast<std::size_t>(n) + 1);
    // The run includes n, so the last point closes the ring on the first and callers can use i + 1
    // without wrapping. Both rings use the same angle at i, hence b[i] to t[i] is a straight line
    // of the surface.
    for (int i = 0; i <= n; ++i) {
        const double c = sc.Cos()[i];
        const double s = sc.Sin()[i];
        B[i] = PointPlus2Vectors3D(P, FRadius1 * c, u, FRadius1 * s, v);
        T[i] = PointPlus2Vectors3D(top, FRadius2 * c, u, FRadius2 * s, v);
    }
}

void TQvVolumeItem::TLocalCylinder::AddFacesTo(const TAddQuadProc& Proc, const TMatrix& TM) const {
    TVector3D p, d;
    std::vector<TVector3D> b, t;
    Rings(TM, p, d, b, t);
    const int n = static_cast<int>(b.size()) - 1;
    for (int i = 0; i < n; ++i) {
        // The normal comes from the base edge and the rising line, so it stays defined when the
        // top radius is 0. The corner order runs opposite to it, so a callback that derived the
        // direction from the corners would get the reverse.
        Proc(b[i], t[i], t[i + 1], b[i + 1], Normal3(b[i], b[i + 1], t[i]));
    }
    // The caps face along the placed axis, whatever the placement.
    const TVector3D up = Normalized3D(d);
    const TVector3D down = NegateVector3D(up);
    const TVector3D top = AddVector3D(p, d);
    // Each cap quad covers two facets, with the centre as its fourth corner: 32 facets give 16
    // quads. This needs an even n, which four equal quarters ensure; the last quad ends on the
    // repeated first point.
    for (int k = 0; k < n / 2; ++k) {
        const int e = 2 * k;
        Proc(b[e], b[e + 1], b[e + 2], p, down);
        Proc(t[e + 2], t[e + 1], t[e], top, up);
    }
}

void TQvVolumeItem::TLocalCylinder::AddFacesTo(TOpenBinaryConvexFaces& OB,
                                               const TMatrix& TM) const {
    AddFacesTo([&OB](const TVector3D& A, const TVector3D& B, const TVector3D& C, const TVector3D& D,
                     const TVector3D& N) { OB.AddQuad(N, A, B, C, D); },
               TM);
}

void TQvVolumeItem::TLocalCylinder::AddFacesTo(TQuadList& List, const TMatrix& TM) const {
    AddFacesTo(
        [&List](const TVector3D& A, const TVector3D& B, const TVector3D& C, const TVector3D& D,
                const TVector3D&) {
            List.push_back({A, B, C, D});
        },
        TM);
}

void TQvVolumeItem::TLocalCylinder::AddEgdesTo(TOpenBinaryEdges& OB, const TMatrix& TM) const {
    TVector3D p, d;
    std::vector<TVector3D> b, t;
    Rings(TM, p, d, b, t);
    const int n = static_cast<int>(b.size()) - 1;
    // Lines along the surface first, then the facets of both rings. The repeated closing point
    // lets the rings end without a special case.
    for (int j = 0; j < n; ++j) {
        OB.AddEdge(b[j], t[j], false);
    }
    for (int j = 0; j < n; ++j) {
        OB.AddEdge(b[j], b[j + 1], false);
        OB.AddEdge(t[j], t[j + 1], false);
    }
}

std::string TQvVolumeItem::TLocalCylinder::DefStr() const {
    return SafeFormat("X=%s Y=%s Z=%s U=%s V=%s W=%s R1=%s R2=%s",
                      {DoubleToText(FP3[0]), DoubleToText(FP3[1]), DoubleToText(FP3[2]),
                       DoubleToText(FD3[0]), DoubleToText(FD3[1]), DoubleToText(FD3[2]),
                       DoubleToText(FRadius1), DoubleToText(FRadius2)});
}

// ---- TGlobalBox -------------------------------------------------------------------------------

std::string TQvVolumeItem::TGlobalBox::InfoStrIntern() const {
    // The raw fields: the placed origin and the box's offsets from it. InfoStr adds the two and so
    // shows global limits.
    return SafeFormat("FXX=%s FYY=%s FZZ=%s FCX=%s FCY=%s FCZ=%s FDX=%s FDY=%s FDZ=%s",
                      {DoubleToText(FXX), DoubleToText(FYY), DoubleToText(FZZ), DoubleToText(FCX),
                       DoubleToText(FCY), DoubleToText(FCZ), DoubleToText(FDX), DoubleToText(FDY),
                       DoubleToText(FDZ)});
}

std::string TQvVolumeItem::TGlobalBox::InfoStr() const {
    return SafeFormat("XM=%s YM=%s ZM=%s XP=%s YP=%s ZP=%s",
                      {DoubleToText(FXX + FCX), DoubleToText(FYY + FCY), DoubleToText(FZZ + FCZ),
                       DoubleToText(FXX + FDX), DoubleToText(FYY + FDY), DoubleToText(FZZ + FDZ)});
}

// ---- TObjectList ------------------------------------------------------------------------------

TQvVolumeItem& TQvVolumeItem::TObjectList::AddNewItem(TObject* Owner, std::int64_t OwnerId) {
    // Derives the id from the owner and the position: the second item of owner 7 gets 702. Ids of
    // different owners stay apart up to 100 items in a list. An owner id of 0 or less passes 0,
    // which makes the constructor draw a negative id.
    const std::int64_t id = OwnerId > 0 ? OwnerId * 100 + Count() + 1 : 0;
    FItems.push_back(std::make_unique<TQvVolumeItem>(Owner, id));
    // The items are held by pointer, so this reference stays valid while the list grows.
    return *FItems.back();
}

std::string TQvVolumeItem::TObjectList::IdString() const {
    std::string ids;
    for (const auto& item : FItems) {
        AppendWithSeparator(ids, ",", IntToStr(item->VolId()));
    }
    return SafeFormat("<%s>", {ids});
}

// ---- TQvVolumeItem ----------------------------------------------------------------------------

TQvVolumeItem::TQvVolumeItem(TObject* Owner, std::int64_t VolId)
    : FOwner(Owner), FVolId(VolId == 0 ? NextCurrVolId() : VolId) {}

std::int64_t TQvVolumeItem::NextCurrVolId() {
    // fetch_sub returns the value before the step, so the 1 is subtracted once more: the first id
    // after a reset is -1, the next -2. Concurrent callers get different ids.
    return CurrVolId.fetch_sub(1) - 1;
}

void TQvVolumeItem::ResetCurrVolId() {
    // Numbers start again at -1, so items that still carry negative ids would share them with new
    // ones.
    CurrVolId.store(0);
}

// Empties kind and boxes for a new shape. State and matrix are left to Invalidate.
void TQvVolumeItem::Init() {
    FKind = kNone;
    FLocalBox = TLocalBox();
    FGlobalBox = TGlobalBox();
}

// Enlarges the local box to enclose the given one, rounded to 3 decimals. The C values must not
// exceed the D values, because they are not sorted. The kind stays as it is: an item with a box
// but kNone has no faces to draw, though CollisionQuads still treats it as a box.
void TQvVolumeItem::AddLocalBox(double CX, double CY, double CZ, double DX, double DY, double DZ) {
    const double c[3] = {RoundToDecimals(CX, 3), RoundToDecimals(CY, 3), RoundToDecimals(CZ, 3)};
    const double d[3] = {RoundToDecimals(DX, 3), RoundToDecimals(DY, 3), RoundToDecimals(DZ, 3)};
    TLocalBox& b = FLocalBox;
    // The first box is taken over as it is. Merging it with the unset limits could draw foreign
    // coordinates into the box.
    if (!b.FInitialized) {
        b.HCX = c[0], b.HCY = c[1], b.HCZ = c[2];
        b.HDX = d[0], b.HDY = d[1], b.HDZ = d[2];
        b.FInitialized = true;
        return;
    }
    // Points (5, 5, 5) and (8, 2, 5) give a box from (5, 2, 5) to (8, 5, 5).
    b.HCX = std::min(b.HCX, c[0]), b.HCY = std::min(b.HCY, c[1]), b.HCZ = std::min(b.HCZ, c[2]);
    b.HDX = std::max(b.HDX, d[0]), b.HDY = std::max(b.HDY, d[1]), b.HDZ = std::max(b.HDZ, d[2]);
}

void TQvVolumeItem::AddLocalBox(const TVector3D& P3, const TVector3D& Q3) {
    AddLocalBox(P3[0], P3[1], P3[2], Q3[0], Q3[1], Q3[2]);
}

void TQvVolumeItem::AddLocalPnt(double X, double Y, double Z) {
    // A point is a box without extent, so points and boxes can be mixed in any order.
    AddLocalBox(X, Y, Z, X, Y, Z);
}

void TQvVolumeItem::AddLocalPnt(const TVector3D& P3) {
    AddLocalPnt(P3[0], P3[1], P3[2]);
}

void TQvVolumeItem::InitOrAddToLocalBox(double CX, double CY, double CZ, double DX, double DY,
                                        double DZ) {
    // The first call turns an empty item into a plain box; later ones only let it grow. An item
    // with a cylinder, or with a box added by AddLocalBox alone, does not meet the expected kind.
    if (!FLocalBox.FInitialized) {
        QV_ASSERT_MSG(FKind == kNone, "InitOrAddToLocalBox: kind " + TEnum<TKind>::Name(FKind));
        FKind = kBox;
    } else {
        QV_ASSERT_MSG(FKind == kBox, "InitOrAddToLocalBox: kind " + TEnum<TKind>::Name(FKind));
    }
    AddLocalBox(CX, CY, CZ, DX, DY, DZ);
}

void TQvVolumeItem::InitOrAddGlobalToLocalBox(const TQvVolumeItem& Item) {
    // Item's global limits become local ones here, so Item must be placed first. If Item is
    // turned, its enclosing axis-parallel box is added, not its exact shape.
    InitOrAddToLocalBox(Item.CX(), Item.CY(), Item.CZ(), Item.DX(), Item.DY(), Item.DZ());
}

void TQvVolumeItem::InitCone(const TVector3D& P3, const TVector3D& D3, double Radius1,
                             double Radius2) {
    QV_ASSERT_MSG(FLocalCylinder.FQuality == TLocalCylinder::qNone, "InitCone: cylinder set");
    // Only an exact cylinder may pass the cylinder test alone: a cone's enclosing cylinder is
    // larger than the cone.
    if (std::fabs(Radius1 - Radius2) < 1e-6) {
        FKind = kCylFit;
        FLocalCylinder.Init(P3, D3, Radius1, Radius2, TLocalCylinder::qFit);
    } else {
        FKind = kConeWithCylApprox;
        FLocalCylinder.Init(P3, D3, Radius1, Radius2, TLocalCylinder::qApproxCone);
    }
    // A box set beforehand is kept. It is also the way to use an axis that does not run along Z,
    // as only that case is worked out below.
    if (FLocalBox.FInitialized) {
        return;
    }
    const bool alongZ = QvAlignOfVector(D3) == alZ;
    QV_ASSERT_MSG(alongZ, "InitCone: axis not along +Z");
    if (!alongZ) {
        return;
    }
    const double r = std::max(Radius1, Radius2);
    // The larger radius widens the box in X and Y, while the axis gives its height. From the
    // origin with an axis of (0, 0, 100) and radii 20 and 10, the box runs from (-20, -20, 0) to
    // (20, 20, 100).
    const TVector3D rr{r, r, 0};
    AddLocalPnt(SubtractVector3D(P3, rr));
    AddLocalPnt(AddVectors3D(P3, D3, rr));
}

void TQvVolumeItem::InitCyl(const TVector3D& P3, const TVector3D& D3, double Radius) {
    InitCone(P3, D3, Radius, Radius);
}

void TQvVolumeItem::InitBox(const TVector3D& P3, const TVector3D& D3, double Radius1,
                            double Radius2) {
    QV_ASSERT_MSG(FLocalCylinder.FQuality == TLocalCylinder::qNone, "InitBox: cylinder set");
    // Sets only the enclosing cylinder. Faces, edges and the global box come from the local box,
    // which the caller must add itself; InitOrAddToLocalBox can do so only before this call, since
    // it expects kNone or kBox.
    FLocalCylinder.Init(P3, D3, Radius1, Radius2, TLocalCylinder::qApproxBox);
    FKind = kBoxWithCylApprox;
}

// Must precede each new MakeValid. Until then CheckCollision reports no collision for the item.
// The local shape is kept.
void TQvVolumeItem::Invalidate() {
    FState = sEmpty;
    FTM = IdentityMatrix;
}

// NonOrtho must be true for any matrix that turns the box off the world's axes; it decides how
// many corners the global box is made from.
void TQvVolumeItem::MakeValid(const TMatrix& TM, bool NonOrtho) {
    QV_ASSERT_MSG(FState == sEmpty, "MakeValid: item placed");
    FTM = TM;
    // State and matrix must be set before MakeGlobalBox, which reads both.
    FState = NonOrtho ? sNonOrtho : sOrtho;
    MakeGlobalBox();
}

void TQvVolumeItem::MakeGlobalBox() {
    const TVector3D o = RoundVector6(TransformPoint3D(ZeroVector3D, FTM));
    TGlobalBox& g = FGlobalBox;
    g.FXX = o[0], g.FYY = o[1], g.FZZ = o[2];
    const TLocalBox& b = FLocalBox;
    // On the stack: a box is made at every validation of an element.
    std::array<TVector3D, 8> corners;
    std::size_t n = 0;
    if (FState == sNonOrtho) {
        // Turned freely, any corner may be the outermost. With only two, a 10 by 10 base turned by
        // 45 degrees about Z would shrink to no width in X, as (0, 0) and (10, 10) both land at X
        // = 0.
        for (double x : {b.HCX, b.HDX}) {
            for (double y : {b.HCY, b.HDY}) {
                for (double z : {b.HCZ, b.HDZ}) {
                    corners[n++] = {x, y, z};
                }
            }
        }
    } else {
        // Along the world's axes, two opposite corners remain opposite, so they span the box.
        corners[n++] = HC();
        corners[n++] = HD();
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Both points are rounded before the subtraction, so the limits, origin plus offset, match
        // the rounded corners.
        const TVector3D r = SubtractVector3D(RoundVector6(TransformPoint3D(corners[i], FTM)), o);
        if (i == 0) {
            g.FCX = g.FDX = r[0], g.FCY = g.FDY = r[1], g.FCZ = g.FDZ = r[2];
            continue;
        }
        // A turn can swap lower and upper: a quarter turn about Z takes (10, 4, 3) to (-4, 10, 3),
        // so X runs from -4 to 0.
        g.FCX = std::min(g.FCX, r[0]), g.FCY = std::min(g.FCY, r[1]), g.FCZ = std::min(g.FCZ, r[2]);
        g.FDX = std::max(g.FDX, r[0]), g.FDY = std::max(g.FDY, r[1]), g.FDZ = std::max(g.FDZ, r[2]);
    }
}

// Owner and id stay the target's own. State and matrix come along, so a copy of a placed item is
// placed too and needs Invalidate before MakeValid.
void TQvVolumeItem::Assign(const TQvVolumeItem& Source) {
    FKind = Source.FKind;
    FState = Source.FState;
    FTM = Source.FTM;
    FLocalBox = Source.FLocalBox;
    FLocalCylinder = Source.FLocalCylinder;
    FGlobalBox = Source.FGlobalBox;
}

namespace {
enum class TShape { None, Box, Cylinder };
// Reduces the kinds to the shape that is output; the approximating cylinder of a box serves only
// the collision test. A new kind needs a case here, or it has no faces, edges or definition.
TShape ShapeOf(TQvVolumeItem::TKind Kind) {
    switch (Kind) {
    case TQvVolumeItem::kNone:
        return TShape::None;
    case TQvVolumeItem::kBox:
    case TQvVolumeItem::kBoxWithCylApprox:
        return TShape::Box;
    case TQvVolumeItem::kConeWithCylApprox:
    case TQvVolumeItem::kCylFit:
        return TShape::Cylinder;
    }
    QV_ASSERT_MSG(false, "TQvVolumeItem: kind " + IntToStr(Kind));
    return TShape::None;
}
} // namespace

// Passes the shape that matches the kind to Fn, or calls nothing for kNone. Fn is compiled for
// both shapes, so the box and the cylinder must offer the methods used under the same names and
// arguments.
template <class F> void TQvVolumeItem::ForShape(F&& Fn) const {
    switch (ShapeOf(FKind)) {
    case TShape::Box:
        Fn(FLocalBox);
        break;
    case TShape::Cylinder:
        Fn(FLocalCylinder);
        break;
    case TShape::None:
        break;
    }
}

void TQvVolumeItem::AddToConvexFaces(TOpenBinaryConvexFaces& OB) const {
    ForShape([&](const auto& Shape) { Shape.AddFacesTo(OB, FTM); });
}

void TQvVolumeItem::AddToBinaryEdges(TOpenBinaryEdges& OB) const {
    ForShape([&](const auto& Shape) { Shape.AddEgdesTo(OB, FTM); });
}

void TQvVolumeItem::AddToQuadList(TQuadList& QList) const {
    ForShape([&](const auto& Shape) { Shape.AddFacesTo(QList, FTM); });
}

// The quads are in global coordinates, and the caller owns the list. It is empty for kNone, which
// is why CollisionQuads handles a box without kind itself.
std::unique_ptr<TQvVolumeItem::TQuadList> TQvVolumeItem::CreateQuadList() const {
    auto list = std::make_unique<TQuadList>();
    AddToQuadList(*list);
    return list;
}

// Returns false and an empty text for an item without kind. Cones also appear as Kind=Cyl, told
// apart by R1 and R2.
bool TQvVolumeItem::TryGetDefStr(std::string& Res) const {
    Res.clear();
    const std::string tm = TMatrix4D(FTM).GetTMSeq();
    switch (ShapeOf(FKind)) {
    case TShape::Box:
        Res = SafeFormat("Kind=Box %s TM=\"%s\" ", {FLocalBox.DefStr(), tm});
        return true;
    case TShape::Cylinder:
        Res = SafeFormat("Kind=Cyl %s TM=\"%s\" ", {FLocalCylinder.DefStr(), tm});
        return true;
    case TShape::None:
        break;
    }
    return false;
}

void TQvVolumeItem::CreateCopy(const TObjectList& Source, TObjectList& Dest, TObject* Owner,
                               std::int64_t DestId) {
    TObjectList copy; // Source may be Dest
    for (const auto& item : Source) {
        // Ids are renumbered for the new owner: a DestId of 12 gives 1201, 1202 and so on, and 0
        // gives negative ids.
        copy.AddNewItem(Owner, DestId).Assign(*item);
    }
    // Dest's former items are replaced, so references to them must not be used afterwards.
    Dest = std::move(copy);
}

void QvVolumeInitialize() {
    TQvVolumeItem::ResetCurrVolId();
    TSysClassMgrBase::RegisterUnit("QvVolume");
    RegisterRttiTypes<TQvVolumeItem, TQvVolumeItem::TTriaMoeller, TQvVolumeItem::TCEdge>();
}

void QvVolumeFinalize() {}
