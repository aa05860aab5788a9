// String grid routines over TGridAccess.
#include "StringGrids.h"

#include <utility>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysRegistry.h"
#include "SysWin.h"

namespace {
// Cells are separated by tabs in both forms: a tab inside a cell would shift the cells after
// it, so it is written as a blank.
std::string CellText(const TGridAccess& Grid, int Col, int Row) {
    std::string s = Grid.Cell(Col, Row);
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s;
}

// Always returns at least one field, so callers may read the first without a check: an empty text
// gives one empty field, and "a", two tabs, "b" gives "a", "" and "b".
std::vector<std::string> SplitTabs(const std::string& Text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t p = Text.find('\t', start);
        fields.push_back(Text.substr(start, p == std::string::npos ? p : p - start));
        if (p == std::string::npos) {
            return fields;
        }
        start = p + 1;
    }
}

// Text and object move together, so an object stays with its row. Column widths belong to no row
// and are untouched.
void SwapRows(TGridAccess& Grid, int A, int B) {
    for (int c = 0; c < Grid.ColCount(); ++c) {
        const std::string text = Grid.Cell(c, A);
        TObject* obj = Grid.Object(c, A);
        Grid.SetCell(c, A, Grid.Cell(c, B));
        Grid.SetObject(c, A, Grid.Object(c, B));
        Grid.SetCell(c, B, text);
        Grid.SetObject(c, B, obj);
    }
}

// True when the row pair A (above) and B stands out of order.
bool OutOfOrder(const TGridAccess& Grid, int Col, bool Numeric, bool Descending, int A, int B) {
    int cmp = 0;
    // Compared as numbers 9 stands before 10; as texts "10" stands before "9".
    if (Numeric) {
        const double a = StrToFloatDotDef(Grid.Cell(Col, A), false, 0);
        const double b = StrToFloatDotDef(Grid.Cell(Col, B), false, 0);
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        cmp = CompareStr(Grid.Cell(Col, A), Grid.Cell(Col, B));
    }
    // Equal cells give false in both directions, which keeps their order and lets the sort come to
    // an end.
    return Descending ? cmp < 0 : cmp > 0;
}
} // namespace

TStringGridModel::TStringGridModel(std::string AOwnerName, std::string AName, int ARowCount,
                                   int AColCount, int AFixedRows)
    : FOwnerName(std::move(AOwnerName)), FName(std::move(AName)), FRowCount(ARowCount),
      FColCount(AColCount), FFixedRows(AFixedRows) {
    Resize();
}

// Brings the cells and widths to the current counts. Cells inside both the old and the new size
// keep their content, new ones start empty without an object, and new columns are 64 wide. A
// negative count is treated as 0 for the storage.
void TStringGridModel::Resize() {
    FCells.resize(static_cast<size_t>(std::max(FRowCount, 0)));
    for (auto& row : FCells) {
        row.resize(static_cast<size_t>(std::max(FColCount, 0)));
    }
    FWidths.resize(static_cast<size_t>(std::max(FColCount, 0)), 64);
}

void TStringGridModel::SetRowCount(int Value) {
    FRowCount = Value;
    Resize();
}

void TStringGridModel::SetColCount(int Value) {
    FColCount = Value;
    Resize();
}

TStringGridModel::TCell& TStringGridModel::At(int Col, int Row) {
    QV_ASSERT_MSG(Col >= 0 && Col < FColCount && Row >= 0 && Row < FRowCount,
                  SafeFormat("TStringGridModel: cell %d,%d", {Col, Row}));
    return FCells[static_cast<size_t>(Row)][static_cast<size_t>(Col)];
}

const TStringGridModel::TCell& TStringGridModel::At(int Col, int Row) const {
    // The cast only shares the range check and the indexing; At itself changes nothing, and the
    // result is const again.
    return const_cast<TStringGridModel*>(this)->At(Col, Row);
}

std::string TStringGridModel::Cell(int Col, int Row) const {
    return At(Col, Row).Text;
}
void TStringGridModel::SetCell(int Col, int Row, const std::string& Value) {
    At(Col, Row).Text = Value;
}
TObject* TStringGridModel::Object(int Col, int Row) const {
    return At(Col, Row).Object;
}
void TStringGridModel::SetObject(int Col, int Row, TObject* Value) {
    At(Col, Row).Object = Value;
}
int TStringGridModel::ColWidth(int Col) const {
    QV_ASSERT_MSG(Col >= 0 && Col < FColCount, "TStringGridModel.ColWidth");
    return FWidths[static_cast<size_t>(Col)];
}
void TStringGridModel::SetColWidth(int Col, int Value) {
    QV_ASSERT_MSG(Col >= 0 && Col < FColCount, "TStringGridModel.SetColWidth");
    FWidths[static_cast<size_t>(Col)] = Value;
}

std::string GridLayoutSection(const TGridAccess& Grid) {
    return Grid.OwnerName() + "." + Grid.Name();
}

// With a header, its tab-separated names set the column count and fill row 0; without one, the
// count comes from the store. The widths are read last, because they are asked for by column and
// need the final count.
void LoadGridLayout(TGridAccess& Grid, const std::string& Header) {
    const TSysRegistry& reg = AppSettings();
    const std::string section = GridLayoutSection(Grid);
    if (!Header.empty()) {
        const std::vector<std::string> names = SplitTabs(Header);
        // The grid only grows here: 3 names leave a grid of 5 columns at 5, with the last two
        // headings as they were.
        if (Grid.ColCount() < static_cast<int>(names.size())) {
            Grid.SetColCount(static_cast<int>(names.size()));
        }
        if (Grid.RowCount() > 0) {
            for (size_t i = 0; i < names.size(); ++i) {
                Grid.SetCell(static_cast<int>(i), 0, names[i]);
            }
        }
    } else {
        const int n = reg.ReadInteger(section, "NCols", Grid.ColCount());
        if (n > 0) {
            Grid.SetColCount(n);
        }
    }
    for (int i = 0; i < Grid.ColCount(); ++i) {
        // The default -1 marks a width that was never stored and leaves the column alone, while a
        // stored 0 is applied.
        const int w = reg.ReadInteger(section, SafeFormat("Width.%d", {i}), -1);
        if (w >= 0) {
            Grid.SetColWidth(i, w);
        }
    }
}

void SaveGridLayout(const TGridAccess& Grid) {
    TSysRegistry& reg = AppSettings();
    const std::string section = GridLayoutSection(Grid);
    reg.WriteInteger(section, "NCols", Grid.ColCount());
    for (int i = 0; i < Grid.ColCount(); ++i) {
        reg.WriteInteger(section, SafeFormat("Width.%d", {i}), Grid.ColWidth(i));
        reg.WriteString(section, SafeFormat("Name.%d", {i}),
                        Grid.RowCount() > 0 ? Grid.Cell(i, 0) : std::string());
    }
}

void SaveGridToFile(const TGridAccess& Grid, const std::string& FileName) {
    // The first line holds the row and column counts; the rows follow one to a line, fixed rows
    // included.
    std::string text = SafeFormat("%d\t%d\r\n", {Grid.RowCount(), Grid.ColCount()});
    for (int r = 0; r < Grid.RowCount(); ++r) {
        for (int c = 0; c < Grid.ColCount(); ++c) {
            if (c > 0) {
                text += '\t';
            }
            text += CellText(Grid, c, r);
        }
        text += "\r\n";
    }
    try {
        // The whole text is built before the file is touched. Only a failed creation is swallowed;
        // other exceptions reach the caller.
        SaveFileBytesAtomic(FileName, Utf8ToWin1252(text));
    } catch (const EFCreateError&) {
        // a file that cannot be created is left alone
    }
}

// A flat list without line ends: one row with "a" and "b" gives 1, 2, a, b, separated by tabs.
// Objects and widths are not part of it.
std::string GridToText(const TGridAccess& Grid) {
    std::string text = SafeFormat("%d\t%d", {Grid.RowCount(), Grid.ColCount()});
    for (int r = 0; r < Grid.RowCount(); ++r) {
        for (int c = 0; c < Grid.ColCount(); ++c) {
            text += '\t';
            text += CellText(Grid, c, r);
        }
    }
    return text;
}

// Reads what GridToText wrote. Counts that are no numbers become 0 and are refused, and the
// product is formed in 64 bits so that large counts cannot overflow past the limit.
bool GridFromText(TGridAccess& Grid, const std::string& Text) {
    const std::vector<std::string> f = SplitTabs(Text);
    const int rows = StrToIntDef(f[0], 0);
    const int cols = f.size() > 1 ? StrToIntDef(f[1], 0) : 0;
    // The counts come from outside, and missing fields still make cells: a short text must not
    // build a grid far beyond any a window shows.
    if (rows <= 0 || cols <= 0 || static_cast<int64_t>(rows) * cols > MaxGridTextCells) {
        return false;
    }
    // The size changes only after the check, so a refused text leaves the grid as it was.
    Grid.SetRowCount(rows);
    Grid.SetColCount(cols);
    // Fields 0 and 1 are the counts. The cell at column c, row r is field 2 + r * cols + c: with 3
    // columns, column 1 of row 1 is field 6.
    size_t k = 2;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c, ++k) {
            Grid.SetCell(c, r, k < f.size() ? f[k] : std::string());
        }
    }
    return true;
}

// Sorts only the rows below the fixed ones; the sign of the grid's Tag gives the direction.
void SortGridRows(TGridAccess& Grid, int Col, bool Numeric) {
    const bool descending = Grid.Tag() < 0;
    const int first = Grid.FixedRows();
    // A bubble sort: rows swap only when out of order, so equal rows keep their order.
    for (int last = Grid.RowCount() - 1; last > first; --last) {
        bool swapped = false;
        // Each pass carries the row that belongs last down to last, so the next pass can stop one
        // row earlier.
        for (int r = first; r < last; ++r) {
            if (OutOfOrder(Grid, Col, Numeric, descending, r, r + 1)) {
                SwapRows(Grid, r, r + 1);
                swapped = true;
            }
        }
        // A pass without a swap proves the rows are in order.
        if (!swapped) {
            break;
        }
    }
}

// Moves the rows below Row up by one, texts and objects alike, which leaves the last row as a
// spare copy to be dropped or blanked.
void DeleteGridRow(TGridAccess& Grid, int Row) {
    for (int r = Row; r < Grid.RowCount() - 1; ++r) {
        for (int c = 0; c < Grid.ColCount(); ++c) {
            Grid.SetCell(c, r, Grid.Cell(c, r + 1));
            Grid.SetObject(c, r, Grid.Object(c, r + 1));
        }
    }
    // The last row below the fixed ones is emptied, not removed: with 1 fixed row, 5 rows become
    // 4, but 2 rows stay 2 and row 1 is cleared.
    if (Grid.RowCount() - Grid.FixedRows() > 1) {
        Grid.SetRowCount(Grid.RowCount() - 1);
    } else if (Grid.RowCount() > 0) {
        for (int c = 0; c < Grid.ColCount(); ++c) {
            Grid.SetCell(c, Grid.RowCount() - 1, "");
            Grid.SetObject(c, Grid.RowCount() - 1, nullptr);
        }
    }
}
