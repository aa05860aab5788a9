// 3D curves and surfaces.
#include "ocd.Geom.h"

#include "ocd.Geom.gen.inc"

void OcdGeomInitialize() {
    OcdGeomBindClasses();
}
void OcdGeomFinalize() {
    OcdGeomUnbindClasses();
}
