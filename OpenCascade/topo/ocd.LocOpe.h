// Intersection of an axis or a circle with the faces of a shape, generated from
// ocd.LocOpe.wrap.tsv; the hits are a lazy list whose item wrappers are re-pointed on every access.
#pragma once

#include "ocd.TopoDS.h"
#include "ocd.gp.h"

#include "ocd.LocOpe.gen.h"

void OcdLocOpeInitialize();
void OcdLocOpeFinalize();
