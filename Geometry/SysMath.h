// Shared numeric routines: sine tables, running statistics, interval maps, safe angles,
// 3D line pairs, 3x3 vector systems and the results of picking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysGeom3D.h"

class TSysXMLDocument;

// ---- Sine tables ----

class TSinCos {
public:
    // sin and cos of 2 pi i / Slices for i = 0..Slices; the last entry repeats the first.
    class TSinCosItem : public TObject {
        QV_CLASS(TSinCosItem, TObject)
    public:
        using TArr = std::vector<double>;
        explicit TSinCosItem(int _Slices);

        int Slices() const { return FSlices; }
        const TArr& Sin() const { return FSin; }
        const TArr& Cos() const { return FCos; }
        void Coords(int _Slice, double _Radius, double& ResX, double& ResY) const;
        void Coords(int _Slice, double _Radius, float& ResX, float& ResY) const;

    private:
        int FSlices = 0;
        TArr FSin;
        TArr FCos;
    };

    // The program's one table for this slice count, made on first use (from any thread).
    static const TSinCosItem& GetItem(int Slices);
};

// ---- Statistics ----

// Count, bounds, sum and sum of squares of added values; starts cleared.
struct TStatRec {
    int FN = 0;
    double FMin = 0;
    double FMax = 0;
    double FSum1 = 0;
    double FSum2 = 0;

    void Clear() { *this = TStatRec(); }
    void Add(double Value);
    void Add(const TStatRec& S);
    void Assign(const TStatRec& S) { *this = S; }
    double Mean() const;
    // The variance.
    double SDev2() const;
    double SDev1() const;
    double Radius() const;
    bool InRange(double _Value, double _Sigma) const;
    // "n=3 r=[+1.0..+3.0]mm ø=2.0±0.8mm": values times F, NK decimals below 10, one less above.
    std::string Info(double F, int NK, const std::string& UnitLabel) const;
    std::string InfoMilli() const;
    std::string InfoMicro() const;
    std::string InfoPercent() const;
    std::string InfoDeg() const;
    std::string InfoRadToDeg() const;
    std::string InfoFloat() const;
    std::string InfoMinMax() const;
    // Items "N", "Min", "Max", "Sum1", "Sum2" of the current group.
    void SaveToXML(TSysXMLDocument& Doc) const;
    void LoadFromXML(TSysXMLDocument& Doc);
};

class TStatistics : public TObject {
    QV_CLASS(TStatistics, TObject)
public:
    int N() const { return FStat.FN; }
    double Min() const { return FStat.FMin; }
    double Max() const { return FStat.FMax; }
    double Sum1() const { return FStat.FSum1; }
    double Sum2() const { return FStat.FSum2; }
    double AbsMax() const;
    double Badness() const { return AbsMax() / 2; }
    double Wellness() const;
    double Mid() const { return (Min() + Max()) / 2; }
    double Len() const { return Max() - Min(); }
    double MidSum2() const;
    double MidSum1() const;

    void Clear() { FStat.Clear(); }
    void Add(double Value) { FStat.Add(Value); }
    void Add(const TStatRec& S) { FStat.Add(S); }
    void Add(const TStatistics& S) { FStat.Add(S.FStat); }
    void Assign(const TStatistics& S) { FStat = S.FStat; }
    double Mean() const { return FStat.Mean(); }
    double SDev1() const { return FStat.SDev1(); }
    double SDev2() const { return FStat.SDev2(); }
    double Radius() const { return FStat.Radius(); }
    std::string Info(double F, int NK, const std::string& UnitLabel) const {
        return FStat.Info(F, NK, UnitLabel);
    }
    std::string InfoFloat() const { return FStat.InfoFloat(); }
    std::string InfoMicro() const { return FStat.InfoMicro(); }
    std::string InfoPercent() const { return FStat.InfoPercent(); }
    const TStatRec& Stat() const { return FStat; }
    void SaveToXML(TSysXMLDocument& Doc) const { FStat.SaveToXML(Doc); }
    void LoadFromXML(TSysXMLDocument& Doc) { FStat.LoadFromXML(Doc); }

private:
    TStatRec FStat;
};

// Statistics of the x, y and z coordinates of points: bounding box, means, spreads.
struct TSysPointStatRec {
    TStatRec FXStat;
    TStatRec FYStat;
    TStatRec FZStat;

    void Add(double X, double Y, double Z);
    void Add(const TVector3D& P) { Add(P[0], P[1], P[2]); }
    void Add(const TSysPointStatRec& P);
    void Clear();
    TVector3D MinVector() const;
    TVector3D MaxVector() const;
    TVector3D MeanVector() const;
    int Count() const { return FXStat.FN; }
    // Distance of P3 from the bounding box; 0 inside.
    double Distance(const TVector3D& P3) const;
    // The box volume with its smallest extent raised to MinHeightMulti times the other two.
    double NonFlatVolume(double MinHeightMulti) const;
    // One group per axis: "XStat", "YStat", "ZStat".
    void SaveToXML(TSysXMLDocument& Doc) const;
    void LoadFromXML(TSysXMLDocument& Doc);
};

// ---- Interval map ----

// The linear map of [source start, end] onto [target start, end].
struct TIntervalMap {
    bool FSourceValid = false;
    bool FTargetValid = false;
    double FSourceStart = 0, FSourceEnd = 0, FSourceLength = 0;
    double FTargetStart = 0, FTargetEnd = 0, FTargetLength = 0;

    void SetSource(double A, double B);
    void SetTarget(double A, double B);
    void Init(double SourceA, double SourceB, double TargetA, double TargetB);
    double Map(double X) const;
    double MapBack(double Y) const;
};

// ---- Scalars ----

double SafeArcSin(double X);
double SafeArcCos(double X);
// Into [-pi, pi] and [0, 360).
double NormalizeAngleRad(double A);
double NormalizeAngleDeg(double A);
// (C + A mod C) mod C: in 0..C-1 for C > 0.
int PositiveMod(int A, int C);
// A = C*Q + R with 0 <= R < C; C must be above 0.
void FloorDivMod(int A, int C, int& Q, int& R);
double Determinant3D(const TVector3D& A, const TVector3D& B, const TVector3D& C);

// ---- 3D line pairs P1 + t*D1 and P2 + u*D2 ----

enum : int { llIntersecting = 0, llSkew = 1, llParallel = 2 };
int LineLineRelation(const TVector3D& P1, const TVector3D& D1, const TVector3D& P2,
                     const TVector3D& D2, TVector3D& V);
int LineLineClosestParams(const TVector3D& P1, const TVector3D& D1, const TVector3D& P2,
                          const TVector3D& D2, double& T1, double& T2);
int LineLineClosestPoints(const TVector3D& P1, const TVector3D& D1, const TVector3D& P2,
                          const TVector3D& D2, TVector3D& Q1, TVector3D& Q2);

// ---- Vector systems ----

// x*A + y*B + z*C = -V on this thread's solver; false and (0, 0, 0) when unsolvable.
bool SolveVectorSystem3D(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                         const TVector3D& V, TVector3D& X, double MinValue, double MaxValue);
// x*A + y*B + z*C = P - Q.
bool SolveOffsetSystem3D(const TVector3D& P, const TVector3D& Q, const TVector3D& A,
                         const TVector3D& B, const TVector3D& C, TVector3D& X);
bool SolveOffsetSystem3D(const TVector3D& P, const TVector3D& Q, const TVector3D& A,
                         const TVector3D& B, const TVector3D& C, TVector3D& X, double MinValue,
                         double MaxValue);

// ---- Pick results ----

enum TPickObjectResultGroup { prNone, prCorner, prPoint, prEdge, prFan };

// A picked feature of an element with its local frame.
class TPickObjectResult : public TObject {
    QV_CLASS(TPickObjectResult, TObject)
public:
    TPickObjectResult() = default;
    TPickObjectResult(TObject* _Source, int _Idx, const std::string& _Name,
                      const std::string& _SubInfo);

    TObject* Source() const { return FSource; }
    int Idx() const { return FIdx; }
    const std::string& Name() const { return FName; }
    TPickObjectResultGroup Group() const { return FGroup; }
    int GroupIdx() const { return FGroupIdx; }
    std::string GroupName() const { return GetGroupName(FGroup, FGroupIdx); }
    const TVector3D& Pos() const { return FPos; }
    const TVector3D& Dir() const { return FDir; }
    const std::vector<TVector3D>& Fan() const { return FFan; }
    const TVector3D& XDir() const { return FXDir; }
    const TVector3D& YDir() const { return FYDir; }
    const TVector3D& ZDir() const { return FZDir; }
    const TMatrix& TMDir() const { return FTMDir; }
    double UParam() const { return FUParam; }
    double VParam() const { return FVParam; }

    void Clear();
    void Init(TPickObjectResultGroup _Group, int _GroupIdx, const TVector3D& _Pos,
              const TVector3D& _Dir);
    void AddFan(const TVector3D& V) { FFan.push_back(V); }
    // A frame whose z axis points along Dir and whose origin is Pos, carrying the source's
    // x and y axes along.
    void SetGlobalDirs(const TMatrix& SourceTM);
    void SetUVParams(const TVector2D& UV);
    std::string Info() const;

    // "prEdge-03"
    static std::string GetGroupName(TPickObjectResultGroup _Group, int _Idx);
    // prNone and "nil" for no object.
    static TPickObjectResultGroup GroupOf(const TPickObjectResult* R);
    static std::string InfoOf(const TPickObjectResult* R);

private:
    TObject* FSource = nullptr; // not owned
    int FIdx = 0;
    std::string FName;
    TPickObjectResultGroup FGroup = prNone;
    int FGroupIdx = 0;
    TVector3D FPos = ZeroVector3D;
    TVector3D FDir = ZeroVector3D;
    std::vector<TVector3D> FFan;
    TVector3D FXDir = ZeroVector3D;
    TVector3D FYDir = ZeroVector3D;
    TVector3D FZDir = ZeroVector3D;
    TMatrix FTMDir = ZeroMatrix;
    double FUParam = 0;
    double FVParam = 0;
};

// A picked point.
struct TPickPointResult {
    TObject* FObj = nullptr; // not owned
    std::string FObjName;
    int FId1 = 0;
    int FId2 = 0;
    TVector3D FP3 = ZeroVector3D;
    TVector3D FN3 = ZeroVector3D;
    std::string FInfo;

    void Clear() { *this = TPickPointResult(); }
    void SetVertex(const TVector3D& _VV, const TVector3D& _NN);
    void SetObj(TObject* _Obj, const std::string& _ObjName, int _Id);
    void xSetObj(TObject* _Obj, int _Id1, int _Id2);
};
