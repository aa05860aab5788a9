// Local fillet and chamfer makers over edges of a shape.
#include "ocd.BRepFilletAPI.h"

#include "ocd.BRepFilletAPI.gen.inc"

void OcdBRepFilletAPIInitialize() {
    OcdBRepFilletAPIBindClasses();
}
void OcdBRepFilletAPIFinalize() {
    OcdBRepFilletAPIUnbindClasses();
}
