// Class-level curve and surface utilities.
#include "ocd.GeomLib.h"

#include "ocd.GeomLib.gen.inc"

void OcdGeomLibInitialize() {
    OcdGeomLibBindClasses();
}
void OcdGeomLibFinalize() {
    OcdGeomLibUnbindClasses();
}
