// A drawing kernel for tests: logs every virtual call as one line ("glBegin(9)",
// "glNormal3f(0,0,-1)") and keeps the interface's own behaviour where it has one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DrawKernel.h"

// A panel of a fixed client size.
class TTestPanel : public TDrawPanel {
public:
    TTestPanel(int Width, int Height, double Scale = 1.0) : W(Width), H(Height), S(Scale) {}
    int ClientWidth() const override { return W; }
    int ClientHeight() const override { return H; }
    double ScaleFactor() const override { return S; }
    int W, H;
    double S;
};

class TTraceDrawKernel : public TDrawKernel {
public:
    explicit TTraceDrawKernel(TDrawPanel* Panel = nullptr, const std::string& Name = "Trace");

    // ---- The log ----
    std::vector<std::string> Lines;
    void Clear() { Lines.clear(); }
    // Lines that start with Prefix.
    int Count(std::string_view Prefix) const;
    // The lines joined by "\n".
    std::string Text() const;
    // Lines from the first that starts with Prefix, or none.
    std::vector<std::string> From(std::string_view Prefix) const;

    // ---- What the implementation answers ----
    bool ValidValue = false;
    // Called by OnPick / OnColorPick; empty answers EmptyPickResult.
    std::function<TPickResult()> PickHook;
    std::function<TPickResult()> ColorPickHook;
    // Empty means identity.
    std::function<TVector3D(const TVector3D&)> ScreenToR3Hook;
    std::function<TVector3D(const TVector3D&)> R3ToScreenHook;
    // Copied by glxGetBitmap (the window image).
    TBitmap24 WindowImage;
    // The last bitmap put.
    TBitmap24 LastPutBitmap;

    using TDrawKernel::glNormal3f;
    using TDrawKernel::glVertex3f;
    using TDrawKernel::glxGetBitmap;
    using TDrawKernel::glxSetLineParams;
    using TDrawKernel::glxSphere;
    using TDrawKernel::glxTube;
    using TDrawKernel::glxTubeGrid;

    bool GetValid() const override { return ValidValue; }
    void OnValidate() override;
    void OnInvalidate() override;
    void OnDraw() override;
    TPickResult OnPick() override;
    TPickResult OnColorPick() override;
    TVector3D OnScreenToR3(const TVector3D& V) override;
    TVector3D OnR3ToScreen(const TVector3D& V) override;
    TDrawPanel* GetPaintBox() const override { return Panel(); }
    void glBegin(std::uint32_t mode) override;
    void glNormal3f(float nx, float ny, float nz) override;
    void glTextur2f(float tu, float tv) override;
    void glVertex3f(float x, float y, float z) override;
    void glEnd() override;
    void glxSetLineParams(double _Width, TLineMode _Pattern) override;
    void glxLineBegin(std::uint32_t _Mode, double _Width, TLineMode _Pattern) override;
    void glxLineEnd() override;
    void glxSphere(double _Radius, std::int32_t _Slices) override;
    void glxTube(double _BaseRadius, double _TopRadius, double _Height,
                 std::int32_t _Slices) override;
    void glxTubeGrid(double _BaseRadius, double _TopRadius, double _Height,
                     std::int32_t _Slices) override;
    void glxCubicSphere(double Radius) override;
    void glxCubicSphereGrid(double Radius) override;
    void glPushMatrix() override;
    void glPopMatrix() override;
    void glMultMatrix(const TMatrix& TM) override;
    void glScalef(float x, float y, float z) override;
    void glTranslatef(float x, float y, float z) override;
    void glRotatef(float angle, float x, float y, float z) override;
    void glPushName(std::uint32_t name) override;
    void glPopName() override;
    void glLineWidth(float width) override;
    void glxSetColor4(float R, float G, float B, float A) override;
    void glxSetLightPosition() override;
    void glxSetLightProperties(TLightMode Mode) override;
    void glxSetSurfMode() override;
    void glxSetFaceMode() override;
    void glxSetLineMode() override;
    void glRasterPos3f(float x, float y, float z) override;
    void glDrawPixels(std::int32_t width, std::int32_t height, std::uint32_t format,
                      std::uint32_t atype, const void* pixels) override;
    void glxGetBitmap(const TPixelRect& _Rect, TBitmap24& _Res) override;
    void glxPutBitmap(double X, double Y, double Z, const TBitmap24& BM) override;
    void glxDrawText2D(double X, double Y, double Z, const std::string& S) override;
    void glxMemoBitmapInit(std::int32_t MaxLines, std::int32_t MaxChars, TColor BackColor,
                           const std::string& FontParams) override;
    void glxMemoBitmapAdd(const std::string& Line) override;

private:
    template <class... A> void Log(const char* Name, const A&... Args);
};

// Gives the kernel the view scale Scale (a uniform view matrix).
void SetViewScale(TDrawKernel& K, double Scale);

// A number as the log writes it: at most five decimals, trailing zeros dropped.
std::string TraceNumber(double V);
