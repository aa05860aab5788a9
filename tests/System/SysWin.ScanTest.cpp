// Tests of the option-text scanner.
#include <gtest/gtest.h>

#include "SysWin.Scan.h"

namespace {

// The macro declares the enum together with the value names that TryScanEnum looks up. skNone
// stands first and is the value left after a failed scan.
QV_ENUM(TScanTestKind, skNone, skBolted, skWelded)

struct TFloatCase {
    const char* Name;
    const char* Item;
    const char* Source;
    double Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TFloatCase. Without it a failing case would print the raw bytes of the struct.
void PrintTo(const TFloatCase& c, std::ostream* os) {
    *os << c.Item << " in \"" << c.Source << "\"";
}

class ScanFloatCases : public ::testing::TestWithParam<TFloatCase> {};

TEST_P(ScanFloatCases, ReadsValueOrDefault) {
    const TFloatCase& c = GetParam();
    // The default is -1 and no row contains -1 as a readable value, so that result means that
    // nothing was read.
    EXPECT_DOUBLE_EQ(ScanFloat(c.Item, c.Source, -1), c.Expected) << c.Item << " in " << c.Source;
}

// The lambda at the end turns the Name field into the test's name. GoogleTest requires such names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Items, ScanFloatCases,
    ::testing::Values(TFloatCase{"FirstItem", "L", "L=100 B=50", 100},
                      // the first L is part of DL and is passed over
                      TFloatCase{"TailOfLongerItemPassedOver", "L", "DL=5 L=3", 3},
                      // the first L is taken, its value B is no number
                      TFloatCase{"FirstMatchTakenWithoutNumber", "L", "LB=5 L=3", -1},
                      TFloatCase{"SpaceAfterEquals", "H", "H= 12.5", 12.5},
                      // "=" is skipped only right behind the item
                      TFloatCase{"SpaceBeforeEqualsIsNoValue", "H", "H = 12.5", -1},
                      TFloatCase{"ItemCaseIgnored", "l", "L=7", 7},
                      TFloatCase{"NegativeValue", "B", "L=100 B=-50.25", -50.25},
                      TFloatCase{"MissingItemGivesDefault", "X", "L=1", -1},
                      TFloatCase{"EmptyValueGivesDefault", "DB", "L=1 DB=", -1},
                      TFloatCase{"UmlautCaseIgnored", "Ä", "ä=2", 2},
                      // the D of apQv40D belongs to the value of Profil=
                      TFloatCase{"NotInsideAnotherOptionsValue", "D", "Profil=apQv40D D=12", 12},
                      TFloatCase{"NoneOutsideTheValue", "D", "Profil=apQv40D", -1},
                      // inside quotes only a word's start counts
                      TFloatCase{"NotInsideAQuotedWord", "D", "P\"apSW25Qv25D12.5\" D8", 8},
                      TFloatCase{"NotBehindAQuotedUmlaut", "L", "N=\"SPANNHÜLSE\" L=30", 30},
                      // outside quotes a number does not end a word: dimensions written together
                      TFloatCase{"BehindAnotherOptionsNumber", "DB", "DA16DB12L45", 12},
                      // the words of a quoted parameter text are options of their own
                      TFloatCase{"WordsOfAQuotedTextAreFound", "H", "Par=\"D20 H35\"", 35}),
    [](const ::testing::TestParamInfo<TFloatCase>& info) { return info.param.Name; });

TEST(TScan, StringValuesEndAtQuotesAndClosingBrackets) {
    // A quoted value ends at its closing quote, so the blank in it is kept and the C behind it is
    // dropped.
    EXPECT_EQ(ScanString("Name", "X=1 Name=\"A B\"C"), "A B");
    // Here the item itself ends with the opening quote, and the value still runs to the next
    // quote.
    EXPECT_EQ(ScanString("Source=\"", "Source=\"a b\" x"), "a b");
    // the first ")" outside double quotes ends a bracketed value
    EXPECT_EQ(ScanString("Pos(", "Pos(1,(2),\"x)\") Q"), "1,(2");
    EXPECT_EQ(ScanString("Idx[", "Idx[3] Q"), "3");
    // A tab ends an unquoted value just as a blank does.
    EXPECT_EQ(ScanString("Name", "Name=a\tb"), "a");
    EXPECT_EQ(ScanString("Missing", "Name=a", "def"), "def");
    // an item without value is present with an empty value, not the default
    EXPECT_EQ(ScanString("Flag", "Flag Name=a", "def"), "");
}

TEST(TScan, StringAtGivesBytePositions) {
    int start = 0, count = 0;
    std::string value;
    ASSERT_TRUE(
        TScan::TryScanStringAt("B=", "L=1 B=ab;c", TScan::TextChars(), start, count, value));
    // Positions count from 1: in "L=1 B=ab;c" the item B= takes bytes 5 and 6, so its value starts
    // at 7. All four characters belong to the text set, the semicolon too.
    EXPECT_EQ(start, 7);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(value, "ab;c");
    // An empty item matches at the start of the text, and the digit set then stops at the blank.
    ASSERT_TRUE(TScan::TryScanStringAt("", "12 34", TScan::DigitChars(), start, count, value));
    EXPECT_EQ(value, "12");
    EXPECT_EQ(start, 1);
    // A miss clears all three outputs, so nothing of the previous hit can be taken for a new one.
    EXPECT_FALSE(TScan::TryScanStringAt("Q", "L=1", TScan::TextChars(), start, count, value));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(value, "");
}

TEST(TScan, BooleanItems) {
    struct TCase {
        const char* Source;
        bool Default, Expected;
    } cases[] = {
        {"L=5 Enabled", false, true},
        {"Enabled=0", true, false},
        {"Enabled=3", false, true},
        {"Enabled=2", true, false},
        {"Enabled=False", true, false},
        {"Enabled=true;X", false, true},
        {"L=5", true, true},
        {"L=5", false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ScanBool("Enabled", c.Source, c.Default), c.Expected) << c.Source;
    }
    bool res = false;
    // The return value tells whether the item is present, and the flag itself comes back in res. A
    // missing item sets res to false.
    EXPECT_TRUE(TryScanBool("Enabled", "Enabled", res));
    EXPECT_TRUE(res);
    EXPECT_TRUE(TryScanBool("Enabled", "Enabled=False", res));
    EXPECT_FALSE(res);
    // TryScanBool reads any non-zero number as true, ScanBool looks at odd and even
    EXPECT_TRUE(TryScanBool("Enabled", "Enabled=2", res));
    EXPECT_TRUE(res);
    EXPECT_FALSE(TryScanBool("Enabled", "X=1", res));
    EXPECT_FALSE(res);
}

TEST(TScan, IntegerItems) {
    int res = 0;
    // the digits set has no sign: present, but the default
    EXPECT_TRUE(TryScanIntDef("N", "N=-5", res, 9));
    EXPECT_EQ(res, 9);
    // Reading stops at the first character that is no digit, so the x does no harm.
    EXPECT_TRUE(TryScanIntDef("N", "N=42x", res, 9));
    EXPECT_EQ(res, 42);
    EXPECT_FALSE(TryScanIntDef("N", "M=4", res, 9));
    EXPECT_EQ(res, 9);
    EXPECT_TRUE(TryScanInt("N", "N=", res));
    // Without a default an item with an empty value gives 0 and still counts as present.
    EXPECT_EQ(res, 0);
    EXPECT_EQ(ScanInteger("N", "N=-5", 0), -5);
    // The number does not fit into an int, so the default comes back instead of a wrapped value.
    EXPECT_EQ(ScanInteger("N", "N=99999999999", 7), 7);
    // 4000000000 is above the largest int, 2147483647, but fits into 32 unsigned bits.
    EXPECT_EQ(ScanCardinal("N", "N=4000000000", 0), 4000000000u);
    EXPECT_EQ(ScanCardinal("N", "N=-1", 3), 3u);
    // The "$" makes the value hexadecimal: 1 * 16 + 15 is 31. Without it "12" is read as decimal
    // and stays 12.
    EXPECT_EQ(ScanHexInt("C", "C=$1F", 0), 31);
    EXPECT_EQ(ScanHexInt("C", "C=12", 0), 12);
    // the value's end is found on the upper-cased text
    EXPECT_EQ(ScanHexInt("C", "C=$1f", 5), 31);
    // Without "$" the F makes the whole value unreadable, so the default is used. The leading 1 is
    // not taken alone, unlike the 42 of "42x" above.
    EXPECT_EQ(ScanHexInt("C", "C=1F", 5), 5);
}

TEST(TScan, FloatVariantsAndPairs) {
    double res = -1;
    // True again means that the item was found, not that its value was a number. An unreadable
    // value and a missing item both set res to 0, which only the return value tells apart.
    EXPECT_TRUE(TryScanFloat("L", "L=abc", res));
    EXPECT_EQ(res, 0);
    EXPECT_FALSE(TryScanFloat("Q", "L=1", res));
    EXPECT_EQ(res, 0);
    // The blank ends the empty value of L, so the 2 of B is not picked up.
    EXPECT_TRUE(TryScanFloatDef("L", "L= B=2", res, 8));
    EXPECT_EQ(res, 8);
    EXPECT_TRUE(TryScanFloatDef("L", "L=2.5", res, 8));
    EXPECT_EQ(res, 2.5);
    // A "±" before the number is skipped.
    EXPECT_TRUE(TryScanFloatDef("L", "L=±2.5", res, 8));
    EXPECT_EQ(res, 2.5);

    // The result adds 1 for a found X and 2 for a found Y, so 3 means both. Y has to follow the X
    // value with at most blanks between: in "X10 Z5 Y20" the Z5 breaks the pair and Y stays 0.
    struct TCase {
        const char* Source;
        int Result;
        double X, Y;
    } cases[] = {
        {"X10Y20", 3, 10, 20}, {"X10 Z5 Y20", 1, 10, 0}, {"X1.5 Y-2", 3, 1.5, -2}, {"Z5", 0, 0, 0}};
    for (const TCase& c : cases) {
        // Both start at -1 to show that a value not found is set to 0 and not left as it was.
        double x = -1, y = -1;
        EXPECT_EQ(TScan::TryScanValuePair("X", "Y", c.Source, x, y), c.Result) << c.Source;
        EXPECT_EQ(x, c.X) << c.Source;
        EXPECT_EQ(y, c.Y) << c.Source;
    }
}

TEST(TScan, SpecialNumbersAndItemWithValue) {
    std::string res;
    // Blanks before and between the digits are dropped and the hyphen is kept. The X ends the
    // number.
    EXPECT_TRUE(TScan::TryScanSpecialNumItem("Nr=", "Nr=  12 34-5X", res));
    EXPECT_EQ(res, "1234-5");
    EXPECT_FALSE(TScan::TryScanSpecialNumItem("Nr=", "Nr=X", res));
    EXPECT_EQ(ScanItemWithValue("L=", "L=5 B=3"), "L=5");
    // For a missing item the default is put behind the item's name, and without a default the
    // result is empty.
    EXPECT_EQ(ScanItemWithValue("Q=", "L=5", "7"), "Q=7");
    EXPECT_EQ(ScanItemWithValue("Q=", "L=5"), "");
}

TEST(TScan, EnumValuesByName) {
    TScanTestKind kind = skWelded;
    // Names are compared without regard to case.
    EXPECT_TRUE(TScan::TryScanEnum("L=5 Kind=SKBOLTED", "Kind=", kind));
    EXPECT_EQ(kind, skBolted);
    // An unknown name and a missing item are treated alike: the result is false and kind falls
    // back to skNone. It holds another value before each call, so the reset can be seen.
    EXPECT_FALSE(TScan::TryScanEnum("L=5 Kind=skGlued", "Kind=", kind));
    EXPECT_EQ(kind, skNone);
    kind = skWelded;
    EXPECT_FALSE(TScan::TryScanEnum("L=5", "Kind=", kind));
    EXPECT_EQ(kind, skNone);
}

} // namespace
