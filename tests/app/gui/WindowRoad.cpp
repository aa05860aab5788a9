// The program itself, started in this process and driven through its window as a designer
// drives it: menu entries and tool buttons triggered, the dialogs and questions that open found,
// filled in and answered. One program start per phase (the script runs them in order on one set
// of folders); each phase prints its steps and ends with the number of failures.
//   road      New, a workpiece, the frame, a rebuild, the lamp, Save As, Beenden answered
//   again     the saved design from the recent files, the dialog's Open, a cancelled question
//   entries   every menu entry and tool button once on the sample, the STL entries and the
//             view's STL button first against the batch's STL of the built sample
//   outputs   the sample built, every output tried and read back: the printouts' PDF pages,
//             the exports' files and their names, the bill's workbook, the CAD files, the
//             manual's opening, the program information, the language choice, the check
//   red       a design with an adaptation no console serves: the lamp's reason where one looks
//   marked    a design whose console runs into the workpiece: the part marked, the failed
//             console out of the view, the STEP export's report, the lamp after reopening
//   day       with real input only: New, a workpiece, points picked with the measuring window
//             into a new and the current adaptation, every kind chosen from its list, typing,
//             F9 in the toolbox, undo and redo, Save, a pending edit and Beenden answered Ja
//   dayagain  the day's design from the recent files, every value typed found
//   frames    a multi-frame design: a frame chosen in the frames' view, a point picked there on
//             the workpiece into a new adaptation of that frame, a second into it, an edit undone
//   flange    a new adaptation under a cast cover's flange: its preview's fitting piece, and the
//             build's, stand below the flange
//   close     the sample's full rebuild closed by the window manager: the build broken off,
//             the change question asked, the program ended
//   closeprint the same during the built sample's printout of every reference view: no PDF
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractItemView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <xcb/xcb.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FBuilderLog.h"
#include "FMeasure.h"
#include "FMessageBox.h"
#include "FProgress.Gui.h"
#include "FQvViewer.Export.h"
#include "FICMain.Gui.h"
#include "FMFMain.Gui.h"
#include "QvModelTree.h"
#include "FQBMain.Gui.h"
#include "FViewer.Gui.h"
#include "FViewer.Pick.Gui.h"
#include "GestalterMain.Gui.h"
#include "GestalterMain.h"
#include "GestalterStartup.Gui.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvPassStueck.h"
#include "QvIndicons.h"
#include "PdfInk.Gui.h"
#include "ProgInfo.Gui.h"
#include "QvTessaro.Driver.h"
#include "QvVersion.h"
#include "SysIAComm.Gui.h"
#include "Stueckliste.Gui.h"
#include "SysProject.h"
#include "SysSTL.h"
#include "SysWinDirs.h"
#include "Toolbox.Gui.Controls.h"
#include "Toolbox.Gui.h"
#include "Toolbox.h"
#include "RPS.Gui.h"

namespace {

int Failures = 0;
// Repeated at the phase's end: a long log may be shown cut in the middle.
std::vector<std::string> FailedChecks;

void Step(const std::string& Text) {
    std::cout << "step: " << Text << std::endl;
}

void Check(bool Ok, const std::string& What) {
    if (!Ok) {
        ++Failures;
        FailedChecks.push_back(What);
        std::cout << "FAILED: " << What << std::endl;
    }
}

// A modal window as the user sees it.
struct TSeen {
    std::string Kind, Title, Text;
    bool IsError() const { return Kind == "message" && Title.find("Fehler") != std::string::npos; }
    std::string Line() const {
        return Kind + " \"" + Title + "\"" + (Text.empty() ? "" : ": " + Text);
    }
};

TSeen Describe(QWidget& W) {
    if (auto* Box = dynamic_cast<TMessageBoxForm*>(&W)) {
        return {"message", W.windowTitle().toStdString(),
                Box->MBoxMemo->toPlainText().toStdString()};
    }
    if (auto* Box = qobject_cast<QMessageBox*>(&W)) {
        return {"question", W.windowTitle().toStdString(), Box->text().toStdString()};
    }
    if (qobject_cast<QFileDialog*>(&W)) {
        return {"file dialog", W.windowTitle().toStdString(), W.objectName().toStdString()};
    }
    return {"window", W.windowTitle().toStdString(), W.metaObject()->className()};
}

// The non-modal progress windows of builds seen while Answering ran its command.
std::vector<QPointer<QWidget>> ProgressShown;

// How a modal window is answered; false: it was not the one expected (it is closed).
using TAnswer = std::function<bool(QWidget& Modal)>;

// Runs Do and answers the modal windows it opens, in order; windows beyond the answers are
// closed as the Escape key closes them. What opened, in order.
std::vector<TSeen> Answering(const std::function<void()>& Do, std::vector<TAnswer> Answers = {}) {
    std::vector<TSeen> Seen;
    // the windows answered, as long as they live (a new one may come at a freed one's
    // address), with the time of their answer
    std::vector<std::pair<QPointer<QWidget>, QDateTime>> Done;
    size_t Next = 0;
    QTimer Poll;
    Poll.setInterval(50);
    ProgressShown.clear();
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        // a build's progress window is not modal: only the shown windows tell it
        for (QWidget* W : QApplication::topLevelWidgets()) {
            if (W->isVisible() && dynamic_cast<TProgressView*>(W) &&
                std::find(ProgressShown.begin(), ProgressShown.end(), W) == ProgressShown.end()) {
                ProgressShown.emplace_back(W);
            }
        }
        QPointer<QWidget> Modal = QApplication::activeModalWidget();
        if (!Modal || !Modal->isVisible()) {
            return;
        }
        const auto Answered =
            std::find_if(Done.begin(), Done.end(), [&](const auto& D) { return D.first == Modal; });
        if (Answered != Done.end()) {
            // one that its answer left open (a file dialog whose overwrite question was
            // declined) is closed, so that the road goes on and its checks tell
            if (Answered->second.msecsTo(QDateTime::currentDateTime()) > 10000) {
                std::cout << "  left open, closed: " << Describe(*Modal).Line() << std::endl;
                Answered->second = QDateTime::currentDateTime();
                if (auto* D = qobject_cast<QDialog*>(Modal.data())) {
                    D->reject();
                } else {
                    Modal->close();
                }
            }
            return;
        }
        Done.emplace_back(Modal, QDateTime::currentDateTime());
        // a build's progress window closes by itself; closing it would break the build
        if (dynamic_cast<TProgressView*>(Modal.data())) {
            Seen.push_back({"progress", Modal->windowTitle().toStdString(), ""});
            return;
        }
        Seen.push_back(Describe(*Modal));
        std::cout << "  opened: " << Seen.back().Line() << std::endl;
        const TAnswer Answer = Next < Answers.size() ? Answers[Next++] : TAnswer();
        // answered from the event loop: a timer does not fire again while its call runs, so a
        // window that the answer opens (the file dialog's overwrite question) would stay unseen
        QTimer::singleShot(0, &Poll, [Modal, Answer] {
            const bool Answered = Modal && Answer && Answer(*Modal);
            if (!Answered && Modal) {
                if (auto* D = qobject_cast<QDialog*>(Modal.data())) {
                    D->reject();
                } else {
                    Modal->close();
                }
            }
        });
    });
    Poll.start();
    Do();
    // a window that opens from a timer after the command
    QTest::qWait(100);
    return Seen;
}

// Presses the message box's button of that caption.
TAnswer Press(const char* Caption) {
    return [Caption](QWidget& W) {
        auto* Box = dynamic_cast<TMessageBoxForm*>(&W);
        if (!Box) {
            return false;
        }
        for (QPushButton* B : {Box->bOk, Box->bYes, Box->bNo, Box->bAbort}) {
            if (B->isVisible() && B->text().remove('&') == QString::fromUtf8(Caption)) {
                QTest::mouseClick(B, Qt::LeftButton);
                return true;
            }
        }
        std::cout << "  no button \"" << Caption << "\"" << std::endl;
        return false;
    };
}

// Types the name into the file dialog and presses Return, as the user does.
TAnswer TypeFileName(const std::string& Name) {
    return [Name](QWidget& W) {
        QPointer<QFileDialog> Dialog = qobject_cast<QFileDialog*>(&W);
        QLineEdit* Edit = Dialog ? Dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!Edit) {
            return false;
        }
        Edit->clear();
        QTest::keyClicks(Edit, QString::fromStdString(Name));
        // the completer's list of the folder's files would take the Return for its own
        if (Edit->completer() && Edit->completer()->popup()) {
            Edit->completer()->popup()->hide();
        }
        QTest::keyClick(Edit, Qt::Key_Return);
        // On a busy machine the dialog, still reading its folders, may take no Return: the
        // name typed is then chosen as the dialog chooses it.
        if (Dialog && Dialog->isVisible() &&
            !QTest::qWaitFor([&] { return !Dialog || !Dialog->isVisible(); }, 1000) && Dialog) {
            std::cout << "  the dialog took no Return: \"" << Name << "\" chosen" << std::endl;
            Dialog->selectFile(QString::fromStdString(Name));
            static_cast<QDialog*>(Dialog.data())->done(QDialog::Accepted);
        }
        return true;
    };
}

// Qt's own question of the file dialog ("replace?"): Yes.
TAnswer ReplaceYes() {
    return [](QWidget& W) {
        auto* Box = qobject_cast<QMessageBox*>(&W);
        if (!Box || !Box->button(QMessageBox::Yes)) {
            return false;
        }
        QTest::mouseClick(Box->button(QMessageBox::Yes), Qt::LeftButton);
        return true;
    };
}

// With QV_ROAD_SHOTS set to a folder: a picture of the whole screen under that name first.
TAnswer Shot(const std::string& Name, TAnswer Then) {
    return [Name, Then](QWidget& W) {
        if (const char* Dir = std::getenv("QV_ROAD_SHOTS")) {
            QTest::qWait(300);
            const std::string File = std::string(Dir) + "/" + Name + ".png";
            QProcess::execute("import", {"-window", "root", QString::fromStdString(File)});
            std::cout << "  picture: " << File << std::endl;
        }
        return Then(W);
    };
}

bool Asked(const std::vector<TSeen>& Seen, const std::string& Text) {
    for (const TSeen& S : Seen) {
        if (S.Text.find(Text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void NoErrorBox(const std::vector<TSeen>& Seen, const std::string& Where) {
    for (const TSeen& S : Seen) {
        Check(!S.IsError(), Where + ": error box " + S.Line());
    }
}

const char* const ChangeQuestion = "Datei wurde geändert, jetzt speichern?";

std::string Work() {
    return QDir::homePath().toStdString() + "/road";
}
std::string SavedName() {
    return Work() + "/neu/Vorrichtung.qvx";
}
std::string Shown() {
    return GetShownProjectFileName();
}
int Consoles() {
    return TGlobalQv::Model() ? TGlobalQv::Model()->Konsolen().Count() : -1;
}

// The text of the builder's structure tree's first root.
std::string StructureRoot() {
    for (QWidget* W : QApplication::allWidgets()) {
        auto* T = qobject_cast<QTreeWidget*>(W);
        if (T && T->objectName() == "tvStructure" && T->topLevelItemCount() > 0) {
            return T->topLevelItem(0)->text(0).toStdString();
        }
    }
    return "no tree";
}

std::string Frames(TMainWindowParts& Main) {
    const QRect W = Main.Window().frameGeometry(), T = Main.Toolbox().frameGeometry();
    auto Text = [](const QRect& R) {
        return std::to_string(R.left()) + ".." + std::to_string(R.right()) + " x " +
               std::to_string(R.top()) + ".." + std::to_string(R.bottom());
    };
    return "window " + Text(W) + ", toolbox " + Text(T);
}

void Trigger(TMainWindowParts& Main, TGestalterControl C) {
    QAction* A = Main.Window().Action(C);
    std::cout << "  trigger \"" << A->text().trimmed().toStdString() << "\"" << std::endl;
    A->trigger();
}

// What the lamp shows: its lit colours and its hint.
std::string Lamp(TMainWindowParts& Main) {
    std::string S;
    const char* Names[] = {"green", "yellow", "red"};
    for (TLamp L : {TLamp::Green, TLamp::Yellow, TLamp::Red}) {
        if (Main.Window().LampLit(L)) {
            S += std::string(S.empty() ? "" : "+") + Names[static_cast<int>(L)];
        }
    }
    return (S.empty() ? "dark" : S) + " (" + Main.Window().LampPanel()->toolTip().toStdString() +
           ")";
}

void Rebuild(TMainWindowParts& Main) {
    QTest::keyClick(&Main.Window(), Qt::Key_F9);
    // the lamp follows the build on its one-second timer
    QTest::qWait(2500);
}

void EndPhase() {
    std::cout << "failures: " << Failures << std::endl;
    for (const std::string& What : FailedChecks) {
        std::cout << "  failed: " << What << std::endl;
    }
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(Failures == 0 ? 0 : 10); });
}

// The toolbox's information list, one line each.
std::string InformationList(TMainWindowParts& Main) {
    // the list is the page's while it shows
    Main.Toolbox().Core().SetCurrPage(Toolbox::tabReport);
    QApplication::processEvents();
    std::string Info;
    if (auto* List = Main.Toolbox().Page(Toolbox::tabReport)->findChild<QListWidget*>()) {
        for (int i = 0; i < List->count(); ++i) {
            Info += List->item(i)->text().toStdString() + "\n";
        }
    }
    return Info;
}

// ---- road ----------------------------------------------------------------------------------

TViewerFormGui* ShownView(TMainWindowParts& Main);
void CheckViewDraws(TMainWindowParts& Main, const std::string& Where);

// The first adaptation of an empty design: a double click on the position table's empty row;
// the row's place.
QPoint DoubleClickEmptyRow(QTableView* Grid) {
    const QPoint Empty = Grid->visualRect(Grid->model()->index(0, 3)).center();
    NoErrorBox(Answering([&] {
                   QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Empty);
                   QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, Empty);
                   // the editor takes it up on its activation timer
                   QTest::qWait(400);
               }),
               "the first adaptation");
    return Empty;
}

// The first adaptation of an empty design by a double click on the position table's empty row,
// two more by the table's pop-up entry and its question, as a designer adds them.
void AddAdaptations(TMainWindowParts& Main) {
    Main.Toolbox().Core().SetCurrPage(Toolbox::tabRPS);
    QApplication::processEvents();
    auto* Grid = Main.AdaTable().findChild<QTableView*>("AdaGrid");
    Check(Grid != nullptr, "the position table shows");
    if (!Grid) {
        return;
    }
    const QPoint Empty = DoubleClickEmptyRow(Grid);
    for (int i = 0; i < 2; ++i) {
        NoErrorBox(Answering(
                       [&] {
                           QTimer::singleShot(0, [] {
                               auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                               if (!Menu) {
                                   return;
                               }
                               if (auto* New = Menu->findChild<QAction*>("miNeueAdaption")) {
                                   New->trigger();
                               }
                               Menu->close();
                           });
                           emit Grid->customContextMenuRequested(Empty);
                           QTest::qWait(400);
                       },
                       {Press("Ja")}),
                   "Neue Adaption");
    }
}

void Road(TMainWindowParts& Main) {
    Step("start: " + Shown() + ", consoles " + std::to_string(Consoles()));
    Check(Consoles() > 0, "the sample shows its consoles");
    Check(!Main.Toolbox().frameGeometry().intersects(Main.Window().frameGeometry()),
          "the toolbox hides nothing of the main window at their first sizes: " + Frames(Main));

    Step("New");
    NoErrorBox(Answering([&] { Trigger(Main, tbNewQVX); }, {Press("Nein")}), "New");
    Check(Shown().find("unbenannt.qvx") != std::string::npos,
          "New gives unbenannt.qvx: " + Shown());
    Check(Main.Window().windowTitle().contains("unbenannt.qvx"), "the caption names it");

    Step("a workpiece STEP through the faces page");
    Main.Toolbox().Pages()->setCurrentWidget(Main.Toolbox().Page(Toolbox::tabFaces));
    const std::string Step_ = QDir::homePath().toStdString() + "/road/Blech.stp";
    auto* Add = qobject_cast<QAbstractButton*>(Main.Toolbox().Control(Toolbox::bFacesAdd));
    NoErrorBox(Answering([&] { Add->click(); }, {TypeFileName(Step_)}), "faces");
    Check(CurrentBaseModel() && CurrentBaseModel()->FacePropList.Count() == 1,
          "the workpiece is in the design");

    Step("the frame: length 600");
    Main.Toolbox().Pages()->setCurrentIndex(0);
    auto* Length = qobject_cast<QLineEdit*>(Main.Toolbox().Control(Toolbox::spL));
    Length->selectAll();
    QTest::keyClicks(Length, "600");
    QTest::keyClick(Length, Qt::Key_Tab);
    Check(TGlobalStatusBar::ProjectModified(), "a changed frame marks the project modified");
    const auto* Picture = qobject_cast<QLabel*>(Main.Toolbox().Control(Toolbox::PVImage));
    Check(Picture && Picture->isVisible() && !Picture->pixmap().isNull(),
          "the general page shows the picture of the frame kind");

    Step("three adaptations: a double click on the table's empty row, then its \"Neue Adaption\"");
    AddAdaptations(Main);
    Check(CurrentBaseModel() && CurrentBaseModel()->Adaptations().Count() == 3,
          "the design holds three adaptations");

    Step("rebuild (F9)");
    NoErrorBox(Answering([&] { Rebuild(Main); }), "rebuild");
    Step("lamp: " + Lamp(Main));
    const std::string Report = InformationList(Main);
    Check(Report.find("Ungültige Anlagerichtung") == std::string::npos,
          "the first build's report finds every new adaptation's direction valid");
    Main.Toolbox().Core().SetCurrPage(Toolbox::tabRPS);
    QTest::qWait(500);
    CheckViewDraws(Main, "beside the position table after the first build");

    Step("Save As into a new folder");
    QDir().mkpath(QString::fromStdString(Work() + "/neu"));
    auto Seen = Answering([&] { Trigger(Main, miSpeichernUnter); },
                          {Shot("save-as", TypeFileName(SavedName())), ReplaceYes()});
    NoErrorBox(Seen, "Save As");
    Check(!Seen.empty() && Seen[0].Kind == "file dialog", "Save As opens the save dialog");
    Check(QFile::exists(QString::fromStdString(SavedName())), "the file is written");
    Check(Shown() == SavedName(), "the window shows the saved file: " + Shown());
    Check(Main.Window().StatusPanel(3)->text() == "Datei gespeichert", "the status bar says so");
    const std::string Root = StructureRoot();
    Check(Root == "Vorrichtung.qvx", "the structure tree's root names the saved file: " + Root);
    Check(!Main.Window().RecentFileActions().empty() &&
              Main.Window().RecentFileActions()[0]->toolTip().toStdString() == SavedName(),
          "the saved file is the first recent file");
    std::ofstream(Work() + "/consoles.txt") << Consoles();

    Step("a change, then Beenden: the change question, answered Yes");
    Length->selectAll();
    QTest::keyClicks(Length, "620");
    QTest::keyClick(Length, Qt::Key_Tab);
    Seen = Answering([&] { Trigger(Main, miBeenden); }, {Shot("change-question", Press("Ja"))});
    Check(Asked(Seen, ChangeQuestion), "Beenden asks the change question");
    NoErrorBox(Seen, "Beenden");
    EndPhase();
}

// ---- again ---------------------------------------------------------------------------------

void Again(TMainWindowParts& Main) {
    Step("start again: " + Shown());
    const auto& Recent = Main.Window().RecentFileActions();
    Check(!Recent.empty() && Recent[0]->isVisible(), "the Datei menu lists the recent file");
    if (Recent.empty()) {
        EndPhase();
        return;
    }
    Step("open from the recent files: " + Recent[0]->text().toStdString());
    NoErrorBox(Answering([&] { Recent[0]->trigger(); }), "recent file");
    Check(Shown() == SavedName(), "the recent file is open: " + Shown());
    int Before = -1;
    std::ifstream(Work() + "/consoles.txt") >> Before;
    Check(Consoles() == Before,
          "the same consoles: " + std::to_string(Consoles()) + " and " + std::to_string(Before));

    Step("Open through the dialog");
    auto Seen = Answering([&] { Trigger(Main, tbOeffnen); }, {TypeFileName(SavedName())});
    Check(!Seen.empty() && Seen[0].Kind == "file dialog", "Öffnen opens the open dialog");
    NoErrorBox(Seen, "Open");
    Check(Shown() == SavedName(), "the chosen file is open");

    Step("a design that cannot be read, opened through the dialog: the design before stays");
    const std::string Refused = Work() + "/Laenge-abc.qvx";
    const std::string RefusedText = "[VersionInfo]\r\nFileVersionId=" QV_FILE_VERSION
                                    "\r\n[Rahmen]\r\nL=abc\r\n[Faces]\r\nN=0\r\n[Ada]\r\n"
                                    "Sequence=\r\n";
    std::ofstream(Refused, std::ios::binary) << RefusedText;
    Seen = Answering([&] { Trigger(Main, tbOeffnen); }, {TypeFileName(Refused), Press("OK")});
    Check(Asked(Seen, "[Rahmen] L=abc"), "the box names the value it refused");
    Check(Shown() == SavedName(), "the design open before stays: " + Shown());
    NoErrorBox(Answering([&] { Trigger(Main, tbSpeichern); }), "Save after a refused open");
    {
        std::ifstream In(Refused, std::ios::binary);
        const std::string Now((std::istreambuf_iterator<char>(In)),
                              std::istreambuf_iterator<char>());
        Check(Now == RefusedText, "the refused file is never written");
    }

    Step("Save As onto the same file: the dialog asks before it overwrites");
    Main.Window().StatusPanel(3)->clear();
    Seen = Answering([&] { Trigger(Main, miSpeichernUnter); },
                     {TypeFileName(SavedName()), ReplaceYes()});
    Check(Seen.size() >= 2 && Seen[1].Kind == "question", "the overwrite is asked");
    NoErrorBox(Seen, "Save As");
    Check(Main.Window().StatusPanel(3)->text() == "Datei gespeichert", "saved over it");

    Step("a change, then New cancelled at the change question");
    auto* Length = qobject_cast<QLineEdit*>(Main.Toolbox().Control(Toolbox::spL));
    Main.Toolbox().Pages()->setCurrentIndex(0);
    Length->selectAll();
    QTest::keyClicks(Length, "640");
    QTest::keyClick(Length, Qt::Key_Tab);
    Seen = Answering([&] { Trigger(Main, tbNewQVX); },
                     {Shot("change-question-new", Press("Abbruch"))});
    Check(Asked(Seen, ChangeQuestion), "New asks the change question");
    Check(Shown() == SavedName(), "nothing lost: the design stays");
    Check(TGlobalStatusBar::ProjectModified(), "nothing lost: the change stays unsaved");
    Check(Length->text() == "640", "nothing lost: the length stays");

    Step("Beenden, the change question answered No");
    Seen = Answering([&] { Trigger(Main, miBeenden); }, {Press("Nein")});
    Check(Asked(Seen, ChangeQuestion), "Beenden asks");
    EndPhase();
}

// ---- every entry ---------------------------------------------------------------------------

// What the user could see change.
struct TState {
    std::set<QWidget*> Windows;
    std::string Title, Panels, Shown, Checks;
    bool Modified = false;
    size_t Files = 0;
};

size_t FileCount(const QString& Folder) {
    size_t N = 0;
    for (const QFileInfo& I :
         QDir(Folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        N += I.isDir() ? FileCount(I.filePath()) : 1;
    }
    return N;
}

TState StateOf(TMainWindowParts& Main) {
    TState S;
    for (QWidget* W : QApplication::topLevelWidgets()) {
        if (W->isVisible()) {
            S.Windows.insert(W);
        }
    }
    S.Title = Main.Window().windowTitle().toStdString();
    for (int i = 0; i < 4; ++i) {
        S.Panels += Main.Window().StatusPanel(i)->text().toStdString() + "|";
    }
    for (QAction* A : Main.Window().findChildren<QAction*>()) {
        S.Checks += A->isChecked() ? '1' : '0';
        S.Checks += A->isEnabled() ? 'e' : 'd';
    }
    // the toolbox beside the window: its page and what its trees hold
    S.Checks += std::to_string(Main.Toolbox().Pages()->currentIndex()) +
                std::to_string(Main.Toolbox().Pages()->tabPosition());
    for (QTreeWidget* T : Main.Toolbox().findChildren<QTreeWidget*>()) {
        S.Checks += "|" + std::to_string(T->topLevelItemCount());
    }
    S.Shown = Shown();
    S.Modified = TGlobalStatusBar::ProjectModified();
    S.Files = FileCount(QDir::homePath());
    return S;
}

std::string Difference(const TState& A, const TState& B) {
    if (A.Windows != B.Windows)
        return "a window opened or closed";
    if (A.Title != B.Title)
        return "caption " + B.Title;
    if (A.Panels != B.Panels)
        return "status bar " + B.Panels;
    if (A.Shown != B.Shown)
        return "project " + B.Shown;
    if (A.Checks != B.Checks)
        return "a tick or an enabled state";
    if (A.Modified != B.Modified)
        return "the modified mark";
    if (A.Files != B.Files)
        return "files written";
    return {};
}

// The tool bar's buttons and the entries of their menus and submenus, in their order.
std::vector<QAction*> AllEntries(TMainWindowParts& Main) {
    std::vector<QAction*> All;
    for (QAction* A : Main.Window().ToolBar()->actions()) {
        All.push_back(A);
        if (A->menu()) {
            for (QAction* M : A->menu()->actions()) {
                if (M->menu()) {
                    for (QAction* S : M->menu()->actions())
                        All.push_back(S);
                } else {
                    All.push_back(M);
                }
            }
        }
    }
    return All;
}

// ---- what the outputs put out -------------------------------------------------------------

std::string Outputs() {
    return Work() + "/ausgaben";
}

// A printout as a reader sees it: every page of the PDF renders with ink on it.
void CheckPdf(const std::string& File, const std::string& What, const QDateTime& Started) {
    const std::string Problem = PdfInkProblem(File);
    Check(Problem.empty(), What + ": " + Problem);
    Check(QFileInfo(QString::fromStdString(File)).lastModified() >= Started,
          What + ": " + File + " is not written now");
}

// The answer to a print command's file dialog: the PDF the user names.
TAnswer PrintInto(const std::string& Name) {
    return TypeFileName(Outputs() + "/" + Name + ".pdf");
}

// The status bar and the information list name the file the export wrote, written now.
void CheckExport(TMainWindowParts& Main, const std::string& What, const QDateTime& Started) {
    const QString Written = Main.Window().StatusPanel(3)->text();
    const QString Prefix = "Export geschrieben: ";
    Check(Written.startsWith(Prefix), What + ": the status bar says " + Written.toStdString());
    const QFileInfo File(Written.mid(Prefix.size()));
    Check(File.isFile() && File.size() > 0 && File.lastModified() >= Started,
          What + ": " + File.filePath().toStdString() + " is not written now");
    Check(InformationList(Main).find(Written.toStdString()) != std::string::npos,
          What + ": the information list does not name " + File.filePath().toStdString());
}

// The binary STL holds the whole fixture: its extent covers the frame and reaches the highest
// adaptation.
void CheckStlExtent(TMainWindowParts& Main) {
    QFile F(Main.Window().StatusPanel(3)->text().mid(20));
    const QByteArray Data = F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    if (Data.size() < 84) {
        Check(false, "STL binär: no STL to read");
        return;
    }
    quint32 N = 0;
    std::memcpy(&N, Data.constData() + 80, 4);
    float Lo[3] = {1e30f, 1e30f, 1e30f}, Hi[3] = {-1e30f, -1e30f, -1e30f};
    for (quint32 t = 0; t < N && 84 + 50 * (t + 1) <= static_cast<quint32>(Data.size()); ++t) {
        float V[12];
        std::memcpy(V, Data.constData() + 84 + 50 * t, sizeof V);
        for (int v = 1; v < 4; ++v) {
            for (int a = 0; a < 3; ++a) {
                Lo[a] = std::min(Lo[a], V[3 * v + a]);
                Hi[a] = std::max(Hi[a], V[3 * v + a]);
            }
        }
    }
    const TBaseModel& M = *CurrentBaseModel();
    const double Min[3] = {M.XPos, M.YPos, M.ZPos};
    const double Size[3] = {double(M.Len), double(M.Wid), double(M.Hei)};
    double Top = M.ZPos + M.Hei;
    for (int i = 0; i < M.Adaptations().Count(); ++i) {
        Top = std::max(Top, M.Adaptations().Items(i).ZVal());
    }
    std::string Extent;
    for (int a = 0; a < 3; ++a) {
        Extent += std::to_string(Lo[a]) + ".." + std::to_string(Hi[a]) + " ";
    }
    bool Covers = Hi[2] >= Top - 0.1;
    for (int a = 0; a < 3; ++a) {
        Covers = Covers && Lo[a] <= Min[a] + 0.1 && Hi[a] >= Min[a] + Size[a] - 0.1;
    }
    Check(Covers, "STL binär: the extent " + Extent + "leaves out the frame or the adaptations");
}

// The bill of materials' window: printed, saved as a workbook and as CSV, then as the workbook
// again, which it asks about; each file dialog answered in turn by the answers that follow.
TAnswer BillOfMaterials() {
    return [](QWidget& W) {
        auto* Bill = dynamic_cast<TStklWindow*>(&W);
        if (!Bill || !QTest::qWaitFor([&] { return Bill->bDruck->isEnabled(); }, 30000)) {
            return false;
        }
        QTest::mouseClick(Bill->bDruck, Qt::LeftButton);
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(Bill->bSave, Qt::LeftButton);
        }
        // the grid as it shows, its titles first, for the workbook's reading
        std::ofstream Grid(Outputs() + "/grid.txt");
        for (int c = 0; c < 7; ++c) {
            Grid << (c ? "\t" : "")
                 << Bill->Model->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                        .toString()
                        .toStdString();
        }
        Grid << "\n";
        for (int r = 0; r < Bill->Model->rowCount(); ++r) {
            for (int c = 0; c < 7; ++c) {
                Grid << (c ? "\t" : "")
                     << Bill->Model->data(Bill->Model->index(r, c), Qt::DisplayRole)
                            .toString()
                            .trimmed()
                            .toStdString();
            }
            Grid << "\n";
        }
        return false;
    };
}

// The workbook as another program reads it: its rows after the version line are the grid's.
void CheckWorkbook(const std::string& File) {
    const char* const Script = "import sys, openpyxl\n"
                               "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
                               "def text(v):\n"
                               "    if v is None: return ''\n"
                               "    if isinstance(v, float) and v == int(v): return str(int(v))\n"
                               "    return str(v)\n"
                               "for row in list(ws.iter_rows(values_only=True))[1:]:\n"
                               "    print('\\t'.join(text(v) for v in row[:7]))\n";
    QProcess Python;
    Python.start("/usr/bin/python3", {"-c", Script, QString::fromStdString(File)});
    Python.waitForFinished(60000);
    const std::string Read = Python.readAllStandardOutput().toStdString();
    std::ifstream In(Outputs() + "/grid.txt");
    const std::string Grid((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // a reader ends the sheet at its last cell: the grid's empty rows at the end are not read
    std::string Shown = Grid;
    while (Shown.size() > 1 && Shown.ends_with("\t\t\t\t\t\t\n")) {
        Shown.resize(Shown.size() - 7);
    }
    Check(Python.exitCode() == 0 && !Read.empty() && Read == Shown,
          "the workbook " + File + " holds " + Read + Python.readAllStandardError().toStdString() +
              "\nthe grid shows\n" + Shown);
}

// The CAD output window: the file made without connectors; what its status list says.
TAnswer CadOutput(std::string& Status) {
    return [&Status](QWidget& W) {
        auto* Start = W.findChild<QPushButton*>("bStartOhneVB");
        auto* Memo = W.findChild<QPlainTextEdit*>("SMemo");
        if (!Start || !Memo || !QTest::qWaitFor([&] { return Start->isEnabled(); }, 10000)) {
            return false;
        }
        Status = W.windowTitle().toStdString() + "\n";
        QTest::mouseClick(Start, Qt::LeftButton);
        const bool Ended = QTest::qWaitFor([&] { return Start->isEnabled(); }, 30000);
        Status += Memo->toPlainText().toStdString();
        if (!Ended) {
            Status += "\n(the output had not ended after 30 s)";
        }
        return false;
    };
}

// The newest file of that extension below the CAD output folder, written since Started.
std::string CadFile(const char* Extension, const QDateTime& Started) {
    QDirIterator It(QDir::homePath(), {QString("*") + Extension}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo F(It.next());
        if (F.lastModified() >= Started) {
            return F.filePath().toStdString();
        }
    }
    return {};
}

std::string ReadText(const std::string& File) {
    std::ifstream In(File);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// Programm-Info: its version line is the caption's version text.
TAnswer ProgramInfo(TMainWindowParts& Main) {
    return [&Main](QWidget& W) {
        auto* Info = dynamic_cast<TPInfoForm*>(&W);
        if (!Info) {
            return false;
        }
        const std::string Text = Info->IMemo()->toPlainText().toStdString();
        const std::string Title = Main.Core().ProgramTitle();
        Check(Text.starts_with("Version:  " + Title + "\n") &&
                  Main.Window().windowTitle().startsWith(QString::fromStdString(Title)),
              "Programm-Info shows another version text than the caption: " + Text);
        return false;
    };
}

// Sprache: the list of the dictionary's languages.
TAnswer LanguageList() {
    return [](QWidget& W) {
        auto* List = W.findChild<QListWidget*>();
        Check(List && List->count() >= 2, "Sprache lists no languages");
        return false;
    };
}

// How an entry is tried beyond its opening: the answers to what it opens, and what is read
// back afterwards (from Started on).
struct TOutputTrial {
    std::vector<TAnswer> Answers;
    std::function<void(const std::vector<TSeen>& Seen, const QDateTime& Started)> After;
    std::function<void()> Before;
};

using TAfter = std::function<void(const std::vector<TSeen>& Seen, const QDateTime& Started)>;

// Every output entry in the order a designer might try them.
std::vector<std::pair<std::string, TOutputTrial>> OutputTrials(TMainWindowParts& Main,
                                                               std::string& CadStatus) {
    std::vector<std::pair<std::string, TOutputTrial>> T;
    auto Add = [&T](const std::string& Name, std::vector<TAnswer> Answers, TAfter After,
                    std::function<void()> Before = {}) {
        T.emplace_back(Name, TOutputTrial{std::move(Answers), std::move(After), std::move(Before)});
    };
    for (const char* Print : {"Komplett", "nur Rahmen", "nur RPS-Tabelle"}) {
        const std::string Name = Print;
        Add(Name, {PrintInto(Name)}, [Name](const std::vector<TSeen>&, const QDateTime& Started) {
            CheckPdf(Outputs() + "/" + Name + ".pdf", "Drucken " + Name, Started);
        });
    }
    for (const char* Export : {"VRML expandiert", "VRML mit Prototypen", "STL binär", "STL Text",
                               "Step Volumen", "Step Library", "IGES"}) {
        const std::string Name = Export;
        Add(Name, {}, [&Main, Name](const std::vector<TSeen>&, const QDateTime& Started) {
            CheckExport(Main, Name, Started);
            if (Name == "STL binär") {
                CheckStlExtent(Main);
            }
        });
    }
    const std::string Xlsx = Outputs() + "/Stueckliste.xlsx";
    const std::string Csv = Outputs() + "/Stueckliste.csv";
    Add("Stückliste",
        {BillOfMaterials(), PrintInto("Stueckliste"), TypeFileName(Xlsx), TypeFileName(Csv),
         TypeFileName(Xlsx), Press("Nein")},
        [Xlsx, Csv](const std::vector<TSeen>& Seen, const QDateTime& Started) {
            CheckPdf(Outputs() + "/Stueckliste.pdf", "Stückliste Drucken", Started);
            CheckWorkbook(Xlsx);
            Check(QFileInfo(QString::fromStdString(Csv)).size() > 0,
                  "the bill's CSV is not written");
            Check(Asked(Seen, "\"Stueckliste.xlsx\" ist bereits vorhanden, überschreiben?"),
                  "saving onto the workbook does not ask");
        });
    Add("CATIA V5", {CadOutput(CadStatus)},
        [&CadStatus](const std::vector<TSeen>&, const QDateTime& Started) {
            const std::string File = CadFile(".ct5", Started);
            Check(!File.empty() && ReadText(File).find("\nRB=") != std::string::npos,
                  "CATIA V5 writes no file with the fitting pin: " + File + "\n" + CadStatus);
            Check(CadStatus.find("$(") == std::string::npos &&
                      CadStatus.find(" nicht gefunden!") == std::string::npos,
                  "CATIA V5: " + CadStatus);
        });
    // the maker's part files are not shipped: the message names folder and file
    Add("Unigraphics NX", {CadOutput(CadStatus)},
        [&CadStatus](const std::vector<TSeen>&, const QDateTime&) {
            Check(CadStatus.find("Library nicht gefunden: /") != std::string::npos &&
                      CadStatus.find(".prt") != std::string::npos,
                  "Unigraphics NX: " + CadStatus);
        });
    // the desktop's opener, which the test puts on the path, is called with the manual
    const QString Opener = QDir::homePath() + "/xdg-open.txt";
    Add(
        "Allgemein", {},
        [Opener](const std::vector<TSeen>&, const QDateTime&) {
            const bool Called = QTest::qWaitFor([&] { return QFile::exists(Opener); }, 5000);
            std::string Opened = Called ? ReadText(Opener.toStdString()) : std::string();
            while (!Opened.empty() && Opened.back() == '\n') {
                Opened.pop_back();
            }
            Check(Opened.ends_with("/Manual/DE/index_de.html") &&
                      QFile::exists(QString::fromStdString(Opened)),
                  "Allgemein opens " + Opened);
        },
        [Opener] { QFile::remove(Opener); });
    Add("Programm-Info", {ProgramInfo(Main)}, {});
    Add("Sprache", {LanguageList()}, {});
    Add("Kollisionscheck (beta)", {}, [](const std::vector<TSeen>& Seen, const QDateTime&) {
        Check(!Seen.empty() && Seen[0].Text.starts_with("Kollisionscheck: ") &&
                  Seen[0].Text.find("keine Kollision") != std::string::npos,
              "the collision check on the sample says " +
                  (Seen.empty() ? "nothing" : Seen[0].Line()));
    });
    return T;
}

// The builder view's buttons and the position table's: printouts and exports as the entries'.
void ViewAndTableButtons(TMainWindowParts& Main) {
    auto Visible = [](QWidget* Root, const char* Name) -> QAbstractButton* {
        for (auto* B : Root->findChildren<QAbstractButton*>(Name)) {
            if (B->isVisible()) {
                return B;
            }
        }
        return nullptr;
    };
    const QDateTime Started = QDateTime::currentDateTime().addSecs(-1);
    for (const auto& [Name, Pdf] : {std::pair{"btnDruckA3", "D3"}, std::pair{"BtnDruckA4", "D4"}}) {
        QAbstractButton* B = Visible(&Main.Window(), Name);
        Check(B != nullptr, std::string("the view shows no ") + Pdf);
        if (B) {
            NoErrorBox(Answering([&] { B->click(); }, {PrintInto(Pdf)}), Pdf);
            CheckPdf(Outputs() + "/" + Pdf + ".pdf", Pdf, Started);
        }
    }
    for (const char* Name : {"btnExportWrl", "btnExportStl", "btnExportStp"}) {
        QAbstractButton* B = Visible(&Main.Window(), Name);
        Check(B != nullptr, std::string("the view shows no ") + Name);
        if (B) {
            Main.Window().StatusPanel(3)->clear();
            NoErrorBox(Answering([&] { B->click(); }), Name);
            CheckExport(Main, Name, Started);
        }
    }
    Main.Toolbox().Core().SetCurrPage(Toolbox::tabRPS);
    QApplication::processEvents();
    auto* Print = Main.AdaTable().findChild<QPushButton*>("bDruck");
    Check(Print && Print->isVisible(), "the position table shows no Drucken");
    if (Print) {
        NoErrorBox(Answering([&] { Print->click(); }, {PrintInto("Positionstabelle")}),
                   "Positionstabelle Drucken");
        CheckPdf(Outputs() + "/Positionstabelle.pdf", "Positionstabelle Drucken", Started);
    }
}

// The number and the extent of an STL file's triangles.
struct TStlFigure {
    size_t Triangles = 0;
    TSysPointStatRec Box;
};

TStlFigure StlFigure(const std::string& File) {
    TStlFigure F;
    TSysSTLReader Reader([&](TSysSTLReader& R) {
        ++F.Triangles;
        for (const TVector3D& P : {R.CurrFacet().A3(), R.CurrFacet().B3(), R.CurrFacet().C3()}) {
            F.Box.Add(P);
        }
    });
    Reader.Execute(File);
    return F;
}

// An STL that the window wrote (through its mesh converter) holds the fixture as the batch
// writes it: the batch's exporter's file of the same model has as many triangles over the same
// extent.
void StlAsTheBatch(const std::string& Entry, const std::string& File) {
    const std::string Batch = QDir::homePath().toStdString() + "/road/batch.stl";
    TQvViewExporter::Program()->SaveSTL(Batch, false);
    const TStlFigure W = StlFigure(File), B = StlFigure(Batch);
    std::string Extent;
    bool Same = W.Triangles == B.Triangles && B.Triangles > 0;
    for (int k = 0; k < 3; ++k) {
        Same = Same && std::abs(W.Box.MinVector()[k] - B.Box.MinVector()[k]) <= 0.1 &&
               std::abs(W.Box.MaxVector()[k] - B.Box.MaxVector()[k]) <= 0.1;
        Extent += " " + std::to_string(W.Box.MinVector()[k]) + ".." +
                  std::to_string(W.Box.MaxVector()[k]);
    }
    Step(Entry + ": " + std::to_string(W.Triangles) + " triangles," + Extent);
    Check(Same, Entry + " writes the fixture as the batch does: " + std::to_string(B.Triangles) +
                    " triangles there");
}

// The output menu's STL entries and the builder view's STL button on the built sample.
void StlOfTheWindow(TMainWindowParts& Main) {
    QToolButton* Button = nullptr;
    for (QWidget* W : QApplication::allWidgets()) {
        if (W->objectName() == "btnExportStl" && W->isVisible()) {
            Button = qobject_cast<QToolButton*>(W);
        }
    }
    Check(Button != nullptr, "the builder view shows its STL button");
    const struct {
        const char* Name;
        std::function<void()> Do;
    } Ways[] = {
        {"STL binär", [&] { Main.Window().Action(miStlBinary)->trigger(); }},
        {"STL Text", [&] { Main.Window().Action(miStlText)->trigger(); }},
        {"the view's STL button", [&] { Button ? Button->click() : void(); }},
    };
    for (const auto& W : Ways) {
        Main.Window().StatusPanel(3)->clear();
        NoErrorBox(Answering(W.Do), W.Name);
        const QString Written = Main.Window().StatusPanel(3)->text();
        Check(Written.startsWith("Export geschrieben: ") && Written.endsWith(".stl"),
              std::string(W.Name) + " names its file: " + Written.toStdString());
        if (Written.startsWith("Export geschrieben: ")) {
            StlAsTheBatch(W.Name, Written.mid(20).toStdString());
        }
    }
}

void Entries(TMainWindowParts& Main) {
    const std::string Sample = Shown();
    Step("the sample opened by name, without its results: " + std::to_string(Consoles()) +
         " consoles; F9");
    NoErrorBox(Answering([&] { Rebuild(Main); }), "F9");
    Check(Consoles() == 9, "F9 builds the sample's nine consoles: " + std::to_string(Consoles()));
    StlOfTheWindow(Main);
    Step("every entry on " + Sample);
    const std::vector<QAction*> All = AllEntries(Main);
    QAction* Quit = Main.Window().Action(miBeenden);
    for (QAction* A : All) {
        if (A->isSeparator() || A == Quit || A->text().isEmpty()) {
            continue;
        }
        const std::string Name = A->text().trimmed().toStdString();
        if (!A->isEnabled() || !A->isVisible()) {
            std::cout << "entry \"" << Name << "\": " << (A->isVisible() ? "disabled" : "hidden")
                      << std::endl;
            continue;
        }
        if (Shown() != Sample) {
            Main.Core().LadenProjekt(Sample);
            QTest::qWait(50);
        }
        // An export of a format already written names the same file again: only a fresh
        // message panel shows it acted.
        Main.Window().StatusPanel(3)->clear();
        const TState Before = StateOf(Main);
        const TSystem System = CurrentBaseModel() ? CurrentBaseModel()->System : sysStdBase;
        // whatever it opens is closed again: Escape, "Nein" to questions
        const auto Seen = Answering([&] { A->trigger(); }, {Press("Nein")});
        const TState After = StateOf(Main);
        std::string Did = Seen.empty() ? Difference(Before, After) : Seen[0].Line();
        if (Did.empty() && !ProgressShown.empty()) {
            Did = "a build's progress window";
        }
        if (Did.empty() && A->actionGroup() && A->isChecked()) {
            Did = "already the one chosen";
        }
        // a menu button opens its menu, which closes at once here
        if (Did.empty() && A->menu()) {
            Did = "its menu";
        }
        if (Did.empty() && A->toolTip().toStdString() == Sample) {
            Did = "the open design again";
        }
        if (Did.empty() && A == Main.Window().Action(tbStop)) {
            Did = "no build runs to stop";
        }
        if (Did.empty() && A == Main.Window().Action(miInvalidNames)) {
            Did = "nothing to delete: every recent file exists";
        }
        std::cout << "entry \"" << Name << "\": " << (Did.empty() ? "NOTHING" : Did) << std::endl;
        const QString Written = Main.Window().StatusPanel(3)->text();
        if (Written.startsWith("Export geschrieben: ")) {
            const QFileInfo File(Written.mid(20));
            Check(File.isFile() && File.size() > 0, Name + " names a file it did not write");
        }
        Check(!Did.empty(), "\"" + Name + "\" does nothing visible");
        NoErrorBox(Seen, Name);
        // a setting goes back to what it was, so that the next entries run as a user finds them
        if (A->isCheckable() && !A->actionGroup()) {
            Answering([&] { A->trigger(); }, {Press("Nein")});
        }
        if (CurrentBaseModel() && CurrentBaseModel()->System != System) {
            Answering([&] { Main.Window().Action(SystemMenuEntry(System))->trigger(); });
        }
        for (QWidget* W : QApplication::topLevelWidgets()) {
            if (W->isVisible() && !Before.Windows.count(W) && W != &Main.Window()) {
                W->close();
            }
        }
    }
    const auto Seen = Answering([&] { Quit->trigger(); }, {Press("Nein")});
    std::cout << "entry \"Beenden\": the window closes" << std::endl;
    EndPhase();
}

// The sample built, then every output entry tried as a user tries it and read back.
void OutputsPhase(TMainWindowParts& Main) {
    Step("the sample opened by name: F9");
    NoErrorBox(Answering([&] { Rebuild(Main); }), "F9");
    Check(Consoles() == 9, "F9 builds the sample's nine consoles: " + std::to_string(Consoles()));
    QDir().mkpath(QString::fromStdString(Outputs()));
    const std::vector<QAction*> All = AllEntries(Main);
    std::string CadStatus;
    for (const auto& [Name, Trial] : OutputTrials(Main, CadStatus)) {
        const auto A = std::find_if(All.begin(), All.end(), [&Name = Name](QAction* E) {
            return E->text().trimmed().toStdString() == Name && E->isVisible();
        });
        Check(A != All.end() && (*A)->isEnabled(), "no entry \"" + Name + "\" to try");
        if (A == All.end()) {
            continue;
        }
        Step(Name);
        Main.Window().StatusPanel(3)->clear();
        const QDateTime Started = QDateTime::currentDateTime().addSecs(-1);
        if (Trial.Before) {
            Trial.Before();
        }
        const auto Seen = Answering([&] { (*A)->trigger(); }, Trial.Answers);
        NoErrorBox(Seen, Name);
        if (Trial.After) {
            Trial.After(Seen, Started);
        }
    }
    Step("the view's and the position table's buttons");
    ViewAndTableButtons(Main);
    Answering([&] { Main.Window().Action(miBeenden)->trigger(); }, {Press("Nein")});
    EndPhase();
}

// ---- red -----------------------------------------------------------------------------------

// A design with an adaptation that no console can serve: after a rebuild the lamp, its hint, the
// status bar and the information list say which adaptation fails and why.
void Red(TMainWindowParts& Main) {
    Step("start: " + Shown());
    Step("rebuild (F9)");
    NoErrorBox(Answering([&] { Rebuild(Main); }), "rebuild");
    const std::string Shows = Lamp(Main);
    Step("lamp: " + Shows);
    Check(Main.Window().LampLit(TLamp::Red), "the lamp is red");
    const char* const Why = "Ada-04a: der Punkt liegt außerhalb der Reichweite der Konsolen";
    Check(Shows.find(Why) != std::string::npos, "the lamp's hint names the adaptation and why");
    const std::string Bar = Main.Window().StatusPanel(3)->text().toStdString();
    Step("status bar: " + Bar);
    Check(Bar.find("Ada-04a") != std::string::npos, "the status bar names the adaptation");
    const std::string Info = InformationList(Main);
    Check(Info.find(Why) != std::string::npos, "the information list names it: " + Info);
    if (const char* Dir = std::getenv("QV_ROAD_SHOTS")) {
        QTest::qWait(300);
        QProcess::execute("import", {"-window", "root", QString(Dir) + "/red.png"});
    }
    Check(!Main.Toolbox().frameGeometry().intersects(Main.Window().frameGeometry()),
          "the toolbox hides nothing of the main window: " + Frames(Main));
    Answering([&] { Main.Window().Action(miBeenden)->trigger(); }, {Press("Nein")});
    EndPhase();
}

// ---- marked --------------------------------------------------------------------------------

// The parts of the builder model the view draws marked, and those of failed consoles it still
// shows unmarked or exports.
struct TMarks {
    std::vector<std::string> Marked;
    int LeftShown = 0;
};

TMarks Marks() {
    TMarks R;
    TModelQv* M = TGlobalQv::Model();
    if (!M) {
        return R;
    }
    std::set<const TQvElement*> Failed;
    for (int i = 0; i < M->Konsolen().Count(); ++i) {
        auto* G = dynamic_cast<TQvAdaReferenceGroup*>(M->Konsolen().GetElement(i));
        const TQvAdaptation* A = G ? G->RefAda() : nullptr;
        if (A && A->Failed()) {
            G->ForEachElementDo([&](TQvElement& E) { Failed.insert(&E); }, true);
        }
    }
    for (TQvContainer* C : {&M->Konsolen(), &M->Adaptionen()}) {
        C->ForEachElementDo(
            [&](TQvElement& E) {
                const bool Hidden = E.Tagged(tgUnsichtbar);
                if (E.Tagged(tgHasCollision) && (!Hidden || E.Tagged(tgHasError))) {
                    R.Marked.push_back(E.Name());
                } else if (!E.IsContainer() && !Hidden && Failed.count(&E)) {
                    ++R.LeftShown;
                }
            },
            true);
    }
    return R;
}

// A design whose console runs into the workpiece: built, its colliding part drawn marked and
// nothing else of the failed console shown, the STEP export's report, and the design saved and
// opened again with its lamp red before any build.
void MarkedPhase(TMainWindowParts& Main) {
    Step("start: " + Shown());
    Step("rebuild (F9)");
    NoErrorBox(Answering([&] { Rebuild(Main); }), "rebuild");
    Step("lamp: " + Lamp(Main));
    Check(Main.Window().LampLit(TLamp::Red), "the lamp is red");
    const std::string Bar = Main.Window().StatusPanel(3)->text().toStdString();
    Step("status bar: " + Bar);
    Check(Bar.find("kollidiert mit dem Werkstück") != std::string::npos,
          "the status bar names the collision");
    const TMarks M = Marks();
    std::string Names;
    for (const std::string& N : M.Marked) {
        Names += " " + N;
    }
    Step("marked:" + Names + ", failed console parts shown: " + std::to_string(M.LeftShown));
    Check(!M.Marked.empty(), "the colliding part is drawn marked");
    Check(M.LeftShown == 0, "nothing else of the failed console stands in the view");
    if (const char* Dir = std::getenv("QV_ROAD_SHOTS")) {
        // the view turned to its oblique standard direction by its button, as one looks
        for (QAbstractButton* B : Main.Window().findChildren<QAbstractButton*>()) {
            if (B->text() == "P" && B->isVisible()) {
                QTest::mouseClick(B, Qt::LeftButton);
                break;
            }
        }
        QTest::qWait(800);
        QProcess::execute("import", {"-window", "root", QString(Dir) + "/marked.png"});
    }

    Step("Step Volumen");
    Main.Window().StatusPanel(3)->clear();
    NoErrorBox(Answering([&] { Main.Window().Action(miStepVolume)->trigger(); }), "STEP");
    const std::string Said = Main.Window().StatusPanel(3)->text().toStdString();
    Step("STEP: " + Said);
    Check(Said.starts_with("Export geschrieben: ") ||
              (Said.starts_with("Export nicht geschrieben: ") &&
               Said.find(" (") != std::string::npos),
          "the STEP export is written or says why: " + Said);

    Step("Speichern, then the design again from the recent files");
    NoErrorBox(Answering([&] { Main.Window().Action(miSpeichern)->trigger(); }), "Speichern");
    NoErrorBox(Answering([&] { Main.Window().Action(tbNewQVX)->trigger(); }, {Press("Nein")}),
               "New");
    const auto& Recent = Main.Window().RecentFileActions();
    Check(!Recent.empty(), "the design is a recent file");
    if (!Recent.empty()) {
        NoErrorBox(Answering([&] { Recent[0]->trigger(); }), "recent file");
        QTest::qWait(2500);
        Step("lamp: " + Lamp(Main));
        Check(!Main.Window().LampLit(TLamp::Green) && Main.Window().LampLit(TLamp::Red),
              "the design opened with its failed adaptation shows no green lamp");
    }
    Answering([&] { Main.Window().Action(miBeenden)->trigger(); }, {Press("Nein")});
    EndPhase();
}

// F9 twice on the design the phase started with, what each round showed judged; then the
// program ends.
void RebuildTwice(
    TMainWindowParts& Main,
    const std::function<void(const std::string& Round, const std::vector<TSeen>& Seen)>& Judge) {
    Step("start: " + Shown());
    for (const std::string Round : {"rebuild (F9)", "rebuild (F9) again"}) {
        Step(Round);
        Judge(Round, Answering([&] { Rebuild(Main); }));
    }
    Answering([&] { Main.Window().Action(miBeenden)->trigger(); }, {Press("Nein")});
    EndPhase();
}

// A design on a machine base, its first console shown by the editor as it opens: the window
// builds it whole, and again on the results its first build left.
void TwicePhase(TMainWindowParts& Main) {
    RebuildTwice(Main, [&](const std::string& Round, const std::vector<TSeen>& Seen) {
        NoErrorBox(Seen, Round);
        Step("lamp: " + Lamp(Main));
        Check(Main.Window().LampLit(TLamp::Green) && !Main.Window().LampLit(TLamp::Red),
              Round + ": the lamp is green");
    });
}

// A design on rails whose rails file has gone: each F9 says so in an error box, and the window
// stays for the next command.
void NoRailsPhase(TMainWindowParts& Main) {
    RebuildTwice(Main, [](const std::string& Round, const std::vector<TSeen>& Seen) {
        Check(std::any_of(Seen.begin(), Seen.end(),
                          [](const TSeen& S) {
                              return S.IsError() &&
                                     S.Text.find("Schienen.txt") != std::string::npos;
                          }),
              Round + ": an error box names the rails file");
    });
}

// ---- a designer's day ----------------------------------------------------------------------
// Only what a designer does: clicks at the widgets' places and keys on the widgets that have
// the focus, the menus opened from their tool buttons.

std::string DayName() {
    return Work() + "/tag/Tag.qvx";
}

QWidget* AdaPage(TMainWindowParts& Main) {
    return Main.Toolbox().Page(Toolbox::tabAda);
}

template <class T> T* AdaField(TMainWindowParts& Main, const char* Name) {
    QWidget* Page = AdaPage(Main);
    return Page ? Page->findChild<T*>(Name) : nullptr;
}

// The toolbox's page shown by a click on its tab button.
void ClickPage(TMainWindowParts& Main, Toolbox::TPage Page) {
    const int Index = Main.Toolbox().Pages()->indexOf(Main.Toolbox().Page(Page));
    QToolButton* Tab = Main.Toolbox().TabRows()->Button(Index);
    QTest::mouseClick(Tab, Qt::LeftButton);
    QTest::qWait(200);
}

// The entry clicked in its menu, which a click on the menu's tool button opens; While runs
// while the menu shows (a picture of it); without an entry the menu is closed by Escape.
void ClickMenuEntry(TMainWindowParts& Main, TGestalterControl Menu, QAction* Entry,
                    const std::function<void(QMenu&)>& While = {}) {
    QWidget* Button = Main.Window().ToolBar()->widgetForAction(Main.Window().Action(Menu));
    QTimer::singleShot(500, [Entry, While] {
        auto* M = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        Check(M != nullptr, "the menu opens");
        if (!M) {
            return;
        }
        if (While) {
            While(*M);
        }
        if (Entry && Entry->isEnabled()) {
            QTest::mouseClick(M, Qt::LeftButton, {}, M->actionGeometry(Entry).center());
        } else {
            QTest::keyClick(M, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(Button, Qt::LeftButton);
    QTest::qWait(100);
}

void Picture(const std::string& Name) {
    if (const char* Dir = std::getenv("QV_ROAD_SHOTS")) {
        QTest::qWait(300);
        const std::string File = std::string(Dir) + "/" + Name + ".png";
        QProcess::execute("import", {"-window", "root", QString::fromStdString(File)});
        std::cout << "  picture: " << File << std::endl;
    }
}

// A line edit of the editor: clicked, emptied by keys, the text typed, left with Tab; no wait.
void TypeInto(QLineEdit* Edit, const QString& Text) {
    Check(Edit != nullptr && Edit->isVisible(), "the editor shows the field");
    if (!Edit) {
        return;
    }
    QTest::mouseClick(Edit, Qt::LeftButton);
    // the click gives the field the keys; a designer sees the cursor there before typing
    Check(QTest::qWaitFor([&] { return Edit->hasFocus(); }, 2000),
          "a click into " + Edit->objectName().toStdString() + " gives it the keys");
    QTest::keyClick(Edit, Qt::Key_End);
    QTest::keyClick(Edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Tab);
}

// The list opened by a click on the combo and the row clicked in it.
// Xvfb runs no window manager: when a window above the main window closes, nobody gives the
// main window its activation back, as a desktop would.
void Activate(QWidget* W) {
    QWidget* Top = W->window();
    if (QApplication::activeWindow() != Top) {
        Top->activateWindow();
        Check(QTest::qWaitForWindowActive(Top, 5000),
              "the window " + Top->windowTitle().toStdString() + " is active again");
    }
}

void ChooseFromList(QComboBox* Combo, int Row, const std::string& Shot = {}) {
    Activate(Combo);
    QTest::mouseClick(Combo, Qt::LeftButton);
    QAbstractItemView* List = Combo->view();
    Check(QTest::qWaitFor([&] { return List->isVisible(); }, 2000),
          "the list of " + Combo->objectName().toStdString() + " opens");
    // the list takes no release that comes as soon as it shows
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    if (!Shot.empty()) {
        Picture(Shot);
    }
    const QModelIndex Item = Combo->model()->index(Row, 0);
    List->scrollTo(Item);
    const QPoint At = List->visualRect(Item).center();
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, At);
    // on a busy machine the release may still fall into the list's blocking time: click again
    if (!QTest::qWaitFor([&] { return !List->isVisible(); }, 2000)) {
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, At);
    }
    Check(QTest::qWaitFor([&] { return !List->isVisible(); }, 2000),
          "the list of " + Combo->objectName().toStdString() + " closes on the click");
}

// The builder's view the main window shows: its drawing panel and tool bar are docked there.
TViewerFormGui* ShownView(TMainWindowParts& Main) {
    for (QWidget* W : QApplication::allWidgets()) {
        auto* V = dynamic_cast<TViewerFormGui*>(W);
        if (V && V->GLPanel() && V->GLPanel()->isVisible() &&
            V->GLPanel()->window() == &Main.Window()) {
            return V;
        }
    }
    return nullptr;
}

// The shown view draws: a black view has a colour or two, the frame, the workpiece and the grid
// many.
void CheckViewDraws(TMainWindowParts& Main, const std::string& Where) {
    TViewerFormGui* View = ShownView(Main);
    Check(View != nullptr, "a view is shown " + Where);
    if (!View) {
        return;
    }
    const QImage Drawn = View->GLPanel()->grab().toImage();
    std::set<QRgb> Colours;
    for (int y = 0; y < Drawn.height(); y += 4) {
        for (int x = 0; x < Drawn.width(); x += 4) {
            Colours.insert(Drawn.pixel(x, y));
        }
    }
    Check(Colours.size() > 20,
          "the view " + Where + " draws: " + std::to_string(Colours.size()) + " colours");
}

// A button of the shown view's tool bar.
QToolButton* ViewButton(TMainWindowParts& Main, const char* Name) {
    TViewerFormGui* V = ShownView(Main);
    return V && V->TopPanel() ? V->TopPanel()->findChild<QToolButton*>(Name) : nullptr;
}

// Clicks over the view's drawing panel until one enters a point into the measuring window:
// a click on the workpiece; the point entered.
// Places: where to click, in sixteenths of the panel's width and height; a grid over the
// middle without.
bool PickOnWorkpiece(TMainWindowParts& Main, TVector3D& Picked,
                     std::vector<std::pair<int, int>> Places = {}) {
    TViewerFormGui* View = ShownView(Main);
    QWidget* Panel = View ? View->GLPanel() : nullptr;
    TMeasureForm* Measure = MeasureForm();
    if (!Panel || !Measure) {
        return false;
    }
    if (Places.empty()) {
        for (int i = 4; i <= 12; i += 2) {
            for (int j = 4; j <= 12; j += 2) {
                Places.emplace_back(i, j);
            }
        }
    }
    const int W = Panel->width(), H = Panel->height();
    for (const auto& [i, j] : Places) {
        {
            const TVector3D Before = Measure->V2();
            const int Count = Measure->Idx();
            QTest::mouseClick(Panel, Qt::LeftButton, {}, QPoint(W * i / 16, H * j / 16));
            // a click counts once the double click's wait is over
            if (QTest::qWaitFor(
                    [&] {
                        return Measure->Idx() != Count || Distance3D(Measure->V2(), Before) > 1e-6;
                    },
                    QApplication::doubleClickInterval() + 1500)) {
                Picked = Measure->V2();
                return true;
            }
        }
    }
    return false;
}

std::string Coords(const TVector3D& V) {
    return std::to_string(V[0]) + " " + std::to_string(V[1]) + " " + std::to_string(V[2]);
}

double Number(const QLineEdit* E) {
    return E ? E->text().toDouble() : NAN;
}

// Whether the editor's fields show a point.
std::function<bool(const TVector3D&)> PointShown(const QLineEdit* X, const QLineEdit* Y,
                                                 const QLineEdit* Z) {
    return [=](const TVector3D& P) {
        return std::fabs(Number(X) - P[0]) < 1e-3 && std::fabs(Number(Y) - P[1]) < 1e-3 &&
               std::fabs(Number(Z) - P[2]) < 1e-3;
    };
}

// Where the keys go: the widget with the focus, else the toolbox window.
QWidget* Focused(TMainWindowParts& Main) {
    QWidget* W = QApplication::focusWidget();
    return W ? W : &Main.Toolbox();
}

// The keys right after the take-over, the focus still in the measuring window: Ctrl+Z puts the
// point before back in every field, Ctrl+Y the taken one, as with any edit.
void TakeOverUndone(TMainWindowParts& Main, QWidget* Measuring,
                    const std::function<bool(const TVector3D&)>& At, const TVector3D& Before,
                    const TVector3D& Taken) {
    Step("the take-over undone and done again");
    Check(Distance3D(Before, Taken) > 1e-3, "the take-over changed the point");
    // the question's box gone, the window manager gives the measuring window the keys again
    Activate(Measuring);
    const auto Keys = [&] {
        QWidget* W = QApplication::focusWidget();
        return W ? W : Measuring;
    };
    auto* Undo = Main.Window().Action(miUndo);
    Check(QTest::qWaitFor([&] { return Undo->isEnabled(); }, 5000),
          "Bearbeiten's undo entry is enabled after the take-over");
    NoErrorBox(Answering([&] { QTest::keyClick(Keys(), Qt::Key_Z, Qt::ControlModifier); }),
               "Ctrl+Z after the take-over");
    Check(QTest::qWaitFor([&] { return At(Before); }, 5000),
          "Ctrl+Z puts the point before the take-over back");
    // the undo gives the field its focus back in the toolbox, which Xvfb leaves inactive
    Activate(Measuring);
    NoErrorBox(Answering([&] { QTest::keyClick(Keys(), Qt::Key_Y, Qt::ControlModifier); }),
               "Ctrl+Y after the take-over's undo");
    Check(QTest::qWaitFor([&] { return At(Taken); }, 5000),
          "Ctrl+Y takes the measured point over again");
}

void Day(TMainWindowParts& Main) {
    Step("start: " + Shown());
    Step("New");
    NoErrorBox(Answering(
                   [&] {
                       QTest::mouseClick(
                           Main.Window().ToolBar()->widgetForAction(Main.Window().Action(tbNewQVX)),
                           Qt::LeftButton);
                   },
                   {Press("Nein")}),
               "New");
    Check(Shown().find("unbenannt.qvx") != std::string::npos, "New gives unbenannt.qvx");

    Step("a workpiece through the faces page");
    ClickPage(Main, Toolbox::tabFaces);
    auto* Add = qobject_cast<QAbstractButton*>(Main.Toolbox().Control(Toolbox::bFacesAdd));
    NoErrorBox(Answering([&] { QTest::mouseClick(Add, Qt::LeftButton); },
                         {TypeFileName(Work() + "/Blech.stp")}),
               "faces");
    Check(CurrentBaseModel() && CurrentBaseModel()->FacePropList.Count() == 1,
          "the workpiece is in the design");

    Step("the first adaptation: a double click on the position table's empty row");
    ClickPage(Main, Toolbox::tabRPS);
    auto* Grid = Main.AdaTable().findChild<QTableView*>("AdaGrid");
    if (Grid) {
        DoubleClickEmptyRow(Grid);
    }
    const int First = CurrentBaseModel() ? CurrentBaseModel()->Adaptations().Count() : 0;
    Check(First == 1, "one adaptation: " + std::to_string(First));

    Step("the first adaptation typed near the workpiece's end, so that the view shows it there");
    ClickPage(Main, Toolbox::tabAda);
    NoErrorBox(Answering([&] {
                   TypeInto(AdaField<QLineEdit>(Main, "meX"), "600");
                   TypeInto(AdaField<QLineEdit>(Main, "meY"), "0");
                   TypeInto(AdaField<QLineEdit>(Main, "meZ"), "423");
                   QTest::qWait(1500);
               }),
               "the first adaptation's position");

    Step("the view's M: the measuring window");
    TViewerFormGui* View = ShownView(Main);
    Step("the view shown: " + (View ? View->windowTitle().toStdString() : std::string("none")));
    auto* M = ViewButton(Main, "btnMeasure");
    Check(M && M->isVisible() && M->isEnabled(), "the view offers M");
    if (M) {
        QTest::mouseClick(M, Qt::LeftButton);
    }
    QWidget* Measuring = MeasureWindowGui().data();
    Check(Measuring && Measuring->isVisible(), "M shows the measuring window");
    Check(Measuring && Measuring->windowTitle() == "Koordinaten- und Abstandsmessung",
          "the measuring window's caption");
    auto* Accept = Measuring ? Measuring->findChild<QPushButton*>("btnAccept") : nullptr;
    Check(Accept && Accept->isVisible() &&
              Accept->text() == QString::fromUtf8("Übernahme in die aktuelle Adaption"),
          "the measuring window offers the take-over");
    Check(Accept && Accept->toolTip().contains(QString::fromUtf8("neue Adaption")),
          "its hint names the new adaptation with Shift");

    Step("a point picked on the workpiece, taken into a new adaptation (Shift)");
    TVector3D P1, P2;
    const bool Picked = PickOnWorkpiece(Main, P1);
    Check(Picked, "a click on the workpiece enters a point into the measuring window");
    Step(Picked ? "picked " + Coords(P1) : std::string("no point picked on the workpiece"));
    Picture("day-measuring-window");
    if (Accept) {
        const auto Seen = Answering(
            [&] { QTest::mouseClick(Accept, Qt::LeftButton, Qt::ShiftModifier); }, {Press("Ja")});
        NoErrorBox(Seen, "the take-over into a new adaptation");
        Check(Asked(Seen, "neue Adaption mit den Koordinaten"), "Shift asks for a new adaptation");
        QTest::qWait(300);
    }
    const int Second = CurrentBaseModel() ? CurrentBaseModel()->Adaptations().Count() : 0;
    Check(Second == First + 1, "a new adaptation: " + std::to_string(Second));
    auto* X = AdaField<QLineEdit>(Main, "meX");
    auto* Y = AdaField<QLineEdit>(Main, "meY");
    auto* Z = AdaField<QLineEdit>(Main, "meZ");
    const auto At = PointShown(X, Y, Z);
    ClickPage(Main, Toolbox::tabAda);
    if (Picked) {
        Check(At(P1), "the new adaptation stands at the picked point");
    }

    Step("a second point into the current adaptation");
    const bool PickedAgain = Picked && PickOnWorkpiece(Main, P2);
    Check(PickedAgain, "a second click on the workpiece enters a point");
    Step(PickedAgain ? "picked " + Coords(P2) : std::string("no second point picked"));
    if (Accept) {
        const auto Seen =
            Answering([&] { QTest::mouseClick(Accept, Qt::LeftButton); }, {Press("Ja")});
        NoErrorBox(Seen, "the take-over into the current adaptation");
        Check(Asked(Seen, "Koordinaten der aktuellen Adaption"), "the current one is asked");
        QTest::qWait(300);
    }
    Check(CurrentBaseModel() && CurrentBaseModel()->Adaptations().Count() == Second,
          "no adaptation more");
    Check(PickedAgain && At(P2), "the current adaptation takes the second point");
    if (PickedAgain) {
        TakeOverUndone(Main, Measuring, At, P1, P2);
    }
    if (Measuring) {
        Measuring->close();
    }
    Activate(&Main.Window());

    Step("the Anlage list: a click moves the focus there, a key chooses, each kind once");
    auto* Kind = AdaField<QComboBox>(Main, "cbAnlageOrg");
    Check(Kind && Kind->isVisible(), "the editor shows the Anlage list");
    if (Kind) {
        ChooseFromList(Kind, Kind->currentIndex(), "day-kind-list");
        // the window's activation comes back from the X server, late on a busy machine
        Check(QTest::qWaitFor([&] { return QApplication::focusWidget() == Kind; }, 10000),
              "the click moved the focus into the list");
        NoErrorBox(Answering([&] { QTest::keyClick(Kind, Qt::Key_P); }), "the key P");
        Check(Kind->currentText() == "Punktanlage", "a key chooses from the list");
        for (int Row = 0; Row < Kind->count(); ++Row) {
            const QString Text = Kind->itemText(Row);
            const auto Seen = Answering([&] { ChooseFromList(Kind, Row); });
            NoErrorBox(Seen, "Anlage " + Text.toStdString());
            Check(Row == 0 || Kind->currentText() == Text, "the list chose " + Text.toStdString() +
                                                               ": " +
                                                               Kind->currentText().toStdString());
        }
        NoErrorBox(Answering([&] { ChooseFromList(Kind, Kind->findText("Punktanlage")); }),
                   "back to Punktanlage");
    }
    Step("the Spanner list: each kind once");
    auto* Clamp = AdaField<QComboBox>(Main, "cbSpannOrg");
    Check(Clamp && Clamp->isVisible() && Clamp->isEnabled(), "the editor offers the Spanner list");
    if (Clamp && Clamp->isEnabled()) {
        for (int Row = 0; Row < Clamp->count(); ++Row) {
            const QString Text = Clamp->itemText(Row);
            NoErrorBox(Answering([&] { ChooseFromList(Clamp, Row); }),
                       "Spanner " + Text.toStdString());
            Check(Clamp->currentText() == Text, "the list chose " + Text.toStdString());
        }
        NoErrorBox(Answering([&] { ChooseFromList(Clamp, 0); }), "back to Kniehebel");
    }

    Step("a designation and the coordinates typed quickly");
    NoErrorBox(Answering([&] {
                   TypeInto(AdaField<QLineEdit>(Main, "edBez"), "Halter links");
                   TypeInto(X, "120.5");
                   TypeInto(Y, "-40");
                   TypeInto(Z, "35.25");
               }),
               "typing");
    Check(X && X->text() == "120.5" && Y && Y->text() == "-40" && Z && Z->text() == "35.25",
          "every key typed stands");

    Step("F9 with the focus in the toolbox: the build");
    const std::string Before = Main.Window().StatusPanel(3)->text().toStdString();
    NoErrorBox(Answering([&] {
                   QTest::keyClick(Focused(Main), Qt::Key_F9);
                   if (QTest::qWaitFor([] { return Consoles() > 0; }, 60000)) {
                       // the lamp follows the build on its one-second timer
                       QTest::qWait(1500);
                   }
               }),
               "F9 in the toolbox");
    Check(Consoles() > 0, "F9 in the toolbox builds: " + std::to_string(Consoles()) +
                              " consoles, lamp " + Lamp(Main));
    Step("lamp: " + Lamp(Main) +
         ", status bar: " + Main.Window().StatusPanel(3)->text().toStdString() + ", Z " +
         (Z ? Z->text().toStdString() : std::string()));

    Step("an edit undone and done again");
    auto* Undo = Main.Window().Action(miUndo);
    auto* Redo = Main.Window().Action(miRedo);
    TypeInto(Z, "77");
    Check(QTest::qWaitFor([&] { return Undo->isEnabled(); }, 5000),
          "Bearbeiten's undo entry is enabled after the edit");
    auto* ViewUndo = ViewButton(Main, "btnUndo");
    Check(ViewUndo && ViewUndo->isEnabled(), "the view's undo arrow is enabled after the edit");
    ClickMenuEntry(Main, tbEdit, nullptr, [](QMenu&) { Picture("day-undo-entries"); });
    NoErrorBox(Answering([&] { QTest::keyClick(Focused(Main), Qt::Key_Z, Qt::ControlModifier); }),
               "Ctrl+Z");
    Check(Z && Z->text() == "35.25",
          "Ctrl+Z puts the value back: " + (Z ? Z->text().toStdString() : std::string()));
    Check(Redo->isEnabled(), "Bearbeiten's redo entry is enabled after the undo");
    NoErrorBox(Answering([&] { QTest::keyClick(Focused(Main), Qt::Key_Y, Qt::ControlModifier); }),
               "Ctrl+Y");
    Check(Z && Z->text() == "77", "Ctrl+Y does the edit again");
    NoErrorBox(Answering([&] { ClickMenuEntry(Main, tbEdit, Undo); }), "Bearbeiten undo");
    Check(Z && Z->text() == "35.25", "Bearbeiten's entry undoes too");
    NoErrorBox(Answering([&] { ClickMenuEntry(Main, tbEdit, Redo); }), "Bearbeiten redo");
    Check(Z && Z->text() == "77", "and its redo entry does it again");

    Step("the view's buttons explain themselves");
    for (const char* Name : {"BtnP", "BtnX", "BtnPM", "btnReset", "btnDruckA3", "btnJPEG"}) {
        auto* B = ViewButton(Main, Name);
        Check(B && !B->toolTip().isEmpty(), std::string("a tooltip for ") + Name);
    }

    Step("Save into a new folder");
    QDir().mkpath(QString::fromStdString(Work() + "/tag"));
    auto Seen = Answering(
        [&] {
            QTest::mouseClick(
                Main.Window().ToolBar()->widgetForAction(Main.Window().Action(tbSpeichern)),
                Qt::LeftButton);
        },
        {TypeFileName(DayName()), ReplaceYes()});
    NoErrorBox(Seen, "Save");
    Check(Shown() == DayName(), "saved as " + Shown());

    Step("a pending edit, then Beenden answered Ja");
    auto* Bez = AdaField<QLineEdit>(Main, "edBez");
    if (Bez) {
        QTest::mouseClick(Bez, Qt::LeftButton);
        QTest::keyClick(Bez, Qt::Key_End);
        QTest::keyClicks(Bez, " oben");
    }
    Seen = Answering([&] { ClickMenuEntry(Main, tbDatei, Main.Window().Action(miBeenden)); },
                     {Press("Ja")});
    Check(Asked(Seen, ChangeQuestion), "Beenden asks the change question");
    NoErrorBox(Seen, "Beenden");
    EndPhase();
}

// The day's design from the recent files: every value typed is there.
void DayAgain(TMainWindowParts& Main) {
    Step("start: " + Shown());
    QAction* Recent = nullptr;
    for (QAction* A : Main.Window().RecentFileActions()) {
        if (A->toolTip().toStdString() == DayName()) {
            Recent = A;
        }
    }
    Check(Recent != nullptr, "the recent files list the day's design");
    if (Recent) {
        NoErrorBox(Answering([&] { ClickMenuEntry(Main, tbDatei, Recent); }, {Press("Nein")}),
                   "recent file");
    }
    Check(Shown() == DayName(), "the day's design is open: " + Shown());
    TBaseModel* Model = CurrentBaseModel();
    Check(Model && Model->Adaptations().Count() == 2, "both adaptations are there");
    if (Model && Model->Adaptations().Count() == 2) {
        const auto& A = Model->Adaptations().Items(1);
        Check(A.Bez == "Halter links oben", "the designation typed: \"" + A.Bez + "\"");
        Check(A.X == "120.5" && A.Y == "-40" && A.Z == "77",
              "the coordinates typed: " + A.X + " " + A.Y + " " + A.Z);
        Check(A.Anlage == anPkt, "the kind chosen last");
        Check(A.Spanner == clKnieh, "the clamp chosen last");
    }
    Answering([&] { Main.Window().Action(miBeenden)->trigger(); }, {Press("Nein")});
    EndPhase();
}

// ---- a fitting piece under a flange ---------------------------------------------------------

// The highest point of the fitting piece under Root as the view draws it: its solid's shape, or
// its rough blocks where they are shown instead; NAN without a piece.
double PieceTop(TQvContainer& Root) {
    double Top = NAN;
    Root.ForEachElementDo(
        [&](TQvElement& E) {
            auto* Piece = dynamic_cast<TQvCustomPassstueck*>(&E);
            if (!Piece) {
                return;
            }
            for (TQvOccElement* Part : {Piece->Flex(), Piece->Mid(), Piece->Base()}) {
                if (Part && !Part->Tagged(tgUnsichtbar)) {
                    Top = std::isnan(Top) ? Part->MaxVector()[2]
                                          : std::max(Top, Part->MaxVector()[2]);
                }
            }
            TQvOccElement* Solid = Piece->Solid();
            if (!Solid || Solid->Tagged(tgUnsichtbar)) {
                return;
            }
            TOccObject* Shape = Solid->OccObject();
            const TSysPointStatRec Box = Shape ? Shape->GetTessBox() : TSysPointStatRec{};
            if (Box.Count() == 0) {
                return;
            }
            // drawn with the solid's placement, which stands upright here: the preview's shape
            // lies in the frame of the piece's foot, the build's where it stands
            const double Z = Solid->TM()[14] + Box.MaxVector()[2];
            Top = std::isnan(Top) ? Z : std::max(Top, Z);
        },
        true);
    return Top;
}

// Whether a message box showed while it lived; one shown and answered within a call seen after
// it.
class TBoxWatch : public QObject {
public:
    TBoxWatch() { QApplication::instance()->installEventFilter(this); }
    ~TBoxWatch() override { QApplication::instance()->removeEventFilter(this); }
    bool Shown = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        Shown = Shown || (Event->type() == QEvent::Show && dynamic_cast<TMessageBoxForm*>(Watched));
        return false;
    }
};

// A fitting piece shown as its blank: its rough blocks, uncut.
bool BlankShown(TQvContainer& Root) {
    bool Shown = false;
    Root.ForEachElementDo(
        [&](TQvElement& E) {
            if (auto* Piece = dynamic_cast<TQvCustomPassstueck*>(&E)) {
                for (TQvOccElement* Part : {Piece->Flex(), Piece->Mid(), Piece->Base()}) {
                    Shown = Shown || (Part && !Part->Tagged(tgUnsichtbar));
                }
            }
        },
        true);
    return Shown;
}

// The cast cover's flange lies flat, its underside at z 427.19; a new adaptation's pin under
// it with the fitting piece "Maximal" a new adaptation has, 20 mm inside the flange's edge. The
// piece that carries the default clamp is 225 mm long and reaches under the whole flange: in the
// preview and after the build it ends below the pin's collar, as the build cuts it.
void Flange(TMainWindowParts& Main) {
    Step("start: " + Shown());
    NoErrorBox(Answering([&] { Trigger(Main, tbNewQVX); }, {Press("Nein")}), "New");
    ClickPage(Main, Toolbox::tabFaces);
    auto* Add = qobject_cast<QAbstractButton*>(Main.Toolbox().Control(Toolbox::bFacesAdd));
    NoErrorBox(Answering([&] { QTest::mouseClick(Add, Qt::LeftButton); },
                         {TypeFileName(Work() + "/Deckel.stp")}),
               "faces");
    Step("the first adaptation, typed under the flange along +Z");
    ClickPage(Main, Toolbox::tabRPS);
    if (auto* Grid = Main.AdaTable().findChild<QTableView*>("AdaGrid")) {
        DoubleClickEmptyRow(Grid);
    }
    ClickPage(Main, Toolbox::tabAda);
    NoErrorBox(Answering([&] {
                   TypeInto(AdaField<QLineEdit>(Main, "meX"), "-58.7");
                   TypeInto(AdaField<QLineEdit>(Main, "meY"), "0");
                   TypeInto(AdaField<QLineEdit>(Main, "meZ"), "427.2");
                   TypeInto(AdaField<QLineEdit>(Main, "meV"), "0");
                   TypeInto(AdaField<QLineEdit>(Main, "meW"), "1");
               }),
               "the adaptation under the flange");
    auto* Pass = AdaField<QComboBox>(Main, "cbPassOrg");
    Check(Pass && Pass->currentText() == "Maximal", "a new adaptation's fitting piece: Maximal");
    double Preview = NAN;
    Check(QTest::qWaitFor(
              [&] {
                  // the preview's tree stands at the adaptation's point once it is loaded
                  TQvTreeContainer* Tree = Main.IndividualBuilder().IC().CurrIndicons();
                  auto* Point = Tree ? dynamic_cast<TQvRefPunkt*>(Tree->First()) : nullptr;
                  if (!Point || Distance3D(Point->MinVector(), TVector3D{-58.7, 0, 427.2}) > 1e-3) {
                      return false;
                  }
                  Preview = PieceTop(*Tree);
                  return !std::isnan(Preview);
              },
              20000),
          "the preview shows the fitting piece at the adaptation's point");
    Step("the preview's fitting piece ends at z " + std::to_string(Preview));
    Check(Preview < 427.19, "the preview's fitting piece stands below the flange");
    if (auto* Oblique = ViewButton(Main, "BtnP")) {
        QTest::mouseClick(Oblique, Qt::LeftButton);
    }
    Picture("flange-preview");

    Step("F9");
    NoErrorBox(Answering([&] {
                   QTest::keyClick(Focused(Main), Qt::Key_F9);
                   if (QTest::qWaitFor([] { return Consoles() > 0; }, 60000)) {
                       QTest::qWait(1500);
                   }
               }),
               "F9");
    Step("lamp: " + Lamp(Main) + ", " + Main.Window().StatusPanel(3)->text().toStdString());
    double Built = NAN;
    Check(QTest::qWaitFor(
              [&] {
                  TModelQv* Model = TGlobalQv::Model();
                  Built = Model ? PieceTop(Model->Adaptionen()) : NAN;
                  return !std::isnan(Built);
              },
              20000),
          "the build shows the fitting piece");
    Step("the built fitting piece ends at z " + std::to_string(Built));
    Check(std::fabs(Built - Preview) < 0.01,
          "the build's fitting piece ends where the preview's does");
    Picture("flange-built");

    Step("a kind whose fitting piece the preview cannot make: Voreinweiser");
    auto* Kind = AdaField<QComboBox>(Main, "cbAnlageOrg");
    const int Row = Kind ? Kind->findText("Voreinweiser") : -1;
    Check(Row >= 0, "the Anlage list offers Voreinweiser");
    if (Row >= 0) {
        TBoxWatch Boxes;
        const auto Seen = Answering([&] {
            ChooseFromList(Kind, Row);
            // the box comes from the preview's load, which has ended once it is seen
            if (!QTest::qWaitFor([&] { return Boxes.Shown; }, 20000)) {
                Step("no box about the fitting piece");
            }
        });
        Check(Asked(Seen, "Basis-Solid konnte nicht erzeugt werden"),
              "the preview names the piece it could not make");
        TQvTreeContainer* Tree = Main.IndividualBuilder().IC().CurrIndicons();
        Check(Tree && !BlankShown(*Tree),
              "the piece left out as the build leaves it, not shown as its uncut blank");
    }

    Step("the position table beside the view");
    ClickPage(Main, Toolbox::tabRPS);
    CheckViewDraws(Main, "beside the position table");
    Picture("flange-position-table");
    Answering([&] { Main.Window().Action(miBeenden)->trigger(); }, {Press("Nein")});
    EndPhase();
}

// ---- a point on a frame of a multi-frame design --------------------------------------------

std::string CurrentDesign() {
    TSysProjectManager* P = GlobalProjectManager();
    return P && P->CurrItem() ? ExtractFileName(P->CurrItem()->FileName()) : std::string();
}

// With M down, a click on the other frame's top beam farthest from the second frame, beside the
// plate, where the pick finds no point: the frame the designer works on stays the current one.
void FirstFramesBeamClicked(TMainWindowParts& Main, TMFMFGui& Frames) {
    Step("a measuring click on the first frame's beam");
    TQvElement* Beam = nullptr;
    std::function<void(const TModelTreeNode::TList&)> Find = [&](const auto& Nodes) {
        for (const auto& N : Nodes) {
            auto* Frame = dynamic_cast<TModelQv*>(N->Data);
            if (Frame && N->Text.find("mehrfach-platte-1") != std::string::npos) {
                Frame->Aufbau().ForEachElementDo(
                    [&](TQvElement& E) {
                        const auto Key = [](TQvElement& B) {
                            return std::pair(B.MaxVector()[2], -B.Center()[0]);
                        };
                        if (E.ChildCount() == 0 && (!Beam || Key(E) > Key(*Beam))) {
                            Beam = &E;
                        }
                    },
                    true);
            }
            Find(N->Children);
        }
    };
    Find(Frames.MF().TreeNodes());
    Check(Beam != nullptr, "the first frame has beams");
    QWidget* Panel = Frames.GLPanel();
    TMeasureForm* Measure = MeasureForm();
    if (!Beam || !Measure) {
        return;
    }
    // the drawing's coordinates count from the panel's foot
    const TVector3D At = Frames.MF().DrawKernel().R3ToView(Beam->Center());
    const QPoint Click(static_cast<int>(At[0]), Panel->height() - static_cast<int>(At[1]));
    Step("the beam " + Beam->Name() + " at " + Coords(Beam->Center()) + ", clicked at " +
         std::to_string(Click.x()) + " " + std::to_string(Click.y()));
    const int Count = Measure->Idx();
    const TVector3D Before = Measure->V2();
    NoErrorBox(Answering([&] {
                   QTest::mouseClick(Panel, Qt::LeftButton, {}, Click);
                   QTest::qWait(QApplication::doubleClickInterval() + 1000);
               }),
               "the click on the beam");
    Check(Measure->Idx() == Count && Distance3D(Measure->V2(), Before) < 1e-6,
          "the beam gives no point");
    Check(CurrentDesign() == "mehrfach-platte-2.qvx",
          "a click that gives no point leaves the current frame: " + CurrentDesign());
}

// The multi-frame design opened by the script: the frames' view from Bearbeiten, the second
// frame clicked in its tree, and there a point picked on the workpiece with the measuring
// window into a new adaptation of that frame's design; a second point into the same
// adaptation, and an edit of it undone by Ctrl+Z.
void MultiFrame(TMainWindowParts& Main) {
    Step("start: " + Shown());
    NoErrorBox(Answering([&] {
                   ClickMenuEntry(Main, tbEdit, Main.Window().Action(miRahmenBearbeiten));
                   QTest::qWait(1500);
               }),
               "Rahmen bearbeiten");
    TMFMFGui* Frames = nullptr;
    for (QWidget* W : QApplication::allWidgets()) {
        if (auto* V = dynamic_cast<TMFMFGui*>(W); V && V->GLPanel() && V->GLPanel()->isVisible()) {
            Frames = V;
        }
    }
    Check(Frames != nullptr && ShownView(Main) == Frames,
          "Rahmen bearbeiten shows the frames' view");
    if (!Frames) {
        EndPhase();
        return;
    }
    QTreeWidgetItem* Second = nullptr;
    for (QTreeWidgetItemIterator It(Frames->TreeView); *It; ++It) {
        if ((*It)->text(0).contains("mehrfach-platte-2")) {
            Second = *It;
        }
    }
    Check(Second != nullptr, "the frames' tree names the second frame");
    if (!Second) {
        EndPhase();
        return;
    }
    Frames->TreeView->scrollToItem(Second);
    NoErrorBox(Answering([&] {
                   QTest::mouseClick(Frames->TreeView->viewport(), Qt::LeftButton, {},
                                     Frames->TreeView->visualItemRect(Second).center());
                   QTest::qWait(500);
               }),
               "the second frame");
    Check(QTest::qWaitFor([] { return CurrentDesign() == "mehrfach-platte-2.qvx"; }, 5000),
          "the click on the second frame makes its design the current one: " + CurrentDesign());
    TBaseModel* Frame = CurrentBaseModel();
    const int Before = Frame ? Frame->Adaptations().Count() : 0;
    // seen from above, the plate fills the view
    if (auto* Above = ViewButton(Main, "BtnZ")) {
        QTest::mouseClick(Above, Qt::LeftButton);
        QTest::qWait(500);
    }

    auto* M = ViewButton(Main, "btnMeasure");
    Check(M && M->isVisible() && M->isEnabled(), "the frames' view offers M");
    if (M) {
        QTest::mouseClick(M, Qt::LeftButton);
    }
    QWidget* Measuring = MeasureWindowGui().data();
    auto* Accept = Measuring ? Measuring->findChild<QPushButton*>("btnAccept") : nullptr;
    Check(Accept && Accept->isVisible(), "M shows the measuring window with its take-over");
    FirstFramesBeamClicked(Main, *Frames);
    TVector3D P1, P2;
    // seen from above: the plate inside the frame, beside its beams
    const bool Picked = PickOnWorkpiece(Main, P1, {{10, 9}, {9, 9}, {11, 9}});
    Check(Picked, "a click on the workpiece in the frames' view enters a point");
    Step(Picked ? "picked " + Coords(P1) : std::string("no point picked"));
    Picture("frames-measuring-window");
    if (Picked && Accept) {
        const auto Seen = Answering(
            [&] { QTest::mouseClick(Accept, Qt::LeftButton, Qt::ShiftModifier); }, {Press("Ja")});
        NoErrorBox(Seen, "the take-over into a new adaptation");
        QTest::qWait(300);
    }
    Check(CurrentDesign() == "mehrfach-platte-2.qvx" && CurrentBaseModel() == Frame,
          "the second frame's design stays the current one: " + CurrentDesign());
    Check(Frame && Frame->Adaptations().Count() == Before + 1,
          "the new adaptation lands on the second frame: " +
              std::to_string(Frame ? Frame->Adaptations().Count() : 0) + " adaptations");
    ClickPage(Main, Toolbox::tabAda);
    auto* X = AdaField<QLineEdit>(Main, "meX");
    auto* Y = AdaField<QLineEdit>(Main, "meY");
    auto* Z = AdaField<QLineEdit>(Main, "meZ");
    const auto At = PointShown(X, Y, Z);
    Check(Picked && At(P1), "the new adaptation stands at the picked point");

    Step("a second point into the current adaptation");
    // the new adaptation is shown in its preview, where M measures on the workpiece too
    if (auto* Again = ViewButton(Main, "btnMeasure"); Again && !Again->isChecked()) {
        QTest::mouseClick(Again, Qt::LeftButton);
    }
    const bool PickedAgain = Picked && PickOnWorkpiece(Main, P2);
    Check(PickedAgain && Distance3D(P1, P2) > 1e-3, "a second, other point is picked");
    if (PickedAgain && Accept) {
        NoErrorBox(Answering([&] { QTest::mouseClick(Accept, Qt::LeftButton); }, {Press("Ja")}),
                   "the take-over into the current adaptation");
        QTest::qWait(300);
    }
    Check(PickedAgain && At(P2), "the current adaptation takes the second point");
    if (PickedAgain) {
        TakeOverUndone(Main, Measuring, At, P1, P2);
    }
    if (Measuring) {
        Measuring->close();
    }
    Activate(&Main.Window());
    Step("an edit of the frame's adaptation undone");
    const QString Taken = X ? X->text() : QString();
    TypeInto(X, "123");
    auto* Undo = Main.Window().Action(miUndo);
    Check(QTest::qWaitFor([&] { return Undo->isEnabled(); }, 5000),
          "Bearbeiten's undo entry is enabled after the edit");
    NoErrorBox(Answering([&] { QTest::keyClick(Focused(Main), Qt::Key_Z, Qt::ControlModifier); }),
               "Ctrl+Z");
    Check(X && X->text() == Taken,
          "Ctrl+Z puts the taken point back: " + (X ? X->text().toStdString() : std::string()));
    Check(Frame && Frame->Adaptations().Count() == Before + 1 && CurrentBaseModel() == Frame,
          "the adaptation stays on the second frame");
    Answering([&] { Main.Window().Action(miBeenden)->trigger(); }, {Press("Nein")});
    EndPhase();
}

// ---- close ---------------------------------------------------------------------------------

// The close of the window's title bar: the window manager's WM_DELETE_WINDOW, sent by a client
// of its own as the window manager sends it.
void WindowManagerClose(QWidget& Window) {
    xcb_connection_t* C = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(C)) {
        Check(false, "no connection to the X server for the close");
        xcb_disconnect(C);
        return;
    }
    auto Atom = [C](const char* Name) {
        xcb_intern_atom_reply_t* R = xcb_intern_atom_reply(
            C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
        const xcb_atom_t A = R ? R->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(R);
        return A;
    };
    xcb_client_message_event_t E{};
    E.response_type = XCB_CLIENT_MESSAGE;
    E.format = 32;
    E.window = static_cast<xcb_window_t>(Window.winId());
    E.type = Atom("WM_PROTOCOLS");
    E.data.data32[0] = Atom("WM_DELETE_WINDOW");
    E.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(C, 0, E.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&E));
    xcb_flush(C);
    xcb_disconnect(C);
}

bool BuildProgressShows() {
    for (QWidget* W : QApplication::topLevelWidgets()) {
        if (dynamic_cast<TProgressView*>(W) && W->isVisible()) {
            return true;
        }
    }
    return false;
}

bool BuilderLogHas(const std::string& Text) {
    if (!TBuilderLogForm::HasInstance()) {
        return false;
    }
    const auto& List = TBuilderLogForm::Instance().List();
    return std::any_of(List.begin(), List.end(), [&](const auto& Item) {
        return Item->Msg().find(Text) != std::string::npos;
    });
}

// A run closed by the window manager while its progress window shows: the run broken off
// (BrokenOff tells), the change question asked as any close asks it and answered Nein, the
// program ended and the design not saved over. The other boxes the run shows are closed.
void CloseDuring(TMainWindowParts& Main, const std::string& What, const std::function<void()>& Run,
                 const std::function<bool()>& BrokenOff) {
    const std::string File = Shown();
    Step("start: " + File);
    const std::string Before = ReadText(File);
    int Sent = 0;
    QElapsedTimer SinceSent;
    QTimer Poll;
    // The run lets events through when its window shows, a second or two before its end. A
    // close that comes while one of its boxes is open is dropped, as with every modal box: it
    // is sent again.
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        if (BuildProgressShows() && !QApplication::activeModalWidget() &&
            (Sent == 0 || SinceSent.elapsed() > 300)) {
            if (Sent++ == 0) {
                Step("the window manager closes the window");
            }
            SinceSent.start();
            WindowManagerClose(Main.Window());
        }
    });
    Poll.start();
    const QPointer<QWidget> Window = &Main.Window();
    const TAnswer No = [](QWidget& W) {
        return Describe(W).Text.find(ChangeQuestion) != std::string::npos && Press("Nein")(W);
    };
    const auto Seen = Answering(
        [&] {
            Step(What);
            Run();
            Check(QTest::qWaitFor([&] { return !Window || !Window->isVisible(); }, 120000),
                  "the window closes");
        },
        std::vector<TAnswer>(50, No));
    Poll.stop();
    Check(Sent > 0, "the close came while the run's window showed");
    Check(BrokenOff(), "the run was broken off");
    Check(Asked(Seen, ChangeQuestion), "the change question is asked");
    NoErrorBox(Seen, "close");
    Check(ReadText(File) == Before, "the design is not saved over");
    EndPhase();
}

void ClosePhase(TMainWindowParts& Main) {
    CloseDuring(
        Main, "full rebuild (Shift+F9)",
        [&] { QTest::keyClick(&Main.Window(), Qt::Key_F9, Qt::ShiftModifier); },
        [] { return BuilderLogHas(TQBMF::BreakText); });
}

// The builder's multi-page printout of every reference view (its context menu's entry), its
// progress window the build's. A printout broken off writes no PDF.
void ClosePrintPhase(TMainWindowParts& Main) {
    Step("the sample built: F9");
    NoErrorBox(Answering([&] { Rebuild(Main); }), "F9");
    const QString Pdf = QString::fromStdString(AppTempDir() + "/Print/Temp.pdf");
    QFile::remove(Pdf);
    QAction* Print = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets()) {
        for (QAction* A : W->findChildren<QAction*>()) {
            if (A->text() == "alle RP-Ansichten") {
                Print = A;
            }
        }
    }
    Check(Print != nullptr, "no entry \"alle RP-Ansichten\"");
    if (!Print) {
        EndPhase();
        return;
    }
    CloseDuring(
        Main, "print alle RP-Ansichten", [&] { Print->trigger(); },
        [&] { return !QFile::exists(Pdf); });
}

} // namespace

int main(int argc, char** argv) {
    std::string Phase = argc > 1 ? argv[1] : "";
    std::vector<char*> Args = {argv[0]};
    for (int i = 2; i < argc; ++i) {
        Args.push_back(argv[i]);
    }
    Args.push_back(nullptr);
    int N = static_cast<int>(Args.size()) - 1;
    if (Phase == "road") {
        ProgramDriver() = Road;
    } else if (Phase == "again") {
        ProgramDriver() = Again;
    } else if (Phase == "entries") {
        ProgramDriver() = Entries;
    } else if (Phase == "outputs") {
        ProgramDriver() = OutputsPhase;
    } else if (Phase == "red") {
        ProgramDriver() = Red;
    } else if (Phase == "marked") {
        ProgramDriver() = MarkedPhase;
    } else if (Phase == "twice") {
        ProgramDriver() = TwicePhase;
    } else if (Phase == "norails") {
        ProgramDriver() = NoRailsPhase;
    } else if (Phase == "day") {
        ProgramDriver() = Day;
    } else if (Phase == "dayagain") {
        ProgramDriver() = DayAgain;
    } else if (Phase == "frames") {
        ProgramDriver() = MultiFrame;
    } else if (Phase == "flange") {
        ProgramDriver() = Flange;
    } else if (Phase == "close") {
        ProgramDriver() = ClosePhase;
    } else if (Phase == "closeprint") {
        ProgramDriver() = ClosePrintPhase;
    } else {
        std::cerr << "usage: window_road "
                     "road|again|entries|outputs|red|marked|twice|norails|day|dayagain|frames|"
                     "flange|close|"
                     "closeprint "
                     "[program arguments]\n";
        return 2;
    }
    const int Code = QvTessaroMain(N, Args.data());
    std::cout << "exit code " << Code << ", failures " << Failures << std::endl;
    return Code != 0 ? Code : (Failures == 0 ? 0 : 10);
}
