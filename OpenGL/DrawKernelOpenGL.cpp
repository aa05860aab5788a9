// The OpenGL drawing kernel: passes, projections, selection and colour picking, light,
// lines, quadrics and bitmaps.
#include "DrawKernelOpenGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysHelper.h"
#include "SysRtti.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysWinDirs.h"

// Draws a view's scene with fixed-function OpenGL and finds what lies under the mouse. OnDraw,
// OnPick and OnColorPick each open the context, set up the projections and run the same
// RenderScene, which calls the view's callbacks; the picks differ in reading a select buffer or
// the drawn colours afterwards. SetupProjection has to run before RenderScene, as it fills the
// viewport and the three matrices that the surface, face and line modes switch between.
// RenderScene saves the modelview matrix, and from these saved values the coordinate conversions
// work once the pass is over.
QV_RTTI_CLASS(DrawKernelOpenGL, TDrawKernelOpenGL) {}

namespace {
// Closes the context on each way out of the scope, so an exception from a drawing callback cannot
// leave it open.
struct TCloseContext {
    TOpenGLContext& C;
    ~TCloseContext() { C.Close(); }
};

// Copies in storage order without transposing, so GL's column-major layout carries over.
TMatrix ToMatrix(const TDrawKernelOpenGL::TGLMatrixd& M) {
    TMatrix r;
    std::copy(M.begin(), M.end(), r.begin());
    return r;
}

// GL scales select-buffer depths to the full 32-bit range: 0 gives 0.0 and 4294967295 gives 1.0.
double Depth(std::uint32_t V) {
    return V / 4294967295.0;
}
} // namespace

TDrawKernelOpenGL::TDrawKernelOpenGL(const std::string& _Name, TDrawPanel* _Panel, TDrawFont* _Font,
                                     TPaintCallback _OnPaint)
    : TDrawKernel(_Name, _Panel, _Font, std::move(_OnPaint)) {
    FGLContext = std::make_unique<TOpenGLContext>(_Panel);
    FReady = true;
}

TDrawKernelOpenGL::~TDrawKernelOpenGL() {
    // Goes in the destructor's body, before members and base are destroyed, because the callbacks
    // handed over in OnValidate capture this.
    FGLContext.reset();
    SelectBuffer.clear();
}

std::unique_ptr<TDrawKernel> CreateOpenGLDrawKernel(const std::string& Name, TDrawPanel* Panel,
                                                    TDrawFont* Font,
                                                    TDrawKernel::TPaintCallback OnPaint) {
    return std::make_unique<TDrawKernelOpenGL>(Name, Panel, Font, std::move(OnPaint));
}

// The leading :: reaches GL's own function, here and in the forwarders below; without it the
// member would call itself without end.
void TDrawKernelOpenGL::glGetIntegerv(std::uint32_t pname, std::int32_t* params) {
    ::glGetIntegerv(pname, params);
}

bool TDrawKernelOpenGL::GetValid() const {
    // The null test comes first, so a kernel whose context is already released counts as invalid.
    return FGLContext && FGLContext->Initialized();
}

TDrawPanel* TDrawKernelOpenGL::GetPaintBox() const {
    return FGLContext->PaintBox();
}

// ---- Validity ----

void TDrawKernelOpenGL::OnValidate() {
    // These callbacks capture this, so the kernel must outlive the context's use of them.
    FGLContext->InitializeRenderingContext([this](TOpenGLContext*) { InitializeInternalMemory(); },
                                           nullptr,
                                           [this](TDrawPanel* Sender) {
                                               if (OnPaint()) {
                                                   OnPaint()(Sender);
                                               }
                                           },
                                           [this](TOpenGLContext*) { FinalizeInternalMemory(); });
}

void TDrawKernelOpenGL::OnInvalidate() {
    FGLContext->FinalizeRenderingContext();
}

// ---- Projection ----

void TDrawKernelOpenGL::SetupProjection() {
    // Without a valid context the GL calls below have nothing to act on; the matrices of the last
    // setup then stay.
    if (!Valid()) {
        return;
    }
    TDrawPanel* p = Panel();
    // The scale factor turns the client size into viewport pixels: a width of 801 at factor 1.5 is
    // 1201.5 and rounds to 1202.
    const double s = p ? p->ScaleFactor() : 1.0;
    const auto w = static_cast<GLsizei>(RoundHalfAway(s * (p ? p->ClientWidth() : 0)));
    const auto h = static_cast<GLsizei>(RoundHalfAway(s * (p ? p->ClientHeight() : 0)));
    // A height of 0 would divide by zero in FA below. A missing panel gives 0 by 0 and fails here
    // as well.
    QV_ASSERT(w >= 1 && h >= 1);
    ::glViewport(0, 0, w, h);
    ::glGetIntegerv(GL_VIEWPORT, FVPVector.data());
    const auto& v = ViewParams;
    // The first four view parameters are percentages added to a default: v[0] = 0 gives FD = 100
    // and v[0] = 50 gives 150. The last two are used as plain lengths.
    FD = (v[0] / 100.0 + 1) * 100;
    FK = (v[1] / 100.0 + 1) * 0.1;
    // The depth offset grows with the view scale; with v[2] = 0 and scale 1 it is 0.001.
    const double e = (v[2] / 100.0 + 1) * 0.001 * ViewScale();
    FA = (static_cast<double>(w) / h) * (v[3] / 100.0 + 1);
    FP4 = v[4];
    FP5 = v[5];
    ::glMatrixMode(GL_PROJECTION);
    // Moving the near and far planes by +e makes the same point come out nearer in the depth
    // buffer, by -e farther. With FD = 100, no extra lengths and e = 0.001 the box is 200 deep, so
    // window depth changes by 0.001 / 200 = 0.000005.
    ComputeProjection(fPlus, e);
    ComputeProjection(fMinus, -e);
    // Computed last on purpose: each call leaves its matrix loaded in GL, and this unshifted one
    // must be current when drawing starts. A classic pick keeps it for the whole pass, since
    // LoadProjection then does nothing.
    ComputeProjection(fZero, 0);
    // The coordinate conversions use the unshifted projection.
    FPMatrixD = FQMatrixD[fZero];
    ::glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    ::glEnable(GL_POINT_SMOOTH);
    ::glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    ::glEnable(GL_LINE_SMOOTH);
}

// Builds one matrix in GL and reads it back into FQMatrixD[Mode]. The caller must have selected
// GL_PROJECTION and filled FVPVector, which the pick matrix needs.
void TDrawKernelOpenGL::ComputeProjection(TFaceMode Mode, double X) {
    ::glLoadIdentity();
    // Multiplied in before glOrtho so that it acts on the projected result: it enlarges the one
    // pixel round the mouse to the whole view, and whatever falls outside is clipped and gives no
    // hit.
    if (PickingInternal() == piClassic) {
        ::gluPickMatrix(MouseX, MouseY, 1.0, 1.0, FVPVector.data());
    }
    // Half the height of the visible box. With FD = 100 and FK = 0.1 it is 10, so an aspect FA of
    // 1.5 shows -15 to 15 across and -10 to 10 upwards. FP4 extends the box towards the viewer,
    // FP5 away.
    const double dk = FD * FK;
    ::glOrtho(-FA * dk, FA * dk, -dk, dk, -FD - FP4 + X, FD + FP5 + X);
    ::glGetDoublev(GL_PROJECTION_MATRIX, FQMatrixD[Mode].data());
}

// Replaces only the projection and leaves GL in modelview mode, which the transforms of the
// drawing code rely on.
void TDrawKernelOpenGL::LoadProjection(TFaceMode Mode) {
    // The pick matrix of a classic pick must stay.
    if (PickingInternal() == piClassic) {
        return;
    }
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadMatrixd(FQMatrixD[Mode].data());
    ::glMatrixMode(GL_MODELVIEW);
}

// Pushes surfaces back by the offset, so that lines lying in them are not lost to equal depths.
void TDrawKernelOpenGL::glxSetSurfMode() {
    LoadProjection(fMinus);
}

// Faces take no offset and lie between surfaces and lines.
void TDrawKernelOpenGL::glxSetFaceMode() {
    LoadProjection(fZero);
}

// Pulls lines forward by the offset, which puts them twice that distance in front of a surface at
// the same place.
void TDrawKernelOpenGL::glxSetLineMode() {
    LoadProjection(fPlus);
}

// ---- Passes ----

void TDrawKernelOpenGL::RenderScene() {
    ::glEnable(GL_DEPTH_TEST);
    ::glEnable(GL_NORMALIZE);
    ::glDisable(GL_CULL_FACE);
    ::glEnable(GL_BLEND);
    ::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    std::uint8_t r, g, b;
    ColorToRGBBytes(BackgroundMiddleColor(), r, g, b);
    ::glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    ::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
    ::gluLookAt(AugPunktBasis[0], AugPunktBasis[1], AugPunktBasis[2], AugPunktZiel[0],
                AugPunktZiel[1], AugPunktZiel[2], AugPunktNormale[0], AugPunktNormale[1],
                AugPunktNormale[2]);
    // The scale also stretches normals; GL_NORMALIZE, enabled above, brings them back to unit
    // length for the lighting.
    const auto m = static_cast<float>(BasisMassstab);
    glScalef(m, m, m);
    ::glGetDoublev(GL_MODELVIEW_MATRIX, FMMatrixD.data());
    // While a pick runs, the light, the background and the static, origin and dynamic callbacks
    // are left out; OnOwnerDraw is the one callback that still runs, so pickable things have to be
    // drawn there.
    const bool normal = PickingInternal() == piNone;
    if (normal) {
        // GL transforms a light by the modelview matrix current at this call. Set before VM() is
        // multiplied in, the light stays fixed to the viewer and does not turn with the scene.
        glxSetLightPosition();
        glxSetLightProperties(lmOn);
    }
    glLineWidth(1.0f);
    // A middle colour of 0 leaves just the cleared background.
    if (normal && BackgroundMiddleColor() != 0) {
        DrawBackground();
    }
    const bool scene = normal && !NextTimeOnDrawOnlySet();
    // Runs before VM() is applied, so static drawing does not turn with the view.
    if (scene && OnStaticDraw) {
        OnStaticDraw();
    }
    ::glMultMatrixd(VM().data());
    // Runs after VM() but before the shift by the view centre: the origin drawing turns with the
    // scene yet stays in the middle.
    if (scene && OnOriginDraw) {
        OnOriginDraw();
    }
    // Multiplied in last and so applied to points first: the view centre lands on the origin, and
    // VM() turns the scene about it.
    glTranslatef(static_cast<float>(-ViewCenter()[0]), static_cast<float>(-ViewCenter()[1]),
                 static_cast<float>(-ViewCenter()[2]));
    TGLMatrixd world;
    ::glGetDoublev(GL_MODELVIEW_MATRIX, world.data());
    // Handed to the base class before the dynamic and owner callbacks, so they find the matrix of
    // this pass.
    SetWorldMatrix(ToMatrix(world));
    if (scene && OnDynamicDraw) {
        OnDynamicDraw();
    }
    ::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (OnOwnerDraw) {
        OnOwnerDraw();
    }
    // The request to run OnOwnerDraw alone holds for one pass; a pick uses it up too.
    ClearNextTimeOnDrawOnly();
}

void TDrawKernelOpenGL::OnDraw() {
    FGLContext->Open(TOpenGLContext::rmDraw);
    TCloseContext closer{*FGLContext};
    QV_ASSERT(Valid());
    SetFaceMode(fZero);
    SetLightMode(lmOn);
    SetupProjection();
    RenderScene();
}

// Draws in GL's selection mode, where named primitives inside the pick region leave hit records
// instead of pixels. Selection has to end by switching back to GL_RENDER, which returns the number
// of records and makes the buffer valid to read.
TPickResult TDrawKernelOpenGL::OnPick() {
    FGLContext->Open(TOpenGLContext::rmPick);
    TCloseContext closer{*FGLContext};
    ::glMatrixMode(GL_PROJECTION);
    // This is the member, so the base class's stack grows along with GL's; TPop undoes both
    // through the matching member.
    glPushMatrix();
    // The pick's projections hold the pick matrix: the coordinate conversions after the pick
    // (the pick point of the result) need those of the view.
    struct TPop {
        // Declared after closer and therefore destroyed before it, so the context is still open
        // when the matrix is popped.
        TDrawKernelOpenGL& K;
        TGLMatrixd P;
        std::array<TGLMatrixd, 3> Q;
        ~TPop() {
            ::glMatrixMode(GL_PROJECTION);
            K.glPopMatrix();
            ::glMatrixMode(GL_MODELVIEW);
            K.FPMatrixD = P;
            K.FQMatrixD = Q;
        }
    } pop{*this, FPMatrixD, FQMatrixD};
    // Filled to its full length before GL gets the pointer. The vector must not be resized until
    // selection mode ends, as GL would go on writing to the old memory.
    SelectBuffer.assign(SelectBufferCount, 0);
    ::glSelectBuffer(SelectBufferCount, SelectBuffer.data());
    ::glRenderMode(GL_SELECT);
    ::glInitNames();
    SetupProjection();
    TPickResult res = EmptyPickResult();
    if (Valid()) {
        RenderScene();
        // Negative if the records did not fit into the buffer; the decoder then reports no hit.
        const GLint hits = ::glRenderMode(GL_RENDER);
        WritePickLog(hits);
        res = DecodeSelectBuffer(hits);
    } else {
        ::glRenderMode(GL_RENDER);
    }
    res.MouseX = MouseX;
    res.MouseY = MouseY;
    // Comes last because the text it builds contains the ids, the address and the mouse position.
    res.ValidateAsString();
    return res;
}

// Walks the records GL wrote: a name count, the least and greatest depth, then the names from the
// bottom of the stack up. A name of an object group is followed by two entries that join into an
// object number. So a record 3, zMin, zMax, name, a, b has one name, its id goes into Id, and
// Join(a, b) gives the object.
TPickResult TDrawKernelOpenGL::DecodeSelectBuffer(std::int32_t Hits) const {
    TPickResult res = EmptyPickResult();
    if (Hits <= 0) {
        return res;
    }
    const std::size_t n = SelectBuffer.size();
    std::size_t pos = 0;
    bool found = false;
    double best = 0;
    for (std::int32_t hit = 0; hit < Hits; ++hit) {
        if (pos + 3 > n) {
            break;
        }
        const std::uint32_t names = SelectBuffer[pos];
        const double zMin = Depth(SelectBuffer[pos + 1]);
        // The check above keeps pos within n, so the subtraction n - pos below cannot wrap.
        pos += 3;
        // A count that runs past the buffer is no hit record at all.
        if (names > n - pos) {
            break;
        }
        const std::size_t end = pos + names;
        // Something was hit while the name stack was empty. It names nothing and must not hide a
        // named hit behind it.
        if (names == 0) {
            continue;
        }
        TPickResult cand = EmptyPickResult();
        // sName expects a name; sTake and sSkip expect the two entries of an object number, which
        // is looked up or stepped over.
        enum { sName, sTake, sSkip } state = sName;
        while (pos < end) {
            if (state == sName) {
                TNameGroup g;
                std::uint32_t id;
                SplitPickName(SelectBuffer[pos++], g, id);
                // The highest group in the record becomes the main group, and its object the
                // result's address. An object name of the same group later in the record replaces
                // that address; one of a lower group only has its number skipped.
                if (g > cand.MainGroup) {
                    cand.MainGroup = g;
                    if (IsObjectNameGroup(g)) {
                        state = sTake;
                    }
                } else if (IsObjectNameGroup(g)) {
                    state = g == cand.MainGroup ? sTake : sSkip;
                }
                // Recorded even if the object number is skipped. If a group occurs twice, the
                // later id stays.
                cand.Id[g] = static_cast<std::int32_t>(id);
            } else {
                // The record ends inside an object number: the id stays, but no object is taken
                // from it.
                if (pos + 2 > end) {
                    pos = end;
                    break;
                }
                if (state == sTake) {
                    // TryFind leaves null for a number no longer in the table, so a removed object
                    // gives a null address and not a stale pointer.
                    TObject* obj = nullptr;
                    TPickableObjects::TryFind(
                        TPickableObjects::Join(SelectBuffer[pos], SelectBuffer[pos + 1]), obj);
                    cand.Addr = obj;
                }
                pos += 2;
                state = sName;
            }
        }
        // Strictly nearer wins, so equal depths keep the earlier record: of 0.5, 0.3 and 0.3 the
        // second is returned.
        if (!found || zMin < best) {
            res = cand;
            best = zMin;
            found = true;
        }
    }
    return res;
}

// Writes the raw buffer in rows of 16 entries and then the decoded records. It walks the records
// with its own loop, so a change to their layout must be made here and in DecodeSelectBuffer.
void TDrawKernelOpenGL::WritePickLog(std::int32_t Hits) const {
    TStringList lines;
    const std::size_t n = SelectBuffer.size();
    std::size_t pos = 0;
    // Shared by the normal and the failing way out; pos tells how many entries were decoded by
    // then.
    auto write = [&]() {
        lines.Add(SafeFormat("ItemCount=%d", {static_cast<int>(pos)}));
        // Replaced by every pick: not worth a wait for the disk, which costs more than a pick.
        SaveFileBytesReplacing(AppTempFileFmt("picklog.txt", {}), lines.Text());
    };
    try {
        lines.Add(SafeFormat("SelectBuffer.Count=%d ItemSize=%d",
                             {SelectBufferCount, static_cast<int>(sizeof(std::uint32_t))}));
        for (std::size_t i = 0; i < n; i += 16) {
            std::string line = SafeFormat("%4d", {static_cast<int>(i)});
            for (std::size_t j = i; j < std::min(n, i + 16); ++j) {
                line += " " + SafeFormat("%8x", {static_cast<std::int64_t>(SelectBuffer[j])});
            }
            lines.Add(line);
        }
        lines.Add("");
        lines.Add(SafeFormat("NHits=%d", {Hits}));
        // A negative count skips this loop, so an overflow leaves the raw rows and the hit count
        // in the log.
        for (std::int32_t hit = 0; hit < Hits && pos + 3 <= n; ++hit) {
            const std::uint32_t names = SelectBuffer[pos];
            lines.Add(SafeFormat("HitIdx=%d", {hit}));
            lines.Add(SafeFormat("ItemCount=%d", {static_cast<std::int64_t>(names)}));
            lines.Add(SafeFormat("ZMin=%s", {FloatToStrDec3(Depth(SelectBuffer[pos + 1]))}));
            lines.Add(SafeFormat("ZMax=%s", {FloatToStrDec3(Depth(SelectBuffer[pos + 2]))}));
            pos += 3;
            // A count that runs past the buffer is cut to what is there, so the log still shows
            // the entries where the decoder gives up.
            const std::size_t end = std::min(n, pos + names);
            std::size_t item = 0;
            bool address = false;
            TNameGroup g = ngNone;
            std::uint32_t id = 0;
            while (pos < end) {
                lines.Add(SafeFormat("ItemIdx=%d", {static_cast<int>(item)}));
                // Two entries after an object name form one number. If fewer are left in the
                // record, the rest is logged as names.
                if (address && pos + 2 <= end) {
                    const std::uint64_t number =
                        TPickableObjects::Join(SelectBuffer[pos], SelectBuffer[pos + 1]);
                    std::string what;
                    // For a record the id tells its kind, so the log shows that name and looks up
                    // no object.
                    if (g == ngRecord) {
                        what = TEnum<TPushRecordId>::Name(static_cast<int>(id));
                    } else {
                        TObject* obj = nullptr;
                        TPickableObjects::TryFind(number, obj);
                        // A failure to name one object becomes text in its line, and the log goes
                        // on.
                        try {
                            what = ObjectClassName(obj);
                        } catch (const std::exception& e) {
                            what = ExceptionToText(e);
                        }
                    }
                    lines.Add(SafeFormat("$%s (%s)", {IntToHex(number, 16), what}));
                    pos += 2;
                    item += 2;
                    address = false;
                    continue;
                }
                SplitPickName(SelectBuffer[pos], g, id);
                lines.Add(SafeFormat("%s Idx=%d",
                                     {TEnum<TNameGroup>::Name(g), static_cast<std::int64_t>(id)}));
                address = IsObjectNameGroup(g);
                ++pos;
                ++item;
            }
            lines.Add("");
        }
    } catch (...) {
        // Saves the lines collected so far, then passes the error on.
        write();
        throw;
    }
    write();
}

// Draws the pickable things in their pick colours, reads the picture back and looks up the object
// from the pixel under the mouse.
TPickResult TDrawKernelOpenGL::OnColorPick() {
    TPickResult res = EmptyPickResult();
    FGLContext->Open(TOpenGLContext::rmOther);
    TCloseContext closer{*FGLContext};
    QV_ASSERT(Valid());
    SetFaceMode(fZero);
    // Shading would alter the colours, and the lookup needs them exact.
    SetLightMode(lmOff);
    SetupProjection();
    // Pick colours must come back exactly: no dithering, multisampling or smoothed edges.
    ::glDisable(GL_DITHER);
    ::glDisable(GL_MULTISAMPLE);
    ::glDisable(GL_POINT_SMOOTH);
    ::glDisable(GL_LINE_SMOOTH);
    ::glDisable(GL_POLYGON_SMOOTH);
    // Point and line smoothing need no restoring here, since SetupProjection enables them in the
    // next pass. Being declared after closer, this runs while the context is still open.
    struct TRestore {
        ~TRestore() {
            ::glEnable(GL_DITHER);
            ::glEnable(GL_MULTISAMPLE);
        }
    } restore;
    RenderScene();
    // The picture has to be read after the drawing and before closer closes the context.
    glxGetBitmap(ColorPickBitmap());
    TObject* obj = nullptr;
    // A miss returns the empty result as it is, without mouse position or text.
    if (TryGetColorPickObject(MouseX, MouseY, obj)) {
        // A colour leads to an object but to no names, so the group is fixed and the ids stay at
        // -1.
        res.MainGroup = ngAppl;
        res.Addr = obj;
        res.MouseX = MouseX;
        res.MouseY = MouseY;
        res.ValidateAsString();
    }
    return res;
}

// ---- Coordinates ----

TVector3D TDrawKernelOpenGL::OnScreenToR3(const TVector3D& V) {
    // Works from the matrices and viewport saved by the last pass and not from GL's current state,
    // so it needs no open context. V is in window coordinates as GL counts them: y upwards from
    // the bottom, depth from 0 to 1.
    TVector3D r = ZeroVector3D;
    ::gluUnProject(V[0], V[1], V[2], FMMatrixD.data(), FPMatrixD.data(), FVPVector.data(), &r[0],
                   &r[1], &r[2]);
    return r;
}

// The reverse of OnScreenToR3, with the same saved matrices.
TVector3D TDrawKernelOpenGL::OnR3ToScreen(const TVector3D& V) {
    TVector3D r = ZeroVector3D;
    ::gluProject(V[0], V[1], V[2], FMMatrixD.data(), FPMatrixD.data(), FVPVector.data(), &r[0],
                 &r[1], &r[2]);
    return r;
}

// ---- Forwarders ----

void TDrawKernelOpenGL::glBegin(std::uint32_t mode) {
    ::glBegin(mode);
}

void TDrawKernelOpenGL::glNormal3f(float nx, float ny, float nz) {
    ::glNormal3f(nx, ny, nz);
}

void TDrawKernelOpenGL::glVertex3f(float x, float y, float z) {
    ::glVertex3f(x, y, z);
}

void TDrawKernelOpenGL::glEnd() {
    ::glEnd();
}

void TDrawKernelOpenGL::glScalef(float x, float y, float z) {
    ::glScalef(x, y, z);
}

void TDrawKernelOpenGL::glTranslatef(float x, float y, float z) {
    ::glTranslatef(x, y, z);
}

void TDrawKernelOpenGL::glRotatef(float angle, float x, float y, float z) {
    ::glRotatef(angle, x, y, z);
}

void TDrawKernelOpenGL::glPushName(std::uint32_t name) {
    ::glPushName(name);
}

void TDrawKernelOpenGL::glPopName() {
    ::glPopName();
}

void TDrawKernelOpenGL::glLineWidth(float width) {
    ::glLineWidth(width);
}

void TDrawKernelOpenGL::glRasterPos3f(float x, float y, float z) {
    ::glRasterPos3f(x, y, z);
}

void TDrawKernelOpenGL::glDrawPixels(std::int32_t width, std::int32_t height, std::uint32_t format,
                                     std::uint32_t atype, const void* pixels) {
    ::glDrawPixels(width, height, format, atype, pixels);
}

// The base class's stack and GL's must move together, so each push needs its pop through these
// members and not through GL directly.
void TDrawKernelOpenGL::glPushMatrix() {
    TDrawKernel::glPushMatrix();
    ::glPushMatrix();
}

void TDrawKernelOpenGL::glPopMatrix() {
    TDrawKernel::glPopMatrix();
    ::glPopMatrix();
}

// GL multiplies TM in on the right, so it acts on points before the transforms already set.
void TDrawKernelOpenGL::glMultMatrix(const TMatrix& TM) {
    TDrawKernel::glMultMatrix(TM);
    ::glMultMatrixd(TM.data());
}

// ---- Light and colour ----

void TDrawKernelOpenGL::glxSetLightPosition() {
    // The fourth coordinate of 0 makes this a directional light: the other three give the
    // direction towards it, and distance plays no part.
    const GLfloat p[4] = {static_cast<GLfloat>(LichtPunktBasis[0]),
                          static_cast<GLfloat>(LichtPunktBasis[1]),
                          static_cast<GLfloat>(LichtPunktBasis[2]), 0.0f};
    ::glLightfv(GL_LIGHT0, GL_POSITION, p);
}

// Chooses ambient and diffuse strength by mode: white has both in full, black has neither.
void TDrawKernelOpenGL::glxSetLightProperties(TLightMode Mode) {
    if (Mode == lmOff) {
        ::glDisable(GL_LIGHTING);
        return;
    }
    ::glEnable(GL_LIGHTING);
    float a = 0, d = 0;
    switch (Mode) {
    case lmWhite:
        a = d = 1;
        break;
    case lmBlack:
        break;
    // Ambient light alone does not depend on normals, so text looks the same from each side.
    case lmText:
        a = 1;
        break;
    // The global strengths run from 0 to 255: 51 gives 0.2.
    default:
        a = GlobalAmbient / 255.0f;
        d = GlobalDiffuse / 255.0f;
        break;
    }
    const GLfloat ambient[4] = {a, a, a, 1}, diffuse[4] = {d, d, d, 1}, specular[4] = {0, 0, 0, 1};
    ::glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    ::glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    ::glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    ::glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1);
    ::glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
    ::glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
    ::glEnable(GL_LIGHT0);
}

void TDrawKernelOpenGL::glxSetColor4(float R, float G, float B, float A) {
    TDrawKernel::glxSetColor4(R, G, B, A);
    // The ambient part carries the colour while the diffuse part stays white, so directed light
    // brightens the three channels alike. GL takes the alpha of a lit vertex from the diffuse
    // part, hence A there too.
    const GLfloat ambient[4] = {R, G, B, A}, diffuse[4] = {1, 1, 1, A};
    ::glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    ::glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
}

// ---- Lines ----

void TDrawKernelOpenGL::glxSetLineParams(double _Width, TLineMode _Pattern) {
    // Indexed by TLineMode: a new mode needs an entry here, which the assertion below checks.
    static constexpr GLushort Patterns[] = {0,      0x0FF0, 0xAAAA, 0x18FF,
                                            0xAAAA, 0x3C3C, 0x8888, 0xF6F6};
    QV_ASSERT(static_cast<int>(_Pattern) < static_cast<int>(std::size(Patterns)));
    // GL rejects a width of 0 or less and keeps the old one, so thinner lines are raised to 1.
    glLineWidth(static_cast<float>(std::max(_Width, 1.0)));
    if (_Pattern == lmSolid) {
        ::glDisable(GL_LINE_STIPPLE);
    } else {
        ::glLineStipple(1, Patterns[_Pattern]);
        ::glEnable(GL_LINE_STIPPLE);
    }
}

void TDrawKernelOpenGL::glxLineBegin(std::uint32_t _Mode, double _Width, TLineMode _Pattern) {
    // Has to come before glBegin: GL does not accept width or stipple changes until glEnd.
    glxSetLineParams(_Width, _Pattern);
    glBegin(_Mode);
}

void TDrawKernelOpenGL::glxLineEnd() {
    glEnd();
    // Back to thin solid lines, so that later lines do not inherit this width and pattern.
    glxSetLineParams(1.0, lmSolid);
}

// ---- Quadrics ----

void TDrawKernelOpenGL::glxSphere(double _Radius, std::int32_t _Slices) {
    ::gluSphere(FGLContext->Quadric(), _Radius, _Slices, _Slices / 2);
}

void TDrawKernelOpenGL::glxTube(double _BaseRadius, double _TopRadius, double _Height,
                                std::int32_t _Slices) {
    if (_Slices == 0) {
        return;
    }
    glPushMatrix();
    GLenum orientation = GLU_OUTSIDE;
    double base = _BaseRadius, top = _TopRadius, height = _Height;
    // gluCylinder takes no negative height, so the tube is built upwards from its far end. Base 2,
    // top 1 and height -5 become a shift to z = -5 with base 1, top 2 and height 5: radius 2 still
    // lies at z = 0.
    if (height < 0) {
        glTranslatef(0, 0, static_cast<float>(height));
        std::swap(base, top);
        orientation = GLU_INSIDE;
        height = -height;
    }
    // The quadric belongs to the context and keeps its settings between calls, so style, normals
    // and orientation are set anew for each tube.
    GLUquadric* q = FGLContext->Quadric();
    ::gluQuadricDrawStyle(q, GLU_FILL);
    ::gluQuadricNormals(q, GLU_SMOOTH);
    ::gluQuadricOrientation(q, orientation);
    ::gluCylinder(q, base, top, height, _Slices, 1);
    glPopMatrix();
}

void TDrawKernelOpenGL::glxTubeGrid(double _BaseRadius, double _TopRadius, double _Height,
                                    std::int32_t _Slices) {
    // Zero slices draw nothing, as in glxTube; the grid itself comes from the base class.
    if (_Slices != 0) {
        TDrawKernel::glxTubeGrid(_BaseRadius, _TopRadius, _Height, _Slices);
    }
}

// ---- Bitmaps and text ----

void TDrawKernelOpenGL::glxGetBitmap(const TPixelRect& _Rect, TBitmap24& _Res) {
    // glReadPixels delivers the bottom row first, which is how TBitmap24 stores its rows, so no
    // flipping is needed.
    _Res.Clear();
    _Res.SetSize(std::max(0, _Rect.Width()), std::max(0, _Rect.Height()));
    if (_Res.Empty()) {
        return;
    }
    // Rows of the bitmap are padded to 4 bytes, as GL packs them by default.
    ::glPixelStorei(GL_PACK_ALIGNMENT, 4);
    ::glReadPixels(_Rect.Left, _Rect.Top, _Res.Width(), _Res.Height(), GL_RGB, GL_UNSIGNED_BYTE,
                   _Res.Bits());
}

void TDrawKernelOpenGL::glxPutBitmap(double X, double Y, double Z, const TBitmap24& BM) {
    QV_ASSERT_MSG(!BM.Empty(), "glxPutBitmap: bitmap without rows");
    // The raster position is transformed like a vertex and becomes the bitmap's lower left corner.
    // If it is clipped, GL draws no part of the bitmap.
    glRasterPos3f(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z));
    ::glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(BM.Width(), BM.Height(), GL_RGB, GL_UNSIGNED_BYTE, BM.Bits());
}

void TDrawKernelOpenGL::glxDrawText2D(double X, double Y, double Z, const std::string& S) {
    if (S.empty()) {
        return;
    }
    TSysFontParams font;
    if (Font()) {
        font.SetText(Font()->FontText());
    }
    const TTextRaster& raster = TextRaster();
    const TPixelPoint e = raster.TextExtent(font, S);
    // Rounds the width up to a multiple of 4: an extent of 9 gives 12, one of 8 stays 8.
    TBitmap24 bm(((e.X - 1) / 4 + 1) * 4, e.Y);
    // The text is put on screen as an opaque box, so its ground is an even mix of the top and
    // bottom background colours to stand out less.
    bm.Fill(BlendColors(0.5f, BackgroundTopColor(), 0.5f, BackgroundBottomColor()));
    raster.TextOut(bm, 0, 0, font, S);
    glxPutBitmap(X, Y, Z, bm);
}
