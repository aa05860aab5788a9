// Utilities of boundary shapes, the kernel's shape files, and the reshaper.
#include "ocd.BRepTools.h"

#include "ocd.BRepTools.gen.inc"

void OcdBRepToolsInitialize() {
    OcdBRepToolsBindClasses();
}
void OcdBRepToolsFinalize() {
    OcdBRepToolsUnbindClasses();
}
