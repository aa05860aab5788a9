// The boolean operations' options, section settings and intersection stage.
#include "ocd.BOPAlgo.h"

#include "ocd.BOPAlgo.gen.inc"

void OcdBOPAlgoInitialize() {
    OcdBOPAlgoBindClasses();
}
void OcdBOPAlgoFinalize() {
    OcdBOPAlgoUnbindClasses();
}
