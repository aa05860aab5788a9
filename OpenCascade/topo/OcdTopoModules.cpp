// The shape wrappers' module table, in start order.
#include "OcdTopoModules.h"

#include "SysModules.h"
#include "ocd.IFSelect.h"
#include "ocd.IgesControl.h"
#include "ocd.StepControl.h"
#include "ocd.StlAPI.h"
#include "ocd.TopExp.h"
#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"
#include "ocd.XSControl.h"

namespace {
const TModuleStep OcdTopoSteps[] = {
    {"ocd.TopoDS", OcdTopoDSInitialize, OcdTopoDSFinalize},
    {"ocd.TopTools", OcdTopToolsInitialize, OcdTopToolsFinalize},
    {"ocd.TopExp", OcdTopExpInitialize, OcdTopExpFinalize},
    {"ocd.IFSelect", OcdIFSelectInitialize, OcdIFSelectFinalize},
    {"ocd.XSControl", OcdXSControlInitialize, OcdXSControlFinalize},
    {"ocd.StepControl", OcdStepControlInitialize, OcdStepControlFinalize},
    {"ocd.IgesControl", OcdIgesControlInitialize, OcdIgesControlFinalize},
    {"ocd.StlAPI", OcdStlAPIInitialize, OcdStlAPIFinalize},
};
TModuleSequence& OcdTopoSequence() {
    static TModuleSequence seq(OcdTopoSteps,
                               static_cast<int>(sizeof(OcdTopoSteps) / sizeof(OcdTopoSteps[0])));
    return seq;
}
} // namespace

void InitializeOcdTopoModules() {
    OcdTopoSequence().Initialize();
}
void FinalizeOcdTopoModules() {
    OcdTopoSequence().Finalize();
}
