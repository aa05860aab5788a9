// The build pipeline: turns a loaded builder model into a built fixture by one fixed sequence
// of steps (adaptations, frame and placement, positioning-kit connections, block connectors,
// consoles, merging, struts, quick-clamp couplings, support substitution, cover plates).
#pragma once

#include <functional>
#include <string>

#include "ModelQv.h"

// Program-wide switches; the builder window copies its developer check boxes into all but
// FrameOnly before every rebuild, and nothing resets them.
struct TAufbauSwitches {
    bool FrameOnly = false;
    bool KeineKonsolen = false;
    bool NoMerging = false;
    bool NoDecollision1 = false;
    bool NoDecollision2 = false;
    bool NoBVCreator = false;
    bool KBVerbinderDisable = false;
};
TAufbauSwitches& AufbauSwitches();

// Whether the build cuts overlapping cuboids of the model apart after its consoles are made:
// only then may the console search leave a console standing a little in another one.
bool CuboidsCutApartAfterConsoles(const TModelCustom& Model);

// Whether the consoles being made are a first pass that only shows where they stand, and go
// again (the adapter generation's).
bool ConsolesProbed();

// Builds the model completely, or recalculates its frame only.
void MkAufbau(TModelQv& Model, bool FrameOnly);

namespace Aufbau {
// The consoles of all adaptations of a model: TKSCreator::Execute unless another is put in
// (tests and benchmarks); an empty one builds none.
using TConsoleCreator = std::function<void(TModelQv& Model)>;
void SetConsoleCreator(TConsoleCreator Creator);
TConsoleCreator StandardConsoleCreator();

// One model; a multi-frame design recurses into its sub-models.
void MkAufbauIntern(TModelQv& Model, TModelQv::TReloadMode Mode);

// The steps on the model of one MkAufbauIntern; DoIt2 runs on any model, so that a stepped
// multi-frame design builds each sub-model's consoles from its master.
class TSteps {
public:
    explicit TSteps(TModelQv& Model) : FModel(Model) {}
    void DoAll();
    void DoIt1();
    static void DoIt2(TModelQv& Model);
    void DoIt3(bool All);
    void DoIt4();
    void PlaceBlockConnectors(bool SecondPass);

private:
    TModelQv& FModel;
};

void ConstructAdaptations(TModelQv& Model);
void RebuildAdaptationUnlessFixed(TQvAdaptation& A);
} // namespace Aufbau
