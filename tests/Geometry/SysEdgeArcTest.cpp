// Tests of the edge and arc stream processor and the DXF and ISO G-code writers.
#include <gtest/gtest.h>

#include <cmath>

#include "SysBase.h"
#include "SysDXF.h"
#include "SysEdgeArc.h"
#include "SysMathConst.h"

namespace {
using TRecords = std::vector<std::vector<double>>;

// One input call for the processor. An edge uses four values of V (start, end), an arc five
// (centre, radius, start and end angle), a circle three (centre, radius); the rest stay 0. A
// negative radius means clockwise.
struct TElement {
    char Kind; // 'e' edge, 'a' arc, 'c' circle
    double V[5];
};

// Feeds the elements to a processor and returns what it writes. The kind of a record shows in its
// length: 4 values for an edge, 3 for a circle, 9 for an arc, whose angles are followed by its
// start and end points.
TRecords RunProcessor(bool Optimize, const std::vector<TElement>& Elements) {
    TRecords out;
    {
        // The processor may hold back an arc while waiting for a piece to join. The inner block
        // destroys it before out is returned, so that the last arc is in the result.
        TEdgeArcProcessor p(
            nullptr,
            [&](TObject*, std::span<const double> v) { out.emplace_back(v.begin(), v.end()); },
            Optimize);
        for (const TElement& e : Elements) {
            if (e.Kind == 'e') {
                p.Edge(e.V[0], e.V[1], e.V[2], e.V[3]);
            } else if (e.Kind == 'a') {
                p.Arc(e.V[0], e.V[1], e.V[2], e.V[3], e.V[4]);
            } else {
                p.Circle(e.V[0], e.V[1], e.V[2]);
            }
        }
    }
    return out;
}

// Compares with a tolerance of 1e-9, because end points computed from angles aren't exact. The
// sizes are checked first, which keeps the indexing into Want within range, and the message names
// the first value that differs.
testing::AssertionResult SameRecords(const TRecords& Got, const TRecords& Want) {
    if (Got.size() != Want.size()) {
        return testing::AssertionFailure() << Got.size() << " records, wanted " << Want.size();
    }
    for (size_t i = 0; i < Got.size(); ++i) {
        if (Got[i].size() != Want[i].size()) {
            return testing::AssertionFailure() << "record " << i << " has " << Got[i].size()
                                               << " values, wanted " << Want[i].size();
        }
        for (size_t j = 0; j < Got[i].size(); ++j) {
            if (std::fabs(Got[i][j] - Want[i][j]) > 1e-9) {
                return testing::AssertionFailure() << "record " << i << " value " << j << " is "
                                                   << Got[i][j] << ", wanted " << Want[i][j];
            }
        }
    }
    return testing::AssertionSuccess();
}
} // namespace

TEST(EdgeArc, MergeTable) {
    struct TRow {
        const char* Why;
        bool Optimize;
        std::vector<TElement> In;
        TRecords Out;
    };
    // In the row across the zero angle, the second piece 3/2 Pi to 2 Pi is taken a turn lower, as
    // -Pi/2 to 0, and so ends where the first begins. The sum -Pi/2 to Pi/2 then moves up by a
    // turn, so an end angle may exceed 2 Pi. A piece can thus join in front as well as behind.
    const TRow rows[] = {
        {"two quarter arcs of one circle merge",
         true,
         {{'a', {0, 0, 1, 0, Pi / 2}}, {'a', {0, 0, 1, Pi / 2, Pi}}},
         {{0, 0, 1, 0, Pi, 1, 0, -1, 0}}},
        {"without merging each piece is written",
         false,
         {{'a', {0, 0, 1, 0, Pi / 2}}, {'a', {0, 0, 1, Pi / 2, Pi}}},
         {{0, 0, 1, 0, Pi / 2, 1, 0, 0, 1}, {0, 0, 1, Pi / 2, Pi, 0, 1, -1, 0}}},
        {"negative angles move up by a turn",
         true,
         {{'a', {0, 0, 2, -Pi / 2, 0}}},
         {{0, 0, 2, 3 * Pi / 2, 2 * Pi, 0, -2, 2, 0}}},
        {"two half turns become a circle",
         true,
         {{'a', {5, 5, 1, 0, Pi}}, {'a', {5, 5, 1, Pi, 2 * Pi}}},
         {{5, 5, 1}}},
        {"a piece across the zero angle merges a turn lower",
         true,
         {{'a', {0, 0, 1, 0, Pi / 2}}, {'a', {0, 0, 1, 3 * Pi / 2, 2 * Pi}}},
         {{0, 0, 1, 3 * Pi / 2, 5 * Pi / 2, 0, -1, 0, 1}}},
        {"another direction ends the merge",
         true,
         {{'a', {0, 0, 1, 0, Pi / 2}}, {'a', {0, 0, -1, Pi / 2, Pi}}},
         {{0, 0, 1, 0, Pi / 2, 1, 0, 0, 1}, {0, 0, -1, Pi / 2, Pi, 0, 1, -1, 0}}},
        {"an edge ends the merge",
         true,
         {{'a', {0, 0, 1, 0, Pi / 2}}, {'e', {0, 1, 0, 2}}, {'a', {0, 0, 1, Pi / 2, Pi}}},
         {{0, 0, 1, 0, Pi / 2, 1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, Pi / 2, Pi, 0, 1, -1, 0}}},
        {"another centre ends the merge",
         true,
         {{'a', {0, 0, 1, 0, Pi / 2}}, {'a', {0, 0.01, 1, Pi / 2, Pi}}},
         {{0, 0, 1, 0, Pi / 2, 1, 0, 0, 1}, {0, 0.01, 1, Pi / 2, Pi, 0, 1.01, -1, 0.01}}},
        {"a clockwise circle keeps its sign", true, {{'c', {1, 2, -3}}}, {{1, 2, -3}}},
        {"degenerate elements are dropped",
         true,
         {{'e', {1, 1, 1, 1 + 1e-7}}, {'a', {0, 0, 1, 1, 1 + 1e-7}}},
         {}},
    };
    for (const TRow& r : rows) {
        EXPECT_TRUE(SameRecords(RunProcessor(r.Optimize, r.In), r.Out)) << r.Why;
    }
    // The end angle must not lie before the start angle. Clockwise is told by the sign of the
    // radius, not by falling angles.
    EXPECT_THROW(RunProcessor(true, {{'a', {0, 0, 1, 2, 1}}}), EAssertionFailed);
}

// ---- DXF ----

namespace {
// Ends each line with CR LF, the last one too. An empty string gives a blank line, which the ISO
// tests need.
std::string Lines(std::initializer_list<const char*> L) {
    std::string s;
    for (const char* l : L) {
        s += l;
        s += "\r\n";
    }
    return s;
}
} // namespace

// The text is pairs of lines, a group code padded to three characters and then its value. Open and
// Close write the section around the LINE; the test below leaves them out and so sees bare
// entities.
TEST(DXF, GoldenEdge) {
    TDXFStream s;
    s.Open();
    s.Edge(0, 0, 1, 0);
    s.Close();
    EXPECT_EQ(s.DataString(),
              Lines({"  0", "SECTION",    "  2", "ENTITIES", "  0", "LINE", "  8", "WHITE",
                     "  6", "CONTINUOUS", " 10", "0",        " 20", "0",    " 11", "1",
                     " 21", "0",          "  0", "ENDSEC",   "  0", "EOF"}));
}

TEST(DXF, ArcsAndCircles) {
    TDXFStream s;
    s.Arc(1, 2, 3, 0.5, 0.5); // no sweep: nothing
    // Equal angles are no full circle here. The size 0 also shows that a new stream holds no text
    // until something is written.
    EXPECT_EQ(s.Size(), 0);
    // Angles come in as radians and are written in degrees: Pi / 2 becomes 90.
    s.Arc(1.25, -2, 3, 0, Pi / 2);
    // Numbers are rounded to three places without trailing zeros, so 3.14159 gives 3.142. -0.0001
    // rounds to 0 and must not come out as "-0".
    s.Circle(-0.0001, 2, 3.14159);
    EXPECT_EQ(s.DataString(),
              Lines({"  0",        "ARC", "  8", "WHITE",  "  6", "CONTINUOUS", " 10",
                     "1.25",       " 20", "-2",  " 40",    "3",   " 50",        "0",
                     " 51",        "90",  "  0", "CIRCLE", "  8", "WHITE",      "  6",
                     "CONTINUOUS", " 10", "0",   " 20",    "2",   " 40",        "3.142"}));
}

// ---- ISO ----

namespace {
// The three values differ so that the text shows which one each move used.
void SetupSquare(TISOStream& s) {
    s.DistanceDown = 2;
    s.HeightUp = 5;
    s.HeightDown = -1;
}
} // namespace

TEST(ISO, GoldenSquare) {
    TISOStream s;
    SetupSquare(s);
    // The tool goes down DistanceDown away from the first point, on the right of the path: the
    // first edge runs along +x, so at (0, -2). The last edge runs along -y, so the tool leaves to
    // (-2, 0). For this counter-clockwise square both points lie outside it.
    s.OpenContour(true);
    s.Edge(0, 0, 10, 0);
    s.Edge(10, 0, 10, 10);
    s.Edge(10, 10, 0, 10);
    s.Edge(0, 10, 0, 0);
    s.CloseContour();
    EXPECT_EQ(
        s.DataString(),
        Lines({"", "N00010 G0 X0.000 Y-2.000 ( D=2.000 )", "N00020 G0 Z-1.000", "N00030 G41",
               "N00040 G1 X0.000 Y0.000", "N00050 G1 X10.000 Y0.000", "N00060 G1 X10.000 Y10.000",
               "N00070 G1 X0.000 Y10.000", "N00080 G1 X0.000 Y0.000", "N00090 G40",
               "N00100 G0 X-2.000 Y0.000 ( D=2.000 )", "N00110 G0 Z5.000", ""}));
    // Only numbered blocks count, N00010 to N00110 in steps of ten; the blank lines around the
    // contour don't.
    EXPECT_EQ(s.Count(), 11);
    EXPECT_EQ(s.Status(), isoNone);
}

TEST(ISO, GapsLiftTheTool) {
    // A gap of 0.001 still passes as connected, while 0.002 makes the tool go up and down again
    // inside the same contour.
    for (const auto& [gap, lifts] : {std::pair{0.002, true}, std::pair{0.001, false}}) {
        TISOStream s;
        SetupSquare(s);
        s.OpenContour(false);
        s.Edge(0, 0, 10, 0);
        s.Edge(10 + gap, 0, 20, 0);
        s.CloseContour();
        const std::string text = s.DataString();
        size_t plunges = 0;
        // Counts the moves down to HeightDown: one for the start of the contour and one more after
        // a lift. The search goes on one character behind each find, so it ends.
        for (size_t at = text.find("G0 Z-1.000"); at != std::string::npos;
             at = text.find("G0 Z-1.000", at + 1)) {
            ++plunges;
        }
        EXPECT_EQ(plunges, lifts ? 2u : 1u) << "gap " << gap;
        EXPECT_EQ(text.find("G40"), std::string::npos); // no compensation asked
    }
}

TEST(ISO, CommandsAndArcs) {
    TISOStream s;
    s.BeforeG41Command = "M3";
    s.AfterG40Command = "M5";
    s.Comment("Kontur");
    // An empty command still takes a block number when it has a text. With both empty, as in the
    // next call, nothing is written; the blank line in the result belongs to the contour.
    s.Command("", "Text");
    s.Command("", "");
    s.OpenContour(true);
    // The arguments are start, end, centre and radius.
    s.Arc(10, 0, 0, 10, 0, 0, 10);
    // A negative radius runs the same arc from its second point to its first, as G2. It begins at
    // (0, 10), where the arc before ended, so the tool stays down.
    s.Arc(10, 0, 0, 10, 0, 0, -10);
    s.Arc(10, 0, 0, 10, 0, 0, 1e-7); // no radius: nothing
    // A circle starts and ends at (X + R, Y) = (5, 0). The tool stands at (10, 0), so it has to
    // lift and approach anew within the open contour, with M3 and M5 written again.
    s.Circle(0, 0, 5);
    s.CloseContour();
    EXPECT_EQ(s.DataString(),
              Lines({"( Kontur )", "N00010  ( Text )", "", "N00020 G0 X10.000 Y0.000 ( D=0.000 )",
                     "N00030 G0 Z0.000", "N00040 M3", "N00050 G41", "N00060 G1 X10.000 Y0.000",
                     // I and J: the centre minus the end point
                     "N00070 G3 X0.000 Y10.000 I0.000 J-10.000 ( R10.000 )",
                     "N00080 G2 X10.000 Y0.000 I-10.000 J0.000 ( R-10.000 )", "N00090 G40",
                     "N00100 M5", "N00110 G0 X10.000 Y0.000 ( D=0.000 )", "N00120 G0 Z0.000", "",
                     "", "N00130 G0 X5.000 Y0.000 ( D=0.000 )", "N00140 G0 Z0.000", "N00150 M3",
                     "N00160 G41", "N00170 G1 X5.000 Y0.000",
                     "N00180 G3 X5.000 Y0.000 I-5.000 J0.000 ( R5.000 )", "N00190 G40", "N00200 M5",
                     "N00210 G0 X5.000 Y0.000 ( D=0.000 )", "N00220 G0 Z0.000", ""}));
    // The contour is closed by now, and drawing or closing needs an open one. Contours don't nest
    // either, as the last call shows.
    EXPECT_THROW(s.Edge(0, 0, 1, 0), EAssertionFailed);
    EXPECT_THROW(s.CloseContour(), EAssertionFailed);
    s.OpenContour(false);
    EXPECT_THROW(s.OpenContour(false), EAssertionFailed);
}
