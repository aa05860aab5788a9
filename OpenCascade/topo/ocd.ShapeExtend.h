// The editable edge list of a wire and its handle, generated from ocd.ShapeExtend.wrap.tsv.
#pragma once

#include "ocd.TopoDS.h"

#include "ocd.ShapeExtend.gen.h"

void OcdShapeExtendInitialize();
void OcdShapeExtendFinalize();
