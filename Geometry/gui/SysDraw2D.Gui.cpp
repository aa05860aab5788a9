// Qt form of the 2D drawing surface's paint box and canvas.
#include "SysDraw2D.Gui.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPolygon>

#include "SysLogger.h"

namespace {

// Maps the drawing surface's pens, brushes, text and mouse events onto Qt. The canvas only stores
// its settings; Prepare hands pen, brush and raster operation to the painter before an outline is
// drawn, while fills and text set up what they need themselves. A painter exists between Begin and
// End: the image box holds that bracket open for its whole life, the paint box just during a paint
// event. Mouse events reach listeners through event filters and then the paint box's own handlers,
// both using the same button and shift state conversion.
Qt::PenStyle QtPenStyle(TPenStyle S) {
    switch (S) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle S) {
    switch (S) {
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

// The raster operations Qt has; the rest paint plainly.
QPainter::CompositionMode QtComposition(TPenMode M) {
    switch (M) {
    case pmNop:
        return QPainter::CompositionMode_Destination;
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    // pmBlack and pmWhite also end here; Prepare gets their effect by replacing the pen colour.
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Accepts the corners in any order. The right and bottom edges are exclusive, while a QRect built
// from two points includes both, hence the - 1: (0, 0, 10, 5) ends at (9, 4) and is 10 wide and 5
// high.
QRect BoxOf(int X1, int Y1, int X2, int Y2) {
    return QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)),
                 QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
}

// Angle of the ray from C towards (X, Y) as the screen shows it, counter-clockwise in degrees.
double ScreenAngle(const QPointF& C, int X, int Y) {
    // The y difference is taken as C minus Y because screen y grows downwards: a point straight
    // above C gives 90, one to the right 0.
    return std::atan2(C.y() - Y, X - C.x()) * 180 / 3.14159265358979323846;
}

// Ties one listener to the widget's events. It only watches: the base class's eventFilter returns
// false, so the event goes on to other filters and to the widget.
class TMouseFilterQt : public QObject {
public:
    TMouseFilterQt(TDrawMouseListener* L) : Listener(L) {}
    TDrawMouseListener* Listener;

    bool eventFilter(QObject* Watched, QEvent* E) override {
        TMouseButton b;
        switch (E->type()) {
        case QEvent::MouseButtonPress:
        // A double click replaces the second press in Qt, so it is reported as a press; otherwise
        // the listener would see a release without one.
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(E);
            if (DrawMouseButtonOf(*m, b)) {
                const QPoint p = m->position().toPoint();
                Listener->DrawMouseDown(b, DrawShiftStateOf(*m), p.x(), p.y());
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(E);
            if (DrawMouseButtonOf(*m, b)) {
                const QPoint p = m->position().toPoint();
                Listener->DrawMouseUp(b, DrawShiftStateOf(*m), p.x(), p.y());
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(E);
            const QPoint p = m->position().toPoint();
            Listener->DrawMouseMove(DrawShiftStateOf(*m), p.x(), p.y());
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(Watched, E);
    }
};

} // namespace

TDrawShiftState DrawShiftStateOf(const QMouseEvent& Event) {
    TDrawShiftState s = 0;
    const Qt::KeyboardModifiers mods = Event.modifiers();
    // These are the buttons held after the event: a press includes its own button, a release no
    // longer does.
    const Qt::MouseButtons buttons = Event.buttons();
    if (mods & Qt::ShiftModifier) {
        s |= ssShift;
    }
    if (mods & Qt::AltModifier) {
        s |= ssAlt;
    }
    if (mods & Qt::ControlModifier) {
        s |= ssCtrl;
    }
    if (buttons & Qt::LeftButton) {
        s |= ssLeft;
    }
    if (buttons & Qt::RightButton) {
        s |= ssRight;
    }
    if (buttons & Qt::MiddleButton) {
        s |= ssMiddle;
    }
    return s;
}

// On false Button is left unset, so callers must drop the event, as the filter and the widget's
// handlers do.
bool DrawMouseButtonOf(const QMouseEvent& Event, TMouseButton& Button) {
    switch (Event.button()) {
    case Qt::LeftButton:
        Button = mbLeft;
        return true;
    case Qt::RightButton:
        Button = mbRight;
        return true;
    case Qt::MiddleButton:
        Button = mbMiddle;
        return true;
    default:
        return false;
    }
}

// ---- TDrawCanvasQt ----

TDrawCanvasQt::TDrawCanvasQt() = default;

TDrawCanvasQt::~TDrawCanvasQt() {
    End();
}

QColor TDrawCanvasQt::ToQColor(TColor C) {
    const TColor rgb = ColorToRGB(C);
    // Red sits in the lowest byte: 0xFF8000 becomes red 0, green 128, blue 255.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

void TDrawCanvasQt::Begin(QPaintDevice* Device) {
    // Closes a bracket still open, so the old painter lets go of its device before a new one
    // starts. The device must stay alive until End.
    End();
    FPainter = std::make_unique<QPainter>(Device);
}

void TDrawCanvasQt::End() {
    if (FPainter) {
        FPainter->end();
        FPainter.reset();
    }
}

// Needs an open painter; callers check that first. It runs before each outline because the setters
// do not touch the painter, and FillRect may have changed its composition mode.
void TDrawCanvasQt::Prepare(bool WithBrush) {
    QColor pc = ToQColor(FPenColor);
    if (FPenMode == pmBlack) {
        pc = Qt::black;
    } else if (FPenMode == pmWhite) {
        pc = Qt::white;
    }
    QPen pen(pc);
    // Negative widths become 0, which Qt draws as a one pixel line whatever the scaling.
    pen.setWidth(std::max(FPenWidth, 0));
    pen.setStyle(QtPenStyle(FPenStyle));
    FPainter->setPen(pen);
    FPainter->setBrush(WithBrush ? QBrush(ToQColor(FBrushColor), QtBrushStyle(FBrushStyle))
                                 : QBrush(Qt::NoBrush));
    FPainter->setCompositionMode(QtComposition(FPenMode));
}

void TDrawCanvasQt::MoveTo(int X, int Y) {
    FPenPos = QPoint(X, Y);
}

void TDrawCanvasQt::LineTo(int X, int Y) {
    if (FPainter) {
        Prepare(false);
        FPainter->drawLine(FPenPos, QPoint(X, Y));
    }
    // The position moves even without a painter, so a later LineTo starts from the right place.
    FPenPos = QPoint(X, Y);
}

void TDrawCanvasQt::Polygon(std::span<const TPixelPoint> Points) {
    if (!FPainter) {
        return;
    }
    QPolygon p;
    for (const TPixelPoint& q : Points) {
        p << QPoint(q.X, q.Y);
    }
    Prepare(true);
    FPainter->drawPolygon(p);
}

void TDrawCanvasQt::Polyline(std::span<const TPixelPoint> Points) {
    if (!FPainter) {
        return;
    }
    QPolygon p;
    for (const TPixelPoint& q : Points) {
        p << QPoint(q.X, q.Y);
    }
    Prepare(false);
    FPainter->drawPolyline(p);
}

void TDrawCanvasQt::Ellipse(int X1, int Y1, int X2, int Y2) {
    if (FPainter) {
        Prepare(true);
        FPainter->drawEllipse(BoxOf(X1, Y1, X2, Y2));
    }
}

// The arc runs counter-clockwise from the ray through (X3, Y3) to the ray through (X4, Y4); those
// points need not lie on the ellipse. In the box (0, 0, 100, 100), rays through (100, 50) and (50,
// 0) give 0 and 90 degrees. Swapped, the span is -90 and the loop makes it 270.
void TDrawCanvasQt::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    if (!FPainter) {
        return;
    }
    const QRect box = BoxOf(X1, Y1, X2, Y2);
    const QPointF c((X1 + X2) / 2.0, (Y1 + Y2) / 2.0);
    const double a1 = ScreenAngle(c, X3, Y3);
    double span = ScreenAngle(c, X4, Y4) - a1;
    while (span <= 0) {
        span += 360; // equal rays: the whole ellipse
    }
    Prepare(false);
    // Qt counts arc angles in sixteenths of a degree, so 90 degrees is passed as 1440.
    FPainter->drawArc(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}

void TDrawCanvasQt::FillRect(const TPixelRect& R) {
    if (FPainter && FBrushStyle != bsClear) {
        // An earlier outline may have left a raster operation such as XOR on the painter.
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FPainter->fillRect(BoxOf(R.Left, R.Top, R.Right, R.Bottom),
                           QBrush(ToQColor(FBrushColor), QtBrushStyle(FBrushStyle)));
    }
}

TPixelSize TDrawCanvasQt::TextExtent(const std::string& S) {
    // Measured from the stored font alone, so this works outside a bracket too. The escapement is
    // not counted: the size is that of the unturned text.
    const QFontMetrics m(FFont);
    return {m.horizontalAdvance(QString::fromStdString(S)), m.height()};
}

void TDrawCanvasQt::DrawTextAt(int X, int Y, const std::string& S) {
    // Save and restore keep the shift and rotation from reaching later drawing. The caller has
    // checked the painter.
    FPainter->save();
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->setFont(FFont);
    FPainter->setPen(ToQColor(FFontColor));
    // Shifting before rotating makes (X, Y) the pivot of the text.
    FPainter->translate(X, Y);
    // Escapement turns counter-clockwise on the screen, whose y axis points down.
    FPainter->rotate(-FEscapement / 10.0);
    const QFontMetrics m(FFont);
    // Qt places text by its baseline; adding the ascent makes (X, Y) the top left corner.
    FPainter->drawText(QPoint(0, m.ascent()), QString::fromStdString(S));
    FPainter->restore();
}

void TDrawCanvasQt::TextOut(int X, int Y, const std::string& S) {
    if (FPainter) {
        DrawTextAt(X, Y, S);
    }
}

void TDrawCanvasQt::TextRect(const TPixelRect& R, int X, int Y, const std::string& S) {
    if (!FPainter) {
        return;
    }
    // With a clear brush this paints nothing and the text stands on what is already there.
    FillRect(R);
    DrawTextAt(X, Y, S);
}

// Pushes the current font and escapement, so calls can nest; each needs its EndFont. A Height of 0
// keeps the current size, and its sign is ignored.
void TDrawCanvasQt::BeginFont(const TDrawFontSpec& Spec) {
    FSavedFonts.emplace_back(FFont, FEscapement);
    QFont f = FFont;
    if (Spec.Height != 0) {
        f.setPixelSize(std::abs(Spec.Height));
    }
    if (Spec.Width > 0) {
        // Taken after the new height is set, since the stretch is a percentage: with an average
        // width of 8, a Width of 4 gives 50. The max avoids dividing by zero.
        const int avg = std::max(1, QFontMetrics(f).averageCharWidth());
        f.setStretch(std::clamp(100 * Spec.Width / avg, 1, 4000));
    }
    f.setWeight(static_cast<QFont::Weight>(std::clamp(Spec.Weight, 100, 900)));
    FFont = f;
    FEscapement = Spec.Escapement;
}

void TDrawCanvasQt::EndFont() {
    if (!FSavedFonts.empty()) {
        FFont = FSavedFonts.back().first;
        FEscapement = FSavedFonts.back().second;
        FSavedFonts.pop_back();
    }
}

// ---- TDrawImageBoxQt ----

TDrawImageBoxQt::TDrawImageBoxQt(QImage& Image, TColor Color) : FImage(Image), FColor(Color) {
    // The image is held by reference and painted on from here until the destructor, so it must
    // outlive this box.
    FCanvas.Begin(&FImage);
}

TDrawImageBoxQt::~TDrawImageBoxQt() {
    FCanvas.End();
}

// ---- TDrawPaintBoxQt ----

TDrawPaintBoxQt::TDrawPaintBoxQt(QWidget* Parent) : QWidget(Parent) {
    // Moves without a button pressed start a pan with the shift key.
    setMouseTracking(true);
    FCanvas.SetFont(font());
}

TDrawPaintBoxQt::~TDrawPaintBoxQt() {
    for (auto& f : FFilters) {
        // Filters are detached before the vector destroys them.
        removeEventFilter(f.get());
    }
}

// The listener is not owned and must be removed before it dies. Qt calls the filter installed last
// first.
void TDrawPaintBoxQt::AddMouseListener(TDrawMouseListener* Listener) {
    auto f = std::make_unique<TMouseFilterQt>(Listener);
    installEventFilter(f.get());
    FFilters.push_back(std::move(f));
}

void TDrawPaintBoxQt::RemoveMouseListener(TDrawMouseListener* Listener) {
    for (auto it = FFilters.begin(); it != FFilters.end(); ++it) {
        // The cast holds because AddMouseListener alone fills FFilters. One entry goes per call,
        // so a listener added twice must be removed twice.
        if (static_cast<TMouseFilterQt*>(it->get())->Listener == Listener) {
            removeEventFilter(it->get());
            FFilters.erase(it);
            return;
        }
    }
}

void TDrawPaintBoxQt::paintEvent(QPaintEvent*) {
    // Qt lets a widget be painted on only during its paint event, so handlers of OnPaint must draw
    // before they return.
    FCanvas.Begin(this);
    try {
        OnPaint();
    } catch (const std::exception& e) {
        // An exception must not run through Qt's event loop; the log keeps it.
        GlobalLogger().Add("TDrawPaintBoxQt: paint failed", e);
    }
    FCanvas.End();
}

// Qt's default double click handler calls this too, so a double click fires OnMouseDown again,
// matching the filters.
void TDrawPaintBoxQt::mousePressEvent(QMouseEvent* Event) {
    TMouseButton b;
    if (DrawMouseButtonOf(*Event, b)) {
        const QPoint p = Event->position().toPoint();
        OnMouseDown(b, DrawShiftStateOf(*Event), p.x(), p.y());
    }
}

void TDrawPaintBoxQt::mouseReleaseEvent(QMouseEvent* Event) {
    TMouseButton b;
    if (DrawMouseButtonOf(*Event, b)) {
        const QPoint p = Event->position().toPoint();
        OnMouseUp(b, DrawShiftStateOf(*Event), p.x(), p.y());
    }
}

void TDrawPaintBoxQt::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    OnMouseMove(DrawShiftStateOf(*Event), p.x(), p.y());
}
