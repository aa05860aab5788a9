// The translation editor: the dictionary's entries listed and filtered, their texts edited in
// one memo per language, entries ignored or deleted, the dictionary saved.
#include "FLanguageEditor.Gui.h"

#include <mutex>
#include <set>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "RtlStrings.h"
#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {

// Builds a dialog whose grid rows carry pointers to dictionary entries and whose memos write
// straight back into the current entry. FillList filters the entries, rebuilds the grid and
// selects the first row; ShowCurrentEntry then loads that row's texts into the memos, and
// MemoChanged carries a typed text back to the entry and its grid cell. FShowing is the shared
// switch that keeps the form's own writing into grid and memos from being taken for user input.
// Entry pointers in the rows and in FCurrEntry are borrowed from the dictionary, so a deletion has
// to be followed by FillList. Constructor, showEvent and the filter controls all lead to FillList.
const QString Pilcrow = QString::fromUtf8("\xC2\xB6");
const QString MiddleDot = QString::fromUtf8("\xC2\xB7");

// The one shared window, made by LanguageEditorForm and freed by FLanguageEditorGuiFinalize.
// Closing the dialog does not free it, so it can be shown again.
std::unique_ptr<TLanguageEditorForm> GEditor;

// One choice of the view box. States is a bit set with one bit per entry state, 0 meaning no
// restriction; Empty names the language whose text must be missing, with lmNative meaning no such
// condition.
struct TViewItem {
    const char* Text;
    unsigned States;
    TLanguage Empty;
};
// The order is the order in the combo box, because SetView uses the box's index directly. The
// first row equals the initial FStateSet and FPrefLanguage, so the form starts in step with the
// box.
const TViewItem Views[] = {
    {"alle Einträge", 0, lmNative},
    {"aktive, aber nicht übersetzte Einträge (englisch)", 1u << deChecked, lmEnglish},
    {"aktive, aber nicht übersetzte Einträge (userdefined)", 1u << deChecked, lmUserDefined},
    {"passive Einträge", 1u << deUnchecked, lmNative},
    {"aktive Einträge", 1u << deChecked, lmNative},
    {"nicht übersetzungsfähige Einträge", 1u << deGrayed, lmNative},
};

struct TLanguageAction {
    const char* Name;
    const char* Caption;
    TLanguage Language;
};
// lmNative has no action here, so the user cannot hide the native column; that keeps at least one
// column visible, as Arrange demands.
const TLanguageAction LanguageActions[] = {
    {"actGerman", "deutsch", lmGerman},
    {"actEnglish", "englisch", lmEnglish},
    {"actUserdefined", "benutzerdefiniert", lmUserDefined},
};

// Data role of the item in column 0 that holds the row's entry pointer; FillList writes it and
// EntryOfRow reads it.
constexpr int EntryRole = Qt::UserRole;

} // namespace

// ---- language columns ------------------------------------------------------------------------

TLanguageEditProperties::TLanguageEditProperties(QWidget* panel, QTableWidget* grid, int colId,
                                                 QPlainTextEdit* mm, bool visible)
    : FGrid(grid), FColId(colId), FColWidth(grid->columnWidth(colId)), FPanel(panel), FMM(mm),
      FVisible(visible) {}

// Switches grid column and memo panel together. A call that changes nothing returns early, since
// hiding twice would store the width of a hidden column as the one to restore.
void TLanguageEditProperties::SetVisible(bool value) {
    if (value == FVisible) {
        return;
    }
    FVisible = value;
    if (!value) {
        // The width has to be read before the column is hidden, because Qt reports 0 for a hidden
        // column.
        FColWidth = FGrid->columnWidth(FColId);
        FGrid->setColumnHidden(FColId, true);
    } else {
        FGrid->setColumnHidden(FColId, false);
        FGrid->setColumnWidth(FColId, FColWidth);
    }
    FPanel->setVisible(value);
}

// ---- the window ------------------------------------------------------------------------------

TLanguageEditorForm::TLanguageEditorForm(TLanguageDictionary& dictionary, QWidget* parent)
    : QDialog(parent), FDictionary(dictionary) {
    setObjectName("LanguageManager");
    setWindowTitle("Language Manager");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The bare title is kept because UpdateCaption rewrites the window title; starting from it
    // each time stops stars and counts from piling up.
    FOrgCaption = windowTitle().toStdString();

    auto* top = new QWidget(this);
    top->setObjectName("pnTop");
    auto* topLayout = new QHBoxLayout(top);
    auto* filterLabel = new QLabel("Filter", top);
    filterLabel->setObjectName("lbFilter");
    topLayout->addWidget(filterLabel);
    FFilterEdit = new QLineEdit(top);
    FFilterEdit->setObjectName("edSelect");
    FFilterEdit->setMaximumWidth(163);
    topLayout->addWidget(FFilterEdit);
    FView = new QComboBox(top);
    FView->setObjectName("cbAnsicht");
    for (const auto& v : Views) {
        FView->addItem(QString::fromUtf8(v.Text));
    }
    topLayout->addWidget(FView);
    topLayout->addStretch();
    FDelete = new QPushButton(QString::fromUtf8("löschen"), top);
    FDelete->setObjectName("btnDelete");
    FIgnore = new QPushButton("ignorieren", top);
    FIgnore->setObjectName("btnIgnore");
    FSave = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "Speichern", top);
    FSave->setObjectName("btnSave");
    // A dialog's push buttons are auto-default in Qt, so without these three calls Enter in the
    // filter field could press one of them.
    FSave->setAutoDefault(false);
    FDelete->setAutoDefault(false);
    FIgnore->setAutoDefault(false);
    topLayout->addWidget(FDelete);
    topLayout->addWidget(FIgnore);
    topLayout->addWidget(FSave);

    FGrid = new QTableWidget(this);
    FGrid->setObjectName("sgEntries");
    // Column 0 is the entry's id, column 1 its state picture, and columns 2 to 5 are the
    // languages, language l standing in column l + 2.
    FGrid->setColumnCount(6);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid itself is not editable; texts change through the memos, which also update the
    // cells.
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->verticalHeader()->hide();
    // The minimum is lowered first so that the style's own minimum does not keep the rows taller
    // than 16 pixels.
    FGrid->verticalHeader()->setMinimumSectionSize(1);
    FGrid->verticalHeader()->setDefaultSectionSize(16);
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FGrid->setColumnWidth(0, 30);
    FGrid->setColumnWidth(1, 20);
    FGrid->setIconSize(QSize(13, 13));
    FGrid->setToolTip(QString::fromUtf8("ohne Haken: bisher nicht verwendet (passiv); mit Haken: "
                                        "wird verwendet (aktiv); grau: nicht übersetzungsfähig"));

    FEditPanel = new QWidget(this);
    FEditPanel->setObjectName("pnEdit");
    auto* editLayout = new QHBoxLayout(FEditPanel);
    editLayout->setContentsMargins(4, 0, 0, 0);
    editLayout->setSpacing(4);
    for (int i = lmNative; i <= lmUserDefined; ++i) {
        auto l = static_cast<TLanguage>(i);
        auto* panel = new QWidget(FEditPanel);
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(4, 4, 4, 8);
        panelLayout->setSpacing(4);
        // The first two characters of the name are cut off, so lmEnglish gives the label English.
        panelLayout->addWidget(new QLabel(QStr(TEnum<TLanguage>::Name(l).substr(2)), panel));
        auto* memo = new QPlainTextEdit(panel);
        memo->setProperty("tag", i);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The native text is shown but not edited. The key filter skips read-only memos, and
        // MemoChanged ignores lmNative as well.
        memo->setReadOnly(l == lmNative);
        memo->installEventFilter(this);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, l] { MemoChanged(l); });
        panelLayout->addWidget(memo);
        editLayout->addWidget(panel, 1);
        // The constructor reads the width of column i + 2, so the grid must already have its
        // columns here.
        FEditProps[i] = std::make_unique<TLanguageEditProperties>(panel, FGrid, i + 2, memo, true);
    }

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(FGrid);
    splitter->addWidget(FEditPanel);
    // Index 1 is the grid: it takes the extra height when the window grows, while the filter bar
    // and the memos keep theirs.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    FVisibleMenu = new QMenu(this);
    FVisibleMenu->setObjectName("pmVisible");
    for (const auto& a : LanguageActions) {
        auto* action = new QAction(QString::fromUtf8(a.Caption), this);
        action->setObjectName(a.Name);
        action->setProperty("category", "Sprache");
        action->setData(static_cast<int>(a.Language));
        action->setCheckable(true);
        // Starts checked to match the true passed as visible to the edit properties; menu and
        // columns must agree from the beginning.
        action->setChecked(true);
        // triggered comes from the user's choice and not from setChecked, so setting the check
        // mark in code does not move the columns.
        connect(action, &QAction::triggered, this,
                [this, action] { actLanguageVisibleExecute(action); });
        FVisibleMenu->addAction(action);
    }
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(FGrid)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { FVisibleMenu->popup(w->mapToGlobal(p)); });
    }

    // Connected after the box was filled, because adding the first item already changes the index
    // from -1 to 0 and would call FillList too early.
    connect(FView, &QComboBox::currentIndexChanged, this, [this](int i) { SetView(i); });
    connect(FFilterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stored in upper case and trimmed, the form FillList searches with. Typing a blank behind
        // the filter therefore changes nothing and does not rebuild the list.
        std::string filter = UpperCase(Trim(text.toStdString()));
        if (filter != FFilter) {
            FFilter = filter;
            FillList();
        }
    });
    // The signal also comes when the cell changes within one row; ShowCurrentEntry then finds the
    // same entry and leaves the memos alone.
    connect(FGrid, &QTableWidget::currentCellChanged, this, [this] { ShowCurrentEntry(); });
    connect(FDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(FIgnore, &QPushButton::clicked, this, [this] { btnIgnoreClick(); });
    connect(FSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });

    resize(700, 500);
    SetHeader();
    FillList();
    Arrange();
}

TLanguageEditorForm::~TLanguageEditorForm() = default;

QAction* TLanguageEditorForm::LanguageAction(TLanguage l) const {
    for (QAction* a : FVisibleMenu->actions()) {
        if (a->data().toInt() == l) {
            return a;
        }
    }
    return nullptr;
}

// The form can be given a dictionary of its own, so the addresses are compared. The manager is
// asked and notified only when the form edits the manager's own dictionary.
bool TLanguageEditorForm::IsManagerDictionary() const {
    TLanguageManager* manager = GetLanguageManager();
    return manager && &manager->Dictionary() == &FDictionary;
}

// Each picture is drawn at the first request for its state and then kept; state is used as the
// array index, so the three states must be numbered 0 to 2.
QPixmap TLanguageEditorForm::StatePicture(TLMDEState state) {
    static std::array<QPixmap, 3> pictures;
    QPixmap& picture = pictures[state];
    if (picture.isNull()) {
        picture = QPixmap(13, 13);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        const bool grayed = state == deGrayed;
        p.setPen(QColor(grayed ? 0xA0A0A0 : 0x404040));
        p.setBrush(QColor(grayed ? 0xD8D8D8 : 0xFFFFFF));
        // With a pen one pixel wide, a rectangle of 12 by 12 covers pixels 0 to 12 and so fills
        // the 13 by 13 picture.
        p.drawRect(0, 0, 12, 12);
        // Grayed entries get the tick too, in paler colours; only unchecked ones show an empty
        // box.
        if (state != deUnchecked) {
            QPen tick(QColor(grayed ? 0x808080 : 0x000000));
            tick.setWidth(2);
            p.setPen(tick);
            p.drawPolyline(QPolygon({QPoint(3, 6), QPoint(5, 9), QPoint(10, 3)}));
        }
    }
    return picture;
}

void TLanguageEditorForm::SetHeader() {
    QStringList header{"", ""};
    for (int l = lmNative; l <= lmUserDefined; ++l) {
        header << QStr(FDictionary.GetLanguageNames(l));
    }
    FGrid->setHorizontalHeaderLabels(header);
}

// Called whenever the set of visible columns or the window's size changes. The assertion holds
// because the native column has no action that hides it.
void TLanguageEditorForm::Arrange() {
    int visible = 0;
    for (auto& props : FEditProps) {
        visible += props->Visible() ? 1 : 0;
    }
    QV_ASSERT_MSG(visible > 0, "no language column visible");
    // the panel layout gives the visible panels equal widths side by side
    FEditPanel->layout()->activate();
    StretchColumns(FGrid, {2, 3, 4, 5});
}

void TLanguageEditorForm::actLanguageVisibleExecute(QAction* action) {
    // The action carries its language as data, set in the constructor. Qt has already toggled the
    // action when triggered arrives, so isChecked is the new state.
    int tag = action->data().toInt();
    QV_ASSERT_MSG(tag > lmNative && tag <= lmUserDefined, "language action without language");
    FEditProps[tag]->SetVisible(action->isChecked());
    Arrange();
}

// The window outlives its closing, so language names and entries may have changed since it was
// last seen; both are read again at each show, which also moves the selection back to the first
// row.
void TLanguageEditorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SetHeader();
    FillList();
    Arrange();
}

void TLanguageEditorForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Arrange();
}

void TLanguageEditorForm::done(int result) {
    // the window closes on either answer
    if (IsManagerDictionary()) {
        // The question about saving belongs to the manager here and comes before the manager's
        // Finalize.
        GetLanguageManager()->AskSaveDictionary();
        GetLanguageManager()->Finalize();
    } else if (FDictionary.Changed()) {
        // A dictionary that is not the manager's is saved without a question, provided it was
        // changed.
        FDictionary.SaveDictionary();
    }
    QDialog::done(result);
}

void TLanguageEditorForm::SetView(int index) {
    // A combo box reports -1 when it has no selection; that and indexes past the table are
    // ignored.
    if (index < 0 || index >= static_cast<int>(std::size(Views))) {
        return;
    }
    // The list is rebuilt only for a real change. Index 1, for example, sets the bit of deChecked
    // and lmEnglish, which lists the checked entries lacking an English text.
    if (Views[index].States != FStateSet || Views[index].Empty != FPrefLanguage) {
        FStateSet = Views[index].States;
        FPrefLanguage = Views[index].Empty;
        FillList();
    }
}

void TLanguageEditorForm::FillList() {
    // Borrowed pointers: the entries stay owned by the dictionary's list.
    std::vector<TLMDictionaryEntry*> kept;
    {
        std::lock_guard lock(FDictionary.Lock());
        for (auto& e : FDictionary.List()) {
            // With no state bit set, the test for a missing text is skipped too. Otherwise the
            // entry's state must have its bit in the set, and the preferred language, unless it is
            // lmNative, must have no text.
            if (FStateSet != 0) {
                if ((FStateSet & (1u << e->Status())) == 0) {
                    continue;
                }
                if (FPrefLanguage != lmNative && !e->ViewItems(FPrefLanguage).empty()) {
                    continue;
                }
            }
            if (!FFilter.empty()) {
                bool found = false;
                // A hit in one of the four languages is enough and ends the search; both sides are
                // in upper case, so case does not matter.
                for (int l = lmNative; l <= lmUserDefined && !found; ++l) {
                    found = UpperCase(e->ViewItems(static_cast<TLanguage>(l))).find(FFilter) !=
                            std::string::npos;
                }
                if (!found) {
                    continue;
                }
            }
            kept.push_back(e.get());
        }
    }
    // Resizing the grid can move the current cell while the rows are half built; the flag makes
    // ShowCurrentEntry ignore those signals.
    FShowing = true;
    FCurrCount = static_cast<int>(kept.size());
    FGrid->clearContents();
    // Three entries give four rows. The last one has no items, so EntryOfRow returns null for it
    // and the memos are emptied and disabled.
    FGrid->setRowCount(FCurrCount + 1); // one empty row follows the last entry
    for (int r = 0; r < FCurrCount; ++r) {
        TLMDictionaryEntry* e = kept[r];
        auto* id = new QTableWidgetItem(QString::number(e->Id()));
        id->setData(EntryRole, QVariant::fromValue(static_cast<void*>(e)));
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FGrid->setItem(r, 0, id);
        auto* state = new QTableWidgetItem();
        state->setData(Qt::DecorationRole, StatePicture(e->Status()));
        FGrid->setItem(r, 1, state);
        for (int l = lmNative; l <= lmUserDefined; ++l) {
            FGrid->setItem(r, l + 2,
                           new QTableWidgetItem(QStr(e->ViewItems(static_cast<TLanguage>(l)))));
        }
    }
    FShowing = false;
    // Reset so that the texts are loaded again even if the same entry is first, and because the
    // old entry may have been deleted.
    FCurrEntry = nullptr;
    FGrid->setCurrentCell(0, 2);
    // Called explicitly because setCurrentCell sends no signal when cell (0, 2) was current
    // already.
    ShowCurrentEntry();
}

TLMDictionaryEntry* TLanguageEditorForm::EntryOfRow(int row) const {
    // Row -1, which Qt reports without a current cell, and the empty last row both give null.
    QTableWidgetItem* item = row >= 0 ? FGrid->item(row, 0) : nullptr;
    return item ? static_cast<TLMDictionaryEntry*>(item->data(EntryRole).value<void*>()) : nullptr;
}

std::vector<int> TLanguageEditorForm::SelectedRows() const {
    // Selection works by rows but is reported by cells; the set merges the cells of one row and
    // sorts the rows upwards.
    std::set<int> rows;
    for (const QModelIndex& index : FGrid->selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    return {rows.begin(), rows.end()};
}

void TLanguageEditorForm::ShowCurrentEntry() {
    if (FShowing) {
        return;
    }
    TLMDictionaryEntry* entry = EntryOfRow(FGrid->currentRow());
    // Without an entry the block runs even if none was shown before, so that an empty list still
    // clears and disables the memos.
    if (entry != FCurrEntry || !entry) {
        // the current entry changes first, so that emptying the memos writes into none
        FCurrEntry = entry;
        // setPlainText sends textChanged; the flag keeps MemoChanged from writing the loaded text
        // back into the entry.
        FShowing = true;
        for (int l = lmNative; l <= lmUserDefined; ++l) {
            Memo(static_cast<TLanguage>(l))
                ->setPlainText(
                    entry ? QStr(entry->EditItems(static_cast<TLanguage>(l))).replace("\r", "\n")
                          : QString());
        }
        FShowing = false;
        FEditPanel->setEnabled(entry != nullptr);
    }
    UpdateCaption();
}

void TLanguageEditorForm::UpdateCaption() {
    // With entry 17 current, 240 entries listed and unsaved changes the title reads "Language
    // Manager* 17/240". The second number counts the listed rows, and a dash stands for no entry.
    std::string id = FCurrEntry ? std::to_string(FCurrEntry->Id()) : std::string("-");
    setWindowTitle(QStr(
        SafeFormat("%s%s %s/%d", {FOrgCaption, FDictionary.Changed() ? "*" : "", id, FCurrCount})));
}

void TLanguageEditorForm::UpdateStatePictures() {
    // Pictures are replaced in place without filtering again, so a row stays listed even if its
    // new state no longer fits the view.
    for (int r = 0; r < FCurrCount; ++r) {
        if (TLMDictionaryEntry* e = EntryOfRow(r)) {
            FGrid->item(r, 1)->setData(Qt::DecorationRole, StatePicture(e->Status()));
        }
    }
}

void TLanguageEditorForm::btnDeleteClick() {
    std::vector<int> rows = SelectedRows();
    if (AskYesNoFmt("Sollen %d Einträge gelöscht werden ?", {static_cast<int>(rows.size())}) !=
        IDYES) {
        return;
    }
    // The entries are collected before the first deletion, while the rows still lead to living
    // ones.
    std::vector<TLMDictionaryEntry*> entries;
    for (int r : rows) {
        if (TLMDictionaryEntry* e = EntryOfRow(r)) {
            entries.push_back(e);
        }
    }
    // Forgotten before the deletions, since the current entry may be among them.
    FCurrEntry = nullptr;
    for (TLMDictionaryEntry* e : entries) {
        FDictionary.Delete(e);
    }
    // The grid items still hold the pointers of the deleted entries, so the rows must be rebuilt
    // at once.
    FillList();
}

void TLanguageEditorForm::btnIgnoreClick() {
    {
        std::lock_guard lock(FDictionary.Lock());
        for (int r : SelectedRows()) {
            if (TLMDictionaryEntry* e = EntryOfRow(r)) {
                e->SetStatus(deGrayed);
            }
        }
        // under the lock too: Translate marks entries used from any thread
        UpdateStatePictures();
    }
    UpdateCaption();
}

void TLanguageEditorForm::btnSaveClick() {
    FDictionary.SaveDictionary();
    if (IsManagerDictionary()) {
        // Tells the manager that texts may differ now; a dictionary of the form's own has no
        // manager to tell.
        GetLanguageManager()->LanguageOrDictionaryChanged();
    }
    UpdateCaption();
}

void TLanguageEditorForm::MemoChanged(TLanguage l) {
    // Leaves out text the form itself loads, typing without an entry, and the native text, which
    // stays unchanged.
    if (FShowing || !FCurrEntry || l == lmNative) {
        return;
    }
    {
        std::lock_guard lock(FDictionary.Lock());
        FCurrEntry->SetEditItems(l, Memo(l)->toPlainText().toStdString());
    }
    int row = FGrid->currentRow();
    // The cell is updated only if the current row really shows this entry. It gets the view form
    // of the text, which is read back from the entry.
    if (EntryOfRow(row) == FCurrEntry) {
        FGrid->item(row, l + 2)->setText(QStr(FCurrEntry->ViewItems(l)));
    }
    UpdateCaption();
}

// The memo's text again with every blank shown as "·" and a line break after every "¶"; the
// caret goes to the start of the line below the one it was in.
void TLanguageEditorForm::RelayoutMemo(QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    // Read before the text is replaced, because setPlainText moves the caret to the start.
    const int line = memo->textCursor().blockNumber();
    // Old line breaks are dropped and new ones follow the pilcrows alone: "a b¶c" becomes "a·b¶",
    // a line break and "c". Running it on its own result changes nothing.
    QString rebuilt;
    for (QChar c : text) {
        if (c == ' ') {
            rebuilt += MiddleDot;
        } else if (c == Pilcrow[0]) {
            rebuilt += Pilcrow + '\n';
        } else if (c != '\r' && c != '\n' && c != QChar::ParagraphSeparator) {
            rebuilt += c;
        }
    }
    // Without a difference the memo is left untouched, which keeps the caret and the undo history.
    if (rebuilt == text) {
        return;
    }
    // Sends textChanged, so MemoChanged stores the rebuilt text in the entry.
    memo->setPlainText(rebuilt);
    QTextCursor cursor(memo->document());
    QTextBlock block = memo->document()->findBlockByNumber(line + 1);
    cursor.setPosition(block.isValid() ? block.position() : rebuilt.size());
    memo->setTextCursor(cursor);
}

// Key down chooses the replacement for the typed character: a blank shows as "·", Enter puts
// "¶" in place of a line break, and the memo is laid out again shortly after.
bool TLanguageEditorForm::eventFilter(QObject* watched, QEvent* event) {
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    if (memo && event->type() == QEvent::KeyPress && !memo->isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        QString replacement;
        if (key->key() == Qt::Key_Space) {
            replacement = MiddleDot;
        } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            replacement = Pilcrow;
            // a Qt timer bound to the memo: it never fires into a memo that is gone
            QTimer::singleShot(50, memo, [this, memo] { RelayoutMemo(memo); });
        }
        if (!replacement.isEmpty()) {
            // Replaces a selection like ordinary typing and sends textChanged, so the entry has
            // the text before the later layout.
            memo->insertPlainText(replacement);
            // Returning true keeps the key from the memo, which would otherwise insert a real
            // blank or line break as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TLanguageEditorForm* LanguageEditorForm() {
    // Without a manager nothing is created and null is returned, and a later call tries again. The
    // window keeps a reference to the manager's dictionary and must therefore be freed before it.
    if (!GEditor && LanguageManagerExists()) {
        GEditor = std::make_unique<TLanguageEditorForm>(GetLanguageManager()->Dictionary());
    }
    return GEditor.get();
}

void FLanguageEditorGuiFinalize() {
    // Has to run while the application object still exists, since widgets cannot outlive it.
    // Calling it without a window does nothing.
    GEditor.reset();
}
