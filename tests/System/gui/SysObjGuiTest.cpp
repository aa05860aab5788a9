// Tests of docking, dialog placement, event switches, view parents and the change timer.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "SysObj.Gui.h"
#include "SysTimerTools.Gui.h"

// Checks helpers that move windows and steer their events: docking beside a placeholder, opening a
// dialog at a point, switching handlers off in bulk, hosting a client in a tab page and delaying a
// change handler. Two further tests convert fonts to text and back. The widgets are built in code,
// and handlers are attached through accessors such as OnChange and EventsOf. Where timing counts,
// the tests run the Qt event loop themselves.
TEST(DockedWindows, PlacedBesideThePlaceholder) {
    QWidget main;
    main.resize(600, 500);
    main.show();
    auto* holder = new QWidget(&main);
    holder->setGeometry(200, 300, 100, 50);
    holder->show();
    // Docking makes this stack object a child of main. It is declared after main and so destroyed
    // before it, which takes it off main's child list before main deletes its children.
    QWidget docked;
    docked.resize(80, 10);
    TDockedWindows dw(&main);
    dw.Add(&docked, TAlign::alRight, holder);
    EXPECT_EQ(docked.parentWidget(), &main);
    // The window starts at the placeholder's right edge, 200 + 100 = 300. It keeps its own width
    // of 80 but takes the placeholder's height, 50 instead of 10.
    EXPECT_EQ(docked.geometry(), QRect(300, 300, 80, 50));
    holder->move(10, 20); // follows its placeholder
    EXPECT_EQ(docked.geometry(), QRect(110, 20, 80, 50));

    QWidget over;
    dw.Add(&over, TAlign::alClient, holder);
    // With alClient the window covers the placeholder's whole rectangle.
    EXPECT_EQ(over.geometry(), QRect(10, 20, 100, 50));
    dw.Delete(&over);
    EXPECT_EQ(over.parentWidget(), nullptr);
    EXPECT_EQ(dw.Count(), 1);
}

TEST(DockedWindows, OnlyTheNewestListReactsToTheOwnersState) {
    QWidget m1, m2, a, b;
    TDockedWindows first(&m1);
    TDockedWindows second(&m2);
    first.Add(&a, TAlign::alClient, nullptr);
    second.Add(&b, TAlign::alClient, nullptr);
    // The list for m1 was created before the one for m2, so this call leaves a alone; the same
    // call on the newer list hides b.
    first.ShowWindow(false);
    second.ShowWindow(false);
    EXPECT_FALSE(a.isHidden());
    EXPECT_TRUE(b.isHidden());
}

TEST(DialogPlacement, OpensAtThePlaceWithItsOwnSize) {
    QDialog dialog;
    dialog.resize(222, 111);
    QPoint seen;
    QSize size;
    // The zero timer fires once the dialog's modal loop runs. It records place and size there and
    // then accepts; without that the call below would not return.
    QTimer::singleShot(0, [&] {
        seen = dialog.pos();
        size = dialog.size();
        dialog.accept();
    });
    // Zero for width and height keeps the dialog's own 222 by 111.
    EXPECT_TRUE(ExecuteDialogAt(&dialog, 100, 200, 0, 0));
    EXPECT_EQ(seen, QPoint(100, 200));
    EXPECT_EQ(size, QSize(222, 111));
}

TEST(ControlEventsList, DisableSwitchesAllHandlersOffUntilTheMatchingEnable) {
    QWidget form;
    auto* panel = new QWidget(&form);
    auto* edit = new QLineEdit(panel);
    auto* box = new QCheckBox(&form);
    int fired = 0;
    OnChange(edit) = [&](QObject*) { ++fired; };
    OnClick(box) = [&](QObject*) { ++fired; };
    TControlEventsList list(&form);
    EXPECT_EQ(list.Count(), 3);
    list.Disable();
    // Disable calls are counted. After two of them the first Enable still leaves the handlers off,
    // so the box change that follows it does not fire either.
    list.Disable();
    EXPECT_FALSE(list.Enabled());
    edit->setText("a");
    box->setChecked(true);
    list.Enable();
    box->setChecked(false);
    EXPECT_EQ(fired, 0);
    list.Enable();
    EXPECT_TRUE(list.Enabled());
    edit->setText("b");
    box->setChecked(true);
    EXPECT_EQ(fired, 2);
}

TEST(ViewParent, TabPageForwardsShowToTheClientForm) {
    QWidget form;
    auto* client = new QWidget(&form);
    std::vector<std::string> calls;
    // These handlers belong to the form, the client's first parent. The tab page has to pass its
    // own show event on to them.
    EventsOf(&form).OnShow = [&](QObject*) { calls.push_back("show"); };
    EventsOf(&form).OnActivate = [&](QObject*) { calls.push_back("activate"); };
    QTabWidget tabs;
    auto* a = new QWidget;
    auto* b = new QWidget;
    tabs.addTab(a, "A");
    tabs.addTab(b, "B");
    int aShows = 0;
    EventsOf(a).OnShow = [&](QObject*) { ++aShows; };
    TSysViewParent vp(client);
    vp.Assign(a);
    EXPECT_EQ(client->parentWidget(), a);
    // Moving on to b must give page a its earlier handler back, so showing a counts in aShows and
    // no longer reaches the form.
    vp.Assign(b);
    EventsOf(a).OnShow(a); // A has its own handler again
    EXPECT_EQ(aShows, 1);
    EXPECT_TRUE(calls.empty());
    EventsOf(b).OnShow(b);
    // One show of the page produces two calls on the form, and the order matters: show before
    // activate.
    EXPECT_EQ(calls, (std::vector<std::string>{"show", "activate"}));
    vp.Assign(nullptr);
    EXPECT_EQ(client->parentWidget(), &form);

    QWidget visible;
    visible.show();
    // A widget that is already visible is refused as a view parent.
    EXPECT_THROW(vp.Assign(&visible), EAssertionFailed);
}

TEST(OnChangeTimer, FiresOnceAfterTheLastOfThreeChanges) {
    // Real Qt timers: the delay is long against the pauses, so a loaded machine (a parallel
    // test run) cannot stretch a pause past it.
    constexpr qint64 kDelay = 1000;
    QLineEdit edit;
    int calls = 0;
    qint64 at = 0;
    QElapsedTimer clock;
    clock.start();
    TSysOnChangeTimer timer(&edit, kDelay, [&](QObject* sender) {
        EXPECT_EQ(sender, &edit);
        ++calls;
        at = clock.elapsed();
        edit.setText("by the handler"); // does not restart the delay
    });
    timer.Enable();
    qint64 last = 0;
    for (int i = 0; i < 3; ++i) {
        edit.setText(QString::number(i));
        last = clock.elapsed();
        QElapsedTimer pause;
        pause.start();
        // The pauses last about 60 ms against a delay of 1000 ms, so a new change arrives long
        // before the timer could fire. Events are processed meanwhile to give it the chance.
        while (pause.elapsed() < 60) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    QElapsedTimer wait;
    wait.start();
    // The limit of ten delays ends the loop if the handler is never called.
    while (calls == 0 && wait.elapsed() < 10 * kDelay) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Long enough for a second shot, had the handler's own change restarted the delay.
    wait.restart();
    while (wait.elapsed() < kDelay + 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(calls, 1);
    // Measured from the third change, which shows that the earlier changes did not set the moment
    // of firing.
    EXPECT_GE(at - last, kDelay);
}

TEST(SysFont, TextFormBothWays) {
    QFont tahoma("Tahoma");
    tahoma.setPointSize(10);
    tahoma.setBold(true);
    tahoma.setItalic(true);
    const std::string text = FontToText(tahoma, clBlack);
    EXPECT_EQ(text, "\"Tahoma\" /Size=10 /Color=$0 /Style=BI");
    QFont back;
    TColor color = clRed;
    SetFontText(back, color, text);
    EXPECT_EQ(back.family(), "Tahoma");
    EXPECT_EQ(back.pointSize(), 10);
    EXPECT_TRUE(back.bold() && back.italic() && !back.underline());
    EXPECT_EQ(color, clBlack);
    // A system colour is written as its own value, not as the RGB colour it currently stands for,
    // so it reads back as clWindowText.
    EXPECT_EQ(FontToText(QFont("Arial", 8), clWindowText),
              "\"Arial\" /Size=8 /Color=$FF000008 /Style=");
}

TEST(SysFont, OnlyUpperCaseStyleLettersCount) {
    TSysFont f(QFont("Arial", 9, QFont::Bold), clBlue);
    // The empty style must remove the bold set in the constructor.
    f.SetText("\"Tahoma\" /Size=4 /Color=$FF000008 /Style=''");
    EXPECT_EQ(f.StyleAsString(), "");
    EXPECT_EQ(f.Font.pointSize(), 4);
    EXPECT_EQ(f.Color, clWindowText);
    // A family name without quotes is accepted too. The lower-case b and u set no style.
    f.SetText("Courier /Style=bu");
    EXPECT_EQ(f.Font.family(), "Courier");
    EXPECT_EQ(f.StyleAsString(), "");
    EXPECT_EQ(f.Font.pointSize(), 4); // no size given: kept
    f.SetStyleAsString("xSxU");
    // The x characters are skipped, and the result has a fixed letter order: U comes before S
    // although S was given first.
    EXPECT_EQ(f.StyleAsString(), "US");
}
