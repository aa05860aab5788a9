// Interval relations at their tolerance, raster rounding and division, number and matrix texts,
// alignments, the standard colours, console modes and the partial-view box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "QvUtils.h"
#include "SysColors.h"
#include "SysGeom3D.h"

namespace {
// Compares of alignments go through the enum's name, so a failing test prints "alYMinus" beside
// "alY" instead of two bare numbers. The alignment tests below wrap both sides in it for that
// reason.
std::string AlignName(TQvAlign A) {
    return TEnum<TQvAlign>::Name(A);
}

// ---- Interval relations -----------------------------------------------------------------------

// Just inside and just outside the tolerance 1e-6.
constexpr double In = 0.9e-6;
// A difference of 0.9e-6 must count as equal and one of 1.1e-6 as different. The pair brackets the
// default tolerance, so both constants have to move with it if the default changes.
constexpr double Out = 1.1e-6;

// The relation tells where B lies as seen from A. Crossing one tolerance turns a row into its
// neighbour: with A starting at 0, B ending at -1.1e-6 is orLeft, while B ending at -0.9e-6 still
// touches and is orLeftbound. Two points in one place also touch end to end, yet they must give
// orCollision, so that case has to win over the bound relations.
TEST(QvUtilsOrientation, EveryRelationOnBothSidesOfTheTolerance) {
    struct TCase {
        const char* Why;
        // Lower and upper end of A, then lower and upper end of B, in the argument order of
        // GetOrientation.
        double AM, AP, BM, BP;
        TOrientation Expected;
    };
    // A = [0, 10] unless a row says otherwise; each relation and the one it turns into when
    // the deciding difference crosses the tolerance.
    const TCase cases[] = {
        {"B ends before A", 0, 10, -10, -Out, orLeft},
        {"B ends where A begins", 0, 10, -10, -In, orLeftbound},
        {"B begins after A", 0, 10, 10 + Out, 20, orRight},
        {"B begins where A ends", 0, 10, 10 + In, 20, orRightBound},
        {"touching exactly", 0, 10, 10, 20, orRightBound},
        {"both degenerate at one place", 5, 5, 5 + In, 5 + In, orCollision},
        {"degenerate, apart", 5, 5, 5 + Out, 5 + Out, orRight},
        {"same interval", 0, 10, In, 10 - In, orCover},
        {"B starts later, same end", 0, 10, Out, 10 - In, orRightPartialCover},
        {"same start, B ends beyond", 0, 10, In, 20, orRightOverlapCover},
        {"B starts later, ends beyond", 0, 10, Out, 20, orRightOverlap},
        {"same start, B ends inside", 0, 10, -In, 5, orLeftPartialCover},
        {"B starts before, ends inside", 0, 10, -Out, 5, orLeftOverlap},
        {"B inside both ends", 0, 10, 2, 10 - Out, orPartialCover},
        {"B inside, same end", 0, 10, 2, 10 - In, orRightPartialCover},
        {"B starts before, same end", 0, 10, -10, 10 - In, orLeftOverlapCover},
        {"B starts before, ends inside by more", 0, 10, -10, 10 - Out, orLeftOverlap},
        {"B beyond both ends", 0, 10, -10, 20, orOverlap},
        {"A inside B", 2, 8, 0, 10, orOverlap},
        {"B inside A", 0, 10, 2, 8, orPartialCover},
        {"points", 5, 5, 5, 5, orCollision},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Both sides are turned into text, so a failure names the two relations.
        EXPECT_EQ(TOrientationHelper::ToString(TQvUtils::GetOrientation(c.AM, c.AP, c.BM, c.BP)),
                  TOrientationHelper::ToString(c.Expected));
    }
    // Each comparison with a NaN is false, so no relation can match. The call has to assert there
    // instead of handing a meaningless relation to its caller.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(TQvUtils::GetOrientation(0, 10, nan, 20), EAssertionFailed)
        << "no relation holds for a NaN (orNone)";
}

// The tolerance is shared by the whole process, so the steps depend on each other: the first call
// expects the default to be in force, and the second both checks the returned 0.01 and puts the
// default back for the tests that follow.
TEST(QvUtilsOrientation, SetEpsOrientationReturnsTheOldTolerance) {
    EXPECT_EQ(TQvUtils::SetEpsOrientation(0.01), 1e-6);
    // B starts 0.005 after A's end. That is within 0.01 and reads as touching, but after the
    // tolerance returns to 1e-6 the same numbers read as orRight.
    EXPECT_EQ(TQvUtils::GetOrientation(0, 10, 10.005, 20), orRightBound);
    EXPECT_EQ(TQvUtils::SetEpsOrientation(1e-6), 0.01);
    EXPECT_EQ(TQvUtils::GetOrientation(0, 10, 10.005, 20), orRight);
    // Zero is refused before anything is stored, which the next line proves by finding the
    // tolerance unchanged.
    EXPECT_THROW(TQvUtils::SetEpsOrientation(0), EAssertionFailed);
    EXPECT_EQ(EpsOrientation, 1e-6);
}

// A collision needs an overlap larger than the tolerance: B starting at 10 - 0.9e-6 does not
// collide with A ending at 10, B starting at 10 - 1.1e-6 does. The distance functions below return
// plain differences and may be negative.
TEST(QvUtilsOrientation, CollisionOverlapAndDistances) {
    EXPECT_FALSE(TQvUtils::GetCollision(0, 10, 10, 20)) << "touching";
    EXPECT_FALSE(TQvUtils::GetCollision(0, 10, 10 - In, 20)) << "overlap within the tolerance";
    EXPECT_TRUE(TQvUtils::GetCollision(0, 10, 10 - Out, 20));
    EXPECT_TRUE(TQvUtils::GetCollision(0, 10, -5, 0 + Out));
    // Both start at 0, so finding 12 and 10 after the first call proves that the outputs are
    // written even when the result is false.
    double mm = 0, pp = 0;
    // The outputs are the larger start and the smaller end: max(0, 12) = 12 and min(10, 20) = 10.
    // A start above the end is how a gap shows.
    EXPECT_FALSE(TQvUtils::GetOverlap(0, 10, 12, 20, mm, pp));
    EXPECT_EQ(mm, 12) << "written without overlap";
    EXPECT_EQ(pp, 10);
    EXPECT_TRUE(TQvUtils::GetOverlap(0, 10, 4, 20, mm, pp));
    EXPECT_EQ(mm, 4);
    EXPECT_EQ(pp, 10);
    // The inner distance is the smaller end minus the larger start, so a gap gives a negative
    // value: 10 - 12 = -2, against 10 - 4 = 6 for a real overlap.
    EXPECT_EQ(TQvUtils::GetInnerDistance(0, 10, 12, 20), -2);
    EXPECT_EQ(TQvUtils::GetInnerDistance(0, 10, 4, 20), 6);
    // Outer distance spans both intervals, from the smallest start to the largest end: 20 - 0 =
    // 20.
    EXPECT_EQ(TQvUtils::GetOuterDistance(0, 10, 12, 20), 20);
    EXPECT_EQ(TQvUtils::GetCrossDistance(0, 10, 12, 20), 20);
    // Here the cross distance differs from the outer one, which would be 10. The expected values
    // fit the larger of BP - AM and AP - BM: 6 - 0 and 10 - 4 both give 6, and in the line above
    // 20 - 0 beats 10 - 12.
    EXPECT_EQ(TQvUtils::GetCrossDistance(0, 10, 4, 6), 6);
}

// ---- Rasters ----------------------------------------------------------------------------------

TEST(QvUtilsRaster, NearestRoundRaster) {
    struct TCase {
        // The expected value is an offset from DVal, not a position. It fits CVal - DVal cut
        // toward zero to a multiple of RM: 60 - 10 = 50 is two whole steps and stays 50, 50 - 62.5
        // = -12.5 is less than one step and gives 0, and -37 gives -25, not -50.
        double CVal, DVal, RM, Expected;
    };
    const TCase cases[] = {
        {37, 0, 25, 25},   // 25 lies nearer to 0 than 50
        {-37, 0, 25, -25}, // likewise below
        {50, 0, 25, 50},   // on the raster
        {50, 62.5, 25, 0}, // the raster runs through DVal: 62.5 is nearest
        {60, 10, 25, 50},  // on the raster through 10
        {10, 0, 25, 0},    // between 0 and 25: 0
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.CVal << " " << c.DVal << " " << c.RM);
        EXPECT_EQ(TQvUtils::NearestRoundRaster(c.CVal, c.DVal, c.RM), c.Expected);
    }
}

// The rows fit a count of (Length - Gap) / (Units * Raster + Gap), rounded up, and F = (Length -
// Gap) / N. With gaps that is 990 / 110 = 9 parts at a pitch of 110, and FDown and FUp are the
// raster values around it, 100 and 125. With 1050 / 100 = 10.5 the count becomes 11, so the parts
// shrink to about 95.45, between 75 and 100.
TEST(QvUtilsRaster, DivideOnRaster) {
    struct TCase {
        const char* Why;
        double Length, Gap, Raster;
        int Units;
        int N;
        double F, FDown, FUp;
    };
    const TCase cases[] = {
        {"even division", 1000, 0, 25, 4, 10, 100, 100, 100},
        {"with gaps", 1000, 10, 25, 4, 9, 110, 100, 125},
        {"a rest makes one part more", 1050, 0, 25, 4, 11, 1050.0 / 11, 75, 100},
        {"length not above the gap", 10, 10, 25, 4, 0, 0, 0, 0},
        {"parts of no length divide nothing", 1000, 0, 25, 0, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The outputs start at -1, a value no row expects, so the rows of zeros show that the
        // function writes its results even when there is nothing to divide.
        int n = -1;
        double f = -1, fDown = -1, fUp = -1;
        DivideOnRaster(c.Length, c.Gap, c.Raster, c.Units, n, f, fDown, fUp);
        EXPECT_EQ(n, c.N);
        // F can be a quotient such as 1050 / 11 that has no exact binary value, so it is compared
        // within a few units in the last place. The raster values beside it are whole multiples of
        // 25 and are compared exactly.
        EXPECT_DOUBLE_EQ(f, c.F);
        EXPECT_EQ(fDown, c.FDown);
        EXPECT_EQ(fUp, c.FUp);
    }
}

// ---- Numbers and texts ------------------------------------------------------------------------

TEST(QvUtilsTexts, RoundingAndDimensionTexts) {
    EXPECT_EQ(QvRoundTo6(1.0000005), 1.000001) << "half away from zero";
    EXPECT_EQ(QvRoundTo6(-2.0000005), -2.000001);
    EXPECT_EQ(QvRoundTo6(0.0000004), 0);
    // The pointer overload rounds in place, so the variable itself must hold the new value
    // afterwards.
    double x = 3.14159265;
    QvRoundTo6(&x);
    EXPECT_EQ(x, 3.141593);
    EXPECT_EQ(RoundVector6({1e-7, 2.0000004, -1.9999996}), (TVector3D{0, 2, -2}));
    EXPECT_EQ(DoubleToText(2.50049), "2.5");
    // A small negative number that rounds to zero must lose its sign; "-0" would otherwise appear
    // in texts.
    EXPECT_EQ(DoubleToText(-0.0001), "0");
    // The three numbers are padded with blanks to widths of 3, 4 and 4, which lines up lists of
    // sizes. A longer number is not cut: 12.5 takes four places in the first column further down.
    EXPECT_EQ(FormatDimsAxBxC(25, 25, 500), " 25x  25x 500");
    // The key is made from the padded text by dropping the blanks and turning each "x" into "-",
    // so padding never leads to a different key for the same size.
    EXPECT_EQ(DimsToArticleKey(FormatDimsAxBxC(25, 25, 500)), "25-25-500");
    EXPECT_EQ(FormatDimsAxBxC(12.5, 1000, 3.25), "12.5x1000x3.25");
    EXPECT_EQ(DimsToArticleKey("25X25 x 40"), "25X25-40") << "only the lower-case x";
}

TEST(QvUtilsTexts, MatrixToTextAndMeasurePoints) {
    // Twelve of the sixteen elements are written: the three axes, then the translation. The fourth
    // column (elements 3, 7, 11 and 15) is left out.
    EXPECT_EQ(MatrixToText(IdentityMatrix), "1 0 0 0 1 0 0 0 1 0 0 0");
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    TMatrix m = IdentityMatrix;
    // The axes are stored as rows, so the X axis fills elements 0 to 2 and the Y axis elements 4
    // to 6. The translation fills 12 to 14, and its values are picked to be rounded: 1.23456 to
    // 1.235, 1e-9 to 0, -5.0004 to -5.
    m[0] = c, m[1] = s, m[4] = -s, m[5] = c;
    m[12] = 1.23456, m[13] = 1e-9, m[14] = -5.0004;
    // Rotation with 7 decimals, translation rounded to 3.
    EXPECT_EQ(MatrixToText(m), "0.8660254 0.5 0 -0.5 0.8660254 0 0 0 1 1.235 0 -5");

    // The line holds the name, the four given components, then the point as seen from the frame.
    // The matrix is therefore applied inversely: 110 - 100 = 10, 20.25 - 0 = 20.25 and 30 - 5 =
    // 25.
    EXPECT_EQ(AppendMeasurePointCsv("P1", {110, 20.25, 30, 1}, TranslationMatrixXYZ(100, 0, 5)),
              "P1,110,20.25,30,1,10,20.25,25");
    auto text = [](const TVector3D& V) { return Vector3DToLabeledText("XYZ", V, 9); };
    EXPECT_EQ(text(MatrixXAxis(m)), text({c, s, 0})) << "the translation drops out";
    EXPECT_EQ(text(MatrixYAxis(m)), text({-s, c, 0}));
    EXPECT_EQ(text(MatrixZAxis(m)), text({0, 0, 1}));
    EXPECT_NEAR(RadToDegOf(std::numbers::pi), 180, 1e-12);
    // The fourth component is dropped, not divided by: (1, 2, 3, 4) must not become (0.25, 0.5,
    // 0.75).
    EXPECT_EQ(Vector3DOf({1, 2, 3, 4}), (TVector3D{1, 2, 3}));
}

TEST(QvUtilsTexts, PartialViewBox) {
    SetPartialViewBox(0.25, {10, 20, 30}, 2);
    EXPECT_TRUE(PartialViewActive);
    // sqrt(0.25) * 1000 / 2 = 250 around the centre.
    EXPECT_EQ(PartialViewMin, (TVector3D{-240, -230, -220}));
    EXPECT_EQ(PartialViewMax, (TVector3D{260, 270, 280}));
    // A value of 1 turns the box off instead of building one of half size 500. The call also
    // leaves the shared flag switched off for whatever test runs next.
    SetPartialViewBox(1, {0, 0, 0}, 2);
    EXPECT_FALSE(PartialViewActive);
}

// ---- Alignments -------------------------------------------------------------------------------

TEST(QvUtilsAlign, StrToQvAlign) {
    struct TCase {
        const char* Text;
        TQvAlign Expected;
    };
    const TCase cases[] = {
        {"-z", alZMinus}, {"Z-", alZMinus},  {"xy", alY},     {"", alNone},      {"-", alNone},
        {"X+", alX},      {"y-x", alXMinus}, {"abc", alNone}, {"Zx-", alXMinus}, {"-Y", alYMinus},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(AlignName(StrToQvAlign(c.Text)), AlignName(c.Expected));
    }
}

// One row holds what each helper must answer for one alignment, so a new enum value needs a row
// here. The values without an axis (alNone, alCatia, alAutocad) share the placeholder texts and
// the zero vector, and each is its own negation and its own positive.
TEST(QvUtilsAlign, TextsSignsAndVectorsOfEveryAlignment) {
    struct TCase {
        TQvAlign A;
        char AxisChar;
        const char* Str;
        // These are strings and not single characters because the "≡" placeholder takes more than
        // one byte in UTF-8.
        const char* Axis;
        const char* Signed;
        TQvAlign Negated, Positive;
        TVector3D Vector;
    };
    const TCase cases[] = {
        {alZMinus, 'Z', "Z-", "Z", "Z-", alZ, alZ, {0, 0, -1}},
        {alYMinus, 'Y', "Y-", "Y", "Y-", alY, alY, {0, -1, 0}},
        {alXMinus, 'X', "X-", "X", "X-", alX, alX, {-1, 0, 0}},
        {alNone, '@', "@", "≡", "≡±", alNone, alNone, {0, 0, 0}},
        {alX, 'X', "X+", "X", "X+", alXMinus, alX, {1, 0, 0}},
        {alY, 'Y', "Y+", "Y", "Y+", alYMinus, alY, {0, 1, 0}},
        {alZ, 'Z', "Z+", "Z", "Z+", alZMinus, alZ, {0, 0, 1}},
        {alCatia, '@', "@", "≡", "≡±", alCatia, alCatia, {0, 0, 0}},
        {alAutocad, '@', "@", "≡", "≡±", alAutocad, alAutocad, {0, 0, 0}},
    };
    using H = TQvAlignHelper;
    for (const TCase& c : cases) {
        SCOPED_TRACE(AlignName(c.A));
        EXPECT_EQ(QvAxisChar(c.A), c.AxisChar);
        EXPECT_EQ(QvAlignToStr(c.A), c.Str);
        EXPECT_EQ(H::AxisText(c.A), c.Axis);
        EXPECT_EQ(H::SignedAxisText(c.A), c.Signed);
        EXPECT_EQ(AlignName(H::Negated(c.A)), AlignName(c.Negated));
        EXPECT_EQ(AlignName(H::Positive(c.A)), AlignName(c.Positive));
        // This holds for the values without an axis too, because each of them negates to itself.
        EXPECT_TRUE(H::IsNegationOf(c.A, c.Negated));
        EXPECT_EQ(H::UnitVector(c.A), c.Vector);
        EXPECT_EQ(H::ScaledVector(c.A, 5), ScaleVector3D(c.Vector, 5));
    }
    // The sign plays no part in the index: Y minus gives 1 just as Y would. A value without an
    // axis has no index, so the helper asserts instead of returning a number that could be used to
    // address a vector.
    EXPECT_EQ(H::AxisIndex(alYMinus), 1);
    EXPECT_EQ(H::AxisIndex(alZ), 2);
    EXPECT_THROW(H::AxisIndex(alCatia), EAssertionFailed);
    EXPECT_FALSE(H::IsNegationOf(alX, alY));
}

TEST(QvUtilsAlign, OtherAndThirdAxes) {
    using H = TQvAlignHelper;
    TQvAlign a1, a2;
    // The two results follow the given axis in cyclic order and are positive whatever its sign: Z
    // leads to X, Y and Y leads to Z, X. Swapping them would flip the handedness of a frame built
    // from them.
    H::OtherAxes(alZMinus, a1, a2);
    EXPECT_EQ(AlignName(a1), "alX");
    EXPECT_EQ(AlignName(a2), "alY");
    H::OtherAxes(alY, a1, a2);
    EXPECT_EQ(AlignName(a1), "alZ");
    EXPECT_EQ(AlignName(a2), "alX");
    // a1 and a2 still hold alZ and alX from the call before, so this also proves that they are
    // overwritten with alNone.
    H::OtherAxes(alAutocad, a1, a2);
    EXPECT_EQ(AlignName(a1), "alNone");
    EXPECT_EQ(AlignName(a2), "alNone");

    // The search starts at the axis after A's and takes the first that is not B's. From X the next
    // is Y, which is B's here, so Z results; with B on Z the next line gets Y at once. A B without
    // an axis blocks nothing, so Y with alCatia gives Z.
    EXPECT_EQ(AlignName(H::ThirdAxis(alX, alY)), "alZ") << "skips B's axis";
    EXPECT_EQ(AlignName(H::ThirdAxis(alXMinus, alZ)), "alY");
    EXPECT_EQ(AlignName(H::ThirdAxis(alZ, alZMinus)), "alNone") << "one axis";
    EXPECT_EQ(AlignName(H::ThirdAxis(alY, alCatia)), "alZ");
    EXPECT_THROW(H::ThirdAxis(alNone, alX), EAssertionFailed) << "no axis of its own";
}

// Two conversions with different strictness: VectorToQvAlign wants a unit or zero vector lying on
// an axis and gives alNone in between, while QvAlignOfVector accepts any length and picks the
// nearest direction.
TEST(QvUtilsAlign, VectorsToAlignments) {
    struct TCase {
        const char* Why;
        TVector3D V;
        TQvAlign Expected;
    };
    // "Nearly Y" is turned by about 0.001 from the axis and still counts, because its Y component
    // misses 1 by just 5e-7. The sideways component alone would be far outside 1e-6.
    const TCase onAxis[] = {
        {"zero", {0, 0, 0}, alNone},
        {"within 1e-6 of zero", {0, 0, 1e-7}, alNone},
        {"minus Y", {0, -1, 0}, alYMinus},
        {"nearly Y", {0.001, 0.9999995, 0}, alY},
        {"diagonal", {std::numbers::sqrt2 / 2, std::numbers::sqrt2 / 2, 0}, alNone},
    };
    for (const TCase& c : onAxis) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(AlignName(VectorToQvAlign(c.V)), AlignName(c.Expected));
    }
    EXPECT_THROW(VectorToQvAlign({0, 2, 0}), EAssertionFailed) << "not a unit vector";

    // The nearest design direction, decided at 45 degrees.
    const TCase nearest[] = {
        {"azimuth 45 goes to Y", {1, 1, 0}, alY},
        {"azimuth -45 goes to Y-", {1, -1, 0}, alYMinus},
        {"just below 45", {1, 0.999, 0}, alX},
        {"azimuth -135 goes to X-", {-1, -1, 0}, alXMinus},
        {"elevation 45 goes to Z", {1, 0, 1}, alZ},
        {"elevation -45 goes to Z-", {0, 1, -1}, alZMinus},
        {"zero", {0, 0, 0}, alNone},
    };
    for (const TCase& c : nearest) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(AlignName(QvAlignOfVector(c.V)), AlignName(c.Expected));
        // The helper must give the same answer as the free function, ties included.
        EXPECT_EQ(AlignName(TQvAlignHelper::FromVector(c.V)), AlignName(c.Expected));
    }
    EXPECT_EQ(AlignName(DirToQvAlign(dirZM)), "alZMinus");
    EXPECT_EQ(AlignName(DirToQvAlign(dirUndefined)), "alNone");
}

// Directions are turned but not moved. Were the shift of 100 applied, X would become (100, 1, 0)
// and read as alX instead of alY.
TEST(QvUtilsAlign, TransformedAxes) {
    const TMatrix4D rz90("RZ90 X100");
    EXPECT_EQ(AlignName(QvAlignOfTransformedVector(UnitX3D, rz90.FTM)), "alY");
    // Turning (0, -1, 0) by 90 degrees about Z gives (1, 0, 0), so the sign changes along with the
    // axis. The helper is called with the wrapper here and with its raw matrix on the next line.
    EXPECT_EQ(AlignName(TQvAlignHelper::FromTransformedAxis(alYMinus, rz90)), "alX");
    EXPECT_EQ(AlignName(TQvAlignHelper::FromTransformedAxis(alZ, rz90.FTM)), "alZ");
    const TMatrix4D rz45("RZ45");
    // At 45 degrees the strict conversion applies and the answer is alNone; the nearest-direction
    // rule would have given alY.
    EXPECT_EQ(AlignName(TQvAlignHelper::FromTransformedAxis(alX, rz45)), "alNone");
}

// ---- Colours ----------------------------------------------------------------------------------

TEST(QvUtilsColors, StandardColorsInTableOrder) {
    struct TCase {
        const char* Name;
        const TBaseColor* Color;
        // Index is the expected FCatia, not the position in the table. It need not be unique:
        // several rows share 255.
        int R, G, B, Index;
    };
    const TCase cases[] = {
        {"White", &QvColorWhite, 255, 255, 255, 1},
        {"Red", &QvColorRed, 255, 0, 0, 2},
        {"Green", &QvColorGreen, 0, 208, 0, 3},
        {"RoyalBlue", &QvColorRoyalBlue, 65, 105, 225, 4},
        {"Yellow", &QvColorYellow, 255, 255, 0, 5},
        {"Gray", &QvColorGray, 128, 128, 128, 14},
        {"LightBlue", &QvColorLightBlue, 144, 192, 224, 15},
        {"Olive", &QvColorOlive, 128, 128, 0, 75},
        {"Purple", &QvColorPurple, 153, 50, 204, 95},
        {"Salmon", &QvColorSalmon, 255, 128, 128, 96},
        {"Pink", &QvColorPink, 255, 128, 255, 102},
        {"Lime", &QvColorLime, 0, 255, 0, 103},
        {"DarkCyan", &QvColorDarkCyan, 0, 139, 139, 110},
        {"DarkGreen", &QvColorDarkGreen, 0, 128, 0, 255},
        {"Maroon", &QvColorMaroon, 128, 0, 0, 255},
        {"SandyBrown", &QvColorSandyBrown, 244, 164, 96, 255},
        {"LightGray", &QvColorLightGray, 211, 211, 211, 255},
        {"DarkGray", &QvColorDarkGray, 169, 169, 169, 255},
        {"Mode1", &QvColorMode1, 65, 105, 225, 201},
        {"Mode2", &QvColorMode2, 0, 139, 139, 202},
        {"Mode3", &QvColorMode3, 153, 50, 204, 203},
        {"Lavender", &QvColorLavender, 229, 189, 222, 127},
    };
    // The starting index is read from the first colour, so the test depends on the order and not
    // on one fixed number. Lavender, the last of the 22 rows, is expected 21 entries later.
    const int first = QvColorWhite.FIndex;
    EXPECT_GT(first, 16) << "after the render kernel's own entries";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Color->FIndex, first + int(i)) << "consecutive entries in creation order";
        EXPECT_EQ(c.Color->FCatia, c.Index);
        EXPECT_EQ(c.Color->FVariator, 0);
        EXPECT_EQ(c.Color->GetWinColor(), RGBToColor(c.R, c.G, c.B));
    }
}

// The three mode colours start with the same values as RoyalBlue, DarkCyan and Purple but are
// entries of their own. Purple keeping its value while Mode3 turns grey proves that. The colours
// are shared, so greying has to be undone before the test ends, or the colour table test would
// fail if it ran later.
TEST(QvUtilsColors, ModeColorsGreyedAndBack) {
    const TColor grey = RGBToColor(211, 211, 211);
    SetModeColorsGreyed(true);
    EXPECT_EQ(QvColorMode1.GetWinColor(), grey);
    EXPECT_EQ(QvColorMode2.GetWinColor(), grey);
    EXPECT_EQ(QvColorMode3.GetWinColor(), grey);
    EXPECT_EQ(QvColorPurple.GetWinColor(), RGBToColor(153, 50, 204)) << "others untouched";
    SetModeColorsGreyed(false);
    EXPECT_EQ(QvColorMode1.GetWinColor(), RGBToColor(65, 105, 225));
    EXPECT_EQ(QvColorMode2.GetWinColor(), RGBToColor(0, 139, 139));
    EXPECT_EQ(QvColorMode3.GetWinColor(), RGBToColor(153, 50, 204));
}

// ---- Console modes, groups, blocks ------------------------------------------------------------

TEST(QvUtilsModes, AllowsBauartByMode) {
    using H = TKonsolenModusSetHelper;
    struct TCase {
        TKonsolenBauart B;
        bool WithI, WithL, WithLL;
    };
    const TCase cases[] = {
        {kbaNone, false, false, false},     {kbaLeer, true, false, false},
        {kbaIStumpf, true, false, false},   {kbaLStumpf, false, true, false},
        {kbaLAuflager, false, true, false}, {kbaLLStumpf, false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TKonsolenBauart>::Name(c.B));
        EXPECT_EQ(H::AllowsBauart({kmI}, c.B), c.WithI);
        EXPECT_EQ(H::AllowsBauart({kmL, kmMerging}, c.B), c.WithL);
        EXPECT_EQ(H::AllowsBauart({kmLL}, c.B), c.WithLL);
        EXPECT_FALSE(H::AllowsBauart({}, c.B));
    }
    // A value outside the enum has to assert; a plain false would pass for "not allowed".
    EXPECT_THROW(H::AllowsBauart({kmI}, static_cast<TKonsolenBauart>(6)), EAssertionFailed);
}

TEST(QvUtilsModes, ForcedGridsAndMembership) {
    using H = TKonsolenModusSetHelper;
    TKonsolenModusSet s;
    EXPECT_TRUE(H::NoForcedGrid(s));
    EXPECT_TRUE(H::NoMerging(s));
    H::SetMode(s, kmForceGrid2, true);
    H::SetMode(s, kmZuganker, true);
    H::SetMode(s, kmMerging, true);
    EXPECT_FALSE(H::IsForceGrid1(s));
    EXPECT_TRUE(H::IsForceGrid2(s));
    EXPECT_TRUE(H::HasForcedGrid(s));
    EXPECT_TRUE(H::HasZuganker(s));
    EXPECT_FALSE(H::NoMerging(s));
    // Removing one mode must leave the others in the set alone, which the check for kmZuganker
    // confirms.
    H::SetMode(s, kmMerging, false);
    EXPECT_TRUE(H::NoMerging(s));
    EXPECT_TRUE(H::Contains(s, kmZuganker)) << "bit 16 kept";

    // Two forced grids contradict each other. The query for a grid that is in the set notices the
    // second one and asserts, and HasForcedGrid does so too, while a query for an absent grid
    // answers false first.
    const TKonsolenModusSet two{kmForceGrid1, kmForceGrid3};
    EXPECT_THROW(H::IsForceGrid1(two), EAssertionFailed);
    EXPECT_THROW(H::IsForceGrid3(two), EAssertionFailed);
    EXPECT_THROW(H::HasForcedGrid(two), EAssertionFailed);
    EXPECT_FALSE(H::IsForceGrid2(two)) << "its own mode absent: nothing to check";
}

// The letters do not follow the order of the rows: both plus groups come first with a and b, then
// the minus groups with c and d. Groups that are no side give an empty text instead of failing.
TEST(QvUtilsModes, GroupSidesAndBlockNames) {
    struct TCase {
        TGroupType G;
        bool Side;
        const char* Letter;
    };
    const TCase cases[] = {{gtNone, false, ""},      {gtRelative, false, ""},
                           {gtLeftPlus, true, "a"},  {gtLeftMinus, true, "c"},
                           {gtRightPlus, true, "b"}, {gtRightMinus, true, "d"},
                           {gtFreeStyle, false, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TGroupType>::Name(c.G));
        EXPECT_EQ(TGroupTypeHelper::IsSideGroup(c.G), c.Side);
        EXPECT_EQ(TGroupTypeHelper::SideLetter(c.G), c.Letter);
    }
    EXPECT_EQ(TBlockClassHelper::ShortName(bkI), "I");
    TBlockSituation b;
    b.Assign(bkC, brRX90RZ180);
    EXPECT_EQ(b, (TBlockSituation{bkC, brRX90RZ180}));
    // The block class and its rotation together fill two bytes. A wider enum or an added member
    // would change the size and show up here.
    EXPECT_EQ(sizeof(TBlockSituation), 2u);
}
} // namespace
