// Boolean operations on shapes: common, cut, fuse and section.
#include "ocd.BRepAlgoAPI.h"

#include "ocd.BRepAlgoAPI.gen.inc"

void OcdBRepAlgoAPIInitialize() {
    OcdBRepAlgoAPIBindClasses();
}
void OcdBRepAlgoAPIFinalize() {
    OcdBRepAlgoAPIUnbindClasses();
}
