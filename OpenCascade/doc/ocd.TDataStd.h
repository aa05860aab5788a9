// The name attribute of a document's labels, which the STEP translators of extended documents
// write as the product's name, generated from ocd.TDataStd.wrap.tsv (GeoBridge6).
#pragma once

#include "ocd.TCollection.h"
#include "ocd.TDF.h"

#include "ocd.TDataStd.gen.h"

void OcdTDataStdInitialize();
void OcdTDataStdFinalize();
