// Distances between shapes and extremal distances between two edges.
#include "ocd.BRepExtrema.h"

#include "ocd.BRepExtrema.gen.inc"

void OcdBRepExtremaInitialize() {
    OcdBRepExtremaBindClasses();
}
void OcdBRepExtremaFinalize() {
    OcdBRepExtremaUnbindClasses();
}
