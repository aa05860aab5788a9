// 2D curves.
#include "ocd.Geom2d.h"

#include "ocd.Geom2d.gen.inc"

// Binds the 2D curve wrappers' entries at start and unbinds them.
void OcdGeom2dInitialize() {
    OcdGeom2dBindClasses();
}
void OcdGeom2dFinalize() {
    OcdGeom2dUnbindClasses();
}
