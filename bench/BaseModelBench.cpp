// Reading and writing a design of 200 adaptations (each with face-cut steps, console lines and
// dimension items): ReadAll against loading the same file into an ini document alone, and
// WriteAll (with its face-cut files) against saving the loaded document. The design is made
// once in a temporary folder, outside the timing; WriteAll saves the same design again, as a
// save of a design with few changes does, so its unchanged face-cut files are not rewritten.
// Files written less than a few seconds before a save are read to be compared, and face-cut
// files are parsed again on every read until their stamps have settled: the design is left to
// settle once before the first benchmark, so that ReadAll reads it as a design opened again
// does (the first read of a design parses every face-cut file).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "BaseModelObjects.h"
#include "BenchRatio.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SysIniFile.h"
#include "SysModules.h"

namespace {
namespace fs = std::filesystem;

void FillAdaptation(TBaseModel::TAdaptation& A, int I) {
    A.SetAktiv(true);
    A.Anlage = anPkt;
    A.SetXVal(I * 10.5);
    A.SetYVal(-I);
    A.Z = "20";
    A.W = "1";
    A.SetOptions("VR=2 VL");
    A.DimSp = "V11 H=40";
    for (int k = 0; k < 4; ++k) {
        A.StndSL.Add("Std;" + std::to_string(k) + ";Saeule;25;40;0;0;0;0;0;0;0;0;0;0");
    }
    A.IndiSL.Add("Indi;1;Winkel;25;40;0;0;0;0;0;0;0;0;0;0");
    for (int k = 0; k < 3; ++k) {
        TPassBoolItem& s = A.FaceCutData.PassBoolStdList.Add();
        s.Cmd = bcAddTop;
        s.BoolObj = psbCyl;
        s.Params = "D=10 H=" + std::to_string(k);
    }
    A.FaceCutData.PassBoolIndiList.Add().Cmd = bcCutFace;
    TStringList views, items;
    views.Add("ID=0 VD=3 VR=0");
    items.Add("VD=3 MT=0 FP1=\"X1 Y2 Z3\" FP2=\"X4 Y5 Z6\"");
    items.Add("VD=3 MT=3 FR1=\"Bohrung\" FP1=\"X1 Y2 Z3\"");
    A.Measure.SetViewsSL(views);
    A.Measure.SetItemsSL(items);
}

// The design's temporary folder, removed when the run ends.
struct TDesignFolder {
    fs::path Dir;
    ~TDesignFolder() {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
};

const std::string& DesignFile() {
    static const TDesignFolder folder = [] {
        InitializeSysModules();
        InitializeOpenGLModules();
        InitializeModelTypesModules();
        InitializeModelModules();
        fs::path dir = fs::temp_directory_path() / ("qv-bench-design-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        TBaseModel m;
        for (int i = 0; i < 200; ++i) {
            FillAdaptation(m.Adaptations().CreateNew(), i);
        }
        m.WriteAllToFile((dir / "qvx-main.ini").string());
        std::this_thread::sleep_for(std::chrono::seconds(4));
        return TDesignFolder{dir};
    }();
    static const std::string file = (folder.Dir / "qvx-main.ini").string();
    return file;
}

void BM_ReadAll(benchmark::State& state) {
    const std::string& file = DesignFile();
    for (auto _ : state) {
        TSysIniFile ini(file, TSysIniFile::iReadOnly);
        TBaseModel m;
        benchmark::DoNotOptimize(m.ReadAll(ini));
    }
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_LoadIniOnly(benchmark::State& state) {
    const std::string& file = DesignFile();
    for (auto _ : state) {
        TSysIniFile ini(file, TSysIniFile::iReadOnly);
        benchmark::DoNotOptimize(ini.Empty());
    }
}
BENCHMARK(BM_LoadIniOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_WriteAll(benchmark::State& state) {
    const std::string& file = DesignFile();
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    TBaseModel m;
    m.ReadAll(ini);
    for (auto _ : state) {
        m.WriteAllToFile(file);
    }
}
BENCHMARK(BM_WriteAll)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SaveIniOnly(benchmark::State& state) {
    const std::string& file = DesignFile();
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    for (auto _ : state) {
        ini.SaveToFile(file);
    }
}
BENCHMARK(BM_SaveIniOnly)->Unit(benchmark::kMillisecond)->Repetitions(5);

QV_BENCH_RATIO(BM_ReadAll, BM_LoadIniOnly, 2.0);
QV_BENCH_RATIO(BM_WriteAll, BM_SaveIniOnly, 2.0);
} // namespace
