// The adaptation table's grid, navigator, status line and commands over a base model in
// memory.
#include <filesystem>
#include <set>

#include "QvGlobalUtils.h"
#include "QvTestSupport.h"
#include "RPSTestRig.h"
#include "SysKernel.h"
#include "SysWin.Files.h"

namespace RPSTest {
namespace {

namespace fs = std::filesystem;

using Table = TRPSRig;

// The grid holds one row per adaptation between the header at row 0 and one empty row at the end,
// so an empty list gives 2 rows and three adaptations give 5. RowAda returns null for the empty
// row.
TEST_F(Table, RowsFollowTheListWithAnEmptyLastRow) {
    Form.RebuildRPSAdaGrid();
    EXPECT_EQ(Form.RowCount(), 2) << "header and the empty row";
    EXPECT_EQ(Form.RowAda(1), nullptr);
    EXPECT_EQ(Form.Row(), 1);
    EXPECT_EQ(Host.Current, nullptr);
    EXPECT_EQ(Form.CellText(0, 1), "");

    // A is inactive and B is fixed, so neither is picked as the row to start on. C is the only
    // active and unfixed adaptation, which puts the selection on row 3 although A comes first in
    // the list.
    TAdaptation& a = Add("A");
    a.SetAktiv(false);
    TAdaptation& b = Add("B");
    b.SetStatus(astOk);
    b.TryFix();
    TAdaptation& c = Add("C");
    // The log is emptied here, so the check below sees just what the second rebuild sends to the
    // editor.
    Host.Take();
    Form.RebuildRPSAdaGrid();
    EXPECT_EQ(Form.RowCount(), 5);
    EXPECT_EQ(Form.RowAda(1), &a);
    EXPECT_EQ(Form.RowAda(3), &c);
    EXPECT_EQ(Form.RowAda(4), nullptr);
    EXPECT_EQ(Host.Take(), L{"Editor.Activate 3 True"}) << "the first active, unfixed one";
    EXPECT_EQ(Form.Row(), 3);
    EXPECT_EQ(Form.CurrSelection().Caption(), "Adaption 3");
}

// Texts come from the recording host, which returns the bare name when it has no entry. The test
// gives entries for the direction, the rest type and one profile, and leaves the other profile out
// on purpose.
TEST_F(Table, ColumnTextsOfARow) {
    Host.Texts = {{"dirZP", "+Z"}, {"anBmB", "Bolzen mit Bund"}, {"pfQv40D", "Qv40"}};
    TAdaptation& a = Add("Halter", 10, -2.5, 300);
    // This overwrites the text that Add stored. A grid that parsed and reformatted the number
    // would be caught, since column 5 has to show "10.0" unchanged.
    a.X = "10.0";
    Form.RebuildRPSAdaGrid();
    EXPECT_EQ(Form.CellText(0, 0), "Id");
    EXPECT_EQ(Form.CellText(8, 0), " [Id] Bezeichnung");
    EXPECT_EQ(Form.CellText(0, 1), "1");
    EXPECT_EQ(Form.CellText(4, 1), "+Z");
    EXPECT_EQ(Form.CellText(5, 1), "10.0") << "the position texts as stored";
    EXPECT_EQ(Form.CellText(6, 1), "-2.5");
    EXPECT_EQ(Form.CellText(8, 1), "Halter");

    struct TCase {
        bool Fixed;
        int Parent;
        bool Individual;
        TProfil KPF2, KPF4;
        const char* Expected;
    };
    // Column 3 joins a marker, the name and the rest type. The marker is "F" when fixed, followed
    // by the parent id when it is not 0, so fixed with parent 7 gives "F7" and neither leaves two
    // spaces. An individual adaptation shows "Individuell" in place of the rest type. Profiles are
    // added at the end, and pfKB25D appears as its bare name because the host has no text for it.
    const TCase cases[] = {
        {false, 0, false, pfUndefined, pfUndefined, ".  Halter Bolzen mit Bund"},
        {true, 0, false, pfUndefined, pfUndefined, ". F Halter Bolzen mit Bund"},
        {true, 7, false, pfUndefined, pfUndefined, ". F7 Halter Bolzen mit Bund"},
        {false, 7, false, pfUndefined, pfUndefined, ". 7 Halter Bolzen mit Bund"},
        {false, 0, true, pfUndefined, pfUndefined, ".  Halter Individuell"},
        {false, 0, false, pfQv40D, pfKB25D, ".  Halter Bolzen mit Bund Qv40 pfKB25D"},
    };
    for (const TCase& c : cases) {
        // One adaptation serves all cases, so each pass sets every field that the text depends on
        // and nothing carries over from the case before.
        a.SetStatus(astOk);
        a.SetFixed(c.Fixed);
        a.ParentAda = c.Parent;
        a.IsRovedid = c.Individual;
        a.KPF2 = c.KPF2;
        a.KPF4 = c.KPF4;
        EXPECT_EQ(Form.CellText(3, 1), c.Expected);
    }
}

TEST_F(Table, StateCircleAndActivityImage) {
    struct TCase {
        bool Fixed;
        TAdaStatus Status;
        bool Drawn;
        TColor Color;
    };
    // Being fixed is decided before the status: the same internal error is 186, 85, 211 when fixed
    // and 255, 69, 0 when not. Among the unfixed ones, astReady and astChanged share a colour, as
    // do both error kinds. astNone draws no circle at all.
    const TCase cases[] = {
        {true, astErrorInternal, true, RGBToColor(186, 85, 211)},
        {true, astErrorExternal, true, RGBToColor(186, 85, 211)},
        {true, astOk, true, RGBToColor(65, 105, 225)},
        {false, astReady, true, RGBToColor(245, 214, 84)},
        {false, astChanged, true, RGBToColor(245, 214, 84)},
        {false, astOk, true, RGBToColor(144, 238, 144)},
        {false, astErrorInternal, true, RGBToColor(255, 69, 0)},
        {false, astErrorExternal, true, RGBToColor(255, 69, 0)},
        {false, astNone, false, 0},
    };
    for (const TCase& c : cases) {
        // A fresh adaptation for each case, built outside the model's list, since CircleColor
        // works from the object alone and needs no grid.
        TAdaptation a(1, nullptr, &Model);
        a.SetStatus(c.Status);
        a.SetFixed(c.Fixed);
        TColor color = 0;
        EXPECT_EQ(TRPSForm::CircleColor(a, color), c.Drawn) << TEnum<TAdaStatus>::Name(c.Status);
        // When no circle is drawn the returned colour has no meaning, so it is compared just for
        // the drawn cases.
        if (c.Drawn) {
            EXPECT_EQ(color, c.Color) << TEnum<TAdaStatus>::Name(c.Status) << " " << c.Fixed;
        }
    }
    // The image is 1 for an active, visible adaptation, 2 once it is fixed and hidden, and 0 as
    // soon as it is inactive.
    TAdaptation& a = Add();
    EXPECT_EQ(TRPSForm::ActivityImage(&a), 1);
    a.SetStatus(astOk);
    a.TryFix();
    a.TryHide();
    EXPECT_EQ(TRPSForm::ActivityImage(&a), 2);
    a.SetAktiv(false);
    EXPECT_EQ(TRPSForm::ActivityImage(&a), 0);
}

// Four adaptations cover the combinations: a is active, b inactive, c active and fixed, and the
// last is plain. Rows 2 and 3 are selected, so b is selected without being active and c is both.
TEST_F(Table, CellAndNavigatorColours) {
    TAdaptation& a = Add();
    TAdaptation& b = Add();
    b.SetAktiv(false);
    TAdaptation& c = Add();
    c.SetStatus(astOk);
    c.TryFix();
    Add();
    Form.RebuildRPSAdaGrid();
    Form.SetSelection(2, 3);
    // CellBackground takes the column first and the row second. Row 0 is the header with its own
    // colour. In a selected row the highlight begins at column 2, so cell (1, 2) looks like an
    // unselected cell while (2, 2) does not.
    EXPECT_EQ(Form.CellBackground(3, 0), RGBToColor(176, 196, 222));
    EXPECT_EQ(Form.CellBackground(1, 2), RGBToColor(191, 219, 255)) << "columns 0 and 1 stay";
    EXPECT_EQ(Form.CellBackground(2, 2), RGBToColor(70, 130, 180));
    EXPECT_EQ(Form.CellBackground(2, 1), RGBToColor(191, 219, 255));

    Form.RefreshNavi();
    // Buttons count from 0 and rows from 1, so n[2] belongs to the adaptation in row 3. That one
    // is fixed and shows bold blue text, while the unfixed n[0] is not bold. Buttons past the last
    // adaptation keep no tag, since a leftover pointer could name a freed adaptation.
    const auto& n = Form.Navi();
    EXPECT_EQ(n[0].Tag, &a);
    EXPECT_EQ(n[0].Color, RGBToColor(191, 219, 255)) << "active only";
    EXPECT_EQ(n[1].Color, RGBToColor(211, 211, 211)) << "selected only";
    EXPECT_EQ(n[2].Color, RGBToColor(70, 130, 180)) << "both";
    EXPECT_TRUE(n[2].Bold);
    EXPECT_EQ(n[2].FontColor, clBlue);
    EXPECT_EQ(n[3].Caption, "4");
    EXPECT_FALSE(n[0].Bold);
    EXPECT_EQ(n[4].Tag, nullptr);
    EXPECT_EQ(n[4].Caption, "");
    EXPECT_EQ(n[4].Color, clBtnFace) << "neutral";
}

// The grid has no limit at 50 but the button bar does: 51 adaptations give 53 rows with header and
// empty row, and the last button, index 49, stands for adaptation 50. Number 51 can be reached
// through the grid alone.
TEST_F(Table, FiftyOneAdaptationsFillFiftyButtons) {
    for (int i = 0; i < 51; ++i) {
        Add();
    }
    Form.RebuildRPSAdaGrid();
    EXPECT_EQ(Form.RowCount(), 53);
    EXPECT_EQ(Form.RowAda(51)->RefId(), 51);
    EXPECT_EQ(Form.Navi()[49].Caption, "50");
    // Component names count from 1 and are padded to two digits.
    EXPECT_EQ(TRPSForm::CompName(7), "bRPS07");
    EXPECT_EQ(TRPSForm::CompName(50), "bRPS50");
}

TEST_F(Table, StatusLineByStateAndProperties) {
    TAdaptation& a = Add();
    Form.RebuildRPSAdaGrid();
    a.SetStatus(astErrorInternal);
    a.FixBuild.SetAsString("Quader1");
    // Properties are looked up by a section name built from the id with two digits, so adaptation
    // 1 is found under "Ada-01" and the second one below under "Ada-02".
    Host.Properties["Ada-01"] = "L=40";
    Form.ShowStatusLine(a);
    // With an error status the line names the possible cause first and then the properties, and
    // the colour is red.
    EXPECT_EQ(Host.Panel3, "Fehlerursache möglicherweise:    Fix an Element=Quader1    "
                           "Eigenschaften für Konsolenquader: L=40");
    EXPECT_EQ(Host.StatusColor, clRed);

    a.FixBuild.SetAsString("");
    Host.Properties.clear();
    // A stale text is planted so that the next call has to write an empty panel. Merely leaving
    // the panel alone would fail the check.
    Host.Panel3 = "old";
    Form.ShowStatusLine(a);
    EXPECT_EQ(Host.Panel3, "") << "cleared; no cause to name";
    EXPECT_EQ(Host.StatusColor, clRed);

    TAdaptation& b = Add();
    // Without an error the properties get the shorter heading, and the colour tells whether there
    // are any: yellow with properties, clWindow without. An error stays red either way, as the
    // case above shows.
    b.SetStatus(astOk);
    Host.Properties["Ada-02"] = "B=3";
    Form.ShowStatusLine(b);
    EXPECT_EQ(Host.Panel3, "Eigenschaften: B=3");
    EXPECT_EQ(Host.StatusColor, RGBToColor(245, 214, 84));
    Host.Properties.clear();
    Form.ShowStatusLine(b);
    EXPECT_EQ(Host.StatusColor, clWindow);
}

// ---- toggle command ----

// Ids with a "cmd.RefreshView" ticket.
std::set<int> ChangedIds(const L& Tickets) {
    std::set<int> r;
    for (const std::string& t : Tickets) {
        // The prefix includes the blank, so a refresh ticket logged without an adaptation or
        // parameters does not match. It is 16 characters long, which is where the id starts, and
        // stoi stops at the first character after the digits. Several tickets for one id count
        // once because the result is a set.
        if (t.rfind("cmd.RefreshView ", 0) == 0) {
            r.insert(std::stoi(t.substr(16)));
        }
    }
    return r;
}

TEST_F(Table, ToggleKeysActOnTheWholeSelectionByTheFirst) {
    // Every case starts from the same four adaptations, "A-S --- AFS A-S " in the notation of
    // state below. Clearing the list first lets the ids begin at 1 again, which the expected sets
    // rely on.
    auto setup = [this] {
        Model.Adaptations().Clear();
        Add();                  // 1 active
        Add().SetAktiv(false);  // 2 inactive
        TAdaptation& f = Add(); // 3 fixed, visible
        f.SetStatus(astOk);
        f.TryFix();
        Add(); // 4 active
        Form.RebuildRPSAdaGrid();
        Form.SetSelection(1, 4);
        Tickets.Take();
    };
    // Each adaptation becomes three characters for active, fixed and visible, in list order, with
    // a dash where the property is missing.
    auto state = [this] {
        std::string s;
        for (int i = 0; i < Model.Adaptations().Count(); ++i) {
            const TAdaptation& a = Model.Adaptations().Items(i);
            s += std::string(a.Aktiv() ? "A" : "-") + (a.Fixed() ? "F" : "-") +
                 (a.Visible() ? "S" : "-") + " ";
        }
        return s;
    };
    struct TCase {
        char Key;
        const char* After;
        std::set<int> Changed;
    };
    // The first selected adaptation decides the direction for all. It is active, so 'A' switches 1
    // and 4 off, while the fixed 3 stays and 2 is off already. 'F' fixes the active ones and
    // passes over the inactive 2. 'S' acts on the fixed one alone. The blank combines both: it
    // hides the fixed 3 and deactivates 1 and 4. An unknown key changes nothing and sends no
    // ticket.
    const TCase cases[] = {
        {'A', "--- --- AFS --- ", {1, 4}},    {'a', "--- --- AFS --- ", {1, 4}},
        {'F', "AFS --- AFS AFS ", {1, 4}},    {'S', "A-S --- AF- A-S ", {3}},
        {' ', "--- --- AF- --- ", {1, 3, 4}}, {'X', "A-S --- AFS A-S ", {}},
    };
    for (const TCase& c : cases) {
        setup();
        // Adaptations 1 and 4 get the same status that 3 had before it was fixed, so that the 'F'
        // case can fix them. The tickets this causes are dropped before the command runs.
        Model.Adaptations().Items(0).SetStatus(astOk);
        Model.Adaptations().Items(3).SetStatus(astOk);
        Tickets.Take();
        Form.ToggleCommand(c.Key);
        EXPECT_EQ(state(), c.After) << c.Key;
        EXPECT_EQ(ChangedIds(Tickets.Take()), c.Changed) << c.Key;
    }
    // A hidden first adaptation shows the fixed ones and activates the others.
    setup();
    // With rows 3 and 4 selected, the first one is now fixed and hidden, so the blank switches on
    // instead of off: 3 becomes visible and 4 active. Adaptation 1 is outside the selection and
    // must send no ticket.
    Model.Adaptations().Items(2).TryHide();
    Model.Adaptations().Items(3).SetAktiv(false);
    Form.SetSelection(3, 4);
    Form.ToggleCommand(' ');
    EXPECT_EQ(state(), "A-S --- AFS A-S ");
    EXPECT_EQ(ChangedIds(Tickets.Take()), (std::set<int>{3, 4}));
}

TEST_F(Table, PopupEnablingAndMultiEditing) {
    Add();
    Add();
    Form.RebuildRPSAdaGrid();
    struct TCase {
        int Top, Bottom;
        bool Copied;
        bool Multi, Copy, Paste;
    };
    // With two adaptations, row 3 is the empty one. Copy and delete need an adaptation in the
    // selection, and multi-editing needs more than one. Paste needs something copied and a single
    // selected row, which may be the empty one, so {1, 2} with a copy present still refuses it.
    const TCase cases[] = {
        {3, 3, false, false, false, false}, {1, 1, false, false, true, false},
        {1, 1, true, false, true, true},    {1, 2, true, true, true, false},
        {3, 3, true, false, false, true},
    };
    for (const TCase& c : cases) {
        // Copying from row 1 fills the copy selection. The other branch copies from the empty row,
        // which leaves nothing to paste and so also removes what the previous case copied.
        Form.SetSelection(1, 1);
        if (c.Copied) {
            Form.Kopieren();
        } else {
            Form.SetSelection(3, 3);
            Form.Kopieren();
        }
        Form.SetSelection(c.Top, c.Bottom);
        const TRPSForm::TPopupState s = Form.PopRPSPopup();
        EXPECT_EQ(s.MultiEditing, c.Multi) << c.Top << c.Bottom << c.Copied;
        EXPECT_EQ(s.Kopieren, c.Copy) << c.Top << c.Bottom << c.Copied;
        EXPECT_EQ(s.Loeschen, c.Copy) << c.Top << c.Bottom << c.Copied;
        EXPECT_EQ(s.Einfuegen, c.Paste) << c.Top << c.Bottom << c.Copied;
    }
    Form.SetSelection(1, 2);
    Host.Take();
    Form.MultiEditing();
    // The order matters here: the tab is shown and the shift button enabled before the editor
    // receives the selection.
    EXPECT_EQ(Host.Take(),
              (L{"Toolbox.ShowAdaptationTab", "Main.tbShift", "Editor.MultiEdit Adaptionen 1,2"}));
}

// ---- copy, paste, delete ----

class TableWithProject : public TRPSRig {
protected:
    // Loading a project gives the model a project item and with it a work folder, so adaptations
    // have a local folder on disk. The plain rig has none.
    TableWithProject() {
        CreateProjectManager("qvx-main.ini");
        TSysProjectManager::TItem* item = nullptr;
        EXPECT_TRUE(GlobalProjectManager()->Load(Tmp / "rps.qvx", item));
        Model.Initialize(item);
    }
    // The adaptations are released while their project still exists. The model is a member of the
    // base class and is destroyed after this body, which would be too late.
    ~TableWithProject() override {
        Model.Adaptations().Clear();
        SysProjectFinalize();
    }
    std::string Work() const { return Model.ProjectItem()->WorkDir(); }
    TTempFolder Tmp;
};

TEST_F(TableWithProject, PasteInsertsCopiesAtTheRowAndCopiesTheirFolders) {
    Add("P1");
    Add("P2");
    TAdaptation& src = Add("P3");
    ForceFolders(src.LocalDir() + "/sub");
    WriteTextFile(src.LocalDir() + "/sub/FaceCut.ini", "x");
    Form.RebuildRPSAdaGrid();
    Form.SetSelection(3, 3);
    Form.Kopieren();
    // The copy goes in before the adaptation of the current row. Row 2 holds id 2 and the copy
    // gets the next free id 4, so the order becomes 1, 4, 2, 3.
    Form.SetRow(2);
    Modified = 0;
    Host.Take();
    Form.Einfuegen();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 2, 3})) << "before the current row's adaptation";
    EXPECT_EQ(Model.Adaptations().Items(1).Bez, "P3");
    EXPECT_EQ(ReadTextFile(Model.Adaptations().Items(1).LocalDir() + "/sub/FaceCut.ini"), "x");
    EXPECT_EQ(Host.Take().back(), "Toolbox.CtrlsToBaseModel");
    EXPECT_GT(Modified, 0);

    // Four adaptations occupy rows 1 to 4, which makes 5 the empty row. Pasting again without a
    // new copy also shows that the copy selection survives a paste.
    Form.SetRow(5); // the empty row: at the end
    Form.Einfuegen();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 4, 2, 3, 5}));
}

// The source gets a value in each field that the dimension copy has to reset, so a field that was
// merely copied shows up in the checks below.
TEST_F(Table, ShiftPasteMakesInactiveDimensionCopies) {
    Add("P1");
    Add("P2");
    Add("P3");
    TAdaptation& src = Add("P4", 10, 20, 30);
    src.Spanner = AdaptationObjects::clKnieh;
    src.DimSp = "V1";
    src.VerstellXY = vxyRSX;
    src.CP = cplStd;
    src.RotSpanner = 90;
    src.SetOptions("VR3");
    // The third field of each line is its kind. The line with 991 is a structure item and the one
    // with 120 is the first part, so the copy keeps these two and drops the 130 line.
    src.StndSL.SetText("a;b;991;;;;;-1;-1;;;\nc;d;120;;;;;0;-1;;;\ne;f;130;;;;;1;-1;;;");
    Form.RebuildRPSAdaGrid();
    Form.SetSelection(4, 4);
    Form.Kopieren();
    Form.SetRow(5);
    // With shift held, the same Einfuegen call makes a dimension copy instead of a plain one.
    Host.Shift = true;
    Host.Take();
    Form.Einfuegen();
    const TAdaptation& c = Model.Adaptations().Items(4);
    EXPECT_EQ(c.Bez, "Bemaßungskopie Ada-4 P4");
    EXPECT_FALSE(c.Aktiv());
    // The positions are texts, so this joins them instead of adding: five times "0" and a "1" for
    // W.
    EXPECT_EQ(c.X + c.Y + c.Z + c.U + c.V + c.W, "000001");
    EXPECT_EQ(c.Dir, dirZP);
    EXPECT_EQ(c.Spanner, AdaptationObjects::clNone);
    EXPECT_EQ(c.DimSp, "");
    EXPECT_EQ(c.VerstellXY, vxyNone);
    EXPECT_EQ(c.VerstellZ, vzNone);
    EXPECT_EQ(c.CP, cplNone);
    EXPECT_EQ(c.RotSpanner, 0);
    EXPECT_EQ(c.Options(), "");
    EXPECT_TRUE(c.IsRovedid);
    EXPECT_EQ(c.IndiSL.Count(), 2) << "structure items and the first part";
    EXPECT_EQ(c.StndSL.Text(), c.IndiSL.Text());
    const L log = Host.Take();
    // These two calls are looked for anywhere in the log, and their order is left open. The 5 is
    // the id of the new copy, not of its source.
    EXPECT_NE(std::find(log.begin(), log.end(), "UpdateRefDir 5"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Editor.ReloadICBuilder"), log.end());
}

// Pasting with nothing copied must tell the user and leave the list as it was.
TEST_F(Table, PasteWithoutCopyWarns) {
    Add();
    Form.RebuildRPSAdaGrid();
    Form.Einfuegen();
    EXPECT_EQ(Shown(), L{"Keine Daten zum Einfügen gefunden!"});
    EXPECT_EQ(Ids(), std::vector<int>{1});
}

TEST_F(Table, CopiesOfADesignThatWasReplacedAreNotPasted) {
    Add("P1");
    Form.RebuildRPSAdaGrid();
    Form.SetSelection(1, 1);
    Form.Kopieren();
    Model.Adaptations().Clear(); // another design loaded: the copied adaptation is freed
    Form.RebuildRPSAdaGrid();
    // The copy selection refers to adaptations that the model owns. After the clear and the
    // rebuild it has to be empty, or the paste below would read freed memory.
    EXPECT_TRUE(Form.CopySelection().IsEmpty());
    Form.Einfuegen();
    EXPECT_EQ(Shown(), L{"Keine Daten zum Einfügen gefunden!"});
    EXPECT_TRUE(Ids().empty());
}

TEST_F(Table, DeleteAsksForOneSomeOrAll) {
    struct TCase {
        int Top, Bottom;
        const char* Question;
    };
    // The question depends on how much of the list is selected: one id, a list of ids, or "alle"
    // when all three rows are covered.
    const TCase cases[] = {
        {1, 1, "Wirklich Adaption 1 löschen?"},
        {1, 2, "Wirklich Adaptionen 1,2 löschen?"},
        {1, 3, "Wirklich alle Adaptionen löschen?"},
    };
    for (const TCase& c : cases) {
        Model.Adaptations().Clear();
        Add();
        Add();
        Add();
        Form.RebuildRPSAdaGrid();
        Form.SetSelection(c.Top, c.Bottom);
        Hook.Answers = {IDNO};
        Form.Loeschen();
        EXPECT_EQ(Shown(), L{c.Question});
        EXPECT_EQ(Ids().size(), 3u) << "No keeps them";
    }
    // Ids 1 and 3 of three, selected as rows 1 to 3 after moving 2 to the end.
    Model.Adaptations().Clear();
    Add();
    Add();
    Add();
    // Extract runs first and leaves two entries, so index 2 is the end of the shortened list and
    // the order becomes 1, 3, 2.
    Model.Adaptations().Insert(2, Model.Adaptations().Extract(1));
    Form.RebuildRPSAdaGrid();
    // Rows 1 and 2 now hold ids 1 and 3. The question below must therefore name ids, not row
    // numbers.
    Form.SetSelection(1, 2);
    Form.Kopieren();
    Hook.Answers = {IDYES};
    Host.Take();
    Form.Loeschen();
    EXPECT_EQ(Shown(), L{"Wirklich Adaptionen 1,3 löschen?"});
    EXPECT_EQ(Ids(), std::vector<int>{2});
    // The editor lets go of its adaptation before the remaining one is activated. In the other
    // order it would be left without an adaptation.
    EXPECT_EQ(Host.Take(),
              (L{"Editor.Deactivate", "Editor.Activate 2 True", "Toolbox.HideAdaptationTab"}));
    EXPECT_TRUE(Form.CopySelection().IsEmpty()) << "no freed adaptation left to paste";
    Form.Einfuegen();
    EXPECT_EQ(Shown(), L{"Keine Daten zum Einfügen gefunden!"});

    // One adaptation is left, so row 2 is the empty row. Deleting there gives a message instead of
    // a question.
    Form.SetSelection(2, 2);
    Form.Loeschen();
    EXPECT_EQ(Shown(), L{"Keine Adaption zum Löschen ausgewählt!"});
}

TEST_F(TableWithProject, DeleteRemovesOnlyFoldersInsideTheWorkFolder) {
    TAdaptation& a = Add();
    // The path is copied because Loeschen frees the adaptation, and the reference a must not be
    // used after that.
    const std::string dir = a.LocalDir();
    // Deletion is expected just for folders below the work folder, so the test stops here if the
    // local folder lies elsewhere.
    ASSERT_EQ(dir.rfind(Work(), 0), 0u);
    ForceFolders(dir + "/deep");
    WriteTextFile(dir + "/deep/f.txt", "x");
    Form.RebuildRPSAdaGrid();
    Form.SetSelection(1, 1);
    Hook.Answers = {IDYES};
    Form.Loeschen();
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(fs::exists(Work())) << "the work folder stays";
}

TEST_F(Table, DeleteWithoutProjectKeepsTheCurrentFolder) {
    // Without a project the local folder is empty: a tree delete of "" or of a relative name
    // would strike the working folder.
    TTempFolder tmp;
    const fs::path cwd = fs::current_path();
    // The process moves into a temporary folder with a subfolder named like the adaptation. A
    // delete by relative name would then hit this one, and nothing outside the test is at risk.
    fs::current_path(tmp.Path());
    ForceFolders(tmp / "Ada-01");
    Add();
    Form.RebuildRPSAdaGrid();
    Form.SetSelection(1, 1);
    Hook.Answers = {IDYES};
    Form.Loeschen();
    // The result is read before the working folder changes back, and the change back comes before
    // tmp is destroyed, so the process does not sit in a folder that is being removed.
    const bool kept = fs::exists(tmp / "Ada-01");
    fs::current_path(cwd);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(Ids().empty());
}

// ---- drag and drop ----

TEST_F(Table, DragAndDropReorders) {
    struct TCase {
        int From, To;
        bool Accepted;
        std::vector<int> After;
    };
    // A drop inserts before the target row. Dropping row 3 on itself or on row 4 would leave the
    // order as it is and is refused, as is the header. From 3 to 6 the adaptation lands in front
    // of id 6, giving 1, 2, 4, 5, 3, 6. Row 7 is the empty row and means the end.
    const TCase cases[] = {
        {3, 3, false, {1, 2, 3, 4, 5, 6}},
        {3, 4, false, {1, 2, 3, 4, 5, 6}},
        {3, 6, true, {1, 2, 4, 5, 3, 6}},
        {5, 2, true, {1, 5, 2, 3, 4, 6}},
        {2, 7, true, {1, 3, 4, 5, 6, 2}},
        {7, 2, true, {1, 2, 3, 4, 5, 6}}, // from the empty row: nothing to move
        {1, 0, false, {1, 2, 3, 4, 5, 6}},
    };
    for (const TCase& c : cases) {
        Model.Adaptations().Clear();
        for (int i = 0; i < 6; ++i) {
            Add();
        }
        Form.RebuildRPSAdaGrid();
        Form.SetRow(c.From);
        Form.StartDrag();
        EXPECT_EQ(Form.DragOver(c.To), c.Accepted) << c.From << "->" << c.To;
        // DragDrop runs even after a refused target. It must then move nothing, and both indices
        // have to be back at 0 for the next drag.
        Form.DragDrop();
        EXPECT_EQ(Ids(), c.After) << c.From << "->" << c.To;
        EXPECT_EQ(Form.DragFromIndex(), 0);
        EXPECT_EQ(Form.DragToIndex(), 0);
    }
}

// ---- check and change, dimensioning list, standard adaptation ----

TEST_F(Table, CheckAndChangeAdaCreatesAfterAsking) {
    Add();
    Add();
    TAdaptation& third = Add();
    Form.RebuildRPSAdaGrid();

    // The pointer is passed by reference. An existing adaptation is selected in the grid without a
    // question, while a null pointer asks for a new one and receives it on success.
    TAdaptation* ada = &third;
    EXPECT_TRUE(Form.CheckAndChangeAda(ada, true));
    EXPECT_EQ(Form.Row(), 3);
    EXPECT_TRUE(Shown().empty());

    ada = nullptr;
    // Answering No returns false, leaves the pointer null and creates nothing.
    Hook.Answers = {IDNO};
    EXPECT_FALSE(Form.CheckAndChangeAda(ada, true));
    EXPECT_EQ(Shown(), L{"Neue Adaption 4 anlegen?"});
    EXPECT_EQ(ada, nullptr);
    EXPECT_EQ(Ids().size(), 3u);

    Hook.Answers = {IDYES};
    Modified = 0;
    EXPECT_TRUE(Form.CheckAndChangeAda(ada, true));
    EXPECT_EQ(Shown(), L{"Neue Adaption 4 anlegen?"});
    ASSERT_NE(ada, nullptr);
    EXPECT_EQ(ada->RefId(), 4);
    EXPECT_EQ(Form.Row(), 4);
    EXPECT_GT(Modified, 0);

    ada = nullptr;
    EXPECT_TRUE(Form.CheckAndChangeAda(ada, false));
    EXPECT_TRUE(Shown().empty()) << "no question without the flag";
    EXPECT_EQ(ada->RefId(), 5);

    // The host now reports that the editor could not save. The call has to fail with the pointer
    // still null, and the count stays at 5.
    Host.SaveOk = false;
    ada = nullptr;
    EXPECT_FALSE(Form.CheckAndChangeAda(ada, true));
    EXPECT_EQ(Ids().size(), 5u) << "the editor refused to save";
}

TEST_F(Table, StandardListForMeasureEndsAtTheFirstPart) {
    TAdaptation& a = Add();
    // The lines with 995 and 991 are kept as structure items. "abc" is no number and counts as 0,
    // which makes that line the first part: it is kept and ends the list, so the 120 line is
    // dropped and 3 remain. Both lists get the result.
    a.StndSL.SetText(
        "x;;995;;;;;-1;-1;;;\ny;;991;;;;;0;-1;;;\nz;;abc;;;;;1;-1;;;\nw;;120;;;;;2;-1;;;");
    Form.BuildStndSLForMeasure(a);
    EXPECT_EQ(a.IndiSL.Count(), 3) << "a kind that is no number counts as 0";
    EXPECT_EQ(a.StndSL.Count(), 3);
    EXPECT_TRUE(a.IsRovedid);
}

TEST_F(Table, GenStdAdaSetsTheStandardFields) {
    TAdaptation& a = Add();
    a.X = "5";
    a.SetAktiv(false);
    a.Dir = dirXM;
    Model.Profile = pfQv40D;
    Form.RebuildRPSAdaGrid();
    // GenStdAda takes a grid row, not an id. Row 2 has no adaptation behind it and must be passed
    // over without touching row 1.
    Form.GenStdAda(2); // the empty row: nothing
    Form.GenStdAda(1);
    EXPECT_TRUE(a.Aktiv());
    EXPECT_FALSE(a.Fixed());
    EXPECT_EQ(a.Status(), astOk);
    EXPECT_EQ(a.X + a.Y + a.Z, "000");
    EXPECT_EQ(a.Dir, dirZP);
    EXPECT_EQ(a.Anlage, anBmB);
    EXPECT_EQ(a.Spanner, AdaptationObjects::clKnieh);
    EXPECT_EQ(a.Pass, psMax);
    EXPECT_EQ(a.Abst, abstNone);
    EXPECT_EQ(a.SpConn, cnNone);
    EXPECT_EQ(a.DrehSchwenk, vrNone);
    // The expected dimension comes from the same lookup for this rest type, so the test follows
    // the defaults instead of repeating a value.
    EXPECT_EQ(a.DimAn, TGlobalUtils::GetVorgabeA(anBmB, false));
    EXPECT_FALSE(a.DimSp.empty());
}

TEST_F(Table, RefreshViewTicketOfAnAdaptationMarksModified) {
    TAdaptation& a = Add();
    Modified = 0;
    Form.NotifyChanged(&a);
    EXPECT_EQ(Modified, 2) << "the table's own handler and NotifyChanged";
    Modified = 0;
    // This ticket is given the model instead of an adaptation, so the project must not count as
    // modified.
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>("CMD.REFRESHVIEW", &Model));
    EXPECT_EQ(Modified, 0) << "not about an adaptation";
}

} // namespace
} // namespace RPSTest
