// The kernel's uniform evaluation of 2D curves: the adaptor, its reference-counted holder
// and the holder's handle, generated from ocd.Adaptor2d.wrap.tsv.
#pragma once

#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.Adaptor2d.gen.h"

void OcdAdaptor2dInitialize();
void OcdAdaptor2dFinalize();
