// Colours, generated from ocd.Quantity.wrap.tsv (GeoBridge6). Colour names cross in the bridge's
// numbering (TQuantity_NameOfColor); Test is a member the installed kernel lacks and raises.
#pragma once

#include "ocd.TCollection.h"

#include "ocd.Quantity.gen.h"

void OcdQuantityInitialize();
void OcdQuantityFinalize();
