// Small value types passed around the whole program, and the helpers over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "SysKernel.h"
#include "SysVarRec.h"

class TStringList;
class TStream;
using TDateTime = double;

// Fixed array of N doubles; vectors index 0 = X, 1 = Y, 2 = Z, 3 = W.
template <int N> struct TDoubleArray {
    double V[N];

    static constexpr int Size = N;
    static constexpr std::size_t size() { return N; }
    double& operator[](std::size_t i) { return V[i]; }
    const double& operator[](std::size_t i) const { return V[i]; }
    double* data() { return V; }
    const double* data() const { return V; }
    double* begin() { return V; }
    double* end() { return V + N; }
    const double* begin() const { return V; }
    const double* end() const { return V + N; }
    bool operator==(const TDoubleArray&) const = default;
};

using TVector2D = TDoubleArray<2>;
using TVector3D = TDoubleArray<3>;
using TVector4D = TDoubleArray<4>;
// 4x4 transformation of row vectors: element row*4 + col, p' = p * M, translation in 12..14;
// the element order OpenGL takes unchanged.
using TMatrix = TDoubleArray<16>;
using PMatrix = TMatrix*;

struct TVertex3D {
    TVector3D P; // point
    TVector3D N; // normal
    bool operator==(const TVertex3D&) const = default;
};

struct TCircle2D {
    TVector2D M; // centre
    double R;    // radius
    bool operator==(const TCircle2D&) const = default;
};

// Fixed values of the geometry.
inline constexpr TVector2D ZeroVector2D{0, 0};
inline constexpr TVector3D ZeroVector3D{0, 0, 0};
inline constexpr TVector4D ZeroVector4D{0, 0, 0, 0};
inline constexpr TVertex3D ZeroVertex3D{{0, 0, 0}, {0, 0, 0}};
inline constexpr TVector3D UnitX3D{1, 0, 0};
inline constexpr TVector3D UnitY3D{0, 1, 0};
inline constexpr TVector3D UnitZ3D{0, 0, 1};
inline constexpr TVector3D UnitNegX3D{-1, 0, 0};
inline constexpr TVector3D UnitNegY3D{0, -1, 0};
inline constexpr TVector3D UnitNegZ3D{0, 0, -1};
inline constexpr TMatrix ZeroMatrix{};
inline constexpr TMatrix IdentityMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// arcLeft turns counter-clockwise (angles increasing), arcRight clockwise.
enum TArcDir { arcNone, arcLeft, arcRight };
QV_ENUM(TxBool, xNone, xLeft, xRight, xBoth)
enum TInitState { sCreated, sInitialized, sFinalized };
// The button of a mouse event, for the 2D drawings, the viewer and the window layer alike.
QV_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
using TVectorToVectorFunction = std::function<TVector3D(const TVector3D&)>;

// The tolerance every comparison takes unless its caller passes another.
constexpr double DefaultEps = 1e-6;

// ---- Tolerant comparisons (a NaN operand makes each of them false) ----

bool IsNearZero(double Value, double Eps = DefaultEps);
bool IsNearOne(double Value, double Eps = DefaultEps);
bool IsNearZeroOrOne(double Value, double Eps = DefaultEps);
// Strict: a difference of exactly Eps is not equal.
bool IsNearEqual(double A, double B, double Eps = DefaultEps);
bool IsLessEps(double A, double B, double Eps = DefaultEps);
bool IsGreaterEps(double A, double B, double Eps = DefaultEps);
bool IsLessOrEqualEps(double A, double B, double Eps = DefaultEps);
bool IsGreaterOrEqualEps(double A, double B, double Eps = DefaultEps);
bool IsInRangeEps(double A, double Lo, double Hi, double Eps = DefaultEps);
// -1, 0 or 1; 0 for a NaN operand.
int CompareEps(double A, double B, double Eps = DefaultEps);

// ---- Snapping, rounding, clamping ----

double SnapToZero(double Value, double Eps = DefaultEps);
// 0, 1 or -1 when Value lies within Eps of one of them (tested in this order).
double SnapToUnit(double Value, double Eps = DefaultEps);
int SignEps(double Value, double Eps = DefaultEps);
TVector2D SnapVector2D(const TVector2D& V, double Eps = DefaultEps);

std::int64_t RoundHalfAway(double X);
// RoundHalfAway kept within the range of int: a count or index read from a file.
int RoundHalfAwayToInt(double X);
// RoundHalfAway(X + 0.5): counts from lengths, 2.0 and 2.4 both give 3.
std::int64_t RoundUpHalf(double X);
// Rounded half away from zero to Abs(N) decimals; values within 1e-6 of zero give 0.
double RoundToDecimals(double Value, int N);
// Nearest Offset + k*Step; Direction < 0 never rounds up, > 0 never down.
double RoundToGrid(double Value, double Step, double Offset = 0, int Direction = 0);
double CeilToGrid(double Value, double Step);
double RoundAbsToGrid(double Value, double Step, double Offset = 0, int Direction = 0);
std::int64_t ClampInt64(std::int64_t Value, std::int64_t Min, std::int64_t Max);
double ClampDouble(double Value, double Min, double Max);
// The double as a single; beyond the single range it becomes an infinity of its sign (a plain
// conversion is undefined there).
float DoubleToSingle(double Value);
// Limit when above, -Limit when below, else rounded with halves to even.
int ClampRound(double Value, int Limit);
// Remainder of Abs(Value) by Period carrying the sign of Value.
double FloatModSigned(double Value, double Period);
double IncDouble(double& X, double Delta);
double IncDoubleRef(double* P, double Delta);
double DecDouble(double& X, double Delta);
double DecDoubleRef(double* P, double Delta);
double DegToRadRef(const double& X);
double RadToDegRef(const double& X);

// ---- Integer packing ----

std::int32_t MakeLong16(std::int32_t Lo, std::int32_t Hi);
std::int64_t MakeInt64(std::int32_t Lo, std::int32_t Hi);
std::uint32_t Int64Lo(std::int64_t X);

// ---- Arrays of doubles (any of the vector types) ----

void ScaleDoubles(std::span<double> V, double Factor);
// Flips the sign bit: 0 becomes -0.
void NegateDoubles(std::span<double> V);
double SumOfSquares(std::span<const double> V);
double VectorLength(std::span<const double> V);
// Divides by the length when it is above 0 and returns the length; a zero vector stays.
double NormalizeDoubles(std::span<double> V);

// ---- Construction, copy and tests ----

TVector2D Vector2D(double X, double Y);
TVector2D CopyVector2D(const TVector2D& V);
TVector3D Vector3D(double X, double Y, double Z);
TVector3D CopyVector3D(const TVector3D& V);
void IncVector3D(TVector3D& V, const TVector3D& D);
TVector4D Vector4D(double X, double Y, double Z, double W);
TVector4D Vector4DFromVector3D(const TVector3D& V, double W);
// Up to four blank-separated numbers over the default (0, 0, 0, 1).
TVector4D Vector4DFromText(std::string_view S);
TCircle2D Circle2D(const TVector2D& M, double R);
// A normal that is neither zero nor unit is normalised when Normalize is set, else asserts.
TVertex3D Vertex3D(const TVector3D& P, const TVector3D& N, bool Normalize);
TVertex3D Vertex3DFromCoords(double PX, double PY, double PZ, double NX, double NY, double NZ);
bool IsZeroVector3D(const TVector3D& V, double Eps = DefaultEps);
bool Vector3DHasNaN(const TVector3D& V);
bool SameVector3D(const TVector3D& A, const TVector3D& B, double Eps = DefaultEps);
bool IsUnitVector3D(const TVector3D& V, double Eps = DefaultEps);
int CountDifferingComponents(const TVector3D& A, const TVector3D& B, double Eps = DefaultEps);
TxBool MakeXBool(bool Left, bool Right);
// The enumeration name of X ("xNone", "xLeft", ...).
std::string XBoolToStr(TxBool X);
void SwapVector3D(TVector3D& A, TVector3D& B);
void SwapDouble(double& A, double& B);

// "x10 y-2.5 z0"
std::string Vector3DToText(const TVector3D& V);
// Labels of three characters: "XYZ" gives "X10 Y-2.5 Z0".
std::string Vector3DToLabeledText(std::string_view Labels, const TVector3D& V, int Decimals);

bool IsInitStateInitialized(TInitState S);
void SetInitStateInitialized(TInitState& S);
void SetInitStateFinalized(TInitState& S);

// ---- Formatting ----

// Format of Fmt with Args; a bad directive or a missing argument raises an Exception whose
// message names the format, the argument count, the error and every argument.
std::string SafeFormat(std::string_view Fmt, TVarRecs Args);

// ---- Number texts ("." as decimal point, no thousands separator) ----

// Fixed point with N decimals, left-padded with blanks to N characters.
std::string FloatToStrPlain(double Value, int N);
// The central number text: IntWidth > 0 puts the decimal point (or its blank) in column
// IntWidth + 1; a text showing zero never gets "-", and "±" with ShowSign.
std::string FormatFloatAligned(double Value, int IntWidth, int Decimals, bool ShowSign,
                               bool TrimZeros);
std::string FloatToStrTrim(double Value, int Decimals);
std::string FloatToStrTrimmed(double Value, int Decimals);
std::string FloatToStrAligned(double Value, int IntWidth, int Decimals);
std::string FloatToIntText(double Value);
// At most three decimals, trailing zeros dropped: the most used number text.
std::string FloatToStrDec3(double Value);
std::string DoubleToStrDec3(const double& Value);
std::string FloatToStrSigned(double Value, int Decimals);
// Decimal-comma form.
std::string FloatToStrComma(double Value, int Decimals, bool ShowPlus, bool TrimZeros);
// Fixed-width text that sorts like the number; IntDigits < 0 sorts descending.
std::string FloatToSortText(double Value, int IntDigits, int Decimals);
std::string BoolToText(bool B);
std::string BoolVarToStr(const bool& B);
// The zeros go in front of a minus sign: (-5, 4) gives "00-5".
std::string IntToStrZeroPad(std::int64_t Value, int MinLen);

// ---- Lenient number parsing (never raises) ----

// Accepts "." or "," as decimal separator (the other one is skipped as a thousands
// separator), blanks, "+", "±" and "-" anywhere; Value 0 on failure.
bool TryParseNumber(std::string_view Text, bool DotIsDecimal, bool AllowExponent, double& Value);
double ParseNumberDef(std::string_view Text, bool DotIsDecimal, bool AllowExponent, double Default);
double StrToFloatDotDef(std::string_view Text, bool AllowExponent, double Default);
double StrToFloatDotNoExpDef(std::string_view Text, double Default);
double StrToFloatCommaOrZero(std::string_view Text);
// The last "," or "." decides the decimal separator.
bool TryStrToFloatAuto(std::string_view Text, double& Value);
double StrToFloatAutoDef(std::string_view Text, double Default);
double StrToFloatAuto(std::string_view Text, double Default);
// Strict: the whole text is one real number.
bool IsFloatText(std::string_view S);
int HexDigitValue(char C);
// The digits of S alone, as an integer; 0 when there are none.
std::int64_t DigitsToInt(std::string_view S);

// ---- Characters (code points of the UTF-8 text, 1-based) ----

char32_t CharAt(std::string_view S, int I);
char32_t FirstChar(std::string_view S);
char32_t LastChar(std::string_view S);

// ---- Case (ASCII and Latin-1 letters, the same on every machine) ----

std::string UpperText(std::string_view S);
char32_t UpCaseChar(char32_t C);
char32_t UpperChar(char32_t C);
bool StartsWithText(std::string_view Prefix, std::string_view S);
// NewPrefix and the rest of S when S starts with Prefix (ignoring case), else S.
std::string ReplacePrefixText(std::string_view Prefix, std::string_view S,
                              std::string_view NewPrefix);
// True and the trimmed rest when S starts with Prefix ignoring case; else false and S.
bool TryCutPrefixText(std::string_view Prefix, std::string_view S, std::string& Rest);

// ---- Padding and trimming (a blank is " " or the no-break space U+00A0) ----

void PadRightWith(std::string& S, int MinLen, char32_t C);
std::string PadRightNul(std::string S, int MinLen);
std::string PadRightBlank(std::string S, int MinLen);
std::string PadLeftChar(std::string S, int MinLen, char32_t C);
void TrimLeftBlanks(std::string& S);
void TrimRightChars(std::string& S, char32_t C1, char32_t C2);
void TrimRightBlanks(std::string& S);
std::string TrimBlanks(std::string_view S);
// Every character <= " " replaced by R.
std::string ReplaceControlChars(std::string_view S, std::string_view R);
// Characters in Remove dropped, those in Replace turned into C; " " in a set stands for
// every white-space character.
std::string FilterChars(std::string_view S, std::string_view Remove, std::string_view Replace,
                        char C);
// CR LF, LF CR, LF and CR each become R.
std::string ReplaceLineBreaks(std::string_view S, std::string_view R);

// ---- Concatenation ----

// B when A is empty; A when B is empty and Sep is only white space; else A + Sep + B.
std::string ConcatWithSeparator(std::string_view A, std::string_view Sep, std::string_view B);
void AppendWithSeparator(std::string& S, std::string_view Sep, std::string_view T);
void AppendWithBlank(std::string& S, std::string_view T);
void AppendWithComma(std::string& S, std::string_view T);
void AppendFormat(std::string& S, std::string_view Fmt, TVarRecs Args);
void AppendFormatWithSeparator(std::string& S, std::string_view Sep, std::string_view Fmt,
                               TVarRecs Args);
void AppendFormatWithBlank(std::string& S, std::string_view Fmt, TVarRecs Args);
void AppendIfNotEmpty(std::string& S, std::string_view Sep, std::string_view T);

// ---- Tokens: D = 0 splits at white space, any other D at that character ----

std::string NextToken(std::string_view S, std::string& Rest, char D);
std::string FirstToken(std::string_view S, char D);
std::string TokenRest(std::string_view S, char D);
std::string LastToken(std::string_view S, char D);
std::string NthToken(std::string_view S, int N, char D);

// ---- Splitting ----

bool SplitAtFirst(std::string_view S, std::string_view Sep, std::string& Left, std::string& Right);
bool SplitAtFirstTrim(std::string_view S, std::string_view Sep, std::string& Left,
                      std::string& Right);
bool SplitAtLast(std::string_view S, std::string_view Sep, std::string& Left, std::string& Right);
bool SplitInThree(std::string_view S, std::string_view Sep1, std::string_view Sep2,
                  std::string& Left, std::string& Middle, std::string& Right);
// The counterpart of JoinDelimitedText.
void SplitIntoList(std::string_view S, TStringList& List, char Delimiter, char Quote, char Escape,
                   bool TrimBlanks);
// A new list, owned by the caller, split with blank trimming.
std::unique_ptr<TStringList> CreateSplitList(std::string_view S, char Delimiter, char Quote,
                                             char Escape);

// ---- Quoting and joining ----

// S quoted when it holds neither Quote nor Other.
std::string QuoteIfNeeded(std::string_view S, char Quote, char Other);
std::string DequoteText(std::string_view S);
// One line of all items; TAB, CR and the escape character escaped, LF dropped; items that
// are not integer texts (or all with ForceQuote) quoted; empty items stay empty.
std::string JoinDelimitedText(const std::vector<std::string>& List, char Delimiter, char Quote,
                              bool ForceQuote, char Escape);
std::string JoinDelimitedText(const TStringList& List, char Delimiter, char Quote, bool ForceQuote,
                              char Escape);

// True when at least 90 % of the first 1024 bytes are plain text characters; the stream
// position is put back.
bool IsTextStream(TStream& Stream);

// ---- ISO 8601 date-time ----

// yyyy-mm-ddThh:nn:ss.zzz and the local zone's offset ("+01:00"), or "Z" for UTC.
std::string DateTimeToISOText(TDateTime DT);
// The text's zone offset (or "Z") is honoured and the value turned into local time; a text
// without one is taken as local time.
bool TryISOTextToDateTime(std::string_view S, TDateTime& DT);

// ---- Text scrambler (obfuscation of stored passwords, no encryption) ----

std::string ScrambleText(std::string_view S, std::string_view K);
std::string UnscrambleText(std::string_view T, std::string_view K);
// The key the ini files scramble password texts with; a setting with a built-in default.
std::string ScrambleKey();
void SetScrambleKey(std::string Key);
