// Edges and faces as curve and surface adaptors.
#include "ocd.BRepAdaptor.h"

#include "ocd.BRepAdaptor.gen.inc"

void OcdBRepAdaptorInitialize() {
    OcdBRepAdaptorBindClasses();
}
void OcdBRepAdaptorFinalize() {
    OcdBRepAdaptorUnbindClasses();
}
