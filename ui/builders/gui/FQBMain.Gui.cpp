// The standard builder's window (see FQBMain.Gui.h).
#include "FQBMain.Gui.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "FProp.Gui.h"
#include "FViewer.Form.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "GlobalQv.h"
#include "ModelQv.h"

namespace {

// Builds the builder's window on top of the viewer form and keeps its controls in step with the
// core TQBMF. The constructor hands the base a factory for the core and then runs FormCreate,
// which makes the structure tree and option pages, connects them and sets the core's callbacks. A
// user's change in a control goes into QB().Options(), and ShowBuilderOptions brings the options
// back with the controls' signals blocked. FillTree mirrors the core's nodes as tree items and
// fills two maps, through which selection travels in both directions. FMuted is set while the
// program itself changes the tree, so that the core doesn't get its own selection reported back.
QCheckBox* Box(QWidget* Parent, QLayout* Layout, const char* Name, const char* Caption) {
    auto* c = new QCheckBox(QString::fromUtf8(Caption), Parent);
    c->setObjectName(Name);
    Layout->addWidget(c);
    return c;
}

// Owner becomes the parent, so pcOptions must exist before a page maker runs. Tag is kept as the
// dynamic property "tag" and has to be read by that name.
QWidget* Page(QTabWidget* Owner, const char* Name, int Tag) {
    auto* p = new QWidget(Owner);
    p->setObjectName(Name);
    p->setProperty("tag", Tag);
    return p;
}

// The tree drops the keys that turn the view.
class TChangeViewKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // key() names the key without its modifiers, so Ctrl+C is dropped along with a plain C. The
    // true ends the delivery here, before the tree's own search by typed letters sees the key.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(Event)->key()) {
            case Qt::Key_C:
            case Qt::Key_X:
            case Qt::Key_Y:
            case Qt::Key_Z:
                return true;
            default:
                break;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }
};

// The rebuild's window keeps the designer's input from the other windows while its steps let
// events run. Not by modality: the window system's close of the main window would be dropped
// then before the program sees it.
class TRebuildProgressGui : public TIterationProgressGui {
public:
    using TIterationProgressGui::TIterationProgressGui;

protected:
    // While it shows, however it was hidden. It takes the activation and gives it back, as a
    // modal window does: the field left for the build ends its edit, and the next keys reach
    // the window they were typed into.
    void showEvent(QShowEvent* Event) override {
        // Set on the application, the filter sees the events of objects in all windows before they
        // do. That is why it is installed only from show to hide.
        qApp->installEventFilter(this);
        // Read before activateWindow() below, which would make this window the answer. It is null
        // when no window of the program is active.
        FActiveBefore = QApplication::activeWindow();
        TIterationProgressGui::showEvent(Event);
        activateWindow();
    }
    void hideEvent(QHideEvent* Event) override {
        qApp->removeEventFilter(this);
        TIterationProgressGui::hideEvent(Event);
        // Null when no window was active at the show, or when that window has been deleted since;
        // the activation is then left to the window system.
        if (FActiveBefore) {
            FActiveBefore->activateWindow();
        }
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // a question asked during the run is answered
        auto* w = qobject_cast<QWidget*>(Watched);
        // Input is held back when its target is a widget outside this window and outside the
        // active modal one. A click on the tree is dropped, as its window() is the main window. A
        // click on Cancel passes, as window() is this, and so does one in a message box opened
        // during the run. Targets that aren't widgets pass, since the cast gives null.
        if (IsInput(Event->type()) && w && w->window() != this &&
            w->window() != QApplication::activeModalWidget()) {
            // Accepted as well as filtered, so that Qt doesn't offer the event to the parent
            // widget next. An accepted ShortcutOverride also keeps the key from being tried as a
            // shortcut.
            Event->accept();
            return true;
        }
        // What isn't input goes on as usual, Paint and Close among it, so the other windows are
        // still drawn and can be asked to close.
        return TIterationProgressGui::eventFilter(Watched, Event);
    }

private:
    // A guarded pointer, because events run between show and hide and the window may be deleted
    // meanwhile.
    QPointer<QWidget> FActiveBefore;
    // Shortcuts come as events of their own, so holding back KeyPress alone would still let a menu
    // command start during the build. A type missing from this list reaches the other windows.
    static bool IsInput(QEvent::Type T) {
        switch (T) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

// The factory makes a TQBMF, which is what allows QB() to cast Core() without a check. Scheduler
// is kept by reference, in the core's factory and in FScheduler, and must outlive the window.
TQBMFGui::TQBMFGui(TJobScheduler& Scheduler, TPortFactory MakePort, QWidget* Parent)
    : TQvViewerFormGui(
          "View-QB",
          [&Scheduler, MakePort](std::unique_ptr<TDrawKernel> Kernel,
                                 TViewerForm::TTickCount TickCount) {
              // An empty MakePort falls back to the program-wide model. That model is dereferenced
              // at once, so it must exist before a window is made without a factory.
              std::unique_ptr<TQBModelPort> port =
                  MakePort ? MakePort() : std::make_unique<TQBModelQvPort>(*TGlobalQv::Model());
              return std::make_unique<TQBMF>(std::move(Kernel), std::move(TickCount), Scheduler,
                                             std::move(port));
          },
          Parent),
      FScheduler(Scheduler) {
    // Runs in the body, after the base has been constructed, because it already calls Form() and
    // QB().
    FormCreate();
}

// The order matters: the page makers fill the control pointers that WireOptions and
// ShowBuilderOptions then use without a null check.
void TQBMFGui::FormCreate() {
    setWindowTitle("Qv-Builder");
    tvStructure = new QTreeWidget(this);
    tvStructure->setObjectName("tvStructure");
    tvStructure->setHeaderHidden(true);
    tvStructure->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvStructure->installEventFilter(new TChangeViewKeyFilter(tvStructure));
    // Without a right panel the tree remains a child of this window, outside any layout.
    if (QWidget* right = Form().RightPanel) {
        // A widget can have only one layout, so one that the panel already has is used again.
        auto* layout = right->layout() ? right->layout() : new QVBoxLayout(right);
        layout->addWidget(tvStructure);
        right->show();
    }

    // Only holds the pages while they are built, and stays hidden. From AddParameterPages on they
    // are looked up in the form's pcViewer, as SetTabShown does.
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName("pcOptions");
    pcOptions->hide();
    pcOptions->addTab(MakeDeaPage(), "DEA");
    pcOptions->addTab(MakeIndiconsPage(), "Rerovazo");
    pcOptions->addTab(MakeVjkPage(), "VJQ/XQJ");
    pcOptions->addTab(MakeDevelopPage(), "Qv-Entwicklungsparameter");
    pcOptions->addTab(MakeCollisionPage(), QString::fromUtf8("Kollisionsprüfung"));
    AddParameterPages(pcOptions);
    // Has to come after AddParameterPages: SetTabShown passes over a page it doesn't find in
    // pcViewer, and the tab would stay visible.
    SetTabShown(tsCollision, false);
    PickControls().OfferMode(vemMeasure);
    PickControls().OfferMode(vemComment);
    WireOptions();
    BuildToolMenus();
    // Called directly for the values the core already holds, since OnBuilderOptionsRead is only
    // set further down.
    ShowBuilderOptions();

    TQBMF& qb = QB();
    // The pages the user reaches; the others stay as they are.
    qb.OnParameterPagesVisible = [this](bool Visible) {
        SetTabShown(tsDEA, Visible);
        SetTabShown(tsVJK, Visible);
    };
    RebuildProgress = new TRebuildProgressGui(this);
    RebuildProgress->OnCancel = [this] { QB().CancelRebuild(); };
    qb.RebuildProgressView = RebuildProgress;
    // Rebuild and export share one window, so its Cancel goes to CancelRebuild in either case.
    qb.ViewExport().ProgressView = RebuildProgress;
    qb.OnDock = [this](TObject* Panel) {
        if (QWidget* w = TBuilderDockPanel::WidgetOf(Panel)) {
            SetInternalApplication(w);
        } else {
            SetNoApplication();
        }
    };
    // Qt keeps override cursors on a stack, so each call with true needs exactly one with false.
    // After true, true, false the wait cursor would still be there.
    qb.OnHourglass = [](bool Busy) {
        if (Busy) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QGuiApplication::restoreOverrideCursor();
        }
    };
    qb.OnClipboardText = [](const std::string& Text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
    };
    qb.OnBuilderOptionsRead = [this] { ShowBuilderOptions(); };
    qb.OnTreeFilled = [this] { FillTree(); };
    qb.OnEditProperties = [this](TQvProperties& Props) {
        // The dialog lives only for this call, so Edit must be finished with it and with Props
        // when it returns.
        TPropFormGui dialog(FScheduler, this);
        return dialog.Core().Edit(&Props, nullptr);
    };
    qb.OnTreeNodeSelected = [this](const TModelTreeNode* Node) {
        // setCurrentItem emits currentItemChanged before it returns, so the flag needs to be set
        // only around this call. Without it the selection would go back to the core as if the user
        // had made it.
        FMuted = true;
        tvStructure->setCurrentItem(ItemOf(Node));
        FMuted = false;
    };
    qb.OnFocusTree = [this] {
        if (tvStructure->isVisible() && tvStructure->isEnabled()) {
            tvStructure->setFocus();
        }
    };
    connect(tvStructure, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* Item, QTreeWidgetItem*) {
                if (!FMuted) {
                    // Item is null when the tree loses its current item. It isn't in the map then,
                    // and the core is told of a null node, meaning no selection.
                    const auto at = FNodes.find(Item);
                    QB().TreeSelectionChanged(at == FNodes.end() ? nullptr : at->second);
                }
            });
    connect(tvStructure, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item, int) {
        const auto at = FNodes.find(Item);
        // Unlike a change of selection, a double click on an item without a node isn't reported at
        // all.
        if (at != FNodes.end()) {
            QB().TreeDoubleClick(at->second);
        }
    });
}

QWidget* TQBMFGui::MakeDeaPage() {
    tsDEA = Page(pcOptions, "tsDEA", 0);
    auto* l = new QVBoxLayout(tsDEA);
    auto* g = new QGroupBox(QString::fromUtf8("Säulenzuordnung"), tsDEA);
    auto* gl = new QVBoxLayout(g);
    rbDeaXYCluster = new QRadioButton("XY-Gruppe", g);
    rbDeaXYZCluster = new QRadioButton("XYZ-Gruppe", g);
    rbDeaPriorCluster = new QRadioButton(QString::fromUtf8("Gruppe=Priorität"), g);
    rbDeaXYCluster->setObjectName("rbDeaXYCluster");
    rbDeaXYZCluster->setObjectName("rbDeaXYZCluster");
    rbDeaPriorCluster->setObjectName("rbDeaPriorCluster");
    // The three buttons share the parent g, which is what makes Qt treat them as exclusive; a
    // button moved to another parent would no longer switch the others off.
    for (QRadioButton* r : {rbDeaXYCluster, rbDeaXYZCluster, rbDeaPriorCluster}) {
        gl->addWidget(r);
    }
    l->addWidget(g);
    l->addStretch();
    return tsDEA;
}

QWidget* TQBMFGui::MakeIndiconsPage() {
    tsIndicons = Page(pcOptions, "tsIndicons", 1);
    auto* l = new QVBoxLayout(tsIndicons);
    auto* g = new QGroupBox("Lin.Gleichungssystem", tsIndicons);
    auto* gl = new QVBoxLayout(g);
    // These three have option fields of their own instead of a place in Boxes, so WireOptions and
    // ShowBuilderOptions handle each by name.
    cbIkvSimpleCluster = Box(g, gl, "cbIkvSimpleCluster", "Variatoren-Cluster einfach");
    cbIkvSort = Box(g, gl, "cbIkvSort", "Variatoren sortieren");
    cbIkvWeightedCluster = Box(g, gl, "cbIkvWeightedCluster", "Variatoren-Cluster gewichtet");
    l->addWidget(g);
    l->addStretch();
    return tsIndicons;
}

QWidget* TQBMFGui::MakeVjkPage() {
    tsVJK = Page(pcOptions, "tsVJK", 0);
    auto* l = new QVBoxLayout(tsVJK);
    // WireOptions and ShowBuilderOptions run over the whole of Boxes without a null check. A new
    // TQBOptionBox value below BoxCount therefore needs its check box in one of the page makers.
    Boxes[obVjkPlattenExklusiv] = Box(tsVJK, l, "cbVjkPlattenExklusiv", "Platten exklusiv belegen");
    Boxes[obVjkPlattenGedreht] = Box(tsVJK, l, "cbVjkPlattenGedreht", "Platten um 90° gedreht");
    l->addStretch();
    return tsVJK;
}

QWidget* TQBMFGui::MakeDevelopPage() {
    tsQvDevelop = Page(pcOptions, "tsQvDevelop", 0);
    auto* l = new QVBoxLayout(tsQvDevelop);
    Boxes[obKeineKonsolen] = Box(tsQvDevelop, l, "cbKeineKonsolen", "keine Konsolen bauen");
    Boxes[obNoMerging] = Box(tsQvDevelop, l, "cbNoMerging", "cbNoMerging");
    // Not one of Boxes either: its state is a plain bool in the options, without a grayed value.
    cbKeineOptQuaderUebergaenge =
        Box(tsQvDevelop, l, "cbKeineOptQuaderUebergaenge", "keine optimierten Quaderübergänge");
    Boxes[obNN1] = Box(tsQvDevelop, l, "cbNN1", "cbNN1");
    Boxes[obNN1]->setToolTip("berechnet immer alle Konsolenvarianten neu");
    Boxes[obKBCreatorDisable] = Box(tsQvDevelop, l, "cbKBCreatorDisable", "cbKB/FPCreatorDisable");
    Boxes[obKBCreatorDisable]->setToolTip(
        QString::fromUtf8("unterdrückt die Nachberechnung bei Kolbrin und Fußplatten-"));
    Boxes[obKBKonsolenLaenge10mm] =
        Box(tsQvDevelop, l, "cbKBKonsolenLaenge10mm", "cbKBKonsolenLaenge10mm");
    Boxes[obKBKonsolenLaenge10mm]->setToolTip(QString::fromUtf8(
        "Länge der Konsolenquader auf 10mm gerundet, Rest durch Längenverstellung"));
    Boxes[obKBVerbinderDisable] =
        Box(tsQvDevelop, l, "cbKBVerbinderDisable", "cbKBVerbinderDisable");
    Boxes[obKBVerbinderDisable]->setToolTip(QString::fromUtf8(
        "Konsolenbau wie im Standard-Trivex, der Kreuzadapter sitzt direkt unter der Adaption"));
    Boxes[obNoDecollision1] = Box(tsQvDevelop, l, "cbNoDecollision1", "cbNoDecollision1");
    Boxes[obNoDecollision2] = Box(tsQvDevelop, l, "cbNoDecollision2", "cbNoDecollision2");
    Boxes[obNoBVCreator] = Box(tsQvDevelop, l, "cbNoBVCreator", "cbNoBVCreator");
    for (const char* b : {"btnFrameOnly", "btnExport", "btnImport"}) {
        auto* p = new QPushButton(b, tsQvDevelop);
        p->setObjectName(b);
        l->addWidget(p);
    }
    auto* fc = new QPushButton("FaceCollision", tsQvDevelop);
    fc->setObjectName("btnFaceCollisionCheck");
    l->addWidget(fc);
    l->addStretch();
    return tsQvDevelop;
}

QWidget* TQBMFGui::MakeCollisionPage() {
    tsCollision = Page(pcOptions, "tsCollision", 0);
    auto* l = new QVBoxLayout(tsCollision);
    const char* names[] = {"1a", "1b", "2a", "2b"};
    for (int p = 0; p < 2; ++p) {
        auto* panel = new QWidget(tsCollision);
        panel->setObjectName(p == 0 ? "pnColl1" : "pnColl2");
        // A child widget doesn't paint its own background by default; without this the colour that
        // ShowCollisionSlots puts into the palette wouldn't be seen.
        panel->setAutoFillBackground(true);
        CollisionPanels[static_cast<std::size_t>(p)] = panel;
        auto* pl = new QHBoxLayout(panel);
        for (int k = 0; k < 2; ++k) {
            auto* label = new QLabel(names[2 * p + k], panel);
            // Two labels to a panel: p = 1, k = 0 gives index 2, the label "2a".
            // ShowCollisionSlots counts the same way.
            CollisionLabels[static_cast<std::size_t>(2 * p + k)] = label;
            pl->addWidget(label);
        }
        l->addWidget(panel);
    }
    Boxes[obCollCheckOnSelect] = Box(tsCollision, l, "cbCollCheckOnSelect", "on select");
    l->addStretch();
    return tsCollision;
}

void TQBMFGui::WireOptions() {
    const auto radio = [this](QRadioButton* R, TQBDeaCluster C) {
        connect(R, &QRadioButton::toggled, this, [this, C](bool On) {
            // Changing the choice toggles two buttons, the old one off and the new one on. Only
            // the one going on may write its cluster.
            if (On) {
                QB().Options().DeaCluster = C;
            }
        });
    };
    radio(rbDeaXYCluster, deaXYGruppe);
    radio(rbDeaXYZCluster, deaXYZGruppe);
    radio(rbDeaPriorCluster, deaGruppePrioritaet);
    for (int i = 0; i < TQBBuilderOptions::BoxCount; ++i) {
        // stateChanged and not toggled, because the grayed state has to reach the options as well.
        // i is captured by value, as the loop is over when the signal comes.
        connect(Boxes[static_cast<std::size_t>(i)], &QCheckBox::stateChanged, this,
                [this, i](int State) {
                    QB().Options().Boxes[static_cast<std::size_t>(i)] =
                        State == Qt::Checked            ? TQBBuilderOptions::Checked
                        : State == Qt::PartiallyChecked ? TQBBuilderOptions::Grayed
                                                        : TQBBuilderOptions::Unchecked;
                });
    }
    connect(cbIkvSimpleCluster, &QCheckBox::toggled, this, [this](bool On) {
        QB().Options().SetIkvSimpleCluster(On);
        // Reads the options back, so that whatever the setter changed besides this box is shown
        // too. The blocked signals there keep this from calling itself again.
        ShowBuilderOptions();
    });
    connect(cbIkvWeightedCluster, &QCheckBox::toggled, this, [this](bool On) {
        QB().Options().SetIkvWeightedCluster(On);
        ShowBuilderOptions();
    });
    connect(cbIkvSort, &QCheckBox::toggled, this, [this](bool On) { QB().Options().IkvSort = On; });
    connect(cbKeineOptQuaderUebergaenge, &QCheckBox::toggled, this,
            [this](bool On) { QB().Options().KeineOptQuaderUebergaenge = On; });
}

void TQBMFGui::ShowBuilderOptions() {
    const TQBBuilderOptions& o = QB().Options();
    // The blockers hold until the function ends. Without them setting a control would run its
    // handler, which writes to the very options o refers to while they are still being read.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* w : std::initializer_list<QObject*>{
             rbDeaXYCluster, rbDeaXYZCluster, rbDeaPriorCluster, cbIkvSimpleCluster, cbIkvSort,
             cbIkvWeightedCluster, cbKeineOptQuaderUebergaenge}) {
        blockers.push_back(std::make_unique<QSignalBlocker>(w));
    }
    for (QCheckBox* b : Boxes) {
        blockers.push_back(std::make_unique<QSignalBlocker>(b));
    }
    // Qt ignores setChecked(false) on the checked button of an exclusive group. Going from XY to
    // priority, the first call therefore does nothing, and the third checks its button and clears
    // the XY one.
    rbDeaXYCluster->setChecked(o.DeaCluster == deaXYGruppe);
    rbDeaXYZCluster->setChecked(o.DeaCluster == deaXYZGruppe);
    rbDeaPriorCluster->setChecked(o.DeaCluster == deaGruppePrioritaet);
    cbIkvSimpleCluster->setChecked(o.IkvSimpleCluster);
    cbIkvSort->setChecked(o.IkvSort);
    cbIkvWeightedCluster->setChecked(o.IkvWeightedCluster);
    cbKeineOptQuaderUebergaenge->setChecked(o.KeineOptQuaderUebergaenge);
    for (int i = 0; i < TQBBuilderOptions::BoxCount; ++i) {
        const int s = o.Boxes[static_cast<std::size_t>(i)];
        QCheckBox* b = Boxes[static_cast<std::size_t>(i)];
        // Gray is on offer only while the option itself is grayed. setCheckState turns the third
        // state on for a partial check but never off again, so it has to be reset here.
        b->setTristate(s == TQBBuilderOptions::Grayed);
        b->setCheckState(s == TQBBuilderOptions::Checked  ? Qt::Checked
                         : s == TQBBuilderOptions::Grayed ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
    }
    // Switches a received file set stay in sight.
    SetTabShown(tsQvDevelop, o.DeveloperTabVisible());
}

// Does nothing when there is no tab widget or the page isn't in it. Hiding keeps the page in its
// place, so indexOf still finds it when it is to be shown again.
void TQBMFGui::SetTabShown(QWidget* Page, bool Shown) {
    QTabWidget* tabs = Form().pcViewer;
    const int i = tabs ? tabs->indexOf(Page) : -1;
    if (i >= 0) {
        tabs->setTabVisible(i, Shown);
    }
}

// Null for a node that the last FillTree didn't see, and for a null node.
QTreeWidgetItem* TQBMFGui::ItemOf(const TModelTreeNode* Node) const {
    const auto at = FItems.find(Node);
    return at == FItems.end() ? nullptr : at->second;
}

void TQBMFGui::FillTree() {
    // Muted up to the end, as clear() and setCurrentItem() both can change the current item, the
    // first while the maps still hold the old entries.
    FMuted = true;
    tvStructure->setUpdatesEnabled(false);
    tvStructure->clear();
    // clear() has deleted the items, so both maps must be emptied with it. They hold bare pointers
    // to the core's nodes as well and are good only until the core replaces those; OnTreeFilled is
    // the call to build them anew.
    FItems.clear();
    FNodes.clear();
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(const TModelTreeNode::TList&, QTreeWidgetItem*)> add =
        [&](const TModelTreeNode::TList& Nodes, QTreeWidgetItem* Parent) {
            for (const auto& n : Nodes) {
                auto* item =
                    Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(tvStructure);
                item->setText(0, QString::fromStdString(n->Text));
                FItems[n.get()] = item;
                FNodes[item] = n.get();
                add(n->Children, item);
                // The expanded state belongs to the view, so it can only be set once the item is
                // in the tree; the parent given at its creation sees to that.
                item->setExpanded(ExpandsTreeNode(n->Data));
            }
        };
    add(QB().TreeNodes(), nullptr);
    // Takes the selection from the core, still muted, since the core knows it already.
    tvStructure->setCurrentItem(ItemOf(QB().SelectedNode()));
    tvStructure->setUpdatesEnabled(true);
    FMuted = false;
}
