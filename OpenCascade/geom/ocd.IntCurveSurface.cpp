// The record of one curve-surface intersection point.
#include "ocd.IntCurveSurface.h"

#include "ocd.IntCurveSurface.gen.inc"

void OcdIntCurveSurfaceInitialize() {
    OcdIntCurveSurfaceBindClasses();
}
void OcdIntCurveSurfaceFinalize() {
    OcdIntCurveSurfaceUnbindClasses();
}
