// The shell utilities' module table, in start order.
#include "ShellCoreModules.h"

#include "GestalterUtils.h"
#include "Pathes.h"
#include "SysModules.h"

namespace {
// TModuleSequence works through this table, and the three public functions only forward to it.
// Each row pairs a module's start with its end routine.
const TModuleStep ShellCoreSteps[] = {
    {"GestalterUtils", GestalterUtilsInitialize, GestalterUtilsFinalize},
    {"Pathes", PathesInitialize, PathesFinalize},
};
TModuleSequence& ShellCoreSequence() {
    // Built on the first call and kept until the program ends; the step count follows the table's
    // size.
    static TModuleSequence seq(
        ShellCoreSteps, static_cast<int>(sizeof(ShellCoreSteps) / sizeof(ShellCoreSteps[0])));
    return seq;
}
} // namespace

void InitializeShellCoreModules() {
    ShellCoreSequence().Initialize();
}
void FinalizeShellCoreModules() {
    ShellCoreSequence().Finalize();
}
bool ShellCoreModulesInitialized() {
    return ShellCoreSequence().Initialized();
}
