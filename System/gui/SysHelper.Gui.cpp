// Helper operations on the program's controls.
#include "SysHelper.Gui.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include "SysGuiApp.Gui.h"

namespace {
// Gives controls a uniform set of event slots and builds helper operations on them. EventsOf finds
// or creates a TEventProperties object as a child of the control; its constructor connects the
// matching Qt signal to OnChange, OnClick or OnPopup, and its event filter supplies focus,
// activation, mouse, show and hide. The silent setters mute the slot concerned while they change
// the control, so code can update it without triggering its handler. The remaining functions
// measure, lay out and draw, from anchors and tabbed text to stretched grid columns and widened
// cell rectangles.
const char* const EventsName = "qvControlEvents";
const char* const AnchorsProperty = "qvAnchors";
} // namespace

// The first matching type decides which signal is used, so the order of the tests matters: a check
// box is also an abstract button and must be tested before it. Types with no match, such as
// labels, get their clicks from mouse events through FMouseClicks.
TEventProperties::TEventProperties(QWidget* control) : QObject(control) {
    setObjectName(EventsName);
    auto change = [this, control] { OnChange(control); };
    auto click = [this, control] { OnClick(control); };
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        connect(e, &QLineEdit::textChanged, this, change);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(control)) {
        connect(m, &QPlainTextEdit::textChanged, this, change);
    } else if (auto* t = qobject_cast<QTextEdit*>(control)) {
        connect(t, &QTextEdit::textChanged, this, change);
    } else if (auto* s = qobject_cast<QSpinBox*>(control)) {
        connect(s, &QSpinBox::valueChanged, this, change);
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(control)) {
        connect(d, &QDoubleSpinBox::valueChanged, this, change);
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        connect(c, &QComboBox::currentIndexChanged, this, change);
    } else if (auto* sl = qobject_cast<QSlider*>(control)) {
        connect(sl, &QSlider::valueChanged, this, change);
    } else if (auto* p = qobject_cast<QTabWidget*>(control)) {
        connect(p, &QTabWidget::currentChanged, this, change);
    } else if (auto* cb = qobject_cast<QCheckBox*>(control)) {
        connect(cb, &QCheckBox::stateChanged, this, click);
    } else if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        if (b->isCheckable()) {
            connect(b, &QAbstractButton::toggled, this, click);
        } else {
            connect(b, &QAbstractButton::clicked, this, click);
        }
    } else if (auto* tv = qobject_cast<QTreeWidget*>(control)) {
        connect(tv, &QTreeWidget::currentItemChanged, this, change);
    } else if (auto* l = qobject_cast<QListWidget*>(control)) {
        connect(l, &QListWidget::itemChanged, this, click);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        connect(menu, &QMenu::aboutToShow, this, [this, control] { OnPopup(control); });
    } else if (auto* g = dynamic_cast<TRadioGroup*>(control)) {
        g->Changed = click;
    } else {
        FMouseClicks = true; // panels, labels, pictures
    }
    control->installEventFilter(this);
}

// The slots in the switch, like OnShow and OnHide, only listen, and the event travels on. A click
// or double click made from mouse events is consumed, but only when a handler is set, so without
// one it can still reach the parent.
bool TEventProperties::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        OnEnter(watched);
        break;
    case QEvent::FocusOut:
        OnExit(watched);
        break;
    case QEvent::WindowActivate:
        OnActivate(watched);
        break;
    case QEvent::WindowDeactivate:
        OnDeactivate(watched);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint p = m->position().toPoint();
        (event->type() == QEvent::MouseButtonPress ? OnMouseDown : OnMouseUp)(
            watched, m->button(), m->modifiers(), p.x(), p.y());
        break;
    }
    default:
        break;
    }
    if (event->type() == QEvent::Show) {
        OnShow(watched);
    } else if (event->type() == QEvent::Hide) {
        OnHide(watched);
    } else if (FMouseClicks && event->type() == QEvent::MouseButtonRelease && OnClick) {
        OnClick(watched);
        return true; // the click is this control's, not its parent's
    } else if (FMouseClicks && event->type() == QEvent::MouseButtonDblClick && OnDblClick) {
        OnDblClick(watched);
        return true;
    }
    return false;
}

// Returns the same object on each call for a control, because the first call leaves it behind as a
// child. The control owns it, so callers must not delete it or keep the reference beyond the
// control's life.
TEventProperties& EventsOf(QWidget* control) {
    QV_ASSERT(control != nullptr);
    for (QObject* child : control->children()) {
        if (child->objectName() == EventsName) {
            if (auto* e = dynamic_cast<TEventProperties*>(child)) {
                return *e;
            }
        }
    }
    return *new TEventProperties(control);
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
    new QVBoxLayout(this);
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    for (auto* b : FButtons) {
        delete b;
    }
    FButtons.clear();
    for (const auto& text : items) {
        auto* b = new QRadioButton(QStr(text), this);
        b->setAutoExclusive(true);
        layout()->addWidget(b);
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            // A change of choice toggles two buttons, the old one off and the new one on; reacting
            // only to on reports it once.
            if (on && Changed) {
                Changed();
            }
        });
        FButtons.push_back(b);
    }
}

int TRadioGroup::Count() const {
    return static_cast<int>(FButtons.size());
}

int TRadioGroup::ItemIndex() const {
    for (int i = 0; i < Count(); ++i) {
        if (FButtons[i]->isChecked()) {
            return i;
        }
    }
    return -1;
}

// An index outside the items clears the choice. That path does not call Changed, since unchecking
// only toggles a button off, and choosing the item already checked emits nothing either.
void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        FButtons[index]->setChecked(true);
        return;
    }
    // No item: exclusive buttons cannot all be unchecked without lifting the exclusion.
    for (auto* b : FButtons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

QAbstractButton* TRadioGroup::Button(int index) const {
    return index >= 0 && index < Count() ? FButtons[index] : nullptr;
}

namespace {
template <class F> void Muted(TNotifyEvent& event, F&& set) {
    TEventMute<TNotifyEvent> mute(event);
    set();
}
} // namespace

// These numbers differ from Qt's own enum, where partial is 1 and checked is 2: a plain cast would
// swap the two.
int CheckStateNumber(Qt::CheckState s) {
    return s == Qt::Checked ? 1 : (s == Qt::PartiallyChecked ? 2 : 0);
}

Qt::CheckState CheckStateOf(int v) {
    return v == 1 ? Qt::Checked : (v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void PutText(QLineEdit* edit, const std::string& text) {
    Muted(OnChange(edit), [&] { edit->setText(QStr(text)); });
}
void PutText(QPlainTextEdit* edit, const std::string& text) {
    Muted(OnChange(edit), [&] { edit->setPlainText(QStr(text)); });
}
void PutValue(QSpinBox* edit, int value) {
    edit->setValue(value);
}
void PutValueSilent(QSpinBox* edit, int value) {
    Muted(OnChange(edit), [&] { edit->setValue(value); });
}
void PutChecked(QCheckBox* box, bool checked) {
    Muted(OnClick(box), [&] { box->setChecked(checked); });
}
void PutState(QCheckBox* box, Qt::CheckState state) {
    Muted(OnClick(box), [&] {
        if (state == Qt::PartiallyChecked) {
            box->setTristate(true);
        }
        box->setCheckState(state);
    });
}
void SetCheckedSilent(QCheckBox* box, bool checked) {
    PutChecked(box, checked);
}
void SetStateSilent(QCheckBox* box, Qt::CheckState state) {
    PutState(box, state);
}
void SetCheckedSilent(QListWidget* list, int index, bool checked) {
    SetStateSilent(list, index, checked ? Qt::Checked : Qt::Unchecked);
}
// The index must be an existing row, since item gives null for others. OnClick is the slot to mute
// here because the events object routes itemChanged to it.
void SetStateSilent(QListWidget* list, int index, Qt::CheckState state) {
    Muted(OnClick(list), [&] { list->item(index)->setCheckState(state); });
}
void SetCheckedSilent(QAbstractButton* button, bool checked) {
    Muted(OnClick(button), [&] { button->setChecked(checked); });
}
void SetTextSilent(QLineEdit* edit, const std::string& text) {
    PutText(edit, text);
}
void SetTextSilent(QPlainTextEdit* edit, const std::string& text) {
    PutText(edit, text);
}
void SetItemIndexSilent(TRadioGroup* group, int index) {
    Muted(OnClick(group), [&] { group->SetItemIndex(index); });
}
void SetItemIndexSilent(QComboBox* combo, int index) {
    Muted(OnChange(combo), [&] { combo->setCurrentIndex(index); });
}
void SetPositionSilent(QSlider* bar, int position) {
    Muted(OnChange(bar), [&] { bar->setValue(position); });
}
void SetActivePageIndexSilent(QTabWidget* pages, int index) {
    auto& ev = EventsOf(pages);
    TEventMute<TTabChangingEvent> muteChanging(ev.OnChanging);
    Muted(ev.OnChange, [&] { pages->setCurrentIndex(index); });
}

void SetAnchors(QWidget* control, int anchors) {
    control->setProperty(AnchorsProperty, anchors);
}
int Anchors(const QWidget* control) {
    QVariant v = control->property(AnchorsProperty);
    return v.isValid() ? v.toInt() : (akLeft | akTop);
}

// The edge just past the control, one more than QRect::bottom gives: y 10 and height 20 yield 30,
// not 29. ControlRight counts the same way.
int ControlBottom(const QWidget* c) {
    return c->y() + c->height();
}
int ControlRight(const QWidget* c) {
    return c->x() + c->width();
}
QPoint TopLeft(const QWidget* c) {
    return c->pos();
}
QPoint ScreenTopLeft(const QWidget* c) {
    return c->mapToGlobal(c->pos());
}
void SetTopLeft(QWidget* c, const QPoint& p) {
    c->move(p);
}

// Finds how far the controls fixed to the left side reach: right edges at 90 and 150 give 150. A
// control anchored to both sides is left out, since its right edge follows the panel instead of
// setting its width. Child windows are skipped, hidden controls count, and without a candidate the
// result is 0.
int ContentRight(const QWidget* panel) {
    int result = 0;
    for (QObject* o : panel->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) {
            continue;
        }
        const int a = Anchors(w);
        if ((a & akLeft) && !(a & akRight)) {
            result = std::max(result, ControlRight(w));
        }
    }
    return result;
}

bool CanFocusVisible(const QWidget* c) {
    return c->isEnabled() && c->isVisible() && c->focusPolicy() != Qt::NoFocus &&
           c->window()->isVisible();
}

QScreen* Monitor(const QWidget* c) {
    if (QScreen* s = c->screen()) {
        return s;
    }
    return QGuiApplication::primaryScreen();
}

double ScaleFactor(const QScreen* monitor) {
    if (!monitor) {
        return 1.0;
    }
    const double f = monitor->devicePixelRatio();
    return f > 0 ? f : 1.0;
}

double ScaleFactor(const QWidget* c) {
    return ScaleFactor(Monitor(c));
}

// Text that is no whole number, such as 12a or an empty field, gives 0, and so does a control of
// another kind; blanks around the number are ignored.
int EditTextToInt(const QWidget* c) {
    QString text;
    if (auto* e = qobject_cast<const QLineEdit*>(c)) {
        text = e->text();
    } else if (auto* s = qobject_cast<const QAbstractSpinBox*>(c)) {
        text = s->text();
    } else if (auto* m = qobject_cast<const QPlainTextEdit*>(c)) {
        text = m->toPlainText();
    } else if (auto* cb = qobject_cast<const QComboBox*>(c)) {
        text = cb->currentText();
    }
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void ForEachItem(
    QListWidget* list,
    const std::function<void(Qt::CheckState&, const std::string&, QListWidgetItem*)>& callback) {
    // Writing the state back would otherwise emit itemChanged for each altered item. The earlier
    // blocking state is restored rather than switched off, also when the callback throws, so a
    // caller that had already blocked the list keeps it blocked.
    const bool wasBlocked = list->blockSignals(true);
    try {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            Qt::CheckState state = item->checkState();
            callback(state, StdStr(item->text()), item);
            item->setCheckState(state);
        }
    } catch (...) {
        list->blockSignals(wasBlocked);
        throw;
    }
    list->blockSignals(wasBlocked);
}

void SelectIndex(QListWidget* list, int index) {
    list->setCurrentRow(index);
}

// Counts in depth-first order, with the children of collapsed items included. With A holding B and
// C and followed by D, the current item D gives 3. No current item gives -1.
int SelectedAbsoluteIndex(const QTreeWidget* tree) {
    QTreeWidgetItem* sel = tree->currentItem();
    if (!sel) {
        return -1;
    }
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it, ++index) {
        if (*it == sel) {
            return index;
        }
    }
    return -1;
}

void PopupBelow(QMenu* menu, const QWidget* control) {
    const QWidget* parent = control->parentWidget() ? control->parentWidget() : control;
    QPoint p(control->x(), ControlBottom(control));
    menu->popup(control->parentWidget() ? parent->mapToGlobal(p) : p);
}

// OnChanging can veto through allow, and then the page stays as it was. OnChange is muted during
// the switch and called by hand afterwards, so it runs once even if page was already the current
// one, where Qt emits no signal.
bool ChangePage(QTabWidget* pages, QWidget* page) {
    auto& ev = EventsOf(pages);
    bool allow = true;
    ev.OnChanging(pages, allow);
    if (!allow) {
        return false;
    }
    {
        TEventMute<TNotifyEvent> mute(ev.OnChange);
        pages->setCurrentWidget(page);
    }
    ev.OnChange(pages);
    return true;
}

// Mode 0 hides the tab, 1 shows it, and 2 shows it and makes it current. OnChanging and OnChange
// stay quiet, even when hiding the current tab makes Qt move to another one. The page must already
// belong to pages.
void SetTabStateSilent(QTabWidget* pages, QWidget* page, int mode, bool muteShowHide) {
    auto& ev = EventsOf(pages);
    TEventMute<TTabChangingEvent> m1(ev.OnChanging);
    TEventMute<TNotifyEvent> m2(ev.OnChange);
    auto& pe = EventsOf(page);
    TNotifyEvent::THandler show, hide;
    if (muteShowHide) {
        show = pe.OnShow.Take();
        hide = pe.OnHide.Take();
    }
    // Puts the taken handlers back whichever way the function ends. The object is declared after
    // show and hide, so it is destroyed before them and its references are still valid.
    struct TRestore {
        TEventProperties& E;
        TNotifyEvent::THandler& S;
        TNotifyEvent::THandler& H;
        bool On;
        ~TRestore() {
            if (On) {
                E.OnShow = std::move(S);
                E.OnHide = std::move(H);
            }
        }
    } restore{pe, show, hide, muteShowHide};
    const int index = pages->indexOf(page);
    QV_ASSERT(index >= 0);
    pages->setTabVisible(index, mode != 0);
    if (mode == 2) {
        pages->setCurrentIndex(index);
    }
}

void HideTabSheet(QTabWidget* pages, QWidget* page) {
    SetTabStateSilent(pages, page, 0, false);
}
void SetTabVisibleSilent(QTabWidget* pages, QWidget* page, bool visible) {
    SetTabStateSilent(pages, page, visible ? 1 : 0, false);
}
void ActivateSilent(QTabWidget* pages, QWidget* page, bool muteShowHide) {
    SetTabStateSilent(pages, page, 2, muteShowHide);
}

std::vector<QWidget*> OwnedControls(const QWidget* control) {
    std::vector<QWidget*> result;
    for (QObject* o : control->children()) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            result.push_back(w);
        }
    }
    return result;
}

void TextRectAt(QPainter& canvas, const QRect& rect, const std::string& text, int dx, int dy) {
    canvas.save();
    canvas.setClipRect(rect);
    const QFontMetrics fm(canvas.font());
    canvas.drawText(QPoint(rect.left() + dx, rect.top() + dy + fm.ascent()), QStr(text));
    canvas.restore();
}

// Places the text so that the part before marker ends dx pixels from the right edge and the rest
// runs on to the right. With left 0, width 100, dx 40 and a prefix of 14 pixels, x is 100 - 40 -
// 14 = 46; rows with a decimal point as marker thus line up with the point at 60. Without a marker
// or a match the whole text is right-aligned.
void TextRectAlignRight(QPainter& canvas, const QRect& rect, const std::string& text,
                        const std::string& marker, int dx, int dy) {
    std::string prefix = text;
    if (!marker.empty()) {
        auto pos = text.find(marker);
        if (pos != std::string::npos) {
            prefix = text.substr(0, pos);
        }
    }
    const QFontMetrics fm(canvas.font());
    const int x = rect.left() + rect.width() - dx - fm.horizontalAdvance(QStr(prefix));
    canvas.save();
    canvas.setClipRect(rect);
    canvas.drawText(QPoint(x, rect.top() + dy + fm.ascent()), QStr(text));
    canvas.restore();
}

QSize TextExtentWithFont(const QFont& font, const std::string& text) {
    const QFontMetrics fm(font);
    return QSize(fm.horizontalAdvance(QStr(text)), fm.height());
}

int LineHeight(const QPlainTextEdit* memo) {
    const QFontMetrics fm(memo->font());
    return fm.height() + fm.leading();
}

namespace {
// The horizontal dialog base unit: the average character width of the application font,
// taken once.
int HorizontalBaseUnit() {
    static const int unit = [] {
        const int w = QFontMetrics(QApplication::font()).averageCharWidth();
        return w > 0 ? w : 8;
    }();
    return unit;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = line.find('\t', start);
        parts.push_back(line.substr(start, pos - start));
        if (pos == std::string::npos) {
            return parts;
        }
        start = pos + 1;
    }
}
} // namespace

// Integer division truncates, so going back and forth can lose a unit: with a base unit of 7, 10
// units are 17 pixels, and 17 pixels are 9 units.
int DialogUnitsToPixelsX(int d) {
    return d * HorizontalBaseUnit() / 4;
}
int PixelsToDialogUnitsX(int p) {
    return p * 4 / HorizontalBaseUnit();
}

// For each column inner holds the widest cell followed by a tab, and last the widest cell that
// ends a line. Take a base unit of 8 and a widest first cell of 30 pixels: 30 * 4 / 8 = 15 units,
// plus 4 as a gap, puts the stop at 19 units or 38 pixels, and a second column of 8 pixels makes
// the width 46. Stops add up from the left. With fewer than two columns tabStops is left as
// passed.
void MeasureTabbedMemo(const QPlainTextEdit* memo, QSize& size, std::vector<int>& tabStops) {
    std::vector<int> inner, last;
    const QStringList lines = memo->toPlainText().split('\n');
    const int lineCount = memo->toPlainText().isEmpty() ? 0 : static_cast<int>(lines.size());
    for (int li = 0; li < lineCount; ++li) {
        const auto cols = SplitTabs(StdStr(lines[li]));
        if (cols.size() > inner.size()) {
            inner.resize(cols.size(), 0);
            last.resize(cols.size(), 0);
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            const int w = TextExtentWithFont(memo->font(), cols[i]).width();
            auto& target = i + 1 == cols.size() ? last : inner;
            target[i] = std::max(target[i], w);
        }
    }
    const size_t n = inner.size();
    if (n >= 2) {
        // Holds because n is the cell count of the longest line: a cell in column n - 1 has
        // nothing after it.
        QV_ASSERT_MSG(inner[n - 1] == 0, "MeasureTabbedMemo: last column followed by a tab");
        tabStops.assign(n - 1, 0);
        int sum = 0;
        for (size_t i = 0; i + 1 < n; ++i) {
            const int d = PixelsToDialogUnitsX(inner[i]);
            sum += d + 4;
            tabStops[i] = sum;
            inner[i] = DialogUnitsToPixelsX(d + 4);
        }
    }
    int width = 0;
    int running = 0;
    for (size_t i = 0; i < n; ++i) {
        width = std::max(width, running + last[i]);
        running += inner[i];
        width = std::max(width, running);
    }
    size = QSize(width, lineCount * LineHeight(memo));
}

void SetMemoTabStops(QPlainTextEdit* memo, const std::vector<int>& tabStops) {
    if (tabStops.empty()) {
        return;
    }
    QList<QTextOption::Tab> tabs;
    for (int d : tabStops) {
        tabs.append(QTextOption::Tab(DialogUnitsToPixelsX(d), QTextOption::LeftTab));
    }
    QTextOption opt = memo->document()->defaultTextOption();
    opt.setTabs(tabs);
    memo->document()->setDefaultTextOption(opt);
    memo->viewport()->update();
}

// Shares the space left in the viewport among the chosen columns in proportion to their widths.
// With columns of 100, 100 and 200, the last two chosen and a viewport of 500, factor is (500 -
// 400) / 300 + 1, about 1.33, which gives 133 and 267 and a total of 500.
void StretchColumns(QTableWidget* grid, const std::vector<int>& columns) {
    auto selected = [&](int c) {
        return std::find(columns.begin(), columns.end(), c) != columns.end();
    };
    int sum = 0;
    int part = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int w = grid->columnWidth(c);
        sum += w;
        if (selected(c)) {
            part += w;
        }
    }
    if (sum == 0 || part == 0) {
        return;
    }
    const double factor = static_cast<double>(grid->viewport()->width() - sum) / part + 1;
    const int minimum = grid->horizontalHeader()->defaultSectionSize();
    for (int c = 0; c < grid->columnCount(); ++c) {
        const int w = grid->columnWidth(c);
        if (selected(c) && w > 0) {
            const double v = w * factor;
            const int rounded =
                static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
            // The minimum wins when space is short, and even a negative product ends up there; the
            // columns may then be wider than the viewport.
            grid->setColumnWidth(c, std::max(rounded, minimum));
        }
    }
    grid->viewport()->update();
}

void TStringGridColumFixer::SetRect1(const QRect& r) {
    FRect1 = r;
    Recompute();
}
void TStringGridColumFixer::SetRect2(const QRect& r) {
    FRect2 = r;
    Recompute();
}

// Calculates once, when both rectangles have a width; after that FValid shuts out later
// rectangles. A gap of 5 is split into 2 on the left and 3 on the right, so the odd pixel is not
// lost.
void TStringGridColumFixer::Recompute() {
    if (FValid || FRect1.width() == 0 || FRect2.width() == 0) {
        return;
    }
    const int lineWidth = FStringGrid && FStringGrid->showGrid() ? 1 : 0;
    const int gap = FRect2.left() - (FRect1.left() + FRect1.width()) + 2 - lineWidth;
    FLeftOffs = gap / 2;
    FRightOffs = gap - FLeftOffs;
    FValid = true;
    if (FStringGrid) {
        FStringGrid->viewport()->update();
    }
}

QRect TStringGridColumFixer::Fix(const QRect& rect) const {
    if (!FValid) {
        return rect;
    }
    return QRect(QPoint(rect.left() - FLeftOffs, rect.top()),
                 QPoint(rect.right() + FRightOffs, rect.bottom()));
}
