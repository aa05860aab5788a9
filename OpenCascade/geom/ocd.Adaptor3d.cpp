// The kernel's uniform evaluation of 3D curves and surfaces.
#include "ocd.Adaptor3d.h"

#include "ocd.Adaptor3d.gen.inc"

void OcdAdaptor3dInitialize() {
    OcdAdaptor3dBindClasses();
}
void OcdAdaptor3dFinalize() {
    OcdAdaptor3dUnbindClasses();
}
