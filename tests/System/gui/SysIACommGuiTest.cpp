// Tests of the global status bar: modified letters, error colour and its hold, log lines.
#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "SysIAComm.Gui.h"
#include "SysLogger.h"

namespace {
// Checks a status bar that is reached through static calls and therefore shares its state between
// tests. The fixture attaches its own bar before each test and detaches it afterwards, since
// attaching a second one raises an assertion. It also collects the logged messages, so that tests
// can check the lines a call writes.
class TStatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bar.resize(600, 24);
        TGlobalStatusBar::Initialize(&Bar);
        TGlobalStatusBar::ResetModified(true);
        GlobalLogger().SetOnAddItem([this](const TLogItem& item) { Lines.push_back(item.Msg()); });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        GlobalLogger().SetOnAddItem(nullptr);
        TGlobalStatusBar::Finalize();
        TGlobalStatusBar::SetErrorHold(std::chrono::milliseconds(2000));
    }
    // Paints panel 2 and gives the text colour used.
    TColor PaintedTextColor() {
        QImage img(Bar.size(), QImage::Format_RGB32);
        // The text colour is noted while painting, so the bar has to be rendered before it is
        // read.
        Bar.render(&img);
        return Bar.LastTextColor;
    }
    TSysStatusBar Bar;
    std::vector<std::string> Lines;
};
} // namespace

TEST_F(TStatusBarTest, ModifiedLetters) {
    TGlobalStatusBar::SetModifiedProject();
    TGlobalStatusBar::SetModified(false);
    EXPECT_EQ(TGlobalStatusBar::GetStatusBar(0), "A");
    TGlobalStatusBar::ResetModified(false);
    // The letters cover one another: removing A uncovers P, and removing P leaves D until the full
    // reset.
    EXPECT_EQ(TGlobalStatusBar::GetStatusBar(0), "P");
    TGlobalStatusBar::ResetSpecial();
    EXPECT_EQ(TGlobalStatusBar::GetStatusBar(0), "D");
    TGlobalStatusBar::ResetModified(true);
    EXPECT_EQ(TGlobalStatusBar::GetStatusBar(0), "");
    EXPECT_EQ(Lines.back(), "TGlobalStatusBar.SetStatusBar: Field=0 Value=\"\"");
}

TEST_F(TStatusBarTest, ErrorIsRedWithWhiteTextAndHeldWithoutBlocking) {
    // A hold of 80 ms keeps the test short, yet is longer than the 50 ms allowed below, so a call
    // that waited it out would fail.
    TGlobalStatusBar::SetErrorHold(std::chrono::milliseconds(80));
    TGlobalStatusBar::SetError("Fehler", "Datei fehlt");
    EXPECT_EQ(Bar.Color(), RGBToColor(0xFF, 0, 0));
    EXPECT_EQ(PaintedTextColor(), clWhite);
    EXPECT_EQ(TGlobalStatusBar::GetStatusBar(3), "Datei fehlt");
    QElapsedTimer t;
    t.start();
    TGlobalStatusBar::SetInfo("Bereit", "");
    EXPECT_LT(t.elapsed(), 50);                     // returns at once
    EXPECT_EQ(Bar.Color(), RGBToColor(0xFF, 0, 0)); // the error still shows
    while (t.elapsed() < 300) {
        // The held-back info arrives through the event loop, so the wait has to process events and
        // not just sleep.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(Bar.Color(), clBtnFace);
    EXPECT_EQ(TGlobalStatusBar::GetStatusBar(2), "Bereit");
    EXPECT_EQ(PaintedTextColor(), clBlack);
    EXPECT_NE(std::find(Lines.begin(), Lines.end(),
                        "TGlobalStatusBar.SetError ShortInfo=\"Fehler\" LongInfo=\"Datei fehlt\""),
              Lines.end());
    EXPECT_NE(std::find(Lines.begin(), Lines.end(),
                        "TGlobalStatusBar.SetStatusBarColor: Value=\"clBtnFace\""),
              Lines.end());
}

TEST_F(TStatusBarTest, SecondInitializeIsAnAssertion) {
    TSysStatusBar other;
    EXPECT_THROW(TGlobalStatusBar::Initialize(&other), EAssertionFailed);
}
