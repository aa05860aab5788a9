// Kernels over the GLU polygon tessellator: triangles for drawing and area, boundary loops of a
// winding-rule region for normalising and combining outlines, and the pool of GLU objects they
// share (one per kernel class).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysWin.h"

struct GLUtesselator;

enum TOpenTessStatus { otsNone, otsIdle, otsReady, otsContour };

// One output primitive: the callers' vertex objects in the order GLU emits them (not owned).
class TOpenTessResult : public TObject {
    QV_CLASS(TOpenTessResult, TObject)
public:
    std::vector<TObject*> Items;
    std::uint8_t ResType = 0;
    int Count() const { return static_cast<int>(Items.size()); }
    TObject* GetItems(int I) const { return Items[static_cast<std::size_t>(I)]; }
};

using TEdgeIndex4 = std::array<TObject*, 4>;
using TEdgeWeight4 = std::array<float, 4>;
// A handler that keeps the result moves it out; what is left is freed after it returns.
using TOpenTessResultEvent = std::function<void(std::unique_ptr<TOpenTessResult>& Result)>;
using TOpenTessVertexEvent = std::function<TVector2D(TObject* Sender)>;
using TOpenTessNewVertexEvent =
    std::function<void(const TEdgeIndex4& Edges, const TEdgeWeight4& Weight, TObject*& NewVertex)>;

class TOpenTesselatorKernel : public TObject {
    QV_CLASS(TOpenTesselatorKernel, TObject)
public:
    TOpenTesselatorKernel(TOpenTessResultEvent OnResult, TOpenTessVertexEvent OnVertex,
                          TOpenTessNewVertexEvent OnNewVertex);
    ~TOpenTesselatorKernel() override;
    TOpenTesselatorKernel(const TOpenTesselatorKernel&) = delete;
    TOpenTesselatorKernel& operator=(const TOpenTesselatorKernel&) = delete;

    void Add(double X, double Y, TObject* Obj);
    void Add(const TVector2D& V, TObject* Obj) { Add(V[0], V[1], Obj); }
    virtual void Next();
    // False on a GLU error or when a handler raised (the first such exception is kept).
    bool Execute();
    // Discards an open polygon without tessellating it.
    virtual void Clear();
    void SetNormal(const TVector3D& N);

    int Error() const { return FError; }
    const std::string& ErrorText() const { return FErrorText; }
    std::exception_ptr HandlerException() const { return FHandlerException; }
    // The perimeters of input and output, both at the OnVertex positions when there is such a
    // handler (the input otherwise at the coordinates added).
    double LenIn() const { return FLenIn; }
    double LenOut() const { return FLenOut; }
    // The output boundary is shorter than the input: input contours overlapped.
    bool Collision() const;
    TOpenTessStatus Status() const { return FStatus; }

    // GLU's callbacks land here (public for the C forwarding functions only).
    void CbBegin(unsigned Type);
    void CbVertex(void* Data);
    void CbEnd();
    void CbError(unsigned Code);
    void CbCombine(void* Data[4], const float Weight[4], void** OutData);

protected:
    virtual void DoEdgeFlag() {}
    virtual void DoBeginResult(unsigned Type);
    virtual void DoEndResult();
    virtual void SetupTesselator();

    GLUtesselator* FTess = nullptr;

private:
    void SetStatus(TOpenTessStatus Target);
    void ReleaseHandle(bool Discard);
    void HandlerFailed();
    // Adds the step from the previous point of the contour or primitive to Len.
    void TracePerimeter(const TVector2D& V, double& Len);
    // Hands the collected contour to GLU without its spikes, and not at all when it encloses no
    // area.
    void FlushContour();

    TOpenTessStatus FStatus = otsNone;
    TOpenTessResultEvent FOnResult;
    TOpenTessVertexEvent FOnVertex;
    TOpenTessNewVertexEvent FOnNewVertex;
    int FError = 0;
    std::string FErrorText;
    std::exception_ptr FHandlerException;
    std::unique_ptr<TOpenTessResult> FTessResult;
    struct TContourPoint {
        TVector2D V;
        TObject* Obj;
    };
    std::vector<TContourPoint> FContour;
    bool FEdgeActive = false;
    TVector2D FEdgeBeg{0, 0};
    TVector2D FEdgeMid{0, 0};
    double FLenIn = 0;
    double FLenOut = 0;
};

// Triangles, strips and fans under the odd winding rule.
class TOpenTesselator : public TOpenTesselatorKernel {
    QV_CLASS(TOpenTesselator, TOpenTesselatorKernel)
public:
    TOpenTesselator(TOpenTessResultEvent OnResult, TOpenTessNewVertexEvent OnNewVertex)
        : TOpenTesselatorKernel(std::move(OnResult), nullptr, std::move(OnNewVertex)) {}
};

// Boundary loops only (GL_LINE_LOOP results).
class TOpenPolygonKernel : public TOpenTesselatorKernel {
    QV_CLASS(TOpenPolygonKernel, TOpenTesselatorKernel)
public:
    using TOpenTesselatorKernel::TOpenTesselatorKernel;

protected:
    void SetupBoundary(int WindingRule);
};

// The clean boundary of one polygon's odd-winding region.
class TOpenPolygonNormalizer : public TOpenPolygonKernel {
    QV_CLASS(TOpenPolygonNormalizer, TOpenPolygonKernel)
public:
    using TOpenPolygonKernel::TOpenPolygonKernel;

protected:
    void SetupTesselator() override;
};

// Union and subtraction (positive winding).
class TOpenPolygonCalculator : public TOpenPolygonKernel {
    QV_CLASS(TOpenPolygonCalculator, TOpenPolygonKernel)
public:
    using TOpenPolygonKernel::TOpenPolygonKernel;

protected:
    void SetupTesselator() override;
};

// Intersection (absolute winding of at least two).
class TOpenPolygonIntersector : public TOpenPolygonKernel {
    QV_CLASS(TOpenPolygonIntersector, TOpenPolygonKernel)
public:
    using TOpenPolygonKernel::TOpenPolygonKernel;

protected:
    void SetupTesselator() override;
};

// The points of a closed loop that remain when every spike is cut off (a point where the path
// turns straight back on itself, which adds no area), by index in order; none when all that
// remains lies on one line. Repeated points stay: GLU merges them through its combine callback.
std::vector<int> ContourPointsWithArea(const std::vector<TVector2D>& Points);

// The program-wide pool: one GLU object per kernel class, held by at most one kernel at a time.
class TOpenTessHandles : public TObject {
    QV_CLASS(TOpenTessHandles, TObject)
public:
    explicit TOpenTessHandles(int MaxHandles);
    ~TOpenTessHandles() override;
    TOpenTessHandles(const TOpenTessHandles&) = delete;
    TOpenTessHandles& operator=(const TOpenTessHandles&) = delete;

    GLUtesselator* CreateHandle(const std::string& KernelClassName);
    void FreeAndNilHandle(GLUtesselator*& H);
    // Gives a handle back whose polygon was left open: its GLU object is replaced by a fresh
    // one, so that the next user gets no error reports of the abandoned polygon.
    void DiscardHandle(GLUtesselator*& H);
    int Count() const { return FNames.Count(); }
    int MaxHandles() const { return FMaxHandles; }

private:
    int IndexOfHandle(const GLUtesselator* H) const;

    struct TEntry {
        GLUtesselator* Handle = nullptr;
        std::int64_t Holder = 0; // 0: free
    };
    TStringList FNames; // kernel class names, case-insensitive
    std::vector<TEntry> FHandles;
    int FMaxHandles = 0;
};

// The pool of the running program; null outside the module's lifetime.
TOpenTessHandles* OpenTessHandles();

void OpenTesselatorInitialize();
void OpenTesselatorFinalize();
