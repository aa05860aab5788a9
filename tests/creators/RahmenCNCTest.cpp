// The CNC base: the frame with plate, sliders, home bushings and cables; the correction before
// the consoles with its clusters, assignments, placement with stroke and spacers, cable lines,
// exchanges of the optimiser and collision reports; and the least-distance assignment.
#include <gtest/gtest.h>

#include <random>

#include "CncParts.h"
#include "CreatorTestSupport.h"
#include "QvAdaptation.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvUtils.h"
#include "Rahmen.h"
#include "RahmenCNC.h"
#include "SysLogger.h"

namespace {
class CncBase : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        Base.System = sysCNC;
        M.SetFrameValues(apCnc25, 25, 25);
        M.SetPlattenprofil(apCnc25);
    }
    // A base entry: size, home X and Y, stroke.
    void Entry(int Size, int X, int Y, int Hub = 0) {
        M.CncListe().AddObject("", new TCncEntry(Size, X, Y, Hub, alX, 0));
    }
    void Build(double X = 1000, double Y = 1000) {
        Rahmen::BuildFrameForSystem(M, tgRahmen, X, Y, 0);
    }
    TCncBasis& Basis(const std::string& Name) {
        auto* b = dynamic_cast<TCncBasis*>(Named(M.Rahmen(), Name));
        EXPECT_NE(b, nullptr) << Name;
        return *b;
    }
    TCncGrundplatte& Plate() { return dynamic_cast<TCncGrundplatte&>(*M.Rahmen().First()); }
    // An adaptation whose frame connector's lower corner stands at P; its block goes into the
    // list. Prio is its console priority.
    TQvAdaptation& Ada(const std::string& Name, const TVector3D& P, int Prio = 0,
                       bool MussAnRahmen = false, TQvAlign FCAlign = alNone) {
        auto obj = std::make_unique<TBaseModel::TAdaptation>(Prio, nullptr, &Base);
        obj->ParentAda = Prio;
        obj->KanR = MussAnRahmen;
        auto a = std::make_unique<TQvAdaptation>();
        a->TQvElement::Init(Name, apNone, true);
        a->InitAdaObj(obj.get(), false, sm_Undefined);
        Objs.push_back(std::move(obj));
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        if (FCAlign != alNone) {
            fc->SetToAlignment(FCAlign, false);
        }
        fc->Move(SubtractVector3D(P, fc->MinVector()));
        TQvFrameConnector& c = *a->Add(std::move(fc));
        TQvAdaptation& res = *M.AdaOrig().Add(std::move(a));
        auto b = std::make_unique<TFreeStyleAdaptationBlock>(Name, 0);
        b->InitFromAdaptation(&res, &c);
        Blocks.AddObject(Name, b.release());
        return res;
    }
    static TQvFrameConnector& FC(TQvAdaptation& A) { return *A.GetFirstFrameConnector(); }
    static std::string BaseOf(TQvAdaptation& A) {
        return A.CncBasis() ? A.CncBasis()->Name() : "-";
    }
    void Correct() { M.xRahmenKorrekturVorKonsolen(M, Blocks); }
    std::string Log(int Which = 1) { return Logs.Log(Which); }
    TOpenBuilderLogs Logs;
    TStringList Blocks{true};
    std::vector<std::unique_ptr<TBaseModel::TAdaptation>> Objs;
};

testing::AssertionResult NearXY(TQvElement& E, double X, double Y) {
    const TVector3D c = E.Center();
    if (std::abs(c[0] - X) < 1e-6 && std::abs(c[1] - Y) < 1e-6) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << E.Name() << " centred at (" << c[0] << ", " << c[1]
                                       << ") instead of (" << X << ", " << Y << ")";
}
} // namespace

TEST_F(CncBase, TheFrame) {
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        M.Rahmen().Clear();
        M.CncListe().Clear();
        M.xRahmenKorrekturVorKonsolen = nullptr;
        M.xUseHiddenDistanceCompensators = false;
        for (int i = 0; i < n; ++i) {
            Entry(150, 100 + 300 * i, 50 * i, i == 1 ? 100 : 0);
        }
        Build(1200, 800);
        std::string names = "GP-CNC", rest;
        for (int i = 1; i <= n; ++i) {
            const std::string b = "CNC" + std::to_string(i);
            names += " " + b;
            rest += " " + b + "-Home " + b + "-Kabel";
        }
        names += rest;
        EXPECT_EQ(names, Names(M.Rahmen()));
        EXPECT_TRUE(Spans(Plate(), alX, 0, 1200));
        EXPECT_TRUE(Spans(Plate(), alY, 0, 800));
        EXPECT_NEAR(0, Plate().NPlus(alZ), 1e-6) << "the plate's top at Z 0";
        for (int i = 0; i < n; ++i) {
            TCncBasis& b = Basis("CNC" + std::to_string(i + 1));
            EXPECT_EQ(i + 1, b.TableId());
            EXPECT_EQ(i == 1 ? 100 : 0, b.MaxHub());
            EXPECT_EQ(&Plate(), b.Grundplatte());
            EXPECT_NEAR(100 + 300 * i, b.NMinus(alX), 1e-6) << "home X from the plate's corner";
            EXPECT_NEAR(50 * i, b.NMinus(alY), 1e-6) << "home Y";
            EXPECT_NEAR(0, b.Schlitten()->NMinus(alZ), 1e-6) << "on the plate";
            auto* home = dynamic_cast<TCncBuchse*>(Named(M.Rahmen(), b.Name() + "-Home"));
            ASSERT_NE(home, nullptr);
            EXPECT_TRUE(Near(home->Center(), b.Buchse()->Center())) << "left at home";
            ASSERT_NE(b.Kabel(), nullptr);
            EXPECT_EQ(home, b.Kabel()->BGrundplatte());
            EXPECT_EQ(b.Buchse(), b.Kabel()->BSchlitten());
        }
        EXPECT_TRUE(M.xRahmenKorrekturVorKonsolen);
        EXPECT_TRUE(M.xUseHiddenDistanceCompensators);
    }
}

TEST_F(CncBase, APlateSizedByItsBases) {
    M.SetRahmenCalcDimPos();
    M.SetRahmenDimCalc(true);
    Entry(150, 100, 200);
    Entry(200, 500, 300);
    Build(5000, 5000);
    // The bases moved by their homes from where they were made, before they dock on the plate.
    TCncBasis b1, b2;
    b1.Init("B1", apCnc25, 150, 0, alX, 100, 200, 1);
    b2.Init("B2", apCnc25, 200, 0, alX, 500, 300, 2);
    b1.Move(b1.Home());
    b2.Move(b2.Home());
    EXPECT_TRUE(Spans(Plate(), alX, b1.NMinus(alX), b2.NPlus(alX)));
    EXPECT_TRUE(Spans(Plate(), alY, b1.NMinus(alY), b2.NPlus(alY)));
    EXPECT_NEAR(0, Plate().NPlus(alZ), 1e-6);
}

TEST_F(CncBase, PlateAndBasesAreNeeded) {
    Build();
    Ada("A1", {100, 100, 300});
    Correct();
    EXPECT_EQ("Keine Cnc-Planarläufer definiert\n", Log());
    M.Rahmen().Clear();
    Entry(150, 100, 100);
    Build();
    M.Rahmen().Delete(0);
    Correct();
    EXPECT_EQ("Grundplatte fehlt\n", Log());
    EXPECT_EQ("-", BaseOf(dynamic_cast<TQvAdaptation&>(*M.AdaOrig().First())));
}

TEST_F(CncBase, ClustersAreMergedDownToTheBases) {
    Entry(150, 100, 100);
    Entry(150, 600, 100);
    Build();
    TQvAdaptation& a = Ada("A", {200, 500, 100});
    TQvAdaptation& b = Ada("B", {700, 500, 100});
    TQvAdaptation& c = Ada("C", {260, 520, 100});
    Correct();
    EXPECT_EQ("", Log(2));
    EXPECT_EQ(BaseOf(a), BaseOf(c)) << "the two closest share";
    EXPECT_NE(BaseOf(a), BaseOf(b));
    EXPECT_NE("-", BaseOf(b));
}

TEST_F(CncBase, FixedCentresAreNeverMerged) {
    Entry(150, 100, 100);
    Build();
    TQvAdaptation& a = Ada("A", {200, 500, 100}, 0, true);
    TQvAdaptation& b = Ada("B", {260, 500, 100}, 0, true);
    Correct();
    EXPECT_EQ("nicht genügend freie Planar-Schlitten\n", Log(2));
    EXPECT_NE(BaseOf(a), BaseOf(b));
    EXPECT_EQ("CNC1", BaseOf(a) == "-" ? BaseOf(b) : BaseOf(a)) << "one of them is served";
}

// The console priority names the table id, however far the base stands; the base left over
// goes to the other cluster.
TEST_F(CncBase, PriorityTakesItsTableId) {
    Entry(150, 100, 100);
    Entry(150, 700, 700);
    Build();
    TQvAdaptation& near2 = Ada("A", {750, 750, 100});
    TQvAdaptation& prio = Ada("B", {150, 150, 100}, 2);
    Correct();
    EXPECT_EQ("CNC2", BaseOf(prio));
    EXPECT_EQ("CNC1", BaseOf(near2));
}

TEST_F(CncBase, SurplusBasesStayAtHome) {
    Entry(150, 100, 100);
    Entry(150, 700, 700);
    Build();
    TCncBasis& far = Basis("CNC2");
    const TVector3D home = far.Schlitten()->Center();
    TQvAdaptation& a = Ada("A", {200, 250, 100});
    Correct();
    EXPECT_EQ("CNC1", BaseOf(a));
    EXPECT_TRUE(Basis("CNC1").InUse());
    EXPECT_FALSE(far.InUse());
    EXPECT_TRUE(Near(home, far.Schlitten()->Center()));
}
