// The toolbox core on a design as the current base model with a recording host: system switch,
// data exchange, enabling rules, frame checks, information list, project tree and printout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BaseModelTestSupport.h"
#include "GestalterUtils.h"
#include "Pathes.h"
#include "TestAppFolders.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "Toolbox.h"

using namespace Toolbox;

namespace {

using L = std::vector<std::string>;

// Stands in for the main window behind the toolbox. Callbacks append one text line with their name
// and, where a test needs it, an argument, so a test can compare order and content of calls as
// plain strings. SetRebuildEnabled, ApplyVisReadOnly and SetStatusPanel do nothing: a test that
// compares the complete log does not notice these calls.
class TRecHost : public TToolboxHost {
public:
    L Log;
    void SetButtonStates() override { Log.push_back("SetButtonStates"); }
    void CheckPlausi(int DelayMs) override { Log.push_back("CheckPlausi " + IntToStr(DelayMs)); }
    void Check(TCheckJob Job) override { Log.push_back("Check " + CheckJobName(Job)); }
    void SetSignal(TStatus Status, const std::string& Section, const std::string& Msg) override {
        Log.push_back("Signal " + StatusName(Status) + " [" + Section + "] " + Msg);
    }
    void ExecQvBuilder(TQvBuilderCommand Cmd) override {
        Log.push_back("ExecQvBuilder " + TEnum<TQvBuilderCommand>::Name(Cmd));
    }
    void ExecMFBuilder() override { Log.push_back("ExecMFBuilder"); }
    // The list and the parameter are dropped and just the command name is logged, so a test cannot
    // tell two calls of the same command apart by their data.
    void ExecFSBuilder(TFSBuilderCommand Cmd, const TStringList*, int Param) override {
        Log.push_back("ExecFSBuilder " + TEnum<TFSBuilderCommand>::Name(Cmd));
    }
    void FreestyleToGestalter(TFSBuilderCommand Cmd, int, const std::string&) override {
        Log.push_back("FreestyleToGestalter " + TEnum<TFSBuilderCommand>::Name(Cmd));
    }
    void SetRebuildEnabled(bool) override {}
    void SetCncMenuEnabled(bool E) override { Log.push_back(E ? "CncMenu on" : "CncMenu off"); }
    void ApplyVisReadOnly(bool) override {}
    bool OnlyStandardParts() const override { return false; }
    void OpenCnc() override { Log.push_back("OpenCnc"); }
    void RebuildAdaptationTable() override { Log.push_back("RebuildAdaptationTable"); }
    void ShowIndibase() override { Log.push_back("ShowIndibase"); }
    void IndibaseTakeOver() override { Log.push_back("IndibaseTakeOver"); }
    void SetIndibaseActive(bool A) override {
        Log.push_back(A ? "Indibase active" : "Indibase inactive");
    }
    void ActivateCurrentAdaptation() override { Log.push_back("ActivateCurrentAdaptation"); }
    void HideConsoleEditor() override { Log.push_back("HideConsoleEditor"); }
    bool ChooseColor(TColor&) override { return false; }
    void SetStatusPanel(int, const std::string&) override {}
    std::string PrintDate() const override { return {}; }
    void PseudoModalStart(TObject*) override { Log.push_back("PseudoModalStart"); }
    void PseudoModalStop() override { Log.push_back("PseudoModalStop"); }
    void OpenICBuilder(int RefId) override { Log.push_back("OpenICBuilder " + IntToStr(RefId)); }
    void SpeichernDatei() override { Log.push_back("SpeichernDatei"); }
    void LadenDatei(const std::string& FileName, int SubIndex) override {
        Log.push_back("LadenDatei " + FileName + " " + IntToStr(SubIndex));
    }
    bool PrinterSetup() override { return PrinterOk; }
    // The pages go into Printed and not into Log, so a printout leaves the log empty and has to be
    // checked through Printed.
    void PrintLines(const std::vector<std::vector<std::string>>& Pages) override {
        Printed = Pages;
    }
    void PrintAdaptationTable() override { Log.push_back("PrintAdaptationTable"); }
    const TObject* IndividualConsoleForm() const override { return ConsoleForm; }
    const TObject* ConsoleEditorAdaptation() const override { return EditorAda; }
    void ConsoleBasePanelBack() override { Log.push_back("ConsoleBasePanelBack"); }
    void ConsoleEditorBack() override { Log.push_back("ConsoleEditorBack"); }
    // Both pointers are compared by identity with a ticket's sender and adaptation. They stay null
    // unless a test plays the individual-console form, and the host does not own what they point
    // to.
    const TObject* ConsoleForm = nullptr;
    const TObject* EditorAda = nullptr;
    // Plays the file dialog: each call hands out the next name from Files, and an exhausted list
    // answers false like a dialog that was cancelled. This lets one click of a button that asks
    // again run through several files.
    bool OpenFile(const std::string&, const std::string&, const std::string&, const std::string&,
                  std::string& Chosen) override {
        if (Files.empty()) {
            return false;
        }
        // The name has to be copied before the erase, because front() refers to the element that
        // the erase removes.
        Chosen = Files.front();
        Files.erase(Files.begin());
        return true;
    }
    bool PrinterOk = true;
    std::vector<std::vector<std::string>> Printed;
    L Files;
    // Returns the calls since the last Take and leaves an empty log behind. Tests therefore also
    // call it without using the result, to drop what their preparation caused before they compare
    // a complete list.
    L Take() { return std::exchange(Log, {}); }
};

// Matches a complete entry, not a part of one, and says nothing about position or number of calls.
// Where the order matters the tests compare the whole list instead.
bool Contains(const L& Log, const std::string& S) {
    return std::find(Log.begin(), Log.end(), S) != Log.end();
}

// Members are built in the order of their declaration and before SetUp runs, so Box is constructed
// while Model is not yet the current base model. Host has to stand before Box, and Hook before
// Scope, because the later one is given a reference to the earlier and must be destroyed first.
class ToolboxTest : public testing::Test {
protected:
    void SetUp() override {
        InitStatusCaptions();
        SetCurrentBaseModel(&Model);
        // The handler captures the fixture and just counts. It is held outside the fixture, which
        // is why TearDown has to take it away again.
        SetMarkProjectModifiedHandler([this] { ++Modified; });
    }
    void TearDown() override {
        // The handler and the current model are program-wide settings that refer to members of
        // this fixture. Without the reset the next test would start with pointers into a destroyed
        // object.
        SetMarkProjectModifiedHandler(nullptr);
        SetCurrentBaseModel(nullptr);
    }
    // Hands back a reference to the adaptation in the model's own list, so the caller can go on
    // setting fields there. Anlage is the one property set here because the warnings on a profile
    // change depend on it.
    TBaseModel::TAdaptation& AddAda(TAnlage Anlage) {
        auto& a = Model.Adaptations().CreateNew();
        a.Anlage = Anlage;
        return a;
    }
    TTestAppFolders Folders{"Qv-Tessaro-Toolbox"};
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TBaseModel Model;
    TRecHost Host;
    TToolboxForm Box{Host};
    int Modified = 0;
};

// ---- system switch ------------------------------------------------------------------------------

TEST_F(ToolboxTest, ChangeSysShowsTheBasePageOfEverySystem) {
    struct TCase {
        TSystem Sys;
        TPage Page;
        std::string CommonCaption;
        int Image;
        bool Machine; // frame box forced to "Platte" and locked
    };
    // sysXQJ and sysVJQ have no page of their own: they use the general page and differ from
    // sysStdBase by its caption, its image (10 instead of 13) and the locked frame box. sysMultiFr
    // and sysExtFr share a page as well, which is why the checks after the loop tell them apart by
    // captions.
    const TCase cases[] = {
        {sysStdBase, tabCommon, "Allgemein", 13, false},
        {sysXQJ, tabCommon, "XQJ", 10, true},
        {sysVJQ, tabCommon, "VJQ", 10, true},
        {sysCNC, tabCNC, "Allgemein", 13, true},
        {sysDEA, tabDEA, "Allgemein", 13, true},
        {sysRobot, tabRobot, "Allgemein", 13, true},
        {sysIndiBase, tabIndiBase, "Allgemein", 13, false},
        {sysMultiFr, tabMultiFr, "Allgemein", 13, false},
        {sysExtFr, tabMultiFr, "Allgemein", 13, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TSystemHelper::ToString(c.Sys));
        // A new box for each case, so captions, locks and visible tabs of the previous system
        // cannot make a case pass. Model and Host are shared by all cases.
        TToolboxForm box(Host);
        Model.System = c.Sys;
        // Keeps the list filled, because an empty one makes the individual base load or ask for a
        // template, which is the next test's subject. The list grows by a line per pass, which
        // does no harm here.
        Model.IndibaseSL.Add("x");
        box.ChangeSys(c.Sys, true);
        EXPECT_EQ(box.CurrBasePage(), c.Page);
        EXPECT_EQ(box.CurrPage(), c.Page);
        EXPECT_EQ(TToolboxForm::GetFrameTabFromSys(c.Sys), c.Page);
        // Of these six pages exactly the system's own may be visible, so the loop checks the five
        // hidden ones along with the shown one.
        for (TPage p : {tabCommon, tabIndiBase, tabCNC, tabDEA, tabRobot, tabMultiFr}) {
            EXPECT_EQ(box.State.TabVisible[p], p == c.Page) << p;
        }
        EXPECT_EQ(box.State.TabCaption[tabCommon], c.CommonCaption);
        EXPECT_EQ(box.State.CommonImage, c.Image);
        if (c.Machine) {
            EXPECT_FALSE(box.State.Enabled[ComboFROrg]);
            EXPECT_FALSE(box.State.Enabled[GPPanel]);
        }
        // substr(3) cuts off the "sys" of the enum name: for sysCNC the window caption has to
        // contain "CNC".
        EXPECT_NE(box.State.Caption.find(TSystemHelper::ToString(c.Sys).substr(3)),
                  std::string::npos);
        // Taking the log here also empties it, so the next case does not see this one's calls.
        const L log = Host.Take();
        EXPECT_TRUE(Contains(log, "SetButtonStates"));
        EXPECT_FALSE(Contains(log, "CheckPlausi 1000")) << "silent switch";
    }
    // From here on the switch is not silent, which shows up as the delayed plausibility check that
    // the loop above has ruled out for the silent one.
    Model.System = sysMultiFr;
    Box.ChangeSys(sysMultiFr, false);
    EXPECT_EQ(Box.State.TabCaption[tabMultiFr], "Mehrfach-Rahmen");
    EXPECT_EQ(Box.State.MFAddCaption, "Hinzufügen");
    EXPECT_TRUE(Contains(Host.Take(), "CheckPlausi 1000"));
    Model.System = sysExtFr;
    Box.ChangeSys(sysExtFr, false);
    EXPECT_EQ(Box.State.TabCaption[tabMultiFr], "Externer-Rahmen");
    EXPECT_EQ(Box.State.MFAddCaption, "Auswählen");
    EXPECT_FALSE(Box.State.Enabled[pMF]);
}

TEST_F(ToolboxTest, IndividualBaseAsksForATemplateOnlyWhenNotSilentAndEmpty) {
    Model.System = sysIndiBase;
    // IndibaseSL is empty in a new model. The silent switch then loads the edit state without
    // asking, while the second, not silent switch requests the template and must not do both.
    Box.ChangeSys(sysIndiBase, true);
    EXPECT_TRUE(Contains(Host.Take(), "ExecFSBuilder fsbLoadEdit"));
    Box.ChangeSys(sysIndiBase, false);
    const L log = Host.Take();
    EXPECT_TRUE(Contains(log, "ExecFSBuilder fsbMakeTemplate"));
    EXPECT_FALSE(Contains(log, "ExecFSBuilder fsbLoadEdit"));
}

// The individual base's window edits only while the design is in its page: made active when the
// design goes into the page, it hands its tree over before it is made inactive when the page's
// input is taken into the design (before a rebuild or a save).
TEST_F(ToolboxTest, TheIndividualBasePageActivatesItsWindowAndTakesItsTreeOver) {
    Model.System = sysIndiBase;
    Model.IndibaseSL.Add("x");
    Box.ChangeSys(sysIndiBase, true);
    // Drops the calls of the system switch. The comparison at the end takes the whole log, so it
    // proves the order of the two calls and that there is no third.
    Host.Take();
    Box.BaseModelToCtrls(tabIndiBase);
    EXPECT_TRUE(Contains(Host.Take(), "Indibase active"));
    Box.CtrlsToBaseModel(tabIndiBase);
    EXPECT_EQ(Host.Take(), (L{"IndibaseTakeOver", "Indibase inactive"}));
}

TEST_F(ToolboxTest, AnUnknownSystemFallsBackToTheGeneralPage) {
    // The fallback is reported and not silent: the page comes back as the result, and one message
    // naming the undefined system goes through the UI hook. The size is asserted first because the
    // next line reads element 0.
    EXPECT_EQ(Box.SetFrameTabs(sysUndefined), tabCommon);
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_NE(Hook.Shown[0].Text.find("Ungültiges System (sysUndefined)"), std::string::npos);
}

// ---- data exchange ----------------------------------------------------------------------------

TEST_F(ToolboxTest, GeneralPageRoundTripKeepsTheModel) {
    Model.SetFrame(frL);
    Model.Profile = pfQv40T;
    Model.ConnType = vbAuflager;
    Model.Rungs = spBoth;
    Model.CalcMode = BaseModelObjects::cNone;
    Model.Len = 840;
    Model.Wid = 320;
    Model.Hei = 160;
    Model.XPos = 12.5;
    Model.YPos = -3.125;
    Model.SideMode = sm_RightMinus_LeftMinus;
    Model.BasisTop = false;
    Model.Options = "FR1";
    Model.AddOnList.Add("A1");
    Box.BaseModelToCtrls(tabCommon);
    const auto& c = Box.State.Common;
    EXPECT_EQ(c.FramePicture, "Rahmen/LRahmen.jpg");
    // The button image is derived from the enum value: the frame pictures start at index 14 of the
    // image list in the order of TBauart.
    EXPECT_EQ(c.FrameButtonImage, 14 + frL);
    EXPECT_EQ(c.ProfileClass, pcClassic);
    // Dim holds the sizes first and the positions after them: index 0 is Len, 1 is Wid, 2 is Hei,
    // 3 is XPos and 4 is YPos. The texts use a decimal point and carry no trailing zeros.
    EXPECT_EQ(c.Dim[3], "12.5");
    EXPECT_EQ(c.Dim[4], "-3.125");
    EXPECT_TRUE(c.RightMinus && c.LeftMinus && !c.LeftPlus && !c.RightPlus);
    EXPECT_EQ(c.DimStep, 40);
    // The controls are written into a second, empty model. Writing back into Model would prove
    // nothing, since its values would be right even if CtrlsToBaseModel did no work at all.
    TBaseModel copy;
    SetCurrentBaseModel(&copy);
    Box.CtrlsToBaseModel(tabCommon);
    EXPECT_EQ(copy.Frame(), frL);
    EXPECT_EQ(copy.Profile, pfQv40T);
    EXPECT_EQ(copy.Rungs, spBoth);
    EXPECT_EQ(copy.Len, 840);
    EXPECT_EQ(copy.Hei, 160);
    EXPECT_DOUBLE_EQ(copy.YPos, -3.125);
    EXPECT_EQ(copy.SideMode, sm_RightMinus_LeftMinus);
    EXPECT_FALSE(copy.BasisTop);
    EXPECT_EQ(copy.Options, "FR1");
    EXPECT_EQ(copy.AddOnList.Text(), Model.AddOnList.Text());
}

// The remote import puts the design into the controls through the companion's call, which the
// window once left to the companion's empty default.
TEST_F(ToolboxTest, TheCompanionCallShowsTheBasePageWithTheModel) {
    Model.System = sysStdBase;
    Model.CalcMode = BaseModelObjects::cNone;
    Model.XPos = 12.5;
    // The call goes through the base class reference on purpose: it reaches the window just when
    // the window overrides the method without arguments. A method of the same name that merely
    // hides it would leave the companion's own version running.
    TGestalterToolbox& companion = Box;
    companion.BaseModelToCtrls();
    EXPECT_EQ(Box.CurrPage(), tabCommon);
    EXPECT_EQ(Box.State.Common.Dim[3], "12.5");
}

// A typo in a size edit used to give a zero-size frame.
TEST_F(ToolboxTest, ATextThatIsNoNumberKeepsTheValueAndMarksTheEdit) {
    Model.Len = 400;
    Model.XPos = 7;
    Box.BaseModelToCtrls(tabCommon);
    auto& c = Box.State.Common;
    // Three kinds of text: "4o0" has a letter o between the digits, "1e3" would be a valid number
    // to the usual conversion functions but is refused here, and " 520 " is accepted because
    // blanks around a number do not count. Each edit is judged on its own, so Wid changes although
    // Len and XPos keep their old values.
    c.Dim[0] = "4o0";
    c.Dim[3] = "1e3";
    c.Dim[1] = " 520 ";
    Box.CtrlsToBaseModel(tabCommon);
    EXPECT_EQ(Model.Len, 400);
    EXPECT_DOUBLE_EQ(Model.XPos, 7);
    EXPECT_EQ(Model.Wid, 520);
    EXPECT_TRUE(c.DimRed[0]);
    EXPECT_TRUE(c.DimRed[3]);
    EXPECT_FALSE(c.DimRed[1]);
    // The red mark goes away with the next transfer that can read the text, not when the text is
    // changed.
    c.Dim[0] = "480";
    Box.CtrlsToBaseModel(tabCommon);
    EXPECT_EQ(Model.Len, 480);
    EXPECT_FALSE(c.DimRed[0]);
}

TEST_F(ToolboxTest, CncListReadsTwentyRowsAndWritesTwentyLines) {
    Model.System = sysCNC;
    // Each line has five values divided by tabs. There are 25 lines for 20 rows, so the surplus
    // and its message are tested too, and the " rest" behind the fifth value has to be cut off.
    for (int i = 1; i <= 25; ++i) {
        Model.CNCSL.Add(SafeFormat("S%d\t%d\t2\t3\tX+ rest", {i, i * 10}));
    }
    Box.BaseModelToCtrls(tabCNC);
    // Both indices of CNC count from 1: row 20, column 1 shows the name from the twentieth line.
    EXPECT_EQ(Box.State.CNC[20][1], "S20");
    EXPECT_EQ(Box.State.CNC[1][5], "X+") << "the fifth value ends at white space";
    // The five surplus lines are not shown, but the user is told: the message stands under its
    // section heading in the information list, with the count found and the count allowed.
    const std::vector<std::string> expected = {"[LESE-OPERATION]",
                                               "zu viele CNC-Schlitten (25, maximal 20)"};
    EXPECT_EQ(Box.State.Info, expected);
    EXPECT_TRUE(Box.State.Enabled[bCnc]);

    Model.CNCSL.Clear();
    Model.CNCSL.Add("A\t1\t2\t3\tZ");
    Box.BaseModelToCtrls(tabCNC);
    Box.CtrlsToBaseModel(tabCNC);
    // Writing back gives 20 lines however few rows are filled. An empty row becomes five empty
    // values, which leaves the four tabs between them, so a row keeps its place in the list.
    ASSERT_EQ(Model.CNCSL.Count(), 20);
    EXPECT_EQ(Model.CNCSL[0], "A\t1\t2\t3\tZ");
    EXPECT_EQ(Model.CNCSL[19], "\t\t\t\t");
}

TEST_F(ToolboxTest, DeaListRoundTripAndTooManyEntriesAssert) {
    for (const char* n : {"1", "0", "2"}) {
        Model.DeaSL.Add(n);
    }
    Model.DeaX = true;
    Box.BaseModelToCtrls(tabDEA);
    // Like the CNC table this one counts from 1: column 3 of row 1 is the third entry of the list.
    EXPECT_EQ(Box.State.DEA[1][3], "2");
    EXPECT_TRUE(Box.State.DeaX);
    // Filling the ninth column while 4 to 8 are empty makes the list grow from three to nine
    // entries, with the gap kept. The "4" therefore lands at index 8.
    Box.State.DEA[1][9] = "4";
    Box.State.DeaX = false;
    Box.CtrlsToBaseModel(tabDEA);
    ASSERT_EQ(Model.DeaSL.Count(), 9);
    EXPECT_EQ(Model.DeaSL[8], "4");
    EXPECT_FALSE(Model.DeaX);
    // This is the tenth entry and the row has room for nine. Unlike the CNC list, which cuts off
    // and reports, this list treats the surplus as a broken invariant.
    Model.DeaSL.Add("10");
    EXPECT_THROW(Box.BaseModelToCtrls(tabDEA), EAssertionFailed);
}

TEST_F(ToolboxTest, AMissingRobotFileShowsTheExceptionInTheMemo) {
    Model.System = sysRobot;
    // No robot file exists in the test folders, so reading fails. The failure must not leave
    // BaseModelToCtrls as an exception but end up as text in the memo; the check looks for a
    // fragment and leaves the full wording open.
    Box.BaseModelToCtrls(tabRobot);
    EXPECT_EQ(Box.State.RobotLabel, "Fixture-Standard");
    EXPECT_NE(Box.State.RobotMemo.find("=\""), std::string::npos) << Box.State.RobotMemo;
}

TEST_F(ToolboxTest, SideModeBothWaysForAllValues) {
    struct TCase {
        TFrameSideMode Mode;
        bool LP, RM, RP, LM;
    };
    // The flags stand in the order that SideModeOfButtons takes them. L+ and R- form one group, R+
    // and L- the other, and no row sets both flags of a group. That is why the table can be read
    // in both directions; the case with both down follows after the loop.
    const TCase cases[] = {
        {sm_Undefined, 0, 0, 0, 0},
        {sm_LeftPlus, 1, 0, 0, 0},
        {sm_LeftMinus, 0, 0, 0, 1},
        {sm_RightMinus, 0, 1, 0, 0},
        {sm_RightPlus, 0, 0, 1, 0},
        {sm_LeftPlus_RightPlus, 1, 0, 1, 0},
        {sm_LeftPlus_LeftMinus, 1, 0, 0, 1},
        {sm_RightMinus_RightPlus, 0, 1, 1, 0},
        {sm_RightMinus_LeftMinus, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TFrameSideModeHelper::ToString(c.Mode));
        // The same box is used for all rows, so each pass also proves that buttons left down by
        // the previous mode are released.
        Box.SideModeToButtons(c.Mode);
        const auto& s = Box.State.Common;
        EXPECT_EQ(s.LeftPlus, c.LP);
        EXPECT_EQ(s.RightMinus, c.RM);
        EXPECT_EQ(s.RightPlus, c.RP);
        EXPECT_EQ(s.LeftMinus, c.LM);
        EXPECT_EQ(TToolboxForm::SideModeOfButtons(c.LP, c.RM, c.RP, c.LM), c.Mode);
    }
    // both of a group down: R- wins over L+, R+ over L-
    EXPECT_EQ(TToolboxForm::SideModeOfButtons(true, true, true, true), sm_RightMinus_RightPlus);
}

TEST_F(ToolboxTest, BuilderFrameParameters) {
    Box.BaseModelToCtrls(tabCommon);
    // The mode is set in the model and in the control, since the unreadable name in the string has
    // to leave this value standing and not fall back to a default.
    Model.CalcMode = BaseModelObjects::cPos;
    Box.State.Common.CalcMode = BaseModelObjects::cPos;
    // The string holds three sizes, three positions, the name of the calculation mode and, as the
    // rest, the sequence "YXZ 90" that goes to the model unchanged. Sizes are rounded to whole
    // numbers: 400.5 gives 401, -2.5 gives -3 and 99.4 gives 99. Positions keep their fraction, so
    // 1.5 stays 1.5.
    Box.FrameParamsToControlsAndBaseModel("400.5 -2.5 99.4 1.5 2 3 cBogus YXZ 90");
    const auto& c = Box.State.Common;
    EXPECT_EQ(c.Dim[0], "401") << "half away from zero";
    EXPECT_EQ(c.Dim[1], "-3");
    EXPECT_EQ(c.Dim[2], "99");
    EXPECT_EQ(c.Dim[3], "1.5");
    EXPECT_EQ(c.CalcMode, BaseModelObjects::cPos) << "no calculation name";
    EXPECT_EQ(Model.TMSeq(), "YXZ 90");
    EXPECT_EQ(Model.Len, 401) << "a refill from the model keeps the sent sizes";
    EXPECT_EQ(c.Dim[0], "401");
    EXPECT_GT(Modified, 0);
    // The name is accepted in lower case too: "cnone" sets cNone, whereas "cBogus" above changed
    // nothing.
    Box.FrameParamsToControlsAndBaseModel("401 -3 99 1.5 2 3 cnone YXZ 90");
    EXPECT_EQ(c.CalcMode, BaseModelObjects::cNone);
}

// ---- enabling rules ---------------------------------------------------------------------------

TEST_F(ToolboxTest, EnablingRules) {
    struct TCase {
        const char* Why;
        TBauart Frame;
        TProfil Profile;
        TVerbindung Conn;
        TSprossenMode Rungs;
        bool Doppel, DreiZwei, SproFuss, Kolbrin, VB;
    };
    // Read by columns, the rows show what each control depends on. cbDoppel is off for the plate
    // and the U frame; cbDreiZwei needs a triple profile with support; cbSproFuss needs an L or LL
    // frame whose rungs include vertical ones, so spBoth counts and spHori does not;
    // ComboKolbrinVB is off with vbAuflager; ComboVBOrg is off for the plate alone.
    const TCase cases[] = {
        {"plate", frGP, pfQv25D, vbStumpf, spVert, false, false, false, true, false},
        {"I frame, triple with support", frI, pfQv40T, vbAuflager, spNone, true, true, false, false,
         true},
        {"triple butt", frI, pfQv40T, vbStumpf, spNone, true, false, false, true, true},
        {"double with support", frI, pfQv40D, vbAuflager, spNone, true, false, false, false, true},
        {"U frame", frU, pfQv40D, vbStumpf, spNone, false, false, false, true, true},
        {"L frame with vertical rungs", frL, pfQv25D, vbStumpf, spVert, true, false, true, true,
         true},
        {"LL frame with both", frLL, pfQv25D, vbStumpf, spBoth, true, false, true, true, true},
        {"T frame with rungs", frT, pfQv25D, vbStumpf, spBoth, true, false, false, true, true},
        {"L frame horizontal rungs", frL, pfQv25D, vbStumpf, spHori, true, false, false, true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Model.SetFrame(c.Frame);
        Model.Profile = c.Profile;
        Model.ConnType = c.Conn;
        Model.Rungs = c.Rungs;
        // The rules are applied as part of filling the controls. As all rows run on one box, a
        // control switched off by one row has to come on again in a later one.
        Box.BaseModelToCtrls(tabCommon);
        EXPECT_EQ(Box.State.Enabled[cbDoppel], c.Doppel);
        EXPECT_EQ(Box.State.Enabled[cbDreiZwei], c.DreiZwei);
        EXPECT_EQ(Box.State.Enabled[cbSproFuss], c.SproFuss);
        EXPECT_EQ(Box.State.Enabled[ComboKolbrinVB], c.Kolbrin);
        EXPECT_EQ(Box.State.Enabled[ComboVBOrg], c.VB);
    }
}

TEST_F(ToolboxTest, CalculationModeEnablesSizesAndPositions) {
    struct TCase {
        TRahmenCalc Mode;
        bool Sizes, Positions;
    };
    // What is calculated cannot be typed in: cDimPos calculates sizes and positions and locks
    // both, cPos calculates the positions and leaves the sizes free, cNone frees everything.
    for (const TCase& c :
         {TCase{BaseModelObjects::cDimPos, false, false},
          TCase{BaseModelObjects::cPos, true, false}, TCase{BaseModelObjects::cNone, true, true}}) {
        // The test plays the user here: it sets the new selection in the state and then calls the
        // change handler, which reads it from there.
        Box.State.Common.CalcMode = c.Mode;
        Box.ComboCalcChange();
        EXPECT_EQ(Box.State.Enabled[spL], c.Sizes);
        EXPECT_EQ(Box.State.Enabled[spH], c.Sizes);
        EXPECT_EQ(Box.State.Enabled[spX], c.Positions);
        EXPECT_EQ(Box.State.Enabled[spZ], c.Positions);
    }
}

TEST_F(ToolboxTest, FrameToPlateWithUndefinedSystemGivesRasterAndGridPlate) {
    Model.SetFrame(frI);
    Model.GPGrid = gprUndefined;
    Model.GPSystem = gpsUndefined;
    // A foot plate type that differs from the standard, so the later check can tell a written
    // fplStd from a value that was just left alone.
    Model.FootPlateType = fplArtikelA;
    Box.BaseModelToCtrls(tabCommon);
    auto& c = Box.State.Common;
    c.Frame = frGP;
    Box.ComboFROrgChange();
    // Both were undefined in the model. The handler has to fill them in, since a plate cannot be
    // described without raster and system, and it drops the foot plate selection (index -1).
    EXPECT_EQ(c.GPGrid, gpr25);
    EXPECT_EQ(c.GPSystem, gpsQvGrid);
    EXPECT_EQ(c.FootplateIndex, -1);
    EXPECT_EQ(c.FramePicture, "Rahmen/Grundplatte.jpg");
    EXPECT_TRUE(Box.State.Visible[GPPanel]);
    EXPECT_FALSE(Box.State.Visible[RPanel]);
    Box.CtrlsToBaseModel(tabCommon);
    EXPECT_EQ(Model.FootPlateType, fplStd) << "no selection takes \"Standard\"";
    // Choosing the plate system is the step that frees the foot plate box and gives it a selection
    // again, in place of the -1 from before.
    Box.ComboGPSOrgChange();
    EXPECT_TRUE(Box.State.Enabled[ComboFootplate]);
    EXPECT_EQ(c.FootplateIndex, 1);
}

TEST_F(ToolboxTest, ProfileLineChangeSelectsNearestWidthAndWarnsPerAdaptation) {
    Model.Profile = pfQv40D; // 80 mm wide
    Box.BaseModelToCtrls(tabCommon);
    // Three adaptations, of which the middle one has no Anlage. It is passed over, so two warnings
    // and two checks are expected, not three. The number of the last one is kept because the
    // warning text is built from it.
    AddAda(anKat);
    AddAda(anUndefined);
    const int third = AddAda(anPkt).RefId();
    Host.Take();
    auto& c = Box.State.Common;
    c.ProfileClass = pcQEM;
    Box.ComboPCOrgChange(true);
    // The new line has no identical profile, so the choice goes by width: from the 80 mm of the
    // double Qv40 to the double QEM40.
    EXPECT_EQ(c.Profile, pfQEM40D);
    for (TProfil p : c.ProfileItems) {
        EXPECT_EQ(TProfilHelper::ProfilClass(p), pcQEM);
    }
    const L log = Host.Take();
    const std::string section = StatusCaptions().BerechnungAdaptionen;
    EXPECT_TRUE(Contains(log, "Signal statWarning [" + section +
                                  "] RPS-01: könnte ungültiges Raster/Profil haben"));
    // The adaptation number is padded to two digits, the same form as the "RPS-01" above.
    EXPECT_TRUE(Contains(log, SafeFormat("Signal statWarning [%s] RPS-%.2d: könnte ungültiges "
                                         "Raster/Profil haben",
                                         {section, third})));
    EXPECT_EQ(std::count(log.begin(), log.end(), "Check cjNotToStatus"), 2);
    // The delayed check is requested after the warnings, so it is the last entry.
    EXPECT_EQ(log.back(), "CheckPlausi 3000");
}

TEST_F(ToolboxTest, TheLastSideBoxStaysChecked) {
    auto& c = Box.State.Common;
    // Resets the controls to their defaults. With Unten and Oben then cleared, no side is checked
    // any more, as it would be right after the user's click.
    c = {};
    c.Unten = false;
    c.Oben = false; // the click took the last one away
    // The handler runs after the box has changed, so it cannot prevent the click but has to put
    // the check mark back. Index 0 stands for Oben.
    Box.SideBoxClick(0);
    EXPECT_TRUE(c.Oben);
    // With Vorne still checked the same click is allowed to stay.
    c.Vorne = true;
    c.Oben = false;
    Box.SideBoxClick(0);
    EXPECT_FALSE(c.Oben);
}

// ---- frame checks -----------------------------------------------------------------------------

TEST_F(ToolboxTest, FrameDimensionCheck) {
    struct TCase {
        const char* Why;
        TBauart Frame;
        TProfil Profile;
        bool Top, Bottom, Front, Back, Dbl;
        TVerbindung Conn;
        int L, W, H;
    };
    // The last three numbers are the expected smallest length, width and height. They depend on
    // frame, profile width, connection and on the sides that are present, so the rows vary these
    // one after the other.
    const TCase cases[] = {
        {"U single all sides with support", frU, pfQv25S, 1, 1, 1, 1, 0, vbAuflager, 25, 25, 25},
        {"plate", frGP, pfQv25D, 1, 1, 1, 1, 0, vbStumpf, 75, 50, 25},
        {"I double", frI, pfQv40D, 1, 1, 1, 1, 0, vbStumpf, 80, 80, 80},
        {"I triple, top missing", frI, pfQv40T, 0, 1, 1, 1, 0, vbStumpf, 160, 120, 40},
        {"no top, back, front", frL, pfQv25D, 0, 1, 0, 0, 0, vbStumpf, 50, 50, 50},
        {"L triple double frame", frL, pfQv25T, 1, 1, 1, 1, 1, vbStumpf, 100, 175, 225},
        {"L double with support", frL, pfQv25D, 1, 1, 1, 1, 0, vbAuflager, 50, 100, 100},
    };
    Model.CalcMode = BaseModelObjects::cNone;
    // Sizes of 1 lie below each minimum in the table, so all rows have to end in a signal.
    Model.Len = Model.Wid = Model.Hei = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Model.SetFrame(c.Frame);
        Model.Profile = c.Profile;
        Model.BasisTop = c.Top;
        Model.BasisBottom = c.Bottom;
        Model.BasisFront = c.Front;
        Model.BasisBack = c.Back;
        Model.DblFrame = c.Dbl;
        Model.ConnType = c.Conn;
        // The check reads the model, not the controls, which are not filled in this test.
        Box.DoCheckRahmenMasse();
        // The minima are stored in the model in addition to being named in the message, so they
        // are checked in both places.
        EXPECT_EQ(Model.LMin, c.L);
        EXPECT_EQ(Model.WMin, c.W);
        EXPECT_EQ(Model.HMin, c.H);
        const L log = Host.Take();
        // One signal for the frame even though all three sizes are too small.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0],
                  SafeFormat("Signal statStopR [BERECHNUNG RAHMEN] %s: Abmessungen "
                             "nicht i.O. -> min. %dx%dx%d",
                             {TToolboxForm::CaptionOf(TToolboxForm::FrameCaptions(), c.Frame), c.L,
                              c.W, c.H}));
    }
}

TEST_F(ToolboxTest, FrameDimensionCheckPasses) {
    Model.SetFrame(frI);
    Model.Profile = pfQv40D;
    Model.CalcMode = BaseModelObjects::cNone;
    // Length and width equal the 80 that the previous test gives as minimum for this frame and
    // profile, so a size on the limit passes. The height of 10 is far too small on purpose and
    // would fail in a system that looks at it.
    Model.Len = Model.Wid = 80;
    Model.Hei = 10;
    Model.System = sysCNC; // the height does not count
    Box.DoCheckRahmenMasse();
    // The standard system does look at the height, but with cDimPos the sizes are calculated and
    // not entered, so there is nothing to complain about.
    Model.System = sysStdBase;
    Model.CalcMode = BaseModelObjects::cDimPos;
    Box.DoCheckRahmenMasse();
    EXPECT_TRUE(Host.Take().empty());
    Model.SetFrame(frNone);
    // A value that the check would not produce: it is still there afterwards, which shows that
    // without a frame the method ends before it stores any minimum.
    Model.LMin = -1;
    Box.DoCheckRahmenMasse();
    EXPECT_EQ(Model.LMin, -1);
}

TEST_F(ToolboxTest, CuboidCheckForHRV52Q) {
    // Three combinations, one signal: the HRV52Q profile is refused with the butt connection, but
    // passes with vbBlock, and another profile passes with the butt connection.
    Model.Profile = pfHRV52Q40D;
    Model.ConnType = vbStumpf;
    Box.DoCheckRahmenQuader();
    Model.ConnType = vbBlock;
    Box.DoCheckRahmenQuader();
    Model.Profile = pfQv40D;
    Model.ConnType = vbStumpf;
    Box.DoCheckRahmenQuader();
    const L expected = {
        "Signal statStopR [BERECHNUNG RAHMEN] Quader-/Verbindungskombination nicht i.O.!"};
    EXPECT_EQ(Host.Take(), expected);
}

// ---- buttons ----------------------------------------------------------------------------------

TEST_F(ToolboxTest, AddOnNotifierSendsTheCaretLineAfterASecond) {
    // A clock that stands still until the test moves it, so the one-second delay is tested without
    // waiting. The lambda refers to the local variable, hence each "now +=" is seen by the box at
    // once.
    auto now = std::chrono::steady_clock::time_point{};
    Box.SetClock([&] { return now; });
    std::vector<std::string> sent;
    struct TReceiver : TObject {
        std::vector<std::string>* Sent;
        void Handle(TSysTicket* T) {
            if (T->Command() == "cmd.AddOnChanged") {
                Sent->push_back(T->Params());
            }
        }
    } receiver;
    receiver.Sent = &sent;
    // The controller keeps the address of this local object, so the handler has to be unregistered
    // before the test function ends.
    TicketController().RegisterTicketHandler(&receiver, &TReceiver::Handle);
    // The button's new state is set first, because the click handler reads it to decide between
    // opening and closing the editor.
    Box.State.Down[bAddOns] = true;
    Box.bAddOnsClick();
    EXPECT_TRUE(Box.State.Visible[mAddOns]);
    EXPECT_FALSE(Box.State.Visible[pnRahmen]);
    Box.State.Common.AddOns = {"first", "  second  "};
    // The caret line counts from 0, so this is "  second  ", which is sent without its blanks.
    Box.State.Common.AddOnsCaretLine = 1;
    Box.AddOnsChanged();
    // The second change at 600 ms starts the delay again. At 1599 ms just 999 ms have passed since
    // it and nothing is sent; at 1600 ms the line goes out. Counted from the first change it would
    // have been sent too early.
    now += std::chrono::milliseconds(600);
    Box.AddOnsChanged();
    now += std::chrono::milliseconds(999);
    Box.AddOnsTimerTick();
    EXPECT_TRUE(sent.empty());
    now += std::chrono::milliseconds(1);
    Box.AddOnsTimerTick();
    // A further tick without a new change must not send the line a second time.
    Box.AddOnsTimerTick();
    EXPECT_EQ(sent, (std::vector<std::string>{"second"}));
    // With the editor closed a change does not start the delay, so even five seconds later the
    // count stays at one.
    Box.State.Down[bAddOns] = false;
    Box.bAddOnsClick();
    Box.AddOnsChanged();
    now += std::chrono::seconds(5);
    Box.AddOnsTimerTick();
    EXPECT_EQ(sent.size(), 1u);
    TicketController().UnregisterTicketHandler(&receiver, &TReceiver::Handle);
    EXPECT_EQ(Host.Take(), (L{"PseudoModalStart", "PseudoModalStop"}));
}

TEST_F(ToolboxTest, StrutButtonModes) {
    std::vector<std::string> modes;
    bool handle = true;
    struct TReceiver : TObject {
        std::vector<std::string>* Modes;
        bool* Handle;
        void On(TSysTicket* T) {
            if (T->Command() == "cmd.StrutDialog" && *Handle) {
                Modes->push_back(T->Params());
                // Done tells the sender that somebody took the ticket. With the handle flag off
                // this receiver stays quiet, and the button treats the mode change as failed.
                T->Done(this);
            }
        }
    } r;
    r.Modes = &modes;
    r.Handle = &handle;
    TicketController().RegisterTicketHandler(&r, &TReceiver::On);
    // With the second argument true the handler presses the button itself: its down state was not
    // set before the call, yet it is down afterwards. The third argument chooses between the two
    // universal modes, false giving vemStrutUni1 and true vemStrutUni2.
    Box.bStrutDialogClick(Box.StrutButton(), true, false);
    EXPECT_EQ(Box.State.StrutCaption, "Strebendialog: Universalstreben");
    EXPECT_TRUE(Box.State.StrutBold);
    EXPECT_TRUE(Box.State.Down[bStrutDialog]);
    EXPECT_FALSE(Box.State.Enabled[RPanel]);
    // With the second argument false the mode follows from the button: up returns to vemSelect and
    // frees the frame panel, down, as further below, starts vemStrutStd.
    Box.State.Down[bStrutDialog] = false;
    Box.bStrutDialogClick(Box.StrutButton(), false, false);
    EXPECT_EQ(Box.State.StrutCaption, "Strebendialog");
    EXPECT_TRUE(Box.State.Enabled[RPanel]);
    Box.bStrutDialogClick(Box.StrutButton(), true, true);
    EXPECT_EQ(Box.State.StrutCaption, "Strebendialog: Standardstreben in freier Platzierung");
    Box.State.Down[bStrutDialog] = true;
    Box.bStrutDialogClick(Box.StrutButton(), false, false);
    EXPECT_EQ(Box.State.StrutCaption, "Strebendialog: Standardstreben in Winkeln");
    EXPECT_EQ(modes, (std::vector<std::string>{"Mode=vemStrutUni1", "Mode=vemSelect",
                                               "Mode=vemStrutUni2", "Mode=vemStrutStd"}));
    handle = false;
    Box.State.Down[bStrutDialog] = true;
    Box.bStrutDialogClick(Box.StrutButton(), false, false);
    EXPECT_FALSE(Box.State.Down[bStrutDialog]) << "unhandled: the down state is reversed";
    TicketController().UnregisterTicketHandler(&r, &TReceiver::On);
    // The handler accepts its own button as the sender; any other one, here the settings button,
    // is a programming error and raises an assertion.
    EXPECT_THROW(Box.bStrutDialogClick(Box.SettingsButton(), false, false), EAssertionFailed);
}

TEST_F(ToolboxTest, SettingsButtonStartsAndEndsTheFrameSetUp) {
    // Presses the button and runs its handler in one step. The pseudo modal state has to begin
    // before the builder is started, and the calculation mode is locked as long as it lasts.
    Box.ClickSettingsButton();
    EXPECT_EQ(Host.Take(), (L{"PseudoModalStart", "ExecMFBuilder"}));
    EXPECT_FALSE(Box.State.Enabled[pnCalcMode]);
    // Releasing the button is done by hand here, since bEinstellungClick reads the state that it
    // finds. The end of the set-up first leaves the pseudo modal state and then has the frame
    // rebuilt.
    Box.State.Down[bEinstellung] = false;
    Box.bEinstellungClick(true);
    EXPECT_EQ(Host.Take(), (L{"PseudoModalStop", "ExecQvBuilder qvbBuildQuick"}));
    EXPECT_TRUE(Box.State.Enabled[pnCalcMode]);
    // Choosing a direction starts the set-up again without a click on the button, with the same
    // two calls as above.
    Box.State.Common.FrameDirIndex = 0;
    Box.ComboFrameDirChange();
    EXPECT_EQ(Host.Take(), (L{"PseudoModalStart", "ExecMFBuilder"}));
}

TEST_F(ToolboxTest, EndOfThePseudoModalStateReturnsToTheBasePage) {
    Model.System = sysCNC;
    Box.ChangeSys(sysCNC, true);
    Box.ClickSettingsButton();
    // Another page is in front when the state ends, so the return to tabCNC is a real change of
    // page and not a page that was never left.
    Box.State.Active = tabReport;
    Box.RestoreMultiFrameControls();
    EXPECT_FALSE(Box.State.Down[bEinstellung]);
    EXPECT_TRUE(Box.State.Enabled[pnCalcMode]);
    EXPECT_EQ(Box.CurrPage(), tabCNC);
    // on the general page the controls are taken over and the status groups refilled
    Box.ActivatePage(tabCommon);
    // The changed text is in the control alone. Restoring has to take it over into the model;
    // otherwise the refill would overwrite the user's input.
    Box.State.Common.Dim[0] = "777";
    Box.RestoreMultiFrameControls();
    EXPECT_EQ(Model.Len, 777);
    EXPECT_TRUE(Contains(Box.State.Info, "[" + StatusCaptions().Optionen + "]"));
}

// A read-only design shows neither the general page, the system's frame page, the report nor the
// adaptation pages; the adaptation tab comes back only with an active adaptation.
TEST_F(ToolboxTest, ReadOnlyHidesTheEditingTabs) {
    struct TCase {
        TSystem Sys;
        TPage FrameTab;
        bool ActiveAda;
    };
    for (const TCase& c : {TCase{sysStdBase, tabCommon, true}, TCase{sysCNC, tabCNC, false},
                           TCase{sysMultiFr, tabMultiFr, true}}) {
        SCOPED_TRACE(TSystemHelper::ToString(c.Sys));
        // Each case gets its own model, so the active adaptation of one case does not bring back
        // the adaptation tab in the next.
        TBaseModel model;
        SetCurrentBaseModel(&model);
        model.System = c.Sys;
        if (c.ActiveAda) {
            auto& a = model.Adaptations().CreateNew();
            a.Anlage = anKat;
            a.SetAktiv(true);
        }
        TToolboxForm box(Host);
        box.ChangeSys(c.Sys, true);
        box.SetReadOnlyVisible(false);
        for (TPage p : {tabCommon, c.FrameTab, tabReport, tabRPS, tabAda}) {
            EXPECT_FALSE(box.State.TabVisible[p]) << p;
        }
        // The faces and the project tree can be looked at without changing the design and stay
        // visible.
        EXPECT_TRUE(box.State.TabVisible[tabFaces] && box.State.TabVisible[tabProjekt]);
        box.SetReadOnlyVisible(true);
        for (TPage p : {tabCommon, c.FrameTab, tabReport, tabRPS}) {
            EXPECT_TRUE(box.State.TabVisible[p]) << p;
        }
        EXPECT_EQ(box.State.TabVisible[tabAda], c.ActiveAda);
    }
    // The models of the loop no longer exist, so the current model has to be one that lives as
    // long as the fixture.
    SetCurrentBaseModel(&Model);
}

// The individual-console form's "cmd.Close" gives the editor's panel back; the ticket of any
// other sender is not the toolbox's, one with a foreign adaptation is a broken invariant.
TEST_F(ToolboxTest, TheIndividualConsoleFormClosesBackIntoTheAdaptationPage) {
    TObject form, other;
    auto& ada = AddAda(anKat);
    // The toolbox asks the host which form and which adaptation are the right ones, and compares
    // the ticket with these two.
    Host.ConsoleForm = &form;
    Host.EditorAda = &ada;
    std::vector<int> heights;
    Box.OnSetHeight = [&](int H) { heights.push_back(H); };
    TSysTicket::SendAndFree(new TSysStringTicket(&other, "cmd.Close", "", &ada));
    EXPECT_TRUE(Host.Take().empty());
    TSysTicket::SendAndFree(new TSysStringTicket(&form, "cmd.Close", "", &ada));
    EXPECT_EQ(Host.Take(), (L{"ConsoleBasePanelBack", "ConsoleEditorBack"}));
    EXPECT_EQ(heights, (std::vector<int>{MinHeight}));
    // This adaptation is a new one, not the editor's. The ticket is given to HandleTicket
    // directly, so the assertion reaches the test without the dispatch in between, and it can live
    // on the stack because nobody frees it.
    TSysStringTicket foreign(&form, "cmd.Close", "", &AddAda(anKat));
    EXPECT_THROW(Box.HandleTicket(&foreign), EAssertionFailed);
    // The callback writes into the local vector and must not outlive it.
    Box.OnSetHeight = nullptr;
}

// ---- information list -------------------------------------------------------------------------

// The report names one design's builds and exports: a design that goes takes them along.
TEST_F(ToolboxTest, TheReportGoesWithItsDesign) {
    Box.AddToInfo("BERECHNUNG BUILDER", "Adaption Ada-04a: keine Konsole");
    Box.AddToInfo("EXPORT", "STEP geschrieben");
    Box.ForgetDesign();
    EXPECT_TRUE(Box.State.Info.empty());
    EXPECT_TRUE(Box.InfoListEmpty());
}

TEST_F(ToolboxTest, InformationListSections) {
    // The list is one flat sequence of lines: a heading in brackets, its lines, and an empty line
    // before the next heading. A reference is kept so that each check sees the present state.
    auto& info = Box.State.Info;
    Box.AddToInfo("A", "x");
    EXPECT_EQ(info, (L{"[A]", "x"}));
    Box.AddToInfo("B", "y");
    EXPECT_EQ(info, (L{"[A]", "x", "", "[B]", "y"}));
    // The line goes to the end of its own section, before the empty line that divides it from [B],
    // and not to the end of the list.
    Box.AddToInfo("A", "z");
    EXPECT_EQ(info, (L{"[A]", "x", "z", "", "[B]", "y"}));
    // An empty text deletes the section together with the empty line in front of it. For a section
    // that does not exist, as "C" below, it does nothing and in particular creates no heading.
    Box.AddToInfo("B", "");
    EXPECT_EQ(info, (L{"[A]", "x", "z"}));
    Box.AddToInfo("A", "");
    EXPECT_TRUE(info.empty());
    Box.AddToInfo("C", "");
    EXPECT_TRUE(info.empty());

    // The first section has no empty line in front of it, so the one behind it remains and the
    // list starts with it. Removing a middle section, as in the next step, leaves exactly one
    // empty line between its neighbours.
    info = {"[A]", "x", "", "[B]", "y"};
    Box.AddToInfo("A", "");
    EXPECT_EQ(info, (L{"", "[B]", "y"}));
    info = {"[A]", "x", "", "[B]", "y", "", "[C]", "w"};
    Box.AddToInfo("B", "");
    EXPECT_EQ(info, (L{"[A]", "x", "", "[C]", "w"}));
    // a heading alone, then filled; lookups are case-sensitive
    info = {"[A]", "", "[B]"};
    Box.AddToInfo("A", "a1");
    // "b" does not match [B], so a new section is put at the end and [B] keeps its heading without
    // lines.
    Box.AddToInfo("b", "n");
    EXPECT_EQ(info, (L{"[A]", "a1", "", "[B]", "", "[b]", "n"}));
}

TEST_F(ToolboxTest, OtherWindowsAddThroughTheTicket) {
    // The call names no window: the text travels as a ticket, and Box receives it because it
    // listens from its construction on.
    TGestalterUtils::AddToInfo("RPS", "RPS-03: \"Anlage\" fehlt");
    TGestalterUtils::AddToInfo("RPS", "zweite");
    // the sender turns double quotes into single ones
    EXPECT_EQ(Box.State.Info, (L{"[RPS]", "RPS-03: 'Anlage' fehlt", "zweite"}));
    TGestalterUtils::AddToInfo("RPS", "");
    EXPECT_TRUE(Box.State.Info.empty());
}

TEST_F(ToolboxTest, CtrlClickOnAnAdaptationLineOpensIt) {
    // One line of each kind: the heading, an adaptation with a number, one that starts with RPS
    // but has no number, and a line that has nothing to do with adaptations.
    Box.State.Info = {"[STATUS ADAPTIONEN]", "RPS-12: Fehler", "RPS ohne", "nichts"};
    Box.InfoClick(1, false);
    EXPECT_TRUE(Host.Take().empty());
    Box.InfoClick(1, true);
    // Of the three clicks just the one on "RPS-12" opens something, with 12 read from the text.
    // The other two are ignored without a message.
    Box.InfoClick(2, true);
    Box.InfoClick(3, true);
    EXPECT_EQ(Host.Take(), (L{"OpenICBuilder 12"}));
    // On the heading of the adaptation status the click leads to the page of the adaptations
    // instead of to a single one.
    Box.InfoClick(0, true);
    EXPECT_EQ(Box.CurrPage(), tabRPS);
}

TEST_F(ToolboxTest, StatusGroups) {
    Model.SetFrame(frI);
    Model.Profile = pfQv40D;
    // With cPos the sizes are the user's input and are listed, while the positions are calculated
    // and left out.
    Model.CalcMode = BaseModelObjects::cPos;
    Box.AddStatusToInfo('O');
    const auto& info = Box.State.Info;
    EXPECT_TRUE(Contains(info, "Rahmenprofil: Qv40 zweifach"));
    EXPECT_TRUE(Contains(info, "Abmessungen L400 B400 H400"));
    EXPECT_FALSE(Contains(info, "Position X0 Y0 Z0"));
    // 'X' clears more than was added by the same letter: the group filled with 'O' goes as well.
    Box.ClearStatusInfo('X');
    EXPECT_TRUE(info.empty());

    Model.System = sysMultiFr;
    Model.MultiFrSetData(0, true, "sub/a.qvx");
    Box.AddStatusToInfo('X');
    // Index 0 is the section heading, so the contents start at 1.
    EXPECT_EQ(info[1], "Multiframe-Typ: mfGestuft");
    EXPECT_EQ(info[2], "1 Multiframe(s)");
    EXPECT_TRUE(Contains(info, "0 Bauteilfläche(n)"));
    EXPECT_TRUE(Contains(info, "0 Adaptione(n)"));
    Box.ClearStatusInfo('X');

    Model.System = sysExtFr;
    auto& a = AddAda(anKat);
    a.Bez = "Auflage";
    Box.AddStatusToInfo('X');
    EXPECT_EQ(info[1], "Unerlaubte Systemauswahl!");
    // The adaptation is listed with its own number, and flags that are not set are written as
    // "aus" rather than left out.
    EXPECT_TRUE(Contains(info, SafeFormat("%d: Bez=Auflage Aktiv=aus Fixed=aus Rerovazo=aus "
                                          "Richtung=dirUndefined",
                                          {a.RefId()})));
}

// ---- printout ---------------------------------------------------------------------------------

TEST_F(ToolboxTest, PrintLinesAndPages) {
    Model.SetFrame(frI);
    Model.SideMode = sm_LeftPlus_RightPlus;
    // One side is taken away so that both forms of the check box appear in the printout: an empty
    // one for Oben and one with a "v" for Unten.
    Model.BasisTop = false;
    Box.BaseModelToCtrls(tabCommon);
    const L lines = Box.PrintLines();
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[4], "SYSTEM: sysStdBase");
    EXPECT_TRUE(Contains(lines, "I-Rahmen L+ R+"));
    EXPECT_TRUE(Contains(lines, "  | | Oben"));
    EXPECT_TRUE(Contains(lines, "  |v| Unten"));
    EXPECT_TRUE(Contains(lines, "L: 400.00     B: 400.00     H: 400.00"));
    EXPECT_TRUE(Contains(lines, "Höhe % 16 25 40 50: 30 30 30 30"));
    EXPECT_EQ(lines.back(), "\n");

    L many;
    // The lines are numbered so that the page break can be read from the text: 59 lines fit on a
    // page, so the second page holds 60 to 65. Each line is moved in by 14 blanks as a left
    // margin.
    for (int i = 1; i <= 65; ++i) {
        many.push_back(IntToStr(i));
    }
    const auto pages = TToolboxForm::PrintPages(many);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 59u);
    EXPECT_EQ(pages[1].front(), std::string(14, ' ') + "60");
    EXPECT_EQ(pages[1].back(), std::string(14, ' ') + "65");
}

TEST_F(ToolboxTest, PrintingFollowsThePrinterDialogAndMode) {
    // A cancelled printer dialog ends the job before anything is printed. Afterwards mode 2 prints
    // the adaptation table alone, and mode 1 prints the lines of the design alone.
    Host.PrinterOk = false;
    Box.Drucken(0);
    EXPECT_TRUE(Host.Printed.empty());
    EXPECT_TRUE(Host.Take().empty());
    Host.PrinterOk = true;
    Box.Drucken(2);
    EXPECT_TRUE(Host.Printed.empty());
    EXPECT_EQ(Host.Take(), (L{"PrintAdaptationTable"}));
    Box.Drucken(1);
    EXPECT_FALSE(Host.Printed.empty());
    EXPECT_TRUE(Host.Take().empty());
}

TEST_F(ToolboxTest, CncPrintSkipsRowsWithoutSize) {
    Model.System = sysCNC;
    // Element 0 is a filler, since the columns count from 1. The second row has numbers but
    // nothing in column 1, and this is what makes it count as empty.
    Box.State.CNC[1] = {"", "A", "1", "2", "3", "X"};
    Box.State.CNC[2] = {"", "", "9", "9", "9", "Y"};
    const L lines = Box.PrintLines();
    EXPECT_TRUE(Contains(lines, "A          1          2          3          X       "));
    // Cells are padded with blanks, so a 9 followed by blanks would be a trace of the skipped row.
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("9   "), std::string::npos) << l;
    }
}

// ---- faces ------------------------------------------------------------------------------------

TEST_F(ToolboxTest, FaceAddAsksForMissingFilesAndDeleteForUsedOnes) {
    TTempFolder tmp;
    PathSettings().DataPath = tmp.Path();
    // Neither file is created, so each of them leads to the question whether to use it anyway. The
    // names lie in the data folder, so no other question comes in between.
    Host.Files = {tmp / "m1.stp", tmp / "m2.stp"};
    // One click uses both answers: No rejects m1.stp and opens the file dialog again, Yes accepts
    // m2.stp.
    Hook.Answers = {IDNO, IDYES};
    Box.bFacesAddClick();
    ASSERT_EQ(Model.FacePropList.Count(), 1);
    EXPECT_EQ(Model.FacePropList.Items(0).FileName(), tmp / "m2.stp");
    ASSERT_EQ(Hook.Shown.size(), 2u);
    EXPECT_EQ(Hook.Shown[0].Text,
              "Datei \"" + tmp / "m1.stp" + "\"\rnicht gefunden - trotzdem verwenden ?");
    EXPECT_EQ(Box.State.FaceSelected, 0);
    EXPECT_TRUE(Box.State.Enabled[bFacesAdd]);
    Hook.Shown.clear();
    Host.Files = {tmp / "m3.stp"};
    Hook.Answers = {IDCANCEL};
    Box.bFacesAddClick();
    EXPECT_EQ(Model.FacePropList.Count(), 1) << "abort ends the handler";

    const std::string source = Model.FacePropList.Items(0).SourceName();
    // The face is used by the first and the third adaptation. The second is there so that the
    // numbers in the question, "1 3", prove that each adaptation is looked at.
    AddAda(anKat).FaceCutData.CutFilenames.Add(source);
    AddAda(anKat);
    AddAda(anKat).FaceCutData.CutFilenames.Add(source);
    Hook.Shown.clear();
    // No keeps the face and its uses; the same click with Yes below removes it, and as the list is
    // then empty the selection becomes -1.
    Hook.Answers = {IDNO};
    Box.bFacesDeleteClick();
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text,
              "Die Flächendatei wird in Adaption (en)  1 3 benutzt, trotzdem löschen?");
    EXPECT_EQ(Model.FacePropList.Count(), 1);
    Hook.Answers = {IDYES};
    Box.bFacesDeleteClick();
    EXPECT_EQ(Model.FacePropList.Count(), 0);
    EXPECT_TRUE(Box.State.Faces.empty());
    EXPECT_EQ(Box.State.FaceSelected, -1);
    // The path settings are shared by the whole program, and the temporary folder goes away with
    // this test.
    PathSettings().DataPath.clear();
}

// The batch refuses a face file outside the design's folder: the window says so when it is
// added, and copies it in, keeps it, or leaves it out, as the designer answers.
TEST_F(ToolboxTest, FaceOutsideTheDesignFolderIsCopiedKeptOrLeftOut) {
    // The project manager is global and outlives the test, so it is created by whichever test
    // needs it first and reused after that.
    if (!GlobalProjectManager()) {
        CreateProjectManager("qvx-main.ini");
    }
    TSysProjectManager& pm = *GlobalProjectManager();
    const std::string design =
        MakeProject(Folders.Tmp, "deckel", {{"qvx-main.ini", "[Allgemein]"}});
    TSysProjectManager::TItem* item = nullptr;
    pm.Load(design, item);
    pm.Select(item);
    TTempFolder elsewhere;
    const std::string outside = elsewhere / "Deckel.step";
    WriteTextFile(outside, "ISO-10303-21;");
    // The same file name as outside, but in the design's folder: this is where the copy has to
    // appear.
    const std::string inside = Folders.Tmp / "Deckel.step";
    struct TCase {
        const char* Why;
        std::vector<int> Answers;
        int Faces;        // entries after the click
        std::string File; // the last entry's file
        bool Copied;
    };
    // The cases build on each other, since the face list is not cleared in between. The count goes
    // from 1 to 2 and stays at 2, and after the cancelled click the last entry is still the one
    // that the second case added.
    const TCase cases[] = {
        {"Ja copies it into the design's folder", {IDYES}, 1, inside, true},
        {"Nein keeps it where it is", {IDNO}, 2, outside, false},
        {"Abbruch leaves it out", {IDCANCEL}, 2, outside, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Removes the copy of an earlier case, so the check for the file speaks for this click
        // alone.
        DeleteFileQuiet(inside);
        Hook.Shown.clear();
        Hook.Answers.assign(c.Answers.begin(), c.Answers.end());
        Hook.Answers.push_back(IDNO); // not the default folder
        Host.Files = {outside};
        Box.bFacesAddClick();
        ASSERT_FALSE(Hook.Shown.empty());
        EXPECT_NE(Hook.Shown[0].Text.find("liegt außerhalb des Projektordners"), std::string::npos)
            << Hook.Shown[0].Text;
        ASSERT_EQ(Model.FacePropList.Count(), c.Faces);
        EXPECT_EQ(Model.FacePropList.Items(c.Faces - 1).FileName(), c.File);
        EXPECT_EQ(FileExists(inside), c.Copied);
    }
    Hook.Shown.clear();
    Hook.Answers = {IDNO};
    Host.Files = {inside};
    // The last pass of the loop has deleted the file, so it is written again; a missing file would
    // lead to a different question.
    WriteTextFile(inside, "ISO-10303-21;");
    Box.bFacesAddClick();
    for (const auto& shown : Hook.Shown) {
        EXPECT_EQ(shown.Text.find("außerhalb"), std::string::npos) << "inside: no question";
    }
    pm.Clear();
}

// ---- project tree -----------------------------------------------------------------------------

// Entries of a design file are opened only when they name an existing design; "\" from
// elsewhere is read as "/".
TEST_F(ToolboxTest, ProjectTreeOfAMultiFrameDesign) {
    if (!GlobalProjectManager()) {
        CreateProjectManager("qvx-main.ini");
    }
    TSysProjectManager& pm = *GlobalProjectManager();
    const TTempFolder& tmp = Folders.Tmp;
    const std::string main = MakeProject(tmp, "main", {{"qvx-main.ini", "[Allgemein]"}});
    const std::string a = MakeProject(tmp, "a", {{"qvx-main.ini", "[Allgemein]"}});
    const std::string b = MakeProject(tmp, "b", {{"qvx-main.ini", "[Allgemein]"}});
    WriteTextFile(tmp / "frame.exr", "x");
    TSysProjectManager::TItem* item = nullptr;
    pm.Load(main, item);
    pm.Select(item);
    SetShownProjectItem(item);
    // One entry of each kind: a design, a design written with a backslash, a name without a file,
    // an existing file that is no design, and an entry that is switched off. The last one does not
    // get into the tree, so the root and four nodes are left.
    Box.State.Frames = {{"a.qvx", true},
                        {".\\b.qvx", true},
                        {"gone.qvx", true},
                        {"frame.exr", true},
                        {"off.qvx", false}};
    Box.RefreshProjektUebersicht(true);
    const auto& tree = Box.State.Tree;
    ASSERT_EQ(tree.size(), 5u);
    EXPECT_EQ(tree[0].Text, "main.qvx");
    EXPECT_EQ(tree[0].Parent, -1);
    // The ".\" has been resolved: the hint is the same full path that MakeProject returned for b.
    EXPECT_EQ(tree[2].Hint, b);
    EXPECT_EQ(tree[3].Hint, tmp / "gone.qvx");
    // The root and the two existing designs are opened. gone.qvx and frame.exr keep their nodes,
    // but closed.
    const bool opened[] = {true, true, true, false, false};
    for (size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].Opened, opened[i]) << tree[i].Text;
        EXPECT_EQ(tree[i].Parent, i == 0 ? -1 : 0);
    }
    EXPECT_EQ(pm.ItemList().size(), 3u) << "the non-design entries open nothing";
    EXPECT_TRUE(Box.IsMultiProject());
    EXPECT_TRUE(Box.State.TabVisible[tabProjekt]);
    EXPECT_TRUE(Host.Take().empty()) << "silent";

    // The node is found by its path, and the silent way selects it without saving or loading
    // anything.
    Box.SelectProjectInTreeViewSilent(b);
    EXPECT_EQ(Box.State.TreeSelected, 2);
    EXPECT_TRUE(Host.Take().empty());
    // The current design is saved even though the chosen node, gone.qvx, cannot be loaded. For
    // node 1 the loading follows the saving, so changes are written before another design takes
    // their place.
    Box.TreeNodeChanged(3);
    EXPECT_EQ(Host.Take(), (L{"SpeichernDatei"}));
    Box.TreeNodeChanged(1);
    EXPECT_EQ(Host.Take(), (L{"SpeichernDatei", "LadenDatei " + a + " 0"}));

    // The shown item belongs to the project manager, so it is taken back before pm.Clear drops the
    // items. Without it the tree is emptied and its tab hidden.
    SetShownProjectItem(nullptr);
    Box.RefreshProjektUebersicht(true);
    EXPECT_TRUE(tree.empty());
    EXPECT_FALSE(Box.State.TabVisible[tabProjekt]);
    pm.Clear();
}

} // namespace
