// Tests of the value-type helpers, number texts, the lenient parser and the text helpers.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "RtlClasses.h"
#include "RtlDateTime.h"
#include "SysWin.h"

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(Tolerance, ComparisonsAndNaN) {
    // The tolerance is inclusive here but exclusive in IsNearEqual: a distance of exactly 1e-6 is
    // near zero, yet not near equal.
    EXPECT_TRUE(IsNearZero(1e-6));
    EXPECT_FALSE(IsNearEqual(0, 1e-6));
    EXPECT_TRUE(IsNearEqual(0, 0.9e-6));
    EXPECT_TRUE(IsLessOrEqualEps(1.0000005, 1));
    // 0.9999995 lies 5e-7 below 1, which is within the tolerance, so it counts as equal and not as
    // less.
    EXPECT_FALSE(IsLessEps(0.9999995, 1));
    EXPECT_TRUE(IsInRangeEps(-0.0000005, 0, 1));
    EXPECT_EQ(CompareEps(1, 1.0000001), 0);
    EXPECT_EQ(CompareEps(1, 2), -1);
    EXPECT_EQ(CompareEps(2, 1, 0.5), 1);
    // Every predicate answers false for NaN, so a false IsLessEps does not imply that
    // IsGreaterOrEqualEps is true.
    for (bool b :
         {IsNearZero(NaN), IsNearEqual(NaN, NaN), IsLessEps(NaN, 1), IsGreaterEps(NaN, 1),
          IsLessOrEqualEps(NaN, 1), IsGreaterOrEqualEps(1, NaN), IsInRangeEps(NaN, 0, 1)}) {
        EXPECT_FALSE(b);
    }
    // CompareEps has no result for "not comparable" and gives 0, so 0 does not prove that the
    // values are near equal.
    EXPECT_EQ(CompareEps(NaN, 1), 0);
}

TEST(Tolerance, SnapAndSign) {
    // Only values within the tolerance of -1, 0 or 1 move. Others, such as 0.5 and 1.1, come back
    // unchanged.
    const std::pair<double, double> unit[] = {
        {0.9999995, 1}, {-1.0000004, -1}, {0.5, 0.5}, {0.0000009, 0}, {1.1, 1.1}};
    for (auto [in, out] : unit) {
        EXPECT_EQ(SnapToUnit(in), out) << in;
    }
    EXPECT_EQ(SignEps(-0.0000005), 0);
    EXPECT_EQ(SignEps(-0.1), -1);
    EXPECT_EQ(SnapVector2D({1e-7, 2}), Vector2D(0, 2));
}

TEST(Rounding, Table) {
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(-0.5), -1);
    // Values read from files: no number gives 0, the rest saturates.
    EXPECT_EQ(RoundHalfAway(std::nan("")), 0);
    EXPECT_EQ(RoundHalfAway(-4.3e37), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(RoundHalfAway(HUGE_VAL), std::numeric_limits<std::int64_t>::max());
    // This is 2^63, one more than the largest 64-bit integer, and therefore the first positive
    // double that has to saturate.
    EXPECT_EQ(RoundHalfAway(9223372036854775808.0), std::numeric_limits<std::int64_t>::max());
    // The results match adding 0.5 and then rounding: 3.0 becomes 3.5 and gives 4, 2.4 becomes 2.9
    // and gives 3. A whole number therefore goes up as well.
    EXPECT_EQ(RoundUpHalf(3.0), 4);
    EXPECT_EQ(RoundUpHalf(2.4), 3);
    // 2.125 is exact in binary, so it is a true half at two places. A places count of -2 gives the
    // same result as 2, while 10 is refused by an assertion.
    const std::tuple<double, int, double> decimals[] = {
        {2.125, 2, 2.13}, {-2.125, 2, -2.13}, {0.0000004, 3, 0}, {1.23456, 0, 1}, {2.125, -2, 2.13},
    };
    for (auto [v, n, r] : decimals) {
        EXPECT_DOUBLE_EQ(RoundToDecimals(v, n), r) << v << " " << n;
    }
    EXPECT_THROW(RoundToDecimals(1.5, 10), EAssertionFailed);
}

TEST(Rounding, GridDirectionsAndOffset) {
    // Columns are value, step, offset, direction and result. Direction 0 takes the nearest grid
    // point, 1 the next above, -1 the next below. With step 5 and offset 1 the grid is 1, 6, 11,
    // 16, so 12 goes to 11. A value already on the grid stays, and step 0 switches rounding off.
    const std::tuple<double, double, double, int, double> cases[] = {
        {7, 5, 0, 0, 5},   {7, 5, 0, 1, 10},  {8, 5, 0, -1, 5},    {8, 5, 0, 0, 10},
        {12, 5, 1, 0, 11}, {10, 5, 0, 1, 10}, {3.3, 0, 0, 0, 3.3},
    };
    for (auto [v, step, off, dir, r] : cases) {
        EXPECT_DOUBLE_EQ(RoundToGrid(v, step, off, dir), r) << v << " " << step << " " << dir;
    }
    EXPECT_DOUBLE_EQ(CeilToGrid(11, 5), 15);
    // Rounds the magnitude and puts the sign back: 7 goes up to 10, so -7 gives -10. Rounding the
    // signed value upwards would give -5.
    EXPECT_DOUBLE_EQ(RoundAbsToGrid(-7, 5, 0, 1), -10);
    EXPECT_THROW(RoundToGrid(7, -5), EAssertionFailed);
}

TEST(Rounding, ClampAndModulo) {
    EXPECT_EQ(ClampInt64(5, 10, 0), 10); // Min is tested first
    EXPECT_EQ(ClampDouble(3, 0, 2), 2);
    // Halves go to the even neighbour here, 2.5 to 2 and 3.5 to 4, unlike in RoundHalfAway. The
    // limit holds on both sides, so -20 becomes -10.
    EXPECT_EQ(ClampRound(2.5, 10), 2);
    EXPECT_EQ(ClampRound(3.5, 10), 4);
    EXPECT_EQ(ClampRound(-20, 10), -10);
    // The remainder keeps the sign of the value: -450 leaves -90, not 270. A period of 0 returns
    // the value, and a remainder within the tolerance becomes 0.
    const std::tuple<double, double, double> mods[] = {
        {-450, 360, -90}, {5, 0, 5}, {0.0000005, 360, 0}, {100, 90, 10}, {-30, 360, -30}};
    for (auto [v, p, r] : mods) {
        EXPECT_NEAR(FloatModSigned(v, p), r, 1e-12) << v;
    }
    double x = 1;
    // Both helpers change the variable and return its new value: 1 + 2 gives 3, then 3 - 1 gives
    // 2.
    EXPECT_EQ(IncDouble(x, 2), 3);
    EXPECT_EQ(DecDoubleRef(&x, 1), 2);
    EXPECT_EQ(x, 2);
    EXPECT_DOUBLE_EQ(DegToRadRef(180.0), M_PI);
}

TEST(Packing, LongAndInt64) {
    // Only the low 16 bits of each argument count: 0x2345 becomes the low word and 0x789A the high
    // word.
    EXPECT_EQ(MakeLong16(0x12345, 0x6789A), 0x789A2345);
    // The low half must be taken as unsigned. Extending the sign of -1 would fill the upper 32
    // bits and destroy the 1 there.
    EXPECT_EQ(MakeInt64(-1, 1), 0x1FFFFFFFFLL);
    EXPECT_EQ(Int64Lo(0x123456789ALL), 0x3456789Au);
}

TEST(Vectors, ArrayRoutines) {
    TVector3D v{3, 0, 4};
    EXPECT_EQ(SumOfSquares(v), 25);
    // Returns the length before scaling, here the root of 25, and changes the vector in place. A
    // zero vector returns 0 and stays as it is, which avoids a division by zero.
    EXPECT_EQ(NormalizeDoubles(v), 5);
    EXPECT_EQ(v, Vector3D(0.6, 0, 0.8));
    TVector3D zero{0, 0, 0};
    EXPECT_EQ(NormalizeDoubles(zero), 0);
    EXPECT_EQ(zero, Vector3D(0, 0, 0));
    NegateDoubles(zero);
    // 0.0 and -0.0 compare equal, so only the sign bit shows that the negation took place.
    EXPECT_TRUE(std::signbit(zero[0]));
    TVector4D w{1, 2, 3, 4};
    ScaleDoubles(w, 2);
    EXPECT_EQ(w, Vector4D(2, 4, 6, 8));
}

TEST(Vectors, ConstructionAndTests) {
    // Missing components default to 0, 0, 0 and 1. An unreadable word gives 0 but keeps its place,
    // a fifth number is ignored, and an exponent is not applied, so "1.5e3" gives 1.5.
    const std::pair<const char*, TVector4D> texts[] = {{"1 2", {1, 2, 0, 1}},
                                                       {"", {0, 0, 0, 1}},
                                                       {"1 abc 3", {1, 0, 3, 1}},
                                                       {" 1\t2 3 4 5", {1, 2, 3, 4}},
                                                       {"1.5e3", {1.5, 0, 0, 1}}};
    for (const auto& [s, v] : texts) {
        EXPECT_EQ(Vector4DFromText(s), v) << s;
    }
    // The last argument asks for the normal to be scaled to length 1, and a zero normal then stays
    // zero. Without it, the normal (0, 0, 2) is refused.
    EXPECT_EQ(Vertex3D({1, 2, 3}, {0, 0, 0}, true).N, Vector3D(0, 0, 0));
    EXPECT_EQ(Vertex3D({1, 2, 3}, {0, 0, 2}, true).N, Vector3D(0, 0, 1));
    EXPECT_THROW(Vertex3D({1, 2, 3}, {0, 0, 2}, false), EAssertionFailed);
    EXPECT_EQ(Vertex3DFromCoords(1, 2, 3, 0, 1, 0).N, Vector3D(0, 1, 0));
    // The first components differ by 1e-7, which is within the tolerance, so only the other two
    // count.
    EXPECT_EQ(CountDifferingComponents({0, 0, 0}, {1e-7, 1, 2}), 2);
    EXPECT_TRUE(SameVector3D({1, 2, 3}, {1, 2, 3.0000009}));
    EXPECT_TRUE(IsUnitVector3D({0, 0.6, 0.8}));
    EXPECT_TRUE(Vector3DHasNaN({0, NaN, 0}));
    EXPECT_EQ(MakeXBool(false, true), xRight);
    EXPECT_EQ(MakeXBool(true, true), xBoth);
    EXPECT_EQ(XBoolToStr(xNone), "xNone");
    EXPECT_EQ(XBoolToStr(MakeXBool(true, false)), "xLeft");
    // The state moves only forwards, from created to initialized to finalized. Repeating a step
    // raises an assertion instead of passing silently.
    TInitState st = sCreated;
    SetInitStateInitialized(st);
    EXPECT_TRUE(IsInitStateInitialized(st));
    EXPECT_THROW(SetInitStateInitialized(st), EAssertionFailed);
    SetInitStateFinalized(st);
    EXPECT_THROW(SetInitStateFinalized(st), EAssertionFailed);
}

TEST(Vectors, Texts) {
    EXPECT_EQ(Vector3DToText({10, -2.5, 0}), "x10 y-2.5 z0");
    // At most three decimals remain and trailing zeros go. -0.0001 rounds to 0 and loses its minus
    // sign.
    EXPECT_EQ(Vector3DToText({1.23456, -0.0001, 1e6}), "x1.235 y0 z1000000");
    EXPECT_EQ(Vector3DToLabeledText("XYZ", {10, -2.5, 0}, 2), "X10 Y-2.5 Z0");
    // The label text needs one character for each of the three components.
    EXPECT_THROW(Vector3DToLabeledText("XY", {1, 2, 3}, 2), EAssertionFailed);
}

TEST(NumberTexts, Dec3SignedAligned) {
    const std::pair<double, const char*> dec3[] = {
        {12, "12"},           {12.5, "12.5"},    {0.0004, "0"},   {-0.0004, "0"},
        {-3.14159, "-3.142"}, {0.0005, "0.001"}, {-0.9996, "-1"}, {1234567.25, "1234567.25"},
    };
    for (auto [v, s] : dec3) {
        EXPECT_EQ(FloatToStrDec3(v), s) << v;
    }
    // The sign is chosen after rounding: -0.001 at two places is zero and so gets the ± sign, not
    // a minus.
    const std::tuple<double, int, const char*> signedCases[] = {
        {0, 2, "±0"}, {-1, 0, "-1"}, {2, 0, "+2"}, {1.25, 1, "+1.3"}, {-0.001, 2, "±0"}};
    for (auto [v, d, s] : signedCases) {
        EXPECT_EQ(FloatToStrSigned(v, d), s) << v;
    }
    // Columns are value, width of the whole-number part with its sign, decimals and text. Blanks
    // replace dropped zeros and a dropped point, so the points line up: 12 with two decimals ends
    // in three blanks.
    const std::tuple<double, int, int, const char*> aligned[] = {
        {1.5, 4, 2, "   1.5 "}, {-1.5, 4, 2, "  -1.5 "}, {12, 4, 2, "  12   "}, {3, 2, 0, " 3 "}};
    for (auto [v, w, d, s] : aligned) {
        EXPECT_EQ(FloatToStrAligned(v, w, d), s) << v;
    }
    EXPECT_EQ(FormatFloatAligned(2.5, 0, 2, false, false), "2.50");
    EXPECT_EQ(FloatToIntText(2.5), "3");
    EXPECT_EQ(FloatToStrTrim(2.0, 3), "2");
    EXPECT_EQ(FloatToStrPlain(2.5, 1), "2.5");
}

// Fixed texts round the value's 17 significant digits half up at the place: values near a
// half, carries, signs that round away, and magnitudes at the ends of the short way.
TEST(NumberTexts, FixedDigitsRoundAtThePlace) {
    // Halves go away from zero, as with 0.125 and -0.125. The digits decide, not the literal: 0.95
    // is stored as 0.94999999999999996 and gives 0.9. A carry may lengthen the number, as 999.9995
    // to 1000.000, and a result of zero has no minus sign. 4503599627370495.5 is the largest
    // double with a fraction.
    const std::tuple<double, int, const char*> cases[] = {
        {-0.0, 3, "0.000"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.0005, 3, "0.001"}, // 5.0000000000000001e-4
        {-0.0005, 3, "-0.001"},
        {-0.0004, 3, "0.000"},
        {2.675, 2, "2.67"}, // 2.6749999999999998
        {1.005, 2, "1.00"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {0.95, 1, "0.9"},
        {9.995, 2, "9.99"},
        {0.045, 2, "0.04"},
        {999.9995, 3, "1000.000"},
        {999.9995, 9, "999.999500000"},
        {123.4565, 3, "123.457"},
        {-2.0 / 3, 9, "-0.666666667"},
        {1.0 / 3, 11, "0.33333333333"},
        {0.1, 10, "0.1000000000"},
        {12, 0, "12"},
        {-7, 3, "-7.000"},
        {999999999999999.5, 0, "1000000000000000"},
        {999999999999999.5, 3, "999999999999999.500"},
        {4503599627370495.5, 0, "4503599627370496"},
        {1e15, 3, "1000000000000000.000"},
        {-1e20, 2, "-100000000000000000000.00"},
        {1e-300, 3, "0.000"},
        {-1e-300, 0, "0"},
        {5e-324, 9, "0.000000000"},
    };
    for (auto [v, d, s] : cases) {
        EXPECT_EQ(FixedNumberText(v, d), s) << v << " " << d;
    }
}

// Magnitudes of 2^63 and above, infinities and NaN have no 64-bit integer.
TEST(NumberTexts, HugeAndNonFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> dec3[] = {
        {inf, "INF"},
        {-inf, "-INF"},
        {NaN, "NAN"},
        {9223372036854775808.0, "9223372036854775800"}, // 17 significant digits
        {-1e19, "-10000000000000000000"},
        {6e66, "6000000000000000000000000000000000000000000000000000000000000000000"},
    };
    for (auto [v, s] : dec3) {
        EXPECT_EQ(FloatToStrDec3(v), s) << v;
    }
    EXPECT_EQ(FloatToStrSigned(inf, 2), "+INF");
    EXPECT_EQ(FloatToStrSigned(NaN, 2), "NAN");
    // Only the sign and the leading digits are compared, since the whole number has 301 digits.
    EXPECT_EQ(FloatToIntText(-1e300).substr(0, 3), "-10");
    // A value that is not finite is not padded to the width.
    EXPECT_EQ(FloatToStrAligned(inf, 4, 2), "INF");
}

TEST(NumberTexts, CommaSortBoolIntPad) {
    // The two flags ask for a plus sign and for dropping trailing zeros: 2 gives "2" with trimming
    // and "+2,000" with the sign and no trimming.
    EXPECT_EQ(FloatToStrComma(2.5, 3, false, true), "2,5");
    EXPECT_EQ(FloatToStrComma(2, 3, false, true), "2");
    EXPECT_EQ(FloatToStrComma(2, 3, true, false), "+2,000");
    EXPECT_EQ(FloatToStrComma(-1.25, 1, true, true), "-1,3");
    // Adds 10^3 so that texts sort like numbers: 12.5 gives 1012.50 and -12.5 gives 0987.50. A
    // negative digit count reverses the order, 1000 - 12.5 rounding to 0988. Values beyond the
    // range are capped, so 5000 counts as 1000 and gives 2000.
    EXPECT_EQ(FloatToSortText(12.5, 3, 2), "1012.50");
    EXPECT_EQ(FloatToSortText(-12.5, 3, 2), "0987.50");
    EXPECT_EQ(FloatToSortText(12.5, -3, 0), "0988");
    EXPECT_EQ(FloatToSortText(5000, 3, 0), "2000");
    EXPECT_EQ(BoolToText(true), "True");
    // The zeros go in front of the whole text, so they precede the minus sign.
    EXPECT_EQ(IntToStrZeroPad(-5, 4), "00-5");
    EXPECT_EQ(IntToStrZeroPad(42, 5), "00042");
}

TEST(Parser, TryParseNumberTable) {
    // Dot selects the point as decimal separator, otherwise the comma. Exp lets an exponent count.
    // Ok and Value are the expected result, with Value 0 on failure.
    struct TCase {
        const char* Text;
        bool Dot, Exp, Ok;
        double Value;
    };
    // The other separator and blanks are skipped, and so is a repeated decimal separator: "1.2.3"
    // gives 1.23. Without Exp, reading stops at the E, so "12E3" gives 12. Two minus signs cancel,
    // and a trailing one negates. A digit after a trailing sign is an error. Too large an exponent
    // fails, but too small a one succeeds with 0.
    const TCase cases[] = {
        {"1 234,5", false, false, true, 1234.5}, {"1.234,5", false, false, true, 1234.5},
        {"1,5e3", false, true, true, 1500},      {"12E3", true, false, true, 12},
        {"12E3", true, true, true, 12000},       {"2.5e-2", true, true, true, 0.025},
        {"--5", true, false, true, 5},           {"5-", true, false, true, -5},
        {"± 3.5", true, false, true, 3.5},       {"+1e+-2", true, true, true, 0.01},
        {"1.2.3", true, false, true, 1.23},      {"0.3", true, false, true, 0.3},
        {"abc", true, false, false, 0},          {"", true, false, false, 0},
        {"1e2x", true, true, false, 0},          {"1e999999999", true, true, false, 0},
        {"-1e999999999", true, true, false, 0},  {"2e1111", false, true, false, 0},
        {"1.8e308", true, true, false, 0},       {"24711-e4 711", true, true, false, 0},
        {"5-5", true, false, false, 0},          {"5-.5", true, false, false, 0},
        {"1e5-", true, true, false, 0},          {"5 -", true, false, true, -5},
        {"-1e-3", true, true, true, -0.001},     {"1e-999999999", true, true, true, 0},
        {"0e999999999", true, true, true, 0},
    };
    for (const auto& c : cases) {
        // The 99 shows that a failed call overwrites the result with 0 and does not leave the old
        // value.
        double v = 99;
        EXPECT_EQ(TryParseNumber(c.Text, c.Dot, c.Exp, v), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Value) << c.Text;
    }
    // Short numbers take a shorter road than long ones; both round as the standard library does.
    for (const char* text :
         {"0.1", "4.35", "-0.0004", "123.456", "999999999999999", "9007199254740993",
          "1.7976931348623157", "1e22", "1e23", "8.5e-22", "123456789012345e-22",
          "0.0000000000000000000012", "2.2250738585e-308"}) {
        double v = 0, expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        EXPECT_TRUE(TryParseNumber(text, true, true, v)) << text;
        EXPECT_EQ(v, expected) << text;
    }
    // Beyond the doubles by their digits, not by the exponent: too large is none, too small 0.
    const std::string zeros(400, '0');
    // The range must be judged on digits and exponent together: 4 with 400 zeros is too large
    // alone, but with e-400 it is exactly 4. With e-50 it is still 4e350 and fails.
    for (const auto& [text, ok] : std::initializer_list<std::pair<std::string, bool>>{
             {"4" + zeros, false},
             {"+00" + zeros + "4" + zeros + "511", false},
             {"4" + zeros + "e-50", false},
             {"4" + zeros + ".5", false},
             {"0." + zeros + "4", true},
             {"4" + zeros + "e-400", true},
         }) {
        double v = 99;
        EXPECT_EQ(TryParseNumber(text, true, true, v), ok) << text.size();
        // Among the accepted rows, the one starting with 0 is too small and gives 0. The other
        // gives 4, and rejected rows give 0.
        EXPECT_EQ(v, ok && text[0] != '0' ? 4.0 : 0.0) << text.size();
    }
    EXPECT_EQ(ParseNumberDef("x", true, false, 7), 7);
    EXPECT_EQ(StrToFloatCommaOrZero("2,5"), 2.5);
    // The exponent is ignored and not treated as an error, so the default of -1 is not used.
    EXPECT_EQ(StrToFloatDotNoExpDef("2.5e1", -1), 2.5);
}

TEST(Parser, AutoSeparatorAndStrictTests) {
    // With both separators present, the later one is the decimal separator. An exponent counts
    // with a point or with no separator, but not with a comma: "1e2,5" stops at the e and gives 1.
    const std::pair<const char*, double> autos[] = {
        {"1,5", 1.5},   {"1.5", 1.5}, {"1.234,5", 1234.5}, {"1,234.5", 1234.5},
        {"2.5E2", 250}, {"3E2", 300}, {"42", 42},          {"1e2,5", 1},
    };
    for (auto [s, v] : autos) {
        double r = 0;
        EXPECT_TRUE(TryStrToFloatAuto(s, r)) << s;
        EXPECT_EQ(r, v) << s;
    }
    EXPECT_EQ(StrToFloatAutoDef("zz", 3), 3);
    // Stricter than the parser above: leading blanks pass, but a trailing blank, a comma or an
    // unfinished exponent does not.
    for (const char* s : {"1", "-1.5", "1e5", " 2.5E-3", ".5"}) {
        EXPECT_TRUE(IsFloatText(s)) << s;
    }
    for (const char* s : {"", "1,5", "1e", "abc", "1 ", "-"}) {
        EXPECT_FALSE(IsFloatText(s)) << s;
    }
    EXPECT_EQ(HexDigitValue('f'), 15);
    // Letters count on past F up to Z, 10 + 25 = 35. Other characters give 0, which a caller
    // cannot tell from the digit 0.
    EXPECT_EQ(HexDigitValue('Z'), 35);
    EXPECT_EQ(HexDigitValue('#'), 0);
    // Collects the digits and skips everything else, including the minus sign. No digits at all
    // give 0.
    EXPECT_EQ(DigitsToInt("a1-2b3"), 123);
    EXPECT_EQ(DigitsToInt("none"), 0);
}

TEST(TextHelpers, CharactersPaddingTrimming) {
    // Positions count characters from 1, not bytes, so the two-byte ä is position 2. A position
    // outside the text gives 0.
    EXPECT_EQ(CharAt("aäb", 2), U'ä');
    EXPECT_EQ(CharAt("ab", 3), 0u);
    EXPECT_EQ(CharAt("ab", 0), 0u);
    EXPECT_EQ(LastChar("xä"), U'ä');
    EXPECT_EQ(FirstChar(""), 0u);
    EXPECT_EQ(PadRightBlank("ä", 3), "ä  ");
    EXPECT_EQ(PadLeftChar("7", 3, '0'), "007");
    // The length is given because a plain literal would end at the NUL and compare as "a".
    EXPECT_EQ(PadRightNul("a", 2), std::string("a\0", 2));
    EXPECT_EQ(TrimBlanks("\u00a0 a b \u00a0"), "a b");
    std::string s = "x--+-";
    TrimRightChars(s, '-', '+');
    EXPECT_EQ(s, "x");
    EXPECT_EQ(ReplaceControlChars("a\tb\nc", "_"), "a_b_c");
    // The semicolon is removed and the blank replaced. The tab is replaced too, although it is in
    // neither list.
    EXPECT_EQ(FilterChars("a b\tc;d", ";", " ", '_'), "a_b_cd");
    // Both two-character orders, \r\n and \n\r, count as one break. The inserted text is not
    // scanned again, so "\r\n" can serve as the replacement.
    EXPECT_EQ(ReplaceLineBreaks("a\r\nb\n\rc\nd\re", "|"), "a|b|c|d|e");
    EXPECT_EQ(ReplaceLineBreaks("a\nb", "\r\n"), "a\r\nb");
}

TEST(TextHelpers, Concatenation) {
    // With an empty right part, the separator ", " stays but a single blank does not. An empty
    // left part drops the separator.
    EXPECT_EQ(ConcatWithSeparator("a", ", ", ""), "a, ");
    EXPECT_EQ(ConcatWithSeparator("a", " ", ""), "a");
    EXPECT_EQ(ConcatWithSeparator("", ", ", "b"), "b");
    EXPECT_EQ(ConcatWithSeparator("a", ";", "b"), "a;b");
    std::string s;
    AppendWithComma(s, "a");
    AppendFormatWithBlank(s, "n=%d", {3});
    AppendIfNotEmpty(s, ";", "");
    EXPECT_EQ(s, "a n=3");
    // The format fails before anything is appended, so the target keeps its old text.
    EXPECT_THROW(AppendFormat(s, "%d", {"x"}), Exception);
    EXPECT_EQ(s, "a n=3");
}

TEST(TextHelpers, Tokens) {
    std::string rest;
    // Tokens count from 1 and lose their surrounding blanks. A number outside the range gives an
    // empty text, the same as an empty token.
    EXPECT_EQ(NthToken("a; b ;c", 2, ';'), "b");
    EXPECT_EQ(NthToken("a; b ;c", 4, ';'), "");
    EXPECT_EQ(NthToken("a; b ;c", 0, ';'), "");
    EXPECT_EQ(LastToken("a;b;", ';'), "b");
    // Separator 0 splits at white space, where a run of blanks or tabs counts as one separator.
    EXPECT_EQ(NextToken(" x  y", rest, 0), "x");
    EXPECT_EQ(rest, "y");
    std::string self = "a ; b;c";
    // Source and rest may be the same string, so a loop can consume a text in place. The token
    // must be taken before the rest is overwritten.
    EXPECT_EQ(NextToken(self, self, ';'), "a");
    EXPECT_EQ(self, "b;c");
    EXPECT_EQ(FirstToken("\u00a0key = v", '='), "key");
    // The cut at the first \n leaves "\r\nline2", and the leading \r is dropped too. The second
    // line break survives as \n.
    EXPECT_EQ(TokenRest("line1\r\n\r\nline2", '\n'), "\nline2");
    EXPECT_EQ(NthToken("a\tb  c", 3, 0), "c");
}

TEST(TextHelpers, Splitting) {
    std::string l, m, r;
    EXPECT_TRUE(SplitAtFirst("k=v=w", "=", l, r));
    EXPECT_EQ(l + "|" + r, "k|v=w");
    // Without a separator the whole text goes to the left part and the right part is cleared, so
    // no value from the earlier call remains.
    EXPECT_FALSE(SplitAtFirst("kv", "=", l, r));
    EXPECT_EQ(l + "|" + r, "kv|");
    // Matches may overlap: the last "aa" in "aaa" starts at the second character, leaving "a" on
    // the left and nothing on the right.
    EXPECT_TRUE(SplitAtLast("aaa", "aa", l, r));
    EXPECT_EQ(l + "|" + r, "a|");
    EXPECT_TRUE(SplitAtFirstTrim(" k = v ", "=", l, r));
    EXPECT_EQ(l + "|" + r, "k|v");
    EXPECT_TRUE(SplitInThree("a(b)c", "(", ")", l, m, r));
    EXPECT_EQ(l + "|" + m + "|" + r, "a|b|c");
    EXPECT_FALSE(SplitInThree("abc", "(", ")", l, m, r));
    EXPECT_EQ(l + "|" + m + "|" + r, "abc||");
}

TEST(TextHelpers, QuotingAndJoining) {
    EXPECT_EQ(QuoteIfNeeded("a b", '"', ';'), "\"a b\"");
    EXPECT_EQ(QuoteIfNeeded("a;b", '"', ';'), "a;b");
    EXPECT_EQ(QuoteIfNeeded("a", 0, ';'), "a");
    // A doubled quote inside stands for one quote. Text after the closing quote is dropped, and
    // text without an opening quote is unchanged.
    EXPECT_EQ(DequoteText("'it''s'"), "it's");
    EXPECT_EQ(DequoteText("\"ab\"cd"), "ab");
    EXPECT_EQ(DequoteText("plain"), "plain");
    // Numbers stay bare, other texts are quoted, and an empty item leaves nothing between
    // separators. The flag in the next case quotes numbers as well.
    EXPECT_EQ(JoinDelimitedText({"1", "a b", ""}, ';', '"', false, 0), "1;\"a b\";");
    EXPECT_EQ(JoinDelimitedText({"1", "-2"}, ',', '\'', true, 0), "'1','-2'");
    // With an escape character, a tab becomes \t, a line break \n, and a backslash is doubled.
    // Quotes are doubled, not escaped.
    EXPECT_EQ(JoinDelimitedText({"a\tb\r\nc\\", "say \"x\""}, ';', '"', false, '\\'),
              "\"a\\tb\\nc\\\\\";\"say \"\"x\"\"\"");
    EXPECT_EQ(JoinDelimitedText(std::vector<std::string>{}, ';', '"', false, 0), "");
    // The number exceeds 32 bits, so it is treated as text and quoted.
    EXPECT_EQ(JoinDelimitedText(std::vector<std::string>{"9999999999"}, ';', '"', false, 0),
              "\"9999999999\"");
}

TEST(TextHelpers, ScramblerRoundTrip) {
    for (const char* key : {"", "K", "geheim"}) {
        for (std::string s : {"", "a", "Passwort 123", "äöüß\u00ff", "\x01~"}) {
            std::string t = ScrambleText(s, key);
            std::size_t chars = 0;
            for (unsigned char c : s) {
                // UTF-8 continuation bytes have the top bits 10, so this counts characters, not
                // bytes. The text takes two letters for each: five characters in ten bytes give
                // ten letters.
                chars += (c & 0xC0) != 0x80;
            }
            EXPECT_EQ(t.size(), 2 * chars);
            EXPECT_EQ(t.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
            EXPECT_EQ(UnscrambleText(t, key), s) << s << " " << key;
        }
    }
    EXPECT_NE(ScrambleText("abc", "k1"), ScrambleText("abc", "k2"));
    // Characters are stored as pairs of letters, so a single letter decodes to nothing.
    EXPECT_EQ(UnscrambleText("x", "k"), "");
    EXPECT_EQ(ScrambleKey().size(), 6u);
}

TEST(TextHelpers, StringListsAndCase) {
    TStringList list;
    list.Add("1");
    list.Add("a b");
    list.Add("");
    EXPECT_EQ(JoinDelimitedText(list, ';', '"', false, 0), "1;\"a b\";");
    auto args = VarRecsToList({"x", 2, 1.5});
    ASSERT_EQ(args->Count(), 3);
    EXPECT_EQ((*args)[2], "1.500");
    EXPECT_EQ(UpperText("abc ä"), "ABC Ä");
    // The prefix is the first argument. Case is ignored beyond ASCII as well, so Ä matches ä.
    EXPECT_TRUE(StartsWithText("ÄB", "äbc"));
    EXPECT_EQ(ReplacePrefixText("$(app)", "$(APP)/x", "/opt"), "/opt/x");
    EXPECT_EQ(ReplacePrefixText("$(app)", "other", "/opt"), "other");
}

TEST(TextHelpers, SplitJoinAndPrefixForwarders) {
    // The quotes protect the semicolon inside the second item. Unquoted items lose their
    // surrounding blanks.
    auto list = CreateSplitList(" 1 ;\"a;b\"; x ", ';', '"', 0);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[1], "a;b");
    EXPECT_EQ((*list)[2], "x");
    EXPECT_EQ(JoinDelimitedText(*list, ';', '"', false, 0), "1;\"a;b\";\"x\"");
    TStringList again;
    SplitIntoList(JoinDelimitedText(*list, ';', '"', false, 0), again, ';', '"', 0, true);
    EXPECT_EQ(again.Text(), list->Text());
    std::string rest = "old";
    EXPECT_TRUE(TryCutPrefixText("dupmax=", "DupMax= 12 ", rest));
    EXPECT_EQ(rest, "12");
    // Without a match, the rest receives the whole text and not its previous value.
    EXPECT_FALSE(TryCutPrefixText("x", "abc", rest));
    EXPECT_EQ(rest, "abc");
}

TEST(TextHelpers, TextStreamDetection) {
    // A few control characters are tolerated: 5 in 100 bytes still count as text, 11 in 100 do
    // not. An empty stream is not text.
    const std::pair<std::string, bool> cases[] = {
        {"solid cube\n facet normal 0 0 1\n", true},
        {std::string(""), false},
        {std::string(80, '\0') + "abc", false},
        {std::string(95, 'a') + std::string(5, '\x01'), true},
        {std::string(89, 'a') + std::string(11, '\x01'), false},
    };
    for (const auto& [bytes, text] : cases) {
        TMemoryStream stream(bytes);
        stream.SetPosition(bytes.empty() ? 0 : 1);
        stream.SetPosition(0);
        EXPECT_EQ(IsTextStream(stream), text) << bytes.size();
        // The test must put the position back, so that a caller can go on to read the stream from
        // its start.
        EXPECT_EQ(stream.Position(), 0);
    }
}

TEST(DateTimeText, IsoRoundTripAndRejects) {
    TDateTime dt = EncodeDateTime(2024, 3, 9, 14, 5, 7, 250);
    std::string text = DateTimeToISOText(dt);
    EXPECT_EQ(text.substr(0, 23), "2024-03-09T14:05:07.250");
    TDateTime back = 0;
    ASSERT_TRUE(TryISOTextToDateTime(text, back)) << text;
    // A TDateTime counts days, so 1e-8 allows a difference of about 0.86 milliseconds.
    EXPECT_NEAR(back, dt, 1e-8);
    ASSERT_TRUE(TryISOTextToDateTime("2024-03-09T14:05", back));
    EXPECT_NEAR(back, EncodeDateTime(2024, 3, 9, 14, 5, 0, 0), 1e-8);
    ASSERT_TRUE(TryISOTextToDateTime("2024-03-09T14:05:07Z", back));
    EXPECT_EQ(DateTimeToISOText(back).substr(0, 16).size(), 16u);
    // In turn: no time, a blank instead of the T, month 13, hour 25, a malformed zone offset, and
    // no date at all.
    for (const char* bad : {"2024-03-09", "2024-03-09 14:05", "2024-13-09T14:05",
                            "2024-03-09T25:00", "2024-03-09T14:05:07+1x", "abcdefghijkl"}) {
        EXPECT_FALSE(TryISOTextToDateTime(bad, back)) << bad;
        // A failed call resets the result to 0, so the value of the last good text does not
        // survive.
        EXPECT_EQ(back, 0);
    }
}
