// Window shortcuts: menus, form positions, cursor, keyboard and window utilities.
#include "SysWin.Gui.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTreeWidget>
#include <QWindow>

#include "SysGuiApp.Gui.h"
#include "SysScreenArea.Gui.h"
#include "SysHelper.Gui.h"
#include "SysRegistry.Gui.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// A disabled entry that serves as a heading; an empty caption hides it.
void SetMenuItemHeader(QAction* item, const std::string& caption) {
    item->setText(QStr(TranslateText(caption)));
    item->setEnabled(false);
    item->setVisible(!caption.empty());
}

// Shows the item again in case an empty header had hidden it.
void SetMenuItemCaption(QAction* item, bool enabled, const std::string& caption) {
    item->setText(QStr(TranslateText(caption)));
    item->setEnabled(enabled);
    item->setVisible(true);
}

void SetMenuItemCaptionFmt(QAction* item, bool enabled, const std::string& fmt, TVarRecs args) {
    item->setText(QStr(TranslateFormat(fmt, args)));
    item->setEnabled(enabled);
    item->setVisible(true);
}

void SetCaptionText(QAction* item, const std::string& caption) {
    SetMenuItemCaption(item, true, caption);
}

void SetCaptionFmt(QAction* item, const std::string& fmt, TVarRecs args) {
    SetMenuItemCaptionFmt(item, true, fmt, args);
}

// Moves all entries in their order, along with the popup handler. With target X, Y and menu A, B,
// index 1 gives X, A, B, Y; a negative index or one past the end appends. The actions keep their
// QObject parent, so one owned by the source menu is still deleted with that menu.
void MoveItemsTo(QMenu* menu, QMenu* target, int index) {
    auto& source = EventsOf(menu).OnPopup;
    if (source) {
        auto& dest = EventsOf(target).OnPopup;
        // The target can hold one popup handler, so taking over a second would silently replace
        // its own.
        QV_ASSERT_MSG(!dest, "OnPopUp " + StdStr(target->objectName()) +
                                 " wird überdefiniert von " + StdStr(menu->objectName()));
        dest = source.Take();
    }
    // A copy of the list, since the loop below removes actions from the menu.
    const QList<QAction*> items = menu->actions();
    const QList<QAction*> existing = target->actions();
    // Fixed before anything moves: inserting each action before the same one keeps their order,
    // and null means append.
    QAction* before = index >= 0 && index < existing.size() ? existing[index] : nullptr;
    for (QAction* a : items) {
        menu->removeAction(a);
        target->insertAction(before, a);
    }
}

namespace {
// The stored position may belong to a monitor that is gone or has changed, so the two corrections
// must come after the reading.
void RestoreWith(QWidget* form, const std::string& section, TFormMode mode) {
    ReadFormPosition(AppSettings(), form, section, mode);
    EnsureFormOnMonitor(form, 50);
    MoveInsideAvailableArea(form);
}
} // namespace

void RestorePosSize(QWidget* form, const std::string& section) {
    RestoreWith(form, section, fmPosSize);
}
void RestorePos(QWidget* form, const std::string& section) {
    RestoreWith(form, section, fmPos);
}
void RestoreSize(QWidget* form, const std::string& section) {
    RestoreWith(form, section, fmSize);
}
void SaveFormPosition(QWidget* form, const std::string& section) {
    WriteFormPosition(AppSettings(), form, section);
}

namespace {
// Squared distance between two rectangles (0 when they overlap).
long long Distance(const QRect& a, const QRect& b) {
    // QRect's right and bottom are the last pixels inside, so rectangles that touch are 1 apart:
    // right 99 against left 100 gives dx = 1. The squares are formed in 64 bits, which int could
    // overflow.
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

// The whole or the available rectangle of the screen nearest to Probe; the first of equals.
bool TryNearestScreen(const QRect& probe, bool available, QRect& screen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QRect r = available ? screens[i]->availableGeometry() : screens[i]->geometry();
        // The first screen is taken unseen because the rectangle passed in holds nothing to
        // compare with yet. The strict comparison keeps the earlier screen on a tie.
        if (i == 0 || Distance(probe, r) < Distance(probe, screen)) {
            screen = r;
        }
    }
    return !screens.isEmpty();
}

// The left (top) edge that keeps a frame of Size at Pos inside Start..Start+Length.
int Inside(int pos, int size, int start, int length) {
    // On 0..1920 a frame 300 wide at 1900 goes to 1620. The outer max wins when the frame is
    // larger than the space: 2000 wide gives -80, raised to 0, so the left or top edge stays
    // reachable.
    return std::max(start, std::min(pos, start + length - size));
}

// A frame off its monitor comes back with its left (top) edge Margin inside the monitor's
// near edge, or Margin before its far edge.
QPoint BroughtBack(const QRect& frame, const QRect& probe, const QRect& m, int margin) {
    // Each axis is corrected by itself, so a frame that is off to the right only keeps its top
    // edge.
    QPoint p = frame.topLeft();
    if (probe.right() < m.left()) {
        p.setX(m.left() + margin);
    } else if (probe.left() > m.right()) {
        p.setX(m.left() + m.width() - margin);
    }
    if (probe.bottom() < m.top()) {
        p.setY(m.top() + margin);
    } else if (probe.top() > m.bottom()) {
        p.setY(m.top() + m.height() - margin);
    }
    return p;
}
} // namespace

// Whole pulls the frame completely into the available area, without task bars; Margin uses the
// full screen area and acts only when the frame, shrunk by the margin on each side, misses the
// screen. For a 1920 wide screen, margin 50 and a frame 300 wide: at 1800 the probe starts at 1850
// and nothing moves; at 1900 it starts at 1950 and the frame goes to 1870. The size never changes.
QRect PlaceOnScreen(const QRect& frame, TScreenKeep keep, int margin) {
    const bool whole = keep == TScreenKeep::Whole;
    const QRect probe = whole ? frame : frame.adjusted(margin, margin, -margin, -margin);
    QRect screen;
    if (!TryNearestScreen(probe, whole, screen)) {
        // With no screen there is nothing to measure against, so the frame stays.
        return frame;
    }
    QRect r = frame;
    if (whole) {
        r.moveTo(Inside(frame.left(), frame.width(), screen.left(), screen.width()),
                 Inside(frame.top(), frame.height(), screen.top(), screen.height()));
    } else if (!probe.intersects(screen)) {
        r.moveTo(BroughtBack(frame, probe, screen, margin));
    }
    return r;
}

// frameGeometry and move both count a window's frame, so the computed corner can be passed on
// without a correction.
void MoveOnScreen(QWidget* form, TScreenKeep keep, int margin) {
    const QRect frame = form->frameGeometry();
    const QRect placed = PlaceOnScreen(frame, keep, margin);
    if (placed.topLeft() != frame.topLeft()) {
        form->move(placed.topLeft());
    }
}

void EnsureFormOnMonitor(QWidget* form, int margin) {
    MoveOnScreen(form, TScreenKeep::Margin, margin);
}

// A control that is itself a window is returned as its own form.
QWidget* ParentFormOf(QWidget* control) {
    return control ? control->window() : nullptr;
}

// An inverted rectangle: it marks that no control was measured, and any real edge is smaller or
// larger than its own.
const QRect EmptyStartRect(QPoint(INT_MAX, INT_MAX), QPoint(-INT_MAX, -INT_MAX));

// The smallest rectangle round the children that sit at positions of their own. A panel without
// child widgets gives its own rectangle; one whose children all belong to its layout gives
// EmptyStartRect, so callers must tell the two apart.
QRect ChildControlsBounds(const QWidget* panel) {
    std::vector<QWidget*> children;
    for (QObject* o : panel->children()) {
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
            children.push_back(w);
        }
    }
    if (children.empty()) {
        return panel->rect();
    }
    int left = INT_MAX, top = INT_MAX, right = -INT_MAX, bottom = -INT_MAX;
    for (QWidget* w : children) {
        if (panel->layout() && panel->layout()->indexOf(w) >= 0) {
            continue; // placed by the layout
        }
        left = std::min(left, w->x());
        top = std::min(top, w->y());
        right = std::max(right, ControlRight(w));
        bottom = std::max(bottom, ControlBottom(w));
    }
    if (left == INT_MAX) {
        return EmptyStartRect;
    }
    // QRect's second corner lies inside the rectangle, hence the -1.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

namespace {
int CurrentCursor = crDefault;
std::map<int, QCursor>& CursorSlots() {
    static std::map<int, QCursor> table;
    return table;
}

QCursor ToQCursor(int c) {
    // Registered cursors are looked up first, so an entry here takes precedence over the built-in
    // shapes below.
    auto it = CursorSlots().find(c);
    if (it != CursorSlots().end()) {
        return it->second;
    }
    switch (c) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}
} // namespace

int ScreenCursor() {
    return CurrentCursor;
}

// Replaces the cursor for the whole program and returns the previous one, so that a caller can put
// it back later.
int SetScreenCursor(int cursor) {
    const int previous = CurrentCursor;
    CurrentCursor = cursor;
    // Qt stacks override cursors. Taking the old one off first keeps a single entry, so that going
    // back to crDefault really uncovers the widgets' own cursors.
    if (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (cursor != crDefault) {
        QGuiApplication::setOverrideCursor(ToQCursor(cursor));
    }
    QV_ASSERT_MSG(cursor != crSQLWait, "SetScreenCursor: crSQLWait");
    // CurrentCursor is set before the assertion, so crSQLWait can be the previous value. It is
    // returned as crDefault, so that a caller restoring it does not run into the assertion.
    return previous == crSQLWait ? crDefault : previous;
}

// Returns the lowest free number from 1 up, to be passed to SetScreenCursor, or 0 when the picture
// can't be loaded. With 1 and 2 taken the next file gets 3.
int RegisterCursorFile(const std::string& fileName) {
    QPixmap pic;
    if (!pic.load(QStr(fileName))) {
        return 0;
    }
    auto& table = CursorSlots();
    int index = 1;
    while (table.count(index)) {
        ++index;
    }
    table.emplace(index, QCursor(pic));
    return index;
}

bool IsKeyDown(int vk) {
    // Asks the platform for the modifiers as they are now, while mouseButtons reflects the mouse
    // events Qt has already received.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (vk) {
    case VK_SHIFT:
        return mods & Qt::ShiftModifier;
    case VK_CONTROL:
        return mods & Qt::ControlModifier;
    case VK_MENU:
        return mods & Qt::AltModifier;
    case VK_LBUTTON:
        return buttons & Qt::LeftButton;
    case VK_RBUTTON:
        return buttons & Qt::RightButton;
    case VK_MBUTTON:
        return buttons & Qt::MiddleButton;
    default:
        return false;
    }
}

// Works on one typed character and sets it to 0 to refuse it. A comma becomes a point, so "3,5" is
// entered as "3.5"; with integerOnly both are refused. The listed control codes pass unchanged.
void FilterNumberKey(char& key, bool integerOnly, bool allowNegative) {
    const bool control = key == 1 || key == 3 || key == 8 || key == 22 || key == 24;
    const bool allowed = (key >= '0' && key <= '9') || key == ',' || key == '-' || key == '.';
    if (!control && !allowed) {
        key = 0;
    } else if (integerOnly && (key == ',' || key == '.')) {
        key = 0;
    } else if (key == ',') {
        key = '.';
    }
    // Tested apart from the chain above, since a minus sign counts as allowed there.
    if (!allowNegative && key == '-') {
        key = 0;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, bool dbl) {
    TShiftState s = 0;
    // The bit number is the item's place in the enumeration; ShiftStateToStr relies on the same
    // numbering.
    auto set = [&](TShiftStateHelper::TItem i, bool on) {
        if (on) {
            s |= 1u << i;
        }
    };
    set(TShiftStateHelper::_ssShift, mods & Qt::ShiftModifier);
    set(TShiftStateHelper::_ssAlt, mods & Qt::AltModifier);
    set(TShiftStateHelper::_ssCtrl, mods & Qt::ControlModifier);
    set(TShiftStateHelper::_ssLeft, buttons & Qt::LeftButton);
    set(TShiftStateHelper::_ssRight, buttons & Qt::RightButton);
    set(TShiftStateHelper::_ssMiddle, buttons & Qt::MiddleButton);
    set(TShiftStateHelper::_ssDouble, dbl);
    set(TShiftStateHelper::_ssCommand, mods & Qt::MetaModifier);
    return s;
}

std::string ShiftStateToStr(TShiftState s) {
    std::string out;
    for (int i = 0; i < TEnum<TShiftStateHelper::TItem>::Count(); ++i) {
        if (s & (1u << i)) {
            out += (out.empty() ? "" : ", ") + TEnum<TShiftStateHelper::TItem>::Name(i);
        }
    }
    return out;
}

std::string MouseButtonToStr(TMouseButton b) {
    return TEnum<TMouseButton>::Name(b);
}

namespace {
void BringToTop(THWnd h);

// Raised, activated and at the top of the program's stacking order.
void RaiseToTop(THWnd h) {
    h->raise();
    h->activateWindow();
    // Recorded directly, because the activation event may come later, or not at all when the
    // platform refuses the focus.
    BringToTop(h);
}
} // namespace

void ForceForegroundWindow(THWnd h) {
    // Raising and activating don't bring a minimized window back, so it is restored first.
    if (h->isMinimized()) {
        h->showNormal();
    }
    RaiseToTop(h);
}

namespace {
// The property that holds the text a window shows: a window's title, the text of an edit,
// button, label or memo, the title of a group box.
const char* WindowTextProperty(THWnd h) {
    static const std::pair<const char*, const char*> controls[] = {
        {"QLineEdit", "text"},  {"QAbstractButton", "text"},     {"QLabel", "text"},
        {"QGroupBox", "title"}, {"QPlainTextEdit", "plainText"}, {"QTextEdit", "plainText"},
    };
    // Only child controls are looked up by class. A label or edit shown as a window of its own has
    // a title, and that is what counts then.
    if (!h->isWindow()) {
        for (const auto& [cls, property] : controls) {
            // inherits also accepts derived classes, so a push button or check box is found
            // through QAbstractButton.
            if (h->inherits(cls)) {
                return property;
            }
        }
    }
    return "windowTitle";
}
} // namespace

std::string GetWindowTextOf(THWnd h) {
    return StdStr(h->property(WindowTextProperty(h)).toString());
}

void SetWindowTextOf(THWnd h, const std::string& s) {
    h->setProperty(WindowTextProperty(h), QStr(s));
}

namespace {
// A call handed to a window's thread. The caller waits at most for the time-out: the window's
// thread may itself be waiting on the caller. A call that comes after the caller stopped
// waiting is not run, since what it refers to is gone by then.
struct TWindowCall {
    std::mutex Lock;
    std::condition_variable Done;
    // The three flags are read and written under Lock. Ran and Dropped are set on the side of the
    // queued call, Abandoned by the caller.
    bool Ran = false;
    bool Dropped = false;
    bool Abandoned = false;
};

// Ends the wait when the queued call goes without being run (its window was destroyed).
struct TWindowCallGuard {
    std::shared_ptr<TWindowCall> Call;
    ~TWindowCallGuard() {
        std::lock_guard lock(Call->Lock);
        // This also happens after a normal run, when the call object is deleted. It does no harm:
        // the result is taken from Ran.
        Call->Dropped = true;
        Call->Done.notify_all();
    }
};

// Runs Call on the window's thread and waits for it, as a sent window message does; false
// when it did not run.
bool OnWindowThread(THWnd h, const std::function<void()>& call, int timeoutMs) {
    // A queued call to the own thread could not run while this function blocks that thread, so it
    // is made directly.
    if (QThread::currentThread() == h->thread()) {
        call();
        return true;
    }
    // Shared ownership, since the queued call can outlive this function after a time-out and still
    // needs the lock and the flags.
    auto state = std::make_shared<TWindowCall>();
    std::shared_ptr<TWindowCallGuard> guard(new TWindowCallGuard{state});
    QMetaObject::invokeMethod(
        h,
        [guard, call] {
            TWindowCall& c = *guard->Call;
            // Held while the call runs, so the caller can't give up halfway: a call that has begun
            // is finished before the caller goes on, even past the time-out. The call must
            // therefore not wait for the caller.
            std::lock_guard lock(c.Lock);
            if (!c.Abandoned) {
                call();
                c.Ran = true;
                c.Done.notify_all();
            }
        },
        Qt::QueuedConnection);
    // Leaves the queued call as the sole holder, so that its deletion ends the wait. It must come
    // before the lock below: if this is the last reference, the guard's destructor runs here and
    // takes the same lock.
    guard.reset();
    std::unique_lock lock(state->Lock);
    // The condition is checked before waiting, so a call that ran or was dropped already is not
    // missed.
    state->Done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return state->Ran || state->Dropped; });
    // Still under the lock, so a call that arrives from now on sees it and leaves the caller's
    // variables alone.
    state->Abandoned = true;
    return state->Ran;
}
} // namespace

// The text stays empty when the call did not run, which can't be told from a window without text.
std::string WindowTextByMessage(THWnd h, int timeoutMs) {
    std::string text;
    OnWindowThread(
        h, [&] { text = GetWindowTextOf(h); }, timeoutMs);
    return text;
}

// Gives no sign of a time-out; the text is then simply not set.
void SetWindowTextByMessage(THWnd h, const std::string& s, int timeoutMs) {
    OnWindowThread(
        h, [&] { SetWindowTextOf(h, s); }, timeoutMs);
}

std::string GetWindowClassText(THWnd h) {
    return std::string(h->metaObject()->className()).substr(0, 128);
}

// The low 32 bits of the pointer as hexadecimal digits: 0x7f1234abcd becomes 1234abcd. On 64-bit
// systems this is a text for reading, and the window can't be found again from it.
std::string WindowHandleText(THWnd h) {
    return SafeFormat("%.8x", {static_cast<int64_t>(reinterpret_cast<quintptr>(h) & 0xFFFFFFFF)});
}

std::string WindowCaptionText(THWnd h) {
    return "[" + WindowHandleText(h) + "] " + GetWindowClassText(h) + "=" + GetWindowTextOf(h);
}

std::string WindowInfoText(THWnd h) {
    // Spaces separate the fields of the line, so blanks and control characters inside a value
    // become underscores: "Main Form" gives "Main_Form".
    auto value = [](std::string s) {
        for (char& c : s) {
            // Compared as unsigned, since the bytes of non-ASCII UTF-8 characters may be negative
            // as char and would all be replaced.
            if (static_cast<unsigned char>(c) <= ' ') {
                c = '_';
            }
        }
        return s;
    };
    const QRect g = h->geometry(); // relative to the parent window
    return value(GetWindowClassText(h)) + "=" + value(GetWindowTextOf(h)) +
           " Left=" + std::to_string(g.left()) + " Top=" + std::to_string(g.top()) +
           " Width=" + std::to_string(g.right() - g.left() + 1) +
           " Height=" + std::to_string(g.bottom() - g.top() + 1) +
           " Visible=" + (h->isVisible() ? "1" : "0") + " Handle=" + WindowHandleText(h);
}

void SetWindowBoundsRect(THWnd h, const QRect& r) {
    // A default QRect falls in here too: its right is -1 and its left 0, so the window goes to 0,
    // 0 and keeps its size.
    if (r.right() < r.left() || r.bottom() < r.top()) {
        h->move(r.topLeft()); // an inverted rectangle moves without sizing
    } else {
        h->move(r.topLeft()); // the outer edge goes to the point, as for window rectangles
        h->resize(r.size());
    }
    RaiseToTop(h);
}

namespace {
// Qt keeps no stacking order of top-level windows, so the program keeps its own: a window
// goes to the top when it is shown, activated or brought up by these utilities.
class TStackingOrder : public QObject {
public:
    // Removed first, so each window is listed once, topmost at the front.
    void ToTop(QWidget* w) {
        FOrder.removeAll(w);
        FOrder.prepend(w);
    }
    std::vector<QWidget*> Windows() {
        // The pointers of destroyed windows have become null. They must go before the loop, which
        // dereferences every entry.
        FOrder.removeAll(QPointer<QWidget>());
        std::vector<QWidget*> result;
        for (const QPointer<QWidget>& w : FOrder) {
            // A widget that was a window when listed may since have been given a place inside
            // another one.
            if (w->isWindow()) {
                result.push_back(w);
            }
        }
        return result;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            ToTop(static_cast<QWidget*>(watched));
        }
        // The filter sees the events of the whole application and must let them all through.
        return false;
    }

private:
    QList<QPointer<QWidget>> FOrder;
};

TStackingOrder* StackingOrder = nullptr;

// Does nothing for child controls, or while no order is being kept.
void BringToTop(THWnd h) {
    if (StackingOrder && h->isWindow()) {
        StackingOrder->ToTop(h);
    }
}
} // namespace

// The application object must already exist. Windows shown earlier enter the order when they are
// next shown, activated or raised.
void SysWinGuiInitialize() {
    StackingOrder = new TStackingOrder;
    QCoreApplication::instance()->installEventFilter(StackingOrder);
}

void SysWinGuiFinalize() {
    delete StackingOrder; // the event filter goes with it
    // Null makes BringToTop and EnumTopLevelWindows work without the order from here on.
    StackingOrder = nullptr;
}

// Topmost first as far as the order is known, then the remaining top-level widgets in Qt's own
// sequence.
void EnumTopLevelWindows(THWndArray& list) {
    list.clear();
    if (StackingOrder) {
        list = StackingOrder->Windows();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (std::find(list.begin(), list.end(), w) == list.end()) {
            list.push_back(w); // never shown
        }
    }
}

namespace {
// The list contains h itself, which Neighbour and FindFormBelow use as their starting point. For a
// child control it holds the parent's child widgets, for a window all top-level windows.
THWndArray Siblings(THWnd h) {
    THWndArray result;
    if (QWidget* p = h->parentWidget(); p && !h->isWindow()) {
        for (QObject* o : p->children()) {
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
                result.push_back(w);
            }
        }
    } else {
        EnumTopLevelWindows(result);
    }
    return result;
}
THWnd Neighbour(THWnd h, int step) {
    const THWndArray list = Siblings(h);
    auto it = std::find(list.begin(), list.end(), h);
    if (it == list.end()) {
        return nullptr;
    }
    // A step past either end gives null; there is no wrapping round.
    const auto i = (it - list.begin()) + step;
    return i >= 0 && i < static_cast<long>(list.size()) ? list[i] : nullptr;
}
} // namespace

THWnd GetNextWindowOf(THWnd h) {
    return Neighbour(h, 1);
}

THWnd GetPrevWindowOf(THWnd h) {
    return Neighbour(h, -1);
}

// Qt has one parent for both relations: for a window it is the owner, for a control the containing
// widget. So at most one of this function and GetParentWindowOf returns a widget.
THWnd GetOwnerWindowOf(THWnd h) {
    return h->isWindow() ? h->parentWidget() : nullptr;
}

THWnd GetParentWindowOf(THWnd h) {
    return h->isWindow() ? nullptr : h->parentWidget();
}

// Compares class names along the inheritance chain, so derived dialogs count as well. Null gives
// false.
bool IsCommonDialog(const QObject* c) {
    for (const char* cls : {"QFileDialog", "QColorDialog", "QFontDialog", "QAbstractPrintDialog",
                            "QPageSetupDialog"}) {
        if (c && c->inherits(cls)) {
            return true;
        }
    }
    return false;
}

bool IsForm(const QWidget* w) {
    if (!w || !w->isWindow() || IsCommonDialog(w)) {
        return false;
    }
    // Popups, tool tips and splash screens are top-level in Qt too, but don't count as forms;
    // dialogs and tool windows do.
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

// Only compares the pointer and never follows it, so it may be asked about a window that has been
// destroyed. A new widget at the same address would also be found.
bool IsWindowHandle(THWnd h) {
    return h && QApplication::allWidgets().contains(h);
}

THWnd ParentFormHandle(QWidget* control) {
    QWidget* form = ParentFormOf(control);
    return IsForm(form) ? form : nullptr;
}

// h is compared before use, so a pointer that is no longer valid gives null.
QWidget* FindFormByHandle(THWnd h) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == h) {
            return IsForm(w) ? w : nullptr;
        }
    }
    return nullptr;
}

// The next form after h in the top-first window list, passing over popups and common dialogs. For
// a child control the list holds no windows, so the result is null.
QWidget* FindFormBelow(THWnd h) {
    if (!IsWindowHandle(h)) {
        return nullptr;
    }
    const THWndArray list = Siblings(h);
    auto below = std::find(list.begin(), list.end(), h);
    if (below != list.end()) {
        below = std::find_if(below + 1, list.end(), [](THWnd w) { return IsForm(w); });
    }
    return below != list.end() ? *below : nullptr;
}

// Searches c and then its children, depth first. h is returned only after it was met in the tree,
// and until then it is merely compared.
QWidget* FindComponentByHandle(QObject* c, THWnd h) {
    if (!c || !h) {
        return nullptr;
    }
    if (c == h) {
        return h;
    }
    for (QObject* owned : c->children()) {
        if (QWidget* found = FindComponentByHandle(owned, h)) {
            return found;
        }
    }
    return nullptr;
}

QWidget* FindAppComponentByHandle(THWnd h) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QWidget* found = FindComponentByHandle(w, h)) {
            return found;
        }
    }
    return nullptr;
}

namespace {
void AddWindowNode(QTreeWidgetItem* parent, THWnd h, const TWindowTextFunc& textOf) {
    auto* node = new QTreeWidgetItem(parent, QStringList{QStr(textOf(h))});
    // A bare pointer that is not cleared when the window goes. Check it with IsWindowHandle before
    // using it later.
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(h)));
    for (QObject* o : h->children()) {
        // Windows owned by this one are left out; the tree shows what lies inside h.
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
            AddWindowNode(node, w, textOf);
        }
    }
}
} // namespace

// Without a tree given, a new one is made that has no parent and belongs to the caller; a given
// tree loses its old entries. An empty textOf falls back to WindowCaptionText.
QTreeWidget* BuildWindowTree(THWnd h, const TWindowTextFunc& textOf, QTreeWidget* nodes) {
    if (!nodes) {
        nodes = new QTreeWidget;
    }
    nodes->clear();
    AddWindowNode(nodes->invisibleRootItem(), h,
                  textOf ? textOf : TWindowTextFunc(WindowCaptionText));
    return nodes;
}

// Reads back the pointer AddWindowNode stored. A node without that data gives null, as does a null
// node.
THWnd WindowOfNode(const QTreeWidgetItem* node) {
    return node ? static_cast<THWnd>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}
