// The console variant search: every permitted console shape from every candidate frame
// destination dock towards an adaptation's frame connector, scored by weight, the choice that
// prefers consoles really reaching the connector, its application to the model and the
// adaptation's status. The pass over the docks runs sequentially or on the thread pool.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Konsole.h"
#include "QvFreeStyleUtils.h"
#include "RtlClasses.h"

QV_ENUM(TVariatorAdjustmentResult, varNone, varOk, varOkButNotConnected, varStructError,
        varConvergenceError)

// Set from the builder window's option "Multithreading verwenden".
extern bool UseMultithreading;
constexpr int MaxFrameDests = 100;
constexpr int MaxNPosNichtBesser = 40;
// Set to 900000 at the start of every search, raised once per variant from any thread.
extern std::atomic<int> KResIdCounter;
// Shows a status text; logs it unless the builder window puts it into its status bar.
extern std::function<void(const std::string&)> KonsoleStatusInfo;

class TKRes : public TObject {
    QV_CLASS(TKRes, TObject)
public:
    TKRes();
    ~TKRes() override;
    // Takes the elements over and scores them; an empty list is an assertion.
    void Initialize(int Id, TQvDock* Source, TQvElement::TObjectListX& KL, const std::string& KName,
                    int Variante);
    // Hands the element list out; the result forgets it.
    std::unique_ptr<TQvElement::TObjectListX> ExtractKL();

    int Id() const { return FId; }
    TQvDock* Source() const { return FSource; }
    TQvElement::TObjectListX* KL() const { return FKL.get(); }
    int Variante() const { return FVariante; }
    double ConnectionWeight() const { return FConnectionWeight; }
    double SortValue() const { return FConnectionWeight; }
    const std::string& KName() const { return FKName; }
    TVariatorAdjustmentResult VAResult() const { return FVAResult; }
    void SetVAResult(TVariatorAdjustmentResult V) { FVAResult = V; }
    // The dock's index in the candidate list: with the variant index it orders equal values.
    int SourceIndex() const { return FSourceIndex; }
    void SetSourceIndex(int V) { FSourceIndex = V; }
    void SetConnectionWeight(double V) { FConnectionWeight = V; }
    std::string LogInfo() const;

private:
    int FId = 0;
    TQvDock* FSource = nullptr;
    std::unique_ptr<TQvElement::TObjectListX> FKL;
    int FVariante = 0;
    std::string FKName;
    TVariatorAdjustmentResult FVAResult = varNone;
    double FConnectionWeight = 0;
    int FSourceIndex = 0;
};

// A total order: ascending sort value with NaN after every number, then the dock's index in
// the candidate list, then the variant index, so that both passes choose alike.
class TKResComparer {
public:
    static int Compare(const TKRes& Left, const TKRes& Right);
    bool operator()(const TKRes* L, const TKRes* R) const { return Compare(*L, *R) < 0; }
};

class TKResList : public TObject {
    QV_CLASS(TKResList, TObject)
public:
    QV_EXCEPTIONS(TKResList);
    TKResList();
    ~TKResList() override;

    std::unique_ptr<TQvElement::TObjectListX> CreateKonsole(TModelCustom& Model,
                                                            TFreeStyleAdaptationBlock& Block);
    // Only asked for the best, never for the first solution (an assertion).
    bool TryFindBestRes(bool FirstSolution, TKRes*& Res);
    bool ApplyRes(TKRes& Res);
    void OptimizeQuaderUebergaenge(TQvElement::TObjectListX& L);

    int Count() const { return static_cast<int>(FItems.size()); }
    TKRes& Items(int I) const { return *FItems.at(static_cast<std::size_t>(I)); }
    void Clear();
    void Add(std::unique_ptr<TKRes> R);
    void Sort();

    // The steps of a search, public for the callers that run one on their own.
    void InitParams();
    void PrepareAndBuild();
    void BuildKonsole();
    bool IsFrameConnectorAxisParallel();
    bool ExecAusrichtung();
    void CreateFrameDestList();
    void CreateFixedFrameDestList();
    void CommonBuildSequential();
    void CommonBuildParallel();
    void BuildForFrameDest(int Index);
    void BuildBauart(TKonsolenBauart Bauart, TQvDock* Source, int SourceIndex, int Variante);
    void SetAdaStatus(TAdaStatus Status, const std::string& Text);
    // Only what a console of this search can reach is tested for collisions: the build-up
    // elements and adaptations that meet the box of the docks and the connector, widened by
    // the farthest a console overshoots them.
    void NarrowCollisionLists();

    // A fixture may bind a search to a block without running one.
    void Bind(TModelCustom* Model, TFreeStyleAdaptationBlock* Block) {
        FModel = Model;
        FFSAdaBlock = Block;
    }
    TKonsolenModusSet KModus() const { return FKModus; }
    void SetKModus(TKonsolenModusSet V) { FKModus = V; }
    TQvDockList* FDList() const { return FFDList.get(); }
    TQvFrameConnector* KonsolenFC() const { return FKonsolenFC.get(); }
    void SetKonsolenFC(std::unique_ptr<TQvFrameConnector> FC) { FKonsolenFC = std::move(FC); }
    void SetFDList(std::unique_ptr<TQvDockList> L) { FFDList = std::move(L); }
    int NPos() const { return FNPos; }
    int NVarChecked() const { return FNVarChecked; }
    bool ParamHasFrameDest() const { return FParamHasFrameDest; }
    const std::string& ParamFrameDestTMS() const { return FParamFrameDestTMS; }
    const TVector3D& ParamFrameDestCenter() const { return FParamFrameDestCenter; }
    const std::string& ParamVariatorSettings() const { return FParamVariatorSettings; }
    // The diagnostic listing while KonsolenDebug is set; null otherwise.
    TStringList* Listing() const { return FListing.get(); }
    // The listing's file for a block name, with the name made safe for a file name.
    static std::string ListingFileName(const std::string& BlockName);

private:
    void AddNextVariante(TKonsole& K, TQvDock* Source, int SourceIndex);
    void ListingAdd(const std::string& Line);
    void SaveListing();
    TQvCustomAdaptation* Ada() const;

    std::vector<std::unique_ptr<TKRes>> FItems;
    TModelCustom* FModel = nullptr;
    TFreeStyleAdaptationBlock* FFSAdaBlock = nullptr;
    std::mutex FMultiThreadingLock;
    std::unique_ptr<TQvFrameConnector> FKonsolenFC;
    std::unique_ptr<TQvDockList> FFDList;
    std::unique_ptr<TQvElement::TObjectListX> FResList;
    bool FParamHasFrameDest = false;
    std::string FParamFrameDestTMS;
    TVector3D FParamFrameDestCenter = ZeroVector3D;
    std::string FParamVariatorSettings;
    TKonsolenModusSet FKModus;
    int FNPos = 0;
    std::atomic<int> FNPosNichtBesser{0};
    std::atomic<int> FNVarChecked{0};
    std::atomic<int> FBreakCount{0};
    TQvElement::TListX* FFullCollisionList = nullptr;
    TQvElement::TListX FNearCollisionList;
    TQvElement::TListX FNearAdaptations;
    std::unique_ptr<TStringList> FListing;
    std::string FListingFile;
    std::mutex FListingLock;
};

// What InitParams reads of an adaptation's "Config.ini"; the reader the fuzz harness drives.
struct TKonsoleConfigParams {
    bool HasFrameDest = false;
    std::string FrameDestTMS;
    TVector3D FrameDestCenter = ZeroVector3D;
    std::string VariatorSettings;
    // Per child index: tgUnsichtbar and the stored stack offset sequence (empty when absent).
    std::vector<std::pair<bool, std::string>> Children;
};
void ReadKonsoleConfig(TSysIniFile& Ini, int ChildCount, TKonsoleConfigParams& Res);
