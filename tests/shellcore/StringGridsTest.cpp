// Tests of the string grid routines on the grid model: layout keys, the text form both ways,
// the grid file, sorting and deleting rows.
#include <gtest/gtest.h>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "ShellCoreTestSupport.h"
#include "StringGrids.h"
#include "SysRegistry.h"

namespace {
// The grid's cells row by row, "|" between cells, "/" between rows.
std::string Cells(const TGridAccess& G) {
    std::string s;
    for (int r = 0; r < G.RowCount(); ++r) {
        for (int c = 0; c < G.ColCount(); ++c) {
            // The separator stands before a cell, and the first cell has none: two rows of two
            // cells give "a|b/c|d".
            s += (c ? "|" : (r ? "/" : "")) + G.Cell(c, r);
        }
    }
    return s;
}

// A grid with a header row and one column of the given cells.
TStringGridModel Column(const std::vector<std::string>& Values, int Tag = 0) {
    // One row more than there are values, for the header. The second column numbers the values
    // from 0, so that after sorting it tells where each row came from.
    TStringGridModel g("Form", "SG", static_cast<int>(Values.size()) + 1, 2);
    g.SetCell(0, 0, "Wert");
    for (size_t i = 0; i < Values.size(); ++i) {
        g.SetCell(0, static_cast<int>(i) + 1, Values[i]);
        g.SetCell(1, static_cast<int>(i) + 1, std::to_string(i));
    }
    g.SetTag(Tag);
    return g;
}

std::string ColumnOf(const TGridAccess& G, int Col) {
    std::string s;
    // Starting at FixedRows leaves the header out of the result.
    for (int r = G.FixedRows(); r < G.RowCount(); ++r) {
        s += (r > G.FixedRows() ? "," : "") + G.Cell(Col, r);
    }
    return s;
}
} // namespace

TEST(StringGrids, TextFormBothWays) {
    TStringGridModel g("F", "G", 2, 2, 0);
    g.SetCell(0, 0, "a");
    g.SetCell(1, 0, "b");
    g.SetCell(0, 1, "c");
    g.SetCell(1, 1, "d");
    // The row count comes first, then the column count, then the cells row by row, all separated
    // by tabs.
    EXPECT_EQ(GridToText(g), "2\t2\ta\tb\tc\td");
    TStringGridModel one("F", "G", 1, 1, 0);
    // The one cell is empty, so the text ends with the tab before it.
    EXPECT_EQ(GridToText(one), "1\t1\t");
    g.SetCell(1, 0, "x\ty");
    EXPECT_EQ(GridToText(g), "2\t2\ta\tx y\tc\td") << "a tab in a cell is written as a blank";

    TStringGridModel h("F", "H", 1, 1, 0);
    // The replaced tab is not restored: the cell comes back as "x y".
    EXPECT_TRUE(GridFromText(h, GridToText(g)));
    EXPECT_EQ(Cells(h), "a|x y/c|d");
    // Two rows of three columns need six cells, but only two fields are given.
    EXPECT_TRUE(GridFromText(h, "2\t3\tp\tq"));
    EXPECT_EQ(Cells(h), "p|q|/||") << "missing fields give empty cells";
    struct TCase {
        const char* Why;
        const char* Text;
    };
    // The products matter as well as the single counts: 100000 * 100000 does not fit into 32 bits,
    // and 22222 * 33 = 733,326 is above the limit although both counts look harmless.
    const TCase refused[] = {
        {"no rows", "0\t3"},
        {"negative columns", "2\t-1\ta"},
        {"no integers", "a\tb"},
        {"empty text", ""},
        {"one field", "2"},
        {"too many cells", "100000\t100000"},
        {"a short text asking for 733,326 cells", "22222\t33\t1"},
    };
    // The cases share one grid, which must still hold the content read before the loop after each
    // refusal.
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Why);
        EXPECT_FALSE(GridFromText(h, c.Text));
        // A grid taken by mistake may be huge: only its start is shown.
        EXPECT_TRUE(Cells(h) == "p|q|/||")
            << "the grid is left as it was: " << Cells(h).substr(0, 40);
    }
    TStringGridModel big("F", "B", 1, 1, 0);
    // 1000 * 100 = 100,000 cells is exactly the limit and is still accepted.
    EXPECT_TRUE(GridFromText(big, "1000\t100\tz"));
    EXPECT_EQ(big.RowCount() * big.ColCount(), MaxGridTextCells);
}

TEST(StringGrids, LayoutInTheSettingsStore) {
    // The section is named after the form and the grid. It is erased before and after the test
    // because the settings store outlives it.
    AppSettings().EraseSection("Form.SG");
    TStringGridModel g("Form", "SG", 3, 2);
    g.SetColWidth(0, 15);
    g.SetColWidth(1, 120);
    g.SetCell(0, 0, "Nr");
    g.SetCell(1, 0, "Name");
    SaveGridLayout(g);
    EXPECT_EQ(AppSettings().ReadInteger("Form.SG", "NCols", 0), 2);
    EXPECT_EQ(AppSettings().ReadInteger("Form.SG", "Width.1", 0), 120);
    EXPECT_EQ(AppSettings().ReadString("Form.SG", "Name.1", ""), "Name");

    // Starts with five columns, so the stored count of 2 has to shrink the grid.
    TStringGridModel back("Form", "SG", 3, 5);
    LoadGridLayout(back);
    EXPECT_EQ(back.ColCount(), 2);
    EXPECT_EQ(back.ColWidth(0), 15);
    EXPECT_EQ(back.ColWidth(1), 120);
    EXPECT_EQ(back.Cell(1, 0), "") << "names are written only";

    TStringGridModel header("Form", "SG", 3, 1);
    // The stored count is 2 but the header has three fields. Column 1 takes its stored width, and
    // column 2, which has none, keeps 64.
    LoadGridLayout(header, "A\tB\tC");
    EXPECT_EQ(header.ColCount(), 3) << "the header widens the grid";
    EXPECT_EQ(header.Cell(2, 0), "C");
    EXPECT_EQ(header.ColWidth(1), 120);
    EXPECT_EQ(header.ColWidth(2), 64) << "absent widths leave the width";

    TStringGridModel fresh("Other", "SG", 2, 4);
    LoadGridLayout(fresh);
    EXPECT_EQ(fresh.ColCount(), 4) << "without NCols the present count stays";
    AppSettings().EraseSection("Form.SG");
}

TEST(StringGrids, FileInTheSystemCodePage) {
    TTempFolder tmp;
    TStringGridModel g("F", "G", 2, 2, 1);
    g.SetCell(0, 0, "Maß");
    g.SetCell(1, 0, "a\tb");
    g.SetCell(0, 1, "1");
    SaveGridToFile(g, tmp / "grid.txt");
    // The "ß" is the single byte DF and not a UTF-8 pair. The counts have a line of their own, and
    // the tab in "a\tb" becomes a blank, as in the text form.
    EXPECT_EQ(LoadFileBytes(tmp / "grid.txt"), "2\t2\r\nMa\xDF\ta b\r\n1\t\r\n");
    // The folder is missing: saving neither creates it nor throws.
    SaveGridToFile(g, tmp / "missing/folder/grid.txt");
    EXPECT_FALSE(FileExists(tmp / "missing/folder/grid.txt"));
}

TEST(StringGrids, Sorting) {
    struct TCase {
        const char* Why;
        std::vector<std::string> Values;
        bool Numeric;
        int Tag;
        const char* Sorted;
        const char* Order; // the second column: where each row came from
    };
    // Tag -1 sorts descending, while 0 and 1 sort ascending. As text "10" comes before "2"; in the
    // numeric sort "x" comes before 0.5.
    const TCase cases[] = {
        {"numeric descending", {"2", "10", "1"}, true, -1, "10,2,1", "1,0,2"},
        {"numeric ascending", {"2", "10", "1"}, true, 0, "1,2,10", "2,0,1"},
        {"text ascending by character codes", {"2", "10", "1"}, false, 1, "1,10,2", "2,1,0"},
        {"text is case-sensitive", {"b", "B", "a"}, false, 0, "B,a,b", "1,2,0"},
        {"equal rows keep their order", {"1", "x", "1", "0.5"}, true, 0, "x,0.5,1,1", "1,3,0,2"},
        {"equal rows keep their order descending", {"2", "1", "2"}, true, -1, "2,2,1", "0,2,1"},
        {"numbers with decimals", {"1.5", "1.25", "-3"}, true, 0, "-3,1.25,1.5", "2,1,0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TStringGridModel g = Column(c.Values, c.Tag);
        TObject marker;
        // The marker sits on the first data row, whose origin is "0". After sorting it must be
        // found in the row with that origin and in no other.
        g.SetObject(0, 1, &marker);
        SortGridRows(g, 0, c.Numeric);
        EXPECT_EQ(ColumnOf(g, 0), c.Sorted);
        EXPECT_EQ(ColumnOf(g, 1), c.Order);
        EXPECT_EQ(g.Cell(0, 0), "Wert") << "the fixed row stays";
        for (int r = 1; r < g.RowCount(); ++r) {
            EXPECT_EQ(g.Object(0, r) == &marker, g.Cell(1, r) == "0") << "objects move along";
        }
    }
}

TEST(StringGrids, DeletingRows) {
    TStringGridModel g = Column({"a", "b", "c"});
    TObject marker;
    // Row 3 holds "c". Deleting row 1 moves it to row 2, and the object has to move with it.
    g.SetObject(0, 3, &marker);
    DeleteGridRow(g, 1);
    EXPECT_EQ(ColumnOf(g, 0), "b,c");
    EXPECT_EQ(g.Object(0, 2), &marker);
    DeleteGridRow(g, 2);
    EXPECT_EQ(ColumnOf(g, 0), "b");
    EXPECT_EQ(g.RowCount(), 2);
    // Only the header and one data row are left, so the row count stays at 2 and the cells are
    // cleared instead.
    DeleteGridRow(g, 1);
    EXPECT_EQ(g.RowCount(), 2) << "the last data row stays, emptied";
    EXPECT_EQ(Cells(g), "Wert|/|");
}
