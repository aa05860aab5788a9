// The fixers' rebuilding context.
#include "ocd.ShapeBuild.h"

#include "ocd.ShapeBuild.gen.inc"

// Ties the rebuilding context's generated class bindings to the unit's start and end.
void OcdShapeBuildInitialize() {
    OcdShapeBuildBindClasses();
}
void OcdShapeBuildFinalize() {
    OcdShapeBuildUnbindClasses();
}
