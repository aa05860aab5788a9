// The maker of circular arcs with its status part.
#include "ocd.GC.h"

#include "ocd.GC.gen.inc"

void OcdGCInitialize() {
    OcdGCBindClasses();
}
void OcdGCFinalize() {
    OcdGCUnbindClasses();
}
