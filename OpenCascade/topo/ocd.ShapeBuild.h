// The fixers' rebuilding context over the reshaping record, with its handle, generated from
// ocd.ShapeBuild.wrap.tsv. A member declared again here hides the reshaping record's and
// binds this class's own export; through a TBRepTools_ReShape the parent's export runs on the
// same kernel object.
#pragma once

#include "ocd.BRepTools.h"
#include "ocd.TopoDS.h"

#include "ocd.ShapeBuild.gen.h"

void OcdShapeBuildInitialize();
void OcdShapeBuildFinalize();
