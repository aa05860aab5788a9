// Tests of the message box: size, buttons, captions, colours and results.
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "FMessageBox.h"
#include "SysGuiApp.Gui.h"

namespace {
// Runs Action on the message box as soon as it is shown modally.
void WhenShown(std::function<void(TMessageBoxForm&)> action) {
    // On the heap, because the timer has to outlive this call: it fires later, inside the modal
    // loop of the box. It keeps its own copy of the action.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // Null while no modal window is open or when it is another kind of window; the timer then
        // tries again after 5 ms.
        if (auto* form = dynamic_cast<TMessageBoxForm*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, so that events handled in there cannot start it a
            // second time. deleteLater is needed because the timer is still sending its signal.
            timer->stop();
            timer->deleteLater();
            action(*form);
        }
    });
    timer->start(5);
}
} // namespace

TEST(MessageBox, OneLineInformationHasTheMinimumSizeAndOneWideOkButton) {
    TMessageBoxForm form;
    form.Prepare(mbtInfo, "Alles gut.", {});
    // Prepare lays the box out without showing it. For that reason isVisibleTo is asked below,
    // which tells whether a button would show together with the form.
    EXPECT_EQ(form.size(), QSize(535, 175));
    EXPECT_TRUE(form.bOk->isVisibleTo(&form));
    EXPECT_FALSE(form.bYes->isVisibleTo(&form));
    EXPECT_FALSE(form.bNo->isVisibleTo(&form));
    EXPECT_FALSE(form.bAbort->isVisibleTo(&form));
    EXPECT_FALSE(form.MBoxHint->isVisibleTo(&form));
    // the row from the design place of OK to the right edge of abort, stretched by 1 pixel
    EXPECT_EQ(form.bOk->x(), 88);
    // 406 + 105 is the right edge of abort; with the 1 pixel more and the left edge at 88 the
    // button gets 424 pixels.
    EXPECT_EQ(form.bOk->width(), 406 + 105 + 1 - 88);
    EXPECT_EQ(form.bOk->text(), "OK");
    EXPECT_EQ(form.windowTitle(), "Information");
    EXPECT_EQ(form.MessagePanel->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(form.MBoxMemo->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(MessageBox, AbortQuestionCaptionsAndResult) {
    // Has to be set up before Execute, which blocks until a button is clicked.
    WhenShown([](TMessageBoxForm& form) {
        EXPECT_FALSE(form.MBoxHint->isVisible());
        EXPECT_EQ(form.bYes->text(), "S");
        EXPECT_EQ(form.bNo->text(), "V");
        EXPECT_EQ(form.bAbort->text(), "Abbruch");
        EXPECT_EQ(form.windowTitle(), "Bestätigung");
        // three buttons share the row: equal widths, design gap between them
        EXPECT_EQ(form.bYes->width(), form.bAbort->width());
        EXPECT_EQ(form.bNo->x() - (form.bYes->x() + form.bYes->width()), 6);
        form.bAbort->click();
    });
    // The list holds the hint first, then the captions of yes, no and abort. The hint is empty
    // here and so stays hidden, and abort has no entry and keeps "Abbruch".
    EXPECT_EQ(TMessageBoxForm::Execute(mbtQuestionAbort, "Speichern?", {"", "S", "V"}), 2);
}

TEST(MessageBox, ButtonResultsAndKeys) {
    const struct {
        TMessageBoxType Type;
        int Key; // 0: close the window
        // Dialog results as in Windows: 1 OK, 2 cancel, 6 yes, 7 no. Escape means no as long as
        // there is no abort button, and cancel when there is one.
        int Expected;
    } cases[] = {
        {mbtQuestion, Qt::Key_Return, 6},
        {mbtQuestion, Qt::Key_Escape, 7},
        {mbtQuestionAbort, Qt::Key_Escape, 2},
        {mbtError, Qt::Key_Return, 1},
        {mbtWarning, 0, 2},
    };
    for (const auto& c : cases) {
        WhenShown([&](TMessageBoxForm& form) {
            if (c.Key == 0) {
                form.close();
                return;
            }
            QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier);
            // The key goes to the control with the focus, as a real one would, or to the form if
            // none has it.
            QApplication::sendEvent(form.focusWidget() ? form.focusWidget() : &form, &press);
        });
        EXPECT_EQ(TMessageBoxForm::Execute(c.Type, "Text"), c.Expected) << c.Type << " " << c.Key;
    }
}

TEST(MessageBox, ErrorWithHintShowsTheHintAndOnlyOk) {
    TMessageBoxForm form;
    form.Prepare(mbtError, "Fehlgeschlagen", {"EFOpenError=\"x\""});
    EXPECT_TRUE(form.MBoxHint->isVisibleTo(&form));
    EXPECT_EQ(form.MBoxHint->toPlainText(), "EFOpenError=\"x\"");
    EXPECT_TRUE(form.bOk->isVisibleTo(&form));
    EXPECT_FALSE(form.bYes->isVisibleTo(&form));
    EXPECT_EQ(form.HintPanel->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x40));
}

// A "\r" breaks the line as "\n" and "\r\n" do (the face-cut question stood on one line).
TEST(MessageBox, EveryLineBreakOfAMessageStartsALine) {
    TMessageBoxForm form;
    form.Prepare(mbtQuestionAbort, "eins\rzwei\r\ndrei\nvier", {});
    EXPECT_EQ(form.MBoxMemo->toPlainText(), "eins\nzwei\ndrei\nvier");
    // "\r\n" has to count as one break: four words give four blocks, not five.
    EXPECT_EQ(form.MBoxMemo->document()->blockCount(), 4);
}

TEST(MessageBox, LongTextsGetScrollBarsAtEightyPercentOfTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::string lines;
    // 200 short lines are far too high for the screen but not too wide, so just the vertical
    // scroll bar appears.
    for (int i = 0; i < 200; ++i) {
        lines += "Zeile " + std::to_string(i) + "\n";
    }
    TMessageBoxForm form;
    form.Prepare(mbtInfo, lines, {});
    EXPECT_EQ(form.MBoxMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.MBoxMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The limit follows the screen the test runs on: with a height of 1000 the box is BY + 800
    // high.
    EXPECT_EQ(form.height(), form.BY + static_cast<int>(std::lround(0.8 * screen.height())));

    TMessageBoxForm wide;
    // One word without a place to break, so it can only be scrolled sideways. On a screen 1000
    // wide the box becomes BX + 800 + 8.
    wide.Prepare(mbtInfo, std::string(400, 'W'), {});
    EXPECT_EQ(wide.MBoxMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(wide.width(), wide.BX + static_cast<int>(std::lround(0.8 * screen.width())) + 8);
}

namespace {
// Puts a mark before each text it is asked for, so the captions show which texts went through the
// translation.
class TMarkingHook : public TLanguageManagerInterfaceKernel {
public:
    std::string Translate(const std::string& S) override { return "T:" + S; }
};
} // namespace

TEST(MessageBox, TitleAndCaptionsAreTranslatedButNotTheMessage) {
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(std::make_unique<TMarkingHook>());
    TMessageBoxForm form;
    form.Prepare(mbtQuestion, "Frage", {"Hinweis", "", "Nie"});
    // The hook is global to the process. The plain one is put back before the checks, as the texts
    // are already set and later tests must not see the mark.
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(
        std::make_unique<TLanguageManagerInterfaceKernel>());
    EXPECT_EQ(form.windowTitle(), "T:Bestätigung");
    EXPECT_EQ(form.bYes->text(), "T:&Ja"); // an empty entry keeps the standard caption
    EXPECT_EQ(form.bNo->text(), "T:Nie");
    EXPECT_EQ(form.MBoxMemo->toPlainText(), "Frage");
    EXPECT_EQ(form.MBoxHint->toPlainText(), "Hinweis");
}
