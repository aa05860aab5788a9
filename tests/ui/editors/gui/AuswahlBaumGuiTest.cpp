// The selection tree's widgets on the offscreen platform: an arrow key previews the entry it
// leaves, and the console editor's search by article number selects the first match.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ArticleTestSupport.h"
#include "AuswahlBaum.Gui.h"

namespace {
class AuswahlBaumGuiTest : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        // The articles have to be in the database before SwitchRaster builds the tree from it;
        // Sync then carries the finished tree over to the widget.
        InsertArticle("102201", "PASSSTUECK", "50X50X25", 25);
        InsertArticle("102202", "PASSSTUECK", "50X50X30", 25);
        Tree.SwitchRaster(25);
        View.Sync();
    }
    TAuswahlBaum Tree{TAuswahlParams::ForKonsole()};
    // Works on Tree, which must be declared first so that it outlives the view.
    TAuswahlBaumView View{Tree};
};

TEST_F(AuswahlBaumGuiTest, ArrowKeyPreviewsTheEntryItLeaves) {
    std::vector<const TAuswahlNode*> previewed;
    QObject::connect(&View, &TAuswahlBaumView::Previewed,
                     [&](const TAuswahlNode* N) { previewed.push_back(N); });
    // A bare pointer to a node the tree owns, valid as long as the tree is not rebuilt.
    const TAuswahlNode* first = Tree.Category(11)->Children[0].get();
    View.SelectNode(first);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers at once, so the preview and the new selection can be checked without
    // running an event loop.
    QApplication::sendEvent(View.TreeWidget(), &down);
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(previewed[0], first);
    EXPECT_NE(View.SelectedNode(), first) << "then the selection moves";
}

TEST_F(AuswahlBaumGuiTest, SearchByArticleNumberSelectsTheFirstMatch) {
    ASSERT_NE(View.ArtNrEdit(), nullptr) << "the console editor has the search";
    View.ArtNrEdit()->setText("102202");
    View.ArtNrButton()->click();
    ASSERT_NE(View.SelectedNode(), nullptr);
    // The blank is compared as well, so a longer number with the same beginning would not pass.
    EXPECT_EQ(View.SelectedNode()->Text.substr(0, 7), "102202 ");
    EXPECT_TRUE(View.ArtNrButton()->isEnabled());
    View.ArtNrEdit()->setText("99");
    View.ArtNrButton()->click();
    EXPECT_EQ(View.SelectedNode()->Text.substr(0, 7), "102202 ") << "no match changes nothing";
    // The search field exists only with the console's parameters; the base editor's view returns
    // null.
    TAuswahlBaum base(TAuswahlParams::ForIndibase());
    EXPECT_EQ(TAuswahlBaumView(base).ArtNrEdit(), nullptr);
}
} // namespace
