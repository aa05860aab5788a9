// The base editor's window on the offscreen platform: the construction tree drawn from the
// model, clicks and drags reaching the builder, the selection tree's raster buttons,
// favourites and templates shown at once, and the preview page.
#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "ArticleTestSupport.h"
#include "AuswahlBaum.Gui.h"
#include "BaseModelObjects.h"
#include "FLanguageManager.Gui.h"
#include "GestalterUtils.h"
#include "Indibase.Gui.h"

namespace {
using TTexts = std::vector<std::string>;

class IndibaseGuiTest : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        // One article for each raster, so that the first entry of the category tells which raster
        // is shown.
        InsertArticle("102201", "PASSSTUECK", "50X50X25", 25);
        InsertArticle("104201", "PASSSTUECK", "80X80X40", 40);
        // Set before the form is created; TearDown goes the opposite way and destroys the form
        // while the model is still the current one.
        SetCurrentBaseModel(&Model);
        SetMarkProjectModifiedHandler([] {});
        Form = std::make_unique<TIndibaseForm>();
        Form->Model().Tree.TemplateFolder = Tmp.Path();
        // Takes the place of the builder: a command is only written down as "name index", so
        // nothing in the list moves by itself.
        Form->Model().SendFS = [this](TFSBuilderCommand C, const TStringList*, int P) {
            Sent.push_back(TFSBuilderCommandHelper::ToString(C) + " " + IntToStr(P));
        };
        Form->Model().ExecPreviewer = [](const std::string&) {};
        Form->show();
        Form->DoActivate();
    }
    void TearDown() override {
        Form.reset();
        SetMarkProjectModifiedHandler(nullptr);
        SetCurrentBaseModel(nullptr);
        TArticleDbTest::TearDown();
    }
    QTreeWidgetItem* CategoryItem(int Number) {
        QTreeWidgetItemIterator it(Form->Auswahl()->TreeWidget());
        for (; *it; ++it) {
            // Categories sit on the second level, with a parent but no grandparent. The level is
            // checked as well as the number because nodes on other levels may carry the same
            // value.
            if ((*it)->parent() && !(*it)->parent()->parent() &&
                (*it)->data(0, Qt::UserRole).toInt() == Number) {
                return *it;
            }
        }
        return nullptr;
    }
    static TTexts ChildTexts(const QTreeWidgetItem* Item) {
        TTexts res;
        // A null item, as CategoryItem returns when nothing matches, gives an empty list.
        for (int i = 0; Item && i < Item->childCount(); ++i) {
            res.push_back(Item->child(i)->text(0).toStdString());
        }
        return res;
    }
    bool DragMove(int To, Qt::KeyboardModifiers Keys) {
        QTreeWidget* tree = Form->Construction();
        QTreeWidgetItemIterator it(tree);
        // To counts the nodes from top to bottom through all levels, the order of the iterator, so
        // it matches the index in the model's list for the chain used below.
        for (int i = 0; i < To; ++i) {
            ++it;
        }
        QMimeData mime;
        mime.setData("application/x-qv-indibase-node", "0");
        const QPoint at = tree->visualItemRect(*it).center();
        // The enter event goes first, as in a real drag, and both carry the same position, data
        // and keys. They are sent to the viewport because that is where an item view receives its
        // drag events.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Keys);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Keys);
        QCoreApplication::sendEvent(tree->viewport(), &move);
        return move.isAccepted();
    }
    TBaseModel Model;
    std::unique_ptr<TIndibaseForm> Form;
    TTexts Sent;
};

TEST_F(IndibaseGuiTest, ConstructionTreeClicksAndDrags) {
    // The parent indexes -1, 0 and 1 make a chain three levels deep, so the leaf is the first
    // child of the first child.
    Model.IndibaseSL.Add("102201;25;PASSSTUECK;50X50X25;;;;-1;11;;;");
    Model.IndibaseSL.Add("102201;25;PASSSTUECK;50X50X25;;;;0;11;;;");
    Model.IndibaseSL.Add(";;996 REF0;;;;;1;23;;;");
    // The second argument is the entry to select, here the leaf with index 2.
    Form->Model().VorlageVomBuilder(Model.IndibaseSL.Text(), 2);
    QTreeWidget* tree = Form->Construction();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* leaf = tree->topLevelItem(0)->child(0)->child(0);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->text(0).toStdString(), "Bezugspunkt");
    EXPECT_EQ(tree->currentItem(), leaf) << "the builder's selection";

    // Emits the signal directly instead of simulating the mouse; the handler connected to it turns
    // the click into a builder command.
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    EXPECT_EQ(Sent, TTexts{"fsbSelect 0"});

    // The drag starts from the selected node, so the selection has to be set first. Node 2 is then
    // refused as its own target but accepted on node 0 with Control held.
    Form->Model().SetSelected(2);
    Form->Model().StartDrag();
    EXPECT_FALSE(DragMove(2, Qt::NoModifier));
    EXPECT_EQ(Form->Construction()->LastDragCursor(), -13) << "a node onto itself";
    EXPECT_TRUE(DragMove(0, Qt::ControlModifier));
    EXPECT_EQ(Form->Construction()->LastDragCursor(), 1);
    QMimeData mime;
    QDropEvent drop(tree->visualItemRect(tree->topLevelItem(0)).center(), Qt::MoveAction, &mime,
                    Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    // Control turns the drop into a move as a child, and the command goes out only with the drop,
    // not while dragging.
    EXPECT_EQ(Sent.back(), "fsbDragDropAsChildEx 2");
    EXPECT_EQ(tree->topLevelItemCount(), 1) << "the builder moves, not the widget";
}

TEST_F(IndibaseGuiTest, RasterButtonsFavouritesAndTemplates) {
    TAuswahlBaumView* view = Form->Auswahl();
    EXPECT_TRUE(view->RasterButton(25)->isChecked());
    EXPECT_EQ(ChildTexts(CategoryItem(11)).front().substr(0, 6), "102201");
    view->RasterButton(40)->click();
    EXPECT_EQ(ChildTexts(CategoryItem(11)).front().substr(0, 6), "104201");
    view->RasterButton(25)->click();

    // Looked up only after the last change of raster, since switching fills the category with
    // other entries.
    QTreeWidgetItem* article = CategoryItem(11)->child(0);
    view->TreeWidget()->setCurrentItem(article);
    emit view->TreeWidget()->itemClicked(article, 0);
    EXPECT_TRUE(Form->Pages()->isTabEnabled(1)) << "a preview enables the preview page";
    Form->findChild<QPushButton*>("bRep")->click();
    // No node of the construction is selected, hence -1. The comparison covers the whole list, so
    // neither the raster buttons nor the click on the article have sent the builder anything.
    EXPECT_EQ(Sent, TTexts{"fsbReplace -1"});
    QTreeWidget* tw = view->TreeWidget();
    QTreeWidgetItem* favourites = tw->topLevelItem(tw->topLevelItemCount() - 1);
    // Replacing with an article also makes it a favourite, and the widget shows it without a
    // rebuild by the test.
    EXPECT_EQ(ChildTexts(favourites), TTexts{article->text(0).toStdString()});

    Form->UpdatePopup();
    QAction* clear = Form->Popup()->actions().back();
    ASSERT_TRUE(clear->isEnabled());
    clear->trigger();
    EXPECT_EQ(favourites->childCount(), 0);
    // The enabled state is worked out only in UpdatePopup, so it has to be called again after the
    // favourites were emptied.
    Form->UpdatePopup();
    EXPECT_FALSE(clear->isEnabled());

    Model.IndibaseSL.Add("102201;25;PASSSTUECK;50X50X25;;;;-1;11;;;");
    // Answers in place of the file dialog. The path lies in the folder set as TemplateFolder in
    // SetUp, where the tree looks for its templates.
    Form->AskTemplateFile = [this] { return Tmp / "neu.tpl"; };
    for (QAction* a : Form->Popup()->actions()) {
        if (a->text() == "als Muster speichern") {
            a->trigger();
        }
    }
    // The last top-level item is fetched anew: before the save it was the favourites node, now the
    // template follows it.
    EXPECT_EQ(tw->topLevelItem(tw->topLevelItemCount() - 1)->text(0).toStdString(), "neu.tpl");
}

TEST_F(IndibaseGuiTest, TranslationFillsTheTreesAnew) {
    // Written straight into the model without telling the form, so the construction tree can show
    // it only after it is drawn anew.
    Model.IndibaseSL.Add("102201;25;PASSSTUECK;50X50X25;;;;-1;11;;;");
    Form->PrepareLM();
    // A different title is set first, so that the one expected below must come from the refilling
    // that Translate sets off.
    Form->Model().Tree.Hooks.SetCaption("Individual-Aufbau");
    TLanguageFormRegistry& registry = LanguageFormRegistry();
    for (int i = 0; i < registry.FormEntryCount(); ++i) {
        // The registry may hold other forms too; only the entry of this one is translated.
        if (registry.GetFormEntry(i)->CustomForm() == Form.get()) {
            registry.GetFormEntry(i)->Translate();
        }
    }
    EXPECT_EQ(Form->windowTitle().toStdString(), "Baumansicht wird geladen...") << "filled anew";
    EXPECT_EQ(CategoryItem(11)->child(0)->text(0).toStdString().substr(0, 6), "102201");
    EXPECT_EQ(Form->Construction()->topLevelItemCount(), 1);
    // Taken out before TearDown destroys the form, so the registry keeps no entry for a window
    // that is gone.
    registry.Unregister(Form.get());
}
} // namespace
