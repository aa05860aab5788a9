// Pick geometry: corners, points, edges and faces of an element with and without library
// entry, raster points, item texts, and the pick results of a picked feature.
#include <gtest/gtest.h>

#include "OpenBinary.h"
#include "OpenLibrary.h"
#include "QvBase.h"
#include "QvDrawTestSupport.h"
#include "SysGeom3D.h"
#include "SysTMS.h"

namespace {
// A part kind with a raster of 25 on its top.
class TQvRasterTop : public TQvElement {
    QV_CLASS(TQvRasterTop, TQvElement)
public:
    TQvRasterTop() { InitLWH("R", apNone, 100, 50, 20); }
    // A single point that faces down, while the raster points face up; the tests can tell the two
    // sources apart by the normal.
    void MakePoints(TLocalPickPoint::TList& SL) override {
        SL.CreatePickPoint({0, 0, 0}, {0, 0, -1});
    }
    using TQvElement::MakePointsStandard;
    void MakePointsRaster(TLocalPickPoint::TList& SL) override {
        // Half a step as offset centres the raster: 100 gives 12.5, 37.5, 62.5 and 87.5, and 50
        // gives 12.5 and 37.5, so the top carries 4 x 2 = 8 points.
        SL.SetOffsets(12.5, 12.5, 0, 25, 25, 25);
        SL.AddRasterpunkte(alZ);
    }
};
} // namespace

QV_RTTI_CLASS(QvBasePickTest, TQvRasterTop) {}

namespace {
using TQvPick = TQvDrawTest;

// Returns an AssertionResult instead of a bool, so that a failing check prints both vectors.
testing::AssertionResult Near(const TVector3D& A, const TVector3D& B) {
    if (Distance3D(A, B) < 1e-6) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << VectorToText3D(A, "", false, 0, 0) << " vs " << VectorToText3D(B, "", false, 0, 0);
}

TEST_F(TQvPick, WithoutEntryTheBoxCornersOnly) {
    TQvElement e("E", apNone);
    e.AddLocalBox(1, 2, 3, 4, 5, 6);
    auto c = e.CreateCorners();
    // X runs outermost and Z innermost, so the index is 4 for the upper X plus 2 for the upper Y
    // plus 1 for the upper Z: index 5 is {4, 2, 6}.
    const TVector3D expected[8] = {{1, 2, 3}, {1, 2, 6}, {1, 5, 3}, {1, 5, 6},
                                   {4, 2, 3}, {4, 2, 6}, {4, 5, 3}, {4, 5, 6}};
    ASSERT_EQ(c->Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(Near((*c)[i].P(), expected[i])) << i;
        EXPECT_EQ((*c)[i].Idx(), i);
        EXPECT_EQ((*c)[i].Parent(), &e);
        EXPECT_EQ((*c)[i].Kind(), prCorner);
        EXPECT_EQ((*c)[i].ColorGroup(), TLocalPickItem::cgNone);
    }
    // The corners can be taken from the box, but edges and faces are read from the library entry,
    // which this element does not have. It adds no points of its own either.
    EXPECT_EQ(e.CreatePoints(true)->Count(), 0);
    EXPECT_EQ(e.CreateEdges()->Count(), 0);
    EXPECT_EQ(e.CreateFaces()->Count(), 0);
}

TEST_F(TQvPick, PointsThenRasterPointsByColourGroup) {
    TQvRasterTop r;
    auto some = r.CreatePoints(false);
    ASSERT_EQ(some->Count(), 1);
    EXPECT_EQ((*some)[0].ColorGroup(), TLocalPickItem::cgGreen);
    auto all = r.CreatePoints(true);
    // The one point from MakePoints comes first, then the 8 raster points; the index goes on
    // counting across both groups.
    ASSERT_EQ(all->Count(), 9);
    EXPECT_EQ((*all)[1].ColorGroup(), TLocalPickItem::cgBlue);
    // The blue group is in force just while the raster points are made; the list is back at cgNone
    // when it is handed out.
    EXPECT_EQ(all->AddColorGroup(), TLocalPickItem::cgNone);
    // X outer over 12.5 .. 87.5, Y inner over 12.5, 37.5, all at Z = 20 facing up.
    const double xs[] = {12.5, 37.5, 62.5, 87.5};
    const double ys[] = {12.5, 37.5};
    int i = 1;
    for (double x : xs) {
        for (double y : ys) {
            EXPECT_TRUE(Near((*all)[i].P(), {x, y, 20})) << i;
            EXPECT_TRUE(Near((*all)[i].N(), {0, 0, 1}));
            EXPECT_EQ((*all)[i].Idx(), i);
            ++i;
        }
    }
}

TEST_F(TQvPick, RasterPointsOfEachSideAndTheirFailures) {
    // The offset 5 and the step 10 put 10 points along X (5..95), 5 along Y (5..45) and 2 along Z
    // (5 and 15). Each side uses the two axes that span it and lies at 0 or at the full size on
    // the third.
    struct TCase {
        TQvAlign A;
        int Count;
        TVector3D First, Normal;
    };
    // 100 x 50 x 20 with offsets 5 and steps 10 along every axis.
    const TCase cases[] = {
        {alXMinus, 5 * 2, {0, 5, 5}, {-1, 0, 0}},
        {alX, 5 * 2, {100, 5, 5}, {1, 0, 0}},
        {alYMinus, 2 * 10, {5, 0, 5}, {0, -1, 0}},
        {alY, 2 * 10, {5, 50, 5}, {0, 1, 0}},
        {alZMinus, 10 * 5, {5, 5, 0}, {0, 0, -1}},
        {alZ, 10 * 5, {5, 5, 20}, {0, 0, 1}},
        {alNone, 0, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TQvAlign>::Name(c.A));
        // The list needs no element; the three sizes and the matrix are enough to place the
        // raster.
        TLocalPickPoint::TList l(nullptr, 100, 50, 20, IdentityMatrix);
        l.SetOffsets(5, 5, 5, 10, 10, 10);
        l.AddRasterpunkte(c.A);
        ASSERT_EQ(l.Count(), c.Count);
        // alNone makes no points, so there is no first one to look at.
        if (c.Count > 0) {
            EXPECT_TRUE(Near(l[0].P(), c.First));
            EXPECT_TRUE(Near(l[0].N(), c.Normal));
        }
    }
    TLocalPickPoint::TList unset(nullptr, 100, 50, 20, IdentityMatrix);
    EXPECT_ANY_THROW(unset.AddRasterpunkte(alZ)) << "a raster step never set";
    EXPECT_ANY_THROW(unset.CreatePickPoint({1, 1, 1}, {0, 1e-7, 0})) << "a zero normal";
}

TEST_F(TQvPick, ItemTexts) {
    // A shift alone tells positions from directions: positions gain 10 on X, while the N and T
    // parts must stay as they were given.
    const TMatrix tm = TMSTextToMatrix("X10");
    TLocalPickCorner::TList corners(nullptr, 0, 0, 0, tm);
    corners.CreatePickCorner(0, 0, 25);
    EXPECT_EQ(corners[0].AsString(), "PX10 PY0 PZ25");
    TLocalPickPoint::TList points(nullptr, 0, 0, 0, tm);
    points.CreatePickPoint({1, 0, 0}, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(points[0].AsString(), "PX11 PY0 PZ0 NX0 NY1 NZ0 TX1 TY0 TZ0")
        << "directions are not moved";
    TLocalPickEdge edge(nullptr, 0, tm);
    edge.Initialize({0, 0, 0}, {0, 5, 0});
    EXPECT_EQ(edge.AsString(), "PX10 PY0 PZ0 QX10 QY5 QZ0");
    TLocalPickFace face(nullptr, 0, tm);
    face.Initialize({0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(face.AsString(), "fehlt noch");
    EXPECT_EQ(face.Arr().size(), 3u);
    EXPECT_ANY_THROW(face.SetAsString("PX1")) << "items are not made from text";
    EXPECT_ANY_THROW(corners[0].SetAsString("PX1"));
}

class TQvPickEntry : public TQvPick {
protected:
    void SetUp() override {
        TQvPick::SetUp();
        E = std::make_unique<TQvElement>("E", apNone);
        E->AddLocalBox(0, 0, 0, 10, 20, 30);
        // The entry is compiled before the element is turned and moved, and it survives the
        // Transform. Its features stay in local coordinates; TM leads from there to the world.
        E->CompileToLibrary();
        E->Transform(TMSTextToMatrix("RZ90 X100"));
    }
    std::unique_ptr<TQvElement> E;
};

TEST_F(TQvPickEntry, FeaturesFromTheEntry) {
    ASSERT_NE(E->LibEntry(), nullptr);
    auto corners = E->CreateCorners();
    EXPECT_EQ(corners->Count(), 8) << "the standard points of the entry";
    auto faces = E->CreateFaces();
    ASSERT_EQ(faces->Count(), 6) << "read up to the empty face";
    for (int i = 0; i < faces->Count(); ++i) {
        EXPECT_EQ((*faces)[i].Idx(), i);
        EXPECT_GE((*faces)[i].Arr().size(), 3u);
    }
    auto edges = E->CreateEdges();
    // 6 faces with 4 sides each: an edge of the box belongs to two faces and is listed twice, so
    // it is 24 and not 12.
    EXPECT_EQ(edges->Count(), 24) << "each of the six faces draws its outline";
    EXPECT_EQ(E->CreatePoints(false)->Count(), 0) << "no additional points";
}

TEST_F(TQvPickEntry, PickResults) {
    const TMatrix& tm = E->TM();
    // A feature slot holds an index or -1 for none. 0 is a valid index, so an unused slot has to
    // be -1 and the previous one is put back before the next is set.
    TPickResult pick = EmptyPickResult();
    pick.Id[ngIdx] = 4;

    pick.Id[ngCorner] = 2;
    auto r = E->CreatePickResult3D(pick);
    // Made a second time for the expected values. The features are numbered the same way in each
    // run, so index 2 names the same corner here and inside the pick result.
    auto corners = E->CreateCorners();
    EXPECT_EQ(r->Group(), prCorner);
    EXPECT_EQ(r->GroupIdx(), 2);
    EXPECT_EQ(r->Idx(), 4);
    EXPECT_EQ(r->Name(), "E");
    EXPECT_TRUE(Near(r->Pos(), TransformPoint3D((*corners)[2].P(), tm)));
    // A corner has no direction of its own.
    EXPECT_TRUE(Near(r->Dir(), ZeroVector3D));

    pick.Id[ngCorner] = -1;
    pick.Id[ngEdge] = 0;
    r = E->CreatePickResult3D(pick);
    auto edges = E->CreateEdges();
    // The list gives local end points, the pick result world points, hence the transform before
    // the comparison.
    const TVector3D p = TransformPoint3D((*edges)[0].P(), tm);
    const TVector3D q = TransformPoint3D((*edges)[0].Q(), tm);
    EXPECT_EQ(r->Group(), prEdge);
    EXPECT_TRUE(Near(r->Pos(), Midpoint3D(p, q)));
    EXPECT_TRUE(Near(r->Dir(), SubtractVector3D(q, p))) << "not normalised";
    ASSERT_EQ(r->Fan().size(), 2u);
    EXPECT_TRUE(Near(r->Fan()[0], p));

    pick.Id[ngEdge] = -1;
    pick.Id[ngFace] = 1;
    r = E->CreatePickResult3D(pick);
    auto faces = E->CreateFaces();
    const TLocalPickFace& f = (*faces)[1];
    // The position of a face is the mean of its vertices in the world, not the centre of a
    // bounding box.
    TVector3D mean = ZeroVector3D;
    for (const TVector3D& v : f.Arr()) {
        mean = AddVector3D(mean, TransformPoint3D(v, tm));
    }
    mean = ScaleVector3D(mean, 1.0 / static_cast<double>(f.Arr().size()));
    EXPECT_EQ(r->Group(), prFan);
    EXPECT_TRUE(Near(r->Pos(), mean));
    // The normal goes through the direction transform, which leaves out the shift of 100.
    EXPECT_TRUE(Near(r->Dir(), TransformDirection3D(f.Dir(), tm)));
    EXPECT_EQ(r->Fan().size(), f.Arr().size());

    pick.Id[ngFace] = -1;
    r = E->CreatePickResult3D(pick);
    EXPECT_EQ(r->Group(), prNone) << "no feature: element and index only";
    EXPECT_EQ(r->Source(), E.get());

    // Needs no pick: the position is the origin of the element and the direction its own Z axis,
    // which RZ90 leaves as it is.
    auto o = E->CreatePickResultFromTM();
    EXPECT_EQ(o->Group(), prPoint);
    EXPECT_TRUE(Near(o->Pos(), {100, 0, 0}));
    EXPECT_TRUE(Near(o->Dir(), {0, 0, 1}));
}

TEST(TQvPickPoints, PickedPointsComeWithTheirNormalTurned) {
    TQvRasterTop r;
    r.Transform(TMSTextToMatrix("RX90"));
    TPickResult pick = EmptyPickResult();
    pick.Id[ngPoint] = 0;
    auto res = r.CreatePickResult3D(pick);
    EXPECT_EQ(res->Group(), prPoint);
    // RX90 turns the downward normal 0 0 -1 to plus Y. Without that turn the result would still
    // point down.
    EXPECT_TRUE(Near(res->Dir(), TransformDirection3D({0, 0, -1}, r.TM())));
}

TEST_F(TQvPick, SharedCornersOnceInTheStandardPoints) {
    TQvRasterTop e;
    // The new box starts at 100 50 20, exactly where the first one ends, so they have one corner
    // in common: 8 + 8 - 1 = 15.
    e.AddNewVolumeItem()->AddLocalBox(100, 50, 20, 120, 60, 30);
    TOpenBinaryPoints pts;
    e.MakePointsStandard(pts);
    EXPECT_EQ(pts.Count(), 15) << "two boxes of eight corners share one";
}
} // namespace

namespace {
// Fails while it draws into its entry; builds its caption through the parent when told to.
class TQvBuilderProbe : public TQvElement {
    QV_CLASS(TQvBuilderProbe, TQvElement)
public:
    TQvBuilderProbe() { InitLWH("B", apNone, 1, 1, 1); }
    bool Fail = false;
    int Captions = 0;
    using TQvElement::MakeCaption;
    void DoDrawToLibrary() override {
        // Counted before the throw, so a failing run counts too. MakeCaption also ends up here,
        // which lets the caption test see who built it.
        ++Captions;
        if (Fail) {
            throw eMinor("kaputt");
        }
    }
};
} // namespace

QV_RTTI_CLASS(QvBasePickTest, TQvBuilderProbe) {}

namespace {
TEST_F(TQvPick, KernelSettingsComeBackAlsoOnFailure) {
    // Details and names start with other values than the call below asks for, so a setting that
    // was not put back after the exception would show.
    K.SetDetails(dcLight);
    K.SetDrawEdges(ecOn);
    K.SetDrawNames(false);
    TQvBuilderProbe b;
    b.Fail = true;
    EXPECT_THROW(b.DrawToLibraryAs(dcDetailed, true, true), TQvElement::eMinor);
    EXPECT_EQ(K.Details(), dcLight);
    EXPECT_EQ(K.DrawEdges(), ecOn);
    EXPECT_FALSE(K.DrawNames());
}

TEST_F(TQvPick, CaptionsThroughTheParentOnce) {
    TQvGroup g("G", apNone);
    auto* b = g.Add(std::make_unique<TQvBuilderProbe>());
    // The tag hands the job to the parent. tgTempRecursionBlocker is set for that time, so that
    // the parent coming back to this element does not start the round again.
    b->SetTag(tgUseParentMakeCaption);
    b->MakeCaption();
    EXPECT_EQ(b->Captions, 0) << "the parent builds it";
    EXPECT_FALSE(b->Tagged(tgTempRecursionBlocker)) << "cleared afterwards";
    // Set by hand to stand for a call that arrives while the parent is already building; such a
    // call must do nothing.
    b->SetTag(tgTempRecursionBlocker);
    b->MakeCaption();
    EXPECT_EQ(b->Captions, 0) << "blocked";
    b->ClrTag(tgTempRecursionBlocker);
    b->ClrTag(tgUseParentMakeCaption);
    b->MakeCaption();
    EXPECT_EQ(b->Captions, 1) << "its own caption";
}

TEST_F(TQvPick, AMoleculeDropsItsEntryWithAPart) {
    TQvMolecule m("M", apNone);
    auto* part = m.Add(std::make_unique<TQvElement>("P", apNone));
    part->AddLocalBox(0, 0, 0, 5, 5, 5);
    m.PrepareDraw();
    ASSERT_NE(m.LibEntry(), nullptr);
    // Dropping the entry of a part reaches up to the molecule. Otherwise the molecule would go on
    // drawing its old entry with the outdated part inside; dmRedefine marks it for a rebuild.
    part->ResetLibEntry();
    EXPECT_EQ(m.LibEntry(), nullptr) << "the molecule's entry contains the part";
    EXPECT_EQ(m.DrawMode(), dmRedefine);
}
} // namespace
