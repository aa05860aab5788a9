// Local properties of kernel curves and surfaces: the frame, the curvature and a kind saying
// whether a place is straight or flat, circular or spherical, curved, undefined or failed.
#pragma once

#include <memory>
#include <string>

#include "SysBase.h"
#include "SysCoordSystem3D.h"
#include "SysWin.h"

// The local frame of an evaluated place, shared by both records.
struct TOccPropsFrame {
    TCoordSystem3D FCoord;

    const TVector3D& P() const { return FCoord.FP; }
    const TVector3D& U() const { return FCoord.FU; }
    const TVector3D& V() const { return FCoord.FV; }
    const TVector3D& W() const { return FCoord.FW; }
    TVertex3D Vertex() const { return {FCoord.FP, FCoord.FW}; }
    bool operator==(const TOccPropsFrame&) const = default;
};

class TOccCurveProps {
public:
    QV_EXCEPTIONS(TOccCurveProps);
    QV_NESTED_ENUM(TOccCurveProps, TKind, cpNone, cpRadius, cpLinear, cpUndefined, cpError)

    struct TRes : TOccPropsFrame {
        TKind FKind = cpNone;
        // FCoord.FW: principal normal for cpRadius, else a direction perpendicular to the
        // tangent.
        double FRadius = 0;
        double FCurvature = 0;
        TVector3D FCurvCenter = ZeroVector3D;

        void Clear() { *this = TRes(); }
        std::string ToString() const;
        bool operator==(const TRes&) const = default;
    };
};

class TOccSurfaceProps {
public:
    QV_EXCEPTIONS(TOccSurfaceProps);
    QV_NESTED_ENUM(TOccSurfaceProps, TKind, spNone, spPlanar, spSphere, spCurved, spUndefined,
                   spError)

    struct TRes : TOccPropsFrame {
        TKind FKind = spNone;
        // FCoord.FU, FV: unit tangents (not made orthogonal); FW: unit normal.
        double FRadius = 0;
        double FCurvMin = 0;
        double FCurvMax = 0;
        TVector3D FCurvMinDir = ZeroVector3D;
        TVector3D FCurvMaxDir = ZeroVector3D;
        TVector3D FSphereCenter = ZeroVector3D;

        void Clear() { *this = TRes(); }
        // The other side: curvatures exchanged and negated, U and V exchanged, W negated.
        void Reverse();
        // The height a chord of that length cuts off a convex place; 0 elsewhere.
        double ConvexSecantHeight(double SecantLength) const;
        double MeanCurvature() const { return (FCurvMin + FCurvMax) / 2; }
        // 0 for equal principal curvatures, towards 1 as they differ.
        double CurvatureDeviation() const;
        bool IsValid() const { return FKind == spPlanar || FKind == spSphere || FKind == spCurved; }
        std::string ToString() const;
        bool operator==(const TRes&) const = default;
    };
};

class TOccCurvePropsObj : public TObject {
    QV_CLASS(TOccCurvePropsObj, TObject)
public:
    explicit TOccCurvePropsObj(const TOccCurveProps::TRes& _Res) : FRes(_Res) {}
    const TOccCurveProps::TRes& Res() const { return FRes; }

private:
    TOccCurveProps::TRes FRes;
};

class TOccSurfacePropsObj : public TObject {
    QV_CLASS(TOccSurfacePropsObj, TObject)
public:
    TOccSurfacePropsObj() = default;
    void Assign(const TOccSurfaceProps::TRes& _Val) { FVal = _Val; }
    const TOccSurfaceProps::TRes& Val() const { return FVal; }

private:
    TOccSurfaceProps::TRes FVal;
};
