// Standard documents and their application.
#include "ocd.TDocStd.h"

#include "ocd.TDocStd.gen.inc"

void OcdTDocStdInitialize() {
    OcdTDocStdBindClasses();
}
void OcdTDocStdFinalize() {
    OcdTDocStdUnbindClasses();
}
