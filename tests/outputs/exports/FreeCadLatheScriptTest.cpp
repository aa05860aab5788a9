// Lathe job scripts, G-code programs and the lathe scene: ranges filled from the fixture's
// default job, G-code lines and their linearised path, the drawing through the trace kernel,
// and the program the default job script makes, plain and through FreeCAD.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "GlxTestSupport.h"
#include "LatheTestSupport.h"
#include "OpenBinGL.h"
#include "QvGlobalUtils.FreeCad.h"
#include "QvTestSupport.h"
#include "SysExecute.h"
#include "SysKernel.h"
#include "SysRegistry.h"
#include "SysWin.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"

namespace fs = std::filesystem;

namespace {
// Puts the texts into the list in the order given, so a test can name a line by its place in the
// braces, counted from 0.
TStringList Lines(std::initializer_list<const char*> L) {
    TStringList res;
    for (const char* s : L) {
        res.Add(s);
    }
    return res;
}

// Reads the script straight from the source tree that QV_SOURCE_DIR names, so the variable has to
// be set before a test calls this.
std::string JobBase() {
    return JoinPath(std::getenv("QV_SOURCE_DIR"), "outputs/exports/Resources/freecad/defaults/"
                                                  "job-base.py");
}

// The lines of the range Name, or a failure when it is not there.
testing::AssertionResult RangeIs(const TStringList& L, const std::string& Name,
                                 const std::vector<std::string>& Expected) {
    int from, to;
    // The search hands back the places of the two marker lines, not of the content between them.
    if (!TLatheModel::TryFindRange(Name, L, from, to)) {
        return testing::AssertionFailure() << "no range " << Name;
    }
    std::vector<std::string> got;
    for (int i = from + 1; i < to; ++i) {
        got.push_back(L[i]);
    }
    if (got == Expected) {
        return testing::AssertionSuccess();
    }
    // The whole content goes into the message, since a bare mismatch would not show which of the
    // generated lines changed.
    auto res = testing::AssertionFailure() << Name << " holds:";
    for (const auto& s : got) {
        res << "\n  " << s;
    }
    return res;
}

// A point lies on one of the edges (all straight in their sequence, arcs by their chord).
bool OnChain(const TLatheModel& M, const TVector3D& P, double Tol) {
    // Measures the distance from P to the nearest point of each chord FA3 to FC3. With a chord
    // from (-5, 0, 0) to (-5, 0, 10) and P at (-5, 0, 12), t is 120 / 100 = 1.2, clamped to 1, so
    // the distance is 2 from the end point and not 0 from the endless line.
    for (const auto* e : M.EdgeList()) {
        const TVector3D a = e->FA3.P, b = e->FC3.P;
        const TVector3D d = SubtractVector3D(b, a);
        const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // An edge whose ends coincide has no direction; t = 0 avoids the division by zero and
        // measures to its start point.
        double t = len2 > 0
                       ? ((P[0] - a[0]) * d[0] + (P[1] - a[1]) * d[1] + (P[2] - a[2]) * d[2]) / len2
                       : 0;
        t = std::clamp(t, 0.0, 1.0);
        if (Distance3D(P, AddVector3D(a, ScaleVector3D(d, t))) <= Tol) {
            return true;
        }
    }
    return false;
}
} // namespace

// ---- scripts ----

TEST(LatheScript, RangesAreFoundOnlyInOrder) {
    int from, to;
    // The markers stand at 1 and 3 for Tool, at 6 and 4 for Op, which is the wrong way round, and
    // at 7 and 8 for Empty; the numbers expected below are these places.
    TStringList l = Lines({"a", "#$$Tool.BEGIN$$#", "x", "#$$tool.end$$#", "#$$Op.end$$#", "b",
                           "#$$Op.begin$$#", "#$$Empty.begin$$#", "#$$Empty.end$$#"});
    EXPECT_TRUE(TLatheModel::TryFindRange("Tool", l, from, to)); // letter case ignored
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
    EXPECT_FALSE(TLatheModel::TryFindRange("Op", l, from, to)); // end before begin
    // A failed search still reports where it found the markers, so a caller must go by the result
    // and not by from and to.
    EXPECT_EQ(from, 6);
    EXPECT_EQ(to, 4);
    EXPECT_FALSE(TLatheModel::TryFindRange("Missing", l, from, to));
    EXPECT_EQ(from, -1);
    EXPECT_TRUE(TLatheModel::TryFindRange("Empty", l, from, to));
    // Clearing takes out the one line between markers 1 and 3 and returns 2, the place where the
    // end marker now stands and where new lines can be inserted. Nine lines become eight.
    EXPECT_EQ(TLatheModel::ResetRange(l, 1, 3), 2);
    EXPECT_EQ(l.Count(), 8);
    EXPECT_EQ(l[2], "#$$tool.end$$#");
}

// Runs PrepareJob on the real default script and compares each range, then runs it again over its
// own output: filling has to replace what a range holds, or the second run would double the lines.
TEST_F(TLatheTest, PreparingFillsEveryRangeAndTwiceGivesTheSame) {
    TLatheModel m;
    m.Initialize("N123");
    TLatheJob& j = m.JobList().Items(0);
    TStringList l;
    l.LoadFromFile(JobBase());
    // The exact line is looked up before the job is prepared, so the later check of Params
    // compares with text that the script had from the start. IndexOf gives a negative number when
    // the line is not there.
    const int params =
        l.IndexOf("Params = [(\"feed\", 0.1), (\"clearance\", 2), (\"step_over\", 1), "
                  "(\"allowance\", 0.2)]");
    ASSERT_GE(params, 0);
    m.PrepareJob(j, l);
    // Six edges give six points, each the start of the edge named by RefId. The last segment leads
    // back to PartPt1, which closes the outline along the axis.
    EXPECT_TRUE(
        RangeIs(l, "PartSegments",
                {"PartPt1 = Point (0, 0, 0) # RefId=1", "PartPt2 = Point (-5, 0, 0) # RefId=2",
                 "PartPt3 = Point (-5, 0, 10) # RefId=3", "PartPt4 = Point (-3, 0, 12) # RefId=4",
                 "PartPt5 = Point (-3, 0, 20) # RefId=5", "PartPt6 = Point (0, 0, 20) # RefId=6",
                 "", "part_segments.append (Segment (PartPt1, PartPt2))",
                 "part_segments.append (Segment (PartPt2, PartPt3))",
                 "part_segments.append (Segment (PartPt3, PartPt4))",
                 "part_segments.append (Segment (PartPt4, PartPt5))",
                 "part_segments.append (Segment (PartPt5, PartPt6))",
                 "part_segments.append (Segment (PartPt6, PartPt1))"}));
    // The box has the same limits as the strip that the drawing test expects for the stock: X from
    // 0 to -7 and Z from -2 to 22.
    EXPECT_TRUE(RangeIs(l, "StockBoundingBox",
                        {"StockBoundingBox = BoundBox (Point (0, 0, 22), Point (-7, 0, -2))"}));
    EXPECT_TRUE(RangeIs(l, "Params",
                        {"Params = [(\"feed\", 0.1), (\"clearance\", 2), "
                         "(\"step_over\", 1), (\"allowance\", 0.2)]"}));
    EXPECT_TRUE(RangeIs(l, "Operation", {"opr = ProfileOP()"}));
    EXPECT_TRUE(RangeIs(l, "Tool", {"tfs = \"DCMT070204R\"", "tool.set_tool_from_string (tfs)"}));
    // A copy is needed here, because PrepareJob changes l in place.
    const TStringList once(l);
    m.PrepareJob(j, l);
    EXPECT_TRUE(l.Equals(once));
    // Another kind, the reversed edges, a tool turned by -90.
    j.FKind = TLatheJob::kPartOff;
    // The first five edges now run backwards. Edge 5 went from (-3, 0, 20) to (0, 0, 20) before;
    // to lead on to edge 4 it has to start at its other end, so PartPt1 becomes (0, 0, 20) and
    // still carries RefId 5.
    j.FEdgeSeq.assign({5, 4, 3, 2, 1, 6});
    j.FToolRot = -90;
    m.PrepareJob(j, l);
    EXPECT_TRUE(RangeIs(l, "Operation", {"opr = PartOffOP()"}));
    // The line after the begin marker is the first one of the range.
    EXPECT_EQ(l[l.IndexOf("#$$PartSegments.begin$$#") + 1], "PartPt1 = Point (0, 0, 20) # RefId=5");
    EXPECT_TRUE(RangeIs(
        l, "Tool",
        {"tfs = \"DCMT070204R\"", "tool.set_tool_from_string (tfs)", "tool.set_rotation (270)"}));
}

TEST_F(TLatheTest, AJobWithoutSequenceLeavesTheScriptAsItWas) {
    TLatheModel m;
    m.Initialize("N123");
    TLatheJob& j = m.JobList().Items(0);
    // The same edge twice makes no chain, so PrepareJob throws eMinor once it needs the sequence
    // for PartSegments.
    j.FEdgeSeq.assign({3, 3});
    TStringList l = Lines({"#$$PartSegments.begin$$#", "old", "#$$PartSegments.end$$#",
                           "#$$Operation.begin$$#", "#$$Operation.end$$#"});
    // The line "old" must survive the exception: the sequence has to be worked out before the
    // range is cleared, otherwise a failed call would leave a half-emptied script.
    const TStringList before(l);
    EXPECT_THROW(m.PrepareJob(j, l), TLatheModel::eMinor);
    EXPECT_TRUE(l.Equals(before));
    // Without the range the sequence is never asked for.
    TStringList op = Lines({"#$$Operation.begin$$#", "#$$Operation.end$$#"});
    m.PrepareJob(j, op);
    EXPECT_EQ(op[1], "opr = ProfileOP()");
}

TEST_F(TLatheTest, ToolLinesTurnTheAngleAndEscapeTheDesignation) {
    TLatheModel m;
    m.Initialize("N123");
    TLatheJob& j = m.JobList().Items(0);
    // The angle is brought into one turn and rounded to three decimals: -90 becomes 270, 450
    // becomes 90 and 12.34567 becomes 12.346. A full turn counts as no rotation, and so does
    // -360.0000001, which differs from it only beyond the third decimal.
    struct {
        double Rot;
        const char* Line; // the rotation line, or none
    } rows[] = {{0, nullptr},
                {360, nullptr},
                {-90, "tool.set_rotation (270)"},
                {450, "tool.set_rotation (90)"},
                {-360.0000001, nullptr},
                {12.34567, "tool.set_rotation (12.346)"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Rot);
        j.FToolRot = r.Rot;
        TStringList l = Lines({"#$$Tool.begin$$#", "#$$Tool.end$$#"});
        TLatheModel::PrepareTool(j, l);
        // Two markers and the two lines for the designation make 4; a rotation adds a fifth, which
        // stands at index 3, just before the end marker.
        ASSERT_EQ(l.Count(), r.Line ? 5 : 4);
        if (r.Line) {
            EXPECT_EQ(l[3], r.Line);
        }
    }
    // A designation from the file cannot leave its string.
    j.FToolDef = "D\"); import os; os.remove(\"x\") #\\";
    TStringList l = Lines({"#$$Tool.begin$$#", "#$$Tool.end$$#"});
    TLatheModel::PrepareTool(j, l);
    // The first check ties the line to the shared quoting function, the second spells out the
    // text, so a change in that function shows here too.
    EXPECT_EQ(l[1], "tfs = " + PythonStringLiteral(j.FToolDef));
    EXPECT_EQ(l[1], "tfs = \"D\\\"); import os; os.remove(\\\"x\\\") #\\\\\"");
}

TEST(LatheScript, SubstVarsReplacesOnlyTheExactLetterCase) {
    TStringList src = Lines(
        {"src = $$fnSource$$", "x = $$FNSOURCE$$ + $$fnSource$$", "dst = $$fnDest$$", "none"});
    // Each entry is a name and its replacement, parted by "=". The value goes in with its quotes,
    // which is why the results differ in their quote signs. The second source line holds the name
    // in two spellings, and only the exact one may change.
    TLatheModel::SubstVars(src, Lines({"$$fnSource$$=\"/a/b.fcstd\"", "$$fnDest$$='t.step'"}));
    EXPECT_EQ(src[0], "src = \"/a/b.fcstd\"");
    EXPECT_EQ(src[1], "x = $$FNSOURCE$$ + \"/a/b.fcstd\"");
    EXPECT_EQ(src[2], "dst = 't.step'");
    EXPECT_EQ(src[3], "none");
}

// ---- G-code ----

TEST(LatheGCode, LinesAsCommands) {
    using C = TLatheModel::TCmdLine;
    struct {
        const char* Text;
        C::TCmd Cmd;
        TVector3D Coord;
        double R, F;
        TVector3D Dir;
    } rows[] = {
        {"G01 X10 Z-5", C::cmdG1, {-10, 0, -5}, 0, 0, {0, 0, 0}}, // X negated
        {"G0 X1.5 Y2 Z3", C::cmdG0, {-1.5, 2, 3}, 0, 0, {0, 0, 0}},
        {"G2 X4 Z1 R2 I0.5 J0 K-1 F0.1", C::cmdG2, {-4, 0, 1}, 2, 0.1, {0.5, 0, -1}},
        {"G03 X0 Z0", C::cmdG3, {0, 0, 0}, 0, 0, {0, 0, 0}},
        {"G4 P1", C::cmdOther, {0, 0, 0}, 0, 0, {0, 0, 0}},  // a dwell is no move
        {"X5 Z2", C::cmdOther, {-5, 0, 2}, 0, 0, {0, 0, 0}}, // no G word
        {"# G1 X5", C::cmdComment, {0, 0, 0}, 0, 0, {0, 0, 0}},
        {"(G1 X5) G1 Z7", C::cmdG1, {0, 0, 7}, 0, 0, {0, 0, 0}},
        {"G1 Xabc Z1,5", C::cmdG1, {0, 0, 1.5}, 0, 0, {0, 0, 0}}, // unreadable counts as 0
        {"", C::cmdOther, {0, 0, 0}, 0, 0, {0, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Text);
        C c;
        c.Init(7, r.Text);
        EXPECT_EQ(c.FId, 7);
        // The text is kept as it came, with its comments, which saving a program unchanged depends
        // on.
        EXPECT_EQ(c.FText, r.Text);
        EXPECT_EQ(c.FCmd, r.Cmd);
        EXPECT_TRUE(NearPoint(c.FCoord, r.Coord, 1e-12));
        EXPECT_TRUE(NearPoint(c.FDir, r.Dir, 1e-12));
        EXPECT_DOUBLE_EQ(c.FRadius, r.R);
        EXPECT_DOUBLE_EQ(c.FFeed, r.F);
        // The comparison relies on cmdG0 to cmdG3 standing together in the enumeration, with
        // cmdComment and cmdOther outside them.
        EXPECT_EQ(c.IsMoveCmd(), r.Cmd >= C::cmdG0 && r.Cmd <= C::cmdG3);
    }
}

TEST_F(TLatheTest, ProgramsLoadSaveAndLinearise) {
    TLatheModel m;
    m.Initialize("N123"); // home (-9, 0, 24)
    TLatheJob& j = m.JobList().Items(0);
    // A reference into the job: what is loaded through p is what j linearises below.
    TLatheModel::TProg& p = j.FProg;
    p.LoadFromFile(Dir("hand.gcode"));
    ASSERT_EQ(p.CmdList().size(), 8u);
    EXPECT_EQ(p.CmdList()[0]->FCmd, TLatheModel::TCmdLine::cmdComment);
    // Ids count from 1, so the eighth command has id 8.
    EXPECT_EQ(p.CmdList()[7]->FId, 8);
    p.SaveToFile(Dir("copy.gcode"));
    TStringList saved, hand;
    saved.LoadFromFile(Dir("copy.gcode"));
    hand.LoadFromFile(Dir("hand.gcode"));
    EXPECT_TRUE(saved.Equals(hand));

    // The path starts at home, and X9 stays on its X of -9, so only Z counts. A move longer than 1
    // mm is divided by its rounded length: 2.4 mm gives 2 points, 2.6 mm gives 3 and the arc's 4
    // mm gives 4, each plus the start point. The dwell has the coordinate (0, 0, 0); taken as a
    // move, it would pull the path to the origin.
    struct {
        const char* Why;
        std::vector<std::string> Prog;
        size_t Points;
        double LastZ;
    } rows[] = {
        {"2.4 mm: two points after the start", {"G1 X9 Z21.6"}, 3, 21.6},
        {"2.6 mm: three", {"G1 X9 Z21.4"}, 4, 21.4},
        {"exactly 1 mm: none", {"G1 X9 Z23"}, 1, 24},
        // 1.5 mm from the last added point at Z 22.5, 21 and 19.5, two points each; the last
        // half millimetre adds nothing.
        {"ten moves of 0.5 mm: points only once over 1 mm from the last added",
         {"G1 X9 Z23.5", "G1 X9 Z23", "G1 X9 Z22.5", "G1 X9 Z22", "G1 X9 Z21.5", "G1 X9 Z21",
          "G1 X9 Z20.5", "G1 X9 Z20", "G1 X9 Z19.5", "G1 X9 Z19"},
         7,
         19.5},
        {"comments only: the start point", {"# a", "# b"}, 1, 24},
        {"arcs count as straight moves, dwells not", {"G4 P2", "G2 X9 Z20 R2"}, 5, 20},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Why);
        TStringList l;
        for (const auto& s : r.Prog) {
            l.Add(s);
        }
        // Loading replaces the program of the row before, and the points have to be worked out
        // anew; a list kept from the last row would fail the count.
        p.LoadFromLines(l);
        const auto& pts = j.CheckAndGetLinPointList();
        ASSERT_EQ(pts.size(), r.Points);
        // The tolerance 0 asks for the home point itself, not for a value near it.
        EXPECT_TRUE(NearPoint(pts[0], TVector3D{-9, 0, 24}, 0));
        EXPECT_TRUE(NearPoint(pts.back(), TVector3D{-9, 0, r.LastZ}, 1e-12));
    }
    // A program with no lines has not even the start point, unlike one that holds only comments.
    p.LoadFromLines(TStringList());
    EXPECT_TRUE(j.CheckAndGetLinPointList().empty());
}

// ---- drawing ----

class LatheDraw : public TGlxTest {
protected:
    // The fixture has to be in the project folder before M is initialised from it. The trace is
    // cleared last, so each test sees only the calls it makes itself.
    void SetUp() override {
        TGlxTest::SetUp();
        std::filesystem::copy(JoinPath(TestDataDir(), "lathe"), Folders.ProjectFolder(),
                              fs::copy_options::recursive);
        M.Initialize("N123");
        K.Clear();
    }
    TTestAppFolders Folders{"QvLatheDraw"};
    TRecordingUiHook Hook;
    // Declared after Hook, because it keeps hold of it: members are built in this order and
    // destroyed in reverse.
    TUiHookScope Scope{Hook};
    TLatheModel M;
};

TEST_F(LatheDraw, StockIsADottedStripClosedOnTheAxis) {
    // The whole trace is compared, so the order counts too. A line strip does not close itself,
    // which is why the first corner (0, 0, -2) comes again at the end. The last call sets the line
    // mode back to solid, or whatever is drawn next would be dotted as well.
    M.Stock().DrawLines();
    EXPECT_EQ(K.Text(), "glxSetColor4(0,0,0,0)\n"
                        "glxSetLineParams(1,lmDotted)\n"
                        "glBegin(3)\n"
                        "glNormal3f(0,1,0)\n"
                        "glVertex3f(0,0,-2)\n"
                        "glVertex3f(-7,0,-2)\n"
                        "glVertex3f(-7,0,22)\n"
                        "glVertex3f(0,0,22)\n"
                        "glVertex3f(0,0,-2)\n"
                        "glEnd()\n"
                        "glxSetLineParams(1,lmSolid)");
}

// Edge 1 is straight and needs its two ends. Edge 3 is an arc of radius 2 about (-3, 0, 10) from
// (-5, 0, 10) to (-3, 0, 12); its middle lies 1.41421 from the centre in both directions, at
// (-4.41421, 0, 11.41421), where the sphere is put.
TEST_F(LatheDraw, EdgesByShapeTypeAndCaptionsByScale) {
    M.FindEdge(1)->DrawLine();
    EXPECT_EQ(K.Count("glVertex3f"), 2);
    EXPECT_EQ(K.Count("glxSphere"), 0);
    EXPECT_EQ(K.Count("glxLineBegin(3,2.5"), 1);
    K.Clear();
    M.FindEdge(3)->DrawLine();
    EXPECT_EQ(K.Count("glVertex3f"), 3); // through the middle point
    EXPECT_EQ(K.Count("glxSphere(0.25"), 1);
    EXPECT_EQ(K.Count("glTranslatef(-4.41421,0,11.41421)"), 1);
    K.Clear();
    // An edge without a shape type must leave no call at all, not even a colour or line setting.
    M.FindEdge(1)->FShapeType = TLatheModel::TEdge::stNone;
    M.FindEdge(1)->DrawLine();
    EXPECT_EQ(K.Text(), "");
    // The caption shrinks with the view scale: number and text at 50, the number alone at 20,
    // nothing at 10. It stands at the middle of edge 1, half way between X 0 and X -5.
    struct {
        double Scale;
        const char* Text;
    } rows[] = {{50, "glxDrawText2D(-2.5,0,0,\"1 grDefault\")"},
                {20, "glxDrawText2D(-2.5,0,0,\"1\")"},
                {10, ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Scale);
        K.Clear();
        SetViewScale(K, r.Scale);
        M.FindEdge(1)->DrawCaptions();
        EXPECT_EQ(K.Text(), r.Text);
    }
}

TEST_F(LatheDraw, ProgramLinesAreLiftedAndArrowBarbsStandAtRightAngles) {
    using C = TLatheModel::TCmdLine;
    // The ids matter, not only the texts: a move is lifted along Y by 0.05 times its id at the end
    // and by one step less at the start. Id 3 therefore runs from 0.1 to 0.15, and the middle of
    // id 2 lies at 0.075.
    C rapid, feed, arc, other;
    rapid.Init(1, "G0 X3 Z4");
    feed.Init(3, "G1 X3 Z0");
    arc.Init(2, "G2 X0 Z0");
    other.Init(4, "M30");
    // DrawLine answers whether the command was a move, so M30 returns false and leaves the trace
    // empty.
    EXPECT_FALSE(other.DrawLine(ZeroVector3D));
    EXPECT_EQ(K.Text(), "");
    // Red rapid from the origin, lifted by 0 at its start and 0.05 at its end.
    EXPECT_TRUE(rapid.DrawLine(ZeroVector3D));
    std::vector<std::string> v = K.From("glVertex3f");
    EXPECT_EQ(K.Count("glxSetColor4(1,0,0,0)"), 1);
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0], "glVertex3f(0,0,0)");
    EXPECT_EQ(v[1], "glVertex3f(-3,0.05,4)");
    // An oblique move: barbs at right angles to the shaft, mirror images about it.
    auto num = [](const std::string& s, int i) {
        std::string in = s.substr(s.find('(') + 1);
        for (int k = 0; k < i; ++k) {
            in = in.substr(in.find(',') + 1);
        }
        return StrToFloatDotDef(in.substr(0, in.find_first_of(",)")), false, 0);
    };
    const TVector3D tip{-3, 0.05, 4};
    const TVector3D u = Normalized3D(SubtractVector3D(tip, TVector3D{0, 0, 0}));
    // Vertices 3 and 5 are the free ends of the barbs. A length of 0.2 * sqrt(2) with a share of
    // -0.2 along the shaft leaves 0.2 across it, which is the 45 degrees.
    for (int b : {3, 5}) {
        const TVector3D barb{num(v[b], 0), num(v[b], 1), num(v[b], 2)};
        const TVector3D d = SubtractVector3D(barb, tip);
        EXPECT_NEAR(Distance3D(barb, tip), 0.2 * std::sqrt(2.0), 1e-4);
        // 45 degrees back from the tip on either side.
        EXPECT_NEAR(d[0] * u[0] + d[1] * u[1] + d[2] * u[2], -0.2, 1e-4);
    }
    // Both barbs pass the same two checks, so only this tells them from one barb drawn twice.
    EXPECT_NE(v[3], v[5]);
    // Blue feed, lifted by its id; an arc through its midpoint with a sphere there.
    K.Clear();
    // The argument is where the move starts, without any lift; DrawLine adds that itself.
    EXPECT_TRUE(feed.DrawLine(TVector3D{-3, 0, 4}));
    EXPECT_EQ(K.Count("glxSetColor4(0,0,1,0)"), 1);
    EXPECT_EQ(K.From("glVertex3f")[0], "glVertex3f(-3,0.1,4)");
    EXPECT_EQ(K.From("glVertex3f")[1], "glVertex3f(-3,0.15,0)");
    K.Clear();
    EXPECT_TRUE(arc.DrawLine(TVector3D{-4, 0, 0}));
    EXPECT_EQ(K.Count("glBegin(1)"), 2);
    EXPECT_EQ(K.Count("glxSphere(0.25"), 1);
    EXPECT_EQ(K.Count("glTranslatef(-2,0.075,0)"), 1);
    // A move of no length draws nothing but still counts as drawn.
    K.Clear();
    C still;
    still.Init(1, "G1 X0 Z0");
    // The start is given at Y 0.05 because the end of id 1 is lifted to 0.05. From Y 0 the lift
    // alone would make a short line, as the first move of the job test below shows.
    EXPECT_TRUE(still.DrawLine(TVector3D{0, 0.05, 0}));
    EXPECT_EQ(K.Count("glVertex3f"), 0);
}

TEST_F(LatheDraw, JobDrawsProgramFromHomeThenEdgesThenCaptions) {
    TLatheJob& j = M.JobList().Items(0);
    TStringList l;
    // This is the home point itself, so the first move consists of nothing but its lift from 0 to
    // 0.05.
    l.Add("G0 X9 Z24");
    l.Add("G1 X0 Z20");
    j.FProg.LoadFromLines(l);
    K.SetDrawEdges(ecOn);
    // At this scale the captions are drawn; at 10 there would be none to count.
    SetViewScale(K, 50);
    j.Draw();
    const std::string t = K.Text();
    // The first move starts at home; six edges; six captions after them.
    EXPECT_NE(t.find("glVertex3f(-9,0,24)\nglVertex3f(-9,0.05,24)"), std::string::npos);
    EXPECT_EQ(K.Count("glxLineBegin(3,2.5"), 6);
    EXPECT_EQ(K.Count("glxDrawText2D"), 6);
    // Comparing the last caption with the last edge shows that captions come after the edges, so
    // no edge is drawn over them at the end.
    EXPECT_GT(t.rfind("glxDrawText2D"), t.rfind("glxLineBegin"));
    // Without the edges pass only the captions.
    K.Clear();
    K.SetDrawEdges(ecOff);
    j.Draw();
    EXPECT_EQ(K.Count("glxLineBegin"), 0);
    EXPECT_EQ(K.Count("glxDrawText2D"), 6);
}

// ---- the default job script's program ----

namespace {
// The prepared default script of the fixture's default job, as a FreeCAD job would wrap it.
TStringList PreparedDefaultJob(TLatheModel& M) {
    TStringList l;
    l.LoadFromFile(JobBase());
    M.PrepareJob(M.JobList().Items(0), l);
    return l;
}

// Loads the file into the first job's program and checks it by geometry: it starts and ends at
// home, stays inside the area of the stock and home, and cuts on the outline. The job keeps the
// loaded program afterwards.
testing::AssertionResult IsGoldenProfile(TLatheModel& M, const std::string& GCodeFile) {
    TLatheJob& j = M.JobList().Items(0);
    j.FProg.LoadFromFile(GCodeFile);
    const auto& s = M.Stock();
    std::vector<TVector3D> moves;
    // Plain pointers into the program, valid only until the job loads another one.
    std::vector<const TLatheModel::TCmdLine*> feeds;
    for (const auto& c : j.FProg.CmdList()) {
        if (c->IsMoveCmd()) {
            moves.push_back(c->FCoord);
            if (c->FCmd == TLatheModel::TCmdLine::cmdG1) {
                feeds.push_back(c.get());
            }
        }
    }
    // Guards front() and back() below, which must not be called on an empty list, and turns down a
    // program that goes home and back without cutting.
    if (moves.size() < 3 || feeds.empty()) {
        return testing::AssertionFailure() << "too few moves in " << GCodeFile;
    }
    if (moves.front() != s.HomePoint() || moves.back() != s.HomePoint()) {
        return testing::AssertionFailure() << "does not start and end at home";
    }
    for (const TVector3D& p : moves) {
        // FHomeX is a positive distance while the part lies at negative X, hence the minus sign.
        // The limits themselves are allowed, since the first and last move stand at home.
        if (p[0] < -s.FHomeX || p[0] > 0 || p[2] < s.FZMin || p[2] > s.FHomeZ) {
            return testing::AssertionFailure()
                   << "a move leaves the stock: " << p[0] << " " << p[2];
        }
    }
    // Only G1 moves have to follow the outline; rapid moves go to and from home and would fail
    // this test.
    for (const auto* c : feeds) {
        if (!OnChain(M, c->FCoord, 0.001)) {
            return testing::AssertionFailure() << "off the outline: " << c->FText;
        }
    }
    return testing::AssertionSuccess();
}
} // namespace

TEST_F(TLatheTest, DefaultScriptMakesTheGoldenProfileProgram) {
    TLatheModel m;
    m.Initialize("N123");
    // The fixture's program is checked first, on its own, so this part runs even where Python is
    // missing.
    EXPECT_TRUE(IsGoldenProfile(m, Dir("job.gcode")));
    const std::string python = "/usr/bin/python3";
    if (!FileExists(python)) {
        GTEST_SKIP() << "python3 not installed";
    }
    // The job as the FreeCAD instance would run it, in plain Python.
    TStringList job = PreparedDefaultJob(m);
    TStringList file;
    file.Add("def job ():");
    // Every line gets the same two blanks, so the script becomes the body of job() and the
    // indentation inside it keeps its meaning.
    for (int i = 0; i < job.Count(); ++i) {
        file.Add("  " + job[i]);
    }
    file.Add("job()");
    // A folder of its own keeps the new job.gcode apart from the fixture's file of the same name,
    // which it is compared with.
    const std::string run = Dir("run");
    ForceFolderPath(run);
    file.SaveToFile(JoinPath(run, "job.py"));
    TSysExecute exec;
    // Without waiting, the results could be read before Python has written them.
    exec.SetWaitUntilTerminated(true);
    ASSERT_TRUE(exec.Execute({python, JoinPath(run, "job.py")}));
    EXPECT_EQ(ReadTextFile(JoinPath(run, "job.gcode")), ReadTextFile(Dir("job.gcode")));
    // These values follow from the designation DCMT070204R: its first letter is the shape D and
    // its 04 means a nose radius of 0.4.
    EXPECT_EQ(ReadTextFile(JoinPath(run, "job.toolparams")),
              "Tool=DCMT070204R\nShape=D\nNoseRadius=0.4\nRotation=0\n");
}

// Under the label freecad: the same job through the real FreeCAD instance.
TEST_F(TLatheTest, RealFreeCadMakesTheGoldenProfileProgram) {
    // The variable is asked first, so no installation is searched for unless the run is wanted.
    if (std::getenv("QV_REAL_FREECAD") == nullptr ||
        TGlobalPathUtils::FreeCadInstallation("").empty()) {
        GTEST_SKIP() << "freecadcmd not installed (Debian package freecad) or not asked for";
    }
    const char* src = std::getenv("QV_SOURCE_DIR");
    // overwrite_existing lets the copy succeed when the files are there already; without it
    // fs::copy would throw.
    fs::copy(JoinPath(src, "parts/solids/Resources/freecad"), JoinPath(AppResDir(), "freecad"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The registry mode outlives the test, so it is kept here and set back at the end for the
    // tests that follow.
    const int mode = RegistryMode();
    SetRegistryMode(rkRegistry);
    TLatheModel m;
    m.Initialize("N123");
    // The returned folder is where the instance left its results, and job.gcode is read from
    // there.
    const std::string dir =
        TGlobalPathUtils::ExecFreeCadInstance(TGlobalPathUtils::fc20, PreparedDefaultJob(m));
    EXPECT_EQ(ReadTextFile(JoinPath(dir, "job.gcode")), ReadTextFile(Dir("job.gcode")));
    QvGlobalUtilsFreeCadFinalize();
    FreeAppSettings();
    SetRegistryMode(mode);
}
