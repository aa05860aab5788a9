// Cost of loading STL through ExecuteSmart (largest binary sample; an ASCII sample with its
// .bin.stl present) beside reading the same bytes into memory; prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "SysLogger.h"
#include "SysModules.h"
#include "SysSTL.h"

namespace fs = std::filesystem;

namespace {

const char* kSampleDir = "/usr/share/opencascade/data/stl";
std::string GBinary; // the largest binary sample
std::string GCached; // an ASCII sample, converted once
std::string GCache;  // its .bin.stl

void BM_SmartBinary(benchmark::State& state) {
    TSysSTLReader reader([](TSysSTLReader&) {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.ExecuteSmart(GBinary));
    }
}

void BM_LoadBinaryBytes(benchmark::State& state) {
    for (auto _ : state) {
        TMemoryStream ms;
        ms.LoadFromFile(GBinary);
        benchmark::DoNotOptimize(ms.Memory());
    }
}

void BM_SmartCachedText(benchmark::State& state) {
    TSysSTLReader reader([](TSysSTLReader&) {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.ExecuteSmart(GCached));
    }
}

void BM_LoadCacheBytes(benchmark::State& state) {
    for (auto _ : state) {
        TMemoryStream ms;
        ms.LoadFromFile(GCache);
        benchmark::DoNotOptimize(ms.Memory());
    }
}

// Keeps the real time per iteration of every run while printing as usual.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& r : Runs) {
            if (r.run_type == Run::RT_Iteration) {
                Times[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

void PrintRatio(const TRatioReporter& R, const char* What, const char* Name, const char* Base) {
    auto a = R.Times.find(Name), b = R.Times.find(Base);
    if (a == R.Times.end() || b == R.Times.end() || b->second <= 0) {
        return;
    }
    std::printf("%-34s %10.3f ms  bytes only %10.3f ms  ratio %.2f (goal <= 2)\n", What, a->second,
                b->second, a->second / b->second);
}

} // namespace

int main(int argc, char** argv) {
    // The framework's folders go to a temporary place, not the user's.
    const fs::path home = fs::temp_directory_path() / "qv-bench-stl";
    fs::remove_all(home);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        fs::create_directories(home / v);
        setenv(v, (home / v).c_str(), 1);
    }
    const fs::path data = home / "data";
    fs::create_directories(data);
    if (!fs::exists(fs::path(kSampleDir) / "head.stl") ||
        !fs::exists(fs::path(kSampleDir) / "bearing.stl")) {
        std::printf("samples missing in %s (package occt-misc)\n", kSampleDir);
        return 0;
    }
    fs::copy_file(fs::path(kSampleDir) / "head.stl", data / "head.stl");
    fs::copy_file(fs::path(kSampleDir) / "bearing.stl", data / "bearing.stl");
    GBinary = (data / "head.stl").string();
    GCached = (data / "bearing.stl").string();
    GCache = TSysSTLReader::CacheFileName(GCached);

    InitializeSysModules();
    {
        TSysSTLReader first([](TSysSTLReader&) {});
        if (!first.ExecuteSmart(GCached) || !fs::exists(GCache)) {
            std::printf("the cache of %s was not written\n", GCached.c_str());
            return 1;
        }
    }
    benchmark::RegisterBenchmark("SmartBinary", BM_SmartBinary)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadBinaryBytes", BM_LoadBinaryBytes)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SmartCachedText", BM_SmartCachedText)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadCacheBytes", BM_LoadCacheBytes)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "ExecuteSmart binary (head.stl)", "SmartBinary", "LoadBinaryBytes");
    PrintRatio(reporter, "ExecuteSmart cached (bearing.stl)", "SmartCachedText", "LoadCacheBytes");
    FinalizeSysModules();
    fs::remove_all(home);
    return 0;
}
