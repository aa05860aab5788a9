// Makers of primitive solids (boxes, half-spaces, cones, cylinders, spheres, prisms).
#include "ocd.BRepPrimAPI.h"

#include "ocd.BRepPrimAPI.gen.inc"

void OcdBRepPrimAPIInitialize() {
    OcdBRepPrimAPIBindClasses();
}
void OcdBRepPrimAPIFinalize() {
    OcdBRepPrimAPIUnbindClasses();
}
