// Copying the kernel's mesh of a shape into the tessellation model.
#include "occ.tess.builder.h"

#include <numbers>

#include "SysGeom3D.h"
#include "ocd.BRep.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.BRepMesh.h"
#include "ocd.GCPnts.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.Poly.h"

// Meshes the whole shape once in the kernel, then copies the result item by item: faces, then
// edges, then vertices. Each face records its point group in a map, and an edge lying on faces is
// stored as node numbers into such a group, so faces must come first. Edges without a face are
// sampled from their curve instead. Links between items are kept as list ids of the structure. A
// face without triangles is counted and makes the run return false, but the rest is still copied.
QV_RTTI_CLASS(occ.tess.builder, TOccTesselator) {}

using TKind = TTopAbs_ShapeEnum;

namespace {
// The mesher takes its angular limit in radians; 15 degrees is about 0.262.
constexpr double MeshAngleRad = 15 * std::numbers::pi / 180;

TVector3D VectorOf(const Tgp_Pnt& P) {
    return {P.X(), P.Y(), P.Z()};
}

// Returns a new list on each call, in map order, so the map can be refilled afterwards without
// changing lists already handed out.
std::unique_ptr<TOccTessItemBase::TIntList> IdsOf(const TOccMap& Map) {
    auto ids = std::make_unique<TOccTessItemBase::TIntList>();
    for (const auto& item : Map) {
        ids->push_back(item->Source()->ListId());
    }
    return ids;
}

// The surface point with its normal, which follows the face's orientation; the kernel
// values are made once per face.
class TSurfaceVertices {
public:
    TSurfaceVertices(const TTopoDS_Face& Face)
        : FAda(TBRepAdaptor_Surface::Create(Face, true)),
          FReversed(Face.Orientation() == TTopAbs_Orientation::TopAbs_REVERSED) {}
    TVertex3D At(double U, double V) {
        // D1 overwrites the three scratch objects on every call, which is why the result is copied
        // out of them as plain vectors.
        FAda->D1(U, V, *FP, *FDU, *FDV);
        TVector3D n =
            NormalizedCross3D({FDU->X(), FDU->Y(), FDU->Z()}, {FDV->X(), FDV->Y(), FDV->Z()});
        return {VectorOf(*FP), FReversed ? ScaleVector3D(n, -1) : n};
    }

private:
    std::unique_ptr<TBRepAdaptor_Surface> FAda;
    bool FReversed;
    std::unique_ptr<Tgp_Pnt> FP = Tgp_Pnt::Create();
    std::unique_ptr<Tgp_Vec> FDU = Tgp_Vec::Create();
    std::unique_ptr<Tgp_Vec> FDV = Tgp_Vec::Create();
};
} // namespace

TOccTesselator::TOccTesselator(TOccStructure* Structure, TOccTesselation* Tesselation)
    : FTesselation(Tesselation), FStructure(Structure) {}

// Defined here because the header only forward-declares the mesh class, and the unique_ptr needs
// the complete type to delete it.
TOccTesselator::~TOccTesselator() = default;

// One handler is shared by all tessellators; while it is empty, runs report nothing.
TOccTesselator::TProgressEvent& TOccTesselator::ProgressEvent() {
    static TProgressEvent event;
    return event;
}

bool TOccTesselator::Execute() {
    FTessItemCount = 0;
    FTessErrorCount = 0;
    if (FStructure->FaceList().empty() && FStructure->EdgeList().empty()) {
        throw eOccTesselator("structure is empty");
    }
    const double deflection = FTesselation->DeflectionMM();
    // The small margin lets a 0.1 that suffered rounding pass: 0.0999995 is accepted, 0.09 throws.
    if (deflection < 0.1 - 1e-6) {
        throw eOccTesselator(SafeFormat("deflection %.2f less than %.2f", {deflection, 0.1}));
    }
    QV_ASSERT(!FGlobalMesh);
    const TProgressEvent& progress = ProgressEvent();
    const int faceCount = static_cast<int>(FStructure->FaceList().size());
    if (progress) {
        progress(0, faceCount);
    }
    // The kernel stores the triangulations on the shape itself, where the later steps read them
    // back. The false makes the deflection an absolute length rather than relative to edge size;
    // the final true allows parallel meshing.
    FGlobalMesh = TBRepMesh_IncrementalMesh::Create(FStructure->Root()->Shape(), deflection, false,
                                                    MeshAngleRad, true);

    for (TOccFace* f : FStructure->FaceList()) {
        ++FTessItemCount;
        TOccMap edges(FStructure);
        edges.Init(f, TKind::TopAbs_EDGE);
        if (TessFace(f)) {
            // The lookup by list id finds the face that TessFace has just created, so this must
            // follow it. A failed face gets no edge list.
            FTesselation->GetFaceById(f->ListId())->SetEdgeList(IdsOf(edges));
        } else {
            ++FTessErrorCount;
        }
        if (progress) {
            progress(FTessItemCount, faceCount);
        }
    }

    TOccMap faces(FStructure);
    for (TOccEdge* e : FStructure->EdgeList()) {
        // The map is refilled for each edge and n is the number of faces found. An edge between
        // two cube sides gives 2 and an angle of about 1.571; with three or more faces, only the
        // first and last are compared.
        const int n = faces.Init(e, TKind::TopAbs_FACE);
        if (n == 0) {
            TessFreeEdge(e);
        } else if (n == 1) {
            TessEdgeOnFace(e, faces, 0);
        } else {
            const double angle = FaceAngle(e, static_cast<const TOccFace*>(faces.First()->Source()),
                                           static_cast<const TOccFace*>(faces.Last()->Source()));
            TessEdgeOnFace(e, faces, angle);
        }
    }

    TOccMap vertexFaces(FStructure);
    TOccMap vertexEdges(FStructure);
    for (TOccVertex* v : FStructure->VertexList()) {
        TessVertex(v, vertexFaces, vertexEdges);
    }
    return FTessErrorCount == 0;
}

bool TOccTesselator::TessFace(TOccFace* F) {
    const TTopoDS_Face& face = F->Shape();
    TSurfaceVertices surface(face);
    auto loc = TTopLoc_Location::Create();
    THandle_Poly_Triangulation& handle = TBRep_Tool::Triangulation(face, *loc);
    TOccTessPointGroup* group = FTesselation->CreatePointGroup(F);
    // Recorded before the triangle check, so a face without triangles still has a group and an
    // empty face in the tessellation. TessEdgeOnFace therefore tests the triangle count
    // separately.
    FPGDict[F] = group;
    TOccTessFace* tf = FTesselation->CreateFace(F);
    tf->Init(group, F->Attr());
    tf->Open();
    if (handle.IsNull() || handle.Triangulation().NbTriangles() < 1) {
        tf->Close();
        return false;
    }
    TPoly_Triangulation& tri = handle.Triangulation();
    for (int i = 1, n = tri.NbNodes(); i <= n; ++i) {
        const Tgp_Pnt2d& uv = tri.UVNode(i);
        const double u = uv.X(), v = uv.Y();
        // Points are evaluated on the surface from the node's parameters, not read from the
        // triangulation. Adding them in kernel order, from 1 to n, lets the triangles below use
        // their node numbers unchanged.
        group->Add(surface.At(u, v), u, v);
    }
    for (int i = 1, n = tri.NbTriangles(); i <= n; ++i) {
        int32_t a = 0, b = 0, c = 0;
        tri.Triangle(i).Get(a, b, c);
        tf->AddTriangleNormal(a, b, c);
    }
    tf->Close();
    return true;
}

// Fills Res only on success. It needs a triangulated face, an edge polygon of at least two nodes
// and a group recorded by TessFace. The node numbers refer to the face's triangulation and so fit
// its group directly.
bool TOccTesselator::TryEdgeNodes(const TOccEdge* E, const TOccFace* G, TEdgeNodes& Res) {
    auto loc = TTopLoc_Location::Create();
    THandle_Poly_Triangulation& tri = TBRep_Tool::Triangulation(G->Shape(), *loc);
    if (tri.IsNull()) {
        return false;
    }
    THandle_Poly_PolygonOnTriangulation& poly =
        TBRep_Tool::PolygonOnTriangulation(E->Shape(), tri, *loc);
    if (poly.IsNull() || poly.PolygonOnTriangulation().NbNodes() <= 1) {
        return false;
    }
    auto it = FPGDict.find(G);
    if (it == FPGDict.end()) {
        return false;
    }
    auto& nodes = poly.PolygonOnTriangulation().Nodes();
    Res.Poly = std::make_unique<TOccTessItemBase::TPoly>();
    for (int i = nodes.Lower(); i <= nodes.Upper(); ++i) {
        Res.Poly->push_back(nodes.Value(i));
    }
    Res.Group = it->second;
    return true;
}

void TOccTesselator::TessEdgeOnFace(TOccEdge* E, const TOccMap& Faces, double FaceAngle) {
    const auto* first = static_cast<const TOccFace*>(Faces.First()->Source());
    TEdgeNodes nodes;
    // Only the first face supplies the polygon. If it has no usable nodes or no triangles, the
    // edge is left out and not counted as an error.
    if (!TryEdgeNodes(E, first, nodes) ||
        FTesselation->GetFaceById(first->ListId())->TriaFanList().Count() == 0) {
        return;
    }
    TOccTessEdge* te = FTesselation->CreateEdge(E);
    te->Open(nodes.Group, TOccItem::TAttr(), FaceAngle);
    te->SetEdgePoly(std::move(nodes.Poly));
    te->SetFaceList(IdsOf(Faces));
    te->Close();
}

// Compares the two faces' normals node by node along the edge, in radians, and gives 0 if either
// face lacks nodes. The normals already follow face orientation; otherwise a smooth joint with one
// reversed face would read as about pi instead of 0.
double TOccTesselator::FaceAngle(const TOccEdge* E, const TOccFace* G1, const TOccFace* G2) {
    TEdgeNodes n1, n2;
    if (!TryEdgeNodes(E, G1, n1) || !TryEdgeNodes(E, G2, n2)) {
        return 0;
    }
    // Entry i of both polygons is taken as the same place on the edge, which requires equal
    // lengths.
    QV_ASSERT(n1.Poly->size() == n2.Poly->size());
    double res = 0;
    for (size_t i = 0; i < n1.Poly->size(); ++i) {
        const TVertex3D& p1 = n1.Group->GetItems((*n1.Poly)[i]);
        const TVertex3D& p2 = n2.Group->GetItems((*n2.Poly)[i]);
        const double d = Distance3D(p1.P, p2.P);
        const double a = AngleRad3D(p1.N, p2.N);
        if (d > 1.0 || a > res) {
            res = a;
        }
    }
    return res;
}

void TOccTesselator::TessFreeEdge(TOccEdge* E) {
    double first = 0, last = 0;
    auto curve = TBRep_Tool::Curve_Create(E->Shape(), first, last);
    auto ada = TGeomAdaptor_Curve::Create(*curve);
    auto params =
        TGCPnts_UniformDeflection::Create(*ada, FTesselation->DeflectionMM(), first, last, false);
    TOccTessPointGroup* group = FTesselation->CreatePointGroup(E);
    TOccTessEdge* te = FTesselation->CreateEdge(E);
    te->Open(group, E->Attr(), 0);
    auto poly = std::make_unique<TOccTessItemBase::TPoly>();
    // If sampling fails, the edge is still created and closed, with an empty polygon.
    if (params->IsDone()) {
        for (int i = 1, n = params->NbPoints(); i <= n; ++i) {
            const double t = params->Parameter(i);
            // No face means no normal, so it is zero; the curve parameter takes the place of u,
            // and v is 0. Add returns the index that the polygon stores.
            poly->push_back(group->Add({VectorOf(*ada->Create_Value(t)), ZeroVector3D}, t, 0));
        }
    }
    te->SetEdgePoly(std::move(poly));
    te->Close();
}

// Both maps are the caller's scratch space, and their previous content is replaced for each
// vertex.
void TOccTesselator::TessVertex(TOccVertex* V, TOccMap& Faces, TOccMap& Edges) {
    TOccTessVertex* tv = FTesselation->CreateVertex(V);
    tv->Init(VectorOf(*TBRep_Tool::Create_Pnt(V->Shape())));
    Faces.Init(V, TKind::TopAbs_FACE);
    tv->SetFaceList(IdsOf(Faces));
    Edges.Init(V, TKind::TopAbs_EDGE);
    tv->SetEdgeList(IdsOf(Edges));
}
