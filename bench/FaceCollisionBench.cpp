// The builder's fast check of 2,000 cuboids against a workpiece face file of about 50,000
// triangles (a 200 x 200 x 10 plate drilled with 16 x 16 holes, smart-loaded and tessellated
// once outside the timing). Subject: TFaceCollisionChecker.Execute spread over the thread
// pool; baseline: the same check on the calling thread. The cuboids (4 x 4 x 4 mm on a
// 45 x 45 raster over the plate) alternate between standing 2 mm into its top face and
// hovering 5 mm above it, so about half of them are marked (fewer over the holes). Also printed:
// the pair check of the collision check window over 500 and 2,000 of the cuboids, quadratic by
// design. And the closing check's tests of each cuboid (whether it meets the faces, whether its
// centre lies inside the solid): subject with the plate's triangles in a tree of boxes,
// baseline scanning every triangle for each test.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "BenchKernel.h"
#include "BenchRatio.h"
#include "CatalogueModules.h"
#include "CollisionChecker.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "FaceCollisionChecker.h"
#include "FaceData.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"
#include "SysKernel.h"

namespace {
constexpr int Cuboids = 2000, Raster = 45;
constexpr double Pitch = 200.0 / Raster, Edge = 4;

// Count cuboids on the raster over the plate into Group.
std::vector<TQvElement*> AddCuboidsTo(TQvGroup& Group, int Count) {
    std::vector<TQvElement*> res;
    for (int i = 0; i < Count; ++i) {
        auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), "Q", apNone, Edge, Edge, Edge);
        const double z = i % 2 == 0 ? 10 - 2 : 10 + 5;
        e->Move(SubtractVector3D({(i % Raster) * Pitch, (i / Raster) * Pitch, z}, e->MinVector()));
        res.push_back(Group.Add(std::move(e)));
    }
    return res;
}

struct TScene {
    std::unique_ptr<TFaceProp> Entry = std::make_unique<TFaceProp>();
    std::unique_ptr<TFaceDataList> Faces = std::make_unique<TFaceDataList>(true);
    std::unique_ptr<TQvGroup> Root = std::make_unique<TQvGroup>("Scene", apNone);
    std::vector<TQvElement*> Elements;
    std::size_t Triangles = 0;
    std::string Share, Brep;

    TScene() {
        // Smart loading keeps its side data in the application folders of this run.
        Share = "/tmp/qv-bench-share-" + std::to_string(getpid());
        setenv("XDG_DATA_DIRS", Share.c_str(), 1);
        ForceFolderPath(JoinPath3(Share, "Halvor", "Qv-Tessaro"));
        BenchStartKernelModules();
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeModelModules();
        LoadPlate();
        AddCuboids();
    }

    // The files of this run go with it: the shape, its STEP copy and the loader's side data.
    ~TScene() {
        std::error_code ec;
        for (const char* ext : {"", ".stp", ".stp.occdata", ".occdata"}) {
            std::filesystem::remove(Brep + ext, ec);
        }
        std::filesystem::remove_all(Share, ec);
    }

    void LoadPlate() {
        Brep = BenchWriteShapeFile(
            "faceplate", [](const char* F) { return QvBaselineWriteDrilledPlate(F, 16); });
        void* shape = QvBaselineReadShape(Brep.c_str());
        const std::string step = Brep + ".stp";
        QvBaselineWriteStep(shape, step.c_str());
        QvBaselineFreeShape(shape);
        Entry->Init(step);
        TFaceData* fd = Faces->FindOrCreate(Entry.get());
        if (!fd) {
            return;
        }
        fd->Obj().TryValidateTess();
        for (const auto& face : fd->TessFaces()) {
            for (const auto& fan : face->TriaFanList()) {
                TFaceData::ForEachTriangle(*face, *fan, [&](auto&, auto&, auto&) { ++Triangles; });
            }
        }
    }

    void AddCuboids() { Elements = AddCuboidsTo(*Root, Cuboids); }
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

void FaceCheck(benchmark::State& State, bool Parallel) {
    TScene& s = Scene();
    if (s.Faces->Count() == 0) {
        State.SkipWithError("the face file did not load");
        return;
    }
    TFaceCollisionChecker checker;
    checker.FaceDataList().Add((*s.Faces)[0]);
    checker.SourceList() = s.Elements;
    for (auto _ : State) {
        checker.Execute(Parallel);
    }
    int marked = 0;
    for (TQvElement* e : s.Elements) {
        marked += e->Tagged(tgHasCollision) ? 1 : 0;
    }
    State.counters["triangles"] = static_cast<double>(s.Triangles);
    State.counters["marked"] = marked;
}

void BM_FaceCheckParallel(benchmark::State& State) {
    FaceCheck(State, true);
}
// One run takes seconds: the check is brute force over every triangle by design.
BENCHMARK(BM_FaceCheckParallel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

void BM_FaceCheckSequential(benchmark::State& State) {
    FaceCheck(State, false);
}
BENCHMARK(BM_FaceCheckSequential)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

QV_BENCH_RATIO(BM_FaceCheckParallel, BM_FaceCheckSequential, 0.65);

void ClosingTests(benchmark::State& State, bool Indexed) {
    TScene& s = Scene();
    if (s.Faces->Count() == 0) {
        State.SkipWithError("the face file did not load");
        return;
    }
    const TFaceData& fd = *(*s.Faces)[0];
    std::optional<TFaceCollisionChecker::TIndexScope> index;
    if (Indexed) {
        index.emplace(fd);
    }
    int meets = 0, inside = 0;
    for (auto _ : State) {
        meets = inside = 0;
        for (TQvElement* e : s.Elements) {
            meets += TFaceCollisionChecker::Meets(*e, fd, 0.1) ? 1 : 0;
            const TVector3D c = ScaleVector3D(AddVector3D(e->MinVector(), e->MaxVector()), 0.5);
            inside += TFaceCollisionChecker::Encloses(fd, c) ? 1 : 0;
        }
    }
    State.counters["triangles"] = static_cast<double>(s.Triangles);
    State.counters["meets"] = meets;
    State.counters["inside"] = inside;
}

void BM_ClosingTestsIndexed(benchmark::State& State) {
    ClosingTests(State, true);
}
BENCHMARK(BM_ClosingTestsIndexed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

void BM_ClosingTestsScanned(benchmark::State& State) {
    ClosingTests(State, false);
}
BENCHMARK(BM_ClosingTestsScanned)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

QV_BENCH_RATIO(BM_ClosingTestsIndexed, BM_ClosingTestsScanned, 0.1);

void BM_ExecutePairs(benchmark::State& State) {
    Scene();
    TQvGroup group("Pairs", apNone);
    AddCuboidsTo(group, static_cast<int>(State.range(0)));
    TCollisionChecker checker;
    checker.CollectElements(group);
    checker.ExecutePairs();
    for (auto _ : State) {
        checker.ExecutePairs();
    }
    State.counters["pairs"] = static_cast<double>(checker.PairList().size());
}
BENCHMARK(BM_ExecutePairs)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace
