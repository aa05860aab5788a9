// Small curves and surfaces for the adaptor, measuring and tool tests.
#pragma once

#include <memory>

#include "OcdGeomTestSupport.h"

std::unique_ptr<Tgp_Pnt> Pnt(double x, double y, double z);
// The segment p0..p1 as a curve handle (a trimmed line, parameter 0 at p0 = its length).
std::unique_ptr<THandle_Geom_Curve> Segment(const Tgp_Pnt& p0, const Tgp_Pnt& p1);
// The same segment as a bounded curve handle.
std::unique_ptr<THandle_Geom_BoundedCurve> BoundedSegment(const Tgp_Pnt& p0, const Tgp_Pnt& p1);
// The whole line through p along d.
std::unique_ptr<THandle_Geom_Curve> Line(const Tgp_Pnt& p, const Tgp_Dir& d);
// A full circle about the Z axis through the origin.
std::unique_ptr<THandle_Geom_Curve> Circle(double radius);
// A cubic Bezier patch over 0..3 x 0..1 whose height along u is 1, -3, 3, -1 at its poles: it
// crosses z = 0 in three lines along v (at u = 0.5 and near 0.15 and 0.85 of its range).
std::unique_ptr<THandle_Geom_BezierSurface> Wave();
// The plane z = height.
std::unique_ptr<THandle_Geom_Surface> PlaneZ(double height);
// The plane x = a.
std::unique_ptr<THandle_Geom_Surface> PlaneX(double a);
