// Cost of loading STL through ExecuteSmart (largest binary sample; an ASCII sample with its
// .bin.stl present) beside reading the same bytes into memory; the ratios are printed by
// BenchMain.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchRatio.h"
#include "SysModules.h"
#include "SysSTL.h"

namespace fs = std::filesystem;

namespace {

const char* kSampleDir = "/usr/share/opencascade/data/stl";

// The samples copied to a temporary home (the framework's folders go there too, not to the
// user's), the cache of the ASCII one written once; removed when the program ends.
struct TSamples {
    fs::path Home = fs::temp_directory_path() / "qv-bench-stl";
    std::string Binary; // the largest binary sample
    std::string Cached; // an ASCII sample, converted once
    std::string Cache;  // its .bin.stl
    std::string Error;  // why the samples cannot be measured

    TSamples() {
        fs::remove_all(Home);
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            fs::create_directories(Home / v);
            setenv(v, (Home / v).c_str(), 1);
        }
        const fs::path data = Home / "data";
        fs::create_directories(data);
        if (!fs::exists(fs::path(kSampleDir) / "head.stl") ||
            !fs::exists(fs::path(kSampleDir) / "bearing.stl")) {
            Error = std::string("samples missing in ") + kSampleDir + " (package occt-misc)";
            return;
        }
        fs::copy_file(fs::path(kSampleDir) / "head.stl", data / "head.stl");
        fs::copy_file(fs::path(kSampleDir) / "bearing.stl", data / "bearing.stl");
        Binary = (data / "head.stl").string();
        Cached = (data / "bearing.stl").string();
        Cache = TSysSTLReader::CacheFileName(Cached);
        InitializeSysModules();
        TSysSTLReader first([](TSysSTLReader&) {});
        if (!first.ExecuteSmart(Cached) || !fs::exists(Cache)) {
            Error = "the cache of " + Cached + " was not written";
        }
    }
    ~TSamples() {
        std::error_code ec;
        fs::remove_all(Home, ec);
    }
};

const TSamples* Samples(benchmark::State& state) {
    static const TSamples samples;
    if (!samples.Error.empty()) {
        state.SkipWithError(samples.Error.c_str());
        return nullptr;
    }
    return &samples;
}

// Every facet of the file reaches the handler, or the run is refused.
void SmartLoad(benchmark::State& state, const std::string& FileName) {
    std::int32_t facets = -1;
    TSysSTLReader reader([](TSysSTLReader&) {});
    for (auto _ : state) {
        if (!reader.ExecuteSmart(FileName) || (facets >= 0 && reader.Count() != facets)) {
            state.SkipWithError("ExecuteSmart failed");
            break;
        }
        facets = reader.Count();
    }
}

void LoadBytes(benchmark::State& state, const std::string& FileName) {
    for (auto _ : state) {
        TMemoryStream ms;
        ms.LoadFromFile(FileName);
        benchmark::DoNotOptimize(ms.Memory());
    }
}

void BM_SmartBinary(benchmark::State& state) {
    if (const TSamples* s = Samples(state)) {
        SmartLoad(state, s->Binary);
    }
}

void BM_LoadBinaryBytes(benchmark::State& state) {
    if (const TSamples* s = Samples(state)) {
        LoadBytes(state, s->Binary);
    }
}

void BM_SmartCachedText(benchmark::State& state) {
    if (const TSamples* s = Samples(state)) {
        SmartLoad(state, s->Cached);
    }
}

void BM_LoadCacheBytes(benchmark::State& state) {
    if (const TSamples* s = Samples(state)) {
        LoadBytes(state, s->Cache);
    }
}

BENCHMARK(BM_SmartBinary)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadBinaryBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SmartCachedText)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadCacheBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
// ExecuteSmart of head.stl (binary) and of bearing.stl (through its cache) against the bytes.
QV_BENCH_RATIO(BM_SmartBinary, BM_LoadBinaryBytes, 2.0);
QV_BENCH_RATIO(BM_SmartCachedText, BM_LoadCacheBytes, 2.0);

} // namespace
