// Qt form of the 2D drawing surface's paint box and canvas: a widget box, a QPainter canvas
// that paints on the widget during its paint event or on an image, and an image box.
#pragma once

#include <memory>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "SysDraw2D.h"
#include "SysEvent.h"

// Pen, brush and font live in the canvas; they reach the painter while it paints. Outside a
// Begin/End bracket drawing calls do nothing.
class TDrawCanvasQt : public TDrawCanvas {
public:
    TDrawCanvasQt();
    ~TDrawCanvasQt() override;
    TDrawCanvasQt(const TDrawCanvasQt&) = delete;
    TDrawCanvasQt& operator=(const TDrawCanvasQt&) = delete;

    void Begin(QPaintDevice* Device);
    void End();
    bool Active() const { return FPainter != nullptr; }
    void SetFont(const QFont& F) { FFont = F; }
    const QFont& Font() const { return FFont; }

    TColor PenColor() const override { return FPenColor; }
    void SetPenColor(TColor Value) override { FPenColor = Value; }
    int PenWidth() const override { return FPenWidth; }
    void SetPenWidth(int Value) override { FPenWidth = Value; }
    TPenStyle PenStyle() const override { return FPenStyle; }
    void SetPenStyle(TPenStyle Value) override { FPenStyle = Value; }
    TPenMode PenMode() const override { return FPenMode; }
    void SetPenMode(TPenMode Value) override { FPenMode = Value; }
    TColor BrushColor() const override { return FBrushColor; }
    void SetBrushColor(TColor Value) override { FBrushColor = Value; }
    TBrushStyle BrushStyle() const override { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle Value) override { FBrushStyle = Value; }
    void SetFontColor(TColor Value) override { FFontColor = Value; }

    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void Polygon(std::span<const TPixelPoint> Points) override;
    void Polyline(std::span<const TPixelPoint> Points) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void FillRect(const TPixelRect& R) override;
    TPixelSize TextExtent(const std::string& S) override;
    void TextOut(int X, int Y, const std::string& S) override;
    void TextRect(const TPixelRect& R, int X, int Y, const std::string& S) override;
    void BeginFont(const TDrawFontSpec& Spec) override;
    void EndFont() override;

    static QColor ToQColor(TColor C);

private:
    void Prepare(bool WithBrush);
    void DrawTextAt(int X, int Y, const std::string& S);

    std::unique_ptr<QPainter> FPainter;
    TColor FPenColor = clBlack;
    int FPenWidth = 1;
    TPenStyle FPenStyle = psSolid;
    TPenMode FPenMode = pmCopy;
    TColor FBrushColor = clWhite;
    TBrushStyle FBrushStyle = bsSolid;
    TColor FFontColor = clBlack;
    QFont FFont;
    int FEscapement = 0;
    std::vector<std::pair<QFont, int>> FSavedFonts;
    QPoint FPenPos;
};

// Paints on an image for as long as it lives; no mouse.
class TDrawImageBoxQt : public TDrawPaintBox {
public:
    explicit TDrawImageBoxQt(QImage& Image, TColor Color = clWhite);
    ~TDrawImageBoxQt() override;

    TDrawCanvas& Canvas() override { return FCanvas; }
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    TColor Color() const override { return FColor; }
    void Invalidate() override {}
    void AddMouseListener(TDrawMouseListener*) override {}
    void RemoveMouseListener(TDrawMouseListener*) override {}

private:
    QImage& FImage;
    TColor FColor;
    TDrawCanvasQt FCanvas;
};

// The paint box of a window: the owner draws in OnPaint; surfaces hook into the mouse events
// through event filters that go when the surface removes itself.
class TDrawPaintBoxQt : public QWidget, public TDrawPaintBox {
    Q_OBJECT
public:
    explicit TDrawPaintBoxQt(QWidget* Parent = nullptr);
    ~TDrawPaintBoxQt() override;

    TEvent<void()> OnPaint;
    TEvent<void(TMouseButton, TDrawShiftState, int, int)> OnMouseDown;
    TEvent<void(TMouseButton, TDrawShiftState, int, int)> OnMouseUp;
    TEvent<void(TDrawShiftState, int, int)> OnMouseMove;

    TDrawCanvas& Canvas() override { return FCanvas; }
    int Width() const override { return width(); }
    int Height() const override { return height(); }
    TColor Color() const override { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    void Invalidate() override { update(); }
    void AddMouseListener(TDrawMouseListener* Listener) override;
    void RemoveMouseListener(TDrawMouseListener* Listener) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    TDrawCanvasQt FCanvas;
    TColor FColor = clBtnFace;
    std::vector<std::unique_ptr<QObject>> FFilters;
};

// The surface's view of a Qt mouse event.
TDrawShiftState DrawShiftStateOf(const QMouseEvent& Event);
bool DrawMouseButtonOf(const QMouseEvent& Event, TMouseButton& Button);
