// The CAD-output lookups of the bill of materials and their default rules.
#include "StepNames.h"

#include "SysKernel.h"

// Routes three lookups through one shared set of replaceable functions, created with the defaults
// on first use. GetStepName, GetDimsFromAda and GetAdaY forward to whatever is installed at the
// time of the call. The default name rule reads the folder below on each call, so it can be set at
// any time before.
std::string StepNameOutputFolder;

namespace {

TStepNameHooks DefaultHooks() {
    TStepNameHooks h;
    h.GetStepName = DefaultGetStepName;
    h.GetDimsFromAda = [](int, const std::string&) { return std::string(); };
    h.GetAdaY = [](int, double&) { return false; };
    return h;
}

} // namespace

TStepNameHooks& StepNameHooks() {
    static TStepNameHooks hooks = DefaultHooks();
    return hooks;
}

void ResetStepNameHooks() {
    StepNameHooks() = DefaultHooks();
}

// The first "Ada-" counts and a separator must follow it: Typ "SP" with "x\Ada-7\y" and no output
// folder gives "SP_Ada-07.stp". On false, Res is left as it was.
bool DefaultGetStepName(const std::string& FileName, const std::string& Typ, std::string& Res) {
    const size_t p = FileName.find("Ada-");
    if (p == std::string::npos) {
        return false;
    }
    const size_t from = p + 4;
    const size_t end = FileName.find_first_of("\\/", from);
    if (end == std::string::npos) {
        return false;
    }
    std::string n = FileName.substr(from, end - from);
    if (n.size() == 1) {
        n = "0" + n;
    }
    const std::string name = Typ + "_Ada-" + n + ".stp";
    Res = StepNameOutputFolder.empty() ? name : JoinPath(StepNameOutputFolder, name);
    return true;
}

bool GetStepName(const std::string& FileName, const std::string& Typ, std::string& Res) {
    return StepNameHooks().GetStepName(FileName, Typ, Res);
}

std::string GetDimsFromAda(int AdaRefId, const std::string& Typ) {
    return StepNameHooks().GetDimsFromAda(AdaRefId, Typ);
}

bool GetAdaY(int AdaRefId, double& Y) {
    return StepNameHooks().GetAdaY(AdaRefId, Y);
}
