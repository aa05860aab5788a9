// Intersection of an axis or a circle with the faces of a shape.
#include "ocd.LocOpe.h"

#include "ocd.LocOpe.gen.inc"

void OcdLocOpeInitialize() {
    OcdLocOpeBindClasses();
}
void OcdLocOpeFinalize() {
    OcdLocOpeUnbindClasses();
}
