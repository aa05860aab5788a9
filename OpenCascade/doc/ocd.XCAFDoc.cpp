// The shape, colour and document tools of extended documents.
#include "ocd.XCAFDoc.h"

#include "ocd.XCAFDoc.gen.inc"

void OcdXCAFDocInitialize() {
    OcdXCAFDocBindClasses();
}
void OcdXCAFDocFinalize() {
    OcdXCAFDocUnbindClasses();
}
