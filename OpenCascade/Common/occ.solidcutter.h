// Cuts a kernel solid down at chosen horizontal section faces; the face items and their file.
#pragma once

#include <memory>
#include <string>

#include "SysRtti.h"
#include "SysWin.Tools.h"
#include "SysWin.h"
#include "occ.classes.h"

class TOccSolidCutter : public TObject {
    QV_CLASS(TOccSolidCutter, TObject)
public:
    QV_NESTED_ENUM(TOccSolidCutter, TKind, kNone)

    // One section face: its number in the layer compound and its height.
    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        TItem(int _Id, double _Height) : FId(_Id), FHeight(_Height) {}
        int Id() const { return FId; }
        double Height() const { return FHeight; }
        // Made empty on first use; owned by the item.
        TOccObject& Face();
        // "12.5mm (id=3)".
        std::string Caption() const;

    private:
        int FId;
        double FHeight;
        std::unique_ptr<TOccObject> FFace;
    };

    class TItemList : public TObjectList {
        QV_CLASS(TItemList, TObjectList)
    public:
        TItemList() : TObjectList(true) {}
        TItem& Items(int _Index) const { return *static_cast<TItem*>(TObjectList::Items(_Index)); }
        TItem& CreateAndAddNew(double _Height);
        // A copy of the item whose face is the Id-th face of the source (empty when out of range).
        TItem& CreateAndAddCopyWithFace(const TItem& _Item, const TOccObject& _Source);
        bool SaveToFile(const std::string& _FileName) const;
        bool LoadFromFile(const std::string& _FileName);
    };

    explicit TOccSolidCutter(TOccObject* _Solid);
    ~TOccSolidCutter() override;

    void SetDims(double _Len, double _Wid, double _Hei) { FWDim = {_Len, _Wid, _Hei}; }
    TItem& AddFace(const TItem& _FaceItem, const TOccObject& _Source);
    // Removes the material above the items' faces; true when Res holds a result.
    bool Execute();
    const TItemList& IdList() const { return FIdList; }
    TOccObject& Res() const { return *FRes; }

private:
    TKind FKind = kNone;
    TOccObject* FSolid; // not owned
    TItemList FIdList;
    TVector3D FWDim{0, 0, 0};
    std::unique_ptr<TOccObject> FRes;
};
