// The glx drawing API: mode routing, primitives, colours, captions, pick names and frames.
#include "OpenBinGL.h"

#include <cmath>

#include "OpenBinData.h"
#include "OpenLight.h"
#include "OpenMacro.h"
#include "OpenText.h"
#include "OpenUtils.h"
#include "SysColors.h"
#include "SysGeom3D.h"

namespace {
// One entry of the colour attribute stack. It holds what the draw kernel had before
// glxPushColorAttributes, so that glxPopColorAttributes can put it back.
struct TColorAttributes {
    std::uint8_t Ambient = 0;
    std::uint8_t Diffuse = 0;
    TLightMode Light = lmOff;
};

// The one drawing state of the program (GUI thread only).
struct TGlxState {
    // Decides where a drawing call goes: into Stream, to Interpreter or to the current draw
    // kernel. The begin functions assert direct mode, so recording and interpreting can't be
    // nested.
    std::uint8_t Mode = GlxModeDirect;
    // Set by GlxBeginRecording and cleared by GlxEndRecording, so it is nullptr outside a
    // recording.
    TOpenBinData* Stream = nullptr; // not owned
    bool ColorEnabled = true;
    bool Wireframe = false;
    // Read when a sphere or tube is drawn. A recorded sphere or tube carries its radii and height
    // but not this value.
    std::int32_t Slices = 32;
    // Components stay within 0..1, because glxWriteColorTable clamps them.
    float Table[GlxColorTableSize][3] = {};
    // Moved by glxSetColorAbs in direct mode only, and only to an index inside the table.
    std::int32_t ColorIndex = 0;
    float RelValue = 0;
    std::int32_t SavedIndex = 0;
    float SavedRel = 0;
    // Together with LastColorValue this is the memory of the filter in RecordRel.
    int LastColorOp = 0;
    float LastColorValue = 0;
    // Number of entries in use. The top of the stack is Attr[AttrCount - 1].
    int AttrCount = 0;
    TColorAttributes Attr[GlxColorAttributeDepth];
    // Kept apart from Caption because an empty string can be a set caption, and because clearing
    // while recording drops only this flag.
    bool CaptionSet = false;
    std::string Caption;
    bool Mirrored = false;
    TOpenInterpreterKernel* Interpreter = nullptr; // not owned unless it is OwnedLight
    // Keeps a light interpreter alive from BeginLight to EndGlxInterpreter, while Interpreter
    // points at the same object.
    std::unique_ptr<TOpenInterpreterLight> OwnedLight;
};

TGlxState GlxState;

inline TGlxState& G() {
    return GlxState;
}

// Looks the kernel up anew on each use and dereferences it, so a draw kernel must be current
// whenever a call gets this far.
TDrawKernel& K() {
    return *CurrentDrawKernel();
}

bool Recording() {
    return G().Mode == GlxModeRecording;
}

// The interpreter when interpreting, else nullptr.
TOpenInterpreterKernel* Interp() {
    return G().Mode == GlxModeInterpreting ? G().Interpreter : nullptr;
}

float Clamp01(float V) {
    return V < 0 ? 0.0f : (V > 1 ? 1.0f : V);
}

void Put(TOpenBinData* S, float V) {
    S->Add(V);
}
} // namespace

namespace OpenBinGL {
// Writes the opcode and hands back the stream for the operands. A caller must then add its
// operands at once and in their fixed order, since the opcode is already stored. A nullptr result
// means that nothing was written and the call has to be carried out some other way.
TOpenBinData* Record(TOpenBinaryCalls Op) {
    if (!Recording()) {
        return nullptr;
    }
    G().Stream->Add(static_cast<float>(Op));
    return G().Stream;
}
} // namespace OpenBinGL

using OpenBinGL::Record;

// ---- Mode ----

std::uint8_t GlxMode() {
    return G().Mode;
}
bool IsGlxDirectMode() {
    return G().Mode == GlxModeDirect;
}
bool IsGlxRecording() {
    return Recording();
}
bool IsGlxInterpreting() {
    return G().Mode == GlxModeInterpreting;
}
bool glxIsKernelActive() {
    return IsDrawKernelActive();
}

// Data is only borrowed and must live until GlxEndRecording. The caption flag and the colour
// filter are reset so that the first caption and the first relative colour are written, instead of
// being dropped as repeats of something set before this stream began.
void GlxBeginRecording(TOpenBinData& Data) {
    QV_ASSERT(IsGlxDirectMode());
    G().Stream = &Data;
    G().CaptionSet = false;
    G().LastColorOp = 0;
    G().LastColorValue = 0;
    G().Mode = GlxModeRecording;
}

void GlxEndRecording() {
    QV_ASSERT(Recording());
    // The stream is closed while the pointer to it is still held; after that the state lets go of
    // it.
    G().Stream->Close();
    G().Stream = nullptr;
    G().Mode = GlxModeDirect;
}

TOpenBinData* GlxRecordStream() {
    return G().Stream;
}

// The caller keeps ownership, so Kernel has to outlive the matching EndGlxInterpreter. The caption
// flag is cleared, so text set earlier in direct mode isn't drawn by the interpreted calls.
void BeginGlxInterpreter(TOpenInterpreterKernel* Kernel) {
    QV_ASSERT(IsGlxDirectMode());
    QV_ASSERT(Kernel != nullptr);
    G().Interpreter = Kernel;
    G().CaptionSet = false;
    G().Mode = GlxModeInterpreting;
}

// Ends both kinds of interpreter. The owned light is moved out first and the state returns to
// direct mode before WriteResult runs; the light is then destroyed on return. For a kernel owned
// by the caller the local pointer is empty and nothing is written.
void EndGlxInterpreter() {
    QV_ASSERT(IsGlxInterpreting());
    // A light interpreter ended this way is finished like by its own end call.
    std::unique_ptr<TOpenInterpreterLight> light = std::move(G().OwnedLight);
    G().Interpreter = nullptr;
    G().Mode = GlxModeDirect;
    if (light) {
        light->WriteResult();
    }
}

namespace {
// Takes ownership first and then points Interpreter at the owned object, so the drawing calls need
// not know whether the interpreter is owned or borrowed.
void BeginLight(std::unique_ptr<TOpenInterpreterLight> Light) {
    QV_ASSERT(IsGlxDirectMode());
    QV_ASSERT(G().Interpreter == nullptr);
    G().OwnedLight = std::move(Light);
    G().Interpreter = G().OwnedLight.get();
    G().Mode = GlxModeInterpreting;
}
} // namespace

// The light interpreter is given the address of Faces, so Faces has to stay in place until
// EndGlxFacesLight has run.
void BeginGlxFacesLight(TOpenBinaryConvexFaces& Faces) {
    BeginLight(std::make_unique<TOpenInterpreterFacesLight>(&Faces));
}

void EndGlxFacesLight() {
    EndGlxInterpreter();
}

// As with the faces, Edges has to stay in place until EndGlxEdgesLight has run.
void BeginGlxEdgesLight(TOpenBinaryEdges& Edges) {
    BeginLight(std::make_unique<TOpenInterpreterEdgesLight>(&Edges));
}

void EndGlxEdgesLight() {
    EndGlxInterpreter();
}

TOpenInterpreterKernel* GlxInterpreter() {
    return G().Interpreter;
}

bool GlxColorEnabled() {
    return G().ColorEnabled;
}
void SetGlxColorEnabled(bool Value) {
    G().ColorEnabled = Value;
}
bool GlxWireframe() {
    return G().Wireframe;
}
void SetGlxWireframe(bool Value) {
    G().Wireframe = Value;
}
// Returns a reference, so callers can change the value through it. It stays valid across
// GlxResetState, which assigns into the same object.
std::int32_t& GlxSlices() {
    return G().Slices;
}
std::int32_t GlxCurrentColorIndex() {
    return G().ColorIndex;
}
float GlxCurrentRelValue() {
    return G().RelValue;
}
bool GlxCaptionSet() {
    return G().CaptionSet;
}
const std::string& GlxCaption() {
    return G().Caption;
}
bool GlxTextMirrored() {
    return G().Mirrored;
}
int GlxColorAttributeCount() {
    return G().AttrCount;
}
// Puts every field back to its default, including the mode, the colour table and the attribute
// stack. A light interpreter that is still owned is destroyed without WriteResult, and a stream is
// let go without Close. Values already pushed into the draw kernel are not touched.
void GlxResetState() {
    G() = TGlxState();
}

// ---- Primitives ----

void glxBegin(std::uint32_t Mode) {
    // The routing used by most calls below: Record stores the call and ends it there, an
    // interpreter takes it next, and only in direct mode does it reach the draw kernel.
    if (auto* s = Record(obglBegin)) {
        Put(s, static_cast<float>(Mode));
        return;
    }
    if (auto* ip = Interp()) {
        ip->glBegin(Mode);
        return;
    }
    // Wireframe is applied only on the way to the kernel. A recorded polygon keeps its own mode,
    // so the stream doesn't depend on the switch at recording time.
    if (Mode == GLPrim::Polygon && G().Wireframe) {
        Mode = GLPrim::LineLoop;
    }
    K().glBegin(Mode);
}

// The interpreter is asked first so that it gets the vector in double precision. The other two
// modes go through glxNormal3f, where the components are narrowed to float.
void glxNormal3(const TVector3D& N) {
    if (auto* ip = Interp()) {
        ip->glNormal(N);
        return;
    }
    glxNormal3f(static_cast<float>(N[0]), static_cast<float>(N[1]), static_cast<float>(N[2]));
}

void glxNormal3f(float X, float Y, float Z) {
    if (auto* s = Record(obglNormal3)) {
        s->Add(X, Y, Z);
        return;
    }
    if (auto* ip = Interp()) {
        ip->glNormal(X, Y, Z);
        return;
    }
    K().glNormal3f(X, Y, Z);
}

// Split like glxNormal3: doubles for the interpreter, floats for the stream and the kernel.
void glxVertex3(const TVector3D& P) {
    if (auto* ip = Interp()) {
        ip->glVertex(P);
        return;
    }
    glxVertex3f(static_cast<float>(P[0]), static_cast<float>(P[1]), static_cast<float>(P[2]));
}

void glxVertex3f(float X, float Y, float Z) {
    if (auto* s = Record(obglVertex3)) {
        s->Add(X, Y, Z);
        return;
    }
    if (auto* ip = Interp()) {
        ip->glVertex(X, Y, Z);
        return;
    }
    K().glVertex3f(X, Y, Z);
}

void glxVertex2f(float X, float Y) {
    if (auto* s = Record(obglVertex2)) {
        s->Add(X, Y);
        return;
    }
    if (auto* ip = Interp()) {
        // The interpreter gets a flat vertex as a 3D one with z = 0.
        ip->glVertex(X, Y, 0);
        return;
    }
    K().glVertex2f(X, Y);
}

void glxEnd() {
    if (Record(obglEnd)) {
        return;
    }
    if (auto* ip = Interp()) {
        ip->glEnd();
        return;
    }
    K().glEnd();
}

void glxPushMatrix() {
    if (Record(obglPushMatrix)) {
        return;
    }
    if (auto* ip = Interp()) {
        ip->glPushMatrix();
        return;
    }
    K().glPushMatrix();
}

void glxPopMatrix() {
    if (Record(obglPopMatrix)) {
        return;
    }
    if (auto* ip = Interp()) {
        ip->glPopMatrix();
        return;
    }
    K().glPopMatrix();
}

void glxScale(float F) {
    glxScale3f(F, F, F);
}

void glxScale3f(float X, float Y, float Z) {
    if (auto* s = Record(obglScale3)) {
        s->Add(X, Y, Z);
        return;
    }
    if (auto* ip = Interp()) {
        ip->glScale(X, Y, Z);
        return;
    }
    K().glScalef(X, Y, Z);
}

// The interpreter takes the vector as it is. Only the float version below records, so a
// translation is written once and not twice.
void glxTranslate3(const TVector3D& V) {
    if (auto* ip = Interp()) {
        ip->glTranslate(V);
        return;
    }
    glxTranslate3f(static_cast<float>(V[0]), static_cast<float>(V[1]), static_cast<float>(V[2]));
}

void glxTranslate3f(float X, float Y, float Z) {
    if (auto* s = Record(obglTranslate3)) {
        s->Add(X, Y, Z);
        return;
    }
    if (auto* ip = Interp()) {
        // Three floats are handed to the interpreter as a translation matrix.
        ip->glMultMatrix(TranslationMatrixXYZ(X, Y, Z));
        return;
    }
    K().glTranslatef(X, Y, Z);
}

void glxRotate3(float Angle, float X, float Y, float Z) {
    if (auto* s = Record(obglRotate3)) {
        Put(s, Angle);
        s->Add(X, Y, Z);
        return;
    }
    if (auto* ip = Interp()) {
        // Angle is in degrees in this API, as in glRotatef, while the matrix helper wants radians:
        // 90 becomes about 1.5708.
        ip->glMultMatrix(RotationMatrixRad({X, Y, Z}, Angle * M_PI / 180));
        return;
    }
    K().glRotatef(Angle, X, Y, Z);
}

void glxRotateY(float Angle) {
    glxRotate3(Angle, 0, 1, 0);
}

void glxRotateZ(float Angle) {
    glxRotate3(Angle, 0, 0, 1);
}

// Recorded as the matrix elements in their storage order, each narrowed to float. The interpreter
// and the kernel get the full doubles.
void glxMultMatrix(const TMatrix& M) {
    if (auto* s = Record(obglMultMatrix)) {
        for (double v : M) {
            Put(s, static_cast<float>(v));
        }
        return;
    }
    if (auto* ip = Interp()) {
        ip->glMultMatrix(M);
        return;
    }
    K().glMultMatrix(M);
}

// A width of 0 doesn't mean an invisible line but selects the dotted line mode. The 0 is recorded
// as it stands, and interpreters ignore line widths here.
void glxLineWidth(float Width) {
    if (auto* s = Record(obglLineWidth)) {
        Put(s, Width);
        return;
    }
    if (Interp()) {
        return;
    }
    if (Width == 0) {
        K().glxSetLineParams(lmDotted);
    } else {
        K().glxSetLineParams(static_cast<double>(Width));
    }
}

void glxLineBegin(std::uint32_t Mode, double Width, TLineMode Pattern) {
    if (auto* s = Record(obglxLineBegin)) {
        Put(s, static_cast<float>(Mode));
        Put(s, static_cast<float>(Width));
        Put(s, static_cast<float>(Pattern));
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxLineBegin(Mode, Width, Pattern);
        return;
    }
    K().glxLineBegin(Mode, Width, Pattern);
}

void glxLinesBegin() {
    glxLineBegin(GLPrim::Lines, 1, lmSolid);
}

void glxLinesBegin(double Width) {
    glxLineBegin(GLPrim::Lines, Width, lmSolid);
}

void glxLineEnd() {
    if (Record(obglxLineEnd)) {
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxLineEnd();
        return;
    }
    K().glxLineEnd();
}

// Only the radius is recorded. The number of slices is taken from the state when the sphere is
// really drawn or interpreted.
void glxKugel(double Radius) {
    if (auto* s = Record(obglxKugel)) {
        Put(s, static_cast<float>(Radius));
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxSphere(Radius, G().Slices);
        return;
    }
    K().glxSphere(Radius, G().Slices);
}

void glxKugelGitter(double Radius) {
    if (auto* s = Record(obglxKugelGitter)) {
        Put(s, static_cast<float>(Radius));
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxSphereGrid(Radius, G().Slices);
        return;
    }
    K().glxSphereGrid(Radius, G().Slices);
}

void glxTube(float BaseRadius, float TopRadius, float Height) {
    if (auto* s = Record(obglxTube)) {
        s->Add(BaseRadius, TopRadius, Height);
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxTube(BaseRadius, TopRadius, Height, G().Slices);
        return;
    }
    K().glxTube(BaseRadius, TopRadius, Height, G().Slices);
}

void glxTubeGrid(float BaseRadius, float TopRadius, float Height) {
    if (auto* s = Record(obglxTubeGrid)) {
        s->Add(BaseRadius, TopRadius, Height);
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxTubeGrid(BaseRadius, TopRadius, Height, G().Slices);
        return;
    }
    K().glxTubeGrid(BaseRadius, TopRadius, Height, G().Slices);
}

void glxTubeSequence(const std::string& Seq) {
    if (auto* s = Record(obglxTubeSequence)) {
        s->Add(Seq);
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxTubeSequence(Seq);
        return;
    }
    K().glxTubeSequence(Seq);
}

void glxTubeSequenceGrid(const std::string& Seq) {
    if (auto* s = Record(obglxTubeSequenceGrid)) {
        s->Add(Seq);
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxTubeSequenceGrid(Seq);
        return;
    }
    K().glxTubeSequenceGrid(Seq);
}

void glxCubicSphere(double Radius) {
    if (auto* s = Record(obglxCubicSphere)) {
        Put(s, static_cast<float>(Radius));
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxCubicSphere(Radius);
        return;
    }
    K().glxCubicSphere(Radius);
}

void glxCubicSphereGrid(double Radius) {
    if (auto* s = Record(obglxCubicSphereGrid)) {
        Put(s, static_cast<float>(Radius));
        return;
    }
    if (auto* ip = Interp()) {
        ip->glxCubicSphereGrid(Radius);
        return;
    }
    K().glxCubicSphereGrid(Radius);
}

// The name is stored in two 16-bit halves, low half first, because a float holds whole numbers
// exactly only up to 2^24. For example 0x12345678 is stored as 22136 (0x5678) and 4660 (0x1234).
// As one float its low bits would be lost.
void glxPushName(std::uint32_t Name) {
    if (auto* s = Record(obglPushName)) {
        Put(s, static_cast<float>(Name & 0xFFFF));
        Put(s, static_cast<float>(Name >> 16));
        return;
    }
    // Pick names have no meaning for an interpreter, so pushes and pops are both ignored and stay
    // in balance.
    if (Interp()) {
        return;
    }
    K().glPushName(Name);
}

void glxPopName() {
    if (Record(obglPopName)) {
        return;
    }
    if (Interp()) {
        return;
    }
    K().glPopName();
}

void glxSetFaceMode() {
    if (Record(obglxSetFaceMode)) {
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("obglxSetFaceMode", {});
        return;
    }
    K().glxSetFaceMode();
}

void glxSetLineMode() {
    if (Record(obglxSetLineMode)) {
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("obglxSetLineMode", {});
        return;
    }
    K().glxSetLineMode();
}

// A comment reaches the stream or the interpreter. In direct mode there is nothing to draw and it
// is dropped.
void glxComment(const std::string& S) {
    if (auto* s = Record(obglxComment)) {
        s->Add(S);
    } else if (auto* ip = Interp()) {
        ip->glxComment(S);
    }
}

void glxCommentFmt(std::string_view Fmt, TVarRecs Args) {
    glxComment(SafeFormat(Fmt, Args));
}

// A negative index means no macro and is dropped before Record, so it leaves no trace in the
// stream either. DrawMacro serves both direct and interpreting mode.
void glxCallMacro(std::int32_t I) {
    if (I < 0) {
        return;
    }
    if (auto* s = Record(obglxCallMacro)) {
        Put(s, static_cast<float>(I));
        return;
    }
    DrawMacro(I);
}

void glxCallLib(std::int32_t I) {
    if (auto* s = Record(obglxCallLib)) {
        Put(s, static_cast<float>(I));
    } else if (auto* ip = Interp()) {
        ip->NotImplemented("glxCallLib %d", {I});
    }
}

void glxLabel(float X, float Y, float Z, const std::string& Text) {
    if (auto* s = Record(obglxLabel)) {
        s->Add(X, Y, Z);
        s->Add(Text);
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("glxLabel", {});
        return;
    }
    K().glxDrawText2D(X, Y, Z, Text);
}

// Picks the text by the zoom at drawing time, so both limits are recorded and not the decision.
// With ShortLimit 2 and FullLimit 5, a scale of 6 draws the whole text, 3 draws only its first
// token, cut at a zero character, and 2 or less draws nothing. Both comparisons are strict.
void glxScaledLabel(float X, float Y, float Z, const std::string& Text, float ShortLimit,
                    float FullLimit) {
    if (auto* s = Record(obglxScaledLabel)) {
        s->Add(X, Y, Z);
        s->Add(Text);
        Put(s, ShortLimit);
        Put(s, FullLimit);
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("glxScaledLabel", {});
        return;
    }
    double scale = K().ViewTrans()[ttScaleX];
    if (scale > FullLimit) {
        K().glxDrawText2D(X, Y, Z, Text);
    } else if (scale > ShortLimit) {
        K().glxDrawText2D(X, Y, Z, FirstToken(Text, '\0'));
    }
}

void glxMemoBitmapInit(std::int32_t MaxLines, std::int32_t MaxChars, std::int32_t BackColor,
                       const std::string& FontParams) {
    if (auto* s = Record(obglxMemoBitmapInit)) {
        s->Add(static_cast<float>(MaxLines));
        s->Add(static_cast<float>(MaxChars));
        // A 24-bit colour survives the trip through float unchanged, since 0xFFFFFF is below 2^24.
        s->Add(static_cast<float>(BackColor));
        s->Add(FontParams);
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("glxMemoBitmapInit", {});
        return;
    }
    K().glxMemoBitmapInit(MaxLines, MaxChars, static_cast<TColor>(BackColor), FontParams);
}

void glxMemoBitmapAdd(const std::string& Line) {
    if (auto* s = Record(obglxMemoBitmapAdd)) {
        s->Add(Line);
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("glxMemoBitmapAdd", {});
        return;
    }
    K().glxMemoBitmapAdd(Line);
}

void glxMemoBitmapDraw(float X, float Y, float Z) {
    if (auto* s = Record(obglxMemoBitmapDraw)) {
        s->Add(X, Y, Z);
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("glxMemoBitmapDraw", {});
        return;
    }
    K().glxMemoBitmapDraw(X, Y, Z);
}

// Asks the kernel in every mode, because a stream can't return an answer. A draw kernel must
// therefore be current even while recording.
TPixelPoint glxMemoBitmapSize() {
    return K().glxMemoBitmapSize();
}

// Goes straight to the kernel in every mode and is never recorded. The caller owns the returned
// bitmap.
std::unique_ptr<TBitmap24> glxMemoBitmapDrawEx(float X, float Y, float Z, bool Transparent,
                                               bool Rotate90, bool DrawDirect) {
    return K().glxMemoBitmapDrawEx(X, Y, Z, Transparent, Rotate90, DrawDirect);
}

// ---- Frames ----

namespace {
// A frame of its own opcode: recorded as one instruction, else made of primitive calls.
template <class F> void Frame(TOpenBinaryCalls Op, std::initializer_list<double> Args, F Body) {
    if (auto* s = Record(Op)) {
        for (double a : Args) {
            Put(s, static_cast<float>(a));
        }
        return;
    }
    // The matrix pushed here stays open, and the caller closes it with one glxPopMatrix. The
    // recorded opcode stands for this push as well, so the same single pop fits in every mode.
    glxPushMatrix();
    Body();
}
} // namespace

// Applied in OpenGL order, the turns send local x to -Y, local y to +Z and local z to -X. Drawing
// in the local xy plane thus lands on a wall that faces -X, with its origin at (0, Y, 0).
void glxPushXMinus(double Y) {
    Frame(obglxPushXMinus, {Y}, [&] {
        glxTranslate3f(0, static_cast<float>(Y), 0);
        glxRotate3(270, 0, 0, 1);
        glxRotate3(90, 1, 0, 0);
    });
}

// Sends local x to +Y, local y to +Z and local z to +X, with the origin at (X, 0, 0).
void glxPushXPlus(double X) {
    Frame(obglxPushXPlus, {X}, [&] {
        glxTranslate3f(static_cast<float>(X), 0, 0);
        glxRotate3(90, 0, 0, 1);
        glxRotate3(90, 1, 0, 0);
    });
}

// Sends local y to +Z and local z to -Y, while local x keeps its direction. No shift is needed.
void glxPushYMinus() {
    Frame(obglxPushYMinus, {}, [&] { glxRotate3(90, 1, 0, 0); });
}

// Sends local x to -X, local y to +Z and local z to +Y. As local x runs backwards, the origin is
// shifted by X as well as Y.
void glxPushYPlus(double X, double Y) {
    Frame(obglxPushYPlus, {X, Y}, [&] {
        glxTranslate3f(static_cast<float>(X), static_cast<float>(Y), 0);
        glxRotate3(180, 0, 0, 1);
        glxRotate3(90, 1, 0, 0);
    });
}

// The half turn about x sends local y to -Y and local z to -Z, so the shift by Y moves the origin
// to the other edge.
void glxPushZMinus(double Y) {
    Frame(obglxPushZMinus, {Y}, [&] {
        glxTranslate3f(0, static_cast<float>(Y), 0);
        glxRotate3(180, 1, 0, 0);
    });
}

void glxPushZPlus(double Z) {
    Frame(obglxPushZPlus, {Z}, [&] { glxTranslate3f(0, 0, static_cast<float>(Z)); });
}

// Leaves a matrix pushed, which the caller has to pop.
void glxPushPos(const TVector3D& P) {
    glxPushMatrix();
    glxTranslate3(P);
}

// Opens a frame at P whose local z axis points along Dir; the caller pops it. The axis is Dir x z,
// the reverse of the axis that turns z towards Dir, and so the angle is negated. For Dir = (1, 0,
// 0) the axis is (0, -1, 0) and the angle 90, and turning by -90 about it carries z onto x.
void glxPushPosDir(const TVector3D& P, const TVector3D& Dir) {
    glxPushPos(P);
    TVector3D z{0, 0, 1};
    TVector3D axis = NormalizedCross3D(Dir, z);
    // Dir parallel to z gives no usable cross product. Any axis across z will do then: about x,
    // the angle is 0 for an upward Dir and 180 for a downward one.
    if (IsZeroVector3D(axis, 1e-6)) {
        axis = {1, 0, 0};
    }
    double len = VectorLength(Dir);
    // A zero Dir counts as pointing up, which gives angle 0 and avoids a division by zero.
    double c = len > 0 ? Dir[2] / len : 1;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
    double angle = std::acos(ClampDouble(c, -1, 1)) * 180 / M_PI;
    glxRotate3(static_cast<float>(-angle), static_cast<float>(axis[0]), static_cast<float>(axis[1]),
               static_cast<float>(axis[2]));
}

// ---- Pick names ----

void glxPushGroupName(TNameGroup Group, std::int32_t Id) {
    // The name is the group plus 16 times Id, so group 3 with Id 5 gives 83. The upper limit on Id
    // keeps the product within 28 bits. The three groups refused below must not be pushed through
    // here.
    QV_ASSERT(Id >= 0 && Id <= 0xFFFFFF);
    QV_ASSERT(Group != ngAppl && Group != ngRecord && Group != ngObject);
    glxPushName(static_cast<std::uint32_t>(Group) + static_cast<std::uint32_t>(Id) * 16);
}

// Pushes three names: the tag with 8 in the low four bits, then the high and the low half of Obj,
// as a 64-bit value doesn't fit in one name. Tag 2 gives 40 as the first name.
void glxPushObjectName(std::uint64_t Obj, std::int32_t Tag) {
    glxPushName(static_cast<std::uint32_t>(Tag) * 16 + 8);
    glxPushName(static_cast<std::uint32_t>(Obj >> 32));
    glxPushName(static_cast<std::uint32_t>(Obj));
}

// Takes off exactly the three names of glxPushObjectName, so the two must be used as a pair.
void glxPopObjectName() {
    glxPopName();
    glxPopName();
    glxPopName();
}

// ---- Colours ----

void glxClearColorTable() {
    if (Record(obglxClearColorTable)) {
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("glxClearColorTable", {});
        return;
    }
    if (IsGlxDirectMode()) {
        for (auto& e : G().Table) {
            e[0] = e[1] = e[2] = 0;
        }
    }
}

// In direct mode an index outside the table is ignored and the components are clamped. While
// recording, the values are stored just as they were passed.
void glxWriteColorTable(std::int32_t Index, float R, float G_, float B) {
    if (auto* s = Record(obglxWriteColorTable)) {
        Put(s, static_cast<float>(Index));
        Put(s, R);
        Put(s, G_);
        Put(s, B);
        return;
    }
    if (auto* ip = Interp()) {
        ip->NotImplemented("glxWriteColorTable %d %g %g %g", {Index, R, G_, B});
        return;
    }
    if (!IsGlxDirectMode() || Index < 0 || Index >= GlxColorTableSize) {
        return;
    }
    G().Table[Index][0] = Clamp01(R);
    G().Table[Index][1] = Clamp01(G_);
    G().Table[Index][2] = Clamp01(B);
}

// Reads the live table in every mode, so writes that are only being recorded don't show up here.
// An index outside the table reads as black.
void glxReadColorTable(std::int32_t Index, float& R, float& G_, float& B) {
    if (Index < 0 || Index >= GlxColorTableSize) {
        R = G_ = B = 0;
        return;
    }
    R = G().Table[Index][0];
    G_ = G().Table[Index][1];
    B = G().Table[Index][2];
}

TColor glxTableColor(std::int32_t Index) {
    if (Index < 0 || Index >= GlxColorTableSize) {
        return GlxNoColor;
    }
    return FloatRGBToColor(G().Table[Index][0], G().Table[Index][1], G().Table[Index][2]);
}

namespace {
// Never returns nullptr: an index outside the table gives a static black entry, so callers can
// read three floats without a test.
const float* CurrentEntry() {
    std::int32_t i = G().ColorIndex;
    static const float zero[3] = {0, 0, 0};
    return i >= 0 && i < GlxColorTableSize ? G().Table[i] : zero;
}

// The filter of relative colour calls while recording: a repeat of the last one is dropped.
bool RecordRel(TOpenBinaryCalls Op, float Value) {
    // The result tells whether the call is dealt with, so a dropped repeat also returns true.
    // False means that nothing is being recorded and the caller goes on to DirectRel.
    if (!Recording()) {
        return false;
    }
    if (G().LastColorOp == Op && G().LastColorValue == Value) {
        return true;
    }
    G().Stream->Add(static_cast<float>(Op));
    // Only this opcode has an operand; the others pass 0 just to serve the comparison. Two calls
    // in a row with 0.5 leave one opcode and one 0.5 in the stream.
    if (Op == obglxSetColorRel) {
        G().Stream->Add(Value);
    }
    G().LastColorOp = Op;
    G().LastColorValue = Value;
    G().RelValue = Value;
    return true;
}

// Works on the current table entry. F is the brightness, and BlackWhite is -1 for black, 1 for
// white and 0 when F decides. Interpreters see no colour changes from here.
void DirectRel(float F, std::int32_t BlackWhite) {
    if (!IsGlxDirectMode() || !G().ColorEnabled) {
        return;
    }
    const float* e = CurrentEntry();
    K().glxSetColor5(e[0], e[1], e[2], F, BlackWhite);
}
} // namespace

void glxSetColorAbs(std::int32_t Index) {
    if (auto* s = Record(obglxSetColorAbs)) {
        Put(s, static_cast<float>(Index));
        // Replaces the remembered relative call, so that the same brightness after a new base
        // colour is written again and not dropped as a repeat.
        G().LastColorOp = obglxSetColorAbs;
        G().LastColorValue = 0;
        G().RelValue = 0;
        return;
    }
    if (IsGlxDirectMode()) {
        // Returns before any state changes, so with colours off or a bad index the previous colour
        // and brightness remain current.
        if (!G().ColorEnabled || Index < 0 || Index >= GlxColorTableSize) {
            return;
        }
        const float* e = G().Table[Index];
        K().glxSetColor3(e[0], e[1], e[2]);
        G().ColorIndex = Index;
    }
    G().LastColorOp = obglxSetColorAbs;
    G().LastColorValue = 0;
    G().RelValue = 0;
}

void glxSetColorRel(float F) {
    if (RecordRel(obglxSetColorRel, F)) {
        return;
    }
    if (IsGlxDirectMode() && G().ColorEnabled) {
        // Kept, so that a saved colour restores its brightness too.
        G().RelValue = F;
    }
    DirectRel(F, 0);
}

void glxSetColorRelBlack() {
    if (RecordRel(obglxSetColorRelBlack, 0)) {
        return;
    }
    DirectRel(0, -1);
}

void glxSetColorRelWhite() {
    if (RecordRel(obglxSetColorRelWhite, 0)) {
        return;
    }
    DirectRel(0, 1);
}

// Chooses whichever of black or white contrasts with the current colour. While recording only the
// opcode is stored, so the choice is left to the colour that is current at drawing time.
void glxSetColorRelBlackWhite() {
    if (RecordRel(obglxSetColorRelBlackWhite, 0)) {
        return;
    }
    const float* e = CurrentEntry();
    float mn = std::min(e[0], std::min(e[1], e[2]));
    // The sum without the smallest component is the sum of the two largest. Yellow (1, 1, 0) gives
    // 2 and gets black, while blue (0, 0, 1) gives 1 and gets white.
    float v = e[0] + e[1] + e[2] - mn;
    DirectRel(0, v > 1.171875f ? -1 : 1);
}

// There is one slot and no stack: a second save overwrites the first.
void glxSaveColor() {
    if (Record(obglxSaveColor)) {
        return;
    }
    if (IsGlxDirectMode() && G().ColorEnabled) {
        G().SavedIndex = G().ColorIndex;
        G().SavedRel = G().RelValue;
    }
}

void glxRestoreColor() {
    if (Record(obglxRestoreColor)) {
        return;
    }
    if (IsGlxDirectMode() && G().ColorEnabled) {
        CurrentBaseColor().Clear();
        std::int32_t i = G().SavedIndex;
        float f = G().SavedRel;
        // The order matters, since glxSetColorAbs sets the brightness back to 0 and glxSetColorRel
        // has to follow it.
        glxSetColorAbs(i);
        glxSetColorRel(f);
    }
}

void glxPushColorAttributes(double Ambient, double Diffuse) {
    if (auto* s = Record(obglxPushColorAttributes)) {
        Put(s, static_cast<float>(Ambient));
        Put(s, static_cast<float>(Diffuse));
        return;
    }
    if (!IsGlxDirectMode()) {
        return;
    }
    // At most GlxColorAttributeDepth pushes may be open at once. Interpreting mode has already
    // returned, here as in the pop, so the count stays balanced.
    QV_ASSERT_MSG(G().AttrCount < GlxColorAttributeDepth, "glxPushColorAttributes");
    TDrawKernel& k = K();
    TColorAttributes& a = G().Attr[G().AttrCount];
    a.Ambient = k.GlobalAmbient;
    a.Diffuse = k.GlobalDiffuse;
    a.Light = k.LightMode();
    // Maps 0..1 to a byte: 0.5 gives 127.5 and rounds to 128. The clamp comes before the cast, so
    // 1.2 becomes 255 instead of wrapping round.
    k.GlobalAmbient = static_cast<std::uint8_t>(
        ClampDouble(static_cast<double>(RoundHalfAway(Ambient * 255)), 0, 255));
    k.GlobalDiffuse = static_cast<std::uint8_t>(
        ClampDouble(static_cast<double>(RoundHalfAway(Diffuse * 255)), 0, 255));
    // Going through lmOff makes lmOn a change of mode even if the light was on already. It comes
    // after the new bytes are stored.
    k.SetLightMode(lmOff);
    k.SetLightMode(lmOn);
    ++G().AttrCount;
}

void glxPopColorAttributes() {
    if (Record(obglxPopColorAttributes)) {
        return;
    }
    if (!IsGlxDirectMode()) {
        return;
    }
    QV_ASSERT_MSG(G().AttrCount > 0, "glxPopColorAttributes");
    TDrawKernel& k = K();
    // The count is lowered first, which makes it the index of the last entry pushed.
    const TColorAttributes& a = G().Attr[--G().AttrCount];
    k.GlobalAmbient = a.Ambient;
    k.GlobalDiffuse = a.Diffuse;
    k.SetLightMode(lmOff);
    k.SetLightMode(a.Light);
}

// GlxNoColor stands for the current table entry at its plain brightness. Not to be called while
// recording, as glxSetColorRGB asserts.
void glxSetColorValue(TColor Color) {
    float r, g, b;
    if (Color == GlxNoColor) {
        const float* e = CurrentEntry();
        r = e[0];
        g = e[1];
        b = e[2];
    } else {
        QV_ASSERT(static_cast<std::int32_t>(Color) <= 0xFFFFFF);
        ColorToRGBFloats(Color, r, g, b);
    }
    glxSetColorRGB(r, g, b);
}

// Leaves ColorIndex and RelValue alone, so the next relative call starts again from the table
// entry and not from this colour.
void glxSetColorRGB(float R, float G_, float B) {
    QV_ASSERT(!Recording());
    if (IsGlxDirectMode() && G().ColorEnabled) {
        // The colour itself, without a brightness change.
        K().glxSetColor5(R, G_, B, 0, 0);
    }
}

// ---- Captions ----

void glxSetText(const std::string& Text) {
    if (Recording()) {
        // An unchanged caption isn't written twice. The flag is tested as well, because after
        // glxClearText the old string is still in Caption and the same text must be written again.
        if (!G().CaptionSet || Text != G().Caption) {
            G().Stream->Add(static_cast<float>(obglxSetText));
            G().Stream->Add(Text);
        }
    }
    G().Caption = Text;
    G().CaptionSet = true;
}

void glxClearText() {
    // While recording, the old string stays and only the flag falls, which is enough to make the
    // next glxSetText write.
    if (!Record(obglxClearText)) {
        G().Caption.clear();
    }
    G().CaptionSet = false;
}

void glxSetTextMirrored(bool Mirrored) {
    if (auto* s = Record(obglxSetTextMirrored)) {
        Put(s, Mirrored ? 1.0f : 0.0f);
        return;
    }
    G().Mirrored = Mirrored;
}

void glxDrawText(bool Mirrored) {
    if (auto* s = Record(obglxDrawText)) {
        Put(s, Mirrored ? 1.0f : 0.0f);
        return;
    }
    if (G().CaptionSet) {
        // The two mirror settings are combined as exclusive or, so mirroring twice gives plain
        // text again.
        DrawStrokeText(G().Caption, Mirrored != G().Mirrored);
    }
}

// Opens the frame for a caption, to be closed with one glxPopMatrix. Recorded as the opcode, ten
// numbers and Align. Outside recording, the caption has to be set beforehand, because its width
// decides the alignment.
void glxPushTextParams(double PX, double PY, double PZ, double AX, double AY, double AZ, double OX,
                       double OY, double OZ, double Scale, std::uint8_t Align) {
    if (auto* s = Record(obglxPushTextParams)) {
        for (double v : {PX, PY, PZ, AX, AY, AZ, OX, OY, OZ, Scale}) {
            Put(s, static_cast<float>(v));
        }
        Put(s, static_cast<float>(Align));
        return;
    }
    glxPushMatrix();
    double sc = std::fabs(Scale);
    // Returns only after the matrix has been pushed, so the caller's pop still matches when the
    // scale is zero.
    if (IsNearZero(sc, 1e-6)) {
        return;
    }
    double o = 0;
    if (G().CaptionSet) {
        double w = TextWidth(G().Caption);
        // Align 1 centres, 2 puts the end of the text at the origin, and other values put its
        // start there. With width 4, scale 0.5 and Align 1, o is 2 and the text moves 1 unit to
        // the left.
        o = Align == 1 ? w / 2 : (Align == 2 ? w : 0);
    }
    auto f = [](double v) { return static_cast<float>(v); };
    glxTranslate3f(f(PX), f(PY), f(PZ));
    glxRotate3(f(AZ), 0, 0, 1);
    glxRotate3(f(AY), 0, 1, 0);
    glxRotate3(f(AX), 1, 0, 0);
    // The offset lies in the turned frame but before the scaling, so OX, OY and OZ are in unscaled
    // units and the text width has to be multiplied by sc here.
    glxTranslate3f(f(OX - o * sc), f(OY), f(OZ));
    // The z scale of 0 flattens the text into its plane. The scale comes last so that it affects
    // the text alone.
    glxScale3f(f(sc), f(sc), 0);
}

void glxPushTextFrame(const TVector3D& Position, const TVector3D& Angles, const TVector3D& Offset,
                      double Scale, std::uint8_t Align) {
    glxPushTextParams(Position[0], Position[1], Position[2], Angles[0], Angles[1], Angles[2],
                      Offset[0], Offset[1], Offset[2], Scale, Align);
}

// Position and angles are zero, so the text lies in the xy plane of the current frame.
void glxPushTextOffset(const TVector3D& Offset, double Scale, std::uint8_t Align) {
    glxPushTextParams(0, 0, 0, 0, 0, 0, Offset[0], Offset[1], Offset[2], Scale, Align);
}
