// Local chamfer and fillet makers over the real GeoBridge3, on a 100 mm box.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>

#include "OcdSolidTestSupport.h"
#include "ocd.BRepFilletAPI.h"

namespace {
class OcdFillet : public OcdSolidFixture {
protected:
    void SetUp() override {
        OcdSolidFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        Box = OcdShapeKernel::Box(0, 0, 0, 100, 100, 100);
        Face = OcdShapeKernel::Sub(*Box, TTopAbs_ShapeEnum::TopAbs_FACE, 1);
        Edge = OcdShapeKernel::Sub(*Face, TTopAbs_ShapeEnum::TopAbs_EDGE, 1);
    }
    TTopoDS_Edge& AsEdge() { return static_cast<TTopoDS_Edge&>(*Edge); }
    TTopoDS_Face& AsFace() { return static_cast<TTopoDS_Face&>(*Face); }
    std::unique_ptr<TTopoDS_Shape> Box, Face, Edge;
};

TEST_F(OcdFillet, EveryExportOfTheThreeClassesIsBound) {
    std::map<std::string, int> asked, found;
    for (const auto& r : TOpenCascadeDLL::GetInstance(3)->Requests()) {
        ++asked[r.ClassName];
        if (r.Found) {
            ++found[r.ClassName];
        }
    }
    for (const auto& [cls, n] : std::map<std::string, int>{{"TBRepFilletAPI_LocalOperation", 18},
                                                           {"TBRepFilletAPI_MakeChamfer", 35},
                                                           {"TBRepFilletAPI_MakeFillet", 54}}) {
        EXPECT_EQ(n, asked[cls]) << cls;
        EXPECT_EQ(n, found[cls]) << cls;
    }
}

TEST_F(OcdFillet, SecondBinderRunAsksForNothing) {
    const size_t asked = TOpenCascadeDLL::GetInstance(3)->Requests().size();
    const auto build = TBRepFilletAPI_MakeChamfer::E.N29_Build.Proc;
    TBRepFilletAPI_LocalOperation::Bind();
    TBRepFilletAPI_MakeChamfer::Bind();
    TBRepFilletAPI_MakeFillet::Bind();
    EXPECT_EQ(asked, TOpenCascadeDLL::GetInstance(3)->Requests().size());
    TBRepFilletAPI_MakeFillet::Unbind();
    TBRepFilletAPI_MakeChamfer::Unbind();
    TBRepFilletAPI_LocalOperation::Unbind();
    // The count is back where the module start left it: the entries stay bound.
    EXPECT_EQ(build, TBRepFilletAPI_MakeChamfer::E.N29_Build.Proc);
    EXPECT_NE(nullptr, TBRepFilletAPI_MakeChamfer::E.N29_Build.Proc);
}

TEST_F(OcdFillet, ChamferOfOneEdgeWithTwoDistances) {
    auto chamfer = TBRepFilletAPI_MakeChamfer::Create(*Box);
    chamfer->Add(2, 4, AsEdge(), AsFace());
    EXPECT_EQ(1, chamfer->NbContours());
    EXPECT_EQ(1, chamfer->NbEdges(1));
    EXPECT_TRUE(chamfer->IsTwoDistances(1));
    double d1 = 0, d2 = 0;
    chamfer->Dists(1, d1, d2);
    EXPECT_TRUE(Near(2, d1));
    EXPECT_TRUE(Near(4, d2));
    // The edge of the contour is one cached child, re-pointed on every call.
    TTopoDS_Edge& first = chamfer->Edge(1, 1);
    EXPECT_TRUE(first.IsSame(AsEdge()));
    EXPECT_EQ(&first, &chamfer->Edge(1, 1));
    chamfer->Build();
    ASSERT_TRUE(chamfer->IsDone());
    TTopoDS_Shape& s = chamfer->Shape();
    EXPECT_EQ(7, OcdShapeKernel::Count(s, TTopAbs_ShapeEnum::TopAbs_FACE));
    // A right triangle of legs 2 and 4 along 100 mm leaves the box.
    EXPECT_TRUE(Near(Probe->Volume(s), 1e6 - 0.5 * 2 * 4 * 100, 1e-3));
    // The faces the chamfer made from the edge come as the cached list of shapes.
    auto& generated = chamfer->Generated(AsEdge());
    EXPECT_EQ(1, generated.Extent());
    EXPECT_EQ(&generated, &chamfer->Generated(AsEdge()));
    EXPECT_FALSE(chamfer->IsDeleted(AsFace()));
}

TEST_F(OcdFillet, FilletOfOneEdgeWithConstantAndGrowingRadius) {
    struct TCase {
        double r1, r2;
        bool constant;
    };
    for (const TCase c : {TCase{5, 5, true}, TCase{2, 6, false}}) {
        auto fillet = TBRepFilletAPI_MakeFillet::Create(*Box, TChFi3d_FilletShape::ChFi3d_Rational);
        EXPECT_EQ(TChFi3d_FilletShape::ChFi3d_Rational, fillet->GetFilletShape());
        fillet->Add(c.r1, c.r2, AsEdge());
        EXPECT_EQ(1, fillet->NbContours());
        EXPECT_EQ(c.constant, fillet->IsConstant(1));
        fillet->Build();
        ASSERT_TRUE(fillet->IsDone());
        // A partial result exists only after a failed build.
        EXPECT_FALSE(fillet->HasResult());
        EXPECT_EQ(0, fillet->NbFaultyContours());
        EXPECT_EQ(1, fillet->NewFaces(1).Extent());
        EXPECT_EQ(&fillet->NewFaces(1), &fillet->NewFaces(1));
        TTopoDS_Shape& s = fillet->Shape();
        EXPECT_EQ(7, OcdShapeKernel::Count(s, TTopAbs_ShapeEnum::TopAbs_FACE));
        if (c.constant) {
            // A square of the radius less its quarter circle, along the edge.
            const double lost = (25 - std::numbers::pi * 25 / 4) * 100;
            EXPECT_TRUE(Near(Probe->Volume(s), 1e6 - lost, 1e-2));
        } else {
            EXPECT_LT(Probe->Volume(s), 1e6);
        }
    }
}

TEST_F(OcdFillet, VertexResultsAreOwnedCopies) {
    auto fillet = TBRepFilletAPI_MakeFillet::Create(*Box, TChFi3d_FilletShape::ChFi3d_Rational);
    fillet->Add(3, AsEdge());
    auto v1 = fillet->Create_FirstVertex(1);
    auto v2 = fillet->Create_LastVertex(1);
    EXPECT_FALSE(v1->IsSame(*v2));
    EXPECT_TRUE(Near(100, fillet->Length(1), 1e-6));
    EXPECT_TRUE(Near(0, fillet->RelativeAbscissa(1, *v1), 1e-9) ||
                Near(1, fillet->RelativeAbscissa(1, *v1), 1e-9));
    // The vertices outlive the maker that gave them.
    fillet.reset();
    EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_VERTEX, v1->ShapeType());
}
} // namespace
