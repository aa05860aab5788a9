// The Qt backend of the rendering context and the default surface format.
#include "dglOpenGLContext.Gui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

// Must run before the application object is created, since Qt reads AA_ShareOpenGLContexts at that
// point. Sharing lets the contexts of separate widgets use the same lists and buffers.
void SetupOpenGLSurfaceFormat() {
    QSurfaceFormat f;
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(24);
    f.setOption(QSurfaceFormat::DeprecatedFunctions);
    QSurfaceFormat::setDefaultFormat(f);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// ---- Paint box ----

TGLPaintBox::TGLPaintBox(QWidget* Parent, TOpenGLContextQt* Backend)
    : QOpenGLWidget(Parent), FBackend(Backend) {
    // Frames are drawn outside paintGL as well; Qt must not clear them before showing.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    if (Parent) {
        setGeometry(Parent->rect());
        // No layout manages the paint box, so it watches its parent and takes over the new size on
        // each resize.
        Parent->installEventFilter(this);
    }
}

void TGLPaintBox::paintGL() {
    if (FBackend) {
        FBackend->Paint();
    }
}

bool TGLPaintBox::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // The event is passed on, so the parent still handles its own resize.
    return QOpenGLWidget::eventFilter(Watched, Event);
}

// ---- Backend ----

TOpenGLContextQt::TOpenGLContextQt(QWidget* Control)
    : FWidget(new TGLPaintBox(Control, this)), FPaintBoxPanel(FWidget) {
    FWidget->show();
}

TOpenGLContextQt::~TOpenGLContextQt() {
    // Control is the Qt parent of the paint box and may have deleted it already. Otherwise the box
    // is detached first, so that it cannot call back into a backend being destroyed.
    if (FWidget) {
        FWidget->DetachBackend();
        delete FWidget.data();
    }
}

void TOpenGLContextQt::CreateContext() {
    // A hidden widget is not forced to paint; it falls through to the exception below unless it
    // already has a context.
    if (FWidget && !FWidget->isValid() && FWidget->isVisible()) {
        // Qt makes the context on the first paint of a shown widget.
        FWidget->grabFramebuffer();
    }
    if (!FWidget || !FWidget->isValid()) {
        throw TOpenGLContext::eMinor(
            "TOpenGLContext: no rendering context (the panel is not shown)");
    }
    FCreated = true;
}

bool TOpenGLContextQt::HasContext() const {
    // Needs more than FCreated, because the widget can disappear after the context was made.
    return FCreated && FWidget && FWidget->isValid();
}

void TOpenGLContextQt::MakeCurrent() {
    QV_ASSERT_MSG(HasContext(), "RC must not be 0");
    FWidget->makeCurrent();
    // QOpenGLWidget draws into a framebuffer object of its own, not into number 0.
    QOpenGLContext::currentContext()->functions()->glBindFramebuffer(
        GL_FRAMEBUFFER, FWidget->defaultFramebufferObject());
}

void TOpenGLContextQt::ReleaseCurrent() {
    // During paintGL the context belongs to Qt, which still needs it current after the callback
    // returns.
    if (FWidget && !FInPaint) {
        FWidget->doneCurrent();
    }
}

void TOpenGLContextQt::Present() {
    ++FPresentCount;
    if (FInPaint || !FWidget) {
        return;
    }
    // The frame is already in the widget's framebuffer. The flag tells the paint that update()
    // brings about to show it as it is; without it that paint would render again, present again
    // and so on.
    FPresentPending = true;
    FWidget->update();
}

void TOpenGLContextQt::Paint() {
    FInPaint = true;
    // Clears the flag on every way out, including an exception from the paint callback.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FInPaint};
    if (FPresentPending) {
        FPresentPending = false;
        return;
    }
    if (OnPaintRequest) {
        OnPaintRequest();
    }
}

void OpenGLContextGuiInitialize() {
    TOpenGLContext::InstallBackendFactory(
        [](TDrawPanel* Panel) -> std::unique_ptr<TOpenGLContext::TBackend> {
            auto* p = dynamic_cast<TWidgetDrawPanel*>(Panel);
            // A null result makes TOpenGLContext fall back to its EGL backend, so panels without a
            // widget still get a context.
            if (!p || !p->Widget()) {
                return nullptr;
            }
            return std::make_unique<TOpenGLContextQt>(p->Widget());
        });
}

void OpenGLContextGuiFinalize() {
    TOpenGLContext::InstallBackendFactory(nullptr);
}
