// The CAD output run over a generated element list of 2,000 elements of mixed kinds (blocks,
// cuboids, cylinders in body groups, balls, points, library parts, base plates) against reading
// the same sections and keys with the ini reader and writing as many lines to a plain stream.
// The list and the fake library are written once, outside the timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BenchRatio.h"
#include "CADOutput.h"
#include "SysIniFile.h"
#include "SysKernel.h"

namespace {
constexpr int Elements = 2000;
// The baseline asks each section for these 37 keys. WriteList writes 15 of them, so the other 22
// lookups per element end in the default.
const char* const Keys[] = {
    "Typ",   "ArtNr",  "Raster",   "NRaster", "Error",  "Laenge", "Breite",  "Hoehe",
    "Dicke", "Durchm", "DA1",      "DA2",     "Delta",  "SbMin",  "CTraSeq", "CTra",
    "CTraA", "CTraH",  "MTra",     "Farbe",   "Name",   "Class",  "Text",    "X",
    "Y",     "Z",      "BX",       "BY",      "NX",     "NY",     "RevBody", "Ebene",
    "Group", "Parent", "FileName", "LocRZ",   "Outline"};

struct TBenchFolder {
    // The process id keeps runs going on at the same time out of each other's folders.
    std::string Dir =
        (std::filesystem::temp_directory_path() / ("qv-cadout-bench-" + std::to_string(getpid())))
            .string();
    TCadOutSetup Setup;
    TBenchFolder() {
        ForceFolderPath(Dir + "/lib");
        ForceFolderPath(Dir + "/temp");
        // One byte of content is enough to make the library part exist under its name; 104201 is
        // the number that Setup.Articles.ProbeA gets below.
        std::ofstream(Dir + "/lib/104201.CATPart") << "x";
        std::ofstream(Dir + "/lib/280110.CATPart") << "x";
        Setup.CatiaLib = Dir + "/lib";
        Setup.TempDir = Dir + "/temp";
        Setup.BaseDir = Dir + "/out";
        Setup.PrjFile = "Bench_1";
        Setup.Version = "1.0";
        Setup.Articles.ProbeA = "104201";
        // Comes last because the list goes into the temp folder made above.
        WriteList();
    }
    ~TBenchFolder() { std::filesystem::remove_all(Dir); }
    void WriteList() const {
        TSysIniFile ini(Dir + "/temp/Qv.txt", TSysIniFile::iReadWrite);
        ini.WriteInteger("Qv", "N", Elements);
        // Picked by i % 8, so the 2,000 elements hold 250 of each slot: element 1 is a "Q",
        // element 8 an "AD" again. "ZY" and "AD" fill two slots and come to 500 each.
        const char* kinds[] = {"AD", "Q", "ZY", "ZY", "KU", "Punkt", "AD", "GP"};
        for (int i = 1; i <= Elements; ++i) {
            const std::string s = SafeFormat("Qv-%0.4d", {i});
            const char* kind = kinds[i % 8];
            ini.WriteString(s, "Typ", kind);
            ini.WriteString(s, "Name", SafeFormat("E%d", {i}));
            // Integer division makes runs of neighbours: elements 1 to 49 share G0, 50 to 99 share
            // G1, and 2000 alone is in G40.
            ini.WriteString(s, "Group", SafeFormat("G%d", {i / 50}));
            ini.WriteString(s, "Class", "TQvQuader");
            // Slot 6, the second "AD", names the other part file of the fake library; the first
            // "AD" keeps an empty number.
            ini.WriteString(s, "ArtNr", i % 8 == 6 ? "280110" : "");
            ini.WriteString(s, "Laenge", std::to_string(10 + i % 90) + ".5");
            ini.WriteString(s, "Breite", "50");
            ini.WriteString(s, "Hoehe", "30");
            ini.WriteString(s, "DA1", "20");
            ini.WriteString(s, "DA2", "20");
            ini.WriteString(s, "Durchm", "12.7");
            ini.WriteString(s, "Parent", SafeFormat("P%d", {i / 16}));
            ini.WriteString(s, "Farbe", std::to_string(i % 5));
            ini.WriteString(s, "CTraSeq", "T(12.5,0,-3.25)");
            ini.WriteString(s, "CTra", "1 0 0 0 1 0 0 0 1 12.5 0 -3.25");
        }
        ini.Save();
    }
};

// Made on the first call and shared by both benchmarks; the folder goes when the static is
// destroyed at program exit.
TBenchFolder& Folder() {
    static TBenchFolder f;
    return f;
}

// The line count of one output run, made on the first call and kept, so that the baseline writes
// as many lines as the form does.
size_t RunLines() {
    static const size_t n = [] {
        TCADOutForm form(Folder().Setup);
        form.ReadAndWrite(false);
        return form.Lines().size();
    }();
    return n;
}

void BM_CadOutRun(benchmark::State& state) {
    TCADOutForm form(Folder().Setup);
    for (auto _ : state) {
        form.ReadAndWrite(false);
        benchmark::DoNotOptimize(form.Lines().size());
    }
}
BENCHMARK(BM_CadOutRun)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_IniReadAndPlainWrite(benchmark::State& state) {
    // Fetched before the loop, as the first call does a whole output run that must not count as
    // baseline time.
    const size_t lines = RunLines();
    const std::string out = Folder().Dir + "/plain.txt";
    for (auto _ : state) {
        // Opened within the loop, so that each iteration pays for opening the list anew; the
        // stream's closing flush falls into the iteration too.
        TSysIniFile ini(Folder().Dir + "/temp/Qv.txt", TSysIniFile::iReadOnly);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        size_t written = 0;
        const int n = ini.ReadInteger("Qv", "N");
        for (int i = 1; i <= n; ++i) {
            const std::string s = SafeFormat("Qv-%0.4d", {i});
            for (const char* k : Keys) {
                const std::string v = ini.ReadStringDef(s, k, "0");
                // Only the writing stops at the line count; the lookups go on, so the reading
                // share stays at 2,000 x 37 = 74,000 keys.
                if (written < lines) {
                    file << v << "\r\n";
                    ++written;
                }
            }
        }
        // Makes up the difference when the form's run gave more lines than the 74,000 lookups.
        for (; written < lines; ++written) {
            file << "Ctra=1 0 0 0 1 0 0 0 1 12,5 0 -3,25\r\n";
        }
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_IniReadAndPlainWrite)->Unit(benchmark::kMillisecond)->Repetitions(5);

QV_BENCH_RATIO(BM_CadOutRun, BM_IniReadAndPlainWrite, 3.0);
} // namespace
