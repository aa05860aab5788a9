// Offsets of a whole shape and of one face, edge or vertex.
#include "ocd.BRepOffset.h"

#include "ocd.BRepOffset.gen.inc"

void OcdBRepOffsetInitialize() {
    OcdBRepOffsetBindClasses();
}
void OcdBRepOffsetFinalize() {
    OcdBRepOffsetUnbindClasses();
}
