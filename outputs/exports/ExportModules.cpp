// The module table of the model exports, in start order.
#include "ExportModules.h"

#include <vector>

#include "ExportStep.h"
#include "FFreeCadLathe.h"
#include "FreeCadLatheModel.h"
#include "FreeCadLatheUtils.h"
#include "OpenIGESWriter.h"
#include "OpenSTLWriter.h"
#include "QvFixtureExport.h"
#include "QvVRMLExport.h"
#include "SysIGES.h"
#include "SysModules.h"

namespace {
// Pairs the start routine of each export module with its finish routine in one list and runs them
// through a single TModuleSequence, to which the public functions forward. Both objects are
// function-local statics, so neither is built before the first call. The sequence asks for the
// list while it is itself being constructed; the list is therefore complete first and destroyed
// last, which keeps the pointer handed to the sequence valid.
const std::vector<TModuleStep>& ExportSteps() {
    static const std::vector<TModuleStep> steps = {
        {"OpenSTLWriter", OpenSTLWriterInitialize, OpenSTLWriterFinalize},
        {"SysIGES", SysIGESInitialize, SysIGESFinalize},
        {"OpenIGESWriter", OpenIGESWriterInitialize, OpenIGESWriterFinalize},
        {"QvVRMLExport", QvVRMLExportInitialize, QvVRMLExportFinalize},
        {"ExportStep", ExportStepInitialize, ExportStepFinalize},
        {"QvFixtureExport", QvFixtureExportInitialize, QvFixtureExportFinalize},
        {"FreeCadLatheModel", FreeCadLatheModelInitialize, FreeCadLatheModelFinalize},
        {"FreeCadLatheUtils", FreeCadLatheUtilsInitialize, FreeCadLatheUtilsFinalize},
        {"FFreeCadLathe", FFreeCadLatheInitialize, FFreeCadLatheFinalize},
    };
    return steps;
}
TModuleSequence& ExportSequence() {
    static TModuleSequence seq(ExportSteps().data(), static_cast<int>(ExportSteps().size()));
    return seq;
}
} // namespace

void InitializeExportModules() {
    ExportSequence().Initialize();
}
void FinalizeExportModules() {
    ExportSequence().Finalize();
}
bool ExportModulesInitialized() {
    return ExportSequence().Initialized();
}
