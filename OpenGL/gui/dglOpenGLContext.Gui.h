// The rendering context's Qt backend: a QOpenGLWidget filling the panel's widget, sharing
// lists and buffers through Qt's global share context; and the default surface format that
// must be set before the application object exists.
#pragma once

#include <QOpenGLWidget>
#include <QPointer>

#include "DrawKernel.Gui.h"
#include "dglOpenGLContext.h"

// OpenGL 3.3 compatibility profile (without the deprecated-functions option Qt on Mesa gives
// a core context, where glBegin fails), depth 24, one share context for all widgets. Call
// before the QApplication is made.
void SetupOpenGLSurfaceFormat();

class TOpenGLContextQt;

// Fills its parent and hands paint requests to the backend.
class TGLPaintBox : public QOpenGLWidget {
public:
    TGLPaintBox(QWidget* Parent, TOpenGLContextQt* Backend);
    void DetachBackend() { FBackend = nullptr; }

protected:
    void paintGL() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TOpenGLContextQt* FBackend;
};

class TOpenGLContextQt : public TOpenGLContext::TBackend {
public:
    explicit TOpenGLContextQt(QWidget* Control);
    ~TOpenGLContextQt() override;
    TDrawPanel* PaintBox() override { return &FPaintBoxPanel; }
    // The widget must be shown: Qt makes its context on the first show.
    void CreateContext() override;
    // The widget keeps its Qt context, so the paint box and its paint requests stay.
    void DestroyContext() override { FCreated = false; }
    bool HasContext() const override;
    void MakeCurrent() override;
    void ReleaseCurrent() override;
    // Inside a paint Qt shows the frame when the paint ends; outside one a repaint is asked
    // for, and that paint only shows what was drawn.
    void Present() override;

    TGLPaintBox* Widget() const { return FWidget; }
    int PresentCount() const { return FPresentCount; }

private:
    friend class TGLPaintBox;
    void Paint();

    QPointer<TGLPaintBox> FWidget;
    TWidgetDrawPanel FPaintBoxPanel;
    bool FCreated = false;
    bool FInPaint = false;
    bool FPresentPending = false;
    int FPresentCount = 0;
};

// GUI start: contexts of widget panels use the Qt backend; the end restores EGL.
void OpenGLContextGuiInitialize();
void OpenGLContextGuiFinalize();
