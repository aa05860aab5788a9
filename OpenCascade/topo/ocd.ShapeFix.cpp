// The fixers of wires and edges.
#include "ocd.ShapeFix.h"

#include "ocd.ShapeFix.gen.inc"

void OcdShapeFixInitialize() {
    OcdShapeFixBindClasses();
}
void OcdShapeFixFinalize() {
    OcdShapeFixUnbindClasses();
}
