// Tests of the Qt UI hook: shortcuts end in the program's message box; loop and timers; Qt's
// dialogs answered where nobody can answer them.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "FMessageBox.h"
#include "SysPrintTarget.h"
#include "SysUiHook.Gui.h"

namespace {
struct TInstalled {
    TInstalled() { InstallQtUiHook(); }
    ~TInstalled() { UninstallQtUiHook(); }
};

void ClickWhenShown(std::function<QPushButton*(TMessageBoxForm&)> pick, std::string* title) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (auto* form = dynamic_cast<TMessageBoxForm*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            *title = form->windowTitle().toStdString();
            pick(*form)->click();
        }
    });
    timer->start(5);
}
} // namespace

TEST(QtUiHook, ShortcutsAndPlainQuestionsUseTheMessageBox) {
    TInstalled installed;
    std::string title;
    ClickWhenShown([](TMessageBoxForm& f) { return f.bAbort; }, &title);
    EXPECT_EQ(AskYesNoAbort("Weiter?"), 2);
    EXPECT_EQ(title, "Bestätigung");
    // a plain question keeps the caller's caption
    ClickWhenShown([](TMessageBoxForm& f) { return f.bYes; }, &title);
    EXPECT_TRUE(UiHook().AskYesNo("Übernehmen?", "Confirmation required"));
    EXPECT_EQ(title, "Confirmation required");
}

TEST(QtUiHook, TimersRunOnTheEventLoopAndTerminateEndsIt) {
    TInstalled installed;
    int ticks = 0;
    int id = 0;
    id = UiHook().StartTimer(10, [&] {
        if (++ticks == 3) {
            UiHook().StopTimer(id);
        }
    });
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 200) {
        UiHook().ProcessMessages();
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(UiHook().IsTerminating());
    UiHook().Terminate();
    EXPECT_TRUE(UiHook().IsTerminating());
    QTimer::singleShot(2000, [] { QCoreApplication::exit(99); }); // guard
    EXPECT_EQ(QCoreApplication::exec(), 0);                       // the queued quit ends the loop
}

// On a platform where nobody answers, Qt's dialogs take their default answers at once: the file
// and folder dialogs are cancelled (the print command's PDF among them), a question box gives
// its default button. A dialog left open would hold the test until its time limit; the watchdog
// closes it and says so.
TEST(UnattendedDialogs, FileDialogsAreCancelledAndQuestionsTakeTheirDefault) {
    bool heldOpen = false;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            heldOpen = true;
            w->close();
        }
    });
    watchdog.start(5000);
    TUnattendedDialogs unattended;
    EXPECT_TRUE(
        QFileDialog::getSaveFileName(nullptr, "Speichern", QDir::tempPath(), "*.pdf").isEmpty());
    EXPECT_TRUE(QFileDialog::getOpenFileName(nullptr, "Öffnen", QDir::tempPath()).isEmpty());
    EXPECT_TRUE(QFileDialog::getExistingDirectory(nullptr, "Ordner", QDir::tempPath()).isEmpty());
    TSysPrintTarget target;
    EXPECT_FALSE(target.Choose(nullptr, "Stückliste", QDir::tempPath().toStdString() + "/s.pdf"));
    EXPECT_EQ(QMessageBox::question(nullptr, "Frage", "Überschreiben?",
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
              QMessageBox::No);
    EXPECT_EQ(QMessageBox::question(nullptr, "Frage", "Weiter?", QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes),
              QMessageBox::Yes);
    EXPECT_FALSE(heldOpen) << "a dialog waited for an answer";
}
