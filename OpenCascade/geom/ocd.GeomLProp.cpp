// Local differential properties of curve and surface handles.
#include "ocd.GeomLProp.h"

#include "ocd.GeomLProp.gen.inc"

void OcdGeomLPropInitialize() {
    OcdGeomLPropBindClasses();
}
void OcdGeomLPropFinalize() {
    OcdGeomLPropUnbindClasses();
}
