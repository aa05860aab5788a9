// The CAD output window on the offscreen platform: NX captions, a run filling the tree, the
// search selecting its node.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "CADOutput.Gui.h"
#include "CadOutTestSupport.h"

namespace {
// The window over the rig's element list, for the CAD system of the extension; both libraries
// are the rig's "lib" folder.
TCadOutEnvironment RigEnvironment(TCadOutRig& Rig, const std::string& Extension) {
    TCadOutEnvironment env;
    env.Extension = Extension;
    env.ProjectFile = Rig.Tmp / "prj/Halter_A7.qvx";
    env.CadOutPath = Rig.Tmp / "out";
    env.CVarmelPath = env.UVarmelPath = Rig.Tmp / "lib";
    env.PrepareSetup = [&Rig](TCadOutSetup& s) {
        s.TempDir = Rig.Form.Setup().TempDir;
        s.Version = "9.8";
        s.Articles = Rig.Form.Setup().Articles;
    };
    return env;
}

TEST(CadOutGui, NxWindowRunAndSearch) {
    TCadOutRig rig;
    std::ofstream(rig.Tmp / "lib/104201.prt") << "x";
    TCADOutFormGui form(RigEnvironment(rig, ".ugs"));
    form.Open();
    EXPECT_FALSE(form.findChild<QWidget*>("CATIA5Panel")->isVisibleTo(&form));
    EXPECT_EQ(form.findChild<QPushButton*>("bLink")->text().toStdString(),
              "Unigraphics V18.0 starten");
    EXPECT_EQ(form.TV()->objectName().toStdString(), "TVUG");
    form.findChild<QPushButton*>("bStartOhneVB")->click();
    ASSERT_EQ(form.TV()->topLevelItemCount(), 1);
    EXPECT_EQ(form.TV()->topLevelItem(0)->text(0).toStdString(), "#Programmversion:  9.8");
    auto* search = form.findChild<QLineEdit*>("eSuche");
    search->setText("programm");
    search->textEdited(search->text());
    form.findChild<QPushButton*>("bSuchen")->click();
    EXPECT_EQ(form.TV()->currentItem(), form.TV()->topLevelItem(0));
    EXPECT_TRUE(form.findChild<QPushButton*>("bWeitersuchen")->isEnabled());
}

// Without the library the run writes no file: "starten" stays off and the red lamp on, the
// green one dark; the start buttons come back.
TEST(CadOutGui, RunWithoutLibraryLeavesTheStartOff) {
    TCadOutRig rig;
    TCadOutEnvironment env = RigEnvironment(rig, ".ct5");
    env.CVarmelPath = rig.Tmp / "no-library";
    TCADOutFormGui form(env);
    form.Open();
    form.findChild<QPushButton*>("bStartOhneVB")->click();
    EXPECT_FALSE(form.findChild<QPushButton*>("bLink")->isEnabled());
    EXPECT_TRUE(form.findChild<QPushButton*>("bStartOhneVB")->isEnabled());
    EXPECT_TRUE(form.findChild<QLabel*>("LedImaRed")->styleSheet().contains("#e02020"));
    EXPECT_FALSE(form.findChild<QLabel*>("LedImaGrn")->styleSheet().contains("#20c020"));
}
} // namespace
