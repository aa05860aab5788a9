// The face-cut window's side: pages and controls made once, filled from the core after every
// change; clicks, ticks, moves and edits go to the core.
#include "FFaceCut.Gui.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "FChamFill.Gui.h"
#include "SysGuiApp.Gui.h"

namespace {
// Runs a loop between window and core: a control's signal calls a core method, the core answers
// through OnChanged, and UpdateControls rewrites the widgets from the core's state. FUpdating is
// raised during that rewrite so that the signals it sets off do not return to the core as input.
// The Build methods enter their controls in FControls by name, which is how Control finds them.
// Showing the window asks the core first, closing asks CloseQuery, and hiding is reported to the
// core. The core has to outlive the window, whose destructor still writes to it.
const char* const PageNames[] = {"tsFaceCutPrepare", "tsFaceCutMain", "tsFaceCutLayers",
                                 "tsBoolCmds", "tsChamFill"};
const char* const PageCaptions[] = {"Flächenvorbereitung", "Flächenschnitt", "Schnittebenen",
                                    "Boolsche Operationen", "Runden/Fasen"};
} // namespace

// The steps depend on each other: the Build methods use FPages as parent, and UpdateControls
// touches every page's controls, so the core's callbacks are hooked up only after all of them
// exist.
TFaceCutFormGui::TFaceCutFormGui(TFaceCutForm& Core, TChamFillForm& ChamFill, QWidget* Parent)
    : TFormPositions<QWidget>(Parent), FCore(Core),
      FChamFill(std::make_unique<TChamFillFormGui>(ChamFill)) {
    setObjectName("FaceCutForm");
    setWindowTitle(QStr("Adaptions-Flächenschnitt"));
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName("pcFaceCut");
    layout->addWidget(FPages);
    auto* chamFillPage = new QWidget(FPages);
    new QVBoxLayout(chamFillPage);
    // The position in this array is the tab index, which is cast to TPage on a page change and set
    // from FCore.Page(). Pages, names, captions and the enum must therefore keep one order.
    QWidget* pages[] = {new QWidget(FPages), BuildMainPage(), BuildLayerPage(), BuildStepPage(),
                        chamFillPage};
    for (int i = 0; i < 5; ++i) {
        pages[i]->setObjectName(PageNames[i]);
        FControls[PageNames[i]] = pages[i];
        FPages->addTab(pages[i], QStr(PageCaptions[i]));
    }
    TChamFillFormGui::RegisterHost(FCore.ChamFillPage(), chamFillPage);
    // The core decides every page change; a refused one is put back.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int Index) {
        if (FUpdating) {
            return;
        }
        // The tab widget has already switched when this signal arrives. The result can be ignored
        // because UpdateControls sets the tab from FCore.Page(), whichever way the core decided.
        FCore.TryChangePage(static_cast<TFaceCutForm::TPage>(Index));
        UpdateControls();
    });
    auto* bottom = new QHBoxLayout;
    AddButton(this, bottom, "bChamFillHelp", "?", "Hilfedatei aufrufen",
              [this] { FCore.ClickHelp(); });
    FStatus = new QLabel(this);
    FStatus->setObjectName("StatusBar");
    bottom->addWidget(FStatus, 1);
    layout->addLayout(bottom);
    FControls["StatusBar"] = FStatus;
    FCore.OnChanged = [this] { UpdateControls(); };
    // close() goes through closeEvent, so a close that the core asks for still passes its
    // CloseQuery.
    FCore.OnClose = [this] { close(); };
    UpdateControls();
}

// The callbacks and the host entry point at this window and its page. They are removed first,
// while the members and child widgets still exist.
TFaceCutFormGui::~TFaceCutFormGui() {
    FCore.OnChanged = nullptr;
    FCore.OnClose = nullptr;
    TChamFillFormGui::UnregisterHost(FCore.ChamFillPage());
}

QWidget* TFaceCutFormGui::Control(const std::string& Name) const {
    const auto it = FControls.find(Name);
    return it == FControls.end() ? nullptr : it->second;
}

// Click is stored in the connection, which ends with the window. Name is both the object name and
// the key in FControls, so a second button of the same name would replace the first there. An
// empty Hint sets no tooltip.
void TFaceCutFormGui::AddButton(QWidget* Page, QLayout* Layout, const char* Name,
                                const char* Caption, const char* Hint,
                                std::function<void()> Click) {
    auto* b = new QPushButton(QStr(Caption), Page);
    b->setObjectName(Name);
    if (Hint && *Hint) {
        b->setToolTip(QStr(Hint));
    }
    connect(b, &QPushButton::clicked, this, [Click = std::move(Click)] { Click(); });
    Layout->addWidget(b);
    FControls[Name] = b;
}

QWidget* TFaceCutFormGui::BuildMainPage() {
    auto* page = new QWidget(FPages);
    auto* layout = new QVBoxLayout(page);
    FOccFileName = new QLabel(page);
    FControls["lbOccFileName"] = FOccFileName;
    layout->addWidget(FOccFileName);
    layout->addWidget(new QLabel(QStr("Flächendateien"), page));
    FCutFiles = new QListWidget(page);
    FControls["clbCutFiles"] = FCutFiles;
    layout->addWidget(FCutFiles);
    AddButton(page, layout, "bStartFaceCut", "Flächenschnitt starten", "",
              [this] { FCore.ClickStartFaceCut(); });
    AddButton(page, layout, "bFreeCad", "Solid mit FreeCAD weiter bearbeiten", "",
              [this] { FCore.ClickFreeCad(); });
    return page;
}

QWidget* TFaceCutFormGui::BuildLayerPage() {
    auto* page = new QWidget(FPages);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStr("Layerliste"), page));
    FLayers = new QListWidget(page);
    FControls["clbLayers"] = FLayers;
    layout->addWidget(FLayers);
    // Emptying the list reports row -1, which is no layer and must not reach the core.
    connect(FLayers, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FUpdating && Row >= 0) {
            FCore.ClickLayer(Row);
        }
    });
    // Writes the tick straight into the core's entry, relying on list rows and Layers() having the
    // same order. Without the guard, FillChecked would trigger this for each item it sets up.
    connect(FLayers, &QListWidget::itemChanged, this, [this](QListWidgetItem* I) {
        if (!FUpdating) {
            FCore.Layers().at(FLayers->row(I)).Checked = I->checkState() == Qt::Checked;
        }
    });
    AddButton(page, layout, "btnHeightCut", "Höhenschnitt starten", "",
              [this] { FCore.ClickHeightCut(); });
    AddButton(page, layout, "btnClearFaceCut", "Höhenschnitt löschen", "",
              [this] { FCore.ClickClearHeightCut(); });
    return page;
}

QWidget* TFaceCutFormGui::BuildStepPage() {
    auto* page = new QWidget(FPages);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStr("Kommandoliste"), page), 0, 0);
    FSteps = new QListWidget(page);
    FSteps->setDragDropMode(QAbstractItemView::InternalMove);
    FSteps->setContextMenuPolicy(Qt::CustomContextMenu);
    // itemEntered below is sent only while mouse tracking is on; without it the step hints would
    // not follow the mouse.
    FSteps->setMouseTracking(true);
    FControls["clbBoolCmds"] = FSteps;
    grid->addWidget(FSteps, 1, 0, 1, 3);
    FCmdTypes = new QListWidget(page);
    FBoolObjs = new QListWidget(page);
    FParams = new QLineEdit(page);
    FControls["lbCmdType"] = FCmdTypes;
    FControls["lbBoolObj"] = FBoolObjs;
    FControls["eBoolParams"] = FParams;
    grid->addWidget(FCmdTypes, 2, 0);
    grid->addWidget(FBoolObjs, 2, 1);
    grid->addWidget(FParams, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    AddButton(page, buttons, "btnInsertCommand", "+",
              "fügt einen neuen Eintrag vor den selektieren Eintrag hinzu",
              [this] { FCore.ClickInsert(); });
    AddButton(page, buttons, "btnAddCommand", "+",
              "hängt einen neuen Eintrag an das Ende der Liste", [this] { FCore.ClickAdd(); });
    AddButton(page, buttons, "btnPSBoolCancel", "Verwerfen",
              "setzt die Konfiguration auf den zuletzt gespeicherten Stand zurück",
              [this] { FCore.ClickDiscard(); });
    AddButton(page, buttons, "btnPSBoolApply", "Anwenden",
              "erzeugt das Passstück mit den geänderten Parametern",
              [this] { FCore.ClickApply(); });
    AddButton(page, buttons, "btnPSBoolOk", "OK und Beenden",
              "Bestätigt die Änderungen und verlässt den Dialog", [this] { FCore.ClickOk(); });
    // A cancelled dialog returns an empty string, and the step list then stays as it is.
    AddButton(page, buttons, "btnFileDialog", "...", "", [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QStr(FCore.FileDialogFolder()), QStr("*.stp"));
        if (!file.isEmpty()) {
            FCore.AppendFileName(StdStr(file));
        }
    });
    AddButton(page, buttons, "btnInputDia", "Dim", "", [this] { FCore.ClickDim(); });
    grid->addLayout(buttons, 4, 0, 1, 3);

    FMenu = new QMenu(page);
    FMenu->setObjectName("pmClbCmds");
    FMenu->addAction(QStr("Eintrag löschen"), this, [this] { FCore.ClickDelete(); });
    FMenu->addAction(QStr("Selektierten Eintrag  kopieren"), this,
                     [this] { FCore.ClickCopySel(); });
    FMenu->addAction(QStr("Alle Einträge kopieren"), this, [this] { FCore.ClickCopyAll(); });
    FMenu->addAction(QStr("Einfügen"), this, [this] { FCore.ClickPaste(); });
    connect(FSteps, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { FMenu->popup(FSteps->mapToGlobal(P)); });

    connect(FSteps, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* I) { FCore.SelectStep(FSteps->row(I)); });
    connect(FSteps, &QListWidget::itemChanged, this, [this](QListWidgetItem* I) {
        if (!FUpdating) {
            FCore.TickStep(FSteps->row(I), I->checkState() == Qt::Checked);
        }
    });
    connect(FSteps, &QListWidget::itemEntered, this, [this](QListWidgetItem* I) {
        FSteps->setToolTip(QStr(FCore.StepHint(FSteps->row(I))));
    });
    // Replays a finished drag in the list as the core's own sequence of select, start, over and
    // drop. Row counts positions as they were before the move: dragging row 1 to just below row 3
    // gives Start 1 and Row 4. The list selects one row at a time, so the end of the moved range
    // is not needed.
    connect(FSteps->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int Start, int, const QModelIndex&, int Row) {
                if (FUpdating) {
                    return;
                }
                FCore.SelectStep(Start);
                FCore.DragStart();
                FCore.DragOver(Row);
                FCore.DragDrop();
            });
    connect(FCmdTypes, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* I) { FCore.ClickCmdType(FCmdTypes->row(I)); });
    connect(FBoolObjs, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* I) { FCore.ClickBoolObj(FBoolObjs->row(I)); });
    // textEdited comes from typing only, not from setText, so this needs no FUpdating check.
    connect(FParams, &QLineEdit::textEdited, this,
            [this](const QString& T) { FCore.ChangeParams(StdStr(T)); });
    return page;
}

// Rebuilds the list and puts the current row back if it still exists. With row 4 current and three
// new entries nothing is selected again; with no current row, -1 passes the test and leaves it
// that way. Call it only with FUpdating set, since clearing and ticking both send signals.
void TFaceCutFormGui::FillChecked(QListWidget* List,
                                  const std::vector<TFaceCutForm::TEntry>& Entries) {
    const int row = List->currentRow();
    List->clear();
    for (const auto& e : Entries) {
        auto* item = new QListWidgetItem(QStr(e.Text), List);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
    }
    if (row < List->count()) {
        List->setCurrentRow(row);
    }
}

void TFaceCutFormGui::UpdateControls() {
    // Must be lowered again on every way out, or the window would ignore ticks and page changes
    // from then on.
    FUpdating = true;
    FillChecked(FSteps, FCore.Steps());
    // The core's choice overrides the row FillChecked has just restored; the file and layer lists
    // keep the restored one.
    FSteps->setCurrentRow(FCore.ItemIndex());
    FCmdTypes->clear();
    for (const auto& c : FCore.CmdItems()) {
        FCmdTypes->addItem(QStr(c.Text));
    }
    FCmdTypes->setCurrentRow(FCore.CmdIndex());
    FBoolObjs->clear();
    for (const auto& o : FCore.ObjItems()) {
        FBoolObjs->addItem(QStr(o.Text));
    }
    FBoolObjs->setCurrentRow(FCore.ObjIndex());
    FBoolObjs->setToolTip(QStr(FCore.ObjHintText()));
    // setText moves the cursor to the end, so equal text is left alone. Otherwise a refresh during
    // typing would throw the cursor out of the middle of the text.
    if (FParams->text() != QStr(FCore.ParamsText())) {
        FParams->setText(QStr(FCore.ParamsText()));
    }
    FParams->setToolTip(QStr(FCore.ParamsHint()));
    FillChecked(FCutFiles, FCore.CutFiles());
    FillChecked(FLayers, FCore.Layers());
    FOccFileName->setText(QStr(FCore.OccFileNameText()));
    FStatus->setText(QStr(FCore.StatusText()));
    // The names must match those given to AddButton, as the result is used without a null test.
    Control("bStartFaceCut")->setEnabled(FCore.StartFaceCutEnabled());
    Control("btnHeightCut")->setEnabled(FCore.HeightCutEnabled());
    // Hidden tabs keep their index, so the match with TPage holds. The last tab is also shown
    // whenever the core is on it, because setCurrentIndex has to find it visible. Hiding the
    // current tab makes the widget jump to another one, hence the index is set last.
    FPages->setTabVisible(TFaceCutForm::tsFaceCutPrepare, false);
    FPages->setTabVisible(TFaceCutForm::tsChamFill,
                          FCore.ChamFillPageVisible() || FCore.Page() == TFaceCutForm::tsChamFill);
    FPages->setCurrentIndex(FCore.Page());
    FUpdating = false;
}

// A window can get more than one show event, so Show() is called only if the core does not count
// itself as shown. On refusal the hide waits for the event loop, so that it does not run inside
// the show event, and the stored place is not loaded.
void TFaceCutFormGui::showEvent(QShowEvent* Event) {
    TFormPositions<QWidget>::showEvent(Event);
    if (!FCore.Shown() && !FCore.Show()) {
        // Nobody took the pseudo-modal state: the window does not open.
        QTimer::singleShot(0, this, [this] { hide(); });
        return;
    }
    LoadPosSize("TFaceCutForm");
}

// The core is asked only while it is shown. If it refuses, the window stays open and nothing is
// saved; otherwise the place is saved under the key showEvent loads from.
void TFaceCutFormGui::closeEvent(QCloseEvent* Event) {
    if (FCore.Shown() && !FCore.CloseQuery()) {
        Event->ignore();
        return;
    }
    SavePosSize("TFaceCutForm");
    Event->accept();
}

// An accepted close also ends here, because Qt hides the window after it.
void TFaceCutFormGui::hideEvent(QHideEvent* Event) {
    TFormPositions<QWidget>::hideEvent(Event);
    FCore.Hide();
}
