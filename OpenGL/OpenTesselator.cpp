// Kernels over the GLU polygon tessellator and the pool of their GLU objects.
#include "OpenTesselator.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "SysGeom2D.h"
#include "SysMath.h"
#include "SysRtti.h"

// Feeds contours to a GLU tessellator and hands the primitives it emits to the caller's handlers.
// A kernel climbs a ladder of states driven by SetStatus: Add collects points, Next closes a
// contour, and Execute descends to otsNone, which ends the polygon and makes GLU call back into
// the Cb methods. The derived kernels differ in the winding rule and in asking for boundaries
// instead of triangles. GLU objects come from a pool with one entry per class name, so two kernels
// of one class cannot both be past otsNone while the pool exists.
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

// PolygonData must be exactly the TOpenTesselatorKernel pointer that SetStatus passes to
// gluTessBeginPolygon; the cast has no check.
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

// Going down from an open polygon still tessellates it, so handlers may run during destruction.
// Call Clear first when the polygon is to be dropped.
TOpenTesselatorKernel::~TOpenTesselatorKernel() {
    try {
        SetStatus(otsNone);
    } catch (...) {
        // A pool refusing the handle back must not escape a destructor; the handle is lost.
    }
}

// Moves one state at a time, and each case does the work of leaving its state. The first Add on a
// fresh kernel passes otsNone, otsIdle and otsReady: it gets a handle, opens the polygon and
// starts a contour. FStatus changes only after the step is done.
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
            // The outcome is cleared when a polygon opens, not when one ends, so Error, LenIn and
            // LenOut can still be read after Execute.
            FError = 0;
            FErrorText.clear();
            FHandlerException = nullptr;
            FLenIn = 0;
            FLenOut = 0;
            gluTessBeginPolygon(FTess, this);
            break;
        case otsReady:
            // A new contour has no previous point, so its first Add must not measure a step from
            // the contour before it.
            FEdgeActive = false;
            FContour.clear();
            break;
        default:
            QV_ASSERT(false);
        }
        FStatus = static_cast<TOpenTessStatus>(FStatus + 1);
    }
    while (FStatus > Target) {
        switch (FStatus) {
        case otsContour:
            FlushContour();
            if (FEdgeActive) {
                // Adds the closing edge, which no Add has measured. A square of side 2 has 6 after
                // its four points and 8 here. This must happen before gluTessEndPolygon, because
                // the output is traced with the same FEdge fields.
                FLenIn += Distance2D(FEdgeMid, FEdgeBeg);
            }
            break;
        case otsReady:
            // The handlers' exceptions are caught inside the callbacks, never inside GLU.
            gluTessEndPolygon(FTess);
            // Drops a primitive that was begun but never ended, for instance after a GLU error.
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

// Discard is for a handle whose polygon is still open. Whichever of the four ways is taken, FTess
// is null afterwards.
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

// Obj is not owned and returns through the vertex callback when the polygon ends, so it must live
// until Execute is done.
void TOpenTesselatorKernel::Add(double X, double Y, TObject* Obj) {
    SetStatus(otsContour);
    FContour.push_back({{X, Y}, Obj});
    // Measured where the output is measured: the caller may hand GLU other coordinates.
    TracePerimeter(FOnVertex && Obj ? FOnVertex(Obj) : TVector2D{X, Y}, FLenIn);
}

void TOpenTesselatorKernel::FlushContour() {
    std::vector<TVector2D> points;
    // The points are held back until the contour is complete, since a spike can only be judged
    // with its neighbours, and the last point neighbours the first. The indices returned match
    // FContour because both lists have the same order.
    points.reserve(FContour.size());
    for (const TContourPoint& p : FContour) {
        points.push_back(p.V);
    }
    // GLU's sweep reads freed memory where a loop runs back over itself along a line and
    // other edges cross or touch that line. Spikes and flat loops change no region, so they
    // never reach GLU; their length still counts as input, as before.
    const std::vector<int> kept = ContourPointsWithArea(points);
    if (!kept.empty()) {
        gluTessBeginContour(FTess);
        for (int k : kept) {
            const TContourPoint& p = FContour[static_cast<std::size_t>(k)];
            GLdouble coords[3] = {p.V[0], p.V[1], 0};
            gluTessVertex(FTess, coords, p.Obj);
        }
        gluTessEndContour(FTess);
    }
    FContour.clear();
}

// Sums open paths only: the first point merely sets FEdgeBeg and adds nothing. Whoever ends the
// path adds the step from FEdgeMid back to FEdgeBeg.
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
    // Coming from otsContour this flushes the contour and keeps the polygon open. From a lower
    // state it opens the polygon instead.
    SetStatus(otsReady);
}

bool TOpenTesselatorKernel::Execute() {
    // Nothing fed after SetNormal still holds the class's only handle: give it back, or the
    // next kernel of this class (another face) finds it taken.
    SetStatus(otsNone);
    return FError == 0 && !FHandlerException;
}

// Sets FStatus directly, because descending through SetStatus would end the polygon and call the
// handlers. In otsIdle no polygon was begun, so the GLU object can go back as it is; above that it
// has to be discarded.
void TOpenTesselatorKernel::Clear() {
    if (FStatus == otsNone) {
        return;
    }
    FTessResult.reset();
    FContour.clear();
    ReleaseHandle(FStatus > otsIdle);
    FStatus = otsNone;
}

// The normal lasts for one polygon: ending it returns the handle, and SetupTesselator sets zero on
// the next one, which lets GLU work out the normal itself. Call this before the first Add of each
// polygon that needs it.
void TOpenTesselatorKernel::SetNormal(const TVector3D& N) {
    QV_ASSERT_MSG(FStatus <= otsIdle, "Normal nur ohne offenes Polygon");
    SetStatus(otsIdle);
    gluTessNormal(FTess, N[0], N[1], N[2]);
}

bool TOpenTesselatorKernel::Collision() const {
    QV_ASSERT_MSG(FOnVertex != nullptr, "Collision braucht einen OnVertex-Handler");
    // Suits boundary output, where shared edges vanish. Two unit squares with a common side have 8
    // in and, as one outer loop, 6 out, so the difference of 2 counts as a collision. Triangles
    // would add their inner edges to FLenOut.
    return SignEps(FLenIn - FLenOut, 1e-6) > 0;
}

void TOpenTesselatorKernel::SetupTesselator() {
    // Registered on every acquisition, since DiscardHandle may have put a fresh GLU object into
    // the pool, and without a pool each object is new.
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

// Call this only inside a catch block, where std::current_exception has something to return. Once
// FHandlerException is set the callbacks skip the caller's handlers, so the first failure is the
// one kept.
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
    // Each output primitive is traced as a path of its own, so no step leads from one loop to the
    // next.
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

// An exception must not unwind through GLU's C frames, so the callbacks that can throw catch
// everything and leave the verdict to Execute.
void TOpenTesselatorKernel::CbBegin(unsigned Type) {
    try {
        DoBeginResult(Type);
    } catch (...) {
        HandlerFailed();
    }
}

void TOpenTesselatorKernel::CbVertex(void* Data) {
    try {
        // There is no result when CbBegin failed to create one; the vertices of that primitive are
        // then ignored.
        if (!FTessResult) {
            return;
        }
        TObject* obj = static_cast<TObject*>(Data);
        // A null object still takes its place in Items but adds nothing to FLenOut.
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
        // The exception cut DoEndResult short before its own reset, so what the handler left is
        // freed here.
        FTessResult.reset();
        HandlerFailed();
    }
}

void TOpenTesselatorKernel::CbError(unsigned Code) {
    // A later GLU error replaces the code and text of an earlier one.
    FError = static_cast<int>(Code);
    const GLubyte* text = gluErrorString(Code);
    FErrorText = text ? reinterpret_cast<const char*>(text) : std::string();
}

void TOpenTesselatorKernel::CbCombine(void* Data[4], const float Weight[4], void** OutData) {
    *OutData = nullptr;
    // The output pointer is already null here, so GLU receives no new vertex when there is no
    // handler or one has failed.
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
    // The qualified call is needed: an unqualified one would dispatch to the derived
    // SetupTesselator, which calls this method again without end. It must also come first, because
    // it sets the odd rule and full triangles that the next lines replace.
    TOpenTesselatorKernel::SetupTesselator();
    gluTessProperty(FTess, GLU_TESS_WINDING_RULE, WindingRule);
    gluTessProperty(FTess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
    gluTessProperty(FTess, GLU_TESS_TOLERANCE, 0);
}

void TOpenPolygonNormalizer::SetupTesselator() {
    // Odd winding keeps areas covered once and drops those covered twice, so a hole is cut
    // whichever way its contour runs.
    SetupBoundary(GLU_TESS_WINDING_ODD);
}
void TOpenPolygonCalculator::SetupTesselator() {
    // Kept is where the windings sum above zero. Two counter-clockwise outlines overlap at 2 and
    // merge; an outline run the other way gives 1 - 1 = 0 and is cut out.
    SetupBoundary(GLU_TESS_WINDING_POSITIVE);
}
void TOpenPolygonIntersector::SetupTesselator() {
    // Two outlines of the same direction reach 2 only where they overlap. With opposite directions
    // the overlap sums to 0 and is lost, so the directions must agree.
    SetupBoundary(GLU_TESS_WINDING_ABS_GEQ_TWO);
}

// ---- contours ----

namespace {
// Every point on one line through the first one (or fewer than three points).
bool OnOneLine(const std::vector<TVector2D>& P, const std::vector<int>& Kept) {
    if (Kept.size() < 3) {
        return true;
    }
    const TVector2D& a = P[static_cast<std::size_t>(Kept.front())];
    TVector2D far = a;
    double reach = 0;
    // The farthest point gives the longest direction, which keeps rounding in the cross products
    // small compared with the tolerance.
    for (int k : Kept) {
        const double d = Distance2D(a, P[static_cast<std::size_t>(k)]);
        if (d > reach) {
            reach = d;
            far = P[static_cast<std::size_t>(k)];
        }
    }
    if (reach == 0) {
        return true;
    }
    // |cross| / reach is the distance from the line through a and far.
    const TVector2D dir = SubtractVector2D(far, a);
    // Scales with the contour: at a reach of 10 the cross product may be 1e-10, a distance of
    // 1e-11 from the line.
    const double tolerance = 1e-12 * reach * reach;
    return std::all_of(Kept.begin(), Kept.end(), [&](int k) {
        return std::fabs(CrossProduct2D(
                   dir, SubtractVector2D(P[static_cast<std::size_t>(k)], a))) <= tolerance;
    });
}

// B between A and C where the path A, B, C turns back by 180 degrees up to rounding.
bool IsSpike(const TVector2D& A, const TVector2D& B, const TVector2D& C) {
    // For A (0,0), B (2,0), C (1,0) the steps are (2,0) and (-1,0): dot product -2, cross product
    // 0, so B is a spike. With C at (3,0) the dot product is 2 and B stays. A step of length zero
    // has dot product 0 and never counts.
    const TVector2D in = SubtractVector2D(B, A);
    const TVector2D out = SubtractVector2D(C, B);
    return DotProduct2D(in, out) < 0 &&
           std::fabs(CrossProduct2D(in, out)) <=
               1e-12 * std::hypot(in[0], in[1]) * std::hypot(out[0], out[1]);
}
} // namespace

std::vector<int> ContourPointsWithArea(const std::vector<TVector2D>& Points) {
    const int n = static_cast<int>(Points.size());
    // The living points form a ring linked by index, so a cut costs two assignments and the
    // original indices survive.
    std::vector<int> prev(static_cast<std::size_t>(n)), next(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[static_cast<std::size_t>(i)] = (i + n - 1) % n;
        next[static_cast<std::size_t>(i)] = (i + 1) % n;
    }
    std::vector<char> alive(static_cast<std::size_t>(n), 1);
    int count = n;
    auto at = [&](int i) -> const TVector2D& { return Points[static_cast<std::size_t>(i)]; };
    // The nearest living point before or after I at another place; I itself when there is none
    // or it lies beyond a long run of repeats (the point then stays: cutting less is safe).
    auto neighbour = [&](int I, const std::vector<int>& Step) {
        int j = Step[static_cast<std::size_t>(I)];
        // Repeats are skipped because a step of length zero has no direction and would hide the
        // spike around it.
        for (int steps = 0; j != I && at(j) == at(I); ++steps) {
            j = steps < 64 ? Step[static_cast<std::size_t>(j)] : I;
        }
        return j;
    };
    std::vector<int> todo(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Filled backwards so that pop_back takes point 0 first.
        todo[static_cast<std::size_t>(i)] = n - 1 - i;
    }
    // This ends because four entries are pushed only after a point is removed, so at most 5n are
    // handled. For (0,0), (4,0), (2,0), (2,3) point 1 is cut, as the path turns back there, and 0,
    // 2 and 3 remain.
    while (!todo.empty() && count >= 3) {
        const int b = todo.back();
        todo.pop_back();
        // An index can be queued several times and may have been cut since.
        if (!alive[static_cast<std::size_t>(b)]) {
            continue;
        }
        const int a = neighbour(b, prev);
        const int c = neighbour(b, next);
        if (a == b || c == b || !IsSpike(at(a), at(b), at(c))) {
            continue;
        }
        alive[static_cast<std::size_t>(b)] = 0;
        --count;
        const int p = prev[static_cast<std::size_t>(b)];
        const int q = next[static_cast<std::size_t>(b)];
        next[static_cast<std::size_t>(p)] = q;
        prev[static_cast<std::size_t>(q)] = p;
        // Cutting the tip may leave a new one behind it.
        todo.insert(todo.end(), {a, c, p, q});
    }
    std::vector<int> kept;
    kept.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < n; ++i) {
        if (alive[static_cast<std::size_t>(i)]) {
            kept.push_back(i);
        }
    }
    if (OnOneLine(Points, kept)) {
        kept.clear();
    }
    return kept;
}

// ---- TOpenTessHandles ----

TOpenTessHandles::TOpenTessHandles(int MaxHandles) : FMaxHandles(MaxHandles) {
    FNames.SetCaseSensitive(false);
}

// Deletes held objects too, so kernels must have returned theirs before.
TOpenTessHandles::~TOpenTessHandles() {
    for (TEntry& e : FHandles) {
        DeleteTessSilently(e.Handle);
    }
}

GLUtesselator* TOpenTessHandles::CreateHandle(const std::string& KernelClassName) {
    // Counting starts at 1, so an id never equals the 0 that marks a free entry.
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
        // FNames and FHandles are parallel: the position of a name is the position of its entry.
        // Both grow together and nothing is removed.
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
    // The GLU object stays in its entry for the next kernel of the class; only the claim on it
    // ends.
    FHandles[static_cast<std::size_t>(i)].Holder = 0;
    H = nullptr;
}

void TOpenTessHandles::DiscardHandle(GLUtesselator*& H) {
    const int i = IndexOfHandle(H);
    QV_ASSERT_MSG(i >= 0, "TOpenTessHandles.FreeAndNilHandle: ungültiges Handle");
    TEntry& e = FHandles[static_cast<std::size_t>(i)];
    DeleteTessSilently(e.Handle);
    // Replaced in place, so the entry keeps its position and its class name.
    e.Handle = gluNewTess();
    QV_ASSERT(e.Handle);
    e.Holder = 0;
    H = nullptr;
}

TOpenTessHandles* OpenTessHandles() {
    return Pool().get();
}

void OpenTesselatorInitialize() {
    // Allows eight different kernel class names; CreateHandle refuses a ninth.
    Pool() = std::make_unique<TOpenTessHandles>(8);
}

void OpenTesselatorFinalize() {
    // No kernel may hold a pooled handle across this call: without a pool, ReleaseHandle would
    // delete the GLU object a second time.
    Pool().reset();
}
