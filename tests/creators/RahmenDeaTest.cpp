// The measuring-machine base: the column table, the assignment of columns to clusters of
// docking blocks in the three modes, and the messages of a plate or columns missing.
#include <gtest/gtest.h>

#include "CreatorTestSupport.h"
#include "DeaParts.h"
#include "QvAdaptation.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvUtils.h"
#include "Rahmen.h"
#include "RahmenDea.h"
#include "RahmenSysteme.h"

namespace {
class DeaBase : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        SavedMode = DeaClusterMode();
        Base.System = sysDEA;
        M.SetFrameValues(apQv25D, 25, 25);
        M.SetPlattenprofil(apQv25D);
    }
    void TearDown() override { DeaClusterMode() = SavedMode; }
    void Build(double X = 1000, double Y = 1000) {
        Rahmen::BuildFrameForSystem(M, tgRahmen, X, Y, 0);
    }
    // An adaptation whose frame connector stands at P; its block goes into the list.
    TQvAdaptation& Ada(const std::string& Name, const TVector3D& P, int Group = 0) {
        auto a = std::make_unique<TQvAdaptation>();
        a->TQvElement::Init(Name, apNone, true);
        a->SetDeaGroup(Group);
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        fc->Move(P);
        TQvFrameConnector& c = *a->Add(std::move(fc));
        TQvAdaptation& res = *M.AdaOrig().Add(std::move(a));
        auto b = std::make_unique<TFreeStyleAdaptationBlock>(Name, 0);
        b->InitFromAdaptation(&res, &c);
        Blocks.AddObject(Name, b.release());
        return res;
    }
    // The name of the column the adaptation's connector docks on, "-" for none.
    static std::string ColumnOf(TQvAdaptation& A) {
        for (int i = 0; i < A.Count(); ++i) {
            if (auto* fc = dynamic_cast<TQvFrameConnector*>(A[i])) {
                return fc->MasterQv() ? fc->MasterQv()->Name() : "-";
            }
        }
        return "-";
    }
    void Correct() { M.xRahmenKorrekturVorKonsolen(M, Blocks); }
    // The lines log 1 (or 2) got since the last look.
    std::string Log(int Which = 1) { return Logs.Log(Which); }
    unsigned char SavedMode = 1;
    TOpenBuilderLogs Logs;
    TStringList Blocks{true};
};

// All columns of all types stand at one corner on the plate, named by type and number and
// turned by the machine's axis setting.
TEST_F(DeaBase, TheColumnTable) {
    for (bool x : {true, false}) {
        SCOPED_TRACE(x);
        M.Rahmen().Clear();
        M.DeaX = x;
        M.DeaS[5] = 2;
        Build();
        EXPECT_EQ(Names(M.Rahmen()), "GPDEA KSB1-1 KSB1-2");
        ASSERT_TRUE(M.xRahmenKorrekturVorKonsolen);
        TQvElement* plate = Named(M.Rahmen(), "GPDEA");
        ASSERT_NE(plate, nullptr);
        for (const char* n : {"KSB1-1", "KSB1-2"}) {
            auto* b = dynamic_cast<TDeaBasis*>(Named(M.Rahmen(), n));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->GrundHoehe(), 585);
            EXPECT_EQ(b->GivenMaxHub(), 250);
            EXPECT_EQ(b->BasisDurchmesser(), 145);
            EXPECT_EQ(b->MinAbstand(), 5);
            EXPECT_EQ(b->RotationZ(), x ? 0 : 90);
            EXPECT_NEAR(b->NMinus(alZ), plate->NPlus(alZ), 1e-6) << "on top of the plate";
        }
        auto* b1 = Named(M.Rahmen(), "KSB1-1");
        auto* b2 = Named(M.Rahmen(), "KSB1-2");
        EXPECT_TRUE(Near(b1->Position(), b2->Position()));
    }
}

TEST_F(DeaBase, APlateAndColumnsAreNeeded) {
    Build();
    Ada("A1", {100, 100, 900});
    Correct();
    EXPECT_EQ(Log(), "Keine DizUrir-Säulen definiert\n");
    M.Rahmen().Clear();
    Correct();
    EXPECT_EQ(Log(), "Grundplatte fehlt\n");
}

// Modes 0 and 1 merge the closest clusters until there are no more than columns: mode 0 by
// their places in the plate's plane, mode 1 in space; then clusters whose columns would stand
// in each other (closer than a column's diameter and its distance, 250) share one. Mode 2 merges
// only equal group numbers above 1.
TEST_F(DeaBase, ClusteringModes) {
    struct TCase {
        const char* Why;
        unsigned char Mode;
        int Columns;
        std::vector<int> Groups;
        std::vector<bool> SameAsFirst;
        std::string Log;
    };
    const std::string missing = "nicht genügend freie DEA-Säulen\rAdaptions-Attribut \"Muss an "
                                "Rahmen\" überprüfen\n";
    const TCase cases[] = {
        {"space: A and B are closest", 1, 2, {0, 0, 0}, {true, false}, ""},
        {"plane: A and C lie above each other", 0, 2, {0, 0, 0}, {false, true}, ""},
        {"columns enough, but A and C 200 apart in the plane share one",
         1,
         3,
         {0, 0, 0},
         {false, true},
         ""},
        {"groups 3, 3, 1: the two with 3 share", 2, 3, {3, 1, 3}, {false, true}, ""},
        {"groups 1 and 1 never merge by group", 2, 3, {1, 1, 1}, {false, false}, ""},
        {"more groups than columns", 2, 2, {4, 6, 8}, {false, false}, missing},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        M.AdaOrig().Clear();
        Blocks.Clear();
        M.DeaS[0] = c.Columns;
        DeaClusterMode() = c.Mode;
        Build();
        TQvAdaptation& a = Ada("A", {300, 300, 400}, c.Groups[0]);
        TQvAdaptation& b = Ada("B", {600, 300, 400}, c.Groups[1]);
        TQvAdaptation& cc = Ada("C", {100, 310, 900}, c.Groups[2]);
        Correct();
        // a plate of this profile offers no place: the columns stay at its corner, in each
        // other, which is said after the clustering's lines
        const std::string log = Log();
        EXPECT_EQ(log.substr(0, c.Log.size()), c.Log);
        EXPECT_NE(log.find("kollidiert mit Säule"), std::string::npos);
        EXPECT_NE(log.find("(Adaption A"), std::string::npos)
            << "the adaptations of the columns that meet: " << log;
        EXPECT_NE(ColumnOf(a), "-");
        EXPECT_EQ(ColumnOf(b) == ColumnOf(a), c.SameAsFirst[0])
            << ColumnOf(a) << " " << ColumnOf(b);
        EXPECT_EQ(ColumnOf(cc) == ColumnOf(a), c.SameAsFirst[1])
            << ColumnOf(a) << " " << ColumnOf(cc);
    }
}

// The lowest cluster gets the lowest column; columns left over stay hidden.
TEST_F(DeaBase, TheLowestClusterTakesTheLowestColumn) {
    M.DeaS[0] = 1;
    M.DeaS[2] = 1;
    M.DeaS[8] = 1;
    Build();
    TQvAdaptation& high = Ada("H", {500, 500, 700});
    TQvAdaptation& low = Ada("L", {200, 200, 400});
    Correct();
    EXPECT_EQ(ColumnOf(low), "KSA1-1");
    EXPECT_EQ(ColumnOf(high), "KSA3-1");
    EXPECT_TRUE(Named(M.Rahmen(), "KSB4-1")->Tagged(tgUnsichtbar));
    EXPECT_FALSE(Named(M.Rahmen(), "KSA1-1")->Tagged(tgUnsichtbar));
    auto* b = dynamic_cast<TDeaBasis*>(Named(M.Rahmen(), "KSA1-1"));
    EXPECT_GE(b->Hub(), 0) << "never a negative stroke";
}
} // namespace
