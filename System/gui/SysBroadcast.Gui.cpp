// Glues the application message hooks, the idle handler and the message bus to Qt's event loop.
#include "SysBroadcast.Gui.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWheelEvent>

#include "SysLogger.h"

namespace {
// Turns Qt events into the program's window messages and lets the event loop drive the idle
// handler and the message bus. SysBroadcastGuiInitialize creates one application-wide filter, held
// in GFilter; its eventFilter has MessageFromEvent translate an event into a TMessage and hands
// that to ApplicationHandleMessage, whose result tells Qt whether to stop the event there. The
// constructor uses qApp, so the QApplication must exist before initialization.
TApplicationMessageFilter* GFilter = nullptr;

// Each button's release and double-click messages follow its down message at +1 and +2, so only
// the down values are needed.
enum : std::uint32_t {
    kRButtonDown = 0x0204,
    kMButtonDown = 0x0207,
    kMouseWheel = 0x020A,
};

std::int64_t Buttons(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 0x01 : 0) | (buttons & Qt::RightButton ? 0x02 : 0) |
           (buttons & Qt::MiddleButton ? 0x10 : 0);
}

// Packs y into the high and x into the low 16 bits, dropping fractions. A negative coordinate
// keeps its low 16 bits: (10.7, -2) gives 0xFFFE000A, so a reader must sign-extend each half.
std::int64_t Point(const QPointF& p) {
    return ((static_cast<std::int64_t>(p.y()) & 0xFFFF) << 16) |
           (static_cast<std::int64_t>(p.x()) & 0xFFFF);
}

std::uint32_t ButtonMessage(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return kRButtonDown;
    case Qt::MiddleButton:
        return kMButtonDown;
    default:
        return WM_LBUTTONDOWN;
    }
}
} // namespace

TApplicationMessageFilter::TApplicationMessageFilter(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        // With this as the context object, the connection ends when the filter is deleted.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [] { ApplicationIdle(); });
    }
    try {
        FBusNotifier = new QSocketNotifier(MessageBus().Fd(), QSocketNotifier::Read, this);
        connect(FBusNotifier, &QSocketNotifier::activated, this,
                [] { MessageBus().ProcessIncoming(0); });
    } catch (const Exception& e) {
        // Without the bus the program runs alone; the reason goes to the log.
        GlobalLogger().Warn("TApplicationMessageFilter: no message bus", e);
    }
}

TApplicationMessageFilter::~TApplicationMessageFilter() {
    // qApp is null once the QApplication has been destroyed, and the filter may outlive it.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

bool TApplicationMessageFilter::MessageFromEvent(const QEvent* event, TMessage& msg) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* e = static_cast<const QMouseEvent*>(event);
        msg.message = WM_MOUSEMOVE;
        msg.wParam = Buttons(e->buttons());
        msg.lParam = Point(e->position());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<const QMouseEvent*>(event);
        const std::uint32_t down = ButtonMessage(e->button());
        msg.message = event->type() == QEvent::MouseButtonPress     ? down
                      : event->type() == QEvent::MouseButtonRelease ? down + 1
                                                                    : down + 2;
        // Qt reports the buttons still held after the event, so a released button is missing here.
        msg.wParam = Buttons(e->buttons());
        msg.lParam = Point(e->position());
        break;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<const QWheelEvent*>(event);
        msg.message = kMouseWheel;
        // The wheel step goes into the high word as a signed 16-bit value: 120 gives 0x00780000,
        // -120 gives 0xFF880000.
        msg.wParam = (static_cast<std::int64_t>(e->angleDelta().y()) & 0xFFFF) << 16;
        // Wheel messages carry screen coordinates, while the other mouse messages use positions
        // relative to the window.
        msg.lParam = Point(e->globalPosition());
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* e = static_cast<const QKeyEvent*>(event);
        msg.message = event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
        msg.wParam = e->key();
        msg.lParam = e->isAutoRepeat() ? 1 : 0;
        break;
    }
    default:
        return false;
    }
    return true;
}

bool TApplicationMessageFilter::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches the window first and is then passed on to its widgets; taking it at the
    // window sees each event once.
    if (!watched->isWindowType()) {
        return false;
    }
    TMessage msg;
    if (!MessageFromEvent(event, msg)) {
        return false;
    }
    return ApplicationHandleMessage(msg);
}

void SysBroadcastGuiInitialize() {
    // A second filter would offer each input event to the handler twice.
    if (!GFilter) {
        GFilter = new TApplicationMessageFilter();
    }
}

void SysBroadcastGuiFinalize() {
    delete GFilter;
    GFilter = nullptr;
}
