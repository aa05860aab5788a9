// The console article picker's window on the offscreen platform: caption and rows on showing,
// the hidden catalogue button, a click previewing, the search and OK.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "ArticleTestSupport.h"
#include "KonsolenArtSel.Gui.h"

namespace {
// Shows the picker over two inserted articles and drives it through its widgets, while a recording
// preview turns its callbacks into strings. A row chosen by click or by search has to reach the
// preview as a "show" call with the article number, and OK has to leave "stop" as the last call.
class TPreviewCalls : public TArtSelPreview {
public:
    void StartExecute() override { Calls.push_back("start"); }
    void Execute(const std::string& Text) override { Calls.push_back("show " + Text); }
    void StopExecute() override { Calls.push_back("stop"); }
    std::vector<std::string> Calls;
};

class KonsolenArtSelGuiTest : public TArticleDbTest {};

TEST_F(KonsolenArtSelGuiTest, ShowSearchAndOk) {
    AddArticle("200101", "Referenzkugel D20", "20", 25);
    AddArticle("200102", "Referenzkugel D30", "30", 25);
    TPreviewCalls preview;
    TKonsolenArtSelForm form;
    // The form is given the address only, so the preview is declared first and outlives it.
    form.SetPreview(&preview);
    form.Model().ArtSelGroup = 11;
    form.Model().ArtSelProfile = pfQv25S;
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Datenbank Anlageelemente");
    EXPECT_EQ(form.Grid()->model()->rowCount(), 2);
    EXPECT_FALSE(form.findChild<QPushButton*>("bKatalog")->isVisible());
    // Emits the view's signal directly; index (1, 0) is the second row, hence 200102.
    form.Grid()->clicked(form.Grid()->model()->index(1, 0));
    EXPECT_EQ(preview.Calls.back(), "show 200102");
    form.SearchEdit()->setText("200101");
    form.findChild<QPushButton*>("bSuchen")->click();
    EXPECT_EQ(preview.Calls.back(), "show 200101");
    form.findChild<QPushButton*>("bOk")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The result is the article number with an N in front.
    EXPECT_EQ(form.Model().ArtSelResult, "N200101");
    EXPECT_EQ(preview.Calls.back(), "stop");
    EXPECT_FALSE(form.Model().PreviewDocked());
}
} // namespace
