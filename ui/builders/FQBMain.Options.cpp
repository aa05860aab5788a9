/*
 * Turns the builder's option record into the switches the creators read, and keeps it in a section
 * of the design file. BuildSwitchesOf computes a switch record without side effects;
 * TransferBuilderOptions publishes it to the shared record and to the creators' own globals, so it
 * has to run before a build that should see changed options. Reading and writing share one table
 * of key names, indexed by box. Reading fills a record the caller supplies: a box without a key
 * keeps its value, while the cluster mode is set anew.
 */
#include "FQBMain.Options.h"

#include "Aufbau.h"
#include "FPCreator.h"
#include "IAComm.h"
#include "KBCreator.h"
#include "SysIniFile.h"
#include "SysKernel.h"

const std::array<const char*, TQBBuilderOptions::BoxCount>& TQBBuilderOptions::BoxNames() {
    // The position in this table is the TQBOptionBox value, so both must keep the same order. The
    // strings are also the keys in stored files: renaming one would lose the saved state of that
    // box.
    static const std::array<const char*, BoxCount> Names = {
        "cbVjkPlattenExklusiv", "cbVjkPlattenGedreht",
        "cbKeineKonsolen",      "cbNN1",
        "cbKBCreatorDisable",   "cbKBKonsolenLaenge10mm",
        "cbKBVerbinderDisable", "cbNoMerging",
        "cbNoDecollision1",     "cbNoDecollision2",
        "cbNoBVCreator",        "cbCollCheckOnSelect"};
    return Names;
}

// Switching one cluster box on clears the other. Switching it off leaves the other alone, so both
// can be off.
void TQBBuilderOptions::SetIkvSimpleCluster(bool On) {
    IkvSimpleCluster = On;
    if (On)
        IkvWeightedCluster = false;
}

void TQBBuilderOptions::SetIkvWeightedCluster(bool On) {
    IkvWeightedCluster = On;
    if (On)
        IkvSimpleCluster = false;
}

std::vector<std::string> TQBBuilderOptions::SetDeveloperSwitches() const {
    static const TQBOptionBox Developer[] = {obKeineKonsolen,
                                             obNoMerging,
                                             obNN1,
                                             obKBCreatorDisable,
                                             obKBKonsolenLaenge10mm,
                                             obKBVerbinderDisable,
                                             obNoDecollision1,
                                             obNoDecollision2,
                                             obNoBVCreator};
    std::vector<std::string> Set;
    for (TQBOptionBox B : Developer) {
        // A grayed box (2) is listed here as well, whereas IsChecked accepts only the value 1.
        if (Boxes[B] != Unchecked)
            Set.push_back(BoxNames()[B]);
    }
    if (KeineOptQuaderUebergaenge)
        Set.push_back("cbKeineOptQuaderUebergaenge");
    return Set;
}

TQBBuildSwitches& QBBuildSwitches() {
    static TQBBuildSwitches S;
    return S;
}

TQBBuildSwitches BuildSwitchesOf(const TQBBuilderOptions& O) {
    TQBBuildSwitches S;
    S.VariatorSimpleCluster = false;
    S.VariatorWeightedCluster = O.IkvWeightedCluster;
    S.VariatorSort = O.IkvSort;
    S.UseMultiThreading = O.Multithreading;
    S.DeaClusterMode = O.DeaCluster;
    S.VjkPlatesExclusive = O.IsChecked(obVjkPlattenExklusiv);
    S.VjkPlatesRotated = O.IsChecked(obVjkPlattenGedreht);
    S.NoConsoles = O.IsChecked(obKeineKonsolen);
    S.NoFirstBlockConnectors = O.IsChecked(obNoDecollision1);
    S.NoMerging = O.IsChecked(obNoMerging);
    S.NoSecondBlockConnectors = O.IsChecked(obNoDecollision2);
    S.NoBVCreator = O.IsChecked(obNoBVCreator);
    S.KBCreatorDisable = O.IsChecked(obKBCreatorDisable);
    // Has no box of its own; it follows the switch for KBCreator.
    S.FPCreatorDisable = S.KBCreatorDisable;
    S.KonsolenLaenge10mm = O.IsChecked(obKBKonsolenLaenge10mm);
    S.KBVerbinderDisable = O.IsChecked(obKBVerbinderDisable);
    // The option is worded as a negative, the switch as a positive, hence the negation.
    S.OptQuaderUebergaenge = !O.KeineOptQuaderUebergaenge;
    return S;
}

TQBBuildSwitches TransferBuilderOptions(const TQBBuilderOptions& O) {
    const TQBBuildSwitches S = BuildSwitchesOf(O);
    // The shared record and the globals below are filled from the same S, so code reading either
    // sees the same build settings.
    QBBuildSwitches() = S;
    TAufbauSwitches& A = AufbauSwitches();
    A.KeineKonsolen = S.NoConsoles;
    A.NoDecollision1 = S.NoFirstBlockConnectors;
    A.NoMerging = S.NoMerging;
    A.NoDecollision2 = S.NoSecondBlockConnectors;
    A.NoBVCreator = S.NoBVCreator;
    A.KBVerbinderDisable = S.KBVerbinderDisable;
    KBCreatorDisable = S.KBCreatorDisable;
    FPCreatorDisabled = S.FPCreatorDisable;
    KonsolenLaenge10mm = S.KonsolenLaenge10mm;
    OptQuaderUebergaenge = S.OptQuaderUebergaenge;
    return S;
}

void ReadBuilderOptions(const std::string& FN, const std::string& Section, TQBBuilderOptions& O) {
    if (!FileExists(FN))
        return;
    TSysIniFile Ini(FN, TSysIniFile::iReadOnly);
    const bool XY = Ini.ReadBoolDef(Section, "DeaXYCluster", false);
    const bool XYZ = Ini.ReadBoolDef(Section, "DeaXYZCluster", true);
    const bool Prior = Ini.ReadBoolDef(Section, "DeaPriorCluster", false);
    // The last true one wins; a section with none true falls back to the default.
    O.DeaCluster = deaXYZGruppe;
    // WriteBuilderOptions stores all three keys with one of them true. A file with XY = 1, XYZ = 0
    // and Prior = 0 therefore gives deaXYGruppe here.
    if (XY)
        O.DeaCluster = deaXYGruppe;
    if (XYZ)
        O.DeaCluster = deaXYZGruppe;
    if (Prior)
        O.DeaCluster = deaGruppePrioritaet;
    for (int I = 0; I < TQBBuilderOptions::BoxCount; ++I) {
        // The present value serves as the default for a missing key. A stored number outside 0 to
        // 2, such as 5, is ignored and the box stays as it was.
        const int V = Ini.ReadIntegerDef(Section, TQBBuilderOptions::BoxNames()[I], O.Boxes[I]);
        if (V >= TQBBuilderOptions::Unchecked && V <= TQBBuilderOptions::Grayed)
            O.Boxes[I] = V;
    }
}

void WriteBuilderOptions(const std::string& FN, const std::string& Section,
                         const TQBBuilderOptions& O) {
    if (!FileExists(FN))
        return;
    TSysIniFile Ini(FN, TSysIniFile::iReadWrite);
    // Empties the section first, so keys that are no longer written do not linger. Anything else
    // kept in this section is lost too.
    Ini.EraseSection(Section);
    Ini.WriteBool(Section, "DeaXYCluster", O.DeaCluster == deaXYGruppe);
    Ini.WriteBool(Section, "DeaXYZCluster", O.DeaCluster == deaXYZGruppe);
    Ini.WriteBool(Section, "DeaPriorCluster", O.DeaCluster == deaGruppePrioritaet);
    for (int I = 0; I < TQBBuilderOptions::BoxCount; ++I)
        Ini.WriteInteger(Section, TQBBuilderOptions::BoxNames()[I], O.Boxes[I]);
}
