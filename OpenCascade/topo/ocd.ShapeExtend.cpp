// The editable edge list of a wire and its handle.
#include "ocd.ShapeExtend.h"

#include "ocd.ShapeExtend.gen.inc"

void OcdShapeExtendInitialize() {
    OcdShapeExtendBindClasses();
}
void OcdShapeExtendFinalize() {
    OcdShapeExtendUnbindClasses();
}
