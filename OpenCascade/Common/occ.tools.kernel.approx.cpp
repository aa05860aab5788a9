// Approximation of kernel B-spline curves and surfaces from rows and grids of points.
#include "SysHelper.h"
#include "SysWin.Files.h"
#include "SysXML.Base.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.GeomAPI.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "occ.classes.h"
#include "occ.tools.kernel.h"

// Fits B-spline curves to rows of points and B-spline surfaces to grids, steered by a stored
// tolerance and weights. The Ex functions copy the points into one-based kernel arrays, choose
// between a weighted fit and one with a range of degrees, and return null when there is too little
// input or the kernel is not done. The Try variants run them through TryCall, which turns a raised
// Exception into false and a text in LastError, to be read before the next Try call clears it.
// CreateCurveOnSurface stands apart: it has fixed settings and fits points projected from another
// curve.
QV_RTTI_NESTED_CLASS(occ.tools.kernel, TOccTools::TApproxParams, "TOccTools.TApproxParams") {}

namespace {
// Degrees and continuity of the approximations.
constexpr int CurveDegMin = 2, CurveDegMax = 4;
constexpr int SurfaceDegMin = 2, SurfaceDegMax = 3;
constexpr TGeomAbs_Shape ApproxContinuity = GeomAbs_C1;
// The floor that Init puts under the requested tolerance: 0 becomes 0.001, while 0.1 stays 0.1.
constexpr double MinTolerance = 0.001;
// The curve laid onto a surface.
constexpr int OnSurfaceDegMin = 2, OnSurfaceDegMax = 5;
constexpr TGeomAbs_Shape OnSurfaceContinuity = GeomAbs_C2;
constexpr double OnSurfaceTolerance = 0.001;
// Counts intervals, not points: 20 intervals need 21 points, hence the + 1 in the array size and
// the inclusive loop.
constexpr int OnSurfaceSamples = 20;

std::unique_ptr<Tgp_Pnt> Pnt(const TVector3D& P) {
    return Tgp_Pnt::Create(P[0], P[1], P[2]);
}

// The result of a plain operation, or the failure's text when it raised.
template <typename THandle, typename F> bool TryCall(std::unique_ptr<THandle>& Out, F Call) {
    // Cleared before the call, so a text found afterwards belongs to this call. False with an
    // empty text means that the operation returned null without raising.
    TOccTools::LastError().clear();
    Out.reset();
    try {
        Out = Call();
    } catch (const Exception& e) {
        // Only Exception and its descendants become a text and false; anything else thrown passes
        // on to the caller.
        TOccTools::LastError() = ExceptionToText(e);
        Out.reset();
        return false;
    }
    return Out != nullptr;
}
} // namespace

void TOccTools::TApproxParams::Init(double _Tolerance, double _WeightLen, double _WeightCurvature,
                                    double _WeightTorsion) {
    FTolerance = std::max(_Tolerance, MinTolerance);
    FWeightLen = _WeightLen;
    FWeightCurvature = _WeightCurvature;
    FWeightTorsion = _WeightTorsion;
}

void TOccTools::TApproxParams::SaveToXML(TSysXMLDocument& Doc) const {
    Doc.CreateGroup("Params");
    Doc.SetItem("Tolerance", FTolerance);
    Doc.SetItem("WeightLen", FWeightLen);
    Doc.SetItem("WeightCurvature", FWeightCurvature);
    Doc.SetItem("WeightTorsion", FWeightTorsion);
    Doc.CloseGroup();
}

void TOccTools::TApproxParams::LoadFromXML(TSysXMLDocument& Doc) {
    Doc.OpenGroup("Params");
    // The group has to be closed on failure too, or the document would stay positioned inside
    // Params for whoever handles the error. Fields read before the failure keep their new values.
    try {
        Doc.GetItem("Tolerance", FTolerance);
        Doc.GetItem("WeightLen", FWeightLen);
        Doc.GetItem("WeightCurvature", FWeightCurvature);
        Doc.GetItem("WeightTorsion", FWeightTorsion);
    } catch (...) {
        Doc.CloseGroup();
        throw;
    }
    Doc.CloseGroup();
}

const std::string& TOccTools::LastErrorText() {
    return TOccTools::LastError();
}

// Gives null for fewer than two points and when the kernel reports no result; kernel exceptions
// pass through, which is what the Try variant is for.
std::unique_ptr<THandle_Geom_Curve>
TOccTools::CreateCurveFromPointsEx(const std::vector<TVector3D>& _Points,
                                   const TApproxParams& _Params) {
    const int n = static_cast<int>(_Points.size());
    if (n < 2) {
        return nullptr;
    }
    auto points = TNCollection_Array1_Obj<Tgp_Pnt>::Create(1, n);
    for (int i = 0; i < n; ++i) {
        // The kernel array runs from 1 to n, so point 0 of the vector lands in slot 1.
        points->SetValue(i + 1, *Pnt(_Points[i]));
    }
    auto approx = TGeomAPI_PointsToBSpline::Create();
    // The weighted form takes one maximum degree, the other a range of 2 to 4. Two points go the
    // second way whatever the weights.
    if (n > 2 && _Params.HasWeight()) {
        approx->Init(*points, _Params.WeightLen(), _Params.WeightCurvature(),
                     _Params.WeightTorsion(), CurveDegMax, ApproxContinuity, _Params.Tolerance());
    } else {
        approx->Init(*points, CurveDegMin, CurveDegMax, ApproxContinuity, _Params.Tolerance());
    }
    if (!approx->IsDone()) {
        return nullptr;
    }
    return THandle_Geom_Curve::CreateAsClass(approx->Curve());
}

bool TOccTools::TryCreateCurveFromPointsEx(const std::vector<TVector3D>& _Points,
                                           const TApproxParams& _Params,
                                           std::unique_ptr<THandle_Geom_Curve>& hCrv) {
    return TryCall(hCrv, [&] { return CreateCurveFromPointsEx(_Points, _Params); });
}

std::unique_ptr<THandle_Geom_Surface>
TOccTools::CreateSurfaceFromPointsEx(const std::vector<std::vector<TVector3D>>& _Points,
                                     const TApproxParams& _Params) {
    const int rows = static_cast<int>(_Points.size());
    // The first row sets the width of the grid; the loop below asserts that the other rows match
    // it, because the kernel array is rectangular.
    const int cols = rows > 0 ? static_cast<int>(_Points[0].size()) : 0;
    if (rows <= 1 || cols <= 1) {
        return nullptr;
    }
    auto points = TNCollection_Array2_Obj<Tgp_Pnt>::Create(1, rows, 1, cols);
    for (int i = 0; i < rows; ++i) {
        QV_ASSERT_MSG(static_cast<int>(_Points[i].size()) == cols,
                      "TOccTools.CreateSurfaceFromPointsEx: rows of different length");
        for (int j = 0; j < cols; ++j) {
            points->SetValue(i + 1, j + 1, *Pnt(_Points[i][j]));
        }
    }
    auto approx = TGeomAPI_PointsToBSplineSurface::Create();
    // Kept in a variable because it decides twice: which fit runs, and whether the result is also
    // written out as a diagnostic file.
    const bool smooth = rows > 2 && _Params.HasWeight();
    if (smooth) {
        approx->Init(*points, _Params.WeightLen(), _Params.WeightCurvature(),
                     _Params.WeightTorsion(), SurfaceDegMax, ApproxContinuity, _Params.Tolerance());
    } else {
        approx->Init(*points, SurfaceDegMin, SurfaceDegMax, ApproxContinuity, _Params.Tolerance());
    }
    if (!approx->IsDone()) {
        return nullptr;
    }
    auto surface = THandle_Geom_Surface::CreateAsClass(approx->Surface());
    if (!smooth) {
        // Diagnostic copy of every direct approximation.
        const std::string fn = AppTempFileFmt("ApproxDirect DegMinMax=(%d,%d) %s Tol=%s.stp",
                                              {SurfaceDegMin, SurfaceDegMax,
                                               TEnum<TGeomAbs_Shape>::Name(ApproxContinuity),
                                               FloatToStrDec3(_Params.Tolerance())},
                                              true);
        // The file holds a shape, so the bare surface is first wrapped in a face; the surface
        // returned to the caller is not changed by this.
        auto face = TBRepBuilderAPI_MakeFace::Create(*surface, 1e-6);
        TOccObject dump("ApproxDirect");
        dump.AssignShape(face->Face());
        dump.SaveToFile(fn);
    }
    return surface;
}

bool TOccTools::TryCreateSurfaceFromPointsEx(const std::vector<std::vector<TVector3D>>& _Points,
                                             const TApproxParams& _Params,
                                             std::unique_ptr<THandle_Geom_Surface>& hSfc) {
    return TryCall(hSfc, [&] { return CreateSurfaceFromPointsEx(_Points, _Params); });
}

std::unique_ptr<THandle_Geom_Curve>
TOccTools::CreateCurveFromPoints(const std::vector<TVector3D>& Arr) {
    TApproxParams params;
    params.Init(0.1);
    return CreateCurveFromPointsEx(Arr, params);
}

std::unique_ptr<THandle_Geom_Curve> TOccTools::CreateCurveFromPoints(const TVector3D& P1,
                                                                     const TVector3D& P2) {
    // With just two points the weighted fit is ruled out, so this takes the degree-range path at
    // tolerance 0.1.
    return CreateCurveFromPoints(std::vector<TVector3D>{P1, P2});
}

std::unique_ptr<THandle_Geom_Curve>
TOccTools::CreateSmoothCurveFromPoints(const std::vector<TVector3D>& Arr) {
    TApproxParams params;
    // Curvature is the only weight that is not zero; length and torsion do not count in the fit.
    params.Init(0.1, 0, 0.1, 0);
    return CreateCurveFromPointsEx(Arr, params);
}

std::unique_ptr<THandle_Geom_Curve>
TOccTools::CreateCurveOnSurface(const TBRepAdaptor_Surface& _AdaS, const TBRepAdaptor_Curve& _AdaC,
                                double _UMin, double _UMax) {
    // The surface is taken below without the face's location, so a moved face would have its curve
    // samples projected onto a surface lying elsewhere.
    QV_ASSERT_MSG(_AdaS.Face().Location().IsIdentity(),
                  "TOccTools.CreateCurveOnSurface: located face");
    // The slack lets a parameter pass that rounding has pushed just over an end: for a curve from
    // 0 to 1, 1.0000005 is accepted and 1.1 yields null.
    const double first = _AdaC.FirstParameter() - 1e-6, last = _AdaC.LastParameter() + 1e-6;
    if (_UMin < first || _UMin > last || _UMax < first || _UMax > last) {
        return nullptr;
    }
    const THandle_Geom_Surface& surface = _AdaS.Surface().Surface();
    auto points = TNCollection_Array1_Obj<Tgp_Pnt>::Create(1, OnSurfaceSamples + 1);
    for (int i = 0; i <= OnSurfaceSamples; ++i) {
        // Evenly spaced in parameter, both ends included: from 0 to 10 the step is 0.5, and i = 5
        // samples at 2.5.
        auto sample = _AdaC.Create_Value(_UMin + i * (_UMax - _UMin) / OnSurfaceSamples);
        auto project = TGeomAPI_ProjectPointOnSurf::Create(*sample, surface, Extrema_ExtAlgo_Grad);
        points->SetValue(i + 1, *project->Create_NearestPoint());
    }
    auto approx = TGeomAPI_PointsToBSpline::Create();
    // The fit sees only the projected points, so between them the curve follows the surface
    // approximately and need not lie exactly on it.
    approx->Init(*points, OnSurfaceDegMin, OnSurfaceDegMax, OnSurfaceContinuity,
                 OnSurfaceTolerance);
    if (!approx->IsDone()) {
        return nullptr;
    }
    return THandle_Geom_Curve::CreateAsClass(approx->Curve());
}
