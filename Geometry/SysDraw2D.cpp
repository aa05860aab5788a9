// 2D drawing surface.
#include "SysDraw2D.h"

#include <algorithm>
#include <cmath>

#include "RtlStrings.h"
#include "SysRtti.h"
#include "SysMathConst.h"

// Turns world coordinates into pixels and passes shapes and texts to the canvas of a paint box.
// The mapping rests on a window (FMin, FMax), one fitted scale and a distortion factor per axis. A
// new window is gathered between BeginClip and EndClip and takes effect only at EndClip, which
// also refits the scale. Drawing calls apply their optional TDrawParams first, and those settings
// stay on the canvas afterwards. Mouse drags derive a new window from the state saved at the
// drag's start and then ask the box to repaint.
QV_RTTI_CLASS(SysDraw2D, TDrawParams) {}
QV_RTTI_CLASS(SysDraw2D, TDrawStructure) {}
QV_RTTI_CLASS(SysDraw2D, TDraw2D) {}

namespace {
// Pixel coordinates beyond this are clamped: the old 16-bit drawing limits.
constexpr int PixelLimit = 20479;

// Counts code points rather than bytes, so that fitted text gets its width per character. The loop
// ends because NextCodePoint moves pos forward.
int CodePointCount(std::string_view S) {
    int n = 0;
    for (size_t pos = 0; pos < S.size(); ++n) {
        NextCodePoint(S, pos);
    }
    return n;
}
} // namespace

TDrawParams::TDrawParams(TColor Color, int Width, TPenStyle Style, TColor FillColor,
                         TBrushStyle FillStyle, TPenMode Mode)
    : PenColor(Color), PenWidth(Width), PenStyle(Style), PenMode(Mode), BrushColor(FillColor),
      BrushStyle(FillStyle) {}

// ---- construction ----

TDrawStructure::TDrawStructure(TDrawPaintBox& PaintBox, bool OnMouse)
    : FCanvas(&PaintBox.Canvas()), FPaintBox(&PaintBox) {
    // Window and box have the same size here, so the scale starts at 1: one world unit is one
    // pixel.
    Clip(0, 0, PaintBox.Width(), PaintBox.Height());
    // Remembered so that the destructor unregisters only what was registered here.
    FOnMouseAssigned = OnMouse;
    if (OnMouse) {
        PaintBox.AddMouseListener(this);
    }
}

// With mouse handling on, the paint box must still exist at this point, because the listener is
// removed through it.
TDrawStructure::~TDrawStructure() {
    if (FOnMouseAssigned) {
        FPaintBox->RemoveMouseListener(this);
    }
}

// ---- mapping ----

int TDrawStructure::XToPos(double X) const {
    return ClampRound(FScale[0] * FDistorsion[0] * (X - FMin[0]), PixelLimit);
}
// Measured down from FMax because pixel rows grow downwards while world y grows upwards: y =
// FMax[1] lands on row 0.
int TDrawStructure::YToPos(double Y) const {
    return ClampRound(FScale[1] * FDistorsion[1] * (FMax[1] - Y), PixelLimit);
}
TPixelPoint TDrawStructure::VToPos(const TVector2D& V) const {
    return {XToPos(V[0]), YToPos(V[1])};
}
// Inverse of XToPos without its rounding and clamping, so a position outside the box gives a world
// position outside the window.
double TDrawStructure::PosToX(double X) const {
    return FMin[0] + X / (FScale[0] * FDistorsion[0]);
}
double TDrawStructure::PosToY(double Y) const {
    return FMax[1] - Y / (FScale[1] * FDistorsion[1]);
}
TVector2D TDrawStructure::PosToV(double X, double Y) const {
    return {PosToX(X), PosToY(Y)};
}

// Fits the window into the box with the smaller of the two axis scales, so that both extents fit.
// A 100 x 100 window on a 400 x 200 box gives 4 and 2, hence 2; the window then fills the left 200
// pixels, as the mapping starts at FMin[0]. Dividing by the distortion cancels the factor that
// XToPos and YToPos multiply in again.
void TDrawStructure::ReScale() {
    const TVector2D d = SubtractVector2D(FMax, FMin);
    // An axis without extent would divide by zero; it counts as scale 1, which still takes part in
    // the minimum below.
    const double sx = d[0] != 0 ? FPaintBox->Width() / d[0] / FDistorsion[0] : 1;
    const double sy = d[1] != 0 ? FPaintBox->Height() / d[1] / FDistorsion[1] : 1;
    const double s = std::min(sx, sy);
    FScale = {s, s};
}

// Factors accumulate: Distort(2, 1) called twice stretches x by 4. A factor of zero or less resets
// its axis to 1. The mapping changes at once, but FScale is refitted only by the next ReScale or
// EndClip.
void TDrawStructure::Distort(double FX, double FY) {
    FDistorsion[0] = FX <= 0 ? 1 : FDistorsion[0] * FX;
    FDistorsion[1] = FY <= 0 ? 1 : FDistorsion[1] * FY;
}

// ---- window ----

void TDrawStructure::BeginClip() {
    // Only the counter is reset. The old FMinNew and FMaxNew remain until the first point
    // overwrites them, so EndClip without any point takes the previously gathered bounds again.
    FNPointsNew = 0;
}
void TDrawStructure::SetMin(const TVector2D& Value) {
    for (int i = 0; i < 2; ++i) {
        // While no point is counted, the value is taken unconditionally; otherwise bounds left
        // from an earlier window would survive.
        if (FNPointsNew == 0 || Value[i] < FMinNew[i]) {
            FMinNew[i] = Value[i];
        }
    }
}
void TDrawStructure::SetMax(const TVector2D& Value) {
    for (int i = 0; i < 2; ++i) {
        if (FNPointsNew == 0 || Value[i] > FMaxNew[i]) {
            FMaxNew[i] = Value[i];
        }
    }
}
void TDrawStructure::Clip(const TVector2D& P) {
    SetMin(P);
    SetMax(P);
    // Counted after both bounds are set, so that the first point initialises the minimum as well
    // as the maximum.
    ++FNPointsNew;
}
void TDrawStructure::EndClip() {
    FNPoints = FNPointsNew;
    FMin = FMinNew;
    FMax = FMaxNew;
    ReScale();
}
void TDrawStructure::Clip(double X1, double Y1, double X2, double Y2) {
    BeginClip();
    Clip({X1, Y1});
    Clip({X2, Y2});
    EndClip();
}
// Makes a pixel rectangle of the present view the new window. Top maps to the larger world y, but
// the corners need no sorting because Clip tracks minimum and maximum per axis.
void TDrawStructure::ClipPixelRect(const TPixelRect& R) {
    // Both corners are converted before EndClip, which replaces the mapping that PosToV uses.
    const TVector2D a = PosToV(R.Left, R.Top);
    const TVector2D b = PosToV(R.Right, R.Bottom);
    BeginClip();
    Clip(a);
    Clip(b);
    EndClip();
}

// ---- pen and brush ----

void TDrawStructure::SetPenColor(TColor Value) {
    // Black-and-white mode substitutes the colour only when one is set; switching the mode leaves
    // the canvas colours as they are until then.
    FCanvas->SetPenColor(FBlackWhite ? clBlack : Value);
}
void TDrawStructure::SetBrushColor(TColor Value) {
    FCanvas->SetBrushColor(FBlackWhite ? clWhite : Value);
}
// Uses the surface's own colour setters, so black-and-white mode also overrides the colours in DP.
// Nothing is restored later; a caller who needs the old settings can take them first with
// CreateCurrDrawParams.
void TDrawStructure::SetDrawParams(const TDrawParams* DP) {
    if (!DP) {
        return;
    }
    SetPenColor(DP->PenColor);
    SetPenWidth(DP->PenWidth);
    SetPenStyle(DP->PenStyle);
    SetPenMode(DP->PenMode);
    SetBrushColor(DP->BrushColor);
    SetBrushStyle(DP->BrushStyle);
}
std::unique_ptr<TDrawParams> TDrawStructure::CreateCurrDrawParams() const {
    return std::make_unique<TDrawParams>(PenColor(), PenWidth(), PenStyle(), BrushColor(),
                                         BrushStyle(), PenMode());
}

// ---- drawing ----

void TDrawStructure::DrawLine(double X1, double Y1, double X2, double Y2, const TDrawParams* DP) {
    SetDrawParams(DP);
    FCanvas->MoveTo(XToPos(X1), YToPos(Y1));
    FCanvas->LineTo(XToPos(X2), YToPos(Y2));
}
void TDrawStructure::DrawLine(const TVector2D& P1, const TVector2D& P2, const TDrawParams* DP) {
    DrawLine(P1[0], P1[1], P2[0], P2[1], DP);
}

// Outline only, drawn as four pen lines back to the start; the brush is not used. DrawRectangle
// draws a polygon instead, which is filled as well.
void TDrawStructure::DrawRect(double X1, double Y1, double X2, double Y2, const TDrawParams* DP) {
    SetDrawParams(DP);
    FCanvas->MoveTo(XToPos(X1), YToPos(Y1));
    FCanvas->LineTo(XToPos(X2), YToPos(Y1));
    FCanvas->LineTo(XToPos(X2), YToPos(Y2));
    FCanvas->LineTo(XToPos(X1), YToPos(Y2));
    FCanvas->LineTo(XToPos(X1), YToPos(Y1));
}
void TDrawStructure::DrawRect(const TVector2D& P1, const TVector2D& P2, const TDrawParams* DP) {
    DrawRect(P1[0], P1[1], P2[0], P2[1], DP);
}

void TDrawStructure::DrawRectangle(double X1, double Y1, double X2, double Y2,
                                   const TDrawParams* DP) {
    DrawQuad({X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, DP);
}
void TDrawStructure::DrawRectangle(const TVector2D& P1, const TVector2D& P2,
                                   const TDrawParams* DP) {
    DrawRectangle(P1[0], P1[1], P2[0], P2[1], DP);
}

void TDrawStructure::DrawTriangle(const TVector2D& P1, const TVector2D& P2, const TVector2D& P3,
                                  const TDrawParams* DP) {
    SetDrawParams(DP);
    const TPixelPoint p[] = {VToPos(P1), VToPos(P2), VToPos(P3)};
    FCanvas->Polygon(p);
}
void TDrawStructure::DrawQuad(const TVector2D& P1, const TVector2D& P2, const TVector2D& P3,
                              const TVector2D& P4, const TDrawParams* DP) {
    SetDrawParams(DP);
    const TPixelPoint p[] = {VToPos(P1), VToPos(P2), VToPos(P3), VToPos(P4)};
    FCanvas->Polygon(p);
}

// Draws a border of the given world width as four mitred quads, leaving the inside untouched. For
// corners (0, 0) and (10, 10) with Width 2 the first quad is (0, 0), (10, 0), (8, 2), (2, 2). The
// inset is added to X1 and Y1 and taken from X2 and Y2, so it points inwards only if X1 < X2 and
// Y1 < Y2.
void TDrawStructure::DrawFrame(double X1, double Y1, double X2, double Y2, double Width,
                               const TDrawParams* DP) {
    const TVector2D A{X1, Y1}, B{X2, Y1}, C{X2, Y2}, D{X1, Y2};
    // Without a width the whole rectangle becomes one filled quad, not an empty border.
    if (Width == 0) {
        DrawQuad(A, B, C, D, DP);
        return;
    }
    const double w = Width;
    const TVector2D a{X1 + w, Y1 + w}, b{X2 - w, Y1 + w}, c{X2 - w, Y2 - w}, d{X1 + w, Y2 - w};
    DrawQuad(A, B, b, a, DP);
    DrawQuad(B, C, c, b, DP);
    DrawQuad(C, D, d, c, DP);
    DrawQuad(D, A, a, d, DP);
}
void TDrawStructure::DrawFrame(const TVector2D& P1, const TVector2D& P2, double Width,
                               const TDrawParams* DP) {
    DrawFrame(P1[0], P1[1], P2[0], P2[1], Width, DP);
}

// The centre is in world units but R is in pixels, so a spot keeps its size when the view is
// zoomed.
void TDrawStructure::DrawSpot(double X, double Y, int R, const TDrawParams* DP) {
    SetDrawParams(DP);
    const int x = XToPos(X), y = YToPos(Y);
    try {
        FCanvas->Ellipse(x - R, y - R, x + R, y + R);
    } catch (const std::exception&) {
        // A spot is a decoration; a canvas that cannot draw it leaves it out.
    }
}
void TDrawStructure::DrawSpot(const TVector2D& P, int R, const TDrawParams* DP) {
    DrawSpot(P[0], P[1], R, DP);
}

void TDrawStructure::DrawCircle(double X, double Y, double R, bool Fill, const TDrawParams* DP) {
    SetDrawParams(DP);
    // The box corners are mapped separately, so unequal distortion factors turn the circle into an
    // ellipse. The lower world corner comes first and therefore has the larger pixel y.
    const TPixelPoint p1 = VToPos({X - R, Y - R});
    const TPixelPoint p2 = VToPos({X + R, Y + R});
    if (Fill) {
        FCanvas->Ellipse(p1.X, p1.Y, p2.X, p2.Y);
    } else {
        // Equal start and end rays make the canvas draw the whole ellipse, here as an outline
        // without the brush fill of Ellipse.
        const TPixelPoint s = VToPos({X + R, Y});
        FCanvas->Arc(p1.X, p1.Y, p2.X, p2.Y, s.X, s.Y, s.X, s.Y);
    }
}
void TDrawStructure::DrawCircle(const TVector2D& P, double R, bool Fill, const TDrawParams* DP) {
    DrawCircle(P[0], P[1], R, Fill, DP);
}
void TDrawStructure::DrawCircle(const TCircle2D& C, bool Fill, const TDrawParams* DP) {
    DrawCircle(C.M[0], C.M[1], C.R, Fill, DP);
}

void TDrawStructure::DrawEllipse(double X, double Y, double RX, double RY, const TDrawParams* DP) {
    SetDrawParams(DP);
    const TPixelPoint p1 = VToPos({X - RX, Y - RY});
    const TPixelPoint p2 = VToPos({X + RX, Y + RY});
    FCanvas->Ellipse(p1.X, p1.Y, p2.X, p2.Y);
}
void TDrawStructure::DrawEllipse(const TVector2D& P, const TVector2D& R, const TDrawParams* DP) {
    DrawEllipse(P[0], P[1], R[0], R[1], DP);
}

// Draws counter-clockwise from A1 to A2 after settling what coinciding end pixels mean, since the
// canvas reads equal rays as a full ellipse.
void TDrawStructure::DrawArcCanvas(const TVector2D& M, double R, double A1, double A2) {
    const TPixelPoint s = VToPos({M[0] + R * std::cos(A1), M[1] + R * std::sin(A1)});
    const TPixelPoint e = VToPos({M[0] + R * std::cos(A2), M[1] + R * std::sin(A2)});
    double span = A2 - A1;
    // A start angle above the end angle means the arc passes through zero: from 3/2 Pi to 1/2 Pi
    // the difference is -Pi and the span becomes Pi.
    if (A1 > A2) {
        span += 2 * Pi;
    }
    // A tiny arc can round to one pixel and would then appear as a full circle, so it is skipped.
    // With a span above Pi, such as 0 to 2 * Pi, the full circle is the right picture and is
    // drawn.
    if (s == e && span <= Pi) {
        return;
    }
    const TPixelPoint p1 = VToPos({M[0] - R, M[1] - R});
    const TPixelPoint p2 = VToPos({M[0] + R, M[1] + R});
    FCanvas->Arc(p1.X, p1.Y, p2.X, p2.Y, s.X, s.Y, e.X, e.Y);
}

void TDrawStructure::DrawArcLeft(double X, double Y, double R, double A1, double A2,
                                 const TDrawParams* DP) {
    SetDrawParams(DP);
    DrawArcCanvas({X, Y}, R, A1, A2);
}
void TDrawStructure::DrawArcLeft(const TVector2D& M, double R, double A1, double A2,
                                 const TDrawParams* DP) {
    DrawArcLeft(M[0], M[1], R, A1, A2, DP);
}
void TDrawStructure::DrawArcLeft(const TCircle2D& C, double A1, double A2, const TDrawParams* DP) {
    DrawArcLeft(C.M[0], C.M[1], C.R, A1, A2, DP);
}
void TDrawStructure::DrawArcRight(double X, double Y, double R, double A1, double A2,
                                  const TDrawParams* DP) {
    // Clockwise from A1 to A2 covers the same points as counter-clockwise from A2 to A1, so
    // swapping the angles is enough.
    DrawArcLeft(X, Y, R, A2, A1, DP);
}
void TDrawStructure::DrawArcRight(const TVector2D& M, double R, double A1, double A2,
                                  const TDrawParams* DP) {
    DrawArcLeft(M[0], M[1], R, A2, A1, DP);
}
void TDrawStructure::DrawArcRight(const TCircle2D& C, double A1, double A2, const TDrawParams* DP) {
    DrawArcLeft(C.M[0], C.M[1], C.R, A2, A1, DP);
}

// ---- texts ----

void TDrawStructure::TextAt(const TPixelPoint& P, const std::string& S) {
    // A clear brush leaves the background alone; any other brush style fills a rectangle of the
    // text's measured size behind it.
    if (FCanvas->BrushStyle() == bsClear) {
        FCanvas->TextOut(P.X, P.Y, S);
    } else {
        const TPixelSize e = FCanvas->TextExtent(S);
        FCanvas->TextRect({P.X, P.Y, P.X + e.cx, P.Y + e.cy}, P.X, P.Y, S);
    }
}

void TDrawStructure::DrawText(double X, double Y, const std::string& S, TTextAlignment A,
                              const TDrawParams* DP) {
    SetDrawParams(DP);
    // Text takes the pen colour, so this must follow SetDrawParams, which may have changed it.
    FCanvas->SetFontColor(FCanvas->PenColor());
    const TPixelSize e = FCanvas->TextExtent(S);
    TPixelPoint p = VToPos({X, Y});
    // Relies on the order of TTextAlignment: three horizontal groups of three vertical positions.
    // taCenterBottom is 5, so h = 1 and v = 2, which moves the text left by half its width and up
    // by its full height.
    const int h = static_cast<int>(A) / 3, v = static_cast<int>(A) % 3;
    if (h == 1) {
        p.X -= e.cx / 2;
    } else if (h == 2) {
        p.X -= e.cx;
    }
    if (v == 1) {
        p.Y -= e.cy / 2;
    } else if (v == 2) {
        p.Y -= e.cy;
    }
    TextAt(p, S);
}
void TDrawStructure::DrawText(const TVector2D& P, const std::string& S, TTextAlignment A,
                              const TDrawParams* DP) {
    DrawText(P[0], P[1], S, A, DP);
}
void TDrawStructure::DrawText(double X, double Y, const std::string& S, const TDrawParams* DP) {
    DrawText(X, Y, S, taLeftTop, DP);
}
void TDrawStructure::DrawText(const TVector2D& P, const std::string& S, const TDrawParams* DP) {
    DrawText(P[0], P[1], S, taLeftTop, DP);
}

void TDrawStructure::DrawText(double X, double Y, const std::string& S, int Angle,
                              const TDrawParams* DP) {
    SetDrawParams(DP);
    FCanvas->SetFontColor(FCanvas->PenColor());
    // The font spec wants tenths of a degree, so 45 becomes 450. Zero height and width keep the
    // canvas font's size, and the weight follows the pen: width 1 gives 300, width 2 gives 400.
    FCanvas->BeginFont({0, 0, Angle * 10, FCanvas->PenWidth() * 100 + 200});
    TextAt(VToPos({X, Y}), S);
    FCanvas->EndFont();
}
void TDrawStructure::DrawText(const TVector2D& P, const std::string& S, int Angle,
                              const TDrawParams* DP) {
    DrawText(P[0], P[1], S, Angle, DP);
}

// Sizes and turns the text to run from PFrom to PTo, measured in pixels, so the lettering changes
// with zoom. Text that would come out too small is left out, and in that case DP is not applied
// either.
void TDrawStructure::DrawText(const TVector2D& PFrom, const TVector2D& PTo, const std::string& S,
                              const TDrawParams* DP) {
    // Also keeps the division by the number of code points below from dividing by zero.
    if (S.empty()) {
        return;
    }
    const TPixelPoint f = VToPos(PFrom), t = VToPos(PTo);
    // The y difference is reversed because pixel rows grow downwards; the angle then counts
    // counter-clockwise, as the font spec expects.
    const TVector2D d{double(t.X - f.X), double(f.Y - t.Y)};
    const double l = VectorLength2D(d);
    if (l <= 1e-6) {
        return;
    }
    // Pixels available per character, capped at 24. A 200 pixel segment with 10 characters gives
    // height 20 and, below, width 13; with 5 characters 40 is cut to 24. At 50 pixels for 10
    // characters the result is 5, and nothing is drawn.
    const int h =
        static_cast<int>(std::min<std::int64_t>(RoundHalfAway(l / CodePointCount(S)), 24));
    if (h < 6) {
        return;
    }
    const int w = RoundHalfAwayToInt(h * 0.65);
    SetDrawParams(DP);
    FCanvas->SetFontColor(FCanvas->PenColor());
    const int esc = RoundHalfAwayToInt(VectorAngle2D(d) * 180 / Pi * 10);
    FCanvas->BeginFont({-h, w, esc, FCanvas->PenWidth() * 100 + 200});
    if (FCanvas->BrushStyle() == bsClear) {
        FCanvas->TextOut(f.X, f.Y, S);
    } else {
        FCanvas->TextRect({f.X, f.Y, t.X, t.Y}, f.X, f.Y, S);
    }
    FCanvas->EndFont();
}

// ---- polygons ----

void TDrawStructure::DrawPolygonBegin(int N, bool Outline) {
    QV_ASSERT(N >= 0);
    FPolygon.assign(Outline ? N + 1 : N, TPixelPoint{});
    FPolygonCount = 0;
    FOutline = Outline;
}
void TDrawStructure::DrawPolygonPoint(const TVector2D& P) {
    // The closing slot of an outline is not available to the caller.
    const int n = static_cast<int>(FPolygon.size()) - (FOutline ? 1 : 0);
    QV_ASSERT_MSG(FPolygonCount < n, "DrawPolygonPoint: more points than announced");
    // Converted on arrival, so the window must not change between the points of one polygon.
    FPolygon[FPolygonCount++] = VToPos(P);
}
void TDrawStructure::DrawPolygonPoint(double X, double Y) {
    DrawPolygonPoint({X, Y});
}
void TDrawStructure::DrawPolygonEnd() {
    if (!FPolygon.empty()) {
        if (FOutline) {
            // Polyline does not close itself, so the first point is repeated at the end.
            FPolygon.back() = FPolygon.front();
            FCanvas->Polyline(FPolygon);
        } else {
            FCanvas->Polygon(FPolygon);
        }
    }
    FPolygon.clear();
    FPolygon.shrink_to_fit();
    FPolygonCount = 0;
}

void TDrawStructure::Clear() {
    const TColor oldColor = FCanvas->BrushColor();
    const TBrushStyle oldStyle = FCanvas->BrushStyle();
    // Set to solid because a clear or hatched brush would not cover the old picture; colour and
    // style are put back afterwards.
    FCanvas->SetBrushStyle(bsSolid);
    // Goes straight to the canvas, as the surface's SetBrushColor would replace the colour with
    // white in black-and-white mode, and the restore below must return exactly what was saved.
    FCanvas->SetBrushColor(FBlackWhite ? clWhite : FPaintBox->Color());
    FCanvas->FillRect({0, 0, FPaintBox->Width(), FPaintBox->Height()});
    FCanvas->SetBrushColor(oldColor);
    FCanvas->SetBrushStyle(oldStyle);
}

// ---- mouse ----

void TDrawStructure::BeginMouseMode(TMouseMode Mode, int X, int Y) {
    FOldTopLeft = PosToV(0, 0);
    FoldBottomRight = PosToV(FPaintBox->Width(), FPaintBox->Height());
    FMousePos = PosToV(X, Y);
    FOldMX = FCurrMX = X;
    FOldMY = FCurrMY = Y;
    FMouseMode = Mode;
}

void TDrawStructure::DrawMouseDown(TMouseButton Button, TDrawShiftState Shift, int X, int Y) {
    if (Button == mbMiddle) {
        // The middle button pans; the left button zooms only while Shift or the middle button is
        // held, and does nothing alone.
        BeginMouseMode(mmMove, X, Y);
    } else if (Button == mbLeft && (Shift & (ssShift | ssMiddle))) {
        BeginMouseMode(mmZoom, X, Y);
    }
}

void TDrawStructure::DrawMouseMove(TDrawShiftState Shift, int X, int Y) {
    const bool held = Shift & (ssShift | ssMiddle);
    // Holding Shift pans without any button. Once neither Shift nor the middle button is held, the
    // mode ends here, even if no button event arrived.
    if (FMouseMode == mmNone && (Shift & ssShift)) {
        BeginMouseMode(mmMove, X, Y);
    } else if (FMouseMode != mmNone && !held) {
        FMouseMode = mmNone;
    }
    // Skips moves of up to 10 pixels (x and y distances added) since the last one applied, which
    // limits repaints. A mode begun just above also stops here, as its distance is 0.
    if (FMouseMode == mmNone || std::abs(X - FCurrMX) + std::abs(Y - FCurrMY) <= 10) {
        return;
    }
    FCurrMX = X;
    FCurrMY = Y;
    const int w = FPaintBox->Width(), h = FPaintBox->Height();
    // Goes back to the window at the drag's start, because the rectangles below are offsets from
    // that view. Without this, each move would add the whole drag distance again.
    Clip(FOldTopLeft[0], FOldTopLeft[1], FoldBottomRight[0], FoldBottomRight[1]);
    if (FMouseMode == mmMove) {
        // The window shifts against the mouse so that the picture follows it: 30 pixels to the
        // right gives a rectangle starting at -30.
        ClipPixelRect({FOldMX - X, FOldMY - Y, FOldMX + w - X, FOldMY + h - Y});
    } else if (FMouseMode == mmZoom) {
        // Dragging right or up makes k smaller than 1 and enlarges the picture. On a 500 x 500
        // box, 20 pixels to the right give exp(-0.3), about 0.74, so the window shrinks to 74
        // percent.
        const double k = std::exp(15.0 * ((FOldMX - X) + (Y - FOldMY)) / (w + h));
        auto r = [](double v) { return RoundHalfAwayToInt(v); };
        // Scales the box around the drag's start point, which therefore stays in place. With w =
        // 500, a start at x = 100 and k = 0.74, the edges are 26 and 396, and 100 still lies a
        // fifth of the way across.
        ClipPixelRect({r(FOldMX - k * FOldMX), r(FOldMY - k * FOldMY), r(FOldMX + k * (w - FOldMX)),
                       r(FOldMY + k * (h - FOldMY))});
    }
    FPaintBox->Invalidate();
}

void TDrawStructure::DrawMouseUp(TMouseButton Button, TDrawShiftState, int X, int Y) {
    if (FMouseMode == mmNone) {
        return;
    }
    if (Button == mbLeft) {
        // Releasing the left button ends a zoom but not the drag: panning goes on from here, with
        // a fresh start state, while Shift or the middle button is held.
        BeginMouseMode(mmMove, X, Y);
    } else if (Button == mbMiddle) {
        FMouseMode = mmNone;
    }
}

// ---- TDraw2D ----

void TDraw2D::Draw(TDrawStructure& DS) const {
    // Draws with the canvas's present pen and brush, since no TDrawParams is passed. A mode
    // without a case here draws nothing.
    switch (Mode()) {
    case m2dLine:
        DS.DrawLine(P(), C());
        break;
    case m2dTriangle:
        DS.DrawTriangle(P(), B(), C());
        break;
    case m2dRhomboid:
        DS.DrawQuad(P(), B(), C(), D());
        break;
    }
}
