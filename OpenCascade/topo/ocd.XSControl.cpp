// The translators' work session and the reader base.
#include "ocd.XSControl.h"

#include "ocd.XSControl.gen.inc"

void OcdXSControlInitialize() {
    OcdXSControlBindClasses();
}
void OcdXSControlFinalize() {
    OcdXSControlUnbindClasses();
}
