// The main window's core with recording companions, a builder host with recording builders, a
// design as the current base model, private folders and settings, and a recording UI hook.
#pragma once

#include <gtest/gtest.h>

#include "BaseModelObjects.h"
#include "GestalterRecorders.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace GestalterTest {

// Wires the recorders together but makes no core itself; View, Dialogs and Companions are what a
// TGestalterMF is built from. Host, Companions and two process-wide settings hold pointers into
// this object, so it has to stay in place while they are in use.
class TGestalterRig {
public:
    explicit TGestalterRig(const std::string& AppName) : Folders(AppName) {
        Host.ProjectFileName = [] { return std::string("/p/a.qvx"); };
        Host.ProjectWorkName = [] { return std::string("/w/qvx-main.ini"); };
        Host.SetBuilder(mfQBMain, &QB);
        Host.SetBuilder(mfICMain, &IC);
        Host.SetBuilder(mfMFMain, &MF);
        Host.SetBuilder(mfFSMain, &FSB);
        Companions.BuilderHost = &Host;
        Companions.Projects = &Projects;
        Companions.Toolbox = &Toolbox;
        Companions.ConsoleEditor = &Console;
        Companions.AdaptationTable = &Table;
        Companions.Builders = &Builders;
        SetCurrentBaseModel(&Model);
        SetMarkProjectModifiedHandler([this] { Log.push_back("Modified"); });
    }
    // Undoes the two process-wide settings, as both refer to members that are about to go.
    ~TGestalterRig() {
        SetMarkProjectModifiedHandler(nullptr);
        SetCurrentBaseModel(nullptr);
    }
    // Returns the lines since the last call and leaves the log empty. The vector object itself
    // stays, so the recorders' references remain valid.
    L Take() { return std::exchange(Log, {}); }
    std::vector<std::string> Messages() {
        std::vector<std::string> R;
        for (const auto& S : Hook.Shown)
            R.push_back(S.Text);
        Hook.Shown.clear();
        return R;
    }

    // Declared first because the recorders take it by reference; it is therefore also destroyed
    // after them.
    L Log;
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TTestAppFolders Folders;
    // Needs Folders, which must stay declared above it.
    TPrivateRegistry Registry{Folders.Tmp / "config"};
    TQvBuilderMF Host;
    TRecBuilder QB{Log, "QB"}, IC{Log, "IC"}, MF{Log, "MF"}, FSB{Log, "FSB"};
    TRecProjects Projects{Log};
    TRecToolbox Toolbox{Log};
    TRecConsoleEditor Console{Log};
    TRecAdaptationTable Table{Log};
    TRecBuilders Builders{Log};
    TRecView View{Log};
    TRecDialogs Dialogs{Log};
    TGestalterCompanions Companions;
    TBaseModel Model;
};

} // namespace GestalterTest
