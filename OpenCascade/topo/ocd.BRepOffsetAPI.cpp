// Offset and thick-solid makers and the loft through sections.
#include "ocd.BRepOffsetAPI.h"

#include "ocd.BRepOffsetAPI.gen.inc"

void OcdBRepOffsetAPIInitialize() {
    OcdBRepOffsetAPIBindClasses();
}
void OcdBRepOffsetAPIFinalize() {
    OcdBRepOffsetAPIUnbindClasses();
}
