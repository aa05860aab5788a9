// Collision tests of elements: the contact test without volume for every alignment, invisible
// elements, containers behind their hull, the search for the first collision, the deep test,
// parts within parts, and the collision lists with their skip rules.
#include <gtest/gtest.h>

#include "QvBaseTestSupport.h"
#include "SysGeom3D.h"

using namespace QvBaseTest;

namespace {
class QvCollision : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestKinds(); }
};

// Unmoved, the box spans 0 to L, B and H from the origin. At is added to that, so Box(10, 10, 10,
// {5, 5, 5}) spans 5 to 15 on each axis.
std::unique_ptr<TQvElement> Box(double L, double B, double H, const TVector3D& At = ZeroVector3D,
                                const std::string& Name = "B") {
    auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), Name, apNone, L, B, H);
    e->Move(At);
    return e;
}

// Moves E so that its global box starts at Min.
void PlaceMin(TQvElement& E, const TVector3D& Min) {
    // Moves by the difference between the wanted and the present minimum corner, so the result
    // does not depend on where E stood before.
    E.Move(SubtractVector3D(Min, E.MinVector()));
}

// Turn is the rotation that gives an unturned box the alignment A. The test asserts this before it
// relies on it.
struct TAlignCase {
    TQvAlign A;
    TMatrix Turn;
};

TEST_F(QvCollision, ContactWithoutVolumeCountsOnTheFacedSideOnly) {
    const TAlignCase cases[] = {
        {alZ, IdentityMatrix},         {alZMinus, TCreateMatrix::RX180()},
        {alX, TCreateMatrix::RY90()},  {alXMinus, TCreateMatrix::RY270()},
        {alY, TCreateMatrix::RX270()}, {alYMinus, TCreateMatrix::RX90()},
    };
    for (const TAlignCase& c : cases) {
        SCOPED_TRACE(TEnum<TQvAlign>::Name(c.A));
        auto e1 = Box(10, 10, 10);
        e1->Transform(c.Turn);
        e1->SetTag(tgNoVolume);
        ASSERT_EQ(e1->Align(), c.A);
        // plus is the positive direction of the axis for both signs, so NPlus(plus) and
        // NMinus(plus) read the upper and lower face whichever way e1 looks. minusSide then tells
        // which of the two faces counts for contact.
        const int axis = TQvAlignHelper::AxisIndex(c.A);
        const TQvAlign plus = TQvAlignHelper::Positive(c.A);
        const bool minusSide = TQvAlignHelper::IsNegative(c.A);
        auto e2 = Box(4, 4, 4);
        auto at = [&](double Along, double Across) {
            // With Across 0 the 4-wide e2 covers 3 to 7 of the 10-wide face of e1. The coordinate
            // on the tested axis is overwritten next, so Across shifts e2 on the other two axes
            // only.
            TVector3D p = AddVector3D(e1->MinVector(), {3 + Across, 3 + Across, 3 + Across});
            p[axis] = Along;
            e2->Reset();
            PlaceMin(*e2, p);
        };
        // The minimum of e2 lies exactly on the upper face of e1: contact with no overlap.
        at(e1->NPlus(plus), 0);
        EXPECT_EQ(TQvElement::VolumeCollisionIn(*e1, *e2), !minusSide) << "touching plus side";
        // Going back by 4, the edge length of e2, puts its upper face on the lower face of e1.
        at(e1->NMinus(plus) - 4, 0);
        EXPECT_EQ(TQvElement::VolumeCollisionIn(*e1, *e2), minusSide) << "touching minus side";
        // From 2 above the lower face e2 reaches 6 of 10, a true overlap, which counts whichever
        // side is faced.
        at(e1->NMinus(plus) + 2, 0);
        EXPECT_TRUE(TQvElement::VolumeCollisionIn(*e1, *e2)) << "overlapping";
        // The height is right for contact, but across the axis e2 starts at 23 and misses the
        // 10-wide face.
        at(e1->NPlus(plus), 20);
        EXPECT_FALSE(TQvElement::VolumeCollisionIn(*e1, *e2)) << "not across the other axes";
        at(e1->NPlus(plus) + 1, 0);
        EXPECT_FALSE(TQvElement::VolumeCollisionIn(*e1, *e2)) << "a gap";
    }
}

TEST_F(QvCollision, ElementPairs) {
    // a spans 0 to 10 and b 5 to 15 on every axis. apart starts at x = 10 and shares a face with a
    // but no volume, which for elements without tgNoVolume is no collision.
    auto a = Box(10, 10, 10);
    auto b = Box(10, 10, 10, {5, 5, 5});
    auto apart = Box(10, 10, 10, {10, 0, 0});
    EXPECT_TRUE(TQvElement::VolumeCollision(a.get(), b.get()));
    EXPECT_TRUE(a->Collision(b.get()));
    EXPECT_TRUE(a->CollidesWith(b.get()));
    EXPECT_FALSE(a->Collision(apart.get())) << "touching faces";
    EXPECT_FALSE(TQvElement::VolumeCollision(a.get(), a.get())) << "an element with itself";
    EXPECT_FALSE(TQvElement::VolumeCollision(a.get(), nullptr)) << "a missing element";
    EXPECT_FALSE(a->Collision(nullptr));
    b->SetTag(tgUnsichtbar);
    EXPECT_FALSE(a->Collision(b.get())) << "invisible elements collide with nothing";
    EXPECT_FALSE(TQvElement::VolumeCollisionEx(*a, *b));
    b->ClrTag(tgUnsichtbar);
    // Moved after a test: the next test places the volume again.
    b->Move(100, 0, 0);
    EXPECT_FALSE(a->Collision(b.get()));
}

TEST_F(QvCollision, PartsWithinPartsCollide) {
    // Two rotations leave the boxes parallel to no axis. The alNone check below confirms it, so
    // comparing axis-parallel boxes would not settle the answer.
    const TMatrix turn = MultiplyMatrix(TCreateMatrix::RZDeg(30), TCreateMatrix::RXDeg(20));
    auto big = Box(100, 100, 100);
    big->Transform(turn);
    // Moved first and then turned by the same matrix as big, small keeps its place from 40 to 50
    // within 0 to 100. No faces cross, so a test that looked for crossing surfaces alone would
    // miss it. Both argument orders are tried for that reason.
    auto small = Box(10, 10, 10, {40, 40, 40});
    small->Transform(turn);
    EXPECT_EQ(big->Align(), alNone);
    EXPECT_TRUE(TQvElement::VolumeCollision(big.get(), small.get()));
    EXPECT_TRUE(TQvElement::VolumeCollision(small.get(), big.get()));
    // All faces of the twin coincide with those of big, the other case in which no face properly
    // cuts through another.
    auto twin = Box(100, 100, 100);
    twin->Transform(turn);
    EXPECT_TRUE(TQvElement::VolumeCollision(big.get(), twin.get())) << "two equal parts";
}

// A group of two parts with a gap between them, and a part without volume outside the hull.
struct TGroupScene {
    std::unique_ptr<TQvGroup> G = std::make_unique<TQvGroup>("G", apNone);
    // The group owns the three parts. These pointers are for tagging single parts and are valid as
    // long as G keeps its children.
    TQvElement* Left;
    TQvElement* Right;
    TQvElement* Outside;
    TGroupScene() {
        // Left covers x from 0 to 10 and Right from 20 to 30, so the hull runs from 0 to 30 with a
        // gap from 10 to 20. Outside, from 50 to 55, would stretch the hull if it were not tagged.
        Left = G->Add(Box(10, 10, 10, ZeroVector3D, "Left"));
        Right = G->Add(Box(10, 10, 10, {20, 0, 0}, "Right"));
        Outside = G->Add(Box(5, 5, 5, {50, 0, 0}, "Outside"));
        Outside->SetTag(tgNoVolume); // not part of the hull
    }
};

TEST_F(QvCollision, ContainersBehindTheirHull) {
    TGroupScene s;
    // inGap covers x from 13 to 17 and meets the hull but no part. onLeft lies within Left, and
    // atOutside, from 51 to 53, lies within Outside but beyond the hull.
    auto inGap = Box(4, 4, 4, {13, 3, 3});
    auto onLeft = Box(4, 4, 4, {3, 3, 3});
    auto atOutside = Box(2, 2, 2, {51, 1, 1});
    EXPECT_FALSE(TQvElement::VolumeCollision(inGap.get(), s.G.get())) << "inside the hull only";
    EXPECT_TRUE(TQvElement::VolumeCollision(onLeft.get(), s.G.get()));
    EXPECT_TRUE(TQvElement::VolumeCollision(s.G.get(), onLeft.get()));
    // The same pair gives two answers: VolumeCollisionEx goes straight to the parts, while
    // VolumeCollision asks the hull first and stops there.
    EXPECT_TRUE(TQvElement::VolumeCollisionEx(*atOutside, *s.G)) << "the parts alone";
    EXPECT_FALSE(TQvElement::VolumeCollision(atOutside.get(), s.G.get())) << "the hull rejects";
    s.Left->SetTag(tgNoCollision);
    EXPECT_FALSE(TQvElement::VolumeCollision(onLeft.get(), s.G.get()))
        << "tgNoCollision parts are no candidates";
}

TEST_F(QvCollision, FirstCollisionInATree) {
    auto root = std::make_unique<TQvGroup>("R", apNone);
    root->Add(Box(10, 10, 10, {100, 0, 0}, "Far"));
    auto* mol = root->Add(std::make_unique<TQvMolecule>("M", apNone));
    mol->Add(Box(10, 10, 10, {0, 30, 0}, "MolFar"));
    // MolHit spans 0 to 10 and LeafHit 2 to 12, so the probe from 3 to 7 meets both. The order of
    // the children decides which is found first, and the molecule was added earlier.
    TQvElement* molHit = mol->Add(Box(10, 10, 10, ZeroVector3D, "MolHit"));
    TQvElement* leafHit = root->Add(Box(10, 10, 10, {2, 2, 2}, "LeafHit"));
    auto probe = Box(4, 4, 4, {3, 3, 3});
    // The result goes through this reference. It starts on the probe itself so that a found
    // element, and later the nullptr of a failed search, can be told from an untouched value.
    TQvElement* ce = probe.get();
    EXPECT_TRUE(probe->FirstCollision(root.get(), ce));
    EXPECT_EQ(ce, mol) << "a molecule is tested as a whole";
    EXPECT_TRUE(probe->FirstCollisionDetailed(root.get(), ce));
    EXPECT_EQ(ce, molHit) << "down to the leaf";
    // With the molecule skipped, the search goes on to its next sibling instead of ending without
    // a hit.
    mol->SetTag(tgTempNoCollision);
    EXPECT_TRUE(probe->FirstCollision(root.get(), ce));
    EXPECT_EQ(ce, leafHit);
    root->SetTag(tgTempNoCollision);
    EXPECT_FALSE(probe->FirstCollision(root.get(), ce));
    EXPECT_EQ(ce, nullptr) << "a skipped root is not entered";
    EXPECT_FALSE(probe->FirstCollision(nullptr, ce));
}

TEST_F(QvCollision, DeepVolumeCollisionTestsEveryPair) {
    auto a = Box(10, 10, 10);
    // Turned about z, so the pair is not two axis-parallel boxes. Of the group's children the one
    // at 50 is far away and hit alone overlaps, so tagging hit must turn the answer to false.
    a->Transform(TCreateMatrix::RZDeg(30));
    auto g = std::make_unique<TQvGroup>("G", apNone);
    g->Add(Box(10, 10, 10, {50, 0, 0}));
    TQvElement* hit = g->Add(Box(10, 10, 10, {4, 4, 4}));
    EXPECT_TRUE(TQvElement::DeepVolumeCollision(a.get(), g.get()));
    hit->SetTag(tgNoCollision);
    EXPECT_FALSE(TQvElement::DeepVolumeCollision(a.get(), g.get()));
    EXPECT_FALSE(TQvElement::DeepVolumeCollision(a.get(), a.get()));
    EXPECT_FALSE(TQvElement::DeepVolumeCollision(nullptr, a.get()));
    int segments = 0;
    // The callback is set on the class, not on an element, and captures the local counter by
    // reference. It therefore has to be cleared before the counter goes out of scope.
    TQvVolumeItem::SetDeepCheck(
        nullptr, [&](const TVector3D&, const TVector3D&) { ++segments; }, nullptr);
    hit->ClrTag(tgNoCollision);
    EXPECT_TRUE(TQvElement::DeepVolumeCollision(a.get(), g.get()));
    TQvVolumeItem::ClrDeepCheck();
    EXPECT_GT(segments, 0);
}

TEST_F(QvCollision, DeepVolumeListsSkipDummiesAndNoCollision) {
    auto g = std::make_unique<TQvGroup>("G", apNone);
    // Three of the added elements are left out: the dummy, the container itself and the tagged box
    // at the end. That leaves box and deep, in tree order.
    g->Add(std::make_unique<TQvDummy>("D", apNone, 5, 5, 5));
    TQvElement* box = g->Add(Box(10, 10, 10));
    auto* inner = g->Add(std::make_unique<TQvGroup>("Inner", apNone));
    inner->SetTag(tgNoCollision); // a container is entered whatever its tags
    TQvElement* deep = inner->Add(Box(1, 1, 1, {20, 0, 0}));
    g->Add(Box(3, 3, 3))->SetTag(tgNoCollision);
    const auto list = g->CreateDeepVolumeList(true);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], &box->FirstVolumeItem());
    EXPECT_EQ((*list)[1], &deep->FirstVolumeItem());
    EXPECT_NE((*list)[1]->State(), TQvVolumeItem::sEmpty) << "validated";
    // A single element yields a list with just its own volume.
    EXPECT_EQ(box->CreateDeepVolumeList(false)->size(), 1u);
}

// ---- Collision lists ----

std::vector<std::string> Names(const TQvElement::TListX& L) {
    // Names are kept in list order, so the comparisons below check the order as well as the
    // content.
    std::vector<std::string> r;
    for (TQvElement* e : L) {
        r.push_back(e->Name());
    }
    return r;
}

TEST_F(QvCollision, CollisionListsSkipTaggedSubtrees) {
    auto root = std::make_unique<TQvGroup>("R", apNone);
    TQvElement* source = root->Add(Box(10, 10, 10, ZeroVector3D, "Source"));
    root->Add(Box(10, 10, 10, {5, 0, 0}, "A"));
    auto* temp = root->Add(std::make_unique<TQvGroup>("T", apNone));
    temp->SetTag(tgTempNoCollision);
    // InTemp and NoColl overlap Source just as A does, so nothing but the tags can keep them out
    // of the list.
    temp->Add(Box(10, 10, 10, {5, 0, 0}, "InTemp"));
    root->Add(Box(10, 10, 10, {5, 0, 0}, "NoColl"))->SetTag(tgNoCollision);
    auto* sub = root->Add(std::make_unique<TQvGroup>("G", apNone));
    sub->Add(Box(10, 10, 10, {0, 5, 0}, "G1"));
    sub->Add(Box(10, 10, 10, {50, 0, 0}, "G2"));
    // Source lies in the tree but is not listed against itself, and G2 at 50 is too far away.
    // PrepareCollisionList has no source to test against, so it holds both and leaves out tagged
    // elements only.
    EXPECT_EQ(Names(*TQvElement::TListX::CreateCollisionList(*source, *root)),
              (std::vector<std::string>{"A", "G1"}));
    EXPECT_EQ(Names(*TQvElement::TListX::PrepareCollisionList(*root)),
              (std::vector<std::string>{"Source", "A", "G1", "G2"}));
    EXPECT_TRUE(TQvElement::TListX::PrepareCollisionList(*temp)->empty())
        << "below a skipped container, whatever its children";
}
} // namespace
