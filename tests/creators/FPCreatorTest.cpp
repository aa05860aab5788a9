// The foot-plate creator: which consoles it takes, plate names and types, screws and the
// switch that turns it off.
#include <cmath>
#include <filesystem>

#include "CreatorTestSupport.h"
#include "FPCreator.h"
#include "QvAdapter.h"
#include "QvGrundplatte.h"
#include "RahmenQv.h"

namespace {
// Feeds hand-built consoles to the foot-plate creator and checks which it accepts and what it puts
// into M.Fussplatten. Ada makes the adaptation and KList the element list docked on a master;
// CheckAndAdd joins the two into an item, and Execute then builds the plates. Items are compared
// by pointer with the elements they were made from, so Adas and Lists keep both parts alive for
// the whole test. GP, the raster base plate built in SetUp, is the master that earns a console its
// plate.
class FPCreator : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        const std::string dir = JoinPath(AppResDir(), "wrl");
        std::filesystem::create_directories(dir);
        // QV_SOURCE_DIR has to be set in the environment, because a std::string cannot be built
        // from the null that getenv gives for an unset variable. Existing copies are overwritten,
        // so repeated runs in the same directory work.
        for (const auto& f : std::filesystem::directory_iterator(
                 std::string(std::getenv("QV_SOURCE_DIR")) + "/model/Resources/wrl")) {
            std::filesystem::copy_file(f.path(), JoinPath(dir, f.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        Base.GPSystem = gpsQvGrid;
        M.SetFrameValues(apQv25D, 50, 25);
        MkGrundplatteQv(1000, 500, 25, M);
        // The cast gives null for any other kind of base plate, and the assertion below then ends
        // the set-up before a test can dock a console on it.
        GP = dynamic_cast<TQvGrundplatteRasterCustom*>(M.Rahmen().First());
        ASSERT_TRUE(GP);
    }
    // An adaptation whose children from the first on are stacked one on the other, with a
    // frame connector among them unless WithConnector is false.
    TQvAdaptation& Ada(bool WithConnector = true, bool Stacked = true) {
        auto a = std::make_unique<TQvAdaptation>();
        a->SetName("Ada-01");
        TQvElement* prev = a->Add(std::make_unique<TQvElement>("Ref", apNone, true));
        TQvElement* e =
            WithConnector ? static_cast<TQvElement*>(a->Add(std::make_unique<TQvFrameConnector>()))
                          : a->Add(std::make_unique<TQvElement>("Other", apNone, true));
        if (Stacked) {
            // Without this link the connector is still a child of the adaptation but no longer
            // hangs on the chain, which is what the refused "not stacked" case needs.
            e->SetStackRef(prev);
        }
        // The vector holds pointers, so the reference returned stays valid when later calls make
        // it grow.
        Adas.push_back(std::move(a));
        return *Adas.back();
    }
    // Adapter, cuboid and frame destinator docked on Master, placed at X.
    TQvGroup& KList(TQvElement* Master, double X = 0, bool WithAdapter = true,
                    TQvProfile P = apQv25D) {
        auto g = std::make_unique<TQvGroup>("Ada-01", apNone, true);
        if (WithAdapter) {
            g->Add(std::make_unique<TQvQAdapter>("QA", P, P, -1, alZ));
        } else {
            g->Add(std::make_unique<TQvElement>("NoAda", apNone, true));
        }
        auto* d = g->Add(std::make_unique<TQvFrameDestinator>("FD", P, alZ));
        d->SetMasterQv(Master);
        // The group moves as a whole after everything is in it, so adapter and destinator keep
        // their places to each other and X becomes the X of the expected plate.
        g->Move(X, 0, 0);
        Lists.push_back(std::move(g));
        return *Lists.back();
    }

    TQvGrundplatteRasterCustom* GP = nullptr;
    std::vector<std::unique_ptr<TQvAdaptation>> Adas;
    std::vector<std::unique_ptr<TQvGroup>> Lists;
};

TEST_F(FPCreator, TakesOnlyClassicConsolesWithAConnectorOnTheStackChainAndAnAdapterFirst) {
    struct TCase {
        const char* Why;
        bool Kit, Connector, Stacked, Adapter, Taken;
    };
    // The four refused rows each differ from the accepted one in a single flag, so each proves one
    // condition by itself.
    const TCase cases[] = {
        {"a classic console", false, true, true, true, true},
        {"a positioning-kit console", true, true, true, true, false},
        {"no frame connector", false, false, true, true, false},
        {"the connector is not stacked on the child before it", false, true, false, true, false},
        {"the first element is no adapter", false, true, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TFPCreator fp(M);
        TQvAdaptation& a = Ada(c.Connector, c.Stacked);
        if (c.Kit) {
            a.KProfile().SetByStufe(TKonsolenProfile::kpZurAdaption, apKB40D);
        }
        TQvGroup& k = KList(GP, 0, c.Adapter);
        EXPECT_EQ(fp.CheckAndAdd(a, k), c.Taken);
        ASSERT_EQ(fp.AdaList().size(), c.Taken ? 1u : 0u);
        if (c.Taken) {
            const TFPCreator::TAdaItem& item = *fp.AdaList().front();
            // The item points at the given elements themselves: the connector is the second child
            // of the adaptation, the adapter the first and the destinator the last element of the
            // list.
            EXPECT_EQ(item.FrameConn(), a.GetElement(1));
            EXPECT_EQ(item.FrameDest(), k.Last());
            EXPECT_EQ(item.QAda(), k.First());
            EXPECT_EQ(item.MasterQv(), GP);
            EXPECT_EQ(item.KBA(), kbaNone);
        }
    }
}

TEST_F(FPCreator, PlatesWithScrewsOnlyUnderConsolesOnARasterBasePlate) {
    TFPCreator fp(M);
    // A plain block as master: CheckAndAdd accepts the console standing on it, but Execute gives
    // it no plate. Three consoles are taken and two groups come out, lettered A and B without a
    // gap for the one passed over.
    TQvElement& elsewhere = Block(M.Rahmen(), "Q", {0, 0, 0}, {50, 50, 50});
    ASSERT_TRUE(fp.CheckAndAdd(Ada(), KList(GP, 100)));
    ASSERT_TRUE(fp.CheckAndAdd(Ada(), KList(&elsewhere)));
    ASSERT_TRUE(fp.CheckAndAdd(Ada(), KList(GP, 300)));
    EXPECT_FALSE(fp.Execute()) << "false in every case";

    TQvContainer& fps = M.Fussplatten();
    ASSERT_EQ(Names(fps), "FPG-A FPG-B");
    auto* g = dynamic_cast<TQvGroup*>(fps.First());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Profil(), apNone);
    // The standard 25 mm plate names screws A and C only.
    ASSERT_EQ(Names(*g), "FP-A 19210 19210");
    auto* plate = dynamic_cast<TQvFootplateClassic*>(g->First());
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->BaseArtNr(), TFPCreator::StdFootplate25);
    EXPECT_TRUE(plate->Tagged(tgHasError));
    // The console stands at X 100. The plate and the first screw share its origin, and the second
    // screw lies one raster of 25 further in X and Y, at (125, 25).
    EXPECT_TRUE(At(plate, {100, 0, 0}));
    EXPECT_TRUE(At(g->GetElement(1), {100, 0, 0}));
    EXPECT_TRUE(At(g->GetElement(2), {125, 25, 0}));
    EXPECT_EQ(g->GetElement(1)->Wid(), 25);
    EXPECT_EQ(g->GetElement(1)->Hei(), 25);
    EXPECT_EQ(Names(*dynamic_cast<TQvGroup*>(fps.GetElement(1))), "FP-B 19210 19210");

    // The switch is global, so it is set back to false below for the tests that follow. It acts in
    // Execute only: CheckAndAdd still takes the console.
    FPCreatorDisabled = true;
    TFPCreator off(M);
    ASSERT_TRUE(off.CheckAndAdd(Ada(), KList(GP, 500)));
    EXPECT_FALSE(off.Execute());
    FPCreatorDisabled = false;
    EXPECT_EQ(fps.Count(), 2) << "the switch suppresses every plate";
}

TEST_F(FPCreator, NewNamesSkipLettersTakenByAGroupOrAPlate) {
    std::string group, name;
    TFPCreator::GetNewFootplateNames(M, group, name);
    EXPECT_EQ(group + " " + name, "FPG-A FP-A");
    // The lower-case name blocks the letter A just as FPG-A would, so names are compared without
    // regard to case. Group and plate always get the same letter, hence FP-B although no plate is
    // called FP-A.
    M.Fussplatten().Add(std::make_unique<TQvGroup>("fpg-a", apNone, true));
    TFPCreator::GetNewFootplateNames(M, group, name);
    EXPECT_EQ(group + " " + name, "FPG-B FP-B") << "a group alone takes the letter";
    auto* g = M.Fussplatten().Add(std::make_unique<TQvGroup>("X", apNone, true));
    g->Add(std::make_unique<TQvElement>("FP-B", apNone, true));
    TFPCreator::GetNewFootplateNames(M, group, name);
    EXPECT_EQ(name, "FP-C") << "plates inside groups count";
    // With A and B taken above, this uses up the single letters and the next name has to be AA.
    // These plates stand directly in the container and count as those inside groups do.
    for (char c = 'C'; c <= 'Z'; ++c) {
        M.Fussplatten().Add(std::make_unique<TQvElement>(std::string("FP-") + c, apNone, true));
    }
    TQvProperties* p = nullptr;
    // A record in PListe does not block the name. It is removed when the name is handed out, so
    // that the new plate does not inherit old data.
    M.PListe().TryFindOrCreate("FP-AA", p);
    TFPCreator::GetNewFootplateNames(M, group, name);
    EXPECT_EQ(group + " " + name, "FPG-AA FP-AA");
    EXPECT_FALSE(M.PListe().TryFind("FP-AA", p)) << "a stale record under the new name goes";
}

TEST_F(FPCreator, NameTableByTypeAndRasterWithTheStandardAsFallback) {
    struct TCase {
        TFootPlateType Type;
        TQvProfile Profil;
        bool Found;
        std::string Name;
    };
    // Type and raster together select the name, and two types may share one, as fplStd and
    // fplQvD16M12 do for apQv40D. Where the table has no entry the result is false and the text is
    // put together from the type and the short profile name.
    const TCase cases[] = {
        {fplStd, apQv25D, true, TFPCreator::StdFootplate25},
        {fplQvD16M12, apQv25D, true, "BG_Fussplatte_Var01"},
        {fplStd, apQv40D, true, "BG_Fussplatte_Var02"},
        {fplQvD16M12, apQv40D, true, "BG_Fussplatte_Var02"},
        {fplVariante3, apQv40D, true, "BG_Fussplatte_Var03"},
        {fplVariante3R, apQv40D, true, "BG_Fussplatte_Var03_re"},
        {fplVariante3, apQv25D, false, "fplVariante3-" + TQvProfileHelper::ShortName(apQv25D)},
        {fplStd, apQv50D, false, "fplStd-" + TQvProfileHelper::ShortName(apQv50D)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string res;
        EXPECT_EQ(TFPCreator::TryGetFootplateName(c.Type, c.Profil, res), c.Found);
        EXPECT_EQ(res, c.Name);
    }
    std::unique_ptr<TQvFootplateClassic> p = TFPCreator::CreateFootplate(fplVariante3, apQv25D);
    EXPECT_EQ(p->BaseArtNr(), TFPCreator::StdFootplate25);
    EXPECT_EQ(p->Name(), TFPCreator::StdFootplate25);
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text,
              "FußplattenTyp=fplVariante3 für Profil=" + TQvProfileHelper::ShortName(apQv25D) +
                  " nicht definiert. Es wird fplStd verwendet");
    // This pair is in the table, so no second message is shown and the count stays at the one from
    // the fallback above.
    p = TFPCreator::CreateFootplate(fplVariante3, apQv40D);
    EXPECT_EQ(p->BaseArtNr(), "BG_Fussplatte_Var03");
    EXPECT_EQ(Hook.Shown.size(), 1u);
}
} // namespace
