// Standard documents and their application, generated from ocd.TDocStd.wrap.tsv (GeoBridge4).
//
// The documents that an application makes (NewDocument_Create) or hands out (GetDocument_Create)
// come back as the application wrapper's cached handle, which owns its cell: a document stays
// open in its application until Close and is freed with the last cell on it.
#pragma once

#include "ocd.CDF.h"
#include "ocd.TDF.h"

#include "ocd.TDocStd.gen.h"

void OcdTDocStdInitialize();
void OcdTDocStdFinalize();
