// The main window's core under test.
#include "GestalterTestSupport.h"

#include "Pathes.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "model/BaseModelTestSupport.h"

GestalterTest::TProjects::TProjects() {
    CreateProjectManager("qvx-main.ini");
}

GestalterTest::TProjects::~TProjects() {
    // Both global pointers are dropped before the list is cleared, so neither can refer to an
    // entry that has been removed. The project manager made in the constructor is shut down last.
    SetCurrentBaseModel(nullptr);
    SetShownProjectItem(nullptr);
    BaseModelList().Clear();
    SysProjectFinalize();
}

GestalterTest::GestalterTest() {
    // A run of all tests in one process shares the settings store.
    AppSettings().EraseSection("Project");
    // Gives each test a core with the standard companions; a test that needs others calls MakeCore
    // again.
    MakeCore(Companions());
}

void GestalterTest::MakeCore(const TGestalterCompanions& C) {
    // When a core exists already, the new one is complete before the assignment destroys the old
    // one, so both live for a moment. The hooks below are set anew on each core.
    Core = std::make_unique<TGestalterMF>(View, Dialogs, C);
    auto& hooks = Core->ProjectHooks;
    hooks.ExecQvBuilder = [this](TQvBuilderCommand C) {
        Events.push_back("hook.ExecQvBuilder " + TEnum<TQvBuilderCommand>::Name(C));
    };
    hooks.StartBuilderAfterOpen = [this] { Events.push_back("hook.StartBuilderAfterOpen"); };
    hooks.StopPseudoModal = [this] { Events.push_back("hook.StopPseudoModal"); };
    hooks.ProgramTitle = [] { return std::string("Qv-Tessaro"); };
}

GestalterTest::~GestalterTest() {
    // The core goes first, while the view, dialogs and companions it was given still exist; the
    // global path settings are reset afterwards.
    Core.reset();
    PathSettings() = {};
    ClearPathMacros();
}

TGestalterCompanions GestalterTest::Companions() {
    TGestalterCompanions c;
    c.Toolbox = &Toolbox;
    c.AdaptationTable = &AdaTable;
    c.ConsoleEditor = &Console;
    c.ProfileAssi = &Profile;
    c.SpecSheet = &Sheet;
    c.ValueInput = &ValueInput;
    c.InfoWindow = &Info;
    return c;
}

TEvents GestalterTest::Take(const std::string& Prefix) {
    TEvents res;
    for (const std::string& e : Events) {
        if (e.rfind(Prefix, 0) == 0) {
            res.push_back(e);
        }
    }
    // Clears everything, including events that did not match. Take("hook.") therefore also
    // discards toolbox events recorded since the last call.
    Events.clear();
    return res;
}

std::string GestalterTest::MakeDesign(const std::string& Name, const std::string& Lines) {
    return MakeProject(Folders.Tmp, Name,
                       {{"qvx-main.ini", IniText("[VersionInfo]\nFileVersionId=1.0.0.13000\n" +
                                                 WithDesignSections(Lines))}});
}
