// Shared numeric routines: sine tables, running statistics, interval maps, safe angles,
// 3D line pairs, 3x3 vector systems and the results of picking.
#include "SysMath.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "SysLinearEquation.h"
#include "SysRtti.h"
#include "SysXML.Base.h"
#include "SysMathConst.h"

// Collects numeric helpers that geometry code builds on. Statistics keep only count, extremes, sum
// and sum of squares, from which mean and deviation are derived on demand; the point version runs
// one such record per axis. Line pairs are first classified through the cross product of their
// directions, and the closest points then come from a 3x3 system solved by the thread's linear
// solver. Interval maps and angle helpers deal with range ends and rounding, and the pick results
// carry a hit together with a coordinate frame aligned to its direction.
QV_RTTI_CLASS(SysMath, TStatistics) {}
QV_RTTI_CLASS(SysMath, TPickObjectResult) {}
// The registered name joins outer and inner class with a dot. The local static builds the
// description once, on the first call.
const ::TRttiClass* TSinCos::TSinCosItem::StaticClass() {
    static const ::TRttiClass* const cls =
        ::TRttiClassBuilder<TSinCos::TSinCosItem>::Make("SysMath", "TSinCos.TSinCosItem");
    return cls;
}
void TSinCos::TSinCosItem::RttiDescribe(::TRttiClassBuilder<TSinCos::TSinCosItem>&) {}

namespace {

// Angles far outside the range are reduced at once; the stepwise loops are kept for the rest.
double WrapPeriod(double A, double Period) {
    // Within 1000 periods the callers' loops do the work. Beyond that they would run long, and for
    // huge values subtracting one period would no longer change the number, so the loop would not
    // end.
    if (std::fabs(A) > 1000 * Period) {
        return std::fmod(A, Period);
    }
    return A;
}

} // namespace

// ---- Sine tables ----

TSinCos::TSinCosItem::TSinCosItem(int _Slices) : FSlices(_Slices) {
    QV_ASSERT_MSG(_Slices > 0, "TSinCosItem: no slices");
    if (_Slices <= 0) {
        return;
    }
    // One entry more than there are slices, so a closed outline can run from 0 to _Slices without
    // wrapping the index. With 4 slices the entries stand at 0, 90, 180, 270 and 360 degrees.
    FSin.resize(static_cast<std::size_t>(_Slices) + 1);
    FCos.resize(static_cast<std::size_t>(_Slices) + 1);
    double step = 2 * Pi / _Slices;
    for (int i = 0; i < _Slices; ++i) {
        FSin[i] = std::sin(step * i);
        FCos[i] = std::cos(step * i);
    }
    // Copied rather than computed: the sine of the rounded 2 Pi is not exactly 0, and the outline
    // would not close on its first point.
    FSin[_Slices] = FSin[0];
    FCos[_Slices] = FCos[0];
}

// _Slice must lie in 0 to the slice count, both included; the index is not checked.
void TSinCos::TSinCosItem::Coords(int _Slice, double _Radius, double& ResX, double& ResY) const {
    ResX = FCos[_Slice] * _Radius;
    ResY = FSin[_Slice] * _Radius;
}

void TSinCos::TSinCosItem::Coords(int _Slice, double _Radius, float& ResX, float& ResY) const {
    double x, y;
    Coords(_Slice, _Radius, x, y);
    ResX = static_cast<float>(x);
    ResY = static_cast<float>(y);
}

const TSinCos::TSinCosItem& TSinCos::GetItem(int Slices) {
    // Drawing and model code ask for tables, possibly from worker threads.
    static std::mutex lock;
    static std::map<int, std::unique_ptr<TSinCosItem>> items;
    // Held through the lookup and the building of a new table, so two threads cannot create the
    // same one. Tables are not changed or removed here afterwards, so the returned reference can
    // be used without the lock.
    std::lock_guard<std::mutex> guard(lock);
    auto& item = items[Slices];
    if (!item) {
        item = std::make_unique<TSinCosItem>(Slices);
    }
    return *item;
}

// ---- TStatRec ----

void TStatRec::Add(double Value) {
    // The first value sets both extremes; otherwise the initial ones would count as a measurement.
    if (FN == 0) {
        FMin = FMax = Value;
    } else if (Value < FMin) {
        FMin = Value;
    } else if (Value > FMax) {
        FMax = Value;
    }
    ++FN;
    FSum1 += Value;
    FSum2 += Value * Value;
}

void TStatRec::Add(const TStatRec& S) {
    // An empty record has no real extremes, so it must not reach the min and max below; an empty
    // target takes over the other record whole for the same reason.
    if (S.FN == 0) {
        return;
    }
    if (FN == 0) {
        *this = S;
        return;
    }
    FMin = std::min(FMin, S.FMin);
    FMax = std::max(FMax, S.FMax);
    FN += S.FN;
    FSum1 += S.FSum1;
    FSum2 += S.FSum2;
}

double TStatRec::Mean() const {
    return FN == 0 ? 0 : FSum1 / FN;
}
// Mean of squares minus square of the mean, divided by n and not n - 1. The values 2 and 4 give 20
// / 2 - 3 * 3 = 1.
double TStatRec::SDev2() const {
    if (FN == 0) {
        return 0;
    }
    double m = Mean();
    return FSum2 / FN - m * m;
}
double TStatRec::SDev1() const {
    // Rounding can make the variance of equal values slightly negative.
    return std::sqrt(std::max(0.0, SDev2()));
}
double TStatRec::Radius() const {
    return (FMax - FMin) / 2;
}
// Both ends belong to the range. With equal values the deviation is about 0 and little more than
// the mean itself is accepted.
bool TStatRec::InRange(double _Value, double _Sigma) const {
    double m = Mean();
    double s = _Sigma * SDev1();
    return m - s <= _Value && _Value <= m + s;
}

std::string TStatRec::Info(double F, int NK, const std::string& UnitLabel) const {
    auto text = [NK](double V, bool Sign) {
        // Values of 10 and more lose one decimal: with NK = 1, 9.5 keeps its decimal and 12.3 is
        // shown without one. The choice is made after scaling by F.
        int decimals = std::fabs(V) < 10 ? NK : std::max(0, NK - 1);
        return FormatFloatAligned(V, 0, decimals, Sign, false);
    };
    // The numbered fields pick arguments out of order, so the one unit text can stand after the
    // range and again at the end.
    return SafeFormat("n=%d r=[%s..%s]%5:s ø=%3:s±%s%s",
                      {FN, text(FMin * F, true), text(FMax * F, true), text(Mean() * F, false),
                       text(SDev1() * F, false), UnitLabel});
}
std::string TStatRec::InfoMilli() const {
    return Info(1, 1, "mm");
}
std::string TStatRec::InfoMicro() const {
    return Info(1000, 1, "µm");
}
std::string TStatRec::InfoPercent() const {
    return Info(100, 1, "%");
}
std::string TStatRec::InfoDeg() const {
    return Info(1, 1, "°");
}
std::string TStatRec::InfoRadToDeg() const {
    return Info(RadToDegFactor, 1, "°");
}
std::string TStatRec::InfoFloat() const {
    return SafeFormat("%d [%e..%e] ø=%e±%e", {FN, FMin, FMax, Mean(), SDev1()});
}
std::string TStatRec::InfoMinMax() const {
    return SafeFormat("n=%d r=[%s..%s]", {FN, FloatToStrDec3(FMin), FloatToStrDec3(FMax)});
}

// Only the raw sums are stored; mean and deviation follow from them after loading. Both methods
// must use the same item names.
void TStatRec::SaveToXML(TSysXMLDocument& Doc) const {
    Doc.SetItem("N", FN);
    Doc.SetItem("Min", FMin);
    Doc.SetItem("Max", FMax);
    Doc.SetItem("Sum1", FSum1);
    Doc.SetItem("Sum2", FSum2);
}
void TStatRec::LoadFromXML(TSysXMLDocument& Doc) {
    Doc.GetItem("N", FN);
    Doc.GetItem("Min", FMin);
    Doc.GetItem("Max", FMax);
    Doc.GetItem("Sum1", FSum1);
    Doc.GetItem("Sum2", FSum2);
}

// ---- TStatistics ----

double TStatistics::AbsMax() const {
    // The largest magnitude lies at one of the two extremes: for -5 to 3 it is max(3, 5) = 5.
    return std::max(Max(), -Min());
}
double TStatistics::Wellness() const {
    return std::fabs(Mean()) + SDev1();
}
double TStatistics::MidSum2() const {
    return N() <= 0 ? 0 : Sum2() / N();
}
// Root of the mean square, so it measures distance from 0 and not from the mean: 3 and -3 give 3
// although their mean is 0.
double TStatistics::MidSum1() const {
    return std::sqrt(MidSum2());
}

// ---- TSysPointStatRec ----

void TSysPointStatRec::Add(double X, double Y, double Z) {
    FXStat.Add(X);
    FYStat.Add(Y);
    FZStat.Add(Z);
}
void TSysPointStatRec::Add(const TSysPointStatRec& P) {
    FXStat.Add(P.FXStat);
    FYStat.Add(P.FYStat);
    FZStat.Add(P.FZStat);
}
void TSysPointStatRec::Clear() {
    *this = TSysPointStatRec();
}
TVector3D TSysPointStatRec::MinVector() const {
    return {FXStat.FMin, FYStat.FMin, FZStat.FMin};
}
TVector3D TSysPointStatRec::MaxVector() const {
    return {FXStat.FMax, FYStat.FMax, FZStat.FMax};
}
TVector3D TSysPointStatRec::MeanVector() const {
    return {FXStat.Mean(), FYStat.Mean(), FZStat.Mean()};
}
double TSysPointStatRec::Distance(const TVector3D& P3) const {
    TVector3D lo = MinVector();
    TVector3D hi = MaxVector();
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Each axis adds only what sticks out of the box, so a point inside has distance 0.
        // Overshoots of 3, 4 and 0 give 5.
        double d = P3[i] < lo[i] ? lo[i] - P3[i] : (P3[i] > hi[i] ? P3[i] - hi[i] : 0);
        sum += d * d;
    }
    return std::sqrt(sum);
}
// Box volume with a lower limit for the shortest side, so flat point sets do not collapse to 0. A
// box of 10 x 20 x 0 with MinHeightMulti 0.01 takes the height 30 * 0.01 = 0.3 and gives 60.
double TSysPointStatRec::NonFlatVolume(double MinHeightMulti) const {
    double lx = FXStat.FMax - FXStat.FMin;
    double ly = FYStat.FMax - FYStat.FMin;
    double lz = FZStat.FMax - FZStat.FMin;
    double ls, la, lb;
    if (lx < ly && lx < lz) {
        ls = lx, la = ly, lb = lz;
    } else if (ly < lz) {
        ls = ly, la = lx, lb = lz;
    } else {
        ls = lz, la = lx, lb = ly;
    }
    return std::max(ls, (la + lb) * MinHeightMulti) * la * lb;
}

namespace {

struct TAxisGroup {
    const char* Name;
    TStatRec TSysPointStatRec::*Stat;
};
// Saving and loading both walk this table, which keeps group names and members paired the same way
// in both directions.
constexpr TAxisGroup AxisGroups[] = {{"XStat", &TSysPointStatRec::FXStat},
                                     {"YStat", &TSysPointStatRec::FYStat},
                                     {"ZStat", &TSysPointStatRec::FZStat}};

} // namespace

void TSysPointStatRec::SaveToXML(TSysXMLDocument& Doc) const {
    for (const TAxisGroup& g : AxisGroups) {
        const TStatRec& stat = this->*g.Stat;
        Doc.SetGroupItem(g.Name, [&stat](TSysXMLDocument& D) { stat.SaveToXML(D); });
    }
}
void TSysPointStatRec::LoadFromXML(TSysXMLDocument& Doc) {
    for (const TAxisGroup& g : AxisGroups) {
        TStatRec& stat = this->*g.Stat;
        Doc.GetGroupItem(g.Name, [&stat](TSysXMLDocument& D) { stat.LoadFromXML(D); });
    }
}

// ---- TIntervalMap ----

void TIntervalMap::SetSource(double A, double B) {
    FSourceStart = A;
    FSourceEnd = B;
    FSourceLength = B - A;
    // A near-empty interval is only marked here; the assertion comes when Map or MapBack has to
    // divide by its length.
    FSourceValid = !IsNearZero(FSourceLength, 1e-6);
}
void TIntervalMap::SetTarget(double A, double B) {
    FTargetStart = A;
    FTargetEnd = B;
    FTargetLength = B - A;
    FTargetValid = !IsNearZero(FTargetLength, 1e-6);
}
void TIntervalMap::Init(double SourceA, double SourceB, double TargetA, double TargetB) {
    SetSource(SourceA, SourceB);
    SetTarget(TargetA, TargetB);
}
double TIntervalMap::Map(double X) const {
    QV_ASSERT_MSG(FSourceValid, "TIntervalMap.Map: empty source");
    // Linear, and not clamped: values outside the source are extrapolated. From 0..10 to 20..0, X
    // = 2.5 gives 20 - 20 * 2.5 / 10 = 15.
    return FTargetStart + FTargetLength * (X - FSourceStart) / FSourceLength;
}
double TIntervalMap::MapBack(double Y) const {
    QV_ASSERT_MSG(FTargetValid, "TIntervalMap.MapBack: empty target");
    return FSourceStart + FSourceLength * (Y - FTargetStart) / FTargetLength;
}

// ---- Scalars ----

double SafeArcSin(double X) {
    // Rounding can push a computed sine just past 1, where std::asin would return NaN; such values
    // take the end of the range.
    if (X >= 1) {
        return Pi / 2;
    }
    return X <= -1 ? -Pi / 2 : std::asin(X);
}
double SafeArcCos(double X) {
    if (X <= -1) {
        return Pi;
    }
    return X >= 1 ? 0 : std::acos(X);
}
double NormalizeAngleRad(double A) {
    // Infinity has to leave here, since adding or subtracting a period never brings it into range.
    // The result otherwise lies in -Pi to Pi, with both ends left as they are.
    if (!std::isfinite(A)) {
        return A;
    }
    A = WrapPeriod(A, 2 * Pi);
    while (A < -Pi) {
        A += 2 * Pi;
    }
    while (A > Pi) {
        A -= 2 * Pi;
    }
    return A;
}
double NormalizeAngleDeg(double A) {
    if (!std::isfinite(A)) {
        return A;
    }
    A = WrapPeriod(A, 360);
    while (A < 0) {
        A += 360;
    }
    // Must follow the upward loop: a tiny negative angle plus 360 rounds to exactly 360, and this
    // step takes it to 0.
    while (A >= 360) {
        A -= 360;
    }
    return A;
}
int PositiveMod(int A, int C) {
    QV_ASSERT_MSG(C != 0, "PositiveMod: modulus 0");
    if (C == 0) {
        return 0;
    }
    std::int64_t c = C;
    // % keeps the sign of A, so C is added before the second %: for -7 and 3, -1 + 3 = 2. The
    // 64-bit type is needed because the sum can exceed int when C is large.
    return static_cast<int>((c + A % c) % c);
}
void FloorDivMod(int A, int C, int& Q, int& R) {
    QV_ASSERT_MSG(C > 0, "FloorDivMod: modulus not above 0");
    auto check = [](std::int64_t a, std::int64_t c) {
        std::int64_t r = (c + a % c) % c;
        std::int64_t q = (a - r) / c;
        QV_ASSERT(a == c * q + r);
    };
    std::int64_t a = A, c = C;
    // These calls produce no result; they assert the identity a = c * q + r for the other sign
    // combinations.
    check(a, -c);
    check(-a, -c);
    check(-a, c);
    R = PositiveMod(A, C);
    // Taking the remainder off first makes the division exact and rounds the quotient down: for -7
    // and 3, R = 2 and Q = (-7 - 2) / 3 = -3.
    Q = static_cast<int>((a - R) / c);
}
double Determinant3D(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return DotProduct3D(A, CrossProduct3D(B, C));
}

// ---- Line pairs ----

int LineLineRelation(const TVector3D& P1, const TVector3D& D1, const TVector3D& P2,
                     const TVector3D& D2, TVector3D& V) {
    TVector3D n = CrossProduct3D(D1, D2);
    double len = NormalizeDoubles(n);
    if (len <= 1e-6) {
        V = SubtractVector3D(P1, ProjectPointOnLine3D(P2, D2, P1));
        return llParallel;
    }
    // The determinant over the length is P2 - P1 measured along the unit common normal, so for
    // lines that are not parallel V leads from the first line to the second.
    double d = Determinant3D(D1, D2, SubtractVector3D(P2, P1)) / len;
    V = ScaleVector3D(n, d);
    return std::fabs(d) <= 1e-6 ? llIntersecting : llSkew;
}

namespace {

// The relation and the closest points with their parameters.
int ClosestPair(const TVector3D& P1, const TVector3D& D1, const TVector3D& P2, const TVector3D& D2,
                TVector3D& V, double& T1, double& T2, TVector3D& Q1, TVector3D& Q2) {
    int r = LineLineRelation(P1, D1, P2, D2, V);
    if (r == llParallel) {
        TVector3D m = Midpoint3D(P1, P2);
        Q1 = PointPlusVector3D(m, -0.5, V);
        Q2 = PointPlusVector3D(m, 0.5, V);
        ProjectPointOnLine3D(P1, D1, Q1, T1);
        ProjectPointOnLine3D(P2, D2, Q2, T2);
        return r;
    }
    // For meeting lines V is nearly zero and would leave the system without a usable third column,
    // so the unit normal stands in for it.
    TVector3D k = r == llSkew ? V : NormalizedCross3D(D1, D2);
    TVector3D x;
    // Solves P1 + x0 D1 + x2 k = P2 + x1 D2. Negating D2 brings its term to the left side, and x1
    // is then directly the parameter on the second line.
    bool ok = SolveOffsetSystem3D(P2, P1, D1, NegateVector3D(D2), k, x);
    QV_ASSERT_MSG(ok, "LineLineClosest: no solution");
    T1 = x[0];
    T2 = x[1];
    Q1 = PointPlusVector3D(P1, x[0], D1);
    Q2 = PointPlusVector3D(P2, x[1], D2);
    return r;
}

} // namespace

int LineLineClosestParams(const TVector3D& P1, const TVector3D& D1, const TVector3D& P2,
                          const TVector3D& D2, double& T1, double& T2) {
    TVector3D v, q1, q2;
    return ClosestPair(P1, D1, P2, D2, v, T1, T2, q1, q2);
}
int LineLineClosestPoints(const TVector3D& P1, const TVector3D& D1, const TVector3D& P2,
                          const TVector3D& D2, TVector3D& Q1, TVector3D& Q2) {
    TVector3D v;
    double t1, t2;
    int r = ClosestPair(P1, D1, P2, D2, v, t1, t2, Q1, Q2);
    // Compares the gap between the solved points with the vector from LineLineRelation, so that
    // the two ways of reaching it check each other.
    QV_ASSERT_MSG(VectorLength3D(SubtractVector3D(SubtractVector3D(Q2, Q1), v)) <= 0.001,
                  "LineLineClosestPoints: check failed");
    return r;
}

// ---- Vector systems ----

bool SolveVectorSystem3D(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                         const TVector3D& V, TVector3D& X, double MinValue, double MaxValue) {
    thread_local TLinEquationCell cell;
    TLinEquation& e = GetThreadLinEquation(3, cell);
    for (int i = 0; i < 3; ++i) {
        e.A()[i][0] = A[i];
        e.A()[i][1] = B[i];
        e.A()[i][2] = C[i];
        // The system solved is X0 A + X1 B + X2 C + V = 0, hence the minus sign: with the unit
        // axes and V = (1, 2, 3), X is (-1, -2, -3). The vectors form the columns. All twelve
        // numbers are written on each call because the solver is reused.
        e.B()[i] = -V[i];
    }
    if (e.SolveBest(MinValue, MaxValue)) {
        X = {e.Res()[0], e.Res()[1], e.Res()[2]};
        return true;
    }
    X = ZeroVector3D;
    return false;
}
bool SolveOffsetSystem3D(const TVector3D& P, const TVector3D& Q, const TVector3D& A,
                         const TVector3D& B, const TVector3D& C, TVector3D& X) {
    // With Q - P as the constant term, the result satisfies P = Q + X0 A + X1 B + X2 C.
    return SolveVectorSystem3D(A, B, C, SubtractVector3D(Q, P), X, 0, 0);
}
bool SolveOffsetSystem3D(const TVector3D& P, const TVector3D& Q, const TVector3D& A,
                         const TVector3D& B, const TVector3D& C, TVector3D& X, double MinValue,
                         double MaxValue) {
    QV_ASSERT_MSG(MinValue == 0 && MaxValue == 0, "SolveOffsetSystem3D: limits must be 0");
    return SolveOffsetSystem3D(P, Q, A, B, C, X);
}

// ---- TPickObjectResult ----

TPickObjectResult::TPickObjectResult(TObject* _Source, int _Idx, const std::string& _Name,
                                     const std::string&)
    : FSource(_Source), FIdx(_Idx), FName(_Name) {}

void TPickObjectResult::Clear() {
    // The group also steers Info, which for prNone prints name, class and index instead of the
    // picked position.
    FGroup = prNone;
    FPos = ZeroVector3D;
    FDir = ZeroVector3D;
    FFan.clear();
    FXDir = UnitX3D;
    FYDir = UnitY3D;
    FZDir = UnitZ3D;
    FTMDir = IdentityMatrix;
    FSource = nullptr;
    FName.clear();
}
void TPickObjectResult::Init(TPickObjectResultGroup _Group, int _GroupIdx, const TVector3D& _Pos,
                             const TVector3D& _Dir) {
    FGroup = _Group;
    FGroupIdx = _GroupIdx;
    FPos = _Pos;
    FDir = _Dir;
}
// Needs FPos and FDir, so Init has to come first. Turns the source's axes so that their Z
// direction follows FDir, and moves the origin to the picked point.
void TPickObjectResult::SetGlobalDirs(const TMatrix& SourceTM) {
    TVector3D zs = TransformDirection3D(UnitZ3D, SourceTM);
    TVector3D axis;
    double angle;
    RotationAxisAngleRad(zs, FDir, axis, angle);
    FTMDir = MultiplyMatrix(SourceTM, RotationMatrixRad(axis, angle));
    // The product still carries a translation derived from SourceTM; it is replaced by the picked
    // position.
    FTMDir[12] = FPos[0];
    FTMDir[13] = FPos[1];
    FTMDir[14] = FPos[2];
    FTMDir[15] = 1;
    // Normalised so that a scale in SourceTM does not reach the three axes; FTMDir itself keeps
    // it.
    FXDir = TransformDirectionNormalized3D(UnitX3D, FTMDir);
    FYDir = TransformDirectionNormalized3D(UnitY3D, FTMDir);
    FZDir = TransformDirectionNormalized3D(UnitZ3D, FTMDir);
}
void TPickObjectResult::SetUVParams(const TVector2D& UV) {
    FUParam = UV[0];
    FVParam = UV[1];
}
std::string TPickObjectResult::Info() const {
    if (FGroup != prNone) {
        return SafeFormat("%s.%s %s", {FName, GroupName(), VectorToText3D(FPos, "", true, 0, 0)});
    }
    return SafeFormat("Name=%s Source.ClassName=%s Idx=%d",
                      {FName, FSource ? FSource->ClassName() : std::string("nil"), FIdx});
}
std::string TPickObjectResult::GetGroupName(TPickObjectResultGroup _Group, int _Idx) {
    // Indexed by the enum value, so the order must match the enumerators. A value outside the
    // range becomes "?"; prEdge with index 3 reads prEdge-03.
    static const char* const Names[] = {"prNone", "prCorner", "prPoint", "prEdge", "prFan"};
    const char* name = _Group >= prNone && _Group <= prFan ? Names[_Group] : "?";
    return SafeFormat("%s-%.2d", {name, _Idx});
}
// Takes the pointer so that a pick without a result can be asked directly: null counts as prNone,
// and InfoOf answers "nil".
TPickObjectResultGroup TPickObjectResult::GroupOf(const TPickObjectResult* R) {
    return R ? R->FGroup : prNone;
}
std::string TPickObjectResult::InfoOf(const TPickObjectResult* R) {
    return R ? R->Info() : "nil";
}

// ---- TPickPointResult ----

void TPickPointResult::SetVertex(const TVector3D& _VV, const TVector3D& _NN) {
    FP3 = _VV;
    FN3 = _NN;
}
void TPickPointResult::SetObj(TObject* _Obj, const std::string& _ObjName, int _Id) {
    FObj = _Obj;
    FObjName = _ObjName;
    FId1 = _Id;
    // A single id is given here, so -1 replaces any second id from an earlier xSetObj.
    FId2 = -1;
}
// Sets both ids but leaves FObjName as it was.
void TPickPointResult::xSetObj(TObject* _Obj, int _Id1, int _Id2) {
    FObj = _Obj;
    FId1 = _Id1;
    FId2 = _Id2;
}
