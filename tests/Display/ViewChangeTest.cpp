// Tests of the navigation styles with an injected timer, keyboard and panel: clicks and
// double clicks, the drag start, the keys and chords that choose the kind of change, the
// deferred end, the CATIA styles, and the viewer's view changes from the deltas.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "FViewer.h"
#include "SysGeom3D.h"
#include "TraceDrawKernel.h"
#include "ViewChange.h"

namespace {

// Feeds scripted mouse events to the view-change machine of a chosen style and reads the outcome
// from one log string, so a check on the text covers the order of the callbacks as well as their
// number. Key state, panel height, cursor and timer are faked through the environment; the timer
// is a mere flag that a test lets run out through Elapse. The later tests leave this harness and
// work on a viewer with a trace kernel, comparing the view matrix that wheel steps and mouse
// deltas produce.
class TNavigation {
public:
    // The callbacks capture this, so a navigation object has to stay where it was built: after a
    // move they would still write to the old object.
    explicit TNavigation(int Style) {
        TViewChangeEnv env;
        // The machine flips Y with this height: a press at 100 is stored as 600 - 100 = 500.
        env.PanelHeight = [] { return 600; };
        env.KeyDown = [this](TViewKey K) { return Keys.count(K) > 0; };
        env.CursorPos = [] { return TPixelPoint{1234, 567}; };
        env.StartTimer = [this] { Timer = true; };
        env.StopTimer = [this] { Timer = false; };
        V = CreateViewChange(Style, env);
        V->BeginChangeView = [this] { Log += "B "; };
        // OnPrepare runs while the machine is still inside its move handling, which lets a test
        // send further mouse events from there.
        V->PrepareChangeView = [this](int X, int Y) {
            Log += "P" + IntToStr(X) + "," + IntToStr(Y) + " ";
            if (OnPrepare) {
                OnPrepare();
            }
        };
        // Clears KShiftP, so a test that wants to see the pressed kind has to read it before the
        // drag ends.
        V->EndChangeView = [this] {
            Log += "E ";
            V->KShiftP = ksNone;
        };
        V->OnLeftClick = [this] { Log += "L "; };
        V->OnMiddleClick = [this] { Log += "M "; };
        V->OnDblClick = [this] { Log += "D "; };
        V->OnPopUp = [this](int X, int Y) { Log += "Pop" + IntToStr(X) + "," + IntToStr(Y) + " "; };
    }
    // The click timer elapses when it runs.
    void Elapse() {
        // Timer follows StartTimer and StopTimer; a stopped timer makes this a no-op, just as a
        // real one would stay silent.
        if (Timer) {
            V->MouseTimer();
        }
    }
    void Down(TMouseButton B, TDrawShiftState S, int X, int Y) {
        V->GLPaintBoxMouseDown(B, S, X, Y);
    }
    void Move(TDrawShiftState S, int X, int Y) { V->GLPaintBoxMouseMove(S, X, Y); }
    void Up(TMouseButton B, TDrawShiftState S, int X, int Y) { V->GLPaintBoxMouseUp(B, S, X, Y); }

    std::unique_ptr<TViewChange> V;
    std::set<TViewKey> Keys;
    bool Timer = false;
    std::string Log;
    std::function<void()> OnPrepare;
};

TEST(TViewChangeTest, AClickIsReportedWhenTheTimerElapses) {
    for (TMouseButton b : {mbLeft, mbMiddle}) {
        TNavigation n(0);
        n.Down(b, b == mbLeft ? ssLeft : ssMiddle, 100, 100);
        n.Move(b == mbLeft ? ssLeft : ssMiddle, 102, 101); // below the drag test
        n.Up(b, 0, 102, 101);
        EXPECT_EQ(n.Log, "") << "never at once";
        EXPECT_TRUE(n.Timer);
        n.Elapse();
        EXPECT_EQ(n.Log, "L ") << "left and middle clicks alike";
        EXPECT_EQ(n.V->MStatus, TViewChange::msIdle);
        // Still the press position, 600 - 100; the release at 101 would give 499.
        EXPECT_EQ(n.V->MouseY, 500) << "positions are bottom-up";
    }
}

TEST(TViewChangeTest, ADoubleClickReportsOnceAndStopsTheTimer) {
    for (int style : {0, 1, 2}) {
        TNavigation n(style);
        n.Down(mbLeft, ssLeft, 100, 100);
        n.Up(mbLeft, 0, 100, 100);
        n.Down(mbLeft, ssLeft, 100, 100);
        // The first click is held back for the timer, so the second press has to report it before
        // the double click.
        EXPECT_EQ(n.Log, "L D ") << style;
        n.Elapse();
        EXPECT_EQ(n.Log, "L D ") << "no second click from the timer, style " << style;
    }
}

// A drag starts once |dx| + |dy| exceeds 5. (3, 3) starts with 6 although neither offset alone
// would do; (10, -10) starts with 20, while a signed sum would give 0 and miss it.
TEST(TViewChangeTest, DragStartCountsBothOffsets) {
    struct {
        const char* Why;
        int DX, DY;
        bool Starts;
    } rows[] = {
        {"4 pixels", 2, 2, false},
        {"6 pixels", 3, 3, true},
        {"the falling diagonal", 10, -10, true},
        {"straight left", -6, 0, true},
        {"exactly 5", 5, 0, false},
    };
    for (const auto& r : rows) {
        for (int style : {0, 1}) {
            TNavigation n(style);
            // Style 0 drags with the left button, style 1 with the middle one.
            const TMouseButton b = style == 0 ? mbLeft : mbMiddle;
            const TDrawShiftState s = style == 0 ? ssLeft : ssMiddle;
            n.Down(b, s, 100, 100);
            n.Move(s, 100 + r.DX, 100 + r.DY);
            EXPECT_EQ(n.V->MStatus == TViewChange::msDrag, r.Starts) << r.Why << ", " << style;
        }
    }
}

// Keys are looked at in a fixed order when the drag starts, so with X and Ctrl both held the X
// rotation wins.
TEST(TViewChangeTest, StandardKeysAreReadAtDragStart) {
    struct {
        const char* Why;
        std::set<TViewKey> Keys;
        TKShift Kind;
    } rows[] = {
        {"X before Ctrl", {vkX, vkCtrl}, ksRotateX},
        {"C turns about Z", {vkC}, ksRotateZ},
        {"Ctrl", {vkCtrl}, ksRotateZY},
        {"Alt", {vkAlt}, ksRotateXY},
        {"Shift zooms", {vkShift}, ksScale},
        {"no key: the kind stays", {}, ksNone},
    };
    for (const auto& r : rows) {
        TNavigation n(0);
        n.Keys = r.Keys;
        n.Down(mbLeft, ssLeft, 100, 100);
        n.Move(ssLeft, 110, 100);
        EXPECT_EQ(n.V->KShift, r.Kind) << r.Why;
    }
    // Ctrl pressed only after the drag has started: the drag keeps its kind.
    TNavigation n(0);
    n.Down(mbLeft, ssLeft, 100, 100);
    n.Move(ssLeft, 110, 100);
    n.Keys = {vkCtrl};
    // From (110, 100) to (115, 98) is 5 to the right and 2 up, logged as P5,2. The move before it
    // only started the drag and logged B without a delta.
    n.Move(ssLeft, 115, 98);
    EXPECT_EQ(n.V->KShift, ksNone);
    n.Up(mbLeft, 0, 115, 102);
    EXPECT_EQ(n.Log, "B P5,2 E ") << "bottom-up deltas";
    // The end of the drag leaves ksMove behind, not the ksNone it ran with.
    EXPECT_EQ(n.V->KShift, ksMove);
}

TEST(TViewChangeTest, StandardMiddleChords) {
    TNavigation n(0);
    n.Keys = {vkCtrl}; // the chord's pan wins over Ctrl
    n.Down(mbMiddle, ssMiddle, 100, 100);
    EXPECT_EQ(n.V->KShiftP, ksMove);
    n.Move(ssMiddle, 110, 100);
    // The shift state of a press already contains the new button, that of a release no longer
    // contains the old one; the machine reads the chord from it.
    n.Down(mbLeft, ssMiddle | ssLeft, 110, 100);
    EXPECT_EQ(n.V->KShiftP, ksRotateZY) << "middle held, left pressed";
    // The second button restarts the click phase, so the 5 pixel limit applies again, counted from
    // the new press at 110.
    EXPECT_EQ(n.V->MStatus, TViewChange::msFirstClick);
    n.Move(ssMiddle | ssLeft, 120, 100);
    EXPECT_EQ(n.V->MStatus, TViewChange::msDrag);
    n.Up(mbLeft, ssMiddle, 120, 100);
    EXPECT_EQ(n.V->KShiftP, ksMove) << "left released, middle still down: panning again";
}

TEST(TViewChangeTest, AReleaseDuringAMoveEndsAfterTheMove) {
    TNavigation n(0);
    n.Down(mbLeft, ssLeft, 100, 100);
    n.Move(ssLeft, 110, 100);
    // The hook runs again for each delta that is handled: were the nested move not ignored, it
    // would call itself without end.
    n.OnPrepare = [&] {
        n.Move(ssLeft, 130, 100); // nested: ignored
        n.Up(mbLeft, 0, 120, 100);
        n.Log += "up ";
    };
    n.Move(ssLeft, 120, 100);
    // E comes after "up ", so the release was only noted inside the move and carried out once
    // PrepareChangeView had returned.
    EXPECT_EQ(n.Log, "B P10,0 up E ");
}

TEST(TViewChangeTest, CatiaStyles) {
    TNavigation v4(1);
    v4.Down(mbRight, ssRight, 10, 10);
    EXPECT_EQ(v4.Log, "Pop1234,567 ") << "right press while idle: the menu at the cursor";
    v4.Log.clear();
    v4.Down(mbMiddle, ssMiddle, 100, 100);
    v4.Move(ssMiddle, 110, 100);
    v4.Move(ssMiddle, 112, 100);
    // Alt arrives in the shift state here; Keys stays empty.
    v4.Down(mbRight, ssMiddle | ssRight | ssAlt, 112, 100);
    EXPECT_EQ(v4.V->KShiftP, ksRotateXY);
    EXPECT_EQ(v4.Log, "B P2,0 ") << "right press during a drag rotates, no menu";
    v4.Up(mbRight, ssMiddle, 112, 100);
    EXPECT_EQ(v4.V->KShiftP, ksScale) << "then zooms";
    // The state without ssMiddle ends the drag instead of adding a delta: no P3,0 appears before
    // the E.
    v4.Move(0, 115, 100); // middle no longer held: the missed release
    EXPECT_EQ(v4.Log, "B P2,0 E ");
    EXPECT_EQ(v4.V->MStatus, TViewChange::msIdle);

    // V5 rotates with the left button; a middle click is reported at once and leaves the
    // machine idle, so the next left press is a click.
    TNavigation v5(2);
    v5.Down(mbMiddle, ssMiddle, 100, 100);
    v5.Down(mbLeft, ssMiddle | ssLeft, 100, 100);
    EXPECT_EQ(v5.V->KShiftP, ksRotateZY);
    // No drag took place, so no EndChangeView has cleared the kind; the test does it by hand.
    v5.V->KShiftP = ksNone;
    v5.Up(mbLeft, ssMiddle, 100, 100);
    v5.Up(mbMiddle, 0, 100, 100);
    EXPECT_EQ(v5.Log, "M ");
    EXPECT_EQ(v5.V->MStatus, TViewChange::msIdle);
    v5.Down(mbLeft, ssLeft, 50, 50);
    v5.Up(mbLeft, 0, 50, 50);
    v5.Elapse();
    EXPECT_EQ(v5.Log, "M L ");
}

// ---- The viewer's view changes ----

class TViewerNavigationTest : public testing::Test {
protected:
    void SetUp() override {
        V.CreateViewChange(0);
        V.ViewChange()->KShiftP = ksNone;
    }
    // Read by the viewer's clock function, so it is declared before V and outlives it. It stays at
    // 0 in these tests.
    std::uint32_t Clock = 0;
    TViewerForm V{std::make_unique<TTraceDrawKernel>(), [this] { return Clock; }};
};

// One wheel step multiplies the scale by e^0.2, about 1.2214. From 4500 that would be about 5496,
// so the limit of 5000 applies.
TEST_F(TViewerNavigationTest, WheelZoomsAndStopsAt5000) {
    V.SetViewMatrix(ScaleMatrixV({4500, 4500, 4500}));
    V.MouseWheel(true);
    EXPECT_NEAR(V.GetViewScale(), 5000, 1e-6);
    V.SetViewMatrix(IdentityMatrix);
    V.MouseWheel(true);
    EXPECT_NEAR(V.GetViewScale(), std::exp(0.2), 1e-12);
    V.MouseWheel(false);
    V.MouseWheel(false);
    // One step up and two down from 1 leave a single step down.
    EXPECT_NEAR(V.GetViewScale(), std::exp(-0.2), 1e-12);
    EXPECT_EQ(V.ViewChange()->KShiftP, ksNone) << "reset at the end of each step";
}

// Each row starts from the identity matrix, so the result is the change alone. For Z the deltas 10
// and 20 give 1.5 * 30 = 45 degrees, for the 3D mouse 30 + 0 gives 30 degrees.
TEST_F(TViewerNavigationTest, DeltasBecomeViewMatrices) {
    struct {
        const char* Why;
        TKShift Kind;
        int X, Y;
        TMatrix Expected;
        bool ReleasesButtons;
    } rows[] = {
        {"about model Z by 1.5 (dx + dy)", ksRotateZ, 10, 20,
         MultiplyMatrix(AxisRotationMatrix(2, static_cast<float>(45 * std::numbers::pi / 180)),
                        IdentityMatrix),
         true},
        {"3D mouse about X by dx + dy", ksRotateSMX, 30, 0,
         AxisRotationMatrix(0, static_cast<float>(30 * std::numbers::pi / 180)), true},
        {"zoom", ksScale, 100, 100, ScaleMatrixV({std::exp(1.0), std::exp(1.0), std::exp(1.0)}),
         false},
    };
    for (const auto& r : rows) {
        V.SetViewMatrix(IdentityMatrix);
        V.BtnX = true;
        // With KShiftP at ksNone the kind in KShift decides; the last part of the test sets
        // KShiftP instead.
        V.ViewChange()->KShift = r.Kind;
        V.ViewChange()->KShiftP = ksNone;
        V.PrepareCV(r.X, r.Y);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(V.ViewMatrix()[i], r.Expected[i], 1e-9) << r.Why << " at " << i;
        }
        // Both rotations release the axis button, since the view no longer matches it; zooming
        // keeps the direction and the button.
        EXPECT_EQ(!V.BtnX, r.ReleasesButtons) << r.Why;
        EXPECT_EQ(V.DrawJob(), djDraw) << r.Why;
    }
    // Rotation in the view frame keeps the translation.
    TMatrix m = TranslationMatrixV({{5, 6, 7}});
    V.SetViewMatrix(m);
    V.ViewChange()->KShiftP = ksRotateZY;
    V.DoCV(30, 0);
    // Elements 12 to 14 hold the translation. Element 0 differing from 1 shows that the view did
    // turn.
    EXPECT_NEAR(V.ViewMatrix()[12], 5, 1e-12);
    EXPECT_NEAR(V.ViewMatrix()[14], 7, 1e-12);
    EXPECT_NE(V.ViewMatrix()[0], 1);
    // x is swallowed because the X key chooses a rotation; a has no such role and passes through.
    EXPECT_EQ(TViewerForm::FilterChangeViewKeys('x'), '\0');
    EXPECT_EQ(TViewerForm::FilterChangeViewKeys('a'), 'a');
}

} // namespace
