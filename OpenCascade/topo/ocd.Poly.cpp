// Triangulations and polygons: the meshes of faces and edges, with their handles and arrays.
#include "ocd.Poly.h"

#include "ocd.Poly.gen.inc"

void OcdPolyInitialize() {
    OcdPolyBindClasses();
}
void OcdPolyFinalize() {
    OcdPolyUnbindClasses();
}
