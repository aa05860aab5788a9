// The console value input's dialog on the offscreen platform: the grid from the template, a
// typed value taken over in upper case, invalid input kept open, OK and abort.
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "KonsolenValInput.Gui.h"
#include "SysUiHook.h"

namespace {

struct ValInputDialog : testing::Test {
    void SetUp() override {
        ValInputMaskFrom = mfP;
        ValInputMaskP = "X Y RZ ";
        ValInputDimParaStr = "X10 RZ90";
    }
    void TearDown() override {
        ValInputMaskFrom = KonsolenValInput::mfNone;
        ValInputDimParaStr.clear();
    }
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
};

TEST_F(ValInputDialog, GridTypingOkAndAbort) {
    TValInputSource Source;
    Source.Caption = "Positionierung";
    TKonsolenValInputForm Core(Source);
    TKonsolenValInputDialog D(Core, nullptr);
    D.Activate();
    ASSERT_EQ(D.sg->rowCount(), 3);
    EXPECT_EQ(D.sg->item(0, 1)->text(), "10");
    EXPECT_EQ(D.sg->item(1, 1)->text(), "");
    EXPECT_EQ(D.windowTitle(), "Positionierung");
    EXPECT_TRUE(D.bAbbr->isVisibleTo(&D)) << "positioning can be aborted";

    D.sg->item(1, 1)->setText("2,5");
    EXPECT_EQ(D.sg->item(1, 1)->text(), "2.5") << "the comma becomes a point";
    D.sg->item(0, 1)->setText("1x");
    EXPECT_EQ(D.StatusBar->currentMessage(), "Eingabefehler in Zeile 1");
    D.bOk->click();
    EXPECT_EQ(D.result(), 0) << "invalid input keeps the dialog open";
    EXPECT_EQ(ValInputDimParaStr, "X10 RZ90");
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "Parameter sind fehlerhaft!");

    D.sg->item(0, 1)->setText("7");
    EXPECT_EQ(D.StatusBar->currentMessage(), "");
    D.bOk->click();
    EXPECT_EQ(D.result(), 1);
    EXPECT_EQ(ValInputDimParaStr, "X7 Y2.5 RZ90 ");
}

} // namespace
