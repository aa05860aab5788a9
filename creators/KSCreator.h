// The console creator: in one pass over a builder model, the console of every active
// adaptation, searched anew and completed by the top-position and foot-plate creators, or, for
// a fixed adaptation, the kept console checked on the raster of a cuboid.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KonsolenVarianten.h"
#include "ModelQv.h"
#include "QvFreeStyleUtils.h"

class TKBCreator;
class TFPCreator;
class TWorkpieceFaces;

// The builder window's trace field "Konsolenvarianten anzeigen" "für Pos.".
extern std::string KonsolenTraceFilter;

class TKSCreator : public TObject {
    QV_CLASS(TKSCreator, TObject)
public:
    struct TFixedConsoleCheck {
        int Result = 0;
        TQvElement* Console = nullptr;
        TQvElement* Partner = nullptr;
        double Metric = 0;
    };

    TKSCreator();
    ~TKSCreator() override;

    static void Execute(TModelQv& Model);
    void Init(TModelQv& Model) { FModel = &Model; }
    void Execute();

    // The steps of the pass, public so that each can be exercised.
    void CollectBlocks();
    void CollectAdaptation(TQvAdaptation& Ada);
    void AddBlock(TQvAdaptation& Ada, TQvFrameConnector* FC);
    void SortBlocks();
    void DetachElements();
    static bool IsTracedAdaptation(const std::string& Filter, const std::string& BlockName);
    TFixedConsoleCheck CheckFixedConsole(TFreeStyleAdaptationBlock& Block);
    // The solid of the adaptation's fitting piece where none was machined yet; false when there
    // is none to build or it could not be made.
    bool BuildFittingPieceSolid(TQvAdaptation& Ada);
    void BuildConsole(TFreeStyleAdaptationBlock& Block);
    void ApplyLengthProperties(TQvElement::TObjectListX& L);
    void PlaceDirect(TFreeStyleAdaptationBlock& Block);

    const std::vector<std::unique_ptr<TFreeStyleAdaptationBlock>>& FSBList() const {
        return FFSBList;
    }
    TKResList& KResList() { return *FKResList; }

private:
    void DoBlock(TFreeStyleAdaptationBlock& Block, bool& Stop);
    void CheckFixed(TFreeStyleAdaptationBlock& Block);
    void SetAsideUnconnected(TFreeStyleAdaptationBlock& Block);
    void PutBackSetAside();
    void SearchAgainThroughParts();
    void SearchAgain(TFreeStyleAdaptationBlock& Block, TQvContainer* Group);
    void SearchShortAgain(TFreeStyleAdaptationBlock& Block);
    // The rests the block's adaptation carried, when it was refused: each searched on its own.
    void StandAloneWhatItCarried(const TFreeStyleAdaptationBlock& Block);
    // Takes the builder's lines of the block's last search back from the messages and the log.
    void WithdrawMessages(const TFreeStyleAdaptationBlock& Block);
    // With Only, whether the group or what its take-up moved meets that adaptation's parts.
    bool MeetsOtherAdaptation(TQvContainer& Group, TQvAdaptation& Own,
                              const TQvAdaptation* Only = nullptr) const;

    // The consoles that did not reach their adaptations, out of the model until the pass ends:
    // each group with the elements it held.
    std::vector<std::pair<TQvContainer*, std::unique_ptr<TQvContainer>>> FSetAside;
    TQvContainer* FBuiltGroup = nullptr;
    // Each console searched in this pass with its block.
    std::vector<std::pair<TFreeStyleAdaptationBlock*, TQvContainer*>> FBuilt;
    // The builder's lines each block's search added, taken out when it is searched again.
    std::map<const TFreeStyleAdaptationBlock*, std::vector<std::string>> FMessagesOf;
    // The fitting pieces' solid files this pass wrote.
    std::vector<std::string> FMadeSolids;

    std::vector<std::unique_ptr<TFreeStyleAdaptationBlock>> FFSBList;
    std::unique_ptr<TKResList> FKResList;
    std::unique_ptr<TKBCreator> FKBCreator;
    std::unique_ptr<TFPCreator> FFPCreator;
    TModelQv* FModel = nullptr;
    std::unique_ptr<TWorkpieceFaces> FWorkpiece;
};
