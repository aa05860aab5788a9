// The information window.
#include "Info.Gui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "SysColors.h"
#include "SysGuiApp.Gui.h"
#include "SysVCLColors.h"
#include "SysWin.Messages.h"

namespace {
// Keeps the order of Nodes, one text from column 0 per node, so a position the searcher finds in
// this list is also the node's index for Select.
std::vector<std::string> Texts(const std::vector<QTreeWidgetItem*>& Nodes) {
    std::vector<std::string> texts;
    for (const QTreeWidgetItem* n : Nodes) {
        texts.push_back(StdStr(n->text(0)));
    }
    return texts;
}
} // namespace

TInfoForm::TInfoForm(QWidget* Parent) : QWidget(Parent, Qt::Window) {
    setObjectName("InfoForm");
    setWindowTitle(QStr(TranslateText("Info")));
    FTree = new QTreeWidget(this);
    FTree->setObjectName("TVInfo");
    FTree->setHeaderHidden(true);
    FTree->setAutoExpandDelay(0);
    SetPanelColor(FTree, clCream);
    FPanel = new QWidget(this);
    FPanel->setObjectName("DialogPanel");
    FSave = new QPushButton(QStr(TranslateText("Speichern")), FPanel);
    FFind = new QPushButton(QStr(TranslateText("Suchen")), FPanel);
    FFindNext = new QPushButton(QStr(TranslateText("Weitersuchen")), FPanel);
    FSearch = new QLineEdit(FPanel);
    FSearch->setObjectName("eSuche");
    auto* buttons = new QHBoxLayout(FPanel);
    buttons->addWidget(FSave);
    buttons->addWidget(FSearch);
    buttons->addWidget(FFind);
    buttons->addWidget(FFindNext);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTree);
    layout->addWidget(FPanel);
    connect(FFind, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(FFindNext, &QPushButton::clicked, this, [this] { FindNextClick(); });
    // Any edit of the search text tells the searcher and locks "Weitersuchen" until FindClick asks
    // the searcher again.
    connect(FSearch, &QLineEdit::textChanged, this, [this] {
        FSearcher.TextChanged();
        FFindNext->setEnabled(false);
    });
}

// The iterator goes depth first, a parent before its children: a root A with child B, then a root
// C, give A, B, C, so a hit at index 1 is B.
std::vector<QTreeWidgetItem*> TInfoForm::Nodes() const {
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        nodes.push_back(*it);
    }
    return nodes;
}

// Index must come from a search over the tree as it stands now, since the nodes are collected
// afresh and the index is not checked.
void TInfoForm::Select(int Index) {
    QTreeWidgetItem* item = Nodes()[static_cast<size_t>(Index)];
    if (FTree->isEnabled()) {
        FTree->setFocus();
    }
    FTree->setCurrentItem(item);
    // Scrolling to the item also expands its collapsed parents, so a hit inside a closed branch
    // becomes visible.
    FTree->scrollToItem(item);
}

void TInfoForm::FindClick() {
    int found = -1;
    const std::string text = StdStr(FSearch->text());
    if (FSearcher.Search(Texts(Nodes()), text, found)) {
        Select(found);
    }
    // Asked after a miss too, so the button follows the searcher's state and not the last result.
    FFindNext->setEnabled(FSearcher.NextEnabled());
}

void TInfoForm::FindNextClick() {
    int found = -1;
    if (FSearcher.SearchNext(Texts(Nodes()), StdStr(FSearch->text()), found)) {
        Select(found);
    }
}

void TInfoForm::Move(const QWidget* MainForm) {
    if (!MainForm) {
        return;
    }
    // The frame geometry counts title bar and borders, so the placement starts from the main
    // window's outer edges.
    const QRect m = MainForm->frameGeometry();
    const TInfoPlacement p = InfoFormPlacement(m.left(), m.top(), m.width(), m.height());
    move(p.Left, p.Top);
    // Only the width follows the main window; the height stays as it was.
    resize(p.Width, height());
}

void TInfoForm::showEvent(QShowEvent* Event) {
    Move(FMainForm);
    FFindNext->setEnabled(false);
    if (FMainForm) {
        FMainForm->raise();
    }
    QWidget::showEvent(Event);
    if (isEnabled()) {
        setFocus();
    }
}

bool TInfoForm::event(QEvent* Event) {
    // The main window may have moved or been resized meanwhile, so each activation places this
    // window again.
    if (Event->type() == QEvent::WindowActivate) {
        Move(FMainForm);
        FPanel->move(InfoDialogPanelLeft(FTree->width(), FPanel->width()), FPanel->y());
    }
    return QWidget::event(Event);
}
