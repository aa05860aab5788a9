// Shape enumeration, the information text and the matrix conversions on real solids.
#include <gtest/gtest.h>

#include "OccToolsTestSupport.h"
#include "SysGeom3D.h"
#include "occ.helper.h"

using OccHelper = OccShapesFixture;

// Walks real solids by kind of sub-shape, converts matrices and vectors to kernel objects and
// back, and makes oriented or relocated copies of edges. The enumerators visit occurrences, so a
// sub-shape shared by two parents counts twice, and each factory they come from can be used once.
// Matrices here map row vectors while the kernel maps columns, so the conversions are checked in
// both directions and on a point. The shapes come from the fixture and are not changed by the
// copies.
TEST_F(OccHelper, InfoTextCountsOccurrencesOfEveryKindPresent) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    // Six faces with 4 edges each give 24, and two vertices per edge give 48, although a box has
    // only 12 edges and 8 vertices.
    EXPECT_EQ("type=TopAbs_SOLID_Solids=1_Shells=1_Faces=6_Wires=6_Edges=24_Vertices=48",
              ShapeInfoText(box));
    TTopoDS_Compound& two = Compound({&box, &Cylinder(5, 10)});
    // The compound counts itself. The cylinder adds 3 faces and 6 edges: one circle on each cap,
    // and on the side both circles plus the seam twice. So 24 + 6 = 30 edges and 60 vertices.
    EXPECT_EQ("type=TopAbs_COMPOUND_Compounds=1_Solids=2_Shells=2_Faces=9_Wires=9_Edges=30_"
              "Vertices=60",
              ShapeInfoText(two));
}

TEST_F(OccHelper, CountAndEmptyByKind) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    auto edge = Part(box, TopAbs_EDGE);
    EXPECT_EQ(24, EnumerateEdges(box).Count());
    EXPECT_EQ(48, EnumerateVertices(box).Count()) << "occurrences, not distinct vertices";
    EXPECT_EQ(1, EnumerateSolids(box).Count()) << "the shape itself is of the kind";
    EXPECT_EQ(0, EnumerateCompounds(box).Count());
    EXPECT_TRUE(EnumerateFaces(*edge).Empty());
    EXPECT_FALSE(EnumerateVertices(*edge).Empty());
}

TEST_F(OccHelper, FactoryServesOneUseOnly) {
    TTopoDS_Solid& box = Box(1, 1, 1);
    auto faces = EnumerateFaces(box);
    EXPECT_EQ(6, faces.Count());
    // Count has used the factory up, so both a second Count and a loop are refused. Call the
    // Enumerate function again for another pass.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { faces.Count(); }));
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { faces.GetEnumerator(); }));
}

TEST_F(OccHelper, RangeForYieldsTypedShapesAndNestedLoopsKeepTheirOwn) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    int outer = 0;
    int pairs = 0;
    for (TTopoDS_Face& f : EnumerateFaces(box)) {
        EXPECT_EQ(TopAbs_FACE, f.ShapeType());
        // The loop variable is a reference, so a copy is needed to notice whether the inner loop
        // changed what it refers to.
        auto before = f.Create_Copy();
        for (TTopoDS_Face& g : EnumerateFaces(box)) {
            pairs += g.IsSame(f) ? 1 : 0;
        }
        EXPECT_TRUE(before->IsEqual(f)) << "the inner loop moved the outer face";
        ++outer;
    }
    EXPECT_EQ(6, outer);
    // Of the 6 * 6 = 36 comparisons, each outer face matches only itself.
    EXPECT_EQ(6, pairs);
}

TEST_F(OccHelper, ChildrenAreTheDirectSubShapes) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    auto face = Part(box, TopAbs_FACE);
    auto wire = Part(box, TopAbs_WIRE);
    auto vertex = Part(box, TopAbs_VERTEX);
    struct {
        const char* Name;
        const TTopoDS_Shape* Shape;
        TTopAbs_ShapeEnum Kind;
        int Count;
    } const cases[] = {
        {"face: its wire", face.get(), TopAbs_WIRE, 1},
        {"wire: its edges", wire.get(), TopAbs_EDGE, 4},
        {"vertex: nothing", vertex.get(), TopAbs_SHAPE, 0},
        {"solid: its shell", &box, TopAbs_SHELL, 1},
    };
    for (const auto& c : cases) {
        auto it = EnumerateChildren(*c.Shape);
        // These enumerators are handed out directly and have no factory behind them.
        EXPECT_EQ(nullptr, it->Factory()) << c.Name;
        int n = 0;
        for (const TTopoDS_Shape& s : *it) {
            EXPECT_EQ(c.Kind, s.ShapeType()) << c.Name;
            ++n;
        }
        EXPECT_EQ(c.Count, n) << c.Name;
    }
}

TEST_F(OccHelper, NullShapes) {
    auto empty = TTopoDS_Shape::Create();
    // Three ways to be null: no pointer at all, a wrapper that was not made by Create, and a
    // created shape with nothing in it.
    TTopoDS_Shape unbound;
    EXPECT_TRUE(IsNullShape(nullptr));
    EXPECT_TRUE(IsNullShape(&unbound));
    EXPECT_TRUE(IsNullShape(empty.get()));
    EXPECT_FALSE(IsNullShape(&Box(1, 1, 1)));
}

TEST_F(OccHelper, MatrixRoundTripsThroughTrsfAndLocation) {
    // "RX90 RZ90" with a translation: p' = p * Rx * Rz, translation in the fourth row.
    TMatrix m = MultiplyMatrix(RotationMatrixXSinCos(1, 0), RotationMatrixZSinCos(1, 0));
    m[12] = 5;
    m[13] = -6;
    m[14] = 7;
    // The fourth row of the matrix becomes the fourth column of the transformation, so m[12] is
    // found at Value(1, 4).
    auto trsf = TrsfFromMatrix(m);
    EXPECT_DOUBLE_EQ(5, trsf->Value(1, 4));
    EXPECT_DOUBLE_EQ(-6, trsf->Value(2, 4));
    EXPECT_DOUBLE_EQ(7, trsf->Value(3, 4));
    // The kernel maps column points: (1, 0, 0) goes where the row vector maps it.
    double x = 1, y = 0, z = 0;
    // Transforms overwrites x, y and z with the mapped point.
    trsf->Transforms(x, y, z);
    EXPECT_TRUE(NearVector(TransformPoint3D({1, 0, 0}, m), {x, y, z}));
    EXPECT_TRUE(NearMatrix(m, MatrixFromTrsf(*trsf)));
    auto loc = LocationFromMatrix(m);
    EXPECT_TRUE(NearMatrix(m, MatrixFromLocation(*loc)));

    TTopoDS_Solid& box = Box(1, 1, 1);
    auto moved = box.Create_Moved(*loc);
    EXPECT_TRUE(NearMatrix(m, ShapeLocationMatrix(*moved)));
    // Create_Moved returns a relocated copy, so the box itself still has the identity.
    EXPECT_TRUE(NearMatrix(IdentityMatrix, ShapeLocationMatrix(box)));
}

TEST_F(OccHelper, VectorConversions) {
    const TVector3D v{1.5, -2, 3};
    EXPECT_EQ(v, VectorFromPnt(*PntFromVector(v)));
    EXPECT_EQ(v, VectorFromVec(*VecFromVector(v)));
    // Directions are normalised: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero vector
    // has no direction to give.
    EXPECT_TRUE(NearVector({0, 0.6, 0.8}, VectorFromDir(*DirFromVector({0, 3, 4}))));
    EXPECT_TRUE(RaisesKind<EExternal>([] { DirFromVector(ZeroVector3D); }))
        << "a null direction is the kernel's error";
    auto ax = Ax2FromVectors({1, 2, 3}, {0, 0, 2});
    EXPECT_TRUE(NearVector({1, 2, 3}, VectorFromPnt(ax->Location())));
    EXPECT_TRUE(NearVector(UnitZ3D, VectorFromDir(ax->Direction())));
}

TEST_F(OccHelper, OrientedAndPlacedCopies) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    auto shape = Part(box, TopAbs_EDGE);
    auto edge = TTopoDS::Create_Edge(*shape);
    edge->Reverse();
    ASSERT_TRUE(IsReversedEdge(*edge));

    auto forward = OrientedCopy(*edge, TopAbs_FORWARD);
    EXPECT_EQ(TopAbs_FORWARD, forward->Orientation());
    EXPECT_TRUE(IsReversedEdge(*edge)) << "the source stays as it was";
    // IsSame ignores the orientation, so it holds between the forward copy and the reversed
    // source.
    EXPECT_TRUE(forward->IsSame(*edge));
    EXPECT_EQ(TopAbs_REVERSED, OrientedCopy(*edge, TopAbs_REVERSED)->Orientation());
    // Only forward and reversed are accepted.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { OrientedCopy(*edge, TopAbs_INTERNAL); }));

    // Ref lies moved by (0, 0, 100); the copy drops its own location and takes Ref's.
    TMatrix up = IdentityMatrix;
    up[14] = 100;
    TMatrix aside = IdentityMatrix;
    aside[12] = -50;
    auto refShape = forward->Create_Moved(*LocationFromMatrix(up));
    auto ref = TTopoDS::Create_Edge(*refShape);
    auto elsewhereShape = edge->Create_Moved(*LocationFromMatrix(aside));
    auto elsewhere = TTopoDS::Create_Edge(*elsewhereShape);
    auto placed = PlacedCopy(*elsewhere, *ref);
    // IsEqual compares location and orientation too. Had the old location been kept, the copy
    // would also be shifted by -50 in X.
    EXPECT_TRUE(placed->IsEqual(*ref));
    EXPECT_FALSE(IsReversedEdge(*placed));
}
