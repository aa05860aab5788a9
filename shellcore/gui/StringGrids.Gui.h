// A table widget seen as a string grid, so that the grid routines work on it: the first
// FixedRows rows are fixed rows of the grid, cell objects ride in the items' data.
#pragma once

#include <string>

#include "StringGrids.h"

class QTableWidget;

class TTableWidgetGrid : public TGridAccess {
public:
    explicit TTableWidgetGrid(QTableWidget* Table, int AFixedRows = 1);
    int RowCount() const override;
    void SetRowCount(int Value) override;
    int ColCount() const override;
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
    // The object names of the table and of its window.
    std::string Name() const override;
    std::string OwnerName() const override;

private:
    QTableWidget* FTable;
    int FFixedRows;
    int FTag = 0;
};
