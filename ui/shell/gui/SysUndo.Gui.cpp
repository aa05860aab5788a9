// Widgets as controls of the undo manager.
#include "SysUndo.Gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include "StringGrids.Gui.h"
#include "SysGuiApp.Gui.h"

// Lets an undo core that knows no Qt work on the widgets of a form. Each widget gets one adapter,
// made on demand by ControlOf, through which the core reads and restores text, check state, index
// or grid contents. Add has the core build a panel and then watches the fields found in it; from
// there on, signals and the event filter report focus, changes, clicks and undo keys to that
// panel. Delete and the destructor cut these links again.
class TUndoManagerGui::TWidgetControl : public TUndoControl {
public:
    TWidgetControl(TUndoManagerGui& Owner, QWidget* W) : FOwner(Owner), FW(W) {}
    TUndoControlKind Kind() const override {
        using K = TUndoControlKind;
        if (qobject_cast<QLineEdit*>(FW) || qobject_cast<QPlainTextEdit*>(FW) ||
            qobject_cast<QTextEdit*>(FW)) {
            return K::Edit;
        }
        if (qobject_cast<QCheckBox*>(FW)) {
            return K::CheckBox;
        }
        if (qobject_cast<QRadioButton*>(FW)) {
            return K::RadioButton;
        }
        if (qobject_cast<QToolButton*>(FW)) {
            return K::SpeedButton;
        }
        if (qobject_cast<QComboBox*>(FW)) {
            return K::ComboBox;
        }
        if (qobject_cast<QTableWidget*>(FW)) {
            return K::StringGrid;
        }
        // Reached only after the field classes are ruled out: an editable combo box or a table has
        // inner child widgets and would otherwise count as a container.
        return Children().empty() ? K::Other : K::Container;
    }
    std::string Name() const override { return FW->objectName().toStdString(); }
    std::string ClassName() const override { return FW->metaObject()->className(); }
    // A parent without an adapter gets one here; a top-level widget yields null, which ends a walk
    // upwards.
    TUndoControl* Parent() const override {
        QWidget* p = FW->parentWidget();
        return p ? &FOwner.ControlOf(p) : nullptr;
    }
    std::vector<TUndoControl*> Children() const override {
        std::vector<TUndoControl*> res;
        // Direct children only, so the caller descends level by level and keeps the nesting. The
        // adapters stay owned by the manager; the list merely borrows them.
        for (QWidget* c : FW->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            res.push_back(&FOwner.ControlOf(c));
        }
        return res;
    }
    bool Focused() const override { return FW->hasFocus(); }
    void SetFocus() override { FW->setFocus(); }
    std::string Text() const override {
        if (auto* e = qobject_cast<QLineEdit*>(FW)) {
            return e->text().toStdString();
        }
        if (auto* e = qobject_cast<QPlainTextEdit*>(FW)) {
            return e->toPlainText().toStdString();
        }
        if (auto* e = qobject_cast<QTextEdit*>(FW)) {
            return e->toPlainText().toStdString();
        }
        return {};
    }
    // On a watched line edit or plain text edit a changed text raises textChanged, so DoChange
    // also runs for text set from here.
    void SetText(const std::string& T) override {
        if (auto* e = qobject_cast<QLineEdit*>(FW)) {
            e->setText(QStr(T));
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(FW)) {
            p->setPlainText(QStr(T));
        } else if (auto* t = qobject_cast<QTextEdit*>(FW)) {
            t->setPlainText(QStr(T));
        }
    }
    int SelStart() const override {
        auto* e = qobject_cast<QLineEdit*>(FW);
        // Without a selection selectionStart() is -1, so the cursor position stands in. With
        // characters 2 and 3 selected the result is 2 and SelLength gives 2; with only the cursor
        // at 5 it is 5 and 0.
        return e ? (e->hasSelectedText() ? e->selectionStart() : e->cursorPosition()) : 0;
    }
    int SelLength() const override {
        auto* e = qobject_cast<QLineEdit*>(FW);
        return e ? e->selectedText().size() : 0;
    }
    void SetSelection(int Start, int Length) override {
        if (auto* e = qobject_cast<QLineEdit*>(FW)) {
            e->setSelection(Start, Length);
        }
    }
    bool Checked() const override {
        auto* b = qobject_cast<QAbstractButton*>(FW);
        return b && b->isChecked();
    }
    void SetChecked(bool V) override {
        if (auto* b = qobject_cast<QAbstractButton*>(FW)) {
            // exclusive groups would refuse to clear the last checked button
            const bool auto_ = b->autoExclusive();
            b->setAutoExclusive(false);
            // setChecked sends toggled but not clicked, so a state set here does not come back
            // through Watch as a DoClick.
            b->setChecked(V);
            b->setAutoExclusive(auto_);
        }
    }
    // A dynamic property on the widget; where it is not set, the result is 0.
    int GroupIndex() const override { return FW->property("GroupIndex").toInt(); }
    // A tool button that cannot stay down is a command.
    bool HasOwnClick() const override {
        auto* b = qobject_cast<QAbstractButton*>(FW);
        return b && !b->isCheckable();
    }
    int ItemIndex() const override {
        auto* c = qobject_cast<QComboBox*>(FW);
        return c ? c->currentIndex() : -1;
    }
    void SetItemIndex(int I) override {
        if (auto* c = qobject_cast<QComboBox*>(FW)) {
            c->setCurrentIndex(I);
        }
    }
    std::string GridText() const override {
        auto* t = qobject_cast<QTableWidget*>(FW);
        if (!t) {
            return {};
        }
        TTableWidgetGrid grid(t);
        return GridToText(grid);
    }
    void SetGridText(const std::string& Text) override {
        if (auto* t = qobject_cast<QTableWidget*>(FW)) {
            TTableWidgetGrid grid(t);
            GridFromText(grid, Text);
        }
    }
    void OwnExit() override {
        if (auto* e = qobject_cast<QLineEdit*>(FW)) {
            // Setting text in code does not send editingFinished, so it is sent by hand to run the
            // field's own handlers as if the user had left it.
            emit e->editingFinished();
        }
    }
    void OwnClick() override {
        if (auto* b = qobject_cast<QAbstractButton*>(FW)) {
            // Sends the signal with the present state instead of calling click(), which would
            // toggle a checkable button once more.
            emit b->clicked(b->isChecked());
        }
    }
    // A combo's handlers listen to the user's choice, which a set index does not send.
    void OwnChange() override {
        if (auto* c = qobject_cast<QComboBox*>(FW)) {
            emit c->activated(c->currentIndex());
        }
    }
    QWidget* Widget() const { return FW; }

private:
    TUndoManagerGui& FOwner;
    QWidget* FW;
};

class TUndoManagerGui::TButton : public TUndoButton {
public:
    explicit TButton(QAbstractButton* B) : FB(B) {
        QObject::connect(B, &QAbstractButton::clicked, B, [this] {
            if (OnClick) {
                // The copy keeps the callable alive while it runs, even if the handler assigns a
                // new OnClick.
                auto call = OnClick;
                call();
            }
        });
    }
    void SetEnabled(bool E) override { FB->setEnabled(E); }

private:
    QAbstractButton* FB;
};

TUndoManagerGui::TUndoManagerGui(QWidget* Form) : QObject(Form), FForm(Form) {
    Form->installEventFilter(this);
}

// The connected lambdas hold bare pointers to panels and controls, so they are cut before the
// members holding these are destroyed.
TUndoManagerGui::~TUndoManagerGui() {
    for (auto& [widget, panel] : FWatched) {
        widget->removeEventFilter(this);
        QObject::disconnect(widget, nullptr, this, nullptr);
    }
    FForm->removeEventFilter(this);
}

// The adapter lives on the heap, so its address stays the same as the map grows. Comparing control
// addresses, as eventFilter does with CaptureControl, therefore compares widgets.
TUndoControl& TUndoManagerGui::ControlOf(QWidget* Widget) {
    auto& slot = FControls[Widget];
    if (!slot) {
        slot = std::make_unique<TWidgetControl>(*this, Widget);
    }
    return *slot;
}

TUndoPanel& TUndoManagerGui::Add(QWidget* Panel) {
    TUndoPanel& panel = FCore.Add(ControlOf(Panel));
    FPanels[Panel] = &panel;
    // Only widgets that already have an adapter are considered, so the core must have walked the
    // panel's children in its Add before this loop. Watch adds nothing to FControls, which keeps
    // the iteration valid.
    for (auto& [widget, control] : FControls) {
        if (panel.FindField(control.get())) {
            Watch(panel, *control);
        }
    }
    return panel;
}

void TUndoManagerGui::Watch(TUndoPanel& Panel, TUndoControl& Control) {
    QWidget* w = static_cast<TWidgetControl&>(Control).Widget();
    // A widget belongs to the first panel that watches it; a second one would otherwise get every
    // signal reported twice.
    if (FWatched.count(w)) {
        return;
    }
    FWatched[w] = &Panel;
    w->installEventFilter(this);
    TUndoControl* c = &Control;
    TUndoPanel* p = &Panel;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The manager is the context object of these connections, which lets Delete and the
        // destructor remove them all by naming it as receiver.
        connect(e, &QLineEdit::textChanged, this, [p, c] { p->DoChange(*c); });
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        connect(t, &QPlainTextEdit::textChanged, this, [p, c] { p->DoChange(*c); });
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        connect(cb, &QComboBox::currentIndexChanged, this, [p, c] { p->DoChange(*c); });
    } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
        connect(g, &QTableWidget::currentCellChanged, this, [p, c] { p->DoSelectCell(*c); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        connect(b, &QAbstractButton::clicked, this, [p, c] { p->DoClick(*c); });
    }
}

// An unknown panel is ignored. Call this while the panel's widgets still exist, because the loop
// touches each of them.
void TUndoManagerGui::Delete(QWidget* Panel) {
    auto it = FPanels.find(Panel);
    if (it == FPanels.end()) {
        return;
    }
    TUndoPanel* panel = it->second;
    for (auto w = FWatched.begin(); w != FWatched.end();) {
        if (w->second == panel) {
            w->first->removeEventFilter(this);
            QObject::disconnect(w->first, nullptr, this, nullptr);
            // erase returns the following entry, so the iterator advances by itself only in the
            // other branch.
            w = FWatched.erase(w);
        } else {
            ++w;
        }
    }
    FPanels.erase(it);
    // Comes last: by now no filter entry or connection leads to the panel any more.
    FCore.Delete(panel);
}

void TUndoManagerGui::SetUndoButton(QAbstractButton* Button) {
    // The manager owns the adapter and the core gets a bare pointer to it.
    FUndo = std::make_unique<TButton>(Button);
    FCore.SetUndoButton(FUndo.get());
}

void TUndoManagerGui::SetRedoButton(QAbstractButton* Button) {
    FRedo = std::make_unique<TButton>(Button);
    FCore.SetRedoButton(FRedo.get());
}

TUndoPanel* TUndoManagerGui::PanelOf(QWidget* Widget) const {
    auto it = FWatched.find(Widget);
    return it == FWatched.end() ? nullptr : it->second;
}

namespace {
// The keys of undo and redo: Alt+Backspace and Alt+Shift+Backspace, the platform's (Ctrl+Z,
// Ctrl+Shift+Z) and Ctrl+Y; 0 for another key, 1 undo, 2 redo.
int UndoKey(const QKeyEvent& Key) {
    // Alt is tested as a mask, so further modifiers do no harm, whereas Ctrl+Y below must match
    // exactly: Ctrl+Shift+Y fails that test.
    if (Key.key() == Qt::Key_Backspace && (Key.modifiers() & Qt::AltModifier)) {
        return Key.modifiers() & Qt::ShiftModifier ? 2 : 1;
    }
    if (Key.matches(QKeySequence::Undo)) {
        return 1;
    }
    const bool CtrlY = Key.key() == Qt::Key_Y && Key.modifiers() == Qt::ControlModifier;
    return CtrlY || Key.matches(QKeySequence::Redo) ? 2 : 0;
}

// A focus change for a popup (a list, a menu) or while one shows.
bool InPopup(const QEvent& Focus) {
    return static_cast<const QFocusEvent&>(Focus).reason() == Qt::PopupFocusReason ||
           QApplication::activePopupWidget() != nullptr;
}
} // namespace

// Serves two kinds of objects: the form, for Backspace keys that reach it, and the watched fields.
// Returning true keeps the event from its receiver, so focus and mouse events are only observed
// and passed on.
bool TUndoManagerGui::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FForm && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Backspace) {
            const Qt::KeyboardModifiers m = key->modifiers();
            // Every Backspace is offered with its Alt and Shift state; the core's answer decides
            // whether the key is consumed.
            return FCore.ShortCut(TUndoManager::KeyBackspace, m & Qt::AltModifier,
                                  m & Qt::ShiftModifier);
        }
        return false;
    }
    auto* w = qobject_cast<QWidget*>(Watched);
    TUndoPanel* panel = w ? PanelOf(w) : nullptr;
    if (!panel) {
        return false;
    }
    TUndoControl& c = ControlOf(w);
    switch (Event->type()) {
    case QEvent::FocusIn: {
        // A list's popup takes the focus and gives it back: one capture over the choice.
        if (InPopup(*Event) || c.Kind() == TUndoControlKind::SpeedButton ||
            panel->CaptureControl() == &c) {
            break;
        }
        // the focus set by an undo into a window not active arrives when it is activated
        if (TUndoControl* open = panel->CaptureControl()) {
            // The old field is left before the new one is entered, so the panel hears the two in
            // order.
            panel->DoExit(*open);
        }
        panel->DoEnter(c);
        break;
    }
    case QEvent::FocusOut:
        // While a combo's list is open the exit is skipped and the capture stays open; when the
        // focus returns, FocusIn finds the same control captured and does nothing.
        if (!InPopup(*Event) && c.Kind() != TUndoControlKind::SpeedButton &&
            panel->Status() == usReady && panel->CaptureControl() == &c) {
            panel->DoExit(c);
        }
        break;
    case QEvent::MouseButtonPress:
        if (c.Kind() == TUndoControlKind::SpeedButton) {
            // The filter runs before the button handles the event, so the panel is told while the
            // button still has its old state. In the same way DoMouseUp comes before the clicked
            // signal and its DoClick.
            panel->DoMouseDown(c);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (c.Kind() == TUndoControlKind::SpeedButton) {
            panel->DoMouseUp(c);
        }
        break;
    case QEvent::ShortcutOverride:
        // the field's keys of undo and redo are the manager's, not an edit's own nor a menu's
        if (UndoKey(*static_cast<QKeyEvent*>(Event)) != 0) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress to the
            // field, where the next case picks it up, instead of triggering a shortcut.
            Event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // the key goes to the form's handler first, as with key preview
        if (const int k = UndoKey(*static_cast<QKeyEvent*>(Event))) {
            // All accepted keys are translated to the core's Alt+Backspace form: Ctrl+Z gives k =
            // 1 and is passed with Shift false, Ctrl+Y gives k = 2 and is passed with Shift true.
            return FCore.ShortCut(TUndoManager::KeyBackspace, true, k == 2);
        }
        break;
    }
    default:
        break;
    }
    return false;
}
