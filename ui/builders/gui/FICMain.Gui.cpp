// The individual-console builder's window.
#include "FICMain.Gui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FEditValue.Gui.h"
#include "FViewer.Form.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "PSCreator.h"
#include "SysVCLColors.h"
#include "SysWin.Messages.h"

namespace {
QString U(const std::string& S) {
    return QString::fromStdString(S);
}

// Qt's clicked signals carry no key state, so the row handlers ask for Shift here at the moment
// they run.
bool ShiftHeld() {
    return QApplication::keyboardModifiers() & Qt::ShiftModifier;
}

// The panels and rows have no common layout; LayoutPanels places them by hand with these pixel
// sizes. A variator row is 60 wider than a panel, 240 in all.
constexpr int RowHeight = 22;
constexpr int PanelWidth = 180;
} // namespace

// The factory passed to the base builds the core, and IC() casts Core() to TICMF on the strength
// of that. A lambda owning the unique_ptr directly could not be copied, which a std::function
// requires, so the port sits in a shared holder.
TICMFGui::TICMFGui(TJobScheduler& Scheduler, std::unique_ptr<TICBuildPort> Port, QWidget* Parent)
    : TQvViewerFormGui(
          "View-IC",
          [&Scheduler, P = std::make_shared<std::unique_ptr<TICBuildPort>>(std::move(Port))](
              std::unique_ptr<TDrawKernel> Kernel, TViewerForm::TTickCount TickCount) {
              // Moving the port out empties the shared holder, so the factory can deliver it only
              // once; a further call would pass a null port.
              return std::make_unique<TICMF>(std::move(Kernel), std::move(TickCount), Scheduler,
                                             std::move(*P));
          },
          Parent) {
    // The controls can be built only now: FormCreate needs the core, the 3D panel and the form
    // that the base constructor has set up.
    FormCreate();
}

// Builds three rows of label, minus and plus whose tags run on from FirstTag. FormCreate passes 1
// for moving and 4 for turning, so the core sees tags 1 to 3 and 4 to 6. The step button is handed
// back through the reference, because its click is connected in FormCreate.
QWidget* TICMFGui::MakeStepPanel(const char* Letters[3], int FirstTag, QPushButton*& StepButton,
                                 const char* StepText) {
    auto* P = new QWidget(GLPanel());
    auto* G = new QGridLayout(P);
    G->setContentsMargins(1, 1, 1, 1);
    G->setSpacing(1);
    for (int K = 0; K < 3; ++K) {
        // The handlers capture this copy by value; K is gone by the time a button is clicked.
        const int Tag = FirstTag + K;
        auto* Minus = new QPushButton("-", P);
        auto* Plus = new QPushButton("+", P);
        G->addWidget(new QLabel(Letters[K], P), K, 0);
        G->addWidget(Minus, K, 1);
        G->addWidget(Plus, K, 2);
        connect(Minus, &QPushButton::clicked, this, [this, Tag] { IC().MoveTurnClick(Tag, -1); });
        connect(Plus, &QPushButton::clicked, this, [this, Tag] { IC().MoveTurnClick(Tag, +1); });
    }
    StepButton = new QPushButton(StepText, P);
    // Grid row 3 lies below the rows 0 to 2 just filled, and the button spans their three columns.
    G->addWidget(StepButton, 3, 0, 1, 3);
    return P;
}

// Fills SizeLabels from FirstIndex to FirstIndex + 2, so the calls with 0 and 3 together set all
// six entries. The labels stay blank until RefreshSizes gives them text.
QWidget* TICMFGui::MakeSizePanel(int FirstIndex) {
    auto* P = new QWidget(GLPanel());
    auto* G = new QGridLayout(P);
    G->setContentsMargins(1, 1, 1, 1);
    G->setSpacing(1);
    for (int K = 0; K < 3; ++K) {
        const int I = FirstIndex + K;
        auto* L = new QLabel(P);
        L->setMinimumWidth(70);
        SizeLabels[I] = L;
        auto* Minus = new QPushButton("-", P);
        auto* Plus = new QPushButton("+", P);
        G->addWidget(L, K, 0);
        G->addWidget(Minus, K, 1);
        G->addWidget(Plus, K, 2);
        // Size tags continue after the move and turn tags 1 to 6: index 0 gives tag 7, and index
        // 5, the last row of the second panel, gives 12.
        connect(Minus, &QPushButton::clicked, this, [this, I] { IC().SizeClick(I + 7, -1); });
        connect(Plus, &QPushButton::clicked, this, [this, I] { IC().SizeClick(I + 7, +1); });
    }
    return P;
}

// Creates all controls and gives them their start states first and connects them afterwards. The
// order matters because OptionsToCore reads every control of the page, so no handler may run while
// some of them do not exist yet.
QWidget* TICMFGui::MakeOptionPage() {
    auto* Page = new QWidget;
    auto* V = new QVBoxLayout(Page);
    const auto Check = [&](const char* Text, bool Tristate) {
        auto* C = new QCheckBox(QString::fromUtf8(Text), Page);
        C->setTristate(Tristate);
        // Every box starts checked, including the tristate ones; the automatic options are
        // switched off again further down.
        C->setCheckState(Qt::Checked);
        V->addWidget(C);
        return C;
    };
    const auto Button = [&](const char* Text) {
        auto* B = new QPushButton(QString::fromUtf8(Text), Page);
        V->addWidget(B);
        return B;
    };
    cbRahmenIC = Check("Rahmen zeigen", false);
    cbKonsolenIC = Check("Konsolen zeigen", true);
    cbAdaptionenIC = Check("Adaptionen zeigen", true);
    btnAlignNow = Button("jetzt Ausrichten");
    cbAutoAlign = Check("automatisch ausrichten", false);
    btnPlaceNow = Button("jetzt Platzieren");
    cbAutoPlace = Check("automatisch platzieren", false);
    btnSolidNow = Button("Passstück bauen");
    btnSolidNow->setToolTip(U(TranslateText("mit Shift-Ctrl: alles\nmit Shift: alles ohne "
                                            "Noppen\nmit Ctrl: nur Körper\nsonst: wie Vorgabe")));
    cbAutoSolid = Check("automatisch bauen", false);
    cbAutoSolidMode = new QComboBox(Page);
    // The modes are added in enum order starting at mPlain, and OptionsToCore stores the position
    // in this list. An entry inserted elsewhere or sorted differently would select another mode.
    for (int M = TPSCreator::mPlain; M <= TPSCreator::mAll; ++M)
        cbAutoSolidMode->addItem(U(TPSCreator::ModeName(static_cast<TPSCreator::TMode>(M))));
    V->addWidget(cbAutoSolidMode);
    btnSpannerFixNow = Button("Spanner einstellen");
    cbAutoSpannerFix = Check("automatisch einstellen", false);
    // Nothing is connected yet, so clearing these boxes starts no action in the core.
    for (QCheckBox* C : {cbAutoAlign, cbAutoPlace, cbAutoSolid, cbAutoSpannerFix})
        C->setCheckState(Qt::Unchecked);
    V->addStretch();

    // The display options use stateChanged, which also reports the partial state. The core's
    // options are written before RefreshView, so that the redraw uses the new values.
    for (QCheckBox* C : {cbRahmenIC, cbKonsolenIC, cbAdaptionenIC}) {
        connect(C, &QCheckBox::stateChanged, this, [this] {
            OptionsToCore();
            IC().RefreshView();
        });
    }
    // The flag chooses the operation: false aligns, true places. These page buttons pass null as
    // the first argument, whereas the buttons on the 3D panel pass the core's own button.
    connect(btnAlignNow, &QPushButton::clicked, this,
            [this] { IC().AlignOrPlaceIndicons(nullptr, false); });
    connect(btnPlaceNow, &QPushButton::clicked, this,
            [this] { IC().AlignOrPlaceIndicons(nullptr, true); });
    connect(btnSolidNow, &QPushButton::clicked, this, [this] {
        // The modifiers are read once at the click, and Shift and Ctrl go to the core as two
        // separate flags. With only Shift held, for example, it gets true and false.
        const auto M = QApplication::keyboardModifiers();
        IC().BuildSolidNow(IC().btnSolidNow(), M & Qt::ShiftModifier, M & Qt::ControlModifier);
    });
    connect(btnSpannerFixNow, &QPushButton::clicked, this, [this] { IC().SpannerFixNow(); });
    // Checking an automatic option also runs it at once.
    connect(cbAutoAlign, &QCheckBox::clicked, this, [this](bool On) {
        // The option is stored before the run, so the core already sees it as switched on.
        // Unchecking only stores it. The clicked signal comes from the user alone, so setting the
        // box from code would start no run.
        OptionsToCore();
        if (On)
            IC().AlignOrPlaceIndicons(nullptr, false);
    });
    connect(cbAutoPlace, &QCheckBox::clicked, this, [this](bool On) {
        OptionsToCore();
        if (On)
            IC().AlignOrPlaceIndicons(nullptr, true);
    });
    connect(cbAutoSolid, &QCheckBox::clicked, this, [this](bool On) {
        OptionsToCore();
        if (On)
            IC().BuildSolidNow(nullptr);
    });
    connect(cbAutoSpannerFix, &QCheckBox::clicked, this, [this](bool On) {
        OptionsToCore();
        if (On)
            IC().SpannerFixNow();
    });
    // Connected only now because adding the first entry moves the index from -1 to 0 and emits
    // this signal; at that point cbAutoSpannerFix, which OptionsToCore reads, had not been
    // created.
    connect(cbAutoSolidMode, &QComboBox::currentIndexChanged, this, [this] { OptionsToCore(); });
    return Page;
}

// Copies the whole page into the core's options at once, whichever control changed. It starts no
// work itself; the handlers do that after it returns.
void TICMFGui::OptionsToCore() {
    TICOptions& O = IC().ICOptions();
    // The core's coding differs from Qt's enum: checked is 1 and partly checked is 2, while Qt has
    // 2 and 1. Casting the check state directly would swap the two.
    const auto State = [](QCheckBox* C) {
        return C->checkState() == Qt::Checked ? 1 : C->checkState() == Qt::PartiallyChecked ? 2 : 0;
    };
    // This box is not tristate, so clicking it yields only 0 or 1; the next two can also yield 2.
    O.RahmenIC = State(cbRahmenIC);
    O.KonsolenIC = State(cbKonsolenIC);
    O.AdaptionenIC = State(cbAdaptionenIC);
    O.AutoAlign = cbAutoAlign->isChecked();
    O.AutoPlace = cbAutoPlace->isChecked();
    O.AutoSolid = cbAutoSolid->isChecked();
    O.AutoSpannerFix = cbAutoSpannerFix->isChecked();
    O.AutoSolidMode = cbAutoSolidMode->currentIndex();
}

// Builds the panels, the option page and the menu before it hooks up the core's callbacks, since
// those callbacks reach into the panels and rows.
void TICMFGui::FormCreate() {
    setWindowTitle("ICMF");
    Core().SetParameterPanelVisible(false);
    // The adaptation's points are measured on the workpiece in this view.
    PickControls().OfferMode(vemMeasure);
    static const char* Move[3] = {"X", "Y", "Z"};
    static const char* Turn[3] = {"RX", "RY", "RZ"};
    pnTranslate = MakeStepPanel(Move, 1, btnTranslateStep, "25");
    pnRotate = MakeStepPanel(Turn, 4, btnRotateStep, "90");
    pnSize1 = MakeSizePanel(0);
    pnSize2 = MakeSizePanel(3);
    // One step size serves both size panels, so MakeSizePanel does not create this button. It goes
    // into the free grid row 3 of the first panel; the cast relies on MakeSizePanel using a
    // QGridLayout.
    btnSizeStep = new QPushButton("25", pnSize1);
    static_cast<QGridLayout*>(pnSize1->layout())->addWidget(btnSizeStep, 3, 0, 1, 3);
    BPanel = new QWidget(GLPanel());
    auto* BL = new QVBoxLayout(BPanel);
    BL->setContentsMargins(1, 1, 1, 1);
    btnAlignIndi = new QPushButton("Winkelausrichtung", BPanel);
    btnPlaceIndi = new QPushButton("Rasterplatzierung", BPanel);
    BL->addWidget(btnAlignIndi);
    BL->addWidget(btnPlaceIndi);
    // The argument is the core's btnAlignIndi(), not the Qt button of the same name in this class.
    connect(btnAlignIndi, &QPushButton::clicked, this,
            [this] { IC().AlignOrPlaceIndicons(IC().btnAlignIndi(), false); });
    connect(btnPlaceIndi, &QPushButton::clicked, this,
            [this] { IC().AlignOrPlaceIndicons(IC().btnPlaceIndi(), true); });
    // The number tells the core which step is edited: 0 for moving, 1 for turning, 2 for sizes.
    connect(btnTranslateStep, &QPushButton::clicked, this, [this] { IC().StepDialog(0); });
    connect(btnRotateStep, &QPushButton::clicked, this, [this] { IC().StepDialog(1); });
    connect(btnSizeStep, &QPushButton::clicked, this, [this] { IC().StepDialog(2); });
    // The panels stay hidden until the core calls OnPanelsVisible. A plain child widget does not
    // paint its background by itself, so without the auto fill the palette colour set at the end
    // of this method would not show.
    for (QWidget* P : {pnSize1, pnSize2, pnTranslate, pnRotate, BPanel}) {
        P->setAutoFillBackground(true);
        P->hide();
    }
    pcCommonOptions->addTab(MakeOptionPage(), QString::fromUtf8("Adaptionsbearbeitung"));
    // The option page is recognised as the last tab, which holds because it has just been
    // appended. A tab added behind it later would be taken for the option page instead.
    connect(pcCommonOptions, &QTabWidget::currentChanged, this, [this] {
        IC().ICOptions().PageVisible =
            pcCommonOptions->currentIndex() == pcCommonOptions->count() - 1;
    });
    // No handler has run during the construction, so the start states of the page are handed to
    // the core here.
    OptionsToCore();

    QMenu* Menu = Form().pmViewerContext;
    // With an empty menu First is null, and insertActions then appends instead of inserting in
    // front.
    QAction* First = Menu->actions().isEmpty() ? nullptr : Menu->actions().first();
    auto* Center = new QAction("Ansichtszentrum", Menu);
    auto* Copy = new QAction(QString::fromUtf8("Name in \"Fix an Element\" übertragen"), Menu);
    auto* Ref = new QAction(QString::fromUtf8("Flächenauswahl für Bezugspunkt"), Menu);
    auto* Full = new QAction(QString::fromUtf8("Objekt auf volle Größe"), Menu);
    auto* Layers = new QMenu("Ebene", Menu);
    for (int L = 0; L <= 9; ++L) {
        QAction* A = Layers->addAction(L == 0 ? QString("Standard") : QString::number(L));
        A->setCheckable(true);
        // Layers 6 to 9 have no action.
        if (L <= 5)
            connect(A, &QAction::triggered, this, [this, L] { IC().SetLayerOfSelected(L); });
    }
    Menu->insertActions(First, {Center, Full, Copy, Ref, Layers->menuAction()});
    connect(Full, &QAction::triggered, this, [this] { IC().SetViewToSelectedObject(); });
    // The entries are brought up to date each time the menu opens, so nothing has to follow the
    // selection in between.
    connect(Menu, &QMenu::aboutToShow, this, [this, Copy, Layers] {
        TQvElement* E = IC().CurrSelectedQvE();
        Copy->setEnabled(E != nullptr);
        Copy->setText(E ? U(TranslateFormat("\"%s\" in \"Fix an Element\" übertragen", {E->Name()}))
                        : U(TranslateText("Name in \"Fix an Element\" übertragen")));
        Layers->menuAction()->setEnabled(E != nullptr);
        // Without a selection the layer is -1, which matches no entry and leaves all of them
        // unticked.
        const int Layer = E ? static_cast<int>(E->xLayer()) : -1;
        Layers->menuAction()->setCheckable(true);
        // The submenu's own entry is ticked only for layers above 0, so an element on the standard
        // layer shows no tick from outside.
        Layers->menuAction()->setChecked(Layer > 0);
        const auto Items = Layers->actions();
        // Clicking a checkable action toggles its tick, so every tick is set afresh here. An
        // element on layer 3 ticks "3"; one on layer 7 ticks only the submenu entry, because
        // layers above 5 are not marked.
        for (int L = 0; L < Items.size(); ++L)
            Items[L]->setChecked(L == Layer && L <= 5);
    });
    connect(Center, &QAction::triggered, this, [this] { IC().SetCenterToSelectedObject(); });
    connect(Copy, &QAction::triggered, this, [this] { IC().CopyNameOfSelected(); });
    // The element is looked up at the click, and without one nothing happens. The sequence is
    // built first, then its text is replaced silently by the element's stack offset, and AfterEdit
    // follows as an explicit last step.
    connect(Ref, &QAction::triggered, this, [this] {
        if (TQvElement* E = IC().CurrSelectedQvE()) {
            IC().BuildRefSeq(E, true);
            IC().CurrTransformSeq().SetTextSilent(E->StackOffsSeq());
            IC().AfterEdit(icsNone);
        }
    });

    // A panel that yields a widget docks the window there; null from WidgetOf undocks it.
    IC().OnDock = [this](TObject* Panel) {
        if (QWidget* W = TBuilderDockPanel::WidgetOf(Panel))
            SetInternalApplication(W);
        else
            SetNoApplication();
    };
    // The layout must follow the visibility change, since LayoutPanels skips hidden panels and
    // moves the variator rows up into their place.
    IC().OnPanelsVisible = [this](bool Visible) {
        for (QWidget* P : {pnSize1, pnSize2, pnTranslate, pnRotate, BPanel})
            P->setVisible(Visible);
        LayoutPanels();
    };
    IC().OnRowsChanged = [this] { RebuildRows(); };
    IC().OnEditValue = [this](const std::string& Prompt, double& Value, int Decimals) {
        return EditFloat(Prompt, Value, Decimals, this, 0, 0);
    };
    const QColor Back = ToQColor(TColorHelper::ViewerPanelColor());
    for (QWidget* P : {pnSize1, pnSize2, pnTranslate, pnRotate, BPanel}) {
        QPalette Pal = P->palette();
        Pal.setColor(QPalette::Window, Back);
        P->setPalette(Pal);
    }
}

// Stacks the visible panels from the top and puts the variator rows directly below. If the panels
// take 300 pixels, the rows start at 300, 322, 344 and so on.
void TICMFGui::LayoutPanels() {
    int Top = 0;
    for (QWidget* P : {pnSize1, pnSize2, pnTranslate, pnRotate, BPanel}) {
        if (!P->isVisible())
            continue;
        P->adjustSize();
        P->setGeometry(0, Top, PanelWidth, P->sizeHint().height());
        Top += P->height();
    }
    for (QWidget* R : FRows) {
        R->setGeometry(0, Top, PanelWidth + 60, RowHeight);
        Top += RowHeight;
    }
}

// There are always six labels, and those beyond the current dimensions are blanked so that no old
// text remains. With three dimensions, the labels 3 to 5 of the second panel become empty.
void TICMFGui::RefreshSizes() {
    TValueItems& D = IC().CurrDimensions();
    for (int I = 0; I < 6; ++I)
        SizeLabels[I]->setText(I < D.Count() ? U(D.Items(I).Text()) : QString());
}

// With an unchanged number of variators the widgets and their handlers are kept and only their
// contents are refreshed. Otherwise all rows are deleted and built again in the core's order.
void TICMFGui::RebuildRows() {
    const auto& Cores = IC().VariatorPanels();
    if (FRows.size() == Cores.size()) {
        RefreshRows();
        return;
    }
    for (QWidget* R : FRows)
        delete R;
    FRows.clear();
    for (const auto& C : Cores) {
        // The handlers below keep this raw pointer, so the core's panel object has to live as long
        // as the row that refers to it.
        TVariatorPanel* Row = C.get();
        auto* W = new QWidget(GLPanel());
        W->setAutoFillBackground(true);
        auto* H = new QHBoxLayout(W);
        H->setContentsMargins(0, 0, 0, 0);
        H->setSpacing(0);
        auto* Check = new QCheckBox(W);
        auto* Name = new QPushButton(W);
        Name->setFlat(true);
        Name->setStyleSheet("text-align: left");
        auto* Value = new QPushButton(W);
        auto* Step = new QPushButton(W);
        auto* Minus = new QPushButton("-", W);
        auto* Zero = new QPushButton("0", W);
        auto* Plus = new QPushButton("+", W);
        // The fixed widths add up to 3 * 20 + 36 + 60 = 156 of the row's 240 pixels. The remaining
        // 84 go to the check box and the name, which takes the stretch.
        for (QPushButton* B : {Minus, Zero, Plus})
            B->setFixedWidth(20);
        Step->setFixedWidth(36);
        Value->setFixedWidth(60);
        H->addWidget(Check);
        H->addWidget(Name, 1);
        H->addWidget(Value);
        H->addWidget(Step);
        H->addWidget(Minus);
        H->addWidget(Zero);
        H->addWidget(Plus);
        // RefreshRows finds the controls by these names and uses the result without a null test,
        // so a name changed here must be changed there too.
        Minus->setObjectName("VMinus");
        Plus->setObjectName("VPlus");
        Zero->setObjectName("btnVZero");
        Value->setObjectName("VValue");
        Step->setObjectName("VStep");
        Name->setObjectName("VName");
        Check->setObjectName("VCheck");
        // Stepping uses pressed and released instead of clicked, so the core learns when the
        // button goes down and when it comes up again. ReleaseStep needs no row.
        connect(Minus, &QPushButton::pressed, this, [this, Row] { IC().PressStep(*Row, -1); });
        connect(Plus, &QPushButton::pressed, this, [this, Row] { IC().PressStep(*Row, +1); });
        connect(Minus, &QPushButton::released, this, [this] { IC().ReleaseStep(); });
        connect(Plus, &QPushButton::released, this, [this] { IC().ReleaseStep(); });
        connect(Zero, &QPushButton::clicked, this,
                [this, Row] { IC().ZeroClick(*Row, ShiftHeld()); });
        connect(Step, &QPushButton::clicked, this, [this, Row] { IC().StepClick(*Row); });
        connect(Value, &QPushButton::clicked, this, [this, Row] { IC().ValueClick(*Row); });
        connect(Name, &QPushButton::clicked, this,
                [this, Row] { IC().SelectElement(Row->Variator().FirstTreeParent(), false); });
        connect(Check, &QCheckBox::clicked, this,
                [this, Row](bool On) { IC().CheckClick(*Row, On, ShiftHeld()); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        W->show();
        FRows.push_back(W);
    }
    RefreshRows();
    LayoutPanels();
}

// Pairs widgets and core panels by index and stops at the shorter list. It changes contents only;
// creating and placing rows is left to RebuildRows.
void TICMFGui::RefreshRows() {
    const auto& Cores = IC().VariatorPanels();
    const QColor Back = ToQColor(TColorHelper::ViewerPanelColor());
    for (std::size_t K = 0; K < FRows.size() && K < Cores.size(); ++K) {
        const TVariatorPanel& C = *Cores[K];
        QWidget* W = FRows[K];
        W->findChild<QPushButton*>("VName")->setText(U(C.NameText));
        W->findChild<QPushButton*>("VValue")->setText(U(C.ValueText));
        W->findChild<QPushButton*>("VStep")->setText(U(C.StepText));
        auto* Check = W->findChild<QCheckBox*>("VCheck");
        // Keeps setChecked from emitting signals; the block lasts to the end of this loop pass.
        const QSignalBlocker Silent(Check);
        Check->setChecked(C.Checked);
        Check->setEnabled(C.CheckEnabled);
        // The name button is left out on purpose of this list: it stays enabled, so the element
        // can still be selected. The check box follows its own flag.
        for (const char* B : {"VMinus", "VPlus", "btnVZero", "VValue", "VStep"})
            W->findChild<QPushButton*>(B)->setEnabled(C.ButtonsEnabled);
        QPalette Pal = W->palette();
        // The colour is set on every pass, so a row that is no longer highlighted returns to the
        // panel colour.
        Pal.setColor(QPalette::Window, C.Highlighted ? QColor(Qt::yellow) : Back);
        W->setPalette(Pal);
    }
    // The size labels have no callback of their own and are refreshed along with the rows.
    RefreshSizes();
}

void TICMFGui::changeEvent(QEvent* Event) {
    TQvViewerFormGui::changeEvent(Event);
    PassActivation(*this, *Event, IC(), &TICMF::ICFormActivate, &TICMF::ICFormDeactivate);
}
