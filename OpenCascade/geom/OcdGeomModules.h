// The module steps of the curve and surface wrappers; they bind their entries, so they start
// after the bridge core's wrapper units.
#pragma once

void InitializeOcdGeomModules();
void FinalizeOcdGeomModules();
