// Dimension strings: parsing with widths, named items, quotes and "|", value writes that keep
// the layout, the printed parts and the checks with their messages.
#include <gtest/gtest.h>

#include "QvObj.h"

namespace {

// Every item as name, value and width: "[x|25|2]".
std::string Dump(const TValueItems& L) {
    std::string s;
    for (int i = 0; i < L.Count(); ++i) {
        // Width 0 stands for a value without a fixed width. The nodb mark is added for items
        // behind the bar, which don't belong to the database part.
        const TValueItem& it = L.Items(i);
        s += "[" + it.Name() + "|" + it.AsString() + "|" + std::to_string(it.Len()) +
             (it.DbItem() ? "" : "|nodb") + "]";
    }
    return s;
}

TEST(QvObj, ParsesDimensionStrings) {
    struct TCase {
        const char* Why;
        const char* Text;
        const char* Items;
        // The text printed back need not equal the input. "25x25x500" comes out with a leading
        // blank, because the first value is padded to width 3.
        const char* Printed;
    };
    // Each item is a name followed by its value, so in 25x25x500 the x belongs to the number
    // behind it and the first item has an empty name. The width is the number of characters read,
    // at least 3 for the first value of a chain.
    const TCase cases[] = {
        {"a dimension chain: the first value padded to 3, the x items keep their widths",
         "25x25x500", "[| 25|3][x|25|2][x|500|3]", " 25x25x500"},
        {"a bar ends the database part", "25x25x500|R5", "[| 25|3][x|25|2][x|500|3][R|5|0|nodb]",
         " 25x25x500|R5"},
        {"a named item keeps no width", "L=100", "[L=|100|0]", "L=100"},
        {"a decimal value", "D=12.5", "[D=|12.5|0]", "D=12.5"},
        {"the first letter of a name keeps its case, later ones are upper-cased", "lb=3",
         "[lB=|3|0]", "lB=3"},
        {"a minus stays in the number", "25-25-500", "[|25-25-500|9]", "25-25-500"},
        {"a quoted value keeps its quotes and commas", "T=\"a,b\"x5", "[T=|\"a,b\"|0][x|5|1]",
         "T=\"a,b\"x5"},
        {"unknown characters are skipped", "L=1;0#0", "[L=|100|0]", "L=100"},
        {"a bar inside quotes still ends the part", "T=\"a|b\"", "[T=|\"a|0][b|\"|0|nodb]",
         "T=\"a|b\""},
        {"a name without value", "M", "[M||0]", "M"},
        {"an empty string", "", "", ""},
        {"a leading bar: nothing for the database", "|x3", "[x|3|1|nodb]", "|x3"},
    };
    for (const TCase& c : cases) {
        // Adds the row's description to a failure message, since all rows share the same three
        // checks.
        SCOPED_TRACE(c.Why);
        const TValueItems l(c.Text);
        EXPECT_EQ(Dump(l), c.Items);
        EXPECT_EQ(l.Text(), c.Printed);
        // The two parts must join without gap or overlap, so the bar belongs to the second one.
        EXPECT_EQ(l.Text(), l.DBText() + l.NonDBText());
    }
}

TEST(QvObj, PrintsItsParts) {
    TValueItems l("25x25x500|R5");
    EXPECT_EQ(l.DBText(), " 25x25x500");
    EXPECT_EQ(l.NonDBText(), "|R5");
    // Meant for reading: items are separated by blanks, the padding of the first value is dropped
    // and the bar is not shown.
    EXPECT_EQ(l.ExtText(), "25 x25 x500 R5");
    l.SetText("L=100");
    EXPECT_EQ(l.NonDBText(), "") << "no bar without other items";
    EXPECT_EQ(l.Count(), 1) << "the previous items are gone";
}

TEST(QvObj, ValueWritesKeepTheLayout) {
    TValueItems l("25x25x500");
    EXPECT_DOUBLE_EQ(l.Value(0), 25);
    // The item was read as "25", so its width is 2 and the single digit is padded on the left.
    l.SetValue(1, 5);
    EXPECT_EQ(l.Items(1).AsString(), " 5") << "the width 2 is kept";
    l.SetValue(2, 1000);
    EXPECT_EQ(l.Items(2).AsString(), "1000") << "a longer value is not cut";
    // The value is rounded to three decimals, 40.126, and exceeds the width of 3 without being
    // cut.
    l.SetValue(0, 40.1256);
    EXPECT_EQ(l.Text(), "40.126x 5x1000");
    TValueItems n("L=100");
    // Width 0 means no padding, so 7.5 is written just as it is.
    n.SetValue(0, 7.5);
    EXPECT_EQ(n.Text(), "L=7.5") << "named items are written as they are";
    TValueItems q("T=\"abc\"");
    EXPECT_DOUBLE_EQ(q.Value(0), 0) << "no number";
    // The replacement also replaces the layout: the old first item had width 3, the new one pads
    // nothing, so "9" stays one character long.
    l.SetItems(0, new TValueItem("B=", true));
    l.Items(0).SetAsString("9");
    EXPECT_EQ(l.Text(), "B=9x 5x1000");
}

TEST(QvObj, ChecksRaiseTheirMessages) {
    // Returns the message of a failed check, or "passes". Exceptions of another type are not
    // caught and would fail the test.
    auto message = [](auto&& Fn) -> std::string {
        try {
            Fn();
        } catch (const EValueItemsCheck& e) {
            return e.Message();
        }
        return "passes";
    };
    // Index 1 is the width 40 and index 2 the length 500. Some checks below capture this object by
    // reference, so it must be declared before them and outlive them.
    TValueItems l("25x40x500");
    struct TCase {
        const char* Why;
        std::function<void()> Check;
        const char* Message;
    };
    // Limits are inclusive: 6000 passes and 6001 fails. CheckLW compares a new value for one index
    // with the stored other one, so a width of 501 is held against the length 500 and a length of
    // 39 against the width 40.
    const TCase cases[] = {
        {"above the maximum", [] { TValueItems::CheckMinMax(6001, 50, 6000, "L"); },
         "L=6001 darf nicht größer werden als 6000"},
        {"the maximum passes", [] { TValueItems::CheckMinMax(6000, 50, 6000, "L"); }, "passes"},
        {"below the minimum", [] { TValueItems::CheckMinMax(49.5, 50, 6000, "L"); },
         "L=49.5 darf nicht kleiner werden als 50"},
        {"a width above the length", [&] { l.CheckLW(1, 501); },
         "Breite darf nicht größer als Länge werden"},
        {"a width equal to the length", [&] { l.CheckLW(1, 500); }, "passes"},
        {"a length below the width", [&] { l.CheckLW(2, 39); },
         "Länge darf nicht kleiner als Breite werden"},
        {"other indices are not tested", [&] { l.CheckLW(0, 1e9); }, "passes"},
        {"index below 0", [&] { l.CheckIndex(-1); }, "ungültiger Dimensions-Index"},
        {"index at the count", [&] { l.CheckIndex(3); }, "ungültiger Dimensions-Index"},
        {"the last index", [&] { l.CheckIndex(2); }, "passes"},
        {"a value write out of range", [&] { l.SetValue(5, 1); }, "ungültiger Dimensions-Index"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(message(c.Check), c.Message);
    }
    // The list includes a real write, SetValue(5, 1). It must be refused before anything is
    // altered.
    EXPECT_EQ(l.Text(), " 25x40x500") << "checks change nothing";
    EXPECT_EQ(EValueItemsCheck("m").ClassName(), "EValueItemsCheck");
}
} // namespace
