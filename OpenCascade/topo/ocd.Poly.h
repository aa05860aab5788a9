// Triangulations and polygons: the meshes of faces and edges, with their handles and arrays.
//
// Nodes, UVNodes and Normals come from the bridge as a new view over the triangulation's
// storage on each call: the wrapper owns the view and frees the previous one when it
// re-points. Node and Triangle read through the lists NodeList and TriangleList, whose range
// check names the list.
#pragma once

#include "ocd.collections.h"
#include "ocd.generics.h"
#include "ocd.gp.h"

#include "ocd.Poly.gen.h"

void OcdPolyInitialize();
void OcdPolyFinalize();
