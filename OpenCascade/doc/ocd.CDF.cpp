// The document model's application.
#include "ocd.CDF.h"

#include "ocd.CDF.gen.inc"

void OcdCDFInitialize() {
    OcdCDFBindClasses();
}
void OcdCDFFinalize() {
    OcdCDFUnbindClasses();
}
