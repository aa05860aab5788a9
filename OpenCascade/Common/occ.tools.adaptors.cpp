// Adaptors on one edge or face.
#include "occ.tools.adaptors.h"

#include "SysBase.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "occ.helper.h"
#include "occ.tools.kernel.h"
#include "ocd.BRep.h"

QV_RTTI_CLASS(occ.tools.adaptors, TOccSurfaceAda) {}
QV_RTTI_CLASS(occ.tools.adaptors, TOccCurveAda) {}

// ---- TOccSurfaceAda ----

TOccSurfaceAda::TOccSurfaceAda(const TTopoDS_Face* _Face)
    : FAda(TBRepAdaptor_Surface::Create()), FPP(Tgp_Pnt::Create()), FDU(Tgp_Vec::Create()),
      FDV(Tgp_Vec::Create()) {
    Init(_Face);
}

TOccSurfaceAda::~TOccSurfaceAda() = default;

void TOccSurfaceAda::Init(const TTopoDS_Face* _Face) {
    FFace.reset();
    if (IsNullShape(_Face)) {
        return;
    }
    FFace = _Face->Create_Copy();
    FAda->Initialize(*FFace, true);
    FReversed = IsReversedFace(*FFace);
    auto location = TTopLoc_Location::Create();
    FHandle = THandle_Geom_Surface::CreateAsClass(TBRep_Tool::Surface(*FFace, *location));
}

TVector3D TOccSurfaceAda::Vector(double U, double V) const {
    FAda->D0(U, V, *FPP);
    return VectorFromPnt(*FPP);
}

TVertex3D TOccSurfaceAda::Vertex(double U, double V) const {
    FAda->D1(U, V, *FPP, *FDU, *FDV);
    const TVector3D du = VectorFromVec(*FDU);
    const TVector3D dv = VectorFromVec(*FDV);
    return {VectorFromPnt(*FPP), FReversed ? NormalizedCross3D(dv, du) : NormalizedCross3D(du, dv)};
}

TVertex3D TOccSurfaceAda::Vertex3DFromSurface(const TTopoDS_Face& Face, double U, double V) {
    return TOccSurfaceAda(&Face).Vertex(U, V);
}

// ---- TOccCurveAda ----

TOccCurveAda::TOccCurveAda() : FAda(TBRepAdaptor_Curve::Create()) {
    Setup();
}

TOccCurveAda::TOccCurveAda(const TTopoDS_Edge* _Edge) : FAda(TBRepAdaptor_Curve::Create()) {
    QV_ASSERT(!IsNullShape(_Edge));
    Setup();
    Init(_Edge);
}

TOccCurveAda::TOccCurveAda(TGeom_Curve* _Curve) : FAda(TBRepAdaptor_Curve::Create()) {
    QV_ASSERT(_Curve != nullptr && _Curve->CppPtr() != 0);
    Setup();
    Init(_Curve);
}

TOccCurveAda::~TOccCurveAda() = default;

void TOccCurveAda::Setup() {
    FPP = Tgp_Pnt::Create();
    FDU = Tgp_Vec::Create();
}

void TOccCurveAda::Init(const TTopoDS_Edge* _Edge) {
    FEdge.reset();
    if (IsNullShape(_Edge)) {
        return;
    }
    FEdge = _Edge->Create_Copy();
    FAda->Initialize(*FEdge);
    FReversed = IsReversedEdge(*FEdge);
    auto location = TTopLoc_Location::Create();
    double first = 0;
    double last = 0;
    FHandle = THandle_Geom_Curve::CreateAsClass(TBRep_Tool::Curve(*FEdge, *location, first, last));
}

void TOccCurveAda::Init(TGeom_Curve* _Curve) {
    if (_Curve == nullptr || _Curve->CppPtr() == 0) {
        FEdge.reset();
        return;
    }
    auto edge = TOccTools::CreateEdgeFromCurve(*_Curve);
    Init(edge.get());
}

TVector3D TOccCurveAda::Vector(double U) const {
    FAda->D0(U, *FPP);
    return VectorFromPnt(*FPP);
}

TVertex3D TOccCurveAda::Vertex(double U) const {
    FAda->D1(U, *FPP, *FDU);
    return {VectorFromPnt(*FPP), VectorFromVec(*FDU)};
}

TVertex3D TOccCurveAda::Vertex3DFromCurve(const TTopoDS_Edge& _Edge, double _UVal) {
    return TOccCurveAda(&_Edge).Vertex(_UVal);
}
