// The module table of the solids and basic part kinds, in start order.
#include "SolidModules.h"

#include "QvGlobalUtils.FreeCad.h"
#include "QvGlobalUtils.h"
#include "QvOccElement.h"
#include "QvFrameDestGrid.h"
#include "QvGrundplatte.h"
#include "QvPartsLocal.h"
#include "QvQuader.h"
#include "OpenPolyeder.h"
#include "OpenStrucFace.h"
#include "QvKoerper.h"
#include "QvPolyeder.h"
#include "QvZylinder.h"
#include "SysModules.h"

namespace {
// Row order is start order, so a row may only move if no unit needs another one that would then
// start later. The name is plain text beside the two functions, so a renamed unit needs all three
// entries changed.
const TModuleStep SolidSteps[] = {
    {"QvZylinder", QvZylinderInitialize, QvZylinderFinalize},
    {"QvPartsLocal", QvPartsLocalInitialize, QvPartsLocalFinalize},
    {"QvGlobalUtils", QvGlobalUtilsInitialize, QvGlobalUtilsFinalize},
    {"QvOccElement", QvOccElementInitialize, QvOccElementFinalize},
    {"QvGlobalUtils.FreeCad", QvGlobalUtilsFreeCadInitialize, QvGlobalUtilsFreeCadFinalize},
    {"QvFrameDestGrid", QvFrameDestGridInitialize, QvFrameDestGridFinalize},
    {"QvQuader", QvQuaderInitialize, QvQuaderFinalize},
    {"QvGrundplatte", QvGrundplatteInitialize, QvGrundplatteFinalize},
    {"OpenStrucFace", OpenStrucFaceInitialize, OpenStrucFaceFinalize},
    {"OpenPolyeder", OpenPolyederInitialize, OpenPolyederFinalize},
    {"QvKoerper", QvKoerperInitialize, QvKoerperFinalize},
    {"QvPolyeder", QvPolyederInitialize, QvPolyederFinalize},
};
// The local static is built on the first call, whichever public function makes it. All three share
// this one sequence, so the initialized state they see is the same.
TModuleSequence& SolidSequence() {
    // The count is derived from the array, so a new row needs no other change.
    static TModuleSequence seq(SolidSteps,
                               static_cast<int>(sizeof(SolidSteps) / sizeof(SolidSteps[0])));
    return seq;
}
} // namespace

void InitializeSolidModules() {
    SolidSequence().Initialize();
}
void FinalizeSolidModules() {
    SolidSequence().Finalize();
}
bool SolidModulesInitialized() {
    return SolidSequence().Initialized();
}
