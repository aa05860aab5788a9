// Labels, attributes and attribute deltas of the data framework.
#include "ocd.TDF.h"

#include "ocd.TDF.gen.inc"

void OcdTDFInitialize() {
    OcdTDFBindClasses();
}
void OcdTDFFinalize() {
    OcdTDFUnbindClasses();
}
