// The face data window and the face display settings on the offscreen platform: docking into a
// viewer and back with the settings saved and reloaded, the speed-button rows, and the list of
// active files with the placement field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include "DrawKernel.Gui.h"
#include "FFaceData.Gui.h"
#include "FFaceVisuSettings.Gui.h"
#include "FViewer.Form.Gui.h"
#include "FViewer.Gui.h"
#include "FaceFileTestSupport.h"
#include "OcdShapeKernel.h"
#include "OpenTmx.h"
#include "QvTestSupport.h"
#include "SpeedButtonGroup.Gui.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "TestAppFolders.h"

namespace {
// Reports a missing control but still returns the null pointer. T has to be the control's actual
// class, because static_cast does not verify it.
template <class T> T* Named(QWidget* W) {
    EXPECT_NE(W, nullptr);
    return static_cast<T*>(W);
}

// The members form a chain: the settings read the store, their window shows the settings, and the
// face window borrows that window's panels. Building follows this order and TearDown runs it
// backwards.
class FaceWindows : public OcdShapeTest {
protected:
    // This static method hides the one of the base class, so the base has to be called explicitly.
    // The drawing kernel starts after the shape kernel and is finished before it.
    static void SetUpTestSuite() {
        OcdShapeTest::SetUpTestSuite();
        DrawKernelGuiInitialize();
    }
    static void TearDownTestSuite() {
        DrawKernelGuiFinalize();
        OcdShapeTest::TearDownTestSuite();
    }
    void SetUp() override {
        OcdShapeTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        Settings = std::make_unique<TFaceVisuSettingsForm>(Store);
        SettingsGui = std::make_unique<TFaceVisuSettingsFormGui>(*Settings);
        Window = std::make_unique<TFaceDataFormGui>(Core, *SettingsGui);
        Viewer.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        Window.reset();
        SettingsGui.reset();
        Settings.reset();
        // The dictionary is reached through a global function and outlives the fixture, so
        // placements from one test would otherwise be found by the next.
        GetTmxDict().Clear();
    }
    QWidget* Setting(const char* Name) { return SettingsGui->Control(Name); }

    TTempFolder Tmp;
    // Uses Tmp in its initializer, so Tmp has to stay declared above it.
    TSysRegistry Store{"Qv", rkIniFile, Tmp / "Registry.ini"};
    TFaceDataForm Core;
    std::unique_ptr<TFaceVisuSettingsForm> Settings;
    std::unique_ptr<TFaceVisuSettingsFormGui> SettingsGui;
    std::unique_ptr<TFaceDataFormGui> Window;
    TViewerFormGui Viewer{"FaceViewer"};
};
} // namespace

TEST_F(FaceWindows, SpeedButtonRowsKeepAtMostOneDown) {
    QWidget row;
    auto* a = new QToolButton(&row);
    auto* b = new QToolButton(&row);
    // Both modes run on the same two buttons. Each pass has a group of its own, whose indices
    // follow the order of Add: a is 0 and b is 1.
    for (bool allUp : {false, true}) {
        SCOPED_TRACE(allUp ? "all up allowed" : "one always down");
        TSpeedButtonGroup g(allUp);
        g.Add(a);
        g.Add(b);
        std::vector<int> clicks;
        g.OnClick = [&](int I) { clicks.push_back(I); };
        a->click();
        EXPECT_EQ(g.Down(), 0);
        b->click();
        EXPECT_EQ(g.Down(), 1);
        EXPECT_FALSE(a->isChecked());
        b->click();
        // The second click on b releases it if all may be up, giving -1; otherwise b stays down at
        // 1. OnClick is called in both cases, which gives 0, 1, 1.
        EXPECT_EQ(g.Down(), allUp ? -1 : 1);
        EXPECT_EQ(clicks, (std::vector<int>{0, 1, 1}));
        // Setting the state from code may release the row even where a click may not, and it does
        // not call OnClick, so three clicks remain.
        g.SetDown(-1);
        EXPECT_EQ(g.Down(), -1) << "shown without a click";
        EXPECT_EQ(clicks.size(), 3u);
        // Cuts the buttons' connections before the group and the click list of this pass go out of
        // scope, since the buttons live on into the next pass.
        a->disconnect();
        b->disconnect();
    }
}

TEST_F(FaceWindows, DockingMovesPageAndPanelsAndConnectsTheSettings) {
    // Written before docking, because the settings are read from the store when the window is
    // docked.
    Store.WriteInteger(TFaceDataForm::SettingsSection, "Opacity", 50);
    Window->SetParentForm(&Viewer);
    QApplication::processEvents();
    QWidget* page = Window->Control("tsTFDParams");
    QTabWidget* viewerPages = Viewer.Form().pcViewer;
    // Docking moves the page instead of copying it: it has to be among the viewer's tabs, and the
    // window's own tab widget is then empty.
    ASSERT_GE(viewerPages->indexOf(page), 0);
    EXPECT_EQ(viewerPages->tabText(viewerPages->indexOf(page)), QString::fromUtf8("Flächen"));
    EXPECT_EQ(Window->findChild<QTabWidget*>("pcTFD")->count(), 0);
    QWidget* buttons = Setting("pnViewMode");
    EXPECT_EQ(buttons->parentWidget(), Viewer.TopPanel());
    EXPECT_EQ(buttons->y(), 0);
    EXPECT_GT(buttons->x(), 10) << "right of the viewer's own buttons";
    EXPECT_EQ(Setting("pnTopoViewMode")->parentWidget(), Viewer.TopPanel());
    EXPECT_TRUE(Setting("pnTopoViewMode")->isHidden());
    EXPECT_EQ(Setting("gbAnzeigeModus")->parentWidget(), Window->Control("pnAnzeigeModus"));
    EXPECT_EQ(Setting("gbAusleuchtung")->parentWidget(), Window->Control("pnAusleuchtung"));
    EXPECT_EQ(Setting("gbAusleuchtung")->pos(), QPoint(0, 0));
    EXPECT_EQ(Settings->Section(), "TFaceDataForm");
    // The stored 50 reaches both the slider and the button row, where the button with index 2
    // stands for it.
    EXPECT_EQ(Named<QSlider>(Setting("tbTFTransparency"))->value(), 50) << "the stored opacity";
    EXPECT_EQ(SettingsGui->TranspaButtons().Down(), 2);
    EXPECT_EQ(Core.DrawContext(), Viewer.Core().DrawContext());

    // Clicks go through the core and are saved when the viewer lets the window go.
    Named<QToolButton>(Setting("bTranspa4"))->click();
    // Opacity is a fraction in the settings but a percentage in the slider and the store, so 0.1
    // here is the 10 read further down.
    EXPECT_DOUBLE_EQ(Settings->Opacity(), 0.1);
    EXPECT_EQ(SettingsGui->TranspaButtons().Down(), 4);
    Named<QToolButton>(Setting("bFaceLin"))->click();
    EXPECT_EQ(Settings->DrawMode(), dmoSoftOutline);
    EXPECT_EQ(SettingsGui->TranspaButtons().Down(), -1) << "a draw-mode click releases the row";
    EXPECT_EQ(SettingsGui->DrawButtons().Down(), TFaceVisuSettingsForm::bFaceLin);
    // Moving the slider works like a click: 80 becomes 0.8, and the button row follows to index 3.
    Named<QSlider>(Setting("tbTFColoredShades"))->setValue(80);
    EXPECT_DOUBLE_EQ(Settings->ColorShading(), 0.8);
    EXPECT_EQ(SettingsGui->ColShadeButtons().Down(), 3);
    Named<QCheckBox>(Setting("cbTFDMirror"))->click();
    EXPECT_TRUE(Settings->YMirror());

    // Undocking does three things: it gives the page and panels back to their own windows, drops
    // the viewer's draw context and saves the settings.
    Window->SetParentForm(nullptr);
    EXPECT_LT(viewerPages->indexOf(page), 0);
    EXPECT_EQ(Window->findChild<QTabWidget*>("pcTFD")->indexOf(page), 0);
    EXPECT_EQ(buttons->parentWidget(), SettingsGui.get());
    EXPECT_EQ(Setting("gbAusleuchtung")->parentWidget(), SettingsGui.get());
    EXPECT_EQ(Core.DrawContext(), nullptr);
    // The defaults -1, "" and false differ from the expected values, so an entry that was never
    // written fails the check.
    EXPECT_EQ(Store.ReadInteger("TFaceDataForm", "Opacity", -1), 10);
    EXPECT_EQ(Store.ReadString("TFaceDataForm", "DrawMode", ""), "dmoSoftOutline");
    EXPECT_TRUE(Store.ReadBool("TFaceDataForm", "YMirror", false));

    // Docking again reloads what was saved.
    Window->SetParentForm(&Viewer);
    EXPECT_DOUBLE_EQ(Settings->Opacity(), 0.1);
    EXPECT_EQ(Named<QSlider>(Setting("tbTFTransparency"))->value(), 10);
    EXPECT_EQ(SettingsGui->DrawButtons().Down(), TFaceVisuSettingsForm::bFaceLin);
    // Gives the borrowed widgets back before TearDown destroys the windows that own them.
    Window->SetParentForm(nullptr);
}

TEST_F(FaceWindows, ActiveFilesListWithPlacementFieldAndRefresh) {
    TTestAppFolders folders("Qv-Tessaro-FaceGui");
    const std::string file = Tmp / "plate.stp";
    ASSERT_TRUE(WriteBoxFaceFile(file, {0, 0, 0}, {100, 100, 10}));
    TFaceProp entry;
    entry.Init(file);
    Window->SetParentForm(&Viewer);
    int refreshes = 0;
    // Read after docking, when the callback has to be set. The wrapper counts and then calls the
    // original, so the normal refresh still takes place.
    const auto refresh = Core.OnRefreshParent;
    ASSERT_TRUE(refresh);
    Core.OnRefreshParent = [&] {
        ++refreshes;
        refresh();
    };
    const std::vector<TFaceProp*> entries{&entry};
    // Loading the list refreshes the parent once; the later checks count on from this 1.
    Core.LoadTFDNames(&entries);
    auto* names = Named<QListWidget>(Window->Control("lbTFDNames"));
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->item(0)->text().toStdString(), "plate.stp");
    EXPECT_EQ(refreshes, 1);

    names->setCurrentRow(0);
    auto* tmx = Named<QLineEdit>(Window->Control("edTmx"));
    EXPECT_EQ(tmx->text().toStdString(), Core.FaceDataList()[0]->TMSeq());
    // No Enter is needed: the changed text alone sets the placement and refreshes. Z4 moves the
    // origin to a height of 4, compared with a small tolerance because it is a computed
    // floating-point value.
    tmx->setText("Z4");
    EXPECT_EQ(refreshes, 2);
    EXPECT_NEAR(TransformPoint3D(ZeroVector3D, Core.FaceDataList()[0]->TM())[2], 4, 1e-9);
    Named<QPushButton>(Window->Control("btnSaveTmx"))->click();
    EXPECT_TRUE(FileExists(Tmp / "plate.tmx")) << "the side file beside the face file";

    auto* visible = Named<QCheckBox>(Window->Control("cbVisible"));
    EXPECT_TRUE(visible->isChecked());
    // Switching the visibility from on to off is the third refresh, after loading and the new
    // placement.
    visible->click();
    EXPECT_FALSE(Core.Visible());
    EXPECT_EQ(refreshes, 3);

    // The ticket announces that the face data is about to go, and the list has to be empty as soon
    // as Send returns.
    TSysStringTicket unload(nullptr, "cmd.BeforeUnloadData", "", nullptr);
    unload.Send();
    EXPECT_EQ(names->count(), 0) << "no item outlives its face data";
    // Undocks while the refresh counter still exists, since the callback set above refers to it.
    Window->SetParentForm(nullptr);
}
