// The console article picker's window: a grid over the group's articles, OK, abort, the
// search and the panel that hosts the preview.
#include "KonsolenArtSel.Gui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "SysUiHook.h"
#include "SysWin.Messages.h"
#include "SysGuiApp.Gui.h"

namespace {} // namespace

// The layout is made before BuildButtons, which fetches it through layout(). Grid and preview
// panel have the same stretch and share the spare height.
TKonsolenArtSelForm::TKonsolenArtSelForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStr(TranslateText("Datenbank Aufsatzteile")));
    setMinimumSize(624, 685);
    auto* layout = new QVBoxLayout(this);
    BuildGrid();
    layout->addWidget(FGrid, 1);
    FPVPanel = new QWidget(this);
    FPVPanel->setObjectName("PVPanel");
    FPVPanel->setMinimumHeight(200);
    layout->addWidget(FPVPanel, 1);
    BuildButtons();
}

TKonsolenArtSelForm::~TKonsolenArtSelForm() = default;

void TKonsolenArtSelForm::BuildGrid() {
    FRows = new QStandardItemModel(this);
    FGrid = new QTableView(this);
    FGrid->setObjectName("DBGridK");
    FGrid->setModel(FRows);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(FGrid, &QTableView::clicked, this,
            [this](const QModelIndex& I) { OnCellClick(I.row()); });
    // The row is set again before OnOk, so the model takes over the row that was double clicked,
    // whatever it stood on before.
    connect(FGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& I) {
        FModel.GoToRow(I.row());
        OnOk();
    });
}

void TKonsolenArtSelForm::BuildButtons() {
    auto* row = new QHBoxLayout();
    FSearch = new QLineEdit(this);
    FSearch->setObjectName("eSuche");
    FFind = new QPushButton(QStr(TranslateText("Suchen")), this);
    FFind->setObjectName("bSuchen");
    FKatalog = new QPushButton(QStr(TranslateText("Qv-Katalog")), this);
    FKatalog->setObjectName("bKatalog");
    FKatalog->hide();
    FOk = new QPushButton(QStr(TranslateText("OK")), this);
    FOk->setObjectName("bOk");
    FAbort = new QPushButton(QStr(TranslateText("Abbruch")), this);
    FAbort->setObjectName("bAbbr");
    // The casts give the list one element type, which the loop needs to deduce it. The order is
    // the one on screen from left to right.
    for (QWidget* w : {static_cast<QWidget*>(FSearch), static_cast<QWidget*>(FFind),
                       static_cast<QWidget*>(FKatalog), static_cast<QWidget*>(FOk),
                       static_cast<QWidget*>(FAbort)}) {
        row->addWidget(w);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(FFind, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(FOk, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(FAbort, &QPushButton::clicked, this, [this] { reject(); });
}

// The window has no parent and is not deleted here, so no widget destructor runs after the
// application object is gone.
TKonsolenArtSelForm& TKonsolenArtSelForm::Instance() {
    static TKonsolenArtSelForm* form = new TKonsolenArtSelForm();
    return *form;
}

// The model leads the run and calls back to show the dialog. The callback turns Qt's result into
// IDOK or IDCANCEL, and the model's answer is what the caller gets.
bool TKonsolenArtSelForm::ExecModal(const std::string& CurrentText) {
    TKonsolenArtSelForm& f = Instance();
    return f.FModel.ExecModal(CurrentText,
                              [&f] { return f.exec() == QDialog::Accepted ? IDOK : IDCANCEL; });
}

// Runs at each showing of the one instance, so caption and articles are fresh each time. Load must
// come before FillGrid, which reads the titles and rows from the model. The preview target is null
// until SetPreview was called.
void TKonsolenArtSelForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    setWindowTitle(QStr(FModel.Caption()));
    FModel.Load(FPreviewTarget);
    FillGrid();
}

void TKonsolenArtSelForm::hideEvent(QHideEvent* Event) {
    FModel.Hide();
    QDialog::hideEvent(Event);
}

void TKonsolenArtSelForm::FillGrid() {
    // clear() drops the header and the columns along with the rows, so titles and column widths
    // are set anew on each filling. The widths come last, when the columns exist again.
    FRows->clear();
    QStringList titles;
    for (const std::string& t : FModel.Titles()) {
        titles << QStr(t);
    }
    FRows->setHorizontalHeaderLabels(titles);
    for (const auto& r : FModel.GridRows()) {
        QList<QStandardItem*> items;
        for (const std::string& cell : r) {
            items << new QStandardItem(QStr(cell));
        }
        FRows->appendRow(items);
    }
    FGrid->setColumnWidth(0, 40);
    FGrid->setColumnWidth(1, 400);
    FGrid->setColumnWidth(3, 40);
    FGrid->setColumnWidth(4, 48);
}

void TKonsolenArtSelForm::OnCellClick(int Row) {
    // CellClick takes no row: it works on the one the model was moved to.
    FModel.GoToRow(Row);
    FModel.CellClick();
}

void TKonsolenArtSelForm::OnOk() {
    // Has to come before accept(), which hides the dialog and so runs the model's Hide through
    // hideEvent.
    FModel.Ok();
    accept();
}

void TKonsolenArtSelForm::OnSearch() {
    // The button is locked while the search runs and freed in either case. On a hit the model's
    // record number is used as the grid row; selectRow emits no click, so OnCellClick does not
    // run.
    FFind->setEnabled(false);
    const std::string text = FSearch->text().toStdString();
    if (FModel.Search(text)) {
        const int row = FModel.ArtQuery().RecNo();
        FGrid->selectRow(row);
    }
    FFind->setEnabled(true);
}
