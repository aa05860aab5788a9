// The lathe window on a real screen (Xvfb, Mesa's software rasteriser): the preview docks into
// the window, asks the window for its data and draws the lathe scene, and undocks on hide.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "FFreeCadLathe.Gui.h"
#include "FPVLathe.Gui.h"
#include "QvTestSupport.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace {
template <class F> bool WaitFor(F Done) {
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return Done();
}
} // namespace

// A program that exits without its module end (the X connection broken) leaves the preview to
// the system: nothing of it runs after the viewers' list and the application are gone, which
// the address sanitizer reports as a use after free.
TEST(LatheScreen, AnExitWithThePreviewAliveEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TTestAppFolders folders("QvLatheScreenExit");
            CreateGlobalPVLF();
            std::exit(0);
        },
        testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("ERROR")));
}

TEST(LatheScreen, ThePreviewDocksDrawsTheJobAndUndocks) {
    TTestAppFolders folders("QvLatheScreen");
    std::filesystem::copy(JoinPath(TestDataDir(), "lathe"), folders.ProjectFolder(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(
        JoinPath(std::getenv("QV_SOURCE_DIR"), "outputs/exports/Resources/freecad"),
        JoinPath(AppResDir(), "freecad"), std::filesystem::copy_options::recursive);
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    CreateGlobalPVLF();
    TPVLF& preview = *GlobalPVLF();
    {
        TFreeCadLatheFormGui form;
        form.resize(TFreeCadLatheForm::kWidth, TFreeCadLatheForm::kHeight);
        form.Open("N123");
        form.show();
        ASSERT_TRUE(
            WaitFor([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
        EXPECT_TRUE(preview.Docked());
        EXPECT_TRUE(form.PVPanel()->isAncestorOf(preview.Viewer().GLPanel()));
        EXPECT_EQ(form.windowTitle().toStdString(), "Drehprogramm erstellen DimAn=N123");
        ASSERT_EQ(form.ClbJobs()->count(), 1);
        EXPECT_EQ(form.ClbJobs()->item(0)->text().toStdString(), "Schlichten (Profile)");
        EXPECT_EQ(form.ClbJobs()->item(0)->checkState(), Qt::Checked);
        EXPECT_TRUE(form.SeWire()->toPlainText().startsWith("[EdgeList]"));
        preview.Viewer().GLPanel()->update();
        ASSERT_TRUE(WaitFor([&] { return preview.DrawCount() > 0; }));
        EXPECT_EQ(preview.LatheModel(), &form.Form().LatheModel());
        EXPECT_EQ(preview.LatheJob(), form.Form().CurrJob());
        form.hide();
        EXPECT_FALSE(preview.Docked());
        EXPECT_EQ(preview.LatheModel(), nullptr);
    }
    FreeGlobalPVLF();
    EXPECT_TRUE(hook.Shown.empty());
}

TEST(LatheScreen, EditorsAndTabsForwardToTheFormModel) {
    TTestAppFolders folders("QvLatheScreen");
    std::filesystem::copy(JoinPath(TestDataDir(), "lathe"), folders.ProjectFolder(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(
        JoinPath(std::getenv("QV_SOURCE_DIR"), "outputs/exports/Resources/freecad"),
        JoinPath(AppResDir(), "freecad"), std::filesystem::copy_options::recursive);
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    TFreeCadLatheFormGui form;
    form.Open("N123");
    EXPECT_EQ(form.PcEditView()->currentIndex(), 0);
    const std::string file = form.Form().LatheModel().ProjectFiles().ConfigIni().FName;
    // Filling the editors is no edit; typing is, and leaving the page saves it.
    EXPECT_FALSE(form.Form().LatheModel().ProjectFiles().ConfigIni().FEditChanged);
    form.SeConfig()->appendPlainText("[Note]\nx=1");
    EXPECT_TRUE(form.Form().LatheModel().ProjectFiles().ConfigIni().FEditChanged);
    form.PcEditView()->setCurrentIndex(1);
    EXPECT_EQ(form.Form().Page(), TFreeCadLatheForm::tsJob);
    EXPECT_NE(ReadTextFile(file).find("[Note]"), std::string::npos);
    // Prepare fills the job script shown in its editor.
    form.findChild<QPushButton*>("btnPrepareJob")->click();
    EXPECT_TRUE(form.SeJob()->toPlainText().contains("opr = ProfileOP()"));
    EXPECT_EQ(form.PcEditView()->currentIndex(), 1);
    EXPECT_TRUE(hook.Shown.empty());
}
