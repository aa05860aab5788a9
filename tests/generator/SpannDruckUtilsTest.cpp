// The clamp-sheet catalogue: both line formats, the duplicates, a missing file, the default
// sheets and the choice of the nearest sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include "ArticleTestSupport.h"
#include "QvTestSupport.h"
#include "SpannDruckUtils.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"

namespace {
using TItem = TSpannerblechUtils::TItem;

// Compares number and all three sizes exactly. The expected item is built in the member order
// number, L, B, H, which differs from the column order of both files.
testing::AssertionResult IsSheet(const TItem& I, const std::string& ArtNr, double L, double B,
                                 double H) {
    if (I.ArtNr == ArtNr && I.L == L && I.B == B && I.H == H) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << I.Text() << ", expected " << TItem{ArtNr, L, B, H}.Text();
}

// SetUp names the folder while it is still empty, and each test writes its files afterwards. This
// works because the catalogue is read at the first lookup, so Write has to come before it.
class SpannerblechUtils_ : public testing::Test {
protected:
    void SetUp() override {
        UiScope = std::make_unique<TUiHookScope>(Ui);
        TSpannerblechUtils::SetCatalogueFolder(Tmp.Path());
    }
    void TearDown() override {
        TSpannerblechUtils::SetCatalogueFolder("");
        UiScope.reset();
    }
    // The files under their names, the second in another letter case (found all the same).
    void Write(const std::vector<std::string>& New, const std::vector<std::string>& Old,
               bool WithOld = true) {
        ForceFolders(Tmp / "partdict");
        // Both header lines must be skipped by the readers, as neither starts with a usable
        // number. The two files also differ in line ending, so a trailing carriage return must not
        // spoil the last field, L.
        std::string a = "Artikel;Bezeichnung;Revision;B;H;L\r\n", b = ";Bezeichnung;W;O;Z;LxBxH\n";
        for (const std::string& l : New) {
            a += l + "\r\n";
        }
        for (const std::string& l : Old) {
            b += l + "\n";
        }
        WriteTextFile(Tmp / "partdict/Spannerblech_rasterschelle_b_5_REV_A.csv", a);
        // Leaving the second file out makes the read fail halfway, after the first file has been
        // taken in.
        if (WithOld) {
            WriteTextFile(Tmp / "partdict/spannerblechenormalized6.CSV", b);
        }
    }
    TTempFolder Tmp;
    TRecordingUiHook Ui;
    std::unique_ptr<TUiHookScope> UiScope;
};

TEST(SpannerblechUtils, TheLinesOfTheFirstFile) {
    TItem i;
    EXPECT_TRUE(TSpannerblechUtils::TryReadNewLine("12345-A;Spannerblech;A;5;38;47", i));
    EXPECT_TRUE(IsSheet(i, "12345", 47, 5, 38)) << "L from field 5, H from field 4, B is 5";
    // The fourth column says 9, yet B stays 5: this format does not take the width from the line.
    EXPECT_TRUE(TSpannerblechUtils::TryReadNewLine(" 7 -B;x;A;9;abc;47.5", i));
    EXPECT_TRUE(IsSheet(i, "7", 47.5, 5, 0)) << "blanks trimmed, 0 when unreadable";
    EXPECT_TRUE(TSpannerblechUtils::TryReadNewLine("8-A", i));
    EXPECT_TRUE(IsSheet(i, "8", 0, 5, 0)) << "missing fields";
    EXPECT_FALSE(TSpannerblechUtils::TryReadNewLine("12345;x;A;5;38;47", i)) << "no dash";
    EXPECT_FALSE(TSpannerblechUtils::TryReadNewLine("12A-B;x;A;5;38;47", i)) << "no integer";
    EXPECT_FALSE(TSpannerblechUtils::TryReadNewLine("Artikel;Bezeichnung;Revision;B;H;L", i));
}

TEST(SpannerblechUtils, TheLinesOfTheSecondFile) {
    TItem i;
    // The size reads as L 65, B 25, H 6. As 6 is less than 25 the two change places, so the
    // smaller one ends up as the width.
    EXPECT_TRUE(TSpannerblechUtils::TryReadOldLine("948405;S;W;O;Z;65x25x6", i));
    EXPECT_TRUE(IsSheet(i, "948405", 65, 6, 25)) << "H and B swapped when H < B";
    EXPECT_TRUE(TSpannerblechUtils::TryReadOldLine(" 9 ;S;W;O;Z; 80 x 6 x 40.5", i));
    EXPECT_TRUE(IsSheet(i, "9", 80, 6, 40.5));
    // A line without a size is still accepted, with zeros; only the article number decides whether
    // a line counts.
    EXPECT_TRUE(TSpannerblechUtils::TryReadOldLine("10;S", i));
    EXPECT_TRUE(IsSheet(i, "10", 0, 0, 0));
    EXPECT_FALSE(TSpannerblechUtils::TryReadOldLine(";Bezeichnung;W;O;Z;LxBxH", i));
    EXPECT_FALSE(TSpannerblechUtils::TryReadOldLine("", i));
}

// The width is matched with a small tolerance: 1e-7 off is still 5, 1e-5 off is not. Widths
// without a default give an empty item.
TEST(SpannerblechUtils, TheDefaultSheetOfAWidth) {
    EXPECT_TRUE(
        IsSheet(TSpannerblechUtils::GetDefaultSpannerblech(5.0000001), "810107", 47, 5, 38));
    EXPECT_TRUE(IsSheet(TSpannerblechUtils::GetDefaultSpannerblech(6), "948405", 65, 6, 25));
    EXPECT_TRUE(TSpannerblechUtils::GetDefaultSpannerblech(4).Empty());
    EXPECT_TRUE(TSpannerblechUtils::GetDefaultSpannerblech(5.00001).Empty());
}

TEST_F(SpannerblechUtils_, TheNearestSheetOfTheWidthThatIsLongAndHighEnough) {
    Write({"1-A;x;A;5;38;47", "2-A;x;A;5;40;65", "3-A;x;A;5;30;80"}, {"4;S;W;O;Z;59x6x29"});
    // Sheet 2 exceeds the wanted size by 5 and 10, sheet 3 by 20 and 0.
    EXPECT_TRUE(IsSheet(TSpannerblechUtils().Execute(60, 5, 30), "2", 65, 5, 40))
        << "47 is too short, 65/40 nearer than 80/30";
    EXPECT_TRUE(IsSheet(TSpannerblechUtils().Execute(81, 5, 31), "3", 80, 5, 30))
        << "1 mm shorter and lower still fits";
    EXPECT_TRUE(IsSheet(TSpannerblechUtils().Execute(60, 7, 30), "4", 59, 6, 29))
        << "no sheet of the width: the nearest of any";
    // Once nothing fits, being too small no longer excludes a sheet. Sheet 3 misses by 120 and
    // 170, just ahead of sheet 2 with 135 and 160.
    EXPECT_TRUE(IsSheet(TSpannerblechUtils::GetSpannerblech(200, 5, 200), "3", 80, 5, 30))
        << "none long enough: the nearest of any";
    TItem i;
    EXPECT_TRUE(TSpannerblechUtils::TryFindItem("4", i));
    EXPECT_TRUE(IsSheet(i, "4", 59, 6, 29));
    // The item still holds sheet 4 from the lookup before, so this also shows that a failed search
    // clears it.
    EXPECT_FALSE(TSpannerblechUtils::TryFindItem("5", i));
    EXPECT_TRUE(i.Empty());
    EXPECT_TRUE(Ui.Shown.empty());
}

// The default follows from the width alone: 47 long is returned although 60 was asked for, and
// width 7 has no default to fall back on.
TEST_F(SpannerblechUtils_, AnEmptyCatalogueGivesTheDefaultSheet) {
    Write({}, {});
    EXPECT_TRUE(IsSheet(TSpannerblechUtils().Execute(60, 5, 30), "810107", 47, 5, 38));
    EXPECT_TRUE(TSpannerblechUtils().Execute(60, 7, 30).Empty());
}

TEST_F(SpannerblechUtils_, RepeatedNumbersKeepTheFirstEntry) {
    // The recorder has to exist before the first lookup, because the duplicates are reported while
    // the files are being read.
    TLogRecorder log;
    // The revision after the dash is not part of the number, so 1-A and 1-B collide. They agree in
    // size and are only logged, while the differing entry of the second file is logged and shown.
    // Each message names the rejected entry first, then the one kept.
    Write({"1-A;x;A;5;38;47", "1-B;x;A;5;38;47"}, {"1;S;W;O;Z;65x6x25"});
    TItem i;
    EXPECT_TRUE(TSpannerblechUtils::TryFindItem("1", i));
    EXPECT_TRUE(IsSheet(i, "1", 47, 5, 38));
    const std::string hint = "TSpannerblechUtils.ReadSpannerblecheFromDB_New: double entries "
                             "\"ArtNr=1 L=47 B=5, H=38\" and \"ArtNr=1 L=47 B=5, H=38\"";
    const std::string error = "TSpannerblechUtils.ReadSpannerblecheFromDB_Old: double entries "
                              "\"ArtNr=1 L=65 B=6, H=25\" and \"ArtNr=1 L=47 B=5, H=38\"";
    EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(), hint), log.Lines.end());
    EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(), error), log.Lines.end());
    ASSERT_EQ(Ui.Shown.size(), 1u) << "only the differing pair is shown";
    EXPECT_NE(Ui.Shown[0].Text.find(error), std::string::npos) << Ui.Shown[0].Text;
}

TEST_F(SpannerblechUtils_, AMissingFileWarnsAndKeepsWhatWasRead) {
    Write({"1-A;x;A;5;38;47"}, {}, false);
    EXPECT_TRUE(TSpannerblechUtils::GetSpannerblech(60, 5, 30).Empty()) << "the failed read";
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find(": "), std::string::npos) << Ui.Shown[0].Text;
    // Supplying the file now would change the answer if it were read: 65x6x25 misses the wanted
    // 60x5x30 by 5, 1 and 5, sheet 1 by 13, 0 and 8. Getting sheet 1 and no second warning shows
    // that the partial catalogue stays in use.
    WriteTextFile(Tmp / "partdict/SpannerblecheNormalized6.csv", "2;S;W;O;Z;65x6x25\n");
    EXPECT_TRUE(IsSheet(TSpannerblechUtils::GetSpannerblech(60, 5, 30), "1", 47, 5, 38))
        << "the partial catalogue, not read again";
    EXPECT_EQ(Ui.Shown.size(), 1u);
}

// Ties the built-in default sheets to the real data, so that a change to either one alone is
// noticed. The folder set here replaces the temporary one from SetUp.
TEST_F(SpannerblechUtils_, TheShippedCatalogue) {
    TSpannerblechUtils::SetCatalogueFolder(QV_STDGEN_RESOURCES);
    TItem i;
    EXPECT_TRUE(TSpannerblechUtils::TryFindItem("810107", i));
    EXPECT_TRUE(IsSheet(i, "810107", 47, 5, 38)) << "the default sheet of width 5 is listed";
    EXPECT_TRUE(TSpannerblechUtils::TryFindItem("948405", i));
    EXPECT_TRUE(IsSheet(i, "948405", 65, 6, 25)) << "and that of width 6";
    EXPECT_TRUE(Ui.Shown.empty());
}
} // namespace
