// The information window.
#include "Info.Gui.h"

#include <algorithm>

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
// Keeps the order of the nodes, so a position found in the texts is also the index that Select
// expects.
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
    FSave->setObjectName("bSave");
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
    // A changed text invalidates the running search, so "Weitersuchen" stays disabled until
    // FindClick sets its state again.
    connect(FSearch, &QLineEdit::textChanged, this, [this] {
        FSearcher.TextChanged();
        FFindNext->setEnabled(false);
    });
}

TInfoForm::~TInfoForm() {
    // Lent panels are Qt children of the borrowing page and would otherwise stay behind there when
    // this window is destroyed.
    RestorePanels();
}

std::vector<QTreeWidgetItem*> TInfoForm::Nodes() const {
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        nodes.push_back(*it);
    }
    return nodes;
}

// Index must come from a search over the current tree, since it is not checked against the number
// of nodes.
void TInfoForm::Select(int Index) {
    QTreeWidgetItem* item = Nodes()[static_cast<size_t>(Index)];
    if (FTree->isEnabled()) {
        FTree->setFocus();
    }
    FTree->setCurrentItem(item);
    FTree->scrollToItem(item);
}

// Starts a new search. The state of "Weitersuchen" is updated after a miss too, so it follows the
// searcher and not an earlier hit.
void TInfoForm::FindClick() {
    int found = -1;
    const std::string text = StdStr(FSearch->text());
    if (FSearcher.Search(Texts(Nodes()), text, found)) {
        Select(found);
    }
    FFindNext->setEnabled(FSearcher.NextEnabled());
}

void TInfoForm::FindNextClick() {
    int found = -1;
    if (FSearcher.SearchNext(Texts(Nodes()), StdStr(FSearch->text()), found)) {
        Select(found);
    }
}

// Builds the tree in one pass, with parents holding the path to the last node. For indents 0, 1,
// 3, 1 and texts A, B, C, D: B goes under A, C is limited to depth 2 and goes under B, and D cuts
// the path back to A and becomes B's sibling.
void TInfoForm::LoadTreeLines(const TStringList& Lines) {
    FTree->clear();
    // Positions kept from an earlier search would refer to nodes that were just deleted.
    FSearcher.Reset();
    FTree->setRootIsDecorated(true);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    std::vector<QTreeWidgetItem*> parents; // the last node of each depth
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::string& line = Lines[i];
        // Each tab or blank counts as one level. A line without other characters yields npos,
        // which min turns into the line length, so substr gives an empty text.
        const size_t indent = std::min(line.find_first_not_of(" \t"), line.size());
        // a line deeper than one below the previous one hangs under that one
        const size_t depth = std::min(indent, parents.size());
        const QStringList text(QStr(line.substr(indent)));
        auto* node = depth == 0 ? new QTreeWidgetItem(FTree, text)
                                : new QTreeWidgetItem(parents[depth - 1], text);
        // Drops the deeper nodes of the previous branch, so that the new node lands at index
        // depth.
        parents.resize(depth);
        parents.push_back(node);
    }
}

void TInfoForm::LendPanels(QWidget* Page) {
    if (!Page) {
        return;
    }
    // Set before PlaceOnBorrower, which reads the page's size from it.
    FBorrower = Page;
    FTree->setParent(Page);
    FPanel->setParent(Page);
    FSave->setVisible(false);
    FFindNext->setEnabled(false);
    Page->installEventFilter(this);
    PlaceOnBorrower();
    // setParent hides a widget, so both have to be shown again explicitly.
    FTree->show();
    FPanel->show();
    // The tree fills the whole page, so the panel must be raised to lie above it.
    FPanel->raise();
}

// Needs a borrower. The order matters: the panel's left edge depends on the tree's new width and
// on the panel's own adjusted width.
void TInfoForm::PlaceOnBorrower() {
    FTree->setGeometry(FBorrower->rect());
    FPanel->adjustSize();
    FPanel->move(InfoDialogPanelLeft(FTree->width(), FPanel->width()), 0);
}

// Detaches from the page first, then moves the panels only if one of them is away, so repeated
// calls do no harm to the layout.
void TInfoForm::RestorePanels() {
    if (FBorrower) {
        FBorrower->removeEventFilter(this);
    }
    FBorrower = nullptr;
    if (FTree->parentWidget() == this && FPanel->parentWidget() == this) {
        return;
    }
    auto* box = static_cast<QVBoxLayout*>(layout());
    FTree->setParent(this);
    FPanel->setParent(this);
    // Inserting the tree at 0 and adding the panel at the end restores the constructor's order,
    // tree above panel.
    box->insertWidget(0, FTree);
    box->addWidget(FPanel);
    FSave->setVisible(true);
    FTree->show();
    FPanel->show();
}

bool TInfoForm::eventFilter(QObject* Watched, QEvent* Event) {
    // The lent panels are in no layout of the page, so each resize has to place them anew. The
    // event is still passed on.
    if (Watched == FBorrower && Event->type() == QEvent::Resize) {
        PlaceOnBorrower();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TInfoForm::Move(const QWidget* MainForm) {
    if (!MainForm) {
        return;
    }
    const QRect m = MainForm->frameGeometry();
    const TInfoPlacement p = InfoFormPlacement(m.left(), m.top(), m.width(), m.height());
    move(p.Left, p.Top);
    // Only the width follows the main window; the height stays as the user left it.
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
    // The main window may have moved since the last activation, so the position is taken again.
    // The panel's left edge is recomputed as well, while its top is kept.
    if (Event->type() == QEvent::WindowActivate) {
        Move(FMainForm);
        FPanel->move(InfoDialogPanelLeft(FTree->width(), FPanel->width()), FPanel->y());
    }
    return QWidget::event(Event);
}
