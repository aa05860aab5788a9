// The name attribute of a document's labels.
#include "ocd.TDataStd.h"

#include "ocd.TDataStd.gen.inc"

void OcdTDataStdInitialize() {
    OcdTDataStdBindClasses();
}
void OcdTDataStdFinalize() {
    OcdTDataStdUnbindClasses();
}
