// Collision checks of a built fixture's elements: every element against every other one, and
// every element against the triangles of a workpiece face file, with optional collection of
// the intersection segments for display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QvBase.h"
#include "QvVolume.h"
#include "SysColors.h"
#include "SysGeom3D.h"

class TFaceData;
class TModelCustom;

class TCollisionChecker : public TObject {
    QV_CLASS(TCollisionChecker, TObject)
public:
    struct TEdge {
        TVector3D A3 = ZeroVector3D;
        TVector3D B3 = ZeroVector3D;
        TColor Color = 0;
    };
    // An object, so that it can travel as the data of a ticket.
    class TEdgeList : public TObject, public std::vector<TEdge> {};

    class TPair : public TObject {
        QV_CLASS(TPair, TObject)
    public:
        using TList = std::vector<std::unique_ptr<TPair>>;
        void Init(TQvElement* E1, TQvElement* E2);
        TQvElement* QvE1() const { return FQvE1; }
        TQvElement* QvE2() const { return FQvE2; }
        std::string Info() const;
        // The id, class and name of one element, with a trailing blank.
        static std::string GetQvInfo(const TQvElement& E);

    private:
        TQvElement* FQvE1 = nullptr;
        TQvElement* FQvE2 = nullptr;
    };

    // A list that never owns its elements and clears tgTemp on every element it takes or drops.
    class TElementList {
    public:
        int Count() const { return static_cast<int>(FItems.size()); }
        TQvElement* operator[](int I) const { return FItems.at(static_cast<std::size_t>(I)); }
        auto begin() const { return FItems.begin(); }
        auto end() const { return FItems.end(); }
        void Add(TQvElement* E);
        void Clear();

    private:
        std::vector<TQvElement*> FItems;
    };

    // The tolerance of the interval relations during a check: parts that only touch do not
    // collide.
    static constexpr double CheckEps = 0.01;

    TCollisionChecker();
    ~TCollisionChecker() override;

    bool IgnoreSibblings() const { return FIgnoreSibblings; }
    void SetIgnoreSibblings(bool Value) { FIgnoreSibblings = Value; }
    const TElementList& QvList() const { return FQvList; }
    TEdgeList* GlobalEdgeList() const { return FGlobalEdgeList; }
    const TEdgeList& LocalEdgeList() const { return FLocalEdgeList; }
    const TPair::TList& PairList() const { return FPairList; }

    // Collects the elements of all twelve groups of the model.
    void Init(TModelCustom& Model);
    // Leaf elements and molecules as units; containers are only entered.
    void CollectElements(const TQvElement& Container);
    void Clear() { FQvList.Clear(); }
    void ExecutePairs();
    void ExecuteFaceData(const TFaceData& FaceData);
    // Edge collection on (list given) or off (nil); the deep-check mode belongs to the calling
    // thread.
    void SetEdgeList(TEdgeList* EdgeList);
    void Select(TObject* Obj);

    // The volume quads of an element, placed.
    static TQvVolumeItem::TQuadList CollectQuads(TQvElement& E);
    static bool SameEdge(const TEdge& E1, const TEdge& E2);
    void LogBegin();
    void LogColl(const TVector3D& A, const TVector3D& B);
    void LogEnd();

private:
    std::vector<TQvElement*> CreateCheckList();
    void CheckFaceDataCollision(const TFaceData& FaceData, TQvElement& E);

    TElementList FQvList;
    TEdgeList* FGlobalEdgeList = nullptr;
    TEdgeList FLocalEdgeList;
    TPair::TList FPairList;
    bool FIgnoreSibblings = false;
};
