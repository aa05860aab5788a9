// The kernel that draws nothing, current whenever no view draws, and the kind of kernel a view
// uses.
#pragma once

#include "DrawKernel.h"

// Implements the drawing interface with empty bodies, so drawing code can run against it without a
// rendering context. It reports itself as invalid and its validate and invalidate hooks change
// nothing. Both picks end in the same cleared result, and the drawing calls drop their arguments.
// Beside the class stand the accessor for the current kernel kind and the pair that moves this
// value between memory and the settings.
class TDrawKernelDummy : public TDrawKernel {
    QV_CLASS(TDrawKernelDummy, TDrawKernel)
public:
    using TDrawKernel::glNormal3f;
    using TDrawKernel::glVertex3f;
    using TDrawKernel::glxGetBitmap;
    using TDrawKernel::glxSetLineParams;
    using TDrawKernel::glxSphere;
    using TDrawKernel::TDrawKernel;

    // Constant, because OnValidate does nothing: no order of calls makes this kernel ready to
    // draw.
    bool GetValid() const override { return false; }
    void OnValidate() override {}
    void OnInvalidate() override {}
    void OnDraw() override {}
    TPickResult OnPick() override;
    TPickResult OnColorPick() override;
    // Returns its input, as does OnR3ToScreen, so a round trip gives back the same point.
    TVector3D OnScreenToR3(const TVector3D& V) override { return V; }
    TVector3D OnR3ToScreen(const TVector3D& V) override { return V; }
    TDrawPanel* GetPaintBox() const override { return nullptr; }
    void glBegin(std::uint32_t) override {}
    void glNormal3f(float, float, float) override {}
    void glVertex3f(float, float, float) override {}
    void glEnd() override {}
    void glxSetLineParams(double, TLineMode) override {}
    void glxLineBegin(std::uint32_t, double, TLineMode) override {}
    void glxLineEnd() override {}
    void glxSphere(double, std::int32_t) override {}
    void glScalef(float, float, float) override {}
    void glTranslatef(float, float, float) override {}
    void glRotatef(float, float, float, float) override {}
    void glPushName(std::uint32_t) override {}
    void glPopName() override {}
    void glLineWidth(float) override {}
    void glxSetLightPosition() override {}
    void glxSetLightProperties(TLightMode) override {}
    void glxSetSurfMode() override {}
    void glxSetFaceMode() override {}
    void glxSetLineMode() override {}
    void glRasterPos3f(float, float, float) override {}
    void glDrawPixels(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                      const void*) override {}
    // Leaves the bitmap as the caller passed it, with its old size and pixels.
    void glxGetBitmap(const TPixelRect&, TBitmap24&) override {}
    void glxPutBitmap(double, double, double, const TBitmap24&) override {}
    void glxDrawText2D(double, double, double, const std::string&) override {}
};

QV_ENUM(TDrawKernelType, dkOpenGL)

// The kind of kernel a view makes; settings "Graphic3D" / "Kernel".
TDrawKernelType& DrawKernelType();
// A missing value or an unknown name gives dkOpenGL.
void LoadDrawKernelType();
// Stores the name of the kind, the form that LoadDrawKernelType looks up.
void SaveDrawKernelType();
