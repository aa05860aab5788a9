// Geometry utilities on structure and tessellation: look-ups, point tests, edges ordered into
// wires and plane sections of faces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "SysBase.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"
#include "ocd.BRep.h"
#include "ocd.BRepAlgoAPI.h"
#include "ocd.ShapeAnalysis.h"
#include "ocd.TopExp.h"
#include "ocd.gp.h"
#include "occ.helper.h"
#include "occ.tools.intersectors.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.rk.h"
#include "occ.tools.kernel.h"

namespace {
// Answers questions about a part from its structure, the tree of wires, edges and vertices, and
// from its tessellation, whose items point back to structure nodes. Two larger operations build
// new shapes: SortedWire chains loose edges into wires, and ShapePlaneCut sections the faces of a
// shape one by one. Both gather their result in a compound, assign it to Dest and can keep a
// caller's object list in step with the edges through ReplaceEntries. The tolerances here are
// shared by these routines.
constexpr double WireTolerance = 0.01;
// The comparison is strict, so a point counts as on the edge below 0.009999, just inside the wire
// tolerance.
constexpr double OnEdgeDistance = 0.01 - 1e-6;
constexpr double TwinEdgeDistance = 1e-6;
// The one status that WireOrderOk refuses; other values, negative ones too, let the sorting go on.
constexpr int8_t WireOrderFailed = -10;

// Tessellation items without a structure node never match.
template <class TTess, class TNode, class TGet>
TTess* FindTessItem(const std::vector<std::unique_ptr<TTess>>& List, const TNode* Node, TGet Get) {
    // Without this test a null Node would equal the null node of the first unlinked item and
    // return that item.
    if (!Node) {
        return nullptr;
    }
    for (const auto& item : List) {
        if ((item.get()->*Get)() == Node) {
            return item.get();
        }
    }
    return nullptr;
}

// Puts the kept entries of an owning or borrowing list in the given order; an owning list
// frees the others.
void ReplaceEntries(TObjectList& List, const std::vector<TObject*>& Kept) {
    // Collected while the list still holds its entries, as Clear below forgets them.
    std::vector<TObject*> dropped;
    for (TObject* obj : List) {
        if (obj && std::find(Kept.begin(), Kept.end(), obj) == Kept.end()) {
            dropped.push_back(obj);
        }
    }
    // Ownership is switched off around Clear, or an owning list would free the very objects that
    // are added again below.
    const bool owns = List.OwnsObjects();
    List.SetOwnsObjects(false);
    List.Clear();
    for (TObject* obj : Kept) {
        List.Add(obj);
    }
    List.SetOwnsObjects(owns);
    // The dropped objects are in no list any more, so they are freed by hand.
    if (owns) {
        for (TObject* obj : dropped) {
            delete obj;
        }
    }
}
} // namespace

// Adds up the tessellation faces and turns square millimetres into square metres: 2,500,000 mm²
// gives 2.5. A null object counts as 0.
double TOccUtilsRK::GetTotalAreaQM(TOccObject* OccObj) {
    if (!OccObj) {
        return 0;
    }
    double sum = 0;
    for (const auto& face : OccObj->Tesselation().FaceList()) {
        sum += face->AreaMM2() * 1e-6;
    }
    return sum;
}

// The comparison is exact, including case, and the first of several wires with the same name wins.
TOccWire* TOccUtilsRK::FindWireByName(const std::string& S, TOccObject& OccObj) {
    for (TOccWire* wire : OccObj.Structure().WireList()) {
        if (wire->ShortName() == S) {
            return wire;
        }
    }
    return nullptr;
}

TOccTessFace* TOccUtilsRK::GetTessFace(TOccObject& FTS, const TOccFace* Face) {
    return FindTessItem(FTS.Tesselation().FaceList(), Face, &TOccTessFace::Face);
}

TOccTessVertex* TOccUtilsRK::GetTessVertex(TOccObject& FTS, const TOccVertex* Vertex) {
    return FindTessItem(FTS.Tesselation().VertexList(), Vertex, &TOccTessVertex::Vertex);
}

TOccTessEdge* TOccUtilsRK::GetTessEdge(TOccObject& FTS, const TOccEdge* Edge) {
    return FindTessItem(FTS.Tesselation().EdgeList(), Edge, &TOccTessEdge::Edge);
}

// The outer wire is the face's first child, compared by address: another wire object of the same
// shape does not count.
bool TOccUtilsRK::IsOuterWire(const TOccWire& W, const TOccFace& F) {
    return !W.ParentList().empty() && F.ChildCount() > 0 && F.GetChild(0) == &W;
}

// A wire can have several parents; being the outer wire of one face is enough, and parents that
// are not faces are passed over.
bool TOccUtilsRK::IsOuterWire(const TOccWire& W) {
    for (const TOccItem* parent : W.ParentList()) {
        const auto* face = dynamic_cast<const TOccFace*>(parent);
        if (face && IsOuterWire(W, *face)) {
            return true;
        }
    }
    return false;
}

// Expresses CheckP in a frame whose axes are two sides of the rectangle, so inside means both
// coordinates lie between 0 and 1. Only the first three vertices are read, and they must be
// consecutive corners.
bool TOccUtilsRK::IsInnerPnt(TOccObject& OccWireObj, const TVector3D& CheckP, bool CheckZ,
                             double _Eps) {
    const auto& vertices = OccWireObj.Structure().VertexList();
    QV_ASSERT_MSG(vertices.size() >= 3, "TOccUtilsRK.IsInnerPnt: three corners expected");
    const TVector3D v0 = TOccTools::Vector3D(vertices[0]->Shape());
    const TVector3D v1 = TOccTools::Vector3D(vertices[1]->Shape());
    const TVector3D v2 = TOccTools::Vector3D(vertices[2]->Shape());
    const double lu = Distance3D(v1, v0);
    // Spanned by the two sides that meet at v1: the second one starts at v1, not at v0, or
    // the frame would be sheared along the diagonal and miss half the rectangle.
    const double lv = Distance3D(v2, v1);
    QV_ASSERT_MSG(lu > 0 && lv > 0, "TOccUtilsRK.IsInnerPnt: degenerate rectangle");
    const TVector3D l =
        THNFSystem3D::CreatePUV(v0, SubtractVector3D(v1, v0), SubtractVector3D(v2, v1))
            .Lambda(CheckP);
    // _Eps is a length while the coordinates are fractions of a side, hence the division. With
    // sides 100 and 50 and _Eps 0.01, eu is 0.0001 and ev 0.0002; a point at 100.005 along the
    // first side has l[0] = 1.00005 and still passes.
    const double eu = _Eps / lu, ev = _Eps / lv;
    if (l[0] < -eu || l[0] > 1 + eu || l[1] < -ev || l[1] > 1 + ev) {
        return false;
    }
    // The bound across the plane is fixed and does not follow _Eps.
    return !CheckZ || std::fabs(l[2]) < 1e-6;
}

bool TOccUtilsRK::IsPntOnEdge(const TTopoDS_Edge& Edge, const TVector3D& P) {
    TOccPerpendicOnShapeEdges foot;
    foot.SetShape(Edge);
    return foot.Execute(P) && foot.Dist() < OnEdgeDistance;
}

// Needs Execute to succeed for both points; unlike IsPntOnEdge it compares no distance.
bool TOccUtilsRK::IsPntPairOnEdge(const TTopoDS_Edge& Edge, const TVector3D& P1,
                                  const TVector3D& P2) {
    TOccPerpendicOnShapeEdges foot;
    foot.SetShape(Edge);
    return foot.Execute(P1) && foot.Execute(P2);
}

bool TOccUtilsRK::WireOrderOk(int8_t Status) {
    if (Status == WireOrderFailed) {
        ShowErrorFmt("Wire-Sort fehlgeschlagen: %d", {static_cast<int>(Status)});
        return false;
    }
    return true;
}

// Feeds the end points of the edges to the kernel's wire ordering, then builds one wire per chain
// from copies. List, when given, runs parallel to the source edges and is put into the sorted
// order. Dest and List are changed only after every chain has given a wire, so an earlier false
// leaves both as they were.
bool TOccUtilsRK::SortedWire(TOccObject& Source, TOccObject& Dest, int8_t& Status,
                             TObjectList* List) {
    const auto& edges = Source.Structure().EdgeList();
    auto order = TShapeAnalysis_WireOrder::Create(true, WireTolerance);
    for (const TOccEdge* edge : edges) {
        const TTopoDS_Edge& e = edge->Shape();
        // The flag makes the vertices follow the edge's orientation, so a reversed edge enters the
        // ordering in the direction it is really run through.
        const TVector3D p1 = TOccTools::Vector3D(*TTopExp::Create_FirstVertex(e, true));
        const TVector3D p2 = TOccTools::Vector3D(*TTopExp::Create_LastVertex(e, true));
        order->Add(*Tgp_XYZ::Create(p1[0], p1[1], p1[2]), *Tgp_XYZ::Create(p2[0], p2[1], p2[2]));
    }
    *order->KeepLoopsMode() = 1;
    order->Perform(false);
    Status = static_cast<int8_t>(order->Status());
    if (!WireOrderOk(Status)) {
        return false;
    }
    // Splits the ordered edges wherever the gap between neighbours exceeds the tolerance.
    order->SetChains(WireTolerance);
    TOccCompoundBuilder wires;
    std::vector<TObject*> collected;
    for (int k = 1; k <= order->NbChains(); ++k) {
        int32_t first = 0, last = 0;
        order->Chain(k, first, last);
        // An empty chain is skipped, as a wire maker without edges is never done and would fail
        // the whole call.
        if (first > last) {
            continue;
        }
        auto maker = TBRepBuilderAPI_MakeWire::Create();
        for (int j = first; j <= last; ++j) {
            const int o = order->Ordered(j);
            // Ordered gives the number of the edge counted from 1, negative when it must be
            // turned: -3 means index 2, reversed. The numbers follow the order of the Add calls
            // above.
            const int index = std::abs(o) - 1;
            if (List && index < List->Count()) {
                collected.push_back(List->Items(index));
            }
            // A copy: the source structure keeps its edges as they are.
            auto edge = edges.at(index)->Shape().Create_Copy();
            if (o < 0) {
                edge->Reverse();
            }
            maker->Add(*edge);
        }
        if (!maker->IsDone()) {
            GlobalLogger().Error("%s.%s: chain %d gives no wire, error %d, status %d",
                                 {"TOccUtilsRK", "SortedWire", k, static_cast<int>(maker->Error()),
                                  static_cast<int>(Status)});
            return false;
        }
        wires.AddShape(maker->Wire());
    }
    Dest.AssignShape(wires.Shape());
    // Entries follow the edges: for the order 3, 1, -2 the list becomes its former third, first
    // and second entry. Entries that belong to no edge are dropped.
    if (List) {
        ReplaceEntries(*List, collected);
    }
    // Without a single wire the answer is false, although Dest has been assigned by then.
    return !EnumerateWires(*Dest.Shape()).Empty();
}

// Cuts each face separately so that every section edge can be traced to its face. FaceRefList gets
// one face copy per edge, in edge order. The result says that at least one section was computed,
// not that edges remain in Dest.
bool TOccUtilsRK::ShapePlaneCut(TOccObject& Dest, const TTopoDS_Shape& Shape, const TVector4D& HNF1,
                                TObjectList* FaceRefList) {
    Dest.Clear();
    // Entries the caller had put in the list stay in front of the new ones.
    const int base = FaceRefList ? FaceRefList->Count() : 0;
    auto plane = Tgp_Pln::Create(HNF1[0], HNF1[1], HNF1[2], HNF1[3]);
    TOccCompoundBuilder sections;
    bool res = false;
    for (auto& face : EnumerateFaces(Shape)) {
        // The last argument postpones the computation, so that the two settings below are in force
        // when Build runs.
        auto section = TBRepAlgoAPI_Section::Create(face, *plane, false);
        section->Approximation(true);
        section->ComputePCurveOn1(true);
        section->Build();
        if (!section->IsDone()) {
            continue;
        }
        sections.AddShape(section->Shape());
        res = true;
        if (FaceRefList) {
            const int n = EnumerateEdges(section->Shape()).Count();
            for (int i = 0; i < n; ++i) {
                // The copy is released to the list as a raw pointer, one for each edge, so entry
                // base + i belongs to edge i.
                FaceRefList->Add(face.Create_Copy().release());
            }
        }
    }
    Dest.AssignShape(sections.Shape());

    // An edge on the border of two cut faces comes once from each of them.
    std::vector<std::unique_ptr<TTopoDS_Edge>> edges;
    for (auto& edge : EnumerateEdges(*Dest.Shape())) {
        edges.push_back(edge.Create_Copy());
    }
    std::vector<TVector3D> mids;
    for (const auto& edge : edges) {
        mids.push_back(TOccTools::GetEdgeMidPoint(*edge));
    }
    std::vector<bool> twin(edges.size(), false);
    bool found = false;
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            if (Distance3D(mids[i], mids[j]) <= TwinEdgeDistance) {
                // Both edges are marked, so neither of a pair stays in the result; midpoints 5e-7
                // apart already make a pair.
                twin[i] = twin[j] = true;
                found = true;
            }
        }
    }
    if (found) {
        TOccCompoundBuilder kept;
        std::vector<TObject*> keptFaces;
        // base is above 0 only when a list was given, so the pointer is not null inside this loop.
        for (int i = 0; i < base; ++i) {
            keptFaces.push_back(FaceRefList->Items(i));
        }
        for (size_t i = 0; i < edges.size(); ++i) {
            if (twin[i]) {
                continue;
            }
            kept.AddShape(*edges[i]);
            // With two earlier entries, edge 3 has its face at index 5.
            const int ref = base + static_cast<int>(i);
            if (FaceRefList && ref < FaceRefList->Count()) {
                keptFaces.push_back(FaceRefList->Items(ref));
            }
        }
        Dest.AssignShape(kept.Shape());
        if (FaceRefList) {
            // Takes out the faces of the removed edges, so list and edges match again.
            ReplaceEntries(*FaceRefList, keptFaces);
        }
    }
    return res;
}
