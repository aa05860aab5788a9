// The kernel's messenger, alerts, progress indicator and progress scales.
#include "ocd.Message_.h"

#include "ocd.Message_.gen.inc"

void OcdMessageInitialize() {
    OcdMessageBindClasses();
}
void OcdMessageFinalize() {
    OcdMessageUnbindClasses();
}
