// 2D drawing surface: world geometry (millimetres, y up) drawn on a paint box with one scale,
// clipping, texts and mouse pan and zoom. The paint box and its canvas are interfaces; the
// window layer gives their Qt form, tests a recording one.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "SysColors.h"
#include "SysPixel.h"
#include "SysGeom2D.h"

// ---- Pixel values and the canvas vocabulary ----

struct TPixelSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TPixelSize&) const = default;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// Keys and buttons held during a mouse event, one bit each.
using TDrawShiftState = unsigned;
constexpr TDrawShiftState ssShift = 1u << 0;
constexpr TDrawShiftState ssAlt = 1u << 1;
constexpr TDrawShiftState ssCtrl = 1u << 2;
constexpr TDrawShiftState ssLeft = 1u << 3;
constexpr TDrawShiftState ssRight = 1u << 4;
constexpr TDrawShiftState ssMiddle = 1u << 5;

// A font derived from the canvas font for one text: turned by Escapement tenths of a degree
// (counter-clockwise), with the given weight; Height and Width in pixels, 0 keeps the canvas
// font's.
struct TDrawFontSpec {
    int Height = 0;
    int Width = 0;
    int Escapement = 0;
    int Weight = 400;
    bool operator==(const TDrawFontSpec&) const = default;
};

// What the surface needs of a canvas. Colours are TColor ($00BBGGRR, system colours allowed).
class TDrawCanvas {
public:
    virtual ~TDrawCanvas() = default;

    virtual TColor PenColor() const = 0;
    virtual void SetPenColor(TColor Value) = 0;
    virtual int PenWidth() const = 0;
    virtual void SetPenWidth(int Value) = 0;
    virtual TPenStyle PenStyle() const = 0;
    virtual void SetPenStyle(TPenStyle Value) = 0;
    virtual TPenMode PenMode() const = 0;
    virtual void SetPenMode(TPenMode Value) = 0;
    virtual TColor BrushColor() const = 0;
    virtual void SetBrushColor(TColor Value) = 0;
    virtual TBrushStyle BrushStyle() const = 0;
    virtual void SetBrushStyle(TBrushStyle Value) = 0;
    virtual void SetFontColor(TColor Value) = 0;

    virtual void MoveTo(int X, int Y) = 0;
    virtual void LineTo(int X, int Y) = 0;
    // Outlined with the pen, filled with the brush.
    virtual void Polygon(std::span<const TPixelPoint> Points) = 0;
    virtual void Polyline(std::span<const TPixelPoint> Points) = 0;
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
    // The arc of the ellipse in the box (X1, Y1)-(X2, Y2), counter-clockwise on the screen from
    // the ray towards (X3, Y3) to the ray towards (X4, Y4); equal rays give the whole ellipse.
    virtual void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    virtual void FillRect(const TPixelRect& R) = 0;
    virtual TPixelSize TextExtent(const std::string& S) = 0;
    virtual void TextOut(int X, int Y, const std::string& S) = 0;
    // The text at (X, Y), clipped to R whose background is filled with the brush.
    virtual void TextRect(const TPixelRect& R, int X, int Y, const std::string& S) = 0;
    // Texts between the two use a font made from the canvas font; the old one comes back after.
    virtual void BeginFont(const TDrawFontSpec& Spec) = 0;
    virtual void EndFont() = 0;
};

// Receives the mouse events of a paint box ahead of the box's own handlers.
class TDrawMouseListener {
public:
    virtual ~TDrawMouseListener() = default;
    virtual void DrawMouseDown(TMouseButton Button, TDrawShiftState Shift, int X, int Y) = 0;
    virtual void DrawMouseUp(TMouseButton Button, TDrawShiftState Shift, int X, int Y) = 0;
    virtual void DrawMouseMove(TDrawShiftState Shift, int X, int Y) = 0;
};

// What the surface needs of a paint box.
class TDrawPaintBox {
public:
    virtual ~TDrawPaintBox() = default;
    virtual TDrawCanvas& Canvas() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual TColor Color() const = 0;
    // Asks the owner to repaint.
    virtual void Invalidate() = 0;
    // A listener sees every mouse event before the box's own handlers do; it stays until
    // removed and must be removed before it is freed.
    virtual void AddMouseListener(TDrawMouseListener* Listener) = 0;
    virtual void RemoveMouseListener(TDrawMouseListener* Listener) = 0;
};

// ---- Surface ----

enum TMouseMode { mmNone, mmMove, mmZoom, mmDistort };

enum TTextAlignment {
    taLeftTop,
    taLeftCenter,
    taLeftBottom,
    taCenterTop,
    taCenterCenter,
    taCenterBottom,
    taRightTop,
    taRightCenter,
    taRightBottom
};

// Pen and brush settings for one drawing call.
class TDrawParams : public TObject {
    QV_CLASS(TDrawParams, TObject)
public:
    TDrawParams() = default;
    TDrawParams(TColor Color, int Width, TPenStyle Style, TColor FillColor, TBrushStyle FillStyle,
                TPenMode Mode);

    TColor PenColor = clBlack;
    int PenWidth = 1;
    TPenStyle PenStyle = psSolid;
    TPenMode PenMode = pmCopy;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
};

class TDrawStructure : public TObject, private TDrawMouseListener {
    QV_CLASS(TDrawStructure, TObject)
public:
    // The first window is the box's pixel rectangle in world units (y up from the bottom).
    // With OnMouse the surface pans and zooms on the box's mouse events, ahead of the box's own
    // handlers, until it is freed.
    TDrawStructure(TDrawPaintBox& PaintBox, bool OnMouse);
    ~TDrawStructure() override;
    TDrawStructure(const TDrawStructure&) = delete;
    TDrawStructure& operator=(const TDrawStructure&) = delete;

    // ---- mapping ----
    int XToPos(double X) const;
    int YToPos(double Y) const;
    TPixelPoint VToPos(const TVector2D& V) const;
    double PosToX(double X) const;
    double PosToY(double Y) const;
    TVector2D PosToV(double X, double Y) const;
    void ReScale();
    void Distort(double FX, double FY);

    // ---- window ----
    void BeginClip();
    void Clip(const TVector2D& P);
    void Clip(double X1, double Y1, double X2, double Y2);
    void EndClip();
    void ClipPixelRect(const TPixelRect& R);
    void SetMin(const TVector2D& Value);
    void SetMax(const TVector2D& Value);
    const TVector2D& Min() const { return FMin; }
    const TVector2D& Max() const { return FMax; }
    int NPoints() const { return FNPoints; }

    // ---- drawing; a missing TDrawParams keeps the canvas settings ----
    void DrawLine(double X1, double Y1, double X2, double Y2, const TDrawParams* DP = nullptr);
    void DrawLine(const TVector2D& P1, const TVector2D& P2, const TDrawParams* DP = nullptr);
    void DrawRect(double X1, double Y1, double X2, double Y2, const TDrawParams* DP = nullptr);
    void DrawRect(const TVector2D& P1, const TVector2D& P2, const TDrawParams* DP = nullptr);
    void DrawRectangle(double X1, double Y1, double X2, double Y2, const TDrawParams* DP = nullptr);
    void DrawRectangle(const TVector2D& P1, const TVector2D& P2, const TDrawParams* DP = nullptr);
    void DrawTriangle(const TVector2D& P1, const TVector2D& P2, const TVector2D& P3,
                      const TDrawParams* DP = nullptr);
    void DrawQuad(const TVector2D& P1, const TVector2D& P2, const TVector2D& P3,
                  const TVector2D& P4, const TDrawParams* DP = nullptr);
    void DrawFrame(double X1, double Y1, double X2, double Y2, double Width,
                   const TDrawParams* DP = nullptr);
    void DrawFrame(const TVector2D& P1, const TVector2D& P2, double Width,
                   const TDrawParams* DP = nullptr);
    void DrawSpot(double X, double Y, int R, const TDrawParams* DP = nullptr);
    void DrawSpot(const TVector2D& P, int R, const TDrawParams* DP = nullptr);
    void DrawCircle(double X, double Y, double R, bool Fill, const TDrawParams* DP = nullptr);
    void DrawCircle(const TVector2D& P, double R, bool Fill, const TDrawParams* DP = nullptr);
    void DrawCircle(const TCircle2D& C, bool Fill, const TDrawParams* DP = nullptr);
    void DrawEllipse(double X, double Y, double RX, double RY, const TDrawParams* DP = nullptr);
    void DrawEllipse(const TVector2D& P, const TVector2D& R, const TDrawParams* DP = nullptr);
    // Counter-clockwise from A1 to A2 (radians).
    void DrawArcLeft(double X, double Y, double R, double A1, double A2,
                     const TDrawParams* DP = nullptr);
    void DrawArcLeft(const TVector2D& M, double R, double A1, double A2,
                     const TDrawParams* DP = nullptr);
    void DrawArcLeft(const TCircle2D& C, double A1, double A2, const TDrawParams* DP = nullptr);
    // Clockwise from A1 to A2.
    void DrawArcRight(double X, double Y, double R, double A1, double A2,
                      const TDrawParams* DP = nullptr);
    void DrawArcRight(const TVector2D& M, double R, double A1, double A2,
                      const TDrawParams* DP = nullptr);
    void DrawArcRight(const TCircle2D& C, double A1, double A2, const TDrawParams* DP = nullptr);
    void DrawText(double X, double Y, const std::string& S, TTextAlignment A,
                  const TDrawParams* DP = nullptr);
    void DrawText(const TVector2D& P, const std::string& S, TTextAlignment A,
                  const TDrawParams* DP = nullptr);
    void DrawText(double X, double Y, const std::string& S, const TDrawParams* DP = nullptr);
    void DrawText(const TVector2D& P, const std::string& S, const TDrawParams* DP = nullptr);
    // Turned by Angle whole degrees.
    void DrawText(double X, double Y, const std::string& S, int Angle,
                  const TDrawParams* DP = nullptr);
    void DrawText(const TVector2D& P, const std::string& S, int Angle,
                  const TDrawParams* DP = nullptr);
    // Fitted along the segment PFrom-PTo.
    void DrawText(const TVector2D& PFrom, const TVector2D& PTo, const std::string& S,
                  const TDrawParams* DP = nullptr);
    // The caller adds exactly N points between begin and end.
    void DrawPolygonBegin(int N, bool Outline);
    void DrawPolygonPoint(const TVector2D& P);
    void DrawPolygonPoint(double X, double Y);
    void DrawPolygonEnd();
    void Clear();

    // ---- pen and brush ----
    void SetDrawParams(const TDrawParams* DP);
    // Owned by the caller.
    std::unique_ptr<TDrawParams> CreateCurrDrawParams() const;
    bool BlackWhite() const { return FBlackWhite; }
    void SetBlackWhite(bool Value) { FBlackWhite = Value; }
    TColor PenColor() const { return FCanvas->PenColor(); }
    void SetPenColor(TColor Value);
    int PenWidth() const { return FCanvas->PenWidth(); }
    void SetPenWidth(int Value) { FCanvas->SetPenWidth(Value); }
    TPenStyle PenStyle() const { return FCanvas->PenStyle(); }
    void SetPenStyle(TPenStyle Value) { FCanvas->SetPenStyle(Value); }
    TPenMode PenMode() const { return FCanvas->PenMode(); }
    void SetPenMode(TPenMode Value) { FCanvas->SetPenMode(Value); }
    TColor BrushColor() const { return FCanvas->BrushColor(); }
    void SetBrushColor(TColor Value);
    TBrushStyle BrushStyle() const { return FCanvas->BrushStyle(); }
    void SetBrushStyle(TBrushStyle Value) { FCanvas->SetBrushStyle(Value); }

    double Scale() const { return (FScale[0] + FScale[1]) / 2; }
    double ScaleX() const { return FScale[0]; }
    double ScaleY() const { return FScale[1]; }
    const TVector2D& Distorsion() const { return FDistorsion; }
    const TVector2D& MousePos() const { return FMousePos; }
    TMouseMode MouseMode() const { return FMouseMode; }
    TDrawPaintBox& Paintbox() const { return *FPaintBox; }
    TDrawCanvas& Canvas() const { return *FCanvas; }

private:
    void DrawMouseDown(TMouseButton Button, TDrawShiftState Shift, int X, int Y) override;
    void DrawMouseUp(TMouseButton Button, TDrawShiftState Shift, int X, int Y) override;
    void DrawMouseMove(TDrawShiftState Shift, int X, int Y) override;
    void BeginMouseMode(TMouseMode Mode, int X, int Y);
    void DrawArcCanvas(const TVector2D& M, double R, double A1, double A2);
    void TextAt(const TPixelPoint& P, const std::string& S);

    TVector2D FScale{1, 1};
    TVector2D FDistorsion{1, 1};
    TDrawCanvas* FCanvas = nullptr;
    TDrawPaintBox* FPaintBox = nullptr;
    bool FBlackWhite = false;
    TVector2D FMin{0, 0};
    TVector2D FMinNew{0, 0};
    TVector2D FMax{0, 0};
    TVector2D FMaxNew{0, 0};
    int FNPoints = 0;
    int FNPointsNew = 0;
    int FPolygonCount = 0;
    std::vector<TPixelPoint> FPolygon;
    bool FOutline = false;
    TMouseMode FMouseMode = mmNone;
    TVector2D FOldTopLeft{0, 0};
    TVector2D FoldBottomRight{0, 0};
    int FOldMX = 0;
    int FOldMY = 0;
    int FCurrMX = 0;
    int FCurrMY = 0;
    bool FOnMouseAssigned = false;
    TVector2D FMousePos{0, 0};
};

// A 2D object that draws itself with the surface's current settings.
class TDraw2D : public TObject2D {
    QV_CLASS(TDraw2D, TObject2D)
public:
    TDraw2D() = default;
    explicit TDraw2D(const TObject2D& O) : TObject2D(O) {}
    void Draw(TDrawStructure& DS) const;
};
