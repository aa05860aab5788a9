// Window helpers of the forms: docking, dialog placement, event switches, view parents.
#include "SysObj.Gui.h"

#include <algorithm>

#include <QEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QTabWidget>

#include "SysGuiApp.Gui.h"
#include "SysLanguageMgr.h"
#include "SysObj.h"
#include "SysWin.h"
#include "SysWin.Gui.h"

namespace {
// Live lists in order of creation: the constructor appends and the destructor removes, so back()
// is the newest one still alive, which ShowWindow relies on.
std::vector<TDockedWindows*>& Lists() {
    static std::vector<TDockedWindows*> lists;
    return lists;
}
} // namespace

const std::vector<TDockedWindows*>& DockedWindowsList() {
    return Lists();
}

TDockedWindows::TDockedWindows(QWidget* ownHandle) : OwnHandle(ownHandle) {
    Lists().push_back(this);
    OwnHandle->installEventFilter(this);
}

TDockedWindows::~TDockedWindows() {
    auto& lists = Lists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    for (auto& d : FItems) {
        Undock(*d);
    }
    FItems.clear();
}

void TDockedWindows::Add(QWidget* h, TAlign a, QWidget* hLocal) {
    auto d = std::make_unique<TDockedWindow>(h, a, hLocal);
    // The flags must be read before setParent replaces them with Qt::Widget; Undock needs them to
    // turn the window back into what it was.
    d->OldFlags = h->windowFlags();
    h->setParent(OwnHandle, Qt::Widget);
    // setParent hides a widget, so it has to be shown again explicitly.
    h->show();
    if (hLocal) {
        // Lets eventFilter see the placeholder's own moves and resizes, which can happen without
        // the main window changing size.
        hLocal->installEventFilter(this);
    }
    FItems.push_back(std::move(d));
    Refresh();
}

void TDockedWindows::Undock(TDockedWindow& d) {
    if (QWidget* w = d.Handle()) {
        // Read before setParent, which hides the window and would lose the state. Both handles are
        // QPointers, so a window or placeholder destroyed in the meantime is skipped.
        const bool visible = w->isVisible();
        w->setParent(nullptr, d.OldFlags);
        w->setVisible(visible);
    }
    if (QWidget* l = d.LocalHandle()) {
        l->removeEventFilter(this);
    }
}

void TDockedWindows::Delete(QWidget* h) {
    auto it =
        std::find_if(FItems.begin(), FItems.end(), [h](const auto& d) { return d->Handle() == h; });
    if (it != FItems.end()) {
        Undock(**it);
        FItems.erase(it);
    }
    Refresh();
}

void TDockedWindows::Clear() {
    for (auto& d : FItems) {
        Undock(*d);
    }
    FItems.clear();
    Refresh();
}

TDockedWindow& TDockedWindows::DW(int i) const {
    QV_ASSERT(i >= 0 && i < Count());
    return *FItems[i];
}

void TDockedWindows::Refresh() {
    // Placing windows can trigger move or resize events that come back through eventFilter; the
    // flag ends such nested calls at once.
    if (Active) {
        return;
    }
    Active = true;
    for (auto& d : FItems) {
        QWidget* w = d->Handle();
        if (!w) {
            continue;
        }
        QRect l = OwnHandle->rect();
        if (QWidget* local = d->LocalHandle()) {
            // Docked windows are children of OwnHandle, so the placeholder's area is converted to
            // its coordinates. mapTo requires OwnHandle to be an ancestor of the placeholder.
            l = QRect(local->mapTo(OwnHandle, QPoint(0, 0)), local->size());
        }
        QRect r;
        // The window keeps its own width at the left or right and its own height at the top or
        // bottom; the other extent comes from the area. With an area at (100, 50) of 200 x 300 and
        // a window 80 wide, alLeft gives x = 20 and alRight x = 300, both 80 x 300 at y = 50. The
        // sum left + width is used because QRect::right() would be 299.
        switch (d->Align()) {
        case TAlign::alLeft:
            r = QRect(l.left() - w->width(), l.top(), w->width(), l.height());
            break;
        case TAlign::alRight:
            r = QRect(l.left() + l.width(), l.top(), w->width(), l.height());
            break;
        case TAlign::alTop:
            r = QRect(l.left(), l.top() - w->height(), l.width(), w->height());
            break;
        case TAlign::alBottom:
            r = QRect(l.left(), l.top() + l.height(), l.width(), w->height());
            break;
        case TAlign::alClient:
            r = l;
            break;
        default:
            // alNone and alCustom collapse the window to an empty rectangle.
            r = QRect(0, 0, 0, 0);
            break;
        }
        w->setGeometry(r);
        // Brings the window above its siblings, such as the placeholder it may cover; where docked
        // windows overlap, the one added last ends on top.
        w->raise();
    }
    Active = false;
}

void TDockedWindows::ShowWindow(bool ownerOpening) {
    if (Lists().empty() || Lists().back() != this) {
        return;
    }
    for (auto& d : FItems) {
        if (QWidget* w = d->Handle()) {
            w->setVisible(ownerOpening);
        }
    }
}

bool TDockedWindows::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        Refresh();
    }
    // The event is only observed; returning true would keep it from the watched widget.
    return false;
}

bool ExecuteDialogAt(QDialog* dialog, int x, int y, int w, int h) {
    LanguageManagerKernel().NotifyTranslateMessageBox();
    // WA_Resized is set once a widget has been given an explicit size. Without one the dialog is
    // fitted to its contents first, so that width() and height() below are meaningful fallbacks.
    if (!dialog->testAttribute(Qt::WA_Resized)) {
        dialog->adjustSize();
    }
    // Placed before it opens, so it never shows elsewhere first.
    const int width = w > 0 ? w : dialog->width();
    // Each extent falls back separately: w = 0 with h = 200 keeps the dialog's own width and makes
    // it 200 high.
    const int height = h > 0 ? h : dialog->height();
    SetWindowBoundsRect(dialog, QRect(x, y, width, height));
    return dialog->exec() == QDialog::Accepted;
}

TControlEvents::TControlEvents(QWidget* c) : FControl(c) {
    FIsEdit = qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
              qobject_cast<QAbstractSpinBox*>(c) || c->inherits("QTextEdit");
}

TControlEvents::~TControlEvents() {
    // Puts back handlers that are still switched off; does nothing when they are on or the control
    // no longer exists.
    Enable();
}

void TControlEvents::Disable() {
    // A second Disable must not get through, or it would replace the stored handlers with whatever
    // the events hold by then.
    if (FDisabled || !FControl) {
        return;
    }
    auto& e = EventsOf(FControl);
    if (FIsEdit) {
        FOnChange = e.OnChange.Take();
    }
    FOnEnter = e.OnEnter.Take();
    FOnExit = e.OnExit.Take();
    FMouseDown = e.OnMouseDown.Take();
    FMouseUp = e.OnMouseUp.Take();
    FOnClick = e.OnClick.Take();
    FDisabled = true;
}

void TControlEvents::Enable() {
    if (!FDisabled || !FControl) {
        return;
    }
    auto& e = EventsOf(FControl);
    if (FIsEdit) {
        e.OnChange = std::move(FOnChange);
    }
    e.OnEnter = std::move(FOnEnter);
    e.OnExit = std::move(FOnExit);
    e.OnMouseDown = std::move(FMouseDown);
    e.OnMouseUp = std::move(FMouseUp);
    e.OnClick = std::move(FOnClick);
    FDisabled = false;
}

namespace {
// Adds a control before its descendants. Child windows such as dialogs are left out together with
// everything below them. The list is a snapshot, so controls created later are not switched.
void CollectControls(QWidget* wc, std::vector<std::unique_ptr<TControlEvents>>& items) {
    for (QObject* o : wc->children()) {
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) {
            items.push_back(std::make_unique<TControlEvents>(c));
            CollectControls(c, items);
        }
    }
}
} // namespace

TControlEventsList::TControlEventsList(QWidget* wc) {
    CollectControls(wc, FItems);
}

void TControlEventsList::Disable() {
    // Only the step from 0 to 1 switches the handlers off. After two Disable calls the first
    // Enable lowers the count to 1 and changes nothing; the second reaches 0 and restores them.
    if (++FDisableCount == 1) {
        for (auto& e : FItems) {
            e->Disable();
        }
    }
}

void TControlEventsList::Enable() {
    // A surplus Enable is ignored. Were the count to drop to -1, the next Disable would only bring
    // it to 0 and switch nothing off.
    if (FDisableCount <= 0) {
        return;
    }
    if (--FDisableCount == 0) {
        for (auto& e : FItems) {
            e->Enable();
        }
    }
}

QTabWidget* TabControlOfPage(QWidget* page) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab control is the page's
    // grandparent. A page of a stacked widget used on its own gives null.
    QWidget* stack = page ? page->parentWidget() : nullptr;
    if (!qobject_cast<QStackedWidget*>(stack)) {
        return nullptr;
    }
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

TSysViewParent::TSysViewParent(QWidget* client) : FClient(client) {
    QWidget* parent = client->parentWidget();
    // The client must sit directly on a top-level window or have no parent, since that parent is
    // where Assign returns it and whose events it raises.
    if (parent && !parent->isWindow()) {
        throw eSevere("TSysViewParent: parent of " + StdStr(client->objectName()) + " is no form");
    }
    FClientParent = parent;
}

namespace {
// Without a layout the client is fitted to the parent's area just once and does not follow later
// resizing. The final show is needed because setParent hides the widget.
void PutInto(QWidget* client, QWidget* parent) {
    client->setParent(parent);
    if (parent) {
        if (parent->layout()) {
            parent->layout()->addWidget(client);
        } else {
            client->setGeometry(parent->rect());
        }
    }
    client->show();
}
} // namespace

void TSysViewParent::Assign(QWidget* value) {
    if (value == FViewParent) {
        return;
    }
    // The old placement is undone before the new one starts: the client goes back to its form and
    // the page gets its own handlers back. The two members can then take the next page's handlers,
    // and Assign(nullptr) simply stops after this step.
    if (FViewParent) {
        PutInto(FClient, FClientParent);
        if (TabControlOfPage(FViewParent)) {
            auto& e = EventsOf(FViewParent);
            e.OnShow = std::move(FViewParentOnShow);
            e.OnHide = std::move(FViewParentOnHide);
        }
    }
    FViewParent = value;
    if (!value) {
        return;
    }
    PutInto(FClient, value);
    if (TabControlOfPage(value)) {
        auto& e = EventsOf(value);
        FViewParentOnShow = e.OnShow.Take();
        FViewParentOnHide = e.OnHide.Take();
        QPointer<QWidget> form = FClientParent;
        // The handlers are held twice: the members serve to restore them later, the copies are
        // called by the lambdas, which therefore do not depend on this object.
        auto savedShow = FViewParentOnShow;
        auto savedHide = FViewParentOnHide;
        // On show the page's own handler runs first, then the form's OnShow and OnActivate. Hiding
        // mirrors this: OnDeactivate, OnHide, then the page's handler. A form that has been
        // destroyed is skipped.
        e.OnShow = [form, savedShow](QObject* sheet) {
            if (savedShow) {
                savedShow(sheet);
            }
            if (form) {
                EventsOf(form).OnShow(sheet);
                EventsOf(form).OnActivate(sheet);
            }
        };
        e.OnHide = [form, savedHide](QObject* sheet) {
            if (form) {
                EventsOf(form).OnDeactivate(sheet);
                EventsOf(form).OnHide(sheet);
            }
            if (savedHide) {
                savedHide(sheet);
            }
        };
    } else {
        QV_ASSERT_MSG(!value->isVisible(), "TSysViewParent.Assign: view parent is visible");
    }
}

std::string TSysFont::StyleAsString() const {
    std::string s;
    if (Font.bold()) {
        s += 'B';
    }
    if (Font.italic()) {
        s += 'I';
    }
    if (Font.underline()) {
        s += 'U';
    }
    if (Font.strikeOut()) {
        s += 'S';
    }
    return s;
}

void TSysFont::SetStyleAsString(const std::string& value) {
    auto has = [&](char c) { return value.find(c) != std::string::npos; };
    Font.setBold(has('B'));
    Font.setItalic(has('I'));
    Font.setUnderline(has('U'));
    Font.setStrikeOut(has('S'));
}

TSysFontParams TSysFont::Params() const {
    // pointSize() is -1 for a font whose size was set in pixels.
    return {StdStr(Font.family()), Font.pointSize(), Color, StyleAsString()};
}

std::string TSysFont::Text() const {
    return Params().Text();
}

void TSysFont::SetText(const std::string& text) {
    // Starts from the current values, so parts the text does not mention stay as they are.
    TSysFontParams params = Params();
    params.SetText(text);
    Font.setFamily(QStr(params.Name));
    Color = params.Color;
    // Skips the -1 of a pixel-sized font, as setPointSize accepts only sizes above 0.
    if (params.Size > 0) {
        Font.setPointSize(params.Size);
    }
    SetStyleAsString(params.Style);
}

std::string FontToText(const QFont& font, TColor color) {
    return TSysFont(font, color).Text();
}

void SetFontText(QFont& font, TColor& color, const std::string& text) {
    // Works on a copy; font and color are assigned only after the text has been applied
    // completely.
    TSysFont f(font, color);
    f.SetText(text);
    font = f.Font;
    color = f.Color;
}
