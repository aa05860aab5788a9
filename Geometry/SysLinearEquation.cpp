// Dense linear systems A*x = B of small dimension: eight methods and a checked best-of-three
// solve, with one solver per thread and call site.
#include "SysLinearEquation.h"

#include <cmath>
#include <utility>

#include "SysRtti.h"
#include "SysThread.h"

// Solves small dense systems by elimination, inversion, LU factors or repeated sweeps. The caller
// fills GlobalA and GlobalB; each method runs through Solve, whose guard copies them into LocalA
// and LocalB, and leaves its answer in GlobalR. Because the originals survive, SolveBest can try
// one method after another and test each answer against the untouched system. The working arrays
// belong to the object, so one object serves one solve at a time, and GetThreadLinEquation hands
// out an object per thread and cell.
QV_RTTI_CLASS(SysLinearEquation, TLinEquation) {}

namespace {

// Per thread: solvers run on several threads at once.
thread_local std::string LastError;

double SafeDivide(double A, double C) {
    return C == 0 ? 0 : A / C;
}

void Fill(TLEMatrix& M, double V) {
    for (TLEVector& row : M) {
        std::fill(row.begin(), row.end(), V);
    }
}

} // namespace

std::string LinEquationLastError() {
    return LastError;
}

// Marks the object in use for one solve and copies the caller's system into the working
// arrays; the mark is taken off on every exit.
class TLinEquation::TSolveGuard {
public:
    explicit TSolveGuard(TLinEquation& E) : FE(E) {
        // All methods share the working arrays, so a nested solve on the same object would
        // overwrite the outer one's rows. Both checks stand before the increment, while the count
        // is still unchanged.
        QV_ASSERT_MSG(E.FInUseCount == 0, "TLinEquation: solve while in use");
        QV_ASSERT_MSG(E.FDim >= 1, "TLinEquation: no dimension");
        ++E.FInUseCount;
        E.LocalA = E.GlobalA;
        E.LocalB = E.GlobalB;
        // InverseMatrix and SolveLU set only the diagonal of TempM to 1 and rely on zeros
        // elsewhere.
        Fill(E.TempM, 0);
        std::fill(E.TempV.begin(), E.TempV.end(), 0);
    }
    ~TSolveGuard() { --FE.FInUseCount; }
    TSolveGuard(const TSolveGuard&) = delete;
    TSolveGuard& operator=(const TSolveGuard&) = delete;

private:
    TLinEquation& FE;
};

template <typename TMethod> bool TLinEquation::Solve(TMethod Method) {
    LastError.clear();
    TSolveGuard guard(*this);
    return Method();
}

TLinEquation::~TLinEquation() {
    SetDim(0);
}

void TLinEquation::SetDim(int N) {
    QV_ASSERT(N >= 0);
    if (N == FDim) {
        return;
    }
    FDim = N;
    auto n = static_cast<std::size_t>(N);
    for (TLEMatrix* m : {&LocalA, &TempM, &GlobalA}) {
        m->assign(n, TLEVector(n, 0.0));
    }
    for (TLEVector* v : {&LocalB, &TempV, &GlobalB, &GlobalR}) {
        v->assign(n, 0.0);
    }
}

void TLinEquation::Clear() {
    int n = FDim;
    // The detour through 0 is needed because SetDim returns at once for an unchanged dimension and
    // would zero nothing.
    SetDim(0);
    SetDim(n);
}

void TLinEquation::Assign(const TLEMatrix& _A, const TLEVector& _B) {
    // The input may be larger than the system; only its leading FDim x FDim block and the first
    // FDim right-side entries are taken.
    QV_ASSERT(static_cast<int>(_A.size()) >= FDim && static_cast<int>(_B.size()) >= FDim);
    for (int i = 0; i < FDim; ++i) {
        QV_ASSERT(static_cast<int>(_A[i].size()) >= FDim);
        std::copy_n(_A[i].begin(), FDim, GlobalA[i].begin());
        GlobalB[i] = _B[i];
    }
}

// Expects LocalA to be upper triangular and solves from the last row up, since row i needs every
// later unknown. Rows {4, 3 | 11} and {0, -0.5 | -0.5} give 1 for the second unknown, then (11 - 3
// * 1) / 4 = 2 for the first.
void TLinEquation::BackSubstitute() {
    int n = FDim;
    GlobalR[n - 1] = LocalB[n - 1] / LocalA[n - 1][n - 1];
    for (int i = n - 2; i >= 0; --i) {
        double s = LocalB[i];
        for (int j = i + 1; j < n; ++j) {
            s -= LocalA[i][j] * GlobalR[j];
        }
        GlobalR[i] = s / LocalA[i][i];
    }
}

int TLinEquation::ChoosePivotRow(int I) const {
    int row = I;
    for (int j = I + 1; j < FDim; ++j) {
        // The largest entry as pivot keeps the multipliers in EliminateBelow at magnitude 1 or
        // less, which limits the growth of rounding errors. On a tie the upper row stays.
        if (std::fabs(LocalA[j][I]) > std::fabs(LocalA[row][I])) {
            row = j;
        }
    }
    return row;
}

void TLinEquation::EliminateBelow(int I, int J) {
    double e = LocalA[J][I] / LocalA[I][I];
    for (int k = I; k < FDim; ++k) {
        LocalA[J][k] -= e * LocalA[I][k];
    }
    LocalB[J] -= e * LocalB[I];
}

bool TLinEquation::PivotRows(int I, TLEMatrix* Companion) {
    int d = ChoosePivotRow(I);
    if (LocalA[d][I] == 0) {
        LastError = "Singular matrix!";
        return false;
    }
    if (d != I) {
        std::swap(LocalA[I], LocalA[d]);
        // With a companion the right side stays unswapped: the companion records the row
        // exchanges, and InverseMatrix multiplies it by GlobalB in the original order.
        if (Companion) {
            std::swap((*Companion)[I], (*Companion)[d]);
        } else {
            std::swap(LocalB[I], LocalB[d]);
        }
    }
    return true;
}

// Never exchanges rows, so it fails on a zero pivot even where a solution exists, as for {{0, 1},
// {1, 0}}.
bool TLinEquation::NaiveGauss() {
    return Solve([this] {
        int n = FDim;
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (LocalA[i][i] == 0) {
                    LastError = "Pivot must be not 0!";
                    return false;
                }
                EliminateBelow(i, j);
            }
        }
        BackSubstitute();
        return true;
    });
}

// For {{2, 1}, {4, 3}} and B = {5, 11} the rows are exchanged, the factor is 2 / 4 = 0.5, the
// lower row becomes {0, -0.5 | -0.5}, and BackSubstitute yields (2, 1).
bool TLinEquation::PivotingGauss() {
    return Solve([this] {
        int n = FDim;
        for (int i = 0; i < n - 1; ++i) {
            if (!PivotRows(i, nullptr)) {
                return false;
            }
            for (int j = i + 1; j < n; ++j) {
                EliminateBelow(i, j);
            }
        }
        BackSubstitute();
        return true;
    });
}

namespace {

// Divides row I by its pivot and clears column I from every other row (of A and, when given,
// of a companion matrix or right side).
void JordanStep(TLEMatrix& A, TLEVector* B, TLEMatrix* M, int I) {
    int n = static_cast<int>(A.size());
    // Saved first, because the loop turns A[I][I] itself into 1; the factor f below is saved for
    // the same reason.
    double d = A[I][I];
    for (int k = 0; k < n; ++k) {
        A[I][k] /= d;
        if (M) {
            (*M)[I][k] /= d;
        }
    }
    if (B) {
        (*B)[I] /= d;
    }
    for (int j = 0; j < n; ++j) {
        if (j == I) {
            continue;
        }
        double f = A[j][I];
        for (int k = 0; k < n; ++k) {
            A[j][k] -= f * A[I][k];
            if (M) {
                (*M)[j][k] -= f * (*M)[I][k];
            }
        }
        if (B) {
            (*B)[j] -= f * (*B)[I];
        }
    }
}

} // namespace

bool TLinEquation::NaiveGaussJordan() {
    return Solve([this] {
        for (int i = 0; i < FDim; ++i) {
            if (LocalA[i][i] == 0) {
                LastError = "Pivot must be not 0!";
                return false;
            }
            JordanStep(LocalA, &LocalB, nullptr, i);
        }
        // After the last step LocalA is the identity, so the right side is the solution and needs
        // no back substitution.
        GlobalR = LocalB;
        return true;
    });
}

bool TLinEquation::PivotingGaussJordan() {
    return Solve([this] {
        for (int i = 0; i < FDim; ++i) {
            // Looks only at rows from i down, so the columns already finished stay cleared. Here
            // the last column is tested for a zero pivot too, which PivotingGauss does not do.
            if (!PivotRows(i, nullptr)) {
                return false;
            }
            JordanStep(LocalA, &LocalB, nullptr, i);
        }
        GlobalR = LocalB;
        return true;
    });
}

bool TLinEquation::InverseMatrix() {
    return Solve([this] {
        int n = FDim;
        for (int i = 0; i < n; ++i) {
            TempM[i][i] = 1;
        }
        for (int i = 0; i < n; ++i) {
            if (!PivotRows(i, &TempM)) {
                return false;
            }
            JordanStep(LocalA, nullptr, &TempM, i);
        }
        for (int i = 0; i < n; ++i) {
            double s = 0;
            for (int j = 0; j < n; ++j) {
                // TempM now holds the inverse. For {{0, 2}, {4, 0}} it is {{0, 0.25}, {0.5, 0}},
                // and B = {6, 8} gives (2, 3).
                s += TempM[i][j] * GlobalB[j];
            }
            GlobalR[i] = s;
        }
        return true;
    });
}

// Splits the matrix into a lower factor in TempM, with 1 on its diagonal, and an upper factor left
// in LocalA. TempV takes the forward solution of the lower factor, from which the upper one yields
// GlobalR.
bool TLinEquation::SolveLU() {
    return Solve([this] {
        try {
            int n = FDim;
            for (int i = 0; i < n; ++i) {
                TempM[i][i] = 1;
            }
            for (int j = 0; j < n - 1; ++j) {
                double c = LocalA[j][j];
                int f = j;
                // The diagonal element is kept unless it is practically zero; then the first
                // usable row below is taken, not the largest. SolveBest follows up with methods
                // that pick the largest pivot.
                if (std::fabs(c) < 1e-15) {
                    for (int k = j + 1; k < n; ++k) {
                        if (std::fabs(LocalA[k][j]) > 1e-15) {
                            c = LocalA[k][j];
                            f = k;
                            break;
                        }
                    }
                }
                if (c == 0) {
                    LastError = "Singular matrix!";
                    return false;
                }
                if (f > j) {
                    std::swap(LocalA[j], LocalA[f]);
                    // Only multipliers already stored, left of column j, move with their rows;
                    // exchanging whole rows would displace the 1s on the diagonal.
                    for (int k = 0; k < j; ++k) {
                        std::swap(TempM[j][k], TempM[f][k]);
                    }
                    std::swap(LocalB[j], LocalB[f]);
                }
                for (int k = j + 1; k < n; ++k) {
                    double g = LocalA[k][j] / LocalA[j][j];
                    TempM[k][j] = g;
                    for (int l = j; l < n; ++l) {
                        LocalA[k][l] -= g * LocalA[j][l];
                    }
                }
            }
            TempV[0] = LocalB[0] / TempM[0][0];
            for (int j = 1; j < n; ++j) {
                double s = LocalB[j];
                for (int k = 0; k < j; ++k) {
                    s -= TempM[j][k] * TempV[k];
                }
                TempV[j] = s / TempM[j][j];
            }
            // A zero last pivot sets the last unknown to 0. For {{1, 1}, {1, 1}} and B = {2, 2}
            // this gives (2, 0), which fits; with B = {2, 3} it does not, and SolveBest's residual
            // test rejects it.
            GlobalR[n - 1] = SafeDivide(TempV[n - 1], LocalA[n - 1][n - 1]);
            for (int i = n - 2; i >= 0; --i) {
                double s = TempV[i];
                for (int j = i + 1; j < n; ++j) {
                    s -= LocalA[i][j] * GlobalR[j];
                }
                GlobalR[i] = s / LocalA[i][i];
            }
            return true;
        } catch (const std::exception& e) {
            LastError = e.what();
            return false;
        }
    });
}

namespace {

constexpr int MaxSweeps = 1000;
constexpr double SweepTolerance = 1e-15;

// Sweeps until no component moves by more than the tolerance; ZeroDiagonal answers a zero
// diagonal element (false stops the method).
template <typename TZeroDiagonal>
bool Iterate(const TLEMatrix& A, const TLEVector& B, TLEVector& Res, TLEVector& Prev,
             TZeroDiagonal ZeroDiagonal, const char* DivergedText) {
    int n = static_cast<int>(B.size());
    for (int sweep = 1;; ++sweep) {
        for (int j = 0; j < n; ++j) {
            Prev[j] = Res[j];
            double s = 0;
            for (int k = 0; k < n; ++k) {
                if (k != j) {
                    // Res is updated in place, so this sum already uses the new values of earlier
                    // components; Prev serves only the convergence test. From (0, 0), {{4, 1}, {1,
                    // 3}} with B = {6, 7} gives 1.5, then (7 - 1.5) / 3 = 1.8333, on the way to
                    // (1, 2).
                    s += A[j][k] * Res[k];
                }
            }
            if (A[j][j] != 0) {
                Res[j] = (B[j] - s) / A[j][j];
            } else if (!ZeroDiagonal(Res[j])) {
                return false;
            }
        }
        bool converged = true;
        for (int j = 0; j < n; ++j) {
            // The tolerance is absolute. From magnitude 8 upward neighbouring doubles lie further
            // apart than 1e-15, so such a component must repeat exactly.
            converged = converged && std::fabs(Prev[j] - Res[j]) <= SweepTolerance;
        }
        if (converged) {
            return true;
        }
        if (sweep > MaxSweeps) {
            LastError = DivergedText;
            return false;
        }
    }
}

} // namespace

bool TLinEquation::GaussSeidel() {
    return Solve([this] {
        return Iterate(
            LocalA, LocalB, GlobalR, TempV,
            [](double& R) {
                R = 1;
                return true;
            },
            "Linear Equation System is not Konvergen!");
    });
}

// Uses the same in-place sweep as GaussSeidel; the difference is that a zero diagonal element ends
// the solve here, while there the unknown is set to 1.
bool TLinEquation::Jacobi() {
    return Solve([this] {
        return Iterate(
            LocalA, LocalB, GlobalR, TempV,
            [](double&) {
                LastError = "There's many or no solution!";
                return false;
            },
            "Linear Equation System is divergen!");
    });
}

bool TLinEquation::AcceptSolution(double MinValue, double MaxValue) {
    double m = 0;
    for (double r : GlobalR) {
        // Elimination can divide by a zero last pivot and leave infinity or NaN, which must be
        // refused before the comparisons below.
        if (!std::isfinite(r) || (MaxValue > 0 && std::fabs(r) >= MaxValue)) {
            return false;
        }
        m = std::max(m, std::fabs(r));
    }
    for (int i = 0; i < FDim; ++i) {
        double r = GlobalB[i];
        for (int j = 0; j < FDim; ++j) {
            r -= GlobalA[i][j] * GlobalR[j];
        }
        // The allowed residual grows with the largest unknown: for 100 it is 1e-6. An all-zero
        // result passes only if it fits exactly.
        if (std::fabs(r) > m * 1e-8) {
            return false;
        }
    }
    // Rounding small entries to 0 comes after the residual test, which has to judge the values as
    // solved.
    for (double& r : GlobalR) {
        if (std::fabs(r) < MinValue) {
            r = 0;
        }
    }
    return true;
}

bool TLinEquation::SolveBest(double MinValue, double MaxValue) {
    bool (TLinEquation::*const methods[])() = {&TLinEquation::SolveLU, &TLinEquation::PivotingGauss,
                                               &TLinEquation::PivotingGaussJordan};
    for (auto method : methods) {
        try {
            // Every method starts again from the global arrays, so a failed attempt leaves nothing
            // behind for the next. After a final false GlobalR may still hold a rejected result.
            if ((this->*method)() && AcceptSolution(MinValue, MaxValue)) {
                return true;
            }
        } catch (const std::exception&) {
            // counts as this method's failure
        }
    }
    return false;
}

bool TLinEquation::SolveBest(const TLEVector& RS, TLEVector& Res) {
    QV_ASSERT_MSG(static_cast<int>(RS.size()) == FDim, "SolveBest: right side of wrong size");
    // The matrix is kept, so several right sides can be solved in turn. Res is copied even on
    // failure; go by the returned flag.
    GlobalB = RS;
    bool r = SolveBest(0, 0);
    Res = GlobalR;
    return r;
}

TLinEquation& GetThreadLinEquation(int Dim, TLinEquationCell& Cell) {
    TSysThreadOwnedThreadVarList& owned = ThreadOwnedObjects();
    // The index is checked before the entry is read, and the pointer is only compared, not
    // followed, since the object may be gone.
    if (Cell.Obj && !(Cell.Index < owned.Count() && owned.Items(Cell.Index) == Cell.Obj)) {
        Cell = {}; // the registry was freed and made anew since
    }
    if (!Cell.Obj) {
        auto e = std::make_unique<TLinEquation>();
        e->SetDim(Dim);
        // The pointer and the index are taken before Add: afterwards e is empty and the count has
        // moved on.
        Cell = {e.get(), owned.Count()};
        owned.Add(std::move(e));
    } else {
        // An existing solver keeps its former entries, so a caller must fill the whole system
        // again. A cell is tied to one dimension.
        QV_ASSERT_MSG(Cell.Obj->Dim() == Dim, "GetThreadLinEquation: other dimension");
        QV_ASSERT_MSG(Cell.Obj->InUseCount() == 0, "GetThreadLinEquation: in use");
    }
    return *Cell.Obj;
}
