// The kernel's messenger, alerts, progress indicator and progress scales.
//
// The program takes no progress or messages from the kernel and makes none of these objects
// itself, but the scale: the others exist only behind handles that kernel objects hand out.
#pragma once

#include "ocd.Message_.gen.h"

void OcdMessageInitialize();
void OcdMessageFinalize();
