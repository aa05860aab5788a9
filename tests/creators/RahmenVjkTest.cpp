// The lever-plate base: the base plate by system, adapter plates under standing console
// parts, and the lever guards of a placed adapter plate.
#include <gtest/gtest.h>

#include "CreatorTestSupport.h"
#include "QvUtils.h"
#include "QvVJK.h"
#include "Rahmen.h"
#include "RahmenSysteme.h"
#include "RahmenVjk.h"

namespace {
class LeverPlate : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        M.SetFrameValues(apQv25D, 25, 25);
        M.SetPlattenprofil(apQv25D);
        BuilderMessages().Open();
        Start = BuilderMessages().Count();
    }
    void TearDown() override { BuilderMessages().Close(); }
    std::string Log() {
        std::string res;
        for (; Start < BuilderMessages().Count(); ++Start) {
            res += BuilderMessages().List()[Start] + "\n";
        }
        return res;
    }
    std::vector<TQvVjkAdapterPlatte*> Plates() const {
        std::vector<TQvVjkAdapterPlatte*> res;
        for (int i = 0; i < M.Rahmen().Count(); ++i) {
            if (auto* p = dynamic_cast<TQvVjkAdapterPlatte*>(M.Rahmen()[i])) {
                res.push_back(p);
            }
        }
        return res;
    }
    int Start = 0;
};

// The plate by system, three rasters high unless a height is given; the other systems are a
// broken invariant.
TEST_F(LeverPlate, TheBasePlateBySystem) {
    struct TCase {
        TSystem System;
        const char* Name;
        double Z, Height;
    };
    for (const TCase& c : {TCase{sysXQJ, "P-XQJ", 0, 75}, TCase{sysVJQ, "P-VJQ", 0, 75},
                           TCase{sysVJQ, "P-VJQ", 40, 40}}) {
        SCOPED_TRACE(c.Name);
        M.Rahmen().Clear();
        Base.System = c.System;
        MkRahmenVjk(800, 600, c.Z, M);
        ASSERT_EQ(M.Rahmen().Count(), 1);
        TQvElement& p = *M.Rahmen()[0];
        EXPECT_EQ(p.Name(), c.Name);
        EXPECT_TRUE(Spans(p, alX, 0, 800));
        EXPECT_TRUE(Spans(p, alY, 0, 600));
        EXPECT_NEAR(p.Length(alZ), c.Height, 1e-6);
        EXPECT_TRUE(M.xAdapterGenerierung);
        EXPECT_TRUE(M.xRahmenKorrekturNachKonsolen);
    }
    for (TSystem s : {sysStdBase, sysDEA, sysRobot}) {
        Base.System = s;
        EXPECT_THROW(MkRahmenVjk(800, 600, 0, M), EAssertionFailed);
    }
}

TEST_F(LeverPlate, WithoutABasePlate) {
    VjkAdapterGenerierung(M);
    EXPECT_EQ(Log(), "VJQ-Grundplatte nicht gefunden\n");
}

// A lone cuboid standing on top gets one adapter plate of its raster, on the base plate, which
// offers the cuboid's profile on its top, clear of the frame, so that the console can be built
// again there; the plate's guards are added once, at most two of them.
TEST_F(LeverPlate, ALoneStandingCuboidGetsAnAdapterPlate) {
    Base.System = sysVJQ;
    MkRahmenVjk(800, 600, 0, M);
    const double top = M.Rahmen()[0]->NPlus(alZ);
    Cuboid(M.Konsolen(), "Q", 100, alZ, {400, 300, top}, apQv25D);
    VjkAdapterGenerierung(M);
    EXPECT_TRUE(dynamic_cast<TQvGrundplatteVjk*>(M.Rahmen()[0])->HasAdaptors());
    const std::vector<TQvVjkAdapterPlatte*> plates = Plates();
    ASSERT_EQ(plates.size(), 1U) << Log();
    const std::string name = plates[0]->Name();
    EXPECT_EQ(name.rfind("AP25 ", 0), 0U) << name;
    EXPECT_NEAR(plates[0]->NMinus(alZ), top, 1e-6);
    TQvDockList docks;
    plates[0]->MakeFrameDests(docks, apQv25D);
    EXPECT_FALSE(docks.empty());
    for (TQvDock* d : docks) {
        EXPECT_NEAR(d->Center()[2], top + 25, 1e-6) << d->Name();
        for (int i = 0; i < M.Rahmen().Count(); ++i) {
            EXPECT_FALSE(d->Collision(M.Rahmen()[i])) << M.Rahmen()[i]->Name();
        }
    }
    TQvDockList base;
    M.Rahmen()[0]->MakeFrameDests(base, apQv25D);
    EXPECT_TRUE(base.empty()) << "the base plate offers no docks once it has its plates";
    const int before = M.Rahmen().Count();
    VjkRahmenKorrekturNK(M, plates[0]);
    const int guards = M.Rahmen().Count() - before;
    EXPECT_GE(guards, 0);
    EXPECT_LE(guards, 2);
    VjkRahmenKorrekturNK(M, plates[0]);
    EXPECT_EQ(M.Rahmen().Count(), before + guards) << "a second call adds nothing";
    VjkRahmenKorrekturNK(M, M.Rahmen()[0]);
    EXPECT_EQ(M.Rahmen().Count(), before + guards) << "only adapter plates get guards";
}
} // namespace
