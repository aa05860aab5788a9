// Planar faces: regions of outline loops with straight and arc edges, combined from polygons
// and faces by union, subtraction and intersection in lazy batches through the boundary
// kernels, triangulated, offset, stored, walked, drawn and exported; and the open polygons
// that clean single contours through the same kernels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OpenTesselator.h"
#include "SysMath.h"
#include "SysPoly2D.h"

class TDrawStructure;
class TDXFStream;
class TISOStream;
class TOpenGLPersistentPolyList;
class TOpenFace;

// A 2D polygon that can be normalised, freed of loops, offset and split into its loops.
class TOpenPolygon : public TPolygon2D {
    QV_CLASS(TOpenPolygon, TPolygon2D)
public:
    TOpenPolygon() = default;

    // The boundary of the odd-winding region, counter-clockwise about DirVector.
    void Normalize(const TVector3D& DirVector);
    // Parts that wind against the contour's own orientation disappear.
    void DeleteLoops();
    void Offset(double Radius);
    // One polygon per loop (the caller owns them); a copy of the whole polygon when not split.
    std::vector<std::unique_ptr<TOpenPolygon>> CreatePolyList2D() const;
    bool Splitted() const { return FSplitted; }

private:
    void ProcessWithKernel(TOpenTesselatorKernel& Kernel);
    void RebuildFromResult(std::unique_ptr<TOpenTessResult>& Result);
    void NewPolyPoint(const TEdgeIndex4& Edges, const TEdgeWeight4& Weight, TObject*& NewVertex);
    // Copies of objects From..To (object indices) appended as one chain.
    void AppendObjectsTo(TOpenPolygon& Dest, int From, int To) const;

    bool FSplitted = false;
};

// One outline vertex: a nominal and a real position (all geometry uses the real one) and the
// circles of the arcs that end at it (at most two).
class TOpenFaceVertex : public TObject {
    QV_CLASS(TOpenFaceVertex, TObject)
public:
    TOpenFaceVertex(const TVector2D& Virt, const TVector2D& Real, TObject* Data = nullptr);

    const TVector2D& V() const { return FReal.P(); }
    const TVector2D& VVirt() const { return FVVirt; }
    TObject* Data() const { return FData; }
    int CCount() const { return FReal.CCount(); }
    const TCircle2D& GetC(int I) const { return FReal.GetC(I); }
    void AddC(const TCircle2D& C) { FReal.AddC(C); }
    bool CalcExternOnNew() const { return FCalcExternOnNew; }
    TArcDir GetArcDir(const TOpenFaceVertex& Other, TCircle2D& C, double& W1, double& W2) const {
        return FReal.GetArcDir(Other.FReal, C, W1, W2);
    }
    bool TryGetArcDir(const TOpenFaceVertex& Other, TArcDir& Dir, TCircle2D& C, double& W1,
                      double& W2) const {
        return FReal.TryGetArcDir(Other.FReal, Dir, C, W1, W2);
    }
    // New positions and connection centres; radii stay.
    void Move(const TVector2D& Virt, const TVector2D& Real,
              const std::function<TVector2D(const TVector2D&)>& MapCentre);

private:
    TVector2D FVVirt;
    TPolyPoint2D FReal; // the real position with the connections
    TObject* FData = nullptr;
    bool FCalcExternOnNew = false;
};

enum TOpenFaceOutlineStatus {
    osNone,
    osAdd,
    osSub,
    osIntersect,
    osAddDirect,
    osSubDirect,
    osIntersectDirect
};
enum TOpenFaceExecStatus { esNormal, esBeforeCheck, esOnCheck };
enum TOpenFaceCBTMode { cbtSingle, cbtStripFirst, cbtStripNext, cbtFanFirst, cbtFanNext };

using TOpenFaceForAllTrianglesCallBack =
    std::function<bool(TObject* Sender, const TVector2D& A, const TVector2D& B, const TVector2D& C,
                       TOpenFaceCBTMode Mode)>;
using TOpenFaceForAllEdgesCallBack =
    std::function<bool(TObject* Sender, const TVector2D& P, const TVector2D& Q)>;
using TOpenFaceForAllPointsCallBack = std::function<bool(TObject* Sender, const TVector2D& P)>;

class TOpenFace : public TObject {
    QV_CLASS(TOpenFace, TObject)
public:
    QV_EXCEPTIONS(TOpenFace);
    TOpenFace();
    ~TOpenFace() override;
    TOpenFace(const TOpenFace&) = delete;
    TOpenFace& operator=(const TOpenFace&) = delete;

    void Clear();

    // ---- outline operations ----
    void Add(const TPolygon2D& P);
    void Sub(const TPolygon2D& P);
    void Intersect(const TPolygon2D& P);
    void AddDirect(const TPolygon2D& P);
    void SubDirect(const TPolygon2D& P);
    void AddFace(TOpenFace& F);
    void SubFace(TOpenFace& F);
    void IntersectFace(TOpenFace& F);
    void AddFace(TOpenFace& F, const TVector2D& Scale, const TVector2D& Move);
    void SubFace(TOpenFace& F, const TVector2D& Scale);
    void IntersectFace(TOpenFace& F, const TVector2D& Scale);
    void SubPoint(const TVector2D& V);
    void SubLine(const TVector2D& V1, const TVector2D& V2, double D);
    // x, y: a point of the cut line, z: the half width there.
    void SubLine(const std::vector<TVector3D>& Poly);
    void SplitOutlineAt(double U, double V);

    // ---- finishing and queries ----
    void Outline();
    bool Tesselate();
    bool IsTesselated() const { return !FTessResultList.empty(); }
    int GetResCount() const { return static_cast<int>(FTessResultList.size()); }
    int ResCount() const { return GetResCount(); }
    const TOpenTessResult& GetRes(int I) const;
    unsigned GetResType(int I) const { return GetRes(I).ResType; }
    int GetVectorCount(int I) const { return GetRes(I).Count(); }
    const TVector2D& GetVector(int I, int J) const;
    void BeginCheck();
    // True when the loops added since BeginCheck overlap neither the outline nor each other;
    // they are removed again.
    bool ExecuteCheck(double Eps);
    bool Collision() const { return FCalculator->Collision(); }
    double LenIn() const { return FLastKernel ? FLastKernel->LenIn() : 0; }
    double LenOut() const { return FLastKernel ? FLastKernel->LenOut() : 0; }
    void GetOutlineInfo(int& NOutlines, int& NOutlinePoints) const;
    int GetOutlineComplextity() const { return static_cast<int>(FOutlineList.size()); }
    void Reverse();
    bool Normalized() const;
    void Normalize();
    void Transform(const TMatrix& TM);
    void Offset(double D);
    std::vector<std::unique_ptr<TOpenPolygon>> CreatePolyList2D() const;

    // ---- the outline as stored (separators are null) ----
    const std::vector<TOpenFaceVertex*>& OutlineList() const { return FOutlineList; }
    int VertexCount() const { return static_cast<int>(FVertexList.size()); }
    TOpenFaceOutlineStatus OutlineStatus() const { return FOutlineStatus; }

    // ---- extents ----
    const TStatistics& DimX();
    const TStatistics& DimY();
    void ClearDim();
    bool CalcLambda(const TVector2D& V, TVector2D& Lambda) const;
    const TVector2D& Base() const { return FBase; }
    const TVector2D& DirX() const { return FDirX; }
    const TVector2D& DirY() const { return FDirY; }
    void SetBase(const TVector2D& V);
    void SetDirX(const TVector2D& V);
    void SetDirY(const TVector2D& V);

    // ---- storage ----
    // Bad data raises eMinor and leaves the face cleared.
    void LoadFromStream(TStream& S);
    void SaveToStream(TStream& S);
    // Positions only; more than 65535 entries raise eMinor.
    void SaveToStreamVersion1(TStream& S);
    void LoadFromFile(const std::string& FN);
    void SaveToFile(const std::string& FN);

    // ---- walks over the triangles and the outline ----
    bool ForAllTriangles(TObject* Sender, const TOpenFaceForAllTrianglesCallBack& CallBack) const;
    int TriangleCount() const;
    double Area() const;
    bool CheckInside(const TVector2D& P) const;
    bool CheckInside(double X, double Y) const { return CheckInside({X, Y}); }
    void
    ForAllTrianglesInOutlineAsTriangleFan(TObject* Sender,
                                          const TOpenFaceForAllTrianglesCallBack& CallBack) const;
    void ForAllEdges(TObject* Sender, const TOpenFaceForAllEdgesCallBack& CallBack) const;
    void ForAllPoints(TObject* Sender, const TOpenFaceForAllPointsCallBack& CallBack) const;
    void ResetPointList2D() { FPointIndex = 0; }
    bool FirstPoint2D(TVector2D& V);
    bool NextPoint2D(TVector2D& V);
    void ResetEdgeList2D();
    bool FirstEdge2D(TVector2D& V1, TVector2D& V2);
    bool NextEdge2D(TVector2D& V1, TVector2D& V2);

    // ---- drawing ----
    void DrawSpots(TDrawStructure& DS) const;
    void DrawFace2D(TDrawStructure& DS) const;
    void DrawOutline2D(TDrawStructure& DS) const;
    // (x, y) is drawn at P + x U + y V.
    void DrawFace3D(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                    const TVector3D& N) const;
    void DrawOutline3D(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                       const TVector3D& N) const;
    std::unique_ptr<TOpenGLPersistentPolyList> CreateOutlineList3D(const TVector3D& P,
                                                                   const TVector3D& U,
                                                                   const TVector3D& V,
                                                                   const TVector3D& N) const;

    // ---- conversion and export ----
    std::vector<std::unique_ptr<TPolygon2D>> CreatePolyList3D(const TMatrix& TM) const;
    std::unique_ptr<TMemoryStream> CreateBinaryStreamFromOutline() const;
    std::unique_ptr<TStringList> CreateQvStringlistFromOutline(bool OptimizeArcs) const;
    void SaveToISOStream(TISOStream& S) const;
    std::unique_ptr<TDXFStream> CreateDXFStreamFromOutline() const;
    // "OpenFace.txt" in the temporary folder: one line per loop.
    void Dump() const;

private:
    friend class TOpenFaceTestPeer;
    // The one quiet NaN written as separator (00 00 00 00 00 00 F8 7F).
    static double SeparatorNaN();

    TOpenFaceVertex* NewVertex(const TVector2D& Virt, const TVector2D& Real);
    void Separate();
    void PrepareOutline(TOpenFaceOutlineStatus Status);
    void AppendPolygon(const TPolygon2D& P, TOpenFaceOutlineStatus Status);
    void AppendFace(TOpenFace& F, const TVector2D& Scale, const TVector2D& Move,
                    TOpenFaceOutlineStatus Status);
    void AppendHoleLoop(const std::vector<TVector2D>& Real, const std::vector<TVector2D>& Virt);
    void CombinePending();
    void FeedOutline(TOpenTesselatorKernel& Kernel) const;
    void DoTessResult(std::unique_ptr<TOpenTessResult>& Result);
    void DoOutlineResult(std::unique_ptr<TOpenTessResult>& Result);
    void DoNewVertex(const TEdgeIndex4& Edges, const TEdgeWeight4& Weight, TObject*& NewVertex);
    void CalcDim();
    // Loops as index ranges [first, last] of the outline.
    std::vector<std::pair<int, int>> Loops() const;
    // Per outline entry: whether the compact grid would change one of its arcs.
    std::vector<bool> ExactlyStoredVertices() const;
    void LoadVersion1(TStream& S);
    void LoadVersion2(TStream& S);
    // The outline as the version-2 stream holds it: per entry the circle count (-1 for a
    // separator), the position and the circles.
    std::vector<double> StoredValues() const;
    // Every outline element (edge or arc, closing ones included) into an edge and arc filter.
    void WriteElements(TObject* Receiver,
                       const std::function<void(TObject*, std::span<const double>)>& OnWrite,
                       bool OptimizeArcs) const;

    std::vector<std::unique_ptr<TOpenFaceVertex>> FVertexList;
    std::vector<TOpenFaceVertex*> FOutlineList;
    TOpenFaceOutlineStatus FOutlineStatus = osNone;
    int FPendingAppends = 0;
    TOpenFaceExecStatus FExecStatus = esNormal;
    int FOutlineIndex = 0;
    std::vector<std::unique_ptr<TOpenTessResult>> FTessResultList;
    // Declared after the lists: a kernel ending a polygon on destruction still reaches them.
    std::unique_ptr<TOpenTesselator> FTesselator;
    std::unique_ptr<TOpenPolygonCalculator> FCalculator;
    std::unique_ptr<TOpenPolygonIntersector> FIntersector;
    std::unique_ptr<TOpenPolygonNormalizer> FNormalizer;
    TOpenTesselatorKernel* FLastKernel = nullptr;
    std::unique_ptr<TStatistics> FDimX;
    std::unique_ptr<TStatistics> FDimY;
    // The version-2 bytes a face was loaded from, with the outline they gave. Values are read
    // back rounded to three decimals, which loses the grid step they were stored on: a face
    // saved unchanged writes the bytes it was read from.
    std::string FLoadedBytes;
    std::vector<double> FLoadedValues;
    TVector2D FBase{0, 0};
    TVector2D FDirX{0, 0};
    TVector2D FDirY{0, 0};
    int FEdgeIndex = 0;
    TOpenFaceVertex* FEdgeBeg = nullptr;
    TOpenFaceVertex* FEdgeMid = nullptr;
    TOpenFaceVertex* FEdgeEnd = nullptr;
    bool FEdgePending = false;
    int FPointIndex = 0;
};
