// Loading a large workpiece: a STEP file of small solids (boxes and cylinders, written by the
// kernel's makers and STEP writer; 2,000 by default, about 25 MB; QV_BENCH_WORKPIECE_SOLIDS sets
// another count, 4,500 make about 56 MB), against the kernel's STEP reader with its transfer of
// the roots alone.
// - BM_WorkpieceLoad: loaded as a workpiece face is loaded the first time (read, transfer,
//   tessellation at the file's default scale, the kernel cache written).
// - BM_WorkpieceBuild: what a build does with it: the face data window's first load, then the
//   closing check's own list with the workpiece's exact shape, its progress shown (the read's
//   and the transfer's must reach 100 %).
// - BM_WorkpieceBuildCached: the same in the next run, the cache beside the workpiece.
// - BM_WorkpieceBuildPeak / BM_StepReadKernelPeak: the peak resident memory of the build and
//   of the kernel's read, each in a process of its own forked before anything was loaded, less
//   what such a process holds before it starts; the benchmark's time is that memory in MiB,
//   so that the ratio compares the two (they run first, while this process is small).
// Each load starts without the cache and the lock of the one before (but the cached build);
// removing them and freeing the part stay outside the timing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchKernel.h"
#include "BenchRatio.h"
#include "DisplayModules.h"
#include "FProgress.h"
#include "FaceData.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "occ.classes.h"

namespace {
int Solids() {
    const char* n = std::getenv("QV_BENCH_WORKPIECE_SOLIDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 2000;
}

void DeleteCaches(const std::string& File) {
    for (const char* ext : {".occdata", ".failed"}) {
        DeleteFileQuiet(ChangeFileExt(File, ext));
    }
}

// The file and what its loads leave beside it go when the benchmark ends.
struct TBenchFile {
    std::string Name, Share;
    ~TBenchFile() {
        DeleteCaches(Name);
        DeleteFileQuiet(Name);
        std::error_code ec;
        std::filesystem::remove_all(Share, ec);
    }
};

const std::string& WorkpieceFile() {
    static const TBenchFile file{
        [] {
            const std::string f = "/tmp/qv-bench-workpiece-" + std::to_string(getpid()) + ".stp";
            // written by a process of its own: this one stays as small as it started for the
            // memory's forks
            const pid_t child = fork();
            if (child == 0) {
                _exit(QvBaselineWriteSmallSolids(f.c_str(), Solids()) ? 0 : 1);
            }
            int status = 1;
            if (child < 0 || waitpid(child, &status, 0) != child || status != 0) {
                std::fprintf(stderr, "cannot write %s\n", f.c_str());
            }
            std::fprintf(stderr, "workpiece: %d solids, %.1f MB\n", Solids(),
                         static_cast<double>(FileSizeOrMinus(f)) / 1e6);
            return f;
        }(),
        [] {
            // smart loading keeps its side data in the application folders of this run, and its
            // instance lock there: the program's windows open beside it do not count
            const std::string share = "/tmp/qv-bench-share-" + std::to_string(getpid());
            setenv("XDG_DATA_DIRS", share.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", share.c_str(), 1);
            ForceFolderPath(JoinPath3(share, "Halvor", "Qv-Tessaro"));
            BenchStartKernelModules();
            InitializeOpenGLModules();
            InitializeDisplayModules();
            InitializeModelTypesModules();
            InitializeModelModules();
            return share;
        }()};
    return file.Name;
}

// The captions of the progress of a load, written nowhere: whether each phase ended at 100 %.
struct TProgressSeen {
    bool Read = false, Transferred = false;
    TProgressSeen() {
        SetWorkpieceProgressViewFactory(
            [this] {
                struct TView : TProgressView {
                    explicit TView(TProgressSeen& Seen) : FSeen(Seen) {}
                    void SetCaption(const std::string& Text) override {
                        FSeen.Read = FSeen.Read || Text.find("Gelesen: 100 %") != std::string::npos;
                        FSeen.Transferred = FSeen.Transferred ||
                                            Text.find("Übertragen: 100 %") != std::string::npos;
                    }
                    TProgressSeen& FSeen;
                };
                return std::make_unique<TView>(*this);
            },
            0, 1000);
    }
    ~TProgressSeen() { SetWorkpieceProgressViewFactory(nullptr); }
};

// The build's loads of the workpiece: the window's list, then the closing check's with the
// exact shape. False when one of them failed.
bool BuildLoads(const std::string& File) {
    TFaceProp entry;
    entry.Init(File);
    TFaceDataList window(true), check(true, true);
    if (!window.FindOrCreate(&entry)) {
        return false;
    }
    TFaceData* fd = check.FindOrCreate(&entry);
    return fd && fd->ExactShape();
}

// The peak resident memory of Run in a child process, in MiB; negative when it failed.
template <class F> double PeakMiB(F&& Run) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(Run() ? 0 : 1);
    }
    int status = 1;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || status != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// What a child holds before it does anything: the libraries and what this process had made.
double BaseMiB() {
    static const double base = PeakMiB([] { return true; });
    return base;
}

// The memory of the work alone (the child's peak less the base) as the iteration's time.
void ReportPeak(benchmark::State& state, double MiB) {
    if (MiB < 0 || BaseMiB() < 0) {
        state.SkipWithError("the child failed");
        return;
    }
    state.SetIterationTime(std::max(MiB - BaseMiB(), 1.0));
    state.counters["PeakMiB"] = MiB;
    state.counters["BaseMiB"] = BaseMiB();
}

void BM_WorkpieceBuildPeak(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    for (auto _ : state) {
        DeleteCaches(file);
        ReportPeak(state, PeakMiB([&] { return BuildLoads(file); }));
    }
}
BENCHMARK(BM_WorkpieceBuildPeak)->UseManualTime()->Iterations(1)->Repetitions(1);

void BM_StepReadKernelPeak(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    for (auto _ : state) {
        ReportPeak(state, PeakMiB([&] { return QvBaselineReadStep(file.c_str()) != 0; }));
    }
}
BENCHMARK(BM_StepReadKernelPeak)->UseManualTime()->Iterations(1)->Repetitions(1);

void BM_WorkpieceLoad(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    for (auto _ : state) {
        state.PauseTiming();
        DeleteCaches(file);
        auto part = std::make_unique<TOccObject>("workpiece");
        state.ResumeTiming();
        if (part->SmartLoad(file, TOccObject::slForPlainTessOnly, TOccObject::tmSmart,
                            TOccObject::GetDefaultTessScale(file)) != TOccObject::slTess) {
            state.SkipWithError("the workpiece was not loaded");
            break;
        }
        state.PauseTiming();
        part.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkpieceLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

void BM_WorkpieceBuild(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    for (auto _ : state) {
        state.PauseTiming();
        DeleteCaches(file);
        TProgressSeen seen;
        state.ResumeTiming();
        if (!BuildLoads(file)) {
            state.SkipWithError("the workpiece was not loaded");
            break;
        }
        if (!seen.Read || !seen.Transferred) {
            state.SkipWithError("the read's or the transfer's progress did not reach 100 %");
            break;
        }
    }
}
BENCHMARK(BM_WorkpieceBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

void BM_WorkpieceBuildCached(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    DeleteCaches(file);
    if (!BuildLoads(file)) {
        state.SkipWithError("the workpiece was not loaded");
        return;
    }
    for (auto _ : state) {
        if (!BuildLoads(file)) {
            state.SkipWithError("the workpiece was not loaded from its cache");
            break;
        }
    }
}
BENCHMARK(BM_WorkpieceBuildCached)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

void BM_StepReadKernel(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    for (auto _ : state) {
        if (!QvBaselineReadStep(file.c_str())) {
            state.SkipWithError("the kernel did not read the file");
            break;
        }
    }
}
BENCHMARK(BM_StepReadKernel)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

QV_BENCH_RATIO(BM_WorkpieceLoad, BM_StepReadKernel, 1.5);
QV_BENCH_RATIO(BM_WorkpieceBuild, BM_StepReadKernel, 1.5);
QV_BENCH_RATIO(BM_WorkpieceBuildCached, BM_WorkpieceBuild, 0.2);
QV_BENCH_RATIO(BM_WorkpieceBuildPeak, BM_StepReadKernelPeak, 1.3);
} // namespace
