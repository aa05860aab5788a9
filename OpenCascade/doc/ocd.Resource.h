// The kernel's resource manager (named settings read from resource files) and its handle,
// generated from ocd.Resource.wrap.tsv (GeoBridge4). A manager made by Create is owned by its
// wrapper until THandle_Resource_Manager.Create puts it into a cell.
#pragma once

#include "ocd.TCollection.h"

#include "ocd.Resource.gen.h"

void OcdResourceInitialize();
void OcdResourceFinalize();
