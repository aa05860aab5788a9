// The GUI modules' start table, run after the core's modules.
#include "SysGuiApp.Gui.h"

#include "SysModules.h"

namespace {
const TModuleStep GuiSteps[] = {
    {"SysGuiApp", nullptr, nullptr},
};
TModuleSequence& GuiSequence() {
    static TModuleSequence seq(GuiSteps, static_cast<int>(sizeof(GuiSteps) / sizeof(GuiSteps[0])));
    return seq;
}
} // namespace

void InitializeSysGuiModules() {
    GuiSequence().Initialize();
}
void FinalizeSysGuiModules() {
    GuiSequence().Finalize();
}
