// The geometric toolbox of the kernel tool layer: conversions between kernel values and
// program vectors, small constructions, and evaluation on curves and surfaces.
//
// Every wrapper returned is new and the caller's; inputs stay the caller's. Kernel errors
// (a zero direction, evaluation outside a domain) pass through as the bridge's exception.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysKernel.h"
#include "SysMath.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.Geom.h"
#include "ocd.Geom2d.h"
#include "ocd.TopoDS.h"
#include "ocd.gp.h"

class TSysXMLDocument;

class TOccTools {
public:
    QV_EXCEPTIONS(TOccTools);
    QV_NESTED_ENUM(TOccTools, TSide, sMinU, sMaxU, sMinV, sMaxV)
    TOccTools() = delete;

    // A perpendicular on a curve: sInner a true foot, sOuter the nearer curve end instead.
    struct TPPOCRes {
        QV_NESTED_ENUM(TPPOCRes, TState, sNone, sInner, sOuter)
        TState FState = sNone;
        double FDist = 0;
        double FUVal = 0;
        // The curve point with the unit tangent.
        TVertex3D FVecDeriv = ZeroVertex3D;
        void Clear() { *this = TPPOCRes(); }
    };

    struct TCrvCrvIntersecResult {
        double FUVal1 = 0;
        double FUVal2 = 0;
        double FDist = 0;
        void Init(double _UVal1, double _UVal2, double _Dist) {
            FUVal1 = _UVal1;
            FUVal2 = _UVal2;
            FDist = _Dist;
        }
        using TList = std::vector<TCrvCrvIntersecResult>;
    };

    // The failure text of the last Try operation on this thread.
    static std::string& LastError();

    // Only the largest finite values and the infinities; the kernel's large stand-ins for
    // unbounded ranges lie below.
    static bool InfiniteValue(double Value);
    static TVector3D Vector3D(const Tgp_Pnt& V);
    static TVector3D Vector3D(const Tgp_XYZ& V);
    static TVector3D Vector3D(const Tgp_Dir& V);
    static TVector3D Vector3D(const Tgp_Vec& V);
    // A vertex's point with its location applied; asserts that V is a vertex.
    static TVector3D Vector3D(const TTopoDS_Shape& V);
    static std::unique_ptr<Tgp_XYZ> CreatePoint(const TVector3D& P3);
    static std::unique_ptr<Tgp_XYZ> CreatePoint(const TTopoDS_Shape& Shape);

    static std::unique_ptr<THandle_Geom_Plane> CreatePlaneSurface(const TVector3D& P3,
                                                                  const TVector3D& N3);
    // The plane U x + V y + W z + D = 0; AxisRef receives a copy of its placement.
    static std::unique_ptr<THandle_Geom_Plane>
    CreatePlaneSurface(double U, double V, double W, double D, std::unique_ptr<Tgp_Ax3>& AxisRef);
    // dir(V2) x dir(V1), in that order.
    static std::unique_ptr<Tgp_Dir> CreateNormalDir(const Tgp_Vec& V1, const Tgp_Vec& V2);
    static std::unique_ptr<TGeom_Circle> CreateCircle(const TVector3D& _Center,
                                                      const TVector3D& _Dir, double _Radius);
    // The segment from (U1, V1) to (U2, V2), parametrised by length.
    static std::unique_ptr<THandle_Geom2d_TrimmedCurve> CreateGeom2DEdge(double U1, double V1,
                                                                         double U2, double V2);
    static std::unique_ptr<THandle_Geom2d_TrimmedCurve> CreateGeom2DEdge(const TVector2D& P,
                                                                         const TVector2D& Q);

    // An edge over the whole curve, null when the builder is not done. The curve wrapper
    // hands its kernel curve to the edge.
    static std::unique_ptr<TTopoDS_Edge> CreateEdgeFromCurve(const THandle_Geom_Curve& HC);
    static std::unique_ptr<TTopoDS_Edge> CreateEdgeFromCurve(TGeom_Curve& C);

    // Edges are evaluated with their location applied. The middle of the parameter range,
    // the orientation playing no part.
    static TVector3D GetEdgeMidPoint(const TTopoDS_Edge& E);
    // Start and end in the edge's orientation.
    static void GetEdgeEndPoints(const TTopoDS_Edge& E, TVector3D& ResP1, TVector3D& ResP2);
    // With the unit tangent, negated for a reversed edge.
    static TVertex3D GetEdgeMidVertex(const TTopoDS_Edge& E);
    static void GetEdgeEndVertices(const TTopoDS_Edge& E, TVertex3D& ResV1, TVertex3D& ResV2);

    // The nearest point of the face to P3 when it lies inside the face (not on an edge or a
    // vertex): PP becomes a new copy of it and (U, V) its face parameters. Else false and
    // U, V, PP keep their values.
    static bool PointInFace(const TVector3D& P3, const TTopoDS_Face& F, double Deflection,
                            double& U, double& V, std::unique_ptr<Tgp_Pnt>& PP);
    // The distance from P to the shape's exact geometry; false when the kernel finds none.
    static bool TryPointDistance(const TVector3D& P, const TTopoDS_Shape& S, double& Dist);

    // Asserts an identity location. The length of the edge's own range (a quarter arc is a
    // quarter circumference); 0 unless it lies within 0..1e6.
    static double EdgeLength(const TTopoDS_Edge& Edge);
    // The largest curvature sampled on the shape's edges (101 samples over each curve's own
    // range); asserts identity locations.
    static double CurveMaxCurvature(const TTopoDS_Shape& Shape);
    // Lengths of N + 1 iso curves (N at least 1); unbounded ones count 0.
    static TStatRec CalcSurfaceIsoUStat(const THandle_Geom_Surface& HS, int N);
    static TStatRec CalcSurfaceIsoVStat(const THandle_Geom_Surface& HS, int N);
    static bool TryCalcSurfaceIsoStat(const THandle_Geom_Surface& HS, int N, int M, TStatRec& UStat,
                                      TStatRec& VStat);
    // The face's B-spline surface as stored, neither cut nor moved; other surfaces are the
    // kernel's error.
    static std::unique_ptr<THandle_Geom_BSplineSurface>
    CreateBoundedSurfaceFromFace(const TTopoDS_Face& Face);

    // ---- Perpendiculars, projections, picking, intersections ----

    // The foot on the edge's stored curve over its whole range, also beyond the edge's ends.
    static bool xPerpendicOnEdge(const TVector3D& _P, const TTopoDS_Edge& _Edge, TVector3D& Q3,
                                 double& U, double& Dist);
    // True only for a true foot; else Res holds the nearer end (the last at equal distance).
    static bool PerpendicPointOnCurve(const THandle_Geom_Curve& _HCurve, const Tgp_Pnt& _Point,
                                      TPPOCRes& Res);
    static bool PerpendicPointOnCurve(const THandle_Geom_Curve& hCurve, const TVector3D& _Point,
                                      TPPOCRes& Res);
    // The vertex's point onto the face's stored surface.
    static bool ProjectPointOnSurface(const TTopoDS_Face& Face, const TTopoDS_Vertex& Vertex,
                                      double& U, double& V, double& Dist);
    // The first meeting of the ray's line with the surface; the normal is always (0, 0, 1).
    static bool PickPointFromSurface(const THandle_Geom_Surface& hSF, const TVertex3D& ViewVertex,
                                     TVertex3D& Res);
    // The first or last extremum between the ray's line and the edge's stored curve.
    static bool PickEdgeNearest(const TTopoDS_Edge& _Shape, const TVertex3D& ViewVertex,
                                bool _First, TVector3D& Res, double& UVal, double& Dist);
    // Parameters on the second curve appended; ResP the first meeting point, else untouched.
    static void CrvCrvIntersec(const THandle_Geom_Curve& _HC1, const THandle_Geom_Curve& _HC2,
                               std::unique_ptr<Tgp_Pnt>& ResP, std::vector<double>& _UList,
                               double _Eps);
    static TCrvCrvIntersecResult::TList CrvCrvIntersec(const TBRepAdaptor_Curve& _HC1,
                                                       const TBRepAdaptor_Curve& _HC2, double _Eps);
    // Curve parameters appended; only the very first extremum can give ResP.
    static void CrvSurIntersec(const THandle_Geom_Curve& HC, const THandle_Geom_Surface& HS,
                               std::unique_ptr<Tgp_Pnt>& ResP, std::vector<double>& UList,
                               double E);

    // P at U and the unit first derivative, negated when Reverse.
    static TVertex3D Vertex3DFromCurve(const TGeom_Curve& CV, double U, bool Reverse);
    // P at (U, V) and the unit of DU x DV, negated when Reverse.
    static TVertex3D Vertex3DFromSurface(const TGeom_Surface& SF, double U, double V, bool Reverse);

    // Tolerance and smoothing weights of an approximation from points.
    class TApproxParams : public TObject {
        QV_CLASS(TApproxParams, TObject)
    public:
        // The tolerance is at least 0.001; the weights are taken as they are.
        void Init(double _Tolerance, double _WeightLen, double _WeightCurvature,
                  double _WeightTorsion);
        void Init(double _Tolerance) { Init(_Tolerance, 0, 0, 0); }
        void SaveToXML(TSysXMLDocument& Doc) const;
        void LoadFromXML(TSysXMLDocument& Doc);

        double Tolerance() const { return FTolerance; }
        double WeightLen() const { return FWeightLen; }
        double WeightCurvature() const { return FWeightCurvature; }
        double WeightTorsion() const { return FWeightTorsion; }
        bool HasWeight() const {
            return FWeightLen > 0 || FWeightCurvature > 0 || FWeightTorsion > 0;
        }

    private:
        double FTolerance = 0;
        double FWeightLen = 0;
        double FWeightCurvature = 0;
        double FWeightTorsion = 0;
    };

    // ---- approximation from points (null when too few points or not done) ----
    static std::unique_ptr<THandle_Geom_Curve>
    CreateCurveFromPointsEx(const std::vector<TVector3D>& _Points, const TApproxParams& _Params);
    static bool TryCreateCurveFromPointsEx(const std::vector<TVector3D>& _Points,
                                           const TApproxParams& _Params,
                                           std::unique_ptr<THandle_Geom_Curve>& hCrv);
    // Rows of equal length; a plain approximation is also written to the temporary folder.
    static std::unique_ptr<THandle_Geom_Surface>
    CreateSurfaceFromPointsEx(const std::vector<std::vector<TVector3D>>& _Points,
                              const TApproxParams& _Params);
    static bool TryCreateSurfaceFromPointsEx(const std::vector<std::vector<TVector3D>>& _Points,
                                             const TApproxParams& _Params,
                                             std::unique_ptr<THandle_Geom_Surface>& hSfc);
    static std::unique_ptr<THandle_Geom_Curve>
    CreateCurveFromPoints(const std::vector<TVector3D>& Arr);
    static std::unique_ptr<THandle_Geom_Curve> CreateCurveFromPoints(const TVector3D& P1,
                                                                     const TVector3D& P2);
    static std::unique_ptr<THandle_Geom_Curve>
    CreateSmoothCurveFromPoints(const std::vector<TVector3D>& Arr);
    // A curve on the adaptor's (unplaced) surface following the curve from _UMin to _UMax;
    // null when a bound lies outside the curve.
    static std::unique_ptr<THandle_Geom_Curve>
    CreateCurveOnSurface(const TBRepAdaptor_Surface& _AdaS, const TBRepAdaptor_Curve& _AdaC,
                         double _UMin, double _UMax);
    // The calling thread's text of the last failure of a Try operation.
    static const std::string& LastErrorText();

    // ---- trimming, sub-curves, offsets and extension ----
    // Null when U lies outside the curve; for sMinV and sMaxV a handle without curve.
    static std::unique_ptr<THandle_Geom_Curve> CreateTrimmedCurve(const THandle_Geom_Curve& HC,
                                                                  TSide Side, double U);
    static std::unique_ptr<THandle_Geom_Curve> CreateTrimmedCurve(const THandle_Geom_Curve& HC,
                                                                  double U1, double U2);
    // Leaves both results as they are when U lies outside the curve.
    static void SplitCurve(const THandle_Geom_Curve& Crv,
                           std::unique_ptr<THandle_Geom_Curve>& HCrv1,
                           std::unique_ptr<THandle_Geom_Curve>& HCrv2, double U);
    // The piece of the adaptor's edge between the parameters, placed and oriented like it.
    static std::unique_ptr<TTopoDS_Edge> Create_SubCurve(const TBRepAdaptor_Curve& _AdaC,
                                                         double _UMin, double _UMax);
    static std::unique_ptr<TTopoDS_Edge> Create_OffsetCurve(const TBRepAdaptor_Curve& _AdaC,
                                                            double _Offset, const TVector3D& _Dir);
    static std::unique_ptr<THandle_Geom_Curve>
    CreateExtrapolateCrvByLength(const THandle_Geom_Curve& _HC, bool _AtEnd, double _Len);
    static std::unique_ptr<THandle_Geom_Curve>
    CreateExtrapolateCrvByLength(const THandle_Geom_Curve& _HC, double _Len);
    static std::unique_ptr<THandle_Geom_Curve>
    CreateExtrapolatedCrvToPoint(const THandle_Geom_Curve& _HC, bool _AtEnd,
                                 const TVector3D& _Dest);
};
