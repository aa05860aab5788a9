// Fuzz harness of the cuboid pattern table: the bytes are a table file read into a fresh
// table, then looked up for the three profiles of the table and a few lengths. Every pattern
// stored or answered has one cell per raster unit of its length, begins with "b" and ends
// with "t" and holds only "b", "o", "t" and "-"; the reader's minor error is an answer.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "QvQuader.h"
#include "SysWin.h"

namespace {
// The table needs no module of its own: a lookup of a read table touches no file.
void Start() {
    static bool started = false;
    if (!started) {
        FuzzStartupQuiet();
        started = true;
    }
}

void CheckPattern(const std::string& P, int Cells) {
    if (static_cast<int>(P.size()) != Cells) {
        __builtin_trap();
    }
    if (!P.empty() && (P.front() != 'b' && P.front() != 't')) {
        __builtin_trap();
    }
    if (P.size() > 1 && (P.front() != 'b' || P.back() != 't')) {
        __builtin_trap();
    }
    if (P.find_first_not_of("bot-") != std::string::npos) {
        __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    TQvQuaderQv::TUkPattern table;
    try {
        table.ReadCsvText(std::string(FuzzBytes(Data, Size)));
    } catch (const TQvQuaderQv::TUkPattern::eMinor&) {
    } catch (const std::exception& x) {
        FuzzFail("not the table's minor error", x);
    }
    for (const auto& [key, pattern] : table.Dict()) {
        const std::size_t dot = key.rfind('.');
        const int length = std::stoi(key.substr(dot + 1));
        CheckPattern(pattern, static_cast<int>(RoundHalfAway(length / 40.0)));
    }
    for (TQvProfile p : {apZUK40D, apZUK40T, apYRX40D, apQv25D}) {
        for (double l : {0.0, 40.0, 200.0, 240.0, 1000.0}) {
            std::string pattern;
            try {
                table.TryGetPattern(p, l, pattern);
            } catch (const std::exception& x) {
                FuzzFail("a lookup of a read table raised", x);
            }
            const double r = TQvProfileHelper::Rastermass(p);
            CheckPattern(pattern, static_cast<int>(RoundHalfAway(l / r)));
        }
    }
    return 0;
}
