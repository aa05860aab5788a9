// The viewer window's form: widgets over the core's form controls.
#include "FViewer.Form.Gui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "FSpaceMouseControlCenter.Gui.h"
#include "FViewer.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "SysBitmap.h"
#include "SysDialogs.Gui.h"
#include "SysLogForm.h"
#include "SysObj.Gui.h"

namespace {

// Builds the viewer window's panels, pages, toolbar and menu around an existing core and keeps
// them showing its state. The constructor creates the widgets first and then registers the
// callbacks through which the core asks for a page, the context menu or the debug panel. User
// actions change the core, and ShowState reads it back into the widgets; it also runs on every
// refresh tick, so it blocks the input widgets' signals to keep showing from counting as input.
// The one SpaceMouse page is shared by the viewers and moves between their tabs through
// SpaceMousePage.
Qt::CheckState ToQt(TCheckState S) {
    return S == cbUnchecked ? Qt::Unchecked : S == cbChecked ? Qt::Checked : Qt::PartiallyChecked;
}

// The show mode actions come from the picking controls, so the block also keeps handlers connected
// there to toggled from running.
void SetChecked(QAction* A, bool On) {
    const QSignalBlocker block(A);
    A->setChecked(On);
}

// Null is accepted, because some toolbar buttons are looked up by name and may be missing. The
// comparison spares a repaint on ticks without a change.
template <class W> void SetCheckedSilent(W* B, bool On) {
    if (B && B->isChecked() != On) {
        const QSignalBlocker block(B);
        B->setChecked(On);
    }
}

// Below Control, where the dialogs open.
QPoint BelowOf(const QWidget* Control) {
    return Control->mapToGlobal(QPoint(0, Control->height()));
}

// Gives the dialog the three-argument form that UserColorClick is handed; FontDialog does the same
// for UserFontClick.
bool ColorDialog(TColor& Color, int X, int Y) {
    return ExecuteColorDialog(Color, X, Y, true);
}

bool FontDialog(std::string& FontText, int X, int Y) {
    return ExecuteFontDialog(FontText, X, Y);
}

// A colour panel: any click on it opens the colour dialog.
class TClickPanel : public QLabel {
public:
    TClickPanel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {
        // Without this the label would not paint the Window colour that ShowState puts into its
        // palette.
        setAutoFillBackground(true);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setAlignment(Qt::AlignCenter);
        setMinimumSize(120, 28);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release of the left button and only while the pointer is still inside, so dragging
    // off the panel cancels the click. OnClick must be set by then, since calling an empty
    // std::function throws.
    void mouseReleaseEvent(QMouseEvent* Event) override {
        QLabel::mouseReleaseEvent(Event);
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) {
            OnClick();
        }
    }

public:
    std::function<void()> OnClick;
};

} // namespace

// The two casts are unchecked: the client panel must already have a vertical layout and the top
// panel a horizontal one. ShowState comes last, because it uses the widgets of all the Build
// methods without testing them for null.
TViewerFormResource::TViewerFormResource(TViewerFormGui& Viewer)
    : FViewer(Viewer), FCore(Viewer.Core()) {
    QWidget* clientPanel = Viewer.ClientPanel();
    auto* client = static_cast<QVBoxLayout*>(clientPanel->layout());
    FTools = static_cast<QHBoxLayout*>(Viewer.TopPanel()->layout());

    // The drawing panel with the right panel beside it, the parameter panel below them.
    splParameter = new QSplitter(Qt::Vertical, clientPanel);
    splParameter->setObjectName("splParameter");
    splParameter->setChildrenCollapsible(false);
    MidPanel = new QSplitter(Qt::Horizontal, splParameter);
    MidPanel->setObjectName("MidPanel");
    MidPanel->setChildrenCollapsible(false);
    MidPanel->addWidget(Viewer.GLPanel());
    RightPanel = new QWidget(MidPanel);
    RightPanel->setObjectName("RightPanel");
    RightPanel->hide();
    // A widget created with a splitter as its parent joins it at once, so the order of creation
    // sets the index. Index 0 is the drawing panel here and MidPanel in splParameter; the stretch
    // of 1 gives them the extra room when the window grows.
    MidPanel->setStretchFactor(0, 1);
    pnParameter = new QWidget(splParameter);
    pnParameter->setObjectName("pnParameter");
    auto* param = new QVBoxLayout(pnParameter);
    param->setContentsMargins(0, 0, 0, 0);
    pcViewer = new QTabWidget(pnParameter);
    pcViewer->setObjectName("pcViewer");
    param->addWidget(pcViewer);
    pnParameter->hide();
    splParameter->setStretchFactor(0, 1);
    client->addWidget(splParameter, 1);
    BuildDebugPanel();
    client->addWidget(pnDebug);

    // Scrolled, so that the panel can be lower than its pages.
    auto addPage = [this](QWidget* Page, const char* Name, const char* Caption) {
        auto* scroll = new QScrollArea;
        // The tab's widget is the scroll area, not the page inside, so the name that is stored in
        // CurrPageName and searched by SelectParameterPage has to sit on it.
        scroll->setObjectName(Name);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(Page);
        pcViewer->addTab(scroll, QString::fromUtf8(Caption));
    };
    addPage(BuildGraphicPage(), "tsGraphic1", "3D-Graphik-Einstellungen");
    addPage(BuildMousePage(), "tsMouse", "Bedienung");
    addPage(BuildColorPage(), "tsFarben", "Farben");
    // Pages for development: there, but their tabs are never shown.
    addPage(new QWidget, "tsGraphic2", "tsGraphic2");
    addPage(new QWidget, "tsOpenGLTest", "tsOpenGLTest");
    // The three pages above take 0 to 2, so a page added before these two would shift both
    // numbers.
    pcViewer->setTabVisible(3, false);
    pcViewer->setTabVisible(4, false);
    pcViewer->setCurrentIndex(0);
    // Set by hand, since currentChanged is connected only below and has not reported the first
    // page.
    FCore.CurrPageName = "tsGraphic1";
    connect(pcViewer, &QTabWidget::currentChanged, this, [this](int I) {
        if (QWidget* w = pcViewer->widget(I)) {
            FCore.CurrPageName = w->objectName().toStdString();
        }
    });
    // The signal comes from dragging the handle, not from setSizes. Both heights get the same
    // value, so ShowParameterPanel finds no difference and does not resize the panel again.
    connect(splParameter, &QSplitter::splitterMoved, this,
            [this] { FCore.ParameterPanelHeight = FShownPanelHeight = pnParameter->height(); });

    BuildToolbar();
    BuildMenu();

    FCore.OnSelectParameterPage = [this](const std::string& Name) { SelectParameterPage(Name); };
    FCore.OnPopupContextMenu = [this](int X, int Y) { pmViewerContext->popup(QPoint(X, Y)); };
    FCore.OnGlobalParamsLoaded = [this] {
        ShowState();
        ShowGraphicLabels();
    };
    FCore.OnSpaceMousePage = [this](bool Attach) { SpaceMousePage(Attach); };
    // ShowState runs first, so the panel appears with the current debug texts. Override cursors
    // form a stack, so each call with true needs exactly one with false after it.
    FCore.OnDebugWait = [this](bool Waiting) {
        ShowState();
        pnDebug->setVisible(Waiting);
        if (Waiting) {
            QApplication::setOverrideCursor(Qt::ForbiddenCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    };
    // Module viewers change the core's state directly: the widgets catch up on every tick.
    connect(&Viewer.RefreshTimer(), &QTimer::timeout, this, &TViewerFormResource::ShowState);
    ShowGraphicLabels();
    ShowState();
}

// The core comes from the viewer and may still call after this object is gone, so each callback
// that captured this is cleared. The page is given back first, while the tab widget can still be
// used.
TViewerFormResource::~TViewerFormResource() {
    // The page is shared: it must not go down with this viewer.
    SpaceMousePage(false);
    FCore.OnSpaceMousePage = nullptr;
    FCore.OnSelectParameterPage = nullptr;
    FCore.OnPopupContextMenu = nullptr;
    FCore.OnGlobalParamsLoaded = nullptr;
    FCore.OnDebugWait = nullptr;
}

// The second argument is the flag a Shift-click on "Logging" sets; showing the form passes false.
void TViewerFormResource::FormShown() {
    GlobalLogForm().Init(cbShowLog->checkState(), false);
}

// The top panel's layout must already end with its stretch. The buttons then stand in the order of
// the calls and can be found by name among the panel's children.
QToolButton* TViewerFormResource::ToolButton(const char* Name, const QString& Text,
                                             const QString& Hint) {
    auto* b = new QToolButton(FViewer.TopPanel());
    b->setObjectName(Name);
    b->setText(Text);
    b->setToolTip(Hint);
    // Before the toolbar's closing stretch.
    FTools->insertWidget(FTools->count() - 1, b);
    return b;
}

void TViewerFormResource::BuildToolbar() {
    // The view buttons change more than their own state: show all of it after their clicks.
    for (const char* name : {"BtnP", "BtnX", "BtnY", "BtnZ", "BtnPM", "btnReset"}) {
        // These buttons are not made here; one that is missing is skipped.
        if (auto* b = FViewer.TopPanel()->findChild<QToolButton*>(name)) {
            connect(b, &QToolButton::clicked, this, &TViewerFormResource::ShowState);
        }
    }
    btnBlackWhite = ToolButton("btnBlackWhite", "s/w", "");
    btnEdges = ToolButton("btnEdges", "Kanten", "");
    btnNoEdges = ToolButton("btnNoEdges", "ohne", "");
    // The tags are the values that ShowState compares with EdgeButton. A checkable button flips
    // itself when clicked, so the ShowState after the core call is what keeps exactly the core's
    // choice pressed.
    for (auto [b, tag] : {std::pair{btnNoEdges, 0}, {btnEdges, 1}, {btnBlackWhite, 2}}) {
        b->setCheckable(true);
        const int t = tag;
        connect(b, &QToolButton::clicked, this, [this, t] {
            FCore.EdgeButtonClick(t);
            ShowState();
        });
    }
    btnUndo = ToolButton("btnUndo", QString::fromUtf8("↶"), "");
    btnRedo = ToolButton("btnRedo", QString::fromUtf8("↷"), "");
    for (QToolButton* b : {btnUndo, btnRedo}) {
        const bool redo = b == btnRedo;
        connect(b, &QToolButton::clicked, this, [this, redo] {
            // The state is read at the click, not taken from the last tick. The core's own history
            // goes first, and OuterUndo steps in only when the core has nothing to undo or redo in
            // that direction; ShowState enables the buttons by the same rule.
            const TViewerToolbarState t = ViewerToolbarState(FCore);
            if (redo ? t.Redo : t.Undo) {
                redo ? FCore.Redo() : FCore.Undo();
            } else if (OuterUndo.Step) {
                OuterUndo.Step(redo);
            }
            ShowState();
        });
    }
    // Wired by the module viewers that export.
    ToolButton("btnExportWrl", "WRL", "")->hide();
    ToolButton("btnExportStl", "STL",
               QString::fromUtf8("Exportiert die Ansicht als STL\rmit Shift kann der Dateiname "
                                 "angewäht werden\rmit Strg als Text"))
        ->hide();
    ToolButton("btnExportStp", "Step",
               QString::fromUtf8("mit Shift: mit Bibliotheksteilen, sonst nur Volumenmodell"))
        ->hide();
    cbShowLog = new QCheckBox("Logging", FViewer.TopPanel());
    cbShowLog->setObjectName("cbShowLog");
    cbShowLog->setTristate(true);
    cbShowLog->setToolTip(QString::fromUtf8("mit Shift: bisherige Einträge werden gelöscht"));
    FTools->insertWidget(FTools->count() - 1, cbShowLog);
    connect(cbShowLog, &QCheckBox::clicked, this, [this] {
        const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        // The log form gets all three states, ShowLogChanged only on or off: a partially checked
        // box counts as on.
        GlobalLogForm().Init(cbShowLog->checkState(), shift);
        ShowLogChanged(FCore, cbShowLog->checkState() != Qt::Unchecked);
    });
    lbInfo = new QLabel(FViewer.TopPanel());
    lbInfo->setObjectName("lbInfo");
    lbInfo->hide();
    FTools->insertWidget(FTools->count() - 1, lbInfo);
}

void TViewerFormResource::BuildMenu() {
    pmViewerContext = new QMenu(&FViewer);
    pmViewerContext->setObjectName("pmViewerContext");
    auto item = [this](QMenu* Menu, const char* Name, const char* Caption, auto Handler) {
        QAction* a = Menu->addAction(QString::fromUtf8(Caption));
        a->setObjectName(Name);
        a->setCheckable(true);
        // Qt has already flipped the check mark when triggered arrives; ShowState then sets it to
        // what the core really holds after the handler.
        connect(a, &QAction::triggered, this, [this, Handler] {
            Handler();
            ShowState();
        });
        return a;
    };
    miFixedViewCenter = item(pmViewerContext, "miFixedViewCenter", "Ansichtzentrum fixiert",
                             [this] { FCore.FixedViewCenter = !FCore.FixedViewCenter; });
    // The show modes are the picking controls' menu; their check marks follow the core.
    QMenu* show = FViewer.PickControls().ShowModeMenu();
    pmViewerContext->addMenu(show);
    // The mode constants serve as positions, so the show menu must keep its entries in that order,
    // with nothing in front of them.
    miShowAll = show->actions().at(smAll);
    miShow = show->actions().at(smShow);
    miNoShow = show->actions().at(smNoShow);
    QMenu* grid = pmViewerContext->addMenu("Gitter");
    // This is the entry that opens the submenu; made checkable, it can show in the parent menu
    // that a grid is on.
    miGrid = grid->menuAction();
    miGrid->setObjectName("miGrid");
    miGrid->setCheckable(true);
    miGrid100 = item(grid, "miGrid100", "100", [this] { FCore.GitterNClick(100); });
    miGrid200 = item(grid, "miGrid200", "200", [this] { FCore.GitterNClick(200); });
    miGrid500 = item(grid, "miGrid500", "500", [this] { FCore.GitterNClick(500); });
    grid->addSeparator();
    miNoGrid = item(grid, "miNoGrid", "Aus", [this] { FCore.GitterNClick(0); });
    miParameter = item(pmViewerContext, "miParameter", "Parameter",
                       [this] { FCore.SetParameterPanelVisible(!FCore.ParameterPanelVisible); });
    // Maximised: back to normal, otherwise maximised; the check mark shows the window's state.
    // A hidden (docked) window keeps the state for its next showing.
    miVollbild = item(pmViewerContext, "miVollbild", "Vollbild", [this] {
        const Qt::WindowStates s = FViewer.windowState();
        // Only the maximised bit is flipped, the window's other state bits stay.
        FViewer.setWindowState(s & Qt::WindowMaximized ? s & ~Qt::WindowMaximized
                                                       : s | Qt::WindowMaximized);
    });
    pmViewerContext->addSeparator()->setVisible(false);
}

// The constructor places this panel below the splitter. It stays hidden until OnDebugWait reports
// waiting, and ShowState fills its two labels.
void TViewerFormResource::BuildDebugPanel() {
    pnDebug = new QWidget(FViewer.ClientPanel());
    pnDebug->setObjectName("pnDebug");
    auto* l = new QHBoxLayout(pnDebug);
    lbDebugId1 = new QLabel(pnDebug);
    lbDebugId1->setObjectName("lbDebugId1");
    lbDebugId2 = new QLabel(pnDebug);
    lbDebugId2->setObjectName("lbDebugId2");
    l->addWidget(lbDebugId1);
    l->addWidget(lbDebugId2);
    auto button = [&](const char* Name, const char* Caption, auto Handler) {
        auto* b = new QPushButton(Caption, pnDebug);
        b->setObjectName(Name);
        connect(b, &QPushButton::clicked, this, Handler);
        l->addWidget(b);
    };
    button("btnDebugStep", "Step", [this] { FCore.DebugStepClick(); });
    button("btnDebugGroup", "Group", [this] { FCore.DebugGroupClick(); });
    button("btnDebugFinish", "Finish", [this] { FCore.DebugFinishClick(); });
    l->addStretch(1);
    pnDebug->hide();
}

QWidget* TViewerFormResource::BuildGraphicPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (const TGraphicParamControl& c : GraphicParamControls()) {
        // The handlers keep this pointer after the loop, so GraphicParamControls() has to return a
        // list that lives as long as the page.
        const TGraphicParamControl* control = &c;
        // The value must be in the parameters before ShowGraphicLabels applies them and fetches
        // the new texts.
        auto changed = [this, control](int Value) {
            GraphicParamChanged(FCore, *control, Value);
            ShowGraphicLabels();
        };
        QWidget* w = nullptr;
        // Each kind needs a case that sets w, since it is used without a test right after the
        // switch.
        switch (c.Kind) {
        case TGraphicParamControl::gcTrackBar: {
            auto* t = new QSlider(Qt::Horizontal, page);
            t->setRange(c.Min, c.Max);
            t->setPageStep(c.Step);
            t->setSingleStep(c.Step);
            // Connected after setRange: with a minimum of 10, a new slider would jump from 0 to 10
            // and report that as a change by the user.
            connect(t, &QSlider::valueChanged, this, changed);
            auto* percent = new QLabel("%", page);
            percent->setObjectName(QString(c.Name) + "Percent");
            FPercentLabels[c.Name] = percent;
            grid->addWidget(percent, row, 2);
            w = t;
            break;
        }
        case TGraphicParamControl::gcSpinEdit: {
            auto* s = new QSpinBox(page);
            s->setRange(c.Min, c.Max);
            s->setSingleStep(c.Step);
            connect(s, &QSpinBox::valueChanged, this, changed);
            w = s;
            break;
        }
        case TGraphicParamControl::gcDropDown: {
            auto* d = new QComboBox(page);
            for (const char* i : c.Items) {
                d->addItem(QString::fromUtf8(i));
            }
            // Connected after filling, because the first item added becomes current and would be
            // reported as a choice.
            connect(d, &QComboBox::currentIndexChanged, this, changed);
            w = d;
            break;
        }
        case TGraphicParamControl::gcCheckBox: {
            auto* b = new QCheckBox(QString::fromUtf8(c.Caption), page);
            connect(b, &QCheckBox::toggled, this, [changed](bool On) { changed(On ? 1 : 0); });
            w = b;
            break;
        }
        }
        w->setObjectName(c.Name);
        w->setToolTip(QString::fromUtf8(c.Hint));
        if (c.Kind == TGraphicParamControl::gcCheckBox) {
            grid->addWidget(w, row, 0, 1, 3);
        } else {
            grid->addWidget(new QLabel(QString::fromUtf8(c.Caption), page), row, 0);
            grid->addWidget(w, row, 1);
        }
        // ShowState writes to this label without a null test, so the list must contain an entry of
        // this name.
        if (std::string(c.Name) == "edRefreshLimitMSec") {
            lbRefreshTimeStat = new QLabel("(ms)", page);
            lbRefreshTimeStat->setObjectName("lbRefreshTimeStat");
            grid->addWidget(lbRefreshTimeStat, row, 2);
        }
        // ShowState finds the widget again by this name, so the names in the list have to be
        // unique.
        FGraphicControls[c.Name] = w;
        ++row;
    }
    // The empty row below the last control takes the spare height and keeps the controls together
    // at the top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* TViewerFormResource::BuildMousePage() {
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    l->addWidget(new QLabel("Ansicht einstellen", page), 0, 0);
    l->addWidget(new QLabel("mit Maus/Tastatur", page), 1, 0);
    cbAnsichtseinstellung = new QComboBox(page);
    cbAnsichtseinstellung->setObjectName("cbAnsichtseinstellung");
    // The index in this box is the stored MouseMode itself, so the order of the items fixes the
    // meaning of saved settings.
    for (const char* i : MouseModeItems()) {
        cbAnsichtseinstellung->addItem(i);
    }
    // Only the user's choice: the loaded settings set the index silently.
    connect(cbAnsichtseinstellung, &QComboBox::activated, this,
            [this](int I) { MouseModeChanged(FCore, I); });
    l->addWidget(cbAnsichtseinstellung, 0, 1, 2, 1);
    l->setRowStretch(2, 1);
    l->setColumnStretch(2, 1);
    return page;
}

QWidget* TViewerFormResource::BuildColorPage() {
    using U = TUserAttributeList;
    auto* page = new QWidget;
    auto* l = new QGridLayout(page);
    int row = 0;
    for (const TUserColorPanel& p : UserColorPanels()) {
        auto* panel = new TClickPanel(QString::fromUtf8(p.Caption), page);
        panel->setObjectName(p.Name);
        const U::TName attr = p.Attr;
        panel->OnClick = [this, panel, attr] {
            // Worked out at the click, since the window may have moved since the page was built.
            const QPoint at = BelowOf(panel);
            UserColorClick(FCore, attr, at.x(), at.y(), ColorDialog);
            ShowState();
        };
        FColorPanels.emplace_back(panel, attr);
        if (p.Attr == U::uaComments) {
            // The comments' font shows on their own panel.
            FFontLabels.emplace_back(panel, attr);
        }
        if (p.Visible) {
            // Only visible panels use up a row: visible, hidden, visible gives rows 0 and 1.
            // Hidden ones stay in FColorPanels and keep getting their colour.
            l->addWidget(panel, row++, 0);
        } else {
            panel->hide();
        }
    }
    auto fontButton = [&](const char* Name, U::TName Attr, int Row) {
        auto* b = new QPushButton(QString::fromUtf8("…"), page);
        b->setObjectName(Name);
        connect(b, &QPushButton::clicked, this, [this, b, Attr] {
            const QPoint at = BelowOf(b);
            UserFontClick(FCore, Attr, at.x(), at.y(), FontDialog);
            ShowState();
        });
        l->addWidget(b, Row, 2);
    };
    auto* label = new QLabel("x y z +300 -100", page);
    label->setObjectName("lbFarbe1");
    // This sample text shows the font of the uaLabel attribute; ShowState updates it.
    FFontLabels.emplace_back(label, U::uaLabel);
    l->addWidget(label, 0, 1);
    auto* memo =
        new QLabel(QString::fromUtf8("Beschriftung für Gitter \nund Koordinatenkreuze "), page);
    l->addWidget(memo, 1, 1);
    // The rows are fixed here, while the panels' rows follow from UserColorPanels(). Changing
    // which of its entries are visible, or their order, moves the panels away from their font
    // buttons.
    fontButton("btnFontDialog1", U::uaLabel, 0);
    fontButton("btnFontDialog3", U::uaComments, 2);
    l->setRowStretch(row, 1);
    l->setColumnStretch(3, 1);
    return page;
}

// Does more than its name says: ApplyGraphicParams puts the parameters into effect and returns the
// texts. The three names must belong to track bars in the list, because a lookup with an unknown
// name would insert a null label.
void TViewerFormResource::ShowGraphicLabels() {
    const TGraphicParamLabels labels = FCore.ApplyGraphicParams();
    FPercentLabels["tbLightAmbient"]->setText(QString::fromStdString(labels.Ambient));
    FPercentLabels["tbLightDiffuse"]->setText(QString::fromStdString(labels.Diffuse));
    FPercentLabels["tbLightOpaque"]->setText(QString::fromStdString(labels.Opaque));
}

void TViewerFormResource::ShowParameterPanel() {
    const bool visible = FCore.ParameterPanelVisible;
    // isHidden tells what was asked for, whereas isVisible would be false for as long as the
    // window itself is not shown.
    if (pnParameter->isHidden() == visible) {
        pnParameter->setVisible(visible);
    }
    const int total = splParameter->height();
    // Before the first layout the height can be 0; the size is then left for a later tick.
    if (visible && total > 0 && FShownPanelHeight != FCore.ParameterPanelHeight) {
        // With a total of 600, a wanted height of 200 asks for 400 and 200, and 900 is cut to 0
        // and 600. The wanted value, not the cut one, is remembered below, so 900 is not applied
        // again on every tick.
        const int h = std::clamp(FCore.ParameterPanelHeight, 0, total);
        splParameter->setSizes({total - h, h});
        FShownPanelHeight = FCore.ParameterPanelHeight;
    }
}

// Runs after clicks and on every tick, so it must be cheap and must not set off handlers that
// change the core. A widget that can be changed by the user needs its signals blocked here.
void TViewerFormResource::ShowState() {
    const TViewerToolbarState t = ViewerToolbarState(FCore);
    QWidget* top = FViewer.TopPanel();
    const std::pair<const char*, bool> axes[] = {
        {"BtnP", t.BtnP}, {"BtnX", t.BtnX}, {"BtnY", t.BtnY}, {"BtnZ", t.BtnZ}, {"BtnPM", t.BtnPM}};
    for (auto [name, down] : axes) {
        SetCheckedSilent(top->findChild<QToolButton*>(name), down);
    }
    if (auto* pm = top->findChild<QToolButton*>("BtnPM")) {
        pm->setText(QString::fromStdString(t.BtnPMCaption));
    }
    SetCheckedSilent(btnNoEdges, t.EdgeButton == 0);
    SetCheckedSilent(btnEdges, t.EdgeButton == 1);
    SetCheckedSilent(btnBlackWhite, t.EdgeButton == 2);
    // Enabled when either the core or the outer history has a step; an unset Can counts as no.
    btnUndo->setEnabled(t.Undo || (OuterUndo.Can && OuterUndo.Can(false)));
    btnRedo->setEnabled(t.Redo || (OuterUndo.Can && OuterUndo.Can(true)));
    // This box is made elsewhere and may be missing.
    if (auto* detail = top->findChild<QCheckBox*>("cbDetail");
        detail && detail->checkState() != ToQt(t.Detail)) {
        const QSignalBlocker block(detail);
        detail->setCheckState(ToQt(t.Detail));
    }
    // "Logging" keeps its third state while the settings say it is on.
    const TViewerGraphicParams& p = FCore.Params();
    if ((cbShowLog->checkState() != Qt::Unchecked) != p.ShowLog) {
        const QSignalBlocker block(cbShowLog);
        cbShowLog->setCheckState(p.ShowLog ? Qt::Checked : Qt::Unchecked);
    }

    const TViewerMenuState m = ViewerMenuState(FCore);
    SetChecked(miFixedViewCenter, m.FixedViewCenter);
    SetChecked(miShowAll, m.ShowMode == 0);
    SetChecked(miShow, m.ShowMode == 1);
    SetChecked(miNoShow, m.ShowMode == 2);
    SetChecked(miGrid, m.Grid);
    SetChecked(miGrid100, m.Grid100);
    SetChecked(miGrid200, m.Grid200);
    SetChecked(miGrid500, m.Grid500);
    SetChecked(miNoGrid, m.NoGrid);
    SetChecked(miParameter, m.Parameter);
    // The maximised state is the window's own, not the core's, so it is read from there.
    SetChecked(miVollbild, FViewer.windowState() & Qt::WindowMaximized);
    ShowParameterPanel();

    for (const TGraphicParamControl& c : GraphicParamControls()) {
        QWidget* w = FGraphicControls[c.Name];
        const int v = GraphicParamValue(p, c);
        // Without the block, a value that the widget clamps to its range would go through the
        // change handler and overwrite the parameter.
        const QSignalBlocker block(w);
        if (auto* t = qobject_cast<QSlider*>(w)) {
            t->setValue(v);
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            s->setValue(v);
        } else if (auto* d = qobject_cast<QComboBox*>(w)) {
            d->setCurrentIndex(v);
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            b->setChecked(v != 0);
        }
    }
    if (cbAnsichtseinstellung->currentIndex() != p.MouseMode) {
        const QSignalBlocker block(cbAnsichtseinstellung);
        cbAnsichtseinstellung->setCurrentIndex(p.MouseMode);
    }
    // An empty text keeps what the label showed before, at first "(ms)".
    if (!FCore.RefreshTimeStatText().empty()) {
        lbRefreshTimeStat->setText(QString::fromStdString(FCore.RefreshTimeStatText()));
    }
    for (auto [panel, attr] : FColorPanels) {
        const QColor c = ToQColor(FCore.GetUserColor(attr));
        // Setting a palette repaints the panel, so this happens only when the colour differs.
        if (panel->palette().color(QPalette::Window) != c) {
            QPalette pal = panel->palette();
            pal.setColor(QPalette::Window, c);
            panel->setPalette(pal);
        }
    }
    for (auto [label, attr] : FFontLabels) {
        QFont font = label->font();
        // SetFontText needs a colour to write to, but only the font is used here. It starts from
        // the label's own font, so the comparison below finds real differences only.
        TColor color = 0;
        SetFontText(font, color, FCore.UserAttributes().GetAttr(attr).Font());
        if (label->font() != font) {
            label->setFont(font);
        }
    }
    lbDebugId1->setText(QString::fromStdString(FCore.DebugId1));
    lbDebugId2->setText(QString::fromStdString(FCore.DebugId2));
}

namespace {
// The viewer that holds the 3D mouse's page, and where the page lives while none does.
TViewerFormResource* GSpaceMouseHolder = nullptr;
// If the home widget is deleted meanwhile, this turns null and the page is left without a parent
// when it is given back.
QPointer<QWidget> GSpaceMouseHome;
} // namespace

// Moves the one page into this viewer's tabs or back home, and giving it back works only for its
// holder. Example: A attaches and the home is noted, B attaches and takes the page over, A
// detaches and nothing happens, B detaches and the page returns to the noted home.
void TViewerFormResource::SpaceMousePage(bool Attach) {
    TSpaceMouseControlCenterFrameGui* page = TSpaceMouseControlCenterFrameGui::Instance();
    if (page == nullptr) {
        GSpaceMouseHolder = nullptr;
        return;
    }
    if (Attach) {
        if (GSpaceMouseHolder == this) {
            return;
        }
        // Noted only when no viewer holds the page; otherwise its parent lies inside the other
        // viewer's tab widget and would be taken for the home.
        if (GSpaceMouseHolder == nullptr) {
            GSpaceMouseHome = page->parentWidget();
        }
        // Taken from another viewer, its tab goes with it.
        pcViewer->addTab(page, "SpaceMouse");
        GSpaceMouseHolder = this;
    } else if (GSpaceMouseHolder == this) {
        GSpaceMouseHolder = nullptr;
        // removeTab neither deletes the page nor changes its parent, so it has to be handed over
        // explicitly.
        pcViewer->removeTab(pcViewer->indexOf(page));
        page->setParent(GSpaceMouseHome);
        if (GSpaceMouseHome && GSpaceMouseHome->layout()) {
            GSpaceMouseHome->layout()->addWidget(page);
        }
    }
}

// The names are collected in tab order, so the position found is the tab's index; a negative one
// leaves the current page.
void TViewerFormResource::SelectParameterPage(const std::string& Name) {
    std::vector<std::string> names;
    for (int i = 0; i < pcViewer->count(); ++i) {
        names.push_back(pcViewer->widget(i)->objectName().toStdString());
    }
    const int i = FindParameterPage(names, Name);
    if (i >= 0) {
        // This holds back currentChanged, so CurrPageName is not rewritten, while the page itself
        // still switches.
        const QSignalBlocker block(pcViewer);
        pcViewer->setCurrentIndex(i);
    }
}

void TViewerFormResource::AddParameterPages(QTabWidget* PageControl) {
    std::vector<int> tags;
    for (int i = 0; i < PageControl->count(); ++i) {
        // A page without the property counts as tag 0.
        tags.push_back(PageControl->widget(i)->property("tag").toInt());
    }
    // Each removal moves the later pages down by one: once page 0 is gone, the former page 1 is at
    // 0. The indices are used as they come, so ParameterPagesToMove must order them with that in
    // mind.
    for (int i : ParameterPagesToMove(tags)) {
        QWidget* page = PageControl->widget(i);
        // Read before the removal, as the caption belongs to the tab and not to the page.
        const QString caption = PageControl->tabText(i);
        PageControl->removeTab(i);
        pcViewer->addTab(page, caption);
    }
    pcViewer->update();
    // The page name is read when the timer fires, not now. With this as context, the call is
    // dropped if the object is gone by then.
    QTimer::singleShot(100, this, [this] { SelectParameterPage(FCore.CurrPageName); });
}

void TViewerFormResource::AddToolbarControl(QWidget* Control, int Gap) {
    QWidget* top = FViewer.TopPanel();
    bool anyVisible = false;
    for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The control itself does not count, as it may already be a child of the panel. isHidden
        // also gives the right answer before the window is shown.
        anyVisible = anyVisible || (w != Control && !w->isHidden());
    }
    // Hidden controls take no room: the end of the row is right of the last visible one.
    int at = FTools->count() - 1;
    // With 8 items, a gap of 10 and a spacing of 6, a space of 4 goes to index 7 and the control
    // to 8, leaving the stretch last. A gap smaller than the spacing adds 0, and a negative
    // spacing counts as 0.
    if (anyVisible) {
        // The layout puts its own spacing beside the gap.
        FTools->insertSpacing(at++, std::max(0, Gap - std::max(0, FTools->spacing())));
    }
    FTools->insertWidget(at, Control, 0, Qt::AlignTop);
}
