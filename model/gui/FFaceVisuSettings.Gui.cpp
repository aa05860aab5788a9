// The face display settings' side: the controls are made once from the tables below and mirror
// the core after every action; clicks, moves and ticks go to the core.
#include "FFaceVisuSettings.Gui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "SpeedButtonGroup.Gui.h"
#include "SysGuiApp.Gui.h"

namespace {
using F = TFaceVisuSettingsForm;

// Builds five panels as children of this widget and lends them to other windows: the Assign
// methods move them into a host, and Disconnect fetches them back. Button groups work by position,
// so a row's place in its table is the number passed on a click and the number pressed by SetDown.
// Each handler changes the core and then calls UpdateControls, which rereads the whole state.
// FUpdating stops check box and slider signals caused by that refresh from reaching the core
// again.
struct TButtonRow {
    const char* Name;
    const char* Text;
    const char* Hint;
};
// In the order of TFaceVisuSettingsForm::TDrawButton.
const TButtonRow DrawRow[] = {{"bFaceLinShad", "FR", "Flächen mit relevanten Randkurven anzeigen"},
                              {"bFaceShad", "F", "nur Flächen anzeigen"},
                              {"bFaceLin", "R", "nur Randkurven anzeigen"},
                              {"bFaceTriangShad", "FT", "Flächen mit Tesselierung anzeigen"},
                              {"bFaceTriang", "T", "nur Tesselierung anzeigen"},
                              {"bFaceHardLinShad", "FA", "Flächen mit allen Randkurven anzeigen"},
                              {"bFaceNon", "-", "keine Flächen anzeigen"}};
// The position is the number given to TranspaClick: the button T2 passes 2.
const TButtonRow TranspaRow[] = {{"bTranspa0", "T0", "Keine Transparenz"},
                                 {"bTranspa1", "T1", "Transparenz-Stufe 1"},
                                 {"bTranspa2", "T2", "Transparenz-Stufe 2"},
                                 {"bTranspa3", "T3", "Transparenz-Stufe 3"},
                                 {"bTranspa4", "T4", "Transparenz-Stufe 4 "}};
// Names count from 0 and captions from 1, so the button S1 passes 0 to ColShadeClick.
const TButtonRow ColShadeRow[] = {{"bColShade0", "S1", "Farbschattierungs-Stufe 1"},
                                  {"bColShade1", "S2", "Farbschattierungs-Stufe 2"},
                                  {"bColShade2", "S3", "Farbschattierungs-Stufe 3"},
                                  {"bColShade3", "S4", "Farbschattierungs-Stufe 4"},
                                  {"bColShade4", "S5", "Farbschattierungs-Stufe 5"}};
// Carries its mode, so the order of the rows need not follow the enum's values.
struct TTopoRow {
    const char* Name;
    const char* Hint;
    TTopoViewMode Mode;
    bool Shown;
};
// Rows with Shown false still get a button, which keeps table positions and button numbers equal.
const TTopoRow TopoRow[] = {
    {"bTopoOff", "keine Topographieanzeige", vTopoOff, true},
    {"bTopoPts", "Topographie-Punkte", vTopoPoints, true},
    {"bTopoFace", "Flächen-Topographie ", vTopoFace, true},
    {"bTopoFaceAndPoints", "Flächen-Topographie + Topo-Punkte", vTopoFaceAndPoints, true},
    {"bTopoLines", "Topographie-Flusslinien", vTopoLines, false},
    {"bTopoFaceAndLines", "Flächen-Topographie + Flusslinien", vTopoFaceAndLines, false}};

// The reverse of the click handler's TopoRow[I].Mode: vTopoFace gives 2. A mode that is not in the
// table presses the first button.
int TopoIndex(TTopoViewMode Mode) {
    for (int i = 0; i < static_cast<int>(std::size(TopoRow)); ++i) {
        if (TopoRow[i].Mode == Mode) {
            return i;
        }
    }
    return 0;
}
} // namespace

// The groups must exist before the panels are built, because the Build methods add their buttons
// to them. UpdateControls comes last, as it uses the controls of all panels.
TFaceVisuSettingsFormGui::TFaceVisuSettingsFormGui(TFaceVisuSettingsForm& Core, QWidget* Parent)
    : QWidget(Parent), FCore(Core) {
    setObjectName("FaceVisuSettingsForm");
    FDrawButtons = std::make_unique<TSpeedButtonGroup>(false);
    FTranspaButtons = std::make_unique<TSpeedButtonGroup>(true);
    FColShadeButtons = std::make_unique<TSpeedButtonGroup>(true);
    FTopoButtons = std::make_unique<TSpeedButtonGroup>(false);
    FViewMode = BuildViewModePanel();
    FTopo = BuildTopoPanel();
    FBasics = BuildBasicsPanel();
    FDisplay = BuildDisplayBox();
    FLighting = BuildLightingBox();
    FDrawButtons->OnClick = [this](int I) {
        FCore.FaceDrawModeChanged(static_cast<F::TDrawButton>(I));
        UpdateControls();
    };
    FTranspaButtons->OnClick = [this](int I) {
        FCore.TranspaClick(I);
        UpdateControls();
    };
    FColShadeButtons->OnClick = [this](int I) {
        FCore.ColShadeClick(I);
        UpdateControls();
    };
    FTopoButtons->OnClick = [this](int I) {
        FCore.SetTopoViewMode(TopoRow[I].Mode);
        UpdateControls();
    };
    UpdateControls();
}

// Defined here, where TSpeedButtonGroup is a complete type, as deleting the groups requires.
TFaceVisuSettingsFormGui::~TFaceVisuSettingsFormGui() = default;

QWidget* TFaceVisuSettingsFormGui::Control(const std::string& Name) const {
    const auto it = FControls.find(Name);
    return it == FControls.end() ? nullptr : it->second;
}

// Panel must already have its layout, since the button is added to it at once.
QToolButton* TFaceVisuSettingsFormGui::SpeedButton(QWidget* Panel, const char* Name,
                                                   const char* Text, const char* Hint) {
    auto* b = new QToolButton(Panel);
    b->setObjectName(Name);
    b->setText(QStr(Text));
    b->setToolTip(QStr(Hint));
    b->setAutoRaise(true);
    Panel->layout()->addWidget(b);
    FControls[Name] = b;
    return b;
}

QWidget* TFaceVisuSettingsFormGui::BuildViewModePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("pnViewMode");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    FControls["pnViewMode"] = panel;
    const std::pair<const TButtonRow*, TSpeedButtonGroup*> groups[] = {
        {DrawRow, FDrawButtons.get()},
        {TranspaRow, FTranspaButtons.get()},
        {ColShadeRow, FColShadeButtons.get()}};
    // The pointers in groups have lost the table lengths, so they are kept here in the same order.
    // The result is 7 + 5 + 5 buttons, with a gap before the second and the third group.
    const std::size_t sizes[] = {std::size(DrawRow), std::size(TranspaRow), std::size(ColShadeRow)};
    for (std::size_t g = 0; g < 3; ++g) {
        if (g > 0) {
            row->addSpacing(6);
        }
        for (std::size_t i = 0; i < sizes[g]; ++i) {
            const TButtonRow& r = groups[g].first[i];
            groups[g].second->Add(SpeedButton(panel, r.Name, r.Text, r.Hint));
        }
    }
    // Hosts place the panel by coordinates, so it has to take its size here. AssignButtonPanel
    // also relies on this width.
    panel->adjustSize();
    return panel;
}

QWidget* TFaceVisuSettingsFormGui::BuildTopoPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("pnTopoViewMode");
    panel->setToolTip(QStr("Farb-Legende mit rechter Maustaste"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    FControls["pnTopoViewMode"] = panel;
    for (const TTopoRow& r : TopoRow) {
        QToolButton* b = SpeedButton(panel, r.Name, "", r.Hint);
        b->setVisible(r.Shown);
        FTopoButtons->Add(b);
    }
    // The legend's menu has no actions yet.
    auto* menu = new QMenu(panel);
    menu->setObjectName("PopUpTopo");
    for (const char* item : {"Konvex", "Konkav", "Planar"}) {
        menu->addAction(QStr(item));
    }
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &QWidget::customContextMenuRequested, menu,
            [menu, panel](const QPoint& P) { menu->popup(panel->mapToGlobal(P)); });
    panel->adjustSize();
    // Starts out hidden, and Place carries that state over to a new parent.
    panel->hide();
    return panel;
}

QWidget* TFaceVisuSettingsFormGui::BuildBasicsPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("pnBasicsShowMode");
    new QHBoxLayout(panel);
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    FControls["pnBasicsShowMode"] = panel;
    FBasicsOnOff = SpeedButton(panel, "bBasicsOnOff", "B", "Basic-Elemente an/aus");
    FBasicsOnOff->setCheckable(true);
    // clicked comes from the user only, not from setChecked, so no FUpdating check is needed. The
    // mode is stored before the change is reported.
    connect(FBasicsOnOff, &QToolButton::clicked, this, [this](bool Down) {
        FCore.SetBasicsViewMode(Down ? vBasicsOn : vBasicsOff);
        FCore.OnParamsChanged();
        UpdateControls();
    });
    panel->adjustSize();
    panel->hide();
    return panel;
}

QGroupBox* TFaceVisuSettingsFormGui::BuildDisplayBox() {
    auto* box = new QGroupBox(QStr("Anzeige-Modus"), this);
    box->setObjectName("gbAnzeigeModus");
    auto* layout = new QVBoxLayout(box);
    FMirror = new QCheckBox(QStr("Y-gespiegelt"), box);
    FMirror->setObjectName("cbTFDMirror");
    layout->addWidget(FMirror);
    // toggled, unlike clicked, is also sent when UpdateControls sets the box.
    connect(FMirror, &QCheckBox::toggled, this, [this](bool Checked) {
        if (!FUpdating) {
            FCore.MirrorClick(Checked);
            UpdateControls();
        }
    });
    FControls["gbAnzeigeModus"] = box;
    FControls["cbTFDMirror"] = FMirror;
    box->adjustSize();
    return box;
}

// Change is the core method that takes the new position. The range is set before the signal is
// connected, so a value shifted by it does not reach the core. Arrow keys move by 5, page keys by
// 10.
QSlider* TFaceVisuSettingsFormGui::TrackBar(QWidget* Box, const char* Name,
                                            void (TFaceVisuSettingsForm::*Change)(int)) {
    auto* bar = new QSlider(Qt::Horizontal, Box);
    bar->setObjectName(Name);
    bar->setRange(F::TrackMin, F::TrackMax);
    bar->setSingleStep(5);
    bar->setPageStep(10);
    connect(bar, &QSlider::valueChanged, this, [this, Change](int Position) {
        if (!FUpdating) {
            std::invoke(Change, FCore, Position);
            UpdateControls();
        }
    });
    FControls[Name] = bar;
    return bar;
}

QGroupBox* TFaceVisuSettingsFormGui::BuildLightingBox() {
    auto* box = new QGroupBox(QStr("Flächenausleuchtung"), this);
    box->setObjectName("gbAusleuchtung");
    auto* layout = new QVBoxLayout(box);
    // Pairs the member to fill with its object name and caption, so that one loop can make all
    // three buttons.
    const std::pair<QRadioButton**, std::pair<const char*, const char*>> radios[] = {
        {&FAuto, {"rbTFAAuto", "automatisch"}},
        {&FPlus, {"rbTFAPlus", "positiv"}},
        {&FMinus, {"rbTFAMinus", "negativ"}}};
    for (const auto& [field, names] : radios) {
        *field = new QRadioButton(QStr(names.second), box);
        (*field)->setObjectName(names.first);
        layout->addWidget(*field);
        FControls[names.first] = *field;
        // The buttons share a parent and exclude each other, so the new state is already in place
        // when clicked arrives. One handler can serve all three: "positiv" gives 1, "automatisch"
        // 0 and "negativ" -1.
        connect(*field, &QRadioButton::clicked, this, [this] {
            FCore.FaceAlignClick(FPlus->isChecked()    ? 1
                                 : FAuto->isChecked()  ? 0
                                 : FMinus->isChecked() ? -1
                                                       : 0);
            UpdateControls();
        });
    }
    const char* labels[][2] = {{"lbTFColoredShades", "farbige Schatten"},
                               {"lbTFTransparency", "Transparenz"}};
    QSlider** bars[] = {&FShades, &FTransparency};
    const char* barNames[] = {"tbTFColoredShades", "tbTFTransparency"};
    // Labels, bars, names and methods are parallel arrays: index 0 is the coloured shades, index 1
    // the transparency.
    void (F::*changes[])(int) = {&F::ColoredShadesChange, &F::TransparencyChange};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QStr(labels[i][1]), box);
        label->setObjectName(labels[i][0]);
        layout->addWidget(label);
        *bars[i] = TrackBar(box, barNames[i], changes[i]);
        layout->addWidget(*bars[i]);
    }
    FControls["gbAusleuchtung"] = box;
    box->adjustSize();
    return box;
}

// The order matters: setParent hides the widget and moves it to 0, 0, so the hidden state is read
// before it and the position set after it. isHidden is true only for a panel hidden on purpose,
// not for one whose parent is not showing yet.
void TFaceVisuSettingsFormGui::Place(QWidget* Panel, QWidget* Parent, int Top, int Left) {
    QV_ASSERT(Parent != nullptr);
    const bool hidden = Panel->isHidden();
    Panel->setParent(Parent);
    Panel->move(Left, Top);
    Panel->setVisible(!hidden);
}

// Sets the three panels side by side with gaps of 10. QRect's right() is left + width - 1, hence
// the + 1: at Left 250 with a width of 300 it is 549, and the next panel starts at 560. A hidden
// panel still takes up its width.
void TFaceVisuSettingsFormGui::AssignButtonPanel(QWidget* Parent, int Top, int Left) {
    Place(FViewMode, Parent, Top, Left);
    Place(FTopo, Parent, Top, FViewMode->geometry().right() + 1 + 10);
    Place(FBasics, Parent, Top, FTopo->geometry().right() + 1 + 10);
    FViewMode->raise();
}

void TFaceVisuSettingsFormGui::AssignParamsPanel1(QWidget* Parent, int Top, int Left) {
    Place(FDisplay, Parent, Top, Left);
}

void TFaceVisuSettingsFormGui::AssignParamsPanel2(QWidget* Parent, int Top, int Left) {
    Place(FLighting, Parent, Top, Left);
}

// The refresh follows because the core's values may have changed while connecting.
void TFaceVisuSettingsFormGui::Connect(const std::string& Section) {
    FCore.Connect(Section);
    UpdateControls();
}

// Takes the panels back as children of this widget, so they are not destroyed along with a host.
// Coordinates and hidden state are kept. The casts give the list a single element type.
void TFaceVisuSettingsFormGui::Disconnect() {
    FCore.Disconnect();
    for (QWidget* w : {FViewMode, FTopo, FBasics, static_cast<QWidget*>(FDisplay),
                       static_cast<QWidget*>(FLighting)}) {
        Place(w, this, w->y(), w->x());
    }
}

void TFaceVisuSettingsFormGui::UpdateControls() {
    FUpdating = true;
    FDrawButtons->SetDown(FCore.PressedDrawButton());
    FTranspaButtons->SetDown(FCore.PressedTranspaButton());
    FColShadeButtons->SetDown(FCore.PressedColShadeButton());
    FTopoButtons->SetDown(TopoIndex(FCore.TopoViewMode()));
    FBasicsOnOff->setChecked(FCore.BasicsViewMode() == vBasicsOn);
    FMirror->setChecked(FCore.YMirror());
    // Qt ignores unchecking the checked button of an exclusive set. Going from 0 to 1, the first
    // call does nothing and the second checks FPlus, which releases FAuto.
    FAuto->setChecked(FCore.FaceAlign() == 0);
    FPlus->setChecked(FCore.FaceAlign() == 1);
    FMinus->setChecked(FCore.FaceAlign() == -1);
    // setValue sends valueChanged when the position differs, which the handler in TrackBar drops
    // while FUpdating is set.
    FShades->setValue(FCore.ColoredShadesPosition());
    FTransparency->setValue(FCore.TransparencyPosition());
    FUpdating = false;
}
