// The kernel's uniform evaluation of 2D curves.
#include "ocd.Adaptor2d.h"

#include "ocd.Adaptor2d.gen.inc"

void OcdAdaptor2dInitialize() {
    OcdAdaptor2dBindClasses();
}
void OcdAdaptor2dFinalize() {
    OcdAdaptor2dUnbindClasses();
}
