// The kernel's resource manager and its handle.
#include "ocd.Resource.h"

#include "ocd.Resource.gen.inc"

void OcdResourceInitialize() {
    OcdResourceBindClasses();
}
void OcdResourceFinalize() {
    OcdResourceUnbindClasses();
}
