// The module steps of the shape wrappers; they bind their entries, so they start after the
// bridge core's wrapper units.
#pragma once

void InitializeOcdTopoModules();
void FinalizeOcdTopoModules();
