// The top-position creator: which consoles it takes, kit foot plates with their sizes and
// connectors, the connection checkers, corrections, frame destinators and the screw sets.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "CreatorTestSupport.h"
#include "IAComm.h"
#include "KBCreator.h"
#include "QvGrundplatte.h"
#include "QvZylinder.h"
#include "RahmenQv.h"
#include "SysTMS.h"
#include "SysWinDirs.h"

namespace {
// Builds kit consoles by hand, lets the top-position creator work on them and compares the
// resulting element lists, mostly as the string of class names from Classes. Ada and Options make
// the adaptation, KList the element list, and Console hands both to CheckAndAdd. Execute then
// changes the list in place, while other tests call single steps of the TAdaItem, for which the
// correction must be initialised first. Messages arrive in Log through a ticket handler. Key names
// a screw by its key and anything else by its class in brackets.
std::string Key(TQvElement* E) {
    auto* s = dynamic_cast<TQvSchraube*>(E);
    return s ? s->Key() : "(" + E->ClassName() + ")";
}

// The class names of the children of C in order, joined by " ".
std::string Classes(const TQvContainer& C) {
    std::string res;
    for (int i = 0; i < C.Count(); ++i) {
        res += (res.empty() ? "" : " ") + C.GetElement(i)->ClassName();
    }
    return res;
}

class KBCreator : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        // The prefixes are global and the load below changes them, so a copy is kept for TearDown
        // to put back.
        SavedPrefixes = KitCuboidPrefixes();
        CopyKitTables();
        LoadKitCuboidPrefixes(JoinPath(AppResDir(), "kit-tables.ini"));
        // Owner is set before the handler is registered, because Handle writes to the fixture
        // through it as soon as a builder ticket comes in.
        FHandler.Owner = this;
        TicketController().RegisterTicketHandler(&FHandler, &THandlerObject::Handle);
        Base.GPSystem = gpsQvGrid;
        M.SetFrameValues(apQv40D, 80, 40);
        MkGrundplatteQv(1000, 500, 25, M);
        GP = dynamic_cast<TQvGrundplatteRasterCustom*>(M.Rahmen().First());
        ASSERT_TRUE(GP);
    }
    // A kit adaptation of construction type B: an XYZ adjuster, a face cuboid Z adjuster (when
    // asked) and the frame connector, each stacked on the one before.
    TQvAdaptation& Ada(const std::string& Name, TKonsolenBauart B = kbaIStumpf,
                       bool WithFaceCuboid = false, TQvProfile P = apKB40D) {
        auto a = std::make_unique<TQvAdaptation>();
        a->SetName(Name);
        a->KProfile().SetByStufe(TKonsolenProfile::kpZurAdaption, P);
        // The construction type goes into the parameter record found by the adaptation's name, not
        // into the adaptation. The record must exist before CheckAndAdd, and a test that wants
        // separate settings for its cases gives each adaptation its own name.
        M.KBParamsDict().FindOrCreate(Name).Variante = TKonsolenBauartHelper::Combine(B, 0, 0);
        // prev carries the stack chain forward: each new part takes prev as its stack reference
        // and, if another follows, becomes prev itself. With or without the face cuboid the frame
        // connector ends up as the last child and hangs on the part before it.
        TQvElement* prev = a->Add(std::make_unique<TQvKTRXVerstellXYZ>());
        if (WithFaceCuboid) {
            auto sqz = TQvKTRXFactory::CreateBy<TQvKTRX_StirnquaderZVerstell>(P);
            sqz->SetStackRef(prev);
            prev = a->Add(std::move(sqz));
        }
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", P);
        fc->SetStackRef(prev);
        a->Add(std::move(fc));
        Adas.push_back(std::move(a));
        return *Adas.back();
    }
    // Adapter, kit cuboid and frame destinator docked on Master.
    TQvGroup& KList(TQvElement* Master, double X = 0, TQvProfile P = apKB40D, int Pairs = 1) {
        auto g = std::make_unique<TQvGroup>("K", apNone, true);
        // Each pair appends its adapter and then its cuboid, with the destinator after the last
        // pair. For two pairs the order is QA1, C1, QA2, C2, FD at the indexes 0 to 4, and the
        // tests fetch the parts by these numbers.
        for (int i = 1; i <= Pairs; ++i) {
            g->Add(std::make_unique<TQvQAdapter>(SafeFormat("QA%d", {i}), P, P, 20, alZ));
            g->Add(TQvQuader::CreateQuader(TQvQuaderKTRX::StaticClass(), SafeFormat("C%d", {i}), P,
                                           80, alZ, qcmVarLength));
        }
        auto* d = g->Add(std::make_unique<TQvFrameDestinator>("FD", P, alZ));
        d->SetMasterQv(Master);
        g->Move(X, 0, 0);
        // The plain pointer is taken before the group moves into Konsolen, which owns it from then
        // on. The returned reference is therefore good only until Konsolen is cleared.
        TQvGroup* res = g.get();
        M.Konsolen().Add(std::move(g));
        return *res;
    }

    // The adaptation gets a record with the options' build variant.
    void Options(TQvAdaptation& A, const std::string& Options) {
        TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
        rec.SetOptions(Options);
        A.InitAdaObj(&rec, false, sm_Undefined);
    }

    // A kit console of construction type B with a face cuboid and a face-plate screw
    // connection, taken by Kb; its list docks on Master (a classic cuboid 400 along X when
    // null) and stands Shift away from the frame connector.
    TQvGroup& Console(TKBCreator& Kb, const std::string& Name, TKonsolenBauart B,
                      const std::string& Opts, TQvElement* Master = nullptr,
                      const TVector3D& Shift = {0, 0, 0}, TQvProfile P = apKB40D) {
        if (!Master) {
            // The raster base plate of the fixture would stand in the console's way.
            M.Rahmen().Clear();
            GP = nullptr;
            // The profile is 80 high, so the cuboid reaches from Z -80 up to 0 and its top is
            // level with the foot of the console.
            Master = &Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -80}, apQv40D);
        }
        TQvAdaptation& a = Ada(Name, B, true, P);
        auto spv = std::make_unique<TQvKTRX_Stirnplattenverschraubung>();
        spv->Add(TQvSchraube::CreateInit("ZS.M8x35"));
        a.Add(std::move(spv));
        Options(a, Opts);
        const int pairs = B == kbaIStumpf ? 1 : B == kbaLStumpf ? 2 : 3;
        TQvGroup& k = KList(Master, 0, P, pairs);
        // The list is moved while the frame connector stays where it is. The distance between the
        // destinator and the connector is what the creator later has to make up, in the opposite
        // direction to Shift.
        k.Move(Shift);
        EXPECT_TRUE(Kb.CheckAndAdd(a, k));
        return k;
    }

    void TearDown() override {
        // The handler is a member of the fixture, so it has to leave the global controller before
        // the fixture is destroyed; a later ticket would otherwise reach a dead object.
        TicketController().UnregisterTicketHandler(&FHandler, &THandlerObject::Handle);
        KitCuboidPrefixes() = SavedPrefixes;
    }

    TQvGrundplatteRasterCustom* GP = nullptr;
    std::vector<std::unique_ptr<TQvAdaptation>> Adas;
    std::map<TQvProfile, std::string> SavedPrefixes;
    // The builder log's texts.
    std::vector<std::string> Log;

private:
    struct THandlerObject : TObject {
        KBCreator* Owner = nullptr;
        void Handle(TSysTicket* T) {
            // Tickets of other classes give null here and are ignored, so Log holds builder
            // messages only, in the order in which they were sent.
            if (auto* b = dynamic_cast<TBuilderLogTicket*>(T)) {
                Owner->Log.push_back(b->Params());
            }
        }
    } FHandler;
};

TEST_F(KBCreator, TakesKitConsolesOnly) {
    TKBCreator kb(M);
    EXPECT_FALSE(kb.Execute()) << "an empty creator";
    TQvAdaptation classic;
    classic.SetName("Ada-00");
    EXPECT_FALSE(kb.CheckAndAdd(classic, KList(GP)));
    EXPECT_FALSE(kb.CheckAndAdd(Ada("Ada-01", kbaNone), KList(GP))) << "no construction type";
    TQvAdaptation& noXYZ = Ada("Ada-02");
    // The XYZ adjuster is the first child that Ada adds, so this takes away that one part and
    // leaves the frame connector in place.
    noXYZ.Delete(0);
    EXPECT_FALSE(kb.CheckAndAdd(noXYZ, KList(GP))) << "no XYZ adjuster";
    EXPECT_TRUE(kb.FrameDestList().empty()) << "refused items leave no destinator behind";

    TQvAdaptation& a = Ada("Ada-03", kbaLStumpf, true);
    // One pair is enough here although the type is kbaLStumpf: CheckAndAdd takes the console
    // without comparing the number of cuboids with the construction type.
    TQvGroup& k = KList(GP);
    ASSERT_TRUE(kb.CheckAndAdd(a, k));
    const TKBCreator::TAdaItem& item = *kb.AdaList().front();
    EXPECT_EQ(item.KBA(), kbaLStumpf);
    EXPECT_EQ(item.VShim().size(), 1u);
    EXPECT_EQ(item.FrameConn(), a.Last());
    EXPECT_EQ(item.SQZ(), a.GetElement(1));
    EXPECT_EQ(item.FrameDest(), k.Last());
    EXPECT_EQ(item.QAda(), k.First());
    ASSERT_EQ(kb.FrameDestList().size(), 1u);
    EXPECT_EQ(kb.FrameDestList()[0]->FrameDest(), k.Last());
}

TEST_F(KBCreator, AConsoleOnARasterBasePlateGetsAFootPlateAndNoTopPosition) {
    TKBCreator kb(M);
    TQvGroup& k = KList(GP, 400);
    ASSERT_TRUE(kb.CheckAndAdd(Ada("Ada-01", kbaIStumpf, true), k));
    // The result tells of top positions only. A foot plate is made here and Execute still returns
    // false, since the list of the console is left as it was.
    EXPECT_FALSE(kb.Execute());
    ASSERT_EQ(Names(M.Fussplatten()), "FPG-A");
    auto* g = dynamic_cast<TQvGroup*>(M.Fussplatten().First());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->Count(), 1);
    auto* plate = dynamic_cast<TQvKTRX_Footplate200*>(g->First());
    ASSERT_TRUE(plate) << g->First()->ClassName();
    EXPECT_EQ(plate->Name(), "FP-A");
    EXPECT_EQ(plate->Profil(), apKB40D);
    EXPECT_TRUE(plate->Tagged(tgHasError));
    EXPECT_NEAR(plate->CenterX(), k.First()->CenterX(), 1e-6) << "centred under the console";
    EXPECT_NEAR(plate->CenterY(), k.First()->CenterY(), 1e-6);
    EXPECT_EQ(Classes(k), "TQvQAdapter TQvQuaderKTRX TQvFrameDestinator") << "nothing built";

    // The switch is global and is set back below. The console at X 800 is still accepted, but no
    // plate is made for it, so the count stays at the one built before.
    KBCreatorDisable = true;
    TKBCreator off(M);
    ASSERT_TRUE(off.CheckAndAdd(Ada("Ada-02"), KList(GP, 800)));
    EXPECT_FALSE(off.Execute());
    KBCreatorDisable = false;
    EXPECT_EQ(M.Fussplatten().Count(), 1);
}

TEST_F(KBCreator, FootPlateClassesBySizeAndType) {
    struct TCase {
        int Size;
        TFootPlateType Type;
        TQvProfile Profil;
        const char* Class;
    };
    // The class name is put together from the size, a suffix for the type and the profile.
    // fplKBOQZ and fplKBWQJ bring a suffix of their own, while fplVariante3 yields the plain class
    // just as fplStd does.
    const TCase cases[] = {
        {200, fplStd, apKB40D, "TQvKTRX_Footplate200_40D"},
        {300, fplKBOQZ, apKB40D, "TQvKTRX_Footplate300OQZ_40D"},
        {200, fplKBWQJ, apKB40T, "TQvKTRX_Footplate200WQJ_40T"},
        {300, fplVariante3, apKB25D, "TQvKTRX_Footplate300_25D"},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TQvKTRX_Footplate> p =
            TKBCreator::CreateFootplate(c.Size, c.Profil, c.Type);
        ASSERT_TRUE(p) << c.Class;
        EXPECT_EQ(p->ClassName(), c.Class);
        EXPECT_EQ(p->Profil(), c.Profil);
    }
}

TEST_F(KBCreator, ResizeKeepsOnePlateAndFourConnectorsPerGroup) {
    Base.FootPlateType = fplKBWQJ;
    auto g = std::make_unique<TQvGroup>("FPG-A", apNone, true);
    std::unique_ptr<TQvKTRX_Footplate> p = TKBCreator::CreateFootplate(300, apKB40D, fplKBWQJ);
    p->SetName("FP1");
    TQvKTRX_Footplate* big = g->Add(std::move(p));
    // A copy by value: the plate of 300 gives way to one of 200 below, so big must not be asked
    // again afterwards.
    const TVector3D centre = big->Center();
    M.Fussplatten().Add(std::move(g));
    TKBCreator kb(M);
    // The second run starts from the result of the first, a plate of 200 with its four connectors.
    // The count has to stay at 5, where a run that only added connectors would reach 9.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        kb.ResizeFootplates();
        auto* grp = dynamic_cast<TQvGroup*>(M.Fussplatten().First());
        ASSERT_EQ(grp->Count(), 5);
        EXPECT_EQ(Names(*grp), "FP1 FP1-P-0 FP1-N-1 FP1-P-2 FP1-N-3");
        EXPECT_EQ(Classes(*grp), "TQvKTRX_Footplate200WQJ_40D TQvKTRX_FootplateConnectorWQJ3 "
                                 "TQvKTRX_FootplateConnectorWQJ1 TQvKTRX_FootplateConnectorWQJ3 "
                                 "TQvKTRX_FootplateConnectorWQJ2")
            << "a large plate without checkers on it shrinks to 200";
        EXPECT_TRUE(Near(grp->First()->Center(), centre)) << "the new plate is centred";
        TQvElement& plate = *grp->First();
        const TVector3D c = plate.Center();
        // The connectors sit on the top face of the plate, 100 from the centre in X and Y. Those
        // at index 1 and 3 lie on opposite corners, at (+100, +100) and (-100, -100).
        EXPECT_TRUE(At(grp->GetElement(1), {c[0] + 100, c[1] + 100, plate.Hei()}));
        EXPECT_TRUE(At(grp->GetElement(3), {c[0] - 100, c[1] - 100, plate.Hei()}));
        EXPECT_EQ(grp->GetElement(1)->Color().FWinColor, 0x008000);
    }
}

TEST_F(KBCreator, PlatesGrowWhereACheckerStandsHalfOnThem) {
    struct TCase {
        const char* Why;
        int Size;
        double CheckerX;
        const char* Class;
    };
    // The 200 plate spans -10..210, the 300 plate -50..250 along X, both 0..20 in Z.
    const TCase cases[] = {
        {"small, checker clear beside", 200, 400, "TQvKTRX_Footplate200_40D"},
        {"small, checker across its X edge", 200, 190, "TQvKTRX_Footplate300_40D"},
        {"small, checker fully on it", 200, 50, "TQvKTRX_Footplate200_40D"},
        {"large, the 200 candidate conflicts", 300, 190, "TQvKTRX_Footplate300_40D"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Fussplatten().Clear();
        M.Konsolen().Clear();
        auto g = std::make_unique<TQvGroup>("FPG-A", apNone, true);
        auto p = TKBCreator::CreateFootplate(c.Size, apKB40D, fplStd);
        p->SetName("FP-A");
        g->Add(std::move(p));
        M.Fussplatten().Add(std::move(g));
        auto k = std::make_unique<TQvGroup>("K", apNone, true);
        auto checker = std::make_unique<TQvKTRX_CalcAdaptor>();
        checker->SetLWH(40, 40, 10);
        checker->AddLocalBox(0, 0, 0, 40, 40, 10);
        // The checker is 40 long, stands on the top face at Z 20 and keeps clear of the Y edges,
        // so only X decides. At 190 it covers 190..230 and crosses the edge at 210 of the small
        // plate, but lies within -50..250 of the large one. At 50 it covers 50..90 and is fully
        // carried, and at 400 it does not touch the plate.
        checker->Move(c.CheckerX, 50, 20);
        k->Add(std::move(checker));
        M.Konsolen().Add(std::move(k));
        TKBCreator(M).ResizeFootplates();
        auto* grp = dynamic_cast<TQvGroup*>(M.Fussplatten().First());
        EXPECT_EQ(grp->First()->ClassName(), c.Class);
        EXPECT_EQ(grp->First()->Name(), "FP-A");
    }
}

TEST_F(KBCreator, APlateOutsideItsGroupIsABrokenInvariant) {
    auto p = TKBCreator::CreateFootplate(200, apKB40D, fplStd);
    // The plate goes straight into the container, where ResizeFootplates expects groups. This is
    // treated as a broken model and ends in an assertion instead of being passed over.
    M.Fussplatten().Add(std::move(p));
    TKBCreator kb(M);
    EXPECT_THROW(kb.ResizeFootplates(), EAssertionFailed);
}

TEST_F(KBCreator, CorrectionStates) {
    // The correction moves through fixed states: Init takes it from psNone to psGlobal,
    // PushToLocalFrom to psLocal, PopToGlobal back to psGlobal and Clear to psNone. Global and
    // Local may each be read only in their own state, and a second Init without Clear is refused,
    // so a pending correction cannot be overwritten unnoticed.
    TKBCreator::TCorr c;
    EXPECT_EQ(c.State(), TKBCreator::TCorr::psNone);
    EXPECT_THROW(c.Global(), EAssertionFailed);
    EXPECT_THROW(c.PushToLocalFrom(*GP), EAssertionFailed);
    c.Init(TVector3D{10, 0, 0});
    EXPECT_THROW(c.Init(TVector3D{1, 1, 1}), EAssertionFailed);
    EXPECT_THROW(c.Local(), EAssertionFailed);
    EXPECT_THROW(c.PopToGlobal(), EAssertionFailed);
    TQvElement turned("T", apNone, true);
    // After a quarter turn about Z the local Y axis points along global -X, so the global (10, 0,
    // 0) reads (0, -10, 0) locally. Z is the same in both systems, which is why the 5 set locally
    // comes back as global (10, 0, 5).
    turned.RZ(90);
    turned.Move(500, 500, 500);
    c.PushToLocalFrom(turned);
    EXPECT_EQ(c.State(), TKBCreator::TCorr::psLocal);
    EXPECT_TRUE(Near(*c.Local(), {0, -10, 0})) << "directions only, no translation";
    (*c.Local())[2] = 5;
    c.PopToGlobal();
    EXPECT_TRUE(Near(*c.Global(), {10, 0, 5}));
    c.Clear();
    EXPECT_EQ(c.State(), TKBCreator::TCorr::psNone);
    c.Init(TVector3D{1, 2, 3});
    EXPECT_TRUE(Near(*c.Global(), {1, 2, 3}));
}

TEST_F(KBCreator, AFrameDestinatorChangesItsMasterOnce) {
    TQvElement& a = Block(M.Rahmen(), "A", {0, 0, 0}, {40, 40, 40});
    TQvElement& b = Block(M.Rahmen(), "B", {100, 20, 0}, {140, 60, 40});
    TQvFrameDestinator d1("D1", apKB40D, alZ), d2("D2", apKB40D, alZ);
    d1.SetMasterQv(&a);
    d2.SetMasterQv(&b);
    TKBCreator::TFrameDestItem i1, i2;
    i1.Init(&d1);
    i2.Init(&d2);
    TKBCreator::TFrameDestItem::TList list;
    list.push_back(&i1);
    list.push_back(&i2);
    // The list looks for items docked on the first argument. None stands on GP, so nothing changes
    // and the result is false, and the real change from a to b can still follow.
    EXPECT_FALSE(list.CheckAndChangeMasterQv(GP, &b)) << "no destinator docks on it";
    EXPECT_TRUE(list.CheckAndChangeMasterQv(&a, &b));
    EXPECT_TRUE(i1.Changed());
    EXPECT_FALSE(i2.Changed());
    EXPECT_EQ(d1.MasterQv(), &b);
    // The change of master leaves the way from the old master to the new one as the correction: b
    // starts at (100, 20, 0) and a at the origin. The item d2 stood on b already and is not marked
    // as changed.
    EXPECT_TRUE(Near(*i1.Corr().Global(), {100, 20, 0}));
    EXPECT_THROW(list.CheckAndChangeMasterQv(&b, &a), EAssertionFailed) << "a second change";
}

TEST_F(KBCreator, TheTopPositionStartsWithAConnectionCheckerAndWritesSafeDumps) {
    TKBCreator kb(M);
    Block(M.Rahmen(), "Q", {0, 0, -40}, {400, 400, 0});
    TQvQuader& base = Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -80}, apQv40D);
    // The name holds two dots, a slash and a backslash on purpose, since it becomes part of the
    // dump file names checked below. Left as it is, it would lead the path out of the temp
    // directory.
    TQvAdaptation& a = Ada("../Ada\\01", kbaIStumpf, true);
    TQvGroup& k = KList(&base);
    ASSERT_TRUE(kb.CheckAndAdd(a, k));
    EXPECT_TRUE(kb.Execute());
    ASSERT_EQ(Classes(k), "TQvKTRX_CalcAdaptor TQvKTRX_CrossAdaptorShort_40D TQvGroup TQvGroup "
                          "TQvGroup TQvQuaderKTRX TQvFrameDestinator");
    EXPECT_EQ(k.First()->Name(), "Connection Checker");
    EXPECT_EQ(k.First()->Hei(), 10);
    EXPECT_EQ(k.First()->Len(), a.Last()->Len()) << "the frame connector's footprint";
    EXPECT_TRUE(Spans(*k.First(), alZ, k.First()->NMinus(alZ), k.First()->NMinus(alZ) + 10));
    EXPECT_EQ(kb.AdaList().front()->CurrAda(), kb.AdaList().front()->BaseAda())
        << "the first adapter stands for the cross adaptor";
    const std::string safe = TKBCreator::SafeFileNamePart(a.Name());
    EXPECT_EQ(safe, "__Ada_01");
    for (const char* f : {"KList.%s.BeforeCheck.py", "KList.%s.AfterCheck.py"}) {
        EXPECT_TRUE(std::filesystem::exists(JoinPath(AppTempDir(), SafeFormat(f, {safe})))) << f;
    }
}

TEST_F(KBCreator, SafeFileNameParts) {
    // The two dots together turn into one underscore and the slash into another, so "../x" becomes
    // "__x". A single dot and letters such as "ö" stay, while the tab and the control character
    // 0x7f are replaced.
    const std::pair<std::string, std::string> cases[] = {
        {"Ada-01", "Ada-01"}, {"a/b", "a_b"},       {"a\\b", "a_b"},
        {"../x", "__x"},      {"a\tb\x7f", "a_b_"}, {"Höhe.1", "Höhe.1"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(TKBCreator::SafeFileNamePart(in), out) << in;
    }
}

TEST_F(KBCreator, ConnectorPlateGroups) {
    struct TCase {
        TQvProfile Profil;
        bool Short;
        int Count;
        const char* Down;
        const char* Middle;
    };
    const TCase cases[] = {
        {apKB25D, true, 14, "FK.M5x8", "NN.M4x12"},
        {apKB25D, false, 14, "FK.M5x12", "NN.M4x12"},
        {apKB40D, true, 18, "FK.M8x12", "NN.M6x12"},
        {apKB40D, false, 18, "FK.M8x20", "NN.M6x12"},
    };
    // The plate comes first, then its downward screws, of which index 1 and 3 lie on opposite
    // corners. Index 5 and 6 are the first nut with its screw, and the middle screw closes the
    // group. Short or long changes only the downward screws, for example FK.M8x12 against
    // FK.M8x20, and not the number of parts.
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQvProfileHelper::ToString(c.Profil) + (c.Short ? " short" : " long"));
        std::unique_ptr<TQvGroup> g =
            TKBCreator::CreateConnectorPlateGroup("VP", c.Profil, c.Short);
        EXPECT_EQ(g->Name(), "VP");
        ASSERT_EQ(g->Count(), c.Count);
        EXPECT_TRUE(g->First()->InheritsFrom(TQvKTRX_ConnectorPlate::StaticClass()));
        const double w = TQvProfileHelper::Profilweite(c.Profil);
        const double a = TQvProfileHelper::Is25(c.Profil) ? 12.5 : 20;
        EXPECT_EQ(Key(g->GetElement(1)), c.Down);
        EXPECT_TRUE(At(g->GetElement(1), {a, a, 5.5}));
        EXPECT_TRUE(At(g->GetElement(3), {w - a, w - a, 5.5}));
        // The first nut hangs below Z 0 by its height, its screw stands above.
        TQvElement* nut = g->GetElement(5);
        EXPECT_TRUE(nut->InheritsFrom(TQvKTRX_TSlotNutShort::StaticClass())) << nut->ClassName();
        const double k1 = TQvProfileHelper::Is25(c.Profil) ? 4 : 6;
        EXPECT_TRUE(At(nut, {k1, a, -nut->Hei()}));
        EXPECT_TRUE(At(g->GetElement(6), {k1, a, TQvProfileHelper::Is25(c.Profil) ? 6 : 4.5}));
        TQvElement* middle = g->Last();
        EXPECT_EQ(Key(middle), c.Middle);
        EXPECT_TRUE(At(middle, {w / 2, w / 2, g->First()->Hei() - 1}));
    }
}

TEST_F(KBCreator, TieRodGroupsKeepTheCallersName) {
    std::unique_ptr<TQvGroup> g = TKBCreator::CreateZugankerGruppe("Zuganker A-B", apKB40D);
    EXPECT_EQ(g->Name(), "Verbindergruppe Zuganker A-B");
    EXPECT_EQ(g->Profil(), apKB40D);
    ASSERT_GT(g->Count(), 0);
    EXPECT_TRUE(g->First()->InheritsFrom(TQvKTRX_CenterPlate::StaticClass()));
    int anchors = 0, adjusts = 0, screws = 0;
    for (int i = 1; i < g->Count(); ++i) {
        TQvElement* e = g->GetElement(i);
        // InheritsFrom gives a bool that counts as 0 or 1. The loop starts behind the centre
        // plate, and 1 plate, 4 anchors, 2 adjusters and 2 screws make up the 9 parts, so the
        // count at the end leaves no room for anything else.
        anchors += e->InheritsFrom(TQvKTRX_TSlotAnchor::StaticClass());
        adjusts += e->InheritsFrom(TQvKTRX_TSlotAdjust::StaticClass());
        screws += Key(e) == "GS913.M8x8";
    }
    EXPECT_EQ(anchors, 4);
    EXPECT_EQ(adjusts, 2) << "at the odd placeholders";
    EXPECT_EQ(screws, 2);
    EXPECT_EQ(g->Count(), 9);
}
TEST_F(KBCreator, GridSplitKeepsWholeRasterStepsAndGivesTheRestAway) {
    TKBCreator kb(M);
    TQvGroup& k = KList(GP);
    ASSERT_TRUE(kb.CheckAndAdd(Ada("Ada-01", kbaIStumpf, true), k));
    TKBCreator::TAdaItem& item = *kb.AdaList().front();
    // GridSplit works in local directions and so pushes the correction and pops it again. That
    // needs an initialised correction, here zero so that the heights alone decide, and the state
    // is checked to be global again even when the split is refused.
    item.Corr().Init(TVector3D{0, 0, 0});
    auto& c = dynamic_cast<TQvQuader&>(*k.GetElement(1));
    const double qada = dynamic_cast<TQvContainer&>(*k.First()).First()->Hei();
    struct TCase {
        double Available;
        bool Ok;
        double Q, R;
    };
    // The rest starts at one hole raster (10) when the face cuboid is lower.
    for (const TCase& t : {TCase{9.99, false, 0, 0}, TCase{10, true, 10, 10},
                           TCase{37, true, 30, 17}, TCase{47, true, 40, 17}}) {
        SCOPED_TRACE(t.Available);
        TKBCreator::TTopHeights h;
        // The sum is the height of the adapter's first part plus 10 plus the space on offer. Of 37
        // the cuboid gets three whole steps, 30, and the remaining 7 go to the rest, which already
        // holds 10: 17. At 9.99 not even one step fits and the split fails.
        h.Sum = qada + 10 + t.Available;
        double q = 0, r = 0;
        EXPECT_EQ(item.GridSplit(k.First(), c, h, q, r), t.Ok);
        if (t.Ok) {
            EXPECT_NEAR(q, t.Q, 1e-9);
            EXPECT_NEAR(r, t.R, 1e-9);
        }
        EXPECT_EQ(item.Corr().State(), TKBCreator::TCorr::psGlobal) << "the push is undone";
    }
}

TEST_F(KBCreator, ConnectionElementByGap) {
    struct TCase {
        TQvProfile Profil;
        double Gap;
        bool Plate;
        double Len;
        TKBCreator::TZGridMode Mode;
        bool Collision, Adjuster;
    };
    // A gap of 35 gives a cuboid of 30 and an adjuster for the remaining 5, while 20 is met
    // exactly and needs none. For the 40 profile a gap of 10 is filled by a plate. With only 8 the
    // plate still goes in but is marked as colliding and gets an adjuster. The 25 profile takes a
    // cuboid at 10.
    const TCase cases[] = {
        {apKB40D, 35, false, 30, TKBCreator::zgLong, false, true},
        {apKB40D, 20, false, 20, TKBCreator::zgLong, false, false},
        {apKB40D, 10, true, 0, TKBCreator::zgZero, false, false},
        {apKB40D, 8, true, 0, TKBCreator::zgShort, true, true},
        {apKB25D, 10, false, 10, TKBCreator::zgShort, false, false},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(TQvProfileHelper::ToString(t.Profil) + " " + std::to_string(t.Gap));
        M.Konsolen().Clear();
        TKBCreator kb(M);
        TQvGroup& k = KList(GP, 0, t.Profil);
        TQvAdaptation& a = Ada("Ada-01", kbaIStumpf, true, t.Profil);
        ASSERT_TRUE(kb.CheckAndAdd(a, k));
        TKBCreator::TAdaItem& item = *kb.AdaList().front();
        ASSERT_TRUE(item.SQZ());
        // A hidden face cuboid adds no height of its own to the gap.
        item.SQZ()->SetTag(tgUnsichtbar);
        item.Corr().Init(TVector3D{0, 0, t.Gap});
        auto& c = dynamic_cast<TQvQuader&>(*k.GetElement(1));
        TQvElement* e = item.ConnectionElement(c);
        ASSERT_TRUE(e);
        EXPECT_EQ(k.IndexOf(e), 2) << "after the cuboid";
        EXPECT_EQ(item.ZGridMode(), t.Mode);
        EXPECT_EQ(e->Tagged(tgHasCollision), t.Collision);
        EXPECT_EQ(*item.Corr().Global(), (TVector3D{0, 0, 0})) << "the gap is taken";
        if (t.Plate) {
            EXPECT_TRUE(e->InheritsFrom(TQvKTRX_ConnectorPlate::StaticClass())) << e->ClassName();
        } else {
            EXPECT_TRUE(e->InheritsFrom(TQvQuaderKTRX::StaticClass())) << e->ClassName();
            EXPECT_NEAR(e->Hei(), t.Len, 1e-9);
            EXPECT_TRUE(e->Tagged(tgNoMerge));
            EXPECT_TRUE(e->Tagged(tgAdaBridgeMinus));
        }
        // The adjuster follows the element directly, at index 3. Where none is needed the frame
        // destinator stands there and the cast gives null.
        auto* z = dynamic_cast<TQvKTRX_ZVerstell*>(k.GetElement(3));
        EXPECT_EQ(z != nullptr, t.Adjuster);
        if (z) {
            EXPECT_EQ(z->SubType(), vzKTRXSpacer10);
            const TVector3D p = e->Position();
            // Len is 0 in the plate cases, so there the adjuster is expected at the origin of the
            // plate itself, and only on a cuboid at its upper end.
            EXPECT_TRUE(At(z, {p[0], p[1], p[2] + t.Len})) << "on the element at its height";
        }
    }
}

TEST_F(KBCreator, CreateNewFromKeepsClassNameProfileAndTags) {
    std::unique_ptr<TQvQuader> base =
        TQvQuader::CreateQuader(TQvQuaderKTRX::StaticClass(), "C7", apKB40D, 80, alZ, qcmVarLength);
    base->SetTag(tgHasError);
    // The new length of 30 replaces the 80 of the base, measured as height because the cuboid runs
    // along Z. The tag tgNoMerge is not on the base; CreateNewFrom adds it, so that a fitted
    // length is not joined with a neighbour later.
    std::unique_ptr<TQvQuader> q = TKBCreator::CreateNewFrom(*base, 30);
    EXPECT_EQ(q->ClassType(), TQvQuaderKTRX::StaticClass());
    EXPECT_EQ(q->Name(), "C7");
    EXPECT_EQ(q->Profil(), apKB40D);
    EXPECT_EQ(q->Hei(), 30);
    EXPECT_TRUE(q->Tagged(tgHasError));
    EXPECT_TRUE(q->Tagged(tgNoMerge));
}
TEST_F(KBCreator, CrossAdaptorsAndPlatesByWidth) {
    struct TCase {
        char Kind; // k kit, c classic, p plate
        TQvProfile Base, Dest;
        double W;
        const char* Class;
        bool Error;
    };
    // The smallest class that covers the width is chosen. For the kit pair of 40 the short one
    // ends at 40 and the long one at 80; at 81 the long one is still returned but carries
    // tgHasError. Too great a width thus gives a part that is marked, not a null. The classic 40
    // pair changes from short to long between 40.5 and 40.6, and the plates have limits of their
    // own.
    const TCase cases[] = {
        {'k', apKB40D, apKB40D, 40, "TQvKTRX_CrossAdaptorShort_40D", false},
        {'k', apKB40D, apKB40D, 41, "TQvKTRX_CrossAdaptorLong_40D", false},
        {'k', apKB40D, apKB40D, 81, "TQvKTRX_CrossAdaptorLong_40D", true},
        {'k', apKB25D, apKB25D, 25, "TQvKTRX_CrossAdaptorShort_25D", false},
        {'k', apKB25D, apKB25D, 26, "TQvKTRX_CrossAdaptorLong_25D", false},
        {'k', apKB25D, apKB25D, 51, "TQvKTRX_CrossAdaptorLong_25D", true},
        {'c', apKB25D, apKB25D, 10, "TQvKTRX_CrossAdaptorLongQv25D_25D", false},
        {'c', apQv40D, apKB40D, 40.5, "TQvKTRX_CrossAdaptorShortQv40D_40D", false},
        {'c', apQv40D, apKB40D, 40.6, "TQvKTRX_CrossAdaptorLongQv40D_40D", false},
        {'c', apQv40D, apKB25D, 10, "TQvKTRX_CrossAdaptorShortQv40D_25D", false},
        {'p', apKB40D, apKB40D, 24, "TQvKTRX_CrossAdaptorPlateShort_40D", false},
        {'p', apKB40D, apKB40D, 30, "TQvKTRX_CrossAdaptorPlateMedium_40D", false},
        {'p', apKB40D, apKB40D, 45, "TQvKTRX_CrossAdaptorPlateLong_40D", false},
        {'p', apKB40D, apKB40D, 85, "TQvKTRX_CrossAdaptorPlateLong_40D", true},
        {'p', apKB25D, apKB25D, 30, "TQvKTRX_CrossAdaptorPlateShort_25D", false},
        {'p', apKB25D, apKB25D, 54, "TQvKTRX_CrossAdaptorPlateLong_25D", true},
        {'p', apKB40D, apKB25D, 19, "TQvKTRX_CrossAdaptorPlateShort_40D_25D", false},
        {'p', apKB40D, apKB25D, 20, "TQvKTRX_CrossAdaptorPlateLong_40D_25D", false},
        {'p', apKB40D, apKB25D, 45, "TQvKTRX_CrossAdaptorPlateLong_40D_25D", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Class) + " " + std::to_string(c.W));
        std::string err;
        std::unique_ptr<TQvElement> e;
        if (c.Kind == 'k') {
            e = TKBCreator::CreateCrossAdaKit(c.Base, c.Dest, c.W, err);
        } else if (c.Kind == 'c') {
            e = TKBCreator::CreateCrossAdaClassic(c.Base, c.Dest, c.W, err);
        } else {
            e = TKBCreator::CreateCrossAdaPlate(c.Base, c.Dest, c.W, err);
        }
        ASSERT_TRUE(e) << err;
        EXPECT_EQ(e->ClassName(), c.Class);
        EXPECT_EQ(e->Tagged(tgHasError), c.Error);
    }
}

TEST_F(KBCreator, APairWithoutCrossAdaptorIsAnErrorOfTheAdaptationOnly) {
    std::string err;
    // The class is looked up by a name put together from the two profiles. If no such class is
    // registered the result is null and the missing name goes into err, so a caller has to test
    // the pointer before using it.
    EXPECT_FALSE(TKBCreator::CreateCrossAdaKit(apKB40D, apKB25D, 30, err));
    EXPECT_EQ(err, "TQvKTRX_CrossAdaptor_40D_25D.RegisterRTTI fehlt");
    EXPECT_FALSE(TKBCreator::CreateCrossAdaClassic(apKB25D, apKB40D, 30, err));
    EXPECT_EQ(err, "TQvKTRX_CrossAdaptorLongQv25D_40D.RegisterRTTI fehlt");
    EXPECT_FALSE(TKBCreator::CreateCrossAdaPlate(apKB25D, apKB40D, 30, err));

    TKBCreator kb(M);
    TQvGroup& k = KList(GP);
    TQvAdaptation& a = Ada("Ada-01", kbaIStumpf, true);
    ASSERT_TRUE(kb.CheckAndAdd(a, k));
    TKBCreator::TAdaItem& item = *kb.AdaList().front();
    // ChooseCrossAda passes the failure on as an empty result and one message in Log. The same
    // item can be used again afterwards, as the two calls with valid pairs below show.
    EXPECT_FALSE(item.ChooseCrossAda(TKBCreator::caKolbrinSide, apKB40D, apKB25D, 30));
    ASSERT_EQ(Log.size(), 1u) << "no assertion ends the build";
    EXPECT_NE(Log[0].find("TQvKTRX_CrossAdaptor_40D_25D.RegisterRTTI fehlt"), std::string::npos)
        << Log[0];
    auto ok = item.ChooseCrossAda(TKBCreator::caKolbrinSide, apKB40D, apKB40D, 30);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->ClassName(), "TQvKTRX_CrossAdaptorShort_40D");
    // No build variant is set, so the classic front takes a cross adaptor of the classic row. The
    // width of 60 lies above its short limit and gives the long class.
    ok = item.ChooseCrossAda(TKBCreator::caKolbrinFront, apQv40D, apKB40D, 60);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->ClassName(), "TQvKTRX_CrossAdaptorLongQv40D_40D") << "classic outside grid 3";
}

TEST_F(KBCreator, PinRasters) {
    struct TCase {
        char Raster; // 4, 2: lower 40 and 25; X, Y: cross 40 and 25
        double V;
        bool Flip;
        int Index;
        double Pos;
    };
    // Each function returns the number of the pin hole and its position. At V = 0 a flip keeps the
    // index and mirrors the position: 45 and 35 add up to 80 for the cross raster of 40, and 10
    // and 40 to 50 for that of 25.
    const TCase cases[] = {
        {'4', 37, false, 0, 10},  {'4', 12, false, 3, 30}, {'4', -3, false, 6, 60},
        {'4', 0.5, false, 1, 10}, {'2', 3, false, 3, 25},  {'2', -2, false, 3, 20},
        {'2', 1, false, 0, 5},    {'X', 0, false, 5, 45},  {'X', 0, true, 5, 35},
        {'X', 5, true, 0, 85},    {'X', 7, false, 2, 25},  {'Y', 0, false, 2, 10},
        {'Y', 0, true, 2, 40},    {'Y', 2, false, 5, 30},  {'Y', 3, true, 5, 25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.Raster) + " " + std::to_string(c.V) +
                     (c.Flip ? " flip" : ""));
        // Starts at a value that is no valid index, so a function that left its result unset would
        // fail the comparison.
        int i = -1;
        double p = 0;
        switch (c.Raster) {
        case '4':
            TKBCreator::PinRaster40(c.V, nullptr, i, p);
            break;
        case '2':
            TKBCreator::PinRaster25(c.V, i, p);
            break;
        case 'X':
            TKBCreator::CrossPinRaster40(c.V, c.Flip, i, p);
            break;
        default:
            TKBCreator::CrossPinRaster25(c.V, c.Flip, i, p);
        }
        EXPECT_EQ(i, c.Index);
        EXPECT_EQ(p, c.Pos);
    }
    // A flipped master of 75 mm adds the 5 mm up to its next 10 mm step.
    TQvElement master("M", apKB40D, true);
    master.SetLWH(40, 40, 75);
    master.SetTag(tgFlip);
    int i = 0;
    double p = 0;
    // The same value of 12 without a master gives index 3 at 30 in the table above, so the flipped
    // master alone accounts for the difference.
    TKBCreator::PinRaster40(12, &master, i, p);
    EXPECT_EQ(i, 8);
    EXPECT_EQ(p, 75);
}

TEST_F(KBCreator, DistanceTexts) {
    EXPECT_EQ(TKBCreator::DistanceText(12.5), "12.5 mm");
    // The two figures add up to the distance, and the second is a whole multiple of the third
    // argument: 60 is 40 plus one step of 20, and 200 is 80 plus three steps of 40. A distance
    // without such a split is written as one number with at most three decimals.
    EXPECT_EQ(TKBCreator::DistanceText(60, 40, 20, 80), "40+20 mm");
    EXPECT_EQ(TKBCreator::DistanceText(200, 40, 40, 80), "80+120 mm");
    EXPECT_EQ(TKBCreator::DistanceText(20, 40, 20, 80), "20 mm") << "not above half the raster";
    EXPECT_EQ(TKBCreator::DistanceText(1.23456), "1.235 mm");
}
TEST_F(KBCreator, ConnectionCheckersMustBeCarriedAndFree) {
    struct TCase {
        const char* Why;
        TVector3D SupportLo, SupportHi;
        bool Foreign, Own;
        bool Error, Collision;
    };
    // The checker spans 0..40 in X and Y and 0..10 in Z.
    const TCase cases[] = {
        {"a face under the whole footprint",
         {-10, -10, -20},
         {50, 50, 0},
         false,
         false,
         false,
         false},
        {"a face under half of it", {-10, -10, -20}, {20, 50, 0}, false, false, true, false},
        {"a foreign element in it", {-10, -10, -20}, {50, 50, 0}, true, false, false, true},
        {"a cuboid of its own console in it",
         {-10, -10, -20},
         {50, 50, 0},
         false,
         true,
         false,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvGroup& k = KList(GP);
        ASSERT_TRUE(kb.CheckAndAdd(Ada("Ada-01"), k));
        auto checker = std::make_unique<TQvKTRX_CalcAdaptor>();
        checker->InitLWH("Connection Checker", apKB40D, 40, 40, 10);
        // The plain pointer is taken first, because release() empties the unique_ptr when the list
        // takes the checker over. The checker goes to the front, where Execute puts its own as
        // well.
        TQvElement* ch = checker.get();
        k.Insert(0, checker.release());
        Block(M.Rahmen(), "S", c.SupportLo, c.SupportHi);
        // The block overlaps the checker at 30..40 in X and Y and 5..10 in Z. Being carried and
        // being free are judged apart: the support below is complete in this case, so only the
        // collision tag is set.
        TQvElement* foreign =
            c.Foreign ? &Block(M.Rahmen(), "X", {30, 30, 5}, {60, 60, 30}) : nullptr;
        if (c.Own) {
            k.Add(TQvQuader::CreateQuader(TQvQuaderKTRX::StaticClass(), "Own", apKB40D, 40, alZ,
                                          qcmVarLength));
            // Subtracting the lower bounds first brings the corner to the origin, wherever the
            // cuboid was created, and the offsets then place it at (20, 20, 5), well inside the
            // checker. It overlaps as the foreign block does and is passed over only because it
            // belongs to the same list.
            k.Last()->Move(-k.Last()->NMinus(alX) + 20, -k.Last()->NMinus(alY) + 20,
                           -k.Last()->NMinus(alZ) + 5);
        }
        kb.CheckCalcAdaptors();
        EXPECT_EQ(ch->Tagged(tgHasError), c.Error);
        EXPECT_EQ(ch->Tagged(tgHasCollision), c.Collision);
        if (foreign) {
            EXPECT_TRUE(foreign->Tagged(tgHasCollision));
        }
    }
}
TEST_F(KBCreator, ACrossAdaptorInTheWayIsAnErrorOfItsAdaptation) {
    TKBCreator kb(M);
    TQvQuader& base = Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -80}, apQv40D);
    TQvGroup& k = KList(&base);
    // Without a face cuboid nothing is built, so the list keeps the cross adaptor put in here.
    TQvAdaptation& a = Ada("Ada-01", kbaIStumpf, false);
    ASSERT_TRUE(kb.CheckAndAdd(a, k));
    EXPECT_FALSE(kb.AdaList().front()->CheckCrossAdaCollisions()) << "no cross adaptor";
    std::string err;
    // The list takes the adaptor over and Add gives back a plain pointer, which is used to move it
    // and to read its tags after Execute.
    TQvKTRX_CrossAdaptor* ca = k.Add(TKBCreator::CreateCrossAdaKit(apKB40D, apKB40D, 30, err));
    ASSERT_TRUE(ca);
    // Above the base plate.
    ca->Move(0, 0, 2000);
    EXPECT_FALSE(kb.AdaList().front()->CheckCrossAdaCollisions()) << "nothing in the way";
    EXPECT_FALSE(ca->Tagged(tgHasCollision));
    // The wall starts at Z 2001, one above the origin of the raised adaptor, and is far wider than
    // it. It lies in Extern, so parts outside the frame and the consoles count as obstacles too.
    TQvElement& wall = Block(M.Extern(), "W", {-500, -500, 2001}, {500, 500, 2002});
    // Execute runs the same check by itself and returns true here. Both partners of the collision
    // are tagged, and the message is looked for at the end of the log.
    EXPECT_TRUE(kb.Execute());
    EXPECT_TRUE(ca->Tagged(tgHasCollision));
    EXPECT_TRUE(wall.Tagged(tgHasCollision));
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back(), "Message=\"Kollision am Kreuzadapter\"");
}
} // namespace

TEST_F(KBCreator, ISequenceByBuildVariant) {
    struct TCase {
        const char* Options;
        const char* Classes;
        bool Raised;  // the connection step ended with zgZero
        int Down, Up; // parts of the screw sets at the cross adaptor
    };
    // Without VR, and with VR=2, the cross adaptor takes the place of the base adapter and the
    // cuboid stands on it. VR=1 and VR=3 start with a connector plate, its screws and the cuboid
    // and put the cross adaptor on top, with a plate closing the list; VR=3 adds a plate beneath
    // the adaptor. The three groups behind the adaptor are the screws downwards, those upwards and
    // the pins.
    const TCase cases[] = {
        {"",
         "TQvKTRX_CalcAdaptor TQvKTRX_CrossAdaptorShort_40D TQvGroup TQvGroup "
         "TQvGroup TQvQuaderKTRX TQvFrameDestinator",
         false, 8, 4},
        {"VR=1",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorShortQv40D_40D TQvGroup TQvGroup TQvGroup "
         "TQvKTRX_ConnectorPlate_40D TQvFrameDestinator",
         true, 4, 8},
        {"VR=2",
         "TQvKTRX_CalcAdaptor TQvKTRX_CrossAdaptorShort_40D TQvGroup TQvGroup "
         "TQvGroup TQvQuaderKTRX TQvFrameDestinator",
         false, 8, 4},
        {"VR=3",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorPlateShort_40D TQvKTRX_CrossAdaptorShort_40D "
         "TQvGroup TQvGroup TQvGroup TQvKTRX_ConnectorPlate_40D "
         "TQvFrameDestinator",
         true, 12, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Options);
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvQuader& base = Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -80}, apQv40D);
        TQvAdaptation& a = Ada(std::string("Ada-") + c.Options, kbaIStumpf, true);
        auto spv = std::make_unique<TQvKTRX_Stirnplattenverschraubung>();
        // Kept as a plain pointer because the adaptation owns the screw through its parent and
        // Execute changes it: in the raised variants it is lifted by 0.5 and marked as colliding.
        TQvElement* screw = spv->Add(TQvSchraube::CreateInit("ZS.M8x35"));
        a.Add(std::move(spv));
        Options(a, c.Options);
        TQvGroup& k = KList(&base);
        ASSERT_TRUE(kb.CheckAndAdd(a, k));
        // Cleared right before Execute so that only messages of the build itself count.
        Log.clear();
        kb.Execute();
        // The text behind the check is evaluated only when the check fails, so front() is not
        // called on an empty log.
        EXPECT_TRUE(Log.empty()) << Log.front();
        EXPECT_EQ(Classes(k), c.Classes);
        const TKBCreator::TAdaItem& item = *kb.AdaList().front();
        EXPECT_EQ(item.ZGridMode() == TKBCreator::zgZero, c.Raised);
        EXPECT_EQ(screw->Tagged(tgHasCollision), c.Raised);
        EXPECT_NEAR(screw->Position()[2], c.Raised ? 0.5 : 0, 1e-9);
        EXPECT_TRUE(item.SQZ()->Tagged(tgUnsichtbar)) << "the face cuboid is hidden first";
        // None of the expected lists holds a TQvQAdapter any more, yet the item still gives access
        // to the one it started from. It was taken out of the list and not destroyed.
        EXPECT_EQ(item.BaseAda()->ClassName(), "TQvQAdapter");
        ASSERT_TRUE(item.CrossAda());
        const int at = k.IndexOf(item.CrossAda());
        auto* down = dynamic_cast<TQvGroup*>(k.GetElement(at + 1));
        auto* up = dynamic_cast<TQvGroup*>(k.GetElement(at + 2));
        ASSERT_TRUE(down && up);
        EXPECT_EQ(down->Name(), "Verschraubung Kreuzadapter nach unten");
        EXPECT_EQ(down->Count(), c.Down);
        EXPECT_EQ(up->Name(), "Verschraubung Kreuzadapter nach oben");
        EXPECT_EQ(up->Count(), c.Up) << "four more screws in the short grid modes";
        // In the raised variants checker, plate, screws and cuboid fill the indexes 0 to 3, so the
        // cross adaptor stands at 4. With VR=3 its own plate comes before it and moves it to 5.
        const int plate = std::string(c.Options) == "VR=3" ? 1 : 0;
        EXPECT_EQ(at, c.Raised ? 4 + plate : 1)
            << "below the cut cuboid on the grid variants, in the adapter's place otherwise";
    }
}

TEST_F(KBCreator, AnIConsoleOfStandardZBuildsNothing) {
    TKBCreator kb(M);
    TQvQuader& base = Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -80}, apQv40D);
    TQvAdaptation& a = Ada("Ada-Z", kbaIStumpf, true);
    Options(a, "VZ");
    TQvGroup& k = KList(&base);
    ASSERT_TRUE(kb.CheckAndAdd(a, k));
    // The assertion comes after the checker has been put in front but before anything else is
    // touched, so adapter, cuboid and destinator are still there in their first order.
    EXPECT_THROW(kb.Execute(), EAssertionFailed);
    EXPECT_EQ(Classes(k), "TQvKTRX_CalcAdaptor TQvQAdapter TQvQuaderKTRX TQvFrameDestinator");
}

TEST_F(KBCreator, LAndLLSequencesByBuildVariant) {
    struct TCase {
        TKonsolenBauart B;
        const char* Options;
        const char* Classes;
    };
    // The variant decides where the cross adaptor stands among the cuboids: below the first
    // without VR, below the last with VR=2 and above all of them with VR=1 and VR=3. Each LL row
    // is the L row of the same variant with one more run of connector plate, screw group and
    // cuboid.
    const TCase cases[] = {
        {kbaLStumpf, "",
         "TQvKTRX_CalcAdaptor TQvKTRX_CrossAdaptorShort_40D TQvGroup TQvGroup "
         "TQvGroup TQvQuaderKTRX TQvKTRX_ConnectorPlate_40D TQvGroup "
         "TQvQuaderKTRX TQvFrameDestinator"},
        {kbaLStumpf, "VR=1",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorShortQv40D_40D TQvGroup TQvGroup TQvGroup "
         "TQvKTRX_ConnectorPlate_40D TQvFrameDestinator"},
        {kbaLStumpf, "VR=2",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorShort_40D TQvGroup TQvGroup TQvGroup "
         "TQvQuaderKTRX TQvFrameDestinator"},
        {kbaLStumpf, "VR=3",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorPlateShort_40D TQvKTRX_CrossAdaptorShort_40D "
         "TQvGroup TQvGroup TQvGroup TQvKTRX_ConnectorPlate_40D "
         "TQvFrameDestinator"},
        {kbaLLStumpf, "",
         "TQvKTRX_CalcAdaptor TQvKTRX_CrossAdaptorShort_40D TQvGroup TQvGroup "
         "TQvGroup TQvQuaderKTRX TQvKTRX_ConnectorPlate_40D TQvGroup "
         "TQvQuaderKTRX TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvFrameDestinator"},
        {kbaLLStumpf, "VR=1",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorShortQv40D_40D TQvGroup TQvGroup TQvGroup "
         "TQvKTRX_ConnectorPlate_40D TQvFrameDestinator"},
        {kbaLLStumpf, "VR=2",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorShort_40D TQvGroup TQvGroup TQvGroup "
         "TQvQuaderKTRX TQvFrameDestinator"},
        {kbaLLStumpf, "VR=3",
         "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvKTRX_CrossAdaptorPlateShort_40D TQvKTRX_CrossAdaptorShort_40D "
         "TQvGroup TQvGroup TQvGroup TQvKTRX_ConnectorPlate_40D "
         "TQvFrameDestinator"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(SafeFormat("%d %s", {int(c.B), c.Options}));
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvQuader& base = Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -80}, apQv40D);
        // The construction type and the options are both part of the name, so each case gets a
        // parameter record of its own and cannot pick up the type of an earlier one.
        TQvAdaptation& a = Ada(SafeFormat("Ada-%d%s", {int(c.B), c.Options}), c.B, true);
        auto spv = std::make_unique<TQvKTRX_Stirnplattenverschraubung>();
        spv->Add(TQvSchraube::CreateInit("ZS.M8x35"));
        a.Add(std::move(spv));
        Options(a, c.Options);
        // The number of pairs has to suit the construction type: with two pairs for L and three
        // for LL the list holds as many cuboids as the expected sequences name.
        TQvGroup& k = KList(&base, 0, apKB40D, c.B == kbaLStumpf ? 2 : 3);
        ASSERT_TRUE(kb.CheckAndAdd(a, k));
        Log.clear();
        kb.Execute();
        EXPECT_TRUE(Log.empty()) << Log.front();
        EXPECT_EQ(Classes(k), c.Classes);
    }
}

TEST_F(KBCreator, AFittedCuboidOfAnotherProfileThanTheFaceCuboidIsAnError) {
    struct TCase {
        TQvProfile Profil;
        const char* Options;
        bool Error;
    };
    const TCase cases[] = {
        {apKB40D, "", false},
        {apKB40D, "VR=2", false},
        {apKB25D, "", true},
        {apKB25D, "VR=2", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(SafeFormat("%d %s", {int(c.Profil), c.Options}));
        TKBCreator kb(M);
        TQvQuader& base = Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -80}, apQv40D);
        // The adaptation keeps the default profile apKB40D, and its face cuboid with it, while the
        // list below is built in the profile of the case. Only the rows with apKB25D therefore
        // bring two different profiles together.
        TQvAdaptation& a =
            Ada(SafeFormat("Ada-F%d%s", {int(c.Profil), c.Options}), kbaIStumpf, true);
        Options(a, c.Options);
        TQvGroup& k = KList(&base, 0, c.Profil);
        ASSERT_TRUE(kb.CheckAndAdd(a, k));
        Log.clear();
        kb.Execute();
        const TKBCreator::TAdaItem& item = *kb.AdaList().front();
        TQvElement* fitted = k.GetElement(k.IndexOfFirst(TQvQuaderKTRX::StaticClass()));
        ASSERT_EQ(fitted->ClassName(), "TQvQuaderKTRX");
        EXPECT_TRUE(fitted->Tagged(tgNoMerge));
        // Execute hides the face cuboid, and the fitted cuboid has to fill that height as well as
        // its own. TopHeights keeps both values, so their sum is the length expected.
        EXPECT_NEAR(fitted->Hei(), item.TopHeights().SQZ + item.TopHeights().Cuboid, 1e-6)
            << "the face cuboid hidden, the cuboid closes its height";
        EXPECT_EQ(fitted->Tagged(tgHasError), c.Error);
        // The whole log is searched for the exact text, because other messages may stand in it and
        // their number does not matter here.
        const bool logged =
            std::find(Log.begin(), Log.end(), "Message=\"direkter Profilübergang zur Adaption\"") !=
            Log.end();
        EXPECT_EQ(logged, c.Error);
    }
}

namespace {
// An element that offers the strip parameter text a test gives it.
class TStripSource : public TQvElement {
    QV_CLASS(TStripSource, TQvElement)
public:
    std::string Text;

protected:
    // The coordinate system passed in is ignored and the text comes back unchanged, so a test
    // controls exactly which variants ChooseLowerStrip has to choose from.
    void OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D&) override {
        ResSL.SetText(Text);
    }
};
QV_RTTI_CLASS(KBCreatorTest, TStripSource) {}

// The group of C named Name, or null.
TQvGroup* GroupNamed(const TQvContainer& C, const std::string& Name) {
    // The cast also gives null when an element of that name exists but is no TQvGroup, so a caller
    // needs just one test for both cases.
    return dynamic_cast<TQvGroup*>(Named(C, Name));
}

// The global direction of E's local X axis.
TVector3D XAxis(const TQvElement& E) {
    // Transformed as a direction and not as a point, so only the turn of the element counts and
    // its position has no influence.
    return TransformDirection3D(UnitX3D, E.TM());
}
} // namespace

TEST_F(KBCreator, PinsAndClampsHoldTheCrossAdaptorBothWays) {
    struct TCase {
        const char* Options;
        double ShiftY; // moves the list against the frame connector: y < 0 flips
        bool Flip;
        const char* Strip; // the classic cuboid under the clamp offers its strip
    };
    // A list shifted by +15 in Y leaves the frame connector at -15, which flips the adaptor; at 0
    // it stays as it is. The strip depends on what lies under the clamp: without VR that is the
    // classic base cuboid, while with VR=1 a kit cuboid comes between and the dummy strip is used.
    const TCase cases[] = {
        {"", 0, false, "TQvKTRX_AbsteckleisteQv40"},
        {"", 15, true, "TQvKTRX_AbsteckleisteQv40"},
        {"VR=1", 0, false, "TQvKTRX_AbsteckleisteDummy"},
        {"VR=1", 15, true, "TQvKTRX_AbsteckleisteDummy"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(SafeFormat("%s %s", {c.Options, FloatToStrDec3(c.ShiftY)}));
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvGroup& k = Console(kb, SafeFormat("Ada-P%s", {c.Options}), kbaIStumpf, c.Options,
                              nullptr, {0, c.ShiftY, 0});
        Log.clear();
        kb.Execute();
        EXPECT_TRUE(Log.empty()) << Log.front();
        const TKBCreator::TAdaItem& item = *kb.AdaList().front();
        ASSERT_TRUE(item.CrossAda());
        TQvGroup* pins = GroupNamed(k, "Absteckung für Kreuzadapter");
        ASSERT_TRUE(pins);
        EXPECT_EQ(k.IndexOf(pins), k.IndexOf(item.CrossAda()) + 3) << "after both screw sets";
        // The group holds the lower clamp, its pin and the strip first and then the cross clamp
        // with its pin. The item's accessors checked below point at these same elements and not at
        // copies.
        EXPECT_EQ(Classes(*pins),
                  SafeFormat("TQvKTRX_Absteckklammer_40D TQvKTRX_Absteckpin40Linear "
                             "%s TQvKTRX_Absteckklammer_40D "
                             "TQvKTRX_Absteckpin40Linear",
                             {c.Strip}));
        EXPECT_EQ(item.LowerClamp(), pins->GetElement(0));
        EXPECT_EQ(item.LowerPin(), pins->GetElement(1));
        EXPECT_EQ(item.LowerStrip(), pins->GetElement(2));
        // The lower pin sits in its clamp, along the clamp.
        TQvElement& clamp = *pins->GetElement(0);
        // The direction is read from the clamp itself, so the bounds are taken along its own
        // length. The small margin lets the pin stand exactly at an end of the clamp in spite of
        // rounding.
        const TQvAlign along = QvAlignOfVector(XAxis(clamp));
        const double px = pins->GetElement(1)->Position(along);
        EXPECT_GE(px, clamp.NMinus(along) - 1e-6);
        EXPECT_LE(px, clamp.NPlus(along) + 1e-6);
        EXPECT_TRUE(Near(XAxis(clamp), UnitX3D)) << "along the base, also when flipped";
        EXPECT_TRUE(Near(XAxis(*pins->GetElement(3)), {0, c.Flip ? -1.0 : 1.0, 0}))
            << "the cross clamp turned across it";
        // A flip turns the cross adaptor by half a turn about Z, so its X axis points along -X.
        // The lower clamp keeps its direction and only the cross clamp changes sides.
        EXPECT_EQ(Near(XAxis(*item.CrossAda()), {-1, 0, 0}), c.Flip);
    }
}

TEST_F(KBCreator, Grid3PutsAPlateUnderTheCrossAdaptor) {
    TKBCreator kb(M);
    TQvGroup& k = Console(kb, "Ada-G3", kbaIStumpf, "VR=3");
    kb.Execute();
    const TKBCreator::TAdaItem& item = *kb.AdaList().front();
    TQvKTRX_CrossAdaptor* ca = item.CrossAda();
    ASSERT_TRUE(ca);
    // The plate comes directly before the cross adaptor in the list, so at - 1 needs the check
    // above that the adaptor is not the first element.
    const int at = k.IndexOf(ca);
    ASSERT_GT(at, 0);
    TQvElement* plate = k.GetElement(at - 1);
    EXPECT_EQ(plate->ClassName(), "TQvKTRX_CrossAdaptorPlateShort_40D") << "no offset: short";
    EXPECT_NEAR(plate->NPlus(alZ), ca->NMinus(alZ), 1e-6) << "the cross adaptor stands on it";
    EXPECT_EQ(Classes(k), "TQvKTRX_CalcAdaptor TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
                          "TQvKTRX_CrossAdaptorPlateShort_40D TQvKTRX_CrossAdaptorShort_40D "
                          "TQvGroup TQvGroup TQvGroup TQvKTRX_ConnectorPlate_40D "
                          "TQvFrameDestinator");
    // Upper: the offset with the cross pin's index, then the rest of the width beside the
    // destination profile; lower: the cross adaptor's overhang over the plate at both ends.
    EXPECT_EQ(ca->CaptionUpper1, "0 mm Pin 5");
    EXPECT_EQ(ca->CaptionUpper2, "40 mm");
    EXPECT_EQ(ca->CaptionLower1, "28 mm Pin 0");
    EXPECT_EQ(ca->CaptionLower2, "3 mm");
}

TEST_F(KBCreator, AFarOffsetGetsAnExtensionWithItsScrews) {
    struct TCase {
        double ShiftX;
        bool Extension, Turned;
    };
    // The list moved by +s along X puts the frame connector at x = -s.
    const TCase cases[] = {{0, false, false},
                           {12, false, false},
                           {-13, true, false},
                           {13, true, true},
                           {-20, true, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ShiftX);
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvGroup& k = Console(kb, "Ada-E", kbaIStumpf, "VR=1", nullptr, {c.ShiftX, 0, 0});
        kb.Execute();
        const TKBCreator::TAdaItem& item = *kb.AdaList().front();
        ASSERT_TRUE(item.CrossAda());
        // A negative index means that no extension was built. The limit lies between 12 and 13: a
        // shift of 12 is still covered by the cross adaptor, 13 is not.
        const int e = k.IndexOfFirst(TQvKTRX_CrossAdaExtensionLong::StaticClass());
        EXPECT_EQ(e >= 0, c.Extension);
        if (e < 0) {
            continue;
        }
        TQvElement* ext = k.GetElement(e);
        EXPECT_EQ(ext->ClassName(), "TQvKTRX_CrossAdaExtensionLong_40D");
        auto* screws = dynamic_cast<TQvGroup*>(k.GetElement(e + 1));
        ASSERT_TRUE(screws);
        EXPECT_EQ(screws->Name(), "Verschraubung für Anbau");
        ASSERT_EQ(screws->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Key(screws->GetElement(i)), "ZS.M4x30");
        }
        const TVector3D ax = XAxis(*item.CrossAda());
        // For a shift to the other side the extension is turned by half a turn, so its X axis runs
        // against that of the cross adaptor instead of along it.
        EXPECT_TRUE(Near(XAxis(*ext), c.Turned ? TVector3D{-ax[0], -ax[1], -ax[2]} : ax));
        // The screws lie across the extension's long side, 25.5 in front of its origin.
        const TVector3D local =
            TransformPoint3D(screws->GetElement(0)->Position(), InvertMatrix(ext->TM()));
        EXPECT_TRUE(Near(local, {-25.5, 40, 16}));
    }
}

TEST_F(KBCreator, ExtensionScrewGroup) {
    std::unique_ptr<TQvGroup> g = TKBCreator::CreateExtensionScrewGroup(apKB40D);
    ASSERT_EQ(g->Count(), 3);
    // The first screw sits in the middle at Y 40 and higher than the others. The other two lie
    // 32.5 to either side of it, at 7.5 and 72.5.
    const TVector3D at[] = {{-25.5, 40, 16}, {-25.5, 7.5, 11.5}, {-25.5, 72.5, 11.5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(At(g->GetElement(i), at[i])) << i;
        // Turned 270 degrees about Y: the screw's axis points along -X... or +X.
        EXPECT_NEAR(std::abs(g->GetElement(i)->Direction()[0]), 1, 1e-9);
    }
}

TEST_F(KBCreator, ACrossAdaptorStandingOverItsSupportIsAnError) {
    struct TCase {
        TQvAlign Axis; // of the master cuboid, 400 long
        bool Error;
    };
    // Both masters are the same cuboid with its top at Z 0. Along X it offers 400 to stand on, but
    // along Y only its profile width of 80 remains in X, which is too short for the cross adaptor.
    for (const TCase& c : {TCase{alX, false}, TCase{alY, true}}) {
        SCOPED_TRACE(TQvAlignHelper::ToString(c.Axis));
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        Log.clear();
        TKBCreator kb(M);
        TQvQuader& master =
            Cuboid(M.Rahmen(), "S", 400, c.Axis,
                   c.Axis == alX ? TVector3D{0, 0, -80} : TVector3D{0, -160, -80}, apQv40D);
        Console(kb, "Ada-S", kbaIStumpf, "VR=1", &master);
        kb.Execute();
        const TKBCreator::TAdaItem& item = *kb.AdaList().front();
        ASSERT_TRUE(item.CrossAda());
        EXPECT_EQ(item.CrossAda()->Tagged(tgHasError), c.Error);
        const bool logged =
            std::find(Log.begin(), Log.end(), "Message=\"Kreuzadapter steht über\"") != Log.end();
        EXPECT_EQ(logged, c.Error);
    }
}

TEST_F(KBCreator, TheStripTakesTheVariantThatOverlapsPinAndClamp) {
    // A static local is initialised once in a process, so the class is not registered a second
    // time when the test is repeated in the same run.
    static const bool registered = [] {
        RegisterRttiTypes<TStripSource>();
        return true;
    }();
    (void)registered;
    TKBCreator kb(M);
    Console(kb, "Ada-L", kbaIStumpf, "");
    // The full build comes first because ChooseLowerStrip works on the clamp, the pin and the
    // strip that it leaves in the item. The console stands on the classic cuboid, where all three
    // are made.
    kb.Execute();
    TKBCreator::TAdaItem& item = *kb.AdaList().front();
    ASSERT_TRUE(item.LowerPin() && item.LowerClamp() && item.LowerStrip());
    const double pin = item.LowerPin()->Position()[0];
    // Both variants are written as a shift along X. The first starts 10 before the pin and so
    // covers it, while the second begins 1000 behind it and can touch neither pin nor clamp.
    const std::string on = SafeFormat("X%s", {FloatToStrDec3(pin - 10)});
    const std::string off = SafeFormat("X%s", {FloatToStrDec3(pin + 1000)});
    const std::string kb40 = "Class=TQvKTRX_AbsteckleisteKB40\n";
    struct TCase {
        const char* Why;
        std::string Text;
        std::string Chosen; // the sequence the strip stands by
        std::string Error;  // after "Absteckleiste: "
    };
    const std::string src = "TStripSource";
    // The list's text, as the errors quote it.
    auto listed = [](std::string T) {
        // Each replacement makes the text one character longer, with the line feed now at i + 1.
        // The search goes on at i + 2; from i + 1 it would find the same line feed again and never
        // end.
        for (size_t i = T.find('\n'); i != std::string::npos; i = T.find('\n', i + 2)) {
            T.replace(i, 1, "\r\n");
        }
        return T;
    };
    // Numbered variants compete by their overlap, whatever their order. With Mode=1 the inner ones
    // are tried first and an outer one is taken only if none of them fits. When no variant
    // overlaps, the strip is still placed by the one given and is marked as an error, so it can be
    // seen in the model.
    const TCase cases[] = {
        {"no text", "", "", src + ".OnGetKolbrinSetStripParams not defined"},
        {"no class", "Var1=\"X0\"\n", "",
         src + ": \"Class\" not found in \"" + listed("Var1=\"X0\"\n") + "\""},
        {"unknown class", "Class=TQvKTRX_Nothing\n", "",
         src + ": \"TQvKTRX_Nothing\" is not defined"},
        {"a kit class but no strip", "Class=TQvKTRX_CoverPlate\n", "",
         src + ": \"TQvKTRX_CoverPlate\" is not \"TQvKTRX_Absteckleiste\""},
        {"no variant overlaps", kb40 + "Var1=\"" + off + "\"\n", off,
         src + ": no overlapping variant found in \"" + listed(kb40 + "Var1=\"" + off + "\"\n") +
             "\""},
        {"numbered: the best", kb40 + "Var1=\"" + off + "\"\nVar2=\"" + on + "\"\n", on, ""},
        {"mode 1: only Inner2", kb40 + "Mode=1\nInner2=\"" + on + "\"\n", on, ""},
        {"mode 1: the better inner",
         kb40 + "Mode=1\nInner1=\"" + off + "\"\nInner2=\"" + on + "\"\n", on, ""},
        {"mode 1: outer when no inner fits",
         kb40 + "Mode=1\nInner1=\"" + off + "\"\nOuter1=\"" + on + "\"\n", on, ""},
    };
    const std::string file = JoinPath(AppTempDir(), "TStripSource_KolbrinSetStripParams.txt");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The file is named after the class of the source and would be the same for each case. It
        // is removed first, so that its existence afterwards speaks for this case alone.
        std::filesystem::remove(file);
        Log.clear();
        // Measured along X.
        item.LowerStrip()->Reset();
        TStripSource e;
        e.Text = c.Text;
        // The strip is fetched again from the item after the call, because the text may name
        // another class and the strip is then a different element.
        item.ChooseLowerStrip(e);
        TQvElement& strip = *item.LowerStrip();
        EXPECT_TRUE(
            Near(strip.Position(), TransformPoint3D(ZeroVector3D, TMSTextToMatrix(c.Chosen))));
        EXPECT_EQ(strip.Tagged(tgHasError), !c.Error.empty());
        EXPECT_EQ(std::filesystem::exists(file), !c.Error.empty()) << "the list with the error";
        if (c.Error.empty()) {
            EXPECT_TRUE(Log.empty()) << Log.front();
            EXPECT_EQ(strip.ClassName(), "TQvKTRX_AbsteckleisteKB40");
        } else {
            ASSERT_EQ(Log.size(), 1u);
            EXPECT_EQ(Log[0], "Message=\"Absteckleiste: " + c.Error + "\"");
            std::ifstream in(file, std::ios::binary);
            const std::string saved((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
            const std::string tail = c.Error + "\r\n";
            // The size is tested first, since a text shorter than the tail would make the
            // subtraction wrap round to a huge unsigned number.
            EXPECT_TRUE(saved.size() >= tail.size() &&
                        saved.compare(saved.size() - tail.size(), tail.size(), tail) == 0)
                << "the error closes the list: " << saved;
        }
    }
}

TEST_F(KBCreator, JoinCuboidsInTheGrid) {
    struct TCase {
        const char* Why;
        const char* Options;
        bool Exact;
        double Len, Rest; // of the new lower cuboid, and the local Z correction left
        const char* Classes;
    };
    // The correction adds 7 mm to the 80 mm lower cuboid.
    const TCase cases[] = {
        {"standard: grid length, the adapter screwed on by a plate", "", false, 80, 7,
         "TQvQAdapter TQvQuaderKTRX TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvFrameDestinator"},
        {"standard, exact", "", true, 87, 0,
         "TQvQAdapter TQvQuaderKTRX TQvKTRX_ConnectorPlate_40D TQvGroup TQvQuaderKTRX "
         "TQvFrameDestinator"},
        {"standard Z: a tie-rod group in the adapter's place", "VZ", false, 80, 7,
         "TQvQAdapter TQvQuaderKTRX TQvGroup TQvQuaderKTRX TQvFrameDestinator"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvGroup& k = Console(kb, SafeFormat("Ada-J%s", {c.Options}), kbaLStumpf, c.Options);
        TKBCreator::TAdaItem& item = *kb.AdaList().front();
        // Two pairs give the order A1, C1, A2, C2, FD, so the upper cuboid is at index 1, the
        // adapter to be replaced at 2 and the lower cuboid at 3.
        auto* c1 = static_cast<TQvQuader*>(k.GetElement(1));
        TQvElement* a2 = k.GetElement(2);
        auto* c2 = static_cast<TQvQuader*>(k.GetElement(3));
        // The upper cuboid lies along X above the lower one.
        c1->RY(90);
        const TVector3D lo = c2->Position();
        item.Corr().Init(TVector3D{0, 0, 7});
        // The heights and the position of the lower cuboid are read before the join, because
        // JoinCuboids takes the adapter and the old cuboid out of the list and puts a new one in.
        const TKBCreator::TTopHeights h = item.Heights(a2, c2, false);
        TQvQuader* q = item.JoinCuboids(*c1, a2, *c2, h, c.Exact);
        EXPECT_EQ(Classes(k), c.Classes);
        // A connector plate and its screw group take two places, so the new cuboid stands at 4; a
        // tie-rod group takes one and leaves it at 3. One side is made a std::string because two
        // char pointers would be compared by address.
        EXPECT_EQ(k.GetElement(c.Classes == std::string(cases[2].Classes) ? 3 : 4), q);
        EXPECT_NEAR(q->Hei(), c.Len, 1e-9);
        EXPECT_TRUE(q->Tagged(tgAdaBridgeMinus));
        EXPECT_TRUE(q->Tagged(tgNoMerge));
        // The old cuboid of 80 and the correction of 7 make 87. In the grid the new one keeps 80,
        // starts 7 higher and leaves those 7 in the correction; the exact one is 87 long, starts
        // at the old foot and leaves nothing.
        EXPECT_TRUE(At(q, {lo[0], lo[1], lo[2] + 87 - c.Len})) << "the grid rest below it";
        EXPECT_NEAR((*item.Corr().Global())[2], c.Rest, 1e-9);
        if (std::string(c.Options).empty()) {
            // The adapter turned a quarter about the cuboid's axis.
            EXPECT_TRUE(Near(XAxis(*k.GetElement(2)), TransformDirection3D(UnitY3D, q->TM())));
        } else {
            TQvElement* g = k.GetElement(2);
            EXPECT_EQ(g->Name(), "Verbindergruppe Zuganker C1-C2");
            EXPECT_TRUE(Near(XAxis(*g), TransformDirection3D(UnitY3D, q->TM())))
                << "turned: the upper cuboid differs by a turn about Z only";
        }
    }
}

TEST_F(KBCreator, ATieRodGroupStaysUnturnedAcrossAnotherAxis) {
    TKBCreator kb(M);
    TQvGroup& k = Console(kb, "Ada-JY", kbaLStumpf, "VZ");
    TKBCreator::TAdaItem& item = *kb.AdaList().front();
    auto* c1 = static_cast<TQvQuader*>(k.GetElement(1));
    auto* c2 = static_cast<TQvQuader*>(k.GetElement(3));
    // Turned about X the upper cuboid lies along Y, whereas in the test before it was turned about
    // Y and lay along X. Only there does the tie-rod group need the extra quarter turn; here its X
    // axis stays with that of the cuboid.
    c1->RX(90);
    item.Corr().Init(TVector3D{0, 0, 0});
    TQvQuader* q = item.JoinCuboids(*c1, k.GetElement(2), *c2,
                                    item.Heights(k.GetElement(2), c2, false), false);
    EXPECT_TRUE(Near(XAxis(*k.GetElement(2)), XAxis(*q)));
}

TEST_F(KBCreator, ExtendCuboidUpToTheCrossAdaptor) {
    struct TCase {
        double Top; // of the cross adaptor above the cuboid's foot
        double Len; // 0: the cuboid stays
    };
    // The cuboid is 80 long and grows in steps of 40. Tops at 60 and 80 are already reached and
    // the same object comes back. At 81 the next step is 120, and at 121 it is 160.
    for (const TCase& c : {TCase{60, 0}, TCase{80, 0}, TCase{81, 120}, TCase{121, 160}}) {
        SCOPED_TRACE(c.Top);
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvGroup& k = Console(kb, "Ada-X", kbaLStumpf, "");
        TKBCreator::TAdaItem& item = *kb.AdaList().front();
        auto* c2 = static_cast<TQvQuader*>(k.GetElement(3));
        std::string err;
        TQvKTRX_CrossAdaptor* ca = k.Add(TKBCreator::CreateCrossAdaKit(apKB40D, apKB40D, 30, err));
        ASSERT_TRUE(ca) << err;
        // Subtracting the adaptor's upper bound puts its top, and not its origin, at c.Top above
        // the foot of the cuboid.
        ca->Move(0, 0, c2->Position()[2] + c.Top - ca->NPlus(alZ));
        TQvQuader* q = item.ExtendToCrossAda(*c2);
        // A longer cuboid is a new element in the old one's place in the list, so c2 must not be
        // used any more once a different pointer has come back.
        EXPECT_EQ(k.GetElement(3), q);
        EXPECT_EQ(q == c2, c.Len == 0);
        if (q != c2) {
            EXPECT_EQ(q->Hei(), c.Len) << "up to the next raster step";
            EXPECT_EQ(q->Name(), "C2");
            EXPECT_TRUE(q->Tagged(tgNoMerge));
        }
    }
}

TEST_F(KBCreator, WhatStandsForAnAdapter) {
    struct TCase {
        const char* Why;
        bool QuickClampMaster, QuickClampCheck, Classic, Long;
        const char* Inserted; // classes after the upper cuboid, before the lower one
        const char* GroupName;
        int Count;
    };
    const TCase cases[] = {
        {"a quick-clamp lower part below: its upper part", true, true, false, true,
         "TQvKTRX_DrombelOben_40D", "", 0},
        {"a quick-clamp master without the check", true, false, false, true,
         "TQvKTRX_ConnectorPlate_40D TQvGroup", "Verschraubung für Verbindungsplatte", 17},
        {"kit below: a connector plate with long screws", false, true, false, true,
         "TQvKTRX_ConnectorPlate_40D TQvGroup", "Verschraubung für Verbindungsplatte", 17},
        {"a classic profile below: bushes, cross pieces and screws", false, false, true, true,
         "TQvGroup", "Verschraubung Kolbrin auf Qv", 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvElement* master = nullptr;
        if (c.QuickClampMaster) {
            master = M.Rahmen().Add(TQvKTRXFactory::CreateBy<TQvKTRX_DrombelUnten>(apKB40D));
        }
        TQvGroup& k = Console(kb, "Ada-R", kbaLStumpf, "", master);
        TKBCreator::TAdaItem& item = *kb.AdaList().front();
        if (c.Classic) {
            auto a = std::make_unique<TQvQAdapter>("QA2", apQv40D, apKB40D, 20, alZ);
            // The new adapter takes over the place of the old one, and this has to happen before
            // the Delete below destroys the element it is read from.
            a->Transform(k.GetElement(2)->TM());
            k.Delete(2);
            k.Insert(2, a.release());
        }
        TQvElement* a2 = k.GetElement(2);
        // Copied as a matrix, because ReplaceBaseAdapter removes the adapter and its parts. The
        // first child is the plate whose place the replacement has to take.
        const TMatrix at = dynamic_cast<TQvContainer&>(*a2).First()->TM();
        item.PrepareCrossAda(k.GetElement(0), k.GetElement(1), apKB40D, TKBCreator::caKolbrinSide);
        // A1 is the base adapter now: C1, A2, C2, FD.
        TQvElement* plate = item.ReplaceBaseAdapter(a2, c.Long, c.QuickClampCheck);
        std::string classes = Classes(k);
        // The first cuboid and the last two elements are the same in each case. Cutting them off
        // by their known lengths leaves only the classes inserted between them.
        classes = classes.substr(std::string("TQvQuaderKTRX ").size());
        classes.resize(classes.size() - std::string(" TQvQuaderKTRX TQvFrameDestinator").size());
        EXPECT_EQ(classes, c.Inserted);
        // The result is the connector plate or null. Null is no failure: the quick-clamp part and
        // the screw group for a classic profile are put in without such a plate.
        EXPECT_EQ(plate != nullptr,
                  std::string(c.Inserted).find("ConnectorPlate") != std::string::npos);
        TQvElement* first = k.GetElement(1);
        EXPECT_TRUE(Near(first->Position(), TransformPoint3D(ZeroVector3D, at)))
            << "at the adapter's plate";
        if (c.Count == 0) {
            continue;
        }
        auto* g = dynamic_cast<TQvGroup*>(k.GetElement(plate ? 2 : 1));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->Name(), c.GroupName);
        // The 17 parts are the long plate group of the 40 profile, 18 elements in
        // ConnectorPlateGroups, without its plate, which here stands in the list by itself.
        EXPECT_EQ(g->Count(), c.Count);
        if (plate) {
            EXPECT_EQ(Key(g->GetElement(0)), "FK.M8x20") << "long screws";
        }
    }
}

TEST_F(KBCreator, BaseScrewGroupOfAKitConsoleOnAClassicProfile) {
    TKBCreator kb(M);
    TQvGroup& k = Console(kb, "Ada-BS", kbaIStumpf, "");
    TKBCreator::TAdaItem& item = *kb.AdaList().front();
    // This classic adapter is put in front so that PrepareCrossAda takes it as the base. The
    // adapter made by Console has the kit profile and would not lead to the screws for a classic
    // profile.
    k.Insert(0, new TQvQAdapter("QB", apQv40D, apQv40D, 20, alZ));
    item.PrepareCrossAda(k.GetElement(0), k.GetElement(1), apKB40D, TKBCreator::caQvClassic);
    std::unique_ptr<TQvGroup> g = item.CreateBaseScrewGroup();
    EXPECT_EQ(g->Name(), "Verschraubung Kolbrin auf Qv");
    ASSERT_EQ(g->Count(), 10);
    // The classic 40 base: width 80, half raster 20.
    const double w = TQvProfileHelper::Profilweite(apQv40D);
    struct TRow {
        const char* Kind;
        TVector3D At;
        TVector3D XAxis;
    };
    // With a width of 80 the bushes and screws sit on the four corners 20 and 60. From one bush to
    // the next the direction turns by a quarter, and both cross pieces lie at the edge Y 80.
    const TRow rows[] = {
        {"TQvKTRX_Zapfenbuchse", {20, 20, 0}, {0, -1, 0}},
        {"TQvKTRX_Zapfenbuchse", {20, w - 20, 0}, {-1, 0, 0}},
        {"TQvKTRX_Zapfenbuchse", {w - 20, w - 20, 0}, {0, 1, 0}},
        {"TQvKTRX_Zapfenbuchse", {w - 20, 20, 0}, {1, 0, 0}},
        {"TQvKTRX_CrossPiece", {20, w, -20}, {1, 0, 0}},
        {"TQvKTRX_CrossPiece", {w - 20, w, -20}, {1, 0, 0}},
        {"ZS.M8x35", {20, 20, -26}, {1, 0, 0}},
        {"ZS.M8x35", {20, w - 20, -26}, {1, 0, 0}},
        {"ZS.M8x35", {w - 20, w - 20, -26}, {1, 0, 0}},
        {"ZS.M8x35", {w - 20, 20, -26}, {1, 0, 0}},
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        TQvElement* e = g->GetElement(i);
        const std::string kind = rows[i].Kind;
        // The kit parts are compared by the start of their class name, so an ending such as the
        // profile may follow. Screws are told apart by their key instead.
        if (kind.rfind("TQvKTRX_", 0) == 0) {
            EXPECT_EQ(e->ClassName().rfind(kind, 0), 0u) << e->ClassName();
        } else {
            EXPECT_EQ(Key(e), kind);
            EXPECT_NEAR(e->Direction()[2], -1, 1e-9) << "screwed down";
        }
        EXPECT_TRUE(At(e, rows[i].At));
        EXPECT_TRUE(Near(XAxis(*e), rows[i].XAxis));
    }
}

TEST_F(KBCreator, AConsoleOnAQuickClampGetsItsUpperPart) {
    TKBCreator kb(M);
    TQvElement* master = M.Rahmen().Add(TQvKTRXFactory::CreateBy<TQvKTRX_DrombelUnten>(apKB40D));
    TQvGroup& k = Console(kb, "Ada-Q", kbaIStumpf, "VR=1", master);
    Log.clear();
    EXPECT_TRUE(kb.Execute());
    // On a quick-clamp lower part the matching upper part replaces both the connector plate and
    // its screw group that open the VR=1 sequence on a plain cuboid. The rest of the list is the
    // same.
    EXPECT_EQ(Classes(k), "TQvKTRX_CalcAdaptor TQvKTRX_DrombelOben_40D TQvQuaderKTRX "
                          "TQvKTRX_CrossAdaptorShortQv40D_40D TQvGroup TQvGroup TQvGroup "
                          "TQvKTRX_ConnectorPlate_40D TQvFrameDestinator");
}

TEST_F(KBCreator, A25ConsoleIsPinnedOnThe25Raster) {
    // The base plate of the fixture is taken away by hand, because Console clears Rahmen only when
    // it makes the master itself. The base here is 50 high and again ends at Z 0.
    M.Rahmen().Clear();
    TKBCreator kb(M);
    TQvQuader& base = Cuboid(M.Rahmen(), "QB", 400, alX, {0, 0, -50}, apQv25D);
    TQvGroup& k = Console(kb, "Ada-25", kbaIStumpf, "", &base, {0, 0, 0}, apKB25D);
    kb.Execute();
    const TKBCreator::TAdaItem& item = *kb.AdaList().front();
    ASSERT_TRUE(item.CrossAda());
    EXPECT_EQ(item.CrossAda()->ClassName(), "TQvKTRX_CrossAdaptorShort_25D");
    TQvGroup* pins = GroupNamed(k, "Absteckung für Kreuzadapter");
    ASSERT_TRUE(pins);
    ASSERT_EQ(pins->Count(), 5);
    EXPECT_EQ(pins->GetElement(0)->ClassName(), "TQvKTRX_Absteckklammer_25D");
    EXPECT_EQ(pins->GetElement(1)->ClassName(), "TQvKTRX_Absteckpin25Linear");
    EXPECT_EQ(pins->GetElement(3)->ClassName(), "TQvKTRX_Absteckklammer_25D");
    EXPECT_EQ(pins->GetElement(4)->ClassName(), "TQvKTRX_Absteckpin25Linear");
    // Without offset the cross pin takes index 2 of the 25 raster.
    EXPECT_NE(item.CrossAda()->CaptionUpper1.find("Pin 2"), std::string::npos)
        << item.CrossAda()->CaptionUpper1;
}

TEST_F(KBCreator, FitToGridHandsTheRestToASpacer) {
    struct TCase {
        bool Floor;
        double Dz;
        double Len;
        bool Adjuster; // a spacer Z adjuster on the cuboid takes the rest
    };
    // 40 mm asked for, the correction adds Dz.
    for (const TCase& c :
         {TCase{true, 7, 40, true}, TCase{false, 7, 47, false}, TCase{true, 10, 50, false}}) {
        SCOPED_TRACE(SafeFormat("%s %s", {c.Floor ? "floor" : "exact", FloatToStrDec3(c.Dz)}));
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        TQvGroup& k = Console(kb, "Ada-F", kbaIStumpf, "");
        TKBCreator::TAdaItem& item = *kb.AdaList().front();
        // The face cuboid hidden adds nothing; the list starts with its checker.
        item.SQZ()->SetTag(tgUnsichtbar);
        // The list now holds the checker, the adapter and the cuboid at 0, 1 and 2, the order that
        // Execute produces. The list owns the checker from here on.
        k.Insert(0, new TQvKTRX_CalcAdaptor());
        item.Corr().Init(TVector3D{0, 0, c.Dz});
        auto& c1 = static_cast<TQvQuader&>(*k.GetElement(2));
        // A copy of the position, because the cuboid may be replaced by a new one, which has to
        // stand at the same foot.
        const TVector3D foot = c1.Position();
        TQvQuader* q = item.FitToGrid(c1, 40, 0, c.Floor);
        EXPECT_EQ(k.GetElement(2), q);
        EXPECT_NEAR(q->Hei(), c.Len, 1e-9);
        EXPECT_TRUE(q->Tagged(tgNoMerge));
        EXPECT_TRUE(At(q, foot));
        EXPECT_NEAR((*item.Corr().Global())[2], 0, 1e-9) << "the height is taken";
        auto* z = dynamic_cast<TQvKTRX_ZVerstell*>(k.GetElement(3));
        EXPECT_EQ(z != nullptr, c.Adjuster);
        if (z) {
            EXPECT_EQ(z->SubType(), vzKTRXSpacer10);
            EXPECT_TRUE(At(z, {foot[0], foot[1], foot[2] + 40})) << "on the cuboid";
        }
    }
}

TEST_F(KBCreator, CaptionsMeasureTheCrossAdaptorOnItsMaster) {
    struct TCase {
        const char* Why;
        TQvProfile Profil;
        TQvAlign Axis;
        const char* Upper1;
        const char* Lower1;
        const char* Lower2;
    };
    // The cross adaptor spans -12..92 along X on a master of 0..400: 12 mm over one end,
    // 308 mm short of the other, told in raster steps from the master's end.
    const TCase cases[] = {
        {"a classic master: half-raster steps", apQv40D, alX, "0 mm Pin 5", "12 mm Pin 0",
         "48+260 mm"},
        {"a kit master along the cross adaptor: raster steps", apKB40D, alX, "0 mm Pin 5",
         "12 mm Pin 0", "28+280 mm"},
        {"a kit master across it: no captions", apKB40D, alZ, "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Konsolen().Clear();
        M.Rahmen().Clear();
        TKBCreator kb(M);
        std::unique_ptr<TQvQuader> q = TQvQuader::CreateQuader(
            c.Profil == apQv40D ? TQvQuaderQv::StaticClass() : TQvQuaderKTRX::StaticClass(), "QM",
            c.Profil, c.Axis == alX ? 400 : 200, c.Axis, qcmVarLength);
        // Whatever the axis, the lower X and Y bounds go to 0 and the top to Z 0, so the console
        // stands on the master and the distances along X count from its end.
        q->Move(-q->NMinus(alX), -q->NMinus(alY), -q->NPlus(alZ));
        TQvQuader* master = M.Rahmen().Add(std::move(q));
        Console(kb, "Ada-C", kbaIStumpf, "", master);
        kb.Execute();
        TQvKTRX_CrossAdaptor* ca = kb.AdaList().front()->CrossAda();
        ASSERT_TRUE(ca);
        // The 308 mm on the free side are split by the step of the master: 48 and 13 steps of 20
        // on the classic one, 28 and 7 steps of 40 on the kit one. Across the cross adaptor there
        // is no raster to count in, so the captions stay empty.
        EXPECT_EQ(ca->CaptionUpper1, c.Upper1);
        EXPECT_EQ(ca->CaptionLower1, c.Lower1);
        EXPECT_EQ(ca->CaptionLower2, c.Lower2);
    }
}
