// Scalar evolution laws and their handle.
#include "ocd.Law.h"

#include "ocd.Law.gen.inc"

void OcdLawInitialize() {
    OcdLawBindClasses();
}
void OcdLawFinalize() {
    OcdLawUnbindClasses();
}
