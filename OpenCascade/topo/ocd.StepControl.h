// The STEP reader and writer, generated from ocd.StepControl.wrap.tsv (GeoBridge5).
//
// A shape becomes a file by Create, Transfer(sh, STEPControl_AsIs, true) and, when that gives
// IFSelect_RetDone, Write_; the status is handed on unchanged, never raised.
#pragma once

#include "ocd.XSControl.h"

#include "ocd.StepControl.gen.h"

void OcdStepControlInitialize();
void OcdStepControlFinalize();
