// The basic maths wrappers.
#include "ocd.gp.h"

#include "ocd.gp.gen.inc"

void OcdGpInitialize() {
    OcdGpBindClasses();
}

void OcdGpFinalize() {
    OcdGpUnbindClasses();
}
