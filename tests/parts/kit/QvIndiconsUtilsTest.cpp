// The variator solver on small consoles whose answers are known: convergence and its budgets,
// accuracy of the linear step, the steps on their own, raster placement, unlocking on demand,
// temporary destinators, the process-wide post-adjustment state and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "IAComm.h"
#include "KitTestSupport.h"
#include "QvIndiconsUtils.h"
#include "QvPassStueck.h"
#include "SysGeom3D.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace {
// Stacked parts hang below their reference: a shift variator of value v moves what follows by
// -v along its axis.
constexpr double Eps = 1e-6;

struct TCallLog {
    int Calls = 0;
    // Answers true until the call of this number, then false (0: always true).
    int FalseAt = 0;
    TIterationCallBack Fn() {
        return [this](TObject*, int, int, double, double) {
            ++Calls;
            return FalseAt == 0 || Calls < FalseAt;
        };
    }
};

// The body's angle to global +Z in degrees.
double TiltDeg(TQvElement& E) {
    return AngleDeg3D(TransformDirection3D(TVector3D{0, 0, 1}, E.TM()), TVector3D{0, 0, 1});
}

std::unique_ptr<TQvFrameDestinator> DestBelow(TQvElement& Body, const TVector3D& Offset) {
    auto d = std::make_unique<TQvFrameDestinator>("Ziel", apQv25D, alZMinus);
    PlaceBelow(*d, AddVector3D(Body.MinVector(), Offset));
    return d;
}

// Three shifts and nothing else between the top block and the body.
struct TShiftConsole {
    TTestConsole C;
    TQvVariator *X, *Y, *Z;
    explicit TShiftConsole(double Step = 1) {
        X = C.Var<TQvVariatorTranslateX>("TX", 0, 0, 0, Step);
        Y = C.Var<TQvVariatorTranslateY>("TY", 0, 0, 0, Step);
        Z = C.Var<TQvVariatorTranslateZ>("TZ", 0, 0, 0, Step);
        C.Finish();
    }
};

class QvIndiconsUtils : public testing::Test {
protected:
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

// A pump that asks for the build break at its first call.
class TBreakingHook : public TUiHook {
public:
    void ProcessMessages() override { RequestBuildBreak(); }
};
} // namespace

TEST_F(QvIndiconsUtils, ConvergenceCases) {
    struct TCase {
        const char* Why;
        std::function<bool(int& Count, TCallLog& Log, std::vector<double>& Values)> Run;
        bool Result;
        int Count;
        int Calls;
        std::vector<double> Values;
    };
    const TCase cases[] = {
        {"no free variator: nothing runs, the reset count stays 0",
         [](int& Count, TCallLog& Log, std::vector<double>&) {
             TTestConsole c;
             c.Offset("RX10");
             c.Finish();
             TQvVariatorList none;
             Count = 7;
             return CalcIndiconsPreAdjustment(c.Tree.get(), c.Body, none, Log.Fn(), true, Count,
                                              20);
         },
         false,
         0,
         0,
         {}},
        {"already on the destination: the first linear step converges",
         [](int& Count, TCallLog& Log, std::vector<double>& Values) {
             TShiftConsole s;
             auto d = DestBelow(*s.C.Body, TVector3D{0, 0, 0});
             const bool r =
                 CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, Log.Fn(), Count, 20);
             Values = {s.X->Value(), s.Y->Value(), s.Z->Value()};
             return r;
         },
         true,
         1,
         1,
         {0, 0, 0}},
        {"within 0.001 degrees without a compensation molecule: no pass runs, the count stays",
         [](int& Count, TCallLog& Log, std::vector<double>& Values) {
             TTestConsole c;
             auto* rx = c.Var<TQvVariatorRotateX>("RX");
             c.Offset("RX0.0005");
             c.Finish();
             auto vars = c.Vars();
             Count = 7;
             const bool r =
                 CalcIndiconsPreAdjustment(c.Tree.get(), c.Body, *vars, Log.Fn(), true, Count, 20);
             Values = {rx->Value()};
             return r;
         },
         true,
         7,
         0,
         {0}},
        {"a fine pass stalled by a 0.0001 grid below 0.0005 but above 5e-7 succeeds",
         [](int& Count, TCallLog& Log, std::vector<double>& Values) {
             TShiftConsole s(-0.0001);
             auto d = DestBelow(*s.C.Body, TVector3D{-1.23456, 0, 0});
             const bool r =
                 CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, Log.Fn(), Count, 20);
             Values = {s.X->Value(), s.Y->Value(), s.Z->Value()};
             return r;
         },
         true,
         1,
         1,
         {1.2346, 0, 0}},
        {"a step above 20 is scaled to 20: a callback answering false stops after two",
         [](int& Count, TCallLog& Log, std::vector<double>& Values) {
             TShiftConsole s;
             auto d = DestBelow(*s.C.Body, TVector3D{-100, 0, 0});
             Log.FalseAt = 2;
             const bool r =
                 CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, Log.Fn(), Count, 20);
             Values = {s.X->Value(), s.Y->Value(), s.Z->Value()};
             return r;
         },
         false,
         2,
         2,
         {40, 0, 0}},
        {"a build break ends the loop after its first iteration",
         [](int& Count, TCallLog& Log, std::vector<double>& Values) {
             TShiftConsole s;
             auto d = DestBelow(*s.C.Body, TVector3D{-100, 0, 0});
             TBreakingHook hook;
             TUiHookScope scope(hook);
             SetBuildBreakState(1);
             const bool r =
                 CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, Log.Fn(), Count, 20);
             SetBuildBreakState(0);
             Values = {s.X->Value(), s.Y->Value(), s.Z->Value()};
             return r;
         },
         false,
         2,
         2,
         {40, 0, 0}},
        {"three shifts reach the destination offset in one linear step",
         [](int& Count, TCallLog& Log, std::vector<double>& Values) {
             TShiftConsole s;
             auto d = DestBelow(*s.C.Body, TVector3D{-12.3, 4.5, -7.8});
             const bool r =
                 CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, Log.Fn(), Count, 20);
             Values = {s.X->Value(), s.Y->Value(), s.Z->Value()};
             return r;
         },
         true,
         1,
         1,
         {12.3, -4.5, 7.8}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        int count = 0;
        TCallLog log;
        std::vector<double> values;
        EXPECT_EQ(c.Run(count, log, values), c.Result);
        EXPECT_EQ(count, c.Count);
        EXPECT_EQ(log.Calls, c.Calls);
        ASSERT_EQ(values.size(), c.Values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], c.Values[i], Eps) << "variator " << i;
        }
    }
}

TEST_F(QvIndiconsUtils, TwoRotationsCancelAFixedTilt) {
    TTestConsole c;
    auto* rx = c.Var<TQvVariatorRotateX>("RX", -90, 90);
    auto* ry = c.Var<TQvVariatorRotateY>("RY", -90, 90);
    c.Offset("RX10 RY-5");
    c.Finish();
    ASSERT_GT(TiltDeg(*c.Body), 10);
    auto vars = c.Vars();
    int count = 0;
    EXPECT_TRUE(CalcIndiconsPreAdjustment(c.Tree.get(), c.Body, *vars, nullptr, false, count, 20));
    EXPECT_GE(count, 1);
    // The error is rounded to six decimals before it is compared with the fine bound 5e-7: the
    // direction is reached to about 5e-7 of its components, some 3e-5 degrees.
    EXPECT_LT(TiltDeg(*c.Body), 3e-5);
    EXPECT_NEAR(rx->Value(), 10, 1e-4);
    EXPECT_NEAR(ry->Value(), -5, 1e-4);
}

TEST_F(QvIndiconsUtils, PreAdjustmentSquaresAPartTurnedAboutItsNormal) {
    // A rest on an oblique face: its frame tilts to the normal and turns by the normal's
    // azimuth. Set upright, the foot must also stand square to the raster, not turned by it.
    TTestConsole c;
    c.Offset("RY12.207401 RZ-124.592289");
    c.Var<TQvVariatorRotateZ>("RZ");
    c.Var<TQvVariatorRotateY>("RY");
    c.Var<TQvVariatorRotateX>("RX");
    c.Finish();
    auto vars = c.Vars();
    int count = 0;
    EXPECT_TRUE(CalcIndiconsPreAdjustment(c.Tree.get(), c.Body, *vars, nullptr, true, count, 20));
    EXPECT_LT(TiltDeg(*c.Body), 1e-3);
    const TVector3D x = TransformDirection3D(TVector3D{1, 0, 0}, c.Body->TM());
    const double turn = std::fmod(std::fabs(std::atan2(x[1], x[0]) * 180 / M_PI), 90.0);
    EXPECT_LT(std::min(turn, 90 - turn), 1e-3) << turn;
}

TEST_F(QvIndiconsUtils, SixVariatorConsoleReachesItsDestination) {
    TSixVariatorCase s;
    int count = 0;
    EXPECT_TRUE(
        CalcIndiconsPostAdjustment(s.Console.Body, s.Dest.get(), nullptr, nullptr, count, 100));
    EXPECT_LT(s.PositionError() + s.DirectionError(), 5e-4) << "count " << count;
    // RZ turns about the body's own axis, so the step's system is singular; its least-squares
    // step keeps the linear mode instead of a hundred search steps.
    EXPECT_LE(count, 15);
}

TEST_F(QvIndiconsUtils, DestVectorDividesByTheSumOfTheXAxisComponents) {
    // A part turned about its own Z shows a shorter direction, which the solver turns square;
    // parts whose X axis lies along a global axis show their unit direction.
    const struct {
        const char* Seq;
        TQvDestVector Expected;
    } cases[] = {
        {"RZ45 X1 Y2 Z3", {0, 0, M_SQRT1_2, 1, 2, 3}},
        {"", {0, 0, 1, 0, 0, 0}},
        {"RX90 X5", {0, -1, 0, 5, 0, 0}},
        {"RY90 RZ90", {0, 1, 0, 0, 0, 0}},
        {"RX180", {0, 0, -1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Seq);
        TQvElement e;
        e.InitLWH("E", apNone, 10, 10, 10);
        e.Transform(std::string_view(c.Seq));
        const TQvDestVector v = ElementDestVector(e);
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(v[k], c.Expected[k], 1e-9) << k;
        }
    }
}

TEST_F(QvIndiconsUtils, SolveReducesToTheRowsThatCarryInformation) {
    // Two rotations without destination: a 2 x 2 solve of rows and columns 0 and 1.
    const TLEMatrix a = {{2, 0, 0}, {0, 4, 0}, {1, 1, 0}};
    TLEVector x;
    ASSERT_TRUE(SolveAdjustmentSystem(a, {1, 2, 9}, 3, 2, x));
    EXPECT_NEAR(x[0], 0.5, 1e-12);
    EXPECT_NEAR(x[1], 0.5, 1e-12);
    EXPECT_EQ(x[2], 0);
    // Shifts only: the position rows 3 to 5 with the first three columns.
    TLEMatrix p(6, TLEVector(6, 0));
    p[3][0] = 1;
    p[4][1] = 2;
    p[5][2] = -1;
    ASSERT_TRUE(SolveAdjustmentSystem(p, {9, 9, 9, 1, 2, 3}, 6, 0, x));
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);
    EXPECT_NEAR(x[2], -3, 1e-12);
    EXPECT_EQ(x[3], 0);
    // One rotation without destination leaves the whole 3 x 3 singular: the least-squares step
    // of least norm, nothing on the column that carries nothing.
    ASSERT_TRUE(SolveAdjustmentSystem(a, {1, 2, 9}, 3, 1, x));
    EXPECT_NEAR(x[0], 170.0 / 84, 1e-12);
    EXPECT_NEAR(x[1], 74.0 / 84, 1e-12);
    EXPECT_NEAR(x[2], 0, 1e-12);
    // A system without any information moves nothing and hands over to the search.
    EXPECT_FALSE(SolveAdjustmentSystem(TLEMatrix(3, TLEVector(3, 0)), {1, 2, 9}, 3, 3, x));
}

namespace {
// The solve as it was before singular systems got their least-squares step: the reduced system
// straight through SolveBest.
bool SolveBestReduced(const TLEMatrix& A, const TLEVector& B, int Row0, int N, TLEVector& X) {
    TLinEquation eq;
    eq.SetDim(N);
    for (int r = 0; r < N; ++r) {
        for (int c = 0; c < N; ++c) {
            eq.A()[r][c] = A[Row0 + r][c];
        }
        eq.B()[r] = B[Row0 + r];
    }
    X.assign(A.size(), 0.0);
    const bool ok = eq.SolveBest(0, 0);
    std::copy_n(eq.Res().begin(), N, X.begin());
    return ok;
}

std::uint64_t Bits(double V) {
    return std::bit_cast<std::uint64_t>(V);
}

// The six-variator console's first linear step: the direction rows 0 to 2 have rank 2 (RZ turns
// about the body's own axis), and row 2 of the right side is a rounding remainder.
const TLEMatrix SingularConsoleA = {
    {0, -0.017452, 0, 0, 0, 0},
    {0.017452, 0, 0, 0, 0, 0},
    {-0.000152, -0.000152, 0, 0, 0, 0},
    {0, 0.889452, 0.1489, -0.992546, -0.121869, 0},
    {-1.065902, 0, -0.072414, 0.121869, -0.992546, 0},
    {-0.14023, 0.078877, 0, 0, 0, -1},
};
const TLEVector SingularConsoleB = {0, 0, -2.2204460492503131e-16, 8.425537, -12.161227, -29};
} // namespace

TEST_F(QvIndiconsUtils, RegularSystemsKeepTheirLUResultBitForBit) {
    struct TSystem {
        TLEMatrix A;
        TLEVector B;
        int Dim, NR;
    };
    std::vector<TSystem> systems = {
        {{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}, {1, 2, 3}, 3, 3},
        // A zero first pivot: LU takes the next row.
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1e-3}}, {1, 2, 3}, 3, 3},
        // Ill-conditioned but above the rank floor.
        {{{1, 1, 0}, {1, 1 + 1e-4, 0}, {0, 0, 1}}, {2, 2, 1}, 3, 1},
        // Two rotations without destination: the leading 2 x 2.
        {{{0.017452, 0.0001, 7}, {-0.0002, 0.017452, 7}, {7, 7, 7}}, {0.1, -0.2, 9}, 3, 2},
        // Shifts only: the position block.
        {{{9, 9, 9, 0, 0, 0},
          {9, 9, 9, 0, 0, 0},
          {9, 9, 9, 0, 0, 0},
          {-1, 0.1, 0, 0, 0, 0},
          {0, -1, 0.2, 0, 0, 0},
          {0.3, 0, -1, 0, 0, 0}},
         {5, 5, 5, 1.5, -2.25, 7},
         6,
         0},
    };
    // The six-variator console with its body tilted off the last turn's axis.
    TLEMatrix tilted = SingularConsoleA;
    tilted[0][2] = 0.004;
    tilted[2][2] = -0.011;
    systems.push_back({tilted, SingularConsoleB, 6, 3});
    // Seeded random systems of every size the solver builds.
    std::mt19937 gen(20261217);
    auto next = [&] { return static_cast<double>(gen()) / gen.max() * 2 - 1; };
    for (int k = 0; k < 60; ++k) {
        const int dim = k % 2 ? 6 : 3;
        const int nr = dim == 6 ? k / 2 % 4 : 2 + k / 2 % 2;
        TSystem s{TLEMatrix(dim, TLEVector(dim)), TLEVector(dim), dim, nr};
        for (int r = 0; r < dim; ++r) {
            for (double& v : s.A[r]) {
                v = next() * (r < 3 ? 0.02 : 1.5);
            }
            s.B[r] = next() * (r < 3 ? 0.3 : 40);
        }
        systems.push_back(s);
    }
    for (std::size_t k = 0; k < systems.size(); ++k) {
        SCOPED_TRACE(k);
        const TSystem& s = systems[k];
        const int row0 = s.Dim == 6 && s.NR == 0 ? 3 : 0;
        const int n = s.Dim == 3 && s.NR == 2 ? 2 : s.Dim == 6 && s.NR == 0 ? 3 : s.Dim;
        TLEVector expected, x;
        ASSERT_TRUE(SolveBestReduced(s.A, s.B, row0, n, expected));
        ASSERT_TRUE(SolveAdjustmentSystem(s.A, s.B, s.Dim, s.NR, x));
        for (int j = 0; j < s.Dim; ++j) {
            EXPECT_EQ(Bits(x[j]), Bits(expected[j])) << j << ": " << x[j] << " " << expected[j];
        }
    }
}

TEST_F(QvIndiconsUtils, SingularConsoleStepDoesNotFollowTheNoise) {
    // LU divides by a pivot of rounding remainders: RZ becomes -62927 here.
    TLEVector lu;
    ASSERT_TRUE(SolveBestReduced(SingularConsoleA, SingularConsoleB, 0, 6, lu));
    ASSERT_GT(std::fabs(lu[2]), 1000);
    TLEVector x;
    ASSERT_TRUE(SolveAdjustmentSystem(SingularConsoleA, SingularConsoleB, 6, 3, x));
    // The least change that brings the body onto the destination: the position rows are met
    // and RZ takes no part in them beyond what the shifts cannot do.
    for (int r = 3; r < 6; ++r) {
        double s = 0;
        for (int c = 0; c < 6; ++c) {
            s += SingularConsoleA[r][c] * x[c];
        }
        EXPECT_NEAR(s, SingularConsoleB[r], 1e-9) << r;
    }
    for (double v : x) {
        EXPECT_LE(std::fabs(v), 30);
    }
    // The direction rows carry the noise: a remainder of either sign, none, or one unit in the
    // last place of any of them leaves the step the same, bit for bit.
    std::vector<TLEVector> noisy;
    for (double r2 : {0.0, 2.2204460492503131e-16, -4.4408920985006262e-16}) {
        noisy.push_back(SingularConsoleB);
        noisy.back()[2] = r2;
    }
    for (int r = 0; r < 3; ++r) {
        for (double to : {-1.0, 1.0}) {
            noisy.push_back(SingularConsoleB);
            noisy.back()[r] = std::nextafter(noisy.back()[r], to);
        }
    }
    for (const TLEVector& b : noisy) {
        SCOPED_TRACE(b[0]);
        SCOPED_TRACE(b[1]);
        SCOPED_TRACE(b[2]);
        TLEVector y;
        ASSERT_TRUE(SolveAdjustmentSystem(SingularConsoleA, b, 6, 3, y));
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(Bits(y[j]), Bits(x[j])) << j;
        }
    }
}

TEST_F(QvIndiconsUtils, MatrixBuildAveragesMembersBeyondTheDimension) {
    std::vector<std::unique_ptr<TQvVariator>> own;
    std::vector<TQvVariator*> u;
    const TQvDestVector deltas[] = {
        {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {-3, 0, 0, 0, 0, 0}};
    for (const auto& d : deltas) {
        own.push_back(std::make_unique<TQvVariatorRotateX>("R", 0, 0, 0, 1));
        own.back()->Delta() = d;
        u.push_back(own.back().get());
    }
    TLEMatrix a, w;
    BuildSolveMatrix(u, 3, a, w);
    // The fourth member is opposite to column 0: the column becomes -(d0 + d3) / 2 = (1, 0, 0)
    // with the weights -1/2 each.
    EXPECT_NEAR(a[0][0], 1, 1e-12);
    EXPECT_NEAR(w[0][0], -0.5, 1e-12);
    EXPECT_NEAR(w[0][3], -0.5, 1e-12);
    EXPECT_NEAR(a[1][1], 1, 1e-12);
    EXPECT_NEAR(w[1][1], 1, 1e-12);
    // Reordering keeps the first and takes the most different ones next.
    std::vector<TQvVariator*> r = {u[0], u[3], u[1], u[2]};
    ReorderSolveSet(r);
    EXPECT_EQ(r[0], u[0]);
    EXPECT_EQ(r[1], u[1]);
    EXPECT_EQ(r[2], u[2]);
    EXPECT_EQ(r[3], u[3]);
}

TEST_F(QvIndiconsUtils, PackedPairsKeepTheirSigns) {
    for (auto [i, j] : {std::pair{0, -1}, {5, 7}, {32767, -32768}, {-1, -1}}) {
        int a = 0, b = 0;
        UnpackIndexPair(PackIndexPair(i, j), a, b);
        EXPECT_EQ(a, i);
        EXPECT_EQ(b, j);
    }
}

TEST_F(QvIndiconsUtils, ClampedVariatorLeavesTheSearch) {
    TTestConsole c;
    auto* stuck = c.Var<TQvVariatorTranslateX>("Fest", 10, 10, 10);
    auto* free = c.Var<TQvVariatorTranslateY>("TY");
    c.Finish();
    auto dest = DestBelow(*c.Body, TVector3D{0, -3, 0});
    TIndiconsPairs pairs;
    pairs.Add(c.Body, dest.get());
    auto vars = c.Vars();
    TRememberedPairs remembered;
    double step = 4, err = 0;
    EXPECT_EQ(SearchStep(c.Tree.get(), *vars, pairs, remembered, false, alZ, step, err),
              srProgress);
    EXPECT_TRUE(stuck->FixedTemp()) << "neither direction moves it";
    EXPECT_FALSE(free->FixedTemp());
    EXPECT_NEAR(free->Value(), 4, Eps) << "the last probe that beats the start";
    ASSERT_EQ(remembered.size(), 1u);
    // The core releases every temporary fix at its end.
    int count = 0;
    CalcIndiconsAdjustment(c.Tree.get(), *vars, c.Body, dest.get(), nullptr, nullptr, true, count,
                           20, 3);
    EXPECT_FALSE(stuck->FixedTemp());
    EXPECT_NEAR(stuck->Value(), 10, Eps);
    EXPECT_NEAR(free->Value(), 3, 1e-3);
}

TEST_F(QvIndiconsUtils, CompensationMoleculeOutOfReachStaysAtFive) {
    TTestConsole c;
    c.Offset("RX20");
    c.Block("Mitte", 10);
    c.Finish();
    // Stacked after the body, the molecule cannot turn it.
    auto* mol = new TQvKinMolecule("Ausgleich", apNone);
    mol->SetTag(tgStackOrthoCompensation);
    auto* x = static_cast<TQvVariator*>(mol->AddRef(new TQvVariatorRotateX("X", 0, 0, 0, 1), -1));
    auto* y = static_cast<TQvVariator*>(mol->AddRef(new TQvVariatorRotateY("Y", 0, 0, 0, 1), -1));
    auto* z = static_cast<TQvVariator*>(mol->AddRef(new TQvVariatorRotateZ("Z", 0, 0, 0, 1), -1));
    c.Tree->AddRef(mol, -1);
    c.Tree->StackRebuild();
    EXPECT_FALSE(CheckStackOrthoCompensation(*c.Tree, *c.Body));
    EXPECT_EQ(x->Value(), 5);
    EXPECT_EQ(y->Value(), 5);
    EXPECT_EQ(z->Value(), 5);
}

TEST_F(QvIndiconsUtils, RasterPlacement) {
    struct TCase {
        const char* Why;
        TQvProfile Profil;
        TVector3D Offset; // destination centre minus connector centre
        TVector3D PieceOffset;
        TVector3D Move;
    };
    const TCase cases[] = {
        {"exactly half a raster stays", apQv25D, {12.5, -12.5, 0}, {}, {0, 0, 0}},
        {"just beyond half a raster moves one", apQv25D, {12.6, -12.6, 30}, {}, {-25, 25, -25}},
        {"a kit profile moves in 1 mm steps", apKB25D, {2.4, -0.6, 0.5}, {}, {-2, 1, 0}},
        {"a fitting piece adds its offset in its own axes",
         apQv25D,
         {0, 0, 0},
         {1, 0, -2},
         {-25, 0, -50}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvContainer tree("K", apNone);
        auto* con = new TQvFrameConnector();
        con->Init("FC", c.Profil);
        tree.Add(con);
        if (c.PieceOffset != TVector3D{}) {
            auto* ps = new TQvCustomPassstueck("PS", apNone);
            ps->SetFrameDestOffset(c.PieceOffset[0], c.PieceOffset[1], c.PieceOffset[2]);
            ps->RX180();
            tree.Add(ps);
        }
        ASSERT_NE(con->Align(), alNone);
        TQvFrameDestinator dest("Ziel", c.Profil, alZ);
        dest.Move(SubtractVector3D(AddVector3D(con->Center(), c.Offset), dest.Center()));
        const TVector3D before = dest.Center();
        ASSERT_TRUE(PlaceIndiconsOnRaster(&tree, con, &dest));
        const TVector3D moved = SubtractVector3D(dest.Center(), before);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(moved[k], c.Move[k], 1e-9) << k;
        }
    }
    // A connector without alignment, or without a raster, moves nothing.
    TQvFrameConnector tilted;
    tilted.Init("FC", apQv25D);
    tilted.Transform(std::string_view("RX30"));
    TQvFrameDestinator dest("Ziel", apQv25D, alZ);
    dest.Move(40, 0, 0);
    EXPECT_FALSE(PlaceIndiconsOnRaster(nullptr, &tilted, &dest));
    TQvFrameConnector none;
    none.Init("FC", apNone);
    EXPECT_FALSE(PlaceIndiconsOnRaster(nullptr, &none, &dest));
    EXPECT_NEAR(dest.Center()[0], 40 + 25, 1e-9);
}

TEST_F(QvIndiconsUtils, PostAdjustmentUnlocksOnDemandAndRelocks) {
    TShiftConsole s;
    for (TQvVariator* v : {s.X, s.Y, s.Z}) {
        v->SetTag(tgLocked);
        v->SetTag(tgUnlockOnDemand);
    }
    auto d = DestBelow(*s.C.Body, TVector3D{-1, -2, -3});
    int count = 0;
    bool seenUnlocked = false;
    auto cb = [&](TObject*, int, int, double, double) {
        seenUnlocked = seenUnlocked || (s.X->Tagged(tgTempUnlocked) && !s.X->Tagged(tgLocked));
        return true;
    };
    EXPECT_TRUE(CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, cb, count, 20));
    EXPECT_TRUE(seenUnlocked);
    EXPECT_NEAR(s.Z->Value(), 3, Eps);
    for (TQvVariator* v : {s.X, s.Y, s.Z}) {
        EXPECT_TRUE(v->Tagged(tgLocked));
        EXPECT_FALSE(v->Tagged(tgTempUnlocked));
    }
}

TEST_F(QvIndiconsUtils, TemporaryDestinatorAtTheNearestDock) {
    // Pass 2 moves what is not in the body's chain: a shift behind the body carries the
    // connector.
    TTestConsole c;
    c.Var<TQvVariatorTranslateX>("TX");
    c.Finish();
    c.Var<TQvVariatorTranslateX>("TX2");
    auto* con = new TQvElementConnector();
    con->Init("EC", apQv25D, 5);
    c.Tree->AddRef(con, -1);
    c.Tree->StackRebuild();
    TQvContainer docks("Docks", apNone);
    const double xs[] = {200, con->Center()[0] + 30, -300};
    for (double x : xs) {
        auto* d = new TQvDock("D", apQv25D, alZ, nullptr, false, false);
        d->Move(x - d->Center()[0], con->Center()[1] - d->Center()[1],
                con->NMinus(alZ) - d->NMinus(alZ));
        docks.Add(d);
    }
    EXPECT_LT(ConnectorDockDistance(*con, *docks.GetElement(1)),
              ConnectorDockDistance(*con, *docks.GetElement(0)));
    auto vars = c.Vars();
    int count = 0;
    CalcIndiconsAdjustment(c.Tree.get(), *vars, c.Body, nullptr, &docks, nullptr, false, count, 20,
                           2);
    ASSERT_EQ(docks.Count(), 2) << "the nearest dock left the list";
    EXPECT_NEAR(docks.GetElement(0)->Center()[0], 200, 1e-9);
    EXPECT_NEAR(docks.GetElement(1)->Center()[0], -300, 1e-9);
    EXPECT_TRUE(con->TempDestExists);
    EXPECT_NEAR(con->TempDest[0], xs[1], 1e-6);
}

TEST_F(QvIndiconsUtils, PostAdjustStateIsProcessWide) {
    TShiftConsole s;
    auto d = DestBelow(*s.C.Body, TVector3D{-1, 0, 0});
    PostAdjustRasterShifts = 9;
    TQvProfile during = apNone;
    int count = 0;
    auto cb = [&](TObject*, int, int, double, double) {
        during = PostAdjustProfile;
        ++PostAdjustRasterShifts;
        int inner = 0;
        EXPECT_ANY_THROW(CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, nullptr, inner, 20))
            << "a nested post-adjustment would overwrite the state";
        return true;
    };
    EXPECT_TRUE(CalcIndiconsPostAdjustment(s.C.Body, d.get(), nullptr, cb, count, 20));
    EXPECT_EQ(during, apQv25D);
    EXPECT_EQ(PostAdjustProfile, apNone);
    EXPECT_GE(PostAdjustRasterShifts, 1) << "reset at the start, kept afterwards";
    EXPECT_LT(PostAdjustRasterShifts, 9);
}

TEST_F(QvIndiconsUtils, FailureTextsInGerman) {
    EXPECT_EQ(GetAdjustmentFailedText(), "Adaption lässt sich nicht wie gefordert einstellen");
    EXPECT_EQ(GetTooFewVariatorsText(),
              "nicht genügend Variatoren oder ungünstige Ausgangseinstellung");
    EXPECT_EQ(GetVariatorsTooCoarseText(), "Variatoren lassen sich nicht fein genug einstellen");
}

namespace {
// A console whose adjustment hooks count their calls and may raise.
class THookedTree : public TQvTreeContainer {
public:
    using TQvTreeContainer::TQvTreeContainer;
    int AfterCalls = 0;
    bool RaiseBefore = false;

protected:
    void OnBeforePostAdjustment() override {
        if (RaiseBefore) {
            throw TQvElement::eMinor("Haken");
        }
    }
    void OnAfterPreAdjustment() override { ++AfterCalls; }
    void OnAfterPostAdjustment() override { ++AfterCalls; }
};
} // namespace

TEST_F(QvIndiconsUtils, HooksAndStateSurviveARaisingStep) {
    THookedTree tree("K", apNone);
    auto* top = new TQvElement();
    top->InitLWH("Top", apNone, 30, 30, 30);
    tree.AddRef(top, -1);
    tree.AddRef(new TQvVariatorRotateX("RX", 0, 0, 0, 1), -1);
    auto* tilt = new TQvDummy("Offset", apNone, 0, 0, 0);
    tilt->SetStackOffsSeq("RX10");
    tree.AddRef(tilt, -1);
    auto* body = new TQvElement();
    body->InitLWH("Body", apNone, 30, 30, 30);
    tree.AddRef(body, -1);
    tree.StackRebuild();
    auto vars = TQvVariatorList::CreateFrom(tree, true);
    auto raising = [](TObject*, int, int, double, double) -> bool {
        throw TQvElement::eMinor("Abbruch");
    };
    int count = 0;
    EXPECT_THROW(CalcIndiconsPreAdjustment(&tree, body, *vars, raising, false, count, 20),
                 TQvElement::eMinor);
    EXPECT_EQ(tree.AfterCalls, 1) << "the after hook runs on every exit";
    EXPECT_FALSE((*vars)[0]->FixedTemp());

    TQvFrameDestinator dest("Ziel", apQv25D, alZMinus);
    tree.RaiseBefore = true;
    EXPECT_THROW(CalcIndiconsPostAdjustment(body, &dest, nullptr, nullptr, count, 20),
                 TQvElement::eMinor);
    EXPECT_EQ(PostAdjustProfile, apNone);
    tree.RaiseBefore = false;
    EXPECT_NO_THROW(CalcIndiconsPostAdjustment(body, &dest, nullptr, nullptr, count, 20))
        << "the raising start left no post-adjustment running";
    EXPECT_EQ(tree.AfterCalls, 2);
}

TEST_F(QvIndiconsUtils, CompensationMoleculeTurnsTheBodyBack) {
    // The molecule's turns undo a tilt above it; the stack turns what hangs below a turn back
    // by its value, so they take the values of the inverse turn.
    const char* tilts[] = {"RX20", "RY-15", "RX10 RY12", "RZ30 RX15", "RY90 RX10"};
    for (const char* t : tilts) {
        SCOPED_TRACE(t);
        TTestConsole c;
        c.Offset(t);
        auto* mol = new TQvKinMolecule("Ausgleich", apNone);
        mol->SetTag(tgStackOrthoCompensation);
        mol->AddRef(new TQvVariatorRotateX("X", 0, 0, 0, 1), -1);
        mol->AddRef(new TQvVariatorRotateY("Y", 0, 0, 0, 1), -1);
        mol->AddRef(new TQvVariatorRotateZ("Z", 0, 0, 0, 1), -1);
        c.Tree->AddRef(mol, -1);
        c.Finish();
        EXPECT_TRUE(CheckStackOrthoCompensation(*c.Tree, *c.Body));
        const TVector3D z = TransformDirection3D(TVector3D{0, 0, 1}, c.Body->TM());
        EXPECT_LT(AngleDeg3D(z, TQvAlignHelper::UnitVector(QvAlignOfVector(z))), 1e-6);
    }
    // Already aligned: the turns go to 0 and stay there.
    TTestConsole c;
    auto* mol = new TQvKinMolecule("Ausgleich", apNone);
    mol->SetTag(tgStackOrthoCompensation);
    auto* x = static_cast<TQvVariator*>(mol->AddRef(new TQvVariatorRotateX("X", 0, 0, 3, 1), -1));
    mol->AddRef(new TQvVariatorRotateY("Y", 0, 0, 0, 1), -1);
    mol->AddRef(new TQvVariatorRotateZ("Z", 0, 0, 0, 1), -1);
    c.Tree->AddRef(mol, -1);
    c.Finish();
    EXPECT_TRUE(CheckStackOrthoCompensation(*c.Tree, *c.Body));
    EXPECT_EQ(x->Value(), 0);
    // A pre-adjustment the compensation settles runs no pass: the caller's count stays.
    auto vars = c.Vars();
    int count = 7;
    x->SetValue(3);
    c.Tree->StackRebuild();
    EXPECT_TRUE(CalcIndiconsPreAdjustment(c.Tree.get(), c.Body, *vars, nullptr, false, count, 20));
    EXPECT_EQ(count, 7);
    EXPECT_EQ(x->Value(), 0);
}
