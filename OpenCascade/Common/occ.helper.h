// The shape vocabulary of the kernel tool layer: sub-shape enumeration by kind, the shape
// information text, and conversions between program vectors and matrices and kernel values.
//
// Enumerator factories are one-shot: a range-for, GetEnumerator, Count or Empty uses one up,
// and using it again fails an assertion. Enumerators hand out borrowed shapes, valid until the
// next MoveNext; each enumerator has its own wrapper, so nested loops do not disturb each other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SysWin.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepExtrema.h"
#include "ocd.Extrema.h"
#include "ocd.Geom.h"
#include "ocd.TopExp.h"
#include "ocd.TopoDS.h"
#include "ocd.collections.h"
#include "ocd.gp.h"

// ---- Enumeration ----

class TTopoDS_EnumFactory {
public:
    explicit TTopoDS_EnumFactory(const TTopoDS_Shape* _Shape) : FShape(_Shape) {}
    const TTopoDS_Shape* Shape() const { return FShape; }
    bool Used() const { return FUsed; }

protected:
    // Asserts that the factory serves its first and only use.
    void Use();

private:
    const TTopoDS_Shape* FShape;
    bool FUsed = false;
};

class TTopoDS_Custom_Enumerator {
public:
    QV_EXCEPTIONS(TTopoDS_Custom_Enumerator);
    TTopoDS_Custom_Enumerator(std::unique_ptr<TTopoDS_EnumFactory> _Factory,
                              const TTopoDS_Shape* _Shape);
    virtual ~TTopoDS_Custom_Enumerator() = default;
    TTopoDS_Custom_Enumerator(const TTopoDS_Custom_Enumerator&) = delete;
    TTopoDS_Custom_Enumerator& operator=(const TTopoDS_Custom_Enumerator&) = delete;

    // The first call stays on the walker's first position.
    bool MoveNext();
    const TTopoDS_Shape& Current() const { return GetCurrent(); }
    const TTopoDS_EnumFactory* Factory() const { return FFactory.get(); }

    // Range-for over the enumerator itself.
    struct TEnd {};
    template <class E> struct TIter {
        E* Enum;
        bool operator!=(TEnd) { return Enum->MoveNext(); }
        void operator++() {}
        decltype(auto) operator*() const { return Enum->Current(); }
    };

protected:
    virtual void DoNext() = 0;
    virtual bool DoMore() const = 0;
    virtual const TTopoDS_Shape& GetCurrent() const = 0;
    const TTopoDS_Shape& EnumShape() const { return *FShape; }

private:
    std::unique_ptr<TTopoDS_EnumFactory> FFactory;
    const TTopoDS_Shape* FShape;
    bool FNextBeforeMore = false;
};

// The direct sub-shapes, orientation and location accumulated.
class TTopoDS_Shape_Iterator : public TTopoDS_Custom_Enumerator {
public:
    TTopoDS_Shape_Iterator(std::unique_ptr<TTopoDS_EnumFactory> _Factory,
                           const TTopoDS_Shape* _Shape);
    TIter<TTopoDS_Shape_Iterator> begin() { return {this}; }
    TEnd end() { return {}; }

protected:
    void DoNext() override;
    bool DoMore() const override;
    const TTopoDS_Shape& GetCurrent() const override;

private:
    std::unique_ptr<TTopoDS_Iterator> FIterator;
};

// Every occurrence of a sub-shape of one kind, the shape itself included when of that kind.
class TTopoDS_Shape_Enumerator : public TTopoDS_Custom_Enumerator {
public:
    TTopoDS_Shape_Enumerator(std::unique_ptr<TTopoDS_EnumFactory> _Factory,
                             const TTopoDS_Shape* _Shape, TTopAbs_ShapeEnum _Kind);
    TTopAbs_ShapeEnum ShapeKind() const { return FShapeKind; }

protected:
    void DoNext() override;
    bool DoMore() const override;
    const TTopoDS_Shape& GetCurrent() const override;

private:
    std::unique_ptr<TTopExp_Explorer> FExplorer;
    TTopAbs_ShapeEnum FShapeKind;
};

// The typed enumerator and factory of one kind; TCast views a shape as the kind's class.
template <class TShape, TTopAbs_ShapeEnum Kind,
          std::unique_ptr<TShape> (*TCast)(const TTopoDS_Shape&)>
class TTopoDS_Kind_Enumerator : public TTopoDS_Shape_Enumerator {
public:
    TTopoDS_Kind_Enumerator(std::unique_ptr<TTopoDS_EnumFactory> _Factory,
                            const TTopoDS_Shape* _Shape)
        : TTopoDS_Shape_Enumerator(std::move(_Factory), _Shape, Kind) {}
    TShape& Current() {
        FCast = TCast(TTopoDS_Shape_Enumerator::Current());
        return *FCast;
    }
    TIter<TTopoDS_Kind_Enumerator> begin() { return {this}; }
    TEnd end() { return {}; }

private:
    std::unique_ptr<TShape> FCast;
};

template <class TEnumerator> class TTopoDS_Kind_EnumFactory : public TTopoDS_EnumFactory {
public:
    using TEnumeratorClass = TEnumerator;
    using TTopoDS_EnumFactory::TTopoDS_EnumFactory;

    std::unique_ptr<TEnumerator> GetEnumerator() {
        Use();
        auto owned = std::make_unique<TTopoDS_EnumFactory>(*this);
        return std::make_unique<TEnumerator>(std::move(owned), Shape());
    }
    int Count() {
        auto e = GetEnumerator();
        int n = 0;
        while (e->MoveNext()) {
            ++n;
        }
        return n;
    }
    bool Empty() { return !GetEnumerator()->MoveNext(); }

    // A range-for takes the factory's one enumerator and frees it at the end of the loop.
    typename TEnumerator::template TIter<TEnumerator> begin() {
        FRange = GetEnumerator();
        return FRange->begin();
    }
    typename TEnumerator::TEnd end() { return {}; }

private:
    std::unique_ptr<TEnumerator> FRange;
};

#define QV_OCC_SHAPE_KIND(Name, Kind)                                                              \
    using TTopoDS_##Name##_Enumerator =                                                            \
        TTopoDS_Kind_Enumerator<TTopoDS_##Name, Kind, &TTopoDS::Create_##Name>;                    \
    using TTopoDS_##Name##_EnumFactory = TTopoDS_Kind_EnumFactory<TTopoDS_##Name##_Enumerator>;

QV_OCC_SHAPE_KIND(Compound, TopAbs_COMPOUND)
QV_OCC_SHAPE_KIND(CompSolid, TopAbs_COMPSOLID)
QV_OCC_SHAPE_KIND(Solid, TopAbs_SOLID)
QV_OCC_SHAPE_KIND(Shell, TopAbs_SHELL)
QV_OCC_SHAPE_KIND(Face, TopAbs_FACE)
QV_OCC_SHAPE_KIND(Wire, TopAbs_WIRE)
QV_OCC_SHAPE_KIND(Edge, TopAbs_EDGE)
QV_OCC_SHAPE_KIND(Vertex, TopAbs_VERTEX)
#undef QV_OCC_SHAPE_KIND

TTopoDS_Compound_EnumFactory EnumerateCompounds(const TTopoDS_Shape& Shape);
TTopoDS_CompSolid_EnumFactory EnumerateCompSolids(const TTopoDS_Shape& Shape);
TTopoDS_Solid_EnumFactory EnumerateSolids(const TTopoDS_Shape& Shape);
TTopoDS_Shell_EnumFactory EnumerateShells(const TTopoDS_Shape& Shape);
TTopoDS_Face_EnumFactory EnumerateFaces(const TTopoDS_Shape& Shape);
TTopoDS_Wire_EnumFactory EnumerateWires(const TTopoDS_Shape& Shape);
TTopoDS_Edge_EnumFactory EnumerateEdges(const TTopoDS_Shape& Shape);
TTopoDS_Vertex_EnumFactory EnumerateVertices(const TTopoDS_Shape& Shape);
// The direct sub-shapes; no factory.
std::unique_ptr<TTopoDS_Shape_Iterator> EnumerateChildren(const TTopoDS_Shape& Shape);

// ---- Tests and text ----

bool IsNullShape(const TTopoDS_Shape* Shape);
// "type=TopAbs_SOLID_Solids=1_..." with the occurrence count of every kind present.
std::string ShapeInfoText(const TTopoDS_Shape& Shape);

// ---- Conversions ----

std::unique_ptr<Tgp_Trsf> TrsfFromMatrix(const TMatrix& M);
void SetTrsfMatrix(Tgp_Trsf& Trsf, const TMatrix& M);
TMatrix MatrixFromTrsf(const Tgp_Trsf& Trsf);
std::unique_ptr<TTopLoc_Location> LocationFromMatrix(const TMatrix& M);
TMatrix MatrixFromLocation(const TTopLoc_Location& Loc);
TMatrix ShapeLocationMatrix(const TTopoDS_Shape& Shape);
std::unique_ptr<Tgp_Pnt> PntFromVector(const TVector3D& V);
TVector3D VectorFromPnt(const Tgp_Pnt& P);
std::unique_ptr<Tgp_Vec> VecFromVector(const TVector3D& V);
TVector3D VectorFromVec(const Tgp_Vec& Vec);
std::unique_ptr<Tgp_Dir> DirFromVector(const TVector3D& V);
TVector3D VectorFromDir(const Tgp_Dir& Dir);
std::unique_ptr<Tgp_XYZ> XYZFromVector(const TVector3D& V);
std::unique_ptr<Tgp_Ax2> Ax2FromVectors(const TVector3D& P, const TVector3D& N);

std::unique_ptr<TBRepBuilderAPI_MakeVertex> MakeVertexBuilderAt(const TVector3D& V);
// Degeneration tolerance 0.01.
std::unique_ptr<TBRepBuilderAPI_MakeFace> MakeFaceBuilderOn(const THandle_Geom_Surface& Surface);

// ---- Shape shortcuts ----

std::unique_ptr<TTopoDS_Vertex> MakeVertex(const TVector3D& V);
std::unique_ptr<TTopoDS_Vertex> MakeVertexAtPnt(const Tgp_Pnt& P);
// A straight edge; coincident vertices are the kernel's error.
std::unique_ptr<TTopoDS_Edge> MakeEdgeBetween(const TTopoDS_Vertex& V1, const TTopoDS_Vertex& V2);

std::unique_ptr<TTopoDS_Edge> CopyEdge(const TTopoDS_Edge& E);
std::unique_ptr<TTopoDS_Face> CopyFace(const TTopoDS_Face& F);
// Reversed when E's orientation differs; an internal or external edge fails the assertion.
std::unique_ptr<TTopoDS_Edge> OrientedCopy(const TTopoDS_Edge& E, TTopAbs_Orientation Orientation);
// E with Ref's orientation, placed where Ref lies (E's own location dropped first).
std::unique_ptr<TTopoDS_Edge> PlacedCopy(const TTopoDS_Edge& E, const TTopoDS_Edge& Ref);
bool IsReversedEdge(const TTopoDS_Edge& E);
bool IsReversedFace(const TTopoDS_Face& F);

// A new handle on the edge's 3D curve as stored (without the edge's location) with the
// edge's range; a null handle for an edge without one.
std::unique_ptr<THandle_Geom_Curve> StoredEdgeCurve(const TTopoDS_Edge& E, double& First,
                                                    double& Last);
std::unique_ptr<THandle_Geom_Curve> StoredEdgeCurve(const TTopoDS_Edge& E);
// A new handle on the face's surface as stored, without the face's location.
std::unique_ptr<THandle_Geom_Surface> StoredFaceSurface(const TTopoDS_Face& F);

// ---- Adaptor shortcuts ----

// The edge's location is applied by the adaptor.
std::unique_ptr<TBRepAdaptor_Curve> CreateCurveAdaptor(const TTopoDS_Edge& E);
// Restricted to the face's boundaries.
std::unique_ptr<TBRepAdaptor_Surface> CreateSurfaceAdaptor(const TTopoDS_Face& F);
bool IsReversed(const TBRepAdaptor_Curve& A);
bool IsReversed(const TBRepAdaptor_Surface& A);
TMatrix LocationMatrix(const TBRepAdaptor_Curve& A);
TMatrix LocationMatrix(const TBRepAdaptor_Surface& A);
// Whether the location's transformation text is not empty.
bool CurveHasLocation(const TBRepAdaptor_Curve& A);
bool SurfaceHasLocation(const TBRepAdaptor_Surface& A);
TVector3D PointAt(const TBRepAdaptor_Curve& A, double U);
TVector3D PointAt(const TGeom_Curve& C, double U);
// P and the unit first derivative (a zero derivative stays zero).
TVertex3D VertexAt(const TBRepAdaptor_Curve& A, double U);
TVertex3D VertexAt(const TGeom_Curve& C, double U);
// The N-th extremum's distance.
double Distance(const TExtrema_ExtCC& E, int32_t N);
// A new point equal to the N-th solution on the second shape.
std::unique_ptr<Tgp_Pnt> PointOnShape2Copy(const TBRepExtrema_DistShapeShape& D, int32_t N);

// The list is emptied and filled from the lower to the upper index.
void ToList(const TNCollection_Array1_Std<int32_t>& A, std::vector<int32_t>& List);
