// Scalar evolution laws and their handle, generated from ocd.Law.wrap.tsv.
#pragma once

#include "ocd.collections.h"

#include "ocd.Law.gen.h"

void OcdLawInitialize();
void OcdLawFinalize();
