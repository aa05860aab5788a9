// Tests of the Qt paint box and canvas of the 2D drawing surface (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "SysDraw2D.Gui.h"
#include "SysDraw2D.h"

namespace {
// P serves as both local and global position. B is the button that changed and Held the buttons
// down after it, so a press names its button in both, while a move passes NoButton for B.
QMouseEvent Mouse(QEvent::Type T, QPoint P, Qt::MouseButton B, Qt::MouseButtons Held,
                  Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    return QMouseEvent(T, QPointF(P), QPointF(P), B, Held, Mods);
}

// Returns an AssertionResult so that a failure names the pixel and both colours. QColor::rgb()
// leaves out alpha, so only red, green and blue are compared.
testing::AssertionResult PixelIs(const QImage& I, int X, int Y, QColor Want) {
    const QColor got = I.pixelColor(X, Y);
    if (got.rgb() == Want.rgb()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "pixel (" << X << ", " << Y << ") is " << got.name().toStdString() << ", wanted "
           << Want.name().toStdString();
}
} // namespace

TEST(Draw2DGui, PaintsOnAnImage) {
    QImage image(400, 200, QImage::Format_RGB32);
    {
        // The box and the surface live in an inner block, so both are gone before the pixels are
        // read.
        TDrawImageBoxQt box(image, clYellow);
        TDrawStructure ds(box, false);
        ds.Clear();
        ds.Clip(0, 0, 100, 100); // scale 2, y up
        TDrawParams blue(clBlue, 1, psSolid, clBlue, bsSolid, pmCopy);
        ds.DrawRectangle(10, 10, 30, 30, &blue);
        TDrawParams red(clRed, 1, psSolid, clRed, bsSolid, pmCopy);
        ds.DrawLine(0, 50, 100, 50, &red);
        ds.DrawCircle(80, 80, 10, true, &blue);
    }
    // The 100 by 100 window fills a 200 pixel square at the left, so x = 300 lies outside it.
    // Inside, (20, 20) becomes pixel (40, 200 - 40), the middle of the rectangle, and (80, 80)
    // becomes (160, 40), the middle of the circle.
    EXPECT_TRUE(PixelIs(image, 300, 100, Qt::yellow)); // the box colour, right of the window
    EXPECT_TRUE(PixelIs(image, 40, 160, Qt::blue));    // $00BBGGRR reaches Qt as blue
    EXPECT_TRUE(PixelIs(image, 100, 100, Qt::red));
    EXPECT_TRUE(PixelIs(image, 160, 40, Qt::blue));
    EXPECT_TRUE(PixelIs(image, 100, 20, Qt::yellow));
}

TEST(Draw2DGui, TextsAndArcs) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TDrawImageBoxQt box(image);
        TDrawStructure ds(box, false);
        TDrawParams black(clBlack, 1, psSolid, clWhite, bsClear, pmCopy);
        // No Clip is set here, so one unit is one pixel with y still up: 190 is pixel row 10.
        ds.DrawText(10, 190, "WWWW", &black);
        ds.DrawText(Vector2D(20, 100), Vector2D(180, 100), "MMMM", &black);
        ds.DrawArcLeft(100, 50, 30, 0, 3.14159265358979323846 / 2, &black);
    }
    // Looks for any pixel that is not white, so the checks hold whatever font is used or however
    // edges are smoothed. QRect::right() and bottom() are the last pixels inside, hence the <= in
    // both loops.
    auto inked = [&](QRect R) {
        for (int y = R.top(); y <= R.bottom(); ++y) {
            for (int x = R.left(); x <= R.right(); ++x) {
                if (image.pixelColor(x, y) != Qt::white) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(inked(QRect(10, 10, 40, 12)));   // below the top-left anchor
    EXPECT_TRUE(inked(QRect(20, 100, 160, 24))); // along the segment
    EXPECT_TRUE(inked(QRect(125, 125, 10, 20))); // the arc's first quarter, right of centre
    // A full circle would pass through pixel (70, 150) in this area, so this catches an arc drawn
    // too far.
    EXPECT_FALSE(inked(QRect(60, 150, 20, 20))); // nothing left of and below the centre
}

TEST(Draw2DGui, WidgetPaintsInItsPaintEvent) {
    TDrawPaintBoxQt box;
    box.resize(100, 100);
    TDrawStructure ds(box, false);
    int painted = 0;
    // The surface is built once and only draws from within the handler, while the box is being
    // painted.
    box.OnPaint = [&] {
        ++painted;
        ds.Clear();
        TDrawParams green(clLime, 1, psSolid, clLime, bsSolid, pmCopy);
        ds.DrawRectangle(0, 0, 50, 50, &green);
    };
    // grab() renders the widget through its paint event without showing it. How often it paints is
    // left to Qt, hence at least once.
    const QImage shot = box.grab().toImage();
    EXPECT_GE(painted, 1);
    // Pixel (20, 80) is the point (20, 20) with y up; clLime is the pure green that Qt::green
    // stands for.
    EXPECT_TRUE(PixelIs(shot, 20, 80, Qt::green));
    ds.DrawLine(0, 0, 10, 10); // outside the paint event: nothing, no crash
}

TEST(Draw2DGui, MouseChainAndRemoval) {
    TDrawPaintBoxQt box;
    box.resize(400, 200);
    std::vector<std::string> own;
    // Records button, shift state and position as text. The state holds the buttons down: 32 for
    // the middle one, 8 for the left.
    box.OnMouseDown = [&](TMouseButton B, TDrawShiftState S, int X, int Y) {
        own.push_back(std::to_string(B) + " " + std::to_string(S) + " " + std::to_string(X) + " " +
                      std::to_string(Y));
    };
    auto ds = std::make_unique<TDrawStructure>(box, true);
    ds->Clip(0, 0, 100, 100);
    auto press = Mouse(QEvent::MouseButtonPress, {100, 50}, Qt::MiddleButton, Qt::MiddleButton);
    QApplication::sendEvent(&box, &press);
    EXPECT_EQ(ds->MouseMode(), mmMove);
    EXPECT_EQ(own, std::vector<std::string>{"2 32 100 50"}); // after the surface's own step
    auto move = Mouse(QEvent::MouseMove, {130, 70}, Qt::NoButton, Qt::MiddleButton);
    QApplication::sendEvent(&box, &move);
    // Dragging shifts the window so that the grabbed point stays under the cursor: the new pixel
    // must map back to the stored mouse position.
    const TVector2D grabbed = ds->PosToV(130, 70);
    EXPECT_NEAR(grabbed[0], ds->MousePos()[0], 1e-9);
    EXPECT_NEAR(grabbed[1], ds->MousePos()[1], 1e-9);
    auto zoom = Mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(&box, &zoom);
    EXPECT_EQ(ds->MouseMode(), mmZoom);

    ds.reset(); // the filter goes with the surface; the box's own handler stays
    auto again = Mouse(QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(&box, &again);
    // Compares the last entry alone, because the zoom press before it may have added one too.
    EXPECT_EQ(own.back(), "0 8 5 6");
}
