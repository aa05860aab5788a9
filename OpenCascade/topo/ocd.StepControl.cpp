// The STEP reader and writer.
#include "ocd.StepControl.h"

#include "ocd.StepControl.gen.inc"

void OcdStepControlInitialize() {
    OcdStepControlBindClasses();
}
void OcdStepControlFinalize() {
    OcdStepControlUnbindClasses();
}
