// The freestyle builder's window.
#include "FFSMain.Gui.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "FEditValue.Gui.h"
#include "FViewer.Form.Gui.h"
#include "SysGuiApp.Gui.h"
#include "SysWin.Messages.h"

namespace {
// Puts the freestyle builder's controls on the viewer window: panels for sizes, moves and turns,
// buttons, a context menu and one row for each variator. Clicks go to the core TFSMF, which holds
// all state. The core answers through its hooks, and Refresh then copies its texts, flags and
// variator panels into the widgets, building the rows anew each time. LayoutPanels stacks whatever
// is shown from the top. FormCreate has to run once before the core may call a hook, since the
// hooks touch the widgets it makes.
bool FSShiftHeld() {
    return QApplication::keyboardModifiers() & Qt::ShiftModifier;
}
constexpr int FSPanelWidth = 180;
constexpr int FSRowHeight = 22;
} // namespace

// The base class gets a factory for the core form instead of the form itself. A std::function must
// be copyable and a unique_ptr is not, so the port travels inside a shared_ptr and is moved out
// when the factory runs. A null Port is replaced by a TFSBuildQvPort. FormCreate stands in the
// body because it needs the form the base has made.
TFSMFGui::TFSMFGui(TJobScheduler& Scheduler, std::unique_ptr<TFSBuildPort> Port, QWidget* Parent)
    : TQvViewerFormGui(
          "View-FS",
          [&Scheduler, P = std::make_shared<std::unique_ptr<TFSBuildPort>>(std::move(Port))](
              std::unique_ptr<TDrawKernel> Kernel, TViewerForm::TTickCount TickCount) {
              std::unique_ptr<TFSBuildPort> Own = std::move(*P);
              if (!Own)
                  Own = std::make_unique<TFSBuildQvPort>();
              return std::make_unique<TFSMF>(std::move(Kernel), std::move(TickCount), Scheduler,
                                             std::move(Own));
          },
          Parent) {
    FormCreate();
}

// Builds three rows of minus and plus plus a step button below them. The row's tag tells the core
// the axis: with FirstTag 4, the "RY" row has K = 1 and sends tag 5, with -1 or +1 as the
// direction.
QWidget* TFSMFGui::MakeSteps(const char* const Letters[3], int FirstTag, int StepKind,
                             const char* Step) {
    auto* P = new QWidget(GLPanel());
    auto* G = new QGridLayout(P);
    G->setContentsMargins(1, 1, 1, 1);
    G->setSpacing(1);
    for (int K = 0; K < 3; ++K) {
        const int Tag = FirstTag + K;
        auto* Minus = new QPushButton("-", P);
        auto* Plus = new QPushButton("+", P);
        G->addWidget(new QLabel(Letters[K], P), K, 0);
        G->addWidget(Minus, K, 1);
        G->addWidget(Plus, K, 2);
        // Tag is copied into the handler, since the loop's variables are gone by the time of the
        // click.
        connect(Minus, &QPushButton::clicked, this, [this, Tag] { FS().MoveTurnClick(Tag, -1); });
        connect(Plus, &QPushButton::clicked, this, [this, Tag] { FS().MoveTurnClick(Tag, +1); });
    }
    auto* StepButton = new QPushButton(Step, P);
    G->addWidget(StepButton, 3, 0, 1, 3);
    connect(StepButton, &QPushButton::clicked, this, [this, StepButton, StepKind] {
        FS().StepDialog(StepKind);
        // The step is read back from the core after the dialog, so the button shows the value in
        // force even when the dialog was cancelled. StepKind 0 reads the move step, 1 the turn
        // step and any other the third one.
        const double V = StepKind == 0   ? FS().TxyzInc()
                         : StepKind == 1 ? FS().RxyzInc()
                                         : FS().SxyzInc();
        StepButton->setText(QStr(FloatToStrDec3(V)));
    });
    return P;
}

// Two calls fill the six places of SizeLabels: First 0 gives indices 0 to 2, First 3 gives 3 to 5.
// The core's tags for sizes lie 7 higher, so index 4 sends tag 11. The labels stay empty until
// Refresh writes DimensionText into them.
QWidget* TFSMFGui::MakeSizes(int First) {
    auto* P = new QWidget(GLPanel());
    auto* G = new QGridLayout(P);
    G->setContentsMargins(1, 1, 1, 1);
    G->setSpacing(1);
    for (int K = 0; K < 3; ++K) {
        const int I = First + K;
        auto* L = new QPushButton(P);
        L->setFlat(true);
        L->setMinimumWidth(80);
        // The label lies on the flat button without a layout, which is why Refresh has to adjust
        // its size after each new text.
        SizeLabels[I] = new QLabel(L);
        auto* Minus = new QPushButton("-", P);
        auto* Plus = new QPushButton("+", P);
        G->addWidget(L, K, 0);
        G->addWidget(Minus, K, 1);
        G->addWidget(Plus, K, 2);
        connect(L, &QPushButton::clicked, this, [this, I] { FS().SizePanelClick(I + 7); });
        connect(Minus, &QPushButton::clicked, this, [this, I] { FS().SizeClick(I + 7, -1); });
        connect(Plus, &QPushButton::clicked, this, [this, I] { FS().SizeClick(I + 7, +1); });
    }
    return P;
}

QWidget* TFSMFGui::MakeButtons() {
    auto* P = new QWidget(GLPanel());
    auto* V = new QVBoxLayout(P);
    V->setContentsMargins(1, 1, 1, 1);
    V->setSpacing(1);
    // Each button goes into the column in the order of the calls; a null Hint leaves it without a
    // tool tip.
    const auto Button = [&](const char* Text, const char* Hint) {
        auto* B = new QPushButton(QStr(TranslateText(Text)), P);
        if (Hint)
            B->setToolTip(QStr(TranslateText(Hint)));
        V->addWidget(B);
        return B;
    };
    btnResetTM = Button("Transf. rücksetzen", nullptr);
    btnAlign = Button("Winkelausrichtung",
                      "richtet die Adaption senkrecht zur Vorrichtung aus. \"Quadrant\" wird "
                      "durch manuelle Voreinstellung bestimmt.");
    btnConnect = Button("Einstellung", "stellt die Variatoren der Adaption neu ein, falls "
                                       "Veränderungen den vorhandenen Konsolenquadern "
                                       "vorgenommen wurden.");
    btnKonsole = Button("Konsole bauen", "baut eine Konsole vom Rahmen zur Adaption");
    cbNurRahmen = new QCheckBox(QStr(TranslateText("nur an Rahmen")), P);
    cbNurRahmen->setToolTip(QStr(TranslateText(
        "falls gesetzt, werden keine Konsolenquader an vorhandene Konsolen angebunden.")));
    cbAuchStumpfAnRahmen = new QCheckBox(QStr(TranslateText("auch stumpf a.R.")), P);
    cbAuchStumpfAnRahmen->setToolTip(QStr(TranslateText(
        "ohne diesen Haken werden alle Konsolen mit einer Auflagerverbindung dan den Rahmen "
        "angebunden. Gilt NICHT für Anbindungen an Konsolenquadern oder bei "
        "Grundplattenbauweise")));
    for (QCheckBox* C : {cbNurRahmen, cbAuchStumpfAnRahmen}) {
        // The third state is there for the core's value 2, which Refresh shows as partly checked.
        C->setTristate(true);
        V->addWidget(C);
    }
    connect(btnResetTM, &QPushButton::clicked, this, [this] { FS().ResetTransformClick(); });
    connect(btnAlign, &QPushButton::clicked, this, [this] { FS().AlignClick(); });
    connect(btnConnect, &QPushButton::clicked, this, [this] { FS().ConnectClick(); });
    connect(btnKonsole, &QPushButton::clicked, this, [this] { FS().BuildKonsole(); });
    connect(cbNurRahmen, &QCheckBox::clicked, this, [this](bool On) {
        FS().NurRahmenClick(On);
        // The click has already moved the box on to Qt's next state. Refresh puts it back to the
        // state the core holds after handling the click.
        Refresh();
    });
    connect(cbAuchStumpfAnRahmen, &QCheckBox::clicked, this, [this](bool On) {
        FS().StumpfClick(On);
        Refresh();
    });
    return P;
}

void TFSMFGui::changeEvent(QEvent* Event) {
    // The base class handles the event first; only then does the core hear of a gained or lost
    // activation.
    TQvViewerFormGui::changeEvent(Event);
    PassActivation(*this, *Event, FS(), &TFSMF::FSFormActivate, &TFSMF::FSFormDeactivate);
}

void TFSMFGui::FormCreate() {
    static const char* const Trans[] = {"X", "Y", "Z"};
    static const char* const Rot[] = {"RX", "RY", "RZ"};
    pnSize1 = MakeSizes(0);
    pnSize2 = MakeSizes(3);
    pnTranslate = MakeSteps(Trans, 1, 0, "25");
    pnRotate = MakeSteps(Rot, 4, 1, "90");
    pnButtons = MakeButtons();
    // The panels start hidden and appear when the core calls OnPanelsVisible. The filled
    // background keeps the picture from showing through them.
    for (QWidget* P : {pnSize1, pnSize2, pnTranslate, pnRotate, pnButtons}) {
        P->setAutoFillBackground(true);
        P->hide();
    }
    edTransform = new QLineEdit(this);
    edTransform->setReadOnly(true);
    Form().AddToolbarControl(edTransform, 3);

    QMenu* Menu = Form().pmViewerContext;
    // The new entries go before the first existing one. In an empty menu First is null, and
    // insertActions then appends them.
    QAction* First = Menu->actions().isEmpty() ? nullptr : Menu->actions().first();
    auto* Center = new QAction(QStr(TranslateText("Ansichtszentrum")), Menu);
    auto* Full = new QAction(QStr(TranslateText("Objekt auf volle Größe")), Menu);
    auto* Ref = new QAction(QStr(TranslateText("Flächenauswahl für Bezugspunkt")), Menu);
    auto* Layers = new QMenu(QStr(TranslateText("Ebene")), Menu);
    for (int L = 0; L <= 9; ++L) {
        QAction* A =
            Layers->addAction(L == 0 ? QStr(TranslateText("Standard")) : QString::number(L));
        A->setCheckable(true);
        if (L <= 5)
            connect(A, &QAction::triggered, this, [this, L] { FS().SetLayerOfSelected(L); });
    }
    Menu->insertActions(First, {Center, Full, Ref, Layers->menuAction()});
    connect(Center, &QAction::triggered, this, [this] { FS().SetCenterToSelectedObject(); });
    connect(Full, &QAction::triggered, this, [this] { FS().SetViewToSelectedObject(); });
    connect(Ref, &QAction::triggered, this, [this] { FS().NextRefPointClick(); });
    // The ticks are set each time the menu opens, because the selection may have changed and a
    // click toggles a checkable entry by itself. On layer 3 the submenu's own entry and "3" are
    // ticked, on layer 0 only "Standard". With nothing selected Layer is -1, which matches no
    // entry, and the submenu is disabled.
    connect(Menu, &QMenu::aboutToShow, this, [this, Layers] {
        TQvElement* E = FS().CurrSelectedQvE();
        const int Layer = E ? static_cast<int>(E->xLayer()) : -1;
        Layers->menuAction()->setEnabled(E != nullptr);
        Layers->menuAction()->setCheckable(true);
        Layers->menuAction()->setChecked(Layer > 0);
        const auto Items = Layers->actions();
        for (int L = 0; L < Items.size(); ++L)
            Items[L]->setChecked(L == Layer && L <= 5);
    });

    TFSMF& C = FS();
    // WidgetOf gives null for a missing panel, for an object of another type and for a panel whose
    // widget is gone; in each of these cases the window is docked nowhere.
    C.OnDock = [this](TObject* Panel) {
        if (QWidget* W = TBuilderDockPanel::WidgetOf(Panel))
            SetInternalApplication(W);
        else
            SetNoApplication();
    };
    C.OnEditValue = [this](const std::string& Prompt, double& Value, int Decimals) {
        return EditFloat(Prompt, Value, Decimals, this, 0, 0);
    };
    // Visibility has to change before the layout, since LayoutPanels gives no room to hidden
    // panels.
    C.OnPanelsVisible = [this](bool Visible) {
        for (QWidget* P : {pnSize1, pnSize2, pnTranslate, pnRotate, pnButtons})
            P->setVisible(Visible);
        LayoutPanels();
    };
    C.OnRowsChanged = [this] { Refresh(); };
}

// Places the widgets by hand in one column. With two visible panels 70 and 90 high, they start at
// 0 and 70, the first variator row at 160 and the next at 182.
void TFSMFGui::LayoutPanels() {
    int Top = 0;
    for (QWidget* P : {pnSize1, pnSize2, pnTranslate, pnRotate, pnButtons}) {
        if (!P->isVisible())
            continue;
        P->adjustSize();
        P->setGeometry(0, Top, FSPanelWidth, P->sizeHint().height());
        Top += P->height();
    }
    for (QWidget* R : FRows) {
        R->setGeometry(0, Top, FSPanelWidth, FSRowHeight);
        Top += FSRowHeight;
    }
}

// Copies the core's whole state into the controls, so it can be called after any change. The
// variator rows are not updated but thrown away and built again, which keeps them in step when
// their number changes.
void TFSMFGui::Refresh() {
    TFSMF& C = FS();
    for (int I = 0; I < 6; ++I) {
        SizeLabels[I]->setText(QStr(C.DimensionText(I)));
        SizeLabels[I]->adjustSize();
    }
    edTransform->setText(QStr(C.TransformText()).toUpper());
    btnAlign->setEnabled(C.AlignEnabled);
    btnConnect->setEnabled(C.ConnectEnabled);
    btnKonsole->setEnabled(C.KonsoleEnabled);
    btnResetTM->setEnabled(C.ResetTMEnabled);
    for (auto [Box, State] : {std::pair{cbNurRahmen, C.NurRahmenState},
                              std::pair{cbAuchStumpfAnRahmen, C.StumpfState}}) {
        // Silences the box's own signals while its state is set from the core; the blocker ends
        // with each pass of the loop.
        const QSignalBlocker Silent(Box);
        Box->setEnabled(C.FlagsEnabled);
        // The core's numbers differ from Qt's: here 1 is checked and 2 partly checked, while Qt
        // counts them the other way round, so a plain cast would swap the two.
        Box->setCheckState(State == 2   ? Qt::PartiallyChecked
                           : State == 1 ? Qt::Checked
                                        : Qt::Unchecked);
    }
    // The rows are deleted at once, so none of their buttons may be in the middle of sending a
    // signal here. That is why the row handlers below go through Later.
    for (QWidget* R : FRows)
        delete R;
    // LayoutPanels walks this list, so the deleted pointers must leave it before the new rows come
    // in.
    FRows.clear();
    for (const auto& Core : C.VariatorPanels()) {
        // The core owns the panel, and the row's handlers keep only this pointer. When the core
        // replaces its panels it must therefore call OnRowsChanged, so that the rows get new
        // pointers.
        FFSMain::TVariatorPanel* Row = Core.get();
        auto* W = new QWidget(GLPanel());
        W->setAutoFillBackground(true);
        auto* H = new QHBoxLayout(W);
        H->setContentsMargins(0, 0, 0, 0);
        H->setSpacing(0);
        auto* Check = new QCheckBox(W);
        auto* Name = new QPushButton(QStr(Row->NameText), W);
        Name->setFlat(true);
        auto* Value = new QPushButton(QStr(Row->ValueText), W);
        auto* Step = new QPushButton(QStr(Row->StepText), W);
        auto* Minus = new QPushButton("-", W);
        auto* Zero = new QPushButton("0", W);
        auto* Plus = new QPushButton("+", W);
        for (QPushButton* B : {Minus, Zero, Plus})
            B->setFixedWidth(20);
        Check->setChecked(Row->Checked);
        Check->setEnabled(Row->CheckEnabled);
        // The name button is left out and stays clickable whatever ButtonsEnabled says; the check
        // box follows its own flag.
        for (QPushButton* B : {Value, Step, Minus, Zero, Plus})
            B->setEnabled(Row->ButtonsEnabled);
        // The casts give the list one element type. The name alone gets a stretch of 1 and takes
        // the width the others leave over.
        for (QWidget* X : {static_cast<QWidget*>(Check), static_cast<QWidget*>(Name),
                           static_cast<QWidget*>(Value), static_cast<QWidget*>(Step),
                           static_cast<QWidget*>(Minus), static_cast<QWidget*>(Zero),
                           static_cast<QWidget*>(Plus)})
            H->addWidget(X, X == Name ? 1 : 0);
        // Queued: the row is rebuilt by what the click reports.
        const auto Later = [this](std::function<void()> Do) {
            // With this as the context object, Qt drops calls still waiting when the window is
            // destroyed.
            QMetaObject::invokeMethod(this, std::move(Do), Qt::QueuedConnection);
        };
        connect(Minus, &QPushButton::clicked, this,
                [=, this] { Later([=, this] { FS().StepVariator(*Row, -1); }); });
        connect(Plus, &QPushButton::clicked, this,
                [=, this] { Later([=, this] { FS().StepVariator(*Row, +1); }); });
        connect(Zero, &QPushButton::clicked, this, [=, this] {
            // Shift is read at the click itself, because the key may be up again by the time the
            // queued call runs.
            const bool Shift = FSShiftHeld();
            Later([=, this] { FS().ZeroClick(*Row, Shift); });
        });
        connect(Value, &QPushButton::clicked, this,
                [=, this] { Later([=, this] { FS().ValueClick(*Row); }); });
        connect(Step, &QPushButton::clicked, this,
                [=, this] { Later([=, this] { FS().StepClick(*Row); }); });
        connect(Name, &QPushButton::clicked, this,
                [=, this] { Later([=, this] { FS().NameClick(*Row); }); });
        connect(Check, &QCheckBox::clicked, this, [=, this](bool On) {
            const bool Shift = FSShiftHeld();
            Later([=, this] { FS().CheckClick(*Row, On, Shift); });
        });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        W->show();
        FRows.push_back(W);
    }
    // The new rows have no place yet; the layout puts them below the visible panels.
    LayoutPanels();
}
