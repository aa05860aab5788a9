// Rendering contexts over a backend; the EGL backend for headless use.
#include "dglOpenGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>

#include "SysWin.h"
#include "SysRtti.h"
#include "SysVarRec.h"

QV_RTTI_CLASS(dglOpenGLContext, TOpenGLContext) {}

namespace {
// The static is built on first call, so a factory can be installed at any point of program start.
TOpenGLContext::TBackendFactory& Factory() {
    static TOpenGLContext::TBackendFactory f;
    return f;
}

// One display and one hidden context for the whole process; every context shares with it.
struct TEGLShared {
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    // Set by EGLContextAvailable alone, to remember a failed probe. SharedContext does not read it
    // and tries again on every call until it succeeds.
    bool Tried = false;
};
TEGLShared& Shared() {
    static TEGLShared s;
    return s;
}

const EGLint ContextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};

[[noreturn]] void RaiseEGL(const char* What) {
    throw TOpenGLContext::eMinor(
        Format("TOpenGLContext: %s (EGL error $%x)", {What, static_cast<int>(eglGetError())}));
}

// Builds display and context in steps and keeps each step that succeeded. If the context fails
// after the display was stored, the next call goes straight to eglBindAPI.
TEGLShared& SharedContext() {
    TEGLShared& s = Shared();
    if (s.Context != EGL_NO_CONTEXT) {
        return s;
    }
    if (s.Display == EGL_NO_DISPLAY) {
        // An extension function need not be exported by the EGL library, so its address is asked
        // for at run time.
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) {
            RaiseEGL("eglGetPlatformDisplayEXT missing");
        }
        EGLDisplay d = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            RaiseEGL("no surfaceless display");
        }
        s.Display = d;
    }
    // EGL starts with OpenGL ES as the bound API; without this call eglCreateContext would not
    // make a desktop OpenGL context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        RaiseEGL("eglBindAPI");
    }
    // No config is named because contexts here are made current without a surface; colour and
    // depth formats are chosen by the renderbuffers instead.
    s.Context = eglCreateContext(s.Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ContextAttribs);
    if (s.Context == EGL_NO_CONTEXT) {
        RaiseEGL("no shared context");
    }
    return s;
}
} // namespace

// ---- Context ----

void TOpenGLContext::InstallBackendFactory(TBackendFactory _Factory) {
    Factory() = std::move(_Factory);
}

TOpenGLContext::TOpenGLContext(TDrawPanel* _WinControl) : FWinControl(_WinControl) {
    if (Factory()) {
        FBackend = Factory()(_WinControl);
    }
    // Reached without a factory and also when the factory returns null for this panel, so FBackend
    // is set in both cases.
    if (!FBackend) {
        FBackend = std::make_unique<TOpenGLContextEGL>(_WinControl);
    }
    // The lambda holds a bare this, which is why the destructor empties OnPaintRequest before the
    // members go.
    FBackend->OnPaintRequest = [this] { PaintBoxPaint(); };
}

TOpenGLContext::~TOpenGLContext() {
    if (Initialized()) {
        try {
            FinalizeRenderingContext();
        } catch (...) {
            // A failing finalise callback must not stop the release of the context.
        }
    }
    FBackend->OnPaintRequest = nullptr;
    FQuadric = nullptr;
}

void TOpenGLContext::InitializeRenderingContext(TOnRender _OnInitialize, TOnRender _OnRender,
                                                TOnPaint _OnPaint, TOnRender _OnFinalize) {
    QV_ASSERT(!Initialized());
    // Creating the context can itself cause a paint: the Qt backend grabs a frame to force it.
    // PaintBoxPaint ignores requests while this flag is set, since the callbacks are not in place
    // yet.
    FInitializing = true;
    try {
        FBackend->CreateContext();
        if (!FQuadric) {
            FBackend->MakeCurrent();
            FQuadric = gluNewQuadric();
            FBackend->ReleaseCurrent();
        }
    } catch (...) {
        FInitializing = false;
        throw;
    }
    FInitializing = false;
    // Stored only once the context exists, so a failed creation leaves the former callbacks
    // untouched.
    FOnInitialize = std::move(_OnInitialize);
    FOnRender = std::move(_OnRender);
    FOnPaint = std::move(_OnPaint);
    FOnFinalize = std::move(_OnFinalize);
    CallInBracket(FOnInitialize);
}

void TOpenGLContext::InitializeRenderingContext(TOnRender _OnRender, TOnPaint _OnPaint) {
    InitializeRenderingContext(nullptr, std::move(_OnRender), std::move(_OnPaint), nullptr);
}

void TOpenGLContext::FinalizeRenderingContext() {
    QV_ASSERT(Initialized());
    // The release sits in a destructor so that it also runs when FOnFinalize throws. By then
    // CallInBracket has closed its bracket, and the quadric is deleted while the context still
    // exists.
    struct TRelease {
        TOpenGLContext& C;
        ~TRelease() {
            try {
                C.FBackend->MakeCurrent();
                if (C.FQuadric) {
                    gluDeleteQuadric(C.FQuadric);
                }
                C.FBackend->ReleaseCurrent();
            } catch (const Exception&) {
                // The context goes away all the same.
            }
            C.FQuadric = nullptr;
            C.FBackend->DestroyContext();
            // With the render callback gone, a late paint request ends early in RenderContents.
            C.FOnRender = nullptr;
        }
    } release{*this};
    CallInBracket(FOnFinalize);
}

void TOpenGLContext::CallInBracket(const TOnRender& Callback) {
    if (!Callback) {
        return;
    }
    // Open stands before the closer: if it throws, no bracket was opened and Close must not run.
    // Afterwards the closer ends the bracket even when the callback throws.
    Open(rmOther);
    struct TCloser {
        TOpenGLContext& C;
        ~TCloser() { C.Close(); }
    } closer{*this};
    Callback(this);
}

void TOpenGLContext::Open(TRenderMode _RenderMode) {
    QV_ASSERT(Initialized());
    // Brackets do not nest. A callback that runs inside one must not call Open again.
    QV_ASSERT(FRenderMode == rmNone);
    FBackend->MakeCurrent();
    // Set after MakeCurrent, so a failure there leaves rmNone and a later Open is possible.
    FRenderMode = _RenderMode;
}

void TOpenGLContext::Close() {
    QV_ASSERT(FRenderMode != rmNone);
    const TRenderMode mode = FRenderMode;
    // Reset before presenting, so the bracket counts as closed even if Present throws or leads to
    // another paint. Only rmDraw presents; picking and other work leave the shown image alone.
    FRenderMode = rmNone;
    if (mode == rmDraw) {
        FBackend->Present();
    }
}

void TOpenGLContext::PaintBoxPaint() {
    if (FInitializing) {
        return;
    }
    if (FOnPaint) {
        FOnPaint(PaintBox());
    } else {
        RenderContents();
    }
}

void TOpenGLContext::RenderContents() {
    if (!FWinControl || !FOnRender || !Initialized()) {
        return;
    }
    Open(rmDraw);
    struct TCloser {
        TOpenGLContext& C;
        ~TCloser() { C.Close(); }
    } closer{*this};
    FOnRender(this);
}

// ---- EGL backend ----

TOpenGLContextEGL::~TOpenGLContextEGL() {
    if (HasContext()) {
        DestroyContext();
    }
}

void TOpenGLContextEGL::CreateContext() {
    TEGLShared& s = SharedContext();
    EGLContext c = eglCreateContext(s.Display, EGL_NO_CONFIG_KHR, s.Context, ContextAttribs);
    if (c == EGL_NO_CONTEXT) {
        RaiseEGL("no rendering context");
    }
    // Must be set before MakeCurrent, which asserts it. The round trip below builds the
    // framebuffer at once, so a failure shows up here and not at the first drawing.
    FContext = c;
    MakeCurrent();
    ReleaseCurrent();
}

void TOpenGLContextEGL::DestroyContext() {
    TEGLShared& s = Shared();
    // The names can be deleted only with a context current. Renderbuffers belong to the share
    // group and would outlive this context if they were not deleted here.
    if (FFramebuffer != 0 && eglMakeCurrent(s.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, FContext)) {
        glDeleteFramebuffers(1, &FFramebuffer);
        glDeleteRenderbuffers(1, &FColorBuffer);
        glDeleteRenderbuffers(1, &FDepthBuffer);
    }
    FFramebuffer = FColorBuffer = FDepthBuffer = 0;
    FWidth = FHeight = 0;
    // Unbinding comes first because EGL only marks a current context for deletion and keeps it
    // until it is no longer current.
    eglMakeCurrent(s.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(s.Display, FContext);
    FContext = nullptr;
}

void TOpenGLContextEGL::MakeCurrent() {
    QV_ASSERT_MSG(FContext != nullptr, "RC must not be 0");
    if (!eglMakeCurrent(Shared().Display, EGL_NO_SURFACE, EGL_NO_SURFACE, FContext)) {
        RaiseEGL("eglMakeCurrent");
    }
    // Checked on each call, so a resized panel gets a matching framebuffer at the next Open. It
    // issues GL calls and therefore needs the context made current above.
    SizeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
}

void TOpenGLContextEGL::ReleaseCurrent() {
    eglMakeCurrent(Shared().Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void TOpenGLContextEGL::SizeFramebuffer() {
    const double s = FPanel ? FPanel->ScaleFactor() : 1.0;
    // Logical size times scale, rounded: 101 wide at scale 1.5 gives 151.5 and so 152 pixels. The
    // lower bound of 1 covers an empty or absent panel, as an attachment of size zero makes the
    // framebuffer incomplete.
    const int w = std::max<int>(1, RoundHalfAwayToInt(s * (FPanel ? FPanel->ClientWidth() : 1)));
    const int h = std::max<int>(1, RoundHalfAwayToInt(s * (FPanel ? FPanel->ClientHeight() : 1)));
    if (FFramebuffer != 0 && w == FWidth && h == FHeight) {
        return;
    }
    // The names are made once; a later resize only gives the same renderbuffers new storage.
    if (FFramebuffer == 0) {
        glGenFramebuffers(1, &FFramebuffer);
        glGenRenderbuffers(1, &FColorBuffer);
        glGenRenderbuffers(1, &FDepthBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, FColorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, FDepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, FColorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, FDepthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        throw TOpenGLContext::eMinor("TOpenGLContext: framebuffer incomplete");
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // The size is noted last. After an incomplete framebuffer the old numbers remain, so the next
    // call with the new size tries again instead of returning early.
    FWidth = w;
    FHeight = h;
}

// Probes by really making the shared context, which then stays for later use. A failure is
// remembered and answered with false from then on, unless SharedContext has succeeded in the
// meantime.
bool EGLContextAvailable() {
    TEGLShared& s = Shared();
    if (s.Context != EGL_NO_CONTEXT) {
        return true;
    }
    if (s.Tried) {
        return false;
    }
    s.Tried = true;
    try {
        SharedContext();
        return true;
    } catch (const Exception&) {
        return false;
    }
}
