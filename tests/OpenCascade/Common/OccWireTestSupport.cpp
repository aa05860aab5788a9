// Readings of kernel shapes for the tool layer's tests.
#include "OccWireTestSupport.h"

#include <cmath>
#include <sstream>

#include "ocd.BRepAdaptor.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.gp.h"

namespace {
TVector3D ToVector(const Tgp_Pnt& P) {
    return {P.X(), P.Y(), P.Z()};
}
} // namespace

// The explorer visits an edge once per occurrence, so an edge shared by two faces is listed twice.
std::vector<TEdgeInfo> EdgesOf(const TTopoDS_Shape& S) {
    std::vector<TEdgeInfo> result;
    auto ex = TTopExp_Explorer::Create(S, TopAbs_EDGE, TopAbs_SHAPE);
    for (; ex->More(); ex->Next()) {
        auto curve = TBRepAdaptor_Curve::Create(TTopoDS::Edge(ex->Current()));
        TEdgeInfo info;
        // Everything that is not a circle counts as a line here, an ellipse or a spline included.
        info.Arc = curve->GetType() == GeomAbs_Circle;
        if (info.Arc) {
            info.Radius = curve->Create_Circle()->Radius();
        }
        // The ends follow the curve's parameter, not the edge's orientation: a reversed edge still
        // reports the same P1 and P2.
        info.P1 = ToVector(*curve->Create_Value(curve->FirstParameter()));
        info.P2 = ToVector(*curve->Create_Value(curve->LastParameter()));
        result.push_back(info);
    }
    return result;
}

// Passing TopAbs_SHAPE as Avoid excludes nothing. A box has 12 edges but gives 24 occurrences, as
// each edge belongs to two faces.
int Occurrences(const TTopoDS_Shape& S, TTopAbs_ShapeEnum Kind, TTopAbs_ShapeEnum Avoid) {
    int n = 0;
    for (auto ex = TTopExp_Explorer::Create(S, Kind, Avoid); ex->More(); ex->Next()) {
        ++n;
    }
    return n;
}

std::string EdgeKinds(const TTopoDS_Shape& S) {
    int lines = 0, arcs = 0;
    for (const auto& e : EdgesOf(S)) {
        (e.Arc ? arcs : lines)++;
    }
    std::ostringstream out;
    out << lines << " lines, " << arcs << " arcs";
    return out.str();
}

// The search stops at the first match; otherwise the vertices gathered on the way go into the
// failure message.
testing::AssertionResult HasVertex(const TTopoDS_Shape& S, double X, double Y, double Z) {
    std::ostringstream seen;
    auto ex = TTopExp_Explorer::Create(S, TopAbs_VERTEX, TopAbs_SHAPE);
    for (; ex->More(); ex->Next()) {
        auto p = TBRep_Tool::Create_Pnt(TTopoDS::Vertex(ex->Current()));
        if (std::hypot(p->X() - X, p->Y() - Y, p->Z() - Z) < 1e-6) {
            return testing::AssertionSuccess();
        }
        seen << " (" << p->X() << ", " << p->Y() << ", " << p->Z() << ")";
    }
    return testing::AssertionFailure()
           << "no vertex at (" << X << ", " << Y << ", " << Z << "); vertices:" << seen.str();
}

// A and B must differ, because the kernel builds no edge between coinciding points. The copy lets
// the edge outlive the maker, which is local to this function.
std::unique_ptr<TTopoDS_Edge> LineEdge(const TVector3D& A, const TVector3D& B) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(*Tgp_Pnt::Create(A[0], A[1], A[2]),
                                                  *Tgp_Pnt::Create(B[0], B[1], B[2]));
    return maker->Edge().Create_Copy();
}
