// The base framework's module table: one entry per unit that owns state, in start order.
#include "SysModules.h"

#include "SysKernel.h"
#include "SysWinDirs.h"
#include "SysWin.Files.h"
#include "SysWin.Tools.h"
#include "SysObj.h"
#include "SysRtti.h"
#include "SysClassMgr.h"
#include "SysVersion.h"
#include "SysXML.h"
#include "FLanguageManager.h"
#include "SysLanguageMgr.h"
#include "SysIAComm.h"
#include "SysJobScheduler.h"
#include "SysTicket.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysThread.h"

// Walks a table of start and end steps up and back down. FDone, the count of steps that ran
// through, ties the two directions together: Initialize raises it step by step, and Finalize
// lowers it again, so a step that was not completed is not undone. The base framework's own table
// sits behind SysSequence, and the free functions at the end forward to that one sequence.
void TModuleSequence::Initialize() {
    if (FStarted) {
        return;
    }
    // Set before the steps run, so a step that calls Initialize again returns at once instead of
    // starting the table anew.
    FStarted = true;
    try {
        for (FDone = 0; FDone < FCount; ++FDone) {
            if (FSteps[FDone].Initialize) {
                FSteps[FDone].Initialize();
            }
        }
    } catch (...) {
        // FDone still names the step that threw, so Finalize begins with the one before it: when
        // step 3 throws, steps 2, 1 and 0 are finalised.
        Finalize();
        throw;
    }
}

void TModuleSequence::Finalize() {
    while (FDone > 0) {
        // Lowered before the call, so a step whose finalisation throws is not tried again.
        --FDone;
        if (FSteps[FDone].Finalize) {
            try {
                FSteps[FDone].Finalize();
            } catch (...) {
                // finalisation goes on for the remaining modules
            }
        }
    }
    // Allows a later Initialize to run the whole table again.
    FStarted = false;
}

namespace {
// A null Initialize still counts as a completed step, so the end step of such an entry runs; the
// message bus, for one, opens on first use and needs closing only. Moving an entry changes both
// its start and its end position.
const TModuleStep SysSteps[] = {
    {"SysKernel", SysKernelInitialize, SysKernelFinalize},
    {"SysWinDirs", SysWinDirsInitialize, SysWinDirsFinalize},
    {"SysLogger", SysLoggerInitialize, SysLoggerFinalize},
    {"SysRegistry", SysRegistryInitialize, SysRegistryFinalize},
    {"SysThread", SysThreadInitialize, SysThreadFinalize},
    {"SysWin.Files", SysWinFilesInitialize, SysWinFilesFinalize},
    {"SysWin.Tools", SysWinToolsInitialize, SysWinToolsFinalize},
    {"SysObj", SysObjInitialize, SysObjFinalize},
    {"SysRtti", SysRttiInitialize, SysRttiFinalize},
    {"SysClassMgr", SysClassMgrInitialize, SysClassMgrFinalize},
    {"SysVersion", SysVersionInitialize, SysVersionFinalize},
    {"SysXML", SysXMLInitialize, SysXMLFinalize},
    {"SysLanguageMgr", SysLanguageMgrInitialize, SysLanguageMgrFinalize},
    {"SysTicket", SysTicketInitialize, SysTicketFinalize},
    {"SysJobScheduler", nullptr, SysJobSchedulerFinalize},
    {"SysMessageBus", nullptr, [] { SetMessageBus(nullptr); }},
    {"SysBroadcast", nullptr, SysBroadcastFinalize},
    {"SysIAComm", nullptr, FreeExternalCommunicator},
    {"FLanguageManager", FLanguageManagerInitialize, FLanguageManagerFinalize},
};
TModuleSequence& SysSequence() {
    static TModuleSequence seq(SysSteps, static_cast<int>(sizeof(SysSteps) / sizeof(SysSteps[0])));
    return seq;
}
} // namespace

void InitializeSysModules() {
    SysSequence().Initialize();
}
void FinalizeSysModules() {
    SysSequence().Finalize();
}
bool SysModulesInitialized() {
    return SysSequence().Initialized();
}
