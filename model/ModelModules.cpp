// The design model's module table, in start order.
#include "ModelModules.h"

#include "BaseModelObjects.h"
#include "FChamFill.h"
#include "FFaceCut.h"
#include "FrameDock.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvBlockverbinder.h"
#include "QvAddOn.h"
#include "QvComment.h"
#include "QvFootplate.h"
#include "QvFreeStyleUtils.h"
#include "QvProperties.h"
#include "RobotFiles.h"
#include "SysModules.h"

namespace {
// A row pairs a module's name with its start and end functions, and its place in the table is its
// place in the start order. A module that relies on another at start must therefore stand below
// it.
const TModuleStep ModelSteps[] = {
    {"BaseModelObjects", BaseModelObjectsInitialize, BaseModelObjectsFinalize},
    {"QvProperties", QvPropertiesInitialize, QvPropertiesFinalize},
    {"QvComment", QvCommentInitialize, QvCommentFinalize},
    {"QvAdaptation", QvAdaptationInitialize, QvAdaptationFinalize},
    {"QvFreeStyleUtils", QvFreeStyleUtilsInitialize, QvFreeStyleUtilsFinalize},
    {"QvFootplate", QvFootplateInitialize, QvFootplateFinalize},
    {"QvAddOn", QvAddOnInitialize, QvAddOnFinalize},
    {"QvBlockverbinder", QvBlockverbinderInitialize, QvBlockverbinderFinalize},
    {"FrameDock", FrameDockInitialize, FrameDockFinalize},
    {"ModelQv", ModelQvInitialize, ModelQvFinalize},
    {"FChamFill", FChamFillInitialize, FChamFillFinalize},
    {"FFaceCut", FFaceCutInitialize, FFaceCutFinalize},
    {"RobotFiles", RobotFilesInitialize, RobotFilesFinalize},
};
// The sequence is built on the first call and then shared by the three functions below, so the
// query answers for the same object that was started and ended. Its length comes from the array
// itself, 13 rows now, so a new row needs no second edit.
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
