// Reflection of the eight node classes.
#include "occ.structure.items.h"

// Registers the run-time classes of the nodes, which the generic node compares when it links
// parents and children.
QV_RTTI_CLASS(occ.structure.items, TOccCompound) {}
QV_RTTI_CLASS(occ.structure.items, TOccCompSolid) {}
QV_RTTI_CLASS(occ.structure.items, TOccSolid) {}
QV_RTTI_CLASS(occ.structure.items, TOccShell) {}
QV_RTTI_CLASS(occ.structure.items, TOccFace) {}
QV_RTTI_CLASS(occ.structure.items, TOccWire) {}
QV_RTTI_CLASS(occ.structure.items, TOccEdge) {}
QV_RTTI_CLASS(occ.structure.items, TOccVertex) {}

// A function, so that the node template can ask for the compound class before that class is
// defined.
const TRttiClass* OccCompoundClass() {
    return TOccCompound::StaticClass();
}
