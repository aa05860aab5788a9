// The STEP reader and writer of extended documents.
#include "ocd.StepCAFControl.h"

#include "ocd.StepCAFControl.gen.inc"

void OcdStepCAFControlInitialize() {
    OcdStepCAFControlBindClasses();
}
void OcdStepCAFControlFinalize() {
    OcdStepCAFControlUnbindClasses();
}
