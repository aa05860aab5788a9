// Documents, applications, meta-data and references of the document model.
#include "ocd.CDM.h"

#include "ocd.CDM.gen.inc"

void OcdCDMInitialize() {
    OcdCDMBindClasses();
}
void OcdCDMFinalize() {
    OcdCDMUnbindClasses();
}
