// The shape vocabulary of the kernel tool layer.
#include "occ.helper.h"

#include <algorithm>
#include <cmath>

#include "SysBase.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "ocd.BRep.h"
#include "ocd.TopExp.h"

// ---- Enumeration ----

void TTopoDS_EnumFactory::Use() {
    QV_ASSERT_MSG(!FUsed, "enumerator factory used twice");
    // The mark is set before GetEnumerator copies the factory, so the copy that the enumerator
    // owns already counts as used.
    FUsed = true;
}

// Shape is held as a plain pointer and must outlive the enumerator. The factory may be null, as it
// is for EnumerateChildren, and Factory() then returns null.
TTopoDS_Custom_Enumerator::TTopoDS_Custom_Enumerator(std::unique_ptr<TTopoDS_EnumFactory> _Factory,
                                                     const TTopoDS_Shape* _Shape)
    : FFactory(std::move(_Factory)), FShape(_Shape) {
    // This body runs before the derived constructors build their walkers from EnumShape(), so a
    // null shape stops here and is not dereferenced there.
    QV_ASSERT(FShape != nullptr);
}

bool TTopoDS_Custom_Enumerator::MoveNext() {
    // A new walker already stands on its first item, so the first call must not step or that item
    // would be lost. With three faces, four calls step 0, 1, 1 and 1 times and return true, true,
    // true, false. Stop at false, since a further call would step the exhausted walker again.
    if (FNextBeforeMore) {
        DoNext();
    }
    FNextBeforeMore = true;
    return DoMore();
}

TTopoDS_Shape_Iterator::TTopoDS_Shape_Iterator(std::unique_ptr<TTopoDS_EnumFactory> _Factory,
                                               const TTopoDS_Shape* _Shape)
    : TTopoDS_Custom_Enumerator(std::move(_Factory), _Shape),
      FIterator(TTopoDS_Iterator::Create(EnumShape(), true, true)) {}

void TTopoDS_Shape_Iterator::DoNext() {
    FIterator->Next();
}
bool TTopoDS_Shape_Iterator::DoMore() const {
    return FIterator->More();
}
const TTopoDS_Shape& TTopoDS_Shape_Iterator::GetCurrent() const {
    return FIterator->Value();
}

// TopAbs_SHAPE as the kind to avoid means that no branch is skipped. Shared sub-shapes come once
// per parent: a plain box gives 24 edges, four for each of its six faces, not 12. The explorer is
// built from the parameter because FShapeKind is declared after it and is not yet set at that
// point.
TTopoDS_Shape_Enumerator::TTopoDS_Shape_Enumerator(std::unique_ptr<TTopoDS_EnumFactory> _Factory,
                                                   const TTopoDS_Shape* _Shape,
                                                   TTopAbs_ShapeEnum _Kind)
    : TTopoDS_Custom_Enumerator(std::move(_Factory), _Shape),
      FExplorer(TTopExp_Explorer::Create(EnumShape(), _Kind, TopAbs_SHAPE)), FShapeKind(_Kind) {}

void TTopoDS_Shape_Enumerator::DoNext() {
    FExplorer->Next();
}
bool TTopoDS_Shape_Enumerator::DoMore() const {
    return FExplorer->More();
}
const TTopoDS_Shape& TTopoDS_Shape_Enumerator::GetCurrent() const {
    return FExplorer->Current();
}

// This factory and the ones below keep only the address of the shape, so the shape must live until
// the enumeration ends. A temporary passed here would be gone too early if the factory is stored.
TTopoDS_Compound_EnumFactory EnumerateCompounds(const TTopoDS_Shape& Shape) {
    return TTopoDS_Compound_EnumFactory(&Shape);
}
TTopoDS_CompSolid_EnumFactory EnumerateCompSolids(const TTopoDS_Shape& Shape) {
    return TTopoDS_CompSolid_EnumFactory(&Shape);
}
TTopoDS_Solid_EnumFactory EnumerateSolids(const TTopoDS_Shape& Shape) {
    return TTopoDS_Solid_EnumFactory(&Shape);
}
TTopoDS_Shell_EnumFactory EnumerateShells(const TTopoDS_Shape& Shape) {
    return TTopoDS_Shell_EnumFactory(&Shape);
}
TTopoDS_Face_EnumFactory EnumerateFaces(const TTopoDS_Shape& Shape) {
    return TTopoDS_Face_EnumFactory(&Shape);
}
TTopoDS_Wire_EnumFactory EnumerateWires(const TTopoDS_Shape& Shape) {
    return TTopoDS_Wire_EnumFactory(&Shape);
}
TTopoDS_Edge_EnumFactory EnumerateEdges(const TTopoDS_Shape& Shape) {
    return TTopoDS_Edge_EnumFactory(&Shape);
}
TTopoDS_Vertex_EnumFactory EnumerateVertices(const TTopoDS_Shape& Shape) {
    return TTopoDS_Vertex_EnumFactory(&Shape);
}
// Keep the result in a variable while looping over it. Before C++23, a range-for over the
// dereferenced call frees the enumerator before its first step.
std::unique_ptr<TTopoDS_Shape_Iterator> EnumerateChildren(const TTopoDS_Shape& Shape) {
    return std::make_unique<TTopoDS_Shape_Iterator>(nullptr, &Shape);
}

// ---- Tests and text ----

bool IsNullShape(const TTopoDS_Shape* Shape) {
    // The order matters: IsNull may be asked only once there is a wrapper and a kernel object
    // behind it.
    return Shape == nullptr || Shape->CppPtr() == 0 || Shape->IsNull();
}

// Counts are occurrences, not distinct sub-shapes. A face with one wire of four edges reads
// "type=TopAbs_FACE_Faces=1_Wires=1_Edges=4_Vertices=8", as each edge brings its own two vertices.
// Rule out a null shape first, because it has no type to ask for.
std::string ShapeInfoText(const TTopoDS_Shape& Shape) {
    std::string res;
    auto append = [&res](const std::string& part) {
        if (!res.empty()) {
            res += "_";
        }
        res += part;
    };
    append("type=" + TEnum<TTopAbs_ShapeEnum>::Name(Shape.ShapeType()));
    auto count = [&](const char* word, int n) {
        if (n > 0) {
            append(std::string(word) + "=" + IntToStr(n));
        }
    };
    count("Compounds", EnumerateCompounds(Shape).Count());
    count("CompSolids", EnumerateCompSolids(Shape).Count());
    count("Solids", EnumerateSolids(Shape).Count());
    count("Shells", EnumerateShells(Shape).Count());
    count("Faces", EnumerateFaces(Shape).Count());
    count("Wires", EnumerateWires(Shape).Count());
    count("Edges", EnumerateEdges(Shape).Count());
    count("Vertices", EnumerateVertices(Shape).Count());
    return res;
}

// ---- Conversions ----

// The program's matrix maps row vectors (translation in the fourth row); the kernel's 3x4
// values are its transpose. A placement multiplied together from many turns is a turn whose
// determinant is off 1 in the last digits; the kernel takes that for a scaling, which no shape's
// location may carry (the STEP writer refuses the shape), so it is read as the turn it is.
void SetTrsfMatrix(Tgp_Trsf& Trsf, const TMatrix& M) {
    auto m = [&M](int row, int col) { return M[static_cast<size_t>(row * 4 + col)]; };
    // Each kernel row takes one column of M. The first gets elements 0, 4, 8 and 12, so a shift of
    // 10 along X, stored in M[12], arrives as the fourth value of that row.
    Trsf.SetValues(m(0, 0), m(1, 0), m(2, 0), m(3, 0), m(0, 1), m(1, 1), m(2, 1), m(3, 1), m(0, 2),
                   m(1, 2), m(2, 2), m(3, 2));
    const double s = Trsf.ScaleFactor();
    // A factor of 1.0000000002 is set to 1 and -0.9999999999 to -1, which keeps a mirroring a
    // mirroring. A factor of 1.001 lies outside the tolerance and stays a real scaling.
    if (s != 1 && s != -1 && std::abs(std::abs(s) - 1) < 1e-9) {
        Trsf.SetScaleFactor(s < 0 ? -1 : 1);
    }
}

std::unique_ptr<Tgp_Trsf> TrsfFromMatrix(const TMatrix& M) {
    auto res = Tgp_Trsf::Create();
    SetTrsfMatrix(*res, M);
    return res;
}

TMatrix MatrixFromTrsf(const Tgp_Trsf& Trsf) {
    TMatrix M = IdentityMatrix;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Kernel indexes start at 1 and are swapped against ours: M[12] is read from Value(1,
            // 4), the X translation. The kernel has no fourth row to read, so the last column is
            // filled in below as 0, 0, 0, 1.
            M[static_cast<size_t>(i * 4 + j)] = Trsf.Value(j + 1, i + 1);
        }
        M[static_cast<size_t>(i * 4 + 3)] = i == 3 ? 1 : 0;
    }
    return M;
}

std::unique_ptr<TTopLoc_Location> LocationFromMatrix(const TMatrix& M) {
    auto trsf = TrsfFromMatrix(M);
    return TTopLoc_Location::Create(*trsf);
}

TMatrix MatrixFromLocation(const TTopLoc_Location& Loc) {
    return MatrixFromTrsf(Loc.Transformation());
}

TMatrix ShapeLocationMatrix(const TTopoDS_Shape& Shape) {
    return MatrixFromLocation(Shape.Location());
}

std::unique_ptr<Tgp_Pnt> PntFromVector(const TVector3D& V) {
    return Tgp_Pnt::Create(V[0], V[1], V[2]);
}
TVector3D VectorFromPnt(const Tgp_Pnt& P) {
    return {P.X(), P.Y(), P.Z()};
}
std::unique_ptr<Tgp_Vec> VecFromVector(const TVector3D& V) {
    return Tgp_Vec::Create(V[0], V[1], V[2]);
}
TVector3D VectorFromVec(const Tgp_Vec& Vec) {
    return {Vec.X(), Vec.Y(), Vec.Z()};
}
// The kernel normalizes the direction, so the length is lost: (0, 0, 5) becomes (0, 0, 1). A zero
// vector has no direction and raises a kernel error.
std::unique_ptr<Tgp_Dir> DirFromVector(const TVector3D& V) {
    return Tgp_Dir::Create(V[0], V[1], V[2]);
}
TVector3D VectorFromDir(const Tgp_Dir& Dir) {
    return {Dir.X(), Dir.Y(), Dir.Z()};
}
std::unique_ptr<Tgp_XYZ> XYZFromVector(const TVector3D& V) {
    return Tgp_XYZ::Create(V[0], V[1], V[2]);
}
// N becomes the main (Z) axis. The kernel picks the X axis itself, so callers must not count on a
// particular turn about N.
std::unique_ptr<Tgp_Ax2> Ax2FromVectors(const TVector3D& P, const TVector3D& N) {
    auto p = PntFromVector(P);
    auto n = DirFromVector(N);
    return Tgp_Ax2::Create(*p, *n);
}

std::unique_ptr<TBRepBuilderAPI_MakeVertex> MakeVertexBuilderAt(const TVector3D& V) {
    auto p = PntFromVector(V);
    return TBRepBuilderAPI_MakeVertex::Create(*p);
}

std::unique_ptr<TBRepBuilderAPI_MakeFace> MakeFaceBuilderOn(const THandle_Geom_Surface& Surface) {
    return TBRepBuilderAPI_MakeFace::Create(Surface, 0.01);
}

// ---- Shape shortcuts ----

std::unique_ptr<TTopoDS_Vertex> MakeVertex(const TVector3D& V) {
    // The builder is a temporary that ends with this statement, so its vertex is copied out before
    // that.
    return MakeVertexBuilderAt(V)->Vertex().Create_Copy();
}

std::unique_ptr<TTopoDS_Vertex> MakeVertexAtPnt(const Tgp_Pnt& P) {
    return TBRepBuilderAPI_MakeVertex::Create(P)->Vertex().Create_Copy();
}

std::unique_ptr<TTopoDS_Edge> MakeEdgeBetween(const TTopoDS_Vertex& V1, const TTopoDS_Vertex& V2) {
    return TBRepBuilderAPI_MakeEdge::Create(V1, V2)->Edge().Create_Copy();
}

std::unique_ptr<TTopoDS_Edge> CopyEdge(const TTopoDS_Edge& E) {
    return E.Create_Copy();
}
std::unique_ptr<TTopoDS_Face> CopyFace(const TTopoDS_Face& F) {
    return F.Create_Copy();
}

std::unique_ptr<TTopoDS_Edge> OrientedCopy(const TTopoDS_Edge& E, TTopAbs_Orientation Orientation) {
    auto res = E.Create_Copy();
    // Reverse only swaps forward and reversed, which is why the result is checked afterwards. An
    // edge that already has the wanted orientation, even an internal one, passes as a plain copy.
    if (res->Orientation() != Orientation) {
        res->Reverse();
    }
    QV_ASSERT(res->Orientation() == Orientation);
    return res;
}

std::unique_ptr<TTopoDS_Edge> PlacedCopy(const TTopoDS_Edge& E, const TTopoDS_Edge& Ref) {
    auto res = E.Create_Copy();
    res->Orientation(Ref.Orientation());
    auto identity = TTopLoc_Location::Create();
    // Move adds to the location already there. Without this reset, an edge shifted by 10 with a
    // Ref shifted by 5 would land at 15 instead of 5.
    res->Location(*identity);
    res->Move(Ref.Location());
    return res;
}

// False covers internal and external edges too, not just forward ones.
bool IsReversedEdge(const TTopoDS_Edge& E) {
    return E.Orientation() == TopAbs_REVERSED;
}
bool IsReversedFace(const TTopoDS_Face& F) {
    return F.Orientation() == TopAbs_REVERSED;
}

std::unique_ptr<THandle_Geom_Curve> StoredEdgeCurve(const TTopoDS_Edge& E, double& First,
                                                    double& Last) {
    auto location = TTopLoc_Location::Create();
    // The location is received separately and dropped here. Points on this curve lie in the edge's
    // local frame, while CreateCurveAdaptor gives them in place.
    return THandle_Geom_Curve::CreateAsClass(TBRep_Tool::Curve(E, *location, First, Last));
}
std::unique_ptr<THandle_Geom_Curve> StoredEdgeCurve(const TTopoDS_Edge& E) {
    double first = 0;
    double last = 0;
    return StoredEdgeCurve(E, first, last);
}
std::unique_ptr<THandle_Geom_Surface> StoredFaceSurface(const TTopoDS_Face& F) {
    auto location = TTopLoc_Location::Create();
    return THandle_Geom_Surface::CreateAsClass(TBRep_Tool::Surface(F, *location));
}

// ---- Adaptor shortcuts ----

std::unique_ptr<TBRepAdaptor_Curve> CreateCurveAdaptor(const TTopoDS_Edge& E) {
    return TBRepAdaptor_Curve::Create(E);
}
std::unique_ptr<TBRepAdaptor_Surface> CreateSurfaceAdaptor(const TTopoDS_Face& F) {
    return TBRepAdaptor_Surface::Create(F, true);
}
bool IsReversed(const TBRepAdaptor_Curve& A) {
    return IsReversedEdge(A.Edge());
}
bool IsReversed(const TBRepAdaptor_Surface& A) {
    return IsReversedFace(A.Face());
}
TMatrix LocationMatrix(const TBRepAdaptor_Curve& A) {
    return ShapeLocationMatrix(A.Edge());
}
TMatrix LocationMatrix(const TBRepAdaptor_Surface& A) {
    return ShapeLocationMatrix(A.Face());
}
bool CurveHasLocation(const TBRepAdaptor_Curve& A) {
    return !MatrixToTMSText(LocationMatrix(A)).empty();
}
bool SurfaceHasLocation(const TBRepAdaptor_Surface& A) {
    return !MatrixToTMSText(LocationMatrix(A)).empty();
}

namespace {
template <class C> TVector3D CurvePoint(const C& Curve, double U) {
    auto p = Tgp_Pnt::Create();
    Curve.D0(U, *p);
    return VectorFromPnt(*p);
}
template <class C> TVertex3D CurveVertex(const C& Curve, double U) {
    auto p = Tgp_Pnt::Create();
    auto v = Tgp_Vec::Create();
    // The derivative follows the growing parameter whatever the edge's orientation. For a reversed
    // edge, a caller who wants the direction of travel must negate it.
    Curve.D1(U, *p, *v);
    return {VectorFromPnt(*p), Normalized3D(VectorFromVec(*v))};
}
} // namespace

TVector3D PointAt(const TBRepAdaptor_Curve& A, double U) {
    return CurvePoint(A, U);
}
// A bare curve knows no edge, so no location is applied, unlike in the adaptor overload.
TVector3D PointAt(const TGeom_Curve& C, double U) {
    return CurvePoint(C, U);
}
TVertex3D VertexAt(const TBRepAdaptor_Curve& A, double U) {
    return CurveVertex(A, U);
}
TVertex3D VertexAt(const TGeom_Curve& C, double U) {
    return CurveVertex(C, U);
}

// N counts from 1, as the kernel's solutions do. A squared distance of 25 gives 5.
double Distance(const TExtrema_ExtCC& E, int32_t N) {
    return std::sqrt(E.SquareDistance(N));
}

std::unique_ptr<Tgp_Pnt> PointOnShape2Copy(const TBRepExtrema_DistShapeShape& D, int32_t N) {
    return D.PointOnShape2(N).Create_Copy();
}

void ToList(const TNCollection_Array1_Std<int32_t>& A, std::vector<int32_t>& List) {
    List.clear();
    // The clamp keeps a negative length from turning into a huge unsigned size.
    List.reserve(static_cast<size_t>(std::max(0, A.Length())));
    // Kernel arrays may start at any index, often 1, so the bounds are asked for: an array over 1
    // to 3 fills list places 0 to 2. With the upper bound below the lower, the list stays empty.
    for (int32_t i = A.Lower(); i <= A.Upper(); ++i) {
        List.push_back(A.Value(i));
    }
}
