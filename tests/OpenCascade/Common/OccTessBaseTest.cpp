// The tessellation model without the kernel: fan and polyline merging, face states, lengths,
// areas, boxes and the item ownership rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OcdWrapperTestSupport.h"
#include "occ.tess.base.h"

namespace {
using TBase = TOccTessItemBase;

// Returns a copy as a plain vector, so the tests compare bare point numbers and the list stays
// untouched.
std::vector<int32_t> Fan(const TBase::TTriaFanList& L, int i) {
    return L[i];
}

// The first number of a triangle is its centre, and only a fan with the same centre can take it
// in. If the second number equals the fan's last point, the third is appended: 1,2,3 and 1,3,4
// give 1,2,3,4. If the third equals the fan's second point, the second is inserted after the
// centre: 1,2,3 and 1,4,2 give 1,4,2,3. Where both fit, as for 1,3,2, appending wins and the
// result is 1,2,3,2. Otherwise a new fan starts.
TEST(OccTessFans, MergingTable) {
    struct TCase {
        const char* Why;
        std::vector<std::vector<int>> Triangles;
        std::vector<std::vector<int32_t>> Fans;
    } cases[] = {
        {"appended around one centre", {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}, {{1, 2, 3, 4, 5}}},
        {"inserted as second element", {{1, 2, 3}, {1, 4, 2}}, {{1, 4, 2, 3}}},
        {"another centre starts a fan", {{1, 2, 3}, {2, 3, 1}}, {{1, 2, 3}, {2, 3, 1}}},
        {"no shared side with the centre", {{1, 2, 3}, {1, 4, 5}}, {{1, 2, 3}, {1, 4, 5}}},
        {"the last point is met again", {{1, 2, 3}, {1, 3, 2}}, {{1, 2, 3, 2}}},
        {"both ends grow", {{1, 2, 3}, {1, 3, 4}, {1, 5, 2}}, {{1, 5, 2, 3, 4}}},
    };
    for (const auto& c : cases) {
        TBase::TTriaFanList list;
        for (const auto& t : c.Triangles) {
            // True is expected both for a triangle that joins a fan and for one that starts its
            // own, so the result does not tell the two apart.
            EXPECT_TRUE(list.AddToTriaFan(t[0], t[1], t[2])) << c.Why;
        }
        // An assertion rather than an expectation, because the loop below indexes c.Fans by the
        // list's count and would read past its end if there were more fans than expected.
        ASSERT_EQ(static_cast<int>(c.Fans.size()), list.Count()) << c.Why;
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(c.Fans[i], Fan(list, i)) << c.Why;
        }
    }
}

// Fans store point numbers that start at one, while the callback receives them starting at zero.
// Five points give three triangles, each made of the centre and two neighbouring points: 1,4,5
// arrives as 0,3,4.
TEST(OccTessFans, TrianglesAreZeroBasedAndShortFansHoldNone) {
    TBase::TTriaFan fan{1, 2, 3, 4, 5};
    std::vector<std::vector<int>> seen;
    fan.ForEachTriangle([&](int a, int b, int c) { seen.push_back({a, b, c}); });
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}), seen);
    seen.clear();
    // Two points span no triangle, so the callback must not run at all; seen was cleared above to
    // make that visible.
    TBase::TTriaFan{1, 2}.ForEachTriangle([&](int a, int b, int c) { seen.push_back({a, b, c}); });
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ("1,2,3,4,5", fan.AsString());
    EXPECT_EQ("", TBase::TIntList().AsString());
}

TEST(OccTessFans, FinalizedLookupIsNotRebuilt) {
    TBase::TTriaFanList list;
    list.AddToTriaFan(1, 2, 3);
    list.AddToTriaFan(1, 3, 4);
    // Ends the merging phase. Without this call the triangle 1,4,5 would extend 1,2,3,4 and the
    // count below would be one.
    list.FinalizeAdd();
    // The emptied lookup knows no fan any more: the next triangle starts a new one.
    list.AddToTriaFan(1, 4, 5);
    EXPECT_EQ(2, list.Count());
    // Point numbers start at one, so a zero raises an assertion instead of being stored.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { list.AddToTriaFan(0, 4, 5); }));
}

// A segment is merged where one of its ends meets an end of an existing polyline. The last
// argument settles what happens when nothing fits: true starts a new polyline, false refuses the
// segment and leaves the list as it was.
TEST(OccTessWires, MergingTable) {
    TBase::TPolyList list;
    EXPECT_FALSE(list.AddToWire(1, 2, false)) << "nothing to merge with";
    list.Add(std::make_unique<TBase::TPoly>(TBase::TPoly{1, 2, 3}));
    // The segment's first point equals the polyline's last, so 4 is appended.
    EXPECT_TRUE(list.AddToWire(3, 4, true));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), static_cast<std::vector<int32_t>&>(list[0]));
    // Here the segment's second point equals the polyline's first, so 5 goes in front and the
    // order of the other points is kept.
    EXPECT_TRUE(list.AddToWire(5, 1, true));
    EXPECT_EQ((std::vector<int32_t>{5, 1, 2, 3, 4}), static_cast<std::vector<int32_t>&>(list[0]));
    EXPECT_FALSE(list.AddToWire(7, 8, false));
    EXPECT_EQ(1, list.Count());
    // Reversed: (6, 4) is tried as (4, 6) after (6, 4) found nothing.
    EXPECT_TRUE(list.AddToWire(6, 4, false));
    // The polyline ended in 4, so the reversed segment appends 6 at the back: 5,1,2,3,4,6.
    EXPECT_EQ(6, list[0].back());
    EXPECT_TRUE(list.AddToWire(7, 8, true));
    EXPECT_EQ(2, list.Count());
    std::vector<std::pair<int, int>> lines;
    // The new polyline holds 7,8; like triangles, lines are handed out starting at zero, hence
    // 6,7.
    list[1].ForEachLine([&](int a, int b) { lines.emplace_back(a, b); });
    EXPECT_EQ((std::vector<std::pair<int, int>>{{6, 7}}), lines);
}

class OccTessModel : public testing::Test {
protected:
    // Builds a group in which each point has the normal +z. Tess owns the group, so the returned
    // pointer is valid only until Tess clears its lists. Points are numbered from one in the order
    // given.
    TOccTessPointGroup* Group(const std::vector<TVector3D>& points) {
        TOccTessPointGroup* g = Tess.CreatePointGroup(nullptr);
        for (const auto& p : points) {
            g->Add(TVertex3D{p, {0, 0, 1}});
        }
        return g;
    }
    TOccTesselation Tess;
};

// A face goes from sNone through Open to sOpen and through Close to sDone, and ClearData takes it
// back to sNone. A call that does not suit the state raises eOccTesselation with the method and
// the state in its text, whereas opening without a point group is an assertion.
TEST_F(OccTessModel, FaceStatesAreaAndBox) {
    TOccTessFace* f = Tess.CreateFace(nullptr);
    try {
        f->Close();
        FAIL() << "Close in sNone";
    } catch (const eOccTesselation& e) {
        EXPECT_STREQ("Close: nicht erlaubt im Status sNone", e.what());
    }
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { f->Open(); })) << "no point group";
    // A rectangle of 4 by 3, split below along the diagonal from point 1 to point 3 into two
    // triangles of area 6, which makes the 12 expected later.
    f->Init(Group({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}), TOccItem::TAttr());
    f->Open();
    EXPECT_EQ(TOccTessFace::sOpen, f->State());
    f->AddTriangleNormal(1, 2, 3);
    f->AddTriangleNormal(1, 3, 4);
    f->Close();
    EXPECT_EQ(TOccTessFace::sDone, f->State());
    try {
        f->Open();
        FAIL() << "Open in sDone";
    } catch (const eOccTesselation& e) {
        EXPECT_STREQ("Open: nicht erlaubt im Status sDone", e.what());
    }
    // The second triangle starts with the same centre and continues from point 3, so both share
    // one fan.
    EXPECT_EQ(1, f->TriaFanList().Count());
    EXPECT_NEAR(12.0, f->AreaMM2(), 1e-12);
    EXPECT_EQ(4, f->Box().Count());
    EXPECT_EQ(4.0, f->Box().MaxVector()[0]);
    // Each triangle edge goes in once per triangle: the diagonal twice, all in one ring.
    int segments = 0;
    for (const auto& p : f->MeshPolyList()) {
        // A polyline of n points has n - 1 segments. Two triangles with three sides each give six,
        // whatever the number of polylines they are spread over.
        segments += static_cast<int>(p->size()) - 1;
    }
    EXPECT_EQ(6, segments);
    f->ClearData();
    EXPECT_EQ(TOccTessFace::sNone, f->State());
    EXPECT_EQ(0, f->TriaFanList().Count());
    EXPECT_NEAR(12.0, f->AreaMM2(), 1e-12) << "the area stays";
}

// AddTriangleDirect skips merging: the same triangle added twice yields two fans, and its mesh
// polyline is closed by repeating the first point.
TEST_F(OccTessModel, DirectTrianglesAreTheirOwnFanAndRing) {
    TOccTessFace* f = Tess.CreateFace(nullptr);
    f->Init(Group({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
            TOccItem::TAttr());
    f->Open();
    f->AddTriangleDirect(5, 6, 7);
    f->AddTriangleDirect(5, 6, 7);
    EXPECT_EQ(2, f->TriaFanList().Count());
    EXPECT_EQ((std::vector<int32_t>{5, 6, 7}), Fan(f->TriaFanList(), 0));
    EXPECT_EQ("5,6,7,5", f->MeshPolyList()[0].AsString());
}

TEST_F(OccTessModel, EdgeLengthRoundsToOneDecimal) {
    TOccTessEdge* e = Tess.CreateEdge(nullptr);
    // The polyline is 0.06 long and rounds to 0.1. Rounding each segment on its own would give 0
    // for both 0.04 and 0.02, so only the sum may be rounded.
    TOccTessPointGroup* g = Group({{0, 0, 0}, {0.04, 0, 0}, {0.06, 0, 0}, {9, 9, 9}});
    e->Open(g, TOccItem::TAttr(), 1.5);
    e->SetEdgePoly(std::make_unique<TBase::TPoly>(TBase::TPoly{1, 2, 3}));
    e->Close();
    EXPECT_DOUBLE_EQ(0.1, e->LengthMM());
    EXPECT_EQ(1.5, e->FaceAngle());
    EXPECT_EQ(4, e->Box().Count()) << "the whole group, not only the polyline";
    // A single point has no segment and therefore length zero. Closing again recomputes the length
    // from the new polyline instead of keeping 0.1.
    e->SetEdgePoly(std::make_unique<TBase::TPoly>(TBase::TPoly{4}));
    e->Close();
    EXPECT_EQ(0.0, e->LengthMM());
}

TEST_F(OccTessModel, InitKeepsOrClearsAndIdsArePositions) {
    Tess.Init(0.5);
    Group({{0, 0, 0}, {1, 1, 1}});
    TOccTessFace* f = Tess.CreateFace(nullptr);
    f->Init(Tess.PointGroupList()[0].get(), TOccItem::TAttr());
    f->Open();
    // The group has only two points, so the triangle returns to point 1. It has no area but still
    // gives the face its two points for the box.
    f->AddTriangleNormal(1, 2, 1);
    f->Close();
    Tess.CreateFace(nullptr);
    TOccTessVertex* v = Tess.CreateVertex(nullptr);
    // Ids start at one and equal the position in the list plus one, so the second face created has
    // id 2.
    EXPECT_EQ(2, Tess.GetFaceById(2)->Id());
    EXPECT_EQ(v, Tess.GetVertexById(1));
    EXPECT_EQ(2, Tess.PointCount());
    Tess.MakeBox();
    EXPECT_EQ(2, Tess.Box().Count()) << "faces and edges only";
    Tess.Init(0.5);
    // The deflection is the same as before, so Init keeps the items; a different value clears
    // them, as the NaN below shows.
    EXPECT_EQ(2u, Tess.FaceList().size());
    Tess.Init(std::nan(""));
    EXPECT_TRUE(Tess.FaceList().empty());
    EXPECT_EQ(0, Tess.PointCount());
    EXPECT_EQ(0, Tess.Box().Count());
    Tess.Init(std::nan("")); // NaN is never equal: cleared again, no harm
    EXPECT_TRUE(std::isnan(Tess.DeflectionMM()));
}

TEST_F(OccTessModel, OwnershipNamesAndAttributes) {
    TOccTessEdge* e = Tess.CreateEdge(nullptr);
    TOccTesselation* owner = nullptr;
    // IsChildObject reports the owning tessellation through its second argument. It accepts an
    // item as well as the tessellation itself, and for a foreign object it resets the argument to
    // null, so no earlier owner lingers.
    EXPECT_TRUE(TOccTesselation::IsChildObject(e, owner));
    EXPECT_EQ(&Tess, owner);
    EXPECT_TRUE(TOccTesselation::IsChildObject(&Tess, owner));
    TObject other;
    EXPECT_FALSE(TOccTesselation::IsChildObject(&other, owner));
    EXPECT_EQ(nullptr, owner);
    // An item can only be built under a tessellation, and a tessellation cannot be nested in
    // another one; both constructors enforce this with an assertion.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { TOccTessFace f(&other, nullptr, 1); }));
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { TOccTesselation t(&Tess); }));

    EXPECT_EQ("Edge", e->XMLName());
    EXPECT_EQ("EdgeList", e->XMLListName());
    EXPECT_EQ("PointGroup", Tess.CreatePointGroup(nullptr)->XMLName());
    EXPECT_EQ("Tesselation", Tess.XMLName());

    EXPECT_TRUE(e->Visible());
    EXPECT_FALSE(e->Selected());
    e->SetAttribute(TOccTessItem::aSelected, true);
    e->SetAttribute(TOccTessItem::aVisible, false);
    EXPECT_TRUE(e->Selected());
    EXPECT_FALSE(e->Visible());
    EXPECT_NE(0u, e->PickId());
    EXPECT_NE(e->PickId(), Tess.CreateFace(nullptr)->PickId());

    TVertex3D res;
    const TVertex3D in{{1, 2, 3}, {0, 0, 1}};
    // A vertex has no perpendicular foot. The call returns false and hands back the input, so res
    // holds a defined value after a miss too.
    EXPECT_FALSE(Tess.CreateVertex(nullptr)->TryPerpendic(in, IdentityMatrix, res));
    EXPECT_EQ(in, res);
    double d = 1;
    // Face 1 is the one created for the pick id comparison above; it has no points. The distance
    // is already reset to zero when the assertion is raised.
    EXPECT_TRUE(
        RaisesKind<EAssertionFailed>([&] { Tess.GetFaceById(1)->TryFindPerpendicDist(in, d); }));
    EXPECT_EQ(0.0, d);
}

TEST_F(OccTessModel, ParentIsRecreatedOnDemand) {
    TOccTessFace* f = Tess.CreateFace(nullptr);
    int calls = 0;
    // The function is asked whenever the parent is still null. Face and GetParent each ask once,
    // which makes two calls.
    f->SetRecreateTopoFunction([&](TOccTessItemBase*) {
        ++calls;
        return nullptr;
    });
    EXPECT_EQ(nullptr, f->Face());
    EXPECT_EQ(nullptr, f->GetParent());
    EXPECT_EQ(2, calls) << "a null answer is asked again";
}

TEST_F(OccTessModel, DrawingRunsOneBeginEndPerFanAndPoly) {
    TOccTessPointGroup* g = Group({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    std::string trace;
    auto begin = [&] { trace += "["; };
    auto vertex = [&](const TVertex3D& v, TObject*) {
        // Writes x + 2y as a single digit, so points 1 to 4 appear as 0, 1, 3 and 2, and the trace
        // shows both the order and the runs.
        trace += std::to_string(int(v.P[0] + 2 * v.P[1]));
    };
    auto end = [&] { trace += "]"; };
    TBase::TTriaFan{1, 2, 3}.Draw(g->VertexGetter(), begin, vertex, end);
    TBase::TPoly{4, 1}.Draw(g->VertexGetter(), begin, vertex, end);
    // An empty polyline must not even open a run, so it leaves no brackets in the trace.
    TBase::TPoly{}.Draw(g->VertexGetter(), begin, vertex, end);
    g->Draw(begin, vertex, end);
    TOccTessVertex* v = Tess.CreateVertex(nullptr);
    v->Init(TVector3D{5, 0, 0});
    v->DrawVertex(begin, vertex, end);
    EXPECT_EQ("[013][20][0132][5]", trace);
}
} // namespace
