// Colours.
#include "ocd.Quantity.h"

#include "ocd.Quantity.gen.inc"

// Start and end steps that bind and unbind the generated classes.
void OcdQuantityInitialize() {
    OcdQuantityBindClasses();
}
void OcdQuantityFinalize() {
    OcdQuantityUnbindClasses();
}
