// The translators' work session and the reader base, generated from ocd.XSControl.wrap.tsv
// (GeoBridge5). The session derives from the one of ocd.IFSelect, whose members reach
// GeoBridge6 with the same kernel pointer; the kernel classes derive singly.
//
// Create_Shape and Create_OneShape copy the transferred shapes out: they outlive the reader.
#pragma once

#include "ocd.IFSelect.h"
#include "ocd.TopoDS.h"

#include "ocd.XSControl.gen.h"

void OcdXSControlInitialize();
void OcdXSControlFinalize();
