// Projects made for the design model's tests: a folder of files packed into a project
// container, loaded through the model list under a recording UI hook.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BaseModelObjects.h"
#include "QvTestSupport.h"
#include "SysUiHook.h"

// Files by their name inside the project ("qvx-main.ini", "Ada-01/FaceCut.ini").
using TProjectFiles = std::map<std::string, std::string>;

// Packs the files into "<name>.qvx" inside the folder and gives its name.
std::string MakeProject(const TTempFolder& Tmp, const std::string& Name,
                        const TProjectFiles& Files);
// Packs a copy of a folder of the test data.
std::string MakeProjectFromData(const TTempFolder& Tmp, const std::string& Name,
                                const std::string& DataFolder);
// The files of a folder, by their names inside it.
TProjectFiles ReadFolder(const std::string& Dir);
// An ini text of CR LF lines from lines given with "\n".
std::string IniText(const std::string& Lines);
// The lines with the sections every design holds ("[Rahmen]", "[Faces]", "[Ada]") added where
// they lack them.
std::string WithDesignSections(const std::string& Lines);

// The same files and bytes, naming the first difference.
testing::AssertionResult SameFiles(const TProjectFiles& Expected, const TProjectFiles& Actual);

// A model list and a recording UI hook for one test.
class TBaseModelTest : public testing::Test {
protected:
    void TearDown() override;
    // The design file of a project holding only that text (and further files).
    TBaseModel* Load(const std::string& MainIni, const TProjectFiles& More = {});
    TBaseModel* LoadFiles(const TProjectFiles& Files);
    // A new, empty project: its work folder has an empty design file.
    TSysProjectManager::TItem* NewProject(const std::string& Name);
    // The whole text shown, messages joined with "|".
    std::string ShownText() const;

    TTempFolder Tmp;
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    int ProjectCount = 0;
};
