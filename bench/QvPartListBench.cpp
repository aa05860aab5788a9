// The part-list file of a frame-and-consoles fixture of 2,000 written elements: 1,000 frame
// struts 100 long, end to end in 25 rows of 40, each carrying an upright console strut.
// Subject: WritePartList with the connection search. Baseline: the same call without it.
// Also the connection search alone on 500 and on 2,000 elements, to show its growth. The
// fixtures are built once outside the timing; the file goes to a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "ArticleModules.h"
#include "BenchRatio.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "OpenGLModules.h"
#include "QvPartList.h"
#include "QvQuader.h"
#include "SysIniFile.h"
#include "SysModules.h"
#include "SysWinDirs.h"

namespace {
namespace fs = std::filesystem;
// The profile's cuboids are 50 wide and high.
constexpr double W = 50, Len = 100;

std::unique_ptr<TQvContainer> Fixture(int Pairs) {
    auto root = std::make_unique<TQvContainer>("root", apNone, true);
    for (int i = 0; i < Pairs; ++i) {
        const double x = (i % 40) * Len, y = (i / 40) * 3 * W;
        auto frame = TQvQuader::CreateQuaderFromProfile("R", apQv25D, Len, alX, qcmVarLength);
        frame->Move(x, y, 0);
        root->Add(std::move(frame));
        auto console = TQvQuader::CreateQuaderFromProfile("K", apQv25D, Len, alZ, qcmVarLength);
        console->Move(x + 25, y, W);
        root->Add(std::move(console));
    }
    return root;
}

struct TSetup {
    fs::path Dir;
    std::unique_ptr<TQvContainer> Small, Large;
    TSetup() {
        InitializeSysModules();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Bench", "", 0);
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeArticleModules();
        InitializeElementModules();
        Dir = fs::temp_directory_path() / ("qv-bench-partlist-" + std::to_string(getpid()));
        fs::create_directories(Dir);
        Small = Fixture(250);
        Large = Fixture(1000);
        // Numbers the elements and validates them.
        WritePartList(*Small, File(), true);
        WritePartList(*Large, File(), true);
    }
    ~TSetup() {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    std::string File() const { return (Dir / "Qv.txt").string(); }
};

TSetup& Setup() {
    static TSetup s;
    return s;
}

void BM_WritePartListWithConnections(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        WritePartList(*s.Large, s.File(), true);
    }
}
BENCHMARK(BM_WritePartListWithConnections)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_WritePartListPlain(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        WritePartList(*s.Large, s.File(), false);
    }
}
BENCHMARK(BM_WritePartListPlain)->Unit(benchmark::kMillisecond)->Repetitions(3);

void Connections(benchmark::State& state, TQvContainer& Root) {
    TSysIniFile ini(Setup().File(), TSysIniFile::iReadWrite);
    std::vector<TQvElement*> all;
    Root.ForEachElementDo([&](TQvElement& E) { all.push_back(&E); }, true);
    int count = 0;
    for (auto _ : state) {
        std::vector<TQvElement*> l = all;
        count = 0;
        WriteConnections(l, ini, count);
    }
    state.counters["connections"] = count;
}

void BM_Connections500(benchmark::State& state) {
    Connections(state, *Setup().Small);
}
BENCHMARK(BM_Connections500)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_Connections2000(benchmark::State& state) {
    Connections(state, *Setup().Large);
}
BENCHMARK(BM_Connections2000)->Unit(benchmark::kMillisecond)->Repetitions(3);

QV_BENCH_RATIO(BM_WritePartListWithConnections, BM_WritePartListPlain, 4.0);
// Four times the elements: 16 for a search over pairs.
QV_BENCH_RATIO(BM_Connections2000, BM_Connections500, 16.0);
} // namespace
