// Axis-aligned bounding boxes in 3D and 2D.
#include "ocd.Bnd.h"

#include "ocd.Bnd.gen.inc"

void OcdBndInitialize() {
    OcdBndBindClasses();
}
void OcdBndFinalize() {
    OcdBndUnbindClasses();
}
