// The geometry utilities on structure and tessellation: look-ups, point tests, edges ordered
// into wires and plane sections of faces.
#include <gtest/gtest.h>

#include <set>

#include "OccWireTestSupport.h"
#include "SysUiHook.h"
#include "ocd.gp.h"
#include "occ.tools.profiles.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.boolops.h"
#include "occ.utils.rk.h"

namespace {
class OccUtilsRKTopo : public OcdShapeTest {
protected:
    // Loose edges in one compound, in the given order.
    static void LooseEdges(TOccObject& Obj, const std::vector<std::pair<TVector3D, TVector3D>>& E) {
        TOccCompoundBuilder b;
        for (const auto& [a, c] : E) {
            b.AddShape(*LineEdge(a, c));
        }
        Obj.AssignShape(b.Shape());
    }
};

// Tells the list entries apart after a reordering.
class TMark : public TObject {
public:
    explicit TMark(int N) : FN(N) {}
    int FN;
};

TEST_F(OccUtilsRKTopo, SortedWireJoinsTwoLoopsAndReordersTheList) {
    // Two squares, their edges mixed, two of them running against the loop.
    TOccObject source;
    LooseEdges(source, {{{0, 0, 0}, {10, 0, 0}},
                        {{20, 0, 0}, {30, 0, 0}},
                        {{10, 10, 0}, {10, 0, 0}}, // against
                        {{30, 0, 0}, {30, 10, 0}},
                        {{10, 10, 0}, {0, 10, 0}},
                        {{30, 10, 0}, {20, 10, 0}},
                        {{0, 0, 0}, {0, 10, 0}}, // against
                        {{20, 10, 0}, {20, 0, 0}}});
    std::vector<TTopAbs_Orientation> before;
    for (const TOccEdge* e : source.Structure().EdgeList()) {
        before.push_back(e->Shape().Orientation());
    }
    TObjectList marks(true);
    for (int i = 0; i < 8; ++i) {
        marks.Add(new TMark(i));
    }
    TOccObject dest;
    int8_t status = 99;
    ASSERT_TRUE(TOccUtilsRK::SortedWire(source, dest, status, &marks));
    EXPECT_NE(-10, status);
    ASSERT_EQ(2, Occurrences(*dest.Shape(), TopAbs_WIRE));
    for (int w = 1; w <= 2; ++w) {
        auto wire = OcdShapeKernel::Sub(*dest.Shape(), TopAbs_WIRE, w);
        EXPECT_EQ(4, Occurrences(*wire, TopAbs_EDGE)) << "wire " << w;
        // A closed loop of four edges has four distinct corners.
        EXPECT_EQ(4, OcdShapeKernel::Count(*wire, TopAbs_VERTEX)) << "wire " << w;
    }
    // The list follows the wires: first the four edges of one square, then the other's.
    ASSERT_EQ(8, marks.Count());
    std::set<int> seen, firstHalf;
    for (int i = 0; i < 8; ++i) {
        const int n = static_cast<TMark*>(marks.Items(i))->FN;
        seen.insert(n);
        if (i < 4) {
            firstHalf.insert(n % 2);
        }
    }
    EXPECT_EQ(8u, seen.size());
    EXPECT_EQ(1u, firstHalf.size()) << "even entries are the first square, odd the second";
    // Reversed edges are copies: the source keeps its own.
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i], source.Structure().EdgeList()[i]->Shape().Orientation()) << i;
    }
}

TEST_F(OccUtilsRKTopo, SortedWireReportsAChainThatGivesNoWire) {
    // Within the order's tolerance, but too far apart for the wire to join the ends.
    TOccObject source;
    LooseEdges(source, {{{0, 0, 0}, {10, 0, 0}}, {{10.005, 0, 0}, {20, 0, 0}}});
    TOccObject dest("kept");
    auto box = OcdShapeKernel::Box(0, 0, 0, 1, 1, 1);
    dest.AssignShape(*box);
    TObjectList marks(true);
    marks.Add(new TMark(0));
    marks.Add(new TMark(1));
    int8_t status = 99;
    EXPECT_FALSE(TOccUtilsRK::SortedWire(source, dest, status, &marks));
    EXPECT_NE(99, status);
    EXPECT_TRUE(dest.Shape()->IsSame(*box)) << "nothing half-done reaches Dest";
    EXPECT_EQ(0, static_cast<TMark*>(marks.Items(0))->FN);
}

TEST_F(OccUtilsRKTopo, FailedWireOrderIsShown) {
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    for (int8_t ok : {0, 1, -1, -2}) {
        EXPECT_TRUE(TOccUtilsRK::WireOrderOk(ok)) << int(ok);
    }
    EXPECT_TRUE(hook.Shown.empty());
    EXPECT_FALSE(TOccUtilsRK::WireOrderOk(-10));
    ASSERT_EQ(1u, hook.Shown.size());
    EXPECT_EQ("Wire-Sort fehlgeschlagen: -10", hook.Shown[0].Text);
}

TEST_F(OccUtilsRKTopo, InnerPointsOfTheRectangle) {
    // Corners (5, 2.5), (-5, 2.5), (-5, -2.5), (5, -2.5) in this order.
    TOccObject rect;
    rect.AssignShape(*RectangleProfile(10, 5));
    struct TCase {
        const char* Why;
        TVector3D P;
        bool CheckZ;
        double Eps;
        bool Inside;
    };
    const TCase cases[] = {
        {"centre", {0, 0, 0}, true, 0, true},
        {"near the fourth corner, which the first three do not name", {4, -2, 0}, true, 0, true},
        {"beyond the fourth corner along the diagonal", {-15, -2, 0}, false, 0, false},
        {"just outside, within the margin", {5.05, 0, 0}, true, 0.1, true},
        {"just outside, beyond the margin", {5.05, 0, 0}, true, 0.01, false},
        {"above the plane, height not checked", {1, 1, 3}, false, 0, true},
        {"above the plane, height checked", {1, 1, 3}, true, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Inside, TOccUtilsRK::IsInnerPnt(rect, c.P, c.CheckZ, c.Eps)) << c.Why;
    }
    TOccObject line;
    LooseEdges(line, {{{0, 0, 0}, {10, 0, 0}}});
    EXPECT_THROW(TOccUtilsRK::IsInnerPnt(line, {1, 0, 0}, false, 0), EAssertionFailed);
}

TEST_F(OccUtilsRKTopo, PointsOnAnEdge) {
    auto edge = LineEdge({0, 0, 0}, {10, 0, 0});
    EXPECT_TRUE(TOccUtilsRK::IsPntOnEdge(*edge, {5, 0.0099, 0}));
    EXPECT_FALSE(TOccUtilsRK::IsPntOnEdge(*edge, {5, 0.01, 0}));
    EXPECT_FALSE(TOccUtilsRK::IsPntOnEdge(*edge, {5, 0, 1}));
    // A pair needs feet only, however far the points are.
    EXPECT_TRUE(TOccUtilsRK::IsPntPairOnEdge(*edge, {5, 30, 0}, {2, 0, -40}));
}

TEST_F(OccUtilsRKTopo, AreaAndLookUpsBetweenStructureAndTessellation) {
    EXPECT_EQ(0, TOccUtilsRK::GetTotalAreaQM(nullptr));
    TOccObject box;
    box.AssignShape(*OcdShapeKernel::Box(0, 0, 0, 100, 200, 300));
    ASSERT_TRUE(box.TryValidateTess());
    EXPECT_NEAR(0.22, TOccUtilsRK::GetTotalAreaQM(&box), 1e-9);

    TOccStructure& s = box.Structure();
    TOccTessFace* face = TOccUtilsRK::GetTessFace(box, s.FaceList()[3]);
    ASSERT_TRUE(face);
    EXPECT_EQ(s.FaceList()[3], face->Face());
    TOccTessEdge* edge = TOccUtilsRK::GetTessEdge(box, s.EdgeList()[5]);
    ASSERT_TRUE(edge);
    EXPECT_EQ(s.EdgeList()[5], edge->Edge());
    TOccTessVertex* vertex = TOccUtilsRK::GetTessVertex(box, s.VertexList()[7]);
    ASSERT_TRUE(vertex);
    EXPECT_EQ(s.VertexList()[7], vertex->Vertex());

    TOccObject other;
    other.AssignShape(*OcdShapeKernel::Box(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(TOccUtilsRK::GetTessFace(box, other.Structure().FaceList()[0]));
    EXPECT_FALSE(TOccUtilsRK::GetTessEdge(box, nullptr));

    TOccWire* third = s.WireList()[2];
    EXPECT_EQ(third, TOccUtilsRK::FindWireByName(third->ShortName(), box));
    EXPECT_FALSE(TOccUtilsRK::FindWireByName(third->ShortName() + " ", box));
    EXPECT_FALSE(TOccUtilsRK::FindWireByName("", box));
}

TEST_F(OccUtilsRKTopo, OuterWireIsTheFirstOfItsFace) {
    // A plate with a round hole: its top and bottom faces have two wires each.
    TOccObject plate("plate"), pin("pin");
    plate.AssignShape(*OcdShapeKernel::Box(-10, -10, 0, 20, 20, 5));
    pin.AssignShape(*OcdShapeKernel::Cylinder(3, 5));
    std::unique_ptr<TOccObject> holed;
    ASSERT_TRUE(TOccBoolOps::Cut(plate, pin, holed));
    const TOccFace* twoWires = nullptr;
    const TOccFace* otherFace = nullptr;
    for (const TOccFace* f : holed->Structure().FaceList()) {
        (f->ChildCount() == 2 && !twoWires ? twoWires : otherFace) = f;
    }
    ASSERT_TRUE(twoWires && otherFace);
    const TOccWire& outer = *twoWires->ChildList()[0];
    const TOccWire& inner = *twoWires->ChildList()[1];
    EXPECT_TRUE(TOccUtilsRK::IsOuterWire(outer, *twoWires));
    EXPECT_FALSE(TOccUtilsRK::IsOuterWire(inner, *twoWires));
    EXPECT_FALSE(TOccUtilsRK::IsOuterWire(outer, *otherFace));
    EXPECT_TRUE(TOccUtilsRK::IsOuterWire(outer));
    EXPECT_FALSE(TOccUtilsRK::IsOuterWire(inner));
}

TEST_F(OccUtilsRKTopo, PlaneCutDropsBothSectionsAlongASharedEdge) {
    // The plane x + z = 10 runs through two edges of the cube, each shared by two faces, and
    // across the two side faces y = 0 and y = 10.
    auto cube = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    TOccObject dest;
    TObjectList faces(true);
    faces.Add(new TMark(7)); // the caller's own entry stays in front
    ASSERT_TRUE(TOccUtilsRK::ShapePlaneCut(dest, *cube, {1, 0, 1, -10}, &faces));
    ASSERT_EQ(2, Occurrences(*dest.Shape(), TopAbs_EDGE)) << EdgeKinds(*dest.Shape());
    ASSERT_EQ(3, faces.Count());
    EXPECT_EQ(7, static_cast<TMark*>(faces.Items(0))->FN);
    for (int i = 0; i < 2; ++i) {
        auto edge = OcdShapeKernel::Sub(*dest.Shape(), TopAbs_EDGE, i + 1);
        const double y = TOccTools::GetEdgeMidPoint(TTopoDS::Edge(*edge))[1];
        EXPECT_TRUE(y == 0 || y == 10) << "a diagonal of a side face, not y = " << y;
        EXPECT_TRUE(HasVertex(*edge, 10, y, 0));
        EXPECT_TRUE(HasVertex(*edge, 0, y, 10));
        // Its face reference is the side face it lies on.
        auto* face = dynamic_cast<TTopoDS_Face*>(faces.Items(i + 1));
        ASSERT_TRUE(face);
        EXPECT_TRUE(HasVertex(*face, 0, y, 0)) << i;
        EXPECT_TRUE(HasVertex(*face, 10, y, 10)) << i;
    }

    // A plane that misses the shape: the sections succeed and are empty.
    EXPECT_TRUE(TOccUtilsRK::ShapePlaneCut(dest, *cube, {0, 0, 1, -50}, nullptr));
    EXPECT_EQ(0, Occurrences(*dest.Shape(), TopAbs_EDGE));
}
} // namespace
