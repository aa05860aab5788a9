// The two CAD-output lookups the bill of materials needs (STEP name of a special part, the
// dimension text of an adaptation's solid), behind settable hooks so that the CAD output can
// install its own and tests can give theirs.
#pragma once

#include <functional>
#include <string>

struct TStepNameHooks {
    // The STEP name of a special part; false when FileName holds no "Ada-xx" folder.
    std::function<bool(const std::string& FileName, const std::string& Typ, std::string& Res)>
        GetStepName;
    // The dimension text of the solid named Typ of the adaptation with the reference id.
    std::function<std::string(int AdaRefId, const std::string& Typ)> GetDimsFromAda;
    // The adaptation's "Y" value; false when there is no such adaptation.
    std::function<bool(int AdaRefId, double& Y)> GetAdaY;
};

// The installed hooks (the defaults below until someone sets others).
TStepNameHooks& StepNameHooks();
// Restores the defaults.
void ResetStepNameHooks();

// The output folder the default STEP names are placed in (empty: none).
extern std::string StepNameOutputFolder;
// Default rule: "<Typ>_Ada-<nn>.stp" in the output folder, nn being the text between "Ada-" and
// the next folder separator, with a leading "0" when it has one character.
bool DefaultGetStepName(const std::string& FileName, const std::string& Typ, std::string& Res);

bool GetStepName(const std::string& FileName, const std::string& Typ, std::string& Res);
std::string GetDimsFromAda(int AdaRefId, const std::string& Typ);
bool GetAdaY(int AdaRefId, double& Y);
