// The one drawing interface of the program: an immediate-mode, GL-like kernel with one current
// instance, its view transformation, picking, composite primitives, colours and memo text
// bitmaps, and the registry of GPU-side resources.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawKernelTypes.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysTypes.h"
#include "SysWin.h"

// The view direction in the local coordinates of the drawing code: the stack's matrix is the
// local transformation multiplied onto the view so far.
class TDrawKernelLocalViewDirStack : public TMatrixStack {
    QV_CLASS(TDrawKernelLocalViewDirStack, TMatrixStack)
public:
    // A new view direction in model coordinates; entries on the stack are dropped.
    void Assign(const TVector3D& _Value);
    // The local matrix becomes TM first, then the current one.
    void Apply(const TMatrix& TM);
    // The view direction in local coordinates, cached while the stack is valid.
    TVector3D Value();
    const TVector3D& BasicValue() const { return FBasicValue; }

private:
    TVector3D FBasicValue = ZeroVector3D;
    TVector3D FAppliedValue = ZeroVector3D;
};

class TDrawKernel : public TObject {
    QV_CLASS(TDrawKernel, TObject)
public:
    QV_NESTED_ENUM(TDrawKernel, TPickingInternal, piNone, piClassic, piColor)

    using TCallback = std::function<void()>;
    using TPaintCallback = std::function<void(TDrawPanel* Sender)>;

    // A GPU-side resource: made for a kernel, made again in every new rendering context and
    // forgotten when the context goes away.
    class TInternalMemoryObject : public TObject {
        QV_CLASS(TInternalMemoryObject, TObject)
    public:
        ~TInternalMemoryObject() override;
        void Initialize(TDrawKernel* _DrawKernel, TInternalMemoryObject* _Sibbling);
        void Finalize();
        void Validate() { DoValidate(); }
        void Invalidate() { DoInvalidate(); }
        bool Initialized() const { return FDrawKernel != nullptr; }
        TDrawKernel* DrawKernel() const { return FDrawKernel; }
        TInternalMemoryObject* Sibbling() const { return FSibbling; }
        TInitState State() const { return FState; }

    protected:
        virtual void DoInitialize() = 0;
        virtual void DoFinalize() = 0;
        virtual void DoValidate() = 0;
        virtual void DoInvalidate() = 0;

    private:
        TInitState FState = sCreated;
        TDrawKernel* FDrawKernel = nullptr;         // not owned
        TInternalMemoryObject* FSibbling = nullptr; // not owned
        // Those that took this one as their sibling: they forget it when it goes, so that
        // their own release never reaches it.
        std::vector<TInternalMemoryObject*> FDependents; // not owned
    };

    // Not owning; one list for all kernels.
    class TInternalMemoryObjectList : public TObject {
        QV_CLASS(TInternalMemoryObjectList, TObject)
    public:
        void Initialize();
        void Finalize();
        void Register(TInternalMemoryObject* Value);
        void Unregister(TInternalMemoryObject* Value);
        int Count() const { return static_cast<int>(FList.size()); }

    private:
        std::vector<TInternalMemoryObject*> FList;
    };

    TDrawKernel(const std::string& _Name, TDrawPanel* _Panel, TDrawFont* _Font,
                TPaintCallback _OnPaint);
    ~TDrawKernel() override = default;
    TDrawKernel(const TDrawKernel&) = delete;
    TDrawKernel& operator=(const TDrawKernel&) = delete;

    // ---- The current kernel ----
    // Neither none nor the no-op kernel may be activated.
    static void ActivateKernel(TDrawKernel* _Curr);
    static void DeactivateKernel();

    // ---- Implementation operations ----
    virtual bool GetValid() const = 0;
    virtual void OnValidate() = 0;
    virtual void OnInvalidate() = 0;
    virtual void OnDraw() = 0;
    virtual TPickResult OnPick() = 0;
    virtual TPickResult OnColorPick() = 0;
    virtual TVector3D OnScreenToR3(const TVector3D& V) = 0;
    virtual TVector3D OnR3ToScreen(const TVector3D& V) = 0;
    virtual TDrawPanel* GetPaintBox() const = 0;
    virtual void glBegin(std::uint32_t mode) = 0;
    virtual void glNormal3f(float nx, float ny, float nz) = 0;
    virtual void glTextur2f(float tu, float tv) {}
    virtual void glVertex3f(float x, float y, float z) = 0;
    virtual void glEnd() = 0;
    virtual void glxSetLineParams(double _Width, TLineMode _Pattern) = 0;
    virtual void glxLineBegin(std::uint32_t _Mode, double _Width, TLineMode _Pattern) = 0;
    virtual void glxLineEnd() = 0;
    virtual void glxSphere(double _Radius, std::int32_t _Slices) = 0;
    virtual void glxTube(double _BaseRadius, double _TopRadius, double _Height,
                         std::int32_t _Slices);
    virtual void glxTubeGrid(double _BaseRadius, double _TopRadius, double _Height,
                             std::int32_t _Slices);
    virtual void glxCubicSphere(double Radius);
    virtual void glxCubicSphereGrid(double Radius);
    virtual void glPushMatrix();
    virtual void glPopMatrix();
    virtual void glMultMatrix(const TMatrix& TM);
    virtual void glScalef(float x, float y, float z) = 0;
    virtual void glTranslatef(float x, float y, float z) = 0;
    virtual void glRotatef(float angle, float x, float y, float z) = 0;
    virtual void glPushName(std::uint32_t name) = 0;
    virtual void glPopName() = 0;
    virtual void glLineWidth(float width) = 0;
    virtual void glxSetColor4(float R, float G, float B, float A);
    virtual void glxSetLightPosition() = 0;
    virtual void glxSetLightProperties(TLightMode Mode) = 0;
    virtual void glxSetSurfMode() = 0;
    virtual void glxSetFaceMode() = 0;
    virtual void glxSetLineMode() = 0;
    virtual void glRasterPos3f(float x, float y, float z) = 0;
    virtual void glDrawPixels(std::int32_t width, std::int32_t height, std::uint32_t format,
                              std::uint32_t atype, const void* pixels) = 0;
    virtual void glxGetBitmap(const TPixelRect& _Rect, TBitmap24& _Res) = 0;
    virtual void glxPutBitmap(double X, double Y, double Z, const TBitmap24& BM) = 0;
    virtual void glxDrawText2D(double X, double Y, double Z, const std::string& S) = 0;
    virtual void glxMemoBitmapInit(std::int32_t MaxLines, std::int32_t MaxChars, TColor BackColor,
                                   const std::string& FontParams);
    virtual void glxMemoBitmapAdd(const std::string& Line);

    // ---- Passes ----
    void Validate();
    void Invalidate();
    void Draw();
    // The pass kind is piNone again on every way out.
    TPickResult Pick();
    TPickResult ColorPick();
    // The object whose pick-id colour covers more than 4 of the 9 pixels around the window
    // position (origin bottom left) in the last colour-pick image.
    bool TryGetColorPickObject(std::int32_t _MouseX, std::int32_t _MouseY, TObject*& ResObj) const;
    void NextTimeOnDrawOnly() { FNextTimeOnDrawOnly = true; }

    // ---- Coordinates ----
    TVector3D ScreenToR3(const TVector3D& V) { return OnScreenToR3(V); }
    TVector3D R3ToScreen(const TVector3D& V) { return OnR3ToScreen(V); }
    // The window position of a model point, and back.
    TVector3D R3ToView(const TVector3D& V);
    TVector3D ViewToR3(const TVector3D& V);
    // The pick position at the depth of the view centre, with the view direction.
    TVertex3D GetPickVertex3D(const TPickResult& PickResult);
    // 1 for a normal facing the viewer, -1 otherwise; FaceAlign when it is not 0.
    std::int32_t ViewDirFactor(const TVector3D& NV);
    TVector3D ViewDirNormal(const TVector3D& NV);

    // ---- Overloads ----
    void glNormal3f(const TVector3D& _N3);
    void glVertex3f(const TVector3D& _P3);
    void glVertex2f(float x, float y) { glVertex3f(x, y, 0.0f); }
    void glxSetLineParams(double _Width) { glxSetLineParams(_Width, lmSolid); }
    void glxSetLineParams(TLineMode _Pattern) { glxSetLineParams(1.0, _Pattern); }

    // ---- Composites ----
    // 1..6: the size class of a circle of radius x on the screen; a negative x names it.
    std::int32_t SliceClass(double x) const;
    void glxSphere(double _Radius);
    void glxSphereGrid(double _Radius);
    void glxSphereGrid(double _Radius, std::int32_t _Slices);
    void glxTube(double _BaseRadius, double _TopRadius, double _Height);
    void glxTubeGrid(double _BaseRadius, double _TopRadius, double _Height);
    void glxTubeSequence(const std::string& _Seq);
    void glxTubeSequenceGrid(const std::string& _Seq);

    // ---- Colours ----
    void glxSetColor3(float R, float G, float B);
    void glxSetColor5(float R, float G, float B, float F, std::int32_t BlackWhite);
    // BlackWhite > 0 white, < 0 black, else brightened by F percent and FadeColor (grey
    // tinted green under GrayColor).
    void glxSetColor6(float R, float G, float B, float A, float F, std::int32_t BlackWhite);
    void glxGetColor(float& R, float& G, float& B) const;
    void glxSetAdditionalAlpha(float A);

    // ---- Bitmaps and memo texts ----
    void glxGetBitmap(TBitmap24& Res);
    TPixelPoint glxMemoBitmapSize() const { return {FMemoWidth, FMemoHeight}; }
    void glxMemoBitmapDraw(double X, double Y, double Z);
    // Without DrawDirect a copy for the caller, else none (and the memo is put at X, Y, Z).
    std::unique_ptr<TBitmap24> glxMemoBitmapDrawEx(double X, double Y, double Z, bool Transparent,
                                                   bool Rotate90, bool DrawDirect);
    void ClearBackgroundBitmap() { FBackgroundBitmap.Clear(); }
    // The background gradient at the panel's size, put at the window's bottom-left corner.
    void DrawBackground();

    // ---- Internal memory ----
    void InitializeInternalMemory();
    void FinalizeInternalMemory();

    // ---- Accessors ----
    std::int32_t Id() const { return FId; }
    const std::string& Name() const { return FName; }
    TDrawPanel* Panel() const { return FPanel; }
    void SetPanel(TDrawPanel* Value) { FPanel = Value; }
    TDrawFont* Font() const { return FFont; }
    const TPaintCallback& OnPaint() const { return FOnPaint; }
    TDrawPanel* PaintBox() const { return GetPaintBox(); }
    TDoubleBufferMode DoubleBufferMode() const { return FDoubleBufferMode; }
    void SetDoubleBufferMode(TDoubleBufferMode Value);
    const TMatrix& VM() const { return FVM; }
    void SetVM(const TMatrix& Value);
    const TMatrix& VMI() const { return FVMI; }
    const TVector3D& ViewCenter() const { return FViewCenter; }
    void SetViewCenter(const TVector3D& Value) { FViewCenter = Value; }
    const TVector3D& ViewDir() const { return FViewDir; }
    const TTransformations& ViewTrans() const { return FViewTrans; }
    double ViewScale() const { return FViewTrans[ttScaleX]; }
    const TMatrix& WorldMatrix() const { return FWorldMatrix; }
    void SetWorldMatrix(const TMatrix& Value) { FWorldMatrix = Value; }
    TDrawKernelLocalViewDirStack& LocalViewDirStack() { return FLocalViewDirStack; }
    TColor BackgroundTopColor() const { return FBackgroundTopColor; }
    void SetBackgroundTopColor(TColor Value);
    TColor BackgroundMiddleColor() const { return FBackgroundMiddleColor; }
    void SetBackgroundMiddleColor(TColor Value);
    TColor BackgroundBottomColor() const { return FBackgroundBottomColor; }
    void SetBackgroundBottomColor(TColor Value);
    const TBitmap24& BackgroundBitmap() const { return FBackgroundBitmap; }
    bool Valid() const { return GetValid(); }
    bool Ready() const { return FReady; }
    bool PickingExternal() const { return FPickingInternal == piClassic; }
    TPickingInternal PickingInternal() const { return FPickingInternal; }
    TBitmap24& ColorPickBitmap() { return FColorPickBitmap; }
    bool NextTimeOnDrawOnlySet() const { return FNextTimeOnDrawOnly; }
    void ClearNextTimeOnDrawOnly() { FNextTimeOnDrawOnly = false; }
    TDrawClass Details() const { return FDetails; }
    void SetDetails(TDrawClass Value) { FDetails = Value; }
    TEdgeDrawMode DrawEdges() const { return FDrawEdges; }
    void SetDrawEdges(TEdgeDrawMode Value) { FDrawEdges = Value; }
    bool DrawNames() const { return FDrawNames; }
    void SetDrawNames(bool Value) { FDrawNames = Value; }
    float FadeColor() const { return FFadeColor; }
    void SetFadeColor(float Value) { FFadeColor = Value; }
    bool GrayColor() const { return FGrayColor; }
    void SetGrayColor(bool Value) { FGrayColor = Value; }
    double CircleResolution() const { return FCircleResolution; }
    void SetCircleResolution(double Value) { FCircleResolution = Value; }
    double BWEdgeWidth() const { return FBWEdgeWidth; }
    void SetBWEdgeWidth(double Value) { FBWEdgeWidth = Value; }
    double ShadeEdgeIntensity() const { return FShadeEdgeIntensity; }
    void SetShadeEdgeIntensity(double Value) { FShadeEdgeIntensity = Value; }
    std::int32_t FaceAlign() const { return FFaceAlign; }
    void SetFaceAlign(std::int32_t Value) { FFaceAlign = Value; }
    TFaceMode FaceMode() const { return FFaceMode; }
    void SetFaceMode(TFaceMode Value);
    TLightMode LightMode() const { return FLightMode; }
    void SetLightMode(TLightMode Value);
    float ColorR() const { return FColorR; }
    float ColorG() const { return FColorG; }
    float ColorB() const { return FColorB; }
    float ColorA() const { return FColorA; }
    const TBitmap24& MemoBitmap() const { return FMemoBitmap; }
    const TSysFontParams& MemoFont() const { return FMemoFont; }
    const std::vector<std::string>& MemoStrings() const { return FMemoStrings; }

    // ---- Public fields ----
    double BasisMassstab = 0.01;
    TVector3D AugPunktBasis{1, 0, 0};
    TVector3D AugPunktZiel{-1, 0, 0};
    TVector3D AugPunktNormale{0, 0, 1};
    TVector3D LichtPunktBasis{1, 0, 0};
    std::uint8_t GlobalAmbient = 0;
    std::uint8_t GlobalDiffuse = 0;
    std::uint8_t GlobalOpaque = 0;
    std::array<std::int32_t, 7> ViewParams{};
    std::int32_t MouseX = 0;
    std::int32_t MouseY = 0;
    TCallback OnStaticDraw;
    TCallback OnOriginDraw;
    TCallback OnDynamicDraw;
    TCallback OnOwnerDraw;

protected:
    bool FReady = false;

private:
    void TubeSequence(const std::string& _Seq, bool Grid);
    // Writes the memo lines into the memo bitmap sized for them; fills first when Fill.
    void RenderMemo(bool Fill);

    std::int32_t FId;
    std::string FName;
    TPickingInternal FPickingInternal = piNone;
    TBitmap24 FColorPickBitmap;
    TDrawPanel* FPanel; // borrowed
    TDrawFont* FFont;   // borrowed
    TPaintCallback FOnPaint;
    TDoubleBufferMode FDoubleBufferMode = dbApplication;
    TMatrix FVM = ZeroMatrix;
    TMatrix FVMI = ZeroMatrix;
    TVector3D FViewCenter = ZeroVector3D;
    TVector3D FViewDir = ZeroVector3D;
    TTransformations FViewTrans{};
    TDrawKernelLocalViewDirStack FLocalViewDirStack;
    TMatrix FWorldMatrix = ZeroMatrix;
    TBitmap24 FBackgroundBitmap;
    TColor FBackgroundTopColor = 0;
    TColor FBackgroundMiddleColor = 0;
    TColor FBackgroundBottomColor = 0;
    bool FNextTimeOnDrawOnly = false;
    TDrawClass FDetails = dcNormal;
    TEdgeDrawMode FDrawEdges = ecOff;
    bool FDrawNames = true;
    float FFadeColor = 1.0f;
    bool FGrayColor = false;
    double FCircleResolution = 20;
    double FBWEdgeWidth = 2;
    double FShadeEdgeIntensity = 5;
    std::int32_t FFaceAlign = 1;
    TFaceMode FFaceMode = fMinus;
    TLightMode FLightMode = lmOff;
    float FColorR = 0, FColorG = 0, FColorB = 0, FColorA = 0;
    std::int32_t FMemoWidth = 0;
    std::int32_t FMemoHeight = 0;
    std::vector<std::string> FMemoStrings;
    TBitmap24 FMemoBitmap;
    TSysFontParams FMemoFont;
    TColor FMemoBackColor = 0;
};

// The kernel that glx calls in direct mode reach; the no-op kernel unless a view draws.
TDrawKernel* CurrentDrawKernel();
// A kernel other than the no-op kernel is current.
bool IsDrawKernelActive();
TDrawKernel* DrawKernelDummyInstance();
TDrawKernel::TInternalMemoryObjectList& InternalMemoryObjects();
// The number the last kernel made took (the no-op kernel made at start takes 1).
std::int32_t DrawKernelCounter();

// Module start: the no-op kernel current, the registry of internal memory objects.
void DrawKernelInitialize();
void DrawKernelFinalize();
