// 2D contours: open or closed chains of straight edges and circular arcs between shared points,
// with their building rules, queries, shapes, the walk along a contour, the binary stream, DXF,
// G-code and drawing output.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysGeom2D.h"
#include "SysMath.h"

class TDrawStructure;
class TDrawParams;
class TDXFStream;
class TISOStream;
class TPolygon2D;

// A vertex of a polygon, with the circles of the arcs that end at it (at most two; a negative
// radius marks an arc longer than a half turn).
class TPolyPoint2D : public TObject {
    QV_CLASS(TPolyPoint2D, TObject)
public:
    TPolyPoint2D() = default;
    TPolyPoint2D(const TVector2D& P, double Size);
    TPolyPoint2D(double X, double Y);

    const TVector2D& P() const { return FP; }
    double X() const { return FP[0]; }
    double Y() const { return FP[1]; }
    double BValue() const { return FBValue; }
    void SetBValue(double V) { FBValue = V; }
    double EValue() const { return FEValue; }
    void SetEValue(double V) { FEValue = V; }
    bool NoMerge() const { return FNoMerge; }
    void SetNoMerge(bool V) { FNoMerge = V; }
    int CCount() const { return static_cast<int>(FC.size()); }
    int GetCCount() const { return CCount(); }
    const TCircle2D& GetC(int I) const;
    void AddC(const TCircle2D& C);
    // The arc from this point to Other through a circle both store; arcNone when none is
    // shared. W1 and W2 are the start and end angles of the arc.
    TArcDir GetArcDir(const TPolyPoint2D& Other, TCircle2D& C, double& W1, double& W2) const;
    // The same without the assertion: false when the circle's sign and the two angles do not
    // make an arc (both ends at one angle, or a long arc of half a turn).
    bool TryGetArcDir(const TPolyPoint2D& Other, TArcDir& Dir, TCircle2D& C, double& W1,
                      double& W2) const;

private:
    friend class TPolygon2D;
    TVector2D FP{0, 0};
    double FBValue = 0;
    double FEValue = 0;
    std::vector<TCircle2D> FC;
    bool FNoMerge = false;
};

// A segment of a polygon; its points belong to the polygon.
class TPolyObject2D : public TObject {
    QV_CLASS(TPolyObject2D, TObject)
public:
    void Init(TPolyPoint2D* P1, TPolyPoint2D* P2);

    virtual double GetLength() const;
    // Refines the cut Q of the segment's chord with Q1-Q2; false when it cannot.
    virtual bool BetterCut(const TVector2D& Q1, const TVector2D& Q2, double Precision,
                           TVector2D& Q) const = 0;
    virtual void Draw2D(TDrawStructure& DS) const = 0;
    virtual void WriteDXF(TDXFStream& S) const = 0;
    virtual void WriteISO(TISOStream& S, bool Reverse) const = 0;
    // The end point; the kinds add their own data.
    virtual void SaveToStream(TStream& S) const;
    virtual void ChangeP1(TPolyPoint2D* PP) = 0;
    virtual void ChangeP2(TPolyPoint2D* PP) = 0;

    TVector2D DirVector() const;
    TVector2D NormVector() const;
    void DrawDir(TDrawStructure& DS) const;

    int IdCreate() const { return FIdCreate; }
    TPolyPoint2D* P1() const { return FP1; }
    TPolyPoint2D* P2() const { return FP2; }
    bool Valid() const { return FValid; }
    double Length() const { return GetLength(); }
    int SplitTag = 0;

protected:
    friend class TPolygon2D;
    int FIdCreate = 0;
    TPolyPoint2D* FP1 = nullptr;
    TPolyPoint2D* FP2 = nullptr;
    bool FValid = false;
};

class TPolyEdge2D : public TPolyObject2D {
    QV_CLASS(TPolyEdge2D, TPolyObject2D)
public:
    bool BetterCut(const TVector2D& Q1, const TVector2D& Q2, double Precision,
                   TVector2D& Q) const override;
    void Draw2D(TDrawStructure& DS) const override;
    void WriteDXF(TDXFStream& S) const override;
    void WriteISO(TISOStream& S, bool Reverse) const override;
    void SaveToStream(TStream& S) const override;
    void ChangeP1(TPolyPoint2D* PP) override;
    void ChangeP2(TPolyPoint2D* PP) override;
};

class TPolyArc2D : public TPolyObject2D {
    QV_CLASS(TPolyArc2D, TPolyObject2D)
public:
    // The centre comes from the circles of the mean radius through both points, the one nearer
    // to M (M itself where both points lie as far from it); invalid with M as centre when they
    // do not meet.
    void Init(TPolyPoint2D* P1, TPolyPoint2D* P2, const TVector2D& M, TArcDir ArcDir);
    // The centre on the side that ArcDir and LongArc ask for.
    void Init(TPolyPoint2D* P1, TPolyPoint2D* P2, double R, TArcDir ArcDir, bool LongArc);

    // R times the swept angle.
    double GetLength() const override;
    bool BetterCut(const TVector2D& Q1, const TVector2D& Q2, double Precision,
                   TVector2D& Q) const override;
    void Draw2D(TDrawStructure& DS) const override;
    void WriteDXF(TDXFStream& S) const override;
    void WriteISO(TISOStream& S, bool Reverse) const override;
    void SaveToStream(TStream& S) const override;
    void ChangeP1(TPolyPoint2D* PP) override;
    void ChangeP2(TPolyPoint2D* PP) override;

    // Angle of P about the centre in [0, 2 pi).
    double Angle(const TVector2D& P) const;
    TVector2D ArcPoint(const TVector2D& P) const;
    TVector2D ArcPoint(double Angle) const;
    // The signed swept angle (positive counter-clockwise).
    double ArcLength() const;

    double R() const { return std::abs(FC.R); }
    const TVector2D& M() const { return FC.M; }
    const TCircle2D& C() const { return FC; }
    TArcDir ArcDir() const { return FArcDir; }
    bool LongArc() const { return FC.R < 0; }

private:
    TCircle2D FC{{0, 0}, 0};
    TArcDir FArcDir = arcNone;
};

enum TSysPolygon2DWalkAlongMode { waToEnd, waCenteredToEnd, waCyclic };

struct TSysPolygon2DWalkAlongParams {
    double L = 0;
    TVector2D P{0, 0};
    TVector2D N{0, 0};
    bool CyclicCompletion = false;
    bool CyclicRestarted = false;
    double CyclicOffset = 0;
};

// Called at every station; a StepOffset at or below 1e-6 ends the walk.
using TSysPolygon2DWalkAlongCallBack = std::function<void(
    TObject* Sender, const TSysPolygon2DWalkAlongParams& Params, double& StepOffset)>;

class TPolygon2D : public TObject {
    QV_CLASS(TPolygon2D, TObject)
public:
    QV_EXCEPTIONS(TPolygon2D);
    TPolygon2D();
    explicit TPolygon2D(const TVector2D& P1);
    ~TPolygon2D() override;
    TPolygon2D(const TPolygon2D&) = delete;
    TPolygon2D& operator=(const TPolygon2D&) = delete;

    // ---- shapes (minimum point distance 0) ----
    static std::unique_ptr<TPolygon2D> CreateRectangle(double X1, double Y1, double X2, double Y2);
    static std::unique_ptr<TPolygon2D> CreateTriangle(const TVector2D& P1, const TVector2D& P2,
                                                      const TVector2D& P3);
    static std::unique_ptr<TPolygon2D> CreateQuad(const TVector2D& P1, const TVector2D& P2,
                                                  const TVector2D& P3, const TVector2D& P4,
                                                  double R);
    static std::unique_ptr<TPolygon2D> CreatePoly(const TPolygon2D& Poly, double R);
    static std::unique_ptr<TPolygon2D> CreateCircle(double X, double Y, double R, int N);
    static std::unique_ptr<TPolygon2D> CreateCircle(const TVector2D& M, double R, int N);
    static std::unique_ptr<TPolygon2D> CreateCircle(const TCircle2D& C, int N);
    static std::unique_ptr<TPolygon2D> CreateLongHole(const TVector2D& M1, const TVector2D& M2,
                                                      double R, int N);

    // ---- building ----
    void SetCreatePointSize(double Value);
    double CreatePointSize() const { return FCreatePointSize; }
    void Clear(bool Partial = false);
    void Start(const TVector2D& P, double MinDistance);
    void Start(double X, double Y, double MinDistance);
    bool Started() const { return FCurrPoint != nullptr; }
    TPolyObject2D* AddEdge(const TVector2D& P);
    TPolyObject2D* AddEdge(double X, double Y);
    TPolyArc2D* AddArc(const TVector2D& M, const TVector2D& P, TArcDir Dir, double MaxArc);
    TPolyArc2D* AddArc(double MX, double MY, double PX, double PY, TArcDir Dir, double MaxArc);
    TPolyArc2D* AddArc(const TVector2D& M, double DestAngle, TArcDir Dir);
    TPolyArc2D* AddArc(double MX, double MY, double DestAngle, TArcDir Dir);
    TPolyArc2D* AddArc(const TVector2D& M, double RelativeAngle);
    TPolyArc2D* AddArc(double MX, double MY, double RelativeAngle);
    TPolyEdge2D* InsertEdge(int I, const TVector2D& P);
    TPolyEdge2D* InsertEdge(int I, double X, double Y);
    void Sub();
    void Open();
    void Close();
    TPolyPoint2D* CreateNewPoint(const TVector2D& P, bool NoMerge);
    TPolyPoint2D* CreateNewPoint(double X, double Y, bool NoMerge);
    TPolyObject2D* AddEdgeArc(TPolyPoint2D* P);
    void CopyFrom(const TPolygon2D& P, int PFrom, int PTo, bool Reverse, int Rotate);
    void CopyFrom(const TPolygon2D& P, bool Reverse, int Rotate);
    void CopyEdgesFrom(const TPolygon2D& P, bool Reverse);

    // ---- queries ----
    int Count() const { return static_cast<int>(FObjectList.size()); }
    int PointCount() const { return static_cast<int>(FPointList.size()); }
    TPolyObject2D* GetObjects(int I) const;
    TPolyPoint2D* GetPoints(int I) const;
    const TVector2D& GetVectors(int I) const;
    TPolyPoint2D* CurrPoint() const { return FCurrPoint; }
    bool xRebuild() const { return FRebuild > 0; }
    double MinDistance() const { return FMinDistance; }
    const TStatistics& DimX() const { return FDimX; }
    const TStatistics& DimY() const { return FDimY; }
    bool Valid() const { return FValid; }
    TVector2D GetMin() const;
    TVector2D GetMax() const;
    TVector2D GetSizeXY() const;
    TVector2D Min() const { return GetMin(); }
    TVector2D Max() const { return GetMax(); }
    TVector2D SizeXY() const { return GetSizeXY(); }
    bool GetCyclic() const;
    bool Cyclic() const { return GetCyclic(); }
    double Length() const;
    double AngleSum() const;
    double CyclicCount() const;
    bool EdgeCut(const TVector2D& P1, const TVector2D& P2, TVector2D& Q, int& Index);
    bool EdgeCut(const TVector2D& P1, const TVector2D& P2, TVector2D& Q);
    TVector2D EgdeWeightedCenter() const;
    bool FindCircle(TVector2D& Center, double& Radius) const;
    // Half the outward normals of the chords at vertex I (for a counter-clockwise contour).
    TVector2D VertexNormal(int I) const;
    double WalkAlongEdges(TSysPolygon2DWalkAlongMode Mode, double Start, double DefaultStep,
                          double Eps, const TSysPolygon2DWalkAlongCallBack& CallBack,
                          TObject* Sender) const;

    // ---- editing ----
    void Merge(double MaxDist);
    void ForceCylic(double MaxDist);
    void Rearrange(int From1, int To1, int From2, int To2);
    void Project(const TVector2D& Center, double Scale);
    void Transform(const TMatrix& TM);

    // ---- output ----
    void xSaveToStream(TStream& S) const;
    // Appends what the stream holds; stops at its end whatever count it announces. A record
    // that cannot be read, or a coordinate that is not a number or lies beyond 1e9, raises
    // eMinor (what was read before stays).
    void xLoadFromStream(TStream& S);
    void SaveEdgesToStream(TStream& S) const;
    void WriteDXF(TDXFStream& S) const;
    void WriteISO(TISOStream& S, bool Reverse) const;
    static void WriteISOPoint(TISOStream& S, const TVector2D& P);
    void Draw2D(TDrawStructure& DS, const TDrawParams* DP, bool MarkEnd) const;
    void DumpToFile(const std::string& FN, const std::string& Header) const;

protected:
    void BuildRectangle(double X1, double Y1, double X2, double Y2);
    void BuildQuad(const TVector2D& P1, const TVector2D& P2, const TVector2D& P3,
                   const TVector2D& P4, double R);
    void BuildPoly(const TPolygon2D& Poly, double R);
    void BuildCircle(double X, double Y, double R, int N);
    void BuildLongHole(const TVector2D& M1, const TVector2D& M2, double R, int N);

private:
    TPolyPoint2D* NewPoint(const TVector2D& P, bool NoMerge);
    TPolyPoint2D* AppendPoint(const TVector2D& P);
    TPolyArc2D* AddArcTo(const TVector2D& M, const TVector2D& P, TArcDir Dir);
    TPolyPoint2D* CopyPoint(const TPolyPoint2D& Source, bool NoMerge, int Rotate);
    TVector2D InputPosition(const TPolyPoint2D& P) const;
    void RoundPolyCorner(const TVector2D& K, const TVector2D& A, const TVector2D& B, double R,
                         bool First);

    std::vector<std::unique_ptr<TPolyObject2D>> FObjectList;
    std::vector<std::unique_ptr<TPolyPoint2D>> FPointList;
    TPolyPoint2D* FCurrPoint = nullptr;
    double FCreatePointSize = 1.0;
    bool FValid = true;
    int FRebuild = 0;
    TStatistics FDimX;
    TStatistics FDimY;
    double FMinDistance = 0.001;
};
