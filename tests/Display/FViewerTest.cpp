// Tests of the viewer core against the trace kernel with an injected clock: the job slot and
// its tick, status texts, draw events and a failing drawing, backgrounds, grids, the detail
// during view changes, and the graphic settings with their storage and user colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <stdexcept>

#include "FViewer.h"
#include "OpenBinGL.h"
#include "OpenLibrary.h"
#include "OpenUtils.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysTMS.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"
#include "occ.types.h"

namespace {

// Draws as the real kernel does: the background, then the static, origin, dynamic and
// owner-draw handlers.
class TDrawingKernel : public TTraceDrawKernel {
public:
    using TTraceDrawKernel::TTraceDrawKernel;
    // The base call comes first, so the traced "OnDraw" line that Draws() counts is there before a
    // handler can throw. The handlers then run in the order of the list below; one that throws
    // ends the pass at that point.
    void OnDraw() override {
        TTraceDrawKernel::OnDraw();
        // The three colours go into one line, top to bottom, so that Backgrounds can compare the
        // whole line with one expected text.
        Lines.push_back("Background " + ColorToName(BackgroundTopColor()) + " " +
                        ColorToName(BackgroundMiddleColor()) + " " +
                        ColorToName(BackgroundBottomColor()));
        for (auto* cb : {&OnStaticDraw, &OnOriginDraw, &OnDynamicDraw, &OnOwnerDraw}) {
            if (*cb) {
                (*cb)();
            }
        }
    }
};

// A module viewer: draw events through a hook, grids filled with the spacing.
class TTestViewer : public TViewerForm {
public:
    // The viewer reads the clock through the pointer at each call, so a test moves time by writing
    // its variable. That variable must outlive the viewer.
    explicit TTestViewer(std::uint32_t* Clock)
        : TViewerForm(std::make_unique<TDrawingKernel>(&Panel), [Clock] { return *Clock; }) {}
    // The cast holds because the constructor hands the base class a TDrawingKernel and nothing
    // else.
    TDrawingKernel& K() { return static_cast<TDrawingKernel&>(DrawKernel()); }
    // One entry per ChangeGitter call: the axis letter and the whole-number spacing, such as
    // "X100". Axis 0 is written as the character '0', so a cleared grid reads "00". Entries pile
    // up until a test clears them.
    std::vector<std::string> Gitter;
    int OnDrawCount = 0;
    // Left empty, fitting does nothing. A test sets it to make fitting fail.
    std::function<void()> Fit;
    std::vector<std::string> Applied;
    // Shared by all test viewers and static, so it exists before the base class takes its address.
    // The fitting test calculates with its 800 by 600 pixels.
    inline static TTestPanel Panel{800, 600};

protected:
    void FitViewToModel() override {
        if (Fit) {
            Fit();
        }
    }
    // The returned text becomes the entry for the opposite direction. After "b1" is undone, Redo
    // therefore hands in "undo of b1", which UndoAndRedo looks for.
    std::string ApplyUndoEntry(const std::string& Text, const void* Obj) override {
        Applied.push_back(Text);
        return "undo of " + Text;
    }
    // Counts before the base call, so a pass whose drawing fails counts too.
    void OnDraw() override {
        ++OnDrawCount;
        TViewerForm::OnDraw();
    }
    // Stands in for a module that fills its grids. A spacing of 0 hides the grid and leaves it
    // without lines; a positive one gives NX = NY = 2. The grid's address decides its colour,
    // since Axis can be 0 and then tells nothing about which grid it is.
    void ChangeGitter(TGrid& G, char Axis, double Spacing) override {
        Gitter.push_back(std::string(1, Axis == 0 ? '0' : Axis) + IntToStr(int(Spacing)));
        G.Visible = Spacing > 0;
        G.NX = G.NY = Spacing > 0 ? 2 : 0;
        G.ColorX = &G == &GitterX() ? 0x000001 : &G == &GitterY() ? 0x000002 : 0x000003;
    }
};

// Records the draw events' calls.
struct TEvents {
    std::string Log;
    // Runs inside the drawing, after the letter is logged. Tests use it to call back into the
    // viewer or to move the clock in the middle of a pass.
    std::function<void()> Hook;
    void A() {
        Log += "a";
        if (Hook) {
            Hook();
        }
    }
    void B() { Log += "b"; }
    // Logs before throwing, so the log shows how often the failing event was really called.
    void Raise() {
        Log += "r";
        throw std::runtime_error("Zeichenfehler");
    }
};

// Clock is declared before V because V's constructor takes its address. As a member, V is already
// built when SetUp runs. Tests drive it by calling Tick() themselves; nothing here runs a timer.
class TViewerTest : public testing::Test {
protected:
    void SetUp() override {
        GlxResetState();
        OpenUtilsInitialize();
        // Writes each status call as "field:text " in one string, so a test can check the texts,
        // their order and that there were no extra calls.
        V.OnSetStatusFeld = [this](int I, const std::string& S) {
            Status += IntToStr(I) + ":" + S + " ";
        };
        // Drops what building the viewer has traced, so the counts start at zero.
        V.K().Clear();
    }
    void TearDown() override { GlxResetState(); }
    // The cast is needed because K() is not const; counting changes nothing.
    int Draws() const { return const_cast<TTestViewer&>(V).K().Count("OnDraw"); }
    std::uint32_t Clock = 1000;
    TTestViewer V{&Clock};
    TEvents E;
    std::string Status;
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
};

// Both requests land in the same job slot. The first Tick empties it, so the second finds nothing
// to do and writes no status either.
TEST_F(TViewerTest, TwoRefreshesBeforeATickCostOneDrawing) {
    V.RefreshView();
    V.RefreshView();
    V.Tick();
    V.Tick();
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(V.DrawJob(), djNone);
    EXPECT_EQ(V.DrawStatus(), dsIdle);
    EXPECT_EQ(Status, "0:Drawing 0:Idle ");
}

// A click's pick is never lost to a drawing: asked for while a drawing waits, or overtaken by
// one, it runs right after that drawing, and a drawing asked for meanwhile follows it.
TEST_F(TViewerTest, APickWaitsBehindADrawingAndRunsAfterIt) {
    int picks = 0;
    V.QueuePick(false, [&](const TPickResult&) { ++picks; });
    // The drawing takes over the slot from the pick queued just before. The pick is kept and put
    // back once the drawing is done, so it needs the second Tick.
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(Draws(), 1);
    V.Tick();
    EXPECT_EQ(picks, 1) << "overtaken by a drawing, the pick comes after it";

    V.RefreshView();
    // The reverse order of requests: here the slot already holds a drawing when the pick arrives,
    // and the outcome is the same.
    V.QueuePick(false, [&](const TPickResult&) { ++picks; });
    V.Tick();
    EXPECT_EQ(Draws(), 2);
    V.Tick();
    EXPECT_EQ(picks, 2) << "asked for while a drawing waits";

    // With true the pick goes through the kernel's colour pick, which the trace shows as
    // "OnColorPick". The status is cleared next so that the check sees this pick's texts alone.
    V.QueuePick(true, [&](const TPickResult&) { ++picks; });
    Status.clear();
    V.Tick();
    EXPECT_EQ(picks, 3);
    EXPECT_EQ(V.K().Count("OnColorPick"), 1);
    EXPECT_EQ(Status, "0:Idle ") << "colour picking leaves the status field alone";
}

TEST_F(TViewerTest, ColourPickDrawingIsToldToStopAndRedrawsAfterwards) {
    // Starts as true, so the check for false also proves that the hook was called.
    bool answer = true;
    V.K().ColorPickHook = [&] {
        answer = V.ContinueDrawing();
        return EmptyPickResult();
    };
    // A pick without a callback is allowed; the hook above does the observing.
    V.QueuePick(true, nullptr);
    V.Tick();
    EXPECT_FALSE(answer);
    EXPECT_EQ(V.DrawJob(), djDraw) << "the cut drawing is queued again";
}

// Neither state throws a waiting job away. After ChangeBusy(false) a plain Tick draws without a
// new RefreshView, and after the suspended Tick the job is still in the slot.
TEST_F(TViewerTest, BusyAndSuspendedViewersRunNoJobs) {
    V.ChangeBusy(true);
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(Draws(), 0);
    EXPECT_FALSE(V.ContinueDrawing());
    V.ChangeBusy(false);
    V.Tick();
    EXPECT_EQ(Draws(), 1);

    // This switch is reached by reference and not through V, so it is set back right after the
    // Tick, ahead of the checks, to keep it from reaching later tests.
    ViewerJobsSuspended() = true;
    V.RefreshView();
    V.Tick();
    ViewerJobsSuspended() = false;
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(V.DrawJob(), djDraw);
}

TEST_F(TViewerTest, AClickDuringADrawingIsReplayedAfterIt) {
    // The click's sender is passed as a bare address. The variable's value plays no part; its
    // address is compared when the click is replayed.
    const int button = 0;
    std::vector<std::string> replays;
    V.OnReplayClick = [&](const void* S) {
        // The replay must come with the same sender and after the status has gone back to idle;
        // anything else is logged as "?".
        replays.push_back(S == &button && V.DrawStatus() == dsIdle ? "button, idle" : "?");
    };
    // Both flags start with the opposite of the expected answer, so a hook that did not run would
    // fail the checks.
    bool runNow = true;
    bool continueDrawing = true;
    E.Hook = [&] {
        runNow = V.DeferClickWhileDrawing(&button);
        continueDrawing = V.ContinueDrawing();
    };
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::A));
    V.RefreshView();
    V.Tick();
    EXPECT_FALSE(runNow);
    EXPECT_FALSE(continueDrawing) << "a waiting job cuts the drawing short";
    EXPECT_TRUE(replays.empty());
    // The deferred click sits in the job slot as a job of its own, which is also why
    // ContinueDrawing answered false above. It takes another Tick to be replayed.
    V.Tick();
    EXPECT_EQ(replays, std::vector<std::string>{"button, idle"});

    // During a pick the click is lost.
    V.K().PickHook = [&] {
        runNow = V.DeferClickWhileDrawing(&button);
        return EmptyPickResult();
    };
    V.QueuePick(false, nullptr);
    // The first Tick runs the pick. The second gives a wrongly kept click the chance to be
    // replayed; the count stays at the one replay from before.
    V.Tick();
    V.Tick();
    EXPECT_FALSE(runNow);
    EXPECT_EQ(replays.size(), 1u);
}

// An event is identified by object and method together. The refused second registration leaves the
// list as it was: the log reads "ba" and not "baa". Removing an event that is no longer listed
// throws as well.
TEST_F(TViewerTest, DrawEventsRunInOrderAndAssertOnRegisteringTwice) {
    TEvents other;
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::B));
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::A));
    V.RegisterDrawEvent(SysEvent(&other, &TEvents::A)); // another object: another event
    EXPECT_ANY_THROW(V.RegisterDrawEvent(SysEvent(&E, &TEvents::A)));
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(E.Log + "|" + other.Log, "ba|a");
    V.UnregisterDrawEvent(SysEvent(&E, &TEvents::B));
    EXPECT_ANY_THROW(V.UnregisterDrawEvent(SysEvent(&E, &TEvents::B)));
}

// The exception from Raise ends the event list for that pass, is caught within Tick and shown as a
// message. Further failures stay silent until a pass succeeds, which arms the message again. Raise
// is registered ahead of B, so an empty spot for "b" in the log shows the list was cut.
TEST_F(TViewerTest, AFailingDrawingIsShownOnceUntilAPassSucceeds) {
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::Raise));
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::B));
    for (int i = 0; i < 3; ++i) {
        V.RefreshView();
        EXPECT_NO_THROW(V.Tick());
    }
    EXPECT_EQ(E.Log, "rrr") << "once per pass, later events not called";
    EXPECT_EQ(V.OnDrawCount, 3) << "the owner-draw list runs once per pass";
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_NE(Hook.Shown[0].Text.find("Zeichenfehler"), std::string::npos);
    EXPECT_EQ(V.DrawStatus(), dsIdle);

    V.UnregisterDrawEvent(SysEvent(&E, &TEvents::Raise));
    // This pass runs with B alone and succeeds. Without it the failure registered next would count
    // as the same one and show no second message.
    V.RefreshView();
    V.Tick();
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::Raise));
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(Hook.Shown.size(), 2u);
}

// The expected colours fit 80 % of each channel on top and 60 % of the way to 255 at the bottom.
// For $88 = 136 that gives 109 = $6D and 207 = $CF; for $44 = 68 it gives 54 = $36 and 180 = $B4.
// Clear grey, 128 per channel, becomes $66 and $CC.
TEST_F(TViewerTest, Backgrounds) {
    struct TCase {
        const char* Why;
        TEdgeDrawMode Edges;
        bool NoShow;
        TColor Prim;
        const char* Expected;
    } cases[] = {
        {"the builder colour, darker above and lighter below", ecOn, false, 0x884444,
         "Background $6D3636 $884444 $CFB4B4"},
        {"black and white: white", ecBlackWhite, false, 0x884444,
         "Background clWhite clWhite clWhite"},
        {"\"NoShow\" checked: the no-show colour", ecOn, true, 0x884444,
         "Background $666666 clGray $CCCCCC"},
    };
    // Set to a colour unlike the builder colour, so the third case shows which of the two
    // attributes was taken.
    V.UserAttributes().GetAttr(TUserAttributeList::uaNoShow).SetColor(clGray);
    for (const TCase& c : cases) {
        V.K().Clear();
        V.SetEdgeMode(c.Edges);
        V.NoShowChecked = c.NoShow;
        V.UserAttributes().GetAttr(TUserAttributeList::uaPrim).SetColor(c.Prim);
        V.RefreshView();
        V.Tick();
        EXPECT_EQ(V.K().From("Background")[0], c.Expected) << c.Why;
    }
    // The colour 0 stands for "not set" here. The result is compared as RGB because clBtnFace is a
    // system colour.
    V.UserAttributes().GetAttr(TUserAttributeList::uaPrim).SetColor(0);
    EXPECT_EQ(V.GetBackgroundColor(), ColorToRGB(clBtnFace)) << "black means the button face";
}

TEST_F(TViewerTest, GridsFollowTheAxisButtonsAndTheTriadsSwitch) {
    V.SetDrawTriads(false); // the module's switch: grids without triads
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(V.Gitter, (std::vector<std::string>{"00", "00", "00"})) << "spacing 0: cleared";
    EXPECT_EQ(V.K().Count("glxLineBegin"), 0);

    V.Gitter.clear();
    // A new spacing makes the grids invalid; they are filled again during the next drawing, not by
    // this call.
    V.SetGitterAbstand(100);
    // Draws one pass and counts its grids. Each visible grid leaves two glxLineBegin lines, hence
    // the division. Gitter is not cleared here, so fillings from several passes add up.
    auto drawnGrids = [&] {
        V.K().Clear();
        V.RefreshView();
        V.Tick();
        return V.K().Count("glxLineBegin") / 2;
    };
    EXPECT_EQ(drawnGrids(), 3);
    EXPECT_EQ(V.Gitter, (std::vector<std::string>{"X100", "Y100", "Z100"}));
    V.BtnZ = true;
    EXPECT_EQ(drawnGrids(), 1) << "Z: grid Z only";
    // Z is still down. With two axis buttons pressed there is still a single grid.
    V.BtnX = true;
    EXPECT_EQ(drawnGrids(), 1);
    EXPECT_EQ(V.Gitter.size(), 3u) << "valid grids are not filled again";
    V.SetDrawTriads(true);
    // The user's setting overrides the module's switch, which was turned on just before, and takes
    // the grids away along with the triads.
    V.Params().DrawTriads = false;
    EXPECT_EQ(drawnGrids(), 0);
    // The helper halves with whole numbers, so a single line start would pass as 0 grids. The raw
    // count excludes that.
    EXPECT_EQ(V.K().Count("glxLineBegin"), 0) << "and no triads";
}

TEST_F(TViewerTest, ViewChangeStatisticsAndDetail) {
    // Runs one drawing that lasts Ms on the injected clock. The event is registered for this pass
    // and removed again, since registering it twice would throw. Ms is captured by value because
    // the hook stays stored in E after the call ends.
    auto pass = [&](std::uint32_t Ms) {
        V.RefreshView();
        V.K().PickHook = nullptr;
        Clock += 1;
        // The drawing takes Ms on the clock.
        V.RegisterDrawEvent(SysEvent(&E, &TEvents::A));
        E.Hook = [&, Ms] { Clock += Ms; };
        V.Tick();
        V.UnregisterDrawEvent(SysEvent(&E, &TEvents::A));
    };
    // Before any drawing: no statistics; the detail drops only when asked for.
    V.BeginCV();
    EXPECT_EQ(V.RefreshTimeStat().FN, 0);
    EXPECT_EQ(V.DrawKernel().Details(), dcNormal);
    V.Params().DrawLightOnMove = true;
    V.BeginCV();
    EXPECT_EQ(V.DrawKernel().Details(), dcLight);
    V.EndCV();
    // EndCV sets the detailed level; it does not go back to the dcNormal found before the first
    // change.
    EXPECT_EQ(V.DrawKernel().Details(), dcDetailed);
    V.Params().DrawLightOnMove = false;

    pass(900); // first time above the limit: stored as the limit, which is not above it
    V.BeginCV();
    EXPECT_EQ(V.RefreshTimeStat().FMax, 750);
    EXPECT_EQ(V.DrawKernel().Details(), dcDetailed);
    pass(700);
    V.BeginCV();
    // The text gives the middle and half the span of the extremes: 750 and 700 make 725 and 25.
    // The next pass of 200 lies 525 from that middle, so the old values are dropped instead of
    // averaged in.
    EXPECT_EQ(V.RefreshTimeStatText(), "725±25 ms");
    EXPECT_EQ(V.RefreshTimeStat().FN, 2);
    pass(200); // more than 100 ms from the middle: the statistics restart
    V.BeginCV();
    EXPECT_EQ(V.RefreshTimeStat().FN, 1);
    EXPECT_EQ(V.RefreshTimeStatText(), "200±0 ms");
}

// Clicked is the state the check box has taken by the click, and State is what the viewer makes of
// it. Unchecked without Shift turns into grayed, so Shift is needed to reach unchecked and the
// light level.
TEST_F(TViewerTest, DetailClicksAlternateAndShiftGivesLight) {
    struct {
        TCheckState Clicked;
        bool Shift;
        TCheckState State;
        TDrawClass Details;
    } rows[] = {
        {cbUnchecked, false, cbGrayed, dcNormal}, // a plain click out of "checked"
        {cbChecked, false, cbChecked, dcDetailed},
        {cbGrayed, true, cbUnchecked, dcLight},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(V.DetailClick(r.Clicked, r.Shift), r.State);
        EXPECT_EQ(V.DrawKernel().Details(), r.Details);
        EXPECT_EQ(V.DrawJob(), djDraw);
    }
}

// ---- View ----

testing::AssertionResult SameMatrix(const TMatrix& A, const TMatrix& B) {
    // Compares all 16 entries with a small tolerance, because rotations built from degrees leave
    // rounding remainders. The first entry that differs ends the comparison and is named in the
    // message.
    for (int i = 0; i < 16; ++i) {
        if (std::abs(A[i] - B[i]) > 1e-9) {
            return testing::AssertionFailure()
                   << MatrixToTMSText(A) << " differs from " << MatrixToTMSText(B) << " at " << i;
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(TViewerTest, StandardViewsAndTheMirrorButtonCaption) {
    const TMatrix scaled = ScaleMatrixV({2, 2, 2});
    // Applies the rotation text to the scaled matrix, so each step also checks that a standard
    // view keeps the scale of 2.
    auto view = [&](const char* Rotation) { return MatrixWithRotationText(scaled, Rotation); };
    struct TStep {
        const char* Why;
        std::function<void()> Click;
        const char* Caption;
        const char* Rotation; // null: the matrix stays
    } steps[] = {
        {"Y with + up", [&] { V.AxisButtonClick(svmY); }, "-", "RZ90"},
        {"+ on Y: the mirrored view", [&] { V.MirrorButtonClick(); }, "+", "RZ-90"},
        {"X with + down", [&] { V.AxisButtonClick(svmX); }, "-", "RZ180"},
        {"+ up again on X", [&] { V.MirrorButtonClick(); }, "+", ""},
        {"X again releases it but applies X", [&] { V.AxisButtonClick(svmX); }, "+", ""},
        {"+ with no axis down: only the caption", [&] { V.MirrorButtonClick(); }, "-", nullptr},
        {"P mirrored", [&] { V.AxisButtonClick(svmP); }, "-", "RY20, RZ160"},
    };
    V.SetViewMatrix(scaled);
    for (const TStep& s : steps) {
        // A copy taken before the click; steps without a rotation text compare against it to show
        // that the matrix stays.
        const TMatrix before = V.ViewMatrix();
        s.Click();
        EXPECT_EQ(V.BtnPMCaption, s.Caption) << s.Why;
        EXPECT_TRUE(SameMatrix(V.ViewMatrix(), s.Rotation ? view(s.Rotation) : before)) << s.Why;
        EXPECT_EQ(V.DrawJob(), djDraw) << s.Why;
    }
    EXPECT_TRUE(V.BtnP);
    // svmUnchanged releases the axis buttons, including P, which the last step left down.
    V.SetStandardView(svmUnchanged);
    EXPECT_FALSE(V.BtnP || V.BtnX || V.BtnY || V.BtnZ);
}

TEST_F(TViewerTest, FittingAndCentring) {
    // The sign of the size is ignored: 1000 / 50 gives the scale 20.
    V.AutoSize({{1, 2, 3}}, -50);
    EXPECT_TRUE(SameMatrix(V.ViewMatrix(), ScaleMatrixV({20, 20, 20})));
    EXPECT_EQ(V.GetViewCenter(), (TVector3D{{1, 2, 3}}));
    // Size 0 gives scale 1 instead of a division by zero. The next step relies on it, because
    // SetMaxVisibleSize multiplies its factor onto the present scale: 84 comes out only from 1.
    V.AutoSize({{0, 0, 0}}, 0);
    EXPECT_TRUE(SameMatrix(V.ViewMatrix(), IdentityMatrix));

    // A degenerate box: 800 / 5 and 600 / 5, 70 % of the smaller.
    V.SetMaxVisibleSize({{5, 5, 5}}, {{5, 5, 5}});
    EXPECT_NEAR(V.GetViewScale(), 84, 1e-9);
    // 84 more would give 7056: the view scale stops at 5000, also on a further call.
    for (int i = 0; i < 2; ++i) {
        V.SetMaxVisibleSize({{5, 5, 5}}, {{5, 5, 5}});
        EXPECT_NEAR(V.GetViewScale(), 5000, 1e-6);
    }

    V.AutoSize({{0, 0, 0}}, 1000);
    // The fractions refer to the panel: 0.5 of 800 is 400 and 0.25 of 600 is 150. The model point
    // must land on that window point.
    V.SetCenterToRelativeScreenCoords({{10, 20, 0}}, 0.5, 0.25);
    const TVector3D at = V.DrawKernel().R3ToView({{10, 20, 0}});
    EXPECT_NEAR(at[0], 400, 1e-9);
    EXPECT_NEAR(at[1], 150, 1e-9);
}

TEST_F(TViewerTest, CentreWithoutMoveKeepsThePicture) {
    std::vector<TVector3D> told;
    struct TListener {
        std::vector<TVector3D>* Told;
        void Centre(const TVector3D& V) { Told->push_back(V); }
    } listener{&told};
    V.SetViewCenterEvents().Add(SysEventVector3D(&listener, &TListener::Centre), seNormal);
    // With a rotation and a scale in the matrix, moving the centre without compensating would
    // visibly shift the picture, so an unchanged point means something.
    V.SetViewMatrix(MatrixWithRotationText(ScaleMatrixV({3, 3, 3}), "RZ30 RX10"));
    const TVector3D p{{7, -4, 2}};
    const TVector3D before = V.DrawKernel().R3ToView(p);

    // A fixed centre turns the call into nothing: no listener is told and no drawing is queued.
    V.FixedViewCenter = true;
    V.SetCenterWithoutMove({{1, 1, 1}});
    EXPECT_EQ(V.DrawJob(), djNone);
    EXPECT_TRUE(told.empty());

    V.FixedViewCenter = false;
    // Set to the waiting state so that the ccApply expected below must come from the call itself.
    V.CenterChangedMode = ccWait;
    V.SetCenterWithoutMove({{1, 1, 1}});
    const TVector3D after = V.DrawKernel().R3ToView(p);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(after[i], before[i], 1e-9);
    }
    EXPECT_EQ(V.CenterChangedMode, ccApply);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (TVector3D{{1, 1, 1}}));
    EXPECT_EQ(V.DrawJob(), djDraw);
}

// ResetView catches the failure of the fitting. The centre starts away from the origin, so finding
// it at zero proves the fallback ran.
TEST_F(TViewerTest, ResetFallsBackToTheOriginWhenFittingFails) {
    V.SetViewCenter({{9, 9, 9}});
    V.Fit = [] { throw std::runtime_error("kein Modell"); };
    V.ResetView();
    EXPECT_EQ(V.GetViewCenter(), ZeroVector3D);
    EXPECT_TRUE(SameMatrix(V.ViewMatrix(), MatrixWithRotationText(IdentityMatrix, "RZ-20 RY20")));
}

TEST_F(TViewerTest, ViewParamsRoundTripAndDefaults) {
    TTempFolder dir;
    const std::string file = dir / "view.ini";
    // The name is the section of the ini file, which is why the lines written by hand below go to
    // "Viewer" too.
    V.SetSectionViewName("Viewer");
    V.SetGitterAbstand(500);
    V.SetViewMatrix(MatrixWithRotationText(ScaleMatrixV({4, 4, 4}), "RZ90"));
    V.SetViewCenter({{1, 2, 3}});
    V.Detail = cbUnchecked;
    V.SetEdgeMode(ecBlackWhite);
    V.ParameterPanelVisible = true;
    V.ParameterPanelHeight = 321;
    V.CurrPageName = "tsFarben";
    V.SaveViewParams(file);
    // Both buttons down in the file: the later one wins.
    {
        // The block closes the file before the second viewer loads from it. Writing comes after
        // SaveViewParams, which would otherwise store the real button states over these.
        TSysIniFile ini(file, TSysIniFile::iReadWrite);
        ini.WriteBool("Viewer", "BtnX", true);
        ini.WriteBool("Viewer", "BtnP", true);
    }

    std::uint32_t clock = 0;
    // A fresh viewer with its own clock, so the values checked below must come from the file.
    TTestViewer w(&clock);
    w.SetSectionViewName("Viewer");
    std::string selected;
    w.OnSelectParameterPage = [&](const std::string& N) { selected = N; };
    w.LoadViewParams(file);
    EXPECT_EQ(w.GitterAbstand(), 500);
    EXPECT_TRUE(SameMatrix(w.ViewMatrix(), V.ViewMatrix()));
    EXPECT_EQ(w.GetViewCenter(), (TVector3D{{1, 2, 3}}));
    EXPECT_TRUE(w.BtnP && !w.BtnX);
    EXPECT_EQ(w.Detail, cbUnchecked) << "as saved, not turned into grayed";
    EXPECT_EQ(w.DrawKernel().Details(), dcLight);
    EXPECT_EQ(w.GetEdgeMode(), ecBlackWhite);
    EXPECT_TRUE(w.ParameterPanelVisible);
    EXPECT_EQ(w.ParameterPanelHeight, 321);
    EXPECT_EQ(selected, "tsFarben");

    // An empty section: the defaults (before the message loop "Detail" is unchecked).
    w.SetSectionViewName("Leer");
    w.LoadViewParams(file);
    EXPECT_EQ(w.GitterAbstand(), 200);
    EXPECT_EQ(w.GetEdgeMode(), ecOn);
    EXPECT_EQ(w.Detail, cbUnchecked);
    EXPECT_TRUE(SameMatrix(w.ViewMatrix(), IdentityMatrix));
    EXPECT_FALSE(w.ParameterPanelVisible);
}

// The index counts the entries that can be undone. Three entries give 3, two undos 1, the redo 2.
// Adding "b2" there cuts off "a2" behind the index, which leaves a1, b1 and b2 with both count and
// index at 3. The addresses of a and b merely identify the owners.
TEST_F(TViewerTest, UndoAndRedo) {
    int a = 0, b = 0;
    V.Undo(); // nothing to undo
    V.AddUndoEntry("a1", &a);
    V.AddUndoEntry("b1", &b);
    V.AddUndoEntry("a2", &a);
    V.Undo();
    V.Undo();
    EXPECT_EQ(V.Applied, (std::vector<std::string>{"a2", "b1"}));
    EXPECT_TRUE(V.UndoEnabled && V.RedoEnabled);
    V.Redo();
    EXPECT_EQ(V.Applied.back(), "undo of b1");
    EXPECT_EQ(V.UndoIndex(), 2);
    V.AddUndoEntry("b2", &b); // drops the redo tail
    EXPECT_EQ(V.UndoCount(), 3);
    EXPECT_FALSE(V.RedoEnabled);
    V.Redo(); // nothing to redo
    EXPECT_EQ(V.UndoIndex(), 3);
}

TEST_F(TViewerTest, RemovingAnObjectsUndoEntriesKeepsTheIndexOnItsEntry) {
    int a = 0, b = 0, c = 0;
    for (auto [text, obj] : {std::pair{"a1", &a}, {"b1", &b}, {"a2", &a}, {"c1", &c}}) {
        V.AddUndoEntry(text, obj);
    }
    V.Undo(); // index 3: "c1" can be redone, "a2" undone next
    // Null as the new object deletes the entries. Of a1, b1, a2 and c1, both entries of a go; they
    // lie before the index, so it falls from 3 to 1 and still stands between b1 and c1.
    V.ReplaceUndoObject(&a, nullptr);
    EXPECT_EQ(V.UndoCount(), 2);
    EXPECT_EQ(V.UndoIndex(), 1);
    V.Undo();
    EXPECT_EQ(V.Applied.back(), "b1") << "the entry before the index, not another element's";

    // With a real new object the entries stay and change their owner, so both can still be redone.
    V.ReplaceUndoObject(&b, &c);
    V.Redo();
    V.Redo();
    EXPECT_EQ(V.UndoIndex(), 2);
    // Null as the old object matches no entry; nothing is removed or reassigned.
    V.ReplaceUndoObject(nullptr, &a);
    EXPECT_EQ(V.UndoCount(), 2);
}

// ---- Step debugger ----

// Message processing that presses a debugger button.
class TPressingHook : public TUiHook {
public:
    // Called without a test for empty, so a test must set it before a message that makes the
    // debugger wait.
    std::function<void()> Press;
    int Calls = 0;
    void ProcessMessages() override {
        // Counted before Press, so that Press can tell which round of the wait it is in.
        ++Calls;
        Press();
    }
};

TEST_F(TViewerTest, StepDebuggerWaitsForItsButtons) {
    TPressingHook hook;
    // Replaces the fixture's recording hook for the length of this test.
    TUiHookScope scope(hook);
    std::string field3 = "vorher";
    // Together with the setter below, field3 plays the status bar's field 3. Texts for other
    // fields are dropped.
    V.OnGetStatusFeld = [&](int) { return field3; };
    V.OnSetStatusFeld = [&](int I, const std::string& S) {
        if (I == 3) {
            field3 = S;
        }
    };
    // Hands the ticket straight to the viewer. For dbgIsActive the done mark is the answer: set
    // while the debugger is on, unset otherwise.
    auto send = [&](TDebugTicketCmd Cmd, const std::string& Msg) {
        TDebugTicket t(Cmd, Msg);
        V.HandleTicket(t);
        return t.IsDone();
    };
    EXPECT_FALSE(send(dbgIsActive, ""));
    send(dbgMsg, "nicht aktiv"); // off: no wait
    EXPECT_EQ(hook.Calls, 0);
    send(dbgBegin, "");
    EXPECT_TRUE(send(dbgIsActive, ""));
    std::string shown;
    // Lets the message loop go round twice without a button and presses "step" in the third round,
    // which proves that the message waits. The field is read here because the old text is back
    // once send returns.
    hook.Press = [&] {
        shown = field3;
        if (hook.Calls == 3) {
            V.DebugStepClick();
        }
    };
    send(dbgMsg, "Schritt 1");
    EXPECT_EQ(hook.Calls, 3);
    EXPECT_EQ(shown, "Schritt 1");
    EXPECT_EQ(field3, "vorher") << "restored";
    // The group button ends this wait in its first round, the fourth call in total, and suspends
    // the debugger (DoDebug 1). The next message therefore does not wait and the count stays at 4
    // until dbgContinue sets 2 again.
    hook.Press = [&] { V.DebugGroupClick(); };
    send(dbgMsg, "Schritt 2");
    EXPECT_EQ(V.DoDebug, 1);
    send(dbgMsg, "Schritt 3"); // suspended: runs through
    EXPECT_EQ(hook.Calls, 4);
    send(dbgContinue, "");
    EXPECT_EQ(V.DoDebug, 2);
    // Two numbers separated by a blank; "x" is not a number and is shown as 0.
    send(dbgSetIds, "12 x");
    EXPECT_EQ(V.DebugId1 + " " + V.DebugId2, "Id=12 KRes=0");
    send(dbgEnd, "");
    EXPECT_EQ(V.DoDebug, 0);
}

// ---- Showing and shared settings ----

struct TTicketLog : TObject {
    std::vector<std::string> Commands;
    // Keeps the command text as sent, so the tests check its exact spelling.
    void Handle(TSysTicket* T) { Commands.push_back(T->Command()); }
};

class TViewerShowTest : public testing::Test {
protected:
    // This fixture has no viewer member: the tests build theirs in the body, after the registry
    // mode is set and the log is listening.
    void SetUp() override {
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Viewer", "", 0);
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        TicketController().RegisterTicketHandler(&Log, &TTicketLog::Handle);
    }
    void TearDown() override {
        // The log dies with the fixture, so its handler must be taken off first. The settings are
        // freed before the earlier registry mode is put back.
        TicketController().UnregisterTicketHandler(&Log, &TTicketLog::Handle);
        FreeAppSettings();
        SetRegistryMode(FMode);
    }
    int FMode = 0;
    TTicketLog Log;
    std::uint32_t Clock = 0;
};

TEST_F(TViewerShowTest, ShowAndHideTellTheTicketReceivers) {
    TTestViewer v(&Clock);
    std::vector<bool> timer;
    v.OnRefreshTimer = [&](bool Run) { timer.push_back(Run); };
    v.FormShow();
    EXPECT_EQ(Log.Commands, std::vector<std::string>{"cmd.AfterShow"});
    // SendAndFree takes over the ticket, so it is created with new and not deleted here.
    TSysTicket::SendAndFree(new TSysStringTicket(&Log, "CMD.RefreshView", nullptr));
    EXPECT_EQ(v.DrawJob(), djDraw) << "commands compared without regard to case";
    v.FormHide();
    EXPECT_EQ(Log.Commands.back(), "cmd.BeforeHide");
    EXPECT_EQ(timer, (std::vector<bool>{true, false}));
    // Works off the drawing the first ticket queued. Without it the slot would still hold djDraw,
    // and the check could not tell whether the second ticket was ignored.
    v.Tick();
    TSysTicket::SendAndFree(new TSysStringTicket(&Log, "cmd.RefreshView", nullptr));
    EXPECT_EQ(v.DrawJob(), djNone) << "a hidden viewer takes no tickets";
}

TEST_F(TViewerShowTest, AChangeInOneViewerReachesTheOthers) {
    TTestViewer a(&Clock), b(&Clock);
    int loaded = 0;
    b.OnGlobalParamsLoaded = [&] { ++loaded; };
    a.Params().LightAmbient = 30;
    a.Params().MouseMode = 1;
    // Saves a's settings and makes the other viewer load them. In b, 30 % ambient becomes 76.5 of
    // 255, rounded to 77, and mouse mode 1 exchanges its view change object.
    a.SaveAndRefreshAll();
    EXPECT_EQ(b.Params().LightAmbient, 30);
    EXPECT_EQ(b.DrawKernel().GlobalAmbient, 77);
    EXPECT_NE(dynamic_cast<TViewChangeCatiaV4*>(b.ViewChange()), nullptr);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(a.DrawJob(), djDraw);
    EXPECT_EQ(b.DrawJob(), djDraw);
}

// ---- Settings ----

TEST(TViewerSettingsTest, ApplyGraphicParamsConversions) {
    // The controls' whole numbers turn into the kernel's units: 40 % opaque is 102 of 255 and also
    // 0.4 for the faces, while the label keeps the percentage. Circle resolution 0 still gives
    // 0.1, and 100 gives 2.0.
    TTraceDrawKernel k;
    TSysVisuSettings visu("Test", clGray);
    TViewerGraphicParams p;
    p.LightOpaque = 40;
    p.LightAmbient = 70;
    p.CircleResolution = 0;
    p.ShadeEdgeIntensity = 5;
    p.DoubleBufferMode = 0;
    const TGraphicParamLabels l = ApplyGraphicParams(p, k, visu);
    EXPECT_EQ(k.GlobalOpaque, 102);
    EXPECT_EQ(l.Opaque, "40 %");
    EXPECT_FLOAT_EQ(visu.FaceOpacity(), 0.4f);
    EXPECT_EQ(k.GlobalAmbient, 179); // 178.5 rounds away from zero
    EXPECT_EQ(l.Ambient, "70 %");
    EXPECT_DOUBLE_EQ(k.CircleResolution(), 0.1);
    EXPECT_DOUBLE_EQ(k.ShadeEdgeIntensity(), -50);
    EXPECT_EQ(k.DoubleBufferMode(), dbOff);
    p.CircleResolution = 100;
    ApplyGraphicParams(p, k, visu);
    EXPECT_DOUBLE_EQ(k.CircleResolution(), 2.0);
}

class TViewerStoreTest : public testing::Test {
protected:
    // Declared first, so that the registry, which has its file in this folder, is destroyed before
    // the folder.
    TTempFolder Dir;
    std::unique_ptr<TSysRegistry> Reg =
        std::make_unique<TSysRegistry>("Qv", rkIniFile, Dir / "Registry.ini");
    std::unique_ptr<TUserAttributeList> Attrs = TUserAttributeList::CreateStandard({}, {});
};

TEST_F(TViewerStoreTest, SaveWritesTheKeysInOrderAndLoadReadsThemBack) {
    TViewerGraphicParams p;
    p.LightAmbient = 55;
    p.MouseMode = 2;
    p.Multithreading = false;
    Attrs->GetAttr(TUserAttributeList::uaComments).SetFont("\"Courier\" /Size=12");
    SaveGlobalViewParams(*Reg, p, *Attrs);
    // The registry object is given up before the file is read, so that what it holds is written
    // out and the file is closed.
    Reg.reset();
    const std::string ini = ReadTextFile(Dir / "Registry.ini");
    // The search position moves on to each hit, so a key that is present but out of order fails as
    // well. The RGB text divides by 256: $44 = 68 gives 0.266 and $88 = 136 gives 0.531.
    std::size_t at = 0;
    for (const char* key : {"UserColorRGB0=0.266 0.266 0.531", "UserColor0=$00884444",
                            "UserFont0=", "UserColor7=", "edRefreshLimitMSec=750", "TBLA=55",
                            "TBLD=", "TBLO=", "CircleResolution=", "ShadeEdgeIntensity=",
                            "BWEdgeWidth=", "DrawLightOnMove=", "PickOnMove=", "DoubleBufferMode=2",
                            "MouseMode=2", "DrawTriads=", "SharedViewerTM=", "Multithreading=0"}) {
        const std::size_t next = ini.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << " after " << at << "\n" << ini;
        at = next;
    }
    EXPECT_NE(ini.find("cbShowLog="), std::string::npos);

    Reg = std::make_unique<TSysRegistry>("Qv", rkIniFile, Dir / "Registry.ini");
    // New parameters and attributes, so that the values below can come from the file and not from
    // the objects that were saved.
    TViewerGraphicParams q;
    auto attrs = TUserAttributeList::CreateStandard({}, {});
    LoadGlobalViewParams(*Reg, q, *attrs);
    EXPECT_EQ(q.LightAmbient, 55);
    EXPECT_EQ(q.MouseMode, 2);
    EXPECT_FALSE(q.Multithreading);
    EXPECT_EQ(attrs->GetAttr(TUserAttributeList::uaComments).FontParams().Name, "Courier");
    EXPECT_EQ(attrs->GetAttr(TUserAttributeList::uaComments).FontParams().Size, 12);
    EXPECT_EQ(attrs->GetAttr(TUserAttributeList::uaSec4).Color(), TColor(0xFF80FF));
}

TEST_F(TViewerStoreTest, LoadDefaultsAndRepairs) {
    TViewerGraphicParams p;
    // Set away from their defaults on purpose. Missing keys are treated in two ways: the circle
    // resolution keeps the 35 given here, while mouse mode, SharedViewerTM and Multithreading go
    // to fixed defaults whatever p held.
    p.SharedViewerTM = false;
    p.MouseMode = 1;
    p.CircleResolution = 35;
    p.Multithreading = false;
    Reg->WriteString("Graphic3D", "UserColor0", "$00112233");
    Reg->WriteString("Graphic3D", "UserColor2", "$00112233"); // "no show" like "normal"
    Reg->WriteString("Graphic3D", "UserColor3", "kaputt");
    Reg->WriteString("Graphic3D", "TBLA", "viel");
    LoadGlobalViewParams(*Reg, p, *Attrs);
    EXPECT_EQ(p.CircleResolution, 35) << "missing: the control's value";
    EXPECT_EQ(p.LightAmbient, 70) << "unreadable: the control's value";
    EXPECT_EQ(p.MouseMode, 0);
    EXPECT_TRUE(p.SharedViewerTM);
    EXPECT_TRUE(p.Multithreading);
    // A stored no-show colour equal to the normal one would make the two indistinguishable, so
    // loading replaces it with grey.
    EXPECT_EQ(Attrs->GetAttr(TUserAttributeList::uaNoShow).Color(), clGray);
    EXPECT_EQ(Attrs->GetAttr(TUserAttributeList::uaComments).Color(), clBlack);
    EXPECT_EQ(Attrs->GetAttr(TUserAttributeList::uaLabel).Color(), clBtnFace);
}

TEST(TUserAttributeListTest, FontsColoursAndTheDictionary) {
    auto a = TUserAttributeList::CreateStandard({"Arial", 9, 0, "B"}, {});
    auto& label = a->GetAttr(TUserAttributeList::uaLabel);
    label.SaveSettings();
    label.SetFont("");
    EXPECT_EQ(label.Font(), "\"Arial\" /Size=9 /Color=$0 /Style=B") << "empty: no change";
    // Parts that are empty or left out keep their value: the name, colour and style stay, and the
    // size alone changes to 14.
    label.SetFont("\"\" /Size=14");
    EXPECT_EQ(label.Font(), "\"Arial\" /Size=14 /Color=$0 /Style=B");
    label.SetColor(clRed);
    // Saved on the single attribute, restored through the list. Font and colour both go back to
    // the state at SaveSettings.
    a->RestoreSettings();
    EXPECT_EQ(label.Font(), "\"Arial\" /Size=9 /Color=$0 /Style=B");
    EXPECT_EQ(label.Color(), clBtnFace);
    // An id can be in the list once; adding it again throws, and so does asking for one that is
    // not there.
    EXPECT_THROW(a->Add(TUserAttributeList::uaSec1, 0), TUserAttributeList::eMinor);
    TUserAttributeList empty;
    EXPECT_THROW(empty.GetAttr(TUserAttributeList::uaPrim), TUserAttributeList::eMinor);
}

TEST(TViewerUserColorTest, SetUserColorWritesItsColourTableEntry) {
    GlxResetState();
    std::uint32_t clock = 0;
    TTestViewer v(&clock);
    v.SetUserColor(TUserAttributeList::uaComments, RGBToColor(128, 255, 0));
    float r, g, b;
    glxReadColorTable(5, r, g, b);
    // 128 gives exactly 0.5, as 128 / 256 does, yet 255 still reaches the full 1.0.
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(g, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_EQ(v.GetUserColor(TUserAttributeList::uaComments), RGBToColor(128, 255, 0));
    // A value outside the enumeration is refused with an exception.
    EXPECT_ANY_THROW(v.SetEdgeMode(static_cast<TEdgeDrawMode>(3)));
    GlxResetState();
}

TEST_F(TViewerTest, TheScreenTripodTurnsWithTheView) {
    // A turn of 30 degrees about Z alone, so that the traced angles must come back as 30, 0 and 0
    // in the order Z, Y, X.
    V.SetViewMatrix(AxisRotationMatrix(2, static_cast<float>(30 * std::numbers::pi / 180)));
    V.RefreshView();
    V.Tick();
    const std::vector<std::string> tripod = V.K().From("glPushMatrix");
    // Stops the test when the trace is too short, because the lines below index up to 4.
    ASSERT_GE(tripod.size(), 5u);
    // The trace kernel's screen mapping is the identity: the foot is the window point.
    EXPECT_EQ(tripod[1], "glTranslatef(55,55,0.1)");
    EXPECT_EQ(tripod[2], "glRotatef(30,0,0,1)");
    EXPECT_EQ(tripod[3], "glRotatef(0,0,1,0)");
    EXPECT_EQ(tripod[4], "glRotatef(0,1,0,0)");
    EXPECT_NE(std::find(tripod.begin(), tripod.end(), "glVertex3f(0,0,45)"), tripod.end())
        << "45 pixel axes";

    V.Params().DrawTriads = false;
    V.K().Clear();
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(V.K().Count("glPushMatrix"), 0) << "\"Koordinatenkreuze\" off";
}

TEST_F(TViewerTest, EachPassGivesTheDrawContextTheViewScale) {
    ASSERT_NE(V.DrawContext(), nullptr);
    V.SetViewMatrix(ScaleMatrixV({3, 3, 3}));
    V.RefreshView();
    V.Tick();
    EXPECT_DOUBLE_EQ(V.DrawContext()->ViewScale(), 3);
    EXPECT_FALSE(V.DrawContext()->Picking());
}

TEST_F(TViewerTest, ExecuteModalRunsWithoutTheRenderingContext) {
    // Begins with a valid context, so that there is one to release before the call and to restore
    // after it.
    V.K().ValidValue = true;
    V.K().Clear();
    V.ExecuteModal([&] {
        V.K().Lines.push_back("Exec");
        V.K().ValidValue = false; // the released context
    });
    EXPECT_EQ(V.K().Lines, (std::vector<std::string>{"OnInvalidate()", "Exec", "OnValidate()"}));
}

TEST(TViewerLibraryListTest, TheViewersKeepTheGlobalLibraryWhileOneLives) {
    std::uint32_t clock = 0;
    // Needs a clean start: a viewer still alive from another test would already hold the library.
    // The nested blocks then end b before a, and the library must survive until the last one goes.
    ASSERT_EQ(GlobalOpenBinaryLibrary(), nullptr);
    {
        TTestViewer a(&clock);
        {
            TTestViewer b(&clock);
            EXPECT_NE(GlobalOpenBinaryLibrary(), nullptr);
        }
        EXPECT_NE(GlobalOpenBinaryLibrary(), nullptr) << "one viewer still lives";
    }
    EXPECT_EQ(GlobalOpenBinaryLibrary(), nullptr);
}

} // namespace
