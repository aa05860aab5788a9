// The rib declaration's windows over its core.
#include "RibDeclaration.Gui.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "RibInput.h"
#include "SysColors.h"
#include "SysWin.Messages.h"
#include "SysGuiApp.Gui.h"

namespace {
// Edits the rib declaration held in FModel through a dialog of table pages and a page of common
// settings. Data moves in two directions: ShowTables copies the model into the widgets, TakeTables
// copies the widgets back. An action that works on the model takes the tables first, so that typed
// values are not lost, and shows them again when the model has changed. Rows of the rib table are
// not edited in place but in TRibInputForm, a frameless one-row dialog laid over the row. FFilling
// tells filling by code from changes made by the user.
QString T(const char* S) {
    return QStr(TranslateText(S));
}
// Example: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor ColourOf(std::uint32_t C) {
    // The class library's colours keep red in the low byte.
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

// The number columns of the row editor take digits, "-", "." and ",", which becomes ".".
class TRibCellEdit : public QLineEdit {
public:
    TRibCellEdit(int Col, QWidget* Parent) : QLineEdit(Parent), FCol(Col) {}

protected:
    void keyPressEvent(QKeyEvent* Event) override {
        const QString text = Event->text();
        // Only single printable characters are filtered. Arrow keys carry no text and Backspace
        // carries a control character, so both go straight to the base class.
        if (text.size() == 1 && text[0].unicode() >= 0x20) {
            const char32_t key = RibInput::FilterKey(FCol, text[0].unicode());
            // A key of 0 means the character is not allowed in this column, and the key press is
            // dropped.
            if (key == 0) {
                return;
            }
            if (key != static_cast<char32_t>(text[0].unicode())) {
                // The replacement is inserted directly, since the event still carries the original
                // character. insert() also replaces a selection, as normal typing would.
                insert(QString(QChar(static_cast<char16_t>(key))));
                return;
            }
        }
        QLineEdit::keyPressEvent(Event);
    }

private:
    int FCol;
};

// Gives each cell editor its column number, on which the key filter depends.
class TRibInputDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                          const QModelIndex& Index) const override {
        return new TRibCellEdit(Index.column(), Parent);
    }
};

// The colour cell of a numbered rib row in two halves: the first colour of its text on the
// left, the rest's colour on the right.
class TTwoColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // Row 0 holds the headings and is painted the normal way.
        if (Index.row() < 1) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        const std::string text = Index.data().toString().toStdString();
        QRect left = Option.rect;
        left.setWidth(Option.rect.width() / 2);
        // The right half takes the odd pixel: a cell 101 wide is split into 50 and 51, with no
        // gap, because right() is the last pixel inside the left half.
        const QRect right(left.right() + 1, Option.rect.top(), Option.rect.width() - left.width(),
                          Option.rect.height());
        Painter->save();
        Painter->fillRect(left, ColourOf(RibInput::FirstTokenColour(text)));
        Painter->fillRect(right, ColourOf(RibInput::RestColour(text)));
        // The two fills cover the usual selection background, so a selected cell gets a frame
        // instead, drawn inside its edges.
        if (Option.state & QStyle::State_Selected) {
            Painter->setPen(QPen(Option.palette.highlight(), 2));
            Painter->drawRect(Option.rect.adjusted(1, 1, -1, -1));
        }
        Painter->setPen(Option.palette.text().color());
        Painter->drawText(Option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          Index.data().toString());
        Painter->restore();
    }
};
} // namespace

// Either button ends the dialog through accept or reject; the caller fills it with SetValues
// before running it and reads Values afterwards.
TRibInputForm::TRibInputForm(QWidget* Parent) : QDialog(Parent, Qt::FramelessWindowHint) {
    setObjectName("RibInputForm");
    setWindowTitle("rif");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* abort = new QPushButton(T("Abbruch"), this);
    abort->setObjectName("bAbort");
    auto* ok = new QPushButton(T("OK"), this);
    ok->setObjectName("bOK");
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(abort);
    row->addWidget(ok);
    FGrid = new QTableWidget(1, TRibDeclaration::RibCols, this);
    FGrid->setObjectName("sgInput");
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    // The grid is the delegate's parent because setItemDelegate does not take ownership.
    FGrid->setItemDelegate(new TRibInputDelegate(FGrid));
    connect(FGrid, &QTableWidget::cellClicked, this, [this](int, int Col) {
        if (Col != RibInput::ColourColumn) {
            return;
        }
        // Column 0 becomes current, so the colour cell is not the one being edited while the
        // colour dialog is open.
        FGrid->setCurrentCell(0, 0);
        QTableWidgetItem* it = FGrid->item(0, RibInput::ColourColumn);
        const QColor c = QColorDialog::getColor(
            ColourOf(RibInput::FirstTokenColour(it ? it->text().toStdString() : "")), this);
        // A cancelled colour dialog returns an invalid colour, and the cell keeps its text.
        if (c.isValid()) {
            // The reverse of ColourOf: red 255, green 128 and blue 0 are packed as 0x80FF.
            const TColor colour =
                static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
            // setItem deletes the item it replaces, so the pointer fetched above must not be used
            // after this.
            FGrid->setItem(0, RibInput::ColourColumn,
                           new QTableWidgetItem(QStr(ColorToString(colour))));
        }
    });
    row->addWidget(FGrid, 1);
}

// Missing values leave their cells blank, and values beyond RibCols are ignored.
void TRibInputForm::SetValues(const std::vector<std::string>& Values) {
    for (int c = 0; c < TRibDeclaration::RibCols; ++c) {
        auto* it = new QTableWidgetItem(c < static_cast<int>(Values.size()) ? QStr(Values[c]) : "");
        if (c == RibInput::ColourColumn) {
            it->setBackground(ColourOf(RibInput::FirstTokenColour(it->text().toStdString())));
        }
        FGrid->setItem(0, c, it);
    }
}

// Returns RibCols entries whatever the grid holds; a cell without an item counts as an empty
// string.
std::vector<std::string> TRibInputForm::Values() const {
    std::vector<std::string> v;
    for (int c = 0; c < TRibDeclaration::RibCols; ++c) {
        QTableWidgetItem* it = FGrid->item(0, c);
        v.push_back(it ? it->text().toStdString() : std::string());
    }
    return v;
}

TRibForm::TRibForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("RibForm");
    setWindowTitle(T("Spanten-Deklaration"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName("Pages");
    layout->addWidget(pages, 1);
    FRibs = AddGrid(pages, "sgRib", "Spanten", FModel.Ribs, false);
    FGrids = AddGrid(pages, "sgGrid", "Gitter", FModel.Grids, true);
    // Index 1 is the "Gitter" page only at this point. BuildCommonPage later inserts its page at
    // the front, so hiding must come before that call or use another index.
    pages->setTabVisible(1, false);
    FFrCos = AddGrid(pages, "sgFrCo", "Rahmen-Verbinder", FModel.FrCos, true);
    BuildCommonPage(pages);
    FRibs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 1 is three sections wide; EditRow counts on this when it works out the width of the
    // row editor.
    FRibs->setColumnWidth(1, 3 * FRibs->horizontalHeader()->defaultSectionSize());
    // A table receives its mouse events on the viewport, so a filter on the table itself would
    // miss the drag.
    FRibs->viewport()->installEventFilter(this);
    FRibs->setItemDelegateForColumn(TRibDeclaration::RibCols, new TTwoColourDelegate(FRibs));
    connect(FRibs, &QTableWidget::cellDoubleClicked, this, [this](int Row, int) { EditRow(Row); });
    BuildMenu();
    layout->addLayout(BuildButtons());
}

TRibForm::~TRibForm() = default;

// The grid's size is fixed here from the model's table, which needs at least a first row.
// ShowTables and TakeTables walk the model's sizes without resizing the grid, so the table has to
// keep its dimensions.
QTableWidget* TRibForm::AddGrid(QTabWidget* Pages, const char* Name, const char* Caption,
                                TRibDeclaration::TTable& Table, bool Editable) {
    auto* grid =
        new QTableWidget(static_cast<int>(Table.size()), static_cast<int>(Table[0].size()), Pages);
    grid->setObjectName(Name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(Editable ? QAbstractItemView::AllEditTriggers
                                   : QAbstractItemView::NoEditTriggers);
    Pages->addTab(grid, T(Caption));
    // cellChanged also fires when code sets an item, hence the FFilling check; otherwise merely
    // showing the tables would mark the model as changed.
    connect(grid, &QTableWidget::cellChanged, this, [this] {
        if (!FFilling) {
            FModel.Changed();
        }
    });
    return grid;
}

void TRibForm::BuildCommonPage(QTabWidget* Pages) {
    auto* page = new QWidget(Pages);
    auto* form = new QFormLayout(page);
    // The ranges also bind values coming from the model: an offset of 30 would be shown as 25, and
    // TakeCommon would then write 25 back.
    auto spin = [&](const char* Name, const char* Label, int Min, int Max) {
        auto* s = new QSpinBox(page);
        s->setObjectName(Name);
        s->setRange(Min, Max);
        form->addRow(T(Label), s);
        // setValue fires this signal too, so filling by ShowCommon has to be told apart from user
        // input.
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (!FFilling) {
                FModel.Changed();
            }
        });
        return s;
    };
    FPinH = spin("spePinH", "Pin-Höhe", -10, 10);
    FPinD = spin("spePinD", "Pin-Breite", 1, 10);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "speOff" + std::to_string(i + 1);
        const std::string label = "Offset " + std::to_string(i + 1);
        FOff[i] = spin(name.c_str(), label.c_str(), -25, 25);
    }
    FQv = new QComboBox(page);
    FQv->setObjectName("cbQv");
    // The list is not editable. A Qv that is not in it leaves the current choice as it was when
    // ShowCommon sets the text.
    FQv->addItems({"16", "25", "40", "50"});
    form->addRow("Qv", FQv);
    FGap = new QLineEdit(page);
    FGap->setObjectName("eGap");
    FGap->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), FGap));
    // textEdited fires for user input only, not for setText, so no FFilling check is needed here.
    connect(FGap, &QLineEdit::textEdited, this, [this](const QString& S) {
        if (S.contains(',')) {
            FGap->setText(QString(S).replace(',', '.'));
        }
        FModel.Changed();
    });
    form->addRow(T("Spalt"), FGap);
    FRaw = new QCheckBox(T("Entwurfsmodus (Rohspantendarstellung)"), page);
    FRaw->setObjectName("cbRaw");
    FBeam = new QCheckBox(T("Flächenschnitt durch Projektion"), page);
    FBeam->setObjectName("cbBeam");
    form->addRow(FRaw);
    form->addRow(FBeam);
    // Inserting at the front moves the table pages up by one, while the page that was current
    // stays current.
    Pages->insertTab(0, page, T("Allgemein"));
}

QHBoxLayout* TRibForm::BuildButtons() {
    auto* row = new QHBoxLayout();
    FSave = new QPushButton(T("Speichern"), this);
    FSave->setObjectName("bSave");
    FEditor = new QPushButton(T("Text-Editor"), this);
    FEditor->setObjectName("bEditor");
    connect(FSave, &QPushButton::clicked, this, [this] {
        // The model saves its own data, so the widgets are read first. The dialog closes only if
        // SaveClick reports success.
        TakeTables();
        if (FModel.SaveClick()) {
            accept();
        }
    });
    connect(FEditor, &QPushButton::clicked, this, [this] {
        TakeTables();
        // The text editor works from the model too; the widgets are refilled only when it returns
        // true.
        if (FModel.TextEditorClick()) {
            ShowTables();
        }
    });
    row->addStretch(1);
    row->addWidget(FSave);
    row->addWidget(FEditor);
    return row;
}

void TRibForm::BuildMenu() {
    // one menu for the right click and the right-button move, so that it never opens twice
    FRibs->setContextMenuPolicy(Qt::CustomContextMenu);
    auto add = [this](const char* Name, const char* Caption, std::function<void()> Fn) {
        auto* a = new QAction(T(Caption), FRibs);
        a->setObjectName(Name);
        // The action's parent is the table, while this form is the connection's context, so the
        // handler goes away with the form.
        connect(a, &QAction::triggered, this, std::move(Fn));
        FRibs->addAction(a);
    };
    add("miCopy", "Kopieren", [this] { CopyClick(); });
    add("miPaste", "Einfügen", [this] { PasteClick(); });
    add("miDelete", "Löschen", [this] { DeleteClick(); });
    add("miEdit", "Editieren", [this] {
        int top = 0, bottom = 0;
        // With several rows selected, the topmost one is edited.
        SelectedRows(top, bottom);
        if (top > 0) {
            FRibs->setCurrentCell(top, 1);
            EditRow(top);
        }
    });
    FRibMenu = new QMenu(this);
    FRibMenu->setObjectName("RibMenu");
    // The menu shares the table's own QAction objects, so each entry has a single handler wherever
    // it is shown.
    FRibMenu->addActions(FRibs->actions());
    connect(FRibs, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // The right-button move in eventFilter may already have opened the menu.
        if (!FRibMenu->isVisible()) {
            FRibMenu->popup(FRibs->viewport()->mapToGlobal(At));
        }
    });
}

// Reduces the selection to one span from its first to its last row: ranges 5 to 6 and 2 to 3 give
// Top 2 and Bottom 6. Without a selection the current row counts. If that is the heading row or
// none, the result is Top 1 and Bottom 0, an empty span.
void TRibForm::SelectedRows(int& Top, int& Bottom) const {
    Top = Bottom = 0;
    for (const QTableWidgetSelectionRange& r : FRibs->selectedRanges()) {
        Top = Top == 0 ? r.topRow() : std::min(Top, r.topRow());
        Bottom = std::max(Bottom, r.bottomRow());
    }
    if (Top == 0 && FRibs->currentRow() > 0) {
        Top = Bottom = FRibs->currentRow();
    }
    // Keeps the heading row out of copying, deleting and editing.
    Top = std::max(Top, 1);
}

// Called from ShowTables while FFilling is set; the spin boxes would otherwise report each value
// as a user change.
void TRibForm::ShowCommon() {
    FPinH->setValue(FModel.PinH);
    FPinD->setValue(FModel.PinD);
    for (int i = 0; i < 4; ++i) {
        FOff[i]->setValue(FModel.Offset[i]);
    }
    FQv->setCurrentText(QString::number(FModel.Qv));
    FGap->setText(QStr(FModel.Gap));
    FRaw->setChecked(FModel.Raw);
    FBeam->setChecked(FModel.Beam);
}

// The counterpart of ShowCommon: a setting added to one has to be added to the other, or it is not
// shown or not kept.
void TRibForm::TakeCommon() {
    FModel.PinH = FPinH->value();
    FModel.PinD = FPinD->value();
    for (int i = 0; i < 4; ++i) {
        FModel.Offset[i] = FOff[i]->value();
    }
    FModel.Qv = FQv->currentText().toInt();
    FModel.Gap = FGap->text().toStdString();
    FModel.Raw = FRaw->isChecked();
    FModel.Beam = FBeam->isChecked();
}

void TRibForm::ShowTables() {
    // Stays set until the common page is filled as well, since both setItem and setValue send
    // change signals.
    FFilling = true;
    auto fill = [](QTableWidget* Grid, const TRibDeclaration::TTable& Table) {
        for (int r = 0; r < static_cast<int>(Table.size()); ++r) {
            for (int c = 0; c < static_cast<int>(Table[r].size()); ++c) {
                auto* it = new QTableWidgetItem(QStr(Table[r][c]));
                it->setBackground(QColor(0x79, 0xAE, 0xAE));
                // The grid takes ownership of the new item and deletes the one it replaces.
                Grid->setItem(r, c, it);
            }
        }
    };
    fill(FRibs, FModel.Ribs);
    fill(FGrids, FModel.Grids);
    fill(FFrCos, FModel.FrCos);
    ShowCommon();
    FFilling = false;
}

void TRibForm::TakeTables() {
    auto take = [](QTableWidget* Grid, TRibDeclaration::TTable& Table) {
        // Row 0 and column 0 are headings and row labels; they are shown but not read back, so the
        // model's own texts stay.
        for (int r = 1; r < static_cast<int>(Table.size()); ++r) {
            for (int c = 1; c < static_cast<int>(Table[r].size()); ++c) {
                QTableWidgetItem* it = Grid->item(r, c);
                Table[r][c] = it ? it->text().toStdString() : std::string();
            }
        }
    };
    take(FRibs, FModel.Ribs);
    take(FGrids, FModel.Grids);
    take(FFrCos, FModel.FrCos);
    TakeCommon();
}

void TRibForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // The model has to run Show before ShowTables, so that the widgets get its state for this
    // opening. Callbacks that are not set give empty strings.
    FModel.Show(Designation ? Designation() : std::string(), MaskKind ? MaskKind() : "");
    setWindowTitle(QStr(TranslateText("Spanten-Deklaration") + " " + (MaskKind ? MaskKind() : "")));
    ShowTables();
    FRibs->setFocus();
}

void TRibForm::closeEvent(QCloseEvent* Event) {
    // Brings the last edits into the model before CloseQuery looks at it.
    TakeTables();
    FModel.CloseQuery();
    QDialog::closeEvent(Event);
}

void TRibForm::CopyClick() {
    TakeTables();
    int top = 0, bottom = 0;
    SelectedRows(top, bottom);
    FModel.CopyRows(top, bottom);
}

void TRibForm::PasteClick() {
    TakeTables();
    // Pastes at the current row; with no current row (-1) or the heading row, at row 1. If
    // PasteRows returns false, the grid and selection are left alone.
    if (FModel.PasteRows(std::max(1, FRibs->currentRow()))) {
        ShowTables();
        FRibs->clearSelection();
        // Marks the rows the model reports as pasted. Both ends of the range are inclusive, so it
        // runs from the label column 0 to column RibCols.
        FRibs->setRangeSelected(QTableWidgetSelectionRange(FModel.SelTop, 0, FModel.SelBottom,
                                                           TRibDeclaration::RibCols),
                                true);
    }
}

void TRibForm::DeleteClick() {
    // Rows are removed in the model and then shown again, so unsaved cell edits must be in the
    // model first or the refill would overwrite them.
    TakeTables();
    int top = 0, bottom = 0;
    SelectedRows(top, bottom);
    FModel.DeleteRows(top, bottom);
    ShowTables();
}

// Opens the row editor exactly over the row and writes the result back only when it is accepted;
// after a cancel the model's row stays as it was.
void TRibForm::EditRow(int Row) {
    if (Row < 1) {
        return;
    }
    TakeTables();
    // The main buttons are hidden while the row is edited and come back on either outcome.
    FSave->hide();
    FEditor->hide();
    TRibInputForm input(this);
    input.SetValues(FModel.RowValues(Row));
    // The editor starts a third of a section inside the label column, leaving the start of the row
    // label visible.
    const int t = FRibs->horizontalHeader()->defaultSectionSize() / 3;
    const int h = FRibs->verticalHeader()->defaultSectionSize();
    const QPoint origin =
        FRibs->viewport()->mapToGlobal(QPoint(t, FRibs->rowViewportPosition(Row)));
    // Column 1 counts as three sections, so RibCols columns span RibCols + 2 of them. With a
    // section size of 100, t is 33 and the width is 101 * (RibCols + 2) - 34.
    input.setGeometry(origin.x(), origin.y(),
                      (FRibs->horizontalHeader()->defaultSectionSize() + 1) *
                              (TRibDeclaration::RibCols + 2) -
                          t - 1,
                      h + 3);
    for (int c = 0; c < TRibDeclaration::RibCols; ++c) {
        // The editor has no label column, so its column c matches column c + 1 of the rib table.
        input.Grid()->setColumnWidth(c, FRibs->columnWidth(c + 1));
    }
    // RunInput, when set, takes the place of the modal exec and decides whether the values are
    // applied.
    const bool ok = RunInput ? RunInput(input) : input.exec() == QDialog::Accepted;
    if (ok) {
        FModel.ApplyRowEdit(Row, input.Values());
        ShowTables();
    }
    FSave->show();
    FEditor->show();
}

// Moves a rib row by dragging, with the state held in the model: DragRow() is 0 while nothing is
// dragged. The first move with only the left button down starts the drag from the current row,
// later moves leave it alone, and the release either drops the row or ends the drag.
bool TRibForm::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (Watched == FRibs->viewport() &&
        (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (type == QEvent::MouseMove && mouse->buttons() == Qt::LeftButton &&
            FModel.DragRow() == 0) {
            // The drop moves rows inside the model, so the grid's contents have to be there before
            // it starts.
            TakeTables();
            FModel.StartDrag(FRibs->currentRow());
        } else if (type == QEvent::MouseMove && mouse->buttons() == Qt::RightButton) {
            if (!FRibMenu->isVisible()) {
                FRibMenu->popup(mouse->globalPosition().toPoint());
            }
        } else if (type == QEvent::MouseButtonRelease && FModel.DragRow() > 0) {
            // rowAt gives -1 below the last row; AcceptDrop decides on that value as on any other.
            const int row = FRibs->rowAt(mouse->position().toPoint().y());
            if (FModel.AcceptDrop(row)) {
                FModel.Drop(row);
                ShowTables();
            } else {
                // A refused drop resets the source row, or the next left-button move would not
                // start a new drag.
                FModel.StartDrag(0);
            }
        }
    }
    // The event is passed on in every case, so the table still does its own selecting.
    return QDialog::eventFilter(Watched, Event);
}
