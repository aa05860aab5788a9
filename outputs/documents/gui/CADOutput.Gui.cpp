// The CAD output window's widgets: built from the form model's state and forwarding to it.
#include "CADOutput.Gui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "SysGuiApp.Gui.h"
#include "SysUiHook.Gui.h"

namespace {
// Names the widget and returns it under its own type, so one expression can create, name and store
// it in a typed member.
template <class T> T* Named(T* W, const char* Name) {
    W->setObjectName(Name);
    return W;
}
// Green and red get their own colour, any other state shows grey. The radius of 7 is half the 14
// pixel side that BuildButtons gives the labels, so the square label looks round.
void SetLamp(QLabel* L, TCadLamp State) {
    const char* colour = State == lampGreen ? "#20c020" : State == lampRed ? "#e02020" : "#808080";
    L->setStyleSheet(QString("background:%1; border-radius:7px;").arg(colour));
}
} // namespace

// Builds the widgets from top to bottom and then connects them. Wire must come last: it uses the
// pointers that the three Build methods fill, which are null until then. From there on user input
// goes to FForm, which holds the state, and Refresh copies that state back into the widgets. The
// constructor copies none of it, so Open has to run before the window is shown.
TCADOutFormGui::TCADOutFormGui(TCadOutEnvironment Env, QWidget* Parent)
    : TFormPositions<QDialog>(Parent), FForm(std::move(Env)) {
    setObjectName("TCADOutForm");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildHeader());
    layout->addWidget(BuildButtons());
    layout->addWidget(BuildPages(), 1);
    FStatusBar = Named(new QStatusBar(this), "StatusBar");
    layout->addWidget(FStatusBar);
    Wire();
}

QWidget* TCADOutFormGui::BuildHeader() {
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    l->addWidget(Named(new QLabel("CAD-Ausgabe", w), "Label13"));
    auto* row = new QHBoxLayout;
    row->addWidget(Named(new QLabel("Pelmar", w), "Label2"));
    FPelmar = Named(new QLineEdit(w), "ePelmar");
    FCadOut = Named(new QLineEdit(w), "eCadOut");
    FPelmar->setReadOnly(true);
    FCadOut->setReadOnly(true);
    row->addWidget(FPelmar);
    row->addWidget(FCadOut);
    l->addLayout(row);
    FCatiaPanel = Named(new QWidget(w), "CATIA5Panel");
    auto* p = new QHBoxLayout(FCatiaPanel);
    FWin = Named(new QRadioButton("Windows ", FCatiaPanel), "rbCATIA5Win");
    FUnix = Named(new QRadioButton("UNIX", FCatiaPanel), "rbCATIA5Unix");
    FTrenn = Named(new QComboBox(FCatiaPanel), "cbTrenn");
    FTrenn->addItems({"Komma", "Punkt"});
    p->addWidget(FWin);
    p->addWidget(FUnix);
    p->addWidget(FTrenn);
    l->addWidget(FCatiaPanel);
    return w;
}

QWidget* TCADOutFormGui::BuildButtons() {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    FStartMitVB = Named(new QPushButton("CAD-Datei mit Verbindern erstellen", w), "bStartMitVB");
    FStartOhneVB =
        Named(new QPushButton("        CAD-Datei ohne Verbinder erstellen", w), "bStartOhneVB");
    FLink = Named(new QPushButton(w), "bLink");
    FAddNumbers =
        Named(new QCheckBox("Finale Artikelnr.  für Sonderteile", w), "cbAddArticlenumbers");
    FMirror = Named(new QCheckBox("Spiegel-Check", w), "cbMirrorCheck");
    auto* signal = Named(new QWidget(w), "SignalPanel");
    signal->setToolTip("Status-Ampel");
    auto* s = new QHBoxLayout(signal);
    FLedGrn = Named(new QLabel(signal), "LedImaGrn");
    FLedRed = Named(new QLabel(signal), "LedImaRed");
    for (QLabel* led : {FLedGrn, FLedRed}) {
        led->setFixedSize(14, 14);
        s->addWidget(led);
    }
    for (QWidget* c : std::initializer_list<QWidget*>{FStartMitVB, FStartOhneVB, FLink, FAddNumbers,
                                                      FMirror, signal}) {
        l->addWidget(c);
    }
    return w;
}

// Both trees share the first page, and Refresh shows just one of them. The order of the pages
// matters, since Refresh selects them by index: 0 is the output, 1 the status list.
QWidget* TCADOutFormGui::BuildPages() {
    FPC = Named(new QTabWidget(this), "PC");
    auto* data = Named(new QWidget(FPC), "tbData");
    auto* d = new QVBoxLayout(data);
    FTVCatia = Named(new QTreeWidget(data), "TVCatia");
    FTVUG = Named(new QTreeWidget(data), "TVUG");
    for (QTreeWidget* t : {FTVCatia, FTVUG}) {
        t->setHeaderHidden(true);
        t->setRootIsDecorated(false);
        d->addWidget(t, 1);
    }
    FSearchPanel = Named(new QWidget(data), "SearchPanel");
    auto* s = new QHBoxLayout(FSearchPanel);
    FSuche = Named(new QLineEdit(FSearchPanel), "eSuche");
    FSuchen = Named(new QPushButton("Suchen", FSearchPanel), "bSuchen");
    FWeitersuchen = Named(new QPushButton("Weitersuchen", FSearchPanel), "bWeitersuchen");
    s->addWidget(FSuche);
    s->addWidget(FSuchen);
    s->addWidget(FWeitersuchen);
    d->addWidget(FSearchPanel);
    FPC->addTab(data, "Ausgabe");
    FSMemo = Named(new QPlainTextEdit(FPC), "SMemo");
    FSMemo->setReadOnly(true);
    FSMemo->setStyleSheet("color: red; font-weight: bold;");
    FPC->addTab(FSMemo, "Status");
    return FPC;
}

// Most handlers pass the action to the model and then call Refresh, which carries changed model
// fields into the widgets. The signals clicked and textEdited are not emitted by setChecked or
// setText, so filling the widgets from code causes no call back into the model.
void TCADOutFormGui::Wire() {
    connect(FStartMitVB, &QPushButton::clicked, this, [this] { Start(true); });
    connect(FStartOhneVB, &QPushButton::clicked, this, [this] { Start(false); });
    connect(FLink, &QPushButton::clicked, this, [this] {
        FForm.LinkClick();
        Refresh();
    });
    connect(FSuchen, &QPushButton::clicked, this, [this] {
        FForm.SearchClick();
        Refresh();
    });
    connect(FWeitersuchen, &QPushButton::clicked, this, [this] {
        FForm.WeitersuchenClick();
        Refresh();
    });
    connect(FSuche, &QLineEdit::textEdited, this, [this](const QString& T) {
        FForm.SearchTextChanged(T.toStdString());
        Refresh();
    });
    connect(new QShortcut(QKeySequence("Ctrl+F"), this), &QShortcut::activated, this, [this] {
        FForm.KeyPress('f', true);
        Refresh();
    });
    // One handler serves both boxes: whichever is clicked, both states are copied before
    // CheckBoxClick runs, so the model has the two flags as they are on screen.
    for (QCheckBox* c : {FAddNumbers, FMirror}) {
        connect(c, &QCheckBox::clicked, this, [this] {
            FForm.FinalNumbers = FAddNumbers->isChecked();
            FForm.MirrorCheck = FMirror->isChecked();
            FForm.CheckBoxClick();
        });
    }
    connect(FWin, &QRadioButton::clicked, this, [this] {
        FForm.PlatformClick(false);
        Refresh();
    });
    connect(FUnix, &QRadioButton::clicked, this, [this] {
        FForm.PlatformClick(true);
        Refresh();
    });
    // The choice is read by position: index 0 is "Komma", so the order of the items in BuildHeader
    // matters.
    connect(FTrenn, &QComboBox::currentIndexChanged, this, [this](int I) { FForm.Komma = I == 0; });
    FForm.Run().OnLineBatch = [this] { ShowNewLines(); };
}

// Goes by the same flag that Refresh uses for the trees' visibility, so new lines land in the tree
// that the user sees.
QTreeWidget* TCADOutFormGui::TV() const {
    return FForm.CatiaTreeVisible ? FTVCatia : FTVUG;
}

// FormShow comes first, because the radio buttons and Refresh take their values from the model
// after it. Refresh leaves the radio buttons alone, so they are set here.
void TCADOutFormGui::Open() {
    FForm.FormShow();
    FWin->setChecked(!FForm.Unix);
    FUnix->setChecked(FForm.Unix);
    Refresh();
}

// Empties the tree and the count together, as FShown must match the number of items in it.
// ShowNewLines runs once more after StartClick to add lines that no batch has brought in yet.
void TCADOutFormGui::Start(bool VB) {
    TV()->clear();
    FShown = 0;
    FForm.StartClick(VB);
    ShowNewLines();
    Refresh();
    // Comes after Refresh, which gives the focus to the tree when a line is selected.
    if (FSuche->isEnabled()) {
        FSuche->setFocus();
    }
}

// New lines join the tree a batch at a time; the window repaints once per batch.
void TCADOutFormGui::ShowNewLines() {
    const std::vector<std::string>& lines = FForm.Run().Lines();
    // Fewer lines than shown means the tree holds an older list, so it is refilled from the start.
    // With FShown at 40 and 55 lines, items 40 to 54 are added and FShown becomes 55; with 10
    // lines the tree is cleared and all 10 go in.
    if (static_cast<int>(lines.size()) < FShown) {
        TV()->clear();
        FShown = 0;
    }
    QList<QTreeWidgetItem*> items;
    for (size_t i = static_cast<size_t>(FShown); i < lines.size(); ++i) {
        items.append(new QTreeWidgetItem(QStringList{QStr(lines[i])}));
    }
    TV()->addTopLevelItems(items);
    FShown = static_cast<int>(lines.size());
    TV()->repaint();
    ProcessRunEvents();
}

void TCADOutFormGui::Refresh() {
    setWindowTitle(QStr(FForm.Caption));
    FPelmar->setText(QStr(FForm.LibraryText));
    FCadOut->setText(QStr(FForm.CadOutText));
    FStatusBar->showMessage(QStr(FForm.StatusText));
    FStartMitVB->setEnabled(FForm.StartEnabled);
    FStartOhneVB->setEnabled(FForm.StartEnabled);
    FLink->setEnabled(FForm.LinkEnabled);
    FLink->setText(QStr(FForm.LinkCaption));
    FWeitersuchen->setEnabled(FForm.WeitersuchenEnabled);
    FCatiaPanel->setVisible(FForm.CatiaPanelVisible);
    FCatiaPanel->setEnabled(FForm.CatiaPanelEnabled);
    FSearchPanel->setVisible(FForm.SearchPanelVisible);
    FTVCatia->setVisible(FForm.CatiaTreeVisible);
    FTVUG->setVisible(!FForm.CatiaTreeVisible);
    SetLamp(FLedGrn, FForm.Green);
    SetLamp(FLedRed, FForm.Red);
    std::string memo;
    for (const std::string& s : FForm.Run().Status()) {
        memo += s + "\n";
    }
    FSMemo->setPlainText(QStr(memo));
    FPC->setCurrentIndex(FForm.StatusPage ? 1 : 0);
    // Selected counts lines, and the tree has one top-level item per line in the same order. A
    // negative value or one past the last item leaves selection and focus as they are.
    if (FForm.Selected >= 0 && FForm.Selected < TV()->topLevelItemCount()) {
        TV()->setCurrentItem(TV()->topLevelItem(FForm.Selected));
        TV()->setFocus();
    }
}

// The form lives on the stack, so it and its model end with this call; the caller gets just the
// dialog's result code.
int TCADOutFormGui::ShowModal(const std::string& Extension) {
    TCADOutFormGui form(CadOutEnvironmentOfProgram(Extension));
    form.Open();
    return form.exec();
}
