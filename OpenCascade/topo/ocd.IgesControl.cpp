// The IGES reader.
#include "ocd.IgesControl.h"

#include "ocd.IgesControl.gen.inc"

// Ties the reader's generated class bindings to the unit's start and end.
void OcdIgesControlInitialize() {
    OcdIgesControlBindClasses();
}
void OcdIgesControlFinalize() {
    OcdIgesControlUnbindClasses();
}
