// Projection.
#include "ocd.GeomAPI.h"

#include "ocd.GeomAPI.gen.inc"

// Binds the projection wrappers' entries at start and unbinds them.
void OcdGeomAPIInitialize() {
    OcdGeomAPIBindClasses();
}
void OcdGeomAPIFinalize() {
    OcdGeomAPIUnbindClasses();
}
