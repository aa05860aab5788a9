// The viewer's mouse and mode wiring on the offscreen platform: clicks and preselecting moves on
// the drawing panel start pick jobs, the mode buttons follow the core, the show-mode menu and
// the comment window.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FViewer.Gui.h"
#include "FMeasure.h"
#include "FViewer.Pick.Gui.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"

namespace {

// Feeds synthetic mouse and key events into viewer forms, or calls their core directly, and checks
// the resulting draw job, edit mode, button states and window visibility. Events go through
// sendEvent, so each one is handled before the helper returns and the tests can assert at once. A
// press reports its button as held, while a release or move reports none, which matches Qt's own
// convention. The later tests give the form a derived core through a factory and watch the
// undocking callback, then swap in a measuring window through global slots that must be cleared
// again.
void MouseTo(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton B = Qt::NoButton) {
    const Qt::MouseButtons held =
        Type == QEvent::MouseButtonPress ? Qt::MouseButtons(B) : Qt::MouseButtons();
    QMouseEvent e(Type, P, W->mapToGlobal(P), B, held, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// The application object receives the event, not a widget, so no window needs the focus.
void Key(QEvent::Type Type, int K) {
    QKeyEvent e(Type, K, Qt::NoModifier);
    QApplication::sendEvent(qApp, &e);
}

TEST(TViewerPickGuiTest, ClicksAndPreselectingMovesQueuePicks) {
    TViewerFormGui viewer("Viewer");
    viewer.resize(400, 300);
    QWidget* gl = viewer.GLPanel();
    TViewerForm& core = viewer.Core();

    MouseTo(gl, QEvent::MouseButtonPress, {20, 30}, Qt::LeftButton);
    MouseTo(gl, QEvent::MouseButtonRelease, {20, 30}, Qt::LeftButton);
    // Running the timer handler by hand ends the wait for a double click without an event loop.
    core.ViewChange()->MouseTimer(); // no second click came
    EXPECT_EQ(djPick, core.DrawJob());
    EXPECT_EQ(ccIdle, core.CenterChangedMode);
    EXPECT_EQ(20, core.ViewChange()->MouseX);
    // Qt counts y from the top, the core from the bottom: in a panel 280 pixels high, a click at
    // 30 would be stored as 250.
    EXPECT_EQ(gl->height() - 30, core.ViewChange()->MouseY) << "bottom-up";

    // A move without the switch or right Alt leaves the slot alone; with right Alt it picks.
    TViewerFormGui fresh("Fresh");
    // A second viewer is needed because the first one's slot already holds djPick.
    TViewerForm& c2 = fresh.Core();
    MouseTo(fresh.GLPanel(), QEvent::MouseMove, {5, 5});
    EXPECT_EQ(djNone, c2.DrawJob());
    // MouseTo passes no modifiers, so the key state has to come from this press, and the release
    // must wait until the move is done.
    Key(QEvent::KeyPress, Qt::Key_AltGr);
    MouseTo(fresh.GLPanel(), QEvent::MouseMove, {6, 6});
    Key(QEvent::KeyRelease, Qt::Key_AltGr);
    EXPECT_EQ(djPick, c2.DrawJob());
}

TEST(TViewerPickGuiTest, ModeButtonsFollowTheCoreAndTheShowModeMenu) {
    TViewerFormGui viewer("Viewer");
    TViewerPickControls& pc = viewer.PickControls();
    TViewerForm& core = viewer.Core();
    QToolButton* nsh = pc.ModeButton(vemShowNoShow);
    ASSERT_NE(nullptr, nsh);
    EXPECT_EQ("NSh", nsh->text().toStdString());
    EXPECT_FALSE(pc.ModeButton(vemMeasure)->isEnabled()) << "until a measuring window exists";
    EXPECT_TRUE(pc.ModeButton(vemManipulate)->isHidden());

    nsh->click();
    EXPECT_EQ(vemShowNoShow, core.ViewerEditMode());
    EXPECT_TRUE(nsh->isChecked());
    // The same button leaves its mode again: a second click falls back to vemSelect.
    nsh->click();
    EXPECT_EQ(vemSelect, core.ViewerEditMode());
    EXPECT_FALSE(nsh->isChecked());

    QMenu* menu = pc.ShowModeMenu();
    ASSERT_EQ(3, menu->actions().size());
    EXPECT_TRUE(menu->actions().at(1)->isChecked()) << "\"Show\" at start";
    menu->actions().at(2)->trigger();
    EXPECT_EQ(smNoShow, core.ShowMode());
    EXPECT_TRUE(core.NoShowChecked);
    // Shift on "NSh" flips the shown set through the menu.
    core.SetEditMode(vemShowNoShow, true, true);
    // The menu stood on entry 2 (smNoShow), so the flip leads back to entry 1 (smShow).
    EXPECT_TRUE(menu->actions().at(1)->isChecked());
    EXPECT_EQ(smShow, core.ShowMode());

    // A module viewer's comment window follows the comment mode.
    QWidget comment;
    TObject commentCore;
    core.CommentForm = &commentCore;
    pc.CommentWindow = &comment;
    core.SetViewerEditMode(vemComment);
    EXPECT_TRUE(comment.isVisible());
    EXPECT_TRUE(pc.ModeButton(vemComment)->isChecked());
    // Setting the mode that is already active switches it off, which hides the window and releases
    // the button.
    core.SetViewerEditMode(vemComment);
    EXPECT_FALSE(comment.isVisible());
    EXPECT_FALSE(pc.ModeButton(vemComment)->isChecked());
}

} // namespace

namespace {

class TDockedModuleViewer : public TViewerForm {
public:
    using TViewerForm::TViewerForm;
    std::function<void()> OnBeforeNoApplication;
    // Calls the function unconditionally, and an empty std::function would throw, so a test must
    // assign it before it undocks a viewer.
    void BeforeNoApplication() override { OnBeforeNoApplication(); }
};

TEST(TViewerPickGuiTest, BeforeNoApplicationComesFirstWhileStillDocked) {
    QWidget main;
    auto* dock = new QWidget(&main);
    main.show();
    TViewerFormGui viewer("Viewer", [](std::unique_ptr<TDrawKernel> K, TViewerForm::TTickCount T) {
        return std::make_unique<TDockedModuleViewer>(std::move(K), T);
    });
    int calls = 0;
    bool docked = false, ticking = false;
    // The cast is valid because the factory above created exactly this type. The state is sampled
    // inside the callback, since the undocking that follows changes it.
    static_cast<TDockedModuleViewer&>(viewer.Core()).OnBeforeNoApplication = [&] {
        ++calls;
        docked = viewer.ClientPanel()->parentWidget() == dock;
        ticking = viewer.RefreshTimer().isActive();
    };
    viewer.SetNoApplication();
    EXPECT_EQ(0, calls) << "not docked: nothing";
    viewer.SetInternalApplication(dock);
    viewer.SetNoApplication();
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(docked);
    EXPECT_TRUE(ticking) << "before the hide";
}

} // namespace

namespace {

TEST(TViewerPickGuiTest, TheMeasuringWindowIsPlacedOnceBesideTheDrawingPanel) {
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-PickGui", "", 0);
    // The mode is global to the process, so the old value is kept and put back at the end for
    // other tests.
    const int mode = RegistryMode();
    SetRegistryMode(rkRegistry);
    {
        TViewerFormGui viewer("Viewer");
        viewer.move(40, 50);
        viewer.show();
        TMeasureForm core;
        QWidget window;
        MeasureForm() = &core;
        MeasureWindowGui() = &window;
        TViewerForm& v = viewer.Core();
        v.SetViewerEditMode(vemMeasure);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(viewer.GLPanel()->mapToGlobal(QPoint(0, 0)), window.pos());
        v.SetViewerEditMode(vemMeasure);
        EXPECT_FALSE(window.isVisible());
        window.move(300, 200);
        v.SetViewerEditMode(vemMeasure);
        EXPECT_EQ(QPoint(300, 200), window.pos()) << "once placed, it stays where it was put";
        // Both slots point at locals of this block and are emptied while those still exist.
        MeasureWindowGui() = nullptr;
        MeasureForm() = nullptr;
    }
    FreeAppSettings();
    SetRegistryMode(mode);
}

} // namespace
