// Tests of the builder view's selection over a small element tree with fake picks: selection
// and pre-selection with tags and the program-wide variables, the select modes of the edit
// modes, the dialog list, forgetting destroyed elements, the move tool with its undo entry,
// the show filter and the options.
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "FQvViewer.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysJobScheduler.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysTMS.h"
#include "IAComm.h"
#include "TraceDrawKernel.h"
#include "FFaceData.h"
#include "FQvInfo.h"
#include "FQvComment.h"
#include "QvDocks.h"
#include "QvViewSwitches.h"
#include "occ.classes.h"
#include "OcdShapeKernel.h"

namespace {

// Makes the protected entry points callable and counts the hooks instead of acting in them, so a
// test can tell whether a selection or a move called them and how often.
class TTestQvViewer : public TQvViewerForm {
public:
    using TQvViewerForm::OnPickResult;
    explicit TTestQvViewer(TJobScheduler& S)
        : TQvViewerForm(
              std::make_unique<TTraceDrawKernel>(&Panel), [] { return 0u; }, S) {
        // Keeps status field 1, where the move tool reports, and drops the other fields.
        OnSetStatusFeld = [this](int I, const std::string& V) {
            if (I == 1) {
                Status1 = V;
            }
        };
    }
    using TQvViewerForm::HandleTicket;
    int Applied = 0, After = 0, Before = 0;
    std::string Status1, Exported;
    // Notes the three arguments in one string, such as "STL||ask". Returning true plays a
    // successful export, which the ticket test needs to see its ticket marked done.
    bool ExportData(const std::string& Format, const std::string& Mode, bool AskFN) override {
        Exported = Format + "|" + Mode + "|" + (AskFN ? "ask" : "no");
        return true;
    }
    inline static TTestPanel Panel{400, 300};

protected:
    void ApplyCurrTransformSeq() override { ++Applied; }
    void AfterElementSelected() override { ++After; }
    void BeforeElementDeselected(TQvElement*, bool) override { ++Before; }
};

// A small tree: Root holds the molecule M and the element B, and A lies inside M. A pick of A
// therefore shows how nested elements are treated, a pick of B how plain ones are.
class BuilderSelection : public testing::Test {
protected:
    // Root takes ownership of what is added and hands back plain pointers, valid as long as Root
    // lives.
    BuilderSelection() {
        M = Root.Add(std::make_unique<TQvMolecule>("M", apNone));
        A = M->Add(std::make_unique<TQvElement>("A", apNone));
        B = Root.Add(std::make_unique<TQvElement>("B", apNone));
    }
    // The view holds pointers into the tree and uses the scheduler, so it goes before either,
    // whatever the order of the members below.
    ~BuilderSelection() override { View.reset(); }
    // A feature of Element; prNone for a pick without feature.
    static std::unique_ptr<TPickObjectResult> Feature(TQvElement* Element, TPickObjectResultGroup G,
                                                      const TVector3D& Pos, const TVector3D& Dir) {
        auto r = std::make_unique<TPickObjectResult>(Element, 0, Element->Name(), "");
        r->Init(G, 1, Pos, Dir);
        return r;
    }
    // Plays one pick by the mouse: Click false is hovering and pre-selects, true is a click and
    // selects.
    void Pick(TQvElement* E, bool Click, TPickObjectResultGroup G = prNone,
              const TVector3D& Pos = ZeroVector3D, const TVector3D& Dir = ZeroVector3D) {
        // A named variable is needed because ElementPicked takes the pointer by reference.
        auto data = Feature(E, G, Pos, Dir);
        View->ElementPicked(E, data, Click);
    }

    TQvContainer Root;
    TQvMolecule* M = nullptr;
    TQvElement *A = nullptr, *B = nullptr;
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    std::unique_ptr<TTestQvViewer> View = std::make_unique<TTestQvViewer>(*Sched);
};

} // namespace

TEST_F(BuilderSelection, SelectAndPreSelectKeepTagsAndTheProgramVariables) {
    Pick(A, false);
    EXPECT_EQ(View->PreSelectedQvE(), M) << "a pick stands for its outermost molecule";
    EXPECT_TRUE(M->Tagged(tgTempIsSelected));
    EXPECT_EQ(QvPreSelectedElement(), M);
    EXPECT_EQ(View->CurrSelectedQvE(), nullptr);

    // A click sets both the selection and the pre-selection, so M loses the tag that hovering gave
    // it.
    Pick(B, true);
    EXPECT_EQ(View->CurrSelectedQvE(), B);
    EXPECT_TRUE(B->Selected());
    EXPECT_TRUE(B->Tagged(tgTempIsSelected));
    EXPECT_FALSE(M->Tagged(tgTempIsSelected));
    EXPECT_EQ(View->PreSelectedQvE(), B);
    EXPECT_EQ(QvCurrentElement(), B);
    EXPECT_EQ(View->After, 1);

    Pick(A, true);
    EXPECT_EQ(View->CurrSelectedQvE(), M);
    EXPECT_FALSE(B->Selected());
    EXPECT_FALSE(B->Tagged(tgTempIsSelected));
    // The first click found nothing selected and so had nothing to deselect; this one lets go of B
    // and makes the count 1.
    EXPECT_EQ(View->Before, 1);

    // The second argument asks for a quiet change: M gives way to B, yet Before stays 1 and After
    // stays 2.
    View->SelectElement(B, true);
    EXPECT_EQ(View->Before, 1) << "a quiet selection calls no hooks";
    EXPECT_EQ(View->After, 2);

    // A click into empty space clears the selection, the pre-selection, both program-wide
    // variables and the tag.
    View->NothingPicked(true);
    EXPECT_EQ(View->CurrSelectedQvE(), nullptr);
    EXPECT_EQ(View->PreSelectedQvE(), nullptr);
    EXPECT_EQ(QvCurrentElement(), nullptr);
    EXPECT_EQ(QvPreSelectedElement(), nullptr);
    EXPECT_FALSE(B->Tagged(tgTempIsSelected));
}

// In these modes a pick yields a feature, not just an element. Hovering fills the pre-selected
// data alone; a click also puts the element into the dialog list, marked with the kind that
// belongs to the mode.
TEST_F(BuilderSelection, FeatureModesCollectIntoTheDialogList) {
    View->SetViewerEditMode(vemMeasure);
    EXPECT_EQ(View->SelectMode(), smSelectData);
    Pick(A, false, prPoint, TVector3D{1, 2, 3}, TVector3D{0, 0, 1});
    ASSERT_NE(View->PreSelectedData(), nullptr);
    EXPECT_EQ(View->CurrSelectedData(), nullptr);
    Pick(A, true, prPoint, TVector3D{1, 2, 3}, TVector3D{0, 0, 1});
    ASSERT_NE(View->CurrSelectedData(), nullptr);
    EXPECT_EQ(View->DialogSelectedList().size(), 1u);
    // The mark sits on M although A was picked: the list works with the outermost molecule too.
    EXPECT_EQ(M->SelectedFromDialog(), TQvElement::sdMeasure);
    // Measuring keeps one element at a time, so M leaves the list and loses its mark before B is
    // added.
    Pick(B, true, prCorner, TVector3D{0, 0, 0}, TVector3D{0, 0, 0});
    ASSERT_EQ(View->DialogSelectedList().size(), 1u) << "cleared, then added";
    EXPECT_EQ(View->DialogSelectedList()[0], B);
    EXPECT_EQ(M->SelectedFromDialog(), TQvElement::sdNone);
    Pick(B, true);
    EXPECT_EQ(View->PreSelectedData(), nullptr) << "a pick without feature clears";

    // Leaving the mode empties the list and takes the marks off the elements, so none stays marked
    // without a dialog.
    View->SetViewerEditMode(vemSelect);
    EXPECT_TRUE(View->DialogSelectedList().empty());
    EXPECT_EQ(B->SelectedFromDialog(), TQvElement::sdNone);
    EXPECT_EQ(View->SelectMode(), smSelectObject);

    View->SetViewerEditMode(vemStrutUni2);
    Pick(A, true, prEdge, TVector3D{0, 0, 0}, TVector3D{1, 0, 0});
    EXPECT_EQ(M->SelectedFromDialog(), TQvElement::sdStrutUni2);
}

TEST_F(BuilderSelection, SelectingAnotherElementDropsTheMeasureMark) {
    View->SelectElement(M, false);
    // Added by hand, without a pick, so that the change of selection below is the sole cause of
    // the list being emptied.
    View->DialogSelectedList().Add(M, TQvElement::sdMeasure);
    View->SelectElement(B, false);
    EXPECT_TRUE(View->DialogSelectedList().empty());
    EXPECT_EQ(M->SelectedFromDialog(), TQvElement::sdNone);
}

// The elements stay alive here; the tickets just announce their end. The view must then drop its
// own pointers and the program-wide ones, but solely for the element named as sender.
TEST_F(BuilderSelection, DestroyedElementsAreForgotten) {
    View->SelectElement(B, false);
    Pick(M, false);
    EXPECT_EQ(View->PreSelectedQvE(), M);
    // A is neither selected nor pre-selected, though it lies in the pre-selected M, so its ticket
    // must change nothing.
    TSysStringTicket other(A, "cmd.BeforeDestruction", nullptr);
    View->HandleTicket(other);
    EXPECT_EQ(View->CurrSelectedQvE(), B);
    TSysStringTicket forB(B, "cmd.BeforeDestruction", nullptr);
    View->HandleTicket(forB);
    EXPECT_EQ(View->CurrSelectedQvE(), nullptr);
    EXPECT_EQ(QvCurrentElement(), nullptr);
    TSysStringTicket forM(M, "cmd.BeforeDestruction", nullptr);
    View->HandleTicket(forM);
    EXPECT_EQ(View->PreSelectedQvE(), nullptr);
    EXPECT_EQ(QvPreSelectedElement(), nullptr);
    EXPECT_FALSE(forM.IsDone()) << "the view never marks these tickets done";
}

// The tool goes through three clicks: the element to move, a feature on it as source, and a
// feature elsewhere as destination. The select mode switches from source to destination and back.
TEST_F(BuilderSelection, MoveToolPlacesFaceOntoFaceAndUndoSwapsTheSequences) {
    View->SetViewerEditMode(vemManipulate);
    Pick(B, true);
    EXPECT_EQ(View->SelectMode(), smSelectData);
    Pick(B, true, prPoint, TVector3D{0, 0, 0}, TVector3D{0, 0, 1});
    EXPECT_EQ(View->SelectMode(), smSelectDestData);
    Pick(A, true, prPoint, TVector3D{10, 0, 0}, TVector3D{0, 0, 1});
    EXPECT_EQ(View->Status1, "Versetzen TS=prPoint TD=prPoint");
    EXPECT_EQ(View->Applied, 1);
    EXPECT_EQ(View->SelectMode(), smSelectData);
    ASSERT_NE(View->CurrSelectedData(), nullptr);
    // The feature keeps the element that was really picked, A, whereas the element selection would
    // stand for M.
    EXPECT_EQ(View->CurrSelectedData()->Source(), A) << "the destination is the new source";
    // The move is stored as text in B's offset sequence. Read back as a matrix, it takes the
    // source point (0,0,0) to (10,0,0) and the source direction +z to -z, so the two faces look at
    // each other.
    const TMatrix moved = TMSTextToMatrix(B->StackOffsSeq());
    EXPECT_LT(Distance3D(TransformPoint3D(ZeroVector3D, moved), TVector3D{10, 0, 0}), 1e-6);
    EXPECT_LT(Distance3D(TransformDirection3D(TVector3D{0, 0, 1}, moved), TVector3D{0, 0, -1}),
              1e-6)
        << "turned against the destination's direction";
    EXPECT_EQ(View->UndoCount(), 1);
    // A copy, since Undo changes the sequence; Redo has to bring back exactly this text.
    const std::string after = B->StackOffsSeq();
    View->Undo();
    // Undo applies the transforms again, otherwise the restored sequence would not reach the
    // placement.
    EXPECT_EQ(View->Applied, 2);
    EXPECT_TRUE(IsIdentityMatrix(TMSTextToMatrix(B->StackOffsSeq()))) << B->StackOffsSeq();
    View->Redo();
    EXPECT_EQ(B->StackOffsSeq(), after);
}

TEST_F(BuilderSelection, DestinationMissSendsTheToolBackToSource) {
    View->SetViewerEditMode(vemManipulate);
    Pick(B, true);
    Pick(B, true, prPoint, TVector3D{0, 0, 0}, TVector3D{0, 0, 1});
    // A click that misses while a destination is awaited drops the source feature, so the next
    // click chooses a new source. Nothing is moved.
    View->NothingPicked(true);
    EXPECT_EQ(View->SelectMode(), smSelectData);
    EXPECT_EQ(View->CurrSelectedData(), nullptr);
    EXPECT_EQ(View->Applied, 0);
}

TEST_F(BuilderSelection, ShowModeMenuSetsTheShowFilter) {
    // The menu tags and the filter values are shifted against each other: tag 0 sets 2, tag 1 sets
    // 0 and tag 2 sets 1.
    for (auto [tag, filter] : {std::pair{0, 2}, {1, 0}, {2, 1}}) {
        View->ShowModeClick(tag);
        EXPECT_EQ(QvDrawState().GlobalShowMode, filter) << tag;
    }
    // The draw state is shared by the whole program, so the filter is put back for the tests that
    // follow.
    QvDrawState().GlobalShowMode = 0;
}

TEST_F(BuilderSelection, OptionsRoundTripUnderTheViewSection) {
    TTempFolder dir;
    TSysRegistry reg("Qv", rkIniFile, dir / "Registry.ini");
    View->SetSectionViewName("QBViewer");
    View->LineWidthForLabels = 4;
    View->FaceCutRadius = 15;
    View->SizeForMeasurePoints = 9;
    View->SaveOptions(reg);
    // Read with 0 as the default, so a 15 can only come from the file. It also fixes the key under
    // which existing settings are found.
    EXPECT_EQ(reg.ReadInteger("QBViewer", "edFaceCutRadius", 0), 15);
    // A second view that has not seen the assignments above: what it shows after loading has
    // passed through the file.
    TTestQvViewer other(*Sched);
    other.SetSectionViewName("QBViewer");
    other.LoadOptions(reg);
    EXPECT_EQ(other.LineWidthForLabels, 4);
    EXPECT_EQ(other.FaceCutRadius, 15);
    // The chosen size 9 is not the drawn size; it comes out as 200 in the view that saved it and
    // in the one that loaded it.
    EXPECT_EQ(other.MeasurePointSize(), 200);
    EXPECT_EQ(View->MeasurePointSize(), 200);
}

namespace {
// Tickets the view sends, by command with their parameters.
class TSentTickets : public TObject {
public:
    TSentTickets() { TicketController().RegisterTicketHandler(this, &TSentTickets::Seen); }
    // Must name the same object and method as the registration; a handler left behind would be
    // called on a destroyed object.
    ~TSentTickets() override {
        TicketController().UnregisterTicketHandler(this, &TSentTickets::Seen);
    }
    // The line is the command, a space and the parameters, so a ticket without parameters ends in
    // a space. Measure tickets have their name appended, which the general part does not contain.
    void Seen(TSysTicket* T) {
        Lines.push_back(T->Command() + " " + T->Params());
        if (auto* m = dynamic_cast<TGlobalMeasureTicket*>(T)) {
            Lines.back() += m->Name;
        }
    }
    std::vector<std::string> Lines;
};
} // namespace

TEST_F(BuilderSelection, TicketTable) {
    TSentTickets sent;
    TSysStringTicket get(nullptr, "cmd.CoordSystem.Get", nullptr);
    View->HandleTicket(get);
    EXPECT_TRUE(sent.Lines.empty()) << "nothing without a selection";
    View->SelectElement(B, false);
    View->HandleTicket(get);
    ASSERT_EQ(sent.Lines.size(), 1u);
    // The question is answered by a second ticket that carries the placement of the selected
    // element as text.
    EXPECT_EQ(sent.Lines[0], "cmd.CoordSystem.Set " + MatrixToTMSText(B->TM()));

    // Mode is missing from the parameters and arrives empty; AskFN=true becomes the request to ask
    // for a file name.
    TSysStringTicket exp(nullptr, "cmd.ExportData", "Format=STL AskFN=true", nullptr);
    View->HandleTicket(exp);
    EXPECT_EQ(View->Exported, "STL||ask");
    EXPECT_TRUE(exp.IsDone()) << "the sender learns a view exported";
    TSysStringTicket plain(nullptr, "cmd.ExportData", nullptr);
    View->HandleTicket(plain);
    EXPECT_EQ(View->Exported, "||no") << "the defaults";

    // The measure commands are sent in this order on purpose: gmOn enters the measure mode, and
    // gmOff later leaves it for the select mode checked after the loop. gmTrueDim is not taken by
    // the view and stays open for others.
    for (auto [cmd, done] :
         {std::pair{gmOn, true}, {gmRefreshView, true}, {gmOff, true}, {gmTrueDim, false}}) {
        // The cast picks the constructor that takes an object, because a bare nullptr could also
        // fit the one taking a draw event.
        TGlobalMeasureTicket t(nullptr, cmd, static_cast<TObject*>(nullptr));
        View->HandleTicket(t);
        EXPECT_EQ(t.IsDone(), done) << TEnum<TGlobalMeasureTicketCmd>::Name(cmd);
        if (cmd == gmOn) {
            EXPECT_EQ(View->ViewerEditMode(), vemGlobalMeasure);
        }
    }
    EXPECT_EQ(View->ViewerEditMode(), vemSelect);

    View->SetViewerEditMode(vemGlobalMeasure);
    sent.Lines.clear();
    Pick(B, true, prEdge, TVector3D{1, 0, 0}, TVector3D{0, 1, 0});
    ASSERT_FALSE(sent.Lines.empty());
    // In this mode a clicked feature is sent on as a ticket that names the element and the kind of
    // feature.
    EXPECT_EQ(sent.Lines[0], "gmPickResPoint " + B->RefName() + "-prEdge-01");
}

TEST_F(BuilderSelection, PrintViewTurnsTheViewAndSetsTheTripodMode) {
    // Without a direction the tripod is put into stack mode; with one, as below, it is switched
    // off for the print.
    View->SetPrintView(nullptr, vdirUndefined, 0, 3);
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkStack);
    View->SetPrintView(nullptr, vdirYP, 0, 3);
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkNone);
    EXPECT_EQ(View->EdgeButton, 1);
    EXPECT_EQ(View->Detail, cbChecked);
    EXPECT_DOUBLE_EQ(View->DrawKernel().BWEdgeWidth(), 3);
    // Turning by 90 degrees about z takes the x axis to the y axis, which tells this direction
    // from its opposite, where y would come out negative.
    const TVector3D x = TransformDirection3D(TVector3D{1, 0, 0}, View->ViewMatrix());
    EXPECT_LT(Distance3D(x, TVector3D{0, 1, 0}), 1e-9) << "turned by RZ90";
    // The mark mode belongs to the shared draw state and would otherwise stay changed for later
    // tests.
    QvDrawState().SelectionMarkMode = skkNormal;
}

TEST_F(BuilderSelection, PicksAreRefusedWhileASolverRuns) {
    View->SelectElement(B, false);
    // From here on picks and misses are both ignored, so neither the click on A nor the one into
    // empty space may change the selection of B.
    View->IterationBegin("Ausrichten");
    Pick(A, true);
    View->NothingPicked(true);
    EXPECT_EQ(View->CurrSelectedQvE(), B);
    View->btnIterationBreakClick();
    // False tells the solver to stop. The break button alone just records the wish; the lock on
    // picking is gone once the callback has answered, as the next pick shows.
    EXPECT_FALSE(View->IterationCallBack(nullptr, 1, 2, 0, 0));
    Pick(A, true);
    EXPECT_EQ(View->CurrSelectedQvE(), M);
}

namespace {
// A pick result that carries an object of the program. The parameter turns the pointer into a
// TObject* before it is stored, so the address is that of the common base and can be cast back.
TPickResult ApplPick(TObject* Obj) {
    TPickResult r = EmptyPickResult();
    r.MainGroup = ngAppl;
    r.Addr = Obj;
    return r;
}
} // namespace

namespace {
// Part objects need the kernel wrappers.
class BuilderKernelPicks : public TWithShapeKernel<BuilderSelection> {
protected:
    // Skipping in SetUp keeps the test body from running, so no part object is created without its
    // kernel.
    void SetUp() override {
        if (!OcdShapeKernel::Ready()) {
            GTEST_SKIP() << "the bridge libraries are not available";
        }
    }
};
} // namespace

TEST_F(BuilderKernelPicks, KernelPartObjectsAndDimensionItemsArePicked) {
    TOccObject part("Teil");
    part.SetOwner(B);
    // The pick names the part object, which is not an element; the view has to go to its owner to
    // find something to select.
    View->OnPickResult(ApplPick(&part), true);
    EXPECT_EQ(View->CurrSelectedQvE(), B) << "the element that owns the part object";

    TOccObject lone("Ohne");
    // B was selected before and must still be: an object without an owner does not count as a
    // click into empty space.
    View->OnPickResult(ApplPick(&lone), true);
    EXPECT_EQ(View->CurrSelectedQvE(), B) << "a part object of no element selects nothing";

    TOccObject other("Anderes");
    other.SetOwner(M);
    // A pick may also name the tessellation instead of the part object; the way to the element
    // then has one step more.
    View->OnPickResult(ApplPick(&other.Tesselation()), false);
    EXPECT_EQ(View->PreSelectedQvE(), M) << "through its tessellation";

    // Created this late so that it records the ticket of the dimension item and none from the
    // picks above.
    TSentTickets sent;
    TAdaMeasureItem item;
    View->OnPickResult(ApplPick(&item), true);
    ASSERT_EQ(sent.Lines.size(), 1u);
    EXPECT_EQ(sent.Lines[0], "gmPickMeasItem ");
    // A dimension item is reported by ticket and leaves the element selection alone.
    EXPECT_EQ(View->CurrSelectedQvE(), B);
}

// Other windows may draw into the view by handing it an event. The view keeps one event per
// sender, so each can be switched on and off without touching the others.
TEST_F(BuilderSelection, TicketDrawEventsBySender) {
    TQvElement window("Bemaßung", apNone), second("Zweite", apNone);
    int drawn = 0, drawnSecond = 0;
    const auto send = [&](TObject* Sender, TGlobalMeasureTicketCmd Cmd, int& Count) {
        // The event counts its calls through the reference and checks that it is called with the
        // sender it was registered for.
        TGlobalMeasureTicket t(Sender, Cmd, TSysTicketEvent([&Count, Sender](TObject* S) {
                                   EXPECT_EQ(S, Sender);
                                   ++Count;
                               }));
        View->HandleTicket(t);
        EXPECT_TRUE(t.IsDone());
    };
    send(&window, gmDrawOn, drawn);
    // Sent twice: a second registration would make the count 2 after a single Execute.
    send(&window, gmDrawOn, drawn);
    send(&second, gmDrawOn, drawnSecond);
    EXPECT_TRUE(View->HasTicketDrawEvent(&window));
    View->DrawEventHandler().Execute();
    EXPECT_EQ(drawn, 1) << "registered once per sender";
    EXPECT_EQ(drawnSecond, 1);
    send(&window, gmDrawOff, drawn);
    EXPECT_FALSE(View->HasTicketDrawEvent(&window));
    View->DrawEventHandler().Execute();
    EXPECT_EQ(drawn, 1);
    // The second sender was not switched off, so it has drawn in both rounds.
    EXPECT_EQ(drawnSecond, 2);
    // Switching off a sender that is no longer registered is harmless and still marks the ticket
    // done, which send checks.
    send(&window, gmDrawOff, drawn);
}

TEST_F(BuilderSelection, RefreshSetsTheElementModelsDrawingSwitches) {
    // Set to the opposite of what is expected, so that the refresh itself must have switched it
    // on.
    QvDockDisplaySwitch = false;
    View->LineWidthForLabels = 4;
    View->RefreshView();
    EXPECT_TRUE(QvDockDisplaySwitch) << "docking aid boxes drawn";
    EXPECT_FALSE(QvAdaRefMarkerSwitch);
    EXPECT_EQ(QvLabelLineWidth, 4);
    // These switches are program-wide variables; they are set back by hand because no fixture does
    // it.
    QvAdaRefMarkerSwitch = true;
    QvLabelLineWidth = 2;
    QvDockDisplaySwitch = false;
}

TEST_F(BuilderSelection, FormShowLoadsOptionsAndBorrowsTheFaceWindow) {
    const int mode = RegistryMode();
    // The mode decides where the settings are kept, so it is set before AppSettings is first used
    // in this test.
    SetRegistryMode(rkRegistry);
    View->SetSectionViewName("QBViewer");
    // Stored before the form is shown, so that a 5 in the view can be traced to the loading in
    // FormShow.
    AppSettings().WriteInteger("QBViewer", "edLineWidthForLabels", 5);
    TFaceDataForm faces;
    View->FaceDataForm = &faces;
    int loaded = 0;
    View->OnOptionsLoaded = [&] { ++loaded; };
    std::vector<bool> docks;
    View->OnDockFaceWindow = [&](bool Dock) { docks.push_back(Dock); };
    View->FormShow();
    EXPECT_EQ(View->LineWidthForLabels, 5);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(faces.DrawContext(), View->DrawContext());
    ASSERT_TRUE(faces.OnRefreshParent);
    // Changed while the form is shown; hiding it must write the new value over the 5.
    View->LineWidthForLabels = 3;
    View->FormHide();
    EXPECT_EQ(AppSettings().ReadInteger("QBViewer", "edLineWidthForLabels", 0), 3);
    // The face window outlives the hidden view form, so it must not keep the view's draw context
    // or its refresh callback.
    EXPECT_EQ(faces.DrawContext(), nullptr);
    EXPECT_FALSE(faces.OnRefreshParent);
    EXPECT_EQ(docks, (std::vector<bool>{true, false})) << "its pages in on show, out on hide";
    // The window is a local object and is gone before the view, which must not be left pointing at
    // it.
    View->FaceDataForm = nullptr;
    // Settings opened in the test's mode are dropped before the old mode returns.
    FreeAppSettings();
    SetRegistryMode(mode);
}

TEST_F(BuilderSelection, InfoAndCommentWindowsTakeTheSelectionAndPicks) {
    // Removes a window left by an earlier test, so that the instance found below was made by the
    // selection.
    TQvInfoForm::FreeInstance();
    View->ShowObjectData = true;
    View->SelectElement(B, false);
    ASSERT_NE(TQvInfoForm::Instance(), nullptr);
    EXPECT_EQ(TQvInfoForm::Instance()->CurrQvE(), B);
    EXPECT_TRUE(TQvInfoForm::Instance()->Visible());
    View->ShowObjectData = false;
    // Setting the field alone does not touch the window; this call makes it follow the option.
    View->OptionChanged(voShowObjectData);
    EXPECT_FALSE(TQvInfoForm::Instance()->Visible()) << "unchecked: the window hides";
    View->ShowObjectData = true;
    View->OptionChanged(voShowObjectData);
    EXPECT_TRUE(TQvInfoForm::Instance()->Visible());
    TSysStringTicket gone(B, "cmd.BeforeDestruction", nullptr);
    View->HandleTicket(gone);
    EXPECT_EQ(TQvInfoForm::Instance()->CurrQvE(), nullptr) << "a destroyed element is let go";
    TQvInfoForm::FreeInstance();

    TQvCommentForm comment;
    View->CommentForm = &comment;
    // Needed again, because the ticket above made the view forget B.
    View->SelectElement(B, false);
    View->SetViewerEditMode(vemComment);
    Pick(B, true, prPoint, TVector3D{7, 8, 9}, TVector3D{0, 0, 1});
    EXPECT_EQ(comment.RefObject(), B);
    // The comment window stores its anchor as text. In the matrix read from it, elements 12 to 14
    // are the shift, here the picked position (7,8,9).
    const TMatrix anchor = TMSTextToMatrix(comment.edCoord);
    EXPECT_TRUE(anchor[12] == 7 && anchor[13] == 8 && anchor[14] == 9) << comment.edCoord;
    View->SetViewerEditMode(vemSelect);
    // The comment window is a local object too and has to be let go before it is destroyed.
    View->CommentForm = nullptr;
}
