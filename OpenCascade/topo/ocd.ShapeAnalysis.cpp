// Surface, wire-order and wire analysis with their handles.
#include "ocd.ShapeAnalysis.h"

#include "ocd.ShapeAnalysis.gen.inc"

void OcdShapeAnalysisInitialize() {
    OcdShapeAnalysisBindClasses();
}
void OcdShapeAnalysisFinalize() {
    OcdShapeAnalysisUnbindClasses();
}
