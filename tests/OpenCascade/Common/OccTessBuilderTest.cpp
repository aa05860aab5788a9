// The tessellator over real kernel meshes: a 10 mm box, a free edge, edges alone.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <filesystem>

#include "OcdShapeKernel.h"
#include "occ.tess.builder.h"
#include "ocd.BRep.h"
#include "ocd.Poly.h"
#include "ocd.StepControl.h"
#include "ocd.TopoDS.h"

namespace {
using K = TTopAbs_ShapeEnum;

// Common ground for running the tessellator on kernel shapes. Tesselator is declared after the
// structure and the tessellation it was given pointers to, so it is destroyed before them.
class OccTesselator : public OcdShapeTest {
protected:
    // The structure of Shape tessellated at Deflection; Execute's result.
    bool Run(const TTopoDS_Shape& Shape, double Deflection) {
        // Both inputs are initialised before the tessellator is built, and each run gets a new one
        // because Execute works only once per object. Tess.Init keeps earlier items when the
        // deflection is unchanged, so several runs within one test should use different values.
        Structure.Init(Shape);
        Tess.Init(Deflection);
        Tesselator = std::make_unique<TOccTesselator>(&Structure, &Tess);
        return Tesselator->Execute();
    }
    std::unique_ptr<TTopoDS_Shape> Compound(const TTopoDS_Shape& A, const TTopoDS_Shape& B) {
        return OcdShapeKernel::Compound({&A, &B});
    }
    TOccStructure Structure;
    TOccTesselation Tess;
    std::unique_ptr<TOccTesselator> Tesselator;
};

// Faces do not share points: each of the six has its own group, in the order of the structure's
// faces. Edges and vertices are shared, which gives 12 edges with two faces each and 8 vertices
// with three faces and three edges each.
TEST_F(OccTesselator, BoxGivesAGroupPerFaceAndRightAngledEdges) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    ASSERT_TRUE(Run(*box, 1));
    EXPECT_EQ(6, Tesselator->TessItemCount());
    EXPECT_EQ(0, Tesselator->TessErrorCount());
    ASSERT_EQ(6u, Tess.PointGroupList().size());
    ASSERT_EQ(6u, Tess.FaceList().size());
    for (int i = 1; i <= 6; ++i) {
        TOccTessFace* f = Tess.GetFaceById(i);
        // Ids start at one and the lists at zero, hence i - 1 on the list side.
        EXPECT_EQ(Tess.PointGroupList()[i - 1].get(), f->PointGroup()) << i;
        EXPECT_EQ(Structure.FaceList()[i - 1], f->Face()) << i;
        EXPECT_EQ(TOccTessFace::sDone, f->State()) << i;
        EXPECT_NEAR(100.0, f->AreaMM2(), 1e-9) << i;
        EXPECT_EQ(4u, f->EdgeList().size()) << i;
        // Normals point out of the box.
        const TVertex3D& p = f->PointGroup()->GetItems(1);
        // The vector from the box centre to a point of the face. For the corner 10,10,10 it is
        // 5,5,5, and with an outward normal 1,0,0 the product is 5; an inward normal would make it
        // negative.
        const TVector3D out = SubtractVector3D(p.P, {5, 5, 5});
        EXPECT_GT(DotProduct3D(out, p.N), 0) << i;
    }
    ASSERT_EQ(12u, Tess.EdgeList().size());
    for (const auto& e : Tess.EdgeList()) {
        // The face angle is in radians; neighbouring sides of a box meet at a right angle.
        EXPECT_NEAR(std::numbers::pi / 2, e->FaceAngle(), 1e-9) << e->Id();
        EXPECT_EQ(2u, e->FaceList().size()) << e->Id();
        EXPECT_DOUBLE_EQ(10.0, e->LengthMM()) << e->Id();
        EXPECT_EQ(clNone, e->StaticAttr().FColor);
        EXPECT_EQ("", e->StaticAttr().FName) << "fresh attributes, not the structure edge's";
        // The polyline indexes the point group of its first face.
        EXPECT_EQ(Tess.GetFaceById(e->FaceList()[0])->PointGroup(), e->PointGroup());
    }
    ASSERT_EQ(8u, Tess.VertexList().size());
    for (const auto& v : Tess.VertexList()) {
        EXPECT_EQ(3u, v->FaceList().size()) << v->Id();
        EXPECT_EQ(3u, v->EdgeList().size()) << v->Id();
        // Compared exactly, without a tolerance: corner coordinates are expected to come through
        // unrounded.
        for (double c : v->Coords()) {
            EXPECT_TRUE(c == 0 || c == 10) << v->Id();
        }
    }
    Tess.MakeBox();
    EXPECT_EQ(10.0, Tess.Box().MaxVector()[2]);
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { Tesselator->Execute(); })) << "runs once";
}

TEST_F(OccTesselator, FaceCurvaturesOfACylinder) {
    auto cyl = OcdShapeKernel::Cylinder(5, 10);
    ASSERT_TRUE(Run(*cyl, 0.1));
    // Fills in the surface properties at the points as a separate step after Execute. The checks
    // below read what this call stores.
    Tess.CreateFaceCurvatures();
    int curved = 0;
    int planar = 0;
    for (const auto& f : Tess.FaceList()) {
        TOccTessPointGroup& g = *f->PointGroup();
        ASSERT_GT(g.Count(), 0);
        for (int i = 1; i <= g.Count(); ++i) {
            const TOccSurfaceProps::TRes& r = g.GetPoints(i)->Props()->Val();
            // The properties belong to the point they were computed at.
            EXPECT_NEAR(0, VectorLength3D(SubtractVector3D(r.P(), g.GetItems(i).P)), 1e-9);
            // The side surface is curved and the two end faces are planar, so both branches are
            // needed to cover the points.
            if (r.FKind == TOccSurfaceProps::spCurved) {
                ++curved;
                // Radius 5 across the axis, straight along it.
                EXPECT_NEAR(0.2, std::abs(r.FCurvMin + r.FCurvMax), 1e-9) << f->Id() << "/" << i;
                EXPECT_NEAR(0, r.FCurvMin * r.FCurvMax, 1e-12) << f->Id() << "/" << i;
            } else {
                EXPECT_EQ(TOccSurfaceProps::spPlanar, r.FKind) << f->Id() << "/" << i;
                ++planar;
                EXPECT_EQ(0, r.FCurvMin);
                EXPECT_EQ(0, r.FCurvMax);
            }
        }
    }
    // Without these two counts the test would also pass if one kind of face never turned up.
    EXPECT_GT(curved, 0);
    EXPECT_GT(planar, 0);
}

TEST_F(OccTesselator, FaceCurvaturesWithoutStructureFaceLeaveThePointsAlone) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    ASSERT_TRUE(Run(*box, 1));
    TOccTessFace* f = Tess.GetFaceById(1);
    // This face is built by hand without a structure face. It borrows the point group of face 1,
    // so anything CreateCurvatures wrote would show up there.
    TOccTessFace orphan(&Tess, nullptr, 99);
    orphan.Init(f->PointGroup(), f->StaticAttr());
    orphan.CreateCurvatures();
    orphan.SetRecreateTopoFunction([](TOccTessItemBase*) { return nullptr; });
    // The first call has no way to find a parent, the second has a function that answers null.
    // Both must return quietly and leave the properties at spNone.
    orphan.CreateCurvatures();
    EXPECT_EQ(TOccSurfaceProps::spNone, f->PointGroup()->GetPoints(1)->Props()->Val().FKind);
}

// The smallest deflection accepted is 0.10 itself: 0.05 raises, 0.1 runs. A structure without
// faces and edges, here a lone vertex, raises as well.
TEST_F(OccTesselator, DeflectionLimitAndEmptyStructure) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    try {
        Run(*box, 0.05);
        FAIL();
    } catch (const eOccTesselator& e) {
        EXPECT_STREQ("deflection 0.05 less than 0.10", e.what());
    }
    // The limit is checked before any item is created, so a refused run leaves no half-built
    // tessellation behind.
    EXPECT_TRUE(Tess.FaceList().empty()) << "stopped before anything was made";
    EXPECT_TRUE(Run(*box, 0.1));
    auto vertex = OcdShapeKernel::Sub(*box, K::TopAbs_VERTEX);
    try {
        Run(*vertex, 1);
        FAIL();
    } catch (const eOccTesselator& e) {
        EXPECT_STREQ("structure is empty", e.what());
    }
}

TEST_F(OccTesselator, FreeEdgeGetsItsOwnPoints) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    auto other = OcdShapeKernel::Box(20, 0, 0, 5, 5, 5);
    // An edge of a second box that lies clear of the first. It belongs to no face in the compound,
    // so it becomes the 13th edge after the 12 of the box.
    auto stray = OcdShapeKernel::Sub(*other, K::TopAbs_EDGE);
    ASSERT_TRUE(Run(*Compound(*box, *stray), 1));
    ASSERT_EQ(13u, Structure.EdgeList().size());
    ASSERT_EQ(13u, Tess.EdgeList().size());
    TOccTessEdge* e = Tess.GetEdgeById(13);
    EXPECT_TRUE(e->FaceList().empty());
    EXPECT_EQ(0.0, e->FaceAngle());
    // Six groups come from the faces of the box, and the free edge adds one of its own because
    // there is no face whose points it could index.
    EXPECT_EQ(7u, Tess.PointGroupList().size());
    ASSERT_EQ(Tess.PointGroupList()[6].get(), e->PointGroup());
    TOccTessPointGroup* g = e->PointGroup();
    ASSERT_GE(g->Count(), 2);
    for (int i = 1; i <= g->Count(); ++i) {
        // The group holds nothing but this edge's points, so its polyline simply counts from 1 to
        // n. With no face there is no normal either, and it stays zero.
        EXPECT_EQ(i, e->EdgePoly()[i - 1]);
        EXPECT_EQ(ZeroVector3D, g->GetItems(i).N);
    }
    // The points carry their curve parameter, which grows from the first point to the last.
    EXPECT_LT(g->GetPoints(1)->UVal(), g->GetPoints(g->Count())->UVal());
    EXPECT_DOUBLE_EQ(5.0, e->LengthMM());
    EXPECT_EQ(Structure.EdgeList()[12]->LongName(), e->StaticAttr().FName)
        << "the structure edge's own attributes";
}

TEST_F(OccTesselator, OnlyFreeEdges) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    auto wire = OcdShapeKernel::Sub(*box, K::TopAbs_WIRE);
    EXPECT_TRUE(Run(*wire, 1));
    // The item count covers faces only: four edges are tessellated here, yet it stays zero, and
    // Execute still reports success.
    EXPECT_EQ(0, Tesselator->TessItemCount());
    EXPECT_TRUE(Tess.FaceList().empty());
    ASSERT_EQ(4u, Tess.EdgeList().size());
    ASSERT_EQ(4u, Tess.VertexList().size());
    EXPECT_TRUE(Tess.VertexList()[0]->FaceList().empty());
    // In a closed wire of four edges each vertex joins two of them.
    EXPECT_EQ(2u, Tess.VertexList()[0]->EdgeList().size());
}
// The screw shipped with the kernel's sample data holds, after tessellating, every node and
// triangle that the kernel's mesher left on its faces in the same call.
TEST_F(OccTesselator, ScrewFromStepKeepsTheKernelsMesh) {
    const std::string file = "/usr/share/opencascade/data/step/screw.step";
    // The sample file comes from a separate package, so its absence skips the test instead of
    // failing it.
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << file << " is missing (Debian package occt-misc)";
    }
    auto reader = TSTEPControl_Reader::Create();
    ASSERT_EQ(TIFSelect_ReturnStatus::IFSelect_RetDone, reader->ReadFile(file));
    ASSERT_GT(reader->TransferRoots(), 0);
    auto screw = reader->Create_OneShape();
    ASSERT_TRUE(Run(*screw, 1));
    ASSERT_GE(Structure.FaceList().size(), 10u);
    int kernelNodes = 0, kernelTriangles = 0;
    // The mesher stores its triangulation on the shape's faces, so this has to run after Run;
    // before that the handles could be null.
    for (const TOccFace* f : Structure.FaceList()) {
        auto loc = TTopLoc_Location::Create();
        THandle_Poly_Triangulation& h = TBRep_Tool::Triangulation(f->Shape(), *loc);
        ASSERT_FALSE(h.IsNull()) << f->ShortName();
        kernelNodes += h.Triangulation().NbNodes();
        kernelTriangles += h.Triangulation().NbTriangles();
    }
    int nodes = 0, triangles = 0;
    for (const auto& f : Tess.FaceList()) {
        nodes += f->PointGroup()->Count();
        for (const auto& fan : f->TriaFanList()) {
            // Triangles are counted one by one, since a single fan can hold several of them.
            fan->ForEachTriangle([&](int, int, int) { ++triangles; });
        }
    }
    // Nodes on a border between faces count once per face on both sides, so the sums match only if
    // points are not merged across faces.
    EXPECT_EQ(kernelNodes, nodes);
    EXPECT_EQ(kernelTriangles, triangles);
    EXPECT_EQ(Structure.FaceList().size(), Tess.FaceList().size());
    EXPECT_EQ(0, Tesselator->TessErrorCount());
}
} // namespace
