// The builder host with recording builders: the commands, the switch of builders, the
// project settings kept in step, the new-foot-plate report and the dispatch of the project
// events.
#include <gtest/gtest.h>

#include "FTrivexBuilderMain.h"
#include "GlobalQv.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace {

class TRecordingBuilder : public TQvBuilder {
public:
    TRecordingBuilder(const char* Name, std::vector<std::string>& Log) : FName(Name), FLog(Log) {}
    void StartExecute(TObject*) override { Add("Start"); }
    void StopExecute() override { Add("Stop"); }
    void Execute(TQvBuilderCommand Cmd, TObject*, TBaseModel*) override {
        Add("Execute " + TEnum<TQvBuilderCommand>::Name(Cmd));
    }
    void Select(const std::string& S) override { Add("Select " + S); }
    void PrepareExport(const std::string& FN, bool) override { Add("PrepareExport " + FN); }
    void SetDoLoadViewParams() override { Add("DoLoadViewParams"); }
    void SaveBuilderViewParams(const std::string& FN) override { Add("SaveView " + FN); }
    void LoadProject() override { Add("LoadProject"); }
    void ModellSaveParams() override { Add("SaveParams"); }
    void LoadTFD() override { Add("LoadTFD"); }
    int NewFootPlateCount() const override { return FootPlates; }
    int FootPlates = 0;

private:
    void Add(const std::string& S) { FLog.push_back(FName + "." + S); }
    std::string FName;
    std::vector<std::string>& FLog;
};

class BuilderHost : public testing::Test {
protected:
    void SetUp() override {
        Host.ProjectFileName = [this] { return Project; };
        Host.ProjectWorkName = [] { return std::string("/w/qvx-main.ini"); };
        Host.SetBuilder(mfQBMain, &QB);
        Host.SetBuilder(mfICMain, &IC);
        Host.SetBuilder(mfMFMain, &MF);
        Host.SetBuilder(mfFSMain, &FS);
    }
    std::vector<std::string> Take() { return std::exchange(Log, {}); }
    std::vector<std::string> Log;
    TRecordingBuilder QB{"QB", Log}, IC{"IC", Log}, MF{"MF", Log}, FS{"FS", Log};
    std::string Project = "/p/a.qvx";
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TTestAppFolders Folders{"BuilderHost"};
    struct TRegistry {
        TRegistry() : Mode(RegistryMode()) { SetRegistryMode(rkRegistry); }
        ~TRegistry() {
            FreeAppSettings();
            SetRegistryMode(Mode);
        }
        int Mode;
    } Registry;
    TQvBuilderMF Host;
};

using L = std::vector<std::string>;

} // namespace

TEST_F(BuilderHost, CommandsAndTheCurrentBuilder) {
    EXPECT_NE(TGlobalQv::Model(), nullptr) << "the builder model exists with the host";
    struct TCase {
        TQvBuilderCommand Cmd;
        TMainForms Form;
        L Calls;
    };
    const TCase cases[] = {
        {qvbLoadSilent, mfNone, {"QB.LoadProject"}},
        {qvbNone, mfNone, {}},
        {qvbShow, mfQBMain, {"QB.DoLoadViewParams", "QB.Execute qvbShow"}},
        {qvbBuildNormal, mfQBMain, {"QB.Execute qvbBuildNormal"}},
        {qvbFrame, mfMFMain, {"QB.Stop", "MF.DoLoadViewParams", "MF.Execute qvbFrame"}},
        {qvbLoad, mfQBMain, {"MF.Stop", "QB.DoLoadViewParams", "QB.Execute qvbLoad"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TQvBuilderCommand>::Name(c.Cmd));
        Host.ShowQvBuilder(c.Cmd, nullptr, nullptr);
        EXPECT_EQ(Host.CurrForm(), c.Form);
        EXPECT_EQ(Take(), c.Calls);
    }
    Host.ShowFSBuilder(nullptr);
    EXPECT_EQ(Take(), (L{"QB.Stop", "FS.Start"})) << "the freestyle builder has no flag";
    Host.HideBuilder();
    EXPECT_EQ(Take(), L{"FS.Stop"});
    Host.HideBuilder();
    EXPECT_TRUE(Take().empty()) << "the same builder again: nothing";
}

TEST_F(BuilderHost, NewFootPlateReport) {
    struct TCase {
        TQvBuilderCommand Cmd;
        int Count;
        const char* Text;
    };
    const TCase cases[] = {
        {qvbBuildQuick, 1, "Es ist eine neue Fußplatte hinzugefügt worden."},
        {qvbBuildNormal, 2, "Es sind 2 neue Fußplatten hinzugefügt worden."},
        {qvbBuildNormal, 0, nullptr},
        {qvbBuildNormal, -1, nullptr},
        {qvbLoad, 3, nullptr},
        {qvbShow, 3, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Count);
        Hook.Shown.clear();
        QB.FootPlates = c.Count;
        Host.ShowQvBuilder(c.Cmd, nullptr, nullptr);
        if (!c.Text) {
            EXPECT_TRUE(Hook.Shown.empty());
            continue;
        }
        ASSERT_EQ(Hook.Shown.size(), 1u);
        EXPECT_NE(Hook.Shown[0].Text.find(c.Text), std::string::npos) << Hook.Shown[0].Text;
        EXPECT_NE(Hook.Shown[0].Text.find("Bitte Lage überprüfen und erneut \"Start\" auslösen"),
                  std::string::npos);
    }
}

TEST_F(BuilderHost, ProjectEventsAndDispatch) {
    Host.UpdateBuilderProject();
    EXPECT_EQ(Take(), L{"QB.LoadProject"});
    Host.UpdateBuilderProject();
    EXPECT_TRUE(Take().empty()) << "same project: no reload";
    Host.AfterLoadProject();
    EXPECT_EQ(Take(), L{"QB.LoadProject"}) << "the same name reloads after a project load";
    Project = "/p/b.qvx";
    Host.BuilderFacesLoad();
    EXPECT_EQ(Take(), (L{"QB.LoadProject", "QB.LoadTFD"}));
    EXPECT_EQ(Host.CurrBuilderProject(), "/p/b.qvx");

    Host.BeforeSaveProject();
    EXPECT_EQ(Take(), L{"QB.SaveParams"}) << "no builder current: no view parameters";
    Host.ShowICBuilder(nullptr);
    Take();
    Host.BeforeSaveProject();
    EXPECT_EQ(Take(), (L{"QB.SaveParams", "IC.SaveView /w/qvx-main.ini"}));

    Host.PrepareExport("x", true);
    EXPECT_EQ(Take(), L{"QB.PrepareExport x"}) << "any builder but freestyle: the standard one";
    Host.ShowFSBuilder(nullptr);
    Take();
    Host.PrepareExport("y", false);
    EXPECT_EQ(Take(), L{"FS.PrepareExport y"});
    Host.SelectBuilder("Sub1");
    EXPECT_EQ(Take(), (L{"QB.Select Sub1", "MF.Select Sub1"}));
}
