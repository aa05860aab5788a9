// The render kernel's module table, in start order.
#include "OpenGLModules.h"

#include "DrawKernel.h"
#include "DrawKernelTypes.h"
#include "OpenBasics.h"
#include "OpenBufferedObject.h"
#include "OpenMacro.h"
#include "OpenTesselator.h"
#include "OpenText.h"
#include "OpenUtils.h"
#include "SysCompilableGraphicObject.h"
#include "SysModules.h"

namespace {
// Starts and ends the render kernel's modules through one shared sequence built over a table of
// names with their start and end functions. The three public functions only forward to that
// sequence, so they act on and report the same state. A module that relies on another one at start
// has to stand below it in the table.
const TModuleStep OpenGLSteps[] = {
    {"OpenTesselator", OpenTesselatorInitialize, OpenTesselatorFinalize},
    {"DrawKernelTypes", DrawKernelTypesInitialize, DrawKernelTypesFinalize},
    {"DrawKernel", DrawKernelInitialize, DrawKernelFinalize},
    {"SysCompilableGraphicObject", SysCompilableGraphicObjectInitialize,
     SysCompilableGraphicObjectFinalize},
    {"OpenUtils", OpenUtilsInitialize, OpenUtilsFinalize},
    {"OpenBasics", OpenBasicsInitialize, OpenBasicsFinalize},
    {"OpenMacro", OpenMacroInitialize, OpenMacroFinalize},
    {"OpenText", OpenTextInitialize, OpenTextFinalize},
    {"OpenBufferedObject", OpenBufferedObjectInitialize, OpenBufferedObjectFinalize},
};
TModuleSequence& OpenGLSequence() {
    // Built on the first call; the row count comes from the array itself, so a new row needs no
    // other edit.
    static TModuleSequence seq(OpenGLSteps,
                               static_cast<int>(sizeof(OpenGLSteps) / sizeof(OpenGLSteps[0])));
    return seq;
}
} // namespace

void InitializeOpenGLModules() {
    OpenGLSequence().Initialize();
}
void FinalizeOpenGLModules() {
    OpenGLSequence().Finalize();
}
bool OpenGLModulesInitialized() {
    return OpenGLSequence().Initialized();
}
