// Local properties of kernel curves and surfaces: the frame, the curvature and a kind saying
// whether a place is straight or flat, circular or spherical, curved, undefined or failed.
#pragma once

#include <memory>
#include <string>

#include "SysBase.h"
#include "SysCoordSystem3D.h"
#include "SysWin.h"
#include "ocd.GeomLProp.h"
#include "ocd.TopoDS.h"

class TBRepAdaptor_Surface;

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

    TOccCurveProps();
    ~TOccCurveProps();
    TOccCurveProps(const TOccCurveProps&) = delete;
    TOccCurveProps& operator=(const TOccCurveProps&) = delete;

    // Evaluates the curve set last; raises nothing: kernel failures give cpError. Without a
    // tangent the record holds cpUndefined while cpNone is returned.
    TKind Execute(double _U, TRes& Res);
    TRes Execute(double _U);
    // Makes _Curve the curve of later calls too.
    TKind Execute(const THandle_Geom_Curve& _Curve, double _U, TRes& Res);
    TRes Execute(const THandle_Geom_Curve& _Curve, double _U);

private:
    std::unique_ptr<TGeomLProp_CLProps> FCLProps;
    std::unique_ptr<Tgp_Pnt> FPnt;
    std::unique_ptr<Tgp_Dir> FDir;
    bool FHasCurve = false;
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

    TOccSurfaceProps();
    ~TOccSurfaceProps();
    TOccSurfaceProps(const TOccSurfaceProps&) = delete;
    TOccSurfaceProps& operator=(const TOccSurfaceProps&) = delete;

    void Init(const THandle_Geom_Surface& _Surface);
    // Evaluates the surface set last; raises nothing: kernel failures give spError. Without
    // tangents or normal the record holds spUndefined while spNone is returned. _Reversed
    // turns the result over, keeping radius and sphere centre.
    TKind Execute(double _U, double _V, bool _Reversed, TRes& Res);
    TRes Execute(double _U, double _V, bool _Reversed);
    TKind Execute(const THandle_Geom_Surface& _Surface, double _U, double _V, bool _Reversed,
                  TRes& Res);
    TRes Execute(const THandle_Geom_Surface& _Surface, double _U, double _V, bool _Reversed);
    // The face's surface as stored (its location not applied), in the face's orientation.
    TKind Execute(const TTopoDS_Face& _Face, double _U, double _V, TRes& Res);
    TRes Execute(const TTopoDS_Face& _Face, double _U, double _V);
    TKind Execute(const TBRepAdaptor_Surface& _Adaptor, double _U, double _V, TRes& Res);
    TRes Execute(const TBRepAdaptor_Surface& _Adaptor, double _U, double _V);

private:
    std::unique_ptr<TGeomLProp_SLProps> FSLProps;
    std::unique_ptr<Tgp_Pnt> FPnt;
    std::unique_ptr<Tgp_Dir> FDir;
    std::unique_ptr<Tgp_Dir> FMinDir;
    std::unique_ptr<Tgp_Dir> FMaxDir;
    bool FHasSurface = false;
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

// The volume a shape's solids enclose (mm³), by the kernel's integration over its faces; 0
// while the kernel's libraries are not loaded.
double OccShapeVolume(const TTopoDS_Shape& S);
