// Kernels over the GLU polygon tessellator and the pool of their GLU objects.
#include "OpenTesselator.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "SysGeom2D.h"
#include "SysMath.h"
#include "SysRtti.h"

QV_RTTI_CLASS(OpenTesselator, TOpenTessResult) {}
QV_RTTI_CLASS(OpenTesselator, TOpenTesselatorKernel) {}
QV_RTTI_CLASS(OpenTesselator, TOpenTesselator) {}
QV_RTTI_CLASS(OpenTesselator, TOpenPolygonKernel) {}
QV_RTTI_CLASS(OpenTesselator, TOpenPolygonNormalizer) {}
QV_RTTI_CLASS(OpenTesselator, TOpenPolygonCalculator) {}
QV_RTTI_CLASS(OpenTesselator, TOpenPolygonIntersector) {}
QV_RTTI_CLASS(OpenTesselator, TOpenTessHandles) {}

namespace {
std::unique_ptr<TOpenTessHandles>& Pool() {
    static std::unique_ptr<TOpenTessHandles> pool;
    return pool;
}
std::int64_t& RequestCounter() {
    static std::int64_t counter = 0;
    return counter;
}

TOpenTesselatorKernel* KernelOf(void* PolygonData) {
    return static_cast<TOpenTesselatorKernel*>(PolygonData);
}

// GLU calls these plain functions; each hands on to the kernel given as polygon data.
void GLAPIENTRY TessBegin(GLenum Type, void* PolygonData) {
    KernelOf(PolygonData)->CbBegin(Type);
}
void GLAPIENTRY TessVertex(void* VertexData, void* PolygonData) {
    KernelOf(PolygonData)->CbVertex(VertexData);
}
void GLAPIENTRY TessEnd(void* PolygonData) {
    KernelOf(PolygonData)->CbEnd();
}
void GLAPIENTRY TessError(GLenum Code, void* PolygonData) {
    KernelOf(PolygonData)->CbError(Code);
}
void GLAPIENTRY TessCombine(GLdouble /*Coords*/[3], void* Data[4], GLfloat Weight[4],
                            void** OutData, void* PolygonData) {
    KernelOf(PolygonData)->CbCombine(Data, Weight, OutData);
}

_GLUfuncptr AsGluCallback(auto* Function) {
    return reinterpret_cast<_GLUfuncptr>(Function);
}

// A GLU object whose polygon was never ended must not report that to anyone when deleted.
void DeleteTessSilently(GLUtesselator* H) {
    for (GLenum which : {GLU_TESS_BEGIN_DATA, GLU_TESS_VERTEX_DATA, GLU_TESS_END_DATA,
                         GLU_TESS_ERROR_DATA, GLU_TESS_COMBINE_DATA, GLU_TESS_EDGE_FLAG_DATA}) {
        gluTessCallback(H, which, nullptr);
    }
    gluDeleteTess(H);
}
} // namespace

// ---- TOpenTesselatorKernel ----

TOpenTesselatorKernel::TOpenTesselatorKernel(TOpenTessResultEvent OnResult,
                                             TOpenTessVertexEvent OnVertex,
                                             TOpenTessNewVertexEvent OnNewVertex)
    : FOnResult(std::move(OnResult)), FOnVertex(std::move(OnVertex)),
      FOnNewVertex(std::move(OnNewVertex)) {}

TOpenTesselatorKernel::~TOpenTesselatorKernel() {
    try {
        SetStatus(otsNone);
    } catch (...) {
        // A pool refusing the handle back must not escape a destructor; the handle is lost.
    }
}

void TOpenTesselatorKernel::SetStatus(TOpenTessStatus Target) {
    while (FStatus < Target) {
        switch (FStatus) {
        case otsNone:
            FTess =
                OpenTessHandles() ? OpenTessHandles()->CreateHandle(GetClassName()) : gluNewTess();
            QV_ASSERT(FTess);
            SetupTesselator();
            break;
        case otsIdle:
            FError = 0;
            FErrorText.clear();
            FHandlerException = nullptr;
            FLenIn = 0;
            FLenOut = 0;
            gluTessBeginPolygon(FTess, this);
            break;
        case otsReady:
            FEdgeActive = false;
            gluTessBeginContour(FTess);
            break;
        default:
            QV_ASSERT(false);
        }
        FStatus = static_cast<TOpenTessStatus>(FStatus + 1);
    }
    while (FStatus > Target) {
        switch (FStatus) {
        case otsContour:
            gluTessEndContour(FTess);
            if (FEdgeActive) {
                FLenIn += Distance2D(FEdgeMid, FEdgeBeg);
            }
            break;
        case otsReady:
            // The handlers' exceptions are caught inside the callbacks, never inside GLU.
            gluTessEndPolygon(FTess);
            FTessResult.reset();
            // Ending a polygon always gives the handle back too.
            Target = otsNone;
            break;
        case otsIdle:
            ReleaseHandle(false);
            break;
        default:
            QV_ASSERT(false);
        }
        FStatus = static_cast<TOpenTessStatus>(FStatus - 1);
    }
}

void TOpenTesselatorKernel::ReleaseHandle(bool Discard) {
    if (OpenTessHandles()) {
        if (Discard) {
            OpenTessHandles()->DiscardHandle(FTess);
        } else {
            OpenTessHandles()->FreeAndNilHandle(FTess);
        }
    } else {
        if (Discard) {
            DeleteTessSilently(FTess);
        } else {
            gluDeleteTess(FTess);
        }
        FTess = nullptr;
    }
}

void TOpenTesselatorKernel::Add(double X, double Y, TObject* Obj) {
    SetStatus(otsContour);
    GLdouble coords[3] = {X, Y, 0};
    gluTessVertex(FTess, coords, Obj);
    TracePerimeter({X, Y}, FLenIn);
}

void TOpenTesselatorKernel::TracePerimeter(const TVector2D& V, double& Len) {
    if (FEdgeActive) {
        Len += Distance2D(FEdgeMid, V);
    } else {
        FEdgeActive = true;
        FEdgeBeg = V;
    }
    FEdgeMid = V;
}

void TOpenTesselatorKernel::Next() {
    SetStatus(otsReady);
}

bool TOpenTesselatorKernel::Execute() {
    if (FStatus > otsIdle) {
        SetStatus(otsIdle);
    }
    return FError == 0 && !FHandlerException;
}

void TOpenTesselatorKernel::Clear() {
    if (FStatus == otsNone) {
        return;
    }
    FTessResult.reset();
    ReleaseHandle(FStatus > otsIdle);
    FStatus = otsNone;
}

void TOpenTesselatorKernel::SetNormal(const TVector3D& N) {
    QV_ASSERT_MSG(FStatus <= otsIdle, "Normal nur ohne offenes Polygon");
    SetStatus(otsIdle);
    gluTessNormal(FTess, N[0], N[1], N[2]);
}

bool TOpenTesselatorKernel::Collision() const {
    QV_ASSERT_MSG(FOnVertex != nullptr, "Collision braucht einen OnVertex-Handler");
    return SignEps(FLenIn - FLenOut, 1e-6) > 0;
}

void TOpenTesselatorKernel::SetupTesselator() {
    gluTessCallback(FTess, GLU_TESS_BEGIN_DATA, AsGluCallback(&TessBegin));
    gluTessCallback(FTess, GLU_TESS_VERTEX_DATA, AsGluCallback(&TessVertex));
    gluTessCallback(FTess, GLU_TESS_END_DATA, AsGluCallback(&TessEnd));
    gluTessCallback(FTess, GLU_TESS_ERROR_DATA, AsGluCallback(&TessError));
    gluTessCallback(FTess, GLU_TESS_COMBINE_DATA, AsGluCallback(&TessCombine));
    // Without an edge-flag callback GLU may emit strips and fans.
    gluTessCallback(FTess, GLU_TESS_EDGE_FLAG_DATA, nullptr);
    gluTessProperty(FTess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(FTess, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessProperty(FTess, GLU_TESS_TOLERANCE, 0);
    // The object is shared: no normal of its last user may carry over.
    gluTessNormal(FTess, 0, 0, 0);
}

void TOpenTesselatorKernel::HandlerFailed() {
    if (!FHandlerException) {
        FHandlerException = std::current_exception();
        try {
            std::rethrow_exception(FHandlerException);
        } catch (const std::exception& e) {
            FErrorText = e.what();
        } catch (...) {
            FErrorText = "unbekannte Exception";
        }
    }
}

void TOpenTesselatorKernel::DoBeginResult(unsigned Type) {
    FTessResult = std::make_unique<TOpenTessResult>();
    FTessResult->ResType = static_cast<std::uint8_t>(Type);
    FEdgeActive = false;
}

void TOpenTesselatorKernel::DoEndResult() {
    if (FEdgeActive) {
        FLenOut += Distance2D(FEdgeMid, FEdgeBeg);
    }
    if (FOnResult && !FHandlerException) {
        FOnResult(FTessResult);
    }
    FTessResult.reset();
}

void TOpenTesselatorKernel::CbBegin(unsigned Type) {
    try {
        DoBeginResult(Type);
    } catch (...) {
        HandlerFailed();
    }
}

void TOpenTesselatorKernel::CbVertex(void* Data) {
    try {
        if (!FTessResult) {
            return;
        }
        TObject* obj = static_cast<TObject*>(Data);
        FTessResult->Items.push_back(obj);
        if (FOnVertex && obj && !FHandlerException) {
            TracePerimeter(FOnVertex(obj), FLenOut);
        }
    } catch (...) {
        HandlerFailed();
    }
}

void TOpenTesselatorKernel::CbEnd() {
    try {
        DoEndResult();
    } catch (...) {
        FTessResult.reset();
        HandlerFailed();
    }
}

void TOpenTesselatorKernel::CbError(unsigned Code) {
    FError = static_cast<int>(Code);
    const GLubyte* text = gluErrorString(Code);
    FErrorText = text ? reinterpret_cast<const char*>(text) : std::string();
}

void TOpenTesselatorKernel::CbCombine(void* Data[4], const float Weight[4], void** OutData) {
    *OutData = nullptr;
    if (!FOnNewVertex || FHandlerException) {
        return;
    }
    try {
        TEdgeIndex4 edges{};
        TEdgeWeight4 weights{};
        for (int i = 0; i < 4; ++i) {
            edges[i] = static_cast<TObject*>(Data[i]);
            weights[i] = Weight[i];
        }
        TObject* created = nullptr;
        FOnNewVertex(edges, weights, created);
        *OutData = created;
    } catch (...) {
        HandlerFailed();
    }
}

// ---- the boundary kernels ----

void TOpenPolygonKernel::SetupBoundary(int WindingRule) {
    TOpenTesselatorKernel::SetupTesselator();
    gluTessProperty(FTess, GLU_TESS_WINDING_RULE, WindingRule);
    gluTessProperty(FTess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
    gluTessProperty(FTess, GLU_TESS_TOLERANCE, 0);
}

void TOpenPolygonNormalizer::SetupTesselator() {
    SetupBoundary(GLU_TESS_WINDING_ODD);
}
void TOpenPolygonCalculator::SetupTesselator() {
    SetupBoundary(GLU_TESS_WINDING_POSITIVE);
}
void TOpenPolygonIntersector::SetupTesselator() {
    SetupBoundary(GLU_TESS_WINDING_ABS_GEQ_TWO);
}

// ---- TOpenTessHandles ----

TOpenTessHandles::TOpenTessHandles(int MaxHandles) : FMaxHandles(MaxHandles) {
    FNames.SetCaseSensitive(false);
}

TOpenTessHandles::~TOpenTessHandles() {
    for (TEntry& e : FHandles) {
        DeleteTessSilently(e.Handle);
    }
}

GLUtesselator* TOpenTessHandles::CreateHandle(const std::string& KernelClassName) {
    const std::int64_t id = ++RequestCounter();
    const int i = FNames.IndexOf(KernelClassName);
    if (i < 0) {
        if (FNames.Count() >= FMaxHandles) {
            QV_ASSERT_MSG(false,
                          SafeFormat("Mehr als %d TesselatorHandles angefordert", {FMaxHandles}));
            return nullptr;
        }
        GLUtesselator* h = gluNewTess();
        QV_ASSERT(h);
        FNames.Add(KernelClassName);
        FHandles.push_back({h, id});
        return h;
    }
    TEntry& e = FHandles[static_cast<std::size_t>(i)];
    if (e.Holder != 0) {
        QV_ASSERT_MSG(false, SafeFormat("%s: nur ein Objekt pro Klasse erlaubt - id=%d wurde "
                                        "nicht freigegeben",
                                        {KernelClassName, e.Holder}));
        return nullptr;
    }
    e.Holder = id;
    return e.Handle;
}

int TOpenTessHandles::IndexOfHandle(const GLUtesselator* H) const {
    for (std::size_t i = 0; i < FHandles.size(); ++i) {
        if (H && FHandles[i].Handle == H) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TOpenTessHandles::FreeAndNilHandle(GLUtesselator*& H) {
    const int i = IndexOfHandle(H);
    QV_ASSERT_MSG(i >= 0, "TOpenTessHandles.FreeAndNilHandle: ungültiges Handle");
    FHandles[static_cast<std::size_t>(i)].Holder = 0;
    H = nullptr;
}

void TOpenTessHandles::DiscardHandle(GLUtesselator*& H) {
    const int i = IndexOfHandle(H);
    QV_ASSERT_MSG(i >= 0, "TOpenTessHandles.FreeAndNilHandle: ungültiges Handle");
    TEntry& e = FHandles[static_cast<std::size_t>(i)];
    DeleteTessSilently(e.Handle);
    e.Handle = gluNewTess();
    QV_ASSERT(e.Handle);
    e.Holder = 0;
    H = nullptr;
}

TOpenTessHandles* OpenTessHandles() {
    return Pool().get();
}

void OpenTesselatorInitialize() {
    Pool() = std::make_unique<TOpenTessHandles>(8);
}

void OpenTesselatorFinalize() {
    Pool().reset();
}
