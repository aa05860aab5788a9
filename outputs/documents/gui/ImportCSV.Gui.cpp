// The window "Import aus CSV-Datei" over the import core.
#include "ImportCSV.Gui.h"

#include <algorithm>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "StringGrids.Gui.h"
#include "SysWin.Messages.h"
#include "SysGuiApp.Gui.h"

namespace {

// The grid as the layout routines see it: its header is the title row.
class THeaderTitledGrid : public TTableWidgetGrid {
public:
    explicit THeaderTitledGrid(QTableWidget* Table) : TTableWidgetGrid(Table, 0), FTable(Table) {}
    int RowCount() const override { return 1; }
    std::string Cell(int Col, int) const override {
        // A column without a header item yields an empty text; that is the case when the
        // constructor loads the layout, before the titles are set.
        const QTableWidgetItem* h = FTable->horizontalHeaderItem(Col);
        return h ? h->text().toStdString() : std::string();
    }

private:
    QTableWidget* FTable;
};
} // namespace

// Creates the widgets and hooks ShowRun to the model's OnRun. The model itself is started from
// showEvent, so a caller can set the file name and the mode between construction and exec.
TImportCSVForm::TImportCSVForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("ImportCSVForm");
    setWindowTitle(QStr(TranslateText("Import aus CSV-Datei")));
    auto* layout = new QVBoxLayout(this);
    FGrid = new QTableWidget(0, TImportCSV::ColumnCount, this);
    FGrid->setObjectName("Grid");
    layout->addWidget(FGrid, 2);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName("mmResult");
    FMemo->setReadOnly(true);
    layout->addWidget(FMemo, 1);
    auto* row = new QHBoxLayout();
    BuildModeButtons(row);
    row->addStretch(1);
    auto* ok = new QPushButton(QStr(TranslateText("OK")), this);
    ok->setObjectName("bOK");
    auto* cancel = new QPushButton(QStr(TranslateText("Abbrechen")), this);
    cancel->setObjectName("bCancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    FModel.OnRun = [this] { ShowRun(); };
    LoadLayout();
}

// OnRun captures this and is unhooked first, so the model cannot reach ShowRun during destruction.
// The layout is saved here because the grid still exists; child widgets go later, in the base
// class destructor.
TImportCSVForm::~TImportCSVForm() {
    FModel.OnRun = nullptr;
    THeaderTitledGrid grid(FGrid);
    SaveGridLayout(grid);
}

void TImportCSVForm::LoadLayout() {
    THeaderTitledGrid grid(FGrid);
    LoadGridLayout(grid);
    // a stored count below the ten columns would hide the positions' fields
    FGrid->setColumnCount(
        std::max(FGrid->columnCount(), static_cast<int>(TImportCSV::ColumnCount)));
    // Set after the column count is corrected, so that columns just added get their titles too.
    FGrid->setHorizontalHeaderLabels(QStr(TImportCSV::GridTitles).split('\t'));
}

// A button's id is its index in ImportModes, and the same number is its caption, is compared with
// FModel.Mode and goes to ModeClick. Reordering the modes therefore changes all of them.
void TImportCSVForm::BuildModeButtons(QHBoxLayout* Row) {
    FModes = new QButtonGroup(this);
    FModes->setExclusive(true);
    const auto& modes = ImportModes();
    for (int i = 0; i < static_cast<int>(modes.size()); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(modes[i].Button);
        b->setText(QString::number(i));
        b->setToolTip(QStr(TranslateText(modes[i].Hint)));
        b->setCheckable(true);
        b->setChecked(i == FModel.Mode);
        FModes->addButton(b, i);
        Row->addWidget(b);
    }
    connect(FModes, &QButtonGroup::idClicked, this, [this](int Id) { FModel.ModeClick(Id); });
}

void TImportCSVForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FMemo->clear();
    FModel.Show();
}

// Rebuilds the rows from the model; setItem takes ownership of the new item and deletes the one it
// replaces. Each model row must have at least ColumnCount fields.
void TImportCSVForm::ShowRun() {
    const auto& rows = FModel.Grid();
    FGrid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < TImportCSV::ColumnCount; ++c) {
            FGrid->setItem(r, c, new QTableWidgetItem(QStr(rows[r][c])));
        }
    }
    FMemo->setPlainText(QStr(FModel.ResultLines().Text()));
    // The model's abort code becomes the result of exec.
    if (FModel.ModalResult == TImportCSV::mrAbort) {
        done(TImportCSV::mrAbort);
    }
}

// Lines is emptied first, so a cancelled import leaves it empty and returns false. The result is
// copied while the form is alive, because it belongs to the form's model.
bool ExecuteImportCSV(const std::string& FileName, bool FDCMode, TStringList& Lines) {
    TImportCSVForm form;
    form.Model().SetFDCMode(FDCMode);
    form.Model().FFileName = FileName;
    Lines.Clear();
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    Lines.Assign(form.Model().ResultLines());
    return true;
}
