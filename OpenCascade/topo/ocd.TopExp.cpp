// Shape exploration.
#include "ocd.TopExp.h"

#include "ocd.TopExp.gen.inc"

// Ties the explorer's generated class bindings to the unit's start and end.
void OcdTopExpInitialize() {
    OcdTopExpBindClasses();
}
void OcdTopExpFinalize() {
    OcdTopExpUnbindClasses();
}
