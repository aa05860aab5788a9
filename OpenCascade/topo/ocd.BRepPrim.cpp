// Low-level builders of primitives.
#include "ocd.BRepPrim.h"

#include "ocd.BRepPrim.gen.inc"

void OcdBRepPrimInitialize() {
    OcdBRepPrimBindClasses();
}
void OcdBRepPrimFinalize() {
    OcdBRepPrimUnbindClasses();
}
