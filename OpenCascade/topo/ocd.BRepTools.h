// Utilities of boundary shapes, the kernel's shape files, and the reshaper.
//
// Write_ and Read_ take the file name's bytes as they stand (UTF-8 here); an empty name
// reaches the kernel as "", which it cannot open.
#pragma once

#include "ocd.Bnd.h"
#include "ocd.BRep.h"
#include "ocd.TopTools.h"

#include "ocd.BRepTools.gen.h"

void OcdBRepToolsInitialize();
void OcdBRepToolsFinalize();
