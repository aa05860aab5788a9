// Loading builder data lines against a plain split of the same lines at ";" into strings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchRatio.h"
#include "QvIndicons.h"

namespace {

// 20,000 lines of 15 fields, as a builder section holds them.
const TStringList& Lines() {
    // Built on the first call; both benchmarks call this ahead of their loops, so composing the
    // text is not timed.
    static const TStringList sl = [] {
        TStringList l;
        for (int i = 0; i < 20000; ++i) {
            l.Add(std::to_string(100000 + i) + ";apQv40D;Quader " + std::to_string(i % 97) +
                  ";40x80x" + std::to_string(100 + i % 900) + ";;Stütze#" + std::to_string(i) +
                  ";$FF8040;Profil=apQv40D L=400;RZ90 X" + std::to_string(i % 500) + " Y20;" +
                  std::to_string(i) + ";;$80004;ext;src;xml" + std::to_string(i));
        }
        return l;
    }();
    return sl;
}

void BM_BuilderDataLoadFrom(benchmark::State& state) {
    const TStringList& sl = Lines();
    for (auto _ : state) {
        TQvBuilderElementData::TObjectList l;
        l.LoadFrom(sl);
        benchmark::DoNotOptimize(l.data());
    }
}
BENCHMARK(BM_BuilderDataLoadFrom)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_PlainSplitAtSemicolon(benchmark::State& state) {
    const TStringList& sl = Lines();
    for (auto _ : state) {
        std::vector<std::vector<std::string>> rows;
        // Reserved up front, so the baseline doesn't pay for moving rows as the list grows.
        rows.reserve(static_cast<std::size_t>(sl.Count()));
        for (int i = 0; i < sl.Count(); ++i) {
            const std::string& s = sl[i];
            std::vector<std::string> f;
            std::size_t b = 0;
            // Has no end condition because the piece after the last semicolon must be stored
            // before leaving. Empty pieces count as well: "a;;b" gives "a", "" and "b", and an
            // empty line gives one empty field.
            for (std::size_t e = s.find(';');; e = s.find(';', b)) {
                f.emplace_back(s, b, e == std::string::npos ? std::string::npos : e - b);
                if (e == std::string::npos) {
                    break;
                }
                // Must be set before the loop's next find, which starts from b.
                b = e + 1;
            }
            rows.push_back(std::move(f));
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PlainSplitAtSemicolon)->Repetitions(5)->Unit(benchmark::kMillisecond);

QV_BENCH_RATIO(BM_BuilderDataLoadFrom, BM_PlainSplitAtSemicolon, 2.0);

} // namespace
