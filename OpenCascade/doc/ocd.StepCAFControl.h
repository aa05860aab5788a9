// The STEP reader and writer of extended documents (names, colours, layers), generated from
// ocd.StepCAFControl.wrap.tsv (GeoBridge5). The reader's _Create variants give the reader's
// cached document handle; the bridge cannot transfer into a document it is not given, so
// they answer false on an empty handle.
#pragma once

#include "ocd.StepControl.h"
#include "ocd.TDocStd.h"
#include "ocd.XSControl.h"

#include "ocd.StepCAFControl.gen.h"

void OcdStepCAFControlInitialize();
void OcdStepCAFControlFinalize();
