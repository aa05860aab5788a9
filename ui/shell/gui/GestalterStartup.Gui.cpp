// The window side of the start.
#include "GestalterStartup.Gui.h"

#include <map>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "FLanguageChange.Gui.h"
#include "FLanguageManager.Gui.h"
#include "FMessageBox.h"
#include "FSysHelp.h"
#include "FQBMain.Gui.h"
#include "FTrivexBuilderMain.h"
#include "SysJobScheduler.h"
#include "GestalterMain.Gui.h"
#include "GestalterMain.h"
#include "Hint.Gui.h"
#include "Info.Gui.h"
#include "LMForms.h"
#include "Pathes.Gui.h"
#include "ProgInfo.Gui.h"
#include "RPS.Gui.h"
#include "SysGuiApp.Gui.h"

int TUnattendedQtUiHook::ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                                        const std::vector<std::string>& captions) {
    const unsigned buttons = mbt == mbtQuestion        ? MB_YESNO
                             : mbt == mbtQuestionAbort ? MB_YESNOCANCEL
                                                       : MB_OK;
    const std::string hint = captions.empty() ? std::string() : captions[0];
    return ShowMessage(hint.empty() ? msg : msg + "\r\n" + hint,
                       TranslateText(MessageBoxTitle(mbt)), buttons);
}
int TUnattendedQtUiHook::ShowMessage(const std::string& text, const std::string& caption,
                                     unsigned flags) {
    return TUiHook::ShowMessage(text, caption, flags);
}
bool TUnattendedQtUiHook::AskYesNo(const std::string& text, const std::string& caption) {
    return TUiHook::AskYesNo(text, caption);
}

TMainWindowParts::TMainWindowParts(const std::vector<std::string>& Params)
    : FHost(std::make_unique<TQvBuilderMF>()),
      FStandardBuilder(std::make_unique<TQBMFGui>(JobScheduler())) {
    FHost->SetBuilder(mfQBMain, &FStandardBuilder->QB());
    FCompanions.BuilderHost = FHost.get();
    // The adaptation table.
    FAdaTable = new TRPSPanel;
    FAdaTableAlive = FAdaTable;
    FCompanions.AdaptationTable = &FAdaTable->Form();
    FWindow = std::make_unique<TGestalterMFWindow>(FCompanions, Params);
    FAdaTable->SetLinks({FCompanions.ConsoleEditor, FCompanions.Toolbox, FWindow.get(), &Core()});
    // the help tool's component shot, asked for on the message bus
    Core().OnComponentShot = [] {
        if (TSysHelpForm* help = SysHelpForm()) {
            help->ComponentShot();
        }
    };
    FWindow->OnReady = [this] { Core().MainWindowReady(); };
}

TMainWindowParts::~TMainWindowParts() {
    FWindow.reset();
    delete FAdaTableAlive.data();
    FHost->SetBuilder(mfQBMain, nullptr);
    FStandardBuilder.reset();
    FHost.reset();
}

TGestalterMF& TMainWindowParts::Core() {
    return FWindow->Core();
}

namespace {
// The form classes of the registration list that the program has so far.
const std::map<std::string, TFormClass>& FormClasses() {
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
        const auto it = FormClasses().find(Name);
        if (it == FormClasses().end()) {
            return false;
        }
        LanguageFormRegistry().AddClass(it->second);
        return true;
    });
}

void UninstallLMFormClasses() {
    TLMForms::SetAddClass(nullptr);
}

bool SaveWindowPicture(QWidget& Window, const std::string& FileName) {
    QPixmap picture;
    if (QScreen* screen = Window.screen();
        screen && QGuiApplication::platformName() != "offscreen") {
        picture = screen->grabWindow(Window.winId());
    }
    if (picture.isNull()) {
        picture = Window.grab();
    }
    return !picture.isNull() && picture.save(QStr(FileName), "PNG");
}
