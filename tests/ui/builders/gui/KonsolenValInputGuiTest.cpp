// The console value input's dialog on the offscreen platform: the grid from the template, a
// typed value taken over in upper case, invalid input kept open, OK and abort, and the picture
// of the part kind.
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "KonsolenValInput.Gui.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace {

// The dialog takes its template and start values from globals, which is why they are set before
// each test and the mode and the values are reset afterwards. The hook records message boxes
// instead of showing them.
struct ValInputDialog : testing::Test {
    void SetUp() override {
        ValInputMaskFrom = mfP;
        // Each name in the mask makes one grid row, here three. "X10 RZ90" fills the rows X and RZ
        // and leaves Y in the middle empty.
        ValInputMaskP = "X Y RZ ";
        ValInputDimParaStr = "X10 RZ90";
    }
    void TearDown() override {
        ValInputMaskFrom = KonsolenValInput::mfNone;
        ValInputDimParaStr.clear();
    }
    // The hook is declared before the scope that refers to it, so it is destroyed after it.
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
    // isVisibleTo asks whether the button would show if the dialog did, so the dialog itself need
    // not be on screen.
    EXPECT_TRUE(D.bAbbr->isVisibleTo(&D)) << "positioning can be aborted";

    // Setting the item's text raises the same change signal as an edit in the grid, so the check
    // of the input runs at once and may rewrite the cell.
    D.sg->item(1, 1)->setText("2,5");
    EXPECT_EQ(D.sg->item(1, 1)->text(), "2.5") << "the comma becomes a point";
    D.sg->item(0, 1)->setText("1x");
    // The message counts rows from 1, so grid row 0 is "Zeile 1".
    EXPECT_EQ(D.StatusBar->currentMessage(), "Eingabefehler in Zeile 1");
    D.bOk->click();
    EXPECT_EQ(D.result(), 0) << "invalid input keeps the dialog open";
    // A refused OK writes nothing back: the start values are still there, without the 2.5 already
    // accepted in row Y.
    EXPECT_EQ(ValInputDimParaStr, "X10 RZ90");
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "Parameter sind fehlerhaft!");

    D.sg->item(0, 1)->setText("7");
    EXPECT_EQ(D.StatusBar->currentMessage(), "");
    D.bOk->click();
    EXPECT_EQ(D.result(), 1);
    // The result is put together in mask order, each name with its value and a blank after it,
    // hence the blank at the end. RZ90 was never touched and is carried over.
    EXPECT_EQ(ValInputDimParaStr, "X7 Y2.5 RZ90 ");
}

// Each way into the dialog shows the sketch the build drew for its part kind, not the fallback.
TEST_F(ValInputDialog, ShowsTheBuildsPictureOfThePartKind) {
    // The folders must exist before the copy, because Res gives the path inside them.
    TTestAppFolders Folders{"Qv-Tessaro-ValInput"};
    namespace fs = std::filesystem;
    fs::copy(QV_BUILD_PICTURES, TTestAppFolders::Res("images"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    struct TCase {
        const char* Why;
        TMaskFrom Mode;
        TAnlage Anlage;
        TSpann Spann;
        int ImageIndex;
        const char* File;
    };
    // The mode decides which of the other fields counts; those not needed are undefined or -1.
    // Selection index 204 leads to clamp picture 4, while 115 and 995 keep their number in the
    // file name.
    const TCase Cases[] = {
        {"contact from the editor", mfA, anBmB, AdaptationObjects::clUndefined, -1,
         "Anlagen/DetAnl0.jpg"},
        {"the last contact kind", mfA, anPass, AdaptationObjects::clUndefined, -1,
         "Anlagen/DetAnl20.jpg"},
        {"clamp from the editor", mfS, anUndefined, AdaptationObjects::clKnieh, -1,
         "Spanner/DetSpa-1.jpg"},
        {"clamp of the selection tree", mfD, anUndefined, AdaptationObjects::clUndefined, 204,
         "Spanner/DetSpa4.jpg"},
        {"special part of the selection tree", mfD, anUndefined, AdaptationObjects::clUndefined,
         115, "Sonder/DetSon115.jpg"},
        {"sheet of the base editor", mfDFS, anUndefined, AdaptationObjects::clUndefined, 995,
         "Sonder/DetSon995.jpg"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Why);
        ValInputMaskFrom = c.Mode;
        TValInputSource Source;
        std::string text;
        // The source keeps only a pointer, so the string has to outlive the form and the dialog of
        // this pass.
        Source.EditText = &text;
        Source.Anlage = c.Anlage;
        Source.Spann = c.Spann;
        Source.ImageIndex = c.ImageIndex;
        Source.Caption = "Teil";
        TKonsolenValInputForm Core(Source);
        TKonsolenValInputDialog D(Core, nullptr);
        D.Activate();
        EXPECT_EQ(Core.PictureFile, TTestAppFolders::Res(std::string("images/") + c.File));
        EXPECT_TRUE(D.Image->isVisibleTo(&D));
        // A picture that failed to load would be a null pixmap of size 0 x 0, so the size shows
        // that the file was really read.
        EXPECT_EQ(D.Image->pixmap().size(), QSize(200, 200));
    }
}

} // namespace
