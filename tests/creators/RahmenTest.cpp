// The frame step: size from the side groups, the L frame's depth, the dispatch by base
// system, rungs and the placement with the frame's lower corner in the origin.
#include <gtest/gtest.h>

#include <cmath>

#include "CreatorTestSupport.h"
#include "QvDocks.h"
#include "Rahmen.h"
#include "SysBase.h"

namespace {
class FrameStep : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        M.SetFrameValues(apQv25D, 25, 25);
        M.SetSizing(ZeroVector3D, 50);
        Base.Defs.VerhQuaderSprossenX = 8;
        Base.Defs.VerhQuaderSprossenY = 8;
        Base.Defs.VerhQuaderSprossenZ = 8;
    }
    // An auxiliary point at P in the adaptation group G.
    void Point(TQvAdaptationGroup& G, const TVector3D& P) {
        auto h = std::make_unique<TQvHilfsPunkt>();
        h->Init("H");
        h->Move(P);
        G.Add(std::move(h));
    }
    TQvAdaptationGroup& Side(TGroupType T, TQvAlign Anlage) {
        TQvAdaptationGroup& g = M.AdaOrig();
        g.SetGTyp(T);
        g.SetAnlagerichtung(Anlage);
        return g;
    }
    // Posts Z1..Z4 of a 25 frame with their lower corners at the given X and Y, cross members
    // Y1 and Y3 (at X 0) and X1, X3 (at Y 0), the Z posts 500 high.
    void Frame(double X2, double Y3) {
        Bar("Z1", 500, alZ, {0, 0, 25});
        Bar("Z2", 500, alZ, {X2, 0, 25});
        Bar("Z3", 500, alZ, {0, Y3, 25});
        Bar("Z4", 500, alZ, {X2, Y3, 25});
        Bar("Y1", Y3 + 25, alY, {0, 0, 0});
        Bar("Y3", Y3 + 25, alY, {0, 0, 525});
        Bar("X1", X2 + 25, alX, {0, 0, 0});
        Bar("X3", X2 + 25, alX, {0, 0, 525});
    }
    void Bar(const std::string& Name, double L, TQvAlign A, const TVector3D& Lo) {
        Cuboid(M.Rahmen(), Name, L, A, Lo, apQv25S);
    }
};

// Only the four left/right group types count; the size never falls below MinSize and is a
// whole multiple of the console raster.
TEST_F(FrameStep, FrameSizeFromTheSideGroups) {
    struct TCase {
        const char* Why;
        TGroupType Typ;
        TVector3D MinSize;
        TVector3D Expected;
    };
    const TCase cases[] = {
        {"a left group spans 0..410 on X and 0..130 on Z, rounded up to 50",
         gtLeftPlus,
         ZeroVector3D,
         {450, 0, 150}},
        {"MinSize wins where it is larger", gtRightMinus, {500, 120, 100}, {500, 150, 150}},
        {"a relative group does not count: MinSize rounded up",
         gtRelative,
         {120, 0, 60},
         {150, 0, 100}},
        {"nor an untyped one", gtNone, ZeroVector3D, {0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.AdaOrig().Clear();
        M.SetSizing(c.MinSize, 50);
        TQvAdaptationGroup& g = Side(c.Typ, alY);
        Point(g, {0, 999, 0});
        Point(g, {410, -999, 130});
        const TVector3D v = Rahmen::CalcFrameSize(M);
        EXPECT_TRUE(Near(v, c.Expected)) << v[0] << " " << v[1] << " " << v[2];
    }
}

// The model's transformation sequence decides which world axis each model axis takes.
TEST_F(FrameStep, FrameSizeFollowsTheTransformationSequence) {
    M.SetTransformSeq("RZ90");
    TQvAdaptationGroup& g = Side(gtLeftMinus, alZ);
    Point(g, {0, 0, 0});
    Point(g, {100, 300, 0});
    EXPECT_TRUE(Near(Rahmen::CalcFrameSize(M), {300, 100, 0}));
}

// L frames take their depth from the height: 620 x 50 % = 310, nearest raster 320, plus the
// profile width 40; one more width with a double frame.
TEST_F(FrameStep, LFrameDepthFromTheHeight) {
    M.SetFrameValues(apQv40D, 40, 40);
    M.SetRahmenCalcDimPos();
    Base.Defs.VerhFussRahmen = 50;
    for (auto [frame, dbl, depth] : {std::tuple{frL, false, 360.0}, {frLL, true, 400.0}}) {
        SCOPED_TRACE(dbl ? "double" : "single");
        Base.SetFrame(frame);
        Base.DblFrame = dbl;
        M.SetSizing({600, 0, 620}, 20);
        M.SetChanged(false);
        BuildFrame(M);
        EXPECT_DOUBLE_EQ(M.Size()[0], 600);
        EXPECT_DOUBLE_EQ(M.Size()[1], depth);
        EXPECT_DOUBLE_EQ(M.Size()[2], 620);
        EXPECT_TRUE(M.Changed());
        M.Rahmen().Clear();
        M.Fuesse().Clear();
    }
}

// Each base system reaches its builder; the ones without a frame builder yet and the
// multi-frame master leave the frame empty; the undefined and free-style systems and an
// external frame without a file are broken invariants.
TEST_F(FrameStep, DispatchByBaseSystem) {
    struct TCase {
        TSystem System;
        bool Frame;
        bool Asserts;
    };
    const TCase cases[] = {
        {sysStdBase, true, false}, {sysXQJ, true, false},       {sysVJQ, true, false},
        {sysDEA, true, false},     {sysCNC, true, false},       {sysMultiFr, false, false},
        {sysExtFr, false, true},   {sysUndefined, false, true}, {sysIndiBase, false, true},
    };
    Base.SetFrame(frO);
    for (const TCase& c : cases) {
        SCOPED_TRACE(TSystemHelper::ToString(c.System));
        Base.System = c.System;
        M.Rahmen().Clear();
        M.Fuesse().Clear();
        if (c.Asserts) {
            EXPECT_THROW(Rahmen::BuildFrameForSystem(M, tgRahmen, 500, 300, 200), EAssertionFailed);
            continue;
        }
        Rahmen::BuildFrameForSystem(M, tgRahmen, 500, 300, 200);
        EXPECT_EQ(M.Rahmen().Count() > 0, c.Frame);
    }
}

// What the builder made is marked as frame, except rungs and console parts.
TEST_F(FrameStep, TaggingSparesRungsAndConsoleParts) {
    Base.SetFrame(frO);
    Rahmen::BuildFrameForSystem(M, tgRahmen, 500, 300, 200);
    TQvQuader& rung = Cuboid(M.Rahmen(), "R", 100, alX, {0, 0, 0});
    rung.SetTag(tgSprosse);
    TQvQuader& foot = Cuboid(M.Fuesse(), "F9", 100, alX, {0, 0, 0});
    foot.SetTag(tgKonsole);
    Rahmen::TagFrameElements(M, tgRahmen);
    EXPECT_TRUE(Named(M.Rahmen(), "X1")->Tagged(tgRahmen));
    EXPECT_FALSE(rung.Tagged(tgRahmen));
    EXPECT_FALSE(foot.Tagged(tgRahmen));
}

// A standard base on a profile outside the classic and kit lines used to build no frame
// without a word; now the first builder log says so and the build goes on.
TEST_F(FrameStep, UnsupportedProfileIsReported) {
    BuilderMessages().Open();
    const int before = BuilderMessages().Count();
    M.SetFrameValues(apSW25Qv25, 25, 25);
    Base.SetFrame(frO);
    Rahmen::BuildFrameForSystem(M, tgRahmen, 500, 300, 200);
    EXPECT_EQ(M.Rahmen().Count(), 0);
    ASSERT_GT(BuilderMessages().Count(), before);
    EXPECT_EQ(BuilderMessages().List()[BuilderMessages().Count() - 1],
              "BuildFrame: Profil apSW25Qv25 nicht umgesetzt");
    BuilderMessages().Close();
}

// One field gives no rung; two fields one rung "A" with the post and cross member copies on
// the rung axis, at the raster position; a missing element is not copied.
TEST_F(FrameStep, RungsAlongXAndY) {
    Frame(200, 200);
    Rahmen::AddRungsX(M);
    Rahmen::AddRungsY(M);
    EXPECT_EQ(Names(M.Rahmen()), "Z1 Z2 Z3 Z4 Y1 Y3 X1 X3") << "225 fits into one field";

    M.Rahmen().Clear();
    Frame(375, 375);
    M.Rahmen().Delete(Named(M.Rahmen(), "X3"));
    Rahmen::AddRungsX(M);
    Rahmen::AddRungsY(M);
    EXPECT_EQ(Names(M.Rahmen()), "Z1 Z2 Z3 Z4 Y1 Y3 X1 Z1A Z3A Y1A Y3A Z4A Z2A X1A");
    // 375 in two fields of 187.5, which lies beyond 175: the rung goes to 200.
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "Z1A"), alX, 200, 225));
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "Z4A"), alY, 200, 225));
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "Z2A"), alX, 375, 400));
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "Z2A"), alY, 200, 225));
}

// With the feet to the rungs, F1 and G1 are copied into Fuesse where present (the standard
// frame has F1 and F2: only F1 then).
TEST_F(FrameStep, FeetFollowTheRungsWhenAsked) {
    Frame(375, 375);
    Cuboid(M.Fuesse(), "F1", 400, alY, {0, 0, -25}, apQv25S);
    Cuboid(M.Fuesse(), "F2", 400, alY, {375, 0, -25}, apQv25S);
    Base.FeetToRungs = true;
    Rahmen::AddRungsX(M);
    EXPECT_EQ(Names(M.Fuesse()), "F1 F2 F1A");
}

// Horizontal rungs copy X1, X2 and Y1, Y2 up the posts.
TEST_F(FrameStep, RungsUpThePosts) {
    Frame(375, 375);
    Base.Defs.VerhQuaderSprossenZ = 2;
    Rahmen::AddRungsZX(M);
    Rahmen::AddRungsZY(M);
    EXPECT_EQ(Names(M.Rahmen()), "Z1 Z2 Z3 Z4 Y1 Y3 X1 X3 X1A X1B X1C X1D X1E Y1A Y1B Y1C Y1D Y1E")
        << "525 in six fields of at most 100: X1 and Y1 copied, X2 and Y2 missing";
}

// Whatever the sequence, the frame's minimum corner ends exactly in the origin, the feet moved
// alike.
TEST_F(FrameStep, PlacementPutsTheLowerCornerInTheOrigin) {
    for (const char* seq : {"", "RZ90", "RZ90 X100 Y-50 Z30", "RX90 RZ180"}) {
        SCOPED_TRACE(seq);
        M.Rahmen().Clear();
        M.Fuesse().Clear();
        Frame(375, 200);
        Cuboid(M.Fuesse(), "F1", 100, alX, {0, 0, -25});
        M.Rahmen().Move(TVector3D{33, -7, 12});
        M.SetTransformSeq(seq);
        Rahmen::NormalizeFramePlacement(M);
        EXPECT_EQ(M.Rahmen().NMinus(alX), 0);
        EXPECT_EQ(M.Rahmen().NMinus(alY), 0);
        EXPECT_EQ(M.Rahmen().NMinus(alZ), 0);
    }
}
} // namespace
