// The exchange work session and its handle, generated from ocd.IFSelect.wrap.tsv (GeoBridge6).
//
// Results that are generic handles (StartingEntity_Create, Item_Create, ...) are owning
// TOpenCascadeHandleObject wrappers; text results point into the session and are not freed.
#pragma once

#include "ocd.IFSelect.gen.h"

void OcdIFSelectInitialize();
void OcdIFSelectFinalize();
