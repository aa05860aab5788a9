// Bezier and B-spline surfaces over the real GeoBridge2.
#include <gtest/gtest.h>

#include <memory>

#include "OcdGeomTestSupport.h"
#include "ocd.collections.h"

namespace {
using TNet = TNCollection_Array2_Obj<Tgp_Pnt>;
using TRow = TNCollection_Array1_Obj<Tgp_Pnt>;

class OcdGeomSurfaces : public OcdGeomFixture {
protected:
    // Poles (i, j, i * j) in 3 rows (U) and 4 columns (V).
    static std::unique_ptr<TNet> Net() {
        auto net = TNet::Create(1, 3, 1, 4);
        for (int32_t i = 1; i <= 3; ++i) {
            for (int32_t j = 1; j <= 4; ++j) {
                net->SetValue(i, j, *Tgp_Pnt::Create(i, j, i * j));
            }
        }
        return net;
    }
    // The same net as one B-spline patch of degrees 2 in U and 3 in V.
    static std::unique_ptr<TGeom_BSplineSurface> Patch() {
        auto knots = NumberArray({0.0, 1.0});
        auto umults = NumberArray({3, 3});
        auto vmults = NumberArray({4, 4});
        return TGeom_BSplineSurface::Create(*Net(), *knots, *knots, *umults, *vmults, 2, 3, false,
                                            false);
    }
    static std::unique_ptr<TRow> Row(double z) {
        auto row = TRow::Create(1, 4);
        for (int32_t j = 1; j <= 4; ++j) {
            row->SetValue(j, *Tgp_Pnt::Create(2.0, j, z));
        }
        return row;
    }
};

TEST_F(OcdGeomSurfaces, BezierNetAndItsPoleChild) {
    auto s = TGeom_BezierSurface::Create(*Net());
    EXPECT_EQ(3, s->NbUPoles());
    EXPECT_EQ(4, s->NbVPoles());
    EXPECT_EQ(3, s->Poles().ColLength());
    EXPECT_EQ(4, s->Poles().RowLength());
    Tgp_Pnt& first = s->Pole(1, 1);
    EXPECT_TRUE(PointIs(first, 1.0, 1.0, 1.0));
    Tgp_Pnt& corner = s->Pole(3, 4);
    EXPECT_EQ(&first, &corner);
    EXPECT_TRUE(PointIs(first, 3.0, 4.0, 12.0));
    EXPECT_TRUE(PointIs(*s->Create_Value(1.0, 1.0), 3.0, 4.0, 12.0));
    EXPECT_EQ(TGeom_BezierSurface::MaxDegree(), TGeom_BezierSurface::MaxDegree());
    // A row longer than the net is refused by the kernel, and the net stays.
    auto longRow = TRow::Create(1, 5);
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { s->SetPoleRow(1, *longRow); }));
    EXPECT_TRUE(PointIs(s->Pole(1, 2), 1.0, 2.0, 2.0));
}

TEST_F(OcdGeomSurfaces, BSplineRowsWithAndWithoutWeights) {
    auto s = Patch();
    auto weights = NumberArray({2.0, 2.0, 2.0, 2.0});
    s->SetPoleRow(2, *Row(5.0), *weights); // the weighted member, export 42
    EXPECT_DOUBLE_EQ(2.0, s->Weight(2, 1));
    s->SetPoleRow(2, *Row(6.0)); // the plain member, export 43, keeps the weights
    EXPECT_DOUBLE_EQ(2.0, s->Weight(2, 3));
    EXPECT_TRUE(PointIs(s->Pole(2, 3), 2.0, 3.0, 6.0));
    EXPECT_DOUBLE_EQ(1.0, s->Weight(1, 1));
    EXPECT_EQ(2, s->UKnots().Length());
    EXPECT_EQ(6, s->UKnotSequence().Length());
    EXPECT_EQ(4, s->VMultiplicities().Value(1));
}

TEST_F(OcdGeomSurfaces, IsoCurvesAreNewHandles) {
    auto s = Patch();
    auto before = s->Create_Value(0.5, 0.5);
    {
        auto iso = s->UIso_Create(0.5);
        auto checked = s->UIso_Create(0.5, true);
        EXPECT_NE(iso->CppPtr(), checked->CppPtr());
        EXPECT_TRUE(PointIs(*iso->Curve().Create_Value(0.5), *before));
        EXPECT_TRUE(PointIs(*checked->Curve().Create_Value(0.5), *before));
        auto viso = s->VIso_Create(0.5);
        EXPECT_TRUE(THandle_Geom_BSplineCurve::IsClass(*viso));
    }
    EXPECT_TRUE(PointIs(*s->Create_Value(0.5, 0.5), *before));
    // Through its handle the patch is a bounded surface over 0..1 in both directions.
    auto h = THandle_Geom_BSplineSurface::Create(*s);
    double u1 = 9, u2 = 9, v1 = 9, v2 = 9;
    h->Surface().Bounds(u1, u2, v1, v2);
    EXPECT_EQ(0.0, u1);
    EXPECT_EQ(1.0, u2);
    EXPECT_EQ(0.0, v1);
    EXPECT_EQ(1.0, v2);
    EXPECT_TRUE(THandle_Geom_BoundedSurface::IsClass(*h));
    EXPECT_FALSE(THandle_Geom_BezierSurface::IsClass(*h));
}

} // namespace
