// Stateless drawing routines of the elements.
#include "QvDrawBasics.h"

#include <algorithm>
#include <cmath>

#include "DrawKernel.h"
#include "OpenBasics.h"
#include "OpenBinGL.h"
#include "OpenText.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"

namespace {
// Nothing is tested here, so K, BlackWhite and Detailed need a current kernel. DrawPyramid asks
// IsDrawKernelActive before it gets this far.
TDrawKernel& K() {
    return *CurrentDrawKernel();
}

float F(double V) {
    return static_cast<float>(V);
}

bool BlackWhite() {
    return K().DrawEdges() == ecBlackWhite;
}

bool Detailed() {
    return K().Details() == dcDetailed;
}

void Line(const TVector3D& A, const TVector3D& B) {
    glxVertex3(A);
    glxVertex3(B);
}

// The points share the normal (0, 0, -1), so a caller turns the frame until local -Z looks out of
// the body.
void Polygon2D(std::initializer_list<std::pair<double, double>> Points) {
    glxBegin(GLPrim::Polygon);
    glxNormal3f(0, 0, -1);
    for (auto [x, y] : Points) {
        glxVertex2f(F(x), F(y));
    }
    glxEnd();
}
} // namespace

// Outside direct mode names are drawn apart from the bodies: routines for solids return early on
// true, while the label routines still run. In direct mode the kernel is not asked and the solids
// are not skipped.
bool IsNamesOnlySkip() {
    return !IsGlxDirectMode() && K().DrawNames();
}

// ---- Frames ----

void RotateXD(double Angle) {
    glxRotate3(F(Angle), 1, 0, 0);
}

void RotateZD(double Angle) {
    glxRotate3(F(Angle), 0, 0, 1);
}

void MoveX(double D) {
    glxTranslate3f(F(D), 0, 0);
}

void MoveY(double D) {
    glxTranslate3f(0, F(D), 0);
}

void MoveZ(double D) {
    glxTranslate3f(0, 0, F(D));
}

// ---- Solids and markers ----

void DrawConeD(double BottomD, double TopD, double H) {
    if (IsNamesOnlySkip()) {
        return;
    }
    if (glxBeginFacesPass(fZero)) {
        glxTube(F(BottomD / 2), F(TopD / 2), F(H));
    }
    if (glxBeginEdgesPass()) {
        glxTubeGrid(F(BottomD / 2), F(TopD / 2), F(H));
    }
}

void DrawSphereD(double D) {
    if (IsNamesOnlySkip()) {
        return;
    }
    if (glxBeginFacesPass(fZero)) {
        glxKugel(D / 2);
    }
    if (glxBeginEdgesPass()) {
        glxKugelGitter(D / 2);
    }
}

void DrawPyramid(double A, double B, double H) {
    if (!IsDrawKernelActive() || IsNamesOnlySkip()) {
        return;
    }
    // g is the slant height of the faces on the edges y = 0 and y = B, h that of the other two; m
    // and r are their angles to the base in degrees. With A = B = 6 and H = 4 both slants are 5
    // and both angles 53.13. The slants are divisors, so they must not be 0.
    const double g = std::sqrt(H * H + B * B / 4);
    const double h = std::sqrt(H * H + A * A / 4);
    const double m = std::acos(B / 2 / g) * 180 / M_PI;
    const double r = std::acos(A / 2 / h) * 180 / M_PI;
    if (glxBeginFacesPass(fZero)) {
        Polygon2D({{0, 0}, {A, 0}, {A, B}, {0, B}});
        glxPushMatrix();
        // The face is drawn flat with its tip at y = -g and then tilted about its base edge. With
        // the slant 5 from above the tip lands at y = 5 * 0.6 = 3 and z = 5 * 0.8 = 4, which is
        // the apex. The other three faces work the same way.
        RotateXD(m - 180);
        Polygon2D({{0, 0}, {A / 2, -g}, {A, 0}});
        glxPopMatrix();
        glxPushMatrix();
        MoveY(B);
        RotateXD(180 - m);
        Polygon2D({{0, 0}, {A / 2, g}, {A, 0}});
        glxPopMatrix();
        glxPushMatrix();
        glxRotate3(F(180 - r), 0, 1, 0);
        Polygon2D({{0, 0}, {-h, B / 2}, {0, B}});
        glxPopMatrix();
        glxPushMatrix();
        MoveX(A);
        glxRotate3(F(r - 180), 0, 1, 0);
        Polygon2D({{0, 0}, {h, B / 2}, {0, B}});
        glxPopMatrix();
    }
    if (glxBeginEdgesPass()) {
        const TVector3D c[4] = {{0, 0, 0}, {A, 0, 0}, {A, B, 0}, {0, B, 0}};
        const TVector3D apex{A / 2, B / 2, H};
        glxBegin(GLPrim::LineLoop);
        for (const TVector3D& p : c) {
            glxVertex3(p);
        }
        glxEnd();
        glxBegin(GLPrim::Lines);
        for (const TVector3D& p : c) {
            Line(p, apex);
        }
        glxEnd();
    }
}

void DrawMarkerPyramid(double A, double B, double H) {
    if (!BlackWhite()) {
        DrawPyramid(A, B, H);
    }
}

void DrawCenteredPyramid(double X) {
    if (BlackWhite()) {
        return;
    }
    glxPushMatrix();
    // The shift puts the middle of the base on the origin. Height X / 2 over half a width of X / 2
    // lets the faces rise at 45 degrees.
    glxTranslate3f(F(-X / 2), F(-X / 2), 0);
    DrawPyramid(X, X, X / 2);
    glxPopMatrix();
}

void DrawPointMarker(const std::string& Text) {
    if (BlackWhite()) {
        return;
    }
    glxStarMarker(25);
    if (Detailed()) {
        glxSetColorRelWhite();
        glxScaledLabel(0, 0, 25, Text, 2.0f, 5.0f);
    }
}

void DrawStackVector(const TVector3D& V) {
    glxPushMatrix();
    glxUseBlackColor();
    glxKugel(3);
    glxBegin(GLPrim::Lines);
    Line(ZeroVector3D, V);
    glxEnd();
    glxTranslate3(V);
    glxKugel(3);
    glxPopMatrix();
}

void DrawAxisStarAt(double X, double Y, double Z) {
    if (BlackWhite()) {
        return;
    }
    glxPushMatrix();
    glxTranslate3f(F(X), F(Y), F(Z));
    glxStarMarker(2);
    glxPopMatrix();
}

void DrawBallStem(double D, double L) {
    glxPushMatrix();
    if (glxBeginFacesPass(fZero)) {
        glxKugel(D / 2);
        glxLineWidth(2);
        glxBegin(GLPrim::Lines);
        // L counts from the surface of the ball, but the stem starts at its centre: D = 18.5 and L
        // = 25 end it at z = 34.25.
        Line(ZeroVector3D, TVector3D{0, 0, D / 2 + L});
        glxEnd();
        glxLineWidth(1);
    }
    // Called for its effect alone; there are no edges to draw, so the result is dropped.
    glxBeginEdgesPass();
    glxPopMatrix();
}

// ---- Raster faces and boxes ----

namespace {
// Cells start below the limit and are drawn whole, so the last may overhang.
template <class Fn> void ForEachCell(double W, double D, double R, Fn&& Cell) {
    // R has to be above 0, or the loops would not end; the calls in DrawRasterFace sit behind its
    // raster test. W = 25 with R = 10 starts cells at 0, 10 and 20, the last reaching to 30.
    for (double x = 0; x < W; x += R) {
        for (double y = 0; y < D; y += R) {
            Cell(x, y);
        }
    }
}
} // namespace

void DrawRasterFace(double W, double D, double R, bool OneSided) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // A quarter of the raster is both the hole radius in the edges pass and the depth of the rear
    // side: R = 20 gives circles of radius 5, the second one 5 below the face.
    const double q = R / 4;
    const bool raster = R > 0 && Detailed();
    if (glxBeginFacesPass(fZero)) {
        if (raster) {
            ForEachCell(W, D, R, [&](double x, double y) {
                glxPushMatrix();
                glxTranslate3f(F(x), F(y), 0);
                glxScale3f(F(R), F(R), 1);
                glxBohrungsSegment();
                if (!OneSided) {
                    glxScale3f(1, 1, F(q));
                    glxBohrungsWandInnen();
                    // After the scaling by q one unit down is the depth q. The scale by -1 then
                    // mirrors the segment, so that it faces the other way.
                    glxTranslate3f(0, 0, -1);
                    glxScale3f(1, 1, -1);
                    glxBohrungsSegment();
                }
                glxPopMatrix();
            });
        } else {
            glxRechteck(0, 0, F(W), F(D), 1);
        }
    }
    if (glxBeginEdgesPass()) {
        glxRechteck(0, 0, F(W), F(D), 0);
        if (raster) {
            ForEachCell(W, D, R, [&](double x, double y) {
                glxKreis(F(R / 4), F(x + R / 2), F(y + R / 2), 0, 0);
                glxKreis(F(R / 4), F(x + R / 2), F(y + R / 2), F(-q), 0);
            });
        }
    }
}

void DrawRasterBores(double W, double D, double Depth, double R) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // The pass stands first in the condition, so it is begun even when R is 0 or the details are
    // low.
    if (glxBeginFacesPass(fZero) && R > 0 && Detailed()) {
        glxPushMatrix();
        // From here one unit is one raster, so the moves go by 1 while the loop limits still count
        // in real lengths. Depth 30 with R = 15 stacks two wall pieces.
        glxScale3f(F(R), F(R), F(R));
        for (double x = 0; x < W; x += R) {
            glxPushMatrix();
            for (double y = 0; y < D; y += R) {
                glxPushMatrix();
                for (double z = 0; z < Depth; z += R) {
                    glxBohrungsWand3D();
                    glxTranslate3f(0, 0, -1);
                }
                // Brings the frame back up to the face before the step to the next y; the pop
                // after the y loop does the same for y before the next x.
                glxPopMatrix();
                glxTranslate3f(0, 1, 0);
            }
            glxPopMatrix();
            glxTranslate3f(1, 0, 0);
        }
        glxPopMatrix();
    }
    glxBeginEdgesPass();
}

void DrawFaceLabel(double W, double D, double R, const std::string& Text) {
    if (!K().DrawNames() || Text.empty()) {
        return;
    }
    if (R <= 0) {
        const double n = TextWidth(Text);
        const double g = StrokeSize;
        // The smallest of three limits wins: the width shared by the text and one spare unit, the
        // height of the face, and 25. W = 100 with a text width of 4 allows 20; W = 200 would
        // allow 40 and is cut to 25.
        const double s = std::min({W / (n + 1), D / (2 * g), 25.0});
        DrawLabelAt(0.4 * s, s * g / 3, 0, Text, s, 0, 0);
    } else if (W > R) {
        // On a raster the text is turned by 90 degrees, with its baseline at 1.2 R. A face no
        // wider than one raster takes smaller letters at 0.95 R instead, so that the baseline
        // stays within the raster.
        const double s = 0.4 * R;
        DrawLabelAt(3 * s, s / 2, 0, Text, s, 90, 0);
    } else {
        const double s = 0.19 * R;
        DrawLabelAt(5 * s, s, 0, Text, s, 90, 0);
    }
}

namespace {
// Frame moves the origin to a corner of the face so that the face spans positive x and y and local
// +z points out of the box; bores therefore run along -z. Depth picks the measure of the box
// across the face.
struct TBoxFace {
    void (*Frame)(double L, double B, double H);
    int W, D, Depth; // 0: L, 1: B, 2: H
    bool Side;
};

// The call written last acts first on the points. For the face at x = 0 a point (u, v) is stood up
// to (u, 0, v), moved to (u - B, 0, v) and turned to (0, B - u, v).
const TBoxFace BoxFaces[6] = {
    {[](double, double B, double) {
         RotateZD(-90);
         MoveX(-B);
         RotateXD(90);
     },
     1, 2, 0, true},
    {[](double L, double, double) {
         MoveX(L);
         RotateZD(90);
         RotateXD(90);
     },
     1, 2, 0, true},
    {[](double, double, double) { RotateXD(90); }, 0, 2, 1, true},
    {[](double L, double B, double) {
         MoveY(B);
         MoveX(L);
         RotateZD(180);
         RotateXD(90);
     },
     0, 2, 1, true},
    {[](double, double B, double) {
         MoveY(B);
         RotateXD(180);
     },
     0, 1, 2, false},
    {[](double, double, double H) { MoveZ(H); }, 0, 1, 2, false},
};

// Labels go on the side faces (LabelSides) or on bottom and top.
void DrawBoxFaces(double L, double B, double H, double R, const std::string& Text, bool LabelSides,
                  bool Bores) {
    const double v[3] = {L, B, H};
    for (const TBoxFace& f : BoxFaces) {
        glxPushMatrix();
        f.Frame(L, B, H);
        DrawRasterFace(v[f.W], v[f.D], R, true);
        if (Bores) {
            DrawRasterBores(v[f.W], v[f.D], v[f.Depth], R);
        }
        // Equal for the four sides when LabelSides is set, and for bottom and top when it is not,
        // so one table serves boxes and plates.
        if (f.Side == LabelSides) {
            DrawFaceLabel(v[f.W], v[f.D], R, Text);
        }
        glxPopMatrix();
    }
}
} // namespace

void DrawRasterBox(double L, double B, double H, double R, const std::string& Text) {
    DrawBoxFaces(L, B, H, R, Text, true, true);
}

void DrawRasterPlate(double L, double B, double H, double R, const std::string& Text) {
    DrawBoxFaces(L, B, H, R, Text, false, true);
}

void DrawLabelledBox(double L, double B, double H, double X, double Y, double Z,
                     const std::string& Text) {
    glxPushMatrix();
    glxTranslate3f(F(X), F(Y), F(Z));
    DrawBoxFaces(L, B, H, 0, Text, true, false);
    glxPopMatrix();
}

void DrawVolumeBox(double X0, double Y0, double Z0, double X1, double Y1, double Z1,
                   const std::string& Text) {
    if (!IsNamesOnlySkip()) {
        glxPushMatrix();
        glxTranslate3f(F(X0), F(Y0), F(Z0));
        DrawRasterBox(X1 - X0, Y1 - Y0, Z1 - Z0, 0, "");
        glxPopMatrix();
    }
    // The size follows the sum of the two z values; a sum at or below zero would mirror the
    // text, so such a box stays unlabelled.
    const double r = std::min(10.0, 0.75 * (Z0 + Z1));
    // A z sum of 8 gives size 6; sums above 13.3 stay at 10.
    if (!K().DrawNames() || Text.empty() || r <= 0) {
        return;
    }
    glxPushMatrix();
    glxTranslate3f(F(X0), F(Y0), F(Z0));
    const double m = (X1 - X0) / 2;
    const double o = (Y1 - Y0) / 2;
    // Each label turns about the middle of the box and is then set out to its face, o across and r
    // / 4 - m along, which starts the text r / 4 from the edge. Length 40 with r = 8 gives 2 - 20
    // = -18. The next loop swaps m and o, as its faces run along y.
    for (double az : {0.0, 180.0}) {
        DrawLabelPlaced(m, o, r / 4, 90, 0, az, r / 4 - m, 0, o, Text, r, QvKeepColor);
    }
    for (double az : {90.0, 270.0}) {
        DrawLabelPlaced(m, o, r / 4, 90, 0, az, r / 4 - o, 0, m, Text, r, QvKeepColor);
    }
    glxPopMatrix();
}

// ---- Chamfered block ----

namespace {
// p is the inset of the bevels, q that of their corners. The cuts take q at either end, so L, B
// and H need at least 2 * q, or points from opposite ends would cross.
struct TChamfer {
    double L, B, H, p, q;

    void Faces() const {
        SideRing();
        Octagon(H, true);
        Bevel(true);
        Octagon(0, false);
        Bevel(false);
    }

    // Vertical posts around the block: the corner posts are shorter by q, their neighbours
    // by p.
    void SideRing() const {
        struct TPost {
            double X, Y, A;
        };
        // The first post comes again as the last, so that the ring closes. With p = 1.4, q = 4 and
        // H = 20 a corner post runs from 4 to 16 and its neighbour from 1.4 to 18.6.
        const TPost posts[17] = {
            {p, 0, q},     {q, 0, p},     {L - q, 0, p}, {L - p, 0, q}, {L, p, q}, {L, q, p},
            {L, B - q, p}, {L, B - p, q}, {L - p, B, q}, {L - q, B, p}, {q, B, p}, {p, B, q},
            {0, B - p, q}, {0, B - q, p}, {0, q, p},     {0, p, q},     {p, 0, q}};
        TOpenGLDrawQuads s(false, false);
        for (const TPost& t : posts) {
            s.ZVector(t.X, t.Y, t.A, H - t.A);
        }
    }

    void Octagon(double Z, bool Outward) const {
        TOpenGLDrawPoly poly(Outward, GLPrim::Polygon);
        for (auto [x, y] : OctagonPoints()) {
            poly.Vector(x, y, Z);
        }
    }

    std::vector<std::pair<double, double>> OctagonPoints() const {
        return {{q, p},         {L - q, p}, {L - p, q}, {L - p, B - q},
                {L - q, B - p}, {q, B - p}, {p, B - q}, {p, q}};
    }

    // Each octagon corner joined to the post ends beside it.
    void Bevel(bool Top) const {
        struct TPair {
            double CX, CY, PX, PY;
            bool ShortByQ;
        };
        // Each octagon corner appears once for either post beside it, so narrow corner pieces
        // alternate with full bevels, and the first pair is repeated to close the ring. ShortByQ
        // has to agree with the lengths in SideRing, or a gap opens between bevel and side.
        const TPair pairs[17] = {{q, p, p, 0, true},
                                 {q, p, q, 0, false},
                                 {L - q, p, L - q, 0, false},
                                 {L - q, p, L - p, 0, true},
                                 {L - p, q, L, p, true},
                                 {L - p, q, L, q, false},
                                 {L - p, B - q, L, B - q, false},
                                 {L - p, B - q, L, B - p, true},
                                 {L - q, B - p, L - p, B, true},
                                 {L - q, B - p, L - q, B, false},
                                 {q, B - p, q, B, false},
                                 {q, B - p, p, B, true},
                                 {p, B - q, 0, B - p, true},
                                 {p, B - q, 0, B - q, false},
                                 {p, q, 0, q, false},
                                 {p, q, 0, p, true},
                                 {q, p, p, 0, true}};
        TOpenGLDrawQuads s(Top, false);
        for (const TPair& t : pairs) {
            const double a = t.ShortByQ ? q : p;
            s.Vector(t.CX, t.CY, Top ? H : 0);
            s.Vector(t.PX, t.PY, Top ? H - a : a);
        }
    }

    void Edges() const {
        SideOutline([](double u, double z, double, double) { return TVector3D{u, 0, z}; }, L);
        SideOutline([](double u, double z, double Bv, double) { return TVector3D{u, Bv, z}; }, L);
        SideOutline([](double u, double z, double, double Lv) { return TVector3D{Lv, u, z}; }, B);
        SideOutline([](double u, double z, double, double) { return TVector3D{0, u, z}; }, B);
        OctagonOutline(H);
        OctagonOutline(0);
        BevelLines([&](double u, double d, double z) { return TVector3D{u, d, z}; }, L, 0, p);
        BevelLines([&](double u, double d, double z) { return TVector3D{u, d, z}; }, L, B, B - p);
        BevelLines([&](double u, double d, double z) { return TVector3D{d, u, z}; }, B, 0, p);
        BevelLines([&](double u, double d, double z) { return TVector3D{d, u, z}; }, B, L, L - p);
        // These lines join the two corner posts across each vertical edge, at their lower ends q
        // and their upper ends H - q. The outlines and bevel lines above do not cover them.
        glxBegin(GLPrim::Lines);
        Line({0, p, q}, {p, 0, q});
        Line({0, p, H - q}, {p, 0, H - q});
        Line({0, B - p, q}, {p, B, q});
        Line({0, B - p, H - q}, {p, B, H - q});
        glxEnd();
        glxBegin(GLPrim::Lines);
        Line({L, p, q}, {L - p, 0, q});
        Line({L, p, H - q}, {L - p, 0, H - q});
        Line({L, B - p, q}, {L - p, B, q});
        Line({L, B - p, H - q}, {L - p, B, H - q});
        glxEnd();
    }

    // The outline of one side face; At maps (along, z) to the point, N is the face length.
    template <class Fn> void SideOutline(Fn&& At, double N) const {
        // A line strip does not close by itself, so the first point stands again at the end, as it
        // does in OctagonOutline.
        const std::pair<double, double> pts[9] = {{p, q},         {p, H - q},     {q, H - p},
                                                  {N - q, H - p}, {N - p, H - q}, {N - p, q},
                                                  {N - q, p},     {q, p},         {p, q}};
        glxBegin(GLPrim::LineStrip);
        for (auto [u, z] : pts) {
            glxVertex3(At(u, z, B, L));
        }
        glxEnd();
    }

    void OctagonOutline(double Z) const {
        const std::pair<double, double> pts[9] = {{p, q},         {p, B - q},     {q, B - p},
                                                  {L - q, B - p}, {L - p, B - q}, {L - p, q},
                                                  {L - q, p},     {q, p},         {p, q}};
        glxBegin(GLPrim::LineStrip);
        for (auto [x, y] : pts) {
            glxVertex3(TVector3D{x, y, Z});
        }
        glxEnd();
    }

    // From the side at D towards the octagons at Inner, at both ends of the side.
    template <class Fn> void BevelLines(Fn&& At, double N, double D, double Inner) const {
        // For the side y = 0 the first line runs from (q, 0, H - p) to (q, p, H), where it meets a
        // corner of the top octagon; the last two lines do the same at the bottom.
        glxBegin(GLPrim::Lines);
        Line(At(q, D, H - p), At(q, Inner, H));
        Line(At(N - q, D, H - p), At(N - q, Inner, H));
        Line(At(q, D, p), At(q, Inner, 0));
        Line(At(N - q, D, p), At(N - q, Inner, 0));
        glxEnd();
    }
};
} // namespace

void DrawChamferedBlock(double L, double B, double H, double K) {
    // K = 2 gives p = 1.414 and q = 4. The parameter hides the function K() here, so the kernel
    // settings are read through BlackWhite and Detailed.
    const TChamfer c{L, B, H, 0.7071 * K, 2 * K};
    if (BlackWhite()) {
        glxUseBlackColor();
        if (glxBeginFacesPass(fZero)) {
            c.Faces();
        }
        if (glxBeginEdgesPass()) {
            c.Edges();
        }
    } else if (Detailed()) {
        // In colour the bevels are drawn without edge lines; with fewer details a plain box of the
        // same size takes their place.
        c.Faces();
    } else {
        DrawRasterBox(L, B, H, 0, "");
    }
}

// ---- Labels ----

void DrawLabelAt(double X, double Y, double Z, const std::string& Text, double Size, double AZ,
                 std::uint8_t Mirror) {
    if (!K().DrawNames() || Text.empty() || K().Details() <= dcLight) {
        return;
    }
    glxUseBlackWhiteColor();
    glxSetText(Text);
    // This leaves a matrix on the stack that glxPopMatrix takes off again, so the two have to stay
    // paired.
    glxPushTextParams(X, Y, Z, 0, 0, AZ, 0, 0, 0, Size, 0);
    glxDrawText(Mirror != 0);
    glxPopMatrix();
    glxSetColorRel(0);
}

void DrawLabelPlaced(double X, double Y, double Z, double AX, double AY, double AZ, double OX,
                     double OY, double OZ, const std::string& Text, double Size, TColor Color) {
    if (!K().DrawNames() && (Text.empty() || K().Details() <= dcLight)) {
        return;
    }
    // QvKeepColor draws in the black-white colour and ends with glxSetColorRel(0); a given colour
    // is saved around and restored instead. Start and end have to take the same branch, or the
    // restore would lack its save.
    const bool keep = Color == QvKeepColor;
    if (keep) {
        glxUseBlackWhiteColor();
    } else {
        glxSaveColor();
        glxSetWinColor(Color);
    }
    glxSetText(Text);
    glxPushTextParams(X, Y, Z, AX, AY, AZ, OX, OY, OZ, Size, 0);
    glxDrawText(false);
    glxPopMatrix();
    if (keep) {
        glxSetColorRel(0);
    } else {
        glxRestoreColor();
    }
}

// ---- Pick bodies ----

namespace {
TNameGroup Group(std::int32_t G) {
    return static_cast<TNameGroup>(G);
}
} // namespace

void DrawPickSphere(const TVector3D& P, double Radius, std::int32_t Group_, std::int32_t Id) {
    glxPushMatrix();
    glxTranslate3(P);
    // The name encloses the body, so that what is drawn carries Group_ and Id; it has to be popped
    // before the next body.
    glxPushGroupName(Group(Group_), Id);
    glxKugel(Radius);
    glxPopName();
    glxPopMatrix();
}

void DrawPickCubicSphere(const TVector3D& P, double Radius, std::int32_t Group_, std::int32_t Id) {
    glxPushMatrix();
    glxTranslate3(P);
    glxPushGroupName(Group(Group_), Id);
    glxCubicSphere(Radius);
    glxPopName();
    glxPopMatrix();
}

void DrawPickTube(const TVector3D& P1, const TVector3D& P2, double Radius, std::int32_t Group_,
                  std::int32_t Id) {
    const TVector3D d = SubtractVector3D(P2, P1);
    // The tube grows along the frame's z, so the frame is set at P1 facing P2 and the distance
    // becomes the length: (0, 0, 0) to (3, 4, 0) gives 5. Equal points have no direction, so P1
    // and P2 must differ.
    glxPushPosDir(P1, Normalized3D(d));
    glxPushGroupName(Group(Group_), Id);
    glxTube(F(Radius), F(Radius), F(VectorLength3D(d)));
    glxPopName();
    glxPopMatrix();
}

void DrawPickPolygon(const std::vector<TVector3D>& Points, std::int32_t Group_, std::int32_t Id) {
    glxPushGroupName(Group(Group_), Id);
    // A fan shares the first point among its triangles, which fills convex outlines properly;
    // fewer than three points draw nothing.
    glxBegin(GLPrim::TriangleFan);
    for (const TVector3D& p : Points) {
        glxVertex3(p);
    }
    glxEnd();
    glxPopName();
}
