// Candidate docks of a console: the fixed dock of fixed coordinates, the containers asked per
// console mode, the thinning around the frame connector and the docks dropped as occupied or
// colliding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "BuilderTestSupport.h"
#include "FrameDock.h"
#include "QvBlockverbinder.h"
#include "QvIndiconsUtils.h"
#include "QvQuader.h"
#include "SysGeom3D.h"

namespace {
// Offers one dock at each of its points and notes the profile asked for and the temporary tags
// it carried meanwhile.
class TOfferer : public TQvElement {
public:
    // Log is shared by reference, so the entries of a test's offerers stand in one vector in the
    // order they were asked.
    TOfferer(const std::string& Name, std::vector<std::string>& Log)
        : TQvElement(Name, apQv40D, true), FLog(Log) {}
    // Each call appends one entry such as "a:apQv25D tgTemp1 tgTemp3". The tags are probed in a
    // fixed order, so the tests can compare whole strings.
    void MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) override {
        std::string tags;
        for (TQvTag t : {tgTemp1, tgTemp2, tgTemp3}) {
            if (Tagged(t)) {
                tags += " " + TEnum<TQvTag>::Name(t);
            }
        }
        FLog.push_back(Name() + ":" + TQvProfileHelper::ToString(SollProfil) + tags);
        for (const TVector3D& p : Points) {
            // The name carries the x coordinate cut to a whole number, as in "R@-500". Docks of
            // one offerer that differ just in y or z would share a name.
            auto d = std::make_unique<TQvDock>(Name() + "@" + std::to_string(int(p[0])), apQv40D,
                                               alZ, nullptr, false, false);
            d->Move(p);
            // Occupation and contact are judged against the dock's master, so Master lets a dock
            // belong to an element other than the one offering it.
            d->SetMasterQv(Master ? Master : this);
            List.Add(std::move(d));
        }
    }
    using TQvElement::MakeFrameDests;
    std::vector<TVector3D> Points;
    TQvElement* Master = nullptr;

private:
    std::vector<std::string>& FLog;
};

class FrameDock : public TBuilderTest {
protected:
    // The model has to be bound to Base and the record created before InitAdaObj, which takes that
    // record.
    void SetUp() override {
        TBuilderTest::SetUp();
        M.Initialize(nullptr, &Base, nullptr);
        Rec = &Base.Adaptations().CreateNew();
        // The two steps get different profiles, so the log shows which one a container was asked
        // for: "R:apQv40D" against "K:apQv25D".
        KP.SetByStufe(TKonsolenProfile::kpAbRahmen, apQv40D);
        KP.SetByStufe(TKonsolenProfile::kpZwischen, apQv25D);
        auto a = std::make_unique<TQvAdaptation>();
        a->InitAdaObj(Rec, false, sm_Undefined);
        // The id 7 pairs with the container "Ada-07 Konsole" that later tests add as this
        // adaptation's own; "Ada-08 Konsole" stands for a foreign one.
        a->SetRefId(7);
        Ada = M.AdaOrig().Add(std::move(a));
        FC = new TQvFrameConnector();
        FC->Init("FC", apQv40D);
        // A search without fixed coordinates asserts when the adaptation has no frame connector.
        // Tests remove it again with Ada->Delete to show when it is needed.
        Ada->AddRef(FC, -1);
    }
    // The container takes ownership. The reference stays usable for setting tags or a master as
    // long as the container keeps the element.
    TOfferer& Offer(TQvContainer& C, const std::string& Name, std::vector<TVector3D> Points) {
        auto o = std::make_unique<TOfferer>(Name, Log);
        o->Points = std::move(Points);
        return *C.Add(std::move(o));
    }
    // By default the search runs with no console mode and no base element, so the model's
    // containers are asked.
    std::unique_ptr<TQvDockList> Docks(TKonsolenModusSet Modes = {}, TQvElement* B = nullptr) {
        return CreateFrameDocks(M, B, KP, Modes, *Ada);
    }
    static std::vector<std::string> Names(const TQvDockList& L) {
        std::vector<std::string> res;
        for (TQvDock* d : L) {
            res.push_back(d->Name());
        }
        return res;
    }
    // A cube standing on the dock at P, so that it touches the dock's face; it offers no docks.
    static std::unique_ptr<TQvElement> OnDock(const TVector3D& P) {
        // A block connector makes docks of its own. The empty override leaves it as an obstacle,
        // so the names found come from the offerers alone.
        struct TBlocker : TQvBlockverbinder {
            using TQvBlockverbinder::TQvBlockverbinder;
            void MakeFrameDests(TQvDockList&, TQvProfile) override {}
        };
        auto q = std::make_unique<TBlocker>("Q", apQv40D);
        q->Move(P);
        return q;
    }

    TBaseModel Base;
    TBaseModel::TAdaptation* Rec = nullptr;
    TModelQv M;
    TKonsolenProfile KP;
    TQvAdaptation* Ada = nullptr;
    TQvFrameConnector* FC = nullptr;
    std::vector<std::string> Log;
};

testing::AssertionResult Near(const TVector3D& A, const TVector3D& B) {
    if (Distance3D(A, B) <= 1e-6) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") instead of (" << B[0] << ", "
           << B[1] << ", " << B[2] << ")";
}

// With Dir given, place, direction and profile come from the string: XM becomes alXMinus and the
// name "X-", Qv=25D the profile. The log stays empty although the frame has an offerer.
TEST_F(FrameDock, FixedCoordinatesWithADirectionGiveOneDockOnAnAuxiliaryCuboid) {
    Offer(M.Rahmen(), "R", {{0, 0, 0}});
    Rec->FixBuild.SetAsString("X=100 Y=200 Z=300 Dir=XM Qv=25D");
    auto l = Docks();
    EXPECT_TRUE(Log.empty()) << "the frame is not asked";
    ASSERT_EQ(l->size(), 1u);
    TQvDock& d = *l->front();
    EXPECT_EQ(d.Name(), "X-");
    EXPECT_EQ(d.Profil(), apQv25D);
    EXPECT_EQ(d.Wohin(), alXMinus);
    const double w = TQvProfileHelper::Profilweite(apQv25D);
    EXPECT_TRUE(Near(d.Center(), {100, 200, 300})) << "shifted by half a profile width";

    // The dock needs a master to sit on, so the search makes a cuboid and hangs it into the
    // model's Adaptionen. tgNoWrite marks it as an auxiliary part.
    auto* q = dynamic_cast<TQvQuader*>(d.MasterQv());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Parent(), &M.Adaptionen());
    EXPECT_TRUE(q->Tagged(tgNoWrite));
    EXPECT_EQ(q->Color().GetWinColor(), 16777215);
    EXPECT_EQ(q->Color().FCatia, 1);
    // The dock points towards -X, so the cuboid begins at its plane, x = 100, and reaches towards
    // larger x. Across the direction it is centred on y = 200 and z = 300.
    const TVector3D lo = q->MinVector(), hi = q->MaxVector();
    EXPECT_NEAR(hi[1] - lo[1], w, 1e-6) << "one profile width along the first other axis";
    EXPECT_NEAR(lo[0], 100, 1e-6) << "behind the dock, opposite its direction";
    EXPECT_NEAR((lo[1] + hi[1]) / 2, 200, 1e-6);
    EXPECT_NEAR((lo[2] + hi[2]) / 2, 300, 1e-6);

    // This string has no Qv, so the dock takes its profile from Base.Profile: pfQv40D gives
    // apQv40D.
    Rec->FixBuild.SetAsString("X=0 Y=0 Z=0 Dir=ZP");
    Base.Profile = pfQv40D;
    auto b = Docks();
    ASSERT_EQ(b->size(), 1u);
    EXPECT_EQ(b->front()->Name(), "Z+");
    EXPECT_EQ(b->front()->Profil(), apQv40D) << "the design's profile without one of its own";
}

TEST_F(FrameDock, FixedCoordinatesWithoutADirectionKeepTheNearestOfferedDock) {
    Ada->Delete(Ada->IndexOf(FC)); // fixed coordinates need no frame connector
    Rec->FixBuild.SetAsString("X=0 Y=0 Z=0");
    EXPECT_TRUE(Docks()->empty()) << "nothing offered";
    // The distances from the origin are 1000, 500 and 3000 in the frame and 700 at the foot
    // plates. The single nearest dock wins across the containers, so F@700 goes too, although it
    // is the nearest of its own element.
    Offer(M.Rahmen(), "R", {{1000, 0, 0}, {-500, 0, 0}, {3000, 0, 0}});
    Offer(M.Fussplatten(), "F", {{700, 0, 0}});
    EXPECT_EQ(Names(*Docks()), std::vector<std::string>{"R@-500"})
        << "no thinning: the docks lie far apart";
}

TEST_F(FrameDock, DocksFarFromTheOneNearestTheConnectorAreDropped) {
    // The connector at x = 10 makes R@0 the nearest dock of R. The limit then runs from that dock,
    // not from the connector: with a profile width of 80, R@160 stays and the dock at 161 goes,
    // although it is just 151 from the connector.
    FC->Move(10, 0, 0);
    const double w = TQvProfileHelper::Profilweite(apQv40D);
    Offer(M.Rahmen(), "R", {{0, 0, 0}, {2 * w, 0, 0}, {2 * w + 1, 0, 0}, {-400, 0, 0}});
    // E is measured against its own nearest dock, E@5000. Its distance from the connector does not
    // matter, and E@5100 lies within 160 of that dock.
    Offer(M.Extern(), "E", {{5000, 0, 0}, {5100, 0, 0}});
    EXPECT_EQ(Names(*Docks()), (std::vector<std::string>{"R@0", "R@160", "E@5000", "E@5100"}))
        << "per element, up to two profile widths";
    Ada->Delete(Ada->IndexOf(FC));
    EXPECT_THROW(Docks(), EAssertionFailed) << "no frame connector";
}

TEST_F(FrameDock, OccupiedAndCollidingDocksAreDropped) {
    Offer(M.Rahmen(), "R", {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    TOfferer& occ = Offer(M.Rahmen(), "O", {{0, 300, 0}});
    // The tag sits on the offerer, which is its dock's master. Being the one dock of its element,
    // O@0 cannot fall to the thinning, so its absence shows the effect of the tag.
    occ.SetTag(tgIsOccupied);
    M.Fussplatten().Add(OnDock({100, 0, 0}));
    TQvElement* own = M.Konsolen().Add(OnDock({0, 0, 0}));
    TOfferer& k = Offer(M.Konsolen(), "K", {{0, 0, 0}, {200, 0, 0}});
    k.Master = own;
    M.Konsolen().Add(OnDock({200, 0, 0}));
    // From x = 100 the nearest dock of R is R@100, and the other two lie 100 from it, within the
    // limit of 160. So the thinning drops none of them, and their absence comes from the touching
    // parts.
    FC->Move(100, 0, 0);
    EXPECT_EQ(Names(*Docks({kmAnKonsole})), std::vector<std::string>{"K@0"})
        << "R@0 touches a console part, R@100 the foot plates, R@200 and K@200 a second console "
           "part, O's master is occupied; K@0 touches only its own master";
}

// The adaptation a console is sought for may stand on a dock, its connector brought down onto
// it; a part of another adaptation on the dock takes it.
TEST_F(FrameDock, TheOwnAdaptationMayStandOnADock) {
    Offer(M.Rahmen(), "R", {{0, 0, 0}});
    // The same block at the same place is tested twice. The parent alone differs, so the two
    // results show that it matters whose part stands on the dock.
    TQvElement* mine = Ada->Add(OnDock({0, 0, 0}));
    EXPECT_EQ(Names(*Docks()), std::vector<std::string>{"R@0"});
    // Extract hands the element back without freeing it, hence the delete. Left in place, it would
    // still be standing there in the second search.
    delete Ada->Extract(mine);
    auto other = std::make_unique<TQvAdaptation>();
    other->TQvElement::Init("B", apNone, true);
    other->Add(OnDock({0, 0, 0}));
    M.AdaOrig().Add(std::move(other));
    EXPECT_TRUE(Docks()->empty());
}

// One offerer per container makes the log a list of the containers asked, in order and with their
// profiles. Consoles and adaptations are asked for the profile between consoles, 25D, the others
// for the one from the frame, 40D.
TEST_F(FrameDock, ContainersAndProfilesPerConsoleMode) {
    const std::vector<TVector3D> one = {{0, 0, 0}};
    Offer(M.Rahmen(), "R", one);
    Offer(M.Fussplatten(), "P", one);
    Offer(M.Extern(), "E", one);
    Offer(M.Konsolen(), "K", one);
    Offer(M.Fuesse(), "F", one);
    Offer(M.Adaptionen(), "A", one);
    struct TRow {
        const char* Why;
        TKonsolenModusSet Modes;
        std::vector<std::string> Asked;
    };
    const std::vector<TRow> rows = {
        {"frame only", {}, {"R:apQv40D", "P:apQv40D", "E:apQv40D"}},
        {"at a console",
         {kmAnKonsole},
         {"R:apQv40D", "P:apQv40D", "E:apQv40D", "K:apQv25D", "F:apQv40D", "A:apQv25D"}},
        {"mirrored wins",
         {kmAnKonsole, kmAnKonsoleMirrored},
         {"R:apQv40D", "P:apQv40D", "E:apQv40D", "K:apQv25D"}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Why);
        // The offerers append to the log on each search, so it must be emptied to hold the entries
        // of this row alone.
        Log.clear();
        Docks(row.Modes);
        EXPECT_EQ(Log, row.Asked);
    }

    TBaseModel subBase;
    TModelQv sub;
    // With M as its master, the sub-model can take its docks from itself or from M. MultiFrType is
    // set on the master's base model and is the one thing that changes between the two searches.
    sub.Initialize(nullptr, &subBase, &M);
    Offer(sub.Rahmen(), "S", one);
    Base.MultiFrType = mfGetrennt;
    Log.clear();
    CreateFrameDocks(sub, nullptr, KP, {}, *Ada);
    EXPECT_EQ(Log, std::vector<std::string>{"S:apQv40D"}) << "a separate frame: its own";
    Base.MultiFrType = mfGestuft;
    Log.clear();
    CreateFrameDocks(sub, nullptr, KP, {}, *Ada);
    EXPECT_EQ(Log, (std::vector<std::string>{"R:apQv40D", "P:apQv40D", "E:apQv40D"}))
        << "a stepped frame: the master's";
}

// The offerer notes the tags while it is asked, as they are gone after the search. Here each part
// carries tgTemp1, those tagged tgKonsole also tgTemp3, and a, the tgKonsole part of adaptation
// 7's own container, tgTemp2 as well.
TEST_F(FrameDock, TemporaryTagsWhileDocksAreMade) {
    auto* own = M.Konsolen().Add(std::make_unique<TQvContainer>("Ada-07 Konsole", apNone, true));
    auto* other = M.Konsolen().Add(std::make_unique<TQvContainer>("Ada-08 Konsole", apNone, true));
    const std::vector<TVector3D> one = {{0, 0, 0}};
    TOfferer& a = Offer(*own, "a", one);
    TOfferer& b = Offer(*other, "b", one);
    Offer(*own, "c", one);
    a.SetTag(tgKonsole);
    b.SetTag(tgKonsole);
    Docks({kmAnKonsoleMirrored, kmForceGrid2});
    // c comes before b although it was added later, since a container is walked to its end before
    // the next one is asked.
    EXPECT_EQ(Log, (std::vector<std::string>{"a:apQv25D tgTemp1 tgTemp2 tgTemp3",
                                             "c:apQv25D tgTemp1", "b:apQv25D tgTemp1 tgTemp3"}));
    // A temporary tag left behind would be read as set by the next search. The permanent tgKonsole
    // has to survive the clearing.
    for (TQvElement* e : {static_cast<TQvElement*>(&a), static_cast<TQvElement*>(&b)}) {
        EXPECT_FALSE(e->Tagged(TQvTagSet{tgTemp1, tgTemp2, tgTemp3})) << e->Name();
    }
    EXPECT_TRUE(a.Tagged(tgKonsole));
}

TEST_F(FrameDock, BaseAloneAndTheRobotSystem) {
    Offer(M.Rahmen(), "R", {{0, 0, 0}});
    // This offerer lives on the stack outside the model. Passed as the base element it replaces
    // the containers: R is not asked, and the profile is its own 50D, not one from KP.
    TOfferer base("B", Log);
    base.InitProfil(apQv50D);
    base.Points = {{0, 0, 0}};
    base.SetTag(tgKonsole);
    Base.System = sysRobot;
    EXPECT_THROW(Docks(), EAssertionFailed);
    EXPECT_EQ(Names(*Docks({kmAnKonsoleMirrored}, &base)), std::vector<std::string>{"B@0"});
    // The log was not emptied after the search that threw, so the single entry also shows that the
    // failed search asked no element.
    EXPECT_EQ(Log, std::vector<std::string>{"B:apQv50D tgTemp3"})
        << "its own profile; the modes only tag";
    Base.System = sysUndefined;
    EXPECT_THROW(Docks(), EAssertionFailed) << "no base system";
}

// Everything of a dock the console search reads, its placement bit for bit; creation ids by
// their order only, as they count what was made before.
std::vector<std::string> Described(const TQvDockList& L) {
    std::vector<std::string> res;
    for (TQvDock* d : L) {
        // The master goes in as its address, so descriptions can be compared within one run and
        // for the same model, not between runs.
        std::string s = d->ClassName() + " " + d->Name() + " " +
                        TQvProfileHelper::ToString(d->Profil()) + " " +
                        TEnum<TQvAlign>::Name(d->Wohin()) + " " + TagSetToStr(d->Tags()) + " " +
                        std::to_string(reinterpret_cast<std::uintptr_t>(d->MasterQv())) + " " +
                        std::to_string(d->Valid());
        std::vector<double> v(d->TM().begin(), d->TM().end());
        for (const TVector3D& p : {d->Center(), d->MinVector(), d->MaxVector()}) {
            v.insert(v.end(), p.begin(), p.end());
        }
        v.insert(v.end(), {d->Len(), d->Wid(), d->Hei(), d->Profilweite(),
                           static_cast<double>(d->VolumeList().Count())});
        for (double x : v) {
            // Comparing the bits lets no rounding difference pass: 0.0 and -0.0 differ, while a
            // NaN equals an identical NaN, which a comparison of doubles would deny.
            std::uint64_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            char buf[24];
            std::snprintf(buf, sizeof buf, " %016llx", static_cast<unsigned long long>(bits));
            s += buf;
        }
        // The rank is the number of docks with a smaller id: ids 40, 17 and 93 become #1, #0 and
        // #2. Two lists made at different times agree if their ids are ordered alike.
        int before = 0;
        for (TQvDock* o : L) {
            before += o->IdCreate() < d->IdCreate() ? 1 : 0;
        }
        res.push_back(s + " #" + std::to_string(before));
    }
    return res;
}

// Frame rails, block connectors and console cuboids placed, changed and asked at random between
// the searches of one model.
class FrameDockRandom : public FrameDock {
protected:
    // Gives 0 to N - 1; N must be positive, as it is the divisor.
    int Pick(int N) { return static_cast<int>(R() % static_cast<unsigned>(N)); }
    void Place(TQvElement& Q) {
        // Move adds to the placement so far, so without the reset an element placed repeatedly
        // would drift away. The grid of 12.5 gives x up to 987.5, y up to 487.5 and z up to 237.5.
        Q.Reset();
        for (int k = Pick(3); k > 0; --k) {
            Q.RZ90();
        }
        if (Pick(4) == 0) {
            Q.RX90();
        }
        Q.Move(12.5 * Pick(80), 12.5 * Pick(40), 12.5 * Pick(20));
    }
    // Per 14 cuboids six frame rails, two foot plates and six console parts of two adaptations.
    void MakeScene(int N) {
        const TQvProfile profiles[] = {apQv25D, apQv40D, apQv25S};
        const TQvAlign axes[] = {alX, alY, alZ};
        auto* own =
            M.Konsolen().Add(std::make_unique<TQvContainer>("Ada-07 Konsole", apNone, true));
        auto* other =
            M.Konsolen().Add(std::make_unique<TQvContainer>("Ada-08 Konsole", apNone, true));
        for (int i = 0; i < N; ++i) {
            const int j = i % 14;
            // j runs from 0 to 13: 0 to 5 are frame rails, 6 and 7 foot plates, 8 to 13 console
            // parts, which alternate between the two adaptations by the parity of i.
            TQvContainer& c = j < 6 ? M.Rahmen() : j < 8 ? M.Fussplatten() : i % 2 ? *own : *other;
            auto q = TQvQuader::CreateQuaderFromProfile("Q" + std::to_string(i), profiles[Pick(3)],
                                                        100 + 25 * Pick(40), axes[Pick(3)],
                                                        qcmVarLength);
            Place(*q);
            if (j >= 8 && Pick(2) == 0) {
                q->SetTag(tgKonsole);
            }
            Cuboids.push_back(c.Add(std::move(q)));
        }
        // Block connectors make their docks themselves each time.
        for (int i = 0; i < 2; ++i) {
            // These are not put into Cuboids, so Step never changes them.
            Place(*M.Rahmen().Add(
                std::make_unique<TQvBlockverbinder>("B" + std::to_string(i), apQv40D)));
        }
    }
    // One cuboid changed, the connector moved near an end of one, and a console mode.
    TKonsolenModusSet Step() {
        const int n = static_cast<int>(Cuboids.size());
        TQvQuader& q = *Cuboids[static_cast<std::size_t>(Pick(n))];
        // Cases 5 and 6 fall to default and change nothing, so some searches meet the scene as the
        // previous one left it, where kept docks can be used again.
        switch (Pick(7)) {
        case 0:
            Place(q);
            break;
        case 1:
            q.SetLength(100 + 25 * Pick(40));
            break;
        case 2:
            q.SetName(q.Name() + "'");
            break;
        case 3:
            q.Tagged(tgTempLocked) ? q.ClrTag(tgTempLocked) : q.SetTag(tgTempLocked);
            break;
        case 4:
            q.Tagged(tgIsOccupied) ? q.ClrTag(tgIsOccupied) : q.SetTag(tgIsOccupied);
            break;
        default:
            break;
        }
        FC->Reset();
        // Near an end of a cuboid, where a change of its length shows.
        TQvQuader& near = *Cuboids[static_cast<std::size_t>(Pick(n))];
        TVector3D at = Pick(2) ? near.MinVector() : near.MaxVector();
        for (double& x : at) {
            // Shifts each coordinate by -25 to 25 in steps of 12.5, plus 0 or 1. The odd
            // millimetre takes the connector off the grid of the parts.
            x += 12.5 * (Pick(5) - 2) + Pick(2);
        }
        FC->Move(at);
        const std::vector<TKonsolenModusSet> modes = {
            {}, {kmAnKonsole}, {kmAnKonsoleMirrored}, {kmForceGrid1}, {kmAnKonsole, kmForceGrid3}};
        return modes[static_cast<std::size_t>(Pick(5))];
    }
    // The fixed seed repeats the same sequence of numbers on each run, so a failing step number
    // can be reached again.
    std::mt19937 R{20261218};
    std::vector<TQvQuader*> Cuboids;
};

struct TUncached {
    // Scopes must not be nested: the destructor sets true instead of restoring the earlier value,
    // so an inner one would switch keeping on again for the rest of the outer.
    TUncached() { FrameDocksCached = false; }
    ~TUncached() { FrameDocksCached = true; }
};

// The docks kept between the searches must be those made anew each time.
TEST_F(FrameDockRandom, KeptDocksAreTheDocksMadeAnew) {
    MakeScene(14);
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const TKonsolenModusSet m = Step();
        // The docks are turned into text inside the block, before their list is freed. The block
        // also ends the uncached scope, so that the search below uses the kept docks.
        std::vector<std::string> anew;
        {
            TUncached uncached;
            anew = Described(*Docks(m));
        }
        ASSERT_EQ(Described(*Docks(m)), anew);
    }
}

// The docks a search walks first, found without making, copying and testing all, must be the
// whole list sorted and cut: the same docks in the same order, their creation ids ordered alike.
TEST_F(FrameDockRandom, NearestDocksAreTheFirstOfTheSortedList) {
    MakeScene(42);
    // A connector of the search's own, as the console search clones the adaptation's.
    TQvFrameConnector own;
    own.Init("FC", apQv25D);
    const int limits[] = {1, 2, 5, 20, 100};
    int cut = 0;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const TKonsolenModusSet m = Step();
        own.Reset();
        own.Move(FC->Center());
        // Moves the connector by -12.5, 0 or 12.5 in x and z away from the adaptation's own, so a
        // search that measured from the wrong one would show.
        own.Move(12.5 * (Pick(3) - 1), 0, 12.5 * (Pick(3) - 1));
        // Without a connector each distance counts as 0, so the order rests on the two direction
        // numbers and the creation id.
        TQvElement* connector = Pick(8) == 0 ? nullptr : &own;
        const auto limit = static_cast<std::size_t>(limits[Pick(5)]);
        std::unique_ptr<TQvDockList> all;
        {
            TUncached uncached;
            all = Docks(m);
        }
        using TKey = std::tuple<long long, long long, long long, int>;
        std::vector<std::pair<TKey, TQvDock*>> keyed;
        for (TQvDock* d : *all) {
            const double dist = connector ? ConnectorDockDistance(*connector, *d) : 0;
            // Tuples compare from left to right. Distances of 10.2 and 10.4 both give 50000010, so
            // the direction numbers decide next, and the creation id settles what is still equal.
            keyed.push_back({{DockSortNumber(dist), DockSortNumber(d->NMinus(alX)),
                              DockSortNumber(d->NMinus(alZ)), d->IdCreate()},
                             d});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& L, const auto& Rt) { return L.first < Rt.first; });
        TQvDockList expected;
        for (std::size_t i = 0; i < keyed.size() && i < limit; ++i) {
            expected.push_back(keyed[i].second);
        }
        cut += keyed.size() > limit ? 1 : 0;
        const std::vector<std::string> want = Described(expected);
        // The same dock objects stand in the list all, so expected is emptied once their text has
        // been taken.
        expected.clear();
        const bool uncachedToo = Pick(4) == 0;
        ASSERT_EQ(Described(*CreateNearestFrameDocks(M, nullptr, KP, m, *Ada, connector,
                                                     static_cast<int>(limit))),
                  want);
        if (uncachedToo) {
            TUncached uncached;
            ASSERT_EQ(Described(*CreateNearestFrameDocks(M, nullptr, KP, m, *Ada, connector,
                                                         static_cast<int>(limit))),
                      want);
        }
    }
    // When the limit exceeds the number of docks, nothing is cut and the comparison proves little.
    // More than half of the 150 searches must really drop docks.
    EXPECT_GT(cut, 75) << "most searches had more docks than they keep";
}

// The number is 50000000 plus the rounded millimetres, held between 1 and 99999999: -12.5 rounds
// to -13 and gives 49999987. NaN falls below 1, so sorting by these whole numbers keeps a strict
// order that NaN among doubles would break.
TEST(DockSortNumber, WholeMillimetresInEightDigitsNaNFirst) {
    EXPECT_EQ(DockSortNumber(0), 50000000);
    EXPECT_EQ(DockSortNumber(12.5), 50000013) << "half away from zero";
    EXPECT_EQ(DockSortNumber(-12.5), 49999987);
    EXPECT_EQ(DockSortNumber(1e12), 99999999);
    EXPECT_EQ(DockSortNumber(-HUGE_VAL), 1);
    EXPECT_LT(DockSortNumber(std::nan("")), DockSortNumber(-HUGE_VAL));
}
} // namespace
