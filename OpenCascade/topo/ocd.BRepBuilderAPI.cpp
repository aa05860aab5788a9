// Makers of shapes from geometry, their roots, NURBS conversion and sewing.
#include "ocd.BRepBuilderAPI.h"

#include "ocd.BRepBuilderAPI.gen.inc"

void OcdBRepBuilderAPIInitialize() {
    OcdBRepBuilderAPIBindClasses();
}
void OcdBRepBuilderAPIFinalize() {
    OcdBRepBuilderAPIUnbindClasses();
}
