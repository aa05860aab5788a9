// The kernel's extended application.
#include "ocd.XCAFApp.h"

#include "ocd.XCAFApp.gen.inc"

void OcdXCAFAppInitialize() {
    OcdXCAFAppBindClasses();
}
void OcdXCAFAppFinalize() {
    OcdXCAFAppUnbindClasses();
}
