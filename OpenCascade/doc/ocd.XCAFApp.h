// The kernel's extended application, which sets every new document up for shapes and colours,
// generated from ocd.XCAFApp.wrap.tsv (GeoBridge6).
#pragma once

#include "ocd.TDocStd.h"

#include "ocd.XCAFApp.gen.h"

void OcdXCAFAppInitialize();
void OcdXCAFAppFinalize();
