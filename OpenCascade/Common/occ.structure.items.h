// The eight node classes of the structure tree, one per shape kind.
#pragma once

#include "occ.structure.generics.h"

// Instantiates the generic node once per shape kind, which gives the links between neighbouring
// kinds their types. The names are declared first because a row may refer to a class defined
// further down.
class TOccCompound;
class TOccCompSolid;
class TOccSolid;
class TOccShell;
class TOccFace;
class TOccWire;
class TOccEdge;
class TOccVertex;

#define QV_OCC_NODE(Name, Shape, Parent, Child)                                                    \
    class Name final : public TOccGenericItem<Shape, Parent, Name, Child> {                        \
        QV_CLASS(Name, TOccItem)                                                                   \
    public:                                                                                        \
        using TOccGenericItem::TOccGenericItem;                                                    \
    };

// The columns are node class, shape wrapper, parent and child. TOccItem as child turns the child
// check off: a compound holds any kind, and a vertex has no kind below it to name.
QV_OCC_NODE(TOccCompound, TTopoDS_Compound, TOccCompound, TOccItem)
QV_OCC_NODE(TOccCompSolid, TTopoDS_CompSolid, TOccCompound, TOccSolid)
QV_OCC_NODE(TOccSolid, TTopoDS_Solid, TOccCompSolid, TOccShell)
QV_OCC_NODE(TOccShell, TTopoDS_Shell, TOccSolid, TOccFace)
QV_OCC_NODE(TOccFace, TTopoDS_Face, TOccShell, TOccWire)
QV_OCC_NODE(TOccWire, TTopoDS_Wire, TOccFace, TOccEdge)
QV_OCC_NODE(TOccEdge, TTopoDS_Edge, TOccWire, TOccVertex)
QV_OCC_NODE(TOccVertex, TTopoDS_Vertex, TOccEdge, TOccItem)
#undef QV_OCC_NODE
