// Adaptors on one edge or face.
#include "occ.tools.adaptors.h"

#include "SysBase.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "occ.helper.h"
#include "occ.tools.kernel.h"
#include "ocd.BRep.h"
#include "ocd.GCPnts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Evaluates points, normals, derivatives and local properties on one face or edge, and divides
// edges into parameter lists. Init copies the shape and derives the kernel adaptor, the
// orientation flag and the stored geometry handle from that copy, and the evaluating methods then
// work on these. Points and derivatives pass through kernel scratch objects that are members, so
// even const calls write to shared state and one adaptor serves one caller at a time. The static
// forms build a temporary adaptor for a single call; a caller with many parameters does better to
// hold one.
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
    // Passing true restricts the adaptor to the face's own parameter region, which is what UMin to
    // VMax then report.
    FAda->Initialize(*FFace, true);
    FReversed = IsReversedFace(*FFace);
    FHandle = StoredFaceSurface(*FFace);
}

TVector3D TOccSurfaceAda::Vector(double U, double V) const {
    FAda->D0(U, V, *FPP);
    return VectorFromPnt(*FPP);
}

TVertex3D TOccSurfaceAda::Vertex(double U, double V) const {
    FAda->D1(U, V, *FPP, *FDU, *FDV);
    const TVector3D du = VectorFromVec(*FDU);
    const TVector3D dv = VectorFromVec(*FDV);
    // Swapping the factors turns the normal for a reversed face: du (1,0,0) and dv (0,1,0) give
    // (0,0,1), or (0,0,-1) when reversed.
    return {VectorFromPnt(*FPP), FReversed ? NormalizedCross3D(dv, du) : NormalizedCross3D(du, dv)};
}

TVertex3D TOccSurfaceAda::Vertex3DFromSurface(const TTopoDS_Face& Face, double U, double V) {
    return TOccSurfaceAda(&Face).Vertex(U, V);
}

TOccSurfaceProps::TRes TOccSurfaceAda::Props(double _UVal, double _VVal) {
    // The evaluator is created on first use, so adaptors that only supply points never pay for it.
    if (!FSurfaceProps) {
        FSurfaceProps = std::make_unique<TOccSurfaceProps>();
        if (FHandle) {
            FSurfaceProps->Init(*FHandle);
        }
    }
    return FSurfaceProps->Execute(_UVal, _VVal, FReversed);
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
    // Both the wrapper and the kernel curve behind it must exist.
    QV_ASSERT(_Curve != nullptr && _Curve->CppPtr() != 0);
    Setup();
    Init(_Curve);
}

TOccCurveAda::~TOccCurveAda() = default;

// Shared by all constructors; Vector and Vertex dereference these scratch objects without
// checking.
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
    // The flag changes neither the adaptor nor its parameters; it only serves UFirst, ULast and
    // the order of the lists.
    FReversed = IsReversedEdge(*FEdge);
    FHandle = StoredEdgeCurve(*FEdge);
}

void TOccCurveAda::Init(TGeom_Curve* _Curve) {
    if (_Curve == nullptr || _Curve->CppPtr() == 0) {
        FEdge.reset();
        return;
    }
    // The curve is wrapped in a temporary edge. The edge overload takes its own copy, so the
    // temporary may end with this method.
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

TOccCurveProps::TRes TOccCurveAda::Props(double _UVal) {
    if (!FCurveProps) {
        FCurveProps = std::make_unique<TOccCurveProps>();
        if (FHandle) {
            // The first call hands over the curve together with the parameter; later calls pass
            // the parameter alone and rely on the curve the evaluator kept.
            return FCurveProps->Execute(*FHandle, _UVal);
        }
    }
    return FCurveProps->Execute(_UVal);
}

double TOccCurveAda::Length() const {
    const double len = TGCPnts_AbscissaPoint::Length(*FAda, UMin(), UMax(), 1e-6);
    // The upper bound has a slack of 1e-6. A NaN length fails the comparisons and counts as
    // invalid, so 0 is returned.
    const bool valid = len >= 0 && len <= 1e6 + 1e-6;
    QV_ASSERT_MSG(valid, "TOccCurveAda.Length out of range");
    return valid ? len : 0;
}

void TOccCurveAda::ApplyReversed(std::vector<double>& List, bool _ApplyReversed) const {
    if (_ApplyReversed && FReversed) {
        // Only the order turns, not the values: 0, 5, 10 becomes 10, 5, 0.
        std::reverse(List.begin(), List.end());
    }
}

std::vector<double> TOccCurveAda::CreateEqualSpacedCrvParamsByCount(int _Count,
                                                                    bool _ApplyReversed) const {
    std::vector<double> res;
    const double first = UMin();
    const double last = UMax();
    // A range without extent yields a single parameter, whatever count was asked for.
    if (std::fabs(last - first) < 1e-6) {
        res.push_back(first);
    } else if (_Count > 2) {
        // Tolerance -1 leaves it to the kernel.
        auto points = TGCPnts_UniformAbscissa::Create(*FAda, _Count, -1.0);
        // If the kernel cannot divide the curve, the list stays empty, so callers must not assume
        // two ends.
        if (points->IsDone()) {
            // The kernel may deliver one point more or fewer than requested; the loop follows its
            // count, which starts at 1.
            QV_ASSERT(std::abs(points->NbPoints() - _Count) <= 1);
            for (int i = 1; i <= points->NbPoints(); ++i) {
                res.push_back(points->Parameter(i));
            }
        }
    } else {
        // Counts of two or less, zero and negative ones included, return both ends without asking
        // the kernel.
        res = {first, last};
    }
    ApplyReversed(res, _ApplyReversed);
    return res;
}

std::vector<double> TOccCurveAda::CreateEqualSpacedCrvParamsByLength(double _Length,
                                                                     bool _ApplyReversed) const {
    QV_ASSERT(_Length > 0);
    // Rounding up keeps the spacing at or below _Length, and the extra one turns pieces into
    // points: length 10 with step 3 gives 4 pieces, hence 5 points 2.5 apart. A step of 20 gives 2
    // points, the ends.
    const int count = static_cast<int>(std::ceil(Length() / _Length)) + 1;
    return CreateEqualSpacedCrvParamsByCount(count, _ApplyReversed);
}

std::vector<double> TOccCurveAda::CreateEqualDeflectionParams(double _DeflectionDeg,
                                                              bool _ApplyReversed) const {
    std::vector<double> res;
    // An argument of 18 reaches the kernel as about 0.314. The number of points follows from the
    // curve's shape, and a failed run gives an empty list.
    auto points = TGCPnts_UniformDeflection::Create(*FAda, _DeflectionDeg * M_PI / 180, true);
    if (points->IsDone()) {
        for (int i = 1; i <= points->NbPoints(); ++i) {
            res.push_back(points->Parameter(i));
        }
    }
    ApplyReversed(res, _ApplyReversed);
    return res;
}

std::vector<double> TOccCurveAda::CreateEqualSpacedCrvParamsByCount(TGeom_Curve& _Curve,
                                                                    int _Count) {
    // Curve forms pass false because a bare curve has no edge orientation to follow.
    return TOccCurveAda(&_Curve).CreateEqualSpacedCrvParamsByCount(_Count, false);
}
std::vector<double>
TOccCurveAda::CreateEqualSpacedCrvParamsByCount(const THandle_Geom_Curve& _HCurve, int _Count) {
    return CreateEqualSpacedCrvParamsByCount(_HCurve.Curve(), _Count);
}
std::vector<double> TOccCurveAda::CreateEqualSpacedCrvParamsByCount(const TTopoDS_Edge& _Edge,
                                                                    int _Count,
                                                                    bool _ApplyReversed) {
    // Edge forms leave the choice to the caller, since an edge may be reversed.
    return TOccCurveAda(&_Edge).CreateEqualSpacedCrvParamsByCount(_Count, _ApplyReversed);
}
std::vector<double> TOccCurveAda::CreateEqualSpacedCrvParamsByLength(const TTopoDS_Edge& _Edge,
                                                                     double _Length,
                                                                     bool _ApplyReversed) {
    return TOccCurveAda(&_Edge).CreateEqualSpacedCrvParamsByLength(_Length, _ApplyReversed);
}
std::vector<double> TOccCurveAda::CreateEqualSpacedCrvParamsByLength(TGeom_Curve& _Curve,
                                                                     double _Length) {
    return TOccCurveAda(&_Curve).CreateEqualSpacedCrvParamsByLength(_Length, false);
}
std::vector<double>
TOccCurveAda::CreateEqualSpacedCrvParamsByLength(const THandle_Geom_Curve& _HCurve,
                                                 double _Length) {
    return CreateEqualSpacedCrvParamsByLength(_HCurve.Curve(), _Length);
}
std::vector<double> TOccCurveAda::CreateEqualDeflectionParams(const TTopoDS_Edge& _Edge,
                                                              double _DeflectionDeg,
                                                              bool _ApplyReversed) {
    return TOccCurveAda(&_Edge).CreateEqualDeflectionParams(_DeflectionDeg, _ApplyReversed);
}
