// The document-framework wrappers' module table, in start order.
#include "OcdDocModules.h"

#include "SysModules.h"
#include "ocd.CDF.h"
#include "ocd.CDM.h"
#include "ocd.Quantity.h"
#include "ocd.Resource.h"
#include "ocd.StepCAFControl.h"
#include "ocd.TDataStd.h"
#include "ocd.TDF.h"
#include "ocd.TDocStd.h"
#include "ocd.XCAFApp.h"
#include "ocd.XCAFDoc.h"

namespace {
// Starts and stops the document-framework wrappers through one table, whose rows pair a module's
// name with its start and end routine. A row must stand below the modules its header builds on:
// ocd.CDF after ocd.CDM, ocd.XCAFDoc after ocd.Quantity and ocd.TDocStd.
const TModuleStep OcdDocSteps[] = {
    {"ocd.TDF", OcdTDFInitialize, OcdTDFFinalize},
    {"ocd.Resource", OcdResourceInitialize, OcdResourceFinalize},
    {"ocd.CDM", OcdCDMInitialize, OcdCDMFinalize},
    {"ocd.CDF", OcdCDFInitialize, OcdCDFFinalize},
    {"ocd.TDocStd", OcdTDocStdInitialize, OcdTDocStdFinalize},
    {"ocd.XCAFApp", OcdXCAFAppInitialize, OcdXCAFAppFinalize},
    {"ocd.Quantity", OcdQuantityInitialize, OcdQuantityFinalize},
    {"ocd.XCAFDoc", OcdXCAFDocInitialize, OcdXCAFDocFinalize},
    {"ocd.StepCAFControl", OcdStepCAFControlInitialize, OcdStepCAFControlFinalize},
    {"ocd.TDataStd", OcdTDataStdInitialize, OcdTDataStdFinalize},
};
// Created on the first call and then shared, so start and end work on the same sequence. The count
// comes from the array, so a new row needs no other change here.
TModuleSequence& OcdDocSequence() {
    static TModuleSequence seq(OcdDocSteps,
                               static_cast<int>(sizeof(OcdDocSteps) / sizeof(OcdDocSteps[0])));
    return seq;
}
} // namespace

void InitializeOcdDocModules() {
    OcdDocSequence().Initialize();
}
void FinalizeOcdDocModules() {
    OcdDocSequence().Finalize();
}
