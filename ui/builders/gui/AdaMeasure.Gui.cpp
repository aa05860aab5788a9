// The adaptation dimensioning's window.
#include "AdaMeasure.Gui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "DrawKernel.Gui.h"
#include "FQvViewer.Gui.h"
#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"
#include "SysUiHook.Gui.h"
#include "SysPrint.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"

using namespace AdaMeasure;

// ---- The PDF page ----

TAdaPdfPage::TAdaPdfPage() = default;
TAdaPdfPage::~TAdaPdfPage() = default;

// Has to run before DrawBitmap and DrawText, which use FDoc without testing it. A second call
// replaces the document, so pages that were not saved are dropped. The size is cut to whole
// millimetres: 297.8 gives a page 297 wide.
void TAdaPdfPage::Begin(const std::string& Folder, double WidthMM, double HeightMM) {
    FDoc = std::make_unique<TSysPdfDocument>(Folder, 300, DMPAPER_USER);
    // The page as wide and high as given: the writer's landscape flag turns the sheet, which
    // would put the right part of a wide page outside it.
    FDoc->NextPage(static_cast<int>(WidthMM), static_cast<int>(HeightMM), false);
}

// The writer takes a TBitmap, so the 24 bit picture is first turned into an image and assigned to
// a local one, which lives until the call returns.
void TAdaPdfPage::DrawBitmap(double XMM, double YMM, double WMM, double HMM, const TBitmap24& Bmp) {
    TBitmap B;
    B.Assign(Bitmap24ToImage(Bmp));
    FDoc->DrawBitmap(XMM, YMM, WMM, HMM, B);
}

void TAdaPdfPage::DrawText(double XMM, double YMM, const std::string& Text) {
    FDoc->DrawText(XMM, YMM, Text, FFontDots);
}

// Without a Begin there is no document; the test then gives false instead of calling through a
// null pointer.
bool TAdaPdfPage::Save(const std::string& Name) {
    return FDoc && FDoc->Execute(Name);
}

// ---- The grid of view slots ----

class TAdaMeasureFormGui::TGrid : public QWidget {
public:
    // The extra pixel makes room for the frame: drawRect draws the right and bottom lines one
    // pixel beyond the rectangle's width and height, so those of the last column and row would
    // otherwise be cut off.
    explicit TGrid(TAdaMeasureFormGui& Owner) : QWidget(&Owner), F(Owner) {
        setFixedSize(GridCells * CellPixels + 1, GridCells * CellPixels + 1);
        setToolTip(QStr(
            TranslateText("- Es muß mindestens eine (Haupt-)Ansicht aus [P][X][Y][Z][+] mit der "
                          "rechten Maustaste") +
            "\r" + TranslateText("   auf dem Startfeld in der Mitte definiert werden") + "\r" +
            TranslateText("- Auf das P-Feld darf nur eine Perspektiv-Ansicht "
                          "zugewiesen werden") +
            "\r" +
            TranslateText("- Zuweisen, Löschen und Verschieben einer Ansicht mit der "
                          "rechten Maustaste") +
            "\r" + TranslateText("- Verschieben auch mit Drag und Drop")));
    }

protected:
    // Reads the core's state anew at each paint and keeps nothing of its own, so a change shows
    // after Grid->update() alone. Within a cell the order matters: background, then the view's
    // picture over it, then the caption over the picture, and the frame last.
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        TAdaMeasureForm& C = F.Core();
        for (int Row = 0; Row < GridCells; ++Row) {
            for (int Col = 0; Col < GridCells; ++Col) {
                const QRect R(Col * CellPixels, Row * CellPixels, CellPixels, CellPixels);
                const int S = SlotOfCell(Col, Row);
                const bool Current = Col == C.CurrCol && Row == C.CurrRow;
                // Stays null for cells outside the slots and while there is no AdaMeasure object;
                // the steps below then fall back to the plain background and the fixed captions.
                TAdaViewItem* V =
                    S != NoSlot && C.AdaMeasure() ? C.AdaMeasure()->ViewItems().Items(S) : nullptr;
                QColor Back(S == NoSlot ? QColor(0xEA, 0xEA, 0xEA) : QColor(0xFF, 0xFB, 0xF0));
                // The start cell, slot 0, is coloured like an occupied one even without a view. An
                // empty current cell elsewhere keeps its pale background and is told apart by the
                // black frame.
                if (V || S == 0)
                    Back = Current ? QColor(0x7F, 0xFF, 0xD4) : QColor(0xC0, 0xC0, 0xC0);
                P.fillRect(R, Back);
                if (V && V->Bmp && !V->Bmp->Empty())
                    P.drawImage(R, Bitmap24ToImage(*V->Bmp));
                if (V)
                    P.drawText(R, Qt::AlignBottom | Qt::AlignHCenter, QStr(ViewDirCaption(V->Dir)));
                else if (S == 0)
                    P.drawText(R, Qt::AlignCenter, "Start");
                else if (S == PerspectiveSlot)
                    P.drawText(R, Qt::AlignCenter, "P");
                P.setPen(Current ? Qt::black : Qt::gray);
                P.drawRect(R);
            }
        }
    }
    // The cell under the mouse is the pixel position divided by the cell size: with cells of 50
    // pixels, x = 120 would be column 2. The right button opens the menu, any other button may
    // start a drag.
    void mousePressEvent(QMouseEvent* E) override {
        const int Col = int(E->position().x()) / CellPixels,
                  Row = int(E->position().y()) / CellPixels;
        // Comes before the menu because AssignView, DeleteView and MoveViewCheck take no
        // coordinates; they work on the state the core holds by then.
        F.Core().GridClick(Col, Row);
        if (E->button() == Qt::RightButton) {
            QMenu M(this);
            QAction* Assign = M.addAction(QStr(TranslateText("Aktuelle Ansicht übernehmen")));
            QAction* Delete = M.addAction(QStr(TranslateText("Ansicht löschen")));
            QAction* Move = M.addAction(QStr(TranslateText("Ansicht verschieben")));
            // Blocks until the menu is closed. Dismissing it gives null, which matches none of the
            // three actions, so nothing but the refresh below follows.
            QAction* Chosen = M.exec(E->globalPosition().toPoint());
            if (Chosen == Assign)
                F.Core().AssignView();
            else if (Chosen == Delete)
                F.Core().DeleteView();
            else if (Chosen == Move)
                F.Core().MoveViewCheck();
        } else {
            // The core decides whether this cell can be dragged; on false the later release is
            // ignored.
            FDragging = F.Core().DragStart(Col, Row);
        }
        F.RefreshControls();
    }
    // Ends a drag that mousePressEvent began. Releases after a right click or after a refused
    // DragStart leave at the first test, so DragDrop is not called without a matching start.
    void mouseReleaseEvent(QMouseEvent* E) override {
        if (!FDragging)
            return;
        FDragging = false;
        F.Core().DragDrop(int(E->position().x()) / CellPixels, int(E->position().y()) / CellPixels);
        F.RefreshControls();
    }

private:
    TAdaMeasureFormGui& F;
    bool FDragging = false;
};

// ---- The window ----

struct TAdaMeasureFormGui::THandler : TObject {
    TAdaMeasureFormGui* Owner = nullptr;
    void Handle(TSysTicket* T) { Owner->Handle(T); }
};

TAdaMeasureFormGui::TAdaMeasureFormGui(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::WindowStaysOnTopHint),
      FHandler(std::make_unique<THandler>()) {
    FHandler->Owner = this;
    setWindowTitle(QStr(TranslateText("Adaptions-Bemaßung")));
    // The widgets must exist before OnRepaint is set, since RefreshControls uses their pointers
    // without testing them.
    Build();
    FCore.OnRepaint = [this] { RefreshControls(); };
    // Showing a visible window again brings no show event, so FormShow is called directly. A
    // hidden window gets there through show() and showEvent, and calling FormShow here as well
    // would run it twice.
    FCore.OnShowWindow = [this] {
        if (isVisible())
            FCore.FormShow();
        else
            show();
    };
    FCore.OnCreatePage = [] { return std::make_unique<TAdaPdfPage>(); };
    FCore.Today = [] { return QDate::currentDate().toString("dd.MM.yyyy").toStdString(); };
    // Waits by processing events in a loop instead of sleeping, so the window goes on reacting.
    // Other handlers can therefore run before the delay returns. An MSec of 0 or less returns at
    // once.
    FCore.OnDelay = [](int MSec) {
        QElapsedTimer T;
        T.start();
        while (T.elapsed() < MSec)
            ProcessRunEvents(20);
    };
    PrintProgress = new TIterationProgressGui(this);
    PrintProgress->OnCancel = [this] { FCore.PrintCancel(); };
    FCore.PrintProgressView = PrintProgress;
}

// Covers a window destroyed without having been closed: the controller would otherwise keep a
// pointer to FHandler, which is freed together with the window.
TAdaMeasureFormGui::~TAdaMeasureFormGui() {
    TicketController().UnregisterTicketHandler(FHandler.get(), &THandler::Handle);
}

// Controls are rebuilt when the core reports the ticket as handled; other tickets and a null
// pointer cost no refresh.
void TAdaMeasureFormGui::Handle(TSysTicket* Ticket) {
    if (Ticket && FCore.HandleTicket(*Ticket))
        RefreshControls();
}

// The handler is registered before FormShow, so tickets sent while that runs can already arrive.
// The refresh comes last because it displays what FormShow has set up.
void TAdaMeasureFormGui::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    TicketController().RegisterTicketHandler(FHandler.get(), &THandler::Handle);
    FCore.FormShow();
    RefreshControls();
}

// The core closes its state while tickets still arrive; after that the handler is taken out, so
// the closed window gets none until showEvent registers it again.
void TAdaMeasureFormGui::closeEvent(QCloseEvent* Event) {
    FCore.FormClose();
    TicketController().UnregisterTicketHandler(FHandler.get(), &THandler::Handle);
    Event->accept();
}

namespace {
// Numbers the buttons from 0 in the order of Items. These ids are stored as the core's indexes and
// used by RefreshControls to find the button again, so reordering the captions changes their
// meaning: "Winkel", third in its list, is 2.
QButtonGroup* RadioGroup(QWidget* Parent, QVBoxLayout* Into, const char* Title,
                         std::initializer_list<const char*> Items) {
    auto* Box = new QGroupBox(QStr(TranslateText(Title)), Parent);
    auto* V = new QVBoxLayout(Box);
    auto* G = new QButtonGroup(Box);
    int Id = 0;
    for (const char* I : Items) {
        auto* R = new QRadioButton(QStr(TranslateText(I)), Box);
        V->addWidget(R);
        G->addButton(R, Id++);
    }
    Into->addWidget(Box);
    return G;
}
} // namespace

QWidget* TAdaMeasureFormGui::BuildViewButtons() {
    auto* W = new QWidget(this);
    auto* H = new QHBoxLayout(W);
    H->setContentsMargins(0, 0, 0, 0);
    // Axis is captured by value because the click handler outlives this call. The handler needs no
    // FRefreshing test: clicked comes from the user, not from setChecked in RefreshControls.
    const auto Dir = [&](const char* T, char Axis) {
        auto* B = new QPushButton(T, W);
        B->setCheckable(true);
        // Lets one of the checkable buttons with the same parent be down at a time. BtnPM is not
        // checkable and so stays out of this.
        B->setAutoExclusive(true);
        B->setFixedWidth(28);
        H->addWidget(B);
        connect(B, &QPushButton::clicked, this, [this, Axis] {
            FCore.DirButtonClick(Axis);
            RefreshControls();
        });
        return B;
    };
    BtnP = Dir("P", 'P');
    BtnX = Dir("X", 'X');
    BtnY = Dir("Y", 'Y');
    BtnZ = Dir("Z", 'Z');
    BtnPM = new QPushButton("+", W);
    BtnPM->setFixedWidth(28);
    H->addWidget(BtnPM);
    connect(BtnPM, &QPushButton::clicked, this, [this] {
        FCore.PMClick();
        RefreshControls();
    });
    eAdaViewRotZ = new QSpinBox(W);
    eAdaViewRotZ->setRange(0, 359);
    eAdaViewRotZ->setSingleStep(10);
    eAdaViewRotZ->setToolTip(QStr(TranslateText("Eigendrehung der Ansicht in 90°-Schritten")));
    H->addWidget(eAdaViewRotZ);
    // valueChanged also fires when RefreshControls sets the value; without the test the core would
    // be told of a rotation it had just supplied itself.
    connect(eAdaViewRotZ, &QSpinBox::valueChanged, this, [this](int V) {
        if (!FRefreshing)
            FCore.RotChanged(V);
    });
    return W;
}

QWidget* TAdaMeasureFormGui::BuildFields() {
    auto* W = new QWidget(this);
    auto* G = new QGridLayout(W);
    int Row = 0;
    // Creates a labelled field in the next grid row and stores it through the reference to the
    // member pointer. Row advances here, so the order of the calls is the order on screen.
    const auto Edit = [&](const char* Label, QLineEdit*& E) {
        G->addWidget(new QLabel(QStr(TranslateText(Label)), W), Row, 0);
        E = new QLineEdit(W);
        G->addWidget(E, Row++, 1);
        return E;
    };
    for (int K = 0; K < 3; ++K) {
        static const char* const Names[] = {"P1", "P2", "P3"};
        Edit(Names[K], eAdaMeasureP[K]);
        // Sends the field's mouse events through eventFilter first, which is how a click on P1
        // reaches the core.
        eAdaMeasureP[K]->installEventFilter(this);
    }
    cbRefPt = new QCheckBox(W);
    cbRefPt->setToolTip(QStr(TranslateText("P1 fixieren")));
    G->addWidget(cbRefPt, 0, 2);
    connect(cbRefPt, &QCheckBox::toggled, this, [this](bool On) {
        if (!FRefreshing)
            FCore.RefPt = On;
    });
    // Holds the addresses of the member pointers, not their values, because the line edits are
    // created only inside the loop.
    const std::pair<QLineEdit**, const char*> Signs[] = {
        {&eAdaPrefix, " Vor"}, {&eAdaSuffix, " Nach"}, {&eAdaTol, " Toleranz"}};
    for (const auto& [E, Label] : Signs) {
        Edit(Label, *E);
        (*E)->setToolTip(QStr(TranslateText("Sonderzeichen mit Doppelklick")));
        (*E)->installEventFilter(this);
    }
    Edit("Echtmaß", eAdaTrueDim)->setReadOnly(true);
    Edit("Ausgabemaß", eAdaOutDim);
    Edit("Top", eAdaTop)->setToolTip(QStr(TranslateText("Z-Lage der Bemaßung, 0 oder 1")));
    eAdaTop->installEventFilter(this);
    Edit("Artikelbezeichnung", eAdaOutDescription);
    G->addWidget(new QLabel(QStr(TranslateText(" Var")), W), Row, 0);
    eAdaVar = new QSpinBox(W);
    eAdaVar->setRange(1, 4);
    G->addWidget(eAdaVar, Row++, 1);
    G->addWidget(new QLabel(QStr(TranslateText(" Abstand")), W), Row, 0);
    eAdaOff = new QSpinBox(W);
    // By the tooltip the unit is a tenth of a millimetre: 125 means 12.5 mm, one step of 10 is 1
    // mm, and the sign gives the direction.
    eAdaOff->setRange(-9999, 9999);
    eAdaOff->setSingleStep(10);
    eAdaOff->setToolTip(
        QStr(TranslateText("Bemaßungs-Abstand  in 1/10mm (Vorzeichenwechsel mit Doppelklick)")));
    eAdaOff->installEventFilter(this);
    G->addWidget(eAdaOff, Row++, 1);

    // Ties a line edit to a string of the core. Into refers to a member of FCore, so the reference
    // stays valid after this function returns. The string is written before FieldChanged, which is
    // told just which field changed. textEdited fires for typing but not for setText, so no
    // FRefreshing test is needed.
    const auto Text = [this](QLineEdit* E, std::string& Into, TAdaMeasureForm::TField F) {
        connect(E, &QLineEdit::textEdited, this, [this, E, &Into, F] {
            Into = E->text().toStdString();
            FCore.FieldChanged(F);
            RefreshControls();
        });
    };
    Text(eAdaPrefix, FCore.Prefix, TAdaMeasureForm::fPrefix);
    Text(eAdaSuffix, FCore.Suffix, TAdaMeasureForm::fSuffix);
    Text(eAdaTol, FCore.Tol, TAdaMeasureForm::fTolerance);
    Text(eAdaOutDim, FCore.OutDim, TAdaMeasureForm::fOutValue);
    Text(eAdaOutDescription, FCore.Description, TAdaMeasureForm::fDescription);
    connect(eAdaTop, &QLineEdit::textEdited, this, [this] {
        // The typed text passes through TopTyped before it is stored, and the refresh then shows
        // the stored form in the field.
        FCore.Top = TopTyped(eAdaTop->text().toStdString());
        FCore.FieldChanged(TAdaMeasureForm::fTop);
        RefreshControls();
    });
    // The guard matters when another dimension is selected: if its variant is 3 and the box shows
    // 1, setValue(3) in RefreshControls emits valueChanged, which would otherwise be taken for an
    // edit.
    connect(eAdaVar, &QSpinBox::valueChanged, this, [this](int V) {
        if (FRefreshing)
            return;
        FCore.Var = V;
        FCore.FieldChanged(TAdaMeasureForm::fVariant);
    });
    connect(eAdaOff, &QSpinBox::valueChanged, this, [this](int V) {
        if (FRefreshing)
            return;
        FCore.Off = V;
        FCore.FieldChanged(TAdaMeasureForm::fOffset);
    });
    return W;
}

void TAdaMeasureFormGui::Build() {
    auto* Main = new QHBoxLayout(this);
    auto* Left = new QVBoxLayout;
    Main->addLayout(Left);
    Grid = new TGrid(*this);
    Left->addWidget(Grid);
    Left->addWidget(BuildViewButtons());
    lbAdaMeasures = new QListWidget(this);
    lbAdaMeasures->setToolTip(QStr(TranslateText("Bemaßungs-Übersicht")));
    Left->addWidget(lbAdaMeasures);
    // Clearing and refilling the list in RefreshControls also changes the current row, to -1 among
    // others. Unguarded, that would call ListClick and start another refresh within the running
    // one.
    connect(lbAdaMeasures, &QListWidget::currentRowChanged, this, [this](int R) {
        if (!FRefreshing) {
            FCore.ListClick(R);
            RefreshControls();
        }
    });
    auto* Buttons = new QHBoxLayout;
    Left->addLayout(Buttons);
    const auto Button = [&](const char* T, bool Checkable) {
        auto* B = new QPushButton(QStr(TranslateText(T)), this);
        B->setCheckable(Checkable);
        Buttons->addWidget(B);
        return B;
    };
    bAdaNewMeasure = Button("Maß anfügen", true);
    bAdaEditMeasure = Button("Maß ändern  ", true);
    bAdaDelMeasure = Button("Maß löschen  ", false);
    // toggled fires for setChecked too, so the guard keeps a button state set by the core from
    // coming back as a click. Down tells the core whether the mode is switched on or off.
    connect(bAdaNewMeasure, &QPushButton::toggled, this, [this](bool Down) {
        if (!FRefreshing) {
            FCore.NewMeasureClick(Down);
            RefreshControls();
        }
    });
    connect(bAdaEditMeasure, &QPushButton::toggled, this, [this](bool Down) {
        if (!FRefreshing) {
            FCore.EditMeasureClick(Down);
            RefreshControls();
        }
    });
    connect(bAdaDelMeasure, &QPushButton::clicked, this, [this] {
        FCore.DeleteMeasure();
        RefreshControls();
    });

    auto* Right = new QVBoxLayout;
    Main->addLayout(Right);
    rgAdaMeasuretype = RadioGroup(
        this, Right, "Bemaßungsart",
        {"Direkt", "Karthesisch", "Winkel", "Radius", "Durchmesser", "Annotation", "Mittellinie"});
    rgAdaMeasureLinetype =
        RadioGroup(this, Right, "Maßlinie", {"Innen", "Außen", "Links", "Rechts"});
    rgAdaLabelPos =
        RadioGroup(this, Right, "Maßposition",
                   {"zentiert", "innen links", "außen links", "innen rechts", "außen rechts"});
    // Pairs each radio group with the index it writes and the field it reports. Clicking "Radius"
    // stores 3 in MeasureTypeIdx and then calls FieldChanged(fMeasureType).
    const std::pair<QButtonGroup*, std::pair<int*, TAdaMeasureForm::TField>> Radios[] = {
        {rgAdaMeasuretype, {&FCore.MeasureTypeIdx, TAdaMeasureForm::fMeasureType}},
        {rgAdaMeasureLinetype, {&FCore.LineTypeIdx, TAdaMeasureForm::fLineType}},
        {rgAdaLabelPos, {&FCore.LabelPosIdx, TAdaMeasureForm::fLabelPos}}};
    for (const auto& [G, Target] : Radios) {
        // A copy for the handler to capture by value, since Radios ends with this function. The
        // int pointer in it points into FCore and stays valid.
        const auto T = Target;
        connect(G, &QButtonGroup::idClicked, this, [this, T](int Id) {
            *T.first = Id;
            FCore.FieldChanged(T.second);
            RefreshControls();
        });
    }
    Right->addWidget(BuildFields());
    auto* Bottom = new QHBoxLayout;
    Right->addLayout(Bottom);
    bAdaPrintAll = new QPushButton(QStr(TranslateText(" Drucken ")), this);
    bAdaPrintAll->setToolTip(QStr(TranslateText("Alle Ansichten drucken")));
    spePrtBorder = new QSpinBox(this);
    spePrtBorder->setRange(0, 200);
    spePrtBorder->setSingleStep(5);
    // Set before valueChanged is connected, so this 20 is not passed to FCore.Border; the box and
    // the core's own start value have to agree.
    spePrtBorder->setValue(20);
    spePrtBorder->setToolTip(QStr(TranslateText("Randbreite und Abstand der Ansichten")));
    bAdaHelp = new QPushButton("?", this);
    bAdaHelp->setToolTip(QStr(TranslateText("Hilfedatei aufrufen")));
    bSave = new QPushButton("S", this);
    bSave->setToolTip(QStr(TranslateText("Temporäre Zwischensicherung")));
    for (QWidget* B : {static_cast<QWidget*>(bAdaPrintAll), static_cast<QWidget*>(spePrtBorder),
                       static_cast<QWidget*>(bAdaHelp), static_cast<QWidget*>(bSave)})
        Bottom->addWidget(B);
    connect(spePrtBorder, &QSpinBox::valueChanged, this, [this](int V) { FCore.Border = V; });
    connect(bAdaPrintAll, &QPushButton::clicked, this, [this] {
        FCore.Print();
        RefreshControls();
    });
    connect(bAdaHelp, &QPushButton::clicked, this, [this] { FCore.Help(); });
    connect(bSave, &QPushButton::clicked, this, [this] {
        // The Shift key is read at the moment of the click and handed over as a flag.
        FCore.TempSave(QApplication::keyboardModifiers() & Qt::ShiftModifier);
        RefreshControls();
    });
}

// Handles double clicks on the special fields and a press on P1. Everything else goes on to the
// base class.
bool TAdaMeasureFormGui::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonDblClick) {
        if (Watched == eAdaPrefix)
            FCore.PrefixDblClick();
        else if (Watched == eAdaSuffix)
            FCore.SuffixDblClick();
        else if (Watched == eAdaTol)
            FCore.TolDblClick();
        else if (Watched == eAdaTop)
            FCore.TopDblClick();
        else if (Watched == eAdaOff)
            FCore.OffsetDblClick();
        else
            return QWidget::eventFilter(Watched, Event);
        RefreshControls();
        // Consumes the double click, so the line edit does not go on to select the word under the
        // mouse.
        return true;
    }
    // The press is not consumed, so the field still gets it. In a double click the second press
    // arrives as MouseButtonDblClick, so PointFieldClick runs once.
    if (Event->type() == QEvent::MouseButtonPress && Watched == eAdaMeasureP[0]) {
        FCore.PointFieldClick(0);
        RefreshControls();
    }
    return QWidget::eventFilter(Watched, Event);
}

// Copies the core's whole display state into the widgets; the handlers call it after changing the
// core. FRefreshing is on meanwhile, so signals caused by the setters are not taken for input. A
// new control whose signal also fires on setting needs the same test, and an early return here
// would leave its input blocked.
void TAdaMeasureFormGui::RefreshControls() {
    FRefreshing = true;
    TAdaMeasureForm& C = FCore;
    for (auto [B, A] : {std::pair{BtnP, 'P'}, {BtnX, 'X'}, {BtnY, 'Y'}, {BtnZ, 'Z'}}) {
        // Moving from X to Z, the setChecked(false) on X has no effect, because Qt does not
        // release the checked button of an exclusive set that way; checking Z afterwards releases
        // it.
        B->setChecked(C.DirButton == A);
        B->setEnabled(C.DirButtonsEnabled);
    }
    BtnPM->setText(QStr(C.BtnPMCaption));
    eAdaViewRotZ->setValue(C.ViewRotZ);
    eAdaViewRotZ->setEnabled(C.DirButtonsEnabled);
    lbAdaMeasures->clear();
    for (const std::string& L : C.ListLines)
        lbAdaMeasures->addItem(QStr(L));
    // Must follow the refill, as clear() has dropped the selection. An index of -1 selects
    // nothing.
    lbAdaMeasures->setCurrentRow(C.ListIndex);
    lbAdaMeasures->setEnabled(C.ListEnabled);
    bAdaNewMeasure->setChecked(C.NewDown);
    // The core holds the untranslated caption; it is translated here at each refresh.
    bAdaNewMeasure->setText(QStr(TranslateText(C.NewCaption)));
    bAdaNewMeasure->setEnabled(C.NewEnabled);
    bAdaEditMeasure->setChecked(C.EditDown);
    bAdaEditMeasure->setText(QStr(TranslateText(C.EditCaption)));
    bAdaEditMeasure->setEnabled(C.EditEnabled);
    bAdaDelMeasure->setEnabled(C.DelEnabled);
    bAdaPrintAll->setEnabled(C.PrintEnabled);
    Grid->setEnabled(C.GridEnabled);
    // button() gives null for an unknown id, so the indexes must stay within the lists of Build: 0
    // to 6 for the type, 0 to 3 for the line, 0 to 4 for the label position.
    rgAdaMeasuretype->button(C.MeasureTypeIdx)->setChecked(true);
    rgAdaMeasureLinetype->button(C.LineTypeIdx)->setChecked(true);
    rgAdaLabelPos->button(C.LabelPosIdx)->setChecked(true);
    for (int K = 0; K < 3; ++K) {
        eAdaMeasureP[K]->setText(QStr(C.PText[static_cast<std::size_t>(K)]));
        eAdaMeasureP[K]->setReadOnly(true);
        QPalette P = eAdaMeasureP[K]->palette();
        // Marks the point field the core treats as active; an ActiveP outside 0 to 2 marks none.
        P.setColor(QPalette::Base,
                   K == C.ActiveP ? QColor(0x7F, 0xFF, 0xD4) : QColor(0xF0, 0xFB, 0xFF));
        eAdaMeasureP[K]->setPalette(P);
    }
    eAdaPrefix->setText(QStr(C.Prefix));
    eAdaSuffix->setText(QStr(C.Suffix));
    eAdaTol->setText(QStr(C.Tol));
    eAdaTrueDim->setText(QStr(C.TrueDim));
    eAdaOutDim->setText(QStr(C.OutDim));
    eAdaTop->setText(QStr(C.Top));
    eAdaOutDescription->setText(QStr(C.Description));
    eAdaVar->setValue(C.Var);
    eAdaOff->setValue(C.Off);
    cbRefPt->setChecked(C.RefPt);
    for (QWidget* W :
         {static_cast<QWidget*>(eAdaPrefix), static_cast<QWidget*>(eAdaSuffix),
          static_cast<QWidget*>(eAdaTol), static_cast<QWidget*>(eAdaTrueDim),
          static_cast<QWidget*>(eAdaTop), static_cast<QWidget*>(eAdaVar),
          static_cast<QWidget*>(eAdaOff), static_cast<QWidget*>(eAdaMeasureP[0]),
          static_cast<QWidget*>(eAdaMeasureP[1]), static_cast<QWidget*>(eAdaMeasureP[2])})
        W->setEnabled(C.ItemFieldsEnabled);
    // Schedules a repaint and returns; the grid reads the core's state when paintEvent runs later.
    Grid->update();
    FRefreshing = false;
}
