// Tests of the viewer core against the trace kernel with an injected clock: the job slot and
// its tick, status texts, draw events and a failing drawing, backgrounds, grids, the detail
// during view changes, and the graphic settings with their storage and user colours.
#include <gtest/gtest.h>

#include <stdexcept>

#include "FViewer.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "QvTestSupport.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "TraceDrawKernel.h"

namespace {

// Draws as the real kernel does: the background, then the static, origin, dynamic and
// owner-draw handlers.
class TDrawingKernel : public TTraceDrawKernel {
public:
    using TTraceDrawKernel::TTraceDrawKernel;
    // The base call comes first so that the trace starts with the "OnDraw" line, which Draws()
    // counts once per drawing.
    void OnDraw() override {
        TTraceDrawKernel::OnDraw();
        // All three colours go into a single trace line, so the Backgrounds test can compare a
        // whole pass with one string.
        Lines.push_back("Background " + ColorToName(BackgroundTopColor()) + " " +
                        ColorToName(BackgroundMiddleColor()) + " " +
                        ColorToName(BackgroundBottomColor()));
        // The loop holds pointers to the handlers, so each is read at the moment of drawing, in
        // the order static, origin, dynamic, owner-draw. A handler that is not set is skipped.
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
    // The clock is captured as a pointer: a test moves the viewer's time by writing its own
    // variable, which therefore has to outlive the viewer.
    explicit TTestViewer(std::uint32_t* Clock)
        : TViewerForm(std::make_unique<TDrawingKernel>(), [Clock] { return *Clock; }) {}
    // The cast holds because the constructor above hands a TDrawingKernel to the base class.
    TDrawingKernel& K() { return static_cast<TDrawingKernel&>(DrawKernel()); }
    std::vector<std::string> Gitter;
    int OnDrawCount = 0;

protected:
    // The counter is raised before the base call, so a pass in which a draw event throws is
    // counted as well.
    void OnDraw() override {
        ++OnDrawCount;
        TViewerForm::OnDraw();
    }
    // Logs axis and spacing, for example "X100". A cleared grid arrives with the character code 0
    // as its axis, which is written as the digit, so axis 0 with spacing 0 gives "00". The spacing
    // is cut to a whole number.
    void ChangeGitter(TGrid& G, char Axis, double Spacing) override {
        Gitter.push_back(std::string(1, Axis == 0 ? '0' : Axis) + IntToStr(int(Spacing)));
        // Only a positive spacing makes the grid visible and gives it lines; with zero it is
        // hidden and both counts are 0.
        G.Visible = Spacing > 0;
        G.NX = G.NY = Spacing > 0 ? 2 : 0;
        // The grid is recognised by its address, since the axis is 0 when it is being cleared.
        // Whatever is neither GitterX() nor GitterY() gets the third colour.
        G.ColorX = &G == &GitterX() ? 0x000001 : &G == &GitterY() ? 0x000002 : 0x000003;
    }
};

// Records the draw events' calls.
struct TEvents {
    std::string Log;
    // Lets a test run code in the middle of a drawing, such as a click or a step of the clock.
    std::function<void()> Hook;
    void A() {
        Log += "a";
        // Calling an empty std::function would throw std::bad_function_call, and most tests leave
        // the hook unset.
        if (Hook) {
            Hook();
        }
    }
    void B() { Log += "b"; }
    void Raise() {
        // Logged before the throw, so the log shows that the event was reached even though it
        // never returns normally.
        Log += "r";
        throw std::runtime_error("Zeichenfehler");
    }
};

// Member order matters here: Clock is declared before V, which keeps a pointer to it, and Hook
// before HookScope, which refers to it. Destruction runs the other way round, so neither reference
// dangles.
class TViewerTest : public testing::Test {
protected:
    void SetUp() override {
        GlxResetState();
        OpenUtilsInitialize();
        // The status calls are joined into one string of "field:text " parts, so a test checks
        // their order and number with a single comparison.
        V.OnSetStatusFeld = [this](int I, const std::string& S) {
            Status += IntToStr(I) + ":" + S + " ";
        };
        // Cleared last, so that lines traced while the viewer was set up are not counted by the
        // tests.
        V.K().Clear();
    }
    void TearDown() override { GlxResetState(); }
    // K() is not a const method, hence the cast; counting only reads the trace.
    int Draws() const { return const_cast<TTestViewer&>(V).K().Count("OnDraw"); }
    std::uint32_t Clock = 1000;
    TTestViewer V{&Clock};
    TEvents E;
    std::string Status;
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
};

// The viewer holds one waiting job, so the second refresh merges with the first. The second tick
// finds the slot empty and must neither draw nor write a status text, which is why just one
// Drawing and Idle pair is expected.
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

// A refresh displaces a waiting pick for good, while a pick never displaces a waiting drawing.
// With an empty slot the pick runs on the next tick.
TEST_F(TViewerTest, RefreshDropsAWaitingPickAndAPickWaitsBehindNothing) {
    int picks = 0;
    V.QueuePick(false, [&](const TPickResult&) { ++picks; });
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(Draws(), 1);

    // A pick asked for while a drawing waits is not queued.
    V.RefreshView();
    V.QueuePick(false, [&](const TPickResult&) { ++picks; });
    V.Tick();
    // The first tick spends the drawing; this one shows that the refused pick was dropped and not
    // merely delayed.
    V.Tick();
    EXPECT_EQ(picks, 0);

    V.QueuePick(true, [&](const TPickResult&) { ++picks; });
    // Drops the texts of the earlier drawings, so that only what the colour pick writes is
    // compared.
    Status.clear();
    V.Tick();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(V.K().Count("OnColorPick"), 1);
    EXPECT_EQ(Status, "0:Idle ") << "colour picking leaves the status field alone";
}

TEST_F(TViewerTest, ColourPickDrawingIsToldToStopAndRedrawsAfterwards) {
    // Starts as true, so the check below also fails if the hook is never called.
    bool answer = true;
    V.K().ColorPickHook = [&] {
        // Asks from inside the pick, as a running drawing would. The answer must be no, and the
        // interrupted drawing must be waiting in the slot after the tick.
        answer = V.ContinueDrawing();
        return EmptyPickResult();
    };
    // A pick may be queued without a callback; its result is then dropped.
    V.QueuePick(true, nullptr);
    V.Tick();
    EXPECT_FALSE(answer);
    EXPECT_EQ(V.DrawJob(), djDraw) << "the cut drawing is queued again";
}

// Busy and suspended viewers keep the waiting job instead of losing it: once ChangeBusy(false) is
// called, the next tick draws without another RefreshView().
TEST_F(TViewerTest, BusyAndSuspendedViewersRunNoJobs) {
    V.ChangeBusy(true);
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(Draws(), 0);
    EXPECT_FALSE(V.ContinueDrawing());
    V.ChangeBusy(false);
    V.Tick();
    EXPECT_EQ(Draws(), 1);

    // The switch is reached through a free function and is not part of this viewer, so it has to
    // be set back before the test ends or it would hold up the jobs of later tests.
    ViewerJobsSuspended() = true;
    V.RefreshView();
    V.Tick();
    ViewerJobsSuspended() = false;
    EXPECT_EQ(Draws(), 1);
    EXPECT_EQ(V.DrawJob(), djDraw);
}

// A click that arrives during a drawing is told not to run now and becomes the waiting job. That
// job makes ContinueDrawing() answer false, and the following tick hands the click to
// OnReplayClick.
TEST_F(TViewerTest, AClickDuringADrawingIsReplayedAfterIt) {
    // Only the address is used, as the identity of the sender; the value plays no part.
    const int button = 0;
    std::vector<std::string> replays;
    V.OnReplayClick = [&](const void* S) {
        // The replay is accepted only with the right sender and the status back at idle; otherwise
        // "?" makes the comparison fail.
        replays.push_back(S == &button && V.DrawStatus() == dsIdle ? "button, idle" : "?");
    };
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
    V.Tick();
    EXPECT_EQ(replays, std::vector<std::string>{"button, idle"});

    // During a pick the click is lost.
    V.K().PickHook = [&] {
        // The same call during a pick also refuses the click but stores nothing.
        runNow = V.DeferClickWhileDrawing(&button);
        return EmptyPickResult();
    };
    V.QueuePick(false, nullptr);
    V.Tick();
    // The first tick runs the pick; a stored click would be replayed by this one, so the count
    // staying at 1 proves the loss.
    V.Tick();
    EXPECT_FALSE(runNow);
    EXPECT_EQ(replays.size(), 1u);
}

// An event is identified by its object together with its method: E with A and other with A may
// both be registered. Events run in the order of registration, so B before A logs "ba".
TEST_F(TViewerTest, DrawEventsRunInOrderAndAssertOnRegisteringTwice) {
    TEvents other;
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::B));
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::A));
    V.RegisterDrawEvent(SysEvent(&other, &TEvents::A)); // another object: another event
    // The refused registration must leave the list as it was; otherwise the log of E would read
    // "baa" below.
    EXPECT_ANY_THROW(V.RegisterDrawEvent(SysEvent(&E, &TEvents::A)));
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(E.Log + "|" + other.Log, "ba|a");
    V.UnregisterDrawEvent(SysEvent(&E, &TEvents::B));
    EXPECT_ANY_THROW(V.UnregisterDrawEvent(SysEvent(&E, &TEvents::B)));
}

// Tick() keeps the exception to itself and reports it once for a series of failing passes. A pass
// that succeeds ends the series, so the next failure is reported again.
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

    // With Raise gone only B is left and the pass succeeds. Registering Raise again then brings
    // the second message.
    V.UnregisterDrawEvent(SysEvent(&E, &TEvents::Raise));
    V.RefreshView();
    V.Tick();
    V.RegisterDrawEvent(SysEvent(&E, &TEvents::Raise));
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(Hook.Shown.size(), 2u);
}

TEST_F(TViewerTest, Backgrounds) {
    // The expected shades follow from each colour byte: the top is 0.8 of it, the bottom goes 0.6
    // of the way to 255. For $88 = 136 that is 108.8, so $6D, and 136 + 0.6 * 119 = 207.4, so $CF.
    // For $44 = 68 it gives $36 and $B4.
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
    // The third case takes its middle colour from here and ignores uaPrim, although that is set in
    // every case.
    V.UserAttributes().GetAttr(TUserAttributeList::uaNoShow).SetColor(clGray);
    for (const TCase& c : cases) {
        // Without this, index 0 below would still be the background line of the first case.
        V.K().Clear();
        V.SetEdgeMode(c.Edges);
        V.NoShowChecked = c.NoShow;
        V.UserAttributes().GetAttr(TUserAttributeList::uaPrim).SetColor(c.Prim);
        V.RefreshView();
        V.Tick();
        EXPECT_EQ(V.K().From("Background")[0], c.Expected) << c.Why;
    }
    V.UserAttributes().GetAttr(TUserAttributeList::uaPrim).SetColor(0);
    // NoShowChecked is still true from the last case, so GetBackgroundColor() goes by uaPrim and
    // not by that switch. ColorToRGB() is needed because clBtnFace is a system colour index and
    // not an RGB value.
    EXPECT_EQ(V.GetBackgroundColor(), ColorToRGB(clBtnFace)) << "black means the button face";
}

// There are two triad switches with different effects: SetDrawTriads(false) leaves the grids in
// place, while Params().DrawTriads = false removes the grids and the triads together.
TEST_F(TViewerTest, GridsFollowTheAxisButtonsAndTheTriadsSwitch) {
    V.SetDrawTriads(false); // the module's switch: grids without triads
    V.RefreshView();
    V.Tick();
    EXPECT_EQ(V.Gitter, (std::vector<std::string>{"00", "00", "00"})) << "spacing 0: cleared";
    EXPECT_EQ(V.K().Count("glxLineBegin"), 0);

    // Forgets the three clearing calls, so the log holds only the fills made with the new spacing.
    V.Gitter.clear();
    V.SetGitterAbstand(100);
    auto drawnGrids = [&] {
        V.K().Clear();
        V.RefreshView();
        V.Tick();
        // A drawn grid of TTestViewer traces two glxLineBegin calls, hence the division. Triads
        // would add to the count, so the figure is a number of grids only while they are switched
        // off.
        return V.K().Count("glxLineBegin") / 2;
    };
    EXPECT_EQ(drawnGrids(), 3);
    EXPECT_EQ(V.Gitter, (std::vector<std::string>{"X100", "Y100", "Z100"}));
    V.BtnZ = true;
    EXPECT_EQ(drawnGrids(), 1) << "Z: grid Z only";
    V.BtnX = true;
    EXPECT_EQ(drawnGrids(), 1);
    // Three passes have run since the spacing was set, yet each grid was filled once: the axis
    // buttons choose what is drawn and do not invalidate the contents.
    EXPECT_EQ(V.Gitter.size(), 3u) << "valid grids are not filled again";
    V.SetDrawTriads(true);
    V.Params().DrawTriads = false;
    EXPECT_EQ(drawnGrids(), 0);
    EXPECT_EQ(V.K().Count("glxLineBegin"), 0) << "and no triads";
}

TEST_F(TViewerTest, ViewChangeStatisticsAndDetail) {
    // Makes one drawing that lasts exactly Ms for the viewer, because the event moves the clock in
    // the middle of Tick(). The event is removed at the end, as the next call registers it again
    // and a double registration raises.
    auto pass = [&](std::uint32_t Ms) {
        V.RefreshView();
        V.K().PickHook = nullptr;
        Clock += 1;
        // The drawing takes Ms on the clock.
        V.RegisterDrawEvent(SysEvent(&E, &TEvents::A));
        // Ms is captured by value because the hook stays in E after this lambda has returned.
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
    EXPECT_EQ(V.DrawKernel().Details(), dcDetailed);
    V.Params().DrawLightOnMove = false;

    pass(900); // first time above the limit: stored as the limit, which is not above it
    V.BeginCV();
    // The 900 ms are cut to 750. The detail is reduced only above the limit, so it stays at
    // dcDetailed.
    EXPECT_EQ(V.RefreshTimeStat().FMax, 750);
    EXPECT_EQ(V.DrawKernel().Details(), dcDetailed);
    pass(700);
    V.BeginCV();
    // The stored times are 750 and 700: their middle is 725 and each lies 25 away. 700 is within
    // 100 ms of the earlier value, so both are kept.
    EXPECT_EQ(V.RefreshTimeStatText(), "725±25 ms");
    EXPECT_EQ(V.RefreshTimeStat().FN, 2);
    pass(200); // more than 100 ms from the middle: the statistics restart
    V.BeginCV();
    // 200 lies 525 ms from the middle of 725, so the older times are discarded and this one stands
    // alone with a spread of 0.
    EXPECT_EQ(V.RefreshTimeStat().FN, 1);
    EXPECT_EQ(V.RefreshTimeStatText(), "200±0 ms");
}

// DetailClick() receives the state the box has already moved to and returns the state it should
// show. A plain click that landed on cbUnchecked is turned into cbGrayed, so the light drawing is
// reached with Shift.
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

// ---- Settings ----

TEST(TViewerSettingsTest, ApplyGraphicParamsConversions) {
    TTraceDrawKernel k;
    TSysVisuSettings visu("Test", clGray);
    TViewerGraphicParams p;
    p.LightOpaque = 40;
    p.LightAmbient = 70;
    p.CircleResolution = 0;
    p.ShadeEdgeIntensity = 5;
    p.DoubleBufferMode = 0;
    // One call fills both the kernel and the visual settings, and returns the texts for the
    // controls.
    const TGraphicParamLabels l = ApplyGraphicParams(p, k, visu);
    // 40 % of 255 is 102; the same 40 reaches the visual settings as the fraction 0.4.
    EXPECT_EQ(k.GlobalOpaque, 102);
    EXPECT_EQ(l.Opaque, "40 %");
    EXPECT_FLOAT_EQ(visu.FaceOpacity(), 0.4f);
    EXPECT_EQ(k.GlobalAmbient, 179); // 178.5 rounds away from zero
    EXPECT_EQ(l.Ambient, "70 %");
    // Position 0 gives 0.1 and not zero; the position 100 set below gives 2.0.
    EXPECT_DOUBLE_EQ(k.CircleResolution(), 0.1);
    EXPECT_DOUBLE_EQ(k.ShadeEdgeIntensity(), -50);
    EXPECT_EQ(k.DoubleBufferMode(), dbOff);
    p.CircleResolution = 100;
    ApplyGraphicParams(p, k, visu);
    EXPECT_DOUBLE_EQ(k.CircleResolution(), 2.0);
}

// Dir is declared before Reg, so the registry object is destroyed while its folder still exists.
class TViewerStoreTest : public testing::Test {
protected:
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
    // The registry object is destroyed before the file is read, so that the text on disk is
    // complete.
    Reg.reset();
    const std::string ini = ReadTextFile(Dir / "Registry.ini");
    std::size_t at = 0;
    // TColor keeps red in the lowest byte, so $00884444 is red $44, green $44, blue $88. The RGB
    // entry divides by 256: 68 / 256 = 0.266 and 136 / 256 = 0.531.
    for (const char* key : {"UserColorRGB0=0.266 0.266 0.531", "UserColor0=$00884444",
                            "UserFont0=", "UserColor7=", "edRefreshLimitMSec=750", "TBLA=55",
                            "TBLD=", "TBLO=", "CircleResolution=", "ShadeEdgeIntensity=",
                            "BWEdgeWidth=", "DrawLightOnMove=", "PickOnMove=", "DoubleBufferMode=2",
                            "MouseMode=2", "DrawTriads=", "SharedViewerTM=", "Multithreading=0"}) {
        // Each search starts at the previous hit, so a key written before its predecessor is not
        // found and the order is checked too.
        const std::size_t next = ini.find(key, at);
        ASSERT_NE(next, std::string::npos) << key << " after " << at << "\n" << ini;
        at = next;
    }
    // Searched from the beginning: the key must exist, but its place is left open.
    EXPECT_NE(ini.find("cbShowLog="), std::string::npos);

    Reg = std::make_unique<TSysRegistry>("Qv", rkIniFile, Dir / "Registry.ini");
    // Fresh parameters and attributes, so the values checked below can only come from the file or
    // the defaults.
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

// Two kinds of fallback meet here. CircleResolution and LightAmbient keep the value the caller
// passed in, whereas MouseMode, SharedViewerTM and Multithreading ignore it and take fixed
// defaults.
TEST_F(TViewerStoreTest, LoadDefaultsAndRepairs) {
    TViewerGraphicParams p;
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
    // Equal colours would make "no show" indistinguishable from "normal", so the stored value is
    // replaced by grey.
    EXPECT_EQ(Attrs->GetAttr(TUserAttributeList::uaNoShow).Color(), clGray);
    EXPECT_EQ(Attrs->GetAttr(TUserAttributeList::uaComments).Color(), clBlack);
    EXPECT_EQ(Attrs->GetAttr(TUserAttributeList::uaLabel).Color(), clBtnFace);
}

// SetFont() merges: only the parts given in the text replace the current ones. An empty text or an
// empty name therefore leaves "Arial" in place while /Size=14 is taken over.
TEST(TUserAttributeListTest, FontsColoursAndTheDictionary) {
    auto a = TUserAttributeList::CreateStandard({"Arial", 9, 0, "B"}, {});
    auto& label = a->GetAttr(TUserAttributeList::uaLabel);
    label.SaveSettings();
    label.SetFont("");
    EXPECT_EQ(label.Font(), "\"Arial\" /Size=9 /Color=$0 /Style=B") << "empty: no change";
    label.SetFont("\"\" /Size=14");
    EXPECT_EQ(label.Font(), "\"Arial\" /Size=14 /Color=$0 /Style=B");
    label.SetColor(clRed);
    // Saved on the single attribute but restored through the list; font and colour both return to
    // the state before the changes.
    a->RestoreSettings();
    EXPECT_EQ(label.Font(), "\"Arial\" /Size=9 /Color=$0 /Style=B");
    EXPECT_EQ(label.Color(), clBtnFace);
    // Each attribute can be in the list once, and asking an empty list for one raises instead of
    // returning a default.
    EXPECT_THROW(a->Add(TUserAttributeList::uaSec1, 0), TUserAttributeList::eMinor);
    TUserAttributeList empty;
    EXPECT_THROW(empty.GetAttr(TUserAttributeList::uaPrim), TUserAttributeList::eMinor);
}

// There is no fixture here, so the test resets the global glx state itself at both ends.
TEST(TViewerUserColorTest, SetUserColorWritesItsColourTableEntry) {
    GlxResetState();
    std::uint32_t clock = 0;
    TTestViewer v(&clock);
    v.SetUserColor(TUserAttributeList::uaComments, RGBToColor(128, 255, 0));
    float r, g, b;
    glxReadColorTable(5, r, g, b);
    // 128 becomes 0.5 and 255 becomes 1. A plain division by 255 would give about 0.502 for the
    // first.
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(g, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_EQ(v.GetUserColor(TUserAttributeList::uaComments), RGBToColor(128, 255, 0));
    // The value 3 lies outside the enumeration and must be refused.
    EXPECT_ANY_THROW(v.SetEdgeMode(static_cast<TEdgeDrawMode>(3)));
    GlxResetState();
}

} // namespace
