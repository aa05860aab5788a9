// The connector creator: finds the touching cuboids of a built model, classifies each pair and
// adds what joins, closes and braces them: positioning-kit connections and cover plates,
// quick-clamp couplings and support substitution in consoles, block connectors and standard
// strut groups.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelQv.h"
#include "QvDocks.h"

class TVBCreator : public TObject {
    QV_CLASS(TVBCreator, TObject)
public:
    QV_EXCEPTIONS(TVBCreator);
    QV_NESTED_ENUM(TVBCreator, TMode, mKBConnections, mKBCoverPlates, mDrombel, mSubstAuflager,
                   mBlockverbinder, mMultiStruts)
    QV_NESTED_ENUM(TVBCreator, TVTyp, vtNone, vtEdge, vtStumpf, vtParallel, vtAuflager, vtExtended)

    // One connection of two cuboids; for a butt joint QvE2 is the cuboid whose end touches QvE1
    // and Align points from QvE2 towards QvE1.
    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        QV_EXCEPTIONS_NAMED("TVBCreator.TItem");
        using TList = std::vector<std::unique_ptr<TItem>>;
        TItem(TVTyp AVTyp1, TVTyp AVTyp2, TQvAlign AAlign, TQvElement* AQvE1, TQvElement* AQvE2)
            : VTyp1(AVTyp1), VTyp2(AVTyp2), Align(AAlign), QvE1(AQvE1), QvE2(AQvE2) {}
        // The dock of a support connection; sets Reverse.
        std::unique_ptr<TQvDock> CreateBase();
        std::unique_ptr<TQvElement> CreateKlemme(TQvElement& Ref, bool First) const;
        bool InitSituation(int& Idx, bool& Turn) const;

        TVTyp VTyp1, VTyp2;
        TQvAlign Align;
        TQvElement* QvE1;
        TQvElement* QvE2;
        bool Reverse = false;
    };

    // False for a mode outside the enumeration and after a failure, whose logged text
    // ("<file>: <class>=<message>") goes to ErrorText when given.
    static bool Execute(TMode Mode, TModelQv& Model, const std::string& Options,
                        std::string* ErrorText = nullptr);

    void Init(TMode Mode, TModelQv& Model, const std::string& Options);
    void ClassifyPair(TQvElement& A, TQvElement& B, TVTyp& Typ, TQvAlign& Dir);
    void TryAddItem(TQvElement& Q1, TQvElement& Q2);
    // Every unordered pair of visible cuboids once, in list order; pairs whose boxes are apart
    // are never classified, since they cannot touch.
    void FindPairs(const std::vector<TQvElement*>& L);
    const TItem::TList& Items() const { return FItemList; }
    // Both profiles of the classic lines and of the same raster.
    static bool Connectable(TQvProfile P1, TQvProfile P2);

private:
    using TCuboids = std::vector<TQvElement*>;
    // The run-local end marks go on every exit of a mode.
    class TTempTagGuard {
    public:
        explicit TTempTagGuard(const TCuboids& L) : FList(L) {}
        ~TTempTagGuard() { ClearTempTags(FList); }
        TTempTagGuard(const TTempTagGuard&) = delete;
        TTempTagGuard& operator=(const TTempTagGuard&) = delete;

    private:
        const TCuboids& FList;
    };
    // Frame, feet, consoles and adaptations.
    static TGetQvContainerSet WorkingSet() {
        return {gacRahmen, gacFuesse, gacKonsolen, gacAdaptionen};
    }
    static TQvAlign AxisOf(TQvElement& E) { return TQvAlignHelper::Positive(E.Align()); }
    TCuboids ListOf(TGetQvContainerSet Set, TQvElement::TClass Cls);
    // The index pairs (i < j, in list order) of visible cuboids whose boxes touch or overlap.
    static std::vector<std::pair<int, int>> NearPairs(const TCuboids& L);
    static void CheckNoTempTags(const TCuboids& L);
    static void ClearTempTags(const TCuboids& L);

    void ExecuteKBConnections();
    void AddKBVerbindung(TItem& Item);
    static void ShortenBridgedCuboids(TQvElement& Q);
    void ExecuteKBCoverPlates();
    static void ClearCoveredEnds(TQvElement& Q, TQvElement& O);

    void ExecuteDrombel();
    void SubstDrombel(TQvElement& Q, const TQvProperties::TDrombelParams& P);
    void ExecuteSubstAuflager();
    bool SubstAuflager(TQvAdaReferenceGroup& R);
    static void DeleteUpTo(TQvContainer& R, TQvElement* C1, TQvElement* C2);
    static void ReplaceChild(TQvContainer& R, TQvElement* Old, std::unique_ptr<TQvElement> New);

    void ExecuteBlockverbinder();
    void AddBlockverbinder(TItem& Item, bool ForceAll);
    bool InResList(const TVector3D& P) const;
    void ExecuteMultiStruts();
    void AddMultiStruts(TItem& Item);
    void AddStrutGroup(TItem& Item, int Side);

    TMode FMode = mKBConnections;
    TModelQv* FModelQv = nullptr;
    std::string FOptions;
    TItem::TList FItemList;
    std::vector<TQvElement*> FResList;
    bool FExtended = false;
};
