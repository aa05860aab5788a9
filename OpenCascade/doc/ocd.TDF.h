// Labels, attributes and attribute deltas of the kernel's data framework, generated from
// ocd.TDF.wrap.tsv (GeoBridge4).
//
// Labels are small values that the caller owns; attributes are reference-counted and belong to
// their label, so an attribute wrapper is a view and a handle keeps the object alive. The cell
// that FindAttribute_Create hands out is the label's (or attribute's) cached child: it owns
// the cell and releases it when the next call re-points it and when its owner goes.
#pragma once

#include "ocd.Standard.h"

#include "ocd.TDF.gen.h"

void OcdTDFInitialize();
void OcdTDFFinalize();
