// The main window with the windows of the upper layers, offscreen: their commands are enabled
// and open the window modally where the command places it; the adaptation table imports CSV.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "ArticleModules.h"
#include "DbUtils.h"
#include "SysDatabase.h"
#include "CADOutput.Gui.h"
#include "CNCOutput.Gui.h"
#include "FCncSimulation.Gui.h"
#include "FLanguageEditor.Gui.h"
#include "FLanguageManager.h"
#include "FTrivexBuilderMain.h"
#include "GestalterMain.Gui.h"
#include "GestalterMain.h"
#include "GestalterStartup.Gui.h"
#include "ImportCSV.Gui.h"
#include "KonsolenMulti.Gui.h"
#include "KonsolenMulti.h"
#include "Pflichtenheft.Gui.h"
#include "QvTessaro.Editor.h"
#include "Rerovazo.Gui.h"
#include "QvTessaro.Windows.h"
#include "RPS.Gui.h"
#include "Stueckliste.Gui.h"
#include "SysIniFile.h"
#include "SysJobScheduler.h"
#include "SysTicket.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"
#include "Toolbox.Gui.h"
#include "Toolbox.h"
#include "ui/shell/NoProjects.h"

namespace {

class ProgramWindows : public testing::Test {
protected:
    std::unique_ptr<TMainWindowParts> MakeMain(bool WithWindows) {
        TGestalterCompanions Upper = WithWindows ? Windows.Companions() : TGestalterCompanions{};
        // The window's own projects and the command-line modes, which open a new project, need
        // the design model, which these tests do not start.
        Upper.Projects = &NoProjects;
        Upper.CommandLineModes = &NoCommandLine;
        auto Main = std::make_unique<TMainWindowParts>(std::vector<std::string>{}, Upper);
        NoProjects.Main = &Main->Core();
        if (WithWindows) {
            Windows.Attach(*Main);
        }
        // The commands of missing windows go off in the delayed creation; the delayed show may
        // open the start menu.
        Opened([&] { Main->Window().RunDelayedCalls(); });
        return Main;
    }
    // Runs Do and closes the modal window it opens; that window, null when none opened.
    QWidget* Opened(const std::function<void()>& Do,
                    const std::function<void(QWidget&)>& Check = {}) {
        QWidget* Modal = nullptr;
        QTimer::singleShot(0, [&] {
            Modal = QApplication::activeModalWidget();
            if (Modal) {
                if (Check) {
                    Check(*Modal);
                }
                Modal->close();
            }
        });
        Do();
        QApplication::processEvents();
        return Modal;
    }

    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TTestAppFolders Folders{"ProgramWindows"};
    TPrivateRegistry Registry{Folders.Tmp / "config"};
    // Of the window's projects only the activation of an adaptation, which the table and the
    // editor ask for through the main window.
    struct TActivatingProjects : TNoProjects {
        TGestalterMF* Main = nullptr;
        void ActivateAdaptation(TBaseModel::TAdaptation* Ada, bool Delayed) override {
            if (Main) {
                Main->StartAdaptTimer(Ada, Delayed);
            }
        }
    } NoProjects;
    TNoWindow NoCommandLine;
    // The editor's check job lives on the program's scheduler, which runs before any window.
    bool SchedulerRunning = [] {
        if (!JobScheduler().IsRunning()) {
            JobScheduler().Initialize(5);
            JobScheduler().Execute();
        }
        return true;
    }();
    TProgramWindows Windows;
};

const TGestalterControl WindowCommands[] = {
    tbPflicht, tbStkl, miStkl, tbOutCAD, miCatiaV5, miUnigraphics, miCnc, miImportAda, miExportAda};

TEST_F(ProgramWindows, TheirCommandsAreEnabledOnlyWithThem) {
    for (bool WithWindows : {false, true}) {
        auto Main = MakeMain(WithWindows);
        for (TGestalterControl C : WindowCommands) {
            EXPECT_EQ(Main->Window().Action(C)->isEnabled(), WithWindows)
                << GestalterControlInfo(C).Caption << (WithWindows ? " with" : " without");
        }
    }
}

TEST_F(ProgramWindows, EachCommandOpensItsWindow) {
    auto Main = MakeMain(true);
    struct TCase {
        TGestalterControl Command;
        std::function<QWidget*()> Window;
    };
    const TCase Cases[] = {
        {tbPflicht, [&] { return &Windows.RequirementsSheet(); }},
        {miStkl, [&] { return &Windows.BillOfMaterials(); }},
        {miCatiaV5, [&] { return Windows.CadOutput(); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(GestalterControlInfo(Case.Command).Caption);
        QWidget* W = Opened([&] { Main->Core().Click(Case.Command); });
        ASSERT_NE(W, nullptr);
        EXPECT_EQ(W, Case.Window());
        EXPECT_FALSE(W->isVisible());
    }
    // The CNC window reads the part list: it opens only once a builder has written it.
    EXPECT_EQ(Opened([&] { Main->Core().Click(miCnc); }), nullptr);
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "Die Bauteilliste konnte nicht geschrieben werden");
    // An empty part list: a fixture without CNC table and bases.
    struct TWritingBuilder : TQvBuilder {
        void StopExecute() override {}
        bool PrepareExport(const std::string& FileName, bool) override {
            WriteTextFile(FileName, "");
            return true;
        }
    } Writer;
    TQvBuilder* Standard = Main->BuilderHost().Builder(mfQBMain);
    Main->BuilderHost().SetBuilder(mfQBMain, &Writer);
    EXPECT_NE(dynamic_cast<TCncSimulationFormGui*>(Opened([&] { Main->Core().Click(miCnc); })),
              nullptr)
        << "the CNC program is planned in the simulation";
    Main->BuilderHost().SetBuilder(mfQBMain, Standard);
}

TEST_F(ProgramWindows, CadOutputTakesTheSystemOfItsCommand) {
    auto Main = MakeMain(true);
    for (const auto& [Command, Extension] :
         {std::pair{miCatiaV5, ".ct5"}, std::pair{miUnigraphics, ".ugs"}}) {
        // Copied into the lambda: clang before 16 cannot capture a structured binding.
        ASSERT_NE(Opened([&, Command = Command] { Main->Core().Click(Command); }), nullptr);
        EXPECT_EQ(Windows.CadOutput()->Form().Env().Extension, Extension);
    }
}

TEST_F(ProgramWindows, BillOfMaterialsOpensRightAlignedUnderItsButton) {
    auto Main = MakeMain(true);
    const TFormRect B = Main->Window().ControlRect(tbStkl);
    QRect Frame, Inner;
    Opened([&] { Main->Core().Click(tbStkl); },
           [&](QWidget& W) {
               Frame = W.frameGeometry();
               Inner = W.geometry();
           });
    // The window's own width placed it: its right edge lies within the frame's border, unless
    // that would push it over the screen's left edge, where it stays inside the screen.
    const int Border = Frame.width() - Inner.width();
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(Frame.x(), Area.left());
    EXPECT_NEAR(Frame.x() + Frame.width(), std::max(B.Left + B.Width, Area.left() + Frame.width()),
                Border);
    EXPECT_NEAR(Frame.y(), B.Top + B.Height, Border);
}

// What is typed into the sheet the command opens is what the project file keeps.
TEST_F(ProgramWindows, RequirementsSheetGoesIntoTheProjectFile) {
    auto Main = MakeMain(true);
    TSpecSheetCompanion& Sheet = *Windows.Companions().SpecSheet;
    Opened([&] { Main->Core().Click(tbPflicht); },
           [](QWidget& W) { W.findChild<QLineEdit*>("e1")->setText("Teil 7"); });
    TSysIniFile Ini;
    Sheet.WritePflichtForm(Ini);
    EXPECT_EQ(Ini.ReadString("Pflicht", "BAUART").substr(0, 7), "Teil 7^");
    Sheet.ResetForNewProject();
    EXPECT_EQ(Windows.RequirementsSheet().findChild<QLineEdit*>("e1")->text(), "");
    Sheet.ReadPflichtForm(Ini);
    EXPECT_EQ(Windows.RequirementsSheet().findChild<QLineEdit*>("e1")->text(), "Teil 7");
}

TEST_F(ProgramWindows, AdaptationTableImportsCsvThroughTheDialog) {
    auto Main = MakeMain(true);
    const std::string File = Folders.Tmp / "pos.csv";
    WriteTextFile(File, "PT;A1 G3 T1.5;100;-250;300;0;-1;0\n");
    TStringList Lines;
    bool Imported = false;
    Opened([&] { Imported = Main->AdaTable().CsvImport(File, 0, Lines); },
           [](QWidget& W) {
               dynamic_cast<TImportCSVForm&>(W).Model().OnInitTimer();
               W.findChild<QPushButton*>("bOK")->click();
           });
    EXPECT_TRUE(Imported);
    ASSERT_EQ(Lines.Count(), 1);
}

// The editor lies on the toolbox's page "Adaption" and is what the table and the main window
// reach as their console editor: the table sees the adaptation the editor moved to by itself.
TEST_F(ProgramWindows, AdaptationEditorServesTheTableAndTheMainWindow) {
    TBaseModel Model;
    TBaseModel::TAdaptation& A = Model.Adaptations().CreateNew();
    TBaseModel::TAdaptation& B = Model.Adaptations().CreateNew();
    for (TBaseModel::TAdaptation* Ada : {&A, &B}) {
        Ada->Y = Ada->Z = "30";
        Ada->Dir = dirZP;
        Ada->Anlage = anFlach;
        Ada->DimAn = "L40 B40";
        Ada->Spanner = AdaptationObjects::clNone;
        Ada->SpConn = cnNone;
    }
    A.X = "10";
    B.X = "20";
    SetCurrentBaseModel(&Model);
    {
        auto Main = MakeMain(true);
        TProgramEditor& Editor = Windows.Editor();
        ASSERT_NE(Editor.Panel(), nullptr);
        EXPECT_EQ(Editor.Panel()->parentWidget(), Main->Toolbox().Page(Toolbox::tabAda));
        EXPECT_NE(Editor.IndibasePanel(), nullptr);

        TRPSPanel& Table = Main->AdaTable();
        Table.EditorActivate(&A, false);
        EXPECT_EQ(Editor.Form().CurrAda(), &A);
        EXPECT_EQ(Editor.Panel()->findChild<QLineEdit*>("meX")->text(), "10");
        Editor.Form().DoActivate(&B, false);
        EXPECT_EQ(Table.EditorAdaptation(), &B) << "the editor's own move";
        EXPECT_EQ(Table.ItemText("FcbDir", dirZP, "dirZP"), "+Z") << "the editor's list text";
        EXPECT_EQ(Table.ItemText("NoSuchList", 0, "x"), "x");

        // the page left and shown again
        Main->Toolbox().Core().PageHide(Toolbox::tabAda);
        EXPECT_FALSE(Editor.Form().OkCheckJob()->Enabled());
        Main->Toolbox().Core().PageShow(Toolbox::tabAda);
        EXPECT_EQ(Editor.Form().CurrAda(), &B);

        // the individual-console form's close gives the page back to the base panel
        QWidget* Page = Main->Toolbox().Page(Toolbox::tabAda);
        Editor.Panel()->hide();
        Editor.ConsolePanel()->show();
        TSysTicket::SendAndFree(new TSysStringTicket(&Editor.ConsoleEditor(), "cmd.Close", "",
                                                     Editor.Form().CurrAda()));
        EXPECT_TRUE(Editor.Panel()->isVisibleTo(Page));
        EXPECT_FALSE(Editor.ConsolePanel()->isVisibleTo(Page));
        EXPECT_TRUE(Editor.Form().KonBasePanelDocked);

        // the command line's remote mode
        TGestalterConsoleEditor& Companion = *Windows.Companions().ConsoleEditor;
        Companion.ShowRemoteButtons();
        EXPECT_TRUE(Editor.Form().Ctrl("btnRemoteStart").Visible);
        EXPECT_FALSE(Editor.Form().Ctrl("pnAdaRefId").Visible);
        Companion.Deactivate();
        EXPECT_EQ(Table.EditorAdaptation(), nullptr);
    }
    SetCurrentBaseModel(nullptr);
}

// The defaults of a new adaptation come from the article database: an empty one will do.
struct TArticleModules {
    explicit TArticleModules(const std::string& File) {
        InitializeArticleModules();
        GetSysDatabase().Open("", File, "");
        CreateArtikelTable();
        CreateKatalogTable();
        CreatePreiseTable();
        CreateMengenTable();
    }
    ~TArticleModules() {
        if (ArticleQuery().Active()) {
            ArticleQuery().Close();
        }
        GetSysDatabase().Close();
        FinalizeArticleModules();
    }
};

// An empty design: the table's empty row, its popup and the menu's import lead to the first
// adaptation, which the editor's page then shows with the defaults of a new one.
TEST_F(ProgramWindows, AnEmptyDesignGetsItsFirstAdaptation) {
    TArticleModules Articles(Folders.Tmp / "articles.sqlite");
    TBaseModel Model;
    SetCurrentBaseModel(&Model);
    {
        auto Main = MakeMain(true);
        Main->Toolbox().show();
        Main->Toolbox().Core().SetCurrPage(Toolbox::tabRPS);
        auto* Grid = Main->AdaTable().findChild<QTableView*>("AdaGrid");
        ASSERT_NE(Grid, nullptr);
        QApplication::processEvents();
        ASSERT_EQ(Grid->model()->rowCount(), 1) << "the empty row only";
        const QRect Empty = Grid->visualRect(Grid->model()->index(0, 3));
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Empty.center());
        QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Empty.center());
        Main->Core().AdaptTimerTimer(); // the 250 ms of the activation
        ASSERT_EQ(Model.Adaptations().Count(), 1);
        TBaseModel::TAdaptation& First = Model.Adaptations().Items(0);
        EXPECT_TRUE(Main->Toolbox().Core().State.TabVisible[Toolbox::tabAda]);
        EXPECT_EQ(Windows.Editor().Form().CurrAda(), &First);
        EXPECT_EQ(First.Anlage, anBmB) << "the defaults of a new adaptation";
        EXPECT_TRUE(Hook.Shown.empty()) << "no question on an empty design";

        // the table's popup asks before the second one
        Hook.Answers.push_back(IDYES);
        QTimer::singleShot(0, [] {
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(Menu, nullptr);
            auto* New = Menu->findChild<QAction*>("miNeueAdaption");
            ASSERT_NE(New, nullptr);
            EXPECT_TRUE(New->isEnabled());
            New->trigger();
            Menu->close();
        });
        emit Grid->customContextMenuRequested(Empty.center());
        QApplication::processEvents();
        Main->Core().AdaptTimerTimer();
        ASSERT_EQ(Model.Adaptations().Count(), 2);
        ASSERT_FALSE(Hook.Shown.empty());
        EXPECT_EQ(Hook.Shown.back().Text, "Neue Adaption 2 anlegen?");

        // "Import Adaptionen" opens the table's file dialog, which says what the lines hold
        EXPECT_TRUE(Main->Window().Action(miImportAda)->isEnabled());
        QString HintText;
        EXPECT_NE(Opened([&] { Main->Window().Action(miImportAda)->trigger(); },
                         [&](QWidget& Dialog) {
                             if (auto* Hint = Dialog.findChild<QLabel*>("ImportFormatHint")) {
                                 HintText = Hint->text();
                             }
                         }),
                  nullptr);
        EXPECT_TRUE(HintText.contains("System;Raster;Anlage")) << HintText.toStdString();
        EXPECT_EQ(Model.Adaptations().Count(), 2) << "cancelled: nothing imported";
    }
    SetCurrentBaseModel(nullptr);
}

// The editor's "Neue Adaption" adds one after the others and leaves the edited one as it was.
TEST_F(ProgramWindows, EditorsNewAdaptationKeepsTheEditedOne) {
    TArticleModules Articles(Folders.Tmp / "articles.sqlite");
    TBaseModel Model;
    TBaseModel::TAdaptation& A = Model.Adaptations().CreateNew();
    A.X = "10";
    A.Y = A.Z = "30";
    A.Dir = dirZP;
    A.Anlage = anFlach;
    A.DimAn = "L40 B40";
    A.Spanner = AdaptationObjects::clNone;
    A.SpConn = cnNone;
    SetCurrentBaseModel(&Model);
    {
        auto Main = MakeMain(true);
        TProgramEditor& Editor = Windows.Editor();
        Main->AdaTable().EditorActivate(&A, false);
        ASSERT_EQ(Editor.Form().CurrAda(), &A);
        QTimer::singleShot(0, [] {
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(Menu, nullptr);
            QAction* New = nullptr;
            for (QAction* Item : Menu->actions()) {
                if (Item->text() == "Neue Adaption") {
                    New = Item;
                }
            }
            ASSERT_NE(New, nullptr);
            New->trigger();
            Menu->close();
        });
        emit Editor.Panel()->customContextMenuRequested(QPoint(5, 5));
        QApplication::processEvents();
        ASSERT_EQ(Model.Adaptations().Count(), 2);
        EXPECT_EQ(A.Anlage, anFlach);
        EXPECT_EQ(A.Dir, dirZP);
        EXPECT_EQ(A.X + " " + A.Y + " " + A.Z, "10 30 30");
        EXPECT_EQ(A.DimAn, "L40 B40");
        EXPECT_EQ(Editor.Form().CurrAda(), &Model.Adaptations().Items(1));
    }
    SetCurrentBaseModel(nullptr);
}

// "Sprache" clicked with Shift and Strg+Umschalt+D open the language manager's dictionary
// editor; without a dictionary nothing opens and the status bar says why.
TEST_F(ProgramWindows, LanguageManagerOpensTheDictionaryEditor) {
    // a language set reads the catalogue's article names in that language
    TArticleModules Articles(Folders.Tmp / "articles.sqlite");
    auto Main = MakeMain(true);
    const auto CtrlShiftD = [&] {
        QWidget* Focus = QApplication::focusWidget();
        QTest::keyClick(Focus ? Focus : &Main->Window(), Qt::Key_D,
                        Qt::ControlModifier | Qt::ShiftModifier);
    };
    EXPECT_EQ(Opened(CtrlShiftD), nullptr);
    EXPECT_EQ(Main->Window().StatusPanel(3)->text().toStdString(),
              "Sprachmanager nicht verfügbar: kein Wörterbuch geladen ()");

    // The shipped dictionary, copied: the editor saves into the file it was read from.
    struct TDictionary {
        explicit TDictionary(const std::string& File) {
            std::filesystem::copy_file(std::string(std::getenv("QV_SOURCE_DIR")) +
                                           "/app/Resources/Qv-Tessaro.csv",
                                       File, std::filesystem::copy_options::overwrite_existing);
            SetDictionaryFileName(File);
        }
        // The next test meets the language module as the start leaves it.
        ~TDictionary() {
            FLanguageEditorGuiFinalize();
            FLanguageManagerFinalize();
            FLanguageManagerInitialize();
            SetDictionaryFileName("");
        }
    } Dictionary(Folders.Tmp / "Qv-Tessaro.csv");
    Main->Core().StartLanguageManager();
    ASSERT_TRUE(LanguageManagerExists());
    EXPECT_EQ(Opened(CtrlShiftD), LanguageEditorForm());

    QMenu* Settings = Main->Window().Menu(miEinstellungen);
    QAction* Language = Main->Window().Action(miSprache);
    ASSERT_TRUE(Settings && Language);
    const auto ShiftClick = [&] {
        Settings->popup(QPoint(0, 0));
        QTest::mouseClick(Settings, Qt::LeftButton, Qt::ShiftModifier,
                          Settings->actionGeometry(Language).center());
    };
    const int Entries = static_cast<int>(GetLanguageManager()->Dictionary().List().size());
    int Rows = 0;
    QWidget* Editor = Opened(ShiftClick, [&](QWidget& W) {
        EXPECT_TRUE(W.windowTitle().startsWith("Language Manager"))
            << W.windowTitle().toStdString();
        auto* Grid = W.findChild<QTableWidget*>();
        Rows = Grid ? Grid->rowCount() : 0;
    });
    EXPECT_EQ(Editor, LanguageEditorForm());
    EXPECT_GE(Rows, Entries) << "the dictionary's entries are listed";
    EXPECT_GT(Entries, 0);
    for (const auto& Shown : Hook.Shown) {
        ADD_FAILURE() << Shown.Text;
    }
}

} // namespace
