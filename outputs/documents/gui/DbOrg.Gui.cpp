// The window "Artikelverwaltung" over the article management's core.
#include "DbOrg.Gui.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Preiseladen.Gui.h"
#include "RtlStrings.h"
#include "SysBase.h"
#include "SysDatabase.h"
#include "SysWin.Messages.h"

namespace {
QString TrText(const char* S) {
    return QString::fromStdString(TranslateText(S));
}
} // namespace

// Lays out the grid and the button row. The rows come later, when showEvent has called the model's
// Show; edited quantities go back through PostRow.
TDBOrgForm::TDBOrgForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("DBOrgForm");
    setWindowTitle(TrText("Artikelverwaltung"));
    auto* layout = new QVBoxLayout(this);
    FGrid = new QTableWidget(0, 4, this);
    FGrid->setObjectName("DBGrid");
    FGrid->setHorizontalHeaderLabels(
        {TrText("Menge"), TrText("Artikel-Nr."), TrText("Bezeichnung"), TrText("Dimension")});
    layout->addWidget(FGrid, 1);
    // A quantity is posted when its row is left.
    connect(FGrid, &QTableWidget::currentCellChanged, this,
            [this](int Row, int, int PreviousRow, int) {
                // Moving within a row posts nothing; going from row 3 to row 4 posts row 3.
                // PreviousRow is -1 when no cell was current before.
                if (PreviousRow >= 0 && PreviousRow != Row) {
                    PostRow(PreviousRow);
                }
            });
    auto* row = new QHBoxLayout();
    BuildButtons(row);
    layout->addLayout(row);
}

void TDBOrgForm::BuildButtons(QHBoxLayout* Row) {
    auto add = [&](const char* Name, const char* Caption, const char* Hint, auto Fn) {
        auto* b = new QPushButton(TrText(Caption), this);
        b->setObjectName(Name);
        if (Hint) {
            b->setToolTip(TrText(Hint));
        }
        connect(b, &QPushButton::clicked, this, Fn);
        Row->addWidget(b);
        return b;
    };
    add("bImport", "Import Mengen", "Mengen aus externer Datei laden", [this] {
        if (FModel.ImportQuantities()) {
            ShowRows();
        }
    });
    add("bExport", "Export Mengen", "Mengen in externe Datei schreiben",
        [this] { FModel.ExportQuantities(); });
    add("btnAddPartsToDB", "Einbuchen", "Mengen aus Stückliste einbuchen",
        [this] { BookStkl(true); });
    add("btnSubPartsFromDB", "Ausbuchen", nullptr, [this] { BookStkl(false); });
    add("bPreiseLaden", "Preise laden", nullptr, [this] {
        TPreiseForm form(this);
        form.exec();
    });
    Row->addStretch(1);
    add("bAbbruch", "Abbruch", nullptr, [this] { reject(); });
    add("bOk", "OK", nullptr, [this] {
        // The current row has not been left yet, so currentCellChanged has not posted it; OK does
        // that before closing.
        if (FGrid->currentRow() >= 0) {
            PostRow(FGrid->currentRow());
        }
        accept();
    })->setDefault(true);
}

void TDBOrgForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FModel.Show();
    ShowRows();
}

// Closes and reopens the query so that the grid shows its current result. FFilling holds PostRow
// off meanwhile, as a change of the row count can move the current cell and would otherwise post a
// row during the filling.
void TDBOrgForm::ShowRows() {
    FFilling = true;
    TSysQuery& t = FModel.GetArtTable();
    t.Close();
    t.Open();
    FGrid->setRowCount(t.RecordCount());
    int r = 0;
    for (t.First(); !t.Eof(); t.Next(), ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(QString::fromStdString(t.Fields(c).AsString()));
            // Only column 0, the quantity, can be edited; PostRow relies on column 1 still holding
            // the article number from the query.
            if (c > 0) {
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            }
            FGrid->setItem(r, c, it);
        }
    }
    FFilling = false;
}

void TDBOrgForm::PostRow(int Row) {
    if (FFilling || !FGrid->item(Row, 0) || !FGrid->item(Row, 1)) {
        return;
    }
    // An empty quantity goes to the model as no value, which is distinct from 0: "" gives nullopt,
    // "12" gives 12, and text that is no integer gives 0.
    const std::string text = Trim(FGrid->item(Row, 0)->text().toStdString());
    FModel.PostQuantity(FGrid->item(Row, 1)->text().toStdString(),
                        text.empty() ? std::nullopt
                                     : std::optional<long long>(StrToIntDef(text, 0)));
}

// The grid model is borrowed: the pointer is kept while exec runs, so that BookStkl can read it,
// and cleared afterwards because the caller may destroy it.
int TDBOrgForm::ExecuteModal(QAbstractItemModel* GridStkl, int IdxAnr, int IdxStck) {
    QV_ASSERT(GridStkl);
    FGridStkl = GridStkl;
    FIdxAnr = IdxAnr;
    FIdxStck = IdxStck;
    const int result = exec();
    FGridStkl = nullptr;
    return result;
}

// BookList gets the grid as a table whose row 0 is the header, hence one row more than the model
// has: 5 data rows give 6, and row 5 reads model row 4. Without a grid the count is 0, and cell
// must not be called, since it needs g.
void TDBOrgForm::BookStkl(bool In) {
    QAbstractItemModel* g = FGridStkl;
    const int rows = g ? g->rowCount() + 1 : 0;
    auto cell = [g](int Row, int Col) {
        const QVariant v =
            Row == 0 ? g->headerData(Col, Qt::Horizontal) : g->index(Row - 1, Col).data();
        return v.toString().toStdString();
    };
    if (FModel.BookList(rows, cell, FIdxAnr, FIdxStck, In)) {
        ShowRows();
    }
}
