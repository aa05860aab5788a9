// The multi-frame builder's window.
#include "FMFMain.Gui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FEditValue.Gui.h"
#include "FProp.Gui.h"
#include "FQvViewer.Gui.h"
#include "FViewer.Form.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "SysGuiApp.Gui.h"
#include "SysJobScheduler.h"
#include "SysWin.Messages.h"

// The port travels in a shared holder because a lambda owning the unique_ptr could not be copied.
// MF() relies on this factory producing a TMFMF.
TMFMFGui::TMFMFGui(std::unique_ptr<TMFModelPort> Port, QWidget* Parent)
    : TViewerFormGui(
          "View-QB",
          [P = std::make_shared<std::unique_ptr<TMFModelPort>>(std::move(Port))](
              std::unique_ptr<TDrawKernel> Kernel, TViewerForm::TTickCount TickCount) {
              std::unique_ptr<TMFModelPort> Own = std::move(*P);
              // A null port, which is the default argument, selects the model port TMFModelQvPort.
              if (!Own)
                  Own = std::make_unique<TMFModelQvPort>();
              return std::make_unique<TMFMF>(std::move(Kernel), std::move(TickCount),
                                             std::move(Own));
          },
          Parent) {
    FormCreate();
}

TMFMFGui::~TMFMFGui() {
    // The base's undocking must not reach back into this part of the window.
    MF().OnDockFaceWindow = nullptr;
    // With the callback cleared, the pages are undocked directly, while the members of this class
    // still exist; the base destructor runs only afterwards.
    DockFaceWindow(FaceDataWindow, this, false);
}

void TMFMFGui::changeEvent(QEvent* Event) {
    TViewerFormGui::changeEvent(Event);
    PassActivation(*this, *Event, MF(), &TMFMF::MFFormActivate, &TMFMF::MFFormDeactivate);
}

// Builds three rows whose tags start at FirstTag: 0 to 2 for moving, 3 to 5 for sizes and 6 to 8
// for turning. The tag goes to WBPlusMinus and, for rows with values, is also the index into
// RowLabels.
QWidget* TMFMFGui::MakeRows(const char* const Letters[3], int FirstTag, bool Values,
                            const char* Step, int StepKind) {
    auto* P = new QWidget(GLPanel());
    P->setAutoFillBackground(true);
    auto* G = new QGridLayout(P);
    G->setContentsMargins(1, 1, 1, 1);
    G->setSpacing(1);
    for (int K = 0; K < 3; ++K) {
        const int Tag = FirstTag + K;
        auto* L = new QLabel(Letters[K], P);
        L->setMinimumWidth(60);
        // RowLabels has six entries, so Values may be true only for tags 0 to 5. The turn rows
        // pass false and keep their plain letters.
        if (Values)
            RowLabels[Tag] = L;
        auto* Minus = new QPushButton("-", P);
        auto* Plus = new QPushButton("+", P);
        G->addWidget(L, K, 0);
        G->addWidget(Minus, K, 1);
        G->addWidget(Plus, K, 2);
        connect(Minus, &QPushButton::clicked, this, [this, Tag] { MF().WBPlusMinus(Tag, -1); });
        connect(Plus, &QPushButton::clicked, this, [this, Tag] { MF().WBPlusMinus(Tag, +1); });
    }
    auto* StepButton = new QPushButton(Step, P);
    G->addWidget(StepButton, 3, 0, 1, 3);
    // A negative kind, as the turn rows pass, leaves the button without a handler, so its caption
    // stays as given.
    if (StepKind >= 0) {
        connect(StepButton, &QPushButton::clicked, this, [this, StepButton, StepKind] {
            // The caption is read back from the core after the dialog, so it shows the step in
            // force whether or not the dialog changed it.
            MF().StepDialog(StepKind);
            StepButton->setText(
                QStr(FloatToStrDec3(StepKind == 0 ? MF().TxyzInc() : MF().SxyzInc())));
        });
    }
    return P;
}

void TMFMFGui::FormCreate() {
    // A point measured on the workpiece here goes into the chosen frame's adaptation.
    PickControls().OfferMode(vemMeasure);
    TreeView = new QTreeWidget(this);
    TreeView->setHeaderHidden(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree goes into the right panel if there is one, using its existing layout where
    // possible, because a widget can have only one layout.
    if (QWidget* Right = Form().RightPanel) {
        auto* L = Right->layout() ? Right->layout() : new QVBoxLayout(Right);
        L->addWidget(TreeView);
        Right->show();
    }
    static const char* const Size[] = {"L", "B", "H"};
    static const char* const Trans[] = {"X", "Y", "Z"};
    static const char* const Rot[] = {"RX", "RY", "RZ"};
    edTransform = new QLineEdit(GLPanel());
    edTransform->setReadOnly(true);
    // The order in this list is the order on screen from top to bottom, so the sizes stand above
    // the moves although their tags are higher.
    QWidget* Panels[] = {
        edTransform, MakeRows(Size, 3, true, "25", 1), MakeRows(Trans, 0, true, "25", 0),
        MakeRows(Rot, 6, false, "90", -1),
        BtnMerge = new QPushButton(QStr(TranslateText("Rahmen verschmelzen")), GLPanel())};
    int Top = 0;
    for (QWidget* P : Panels) {
        P->adjustSize();
        P->setGeometry(0, Top, 160, P->sizeHint().height());
        Top += P->height();
        P->show();
    }
    connect(BtnMerge, &QPushButton::clicked, this, [this] { MF().MergeClick(); });

    QMenu* Menu = Form().pmViewerContext;
    QAction* First = Menu->actions().isEmpty() ? nullptr : Menu->actions().first();
    auto* MaxSize = new QAction(QStr(TranslateText("Objekt auf volle Größe")), Menu);
    auto* Props = new QAction(QStr(TranslateText("Eigenschaften")), Menu);
    auto* DeleteAll = new QAction(QStr(TranslateText("Alle Eigenschaften löschen")), Menu);
    Menu->insertActions(First, {MaxSize, Props, DeleteAll});
    connect(MaxSize, &QAction::triggered, this, [this] { MF().MaxSizeClick(); });
    connect(Props, &QAction::triggered, this, [this] { MF().PropertiesClick(); });
    connect(DeleteAll, &QAction::triggered, this, [this] { MF().DeleteAllPropertiesClick(); });
    // The core is asked on each opening of the menu, so both entries match the state at that
    // moment.
    connect(Menu, &QMenu::aboutToShow, this, [this, Props, DeleteAll] {
        Props->setEnabled(MF().PropertiesEnabled());
        DeleteAll->setEnabled(MF().DeleteAllPropertiesEnabled());
    });

    TMFMF& C = MF();
    C.OnDockFaceWindow = [this](bool Dock) { DockFaceWindow(FaceDataWindow, this, Dock); };
    C.OnDock = [this](TObject* Panel) {
        if (QWidget* W = TBuilderDockPanel::WidgetOf(Panel))
            SetInternalApplication(W);
        else
            SetNoApplication();
    };
    C.OnEditValue = [this](const std::string& Prompt, double& Value, int Decimals) {
        return EditFloat(Prompt, Value, Decimals, this, 0, 0);
    };
    // The dialog exists only for this call. Its constructor connects it with its own core, whose
    // Edit works on the given properties and supplies the result.
    C.OnEditProperties = [this](TQvProperties& P) {
        TPropFormGui Dialog(JobScheduler(), this);
        return Dialog.Core().Edit(&P, nullptr);
    };
    C.OnTreeFilled = [this] { FillTree(); };
    C.OnRowsChanged = [this] { RefreshRows(); };
    // The core has chosen a node and the view follows. Without FMuted, setCurrentItem would
    // trigger currentItemChanged and send the choice back to the core. A node that is not in the
    // map clears the current item.
    C.OnTreeNodeSelected = [this](const TModelTreeNode* Node) {
        FMuted = true;
        const auto At = FItems.find(Node);
        TreeView->setCurrentItem(At == FItems.end() ? nullptr : At->second);
        FMuted = false;
    };
    C.OnFocusTree = [this] {
        if (TreeView->isVisible() && TreeView->isEnabled())
            TreeView->setFocus();
    };
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Item, QTreeWidgetItem*) {
                // Only changes made by the user go on to the core. If there is no current item,
                // the lookup fails and SelectNode gets null.
                if (FMuted)
                    return;
                const auto At = FNodes.find(Item);
                MF().SelectNode(At == FNodes.end() ? nullptr : At->second);
            });
    RefreshRows();
}

void TMFMFGui::RefreshRows() {
    for (int I = 0; I < 6; ++I)
        RowLabels[I]->setText(QStr(MF().Rows()[static_cast<std::size_t>(I)].Caption));
    edTransform->setText(QStr(MF().TransformText()).toUpper());
}

// Rebuilds the tree from the core's nodes and fills both lookup maps: FItems leads from node to
// item, FNodes back. They hold raw pointers, so the tree has to be filled again whenever the core
// replaces its nodes.
void TMFMFGui::FillTree() {
    FMuted = true;
    TreeView->clear();
    // The clear above has deleted the items, so the old entries must go before new ones are added.
    FItems.clear();
    FNodes.clear();
    // The function calls itself for the children, which a plain auto lambda could not do by name.
    std::function<void(const TModelTreeNode::TList&, QTreeWidgetItem*)> Add =
        [&](const TModelTreeNode::TList& Nodes, QTreeWidgetItem* Parent) {
            for (const auto& N : Nodes) {
                auto* Item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(TreeView);
                Item->setText(0, QStr(N->Text));
                FItems[N.get()] = Item;
                FNodes[Item] = N.get();
                Add(N->Children, Item);
                Item->setExpanded(ExpandsTreeNode(N->Data));
            }
        };
    Add(MF().TreeNodes(), nullptr);
    // The core's selection is restored while still muted, so that refilling does not count as a
    // choice by the user.
    const auto At = FItems.find(MF().SelectedNode());
    TreeView->setCurrentItem(At == FItems.end() ? nullptr : At->second);
    FMuted = false;
}
