// The element model's module table, in start order.
#include "ElementModules.h"

#include "QvAttributes.h"
#include "QvBase.h"
#include "QvQueryList.h"
#include "QvDocks.h"
#include "QvIndicons.h"
#include "QvObj.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysModules.h"

namespace {
// Holds an ordered table of unit start and finish functions in one shared TModuleSequence.
// Initialize, Finalize and the query all forward to that one object, so they see the same state.
const TModuleStep ElementSteps[] = {
    {"QvUtils", QvUtilsInitialize, QvUtilsFinalize},
    {"QvVolume", QvVolumeInitialize, QvVolumeFinalize},
    {"QvObj", QvObjInitialize, QvObjFinalize},
    {"QvBase", QvBaseInitialize, QvBaseFinalize},
    {"QvAttributes", QvAttributesInitialize, QvAttributesFinalize},
    {"QvQueryList", QvQueryListInitialize, QvQueryListFinalize},
    {"QvIndicons", QvIndiconsInitialize, QvIndiconsFinalize},
    {"QvDocks", QvDocksInitialize, QvDocksFinalize},
};
TModuleSequence& ElementSequence() {
    static TModuleSequence seq(ElementSteps,
                               static_cast<int>(sizeof(ElementSteps) / sizeof(ElementSteps[0])));
    // The sequence is built on the first call and reused afterwards. Its length is derived from
    // the array, so a ninth row would be counted without another edit.
    return seq;
}
} // namespace

void InitializeElementModules() {
    ElementSequence().Initialize();
}
void FinalizeElementModules() {
    ElementSequence().Finalize();
}
bool ElementModulesInitialized() {
    return ElementSequence().Initialized();
}
