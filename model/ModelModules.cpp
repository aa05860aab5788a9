// The design model's module table, in start order.
#include "ModelModules.h"

#include "BaseModelObjects.h"
#include "FChamFill.h"
#include "FFaceCut.h"
#include "RobotFiles.h"
#include "SysModules.h"

namespace {
const TModuleStep ModelSteps[] = {
    {"BaseModelObjects", BaseModelObjectsInitialize, BaseModelObjectsFinalize},
    {"FChamFill", FChamFillInitialize, FChamFillFinalize},
    {"FFaceCut", FFaceCutInitialize, FFaceCutFinalize},
    {"RobotFiles", RobotFilesInitialize, RobotFilesFinalize},
};
TModuleSequence& ModelSequence() {
    static TModuleSequence seq(ModelSteps,
                               static_cast<int>(sizeof(ModelSteps) / sizeof(ModelSteps[0])));
    return seq;
}
} // namespace

void InitializeModelModules() {
    ModelSequence().Initialize();
}
void FinalizeModelModules() {
    ModelSequence().Finalize();
}
bool ModelModulesInitialized() {
    return ModelSequence().Initialized();
}
