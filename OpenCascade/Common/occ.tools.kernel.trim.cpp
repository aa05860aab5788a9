// Curve trimming, sub-curves, offset edges and lengthening of curves.
#include <cmath>

#include "SysBase.h"
#include "ocd.BRep.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.GeomLib.h"
#include "ocd.gp.h"
#include "occ.tools.kernel.h"

namespace {
// Slack in curve parameter units, not a length: InRange accepts 10.0000005 on a curve that ends at
// 10. Create_SubCurve takes the same value as the smallest range it will cut.
constexpr double ParamEps = 1e-6;

bool InRange(const TGeom_Curve& C, double U) {
    return U >= C.FirstParameter() - ParamEps && U <= C.LastParameter() + ParamEps;
}

// The two flags keep the curve's sense and let the kernel shift the bounds of a periodic curve by
// whole periods. U1 and U2 must differ, since the kernel refuses an empty trim.
std::unique_ptr<THandle_Geom_Curve> Trimmed(const THandle_Geom_Curve& HC, double U1, double U2) {
    auto trimmed = TGeom_TrimmedCurve::Create(HC, U1, U2, true, true);
    return THandle_Geom_TrimmedCurve::Create(*trimmed);
}
} // namespace

std::unique_ptr<THandle_Geom_Curve> TOccTools::CreateTrimmedCurve(const THandle_Geom_Curve& HC,
                                                                  TSide Side, double U) {
    const TGeom_Curve& c = HC.Curve();
    if (!InRange(c, U)) {
        return nullptr;
    }
    switch (Side) {
    case sMinU:
        // sMinU keeps the part below U and sMaxU the part above: on a curve over 0..10 with U = 4
        // they give 0..4 and 4..10.
        return Trimmed(HC, c.FirstParameter(), U);
    case sMaxU:
        return Trimmed(HC, U, c.LastParameter());
    default:
        // This pointer is not null although the handle holds no curve, so testing the pointer
        // alone doesn't tell a caller that there is a result.
        return THandle_Geom_Curve::Create(nullptr);
    }
}

std::unique_ptr<THandle_Geom_Curve> TOccTools::CreateTrimmedCurve(const THandle_Geom_Curve& HC,
                                                                  double U1, double U2) {
    const TGeom_Curve& c = HC.Curve();
    // Unlike the one-sided overload, a bound outside the curve is an assertion here and not a null
    // result.
    QV_ASSERT_MSG(InRange(c, U1) && InRange(c, U2),
                  "TOccTools.CreateTrimmedCurve: bound outside the curve");
    return Trimmed(HC, U1, U2);
}

void TOccTools::SplitCurve(const THandle_Geom_Curve& Crv,
                           std::unique_ptr<THandle_Geom_Curve>& HCrv1,
                           std::unique_ptr<THandle_Geom_Curve>& HCrv2, double U) {
    const TGeom_Curve& c = Crv.Curve();
    if (!InRange(c, U)) {
        return;
    }
    const double first = c.FirstParameter(), last = c.LastParameter();
    // Crv must not be the handle that HCrv1 owns: this assignment would destroy it before the
    // second piece is cut from it.
    HCrv1 = Trimmed(Crv, first, U);
    HCrv2 = Trimmed(Crv, U, last);
}

std::unique_ptr<TTopoDS_Edge> TOccTools::Create_SubCurve(const TBRepAdaptor_Curve& _AdaC,
                                                         double _UMin, double _UMax) {
    const double first = _AdaC.FirstParameter(), last = _AdaC.LastParameter();
    QV_ASSERT_MSG(_UMin < _UMax - ParamEps, "TOccTools.Create_SubCurve: empty range");
    // The bounds are compared exactly, without ParamEps, so an end of the edge is best passed as
    // the adaptor's own First or LastParameter.
    QV_ASSERT_MSG(_UMin >= first && _UMin <= last && _UMax >= first && _UMax <= last,
                  "TOccTools.Create_SubCurve: bound outside the edge");
    const TTopoDS_Edge& source = _AdaC.Edge();
    auto loc = TTopLoc_Location::Create();
    double f = 0, l = 0;
    // The curve as stored, without the edge's placement.
    const THandle_Geom_Curve& curve = TBRep_Tool::Curve(source, *loc, f, l);
    // The adaptor shares its parameters with the stored curve, so the bounds carry over unchanged.
    auto maker = TBRepBuilderAPI_MakeEdge::Create(curve, _UMin, _UMax);
    auto piece = maker->Edge().Create_Copy();
    piece->Orientation(source.Orientation());
    // Move multiplies onto the location already there. Starting from identity makes the result
    // exactly the source's placement, which the stored curve lacks.
    piece->Location(*TTopLoc_Location::Create());
    piece->Move(source.Location());
    return piece;
}

std::unique_ptr<TTopoDS_Edge> TOccTools::Create_OffsetCurve(const TBRepAdaptor_Curve& _AdaC,
                                                            double _Offset, const TVector3D& _Dir) {
    const TTopoDS_Edge& source = _AdaC.Edge();
    // The curve fetched below is the unplaced one, so a placement would be lost.
    QV_ASSERT_MSG(source.Location().IsIdentity(), "TOccTools.Create_OffsetCurve: located edge");
    auto dir = Tgp_Dir::Create(_Dir[0], _Dir[1], _Dir[2]);
    // The kernel offsets along tangent x dir: a line running along +X with dir (0, 0, 1) and
    // offset 2 moves to y = -2. The tangent is the curve's, so a reversed edge shifts to the same
    // side.
    auto offset = TGeom_OffsetCurve::Create(_AdaC.Curve().Curve(), _Offset, *dir, false);
    auto handle = THandle_Geom_OffsetCurve::Create(*offset);
    auto maker =
        TBRepBuilderAPI_MakeEdge::Create(*handle, _AdaC.FirstParameter(), _AdaC.LastParameter());
    auto nurbs = TBRepBuilderAPI_NurbsConvert::Create(maker->Edge(), false);
    QV_ASSERT_MSG(nurbs->IsDone(), "TOccTools.Create_OffsetCurve: NURBS conversion not done");
    const TTopoDS_Shape& shape = nurbs->Shape();
    QV_ASSERT_MSG(shape.ShapeType() == TopAbs_EDGE, "TOccTools.Create_OffsetCurve: no edge");
    auto result = TTopoDS::Edge(shape).Create_Copy();
    // The edge built above follows the curve's direction, so a reversed source needs the flip.
    if (source.Orientation() == TopAbs_REVERSED) {
        result->Reverse();
    }
    return result;
}

std::unique_ptr<THandle_Geom_Curve>
TOccTools::CreateExtrapolateCrvByLength(const THandle_Geom_Curve& _HC, bool _AtEnd, double _Len) {
    const TGeom_Curve& c = _HC.Curve();
    const double u = _AtEnd ? c.LastParameter() : c.FirstParameter();
    // The sign of _Len is dropped; _AtEnd alone picks the direction. A line over 0..10 on the X
    // axis with _Len = 5 gets the target x = 15 at its end or x = -5 at its start.
    const double dist = _AtEnd ? std::fabs(_Len) : -std::fabs(_Len);
    auto p = Tgp_Pnt::Create();
    auto d = Tgp_Vec::Create();
    c.D1(u, *p, *d);
    // The derivative is rarely of unit length; dividing by it makes _Len a real distance. It must
    // not vanish at this end.
    const double len = d->Magnitude();
    const TVector3D target{p->X() + dist * d->X() / len, p->Y() + dist * d->Y() / len,
                           p->Z() + dist * d->Z() / len};
    return CreateExtrapolatedCrvToPoint(_HC, _AtEnd, target);
}

std::unique_ptr<THandle_Geom_Curve>
TOccTools::CreateExtrapolateCrvByLength(const THandle_Geom_Curve& _HC, double _Len) {
    auto atStart = CreateExtrapolateCrvByLength(_HC, false, _Len);
    // The second step works on the lengthened curve and reads its new range, so both extensions
    // end up in the result.
    return CreateExtrapolateCrvByLength(*atStart, true, _Len);
}

std::unique_ptr<THandle_Geom_Curve>
TOccTools::CreateExtrapolatedCrvToPoint(const THandle_Geom_Curve& _HC, bool _AtEnd,
                                        const TVector3D& _Dest) {
    const TGeom_Curve& c = _HC.Curve();
    auto bounded =
        TGeom_TrimmedCurve::Create(_HC, c.FirstParameter(), c.LastParameter(), true, true);
    std::unique_ptr<THandle_Geom_BoundedCurve> handle = THandle_Geom_TrimmedCurve::Create(*bounded);
    // The kernel replaces the curve inside the handle, which is why a bounded curve of our own is
    // passed and not _HC. The 2 is the order of continuity asked for at the join.
    TGeomLib::ExtendCurveToPoint(*handle, *Tgp_Pnt::Create(_Dest[0], _Dest[1], _Dest[2]), 2,
                                 _AtEnd);
    return handle;
}
