// The document model's documents, applications, meta-data and references, generated from
// ocd.CDM.wrap.tsv (GeoBridge5). TCDM_Document is always a view (its kernel class has no
// release export); the owning handle cells of documents are released through their own family.
#pragma once

#include "ocd.Message_.h"
#include "ocd.Resource.h"
#include "ocd.TCollection.h"

#include "ocd.CDM.gen.h"

void OcdCDMInitialize();
void OcdCDMFinalize();
