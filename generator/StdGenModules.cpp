// The module table of the standard console generation and the article lookup, in start order.
#include "StdGenModules.h"

#include <vector>

#include "ArtikelAbruf.h"
#include "SpannDruckUtils.h"
#include "SysModules.h"

namespace {
const std::vector<TModuleStep>& StdGenSteps() {
    static const std::vector<TModuleStep> steps = {
        {"ArtikelAbruf", ArtikelAbrufInitialize, ArtikelAbrufFinalize},
        {"SpannDruckUtils", SpannDruckUtilsInitialize, SpannDruckUtilsFinalize},
    };
    return steps;
}
TModuleSequence& StdGenSequence() {
    static TModuleSequence seq(StdGenSteps().data(), static_cast<int>(StdGenSteps().size()));
    return seq;
}
} // namespace

void InitializeStdGenModules() {
    StdGenSequence().Initialize();
}
void FinalizeStdGenModules() {
    StdGenSequence().Finalize();
}
bool StdGenModulesInitialized() {
    return StdGenSequence().Initialized();
}
