// The main window's ticket router and builder docking with recording companions: which row
// takes a ticket, the done mark and letter case, the docking order, the start checks, the
// freestyle repeat, the preview rules and the pseudo-modal state.
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildersTestSupport.h"
#include "FQvViewer.h"
#include "GestalterTestRig.h"
#include "Pathes.h"
#include "SysRtti.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"

using namespace GestalterTest;
namespace GM = GestalterMain;

namespace {

// A real builder view over a trace kernel, so tickets can come from a sender of the view's class.
// The message callback of the base is given as a function returning 0.
class TTestViewer : public TQvViewerForm {
public:
    explicit TTestViewer(TJobScheduler& S)
        : TQvViewerForm(
              std::make_unique<TTraceDrawKernel>(&Panel), [] { return 0u; }, S) {}
    // Static because its address goes into the base class constructor, which runs before any
    // ordinary member of this class exists.
    inline static TTestPanel Panel{400, 300};

protected:
    void ApplyCurrTransformSeq() override {}
};

// A sender with its own runtime class. PseudoModalState shows why it is needed: the pseudo-modal
// ticket is taken from this class, while the same ticket from a plain TObject throws.
class TTestFaceCutForm : public TObject {
    QV_CLASS(TTestFaceCutForm, TObject)
};
QV_RTTI_CLASS(GestalterTicketsTest, TTestFaceCutForm) {}

class ShellTickets : public testing::Test {
protected:
    // The core is brought up here and taken down in the destructor body, where both Core and Rig
    // are still whole. Member destruction alone would not make the BeforeDestruction call.
    ShellTickets() { Core.AfterConstruction({}); }
    ~ShellTickets() override { Core.BeforeDestruction(); }

    // Sends through the program's controller; true when marked done.
    bool Send(TObject* Sender, const std::string& Cmd, const std::string& Params,
              TObject* Data = nullptr) {
        TSysStringTicket T(Sender, Cmd, Params, Data);
        return T.Send();
    }
    // Docks a module from nothing and forgets what that logged.
    void DockFrom(TDockedModule M) {
        Core.Run(M, M == GM::dmQB ? qvbLoad : qvbNone);
        Rig.Take();
    }
    // The adaptation is created in the rig's model and returned by reference, so the test can read
    // its RefId and later its status.
    TBaseModel::TAdaptation& AddAdaptation(bool Active, TAdaStatus Status) {
        TBaseModel::TAdaptation& A = Rig.Model.Adaptations().CreateNew();
        A.SetAktiv(Active);
        A.SetStatus(Status);
        return A;
    }

    // Rig has to be declared before Core, which is built from its view, dialogs and companions and
    // must be destroyed before them.
    TGestalterRig Rig{"ShellTickets"};
    TGestalterMF Core{Rig.View, Rig.Dialogs, Rig.Companions};
};

// The file the part list ticket is expected to name. It is put together from AppTempDir at run
// time, since that folder differs between machines.
std::string TempPartList() {
    return (std::filesystem::path(AppTempDir()) / "Qv.txt").string();
}

} // namespace

TEST_F(ShellTickets, RouterRowsDoneMarksAndLetterCase) {
    std::unique_ptr<TJobScheduler> Scheduler = BuildersTest::ManualScheduler();
    TTestViewer Viewer(*Scheduler);
    TPathFormParams Folders;
    TStringList Lines;
    Lines.Add("fs-text");
    // A program-wide setting: the folders window row below expects exactly this path in
    // "Dialogs.Folder /data/projects".
    PathSettings().DataPath = "/data/projects";
    // The values index the Senders array in the loop, so both have to keep the same order; None
    // stands for a null sender.
    enum TSender { None, Model, PathForm, ViewForm };
    struct TCase {
        const char* Why;
        TSender Sender;
        const char* Cmd;
        const char* Params;
        TObject* Data;
        L Calls;
        // Most rows leave this out: among the rows only the part list ticket comes back marked
        // done.
        bool Done = false;
    };
    // Letter case counts for some commands only: "CMD.open" and "cmd.execfsbuilder" are taken,
    // "cmd.loadIC" is not. Absent parameters have defaults: without FBCmd, FBParam and data the
    // freestyle builder gets fsbNone, -1 and an empty text, hence the trailing blank in
    // "FS.fsbNone -1 ". The sender rows show where routing ends: tickets from the base model and
    // the folders window stop there, those from a view may go on.
    const TCase Cases[] = {
        {"open any case", None, "CMD.open", "/p/b.qvx", nullptr, {"Projects.Oeffnen /p/b.qvx"}},
        {"sub-model file",
         None,
         "cmd.SetSubModel",
         "/p/s.qvx",
         nullptr,
         {"Projects.WechselnDatei /p/s.qvx"}},
        {"sub-model selected in the builders",
         None,
         "cmd.ActivateSubModel",
         "Sub1",
         nullptr,
         {"QB.Select Sub1", "MF.Select Sub1"}},
        {"part list, marked done",
         None,
         "cmd.prepareexport",
         "CalcVB=True",
         nullptr,
         {"QB.PrepareExport " + TempPartList() + " VB"},
         true},
        {"faces", None, "cmd.BuilderFacesLoad", "", nullptr, {"QB.LoadTFD"}},
        {"console builder load, exact case",
         None,
         "cmd.LoadIC",
         "Filename=/p/b.qvx RefId=3",
         nullptr,
         {"Projects.LadenDatei /p/b.qvx", "Table.Select 3", "Toolbox.ShowAdaptationPage"}},
        {"console builder load in another case is no command",
         None,
         "cmd.loadIC",
         "Filename=/p/b.qvx RefId=3",
         nullptr,
         {}},
        {"freestyle command with its text",
         None,
         "cmd.ExecFSBuilder",
         "FBCmd=fsbSelect FBParam=4",
         &Lines,
         {"FS.fsbSelect 4 " + Lines.Text()}},
        {"freestyle defaults", None, "cmd.execfsbuilder", "", nullptr, {"FS.fsbNone -1 "}},
        {"console results: select",
         None,
         "cmd.IndiconsToGestalter",
         "ChangedStatus=icsSelect CurrAdaId=1 SelIndex=2",
         nullptr,
         {"Console.SelectItem 2"}},
        {"unknown command", None, "cmd.Nothing", "", nullptr, {}},
        {"base model changes the design", Model, "cmd.DataChanged", "", nullptr, {"Modified"}},
        {"base model frame values",
         Model,
         "cmd.DimPosChanged",
         "L=10",
         nullptr,
         {"Toolbox.TakeDimPos L=10"}},
        {"a base model's ticket goes no further", Model, "cmd.Open", "/p/b.qvx", nullptr, {}},
        {"folders window: the dialogs' folder only",
         PathForm,
         "cmd.datachanged",
         "",
         nullptr,
         {"Dialogs.Folder /data/projects"}},
        {"a folders window's ticket goes no further",
         PathForm,
         "cmd.Open",
         "/p/b.qvx",
         nullptr,
         {}},
        {"a builder view's other ticket goes on",
         ViewForm,
         "cmd.Open",
         "/p/b.qvx",
         nullptr,
         {"Projects.Oeffnen /p/b.qvx"}},
        {"a builder view's show in another case goes on",
         ViewForm,
         "cmd.aftershow",
         "",
         nullptr,
         {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        TObject* Senders[] = {nullptr, &Rig.Model, &Folders, &Viewer};
        // The mark is taken before the log is read, so one row checks both the calls and the
        // result of the same ticket.
        const bool Done = Send(Senders[C.Sender], C.Cmd, C.Params, C.Data);
        // Take also empties the log, so each row sees its own calls only, although all rows share
        // one core.
        EXPECT_EQ(Rig.Take(), C.Calls);
        EXPECT_EQ(Done, C.Done);
    }
    // The viewer did send a show ticket, but in another letter case, so it must not have become
    // the current view.
    EXPECT_EQ(Core.CurrVF(), nullptr);
}

TEST_F(ShellTickets, StatusAdaptationAndViewTickets) {
    // Status tickets carry an enum value instead of a command text. Section and Message are quoted
    // because a value may contain blanks; the log shows them joined as "Rahmen zu klein".
    TSysEnumTicket<TStatus> Status(statWarning, "Section=\"Rahmen\" Message=\"zu klein\"", nullptr);
    Status.Send();
    EXPECT_EQ(Rig.Take(), L{"Projects.SetSignal statWarning Rahmen zu klein"});

    TBaseModel::TAdaptation& A = AddAdaptation(true, astOk);
    // The adaptation travels as the ticket's data. Without the Delayed parameter the same command
    // activates at once, which the second ticket shows.
    Send(nullptr, "cmd.ActivateAdaptation", "Delayed=True", &A);
    Send(nullptr, "cmd.ActivateAdaptation", "", &A);
    EXPECT_EQ(Rig.Take(),
              (L{"Projects.ActivateAdaptation " + std::to_string(A.RefId()) + " delayed",
                 "Projects.ActivateAdaptation " + std::to_string(A.RefId())}));

    std::unique_ptr<TJobScheduler> Scheduler = BuildersTest::ManualScheduler();
    TTestViewer Viewer(*Scheduler);
    // Showing makes the viewer current in either case; whether the right panel moves depends on
    // the toolbox being docked. The steps below build on each other: show undocked, dock the
    // toolbox, hide, show again.
    Send(&Viewer, "cmd.AfterShow", "");
    EXPECT_EQ(Core.CurrVF(), &Viewer);
    EXPECT_TRUE(Rig.Take().empty()) << "the toolbox is not docked: the panel stays";
    Core.Click(miToolboxDocked);
    // Drops what the click itself logged, so the next expectation holds only the calls of the
    // hide.
    Rig.Take();
    Send(&Viewer, "cmd.BeforeHide", "");
    EXPECT_EQ(Core.CurrVF(), nullptr);
    EXPECT_EQ(Rig.Take(), L{"View.UndockRightPanel"});
    Send(&Viewer, "cmd.AfterShow", "");
    EXPECT_EQ(Rig.Take(), (L{"Toolbox.StructurePage on", "View.DockRightPanel"}));
}

TEST_F(ShellTickets, DockingUnloadsTheLeavingModuleFirst) {
    struct TCase {
        const char* Why;
        TDockedModule From, To;
        L Calls;
    };
    // The order within Calls is the point. Coming from the console builder, its link is unloaded
    // and it is stopped before the standard builder is shown. The freestyle builder gets its
    // unload command first and its stop only after QB.LoadTFD. Two rows expect a stop and nothing
    // else, as no builder follows.
    const TCase Cases[] = {
        {"console builder to standard builder: the link goes before the show",
         GM::dmIC,
         GM::dmQB,
         {"Console.UnloadBuilderLink", "IC.Stop", "QB.LoadTFD", "QB.Execute qvbShow"}},
        {"freestyle builder leaves with its unload",
         GM::dmFB,
         GM::dmQB,
         {"FS.fsbUnload -1 ", "QB.LoadTFD", "FSB.Stop", "QB.Execute qvbShow"}},
        {"the import hides the builder", GM::dmQB, GM::dmImport, {"QB.Stop"}},
        {"closing hides the builder", GM::dmMF, GM::dmNone, {"MF.Stop"}},
        {"the same console builder is not shown again", GM::dmIC, GM::dmIC, {"QB.LoadTFD"}},
        {"multi-frame builder",
         GM::dmNone,
         GM::dmMF,
         {"QB.LoadTFD", "MF.Execute qvbFrame", "Toolbox.DimPos off"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        // Undocks what the row before left, so the start state depends on From alone.
        Core.Run(GM::dmNone, qvbNone);
        // The freestyle builder is brought in by a command, the others through Run. The
        // multi-frame builder takes qvbFrame where the rest take qvbLoad, both here and for the
        // tested step.
        if (C.From == GM::dmFB)
            Core.ExecFSBuilder(fsbLoadEdit, "x", -1);
        else if (C.From != GM::dmNone)
            Core.Run(C.From, C.From == GM::dmMF ? qvbFrame : qvbLoad);
        // The calls of the preparation are dropped; only the change from From to To is compared.
        Rig.Take();
        Core.Run(C.To, C.To == GM::dmMF ? qvbFrame : qvbShow);
        EXPECT_EQ(Rig.Take(), C.Calls);
        EXPECT_EQ(Core.DockedModule(), C.To);
        // Both controls are off while the console builder is docked and on otherwise. In the row
        // from dmIC to dmQB they have to come back on; in the row from dmIC to dmIC they stay off.
        EXPECT_EQ(Rig.View.Enabled[tbStkl], C.To != GM::dmIC);
        EXPECT_EQ(Rig.View.Enabled[tbOutCAD], C.To != GM::dmIC);
        EXPECT_EQ(Rig.View.Enabled[miCollisionCheck], C.To == GM::dmQB)
            << "the collision check needs the standard builder";
    }
}

TEST_F(ShellTickets, StrutDialogClosesBeforeADock) {
    Rig.Toolbox.StrutDown = true;
    Core.Run(GM::dmIC, qvbNone);
    const L Calls = Rig.Take();
    // An assertion that ends the test, because front() on an empty list is undefined.
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front(), "Toolbox.StrutDialogClick");
}

TEST_F(ShellTickets, StartChecksStopTheRebuildWithTheirMessage) {
    struct TCase {
        const char* Why;
        // A function rather than values, since each row disturbs another part of the rig. It runs
        // inside the loop, after everything has been put back.
        std::function<void()> Setup;
        std::string Message;
    };
    const TCase Cases[] = {
        {"console editor refuses", [this] { Rig.Console.PendingOk = false; },
         "Konsoleneinstellungen überprüfen"},
        {"checks stopped the start", [this] { Rig.Projects.StatusAfterGo = statStopK; },
         "Einstellungen überprüfen (Status=" + StatusName(statStopK) + ")"},
        {"multi-frame base without files", [this] { Rig.Model.System = sysMultiFr; },
         "Keine Datei(en) für Mehrfach-Rahmen gewählt!"},
        {"external base without file", [this] { Rig.Model.System = sysExtFr; },
         "Keine Datei für externen Rahmen gewählt!"},
        {"one active adaptation not initialised",
         [this] {
             // Only the first of the three counts: the second is not initialised but inactive, the
             // third is active but astOk. That gives the n=1 in the message.
             AddAdaptation(true, astNone);
             AddAdaptation(false, astNone);
             AddAdaptation(true, astOk);
         },
         "Es sind eine oder mehrere (n=1) nicht initialisierte,\raber aktive Adaptionen "
         "vorhanden. Diese müssen zunächst\rim Adaptionsdialog bearbeitet oder deaktiviert "
         "werden"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        // Everything a row may have changed is put back before its Setup. Otherwise an earlier
        // row's cause would still hold and its message could appear in place of the expected one.
        Rig.Console.PendingOk = true;
        Rig.Projects.StatusAfterGo = statGo;
        Rig.Model.System = sysStdBase;
        Rig.Model.Adaptations().Clear();
        C.Setup();
        Core.ExecuteStart(qvbBuildQuick);
        const L Calls = Rig.Take();
        // Only the rebuild is looked for, as the calls made before a check stops the start may
        // differ from row to row.
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "QB.Execute qvbBuildQuick"), 0)
            << "no rebuild";
        // Exactly one message per row: the start ends at the check that fails and does not collect
        // further ones.
        EXPECT_EQ(Rig.Messages(), std::vector<std::string>{C.Message});
    }
}

TEST_F(ShellTickets, RebuildRunsWhenTheChecksPass) {
    // Inactive, so its astNone status does not hold the rebuild back; the same status on an active
    // adaptation does so further down.
    AddAdaptation(false, astNone);
    // The log fixes the order: the page's input is taken over and the design saved before the
    // builder loads and runs, so the build works on what the user last entered.
    Core.StartClick(true);
    // the report's status groups count what this build takes, adaptations added since the
    // design was opened among them
    EXPECT_EQ(Rig.Take(), (L{"Toolbox.TakeOverGeneralPage", "Toolbox.RefreshAllStatus",
                             "Projects.SpeichernDatei", "QB.LoadTFD", "QB.Execute qvbBuildNormal",
                             "Toolbox.SelectBuilderEntry"}));
    EXPECT_TRUE(Rig.Messages().empty());

    AddAdaptation(true, astNone);
    Rig.Toolbox.GeneralPage = true;
    // F9 still takes over the general page, but then shows the adaptation table with one message.
    // Neither the save nor the builder's calls follow.
    Core.KeyF9(false);
    EXPECT_EQ(Rig.Take(), (L{"Toolbox.TakeOverGeneralPage", "Toolbox.ShowAdaptationTablePage"}));
    EXPECT_EQ(Rig.Messages().size(), 1u);
}

TEST_F(ShellTickets, FreestyleRepeatIsDroppedWhileDocked) {
    TStringList Text;
    Text.Add("item");
    // The same command, number and text twice. The first docks the builder (preview caption,
    // start, then the command itself); the second is dropped.
    for (int I = 0; I < 2; ++I)
        Send(nullptr, "cmd.ExecFSBuilder", "FBCmd=fsbLoadEdit FBParam=2", &Text);
    EXPECT_EQ(Rig.Take(), (L{"View.Preview FreeStyle-Vorschau", "FSB.Start",
                             "FS.fsbLoadEdit 2 " + Text.Text()}))
        << "the builder gets it once";
    Core.ExecFSBuilder(fsbSelect, "a", 2);
    // Differs from the call before in its text alone, which is enough to count as a new command.
    Core.ExecFSBuilder(fsbSelect, "b", 2);
    EXPECT_EQ(Rig.Take(), (L{"FS.fsbSelect 2 a", "FS.fsbSelect 2 b"})) << "another text is new";

    // Docking the standard builder takes the freestyle builder out. From here on the repeat check
    // no longer applies, so two equal commands give two calls.
    Core.Run(GM::dmQB, qvbLoad);
    Rig.Take();
    Core.ExecFSBuilder(fsbReplace, "r", 1);
    Core.ExecFSBuilder(fsbReplace, "r", 1);
    EXPECT_EQ(Rig.Take(), (L{"FS.fsbReplace 1 r", "FS.fsbReplace 1 r"}))
        << "not docked: every command reaches the builder";
}

TEST_F(ShellTickets, ResultsOfTheBuilders) {
    TBaseModel::TAdaptation& A = AddAdaptation(true, astOk);
    TStringList Lines;
    Lines.Add("K1");
    Rig.Console.CanFocus = true;
    // The adaptation is found by its RefId and the lines are handed to the console editor with the
    // index 5. The design then counts as modified and the status goes from astOk to astChanged.
    Core.IndiconsToGestalter(icsChanged, A.RefId(), 5, Lines);
    EXPECT_EQ(Rig.Take(), (L{"Console.TakeLines " + std::to_string(A.RefId()) + " 5 K1",
                             "Console.ClearFaceCut", "Modified"}));
    EXPECT_EQ(A.Status(), astChanged);
    // 9 is cast to a command the core does not handle. It has to throw rather than be passed over.
    EXPECT_THROW(Core.IndiconsToGestalter(static_cast<TICGestalterCommand>(9), 1, 0, Lines),
                 std::exception);

    struct TCase {
        TFSBuilderCommand Cmd;
        L Calls;
    };
    // 3 and "v" are passed through unchanged. Adding only selects an entry and leaves the design
    // unmodified, while the other two change it and say so. fsbSelect and fsbReplace differ in the
    // target: template or item.
    const TCase Cases[] = {
        {fsbAddAdaption, {"Indibase.Select 3"}},
        {fsbSelect, {"Indibase.Template 3 v", "Modified"}},
        {fsbReplace, {"Indibase.Item 3 v", "Modified"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(TEnum<TFSBuilderCommand>::Name(C.Cmd));
        Core.FreestyleToGestalter(C.Cmd, 3, "v");
        EXPECT_EQ(Rig.Take(), C.Calls);
    }
    // Not every builder command is accepted on the way back: fsbDelete throws, and so does opening
    // a console builder with the number 0.
    EXPECT_THROW(Core.FreestyleToGestalter(fsbDelete, 3, "v"), std::exception);
    EXPECT_THROW(Core.OpenICBuilder(0), std::exception);
}

TEST_F(ShellTickets, PreviewRules) {
    // Plain objects are enough, since the panels matter only by identity. The names given to the
    // rig make them readable in the log.
    TObject P1, P2;
    Rig.Builders.Names = {{&P1, "P1"}, {&P2, "P2"}};
    struct TStep {
        const char* Why;
        TObject* Panel;
        const char* Text;
        L Calls;
        TObject* Running;
    };
    // The steps share one core, and each starts from the panel the step before left running, so
    // their order matters. An empty text stops the preview only when it comes for the running
    // panel: for P2 it does nothing while P1 runs, and stops once P2 does.
    const TStep Steps[] = {
        {"start in a panel", &P1, "T1", {"Preview.Start P1", "Preview.Execute T1"}, &P1},
        {"the same panel executes", &P1, "T2", {"Preview.Execute T2"}, &P1},
        {"an empty text for another panel leaves it running", &P2, "", {}, &P1},
        {"a text for another panel moves it",
         &P2,
         "T3",
         {"Preview.Stop", "Preview.Start P2", "Preview.Execute T3"},
         &P2},
        {"an empty text for its panel stops it", &P2, "", {"Preview.Stop"}, nullptr},
        {"no panel stops", nullptr, "T4", {"Preview.Stop"}, nullptr},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(S.Why);
        // The panel travels as the ticket's data and the text as its parameters; a null panel
        // means no preview at all.
        Send(nullptr, "cmd.ExecPreviewer", S.Text, S.Panel);
        EXPECT_EQ(Rig.Take(), S.Calls);
        EXPECT_EQ(Core.PreviewPanel(), S.Running);
    }
}

TEST_F(ShellTickets, PseudoModalState) {
    TObject Control, Strut;
    // The page numbers turn up in the log: 0 and 2 give the Tab0 and Tab2 calls.
    Rig.Toolbox.Pages = {0, 2};
    Rig.Toolbox.StrutButton = &Strut;
    Core.bPseudoModalStart(&Control);
    EXPECT_EQ(Rig.Take(), (L{"Toolbox.Tab0 off", "Toolbox.Tab2 off", "Toolbox.Settings off",
                             "Toolbox.Strut off"}));
    EXPECT_FALSE(Rig.View.Enabled[tbRebuild]);
    // Starting while a state runs first gives the stop's calls, from "Tab0 on" to
    // RestoreMultiFrame, then those of the new start. "Strut off" is absent from the second part
    // because the strut button is now the control itself.
    Core.bPseudoModalStart(&Strut);
    EXPECT_EQ(Rig.Take(), (L{"Toolbox.Tab0 on", "Toolbox.Tab2 on", "Toolbox.Settings on",
                             "Toolbox.Strut on", "Toolbox.RestoreMultiFrame", "Toolbox.Tab0 off",
                             "Toolbox.Tab2 off", "Toolbox.Settings off"}))
        << "a running state stops first; the strut button as control keeps itself enabled";
    EXPECT_FALSE(Rig.View.Enabled[tbMain]);
    EXPECT_EQ(Core.PseudoModalControl(), &Strut);
    // After the stop the main controls have to be usable again, both enabled and, for tbMain,
    // visible.
    Core.bPseudoModalStop();
    Rig.Take();
    EXPECT_TRUE(Rig.View.Enabled[tbMain] && Rig.View.Visible[tbMain] &&
                Rig.View.Enabled[tbRebuild]);
    Core.bPseudoModalStop();
    EXPECT_TRUE(Rig.Take().empty()) << "nothing runs: nothing to stop";

    TTestFaceCutForm FaceCut;
    // The toolbox's answer becomes the ticket's done mark. The controls do not depend on it: with
    // False sent and the answer refused, Send gives false, yet tbMain is enabled again.
    Rig.Toolbox.AcceptPseudoModal = true;
    EXPECT_TRUE(Send(&FaceCut, "cmd.SetPseudoModal", "True"));
    EXPECT_FALSE(Rig.View.Enabled[tbMain]);
    Rig.Toolbox.AcceptPseudoModal = false;
    EXPECT_FALSE(Send(&FaceCut, "cmd.SetPseudoModal", "False"));
    EXPECT_TRUE(Rig.View.Enabled[tbMain]);
    Rig.Take();
    // The core also sends this command, so it must not react when itself is the sender; neither
    // the mark nor the log changes.
    EXPECT_FALSE(Send(&Core, "cmd.SetPseudoModal", "True")) << "its own ticket is ignored";
    EXPECT_TRUE(Rig.Take().empty());
    TObject Other;
    EXPECT_THROW(Send(&Other, "cmd.SetPseudoModal", "True"), std::exception);
}

TEST_F(ShellTickets, BuilderAfterOpen) {
    // An individual base with content needs the freestyle builder. It gets the base's lines with
    // the number -1, and only after the standard builder's run, whose calls begin with the save.
    Rig.Model.System = sysIndiBase;
    Rig.Model.IndibaseSL.Add("base");
    Core.StartBuilderAfterOpen();
    L Calls = Rig.Take();
    EXPECT_EQ(Calls.front(), "Projects.SpeichernDatei") << "the standard builder first";
    EXPECT_EQ(Calls.back(), "FS.fsbLoadEdit -1 " + Rig.Model.IndibaseSL.Text());
    EXPECT_EQ(Core.DockedModule(), GM::dmFB);

    // The same core goes on with another design: no frame, but with the adaptation tab, which
    // leads to the console builder.
    Rig.Model.System = sysStdBase;
    Rig.Model.SetFrame(frNone);
    Rig.Toolbox.AdaTab = true;
    Core.StartBuilderAfterOpen();
    Calls = Rig.Take();
    // Ends the test when there are fewer than two calls, as end() - 2 would then lie before the
    // beginning.
    ASSERT_GE(Calls.size(), 2u);
    // Only the last two calls are compared; what the standard builder logs before them is left
    // open.
    EXPECT_EQ((L{Calls.end() - 2, Calls.end()}),
              (L{"Toolbox.ShowAdaptationPage", "Console.LoadICBuilder"}));
}
