// Tests of the viewer window's form on the offscreen platform: two viewers sharing their
// settings, the context menu with full screen, the toolbar following the core, and the pages
// and controls that module viewers add.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "FSpaceMouseControlCenter.Gui.h"
#include "FViewer.Form.Gui.h"
#include "FViewer.Gui.h"
#include "QvTestSupport.h"
#include "SysDialogs.Gui.h"
#include "SysIniFile.h"
#include "SysRegistry.h"
#include "SysUiHook.Gui.h"

namespace {

// Operates the viewer window through its real widgets, found by object name, and compares them
// with the core behind them. Settings changed in one viewer have to reach a second one, partly at
// once and partly only when it loads them. Changes made directly to the core show in the toolbar
// with a later tick, so such checks process events until the state appears or a second has passed.
// Other tests cover pages and controls taken over from module viewers, the waiting step debugger,
// and the 3D-mouse page that moves between viewers.
template <class T> T* Child(TViewerFormGui& V, const char* Name) {
    T* w = V.findChild<T*>(Name);
    EXPECT_NE(w, nullptr) << Name;
    return w;
}

// Sends press and release straight to the widget, so nothing lying over it can catch them. The
// release carries no button in its button state, because the left one is already up by then.
void Click(QWidget* W) {
    const QPointF p = W->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, p, W->mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, W->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(W, &press);
    QApplication::sendEvent(W, &release);
}

// Processes events until Done or a second has passed.
template <class F> bool WaitFor(F Done) {
    QElapsedTimer t;
    t.start();
    // Done is asked again after the loop, so a state reached in the last round still counts. Done
    // must therefore bear being called once more after it was true.
    while (!Done() && t.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return Done();
}

TEST(TViewerFormGuiTest, TwoViewersShareTheirSettings) {
    TViewerFormGui a("ViewerA"), b("ViewerB");
    a.show();
    b.show();
    QApplication::processEvents();

    Child<QSlider>(a, "tbLightAmbient")->setValue(30);
    EXPECT_EQ(Child<QSlider>(b, "tbLightAmbient")->value(), 30);
    // 30 % of 255 is 76.5, rounded to 77.
    EXPECT_EQ(b.Core().DrawKernel().GlobalAmbient, 77);
    EXPECT_EQ(b.Core().DrawJob(), djDraw);
    EXPECT_EQ(Child<QLabel>(b, "tbLightAmbientPercent")->text(), "30 %");

    // "Multithreading verwenden" only saves: the other viewer shows its value until it loads.
    auto* multi = Child<QCheckBox>(a, "cbMultithreading");
    const bool before = Child<QCheckBox>(b, "cbMultithreading")->isChecked();
    multi->click();
    EXPECT_EQ(Child<QCheckBox>(b, "cbMultithreading")->isChecked(), before);
    // The old value is the default, so a setting that was not written at all fails the check too.
    EXPECT_EQ(AppSettings().ReadBool("Graphic3D", "Multithreading", before), !before);

    // A confirmed colour dialog on one viewer's panel colours the other's.
    SetDialogRunners(
        [](QColorDialog& D) {
            // The runner stands in for the user: it sets the colour in the dialog and returns true
            // for OK.
            D.setCurrentColor(QColor(0x12, 0x34, 0x56));
            return true;
        },
        nullptr);
    Click(Child<QLabel>(a, "pnFarbe3"));
    // Colour runner first, font runner second; with nullptr for the first, only the font dialog is
    // replaced now.
    SetDialogRunners(nullptr, [](QFontDialog& D) {
        QFont font = D.currentFont();
        font.setPointSize(21);
        D.setCurrentFont(font);
        return true;
    });
    Click(Child<QPushButton>(a, "btnFontDialog3"));
    // The runners are not tied to a viewer and would otherwise stay in place for the tests that
    // follow.
    SetDialogRunners(nullptr, nullptr);
    EXPECT_EQ(Child<QLabel>(b, "pnFarbe3")->font().pointSize(), 21) << "the comments' font";
    // TColor keeps red in the lowest byte, so the RGB value 12 34 56 reads 563412.
    EXPECT_EQ(b.Core().GetUserColor(TUserAttributeList::uaComments), TColor(0x563412));
    EXPECT_EQ(Child<QLabel>(b, "pnFarbe3")->palette().color(QPalette::Window),
              QColor(0x12, 0x34, 0x56));

    Child<QCheckBox>(a, "cbShowLog")->click();
    EXPECT_TRUE(AppSettings().ReadBool("TSysLogForm", "cbShowLog", false));
    // The box has more than two states, so the check only demands that it is no longer unchecked.
    EXPECT_NE(Child<QCheckBox>(b, "cbShowLog")->checkState(), Qt::Unchecked);

    // Another navigation style chosen in one viewer.
    auto* style = Child<QComboBox>(a, "cbAnsichtseinstellung");
    style->setCurrentIndex(1);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test emits
    // it itself.
    emit style->activated(1);
    EXPECT_EQ(Child<QComboBox>(b, "cbAnsichtseinstellung")->currentIndex(), 1);
    EXPECT_NE(dynamic_cast<TViewChangeCatiaV4*>(b.Core().ViewChange()), nullptr);
}

// A viewer on the screen, wide enough for its toolbar.
class TShownViewerTest : public testing::Test {
protected:
    void SetUp() override {
        v.resize(900, 500);
        v.show();
        QApplication::processEvents();
    }
    TViewerFormGui v{"Viewer"};
    // Refers into v and therefore has to be declared after it.
    TViewerFormResource& f = v.Form();
};

TEST_F(TShownViewerTest, ContextMenuGridParameterPanelAndFullScreen) {

    // Calls the navigation's popup callback directly, without a right click.
    v.Core().ViewChange()->OnPopUp(40, 50);
    EXPECT_TRUE(f.pmViewerContext->isVisible());
    f.pmViewerContext->close();

    // The choice checks the item and the grid entry above it and unchecks "no grid"; miNoGrid
    // below undoes both.
    f.miGrid500->trigger();
    EXPECT_EQ(v.Core().GitterAbstand(), 500);
    EXPECT_TRUE(f.miGrid500->isChecked());
    EXPECT_TRUE(f.miGrid->isChecked());
    EXPECT_FALSE(f.miNoGrid->isChecked());
    f.miNoGrid->trigger();
    EXPECT_FALSE(f.miGrid->isChecked());
    EXPECT_FALSE(f.miGrid500->isChecked());

    f.miNoShow->trigger();
    EXPECT_TRUE(v.Core().NoShowChecked);
    EXPECT_FALSE(f.miShow->isChecked());

    EXPECT_TRUE(f.pnParameter->isHidden());
    f.miParameter->trigger();
    EXPECT_TRUE(v.Core().ParameterPanelVisible);
    EXPECT_TRUE(f.pnParameter->isVisible());
    EXPECT_TRUE(f.miParameter->isChecked());
    f.miParameter->trigger();
    EXPECT_TRUE(f.pnParameter->isHidden());

    f.miVollbild->trigger();
    // Full screen shows here as the maximized window state.
    EXPECT_TRUE(v.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(f.miVollbild->isChecked());
    f.miVollbild->trigger();
    EXPECT_FALSE(v.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(f.miVollbild->isChecked());
}

TEST_F(TShownViewerTest, TheToolbarFollowsTheCore) {
    EXPECT_TRUE(f.btnNoEdges->isChecked());

    f.btnBlackWhite->click();
    EXPECT_EQ(v.Core().GetEdgeMode(), ecBlackWhite);
    EXPECT_TRUE(f.btnBlackWhite->isChecked());
    EXPECT_FALSE(f.btnNoEdges->isChecked());
    // "+" and the edge buttons are one group.
    auto* pm = Child<QToolButton>(v, "BtnPM");
    pm->click();
    EXPECT_TRUE(pm->isChecked());
    EXPECT_FALSE(f.btnBlackWhite->isChecked());
    f.btnEdges->click();
    EXPECT_FALSE(pm->isChecked());

    // The axis buttons are one group as well.
    Child<QToolButton>(v, "BtnX")->click();
    Child<QToolButton>(v, "BtnY")->click();
    EXPECT_FALSE(Child<QToolButton>(v, "BtnX")->isChecked());
    EXPECT_TRUE(Child<QToolButton>(v, "BtnY")->isChecked());

    // Changes a module viewer makes to the core show on the next tick.
    v.Core().AddUndoEntry("RX10", &v);
    // AutoSize changes the view, which releases the Y button; the toolbar shows that together with
    // the new undo entry.
    v.Core().AutoSize(ZeroVector3D, 10);
    EXPECT_TRUE(WaitFor([&] { return f.btnUndo->isEnabled(); }));
    EXPECT_FALSE(Child<QToolButton>(v, "BtnY")->isChecked());
    // The single undo entry is used up by this click, so undo goes grey and redo becomes
    // available.
    f.btnUndo->click();
    EXPECT_FALSE(f.btnUndo->isEnabled());
    EXPECT_TRUE(f.btnRedo->isEnabled());

    // Loaded view parameters: buttons, detail, the parameter panel and its page.
    TTempFolder dir;
    const std::string file = dir / "view.ini";
    {
        // The inner block ends the life of this object before LoadViewParams opens the same file.
        TSysIniFile ini(file, TSysIniFile::iReadWrite);
        ini.WriteBool("Viewer", "BtnP", true);
        // The stored number is not Qt's check state: 2 comes back as PartiallyChecked, which Qt
        // itself numbers 1.
        ini.WriteInteger("Viewer", "cbDetail", 2);
        ini.WriteBool("Viewer", "PVisible", true);
        ini.WriteInteger("Viewer", "PHeight", 150);
        // Page names are compared without regard to case: this selects tsFarben.
        ini.WriteString("Viewer", "PActivePage", "TSFARBEN");
    }
    v.Core().LoadViewParams(file);
    // Refreshes the form at once instead of waiting for the tick.
    f.ShowState();
    EXPECT_TRUE(Child<QToolButton>(v, "BtnP")->isChecked());
    EXPECT_EQ(Child<QCheckBox>(v, "cbDetail")->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(f.pnParameter->isVisible());
    EXPECT_EQ(f.pnParameter->height(), 150);
    EXPECT_EQ(f.pcViewer->currentWidget()->objectName(), "tsFarben");
    f.pcViewer->setCurrentIndex(1);
    EXPECT_EQ(v.Core().CurrPageName, "tsMouse");
    v.SelectParameterPage("tsNone");
    EXPECT_EQ(f.pcViewer->currentIndex(), 1) << "no such page: the active page stays";
}

// Pages with tag 0 move over to the viewer, the one with tag 1 stays in the module. They are taken
// from the last to the first, so tsA and tsB arrive as tsB, tsA.
TEST_F(TShownViewerTest, ModuleViewersAddPagesAndToolbarControls) {

    QTabWidget module;
    for (auto [name, tag] : {std::pair{"tsA", 0}, {"tsKeep", 1}, {"tsB", 0}}) {
        auto* page = new QWidget;
        page->setObjectName(name);
        page->setProperty("tag", tag);
        module.addTab(page, name);
    }
    // Set before the pages exist; the lower-case name still finds tsA once it has been added.
    v.Core().CurrPageName = "tsa";
    const int own = f.pcViewer->count();
    v.AddParameterPages(&module);
    // Asserted, since the next line reads the widget at index 0.
    ASSERT_EQ(module.count(), 1);
    EXPECT_EQ(module.widget(0)->objectName(), "tsKeep");
    ASSERT_EQ(f.pcViewer->count(), own + 2);
    EXPECT_EQ(f.pcViewer->widget(own)->objectName(), "tsB") << "moved from the last to the first";
    EXPECT_EQ(f.pcViewer->tabText(own + 1), "tsA");
    // The selection follows only after events have been processed, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return f.pcViewer->currentWidget()->objectName() == "tsA"; }))
        << "the current page is selected again";

    QWidget* last = f.cbShowLog;
    auto* control = new QLabel("Modul");
    v.AddToolbarControl(control, 7);
    QApplication::processEvents();
    EXPECT_EQ(control->parentWidget(), v.TopPanel());
    EXPECT_EQ(control->y(), v.TopPanel()->layout()->contentsMargins().top());
    // QRect::right() is the last pixel inside, so + 1 gives the first free one, and the gap of 7
    // follows.
    EXPECT_EQ(control->x(), last->geometry().right() + 1 + 7);

    // A toolbar without visible controls: the control sits at its left edge.
    TViewerFormGui empty("Empty");
    for (QWidget* w : empty.TopPanel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // An explicitly hidden child stays hidden when its window is shown later, so the toolbar
        // really comes up empty.
        w->hide();
    }
    empty.resize(600, 400);
    empty.show();
    auto* first = new QLabel("Erstes");
    empty.AddToolbarControl(first, 7);
    QApplication::processEvents();
    // With no neighbour the gap of 7 is dropped and only the layout's margin counts.
    EXPECT_EQ(first->x(), empty.TopPanel()->layout()->contentsMargins().left());
}

// DebugStep returns only when a panel button has ended the wait. What the user sees and clicks
// meanwhile therefore has to be queued as a timer before the call, and is checked from the noted
// values afterwards.
TEST_F(TShownViewerTest, TheStepDebuggerWaitsForItsPanelsButtons) {
    v.Core().DoDebug = 2; // stepping
    v.Core().DebugId1 = "Id=7";
    bool waiting = false;
    QString id;
    // Fires in the waiting loop of DebugStep, notes the state of the panel and the cursor, then
    // presses the button that ends the wait.
    QTimer::singleShot(0, &v, [&] {
        waiting = f.pnDebug->isVisible() && QApplication::overrideCursor() != nullptr;
        id = f.lbDebugId1->text();
        Child<QPushButton>(v, "btnDebugGroup")->click();
    });
    // The loop processes Qt's events through the program's hook; ended at the latest here.
    struct TQtHook {
        TQtHook() { InstallQtUiHook(); }
        ~TQtHook() { UninstallQtUiHook(); }
    } hook;
    // With &v as context the timer is dropped together with the viewer, so it cannot fire into a
    // destroyed one when the test is over sooner.
    QTimer::singleShot(3000, &v, [&] { v.Core().DebugFinishClick(); });
    v.Core().DebugStep("Schritt 1");
    EXPECT_TRUE(waiting);
    EXPECT_EQ(id, "Id=7");
    EXPECT_TRUE(f.pnDebug->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(v.Core().DoDebug, 1) << "\"Group\" suspends the stepping";
}

// The page belongs to home, and a viewer only borrows it while shown. Showing B takes it from A,
// so hiding A must leave it alone. B is destroyed first at the end of the block and has to hand
// the page back, or Qt would delete it along with B's tabs.
TEST(TViewerFormGuiTest, TheActiveViewerBorrowsTheSpaceMousePage) {
    QWidget home;
    auto* layout = new QVBoxLayout(&home);
    auto* page = new TSpaceMouseControlCenterFrameGui("libspnav-none.so.0", &home);
    layout->addWidget(page);
    {
        TViewerFormGui a("A"), b("B");
        a.show();
        QApplication::processEvents();
        EXPECT_GE(a.Form().pcViewer->indexOf(page), 0);
        b.show();
        QApplication::processEvents();
        EXPECT_EQ(a.Form().pcViewer->indexOf(page), -1) << "taken along with its tab";
        EXPECT_GE(b.Form().pcViewer->indexOf(page), 0);
        a.hide();
        EXPECT_GE(b.Form().pcViewer->indexOf(page), 0) << "not A's to give back";
    } // B goes while it holds the page
    EXPECT_EQ(page->parentWidget(), &home);
    EXPECT_EQ(layout->indexOf(page), 0);
}

} // namespace
