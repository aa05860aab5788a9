// Curve length and discretisation on 3D and 2D adaptors.
#include "ocd.GCPnts.h"

#include "ocd.GCPnts.gen.inc"

void OcdGCPntsInitialize() {
    OcdGCPntsBindClasses();
}
void OcdGCPntsFinalize() {
    OcdGCPntsUnbindClasses();
}
