// The faces of the primitive solids the display draws without a mesh of their own (balls,
// boxes, cylinders and cones), as polygons whose corners lie on the solid, counter-clockwise
// seen from outside, for the writers of mesh files.
#pragma once

#include <functional>
#include <vector>

#include "SysGeom3D.h"

using TPolygonSink = std::function<void(const std::vector<TVector3D>& Corners)>;

// Quadrilaterals between 12 parallels of 24 meridians, triangles at the poles; a corner on each
// of the six extremes along the axes.
void GlobeFaces(const TVector3D& Centre, double Radius, const TPolygonSink& Face);
// A box of Size centred on the origin.
void BoxFaces(const TVector3D& Size, const TPolygonSink& Face);
// A cylinder or cone about Y from -Height/2 (BottomRadius) to Height/2 (TopRadius, 0 for a
// cone's tip), 24 sides, with its end faces.
void FrustumFaces(double BottomRadius, double TopRadius, double Height, const TPolygonSink& Face);
