// Value-type helpers, number texts, the lenient number parser and the text helpers.
#include "SysWin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include "RtlClasses.h"
#include "RtlDateTime.h"
#include "RtlStrings.h"
#include "SysKernel.h"

// Compares and rounds doubles, converts numbers, vectors and dates to text and back, and cuts,
// joins, pads and scrambles UTF-8 texts. SafeFormat adds the pattern and arguments to the message
// of a failed format. Aligned number output runs through FormatFloatAligned, and lenient number
// input through TryParseNumber, which the StrToFloat functions call with fixed settings. The token
// functions share ScanToken and the splitting functions SplitAt; these work with byte positions,
// while padding and CharAt count code points. Apart from the scramble key, which a mutex guards,
// nothing is kept between calls.
std::string SafeFormat(std::string_view Fmt, TVarRecs Args) {
    try {
        return Format(Fmt, Args);
    } catch (const Exception& e) {
        throw Exception(
            Format("Format (%s, [(%d Parameter)]) liefert Fehler %s=%s\r%s",
                   {Fmt, Args.size(), e.ClassName(), e.Message(), VarRecsToLines(Args)}));
    }
}

namespace {

constexpr char32_t NoBreakSpace = 0xA0;

std::u32string Decode(std::string_view S) {
    std::u32string r;
    for (std::size_t i = 0; i < S.size();) {
        r += NextCodePoint(S, i);
    }
    return r;
}

std::string Encode(std::u32string_view S) {
    std::string r;
    for (char32_t c : S) {
        AppendUtf8(r, c);
    }
    return r;
}

// Counts the bytes that do not continue a UTF-8 character: "±5" has three bytes and counts 2.
int CodePointCount(std::string_view S) {
    int n = 0;
    for (unsigned char c : S) {
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

// Takes a decoded character because the no-break space is two bytes in UTF-8 and a test of single
// bytes would miss it.
bool IsBlank(char32_t C) {
    return C == ' ' || C == NoBreakSpace;
}

bool IsWhite(char C) {
    // The cast matters: where char is signed, the bytes of non-ASCII characters are negative and
    // would count as white.
    return static_cast<unsigned char>(C) <= ' ';
}

bool IsIntegerText(std::string_view S) {
    int v;
    return TryStrToInt(S, v);
}

// Indexed by the number of decimals, 0 to 9.
constexpr double DecimalFactors[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

} // namespace

// ---- Tolerant comparisons ----

bool IsNearZero(double Value, double Eps) {
    // The limit itself counts as near; NaN does not.
    return std::fabs(Value) <= Eps;
}
bool IsNearOne(double Value, double Eps) {
    return IsNearZero(Value - 1, Eps);
}
bool IsNearZeroOrOne(double Value, double Eps) {
    return IsNearZero(Value, Eps) || IsNearOne(Value, Eps);
}
bool IsNearEqual(double A, double B, double Eps) {
    // The limit is excluded here, unlike in IsNearZero: with Eps 0 even identical values are not
    // near equal.
    return std::fabs(A - B) < Eps;
}
bool IsLessEps(double A, double B, double Eps) {
    return A < B - Eps;
}
bool IsGreaterEps(double A, double B, double Eps) {
    return A > B + Eps;
}
bool IsLessOrEqualEps(double A, double B, double Eps) {
    return A <= B + Eps;
}
bool IsGreaterOrEqualEps(double A, double B, double Eps) {
    return A >= B - Eps;
}
bool IsInRangeEps(double A, double Lo, double Hi, double Eps) {
    return A >= Lo - Eps && A <= Hi + Eps;
}
// A difference of exactly Eps counts as equal, and so does NaN, as both comparisons fail. The
// result is no sort order: with Eps 1, 0 equals 1 and 1 equals 2, yet 0 is less than 2.
int CompareEps(double A, double B, double Eps) {
    if (A < B - Eps) {
        return -1;
    }
    return A > B + Eps ? 1 : 0;
}

// ---- Snapping, rounding, clamping ----

double SnapToZero(double Value, double Eps) {
    return IsNearZero(Value, Eps) ? 0 : Value;
}
// Snaps to 0, 1 or -1, testing 0 first; with a large Eps the earlier test wins.
double SnapToUnit(double Value, double Eps) {
    if (IsNearZero(Value, Eps)) {
        return 0;
    }
    if (IsNearZero(1 - Value, Eps)) {
        return 1;
    }
    if (IsNearZero(Value + 1, Eps)) {
        return -1;
    }
    return Value;
}
// NaN gives -1, because it is neither near zero nor greater than 0.
int SignEps(double Value, double Eps) {
    if (IsNearZero(Value, Eps)) {
        return 0;
    }
    return Value > 0 ? 1 : -1;
}
TVector2D SnapVector2D(const TVector2D& V, double Eps) {
    return {SnapToZero(V[0], Eps), SnapToZero(V[1], Eps)};
}

int RoundHalfAwayToInt(double X) {
    // Saturates a second time for the narrower type: 1e12 gives the largest int.
    return static_cast<int>(std::clamp<std::int64_t>(
        RoundHalfAway(X), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::int64_t RoundHalfAway(double X) {
    // Values from files may be anything: no number gives 0, the rest saturates.
    if (std::isnan(X)) {
        return 0;
    }
    const double r = std::round(X);
    // The limit is 2 to the power 63, the first double beyond the range. The largest int64 has no
    // exact double, and casting a value outside the range is undefined.
    if (r >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (r < -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(r);
}
std::int64_t RoundUpHalf(double X) {
    return RoundHalfAway(X + 0.5);
}
double RoundToDecimals(double Value, int N) {
    // Working on the magnitude sends halves away from zero. Values within 1e-6 of zero become 0
    // whatever N is.
    int sign = SignEps(Value, 1e-6);
    if (sign == 0) {
        return 0;
    }
    double a = std::fabs(Value);
    double r;
    if (N >= 0) {
        double f;
        if (N <= 9) {
            f = DecimalFactors[N];
        } else {
            QV_ASSERT_MSG(N <= 9, "RoundToDecimals: N > 9");
            f = 1;
            for (int i = 0; i < N; ++i) {
                f *= 10;
            }
        }
        // With N = 1, 1.25 becomes floor(12.5 + 0.5) / 10 = 1.3, and -1.25 becomes -1.3.
        r = std::floor(a * f + 0.5) / f;
    } else {
        double p = std::pow(10.0, N);
        r = std::floor(a / p + 0.5) * p;
    }
    return sign * r;
}
double RoundToGrid(double Value, double Step, double Offset, int Direction) {
    // Step 0 means no grid.
    if (Step == 0) {
        return Value;
    }
    if (Step < 0) {
        QV_ASSERT_MSG(Step >= 0, "RoundToGrid: negative step");
        return Value;
    }
    // Nearest grid point first; the direction is applied afterwards. For 7 with step 5 this gives
    // 5, which a positive Direction raises to 10.
    double r = RoundToDecimals((Value - Offset) / Step, 0) * Step + Offset;
    if (r != Value) {
        if (Direction < 0 && r > Value) {
            r -= Step;
        } else if (Direction > 0 && r < Value) {
            r += Step;
        }
    }
    return r;
}
double CeilToGrid(double Value, double Step) {
    return RoundToGrid(Value, Step, 0, +1);
}
// Direction works on the magnitude: positive moves away from zero, so -7 with step 5 and offset 0
// becomes -10.
double RoundAbsToGrid(double Value, double Step, double Offset, int Direction) {
    double r = RoundToGrid(std::fabs(Value), Step, Offset, Direction);
    return Value < 0 ? -r : r;
}
std::int64_t ClampInt64(std::int64_t Value, std::int64_t Min, std::int64_t Max) {
    if (Value < Min) {
        return Min;
    }
    return Value > Max ? Max : Value;
}
// NaN fails both tests and passes through unchanged.
double ClampDouble(double Value, double Min, double Max) {
    if (Value < Min) {
        return Min;
    }
    return Value > Max ? Max : Value;
}
float DoubleToSingle(double Value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // The range is tested first because converting a double beyond the float range is undefined.
    // NaN passes both tests and stays NaN.
    if (Value > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (Value < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(Value);
}
int ClampRound(double Value, int Limit) {
    if (Value > Limit) {
        return Limit;
    }
    if (Value < -Limit) {
        return -Limit;
    }
    // In the default rounding mode halves go to the even number: 2.5 gives 2, where
    // RoundHalfAwayToInt gives 3.
    return static_cast<int>(std::nearbyint(Value));
}
// The result keeps the sign of Value: -370 with period 360 gives -10. A period of 0 or less
// returns Value as it is.
double FloatModSigned(double Value, double Period) {
    if (Period <= 0) {
        return Value;
    }
    // Magnitudes up to 1e-6 get sign 0, so the result is 0.
    int s = SignEps(Value, 1e-6);
    double a = std::fabs(Value);
    if (a < Period) {
        return s * a;
    }
    double q = a / Period;
    return s * (q - std::trunc(q)) * Period;
}
double IncDouble(double& X, double Delta) {
    return X += Delta;
}
double IncDoubleRef(double* P, double Delta) {
    return *P += Delta;
}
double DecDouble(double& X, double Delta) {
    return X -= Delta;
}
double DecDoubleRef(double* P, double Delta) {
    return *P -= Delta;
}
double DegToRadRef(const double& X) {
    return X * M_PI / 180;
}
double RadToDegRef(const double& X) {
    return X * 180 / M_PI;
}

// ---- Integer packing ----

std::int32_t MakeLong16(std::int32_t Lo, std::int32_t Hi) {
    // The masks stop a negative half from spilling into the other: Lo = -1 with Hi = 1 gives
    // 0x0001FFFF. The shift is done unsigned to keep clear of the sign bit.
    return static_cast<std::int32_t>(((static_cast<std::uint32_t>(Hi) & 0xFFFF) << 16) |
                                     (static_cast<std::uint32_t>(Lo) & 0xFFFF));
}
std::int64_t MakeInt64(std::int32_t Lo, std::int32_t Hi) {
    // Lo passes through the unsigned 32-bit type, as its sign would otherwise fill the upper half:
    // Lo = -1 with Hi = 0 gives 4294967295.
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Hi)) << 32) |
        static_cast<std::uint32_t>(Lo));
}
std::uint32_t Int64Lo(std::int64_t X) {
    return static_cast<std::uint32_t>(X);
}

// ---- Arrays of doubles ----

void ScaleDoubles(std::span<double> V, double Factor) {
    for (double& d : V) {
        d *= Factor;
    }
}
void NegateDoubles(std::span<double> V) {
    for (double& d : V) {
        // Flips the sign bit itself, so 0 becomes -0.
        d = std::copysign(d, std::signbit(d) ? 1.0 : -1.0);
    }
}
double SumOfSquares(std::span<const double> V) {
    double s = 0;
    for (double d : V) {
        s += d * d;
    }
    return s;
}
double VectorLength(std::span<const double> V) {
    return std::sqrt(SumOfSquares(V));
}
// Returns the length before scaling. With length 0 or NaN the values stay untouched, so callers
// can test the result.
double NormalizeDoubles(std::span<double> V) {
    double l = VectorLength(V);
    if (l > 0) {
        for (double& d : V) {
            d /= l;
        }
    }
    return l;
}

// ---- Construction, copy and tests ----

TVector2D Vector2D(double X, double Y) {
    return {X, Y};
}
TVector2D CopyVector2D(const TVector2D& V) {
    return V;
}
TVector3D Vector3D(double X, double Y, double Z) {
    return {X, Y, Z};
}
TVector3D CopyVector3D(const TVector3D& V) {
    return V;
}
void IncVector3D(TVector3D& V, const TVector3D& D) {
    for (int i = 0; i < 3; ++i) {
        V[i] += D[i];
    }
}
TVector4D Vector4D(double X, double Y, double Z, double W) {
    return {X, Y, Z, W};
}
TVector4D Vector4DFromVector3D(const TVector3D& V, double W) {
    return {V[0], V[1], V[2], W};
}
TVector4D Vector4DFromText(std::string_view S) {
    // Components the text does not give keep these values: 0, and 1 for the fourth.
    TVector4D r{0, 0, 0, 1};
    std::string rest(S);
    int component = 0;
    while (component < 4 && !rest.empty()) {
        std::string token = NextToken(rest, rest, 0);
        if (!token.empty()) {
            // An unreadable token still takes its place as 0: "1 x 3" gives 1, 0, 3, 1.
            r[component++] = StrToFloatDotDef(token, false, 0);
        }
    }
    return r;
}
TCircle2D Circle2D(const TVector2D& M, double R) {
    return {M, R};
}
TVertex3D Vertex3D(const TVector3D& P, const TVector3D& N, bool Normalize) {
    TVertex3D r{P, N};
    double l = VectorLength(r.N);
    // A zero normal is accepted like a unit one. Other lengths are scaled when Normalize is set,
    // otherwise they raise the assertion and the normal is left as given.
    if (!IsNearZeroOrOne(l, 1e-6)) {
        if (Normalize) {
            NormalizeDoubles(r.N);
        } else {
            QV_ASSERT_MSG(false, "unbedingt Vector3DNormalize benutzen");
        }
    }
    return r;
}
TVertex3D Vertex3DFromCoords(double PX, double PY, double PZ, double NX, double NY, double NZ) {
    return Vertex3D({PX, PY, PZ}, {NX, NY, NZ}, false);
}
bool IsZeroVector3D(const TVector3D& V, double Eps) {
    return IsNearZero(V[0], Eps) && IsNearZero(V[1], Eps) && IsNearZero(V[2], Eps);
}
// Needed as a separate test, since the tolerance comparisons turn NaN into a plain false.
bool Vector3DHasNaN(const TVector3D& V) {
    return std::isnan(V[0]) || std::isnan(V[1]) || std::isnan(V[2]);
}
bool SameVector3D(const TVector3D& A, const TVector3D& B, double Eps) {
    return CountDifferingComponents(A, B, Eps) == 0;
}
bool IsUnitVector3D(const TVector3D& V, double Eps) {
    return IsNearOne(VectorLength(V), Eps);
}
// A NaN component counts as differing. With Eps 0 the strict comparison makes all three differ, so
// SameVector3D needs a positive Eps.
int CountDifferingComponents(const TVector3D& A, const TVector3D& B, double Eps) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        n += !IsNearEqual(A[i], B[i], Eps);
    }
    return n;
}
TxBool MakeXBool(bool Left, bool Right) {
    return Left ? (Right ? xBoth : xLeft) : (Right ? xRight : xNone);
}

std::string XBoolToStr(TxBool X) {
    return TEnum<TxBool>::Name(X);
}
void SwapVector3D(TVector3D& A, TVector3D& B) {
    std::swap(A, B);
}
void SwapDouble(double& A, double& B) {
    std::swap(A, B);
}

std::string Vector3DToText(const TVector3D& V) {
    return SafeFormat("x%s y%s z%s",
                      {FloatToStrDec3(V[0]), FloatToStrDec3(V[1]), FloatToStrDec3(V[2])});
}
std::string Vector3DToLabeledText(std::string_view Labels, const TVector3D& V, int Decimals) {
    QV_ASSERT_MSG(Labels.size() == 3, "Vector3DToLabeledText: three labels");
    // Should the assertion return, a missing label shows as a blank instead of being read past the
    // end.
    auto label = [&](std::size_t i) { return i < Labels.size() ? Labels[i] : ' '; };
    return SafeFormat("%s%s %s%s %s%s",
                      {label(0), FloatToStrTrim(V[0], Decimals), label(1),
                       FloatToStrTrim(V[1], Decimals), label(2), FloatToStrTrim(V[2], Decimals)});
}

bool IsInitStateInitialized(TInitState S) {
    return S == sInitialized;
}
void SetInitStateInitialized(TInitState& S) {
    // Only a second initialization in a row is refused; a finalized state may be initialized
    // again.
    QV_ASSERT_MSG(S != sInitialized, "already initialized");
    S = sInitialized;
}
void SetInitStateFinalized(TInitState& S) {
    QV_ASSERT_MSG(S == sInitialized, "not initialized");
    S = sFinalized;
}

// ---- Number texts ----

std::string FloatToStrPlain(double Value, int N) {
    if (N < 0) {
        // A negative N selects the scientific form.
        return ScientificNumberText(Value, 15);
    }
    std::string s = FixedNumberText(Value, N);
    if (static_cast<int>(s.size()) < N) {
        s.insert(0, static_cast<std::size_t>(N) - s.size(), ' ');
    }
    return s;
}

std::string FormatFloatAligned(double Value, int IntWidth, int Decimals, bool ShowSign,
                               bool TrimZeros) {
    bool neg = Value < 0;
    // The text is built from the magnitude and the sign put in front at the end, once it is known
    // whether the number shows as zero.
    double a = std::fabs(Value);
    if (Decimals < 0) {
        a = RoundToDecimals(a, Decimals);
    }
    std::string s = FloatToStrPlain(a, Decimals);
    if (Decimals == 0) {
        // Gives whole numbers a point as well, so that the steps below find where the integer part
        // ends; it is removed or blanked later.
        s += '.';
    }
    std::size_t p = s.find('.');
    bool allZero = true;
    if (Decimals > 0 && p != std::string::npos) {
        std::size_t end = s.size();
        while (end > p + 1 && s[end - 1] == '0') {
            --end;
        }
        // True when the decimals are all zeros; it also stays true when no decimals are asked for.
        allZero = end == p + 1;
        if (TrimZeros) {
            // Without a width the zeros are cut: 3.50 becomes 3.5. With a width they turn into
            // blanks, so that numbers in a column keep their points in line.
            if (IntWidth == 0) {
                s.resize(end);
            } else {
                std::fill(s.begin() + static_cast<std::ptrdiff_t>(end), s.end(), ' ');
            }
        }
    }
    // Rounds to zero, tested without the integer conversion that huge values, infinities and
    // NaN do not survive.
    bool isZero = a < 0.5;
    // The point goes together with the last decimal: 2.00 becomes 2, or 2 followed by blanks when
    // a width is given.
    if (((TrimZeros && allZero) || Decimals == 0) && p != std::string::npos) {
        if (IntWidth == 0) {
            s.erase(p, 1);
        } else {
            s[p] = ' ';
        }
    }
    std::string_view sign;
    // A value that rounds to zero loses its minus: -0.004 with 2 decimals shows as 0, or as ±0
    // when signs are asked for.
    if (allZero && isZero) {
        if (ShowSign) {
            sign = "±";
        }
    } else if (neg) {
        sign = "-";
    } else if (ShowSign && !std::isnan(Value)) {
        sign = "+";
    }
    if (!sign.empty()) {
        s.insert(0, sign);
        // The sign takes one column of the integer part, also for "±", which has two bytes.
        --IntWidth;
    }
    if (IntWidth > 0 && p != std::string::npos) {
        // p is still the index before the sign was inserted, which the reduced width makes good.
        // For -3.5 with width 4, p is 1 and the width 3, so 2 blanks go in front and the point
        // lands at index 4.
        int pad = IntWidth - static_cast<int>(p + 1) + 1;
        if (pad > 0) {
            s.insert(0, static_cast<std::size_t>(pad), ' ');
        }
    }
    return s;
}

std::string FloatToStrTrim(double Value, int Decimals) {
    return FormatFloatAligned(Value, 0, Decimals, false, true);
}
std::string FloatToStrTrimmed(double Value, int Decimals) {
    return FloatToStrTrim(Value, Decimals);
}
std::string FloatToStrAligned(double Value, int IntWidth, int Decimals) {
    return FormatFloatAligned(Value, IntWidth, Decimals, false, true);
}
std::string FloatToIntText(double Value) {
    return FormatFloatAligned(Value, 0, 0, false, true);
}
std::string FloatToStrDec3(double Value) {
    return FormatFloatAligned(Value, 0, 3, false, true);
}
std::string DoubleToStrDec3(const double& Value) {
    return FloatToStrDec3(Value);
}
std::string FloatToStrSigned(double Value, int Decimals) {
    return FormatFloatAligned(Value, 0, Decimals, true, true);
}

std::string FloatToStrComma(double Value, int Decimals, bool ShowPlus, bool TrimZeros) {
    if (Decimals < 0) {
        Value = RoundToDecimals(Value, Decimals);
    }
    std::string s = FloatToStrPlain(Value, Decimals);
    // Locates the point by counting from the end: in "1.50" with 2 decimals it is at index 4 - 2 -
    // 1 = 1.
    if (Decimals >= 0 && s.size() > static_cast<std::size_t>(Decimals) &&
        s[s.size() - Decimals - 1] == '.') {
        s[s.size() - Decimals - 1] = ',';
    }
    // The search for a comma protects whole numbers: "100" keeps its zeros, while "1,50" becomes
    // "1,5" and "2,00" becomes "2".
    if (TrimZeros && s.find(',') != std::string::npos) {
        while (s.back() == '0') {
            s.pop_back();
        }
        if (s.back() == ',') {
            s.pop_back();
        }
    }
    if (ShowPlus && s != "0" && Value > 0) {
        s.insert(0, "+");
    }
    return s;
}

// Makes texts whose alphabetical order is the order of the numbers. Adding 10 to the power n
// removes the sign: with 3 digits and no decimals, -5 gives "0995" and 5 gives "1005".
std::string FloatToSortText(double Value, int IntDigits, int Decimals) {
    int n = std::max(1, std::abs(IntDigits));
    int d = std::max(0, Decimals);
    double l = std::pow(10.0, n);
    // Values beyond the limits are clamped, since a longer text or a minus sign would break the
    // order; they then sort as equal to the limit.
    double v = ClampDouble(Value, -l, l);
    if (IntDigits < 0) {
        // A negative IntDigits reverses the sort order.
        v = -v;
    }
    std::string s = FloatToStrPlain(v + l, d);
    // One leading digit for the shifted range, then n digits, the decimals and their point.
    std::size_t width = static_cast<std::size_t>(1 + n + d + (d > 0 ? 1 : 0));
    if (s.size() < width) {
        s.insert(0, width - s.size(), '0');
    }
    return s;
}

std::string BoolToText(bool B) {
    return B ? "True" : "False";
}
std::string BoolVarToStr(const bool& B) {
    return BoolToText(B);
}
std::string IntToStrZeroPad(std::int64_t Value, int MinLen) {
    std::string s = Format("%d", {Value});
    if (static_cast<int>(s.size()) < MinLen) {
        s.insert(0, static_cast<std::size_t>(MinLen) - s.size(), '0');
    }
    return s;
}

// ---- Lenient number parsing ----

namespace {
// Up to 15 digits and a power of ten up to 22 are exact doubles, so one multiplication or
// division rounds as the conversion of the whole text does.
bool TryExactSmallNumber(const std::string& Digits, long E10, double& M) {
    static constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // 15 digits stay below 2 to the power 53, and 1e22 is the largest power of ten a double holds
    // exactly. Beyond either limit the operation could round twice.
    if (Digits.size() > 15 || E10 < -22 || E10 > 22) {
        return false;
    }
    std::uint64_t n = 0;
    for (char c : Digits) {
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // The conversion is exact, so the one rounding happens in the multiplication or division.
    const double d = static_cast<double>(n);
    M = E10 >= 0 ? d * Pow10[E10] : d / Pow10[-E10];
    return true;
}
} // namespace

// Reads a number while skipping white space, plus signs, "±" and the other separator wherever they
// stand: "1 234,5" with a decimal comma gives 1234.5. Value is 0 after a failure.
bool TryParseNumber(std::string_view Text, bool DotIsDecimal, bool AllowExponent, double& Value) {
    Value = 0;
    if (Text.empty()) {
        return false;
    }
    const char decimal = DotIsDecimal ? '.' : ',';
    const char other = DotIsDecimal ? ',' : '.';
    // Collected as a canonical text and converted once: exact, and a huge exponent costs
    // nothing.
    std::string digits;
    long fractionDigits = 0;
    bool haveSeparator = false;
    bool negative = false;
    bool inExponent = false;
    bool expNegative = false;
    bool expDigits = false;
    // A sign may lead or trail its number ("-5", "5-"), never stand inside it ("5-5", "5-e4").
    bool signAfterDigits = false;
    long exponent = 0;
    constexpr long ExponentLimit = 100000;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        // "±" is the byte pair C2 B1; both bytes are passed over.
        if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < Text.size() &&
            static_cast<unsigned char>(Text[i + 1]) == 0xB1) {
            ++i; // "±"
            continue;
        }
        if (IsWhite(c) || c == '+') {
            continue;
        }
        if (c == '-') {
            if (inExponent) {
                if (expDigits) {
                    return false;
                }
                // A minus toggles, so two of them cancel; after the first exponent digit it is
                // refused.
                expNegative = !expNegative;
            } else {
                negative = !negative;
                // Remembers a minus that follows part of the number, so that a later digit,
                // separator or letter fails; white space and plus signs may still follow.
                signAfterDigits = signAfterDigits || !digits.empty() || haveSeparator;
            }
            continue;
        }
        if (signAfterDigits && !inExponent) {
            return false;
        }
        if (c >= '0' && c <= '9') {
            if (inExponent) {
                // The cap keeps the exponent from overflowing however many digits it has, and is
                // still far outside the range of a double.
                exponent = std::min(ExponentLimit, exponent * 10 + (c - '0'));
                expDigits = true;
            } else {
                digits += c;
                // Adds 1 for a digit behind the decimal separator and 0 before it.
                fractionDigits += haveSeparator;
            }
            continue;
        }
        if (inExponent) {
            // An exponent takes digits and signs; separators and letters in it make the text
            // invalid.
            return false;
        }
        if (c == decimal) {
            haveSeparator = true;
        } else if (c == other) {
            // a thousands separator
        } else if (c == 'D' || c == 'E' || c == 'd' || c == 'e') {
            if (!AllowExponent) {
                // Without exponents the number ends at this letter and the rest is not examined:
                // "2D5" gives 2.
                break;
            }
            inExponent = true;
        } else {
            return false;
        }
    }
    double m = 0;
    // A text without digits, such as one of blanks, skips the conversion and reads as 0 with
    // success. Callers that need a real number must check for that.
    if (!digits.empty()) {
        // "12,50" with a decimal comma has the digits 1250 and two fraction digits, so it is 1250
        // times 10 to the power -2.
        long e10 = (expNegative ? -exponent : exponent) - fractionDigits;
        if (TryExactSmallNumber(digits, e10, m)) {
            Value = negative ? -m : m;
            return true;
        }
        // from_chars does not depend on the locale, so the point and comma settings of the system
        // play no part.
        std::string canonical = digits + "e" + Format("%d", {e10});
        auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), m);
        if (res.ec == std::errc::result_out_of_range) {
            // Too small reads as 0; too large is no number a measure can hold. The digits
            // before the exponent count: 400 digits without one are too large as well.
            const std::size_t first = digits.find_first_not_of('0');
            // Significant digits plus exponent give the power of ten the number lies below.
            // "1e400" gives 401 and fails; "1e-400" gives -399 and reads as 0.
            if (first != std::string::npos && static_cast<long>(digits.size() - first) + e10 > 0) {
                return false;
            }
            m = 0;
        }
        if (!std::isfinite(m)) {
            return false;
        }
    }
    Value = negative ? -m : m;
    return true;
}

// Default stands for unreadable or empty text, not for a text of blanks, which TryParseNumber
// reads as 0.
double ParseNumberDef(std::string_view Text, bool DotIsDecimal, bool AllowExponent,
                      double Default) {
    double v;
    return TryParseNumber(Text, DotIsDecimal, AllowExponent, v) ? v : Default;
}
double StrToFloatDotDef(std::string_view Text, bool AllowExponent, double Default) {
    return ParseNumberDef(Text, true, AllowExponent, Default);
}
double StrToFloatDotNoExpDef(std::string_view Text, double Default) {
    return ParseNumberDef(Text, true, false, Default);
}
double StrToFloatCommaOrZero(std::string_view Text) {
    return ParseNumberDef(Text, false, false, 0);
}
// Searches from the end, so the last separator is the decimal one: "1.234,5" and "1,234.5" both
// give 1234.5. A single separator is decimal too, so "1,234" gives 1.234.
bool TryStrToFloatAuto(std::string_view Text, double& Value) {
    bool exponent = false;
    for (std::size_t i = Text.size(); i > 0; --i) {
        char c = Text[i - 1];
        // Just E and e behind the last separator enable the exponent. In "1.5d3" it stays disabled
        // and parsing stops at the d with 1.5.
        if (c == 'E' || c == 'e') {
            exponent = true;
        } else if (c == ',' || c == '.') {
            return TryParseNumber(Text, c == '.', exponent, Value);
        }
    }
    return TryParseNumber(Text, false, exponent, Value);
}
double StrToFloatAutoDef(std::string_view Text, double Default) {
    double v;
    return TryStrToFloatAuto(Text, v) ? v : Default;
}
double StrToFloatAuto(std::string_view Text, double Default) {
    return StrToFloatAutoDef(Text, Default);
}

// The strict counterpart of the lenient parser: leading blanks and one sign are allowed, trailing
// blanks are not.
bool IsFloatText(std::string_view S) {
    std::size_t i = 0;
    auto digitsRun = [&] {
        std::size_t start = i;
        while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
            ++i;
        }
        return i - start;
    };
    while (i < S.size() && S[i] == ' ') {
        ++i;
    }
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
        ++i;
    }
    std::size_t mantissa = digitsRun();
    if (i < S.size() && S[i] == '.') {
        ++i;
        mantissa += digitsRun();
    }
    // Digits on one side of the point are enough: ".5" and "5." pass, a lone point does not.
    if (mantissa == 0) {
        return false;
    }
    if (i < S.size() && (S[i] == 'e' || S[i] == 'E')) {
        ++i;
        if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
            ++i;
        }
        if (digitsRun() == 0) {
            return false;
        }
    }
    return i == S.size();
}

// Letters go on past F up to Z = 35, and other characters give 0, so a caller that needs real hex
// digits must check them first.
int HexDigitValue(char C) {
    if (C >= '0' && C <= '9') {
        return C - '0';
    }
    if (C >= 'A' && C <= 'Z') {
        return C - 'A' + 10;
    }
    if (C >= 'a' && C <= 'z') {
        return C - 'a' + 10;
    }
    return 0;
}

// Characters that are no digits are skipped: "1a2" gives 12, and "-5" gives 5.
std::int64_t DigitsToInt(std::string_view S) {
    std::int64_t r = 0;
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    for (char c : S) {
        if (c >= '0' && c <= '9') {
            int d = c - '0';
            // Tested before multiplying, so the result stops at the largest value instead of
            // overflowing.
            r = r > (Max - d) / 10 ? Max : r * 10 + d;
        }
    }
    return r;
}

// ---- Characters ----

char32_t CharAt(std::string_view S, int I) {
    // Positions count characters from 1, and 0 is the answer outside the text. The walk starts at
    // the beginning on each call, so a loop over CharAt gets slow on long texts.
    if (I < 1) {
        return 0;
    }
    std::size_t pos = 0;
    for (int k = 1; pos < S.size(); ++k) {
        char32_t c = NextCodePoint(S, pos);
        if (k == I) {
            return c;
        }
    }
    return 0;
}
char32_t FirstChar(std::string_view S) {
    return CharAt(S, 1);
}
char32_t LastChar(std::string_view S) {
    if (S.empty()) {
        return 0;
    }
    std::size_t start = S.size() - 1;
    // Steps back over continuation bytes, at most three, since a UTF-8 character has no more than
    // four bytes.
    while (start > 0 && (static_cast<unsigned char>(S[start]) & 0xC0) == 0x80 &&
           S.size() - start < 4) {
        --start;
    }
    return NextCodePoint(S, start);
}

// ---- Padding and trimming ----

void PadRightWith(std::string& S, int MinLen, char32_t C) {
    for (int n = CodePointCount(S); n < MinLen; ++n) {
        AppendUtf8(S, C);
    }
}
std::string PadRightNul(std::string S, int MinLen) {
    PadRightWith(S, MinLen, 0);
    return S;
}
std::string PadRightBlank(std::string S, int MinLen) {
    PadRightWith(S, MinLen, ' ');
    return S;
}
std::string PadLeftChar(std::string S, int MinLen, char32_t C) {
    std::string pad;
    for (int n = CodePointCount(S); n < MinLen; ++n) {
        AppendUtf8(pad, C);
    }
    return pad + S;
}
void TrimLeftBlanks(std::string& S) {
    std::size_t i = 0;
    while (i < S.size()) {
        std::size_t next = i;
        // Decodes at a copy of the position, so the first character that is not blank stays in the
        // text.
        if (!IsBlank(NextCodePoint(S, next))) {
            break;
        }
        i = next;
    }
    S.erase(0, i);
}
void TrimRightChars(std::string& S, char32_t C1, char32_t C2) {
    while (!S.empty()) {
        char32_t c = LastChar(S);
        if (c != C1 && c != C2) {
            break;
        }
        std::string tail;
        // Encoding the character again gives the number of bytes to cut: 1 for a blank, 2 for a
        // no-break space.
        AppendUtf8(tail, c);
        S.resize(S.size() - std::min(tail.size(), S.size()));
    }
}
void TrimRightBlanks(std::string& S) {
    TrimRightChars(S, ' ', NoBreakSpace);
}
std::string TrimBlanks(std::string_view S) {
    std::string r(S);
    TrimLeftBlanks(r);
    TrimRightBlanks(r);
    return r;
}
std::string ReplaceControlChars(std::string_view S, std::string_view R) {
    std::string r;
    for (char c : S) {
        // Blanks are replaced too, and each character separately: a CR LF pair yields R twice,
        // unlike in ReplaceLineBreaks.
        if (IsWhite(c)) {
            r += R;
        } else {
            r += c;
        }
    }
    return r;
}
std::string FilterChars(std::string_view S, std::string_view Remove, std::string_view Replace,
                        char C) {
    // A blank in a set stands for every white character, so a set with a blank also catches tabs
    // and line breaks.
    auto inSet = [](std::string_view set, char c) {
        return set.find(c) != std::string_view::npos ||
               (IsWhite(c) && set.find(' ') != std::string_view::npos);
    };
    std::string r;
    for (char c : S) {
        // Remove wins over Replace for a character in both sets.
        if (inSet(Remove, c)) {
            continue;
        }
        r += inSet(Replace, c) ? C : c;
    }
    return r;
}
std::string ReplaceLineBreaks(std::string_view S, std::string_view R) {
    // One pass, so that a replacement holding line breaks is not replaced again.
    std::string r;
    for (std::size_t i = 0; i < S.size(); ++i) {
        char c = S[i];
        if (c != '\r' && c != '\n') {
            r += c;
            continue;
        }
        // Two different line-break characters in a row are one break, two equal ones are two: CR
        // LF gives R once, LF LF twice.
        if (i + 1 < S.size() && (S[i + 1] == '\r' || S[i + 1] == '\n') && S[i + 1] != c) {
            ++i;
        }
        r += R;
    }
    return r;
}

// ---- Concatenation ----

std::string ConcatWithSeparator(std::string_view A, std::string_view Sep, std::string_view B) {
    if (A.empty()) {
        return std::string(B);
    }
    // With an empty B a white separator is dropped, but a visible one stays: "a" with ", " and
    // nothing gives "a, ". AppendIfNotEmpty avoids that.
    if (B.empty() && Trim(Sep).empty()) {
        return std::string(A);
    }
    std::string r(A);
    r += Sep;
    r += B;
    return r;
}
void AppendWithSeparator(std::string& S, std::string_view Sep, std::string_view T) {
    S = ConcatWithSeparator(S, Sep, T);
}
void AppendWithBlank(std::string& S, std::string_view T) {
    AppendWithSeparator(S, " ", T);
}
void AppendWithComma(std::string& S, std::string_view T) {
    AppendWithSeparator(S, ", ", T);
}
void AppendFormat(std::string& S, std::string_view Fmt, TVarRecs Args) {
    AppendWithSeparator(S, "", SafeFormat(Fmt, Args));
}
void AppendFormatWithSeparator(std::string& S, std::string_view Sep, std::string_view Fmt,
                               TVarRecs Args) {
    AppendWithSeparator(S, Sep, SafeFormat(Fmt, Args));
}
void AppendFormatWithBlank(std::string& S, std::string_view Fmt, TVarRecs Args) {
    AppendWithSeparator(S, " ", SafeFormat(Fmt, Args));
}
void AppendIfNotEmpty(std::string& S, std::string_view Sep, std::string_view T) {
    if (!T.empty()) {
        AppendWithSeparator(S, Sep, T);
    }
}

// ---- Tokens ----

namespace {

// The token starting at byte Start; Next becomes the start of the following one.
std::string ScanToken(std::string_view S, std::size_t Start, char D, std::size_t& Next) {
    std::size_t i = Start;
    // Delimiter 0 splits at runs of white space, so no empty tokens arise between words. With
    // another delimiter each occurrence counts, and "a,,b" has an empty second token.
    if (D == 0) {
        while (i < S.size() && IsWhite(S[i])) {
            ++i;
        }
        std::size_t b = i;
        while (i < S.size() && !IsWhite(S[i])) {
            ++i;
        }
        std::string token(S.substr(b, i - b));
        while (i < S.size() && IsWhite(S[i])) {
            ++i;
        }
        Next = i;
        return token;
    }
    auto isSkip = [D](char32_t c) {
        // When splitting at one line-break character, the other is skipped like a blank, so CR LF
        // lines come out without the stray character.
        return IsBlank(c) || (D == '\n' && c == '\r') || (D == '\r' && c == '\n');
    };
    auto passSkip = [&](std::size_t& p) {
        while (p < S.size()) {
            std::size_t q = p;
            if (!isSkip(NextCodePoint(S, q))) {
                break;
            }
            p = q;
        }
    };
    passSkip(i);
    // The delimiter is one byte and is sought after the leading blanks have been passed.
    std::size_t end = S.find(D, i);
    std::string token(
        S.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    while (!token.empty() && isSkip(LastChar(token))) {
        std::string tail;
        AppendUtf8(tail, LastChar(token));
        token.resize(token.size() - tail.size());
    }
    if (end == std::string_view::npos) {
        Next = S.size();
    } else {
        Next = end + 1;
        // Blanks behind the delimiter are passed now, so a delimiter at the end leaves Next at the
        // end of the text. Loops over the tokens then stop: "a," has one token, not two.
        passSkip(Next);
    }
    return token;
}

} // namespace

std::string NextToken(std::string_view S, std::string& Rest, char D) {
    std::size_t next = 0;
    std::string token = ScanToken(S, 0, D, next);
    // The new text is built before it is assigned, so S may be a view of Rest itself, as in
    // Vector4DFromText.
    Rest = std::string(S.substr(next));
    return token;
}
std::string FirstToken(std::string_view S, char D) {
    std::size_t next = 0;
    return ScanToken(S, 0, D, next);
}
std::string TokenRest(std::string_view S, char D) {
    std::size_t next = 0;
    ScanToken(S, 0, D, next);
    return std::string(S.substr(next));
}
std::string LastToken(std::string_view S, char D) {
    std::string last;
    for (std::size_t pos = 0; pos < S.size();) {
        // The start is passed by value, so the same variable can receive the next position.
        last = ScanToken(S, pos, D, pos);
    }
    return last;
}
// N counts from 1; a number with no token gives an empty text, which looks the same as an empty
// token.
std::string NthToken(std::string_view S, int N, char D) {
    int k = 0;
    for (std::size_t pos = 0; pos < S.size();) {
        std::string token = ScanToken(S, pos, D, pos);
        if (++k == N) {
            return token;
        }
    }
    return "";
}

// ---- Splitting ----

namespace {

bool SplitAt(std::string_view S, std::size_t P, std::size_t SepLen, std::string& Left,
             std::string& Right) {
    if (P == std::string_view::npos) {
        // Without the separator the whole text goes to Left.
        Left = std::string(S);
        Right.clear();
        return false;
    }
    // Right is filled first, so S may be a view of Left; the other order would overwrite the
    // source before it is read.
    Right = std::string(S.substr(P + SepLen));
    Left = std::string(S.substr(0, P));
    return true;
}

} // namespace

bool SplitAtFirst(std::string_view S, std::string_view Sep, std::string& Left, std::string& Right) {
    return SplitAt(S, S.find(Sep), Sep.size(), Left, Right);
}
bool SplitAtFirstTrim(std::string_view S, std::string_view Sep, std::string& Left,
                      std::string& Right) {
    bool found = SplitAtFirst(S, Sep, Left, Right);
    Left = Trim(Left);
    Right = Trim(Right);
    return found;
}
bool SplitAtLast(std::string_view S, std::string_view Sep, std::string& Left, std::string& Right) {
    return SplitAt(S, S.rfind(Sep), Sep.size(), Left, Right);
}
// True when both separators occur in this order. With Sep1 alone, Middle takes the whole remainder
// and Right is empty, but the result is false.
bool SplitInThree(std::string_view S, std::string_view Sep1, std::string_view Sep2,
                  std::string& Left, std::string& Middle, std::string& Right) {
    if (!SplitAtFirst(S, Sep1, Left, Middle)) {
        Right.clear();
        return false;
    }
    // The second split writes to Middle and therefore reads from a copy.
    std::string middle = Middle;
    return SplitAtFirst(middle, Sep2, Middle, Right);
}

void SplitIntoList(std::string_view S, TStringList& List, char Delimiter, char Quote, char Escape,
                   bool TrimBlanks) {
    SplitDelimitedText(S, List, Delimiter, Quote, Escape, TrimBlanks);
}
std::unique_ptr<TStringList> CreateSplitList(std::string_view S, char Delimiter, char Quote,
                                             char Escape) {
    auto list = std::make_unique<TStringList>();
    SplitIntoList(S, *list, Delimiter, Quote, Escape, true);
    return list;
}

// ---- Quoting and joining ----

std::string QuoteIfNeeded(std::string_view S, char Quote, char Other) {
    // Quotes are added when the text holds neither Quote nor a given Other; a text that holds one
    // of them comes back unchanged.
    if (Quote != 0 && S.find(Quote) == std::string_view::npos &&
        (Other == 0 || S.find(Other) == std::string_view::npos)) {
        return QuotedStr(S, Quote);
    }
    return std::string(S);
}
std::string DequoteText(std::string_view S) {
    if (S.empty() || (S[0] != '"' && S[0] != '\'')) {
        return std::string(S);
    }
    // The platform's rule: an empty dequoted text gives the text itself back.
    std::string r = DequotedStr(S, S[0]);
    return r.empty() ? std::string(S) : r;
}

namespace {

template <typename TList>
std::string JoinItems(const TList& List, int Count, char Delimiter, char Quote, bool ForceQuote,
                      char Escape) {
    std::string r;
    for (int k = 0; k < Count; ++k) {
        std::string item;
        // Tab becomes the escape character and t, CR the escape character and n, and the escape
        // character is doubled. As LF is dropped, a CR LF pair becomes one escaped break.
        if (Escape != 0) {
            for (char c : List[k]) {
                if (c == '\t') {
                    item += Escape;
                    item += 't';
                } else if (c == '\r') {
                    item += Escape;
                    item += 'n';
                } else if (c == '\n') {
                    // dropped
                } else if (c == Escape) {
                    item += Escape;
                    item += Escape;
                } else {
                    item += c;
                }
            }
        } else {
            item = List[k];
        }
        // Quotes set texts apart from numbers: 12 stays bare unless ForceQuote is set. Empty items
        // get no quotes in either case.
        if (Quote != 0 && !item.empty() && (ForceQuote || !IsIntegerText(item))) {
            item = QuotedStr(item, Quote);
        }
        if (k > 0) {
            r += Delimiter;
        }
        r += item;
    }
    return r;
}

} // namespace

std::string JoinDelimitedText(const std::vector<std::string>& List, char Delimiter, char Quote,
                              bool ForceQuote, char Escape) {
    return JoinItems(List, static_cast<int>(List.size()), Delimiter, Quote, ForceQuote, Escape);
}
std::string JoinDelimitedText(const TStringList& List, char Delimiter, char Quote, bool ForceQuote,
                              char Escape) {
    return JoinItems(List, List.Count(), Delimiter, Quote, ForceQuote, Escape);
}

// ---- Text scrambler ----

namespace {

constexpr char ScrambleAlphabet[] = "qvtesarobnmkhdgj";
constexpr unsigned ScrambleStartByte = 0x5A;

unsigned KeyByte(const std::u32string& K, std::size_t J) {
    // J counts from 1 and the key repeats: with a key of 3 characters, positions 1 and 4 use the
    // same one. The low eight bits of the key character take part.
    return K.empty() ? ScrambleStartByte : (K[(J - 1) % K.size()] & 0xFF);
}

std::mutex& ScrambleKeyLock() {
    // Created on first use, so the order in which modules are initialized does not matter.
    static std::mutex m;
    return m;
}
std::string& ScrambleKeyValue() {
    static std::string key = "Tsr4Qv";
    return key;
}

} // namespace

std::string ScrambleText(std::string_view S, std::string_view K) {
    std::u32string s = Decode(S);
    std::u32string k = Decode(K);
    std::string r;
    for (std::size_t j = 1; j <= s.size(); ++j) {
        // Mixes key, squared position and character by XOR, so equal characters at different
        // places usually differ. The low eight bits of the character are kept, so characters up to
        // 255 can be restored.
        unsigned c = (KeyByte(k, j) ^ ((j * j) % 256) ^ (s[j - 1] & 0xFF)) & 0xFF;
        // The upper and lower four bits pick one letter each, so the result has two letters per
        // character.
        r += ScrambleAlphabet[c >> 4];
        r += ScrambleAlphabet[c & 0xF];
    }
    return r;
}
std::string UnscrambleText(std::string_view T, std::string_view K) {
    std::u32string k = Decode(K);
    auto index = [](char c) -> unsigned {
        const char* p = std::char_traits<char>::find(ScrambleAlphabet, 16, c);
        // A letter outside the alphabet counts as 0 and raises no error.
        return p ? static_cast<unsigned>(p - ScrambleAlphabet) : 0;
    };
    std::u32string r;
    // Takes the letters in pairs, and an unpaired last letter is ignored. Applying the same XOR
    // again restores the character, given the same key.
    for (std::size_t j = 1; j <= T.size() / 2; ++j) {
        unsigned v = 16 * index(T[2 * j - 2]) + index(T[2 * j - 1]);
        r += static_cast<char32_t>((KeyByte(k, j) ^ ((j * j) % 256) ^ v) & 0xFF);
    }
    return Encode(r);
}
std::string ScrambleKey() {
    // The copy is made under the lock, so a concurrent SetScrambleKey cannot change it halfway.
    std::lock_guard<std::mutex> lock(ScrambleKeyLock());
    return ScrambleKeyValue();
}
void SetScrambleKey(std::string Key) {
    std::lock_guard<std::mutex> lock(ScrambleKeyLock());
    ScrambleKeyValue() = std::move(Key);
}

// ---- Case ----

std::string UpperText(std::string_view S) {
    return UpperCase(S);
}
char32_t UpCaseChar(char32_t C) {
    return FoldCase(C);
}
char32_t UpperChar(char32_t C) {
    return FoldCase(C);
}
bool StartsWithText(std::string_view Prefix, std::string_view S) {
    return StartsText(Prefix, S);
}
std::string ReplacePrefixText(std::string_view Prefix, std::string_view S,
                              std::string_view NewPrefix) {
    if (!StartsText(Prefix, S)) {
        return std::string(S);
    }
    return std::string(NewPrefix) + std::string(S.substr(Prefix.size()));
}

bool TryCutPrefixText(std::string_view Prefix, std::string_view S, std::string& Rest) {
    Rest.clear();
    return CutPrefixText(Prefix, S, Rest);
}

// ---- Text streams ----

bool IsTextStream(TStream& Stream) {
    std::int64_t start = Stream.Position();
    char buf[1024];
    std::int64_t n = Stream.Read(buf, sizeof(buf));
    // The position is restored before the result is examined, so the caller can read the stream
    // from where it was.
    Stream.SetPosition(start);
    if (n <= 0) {
        return false;
    }
    std::int64_t text = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        char c = buf[i];
        text += c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '!' || c == '+' ||
                c == ',' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == ':' ||
                c == ';' || c == '?' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    // At least nine tenths of the sample of up to 1024 bytes must be in the list: 1000 bytes need
    // 900. Other bytes, such as brackets or parts of non-ASCII characters, count against it.
    return text * 10 >= n * 9;
}

// ---- ISO 8601 date-time ----

std::string DateTimeToISOText(TDateTime DT) {
    int y, mo, d, h, mi, sec, ms;
    DecodeDateTime(DT, y, mo, d, h, mi, sec, ms);
    std::string r = Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d", {y, mo, d, h, mi, sec, ms});
    int offset = LocalUtcOffsetMinutes(DT);
    if (offset == 0) {
        return r + "Z";
    }
    int a = std::abs(offset);
    // The sign comes from the offset itself: for -30 minutes the hour part is 0 and could not
    // carry it. An offset of 90 gives "+01:30".
    return r + Format("%s%.2d:%.2d", {offset < 0 ? "-" : "+", a / 60, a % 60});
}

namespace {

bool ReadDigits(std::string_view S, std::size_t& I, int Count, int& Value) {
    Value = 0;
    for (int k = 0; k < Count; ++k, ++I) {
        if (I >= S.size() || S[I] < '0' || S[I] > '9') {
            return false;
        }
        Value = Value * 10 + (S[I] - '0');
    }
    return true;
}

bool ReadLiteral(std::string_view S, std::size_t& I, char C) {
    if (I < S.size() && S[I] == C) {
        ++I;
        return true;
    }
    return false;
}

} // namespace

bool TryISOTextToDateTime(std::string_view S, TDateTime& DT) {
    // DT is 0 after a failure, since it is set again just before success.
    DT = 0;
    if (S.size() <= 10 || S[10] != 'T') {
        return false;
    }
    std::size_t i = 0;
    int y, mo, d, h, mi, sec = 0, ms = 0;
    if (!ReadDigits(S, i, 4, y) || !ReadLiteral(S, i, '-') || !ReadDigits(S, i, 2, mo) ||
        !ReadLiteral(S, i, '-') || !ReadDigits(S, i, 2, d) || !ReadLiteral(S, i, 'T') ||
        !ReadDigits(S, i, 2, h) || !ReadLiteral(S, i, ':') || !ReadDigits(S, i, 2, mi)) {
        return false;
    }
    // Seconds, their fraction and the zone are optional; date, hours and minutes are required.
    if (ReadLiteral(S, i, ':')) {
        if (!ReadDigits(S, i, 2, sec)) {
            return false;
        }
        if (ReadLiteral(S, i, '.') || ReadLiteral(S, i, ',')) {
            int scale = 100;
            bool any = false;
            while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
                // Digits weigh 100, 10 and 1, and further ones 0: ".5" is 500 ms and ".1239" is
                // cut to 123 ms.
                ms += (S[i] - '0') * scale;
                scale /= 10;
                any = true;
                ++i;
            }
            if (!any) {
                return false;
            }
        }
    }
    TDateTime value;
    TDateTime time;
    if (!TryEncodeDate(y, mo, d, value) || !TryEncodeTime(h, mi, sec, ms, time)) {
        return false;
    }
    value += time;
    // A text without a zone is taken as it stands, with no conversion.
    if (i == S.size()) {
        DT = value;
        return true;
    }
    int offset = 0;
    if (S[i] == 'Z') {
        ++i;
    } else if (S[i] == '+' || S[i] == '-') {
        int sign = S[i] == '-' ? -1 : 1;
        ++i;
        int oh, om = 0;
        if (!ReadDigits(S, i, 2, oh)) {
            return false;
        }
        if (i < S.size()) {
            // The colon and the minutes are optional, so "+01:30", "+0130" and "+01" are accepted.
            ReadLiteral(S, i, ':');
            if (!ReadDigits(S, i, 2, om)) {
                return false;
            }
        }
        // The sign covers hours and minutes: "-01:30" gives -90.
        offset = sign * (oh * 60 + om);
    } else {
        return false;
    }
    if (i != S.size()) {
        return false;
    }
    // The text's own zone decides; the value becomes local time.
    double fraction = value * 86400.0 - std::floor(value * 86400.0);
    // The offset is subtracted to reach UTC: 12:00 at "+02:00" is 10:00 UTC.
    std::int64_t unix = DateTimeToUnix(value, false) - offset * 60;
    DT = UnixToDateTime(unix, true) + fraction / 86400.0;
    return true;
}
