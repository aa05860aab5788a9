// The boolean operations' options, section settings and intersection stage.
//
// TBOPAlgo_Algo wraps an abstract kernel class: its objects are always pave fillers, freed
// through the filler's own release.
#pragma once

#include "ocd.Message_.h"
#include "ocd.TopTools.h"

#include "ocd.BOPAlgo.gen.h"

void OcdBOPAlgoInitialize();
void OcdBOPAlgoFinalize();
