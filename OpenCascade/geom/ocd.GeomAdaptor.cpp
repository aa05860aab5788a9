// Adaptors over curve and surface handles and their holders.
#include "ocd.GeomAdaptor.h"

#include "ocd.GeomAdaptor.gen.inc"

void OcdGeomAdaptorInitialize() {
    OcdGeomAdaptorBindClasses();
}
void OcdGeomAdaptorFinalize() {
    OcdGeomAdaptorUnbindClasses();
}
