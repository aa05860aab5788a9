// A kernel on an EGL context over a 400 x 200 panel, current while a test runs, and pixel
// helpers.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DrawKernelOpenGL.h"
#include "SysRegistry.h"
#include "SysTypes.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"

class TGLKernelTest : public testing::Test {
protected:
    void SetUp() override {
        if (!EGLContextAvailable()) {
            GTEST_SKIP() << "no surfaceless EGL context on this machine";
        }
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-GL", "", 0);
        Kernel = std::make_unique<TDrawKernelOpenGL>("GL", &Panel, nullptr, nullptr);
        Kernel->SetVM(IdentityMatrix);
        Kernel->BasisMassstab = 1;
        Kernel->Validate();
        TDrawKernel::ActivateKernel(Kernel.get());
    }
    void TearDown() override {
        TDrawKernel::DeactivateKernel();
        Kernel.reset();
    }

    // The window image as the last pass left it.
    TBitmap24 Image() {
        TBitmap24 bm;
        Kernel->GLContext()->Open(TOpenGLContext::rmOther);
        Kernel->glxGetBitmap(bm);
        Kernel->GLContext()->Close();
        return bm;
    }
    // Window coordinates, origin bottom left.
    TColor PixelAt(int X, int Y) {
        TBitmap24 bm = Image();
        return bm.Pixel(X, bm.Height() - 1 - Y);
    }

    TTestPanel Panel{400, 200};
    std::unique_ptr<TDrawKernelOpenGL> Kernel;
};

// Settings that draw opaque faces in the colour given.
inline std::unique_ptr<TSysVisuSettings> OpaqueSettings(TColor Face, TColor Edge = clBlack) {
    auto s = std::make_unique<TSysVisuSettings>("Test", Face);
    s->SetFaceColor(Face);
    s->SetEdgeColor(Edge);
    s->SetFaceOpacity(1);
    s->SetFaceColorShading(0);
    return s;
}
