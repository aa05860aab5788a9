// Base of the nodes of a shape's structure tree: ids, names, the node's own shape copy, its
// lookup key and its attribute record (name, colour, options).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "SysBase.h"
#include "SysColors.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "ocd.TopoDS.h"

class TSysXMLDocument;

// A node's parent shape has no node in the tree.
class eOccItemStructureFailure : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eOccItemStructureFailure"; }
};

// The kernel calls the tree needs beyond the shape wrappers themselves.
namespace OccStructureKernel {
bool IsNullShape(const TTopoDS_Shape* Shape);
// Row-vector matrix (translation in the last row) of a location, and back.
TMatrix MatrixFromLocation(const TTopLoc_Location& Loc);
std::unique_ptr<TTopLoc_Location> LocationFromMatrix(const TMatrix& M);
// The direct sub-shapes with orientations and locations accumulated.
std::unique_ptr<TTopoDS_Iterator> EnumerateChildren(const TTopoDS_Shape& Shape);
} // namespace OccStructureKernel

class TOccItem : public TObject {
    QV_CLASS(TOccItem, TObject)
public:
    using TShapeClass = const TRttiClass*;
    // Finds the node of a shape; TOccStructure::FindItemForShape has this form.
    using TOnGetItem = std::function<bool(const TTopoDS_Shape& Source, TOccItem*& Res)>;

    struct TKey {
        uint64_t RefId = 0;
        std::string Loc;
        std::string AsString() const;
    };

    struct TAttr {
        std::string FName;
        TColor FColor = clNone;
        std::string FOptions;

        void Init(const std::string& Value);
        TAttr& operator=(const std::string& Value) {
            Init(Value);
            return *this;
        }
        TAttr& operator=(TColor Color) {
            FColor = Color;
            return *this;
        }
        void InitFromPython(const std::string& sCol, const std::string& sGroup);
        void SaveToXML(TSysXMLDocument& Doc) const;
        void LoadFromXML(TSysXMLDocument& Doc);
        std::string ToString() const;
    };

    TOccItem(TObject* Owner, int Id, int ListId, const std::string& ShortName,
             const std::string& LongName, TShapeClass ShapeClass, const TTopoDS_Shape& Shape);
    ~TOccItem() override;
    TOccItem(const TOccItem&) = delete;
    TOccItem& operator=(const TOccItem&) = delete;

    static std::unique_ptr<TTopoDS_Shape> CreateShapeCopy(TShapeClass ShapeClass,
                                                          const TTopoDS_Shape& Shape);
    static TKey GetKey(const TTopoDS_Shape& Shape);
    static uint64_t GetRefIdFrom(const TTopoDS_Shape* Shape);
    static std::string Dump(const TTopoDS_Shape& Shape);

    TObject* Owner() const { return FOwner; }
    int Id() const { return FId; }
    int ListId() const { return FListId; }
    const std::string& ShortName() const { return FShortName; }
    const std::string& LongName() const { return FLongName; }
    TTopoDS_Shape& Shape() const { return *FShape; }
    TShapeClass ShapeClass() const { return FShapeClass; }
    TAttr& Attr() { return FAttr; }
    const TAttr& Attr() const { return FAttr; }
    TKey Key() const { return GetKey(*FShape); }
    int ChildCount() const { return GetChildCount(); }

    void AddChild(TOccItem* Child) { DoAddChild(Child); }
    void AddParent(TOccItem* Parent) { DoAddParent(Parent); }
    virtual TOccItem* GetChild(int Idx) const = 0;
    virtual int GetChildCount() const = 0;
    void ChangeLongName(const std::string& Name) { FLongName = Name; }

    std::string Dump() const;
    std::string DumpStructure() const;

protected:
    virtual void DoAddChild(TOccItem* Child) = 0;
    virtual void DoAddParent(TOccItem* Parent) = 0;

private:
    TObject* FOwner;
    int FId;
    int FListId;
    std::string FShortName;
    std::string FLongName;
    std::unique_ptr<TTopoDS_Shape> FShape;
    TShapeClass FShapeClass;
    TAttr FAttr;
};
