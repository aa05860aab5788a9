// The selection tree's widgets over the model of both item editors.
#include "AuswahlBaum.Gui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "RtlStrings.h"
#include "SysWin.Messages.h"
#include "SysGuiApp.Gui.h"

namespace {

// Qt::UserRole itself holds the image index, so the node address takes the next role.
constexpr int NodeRole = Qt::UserRole + 1;

// An item carries only the address of its model node, so the result is usable only as long as the
// model keeps that node. An item without the role data gives null.
const TAuswahlNode* NodeOf(const QTreeWidgetItem* Item) {
    return Item ? reinterpret_cast<const TAuswahlNode*>(Item->data(0, NodeRole).value<quintptr>())
                : nullptr;
}
} // namespace

// The layout must exist before the Build methods run, because each appends its row to it, and
// their order is the order on screen. The tree stays empty and no raster button is pressed until
// Sync and ShowRaster are called.
TAuswahlBaumView::TAuswahlBaumView(TAuswahlBaum& Tree, QWidget* Parent)
    : QWidget(Parent), FTree(Tree) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildRasterRow();
    FView = new QTreeWidget(this);
    FView->setObjectName("tvAuswahl");
    FView->setToolTip(QStr(TranslateText("Auswahlbaum Trivex-Komponenten")));
    FView->setHeaderHidden(true);
    FView->installEventFilter(this);
    layout->addWidget(FView, 1);
    connect(FView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* Item) { emit Previewed(NodeOf(Item)); });
    BuildExchangeRow();
    // Without this row FArtNrEdit and FArtNrButton stay null, and so do the results of their
    // accessors.
    if (FTree.Params().Editor == aeKonsole) {
        BuildSearchRow();
    }
}

void TAuswahlBaumView::BuildRasterRow() {
    auto* row = new QHBoxLayout();
    // A button group is exclusive by default, so checking one raster button releases the others.
    auto* group = new QButtonGroup(this);
    for (int r : {16, 25, 40, 50}) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStr("spB" + IntToStr(r)));
        b->setText(QString::number(r));
        b->setToolTip(QStr(TranslateText("Trivex-Raster " + IntToStr(r) + " ein/aus")));
        b->setCheckable(true);
        group->addButton(b);
        row->addWidget(b);
        FRasterButtons[r] = b;
        // The signal is clicked and not toggled, so the setChecked in ShowRaster does not lead
        // back into SwitchRaster.
        connect(b, &QToolButton::clicked, this, [this, r] { SwitchRaster(r); });
    }
    FQem = new QCheckBox(QStr(TranslateText("Qem")), this);
    FQem->setObjectName("cbQem");
    row->addWidget(FQem);
    row->addStretch(1);
    // Here toggled is used, so a change of the box from code also reaches the model and rebuilds
    // the tree.
    connect(FQem, &QCheckBox::toggled, this, [this](bool On) {
        FTree.Qem = On;
        RebuildTree();
    });
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void TAuswahlBaumView::BuildExchangeRow() {
    auto* row = new QHBoxLayout();
    FSGrid = new QComboBox(this);
    FSGrid->setObjectName("cbSGrid");
    FSGrid->setToolTip(QStr(TranslateText("Suchraster")));
    // SearchRaster converts the entry's text to the number, so entries must be plain integers.
    // Index 1 below preselects 25.
    FSGrid->addItems({"16", "25", "40", "50"});
    FSGrid->setCurrentIndex(1);
    FGridChange = new QPushButton(QStr("oo OO "), this);
    FGridChange->setObjectName("bGridChange");
    FGridChange->setToolTip(QStr(TranslateText("alle Artikel im Suchraster austauschen ")));
    row->addWidget(FSGrid);
    row->addWidget(FGridChange);
    row->addStretch(1);
    connect(FGridChange, &QPushButton::clicked, this,
            [this] { emit GridChangeClicked(SearchRaster()); });
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void TAuswahlBaumView::BuildSearchRow() {
    auto* row = new QHBoxLayout();
    FArtNrEdit = new QLineEdit(this);
    FArtNrEdit->setObjectName("eSearchArtNr");
    FArtNrEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), FArtNrEdit));
    FArtNrButton = new QPushButton(QStr(TranslateText("Suchen")), this);
    FArtNrButton->setObjectName("bSearchArtNr");
    row->addWidget(FArtNrEdit);
    row->addWidget(FArtNrButton);
    connect(FArtNrButton, &QPushButton::clicked, this, [this] { SearchArtNr(); });
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// Gives null for a raster without a button; ShowRaster then leaves the buttons as they are.
QToolButton* TAuswahlBaumView::RasterButton(int Raster) const {
    auto it = FRasterButtons.find(Raster);
    return it == FRasterButtons.end() ? nullptr : it->second;
}

int TAuswahlBaumView::SearchRaster() const {
    return FSGrid->currentText().toInt();
}

void TAuswahlBaumView::ShowRaster() {
    if (QToolButton* b = RasterButton(FTree.Raster())) {
        b->setChecked(true);
    }
}

void TAuswahlBaumView::SwitchRaster(int Raster) {
    // A click on the button already pressed ends here, so the tree keeps its open branches.
    if (Raster == FTree.Raster()) {
        return;
    }
    // Sync reuses the items of unchanged nodes together with their open state, so the collapsing
    // has to be done explicitly.
    FView->collapseAll();
    FTree.SwitchRaster(Raster);
    ShowRaster();
    Sync();
}

void TAuswahlBaumView::RebuildTree() {
    FView->collapseAll();
    // Items hold node addresses, which a rebuild may replace, so Sync has to follow before an
    // item's node is used again.
    FTree.Rebuild();
    Sync();
}

// ---- items -----------------------------------------------------------------------------------

QTreeWidgetItem* TAuswahlBaumView::NewItem(const TAuswahlNode& Node) {
    auto* item = new QTreeWidgetItem(QStringList{QStr(Node.Text)});
    item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&Node)));
    item->setData(0, Qt::UserRole, Node.ImageIndex);
    // The recursion builds the whole subtree. The returned item has no parent yet, and the caller
    // must insert it to hand over ownership.
    for (const auto& c : Node.Children) {
        item->addChild(NewItem(*c));
    }
    return item;
}

// Compares items and nodes position by position, by address and not by text. With items A, B, C
// and model nodes A, C, D, item A is kept; at position 1 B differs from C, so B and C are deleted
// and C and D are made anew. C thereby loses its open state although its node still exists.
void TAuswahlBaumView::SyncChildren(QTreeWidgetItem* Item, const TAuswahlNode& Node) {
    const int count = static_cast<int>(Node.Children.size());
    for (int i = 0; i < count; ++i) {
        const TAuswahlNode& child = *Node.Children[i];
        if (i < Item->childCount() && NodeOf(Item->child(i)) == &child) {
            Item->child(i)->setText(0, QStr(child.Text));
            SyncChildren(Item->child(i), child);
            continue;
        }
        // from the first node that differs on, the items are made anew
        while (Item->childCount() > i) {
            // takeChild only detaches the item, so it must be deleted here, which frees its
            // subtree too. The following items move up, hence the constant index.
            delete Item->takeChild(i);
        }
        QList<QTreeWidgetItem*> items;
        for (int j = i; j < count; ++j) {
            items << NewItem(*Node.Children[j]);
        }
        Item->addChildren(items);
        return;
    }
    // Reached only when every model child matched an item; what remains behind them is surplus.
    while (Item->childCount() > count) {
        delete Item->takeChild(count);
    }
}

// The model's root stands for the invisible root item, so only its descendants appear in the tree.
void TAuswahlBaumView::Sync() {
    SyncChildren(FView->invisibleRootItem(), FTree.Root());
}

const TAuswahlNode* TAuswahlBaumView::SelectedNode() const {
    return NodeOf(FView->currentItem());
}

// Walks all items, including those in collapsed branches. A node without an item leaves the
// current selection unchanged.
void TAuswahlBaumView::SelectNode(const TAuswahlNode* Node) {
    QTreeWidgetItemIterator it(FView);
    for (; *it; ++it) {
        if (NodeOf(*it) == Node) {
            FView->setCurrentItem(*it);
            FView->scrollToItem(*it);
            return;
        }
    }
}

void TAuswahlBaumView::SearchArtNr() {
    FArtNrButton->setEnabled(false);
    if (const TAuswahlNode* found = FTree.FindByArtNr(FArtNrEdit->text().toStdString())) {
        // Focus goes to the tree so that the arrow keys continue from the article found. Without a
        // match, selection and focus stay as they were.
        SelectNode(found);
        FView->setFocus();
    }
    FArtNrButton->setEnabled(true);
}

bool TAuswahlBaumView::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FView && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // the preview shows the entry the key leaves, before the selection moves
            emit Previewed(SelectedNode());
        }
    }
    // The key is passed on, so the tree still moves its selection after the signal.
    return QWidget::eventFilter(Watched, Event);
}
