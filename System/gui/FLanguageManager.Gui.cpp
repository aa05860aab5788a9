// Form translation: the registered windows remember the native texts of their controls once and
// are written from them at every change of language; Qt's own texts and dialogs ask the
// dictionary too.
#include "FLanguageManager.Gui.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysGuiApp.Gui.h"
#include "SysUiHook.Gui.h"
#include "SysHelper.Gui.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace {

// Keeps a registry of windows, each with a list of items that pair a control with its native text.
// RegisterForm collects the items by walking the window's children, and Translate looks the native
// texts up again and writes the results, so switching from one language to another does not start
// from a translated text. Timers find newly opened windows and translate Qt's standard dialogs
// shortly after a notification. TDictionaryTranslator answers Qt's own lookups and records its
// answers, so that the dialog code does not look them up a second time.
int GNextItemId = 0;
// Made on demand by LanguageFormRegistry and freed by FLanguageManagerGuiFinalize.
std::unique_ptr<TLanguageFormRegistry> GRegistry;
TDictionaryTranslator* GTranslator = nullptr;

// Guards the set below, because Qt may ask a translator from threads other than the one that shows
// the windows.
std::mutex GQtTranslationsLock;
// Translations handed to Qt so far. TranslatedShown uses them to recognise a dialog text that is
// translated already.
std::set<QString> GQtTranslations;

QString Translated(const std::string& native) {
    return QStr(TranslateText(native));
}

// A control keeps, per text slot, the native text and the translation last written into it,
// so that a form registered again after it was translated (the editor unregisters all forms
// when it closes) still starts from the native text; a text the program has put there since
// is the new native text.
QByteArray SlotProperty(const char* slot, int index) {
    // Slot "item" with index 3 gives the property name "qvNative:item3"; a negative index leaves
    // the number out, as in "qvNative:caption".
    return QByteArray("qvNative:") + slot + (index >= 0 ? QByteArray::number(index) : "");
}
// Memo holds the native text and the translation written; a text shown since is the native one.
std::string NativeOf(const QStringList& memo, const std::string& shown) {
    // The memo {"Datei", "File"} with "File" shown gives "Datei"; with "Edit" shown the program
    // has set a new text, and "Edit" is returned. Callers pass the shown text trimmed, so the
    // stored translation is trimmed for the comparison. Without a memo the list is empty and the
    // shown text counts.
    if (memo.size() == 2 && Trim(StdStr(memo[1])) == shown) {
        return StdStr(memo[0]);
    }
    return shown;
}
std::string NativeOf(const QObject* control, const QByteArray& slot, const std::string& shown) {
    return NativeOf(control->property(slot.constData()).toStringList(), shown);
}
void RememberNative(QObject* control, const QByteArray& slot, const std::string& native,
                    const QString& written) {
    // Kept as a dynamic property on the control itself, so it survives the registry entry and goes
    // away with the control.
    control->setProperty(slot.constData(), QStringList{QStr(native), written});
}

// The same for tree nodes, which are no objects: a data role of the node.
constexpr int NativeRole = Qt::UserRole + 0x5154;
// Deals with column 0 alone, the column TLanguageFormTreeView translates.
std::string NativeOf(const QTreeWidgetItem* node) {
    return NativeOf(node->data(0, NativeRole).toStringList(), Trim(StdStr(node->text(0))));
}

// The tab widget whose page the widget is, else none.
QTabWidget* TabWidgetOfPage(QWidget* w) {
    // QTabWidget keeps its pages in an inner stacked widget, so a page's tab widget is its
    // grandparent. The index test rules out other widgets with such ancestors.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

} // namespace

// Ids count upwards from 1 and are not reused.
TLanguageFormTranslationItem::TLanguageFormTranslationItem() : FId(++GNextItemId) {}

// ---- texts -----------------------------------------------------------------------------------

TLanguageFormText::TLanguageFormText(QObject* control, const char* slot, const TGet& get, TSet set,
                                     const QString& name)
    : FControl(control), FSlot(SlotProperty(slot, -1)), FSet(std::move(set)) {
    // The control may show a translation from an earlier registration; NativeOf leads back to the
    // native text in that case.
    std::string text = NativeOf(control, FSlot, Trim(StdStr(get())));
    // A text equal to the given name, such as a button still reading "btnSave", is not taken over
    // and FNative stays empty. An empty name switches this test off.
    if (name.isEmpty() || text != StdStr(name)) {
        FNative = text;
    }
}

void TLanguageFormText::DoTranslate() {
    // The setter works on a bare pointer to the control, so the control is tested before the
    // setter is called.
    if (FControl) {
        QString text = Translated(FNative);
        FSet(text);
        // Stores exactly what was written; a later registration compares the shown text with it to
        // tell a translation from a new native text.
        RememberNative(FControl, FSlot, FNative, text);
    }
}

namespace {

// Picks the property that holds the widget's visible caption. The tests run from the specific
// class to the fallback: a label used as a tab page counts as a label, and whatever matches
// nothing uses its window title.
TLanguageFormText::TGet CaptionGetter(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return [label] { return label->text(); };
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return [button] { return button->text(); };
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return [box] { return box->title(); };
    }
    if (QTabWidget* tabs = TabWidgetOfPage(w)) {
        return [tabs, w] { return tabs->tabText(tabs->indexOf(w)); };
    }
    return [w] { return w->windowTitle(); };
}

// Must test in the same order as CaptionGetter, or the text would be read from one property and
// written to another.
TLanguageFormText::TSet CaptionSetter(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return [label](const QString& s) { label->setText(s); };
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return [button](const QString& s) { button->setText(s); };
    }
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        return [box](const QString& s) { box->setTitle(s); };
    }
    if (QTabWidget* tabs = TabWidgetOfPage(w)) {
        // The page may be taken out of its tab widget, or the tab widget may go first, so the
        // setter checks both again. The index is looked up at each call because tabs can move.
        QPointer<QTabWidget> guard(tabs);
        return [guard, w](const QString& s) {
            if (guard && guard->indexOf(w) >= 0) {
                guard->setTabText(guard->indexOf(w), s);
            }
        };
    }
    return [w](const QString& s) { w->setWindowTitle(s); };
}

// Rewrites a combo box's items: the selection stays and no change event fires.
void ChangeItemsKeepingSelection(QComboBox* combo, const std::function<void()>& change) {
    // Read before the change, which could disturb it.
    const int index = combo->currentIndex();
    {
        // Signals are held back for the rewriting, so the program's handlers do not take a new
        // language for a user's choice. The block ends before the index is restored by the silent
        // setter.
        const QSignalBlocker block(combo);
        change();
    }
    SetItemIndexSilent(combo, index);
}

QStringList ComboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

} // namespace

// Passes the object name along, so a caption that merely repeats it is not treated as text.
TLanguageFormCaption::TLanguageFormCaption(QWidget* control)
    : TLanguageFormText(control, "caption", CaptionGetter(control), CaptionSetter(control),
                        control->objectName()) {}

TLanguageFormHint::TLanguageFormHint(QWidget* control)
    : TLanguageFormText(
          control, "hint", [control] { return control->toolTip(); },
          [control](const QString& s) { control->setToolTip(s); }) {}

TLanguageFormMenuItem::TLanguageFormMenuItem(QAction* item)
    : TLanguageFormText(
          item, "menu", [item] { return item->text(); },
          [item](const QString& s) { item->setText(s); }) {}

// ---- string lists ----------------------------------------------------------------------------

TLanguageFormStrings::TLanguageFormStrings(QObject* control, const QStringList& strings,
                                           TCount count, TSetItem setItem)
    : FControl(control), FCount(std::move(count)), FSetItem(std::move(setItem)) {
    for (const QString& s : strings) {
        int i = static_cast<int>(FNativeStrings.size());
        // The index is part of the slot name, so each string has its own memo on the control.
        FNativeStrings.push_back(NativeOf(control, SlotProperty("item", i), Trim(StdStr(s))));
    }
}

void TLanguageFormStrings::DoTranslate() {
    if (!FControl) {
        return;
    }
    // The list may have grown or shrunk since the registration. With five native strings and three
    // items left, three are written; items added later have no native text here and stay as they
    // are.
    int n = std::min(FCount(), static_cast<int>(FNativeStrings.size()));
    for (int i = 0; i < n; ++i) {
        QString text = Translated(FNativeStrings[i]);
        FSetItem(i, text);
        RememberNative(FControl, SlotProperty("item", i), FNativeStrings[i], text);
    }
}

TLanguageFormComboBox::TLanguageFormComboBox(QComboBox* combo)
    : TLanguageFormStrings(
          combo, ComboItems(combo), [combo] { return combo->count(); },
          [combo](int i, const QString& s) { combo->setItemText(i, s); }),
      FComboBox(combo) {}

void TLanguageFormComboBox::DoTranslate() {
    // Tested here as well as in the base method, because the selection is read from the combo box
    // before that method runs.
    if (!FComboBox) {
        return;
    }
    ChangeItemsKeepingSelection(FComboBox, [this] { TLanguageFormStrings::DoTranslate(); });
}

// ---- grids -----------------------------------------------------------------------------------

TLanguageFormStringGrid::TLanguageFormStringGrid(QTableWidget* grid) : FStringGrid(grid) {}

// A grid has something to translate if it shows a header. isHidden is asked rather than isVisible,
// which would be false for both headers until the window is shown.
bool TLanguageFormStringGrid::HasTranslations() const {
    return FStringGrid && (!FStringGrid->horizontalHeader()->isHidden() ||
                           !FStringGrid->verticalHeader()->isHidden());
}

namespace {

// One header of a grid: the row of column titles or the column of row titles.
struct THeaderSide {
    // Keeps the two sides apart in the grid's properties: column title 0 is "row0" and row title 0
    // is "col0".
    const char* Slot;
    // Pointers to the grid's methods let CollectHeader and WriteHeader serve both sides with the
    // same code.
    int (QTableWidget::*Count)() const;
    QTableWidgetItem* (QTableWidget::*Item)(int) const;
};
const THeaderSide TitleRow{"row", &QTableWidget::columnCount, &QTableWidget::horizontalHeaderItem};
const THeaderSide TitleCol{"col", &QTableWidget::rowCount, &QTableWidget::verticalHeaderItem};

std::vector<std::string> CollectHeader(const QTableWidget* grid, const THeaderSide& side) {
    std::vector<std::string> natives;
    for (int i = 0; i < (grid->*side.Count)(); ++i) {
        QTableWidgetItem* item = (grid->*side.Item)(i);
        // A section without an item adds an empty string, which keeps position i in the list equal
        // to section i in the grid.
        natives.push_back(
            item ? NativeOf(grid, SlotProperty(side.Slot, i), Trim(StdStr(item->text())))
                 : std::string());
    }
    return natives;
}

void WriteHeader(QTableWidget* grid, const THeaderSide& side,
                 const std::vector<std::string>& natives) {
    // Sections may have come or gone since the titles were collected; only those with both a
    // section and a native text are written.
    int n = std::min((grid->*side.Count)(), static_cast<int>(natives.size()));
    for (int i = 0; i < n; ++i) {
        // a header without item of its own shows Qt's running number, which is no text
        if (QTableWidgetItem* item = (grid->*side.Item)(i)) {
            item->setText(Translated(natives[i]));
            RememberNative(grid, SlotProperty(side.Slot, i), natives[i], item->text());
        }
    }
}

} // namespace

void TLanguageFormStringGrid::DoTranslate() {
    QTableWidget* grid = FStringGrid;
    if (!grid) {
        return;
    }
    const bool fixedRow = !grid->horizontalHeader()->isHidden();
    const bool fixedCol = !grid->verticalHeader()->isHidden();
    // Titles are collected at the first translation rather than at registration, so titles set in
    // between are included. It happens once, since later the headers show translations.
    if (!FInitialized) {
        FInitialized = true;
        if (fixedRow) {
            FNativeRow = CollectHeader(grid, TitleRow);
        }
        if (fixedCol) {
            FNativeCol = CollectHeader(grid, TitleCol);
        }
    }
    if (fixedRow) {
        // Visibility is read anew at each call. A header first shown after the collecting has an
        // empty list, so nothing is written to it.
        WriteHeader(grid, TitleRow, FNativeRow);
    }
    if (fixedCol) {
        WriteHeader(grid, TitleCol, FNativeCol);
    }
}

// ---- trees -----------------------------------------------------------------------------------

TLanguageFormTreeView::TLanguageFormTreeView(QTreeWidget* tree)
    : FTreeView(tree), FHasNodes(tree->topLevelItemCount() > 0) {}

TLanguageFormTreeView::~TLanguageFormTreeView() {
    // The connected functions hold this object's address, and the tree's model may live longer, so
    // they must be cut off here.
    for (auto& c : FDeletion) {
        QObject::disconnect(c);
    }
    if (IsInitStateInitialized(FState)) {
        SetInitStateFinalized(FState);
    }
}

void TLanguageFormTreeView::Collect(QTreeWidgetItem* node) {
    // A node is entered before its children; its native text comes from its data role if it was
    // translated before.
    FNative.emplace_back(NativeOf(node), node);
    for (int i = 0; i < node->childCount(); ++i) {
        Collect(node->child(i));
    }
}

void TLanguageFormTreeView::NodesRemoved(const std::vector<QTreeWidgetItem*>& removed) {
    // Removing a node frees its whole branch, so an entry is dropped if the node or one of its
    // ancestors is in the list. If A goes and B is its child, the walk from B reaches A and both
    // entries vanish.
    auto gone = [&](QTreeWidgetItem* node) {
        for (QTreeWidgetItem* n = node; n; n = n->parent()) {
            if (std::find(removed.begin(), removed.end(), n) != removed.end()) {
                return true;
            }
        }
        return false;
    };
    std::erase_if(FNative, [&](const auto& pair) { return gone(pair.second); });
}

void TLanguageFormTreeView::DoTranslate() {
    QTreeWidget* tree = FTreeView;
    if (!tree) {
        return;
    }
    // The nodes are gathered once, at the first translation. Nodes added afterwards are not in the
    // list and keep their texts.
    if (FState == sCreated) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            Collect(tree->topLevelItem(i));
        }
        if (FNative.empty()) {
            // A tree without nodes at that moment is closed for good: later calls stop at the
            // state test below.
            SetInitStateFinalized(FState);
            return;
        }
        QAbstractItemModel* model = tree->model();
        // The stored node pointers do not notice a deletion by themselves. This signal comes
        // before the rows are removed, while the nodes and their parents can still be followed.
        FDeletion.push_back(QObject::connect(
            model, &QAbstractItemModel::rowsAboutToBeRemoved,
            [this, tree](const QModelIndex& parent, int first, int last) {
                // An invalid parent index stands for the invisible root, so the removed rows are
                // top-level nodes.
                QTreeWidgetItem* p = parent.isValid() ? tree->itemFromIndex(parent) : nullptr;
                std::vector<QTreeWidgetItem*> removed;
                for (int r = first; r <= last; ++r) {
                    removed.push_back(p ? p->child(r) : tree->topLevelItem(r));
                }
                NodesRemoved(removed);
            }));
        // Clearing the tree resets the model instead of removing single rows, and no node survives
        // it.
        FDeletion.push_back(QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset,
                                             [this] { FNative.clear(); }));
        SetInitStateInitialized(FState);
    }
    if (FState != sInitialized) {
        return;
    }
    // Runs from the last entry to the first, children before their parents. The decrement inside
    // the test makes an unsigned index stop correctly after 0, and an empty list skips the loop.
    for (size_t i = FNative.size(); i-- > 0;) {
        auto& [native, node] = FNative[i];
        QString text = Translated(native);
        node->setText(0, text);
        // The pair is stored on the node so that a new registration of the form finds the native
        // text again.
        node->setData(0, NativeRole, QStringList{QStr(native), text});
    }
}

// ---- form entries ----------------------------------------------------------------------------

TLanguageFormEntry::~TLanguageFormEntry() {
    // Otherwise the form's destruction would still call the registry for an entry that is gone.
    QObject::disconnect(FDestroyed);
}

// FKey keeps the form's address merely for comparison, which stays possible while the form is
// being destroyed. The form's own caption and hint come first, then its children at every depth.
TLanguageFormEntry::TLanguageFormEntry(QWidget* form) : FForm(form), FKey(form) {
    Add(std::make_unique<TLanguageFormCaption>(form));
    Add(std::make_unique<TLanguageFormHint>(form));
    for (QObject* child : form->findChildren<QObject*>()) {
        AddControl(child);
    }
}

void TLanguageFormEntry::AddControl(QObject* obj) {
    // Actions are objects but not widgets, so they are handled before the cast to QWidget turns
    // them away.
    if (auto* action = qobject_cast<QAction*>(obj)) {
        Add(std::make_unique<TLanguageFormMenuItem>(action));
        return;
    }
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) {
        return;
    }
    // The first matching branch decides. Containers with texts of their own kind get a special
    // item plus the hint; a widget that matches no branch gets no item, not even for its hint.
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        Add(std::make_unique<TLanguageFormTreeView>(tree));
        Add(std::make_unique<TLanguageFormHint>(w));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        Add(std::make_unique<TLanguageFormComboBox>(combo));
        Add(std::make_unique<TLanguageFormHint>(w));
    } else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
        Add(std::make_unique<TLanguageFormStringGrid>(grid));
        Add(std::make_unique<TLanguageFormHint>(w));
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
               qobject_cast<QTextEdit*>(w)) {
        Add(std::make_unique<TLanguageFormHint>(w)); // what a user typed is never translated
    } else if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
               qobject_cast<QGroupBox*>(w) || TabWidgetOfPage(w)) {
        Add(std::make_unique<TLanguageFormCaption>(w));
        Add(std::make_unique<TLanguageFormHint>(w));
    }
}

void TLanguageFormEntry::Add(std::unique_ptr<TLanguageFormTranslationItem> item) {
    // Items that report nothing to translate are freed here and cost nothing at later language
    // changes.
    if (item->HasTranslations()) {
        FItems.push_back(std::move(item));
    }
}

void TLanguageFormEntry::Translate() {
    for (auto& item : FItems) {
        // An item that throws is tried up to ten times, with pending events processed in between.
        // After the tenth failure it is passed over, and the remaining items still get their turn.
        for (int attempt = 0; attempt < 10; ++attempt) {
            try {
                item->Translate();
                break;
            } catch (const std::exception&) {
                ProcessRunEvents();
            }
        }
    }
    // Runs once after the last item, even if some items failed, so the form can adjust to the new
    // texts.
    if (FOnAfterTranslation && FForm) {
        FOnAfterTranslation(FForm);
    }
}

// ---- registry --------------------------------------------------------------------------------

bool IsSystemDialog(const QWidget* w) {
    static const char* const classes[] = {"QMessageBox",  "QFileDialog",     "QColorDialog",
                                          "QFontDialog",  "QInputDialog",    "QErrorMessage",
                                          "QPrintDialog", "QProgressDialog", "QPageSetupDialog"};
    for (const char* c : classes) {
        // inherits compares class names along the whole ancestry, so classes derived from these
        // dialogs count too.
        if (w->inherits(c)) {
            return true;
        }
    }
    return false;
}

// Qt's list of top-level widgets includes hidden windows, so a form is found before it is first
// shown. Popups, tool tips and tool windows have other window types and are left out.
std::vector<QWidget*> OpenForms() {
    std::vector<QWidget*> forms;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        Qt::WindowType type = w->windowType();
        if ((type == Qt::Window || type == Qt::Dialog) && !qobject_cast<QMenu*>(w) &&
            !IsSystemDialog(w)) {
            forms.push_back(w);
        }
    }
    return forms;
}

TLanguageFormRegistry::TLanguageFormRegistry() {
    // The form check is only set up here; SetAutoTranslate starts it.
    FCheckForms.setInterval(500);
    QObject::connect(&FCheckForms, &QTimer::timeout, [this] { tmCheckFormsTimer(); });
    // The short delay gives a dialog time to appear after its announcement before it is looked
    // for.
    FCheckMessageBox.setInterval(10);
    FCheckMessageBox.setSingleShot(true);
    QObject::connect(&FCheckMessageBox, &QTimer::timeout, [this] { tmCheckMessageBoxTimer(); });
}

TLanguageFormRegistry::~TLanguageFormRegistry() = default;

// Does not check for duplicates, so callers ask IndexOf or IsRegistered first. The returned
// pointer stays valid while the entry is registered, since the list moves owners and not entries.
TLanguageFormEntry* TLanguageFormRegistry::RegisterForm(QWidget* form, bool translateNow) {
    auto entry = std::make_unique<TLanguageFormEntry>(form);
    // When destroyed is sent the widget part of the form no longer exists, so the address alone is
    // captured and used for the search.
    const void* key = form;
    entry->SetDestroyConnection(
        QObject::connect(form, &QObject::destroyed, [this, key] { Unregister(key); }));
    FEntries.push_back(std::move(entry));
    TLanguageFormEntry* result = FEntries.back().get();
    if (translateNow) {
        result->Translate();
    }
    return result;
}

TLanguageFormEntry*
TLanguageFormRegistry::Add(QWidget* form, TLanguageFormEntry::TNotifyEvent onAfterTranslation) {
    const int i = IndexOf(form);
    // A form registered before keeps its entry and collected texts; only its callback is replaced.
    // Nothing is translated here.
    TLanguageFormEntry* entry = i >= 0 ? FEntries[i].get() : RegisterForm(form, false);
    entry->SetOnAfterTranslation(std::move(onAfterTranslation));
    return entry;
}

// Creates a form just to run its texts through the translation once, then removes it again.
// Exceptions from creating, showing or translating end here, so one failing form does not stop the
// caller.
void TLanguageFormRegistry::AddClass(const TFormClass& formClass) {
    std::unique_ptr<QWidget> form;
    try {
        form.reset(formClass());
    } catch (const std::exception&) {
        return;
    }
    // The form may have registered itself while it was created; such a form and anything that is
    // not a window are freed without further work.
    if (!form || !form->isWindow() || IsRegistered(form.get())) {
        return;
    }
    TLanguageFormEntry* entry = Add(form.get());
    try {
        // Shown before translating, because grid titles and tree nodes are collected at the first
        // Translate and a form may fill them when it appears. If showing fails, the translation is
        // still tried.
        form->show();
    } catch (const std::exception&) {
    }
    try {
        entry->Translate();
    } catch (const std::exception&) {
    }
    form->hide();
    // The entry is removed while the form still exists; the form itself is freed at the end of the
    // method.
    Unregister(form.get());
}

int TLanguageFormRegistry::IndexOf(const void* form) const {
    for (size_t i = 0; i < FEntries.size(); ++i) {
        // Compares addresses without touching the form, which may be half destroyed at this point.
        if (FEntries[i]->Key() == form) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TLanguageFormRegistry::IsRegistered(const QWidget* form) const {
    return IndexOf(form) >= 0;
}

void TLanguageFormRegistry::Unregister(const void* form) {
    const int i = IndexOf(form);
    // An unknown form is no error: the call may come from the code that removes a form and again
    // from its destruction.
    if (i < 0) {
        return;
    }
    // out of the list first: freeing the entry may destroy what calls back here
    std::unique_ptr<TLanguageFormEntry> entry = std::move(FEntries[i]);
    FEntries.erase(FEntries.begin() + i);
}

void TLanguageFormRegistry::Finalize() {
    // Takes one entry at a time out of the list before freeing it, and asks for emptiness anew, so
    // the list is consistent if freeing an entry calls back into the registry.
    while (!FEntries.empty()) {
        std::unique_ptr<TLanguageFormEntry> entry = std::move(FEntries.back());
        FEntries.pop_back();
    }
}

void TLanguageFormRegistry::TranslateForms() {
    // Walks by index and reads the size each time, because Translate can process events and
    // callbacks that add or remove forms, which would invalidate an iterator.
    for (size_t i = 0; i < FEntries.size(); ++i) {
        FEntries[i]->Translate();
    }
}

void TLanguageFormRegistry::SetAutoTranslate(bool value) {
    FAutoTranslate = value;
    if (value) {
        FCheckForms.start();
    } else {
        FCheckForms.stop();
    }
}

void TLanguageFormRegistry::tmCheckFormsTimer() {
    std::vector<QWidget*> forms = OpenForms();
    // The number of windows serves as a cheap sign of change; with equal numbers the check ends
    // here twice a second.
    if (static_cast<int>(forms.size()) == FormEntryCount()) {
        return;
    }
    // Stopped while registering, because translating may process events and the timer could
    // otherwise enter this method again.
    FCheckForms.stop();
    // A form opened now shows the current language at once; a form registered before keeps
    // its after-translation callback.
    TLanguageManager* manager = GetLanguageManager();
    // In the native language the controls already show the right texts, so new forms are
    // registered without being translated.
    bool translate = manager && manager->Language() != lmNative;
    for (QWidget* w : forms) {
        if (!IsRegistered(w)) {
            RegisterForm(w, translate);
        }
    }
    // Automatic translation may have been switched off in the meantime, so the timer is restarted
    // on condition.
    if (FAutoTranslate) {
        FCheckForms.start();
    }
}

void TLanguageFormRegistry::NotifyTranslate(TLanguageManagerWindowType windowType) {
    FWindowType = windowType;
    // Starting a running timer begins its interval again, so of several quick notifications one
    // check remains, with the last window type.
    FCheckMessageBox.start();
}

void TLanguageFormRegistry::tmCheckMessageBoxTimer() {
    FCheckMessageBox.stop();
    // A message box or common dialog is normally modal, so the modal window is tried before the
    // active one.
    QWidget* window = QApplication::activeModalWidget();
    if (!window) {
        window = QApplication::activeWindow();
    }
    // the program's own forms are translated through their registration
    if (!window || !IsSystemDialog(window)) {
        return;
    }
    if (FWindowType == wtMessageBox) {
        TranslateMessageBox(window);
    } else {
        TranslateCommonDialog(window);
    }
}

namespace {

// A text shown in a Qt dialog is looked up unless Qt got it from the dictionary already.
QString TranslatedShown(const QString& text) {
    // A text Qt obtained through the dictionary is in the target language already; looking it up
    // again would treat the translation as a native text.
    if (text.isEmpty() || TDictionaryTranslator::IsQtTranslation(text)) {
        return text;
    }
    return Translated(StdStr(text));
}

// Supplies the text for the record of a dialog. It also reads line edits, which
// TranslateDialogWindow leaves as they are.
QString WindowText(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo->currentText();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return edit->text();
    }
    return w->windowTitle();
}

void TranslateDialogWindow(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(TranslatedShown(button->text()));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(TranslatedShown(label->text()));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The items are rewritten with signals blocked, since the dialog would react to a changed
        // choice.
        ChangeItemsKeepingSelection(combo, [combo] {
            for (int i = 0; i < combo->count(); ++i) {
                combo->setItemText(i, TranslatedShown(combo->itemText(i)));
            }
        });
    } else if (qobject_cast<QDialog*>(w)) {
        w->setWindowTitle(TranslatedShown(w->windowTitle()));
    }
}

void VisitDialog(QWidget* w, int level, std::vector<std::string>& lines) {
    // The line is written before the widget is translated, so it records the text as it was found.
    // A label at level 2 is indented by four blanks, for example "    QLabel='Name'".
    lines.push_back(SafeFormat("%s%s='%s'",
                               {std::string(2 * level, ' '),
                                std::string(w->metaObject()->className()), StdStr(WindowText(w))}));
    TranslateDialogWindow(w);
    // Goes through direct children and descends by recursion, which gives the right level and
    // lists a parent ahead of its children.
    for (QObject* child : w->children()) {
        if (auto* c = qobject_cast<QWidget*>(child)) {
            VisitDialog(c, level + 1, lines);
        }
    }
}

} // namespace

void TLanguageFormRegistry::TranslateMessageBox(QWidget* window) {
    // Qt keeps a message box's buttons in a button box, not directly in the window
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        button->setText(TranslatedShown(button->text()));
    }
}

std::vector<std::string> TLanguageFormRegistry::TranslateCommonDialog(QWidget* window) {
    std::vector<std::string> lines;
    VisitDialog(window, 0, lines);
    // The record is written only where the language texts may be changed; the lines are returned
    // in either case.
    if (LanguageChangesAllowed()) {
        TStringList list;
        for (const std::string& line : lines) {
            list.Add(line);
        }
        try {
            list.SaveToFile(JoinPath(AppTempDir(), "CommonDialog.txt"));
        } catch (const std::exception&) {
            // only a record for the translator; the dialog works without it
        }
    }
    return lines;
}

// ---- Qt's own texts --------------------------------------------------------------------------

QString TDictionaryTranslator::translate(const char* context, const char* sourceText,
                                         const char* disambiguation, int n) const {
    // A null string tells Qt that this translator has no answer, so Qt goes on to other
    // translators or to the source text. Context, disambiguation and count play no part in the
    // lookup.
    if (!sourceText || !LanguageManagerExists()) {
        return QString();
    }
    std::string source = sourceText;
    QString result = Translated(source);
    // A result equal to the trimmed source means there is no translation. Returning null lets Qt
    // use the source itself, with any blanks at its ends, and keeps it out of the recorded set.
    if (StdStr(result) == Trim(source)) {
        return QString();
    }
    std::lock_guard lock(GQtTranslationsLock);
    // Recorded before Qt shows the text, so a dialog visited later recognises it.
    GQtTranslations.insert(result);
    return result;
}

bool TDictionaryTranslator::IsQtTranslation(const QString& text) {
    std::lock_guard lock(GQtTranslationsLock);
    return GQtTranslations.count(text) > 0;
}

TLanguageFormRegistry& LanguageFormRegistry() {
    // Made at the first call; a call after the finalization would make a new registry.
    if (!GRegistry) {
        GRegistry = std::make_unique<TLanguageFormRegistry>();
    }
    return *GRegistry;
}

void FLanguageManagerGuiInitialize() {
    SetLanguageFormHost(&LanguageFormRegistry());
    // Without an application object there is nothing to install the translator in, and a later
    // call can make up for it. The second condition keeps repeated calls from installing a second
    // one.
    if (QCoreApplication::instance() && !GTranslator) {
        GTranslator = new TDictionaryTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(GTranslator);
    }
}

void FLanguageManagerGuiFinalize() {
    // The host is withdrawn first so that the language manager does not keep a pointer to the
    // registry, which is freed last.
    SetLanguageFormHost(nullptr);
    if (GTranslator) {
        // Taken out of the application before it is deleted, so that Qt does not ask a deleted
        // translator.
        QCoreApplication::removeTranslator(GTranslator);
        delete GTranslator;
        GTranslator = nullptr;
    }
    GRegistry.reset();
}
