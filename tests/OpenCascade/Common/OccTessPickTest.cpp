// Picking on tessellations: the ray test over all triangles, the perpendicular feet on faces and
// edges, and the faces met at a pick point sorted by distance.
#include <gtest/gtest.h>

#include <vector>

#include "SysGeom3D.h"
#include "occ.tess.pick.h"

namespace {

class OccTessPick : public testing::Test {
protected:
    // A unit square at height Z from x = X0, as one fan of two triangles.
    TOccTessFace* Square(double Z, double X0 = 0) {
        TOccTessPointGroup* g = Tess.CreatePointGroup(nullptr);
        for (const TVector3D& p :
             std::vector<TVector3D>{{X0, 0, Z}, {X0 + 1, 0, Z}, {X0 + 1, 1, Z}, {X0, 1, Z}}) {
            g->Add({p, {0, 0, 1}});
        }
        TOccTessFace* f = Tess.CreateFace(nullptr);
        f->Init(g, TOccItem::TAttr());
        f->Open();
        f->AddTriangleNormal(1, 2, 3);
        f->AddTriangleNormal(1, 3, 4);
        f->Close();
        return f;
    }
    TOccTessItem* Find(const TVertex3D& Ray) {
        TOccTessItem* item = reinterpret_cast<TOccTessItem*>(1);
        const bool found = Tess.TryFindTessItem(Ray, item);
        EXPECT_EQ(found, item != nullptr);
        return item;
    }
    TOccTesselation Tess;
};

TEST_F(OccTessPick, RayFindsTheFaceWithTheSmallestRayParameter) {
    TOccTessFace* low = Square(0);
    TOccTessFace* high = Square(5);
    // P - A = u U + v V + w D: pointing down from z = 10, w is -10 on the lower face and -5 on
    // the upper one; pointing up, 10 and 5. The smaller w wins, whatever its sign.
    EXPECT_EQ(low, Find({{0.3, 0.6, 10}, {0, 0, -1}}));
    EXPECT_EQ(high, Find({{0.3, 0.6, 10}, {0, 0, 1}}));
    // Outside both squares.
    EXPECT_EQ(nullptr, Find({{3, 0.5, 10}, {0, 0, -1}}));
}

TEST_F(OccTessPick, RayOnASharedBorderTakesTheFirstFace) {
    TOccTessFace* left = Square(0, 0);
    Square(0, 1);
    // x = 1 is the border of both squares, and the point also lies on the left one's diagonal.
    EXPECT_EQ(left, Find({{1, 0, 3}, {0, 0, -1}}));
}

TEST_F(OccTessPick, ParallelRayAndZeroDirectionHitNothing) {
    Square(0);
    struct TCase {
        const char* Why;
        TVertex3D Ray;
    } cases[] = {
        {"in the triangle's plane", {{0.2, 0.2, 0}, {1, 0, 0}}},
        {"parallel above the plane", {{0.2, 0.2, 1}, {0, 1, 0}}},
        {"zero direction", {{0.2, 0.2, 1}, {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nullptr, Find(c.Ray)) << c.Why;
    }
}

TEST_F(OccTessPick, PerpendicularFootOnAFaceAndAnEdge) {
    TOccTessFace* f = Square(2);
    TVertex3D res;
    ASSERT_TRUE(f->TryPerpendic({{0.25, 0.5, 9}, {0, 0, -1}}, IdentityMatrix, res));
    EXPECT_EQ((TVector3D{0.25, 0.5, 2}), res.P);
    EXPECT_EQ((TVector3D{0, 0, -1}), res.N) << "the normal turned along the view ray";
    // The matrix moves the streamed points first.
    ASSERT_TRUE(f->TryPerpendic({{0.25, 0.5, 9}, {0, 0, -1}}, TranslationMatrixXYZ(0, 0, 3), res));
    EXPECT_EQ((TVector3D{0.25, 0.5, 5}), res.P);
    const TVertex3D miss{{4, 4, 9}, {0, 0, -1}};
    EXPECT_FALSE(f->TryPerpendic(miss, IdentityMatrix, res));
    EXPECT_EQ(miss, res);

    TOccTessEdge* e = Tess.CreateEdge(nullptr);
    e->Open(f->PointGroup(), TOccItem::TAttr(), 0);
    e->SetEdgePoly(std::make_unique<TOccTessItemBase::TPoly>(TOccTessItemBase::TPoly{1, 2, 3}));
    e->Close();
    ASSERT_TRUE(e->TryPerpendic({{0.4, -1, 7}, {0, 0, -1}}, IdentityMatrix, res));
    EXPECT_EQ((TVector3D{0.4, 0, 2}), res.P);
    ASSERT_TRUE(e->TryPerpendic({{2, 0.75, 7}, {0, 0, -1}}, IdentityMatrix, res));
    EXPECT_EQ((TVector3D{1, 0.75, 2}), res.P) << "the second segment";
}

TEST_F(OccTessPick, FacePickerSortsTheFeetByDistance) {
    TOccTessFace* low = Square(0);
    TOccTessFace* high = Square(4);
    Square(0, 5); // not under the pick point
    TOccTesselation::TFacePicker picker(&Tess);
    ASSERT_TRUE(picker.Execute({{0.5, 0.25, 1}, {0, 0, 1}}));
    ASSERT_EQ(2, picker.Count());
    EXPECT_EQ(low, picker.First().Face);
    EXPECT_DOUBLE_EQ(1, picker.First().Dist);
    EXPECT_EQ(high, picker.Last().Face);
    EXPECT_DOUBLE_EQ(3, picker.Last().Dist);
    EXPECT_EQ((TVector3D{0.5, 0.25, 4}), picker.Last().Vertex.P);
    EXPECT_FALSE(picker.First().OnFace) << "faces without structure node stay unrefined";

    TOccTesselation empty;
    TOccTesselation::TFacePicker none(&empty);
    EXPECT_FALSE(none.Execute({{0, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(0, none.Count());
}

} // namespace
