// Tests of the builder view's core: the dialog list, the move tool's transformation, marker
// sizes, the print-view rotation and the iteration guard on a fake clock.
#include <gtest/gtest.h>

#include <cmath>

#include "FProgress.h"
#include "BuildersTestSupport.h"
#include "FQvViewer.h"
#include "SysGeom3D.h"
#include "SysJobScheduler.h"
#include "SysTMS.h"
#include "SysUiHook.h"

namespace {

// Compares by the distance between the two points, not per component, so a deviation along any
// axis counts against one Eps. A distance equal to Eps still passes, and a NaN distance fails the
// comparison and is reported as a mismatch.
testing::AssertionResult Near(const TVector3D& A, const TVector3D& B, double Eps = 1e-6) {
    if (Distance3D(A, B) <= Eps) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") != ("
                                       << B[0] << ", " << B[1] << ", " << B[2] << ")";
}

TVector3D V(double X, double Y, double Z) {
    return TVector3D{X, Y, Z};
}

} // namespace

TEST(DialogSelectedList, MarksFollowMembershipAndMisuseAsserts) {
    // The elements are declared before the list that takes their addresses, so they are destroyed
    // after it.
    TQvElement a, b;
    TDialogSelectedList list;
    list.Add(&a, TQvElement::sdMeasure);
    // The second Add of the same element changes its mark from sdMeasure to sdStrutUni1 but leaves
    // the size alone; with b the list then holds 2 elements, not 3.
    list.Add(&a, TQvElement::sdStrutUni1);
    list.Add(&b, TQvElement::sdStrutUni2);
    EXPECT_EQ(list.size(), 2u) << "a member is not added twice";
    EXPECT_EQ(a.SelectedFromDialog(), TQvElement::sdStrutUni1);
    list.Remove(&a);
    EXPECT_EQ(a.SelectedFromDialog(), TQvElement::sdNone);
    EXPECT_FALSE(list.Contains(&a));
    // b is still a member here, so this shows that Clear also takes the marks back and does not
    // just empty the list.
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(b.SelectedFromDialog(), TQvElement::sdNone);

    // By now a is neither marked nor a member, so the sdNone argument is the one reason left for
    // this assertion.
    EXPECT_THROW(list.Add(&a, TQvElement::sdNone), EAssertionFailed);
    EXPECT_THROW(list.Remove(&a), EAssertionFailed) << "not a member";
    // Marks a behind the list's back. Mark and membership then disagree, and Add refuses the
    // element instead of quietly taking it over.
    a.SetSelectedFromDialog(TQvElement::sdMeasure);
    EXPECT_THROW(list.Add(&a, TQvElement::sdMeasure), EAssertionFailed) << "marked, not member";
    a.SetSelectedFromDialog(TQvElement::sdNone);
}

TEST(MoveTool, SourceOntoDestinationByGroups) {
    struct TCase {
        const char* Name;
        // S is the feature that moves and D the one it is moved onto; each has a kind, a position
        // and a direction, where a zero direction stands for having none.
        TMoveFeature S, D;
        // With Reverse the source direction ends opposite to the destination direction: in the
        // first case both are +Z and the result is -Z, so the faces look at each other.
        bool Reverse;
        TVector3D Pos, Dir; // where S.Pos and S.Dir end up
    };
    // With edges, the part of the move along the line is dropped. From (0,0,0) onto the X-parallel
    // line through (3,4,5) the move is (0,4,5), and the opposite sense of the edges turns nothing.
    // The corner (1,2,3) lands on the Z axis at its foot (0,0,3); the axis direction has length 2,
    // so the foot must not depend on that length. Where a needed direction is zero no rotation can
    // be found, and the full offset is applied: (1,0,0) goes to (0,3,0), not to (1,3,0).
    const TCase cases[] = {
        {"point onto point, face against face",
         {prPoint, V(1, 0, 0), V(0, 0, 1)},
         {prPoint, V(10, 5, 0), V(0, 0, 1)},
         true,
         V(10, 5, 0),
         V(0, 0, -1)},
        {"point onto point turned a quarter",
         {prPoint, V(0, 0, 0), V(1, 0, 0)},
         {prPoint, V(5, 0, 0), V(0, 1, 0)},
         false,
         V(5, 0, 0),
         V(0, 1, 0)},
        {"fan onto fan",
         {prFan, V(1, 2, 3), V(0, 1, 0)},
         {prFan, V(0, 0, 0), V(0, 0, -1)},
         false,
         V(0, 0, 0),
         V(0, 0, -1)},
        {"parallel edges move sideways only",
         {prEdge, V(0, 0, 0), V(1, 0, 0)},
         {prEdge, V(3, 4, 5), V(-1, 0, 0)},
         false,
         V(0, 4, 5),
         V(1, 0, 0)},
        {"corner onto edge: foot on the edge line",
         {prCorner, V(1, 2, 3), V(0, 0, 0)},
         {prEdge, V(0, 0, 0), V(0, 0, 2)},
         false,
         V(0, 0, 3),
         V(0, 0, 0)},
        {"edge onto point: through the point",
         {prEdge, V(0, 0, 0), V(1, 0, 0)},
         {prPoint, V(5, 2, 0), V(0, 0, 1)},
         false,
         V(0, 2, 0),
         V(1, 0, 0)},
        {"corner onto point translates",
         {prCorner, V(1, 1, 1), V(0, 0, 0)},
         {prPoint, V(2, 3, 4), V(1, 0, 0)},
         false,
         V(2, 3, 4),
         V(0, 0, 0)},
        {"zero source direction translates",
         {prPoint, V(1, 1, 1), V(0, 0, 0)},
         {prPoint, V(2, 2, 2), V(0, 0, 1)},
         true,
         V(2, 2, 2),
         V(0, 0, 0)},
        {"zero destination direction translates",
         {prFan, V(1, 1, 1), V(0, 1, 0)},
         {prFan, V(2, 2, 2), V(0, 0, 0)},
         false,
         V(2, 2, 2),
         V(0, 1, 0)},
        {"zero edge direction translates",
         {prEdge, V(1, 0, 0), V(0, 0, 0)},
         {prEdge, V(0, 3, 0), V(1, 0, 0)},
         false,
         V(0, 3, 0),
         V(0, 0, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMatrix m = MoveFeatureMatrix(c.S, c.D, c.Reverse);
        EXPECT_TRUE(Near(TransformPoint3D(c.S.Pos, m), c.Pos));
        // Directions have their own transformation because the translation must not affect them; a
        // zero direction has to stay zero.
        EXPECT_TRUE(Near(TransformDirection3D(c.S.Dir, m), c.Dir));
        // the text form carries the same move
        EXPECT_TRUE(Near(TransformPoint3D(c.S.Pos, TMSTextToMatrix(MatrixToTMSText(m))), c.Pos));
    }
    EXPECT_EQ(MoveStatusText(prPoint, prPoint), "Versetzen TS=prPoint TD=prPoint");
    EXPECT_EQ(MoveStatusText(prEdge, prFan), "Versetzen TS=prEdge TD=prFan");
}

TEST(BuilderView, MarkerSizesAndMeasurePoints) {
    // The four results fit 20 and 150 divided by the argument, 20 / 2 = 10 and 150 / 2 = 75, with
    // zero or a negative argument counted as 1. That keeps the division defined and the size
    // positive.
    EXPECT_DOUBLE_EQ(PickMarkerSize(2), 10);
    EXPECT_DOUBLE_EQ(PickTripodSize(2), 75);
    EXPECT_DOUBLE_EQ(PickMarkerSize(0), 20);
    EXPECT_DOUBLE_EQ(PickTripodSize(-1), 150);
    // The size grows in proportion to the first argument and reaches 200 when both are equal: 200
    // * 5 / 9 = 111.1 gives 111, and 200 * 1 / 9 = 22.2 gives 22.
    EXPECT_EQ(MeasurePointSizeOf(5, 9), 111);
    EXPECT_EQ(MeasurePointSizeOf(0, 9), 0);
    EXPECT_EQ(MeasurePointSizeOf(1, 9), 22);
    EXPECT_EQ(MeasurePointSizeOf(9, 9), 200);
}

TEST(BuilderView, PrintViewRotationParsesToTheIntendedAngles) {
    struct TCase {
        TViewDir Dir;
        double RZ, RY, RX;
    };
    // Keep this a whole number of degrees: the text carries three decimals, and finer angles would
    // be rounded and miss the tolerance of 1e-9 below.
    const double rot = 15;
    // For the X and Y views the extra rotation goes into RX. The two Z views put it into RZ, as 15
    // + 90 = 105 and 15 - 90 = -75, and vdirPP and vdirPM ignore it.
    const TCase cases[] = {
        {vdirXP, 0, 0, rot},   {vdirYP, 90, 0, rot},  {vdirZP, rot + 90, 90, 0},
        {vdirXM, 180, 0, rot}, {vdirYM, -90, 0, rot}, {vdirZM, rot - 90, -90, 0},
        {vdirPP, -20, 20, 0},  {vdirPM, 160, 20, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TViewDir>::Name(c.Dir));
        const TMatrix parsed = TMSTextToMatrix(PrintViewRotationText(c.Dir, rot));
        // The order RZ, RY, RX must match the order of the entries in the text, since rotations do
        // not commute. Matrices are compared rather than angles because different angle triples
        // can describe the same rotation.
        const TMatrix intended =
            MultiplyMatrix(MultiplyMatrix(TCreateMatrix::RZDeg(c.RZ), TCreateMatrix::RYDeg(c.RY)),
                           TCreateMatrix::RXDeg(c.RX));
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(MEntry(parsed, i, j), MEntry(intended, i, j), 1e-9) << i << j;
            }
        }
    }
    // Pins the exact spelling, with a comma after RZ but just a blank between RY and RX; the loop
    // above shows that the parser reads this form.
    EXPECT_EQ(PrintViewRotationText(vdirYP, 15), "RZ90.000, RY0.000 RX15.000");
    EXPECT_EQ(PrintViewRotationText(vdirUndefined, 15), "");
}

// ---- Iteration guard ----

namespace {

using namespace BuildersTest;

// Pending events: a scheduler pass and whatever the test has queued.
class TEventHook : public TUiHook {
public:
    explicit TEventHook(TJobScheduler& S) : Sched(S) {}
    // Runs inside a solver step when the guard lets events through, so jobs and queued test
    // actions reach the guard while its callback is still on the stack.
    void ProcessMessages() override {
        ++Count;
        Sched.ExecutePass("TManualKernel");
        if (Pending) {
            // Moved out and cleared before the call, so the action runs once even if it leads back
            // into ProcessMessages, and it may queue a successor without losing it.
            auto f = std::move(Pending);
            Pending = nullptr;
            f();
        }
    }
    TJobScheduler& Sched;
    int Count = 0;
    std::function<void()> Pending;
};

class IterationGuard : public testing::Test {
protected:
    void SetUp() override {
        // The clock and the hook are installed globally but belong to this fixture, so TearDown
        // has to remove both before the members are destroyed.
        TJobScheduler::SetClock(&Clock);
        SetUiHook(&Hook);
        Guard.OnLog = [this](const std::string& L) { Log.push_back(L); };
        Guard.OnStatusInfo = [this](const std::string& C, const std::string& T) {
            Status.push_back(C + "|" + T);
        };
        // Reads the member at the time of the call, so a test can switch Debugging on after SetUp.
        Guard.IsDebugging = [this] { return Debugging; };
    }
    void TearDown() override {
        SetUiHook(nullptr);
        TJobScheduler::SetClock(nullptr);
    }
    // One solver step after Ms milliseconds.
    bool Step(int N, int Ms = 10) {
        // The clock moves before the callback, so the step already sees the time it took; no real
        // waiting is involved.
        Clock.T += Ms;
        return Guard.IterationCallBack(&Sender, N, 20, 0.5, 1.0);
    }

    // The order of the members matters: the scheduler is made before the hook and the guard that
    // refer to it, and the view before the guard that gets its address.
    TStepClock Clock;
    std::unique_ptr<TJobScheduler> SchedPtr = ManualScheduler();
    TJobScheduler& Sched = *SchedPtr;
    TEventHook Hook{Sched};
    TProgressView View;
    TIterationGuard Guard{Sched, &View};
    TQvElement Sender;
    std::vector<std::string> Log, Status;
    bool Debugging = false;
};

} // namespace

TEST_F(IterationGuard, StepLinesAndANormalEnd) {
    Guard.IterationBegin("Ausrichten");
    EXPECT_TRUE(View.Visible()) << "the progress window shows during the run";
    EXPECT_TRUE(Step(1, 20));
    EXPECT_TRUE(Step(2, 20));
    EXPECT_TRUE(Step(3, 20));
    // The 60 ms are counted from IterationBegin, three steps of 20 ms, and are not the time of the
    // last step.
    EXPECT_EQ(Log.back(), "Schritt 3 von max. 20 Delta=0.500000 Zielwert=1.000000 (60 ms) "
                          "TQvElement");
    EXPECT_EQ(TIterationGuard::SenderDescription(nullptr), "");
    Guard.IterationEnd(true, "");
    EXPECT_EQ(Status, (std::vector<std::string>{"Ausrichten|nach 60 msec beendet"}));
    EXPECT_FALSE(View.Visible());
    // The break flag is also set after a normal end, so a solver that goes on stepping is turned
    // away, as Step(4) shows below.
    EXPECT_TRUE(Guard.IterationBreak());
    Guard.IterationEnd(false, "x");
    EXPECT_EQ(Status.size(), 1u) << "a second end does nothing";
    EXPECT_FALSE(Step(4));
    EXPECT_EQ(Log.back(), "IterationTimer.Expired or IterationBreak");
    // Gives a leftover job the chance to run; a break job surviving the end could otherwise strike
    // a later run.
    Sched.ExecutePass("TManualKernel");
    EXPECT_EQ(Sched.ItemCount(), 0) << "no break job is left";
}

TEST_F(IterationGuard, StopDuringARunEndsItAtTheNextStep) {
    Guard.IterationBegin("Verbinden");
    EXPECT_TRUE(Step(1));
    // Queued instead of called directly, so that Stop arrives from the event processing within a
    // step, as a click during a running solver would.
    Hook.Pending = [this] { Guard.BreakClick(nullptr); };
    int n = 2;
    // The limit of 100 ends the loop if Stop has no effect, so the test then fails at the check
    // below instead of hanging.
    while (Step(n) && n < 100) {
        ++n;
    }
    EXPECT_LT(n, 10) << "the Stop command reached the running solver";
    EXPECT_EQ(Log.back(), "IterationTimer.Expired or IterationBreak");
    ASSERT_EQ(Status.size(), 1u);
    EXPECT_NE(Status[0].find("msec abgebrochen - Abbruch durch Benutzer"), std::string::npos)
        << Status[0];
    // After a refused step the builder still calls IterationEnd itself; the run is already closed,
    // so no second status line may appear.
    Guard.IterationEnd(false, "");
    EXPECT_EQ(Status.size(), 1u) << "the builder's own end changes nothing";
    Guard.BreakClick(nullptr);
    EXPECT_EQ(Status.size(), 1u) << "Stop without a run changes nothing";
}

TEST_F(IterationGuard, EventsRunAtABoundedRate) {
    Guard.IterationBegin("Ausrichten");
    for (int i = 1; i <= 20; ++i) {
        Step(i, 10); // 200 ms in all
    }
    // 20 steps of 10 ms make 200 ms, and 200 / 50 = 4 calls.
    EXPECT_EQ(Hook.Count, 4) << "every 50 ms, not at every step";
    Guard.IterationEnd(true, "");
}

TEST_F(IterationGuard, TimeOutEndsTheRunWithItsText) {
    Guard.IterationBegin("Plazieren");
    EXPECT_TRUE(Step(1, 9990));
    // This step still returns true, although the run ends within it; the refusal comes with the
    // next step.
    EXPECT_TRUE(Step(2, 100)); // the break job runs in this step's events
    EXPECT_FALSE(Step(3));
    ASSERT_EQ(Status.size(), 1u);
    // 9990 + 100 = 10090. Step 3 had already moved the clock to 10100, so the text proves that the
    // run was closed during step 2.
    EXPECT_EQ(Status[0], "Plazieren|nach 10090 msec abgebrochen - Abbruch durch "
                         "Zeitüberschreitung");
    EXPECT_FALSE(View.Visible());
}

TEST_F(IterationGuard, UnderADebuggerTheTimeOutEndsSilently) {
    Debugging = true;
    Guard.IterationBegin("Plazieren");
    EXPECT_TRUE(Step(1, 10100));
    EXPECT_FALSE(Step(2));
    // The run is ended as with an ordinary time-out, but without a status line, so only the break
    // flag tells of it.
    EXPECT_TRUE(Status.empty());
    EXPECT_TRUE(Guard.IterationBreak());
}

TEST_F(IterationGuard, CancelOfTheProgressWindowActsAsStop) {
    Guard.IterationBegin("Ausrichten");
    EXPECT_TRUE(Step(1));
    Guard.Progress()->Cancel();
    // The cancel takes effect with a delay of one step: this one is still accepted, the next one
    // is refused.
    EXPECT_TRUE(Step(2));
    EXPECT_FALSE(Step(3));
    ASSERT_EQ(Status.size(), 1u);
    EXPECT_NE(Status[0].find("Abbruch durch Benutzer"), std::string::npos);
}
