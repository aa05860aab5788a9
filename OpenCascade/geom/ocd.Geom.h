// The 3D curves and surfaces of the kernel and their handles, generated from ocd.Geom.wrap.tsv.
//
// Two trees mirror the kernel's: object wrappers (TGeom_Curve under TGeom_Geometry) and handle
// wrappers (THandle_Geom_Curve under THandle_Geom_Geometry). Curves and surfaces usually
// travel as handles: THandle_Geom_Curve::Create(curve) takes a counted reference, after which
// the curve lives as long as a handle refers to it; the handle's getter (Curve) hands out one
// borrowed wrapper per handle, re-pointed on every call.
#pragma once

#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.Geom.gen.h"

void OcdGeomInitialize();
void OcdGeomFinalize();
