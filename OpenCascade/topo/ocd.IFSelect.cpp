// The exchange work session.
#include "ocd.IFSelect.h"

#include "ocd.IFSelect.gen.inc"

void OcdIFSelectInitialize() {
    OcdIFSelectBindClasses();
}
void OcdIFSelectFinalize() {
    OcdIFSelectUnbindClasses();
}
