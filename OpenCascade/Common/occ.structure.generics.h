// The one node class of the structure tree, instantiated once per shape kind: typed parent and
// child links and the linking rules between the kinds.
#pragma once

#include <algorithm>
#include <vector>

#include "SysLogger.h"
#include "occ.structure.base.h"
#include "ocd.TopTools.h"

// The compound node class, which every kind accepts as parent (defined with the items).
const TRttiClass* OccCompoundClass();

template <class TShape, class TParent, class TSelf, class TChild>
class TOccGenericItem : public TOccItem {
public:
    using TOccItem::TOccItem;

    // TOccItem entries, since a compound may stand beside the declared parent kind.
    const std::vector<TOccItem*>& ParentList() const { return FParentList; }
    const std::vector<TChild*>& ChildList() const { return FChildList; }

    TShape& Shape() const {
        TTopoDS_Shape& s = TOccItem::Shape();
        QV_ASSERT(s.ClassName() == TShape::StaticClass()->Name());
        return static_cast<TShape&>(s);
    }

    TOccItem* GetChild(int Idx) const override { return FChildList.at(Idx); }
    int GetChildCount() const override { return static_cast<int>(FChildList.size()); }

    // Appends the nodes of the shape's direct sub-shapes, in iteration order; no duplicate check.
    int AddChildren(const TOnGetItem& OnGetItem) {
        int n = 0;
        for (auto it = OccStructureKernel::EnumerateChildren(TOccItem::Shape()); it->More();
             it->Next()) {
            TOccItem* item = nullptr;
            QV_ASSERT(OnGetItem(it->Value(), item) && item);
            QV_ASSERT(IsAnyChild() || item->ClassType() == TChild::StaticClass());
            FChildList.push_back(static_cast<TChild*>(item));
            ++n;
        }
        return n;
    }

    // Consumes List from the front, linking the nodes of its shapes as parents.
    int AddParents(TTopTools_ListOfShape& List, const TOnGetItem& OnGetItem) {
        const uint64_t own = GetRefIdFrom(&TOccItem::Shape());
        int n = 0;
        while (!List.IsEmpty()) {
            const TTopoDS_Shape& s = List.First();
            ++n;
            if (GetRefIdFrom(&s) != own) {
                TOccItem* item = nullptr;
                if (OnGetItem(s, item) && item) {
                    QV_ASSERT(item->ClassType() == TParent::StaticClass());
                    FParentList.push_back(item);
                } else if (s.ShapeType() != TTopAbs_ShapeEnum::TopAbs_COMPOUND) {
                    throw eOccItemStructureFailure(
                        SafeFormat("%s.%s: missing in dict", {ClassName(), "AddParents"}));
                }
            }
            List.RemoveFirst();
        }
        return n;
    }

protected:
    void DoAddChild(TOccItem* Child) override {
        QV_ASSERT(IsAnyChild() || Child->ClassType() == TChild::StaticClass());
        auto* c = static_cast<TChild*>(Child);
        if (std::find(FChildList.begin(), FChildList.end(), c) == FChildList.end()) {
            FChildList.push_back(c);
        }
    }
    void DoAddParent(TOccItem* Parent) override {
        QV_ASSERT(Parent->ClassType() == TParent::StaticClass() ||
                  Parent->ClassType() == OccCompoundClass());
        if (std::find(FParentList.begin(), FParentList.end(), Parent) == FParentList.end()) {
            FParentList.push_back(Parent);
        }
    }

private:
    static constexpr bool IsAnyChild() { return std::is_same_v<TChild, TOccItem>; }

    std::vector<TOccItem*> FParentList;
    std::vector<TChild*> FChildList;
};
