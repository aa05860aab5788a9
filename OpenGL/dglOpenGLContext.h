// The OpenGL rendering context of a panel: made and released with callbacks to its owner,
// used in Open/Close brackets, all contexts sharing lists and buffers with the first one. The
// platform side is a backend: EGL (surfaceless Mesa, drawing into a framebuffer object) in
// the core, a Qt widget in the GUI.
#pragma once

#include <functional>
#include <memory>

#include "DrawKernelTypes.h"
#include "RtlClasses.h"
#include "SysBase.h"

struct GLUquadric;

class TOpenGLContext : public TObject {
    QV_CLASS(TOpenGLContext, TObject)
public:
    QV_EXCEPTIONS(TOpenGLContext);
    QV_NESTED_ENUM(TOpenGLContext, TRenderMode, rmNone, rmDraw, rmPick, rmOther)

    using TOnRender = std::function<void(TOpenGLContext* Sender)>;
    using TOnPaint = std::function<void(TDrawPanel* Sender)>;

    // The platform's device and rendering context. Failing to make one raises eMinor.
    class TBackend {
    public:
        virtual ~TBackend() = default;
        // The surface that fills the panel and receives its paint requests.
        virtual TDrawPanel* PaintBox() = 0;
        // Shares lists and buffers with the process's first context.
        virtual void CreateContext() = 0;
        virtual void DestroyContext() = 0;
        virtual bool HasContext() const = 0;
        // Also binds the framebuffer that drawing goes to.
        virtual void MakeCurrent() = 0;
        virtual void ReleaseCurrent() = 0;
        // Shows what was drawn.
        virtual void Present() = 0;
        // Paint requests of the paint box go here.
        std::function<void()> OnPaintRequest;
    };
    using TBackendFactory = std::function<std::unique_ptr<TBackend>(TDrawPanel* Panel)>;
    // The GUI installs its own; none restores the EGL backend.
    static void InstallBackendFactory(TBackendFactory Factory);

    explicit TOpenGLContext(TDrawPanel* _WinControl);
    ~TOpenGLContext() override;
    TOpenGLContext(const TOpenGLContext&) = delete;
    TOpenGLContext& operator=(const TOpenGLContext&) = delete;

    void InitializeRenderingContext(TOnRender _OnInitialize, TOnRender _OnRender, TOnPaint _OnPaint,
                                    TOnRender _OnFinalize);
    void InitializeRenderingContext(TOnRender _OnRender, TOnPaint _OnPaint);
    void FinalizeRenderingContext();
    void Open(TRenderMode _RenderMode);
    // After rmDraw the image is shown; the context stays current.
    void Close();
    // A paint request of the paint box: the paint callback, else the render callback in an
    // rmDraw bracket.
    void PaintBoxPaint();

    TDrawPanel* WinControl() const { return FWinControl; }
    TDrawPanel* PaintBox() const { return FBackend->PaintBox(); }
    int Width() const { return FWinControl ? FWinControl->ClientWidth() : 0; }
    int Height() const { return FWinControl ? FWinControl->ClientHeight() : 0; }
    GLUquadric* Quadric() const { return FQuadric; }
    TRenderMode RenderMode() const { return FRenderMode; }
    bool Initialized() const { return FBackend && FBackend->HasContext(); }
    TBackend& Backend() const { return *FBackend; }

private:
    void RenderContents();
    void CallInBracket(const TOnRender& Callback);

    TDrawPanel* FWinControl; // borrowed
    std::unique_ptr<TBackend> FBackend;
    GLUquadric* FQuadric = nullptr;
    TOnRender FOnInitialize, FOnRender, FOnFinalize;
    TOnPaint FOnPaint;
    TRenderMode FRenderMode = rmNone;
    bool FInitializing = false;
};

// The core's backend: a surfaceless EGL context on Mesa drawing into a framebuffer object
// (RGBA8, depth 24) of the panel's device size; presenting counts a frame.
class TOpenGLContextEGL : public TOpenGLContext::TBackend {
public:
    explicit TOpenGLContextEGL(TDrawPanel* Panel) : FPanel(Panel) {}
    ~TOpenGLContextEGL() override;
    TDrawPanel* PaintBox() override { return FPanel; }
    void CreateContext() override;
    void DestroyContext() override;
    bool HasContext() const override { return FContext != nullptr; }
    void MakeCurrent() override;
    void ReleaseCurrent() override;
    void Present() override { ++FFrameCount; }
    int FrameCount() const { return FFrameCount; }
    unsigned Framebuffer() const { return FFramebuffer; }

private:
    void SizeFramebuffer();

    TDrawPanel* FPanel; // borrowed
    void* FContext = nullptr;
    unsigned FFramebuffer = 0, FColorBuffer = 0, FDepthBuffer = 0;
    int FWidth = 0, FHeight = 0;
    int FFrameCount = 0;
};

// True when a surfaceless EGL context with the compatibility profile can be made here.
bool EGLContextAvailable();
