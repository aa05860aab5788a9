// Tests of the enumeration combo box.
#include <gtest/gtest.h>

#include "SysCombo.h"

namespace {
// Checks a combo box whose rows stand for the values of an enumeration, beginning at the start
// ordinal given to the constructor. With start 1, gpsUndefined gets no row and is the answer when
// nothing is selected, while row 0 is gpsQvBase. Captions come from the items the designed box
// already holds. Each box belongs to a form on the test's stack, which deletes it.
QV_ENUM(TBasePlateSystem, gpsUndefined, gpsQvBase, gpsQvGrid, gpsSWGrid)

QComboBox* Designed(QWidget* form, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(form);
    for (const char* i : items) {
        box->addItem(i);
    }
    return box;
}
} // namespace

TEST(EnumComboBox, CaptionsFromTheDesignedItems) {
    QWidget form;
    TSysComboBox<TBasePlateSystem> combo(
        Designed(&form, {"Qv-Grundplatte", "Qv-Rasterplatte", "Qv-Sandwich"}), 1);
    ASSERT_EQ(combo.Count(), 3);
    EXPECT_EQ(combo.Control()->itemText(0), "Qv-Grundplatte");
    EXPECT_EQ(combo.Control()->itemText(2), "Qv-Sandwich");
    EXPECT_EQ(combo.Items(gpsUndefined), "gpsUndefined");
    // Row 1 plus the start ordinal 1 gives ordinal 2, gpsQvGrid; this sum holds while no value has
    // been removed.
    EXPECT_EQ(combo.IndexToType(1), gpsQvGrid);

    combo.Control()->setCurrentIndex(-1);
    EXPECT_EQ(combo.ItemIndex(), gpsUndefined); // nothing selected
    EXPECT_EQ(combo.ItemIndexText(), "");
    combo.SetItemIndex(gpsSWGrid);
    EXPECT_EQ(combo.ItemIndexName(), "gpsSWGrid");
    combo.SetText("Sandwich neu");
    EXPECT_EQ(combo.ItemIndexText(), "Sandwich neu");
}

TEST(EnumComboBox, BlankDesignLineKeepsTheNameAndTooManyItemsAreReported) {
    QWidget form;
    // The blank item still uses up its row, so "Sandwich" lands on gpsSWGrid and does not move up.
    TSysComboBox<TBasePlateSystem> blank(Designed(&form, {"Grund", " ", "Sandwich"}), 1);
    EXPECT_EQ(blank.Items(gpsQvGrid), "gpsQvGrid");
    EXPECT_EQ(blank.Items(gpsSWGrid), "Sandwich");

    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    // Only three values exist from ordinal 1 on, so the fourth item, "d", is the first one too
    // many and is named in the message.
    TSysComboBox<TBasePlateSystem> many(Designed(&form, {"a", "b", "c", "d", "e"}), 1);
    ASSERT_EQ(hook.Shown.size(), 1u);
    EXPECT_EQ(hook.Shown[0].Text, "Zeile \"d\": zu viele Einträge (5) in der ComboBox (max=3)");
    EXPECT_EQ(many.Count(), 3); // every value from the start ordinal still listed
}

TEST(EnumComboBox, RemovingValues) {
    QWidget form;
    TSysComboBox<TBasePlateSystem> combo(Designed(&form, {}), 1);
    int changes = 0;
    OnChange(combo.Control()) = [&](QObject*) { ++changes; };
    combo.SetItemIndexSilent(gpsQvBase);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(combo.ItemIndex(), gpsQvBase);
    combo.Remove(gpsQvGrid);
    // TryRemove answers a missing value with false, where Remove raises.
    EXPECT_FALSE(combo.TryRemove(gpsQvGrid));
    try {
        combo.Remove(gpsQvGrid);
        FAIL() << "no error";
    } catch (const TSysComboBox<TBasePlateSystem>::eMinor& e) {
        EXPECT_STREQ(e.what(), "remove gpsQvGrid: item not found");
        EXPECT_EQ(e.ClassName(), "TSysComboBox<SysComboTest.TBasePlateSystem>.eMinor");
    }
    combo.SetItemIndex(gpsQvGrid); // not listed: selection cleared
    EXPECT_EQ(combo.Control()->currentIndex(), -1);
    std::vector<TBasePlateSystem> listed(combo.begin(), combo.end());
    EXPECT_EQ(listed, (std::vector<TBasePlateSystem>{gpsQvBase, gpsSWGrid}));
}
