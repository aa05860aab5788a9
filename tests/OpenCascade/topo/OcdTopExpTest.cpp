// Exploration of a box over the real GeoBridge4: the explorer and TTopExp's functions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "OcdTopoTestSupport.h"
#include "ocd.TopTools.h"

namespace {
// Explores a box and checks what the explorer visits against what the mapping functions collect.
// The explorer meets a shared edge or vertex once for each path leading to it, while the maps keep
// it once. The tests also pin down how the explorer's wrappers behave as it advances, and how an
// edge's end vertices are found. The fixture's helper does the counting in both ways.
class OcdTopExp : public OcdBoxFixture {
protected:
    // The explorer visits every occurrence (an edge once per face); distinct counts the
    // shapes themselves.
    int Count(TTopAbs_ShapeEnum kind, bool distinct = false) {
        // TopAbs_SHAPE as the type to avoid means that nothing is left out.
        auto ex = TTopExp_Explorer::Create(Solid, kind, TTopAbs_ShapeEnum::TopAbs_SHAPE);
        std::vector<std::unique_ptr<TTopoDS_Shape>> seen;
        int n = 0;
        for (; ex->More(); ex->Next()) {
            EXPECT_EQ(kind, ex->Current().ShapeType());
            ++n;
            bool known = false;
            for (const auto& s : seen) {
                // IsSame ignores orientation, so an edge met reversed through its second face is
                // recognised as known.
                known = known || s->IsSame(ex->Current());
            }
            if (!known) {
                // A copy is kept because the explorer's own wrapper shows another shape after
                // Next.
                seen.push_back(ex->Current().Create_Copy());
            }
        }
        return distinct ? static_cast<int>(seen.size()) : n;
    }
};

TEST_F(OcdTopExp, ExplorerCountsTheBoxParts) {
    EXPECT_EQ(6, Count(TTopAbs_ShapeEnum::TopAbs_FACE));
    // Six faces with four edges each give 24 visits, and each edge is shared by two faces, leaving
    // 12. The 24 visits with two ends each give 48 vertices, six for each of the 8 corners.
    EXPECT_EQ(24, Count(TTopAbs_ShapeEnum::TopAbs_EDGE));
    EXPECT_EQ(12, Count(TTopAbs_ShapeEnum::TopAbs_EDGE, true));
    EXPECT_EQ(48, Count(TTopAbs_ShapeEnum::TopAbs_VERTEX));
    EXPECT_EQ(8, Count(TTopAbs_ShapeEnum::TopAbs_VERTEX, true));
    EXPECT_EQ(1, Count(TTopAbs_ShapeEnum::TopAbs_SHELL));
}

TEST_F(OcdTopExp, ValueAndCurrentAreTwoCachedWrappers) {
    auto ex = TTopExp_Explorer::Create(Solid, TTopAbs_ShapeEnum::TopAbs_FACE,
                                       TTopAbs_ShapeEnum::TopAbs_SHAPE);
    TTopoDS_Shape& value = ex->Value();
    EXPECT_EQ(&value, &ex->Value());
    // Value and Current have a wrapper each, so their addresses differ although both show the same
    // face.
    EXPECT_NE(&value, &ex->Current());
    EXPECT_TRUE(value.IsSame(ex->Current()));
    // The first face has to be copied before Next, since value itself moves on with the explorer.
    auto first = value.Create_Copy();
    ex->Next();
    EXPECT_EQ(&value, &ex->Value());
    EXPECT_FALSE(ex->Value().IsSame(*first));
    EXPECT_TRUE(ex->Value().IsSame(ex->Current()));
}

TEST_F(OcdTopExp, MapShapesCollectsEachSubShapeOnce) {
    auto faces = TTopTools_IndexedMapOfShape::Create(1);
    TTopExp::MapShapes(Solid, TTopAbs_ShapeEnum::TopAbs_FACE, *faces);
    ASSERT_EQ(6, faces->Extent());
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(TTopAbs_ShapeEnum::TopAbs_FACE, faces->FindKey(i).ShapeType()) << i;
        // Indices run from 1, and looking up the key found at i has to lead back to i.
        EXPECT_EQ(i, faces->FindIndex(faces->FindKey(i))) << i;
    }
    // With six faces, index 7 is out of range, and the kernel's error arrives as an exception.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { faces->FindKey(7); }));
    // Everything, the solid included: shell, 6 faces, 6 wires, 12 edges, 8 vertices.
    auto all = TTopTools_IndexedMapOfShape::Create(1);
    TTopExp::MapShapes(Solid, *all);
    EXPECT_EQ(34, all->Extent());
    // The starting shape is entered before its parts, so it holds index 1.
    EXPECT_TRUE(all->FindKey(1).IsSame(Solid));
    auto set = TTopTools_MapOfShape::Create(1);
    TTopExp::MapShapes(Solid, *set);
    EXPECT_EQ(34, set->Extent());
}

TEST_F(OcdTopExp, AncestorsOfTheBoxVertices) {
    auto edges = TTopTools_IndexedDataMapOfShapeListOfShape::Create(1);
    // Both calls group edges under the vertices they contain; they differ only in whether an edge
    // met again through another face is listed again.
    TTopExp::MapShapesAndAncestors(Solid, TTopAbs_ShapeEnum::TopAbs_VERTEX,
                                   TTopAbs_ShapeEnum::TopAbs_EDGE, *edges);
    auto unique = TTopTools_IndexedDataMapOfShapeListOfShape::Create(1);
    TTopExp::MapShapesAndUniqueAncestors(Solid, TTopAbs_ShapeEnum::TopAbs_VERTEX,
                                         TTopAbs_ShapeEnum::TopAbs_EDGE, *unique);
    // The extents are asserted, not just expected, because the lookups of index 1 below need a
    // filled map.
    ASSERT_EQ(8, edges->Extent());
    ASSERT_EQ(8, unique->Extent());
    // Each corner meets three edges; the plain map lists each edge once per face it bounds.
    EXPECT_EQ(6, edges->FindFromIndex(1).Extent());
    EXPECT_EQ(3, unique->FindFromIndex(1).Extent());
}

TEST_F(OcdTopExp, EndVerticesOfAnEdge) {
    auto shape = Part(TTopAbs_ShapeEnum::TopAbs_EDGE);
    auto edge = TTopoDS::Create_Edge(*shape);
    auto first = TTopExp::Create_FirstVertex(*edge);
    auto last = TTopExp::Create_LastVertex(*edge);
    EXPECT_FALSE(first->IsSame(*last));
    auto v1 = TTopoDS_Vertex::Create();
    auto v2 = TTopoDS_Vertex::Create();
    TTopExp::Vertices(*edge, *v1, *v2);
    EXPECT_TRUE(v1->IsSame(*first));
    EXPECT_TRUE(v2->IsSame(*last));
    auto nextShape = Part(TTopAbs_ShapeEnum::TopAbs_EDGE, 2);
    auto next = TTopoDS::Create_Edge(*nextShape);
    auto common = TTopoDS_Vertex::Create();
    // The first two edges explored are neighbours and meet in one corner, which must be an end of
    // the first edge.
    ASSERT_TRUE(TTopExp::CommonVertex(*edge, *next, *common));
    EXPECT_TRUE(common->IsSame(*first) || common->IsSame(*last));
    // The vertex results are owned: freeing one leaves the edge whole.
    first.reset();
    auto again = TTopExp::Create_FirstVertex(*edge);
    EXPECT_TRUE(again->IsSame(*v1));
    // The edge still holds both of its end vertices after one wrapper of them has been freed.
    EXPECT_EQ(2, edge->NbChildren());
}
} // namespace
