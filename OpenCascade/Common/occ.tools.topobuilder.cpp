// Collects shapes into one kernel compound through the low-level topology builder.
#include "occ.tools.topobuilder.h"

#include <vector>

#include "ocd.TopExp.h"

// Grows one kernel compound from shapes, bare curves and bare surfaces handed in one after
// another. The constructor makes the compound, each Add call hangs something into it, and Shape
// lends it out at any time. The counts returned let a caller sum up what was added.
QV_RTTI_CLASS(occ.tools.topobuilder, TOccCompoundBuilder) {}

namespace {
// Edges and faces made on bare geometry carry this tolerance.
constexpr double GeometryTolerance = 0.01;
} // namespace

TOccCompoundBuilder::TOccCompoundBuilder()
    : FBuilder(TBRep_Builder::Create()), FCompound(TTopoDS_Compound::Create()) {
    // A fresh TopoDS compound is null, and the kernel raises when something is added to it before
    // this call.
    FBuilder->MakeCompound(*FCompound);
}

TOccCompoundBuilder::~TOccCompoundBuilder() {
    // The builder goes first; implicit destruction would run in reverse order of declaration and
    // drop the compound first.
    FBuilder.reset();
    FCompound.reset();
}

int TOccCompoundBuilder::AddShape(const TTopoDS_Shape& _Shape) {
    FBuilder->Add(*FCompound, _Shape);
    return 1;
}

void TOccCompoundBuilder::AddFace(const TTopoDS_Face& _Face) {
    FBuilder->Add(*FCompound, _Face);
}

int TOccCompoundBuilder::AddAll(const TTopoDS_Shape& _Shape, TTopAbs_ShapeEnum _Kind) {
    // Collected first: the explorer must not walk a compound that grows under it.
    std::vector<std::unique_ptr<TTopoDS_Shape>> found;
    auto ex = TTopExp_Explorer::Create(_Shape, _Kind, TopAbs_SHAPE);
    for (; ex->More(); ex->Next()) {
        // Copied because the explorer moves on with Next. A face shared by two solids is met twice
        // and therefore added and counted twice.
        found.push_back(ex->Current().Create_Copy());
    }
    for (const auto& s : found) {
        FBuilder->Add(*FCompound, *s);
    }
    return static_cast<int>(found.size());
}

int TOccCompoundBuilder::AddFaces(const TTopoDS_Shape& _Shape) {
    return AddAll(_Shape, TopAbs_FACE);
}

int TOccCompoundBuilder::AddSolids(const TTopoDS_Shape& _Shape) {
    return AddAll(_Shape, TopAbs_SOLID);
}

int TOccCompoundBuilder::AddCurve(const THandle_Geom_Curve& _Curve) {
    auto edge = TTopoDS_Edge::Create();
    FBuilder->MakeEdge(*edge, _Curve, GeometryTolerance);
    FBuilder->Add(*FCompound, *edge);
    return 1;
}

int TOccCompoundBuilder::AddSurface(const THandle_Geom_Surface& _Surface) {
    auto face = TTopoDS_Face::Create();
    FBuilder->MakeFace(*face, _Surface, GeometryTolerance);
    FBuilder->Add(*FCompound, *face);
    return 1;
}

std::unique_ptr<TTopoDS_Shape> TOccCompoundBuilder::CreateEmpty() {
    TOccCompoundBuilder builder;
    // The local builder dies on return, so the caller gets a copy.
    return builder.Shape().Create_Copy();
}
