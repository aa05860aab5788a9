// The drawing kernel on OpenGL: fixed-function drawing with GLU into the panel's rendering
// context, picking by select buffer and by pick-id colour, window and scene coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawKernel.h"
#include "dglOpenGLContext.h"

// Ties a view's drawing interface to an OpenGL context that it owns, and keeps what is needed to
// convert between window and scene after a pass. A draw or pick sets up the projection first and
// then renders, which refreshes the saved matrices and viewport; the conversions and the public
// accessors read those saved values. A classic pick fills the select buffer, which is then logged
// and decoded. Mode switches during drawing choose among three stored projections that differ in
// depth offset.
class TDrawKernelOpenGL : public TDrawKernel {
    QV_CLASS(TDrawKernelOpenGL, TDrawKernel)
public:
    using TGLMatrixd = std::array<double, 16>;

    TDrawKernelOpenGL(const std::string& _Name, TDrawPanel* _Panel, TDrawFont* _Font,
                      TPaintCallback _OnPaint);
    ~TDrawKernelOpenGL() override;

    using TDrawKernel::glNormal3f;
    using TDrawKernel::glVertex3f;
    using TDrawKernel::glxGetBitmap;
    using TDrawKernel::glxSetLineParams;
    using TDrawKernel::glxSphere;
    using TDrawKernel::glxTube;
    using TDrawKernel::glxTubeGrid;

    // Not an override: it is reachable through this class and needs a current context.
    void glGetIntegerv(std::uint32_t pname, std::int32_t* params);

    bool GetValid() const override;
    void OnValidate() override;
    void OnInvalidate() override;
    void OnDraw() override;
    TPickResult OnPick() override;
    TPickResult OnColorPick() override;
    TVector3D OnScreenToR3(const TVector3D& V) override;
    TVector3D OnR3ToScreen(const TVector3D& V) override;
    TDrawPanel* GetPaintBox() const override;
    void glBegin(std::uint32_t mode) override;
    void glNormal3f(float nx, float ny, float nz) override;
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

    // The best hit of the select buffer's first Hits records; a negative count (overflow)
    // or 0 gives EmptyPickResult. Object numbers resolve through the table of pickable
    // objects only.
    TPickResult DecodeSelectBuffer(std::int32_t Hits) const;
    // "picklog.txt" in the temporary folder.
    void WritePickLog(std::int32_t Hits) const;

    // The kernel keeps ownership; the pointer ends with it.
    TOpenGLContext* GLContext() const { return FGLContext.get(); }
    const TGLMatrixd& PMatrixD() const { return FPMatrixD; }
    const TGLMatrixd& MMatrixD() const { return FMMatrixD; }
    // The enumeration value is the array index, so fPlus, fMinus and fZero must stay within 0 to
    // 2.
    const TGLMatrixd& QMatrixD(TFaceMode Mode) const { return FQMatrixD[Mode]; }
    const std::array<std::int32_t, 4>& VPVector() const { return FVPVector; }

    static constexpr int SelectBufferCount = 512;
    // Keeps the records of the last classic pick until the next one overwrites them, so they can
    // be decoded or logged again.
    std::vector<std::uint32_t> SelectBuffer;

private:
    void SetupProjection();
    // X shifts the near and far planes; the result goes into FQMatrixD[Mode].
    void ComputeProjection(TFaceMode Mode, double X);
    void LoadProjection(TFaceMode Mode);
    // Expects SetupProjection to have run in the same pass.
    void RenderScene();

    std::unique_ptr<TOpenGLContext> FGLContext;
    // Equals FQMatrixD[fZero] after a setup; OnPick puts both back, so they describe the view and
    // not the pick region.
    TGLMatrixd FPMatrixD{};
    // Taken after camera and scale but before VM() and the shift to the view centre, so converted
    // points are in that space and not in scene coordinates.
    TGLMatrixd FMMatrixD{};
    std::array<TGLMatrixd, 3> FQMatrixD{};
    // Left, bottom, width and height in pixels, as GL reports its viewport.
    std::array<std::int32_t, 4> FVPVector{};
    // The box of the parallel projection: FA is width to height, FD * FK half the height (100 *
    // 0.1 = 10), and FD + FP4 and FD + FP5 reach to the near and far side.
    double FA = 1, FD = 100, FK = 0.1, FP4 = 0, FP5 = 0;
};

// Returns the base type, so a caller can create this kernel without including GL headers.
std::unique_ptr<TDrawKernel> CreateOpenGLDrawKernel(const std::string& Name, TDrawPanel* Panel,
                                                    TDrawFont* Font,
                                                    TDrawKernel::TPaintCallback OnPaint);
