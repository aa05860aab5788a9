// Local surface properties as plain records: the classification of a surface point with its
// frame and principal curvatures, and the object that carries one record through lists.
#pragma once

#include "SysBase.h"
#include "SysCoordSystem3D.h"
#include "SysKernel.h"
#include "SysRtti.h"

class TOccSurfaceProps {
public:
    QV_EXCEPTIONS(TOccSurfaceProps);
    QV_NESTED_ENUM(TOccSurfaceProps, TKind, spNone, spPlanar, spSphere, spCurved, spUndefined,
                   spError)

    struct TRes {
        TKind FKind = spNone;
        TCoordSystem3D FCoord;
        double FRadius = 0;
        double FCurvMin = 0;
        double FCurvMax = 0;
        TVector3D FCurvMinDir = ZeroVector3D;
        TVector3D FCurvMaxDir = ZeroVector3D;
        TVector3D FSphereCenter = ZeroVector3D;

        void Clear() { *this = TRes(); }
        double MeanCurvature() const { return (FCurvMin + FCurvMax) / 2; }
        // 0 for equal principal curvatures, approaching 1 as they differ.
        double CurvatureDeviation() const;
        // Planar, spherical or curved.
        bool IsValid() const { return FKind == spPlanar || FKind == spSphere || FKind == spCurved; }
        const TVector3D& P() const { return FCoord.FP; }
        const TVector3D& W() const { return FCoord.FW; }
    };
};

class TOccSurfacePropsObj : public TObject {
    QV_CLASS(TOccSurfacePropsObj, TObject)
public:
    TOccSurfacePropsObj() = default;
    const TOccSurfaceProps::TRes& Val() const { return FVal; }
    void Assign(const TOccSurfaceProps::TRes& _Val) { FVal = _Val; }

private:
    TOccSurfaceProps::TRes FVal;
};
