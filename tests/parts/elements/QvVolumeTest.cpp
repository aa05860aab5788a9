// Collision volumes: ids, boxes, cylinders and cones, their placement into global boxes, their
// faces and edges in the display objects, their texts and copies.
#include <gtest/gtest.h>

#include <cmath>

#include "OpenBinary.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysMatrix4D.h"

namespace {
using TItem = TQvVolumeItem;
using TQuality = TQvVolumeItem::TLocalCylinder::TQuality;

std::string KindName(TItem::TKind K) {
    return TEnum<TItem::TKind>::Name(K);
}
std::string QualityName(TQuality Q) {
    return TEnum<TQuality>::Name(Q);
}

// Every fan of the face record with its normal, as texts.
std::vector<std::string> Fans(TOpenBinaryConvexFaces& Faces) {
    // Collects one text per fan, so a whole record can be compared with a list of literals and a
    // failure shows the fan that differs.
    std::vector<std::string> r;
    TVector3D n;
    std::vector<TVector3D> points;
    Faces.FirstFan();
    // An empty point list marks the end of the record. The read therefore stands both in the start
    // and in the step of the loop, and FirstFan has to come before it to rewind.
    for (Faces.ReadFan(n, points); !points.empty(); Faces.ReadFan(n, points)) {
        std::string s = "N " + Vector3DToText(n) + ":";
        for (const TVector3D& p : points) {
            s += " " + Vector3DToText(p);
        }
        r.push_back(s);
    }
    return r;
}

TEST(QvVolume, AddLocalBoxRoundsToThreeDecimalsAndWidens) {
    TItem item;
    // 0.0004 rounds to 0 and 10.0006 to 10.001. The HD comparison below uses the numbers
    // themselves, so the rounding is in the stored box and not just in its text.
    item.AddLocalBox(0.0004, 0, 0, 10.0006, 5, 5);
    EXPECT_EQ(item.LocalBox().InfoStr(), "HCX=0 HCY=0 HCZ=0 HDX=10.001 HDY=5 HDZ=5");
    // Each side moves outwards if needed and otherwise stays: X starts at min(0, -1) = -1 but
    // still ends at 10.001, Z grows from 5 to 6, and Y from 2 to 3 lies inside 0 to 5.
    item.AddLocalBox({-1, 2, 2}, {3, 3, 6});
    EXPECT_EQ(item.LocalBox().InfoStr(), "HCX=-1 HCY=0 HCZ=0 HDX=10.001 HDY=5 HDZ=6");
    item.AddLocalPnt(-2.00049, 7, 1);
    EXPECT_EQ(item.HC(), (TVector3D{-2, 0, 0}));
    EXPECT_EQ(item.HD(), (TVector3D{10.001, 7, 6}));
    // U, V and W are extents, not corners: U = 10.001 - (-2) = 12.001.
    EXPECT_EQ(item.LocalBox().DefStr(), "X=-2 Y=0 Z=0 U=12.001 V=7 W=6");
    EXPECT_EQ(KindName(item.Kind()), "kNone") << "AddLocalBox sets no kind";
}

TEST(QvVolume, IdsFromTheOwnerOrTheCountdown) {
    TObject owner;
    TItem::TObjectList list;
    EXPECT_EQ(list.IdString(), "<>");
    // With an owner and a positive number the id is number * 100 plus the position in the list,
    // counted from 1: 7 gives 701, 702, 703.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.AddNewItem(&owner, 7).Owner(), &owner);
    }
    EXPECT_EQ(list.IdString(), "<701,702,703>");

    // The counter is shared by all items of the program, so it is reset first. Otherwise the ids
    // expected here would depend on which tests ran before.
    TItem::ResetCurrVolId();
    TItem::TObjectList loose;
    loose.AddNewItem(nullptr, 0);
    // An owner alone is not enough: the number -5 is not positive, so this item takes the next
    // countdown value, -2.
    loose.AddNewItem(&owner, -5);
    EXPECT_EQ(loose.IdString(), "<-1,-2>");
    EXPECT_EQ(TItem(nullptr, 0).VolId(), -3) << "an id of 0 takes the counter";
    EXPECT_EQ(TItem(nullptr, 42).VolId(), 42);
    TItem::ResetCurrVolId();
    EXPECT_EQ(TItem().VolId(), -1);
    EXPECT_EQ(TItem().GetClassName(), "TQvVolumeItem");
}

TEST(QvVolume, CylindersConesAndBoxesWithTheirQualities) {
    TItem cyl;
    // The cylinder also sets the local box: X is 10 -+ 20, Y is 20 -+ 20, and Z runs from the base
    // at 30 to 30 + 100.
    cyl.InitCyl({10, 20, 30}, {0, 0, 100}, 20);
    EXPECT_EQ(KindName(cyl.Kind()), "kCylFit");
    EXPECT_EQ(QualityName(cyl.LocalCylinder().FQuality), "qFit") << "an exact cylinder";
    EXPECT_EQ(cyl.LocalCylinder().FRadius0, 20);
    EXPECT_EQ(cyl.LocalBox().InfoStr(), "HCX=-10 HCY=0 HCZ=30 HDX=30 HDY=40 HDZ=130");

    TItem cone;
    cone.InitCone({0, 0, 0}, {0, 0, 50}, 30, 10);
    EXPECT_EQ(KindName(cone.Kind()), "kConeWithCylApprox");
    // The enclosing cylinder is larger than the cone: never accepted on its own.
    EXPECT_EQ(QualityName(cone.LocalCylinder().FQuality), "qApproxCone");
    EXPECT_EQ(cone.LocalCylinder().FRadius0, 30);
    // The box follows the larger radius of 30 over the full height; the smaller end radius of 10
    // does not narrow it.
    EXPECT_EQ(cone.LocalBox().InfoStr(), "HCX=-30 HCY=-30 HCZ=0 HDX=30 HDY=30 HDZ=50");

    TItem boxed;
    // 3 and 4 count as half side lengths: sqrt(9 + 16) = 5 reaches the corners, while full sides
    // would give 2.5.
    boxed.InitBox({0, 0, 0}, {0, 0, 10}, 3, 4);
    EXPECT_EQ(KindName(boxed.Kind()), "kBoxWithCylApprox");
    EXPECT_EQ(QualityName(boxed.LocalCylinder().FQuality), "qApproxBox");
    EXPECT_EQ(boxed.LocalCylinder().FRadius0, 5) << "the half-diagonal";
    EXPECT_FALSE(boxed.LocalBox().FInitialized) << "the caller sets the box";

    TItem preset;
    // A box that is already set wins over the one a cylinder would bring. Radius 50 would
    // otherwise widen it to -50..50, so callers with a tighter box must set it before InitCyl.
    preset.AddLocalBox(-1, -1, -1, 1, 1, 1);
    preset.InitCyl({0, 0, 0}, {0, 0, 100}, 50);
    EXPECT_EQ(preset.LocalBox().InfoStr(), "HCX=-1 HCY=-1 HCZ=-1 HDX=1 HDY=1 HDZ=1");
}

TEST(QvVolume, BrokenPreconditionsAssert) {
    TItem cyl;
    cyl.InitCyl({0, 0, 0}, {0, 0, 10}, 5);
    // The item is already a cylinder, and it can't be turned into another kind by a second Init
    // call.
    EXPECT_THROW(cyl.InitCone({0, 0, 0}, {0, 0, 10}, 5, 2), EAssertionFailed);
    EXPECT_THROW(cyl.InitBox({0, 0, 0}, {0, 0, 10}, 5, 2), EAssertionFailed);
    EXPECT_THROW(cyl.InitOrAddToLocalBox(0, 0, 0, 1, 1, 1), EAssertionFailed) << "not a box";

    TItem sideways;
    // The axis has to run along local Z; one along X is refused, and so is one without length. The
    // check comes before the box is touched, so a refused item keeps an empty box.
    EXPECT_THROW(sideways.InitCyl({0, 0, 0}, {100, 0, 0}, 5), EAssertionFailed);
    EXPECT_FALSE(sideways.LocalBox().FInitialized);
    TItem zeroAxis;
    EXPECT_THROW(zeroAxis.InitCyl({0, 0, 0}, {0, 0, 0}, 5), EAssertionFailed);

    TItem placed;
    placed.MakeValid(IdentityMatrix, false);
    // An item can be placed once per Invalidate. A second MakeValid on a placed item asserts, even
    // with the same matrix.
    EXPECT_THROW(placed.MakeValid(IdentityMatrix, false), EAssertionFailed);
    placed.Invalidate();
    EXPECT_EQ(TEnum<TItem::TState>::Name(placed.State()), "sEmpty");
    EXPECT_NO_THROW(placed.MakeValid(IdentityMatrix, true));
}

TEST(QvVolume, InitAndPlainBoxes) {
    TItem item;
    item.InitOrAddToLocalBox(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(KindName(item.Kind()), "kBox");
    // Unlike the cylinder calls, this one may be repeated on a box and then widens it. The added
    // box has no extent in Y, but the union does, so the volume is not zero.
    item.InitOrAddToLocalBox(-1, 0, 0, 0, 0, 4);
    EXPECT_EQ(item.LocalBox().InfoStr(), "HCX=-1 HCY=0 HCZ=0 HDX=1 HDY=1 HDZ=4");
    EXPECT_FALSE(item.LocalBox().HasZeroVolume());

    TItem placed;
    placed.InitOrAddToLocalBox(0, 0, 0, 10, 20, 5);
    placed.MakeValid(TMatrix4D("X100 Z-5").FTM, false);
    TItem around;
    // Takes the placed box of the other item as local coordinates here: X 0..10 moved by 100 gives
    // 100..110, Z 0..5 moved by -5 gives -5..0.
    around.InitOrAddGlobalToLocalBox(placed);
    EXPECT_EQ(around.LocalBox().InfoStr(), "HCX=100 HCY=0 HCZ=-5 HDX=110 HDY=20 HDZ=0");

    TItem cyl;
    cyl.InitCyl({0, 0, 0}, {0, 0, 10}, 5);
    // Init clears the kind and the box but leaves the cylinder data in place, so Kind has to be
    // checked before LocalCylinder is read.
    cyl.Init();
    EXPECT_EQ(KindName(cyl.Kind()), "kNone");
    EXPECT_FALSE(cyl.LocalBox().FInitialized);
    EXPECT_EQ(QualityName(cyl.LocalCylinder().FQuality), "qFit") << "the cylinder stays";
}

TEST(QvVolume, GlobalBoxFromTwoOrEightCorners) {
    // The turn comes first, then the shift: (10,20,5) goes to X = 100 + (10 - 20) * 0.7071 =
    // 92.929 and Y = (10 + 20) * 0.7071 = 21.213.
    const TMatrix tm = TMatrix4D("RZ45 X100").FTM;
    TItem item;
    item.InitOrAddToLocalBox(0, 0, 0, 10, 20, 5);
    item.MakeValid(tm, false);
    EXPECT_EQ(TEnum<TItem::TState>::Name(item.State()), "sOrtho");
    // Only the corners (0,0,0) and (10,20,5), turned by 45 degrees.
    EXPECT_EQ(item.GlobalBox().InfoStr(), "XM=92.929 YM=0 ZM=0 XP=100 YP=21.213 ZP=5");
    // The internal form keeps the origin of the placement apart and stores the box relative to it:
    // -7.071 = 92.929 - 100.
    EXPECT_EQ(item.GlobalBox().InfoStrIntern(),
              "FXX=100 FYY=0 FZZ=0 FCX=-7.071 FCY=0 FCZ=0 FDX=0 FDY=21.213 FDZ=5");
    // Invalidate also puts the matrix back to identity, and it is needed before the same item can
    // be placed again.
    item.Invalidate();
    EXPECT_EQ(item.TM(), IdentityMatrix);
    // With true all eight corners are turned. Now (0,20) sets the lower X, 100 - 14.142 = 85.858,
    // and (10,0) the upper one, 100 + 7.071 = 107.071. The two-corner box above is too narrow for
    // this turn.
    item.MakeValid(tm, true);
    EXPECT_EQ(TEnum<TItem::TState>::Name(item.State()), "sNonOrtho");
    EXPECT_EQ(item.GlobalBox().InfoStr(), "XM=85.858 YM=0 ZM=0 XP=107.071 YP=21.213 ZP=5");
    EXPECT_NEAR(item.CX(), 100 - 20 * std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(item.DX(), 100 + 10 * std::sqrt(0.5), 1e-6);
}

TEST(QvVolume, SixBoxFacesInOrderWithTheirNormals) {
    TItem item;
    item.InitOrAddToLocalBox(0, 0, 0, 1, 2, 3);
    std::vector<std::string> faces;
    item.LocalBox().AddFacesTo(
        [&faces](const TVector3D& A, const TVector3D& B, const TVector3D& C, const TVector3D& D,
                 const TVector3D& N) {
            faces.push_back(Vector3DToText(N) + ": " + Vector3DToText(A) + " " + Vector3DToText(B) +
                            " " + Vector3DToText(C) + " " + Vector3DToText(D));
        },
        IdentityMatrix);
    // In each face the corners run so that the right-hand rule gives the outward normal. For z =
    // HCZ the first two sides go along +X and then -Y, whose cross product points to -Z.
    const std::vector<std::string> expected = {
        "x0 y0 z-1: x0 y2 z0 x1 y2 z0 x1 y0 z0 x0 y0 z0", // z = HCZ
        "x0 y-1 z0: x0 y0 z0 x1 y0 z0 x1 y0 z3 x0 y0 z3", // y = HCY
        "x1 y0 z0: x1 y0 z0 x1 y2 z0 x1 y2 z3 x1 y0 z3",  // x = HDX
        "x0 y1 z0: x1 y2 z0 x0 y2 z0 x0 y2 z3 x1 y2 z3",  // y = HDY
        "x-1 y0 z0: x0 y2 z0 x0 y0 z0 x0 y0 z3 x0 y2 z3", // x = HCX
        "x0 y0 z1: x0 y0 z3 x1 y0 z3 x1 y2 z3 x0 y2 z3",  // z = HDZ
    };
    EXPECT_EQ(faces, expected);

    const auto quads = item.CreateQuadList();
    ASSERT_EQ(quads->size(), 6u);
    EXPECT_EQ((*quads)[0].InfoStr(), "AX0 Y2 Z0 BX1 Y2 Z0 CX1 Y0 Z0 DX0 Y0 Z0");
    item.MakeValid(TranslationMatrixXYZ(10, 0, 0), false);
    // The first corner (0,2,0) moves to (10,2,0). The list made above, before the placement, held
    // local coordinates.
    EXPECT_EQ(item.CreateQuadList()->front().a3, (TVector3D{10, 2, 0})) << "placed by its TM";
}

TEST(QvVolume, ConvexFacesOfFlatBoxesOnce) {
    struct TCase {
        const char* Why;
        TVector3D C, D;
        std::vector<std::string> Fans;
    };
    // Without this rule a flat box would give two coinciding faces with opposite normals. The face
    // on the HD side is kept, and faces that shrink to a line are dropped.
    const TCase cases[] = {
        {"no extent along X: only x = HDX",
         {5, 0, 0},
         {5, 2, 3},
         {"N x1 y0 z0: x5 y0 z0 x5 y2 z0 x5 y2 z3 x5 y0 z3"}},
        {"no extent along Z: only z = HDZ",
         {0, 0, 1},
         {2, 3, 1},
         {"N x0 y0 z1: x0 y0 z1 x2 y0 z1 x2 y3 z1 x0 y3 z1"}},
        {"a line has no face", {0, 0, 0}, {5, 0, 0}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TItem item;
        item.InitOrAddToLocalBox(c.C[0], c.C[1], c.C[2], c.D[0], c.D[1], c.D[2]);
        EXPECT_TRUE(item.LocalBox().HasZeroVolume());
        TOpenBinaryConvexFaces faces;
        item.AddToConvexFaces(faces);
        EXPECT_EQ(Fans(faces), c.Fans);
    }
    TItem full;
    full.InitOrAddToLocalBox(0, 0, 0, 1, 1, 1);
    TOpenBinaryConvexFaces faces;
    full.AddToConvexFaces(faces);
    EXPECT_EQ(Fans(faces).size(), 6u);
}

TEST(QvVolume, BoxEdgesWithoutDoubles) {
    struct TCase {
        const char* Why;
        TVector3D C, D;
        int Edges;
    };
    // A full box has four edges below, four above and four upright. For the line from 0 to 5 the
    // edges without length drop out and the remaining ones coincide, which leaves one.
    const TCase cases[] = {
        {"full box", {0, 0, 0}, {1, 2, 3}, 12},
        {"flat in Z: the two loops coincide, no vertical edges", {0, 0, 0}, {1, 2, 0}, 4},
        {"a line", {0, 0, 0}, {5, 0, 0}, 1},
        {"a point", {1, 1, 1}, {1, 1, 1}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TItem item;
        item.InitOrAddToLocalBox(c.C[0], c.C[1], c.C[2], c.D[0], c.D[1], c.D[2]);
        TOpenBinaryEdges edges;
        item.AddToBinaryEdges(edges);
        EXPECT_EQ(edges.Count(), c.Edges);
    }
}

TEST(QvVolume, FacetsPerQuarterAndCylinderFaceAndEdgeCounts) {
    struct TCase {
        double Radius;
        int PerQuarter;
    };
    // The limits 5, 20, 50 and 250 still belong to the coarser step: radius 20 gives 6 facets per
    // quarter and 20.5 gives 8.
    const TCase cases[] = {{5, 4},  {5.5, 6},   {20, 6},   {20.5, 8},
                           {50, 8}, {50.5, 10}, {250, 10}, {250.5, 12}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Radius);
        TItem item;
        item.InitCyl({0, 0, 0}, {0, 0, 100}, c.Radius);
        EXPECT_EQ(item.LocalCylinder().FacetsPerQuarter(), c.PerQuarter);
        // For radius 5, n is 4 * 4 = 16: 16 side quads and 8 on each cap make 32, and 16 side
        // edges with two rings of 16 make 48.
        const int n = 4 * c.PerQuarter;
        // The side quads, then half as many cap quads at each end.
        EXPECT_EQ(int(item.CreateQuadList()->size()), 2 * n);
        TOpenBinaryEdges edges;
        item.AddToBinaryEdges(edges);
        EXPECT_EQ(edges.Count(), 3 * n) << "side edges and both rings";
    }
    TItem cone;
    // Base radius 5 gives 16 facets, so 16 side edges and the 16 edges of the base ring remain.
    cone.InitCone({0, 0, 0}, {0, 0, 10}, 5, 0);
    TOpenBinaryEdges edges;
    cone.AddToBinaryEdges(edges);
    EXPECT_EQ(edges.Count(), 2 * 16) << "the ring at the tip has no length";
}

TEST(QvVolume, CylinderFacesFollowThePlacement) {
    TItem item;
    item.InitCyl({0, 0, 0}, {0, 0, 10}, 2);
    item.MakeValid(TMatrix4D("RY90").FTM, false);
    TOpenBinaryConvexFaces faces;
    item.AddToConvexFaces(faces);
    const std::vector<std::string> fans = Fans(faces);
    // Radius 2 gives 16 facets and so 32 fans. The 16 side fans come first, which makes index 16
    // the first cap fan.
    ASSERT_EQ(fans.size(), 32u);
    // The axis now runs along +X or -X; the caps face along it, the sides across it.
    const std::string capNormal = fans[16].substr(0, fans[16].find(':'));
    EXPECT_TRUE(capNormal == "N x-1 y0 z0" || capNormal == "N x1 y0 z0") << capNormal;
    EXPECT_EQ(fans[0].substr(0, 4), "N x0") << fans[0];
}

TEST(QvVolume, TextForms) {
    // The text starts filled, so the check below shows that a failed call empties it instead of
    // leaving the old value.
    std::string def = "old";
    TItem none;
    EXPECT_FALSE(none.TryGetDefStr(def));
    EXPECT_EQ(def, "");

    TItem box;
    box.InitOrAddToLocalBox(0, 0, 0, 10, 20, 5);
    ASSERT_TRUE(box.TryGetDefStr(def));
    EXPECT_EQ(def, "Kind=Box X=0 Y=0 Z=0 U=10 V=20 W=5 TM=\"\" ") << "with its trailing blank";
    box.MakeValid(TMatrix4D("X100").FTM, false);
    ASSERT_TRUE(box.TryGetDefStr(def));
    EXPECT_EQ(def,
              "Kind=Box X=0 Y=0 Z=0 U=10 V=20 W=5 TM=\"" + TMatrix4D("X100").GetTMSeq() + "\" ");

    TItem cone;
    cone.InitCone({1, 2, 3}, {0, 0, 40.5}, 12.25, 6);
    ASSERT_TRUE(cone.TryGetDefStr(def));
    // A cone is written as Kind=Cyl and shows its shape through R1 and R2. X, Y, Z hold the base
    // point, and U, V, W the axis vector rather than box extents.
    EXPECT_EQ(def, "Kind=Cyl X=1 Y=2 Z=3 U=0 V=0 W=40.5 R1=12.25 R2=6 TM=\"\" ");

    // Triangle texts round to four decimals, 4.12346 to 4.1235, while the local box rounds to
    // three.
    const auto tria = TItem::TTria::Create({1, 2, 3}, {4.12346, 0, 0}, {0, 0, -1});
    EXPECT_EQ(tria.InfoStr(), "AX1 Y2 Z3 BX4.1235 Y0 Z0 CX0 Y0 Z-1");
}

TEST(QvVolume, AssignAndCreateCopy) {
    TObject owner, copyOwner;
    TItem::TObjectList source;
    // The reference is used again after a second item has been added, so the list must keep its
    // items in place when it grows.
    TItem& box = source.AddNewItem(&owner, 7);
    box.InitOrAddToLocalBox(0, 0, 0, 10, 20, 5);
    box.MakeValid(TMatrix4D("X100").FTM, false);
    source.AddNewItem(&owner, 7).InitCone({0, 0, 0}, {0, 0, 50}, 30, 10);

    TItem::TObjectList dest;
    dest.AddNewItem(nullptr, 3);
    TItem::CreateCopy(source, dest, &copyOwner, 9);
    EXPECT_EQ(dest.IdString(), "<901,902>") << "cleared, then new ids";
    ASSERT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest[0].Owner(), &copyOwner);
    EXPECT_EQ(KindName(dest[0].Kind()), "kBox");
    EXPECT_EQ(TEnum<TItem::TState>::Name(dest[0].State()), "sOrtho") << "state and box copied";
    EXPECT_EQ(dest[0].GlobalBox().InfoStr(), box.GlobalBox().InfoStr());
    EXPECT_EQ(dest[0].TM(), box.TM());
    EXPECT_EQ(KindName(dest[1].Kind()), "kConeWithCylApprox");
    EXPECT_EQ(dest[1].LocalCylinder().DefStr(), source[1].LocalCylinder().DefStr());
    EXPECT_EQ(dest[1].LocalBox().InfoStr(), source[1].LocalBox().InfoStr());

    // Source and target are the same list, so clearing the target before the items are copied
    // would lose them.
    TItem::CreateCopy(dest, dest, &owner, 4);
    EXPECT_EQ(dest.IdString(), "<401,402>") << "a list copied onto itself keeps its items";
    EXPECT_EQ(KindName(dest[1].Kind()), "kConeWithCylApprox");

    TItem target(nullptr, 55);
    // The owner stays as well: the source item has one and the target still has none afterwards.
    target.Assign(source[1]);
    EXPECT_EQ(target.VolId(), 55) << "Assign keeps the id";
    EXPECT_EQ(target.Owner(), nullptr);
    EXPECT_EQ(KindName(target.Kind()), "kConeWithCylApprox");
}
} // namespace
