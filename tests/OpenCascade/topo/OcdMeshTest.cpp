// Meshing, triangulations and the boundary queries that read them back, over the real bridges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "OcdShapeKernel.h"
#include "ocd.BRep.h"
#include "ocd.BRepMesh.h"
#include "ocd.Geom.h"
#include "ocd.Poly.h"
#include "ocd.gp.h"

namespace {
// The program's own meshing constants: deflection in mm, 15 degrees, in parallel.
std::unique_ptr<TBRepMesh_IncrementalMesh> Mesh(const TTopoDS_Shape& S) {
    // The deflection of 0.5 is absolute, as the false says, and the angle is pi / 12 in radians.
    // The mesher stores the triangulation in the faces of S itself, so a caller may drop the
    // returned object at once.
    return TBRepMesh_IncrementalMesh::Create(S, 0.5, false, 0.2617993877991494, true);
}

// Tests that mesh a shape or make a triangulation by hand, then read it back through handles,
// lists and array views. A face must be meshed before its triangulation is asked for; without that
// the handle is null.
class OcdMesh : public OcdShapeTest {};

// Every node number that a triangle or an edge polygon names is a node of the face.
testing::AssertionResult WalkFace(const TTopoDS_Face& face) {
    // The query writes the face's location into this object. The edge polygons below are looked up
    // with the same triangulation and location, because a polygon belongs to that combination.
    auto loc = TTopLoc_Location::Create();
    THandle_Poly_Triangulation& handle = TBRep_Tool::Triangulation(face, *loc);
    if (handle.IsNull()) {
        return testing::AssertionFailure() << "no triangulation";
    }
    TPoly_Triangulation& tri = handle.Triangulation();
    const int n = tri.NbNodes();
    // A triangle needs three nodes. The test for UV nodes has to come before the UV view is
    // fetched below, since the kernel raises an exception when there are none.
    if (n < 3 || tri.TriangleList().Count() == 0 || !tri.HasUVNodes()) {
        return testing::AssertionFailure() << n << " nodes, no triangles or no UV nodes";
    }
    auto& nodes = tri.Nodes();
    auto& uv = tri.UVNodes();
    // Node numbers in triangles and polygons count from 1, so both arrays must span exactly 1..n
    // for the range checks below to mean anything.
    if (nodes.Lower() != 1 || nodes.Upper() != n || uv.Lower() != 1 || uv.Upper() != n) {
        return testing::AssertionFailure()
               << "node bounds " << nodes.Lower() << ".." << nodes.Upper() << ", UV " << uv.Lower()
               << ".." << uv.Upper() << " for " << n << " nodes";
    }
    for (int i = nodes.Lower(); i <= nodes.Upper(); ++i) {
        // The node list and the array view the same storage.
        if (nodes.Value(i).Distance(tri.Node(i)) != 0.0) {
            return testing::AssertionFailure() << "node " << i << " differs between views";
        }
    }
    auto& triangles = tri.Triangles();
    for (int i = triangles.Lower(); i <= triangles.Upper(); ++i) {
        // Zero is no valid node number, so a value that Get leaves unwritten is reported as a bad
        // node.
        int32_t a = 0, b = 0, c = 0;
        triangles.Value(i).Get(a, b, c);
        for (int32_t k : {a, b, c}) {
            if (k < 1 || k > n) {
                return testing::AssertionFailure() << "triangle " << i << " names node " << k;
            }
        }
    }
    // The last argument names the kind of shape to avoid; TopAbs_SHAPE means that nothing is left
    // out.
    auto edges = TTopExp_Explorer::Create(face, TTopAbs_ShapeEnum::TopAbs_EDGE,
                                          TTopAbs_ShapeEnum::TopAbs_SHAPE);
    for (; edges->More(); edges->Next()) {
        auto& poly =
            TBRep_Tool::PolygonOnTriangulation(TTopoDS::Edge(edges->Current()), handle, *loc);
        // A polygon along an edge needs at least its two end nodes.
        if (poly.IsNull() || poly.PolygonOnTriangulation().NbNodes() < 2) {
            return testing::AssertionFailure() << "an edge without its polygon";
        }
        // The polygon holds node numbers of the face's triangulation, not points, so they obey the
        // same limits as the triangle corners.
        auto& ids = poly.PolygonOnTriangulation().Nodes();
        for (int i = ids.Lower(); i <= ids.Upper(); ++i) {
            if (ids.Value(i) < 1 || ids.Value(i) > n) {
                return testing::AssertionFailure() << "edge polygon names node " << ids.Value(i);
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(OcdMesh, MeshedCylinderCarriesATriangulationOnEveryFace) {
    auto cylinder = OcdShapeKernel::Cylinder(10.0, 20.0);
    // The returned mesher is freed at the end of this statement; the triangulations stay with the
    // cylinder's faces.
    Mesh(*cylinder);
    auto faces = TTopExp_Explorer::Create(*cylinder, TTopAbs_ShapeEnum::TopAbs_FACE,
                                          TTopAbs_ShapeEnum::TopAbs_SHAPE);
    int count = 0;
    for (; faces->More(); faces->Next(), ++count) {
        EXPECT_TRUE(WalkFace(TTopoDS::Face(faces->Current()))) << "face " << count + 1;
    }
    // Two caps and the lateral face. The count also shows that the loop ran, because an empty walk
    // would pass without checking anything.
    EXPECT_EQ(3, count);
}

TEST_F(OcdMesh, FaceNeverMeshedHasANullTriangulation) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    auto face = OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE);
    auto loc = TTopLoc_Location::Create();
    // The missing triangulation shows as a null handle and not as an exception, so callers must
    // ask IsNull before they go through it.
    EXPECT_TRUE(TBRep_Tool::Triangulation(TTopoDS::Face(*face), *loc).IsNull());
}

TEST_F(OcdMesh, NodeListChecksItsRangeAndFollowsTheOwner) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    Mesh(*box);
    auto face = OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE);
    auto loc = TTopLoc_Location::Create();
    // The copy is separate from the one in the face, and the handle in kept must live as long as
    // tri is used.
    auto kept = TBRep_Tool::Triangulation(TTopoDS::Face(*face), *loc).Triangulation().Copy_Create();
    TPoly_Triangulation& tri = kept->Triangulation();
    const int n = tri.NbNodes();
    // A flat rectangular face has a node at each of its four corners. The check on index 4 further
    // down also relies on this.
    ASSERT_GE(n, 4);
    const std::string message =
        "TPoly_Triangulation.TNodeList: no item at index 0 (1.." + std::to_string(n) + ")";
    try {
        tri.Node(0);
        ADD_FAILURE() << "Node(0) raised nothing";
    } catch (const eOpenCascadeIndex& e) {
        EXPECT_EQ(message, e.what());
    }
    // The other end of the range: n is the last valid index and n + 1 the first one past it.
    EXPECT_TRUE(RaisesKind<eOpenCascadeIndex>([&] { tri.Node(n + 1); }));
    // Repeated calls for one index give the same wrapper, and each index has a wrapper of its own.
    EXPECT_EQ(&tri.Node(1), &tri.Node(1));
    EXPECT_NE(&tri.Node(1), &tri.Node(2));
    // A smaller triangulation behind the same owner: the list reports its size.
    auto small = TPoly_Triangulation::Create(3, 1, false);
    // The wrapper now points at the kernel object of small. The false leaves the ownership with
    // small, which therefore has to outlive the uses of tri below.
    tri.CreateInstance(small->CppPtr(), false);
    EXPECT_EQ(3, tri.NodeList().Count());
    // Index 4 was valid before the swap, as n was at least 4, and is now one past the end. The
    // range check must use the current size and not a remembered one.
    EXPECT_TRUE(RaisesKind<eOpenCascadeIndex>([&] { tri.Node(4); }));
    EXPECT_FALSE(tri.TriangleList().Count() == 0);
}

TEST_F(OcdMesh, ArrayViewsAreOwnedAndReplacedOnEachCall) {
    // Four nodes, two triangles and no UV nodes; the missing UV nodes matter for the last check.
    auto tri = TPoly_Triangulation::Create(4, 2, false);
    auto& nodes = tri->Nodes();
    // The wrapper's address is the same from call to call, while Nodes and ChangeNodes each keep a
    // separate one.
    EXPECT_EQ(&nodes, &tri->Nodes());
    EXPECT_NE(&nodes, &tri->ChangeNodes());
    EXPECT_EQ(TOpenCascadeReference::hOwned, nodes.State());
    auto p = Tgp_Pnt::Create(1.0, 2.0, 3.0);
    // The point is written through one view and read back through the other, which works only
    // because both look at the triangulation's own storage. The value read is the Y of (1, 2, 3).
    tri->ChangeNodes().SetValue(2, *p);
    EXPECT_DOUBLE_EQ(2.0, tri->Nodes().Value(2).Y());
    // Each call frees the view it replaces.
    const long long before = HeapInUse();
    for (int i = 0; i < 2000; ++i) {
        tri->Nodes();
    }
    // Growth of less than 4096 bytes over 2000 calls is about two bytes a call, too little for
    // even one small object left behind each time. A negative reading is not compared.
    if (before >= 0) {
        EXPECT_LT(HeapInUse() - before, 4096);
    }
    // Without UV nodes the kernel refuses the view.
    EXPECT_TRUE(RaisesKind<Exception>([&] { tri->UVNodes(); }));
}

TEST_F(OcdMesh, SingleArrayStoresByValueAndByReference) {
    auto a = TNCollection_Array1_Std<float>::Create(1, 3);
    a->SetValue(1, 0.5f);
    // 0.25, like 0.5 and 2, is exact in binary, so storing it as a float loses nothing.
    const float v = 0.25f;
    a->SetValueOrg(2, v);
    EXPECT_FLOAT_EQ(0.5f, a->Value(1));
    EXPECT_FLOAT_EQ(0.25f, a->Value(2));
    *a->ChangeValue(3) = 2.0f;
    EXPECT_FLOAT_EQ(2.0f, a->Value(3));
}

class OcdBRepQueries : public OcdShapeTest {};

TEST_F(OcdBRepQueries, SurfaceIsOneWrapperShowingTheLastFace) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    auto f1 = OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE, 1);
    auto f2 = OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE, 2);
    auto l1 = TTopLoc_Location::Create();
    auto l2 = TTopLoc_Location::Create();
    THandle_Geom_Surface& first = TBRep_Tool::Surface(TTopoDS::Face(*f1), *l1);
    // The kernel address has to be taken now. The next call to Surface makes this same wrapper
    // show the second face, and first would then answer for the wrong one.
    const uintptr_t firstSurface = first.Surface().CppPtr();
    THandle_Geom_Surface& second = TBRep_Tool::Surface(TTopoDS::Face(*f2), *l2);
    EXPECT_EQ(&first, &second);
    EXPECT_NE(firstSurface, second.Surface().CppPtr());
    // This handle belongs to the caller and is not changed by later calls, yet it leads to the
    // same kernel surface.
    auto own = TBRep_Tool::Surface_Create(TTopoDS::Face(*f2));
    EXPECT_EQ(own->Surface().CppPtr(), second.Surface().CppPtr());
}

// Kernel work also runs on pool threads: each thread has its own result wrapper.
TEST_F(OcdBRepQueries, EachThreadHasItsOwnResultWrapper) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    auto face = OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE);
    const TTopoDS_Face& f = TTopoDS::Face(*face);
    // Each thread writes into its own location object, so the two calls share no output.
    auto l1 = TTopLoc_Location::Create();
    auto l2 = TTopLoc_Location::Create();
    const THandle_Geom_Surface* mine = &TBRep_Tool::Surface(f, *l1);
    // The thread's wrapper ends with the thread: only its address is kept.
    uintptr_t other = 0;
    uintptr_t otherSurface = 0;
    std::thread([&] {
        THandle_Geom_Surface& result = TBRep_Tool::Surface(f, *l2);
        other = reinterpret_cast<uintptr_t>(&result);
        otherSurface = result.Surface().CppPtr();
    }).join();
    // The join above has ended the thread, so both numbers can be read without a lock.
    EXPECT_NE(reinterpret_cast<uintptr_t>(mine), other);
    // The wrappers differ but lead to one kernel surface, and the other thread's call has not
    // disturbed this thread's result.
    EXPECT_EQ(mine->Surface().CppPtr(), otherSurface);
}

TEST_F(OcdBRepQueries, MovedFaceKeepsItsPlacementApart) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    auto face = OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE);
    auto trsf = Tgp_Trsf::Create();
    auto shift = Tgp_Vec::Create(0.0, 0.0, 7.0);
    trsf->SetTranslation(*shift);
    auto move = TTopLoc_Location::Create(*trsf);
    auto moved = face->Create_Moved(*move);
    const TTopoDS_Face& f = TTopoDS::Face(*moved);

    // This form returns the surface with the placement already applied. The form below returns the
    // surface as stored and hands the placement over in loc.
    auto placed = TBRep_Tool::Surface_Create(f);
    auto loc = TTopLoc_Location::Create();
    THandle_Geom_Surface& raw = TBRep_Tool::Surface(f, *loc);
    EXPECT_FALSE(loc->IsIdentity());
    auto p = placed->Surface().Create_Value(1.0, 2.0);
    auto q = raw.Surface().Create_Value(1.0, 2.0);
    // Equal parameters on both surfaces give points that differ by the shift of 7 along z.
    // Applying loc to the stored surface's point then brings the two together.
    EXPECT_NEAR(7.0, p->Z() - q->Z(), 1e-12);
    q->Transform(loc->Transformation());
    EXPECT_NEAR(0.0, p->Distance(*q), 1e-12);
}

TEST_F(OcdBRepQueries, CurveRangeAgreesWithRange) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    auto edge = OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_EDGE);
    const TTopoDS_Edge& e = TTopoDS::Edge(*edge);
    auto loc = TTopLoc_Location::Create();
    // The two pairs start with different values, so outputs left unwritten by either call cannot
    // compare as equal.
    double first = -1, last = -1, rf = -2, rl = -2;
    EXPECT_FALSE(TBRep_Tool::Curve(e, *loc, first, last).IsNull());
    TBRep_Tool::Range(e, rf, rl);
    // The comparison is exact because both calls report the range stored with the edge and nothing
    // is computed.
    EXPECT_EQ(rf, first);
    EXPECT_EQ(rl, last);
    EXPECT_LT(first, last);
}

TEST_F(OcdBRepQueries, BuilderMakesACompoundThroughItsBase) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    auto builder = TBRep_Builder::Create();
    auto compound = TTopoDS_Compound::Create();
    // A new compound is empty of any kernel shape, so MakeCompound must come before the first Add.
    builder->MakeCompound(*compound);
    builder->Add(*compound, *OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE, 1));
    builder->Add(*compound, *OcdShapeKernel::Sub(*box, TTopAbs_ShapeEnum::TopAbs_FACE, 2));
    EXPECT_EQ(2, OcdShapeKernel::Count(*compound, TTopAbs_ShapeEnum::TopAbs_FACE));
}
} // namespace
