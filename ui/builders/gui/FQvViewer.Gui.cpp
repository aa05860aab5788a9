// The builder view's window (see FQvViewer.Gui.h).
#include "FQvViewer.Gui.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FFaceData.Gui.h"
#include "FQvViewer.h"
#include "FViewer.Form.Gui.h"
#include "SysBitmap.h"
#include "SysUiHook.Gui.h"
#include "SysVCLColors.h"

namespace {

// setRange also moves the value into the range: a new box starts at 0 and jumps to 1 when Min is
// 1. No handler is connected at that point, so the core does not notice.
QSpinBox* SpinBox(QWidget* Parent, const char* Name, int Min, int Max, int Step) {
    auto* e = new QSpinBox(Parent);
    e->setObjectName(Name);
    e->setRange(Min, Max);
    e->setSingleStep(Step);
    return e;
}

// Captions may hold umlauts, hence the explicit UTF-8 conversion.
QCheckBox* CheckBox(QWidget* Parent, const char* Name, const char* Caption) {
    auto* c = new QCheckBox(QString::fromUtf8(Caption), Parent);
    c->setObjectName(Name);
    return c;
}

} // namespace

TIterationProgressGui::TIterationProgressGui(QWidget* Parent) : QDialog(Parent) {
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    lbCaption = new QLabel(this);
    ProgressBar = new QProgressBar(this);
    btnCancel = new QPushButton("Abbrechen", this);
    layout->addWidget(lbCaption);
    layout->addWidget(ProgressBar);
    layout->addWidget(btnCancel);
    // OnCancel is looked up at the click, so it may be set after construction or stay empty.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (OnCancel) {
            OnCancel();
        }
    });
}

void TIterationProgressGui::Show() {
    // FVisible records that a run wants the window. It is what lets closeEvent tell a user's close
    // during a run from one after Hide, which must not cancel anything.
    FVisible = true;
    show();
}

void TIterationProgressGui::Hide() {
    FVisible = false;
    hide();
}

void TIterationProgressGui::SetCaption(const std::string& Text) {
    setWindowTitle(QString::fromStdString(Text));
    lbCaption->setText(QString::fromStdString(Text));
}

void TIterationProgressGui::SetBar(int Position, int Max) {
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so the maximum is at least 1.
    // Position is clamped to the same range: 7 of 5 shows as 5, and 3 of 0 as 1.
    ProgressBar->setRange(0, std::max(Max, 1));
    ProgressBar->setValue(std::clamp(Position, 0, std::max(Max, 1)));
}

void TIterationProgressGui::ProcessMessages() {
    // A click on the cancel button can be delivered in here, so OnCancel may run before this
    // returns.
    ProcessRunEvents();
}

void TIterationProgressGui::closeEvent(QCloseEvent* Event) {
    // Closing the window is its Cancel; the guard hides it when the run ends.
    if (FVisible && OnCancel) {
        OnCancel();
    }
    QDialog::closeEvent(Event);
}

void DockFaceWindow(TFaceDataFormGui* Window, TViewerFormGui* Viewer, bool Dock) {
    if (!Window) {
        return;
    }
    // Docking takes the window over from whichever view holds it. Undocking checks the holder
    // first: if view B has docked before view A undocks, ParentForm is B and A's call changes
    // nothing.
    if (Dock) {
        Window->SetParentForm(Viewer);
    } else if (Window->ParentForm() == Viewer) {
        Window->SetParentForm(nullptr);
    }
}

TQvViewerFormGui::TQvViewerFormGui(const std::string& SectionViewName, const TCoreFactory& Factory,
                                   QWidget* Parent)
    : TViewerFormGui(SectionViewName, Factory, Parent),
      FOptions(dynamic_cast<TQvViewerOptions*>(&Core())) {
    // The pointer cast gives null for a core of another kind. FOptions is dereferenced without a
    // check everywhere else, so this is the place where it has to be caught.
    QV_ASSERT_MSG(FOptions != nullptr, "the core is no builder view");
    pcCommonOptions = new QTabWidget(this);
    pcCommonOptions->setObjectName("pcCommonOptions");
    pcCommonOptions->hide();
    auto* frameDests = new QWidget(pcCommonOptions);
    frameDests->setObjectName("tsFrameDest");
    frameDests->setProperty("tag", 1);
    auto* fl = new QVBoxLayout(frameDests);
    btnShowFrameDests = new QPushButton("Zeige FrameDests", frameDests);
    btnHideFrameDests = new QPushButton("Verberge FrameDests", frameDests);
    fl->addWidget(btnShowFrameDests);
    fl->addWidget(btnHideFrameDests);
    fl->addStretch();
    pcCommonOptions->addTab(frameDests, "FrameDests");
    pcCommonOptions->addTab(MakeAnsichtPage(), "Ansicht");
    pcCommonOptions->addTab(MakeDruckerPage(), "Druckerauswahl");
    AddParameterPages(pcCommonOptions);

    // The controls exist only after the Make...Page calls above, so the first fill cannot come
    // earlier. The change handlers are connected at the end of the constructor.
    ShowOptions();
    auto& view = dynamic_cast<TQvViewerForm&>(Core());
    // Options loaded later reach the controls this way; ShowOptions blocks their signals, so
    // loading does not come back as a user's change.
    view.OnOptionsLoaded = [this] { ShowOptions(); };
    IterationProgress = new TIterationProgressGui(this);
    // The lambda holds a reference to the core itself, so it must not be called once the core is
    // gone.
    IterationProgress->OnCancel = [&view] { view.btnIterationBreakClick(); };
    view.IterationGuard().SetView(IterationProgress);
    // FaceDataWindow is read at each call, not captured, because the shell sets it after
    // construction. While it is null, DockFaceWindow does nothing.
    view.OnDockFaceWindow = [this](bool Dock) { DockFaceWindow(FaceDataWindow, this, Dock); };
    const QString panelColor = ToQColor(TColorHelper::ViewerPanelColor()).name();
    // The #TopPanel selector limits the colour to the panel; a bare background rule would be
    // inherited by the widgets inside it.
    TopPanel()->setStyleSheet("#TopPanel { background: " + panelColor + "; }");
    // Either panel may be missing. The palette colour shows only with autoFillBackground on.
    for (QWidget* panel : {Form().RightPanel, Form().pnParameter}) {
        if (panel) {
            QPalette pal = panel->palette();
            pal.setColor(QPalette::Window, QColor(panelColor));
            panel->setPalette(pal);
            panel->setAutoFillBackground(true);
        }
    }
    TColorHelper::ShowFormKF(this);
    SetupMenuImages();
    // FN is both the suggestion and the result. On cancel it stays unchanged and false is
    // returned.
    view.ViewExport().AskFileName = [this](std::string& FN, const std::string& Filter,
                                           const std::string& Ext) {
        QString filter = QString::fromStdString(Filter);
        // Rewrites a filter of one caption and its patterns into Qt's form: "Model|*.a;*.b"
        // becomes "Model (*.a;*.b", then "Model (*.a *.b" and at last "Model (*.a *.b)". Every bar
        // is replaced, so a filter with several pairs does not fit this conversion.
        filter.replace('|', " (").replace(';', ' ').append(')');
        const QString chosen =
            QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(FN), filter);
        if (chosen.isEmpty()) {
            return false;
        }
        FN = chosen.toStdString();
        // A name typed without an extension gets the default one: "part" with ".stl" becomes
        // "part.stl". Ext is appended as it is and must bring its own dot.
        if (ExtractFileExt(FN).empty()) {
            FN += Ext;
        }
        return true;
    };
    SetupExportButtons();

    // Binds a spin box to an int field of the options. The field is written before OptionChanged,
    // so that the core finds the new value when it reacts; the slider and the check boxes below
    // keep the same order.
    const auto bind = [this](QSpinBox* E, int TQvViewerOptions::*Field, TQvViewerOption O) {
        connect(E, &QSpinBox::valueChanged, this, [this, Field, O](int V) {
            FOptions->*Field = V;
            FOptions->OptionChanged(O);
        });
    };
    bind(edLineWidthForLabels, &TQvViewerOptions::LineWidthForLabels, voLineWidthForLabels);
    bind(edFaceCutRadius, &TQvViewerOptions::FaceCutRadius, voFaceCutRadius);
    bind(edSizeForMeasurePoints, &TQvViewerOptions::SizeForMeasurePoints, voSizeForMeasurePoints);
    connect(tbPartialView, &QSlider::valueChanged, this, [this](int V) {
        FOptions->PartialViewPosition = V;
        FOptions->OptionChanged(voPartialView);
    });
    connect(cbShowObjectData, &QCheckBox::toggled, this, [this](bool On) {
        FOptions->ShowObjectData = On;
        FOptions->OptionChanged(voShowObjectData);
    });
    connect(cbShowQuaderUniColored, &QCheckBox::toggled, this, [this](bool On) {
        FOptions->ShowQuaderUniColored = On;
        FOptions->OptionChanged(voShowQuaderUniColored);
    });
}

TQvViewerFormGui::~TQvViewerFormGui() {
    // This has to happen in this destructor's body: the OnDockFaceWindow handler reads
    // FaceDataWindow, a member that no longer exists once the base destructors run.
    SetNoApplication();
}

QWidget* TQvViewerFormGui::MakeAnsichtPage() {
    auto* page = new QWidget(pcCommonOptions);
    page->setObjectName("tsAnsicht");
    page->setProperty("tag", 0);
    auto* grid = new QGridLayout(page);
    tbPartialView = new QSlider(Qt::Horizontal, page);
    tbPartialView->setObjectName("tbPartialView");
    tbPartialView->setRange(1, TQvViewerOptions::PartialViewMax);
    edLineWidthForLabels = SpinBox(page, "edLineWidthForLabels", 1, 5, 1);
    cbAusgewaehltesObjektEinzeln =
        CheckBox(page, "cbAusgewaehltesObjektEinzeln", "ausgewähltes Objekt einzeln anzeigen");
    cbShowObjectData = CheckBox(page, "cbShowObjectData", "Objekt-Daten anzeigen");
    edFaceCutRadius = SpinBox(page, "edFaceCutRadius", 0, 100, 5);
    edSizeForMeasurePoints =
        SpinBox(page, "edSizeForMeasurePoints", 1, TQvViewerOptions::SizeForMeasurePointsMax, 1);
    cbShowQuaderUniColored =
        CheckBox(page, "cbShowQuaderUniColored", "Quader einfarbig darstellen");
    // The label of a line uses row and the control beside it row++, so a new line must advance row
    // exactly once, with its last widget. Check boxes span both columns.
    int row = 0;
    grid->addWidget(new QLabel("Teilansicht", page), row, 0);
    grid->addWidget(tbPartialView, row++, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Strichstärke für \nBeschriftungen"), page), row,
                    0);
    grid->addWidget(edLineWidthForLabels, row++, 1);
    grid->addWidget(cbAusgewaehltesObjektEinzeln, row++, 0, 1, 2);
    grid->addWidget(cbShowObjectData, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("Radius für \nFlächenschnitte"), page), row, 0);
    grid->addWidget(edFaceCutRadius, row++, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Größe der \nMesspunkte"), page), row, 0);
    grid->addWidget(edSizeForMeasurePoints, row++, 1);
    grid->addWidget(cbShowQuaderUniColored, row++, 0, 1, 2);
    // After seven lines row is 7, the first unused one; it takes the spare height and keeps the
    // controls at the top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* TQvViewerFormGui::MakeDruckerPage() {
    auto* page = new QWidget(pcCommonOptions);
    page->setObjectName("tsDruckerauswahl");
    page->setProperty("tag", 0);
    auto* grid = new QGridLayout(page);
    const char* labels[] = {
        "für Bildschirmansichten :", "für Übersicht :", "für Einzelansichten :"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), page), i, 0);
        grid->addWidget(new QLabel("<none>", page), i, 1);
        auto* bw = new QCheckBox("S/W", page);
        // Black and white is preset for the overview and the single views, not for the screen
        // views in row 0.
        bw->setChecked(i > 0);
        grid->addWidget(bw, i, 2);
        // The printers come from the system's print dialog.
        auto* change = new QPushButton(QString::fromUtf8("ändern"), page);
        grid->addWidget(change, i, 3);
    }
    grid->addWidget(new QCheckBox("aktiv", page), 3, 0);
    // Rows 0 to 2 hold the printers and row 3 the check box, so the empty row 4 takes the spare
    // height.
    grid->setRowStretch(4, 1);
    return page;
}

void TQvViewerFormGui::ShowOptions() {
    const TQvViewerOptions& c = *FOptions;
    // Each control whose handler writes to the core is blocked until the function ends; otherwise
    // each setValue would trigger OptionChanged. A newly bound control needs a blocker here too.
    // The widgets clamp to their ranges: a PartialViewPosition of 0 shows as 1, while the core
    // keeps 0.
    const QSignalBlocker b1(tbPartialView), b2(edLineWidthForLabels), b3(edFaceCutRadius),
        b4(edSizeForMeasurePoints), b5(cbShowQuaderUniColored), b6(cbShowObjectData);
    tbPartialView->setValue(c.PartialViewPosition);
    edLineWidthForLabels->setValue(c.LineWidthForLabels);
    edFaceCutRadius->setValue(c.FaceCutRadius);
    edSizeForMeasurePoints->setValue(c.SizeForMeasurePoints);
    cbShowQuaderUniColored->setChecked(c.ShowQuaderUniColored);
    cbShowObjectData->setChecked(c.ShowObjectData);
}

void TQvViewerFormGui::showEvent(QShowEvent* Event) {
    TViewerFormGui::showEvent(Event);
    // The export state is asked again at each show, which also wires the buttons if they were not
    // all there during construction.
    SetupExportButtons();
}

void TQvViewerFormGui::SetupMenuImages() {
    // The submenus take the style's folder images; Qt draws them beside the captions.
    QMenu* menu = Form().pmViewerContext;
    if (!menu) {
        return;
    }
    const QStyle* st = style();
    for (QAction* a : menu->actions()) {
        // Only entries with a submenu and no icon of their own get the standard one.
        if (a->menu() && a->icon().isNull()) {
            a->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
        }
        // Overrides platforms and settings that leave icons out of menus.
        a->setIconVisibleInMenu(true);
    }
}

void TQvViewerFormGui::SetupExportButtons() {
    auto& view = dynamic_cast<TQvViewerForm&>(Core());
    const TQvExportButtons state = TQvViewExport::SetupExportButtons();
    auto* wrl = findChild<QToolButton*>("btnExportWrl");
    auto* stl = findChild<QToolButton*>("btnExportStl");
    auto* stp = findChild<QToolButton*>("btnExportStp");
    // Works with all three buttons or not at all. FExportWired stays false on this path, so a
    // later call can still connect them.
    if (!wrl || !stl || !stp) {
        return;
    }
    wrl->setVisible(state.WrlVisible);
    stl->setVisible(state.StlVisible);
    stp->setVisible(state.StpVisible);
    for (QToolButton* b : {wrl, stl, stp}) {
        b->setEnabled(state.Enabled);
    }
    // Visibility and enabling are refreshed on every call, but the connections are made once; a
    // second set would export twice per click.
    if (FExportWired) {
        return;
    }
    FExportWired = true;
    // Runs inside the click handlers, so it sees the Shift key as it is at the click.
    const auto askFN = [] {
        return bool(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
    };
    // The modes for WRL and STP are asked from the core at each click, while STL is fixed to
    // "Binary".
    connect(wrl, &QToolButton::clicked, this,
            [&view, askFN] { view.ExportData(".wrl", view.WrlButtonMode(), askFN()); });
    connect(stl, &QToolButton::clicked, this,
            [&view, askFN] { view.ExportData(".stl", "Binary", askFN()); });
    connect(stp, &QToolButton::clicked, this,
            [&view, askFN] { view.ExportData(".stp", view.StpButtonMode(), askFN()); });
}
