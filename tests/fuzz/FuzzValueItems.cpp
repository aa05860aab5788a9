// Fuzz harness of dimension strings: each line is parsed, printed whole and by its parts, and
// its values are written back.
#include <cmath>

#include "FuzzSupport.h"
#include "QvObj.h"

namespace {
void Check(bool Cond, const std::string& What) {
    if (!Cond) {
        FuzzFail("dimension string", Exception(What));
    }
}

void CheckLine(std::string_view Line) {
    TValueItems l{std::string(Line)};
    const std::string text = l.Text();
    Check(text == l.DBText() + l.NonDBText(), "Text is not DBText + NonDBText: " + text);
    Check(l.DBText().find('|') == std::string::npos, "a bar in DBText: " + text);
    Check(l.ExtText().find('|') == std::string::npos, "a bar in ExtText: " + text);
    for (int i = 0; i < l.Count(); ++i) {
        // Gives each index its own kind of number: -11 for 0, 26.125 for 1, and 102.75 for 30,
        // where 1102.75 is cut by fmod. All are multiples of 1/8 and so exact in binary.
        const double v = std::fmod(static_cast<double>(i) * 37.125 - 11, 1000);
        l.SetValue(i, v);
        Check(std::fabs(l.Value(i) - v) < 1e-9, "value does not read back: " + text);
    }
    try {
        // The count is the first index out of range, so this must throw; if it returns, the next
        // line aborts.
        l.CheckIndex(l.Count());
        Check(false, "CheckIndex passed the count");
    } catch (const EValueItemsCheck&) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    std::string_view rest = FuzzBytes(data, size);
    FuzzRun([&] {
        while (true) {
            const std::size_t eol = rest.find('\n');
            // Without a line break eol is npos and substr takes all that is left, so the last
            // line, or an empty input, is checked before the loop ends.
            CheckLine(rest.substr(0, eol));
            if (eol == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(eol + 1);
        }
    });
    return 0;
}
