// Small curves and surfaces for the adaptor and measuring tests.
#include "OcdGeomFixtures.h"

// Builds small kernel curves, surfaces and points and hands each to the caller as an owned object.
// Both segment functions share one helper that cuts a line to length, and differ in the handle
// type they cast its result to. The wrappers made on the way are temporaries that end inside the
// functions.
std::unique_ptr<Tgp_Pnt> Pnt(double x, double y, double z) {
    return Tgp_Pnt::Create(x, y, z);
}

namespace {
std::unique_ptr<THandle_Geom_TrimmedCurve> Trimmed(const Tgp_Pnt& p0, const Tgp_Pnt& p1) {
    // The direction has unit length, so a line parameter equals the distance from p0 and the trim
    // runs from 0 to length. The points must differ, as a zero vector has no direction.
    const double length = p0.Distance(p1);
    auto dir = Tgp_Dir::Create(*Tgp_Vec::Create(p0, p1));
    auto line = THandle_Geom_Curve::Create(*TGeom_Line::Create(p0, *dir));
    return THandle_Geom_TrimmedCurve::Create(
        *TGeom_TrimmedCurve::Create(*line, 0.0, length, true, true));
}
} // namespace

std::unique_ptr<THandle_Geom_Curve> Segment(const Tgp_Pnt& p0, const Tgp_Pnt& p1) {
    return THandle_Geom_Curve::CreateAsClass(*Trimmed(p0, p1));
}
std::unique_ptr<THandle_Geom_BoundedCurve> BoundedSegment(const Tgp_Pnt& p0, const Tgp_Pnt& p1) {
    return THandle_Geom_BoundedCurve::CreateAsClass(*Trimmed(p0, p1));
}
std::unique_ptr<THandle_Geom_Curve> Line(const Tgp_Pnt& p, const Tgp_Dir& d) {
    return THandle_Geom_Curve::Create(*TGeom_Line::Create(p, d));
}
std::unique_ptr<THandle_Geom_Curve> Circle(double radius) {
    return THandle_Geom_Curve::Create(*TGeom_Circle::Create(*Tgp_Ax2::Create(), radius));
}
std::unique_ptr<THandle_Geom_BezierSurface> Wave() {
    // Weighted 1, 3, 3, 1 at u = 0.5, these give (1 - 9 + 9 - 1) / 8 = 0.
    const double z[4] = {1.0, -3.0, 3.0, -1.0};
    auto poles = TNCollection_Array2_Obj<Tgp_Pnt>::Create(1, 4, 1, 2);
    for (int32_t i = 1; i <= 4; ++i) {
        for (int32_t j = 1; j <= 2; ++j) {
            poles->SetValue(i, j, *Pnt(i - 1.0, j - 1.0, z[i - 1]));
        }
    }
    return THandle_Geom_BezierSurface::Create(*TGeom_BezierSurface::Create(*poles));
}
std::unique_ptr<THandle_Geom_Surface> PlaneZ(double height) {
    // Coefficients of Ax + By + Cz + D = 0: height 1 gives z - 1 = 0.
    return THandle_Geom_Surface::Create(*TGeom_Plane::Create(0.0, 0.0, 1.0, -height));
}
std::unique_ptr<THandle_Geom_Surface> PlaneX(double a) {
    return THandle_Geom_Surface::Create(*TGeom_Plane::Create(1.0, 0.0, 0.0, -a));
}
