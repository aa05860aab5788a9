// The chamfer/fillet dialog's core on a 100 mm box: placing the panel, the controls and the
// step they write, runs with their messages and the result shown for a while, the edge lists
// and the tickets of the 3D view.
#include <gtest/gtest.h>

#include "FChamFill.h"
#include "occ.helper.h"
#include "IAComm.h"
#include "ModelKernelTestSupport.h"
#include "OcdWrapperTestSupport.h"
#include "SysGeom3D.h"

namespace {
using TEdge = TOccChamFill::TEdge;

// Records the edge colour of every edge drawn.
class TColorTraceContext : public TOccDrawContext {
public:
    // The vector is held by reference, so the colours outlive the context, which the form creates
    // and drops for itself.
    explicit TColorTraceContext(std::vector<TColor>& Colors) : FColors(Colors) {}

protected:
    void DoOpen(TObject*, const TSysVisuSettings* Settings) override {
        // One entry is added per opened edge, so the vector gives both the number of edges drawn
        // and their order.
        FColors.push_back(Settings->EdgeColor());
    }
    void DoFaceBegin() override {}
    void DoMeshBegin() override {}
    void DoEdgeBegin() override {}
    void DoTubeBegin() override {}
    void DoSphereBegin() override {}
    void DoPointsBegin() override {}
    void DoVertex(const TVertex3D&, TObject*) override {}
    void DoEnd() override {}
    void DoClose() override {}

private:
    std::vector<TColor>& FColors;
};

// Opens the form on Page with the solid of the base fixture and a step the tests can read back.
// The two callbacks stand in for the surrounding window and the 3D view: one logs panel hosts, the
// other hands out contexts that log colours.
class ChamFillFormTest : public ModelKernelTest {
protected:
    void SetUp() override {
        ModelKernelTest::SetUp();
        // A skip in the base SetUp only leaves that function, so the rest has to be passed over
        // here.
        if (IsSkipped()) {
            return;
        }
        Step.Cmd = bcChamFill;
        Step.BoolObj = psbChamfer;
        Step.Params = "D2 E3";
        Form = std::make_unique<TChamFillForm>();
        Form->OnPlacePanel = [this](TObject* Host) { Placed.push_back(Host); };
        Form->CreateEdgeContext = [this](const TMatrix&) -> std::unique_ptr<TOccDrawContext> {
            return std::make_unique<TColorTraceContext>(Colors);
        };
    }
    void TearDown() override {
        // The form was given raw pointers to the solid and the step, so it goes before the base
        // fixture is taken down.
        Form.reset();
        ModelKernelTest::TearDown();
    }
    // The form gets the address of Step and writes into it, which is why the tests compare Step
    // directly.
    void Open() { Form->Initialze(&Page, Solid.get(), &Step); }
    // Usable only while the form is open, because ChamFill() is null once it has been finalized.
    TEdge& Edge(int I) { return *Form->ChamFill()->EdgeList().Items(I); }
    double ResultVolume() { return OcdShapeKernel::Volume(*Solid->TempChamFill().Shape()); }
    // A pick on the middle of edge I.
    std::unique_ptr<TPickObjectResult> PickOnEdge(int I, TPickObjectResultGroup Group,
                                                  TObject* Source = nullptr) {
        // EdgePoly holds indices into the point group. On a straight edge the midpoint of its
        // first and last point lies on the edge: ends at 0 and 100 give 50.
        TOccTessEdge* e = Edge(I).TessEdge();
        const TVector3D a = e->PointGroup()->GetItems(e->EdgePoly().front()).P;
        const TVector3D b = e->PointGroup()->GetItems(e->EdgePoly().back()).P;
        auto pick = std::make_unique<TPickObjectResult>(Source ? Source : Solid.get(), 0, "p", "");
        pick->Init(Group, 1, ScaleVector3D(AddVector3D(a, b), 0.5), {0, 0, 1});
        return pick;
    }
    bool SendFaceCut(TFaceCutTicketCmd Cmd, TObject* Data = nullptr) {
        // The sender is null because the form ignores tickets that carry itself as sender.
        TFaceCutTicket ticket(nullptr, Cmd, Data, 0);
        return ticket.Send();
    }

    TObject Page;
    TPassBoolItem Step;
    std::unique_ptr<TChamFillForm> Form;
    // Hosts in the order they were set; a null entry means the panel was taken out.
    std::vector<TObject*> Placed;
    std::vector<TColor> Colors;
    TTicketRecorder Tickets;
};

TEST_F(ChamFillFormTest, PanelMovesInAndOutWithTheSolidsColour) {
    // An arbitrary colour that differs from the form's own, so that its return on closing can be
    // seen.
    Solid->AssignColorFromInt(12);
    Open();
    EXPECT_EQ(&Page, Form->PanelHost());
    EXPECT_EQ(TChamFillForm::SolidColorCode, Solid->Color().ToInt());
    EXPECT_EQ(1, Tickets.Count("cmd.RefreshView"));
    // The controls come from the step.
    EXPECT_EQ(1, Form->Mode());
    EXPECT_EQ("2", Form->DefaultValue());
    EXPECT_EQ("3", Form->SecondValue());
    EXPECT_EQ(12, Form->EdgeCount());
    EXPECT_EQ(6, Form->FaceCount());
    EXPECT_EQ("Solid=TQvOccCylinderRect.pass OccObj=TOccObject.temp-solid", Form->SolidName());
    // Opening again on the same page changes nothing.
    Open();
    // A second placing would have added another entry here.
    EXPECT_EQ(1u, Placed.size());
    TObject other;
    // Only the page that hosts the panel can close it, and only once: the last call of this test
    // fails on the same page.
    EXPECT_FALSE(Form->TryFinalize(&other));
    EXPECT_TRUE(Form->TryFinalize(&Page));
    EXPECT_EQ(nullptr, Form->PanelHost());
    EXPECT_EQ(12, Solid->Color().ToInt());
    EXPECT_EQ(nullptr, Form->ChamFill());
    EXPECT_EQ(0, Form->EdgeCount());
    EXPECT_EQ((std::vector<TObject*>{&Page, nullptr}), Placed);
    EXPECT_EQ(2, Tickets.Count("cmd.RefreshView"));
    EXPECT_FALSE(Form->TryFinalize(&Page));
}

TEST_F(ChamFillFormTest, StepsOfOtherObjectsOpenWithoutModeAndSecondValue) {
    struct TCase {
        TPassStdBoolObj Obj;
        const char* Params;
        int Mode;
        const char* Default;
        const char* Second;
    };
    // The mode follows the object, not the letters in the parameters: a fillet takes 2 from "R2 D7
    // E0" and leaves D7 alone, and without an object "D4 E4" still gives the default 4 but no
    // mode.
    for (const TCase& c :
         {TCase{psbFillet, "R1.5", 0, "1.5", ""}, TCase{psbNone, "D4 E4", -1, "4", ""},
          TCase{psbChamfer, "", 1, "0", ""}, TCase{psbFillet, "R2 D7 E0", 0, "2", ""}}) {
        SCOPED_TRACE(c.Params);
        Step.BoolObj = c.Obj;
        Step.Params = c.Params;
        Open();
        EXPECT_EQ(c.Mode, Form->Mode());
        EXPECT_EQ(c.Default, Form->DefaultValue());
        EXPECT_EQ(c.Second, Form->SecondValue());
        // Opening again on the same page does nothing, so a form left open would show the next
        // case the old values.
        ASSERT_TRUE(Form->TryFinalize(&Page));
    }
}

TEST_F(ChamFillFormTest, ControlsWriteTheStep) {
    Open();
    struct TCase {
        int Mode;
        const char* Default;
        const char* Second;
        TPassStdBoolObj Obj;
        const char* Params;
    };
    // A comma is read as a decimal point, values are rounded to three decimals (1.23456 becomes
    // 1.235), and E is written only if it differs from D: 2.25 twice gives just "D2.25". With no
    // mode, "abc" ends up as "?0".
    for (const TCase& c :
         {TCase{0, "1.5", "", psbFillet, "R1.5"}, TCase{1, "2,25", "2.25", psbChamfer, "D2.25"},
          TCase{1, "2", "4,5", psbChamfer, "D2 E4.5"}, TCase{-1, "abc", "0", psbNone, "?0"},
          TCase{0, "1.23456", "", psbFillet, "R1.235"}}) {
        SCOPED_TRACE(c.Params);
        // Both values go in before the mode is clicked, so the step is compared only when the
        // whole case is set.
        Form->ChangeDefaultValue(c.Default);
        Form->ChangeSecondValue(c.Second);
        Form->ClickMode(c.Mode);
        EXPECT_EQ(c.Obj, Step.BoolObj);
        EXPECT_EQ(c.Params, Step.Params);
    }
    Form->TickEdge(0, true);
    Form->TickEdge(3, true);
    Form->WriteConfig();
    EXPECT_EQ(Form->ChamFill()->ConfigText(), Step.Config);
    EXPECT_EQ("Id=" + Edge(0).Id() + ";Id=" + Edge(3).Id(), Step.Config);
}

TEST_F(ChamFillFormTest, RunNeedsAModeAndAValue) {
    Open();
    // The step still supplies the value 2, so the missing mode alone stops this run.
    Form->ClickMode(-1);
    EXPECT_FALSE(Form->RunStep());
    Form->ClickMode(1);
    Form->ChangeDefaultValue("0");
    EXPECT_FALSE(Form->RunStep());
    // Asserted, not expected, since the next lines index into the list.
    ASSERT_EQ(2u, Hook.Shown.size());
    EXPECT_NE(std::string::npos, Hook.Shown[0].Text.find("Radius oder Fase wählen"));
    EXPECT_NE(std::string::npos, Hook.Shown[1].Text.find("Maßangabe fehlt"));
    // Nothing enabled: the builder's error is reported and the solid shown.
    Form->ChangeDefaultValue("2");
    EXPECT_FALSE(Form->RunStep());
    ASSERT_EQ(3u, Hook.Shown.size());
    EXPECT_NE(std::string::npos, Hook.Shown[2].Text.find("Fasen fehlgeschlagen"));
    EXPECT_NE(std::string::npos, Hook.Shown[2].Text.find("nothing to do"));
    EXPECT_EQ(TQvOccElement::vmTempSolid, Solid->ViewMode());
}

TEST_F(ChamFillFormTest, RunShowsTheResultForThreeSeconds) {
    Open();
    Form->TickEdge(0, true);
    Form->ClickExec();
    // The builder takes the default value on both faces.
    EXPECT_NEAR(1e6 - 0.5 * 2 * 2 * 100, ResultVolume(), 1e-3);
    EXPECT_EQ(TQvOccElement::vmTempChamFill, Solid->ViewMode());
    EXPECT_EQ(TChamFillForm::ResultColorCode, Solid->Color().ToInt());
    // One millisecond short of the three seconds; the next step of 1 reaches 3000 and brings the
    // solid back.
    Advance(2999);
    EXPECT_EQ(TQvOccElement::vmTempChamFill, Solid->ViewMode());
    Advance(1);
    EXPECT_EQ(TQvOccElement::vmTempSolid, Solid->ViewMode());
    EXPECT_EQ(TChamFillForm::SolidColorCode, Solid->Color().ToInt());
    EXPECT_EQ(nullptr, Form->FallbackJob());
    // With preview the result stays and every tick runs again.
    Form->SetPreview(true);
    EXPECT_EQ(TQvOccElement::vmTempChamFill, Solid->ViewMode());
    Form->TickEdge(1, true);
    Advance(5000);
    EXPECT_EQ(TQvOccElement::vmTempChamFill, Solid->ViewMode());
    // The second edge's chamfer takes more.
    EXPECT_LT(ResultVolume(), 1e6 - 0.5 * 2 * 2 * 100 - 1);
    Form->SetPreview(false);
    EXPECT_EQ(TQvOccElement::vmTempSolid, Solid->ViewMode());
}

TEST_F(ChamFillFormTest, ConfirmRunsOnlyAfterAChangeAndAbortRestoresTheStep) {
    Open();
    Form->TickEdge(0, true);
    Form->ClickExec();
    // A result that a second run would replace.
    Solid->TempChamFill().Clear();
    ASSERT_TRUE(IsNullShape(Solid->TempChamFill().Shape()));
    Form->ClickSave();
    EXPECT_TRUE(IsNullShape(Solid->TempChamFill().Shape()));
    ASSERT_EQ(1, Tickets.Count("cmd.Close"));
    EXPECT_EQ(&Page, Tickets.Seen.back().Sender);
    // A tick counts as a change, so this save has to run before it closes.
    Form->TickEdge(2, true);
    Form->ClickSave();
    EXPECT_FALSE(IsNullShape(Solid->TempChamFill().Shape()));
    EXPECT_EQ(TQvOccElement::vmTempChamFill, Solid->ViewMode());

    const std::string saved = Step.ToString();
    // Closing first makes the next Open start afresh and take the saved step as the state that
    // abort returns to.
    Form->TryFinalize(&Page);
    Open();
    Form->TickEdge(5, true);
    Form->ClickMode(0);
    Form->WriteConfig();
    // Without a real difference here, the comparison after the abort would prove nothing.
    EXPECT_NE(saved, Step.ToString());
    Form->ClickAbort();
    EXPECT_EQ(saved, Step.ToString());
    // Two saves and one abort, each with its own close ticket.
    EXPECT_EQ(3, Tickets.Count("cmd.Close"));
}

TEST_F(ChamFillFormTest, EdgeAndFaceClicks) {
    Open();
    Form->ClickEdge(2);
    // The second click takes the selection away from edge 2, as the loop checks for all edges.
    Form->ClickEdge(4);
    for (int i = 0; i < Form->EdgeCount(); ++i) {
        EXPECT_EQ(i == 4, Edge(i).Selected()) << i;
    }
    Form->TickEdge(4, true);
    EXPECT_TRUE(Form->EdgeChecked(4));
    EXPECT_EQ(Edge(4).Caption(), Form->EdgeText(4));
    Form->ClickFace(1);
    const auto& faceEdges = Form->ChamFill()->FaceList().Items(1)->EdgeList();
    int wheat = 0;
    for (int i = 0; i < Form->EdgeCount(); ++i) {
        // Only filled by the lookup; the test needs just the returned bool.
        TEdge* found = nullptr;
        const bool onFace = faceEdges.FindItemByItemId(Edge(i).Id(), found);
        EXPECT_EQ(onFace ? TChamFillForm::WheatColor : clWindow, Form->EdgeBackground(i)) << i;
        wheat += onFace ? 1 : 0;
    }
    // A box face has four edges. The count also catches an empty face list, with which the loop
    // would pass on window colour alone.
    EXPECT_EQ(4, wheat);
}

TEST_F(ChamFillFormTest, PicksOnTheSolidsEdgesToggleThem) {
    Open();
    auto other = MakeSolid("other");
    struct TCase {
        const char* Why;
        TPickObjectResultGroup Group;
        TObject* Source;
        bool Toggles;
    };
    for (const TCase& c :
         {TCase{"an edge pick", prEdge, nullptr, true}, TCase{"a fan pick", prFan, nullptr, true},
          TCase{"a corner pick", prCorner, nullptr, false},
          TCase{"a point pick", prPoint, nullptr, false},
          TCase{"another solid", prEdge, other.get(), false}}) {
        SCOPED_TRACE(c.Why);
        // Read anew for each case, since the edge pick switches the edge on and the fan pick
        // switches it off again.
        const bool before = Edge(3).Enabled();
        auto pick = PickOnEdge(3, c.Group, c.Source);
        // The ticket counts as handled even when the pick toggles nothing.
        EXPECT_TRUE(SendFaceCut(fcSelectChamfillEdge, pick.get()));
        EXPECT_EQ(c.Toggles ? !before : before, Edge(3).Enabled());
    }
    // Beside every edge: the middle of a face.
    auto pick = PickOnEdge(3, prEdge);
    // The point is 50 mm from the nearest edge. The config text lists the enabled edges, so it
    // would change if one were toggled.
    pick->Init(prEdge, 1, {50, 50, 100}, {0, 0, 1});
    const std::string config = Form->ChamFill()->ConfigText();
    SendFaceCut(fcSelectChamfillEdge, pick.get());
    EXPECT_EQ(config, Form->ChamFill()->ConfigText());
}

TEST_F(ChamFillFormTest, EdgesAreDrawnInTheirStateColours) {
    Open();
    // The states are set on the edges themselves, because ClickEdge keeps only one edge selected
    // and two are needed here.
    Edge(0).SetEnabled(true);
    Edge(1).SetSelected(true);
    Edge(2).SetEnabled(true);
    Edge(2).SetSelected(true);
    EXPECT_TRUE(SendFaceCut(fcDrawChamfillEdges));
    // White stands for enabled, orange for selected and purple for both. Three entries for twelve
    // edges also show that edges in neither state are not drawn.
    EXPECT_EQ((std::vector<TColor>{clWhite, TChamFillForm::OrangeColor, clPurple}), Colors);
    // Only over the temporary solid.
    Colors.clear();
    Solid->SetViewMode(TQvOccElement::vmTempChamFill);
    SendFaceCut(fcDrawChamfillEdges);
    EXPECT_TRUE(Colors.empty());
}

TEST_F(ChamFillFormTest, DestroyedObjectsEmptyTheLists) {
    Open();
    EXPECT_TRUE(SendFaceCut(fcObjectsDestroyed));
    EXPECT_EQ(0, Form->EdgeCount());
    EXPECT_EQ(0, Form->FaceCount());
    // Its own tickets and those done already pass by.
    TFaceCutTicket own(Form.get(), fcObjectsDestroyed, nullptr, 0);
    EXPECT_FALSE(own.Send());
}
} // namespace
