// The builder host with recording builders: the commands, the switch of builders, the
// project settings kept in step, the new-foot-plate report and the dispatch of the project
// events.
#include <gtest/gtest.h>

#include "DrawingKernel.h"
#include "FMeasure.h"
#include "FQvComment.h"
#include "FQvViewer.h"
#include "FTrivexBuilderMain.h"
#include "ModelQv.h"
#include "QvComment.h"
#include "SysHelpTools.h"
#include "GlobalQv.h"
#include "BuildersTestSupport.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace {

// Writes its calls as "name.call" into a log shared by all four builders, so a test can check the
// order of calls across builders and not just within one.
class TRecordingBuilder : public TQvBuilder {
public:
    // The log is held by reference and has to outlive the builder.
    TRecordingBuilder(const char* Name, std::vector<std::string>& Log) : FName(Name), FLog(Log) {}
    void StartExecute(TObject*) override { Add("Start"); }
    void StopExecute() override { Add("Stop"); }
    void Execute(TQvBuilderCommand Cmd, TObject*, TBaseModel*) override {
        Add("Execute " + TEnum<TQvBuilderCommand>::Name(Cmd));
    }
    void Select(const std::string& S) override { Add("Select " + S); }
    // The flag is left out of the log entry, so the tests check which builder gets the export and
    // under which name, but not the flag.
    bool PrepareExport(const std::string& FN, bool) override {
        Add("PrepareExport " + FN);
        return true;
    }
    void SetDoLoadViewParams() override { Add("DoLoadViewParams"); }
    void SaveBuilderViewParams(const std::string& FN) override { Add("SaveView " + FN); }
    void LoadProject() override { Add("LoadProject"); }
    void ModellSaveParams() override { Add("SaveParams"); }
    void LoadTFD() override { Add("LoadTFD"); }
    void ReturnToSelectMode() override { Add("Select mode"); }
    void ForgetDesign() override { Add("ForgetDesign"); }
    // Not logged, so the host may ask for the count without changing the expected call lists.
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
        // Reads Project at each call, so assigning a new name in a test looks to the host like a
        // change of project.
        Host.ProjectFileName = [this] { return Project; };
        Host.ProjectWorkName = [] { return std::string("/w/qvx-main.ini"); };
        // The host gets plain addresses of the fixture's builders and does not own them.
        Host.SetBuilder(mfQBMain, &QB);
        Host.SetBuilder(mfICMain, &IC);
        Host.SetBuilder(mfMFMain, &MF);
        Host.SetBuilder(mfFSMain, &FS);
    }
    // Returns the log and leaves it empty, so each check covers just the calls since the previous
    // Take.
    std::vector<std::string> Take() { return std::exchange(Log, {}); }
    // Declared before the builders, which bind a reference to it in their initializers.
    std::vector<std::string> Log;
    TRecordingBuilder QB{"QB", Log}, IC{"IC", Log}, MF{"MF", Log}, FS{"FS", Log};
    std::string Project = "/p/a.qvx";
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TTestAppFolders Folders{"BuilderHost"};
    BuildersTest::TRegistryScope Registry;
    // Declared last, so it is made after the folders, the hook and the registry scope are in place
    // and is destroyed before the builders it points to.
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
    // The rows run in sequence on one host, and each starts from the builder the previous one
    // left. A silent load reaches QB without making it current, so qvbShow has no builder to stop.
    // qvbBuildNormal stays with QB and thus neither stops it nor asks for its view parameters
    // again. qvbFrame changes to MF: the old builder stops before the new one is prepared and
    // executed.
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
    // Hiding leaves no current builder, which is why the second call below has nothing to stop.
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
    // A report needs both a build command and a count above zero: the count of 3 stays silent with
    // qvbLoad and qvbShow, and 0 and -1 stay silent with a build. One plate has its own singular
    // sentence, larger counts are written as a number.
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
        // The hook collects messages over the whole test, so they are dropped before each case.
        Hook.Shown.clear();
        // Set before the command, because the host asks the builder for its count while handling
        // it.
        QB.FootPlates = c.Count;
        Host.ShowQvBuilder(c.Cmd, nullptr, nullptr);
        if (!c.Text) {
            EXPECT_TRUE(Hook.Shown.empty());
            continue;
        }
        // Must hold before Shown[0] is read, hence ASSERT and not EXPECT.
        ASSERT_EQ(Hook.Shown.size(), 1u);
        EXPECT_NE(Hook.Shown[0].Text.find(c.Text), std::string::npos) << Hook.Shown[0].Text;
        EXPECT_NE(Hook.Shown[0].Text.find("Bitte Lage überprüfen und erneut \"Start\" auslösen"),
                  std::string::npos);
    }
}

TEST_F(BuilderHost, ProjectEventsAndDispatch) {
    Host.BeforeLoadProject();
    EXPECT_EQ(Take(),
              (L{"QB.ForgetDesign", "IC.ForgetDesign", "MF.ForgetDesign", "FS.ForgetDesign"}))
        << "before the design and the model go, every builder lets them go";
    // Nothing has been loaded yet, so the project name counts as new and QB loads it; the repeat
    // below finds the name unchanged.
    Host.UpdateBuilderProject();
    EXPECT_EQ(Take(), L{"QB.LoadProject"});
    Host.UpdateBuilderProject();
    EXPECT_TRUE(Take().empty()) << "same project: no reload";
    // Reloading is needed here although the name is the same, since the file behind it may have
    // been read anew.
    Host.AfterLoadProject();
    EXPECT_EQ(Take(), L{"QB.LoadProject"}) << "the same name reloads after a project load";
    Project = "/p/b.qvx";
    // The name has changed, so the project must be loaded first and the TFD after it.
    Host.BuilderFacesLoad();
    EXPECT_EQ(Take(), (L{"QB.LoadProject", "QB.LoadTFD"}));
    EXPECT_EQ(Host.CurrBuilderProject(), "/p/b.qvx");

    Host.BeforeSaveProject();
    EXPECT_EQ(Take(), L{"QB.SaveParams"}) << "no builder current: no view parameters";
    Host.ShowICBuilder(nullptr);
    // Discards the entries from switching to IC, which are not the subject here.
    Take();
    Host.BeforeSaveProject();
    EXPECT_EQ(Take(), (L{"QB.SaveParams", "IC.SaveView /w/qvx-main.ini"}));

    // IC is current at this point, and still QB prepares the export.
    Host.PrepareExport("x", true);
    EXPECT_EQ(Take(), L{"QB.PrepareExport x"}) << "any builder but freestyle: the standard one";
    Host.ShowFSBuilder(nullptr);
    Take();
    Host.PrepareExport("y", false);
    EXPECT_EQ(Take(), L{"FS.PrepareExport y"});
    // The selection goes to QB and MF regardless of the current builder: FS is current here and
    // gets nothing.
    Host.SelectBuilder("Sub1");
    EXPECT_EQ(Take(), (L{"QB.Select Sub1", "MF.Select Sub1"}));
}

TEST_F(BuilderHost, TheCommentDialogEditsOrAddsIntoTheRightModel) {
    TModelQv& M = *TGlobalQv::Model();
    std::vector<TModelQv*> Written;
    int Closed = 0;
    Host.OnWriteComments = [&](TModelQv& Model) { Written.push_back(&Model); };
    Host.OnCloseCommentDialog = [&] { ++Closed; };
    TQvCommentForm& Form = Host.CommentForm();
    EXPECT_EQ(&Host.CommentForm(), &Form) << "made once";

    // The list owns the comment; Old is a plain pointer that stays usable while the comment
    // remains in the list.
    auto* Old = M.Anmerkungen().Add(std::make_unique<TQvComment>("alt"));
    // The current element decides what the dialog does: a comment is edited in place, while with
    // none a new one is made.
    QvCurrentElement() = Old;
    Host.CommentFormShow();
    EXPECT_FALSE(Host.CurrCommentNew());
    EXPECT_EQ(Host.CurrComment(), Old);
    EXPECT_EQ(Form.edName, "alt");
    Form.edName = "verworfen";
    Host.CommentFormHide();
    EXPECT_EQ(Old->Name(), "alt") << "hiding without accepting leaves the comment";
    Host.CommentFormShow();
    Form.edName = "geändert";
    Host.CommentAccept();
    EXPECT_EQ(Old->Name(), "geändert");
    // Exactly one entry, so the earlier hide without accepting wrote nothing.
    EXPECT_EQ(Written, std::vector<TModelQv*>{&M});
    EXPECT_EQ(Closed, 1);

    // A new comment is freed on hide, added to the model of its reference when accepted.
    QvCurrentElement() = nullptr;
    Host.CommentFormShow();
    EXPECT_TRUE(Host.CurrCommentNew());
    EXPECT_EQ(Form.edName, "neu");
    Host.CommentFormHide();
    EXPECT_EQ(Host.CurrComment(), nullptr);
    // Just the old comment is left: the new one had not entered the model.
    EXPECT_EQ(M.Anmerkungen().Count(), 1);

    TBaseModel SubBase;
    TModelQv& Sub = BuildersTest::AddSubModel(M, SubBase);
    TQvElement* Ref = Sub.Rahmen().Add(std::make_unique<TQvElement>("r", apNone, true));
    Host.CommentFormShow();
    // The reference lies in the sub model, so accepting must file the comment there and not in the
    // main model M.
    Form.Enter(Ref, "", TVector3D{1, 2, 3}, TVector3D{0, 0, 1});
    Host.CommentAccept();
    EXPECT_FALSE(Host.CurrCommentNew());
    ASSERT_EQ(Sub.Anmerkungen().Count(), 1);
    // Compares addresses: the comment that was edited is itself handed to the list, not a copy,
    // and it stays the current one.
    EXPECT_EQ(Sub.Anmerkungen().Child(0), Host.CurrComment());
    EXPECT_EQ(Written.back(), &Sub);
    // M lives on with the host while SubBase ends with this test, so the list is emptied while
    // SubBase still exists.
    M.MehrfachListe().clear();

    QvCurrentElement() = nullptr;
    Host.CommentFormShow();
    Host.CommentFormHide();
    EXPECT_THROW(Host.CommentAccept(), EAssertionFailed) << "no current comment";
}

TEST_F(BuilderHost, MeasuringWindowAndBusMessages) {
    // The lines below dereference the form, so the test has to stop here if it is null.
    ASSERT_NE(MeasureForm(), nullptr) << "made with the host";
    EXPECT_TRUE(MeasureForm()->AcceptVisible());
    EXPECT_EQ(MeasureForm()->AcceptCaption(), "Übernahme in die aktuelle Adaption");
    EXPECT_EQ(MeasureForm()->AcceptHint(), "mit Shift: Übernahme in eine neue Adaption");
    Host.ViewsToSelectMode();
    // FS is left out: switching to select mode reaches the other three builders.
    EXPECT_EQ(Take(), (L{"QB.Select mode", "IC.Select mode", "MF.Select mode"}));

    std::vector<bool> Drags;
    Host.OnHelpDrag = [&](bool Begin) { Drags.push_back(Begin); };
    // The casts give the three values one type, which the braced list needs for its deduction. The
    // unknown kind stands between begin and end to show that it does not disturb the pair.
    for (std::uint32_t Kind : {std::uint32_t(WM_HelpDragBegin), std::uint32_t(WM_USER + 7),
                               std::uint32_t(WM_HelpDragEnd)}) {
        TMessage Msg;
        Msg.message = Kind;
        Host.HandleMessage(Msg);
    }
    EXPECT_EQ(Drags, (std::vector<bool>{true, false})) << "an unknown kind is dropped";
}
