// glx utilities and base colours.
#include "OpenUtils.h"

#include <algorithm>
#include <cmath>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "SysGeom3D.h"
#include "SysTMS.h"

namespace {
// Manages colours as entries of the glx colour table with a brightness offset, and builds the
// viewer's small drawings, passes and matrix helpers on them. One state object holds the standard,
// default element and last applied colours and the count of allocated entries. Applying a colour
// compares it with the last applied one, so an unchanged entry costs only a relative colour call.
// OpenUtilsInitialize has to run before colours are added, because it clears the table and
// restarts the count. The drawing helpers need a current draw kernel or glx context and pair each
// matrix push with a pop.
std::int8_t LimitVariator(std::int32_t V) {
    return static_cast<std::int8_t>(std::clamp(V, -100, 100));
}

struct TUtilsState {
    TBaseColor Standard;
    TBaseColor DefaultElement;
    TBaseColor Current;
    std::int32_t Count = 0;
    // The last applied colour starts as a free colour (entry 1) with the value 0.
    TUtilsState() { Current.FromWinColor(0); }
};

// The static is built on the first call, so the accessors below do not depend on the order in
// which translation units are initialised.
TUtilsState& U() {
    static TUtilsState s;
    return s;
}

TDrawKernel& CurrentKernel() {
    return *CurrentDrawKernel();
}
} // namespace

// ---- TBaseColor ----

void TBaseColor::Clear() {
    *this = TBaseColor();
}

// The index keeps its low byte, so 256 becomes 0, while the variator and the Catia value are
// clamped. Any free colour held before is dropped.
void TBaseColor::Assign(std::int32_t _Index, std::int32_t _Variator, std::int32_t _Catia) {
    FIndex = static_cast<std::uint8_t>(_Index & 0xFF);
    FVariator = LimitVariator(_Variator);
    FCatia = static_cast<std::uint8_t>(std::clamp(_Catia, 0, 255));
    FWinColor = GlxNoColor;
}

// The given variator replaces that of _Color; AssignRel is the one that adds. FWinColor is copied
// too, so a free colour keeps its value.
void TBaseColor::AssignAbs(const TBaseColor& _Color, std::int32_t _Variator) {
    *this = _Color;
    FVariator = LimitVariator(_Variator);
}

// The sum is limited afterwards: 80 plus 40 gives 100, not 120.
void TBaseColor::AssignRel(const TBaseColor& _Color, std::int32_t _Variator) {
    AssignAbs(_Color, _Color.FVariator + _Variator);
}

TBaseColor TBaseColor::BColor(std::int32_t _Percent) const {
    TBaseColor c;
    c.AssignRel(*this, _Percent);
    return c;
}

// Entry 18, Catia 2 and variator -10 give 18 + 512 - 655360 = -654830. FWinColor is not part of
// the number.
std::int32_t TBaseColor::ToInt() const {
    return FIndex + 256 * FCatia + 65536 * FVariator;
}

// Reverses ToInt: the third byte of -654830 is 246, which as a signed byte is -10 again. FWinColor
// keeps its earlier value.
void TBaseColor::AssignFromInt(std::int32_t I) {
    FIndex = static_cast<std::uint8_t>(I & 0xFF);
    FCatia = static_cast<std::uint8_t>((I >> 8) & 0xFF);
    FVariator = static_cast<std::int8_t>(static_cast<std::uint8_t>((I >> 16) & 0xFF));
}

TColor TBaseColor::GetWinColor() const {
    return glxTableColor(FIndex);
}

// Rewrites the shared table entry, so other base colours with the same index change with it. That
// is also why the method can be const.
void TBaseColor::ChangeRGB(TColor _WinColor) const {
    float r, g, b;
    ColorToRGBFloats(_WinColor, r, g, b);
    glxWriteColorTable(FIndex, r, g, b);
}

TBaseColor TBaseColor::Add(TColor _WinColor, std::int32_t _CatiaIdx) {
    // Allocated entries start at 16. The count grows only after the range check, so a failed call
    // uses up nothing.
    std::int32_t entry = 16 + U().Count;
    if (entry >= GlxColorTableSize) {
        throw eMinor(SafeFormat("TBaseColor.Add: no colour-table entry left (%d)", {entry}));
    }
    TBaseColor c;
    c.Assign(entry, 0, _CatiaIdx);
    ++U().Count;
    c.ChangeRGB(_WinColor);
    return c;
}

// All free colours share entry 1, and FWinColor alone tells them apart.
void TBaseColor::FromWinColor(TColor Value) {
    FIndex = 1;
    FVariator = 0;
    FCatia = 0;
    FWinColor = Value;
}

TBaseColor& StandardColor() {
    return U().Standard;
}
TBaseColor& DefaultElementColor() {
    return U().DefaultElement;
}
TBaseColor& CurrentBaseColor() {
    return U().Current;
}
// Returned by reference so that entries can be reserved by raising the count, as
// OpenUtilsInitialize does.
std::int32_t& BaseColorCount() {
    return U().Count;
}

// ---- Applying colours ----

void glxSetWinColor(TColor Color) {
    float r, g, b;
    ColorToRGBFloats(Color, r, g, b);
    glxWriteColorTable(1, r, g, b);
    glxSetColorAbs(1);
    // Forgetting the last applied colour makes the next glxSetBaseColor with an allocated entry
    // select that entry again instead of sending only a relative change.
    CurrentBaseColor().Clear();
}

void glxSetStandardColor(TColor Color) {
    StandardColor().ChangeRGB(Color);
    glxSetBaseColor(StandardColor(), 0);
}

void glxSetBaseColor(const TBaseColor& Color, std::int32_t Variator) {
    TBaseColor c;
    c.AssignRel(Color, Variator);
    TBaseColor& cur = CurrentBaseColor();
    // An equal index is not enough for free colours: entry 1 may hold another colour, so FWinColor
    // is compared as well.
    if (c.FIndex == 1 && c.FWinColor != cur.FWinColor) {
        glxSetWinColor(c.FWinColor);
        if (c.FVariator != 0) {
            glxSetColorRel(c.FVariator);
        }
    } else if (c.FIndex == cur.FIndex) {
        // The entry is already selected. The variator is sent even when it is 0, because an
        // earlier offset may still be in force.
        glxSetColorRel(c.FVariator);
    } else {
        glxSetColorAbs(c.FIndex);
        if (c.FVariator != 0) {
            glxSetColorRel(c.FVariator);
        }
    }
    // This has to come last, since glxSetWinColor clears the state that cur refers to.
    cur = c;
}

void glxUseBlackColor() {
    glxSetColorRelBlack();
}
void glxUseWhiteColor() {
    glxSetColorRelWhite();
}
void glxUseBlackWhiteColor() {
    glxSetColorRelBlackWhite();
}
void glxUsePlainColor() {
    glxSetColorRel(0);
}

void BaseColorToWinColors(const TBaseColor& Color, TColor StandardWinColor, TColor& FaceColor,
                          TColor& GreyColor, TColor& TextColor) {
    float r, g, b;
    // The standard colour is recognised by its index and takes the caller's value, not the one in
    // the table.
    if (Color.FIndex == StandardColor().FIndex) {
        ColorToRGBFloats(StandardWinColor, r, g, b);
    } else if (Color.IsWinColor()) {
        // The free colours' shared entry holds the one drawn last, not necessarily this one.
        ColorToRGBFloats(Color.FWinColor, r, g, b);
    } else {
        glxReadColorTable(Color.FIndex, r, g, b);
    }
    // The sum of the two strongest channels decides: white gives 2 and gets black text, pure red
    // gives 1 and gets white text. The variator plays no part here.
    TextColor = r + g + b - std::min(r, std::min(g, b)) > 1.171875f ? 0 : 0xFFFFFF;
    // A variator of -50 gives the factor 0.5, and 100 gives 2.
    float h = 1 + Color.FVariator / 100.0f;
    // The weighted brightness is doubled before it is limited, so an unvaried grey of 0.4 becomes
    // 0.8 and anything from 0.5 up becomes white.
    float l = std::clamp((0.56f * r + 0.33f * g + 0.11f * b) * 2 * h, 0.0f, 1.0f);
    GreyColor = FloatRGBToColor(l, l, l);
    auto c = [&](float v) { return std::clamp(v * h, 0.0f, 1.0f); };
    FaceColor = FloatRGBToColor(c(r), c(g), c(b));
}

// ---- Passes ----

bool glxBeginFacesPass(TFaceMode Value) {
    TDrawKernel& k = CurrentKernel();
    // Outside direct mode no state is changed; only the answer whether to draw faces is given.
    if (!IsGlxDirectMode()) {
        return k.DrawEdges() != ecBlackWhite;
    }
    k.SetFaceMode(Value);
    if (k.DrawEdges() == ecBlackWhite) {
        k.SetLightMode(lmWhite);
        // White is chosen before colour is switched off; the other branch switches colour on
        // before it chooses the plain colour.
        glxUseWhiteColor();
        SetGlxColorEnabled(false);
    } else {
        SetGlxColorEnabled(true);
        glxUsePlainColor();
        k.SetLightMode(lmOn);
    }
    glxLineWidth(1);
    // At light detail in black and white the caller is told to skip the faces, although the state
    // has already been set.
    return !(k.Details() == dcLight && k.DrawEdges() == ecBlackWhite);
}

bool glxBeginEdgesPass() {
    TDrawKernel& k = CurrentKernel();
    if (IsGlxDirectMode()) {
        k.SetFaceMode(fPlus);
        // Undoes the switching off that a black and white faces pass leaves behind.
        SetGlxColorEnabled(true);
        switch (k.DrawEdges()) {
        case ecOn:
            glxLineWidth(1);
            k.SetLightMode(lmOn);
            glxSetColorRel(static_cast<float>(k.ShadeEdgeIntensity()));
            break;
        case ecBlackWhite:
            glxLineWidth(static_cast<float>(k.BWEdgeWidth()));
            k.SetLightMode(lmBlack);
            glxUseBlackColor();
            break;
        default:
            glxLineWidth(1);
            k.SetLightMode(lmOn);
            glxUsePlainColor();
            break;
        }
    }
    return k.DrawEdges() != ecOff;
}

// ---- Ready-made drawings ----

void glxStarMarker(double Size) {
    glxPushMatrix();
    // The lines run from -1 to 1, so half the size as scale makes each one Size long.
    glxScale(static_cast<float>(Size / 2));
    glxBegin(GLPrim::Lines);
    const float v[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& p : v) {
        glxVertex3f(p[0], p[1], p[2]);
    }
    glxEnd();
    glxPopMatrix();
}

// Size is the reach to each side of the origin, so an axis is twice as long.
void glxAxisCross(double LineWidth, double Size) {
    glxPushMatrix();
    glxScale(static_cast<float>(Size));
    glxLineBegin(GLPrim::Lines, LineWidth, lmSolid);
    glxNormal3f(0, 0, 1);
    const struct {
        TColor C;
        float X, Y, Z;
    } axes[3] = {{0xFF0000, 1, 0, 0}, {0x008000, 0, 1, 0}, {0x0000FF, 0, 0, 1}};
    for (const auto& a : axes) {
        glxSetWinColor(a.C);
        glxVertex3f(a.X, a.Y, a.Z);
        glxVertex3f(-a.X, -a.Y, -a.Z);
    }
    glxLineEnd();
    glxPopMatrix();
}

void glxSphereAt(const TVector3D& P, double Radius) {
    glxPushMatrix();
    glxTranslate3(P);
    glxKugel(Radius);
    glxPopMatrix();
}

// The direction also supplies the length. glxPushPosDir does the push that the pop at the end
// matches.
void glxTubeBetween(const TVector3D& A, const TVector3D& B, double Radius) {
    TVector3D d = SubtractVector3D(B, A);
    glxPushPosDir(A, d);
    float r = static_cast<float>(Radius);
    glxTube(r, r, static_cast<float>(VectorLength3D(d)));
    glxPopMatrix();
}

void glxArrow(const TVector3D& A, const TVector3D& B, double StartRadius, double ShaftRadius,
              double HeadRadius) {
    TVector3D d = SubtractVector3D(B, A);
    double l = VectorLength3D(d);
    glxPushPosDir(A, d);
    TDrawKernel& k = CurrentKernel();
    // A tube of length 0 that narrows to radius 0 is a flat disc; it closes the start here and the
    // back of the head below.
    k.glxTube(StartRadius, 0, 0, 8);
    k.glxTube(ShaftRadius, ShaftRadius, l, 8);
    glxTranslate3f(0, 0, static_cast<float>(l));
    k.glxTube(HeadRadius, 0, 0, 8);
    // The head begins at B and reaches past it: with A and B 10 apart and a head radius of 2, the
    // tip lies 13 from A.
    k.glxTube(HeadRadius, 0, 1.5 * HeadRadius, 8);
    glxPopMatrix();
}

void glxAxisTripod(double Length, double Size) {
    TDrawKernel& k = CurrentKernel();
    bool bw = k.DrawEdges() == ecBlackWhite;
    glxPushMatrix();
    glxSetWinColor(0);
    glxKugel(Size / 3);
    // Draws along the local z axis each time; the rotations between the calls turn that axis. In
    // black and white the colour 0 set above stays.
    auto axis = [&](TColor C, const char* Label) {
        if (!bw) {
            glxSetWinColor(C);
        }
        k.glxLineBegin(GLPrim::Lines, 2, lmSolid);
        k.glNormal3f(0, 0, 0);
        k.glVertex3f(0, 0, 0);
        k.glVertex3f(0, 0, static_cast<float>(Length));
        k.glxLineEnd();
        k.glxDrawText2D(0, 0, Length + 3 * Size, Label);
    };
    axis(0x0000FF, "z");
    // The rotations accumulate: the first turns local z onto x, the second turns it from there
    // onto y. Changing their order would put the labels on the wrong axes.
    glxRotate3(90, 0, 1, 0);
    axis(0xFF0000, "x");
    glxRotate3(-90, 1, 0, 0);
    axis(0x008000, "y");
    glxPopMatrix();
}

void glxAxisTripodOfMatrix(const TMatrix& M, double Length) {
    glxPushMatrix();
    // Works on a copy because the inversion overwrites its argument.
    TMatrix inv = M;
    InvertMatrixInPlace(inv);
    glxMultMatrix(inv);
    glxAxisTripod(Length, 2);
    glxPopMatrix();
}

void glxConnectorLine(const TVector3D& P1, const TVector3D& P2, const TBaseColor& Color,
                      double Radius) {
    glxSetBaseColor(Color, 0);
    TVector3D d = SubtractVector3D(P2, P1);
    auto draw = [&](float W) {
        // The width is set inside the drawing because both passes set their own width as they
        // begin.
        glxLineWidth(W);
        glxPushMatrix();
        glxTranslate3(P1);
        glxKugel(Radius);
        glxBegin(GLPrim::Lines);
        glxVertex3f(0, 0, 0);
        glxVertex3(d);
        glxEnd();
        // Adds to the move to P1, so the second sphere lands on P2.
        glxTranslate3(d);
        glxKugel(Radius);
        glxPopMatrix();
        glxLineWidth(1);
    };
    if (glxBeginFacesPass(fZero)) {
        draw(3);
    }
    if (glxBeginEdgesPass()) {
        draw(4);
    }
}

// ---- Matrices and texts ----

bool IsMatrixMirrored(const TMatrix& M) {
    // Avoids a division by zero; such a matrix counts as not mirrored.
    if (M[15] == 0) {
        return false;
    }
    double a[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            a[r * 3 + c] = M[r * 4 + c] / M[15];
        }
    }
    // A negative determinant means an odd number of flipped axes: scales of -1, 1, 1 give -1,
    // while -1, -1, 1 give 1 and are a plain rotation.
    double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                 a[2] * (a[3] * a[7] - a[4] * a[6]);
    return det < 0;
}

std::string DoublesToText(std::span<const double> Values) {
    std::string s;
    for (double v : Values) {
        s += (s.empty() ? "" : " ") + FloatToStrAligned(v, 0, 3);
    }
    return s;
}

std::string PosDirToTMSText(const TVector3D& P, const TVector3D& Dir) {
    return MatrixToTMSText(MatrixFromPosDir(P, Dir));
}

TVector3D PointToLocal(const TVector3D& P, const TMatrix& M) {
    // The axes are normalised, so the dot products measure distances in the units of P. With M
    // moved to (10, 0, 0) and not rotated, (12, 3, 0) becomes (2, 3, 0).
    TVector3D x = TransformDirectionNormalized3D({1, 0, 0}, M);
    TVector3D y = TransformDirectionNormalized3D({0, 1, 0}, M);
    TVector3D z = TransformDirectionNormalized3D({0, 0, 1}, M);
    TVector3D d = SubtractVector3D(P, {M[12], M[13], M[14]});
    TVector3D res{DotProduct3D(x, d), DotProduct3D(y, d), DotProduct3D(z, d)};
    TMatrix inv = M;
    InvertMatrixInPlace(inv);
    // Holds only while M has no scale or shear: with a scale of 2 the inverse would give half the
    // distance.
    QV_ASSERT(Distance3D(res, TransformPoint3D(P, inv)) <= 0.001);
    return res;
}

namespace {
// M's scale and translation around a rotation; a matrix that does not decompose is kept.
TMatrix RebuildAroundRotation(const TMatrix& M, const TMatrix* Rotation, const TVector3D* Offset) {
    TTransformations t{};
    // On failure the requested rotation or offset is ignored as well.
    if (!DecomposeMatrix(M, t)) {
        return M;
    }
    // Scale comes first and translation last, so neither the scale nor the rotation affects the
    // position.
    TMatrix r = ScaleMatrixXYZ(t[ttScaleX], t[ttScaleY], t[ttScaleZ]);
    if (Rotation) {
        r = MultiplyMatrix(r, *Rotation);
    } else {
        r = MultiplyMatrix(r, AxisRotationMatrix(0, t[ttRotateX]));
        r = MultiplyMatrix(r, AxisRotationMatrix(1, t[ttRotateY]));
        r = MultiplyMatrix(r, AxisRotationMatrix(2, t[ttRotateZ]));
    }
    const TVector3D move =
        Offset ? *Offset : TVector3D{t[ttTranslateX], t[ttTranslateY], t[ttTranslateZ]};
    return MultiplyMatrix(r, TranslationMatrixV(move));
}
} // namespace

TMatrix MatrixWithTranslation(const TMatrix& M, double X, double Y, double Z) {
    const TVector3D offset{X, Y, Z};
    return RebuildAroundRotation(M, nullptr, &offset);
}

TMatrix MatrixWithRotationText(const TMatrix& M, std::string_view Rotation) {
    const TMatrix rotation = TMSTextToMatrix(Rotation);
    return RebuildAroundRotation(M, &rotation, nullptr);
}

// The angles pass through text and keep only the digits that FloatToStrDec3 writes.
TMatrix MatrixWithRotationAngles(const TMatrix& M, double AX, double AY, double AZ) {
    return MatrixWithRotationText(
        M, SafeFormat("RZ%s, RY%s RX%s",
                      {FloatToStrDec3(AZ), FloatToStrDec3(AY), FloatToStrDec3(AX)}));
}

double ViewScaledSize(std::int32_t Percent) {
    double v = CurrentKernel().ViewScale();
    // Both branches give 1.5 at a view scale of 3, so the size does not jump. A scale of 9 with 20
    // percent gives 0.5 * 1.2 = 0.6.
    double s = v > 3 ? 4.5 / v : 1.5;
    return s * (1 + Percent / 100.0);
}

// ---- Module ----

void OpenUtilsInitialize() {
    glxClearColorTable();
    // The count must be back at 0 before the two calls below, which then take entries 16 and 17.
    U() = TUtilsState();
    StandardColor() = TBaseColor::Add(0, 0);
    DefaultElementColor() = TBaseColor::Add(0x408000, 0);
    // Entries 18 to 20 stay free: the first colour of another module gets entry 21.
    BaseColorCount() += 3;
}

void OpenUtilsFinalize() {}
