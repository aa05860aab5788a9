// Dense linear systems A*x = B of small dimension: eight methods and a checked best-of-three
// solve, with one solver per thread and call site.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RtlClasses.h"

using TLEVector = std::vector<double>;
using TLEMatrix = std::vector<TLEVector>;

class TLinEquation : public TObject {
    QV_CLASS(TLinEquation, TObject)
public:
    TLinEquation() = default;
    ~TLinEquation() override;

    int InUseCount() const { return FInUseCount; }
    int Dim() const { return FDim; }
    // A new dimension zeroes every array; the same one keeps them.
    void SetDim(int N);
    // Every entry 0, the dimension kept.
    void Clear();
    void Assign(const TLEMatrix& _A, const TLEVector& _B);

    // The system as the caller fills it; no method changes it.
    TLEMatrix& A() { return GlobalA; }
    TLEVector& B() { return GlobalB; }
    const TLEVector& Res() const { return GlobalR; }

    bool NaiveGauss();
    bool PivotingGauss();
    bool NaiveGaussJordan();
    bool PivotingGaussJordan();
    bool InverseMatrix();
    bool SolveLU();
    // Iterative, from the current result, at most 1001 sweeps.
    bool GaussSeidel();
    bool Jacobi();
    // SolveLU, PivotingGauss, PivotingGaussJordan until one result passes the residual test;
    // entries below MinValue become 0, an entry of MaxValue or more fails (0 turns either off).
    bool SolveBest(double MinValue, double MaxValue);
    bool SolveBest(const TLEVector& RS, TLEVector& Res);

private:
    class TSolveGuard;
    template <typename TMethod> bool Solve(TMethod Method);
    void BackSubstitute();
    int ChoosePivotRow(int I) const;
    // Row J minus the multiple of row I that clears column I.
    void EliminateBelow(int I, int J);
    // Brings the pivot row of column I up (with the right side, or with Companion's rows);
    // false for a zero pivot.
    bool PivotRows(int I, TLEMatrix* Companion);
    bool AcceptSolution(double MinValue, double MaxValue);

    int FInUseCount = 0;
    TLEMatrix LocalA;
    TLEVector LocalB;
    TLEMatrix TempM;
    TLEVector TempV;
    int FDim = 0;
    TLEMatrix GlobalA;
    TLEVector GlobalB;
    TLEVector GlobalR;
};

// The reason of the calling thread's last failed solve; empty after a success.
std::string LinEquationLastError();

// A calling module's per-thread solver: declare "thread_local TLinEquationCell Cell;". It
// remembers where the thread's object list keeps the solver, so that a renewed registry is
// noticed instead of a freed solver being used.
struct TLinEquationCell {
    TLinEquation* Obj = nullptr;
    int Index = -1;
};
// The solver of this thread and cell, created on first use with Dim and owned by the thread's
// entry in the thread registry (the thread must be registered).
TLinEquation& GetThreadLinEquation(int Dim, TLinEquationCell& Cell);
