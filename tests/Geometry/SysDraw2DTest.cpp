// Tests of the 2D drawing surface on a recording paint box.
#include <gtest/gtest.h>

#include <cmath>

#include "DrawTestSupport.h"
#include "SysBase.h"
#include "SysDraw2D.h"
#include "SysMathConst.h"

namespace {}

// All expected pixels follow from one scale and a flipped y axis. The 400 x 200 box isn't square
// on purpose, so that a scale taken from the wrong axis would show.
TEST(Draw2D, MappingAndScale) {
    TRecordingPaintBox box(400, 200);
    TDrawStructure ds(box, false);
    // The first window is the pixel rectangle, one unit per pixel, y up.
    EXPECT_EQ(ds.Scale(), 1);
    EXPECT_EQ(ds.YToPos(0), 200);
    // The box allows 400 / 100 = 4 pixels per unit in x and 200 / 100 = 2 in y. The smaller serves
    // both axes, so ScaleX is 2 too and x = 100 lands on pixel 200, half way across.
    ds.Clip(0, 0, 100, 100);
    EXPECT_EQ(ds.ScaleX(), 2);
    EXPECT_EQ(ds.ScaleY(), 2);
    EXPECT_EQ(ds.XToPos(100), 200);
    EXPECT_EQ(ds.YToPos(100), 0);
    EXPECT_EQ(ds.YToPos(0), 200);
    // At scale 2 this would be pixel 2,000,000. Positions stop at 20479 either way, and y meets
    // the negative limit because pixels count downwards.
    EXPECT_EQ(ds.XToPos(1e6), 20479); // a kilometre off
    EXPECT_EQ(ds.YToPos(1e6), -20479);
    EXPECT_EQ(ds.PosToV(200, 0), Vector2D(100, 100));
    // A window without height gets the scale 1 in y before the smaller one is taken.
    ds.Clip(0, 0, 100, 0);
    // x alone would give 400 / 100 = 4.
    EXPECT_EQ(ds.Scale(), 1);
    // Collected windows take the bounds of every clipped point.
    ds.BeginClip();
    ds.Clip({10, 50});
    ds.Clip({-10, 20});
    ds.Clip({0, 80});
    ds.EndClip();
    EXPECT_EQ(ds.Min(), Vector2D(-10, 20));
    EXPECT_EQ(ds.Max(), Vector2D(10, 80));
    // Only the points since BeginClip count; the windows set before it don't.
    EXPECT_EQ(ds.NPoints(), 3);
}

TEST(Draw2D, Distortion) {
    TRecordingPaintBox box(400, 200);
    TDrawStructure ds(box, false);
    ds.Clip(0, 0, 100, 100);
    // Factors multiply: x becomes 2 * 2 = 4. The factor 0 in the second call doesn't wipe out y
    // but puts it back to 1.
    ds.Distort(2, 2);
    ds.Distort(2, 0);
    EXPECT_EQ(ds.Distorsion(), Vector2D(4, 1));
    // 10 units * scale 2 * distortion 4 = 80. The scale still comes from the undistorted window
    // until ReScale is called.
    EXPECT_EQ(ds.XToPos(10), 80); // no rescale follows
    ds.ReScale();
    // x now allows 400 / (100 * 4) = 1 and y allows 200 / 100 = 2, and the smaller is taken.
    EXPECT_EQ(ds.Scale(), 1);
}

TEST(Draw2D, PenAndBrush) {
    TRecordingPaintBox box(100, 100);
    TDrawStructure ds(box, false);
    TRecordingCanvas& c = box.RCanvas;
    c.FPenColor = clGreen;
    // Null parameters leave the canvas as it is, so the pen keeps the green put there directly.
    ds.SetDrawParams(nullptr);
    EXPECT_EQ(c.FPenColor, clGreen);
    TDrawParams red(clRed, 3, psDash, clBlue, bsCross, pmXor);
    ds.SetDrawParams(&red);
    EXPECT_EQ(c.FPenColor, clRed);
    EXPECT_EQ(c.FPenWidth, 3);
    EXPECT_EQ(c.FPenStyle, psDash);
    EXPECT_EQ(c.FPenMode, pmXor);
    EXPECT_EQ(c.FBrushColor, clBlue);
    EXPECT_EQ(c.FBrushStyle, bsCross);
    // The current parameters are a new object that mirrors what the last SetDrawParams put on the
    // canvas.
    auto cur = ds.CreateCurrDrawParams();
    EXPECT_EQ(cur->PenColor, clRed);
    EXPECT_EQ(cur->PenMode, pmXor);
    ds.SetBlackWhite(true);
    // The same parameters that gave red and blue above now give a black pen and a white brush.
    ds.SetDrawParams(&red);
    EXPECT_EQ(c.FPenColor, clBlack);
    EXPECT_EQ(c.FBrushColor, clWhite);
    // Clear fills with white in black and white, and gives the brush back.
    ds.Clear();
    EXPECT_EQ(c.Calls.back(), "FillRect 0 0 100 100");
    // White is both the fill colour and the colour from before Clear, so this line can't tell them
    // apart; the style must come through as well.
    EXPECT_EQ(c.FBrushColor, clWhite);
    EXPECT_EQ(c.FBrushStyle, bsCross);
}

// The window has scale 1, so x stays and y becomes 100 - y: the point (10, 10) is recorded as 10
// 90. The whole call list is compared, so the order of calls counts too.
TEST(Draw2D, ShapesOnTheCanvas) {
    TRecordingPaintBox box(100, 100);
    TDrawStructure ds(box, false);
    TRecordingCanvas& c = box.RCanvas;
    ds.DrawLine(10, 10, 20, 30);
    // The rectangle is drawn as lines and has to return to its first corner to be closed, hence
    // five points for four corners.
    ds.DrawRect(10, 10, 20, 30);
    ds.DrawFrame(0, 0, 50, 50, 0);
    // With a width the frame is four polygons, in the order lower, right, upper, left. Their
    // slanted ends share an edge at each corner, such as 50 100 to 45 95, so they neither overlap
    // nor leave a gap.
    ds.DrawFrame(0, 0, 50, 50, 5);
    ds.DrawCircle(50, 50, 10, false);
    ds.DrawCircle(50, 50, 10, true);
    const std::vector<std::string> want = {
        "MoveTo 10 90",
        "LineTo 20 70",
        "MoveTo 10 90",
        "LineTo 20 90",
        "LineTo 20 70",
        "LineTo 10 70",
        "LineTo 10 90",
        "Polygon 0 100 50 100 50 50 0 50",
        "Polygon 0 100 50 100 45 95 5 95", // A B b a: the lower border, inward
        "Polygon 50 100 50 50 45 55 45 95",
        "Polygon 50 50 0 50 5 55 45 55",
        "Polygon 0 50 0 100 5 95 5 55",
        "Arc 40 60 60 40 60 50 60 50", // a full circle outline starting at (X + R, Y)
        "Ellipse 40 60 60 40"};
    EXPECT_EQ(c.Calls, want);
}

TEST(Draw2D, Arcs) {
    TRecordingPaintBox box(200, 200);
    TDrawStructure ds(box, false);
    TRecordingCanvas& c = box.RCanvas;
    // The ends are 10 * 0.001 = 0.01 pixel apart and round to the same pixel. An arc call with
    // equal ends means a full circle, so nothing may be sent here.
    ds.DrawArcLeft(100, 100, 10, 0, 0.001); // both ends on one pixel
    EXPECT_TRUE(c.Calls.empty());
    // Again both ends fall on pixel 110 100, but now the sweep is nearly a whole turn and the full
    // circle is right. The end pixels alone can't decide between the two cases.
    ds.DrawArcLeft(100, 100, 10, 0, 2 * Pi - 0.001);
    EXPECT_EQ(c.Calls, std::vector<std::string>{"Arc 90 110 110 90 110 100 110 100"});
    c.Calls.clear();
    ds.DrawArcLeft(100, 100, 10, 0, Pi / 2);
    ds.DrawArcRight(100, 100, 10, 0, Pi / 2); // the long way round, clockwise
    // The second call has the same box with start and end exchanged, which selects the other three
    // quarters of the circle.
    EXPECT_EQ(c.Calls, (std::vector<std::string>{"Arc 90 110 110 90 110 100 100 90",
                                                 "Arc 90 110 110 90 100 90 110 100"}));
}

TEST(Draw2D, Texts) {
    TRecordingPaintBox box(200, 200);
    TDrawStructure ds(box, false);
    TRecordingCanvas& c = box.RCanvas;
    c.FPenColor = clRed;
    // The given point is the corner named by the alignment, so the text starts at 100 - 16 = 84
    // both ways.
    ds.DrawText(100, 100, "ab", taRightBottom); // 16 x 16 pixels
    // Text takes the colour of the pen, not a colour of its own.
    EXPECT_EQ(c.FFontColor, clRed);
    // With a clear brush there is no background to fill, and TextOut replaces TextRect. Centred
    // text starts at 100 - 16 / 2 = 92.
    c.FBrushStyle = bsClear;
    ds.DrawText(100, 100, "ab", taCenterCenter);
    // A number in place of the alignment is an angle in degrees. The font gets it in tenths, 450,
    // and must be ended after the text.
    ds.DrawText(100, 100, "ab", 45);
    EXPECT_EQ(c.Calls,
              (std::vector<std::string>{"TextRect 84 84 100 100 84 84 ab", "TextOut 92 92 ab",
                                        "BeginFont 0 0 450 300", "TextOut 100 100 ab", "EndFont"}));
}

TEST(Draw2D, TextAlongASegment) {
    TRecordingPaintBox box(200, 200);
    TDrawStructure ds(box, false);
    TRecordingCanvas& c = box.RCanvas;
    // The segment length is shared among the characters: 20 / 2 = 10 is the font height, passed
    // with a minus sign.
    ds.DrawText(Vector2D(0, 100), Vector2D(20, 100), "ab");
    EXPECT_EQ(c.Calls, (std::vector<std::string>{"BeginFont -10 7 0 300",
                                                 "TextRect 0 100 20 100 0 100 ab", "EndFont"}));
    c.Calls.clear();
    ds.DrawText(Vector2D(0, 100), Vector2D(10, 100), "ab"); // h = 5 is too small
    // Without characters there is nothing to share the length among, and not even the font calls
    // are made.
    ds.DrawText(Vector2D(0, 100), Vector2D(20, 100), "");
    EXPECT_TRUE(c.Calls.empty());
    ds.DrawText(Vector2D(0, 0), Vector2D(0, 200), "x"); // upwards, height capped at 24
    EXPECT_EQ(c.Calls.front(), "BeginFont -24 16 900 300");
}

TEST(Draw2D, Polygons) {
    TRecordingPaintBox box(100, 100);
    TDrawStructure ds(box, false);
    TRecordingCanvas& c = box.RCanvas;
    ds.DrawPolygonBegin(3, true);
    ds.DrawPolygonPoint(0, 0);
    ds.DrawPolygonPoint(10, 0);
    ds.DrawPolygonPoint(Vector2D(10, 10));
    EXPECT_THROW(ds.DrawPolygonPoint(0, 10), EAssertionFailed); // one more than announced
    // The rejected fourth point leaves the collected ones intact, so the shape is still drawn with
    // its three points.
    ds.DrawPolygonEnd();
    ds.DrawPolygonBegin(3, false);
    ds.DrawPolygonPoint(0, 0);
    ds.DrawPolygonPoint(10, 0);
    ds.DrawPolygonPoint(10, 10);
    EXPECT_THROW(ds.DrawPolygonPoint(0, 10), EAssertionFailed);
    ds.DrawPolygonEnd();
    // The outline repeats its first point to close; that copy is added on top of the announced
    // three. The filled polygon closes by itself.
    EXPECT_EQ(c.Calls, (std::vector<std::string>{"Polyline 0 100 10 100 10 90 0 100",
                                                 "Polygon 0 100 10 100 10 90"}));
}

TEST(Draw2D, MousePanAndZoom) {
    TRecordingPaintBox box(400, 200);
    std::vector<std::string> own;
    // This handler is set before the surface exists, as the surface has to find it there and keep
    // it running.
    box.OnMouseDown = [&](TMouseButton, TDrawShiftState, int X, int Y) {
        own.push_back("down " + std::to_string(X) + " " + std::to_string(Y));
    };
    // The flag true connects the surface to the mouse of the box. It lives on the heap so that it
    // can be freed before the box.
    auto ds = std::make_unique<TDrawStructure>(box, true);
    ds->Clip(0, 0, 100, 100);
    const TVector2D min = ds->Min();

    box.MouseDown(mbMiddle, ssMiddle, 100, 50);
    EXPECT_EQ(ds->MouseMode(), mmMove);
    EXPECT_EQ(own, std::vector<std::string>{"down 100 50"}); // the box's handler still runs
    box.MouseMove(ssMiddle, 106, 54);                        // 10 pixels: nothing yet
    EXPECT_EQ(ds->Min(), min);
    EXPECT_EQ(box.Invalidated, 0);
    // Now 30 + 20 = 50 pixels from the press, well past the start threshold.
    box.MouseMove(ssMiddle, 130, 70);
    EXPECT_EQ(box.Invalidated, 1);
    // A pan keeps the grabbed point under the cursor: pixel (100, 50) was (50, 75) in units, and
    // that point must now lie under (130, 70).
    const TVector2D grabbed = ds->PosToV(130, 70);
    EXPECT_NEAR(grabbed[0], ds->MousePos()[0], 1e-9);
    EXPECT_NEAR(grabbed[1], ds->MousePos()[1], 1e-9);
    EXPECT_EQ(ds->Scale(), 2);
    box.MouseUp(mbMiddle, 0, 130, 70);
    EXPECT_EQ(ds->MouseMode(), mmNone);

    // Shift and left: dragging right zooms in about the grab point.
    box.MouseDown(mbLeft, ssShift | ssLeft, 200, 100);
    EXPECT_EQ(ds->MouseMode(), mmZoom);
    const TVector2D at = ds->MousePos();
    box.MouseMove(ssShift | ssLeft, 240, 100);
    EXPECT_GT(ds->Scale(), 2);
    // Positions are whole pixels, so the fixed point of the zoom may be off by one.
    EXPECT_NEAR(ds->XToPos(at[0]), 200, 1);
    EXPECT_NEAR(ds->YToPos(at[1]), 100, 1);
    box.MouseMove(ssLeft, 260, 100); // shift released: the mode ends
    EXPECT_EQ(ds->MouseMode(), mmNone);
    // No button press comes before this move: the mode follows the shift state handed over with
    // it.
    box.MouseMove(ssShift, 10, 10); // shift alone starts a pan
    EXPECT_EQ(ds->MouseMode(), mmMove);

    // Freed, the surface leaves the box with its own handler only.
    ds.reset();
    // The surface was freed in the middle of a pan and still has to take its listener off the box.
    EXPECT_TRUE(box.Listeners.empty());
    box.MouseDown(mbMiddle, ssMiddle, 1, 2);
    EXPECT_EQ(own.back(), "down 1 2");
}

// A triangle goes out as one polygon and a line as a move and a draw, both through the mapping 100
// - y.
TEST(Draw2D, ObjectsDrawThemselves) {
    TRecordingPaintBox box(100, 100);
    TDrawStructure ds(box, false);
    TDraw2D(TObject2D::CreateTriangleABC({0, 0}, {10, 0}, {0, 10})).Draw(ds);
    TDraw2D(TObject2D::CreateLineAB({0, 0}, {10, 0})).Draw(ds);
    EXPECT_EQ(box.RCanvas.Calls, (std::vector<std::string>{"Polygon 0 100 10 100 0 90",
                                                           "MoveTo 0 100", "LineTo 10 100"}));
}
