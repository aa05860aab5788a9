// The module table of the positioning-kit and machine-base part kinds with the variator solver, in
// start order.
#include "KitModules.h"

#include "CncParts.h"
#include "DeaParts.h"
#include "QvKolbrin.h"
#include "QvIndiconsUtils.h"
#include "QvKinRobot.h"
#include "QvKinematik.h"
#include "QvSchlitten.h"
#include "SysModules.h"

#include <vector>

namespace {
// Holds the kit modules' start and stop functions in one ordered table and runs them through a
// single shared sequence object. The table is built on first use and handed over as a plain
// pointer and a length; the three public functions just forward to that sequence.
const std::vector<TModuleStep>& KitSteps() {
    static const std::vector<TModuleStep> steps = {
        {"QvKolbrin", QvKolbrinInitialize, QvKolbrinFinalize},
        {"QvIndiconsUtils", QvIndiconsUtilsInitialize, QvIndiconsUtilsFinalize},
        {"QvKinematik", QvKinematikInitialize, QvKinematikFinalize},
        {"QvSchlitten", QvSchlittenInitialize, QvSchlittenFinalize},
        {"QvKinRobot", QvKinRobotInitialize, QvKinRobotFinalize},
        {"CncParts", CncPartsInitialize, CncPartsFinalize},
        {"DeaParts", DeaPartsInitialize, DeaPartsFinalize},
    };
    return steps;
}
TModuleSequence& KitSequence() {
    // The table is complete before the sequence is constructed, so at exit it outlives it.
    static TModuleSequence seq(KitSteps().data(), static_cast<int>(KitSteps().size()));
    return seq;
}
} // namespace

void InitializeKitModules() {
    KitSequence().Initialize();
}
void FinalizeKitModules() {
    KitSequence().Finalize();
}
bool KitModulesInitialized() {
    return KitSequence().Initialized();
}
