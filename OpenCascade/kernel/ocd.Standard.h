// The kernel's GUID, TStandard_GUID (generated from ocd.Standard.wrap.tsv).
#pragma once

#include "ocd.kernel.h"
#include "ocd.Standard.gen.h"

void OcdStandardInitialize();
void OcdStandardFinalize();

// A kernel GUID inside another kernel object, as attribute IDs give it: its address, valid
// while that object lives.
using TStandard_GUID_Ref = const void*;
