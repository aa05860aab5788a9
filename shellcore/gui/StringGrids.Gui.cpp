// Table widget adapter of the grid routines.
#include "StringGrids.Gui.h"

#include <QTableWidget>

#include "SysGuiApp.Gui.h"

namespace {
// A role of its own, so the object pointer does not collide with data kept under Qt::UserRole.
constexpr int ObjectRole = Qt::UserRole + 1;

// Creates the item on the first write, since a table widget has none for untouched cells; the
// table then owns it. The grid counts column first, Qt row first.
QTableWidgetItem* ItemAt(QTableWidget* Table, int Col, int Row) {
    QTableWidgetItem* item = Table->item(Row, Col);
    if (!item) {
        item = new QTableWidgetItem;
        Table->setItem(Row, Col, item);
    }
    return item;
}
} // namespace

TTableWidgetGrid::TTableWidgetGrid(QTableWidget* Table, int AFixedRows)
    : FTable(Table), FFixedRows(AFixedRows) {}

int TTableWidgetGrid::RowCount() const {
    return FTable->rowCount();
}
void TTableWidgetGrid::SetRowCount(int Value) {
    // Shrinking deletes the items of the removed rows along with their stored pointers, but not
    // the objects pointed to.
    FTable->setRowCount(Value);
}
int TTableWidgetGrid::ColCount() const {
    return FTable->columnCount();
}
void TTableWidgetGrid::SetColCount(int Value) {
    FTable->setColumnCount(Value);
}

std::string TTableWidgetGrid::Cell(int Col, int Row) const {
    // Reading an untouched cell gives an empty text and creates no item.
    const QTableWidgetItem* item = FTable->item(Row, Col);
    return item ? StdStr(item->text()) : std::string();
}

void TTableWidgetGrid::SetCell(int Col, int Row, const std::string& Value) {
    ItemAt(FTable, Col, Row)->setText(QStr(Value));
}

TObject* TTableWidgetGrid::Object(int Col, int Row) const {
    const QTableWidgetItem* item = FTable->item(Row, Col);
    // The cast mirrors SetObject: the pointer goes in as TObject* turned into void* and must come
    // out the same way.
    return item ? static_cast<TObject*>(item->data(ObjectRole).value<void*>()) : nullptr;
}

void TTableWidgetGrid::SetObject(int Col, int Row, TObject* Value) {
    ItemAt(FTable, Col, Row)->setData(ObjectRole, QVariant::fromValue(static_cast<void*>(Value)));
}

int TTableWidgetGrid::ColWidth(int Col) const {
    return FTable->columnWidth(Col);
}
void TTableWidgetGrid::SetColWidth(int Col, int Value) {
    FTable->setColumnWidth(Col, Value);
}

std::string TTableWidgetGrid::Name() const {
    return StdStr(FTable->objectName());
}

std::string TTableWidgetGrid::OwnerName() const {
    // window() is the top-level widget above the table, or the table itself when it has no parent.
    const QWidget* w = FTable->window();
    return w ? StdStr(w->objectName()) : std::string();
}
