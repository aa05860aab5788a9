// Tests of the linear equation solvers.
#include <gtest/gtest.h>

#include <thread>

#include "SysLinearEquation.h"
#include "SysThread.h"

namespace {

using TMethod = bool (TLinEquation::*)();

// Pairs a solver with its name, because a member pointer prints nothing useful when a check fails.
struct TNamedMethod {
    const char* Name;
    TMethod Method;
};

// These four must cope with a zero on the diagonal. The naive ones are left out since they are
// expected to fail there.
const TNamedMethod PivotingMethods[] = {
    {"PivotingGauss", &TLinEquation::PivotingGauss},
    {"PivotingGaussJordan", &TLinEquation::PivotingGaussJordan},
    {"InverseMatrix", &TLinEquation::InverseMatrix},
    {"SolveLU", &TLinEquation::SolveLU},
};

// The dimension is taken from the right side and set before the values are assigned, so a reused
// solver fits the new system.
void SetSystem(TLinEquation& E, const TLEMatrix& A, const TLEVector& B) {
    E.SetDim(static_cast<int>(B.size()));
    E.Assign(A, B);
}

} // namespace

TEST(LinEquation, SwappedRowsNeedPivoting) {
    TLinEquation e;
    // The first equation reads y = 1 and the second x = 2, so the answer is (2, 1). The first
    // pivot is 0, which forces a row exchange.
    SetSystem(e, {{0, 1}, {1, 0}}, {1, 2});
    // The system is set once for the whole loop, so each method must work on copies and leave A
    // and B as they were.
    for (const auto& m : PivotingMethods) {
        EXPECT_TRUE((e.*m.Method)()) << m.Name;
        EXPECT_EQ(e.Res(), (TLEVector{2, 1})) << m.Name;
        // A success also has to leave the error text empty.
        EXPECT_EQ(LinEquationLastError(), "") << m.Name;
    }
    // Without an exchange of rows these methods meet the pivot 0 in the first column and give up.
    for (TMethod naive : {&TLinEquation::NaiveGauss, &TLinEquation::NaiveGaussJordan}) {
        EXPECT_FALSE((e.*naive)());
        EXPECT_EQ(LinEquationLastError(), "Pivot must be not 0!");
    }
    EXPECT_EQ(e.A(), (TLEMatrix{{0, 1}, {1, 0}})); // the caller's system stays
    // A method that fails must release its hold on the solver as well.
    EXPECT_EQ(e.InUseCount(), 0);
}

TEST(LinEquation, SingularAndIterative) {
    TLinEquation e;
    // The rows are multiples of the first, and the right side 4 instead of 3 contradicts them, so
    // there is no solution at all.
    SetSystem(e, {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}, {1, 2, 4});
    for (const auto& m : PivotingMethods) {
        EXPECT_FALSE((e.*m.Method)()) << m.Name;
        EXPECT_EQ(LinEquationLastError(), "Singular matrix!") << m.Name;
    }
    EXPECT_FALSE(e.SolveBest(0, 0));

    // The solution is (1, 1, 1): 4 + 1 = 5, 1 + 5 + 1 = 7 and 1 + 3 = 4. Each diagonal element
    // outweighs the rest of its row, which guarantees that both iterations converge.
    SetSystem(e, {{4, 1, 0}, {1, 5, 1}, {0, 1, 3}}, {5, 7, 4});
    for (TMethod it : {&TLinEquation::GaussSeidel, &TLinEquation::Jacobi}) {
        // Clearing and assigning again gives both iterations the same start.
        e.Clear();
        e.Assign({{4, 1, 0}, {1, 5, 1}, {0, 1, 3}}, {5, 7, 4});
        ASSERT_TRUE((e.*it)());
        for (double r : e.Res()) {
            EXPECT_NEAR(r, 1, 1e-14);
        }
    }
    SetSystem(e, {{0, 1}, {1, 0}}, {1, 2});
    e.Clear();
    e.Assign({{0, 1}, {1, 0}}, {1, 2});
    // Jacobi divides by the diagonal, which is zero here.
    EXPECT_FALSE(e.Jacobi());
    EXPECT_EQ(LinEquationLastError(), "There's many or no solution!");
    EXPECT_TRUE(e.GaussSeidel()); // a zero diagonal element gives its component the value 1
    EXPECT_EQ(e.Res(), (TLEVector{1, 1}));
    // The solution (1, 1) exists, but the elements beside the diagonal are three times as large.
    // The Jacobi error grows threefold with each step and the Gauss-Seidel error ninefold.
    SetSystem(e, {{1, 3}, {3, 1}}, {4, 4});
    e.Clear();
    e.Assign({{1, 3}, {3, 1}}, {4, 4});
    EXPECT_FALSE(e.Jacobi());
    EXPECT_EQ(LinEquationLastError(), "Linear Equation System is divergen!");
    e.Clear();
    e.Assign({{1, 3}, {3, 1}}, {4, 4});
    EXPECT_FALSE(e.GaussSeidel());
    EXPECT_EQ(LinEquationLastError(), "Linear Equation System is not Konvergen!");
}

TEST(LinEquation, LUTakesTheFirstUsableLowerRow) {
    TLinEquation e;
    // The solution is (1, 1, 1) up to rounding. Dividing by 1e-16 would drown the other elements,
    // so the first row cannot supply the pivot; the second row offers 1 and the third 5.
    SetSystem(e, {{1e-16, 1, 0}, {1, 1, 0}, {5, 0, 1}}, {1, 2, 6});
    ASSERT_TRUE(e.SolveLU());
    EXPECT_NEAR(e.Res()[0], 1, 1e-12);
    EXPECT_NEAR(e.Res()[1], 1, 1e-12);
    EXPECT_NEAR(e.Res()[2], 1, 1e-12);
}

TEST(LinEquation, SolveBestLimitsAndZeroRightSide) {
    TLinEquation e;
    // Exact solution (1, 1e-4, 2).
    SetSystem(e, {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}, {1.0001, 2.0001, 3});
    // Results smaller than the first argument are replaced by an exact 0, here 1e-4 against 1e-3.
    // The 0 as second argument sets no upper limit.
    ASSERT_TRUE(e.SolveBest(1e-3, 0));
    EXPECT_NEAR(e.Res()[0], 1, 1e-12);
    EXPECT_EQ(e.Res()[1], 0);
    EXPECT_NEAR(e.Res()[2], 2, 1e-12);
    SetSystem(e, {{1, 0}, {0, 1}}, {10, 3});
    // The largest result is 10. A limit of exactly 10 refuses it and 10.5 lets it pass, so results
    // must stay below the limit.
    EXPECT_FALSE(e.SolveBest(0, 10));
    EXPECT_TRUE(e.SolveBest(0, 10.5));
    // A zero right side is a valid question with the answer zero, not a singular system.
    SetSystem(e, {{2, 1}, {1, 3}}, {0, 0});
    EXPECT_TRUE(e.SolveBest(0, 0));
    EXPECT_EQ(e.Res(), (TLEVector{0, 0}));
    TLEVector res;
    // This form brings its own right side for the stored matrix: 2 + 1 = 3 and 1 + 3 = 4.
    EXPECT_TRUE(e.SolveBest({3, 4}, res));
    EXPECT_NEAR(res[0], 1, 1e-15);
    EXPECT_NEAR(res[1], 1, 1e-15);
    // One value does not fit the dimension 2.
    EXPECT_THROW(e.SolveBest({1}, res), EAssertionFailed);
}

TEST(LinEquation, DimensionAndClear) {
    TLinEquation e;
    SetSystem(e, {{1, 2}, {3, 4}}, {5, 6});
    // Setting the dimension it already has keeps the values; the change to 3 further down starts
    // with zeros.
    e.SetDim(2);
    EXPECT_EQ(e.B(), (TLEVector{5, 6}));
    e.Clear();
    EXPECT_EQ(e.Dim(), 2);
    EXPECT_EQ(e.B(), (TLEVector{0, 0}));
    e.SetDim(3);
    EXPECT_EQ(e.A(), (TLEMatrix(3, TLEVector(3, 0.0))));
    TLinEquation empty;
    // A solver without a dimension asserts, and the use count must be 0 even after the exception.
    EXPECT_THROW(empty.PivotingGauss(), EAssertionFailed);
    EXPECT_EQ(empty.InUseCount(), 0);
}

TEST(LinEquation, OneSolverPerThreadAndCell) {
    // A thread_local variable is not captured by the lambdas below: inside a thread the name means
    // that thread's own cell.
    thread_local TLinEquationCell cell;
    TLinEquation* mine = &GetThreadLinEquation(3, cell);
    EXPECT_EQ(&GetThreadLinEquation(3, cell), mine);
    EXPECT_EQ(mine->Dim(), 3);
    // The first call fixed the dimension of this cell at 3, so asking for 2 is an error and does
    // not resize the solver.
    EXPECT_THROW(GetThreadLinEquation(2, cell), EAssertionFailed);
    TLinEquation* other = nullptr;
    std::string otherError = "unset";
    std::thread t([&] {
        // A thread must be registered before it asks for a solver and unregistered before it ends.
        // The last thread of this test shows the refusal without it.
        SysThreadTable().Register(std::this_thread::get_id());
        other = &GetThreadLinEquation(3, cell);
        SetSystem(*other, {{1, 2, 3}, {2, 4, 6}, {3, 6, 9}}, {1, 2, 4});
        other->PivotingGauss();
        otherError = LinEquationLastError();
        SysThreadTable().Unregister(std::this_thread::get_id());
    });
    t.join();
    // Compares the addresses and nothing more, because the other thread has ended and its solver
    // may be gone.
    EXPECT_NE(other, mine);
    EXPECT_EQ(otherError, "Singular matrix!");
    EXPECT_EQ(LinEquationLastError(), ""); // the other thread's failure is not ours
    // The check sits inside the thread function, since an exception leaving it would end the whole
    // program.
    std::thread unregistered(
        [&] { EXPECT_THROW(GetThreadLinEquation(3, cell), EAssertionFailed); });
    unregistered.join();
}

TEST(LinEquation, RenewedRegistryGivesAFreshSolver) {
    thread_local TLinEquationCell cell;
    TLinEquation& first = GetThreadLinEquation(2, cell);
    first.A() = {{2, 0}, {0, 4}};
    first.B() = {2, 4};
    // From here on the reference first must not be used. The cell survives and still has to lead
    // to a valid solver.
    SysThreadFinalize(); // frees the solver with the thread's objects
    SysThreadInitialize();
    TLinEquation& second = GetThreadLinEquation(2, cell);
    EXPECT_EQ(ThreadOwnedObjects().Items(cell.Index), &second);
    // The new solver could land at the old address, so its zero values are the proof that it is
    // fresh.
    EXPECT_EQ(second.B(), (TLEVector{0, 0}));
}
