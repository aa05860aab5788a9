// The individual base editor's window over its model.
#include "Indibase.Gui.h"

#include <QAction>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AuswahlBaum.Gui.h"
#include "FLanguageManager.Gui.h"
#include "GestalterUtils.Gui.h"
#include "GestalterUtils.h"
#include "Pathes.h"
#include "SysWin.Messages.h"
#include "SysGuiApp.Gui.h"

namespace {

// Item role for a node's position in the model's node list. Qt::UserRole itself carries the image
// index, so this role sits one above it.
constexpr int IndexRole = Qt::UserRole + 1;
constexpr const char* DragMime = "application/x-qv-indibase-node";
} // namespace

// ---- construction tree -----------------------------------------------------------------------

TConstructionTree::TConstructionTree(TIndibaseForm& Form, QWidget* Parent)
    : TBuilderDragTree(DragMime, IndexRole, Parent), FForm(Form) {
    setObjectName("TVConstruction");
    setToolTip(QStr(TranslateText(
        "Konstruktionsbaum [Standard als Vorlage mit PopUp und/oder Übernahme Auswahlbaum]")));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Reads back the number SyncConstruction stored in the item. An item without that data would read
// as 0, the first node, because an empty QVariant converts to 0, so new items have to set
// IndexRole.
int TConstructionTree::IndexOf(const QTreeWidgetItem* Item) {
    return Item ? Item->data(0, IndexRole).toInt() : -1;
}

// The model drags its own selection, so the tree's current item is handed over before StartDrag.
// With no current item the model gets -1. The returned index is the one the model holds after
// StartDrag.
int TConstructionTree::BeginDrag() {
    FForm.Model().SetSelected(IndexOf(currentItem()));
    FForm.Model().StartDrag();
    return FForm.Model().Selected();
}

// Shift and Ctrl are read from the event at each move, so pressing or releasing a key during the
// drag changes the command the model works out. Cursor is an output: the number the model's
// command and the verdict lead to.
bool TConstructionTree::MoveOver(int To, QDragMoveEvent* Event, int& Cursor) {
    const Qt::KeyboardModifiers keys = Event->modifiers();
    const bool accepted =
        FForm.Model().DragOver(To, keys & Qt::ShiftModifier, keys & Qt::ControlModifier);
    Cursor = TIndibaseEditor::DragCursor(FForm.Model().DragDropCmd(), accepted);
    // Only a positive cursor number is looked up as a picture slot. Slot 0 means there is no
    // picture for it, and the plain Qt move or forbidden shape shows the verdict instead.
    const int slot = Cursor > 0 ? GestalterUtilsGui::DragDropCursorSlot(Cursor) : 0;
    viewport()->setCursor(slot > 0 ? GestalterUtilsGui::DragDropCursor(slot)
                                   : QCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor));
    return accepted;
}

// Takes back the cursor that MoveOver put on the viewport; otherwise the drag picture would stay
// after the drag.
void TConstructionTree::DropEnded() {
    viewport()->unsetCursor();
}

// No target is passed: the model finishes the move from what StartDrag and the DragOver calls left
// in it.
void TConstructionTree::Dropped() {
    FForm.Model().Drop();
}

// ---- form ------------------------------------------------------------------------------------

TIndibaseForm::TIndibaseForm(QWidget* Parent) : QWidget(Parent) {
    setObjectName("IndibaseForm");
    setWindowTitle(QStr(TranslateText("Individual-Aufbau")));
    // The layout has to exist first, because the Build helpers fetch it through layout() and cast
    // it to QVBoxLayout. The order of the calls below is the order of the rows from top to bottom.
    auto* layout = new QVBoxLayout(this);
    BuildPages();
    BuildToolRow();
    FAuswahl = new TAuswahlBaumView(FModel.Tree, this);
    layout->addWidget(FAuswahl, 1);
    BuildAcceptButtons();
    BuildPopup();
    // Comes after the widgets are made, since the callbacks and connections set here use FPages,
    // FConstruction and FAuswahl.
    ConnectModel();
    // Only a default: the member is public, so a caller can put in another way of naming the file
    // and no dialog opens.
    AskTemplateFile = [this] { return AskTemplateFileByDialog(); };
}

TIndibaseForm::~TIndibaseForm() {
    // FModel is a member and is destroyed after this body, so the query is taken out of it while
    // the model is still whole.
    FModel.SetArtQuery(nullptr);
}

void TIndibaseForm::BuildPages() {
    FPages = new QTabWidget(this);
    FPages->setObjectName("pcFreeStyle");
    FPages->setTabPosition(QTabWidget::East);
    FConstruction = new TConstructionTree(*this, FPages);
    FPages->addTab(FConstruction, QStr(TranslateText("FreeStyle")));
    FPreviewPage = new QWidget(FPages);
    FPreviewPage->setObjectName("tsPreview");
    FPages->addTab(FPreviewPage, QStr(TranslateText("Artikel-Vorschau")));
    // The preview tab starts locked. AcceptFrom and the ExecPreviewer callback open or lock it
    // again by the model's PreviewEnabled.
    FPages->setTabEnabled(1, false);
    static_cast<QVBoxLayout*>(layout())->addWidget(FPages, 1);
    // Page 1 is the preview. The comparison with the model's flag lets show and hide run only on a
    // real change, and the flag is set before the call, so code reached from there already sees
    // the new state.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int Page) {
        const bool preview = Page == 1;
        if (preview == FModel.PreviewPageActive) {
            return;
        }
        FModel.PreviewPageActive = preview;
        preview ? FModel.PreviewShow() : FModel.PreviewHide();
    });
    // ConstructionClick takes no index, so the clicked node must be made the model's selection
    // first.
    connect(FConstruction, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) {
        FModel.SetSelected(TConstructionTree::IndexOf(Item));
        FModel.ConstructionClick();
    });
}

void TIndibaseForm::BuildToolRow() {
    auto* row = new QHBoxLayout();
    FChangePFS = new QComboBox(this);
    FChangePFS->setObjectName("cbChangePFS");
    FChangePFS->setToolTip(QStr(TranslateText("Tauschprofil")));
    // The order of these entries is part of the logic: the click handler below casts the list
    // position plus one to TProfileTarget. Choosing "Strivon", position 1, gives the value 2, so a
    // new entry must match the enumeration.
    FChangePFS->addItems({"QEM", "Strivon", "Torbal"});
    auto* change = new QPushButton(QStr("Q S T"), this);
    change->setObjectName("bChangePFS");
    change->setToolTip(
        QStr(TranslateText("alle Profile und Artikel gegen neues Profil austauschen")));
    auto* reset = new QPushButton(QStr(TranslateText("Reset")), this);
    reset->setObjectName("bReset");
    row->addWidget(FChangePFS);
    row->addWidget(change);
    row->addStretch(1);
    row->addWidget(reset);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(change, &QPushButton::clicked, this, [this] {
        FModel.ExchangeProfiles(static_cast<TProfileTarget>(FChangePFS->currentIndex() + 1));
    });
    connect(reset, &QPushButton::clicked, this, [this] { FModel.Reset(); });
}

void TIndibaseForm::BuildAcceptButtons() {
    struct TButton {
        const char* Name;
        const char* Hint;
        int Tag;
    };
    // The table is static because the click handlers keep a reference to their row and run long
    // after this method has returned. The tag and the name both go to the model, so renaming a
    // button also changes what AcceptEntry receives.
    static const TButton buttons[] = {
        {"bIns1", "Einfügen", 1},
        {"bIns2", "untergeordnet Einfügen", 2},
        {"bIns3", "hierarchisch Einfügen", 3},
        {"bRep", "Ersetzen", 4},
        {"bDel", "Löschen", 5},
    };
    auto* row = new QHBoxLayout();
    for (const TButton& b : buttons) {
        auto* button = new QPushButton(QStr(TranslateText(b.Hint)), this);
        button->setObjectName(b.Name);
        button->setToolTip(QStr(TranslateText(b.Hint)));
        button->setProperty("Tag", b.Tag);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, &b] { AcceptFrom(b.Tag, b.Name, FAuswahl->SelectedNode()); });
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void TIndibaseForm::BuildPopup() {
    FPopup = new QMenu(this);
    FPopup->setObjectName("IndiPopup");
    // Adds a translated entry and returns its action, so that a caller can keep it, as is done for
    // FClearFavorites. An empty Action is not connected, since calling an empty std::function
    // throws.
    auto add = [this](const char* Text, std::function<void()> Action) {
        QAction* a = FPopup->addAction(QStr(TranslateText(Text)));
        if (Action) {
            connect(a, &QAction::triggered, this, std::move(Action));
        }
        return a;
    };
    add("Standard als Vorlage", [this] { FModel.StandardAlsVorlage(); });
    add("Kopieren", nullptr);
    add("Einzeln Löschen", [this] { FModel.EinzelnLoeschen(); });
    add("Alles Löschen", [this] { FModel.AllesLoeschen(); });
    add("als Muster speichern", [this] { SaveTemplate(); });
    FPopup->addSeparator();
    // Clearing changes the tree's data only; the view shows it after Sync.
    FClearFavorites = add("Favoriten löschen", [this] {
        FModel.Tree.ClearFavorites();
        FAuswahl->Sync();
    });
    connect(FPopup, &QMenu::aboutToShow, this, [this] { UpdatePopup(); });
    FConstruction->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in the coordinates of its viewport, so the viewport does the
    // mapping to the screen. Mapping through the tree itself would shift the menu by the frame.
    connect(FConstruction, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        FPopup->popup(FConstruction->viewport()->mapToGlobal(At));
    });
}

// Gives the model its way to the window: it calls these functions instead of knowing any widget.
// They capture this, so they are valid only as long as the form lives.
void TIndibaseForm::ConnectModel() {
    FModel.SendFS = [](TFSBuilderCommand Cmd, const TStringList* Lines, int Param) {
        // ExecFSBuilder takes a list it may change, while Lines is const. It therefore gets a
        // copy, and a null Lines stays a null pointer rather than becoming an empty list.
        TStringList copy;
        if (Lines) {
            copy.Assign(*Lines);
        }
        TGestalterUtils::ExecFSBuilder(Cmd, Lines ? &copy : nullptr, Param);
    };
    FModel.ExecPreviewer = [this](const std::string& Text) {
        TGestalterUtils::ExecPreviewer(nullptr, Text);
        // The tab follows PreviewEnabled after the previewer call, so it shows the state that call
        // leaves behind.
        FPages->setTabEnabled(1, FModel.PreviewEnabled);
    };
    FModel.OnTreeChanged = [this] { SyncConstruction(); };
    FModel.FocusConstruction = [this] {
        // A hidden or disabled tree is left alone, so the model can ask for the focus at any time
        // without pulling it into a window that is not shown.
        if (isVisible() && FConstruction->isEnabled()) {
            FConstruction->setFocus();
        }
    };
    TAuswahlBaum::TFormHooks& hooks = FModel.Tree.Hooks;
    // Detaching switches the policy off, so no menu request is signalled and the popup stays
    // closed; attaching restores the policy BuildPopup set.
    hooks.DetachMenu = [this] { FConstruction->setContextMenuPolicy(Qt::NoContextMenu); };
    hooks.AttachMenu = [this] { FConstruction->setContextMenuPolicy(Qt::CustomContextMenu); };
    hooks.Caption = [this] { return windowTitle().toStdString(); };
    hooks.SetCaption = [this](const std::string& Text) { setWindowTitle(QStr(Text)); };
    // A preview from the selection tree takes the same path as the buttons, with tag -1 to tell it
    // from their tags 1 to 5.
    connect(FAuswahl, &TAuswahlBaumView::Previewed, this,
            [this](const TAuswahlNode* Node) { AcceptFrom(-1, "tvAuswahl", Node); });
    connect(FAuswahl, &TAuswahlBaumView::GridChangeClicked, this,
            [this](int SearchRaster) { FModel.ExchangeRaster(SearchRaster); });
}

// Common path of the accept buttons and the selection tree's preview. The model acts first, then
// the tab lock and the tree are brought in line with what it changed.
void TIndibaseForm::AcceptFrom(int Tag, const std::string& Name, const TAuswahlNode* Node) {
    FModel.AcceptEntry(Tag, Name, Node);
    FPages->setTabEnabled(1, FModel.PreviewEnabled);
    // a new favourite shows at once
    FAuswahl->Sync();
}

void TIndibaseForm::PrepareLM() {
    // The handler is registered under this window. The model renews its texts first, then the view
    // reads them.
    LanguageFormRegistry().Add(this, [this](QWidget*) {
        FModel.AfterTranslation();
        FAuswahl->Sync();
    });
}

void TIndibaseForm::DoActivate() {
    // An empty system path leaves the template folder as it was. The folder is set before the
    // model's activation so that the activation already works with it.
    if (!PathSettings().SystemPath.empty()) {
        FModel.Tree.TemplateFolder = PathSettings().SystemPath;
    }
    FModel.DoActivate();
    FAuswahl->ShowRaster();
    FAuswahl->Sync();
}

// Builds the whole tree again, which keeps items[i] the item of node i. A parent must therefore
// stand before its children in the list, as items[n.Parent] is read unchecked. Parents -1, 0, 0
// give one root with two children.
void TIndibaseForm::SyncConstruction() {
    FConstruction->clear();
    std::vector<QTreeWidgetItem*> items;
    const std::vector<TConstructionNode>& nodes = FModel.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TConstructionNode& n = nodes[i];
        auto* item = new QTreeWidgetItem(QStringList{QStr(n.Text)});
        item->setData(0, IndexRole, static_cast<int>(i));
        item->setData(0, Qt::UserRole, n.ImageIndex);
        if (n.Parent >= 0) {
            items[n.Parent]->addChild(item);
        } else {
            FConstruction->addTopLevelItem(item);
        }
        items.push_back(item);
    }
    FConstruction->expandAll();
    // A negative index means none; any other must lie within the node list. The scroll to the top
    // node comes last, because setting the current item can scroll the tree by itself.
    if (FModel.Selected() >= 0) {
        FConstruction->setCurrentItem(items[FModel.Selected()]);
    }
    if (FModel.TopIndex() >= 0) {
        FConstruction->scrollToItem(items[FModel.TopIndex()], QAbstractItemView::PositionAtTop);
    }
}

void TIndibaseForm::UpdatePopup() {
    FClearFavorites->setEnabled(!FModel.Tree.FavoritesList().empty());
}

void TIndibaseForm::SaveTemplate() {
    // An unset AskTemplateFile counts as cancelled, just like an empty answer, and nothing is
    // written.
    const std::string file = AskTemplateFile ? AskTemplateFile() : std::string();
    if (file.empty()) {
        return;
    }
    FModel.SaveAsTemplate(file);
    FAuswahl->Sync();
}

std::string TIndibaseForm::AskTemplateFileByDialog() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("tpl");
    dialog.setNameFilter("Rerovazo-Muster (*.tpl)");
    dialog.setDirectory(QStr(FModel.Tree.TemplateFolder));
    dialog.setSizeGripEnabled(true);
    // Both a cancelled dialog and an empty selection end in the empty string, which SaveTemplate
    // reads as cancelled.
    if (!GestalterUtilsGui::DialogExecute(window(), &dialog, 0, 0) ||
        dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front().toStdString();
}
