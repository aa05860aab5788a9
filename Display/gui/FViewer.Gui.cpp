// The viewer window over its core.
#include "FViewer.Gui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <chrono>

#include "DrawKernelDummy.h"
#include "DrawKernelOpenGL.h"
#include "FViewer.Print.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "FViewer.Form.Gui.h"
#include "SysIAComm.Gui.h"
#include "SysLogger.h"

// ---- Key states ----

TKeyStateTracker& TKeyStateTracker::Instance() {
    // The lambda runs once, on the first call, and needs an existing qApp, since the tracker
    // becomes its child and event filter. Keys pressed before that first call are unknown to it,
    // which is why the viewer calls Instance() early just to start the tracking.
    static TKeyStateTracker* tracker = [] {
        auto* t = new TKeyStateTracker();
        t->setParent(qApp);
        qApp->installEventFilter(t);
        return t;
    }();
    return *tracker;
}

// Collects key state from the key events that pass through the application. It returns the base
// class result and so never swallows a key. The same press can arrive here several times while Qt
// hands it from a widget to its parents; inserting into or erasing from a set makes the repeats
// harmless.
bool TKeyStateTracker::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(Event);
        // Auto-repeat sends release and press pairs while a key is still held; without this test a
        // held letter would look released for moments.
        if (!k->isAutoRepeat()) {
            const bool down = Event->type() == QEvent::KeyPress;
            // Right Alt arrives either as AltGr or as a plain Alt with native scan code 108. It is
            // kept in its own flag and never enters FDown, so KeyDown can tell it from vkAlt,
            // which answers for the Alt modifier.
            if (k->key() == Qt::Key_AltGr ||
                (k->key() == Qt::Key_Alt && k->nativeScanCode() == 108)) {
                FRightAlt = down;
            } else if (down) {
                FDown.insert(k->key());
            } else {
                FDown.erase(k->key());
            }
        }
    } else if (Event->type() == QEvent::ApplicationDeactivate) {
        // Releases in another application never reach us.
        FDown.clear();
        FRightAlt = false;
    }
    return QObject::eventFilter(Watched, Event);
}

// Mixes two sources: the letters and right Alt come from the tracked events, while Ctrl, Alt and
// Shift are asked of Qt at the moment of the call and so need no tracking.
bool TKeyStateTracker::KeyDown(TViewKey Key) const {
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    switch (Key) {
    case vkX:
        return FDown.count(Qt::Key_X) > 0;
    case vkY:
        return FDown.count(Qt::Key_Y) > 0;
    case vkZ:
        return FDown.count(Qt::Key_Z) > 0;
    case vkC:
        return FDown.count(Qt::Key_C) > 0;
    case vkCtrl:
        return m & Qt::ControlModifier;
    case vkAlt:
        return m & Qt::AltModifier;
    case vkShift:
        return m & Qt::ShiftModifier;
    case vkRightAlt:
        return FRightAlt;
    }
    return false;
}

// ---- The window ----

namespace {

// The cast keeps the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days. Use it only
// through unsigned differences: from 4294967290 to 10 the subtraction gives 16, the true distance
// across the wrap.
std::uint32_t SteadyTickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The offscreen and minimal platforms have no GL widgets (a shown one stalls their backing
// store): there the viewer runs without drawing.
bool CanRender() {
    // Evaluated on the first call and then kept, so the application object must exist by then.
    static const bool can = QGuiApplication::platformName() != "offscreen" &&
                            QGuiApplication::platformName() != "minimal";
    return can;
}

// Buttons other than right and middle are reported as left.
TMouseButton ButtonOf(Qt::MouseButton B) {
    return B == Qt::RightButton ? mbRight : B == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// Builds the core's flag set from Qt's two: a left drag with Shift held gives ssShift | ssLeft. In
// a release event Qt no longer lists the released button among Buttons, so that button reaches the
// core only through ButtonOf.
TDrawShiftState ShiftOf(Qt::MouseButtons Buttons, Qt::KeyboardModifiers M) {
    TDrawShiftState s = 0;
    s |= (M & Qt::ShiftModifier) ? ssShift : 0;
    s |= (M & Qt::AltModifier) ? ssAlt : 0;
    s |= (M & Qt::ControlModifier) ? ssCtrl : 0;
    s |= (Buttons & Qt::LeftButton) ? ssLeft : 0;
    s |= (Buttons & Qt::RightButton) ? ssRight : 0;
    s |= (Buttons & Qt::MiddleButton) ? ssMiddle : 0;
    return s;
}

} // namespace

void PrepareViewerDocking(QWidget& Window) {
    if (!CanRender()) {
        return;
    }
    // Hidden, it never makes a context of its own.
    auto* composition = new QOpenGLWidget(&Window);
    composition->setObjectName("ViewerComposition");
    composition->hide();
}

TViewerFormGui::TViewerFormGui(const std::string& SectionViewName, TCoreFactory Factory,
                               QWidget* Parent)
    : QWidget(Parent) {
    // Module viewers keep their view parameters in this section.
    QV_ASSERT(!SectionViewName.empty());
    // Closing only hides the window; the object with its core lives until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    // Toolbar and drawing panel sit in a panel of their own and not directly in the window, so
    // that docking can move both by moving this one widget.
    FClientPanel = new QWidget(this);
    own->addWidget(FClientPanel);
    auto* client = new QVBoxLayout(FClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    FTopPanel = new QWidget(FClientPanel);
    FTopPanel->setObjectName("TopPanel");
    FTopPanel->setStyleSheet("#TopPanel { background: #F8E992; }");
    auto* tools = new QHBoxLayout(FTopPanel);
    tools->setContentsMargins(2, 2, 2, 2);
    client->addWidget(FTopPanel);
    FGLPanel = new QWidget(FClientPanel);
    FGLPanel->setObjectName("GLPanel");
    FGLPanel->setMinimumSize(64, 64);
    // Stretch 1 gives the drawing panel all the height the toolbar leaves.
    client->addWidget(FGLPanel, 1);

    FGLDrawPanel = std::make_unique<TWidgetDrawPanel>(FGLPanel);
    auto repaint = [this](TDrawPanel*) {
        // The kernel receives this callback before the core exists, so a repaint request during
        // construction must find the empty pointer and do nothing.
        if (FCore) {
            FCore->RefreshView();
        }
    };
    std::unique_ptr<TDrawKernel> kernel;
    if (CanRender()) {
        kernel =
            std::make_unique<TDrawKernelOpenGL>("TViewerForm", FGLDrawPanel.get(), &FFont, repaint);
    } else {
        kernel =
            std::make_unique<TDrawKernelDummy>("TViewerForm", FGLDrawPanel.get(), &FFont, repaint);
    }
    auto tick = [] { return SteadyTickCount(); };
    // The core takes ownership of the kernel, while the drawing panel and the font remain members
    // here that the kernel merely points to. They must therefore outlive the core.
    FCore = Factory ? Factory(std::move(kernel), tick)
                    : std::make_unique<TViewerForm>(std::move(kernel), tick);
    FCore->SetSectionViewName(SectionViewName);
    FCore->OnSetStatusFeld = [](int I, const std::string& Value) {
        TGlobalStatusBar::SetStatusBar(I, Value);
    };
    FCore->OnShowStatusFeld = [](int I, const std::string& Value) {
        TGlobalStatusBar::ShowStatusBar(I, Value);
    };
    FCore->OnGetStatusFeld = [](int I) { return TGlobalStatusBar::GetStatusBar(I); };
    FCore->SetViewMatrix(IdentityMatrix);
    // The callbacks are set before CreateViewChange, so they are in place when the navigation
    // object is made.
    FCore->ViewChangeEnv = MakeViewChangeEnv();
    FCore->CreateViewChange(0);

    // The toolbar: the standard views, the mirror button and "Detail".
    struct TViewButton {
        const char* Caption;
        TStandardViewMode Mode;
        const char* Hint;
    };
    static const TViewButton views[] = {
        {"P", svmP, "Schrägansicht"},
        {"X", svmX, "Ansicht in X-Richtung"},
        {"Y", svmY, "Ansicht in Y-Richtung"},
        {"Z", svmZ, "Ansicht in Z-Richtung"},
    };
    for (const auto& [caption, mode, hint] : views) {
        auto* b = new QToolButton(FTopPanel);
        b->setObjectName(QString("Btn") + caption);
        b->setText(caption);
        b->setToolTip(QString::fromUtf8(hint));
        b->setCheckable(true);
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const TStandardViewMode m = mode;
        connect(b, &QToolButton::clicked, this, [this, m] { FCore->AxisButtonClick(m); });
        tools->addWidget(b);
    }
    auto* pm = new QToolButton(FTopPanel);
    pm->setObjectName("BtnPM");
    pm->setText("+");
    pm->setToolTip(QString::fromUtf8("Ansicht aus der Gegenrichtung"));
    pm->setCheckable(true);
    connect(pm, &QToolButton::clicked, this, [this, pm] {
        FCore->MirrorButtonClick();
        // The mirror button's caption belongs to the core and may differ after the click, so it is
        // read back afterwards.
        pm->setText(QString::fromStdString(FCore->BtnPMCaption));
    });
    tools->addWidget(pm);
    auto* reset = new QToolButton(FTopPanel);
    reset->setObjectName("btnReset");
    reset->setText("R");
    reset->setToolTip(QString::fromUtf8("Ansicht zurücksetzen"));
    connect(reset, &QToolButton::clicked, this, [this] { FCore->ResetView(); });
    tools->addWidget(reset);
    FDetail = new QCheckBox("Detail", FTopPanel);
    FDetail->setObjectName("cbDetail");
    FDetail->setTristate(true);
    FDetail->setCheckState(Qt::Checked);
    // Qt has already advanced the box when clicked arrives, in the cycle unchecked, partially
    // checked, checked. From the initial checked state a click therefore reports cbUnchecked. The
    // core answers with the state that shall hold, and that is written back over Qt's choice.
    connect(FDetail, &QCheckBox::clicked, this, [this] {
        const TCheckState clicked = FDetail->checkState() == Qt::Unchecked ? cbUnchecked
                                    : FDetail->checkState() == Qt::Checked ? cbChecked
                                                                           : cbGrayed;
        const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        const TCheckState now = FCore->DetailClick(clicked, shift);
        const QSignalBlocker block(FDetail);
        FDetail->setCheckState(now == cbUnchecked ? Qt::Unchecked
                               : now == cbChecked ? Qt::Checked
                                                  : Qt::PartiallyChecked);
    });
    tools->addWidget(FDetail);
    // Needs FCore, since it installs callbacks in the core. It is a QObject child of this window,
    // which deletes it.
    FPickControls = new TViewerPickControls(*this, tools);
    tools->addStretch(1);

    FRefreshTimer.setInterval(TViewerForm::RefreshInterval);
    // The core may start the timer on a platform without GL widgets too; the test here then keeps
    // the ticks from reaching it.
    connect(&FRefreshTimer, &QTimer::timeout, this, [this] {
        if (CanRender()) {
            FCore->Tick();
        }
    });
    FCore->OnRefreshTimer = [this](bool Run) {
        if (Run) {
            FRefreshTimer.start();
        } else {
            FRefreshTimer.stop();
        }
    };
    // update() only schedules a paint event, so nothing is painted inside the core's callback.
    FCore->OnAfterDraw = [this] { FGLPanel->update(); };
    // Fires once per StartTimer call from the navigation; starting it while it runs begins the
    // interval anew.
    FClickTimer.setSingleShot(true);
    FClickTimer.setInterval(TViewChange::ClickTime);
    connect(&FClickTimer, &QTimer::timeout, this, [this] {
        if (FCore->ViewChange()) {
            FCore->ViewChange()->MouseTimer();
        }
    });
    FSiappTimer.setSingleShot(true);
    FSiappTimer.setInterval(1000);
    connect(&FSiappTimer, &QTimer::timeout, this, [this] { FCore->SiappTimer(); });
    // The timer is single-shot: each SiappTimer call needs a new start by the core, and a stop
    // before the second is over cancels it.
    FCore->OnSiappTimer = [this](bool Run) {
        if (Run) {
            FSiappTimer.start();
        } else {
            FSiappTimer.stop();
        }
    };
    InstallViewerPrinting(*this);
    TKeyStateTracker::Instance();
    // The filter sits on the application and not on the panel, because it must also see events for
    // child widgets of the drawing panel and, while docked, wheel events for other widgets of the
    // docking window.
    qApp->installEventFilter(this);
    // Comes last: the form is built around the panels, toolbar and core made above.
    FForm = std::make_unique<TViewerFormResource>(*this);
}

TViewerFormGui::~TViewerFormGui() {
    // Comes first, so that no event reaches eventFilter while the window is being taken apart.
    qApp->removeEventFilter(this);
    FRefreshTimer.stop();
    // Undocks while the core is still alive, because undocking calls it several times. It also
    // brings the client panel back under this window, which then deletes it.
    SetNoApplication();
    // The form holds a reference to the core and must go before it.
    FForm.reset();
    // The timers are declared after FCore, so by member order they would be destroyed first.
    // Resetting the core here means that a timer callback made during its destruction still finds
    // them alive.
    FCore.reset();
}

void TViewerFormGui::AddParameterPages(QTabWidget* PageControl) {
    FForm->AddParameterPages(PageControl);
}

void TViewerFormGui::AddToolbarControl(QWidget* Control, int Gap) {
    FForm->AddToolbarControl(Control, Gap);
}

void TViewerFormGui::SelectParameterPage(const std::string& Name) {
    FForm->SelectParameterPage(Name);
}

// The lambdas capture this window, so the environment must not be used after it is gone.
TViewChangeEnv TViewerFormGui::MakeViewChangeEnv() {
    TViewChangeEnv env;
    env.PanelHeight = [this] { return FGLPanel->height(); };
    // The letters held are seen from now on: a key pressed before the drag starts counts.
    TKeyStateTracker::Instance();
    env.KeyDown = [](TViewKey K) { return TKeyStateTracker::Instance().KeyDown(K); };
    // These are screen coordinates, unlike the panel coordinates that eventFilter passes to the
    // navigation.
    env.CursorPos = [] {
        const QPoint p = QCursor::pos();
        return TPixelPoint{p.x(), p.y()};
    };
    env.StartTimer = [this] { FClickTimer.start(); };
    env.StopTimer = [this] { FClickTimer.stop(); };
    return env;
}

// Runs from showEvent when undocked and from SetInternalApplication when docked. The core is shown
// first, then the form follows its state, and activation comes last; Hidden goes the opposite way.
void TViewerFormGui::Shown() {
    FCore->FormShow();
    FForm->FormShown();
    FCore->FormActivate();
}

void TViewerFormGui::Hidden() {
    FCore->FormDeactivate();
    FCore->FormHide();
}

void TViewerFormGui::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // While docked, the viewer's own window is an empty shell, so showing or hiding it says
    // nothing about the view.
    if (!FDockPanel) {
        Shown();
    }
}

void TViewerFormGui::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    if (!FDockPanel) {
        Hidden();
    }
}

void TViewerFormGui::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // Only the undocked viewer follows the activation of its own window; when docked, Shown and
    // Hidden activate and deactivate the core.
    if (Event->type() == QEvent::ActivationChange && !FDockPanel) {
        if (isActiveWindow()) {
            FCore->FormActivate();
        } else {
            FCore->FormDeactivate();
        }
    }
}

// DockPanel must not be null and the viewer must not be docked yet: to change the dock, call
// SetNoApplication first. The panel's top-level window is remembered at this moment for the wheel
// handling in eventFilter.
void TViewerFormGui::SetInternalApplication(QWidget* DockPanel) {
    QV_ASSERT(DockPanel != nullptr && !FDockPanel);
    QWidget* form = DockPanel->window();
    QV_ASSERT(form != nullptr);
    FDockPanel = DockPanel;
    FDockForm = form;
    if (DockPanel->layout() == nullptr) {
        auto* l = new QVBoxLayout(DockPanel);
        l->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the client panel to this layout also makes it a child of DockPanel and takes it out
    // of the viewer's own layout.
    DockPanel->layout()->addWidget(FClientPanel);
    // Qt hides a widget when its parent changes, hence the explicit show.
    FClientPanel->show();
    try {
        if (CanRender()) {
            FCore->DrawKernel().Validate();
        }
    } catch (const std::exception& e) {
        // Not shown yet: the tick makes the context once it is.
        GlobalLogger().Hint("TViewerForm.SetInternalApplication: " + std::string(e.what()));
    }
    // Done whether or not Validate succeeded, so the kernel holds the core's current view in both
    // cases.
    FCore->DrawKernel().SetVM(FCore->ViewMatrix());
    // Remembers that Shown ran for the dock, so that SetNoApplication calls Hidden exactly once in
    // return.
    FDockShown = true;
    Shown();
}

void TViewerFormGui::SetNoApplication() {
    if (!FDockPanel) {
        return;
    }
    // The core is told, deactivated and hidden while the panel still sits in the dock; only then
    // are the dock pointers cleared and the panel moved back.
    FCore->BeforeNoApplication();
    if (FDockShown) {
        Hidden();
        FDockShown = false;
    }
    FDockPanel = nullptr;
    FDockForm = nullptr;
    layout()->addWidget(FClientPanel);
    // The drawing panel changed its window: the next tick makes a new context.
    FCore->DrawKernel().Invalidate();
}

// Takes a screen position because the widget that received the event may be any widget of the
// docking window, with coordinates of its own.
bool TViewerFormGui::OverGLPanel(const QPointF& GlobalPos) const {
    const QPoint p = FGLPanel->mapFromGlobal(GlobalPos.toPoint());
    return FGLPanel->isVisible() && FGLPanel->rect().contains(p);
}

bool TViewerFormGui::InGLPanel(QObject* Watched) const {
    // An application filter also sees objects that are not widgets, such as windows and timers;
    // for these the cast gives null and the answer is false.
    auto* w = qobject_cast<QWidget*>(Watched);
    return w && (w == FGLPanel || FGLPanel->isAncestorOf(w));
}

bool TViewerFormGui::eventFilter(QObject* Watched, QEvent* Event) {
    TViewChange* v = FCore ? FCore->ViewChange() : nullptr;
    if (v == nullptr) {
        return QWidget::eventFilter(Watched, Event);
    }
    switch (Event->type()) {
    case QEvent::Wheel: {
        // Over the drawing panel, and while docked anywhere in the docking window over it.
        auto* w = static_cast<QWheelEvent*>(Event);
        auto* target = qobject_cast<QWidget*>(Watched);
        const bool docked = FDockForm && target && target->window() == FDockForm;
        // Both conditions count: the event must belong to this viewer or its docking window, and
        // the cursor must be over the drawing panel. Elsewhere in the docking window the wheel
        // keeps its usual effect.
        if ((InGLPanel(Watched) || docked) && OverGLPanel(w->globalPosition())) {
            FCore->MouseWheel(w->angleDelta().y() > 0);
            // Consumed, so that a scroll area around the dock does not scroll while the view
            // reacts.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this event in place of a press; it is passed
    // on as an ordinary mouse down.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        if (!InGLPanel(Watched)) {
            break;
        }
        auto* m = static_cast<QMouseEvent*>(Event);
        // Converted through the screen position, since the event may belong to a child with
        // another origin. During a drag Qt keeps sending moves to the pressed widget, so p can be
        // negative or beyond the panel's size.
        const QPoint p = FGLPanel->mapFromGlobal(m->globalPosition().toPoint());
        const TDrawShiftState s = ShiftOf(m->buttons(), m->modifiers());
        if (Event->type() == QEvent::MouseMove) {
            v->GLPaintBoxMouseMove(s, p.x(), p.y());
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            v->GLPaintBoxMouseUp(ButtonOf(m->button()), s, p.x(), p.y());
        } else {
            v->GLPaintBoxMouseDown(ButtonOf(m->button()), s, p.x(), p.y());
        }
        // Consumed, or Qt could offer the event to the parent widget and the navigation would
        // handle it twice.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}
