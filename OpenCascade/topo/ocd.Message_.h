// The kernel's messenger, alerts, progress indicator and progress scales.
//
// The program makes none of these objects itself, but the scale: the others exist only behind
// handles that kernel objects hand out. The unit's start routes the kernel's messages into the
// program's log (at the level of their gravity) and its end gives them back to the kernel.
#pragma once

#include "ocd.Message_.gen.h"

void OcdMessageInitialize();
void OcdMessageFinalize();
