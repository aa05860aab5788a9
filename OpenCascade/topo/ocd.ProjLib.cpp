// A curve projected onto a plane, as a curve adaptor.
#include "ocd.ProjLib.h"

#include "ocd.ProjLib.gen.inc"

void OcdProjLibInitialize() {
    OcdProjLibBindClasses();
}
void OcdProjLibFinalize() {
    OcdProjLibUnbindClasses();
}
