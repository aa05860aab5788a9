// The adaptation dimensioning over a ticket spy standing in for the builder view: slots, view
// assignment and dragging, the item edit states with picks, sign characters, the reference
// check, the page of the printout, the temporary copy and the manual.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AdaMeasure.h"
#include "FProgress.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"

using namespace AdaMeasure;

namespace {

// A recording page: what the printout draws, in millimetres.
class TPageSpy : public TAdaPrintPage {
public:
    // Keeps a reference to the caller's log, so the log must outlive the page. The entries can
    // then still be read after the printout has let go of the page.
    explicit TPageSpy(std::vector<std::string>& Log) : FLog(Log) {}
    void Begin(const std::string& Folder, double W, double H) override {
        // Only the last part of the folder is logged, because the path before it depends on where
        // the test project lies.
        FLog.push_back("Begin " + ExtractFileName(Folder) + " " + FloatToStrDec3(W) + "x" +
                       FloatToStrDec3(H));
    }
    void DrawBitmap(double X, double Y, double W, double H, const TBitmap24& B) override {
        FLog.push_back("Bitmap " + FloatToStrDec3(X) + "," + FloatToStrDec3(Y) + " " +
                       FloatToStrDec3(W) + "x" + FloatToStrDec3(H));
    }
    void DrawText(double X, double Y, const std::string& T) override {
        FLog.push_back("Text " + FloatToStrDec3(X) + "," + FloatToStrDec3(Y) + " " + T);
    }
    void HalveFont() override { FLog.push_back("HalveFont"); }
    // Reports success without writing anything, so a Save entry in the log stands for a finished
    // printout.
    bool Save(const std::string& Name) override {
        FLog.push_back("Save " + Name);
        return true;
    }

private:
    std::vector<std::string>& FLog;
};

// Runs the form without real views: callbacks supply the model, the pictures and the ticket
// receiver, and the UI hook answers the questions. Members are built in the order declared and
// destroyed in reverse, so Hook must come before the HookScope that refers to it, and Base before
// the form whose callback returns its address.
class AdaMeasureWindow : public testing::Test {
protected:
    void SetUp() override {
        ProjectDir = Folders.ProjectFolder();
        Base.Initialize(GlobalProjectManager()->CurrItem());
        F.BaseModel = [this] { return &Base; };
        F.ICView = F.QBView = [] { return nullptr; };
        // Answers true to each ticket and logs the command name of the measure tickets. For
        // gmSetPrintView it adds direction, rotation and edge width, as in "gmSetPrintView vdirXM
        // 90 2". Tickets of another class leave no entry.
        F.OnSendTicket = [this](TSysTicket& T) {
            if (auto* M = dynamic_cast<TGlobalMeasureTicket*>(&T))
                Sent.push_back(TEnum<TGlobalMeasureTicketCmd>::Name(M->Cmd()) +
                               (M->Cmd() == gmSetPrintView
                                    ? " " + TEnum<TViewDir>::Name(M->ViewDir) + " " +
                                          IntToStr(M->Rot) + " " + IntToStr(M->EdgeWidth)
                                    : ""));
            return true;
        };
        // The picture is twice as wide as high and of one colour, so a test can tell that it was
        // stretched and still check a pixel.
        F.OnViewPicture = [] {
            TBitmap24 B(88, 44);
            B.Fill(0x0000FF);
            return B;
        };
    }
    void Show(TBaseModel::TAdaptation* Ada = nullptr) {
        F.AdaMeasureShow(Ada);
        // Drops what showing the form sent, so that a test sees just the tickets of its own steps.
        Sent.clear();
    }
    // Sets the current view and assigns it to the cell.
    void Assign(int Col, int Row, char Axis, bool Minus = false) {
        // PMClick toggles the sign, so it is clicked only when the button is not yet in the wanted
        // state. The sign is set before the direction so that DirButtonClick already picks the
        // right one of the pair, such as vdirZM for Z with minus.
        if (F.BtnPMDown != Minus)
            F.PMClick();
        F.DirButtonClick(Axis);
        // The cell stays current after the call. Tests that go on to DeleteView or NewMeasureClick
        // act on the cell assigned last.
        F.CurrCol = Col;
        F.CurrRow = Row;
        F.AssignView();
    }
    // Gives an empty text when nothing was shown, since back() must not be called on an empty
    // vector.
    std::string LastShown() const { return Hook.Shown.empty() ? "" : Hook.Shown.back().Text; }
    // Hands the pick straight to the form, with a fixed normal of 0, 0, 1. That normal is what
    // appears as U0 V0 W1 in the point texts.
    void Pick(const std::string& Name, const TVector3D& P) {
        auto T = TGlobalMeasureTicket::CreatePickResPoint(nullptr, nullptr, Name, P, {0, 0, 1});
        F.HandleTicket(*T);
    }
    TAdaMeasure& Measure() { return *F.AdaMeasure(); }

    TTestAppFolders Folders{"Qv-Tessaro-AdaMeasure"};
    std::string ProjectDir;
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    TBaseModel Base;
    TAdaMeasureForm F;
    std::vector<std::string> Sent;
};

} // namespace

// Columns and rows count from 0 and the main view sits at 2,2. Slots 1 and 2 go right, 3 and 4 up,
// 5 and 6 left, 7 and 8 down, and 9 is the perspective cell at 3,3. Other cells give NoSlot.
TEST(AdaMeasureSlots, CrossOfTenSlotsOnTheGrid) {
    struct TCase {
        int Col, Row, Slot;
    };
    const TCase cases[] = {{2, 2, 0},      {3, 2, 1},      {4, 2, 2},      {2, 1, 3},     {2, 0, 4},
                           {1, 2, 5},      {0, 2, 6},      {2, 3, 7},      {2, 4, 8},     {3, 3, 9},
                           {0, 0, NoSlot}, {1, 1, NoSlot}, {4, 4, NoSlot}, {3, 1, NoSlot}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(IntToStr(c.Col) + "," + IntToStr(c.Row));
        EXPECT_EQ(SlotOfCell(c.Col, c.Row), c.Slot);
        // Only cells with a slot can be turned back. For example, slot 4 must give column 2, row 0
        // again.
        if (c.Slot != NoSlot) {
            int Col = -1, Row = -1;
            CellOfSlot(c.Slot, Col, Row);
            EXPECT_EQ(Col, c.Col);
            EXPECT_EQ(Row, c.Row);
        }
    }
    EXPECT_EQ(ViewDirCaption(vdirXM), "XM");
}

// The messages show the order of the checks. A missing view is reported before the missing main
// view, and a cell without a slot is too: 0,0 is refused for the cell although no main view exists
// yet.
TEST_F(AdaMeasureWindow, AssignmentRulesAndTheRenderedPicture) {
    Show();
    F.CurrCol = 3;
    F.CurrRow = 2;
    F.AssignView();
    EXPECT_EQ(LastShown(), "Ansicht ist nicht definiert, mit [P][X][Y][Z][+] auswählen!");
    struct TCase {
        int Col, Row;
        char Axis;
        const char* Error;
    };
    const TCase refused[] = {
        {3, 2, 'X', "Hauptansicht auf Startfeld noch nicht definiert!"},
        {0, 0, 'X', "Auf diesem Feld kann keine neue Ansicht definiert werden!"},
        {2, 2, 'P', "Auf diesem Feld ist keine Perspektivansicht erlaubt!"},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Error);
        Assign(c.Col, c.Row, c.Axis);
        EXPECT_EQ(LastShown(), c.Error);
        // A refused assignment must leave the list untouched, without even an empty entry.
        EXPECT_EQ(Measure().ViewItems().Count(), 0);
    }
    Assign(2, 2, 'Z', true);
    TAdaViewItem* Main = Measure().ViewItems().Items(0);
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Main->Dir, vdirZM);
    ASSERT_TRUE(Main->Bmp);
    // The 88 by 44 picture ends up square, so width and height are scaled by different factors and
    // the proportions are not kept.
    EXPECT_EQ(Main->Bmp->Width(), CellPixels) << "the view's own picture, stretched into the cell";
    EXPECT_EQ(Main->Bmp->Height(), CellPixels);
    EXPECT_EQ(Main->Bmp->Pixel(43, 43), static_cast<TColor>(0x0000FF));

    // The rule works both ways: cell 3,3 takes nothing but the perspective view, and the main cell
    // above refused it.
    Assign(3, 3, 'X');
    EXPECT_EQ(LastShown(), "Auf dem P-Feld ist nur eine Perspektivansicht erlaubt!");
    Assign(3, 3, 'P');
    ASSERT_NE(Measure().ViewItems().Items(PerspectiveSlot), nullptr);
    EXPECT_EQ(Measure().ViewItems().Items(PerspectiveSlot)->Dir, vdirPP);

    // The answer is set before the call because the question is asked and answered inside
    // AssignView. Only a filled cell leads to the question.
    Hook.Answers = {IDNO};
    Assign(2, 2, 'Y');
    EXPECT_EQ(LastShown(), "Ansicht ist bereits definiert, ändern?");
    EXPECT_EQ(Measure().ViewItems().Items(0)->Dir, vdirZM) << "no keeps the view";
    Hook.Answers = {IDYES};
    Assign(2, 2, 'Y');
    EXPECT_EQ(Measure().ViewItems().Items(0)->Dir, vdirYP);
}

// A view is sent once a direction is chosen, and again for each later change of rotation or sign.
// The first PMClick therefore sends nothing, but its minus is kept and turns X into vdirXM. The
// second click goes back to vdirXP and keeps the 90 degrees.
TEST_F(AdaMeasureWindow, ViewButtonsSendThePrintView) {
    Show();
    F.PMClick();
    EXPECT_EQ(F.BtnPMCaption, "-");
    EXPECT_TRUE(Sent.empty()) << "no direction button down: only the caption";
    F.DirButtonClick('X');
    F.RotChanged(90);
    F.PMClick();
    EXPECT_EQ(Sent,
              (std::vector<std::string>{"gmSetPrintView vdirXM 0 2", "gmSetPrintView vdirXM 90 2",
                                        "gmSetPrintView vdirXP 90 2"}));
    EXPECT_EQ(F.CurrView().Dir, vdirXP);
    EXPECT_EQ(F.CurrView().Rot, 90);
}

TEST_F(AdaMeasureWindow, DeletingAViewTakesItsItemsAfterTheQuestion) {
    Show();
    Assign(2, 2, 'Z');
    Assign(3, 2, 'X');
    // Three of the four items belong to vdirXP, the view in slot 1, and one to vdirZP. The mixed
    // order checks that removal copes with matches that are next to each other and with one to be
    // kept in between.
    for (TViewDir D : {vdirXP, vdirZP, vdirXP, vdirXP}) {
        auto I = std::make_unique<TAdaMeasureItem>();
        I->View = D;
        Measure().MeasureItems().Add(std::move(I));
    }
    Hook.Answers = {IDNO};
    F.DeleteView();
    EXPECT_EQ(LastShown(), "Es sind 3 Maß-Einträge für diese Ansicht vorhanden, trotzdem löschen?");
    EXPECT_NE(Measure().ViewItems().Items(1), nullptr);
    EXPECT_EQ(Measure().MeasureItems().Count(), 4);
    Hook.Answers = {IDYES};
    // Cell 3,2 is still current from the last Assign, so this deletes slot 1 together with its
    // three items. The list on the form is rebuilt as well, down to one line.
    F.DeleteView();
    EXPECT_EQ(Measure().ViewItems().Items(1), nullptr);
    ASSERT_EQ(Measure().MeasureItems().Count(), 1);
    EXPECT_EQ(Measure().MeasureItems().Items(0).View, vdirZP);
    EXPECT_EQ(F.ListLines.size(), 1u);
    // The same cell is empty now, so the form reports that instead of asking.
    F.DeleteView();
    EXPECT_EQ(LastShown(), "Auf diesem Feld ist keine Ansicht zum Löschen!");
}

// The main and perspective views are tied to their cells, the others may move to a free slot.
// DragStart decides what may leave, DragOver where it may land, and DragDrop does the move.
TEST_F(AdaMeasureWindow, DraggingViews) {
    Show();
    Assign(2, 2, 'Z');
    Assign(3, 2, 'X');
    Assign(3, 3, 'P');
    EXPECT_FALSE(F.DragStart(2, 2)) << "the main view stays";
    EXPECT_FALSE(F.DragStart(3, 3)) << "the perspective view stays";
    EXPECT_FALSE(F.DragStart(4, 2)) << "an empty slot";
    ASSERT_TRUE(F.DragStart(3, 2));
    EXPECT_FALSE(F.DragOver(3, 3)) << "not onto the perspective cell";
    EXPECT_FALSE(F.DragOver(2, 2)) << "not onto a filled cell";
    EXPECT_FALSE(F.DragOver(0, 0)) << "not onto a cell without slot";
    EXPECT_TRUE(F.DragOver(2, 0));
    // Moves the view from slot 1 to slot 4. Its print place must be updated along with it: row 0
    // becomes PrintY 0, otherwise the page would still show the view at its old place.
    F.DragDrop(2, 0);
    EXPECT_EQ(Measure().ViewItems().Items(1), nullptr);
    TAdaViewItem* Moved = Measure().ViewItems().Items(4);
    ASSERT_NE(Moved, nullptr);
    EXPECT_EQ(Moved->Dir, vdirXP);
    EXPECT_EQ(Moved->PrintY, 0) << "the print place follows the slot";
    // With the drag finished no source slot may stay remembered, and -1 stands for none.
    EXPECT_EQ(F.FromAdaViewIdx, -1);
    EXPECT_EQ(F.CurrView().Id, 4) << "the drop cell is clicked";

    F.CurrCol = 3;
    F.CurrRow = 3;
    F.MoveViewCheck();
    EXPECT_EQ(LastShown(), "Die Perspektiv-Ansicht kann nicht verschoben werden!");
}

// Pressing the button creates the item at once and the picks fill it in. Releasing it ends the
// edit mode and keeps the item only if P2 was picked, so no half-finished dimension stays in the
// list.
TEST_F(AdaMeasureWindow, AddingAnItemAndReleasingBeforeP2RemovesIt) {
    Show();
    F.NewMeasureClick(true);
    EXPECT_EQ(LastShown(), "Kein Ansicht zum Bemaßen ausgewählt!");
    // A refused press has to release the button again, or it would look as if an edit were
    // running.
    EXPECT_FALSE(F.NewDown);
    Assign(2, 2, 'Z');
    Assign(3, 3, 'P');
    F.NewMeasureClick(true);
    EXPECT_EQ(LastShown(), "Für diese Ansicht ist keine Bemaßung möglich!");

    // Selects the main view again, because the perspective cell assigned last cannot carry
    // dimensions.
    F.GridClick(2, 2);
    // A leftover from an earlier entry. The new item must start with 0 and not take over 12.5.
    F.OutDim = "12.5";
    Sent.clear();
    F.NewMeasureClick(true);
    EXPECT_TRUE(F.MeasureItemEditMode);
    EXPECT_EQ(F.NewCaption, "Fertig");
    // While an item is being edited, printing, the grid, editing and deleting are locked, so the
    // view and the item cannot change under the running edit.
    EXPECT_FALSE(F.PrintEnabled || F.GridEnabled || F.EditEnabled || F.DelEnabled);
    EXPECT_TRUE(F.ItemFieldsEnabled);
    EXPECT_EQ(Sent.front(), "gmOn");
    ASSERT_EQ(Measure().MeasureItems().Count(), 1);
    EXPECT_EQ(Measure().MeasureItems().Items(0).MOutValue, 0) << "the fields are emptied first";
    EXPECT_EQ(Measure().MeasureItems().Items(0).Off, 5) << "the offset field in tenths";
    // Fills P1 alone, so the release that follows discards the item.
    Pick("E1-prPoint-00", {1, 2, 3});
    F.NewMeasureClick(false);
    EXPECT_EQ(Measure().MeasureItems().Count(), 0) << "released before P2";
    EXPECT_EQ(F.NewCaption, "Maß anfügen");
    EXPECT_TRUE(F.PrintEnabled && F.GridEnabled && F.EditEnabled);
    // Searched for in the whole log, since the test does not depend on where among the other
    // tickets gmOff is sent.
    EXPECT_NE(std::find(Sent.begin(), Sent.end(), "gmOff"), Sent.end());

    F.NewMeasureClick(true);
    Pick("E1-prPoint-00", {1, 2, 3});
    Pick("E2-prPoint-00", {4, 2, 3});
    F.NewMeasureClick(false);
    ASSERT_EQ(Measure().MeasureItems().Count(), 1);
    const TAdaMeasureItem& It = Measure().MeasureItems().Items(0);
    EXPECT_EQ(It.R1, "E1-prPoint-00");
    EXPECT_EQ(It.R2, "E2-prPoint-00");
    EXPECT_EQ(It.View, vdirZP);
    EXPECT_EQ(F.ListIndex, 0);
}

// ActiveP is the index of the point that takes the next pick. Direct and centerline dimensions
// switch between P1 and P2, while angle and radius go on to a third point before starting over.
TEST_F(AdaMeasureWindow, PickRoutingPerMeasureTypeAndFixedP1) {
    Show();
    Assign(2, 2, 'Z');
    struct TCase {
        TMeasureType Type;
        bool RefPt;
        std::vector<int> ActiveAfter; // the active field after each pick
    };
    const TCase cases[] = {
        {tmtDirect, false, {1, 0, 1}}, {tmtCenterline, false, {1, 0, 1}},
        {tmtAngle, false, {1, 2, 0}},  {tmtRadius, false, {1, 2, 0}},
        {tmtDirect, true, {1, 1, 1}},  {tmtAngle, true, {1, 2, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TMeasureType>::Name(c.Type) + (c.RefPt ? " fixed" : ""));
        F.MeasureTypeIdx = c.Type;
        F.NewMeasureClick(true);
        // Set after the press because the fixing belongs to the running edit, and the release
        // clears it again.
        F.RefPt = c.RefPt;
        for (std::size_t K = 0; K < c.ActiveAfter.size(); ++K) {
            Pick("R" + IntToStr(static_cast<int>(K)), {double(K), 0, 0});
            EXPECT_EQ(F.ActiveP, c.ActiveAfter[K]) << "pick " << K;
        }
        EXPECT_NE(F.PText[1].find("  U0 V0 W1"), std::string::npos) << F.PText[1];
        F.NewMeasureClick(false);
        EXPECT_FALSE(F.RefPt) << "released: P1 free again";
    }
    // In the first case R0 goes to P1, R1 to P2 and R2 to P1 again, replacing R0. Item 4 comes
    // from the fifth case, where fixing P1 keeps R0 there and R2 replaces R1 in P2.
    EXPECT_EQ(Measure().MeasureItems().Items(0).R1, "R2") << "the third pick went to P1 again";
    EXPECT_EQ(Measure().MeasureItems().Items(4).R1, "R0") << "P1 fixed: every later pick to P2";
    EXPECT_EQ(Measure().MeasureItems().Items(4).R2, "R2");
    Pick("R9", {9, 9, 9});
    EXPECT_EQ(Measure().MeasureItems().Items(0).R1, "R2") << "no edit mode, no pick";
}

// A change of type swaps only signs that belong to another type. An angle drops R or ø and may
// gain a degree sign, radius and diameter set their own sign and drop the degree sign. Text such
// as M8 stays, and a direct dimension leaves both fields alone.
TEST(AdaMeasureSigns, SignFieldsPerMeasureType) {
    struct TCase {
        TMeasureType Type;
        const char *Pre, *Suf, *NewPre, *NewSuf;
    };
    const TCase cases[] = {
        {tmtAngle, "R", "", "", "°"},      {tmtAngle, "ø", "mm", "", "mm"},
        {tmtAngle, "M", "x", "M", "x°"},   {tmtRadius, "", "°", "R", ""},
        {tmtRadius, "ø", "", "R", ""},     {tmtDiameter, "R", "°", "ø", ""},
        {tmtDiameter, "M8", "", "M8", ""}, {tmtDirect, "R", "°", "R", "°"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TMeasureType>::Name(c.Type) + " " + c.Pre + "|" + c.Suf);
        // SignFieldsOfType changes both strings in place, so each case works on copies.
        std::string Pre = c.Pre, Suf = c.Suf;
        SignFieldsOfType(c.Type, Pre, Suf);
        EXPECT_EQ(Pre, c.NewPre);
        EXPECT_EQ(Suf, c.NewSuf);
    }
}

TEST(AdaMeasureSigns, DoubleClickCharacters) {
    EXPECT_EQ(PrefixDblClick(""), "ø");
    EXPECT_EQ(PrefixDblClick("D"), "ø");
    EXPECT_EQ(PrefixDblClick("q"), "□");
    EXPECT_EQ(PrefixDblClick("Q"), "□");
    EXPECT_EQ(PrefixDblClick("M"), "M");
    EXPECT_EQ(SuffixDblClick(""), "µ");
    EXPECT_EQ(SuffixDblClick("mm"), "mm");
    EXPECT_EQ(TolDblClick(""), "±");
    EXPECT_EQ(TolDblClick("+/-"), "±");
    EXPECT_EQ(TolDblClick("0.1"), "0.1");
    EXPECT_EQ(TopDblClick("1"), "0");
    EXPECT_EQ(TopDblClick("0"), "1");
    EXPECT_EQ(TopTyped("x"), "1");
    EXPECT_EQ(TopTyped("0"), "0");
}

TEST_F(AdaMeasureWindow, FieldsReachTheCurrentItem) {
    Show();
    Assign(2, 2, 'Z');
    F.NewMeasureClick(true);
    // The field counts in tenths: 120 is 12 in the item, and the double click reverses the sign,
    // giving -12.
    F.Off = 120;
    F.OffsetDblClick();
    F.PrefixDblClick();
    // Setting the index alone imitates the control. FieldChanged is what passes the new type on
    // and adjusts the signs, here from ø to R.
    F.MeasureTypeIdx = tmtRadius;
    F.FieldChanged(TAdaMeasureForm::fMeasureType);
    F.TopDblClick();
    const TAdaMeasureItem& It = Measure().MeasureItems().Items(0);
    EXPECT_EQ(It.Off, -12);
    EXPECT_EQ(F.Prefix, "R") << "the radius replaces the diameter sign";
    EXPECT_EQ(It.PreStr, "R");
    EXPECT_EQ(It.Kolbrin, 0);
    // The list line must follow each change of the item, or the list would show an outdated
    // caption.
    EXPECT_EQ(F.ListLines[0], It.Caption());
}

TEST_F(AdaMeasureWindow, DeletingAnItemAsksWithItsLine) {
    Show();
    F.DeleteMeasure();
    EXPECT_EQ(LastShown(), "Kein Maß-Eintrag zum Löschen ausgewählt!");
    for (int K = 0; K < 2; ++K)
        Measure().MeasureItems().Add(std::make_unique<TAdaMeasureItem>());
    // The items were added directly to the model, so the list has to be filled before a line can
    // be clicked.
    F.FillList();
    F.ListClick(1);
    F.RefPt = true;
    Hook.Answers = {IDYES};
    F.DeleteMeasure();
    // The question counts from 1, so list index 1 is shown as 2. The deleted item is gone by now,
    // but both were created with the same defaults, so the caption of the one left serves for the
    // comparison.
    EXPECT_EQ(LastShown(), "Maß-Eintrag 2 [" + Measure().MeasureItems().Items(0).Caption() +
                               "] wirklich löschen?");
    EXPECT_FALSE(F.RefPt);
    EXPECT_EQ(Measure().MeasureItems().Count(), 1);
    EXPECT_EQ(F.ListIndex, 0) << "the line before the deleted one";
}

// Each list line ties a point name to coordinates, and an item is valid while its points still
// agree with them within 1e-6. An offset of 5e-7 passes and one of 2e-6 fails.
TEST(AdaMeasureReferences, PointsAgainstTheReferenceList) {
    TStringList L;
    L.Add("A-prPoint-00=PX1 PY2 PZ3");
    L.Add("B-prPoint-01=PX10 PY0 PZ0");
    struct TCase {
        const char* Why;
        const char *R1, *R2;
        TVector3D P1, P2;
        bool Valid;
    };
    // An item is refused only for a proven difference. A name not in the list cannot be compared
    // and passes, and without a second name the item passes even though P1 at 9, 9, 9 is far from
    // the listed 1, 2, 3.
    const TCase cases[] = {
        {"agreeing points", "A-prPoint-00", "B-prPoint-01", {1, 2, 3}, {10, 0, 0}, true},
        {"within 1e-6", "A-prPoint-00", "B-prPoint-01", {1 + 5e-7, 2, 3}, {10, 0, 0}, true},
        {"moved beyond 1e-6", "A-prPoint-00", "B-prPoint-01", {1 + 2e-6, 2, 3}, {10, 0, 0}, false},
        {"a name missing from the list",
         "A-prPoint-00",
         "C-prPoint-00",
         {1, 2, 3},
         {5, 5, 5},
         true},
        {"no second name", "A-prPoint-00", "", {9, 9, 9}, {9, 9, 9}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TAdaMeasureItem I;
        I.R1 = c.R1;
        I.R2 = c.R2;
        I.P1 = c.P1;
        I.P2 = c.P2;
        EXPECT_EQ(ReferencesValid(I, L), c.Valid);
    }
}

// Each view takes 320 by 200 and only the used part of the grid gets space. The gap is half the
// border, so with border 20 a view in the next column starts at 20 + 320 + 10 = 350.
TEST(AdaMeasurePage, GeometryOfThePage) {
    struct TCase {
        const char* Why;
        std::vector<TPrintCell> Views;
        int Border;
        double W, H;
        std::vector<std::pair<double, double>> Places;
    };
    // The widths follow border + n * 320 + 2 * (n - 1) * gap. Three columns give 20 + 960 + 40 =
    // 1020. With border 25 the gap is 12, so two columns give 25 + 640 + 24 = 689.
    const TCase cases[] = {
        {"the main view alone", {{0, 2, 2}}, 20, 340, 220, {{20, 20}}},
        {"views in the middle column",
         {{0, 2, 2}, {3, 2, 1}, {7, 2, 3}},
         20,
         340,
         660,
         {{20, 230}, {20, 20}, {20, 440}}},
        {"views in the middle row",
         {{0, 2, 2}, {1, 3, 2}, {2, 4, 2}},
         20,
         1020,
         220,
         {{20, 20}, {350, 20}, {680, 20}}},
        {"with the perspective slot", {{0, 2, 2}, {9, 3, 3}}, 20, 680, 440, {{20, 20}, {350, 230}}},
        {"no border", {{0, 2, 2}, {1, 3, 2}}, 0, 640, 200, {{0, 0}, {320, 0}}},
        {"an odd border: the gap is its integer half",
         {{0, 2, 2}, {1, 3, 2}},
         25,
         689,
         225,
         {{25, 25}, {357, 25}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TPageLayout L = PageLayout(c.Views, c.Border);
        EXPECT_EQ(L.Gap, c.Border / 2);
        EXPECT_DOUBLE_EQ(L.Width, c.W);
        EXPECT_DOUBLE_EQ(L.Height, c.H);
        ASSERT_EQ(L.Places.size(), c.Places.size());
        for (std::size_t K = 0; K < c.Places.size(); ++K) {
            EXPECT_DOUBLE_EQ(L.Places[K].X, c.Places[K].first) << K;
            EXPECT_DOUBLE_EQ(L.Places[K].Y, c.Places[K].second) << K;
        }
    }
    EXPECT_EQ(PdfName("Haube", 7), "Haube_7");
}

// Follows one printout from the rendered views to the saved page. Two views, one above the other,
// give a page of 340 by 440 with the lower picture at 20 + 200 + 10 = 230.
TEST_F(AdaMeasureWindow, PrintingAnAdaptationPage) {
    TBaseModel::TAdaptation& Ada = Base.Adaptations().CreateNew();
    Ada.Bez = "links";
    std::vector<std::string> Page;
    F.OnCreatePage = [&Page] { return std::make_unique<TPageSpy>(Page); };
    F.ProjectFolder = [this] { return ProjectDir; };
    F.ProjectName = [] { return std::string("Haube"); };
    F.Today = [] { return std::string("16.12.2026"); };
    Show(&Ada);
    Assign(2, 2, 'Z');
    Assign(2, 3, 'X');
    F.Description = "Halter";
    F.FieldChanged(TAdaMeasureForm::fDescription);
    // Assigning the views sent tickets too, and the comparison below is meant for those of Print
    // alone.
    Sent.clear();
    F.Print();
    // The number is given by the model on creation, so the expected texts are built from it and
    // not written out.
    const std::string Id = IntToStr(Ada.RefId());
    EXPECT_EQ(Page, (std::vector<std::string>{
                        "Begin _DRW_ 340x440",
                        "Bitmap 20,20 320x200",
                        "Bitmap 20,230 320x200",
                        "Text 20,420 Haube",
                        "HalveFont",
                        "Text 20,430 Adaption" + Id + " links | Halter",
                        "Text 300,420 Datum: 16.12.2026",
                        "Save Haube_" + Id,
                    }));
    // The printout asks for edge width 5 where the window uses 2, rendering slot by slot. The
    // closing gmRefreshView follows once the print views are done.
    EXPECT_EQ(Sent, (std::vector<std::string>{"gmSetPrintView vdirZP 0 5",
                                              "gmSetPrintView vdirXP 0 5", "gmRefreshView"}));
    EXPECT_TRUE(F.PrintEnabled);
    EXPECT_FALSE(F.IsPrinting);
    // The spy writes nothing to disk, so the folder must have been created by the form itself.
    EXPECT_TRUE(FolderExists(ProjectDir + "/_DRW_"));
}

// The progress window while the views are rendered; its Cancel leaves the rest undone.
TEST_F(AdaMeasureWindow, PrintingShowsItsProgressAndCancelWritesNoFile) {
    // Keeps the whole series of captions, because the text is replaced at each step and the last
    // one alone would not show the first.
    struct TFakeProgress : TProgressView {
        void SetCaption(const std::string& Text) override { Captions.push_back(Text); }
        std::vector<std::string> Captions;
    } View;
    std::vector<std::string> Page;
    F.OnCreatePage = [&Page] { return std::make_unique<TPageSpy>(Page); };
    F.ProjectFolder = [this] { return ProjectDir; };
    F.ProjectName = [] { return std::string("Haube"); };
    F.PrintProgressView = &View;
    std::vector<std::string> During;
    // Records the state of the progress window at the moment a view is rendered, as "shown 1/3".
    // Checking after Print would be too late, since the window is closed by then.
    F.OnViewPicture = [&] {
        During.push_back(std::string(View.Visible() ? "shown " : "hidden ") +
                         IntToStr(View.BarPosition) + "/" + IntToStr(View.BarMax));
        return TBitmap24(88, 44);
    };
    Show();
    Assign(2, 2, 'Z');
    Assign(2, 3, 'X');
    Assign(1, 2, 'Y');
    // Assigning a view renders a picture as well, so these entries must go before the printout is
    // counted.
    During.clear();
    F.Print();
    ASSERT_EQ(During.size(), 3u);
    EXPECT_EQ(During.front(), "shown 1/3") << "the first step shows at once";
    for (const std::string& D : During) {
        EXPECT_EQ(D.rfind("shown ", 0), 0u) << D;
        EXPECT_EQ(D.substr(D.size() - 2), "/3") << "a step per view";
    }
    EXPECT_NE(std::find(View.Captions.begin(), View.Captions.end(), "Drucken: Ansicht 1 von 3"),
              View.Captions.end());
    EXPECT_FALSE(View.Visible()) << "gone with the printout";
    // The form was shown without an adaptation, and the file name then carries the number 0.
    EXPECT_EQ(Page.back(), "Save Haube_0");

    Page.clear();
    During.clear();
    Sent.clear();
    // Cancels from within the pause that Print makes while it works, as a click of the user would.
    // The first view is already rendered by then, the other two are not.
    F.OnDelay = [this](int) { F.PrintCancel(); };
    F.Print();
    EXPECT_EQ(During.size(), 1u) << "no view after the Cancel";
    EXPECT_EQ(std::count_if(Page.begin(), Page.end(),
                            [](const std::string& L) { return L.rfind("Save", 0) == 0; }),
              0);
    // A cancelled printout has to clean up like a finished one: the view is refreshed, the
    // progress window closed and the buttons enabled again.
    EXPECT_EQ(Sent.back(), "gmRefreshView");
    EXPECT_FALSE(View.Visible());
    EXPECT_FALSE(F.IsPrinting);
    EXPECT_TRUE(F.PrintEnabled);
    F.PrintCancel(); // nothing printing: nothing to cancel
}

// The flag of TempSave picks the direction: false writes the copy, true reads it back. The copy
// consists of two files, and both must exist.
TEST_F(AdaMeasureWindow, TemporaryCopyRoundTrip) {
    Show();
    Assign(2, 2, 'Y');
    auto I = std::make_unique<TAdaMeasureItem>();
    I->View = vdirYP;
    I->PreStr = "ø";
    Measure().MeasureItems().Add(std::move(I));
    Measure().Description = "Rahmen links";
    F.TempSave(false);
    ASSERT_TRUE(FileExists(TAdaMeasureForm::TempFileAda()));
    ASSERT_TRUE(FileExists(TAdaMeasureForm::TempFileFrame()));
    EXPECT_EQ(ExtractFileDir(TAdaMeasureForm::TempFileAda()), AppUserDir());

    // Emptied first, so that what is found afterwards can only come from the files.
    Measure().Clear();
    Measure().Description.clear();
    F.TempSave(true);
    ASSERT_EQ(Measure().MeasureItems().Count(), 1);
    EXPECT_EQ(Measure().MeasureItems().Items(0).PreStr, "ø");
    ASSERT_NE(Measure().ViewItems().Items(0), nullptr);
    EXPECT_EQ(Measure().ViewItems().Items(0)->Dir, vdirYP);
    EXPECT_EQ(Measure().Description, "Rahmen links");
    // Loading must also refresh the form's own field and list, not just the model behind them.
    EXPECT_EQ(F.Description, "Rahmen links");
    EXPECT_EQ(F.ListLines.size(), 1u);
}

// The opener would report success, so the message can come only from the form's own check for the
// file, made before anything is opened.
TEST_F(AdaMeasureWindow, AMissingManualIsReported) {
    std::vector<std::string> Opened;
    F.OnShellOpen = [&Opened](const std::string& FN) {
        Opened.push_back(FN);
        return true;
    };
    F.Help();
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_NE(LastShown().find("Qv_Tessaro_AdaMeasure_Manual"), std::string::npos);
    EXPECT_EQ(LastShown().rfind("Hilfedatei ", 0), 0u);
    EXPECT_NE(LastShown().find("nicht gefunden!"), std::string::npos);
    EXPECT_TRUE(Opened.empty());
}
