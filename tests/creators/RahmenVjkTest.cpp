// The lever-plate base: the base plate by system, adapter plates under standing console
// parts, and the lever guards of a placed adapter plate.
#include <gtest/gtest.h>

#include <cmath>

#include "CreatorTestSupport.h"
#include "KonsolenVarianten.h"
#include "QvAdaptation.h"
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
    // An adapter plate of the 25 raster on the base plate's top (kept by the fixture, beyond the
    // test's docks) and the docks it offers.
    void PlateDocks(TQvDockList& Docks) {
        Plate = TQvVjkAdapterPlatte::CreateHT(TQvVjkAdapterPlatte25::StaticClass(), "AP25",
                                              TQvVjqHebel::StaticClass());
        Plate->Move(300, 200, 75);
        Plate->MakeFrameDests(Docks, apQv25D);
    }
    std::unique_ptr<TQvVjkAdapterPlatte> Plate;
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
// Connectors drawn on a tray's bottom, each over the console a first pass stood on the base
// plate under it: the plates are laid so that a dock lies under every connector a plate
// position can serve, within a raster, and no two plates share a cell. The plates of the pattern
// tries alone would leave lever holes and plate edges under four of them.
TEST_F(LeverPlate, AdapterPlatesLieUnderTheConnectors) {
    Base.System = sysVJQ;
    MkRahmenVjk(800, 500, 0, M);
    const double top = M.Rahmen()[0]->NPlus(alZ);
    const TVector3D points[] = {{382, 172, 0}, {475, 247, 0}, {319, 360, 0},
                                {212, 290, 0}, {157, 368, 0}, {150, 341, 0}};
    std::vector<TQvElement*> connectors;
    int n = 0;
    for (const TVector3D& p : points) {
        const std::string name = "Ada-0" + std::to_string(++n);
        auto a = std::make_unique<TQvAdaptation>();
        a->TQvElement::Init(name, apNone, true);
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        const TVector3D at{p[0], p[1], top + 200};
        fc->Move(SubtractVector3D(at, fc->Center()));
        connectors.push_back(a->Add(std::move(fc)));
        TQvAdaptation& ada = *M.AdaOrig().Add(std::move(a));
        auto g = std::make_unique<TQvAdaReferenceGroup>();
        g->SetName(name);
        g->Init(&ada);
        TQvAdaReferenceGroup& group = *M.Konsolen().Add(std::move(g));
        // the first pass's console on the base plate's raster next to the point
        const auto raster = [](double V) { return 25 * std::round(V / 25) - 25; };
        Cuboid(group, name + "-Q1", 175, alZ, {raster(p[0]), raster(p[1]), top}, apQv25D);
    }
    VjkAdapterGenerierung(M);
    const std::vector<TQvVjkAdapterPlatte*> plates = Plates();
    for (TQvElement* fc : connectors) {
        const TVector3D c = fc->Center();
        bool served = false;
        for (TQvVjkAdapterPlatte* p : plates) {
            TQvDockList docks;
            p->MakeFrameDests(docks, apQv25D);
            for (TQvDock* d : docks) {
                served = served || (std::fabs(d->Center()[0] - c[0]) <= 25 &&
                                    std::fabs(d->Center()[1] - c[1]) <= 25);
            }
        }
        EXPECT_TRUE(served) << fc->Parent()->Name() << " at " << Vector3DToText(c) << "\n" << Log();
    }
    for (std::size_t i = 0; i < plates.size(); ++i) {
        for (std::size_t j = i + 1; j < plates.size(); ++j) {
            EXPECT_FALSE(plates[i]->InnerDistance(*plates[j], alX) > 0 &&
                         plates[i]->InnerDistance(*plates[j], alY) > 0)
                << plates[i]->Name() << " and " << plates[j]->Name();
        }
    }
}
// A connector over an adapter plate is aimed at the plate's docks across its axis, nearest
// first, each place once and within a raster; beyond that reach the nearest dock alone, so that
// the search can say by how much the connector misses it. Docks of other parts are no aims.
TEST_F(LeverPlate, TheDocksAConnectorIsAimedAt) {
    TQvDockList docks;
    PlateDocks(docks);
    auto foreign = std::make_unique<TQvDock>("B", apQv25D, alZ, nullptr, false, false);
    TQvFrameConnector fc;
    fc.Init("FC", apQv25D);
    fc.RX180();
    for (const TVector3D& at : {TVector3D{303, 211, 300}, TVector3D{310, 420, 300}}) {
        SCOPED_TRACE(Vector3DToText(at));
        fc.Move(SubtractVector3D(at, fc.Center()));
        foreign->Move(SubtractVector3D({at[0], at[1], 100}, foreign->Center()));
        TQvDockList all;
        for (TQvDock* d : docks) {
            all.Add(
                std::unique_ptr<TQvDock>(static_cast<TQvDock*>(TQvElement::Clone(*d).release())));
        }
        all.Add(
            std::unique_ptr<TQvDock>(static_cast<TQvDock*>(TQvElement::Clone(*foreign).release())));
        const std::vector<TVector3D> aims = TKResList::AdapterPlateAims(all, fc);
        ASSERT_FALSE(aims.empty());
        double nearest = 1e9;
        for (TQvDock* d : docks) {
            nearest = std::min(nearest, std::hypot(d->Center()[0] - at[0], d->Center()[1] - at[1]));
        }
        EXPECT_NEAR(std::hypot(aims[0][0] - at[0], aims[0][1] - at[1]), nearest, 1e-6);
        const bool near =
            std::fabs(aims[0][0] - at[0]) <= 25 && std::fabs(aims[0][1] - at[1]) <= 25;
        EXPECT_EQ(near, at[1] < 400) << "within the plate, beyond its edge";
        EXPECT_LE(aims.size(), near ? MaxAdapterPlateAims : 1);
        for (std::size_t i = 0; i < aims.size(); ++i) {
            const double d = std::hypot(aims[i][0] - at[0], aims[i][1] - at[1]);
            EXPECT_TRUE(i == 0 || d >= std::hypot(aims[i - 1][0] - at[0], aims[i - 1][1] - at[1]));
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_GT(std::hypot(aims[i][0] - aims[j][0], aims[i][1] - aims[j][1]), 1);
            }
            if (near) {
                EXPECT_LE(std::fabs(aims[i][0] - at[0]), 25);
                EXPECT_LE(std::fabs(aims[i][1] - at[1]), 25);
            }
        }
    }
}
// A fitting piece is centred under its contact by moving the connector's destination a raster
// aside: on a lever plate only onto a dock an adapter plate offers there (hebelplatte-versatz's
// ball stood half beside its piece, whose destination was never moved); a dock of another part,
// a place beyond the plate's edge, or no shift at all leave it where it is.
TEST_F(LeverPlate, APieceIsCentredOnlyOntoAnAdapterPlatesDock) {
    TQvDockList docks;
    PlateDocks(docks);
    ASSERT_GT(docks.size(), 1u);
    const int up = 2;
    // a dock with a neighbour one raster aside, and the way to it
    TVector3D at{}, shift{};
    bool found = false;
    for (TQvDock* a : docks) {
        for (TQvDock* b : docks) {
            const TVector3D v = SubtractVector3D(b->Center(), a->Center());
            if (!found && std::fabs(std::fabs(v[0]) - 25) < 1e-6 && std::fabs(v[1]) < 1e-6) {
                at = a->Center();
                shift = v;
                found = true;
            }
        }
    }
    ASSERT_TRUE(found);
    EXPECT_TRUE(TKResList::CentresOnADock(&docks, at, shift, up));
    EXPECT_TRUE(TKResList::CentresOnADock(&docks, at, ZeroVector3D, up));
    EXPECT_TRUE(TKResList::CentresOnADock(nullptr, at, {25, 25, 0}, up)) << "without docks";
    const TVector3D beyond{1000, 0, 0};
    EXPECT_FALSE(TKResList::CentresOnADock(&docks, at, beyond, up)) << "beyond the plate";
    TQvDockList other;
    other.Add(std::make_unique<TQvDock>("B", apQv25D, alZ, nullptr, false, false));
    other[0]->Move(SubtractVector3D(AddVector3D(at, shift), other[0]->Center()));
    EXPECT_FALSE(TKResList::CentresOnADock(&other, at, shift, up)) << "a dock of another part";
}
} // namespace
