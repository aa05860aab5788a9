// The toolbox window: widgets over the core's page state.
#include "Toolbox.Gui.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

#include "SysKernel.h"
#include "RPS.Gui.h"
#include "SysPrintTarget.h"
#include "SysProject.h"
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "Info.Gui.h"
#include "SysBitmap.h"
#include "Toolbox.Gui.Controls.h"
#include "SysScreenArea.Gui.h"
#include "SysWin.Messages.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "SysGuiApp.Gui.h"

using namespace Toolbox;
using namespace ToolboxGui;

namespace {
// Returns a reader that holds a reference to the field, not its value, so each Refresh gets the
// current state. The field must live as long as the reader; the ones bound here are part of
// FCore.State.
template <class T> std::function<int()> Get(T& Field) {
    return [&Field] { return static_cast<int>(Field); };
}
// The counterpart of Get: writes a combo box's number back into the field, cast to the field's own
// type.
template <class T> std::function<void(int)> Set(T& Field) {
    return [&Field](int V) { Field = static_cast<T>(V); };
}
std::string Str(const QString& S) {
    return S.toStdString();
}
} // namespace

TToolboxWindow::TToolboxWindow(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("ToolboxForm");
    setMinimumSize(280, MinHeight);
    // The page builders attach their edits and grids to this filter, so it has to exist before the
    // first of them runs.
    FKeys = new TKeyFilter(this);
    setMaximumSize(ToolboxMaxWidth, 1200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pages sit in a widget of their own below the window, so that they can be taken into
    // another window without the toolbox around them.
    FDockable = new QWidget(this);
    FDockable->setObjectName("ToolboxPages");
    auto* dockable = new QVBoxLayout(FDockable);
    dockable->setContentsMargins(0, 0, 0, 0);
    dockable->setSpacing(2);
    FPages = new QTabWidget(FDockable);
    FPages->setTabPosition(QTabWidget::South);
    FPages->setObjectName("pcToolbox");
    dockable->addWidget(FPages, 1);
    layout->addWidget(FDockable);
    FControls[pcToolbox] = FPages;
    // The order is that of TPage, and pageNames below repeats it: a page's number is its place
    // here, its tab index and its place in the state's arrays. The plain widgets are empty pages
    // to be filled from outside.
    FPageWidgets = {Scrolling(BuildCommonPage()),
                    BuildCncPage(),
                    BuildDeaPage(),
                    BuildRobotPage(),
                    new QWidget,
                    new QWidget,
                    new QWidget,
                    BuildFacesPage(),
                    BuildMultiPage(),
                    BuildProjectPage(),
                    BuildReportPage(),
                    new QWidget};
    FControls[pnAda] = FPageWidgets[tabAda];
    // The console editor's base panel is put into this layout by ConsoleBasePanelBack, so the page
    // needs one from the start.
    new QVBoxLayout(FPageWidgets[tabAda]);
    FPageWidgets[tabAda]->layout()->setContentsMargins(0, 0, 0, 0);
    static const char* const pageNames[PageCount] = {
        "tabCommon", "tabCNC",   "tabDEA",     "tabRobot",   "tabIndiBase", "tabRPS",
        "tabAda",    "tabFaces", "tabMultiFr", "tabProjekt", "tabReport",   "tabBuilderResTV"};
    for (int p = 0; p < PageCount; ++p) {
        // The names must be set before TTabRows is made below, as it derives the names of its
        // buttons from them.
        FPageWidgets[static_cast<size_t>(p)]->setObjectName(pageNames[p]);
        FPages->addTab(FPageWidgets[static_cast<size_t>(p)], QStr(FCore.State.TabCaption[p]));
    }
    FTabRows = new TTabRows(*FPages, FDockable);
    dockable->addWidget(FTabRows);
    // Connected only now because adding the first tab already makes it current and reports that;
    // earlier, the core would be told of a page change while the window is still being built.
    connect(FPages, &QTabWidget::currentChanged, this, &TToolboxWindow::PageChanged);
    FAddOnsTimer = new QTimer(this);
    FAddOnsTimer->setInterval(100);
    connect(FAddOnsTimer, &QTimer::timeout, this, [this] { FCore.AddOnsTimerTick(); });
    FAddOnsTimer->start();
    // From here on a change in the core redraws the whole window, and Refresh at the end of the
    // constructor shows the starting state.
    FCore.OnStateChanged = [this] { Refresh(); };
    FCore.OnSetTranslucent = [this](bool On) { SetTranslucent(On); };
    // The height the user gave stays: only a window not shown yet takes the start height.
    FCore.OnSetHeight = [this](int H) {
        if (!isVisible() && height() != H) {
            resize(width(), H);
        }
    };
    // On its own the window shows the pages docked or not; the main window docks them.
    FCore.OnSetDocked = [this](bool) { show(); };
    FCore.OnMinimumWidth = [this] { return minimumWidth(); };
    FCore.OnClientWidth = [this] { return width(); };
    Refresh();
}

TToolboxWindow::~TToolboxWindow() {
    // The callbacks hold this window's pointer. They are removed before the members and child
    // widgets go, so the core cannot call into a window that is half gone.
    FCore.OnStateChanged = nullptr;
    FCore.OnSetTranslucent = nullptr;
    FCore.OnSetHeight = nullptr;
    FCore.OnMinimumWidth = nullptr;
    FCore.OnClientWidth = nullptr;
    FCore.OnSetDocked = nullptr;
}

// Null for an id that no page builder has entered in FControls.
QWidget* TToolboxWindow::Control(TCtrl C) const {
    const auto it = FControls.find(C);
    return it == FControls.end() ? nullptr : it->second;
}

QWidget* TToolboxWindow::Page(TPage P) const {
    return P >= 0 && P < PageCount ? FPageWidgets[static_cast<size_t>(P)] : nullptr;
}

// A function set from outside replaces the real keyboard here, so Shift and Ctrl can be given
// without being pressed.
Qt::KeyboardModifiers TToolboxWindow::Keys() const {
    return KeyboardModifiers ? KeyboardModifiers() : QApplication::keyboardModifiers();
}

// The settings given to this window, or the application's own when there are none.
TSysRegistry& TToolboxWindow::Store() const {
    return Settings ? *Settings : AppSettings();
}

// Fills a combo box and ties it to a field through the two functions. Each item carries its value
// as data: with ByValue the third caption stands for 3, otherwise for 2. Refresh looks the value
// up among these data, so a ByValue field holding 0 shows an empty box. A box passed in is used
// instead of a new one.
QComboBox* TToolboxWindow::AddCombo(QWidget* Parent, const std::vector<std::string>& Captions,
                                    std::function<int()> GetValue,
                                    std::function<void(int)> SetValue,
                                    std::function<void()> OnChange, bool ByValue, QComboBox* Box) {
    auto* box = Box ? Box : new QComboBox(Parent);
    for (size_t i = 0; i < Captions.size(); ++i) {
        box->addItem(QStr(TranslateText(Captions[i])), static_cast<int>(ByValue ? i + 1 : i));
    }
    FCombos.push_back({box, GetValue, ByValue});
    // activated comes only from the user's choice, not from setCurrentIndex in Refresh.
    connect(box, &QComboBox::activated, this, [this, box, SetValue, OnChange, ByValue](int) {
        if (FRefreshing) {
            return;
        }
        // The field is written first, because OnChange lets the core work on the state; Refresh
        // then shows whatever the core made of it. No choice is stored as 0 with ByValue and as -1
        // without.
        SetValue(box->currentIndex() < 0 ? (ByValue ? 0 : -1) : box->currentData().toInt());
        if (OnChange) {
            OnChange();
        }
        Refresh();
    });
    return box;
}

// Ties a check box to a flag by its address, so the flag must outlive the window's use of it.
// OnChange may be null, and a click then just stores the flag.
QCheckBox* TToolboxWindow::AddCheck(QWidget* Parent, const char* Caption, bool* Value,
                                    std::function<void()> OnChange) {
    auto* box = new QCheckBox(QStr(TranslateText(Caption)), Parent);
    FChecks.emplace_back(box, Value);
    connect(box, &QCheckBox::clicked, this, [this, box, Value, OnChange](bool) {
        if (FRefreshing) {
            return;
        }
        *Value = box->isChecked();
        if (OnChange) {
            OnChange();
        }
        Refresh();
    });
    return box;
}

// The window may be lower than a page's rows need (its minimum height is the toolbox's): the
// page then scrolls instead of squeezing its rows into each other.
QWidget* TToolboxWindow::Scrolling(QWidget* Page) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page follows the width of the scroll area and is moved only up and down.
    scroll->setWidgetResizable(true);
    scroll->setWidget(Page);
    // There is no horizontal scroll bar, so whatever does not fit in width could not be reached.
    // The least width therefore holds the page and the vertical bar beside it.
    scroll->setMinimumWidth(Page->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

QWidget* TToolboxWindow::BuildCommonPage() {
    // Handlers below capture c by reference and run long after this method has returned. That
    // holds because c names the state inside FCore, not a local copy.
    auto& c = FCore.State.Common;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // Each group of rows gets a widget of its own, entered under its id. Widgets added to the
    // returned layout become its children, so Refresh hides a whole group by hiding that one
    // widget.
    const auto panel = [&](TCtrl Id) {
        auto* w = new QWidget(page);
        w->setObjectName(QString::number(Id));
        FControls[Id] = w;
        v->addWidget(w);
        return new QFormLayout(w);
    };
    const auto plausi = [this] { FCore.PlausiChange(); };
    // For fields that nothing else on the page depends on: the project is marked as changed and
    // the core does no further check.
    const auto modified = [] { MarkProjectModified(); };

    QFormLayout* br = panel(BRPanel);
    // The frame box is made here and handed to AddCombo, so it draws its pictures itself but is
    // bound like the other boxes.
    auto* frame = AddCombo(
        page, TToolboxForm::FrameCaptions(), Get(c.Frame), Set(c.Frame),
        [this] { FCore.ComboFROrgChange(); }, true, new TFrameBox(page));
    FControls[ComboFROrg] = frame;
    auto* shape = new QToolButton(page);
    shape->setObjectName("spFrame");
    shape->setIconSize(QSize(FrameImageSize, FrameImageSize));
    FControls[spFrame] = shape;
    auto* frameRow = new QHBoxLayout;
    frameRow->addWidget(shape);
    frameRow->addWidget(frame, 1);
    br->addRow(frameRow);
    QFormLayout* rp = panel(RPanel);
    auto* sides = new QHBoxLayout;
    const char* sideCaptions[4] = {"Oben", "Unten", "Vorne", "Hinten"};
    bool* sideValues[4] = {&c.Oben, &c.Unten, &c.Vorne, &c.Hinten};
    for (int i = 0; i < 4; ++i) {
        // AddCheck has already stored the new flag when SideBoxClick runs, so the core finds the
        // sides as they now stand.
        FSideBoxes[static_cast<size_t>(i)] =
            AddCheck(page, sideCaptions[i], sideValues[i], [this, i] { FCore.SideBoxClick(i); });
        sides->addWidget(FSideBoxes[static_cast<size_t>(i)]);
    }
    rp->addRow(sides);
    auto* sideButtons = new QHBoxLayout;
    const std::pair<TCtrl, const char*> buttons[] = {
        {spLeftPlus, "L+"}, {spRightMinus, "R-"}, {spRightPlus, "R+"}, {spLeftMinus, "L-"}};
    for (const auto& [id, caption] : buttons) {
        auto* b = new QToolButton(page);
        b->setText(caption);
        b->setCheckable(true);
        FControls[id] = b;
        sideButtons->addWidget(b);
    }
    rp->addRow(sideButtons);
    auto* picture = new QLabel(page);
    // Any picture is stretched to the fixed 120 x 90, whatever its own size, so the rows below do
    // not move when the frame kind changes.
    picture->setScaledContents(true);
    picture->setFixedSize(120, 90);
    FControls[PVImage] = picture;
    rp->addRow(picture);

    QFormLayout* calc = panel(pnCalcMode);
    FControls[ComboCalcDimPosOrg] = AddCombo(page, TToolboxForm::CalcCaptions(), Get(c.CalcMode),
                                             Set(c.CalcMode), [this] { FCore.ComboCalcChange(); });
    calc->addRow(FControls[ComboCalcDimPosOrg]);
    calc->addRow(AddCheck(page, "Original-Positionen behalten", &c.OrgPosAda, modified));

    QFormLayout* dims = panel(pnDimPos);
    const char* dimNames[6] = {"L", "B", "H", "X", "Y", "Z"};
    const TCtrl dimIds[6] = {spL, spB, spH, spX, spY, spZ};
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit(page);
        // The first three, the sizes, take whole numbers; the three positions also take a decimal
        // point.
        FKeys->Attach(e, i < 3 ? kkInteger : kkNumber);
        FDims[static_cast<size_t>(i)] = e;
        FControls[dimIds[i]] = e;
        // textEdited reports only what the user types. The texts set by Refresh do not come back
        // here and need no guard.
        connect(e, &QLineEdit::textEdited, this, [this, i, &c](const QString& T) {
            c.Dim[static_cast<size_t>(i)] = Str(T);
            FCore.SizeEditChange(i);
        });
        dims->addRow(dimNames[i], e);
    }

    QFormLayout* fr = panel(FRPanel);
    FControls[ComboFrAlOrg] = AddCombo(page, TToolboxForm::AlignCaptions(), Get(c.AdaMainAlign),
                                       Set(c.AdaMainAlign), plausi);
    fr->addRow(QStr(TranslateText("Haupt-Anlagerichtung")), FControls[ComboFrAlOrg]);
    fr->addRow(QStr(TranslateText("Rahmen-Richtung")),
               AddCombo(
                   page, TToolboxForm::FrameDirCaptions(), Get(c.FrameDirIndex),
                   Set(c.FrameDirIndex), [this] { FCore.ComboFrameDirChange(); }, false));
    auto* profileClass = AddCombo(page, TToolboxForm::ProfileClassCaptions(), Get(c.ProfileClass),
                                  Set(c.ProfileClass), [this] { FCore.ComboPCOrgChange(true); });
    fr->addRow(QStr(TranslateText("Profil")), profileClass);
    // Built by hand rather than by AddCombo because its items are not fixed: Refresh fills it anew
    // from the state's list of profiles.
    FProfile = new QComboBox(page);
    connect(FProfile, &QComboBox::activated, this, [this, &c](int) {
        if (!FRefreshing) {
            // The data of an item is the profile's own value, not its place in the list, which
            // changes with the items offered.
            c.Profile = static_cast<TProfil>(FProfile->currentData().toInt());
            FCore.ComboPFOrgChange(true);
        }
    });
    fr->addRow(QStr(TranslateText("Größe")), FProfile);
    FControls[ComboVBOrg] = AddCombo(page, TToolboxForm::ConnCaptions(), Get(c.ConnType),
                                     Set(c.ConnType), [this] { FCore.ComboVBOrgChange(); });
    fr->addRow(QStr(TranslateText("Verbindung")), FControls[ComboVBOrg]);
    FControls[ComboLGOrg] = AddCombo(page, TToolboxForm::LengthCaptions(), Get(c.LengthMode),
                                     Set(c.LengthMode), plausi);
    auto* lengthLabel = new QLabel(QStr(TranslateText("Längen")), page);
    // The label has an id of its own, so the state can hide it along with the box it belongs to.
    FControls[lbLG] = lengthLabel;
    fr->addRow(lengthLabel, FControls[ComboLGOrg]);
    FControls[ComboSPOrg] = AddCombo(page, TToolboxForm::RungCaptions(), Get(c.Rungs), Set(c.Rungs),
                                     [this] { FCore.ComboSPOrgChange(); });
    fr->addRow(QStr(TranslateText("Sprossen")), FControls[ComboSPOrg]);
    FControls[ComboKolbrinVB] = AddCombo(page, {"Zuganker", "Verbindungsplatte"},
                                         Get(c.KolbrinIndex), Set(c.KolbrinIndex), modified, false);
    fr->addRow(QStr(TranslateText("Verbind. Kolbrin")), FControls[ComboKolbrinVB]);
    FControls[cbDoppel] = AddCheck(page, "Doppelrahmen", &c.DblFrame, plausi);
    FControls[cbDreiZwei] = AddCheck(page, "Dreifach nur senkrecht", &c.DreiZwei, plausi);
    FControls[cbSproFuss] = AddCheck(page, "Füße an Sprossen", &c.SproFuss, plausi);
    for (TCtrl b : {cbDoppel, cbDreiZwei, cbSproFuss}) {
        fr->addRow(FControls[b]);
    }
    FOptions = new QLineEdit(page);
    FOptions->setObjectName("leOptions");
    FKeys->Attach(FOptions, kkUpper);
    // As with the sizes, only typing arrives here; showing the stored options does not mark the
    // project as modified.
    connect(FOptions, &QLineEdit::textEdited, this, [&c](const QString& T) {
        c.Options = Str(T);
        MarkProjectModified();
    });
    fr->addRow(QStr(TranslateText("Optionen")), FOptions);
    fr->addRow(AddCheck(page, "Schwarz", &c.Black, [this] { FCore.BlackClick(); }));
    FAddOns = new QPlainTextEdit(page);
    FControls[mAddOns] = FAddOns;
    // Unlike a line edit's textEdited, textChanged also fires for a text set by Refresh, so the
    // guard is needed to keep the shown state from being read back as an edit.
    connect(FAddOns, &QPlainTextEdit::textChanged, this, [this, &c] {
        if (FRefreshing) {
            return;
        }
        // The list is rebuilt from the whole text. "a", a line break and "b" give two entries; an
        // empty text gives one empty entry, not none.
        c.AddOns.clear();
        for (const QString& l : FAddOns->toPlainText().split('\n')) {
            c.AddOns.push_back(Str(l));
        }
        // The caret's line, counted from 0, goes into the state before the core is told, so it
        // sees text and caret together.
        c.AddOnsCaretLine = FAddOns->textCursor().blockNumber();
        FCore.AddOnsChanged();
    });
    fr->addRow(FAddOns);
    FControls[pnRahmen] = new QWidget(page);
    FControls[pnSprossenStreben] = new QWidget(page);
    fr->addRow(FControls[pnSprossenStreben]);
    fr->addRow(FControls[pnRahmen]);

    QFormLayout* gp = panel(GPPanel);
    gp->addRow(
        AddCombo(page, TToolboxForm::RasterCaptions(), Get(c.GPGrid), Set(c.GPGrid), plausi));
    gp->addRow(AddCombo(page, TToolboxForm::PlateSystemCaptions(), Get(c.GPSystem), Set(c.GPSystem),
                        [this] { FCore.ComboGPSOrgChange(); }));
    FControls[ComboFootplate] =
        AddCombo(page,
                 {"Standard", "Fußplatte A", "Fußplatte B", "Qv_AbsteckerD16M12", "Variante03",
                  "Variante03R", "Kolbrin D12", "Kolbrin D12,5", "Kolbrin D16", "Kolbrin WQJ",
                  "Kolbrin OQZ"},
                 Get(c.FootplateIndex), Set(c.FootplateIndex), modified, false);
    gp->addRow(QStr(TranslateText("Fußplatte")), FControls[ComboFootplate]);

    auto* row = new QHBoxLayout;
    // Makes a button of the row below the panels and enters it under its id, which lets Refresh
    // set its visibility and, for a toggle, its pressed state.
    const auto button = [&](TCtrl Id, const char* Caption, bool Toggle) {
        auto* b = new QPushButton(QStr(TranslateText(Caption)), page);
        b->setCheckable(Toggle);
        FControls[Id] = b;
        row->addWidget(b);
        return b;
    };
    connect(button(bEinstellung, "3D-Einstellung", true), &QPushButton::clicked, this, [this] {
        // The button has toggled itself by now. Its state is copied into Down first, because
        // Refresh sets the button from Down and would otherwise release it again.
        FCore.State.Down[bEinstellung] =
            static_cast<QPushButton*>(Control(bEinstellung))->isChecked();
        FCore.bEinstellungClick(true);
    });
    connect(button(bAddOns, "Add-Ons", true), &QPushButton::clicked, this, [this] {
        FCore.State.Down[bAddOns] = static_cast<QPushButton*>(Control(bAddOns))->isChecked();
        FCore.bAddOnsClick();
    });
    connect(button(bStrutDialog, "Strebendialog", true), &QPushButton::clicked, this, [this] {
        FCore.State.Down[bStrutDialog] =
            static_cast<QPushButton*>(Control(bStrutDialog))->isChecked();
        // The keys are read at the moment of the click; Shift and Ctrl are passed on to the core
        // with it.
        const auto k = Keys();
        FCore.bStrutDialogClick(FCore.StrutButton(), k & Qt::ShiftModifier,
                                k & Qt::ControlModifier);
    });
    // The screen position of a widget's lower left corner: for a button at (100, 200) that is 24
    // high, (100, 224). The windows opened from the two small buttons are given this place.
    const auto below = [](QWidget* W) { return W->mapToGlobal(QPoint(0, W->height())); };
    auto* assi = new QPushButton("P", page);
    assi->setToolTip(QStr(TranslateText("Profil-Assistent")));
    connect(assi, &QPushButton::clicked, this, [this, assi, below] {
        // Without a function set from outside, the click does nothing.
        if (OnProfileAssistant) {
            OnProfileAssistant(below(assi).x(), below(assi).y());
        }
    });
    auto* paras = new QPushButton("...", page);
    paras->setToolTip(QStr(TranslateText("Parameter")));
    connect(paras, &QPushButton::clicked, this, [this, paras, below] {
        if (OnParameters) {
            OnParameters(below(paras).x(), below(paras).y());
        }
    });
    // two rows: the captions of the three toggles need the width
    auto* tools = new QHBoxLayout;
    tools->addStretch(1);
    tools->addWidget(assi);
    tools->addWidget(paras);
    v->addLayout(row);
    v->addLayout(tools);
    v->addStretch();
    return page;
}

// The table's own headers are hidden; row 0 and column 0 are ordinary cells holding the captions,
// which explains the one extra row. The page writes the user's cells straight into the state, with
// the same row and column numbers.
QWidget* TToolboxWindow::BuildCncPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    FCnc = new QTableWidget(CncRows + 1, 6, page);
    FCnc->horizontalHeader()->hide();
    FCnc->verticalHeader()->hide();
    FKeys->AttachCncGrid(FCnc);
    connect(FCnc, &QTableWidget::cellChanged, this, [this](int R, int C) {
        // Refresh sets new items into every cell, and each of them reports a change. The guard
        // stops those, and the caption cells are never written back.
        if (!FRefreshing && R > 0 && C > 0) {
            FCore.State.CNC[static_cast<size_t>(R)][static_cast<size_t>(C)] =
                Str(FCnc->item(R, C)->text());
        }
    });
    v->addWidget(FCnc);
    v->addWidget(AddCheck(page, "Positionierung gerastert", &FCore.State.CNCGridPos, nullptr));
    v->addWidget(AddCheck(page, "Hub-Minimierung", &FCore.State.CNCMinimizeHeight, nullptr));
    auto* cnc = new QPushButton(QStr(TranslateText("CNC-Ausgabe")), page);
    FControls[bCnc] = cnc;
    connect(cnc, &QPushButton::clicked, this, [this] { OpenCnc(); });
    v->addWidget(cnc);
    return page;
}

// The measuring machine's page follows the CNC page, with one row of counts below the captions.
// Only that row goes back into the state.
QWidget* TToolboxWindow::BuildDeaPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    FDea = new QTableWidget(2, DeaColumns + 1, page);
    FDea->horizontalHeader()->hide();
    FDea->verticalHeader()->hide();
    FKeys->AttachDeaGrid(FDea);
    connect(FDea, &QTableWidget::cellChanged, this, [this](int R, int C) {
        if (!FRefreshing && R == 1 && C > 0) {
            FCore.State.DEA[1][static_cast<size_t>(C)] = Str(FDea->item(R, C)->text());
        }
    });
    v->addWidget(FDea);
    FDeaX = new QRadioButton(QStr(TranslateText("X-Ausrichtung")), page);
    FDeaY = new QRadioButton(QStr(TranslateText("Y-Ausrichtung")), page);
    for (QRadioButton* r : {FDeaX, FDeaY}) {
        // Changing from one direction to the other fires for both buttons. Both are read each
        // time, so the state is right after the last signal, whichever button sends it.
        connect(r, &QRadioButton::toggled, this, [this] {
            if (!FRefreshing) {
                FCore.State.DeaX = FDeaX->isChecked();
                FCore.State.DeaY = FDeaY->isChecked();
            }
        });
        v->addWidget(r);
    }
    v->addWidget(AddCheck(page, "Positionierung gerastert", &FCore.State.DeaGridPos, nullptr));
    v->addWidget(new QLabel(QStr(TranslateText("Adapter-Ausführung")), page));
    v->addWidget(AddCombo(page, TToolboxForm::DeaAdapterCaptions(), Get(FCore.State.DeaType),
                          Set(FCore.State.DeaType), nullptr));
    v->addStretch();
    return page;
}

QWidget* TToolboxWindow::BuildRobotPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    FRobotLabel = new QLabel(page);
    FRobotMemo = new QPlainTextEdit(page);
    // The text comes from the core and is only shown here.
    FRobotMemo->setReadOnly(true);
    v->addWidget(FRobotLabel);
    v->addWidget(FRobotMemo);
    return page;
}

QWidget* TToolboxWindow::BuildMultiPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* pmf = new QWidget(page);
    // Label and box share this widget, so one id hides both.
    FControls[pMF] = pmf;
    auto* h = new QHBoxLayout(pmf);
    h->addWidget(new QLabel(QStr(TranslateText("Kombination")), pmf));
    h->addWidget(AddCombo(pmf, TToolboxForm::MultiCaptions(), Get(FCore.State.MultiType),
                          Set(FCore.State.MultiType), [this] { FCore.PlausiChange(); }));
    v->addWidget(pmf);
    auto* add = new QPushButton(page);
    add->setObjectName("MFHinzufuegen");
    // The caption is left out on purpose here: it is part of the state and Refresh sets it.
    FMFAdd = add;
    auto* del = new QPushButton(QStr(TranslateText("Löschen")), page);
    del->setObjectName("MFLoeschen");
    connect(add, &QPushButton::clicked, this, [this] { FCore.MFHinzufuegenClick(); });
    connect(del, &QPushButton::clicked, this, [this] { FCore.MFLoeschenClick(); });
    v->addWidget(add);
    v->addWidget(del);
    FFrames = new QListWidget(page);
    // Without tracking, the list would report an entry under the mouse only while a button is
    // held, and the tool tip would not follow.
    FFrames->setMouseTracking(true);
    // Clearing the list in Refresh reports row -1. Without the guard that would overwrite the
    // selection in the state.
    connect(FFrames, &QListWidget::currentRowChanged, this, [this](int R) {
        if (!FRefreshing)
            FCore.State.FrameSelected = R;
    });
    connect(FFrames, &QListWidget::itemChanged, this, [this](QListWidgetItem* I) {
        if (FRefreshing) {
            return;
        }
        // The row is also the index into State.Frames, since Refresh fills the list in that order.
        // The check mark is stored before the core is called, as FrameCheckClick is given only the
        // row.
        const int r = FFrames->row(I);
        FCore.State.Frames[static_cast<size_t>(r)].Checked = I->checkState() == Qt::Checked;
        FCore.FrameCheckClick(r);
    });
    connect(FFrames, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* I) { FFrames->setToolTip(I->text()); });
    v->addWidget(FFrames);
    return page;
}

QWidget* TToolboxWindow::BuildFacesPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    FFaces = new QListWidget(page);
    // The delegate keeps a reference to this vector and reads it at each painting. Its contents
    // may change freely, but the vector must remain the same object.
    FFaces->setItemDelegate(new TFaceItemDelegate(FCore.State.Faces, FFaces));
    connect(FFaces, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* I) { FCore.FacesClick(FFaces->row(I)); });
    // A click on the check box lands here, a click on the row in the handler above. Filling the
    // list also changes items, hence the guard.
    connect(FFaces, &QListWidget::itemChanged, this, [this](QListWidgetItem* I) {
        if (FRefreshing) {
            return;
        }
        const int r = FFaces->row(I);
        FCore.State.Faces[static_cast<size_t>(r)].Checked = I->checkState() == Qt::Checked;
        FCore.FaceCheckClick(r);
    });
    v->addWidget(FFaces);
    auto* add = new QPushButton(QStr(TranslateText("Hinzufügen")), page);
    FControls[bFacesAdd] = add;
    auto* del = new QPushButton(QStr(TranslateText("Löschen")), page);
    connect(add, &QPushButton::clicked, this, [this] { FCore.bFacesAddClick(); });
    connect(del, &QPushButton::clicked, this, [this] { FCore.bFacesDeleteClick(); });
    auto* color = new QPushButton(page);
    color->setToolTip(QStr(TranslateText("Farbauswahl")));
    // The button has no text; Refresh gives it the state's face colour as its background.
    FColor = color;
    connect(color, &QPushButton::clicked, this, [this] { FCore.PnColorClick(); });
    for (QWidget* w : {static_cast<QWidget*>(add), static_cast<QWidget*>(del), FColor}) {
        v->addWidget(w);
    }
    return page;
}

QWidget* TToolboxWindow::BuildProjectPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    FTree = new QTreeWidget(page);
    FTree->setHeaderHidden(true);
    // The tree is always shown unfolded: Refresh expands it after each filling, and the user
    // cannot fold a branch.
    FTree->setItemsExpandable(false);
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* I) {
        if (!FRefreshing && I) {
            FCore.TreeNodeChanged(I->data(0, Qt::UserRole).toInt());
        }
    });
    v->addWidget(FTree);
    return page;
}

QWidget* TToolboxWindow::BuildReportPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    FInfo = new QListWidget(page);
    FInfo->setMouseTracking(true);
    connect(FInfo, &QListWidget::itemClicked, this, [this](QListWidgetItem* I) {
        // Ctrl is passed along with the row, so the core can treat such a click differently.
        FCore.InfoClick(FInfo->row(I), Keys() & Qt::ControlModifier);
    });
    connect(FInfo, &QListWidget::itemEntered, this, [this](QListWidgetItem* I) {
        const QString t = I->text();
        // Lines in square brackets are the ones shown as clickable: "[x]" gets the hand, "x" or
        // "[x" the arrow.
        FInfo->setCursor(t.startsWith('[') && t.endsWith(']') ? Qt::PointingHandCursor
                                                              : Qt::ArrowCursor);
    });
    v->addWidget(FInfo);
    return page;
}

// Reacts to the user's change of page only. Refresh sets the page itself under its guard, and an
// index of -1 means there is no page at all.
void TToolboxWindow::PageChanged(int Index) {
    if (!FRefreshing && Index >= 0) {
        FCore.ActivatePage(static_cast<TPage>(Index));
        Refresh();
    }
}

// Writes the complete state into the widgets, whatever part of it has changed. While it runs,
// FRefreshing makes the handlers ignore the signals this causes and ends a second call at once, so
// the state is read here and never altered by its own display.
void TToolboxWindow::Refresh() {
    if (FRefreshing) {
        return;
    }
    FRefreshing = true;
    const TToolboxState& s = FCore.State;
    setWindowTitle(QStr(s.Caption));
    for (int p = 0; p < PageCount; ++p) {
        FPages->setTabVisible(p, s.TabVisible[static_cast<size_t>(p)]);
        FPages->setTabText(p, QStr(s.TabCaption[static_cast<size_t>(p)]));
    }
    // Set after the visibility of the tabs, because hiding the current tab makes the tab widget
    // choose another one.
    if (s.Active >= 0) {
        FPages->setCurrentIndex(s.Active);
    }
    FPages->setTabPosition(s.TabsOnTop ? QTabWidget::North : QTabWidget::South);
    // An invalid colour takes the red back and returns the tab to its normal colour.
    FPages->tabBar()->setTabTextColor(tabReport, s.ReportHighlighted ? Qt::red : QColor());
    // The buttons copy the tabs, so this must follow all the changes to the tabs above.
    FTabRows->Sync();
    for (const auto& [id, w] : FControls) {
        // The page control always stays, and the page "Adaption" is shown or hidden by the page
        // control as its tab is chosen; setting its visibility here would interfere with that.
        if (id != pcToolbox && id != pnAda) {
            w->setVisible(s.Visible[id]);
        }
        w->setEnabled(s.Enabled[id]);
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            b->setChecked(s.Down[id]);
        }
    }
    for (const auto& bind : FCombos) {
        // A value with no item gives -1 and leaves the box empty.
        bind.Box->setCurrentIndex(bind.Box->findData(bind.Get()));
    }
    for (const auto& [box, value] : FChecks) {
        box->setChecked(*value);
    }
    const auto& c = s.Common;
    for (size_t i = 0; i < 6; ++i) {
        // Setting a text moves the caret to the end. While the user is typing, the text is already
        // the same, and leaving it alone keeps the caret where it is.
        if (FDims[i]->text() != QStr(c.Dim[i])) {
            FDims[i]->setText(QStr(c.Dim[i]));
        }
        FDims[i]->setStyleSheet(c.DimRed[i] ? "color: red" : "");
    }
    // The profiles on offer depend on the state, so the list is filled anew each time and the
    // chosen profile is found again by its value.
    FProfile->clear();
    for (TProfil p : c.ProfileItems) {
        FProfile->addItem(QStr(TToolboxForm::CaptionOf(TToolboxForm::ProfileCaptions(), p)),
                          int(p));
    }
    FProfile->setCurrentIndex(FProfile->findData(int(c.Profile)));
    FOptions->setText(QStr(c.Options));
    static_cast<QToolButton*>(Control(spFrame))->setIcon(QIcon(FrameListImage(c.FrameButtonImage)));
    // the picture of the frame kind, when the images folder has it
    std::string res;
    // Without a picture name or a resource folder the path stays empty, and the label is hidden
    // below.
    const std::string picture = c.FramePicture.empty() || !TryGetAppResDir(res)
                                    ? std::string()
                                    : JoinPath3(res, "images", c.FramePicture);
    auto* image = static_cast<QLabel*>(Control(PVImage));
    const bool showPicture = !picture.empty() && FileExists(picture);
    // Comes after the loop over FControls on purpose: it replaces the visibility set there, so no
    // empty frame remains where the file is not found.
    image->setVisible(showPicture);
    if (showPicture) {
        image->setPixmap(QPixmap(QStr(picture)));
    }
    QStringList addOns;
    for (const auto& l : c.AddOns) {
        addOns << QStr(l);
    }
    // Same reason as for the sizes: a new text would throw the caret to the start while the user
    // is writing.
    if (FAddOns->toPlainText() != addOns.join('\n')) {
        FAddOns->setPlainText(addOns.join('\n'));
    }
    static_cast<QPushButton*>(Control(bStrutDialog))->setText(QStr(s.StrutCaption));
    QFont bold = Control(bStrutDialog)->font();
    bold.setBold(s.StrutBold);
    Control(bStrutDialog)->setFont(bold);
    FMFAdd->setText(QStr(s.MFAddCaption));
    for (int r = 0; r <= CncRows; ++r) {
        for (int col = 0; col < 6; ++col) {
            // The table owns its items and deletes the one it replaces, so new ones can be set at
            // each Refresh.
            FCnc->setItem(r, col,
                          new QTableWidgetItem(
                              QStr(s.CNC[static_cast<size_t>(r)][static_cast<size_t>(col)])));
        }
    }
    for (int r = 0; r < 2; ++r) {
        for (int col = 0; col <= DeaColumns; ++col) {
            FDea->setItem(r, col,
                          new QTableWidgetItem(
                              QStr(s.DEA[static_cast<size_t>(r)][static_cast<size_t>(col)])));
        }
    }
    FDeaX->setChecked(s.DeaX);
    FDeaY->setChecked(s.DeaY);
    FRobotLabel->setText(QStr(s.RobotLabel));
    FRobotMemo->setPlainText(QStr(s.RobotMemo));
    // The face entries have no text: the list draws their records.
    const auto fillList = [](QListWidget* List, const std::vector<TListEntry>& Entries, int Sel) {
        List->clear();
        for (const auto& e : Entries) {
            auto* item = new QListWidgetItem(QStr(e.Text), List);
            // The check box is what the face list's delegate measures to find where its colour
            // square begins.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
            if (const auto* face = dynamic_cast<const TFaceProp*>(e.Object)) {
                item->setToolTip(QStr(face->Hint()));
            }
        }
        // Only now do the rows exist that can be selected; -1 selects none.
        List->setCurrentRow(Sel);
    };
    fillList(FFrames, s.Frames, s.FrameSelected);
    fillList(FFaces, s.Faces, s.FaceSelected);
    FColor->setStyleSheet(QString("background-color: %1").arg(ToQColor(s.FaceColor).name()));
    FTree->clear();
    std::vector<QTreeWidgetItem*> nodes;
    for (size_t i = 0; i < s.Tree.size(); ++i) {
        const auto& n = s.Tree[i];
        // A parent is given by its index in the same list and has to come before its children,
        // since nodes holds only the items made so far. With parents -1, 0, 0 the first entry is a
        // root and the next two hang below it.
        auto* item = n.Parent < 0 ? new QTreeWidgetItem(FTree)
                                  : new QTreeWidgetItem(nodes[static_cast<size_t>(n.Parent)]);
        item->setText(0, QStr(n.Text));
        item->setToolTip(0, QStr(n.Hint));
        // TreeNodeChanged gets this index back when the user selects the item.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        nodes.push_back(item);
    }
    FTree->expandAll();
    // An index outside the list, such as -1 for none, leaves the tree without a selection made
    // here.
    if (s.TreeSelected >= 0 && s.TreeSelected < static_cast<int>(nodes.size())) {
        FTree->setCurrentItem(nodes[static_cast<size_t>(s.TreeSelected)]);
    }
    FInfo->clear();
    for (const auto& l : s.Info) {
        FInfo->addItem(QStr(l));
    }
    FRefreshing = false;
}

// ---- host -----------------------------------------------------------------------------------

bool TToolboxWindow::OpenFile(const std::string& Filter, const std::string& DefaultExt,
                              const std::string& StartFolder, const std::string& FileName,
                              std::string& Chosen) {
    // A function set from outside answers in place of the dialog. It is given the filter and the
    // folder, and its result is returned as it is.
    if (OnOpenFile) {
        return OnOpenFile(Filter, StartFolder, Chosen);
    }
    QFileDialog dialog(this, QString(), QStr(StartFolder), QtFileFilter(Filter));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint); // as the toolbox itself
    // the last filter takes every kind (the face dialog's "alle Flächendateien")
    if (!dialog.nameFilters().isEmpty()) {
        dialog.selectNameFilter(dialog.nameFilters().back());
    }
    // Appended when the user types a name without an extension.
    dialog.setDefaultSuffix(QStr(DefaultExt));
    dialog.selectFile(QStr(FileName));
    // On cancel Chosen is left as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    Chosen = Str(dialog.selectedFiles().front());
    return true;
}

bool TToolboxWindow::ChooseColor(TColor& Color) {
    const QColor c = QColorDialog::getColor(ToQColor(Color), this);
    // Cancel gives an invalid colour, and the caller's value stays.
    if (!c.isValid()) {
        return false;
    }
    // TColor has red in the lowest byte, the reverse of the usual web order: red 255, green 128,
    // blue 0 gives 255 + 128 * 256 = 33023.
    Color = static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
    return true;
}

// Begins a new printout: a fresh target, and no lines remembered from the one before. With PdfFile
// set, the output goes there without a dialog; otherwise the user chooses, with the project's name
// ending in ".pdf" as the proposal.
bool TToolboxWindow::PrinterSetup() {
    FPrintTarget = std::make_unique<TSysPrintTarget>();
    FPrintedLines.clear();
    if (!PdfFile.empty()) {
        FPrintTarget->Printer().setOutputFormat(QPrinter::PdfFormat);
        FPrintTarget->Printer().setOutputFileName(QStr(PdfFile));
        return true;
    }
    return FPrintTarget->Choose(this, TranslateText("Drucken"),
                                ChangeFileExt(GetMainProjectFileName(), ".pdf"));
}

void TToolboxWindow::PrintLines(const std::vector<std::vector<std::string>>& Pages) {
    // The setup runs here only if no target exists yet, so several calls go to the printer chosen
    // once.
    if (!FPrintTarget && !PrinterSetup()) {
        return;
    }
    if (FPrintTarget->Print([&](QPainter& painter, QPrinter& printer) {
            PaintRPSPages(Pages, painter, printer);
        })) {
        // Only what was really printed is remembered, for PrintAdaptationTable to repeat in a PDF.
        FPrintedLines.insert(FPrintedLines.end(), Pages.begin(), Pages.end());
    }
}

// A printer has the lines already; a PDF is written anew, so it takes them again before the
// table and holds the whole printout.
void TToolboxWindow::PrintAdaptationTable() {
    // With nobody to supply the table, the user is not asked for a printer either.
    if (!AdaptationTablePages || (!FPrintTarget && !PrinterSetup())) {
        return;
    }
    const auto table = AdaptationTablePages();
    const bool toFile = FPrintTarget->Printer().outputFormat() == QPrinter::PdfFormat;
    FPrintTarget->Print([&](QPainter& painter, QPrinter& printer) {
        if (toFile && !FPrintedLines.empty()) {
            PaintRPSPages(FPrintedLines, painter, printer);
            // The break stands between the two parts only; without earlier lines the table begins
            // on the first page.
            printer.newPage();
        }
        PaintRPSPages(table, painter, printer);
    });
}

// Today's date in the short form of the default locale, so its look depends on the user's
// settings.
std::string TToolboxWindow::PrintDate() const {
    return Str(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

// ---- the console editor on the page "Adaption" -------------------------------------------------

const TObject* TToolboxWindow::IndividualConsoleForm() const {
    return ConsoleEditor.Form ? ConsoleEditor.Form() : nullptr;
}

// The editor is reached through functions set from outside; while they are not set, the answer is
// null.
const TObject* TToolboxWindow::ConsoleEditorAdaptation() const {
    return ConsoleEditor.Adaptation ? ConsoleEditor.Adaptation() : nullptr;
}

void TToolboxWindow::ConsoleBasePanelBack() {
    if (QWidget* panel = ConsoleEditor.BasePanel) {
        Page(tabAda)->layout()->addWidget(panel);
        // Moving a widget to another parent hides it, so it has to be shown again.
        panel->show();
    }
}

void TToolboxWindow::ConsoleEditorBack() {
    if (ConsoleEditor.Back) {
        ConsoleEditor.Back();
    }
}

void TToolboxWindow::SetTranslucent(bool On) {
    // The value 180 of 255 is an opacity of about 71 percent.
    setWindowOpacity(On ? 180.0 / 255.0 : 1.0);
}

// Right of the window when there is room, else left of it, else at the screen's right edge,
// where it hides the least of the window.
namespace {
// Where no room is left on either side, the main window makes room at the screen's right edge:
// the stay-on-top toolbox would hide its right part (the lamp, the bill of materials).
QPoint PlaceBeside(QWidget& Main, const QSize& Size) {
    // The frame's geometry counts the title bar and borders, which the toolbox must stand clear of
    // too.
    const QRect Window = Main.frameGeometry();
    QRect Screen = Window;
    if (const QScreen* S = QGuiApplication::screenAt(Window.center())) {
        // The window's centre decides on which screen it is. With the centre off every screen the
        // primary one is taken, and with none at all the window's own area serves as the screen.
        Screen = S->availableGeometry();
    } else if (const QScreen* P = QGuiApplication::primaryScreen()) {
        Screen = P->availableGeometry();
    }
    const int Top = Window.top();
    // right() is the last column inside, so the first free one is right() + 1. On a screen 1920
    // wide, a window over columns 0 to 1499 leaves room for a toolbox of 300: 1500 + 300 is not
    // more than 1920, and it goes to x = 1500.
    if (Window.right() + 1 + Size.width() <= Screen.right() + 1) {
        return {Window.right() + 1, Top};
    }
    // A window over columns 400 to 1699 has no room on the right, as 1700 + 300 is 2000, but on
    // the left the toolbox fits at x = 100.
    if (Window.left() - Size.width() >= Screen.left()) {
        return {Window.left() - Size.width(), Top};
    }
    const QPoint Edge(Screen.right() + 1 - Size.width(), Top);
    const int Frame = Window.width() - Main.width();
    // resize counts the width without borders, so they are taken off. With the toolbox at 1620, a
    // screen starting at 0 and borders of 16, the main window gets 1604.
    const int Width = Edge.x() - Screen.left() - Frame;
    // A maximized or full-screen window keeps its size, and so does one that would fall below its
    // minimum width; the toolbox then covers its right edge.
    if (!(Main.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        Width >= Main.minimumWidth()) {
        Main.move(Screen.left(), Window.top());
        Main.resize(Width, Main.height());
    }
    return Edge;
}
} // namespace

// A place stored on another screen set comes back onto the screens present.
void TToolboxWindow::showEvent(QShowEvent* Event) {
    // The place used when the settings hold none.
    int left = 50, top = 50;
    TToolboxForm::ReadPosition(Store(), left, top);
    QPoint Place(left, top);
    // Standing beside the main window is only for a toolbox without a stored place; one the user
    // has put somewhere returns there.
    if (Beside && !Store().ValueExists("Gestalter", "ToolBoxLeft")) {
        // as narrow as its pages allow: it hides the least where it cannot stand clear
        const int narrowest =
            std::clamp(layout()->minimumSize().width(), minimumWidth(), maximumWidth());
        if (width() != narrowest) {
            resize(narrowest, height());
        }
        Place = PlaceBeside(*Beside, frameGeometry().size());
    }
    // Done before the base class handles the event, with the whole frame measured, so that the
    // title bar too ends up on a screen.
    move(InsideAvailableArea(QRect(Place, frameGeometry().size())).topLeft());
    QWidget::showEvent(Event);
}

// The place is stored at every hiding, not only at the program's end, and showEvent reads it back.
void TToolboxWindow::hideEvent(QHideEvent* Event) {
    TToolboxForm::WritePosition(Store(), x(), y());
    QWidget::hideEvent(Event);
}

void TToolboxWindow::wheelEvent(QWheelEvent* Event) {
    // A turn of the wheel that no child has used ends here.
    Event->accept();
}

// ---- the information window on the report page ----

TReportPageInfo::TReportPageInfo(TInfoForm& Info, QWidget* ReportPage)
    : FInfo(&Info), FPage(ReportPage) {}

TReportPageInfo::~TReportPageInfo() {
    // The panels go back to the information window first; otherwise they would stay on the report
    // page with nothing left to return them.
    TakeBackFromReportPage();
}

// Loads the lines before the panels move, so they arrive on the page already filled. Without the
// information window or the page nothing happens.
void TReportPageInfo::ShowTreeOnReportPage(const TStringList& Lines) {
    if (FInfo && FPage) {
        FInfo->LoadTreeLines(Lines);
        FInfo->LendPanels(FPage);
    }
}

// Called by the destructor as well, so it may run after the panels have already been returned by
// hand.
void TReportPageInfo::TakeBackFromReportPage() {
    if (FInfo) {
        FInfo->RestorePanels();
    }
}
