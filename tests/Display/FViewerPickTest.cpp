// The viewer's picking against the trace kernel with injected pick results: queueing rules,
// centring after a middle click, the evaluation on tessellation items (no kernel shapes),
// measuring points with rounding, element pick points, and the edit and show modes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "FMeasure.h"
#include "FViewer.h"
#include "OpenUtils.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "OccTessTestSupport.h"
#include "TraceDrawKernel.h"
#include "occ.tess.base.h"

namespace {

// Counts its ray tests: the rounding loop re-projects through them.
class TCountingFace : public TOccTessFace {
public:
    using TOccTessFace::TOccTessFace;
    // One for the pick's own projection plus one for each re-projection, so a count of 1 means
    // that no rounding round moved the point.
    int Perpendics = 0;

protected:
    // Counts first and then forwards, so the base class still works out the real foot point and
    // the tests can check it together with the count.
    bool TryPerpendicIntern(const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res) override {
        ++Perpendics;
        return TOccTessFace::TryPerpendicIntern(ViewDir, TM, Res);
    }
};

class TPickViewer : public TViewerForm {
public:
    // The lambda copies the pointer, not the value, so the clock must outlive the viewer. Panel is
    // a static member and therefore exists before the base class constructor takes its address.
    explicit TPickViewer(std::uint32_t* Clock)
        : TViewerForm(std::make_unique<TTraceDrawKernel>(&Panel), [Clock] { return *Clock; }) {}
    // The cast is unchecked and relies on the constructor having installed a TTraceDrawKernel.
    TTraceDrawKernel& K() { return static_cast<TTraceDrawKernel&>(DrawKernel()); }
    using TViewerForm::LeftClick;
    using TViewerForm::MiddleClick;
    using TViewerForm::MouseMovePreselect;
    using TViewerForm::OnDraw;
    std::vector<std::pair<bool, bool>> Results; // (hit, Select)
    std::string ModeLog;
    int ShowModes = 0;
    inline static TTestPanel Panel{800, 600};

protected:
    // Notes the result before the base class evaluates it, so the entry is there even if the
    // evaluation throws.
    void OnPickResult(const TPickResult& Res, bool Select) override {
        Results.emplace_back(Res.MainGroup != ngNone, Select);
        TViewerForm::OnPickResult(Res, Select);
    }
    void EditModeChanged(TViewerEditMode Mode, bool On) override {
        ModeLog += ViewerEditModeName(Mode) + (On ? "+ " : "- ");
        TViewerForm::EditModeChanged(Mode, On);
    }
    // Appends Mode + 1 as a decimal digit, so that mode 0 leaves a trace too: calls with 2 and
    // then 0 give 3 and then 31. The base class is not called.
    void ShowModeChanged(int Mode) override { ShowModes = ShowModes * 10 + Mode + 1; }
};

class TViewerPickTest : public testing::Test {
protected:
    void SetUp() override {
        OpenUtilsInitialize();
        // The measuring window keeps its check box in the application settings.
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Pick", "", 0);
        // The old mode has to be read before the switch in the next line, because TearDown puts it
        // back for the tests that follow.
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        // Looking down the Z axis: the pick ray under mouse (x, y) runs through (x, y, 0).
        V.K().AugPunktBasis = {0, 0, -1};
        V.SetViewMatrix(IdentityMatrix);
        // Keys are held down by filling the Keys set; the lambda looks them up on each question,
        // so a test can change them between clicks.
        V.ViewChangeEnv.KeyDown = [this](TViewKey K) { return Keys.count(K) > 0; };
        // Hit and Mouse go through V.ViewChange(), so the navigation style has to exist before the
        // first pick.
        V.CreateViewChange(0);
        // Both kinds of pick get the same answer, so a colour pick differs from a normal one only
        // by the call counted in the kernel's trace.
        V.K().PickHook = [this] { return Hit(); };
        V.K().ColorPickHook = [this] { return Hit(); };
    }
    void TearDown() override {
        // MeasureForm() is global. Clearing it here keeps a later test from finding the pointer to
        // a window that is already destroyed.
        MeasureForm() = nullptr;
        FreeAppSettings();
        SetRegistryMode(FMode);
    }
    TPickResult Hit() {
        TPickResult r;
        // Without a Target the result is a miss (ngNone), which stands for a click into empty
        // space. The mouse position is read when the hook runs, not when the click was queued.
        r.MainGroup = Target ? ngAppl : ngNone;
        r.Addr = Target;
        r.MouseX = V.ViewChange()->MouseX;
        r.MouseY = V.ViewChange()->MouseY;
        return r;
    }
    void Mouse(int X, int Y) {
        V.ViewChange()->MouseX = X;
        V.ViewChange()->MouseY = Y;
    }
    // A square of side 10 at height Z over (X0, Y0), one fan of two triangles.
    template <class F = TOccTessFace>
    F* Square(double Z, double X0 = 0, double Y0 = 0, const TVector3D& Tilt = {0, 0, 0}) {
        std::array<TVector3D, 4> corners;
        int i = 0;
        for (const auto& [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}}) {
            // Tilt is the slope per unit of x and y, measured from the square's own corner and not
            // from the origin: with Z = 0 and Tilt[0] = 0.95 the corners at x = 10 lie at height
            // 9.5.
            corners[i++] = {X0 + x, Y0 + y, Z + Tilt[0] * x + Tilt[1] * y};
        }
        auto* f = new F(&Tess, nullptr, 0);
        // The fixture owns the face and the caller gets a plain pointer that is valid until the
        // test ends. Owned is declared after Tess, so the faces are destroyed before the
        // tessellation they were built with.
        Owned.emplace_back(f);
        FillQuadFace(Tess, *f, corners);
        return f;
    }
    TOccTessEdge* Edge(const std::vector<TVector3D>& Points) {
        TOccTessPointGroup* g = Tess.CreatePointGroup(nullptr);
        auto poly = std::make_unique<TOccTessItemBase::TPoly>();
        for (const TVector3D& p : Points) {
            // The polygon stores what Add returns for each point, so the edge refers to its points
            // through the group and both must come from the same g.
            poly->push_back(g->Add({p, {0, 0, 1}}));
        }
        TOccTessEdge* e = Tess.CreateEdge(nullptr);
        e->Open(g, TOccItem::TAttr(), 0);
        // The polygon is handed over between Open and Close; poly is empty after the move and must
        // not be used again.
        e->SetEdgePoly(std::move(poly));
        e->Close();
        return e;
    }
    // From an idle view with no translation and the centre at Centre.
    void Pick(TObject* T, int X, int Y, bool Middle = false) {
        // Works off a job left over from the step before, so that the click meets an idle view.
        V.Tick();
        // An earlier middle click may have moved the view. Matrix and centre are set anew so that
        // the same mouse position means the same ray in each call.
        V.SetViewMatrix(IdentityMatrix);
        V.SetViewCenter(Centre);
        Target = T;
        Mouse(X, Y);
        if (Middle) {
            V.MiddleClick();
        } else {
            V.LeftClick();
        }
        Run();
    }
    // The pick job and the drawing it asks for.
    void Run() {
        // One tick runs one job. The first takes the pick, the second the drawing it queued; if a
        // drawing was already waiting, the first tick draws and the second picks.
        V.Tick();
        V.Tick();
    }

    int FMode = 0;
    std::uint32_t Clock = 1000;
    // Declared after Clock, whose address it takes, and so also destroyed before it. No test
    // advances the clock.
    TPickViewer V{&Clock};
    TOccTesselation Tess;
    std::vector<std::unique_ptr<TOccTessFace>> Owned;
    std::set<TViewKey> Keys;
    TObject* Target = nullptr;
    TVector3D Centre{0, 0, 0};
    TRecordingUiHook Hook;
    // Needs Hook to be constructed already, so the order of these two members matters.
    TUiHookScope HookScope{Hook};
};

TEST_F(TViewerPickTest, QueueingCtrlAndPreselectionOnMove) {
    V.LeftClick();
    Run();
    EXPECT_EQ(1, V.K().Count("OnPick"));
    ASSERT_EQ(1u, V.Results.size());
    EXPECT_TRUE(V.Results[0].second) << "a click selects";

    // The middle button is used here with Ctrl held, and the pick still counts as a result:
    // together with the first click and the one below it makes the three results expected at the
    // end.
    Keys = {vkCtrl};
    V.MiddleClick();
    Run();
    EXPECT_EQ(1, V.K().Count("OnColorPick")) << "Ctrl gives a colour pick";
    // Released again, otherwise the next click would be a colour pick as well.
    Keys.clear();

    // A click while a drawing waits in the slot picks after that drawing.
    V.RefreshView();
    // RefreshView has taken the job slot, so this click has to wait; the two ticks in Run are just
    // enough for the drawing and then the pick.
    V.LeftClick();
    Run();
    EXPECT_EQ(3u, V.Results.size());

    struct TCase {
        const char* Why;
        bool PickOnMove;
        std::set<TViewKey> Keys;
        bool Picks;
    } cases[] = {
        {"neither switch nor right Alt", false, {}, false},
        {"left Alt is not right Alt", false, {vkAlt}, false},
        {"right Alt held", false, {vkRightAlt}, true},
        {"Vorselektieren beim Bewegen der Maus", true, {}, true},
    };
    for (const auto& c : cases) {
        V.Results.clear();
        V.Params().PickOnMove = c.PickOnMove;
        Keys = c.Keys;
        V.MouseMovePreselect();
        // Run is called for the cases without a pick too, so that a job queued by mistake would
        // show up as a result.
        Run();
        ASSERT_EQ(c.Picks ? 1u : 0u, V.Results.size()) << c.Why;
        if (c.Picks) {
            EXPECT_FALSE(V.Results[0].second) << c.Why << ": preselection does not select";
        }
    }
}

TEST_F(TViewerPickTest, PickRunsAtThePickingDetailAndPutsTheKernelBack) {
    V.DrawClassForPicking = dcLight;
    V.K().SetDetails(dcDetailed);
    // Starts with a value that is neither the picking detail nor the kernel's own, so the check
    // below also fails if the hook was not called at all.
    TDrawClass during = dcNormal;
    V.K().PickHook = [&] {
        during = V.K().Details();
        EXPECT_EQ(&V.K(), CurrentDrawKernel());
        return Hit();
    };
    Mouse(17, 23);
    V.LeftClick();
    Run();
    EXPECT_EQ(dcLight, during);
    EXPECT_EQ(dcDetailed, V.K().Details());
    EXPECT_EQ(17, V.K().MouseX) << "the style's mouse position reaches the kernel";
    EXPECT_EQ(23, V.K().MouseY);

    // The detail has to be restored on the way out of a failing pick too; otherwise the next
    // drawing would run at the coarser dcLight.
    V.K().PickHook = [&]() -> TPickResult { throw std::runtime_error("kaputt"); };
    V.LeftClick();
    Run();
    EXPECT_EQ(dcDetailed, V.K().Details()) << "also after an exception";
}

TEST_F(TViewerPickTest, MiddleClickCentresOnTheFootAndEmptySpaceClears) {
    TOccTessFace* f = Square(2);
    Pick(f, 3, 4, true);
    // The ray under mouse (3, 4) runs down the Z axis and meets the square of height 2 at (3, 4,
    // 2), which becomes the centre.
    EXPECT_EQ((TVector3D{3, 4, 2}), V.GetViewCenter());
    EXPECT_EQ(ccIdle, V.CenterChangedMode);
    // Re-centred: the new centre is in the middle of the view (no translation left).
    EXPECT_EQ(0, V.ViewMatrix()[12]);
    EXPECT_EQ(0, V.ViewMatrix()[13]);
    EXPECT_TRUE(f->Preselected());
    EXPECT_EQ(f, V.PreselectGroup().TessFace());

    // Pick sets the view centre to Centre before it clicks. Taking over the current one means that
    // the comparison below shows what the click did, not what the setup did.
    Centre = V.GetViewCenter();
    Pick(nullptr, 1, 1, true);
    EXPECT_EQ(Centre, V.GetViewCenter());
    EXPECT_EQ(ccIdle, V.CenterChangedMode) << "back from ccWait at the end of the job";
    EXPECT_FALSE(f->Preselected());
    EXPECT_EQ(nullptr, V.PreselectGroup().TessFace());

    // "Ansichtzentrum fixiert": highlighted, never centred.
    V.FixedViewCenter = true;
    Pick(f, 5, 5, true);
    EXPECT_TRUE(f->Preselected());
    EXPECT_EQ(Centre, V.GetViewCenter());
}

TEST_F(TViewerPickTest, AnExceptionIsShownAndTheJobEndsNormally) {
    V.K().PickHook = []() -> TPickResult { throw std::runtime_error("kaputt"); };
    // Marks the current drawing as incomplete. This is what makes the job queue a redraw at its
    // end, although the pick itself failed.
    V.SetDrawInvalid(true);
    V.MiddleClick();
    // A single tick, not Run: a second one would already carry out the queued redraw, and DrawJob
    // could no longer be checked.
    V.Tick();
    ASSERT_EQ(1u, Hook.Shown.size());
    EXPECT_NE(std::string::npos, Hook.Shown[0].Text.find("unerwarteter Fehler beim Selektieren"))
        << Hook.Shown[0].Text;
    EXPECT_NE(std::string::npos, Hook.Shown[0].Text.find("kaputt")) << Hook.Shown[0].Text;
    EXPECT_EQ(ccIdle, V.CenterChangedMode);
    EXPECT_EQ(djDraw, V.DrawJob()) << "the cut drawing is redrawn";
    EXPECT_EQ(dsIdle, V.DrawStatus());
}

TEST_F(TViewerPickTest, ItemsWithoutAPartObjectAreEvaluatedUnplaced) {
    // A tessellation nobody owns: no invalid cast, the identity placement.
    TOccTessVertex* x = Tess.CreateVertex(nullptr);
    x->Init(TVector3D{7, 8, 9});
    // The mouse is at (0, 0) but the centre becomes (7, 8, 9): a vertex gives its own position,
    // whatever point the mouse is over.
    Pick(x, 0, 0, true);
    EXPECT_TRUE(Hook.Shown.empty());
    EXPECT_EQ((TVector3D{7, 8, 9}), V.GetViewCenter());
    EXPECT_EQ(x, V.PreselectGroup().TessVertex());
}

TEST_F(TViewerPickTest, SelectAttrTogglesOnSelectingClicksOnly) {
    TOccTessFace* f = Square(0);
    // The click reaches the face but has no attribute to toggle, since SelectAttr is a bit mask
    // and still empty.
    Pick(f, 1, 1);
    EXPECT_FALSE(f->Selected()) << "SelectAttr empty";
    V.SelectAttr = 1u << TOccTessItem::aSelected;
    Pick(f, 1, 1);
    EXPECT_TRUE(f->Selected());
    V.Params().PickOnMove = true;
    // Target and mouse are still on f, so this preselection meets the selected face; a toggle here
    // would switch the selection off.
    V.MouseMovePreselect();
    Run();
    EXPECT_TRUE(f->Selected()) << "preselection leaves it";
    Pick(f, 1, 1);
    EXPECT_FALSE(f->Selected());
}

class TViewerMeasureTest : public TViewerPickTest {
protected:
    void SetUp() override {
        // The base class comes first because the measuring window needs the application settings,
        // which are prepared there.
        TViewerPickTest::SetUp();
        MeasureOwner = std::make_unique<TMeasureForm>();
        // The global gets a plain pointer; the window stays owned by MeasureOwner.
        MeasureForm() = MeasureOwner.get();
        V.SetViewerEditMode(vemMeasure);
    }
    void TearDown() override {
        // The window goes before the base class frees the application settings it uses. Afterwards
        // the base class clears the global pointer, which is dangling until then.
        MeasureOwner.reset();
        TViewerPickTest::TearDown();
    }
    std::unique_ptr<TMeasureForm> MeasureOwner;
    TMeasureForm& M() { return *MeasureOwner; }
};

TEST_F(TViewerMeasureTest, TwoPointEdgeEntersTheNearerEndWithTheEdgeDirection) {
    TOccTessEdge* e = Edge({{0, 0, 0}, {10, 0, 0}});
    // The foot at (3, 0, 0) is 3 away from the start and 7 from the end, so the start is entered.
    // As a true end point it is exact, hence no approximation mark.
    Pick(e, 3, 1);
    EXPECT_EQ((TVector3D{0, 0, 0}), M().V1());
    EXPECT_EQ((TVector3D{1, 0, 0}), M().N1()) << "towards the other end";
    EXPECT_FALSE(M().GetApprox(0));
    EXPECT_EQ(e, V.PreselectGroup().TessEdge());

    // A polyline keeps its foot, which is only approximate.
    M().ClickReference();
    TOccTessEdge* bent = Edge({{0, 20, 0}, {10, 20, 0}, {10, 30, 0}});
    // With three points the edge is not taken as a straight line, so the foot (4, 20, 0) on its
    // first segment is entered and not the end at (0, 20, 0).
    Pick(bent, 4, 21);
    EXPECT_EQ((TVector3D{4, 20, 0}), M().V1());
    EXPECT_TRUE(M().GetApprox(0));
}

TEST_F(TViewerMeasureTest, TheOwnerDrawPassDrawsTheMeasurementOnlyInTheMeasuringMode) {
    M().Enter({0, 0, 0}, {0, 0, 1}, false);
    auto frame = [this] {
        // Empties the trace so that the count covers this one frame only.
        V.K().Clear();
        // While the kernel draws, it is the glx calls' kernel.
        TDrawKernel::ActivateKernel(&V.K());
        V.OnDraw();
        TDrawKernel::DeactivateKernel();
        return V.K().Count("glxDrawText2D(0,0,0,\"R\")");
    };
    EXPECT_GT(frame(), 0);
    // Only the mode changes between the two frames, so the missing text is due to the mode.
    V.SetViewerEditMode(vemSelect);
    EXPECT_EQ(frame(), 0) << "outside the measuring mode";
}

TEST_F(TViewerMeasureTest, RoundingReprojectsAtMostNineTimes) {
    M().SetRoundSecondaryAxis(true);
    // An uneven centre shifts the picked feet off the whole-number grid. With a centre of 0 they
    // would already lie on it, and there would be nothing to round.
    Centre = {0.4, 0.4, 0};
    // Flat: one rounding lands on the grid and the second projection changes nothing.
    auto* flat = Square<TCountingFace>(2);
    Pick(flat, 3, 4);
    EXPECT_EQ(2, flat->Perpendics);
    EXPECT_EQ((TVector3D{3, 4, 2}), M().V1());

    // Steep, yet with Z dominant: each projection along the normal comes back off the grid by
    // less than half the last step, too slowly to settle within nine rounds.
    M().ClickReference();
    // With a slope of 0.95 the projection back onto the plane leaves 0.95² / (1 + 0.95²), about
    // 0.47, of each rounding step in X. Starting from 0.4 the ninth step is still about 0.001,
    // above the 1e-4 that counts as a change, so the loop ends at its limit.
    auto* tilted = Square<TCountingFace>(0, 100, 0, {0.95, 0, 0});
    Pick(tilted, 103, 4);
    // One projection by the pick and nine by the rounding. The point is entered all the same, but
    // marked as approximate.
    EXPECT_EQ(1 + 9, tilted->Perpendics);
    EXPECT_TRUE(M().GetApprox(0));

    M().SetRoundSecondaryAxis(false);
    auto* plain = Square<TCountingFace>(2, 200);
    Pick(plain, 203, 4);
    EXPECT_EQ(1, plain->Perpendics);
}

TEST(TViewerRoundingTest, SecondaryAxesAroundTheDominantDirection) {
    struct TCase {
        const char* Why;
        TVertex3D In;
        bool Changed;
        TVector3D Out;
    } cases[] = {
        {"Z dominant: X and Y rounded", {{1.4, 2.6, 3.3}, {0.1, 0.2, -0.9}}, true, {1, 3, 3.3}},
        {"X dominant: Y and Z rounded", {{1.4, 2.6, 3.3}, {1, 0, 0}}, true, {1.4, 3, 3}},
        {"already on the grid", {{1, 2, 3.3}, {0, 0, 1}}, false, {1, 2, 3.3}},
        {"moves below 1e-4 do not count", {{1.00005, 2, 3}, {0, 0, 1}}, false, {1, 2, 3}},
        {"no direction", {{1.4, 2.6, 3.3}, {0, 0, 0}}, false, {1.4, 2.6, 3.3}},
    };
    for (const auto& c : cases) {
        // Starts as a copy of the input. It is compared only where a change is reported; the rows
        // with false check the return value alone.
        TVertex3D out = c.In;
        // The axis with the largest absolute component is left out of the rounding: for (0.1, 0.2,
        // -0.9) this is Z in spite of the sign, so 1.4 becomes 1, 2.6 becomes 3 and 3.3 stays.
        EXPECT_EQ(c.Changed, RoundSecondaryAxes(c.In, out)) << c.Why;
        if (c.Changed) {
            EXPECT_EQ(c.Out, out.P) << c.Why;
            // Only the position is rounded; the direction has to come through unchanged, since it
            // decides which axes are rounded in the next round.
            EXPECT_EQ(c.In.N, out.N) << c.Why;
        }
    }
}

TEST_F(TViewerPickTest, PreselectGroupHighlightsExactlyItsItems) {
    TOccTessFace* f1 = Square(0);
    TOccTessFace* f2 = Square(0, 20);
    TOccTessEdge* e = Edge({{0, 0, 0}, {1, 0, 0}});
    TOccTessVertex* x = Tess.CreateVertex(nullptr);
    TPreselectGroup& g = V.PreselectGroup();
    TObject other;
    // A plain object goes to Obj, while faces, edges and vertices have places of their own, so the
    // three calls after this one add to the group instead of replacing each other.
    g.Assign(&other);
    g.Assign(f1);
    g.Assign(e);
    g.Assign(x);
    EXPECT_EQ(&other, g.Obj()) << "items leave Obj alone";
    EXPECT_TRUE(f1->Preselected() && e->Preselected() && x->Preselected());
    g.Assign(f2);
    EXPECT_FALSE(f1->Preselected() || e->Preselected() || x->Preselected())
        << "a face takes the old face, edge and vertex off";
    EXPECT_TRUE(f2->Preselected());
    EXPECT_EQ(nullptr, g.TessEdge());
    // Clears Obj as well as the items. This is needed here because other is a local object, and
    // the viewer outlives it.
    g.Assign(nullptr);
    EXPECT_FALSE(f2->Preselected());
    EXPECT_EQ(nullptr, g.Obj());
    EXPECT_EQ(nullptr, g.TessFace());
}

TEST_F(TViewerPickTest, SegmentAndFanPickPoints) {
    const TVector3D a{0, 0, 5}, b{10, 0, 5};
    struct TCase {
        const char* Why;
        int X, Y;
        TVector3D A, B, Res;
    } segments[] = {
        {"above the middle", 4, 3, a, b, {4, 0, 5}},
        {"beyond B: on the extension", 15, -2, a, b, {15, 0, 5}},
        {"before A", -5, 7, a, b, {-5, 0, 5}},
        {"seen end-on: the midpoint", 3, 3, {1, 1, 0}, {1, 1, 8}, {1, 1, 4}},
    };
    for (const auto& c : segments) {
        Mouse(c.X, c.Y);
        // The mouse point is projected onto the endless line through A and B without clamping: x =
        // 15 gives (15, 0, 5) although B is at 10. Seen end-on the line has no length in the view,
        // so the mean of both heights is taken, (0 + 8) / 2 = 4.
        EXPECT_EQ(c.Res, V.GetSegmentPickPoint(c.A, c.B)) << c.Why;
    }

    // Two triangles (0,0)-(10,0)-(10,10) and (0,0)-(10,10)-(0,10) at height 1.
    const std::vector<TVector3D> fan{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}};
    TVector3D res;
    // x is greater than y, so the point lies in the first triangle, below the diagonal.
    Mouse(6, 2);
    ASSERT_TRUE(V.GetFanPickPoint(fan, res));
    EXPECT_EQ((TVector3D{6, 2, 1}), res);
    // Just outside the first triangle's edge from Fan[0] to Fan[1]: λ2 = -0.005.
    V.K().R3ToScreenHook = [](const TVector3D& P) { return ScaleVector3D(P, 100); };
    V.K().ScreenToR3Hook = [](const TVector3D& P) { return ScaleVector3D(P, 0.01); };
    Mouse(500, -5);
    ASSERT_TRUE(V.GetFanPickPoint(fan, res));
    EXPECT_NEAR(5, res[0], 1e-9);
    EXPECT_NEAR(-0.05, res[1], 1e-9) << "still that triangle";
    // This is (50, 50) in space and far outside both triangles, so the mean of the four corners is
    // returned.
    Mouse(5000, 5000);
    ASSERT_TRUE(V.GetFanPickPoint(fan, res));
    EXPECT_EQ((TVector3D{5, 5, 1}), res) << "outside every triangle: the mean";
    EXPECT_FALSE(V.GetFanPickPoint({{1, 1, 1}}, res));

    TPickObjectResult r;
    // The position (9, 9, 9) lies on neither the edge nor the ray, so it shows at once whether the
    // refinement replaced it.
    r.Init(prEdge, 2, {9, 9, 9}, {0, 0, 1});
    r.AddFan({0, 0, 0});
    r.AddFan({10, 0, 0});
    // The scale of 100 still applies: the mouse is at (3, 1) in space and its foot on the edge is
    // (3, 0, 0).
    Mouse(300, 100);
    V.RefinePickObjectResult(r);
    EXPECT_EQ((TVector3D{3, 0, 0}), r.Pos());
    EXPECT_EQ((TVector3D{0, 0, 1}), r.Dir());
    EXPECT_EQ(2, r.GroupIdx());
    TPickObjectResult corner;
    corner.Init(prCorner, 1, {9, 9, 9}, {0, 0, 1});
    // A corner is already a point, so its position is kept and no fan points are needed.
    V.RefinePickObjectResult(corner);
    EXPECT_EQ((TVector3D{9, 9, 9}), corner.Pos());
    TPickObjectResult empty;
    empty.Init(prFan, 1, {9, 9, 9}, {0, 0, 1});
    // A fan result without points has nothing to work out a position from and is refused by an
    // assertion.
    EXPECT_THROW(V.RefinePickObjectResult(empty), EAssertionFailed);
}

TEST_F(TViewerPickTest, ModeButtons) {
    std::map<TViewerEditMode, bool> down;
    V.OnEditButtonDown = [&](TViewerEditMode M, bool D) { down[M] = D; };
    struct TStep {
        const char* Why;
        int Tag;
        bool Shift;
        TViewerEditMode Mode;
        const char* Log;
        TViewerShowMode Show;
    } steps[] = {
        {"measuring on", 1, false, vemMeasure, "vemSelect- vemMeasure+ ", smShow},
        {"the active button switches it off", 1, false, vemSelect, "vemMeasure- ", smShow},
        {"comment on", 2, false, vemComment, "vemSelect- vemComment+ ", smShow},
        {"another button: old off, new on", 3, false, vemShowNoShow, "vemComment- vemShowNoShow+ ",
         smShow},
        {"Shift on active NSh: flips the set, stays", 3, true, vemShowNoShow, "vemShowNoShow+ ",
         smNoShow},
        {"edit on", 4, false, vemManipulate, "vemShowNoShow- vemManipulate+ ", smNoShow},
        {"edit button again: off", 4, false, vemSelect, "vemManipulate- ", smNoShow},
        {"Shift on inactive NSh: flips, stays off", 3, true, vemSelect, "vemSelect- ", smShow},
    };
    // The steps build on each other: each row starts from the mode and show set the row before it
    // left, so rows cannot be reordered or removed singly.
    for (const auto& s : steps) {
        V.ModeLog.clear();
        V.btnEditModeClick(s.Tag, s.Shift);
        EXPECT_EQ(s.Mode, V.ViewerEditMode()) << s.Why;
        EXPECT_EQ(s.Log, V.ModeLog) << s.Why;
        EXPECT_EQ(s.Show, V.ShowMode()) << s.Why;
        EXPECT_EQ(s.Shift, V.ViewerEditModeShift()) << s.Why;
        for (TViewerEditMode m : {vemMeasure, vemComment, vemShowNoShow, vemManipulate}) {
            EXPECT_EQ(m == s.Mode, V.EditButtonDown(m)) << s.Why << " " << ViewerEditModeName(m);
            // A button that was never reported counts as up, because the map creates a missing
            // entry as false.
            EXPECT_EQ(m == s.Mode, down[m]) << s.Why << " " << ViewerEditModeName(m);
        }
    }

    // The setter switches manipulating on again without switching it off first.
    V.SetViewerEditMode(vemManipulate);
    V.ModeLog.clear();
    // Unlike a click on the active button, setting the active manipulating mode again does not
    // switch it off, so only the switching on is logged.
    V.SetViewerEditMode(vemManipulate);
    EXPECT_EQ("vemManipulate+ ", V.ModeLog);
    EXPECT_EQ(vemManipulate, V.ViewerEditMode());
    V.FormHide();
    EXPECT_EQ(vemSelect, V.ViewerEditMode()) << "hiding ends the mode";
}

TEST_F(TViewerPickTest, ModeWindowsAndShowMode) {
    std::string shown;
    V.OnShowModeWindow = [&](TViewerEditMode M, bool Show) {
        shown += ViewerEditModeName(M) + (Show ? "+ " : "- ");
    };
    V.K().Clear();
    V.SetViewerEditMode(vemMeasure);
    V.SetViewerEditMode(vemComment);
    EXPECT_EQ("", shown) << "neither window exists";
    auto measure = std::make_unique<TMeasureForm>();
    MeasureForm() = measure.get();
    TObject comment;
    // A plain object is enough here, as the viewer only has to find that a comment window exists.
    V.CommentForm = &comment;
    V.SetViewerEditMode(vemMeasure);
    V.SetViewerEditMode(vemComment);
    // Setting the active comment mode once more ends it. The expected text therefore closes with
    // \"vemComment- \" and no window is shown in its place.
    V.SetViewerEditMode(vemComment);
    // The global is cleared before the window is destroyed, so that nobody can reach it in
    // between.
    MeasureForm() = nullptr;
    measure.reset();
    EXPECT_EQ("vemComment- vemMeasure+ vemMeasure- vemComment+ vemComment- ", shown);

    std::vector<TViewerShowMode> checked;
    V.OnShowModeChecked = [&](TViewerShowMode M) { checked.push_back(M); };
    V.ShowModeClick(2);
    EXPECT_TRUE(V.NoShowChecked) << "the NoShow background";
    V.ShowModeClick(0);
    EXPECT_FALSE(V.NoShowChecked);
    EXPECT_EQ(31, V.ShowModes) << "ShowModeChanged with 2, then 0";
    EXPECT_EQ((std::vector<TViewerShowMode>{smNoShow, smAll}), checked);
    EXPECT_EQ(djDraw, V.DrawJob());
    EXPECT_EQ("vemGlobalMeasure", ViewerEditModeName(vemGlobalMeasure));
}

} // namespace

namespace {

// A module viewer that logs the overridable operations the base calls.
class TModuleViewer : public TViewerForm {
public:
    // The kernel gets no panel and the clock stands still at 0; the bindings are called directly,
    // so neither is needed.
    TModuleViewer() : TViewerForm(std::make_unique<TTraceDrawKernel>(), [] { return 0u; }) {}
    TTraceDrawKernel& K() { return static_cast<TTraceDrawKernel&>(DrawKernel()); }
    std::string Log;

protected:
    // The overrides only log and do not call the base class, so the log shows which one a binding
    // reached without any drawing or job behind it.
    void StaticDraw() override { Log += "Static "; }
    void OriginDraw() override { Log += "Origin "; }
    void DynamicDraw() override { Log += "Dynamic "; }
    void LeftClick() override { Log += "Left "; }
    void MiddleClick() override { Log += "Middle "; }
    void DblClick() override { Log += "Dbl "; }
    void MouseMovePreselect() override { Log += "Move "; }
    void PopupContextMenu(int X, int Y) override {
        Log += "Popup" + std::to_string(X) + "," + std::to_string(Y) + " ";
    }
};

TEST(TViewerExtensionTest, NavigationAndDrawBindingsReachTheOverrides) {
    TModuleViewer v;
    for (int style : {0, 1, 2}) {
        // Renewed with every style: an override takes effect at the next binding.
        v.CreateViewChange(style);
        TViewChange& s = *v.ViewChange();
        // Called on the style itself, as it would do on mouse input. A binding that went straight
        // to the base class method would leave a gap in the log.
        s.OnLeftClick();
        s.OnMiddleClick();
        s.OnDblClick();
        s.OnPopUp(3, 4);
        s.OnMouseMove();
        EXPECT_EQ("Left Middle Dbl Popup3,4 Move ", v.Log) << "style " << style;
        v.Log.clear();
    }
    v.K().OnStaticDraw();
    v.K().OnOriginDraw();
    v.K().OnDynamicDraw();
    EXPECT_EQ("Static Origin Dynamic ", v.Log);
}

} // namespace
