// The individual console editor's panel: the widgets over the form model.
#include "Rerovazo.Gui.h"

#include <QDragMoveEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FLanguageManager.Gui.h"
#include "SysGuiApp.Gui.h"

namespace {

// Shows the node tree held by TRerovazoForm and turns clicks, drags, context menu actions and
// buttons into calls on that model. The model owns the state: a handler calls the model first and
// then Sync, which throws the tree items away and builds them again from TreeNodes. Item and node
// are linked only by the node's index, kept in Qt::UserRole. Drags take a separate path, through
// the hooks overridden from TBuilderDragTree.
constexpr const char* KonsoleDragMime = "application/x-qv-konsole-node";
constexpr int NoDropCursor = -13;
} // namespace

// ---- console tree ----------------------------------------------------------------------------

TKonsoleTree::TKonsoleTree(TRerovazoForm& Model, QWidget* Parent)
    : TBuilderDragTree(KonsoleDragMime, Qt::UserRole, Parent), FModel(Model) {}

// Returns the node the model kept after DragStart, not the index passed in, so the model decides
// what the drag source is.
int TKonsoleTree::BeginDrag() {
    FModel.DragStart(NodeIndex(currentItem()));
    return FModel.DragFromNode;
}

void TKonsoleTree::EndDrag() {
    // a later drop from outside finds no source node
    FModel.DragStart(-1);
}

bool TKonsoleTree::MoveOver(int To, QDragMoveEvent* Event, int& Cursor) {
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    // Cursor is handed back even when the drop is refused, so the caller can show the refusal.
    Cursor = FModel.DragOver(To, ctrl);
    // the drag shows the single cursor with Ctrl held, else the multi-drag one
    Event->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
    return Cursor != NoDropCursor;
}

// No target is passed here; the model has only what DragStart and DragOver told it before.
void TKonsoleTree::Dropped() {
    FModel.DragDrop();
}

// ---- panel -----------------------------------------------------------------------------------

TRerovazoPanel::TRerovazoPanel(TRerovazoForm& Model, QWidget* Parent)
    : QWidget(Parent), FModel(Model) {
    setObjectName("pnMain");
    auto* main = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName("pcRerovazo");
    auto* construction = new QWidget(FPages);
    construction->setObjectName("tsConstruction");
    auto* cl = new QVBoxLayout(construction);
    FTree = new TKonsoleTree(FModel, construction);
    FTree->setObjectName("tvKonsole");
    FTree->setHeaderHidden(true);
    FTree->setToolTip(QStr("Adaptionsbaum [Standard als Vorlage mit PopUp und/oder Übernahme "
                           "Auswahlbaum]"));
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    cl->addWidget(FTree);
    // A child of the tree but in no layout, so it floats over the items and Sync must place it.
    FEdit = new QLineEdit(FTree);
    FEdit->setObjectName("edIndiTV");
    FEdit->installEventFilter(this);
    FPages->addTab(construction, QStr("Rerovazo"));
    auto* preview = new QWidget(FPages);
    preview->setObjectName("tsPreview");
    FPages->addTab(preview, QStr("Artikel-Vorschau"));
    main->addWidget(FPages);
    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) {
        // The index is read before Sync, because Sync clears the tree and deletes Item.
        FModel.TreeClick(Item->data(0, Qt::UserRole).toInt());
        Sync();
    });
    // A collapsed node is opened again at once, so the tree stays fully expanded.
    connect(FTree, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* Item) { Item->setExpanded(true); });
    connect(FTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { FPopup->popup(FTree->mapToGlobal(P)); });
    // Connected after both pages were added, so building the tabs reports no page change. Index 1
    // is the preview page.
    connect(FPages, &QTabWidget::currentChanged, this,
            [this](int Index) { FModel.PreviewPageShown(Index == 1); });
    // The popup and the buttons must exist before the first Sync, which uses FDimArt without a
    // null check.
    BuildPopup();
    BuildButtons();
    Sync();
}

void TRerovazoPanel::PrepareLM() {
    LanguageFormRegistry().Add(this, [this](QWidget*) {
        // The model is brought up to date first, so that Sync shows the translated texts.
        FModel.AfterTranslation();
        Sync();
    });
}

void TRerovazoPanel::BuildPopup() {
    FPopup = new QMenu(this);
    FPopup->setObjectName("IndiPopup");
    auto add = [this](const char* Caption, std::function<void()> Action) {
        QAction* a = FPopup->addAction(QStr(Caption));
        // Action is captured by value, since the connection outlives this call.
        connect(a, &QAction::triggered, this, [this, Action] {
            Action();
            Sync();
        });
    };
    add("Standard als Vorlage", [this] { FModel.StandardAlsVorlage(); });
    add("Kopieren", [this] { FModel.Kopieren(); });
    add("Einzeln Löschen", [this] { FModel.EinzelnLoeschen(); });
    add("Alles Löschen", [this] { FModel.AllesLoeschen(); });
    // Saving a pattern and clearing the favourites belong to the selection tree.
    FPopup->addAction(QStr("als Muster speichern"));
    FPopup->addSeparator();
    FPopup->addAction(QStr("Favoriten löschen"));
}

void TRerovazoPanel::BuildButtons() {
    auto* row = new QHBoxLayout;
    auto* back = new QPushButton(QStr("OK"), this);
    back->setObjectName("bBack");
    back->setToolTip(QStr("Beenden und zurück zu den BasisStandardeinstellungen"));
    connect(back, &QPushButton::clicked, this, [this] {
        FModel.Back();
        Sync();
    });
    auto* reset = new QPushButton(QStr("Reset"), this);
    reset->setObjectName("bReset");
    connect(reset, &QPushButton::clicked, this, [this] {
        FModel.Reset();
        Sync();
    });
    FDimArt = new QPushButton(QStr("Dim."), this);
    FDimArt->setObjectName("bDimArt");
    row->addWidget(back);
    row->addWidget(reset);
    row->addWidget(FDimArt);
    // The cast relies on the constructor having installed a QVBoxLayout as the panel's layout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

bool TRerovazoPanel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FEdit && Event->type() == QEvent::MouseButtonDblClick) {
        // The model works on its own copy of the text, so what was typed must be stored before the
        // double click is handled.
        FModel.EdIndiTVText = FEdit->text().toStdString();
        FModel.EdIndiTVDblClick();
        Sync();
        // The event is consumed, so the line edit does not also select the word under the mouse.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TRerovazoPanel::Sync() {
    {
        // Clearing and refilling must not fire the tree's signals, or the handlers would run on a
        // half-built tree.
        const QSignalBlocker block(FTree);
        FTree->clear();
        std::vector<QTreeWidgetItem*> items;
        for (size_t i = 0; i < FModel.TreeNodes.size(); ++i) {
            const TConsoleTreeNode& n = FModel.TreeNodes[i];
            // A parent must stand before its children in TreeNodes. With two items built,
            // ParentNode 1 finds its item, while -1 or 5 makes the node a top-level one.
            QTreeWidgetItem* item =
                n.ParentNode >= 0 && n.ParentNode < static_cast<int>(items.size())
                    ? new QTreeWidgetItem(items[n.ParentNode])
                    : new QTreeWidgetItem(FTree);
            item->setText(0, QStr(n.Text));
            item->setData(0, Qt::UserRole, static_cast<int>(i));
            items.push_back(item);
        }
        FTree->expandAll();
        // An index outside the list leaves the rebuilt tree without a current item.
        if (FModel.Selected >= 0 && FModel.Selected < static_cast<int>(items.size())) {
            FTree->setCurrentItem(items[FModel.Selected]);
        }
    }
    FEdit->setText(QStr(FModel.EdIndiTVText));
    FEdit->setVisible(FModel.EdIndiTVVisible);
    // Right-aligned in the tree with 2 pixels of overhang: a tree 300 wide and an edit 100 wide
    // give x = 202.
    FEdit->move(FTree->width() - FEdit->width() + 2, 1);
    FDimArt->setVisible(FModel.DimArtVisible);
    // The page stays enabled while it is active, because disabling the current tab would make the
    // tab widget switch away from it.
    FPages->setTabEnabled(1, FModel.PreviewPageEnabled || FModel.PreviewPageActive);
}
