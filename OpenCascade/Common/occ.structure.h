// The named structure tree of a shape (a node per distinct sub-shape and placement, numbered in
// the kernel's iteration order) and the shape maps that relate its nodes by kind.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RtlClasses.h"
#include "occ.structure.items.h"
#include "ocd.TopExp.h"
#include "ocd.TopTools.h"

// Keeps the node tree of one shape and relates its nodes by kind. TOccStructure owns the nodes and
// finds them by a key made from a shape's id and location; Init fills it, Move keeps the keys in
// step with the placements, and Clear invalidates every node pointer handed out. TOccMap borrows a
// filled structure, and its Init replaces the previous result with one TOccMapItem per related
// shape, each pairing the shape as the kernel gave it with its node.
class TOccStructure : public TObject {
    QV_CLASS(TOccStructure, TObject)
public:
    explicit TOccStructure(TObject* Owner = nullptr);
    ~TOccStructure() override;
    TOccStructure(const TOccStructure&) = delete;
    TOccStructure& operator=(const TOccStructure&) = delete;

    // Shape must not be null.
    void Init(const TTopoDS_Shape& Shape);
    void Clear();
    bool FindItemForShape(const TTopoDS_Shape& Source, TOccItem*& Res) const;
    TOccItem::TOnGetItem OnGetItem() const;

    // Moves Shape and every node's shape by TM and re-keys the nodes.
    void Move(TTopoDS_Shape& Shape, TMatrix& TM);
    // Places Shape at the absolute placement TM.
    void MoveTo(TTopoDS_Shape& Shape, TMatrix& TM);
    void DumpToStrings(TStringList& SL) const;

    TObject* Owner() const { return FOwner; }
    // Null before Init and after Clear.
    TOccItem* Root() const { return FRoot; }
    int Count() const { return static_cast<int>(FItemList.size()); }
    // Idx starts at 0 while node Ids start at 1, so the node with Id 5 is Items(4). An index out
    // of range throws.
    TOccItem* Items(int Idx) const { return FItemList.at(Idx).get(); }
    auto begin() const { return FItemList.begin(); }
    auto end() const { return FItemList.end(); }

    const std::vector<TOccCompound*>& CompoundList() const { return FCompoundList; }
    const std::vector<TOccCompSolid*>& CompSolidList() const { return FCompSolidList; }
    const std::vector<TOccSolid*>& SolidList() const { return FSolidList; }
    const std::vector<TOccShell*>& ShellList() const { return FShellList; }
    const std::vector<TOccFace*>& FaceList() const { return FFaceList; }
    const std::vector<TOccWire*>& WireList() const { return FWireList; }
    const std::vector<TOccEdge*>& EdgeList() const { return FEdgeList; }
    const std::vector<TOccVertex*>& VertexList() const { return FVertexList; }

private:
    TOccItem* AddShapeItem(const TTopoDS_Shape& Shape, TOccItem* Parent);
    void AddSubShapes(const TTopoDS_Shape& Shape, TOccItem* Item);
    TOccItem* CreateItem(const TTopoDS_Shape& Shape);
    template <class T>
    TOccItem* NewItem(std::vector<T*>& List, const char* ShortName, const char* LongName,
                      TOccItem::TShapeClass ShapeClass, const TTopoDS_Shape& Shape);

    TObject* FOwner;
    // Contains the location in its keys, so it must be rebuilt whenever node shapes are moved.
    std::unordered_map<std::string, TOccItem*> FItemDict;
    // The owner of the nodes, in order of creation; a node's Id is its index plus 1, so nodes must
    // not be removed or reordered singly.
    std::vector<std::unique_ptr<TOccItem>> FItemList;
    TOccItem* FRoot = nullptr;
    // The lists by kind borrow from FItemList; a node's ListId is its index here plus 1.
    std::vector<TOccCompound*> FCompoundList;
    std::vector<TOccCompSolid*> FCompSolidList;
    std::vector<TOccSolid*> FSolidList;
    std::vector<TOccShell*> FShellList;
    std::vector<TOccFace*> FFaceList;
    std::vector<TOccWire*> FWireList;
    std::vector<TOccEdge*> FEdgeList;
    std::vector<TOccVertex*> FVertexList;
};

// One result of a TOccMap: the shape as found, with its own orientation, and the node it belongs
// to. It borrows the node and owns its shape copy.
class TOccMapItem : public TObject {
    QV_CLASS(TOccMapItem, TObject)
public:
    TOccMapItem(const TTopoDS_Shape& _Shape, TOccItem* _Item);
    TTopoDS_Shape& Shape() const { return *FShape; }
    TOccItem* Source() const { return FSource; }
    bool IsEqual() const { return FEqual; }
    std::string Name() const { return FSource->ShortName(); }

private:
    // Must stay declared before FEqual, which the constructor computes from it.
    std::unique_ptr<TTopoDS_Shape> FShape;
    TOccItem* FSource;
    // False when the found shape is not equal to the node's shape, for example when its
    // orientation is reversed.
    bool FEqual;
};

// Holds the result of its last Init and keeps the kernel maps between calls. It does not follow
// later changes of the structure by itself.
class TOccMap : public TObject {
    QV_CLASS(TOccMap, TObject)
public:
    explicit TOccMap(TOccStructure* _Structure);
    ~TOccMap() override;
    TOccMap(const TOccMap&) = delete;
    TOccMap& operator=(const TOccMap&) = delete;

    // The nodes of kind _ShapeType related to _Item; their number.
    int Init(const TOccItem* _Item, TTopAbs_ShapeEnum _ShapeType);
    int Count() const { return static_cast<int>(FList.size()); }
    // First and Last give nullptr for an empty result, while Items throws.
    TOccMapItem* First() const { return FList.empty() ? nullptr : FList.front().get(); }
    TOccMapItem* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
    TOccMapItem* Items(int Idx) const { return FList.at(Idx).get(); }
    auto begin() const { return FList.begin(); }
    auto end() const { return FList.end(); }
    bool IgnoreSameAncestorShapes() const { return FIgnoreSameAncestorShapes; }
    void IgnoreSameAncestorShapes(bool Value) { FIgnoreSameAncestorShapes = Value; }
    // Diagnostic: the partners of _Shape in the last sub-shape map, written to a dump file.
    bool Verify(const TOccItem* _Item, const TTopoDS_Shape& _Shape);

private:
    void BuildMap(const TTopoDS_Shape& Shape, TTopAbs_ShapeEnum Kind);
    void InitFromMapChild(const TTopoDS_Shape& Shape, TTopAbs_ShapeEnum Kind);
    void InitFromMapAncestor(const TTopoDS_Shape& Shape, TTopAbs_ShapeEnum Kind);
    void ListAdd(const TTopoDS_Shape& Shape, bool IgnoreSame);
    bool FindAncestorIndex(const TTopoDS_Shape& Shape, int& Index) const;

    std::vector<std::unique_ptr<TOccMapItem>> FList;
    // Borrowed, and checked for null in the constructor.
    TOccStructure* FStructure;
    TTopAbs_ShapeEnum FShapeTypeC = TTopAbs_ShapeEnum::TopAbs_SHAPE;
    TTopAbs_ShapeEnum FShapeTypeA = TTopAbs_ShapeEnum::TopAbs_SHAPE;
    // Created on first use and kept after Init, since Verify reads it.
    std::unique_ptr<TTopTools_IndexedMapOfShape> FMapChild;
    std::unique_ptr<TTopTools_IndexedDataMapOfShapeListOfShape> FMapAncestor;
    // When true, ancestors that differ only in orientation count as one; the first one met stays.
    bool FIgnoreSameAncestorShapes = true;
};
