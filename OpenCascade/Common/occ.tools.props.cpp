// Local properties of kernel curves and surfaces.
#include "occ.tools.props.h"

#include <cmath>
#include <utility>

#include "GeoBridge1.h"
#include "GeoBridge3.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "occ.helper.h"
#include "ocd.BRep.h"
#include "ocd.BRepAdaptor.h"

// Evaluates a kernel curve at one parameter, or a surface at a pair of parameters, into a record
// of point, frame, curvature and kind. The face and adaptor overloads reduce to a stored surface
// plus an orientation flag, the surface overload stores that surface through Init, and the
// parameter overload does the work. The kernel evaluator and the scratch points and directions are
// members reused between calls, so one object must not serve two threads at once. A curve or
// surface has to be set before the parameter-only calls give anything but the error kind.
// OccShapeVolume stands apart and integrates a volume through library entries bound on demand.
QV_RTTI_CLASS(occ.tools.props, TOccCurvePropsObj) {}
QV_RTTI_CLASS(occ.tools.props, TOccSurfacePropsObj) {}

namespace {
std::string VecText(const TVector3D& V, const char* Prefix) {
    return VectorToText3D(V, Prefix, true, 0, 0);
}
std::string FrameText(const TCoordSystem3D& C) {
    return SafeFormat(" %s %s %s %s", {VecText(C.FP, "p"), VecText(C.FU, "u"), VecText(C.FV, "v"),
                                       VecText(C.FW, "w")});
}
} // namespace

std::string TOccCurveProps::TRes::ToString() const {
    std::string res = SafeFormat("kind=%s", {TEnum<TKind>::Name(FKind)});
    // A cpUndefined record is printed without its frame, even though an infinite curvature leaves
    // a filled one.
    if (FKind == cpRadius || FKind == cpLinear) {
        res += FrameText(FCoord);
    }
    if (FKind == cpRadius) {
        res =
            SafeFormat("%s r=%s c=%s %s", {res, FloatToStrDec3(FRadius), FloatToStrDec3(FCurvature),
                                           VecText(FCurvCenter, "c")});
    }
    return res;
}

// Swapping before negating keeps FCurvMin the smaller value: -0.5 and 0.1 become -0.1 and 0.5. The
// directions follow their curvatures, and exchanging U and V turns U x V round together with W. A
// second call restores the record.
void TOccSurfaceProps::TRes::Reverse() {
    std::swap(FCurvMin, FCurvMax);
    FCurvMin = -FCurvMin;
    FCurvMax = -FCurvMax;
    std::swap(FCoord.FU, FCoord.FV);
    FCoord.FW = NegateVector3D(FCoord.FW);
    std::swap(FCurvMinDir, FCurvMaxDir);
    FCurvMinDir = NegateVector3D(FCurvMinDir);
    FCurvMaxDir = NegateVector3D(FCurvMaxDir);
}

double TOccSurfaceProps::TRes::ConvexSecantHeight(double SecantLength) const {
    // Negative curvature means the surface bends away from W, which is the convex case here.
    // Curvatures from -1e-6 up, that is radii of 1e6 and more, count as flat; the negated
    // comparison also sends a NaN to 0.
    if ((FKind != spSphere && FKind != spCurved) || !(FCurvMin < -1e-6)) {
        return 0;
    }
    double r = -1 / FCurvMin;
    double half = SecantLength / 2;
    // Pythagoras on the radius and half the chord: with FCurvMin -0.1 and a chord of 12, r is 10,
    // the root is 8 and the height 2. The chord must not exceed 2r, or the root is taken of a
    // negative number.
    return r - std::sqrt(r * r - half * half);
}

double TOccSurfaceProps::TRes::CurvatureDeviation() const {
    const double d = FCurvMax - FCurvMin;
    // The kernel may report the maximum a rounding below the minimum at umbilic places; the
    // tolerance holds for the curvatures, not for their scaled difference.
    if (d < 0 && d > -1e-9) {
        return 0;
    }
    QV_ASSERT(d >= 0);
    // A difference of 1e-4 is the midpoint of the scale: it gives x = 1 and a result of 0.5, while
    // 9e-4 gives 0.9. The result stays below 1 for ordinary curvatures.
    const double x = d / 1e-4;
    return x / (x + 1);
}

std::string TOccSurfaceProps::TRes::ToString() const {
    std::string res = SafeFormat("kind=%s", {TEnum<TKind>::Name(FKind)});
    if (FKind == spPlanar || FKind == spSphere || FKind == spCurved) {
        res += FrameText(FCoord);
    }
    if (FKind == spSphere || FKind == spCurved) {
        res = SafeFormat("%s r=%s %s", {res, FloatToStrDec3(FRadius), VecText(FSphereCenter, "c")});
    }
    if (FKind == spCurved) {
        res = SafeFormat("%s cMin=%s cMax=%s %s %s",
                         {res, FloatToStrDec3(FCurvMin), FloatToStrDec3(FCurvMax),
                          VecText(FCurvMinDir, "cMin"), VecText(FCurvMaxDir, "cMax")});
    }
    return res;
}

// ---- TOccCurveProps ----

TOccCurveProps::TOccCurveProps()
    : FCLProps(TGeomLProp_CLProps::Create(2, 0)), FPnt(Tgp_Pnt::Create()), FDir(Tgp_Dir::Create()) {
}

TOccCurveProps::~TOccCurveProps() = default;

TOccCurveProps::TKind TOccCurveProps::Execute(double _U, TRes& Res) {
    // Clearing first keeps values of an earlier place out of a record that the caller reuses.
    Res.Clear();
    try {
        // The kernel evaluator has no curve to stand on yet.
        if (!FHasCurve) {
            Res.FKind = cpError;
            return Res.FKind;
        }
        FCLProps->SetParameter(_U);
        Res.FCoord.FP = VectorFromPnt(FCLProps->Value());
        // The tangent has to be checked before it is asked for, because the kernel raises on an
        // undefined one. The point is already in the record at this stage.
        if (!FCLProps->IsTangentDefined()) {
            Res.FKind = cpUndefined;
            return cpNone;
        }
        FCLProps->Tangent(*FDir);
        Res.FCoord.FU = VectorFromDir(*FDir);
        const double c = FCLProps->Curvature();
        // Zero is split off before the division, and a straight place has no normal or centre to
        // ask the kernel for. A curvature of 0.25 gives cpRadius with radius 4.
        if (c == 0) {
            Res.FKind = cpLinear;
        } else if (std::isinf(c)) {
            Res.FKind = cpUndefined;
        } else {
            Res.FKind = cpRadius;
            Res.FCurvature = c;
            Res.FRadius = 1 / c;
            FCLProps->CentreOfCurvature(*FPnt);
            Res.FCurvCenter = VectorFromPnt(*FPnt);
        }
        if (Res.FKind == cpRadius) {
            FCLProps->Normal(*FDir);
            Res.FCoord.FW = VectorFromDir(*FDir);
        } else {
            Res.FCoord.FW = PerpendicularDir3D(Res.FCoord.FU);
        }
        // V = W x U completes a right-handed frame: with U along x and W along z, V lies along y.
        Res.FCoord.FV = NormalizedCross3D(Res.FCoord.FW, Res.FCoord.FU);
    } catch (const std::exception&) {
        // Fields filled before the failure stay in the record, so only FKind tells whether they
        // may be used.
        Res.FKind = cpError;
    }
    return Res.FKind;
}

// The kind returned by the inner call is dropped, so a place without a tangent shows up here as
// cpUndefined in the record, never as cpNone.
TOccCurveProps::TRes TOccCurveProps::Execute(double _U) {
    TRes res;
    Execute(_U, res);
    return res;
}

TOccCurveProps::TKind TOccCurveProps::Execute(const THandle_Geom_Curve& _Curve, double _U,
                                              TRes& Res) {
    FCLProps->SetCurve(_Curve);
    // Set only after SetCurve has returned, so a first curve that the kernel rejects by raising
    // leaves the object without one.
    FHasCurve = true;
    return Execute(_U, Res);
}

TOccCurveProps::TRes TOccCurveProps::Execute(const THandle_Geom_Curve& _Curve, double _U) {
    TRes res;
    Execute(_Curve, _U, res);
    return res;
}

// ---- TOccSurfaceProps ----

TOccSurfaceProps::TOccSurfaceProps()
    : FSLProps(TGeomLProp_SLProps::Create(2, 0)), FPnt(Tgp_Pnt::Create()), FDir(Tgp_Dir::Create()),
      FMinDir(Tgp_Dir::Create()), FMaxDir(Tgp_Dir::Create()) {}

TOccSurfaceProps::~TOccSurfaceProps() = default;

// One Init serves any number of parameter pairs; the surface stays until another overload or Init
// replaces it.
void TOccSurfaceProps::Init(const THandle_Geom_Surface& _Surface) {
    FSLProps->SetSurface(_Surface);
    FHasSurface = true;
}

TOccSurfaceProps::TKind TOccSurfaceProps::Execute(double _U, double _V, bool _Reversed, TRes& Res) {
    Res.Clear();
    try {
        if (!FHasSurface) {
            Res.FKind = spError;
            return Res.FKind;
        }
        FSLProps->SetParameters(_U, _V);
        Res.FCoord.FP = VectorFromPnt(FSLProps->Value());
        // Both tangents and the normal are needed for the frame, and the kernel raises when an
        // undefined one is requested.
        if (!FSLProps->IsTangentUDefined() || !FSLProps->IsTangentVDefined() ||
            !FSLProps->IsNormalDefined()) {
            Res.FKind = spUndefined;
            return spNone;
        }
        FSLProps->TangentU(*FDir);
        Res.FCoord.FU = VectorFromDir(*FDir);
        FSLProps->TangentV(*FDir);
        Res.FCoord.FV = VectorFromDir(*FDir);
        Res.FCoord.FW = VectorFromDir(*FSLProps->Create_Normal());
        if (FSLProps->IsCurvatureDefined()) {
            Res.FCurvMin = FSLProps->MinCurvature();
            Res.FCurvMax = FSLProps->MaxCurvature();
            // The kernel takes the maximum direction first, the reverse of the two calls above.
            // Exchanged arguments would still compile and silently mix up the directions.
            FSLProps->CurvatureDirections(*FMaxDir, *FMinDir);
            Res.FCurvMinDir = VectorFromDir(*FMinDir);
            Res.FCurvMaxDir = VectorFromDir(*FMaxDir);
        }
        if (FSLProps->IsUmbilic()) {
            // Umbilic means equal principal curvatures, so testing one of them is enough: zero is
            // flat, anything else spherical. A cylinder has one zero and one non-zero curvature
            // and becomes spCurved.
            Res.FKind = Res.FCurvMin == 0 ? spPlanar : spSphere;
        } else {
            Res.FKind = spCurved;
        }
        // Positive curvature puts the centre on the side W points to: 0.2 gives radius 5 and a
        // centre 5 along W from the point. For zero or negative FCurvMin the radius and centre
        // stay zero.
        if (Res.FCurvMin > 0) {
            Res.FRadius = 1 / Res.FCurvMin;
            Res.FSphereCenter =
                AddVector3D(Res.FCoord.FP, ScaleVector3D(Res.FCoord.FW, Res.FRadius));
        }
        // Must come last, since the centre above is derived from the unreversed normal and
        // curvature. Principal curvatures 0.2 and 0.25 turn into -0.25 and -0.2 while FRadius
        // remains 5.
        if (_Reversed) {
            Res.Reverse();
        }
    } catch (const std::exception&) {
        Res.FKind = spError;
    }
    return Res.FKind;
}

TOccSurfaceProps::TRes TOccSurfaceProps::Execute(double _U, double _V, bool _Reversed) {
    TRes res;
    Execute(_U, _V, _Reversed, res);
    return res;
}

TOccSurfaceProps::TKind TOccSurfaceProps::Execute(const THandle_Geom_Surface& _Surface, double _U,
                                                  double _V, bool _Reversed, TRes& Res) {
    Init(_Surface);
    return Execute(_U, _V, _Reversed, Res);
}

TOccSurfaceProps::TRes TOccSurfaceProps::Execute(const THandle_Geom_Surface& _Surface, double _U,
                                                 double _V, bool _Reversed) {
    TRes res;
    Execute(_Surface, _U, _V, _Reversed, res);
    return res;
}

// The face's surface replaces the one set by Init, so later parameter-only calls evaluate it too.
// The point and directions are in the surface's own coordinates; a caller needing the placed face
// has to apply its location.
TOccSurfaceProps::TKind TOccSurfaceProps::Execute(const TTopoDS_Face& _Face, double _U, double _V,
                                                  TRes& Res) {
    // The surface as stored in the face, without the face's location.
    return Execute(*StoredFaceSurface(_Face), _U, _V, IsReversedFace(_Face), Res);
}

TOccSurfaceProps::TRes TOccSurfaceProps::Execute(const TTopoDS_Face& _Face, double _U, double _V) {
    TRes res;
    Execute(_Face, _U, _V, res);
    return res;
}

// The adaptor is only a source for its face. The result is therefore not in the placed coordinates
// the adaptor itself would evaluate in.
TOccSurfaceProps::TKind TOccSurfaceProps::Execute(const TBRepAdaptor_Surface& _Adaptor, double _U,
                                                  double _V, TRes& Res) {
    return Execute(_Adaptor.Face(), _U, _V, Res);
}

TOccSurfaceProps::TRes TOccSurfaceProps::Execute(const TBRepAdaptor_Surface& _Adaptor, double _U,
                                                 double _V) {
    TRes res;
    Execute(_Adaptor, _U, _V, res);
    return res;
}

namespace {
// Bound on the first call that finds the libraries loaded.
struct TVolumeEntries {
    TOcdEntry<GProp_GProps_01_CreateHandle_fn> CreateProps;
    TOcdEntry<GProp_GProps_00_FreeHandle_fn> FreeProps;
    TOcdEntry<GProp_GProps_04_Mass_fn> Mass;
    TOcdEntry<BRepGProp_04_VolumeProperties_fn> VolumeProperties;
    bool Bind() {
        // VolumeProperties is bound last, so its state tells whether the binding has been done.
        // While it is unbound each call tries again, which lets a later call succeed once the
        // libraries are loaded.
        if (!VolumeProperties.Bound()) {
            TOcdBinder props(1, "TGProp_GProps");
            props.Bind(CreateProps, "01_CreateHandle");
            props.Bind(FreeProps, "00_FreeHandle");
            props.Bind(Mass, "04_Mass");
            TOcdBinder gprop(3, "TBRepGProp");
            gprop.Bind(VolumeProperties, "04_VolumeProperties");
        }
        return CreateProps.Bound() && FreeProps.Bound() && Mass.Bound() && VolumeProperties.Bound();
    }
};
} // namespace

double OccShapeVolume(const TTopoDS_Shape& S) {
    // Static, so the bound entries are kept for all later calls.
    static TVolumeEntries e;
    if (!e.Bind()) {
        return 0;
    }
    void* props = e.CreateProps();
    // The kernel object is a raw handle; the guard frees it on return and also when one of the
    // calls below raises. Mass is read before the guard runs.
    struct TFree {
        const TVolumeEntries& E;
        void* P;
        ~TFree() { E.FreeProps(P); }
    } guard{e, props};
    e.VolumeProperties(S, props, 0, 0, 0);
    return e.Mass(props);
}
