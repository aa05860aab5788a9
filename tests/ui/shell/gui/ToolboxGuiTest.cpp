// The toolbox window and the parameter window on the offscreen platform: widgets forwarding to
// the cores, the position keys, the borrowed panels and the printout as a PDF file.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "BaseModelObjects.h"
#include "GestalterParams.Gui.h"
#include "GestalterUtils.h"
#include "Pathes.h"
#include "StartMenu.Gui.h"
#include "QvTestSupport.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"
#include "Toolbox.Gui.h"

namespace {

using L = std::vector<std::string>;

// The main window as the toolbox's host sees it, recording.
class TRecToolboxWindow : public TToolboxWindow {
public:
    L Log;
    void PseudoModalStart(TObject*) override { Log.push_back("PseudoModalStart"); }
    void PseudoModalStop() override { Log.push_back("PseudoModalStop"); }
    void ExecMFBuilder() override { Log.push_back("ExecMFBuilder"); }
    void ExecQvBuilder(TQvBuilderCommand Cmd) override {
        Log.push_back("ExecQvBuilder " + TEnum<TQvBuilderCommand>::Name(Cmd));
    }
    void SetRebuildEnabled(bool On) override { Log.push_back(On ? "Rebuild on" : "Rebuild off"); }
};

class ToolboxGuiTest : public testing::Test {
protected:
    void SetUp() override {
        InitStatusCaptions();
        SetCurrentBaseModel(&Model);
    }
    void TearDown() override { SetCurrentBaseModel(nullptr); }
    TTestAppFolders Folders{"Qv-Tessaro-Toolbox"};
    TPrivateRegistry Registry{Folders.Tmp / "config"};
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TBaseModel Model;
    TRecToolboxWindow Box;
};

TEST_F(ToolboxGuiTest, TheLastSideBoxStaysChecked) {
    Model.BasisTop = true;
    Model.BasisBottom = Model.BasisFront = Model.BasisBack = false;
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    Box.show();
    QCheckBox* top = Box.SideBox(0);
    ASSERT_TRUE(top->isChecked());
    QTest::mouseClick(top, Qt::LeftButton);
    EXPECT_TRUE(top->isChecked());
    QTest::mouseClick(Box.SideBox(2), Qt::LeftButton);
    QTest::mouseClick(top, Qt::LeftButton);
    EXPECT_FALSE(top->isChecked());
    EXPECT_TRUE(Box.SideBox(2)->isChecked());
}

TEST_F(ToolboxGuiTest, SettingsButtonRunsThePseudoModalState) {
    Box.Core().SetSettingsButtonsEnabled(true);
    Box.show();
    auto* button = static_cast<QPushButton*>(Box.Control(Toolbox::bEinstellung));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(Box.Control(Toolbox::pnCalcMode)->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Box.Log, (L{"PseudoModalStart", "Rebuild off", "ExecMFBuilder", "PseudoModalStop",
                          "ExecQvBuilder qvbBuildQuick", "Rebuild on"}));
    EXPECT_TRUE(Box.Control(Toolbox::pnCalcMode)->isEnabled());
}

TEST_F(ToolboxGuiTest, ATypoTurnsTheSizeEditRed) {
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    Box.show();
    auto* edit = static_cast<QLineEdit*>(Box.Control(Toolbox::spL));
    edit->selectAll();
    QTest::keyClicks(edit, "4o0");
    Box.Core().CtrlsToBaseModel(Toolbox::tabCommon);
    EXPECT_EQ(Model.Len, 400);
    EXPECT_NE(edit->styleSheet().indexOf("red"), -1);
}

TEST_F(ToolboxGuiTest, MultiFrameAddErrors) {
    Model.System = sysMultiFr;
    Box.Core().ChangeSys(sysMultiFr, true);
    const std::string there = Folders.Tmp / "sub.qvx";
    WriteTextFile(there, "x");
    L files = {Folders.Tmp / "missing.qvx", there, there};
    Box.OnOpenFile = [&](const std::string&, const std::string&, std::string& Chosen) {
        Chosen = files.front();
        files.erase(files.begin());
        return true;
    };
    auto* add = Box.findChild<QPushButton*>("MFHinzufuegen");
    ASSERT_TRUE(add);
    for (int i = 0; i < 3; ++i) {
        add->click();
    }
    ASSERT_EQ(Hook.Shown.size(), 2u);
    EXPECT_EQ(Hook.Shown[0].Text, "Datei \"" + Folders.Tmp / "missing.qvx" + "\" nicht vorhanden");
    EXPECT_NE(Hook.Shown[1].Text.find("ist bereits in der Liste!"), std::string::npos);
    EXPECT_EQ(Box.FramesList()->count(), 1);
}

TEST_F(ToolboxGuiTest, PositionKeys) {
    Box.show();
    EXPECT_EQ(Box.pos(), QPoint(50, 50));
    Box.move(120, 80);
    AppSettings().WriteInteger("Gestalter", "ToolBoxWidth", 300);
    Box.hide();
    EXPECT_EQ(AppSettings().ReadInteger("Gestalter", "ToolBoxLeft", 0), 120);
    EXPECT_EQ(AppSettings().ReadInteger("Gestalter", "ToolBoxTop", 0), 80);
    EXPECT_FALSE(AppSettings().ValueExists("Gestalter", "ToolBoxWidth"));
    TRecToolboxWindow other;
    other.show();
    EXPECT_EQ(other.pos(), QPoint(120, 80));
}

TEST_F(ToolboxGuiTest, PrintsIntoAPdf) {
    Model.SetFrame(frI);
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    Box.PdfFile = Folders.Tmp / "print.pdf";
    Box.Core().Drucken(1);
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(Box.PdfFile), "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("SYSTEM: sysStdBase")) << text.toStdString();
    EXPECT_TRUE(text.contains("I-Rahmen"));
    EXPECT_TRUE(text.contains("Strebenfaktor % X Y Z: 40 40 40"));
}

TEST_F(ToolboxGuiTest, ParameterWindowBorrowsThePanelsAndAbortPutsTheRecordBack) {
    QWidget* rahmen = Box.Control(Toolbox::pnRahmen);
    QWidget* streben = Box.Control(Toolbox::pnSprossenStreben);
    QWidget* home = rahmen->parentWidget();
    const QRect rect = rahmen->geometry();
    TGestalterParamsWindow params(rahmen, streben);
    params.FormShow();
    EXPECT_EQ(rahmen->parentWidget(), &params);
    EXPECT_EQ(rahmen->pos(), QPoint(8, 1));
    EXPECT_EQ(streben->pos(), QPoint(8, 112));
    EXPECT_EQ(params.Spin(0)->value(), 25);
    params.Spin(7)->setValue(55);
    EXPECT_EQ(Model.Defs.VerhXStrebe, 55);
    params.Core().bAbbrClick();
    params.FormClose();
    EXPECT_EQ(Model.Defs.VerhXStrebe, 40);
    EXPECT_EQ(rahmen->parentWidget(), home);
    EXPECT_EQ(streben->parentWidget(), home);
    EXPECT_EQ(rahmen->geometry(), rect);
}

TEST_F(ToolboxGuiTest, StartMenuWindowTakesTheSizeOfItsButtons) {
    PathSettings().SystemPath = Folders.Tmp.Path();
    for (int i = 0; i < 5; ++i) {
        const std::string name = Folders.Tmp / ("t" + std::to_string(i));
        WriteTextFile(name + ".qvx", std::string("PK\x05\x06") + std::string(18, '\0'));
        WriteTextFile(name + ".jpg", "jpg");
    }
    TStartMenuWindow menu;
    EXPECT_TRUE(menu.FormShow());
    EXPECT_EQ(menu.size(), QSize(656, 280));
    EXPECT_EQ(menu.findChildren<QLabel*>().size(), 10u) << "a label and a picture each";
    PathSettings().SystemPath.clear();
}

} // namespace
