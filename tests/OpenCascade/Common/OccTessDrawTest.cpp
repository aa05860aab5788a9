// Drawing tessellation items into a recording draw context: direct runs per fan and polyline,
// and compiled preparation where a face and its edges share one vertex block per point group.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OcdWrapperTestSupport.h"
#include "SysTypes.h"
#include "OccTraceDrawContext.h"
#include "occ.tess.base.h"

namespace {
using TBase = TOccTessItemBase;

class OccTessDraw : public testing::Test {
protected:
    void SetUp() override {
        TOccTessPointGroup* g = Tess.CreatePointGroup(nullptr);
        for (int x = 0; x < 4; ++x) {
            g->Add({{double(x), 0, 0}, {0, 0, 1}});
        }
        Face = Tess.CreateFace(nullptr);
        Face->Init(g, TOccItem::TAttr());
        Face->Open();
        Face->AddTriangleNormal(1, 2, 3);
        Face->AddTriangleNormal(1, 3, 4);
        Face->AddTriangleDirect(2, 3, 4);
        Face->Close();
        Edge = Tess.CreateEdge(nullptr);
        Edge->Open(g, TOccItem::TAttr(), 0);
        Edge->SetEdgePoly(std::make_unique<TBase::TPoly>(TBase::TPoly{2, 3}));
        Edge->Close();
        Vertex = Tess.CreateVertex(nullptr);
        Vertex->Init(TVector3D{7, 0, 0});
    }
    TOccTesselation Tess;
    TOccTessFace* Face = nullptr;
    TOccTessEdge* Edge = nullptr;
    TOccTessVertex* Vertex = nullptr;
    TSysVisuSettings Settings{"Test", clNone};
};

TEST_F(OccTessDraw, DirectRunsOnePerFanAndPolyline) {
    TTraceContext c(false);
    Face->DrawFaceX(c, &Settings);
    Face->DrawMeshX(c, &Settings);
    Face->DrawPointsX(c, &Settings);
    Edge->DrawEdgeX(c, &Settings);
    Edge->DrawTubeX(c, &Settings);
    Vertex->DrawVertexX(c, &Settings);
    // The two merged triangles are one fan and one ring through the shared side twice.
    EXPECT_EQ("(Face F[0123]F[123])"
              "(Face M[0120230]M[1231])"
              "(Face P[0123])"
              "(Edge E[12])(Edge T[12])(Vertex S[7])",
              c.Trace);
}

TEST_F(OccTessDraw, CompiledFaceAndEdgeShareTheGroupsVertices) {
    TTraceContext c(true);
    Face->DrawPrepareX(c, nullptr);
    ASSERT_EQ(1u, c.Made.size());
    TTraceObject* faceObj = c.Made[0];
    EXPECT_TRUE(Face->OwnsCompilableObject());
    EXPECT_EQ(static_cast<int32_t>(Face->PickId()), faceObj->LocalPickId());
    EXPECT_EQ(0u, faceObj->LocalColor()) << "no colour of its own";
    // The edge's object is the face object's sibling: the points are not added again.
    std::unique_ptr<TSysCompilableGraphicObject> edgeObj(c.CreateCompilabledObject(faceObj));
    Edge->DrawPrepareX(c, edgeObj.get());
    EXPECT_FALSE(Edge->OwnsCompilableObject());
    EXPECT_EQ("vvvvt012t023t123l01l12l20l02l23l30l12l23l31", faceObj->Trace);
    EXPECT_EQ("l12", c.Made[1]->Trace);
    EXPECT_EQ(4, faceObj->VertexCount());

    Face->DrawFaceX(c, &Settings);
    Edge->DrawEdgeX(c, &Settings); // shared: drawn by its owner
    EXPECT_EQ("(Face )", c.Trace);
    EXPECT_NE(std::string::npos, faceObj->Trace.find("draw1;"));
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { Face->DrawPrepareX(c, nullptr); }))
        << "an object set twice";
    TOccTessFace* bare = Tess.CreateFace(nullptr);
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { bare->DrawFaceX(c, &Settings); }))
        << "compiled drawing without an object";
}

TEST_F(OccTessDraw, ColouredItemSetsItsLocalColour) {
    TTraceContext c(true);
    TOccItem::TAttr red;
    red.FColor = 0x0000FF;
    Face->Init(Face->PointGroup(), red);
    Face->DrawPrepareX(c, nullptr);
    EXPECT_EQ(0xFF0000FFu, c.Made[0]->LocalColor());
}
} // namespace
