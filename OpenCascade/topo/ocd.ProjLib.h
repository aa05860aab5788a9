// A curve projected onto a plane, as a curve adaptor.
#pragma once

#include "ocd.Adaptor3d.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"

#include "ocd.ProjLib.gen.h"

void OcdProjLibInitialize();
void OcdProjLibFinalize();
