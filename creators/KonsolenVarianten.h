// The console variant search: every permitted console shape from every candidate frame
// destination dock towards an adaptation's frame connector, scored by weight, the choice that
// prefers consoles really reaching the connector, its application to the model and the
// adaptation's status. The pass over the docks runs sequentially or on the thread pool.
#pragma once

#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "Konsole.h"
#include "QvFreeStyleUtils.h"
#include "RtlClasses.h"

class TConsoleFit;
class TQvCustomPassstueck;
class TWorkpieceFaces;

QV_ENUM(TVariatorAdjustmentResult, varNone, varOk, varOkButNotConnected, varStructError,
        varConvergenceError)

// Set from the builder window's option "Multithreading verwenden".
extern bool UseMultithreading;
constexpr int MaxFrameDests = 100;
constexpr int MaxNPosNichtBesser = 40;
// The docks of a lever plate a connector is aimed at, one search each.
constexpr std::size_t MaxAdapterPlateAims = 6;
// Set to 900000 at the start of every search, raised once per variant from any thread.
extern std::atomic<int> KResIdCounter;
// For tests and the benchmark: every variant is built, none is left out by its lower bound.
extern bool KonsolenExhaustive;
// For tests: every variant built asserts that no lower bound met on its way exceeds its score.
extern bool KonsolenBoundCheck;
// For tests: a point beyond every console's reach is searched in full all the same.
extern bool KonsolenSearchBeyondReach;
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

// The best value and the best connected value of a search so far. A variant costing LB > the
// best connected value, or LB >= 1.5 times and above the best value, can be neither the first
// result of the sorted list, nor its first connected one, nor one applied on the way, so it
// can be left unbuilt; as the comparisons are strict, older values only cut less.
class TKResThresholds : public TKonsoleCut {
public:
    // Kept while pinned: the values noted cut nothing more.
    void Reset();
    // Until unpinned, bounded by Taken's value alone, or by none without it.
    void Pin(const TKRes* Taken);
    void Unpin();
    // The least bound cut since the reset, infinite where none was.
    double LeastCut() const;
    void Note(double Value, bool Connected);
    bool Cuts(double LB) const override;

private:
    mutable std::mutex FLock;
    double FBest = 0, FBestConnected = 0;
    bool FHasBest = false, FHasConnected = false;
    bool FOff = false, FPinned = false;
    mutable double FLeastCut = std::numeric_limits<double>::infinity();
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
    // The variants built for the frame destinations and the best of them found.
    bool BuildAndFindBestRes(TKRes*& Res);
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
    // The pre-adjustment of the connector's direction, without a message.
    bool PreAdjust(TQvTreeContainer& Tree, TQvFrameConnector& FC);
    // Brings the adaptation's connector onto the raster next to it with the variators of its
    // fitting piece and adjusters, as the individual-console builder does; returns by how much
    // it still misses the raster (zero when it sits on it).
    // Attempt 0 aims at the raster point nearest to the connector, later attempts at the others
    // around it, nearest first; without Adjust only the remainder is measured.
    TVector3D TakeUpRasterOffset(int Attempt = 0, bool Adjust = true);
    const TVector3D& RasterRest() const { return FRasterRest; }
    // Sets the fitting piece the adaptation editor gives a new adaptation between the
    // connector and what it carries; false where the adaptation has one or the editor gives
    // none on the base's system.
    bool AddFittingPiece(TQvTreeContainer& Tree, TQvFrameConnector& FC);
    // Aligns a connector that nothing of the adaptation could turn upright with that piece set
    // in, on every base whose adaptations take one.
    bool AlignByFittingPiece();
    // On a robot base the robot's joints bring its foot onto the place the plate gives it, in
    // a posture whose arm meets nothing.
    bool AlignRobot();
    // The next of the robot's postures taken; false when none is left.
    bool NextRobotPosture();
    // On a machine base or lever plate, before the base places its slides or columns under the
    // connectors and again in the console build: the connector is aligned, with that piece
    // where nothing else turns it upright; false when it cannot be, or on another base.
    bool AlignOnMachineBase();
    // The message for a console that misses the connector by the remainder.
    std::string RasterRestText() const;
    // The adaptation whose console or parts alone kept a console from its connector that would
    // have been chosen over one scoring Chosen and not connected; empty when none did.
    // the neighbour met by the best connected console blocked on its way, and that one's score
    std::string CollisionPartner(double Chosen, double* Score = nullptr) const;
    // The adaptation whose console (or parts) a console docked on FD stands on; empty for the
    // frame.
    static std::string ConsoleOwner(TQvDock& FD);
    // The docks a console of this search may stand on: the Nearest it walks first, every dock
    // for 0.
    std::unique_ptr<TQvDockList> MakeFrameDocks(int Nearest);
    // The dock of a lever plate's adapter plate nearest to the connector, or null.
    static TQvDock* NearestAdapterPlateDock(TQvDockList& Docks, TQvFrameConnector& FC);
    // The places across the connector's axis where adapter plates offer a dock, nearest first:
    // those a fitting piece can shift the connector to, or the nearest where none is.
    static std::vector<TVector3D> AdapterPlateAims(TQvDockList& Docks, TQvFrameConnector& FC);
    // Whether the destination at At, moved by Shift to centre its fitting piece under the
    // contact, lands where a console can stand: anywhere on a raster without Docks, on a lever
    // plate only at a dock an adapter plate offers across the axis Up.
    static bool CentresOnADock(TQvDockList* Docks, const TVector3D& At, const TVector3D& Shift,
                               int Up);
    void CreateFrameDestList();
    void CreateFixedFrameDestList();
    void CommonBuildSequential();
    void CommonBuildParallel();
    // Seeded: the dock's empty and I kinds were built before the parallel pass began.
    void BuildForFrameDest(int Index, bool Seeded = false);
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
    // The variants built to their end, neither left out nor stopped by their lower bound.
    int NVarBuilt() const { return FNVarBuilt; }
    // Both over every search of this list.
    long long TotalVarChecked() const { return FTotalVarChecked; }
    long long TotalVarBuilt() const { return FTotalVarBuilt; }
    // The ids of the results applied by the last choice, in order.
    const std::vector<int>& Applied() const { return FApplied; }
    bool ParamHasFrameDest() const { return FParamHasFrameDest; }
    const std::string& ParamFrameDestTMS() const { return FParamFrameDestTMS; }
    const TVector3D& ParamFrameDestCenter() const { return FParamFrameDestCenter; }
    const std::string& ParamVariatorSettings() const { return FParamVariatorSettings; }
    // The diagnostic listing while KonsolenDebug is set; null otherwise.
    TStringList* Listing() const { return FListing.get(); }
    // The listing's file for a block name, with the name made safe for a file name.
    static std::string ListingFileName(const std::string& BlockName);
    // The key docks are searched in: distance, then left, then low, then creation id; every
    // part has a fixed width, so that the text order is the order of the numbers.
    static std::string DockSortKey(double Distance, double X, double Z, int IdCreate);
    // Whether Box, placed in the frame of a foot by BoxToFoot, reaches more than Tolerance
    // below the bottom of Foot within its outline.
    static bool SinksBelowFoot(const TQvVolumeItem::TLocalBox& Box, const TMatrix& BoxToFoot,
                               const TQvVolumeItem::TLocalBox& Foot, double Tolerance);
    // Whether the solid Tree's fitting piece is machined to, what stands on it and the tuning
    // blocks, which the take-up moves, stay clear of the other adaptations' parts.
    bool TakeUpClear(TQvTreeContainer& Tree) const;
    // The box, in the frame of the piece's base, of the solid the piece is machined to: its
    // base and socket, and its face block below the plane of its top.
    static TQvVolumeItem::TLocalBox MachinedBox(TQvCustomPassstueck& PS);
    // Per block of the piece (base, socket, face block) the box of what is kept of it, in the
    // same frame.
    static std::vector<TQvVolumeItem::TLocalBox> MachinedBoxes(TQvCustomPassstueck& PS);
    // That box as an element where the piece stands, for the collision tests; null for a piece
    // with no base. The blocks' boxes so, one element each.
    static std::unique_ptr<TQvElement> MachinedStandIn(TQvCustomPassstueck& PS);
    static std::vector<std::unique_ptr<TQvElement>> MachinedStandIns(TQvCustomPassstueck& PS);
    // The closing check's message for what keeps the candidate from being taken: the console
    // Console (none while the raster point is tested) with the adaptation's parts where they
    // stand, against the workpiece, the console and the other adaptations' parts; empty when
    // it passes.
    std::string CandidateFault(const TQvElement::TObjectListX* Console);
    // What the block laid for the adaptation on a machine base's plate runs into, said as the
    // closing check says it; empty where nothing or no such block.
    std::string CarrierFault();
    // The other adaptation whose part, or block laid beside, stands on the top of that block,
    // over its docks; empty where none or no such block.
    std::string CarrierBlockedBy();
    // What kept the best candidate of the last search from being taken; empty when none was.
    const std::string& FitFault() const { return FFitFault; }

private:
    struct TTakeUp;
    // The kinds a dock is built with in this search, in build order.
    std::vector<TKonsolenBauart> Bauarten() const;
    // Where each dock's and kind's variants stand in the enumeration of the sequential pass.
    void PlanPass();
    // The place of the first variant of Bauart from dock SourceIndex, or -1 outside a pass.
    int FirstOrdinal(TKonsolenBauart Bauart, int SourceIndex) const;
    void AddNextVariante(TKonsole& K, TQvDock* Source, int SourceIndex, int Ordinal);
    // The least cost of any leg a console from each dock can have, or none where property
    // records may fix a leg's length.
    void PlanBounds(int N);
    double LegCost(TQvProfile P, double Length);
    double AdapterCost(TQvProfile From, TQvProfile To, double Height);
    void SkipBauart(int Count);
    // The raster points around the connector after the nearest, nearest first: each axis of
    // the remainder may also be taken up towards the raster on the other side, or one raster
    // further out on either side, where the variators reach it.
    void PlanRasterFlips(const TVector3D& Rest, double Raster);
    // Whether what the fitting piece of Tree carries, if any (a tuning block, else the rest),
    // stays above the piece's foot: within the foot's outline, or with AllOver everywhere, where
    // the console under the piece is wider than the piece.
    static bool FittingPieceHoldsItsFoot(TQvTreeContainer& Tree, bool AllOver = false);
    // Whether the tree's screws stay above its fitting piece's foot or go down the bores of a
    // cuboid under it.
    static bool ScrewsClearOfFoot(TQvTreeContainer& Tree);
    // A piece on a CNC plate or a measuring column stood under its tilted block's middle goes
    // back under the block's corner, the link's half raster back on the link, where the block
    // reaches below the piece's foot; false where it did not stand so.
    bool StandPieceBesideBlock(TQvTreeContainer& Tree);
    // A tilted block over the piece put in for it that meets another adaptation's parts or the
    // workpiece where it stands under the rest stands with the rest in another bore or on
    // another corner of its top where it meets nothing, aligned there; where none is, it stays.
    // Before the base places its columns or slides under the connectors.
    void StandTiltedBlockOnAnotherBore(TQvTreeContainer& Tree);
    // One search from the connector's alignment on; Retry: its best console missed the
    // connector and another raster point around it is left to aim at.
    bool SearchOnce(int Attempt, bool Aligned, TKRes*& Res, bool& Retry);
    // The connector's tree on a machine base whose adaptations take a fitting piece (with
    // StdBase on the standard base too), null elsewhere and for an adaptation without console.
    TQvTreeContainer* MachineBaseTree(bool StdBase = false) const;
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
    TVector3D FRasterRest = ZeroVector3D;
    // Whether some attempt of the search brought the connector onto a raster point.
    bool FTookUp = false;
    // the adaptation whose parts the last refused take-up would have run into
    mutable std::string FTakeUpRefusedBy;
    std::vector<TVector3D> FRasterFlips;
    // On a lever plate the docks aimed at after the raster point, nearest first, and the
    // next of them to aim at.
    std::vector<TVector3D> FLeverAims;
    std::size_t FLeverNext = 0;
    // Variants that reached the connector but ran into another adaptation: score and name.
    std::vector<std::pair<double, std::string>> FBlocked;
    // The adaptation's point lies inside the frame's box: nothing is set to reach it.
    bool FInsideFrame = false;
    // The fitting piece on a CNC plate or a measuring column stands under the middle of the
    // tilted block it carries.
    bool FCentredOnColumn = false;
    std::string FVariatorsBefore;
    // Per adaptation, its variators as its first search of this build found them.
    std::map<std::string, std::string> FTakeUpStart;
    TKonsolenModusSet FKModus;
    int FNPos = 0;
    std::atomic<int> FNPosNichtBesser{0};
    std::atomic<int> FNVarChecked{0};
    std::atomic<int> FBreakCount{0};
    TQvElement::TListX* FFullCollisionList = nullptr;
    TQvElement::TListX FNearCollisionList;
    TQvElement::TListX FNearAdaptations;
    std::vector<TKonsolenBauart> FBauarten;
    std::vector<int> FBauartFirst;
    int FPerDock = 0;
    int FKResIdBase = 0;
    int FKonsoleIdBase = 0;
    TKResThresholds FThresholds;
    std::vector<double> FLegLB;
    std::map<std::pair<int, double>, double> FLegCost;
    std::map<std::tuple<int, int, double>, double> FAdapterCost;
    std::mutex FAdapterCostLock;
    std::atomic<int> FNVarBuilt{0};
    long long FTotalVarChecked = 0, FTotalVarBuilt = 0;
    std::vector<int> FApplied;
    std::unique_ptr<TStringList> FListing;
    std::string FListingFile;
    // The workpiece the candidates are tested against, for the model it was read for.
    std::unique_ptr<TWorkpieceFaces> FWorkpiece;
    std::unique_ptr<TConsoleFit> FFit;
    // The robot's postures that passed and are not tried yet, in the order they are taken.
    std::vector<std::string> FRobotPostures;
    // The postures that passed for each robot searched in this build, by its adaptation.
    std::map<std::string, std::vector<std::string>> FRobotPassed;
    std::string FFitFault;
    // the score of the console whose fault FFitFault is
    double FFitScore = 0;
    // the candidates the closing check's tests refused in this search
    int FFitRefused = 0;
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
