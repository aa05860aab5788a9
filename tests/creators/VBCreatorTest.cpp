// The connector creator: pair classification, positioning-kit connections and cover plates,
// quick-clamp couplings, support substitution, block connectors and standard strut groups.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "CreatorTestSupport.h"
#include "QvBlockverbinder.h"
#include "QvKolbrin.Drombel.h"
#include "QvKolbrin.Plates.h"
#include "QvStruts.h"
#include "QvZylinder.h"
#include "SysBase.h"
#include "SysLogger.h"
#include "SysWinDirs.h"
#include "VBCreator.h"

namespace {
using V = TVBCreator;

class VBCreator : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        SavedPrefixes = KitCuboidPrefixes();
        CopyKitTables();
        LoadKitCuboidPrefixes(JoinPath(AppResDir(), "kit-tables.ini"));
        M.SetFrameValues(apQv25D, 25, 25);
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) { Log.push_back(I.Msg()); });
    }
    void TearDown() override {
        GlobalLogger().SetOnAddItem(nullptr);
        KitCuboidPrefixes() = SavedPrefixes;
    }
    // A cuboid of the profile's own class along Axis with its lower corner at Lo.
    static TQvQuader& Bar(TQvContainer& C, const std::string& Name, double Length, TQvAlign Axis,
                          const TVector3D& Lo, TQvProfile Profil) {
        std::unique_ptr<TQvQuader> q =
            TQvQuader::CreateQuaderFromProfile(Name, Profil, Length, Axis, qcmVarLength);
        int k = 0;
        for (TQvAlign a : {alX, alY, alZ}) {
            q->Move(Lo[k++] - q->NMinus(a), a);
        }
        return *C.Add(std::move(q));
    }
    std::string ItemsText(const V& C) {
        std::string res;
        for (const auto& i : C.Items()) {
            res += (res.empty() ? "" : "; ") + i->QvE1->Name() + "<" + i->QvE2->Name() + " " +
                   TEnum<V::TVTyp>::Name(i->VTyp1) + "/" + TEnum<V::TVTyp>::Name(i->VTyp2) + " " +
                   TQvAlignHelper::ToString(i->Align);
        }
        return res;
    }
    bool Logged(const std::string& Start) const {
        for (const std::string& l : Log) {
            if (l.rfind(Start, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    TQvAdaReferenceGroup& RefGroup(const std::string& Name) {
        auto g = std::make_unique<TQvAdaReferenceGroup>();
        g->TQvElement::Init(Name, apNone, true);
        return *M.Konsolen().Add(std::move(g));
    }

    std::map<TQvProfile, std::string> SavedPrefixes;
    std::vector<std::string> Log;
};

// How B touches A decides the item: a butt end on a face, two crossing bars, nothing for an
// edge or a corner, "nicht behandelt" for two butting ends and for parallel bars.
TEST_F(VBCreator, PairClassification) {
    struct TCase {
        const char* Why;
        TQvAlign AxisB;
        TVector3D LoB;
        double LenB;
        bool Extended;
        const char* Items;
        bool Unhandled;
    };
    // A runs along X from 0 to 200 with the cross-section 0..25 x 0..25.
    const TCase cases[] = {
        {"B ends on A's top face",
         alZ,
         {50, 0, 25},
         100,
         false,
         "A<B vtAuflager/vtStumpf alZMinus",
         false},
        {"B ends on A's side",
         alY,
         {50, 25, 0},
         100,
         false,
         "A<B vtAuflager/vtStumpf alYMinus",
         false},
        {"B crosses on top of A",
         alY,
         {50, -50, 25},
         100,
         false,
         "A<B vtAuflager/vtAuflager alZ",
         false},
        {"edge contact only", alY, {50, 25, 25}, 100, false, "", false},
        {"corner contact only", alZ, {200, 25, 25}, 100, false, "", false},
        {"two butting ends", alX, {200, 0, 0}, 100, false, "", true},
        {"side by side along X", alX, {50, 25, 0}, 100, false, "", true},
        {"an edge joint counts in extended classification",
         alZ,
         {200, 25, 0},
         100,
         true,
         "A<B vtExtended/vtExtended alY",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        Log.clear();
        TQvQuader& a = Cuboid(M.Konsolen(), "A", 200, alX, {0, 0, 0}, apQv25S);
        TQvQuader& b = Cuboid(M.Konsolen(), "B", c.LenB, c.AxisB, c.LoB, apQv25S);
        V v;
        v.Init(c.Extended ? V::mMultiStruts : V::mBlockverbinder, M, "");
        v.FindPairs({&a, &b});
        EXPECT_EQ(ItemsText(v), c.Items);
        EXPECT_EQ(Logged("nicht behandelt: QvE1=A QvE2=B"), c.Unhandled);
        EXPECT_EQ(Logged("zugefügt: QvE1=A QvE2=B"), *c.Items != 0);
    }
}

// Two bars meeting along an edge: an extended item in the strut mode only.
TEST_F(VBCreator, EdgeJointsAreExtendedInTheStrutMode) {
    TQvQuader& a = Cuboid(M.Konsolen(), "A", 200, alX, {0, 0, 0}, apQv25S);
    TQvQuader& b = Cuboid(M.Konsolen(), "B", 200, alX, {0, 25, 25}, apQv25S);
    V plain, ext;
    plain.Init(V::mBlockverbinder, M, "");
    ext.Init(V::mMultiStruts, M, "");
    plain.FindPairs({&a, &b});
    ext.FindPairs({&a, &b});
    EXPECT_EQ(ItemsText(plain), "");
    EXPECT_EQ(ItemsText(ext), "A<B vtExtended/vtExtended alZ");
}

// A support whose cuboids touch on both X and Y has no valid dock: the class names itself,
// and the pair goes back where it was.
TEST_F(VBCreator, ImpossibleSupportGeometry) {
    TQvQuader& a = Cuboid(M.Konsolen(), "A", 200, alZ, {0, 0, 0}, apQv25S);
    TQvQuader& b = Cuboid(M.Konsolen(), "B", 200, alZ, {25, 25, 0}, apQv25S);
    const TVector3D before = b.MinVector();
    V::TItem item(V::vtAuflager, V::vtAuflager, alX, &a, &b);
    try {
        item.CreateBase();
        FAIL() << "no exception";
    } catch (const V::TItem::eSevere& E) {
        EXPECT_STREQ(E.what(), "TVBCreator.TItem.CreateDummy: orX=orRightBound orY=orRightBound "
                               "ist eine unzulässige Kombination für Auflagerverbindungen");
    }
    EXPECT_TRUE(Near(b.MinVector(), before));
    EXPECT_TRUE(Near(a.MinVector(), ZeroVector3D));
}

// A failing mode returns False with its logged text, and leaves no end marks behind.
TEST_F(VBCreator, FailingModeReportsAndClearsItsMarks) {
    TQvQuader& a = Bar(M.Konsolen(), "A", 200, alX, {0, 0, 0}, apKB25D);
    a.SetTag(tgTemp1);
    std::string error;
    EXPECT_FALSE(V::Execute(V::mKBConnections, M, "", &error));
    EXPECT_NE(error.find(": EAssertionFailed="), std::string::npos) << error;
    EXPECT_FALSE(a.Tagged(tgTemp1));
    EXPECT_FALSE(V::Execute(static_cast<V::TMode>(9), M, "")) << "no such mode";
}

// Butt joints of kit cuboids: tie rods by the design's choice or between console parts always,
// connector plates otherwise; a plate end becomes 20 shorter and moves 10 when long enough.
TEST_F(VBCreator, KitConnections) {
    struct TCase {
        const char* Why;
        TKolbrinVerbindung Kind;
        bool Console;
        const char* Group;
        double LenB;
        double HeiB;
    };
    const TCase cases[] = {
        {"tie rods by choice", kbvbZuganker, false, "Verbindergruppe Zugankergruppe A-B", 100, 100},
        {"console parts always get tie rods", kbvbPlatte, true,
         "Verbindergruppe Zugankergruppe A-B", 100, 100},
        {"a connector plate shortens the butting cuboid", kbvbPlatte, false,
         "Verbindungsplattengruppe A-B", 100, 80},
        {"too short to shorten", kbvbPlatte, false, "Verbindungsplattengruppe A-B", 40, 40},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        M.Verbinder().Clear();
        Base.KolbrinConnType = c.Kind;
        TQvQuader& a = Bar(M.Konsolen(), "A", 200, alX, {0, 0, 0}, apKB25D);
        TQvQuader& b = Bar(M.Konsolen(), "B", c.LenB, alZ, {50, 0, 50}, apKB25D);
        a.SetTag(tgKonsole, c.Console);
        b.SetTag(tgKonsole, c.Console);
        ASSERT_TRUE(V::Execute(V::mKBConnections, M, ""));
        ASSERT_EQ(M.Verbinder().Count(), 1);
        auto* ref = dynamic_cast<TQvContainer*>(M.Verbinder().First());
        ASSERT_TRUE(ref && ref->Count() == 1);
        EXPECT_EQ(ref->First()->Name(), c.Group);
        EXPECT_DOUBLE_EQ(b.Hei(), c.HeiB);
        EXPECT_FALSE(b.Tagged(tgTemp1) || b.Tagged(tgTemp2));
    }
}

// Different kit profiles are marked and not joined.
TEST_F(VBCreator, KitConnectionOfDifferentProfiles) {
    Bar(M.Konsolen(), "A", 200, alX, {0, 0, 0}, apKB25D);
    TQvQuader& b = Bar(M.Konsolen(), "B", 100, alZ, {50, 0, 50}, apKB40D);
    ASSERT_TRUE(V::Execute(V::mKBConnections, M, ""));
    EXPECT_TRUE(b.Tagged(tgHasError));
    EXPECT_EQ(M.Verbinder().Count(), 0);
}

// A free-standing kit cuboid gets a plate on both ends; an end that touches another cuboid
// with an overlapping cross-section gets none.
TEST_F(VBCreator, CoverPlates) {
    Bar(M.Rahmen(), "A", 200, alX, {0, 0, 0}, apKB25D);
    ASSERT_TRUE(V::Execute(V::mKBCoverPlates, M, ""));
    auto* ref = dynamic_cast<TQvContainer*>(M.Verbinder().First());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Count(), 2);

    M.Verbinder().Clear();
    M.Rahmen().Clear();
    Bar(M.Rahmen(), "A", 200, alX, {0, 0, 0}, apKB25D);
    Bar(M.Rahmen(), "B", 200, alX, {200, 0, 0}, apKB25D);
    ASSERT_TRUE(V::Execute(V::mKBCoverPlates, M, ""));
    ref = dynamic_cast<TQvContainer*>(M.Verbinder().First());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Count(), 2) << "the two touching ends stay open";
}

// The quick-clamp coupling on a 25 kit cuboid of height 100 with offset 20: spacer, the
// coupling group and the remainder of 55 in that order; every case the record rules out stays.
TEST_F(VBCreator, QuickClampCoupling) {
    struct TCase {
        const char* Why;
        const char* Options;
        TQvProfile Profil;
        double Height;
        const char* Names;
    };
    const TCase cases[] = {
        {"offset 20", "CPL20", apKB25D, 100, "QQ-A Schnellwechselgruppe Q Q"},
        {"no spacer without offset", "CPL0", apKB25D, 100, "Schnellwechselgruppe Q Q"},
        {"no CPL, no coupling", "RZ90", apKB25D, 100, "Q"},
        {"a coupling higher than its cuboid has no remainder", "CPL20", apKB25D, 40,
         "QQ-A Schnellwechselgruppe Q"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        M.PListe().Clear();
        TQvAdaReferenceGroup& r = RefGroup("Ada1");
        TQvQuader& q = Bar(r, "Q", c.Height, alZ, {0, 0, 0}, c.Profil);
        TQvProperties* p = nullptr;
        M.PListe().TryFindOrCreate(q.PropertyName(), p);
        p->SetAktiv(true);
        p->SetOptionen(c.Options);
        ASSERT_TRUE(V::Execute(V::mDrombel, M, ""));
        EXPECT_EQ(Names(r), c.Names);
    }
    auto* g = dynamic_cast<TQvContainer*>(
        Named(*dynamic_cast<TQvContainer*>(M.Konsolen().First()), "Schnellwechselgruppe Q"));
    ASSERT_TRUE(g);
    auto* upper =
        dynamic_cast<TQvKTRX_DrombelOben*>(g->FindFirst(TQvKTRX_DrombelOben::StaticClass()));
    ASSERT_TRUE(upper);
    EXPECT_TRUE(upper->Tagged(tgHasError));
}

TEST_F(VBCreator, QuickClampHeightsAndScrews) {
    TQvAdaReferenceGroup& r = RefGroup("Ada1");
    TQvQuader& q = Bar(r, "Q", 100, alZ, {0, 0, 0}, apKB25D);
    TQvProperties* p = nullptr;
    M.PListe().TryFindOrCreate(q.PropertyName(), p);
    p->SetAktiv(true);
    p->SetOptionen("CPL20");
    ASSERT_TRUE(V::Execute(V::mDrombel, M, ""));
    ASSERT_EQ(r.Count(), 3);
    EXPECT_DOUBLE_EQ(r[0]->Hei(), 20);
    EXPECT_TRUE(Spans(*r[2], alZ, 45, 100)) << "10 lower and 15 upper part above the spacer";
    EXPECT_TRUE(r[2]->Tagged(tgAppliedCPL));
    ASSERT_TRUE(V::Execute(V::mDrombel, M, ""));
    EXPECT_EQ(r.Count(), 3) << "the remainder keeps the name but is never reworked";
}

// A fixed adaptation is reworked only when the user says Yes; headless the answer is No.
TEST_F(VBCreator, QuickClampOnAFixedAdaptationAsks) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        M.Konsolen().Clear();
        TBaseModel::TAdaptation ada(7, nullptr, &Base);
        ada.TempFixed = true;
        auto a = std::make_unique<TQvAdaptation>();
        a->InitAdaObj(&ada, false, sm_Undefined);
        TQvQuader& q = Bar(*a, "Q", 100, alZ, {0, 0, 0}, apKB25D);
        M.Konsolen().Add(std::move(a));
        TQvProperties* p = nullptr;
        M.PListe().TryFindOrCreate(q.PropertyName(), p);
        p->SetAktiv(true);
        p->SetOptionen("CPL20");
        Hook.Shown.clear();
        if (yes) {
            Hook.Answers.push_back(IDYES);
        }
        ASSERT_TRUE(V::Execute(V::mDrombel, M, ""));
        ASSERT_EQ(Hook.Shown.size(), 1u);
        EXPECT_EQ(Hook.Shown[0].Text.rfind("Die zugehörige Adaption 7 ist fixiert.", 0), 0u);
        EXPECT_EQ(M.Konsolen().First()->ChildCount(), yes ? 3 : 1);
    }
}

// A cube between two connector plates gives way to a support connector and the next cuboid
// reaches down to where the cube began; the dump names keep to the temporary folder.
TEST_F(VBCreator, SupportSubstitution) {
    TQvAdaReferenceGroup& r = RefGroup("../Ada/1");
    auto plate = [&](double Z) {
        auto p = TQvKTRXFactory::CreateBy<TQvKTRX_ConnectorPlate>(apKB25D);
        p->Move(0, 0, Z - p->NMinus(alZ));
        return r.Add(std::move(p));
    };
    TQvElement* p1 = plate(0);
    p1->Move(0, 0, -p1->Hei());
    Bar(r, "C1", 50, alZ, {0, 0, 0}, apKB25D);
    TQvElement* p2 = plate(50);
    const double hp = p2->Hei();
    Bar(r, "C2", 100, alZ, {0, 0, 50 + hp}, apKB25D);
    ASSERT_TRUE(V::Execute(V::mSubstAuflager, M, ""));
    ASSERT_EQ(r.Count(), 2);
    EXPECT_TRUE(dynamic_cast<TQvKTRX_ConnectorAuflager*>(r[0]));
    EXPECT_EQ(r[1]->Name(), "C2");
    EXPECT_TRUE(Spans(*r[1], alZ, 0, 150 + hp));
    EXPECT_TRUE(r[1]->Tagged(tgAppliedCPL));
    EXPECT_TRUE(
        std::filesystem::exists(JoinPath(AppTempDir(), "KList.__Ada_1.SubstAuflager.b.after.py")));
}

// Not a cube, one plate, or one cuboid: the group stays as it is.
TEST_F(VBCreator, SupportSubstitutionSkips) {
    struct TCase {
        const char* Why;
        double H1;
        int Plates;
        bool Second;
    };
    const TCase cases[] = {{"not a cube", 80, 2, true},
                           {"one plate", 50, 1, true},
                           {"three plates", 50, 3, true},
                           {"one cuboid", 50, 2, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        TQvAdaReferenceGroup& r = RefGroup("Ada");
        for (int i = 0; i < c.Plates; ++i) {
            r.Add(TQvKTRXFactory::CreateBy<TQvKTRX_ConnectorPlate>(apKB25D));
        }
        Bar(r, "C1", c.H1, alZ, {0, 0, 0}, apKB25D);
        if (c.Second) {
            Bar(r, "C2", 100, alZ, {0, 0, 100}, apKB25D);
        }
        const int n = r.Count();
        ASSERT_TRUE(V::Execute(V::mSubstAuflager, M, ""));
        EXPECT_EQ(r.Count(), n);
    }
}

// Block connectors: QOB joints always, frame joints with "ForceAll", none for other classic
// joints; a 25/40 joint is incompatible only where a connector is wanted.
TEST_F(VBCreator, BlockConnectorJoints) {
    struct TCase {
        const char* Why;
        TQvProfile PA, PB;
        bool Frame;
        const char* Options;
        bool Connector;
        bool Error;
    };
    const TCase cases[] = {
        {"QOB joint", apQOB40S, apQv40S, false, "", true, false},
        {"classic 40 joint", apQv40S, apQEM40S, false, "", false, false},
        {"frame joint with ForceAll", apQv40S, apQEM40S, true, "ForceAll", true, false},
        {"frame joint without", apQv40S, apQEM40S, true, "", false, false},
        {"25 on 40 wanted", apQv40S, apQv25S, true, "ForceAll", false, true},
        {"25 on 40 not wanted", apQv40S, apQv25S, true, "", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        TQvQuader& a = Bar(M.Rahmen(), "A", 400, alX, {0, 0, 0}, c.PA);
        TQvQuader& b = Bar(M.Rahmen(), "B", 200, alZ, {80, 0, 40}, c.PB);
        a.SetTag(tgRahmen, c.Frame);
        b.SetTag(tgRahmen, c.Frame);
        ASSERT_TRUE(V::Execute(V::mBlockverbinder, M, c.Options));
        TQvElement* g = Named(M.Rahmen(), "BG-A-B");
        EXPECT_EQ(g != nullptr, c.Connector);
        EXPECT_EQ(b.Tagged(tgHasError), c.Error);
        if (g) {
            auto* bv = dynamic_cast<TQvBlockverbinder*>(static_cast<TQvContainer*>(g)->First());
            ASSERT_TRUE(bv);
            EXPECT_EQ(bv->Name(), "BV-A-B");
            EXPECT_EQ(bv->Tagged(tgRahmen), c.Frame);
            EXPECT_TRUE(Spans(*bv, alZ, 0, 40)) << "the end of B inside A's height";
        }
    }
}

// Two items that put their connector at one place, above and below A, give one connector;
// so does a second pass over the same joints, which used to add a second one.
TEST_F(VBCreator, BlockConnectorsAreNotDoubled) {
    Bar(M.Rahmen(), "A", 400, alX, {0, 0, 0}, apQOB40S);
    Bar(M.Rahmen(), "B", 200, alZ, {80, 0, 40}, apQOB40S);
    Bar(M.Rahmen(), "C", 200, alZ, {80, 0, -200}, apQOB40S);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(V::Execute(V::mBlockverbinder, M, ""));
        TQvList<TQvBlockverbinder> l;
        l.AddFrom(M.Rahmen(), true);
        EXPECT_EQ(l.size(), 1u);
    }
}

// A joint of console cuboids puts its connector into the console's reference group.
TEST_F(VBCreator, ConsoleBlockConnectorGoesToItsReferenceGroup) {
    TQvAdaReferenceGroup& r = RefGroup("Ada1");
    TQvQuader& a = Bar(r, "A", 400, alX, {0, 0, 0}, apQOB40S);
    TQvQuader& b = Bar(r, "B", 200, alZ, {80, 0, 40}, apQOB40S);
    a.SetTag(tgKonsole);
    b.SetTag(tgKonsole);
    ASSERT_TRUE(V::Execute(V::mBlockverbinder, M, ""));
    EXPECT_EQ(Names(r), "A B BG-A-B");
}

// Four strut groups per butt joint, named after the joint and the side; sets are stored only
// for the controls kept; a second run without resetting the state asserts.
TEST_F(VBCreator, StrutGroups) {
    Cuboid(M.Rahmen(), "A", 400, alX, {0, 0, 0}, apQv25S);
    Cuboid(M.Rahmen(), "B", 200, alZ, {100, 0, 25}, apQv25S);
    ASSERT_TRUE(V::Execute(V::mMultiStruts, M, ""));
    EXPECT_EQ(Names(M.StrebenStd()), "A-B-Q1 A-B-Q2 A-B-Q3 A-B-Q4");
    EXPECT_EQ(M.StrutManager().StdState(), sInitialized);
    int kept = 0;
    for (int i = 0; i < M.StrebenStd().Count(); ++i) {
        auto* g = static_cast<TQvContainer*>(M.StrebenStd()[i]);
        for (int k = 0; k < g->Count(); ++k) {
            if (auto* c = dynamic_cast<TQvStrutControl*>(g->GetElement(k))) {
                ++kept;
                EXPECT_EQ(c->WrlName(), "stc25-Multi");
                EXPECT_TRUE(M.StrutManager().StdParams().count(
                    g->Name() + "-" + TEnum<TQvStrutControl::TPlacing>::ShortName(c->Placing())));
            }
        }
    }
    EXPECT_EQ(static_cast<int>(M.StrutManager().StdParams().size()), kept);
    std::string error;
    EXPECT_FALSE(V::Execute(V::mMultiStruts, M, "", &error));
    EXPECT_NE(error.find("EAssertionFailed"), std::string::npos);
}
} // namespace

namespace {
int Controls(const TQvContainer& G) {
    int n = 0;
    for (int k = 0; k < G.Count(); ++k) {
        n += dynamic_cast<TQvStrutControl*>(G.GetElement(k)) ? 1 : 0;
    }
    return n;
}

// The controls per side follow the profile's raster counts: three on a single profile, four on
// a double, five on a triple, flat and rectangle profiles as single and double on the sides
// along the cross bar. The sides across it find no second cuboid and keep none.
TEST_F(VBCreator, StrutControlsPerProfile) {
    struct TCase {
        TQvProfile Profil;
        const char* Counts;
    };
    const TCase cases[] = {{apQv25S, "3 0 3 0"},
                           {apQv25D, "4 0 4 0"},
                           {apQv25T, "5 0 5 0"},
                           {apQv25F, "3 0 3 0"},
                           {apQv25R, "4 0 4 0"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQvProfileHelper::ToString(c.Profil));
        M.Rahmen().Clear();
        M.StrutManager().SetStdState(sFinalized);
        M.StrutManager().StdParams().clear();
        Cuboid(M.Rahmen(), "A", 600, alX, {0, 0, 0}, c.Profil);
        TQvQuader& b = Cuboid(M.Rahmen(), "B", 300, alZ, {200, 0, 0}, c.Profil);
        b.Move(0, 0, M.Rahmen().First()->NPlus(alZ) - b.NMinus(alZ));
        ASSERT_TRUE(V::Execute(V::mMultiStruts, M, ""));
        std::string counts;
        for (int i = 0; i < M.StrebenStd().Count(); ++i) {
            counts += (i ? " " : "") +
                      std::to_string(Controls(*static_cast<TQvContainer*>(M.StrebenStd()[i])));
        }
        EXPECT_EQ(counts, c.Counts);
    }
}

// The crossing group: dock, two cross clamps, pin, slot nut and anchor, the anchor sunk by the
// anchor screw size of the raster below the dock.
TEST_F(VBCreator, CrossingGroup) {
    for (auto [profil, sink] : {std::pair{apKB25D, 5.0}, {apKB40D, 8.0}}) {
        SCOPED_TRACE(TQvProfileHelper::ToString(profil));
        M.Konsolen().Clear();
        M.Verbinder().Clear();
        const double w = TQvProfileHelper::Profilweite(profil);
        Bar(M.Konsolen(), "A", 400, alX, {0, 0, 0}, profil);
        Bar(M.Konsolen(), "B", 400, alY, {100, -100, w}, profil);
        std::string error;
        ASSERT_TRUE(V::Execute(V::mKBConnections, M, "", &error)) << error;
        auto* ref = dynamic_cast<TQvContainer*>(M.Verbinder().First());
        ASSERT_TRUE(ref);
        auto* g = dynamic_cast<TQvContainer*>(ref->First());
        ASSERT_TRUE(g);
        EXPECT_EQ(g->Name(), "Klemmwinkelgruppe A-B");
        std::string classes;
        for (int i = 0; i < g->Count(); ++i) {
            std::string n = g->GetElement(i)->ClassName();
            const std::size_t u = n.rfind('_');
            if (u != std::string::npos && u + 1 < n.size() && std::isdigit(n[u + 1])) {
                n.resize(u);
            }
            classes += (i ? " " : "") + n;
        }
        EXPECT_EQ(classes, "TQvDock TQvKTRX_CrossClamp TQvKTRX_CrossClamp "
                           "TQvKTRX_AuflagerVerbindungsstift TQvKTRX_TSlotNutShort "
                           "TQvKTRX_TSlotAnchor");
        const TVector3D anchor = TransformPoint3D(TransformPoint3D(ZeroVector3D, g->Last()->TM()),
                                                  InvertMatrix(g->First()->TM()));
        EXPECT_NEAR(anchor[2], -sink, 1e-6);
        EXPECT_NEAR(anchor[0], w / 4, 1e-6);
    }
}

// A 40 kit cuboid gets the M8 screws, a hinge with "HI"; "RZ90" turns both coupling parts.
TEST_F(VBCreator, QuickClampRaster40HingeAndTurn) {
    TQvAdaReferenceGroup& r = RefGroup("Ada1");
    TQvQuader& q = Bar(r, "Q", 200, alZ, {0, 0, 0}, apKB40D);
    TQvProperties* p = nullptr;
    M.PListe().TryFindOrCreate(q.PropertyName(), p);
    p->SetAktiv(true);
    p->SetOptionen("CPL20 RZ90 HI");
    ASSERT_TRUE(V::Execute(V::mDrombel, M, ""));
    auto* g = dynamic_cast<TQvContainer*>(Named(r, "Schnellwechselgruppe Q"));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->FindFirst(TQvKTRX_DrombelGelenk::StaticClass()));
    TQvList<TQvSchraube> screws;
    screws.AddFrom(*g, true);
    ASSERT_FALSE(screws.empty());
    for (TQvSchraube* s : screws) {
        EXPECT_EQ(s->Key(), "FK.M8x25");
    }
    TQvElement* lower = g->FindFirst(TQvKTRX_DrombelUnten::StaticClass());
    ASSERT_TRUE(lower);
    EXPECT_TRUE(Near(TransformDirection3D({1, 0, 0}, lower->TM()), {0, 1, 0})) << "turned by 90";
}
} // namespace
