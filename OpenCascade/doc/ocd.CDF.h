// The document model's application, generated from ocd.CDF.wrap.tsv (GeoBridge5).
#pragma once

#include "ocd.CDM.h"
#include "ocd.Standard.h"

#include "ocd.CDF.gen.h"

void OcdCDFInitialize();
void OcdCDFFinalize();
