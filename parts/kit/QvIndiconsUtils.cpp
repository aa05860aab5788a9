// The variator solver: a linear step from finite differences through the stack rebuild, then
// single and pairwise probing searches, bounded by the iteration budget, the callback and the
// build break.
#include "QvIndiconsUtils.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "IAComm.h"
#include "QvPassStueck.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"

// Turns and shifts the variators of a part stack until an element points along its best align and,
// given a destination, meets it in position. The entry points prepare the tree and choose which
// variators are free; CalcIndiconsAdjustment then runs a loop that starts with linear steps and
// falls back to probing one variator, then two at a time. A trial writes variator values, rebuilds
// the stack and measures again, so values written without a rebuild leave stale matrices behind.
// The two globals here and GPostAdjustRunning are process-wide, so post-adjustments cannot nest.
TQvProfile PostAdjustProfile = apNone;
int PostAdjustRasterShifts = 0;

namespace {
// True while a TPostAdjustScope is open; the scope asserts on it, so that a nested one cannot
// overwrite the profile of the first.
bool GPostAdjustRunning = false;
constexpr double Infinite = std::numeric_limits<double>::infinity();

double Round6(double X) {
    return RoundToDecimals(X, 6);
}

bool IsRotation(const TQvVariator* V) {
    return V->InheritsFrom(TQvVariatorRotate::StaticClass());
}
bool IsTranslation(const TQvVariator* V) {
    return V->InheritsFrom(TQvVariatorTranslate::StaticClass());
}

// Entries 0 to 2 are the direction and 3 to 5 the position, as ElementDestVector lays them out.
TVector3D DirPart(const TQvDestVector& V) {
    return {V[0], V[1], V[2]};
}

// The cosine of two direction parts, Fallback when one is (nearly) zero.
double DirCos(const TVector3D& A, const TVector3D& B, double Fallback) {
    // A shift leaves the direction unchanged, so its delta has no angle to compare. The caller's
    // fallback decides then: 1 makes it look parallel in ReorderSolveSet, 0 makes it match no
    // column in BuildSolveMatrix.
    if (VectorLength(A) <= 1e-6 || VectorLength(B) <= 1e-6) {
        return Fallback;
    }
    return CosAngle3D(A, B);
}

// The list order is kept, and the positions in the result are the indexes that TSearch packs into
// its remembered pairs.
std::vector<TQvVariator*> UnfixedOf(const TQvVariatorList& L) {
    std::vector<TQvVariator*> r;
    for (TQvVariator* v : L) {
        if (!v->Fixed()) {
            r.push_back(v);
        }
    }
    return r;
}

int RotationCount(const std::vector<TQvVariator*>& L) {
    return static_cast<int>(std::count_if(L.begin(), L.end(), IsRotation));
}

const TQvAlign Axes[3] = {alX, alY, alZ};

// The residual of a linear step and its error.
TLEVector Residual(TQvElement& Element, TQvElement* Dest, TQvAlign Align, int Dim, int NR,
                   const TQvDestVector& V0, double& Err) {
    TLEVector b(static_cast<std::size_t>(Dim), 0.0);
    const TVector3D t = TQvAlignHelper::UnitVector(Align);
    // Without a rotation among the variators no step can change the direction, so its residual is
    // set to 0 and does not count as error.
    for (int k = 0; k < 3; ++k) {
        b[k] = NR > 0 ? t[k] - V0[k] : 0;
    }
    if (Dim == 6) {
        for (int k = 0; k < 3; ++k) {
            b[3 + k] = AlignDistance(Element, Dest, Axes[k], Align);
        }
    }
    double sum = 0;
    for (double v : b) {
        sum += std::fabs(v);
    }
    // The sum mixes unlike quantities: a direction off by 0.01 and a distance of 2 give 2.01.
    // After rounding, the smallest error above zero is 0.000001, so the fine tolerance of
    // 0.0000005 is met by exactly 0 alone.
    Err = Round6(sum);
    return b;
}

// Every temporary fix of the list released, the temporary destinators freed, on every exit.
class TCoreScope {
public:
    explicit TCoreScope(TQvVariatorList& Vars) : FVars(Vars) {}
    ~TCoreScope() {
        for (TQvVariator* v : FVars) {
            v->SetFixedTemp(false);
        }
    }
    TCoreScope(const TCoreScope&) = delete;
    TCoreScope& operator=(const TCoreScope&) = delete;
    // Owns the destinators made for connectors without a reference; the pairs hold raw pointers to
    // them, so the scope must outlive the pairs.
    std::vector<std::unique_ptr<TQvElementDestinator>> TempDests;

private:
    TQvVariatorList& FVars;
};

// Step 2 of the core: the temporary fixes of the pass, and the free count.
int FreeVariatorsOfPass(TQvVariatorList& Vars, TQvElement* Element, int Pass) {
    // Follows StackRef from the element and visits the variators belonging to each element met. A
    // null element visits nothing, which makes pass 1 return 0.
    auto forChain = [&](auto&& Fn) {
        for (TQvElement* p = Element; p; p = p->StackRef()) {
            for (TQvVariator* v : Vars) {
                if (v->BelongsTo(p)) {
                    Fn(*v);
                }
            }
        }
    };
    int n = 0;
    // With five variators, two of them in the element's chain, pass 1 frees those two and returns
    // 2, pass 2 frees the other three and returns 3, and pass 3 frees all and returns 5. Fixed()
    // is not asked here, so a variator locked by other means is counted too; SearchStep reports
    // srNoVariators if none is left.
    if (Pass == 1) {
        for (TQvVariator* v : Vars) {
            v->SetFixedTemp(true);
        }
        forChain([&](TQvVariator& v) {
            v.SetFixedTemp(false);
            ++n;
        });
        return n;
    }
    for (TQvVariator* v : Vars) {
        v->SetFixedTemp(false);
    }
    if (Pass == 2) {
        forChain([&](TQvVariator& v) {
            v.SetFixedTemp(true);
            ++n;
        });
    }
    return static_cast<int>(Vars.size()) - n;
}

// A destinator on the dock of Docks nearest to the connector; the dock leaves the list.
TQvElementDestinator* MakeTempDest(TQvElementConnector& C, TQvContainer& Docks, TCoreScope& Scope) {
    int best = -1;
    double bestD = 0;
    for (int i = 0; i < Docks.Count(); ++i) {
        TQvElement* d = Docks.GetElement(i);
        if (!d) {
            continue;
        }
        const double dist = ConnectorDockDistance(C, *d);
        // Strictly less, so of two docks at equal distance the earlier one wins.
        if (best < 0 || dist < bestD) {
            best = i;
            bestD = dist;
        }
    }
    if (best < 0) {
        return nullptr;
    }
    auto dest = std::make_unique<TQvElementDestinator>(C.Name() + "-Dest", C.Profil(), -1);
    // The dock's matrix has to be taken over before the dock leaves the list. Removing it keeps
    // the next connector from being led to the same place, and it changes the caller's container.
    dest->Transform(Docks.GetElement(best)->TM());
    Docks.Delete(best);
    C.TempDestExists = true;
    C.TempDest = dest->Center();
    Scope.TempDests.push_back(std::move(dest));
    return Scope.TempDests.back().get();
}

TIndiconsPairs MakePairs(TQvContainer* Tree, TQvElement* Element, TQvElement* Dest,
                         TQvContainer* Docks, int Pass, TCoreScope& Scope) {
    // Pass 1 pairs just the element with its destination, pass 2 just the tree's connectors, pass
    // 3 both. Dest may be null in a pair: the error then covers the direction alone. A connector
    // with neither a reference nor a dock left adds no pair.
    TIndiconsPairs p;
    if (Pass == 1 || Pass == 3) {
        p.Add(Element, Dest);
    }
    if ((Pass == 2 || Pass == 3) && Tree) {
        for (int i = 0; i < Tree->Count(); ++i) {
            auto* c = dynamic_cast<TQvElementConnector*>(Tree->GetElement(i));
            if (!c) {
                continue;
            }
            if (TQvElementDestinator* ref = c->RefElement()) {
                p.Add(c, ref);
            } else if (Docks && Docks->Count() > 0) {
                if (TQvElementDestinator* t = MakeTempDest(*c, *Docks, Scope)) {
                    p.Add(c, t);
                }
            }
        }
    }
    return p;
}

enum TSearchMode : uint8_t { smLinear, smSingle, smPair };

class TSearch;
} // namespace

// These results make the current mode hand over to the next one. srDiverged and srOutOfRange are
// not among them, because the loop of the core deals with both itself.
bool AdjustStepFailed(TAdjustStepResult R) {
    return R == srNoVariators || R == srStuck || R == srSingular;
}

void RebuildIndiconsStack(TQvContainer* Tree) {
    // A null tree or a container of another kind is passed over silently.
    if (auto* t = dynamic_cast<TQvTreeContainer*>(Tree)) {
        t->StackRebuild();
    }
}

// ---- Destination vectors and distances -------------------------------------------------------

TQvDestVector ElementDestVector(TQvElement& E) {
    // Elements 0 to 2 are the local X axis, 8 to 10 the local Z axis and 12 to 14 the origin.
    const TMatrix& m = E.TM();
    // The sum of the local X axis' absolute components, not its length: a part turned about
    // its own Z shows a shorter direction (0.7071 at 45 degrees), so the solver squares it.
    double s = std::fabs(m[0]) + std::fabs(m[1]) + std::fabs(m[2]);
    // An all-zero X axis would make the division below fail; 1 leaves the Z axis unscaled.
    if (s <= 0) {
        s = 1;
    }
    return {m[8] / s, m[9] / s, m[10] / s, m[12], m[13], m[14]};
}

// The signed shift along Axis that brings A to B. On the align's own axis opposite sides are
// compared: with a positive align, B's plus side at 50 and A's minus side at 30 give 20. On the
// other axes the two minus sides are brought level. A null B asks for no shift.
double AlignDistance(TQvElement& A, TQvElement* B, TQvAlign Axis, TQvAlign Align) {
    if (!B) {
        return 0;
    }
    const bool hasAxis = TQvAlignHelper::IsNegative(Align) || TQvAlignHelper::IsPositive(Align);
    if (hasAxis && TQvAlignHelper::Positive(Align) == Axis) {
        return TQvAlignHelper::IsNegative(Align) ? B->NMinus(Axis) - A.NPlus(Axis)
                                                 : B->NPlus(Axis) - A.NMinus(Axis);
    }
    return B->NMinus(Axis) - A.NMinus(Axis);
}

// Sums the absolute deviations over all pairs, the quantity the search step tries to lower. The
// factor 100 weighs direction against length, so a direction component off by 0.01 counts as much
// as 1 in position. With no free rotation the direction is left out, since nothing could improve
// it.
double IndiconsPairError(const TIndiconsPairs& Pairs, int NR, TQvAlign Align) {
    double sum = 0;
    for (std::size_t k = 0; k < Pairs.A.size(); ++k) {
        TQvElement& a = *Pairs.A[k];
        TQvElement* b = Pairs.B[k];
        if (NR > 0) {
            const TQvDestVector da = ElementDestVector(a);
            TVector3D db = TQvAlignHelper::UnitVector(Align);
            if (b) {
                // The difference of two transformed points drops the translation and leaves b's
                // negative local Z axis, so a is led to point against b.
                db = SubtractVector3D(TransformPoint3D(TVector3D{0, 0, -1}, b->TM()),
                                      TransformPoint3D(TVector3D{0, 0, 0}, b->TM()));
            }
            for (int n = 0; n < 3; ++n) {
                sum += std::fabs(100 * (da[n] - db[n]));
            }
        }
        for (TQvAlign ax : Axes) {
            sum += std::fabs(AlignDistance(a, b, ax, Align));
        }
    }
    return sum;
}

double ConnectorDockDistance(TQvElement& Connector, TQvElement& Dock) {
    double sum = 0;
    for (TQvAlign ax : Axes) {
        // A negative distance counts at most by the profile width: at width 16, distances of -20,
        // 3 and 5 give -16 + 3 + 5 = -8. Without the limit one strongly negative axis could
        // outweigh a large gap on another.
        sum += std::max(Connector.QDistance(Dock, ax), -Connector.Profilweite());
    }
    return sum;
}

std::int32_t PackIndexPair(int I, int J) {
    const auto lo = static_cast<std::uint32_t>(static_cast<std::uint16_t>(I));
    const auto hi = static_cast<std::uint32_t>(static_cast<std::uint16_t>(J));
    return static_cast<std::int32_t>(lo | hi << 16);
}

void UnpackIndexPair(std::int32_t P, int& I, int& J) {
    const auto u = static_cast<std::uint32_t>(P);
    // The casts through int16_t restore the sign, so a stored 0xFFFF comes back as -1 and not as
    // 65535.
    I = static_cast<std::int16_t>(u & 0xFFFF);
    J = static_cast<std::int16_t>(u >> 16);
}

// ---- The linear step -------------------------------------------------------------------------

void ReorderSolveSet(std::vector<TQvVariator*>& U) {
    const int n = static_cast<int>(U.size());
    // BuildSolveMatrix gives the first variators columns of their own and merges later ones into
    // them, so the front places should go to turns that act in clearly different directions. U[0]
    // stays, the one nearest to a right angle with it follows, then the one least parallel to
    // both. Up to three there is nothing to choose.
    if (n <= 3) {
        return;
    }
    auto c = [&](int i, int j) {
        return DirCos(DirPart(U[i]->Delta()), DirPart(U[j]->Delta()), 1);
    };
    int b = -1;
    double bv = 1;
    for (int j = 1; j < n; ++j) {
        const double v = std::fabs(c(0, j));
        // A value of 1 means parallel or without direction, and such a variator cannot take the
        // second place. If none qualifies, the order stays as it was.
        if (v < 1 && (b < 0 || v < bv)) {
            b = j;
            bv = v;
        }
    }
    // Suppose U[1], U[2] and U[3] have cosines 0.9, 0.1 and 0.5 to U[0]: U[2] comes second. If the
    // other two then have 0.3 and 0.2 to U[2], the sums are 1.2 and 0.7, so U[3] comes third and
    // U[1] goes to the end.
    int cc = -1;
    if (b >= 0) {
        double cv = 2;
        for (int j = 1; j < n; ++j) {
            if (j == b) {
                continue;
            }
            const double v = std::fabs(c(0, j)) + std::fabs(c(b, j));
            if (v < 2 && (cc < 0 || v < cv)) {
                cc = j;
                cv = v;
            }
        }
    }
    std::vector<TQvVariator*> r{U[0]};
    if (b >= 0) {
        r.push_back(U[b]);
    }
    if (cc >= 0) {
        r.push_back(U[cc]);
    }
    for (int j = 1; j < n; ++j) {
        if (j != b && j != cc) {
            r.push_back(U[j]);
        }
    }
    U = std::move(r);
}

void BuildSolveMatrix(const std::vector<TQvVariator*>& U, int Dim, TLEMatrix& A, TLEMatrix& W) {
    // At every point column c of A equals the sum of W[c][i] times the delta of variator i, so
    // LinearStep can hand x[c] back to the variators by the same weights. Both must therefore be
    // changed together. With fewer variators than Dim the remaining columns stay zero. Dim must be
    // at least 3 for the direction rows.
    A.assign(static_cast<std::size_t>(Dim), TLEVector(static_cast<std::size_t>(Dim), 0.0));
    W.assign(static_cast<std::size_t>(Dim), TLEVector(U.size(), 0.0));
    std::vector<int> n(static_cast<std::size_t>(Dim), 0);
    auto column = [&](int c) { return TVector3D{A[0][c], A[1][c], A[2][c]}; };
    for (int i = 0; i < static_cast<int>(U.size()); ++i) {
        const TQvDestVector& d = U[i]->Delta();
        int c = i;
        double s = 1;
        if (i >= Dim) {
            // A variator beyond Dim joins the column whose direction is most nearly parallel to
            // its own, or column 0 when it has no measurable direction.
            c = 0;
            double best = 0;
            double bestCos = 0;
            for (int k = 0; k < Dim; ++k) {
                const double cs = DirCos(column(k), DirPart(d), 0);
                if (std::fabs(cs) > best) {
                    best = std::fabs(cs);
                    bestCos = cs;
                    c = k;
                }
            }
            s = bestCos < 0 ? -1 : 1;
        }
        ++n[c];
        // A running mean: the first member enters with weight 1, a second of like direction makes
        // it 1/2 each, and a third scales those by 2/3 and enters with 1/3, so all three end at
        // 1/3.
        const double a = 1.0 / n[c];
        for (int k = 0; k < Dim; ++k) {
            A[k][c] = (1 - a) * s * A[k][c] + a * s * d[k];
        }
        for (double& w : W[c]) {
            w *= (1 - a) * s;
        }
        W[c][i] = a * s;
    }
}

namespace {
// Pivots of the column-pivoted QR at or below this share of the largest count as zero. The
// deltas carry six decimals, so a pivot that small is below what their rounding can tell from
// zero; the systems singular by construction lie far below it (1e-18 and less), the regular ones
// far above (0.5 and more).
constexpr double RankFloor = 1e-5;

// The least-squares solution of least norm where A is rank-deficient; false where A is regular
// (or all zero).
bool TrySolveRankDeficient(TLinEquation& Eq, TLEVector& X) {
    // For the rows (1, 1) and (1, 1) with the right side (2, 2) the rank is 1 and the result is
    // (1, 1), the shortest of all solutions with the sum 2. A zero column, left by too few
    // variators, gets 0.
    const int n = Eq.Dim();
    Eigen::MatrixXd a(n, n);
    Eigen::VectorXd b(n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            a(r, c) = Eq.A()[r][c];
        }
        b(r) = Eq.B()[r];
    }
    Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod(n, n);
    // The threshold has to be set before compute, because the decomposition uses the rank found
    // there.
    cod.setThreshold(RankFloor);
    cod.compute(a);
    if (cod.rank() == n || cod.rank() == 0) {
        return false;
    }
    const Eigen::VectorXd x = cod.solve(b);
    if (!x.allFinite()) {
        return false;
    }
    for (int c = 0; c < n; ++c) {
        X[c] = x(c);
    }
    return true;
}
} // namespace

bool SolveAdjustmentSystem(const TLEMatrix& A, const TLEVector& B, int Dim, int NR, TLEVector& X) {
    // X keeps the full length Dim although fewer unknowns may be solved below; the entries left
    // out stay 0, and LinearStep reads all of them.
    X.assign(static_cast<std::size_t>(Dim), 0.0);
    int row0 = 0, n = Dim;
    // Without rotations just the position rows 3 to 5 are solved, with the first three columns.
    // With two rotations and no destination, rows and columns 0 and 1 form a system of two and
    // X[2] stays 0.
    if (Dim == 6 && NR == 0) {
        row0 = 3;
        n = 3;
    } else if (Dim == 3 && NR == 2) {
        n = 2;
    }
    TLinEquation eq;
    eq.SetDim(n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            eq.A()[r][c] = A[row0 + r][c];
        }
        eq.B()[r] = B[row0 + r];
    }
    // A rank-deficient system has a family of solutions, and LU picks one by the rounding
    // remainders it divides by; the step of least norm is the smallest change that does what the
    // system can do, and noise in the right side does not move it.
    if (TrySolveRankDeficient(eq, X)) {
        return true;
    }
    if (!eq.SolveBest(0, 0)) {
        return false;
    }
    for (int c = 0; c < n; ++c) {
        X[c] = eq.Res()[c];
    }
    return true;
}

namespace {
// Algorithm F: the moved members clamped and snapped, unless one left its range.
void CheckRange(const std::vector<TQvVariator*>& U, const std::vector<double>& Saved, bool& Changed,
                bool& OutOfRange) {
    Changed = OutOfRange = false;
    for (std::size_t i = 0; i < U.size(); ++i) {
        TQvVariator& v = *U[i];
        // At a maximum of 10, a value of 10.0005 still goes through SetValue below, while 10.002
        // ends the check. The members after that one stay as the linear step left them, and
        // Changed tells just of those before it.
        if (v.MinMax() && (v.Value() < v.MinValue() - 0.001 || v.Value() > v.MaxValue() + 0.001)) {
            OutOfRange = true;
            return;
        }
        v.SetValue(v.Value());
        if (!IsNearEqual(v.Value(), Saved[i], 1e-6)) {
            Changed = true;
        }
    }
}

void MeasureSensitivities(TQvContainer* Tree, TQvVariatorList& Vars, TQvElement& Element,
                          const TQvDestVector& V0, double Step) {
    // Each free variator is moved by Step on its own and the change of the element's vector is
    // kept as its delta. The delta is thus per Step and not per unit, which LinearStep makes good
    // through its scale. V0 must belong to the present values.
    for (TQvVariator* v : Vars) {
        if (v->Fixed()) {
            continue;
        }
        const double val = v->Value();
        v->SetValueLinear(val + Step);
        RebuildIndiconsStack(Tree);
        const TQvDestVector V = ElementDestVector(Element);
        for (int k = 0; k < 6; ++k) {
            v->Delta()[k] = Round6(V[k] - V0[k]);
        }
        // Put back before the next variator moves, so that a delta shows one variator's effect
        // alone. The matrices follow with the next rebuild, after the last variator with the one
        // below the loop.
        v->SetValueLinear(val);
    }
    RebuildIndiconsStack(Tree);
}

std::vector<TQvVariator*> SolveSet(const TQvVariatorList& Vars, int Dim) {
    std::vector<TQvVariator*> u;
    for (TQvVariator* v : Vars) {
        if (v->Fixed()) {
            continue;
        }
        // With three rows only the direction is solved for, and a shift cannot change it; shifts
        // come in when a destination adds the position rows.
        if (IsRotation(v)) {
            u.push_back(v);
        } else if (Dim == 6) {
            QV_ASSERT_MSG(IsTranslation(v), "LinearStep: variator neither turns nor shifts");
            u.push_back(v);
        }
    }
    return u;
}
} // namespace

// Measures the deltas, solves for the moves that cancel the residual and applies them at once. The
// moves stay in place even when the error grew, so the next call starts from the new position. Err
// returns the error after the move; on srConverged and srSingular nothing was moved and it is the
// error found at the start.
TAdjustStepResult LinearStep(TQvContainer* Tree, TQvVariatorList& Variators, TQvElement& Element,
                             TQvElement* Dest, TQvAlign Align, double Tol, double& Step,
                             double& Err) {
    if (Step == 0) {
        Step = 1;
    }
    const int dim = Dest ? 6 : 3;
    TQvDestVector v0 = ElementDestVector(Element);
    MeasureSensitivities(Tree, Variators, Element, v0, Step);
    std::vector<TQvVariator*> u = SolveSet(Variators, dim);
    const int nr = RotationCount(u);
    TLEVector b = Residual(Element, Dest, Align, dim, nr, v0, Err);
    if (Tol > Err) {
        return srConverged;
    }
    ReorderSolveSet(u);
    TLEMatrix a, w;
    BuildSolveMatrix(u, dim, a, w);
    TLEVector x;
    if (!SolveAdjustmentSystem(a, b, dim, nr, x)) {
        return srSingular;
    }
    double m = 0;
    for (double xj : x) {
        m = std::max(m, std::fabs(xj));
    }
    // x counts in steps, and its largest entry is limited to 20 of them. With Step 0.5 and a
    // largest entry of 50 the scale is 20 / 50 * 0.5 = 0.2, so that entry asks for a move of 10,
    // which is 20 steps.
    const double scale = (m > 20 ? 20 / m : 1) * Step;
    std::vector<double> saved;
    for (TQvVariator* v : u) {
        saved.push_back(v->Value());
    }
    const double e0 = Err;
    for (std::size_t i = 0; i < u.size(); ++i) {
        double d = 0;
        for (int j = 0; j < dim; ++j) {
            // The weights of W spread a column's solution over the variators merged into it.
            d += w[j][i] * x[j] * scale;
        }
        u[i]->SetValueLinear(u[i]->Value() + d);
    }
    bool changed = false, outOfRange = false;
    // Comes before the rebuild because it may still alter the values, and the error below has to
    // be measured on the final ones.
    CheckRange(u, saved, changed, outOfRange);
    RebuildIndiconsStack(Tree);
    v0 = ElementDestVector(Element);
    Residual(Element, Dest, Align, dim, nr, v0, Err);
    // The solution is small against the measuring step, so Step drops to it, for example from 1 to
    // 0.3, and the next deltas are taken over a shorter span. This result takes precedence over a
    // grown error or a left range.
    if (1e-4 < m && m < Step) {
        Step = m;
        return srStepShrunk;
    }
    // A step that is down to 1e-4 is no longer reported as diverged, which ends the retries:
    // starting at 1, the 33rd cut by a quarter falls below that limit.
    if (Step > 1e-4 && Err > e0) {
        Step *= 0.75;
        return srDiverged;
    }
    if (outOfRange) {
        return srOutOfRange;
    }
    if (changed || !IsNearEqual(e0, Err, 1e-6)) {
        return srProgress;
    }
    return srNoChange;
}

// ---- The search step -------------------------------------------------------------------------

namespace {
// One search step's probing: the free variators, the error to beat and the best probe found.
class TSearch {
public:
    TSearch(TQvContainer* Tree, const TIndiconsPairs& Pairs, TRememberedPairs& Remembered,
            std::vector<TQvVariator*> Free, int NR, TQvAlign Align, double E0)
        : FTree(Tree), FPairs(Pairs), FRemembered(Remembered), FFree(std::move(Free)), FNR(NR),
          FAlign(Align), FE0(E0) {}

    // Tries just the variators and pairs that helped in an earlier step, which costs fewer
    // rebuilds than a full round. The free list may have become shorter since, so indexes beyond
    // it are skipped.
    bool TryRemembered(double Step) {
        FStep = Step;
        FFull = false;
        const TRememberedPairs entries = FRemembered;
        for (std::int32_t p : entries) {
            int i = 0, j = 0;
            UnpackIndexPair(p, i, j);
            if (!Valid(i) || (j >= 0 && !Valid(j))) {
                continue;
            }
            if (j >= 0) {
                PairProbe(i, j);
            } else {
                Probe(i, -1);
            }
        }
        return FFound;
    }
    bool TryFull(double Step, bool Pairwise) {
        FStep = Step;
        FFull = true;
        // A single round takes up to two rebuilds for each variator, a pair round up to four for
        // each pair: with four variators that is 8 against 6 * 4 = 24.
        const int n = static_cast<int>(FFree.size());
        for (int i = 0; i < n; ++i) {
            if (!Pairwise) {
                Probe(i, -1);
                continue;
            }
            for (int j = i + 1; j < n; ++j) {
                PairProbe(i, j);
            }
        }
        return FFound;
    }
    // Call it only after a try returned true, as FBestI is -1 before. The probes have put every
    // value back, so the best one is written again here; the rebuild is left to TRebuildAtEnd.
    void Apply() {
        FFree[FBestI]->SetValue(FBestIValue);
        if (FBestJ >= 0) {
            FFree[FBestJ]->SetValue(FBestJValue);
        }
    }

private:
    bool Valid(int I) const { return I >= 0 && I < static_cast<int>(FFree.size()); }

    // Variator K at both probe positions, AtEach at each that moved it; K takes no further part
    // in the solve when neither did.
    template <class Fn> void ProbeDirections(int K, Fn&& AtEach) {
        TQvVariator& v = *FFree[K];
        const double val = v.Value();
        bool moved = false;
        for (double d : {FStep, -FStep}) {
            v.SetValue(val + d);
            // SetValue may leave the value where it was, for instance at a limit. Probing then
            // would just measure the start state again.
            if (v.Value() != val) {
                moved = true;
                AtEach();
            }
        }
        // The value goes back without a rebuild, since Evaluate rebuilds before it measures and
        // TRebuildAtEnd does so after the last probe.
        v.SetValueLinear(val);
        if (!moved) {
            v.SetFixedTemp(true);
        }
    }
    // J is the partner held at its probe position, or -1.
    void Probe(int I, int J) {
        ProbeDirections(I, [&] { Evaluate(I, J); });
    }
    void PairProbe(int I, int J) {
        ProbeDirections(J, [&] { Probe(I, J); });
    }
    void Evaluate(int I, int J) {
        RebuildIndiconsStack(FTree);
        const double e = IndiconsPairError(FPairs, FNR, FAlign);
        // Written as a negation so that an error that is not a number counts as no gain.
        if (!(e < FE0)) {
            return;
        }
        const std::int32_t key = PackIndexPair(I, J);
        // Only a full round adds keys, and each just once; the list lives in the core, so later
        // steps profit from it.
        if (FFull && std::find(FRemembered.begin(), FRemembered.end(), key) == FRemembered.end()) {
            FRemembered.push_back(key);
        }
        // The last probe that beats the start is kept, not the smallest.
        FFound = true;
        FBestI = I;
        FBestIValue = FFree[I]->Value();
        FBestJ = J;
        FBestJValue = J >= 0 ? FFree[J]->Value() : 0;
    }

    TQvContainer* FTree;
    const TIndiconsPairs& FPairs;
    TRememberedPairs& FRemembered;
    std::vector<TQvVariator*> FFree;
    int FNR;
    TQvAlign FAlign;
    double FE0;
    double FStep = 0;
    bool FFull = false;
    bool FFound = false;
    int FBestI = -1, FBestJ = -1;
    double FBestIValue = 0, FBestJValue = 0;
};

// The stack rebuilt when the search step ends, on every exit.
class TRebuildAtEnd {
public:
    explicit TRebuildAtEnd(TQvContainer* Tree) : FTree(Tree) {}
    ~TRebuildAtEnd() { RebuildIndiconsStack(FTree); }
    TRebuildAtEnd(const TRebuildAtEnd&) = delete;
    TRebuildAtEnd& operator=(const TRebuildAtEnd&) = delete;

private:
    TQvContainer* FTree;
};
} // namespace

TAdjustStepResult SearchStep(TQvContainer* Tree, TQvVariatorList& Variators,
                             const TIndiconsPairs& Pairs, TRememberedPairs& Remembered,
                             bool Pairwise, TQvAlign Align, double& Step, double& Err) {
    // Declared first, so that its destructor runs after Apply and the caller gets matrices that
    // match the values. The e0 of the next call relies on that.
    TRebuildAtEnd rebuild(Tree);
    if (Step == 0) {
        Step = 50;
        Err = std::numeric_limits<double>::max();
    }
    std::vector<TQvVariator*> free = UnfixedOf(Variators);
    const int nr = RotationCount(free);
    const double e0 = IndiconsPairError(Pairs, nr, Align);
    if (e0 <= 1e-4) {
        Step = 1e-4;
        Err = 0;
        return srConverged;
    }
    // Tested after the error, so a stack that already fits converges even without a free variator.
    if (free.empty()) {
        Err = e0;
        return srNoVariators;
    }
    TSearch search(Tree, Pairs, Remembered, std::move(free), nr, Align, e0);
    const double before = Step;
    bool found = search.TryRemembered(Step);
    // A step of 50 is halved up to 19 times until it is no more than 1e-4. This descent belongs to
    // the remembered probes alone: Step is put back afterwards, for the full round as well as
    // after a hit.
    while (!found && Step > 1e-4 && !Remembered.empty()) {
        Step /= 2;
        found = search.TryRemembered(Step);
    }
    Step = before;
    if (!found) {
        found = search.TryFull(Step, Pairwise);
    }
    if (found) {
        search.Apply();
        // This is the error before the applied move; the gain shows up in the next call's e0.
        Err = e0;
        return srProgress;
    }
    // Nothing helped at this size. The halving itself counts as progress and leaves Err as it came
    // in; srStuck follows once Step can shrink no further.
    if (Step > 1e-4) {
        Step /= 2;
        return srProgress;
    }
    return srStuck;
}

// ---- The core --------------------------------------------------------------------------------

namespace {
// The loop of the core over the three modes.
class TIndiconsCore {
public:
    TIndiconsCore(TQvContainer* Tree, TQvVariatorList& Vars, TQvElement& Element, TQvElement* Dest,
                  const TIndiconsPairs& Pairs, const TIterationCallBack& CallBack, double Tol,
                  int& Count, int MaxIter)
        : FTree(Tree), FVars(Vars), FElement(Element), FDest(Dest), FPairs(Pairs),
          FCallBack(CallBack), FTol(Tol), FCount(Count), FMaxIter(MaxIter),
          FAlign(Element.BestAlign()) {}

    bool Run() {
        if (FirstIteration()) {
            return true;
        }
        return Loop();
    }

private:
    // True below 0.0005, the coarse tolerance, whatever FTol is: 0.0004 gives 4 < 5. A fine solve
    // that stalls below this still counts as a success.
    bool Accepted() const { return FErr * 10000 < 5; }
    // Without a callback the answer is to go on.
    bool Call() { return !FCallBack || FCallBack(&FElement, FCount, FMaxIter, FStep, FErr); }
    TAdjustStepResult Linear() {
        return LinearStep(FTree, FVars, FElement, FDest, FAlign, FTol, FStep, FErr);
    }
    TAdjustStepResult Search(bool Pairwise) {
        return SearchStep(FTree, FVars, FPairs, FRemembered, Pairwise, FAlign, FStep, FErr);
    }
    void SetMode(TSearchMode M) {
        FMode = M;
        // The search weighs direction by 100 and sums over the pairs, the linear step does
        // neither, so an error of the old mode is no yardstick for the new one. Infinity keeps the
        // first step of a mode from passing for a stall.
        FLast = Infinite;
    }

    bool FirstIteration() {
        TAdjustStepResult r = Linear();
        // A shrunk step is repeated at once with the new size and counts as the same iteration.
        if (r == srStepShrunk) {
            r = Linear();
        }
        ++FCount;
        Call();
        if (r == srConverged || Accepted()) {
            return true;
        }
        SetMode(r == srProgress ? smLinear : smSingle);
        return false;
    }

    // One step in the current mode; a failing mode hands over within the same iteration.
    TAdjustStepResult StepOfMode() {
        TAdjustStepResult r = srNone;
        if (FMode == smLinear) {
            r = Linear();
            if (AdjustStepFailed(r)) {
                SetMode(smSingle);
            }
        }
        // srNone means that no step has run yet in this iteration, a failed result that the mode
        // before gave up and SetMode has moved FMode on. Linear, single and pair probing can thus
        // all run in one call.
        if (FMode == smSingle && (r == srNone || AdjustStepFailed(r))) {
            r = Search(false);
            if (AdjustStepFailed(r)) {
                SetMode(smPair);
            }
        }
        if (FMode == smPair && (r == srNone || AdjustStepFailed(r))) {
            r = Search(true);
        }
        return r;
    }

    bool Loop() {
        for (;;) {
            const TAdjustStepResult r = StepOfMode();
            QV_ASSERT_MSG(r != srNone, "CalcIndiconsAdjustment: step without result");
            QV_ASSERT_MSG(FErr >= 0 && std::isfinite(FErr), "CalcIndiconsAdjustment: bad error");
            ++FCount;
            // Asked before the result is looked at, so a stop request wins over a step that has
            // just converged.
            if (!Call() || BuildBreakRequested()) {
                return false;
            }
            // The step size has changed, so the next error is not held against this one. The
            // iteration limit is not tested on this path either.
            if (r == srStepShrunk || r == srDiverged) {
                FLast = Infinite;
                continue;
            }
            if (AdjustStepFailed(r)) {
                return false;
            }
            if (r == srConverged || (r == srNoChange && Accepted()) || FErr < FTol) {
                return true;
            }
            // The error has stopped falling. Below 0.0005 that is good enough; otherwise the next
            // mode gets its turn, and after pair probing there is none.
            if (FErr >= FLast) {
                if (Accepted()) {
                    return true;
                }
                if (FMode == smPair) {
                    return false;
                }
                SetMode(FMode == smLinear ? smSingle : smPair);
                continue;
            }
            // With MaxIter 20 and no extra iterations the solve gives up when the count reaches
            // 40.
            if (r == srOutOfRange || r == srNoChange || FCount >= FMaxIter + FExtra + 20) {
                return false;
            }
            // A gain of at least one step size earns one more iteration: from 12 to 9 at Step 2
            // the gain of 3 is enough.
            if (std::isfinite(FLast) && FLast - FErr >= FStep) {
                ++FExtra;
            }
            FLast = FErr;
        }
    }

    TQvContainer* FTree;
    TQvVariatorList& FVars;
    TQvElement& FElement;
    TQvElement* FDest;
    const TIndiconsPairs& FPairs;
    const TIterationCallBack& FCallBack;
    double FTol;
    int& FCount;
    int FMaxIter;
    TQvAlign FAlign;
    TRememberedPairs FRemembered;
    TSearchMode FMode = smLinear;
    double FStep = 0, FErr = 0, FLast = Infinite;
    int FExtra = 0;
};
} // namespace

bool CalcIndiconsAdjustment(TQvContainer* Tree, TQvVariatorList& Variators, TQvElement* Element,
                            TQvElement* Dest, TQvContainer* Docks,
                            const TIterationCallBack& CallBack, bool Fine, int& Count, int MaxIter,
                            int Pass) {
    double tol = 5.0 / 10000;
    if (Fine) {
        tol *= 0.001;
    }
    // Declared before the pairs and the core, so it is destroyed after them; both refer to the
    // destinators it owns.
    TCoreScope scope(Variators);
    if (FreeVariatorsOfPass(Variators, Element, Pass) == 0) {
        return false;
    }
    QV_ASSERT_MSG(Element != nullptr, "CalcIndiconsAdjustment: no element");
    const TIndiconsPairs pairs = MakePairs(Tree, Element, Dest, Docks, Pass, scope);
    TIndiconsCore core(Tree, Variators, *Element, Dest, pairs, CallBack, tol, Count, MaxIter);
    return core.Run();
}

// ---- Stack ortho compensation ----------------------------------------------------------------

namespace {
// Compares the element's local Z axis with its own best align, within a thousandth of a degree.
bool IsAligned(TQvElement& E) {
    const TVector3D z = TransformDirection3D(TVector3D{0, 0, 1}, E.TM());
    return AngleDeg3D(z, TQvAlignHelper::UnitVector(E.BestAlign())) <= 0.001;
}

double RotationItemOf(const TTransformSeq& S, TTransType T) {
    for (int i = 0; i < S.Count(); ++i) {
        const TTransformItem& it = S.Items(i);
        if (it.Item == tiTransform && it.Trans == T) {
            return it.Value;
        }
    }
    // A turn that does not occur in the sequence is a turn by 0.
    return 0;
}
} // namespace

bool CheckStackOrthoCompensation(TQvTreeContainer& Tree, TQvElement& Element) {
    auto* mol = FindFirstWhere<TQvKinMolecule>(
        &Tree, [](TQvKinMolecule* m) { return m->Tagged(tgStackOrthoCompensation); });
    if (!mol) {
        // Without a tagged molecule there is nothing to set, and the answer just tells whether a
        // solve is needed.
        return IsAligned(Element);
    }
    TQvVariatorRotateX* rx = nullptr;
    TQvVariatorRotateY* ry = nullptr;
    TQvVariatorRotateZ* rz = nullptr;
    QV_ASSERT_MSG(TryFindFirst(mol, rx, false), "CheckStackOrthoCompensation: no X rotation");
    QV_ASSERT_MSG(TryFindNext(mol, rx, ry), "CheckStackOrthoCompensation: no Y rotation");
    if (!TryFindNext(mol, ry, rz)) {
        return false;
    }
    auto setAll = [&](double X, double Y, double Z) {
        rx->SetValue(X);
        ry->SetValue(Y);
        rz->SetValue(Z);
        Tree.StackRebuild();
    };
    // The deviation has to be measured with the molecule at zero, or its present turns would enter
    // the correction computed below.
    setAll(0, 0, 0);
    if (IsAligned(Element)) {
        return true;
    }
    const TVector3D z = TransformDirection3D(TVector3D{0, 0, 1}, Element.TM());
    const TVector3D target = TQvAlignHelper::UnitVector(Element.BestAlign());
    TVector3D axis{};
    double angle = 0;
    RotationAxisAngleRad(z, target, axis, angle);
    const TMatrix r = RotationMatrixRad(axis, angle);
    QV_ASSERT_MSG(AngleDeg3D(TransformDirection3D(z, r), target) <= 1e-6,
                  "CheckStackOrthoCompensation: rotation misses the target");
    // The stack turns what hangs below a turn variator back by its value, in the frame the X
    // turn stands in: the values are those of the inverse turn in that frame, or the molecule
    // would double the deviation it is meant to take out.
    TMatrix frame = rx->TM();
    // Only the turn is to be carried into this frame; the origin would bring offsets into the
    // product.
    frame[12] = frame[13] = frame[14] = 0;
    const TMatrix local = MultiplyMatrix(MultiplyMatrix(frame, r), InvertMatrix(frame));
    TTransformSeq seq;
    seq.SetTM(InvertMatrix(local));
    seq.Optimize();
    setAll(RotationItemOf(seq, ttRotateX), RotationItemOf(seq, ttRotateY),
           RotationItemOf(seq, ttRotateZ));
    if (IsAligned(Element)) {
        return true;
    }
    // The molecule is left at 5 degrees on each axis, and in CalcIndiconsPreAdjustment the solve
    // that follows starts from there.
    setAll(5, 5, 5);
    return false;
}

// ---- Entry points ----------------------------------------------------------------------------

namespace {
// Algorithm K: locked variators that may be unlocked on demand, until three are free.
void UnlockOnDemand(TQvVariatorList& Vars) {
    // With one variator free and four that may be unlocked, the first two in list order are opened
    // and the rest stay locked. The tag tgTempUnlocked marks them for Relock.
    int free = static_cast<int>(UnfixedOf(Vars).size());
    for (TQvVariator* v : Vars) {
        if (free >= 3) {
            break;
        }
        if (v->Fixed() && v->Tagged(tgUnlockOnDemand) && v->Tagged(tgLocked)) {
            v->SetTag(tgTempUnlocked);
            v->ClrTag(tgLocked);
            ++free;
        }
    }
}

void Relock(TQvVariatorList& Vars) {
    for (TQvVariator* v : Vars) {
        // Touches just what UnlockOnDemand opened, and takes the mark away, so a second call does
        // nothing.
        if (!v->Tagged(tgTempUnlocked)) {
            continue;
        }
        QV_ASSERT_MSG(v->Tagged(tgUnlockOnDemand), "Relock: variator not unlockable on demand");
        v->SetTag(tgLocked);
        v->ClrTag(tgTempUnlocked);
    }
}

// The process-wide state of one post-adjustment, put back on every exit.
class TPostAdjustScope {
public:
    TPostAdjustScope(TQvTreeContainer& Tree, TQvFrameDestinator* Dest) : FTree(Tree) {
        QV_ASSERT_MSG(!GPostAdjustRunning, "CalcIndiconsPostAdjustment: already running");
        GPostAdjustRunning = true;
        // Without a destination the profile stays apNone and the shift count keeps its former
        // value.
        if (Dest) {
            PostAdjustProfile = Dest->Profil();
            PostAdjustRasterShifts = 0;
        }
        // A constructor that throws gets no destructor call, so the state has to be closed by hand
        // here.
        try {
            FTree.BeforePostAdjustment();
        } catch (...) {
            Close();
            throw;
        }
        // Collected after the hook, so the list shows the variators of the tree as the hook left
        // it.
        FVars = TQvVariatorList::CreateFrom(FTree, true);
        UnlockOnDemand(*FVars);
    }
    // Puts the state back also when the solve raised; an exception of the hooks goes on.
    ~TPostAdjustScope() {
        if (FVars) {
            Relock(*FVars);
        }
        Close();
    }
    // Re-lock, the tree's after hook while the profile is still set, then the state back.
    void Finish() {
        Relock(*FVars);
        // Dropped before the hook runs: should the hook raise, the destructor finds no list, skips
        // the relocking and just closes the state.
        FVars.reset();
        FTree.AfterPostAdjustment();
        Close();
    }
    TPostAdjustScope(const TPostAdjustScope&) = delete;
    TPostAdjustScope& operator=(const TPostAdjustScope&) = delete;
    TQvVariatorList& Vars() { return *FVars; }

private:
    static void Close() {
        PostAdjustProfile = apNone;
        GPostAdjustRunning = false;
    }
    TQvTreeContainer& FTree;
    std::unique_ptr<TQvVariatorList> FVars;
};
} // namespace

bool CalcIndiconsPreAdjustment(TQvTreeContainer* Tree, TQvElement* Element,
                               TQvVariatorList& Variators, const TIterationCallBack& CallBack,
                               bool SecondPass, int& Count, int MaxIter) {
    QV_ASSERT_MSG(Tree != nullptr, "CalcIndiconsPreAdjustment: no tree");
    QV_ASSERT_MSG(Element != nullptr, "CalcIndiconsPreAdjustment: no element");
    Tree->BeforePreAdjustment();
    bool res = true;
    // The after hook runs on every exit; a hook that raises there is not hidden by it.
    try {
        // When the compensation alone aligns the element, the first solve is left out and the
        // result is true.
        if (!CheckStackOrthoCompensation(*Tree, *Element)) {
            Count = 0;
            res = CalcIndiconsAdjustment(Tree, Variators, Element, nullptr, nullptr, CallBack, true,
                                         Count, MaxIter, 1);
        }
        // The second pass moves the variators outside the element's chain, with the coarse
        // tolerance. It goes on with the same Count, and its result does not enter the return
        // value.
        if (SecondPass) {
            CalcIndiconsAdjustment(Tree, Variators, Element, nullptr, nullptr, CallBack, false,
                                   Count, MaxIter, 2);
        }
    } catch (...) {
        Tree->AfterPreAdjustment();
        throw;
    }
    Tree->AfterPreAdjustment();
    return res;
}

bool CalcIndiconsPostAdjustment(TQvElement* Element, TQvFrameDestinator* Dest, TQvContainer* Docks,
                                const TIterationCallBack& CallBack, int& Count, int MaxIter) {
    Count = 0;
    QV_ASSERT_MSG(Element != nullptr, "CalcIndiconsPostAdjustment: no element");
    auto* tree = dynamic_cast<TQvTreeContainer*>(Element->Parent());
    QV_ASSERT_MSG(tree != nullptr, "CalcIndiconsPostAdjustment: element outside a tree");
    TPostAdjustScope scope(*tree, Dest);
    bool res = false;
    try {
        // Pass 1 brings the element to Dest with the variators of its own chain and alone decides
        // the result. Pass 2 then leads the connectors to their references or docks with the
        // others, counting on from the first pass.
        res = CalcIndiconsAdjustment(tree, scope.Vars(), Element, Dest, Docks, CallBack, true,
                                     Count, MaxIter, 1);
        CalcIndiconsAdjustment(tree, scope.Vars(), Element, Dest, Docks, CallBack, false, Count,
                               MaxIter, 2);
    } catch (...) {
        // Finish also runs when a solve raised, so the tree's after hook always follows its before
        // hook. If the hook raises too, its exception replaces the first.
        scope.Finish();
        throw;
    }
    scope.Finish();
    return res;
}

bool CalcIndiconsAdjustmentDirect(TQvContainer* Tree, TQvVariatorList& Variators,
                                  TQvElement* Element) {
    int count = 0;
    // Pass 3 frees the whole list at the coarse tolerance. Without a destination the linear step
    // uses turns only; shifts can still move in the probing steps.
    return CalcIndiconsAdjustment(Tree, Variators, Element, nullptr, nullptr, nullptr, false, count,
                                  20, 3);
}

bool PlaceIndiconsOnRaster(TQvContainer* Tree, TQvFrameConnector* Connector,
                           TQvFrameDestinator* Dest) {
    if (!Connector || Connector->Align() == alNone || !Dest) {
        return false;
    }
    double r = Connector->RasterMass();
    // Profiles of this range ignore the connector's own raster and are placed in steps of 1.
    if (Connector->Profil() >= apKBMin && Connector->Profil() <= apKBMax) {
        r = 1;
    }
    // Without a raster the steps below would never end.
    if (!(r > 0)) {
        return false;
    }
    TVector3D d = SubtractVector3D(Dest->Center(), Connector->Center());
    TQvCustomPassstueck* ps = nullptr;
    if (Tree && TryFindFirst(Tree, ps, false)) {
        // The passstueck's offsets count in raster steps along its own axes, so they are scaled by
        // r and turned into the tree's directions before they are added.
        const TVector3D off{r * ps->FrameDestDX(), r * ps->FrameDestDY(), r * ps->FrameDestDZ()};
        d = AddVector3D(d, TransformDirection3D(off, ps->TM()));
    }
    TVector3D move{};
    for (int k = 0; k < 3; ++k) {
        double v = d[k];
        int n = 0;
        // Whole raster steps are taken off until the rest lies within half a step either way. At r
        // = 25 a distance of 60 leaves 10 with n = -2, so Dest moves by -50; a distance of -30
        // leaves -5 and moves it by 25. A rest of exactly half a step stays.
        while (v < -r / 2) {
            v += r;
            ++n;
        }
        while (v > r / 2) {
            v -= r;
            --n;
        }
        move[k] = n * r;
    }
    Dest->Move(move);
    return true;
}

std::string GetAdjustmentFailedText() {
    return TranslateText("Adaption lässt sich nicht wie gefordert einstellen");
}
std::string GetTooFewVariatorsText() {
    return TranslateText("nicht genügend Variatoren oder ungünstige Ausgangseinstellung");
}
std::string GetVariatorsTooCoarseText() {
    return TranslateText("Variatoren lassen sich nicht fein genug einstellen");
}

void QvIndiconsUtilsInitialize() {
    PostAdjustProfile = apNone;
    PostAdjustRasterShifts = 0;
}
void QvIndiconsUtilsFinalize() {}
