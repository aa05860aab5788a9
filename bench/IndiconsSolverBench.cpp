// Post-adjusting one console of six variators (RX, RY, RZ, TX, TY, TZ with offsets between, a
// 30 x 30 x 30 body as the designated element) from a fixed aligned start onto a fixed
// destination, against a plain damped Gauss-Newton solve of the same system on Eigen whose
// Jacobian takes the same finite steps through the same stack rebuild and destination vector.
// Both must reach the acceptance bound (error x 10000 < 5); the console is built outside the
// timing, and each run prints its iteration count. RZ turns about the body's own axis, so the
// linear step's system is singular; the solver is to need at most 15 iterations.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "BenchRatio.h"
#include "KitTestSupport.h"
#include "QvIndiconsUtils.h"
#include "SysKernel.h"
#include "SysModules.h"
#include "SysWinDirs.h"

namespace {
void StartModules() {
    static const bool started = [] {
        const std::string root =
            (std::filesystem::temp_directory_path() / "qv-bench-indicons").string();
        ForceFolderPath(JoinPath3(JoinPath(root, "share"), "Halvor", "Qv-Bench"));
        setenv("XDG_DATA_DIRS", JoinPath(root, "share").c_str(), 1);
        InitializeSysModules();
        TSysWinDirs::SetBinDir(root);
        TSysWinDirs::Init("Halvor", "Qv-Bench", "", 0);
        InitializeKitTestModules();
        return true;
    }();
    (void)started;
}

bool Accepted(const TSixVariatorCase& C) {
    return (C.PositionError() + C.DirectionError()) * 10000 < 5;
}

void BM_IndiconsSolver(benchmark::State& state) {
    StartModules();
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<TSixVariatorCase>();
        state.ResumeTiming();
        CalcIndiconsPostAdjustment(c->Console.Body, c->Dest.get(), nullptr, nullptr, count, 100);
        state.PauseTiming();
        if (!Accepted(*c)) {
            state.SkipWithError("the solver missed the acceptance bound");
            break;
        }
        c.reset();
        state.ResumeTiming();
    }
    state.counters["iterations"] = count;
}
BENCHMARK(BM_IndiconsSolver)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The residual of the linear step: target direction minus direction, destination minus body.
Eigen::Matrix<double, 6, 1> Residual(TSixVariatorCase& C) {
    const TQvDestVector v = ElementDestVector(*C.Console.Body);
    Eigen::Matrix<double, 6, 1> b;
    b << -v[0], -v[1], 1 - v[2], 0, 0, 0;
    const TQvAlign axes[3] = {alX, alY, alZ};
    for (int k = 0; k < 3; ++k) {
        b[3 + k] = AlignDistance(*C.Console.Body, C.Dest.get(), axes[k], alZ);
    }
    return b;
}

// Damped Gauss-Newton with the Jacobian from finite steps through the stack rebuild, shrunk
// with the error as the solver shrinks its own (from 1 down to 1e-4): the direction's measure
// has a kink where the body stands square about its own axis, which a step of 1 spans.
int GaussNewton(TSixVariatorCase& C) {
    auto vars = C.Console.Vars();
    TQvTreeContainer& tree = *C.Console.Tree;
    constexpr double Damping = 1e-6;
    for (int it = 1; it <= 100; ++it) {
        const Eigen::Matrix<double, 6, 1> b = Residual(C);
        if (b.lpNorm<1>() * 10000 < 5) {
            return it - 1;
        }
        const double Step = std::clamp(b.lpNorm<1>(), 1e-4, 1.0);
        const TQvDestVector v0 = ElementDestVector(*C.Console.Body);
        Eigen::Matrix<double, 6, 6> j;
        for (int i = 0; i < 6; ++i) {
            TQvVariator& var = *(*vars)[static_cast<std::size_t>(i)];
            const double val = var.Value();
            var.SetValueLinear(val + Step);
            tree.StackRebuild();
            const TQvDestVector v = ElementDestVector(*C.Console.Body);
            for (int k = 0; k < 6; ++k) {
                j(k, i) = (v[k] - v0[k]) / Step;
            }
            var.SetValueLinear(val);
        }
        const Eigen::Matrix<double, 6, 6> n =
            j.transpose() * j + Damping * Eigen::Matrix<double, 6, 6>::Identity();
        const Eigen::Matrix<double, 6, 1> dx = n.ldlt().solve(j.transpose() * b);
        for (int i = 0; i < 6; ++i) {
            TQvVariator& var = *(*vars)[static_cast<std::size_t>(i)];
            var.SetValueLinear(var.Value() + dx[i]);
        }
        tree.StackRebuild();
    }
    return 100;
}

void BM_GaussNewtonBaseline(benchmark::State& state) {
    StartModules();
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<TSixVariatorCase>();
        state.ResumeTiming();
        iterations = GaussNewton(*c);
        state.PauseTiming();
        if (!Accepted(*c)) {
            state.SkipWithError("the baseline missed the acceptance bound");
            break;
        }
        c.reset();
        state.ResumeTiming();
    }
    state.counters["iterations"] = iterations;
}
BENCHMARK(BM_GaussNewtonBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5);

QV_BENCH_RATIO(BM_IndiconsSolver, BM_GaussNewtonBaseline, 3);
} // namespace
