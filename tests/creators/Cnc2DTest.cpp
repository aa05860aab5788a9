// The 2D CNC table: command lines, table sides, reference places, snapping of targets, move
// infos, and drawing with and without the XOR highlight on a recording and a pixel canvas.
#include <gtest/gtest.h>

#include <vector>

#include "Cnc2D.h"
#include "DrawTestSupport.h"
#include "SysBase.h"

namespace {
// Bases built by MakeBase are driven through their setters, and the resulting command strings,
// vectors and states are compared with tables of expected values. The drawing tests swap the
// canvas behind a paint box: one canvas notes each call with its pen and brush, the other computes
// real pixels, so that XOR effects can be compared as whole images. A base must be drawn once
// before its highlight is switched, because SetCncDrawMode gets no surface and still draws on the
// one used by Draw. The box and draw structure therefore have to stay alive as long as the base is
// used.
TCncBase2D MakeBase(const std::string& Name, TCncSide2D Side = sideYMinus,
                    TVector2D Home = {100, 100}, TVector2D Dest = {300, 300}) {
    // The tests' expected values depend on these constants: 40 x 30 is the size, (20, 15) the
    // LineV, and 12.5 the Z that CorrectionOn(false, ...) prints.
    return TCncBase2D(Name, Home, {40, 30}, {20, 15}, Dest, 12.5, 50, Side);
}

// Compares each coordinate within 1e-9 and prints both points on failure, which a plain comparison
// of doubles would not do.
testing::AssertionResult NearV(const TVector2D& A, const TVector2D& E) {
    if (std::abs(A[0] - E[0]) < 1e-9 && std::abs(A[1] - E[1]) < 1e-9) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << A[0] << ", " << A[1] << ") instead of (" << E[0] << ", " << E[1] << ")";
}
} // namespace

TEST(Cnc2D, CommandLines) {
    TCncBase2D b = MakeBase("CNC3");
    b.SetRefV({120, 0});
    TCncBase2D anon = MakeBase("Basis");
    // The commands are evaluated while the table is built, so SetRefV has to come first. The L
    // number comes from the digits of the name, CNC3 giving L3. 0.125 keeps its three decimals,
    // while 7.0004 is printed as 7.
    const struct {
        const char* Why;
        std::string Line, Expected;
    } cases[] = {
        {"reference run", b.RefCommand(), "L3 G28 X120 Y0 Z0 U1 V1 W1"},
        {"move with remark", b.MoveCommand({250, 37.5}, 100, "Final"),
         "L3 G1 X250 Y37.5 Z100 (Final)"},
        {"move without remark", b.MoveCommand({-1.25, 0.125}, 0, ""), "L3 G1 X-1.25 Y0.125 Z0"},
        {"correction of the base", b.CorrectionOn(false, 7), "L3 G41 Z12.5"},
        {"correction given", b.CorrectionOn(true, 7.0004), "L3 G41 Z7"},
        {"correction off", b.CorrectionOff(), "L3 G40"},
        {"a name without digits", anon.CorrectionOff(), "L0 G40"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Expected, c.Line) << c.Why;
    }
}

// Per side: the U and V of the reference run, and the corner taken from the reference place
// (the base is 40 x 30).
TEST(Cnc2D, SidesOfTheReferenceRun) {
    // On the X sides the base lies turned, so its 30 counts along X and its 40 along Y: sideXPlus
    // gives 100 - 30 = 70 in X, sideXMinus gives 100 - 40 = 60 in Y. sideYPlus subtracts both
    // unswapped, giving (60, 70).
    const struct {
        TCncSide2D Side;
        TVector2D Ref;
        const char* UV;
    } cases[] = {
        {sideYMinus, {100, 100}, "U1 V1"},
        {sideXPlus, {70, 100}, "U1 V-1"},
        {sideYPlus, {60, 70}, "U-1 V-1"},
        {sideXMinus, {100, 60}, "U-1 V1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Side);
        TCncBase2D b = MakeBase("CNC1", c.Side);
        b.SetRefV({100, 100});
        EXPECT_TRUE(NearV(b.RefV(), c.Ref));
        // A substring search is enough, since none of the four U and V texts occurs inside
        // another.
        EXPECT_NE(b.RefCommand().find(c.UV), std::string::npos) << b.RefCommand();
    }
    TCncBase2D none = MakeBase("CNC1", sideNone);
    EXPECT_THROW(none.SetRefV({100, 100}), EAssertionFailed);
    // The rejected SetRefV must leave the reference at its zero start value.
    EXPECT_TRUE(NearV(none.RefV(), {0, 0}));
    EXPECT_THROW(none.RefCommand(), EAssertionFailed);
}

TEST(Cnc2D, TableSidesAndTiles) {
    // With a 500 x 300 table, (10, 20) becomes (500 - 20, 10) on sideXPlus, (500 - 10, 300 - 20)
    // on sideYPlus and (20, 300 - 10) on sideXMinus.
    TCncTable2D t(500, 300);
    EXPECT_TRUE(NearV(t.Transform({10, 20}, sideYMinus), {10, 20}));
    EXPECT_TRUE(NearV(t.Transform({10, 20}, sideXPlus), {480, 10}));
    EXPECT_TRUE(NearV(t.Transform({10, 20}, sideYPlus), {490, 280}));
    EXPECT_TRUE(NearV(t.Transform({10, 20}, sideXMinus), {20, 290}));
    // TileUp returns the place before adding the length, so the order of these calls matters: the
    // first tile starts at 0, the second at 60, and the total is 60 + 80 = 140.
    EXPECT_TRUE(NearV(t.TileUp(sideXPlus, 60), {500, 0}));
    EXPECT_TRUE(NearV(t.TileUp(sideXPlus, 80), {500, 60}));
    EXPECT_EQ(140, t.TileLength(sideXPlus));
    EXPECT_EQ(0, t.TileLength(sideYMinus)) << "each side counts for itself";
}

// The corridor is 40 wide around the cable line, on both sides of LineV (20, 15).
TEST(Cnc2D, CableCorridor) {
    TCncBase2D b = MakeBase("CNC1");
    // This is the home place, where the cable line has no length and so no direction to measure a
    // width across; both corridor points fall back to LineV.
    b.SetPosV({100, 100});
    EXPECT_TRUE(NearV(b.Line1PosV(), b.LineV()));
    EXPECT_TRUE(NearV(b.Line2PosV(), b.LineV()));
    // The base is now 100 from home straight along Y, so the corridor spreads along X: 20 - 20 = 0
    // and 20 + 20 = 40, with Y staying at 15.
    b.SetPosV({100, 200});
    EXPECT_TRUE(NearV(b.PosV(), {100, 200}));
    EXPECT_TRUE(NearV(b.Line1PosV(), {0, 15}));
    EXPECT_TRUE(NearV(b.Line2PosV(), {40, 15}));
    b.SetNextV({100, 100});
    EXPECT_TRUE(NearV(b.Line1NextV(), b.LineV())) << "the next target at home";
    EXPECT_TRUE(NearV(b.Line2NextV(), b.LineV()));
}

TEST(Cnc2D, SnappingOfTargets) {
    // Targets snap to multiples of 5: 12.5 / 5 = 2.5 rounds to 3 and gives 15, and 2.6 / 5 = 0.52
    // gives 5. Home and destination catch targets closer than 25, so exactly 25 stays on the way.
    // In the last case home is 12 away and the destination 18, yet the destination is taken.
    const struct {
        const char* Why;
        TVector2D Home, Dest, Target, Next;
        TNextStatus Status;
    } cases[] = {
        {"half away from zero", {100, 100}, {300, 300}, {12.5, -12.5}, {15, -15}, nstOnTheWay},
        {"nearest of 5", {100, 100}, {300, 300}, {12.4, 2.6}, {10, 5}, nstOnTheWay},
        {"exactly 25 from the destination",
         {100, 100},
         {300, 300},
         {325, 300},
         {325, 300},
         nstOnTheWay},
        {"near the destination", {100, 100}, {300, 300}, {310, 290}, {300, 300}, nstDest},
        {"near home", {100, 100}, {300, 300}, {90, 111}, {100, 100}, nstHome},
        {"near both: the destination wins",
         {100, 100},
         {130, 100},
         {112, 100},
         {130, 100},
         nstDest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TCncBase2D b = MakeBase("CNC1", sideYMinus, c.Home, c.Dest);
        b.SetNextV(c.Target);
        EXPECT_TRUE(NearV(b.NextV(), c.Next));
        EXPECT_EQ(c.Status, b.NextStatus());
    }
}

TEST(Cnc2D, MoveInfoFollowsItsBase) {
    TCncBase2D b = MakeBase("CNC3");
    // The move keeps a pointer to b, so later changes of b's next status show up in Info, and b
    // has to outlive the move.
    TCncMove2D m(&b, {100, 100}, {250, 37.5});
    EXPECT_EQ("L3 Home", m.Info());
    b.SetNextV({200, 200});
    EXPECT_EQ("L3 X250 Y37.5", m.Info()) << "the move's end, not the next target";
    b.SetNextV({300, 301});
    EXPECT_EQ("L3 Dest", m.Info());
    m.SetHomeV({0, 0});
    EXPECT_TRUE(NearV(m.DestV(), {250, 37.5})) << "a new start keeps the end";
    EXPECT_EQ("TCncTable2D", TCncTable2D(1, 1).Info());
    EXPECT_EQ("TCncOptCable2D", TCncOptCable2D(1, 2, 0, {0, 0}, {1, 1}).Info());
}

namespace {
// Each drawing call with the pen and brush it was made with.
class TStateCanvas : public TRecordingCanvas {
public:
    std::vector<std::string> Ops;
    // The inherited recorder runs first, so Named still finds the calls; Ops adds the pen state at
    // the moment of drawing.
    void LineTo(int X, int Y) override {
        TRecordingCanvas::LineTo(X, Y);
        Note("Line");
    }
    void Polygon(std::span<const TPixelPoint> P) override {
        TRecordingCanvas::Polygon(P);
        Note("Polygon");
    }
    void TextRect(const TPixelRect& R, int X, int Y, const std::string& S) override {
        TRecordingCanvas::TextRect(R, X, Y, S);
        Note("Text " + S);
    }

private:
    void Note(const std::string& Op) {
        // Indexed by the numeric value of the pen style, so the names must stay in the order of
        // that enumeration.
        static const char* const styles[] = {"solid",      "dash",  "dot",   "dashdot",
                                             "dashdotdot", "clear", "inside"};
        std::string s = Op + " pen " + std::to_string(FPenColor) + " " + std::to_string(FPenWidth) +
                        " " + styles[FPenStyle] +
                        (FPenMode == pmXor    ? " xor"
                         : FPenMode == pmCopy ? " copy"
                                              : " other");
        // The brush is noted just for polygons and texts, because it has no effect on a line.
        if (Op == "Polygon" || Op.starts_with("Text")) {
            s += FBrushStyle == bsClear ? " no fill" : " fill " + std::to_string(FBrushColor);
        }
        Ops.push_back(s);
    }
};

class TStatePaintBox : public TRecordingPaintBox {
public:
    TStatePaintBox() : TRecordingPaintBox(600, 400) {}
    TStateCanvas S;
    // Drawing code reaches its canvas through this override, so all output lands in S instead of
    // the inherited recorder.
    TDrawCanvas& Canvas() override { return S; }
};

constexpr TColor kBlue = 0xFF0000;

std::vector<std::string> Repeat(const std::string& S, int N) {
    return std::vector<std::string>(static_cast<std::size_t>(N), S);
}
std::vector<std::string> Join(std::vector<std::vector<std::string>> Parts) {
    std::vector<std::string> r;
    for (auto& p : Parts) {
        r.insert(r.end(), p.begin(), p.end());
    }
    return r;
}
} // namespace

TEST(Cnc2D, DrawingsWithTheirPens) {
    TStatePaintBox box;
    TDrawStructure ds(box, false);
    TCncTable2D t(500, 300);
    t.Draw(ds);
    EXPECT_EQ(Repeat("Polygon pen 0 0 solid copy fill 0", 4), box.S.Ops) << "the black band";
    // Table Y 0 falls on pixel row 400, the height of the box. The outer edge lies 5 pixels
    // further out at 405 and is 5 longer at each end, from -5 to 505.
    EXPECT_EQ("Polygon 0 400 500 400 505 405 -5 405", box.S.Named("Polygon")[0])
        << "outside the outline";

    box.S.Ops.clear();
    TCncBase2D b = MakeBase("CNC1");
    b.SetColor(kBlue);
    b.SetPosV({150, 100});
    b.Draw(ds);
    const std::string blue = std::to_string(kBlue);
    // The order is part of the expectation: the grey area, 12632256 or 0xC0C0C0, is filled first,
    // since it would cover the lines if it came later.
    EXPECT_EQ(Join({{"Polygon pen 12632256 1 clear copy fill 12632256",
                     "Line pen " + blue + " 3 solid copy",
                     "Polygon pen " + blue + " 1 solid copy fill " + blue,
                     "Text CNC1 pen 0 1 solid copy fill 12632256",
                     "Polygon pen " + blue + " 1 dot copy no fill"},
                    Repeat("Line pen " + blue + " 1 dot copy", 4)}),
              box.S.Ops);

    box.S.Ops.clear();
    // Switching on draws at once, without a call of Draw, and the mode then reads 2: requested as
    // 1, now shown.
    b.SetCncDrawMode(1);
    EXPECT_EQ(Join({Repeat("Line pen " + blue + " 1 dot xor", 10),
                    {"Polygon pen " + blue + " 2 solid xor no fill"}}),
              box.S.Ops)
        << "the highlight alone, in XOR";
    EXPECT_EQ(2, b.CncDrawMode());

    box.S.Ops.clear();
    TCncMove2D m(nullptr, {0, 0}, {10, 10});
    m.Draw(ds);
    EXPECT_EQ(std::vector<std::string>{"Line pen 0 2 dot copy"}, box.S.Ops)
        << "black without a base";
}

namespace {
// A canvas of pixels that XORs or copies the pen colour; lines leave out their last pixel,
// polygons are filled by the even-odd rule and outlined unless the pen is clear.
class TPixelCanvas : public TRecordingCanvas {
public:
    TPixelCanvas(int W, int H) : Pixels(static_cast<std::size_t>(W * H), 0), FW(W), FH(H) {}
    std::vector<TColor> Pixels;
    // Counts drawing calls, even those that change no pixel; MoveTo is not counted.
    int Draws = 0;

    void MoveTo(int X, int Y) override { FX = X, FY = Y; }
    // Leaving out the end pixel lets a following line start there, so a joint is drawn once. Under
    // XOR a second hit would erase it.
    void LineTo(int X, int Y) override {
        ++Draws;
        Segment(FX, FY, X, Y, FPenColor, FPenMode);
        FX = X, FY = Y;
    }
    void Polygon(std::span<const TPixelPoint> P) override {
        ++Draws;
        if (FBrushStyle != bsClear) {
            Fill(P);
        }
        if (FPenStyle != psClear) {
            for (std::size_t i = 0; i < P.size(); ++i) {
                const TPixelPoint& a = P[i];
                // The modulo joins the last corner to the first and closes the outline.
                const TPixelPoint& b = P[(i + 1) % P.size()];
                Segment(a.X, a.Y, b.X, b.Y, FPenColor, FPenMode);
            }
        }
    }
    // The rectangle is filled opaquely whatever the pen mode is; Right and Bottom are exclusive,
    // and the text itself is ignored.
    void TextRect(const TPixelRect& R, int, int, const std::string&) override {
        ++Draws;
        for (int y = R.Top; y < R.Bottom; ++y) {
            for (int x = R.Left; x < R.Right; ++x) {
                Put(x, y, FBrushColor, pmCopy);
            }
        }
    }

private:
    void Put(int X, int Y, TColor C, TPenMode M) {
        if (X < 0 || Y < 0 || X >= FW || Y >= FH) {
            return;
        }
        TColor& p = Pixels[static_cast<std::size_t>(Y * FW + X)];
        // Applying the same colour twice gives p ^ C ^ C = p, the property the highlight test
        // relies on.
        p = M == pmXor ? p ^ C : C;
    }
    // Integer line stepping with dy kept negative and err holding the deviation. From (0, 0) to
    // (3, 1) it sets (0, 0), (1, 0) and (2, 1). Equal end points set nothing.
    void Segment(int X0, int Y0, int X1, int Y1, TColor C, TPenMode M) {
        const int dx = std::abs(X1 - X0), dy = -std::abs(Y1 - Y0);
        const int sx = X0 < X1 ? 1 : -1, sy = Y0 < Y1 ? 1 : -1;
        int err = dx + dy;
        while (X0 != X1 || Y0 != Y1) {
            Put(X0, Y0, C, M);
            // Both tests below need the error from before this step, so it is saved before err
            // changes.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                X0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                Y0 += sy;
            }
        }
    }
    void Fill(std::span<const TPixelPoint> P) {
        for (int y = 0; y < FH; ++y) {
            for (int x = 0; x < FW; ++x) {
                bool in = false;
                for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
                    // The half-open comparison counts a corner shared by two edges correctly and
                    // skips horizontal edges, which keeps the divisor from being zero. A square
                    // from 0 to 10 fills rows and columns 0 to 9.
                    if ((P[i].Y > y) != (P[j].Y > y) &&
                        x < (P[j].X - P[i].X) * (y - P[i].Y) / double(P[j].Y - P[i].Y) + P[i].X) {
                        in = !in;
                    }
                }
                if (in) {
                    Put(x, y, FBrushColor, FPenMode);
                }
            }
        }
    }
    int FW, FH;
    int FX = 0, FY = 0;
};

class TPixelPaintBox : public TRecordingPaintBox {
public:
    // The box and the canvas get the same size, so that what fits the box is not clipped by Put.
    TPixelPaintBox() : TRecordingPaintBox(400, 400), P(400, 400) {}
    TPixelCanvas P;
    TDrawCanvas& Canvas() override { return P; }
};
} // namespace

// XOR drawing twice restores the surface: switching the highlight off takes it away, and a full
// redraw while highlighted takes it away too, after which switching off draws nothing.
TEST(Cnc2D, HighlightOnAPixelCanvas) {
    TPixelPaintBox box;
    TDrawStructure ds(box, false);
    TCncTable2D t(350, 350);
    TCncBase2D b = MakeBase("CNC1", sideYMinus, {20, 20}, {250, 200});
    b.SetColor(kBlue);
    b.SetPosV({60, 40});
    b.SetNextV({150, 120});
    t.Draw(ds);
    b.Draw(ds);
    // Taken after table and base are drawn; every later comparison expects exactly this image.
    const std::vector<TColor> plain = box.P.Pixels;

    b.SetCncDrawMode(1);
    EXPECT_NE(plain, box.P.Pixels) << "the highlight shows";
    // If this repeated call drew, it would erase the highlight, and switching off would then paint
    // it back, so the comparison with plain below would fail.
    b.SetCncDrawMode(1);
    EXPECT_EQ(2, b.CncDrawMode()) << "on again changes nothing";
    b.SetCncDrawMode(0);
    EXPECT_EQ(plain, box.P.Pixels) << "every pixel back";
    EXPECT_EQ(0, b.CncDrawMode());

    b.SetCncDrawMode(1);
    b.Draw(ds);
    EXPECT_EQ(3, b.CncDrawMode());
    EXPECT_EQ(plain, box.P.Pixels) << "the redraw removed the highlight";
    // The pixels alone could not show this: a highlight drawn twice also leaves the image equal,
    // so the calls are counted.
    const int draws = box.P.Draws;
    b.SetCncDrawMode(0);
    EXPECT_EQ(draws, box.P.Draws) << "nothing left to remove";
    EXPECT_EQ(plain, box.P.Pixels);

    // 2 is a state the base reaches by itself and is refused as a request.
    EXPECT_THROW(b.SetCncDrawMode(2), EAssertionFailed);
}
