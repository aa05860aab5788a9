// Edges and faces as adaptors over the real bridges.
#include <gtest/gtest.h>

#include <memory>

#include "OcdShapeKernel.h"
#include "ocd.Adaptor3d.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.Geom.h"
#include "ocd.Geom2d.h"
#include "ocd.gp.h"

namespace {
class OcdBRepAdaptor : public OcdShapeTest {
protected:
    // Makes a straight edge in the plane z = 0. The maker is freed when the function returns, so
    // the edge is handed out as a copy with its own owner.
    static std::unique_ptr<TTopoDS_Shape> Edge(double x1, double y1, double x2, double y2) {
        auto maker = TBRepBuilderAPI_MakeEdge::Create(*Tgp_Pnt::Create(x1, y1, 0),
                                                      *Tgp_Pnt::Create(x2, y2, 0));
        return maker->Edge().Create_Copy();
    }
};

TEST_F(OcdBRepAdaptor, CurveOfAMovedEdgeCarriesThePlacement) {
    auto trsf = Tgp_Trsf::Create();
    trsf->SetTranslation(*Tgp_Vec::Create(0.0, 0.0, 7.0));
    // The edge itself stays at z = 0 and the shift of 7 exists only in the location, so a Z of 7
    // below can only come from the placement.
    auto moved = Edge(0, 0, 10, 0)->Create_Moved(*TTopLoc_Location::Create(*trsf));
    auto curve = TBRepAdaptor_Curve::Create(TTopoDS::Edge(*moved));
    EXPECT_TRUE(curve->Is3DCurve());
    auto p = Tgp_Pnt::Create();
    // D0 writes the point at the given parameter into p, which must already be a created object.
    curve->D0(curve->FirstParameter(), *p);
    EXPECT_NEAR(7.0, p->Z(), 1e-12);
    EXPECT_NEAR(7.0, curve->Trsf().TranslationPart().Z(), 1e-12);
    // A line is parameterised by length, so the range of the edge from (0, 0) to (10, 0) is 10
    // long.
    EXPECT_NEAR(10.0, curve->LastParameter() - curve->FirstParameter(), 1e-12);
    EXPECT_EQ(TGeomAbs_CurveType::GeomAbs_Line, curve->GetType());
    // A new point per call, the adaptor untouched by freeing it.
    auto a = curve->Create_Value(curve->FirstParameter());
    auto b = curve->Create_Value(curve->FirstParameter());
    EXPECT_NE(a.get(), b.get());
    // Freeing one result must leave the other usable. The distance 0 to p also shows that
    // Create_Value and D0 give the same point.
    a.reset();
    EXPECT_NEAR(0.0, b->Distance(*p), 1e-12);
}

TEST_F(OcdBRepAdaptor, ReinitialisedAdaptorKeepsItsChildren) {
    auto first = Edge(0, 0, 10, 0);
    auto second = Edge(0, 0, 0, 4);
    auto curve = TBRepAdaptor_Curve::Create();
    curve->Initialize(TTopoDS::Edge(*first));
    // The reference is held across the next Initialize on purpose. The adaptor must keep the same
    // child wrapper and let it show the new edge, or callers holding such a reference would be
    // left with a stale one.
    TTopoDS_Edge& edge = curve->Edge();
    EXPECT_TRUE(edge.IsSame(*first));
    curve->Initialize(TTopoDS::Edge(*second));
    EXPECT_EQ(&edge, &curve->Edge());
    EXPECT_TRUE(edge.IsSame(*second));
    // The second edge runs from (0, 0) to (0, 4), so a length of 4 instead of 10 proves that the
    // curve was replaced too.
    EXPECT_NEAR(4.0, curve->LastParameter() - curve->FirstParameter(), 1e-12);
}

TEST_F(OcdBRepAdaptor, RestrictedSurfaceHasTheFacesBounds) {
    auto plane = Tgp_Pln::Create(*Tgp_Pnt::Create(0, 0, 0), *Tgp_Dir::Create(0, 0, 1));
    // The four numbers are the bounds in the plane's parameters: U from 1 to 10 and V from 2 to 5.
    auto face = TBRepBuilderAPI_MakeFace::Create(*plane, 1.0, 10.0, 2.0, 5.0);
    // With true the adaptor takes its range from the face. The second adaptor below is made with
    // false, and its U range starts below 1, outside the face.
    auto restricted = TBRepAdaptor_Surface::Create(face->Face(), true);
    EXPECT_DOUBLE_EQ(1.0, restricted->FirstUParameter());
    EXPECT_DOUBLE_EQ(10.0, restricted->LastUParameter());
    EXPECT_DOUBLE_EQ(2.0, restricted->FirstVParameter());
    EXPECT_DOUBLE_EQ(5.0, restricted->LastVParameter());
    EXPECT_EQ(TGeomAbs_SurfaceType::GeomAbs_Plane, restricted->GetType());
    auto whole = TBRepAdaptor_Surface::Create(face->Face(), false);
    EXPECT_GT(1.0, whole->FirstUParameter());
    EXPECT_TRUE(whole->Face().IsSame(face->Face()));
    auto p = Tgp_Pnt::Create();
    auto du = Tgp_Vec::Create();
    auto dv = Tgp_Vec::Create();
    // D1 fills the point and both first derivatives. The plane's U and V run along X and Y from
    // the origin, so (3, 4) gives the point (3, 4) and a U derivative of length 1 along X.
    restricted->D1(3.0, 4.0, *p, *du, *dv);
    EXPECT_DOUBLE_EQ(3.0, p->X());
    EXPECT_DOUBLE_EQ(4.0, p->Y());
    EXPECT_DOUBLE_EQ(1.0, du->X());
}
// An edge given only by its curve in a plane's parameters: the adaptor takes the curve on the
// surface.
TEST_F(OcdBRepAdaptor, EdgeFromACurveOnASurface) {
    // The line starts at (1, 2) and runs along U, so parameter 5 lies at (1 + 5, 2) = (6, 2). The
    // plane at height 3 lifts that to the point (6, 2, 3) expected at the end.
    auto line = TGeom2d_Line::Create(*Tgp_Pnt2d::Create(1.0, 2.0), *Tgp_Dir2d::Create(1.0, 0.0));
    auto curve = THandle_Geom2d_Curve::Create(*line);
    auto plane = TGeom_Plane::Create(*Tgp_Pnt::Create(0, 0, 3), *Tgp_Dir::Create(0, 0, 1));
    auto surface = THandle_Geom_Plane::Create(*plane);
    // The last two arguments limit the endless line to the parameters 0 to 5.
    auto maker = TBRepBuilderAPI_MakeEdge::Create(*curve, *surface, 0.0, 5.0);
    // The maker has an edge to give only when it is done, so the test must stop here otherwise.
    ASSERT_TRUE(maker->IsDone());
    auto adaptor = TBRepAdaptor_Curve::Create(maker->Edge());
    // No curve in space was built for this edge, so the two queries must answer in opposite ways.
    EXPECT_FALSE(adaptor->Is3DCurve());
    EXPECT_TRUE(adaptor->IsCurveOnSurface());
    auto end = adaptor->Create_Value(5.0);
    EXPECT_NEAR(6.0, end->X(), 1e-9);
    EXPECT_NEAR(2.0, end->Y(), 1e-9);
    EXPECT_NEAR(3.0, end->Z(), 1e-9);
}
} // namespace

namespace {
// The edge's own curve and its trimmed adaptor, through the geometry adaptor wrappers.
TEST_F(OcdBRepAdaptor, OwnCurveAndTrimmedAdaptorOfAnEdge) {
    auto edge = Edge(0, 0, 10, 0);
    auto curve = TBRepAdaptor_Curve::Create(TTopoDS::Edge(*edge));
    // The adaptor returns the same child wrapper on each call, and the caller gets a reference
    // that it does not own.
    TGeomAdaptor_Curve& own = curve->Curve();
    EXPECT_EQ(&own, &curve->Curve());
    EXPECT_EQ(TGeomAbs_CurveType::GeomAbs_Line, own.GetType());
    EXPECT_NEAR(10.0, own.LastParameter() - own.FirstParameter(), 1e-12);
    // Cuts the range to 2 to 5 with a tolerance of 1e-7. The result is a handle, so it is tested
    // for null before the curve behind it is reached.
    auto trimmed = curve->Trim_Create(2.0, 5.0, 1e-7);
    ASSERT_FALSE(trimmed->IsNull());
    TAdaptor3d_Curve& part = trimmed->HCurve().Curve();
    EXPECT_NEAR(2.0, part.FirstParameter(), 1e-12);
    EXPECT_NEAR(5.0, part.LastParameter(), 1e-12);
    // The trimmed adaptor is a copy: the edge's adaptor keeps its range.
    EXPECT_NEAR(10.0, curve->LastParameter() - curve->FirstParameter(), 1e-12);
}
} // namespace
