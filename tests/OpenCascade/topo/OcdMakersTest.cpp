// Shape makers, sewing, distances, shape files, reshaping and the progress scale, over the
// real bridges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "OcdShapeKernel.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepExtrema.h"
#include "ocd.BRepTools.h"
#include "ocd.Message_.h"
#include "ocd.gp.h"

namespace {
// Builds small shapes from points, edges and ready-made solids, hands them to the kernel's makers
// and tools through their wrappers, and compares the results with values that can be worked out by
// hand. The first tests go upwards from points to edges, a wire and a face, and ask each maker for
// its state before its result is used. The later ones start from a finished box, shell or cylinder
// and check sewing, distances, reshaping, closedness and a round trip through a shape file. Each
// test makes its own shapes, so the tests can run in any order.
std::unique_ptr<Tgp_Pnt> Pnt(double x, double y, double z) {
    return Tgp_Pnt::Create(x, y, z);
}

// The unit square in the plane z = 0 as four edges.
std::unique_ptr<TTopoDS_Shape> SquareEdge(int i) {
    // Corner i runs to corner j, and the modulo closes the loop: i = 3 gives j = 0, the edge from
    // (0, 1) back to (0, 0). The index is not checked, so i must be 0 to 3.
    const double xs[] = {0, 1, 1, 0};
    const double ys[] = {0, 0, 1, 1};
    const int j = (i + 1) % 4;
    auto maker = TBRepBuilderAPI_MakeEdge::Create(*Pnt(xs[i], ys[i], 0), *Pnt(xs[j], ys[j], 0));
    // The maker is destroyed on return, so the caller gets a copy that it owns and not the maker's
    // own edge.
    return maker->Edge().Create_Copy();
}

class OcdMakers : public OcdShapeTest {};

TEST_F(OcdMakers, FourEdgesMakeAWireAndAPlanarFace) {
    auto wire = TBRepBuilderAPI_MakeWire::Create();
    // Each edge comes from its own maker and has its own end vertices. The wire maker joins
    // neighbours because their ends coincide, so every edge must touch the wire built so far.
    for (int i = 0; i < 4; ++i) {
        wire->Add(TTopoDS::Edge(*SquareEdge(i)));
    }
    ASSERT_TRUE(wire->IsDone());
    EXPECT_EQ(TBRepBuilderAPI_WireError::BRepBuilderAPI_WireDone, wire->Error());
    // The flag asks for a planar face only; the bent wire in the next test fails on this same
    // flag.
    auto face = TBRepBuilderAPI_MakeFace::Create(wire->Wire(), true);
    EXPECT_TRUE(face->IsDone());
    EXPECT_EQ(TBRepBuilderAPI_FaceError::BRepBuilderAPI_FaceDone, face->Error());
    EXPECT_EQ(4, OcdShapeKernel::Count(face->Face(), TTopAbs_ShapeEnum::TopAbs_EDGE));
    // The same result through the roots' declarations.
    TBRepBuilderAPI_MakeShape& shape = *face;
    EXPECT_TRUE(static_cast<TBRepBuilderAPI_Command&>(*face).IsDone());
    EXPECT_TRUE(shape.Shape().IsSame(face->Face()));
}

// The makers report the kernel's own failure state; the wrappers add no check.
TEST_F(OcdMakers, FailuresAreTheKernelsErrors) {
    // Both ends are one point, so no line can be laid through them.
    auto point = TBRepBuilderAPI_MakeEdge::Create(*Pnt(1, 1, 1), *Pnt(1, 1, 1));
    EXPECT_FALSE(point->IsDone());
    EXPECT_EQ(TBRepBuilderAPI_EdgeError::BRepBuilderAPI_LineThroughIdenticPoints, point->Error());
    // IsDone and Error only report the failure, while Check turns it into an exception.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { point->Check(); }));

    auto wire = TBRepBuilderAPI_MakeWire::Create(TTopoDS::Edge(*SquareEdge(0)));
    // Edge 0 runs from (0, 0) to (1, 0) and edge 2 from (1, 1) to (0, 1). They share no corner, so
    // the second cannot be joined.
    wire->Add(TTopoDS::Edge(*SquareEdge(2)));
    EXPECT_FALSE(wire->IsDone());
    EXPECT_EQ(TBRepBuilderAPI_WireError::BRepBuilderAPI_DisconnectedWire, wire->Error());

    // A closed wire that leaves the plane: no planar face.
    auto bent = TBRepBuilderAPI_MakeWire::Create();
    // Three of the corners lie in z = 0 and (1, 1, 1) lies one unit above it, so no plane holds
    // all four.
    const double pts[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const auto& p = pts[i];
        const auto& q = pts[(i + 1) % 4];
        auto edge =
            TBRepBuilderAPI_MakeEdge::Create(*Pnt(p[0], p[1], p[2]), *Pnt(q[0], q[1], q[2]));
        bent->Add(edge->Edge());
    }
    // The wire itself has to succeed, so that the failure below belongs to the face maker alone.
    ASSERT_TRUE(bent->IsDone());
    auto face = TBRepBuilderAPI_MakeFace::Create(bent->Wire(), true);
    EXPECT_FALSE(face->IsDone());
    EXPECT_EQ(TBRepBuilderAPI_FaceError::BRepBuilderAPI_NotPlanar, face->Error());
}

TEST_F(OcdMakers, SewingReportsItsFreeEdgesThroughItsList) {
    auto cylinder = OcdShapeKernel::Cylinder(10.0, 20.0);
    // The lateral face alone: its two circles stay free.
    std::unique_ptr<TTopoDS_Shape> lateral;
    // The loop ends at the first face that counts three edges, which is the lateral one; the
    // assertion after it catches the case where none does.
    for (int i = 1; i <= 3 && !lateral; ++i) {
        auto f = OcdShapeKernel::Sub(*cylinder, TTopAbs_ShapeEnum::TopAbs_FACE, i);
        if (OcdShapeKernel::Count(*f, TTopAbs_ShapeEnum::TopAbs_EDGE) == 3) {
            lateral = std::move(f);
        }
    }
    ASSERT_TRUE(lateral);
    auto sewing = TBRepBuilderAPI_Sewing::Create(0.001, true, true, true, false);
    // The list is fetched while it is still empty and kept across Perform. The same object must
    // then report the new edges, so it reads the sewing's current state and is no snapshot.
    auto& list = sewing->FreeEdgeList();
    EXPECT_EQ(0, list.Count());
    sewing->Add(*lateral);
    sewing->Perform();
    ASSERT_EQ(2, sewing->NbFreeEdges());
    EXPECT_EQ(&list, &sewing->FreeEdgeList());
    EXPECT_EQ(2, list.Count());
    // FreeEdge and the list lead to the same wrapper for one index, and different indexes have
    // different wrappers.
    EXPECT_EQ(&sewing->FreeEdge(1), &list.GetItems(1));
    EXPECT_NE(&sewing->FreeEdge(1), &sewing->FreeEdge(2));
    // These are the two neighbours of the valid range 1..2, one on each side.
    for (int i : {0, 3}) {
        try {
            sewing->FreeEdge(i);
            ADD_FAILURE() << "FreeEdge(" << i << ") raised nothing";
        } catch (const eOpenCascadeIndex& e) {
            EXPECT_EQ("TBRepBuilderAPI_Sewing.TFreeEdgeList: no item at index " +
                          std::to_string(i) + " (1..2)",
                      e.what());
        }
    }
    EXPECT_FALSE(sewing->SewedShape().IsNull());
}

TEST_F(OcdMakers, DistanceFromAPointAboveAFacesCentre) {
    auto plane = Tgp_Pln::Create(*Pnt(0, 0, 0), *Tgp_Dir::Create(0, 0, 1));
    auto face = TBRepBuilderAPI_MakeFace::Create(*plane, 0.0, 10.0, 0.0, 10.0);
    auto vertex = TBRepBuilderAPI_MakeVertex::Create(*Pnt(5, 5, 3));
    // The vertex is shape 1 and the face shape 2. The point (5, 5, 3) drops to (5, 5, 0) inside
    // the 10 by 10 face, which gives one solution at distance 3.
    auto dist = TBRepExtrema_DistShapeShape::Create(vertex->Vertex(), face->Face(),
                                                    TExtrema_ExtFlag::Extrema_ExtFlag_MIN,
                                                    TExtrema_ExtAlgo::Extrema_ExtAlgo_Grad);
    ASSERT_TRUE(dist->IsDone());
    ASSERT_EQ(1, dist->NbSolution());
    EXPECT_NEAR(3.0, dist->Value(), 1e-9);
    EXPECT_EQ(TBRepExtrema_SupportType::BRepExtrema_IsVertex, dist->SupportTypeShape1(1));
    EXPECT_EQ(TBRepExtrema_SupportType::BRepExtrema_IsInFace, dist->SupportTypeShape2(1));
    // The start values lie outside the face's range of 0 to 10, so a parameter that is not written
    // fails the check.
    double u = -1, v = -1;
    dist->ParOnFaceS2(1, u, v);
    EXPECT_NEAR(5.0, u, 1e-9);
    EXPECT_NEAR(5.0, v, 1e-9);
    EXPECT_NEAR(0.0, dist->PointOnShape2(1).Z(), 1e-9);
    auto support = dist->Create_SupportOnShape2(1);
    EXPECT_TRUE(support->IsSame(face->Face()));
}

TEST_F(OcdMakers, ReshapeRemovesOneFaceOfAShell) {
    auto shell = OcdShapeKernel::BoxShell(10, 20, 30);
    auto face = OcdShapeKernel::Sub(*shell, TTopAbs_ShapeEnum::TopAbs_FACE, 3);
    auto reshape = TBRepTools_ReShape::Create();
    // Remove only records the request. Apply then returns a new shell with five of the six faces.
    reshape->Remove(*face);
    EXPECT_TRUE(reshape->IsRecorded(*face));
    auto result = reshape->Create_Apply(*shell, TTopAbs_ShapeEnum::TopAbs_SHAPE);
    EXPECT_EQ(5, OcdShapeKernel::Count(*result, TTopAbs_ShapeEnum::TopAbs_FACE));
    reshape->Clear();
    EXPECT_FALSE(reshape->IsRecorded(*face));
    // The mode flag inside the kernel reshaper, written and read through one address.
    TStandard_Boolean_Ref mode = reshape->ModeConsiderLocation();
    EXPECT_EQ(mode, reshape->ModeConsiderLocation());
}

TEST_F(OcdMakers, ClosednessOfFaces) {
    struct TCase {
        const char* Name;
        std::unique_ptr<TTopoDS_Shape> Shape;
        bool U, V;
    };
    TCase cases[] = {
        {"cylinder's lateral face", OcdShapeKernel::Cylinder(10.0, 20.0), true, false},
        {"box side", OcdShapeKernel::Box(0, 0, 0, 10, 20, 30), false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The face with three edges (the seam twice): the lateral one; any face of the box.
        std::unique_ptr<TTopoDS_Shape> face;
        for (int i = 1; i <= OcdShapeKernel::Count(*c.Shape, TTopAbs_ShapeEnum::TopAbs_FACE); ++i) {
            auto f = OcdShapeKernel::Sub(*c.Shape, TTopAbs_ShapeEnum::TopAbs_FACE, i);
            // The first face is taken in any case and gives way to one with three edges. A box
            // face has four, so the box keeps face 1, while the cylinder ends with its lateral
            // face.
            if (!face || OcdShapeKernel::Count(*f, TTopAbs_ShapeEnum::TopAbs_EDGE) == 3) {
                face = std::move(f);
            }
        }
        // Both flags start as the opposite of what is expected, so the case passes only if the
        // call writes them both.
        bool u = !c.U, v = !c.V;
        TBRepTools::DetectClosedness(TTopoDS::Face(*face), u, v);
        EXPECT_EQ(c.U, u);
        EXPECT_EQ(c.V, v);
    }
}

TEST_F(OcdMakers, ShapeFilesTakeTheNameByteForByte) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    const char* home = std::getenv("HOME");
    ASSERT_NE(nullptr, home);
    // The escapes are the UTF-8 bytes of two umlauts. The file is looked up under the same bytes,
    // so a name converted on the way to the kernel would not be found.
    const std::string name = std::string(home) + "/W\xc3\xbcrfel \xc3\xa4.brep";
    ASSERT_TRUE(TBRepTools::Write_(*box, name));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(name)));
    auto read = TTopoDS_Shape::Create();
    auto builder = TBRep_Builder::Create();
    ASSERT_TRUE(TBRepTools::Read_(*read, name, *builder));
    EXPECT_EQ(6, OcdShapeKernel::Count(*read, TTopAbs_ShapeEnum::TopAbs_FACE));
    // An empty name is reported through the return value and raises nothing.
    EXPECT_FALSE(TBRepTools::Write_(*box, ""));
    EXPECT_FALSE(TBRepTools::Read_(*read, "", *builder));
}

TEST_F(OcdMakers, ProgressScaleMapsItsRangeOntoItsSpan) {
    auto scale = TMessage_ProgressScale::Create();
    scale->SetRange(0.0, 10.0);
    scale->SetSpan(0.2, 0.6);
    // 5 is half of 0..10, and half of the span 0.2..0.6 is 0.2 + 0.5 * 0.4 = 0.4. The next check
    // takes the same value back.
    EXPECT_NEAR(0.4, scale->LocalToBase(5.0), 1e-12);
    EXPECT_NEAR(5.0, scale->BaseToLocal(0.4), 1e-12);
    auto copy = scale->Create_Copy();
    // A new range on the copy must leave the source at its maximum of 10.
    copy->SetRange(0.0, 100.0);
    EXPECT_DOUBLE_EQ(10.0, scale->GetMax());
    EXPECT_DOUBLE_EQ(100.0, copy->GetMax());
}
} // namespace
