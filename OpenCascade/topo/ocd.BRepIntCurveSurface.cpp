// Iteration over the hits of a line with the faces of a shape.
#include "ocd.BRepIntCurveSurface.h"

#include "ocd.BRepIntCurveSurface.gen.inc"

void OcdBRepIntCurveSurfaceInitialize() {
    OcdBRepIntCurveSurfaceBindClasses();
}
void OcdBRepIntCurveSurfaceFinalize() {
    OcdBRepIntCurveSurfaceUnbindClasses();
}
