// The measuring window over its core: controls made once, filled from the core after every
// change; clicks and the keyboard state go to the core.
#include "FMeasure.Gui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "SysGuiApp.Gui.h"

namespace {
// Puts the measuring core's values and commands on screen and keeps both in step. The constructor
// creates the widgets, enters them by name in FControls and ties each value label to a label field
// of the core in FValueLabels. Clicks call core methods; the core answers through OnChanged, which
// runs UpdateControls to copy its whole state into the widgets. The core asks for Shift and Ctrl
// itself through two callbacks that read Qt's keyboard state at that moment, so the click handlers
// pass no modifiers.
bool ModifierDown(Qt::KeyboardModifier M) {
    return QGuiApplication::keyboardModifiers() & M;
}
} // namespace

// The core is created before the body runs, since the labels take addresses inside it and the
// handlers call it. OnChanged is hooked up last, because UpdateControls uses widgets that are null
// until they are built here.
TMeasureFormGui::TMeasureFormGui(QWidget* Parent)
    : TFormPositions<QWidget>(Parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      FCore(std::make_unique<TMeasureForm>()) {
    setWindowTitle(QStr("Koordinaten- und Abstandsmessung"));
    setToolTip(QStr("kann auch mit Shift-Click gesetzt werden"));
    FCore->ShiftDown = [] { return ModifierDown(Qt::ShiftModifier); };
    FCore->CtrlDown = [] { return ModifierDown(Qt::ControlModifier); };

    auto* grid = new QGridLayout(this);
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;
    } radios[3] = {
        {"rb1", "Referenzpunkt", "Shift-Click: der nächste Punkt wird Referenz- und Folgepunkt"},
        {"rb2", "Folgepunkt", "Click: der nächste Punkt wird in Bezug zum Referenzpunkt angezeigt"},
        {"rb3", "Kreismittelpunkt",
         "Alt-Click: der nächste Flächenpunkt wird mit R/F zum Kreismittelpunkt interpoliert"},
    };
    // The index is also the number CheckedRadio() is compared with in UpdateControls, so the order
    // of the entries must not change on its own.
    for (int i = 0; i < 3; ++i) {
        FRadio[i] = new QRadioButton(QStr(radios[i].Caption), this);
        FRadio[i]->setToolTip(QStr(radios[i].Hint));
        FControls[radios[i].Name] = FRadio[i];
    }
    // The signal is clicked, as toggled would also fire for the button that goes off when another
    // one is chosen.
    connect(FRadio[0], &QRadioButton::clicked, this, [this] { FCore->ClickReference(); });
    connect(FRadio[1], &QRadioButton::clicked, this, [this] { FCore->ClickFollowing(); });
    connect(FRadio[2], &QRadioButton::clicked, this, [this] { FCore->ClickCircleCenter(); });

    int row = 0;
    auto header = [&](const char* A, const char* B, const char* C) {
        grid->addWidget(new QLabel(A, this), row, 1);
        grid->addWidget(new QLabel(B, this), row, 2);
        grid->addWidget(new QLabel(C, this), row, 3);
        ++row;
    };
    // Lead goes into column 0, null leaves that cell empty, and the values follow from column 1.
    // The row counter is shared with header, so the order of the calls is the layout: the first
    // header takes row 0 and lbX1 to lbZ1 stand in row 1, columns 1 to 3.
    auto line = [&](QWidget* Lead,
                    std::initializer_list<std::pair<const char*, TMeasureLabel*>> L) {
        if (Lead != nullptr) {
            grid->addWidget(Lead, row, 0);
        }
        int col = 1;
        for (auto [name, value] : L) {
            grid->addWidget(AddLabel(name, *value), row, col++);
        }
        ++row;
    };
    TMeasureForm& c = *FCore;
    header("X", "Y", "Z");
    line(FRadio[0], {{"lbX1", &c.lbX1}, {"lbY1", &c.lbY1}, {"lbZ1", &c.lbZ1}});
    line(FRadio[1], {{"lbX2", &c.lbX2}, {"lbY2", &c.lbY2}, {"lbZ2", &c.lbZ2}});
    line(new QLabel(QStr("Abstände orthogonal:"), this),
         {{"lbDX", &c.lbDX}, {"lbDY", &c.lbDY}, {"lbDZ", &c.lbDZ}});
    line(new QLabel(QStr("Abstand           direkt:"), this), {{"lbXYZ", &c.lbXYZ}});
    header("u", "v", "w");
    line(nullptr, {{"lbU1", &c.lbU1}, {"lbV1", &c.lbV1}, {"lbW1", &c.lbW1}});
    line(nullptr, {{"lbU2", &c.lbU2}, {"lbV2", &c.lbV2}, {"lbW2", &c.lbW2}});
    // This lead is itself a value label, so its text follows the core, unlike the fixed captions
    // of the other lines.
    FKreisMessung = AddLabel("lbKreisMessung", c.lbKreisMessung);
    line(FKreisMessung, {{"lbAlpha", &c.lbAlpha}, {"lbRadius", &c.lbRadius}});
    line(FRadio[2], {{"lbXC", &c.lbXC}, {"lbYC", &c.lbYC}, {"lbZC", &c.lbZC}});
    line(nullptr, {{"lbUC", &c.lbUC}, {"lbVC", &c.lbVC}, {"lbWC", &c.lbWC}});
    line(nullptr, {{"lbTMSeq", &c.lbTMSeq}});

    FRound = new QCheckBox(QStr("Nebenachsen runden"), this);
    FControls["cbRoundSecondaryAxis"] = FRound;
    // toggled also fires on setChecked, which is why UpdateControls blocks this box's signals.
    connect(FRound, &QCheckBox::toggled, this,
            [this](bool On) { FCore->SetRoundSecondaryAxis(On); });
    // Two headers and ten lines have used rows 0 to 11, so the box and the accept button share row
    // 12, with two columns each.
    grid->addWidget(FRound, row, 0, 1, 2);
    FAccept = new QPushButton(this);
    FAccept->setObjectName("btnAccept");
    FAccept->setToolTip(
        QStr("mit Shift: neue Adaption wird angelegt, mit Shift-Strg werden nur die UVW-Werte "
             "übernommen"));
    FAccept->hide();
    FControls["btnAccept"] = FAccept;
    connect(FAccept, &QPushButton::clicked, this, [this] { FCore->ClickAccept(); });
    grid->addWidget(FAccept, row, 2, 1, 2);

    FMenu = new QMenu(this);
    FMenu->setToolTipsVisible(true);
    // Click is a pointer to a core method, called when the entry is triggered. The actions are no
    // widgets and are found by object name, not through Control().
    auto item = [&](const char* Name, const char* Caption, const char* Hint, auto Click) {
        QAction* a = FMenu->addAction(QStr(Caption));
        a->setObjectName(Name);
        if (Hint != nullptr) {
            a->setToolTip(QStr(Hint));
        }
        connect(a, &QAction::triggered, this, [this, Click] { (FCore.get()->*Click)(); });
    };
    item("miCopyCoords", "Koordinaten kopieren", "mit Shift: gerundete Koordinaten",
         &TMeasureForm::ClickCopyCoords);
    item("miCopyCoordsAndDir", "Koordinaten + Richtung kopieren",
         "gerundet auf mm; mit Shift: auf Raster", &TMeasureForm::ClickCopyCoordsAndDir);
    item("miCopyCircleCenterCoords", "Kreismittelpunkt kopieren",
         "mit Shift: gerundete Koordinaten", &TMeasureForm::ClickCopyCircleCenterCoords);
    FMenu->addSeparator();
    item("miGetCS", "Koordinatensystem holen", nullptr, &TMeasureForm::ClickGetCS);
    item("miResetCS", "Koordinatensystem löschen", nullptr, &TMeasureForm::ClickResetCS);
    FMenu->addSeparator();
    item("miStreckenkreuzung", "Streckenkreuzung", nullptr, &TMeasureForm::ClickStreckenkreuzung);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in this window's coordinates, while popup wants screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& P) { FMenu->popup(mapToGlobal(P)); });

    FCore->OnChanged = [this] { UpdateControls(); };
    UpdateControls();
}

// The core is destroyed after the label maps, because members go in reverse order; without this
// reset a late change would run UpdateControls on maps that are gone.
TMeasureFormGui::~TMeasureFormGui() {
    FCore->OnChanged = nullptr;
}

// Only the address of Value is kept, so it must stay valid as long as the window updates. Placing
// the label in the grid is left to the caller.
QLabel* TMeasureFormGui::AddLabel(const std::string& Name, TMeasureLabel& Value) {
    auto* l = new QLabel(this);
    l->setObjectName(QStr(Name));
    FControls[Name] = l;
    FValueLabels[l] = &Value;
    return l;
}

// An unknown name gives null.
QWidget* TMeasureFormGui::Control(const std::string& Name) const {
    const auto it = FControls.find(Name);
    return it == FControls.end() ? nullptr : it->second;
}

void TMeasureFormGui::UpdateControls() {
    for (auto [label, value] : FValueLabels) {
        label->setText(QStr(value->Text));
        QPalette p = label->palette();
        // Labels that are not red take the window's colour, not their own, which may still be red
        // from the previous pass.
        p.setColor(QPalette::WindowText,
                   value->Red ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        label->setPalette(p);
    }
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(FRadio[i]);
        // The checked button of an exclusive group ignores setChecked(false); it goes off when the
        // new one is set to true.
        FRadio[i]->setChecked(FCore->CheckedRadio() == i);
    }
    {
        // Without the block, showing the state would call SetRoundSecondaryAxis again.
        const QSignalBlocker block(FRound);
        FRound->setChecked(FCore->RoundSecondaryAxis());
    }
    FAccept->setText(QStr(FCore->AcceptCaption()));
    // An empty hint leaves the previous tooltip in place, at first the one from the constructor.
    if (!FCore->AcceptHint().empty()) {
        FAccept->setToolTip(QStr(FCore->AcceptHint()));
    }
    FAccept->setVisible(FCore->AcceptVisible());
}
