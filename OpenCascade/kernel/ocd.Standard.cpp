// The kernel's GUID.
#include "ocd.Standard.h"

#include "ocd.Standard.gen.inc"

// Binds the GUID wrapper's entries at start and unbinds them.
void OcdStandardInitialize() {
    OcdStandardBindClasses();
}

void OcdStandardFinalize() {
    OcdStandardUnbindClasses();
}
