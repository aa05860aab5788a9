// Local properties of kernel curves and surfaces.
#include "occ.tools.props.h"

#include <cmath>
#include <utility>

#include "SysGeom3D.h"
#include "SysRtti.h"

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
    if ((FKind != spSphere && FKind != spCurved) || !(FCurvMin < -1e-6)) {
        return 0;
    }
    double r = -1 / FCurvMin;
    double half = SecantLength / 2;
    return r - std::sqrt(r * r - half * half);
}

double TOccSurfaceProps::TRes::CurvatureDeviation() const {
    double x = (FCurvMax - FCurvMin) / 1e-4;
    // The kernel may report the maximum a rounding below the minimum at umbilic places.
    if (x < 0 && x > -1e-9) {
        x = 0;
    }
    QV_ASSERT(x >= 0);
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
