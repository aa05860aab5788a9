// The window side of the start.
#include "GestalterStartup.Gui.h"

#include <algorithm>
#include <map>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

#include "FLanguageChange.Gui.h"
#include "FLanguageManager.Gui.h"
#include "FMessageBox.h"
#include "FSysHelp.h"
#include "FCncSimulation.Gui.h"
#include "FFaceData.Gui.h"
#include "FFaceData.h"
#include "FFaceVisuSettings.Gui.h"
#include "FFaceVisuSettings.h"
#include "AdaMeasure.Gui.h"
#include "FFSMain.Gui.h"
#include "FICMain.Gui.h"
#include "FMFMain.Gui.h"
#include "FPVMain.Gui.h"
#include "FViewer.Form.Gui.h"
#include "BuilderDockPanel.Gui.h"
#include "FQBMain.Gui.h"
#include "FQvComment.Gui.h"
#include "FTrivexBuilderMain.Gui.h"
#include "FViewer.Gui.h"
#include "SysJobScheduler.h"
#include "GestalterCmdLine.h"
#include "GestalterMain.Gui.h"
#include "GestalterMain.h"
#include "Hint.Gui.h"
#include "Info.Gui.h"
#include "LMForms.h"
#include "Pathes.Gui.h"
#include "ProgInfo.Gui.h"
#include "RPS.Gui.h"
#include "SysGuiApp.Gui.h"
#include "GestalterParams.Gui.h"
#include "ProfilAssi.Gui.h"
#include "StartMenu.Gui.h"
#include "Toolbox.Gui.h"
#include "SysVersion.h"

// Creates the main window with its toolbox, assistants, builders and preview, links them through
// the companions structure and callbacks, and frees them in a fixed order. The constructor of
// TMainWindowParts fills the companions first, then makes the window that receives them, and last
// sets the links that need the finished window or its core. The destructor cuts such links before
// it frees what they point to. Beside this stand the answers for unattended runs, the table of
// form classes for the translation registry and the picture of a window.
int TUnattendedQtUiHook::ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                                        const std::vector<std::string>& captions) {
    // A plain question gets Yes and No, a question with abort adds Cancel, and the remaining types
    // get a single OK.
    const unsigned buttons = mbt == mbtQuestion        ? MB_YESNO
                             : mbt == mbtQuestionAbort ? MB_YESNOCANCEL
                                                       : MB_OK;
    // Of the captions just the first is used; it becomes a second line of the text. An empty list
    // or an empty first caption leaves msg as it is.
    const std::string hint = captions.empty() ? std::string() : captions[0];
    return ShowMessage(hint.empty() ? msg : msg + "\r\n" + hint,
                       TranslateText(MessageBoxTitle(mbt)), buttons);
}
int TUnattendedQtUiHook::ShowMessage(const std::string& text, const std::string& caption,
                                     unsigned flags) {
    // The qualified call goes past the Qt message box to the headless answer; without the
    // qualifier the method would call itself without end.
    return TUiHook::ShowMessage(text, caption, flags);
}
bool TUnattendedQtUiHook::AskYesNo(const std::string& text, const std::string& caption) {
    // Qualified for the same reason as in ShowMessage.
    return TUiHook::AskYesNo(text, caption);
}

namespace {
// The builders beside the host: the freestyle builder, the preview and the builder views'
// right panels, which the docked toolbox takes onto its page "Baumansicht Aufbau".
class TProgramBuilders : public TGestalterBuilders {
public:
    // Keeps references and plain pointers to parts owned elsewhere, so the builders, the preview
    // and the toolbox page must outlive this object.
    TProgramBuilders(TFSMF& FS, TPVMFGui& Preview, std::vector<TViewerFormGui*> Views,
                     QWidget* StructurePage)
        : FFS(FS), FPreview(Preview), FViews(std::move(Views)), FStructurePage(StructurePage) {}
    // The individual-console builder takes "cmd.ExecICLoadAda" from the ticket bus itself.
    void LoadICBuilder(TSysTicket&) override {}
    void ExecFSBuilder(TFSBuilderCommand Cmd, const std::string& Text, int Param) override {
        FFS.Execute(Cmd, Text, Param);
    }
    void SetFreestyleCallback(TSendFSCommandToGestalter Callback) override {
        FFS.Initialize(std::move(Callback));
    }
    void BreakIteration() override { FFS.btnIterationBreakClick(); }
    void StartPreview(TObject* Panel) override {
        // A panel without a widget starts no preview.
        if (QWidget* host = TBuilderDockPanel::WidgetOf(Panel)) {
            FPreview.PV().StartExecute(host);
        }
    }
    void StopPreview() override { FPreview.PV().StopExecute(); }
    void ExecutePreview(const std::string& Text) override {
        // Text that arrives while the preview is not docked is dropped.
        if (FPreview.PV().Docked()) {
            FPreview.PV().Execute(Text);
        }
    }
    bool DockRightPanelEnabled(TObject* View) const override {
        auto* view = dynamic_cast<TViewerForm*>(View);
        // Has to be asked before docking: DockRightPanel and UndockRightPanel rely on GuiOf
        // finding the view and on the structure page being there.
        return view && view->DockRightPanelEnabled && GuiOf(View) && FStructurePage;
    }
    void DockRightPanel(TObject* View) override {
        QWidget* right = GuiOf(View)->Form().RightPanel;
        // A widget can have one layout only, so the first docking creates it and later ones use it
        // again.
        QLayout* layout =
            FStructurePage->layout() ? FStructurePage->layout() : new QVBoxLayout(FStructurePage);
        // Adding the panel to the layout makes the page its new parent and so takes it out of the
        // view's splitter.
        layout->addWidget(right);
        // Qt hides a widget whose parent changes, so it must be shown explicitly.
        right->show();
    }
    void UndockRightPanel(TObject* View) override {
        TViewerFormResource& form = GuiOf(View)->Form();
        // The splitter appends the returning panel as its last pane, which is why sizes.back()
        // below means this panel.
        form.MidPanel->addWidget(form.RightPanel);
        QList<int> sizes = form.MidPanel->sizes();
        // With a single pane, first and last would be the same entry.
        if (sizes.size() >= 2) {
            // The first and the last pane share their joint width anew and panes between them keep
            // theirs: 900 and 100 become 750 and 250. With a joint width of 200 the first pane
            // gets 1, not a negative size.
            const int total = sizes[0] + sizes.back();
            sizes.back() = 250;
            sizes[0] = std::max(total - 250, 1);
            form.MidPanel->setSizes(sizes);
        }
    }

private:
    TViewerFormGui* GuiOf(TObject* View) const {
        for (TViewerFormGui* gui : FViews) {
            // The cast compares addresses of the same base class; comparing a derived address with
            // a TObject pointer could miss a match.
            if (static_cast<TObject*>(&gui->Core()) == View) {
                return gui;
            }
        }
        // A null view ends here as well, since no core has a null address.
        return nullptr;
    }
    TFSMF& FFS;
    TPVMFGui& FPreview;
    std::vector<TViewerFormGui*> FViews;
    QWidget* FStructurePage;
};
} // namespace

namespace {
// The main window's own keys pressed while the focus is in the toolbox window beside it: the
// designer's F9 there builds as it does in the main window.
class TToolboxWindowKeys : public QObject {
public:
    // The toolbox is the parent and deletes this filter, so nobody else has to keep a pointer to
    // it.
    TToolboxWindowKeys(QWidget* Toolbox, TGestalterMFWindow& Main)
        : QObject(Toolbox), FToolbox(Toolbox), FMain(&Main) {
        Toolbox->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // docked, the key reaches the main window on its own way up
        if (Watched == FToolbox && Event->type() == QEvent::KeyPress && FToolbox->isWindow() &&
            FMain) {
            // The result decides about the key: true ends its way here, false lets the toolbox
            // handle it.
            return FMain->WindowKey(*static_cast<QKeyEvent*>(Event));
        }
        return false;
    }

private:
    QWidget* FToolbox;
    // Turns null when the main window is freed, which happens before the toolbox goes; from then
    // on keys are no longer forwarded.
    QPointer<TGestalterMFWindow> FMain;
};

// A companion the program set keeps its place.
template <class T, class U> void SetUnlessGiven(T*& Companion, U* Own) {
    // The reference to the pointer lets this write straight into the companions structure.
    if (!Companion) {
        Companion = Own;
    }
}
} // namespace

// Upper is copied into FCompanions first, so the SetUnlessGiven calls fill just the slots the
// caller left empty. A window whose slot is taken is still created here, but not handed on as
// companion.
TMainWindowParts::TMainWindowParts(const std::vector<std::string>& Params,
                                   const TGestalterCompanions& Upper)
    // the host with its windows: the measuring window the views show, the comment dialog
    : FHost(std::make_unique<TQvBuilderMFGui>()),
      FStandardBuilder(std::make_unique<TQBMFGui>(JobScheduler())), FCompanions(Upper) {
    FHost->SetBuilder(mfQBMain, &FStandardBuilder->QB());
    SetUnlessGiven(FCompanions.BuilderHost, FHost.get());
    FToolbox = std::make_unique<TToolboxWindow>();
    SetUnlessGiven(FCompanions.Toolbox, &FToolbox->Core());
    FStartMenu = std::make_unique<TStartMenuWindow>();
    SetUnlessGiven(FCompanions.StartMenu, FStartMenu.get());
    FProfilAssi = std::make_unique<TProfilAssiWindow>();
    SetUnlessGiven(FCompanions.ProfileAssi, &FProfilAssi->Core());
    // Needs the toolbox, because the two panels that receive the spin edits are controls of it.
    FParams = std::make_unique<TGestalterParamsWindow>(
        FToolbox->Control(Toolbox::pnRahmen), FToolbox->Control(Toolbox::pnSprossenStreben));
    SetUnlessGiven(FCompanions.ParamWindow, &FParams->Core());
    SetUnlessGiven(FCompanions.ParameterWindow, FParams.get());
    FInfo = std::make_unique<TInfoForm>();
    FReportInfo = std::make_unique<TReportPageInfo>(*FInfo, FToolbox->Page(Toolbox::tabReport));
    SetUnlessGiven(FCompanions.InfoWindow, FReportInfo.get());
    // Reads FInfo at call time; the destructor clears this callback before FInfo is freed.
    FToolbox->Core().OnReportShowsDesignText = [this] { return FInfo->PanelsLent(); };
    FIndividualBuilder =
        std::make_unique<TICMFGui>(JobScheduler(), std::make_unique<TICBuildQvPort>());
    FHost->SetBuilder(mfICMain, &FIndividualBuilder->IC());
    FFrameBuilder = std::make_unique<TMFMFGui>();
    FFreestyleBuilder = std::make_unique<TFSMFGui>(JobScheduler());
    FHost->SetBuilder(mfMFMain, &FFrameBuilder->MF());
    FHost->SetBuilder(mfFSMain, &FFreestyleBuilder->FS());
    // One face window: it docks into whichever builder shows.
    FFaceData = std::make_unique<TFaceDataForm>();
    FFaceSettings = std::make_unique<TFaceVisuSettingsForm>(AppSettings());
    FFaceSettingsWindow = std::make_unique<TFaceVisuSettingsFormGui>(*FFaceSettings);
    FFaceWindow = std::make_unique<TFaceDataFormGui>(*FFaceData, *FFaceSettingsWindow);
    // The casts give the list one common element type. The frame builder is not in this list and
    // gets the same face objects separately below.
    for (TQvViewerFormGui* V : {static_cast<TQvViewerFormGui*>(FStandardBuilder.get()),
                                static_cast<TQvViewerFormGui*>(FIndividualBuilder.get()),
                                static_cast<TQvViewerFormGui*>(FFreestyleBuilder.get())}) {
        // The cast to a reference throws if a core is not a TQvViewerForm, so a wrong entry in the
        // list shows at the start.
        dynamic_cast<TQvViewerForm&>(V->Core()).FaceDataForm = FFaceData.get();
        V->FaceDataWindow = FFaceWindow.get();
    }
    FFrameBuilder->MF().FaceDataForm = FFaceData.get();
    FFrameBuilder->FaceDataWindow = FFaceWindow.get();
    FPreview = std::make_unique<TPVMFGui>(JobScheduler());
    // Unlike the windows above, this object is made only when the slot is empty.
    if (!FCompanions.Builders) {
        FFreestyleCompanion = std::make_unique<TProgramBuilders>(
            FFreestyleBuilder->FS(), *FPreview,
            std::vector<TViewerFormGui*>{FStandardBuilder.get(), FIndividualBuilder.get(),
                                         FFreestyleBuilder.get()},
            FToolbox->Page(Toolbox::tabBuilderResTV));
        FCompanions.Builders = FFreestyleCompanion.get();
    }
    FAdaMeasure = std::make_unique<TAdaMeasureFormGui>();
    FCommandLine = std::make_unique<TGestalterCommandLine>(Params);
    SetUnlessGiven(FCompanions.CommandLineModes, FCommandLine.get());
    // The adaptation table.
    FAdaTable = new TRPSPanel;
    // FAdaTable keeps its address after the panel is deleted; this guarded pointer tells whether
    // the panel still exists.
    FAdaTableAlive = FAdaTable;
    FToolbox->AdaptationTablePages = [this] {
        return FAdaTableAlive ? FAdaTable->Form().PrintPages()
                              : std::vector<std::vector<std::string>>();
    };
    SetUnlessGiven(FCompanions.AdaptationTable, &FAdaTable->Form());
    // The window receives the companions here, so the slots must be filled before this line.
    FWindow = std::make_unique<TGestalterMFWindow>(FCompanions, Params);
    // the caption's version is the program's file version
    Core().SetVersion(GetAppVersionInfo().FileVersion(1), GetAppVersionInfo().BuildNumber());
    PrepareViewerDocking(*FWindow);
    FInfo->SetMainForm(FWindow.get());
    // Takes editor and toolbox from FCompanions, so that companions given by the caller are used
    // instead of the own ones.
    FAdaTable->SetLinks({FCompanions.ConsoleEditor, FCompanions.Toolbox, FWindow.get(), &Core()});
    // With the page present, the layout makes it the owner of the table; without it the table
    // stays parentless and the destructor deletes it.
    if (QWidget* page = FToolbox->Page(Toolbox::tabRPS)) {
        QLayout* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
        layout->addWidget(FAdaTable);
    }
    FCommandLine->Attach(Core());
    FToolbox->Core().OnSetDocked = [this](bool Docked) {
        FWindow->DockToolboxPages(FToolbox->DockablePages(), FToolbox.get(), Docked);
    };
    FToolbox->Main = &Core();
    FToolbox->Beside = FWindow.get();
    // Not stored, since the toolbox owns it as its child.
    new TToolboxWindowKeys(FToolbox.get(), *FWindow);
    FToolbox->OnProfileAssistant = [this](int X, int Y) { FProfilAssi->ShowAt(X, Y); };
    FToolbox->OnParameters = [this](int X, int Y) { FParams->Show("", {true, X, Y, false}); };
    FStartMenu->Core().SetTemplateName = [this](const std::string& Name) {
        Core().StartMenuTemplateName = Name;
    };
    // the help tool's component shot, asked for on the message bus
    Core().OnComponentShot = [] {
        // Without a help form the request does nothing.
        if (TSysHelpForm* help = SysHelpForm()) {
            help->ComponentShot();
        }
    };
    FWindow->OnReady = [this] { Core().MainWindowReady(); };
    // The CNC window: modal from the outputs, in batch mode from the builder's CNC project.
    InstallCncSimulationGui(TCncSimulationForm::Instance(), nullptr);
    // Captures nothing of this object and works on the shared simulation form, so it does not
    // depend on the lifetime of the parts.
    FStandardBuilder->QB().OnCncSimulationBatch = [](const std::string& P, const std::string& L) {
        TCncSimulationForm::Instance().ExecuteCncSimulation(P, L, true);
    };
}

// The order of the resets matters and differs from the one the member declarations would give:
// users go before the things they point to.
TMainWindowParts::~TMainWindowParts() {
    // The toolbox outlives the window here, so its plain pointers to window and core are cleared
    // first.
    FToolbox->Main = nullptr;
    FToolbox->Beside = nullptr;
    // The pages go back before the main window frees its panel.
    FToolbox->Core().OnSetDocked = nullptr;
    FToolbox->Core().OnReportShowsDesignText = nullptr;
    // Docked pages have a parent in the main window and would be deleted with it; adding them to
    // the toolbox layout takes them back.
    if (FToolbox->Pages()->parentWidget() != FToolbox.get())
        FToolbox->layout()->addWidget(FToolbox->Pages());
    FWindow.reset();
    // The lent panels go back while the report page still exists.
    FReportInfo.reset();
    // After FReportInfo, which was built on a reference to this form.
    FInfo.reset();
    // Before the toolbox: the panel loans in this window put borrowed panels back when they are
    // destroyed.
    FParams.reset();
    FProfilAssi.reset();
    FStartMenu.reset();
    FToolbox.reset();
    FAdaMeasure.reset();
    // The host gets its slot cleared before the builder is freed, so it never holds a pointer to a
    // dead core.
    FHost->SetBuilder(mfMFMain, nullptr);
    FHost->SetBuilder(mfFSMain, nullptr);
    // Holds references to the freestyle builder and the preview, hence goes before both.
    FFreestyleCompanion.reset();
    FPreview.reset();
    FFreestyleBuilder.reset();
    FFrameBuilder.reset();
    FHost->SetBuilder(mfICMain, nullptr);
    FIndividualBuilder.reset();
    FCommandLine.reset();
    // Null if the toolbox page has already deleted the table, and deleting null does nothing.
    delete FAdaTableAlive.data();
    FHost->SetBuilder(mfQBMain, nullptr);
    FStandardBuilder.reset();
    FHost.reset();
    // The builders pointed to the face window and face data, so these go after them, in reverse
    // order of creation.
    FFaceWindow.reset();
    FFaceSettingsWindow.reset();
    FFaceSettings.reset();
    FFaceData.reset();
}

TGestalterMF& TMainWindowParts::Core() {
    // Usable from the moment the constructor has made FWindow until the destructor frees it.
    return FWindow->Core();
}

namespace {
// The form classes of the registration list that the program has so far.
const std::map<std::string, TFormClass>& FormClasses() {
    // Built once at the first call. Each entry is a factory, so no form is created until someone
    // calls it.
    static const std::map<std::string, TFormClass> classes = {
        {"TLanguageChange", [] { return new TLanguageChange; }},
        {"TMessageBoxForm", [] { return new TMessageBoxForm; }},
        {"THintForm", [] { return new THintForm; }},
        {"TInfoForm", [] { return new TInfoForm; }},
        {"TPathForm", [] { return new TPathForm; }},
        {"TPInfoForm", [] { return new TPInfoForm; }},
    };
    return classes;
}
} // namespace

void InstallLMFormClasses() {
    TLMForms::SetAddClass([](TLanguageManager&, const std::string& Name) {
        // The name must match a key exactly; for an unknown one the callback returns false and
        // registers nothing.
        const auto it = FormClasses().find(Name);
        if (it == FormClasses().end()) {
            return false;
        }
        LanguageFormRegistry().AddClass(it->second);
        return true;
    });
}

void UninstallLMFormClasses() {
    // Removes the callback, so class names are no longer looked up in this table.
    TLMForms::SetAddClass(nullptr);
}

bool SaveWindowPicture(QWidget& Window, const std::string& FileName) {
    QPixmap picture;
    // A screen grab shows what is really visible, including other windows lying on top; the
    // offscreen platform has nothing to grab.
    if (QScreen* screen = Window.screen();
        screen && QGuiApplication::platformName() != "offscreen") {
        picture = screen->grabWindow(Window.winId());
    }
    // Catches a missing screen, the offscreen platform and a grab the system refused; the widget
    // then draws itself into the picture.
    if (picture.isNull()) {
        picture = Window.grab();
    }
    // The format is PNG whatever extension FileName has.
    return !picture.isNull() && picture.save(QStr(FileName), "PNG");
}
