// Extremal distances between curves, surfaces and points on adaptors, generated from
// ocd.Extrema.wrap.tsv. Point(N) of the point solvers keeps one record wrapper per solver.
#pragma once

#include "ocd.Adaptor3d.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.Extrema.gen.h"

void OcdExtremaInitialize();
void OcdExtremaFinalize();
