// The standard builder's option controls without their widgets: the build switches they feed
// at every rebuild and reload, their section in the design file, and the warning about
// developer switches that a received design file set unseen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "SysKernel.h"

// The persisted check boxes in the order of their keys.
QV_ENUM(TQBOptionBox, obVjkPlattenExklusiv, obVjkPlattenGedreht, obKeineKonsolen, obNN1,
        obKBCreatorDisable, obKBKonsolenLaenge10mm, obKBVerbinderDisable, obNoMerging,
        obNoDecollision1, obNoDecollision2, obNoBVCreator, obCollCheckOnSelect)
// "Säulenzuordnung".
QV_ENUM(TQBDeaCluster, deaXYGruppe, deaXYZGruppe, deaGruppePrioritaet)

struct TQBBuilderOptions {
    static constexpr int BoxCount = 12;
    static constexpr int Unchecked = 0, Checked = 1, Grayed = 2;
    // The key of each box in the design file: the box's own name.
    static const std::array<const char*, BoxCount>& BoxNames();

    TQBDeaCluster DeaCluster = deaXYZGruppe;
    // Page "Rerovazo", never shown: these keep their form states.
    bool IkvSimpleCluster = false;
    bool IkvSort = true;
    bool IkvWeightedCluster = true;
    // Not persisted.
    bool KeineOptQuaderUebergaenge = false;
    // The view's "Multithreading verwenden".
    bool Multithreading = false;
    std::array<int, BoxCount> Boxes{};

    bool IsChecked(TQBOptionBox B) const { return Boxes[B] == Checked; }
    // The two variator cluster boxes exclude each other.
    void SetIkvSimpleCluster(bool On);
    void SetIkvWeightedCluster(bool On);

    // The boxes of "Qv-Entwicklungsparameter" that are set, by their names. Their tab is
    // hidden, so a received file may set them unseen: the tab shows while any is set.
    std::vector<std::string> SetDeveloperSwitches() const;
    bool DeveloperTabVisible() const { return !SetDeveloperSwitches().empty(); }
};

// The switches the creators and the solver read; one record handed to the pipeline.
struct TQBBuildSwitches {
    bool VariatorSimpleCluster = false;
    bool VariatorWeightedCluster = true;
    bool VariatorSort = true;
    bool UseMultiThreading = false;
    int DeaClusterMode = deaXYZGruppe;
    bool VjkPlatesExclusive = false;
    bool VjkPlatesRotated = false;
    bool NoConsoles = false;
    bool NoFirstBlockConnectors = false;
    bool NoMerging = false;
    bool NoSecondBlockConnectors = false;
    bool NoBVCreator = false;
    bool KBCreatorDisable = false;
    bool FPCreatorDisable = false;
    bool KonsolenLaenge10mm = false;
    bool KBVerbinderDisable = false;
    bool OptQuaderUebergaenge = true;

    bool operator==(const TQBBuildSwitches&) const = default;
};

// The switches of the last rebuild, for readers that have no record of their own.
TQBBuildSwitches& QBBuildSwitches();
TQBBuildSwitches BuildSwitchesOf(const TQBBuilderOptions& O);
// Copies the options into the switches and the creators' own switches.
TQBBuildSwitches TransferBuilderOptions(const TQBBuilderOptions& O);

// Both do nothing when the file does not exist.
void ReadBuilderOptions(const std::string& FN, const std::string& Section, TQBBuilderOptions& O);
void WriteBuilderOptions(const std::string& FN, const std::string& Section,
                         const TQBBuilderOptions& O);
