// The console article picker's model: captions, the group's articles, preview, OK, abort and
// the search, with a recording preview.
#include "ArticleTestSupport.h"
#include "KonsolenArtSel.h"

namespace {
using TTexts = std::vector<std::string>;

// Writes the preview calls into one list, so the tests can check their order as well as their
// texts.
class TRecordingPreview : public TArtSelPreview {
public:
    void StartExecute() override { Calls.push_back("start"); }
    void Execute(const std::string& Text) override { Calls.push_back("show " + Text); }
    void StopExecute() override { Calls.push_back("stop"); }
    TTexts Calls;
};

// Provides two articles and a picker set to group 11 and the profile pfQv25S. The tests load it
// and then act as the user would.
class KonsolenArtSelTest : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        AddArticle("200101", "Referenzkugel D20", "20", 25);
        AddArticle("200102", "Referenzkugel D30", "30", 25);
        Picker.ArtSelGroup = 11;
        Picker.ArtSelProfile = pfQv25S;
    }
    TKonsolenArtSel Picker;
    TRecordingPreview Preview;
};

// Groups 3, 25 and 45 have captions of their own; 120 shows the fallback with the bare number.
TEST(KonsolenArtSelCaption, ByGroup) {
    EXPECT_EQ(TKonsolenArtSel::GroupCaption(3), "Datenbank Anlageelemente");
    EXPECT_EQ(TKonsolenArtSel::GroupCaption(25), "Datenbank Spannerelemente");
    EXPECT_EQ(TKonsolenArtSel::GroupCaption(45), "Datenbank Verstellelemente");
    EXPECT_EQ(TKonsolenArtSel::GroupCaption(120), "Datenbank Bauteilgruppe 120");
}

TEST_F(KonsolenArtSelTest, OpeningPreviewsAnArticleTextOnly) {
    // The callback plays the dialog's run, and its return value decides the outcome: IDOK gives
    // true. The text passed in only feeds the first preview, without its N; OK still takes the
    // first row, 200101.
    EXPECT_TRUE(Picker.ExecModal("N12345", [&] {
        Picker.Load(&Preview);
        Picker.Ok();
        return IDOK;
    }));
    EXPECT_EQ(Preview.Calls, (TTexts{"start", "show 12345"}));
    EXPECT_EQ(Picker.ArtSelResult, "N200101");
    EXPECT_EQ(Picker.Titles()[1], "Bezeichnung");

    Picker.Hide();
    EXPECT_FALSE(Picker.PreviewDocked());
    Preview.Calls.clear();
    // "L50 B50" is not an article text, so the preview opens empty. Cancelling also clears the
    // result left by the first run.
    EXPECT_FALSE(Picker.ExecModal("L50 B50", [&] {
        Picker.Load(&Preview);
        return IDCANCEL;
    }));
    EXPECT_EQ(Preview.Calls, (TTexts{"start", "show "}));
    EXPECT_EQ(Picker.ArtSelResult, "");
}

// A hit moves to the row and previews it, and a click on the cell previews that row again. A miss
// shows nothing new but leaves the position behind the last row.
TEST_F(KonsolenArtSelTest, SearchWithAndWithoutMatch) {
    Picker.Load(&Preview);
    EXPECT_TRUE(Picker.Search("200102"));
    EXPECT_EQ(Preview.Calls.back(), "show 200102");
    Picker.CellClick();
    EXPECT_EQ(Preview.Calls.back(), "show 200102");
    const size_t calls = Preview.Calls.size();
    EXPECT_FALSE(Picker.Search("999999"));
    EXPECT_EQ(Preview.Calls.size(), calls);
    // after its last row, OK takes that row
    Picker.Ok();
    EXPECT_EQ(Picker.ArtSelResult, "N200102");
    Picker.Hide();
    EXPECT_EQ(Preview.Calls.back(), "stop");
    // Hiding first empties the preview and then stops it.
    EXPECT_EQ(Preview.Calls[Preview.Calls.size() - 2], "show ");
}

// Group 99 has no articles, so the title keeps its leading D and OK returns the N prefix with no
// number and no message. Loading without a preview is allowed.
TEST_F(KonsolenArtSelTest, EmptyGroupGivesNAlone) {
    Picker.ArtSelGroup = 99;
    Picker.Load(nullptr);
    EXPECT_EQ(Picker.Titles()[1], "DBezeichnung");
    Picker.Ok();
    EXPECT_EQ(Picker.ArtSelResult, "N");
    EXPECT_TRUE(Ui.Shown.empty());
}
} // namespace
