// Building, moving and dumping the structure tree; the shape maps over it.
#include "occ.structure.h"

#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "ocd.BRep.h"
#include "ocd.sys.h"

// Builds a tree of nodes from a shape by walking its sub-shapes recursively and answers which
// nodes of one kind lie below or above a given node. Init clears the old tree and starts the walk.
// AddShapeItem looks a shape up in FItemDict, lets CreateItem make a node when there is none, and
// links it to its parent, so a shared sub-shape keeps one node with several parents. FItemList
// owns the nodes; the dictionary, the kind lists and the root borrow them. TOccMap turns kernel
// shapes back into nodes through the same dictionary, so the structure must be filled first and
// must outlive it.
QV_RTTI_CLASS(occ.structure, TOccStructure) {}
QV_RTTI_CLASS(occ.structure, TOccMapItem) {}
QV_RTTI_CLASS(occ.structure, TOccMap) {}

using TKind = TTopAbs_ShapeEnum;

// ---- TOccStructure ----

TOccStructure::TOccStructure(TObject* Owner) : FOwner(Owner) {}

TOccStructure::~TOccStructure() {
    Clear();
}

void TOccStructure::Init(const TTopoDS_Shape& Shape) {
    Clear();
    FRoot = AddShapeItem(Shape, nullptr);
}

// The dictionary, the kind lists and FRoot borrow the nodes, so they are emptied before FItemList
// destroys them. A TOccMap filled earlier still holds node pointers and is not told, so its
// entries must not be used after this call.
void TOccStructure::Clear() {
    FItemDict.clear();
    FCompoundList.clear();
    FCompSolidList.clear();
    FSolidList.clear();
    FShellList.clear();
    FFaceList.clear();
    FWireList.clear();
    FEdgeList.clear();
    FVertexList.clear();
    FRoot = nullptr;
    FItemList.clear();
}

// The key holds an id and a location but no orientation, so a reversed use of a shape finds the
// same node. Res is set to nullptr on a miss.
bool TOccStructure::FindItemForShape(const TTopoDS_Shape& Source, TOccItem*& Res) const {
    auto it = FItemDict.find(TOccItem::GetKey(Source).AsString());
    Res = it == FItemDict.end() ? nullptr : it->second;
    return Res != nullptr;
}

// The function captures this, so it must not be kept longer than the structure.
TOccItem::TOnGetItem TOccStructure::OnGetItem() const {
    return [this](const TTopoDS_Shape& Source, TOccItem*& Res) {
        return FindItemForShape(Source, Res);
    };
}

// Sub-shapes are walked only when the node is new; a shape met again just gains a link. In a box
// whose wires share their edges, the 24 edge uses become 12 edge nodes with two wire parents each.
TOccItem* TOccStructure::AddShapeItem(const TTopoDS_Shape& Shape, TOccItem* Parent) {
    TOccItem* item = nullptr;
    if (FindItemForShape(Shape, item)) {
        const TTopoDS_Shape& own = item->Shape();
        QV_ASSERT(own.IsEqual(Shape) || own.IsSame(Shape) || own.IsPartner(Shape));
    } else {
        // CreateItem enters the node in the lists before its sub-shapes are walked, so a parent
        // made here has a lower Id than the nodes first met below it.
        item = CreateItem(Shape);
        if (item) {
            AddSubShapes(item->Shape(), item);
        }
    }
    // Parent is null for the root. Both directions are linked, and the nodes ignore a link they
    // already have.
    if (item && Parent) {
        Parent->AddChild(item);
        item->AddParent(Parent);
    }
    return item;
}

namespace {
// The one kind a node of the tree holds below it, the next in the kinds' order (compound,
// compsolid, solid, shell, face, wire, edge, vertex); a compound holds any.
bool InTree(TKind Parent, TKind Child) {
    // The +1 test holds only while the enumerators are consecutive, which these two pairs check. A
    // wire in a face passes, a vertex in a face does not.
    static_assert(TKind::TopAbs_COMPSOLID + 1 == TKind::TopAbs_SOLID &&
                  TKind::TopAbs_EDGE + 1 == TKind::TopAbs_VERTEX);
    return Parent == TKind::TopAbs_COMPOUND ||
           static_cast<int>(Child) == static_cast<int>(Parent) + 1;
}
} // namespace

// A child of a kind that does not fit is skipped together with everything below it, so it gets a
// node only if the walk also reaches it by a fitting path.
void TOccStructure::AddSubShapes(const TTopoDS_Shape& Shape, TOccItem* Item) {
    for (auto it = OccStructureKernel::EnumerateChildren(Shape); it->More(); it->Next()) {
        // The iterator's value is re-pointed by Next: the walk below holds its own copy.
        auto child = it->Value().Create_Copy();
        // A boolean leaves a loose vertex inside a face, or an edge inside a solid, where two
        // bodies touched at it: it bounds nothing, and the tree has no place for it.
        if (InTree(Shape.ShapeType(), child->ShapeType())) {
            AddShapeItem(*child, Item);
        }
    }
}

template <class T>
TOccItem* TOccStructure::NewItem(std::vector<T*>& List, const char* ShortName, const char* LongName,
                                 TOccItem::TShapeClass ShapeClass, const TTopoDS_Shape& Shape) {
    // Both numbers are taken before the node is appended and start at 1: the third face in a tree
    // that already has nine nodes gets Id 10 and ListId 3.
    auto item = std::make_unique<T>(this, Count() + 1, static_cast<int>(List.size()) + 1, ShortName,
                                    LongName, ShapeClass, Shape);
    T* raw = item.get();
    FItemList.push_back(std::move(item));
    List.push_back(raw);
    // Keyed by the node's own copy, the same shape Move uses later to build the key anew.
    FItemDict[raw->Key().AsString()] = raw;
    return raw;
}

// The kind selects the list, the two name formats and the wrapper class together; the node class T
// follows from the list's element type. The null check comes before the kind is asked for.
TOccItem* TOccStructure::CreateItem(const TTopoDS_Shape& Shape) {
    QV_ASSERT(!OccStructureKernel::IsNullShape(&Shape));
    switch (Shape.ShapeType()) {
    case TKind::TopAbs_COMPOUND:
        return NewItem(FCompoundList, "cmp%.3d", "compound-%.3d", TTopoDS_Compound::StaticClass(),
                       Shape);
    case TKind::TopAbs_COMPSOLID:
        return NewItem(FCompSolidList, "csd%.3d", "compsolid-%.3d",
                       TTopoDS_CompSolid::StaticClass(), Shape);
    case TKind::TopAbs_SOLID:
        return NewItem(FSolidList, "sld%.3d", "solid-%.3d", TTopoDS_Solid::StaticClass(), Shape);
    case TKind::TopAbs_SHELL:
        return NewItem(FShellList, "shl%.3d", "shell-%.3d", TTopoDS_Shell::StaticClass(), Shape);
    case TKind::TopAbs_FACE:
        return NewItem(FFaceList, "f%.3d", "face-%.4d", TTopoDS_Face::StaticClass(), Shape);
    case TKind::TopAbs_WIRE:
        return NewItem(FWireList, "w%.3d", "wire-%.4d", TTopoDS_Wire::StaticClass(), Shape);
    case TKind::TopAbs_EDGE:
        return NewItem(FEdgeList, "e%.3d", "edge-%.4d", TTopoDS_Edge::StaticClass(), Shape);
    case TKind::TopAbs_VERTEX:
        return NewItem(FVertexList, "v%.3d", "vertex-%.4d", TTopoDS_Vertex::StaticClass(), Shape);
    default:
        QV_ASSERT_MSG(false, "TOccStructure.CreateItem: shape kind outside the table");
        return nullptr;
    }
}

// Each node holds its own shape copy, so moving the caller's Shape does not move them and every
// one is moved by the same location. The location is part of the key, so the old entries would no
// longer be found and the dictionary is filled again.
void TOccStructure::Move(TTopoDS_Shape& Shape, TMatrix& TM) {
    auto loc = OccStructureKernel::LocationFromMatrix(TM);
    Shape.Move(*loc);
    FItemDict.clear();
    for (const auto& item : FItemList) {
        item->Shape().Move(*loc);
        FItemDict[item->Key().AsString()] = item.get();
    }
}

void TOccStructure::MoveTo(TTopoDS_Shape& Shape, TMatrix& TM) {
    const TMatrix m = OccStructureKernel::MatrixFromLocation(Shape.Location());
    // The step from the present placement to the wanted one: with row vectors, m followed by
    // inverse(m) * TM gives TM. A shape at x = 10 with target x = 25 is moved by 15.
    TMatrix rel = MultiplyMatrix(InvertMatrix(m), TM);
    Move(Shape, rel);
}

void TOccStructure::DumpToStrings(TStringList& SL) const {
    const std::string separator(80, '-');
    SL.Add(separator);
    // The closing separator is added for an empty list too, so the groups keep their position in
    // the dump.
    auto group = [&](const auto& list) {
        for (const auto* item : list) {
            SL.Add(item->DumpStructure());
        }
        SL.Add(separator);
    };
    group(FCompoundList);
    group(FCompSolidList);
    group(FSolidList);
    group(FShellList);
    group(FFaceList);
    group(FWireList);
    group(FEdgeList);
    for (const auto* item : FVertexList) {
        // BRep_Tool applies the vertex's location, so these are placed coordinates.
        auto p = TBRep_Tool::Create_Pnt(item->Shape());
        SL.Add(SafeFormat(
            "%s: %s", {item->DumpStructure(), Vector3DToText(TVector3D{p->X(), p->Y(), p->Z()})}));
    }
    SL.Add(separator);
}

// ---- TOccMapItem ----

TOccMapItem::TOccMapItem(const TTopoDS_Shape& _Shape, TOccItem* _Item)
    : FShape(TOccItem::CreateShapeCopy(_Item->ShapeClass(), _Shape)), FSource(_Item),
      FEqual(FShape->IsEqual(_Item->Shape())) {
    QV_ASSERT(FShape && FShape->CppPtr() != 0);
}

// ---- TOccMap ----

TOccMap::TOccMap(TOccStructure* _Structure) : FStructure(_Structure) {
    QV_ASSERT(_Structure);
}

TOccMap::~TOccMap() = default;

int TOccMap::Init(const TOccItem* _Item, TTopAbs_ShapeEnum _ShapeType) {
    BuildMap(_Item->Shape(), _ShapeType);
    return Count();
}

// Kind values grow from compound to vertex, so a smaller own value means the wanted kind lies
// below. A face asked for its edges takes the child way, an edge asked for its faces the ancestor
// way.
void TOccMap::BuildMap(const TTopoDS_Shape& Shape, TTopAbs_ShapeEnum Kind) {
    FList.clear();
    const TKind own = Shape.ShapeType();
    if (own < Kind) {
        InitFromMapChild(Shape, Kind);
    } else if (Kind < own) {
        InitFromMapAncestor(Shape, Kind);
    } else {
        QV_ASSERT_MSG(false, "TOccMap.BuildMap: the node's own kind");
    }
}

void TOccMap::InitFromMapChild(const TTopoDS_Shape& Shape, TTopAbs_ShapeEnum Kind) {
    if (!FMapChild) {
        FMapChild = TTopTools_IndexedMapOfShape::Create(1);
    } else {
        FMapChild->Clear();
    }
    FShapeTypeC = Kind;
    // MapShapes adds to what the map holds, hence the Clear above for a reused map. The map keeps
    // one key for shapes that differ only in orientation, and its indices start at 1.
    TTopExp::MapShapes(Shape, Kind, *FMapChild);
    for (int i = 1, n = FMapChild->Extent(); i <= n; ++i) {
        ListAdd(FMapChild->FindKey(i), false);
    }
}

void TOccMap::InitFromMapAncestor(const TTopoDS_Shape& Shape, TTopAbs_ShapeEnum Kind) {
    if (!FMapAncestor) {
        FMapAncestor = TTopTools_IndexedDataMapOfShapeListOfShape::Create(1);
        FShapeTypeA = TKind::TopAbs_SHAPE;
    }
    if (Kind != FShapeTypeA) {
        FMapAncestor->Clear();
        QV_ASSERT(FStructure->Root());
        // Mapped from the root because a shape refers to its sub-shapes but not to the shapes that
        // use it.
        TTopExp::MapShapesAndAncestors(FStructure->Root()->Shape(), Shape.ShapeType(), Kind,
                                       *FMapAncestor);
        FShapeTypeA = Kind;
    }
    int index = 0;
    // A shape that is not a key leaves the list empty, so Init returns 0 and does not raise.
    if (!FindAncestorIndex(Shape, index)) {
        GlobalLogger().Hint("%s.%s Shape \"%s\" not found in MapAncestor",
                            {ClassName(), "InitFromMapAncestor", TOccItem::Dump(Shape)});
        return;
    }
    // Our own copy of the list: FindFromIndex hands out one wrapper, re-pointed on each call.
    auto ancestors = TTopTools_ListOfShape::Create(FMapAncestor->FindFromIndex(index));
    for (auto it = TTopTools_ListIteratorOfListOfShape::Create(*ancestors); it->More();
         it->Next()) {
        ListAdd(it->Value(), FIgnoreSameAncestorShapes);
    }
}

bool TOccMap::FindAncestorIndex(const TTopoDS_Shape& Shape, int& Index) const {
    // The map's hash compares as IsSame (the shape and its place, not its orientation); a walk
    // over every key made the tessellation of a large part quadratic in its edges.
    Index = FMapAncestor->FindIndex(Shape);
    return Index > 0;
}

// IsEqual compares the orientation and IsSame does not: a face met forward and reversed gives one
// entry with IgnoreSame and two without. A shape without a node, such as one AddSubShapes left
// out, is logged and skipped, so Count can be below the size of the kernel's map.
void TOccMap::ListAdd(const TTopoDS_Shape& Shape, bool IgnoreSame) {
    TOccItem* item = nullptr;
    if (!FStructure->FindItemForShape(Shape, item)) {
        GlobalLogger().Hint("%s.%s Shape \"%s\" not found in Structure",
                            {ClassName(), "ListAdd", TOccItem::Dump(Shape)});
        return;
    }
    for (const auto& entry : FList) {
        if (entry->Shape().IsEqual(Shape) || (IgnoreSame && entry->Shape().IsSame(Shape))) {
            return;
        }
    }
    FList.push_back(std::make_unique<TOccMapItem>(Shape, item));
}

bool TOccMap::Verify(const TOccItem* _Item, const TTopoDS_Shape& _Shape) {
    QV_ASSERT(_Item->Shape().IsPartner(_Shape));
    QV_ASSERT(_Item->Shape().IsSame(_Shape));
    TSys::LogAdd("----");
    TSys::LogAdd(_Item->Dump());
    bool found = false;
    // Only InitFromMapChild creates this map; without it nothing is compared and the result is
    // false. IsPartner ignores the placement, so the same shape at other places is listed as well.
    if (FMapChild) {
        for (int i = 1, n = FMapChild->Extent(); i <= n; ++i) {
            const TTopoDS_Shape& s = FMapChild->FindKey(i);
            if (!s.IsPartner(_Shape)) {
                continue;
            }
            found = true;
            TSys::LogAdd(SafeFormat("MapIdx=%.3d IsEqual=%s IsSame=%s IsPartner=%s %s",
                                    {i, BoolToText(s.IsEqual(_Shape)), BoolToText(s.IsSame(_Shape)),
                                     BoolToText(s.IsPartner(_Shape)), TOccItem::Dump(s)}));
        }
    }
    TSys::LogList().SaveToFile(AppTempFileFmt("BuildStructureFromShape-%d.dump.txt", {1}));
    return found;
}
