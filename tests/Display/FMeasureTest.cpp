// Tests of the measuring window's core: reference and following points, angle and radius,
// circles, the user coordinate system, the line crossing, tickets and the kept check box.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "FMeasure.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"

namespace {

// The tests feed the measuring form with points and directions through Enter and its click
// methods, then read back its vectors and label texts. Tickets sent by the form end up in this
// log, whose two lists grow together, so equal indices belong to the same ticket. The modifier
// keys are simulated by fixture flags that the form queries through callbacks. The drawing tests
// add an active trace kernel to the same fixture and compare the recorded calls as text.
struct TMeasureTicketLog : TObject {
    std::vector<std::string> Commands;
    std::vector<std::string> Params;
    void Handle(TSysTicket* T) {
        Commands.push_back(T->Command());
        Params.push_back(T->Params());
    }
};

// Coordinates pass through rotations and square roots, so points count as equal when they are less
// than 1e-9 apart; the message shows both.
testing::AssertionResult SameVector(const TVector3D& A, const TVector3D& B) {
    if (Distance3D(A, B) < 1e-9) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") != ("
                                       << B[0] << ", " << B[1] << ", " << B[2] << ")";
}

class TMeasureTest : public testing::Test {
protected:
    void SetUp() override {
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Measure", "", 0);
        // The mode is remembered before it is changed, and the form is built only when the
        // settings store and the ticket log are ready.
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        TicketController().RegisterTicketHandler(&Log, &TMeasureTicketLog::Handle);
        F = std::make_unique<TMeasureForm>();
        // The callbacks read the flags at the moment of the call, so a test holds a key down by
        // setting Shift or Ctrl.
        F->ShiftDown = [this] { return Shift; };
        F->CtrlDown = [this] { return Ctrl; };
    }
    void TearDown() override {
        // The form writes its settings when it goes, so it is destroyed first, while the settings
        // and the registry mode are still those of the test.
        F.reset();
        TicketController().UnregisterTicketHandler(&Log, &TMeasureTicketLog::Handle);
        FreeAppSettings();
        SetRegistryMode(FMode);
    }
    int FMode = 0;
    bool Shift = false;
    bool Ctrl = false;
    TMeasureTicketLog Log;
    std::unique_ptr<TMeasureForm> F;
};

TEST_F(TMeasureTest, TheFirstPointIsReferenceAndFollowingTheNextOnlyFollowing) {
    F->Enter({1, 2, 3}, {0, 0, 1}, false);
    EXPECT_EQ(F->Idx(), 1);
    EXPECT_EQ(F->CheckedRadio(), 1) << "\"Folgepunkt\" becomes checked";
    EXPECT_TRUE(SameVector(F->V1(), F->V2()));
    EXPECT_EQ(F->lbXYZ.Text, "0");

    // The difference to the reference is (3, 4, 0), hence the distance 5. The labels of
    // differences and coordinates carry a sign, with "±0" for zero; the distance has none.
    F->Enter({4, 6, 3}, {1, 0, 0}, true);
    EXPECT_TRUE(SameVector(F->V1(), {1, 2, 3}));
    EXPECT_TRUE(SameVector(F->V2(), {4, 6, 3}));
    EXPECT_EQ(F->lbDX.Text, "+3");
    EXPECT_EQ(F->lbDY.Text, "+4");
    EXPECT_EQ(F->lbDZ.Text, "±0");
    EXPECT_EQ(F->lbXYZ.Text, "5");
    EXPECT_EQ(F->lbX2.Text, "+4");
    EXPECT_TRUE(F->lbX1.Red && F->lbX2.Red && F->lbU1.Red)
        << "the following point's approximation colours every coordinate row";
    EXPECT_FALSE(F->lbDX.Red);

    // Another point replaces the following one; with Shift it starts afresh.
    F->Enter({1, 2, 4}, {1, 0, 0}, false);
    EXPECT_TRUE(SameVector(F->V1(), {1, 2, 3}));
    EXPECT_FALSE(F->lbX1.Red);
    Shift = true;
    F->Enter({7, 7, 7}, {0, 1, 0}, false);
    EXPECT_TRUE(SameVector(F->V1(), {7, 7, 7}));
    EXPECT_TRUE(SameVector(F->V2(), {7, 7, 7}));
}

TEST_F(TMeasureTest, AngleAndRadiusOfTwoDirections) {
    // The sine of 60 degrees, so that (0, s60, 0.5) is a unit vector with cosine 0.5 to the Z
    // axis.
    const double s60 = std::sqrt(0.75);
    struct TCase {
        const char* Why;
        TVector3D N1, N2;
        const char* Alpha;
        const char* Radius;
        const char* U1; // after the measurement
    } cases[] = {
        {"right angle: no radius", {0, 0, 1}, {1, 0, 0}, "+90°", "n/a", "±0"},
        {"parallel: an infinite radius reads n/a", {0, 0, 1}, {0, 0, 1}, "±0°", "n/a", "±0"},
        {"opposite directions are parallel too", {0, 0, 1}, {0, 0, -2}, "+180°", "n/a", "±0"},
        {"one face normal normalised twice: its last bits differ, it stays parallel",
         {-0.657817958229541, 0.23817546763483383, 0.7145264029045015},
         {-0.6578179582295409, 0.23817546763483383, 0.7145264029045014},
         "±0°",
         "n/a",
         "-0.657818"},
        {"60 degrees: dist / sin", {0, 0, 1}, {0, s60, 0.5}, "+60°", "5.774", "±0"},
        {"no following direction: N1 along the distance",
         {0, 0, 1},
         {0, 0, 0},
         "n/a",
         "n/a",
         "+0.6"},
    };
    // If the cosine came out as exactly 1, the case of the two nearly equal normals would pass
    // without testing the rounding.
    ASSERT_LT(CosAngle3D(cases[3].N1, cases[3].N2), 1) << "the fixture must show the rounding";
    for (const TCase& c : cases) {
        TMeasureForm& f = *F;
        // The form is reused for the whole table; this makes the next point a new reference, so
        // that nothing of the previous case remains.
        f.ClickReference();
        f.Enter({0, 0, 0}, c.N1, false);
        f.Enter({3, 4, 0}, c.N2, false);
        EXPECT_EQ(f.lbAlpha.Text, c.Alpha) << c.Why;
        EXPECT_EQ(f.lbRadius.Text, c.Radius) << c.Why;
        EXPECT_EQ(f.lbU1.Text, c.U1) << c.Why;
    }
}

TEST_F(TMeasureTest, APickResultIsEnteredOnlyWhenItHitSomething) {
    TPickObjectResult missed;
    missed.Init(prNone, 0, {9, 9, 9}, {0, 0, 1});
    F->Enter(missed);
    EXPECT_EQ(F->Idx(), 0) << "nothing entered";
    TPickObjectResult hit;
    hit.Init(prFan, 0, {1, 2, 3}, {0, 1, 0});
    // Set beforehand so that the check below can see Enter clear it.
    F->SetApprox(0, true);
    F->Enter(hit);
    EXPECT_EQ(F->Idx(), 1);
    EXPECT_TRUE(SameVector(F->V1(), {1, 2, 3}));
    EXPECT_TRUE(SameVector(F->N1(), {0, 1, 0}));
    EXPECT_FALSE(F->GetApprox(0)) << "an element point is exact";
}

TEST_F(TMeasureTest, ThreePointsGiveACircleAndAFourthReplacesTheNearest) {
    F->Enter({1, 0, 0}, {0, 0, 0}, false);
    F->Enter({0, 1, 0}, {0, 0, 0}, false);
    F->ClickCircleCenter();
    EXPECT_EQ(F->Idx(), 2) << "the two points so far become circle points";
    EXPECT_EQ(F->lbKreisMessung.Text, "Radius");
    // The third point completes the unit circle around the origin.
    F->Enter({-1, 0, 0}, {0, 0, 0}, false);
    ASSERT_TRUE(F->CircleValid());
    EXPECT_TRUE(SameVector(F->VC(), {0, 0, 0}));
    // The order of the points decides which way the normal points, so only its size is checked.
    EXPECT_NEAR(std::fabs(F->NC()[2]), 1, 1e-12);
    EXPECT_EQ(F->lbRadius.Text, "1");
    EXPECT_EQ(F->lbAlpha.Text, "n/a");
    EXPECT_EQ(F->lbXC.Text, "±0");

    // The point lies on the same unit circle, so centre and radius stay. It is 0.52 from (1,0,0),
    // 1.73 from (0,1,0) and 1.93 from (-1,0,0). The first is dropped, the point of V3 moves into
    // its place and the new one becomes V3.
    const TVector3D p = {std::sqrt(0.75), -0.5, 0};
    F->Enter(p, {0, 0, 0}, false);
    EXPECT_TRUE(SameVector(F->V1(), {-1, 0, 0})) << "V1 was nearest and went to slot 2";
    EXPECT_TRUE(SameVector(F->V2(), {0, 1, 0}));
    EXPECT_TRUE(SameVector(F->V3(), p));
    EXPECT_TRUE(F->CircleValid());
    EXPECT_NEAR(F->RR(), 1, 1e-12);
}

TEST_F(TMeasureTest, CollinearCirclePointsShowTheTwoPointMeasurement) {
    F->ClickCircleCenter();
    F->Enter({0, 0, 0}, {0, 0, 0}, false);
    F->Enter({1, 0, 0}, {0, 0, 0}, false);
    F->Enter({2, 0, 0}, {0, 0, 0}, false);
    // Three points on the X axis have no common circle. The labels fall back to the first two
    // points, which are 1 apart.
    EXPECT_FALSE(F->CircleValid());
    EXPECT_EQ(F->lbXC.Text, "");
    EXPECT_EQ(F->lbXYZ.Text, "1");
    EXPECT_EQ(F->lbRadius.Text, "n/a");
}

TEST_F(TMeasureTest, ACoordinateSystemKeepsTheWorldPositions) {
    F->ClickCircleCenter();
    // The three points lie on a circle of radius 1 around (10, 0, 5).
    F->Enter({11, 0, 5}, {0, 0, 1}, false);
    F->Enter({10, 1, 5}, {0, 0, 1}, false);
    F->Enter({9, 0, 5}, {0, 0, 1}, false);
    ASSERT_TRUE(F->CircleValid());
    // The positions are recorded while user and world system are still the same, to be compared
    // after the change.
    std::vector<TVector3D> world;
    for (int i = 0; i < 4; ++i) {
        world.push_back(F->V(i));
    }

    // The system arrives by ticket, its command compared without regard to case.
    TSysTicket::SendAndFree(new TSysStringTicket(&Log, "CMD.CoordSystem.SET", "RZ90", nullptr));
    EXPECT_EQ(F->lbTMSeq.Text, "RZ90");
    for (int i = 0; i < 4; ++i) {
        // CoordSystemNormal leads from user to world coordinates, so the stored points must have
        // been converted the opposite way.
        EXPECT_TRUE(SameVector(F->CoordSystemNormal().Transform(F->V(i)), world[i])) << i;
    }
    EXPECT_TRUE(SameVector(F->VC(), TMatrix4D("RZ90").Inverse().Transform(TVector3D{10, 0, 5})));
    // Guards against a system that changes nothing, with which the checks above would pass as
    // well. The rotation is about Z, so the height below remains 5.
    EXPECT_FALSE(SameVector(F->VC(), {10, 0, 5}));
    EXPECT_EQ(F->lbZC.Text, "+5");

    // A point entered now is converted into the user system.
    F->ClickReference();
    F->Enter({10, 0, 5}, {1, 0, 0}, false);
    EXPECT_TRUE(SameVector(F->V1(), TMatrix4D("RZ90").Inverse().Transform(TVector3D{10, 0, 5})));
    // Directions go through DirTransform, points through Transform.
    EXPECT_TRUE(SameVector(F->N1(), TMatrix4D("RZ90").Inverse().DirTransform({1, 0, 0})));

    F->ClickResetCS();
    EXPECT_TRUE(F->CoordSystemNormal().IsIdentity());
    // Resetting converts the stored points back instead of dropping them.
    EXPECT_TRUE(SameVector(F->V1(), {10, 0, 5}));
    EXPECT_EQ(F->lbTMSeq.Text, "");
}

TEST_F(TMeasureTest, TheLineCrossingBecomesTheReference) {
    // Crossing lines: exact point, normal of both directions.
    F->Enter({0, 0, 0}, {1, 0, 0}, false);
    // The first line is the X axis, the second runs along Y at x = 5, so they meet in (5, 0, 0),
    // and the cross product of X and Y is the normal (0, 0, 1).
    F->Enter({5, 5, 0}, {0, 1, 0}, false);
    ASSERT_TRUE(F->TrySetCrossPoint());
    EXPECT_TRUE(SameVector(F->V1(), {5, 0, 0}));
    EXPECT_TRUE(SameVector(F->V2(), {5, 0, 0}));
    EXPECT_TRUE(SameVector(F->N1(), {0, 0, 1}));
    EXPECT_EQ(F->Idx(), 1);
    EXPECT_FALSE(F->lbX1.Red);

    // Parallel lines: the midpoint of the closest points, marked approximate.
    F->ClickReference();
    F->Enter({0, 0, 0}, {1, 0, 0}, false);
    F->Enter({0, 2, 0}, {1, 0, 0}, false);
    ASSERT_TRUE(F->TrySetCrossPoint());
    // The lines lie at y = 0 and y = 2, so the middle is y = 1. Parallel lines are equally close
    // everywhere, so x is not checked.
    EXPECT_NEAR(F->V1()[1], 1, 1e-9);
    EXPECT_TRUE(F->lbX1.Red);

    // Without a direction nothing happens.
    F->Enter({3, 3, 3}, {0, 0, 0}, false);
    // A copy, so that the comparison is with the value from before the call.
    TVector3D before = F->V1();
    EXPECT_FALSE(F->TrySetCrossPoint());
    EXPECT_TRUE(SameVector(F->V1(), before));
}

TEST_F(TMeasureTest, AcceptTicketsFollowShiftAndCtrl) {
    struct TCase {
        bool Shift, Ctrl;
        const char* Command;
    } cases[] = {
        {false, false, "cmd.Accept.Click"},
        {true, false, "cmd.Accept.ShiftClick"},
        {true, true, "cmd.Accept.ShiftClick"},
        {false, true, "cmd.Accept.ControlClick"},
    };
    for (const TCase& c : cases) {
        Shift = c.Shift;
        Ctrl = c.Ctrl;
        F->ClickAccept();
        EXPECT_EQ(Log.Commands.back(), c.Command) << c.Shift << c.Ctrl;
        EXPECT_EQ(Log.Params.back(), "");
    }
}

TEST_F(TMeasureTest, CopyTicketsCarryTheModeAndTheTrimmedValues) {
    F->Enter({0, 0, 0}, {0, 0, 1}, false);
    F->Enter({1.23456, -2, 0}, {0.1234567, 0, -1}, false);
    F->ClickCopyCoords();
    EXPECT_EQ(Log.Commands.back(), "cmd.CoordsToClipBoard");
    // Coordinates are rounded to three decimals and directions to six, and trailing zeros are
    // dropped: 1.23456 becomes 1.235, 0.1234567 becomes 0.123457.
    EXPECT_EQ(Log.Params.back(), "Mode=1 X=1.235 Y=-2 Z=0 U=0.123457 V=0 W=-1");
    F->ClickCopyCoordsAndDir();
    EXPECT_EQ(Log.Params.back().substr(0, 7), "Mode=3 ");
    Shift = true;
    F->ClickCopyCoords();
    // Shift raises the mode by one, from 1 to 2 for coordinates alone and from 3 to 4 with the
    // direction.
    EXPECT_EQ(Log.Params.back().substr(0, 7), "Mode=2 ");
    F->ClickCopyCoordsAndDir();
    EXPECT_EQ(Log.Params.back().substr(0, 7), "Mode=4 ");
    F->ClickCopyCircleCenterCoords();
    // No circle was entered, so its centre is zero, while V2 still holds 1.23456. Shift is still
    // held, hence mode 2.
    EXPECT_EQ(Log.Params.back(), "Mode=2 X=0 Y=0 Z=0 U=0 V=0 W=0") << "the centre, not V2";
    F->ClickGetCS();
    EXPECT_EQ(Log.Commands.back(), "cmd.CoordSystem.Get");
}

TEST_F(TMeasureTest, RoundingSecondaryAxesIsKeptInTheSettings) {
    EXPECT_FALSE(F->RoundSecondaryAxis());
    F->SetRoundSecondaryAxis(true);
    // The explicit reset matters: a plain assignment would construct the new form before
    // destroying the old one, and it would read the settings too early.
    F.reset(); // written when the window goes
    F = std::make_unique<TMeasureForm>();
    EXPECT_TRUE(F->RoundSecondaryAxis());
}

// ---- Drawing, on the trace kernel ----

class TMeasureDrawTest : public TMeasureTest {
protected:
    // The base fixture comes first because it creates the form. The line of sight is fixed along
    // Z, since the place of the labels depends on it, and the trace is cleared last.
    void SetUp() override {
        TMeasureTest::SetUp();
        GlxResetState();
        OpenUtilsInitialize();
        K.SetDrawEdges(ecOn);
        K.LocalViewDirStack().Assign({0, 0, 1});
        TDrawKernel::ActivateKernel(&K);
        K.Clear();
    }
    // The drawing state is taken down before the base fixture destroys the form; K, a member,
    // outlives both.
    void TearDown() override {
        TDrawKernel::DeactivateKernel();
        GlxResetState();
        OpenUtilsInitialize();
        TMeasureTest::TearDown();
    }
    TTraceDrawKernel K;
};

std::string TraceMatrix(const TMatrix& M) {
    std::string s;
    for (double v : M) {
        // Numbers go through TraceNumber so that the text can be compared with a line of the
        // trace.
        s += (s.empty() ? "" : " ") + TraceNumber(v);
    }
    return "[" + s + "]";
}

// The point of a "glVertex3f(x,y,z)" line, read without the locale.
TVector3D TraceVertex(std::string_view Line) {
    TVector3D v{};
    // Leaves "5,0,0)" of "glVertex3f(5,0,0)". Each number read is then removed together with the
    // character after it, a comma or finally the bracket, so the view ends up exactly empty.
    Line.remove_prefix(Line.find('(') + 1);
    for (double& c : v) {
        const auto res = std::from_chars(Line.data(), Line.data() + Line.size(), c);
        Line.remove_prefix(res.ptr - Line.data() + 1);
    }
    return v;
}

// The lines of the trace from the first that starts with Prefix, Count of them.
std::vector<std::string> LinesFrom(const TTraceDrawKernel& K, std::string_view Prefix, int Count) {
    std::vector<std::string> l = K.From(Prefix);
    // The minimum keeps resize from padding a short trace with empty strings; callers may get
    // fewer lines than they asked for.
    l.resize(std::min<std::size_t>(l.size(), Count));
    return l;
}

TEST_F(TMeasureDrawTest, TwoPointsGiveALabelledSegmentInEachPass) {
    F->Enter({0, 0, 0}, {0, 0, 1}, false);
    F->Enter({5, 0, 0}, {0, 0, 1}, false);
    K.Clear();
    F->Draw(10);
    // Faces pass with width 3, edges pass with width 4: two crosses and the segment each.
    EXPECT_EQ(K.Count("glxLineBegin(1,3,"), 3);
    // The line joining a label to its segment has width 1 and so stays out of both counts.
    EXPECT_EQ(K.Count("glxLineBegin(1,4,"), 3);
    EXPECT_EQ(K.Count("glScalef(5,5,5)"), 4) << "crosses of size 50 / scale";
    EXPECT_EQ(K.Count("glxDrawText2D(0,0,0,\"R\")"), 2);
    EXPECT_EQ(K.Count("glxDrawText2D(0,0,0,\"F\")"), 2);
    const std::vector<std::string> segment = {"glxSetColor4(1,0,1,0)", "glxLineBegin(1,3,lmSolid)",
                                              "glVertex3f(0,0,0)", "glVertex3f(5,0,0)",
                                              "glxLineEnd()"};
    EXPECT_EQ(LinesFrom(K, "glxSetColor4(1,0,1,0)", 5), segment);
    // The label sits 10 units beside the middle, across the line of sight, joined to it.
    const std::vector<std::string> label = {
        "glxSetColor4(0.5,0.5,0.5,0)",
        "glxSetLineParams(2,lmSolid)",
        "glxMemoBitmapInit(1,3,8421504,\"\"Tahoma\" /Size=4 /Color=$FF000008 /Style=''\")",
        "glxMemoBitmapAdd(\"5mm\")",
        "glxPutBitmap(2.5,10,0,4x4)",
        "glxLineBegin(1,1,lmSolid)",
        "glVertex3f(2.5,0,0)",
        "glVertex3f(2.5,10,0)",
        "glxLineEnd()"};
    EXPECT_EQ(LinesFrom(K, "glxSetColor4(0.5,0.5,0.5,0)", 9), label);
    // An unbalanced matrix stack would shift whatever is drawn after the measurement.
    EXPECT_EQ(K.Count("glPushMatrix()"), K.Count("glPopMatrix()"));
    EXPECT_EQ(K.Lines.back(), "glPopMatrix()");
}

TEST_F(TMeasureDrawTest, PassesThatDrawNothingAreLeftOut) {
    // After a single point reference and following point coincide, so two crosses are drawn but
    // there is no distance to show.
    F->Enter({0, 0, 0}, {0, 0, 1}, false);
    K.SetDrawEdges(ecOff);
    F->Draw(0);
    EXPECT_EQ(K.Count("glxLineBegin(1,3,"), 2) << "a point alone: two crosses, no segment";
    EXPECT_EQ(K.Count("glxLineBegin(1,4,"), 0) << "no edges pass with edges off";
    EXPECT_EQ(K.Count("glScalef(10,10,10)"), 2) << "no view scale: size 10";
    EXPECT_EQ(K.Count("glxMemoBitmapInit"), 0);
    K.Clear();
    K.SetDrawEdges(ecBlackWhite);
    K.SetDetails(dcLight);
    F->Draw(0);
    EXPECT_EQ(K.Count("glxLineBegin(1,3,"), 0) << "light black-and-white drawings skip faces";
    EXPECT_EQ(K.Count("glxLineBegin(1,4,"), 2);
}

TEST_F(TMeasureDrawTest, TheDrawingIsInUserCoordinatesWithTheLabelAcrossTheView) {
    F->SetCoordSystem("RX90");
    // Enter expects world coordinates. The wanted user points (0,0,0) and (5,0,0) are therefore
    // converted to the world first, and the form turns them back.
    F->Enter(F->CoordSystemNormal().Transform(TVector3D{0, 0, 0}), {0, 0, 1}, false);
    F->Enter(F->CoordSystemNormal().Transform(TVector3D{5, 0, 0}), {0, 0, 1}, false);
    K.Clear();
    F->Draw(10);
    ASSERT_FALSE(K.Lines.empty());
    // The matrix is the second line of the trace, ahead of the drawing, so the vertices can be
    // sent in user coordinates.
    EXPECT_EQ(K.Lines[1], "glMultMatrix(" + TraceMatrix(F->CoordSystemNormal().FTM) + ")");
    EXPECT_EQ(K.Count("glVertex3f(5,0,0)"), 2) << "the segment along the user X axis";
    // The world's line of sight (0, 0, 1) is the user's (0, -1, 0) or (0, 1, 0): the label is
    // moved along the user Z axis.
    const std::vector<std::string> put = LinesFrom(K, "glxPutBitmap", 1);
    ASSERT_EQ(put.size(), 1u);
    EXPECT_TRUE(put[0] == "glxPutBitmap(2.5,0,10,4x4)" || put[0] == "glxPutBitmap(2.5,0,-10,4x4)")
        << put[0];
}

TEST_F(TMeasureDrawTest, ACircleDrawsThreeSpokesAndAClosedStrip) {
    F->ClickCircleCenter();
    F->Enter({10, 0, 0}, {0, 0, 1}, false);
    F->Enter({0, 10, 0}, {0, 0, 1}, false);
    F->Enter({-10, 0, 0}, {0, 0, 1}, false);
    ASSERT_TRUE(F->CircleValid());
    K.Clear();
    F->Draw(10);
    EXPECT_EQ(K.Count("glxMemoBitmapInit"), 2) << "only the first spoke is labelled";
    EXPECT_EQ(K.Count("glxMemoBitmapAdd(\"10mm\")"), 2);
    // Three spokes in two passes give 6 reference marks, while the single label appears once per
    // pass.
    EXPECT_EQ(K.Count("glxDrawText2D(0,0,0,\"R\")"), 6);
    // Radius 10, marker size 5: round(2 pi 10 / 5) = 13 vertices and back to the first.
    std::vector<std::string> strip = K.From("glxLineBegin(3,3,lmSolid)");
    // One begin line, 13 vertices, the repeated first vertex and the end line make 16.
    ASSERT_GE(strip.size(), 16u);
    strip.resize(16);
    EXPECT_EQ(strip[1], "glVertex3f(10,0,0)");
    EXPECT_EQ(strip[14], "glVertex3f(10,0,0)");
    EXPECT_EQ(strip[15], "glxLineEnd()");
    EXPECT_EQ(K.Count("glxLineBegin(3,4,lmSolid)"), 1);
    for (int k = 1; k <= 13; ++k) {
        const TVector3D v = TraceVertex(strip[k]);
        // The coordinates are read back from printed text, hence the wider tolerance.
        EXPECT_NEAR(std::hypot(v[0], v[1]), 10, 1e-4) << strip[k];
        EXPECT_EQ(v[2], 0) << strip[k];
    }
}

} // namespace
