// Free routines for string grids: the column layout in the settings store, the tab-separated
// grid file, the grid as one text and back (the undo manager's value of a grid), sorting by a
// column and deleting a row. They work on any grid through TGridAccess: the plain model below
// or the adapter of a table widget.
#pragma once

#include <string>
#include <vector>

#include "SysKernel.h"

class TGridAccess {
public:
    virtual ~TGridAccess() = default;
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int Value) = 0;
    virtual int ColCount() const = 0;
    virtual void SetColCount(int Value) = 0;
    virtual int FixedRows() const = 0;
    // Below 0 sorts descending.
    virtual int Tag() const = 0;
    virtual std::string Cell(int Col, int Row) const = 0;
    virtual void SetCell(int Col, int Row, const std::string& Value) = 0;
    virtual TObject* Object(int Col, int Row) const = 0;
    virtual void SetObject(int Col, int Row, TObject* Value) = 0;
    virtual int ColWidth(int Col) const = 0;
    virtual void SetColWidth(int Col, int Value) = 0;
    // The component names of the grid and of its owner (the layout's section).
    virtual std::string Name() const = 0;
    virtual std::string OwnerName() const = 0;
};

// A grid in memory.
class TStringGridModel : public TGridAccess {
public:
    TStringGridModel(std::string AOwnerName, std::string AName, int ARowCount, int AColCount,
                     int AFixedRows = 1);
    int RowCount() const override { return FRowCount; }
    void SetRowCount(int Value) override;
    int ColCount() const override { return FColCount; }
    void SetColCount(int Value) override;
    int FixedRows() const override { return FFixedRows; }
    int Tag() const override { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    std::string Cell(int Col, int Row) const override;
    void SetCell(int Col, int Row, const std::string& Value) override;
    TObject* Object(int Col, int Row) const override;
    void SetObject(int Col, int Row, TObject* Value) override;
    int ColWidth(int Col) const override;
    void SetColWidth(int Col, int Value) override;
    std::string Name() const override { return FName; }
    std::string OwnerName() const override { return FOwnerName; }

private:
    struct TCell {
        std::string Text;
        TObject* Object = nullptr;
    };
    TCell& At(int Col, int Row);
    const TCell& At(int Col, int Row) const;
    void Resize();

    std::string FOwnerName, FName;
    int FRowCount, FColCount, FFixedRows, FTag = 0;
    std::vector<std::vector<TCell>> FCells; // by row
    std::vector<int> FWidths;
};

// The section of a grid's layout: owner name, ".", grid name.
std::string GridLayoutSection(const TGridAccess& Grid);
void LoadGridLayout(TGridAccess& Grid, const std::string& Header = {});
void SaveGridLayout(const TGridAccess& Grid);
// Windows-1252, CR LF; nothing is written when the file cannot be created.
void SaveGridToFile(const TGridAccess& Grid, const std::string& FileName);
std::string GridToText(const TGridAccess& Grid);
// A text whose counts give more cells than this is refused.
constexpr int MaxGridTextCells = 100000;
bool GridFromText(TGridAccess& Grid, const std::string& Text);
void SortGridRows(TGridAccess& Grid, int Col, bool Numeric);
void DeleteGridRow(TGridAccess& Grid, int Row);
