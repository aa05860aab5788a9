// The IGES reader, generated from ocd.IgesControl.wrap.tsv (GeoBridge5).
#pragma once

#include "ocd.XSControl.h"

#include "ocd.IgesControl.gen.h"

void OcdIgesControlInitialize();
void OcdIgesControlFinalize();
