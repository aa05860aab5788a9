// A drawing kernel that logs its calls, for tests.
#include "TraceDrawKernel.h"

#include <algorithm>

#include "SysWin.h"

namespace {
// Forms the argument texts of the log, the overload being chosen by the argument's type. Log joins
// these texts with commas and appends the finished call to Lines, which Count, Text and From read.
// Overrides that forward to TDrawKernel log first, so calls the base version makes back into this
// class follow their caller's line. The others end at the log line or answer from the hooks and
// bitmaps a test has set.
std::string Arg(double V) {
    return TraceNumber(V);
}
// The value widens to double: 0.1f becomes about 0.1000000015, and rounding to five decimals
// brings back 0.1.
std::string Arg(float V) {
    return TraceNumber(V);
}
std::string Arg(std::int32_t V) {
    return std::to_string(V);
}
std::string Arg(std::uint32_t V) {
    return std::to_string(V);
}
// The quotes keep an empty text visible as an argument; quotes inside V are not escaped.
std::string Arg(const std::string& V) {
    return "\"" + V + "\"";
}
std::string Arg(TLineMode V) {
    return TEnum<TLineMode>::Name(V);
}
std::string Arg(TLightMode V) {
    return TEnum<TLightMode>::Name(V);
}
// Only the size is logged, such as 8x4. Tests that need the pixels read LastPutBitmap.
std::string Arg(const TBitmap24& V) {
    return std::to_string(V.Width()) + "x" + std::to_string(V.Height());
}
// Spaces rather than commas keep the rectangle recognisable as one argument of the call.
std::string Arg(const TPixelRect& V) {
    return std::to_string(V.Left) + " " + std::to_string(V.Top) + " " + std::to_string(V.Right) +
           " " + std::to_string(V.Bottom);
}
std::string Arg(const TMatrix& V) {
    std::string s;
    for (double d : V) {
        s += (s.empty() ? "" : " ") + TraceNumber(d);
    }
    return "[" + s + "]";
}
} // namespace

void SetViewScale(TDrawKernel& K, double Scale) {
    TMatrix m = IdentityMatrix;
    // Elements 0, 5 and 10 are the x, y and z entries on the diagonal of the 4 x 4 matrix. Element
    // 15 stays 1, since scaling it as well would cancel the effect.
    m[0] = m[5] = m[10] = Scale;
    K.SetVM(m);
}

std::string TraceNumber(double V) {
    return FloatToStrTrimmed(V, 5);
}

// The fold expands over the arguments from left to right and puts a comma before all but the
// first. Log("glTranslatef", 0, 0, -4) appends glTranslatef(0,0,-4); without arguments the fold
// vanishes and glEnd() remains. The template is defined in this source file, so calls to it belong
// here too. A new argument type needs its own Arg overload, or an implicit conversion may pick an
// unsuitable one.
template <class... A> void TTraceDrawKernel::Log(const char* Name, const A&... Args) {
    std::string s;
    ((s += (s.empty() ? "" : ",") + Arg(Args)), ...);
    Lines.push_back(std::string(Name) + "(" + s + ")");
}

TTraceDrawKernel::TTraceDrawKernel(TDrawPanel* Panel, const std::string& Name)
    : TDrawKernel(Name, Panel, nullptr, nullptr) {
    FReady = true;
}

// The prefix is compared with the raw line, so "glxTube" also counts glxTubeGrid lines; "glxTube("
// counts the tubes alone.
int TTraceDrawKernel::Count(std::string_view Prefix) const {
    return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& l) {
        return std::string_view(l).starts_with(Prefix);
    }));
}

std::string TTraceDrawKernel::Text() const {
    std::string s;
    for (const std::string& l : Lines) {
        s += (s.empty() ? "" : "\n") + l;
    }
    return s;
}

std::vector<std::string> TTraceDrawKernel::From(std::string_view Prefix) const {
    auto it = std::find_if(Lines.begin(), Lines.end(), [&](const std::string& l) {
        return std::string_view(l).starts_with(Prefix);
    });
    // Without a match the iterator equals end and the result is empty. The lines are copied, so
    // the result outlasts a later Clear.
    return {it, Lines.end()};
}

void TTraceDrawKernel::OnValidate() {
    Log("OnValidate");
}
void TTraceDrawKernel::OnInvalidate() {
    Log("OnInvalidate");
}
void TTraceDrawKernel::OnDraw() {
    Log("OnDraw");
}
TPickResult TTraceDrawKernel::OnPick() {
    // Logged before the hook runs, so lines caused by the hook come after this one.
    Log("OnPick");
    return PickHook ? PickHook() : EmptyPickResult();
}
TPickResult TTraceDrawKernel::OnColorPick() {
    Log("OnColorPick");
    return ColorPickHook ? ColorPickHook() : EmptyPickResult();
}
// The two coordinate conversions add no line to the log, so they leave counts and text comparisons
// undisturbed.
TVector3D TTraceDrawKernel::OnScreenToR3(const TVector3D& V) {
    return ScreenToR3Hook ? ScreenToR3Hook(V) : V;
}
TVector3D TTraceDrawKernel::OnR3ToScreen(const TVector3D& V) {
    return R3ToScreenHook ? R3ToScreenHook(V) : V;
}
void TTraceDrawKernel::glBegin(std::uint32_t mode) {
    Log("glBegin", mode);
}
void TTraceDrawKernel::glNormal3f(float nx, float ny, float nz) {
    Log("glNormal3f", nx, ny, nz);
}
void TTraceDrawKernel::glTextur2f(float tu, float tv) {
    Log("glTextur2f", tu, tv);
}
void TTraceDrawKernel::glVertex3f(float x, float y, float z) {
    Log("glVertex3f", x, y, z);
}
void TTraceDrawKernel::glEnd() {
    Log("glEnd");
}
void TTraceDrawKernel::glxSetLineParams(double _Width, TLineMode _Pattern) {
    Log("glxSetLineParams", _Width, _Pattern);
}
void TTraceDrawKernel::glxLineBegin(std::uint32_t _Mode, double _Width, TLineMode _Pattern) {
    Log("glxLineBegin", _Mode, _Width, _Pattern);
}
void TTraceDrawKernel::glxLineEnd() {
    Log("glxLineEnd");
}
// Ends at the log line, unlike the tubes and cubic spheres, whose base versions run afterwards and
// may add lines of their own.
void TTraceDrawKernel::glxSphere(double _Radius, std::int32_t _Slices) {
    Log("glxSphere", _Radius, _Slices);
}
void TTraceDrawKernel::glxTube(double _BaseRadius, double _TopRadius, double _Height,
                               std::int32_t _Slices) {
    Log("glxTube", _BaseRadius, _TopRadius, _Height, _Slices);
    TDrawKernel::glxTube(_BaseRadius, _TopRadius, _Height, _Slices);
}
void TTraceDrawKernel::glxTubeGrid(double _BaseRadius, double _TopRadius, double _Height,
                                   std::int32_t _Slices) {
    Log("glxTubeGrid", _BaseRadius, _TopRadius, _Height, _Slices);
    TDrawKernel::glxTubeGrid(_BaseRadius, _TopRadius, _Height, _Slices);
}
void TTraceDrawKernel::glxCubicSphere(double Radius) {
    Log("glxCubicSphere", Radius);
    TDrawKernel::glxCubicSphere(Radius);
}
void TTraceDrawKernel::glxCubicSphereGrid(double Radius) {
    Log("glxCubicSphereGrid", Radius);
    TDrawKernel::glxCubicSphereGrid(Radius);
}
void TTraceDrawKernel::glPushMatrix() {
    Log("glPushMatrix");
    TDrawKernel::glPushMatrix();
}
void TTraceDrawKernel::glPopMatrix() {
    Log("glPopMatrix");
    TDrawKernel::glPopMatrix();
}
void TTraceDrawKernel::glMultMatrix(const TMatrix& TM) {
    Log("glMultMatrix", TM);
    TDrawKernel::glMultMatrix(TM);
}
// Scaling, translation and rotation stop at the log, while push, pop and multiply also reach the
// base kernel. A test that relies on the base's handling of a matrix has to use glMultMatrix.
void TTraceDrawKernel::glScalef(float x, float y, float z) {
    Log("glScalef", x, y, z);
}
void TTraceDrawKernel::glTranslatef(float x, float y, float z) {
    Log("glTranslatef", x, y, z);
}
void TTraceDrawKernel::glRotatef(float angle, float x, float y, float z) {
    Log("glRotatef", angle, x, y, z);
}
void TTraceDrawKernel::glPushName(std::uint32_t name) {
    Log("glPushName", name);
}
void TTraceDrawKernel::glPopName() {
    Log("glPopName");
}
void TTraceDrawKernel::glLineWidth(float width) {
    Log("glLineWidth", width);
}
void TTraceDrawKernel::glxSetColor4(float R, float G, float B, float A) {
    Log("glxSetColor4", R, G, B, A);
    TDrawKernel::glxSetColor4(R, G, B, A);
}
void TTraceDrawKernel::glxSetLightPosition() {
    Log("glxSetLightPosition");
}
void TTraceDrawKernel::glxSetLightProperties(TLightMode Mode) {
    Log("glxSetLightProperties", Mode);
}
void TTraceDrawKernel::glxSetSurfMode() {
    Log("glxSetSurfMode");
}
void TTraceDrawKernel::glxSetFaceMode() {
    Log("glxSetFaceMode");
}
void TTraceDrawKernel::glxSetLineMode() {
    Log("glxSetLineMode");
}
void TTraceDrawKernel::glRasterPos3f(float x, float y, float z) {
    Log("glRasterPos3f", x, y, z);
}
// The pixel pointer is neither logged nor read, so its contents have no effect on the trace.
void TTraceDrawKernel::glDrawPixels(std::int32_t width, std::int32_t height, std::uint32_t format,
                                    std::uint32_t atype, const void*) {
    Log("glDrawPixels", width, height, format, atype);
}
void TTraceDrawKernel::glxGetBitmap(const TPixelRect& _Rect, TBitmap24& _Res) {
    Log("glxGetBitmap", _Rect);
    // The whole WindowImage is handed over whatever the rectangle says; a test that needs matching
    // sizes must set the image accordingly.
    _Res = WindowImage;
}
void TTraceDrawKernel::glxPutBitmap(double X, double Y, double Z, const TBitmap24& BM) {
    Log("glxPutBitmap", X, Y, Z, BM);
    // Each put replaces the bitmap kept before, so after several puts only the last one can be
    // inspected.
    LastPutBitmap = BM;
}
void TTraceDrawKernel::glxDrawText2D(double X, double Y, double Z, const std::string& S) {
    Log("glxDrawText2D", X, Y, Z, S);
}
void TTraceDrawKernel::glxMemoBitmapInit(std::int32_t MaxLines, std::int32_t MaxChars,
                                         TColor BackColor, const std::string& FontParams) {
    // The cast makes the colour appear as a decimal number: 0x000040 is logged as 64.
    Log("glxMemoBitmapInit", MaxLines, MaxChars, static_cast<std::uint32_t>(BackColor), FontParams);
    TDrawKernel::glxMemoBitmapInit(MaxLines, MaxChars, BackColor, FontParams);
}
void TTraceDrawKernel::glxMemoBitmapAdd(const std::string& Line) {
    Log("glxMemoBitmapAdd", Line);
    TDrawKernel::glxMemoBitmapAdd(Line);
}
