// The clamp connection adjustment on a small console: a reference point, a clamp sheet with its
// connection point, and a block carrying the clamp's connection point.
#include <gtest/gtest.h>

#include "QvSpannDruck.h"
#include "QvTestSupport.h"
#include "SpannDruckCreator.h"
#include "SpannDruckUtils.h"
#include "SysGeom3D.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"

namespace {
// Builds the scene the tests share and keeps bare pointers to the parts they inspect. The sheet
// point sits at (10, 0, 20) and the clamp point at that place plus Gap, so a gap of (17, 0, 1.5)
// puts the clamp at (27, 0, 21.5). Without a sheet, Sheet stays null and must not be read.
struct TClampConsole {
    std::unique_ptr<TQvTreeContainer> Tree = std::make_unique<TQvTreeContainer>("K", apNone);
    TQvSpannerblech* Sheet = nullptr;
    TQvSpannerRefP* ClampP = nullptr;
    TQvVariatorList Variators;
    std::vector<std::unique_ptr<TQvVariator>> Owned;

    // The clamp point lies Gap away from the sheet point, in the sheet's frame.
    explicit TClampConsole(const TVector3D& Gap, bool WithSheet = true) {
        Tree->AddRef(new TQvRefPunkt(), -1);
        if (WithSheet) {
            Sheet = new TQvSpannerblech();
            Sheet->Init("810107", "Blech", 47, 5, 38, false);
            Tree->AddRef(Sheet, 0);
        }
        auto* sheetP = new TQvSpannerblechRefP();
        Tree->AddRef(sheetP, -1);
        auto* block = new TQvElement();
        block->InitLWH("Block", apNone, 10, 10, 10);
        Tree->AddRef(block, 0);
        ClampP = new TQvSpannerRefP();
        Tree->AddRef(ClampP, -1);
        sheetP->SetTM(TCreateMatrix::TXYZ(10, 0, 20));
        ClampP->SetTM(TCreateMatrix::TXYZ(10 + Gap[0], Gap[1], 20 + Gap[2]));
    }
    // The default range of 0 to 0 does not act as a limit: variators made that way still reach 2.3
    // in the tests below. Pass a real range, such as -5 to 1, to test a stop.
    TQvVariator* Var(TQvVariatorClass Cls, TQvVariator::TFixedSecondaryMode Mode, double Min = 0,
                     double Max = 0) {
        // Owned keeps the variator alive, while Variators holds only the bare pointer that the
        // creator works on. The console must therefore outlive any creator initialized with it.
        Owned.emplace_back(static_cast<TQvVariator*>(Cls->Create().release()));
        TQvVariator* v = Owned.back().get();
        v->Init("V", Min, Max, 0, 1);
        v->SetFixedSecondary(Mode);
        Variators.push_back(v);
        return v;
    }
};

class SpannDruckCreator_ : public testing::Test {
protected:
    // The UI hook is in place before anything can read the catalogue, so that warnings land in
    // Ui.Shown. The second file is written empty rather than left out, because a missing file
    // counts as a failed read and shows a warning.
    void SetUp() override {
        UiScope = std::make_unique<TUiHookScope>(Ui);
        ForceFolders(Tmp / "partdict");
        WriteTextFile(Tmp / "partdict/Spannerblech_rasterschelle_b_5_REV_A.csv",
                      "810107-A;x;A;5;38;47\n2-A;x;A;5;40;65\n3-A;x;A;5;30;80\n");
        WriteTextFile(Tmp / "partdict/SpannerblecheNormalized6.csv", "");
        TSpannerblechUtils::SetCatalogueFolder(Tmp.Path());
    }
    void TearDown() override {
        // The catalogue folder is static state and would outlast the fixture, while the temporary
        // folder behind it goes away with Tmp.
        TSpannerblechUtils::SetCatalogueFolder("");
        UiScope.reset();
    }
    TTempFolder Tmp;
    TRecordingUiHook Ui;
    std::unique_ptr<TUiHookScope> UiScope;
};

// Exact comparison of the doubles is fine here, since the expected sizes are taken over from Init
// or the catalogue and not calculated. Width is not compared.
testing::AssertionResult IsSheetOf(const TQvSpannerblech& S, const std::string& ArtNr, double L,
                                   double H) {
    if (S.BaseArtNr() == ArtNr && S.Len() == L && S.Hei() == H) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << S.BaseArtNr() << " " << S.Len() << "x" << S.Hei()
                                       << ", expected " << ArtNr << " " << L << "x" << H;
}

TEST_F(SpannDruckCreator_, CoincidingPointsChangeNothingInEveryMode) {
    for (TxBool mode : {xNone, xLeft, xRight, xBoth}) {
        SCOPED_TRACE(XBoolToStr(mode));
        // Each mode gets its own console and creator, so a change made in one mode cannot hide or
        // cause one in the next.
        TClampConsole c({0, 0, 0});
        TSpannDruckCreator cr;
        cr.Initialize(*c.Tree, c.Variators);
        EXPECT_FALSE(cr.Execute(mode));
        EXPECT_EQ(cr.Res(), TSpannDruckCreator::rNone);
        EXPECT_TRUE(IsSheetOf(*c.Sheet, "810107", 47, 38));
    }
}

// Covers two ways to lack a part: no sheet at all, and a clamp point cut off from its reference
// chain. The second console has a gap that would normally lead to a larger sheet, so an unchanged
// 47 x 38 shows that the run ended before the exchange.
TEST_F(SpannDruckCreator_, AMissingPartEndsTheRun) {
    TClampConsole c({17, 0, 1.5}, false);
    TSpannDruckCreator cr;
    cr.Initialize(*c.Tree, c.Variators);
    EXPECT_FALSE(cr.Execute(xBoth));
    EXPECT_EQ(cr.Res(), TSpannDruckCreator::rNone);
    TClampConsole loose({17, 0, 1.5});
    loose.ClampP->SetStackRef(nullptr);
    EXPECT_FALSE(TSpannDruckCreator::Execute(*loose.Tree, loose.Variators, xLeft))
        << "no chain to a reference point";
    EXPECT_TRUE(IsSheetOf(*loose.Sheet, "810107", 47, 38));
}

// A sheet grows only in length (X) and height (Z), so no other sheet could close a gap of 3 in Y.
TEST_F(SpannDruckCreator_, AGapOffTheSheetsPlaneFailsTheAssertion) {
    TClampConsole c({0, 3, 0});
    EXPECT_THROW(TSpannDruckCreator::Execute(*c.Tree, c.Variators, xLeft), EAssertionFailed);
}

TEST_F(SpannDruckCreator_, TheSheetStepExchangesTheSheet) {
    // The wanted size is the present sheet plus the gap: 47 + 17 = 64 long and 38 + 1.5 = 39.5
    // high. Sheet 3 is long enough but only 30 high, which leaves sheet 2 with 65 x 40.
    TClampConsole c({17, 0, 1.5});
    TSpannDruckCreator cr;
    cr.Initialize(*c.Tree, c.Variators);
    EXPECT_FALSE(cr.Execute(xLeft)) << "the sheet step reports nothing";
    EXPECT_EQ(cr.Res(), TSpannDruckCreator::rNone);
    EXPECT_TRUE(IsSheetOf(*c.Sheet, "2", 65, 40)) << "the sheet for 64 x 39.5";

    // 47 + 18 and 38 + 2 give 65 x 40 to the millimetre, so an equal size has to count as fitting.
    TClampConsole exact({18, 0, 2});
    TSpannDruckCreator::Execute(*exact.Tree, exact.Variators, xLeft);
    EXPECT_TRUE(IsSheetOf(*exact.Sheet, "2", 65, 40)) << "a sheet of exactly the wanted size";
}

TEST_F(SpannDruckCreator_, AnUnreadableCatalogueLeavesTheSheet) {
    // Replaces the folder chosen in SetUp with one that does not exist. The failed read yields an
    // empty item, which must not be copied onto the sheet.
    TSpannerblechUtils::SetCatalogueFolder(Tmp / "nichts");
    TClampConsole c({17, 0, 1.5});
    EXPECT_FALSE(TSpannDruckCreator::Execute(*c.Tree, c.Variators, xLeft));
    EXPECT_TRUE(IsSheetOf(*c.Sheet, "810107", 47, 38)) << "not an empty sheet of size 0";
    EXPECT_EQ(Ui.Shown.size(), 1u) << "the catalogue's warning";
}

TEST_F(SpannDruckCreator_, WithoutTheDeveloperSwitchTheVariatorStepMovesNothing) {
    for (TxBool mode : {xRight, xBoth}) {
        SCOPED_TRACE(XBoolToStr(mode));
        TClampConsole c({2.35, 0, 0});
        // The same variator and gap move to 2.3 when MoveVariators is called directly, so a value
        // of exactly 0 shows that the step was skipped, not that it had no candidate.
        TQvVariator* v = c.Var(TQvVariatorTranslateX::StaticClass(), TQvVariator::fsmNegative);
        TSpannDruckCreator cr;
        cr.Initialize(*c.Tree, c.Variators);
        EXPECT_FALSE(cr.Execute(mode)) << "nothing reported as moved";
        EXPECT_EQ(cr.Res(), TSpannDruckCreator::rNone);
        EXPECT_EQ(v->Value(), 0);
    }
}

TEST_F(SpannDruckCreator_, VariatorsMoveInMillimetreThenTenthSteps) {
    TClampConsole c({2.35, 0, 0});
    TQvVariator* x = c.Var(TQvVariatorTranslateX::StaticClass(), TQvVariator::fsmNegative);
    TQvVariator* z = c.Var(TQvVariatorTranslateZ::StaticClass(), TQvVariator::fsmPositive);
    c.Var(TQvVariatorTranslateX::StaticClass(), TQvVariator::fsmNone);
    TSpannDruckCreator cr;
    cr.Initialize(*c.Tree, c.Variators);
    // MoveVariators is called directly here, past the switch that holds it back in Execute. The
    // parts have to be found first.
    ASSERT_TRUE(cr.FindParts());
    double rest = 0;
    // A remainder below the smallest step of 0.1 mm still counts as reached, hence true with 0.05
    // left over.
    EXPECT_TRUE(cr.MoveVariators(TQvVariatorTranslateX::StaticClass(), 2.35, rest));
    EXPECT_NEAR(x->Value(), 2.3, 1e-9) << "two 1 mm moves, then three of 0.1 mm";
    EXPECT_NEAR(rest, 0.05, 1e-9);
    EXPECT_TRUE(cr.MoveVariators(TQvVariatorTranslateZ::StaticClass(), -1.5, rest));
    EXPECT_NEAR(z->Value(), 1.5, 1e-9) << "positive mode moves against the gap's sign";
    EXPECT_NEAR(rest, 0, 1e-9);
    EXPECT_TRUE(cr.MoveVariators(TQvVariatorTranslateY::StaticClass(), 1e-7, rest)) << "no gap";
    // Without a candidate the rest is the whole gap, whereas the gap of 1e-7 above succeeds before
    // any variator is needed.
    EXPECT_FALSE(cr.MoveVariators(TQvVariatorTranslateY::StaticClass(), 1, rest)) << "no candidate";
    EXPECT_EQ(rest, 1);
}

// With a maximum of 1, the first 1 mm move lands on the limit, and neither another 1 mm nor 0.1 mm
// fits. The call reports failure with 2.35 - 1 = 1.35 left, but does not take the move back.
TEST_F(SpannDruckCreator_, AVariatorAtItsLimitStopsShort) {
    TClampConsole c({2.35, 0, 0});
    TQvVariator* x = c.Var(TQvVariatorTranslateX::StaticClass(), TQvVariator::fsmNegative, -5, 1);
    TSpannDruckCreator cr;
    cr.Initialize(*c.Tree, c.Variators);
    ASSERT_TRUE(cr.FindParts());
    double rest = 0;
    EXPECT_FALSE(cr.MoveVariators(TQvVariatorTranslateX::StaticClass(), 2.35, rest));
    EXPECT_NEAR(x->Value(), 1, 1e-9) << "kept where it stopped";
    EXPECT_NEAR(rest, 1.35, 1e-9);
}

// Each direction is judged on its own, so a missing variator in one does not mask success in the
// other. Both gaps end in .35 and leave 0.05, which counts as reached.
TEST_F(SpannDruckCreator_, TheResultOfTheMovesByDirection) {
    struct TCase {
        const char* Why;
        bool X, Z;
        TSpannDruckCreator::TRes Res;
    } cases[] = {
        {"both reach", true, true, TSpannDruckCreator::rOkChanged},
        {"no Z variator", true, false, TSpannDruckCreator::rFailZ},
        {"no X variator", false, true, TSpannDruckCreator::rFailX},
        {"none", false, false, TSpannDruckCreator::rFailXZ},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Why);
        TClampConsole c({2.35, 0, 3.35});
        if (t.X) {
            c.Var(TQvVariatorTranslateX::StaticClass(), TQvVariator::fsmNegative);
        }
        if (t.Z) {
            c.Var(TQvVariatorTranslateZ::StaticClass(), TQvVariator::fsmNegative);
        }
        TSpannDruckCreator cr;
        cr.Initialize(*c.Tree, c.Variators);
        ASSERT_TRUE(cr.FindParts());
        cr.MoveBoth(2.35, 3.35);
        EXPECT_EQ(cr.Res(), t.Res);
    }
    TClampConsole loose({2, 0, 3});
    loose.ClampP->SetStackRef(nullptr);
    TSpannDruckCreator cr;
    cr.Initialize(*loose.Tree, loose.Variators);
    EXPECT_FALSE(cr.FindParts());
    // This console has no variators either, which alone would give rFailXZ as in the last case.
    // The missing structure takes precedence.
    cr.MoveBoth(2, 3);
    EXPECT_EQ(cr.Res(), TSpannDruckCreator::rFailStructure);
}
} // namespace
