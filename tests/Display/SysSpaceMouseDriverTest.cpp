// Tests of the 3D mouse against a fake library: statuses with and without the library and the
// device, the kept connection, events as records with their display texts, the settings page's
// values and storage, and the viewer's axis steps.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <map>
#include <numbers>

#include "FSpaceMouseControlCenter.h"
#include "FViewer.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysRegistry.h"
#include "SysSpaceMouseDriver.h"
#include "TraceDrawKernel.h"

namespace {

// The fake library's controls, through its own handle.
struct TFake {
    // Opening a library that is already loaded yields the same instance, so these controls act on
    // the state the driver sees when it opens the same path. The handle is set before the body
    // runs because Sym needs it. Reset then clears what an earlier test may have left behind.
    TFake() : Handle(::dlopen(QV_FAKE_SPNAV, RTLD_NOW | RTLD_LOCAL)) {
        Reset = Sym<void (*)(int)>("fake_spnav_reset");
        Motion = Sym<void (*)(int, int, int, int, int, int)>("fake_spnav_push_motion");
        Button = Sym<void (*)(int, int)>("fake_spnav_push_button");
        Other = Sym<void (*)()>("fake_spnav_push_other");
        OpenCount = Sym<int (*)()>("fake_spnav_open_count");
        Reset(0);
    }
    ~TFake() { ::dlclose(Handle); }
    // The caller names the function type and nothing checks it, so it must match the signature in
    // the fake library.
    template <class F> F Sym(const char* Name) {
        return reinterpret_cast<F>(::dlsym(Handle, Name));
    }
    void* Handle;
    void (*Reset)(int);
    void (*Motion)(int, int, int, int, int, int);
    void (*Button)(int, int);
    void (*Other)();
    int (*OpenCount)();
};

// Keeps the latest text per control, so an earlier message is overwritten. The callback points to
// this object, which must stay in place while the driver reports.
struct TShown {
    std::map<TSpaceMouseDriver::TControl, std::string> Text;
    void Bind(TSpaceMouseDriver& D) {
        D.OnShowText = [this](TSpaceMouseDriver::TControl C, const std::string& S) { Text[C] = S; };
    }
};

TEST(TSpaceMouseDriverTest, StatusesWithoutLibraryOrDevice) {
    {
        // No library of this name is expected, so the load must fail before a connection is tried.
        TSpaceMouseDriver d("libspnav-nicht-da.so.0");
        TShown shown;
        shown.Bind(d);
        EXPECT_FALSE(d.LoadDriver());
        EXPECT_EQ(d.Status(), siappMissingDLL);
        EXPECT_EQ(shown.Text[TSpaceMouseDriver::ErrorStatus],
                  "SpaceMouse Driver libspnav-nicht-da.so.0 not installed");
        EXPECT_EQ(shown.Text[TSpaceMouseDriver::DriverStatus], "siappMissingDLL");
    }
    TFake fake;
    fake.Reset(-1); // no daemon
    TSpaceMouseDriver d(QV_FAKE_SPNAV);
    TShown shown;
    shown.Bind(d);
    EXPECT_FALSE(d.LoadDriver());
    EXPECT_EQ(d.Status(), siappNoDevice);
    EXPECT_EQ(shown.Text[TSpaceMouseDriver::ErrorStatus],
              std::string("SpaceMouse Driver ") + QV_FAKE_SPNAV +
                  " initializing fails: Error=siappNoDevice");
    // Without a connection there is no descriptor to wait on, which is reported as -1.
    EXPECT_EQ(d.Fd(), -1);
}

TEST(TSpaceMouseDriverTest, TheConnectionIsOpenedOnceAndEventsBecomeRecords) {
    TFake fake;
    TSpaceMouseDriver d(QV_FAKE_SPNAV);
    TShown shown;
    shown.Bind(d);
    std::vector<TSiappEventData> got;
    d.EventHandler = [&](TSiappEventData& E) {
        got.push_back(E);
        return E.Event == si_MOTION_EVENT || E.Event == si_BUTTON_EVENT;
    };
    ASSERT_TRUE(d.LoadDriver());
    EXPECT_EQ(d.Status(), siappIdle);
    EXPECT_NE(shown.Text[TSpaceMouseDriver::ErrorStatus].find("initialized"), std::string::npos);
    // A second load succeeds without connecting again, as the open count of 1 shows.
    EXPECT_TRUE(d.LoadDriver());
    EXPECT_EQ(fake.OpenCount(), 1) << "kept, not opened again";
    EXPECT_GE(d.Fd(), 0);

    fake.Motion(1, 2, 3, 4, 5, 6);
    // The motion must be taken from the queue although nobody receives it. Left there, it would
    // arrive after activation and make five events instead of four.
    d.Poll();
    EXPECT_TRUE(got.empty()) << "idle: events are dropped";

    d.Activate();
    EXPECT_EQ(d.Status(), siappReady);
    fake.Motion(1, -2, 3, 4, 5, -6);
    fake.Button(1, 0);
    // The first argument says pressed or released, the second is the button's number. Buttons 0
    // and 4 are held at this point, giving the mask 0x01 + 0x10 = 0x11, and the release of button
    // 0 leaves 0x10.
    fake.Button(1, 4);
    fake.Button(0, 0);
    d.Poll();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Event, si_MOTION_EVENT);
    EXPECT_EQ(got[0].TY, -2);
    EXPECT_EQ(got[0].RZ, -6);
    EXPECT_EQ(got[2].btnDown, 0x11u);
    EXPECT_EQ(got[3].btnReleased, 0x1u);
    EXPECT_EQ(got[3].btnDown, 0x10u);
    EXPECT_EQ(shown.Text[TSpaceMouseDriver::MotionStatus],
              "si_MOTION_EVENT TX=1 TY=-2 TZ=3 RX=4 RY=5 RZ=-6");
    // The text shows the masks in hexadecimal, padded to four places, so 10 stands for button 4.
    // It belongs to the last event, the release.
    EXPECT_EQ(shown.Text[TSpaceMouseDriver::ButtonStatus],
              "si_BUTTON_EVENT Btn=  10 pressed=   0 released=   1");
    d.Deactivate();
    EXPECT_EQ(d.Status(), siappIdle);
}

class TSpaceMouseFrameTest : public testing::Test {
protected:
    TTempFolder Dir;
    // Uses the path of Dir and is therefore declared after it. The settings go into a file in that
    // folder.
    TSysRegistry Reg{"Qv", rkIniFile, Dir / "Registry.ini"};
};

TEST_F(TSpaceMouseFrameTest, ThresholdSensitivityAndSettings) {
    TSpaceMouseControlCenterFrame f("libspnav-nicht-da.so.0");
    f.Settings = &Reg;
    EXPECT_EQ(SpaceMouseControlCenter(), &f);
    // The frame is reachable through one global accessor, so a second one must be refused while
    // the first lives.
    EXPECT_ANY_THROW(TSpaceMouseControlCenterFrame second);
    struct {
        int Pos, Threshold, Sensitivity;
    } rows[] = {{-8, 0, 0}, {0, 100, 10}, {8, 200, 20}, {-3, 63, 7}};
    // Position 0 means 100 and 10, and a step is worth 12.5 and 1.25. Position -3 gives 62.5 and
    // 6.25, for which 63 and 7 are expected.
    for (const auto& r : rows) {
        f.ThresholdPos = f.SensitivityPos = r.Pos;
        EXPECT_EQ(f.Threshold(), r.Threshold) << r.Pos;
        EXPECT_EQ(f.Sensitivity(), r.Sensitivity) << r.Pos;
    }
    // "aktiv" without the library: unchecked again and saved so.
    f.ThresholdPos = 4;
    f.ActiveClick(true);
    EXPECT_FALSE(f.Active);
    // Changes the value in memory only, so the 4 after loading must come from what the click
    // stored.
    f.ThresholdPos = 0;
    f.LoadParams();
    EXPECT_EQ(f.ThresholdPos, 4);
    EXPECT_FALSE(f.Active);
}

// ---- The viewer's side ----

class TViewerSpaceMouseTest : public testing::Test {
protected:
    void SetUp() override {
        V.CreateViewChange(0);
        // Collects the timer requests as text, so their order can be checked without a real timer.
        V.OnSiappTimer = [this](bool Run) { Timer += Run ? "start " : "stop "; };
    }
    TSpaceMouseControlCenterFrame Frame{"libspnav-nicht-da.so.0"};
    // The viewer's time source. It stays at 0 in these tests, so the results do not depend on real
    // time.
    std::uint32_t Clock = 0;
    TViewerForm V{std::make_unique<TTraceDrawKernel>(), [this] { return Clock; }};
    std::string Timer;
};

TEST_F(TViewerSpaceMouseTest, AxisValuesThroughDeadZoneAndSensitivity) {
    struct {
        int V, T, S, Expected;
    } rows[] = {
        {100, 100, 10, 0},  // exactly the threshold
        {-100, 100, 10, 0}, // and its negative
        {350, 100, 10, 25}, {-350, 100, 10, -25}, {19, 0, 10, 1}, {350, 100, 0, 0},
    };
    for (const auto& r : rows) {
        // The threshold is taken off the magnitude and the rest scaled by S / 100 with the sign
        // kept: (350 - 100) * 10 / 100 = 25. Fractions are cut off, so 19 with threshold 0 gives
        // 1, not 2.
        EXPECT_EQ(TViewerForm::SiappAxisValue(r.V, r.T, r.S), r.Expected) << r.V;
    }
}

TEST_F(TViewerSpaceMouseTest, OnlyTheAxesBeyondTheDeadZoneAct) {
    TSiappEventData e;
    e.Event = si_MOTION_EVENT;
    e.TZ = 50; // within the dead zone
    // Beyond the threshold of 100 there remain (300 - 100) * 10 / 100 = 20, the value in the zoom
    // below.
    e.TY = 300;
    EXPECT_TRUE(V.SpaceMouseEvent(e));
    // Only the zoom: exp(20 / 200).
    EXPECT_NEAR(V.GetViewScale(), std::exp(0.1), 1e-12);
    EXPECT_EQ(V.ViewMatrix()[12], 0);
    EXPECT_EQ(Timer, "start ");
    EXPECT_TRUE(V.SpaceMouseEvent(e));
    EXPECT_EQ(Timer, "start stop start ") << "the running change goes on";
    // Stands for the timer running out: with no further motion the view change is finished.
    V.SiappTimer();
    EXPECT_EQ(Timer, "start stop start stop ");
    EXPECT_EQ(V.ViewChange()->KShiftP, ksNone) << "ended";

    // Starts from a blank record so that the earlier motion values are gone. A button event counts
    // as handled, a zero event does not.
    e = TSiappEventData{};
    e.Event = si_BUTTON_EVENT;
    EXPECT_TRUE(V.SpaceMouseEvent(e));
    e.Event = si_ZERO_EVENT;
    EXPECT_FALSE(V.SpaceMouseEvent(e));
}

TEST_F(TViewerSpaceMouseTest, TheFiveStepsInOrder) {
    // Rotation about view Z by RY and about X by -RZ, each through the dead zone.
    TSiappEventData e;
    e.Event = si_MOTION_EVENT;
    e.RY = 400;  // (400 - 100) * 10 / 100 = 30 degrees
    e.RZ = -200; // -(-200) → 10 degrees about X
    V.SpaceMouseEvent(e);
    // The angles are narrowed to single precision on purpose: a double angle could differ by more
    // than the tolerance of 1e-9 used below.
    const auto rad = [](double D) { return static_cast<float>(D * std::numbers::pi / 180); };
    // Rotations about different axes do not commute, so swapping the two factors would give
    // another matrix and fail the comparison.
    const TMatrix expected =
        MultiplyMatrix(AxisRotationMatrix(2, rad(30)), AxisRotationMatrix(0, rad(10)));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(V.ViewMatrix()[i], expected[i], 1e-9) << i;
    }
}

} // namespace
