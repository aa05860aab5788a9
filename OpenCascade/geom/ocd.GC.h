// The maker of circular arcs with its status part, generated from ocd.GC.wrap.tsv.
#pragma once

#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.GC.gen.h"

void OcdGCInitialize();
void OcdGCFinalize();
