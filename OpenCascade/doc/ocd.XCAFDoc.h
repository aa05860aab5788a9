// The shape, colour and document tools of extended documents, generated from
// ocd.XCAFDoc.wrap.tsv (GeoBridge6). The tools are attributes of a document's labels: a tool
// reached through the document comes as a new owning handle whose accessor gives the view.
#pragma once

#include "ocd.Quantity.h"
#include "ocd.TDF.h"
#include "ocd.TDocStd.h"
#include "ocd.TopoDS.h"

#include "ocd.XCAFDoc.gen.h"

void OcdXCAFDocInitialize();
void OcdXCAFDocFinalize();
