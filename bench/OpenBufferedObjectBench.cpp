// Throughput of a buffered shader object beside a plain VBO / glDrawElements loop over the
// same 0.5 M triangles with the same program, on Mesa's software rasteriser through
// surfaceless EGL; prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "DrawKernelOpenGL.h"
#include "OpenBufferedObject.h"
#include "OpenGLModules.h"
#include "SysModules.h"
#include "SysTypes.h"

namespace {
class TBenchPanel : public TDrawPanel {
public:
    int ClientWidth() const override { return 800; }
    int ClientHeight() const override { return 400; }
};

constexpr int GridSize = 500; // 500 x 500 quads: 0.5 M triangles

struct TScene {
    TBenchPanel Panel;
    std::unique_ptr<TDrawKernelOpenGL> Kernel;
    std::unique_ptr<TOpenBufferedObject> Object;
    std::unique_ptr<TSysVisuSettings> Settings;
    std::vector<TGLXVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    GLuint Vao = 0, Vbo = 0, Ibo = 0;

    TScene() {
        Kernel = std::make_unique<TDrawKernelOpenGL>("Bench", &Panel, nullptr, nullptr);
        Kernel->SetVM(IdentityMatrix);
        Kernel->BasisMassstab = 1;
        Kernel->Validate();
        TDrawKernel::ActivateKernel(Kernel.get());
        Settings = std::make_unique<TSysVisuSettings>("Bench", clRed);
        Settings->SetFaceOpacity(1);
        Object = std::make_unique<TOpenBufferedObject>();
        const TVector3D n{1, 0, 0};
        for (int i = 0; i <= GridSize; ++i) {
            for (int j = 0; j <= GridSize; ++j) {
                const TVector3D p{0, -38 + 76.0 * j / GridSize, -19 + 38.0 * i / GridSize};
                Object->AddVertex({p, n}, nullptr);
                TGLXVertex v;
                v.v = TGLXVector3D::Create(p);
                v.n = TGLXVector3D::Create(n);
                Vertices.push_back(v);
            }
        }
        auto at = [](int i, int j) { return i * (GridSize + 1) + j; };
        for (int i = 0; i < GridSize; ++i) {
            for (int j = 0; j < GridSize; ++j) {
                const int a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
                Object->AddTriangle(a, b, c);
                Object->AddTriangle(a, c, d);
                for (int k : {a, b, c, a, c, d}) {
                    Indices.push_back(static_cast<std::uint32_t>(k));
                }
            }
        }
        Kernel->GLContext()->Open(TOpenGLContext::rmOther);
        Object->Prepare("");
        glGenVertexArrays(1, &Vao);
        glBindVertexArray(Vao);
        glGenBuffers(1, &Vbo);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * 32),
                     Vertices.data(), GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<void*>(28));
        glEnableVertexAttribArray(3);
        glGenBuffers(1, &Ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * 4),
                     Indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        Kernel->GLContext()->Close();
    }

    // The same program and uniforms the buffered object sets, then one draw.
    void DrawPlain() {
        const auto& prog = ShaderContext().ProgFaces();
        glUseProgram(static_cast<GLuint>(prog.ProgramId()));
        glUniform1i(prog.ColorModeLocation(), 0);
        const GLfloat color[4] = {1, 0, 0, 1};
        glUniform4fv(prog.ColorValueLocation(), 1, color);
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        glUniformMatrix4fv(prog.ProjectionMatrixUniformLocation(), 1, GL_FALSE, m);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glUniformMatrix4fv(prog.ModelViewMatrixUniformLocation(), 1, GL_FALSE, m);
        glBindVertexArray(Vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Indices.size()), GL_UNSIGNED_INT,
                       nullptr);
        glBindVertexArray(0);
        glUseProgram(0);
    }
};

TScene* GScene = nullptr;

void SetPath(TScene& s, bool Buffered) {
    s.Kernel->OnOwnerDraw = [&s, Buffered] {
        if (Buffered) {
            s.Object->Draw(TSysCompilableGraphicObject::cgoFaces, s.Settings.get(), 0);
        } else {
            s.DrawPlain();
        }
        glFinish();
    };
}

void Frame(benchmark::State& state, bool Buffered) {
    TScene& s = *GScene;
    SetPath(s, Buffered);
    for (auto _ : state) {
        s.Kernel->Draw();
    }
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(s.Indices.size() / 3),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainDrawElements(benchmark::State& state) {
    Frame(state, false);
}
void BM_OpenBufferedObject(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_PlainDrawElements)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenBufferedObject)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Keeps the time of each run for the ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& r : Runs) {
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};
} // namespace

int main(int argc, char** argv) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    benchmark::Initialize(&argc, argv);
    InitializeSysModules();
    InitializeOpenGLModules();
    int rc = 0;
    if (!EGLContextAvailable()) {
        std::fprintf(stderr, "no surfaceless EGL context on this machine\n");
        rc = 1;
    } else {
        {
            TScene scene;
            GScene = &scene;
            // The rasteriser compiles its code on the first draws of each kind.
            for (bool buffered : {false, true, false, true}) {
                SetPath(scene, buffered);
                scene.Kernel->Draw();
            }
            TRatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            const double plain = reporter.Times["BM_PlainDrawElements/iterations:5/real_time"];
            const double ours = reporter.Times["BM_OpenBufferedObject/iterations:5/real_time"];
            if (plain > 0 && ours > 0) {
                std::printf("TOpenBufferedObject throughput / plain glDrawElements loop: %.3f "
                            "(goal 0.8 or better)\n",
                            plain / ours);
            }
            TDrawKernel::DeactivateKernel();
            GScene = nullptr;
        }
    }
    FinalizeOpenGLModules();
    FinalizeSysModules();
    return rc;
}
