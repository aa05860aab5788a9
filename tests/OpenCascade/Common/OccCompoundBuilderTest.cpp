// The compound builder over the real bridges: what each Add puts in and what it reports.
#include <gtest/gtest.h>

#include "OccWireTestSupport.h"
#include "ocd.gp.h"
#include "occ.tools.topobuilder.h"

namespace {
// Fills compounds from existing shapes and from bare curves and surfaces, then compares the number
// each Add returns with what Occurrences finds in Shape(). Shape() can be read between Adds, and
// later Adds still land in the same compound. The fixture adds nothing to OcdShapeTest.
class OccCompoundBuilder : public OcdShapeTest {};

TEST_F(OccCompoundBuilder, AddsFacesAndSolidsOccurrenceByOccurrence) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
    TOccCompoundBuilder faces;
    EXPECT_EQ(6, faces.AddFaces(*box));
    EXPECT_EQ(6, Occurrences(faces.Shape(), TopAbs_FACE));
    EXPECT_EQ(0, Occurrences(faces.Shape(), TopAbs_SOLID));

    TOccCompoundBuilder three;
    for (double x : {0.0, 20.0, 40.0}) {
        EXPECT_EQ(1, three.AddShape(*OcdShapeKernel::Box(x, 0, 0, 10, 10, 10)));
    }
    TOccCompoundBuilder solids;
    EXPECT_EQ(3, solids.AddSolids(three.Shape()));
    EXPECT_EQ(3, Occurrences(solids.Shape(), TopAbs_SOLID));

    // Nothing checks for duplicates.
    EXPECT_EQ(1, solids.AddShape(*box));
    EXPECT_EQ(1, solids.AddShape(*box));
    // Three solids from AddSolids plus the same box twice: 3 + 1 + 1 = 5.
    EXPECT_EQ(5, Occurrences(solids.Shape(), TopAbs_SOLID));
}

TEST_F(OccCompoundBuilder, SolidsOfAFaceAreNone) {
    auto face = OcdShapeKernel::Sub(*OcdShapeKernel::Box(0, 0, 0, 1, 1, 1), TopAbs_FACE);
    TOccCompoundBuilder builder;
    // AddSolids looks for solids inside its argument, not for the solid the face was taken from,
    // so it returns 0 and adds nothing.
    EXPECT_EQ(0, builder.AddSolids(*face));
    EXPECT_EQ(0, Occurrences(builder.Shape(), TopAbs_FACE));
    builder.AddFace(TTopoDS::Face(*face));
    EXPECT_EQ(1, Occurrences(builder.Shape(), TopAbs_FACE));
}

TEST_F(OccCompoundBuilder, CurvesAndSurfacesBecomeEdgesAndFaces) {
    TOccCompoundBuilder builder;
    auto line = TGeom_Line::Create(*Tgp_Pnt::Create(0, 0, 0), *Tgp_Dir::Create(1, 0, 0));
    EXPECT_EQ(1, builder.AddCurve(*THandle_Geom_Line::Create(*line)));
    auto plane = TGeom_Plane::Create(*Tgp_Pnt::Create(0, 0, 3), *Tgp_Dir::Create(0, 0, 1));
    EXPECT_EQ(1, builder.AddSurface(*THandle_Geom_Plane::Create(*plane)));
    EXPECT_EQ(1, Occurrences(builder.Shape(), TopAbs_FACE));
    // The third argument leaves out edges that belong to a face, so the one counted is the edge
    // made from the line.
    EXPECT_EQ(1, Occurrences(builder.Shape(), TopAbs_EDGE, TopAbs_FACE));
}

TEST_F(OccCompoundBuilder, EmptyCompounds) {
    TOccCompoundBuilder fresh;
    EXPECT_EQ(TopAbs_COMPOUND, fresh.Shape().ShapeType());
    EXPECT_EQ(0, Occurrences(fresh.Shape(), TopAbs_SHAPE));
    auto empty = TOccCompoundBuilder::CreateEmpty();
    ASSERT_FALSE(empty->IsNull());
    EXPECT_EQ(TopAbs_COMPOUND, empty->ShapeType());
    EXPECT_EQ(0, Occurrences(*empty, TopAbs_FACE));
}
} // namespace
