// Fuzz harness of the option scanner, the options texts and the lenient number parsers. The
// first line is the item name, the rest the text scanned.
#include "FuzzSupport.h"
#include "SysObj.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

// The first newline splits the input: "L\n25" gives item "L" and source "25". Without a newline
// the item falls back to "L" and the whole input is scanned. The option scanners, the options
// object and the number parsers then run in turn on the same two strings. Their results are
// dropped, so the run checks that each call ends properly, not what it returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string_view bytes = FuzzBytes(data, size);
    const size_t eol = bytes.find('\n');
    const std::string item(eol == std::string_view::npos ? std::string_view("L")
                                                         : bytes.substr(0, eol));
    // A newline as the last byte makes eol + 1 equal to the size, which substr accepts and answers
    // with an empty source.
    const std::string source(eol == std::string_view::npos ? bytes : bytes.substr(eol + 1));
    FuzzRun([&] {
        std::string s;
        double d1 = 0, d2 = 0;
        int i = 0, start = 0, count = 0;
        bool b = false;
        TScan::TryScanStringAt(item, source, TScan::FloatChars(), start, count, s);
        TScan::TryScanString(item, source, TScan::HexChars(), s);
        TScan::TryScanValue(item, source, d1);
        TScan::TryScanSpecialNumItem(item, source, s);
        TScan::TryScanValuePair(item, "Y", source, d1, d2);
        TScan::TryTextToBool(source, b);
        ScanString(item, source);
        ScanItemWithValue(item, source, "x");
        ScanFloat(item, source, 0);
        TryScanFloatDef(item, source, d1, 1);
        TryScanIntDef(item, source, i, 1);
        ScanBool(item, source, false);
        ScanHexInt(item, source, 0);
        ScanCardinal(item, source, 0);
        ScanInteger(item, source, 0);

        TOptions options(source);
        options.Text();
        options.AsString(item);
        options.AsBoolean(item, false);
        options.AsInteger(item, 0);
        options.AsValue(item, 0);

        // The number texts of whatever the parsers gave.
        auto texts = [](double v) {
            // One value goes through the formatters in turn, so whatever number a parser produced
            // also has to be printable.
            FloatToStrDec3(v);
            FloatToStrSigned(v, 2);
            FloatToStrComma(v, 3, true, true);
            FloatToStrAligned(v, 6, 2);
            FloatToSortText(v, 3, 2);
            FloatToIntText(v);
        };
        texts(d1);
        texts(options.AsValue(item, 0));
        // Both switches are tried in their four combinations. The parser's answer is ignored and
        // d1 is formatted after each attempt; it starts at 0, so a parser that leaves it alone
        // still hands on a defined number.
        for (bool dot : {false, true}) {
            for (bool exponent : {false, true}) {
                TryParseNumber(source, dot, exponent, d1);
                texts(d1);
            }
        }
        TryStrToFloatAuto(source, d1);
        texts(d1);
        IsFloatText(source);
        DigitsToInt(source);
    });
    return 0;
}
