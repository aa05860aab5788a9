// Pick ids, local colours, picking hooks, vertex groups and de-duplication of compilable
// graphic objects.
#include <gtest/gtest.h>

#include "SysBase.h"
#include "SysCompilableGraphicObject.h"

namespace {

// Records what reaches the sinks.
class TRecordingObject : public TSysCompilableGraphicObject {
public:
    std::vector<TVertex3D> Vertices;
    std::vector<std::array<std::int32_t, 3>> Triangles;
    std::vector<std::array<std::int32_t, 2>> Lines;
    // OnPick copies this into the pick result; 0 means that nothing was hit, so TryPick returns
    // false.
    std::int32_t PickIdToFind = 0;
    int Draws = 0;

protected:
    void OnDraw() override { ++Draws; }
    void OnPick() override { FPickResult.FId = PickIdToFind; }
    void OnAddVertex(const TVertex3D& Vertex, TObject*) override { Vertices.push_back(Vertex); }
    void OnAddLine(std::int32_t I, std::int32_t J) override { Lines.push_back({I, J}); }
    // Receives the indices after the group base has been added, which is what the group tests
    // check.
    void OnAddTriangle(std::int32_t I, std::int32_t J, std::int32_t K) override {
        Triangles.push_back({I, J, K});
    }
    void OnPrepare() override {}
};

// Only X varies, so a test decides through one number whether two vertices are equal.
TVertex3D At(double X) {
    return {{X, 2, 3}, {0, 0, 1}};
}

} // namespace

TEST(PickIdDict, FirstIdsAreTheLookup3HashesOfTheCounter) {
    TSysCompilableGraphicObject::TPickIdDict dict;
    TObject a, b;
    // The ids follow from the order of registration and not from the objects' addresses, so they
    // can be compared with constants.
    EXPECT_EQ(dict.FindOrCreate(&a), 0xA82A9Bu);
    EXPECT_EQ(dict.FindOrCreate(&b), 0x626CCAu);
    // The same object again: same id, counter unchanged.
    EXPECT_EQ(dict.FindOrCreate(&a), 0xA82A9Bu);
    EXPECT_EQ(dict.CurrPId(), 2);
    TObject* found = nullptr;
    ASSERT_TRUE(dict.TryFindObject(0x626CCA, found));
    EXPECT_EQ(found, &b);
}

TEST(PickIdDict, HashLittleMatchesTheReferenceValues) {
    // Published check values of lookup3's driver.
    EXPECT_EQ(HashLittle("", 0, 0), 0xdeadbeefu);
    EXPECT_EQ(HashLittle("", 0, 0xdeadbeef), 0xbd5b7ddeu);
    // The length 30 leaves out the terminating zero. The same text with another seed gives another
    // hash, which is what a retry after a collision relies on.
    EXPECT_EQ(HashLittle("Four score and seven years ago", 30, 0), 0x17770551u);
    EXPECT_EQ(HashLittle("Four score and seven years ago", 30, 1), 0xcd628161u);
}

TEST(PickIdDict, ReleaseForgetsBothDirections) {
    TSysCompilableGraphicObject::TPickIdDict dict;
    TObject a, never;
    const std::uint32_t id = dict.FindOrCreate(&a);
    EXPECT_FALSE(dict.Release(&never));
    EXPECT_EQ(dict.Count(), 1);
    EXPECT_TRUE(dict.Release(&a));
    // Starts non-null to show that a failed lookup sets the pointer to null.
    TObject* found = &never;
    EXPECT_FALSE(dict.TryFindObject(id, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(dict.Release(&a));
}

TEST(PickIdDict, IdsAreNeverZeroNorTakenTwiceOverManyObjects) {
    // Enough objects for collisions of 24-bit keys to happen, so that retries with other seeds
    // are exercised.
    TSysCompilableGraphicObject::TPickIdDict dict;
    // Created at full size, because the addresses serve as keys and a growing vector would move
    // the objects.
    std::vector<TObject> objects(20000);
    std::unordered_map<std::uint32_t, TObject*> seen;
    for (TObject& o : objects) {
        // With 20000 ids out of 2^24 values, about 20000 * 20000 / 2 / 16777216 = 12 colliding
        // pairs are to be expected.
        const std::uint32_t id = dict.FindOrCreate(&o);
        // Zero is kept free because it stands for "nothing picked"; the upper bound keeps an id
        // within 24 bits.
        ASSERT_NE(id, 0u);
        ASSERT_LE(id, 0xFFFFFFu);
        ASSERT_TRUE(seen.emplace(id, &o).second) << "id handed out twice: " << id;
    }
    EXPECT_EQ(dict.Count(), 20000);
}

TEST(PickIdDict, ProgramWideInstanceExistsAfterStart) {
    ASSERT_TRUE(PickIdDictExists());
    TObject a;
    const std::uint32_t id = PickIdDictInstance().FindOrCreate(&a);
    TObject* found = nullptr;
    EXPECT_TRUE(PickIdDictInstance().TryFindObject(id, found));
    // This dictionary outlives the test, so the entry must be removed before the local object is
    // destroyed.
    EXPECT_TRUE(PickIdDictInstance().Release(&a));
}

TEST(SysCompilableGraphicObject, LocalColorAndPick) {
    TRecordingObject o;
    o.SetLocalColor(0);
    // The top byte FF marks the colour as set. Black therefore becomes 0xFF000000 and differs from
    // 0, which means no override.
    EXPECT_EQ(o.LocalColor(), 0xFF000000u) << "black is an override too";
    o.SetLocalColor(0x123456);
    EXPECT_EQ(o.LocalColor(), 0xFF123456u);
    o.ClearLocalColor();
    EXPECT_EQ(o.LocalColor(), 0u);

    o.PickIdToFind = 1;
    EXPECT_TRUE(o.TryPick(At(0)));
    EXPECT_EQ(o.PickVertex(), At(0));
    o.PickIdToFind = 0;
    EXPECT_FALSE(o.TryPick(At(1)));
}

TEST(SysCompilableGraphicObject, DrawNeedsVisualSettings) {
    TRecordingObject o;
    EXPECT_THROW(o.Draw(TSysCompilableGraphicObject::cgoFaces, nullptr, 0), EAssertionFailed);
    TSysVisuSettings settings("s", 0);
    o.Draw(TSysCompilableGraphicObject::cgoFaces, &settings, 2);
    // A count of 1 also shows that the refused call above did not reach OnDraw.
    EXPECT_EQ(o.Draws, 1);
}

TEST(SysCompilableGraphicObject, DeduplicationMergesWithinTheKeysRounding) {
    TRecordingObject o;
    // Starts de-duplication; TryFindOrAddVertex raises an assertion without it.
    o.CreateNextVertexBaseIdx();
    std::int32_t i1, i2, i3;
    EXPECT_FALSE(o.TryFindOrAddVertex(At(1.0), i1));
    EXPECT_TRUE(o.TryFindOrAddVertex(At(1.0004), i2)) << "rounds to the same three decimals";
    // 1.0004 rounds to 1.000 and finds vertex 0, whereas 1.0006 rounds to 1.001 and becomes vertex
    // 1.
    EXPECT_FALSE(o.TryFindOrAddVertex(At(1.0006), i3));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 0);
    EXPECT_EQ(i3, 1);
    EXPECT_EQ(o.VertexCount(), 2);
    // A normal differing in the sixth decimal is another vertex.
    std::int32_t i4;
    EXPECT_FALSE(o.TryFindOrAddVertex({{1, 2, 3}, {0, 0.000001, 1}}, i4));
    // Plain adding is refused while de-duplication runs; a restart forgets the keys only.
    EXPECT_THROW(o.AddVertex(At(5), nullptr), EAssertionFailed);
    o.CreateNextVertexBaseIdx();
    std::int32_t i5;
    EXPECT_FALSE(o.TryFindOrAddVertex(At(1.0), i5));
    // Vertices 0 to 2 remain, but their keys are forgotten, so the same position is added again as
    // number 3.
    EXPECT_EQ(i5, 3);
}

TEST(SysCompilableGraphicObject, DeduplicationPreconditions) {
    TRecordingObject o;
    std::int32_t i;
    // Three orders of calls are refused: searching before de-duplication has started, starting it
    // once vertices exist, and opening a vertex group while it runs.
    EXPECT_THROW(o.TryFindOrAddVertex(At(0), i), EAssertionFailed);
    o.AddVertex(At(0), nullptr);
    EXPECT_THROW(o.CreateNextVertexBaseIdx(), EAssertionFailed) << "vertices added already";
    TRecordingObject d;
    d.CreateNextVertexBaseIdx();
    EXPECT_THROW(d.CreateOrUpdateVertexBaseIdx(1), EAssertionFailed);
}

TEST(SysCompilableGraphicObject, GroupBasesAndSiblings) {
    TRecordingObject faces;
    // A new group returns true and takes the current vertex count as its base: 0 for group 7, then
    // 3 for group 8.
    EXPECT_TRUE(faces.CreateOrUpdateVertexBaseIdx(7));
    for (int k = 0; k < 3; ++k) {
        faces.AddVertex(At(k), nullptr);
    }
    faces.AddTriangle(0, 1, 2);
    EXPECT_TRUE(faces.CreateOrUpdateVertexBaseIdx(8));
    EXPECT_EQ(faces.VertexBaseIdx(), 3);
    for (int k = 0; k < 3; ++k) {
        faces.AddVertex(At(10 + k), nullptr);
    }
    // Indices are local to the group: 0, 1, 2 with base 3 reach the sink as 3, 4, 5.
    faces.AddTriangle(0, 1, 2);
    // A known group selects its base again and needs no vertices.
    EXPECT_FALSE(faces.CreateOrUpdateVertexBaseIdx(7));
    EXPECT_EQ(faces.VertexBaseIdx(), 0);
    faces.AddTriangle(2, 1, 0);
    EXPECT_EQ(faces.Triangles,
              (std::vector<std::array<std::int32_t, 3>>{{0, 1, 2}, {3, 4, 5}, {2, 1, 0}}));

    // Edges drawn over the faces' vertices follow the faces' group base.
    TRecordingObject edges;
    edges.SetSibbling(&faces);
    // An object with a sibling uses the sibling's vertices and may not add its own.
    EXPECT_THROW(edges.AddVertex(At(0), nullptr), EAssertionFailed);
    faces.CreateOrUpdateVertexBaseIdx(8);
    edges.UpdateVertexBaseIdxFromSibbling();
    edges.AddLine(0, 1);
    EXPECT_EQ(edges.Lines, (std::vector<std::array<std::int32_t, 2>>{{3, 4}}));
}
