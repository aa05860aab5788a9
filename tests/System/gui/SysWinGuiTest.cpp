// Tests of the window shortcuts: monitor placement, menus, cursor, key filter, utilities.
#include <atomic>
#include <memory>
#include <thread>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "SysHelper.Gui.h"
#include "SysWin.Gui.h"

// The form is never shown, so it has no window frame yet and frameGeometry equals geometry. The
// first case needs a primary monitor that overlaps the rectangle at (100, 100).
TEST(FormPlacement, EnsureFormOnMonitor) {
    const QRect m = QGuiApplication::primaryScreen()->geometry();
    QWidget form;
    form.setGeometry(100, 100, 300, 200);
    EnsureFormOnMonitor(&form, 50);
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(100, 100)); // overlaps: stays

    form.move(m.left() + m.width() + 500, m.top() + 100); // entirely right of the monitor
    EnsureFormOnMonitor(&form, 50);
    // Only a strip of the margin's width stays on the monitor: with a monitor 1920 wide starting
    // at 0, the form's left edge lands at 1870. The axes are handled separately, so the top,
    // already in range, is kept.
    EXPECT_EQ(form.frameGeometry().left(), m.left() + m.width() - 50);
    EXPECT_EQ(form.frameGeometry().top(), m.top() + 100);

    form.move(m.left() - 1000, m.top() - 1000); // above and left
    EnsureFormOnMonitor(&form, 50);
    // To the left and above, the margin is measured to the form's corner instead, so the form ends
    // up 50 inside the monitor on both axes.
    EXPECT_EQ(form.frameGeometry().topLeft(), m.topLeft() + QPoint(50, 50));
}

TEST(FormPlacement, ChildControlsBounds) {
    QWidget panel;
    panel.resize(200, 100);
    // Without children the result falls back to the panel's own rectangle.
    EXPECT_EQ(ChildControlsBounds(&panel), panel.rect());
    auto* a = new QWidget(&panel);
    a->setGeometry(10, 20, 30, 40);
    auto* b = new QWidget(&panel);
    b->setGeometry(50, 5, 10, 10);
    // The union of both children: a covers x 10 to 39 and y 20 to 59, b covers x 50 to 59 and y 5
    // to 14. QRect counts its right and bottom pixel as inside, hence 59 and not 60.
    EXPECT_EQ(ChildControlsBounds(&panel), QRect(QPoint(10, 5), QPoint(59, 59)));
    QWidget laidOut;
    auto* layout = new QVBoxLayout(&laidOut);
    layout->addWidget(new QWidget);
    // A child managed by a layout does not count, and the result is then EmptyStartRect, not the
    // widget's rectangle as for a panel without children.
    EXPECT_EQ(ChildControlsBounds(&laidOut), EmptyStartRect);
}

TEST(Menus, CaptionsAndMovedItemsWithTheirPopupHandler) {
    QAction header;
    // An empty caption hides the item; the next non-empty one has to show it again.
    SetMenuItemHeader(&header, "");
    EXPECT_FALSE(header.isVisible());
    SetMenuItemCaptionFmt(&header, false, "Datei %d", {3});
    EXPECT_EQ(header.text(), "Datei 3");
    EXPECT_TRUE(header.isVisible());
    EXPECT_FALSE(header.isEnabled());

    QMenu source, target;
    // The assertion text checked below quotes the object names, so the menus need them.
    source.setObjectName("pmSource");
    target.setObjectName("pmTarget");
    auto* a1 = source.addAction("A");
    auto* a2 = source.addAction("B");
    auto* t1 = target.addAction("T");
    int popups = 0;
    EventsOf(&source).OnPopup = [&](QObject*) { ++popups; };
    // Index 0 puts the moved items before T and keeps their own order. The popup handler moves
    // along with them and leaves the source without one.
    MoveItemsTo(&source, &target, 0);
    EXPECT_TRUE(source.actions().isEmpty());
    EXPECT_EQ(target.actions(), (QList<QAction*>{a1, a2, t1}));
    EXPECT_TRUE(EventsOf(&target).OnPopup);
    EXPECT_FALSE(EventsOf(&source).OnPopup);

    QMenu third;
    third.setObjectName("pmThird");
    EventsOf(&third).OnPopup = [](QObject*) {};
    try {
        // The target already holds the handler taken from source, so a second one must raise the
        // assertion instead of silently replacing it.
        MoveItemsTo(&third, &target, -1);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_NE(std::string(e.what()).find("OnPopUp pmTarget wird überdefiniert von pmThird"),
                  std::string::npos);
    }
}

TEST(ScreenCursor, PreviousCursorAndTheRefusedWaitCursor) {
    EXPECT_EQ(SetScreenCursor(crHourGlass), crDefault);
    EXPECT_THROW(SetScreenCursor(crSQLWait), EAssertionFailed);
    EXPECT_EQ(ScreenCursor(), crSQLWait); // set all the same
    // The refused cursor is not handed back as the previous one: the result is crDefault although
    // crSQLWait was in force. The call also leaves the default cursor for later tests.
    EXPECT_EQ(SetScreenCursor(crDefault), crDefault);
    EXPECT_EQ(RegisterCursorFile("/no/such/cursor.png"), 0);
}

// The filter rewrites the key in place, and 0 means the key is swallowed. A comma becomes a point
// unless only integers are allowed, while the control codes 8 and 22 pass even then.
TEST(NumberKeys, FilterNumberKey) {
    const struct {
        char In;
        bool IntegerOnly, AllowNegative;
        char Out;
    } cases[] = {
        {'5', false, false, '5'}, {',', false, false, '.'}, {',', true, false, 0},
        {'.', true, true, 0},     {'-', false, true, '-'},  {'-', false, false, 0},
        {'a', false, true, 0},    {8, true, false, 8},      {22, true, false, 22},
    };
    for (const auto& c : cases) {
        char k = c.In;
        FilterNumberKey(k, c.IntegerOnly, c.AllowNegative);
        EXPECT_EQ(k, c.Out) << int(c.In) << c.IntegerOnly << c.AllowNegative;
    }
}

TEST(WindowUtilities, InfoTextsAndNeighbours) {
    QWidget form;
    form.setWindowTitle("Mein Fenster");
    auto* a = new QWidget(&form);
    a->setGeometry(5, 6, 70, 80);
    auto* b = new QWidget(&form);
    // Neighbours follow the order of creation among the siblings, so a, created first, has none
    // before it.
    EXPECT_EQ(GetNextWindowOf(a), b);
    EXPECT_EQ(GetPrevWindowOf(a), nullptr);
    EXPECT_EQ(GetParentWindowOf(a), &form);
    EXPECT_EQ(WindowCaptionText(&form), "[" + WindowHandleText(&form) + "] QWidget=Mein Fenster");
    EXPECT_EQ(WindowInfoText(a),
              "QWidget= Left=5 Top=6 Width=70 Height=80 Visible=0 Handle=" + WindowHandleText(a));
    // The corners give a width of 0 - 1 + 1 = 0 and a height of 0 - 2 + 1 = -1, so the old size of
    // 70 by 80 has to survive.
    SetWindowBoundsRect(a, QRect(QPoint(1, 2), QPoint(0, 0))); // inverted: moves only
    EXPECT_EQ(a->geometry(), QRect(1, 2, 70, 80));
}

TEST(WindowUtilities, FormsAndComponentsByHandle) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* files = new QFileDialog(&form);
    QWidget other;
    EXPECT_EQ(FindFormByHandle(&form), &form);
    EXPECT_EQ(FindFormByHandle(edit), nullptr);  // a control, not a form
    EXPECT_EQ(FindFormByHandle(files), nullptr); // a common dialog
    EXPECT_EQ(FindAppComponentByHandle(edit), edit);
    EXPECT_EQ(FindAppComponentByHandle(files), files);
    EXPECT_EQ(FindComponentByHandle(&form, edit), edit);
    // This search stays within the given form, whereas FindAppComponentByHandle needs no form to
    // start from.
    EXPECT_EQ(FindComponentByHandle(&other, edit), nullptr);
    EXPECT_EQ(ParentFormHandle(edit), &form);
    EXPECT_EQ(ParentFormHandle(nullptr), nullptr);
    EXPECT_TRUE(IsCommonDialog(files));

    // the handle of a window that is gone names nothing
    auto* gone = new QWidget;
    // The lookups may only compare this address with living widgets, since dereferencing it would
    // read freed memory. Creating another widget before the checks could reuse the address and
    // make the handle valid again.
    const THWnd stale = gone;
    delete gone;
    EXPECT_EQ(FindFormByHandle(stale), nullptr);
    EXPECT_EQ(FindAppComponentByHandle(stale), nullptr);
    EXPECT_EQ(FindFormBelow(stale), nullptr);
    EXPECT_FALSE(IsWindowHandle(stale));
}

TEST(WindowUtilities, FormBelowFollowsTheStackingOrder) {
    QWidget lower, upper;
    lower.show();
    // Events are processed after each show so that the windows are stacked in a known order before
    // the next one appears.
    QCoreApplication::processEvents();
    upper.show();
    QCoreApplication::processEvents();
    QMenu popup;
    popup.addAction("Eintrag");
    popup.popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    THWndArray windows;
    EnumTopLevelWindows(windows);
    // Other top-level windows may exist, so only a minimum is required; the list starts with the
    // topmost.
    ASSERT_GE(windows.size(), 3u);
    EXPECT_EQ(windows[0], &popup);
    EXPECT_EQ(FindFormBelow(&popup), &upper); // the popup menu is no form
    EXPECT_EQ(FindFormBelow(&upper), &lower);

    // The order is now lower, popup, upper: the plain neighbour is the popup, while the search for
    // a form skips it and finds upper.
    ForceForegroundWindow(&lower);
    EXPECT_EQ(GetNextWindowOf(&lower), &popup);
    EXPECT_EQ(FindFormBelow(&lower), &upper);

    auto* child = new QWidget(&lower); // controls walk their siblings only
    EXPECT_EQ(FindFormBelow(child), nullptr);
    popup.close();
}

TEST(WindowUtilities, WindowTreeHoldsEveryChildOnceWithItsHandle) {
    QWidget form;
    form.setWindowTitle("Formular");
    auto* panel = new QFrame(&form);
    auto* edit = new QLineEdit("Wert", panel);
    auto* button = new QPushButton("OK", &form);
    new QDialog(&form); // a window of its own: not in the tree
    QTreeWidget tree;
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"alt"}));

    // A given tree is emptied first, which removes the old item, and is itself returned. Without a
    // text function the nodes show WindowCaptionText.
    EXPECT_EQ(BuildWindowTree(&form, nullptr, &tree), &tree);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), WindowCaptionText(&form));
    EXPECT_EQ(WindowOfNode(root), &form);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(WindowOfNode(root->child(0)), panel);
    EXPECT_EQ(WindowOfNode(root->child(1)), button);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(WindowOfNode(root->child(0)->child(0)), edit);

    // Without a tree a new one is made, which the caller owns. The text function replaces the
    // caption, so the node reads just Wert.
    std::unique_ptr<QTreeWidget> fresh(BuildWindowTree(panel, GetWindowTextOf, nullptr));
    EXPECT_EQ(fresh->topLevelItem(0)->child(0)->text(0), "Wert");
}

TEST(WindowUtilities, TextsOfControlsAlsoFromAnotherThread) {
    QWidget form;
    form.setWindowTitle("Titel");
    auto* edit = new QLineEdit("Alt", &form);
    auto* label = new QLabel("Beschriftung", &form);
    EXPECT_EQ(GetWindowTextOf(&form), "Titel");
    EXPECT_EQ(GetWindowTextOf(label), "Beschriftung");
    EXPECT_EQ(WindowCaptionText(edit), "[" + WindowHandleText(edit) + "] QLineEdit=Alt");

    std::string seen;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        seen = WindowTextByMessage(edit);
        SetWindowTextByMessage(edit, "Neu");
        done = true;
    });
    // The worker's calls are carried out by this thread's event loop, so joining at once would
    // leave them unanswered. The atomic flag ends the loop.
    while (!done) {
        QCoreApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(seen, "Alt");
    EXPECT_EQ(edit->text(), "Neu");

    // The window's thread waiting on the caller: the caller gives up instead of hanging, and
    // the call that arrives late is not run.
    std::thread blocked([&] {
        seen = WindowTextByMessage(edit, 50);
        SetWindowTextByMessage(edit, "Zu spaet", 50);
    });
    // Joining without processing events keeps the window's thread busy, so both calls run into
    // their limit of 50.
    blocked.join();
    // Gives the late calls their chance to arrive; the text must still be Neu afterwards.
    QCoreApplication::processEvents();
    // seen held Alt from the first worker, so the empty text proves that the timed-out read
    // returned nothing.
    EXPECT_EQ(seen, "");
    EXPECT_EQ(edit->text(), "Neu");

    SetWindowTextByMessage(&form, "Anders"); // on the window's own thread: at once
    EXPECT_EQ(form.windowTitle(), "Anders");
}
