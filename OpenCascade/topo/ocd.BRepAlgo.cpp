// Images of shapes through a modelling step and normal projection onto a shape.
#include "ocd.BRepAlgo.h"

#include "ocd.BRepAlgo.gen.inc"

void OcdBRepAlgoInitialize() {
    OcdBRepAlgoBindClasses();
}
void OcdBRepAlgoFinalize() {
    OcdBRepAlgoUnbindClasses();
}
