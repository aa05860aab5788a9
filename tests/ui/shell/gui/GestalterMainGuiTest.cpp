// The main window on the offscreen platform: its first start without stored settings, the
// title, the export menu with and without Shift, the help menu, the system and standard-parts
// sets of controls, the status panels and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "BaseModelObjects.h"
#include "FTrivexBuilderMain.h"
#include "GestalterMain.Gui.h"
#include "WindowPlace.Gui.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "Toolbox.Gui.h"
#include "TestAppFolders.h"
#include "ui/shell/NoProjects.h"

namespace fs = std::filesystem;

namespace {

// Drives a main window through its actions, key events and core calls, and checks the result on
// the widgets, in the settings and in two recorders: Hook for messages and a TCatcher for tickets.
// The fixture builds hook, folders, registry and companions first and the window last, so a test
// that changes Companions makes a second window with MakeWindow. RunDelayedCalls completes the
// start; without it closing writes no settings. The current base model is global state: tests
// point it at a local object and the fixture's destructor sets it back to null.
class TCatcher : public TObject {
public:
    TCatcher(std::string Cmd, bool Done) : FCmd(std::move(Cmd)), FDone(Done) {
        // The handler is bound to this object's address, so it must be taken off again by the
        // destructor with the same pair. ClosingRefusedWhileADebuggerRuns uses this: the end of a
        // block removes the handler before the second close.
        TicketController().RegisterTicketHandler(this, &TCatcher::Handle);
    }
    ~TCatcher() override { TicketController().UnregisterTicketHandler(this, &TCatcher::Handle); }
    void Handle(TSysTicket* T) {
        // Tickets of another command pass by unrecorded and without Done, so a catcher speaks for
        // its one command alone.
        if (T->Command() != FCmd)
            return;
        Params.push_back(T->Params());
        // Done answers the ticket for its sender: for the debugger query it makes the window
        // refuse to close. With FDone false the catcher only listens.
        if (FDone)
            T->Done();
    }
    std::vector<std::string> Params;

private:
    std::string FCmd;
    bool FDone;
};

// Each test starts with a window that is made but not started: nothing has called RunDelayedCalls
// yet, so a test can still set callbacks and the current model before it does.
class ShellWindow : public testing::Test {
protected:
    ShellWindow() {
        // The window's own projects need the design model, which these tests do not start.
        Companions.Projects = &NoProjects;
        Window = MakeWindow();
    }
    // The destructor's body runs before the members are destroyed, so Window goes down with no
    // current model set.
    ~ShellWindow() override { SetCurrentBaseModel(nullptr); }
    // Both callbacks capture the fixture and not the window, so a window made later in a test
    // records into the same Opened and reads the same Keys. Returning true reports the file as
    // opened, and no program is started.
    std::unique_ptr<TGestalterMFWindow> MakeWindow() {
        auto W = std::make_unique<TGestalterMFWindow>(Companions);
        W->OnShellOpen = [this](const std::string& F) {
            Opened.push_back(F);
            return true;
        };
        // Keys is read at each call, so a test changes it between two triggers of the same action
        // and needs no real key press.
        W->KeyboardModifiers = [this] { return Keys; };
        return W;
    }
    QAction* A(TGestalterControl C) const { return Window->Action(C); }
    // Lists a menu in its order with "-" for a separator, so one comparison of vectors covers
    // texts, order and grouping.
    std::vector<QString> MenuTexts(TGestalterControl C) const {
        std::vector<QString> R;
        for (QAction* X : Window->Menu(C)->actions())
            R.push_back(X->isSeparator() ? QString("-") : X->text());
        return R;
    }

    // The order of these members matters. Scope refers to Hook and Registry lies in a folder below
    // Folders, so each comes after what it needs. Destruction runs backwards: Window, declared
    // last, goes first, while the companions and the hook still exist.
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TTestAppFolders Folders{"ShellWindow"};
    TPrivateRegistry Registry{Folders.Tmp / "config"};
    TNoProjects NoProjects;
    TGestalterCompanions Companions;
    Qt::KeyboardModifiers Keys = Qt::NoModifier;
    std::vector<std::string> Opened;
    std::unique_ptr<TGestalterMFWindow> Window;
};

} // namespace

TEST_F(ShellWindow, FirstStartWithoutSectionGestalter) {
    int Ready = 0;
    Window->OnReady = [&] { ++Ready; };
    // OnReady is set before this call because it fires from within it; the count of 1 shows that
    // it fires once and not per delayed step.
    Window->RunDelayedCalls();
    EXPECT_EQ(Ready, 1);
    EXPECT_TRUE(A(miVorgabewerte)->isChecked());
    EXPECT_TRUE(A(miCatia5)->isChecked());
    for (TGestalterControl C : {miUG18, miStartmenuAnzeigen, miRPSHints, miAmpelblinken,
                                miToolboxTransparent, miToolboxDocked, miVRMLProtos, miOnlyStnd})
        EXPECT_FALSE(A(C)->isChecked()) << TEnum<TGestalterControl>::Name(C);
    EXPECT_EQ(A(tbOutCAD)->text(), "Catia V5");
    EXPECT_EQ(Window->Core().Language(), lmEnglish);
    EXPECT_FALSE(A(tbUndo)->isVisible());
    EXPECT_FALSE(A(tbKatalog)->isVisible());
    EXPECT_FALSE(A(tbStkl)->isEnabled()) << "no bill of materials yet: disabled";

    EXPECT_EQ(Window->windowTitle(), "Trivex-Tessaro Pro");
    // The platform name is part of the core's program title only; the window title compared above
    // is the bare product title.
    EXPECT_NE(Window->Core().ProgramTitle().find(" Linux64 "), std::string::npos);
    EXPECT_EQ(Window->Core().ProgramTitle().find("Win64"), std::string::npos);

    EXPECT_EQ(Window->StatusPanel(1)->text(), "Status");
    EXPECT_EQ(Window->StatusPanel(2)->minimumWidth(), 250);
    // at least 1024 wide, unless the screen then leaves no room for the toolbox beside it
    const int Screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    // The screen width less the toolbox and 16 is held between 640 and 1024: a remainder of 784
    // stays 784, 500 becomes 640 and 1900 becomes 1024.
    EXPECT_EQ(Window->minimumWidth(), std::clamp(Screen - ToolboxMaxWidth - 16, 640, 1024));
    EXPECT_EQ(TBuilderDockPanel::WidgetOf(Window->LeftPanel()), Window->LeftPanelWidget())
        << "builders dock into the left panel's widget";
}

// What holds the lamp reaches the status bar and the lamp's own hint.
TEST_F(ShellWindow, StatusBarAndLampShowTheStatusReason) {
    const std::string fault = "Adaption Ada-02a: keine Konsole";
    // Of the three arguments the last, the reason, is the one expected in panel 3 and in the
    // lamp's hint; the status itself decides the bar's colour.
    Window->Core().SetSignal(statBuilderError, "BERECHNUNG BUILDER", fault);
    EXPECT_EQ(Window->StatusPanel(3)->text().toStdString(), fault);
    QStatusBar* Bar = Window->statusBar();
    EXPECT_TRUE(Bar->autoFillBackground());
    EXPECT_EQ(Bar->palette().color(QPalette::Window), QColor(Qt::red));
    auto* Lamp = Window->findChild<QLabel*>("SignalPanel");
    ASSERT_NE(Lamp, nullptr);
    EXPECT_TRUE(Lamp->toolTip().contains(QString::fromStdString(fault)))
        << Lamp->toolTip().toStdString();
    // clBtnFace is not painted like other colours: it switches the background filling off.
    Window->SetStatusBarColor(clBtnFace);
    EXPECT_FALSE(Bar->autoFillBackground()) << "the bar's own look again";
}

// Whole vectors are compared, so an extra entry or another order fails as well as a missing one.
TEST_F(ShellWindow, MenusHangUnderTheirButtons) {
    EXPECT_EQ(MenuTexts(tbInfo), std::vector<QString>{"Programm-Info"});
    EXPECT_EQ(MenuTexts(tbRebuild), std::vector<QString>{"Kollisionscheck (beta)"});
    EXPECT_EQ(MenuTexts(miDrucken),
              (std::vector<QString>{"Komplett", "nur Rahmen", "nur RPS-Tabelle"}));
    EXPECT_EQ(A(miFullBuild)->shortcut(), QKeySequence("Shift+F9"));
    // the file commands with the keys every desktop program gives them
    EXPECT_EQ(A(miNeu)->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(A(miOeffnen)->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(A(miSpeichern)->shortcut(), QKeySequence(QKeySequence::Save));
    // actions() counts separators too, so adding one to this menu changes the number.
    EXPECT_EQ(Window->Menu(tbSystem)->actions().size(), 9);
}

TEST_F(ShellWindow, ExportMenuWithAndWithoutShift) {
    // This catcher leaves the ticket unanswered and only keeps its parameters, one string for each
    // trigger.
    TCatcher Export("cmd.ExportData", false);
    A(miStepVolume)->trigger();
    // Shift stays held for both following triggers. It changes AskFN alone; format and mode come
    // from the action.
    Keys = Qt::ShiftModifier;
    A(miStepVolume)->trigger();
    A(miStlText)->trigger();
    EXPECT_EQ(Export.Params,
              (std::vector<std::string>{"Format=\".stp\" Mode=\"Volume\" AskFN=False",
                                        "Format=\".stp\" Mode=\"Volume\" AskFN=True",
                                        "Format=\".stl\" Mode=\"Ascii\" AskFN=True"}));
}

TEST_F(ShellWindow, HelpMenuFromPdfNames) {
    // The language is set before filling because it selects the folder read: English goes with
    // "pdf-eng" below. That folder does not exist yet, so the first filling gives the general
    // entry alone, without a separator.
    Window->Core().SetLanguage(lmEnglish);
    Window->Core().FillHelpMenu();
    EXPECT_EQ(MenuTexts(tbHelp), std::vector<QString>{"Allgemein"});

    const fs::path Pdf = fs::path(AppResDir()) / "pdf-eng";
    fs::create_directories(Pdf);
    // The files are made in reverse alphabetical order, so the expected "Bedienung", "Montage"
    // shows that the menu sorts them.
    for (const char* N : {"Montage.pdf", "Bedienung.pdf"})
        std::ofstream(Pdf / N) << "%PDF";
    Window->Core().FillHelpMenu();
    Window->Core().FillHelpMenu();
    EXPECT_EQ(MenuTexts(tbHelp), (std::vector<QString>{"Allgemein", "-", "Bedienung", "Montage"}))
        << "filled again, not added twice";
    // The last action is "Montage"; Opened then has to hold the full path of the file and not just
    // the entry's text.
    Window->Menu(tbHelp)->actions().back()->trigger();
    EXPECT_EQ(Opened, std::vector<std::string>{(Pdf / "Montage.pdf").string()});
}

// A desktop without a browser: the opener's refusal, which went to standard error only, is
// said in the window.
TEST_F(ShellWindow, HelpWithoutBrowserSaysSoInTheWindow) {
    const fs::path Bin = Folders.Tmp / "bin";
    fs::create_directories(Bin);
    // This script takes the place of the desktop's opener: it writes its refusal to standard error
    // and ends with code 3.
    std::ofstream(Bin / "xdg-open")
        << "#!/bin/sh\necho 'xdg-open: no method available for opening' \"$1\" >&2\nexit 3\n";
    fs::permissions(Bin / "xdg-open", fs::perms::owner_all);
    const std::string Path = getenv("PATH") ? getenv("PATH") : "";
    // The folder goes in front of the old search path, so the script is found before an installed
    // opener. Path keeps the old value for the restore below.
    setenv("PATH", (Bin.string() + ":" + Path).c_str(), 1);
    // Pages for both languages exist, so the test does not depend on the language the window
    // starts in; for the same reason the message is searched for "index_" only.
    for (const char* Page : {"Manual/DE/index_de.html", "Manual/EN/index_en.html"}) {
        fs::create_directories((fs::path(AppRootDir()) / Page).parent_path());
        std::ofstream(fs::path(AppRootDir()) / Page) << "<html/>";
    }
    Window = MakeWindow();
    // Without the callback the window takes its own way of opening files, which ends in the script
    // above.
    Window->OnShellOpen = nullptr;
    Window->Core().FillHelpMenu();
    Window->Menu(tbHelp)->actions().front()->trigger();
    // The refusal comes from another process, so the test runs the event loop until a message
    // appears, for ten seconds at most. The result is kept in Said because a failing ASSERT leaves
    // the test at once, and PATH must be restored before that.
    const bool Said = QTest::qWaitFor([&] { return !Hook.Shown.empty(); }, 10000);
    setenv("PATH", Path.c_str(), 1);
    ASSERT_TRUE(Said) << "nothing in the window";
    EXPECT_NE(Hook.Shown[0].Text.find("index_"), std::string::npos) << Hook.Shown[0].Text;
    EXPECT_NE(Hook.Shown[0].Text.find("kann nicht geöffnet werden"), std::string::npos);
    EXPECT_NE(Hook.Shown[0].Text.find("no method available"), std::string::npos);
    EXPECT_NE(Window->StatusPanel(3)->text().toStdString().find("kann nicht geöffnet werden"),
              std::string::npos);
}

TEST_F(ShellWindow, SystemSwitchAndStandardPartsAsVisibilitySets) {
    TBaseModel Model;
    SetCurrentBaseModel(&Model);
    Window->RunDelayedCalls();
    // Triggering the action must write the system into the current model, move the tick and change
    // the button's hint, all in one step.
    A(miSysCNC)->trigger();
    EXPECT_EQ(Model.System, sysCNC);
    EXPECT_TRUE(A(miSysCNC)->isChecked());
    EXPECT_FALSE(A(miSysStdBase)->isChecked());
    EXPECT_EQ(A(tbSystem)->toolTip(), "CNC-Tisch");

    // The same action switches on and, triggered again, off. In this mode the system button is
    // only disabled, while the default-values entry disappears.
    A(miOnlyStnd)->trigger();
    EXPECT_TRUE(A(miOnlyStnd)->isChecked());
    EXPECT_FALSE(A(tbSystem)->isEnabled());
    EXPECT_FALSE(A(miVorgabewerte)->isVisible());
    A(miOnlyStnd)->trigger();
    EXPECT_TRUE(A(tbSystem)->isEnabled());
    EXPECT_TRUE(A(miVorgabewerte)->isVisible());

    // The argument is the visibility to apply and not the read-only state: false hides the
    // commands listed here, true brings them back.
    Window->Core().ApplyVisReadOnly(false);
    for (TGestalterControl C :
         {tbSystem, tbSpeichern, tbNewQVX, tbDatei, miSpeichernUnter, miParameter, miVRMLProtos})
        EXPECT_FALSE(A(C)->isVisible()) << TEnum<TGestalterControl>::Name(C);
    EXPECT_TRUE(A(miVerzeichnisse)->isVisible() && A(miSprache)->isVisible());
    Window->Core().ApplyVisReadOnly(true);
    EXPECT_TRUE(A(tbSystem)->isVisible());
}

// RunDelayedCalls is left out here, so the window closes before its start is complete; a
// "Maximized" value in the settings would show that closing wrote them all the same.
TEST_F(ShellWindow, ClosingKeepsSettingsOfAnEarlyEnd) {
    Window->show();
    Window->close();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_FALSE(AppSettings().ValueExists(TGestalterMF::SettingsSection, "Maximized"))
        << "not initialised: nothing written";
}

TEST_F(ShellWindow, ClosingRefusedWhileADebuggerRuns) {
    Window->RunDelayedCalls();
    Window->show();
    {
        // Answers the question whether a debugger is active with Done, so close() is refused with
        // one message. At the end of the block the handler is gone and the next close() goes
        // through.
        TCatcher Debugger(TDebugTicket::CmdToString(dbgIsActive), true);
        Window->close();
        EXPECT_TRUE(Window->isVisible());
        ASSERT_EQ(Hook.Shown.size(), 1u);
        EXPECT_EQ(Hook.Shown[0].Text, "zunächst Debugmodus beenden");
    }
    // Stores a known place with the maximised flag off. Closing while maximised may then change
    // the flag only; the place must survive for the return to normal size.
    AppSettings().WriteFormRect(TGestalterMF::SettingsSection, {5, 6, 1100, 800}, false);
    Window->showMaximized();
    Window->close();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(AppSettings().ReadBool(TGestalterMF::SettingsSection, "Maximized", false));
    EXPECT_EQ(AppSettings().ReadFormRect(TGestalterMF::SettingsSection, {}),
              (TFormRect{5, 6, 1100, 800}))
        << "maximised: \"Maximized\" alone";
    // The default passed is false, so true can only come from a value written on closing.
    EXPECT_TRUE(AppSettings().ReadBool(TGestalterMF::SettingsSection, "CATIA5", false));
}

TEST_F(ShellWindow, StartButtonAndF9) {
    TBaseModel Model;
    SetCurrentBaseModel(&Model);
    Window->RunDelayedCalls();
    Window->Core().Run(GestalterMain::dmQB, qvbLoad);
    QKeyEvent F9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    // sendEvent delivers straight to the window and returns after the handler, so neither focus
    // nor waiting is needed before Hook is checked.
    QApplication::sendEvent(Window.get(), &F9);
    EXPECT_TRUE(Hook.Shown.empty()) << "checks pass: a rebuild without a message";
    TObject Control;
    // Start and stop enclose a state in which rebuilding is locked; each start needs its stop, or
    // the button stays disabled.
    Window->Core().bPseudoModalStart(&Control);
    EXPECT_FALSE(A(tbRebuild)->isEnabled());
    Window->Core().bPseudoModalStop();
    EXPECT_TRUE(A(tbRebuild)->isEnabled());
    Window->Core().SetOnlyStandardParts(false);
    Window->SetPreviewText("Rahmen-Vorschau");
    EXPECT_EQ(Window->StatusPanel(2)->text(), "Rahmen-Vorschau");
}

namespace {
// A builder that builds nothing: it keeps the commands in order and the widget behind the panel of
// the latest Execute. Parent is borrowed from the window and is not valid after it.
class TPanelBuilder : public TQvBuilder {
public:
    void StopExecute() override {}
    void Execute(TQvBuilderCommand Cmd, TObject* Panel, TBaseModel*) override {
        Commands.push_back(Cmd);
        Parent = TBuilderDockPanel::WidgetOf(Panel);
    }
    std::vector<TQvBuilderCommand> Commands;
    QWidget* Parent = nullptr;
};
} // namespace

TEST_F(ShellWindow, StandardBuilderDocksIntoTheLeftPanel) {
    TQvBuilderMF Host;
    Host.ProjectFileName = [] { return std::string("/p/a.qvx"); };
    TPanelBuilder Builder;
    Host.SetBuilder(mfQBMain, &Builder);
    // Set before MakeWindow, so that the new window is made with this host; the fixture's first
    // window was made without one.
    Companions.BuilderHost = &Host;
    TBaseModel Model;
    SetCurrentBaseModel(&Model);
    Window = MakeWindow();
    Window->RunDelayedCalls();
    Window->Core().StartBuilderAfterOpen();
    EXPECT_EQ(Builder.Commands, std::vector<TQvBuilderCommand>{qvbLoad});
    EXPECT_EQ(Builder.Parent, Window->LeftPanelWidget());
    EXPECT_EQ(Window->Core().DockedModule(), GestalterMain::dmQB);
    EXPECT_TRUE(A(miCollisionCheck)->isEnabled());
    // Host, Builder and Model are locals of this test and end before the fixture's members.
    // Releasing the window here lets it go while they still exist.
    Window.reset();
}

TEST_F(ShellWindow, ToolboxPagesDockIntoTheToolboxPanelAndBack) {
    QWidget Toolbox;
    auto* Layout = new QVBoxLayout(&Toolbox);
    auto* Pages = new QTabWidget(&Toolbox);
    Layout->addWidget(Pages);
    Toolbox.show();
    // Docking changes the parent of the pages, and in Qt the parent also owns its children. The
    // test ends with the pages back under Toolbox, which deletes them.
    Window->DockToolboxPages(Pages, &Toolbox, true);
    EXPECT_EQ(Pages->parentWidget(), Window->ToolboxPanelWidget());
    EXPECT_FALSE(Toolbox.isVisible());
    Window->DockToolboxPages(Pages, &Toolbox, false);
    EXPECT_EQ(Pages->parentWidget(), &Toolbox);
    EXPECT_TRUE(Toolbox.isVisible());
    Window->DockToolboxPages(Pages, &Toolbox, false);
    EXPECT_EQ(Layout->count(), 1) << "undocking twice adds the pages once";
}

namespace {
// The colour in the middle of lamp I of the tool bar's "Status-Ampel" (green, yellow, red).
QColor LampColour(const QLabel& Panel, int I) {
    const QImage Picture = Panel.pixmap().toImage();
    const qreal Ratio = Panel.pixmap().devicePixelRatio();
    // The lamps stand 20 apart from x = 4, with their middle 8 further: x = 12, 32 and 52, at y =
    // 12. The image counts device pixels, so at a ratio of 2 the yellow lamp, number 1, is read at
    // (64, 24).
    return Picture.pixelColor(
        QPoint(static_cast<int>((4 + 20 * I + 8) * Ratio), static_cast<int>(12 * Ratio)));
}
} // namespace

// Each lamp lights in its colour and goes dark again; the blinking follows the menu's tick.
TEST_F(ShellWindow, StatusLampShowsItsStates) {
    Window->RunDelayedCalls();
    QLabel* Panel = Window->LampPanel();
    ASSERT_TRUE(Panel);
    EXPECT_EQ(Panel->objectName(), "SignalPanel");
    // The order of the rows counts: Cases[Other] is looked up by lamp number, so each row must
    // stand at the index equal to its TLamp value.
    const struct {
        TLamp Lamp;
        QColor Lit;
    } Cases[] = {{TLamp::Green, QColor(0, 200, 0)},
                 {TLamp::Yellow, QColor(245, 214, 84)},
                 {TLamp::Red, QColor(230, 0, 0)}};
    for (const auto& C : Cases) {
        const int I = static_cast<int>(C.Lamp);
        EXPECT_NE(LampColour(*Panel, I), C.Lit) << "dark at first: " << I;
        Window->ShowLamp(C.Lamp, true);
        EXPECT_EQ(LampColour(*Panel, I), C.Lit) << I;
        // Earlier lamps were switched off at the end of their round, so just the current one may
        // show its lit colour.
        for (int Other = 0; Other < 3; ++Other) {
            if (Other != I) {
                EXPECT_NE(LampColour(*Panel, Other), Cases[Other].Lit) << I << " lights " << Other;
            }
        }
        Window->ShowLamp(C.Lamp, false);
        EXPECT_NE(LampColour(*Panel, I), C.Lit) << I;
    }
    EXPECT_FALSE(Window->LampBlinking());
    A(miAmpelblinken)->trigger();
    EXPECT_TRUE(Window->LampBlinking());
}

// A job pass arms the lamp; the lamp timer's tick then lights the window's lamp of the worst
// status reported, without blinking at once.
TEST_F(ShellWindow, LampTimerLightsTheWindowsLamp) {
    TBaseModel Model;
    SetCurrentBaseModel(&Model);
    Window->RunDelayedCalls();
    Window->Core().SetSignal(statWarning, "Test", "warned");
    Window->Core().OnUserIdle();
    // The tick is called directly, so the test does not wait for the timer. It comes after
    // OnUserIdle because that call arms the lamp.
    Window->Core().LEDTimerTimer();
    EXPECT_TRUE(Window->LampLit(TLamp::Yellow));
    EXPECT_FALSE(Window->LampLit(TLamp::Green));
    EXPECT_FALSE(Window->LampLit(TLamp::Red));
    SetCurrentBaseModel(nullptr);
}

// A place stored on another screen, and a right-aligned place near the screen's left edge,
// come back inside the screen's available area.
TEST_F(ShellWindow, WindowsOpenInsideTheScreen) {
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    Window->SetWindowRect({Area.right() + 500, Area.bottom() + 300, 1024, 768}, false);
    EXPECT_TRUE(Area.contains(Window->geometry())) << "restored on a smaller screen";
    // Here the place lies left of and above the screen, so both coordinates are raised to the
    // area's corner.
    Window->SetWindowRect({-3000, -200, 1024, 768}, false);
    EXPECT_EQ(Window->geometry().topLeft(), Area.topLeft());

    QDialog Cad;
    Cad.resize(500, 400);
    // The last flag makes the x value the right edge: a dialog 500 wide ending 120 from the left
    // would start at -380, so it is pushed to the area's left edge. The top fits and is kept.
    MoveToPlace(Cad, {true, Area.left() + 120, Area.top() + 40, true});
    EXPECT_EQ(Cad.frameGeometry().left(), Area.left()) << "not off the left edge";
    EXPECT_EQ(Cad.frameGeometry().top(), Area.top() + 40);
    MoveToPlace(Cad, {true, Area.right() - 10, Area.bottom() - 10, false});
    EXPECT_TRUE(Area.contains(Cad.frameGeometry()));
}

// Every tool button and the main menu entries carry a picture, also without a desktop theme.
TEST_F(ShellWindow, CommandsShowIcons) {
    // With a desktop theme the pictures could come from the theme, and the test would not show
    // that the program brings its own.
    ASSERT_TRUE(QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon("document-new"))
        << "the test runs without a desktop theme";
    for (const TGestalterControlInfo& I : GestalterControls()) {
        // SignalPanel is the label with the lamps and has no command picture.
        if (!IsGestalterToolButton(I.Control) || I.Control == SignalPanel) {
            continue;
        }
        QAction* Action = A(I.Control);
        ASSERT_TRUE(Action);
        const QImage Picture = Action->icon().pixmap(24, 24).toImage();
        ASSERT_FALSE(Picture.isNull()) << TEnum<TGestalterControl>::Name(I.Control);
        // A picture can exist and still be fully transparent, so the middle of the 24 x 24 image
        // must hold some ink.
        EXPECT_GT(qAlpha(Picture.pixel(12, 12)), 0) << TEnum<TGestalterControl>::Name(I.Control);
    }
    for (TGestalterControl C : {miNeu, miOeffnen, miSpeichern, miBeenden, miUndo})
        EXPECT_FALSE(A(C)->icon().isNull()) << TEnum<TGestalterControl>::Name(C);
    EXPECT_TRUE(A(miOnlyStnd)->icon().isNull()) << "ticks show no picture";
}
