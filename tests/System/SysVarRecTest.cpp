// Tests of the formatting arguments, Format and SafeFormat.
#include <gtest/gtest.h>

#include <limits>

#include "RtlClasses.h"
#include "SysWin.h"

namespace {

// A pointer to a type with ClassName() is shown by that method's result.
struct TNamed {
    std::string ClassName() const { return "TNamed"; }
};
// Without ClassName() the text has to come from the type itself.
struct TPlain {};

// Args keeps the kind of each value, which decides the directives it fits: 1 and 1.0 are different
// arguments. Expected stays empty in the table of refused formats, where it is not compared.
struct TFormatCase {
    const char* Fmt;
    std::vector<TVarRec> Args;
    const char* Expected;
};

} // namespace

TEST(Format, DirectivesTable) {
    // For %d the precision is a minimum digit count without the sign, so -5 with .3 gives -005.
    // For %e it counts significant digits: -0.000123456 with .3 gives -1.23E-004. Width and %s
    // precision count characters, not bytes, so "ä" in width 3 gets two blanks. A star takes its
    // number from the argument before the value. After %0:s a plain %s goes on with argument 1,
    // hence "b a b". Exact ties round away from zero: 2.5 gives 3, and 2.25 gives 2.3. Currency
    // counts ten-thousandths, so 123456 is 12.3456, shown as 12.35.
    const TFormatCase cases[] = {
        {"%s=%d", {"a", 5}, "a=5"},
        {"%d|%5d|%-5d|%.3d|%0.4d", {-7, 42, 42, -5, 12}, "-7|   42|42   |-005|0012"},
        {"%d", {std::int64_t(-9000000000)}, "-9000000000"},
        {"%d", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"%u %u", {-1, 7u}, "4294967295 7"},
        {"%x %.4x %X", {255, 10, std::int64_t(-1)}, "FF 000A FFFFFFFFFFFFFFFF"},
        {"%x", {-1}, "FFFFFFFF"},
        // 1.0005 is stored as 1.000499999...: no tie, rounded down; all-zero texts carry no sign.
        {"%f %.0f %.1f %.3f %.1f", {2.5, 2.5, -0.04, 1.0005, -0.06}, "2.50 3 0.0 1.000 -0.1"},
        {"%.2f %.2f", {2.675, -0.001}, "2.67 0.00"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e %.2e", {-0.000123456, 0.0}, "-1.23E-004 0.0E+000"},
        {"%g %g %g %g", {0.1, 100.0, 1e20, 1.5e-7}, "0.1 100 1E20 1.5E-7"},
        {"%g %g %.3g", {1.0 / 3.0, 0.00001, 1234.5}, "0.333333333333333 1E-5 1.23E3"},
        {"%g %g %g %g", {0.0001, -0.000123, 0.1 + 0.2, -2.5e-7}, "0.0001 -0.000123 0.3 -2.5E-7"},
        {"%g %g", {123456789012345.0, 1234567890123456.0}, "123456789012345 1.23456789012346E15"},
        {"%n %.0n", {1234567.891, -1234.0}, "1 234 567.89 -1 234"},
        {"%m", {1234.5}, "1 234.50 €"},
        {"%.2f", {TVarRec::Currency(123456)}, "12.35"},
        {"%s|%5s|%-5s|%.2s", {"abc", "ab", "ab", "abc"}, "abc|   ab|ab   |ab"},
        {"%3s|%.1s", {"ä", "äb"}, "  ä|ä"},
        {"%s%s", {'x', U'€'}, "x€"},
        {"%*d|%-*s|%.*f", {4, 1, 3, "a", 1, 2.25}, "   1|a  |2.3"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"100%% %s", {"x"}, "100% x"},
        {"%S %D", {"a", 1}, "a 1"},
        {"%g %f %e",
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()},
         "NAN INF -INF"},
        {"no args", {}, "no args"},
        {"%d", {1, 2, 3}, "1"},
    };
    // Streaming the format names the failing row, as the loop goes on after a mismatch.
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.Fmt, c.Args), c.Expected) << c.Fmt;
    }
    // A pointer is written with all 16 hex digits, upper case and zero-filled.
    EXPECT_EQ(Format("%p", {reinterpret_cast<const void*>(0xABC)}), "0000000000000ABC");
}

TEST(Format, MismatchAndMissingRaise) {
    // No argument is converted to fit: %f refuses the integer 1 and %s refuses a number or a bool.
    // Index 2 in "%2:d" means a third argument, so two are too few. A directive cut off after "%"
    // or its width, an unknown letter and a huge width raise the same exception type.
    const TFormatCase bad[] = {
        {"%d", {"x"}, ""},    {"%d", {1.5}, ""},        {"%f", {1}, ""}, {"%s", {1}, ""},
        {"%s", {true}, ""},   {"%p", {"x"}, ""},        {"%d", {}, ""},  {"%s %s", {"a"}, ""},
        {"%", {1}, ""},       {"%5", {1}, ""},          {"%y", {1}, ""}, {"%*d", {"a", 1}, ""},
        {"%2:d", {1, 2}, ""}, {"%999999999d", {1}, ""},
    };
    for (const auto& c : bad) {
        EXPECT_THROW(Format(c.Fmt, c.Args), EConvertError) << c.Fmt;
    }
    try {
        Format("%d items", {"x"});
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the whole format text, not just the directive that failed.
        EXPECT_EQ(e.Message(), "Format '%d items' invalid or incompatible with argument");
    }
}

TEST(VarRecToText, EveryKind) {
    int local = 0;
    TNamed named;
    TPlain plain;
    // A typed null pointer gives "nil", whereas the bare nullptr in the table is an address and
    // gives "$0".
    const TNamed* none = nullptr;
    const std::pair<TVarRec, const char*> cases[] = {
        {42, "42"},
        {std::int64_t(-5), "-5"},
        {true, "True"},
        {false, "False"},
        {'c', "'c'"},
        {U'ß', "'ß'"},
        {"text", "'text'"},
        {std::string("std"), "'std'"},
        {2.0 / 3.0, "0.667"},
        {TVarRec::Currency(-15000), "-1.500"},
        {nullptr, "$0"},
        {reinterpret_cast<const void*>(0x1F0), "$1F0"},
        {&named, "TNamed"},
        {none, "nil"},
        {TVarRec::ClassRef("TSysIniFile"), "TSysIniFile"},
    };
    for (const auto& [arg, expected] : cases) {
        // The second argument is the quote sign, and it is put around characters and strings only.
        // Floating values and currency get three decimals: 2/3 becomes 0.667, and -15000
        // ten-thousandths become -1.500.
        EXPECT_EQ(VarRecToText(arg, "'"), expected);
    }
    // The text has to contain the type's name; what may stand around it is left open.
    EXPECT_NE(VarRecToText(&plain).find("TPlain"), std::string::npos);
    TMemoryStream stream;
    EXPECT_EQ(VarRecToText(&stream), "TMemoryStream");
    EXPECT_EQ(VarRecToText("x"), "x");
    // The address differs from run to run, so only its "$" prefix can be compared.
    EXPECT_EQ(VarRecToText(&local).substr(0, 1), "$");
}

TEST(SafeFormat, FormatsLikeFormat) {
    std::string name = "Breite";
    EXPECT_EQ(SafeFormat("%s=%d", {name, 5}), "Breite=5");
    EXPECT_EQ(SafeFormat("%-8s|", {"ab"}), "ab      |");
}

TEST(SafeFormat, ErrorNamesFormatAndArguments) {
    // The first row fails on the type, as a text stands where %d wants a number. The second fails
    // because the argument for %d is absent.
    const std::pair<const char*, std::vector<TVarRec>> cases[] = {
        {"%s=%d", {"Breite", "fünf"}},
        {"%s=%d", {"Breite"}},
    };
    for (const auto& [fmt, args] : cases) {
        try {
            SafeFormat(fmt, args);
            FAIL() << fmt;
        } catch (const EConvertError&) {
            // This handler has to stand before the one for Exception, the base class, which would
            // otherwise catch the format error as well and hide the leak.
            FAIL() << "the format error must not leak out";
        } catch (const Exception& e) {
            // Only the start and the end of the message are compared, which leaves the error text
            // between them free. The number in the brackets is the count of arguments passed, not
            // of directives.
            std::string expected = "Format (%s=%d, [(" + std::to_string(args.size()) +
                                   " Parameter)]) liefert Fehler EConvertError=";
            EXPECT_EQ(e.Message().substr(0, expected.size()), expected);
            // Each argument stands on a line of its own, closed by "\r\n", with a single "\r"
            // ahead of the first.
            std::string lines = args.size() == 2 ? "\rBreite\r\nfünf\r\n" : "\rBreite\r\n";
            EXPECT_EQ(e.Message().substr(e.Message().size() - lines.size()), lines);
        }
    }
}
