// Tests of the control helpers: event properties, silent setters, pages, grids, memo columns.
#include <QApplication>
#include <gtest/gtest.h>

#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"

// Checks the helpers that give Qt widgets event properties and that arrange pages, tables, memo
// columns and child controls. A silent setter takes the handler away for one change and puts it
// back, so changes made by code do not reach it. Layout tests either fix the widths themselves or
// work out the expected value from the widget's own font, which keeps them independent of the
// installed fonts.
TEST(EventProperties, SilentSettersFireNothingAndKeepTheHandler) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* box = new QCheckBox(&form);
    auto* combo = new QComboBox(&form);
    combo->addItems({"a", "b"});
    auto* spin = new QSpinBox(&form);
    auto* bar = new QSlider(&form);
    auto* group = new TRadioGroup(&form);
    group->SetItems({"x", "y"});
    int fired = 0;
    // These four kinds report through OnChange, the check box and the radio group through OnClick.
    for (QWidget* w : std::initializer_list<QWidget*>{edit, spin, combo, bar}) {
        OnChange(w) = [&](QObject*) { ++fired; };
    }
    for (QWidget* w : std::initializer_list<QWidget*>{box, group}) {
        OnClick(w) = [&](QObject*) { ++fired; };
    }
    SetTextSilent(edit, "Wert");
    SetCheckedSilent(box, true);
    SetStateSilent(box, Qt::PartiallyChecked);
    SetItemIndexSilent(combo, 1);
    PutValueSilent(spin, 7);
    SetPositionSilent(bar, 9);
    SetItemIndexSilent(group, 1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(edit->text(), "Wert");
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(group->ItemIndex(), 1);

    // the handlers are back: ordinary setters fire them
    edit->setText("x");
    box->setChecked(false);
    combo->setCurrentIndex(0);
    PutValue(spin, 3);
    bar->setValue(2);
    group->SetItemIndex(0);
    // Each setter moves its control away from the silently set value, for example the spin box
    // from 7 to 3, because Qt signals only real changes. Six controls give six calls.
    EXPECT_EQ(fired, 6);
}

TEST(EventProperties, HandlerComesBackWhenTheSetterRaises) {
    QLineEdit edit;
    int fired = 0;
    OnChange(&edit) = [&](QObject*) { ++fired; };
    {
        TEventMute<TNotifyEvent> mute(OnChange(&edit));
        // While the mute lives it holds the handler, and the property itself is empty.
        EXPECT_FALSE(OnChange(&edit));
    }
    EXPECT_TRUE(OnChange(&edit));
    try {
        TEventMute<TNotifyEvent> mute(OnChange(&edit));
        // Unwinding destroys the mute before the catch block is entered, and its destructor puts
        // the handler back.
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    edit.setText("y");
    EXPECT_EQ(fired, 1);
}

TEST(PageControl, ChangePageAsksTheChangingHandler) {
    QTabWidget pages;
    auto* p0 = new QWidget;
    auto* p1 = new QWidget;
    pages.addTab(p0, "A");
    pages.addTab(p1, "B");
    auto& ev = EventsOf(&pages);
    bool allow = false;
    int changes = 0;
    // The handler refuses through the reference: with false, ChangePage returns false and the old
    // page stays.
    ev.OnChanging = [&](QObject*, bool& a) { a = allow; };
    ev.OnChange = [&](QObject*) { ++changes; };
    EXPECT_FALSE(ChangePage(&pages, p1));
    EXPECT_EQ(pages.currentWidget(), p0);
    allow = true;
    EXPECT_TRUE(ChangePage(&pages, p1));
    EXPECT_EQ(pages.currentWidget(), p1);
    // The refused attempt did not count, as OnChange runs only after a real change of page.
    EXPECT_EQ(changes, 1);

    HideTabSheet(&pages, p0);
    EXPECT_FALSE(pages.isTabVisible(0));
    // The page is hidden at this point; activating it with true also brings its tab back.
    ActivateSilent(&pages, p0, true);
    EXPECT_TRUE(pages.isTabVisible(0));
    EXPECT_EQ(pages.currentWidget(), p0);
    SetActivePageIndexSilent(&pages, 1);
    EXPECT_EQ(changes, 1);
}

TEST(StringGrid, StretchColumnsShareTheClientWidth) {
    QTableWidget grid(2, 3);
    // Without this, the style's own minimum width could keep columns from shrinking to the 25 and
    // 20 pixels expected below.
    grid.horizontalHeader()->setMinimumSectionSize(1);
    grid.horizontalHeader()->setDefaultSectionSize(20);
    grid.setColumnWidth(0, 50);
    grid.setColumnWidth(1, 100);
    grid.setColumnWidth(2, 100);
    grid.viewport()->resize(450, 100);
    ASSERT_EQ(grid.viewport()->width(), 450);
    StretchColumns(&grid, {1, 2});
    EXPECT_EQ(grid.columnWidth(0), 50);
    // The unselected column keeps its 50, and the remaining 400 are shared by two columns.
    EXPECT_EQ(grid.columnWidth(1), 200);
    EXPECT_EQ(grid.columnWidth(2), 200);

    // missing width: the selected columns shrink, but not below the default width
    grid.viewport()->resize(100, 100);
    StretchColumns(&grid, {1, 2});
    // 100 - 50 leaves 50, so 25 each, still above the default of 20.
    EXPECT_EQ(grid.columnWidth(1), 25);
    grid.viewport()->resize(40, 100);
    StretchColumns(&grid, {1, 2});
    // 40 - 50 is negative, so the default width of 20 applies and the columns run past the visible
    // area.
    EXPECT_EQ(grid.columnWidth(2), 20);
    StretchColumns(&grid, {}); // nothing selected: unchanged
    EXPECT_EQ(grid.columnWidth(0), 50);
}

TEST(StringGrid, ColumnFixerClosesTheGap) {
    QTableWidget grid(1, 2);
    TStringGridColumFixer fixer(&grid);
    fixer.SetRect1(QRect(0, 0, 50, 20)); // right edge 50
    // One rectangle gives no gap yet; the offsets need both.
    EXPECT_FALSE(fixer.Valid());
    fixer.SetRect2(QRect(55, 0, 50, 20));
    ASSERT_TRUE(fixer.Valid());
    EXPECT_EQ(fixer.LeftOffs(), 3); // gap 55 - 50 + 2 - 1 = 6
    EXPECT_EQ(fixer.RightOffs(), 3);
    // The left edge moves from 10 to 7, and the width grows on both sides: 10 + 3 + 3 = 16.
    EXPECT_EQ(fixer.Fix(QRect(10, 0, 10, 5)), QRect(7, 0, 16, 5));
}

TEST(MemoColumns, TabbedLinesLineUpAndPlainLinesGiveTheWidestLine) {
    QWidget form;
    auto* memo = new QPlainTextEdit(&form);
    memo->setPlainText("kurz\nein längerer Text");
    QSize size;
    // 99 is a marker that shows whether the call writes to the list.
    std::vector<int> stops = {99};
    MeasureTabbedMemo(memo, size, stops);
    EXPECT_EQ(stops, std::vector<int>{99}); // untouched without tabs
    EXPECT_EQ(size.width(), TextExtentWithFont(memo->font(), "ein längerer Text").width());
    EXPECT_EQ(size.height(), 2 * LineHeight(memo));

    memo->setPlainText("a\tb\nlanger Name\tc\tdd");
    MeasureTabbedMemo(memo, size, stops);
    ASSERT_EQ(stops.size(), 2u);
    const int d0 = PixelsToDialogUnitsX(TextExtentWithFont(memo->font(), "langer Name").width());
    // The widest first cell, "langer Name", sets the first stop for both lines, with 4 dialog
    // units added as space between the columns.
    EXPECT_EQ(stops[0], d0 + 4);
    EXPECT_GT(stops[1], stops[0]);
    EXPECT_GE(size.width(), DialogUnitsToPixelsX(d0 + 4));
    SetMemoTabStops(memo, stops);
    EXPECT_EQ(memo->document()->defaultTextOption().tabs().size(), 2);
}

TEST(ControlGeometry, ContentRightSkipsRightAnchoredControls) {
    QWidget panel;
    auto* a = new QWidget(&panel);
    a->setGeometry(10, 0, 30, 10);
    auto* b = new QWidget(&panel);
    b->setGeometry(100, 0, 50, 10);
    SetAnchors(b, akLeft | akRight);
    // The first control ends at 10 + 30 = 40; the second would give 150 but is anchored to the
    // right and does not count.
    EXPECT_EQ(ContentRight(&panel), 40);
    EXPECT_EQ(ControlBottom(a), 10);
    auto* e = new QLineEdit(" 42 ", &panel);
    // Blanks around the number are ignored, and text that is no number, such as "4x" below, gives
    // 0 and no error.
    EXPECT_EQ(EditTextToInt(e), 42);
    e->setText("4x");
    EXPECT_EQ(EditTextToInt(e), 0);
    EXPECT_EQ(OwnedControls(&panel).size(), 3u);
}
