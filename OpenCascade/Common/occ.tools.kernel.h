// The kernel toolbox: class operations on kernel curves, surfaces and edges.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysKernel.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.Geom.h"
#include "ocd.TopoDS.h"

class TSysXMLDocument;

class TOccTools {
public:
    QV_EXCEPTIONS(TOccTools);
    QV_NESTED_ENUM(TOccTools, TSide, sMinU, sMaxU, sMinV, sMaxV)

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
