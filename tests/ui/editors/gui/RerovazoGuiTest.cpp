// The console editor's panel on the offscreen platform: drags over the console tree reach the
// console builder as one command and move nothing themselves, a translation builds the
// selection tree anew; the adaptation editor's face-cut lamp shows the status picture.
#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTreeWidget>

#include "../../builders/BuildersTestSupport.h"
#include "ArticleTestSupport.h"
#include "FLanguageManager.Gui.h"
#include "FaceCutStatPictures.Gui.h"
#include "KonsolenMulti.Gui.h"
#include "Rerovazo.Gui.h"
#include "SysTicket.h"

namespace {
using TAda = TBaseModel::TAdaptation;
using TTexts = std::vector<std::string>;

// Feeds drag, drop and status changes to the console editor's panel and the adaptation editor's
// lamp, and checks what comes out. Commands leave the panel as tickets; a listener keeps those
// that start with "icb", so a test can see that a drop was sent on and not carried out by the
// tree. The fixture fills one adaptation, selects it, activates the form and only then builds and
// syncs the panel. Selection tree rebuilds and project modified marks are recorded through
// callbacks.
class TBuilderCommands : public TObject {
public:
    TBuilderCommands() {
        TicketController().RegisterTicketHandler(this, &TBuilderCommands::Handle);
    }
    ~TBuilderCommands() override {
        TicketController().UnregisterTicketHandler(this, &TBuilderCommands::Handle);
    }
    void Handle(TSysTicket* T) {
        // rfind with start 0 can match only at the beginning, so this is a test for the prefix.
        if (T->Command().rfind("icb", 0) == 0) {
            Seen.push_back(T->Command() + " " + T->Params());
        }
    }
    TTexts Seen;
};

class RerovazoGui : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        // The handler is global and captures this fixture, so TearDown has to take it back.
        SetMarkProjectModifiedHandler([this] { ++Marks; });
        Ada.X = "10";
        Ada.Y = "20";
        Ada.Z = "30";
        Ada.Anlage = anFlach;
        // A1 has -1 in the eighth field and is the top node; A2 and A3 have 0 and hang below it as
        // nodes 1 and 2.
        Ada.StndSL.Add("A1;25;Quader;L50;;;;-1;1;;;");
        Ada.StndSL.Add("A2;25;Quader;L60;;;;0;1;;;");
        Ada.StndSL.Add("A3;25;Quader;L70;;;;0;1;;;");
        Form.SelectAda(&Ada);
        Form.RebuildSelectionTree = [this](int R) { Rebuilt.push_back(R); };
        Form.DoActivateX();
        Panel = std::make_unique<TRerovazoPanel>(Form);
        Panel->resize(400, 400);
        Panel->show();
        Panel->Sync();
    }
    void TearDown() override {
        // The panel is closed here, ahead of the members' own destruction, so that it is gone
        // before the handler is removed and the database is torn down.
        Panel.reset();
        SetMarkProjectModifiedHandler(nullptr);
        TArticleDbTest::TearDown();
    }
    // Nodes count from the top in tree order: 0 is the top node, 1 and 2 are its children. Node
    // has to exist, since the iterator gives null past the end.
    QPoint At(int Node) {
        QTreeWidgetItemIterator it(Panel->Tree());
        for (int i = 0; i < Node; ++i) {
            ++it;
        }
        return Panel->Tree()->visualItemRect(*it).center();
    }
    // Enters and moves over the point; whether the tree accepts a drop there.
    bool DragMove(const QPoint& P, Qt::KeyboardModifiers Keys, const char* Mime) {
        QMimeData mime;
        mime.setData(Mime, "0");
        QDragEnterEvent enter(P, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Keys);
        QCoreApplication::sendEvent(Panel->Tree()->viewport(), &enter);
        // As in a real drag, a refused enter means that no move follows.
        if (!enter.isAccepted()) {
            return false;
        }
        QDragMoveEvent move(P, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Keys);
        QCoreApplication::sendEvent(Panel->Tree()->viewport(), &move);
        return move.isAccepted();
    }
    // Sends no enter or move and carries empty data, so the outcome depends on what the last
    // DragMove left behind in the tree.
    void Drop(const QPoint& P) {
        QMimeData mime;
        QDropEvent drop(P, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Panel->Tree()->viewport(), &drop);
    }
    static constexpr const char* NodeMime = "application/x-qv-konsole-node";
    TBaseModel Model;
    TAda& Ada = Model.Adaptations().CreateNew();
    TRerovazoForm Form;
    std::unique_ptr<TRerovazoPanel> Panel;
    TBuilderCommands Builder;
    std::vector<int> Rebuilt;
    int Marks = 0;
};

TEST_F(RerovazoGui, ConsoleTreeDragsReachTheBuilder) {
    TKonsoleTree* tree = Panel->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    // Node 2 is the one being dragged in the moves and drops that follow.
    Form.DragStart(2);
    EXPECT_TRUE(DragMove(At(0), Qt::ControlModifier, NodeMime));
    // The cursor tells the cases apart: -12 when accepted with Ctrl, -16 when accepted without it,
    // -13 when refused.
    EXPECT_EQ(tree->LastDragCursor(), -12);
    EXPECT_TRUE(DragMove(At(1), Qt::NoModifier, NodeMime));
    EXPECT_EQ(tree->LastDragCursor(), -16);
    EXPECT_FALSE(DragMove(QPoint(5, tree->viewport()->height() - 5), Qt::NoModifier, NodeMime))
        << "below the last node";
    EXPECT_EQ(tree->LastDragCursor(), -13);
    EXPECT_FALSE(DragMove(At(1), Qt::NoModifier, "text/plain")) << "not a console node";

    Drop(At(1));
    EXPECT_TRUE(Builder.Seen.empty()) << "the last move refused the drop";
    ASSERT_TRUE(DragMove(At(1), Qt::NoModifier, NodeMime));
    Drop(At(1));
    // Idx packs two nodes into one number: 65538 is 1 * 65536 + 2, the target node 1 in the upper
    // half and the dragged node 2 in the lower.
    EXPECT_EQ(Builder.Seen, (TTexts{"icbDragDrop Idx=65538 NoCheck=False"}));
    EXPECT_EQ(Marks, 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2) << "the builder moves, not the widget";
    Drop(At(1));
    EXPECT_EQ(Builder.Seen.size(), 1u) << "a drop ends the drag";
}

TEST_F(RerovazoGui, TranslationBuildsTheSelectionTreeAnew) {
    Panel->PrepareLM();
    // Drops the rebuilds recorded so far, so that only those caused by the translation count.
    Rebuilt.clear();
    TLanguageFormRegistry& registry = LanguageFormRegistry();
    int translated = 0;
    for (int i = 0; i < registry.FormEntryCount(); ++i) {
        // The registry is shared, so the panel's own entry is looked up, and there must be exactly
        // one.
        if (registry.GetFormEntry(i)->CustomForm() == Panel.get()) {
            registry.GetFormEntry(i)->Translate();
            ++translated;
        }
    }
    ASSERT_EQ(translated, 1);
    EXPECT_EQ(Rebuilt, (std::vector<int>{25}));
    EXPECT_EQ(Panel->Tree()->topLevelItemCount(), 1);
    // The address serves only as a key after the reset and is not dereferenced.
    const QWidget* gone = Panel.get();
    Panel.reset();
    EXPECT_FALSE(registry.IsRegistered(gone)) << "a closed panel leaves the registry";
}

TEST(FaceCutStatPictures, EveryStatusHasItsOwnPicture) {
    std::vector<QImage> seen;
    for (int i = 0; i < 5; ++i) {
        const QImage p = FaceCutStatPicture(i).toImage();
        ASSERT_FALSE(p.isNull()) << i;
        // Comparing with all earlier pictures covers each pair once, ten pairs for the five
        // statuses 0 to 4. The numbers on either side, -1 and 5, give a null picture.
        for (const QImage& other : seen) {
            EXPECT_NE(p, other) << "picture " << i;
        }
        seen.push_back(p);
    }
    EXPECT_EQ(seen[0].pixelColor(8, 8).alpha(), 0) << "0 is the cleared picture";
    EXPECT_TRUE(FaceCutStatPicture(5).isNull());
    EXPECT_TRUE(FaceCutStatPicture(-1).isNull());
}

TEST_F(RerovazoGui, FaceCutLampShowsTheStatusPicture) {
    std::unique_ptr<TJobScheduler> sched = BuildersTest::ManualScheduler();
    THeadlessKonsolenMultiHost host;
    TKonsolenMultiForm konsolen(host, *sched);
    TKonBasePanel panel(konsolen);
    auto* image = panel.Widget("pFaceCutStat")->findChild<QLabel*>("iFaceCutStat");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap().toImage(), FaceCutStatPicture(0).toImage());
    // The error gives picture 4 and the later warning picture 3, so the lamp follows the latest
    // status and does not stay at the worst one. Sync carries the status to the label.
    konsolen.SetFaceCutStat(&Ada, fcsError);
    panel.Sync();
    EXPECT_EQ(image->pixmap().toImage(), FaceCutStatPicture(4).toImage());
    konsolen.SetFaceCutStat(&Ada, fcsWarning);
    panel.Sync();
    EXPECT_EQ(image->pixmap().toImage(), FaceCutStatPicture(3).toImage());
}
} // namespace
