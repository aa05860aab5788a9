// Tests of the viewer's form controls without widgets: settings controls shared between
// viewers, colour and font dialogs, page choices, the edge buttons' group with "+", the
// context menu's check marks and its pop-up.
#include <gtest/gtest.h>

#include "FViewerParams.h"
#include "QvTestSupport.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"

namespace {

// Two viewers, A and B, live side by side in the fixture, and the tests change a setting through
// one of them and look for its effect on the other. The effect is read from the parameters, the
// pending draw job and the stored settings. Dialogs are replaced by lambdas and drawing goes to
// trace kernels, so no widgets are needed. This subclass supplies a clock under the test's control
// and records the show modes it is told about.
class TParamsViewer : public TViewerForm {
public:
    explicit TParamsViewer(std::uint32_t* Clock)
        : TViewerForm(std::make_unique<TTraceDrawKernel>(), [Clock] { return *Clock; }) {}
    std::vector<int> ShowModes;

protected:
    void ShowModeChanged(int Mode) override { ShowModes.push_back(Mode); }
};

class TViewerParamsTest : public testing::Test {
protected:
    // The viewers are members and so already exist when this runs; the mode set here governs what
    // the tests read and store.
    void SetUp() override {
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Viewer", "", 0);
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
    }
    // The cases of the suite share one process and its settings file: each starts on none.
    void TearDown() override {
        // The sections are erased while the settings object and the mode of the test are still in
        // place, before both are given back.
        AppSettings().EraseSection("Graphic3D");
        AppSettings().EraseSection("TSysLogForm");
        FreeAppSettings();
        SetRegistryMode(FMode);
    }
    // Empties both slots, as a tick would.
    void Settle() {
        // Afterwards DrawJob is djNone for both viewers, so a later djDraw can only come from the
        // action under test.
        A.RefreshView();
        B.RefreshView();
        A.Tick();
        B.Tick();
    }
    int FMode = 0;
    // Declared before the viewers, since members are initialised in this order and the viewers may
    // ask for the time while they are built.
    std::uint32_t Clock = 0;
    TParamsViewer A{&Clock}, B{&Clock};
};

TEST_F(TViewerParamsTest, SettingsControlsReachTheOtherViewers) {
    struct TRow {
        const char* Control;
        int Value;
        const char* Key;
        bool Shared; // loaded into the other viewer and redrawn
    };
    const TRow rows[] = {
        {"tbLightAmbient", 30, "TBLA", true},
        {"edCircleResolution", 25, "CircleResolution", true},
        {"edDoubleBuffer", 0, "DoubleBufferMode", true},
        {"cbDrawTriads", 0, "DrawTriads", true},
        {"cbMultithreading", 1, "Multithreading", false}, // only saved, nothing redrawn
        {"cbSharedViewerTM", 0, "SharedViewerTM", false},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Control);
        Settle();
        const TGraphicParamControl& c = GraphicParamControl(r.Control);
        // For the settings that are not shared, B must keep the value it had before the change.
        const int before = GraphicParamValue(B.Params(), c);
        GraphicParamChanged(A, c, r.Value);
        EXPECT_EQ(GraphicParamValue(A.Params(), c), r.Value);
        // The default of -1 is none of the table's values, so a key that was not written shows up.
        EXPECT_EQ(AppSettings().ReadInteger("Graphic3D", r.Key, -1), r.Value);
        EXPECT_EQ(GraphicParamValue(B.Params(), c), r.Shared ? r.Value : before);
        EXPECT_EQ(A.DrawJob(), r.Shared ? djDraw : djNone);
        EXPECT_EQ(B.DrawJob(), r.Shared ? djDraw : djNone);
    }
    // The kernels hold converted values: the 30 set above arrives as 77 and the circle resolution
    // of 25 as 0.5.
    EXPECT_EQ(B.DrawKernel().GlobalAmbient, 77) << "the light reached the other kernel";
    EXPECT_DOUBLE_EQ(B.DrawKernel().CircleResolution(), 0.5);
}

TEST(TViewerParamsTableTest, EachControlHasOneSettingOfItsOwn) {
    const auto& all = GraphicParamControls();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TGraphicParamControl& c = all[i];
        // Comparing the two null tests for inequality means that exactly one of the pointers is
        // set.
        EXPECT_NE(c.IntField == nullptr, c.BoolField == nullptr) << c.Name;
        EXPECT_EQ(c.Kind == TGraphicParamControl::gcCheckBox, c.BoolField != nullptr) << c.Name;
        // Checked in both directions: a drop-down needs an item for each value from 0 to Max, so
        // three for a Max of 2, and another kind must not have that number.
        EXPECT_EQ(c.Kind == TGraphicParamControl::gcDropDown,
                  c.Items.size() == static_cast<std::size_t>(c.Max + 1))
            << c.Name;
        // Comparing with the earlier entries covers each pair once. The null test comes first
        // because unset pointers equal one another.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(c.IntField && c.IntField == all[j].IntField) << c.Name;
            EXPECT_FALSE(c.BoolField && c.BoolField == all[j].BoolField) << c.Name;
        }
    }
    EXPECT_THROW(GraphicParamControl("tbNone"), std::exception);
}

TEST_F(TViewerParamsTest, AnotherStyleIsSavedAndReachesTheOthers) {
    MouseModeChanged(A, 2);
    EXPECT_NE(dynamic_cast<TViewChangeCatiaV5*>(A.ViewChange()), nullptr);
    EXPECT_NE(dynamic_cast<TViewChangeCatiaV5*>(B.ViewChange()), nullptr);
    EXPECT_EQ(AppSettings().ReadInteger("Graphic3D", "MouseMode", -1), 2);
    // This time the change starts from B, to show that it travels in the other direction as well.
    ShowLogChanged(B, true);
    EXPECT_TRUE(AppSettings().ReadBool("TSysLogForm", "cbShowLog", false));
    EXPECT_TRUE(A.Params().ShowLog);
}

TEST_F(TViewerParamsTest, ColourAndFontDialogs) {
    using U = TUserAttributeList;
    Settle();
    // Cancelled: nothing changes and nothing is saved.
    EXPECT_FALSE(UserColorClick(A, U::uaComments, 1, 2, [](TColor& C, int, int) {
        C = clRed;
        return false;
    }));
    EXPECT_EQ(A.GetUserColor(U::uaComments), clSkyBlue);
    EXPECT_FALSE(AppSettings().ValueExists("Graphic3D", "UserColor3"));
    EXPECT_EQ(A.DrawJob(), djNone);

    TColor offered = 0;
    int x = 0, y = 0;
    EXPECT_TRUE(UserColorClick(A, U::uaComments, 10, 20, [&](TColor& C, int X, int Y) {
        offered = C;
        x = X;
        y = Y;
        C = 0x123456;
        return true;
    }));
    EXPECT_EQ(offered, clSkyBlue);
    // One number checks both coordinates and their order: 10 * 100 + 20 is 1020, swapped ones
    // would give 2010.
    EXPECT_EQ(x * 100 + y, 1020);
    EXPECT_EQ(B.GetUserColor(U::uaComments), TColor(0x123456));
    EXPECT_EQ(B.DrawJob(), djDraw);

    EXPECT_TRUE(UserFontClick(B, U::uaLabel, 0, 0, [](std::string& F, int, int) {
        F = "\"Courier\" /Size=15";
        return true;
    }));
    EXPECT_EQ(A.UserAttributes().GetAttr(U::uaLabel).FontParams().Name, "Courier");
    EXPECT_EQ(A.UserAttributes().GetAttr(U::uaLabel).FontParams().Size, 15);
    EXPECT_FALSE(UserFontClick(B, U::uaComments, 0, 0, [](std::string& F, int, int) {
        F = "\"Courier\"";
        return false;
    }));
    EXPECT_NE(A.UserAttributes().GetAttr(U::uaComments).FontParams().Name, "Courier");
}

TEST(TViewerPagesTest, FindAndMovePages) {
    const std::vector<std::string> names = {"tsGraphic1", "tsMouse", "TSMOUSE", "tsFarben"};
    EXPECT_EQ(FindParameterPage(names, "tsfarben"), 3);
    // Names are compared without regard to case, so "TSMOUSE" at index 2 matches too and wins over
    // index 1.
    EXPECT_EQ(FindParameterPage(names, "tsMouse"), 2) << "the last one of the same name";
    EXPECT_EQ(FindParameterPage(names, "tsNone"), -1);
    EXPECT_EQ(FindParameterPage({}, ""), -1);
    // The entries with 0 are at 0, 2 and 3. They are returned from the back, so that taking out
    // one page does not shift the indices still to come.
    EXPECT_EQ(ParameterPagesToMove({0, 1, 0, 0, 5}), (std::vector<int>{3, 2, 0}));
    EXPECT_TRUE(ParameterPagesToMove({1, 2}).empty());
}

TEST_F(TViewerParamsTest, EdgeButtonsShareTheirGroupWithTheMirrorButton) {
    EXPECT_EQ(ViewerToolbarState(A).EdgeButton, 0);
    Settle();
    A.EdgeButtonClick(2);
    EXPECT_EQ(A.GetEdgeMode(), ecBlackWhite);
    EXPECT_EQ(A.DrawJob(), djDraw);
    A.AxisButtonClick(svmY);
    A.MirrorButtonClick();
    TViewerToolbarState s = ViewerToolbarState(A);
    EXPECT_TRUE(s.BtnPM);
    // The value -1 means that no edge button is pressed, although the edge mode itself is kept.
    EXPECT_EQ(s.EdgeButton, -1) << "pressing \"+\" releases the edge button";
    EXPECT_EQ(A.GetEdgeMode(), ecBlackWhite) << "the edges stay as they are";
    EXPECT_EQ(s.BtnPMCaption, "+");
    A.EdgeButtonClick(1);
    s = ViewerToolbarState(A);
    EXPECT_FALSE(s.BtnPM) << "pressing an edge button releases \"+\"";
    EXPECT_EQ(s.EdgeButton, 1);
    // The axis button is outside the group and stays pressed through both changes.
    EXPECT_TRUE(s.BtnY);
    EXPECT_THROW(A.EdgeButtonClick(3), std::exception);
}

TEST_F(TViewerParamsTest, MenuCheckMarks) {
    struct TRow {
        double Spacing;
        const char* Checked; // of "Gitter", "100", "200", "500", "Aus"
    };
    for (const TRow& r : {TRow{0, "00001"},
                          {100, "11000"},
                          {200, "10100"},
                          {500, "10010"},
                          {150, "10000"},
                          {-5, "00000"}}) {
        A.GitterNClick(r.Spacing);
        const TViewerMenuState m = ViewerMenuState(A);
        // One digit per menu item in the order of the table: a spacing of 200 gives "10100", the
        // grid and its 200 entry. A spacing of 150 has no entry of its own, and a negative one
        // checks neither the grid nor "Aus".
        std::string s;
        for (bool b : {m.Grid, m.Grid100, m.Grid200, m.Grid500, m.NoGrid}) {
            s += b ? '1' : '0';
        }
        EXPECT_EQ(s, r.Checked) << r.Spacing;
    }
    EXPECT_EQ(ViewerMenuState(A).ShowMode, 1);
    Settle();
    A.ShowModeClick(2);
    EXPECT_TRUE(A.NoShowChecked);
    A.ShowModeClick(0);
    EXPECT_FALSE(A.NoShowChecked);
    EXPECT_EQ(ViewerMenuState(A).ShowMode, 0);
    // Both clicks are reported in their order, including the return to mode 0.
    EXPECT_EQ(A.ShowModes, (std::vector<int>{2, 0}));
    EXPECT_EQ(A.DrawJob(), djDraw);
    A.SetParameterPanelVisible(true);
    EXPECT_TRUE(ViewerMenuState(A).Parameter);
}

TEST_F(TViewerParamsTest, TheStylesPopUpReachesTheShell) {
    std::vector<int> at;
    A.OnPopupContextMenu = [&](int X, int Y) { at = {X, Y}; };
    // The style is created by the viewer, whose pop-up handler must receive the coordinates when
    // the style asks for the menu.
    A.CreateViewChange(0);
    A.ViewChange()->OnPopUp(30, 40);
    EXPECT_EQ(at, (std::vector<int>{30, 40}));
}

} // namespace
