// The geometry behind topology (TBRep_Tool) and the boundary builder (TBRep_Builder).
#include "ocd.BRep.h"

#include "ocd.BRep.gen.inc"

void OcdBRepInitialize() {
    OcdBRepBindClasses();
}
void OcdBRepFinalize() {
    OcdBRepUnbindClasses();
}
