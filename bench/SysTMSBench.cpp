// Cost of the transformation-sequence conversions in both directions.
#include <benchmark/benchmark.h>

#include "SysTMS.h"

namespace {

// Times the parsing of four sequence texts into matrices and the writing of those matrices back to
// text. Each iteration walks the whole table, so a reported time covers four conversions, not one.
const char* const Texts[] = {"RX90 RZ90 X10", "RX30 RY45 RZ60 X1 Y2 Z3", "X10 | Y5 C3",
                             "SX2 RZ-135 X0.001 Y-7.25"};

void BM_TMSTextToMatrix(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* t : Texts) {
            benchmark::DoNotOptimize(TMSTextToMatrix(t));
        }
    }
}
BENCHMARK(BM_TMSTextToMatrix);

void BM_MatrixToTMSText(benchmark::State& state) {
    std::vector<TMatrix> matrices;
    for (const char* t : Texts) {
        matrices.push_back(TMSTextToMatrix(t));
    }
    // The matrices are made beforehand, so only the way back to text is timed.
    for (auto _ : state) {
        for (const TMatrix& m : matrices) {
            benchmark::DoNotOptimize(MatrixToTMSText(m));
        }
    }
}
BENCHMARK(BM_MatrixToTMSText);

} // namespace
