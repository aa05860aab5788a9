// The drawing interface: current kernel, passes, view transformation, composites, colours,
// memo text bitmaps and the registry of internal memory objects.
#include "DrawKernel.h"

#include <algorithm>
#include <cmath>

#include "DrawKernelDummy.h"
#include "SysBase.h"
#include "SysCompilableGraphicObject.h"
#include "SysMath.h"
#include "SysRtti.h"
#include "SysTubeSeq.h"
#include "SysMathConst.h"

// Keeps the state that drawing kernels share and builds larger figures from a few primitive calls.
// DrawKernelInitialize creates the dummy kernel and the list of memory objects, so it must run
// before a kernel is activated or a memory object is initialised. SetVM stores the view matrix
// with its inverse and restarts the local view direction, which the matrix calls then keep in step
// with the model so that facing can be judged in local coordinates. Spheres, tubes and tube
// sequences take their slice count from their size on screen. Memo texts are collected line by
// line and become a bitmap only when drawn.
QV_RTTI_CLASS(DrawKernel, TDrawKernelLocalViewDirStack) {}
QV_RTTI_CLASS(DrawKernel, TDrawKernel) {}
QV_RTTI_NESTED_CLASS(DrawKernel, TDrawKernel::TInternalMemoryObject,
                     "TDrawKernel.TInternalMemoryObject") {}
QV_RTTI_NESTED_CLASS(DrawKernel, TDrawKernel::TInternalMemoryObjectList,
                     "TDrawKernel.TInternalMemoryObjectList") {}

namespace {
// Not owned. Null before the start and after the end of the unit, and the dummy while no real
// kernel is active.
TDrawKernel* GCurrentKernel = nullptr;
std::unique_ptr<TDrawKernel> GDummyKernel;
std::unique_ptr<TDrawKernel::TInternalMemoryObjectList> GInternalMemoryObjects;
std::int32_t GDrawKernelCounter = 0;

} // namespace

// ---- Local view direction ----

void TDrawKernelLocalViewDirStack::Assign(const TVector3D& _Value) {
    // A new base direction starts from an empty stack, so SetVM must not be called between a
    // glPushMatrix and its glPopMatrix.
    if (Count() > 0) {
        Clear();
    }
    FBasicValue = _Value;
    // Makes the next Value recompute the cached direction from the new base.
    Invalidate();
}

void TDrawKernelLocalViewDirStack::Apply(const TMatrix& TM) {
    // TM is the left factor and the accumulated matrix the right one; matrix products do not
    // commute, so the order matters.
    SetValue(MultiplyMatrix(TM, TMatrixStack::Value()));
}

// Carries the base direction into local coordinates through the inverse of the accumulated matrix,
// and does so only when the stack has changed since the last call. The matrix must therefore be
// invertible.
TVector3D TDrawKernelLocalViewDirStack::Value() {
    if (!Valid()) {
        const TMatrix m = TMatrixStack::Value();
        // Reading the matrix must also mark the stack valid, otherwise the cached direction would
        // never be used.
        QV_ASSERT(Valid());
        // Normalised, so a scaling in the matrix does not change the length; ViewDirFactor relies
        // on a unit vector.
        FAppliedValue = TransformDirectionNormalized3D(FBasicValue, InvertMatrix(m));
    }
    return FAppliedValue;
}

// ---- Internal memory objects ----

TDrawKernel::TInternalMemoryObject::~TInternalMemoryObject() {
    // Dependents point back here; their links are cleared so that their own destructors do not
    // reach into a freed object.
    for (TInternalMemoryObject* d : FDependents) {
        d->FSibbling = nullptr;
    }
    if (FSibbling) {
        std::erase(FSibbling->FDependents, this);
    }
    // An object may outlive DrawKernelFinalize. The list is then gone, and asking
    // InternalMemoryObjects for it would fail its assertion.
    if (FDrawKernel && GInternalMemoryObjects) {
        GInternalMemoryObjects->Unregister(this);
    }
}

void TDrawKernel::TInternalMemoryObject::Initialize(TDrawKernel* _DrawKernel,
                                                    TInternalMemoryObject* _Sibbling) {
    FDrawKernel = _DrawKernel;
    // Register asserts that the object is not yet listed, and Finalize leaves it listed, so
    // Initialize may run only once per object.
    InternalMemoryObjects().Register(this);
    FSibbling = _Sibbling;
    if (_Sibbling) {
        _Sibbling->FDependents.push_back(this);
    }
    // Runs after the kernel and sibling links are set, so the derived code can use them; the state
    // changes only once it has returned.
    DoInitialize();
    SetInitStateInitialized(FState);
}

void TDrawKernel::TInternalMemoryObject::Finalize() {
    // Gives up the content only: the registration and the sibling links last until the destructor.
    DoFinalize();
    SetInitStateFinalized(FState);
}

void TDrawKernel::TInternalMemoryObjectList::Initialize() {
    // The loop walks FList itself, so no Validate may register or remove an object; the same holds
    // for Invalidate below.
    for (TInternalMemoryObject* o : FList) {
        o->Validate();
    }
}

void TDrawKernel::TInternalMemoryObjectList::Finalize() {
    for (TInternalMemoryObject* o : FList) {
        o->Invalidate();
    }
}

void TDrawKernel::TInternalMemoryObjectList::Register(TInternalMemoryObject* Value) {
    QV_ASSERT(std::find(FList.begin(), FList.end(), Value) == FList.end());
    FList.push_back(Value);
}

void TDrawKernel::TInternalMemoryObjectList::Unregister(TInternalMemoryObject* Value) {
    std::erase(FList, Value);
}

// ---- Kernel ----

TDrawKernel::TDrawKernel(const std::string& _Name, TDrawPanel* _Panel, TDrawFont* _Font,
                         TPaintCallback _OnPaint)
    : FId(++GDrawKernelCounter), FName(_Name), FPanel(_Panel), FFont(_Font),
      FOnPaint(std::move(_OnPaint)) {}

void TDrawKernel::ActivateKernel(TDrawKernel* _Curr) {
    // Checked before the store, so that a refused kernel never becomes current.
    QV_ASSERT(_Curr != nullptr && _Curr != GDummyKernel.get());
    // Only the pointer is kept: the caller must call DeactivateKernel before the kernel is
    // destroyed.
    GCurrentKernel = _Curr;
}

void TDrawKernel::DeactivateKernel() {
    // Falls back to the dummy instead of null, so code that draws outside a pass still finds a
    // kernel.
    GCurrentKernel = GDummyKernel.get();
}

TDrawKernel* CurrentDrawKernel() {
    return GCurrentKernel;
}

bool IsDrawKernelActive() {
    return GCurrentKernel != nullptr && GCurrentKernel != GDummyKernel.get();
}

TDrawKernel* DrawKernelDummyInstance() {
    return GDummyKernel.get();
}

TDrawKernel::TInternalMemoryObjectList& InternalMemoryObjects() {
    QV_ASSERT_MSG(GInternalMemoryObjects, "DrawKernel not initialised");
    return *GInternalMemoryObjects;
}

std::int32_t DrawKernelCounter() {
    return GDrawKernelCounter;
}

void DrawKernelInitialize() {
    // Numbering starts over: the dummy made next gets id 1 and the first real kernel id 2.
    GDrawKernelCounter = 0;
    GDummyKernel = std::make_unique<TDrawKernelDummy>("Dummy", nullptr, nullptr, nullptr);
    GDummyKernel->SetDetails(dcDetailed);
    GCurrentKernel = GDummyKernel.get();
    GInternalMemoryObjects = std::make_unique<TDrawKernel::TInternalMemoryObjectList>();
}

void DrawKernelFinalize() {
    // Cleared first, as it may point to the dummy that is freed next.
    GCurrentKernel = nullptr;
    GDummyKernel.reset();
    // Goes last; memory objects destroyed after this find no list and skip their removal.
    GInternalMemoryObjects.reset();
}

// ---- Passes ----

void TDrawKernel::Validate() {
    if (!GetValid()) {
        OnValidate();
    }
}

void TDrawKernel::Invalidate() {
    if (GetValid()) {
        OnInvalidate();
    }
}

void TDrawKernel::Draw() {
    FPickingInternal = piNone;
    OnDraw();
}

namespace {
// Puts the picking mode back to piNone when Pick or ColorPick ends, also when it ends by an
// exception.
struct TPickingReset {
    TDrawKernel::TPickingInternal& Field;
    ~TPickingReset() { Field = TDrawKernel::piNone; }
};
} // namespace

TPickResult TDrawKernel::Pick() {
    FPickingInternal = piClassic;
    TPickingReset reset{FPickingInternal};
    return OnPick();
}

TPickResult TDrawKernel::ColorPick() {
    FPickingInternal = piColor;
    TPickingReset reset{FPickingInternal};
    return OnColorPick();
}

bool TDrawKernel::TryGetColorPickObject(std::int32_t _MouseX, std::int32_t _MouseY,
                                        TObject*& ResObj) const {
    // Set first, so that the early returns with false leave null and not an old object.
    ResObj = nullptr;
    const TBitmap24& bm = FColorPickBitmap;
    // The image is the whole window, so its bottom row is window row 0.
    const int cx = _MouseX;
    // MouseY counts upwards from the bottom: in an image 600 high, MouseY 0 reads row 599.
    const int cy = bm.Height() - 1 - _MouseY;
    if (!bm.Contains(cx, cy)) {
        return false;
    }
    const TColor centre = bm.Pixel(cx, cy);
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (bm.Contains(cx + dx, cy + dy) && bm.Pixel(cx + dx, cy + dy) == centre) {
                ++count;
            }
        }
    }
    // At least 5 of the 3 by 3 pixels, the centre included, must share the colour. A line one
    // pixel wide gives 3 and the corner of an area 4, both refused; a straight border gives 6 and
    // passes. Neighbours outside the image do not count, so a corner pixel of the window reaches 4
    // at most and never hits.
    if (count <= 4 || !PickIdDictExists()) {
        return false;
    }
    return PickIdDictInstance().TryFindObject(centre, ResObj);
}

// ---- Coordinates and facing ----

void TDrawKernel::SetVM(const TMatrix& Value) {
    FVM = Value;
    // Value must be invertible: the inverse serves ViewToR3 and the view direction.
    FVMI = InvertMatrix(Value);
    DecomposeMatrix(FVM, FViewTrans);
    FViewDir = TransformDirectionNormalized3D(AugPunktBasis, FVMI);
    // Restarts the facing stack, whose base would otherwise remain the direction of the previous
    // view.
    FLocalViewDirStack.Assign(FViewDir);
}

TVector3D TDrawKernel::R3ToView(const TVector3D& V) {
    // Moves the view centre to the origin before the matrix applies; ViewToR3 undoes the same
    // steps in reverse order.
    return R3ToScreen(TransformPoint3D(SubtractVector3D(V, FViewCenter), FVM));
}

TVector3D TDrawKernel::ViewToR3(const TVector3D& V) {
    return AddVector3D(TransformPoint3D(ScreenToR3(V), FVMI), FViewCenter);
}

TVertex3D TDrawKernel::GetPickVertex3D(const TPickResult& PickResult) {
    // The mouse gives only x and y, so the depth is borrowed from the view centre: the picked
    // point lies at that depth, and FViewDir gives the line through it.
    const TVector3D c = R3ToView(FViewCenter);
    // Checks that the way to the view and back returns the same point, without which the picked
    // point would be meaningless.
    QV_ASSERT(SameVector3D(ViewToR3(c), FViewCenter, 1e-6));
    const TVector3D p = ViewToR3(
        {static_cast<double>(PickResult.MouseX), static_cast<double>(PickResult.MouseY), c[2]});
    return {p, FViewDir};
}

std::int32_t TDrawKernel::ViewDirFactor(const TVector3D& NV) {
    // A value other than 0 overrides the geometric test and is returned as it stands.
    if (FFaceAlign != 0) {
        return FFaceAlign;
    }
    // For unit vectors the squared distance is 2 - 2cos of the angle, so below 2 means less than
    // 90 degrees: 60 degrees gives 1 and the factor 1, 120 degrees gives 3 and -1. Exactly 90
    // degrees counts as -1. NV must have unit length.
    return SquaredDistance3D(NV, FLocalViewDirStack.Value()) < 2.0 ? 1 : -1;
}

TVector3D TDrawKernel::ViewDirNormal(const TVector3D& NV) {
    TVector3D r = NV;
    ScaleDoubles(r, ViewDirFactor(NV));
    return r;
}

// ---- Mode setters ----

void TDrawKernel::SetDoubleBufferMode(TDoubleBufferMode Value) {
    if (Value != FDoubleBufferMode) {
        FDoubleBufferMode = Value;
        Invalidate();
    }
}

void TDrawKernel::SetFaceMode(TFaceMode Value) {
    if (Value == FFaceMode) {
        return;
    }
    switch (Value) {
    case fMinus:
        glxSetSurfMode();
        break;
    case fZero:
        glxSetFaceMode();
        break;
    case fPlus:
        glxSetLineMode();
        break;
    }
    // Stored only after the switch, so a mode call that raises leaves the old mode and the next
    // attempt is not skipped.
    FFaceMode = Value;
}

void TDrawKernel::SetLightMode(TLightMode Value) {
    if (Value != FLightMode) {
        // Called before the store: if it raises, the old mode stays recorded and a repeated call
        // tries again.
        glxSetLightProperties(Value);
        FLightMode = Value;
    }
}

void TDrawKernel::SetBackgroundTopColor(TColor Value) {
    if (Value != FBackgroundTopColor) {
        FBackgroundTopColor = Value;
        // DrawBackground compares only sizes, so a new colour would not show unless the bitmap is
        // cleared here.
        ClearBackgroundBitmap();
    }
}

void TDrawKernel::SetBackgroundMiddleColor(TColor Value) {
    if (Value != FBackgroundMiddleColor) {
        FBackgroundMiddleColor = Value;
        ClearBackgroundBitmap();
    }
}

void TDrawKernel::SetBackgroundBottomColor(TColor Value) {
    if (Value != FBackgroundBottomColor) {
        FBackgroundBottomColor = Value;
        ClearBackgroundBitmap();
    }
}

void TDrawKernel::DrawBackground() {
    if (!FPanel) {
        return;
    }
    const int w = FPanel->ClientWidth();
    const int h = FPanel->ClientHeight();
    // The gradient is computed again only when the panel's size no longer matches the bitmap.
    if (FBackgroundBitmap.Width() != w || FBackgroundBitmap.Height() != h) {
        FBackgroundBitmap.FillGradient3(FBackgroundTopColor, FBackgroundMiddleColor,
                                        FBackgroundBottomColor, w, h);
    }
    const TVector3D p = ScreenToR3({1e-6, 1e-6, 0.9});
    glxPutBitmap(p[0], p[1], p[2], FBackgroundBitmap);
}

void TDrawKernel::InitializeInternalMemory() {
    // The list is shared by all kernels, so this validates the objects of other kernels too.
    InternalMemoryObjects().Initialize();
}

void TDrawKernel::FinalizeInternalMemory() {
    InternalMemoryObjects().Finalize();
}

// ---- Matrix stack defaults ----

void TDrawKernel::glPushMatrix() {
    // The base version tracks only the local view direction; without it ViewDirFactor would judge
    // facing by the wrong matrix.
    FLocalViewDirStack.Push();
}

void TDrawKernel::glPopMatrix() {
    FLocalViewDirStack.Pop();
}

void TDrawKernel::glMultMatrix(const TMatrix& TM) {
    FLocalViewDirStack.Apply(TM);
}

void TDrawKernel::glNormal3f(const TVector3D& _N3) {
    glNormal3f(static_cast<float>(_N3[0]), static_cast<float>(_N3[1]), static_cast<float>(_N3[2]));
}

void TDrawKernel::glVertex3f(const TVector3D& _P3) {
    glVertex3f(static_cast<float>(_P3[0]), static_cast<float>(_P3[1]), static_cast<float>(_P3[2]));
}

// ---- Composites ----

std::int32_t TDrawKernel::SliceClass(double x) const {
    if (x < 0) {
        // A negative size asks for a fixed class instead of one by screen size: -8 gives 8, and
        // -0.3 rounds to 0 and is raised to 1.
        return static_cast<std::int32_t>(std::max<std::int64_t>(1, RoundHalfAway(-x)));
    }
    // With scale 2, size 10 and resolution 1, v is 20. The limits are exclusive, so that is class
    // 3, which the callers turn into 12 slices. Sizes from 0 up give classes 2 to 6, or 8 to 24
    // slices.
    const double v = ViewScale() * x * FCircleResolution;
    if (v > 250) {
        return 6;
    }
    if (v > 50) {
        return 5;
    }
    if (v > 20) {
        return 4;
    }
    if (v > 5) {
        return 3;
    }
    return 2;
}

void TDrawKernel::glxSphere(double _Radius) {
    glxSphere(_Radius, 4 * SliceClass(_Radius));
}

void TDrawKernel::glxSphereGrid(double _Radius) {
    glxSphereGrid(_Radius, 4 * SliceClass(_Radius));
}

void TDrawKernel::glxSphereGrid(double _Radius, std::int32_t _Slices) {
    if (_Slices <= 0) {
        return;
    }
    const int h = _Slices / 2;
    std::vector<double> latSin(static_cast<std::size_t>(h) + 1), latCos(latSin.size());
    for (int a = 0; a <= h; ++a) {
        // Latitudes run from pole to pole, both included: 8 slices make h 4 and five latitudes 45
        // degrees apart.
        const double t = a * Pi / h - Pi / 2;
        latSin[static_cast<std::size_t>(a)] = std::sin(t);
        latCos[static_cast<std::size_t>(a)] = std::cos(t);
    }
    // One entry more than there are slices, so that the last point of a circle falls on the first
    // and closes the strip.
    std::vector<double> lonSin(static_cast<std::size_t>(_Slices) + 1), lonCos(lonSin.size());
    for (int a = 0; a <= _Slices; ++a) {
        const double t = a * 2 * Pi / _Slices;
        lonSin[static_cast<std::size_t>(a)] = std::sin(t);
        lonCos[static_cast<std::size_t>(a)] = std::cos(t);
    }
    auto point = [&](std::size_t lon, std::size_t lat) {
        glVertex3f(TVector3D{lonCos[lon] * latCos[lat], lonSin[lon] * latCos[lat], latSin[lat]});
    };
    glPushMatrix();
    const auto r = static_cast<float>(_Radius);
    glScalef(r, r, r);
    // Leaves out the first and last latitude, which are the poles and would shrink to points.
    for (int i = 1; i < h; ++i) {
        glBegin(GLPrim::LineStrip);
        for (int j = 0; j <= _Slices; ++j) {
            point(static_cast<std::size_t>(j), static_cast<std::size_t>(i));
        }
        glEnd();
    }
    for (int j = 0; j < _Slices; ++j) {
        glBegin(GLPrim::LineStrip);
        for (int k = 0; k <= h; ++k) {
            point(static_cast<std::size_t>(j), static_cast<std::size_t>(k));
        }
        glEnd();
    }
    glPopMatrix();
}

void TDrawKernel::glxTube(double _BaseRadius, double _TopRadius, double _Height,
                          std::int32_t _Slices) {
    if (_Slices <= 0) {
        return;
    }
    const TSinCos::TSinCosItem& sc = TSinCos::GetItem(_Slices);
    glBegin(GLPrim::QuadStrip);
    for (int s = 0; s <= _Slices; ++s) {
        const double c = sc.Cos()[static_cast<std::size_t>(s)];
        const double n = sc.Sin()[static_cast<std::size_t>(s)];
        const TVector3D pb{_BaseRadius * c, _BaseRadius * n, 0};
        const TVector3D pt{_TopRadius * c, _TopRadius * n, _Height};
        const TVector3D t{-n, c, 0};
        // Tangent cross slant gives the normal. On a cylinder at s = 0, (0,1,0) cross (0,0,1) is
        // (1,0,0), pointing outwards; a cone from radius 1 to 0 over height 1 gives (0.71,0,0.71).
        // A negative height turns the normal inwards.
        glNormal3f(NormalizedCross3D(t, Normalized3D(SubtractVector3D(pt, pb))));
        glVertex3f(pb);
        glVertex3f(pt);
    }
    glEnd();
}

void TDrawKernel::glxTubeGrid(double _BaseRadius, double _TopRadius, double _Height,
                              std::int32_t _Slices) {
    if (_Slices <= 0) {
        return;
    }
    const TSinCos::TSinCosItem& sc = TSinCos::GetItem(_Slices);
    auto circlePoint = [&](int i, double r, double z) {
        glVertex3f(TVector3D{r * sc.Cos()[static_cast<std::size_t>(i)],
                             r * sc.Sin()[static_cast<std::size_t>(i)], z});
    };
    auto circle = [&](double r, double z) {
        glBegin(GLPrim::LineLoop);
        // Stops before _Slices because a line loop closes itself, unlike the quad strip in
        // glxTube.
        for (int i = 0; i < _Slices; ++i) {
            circlePoint(i, r, z);
        }
        glEnd();
    };
    // A radius of 0 is the tip of a cone, where there is no circle to draw.
    if (_BaseRadius > 0) {
        circle(_BaseRadius, 0);
    }
    if (_TopRadius > 0) {
        circle(_TopRadius, _Height);
    }
    if (FDrawEdges == ecBlackWhite) {
        glBegin(GLPrim::Lines);
        // Side lines stand at every fourth point only: 24 slices give 6 lines, at points 0, 4 and
        // so on up to 20.
        for (int k = 0; k < _Slices / 4; ++k) {
            circlePoint(4 * k, _BaseRadius, 0);
            circlePoint(4 * k, _TopRadius, _Height);
        }
        glEnd();
    }
}

void TDrawKernel::glxTube(double _BaseRadius, double _TopRadius, double _Height) {
    // The larger radius decides for both ends, since one strip needs the same count at base and
    // top.
    glxTube(_BaseRadius, _TopRadius, _Height, 4 * SliceClass(std::max(_BaseRadius, _TopRadius)));
}

void TDrawKernel::glxTubeGrid(double _BaseRadius, double _TopRadius, double _Height) {
    glxTubeGrid(_BaseRadius, _TopRadius, _Height,
                4 * SliceClass(std::max(_BaseRadius, _TopRadius)));
}

void TDrawKernel::glxTubeSequence(const std::string& _Seq) {
    TubeSequence(_Seq, false);
}

void TDrawKernel::glxTubeSequenceGrid(const std::string& _Seq) {
    TubeSequence(_Seq, true);
}

// Draws one tube between each pair of neighbouring points, where a point holds a radius and a
// height. Fewer than two points draw nothing.
void TDrawKernel::TubeSequence(const std::string& _Seq, bool Grid) {
    TSysTubeSeqParams params;
    params.Init(_Seq);
    // One count for the whole sequence, so that the rings of neighbouring segments meet vertex on
    // vertex.
    const std::int32_t slices = 4 * SliceClass(params.BaseRadius());
    const auto& pts = params.Points();
    for (std::size_t k = 1; k < pts.size(); ++k) {
        TVector2D p0 = pts[k - 1];
        TVector2D p1 = pts[k];
        // Grid segments go upwards; solid ones keep their order and so their orientation.
        if (Grid && p1[1] < p0[1]) {
            std::swap(p0, p1);
        }
        QV_ASSERT(!Grid || p1[1] - p0[1] >= 0);
        glPushMatrix();
        // A tube starts at z 0, so it is moved to its lower point: for (5,10) and (3,12) the
        // origin goes to 10 and a tube from radius 5 to 3 with height 2 follows.
        glTranslatef(0, 0, static_cast<float>(p0[1]));
        if (Grid) {
            glxTubeGrid(p0[0], p1[0], p1[1] - p0[1], slices);
        } else {
            glxTube(p0[0], p1[0], p1[1] - p0[1], slices);
        }
        glPopMatrix();
    }
}

void TDrawKernel::glxCubicSphere(double Radius) {
    glPushMatrix();
    const auto r = static_cast<float>(Radius);
    glScalef(r, r, r);
    for (const TCubicSphereSide& f : CubicSphereSides) {
        glBegin(GLPrim::TriangleFan);
        // One normal for the whole fan, so a side is shaded as a flat face.
        glNormal3f(f.N[0], f.N[1], f.N[2]);
        for (const auto& v : f.V) {
            glVertex3f(v[0], v[1], v[2]);
        }
        glEnd();
    }
    glPopMatrix();
}

void TDrawKernel::glxCubicSphereGrid(double Radius) {
    QV_ASSERT_MSG(false, "glxCubicSphereGrid not supported");
}

// ---- Colours ----

void TDrawKernel::glxSetColor4(float R, float G, float B, float A) {
    FColorR = R;
    FColorG = G;
    FColorB = B;
    FColorA = A;
}

void TDrawKernel::glxSetColor3(float R, float G, float B) {
    // Scales the opacity from 0..255 to 0..1: 255 gives 1 and 51 gives 0.2.
    glxSetColor4(R, G, B, GlobalOpaque / 255.0f);
}

void TDrawKernel::glxSetColor5(float R, float G, float B, float F, std::int32_t BlackWhite) {
    // Keeps the alpha that is currently set.
    glxSetColor6(R, G, B, FColorA, F, BlackWhite);
}

void TDrawKernel::glxSetColor6(float R, float G, float B, float A, float F,
                               std::int32_t BlackWhite) {
    // A positive value forces white and a negative one black; F, the fade and the grey mode are
    // then ignored, and only A still counts.
    if (BlackWhite > 0) {
        glxSetColor4(1, 1, 1, A);
        return;
    }
    if (BlackWhite < 0) {
        glxSetColor4(0, 0, 0, A);
        return;
    }
    // F is a change in percent: 20 gives 1.2, and -100 gives 0 and thus black.
    const float d = (F / 100 + 1) * FFadeColor;
    float r, g, b;
    if (FGrayColor) {
        // The weights add up to 1, so the grey keeps the brightness range. It is then tinted
        // green: white at d = 1 becomes about (0.24, 0.42, 0.24).
        const float grey = (0.56f * R + 0.33f * G + 0.11f * B) * d;
        r = grey * 62 / 255;
        g = grey * 108 / 255;
        b = grey * 62 / 255;
    } else {
        r = R * d;
        g = G * d;
        b = B * d;
    }
    // Brightening can pass 1, as with 0.9 * 1.2 = 1.08; only the three colour parts are limited,
    // alpha is passed on as given.
    auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    glxSetColor4(clamp(r), clamp(g), clamp(b), A);
}

void TDrawKernel::glxGetColor(float& R, float& G, float& B) const {
    R = FColorR;
    G = FColorG;
    B = FColorB;
}

void TDrawKernel::glxSetAdditionalAlpha(float A) {
    // Multiplies the current alpha, so calls add up: 0.5 twice leaves a quarter until a colour
    // call sets it anew.
    glxSetColor4(FColorR, FColorG, FColorB, FColorA * A);
}

// ---- Bitmaps and memo texts ----

void TDrawKernel::glxGetBitmap(TBitmap24& Res) {
    // Without a panel the rectangle is empty.
    const int w = FPanel ? FPanel->ClientWidth() : 0;
    const int h = FPanel ? FPanel->ClientHeight() : 0;
    glxGetBitmap(TPixelRect{0, 0, w, h}, Res);
}

// Starts a memo: it must come before the glxMemoBitmapAdd calls, which measure with the font set
// here, and before drawing. The lines stay after a draw until the next call clears them.
void TDrawKernel::glxMemoBitmapInit(std::int32_t MaxLines, std::int32_t MaxChars, TColor BackColor,
                                    const std::string& FontParams) {
    FMemoFont.SetText(FontParams);
    // The size from FontParams follows the view scale and stays within 1 to 56: size 10 at scale 5
    // stays 10, at scale 50 it would be 100 and becomes 56.
    FMemoFont.Size = static_cast<int>(
        std::clamp<std::int64_t>(RoundHalfAway(FMemoFont.Size * ViewScale() / 5), 1, 56));
    FMemoBackColor = BackColor;
    FMemoStrings.clear();
    FMemoWidth = 0;
    FMemoHeight = 0;
}

void TDrawKernel::glxMemoBitmapAdd(const std::string& Line) {
    FMemoStrings.push_back(Line);
    const TPixelPoint e = TextRaster().TextExtent(FMemoFont, Line);
    // The widest line sets the width, while the heights add up.
    FMemoWidth = std::max(FMemoWidth, e.X);
    FMemoHeight += e.Y;
}

void TDrawKernel::RenderMemo(bool Fill) {
    // Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8, and 0 without text becomes 4. A second
    // draw therefore leaves the width unchanged.
    FMemoWidth = ((FMemoWidth - 1) / 4) * 4 + 4;
    // A fresh image, so nothing of an earlier memo shows through a transparent one.
    FMemoBitmap = TBitmap24(FMemoWidth, std::max(FMemoHeight, 4));
    if (Fill) {
        FMemoBitmap.FillRect({0, 0, FMemoWidth, FMemoHeight}, FMemoBackColor);
    }
    const TTextRaster& raster = TextRaster();
    int y = 0;
    for (const std::string& line : FMemoStrings) {
        raster.TextOut(FMemoBitmap, 0, y, FMemoFont, line);
        // Steps by the same extents that glxMemoBitmapAdd summed, so the last line ends at
        // FMemoHeight.
        y += raster.TextExtent(FMemoFont, line).Y;
    }
}

void TDrawKernel::glxMemoBitmapDraw(double X, double Y, double Z) {
    RenderMemo(true);
    glxPutBitmap(X, Y, Z, FMemoBitmap);
}

std::unique_ptr<TBitmap24> TDrawKernel::glxMemoBitmapDrawEx(double X, double Y, double Z,
                                                            bool Transparent, bool Rotate90,
                                                            bool DrawDirect) {
    RenderMemo(!Transparent);
    FMemoBitmap.Transparent = true;
    FMemoBitmap.TransparentAuto = true;
    if (Rotate90) {
        const TBitmap24 b2 = FMemoBitmap;
        TBitmap24 b3(b2.Height(), b2.Width());
        b3.Transparent = b2.Transparent;
        b3.TransparentAuto = false;
        // The turn moves another pixel into this corner, so the transparent colour is taken from
        // the unturned image and the automatic choice is switched off.
        b3.TransparentColor = b2.Pixel(0, 0);
        const int h3 = b3.Height();
        for (int i = 0; i < b3.Width(); ++i) {
            for (int j = 0; j < h3; ++j) {
                // A quarter turn to the left, so the text reads upwards: from an image 8 wide and
                // 4 high, pixel (0,0) goes to (0,7) and (7,0) to (0,0).
                b3.SetPixel(i, h3 - 1 - j, b2.Pixel(j, i));
            }
        }
        FMemoBitmap = std::move(b3);
    }
    if (DrawDirect) {
        glxPutBitmap(X, Y, Z, FMemoBitmap);
        // Null means that the bitmap was drawn here; otherwise the caller gets a copy of its own
        // and has to draw it.
        return nullptr;
    }
    return std::make_unique<TBitmap24>(FMemoBitmap);
}
