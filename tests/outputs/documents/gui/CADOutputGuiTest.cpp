// The CAD output window on the offscreen platform: NX captions, a run filling the tree, the
// search selecting its node.
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "CADOutput.Gui.h"
#include "CadOutTestSupport.h"

namespace {
TEST(CadOutGui, NxWindowRunAndSearch) {
    TCadOutRig rig;
    std::ofstream(rig.Tmp / "lib/104201.prt") << "x";
    TCadOutEnvironment env;
    env.Extension = ".ugs";
    env.ProjectFile = rig.Tmp / "prj/Halter_A7.qvx";
    env.CadOutPath = rig.Tmp / "out";
    env.UVarmelPath = rig.Tmp / "lib";
    env.PrepareSetup = [&](TCadOutSetup& s) {
        s.TempDir = rig.Form.Setup().TempDir;
        s.Version = "9.8";
        s.Articles = rig.Form.Setup().Articles;
    };
    TCADOutFormGui form(env);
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
} // namespace
