// The linear sweep behind the prism maker.
#include "ocd.BRepSweep.h"

#include "ocd.BRepSweep.gen.inc"

void OcdBRepSweepInitialize() {
    OcdBRepSweepBindClasses();
}
void OcdBRepSweepFinalize() {
    OcdBRepSweepUnbindClasses();
}
