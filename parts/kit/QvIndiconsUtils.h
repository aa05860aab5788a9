// The variator solver of the consoles: sets a console's variators so that its frame connector
// points along its alignment and sits on its frame destination (pre-adjustment, raster placement,
// post-adjustment, the direct solve of the rotary units), with the steps it is made of.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QvIndicons.h"
#include "SysLinearEquation.h"

// Called once per iteration with the designated element, the iteration count, the caller's
// iteration limit, the current step and the current error; false stops the solve.
using TIterationCallBack =
    std::function<bool(TObject* Sender, int N, int NMax, double Delta, double Value)>;

// srNoVariators, srStuck and srSingular count as failed.
QV_ENUM(TAdjustStepResult, srNone, srConverged, srProgress, srStepShrunk, srDiverged, srOutOfRange,
        srNoChange, srNoVariators, srStuck, srSingular)
bool AdjustStepFailed(TAdjustStepResult R);

// Set from the destination's profile while a post-adjustment with a destination runs, apNone
// otherwise; the stroke parts read it in their after-post-adjustment hooks.
extern TQvProfile PostAdjustProfile;
// Raised by the stroke parts for every raster correction; reset when a post-adjustment with a
// destination starts, kept afterwards for the caller.
extern int PostAdjustRasterShifts;

// ---- Entry points ----------------------------------------------------------------------------

bool CalcIndiconsPreAdjustment(TQvTreeContainer* Tree, TQvElement* Element,
                               TQvVariatorList& Variators, const TIterationCallBack& CallBack,
                               bool SecondPass, int& Count, int MaxIter);
// A post-adjustment that starts while another runs is an assertion: the process-wide values
// belong to the first.
bool CalcIndiconsPostAdjustment(TQvElement* Element, TQvFrameDestinator* Dest, TQvContainer* Docks,
                                const TIterationCallBack& CallBack, int& Count, int MaxIter);
bool CalcIndiconsAdjustmentDirect(TQvContainer* Tree, TQvVariatorList& Variators,
                                  TQvElement* Element);
// Moves Dest by whole rasters next to the connector; false (nothing moved) without a connector,
// without an alignment or without a raster.
bool PlaceIndiconsOnRaster(TQvContainer* Tree, TQvFrameConnector* Connector,
                           TQvFrameDestinator* Dest);
bool CheckStackOrthoCompensation(TQvTreeContainer& Tree, TQvElement& Element);
double ConnectorDockDistance(TQvElement& Connector, TQvElement& Dock);

std::string GetAdjustmentFailedText();
std::string GetTooFewVariatorsText();
std::string GetVariatorsTooCoarseText();

// ---- The core and its steps ------------------------------------------------------------------

// Pass 1 frees the variators of the element's stack chain, pass 2 the others (and pairs the
// tree's element connectors), pass 3 all of them.
bool CalcIndiconsAdjustment(TQvContainer* Tree, TQvVariatorList& Variators, TQvElement* Element,
                            TQvElement* Dest, TQvContainer* Docks,
                            const TIterationCallBack& CallBack, bool Fine, int& Count, int MaxIter,
                            int Pass);

// The element's local Z axis (divided by the length of its local X axis) and its position.
TQvDestVector ElementDestVector(TQvElement& E);
// How far B lies from A along Axis, for the solve's alignment; 0 without B.
double AlignDistance(TQvElement& A, TQvElement* B, TQvAlign Axis, TQvAlign Align);

// The pairs of a solve: entry k of A is to reach entry k of B (which may be nil).
struct TIndiconsPairs {
    std::vector<TQvElement*> A, B;
    void Add(TQvElement* E, TQvElement* Dest) {
        A.push_back(E);
        B.push_back(Dest);
    }
};
double IndiconsPairError(const TIndiconsPairs& Pairs, int NR, TQvAlign Align);

// Index pairs packed as two signed 16-bit halves (i low, j high, -1 for none).
std::int32_t PackIndexPair(int I, int J);
void UnpackIndexPair(std::int32_t P, int& I, int& J);
using TRememberedPairs = std::vector<std::int32_t>;

TAdjustStepResult LinearStep(TQvContainer* Tree, TQvVariatorList& Variators, TQvElement& Element,
                             TQvElement* Dest, TQvAlign Align, double Tol, double& Step,
                             double& Err);
TAdjustStepResult SearchStep(TQvContainer* Tree, TQvVariatorList& Variators,
                             const TIndiconsPairs& Pairs, TRememberedPairs& Remembered,
                             bool Pairwise, TQvAlign Align, double& Step, double& Err);

// The solve set put in the order that spreads the first three members' directions best; sets of
// up to three members stay.
void ReorderSolveSet(std::vector<TQvVariator*>& U);
// A (Dim x Dim, column c the weighted sum of its members' deltas) and the weights W (Dim rows,
// one column per member).
void BuildSolveMatrix(const std::vector<TQvVariator*>& U, int Dim, TLEMatrix& A, TLEMatrix& W);
// x of A x = b, reduced to the position rows without rotations and to two rows for two
// rotations without destination; a rank-deficient system gets its least-squares solution of
// least norm; false when no method solves it.
bool SolveAdjustmentSystem(const TLEMatrix& A, const TLEVector& B, int Dim, int NR, TLEVector& X);

// Rebuilds the stack of a tree container; other containers stay.
void RebuildIndiconsStack(TQvContainer* Tree);

void QvIndiconsUtilsInitialize();
void QvIndiconsUtilsFinalize();
