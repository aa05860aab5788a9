// A 2 mm sheet whose underside is one cubic B-spline of 80 x 80 poles (a crown with waves of a
// millimetre over it, as a car body's panel comes from its CAD system), eight face rests under
// it with their fitting pieces on the standard base, built through the batch (fresh folders, no
// display, up to the batch's last line); against the same design on the sheet resampled on
// 20 x 20 poles. The ratio says how the build grows with the surface's poles (goal: at most 3).
// The same for the kernel's sample skin of 80 x 83 poles where it is installed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "BenchBinDir.h"
#include "BenchProgramStart.h"
#include "BenchRatio.h"
#include "GestalterSample.h"
#include "KernelBaseline.h"
#include "SysProject.h"
#include "SysWin.h"
#include "SysWinDirs.h"
#include "occ.classes.h"
#include "occ.helper.h"
#include "occ.tools.kernel.h"
#include "occ.utils.maker.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"

namespace {
namespace fs = std::filesystem;
using namespace GestalterSample;
using namespace BenchProgramStart;

constexpr double Bottom = 450, HalfX = 300, HalfY = 200, Thickness = 2;

// The underside's height over the plan point: a crown of 30 mm with waves of a millimetre,
// about 100 mm long, that only a dense net of poles follows closely.
double Height(double X, double Y) {
    const double u = (X - HalfX) / HalfX, v = Y / HalfY, k = 2 * std::numbers::pi / 100;
    return Bottom + 30 * (1 - u * u) * (1 - v * v) + 0.5 * std::sin(k * X) * std::cos(k * 0.8 * Y);
}

// A cubic B-spline over 0..1 in both directions with uniform knots and the poles Pole(i, j),
// 0 <= i < NU, 0 <= j < NV: the make of a skin fitted to a grid of measured points.
using TPoles = std::function<TVector3D(int I, int J)>;
std::unique_ptr<THandle_Geom_Surface> Skin(int NU, int NV, const TPoles& Pole) {
    auto poles = TNCollection_Array2_Obj<Tgp_Pnt>::Create(1, NU, 1, NV);
    for (int i = 0; i < NU; ++i) {
        for (int j = 0; j < NV; ++j) {
            const TVector3D p = Pole(i, j);
            poles->SetValue(i + 1, j + 1, *Tgp_Pnt::Create(p[0], p[1], p[2]));
        }
    }
    constexpr int Degree = 3;
    const auto knots = [](int N, std::unique_ptr<TNCollection_Array1_Std<double>>& K,
                          std::unique_ptr<TNCollection_Array1_Std<int32_t>>& M) {
        const int n = N - Degree + 1;
        K = TNCollection_Array1_Std<double>::Create(1, n);
        M = TNCollection_Array1_Std<int32_t>::Create(1, n);
        for (int i = 1; i <= n; ++i) {
            K->SetValue(i, static_cast<double>(i - 1) / (n - 1));
            M->SetValue(i, i == 1 || i == n ? Degree + 1 : 1);
        }
    };
    std::unique_ptr<TNCollection_Array1_Std<double>> uk, vk;
    std::unique_ptr<TNCollection_Array1_Std<int32_t>> um, vm;
    knots(NU, uk, um);
    knots(NV, vk, vm);
    auto s = TGeom_BSplineSurface::Create(*poles, *uk, *vk, *um, *vm, Degree, Degree, false, false);
    return THandle_Geom_Surface::Create(*s);
}

// The generated underside of N x N poles over x 0..600, y -200..200, its poles on the height
// above a uniform grid.
std::unique_ptr<THandle_Geom_Surface> Underside(int N) {
    return Skin(N, N, [N](int I, int J) {
        const double x = 2 * HalfX * I / (N - 1), y = -HalfY + 2 * HalfY * J / (N - 1);
        return TVector3D{{x, y, Height(x, y)}};
    });
}

// The kernel's sample skin of 80 x 83 poles, a terrain of about 77 x 80 x 12 units, scaled six
// times with its low corner at (0, -240, 450); resampled on N x N points of it when N is given.
const char* const SampleSkinFile = "/usr/share/opencascade/data/occ/MAT.brep";
std::unique_ptr<THandle_Geom_Surface> SampleSkin(int N = 0) {
    // read by the kernel itself, which alone reads its shape files, and handed over as STEP
    const std::string step =
        (fs::temp_directory_path() / ("qv-bench-skin-" + std::to_string(getpid()) + ".stp"))
            .string();
    void* read = QvBaselineReadShape(SampleSkinFile);
    const bool written = read && QvBaselineWriteStep(read, step.c_str());
    if (read) {
        QvBaselineFreeShape(read);
    }
    TOccObject file("skin");
    const bool loaded = written && file.LoadFromFile(step) && file.Shape();
    std::error_code ec;
    fs::remove(step, ec);
    if (!loaded) {
        return nullptr;
    }
    std::unique_ptr<THandle_Geom_Surface> surface;
    for (const TTopoDS_Face& f : EnumerateFaces(*file.Shape())) {
        surface = StoredFaceSurface(f);
        break;
    }
    auto spline = surface ? THandle_Geom_BSplineSurface::CreateAsClass(*surface) : nullptr;
    if (!spline || spline->IsNull()) {
        return nullptr;
    }
    const TGeom_BSplineSurface& s = spline->BSplineSurface();
    const Tgp_Pnt& low = s.Pole(1, 1);
    const TVector3D origin{{low.X(), low.Y(), low.Z()}};
    double zmin = 1e30;
    for (int i = 1; i <= s.NbUPoles(); ++i) {
        for (int j = 1; j <= s.NbVPoles(); ++j) {
            zmin = std::min(zmin, s.Pole(i, j).Z());
        }
    }
    const auto scaled = [&](double X, double Y, double Z) {
        return TVector3D{{6 * (X - origin[0]), 6 * (Y - origin[1]) - 240, Bottom + 6 * (Z - zmin)}};
    };
    if (N == 0) {
        return Skin(s.NbUPoles(), s.NbVPoles(), [&](int I, int J) {
            const Tgp_Pnt& p = s.Pole(I + 1, J + 1);
            return scaled(p.X(), p.Y(), p.Z());
        });
    }
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    s.Bounds(u0, u1, v0, v1);
    return Skin(N, N, [&](int I, int J) {
        auto p = s.Create_Value(u0 + (u1 - u0) * I / (N - 1), v0 + (v1 - v0) * J / (N - 1));
        return scaled(p->X(), p->Y(), p->Z());
    });
}

// The sheet made of its underside raised by its thickness; the points of the rests on the
// underside, each with its normal into the sheet.
struct TSheet {
    std::unique_ptr<TOccObject> Solid;
    std::vector<TVertex3D> Points;
};

TSheet SheetOn(const THandle_Geom_Surface* Surface) {
    TSheet res;
    if (!Surface) {
        return res;
    }
    TOccObject face;
    face.AssignShape(MakeFaceBuilderOn(*Surface)->Face());
    if (!TOccMaker::MakePrism(face, {{0, 0, Thickness}}, res.Solid)) {
        res.Solid.reset();
    }
    // two rows of four, off the sheet's edges
    for (const double v : {0.3, 0.7}) {
        for (const double u : {0.15, 0.38, 0.62, 0.85}) {
            TVertex3D p = TOccTools::Vertex3DFromSurface(Surface->Surface(), u, v, false);
            if (p.N[2] < 0) {
                p.N = ScaleVector3D(p.N, -1);
            }
            res.Points.push_back(p);
        }
    }
    return res;
}

TDesign DesignOn(const TSheet& S, const std::string& Workpiece) {
    TDesign d;
    d.System = sysStdBase;
    d.Frame = frO;
    d.Len = 800;
    d.Wid = 500;
    d.Hei = 300;
    d.Position = {{-100, -250, 0}};
    d.Workpiece = Workpiece;
    int n = 0;
    for (const TVertex3D& p : S.Points) {
        d.Adaptations.push_back({SafeFormat("Punkt %d", {++n}), anFlach, "L40 B40 H50 D0", dirZP,
                                 p.P, AdaptationObjects::clNone, "", cnStnd, p.N});
        // as the adaptation editor makes a new one, with its fitting piece
        d.Adaptations.back().Prepare = [](TBaseModel::TAdaptation& A) {
            A.Pass = psMax;
            A.Abst = abstShimStd;
            A.SonderLG = true;
            A.KanR = true;
            A.ForceOrthoBallPt = true;
        };
    }
    return d;
}

// The folder of both designs, written once in the modules of the program, removed at the end.
class TDesigns {
public:
    TDesigns() {
        FRoot = fs::temp_directory_path() / ("qv-bench-dense-" + std::to_string(getpid()));
        fs::create_directories(FRoot / "home");
        setenv("HOME", (FRoot / "home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (fs::path(BenchBinDir()).parent_path() / "share").c_str(), 1);
        StartDesignWriter();
        const bool skin = fs::exists(SampleSkinFile);
        for (const std::string name : {"80", "20", "skin", "skin20"}) {
            if (name.starts_with("skin") && !skin) {
                continue;
            }
            const fs::path folder = FRoot / name;
            fs::create_directories(folder);
            const std::unique_ptr<THandle_Geom_Surface> surface = name == "80"     ? Underside(80)
                                                                  : name == "20"   ? Underside(20)
                                                                  : name == "skin" ? SampleSkin()
                                                                                   : SampleSkin(20);
            const TSheet s = SheetOn(surface.get());
            std::string error;
            if (!WriteWorkpiece((folder / "Blech.stp").string(), s.Solid.get(), error) ||
                !WriteDesign((folder / "Blech.qvx").string(), DesignOn(s, "Blech.stp"), error)) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            }
        }
    }
    ~TDesigns() {
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }
    std::string Design(const std::string& Name) const {
        return (FRoot / Name / "Blech.qvx").string();
    }

private:
    fs::path FRoot;
};

const TDesigns& Designs() {
    static const TDesigns designs;
    return designs;
}

// The build's time to its last line: Done names it, "Batch: built" for a design whose every
// console must pass, "Batch: " where the closing check may find faults.
void BatchBuild(benchmark::State& State, const std::string& Name, const std::string& Done) {
    const std::string design = Designs().Design(Name);
    if (!fs::exists(design)) {
        State.SkipWithError(("no design " + Name + " (" + SampleSkinFile + " missing?)").c_str());
        return;
    }
    for (auto _ : State) {
        // each build with the workpiece's caches of the one before gone
        State.PauseTiming();
        for (const char* ext : {".occdata", ".failed"}) {
            std::error_code ec;
            fs::remove(fs::path(design).replace_filename(std::string("Blech") + ext), ec);
        }
        TFreshFolders folders;
        State.ResumeTiming();
        const double seconds = SecondsToLine({BenchBinDir() + "/QvTessaro", design, "/Batch"},
                                             folders.Environment(true), Done);
        if (seconds < 0) {
            State.SkipWithError(("the design " + Name + " did not build").c_str());
            break;
        }
        State.SetIterationTime(seconds);
    }
}

void BM_DenseSheet80(benchmark::State& State) {
    BatchBuild(State, "80", "Batch: built");
}
BENCHMARK(BM_DenseSheet80)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

void BM_DenseSheet20(benchmark::State& State) {
    BatchBuild(State, "20", "Batch: built");
}
BENCHMARK(BM_DenseSheet20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

QV_BENCH_RATIO(BM_DenseSheet80, BM_DenseSheet20, 3.0);

// The kernel's sample skin where it is installed (Debian's occt-misc), and its ratio then; its
// rough terrain leaves some rests in the workpiece, which the closing check names.
void BM_SampleSkin(benchmark::State& State) {
    BatchBuild(State, "skin", "Batch: ");
}
BENCHMARK(BM_SampleSkin)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

void BM_SampleSkin20(benchmark::State& State) {
    BatchBuild(State, "skin20", "Batch: ");
}
BENCHMARK(BM_SampleSkin20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

const std::optional<BenchRatio::TPair> SkinRatio =
    fs::exists(SampleSkinFile)
        ? std::optional<BenchRatio::TPair>(std::in_place, "BM_SampleSkin", "BM_SampleSkin20", 3.0)
        : std::nullopt;
} // namespace
