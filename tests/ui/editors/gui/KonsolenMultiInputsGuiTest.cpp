// The adaptation editor panel's inputs on the offscreen platform: typed keys pass the model's
// filters, double clicks negate and reverse, the kind combo takes no keys.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "../../builders/BuildersTestSupport.h"
#include "ArticleTestSupport.h"
#include "KonsolenMulti.Gui.h"
#include "SysBitmap.h"
#include "../../../Display/TestAppFolders.h"

namespace {
using TAda = TBaseModel::TAdaptation;

class KonsolenMultiInputsGui : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        TJobScheduler::SetClock(&Clock);
        A.X = "10";
        A.Y = "20";
        A.Z = "30";
        A.U = "0";
        A.V = "-0.5";
        A.W = "1";
        A.Dir = dirZP;
        A.Anlage = anFlach;
        A.DimAn = "L40 B40";
        A.Spanner = AdaptationObjects::clNone;
        A.SpConn = cnNone;
    }
    void TearDown() override {
        TJobScheduler::SetClock(nullptr);
        TArticleDbTest::TearDown();
    }
    static void Type(QWidget* W, const QString& Text) {
        for (QChar c : Text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(W, &press);
        }
    }
    static void DoubleClick(QWidget* W) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), W->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }
    TTestAppFolders Folders{"Qv-Tessaro-InputsGui"};
    BuildersTest::TStepClock Clock;
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Model;
    TAda& A = Model.Adaptations().CreateNew();
    THeadlessKonsolenMultiHost Host;
    TKonsolenMultiForm Form{Host, *Sched};
};

TEST_F(KonsolenMultiInputsGui, KeysPassTheFiltersAndDoubleClicksNegate) {
    SetCurrentBaseModel(&Model);
    TKonBasePanel panel(Form);
    Form.DoActivate(&A, false);
    auto* dimAn = panel.findChild<QLineEdit*>("meDimAn");
    ASSERT_TRUE(dimAn);
    dimAn->clear();
    Type(dimAn, "l2,5+h");
    EXPECT_EQ(dimAn->text().toStdString(), "L2.5H");
    EXPECT_EQ(Form.Ctrl("meDimAn").Text, "L2.5H");

    DoubleClick(panel.findChild<QLineEdit*>("meV"));
    EXPECT_EQ(panel.findChild<QLineEdit*>("meV")->text().toStdString(), "+0.5");
    EXPECT_EQ(panel.findChild<QLineEdit*>("meU")->text().toStdString(), "0")
        << "zero keeps no sign, also after a second double click";
    DoubleClick(panel.findChild<QLineEdit*>("meV"));
    EXPECT_EQ(panel.findChild<QLineEdit*>("meU")->text().toStdString(), "0");
    EXPECT_EQ(panel.findChild<QLineEdit*>("meV")->text().toStdString(), "-0.5");
    DoubleClick(panel.findChild<QLineEdit*>("meV"));
    auto* dir = panel.findChild<QComboBox*>("cbDirOrg");
    EXPECT_EQ(dir->currentText().toStdString(), "-Z");
    DoubleClick(dir);
    EXPECT_EQ(dir->currentText().toStdString(), "+Z");

    Form.UserSetText("spParentAda", "3");
    EXPECT_EQ(panel.findChild<QLineEdit*>("meX")->palette().color(QPalette::Text), ToQColor(clGray))
        << "the position follows the parent adaptation";

    auto* kind = panel.findChild<QComboBox*>("cbAnlageOrg");
    const int before = kind->currentIndex();
    Type(kind, "B");
    EXPECT_EQ(kind->currentIndex(), before);
    auto* fwdBwd = panel.findChild<QWidget*>("FwdBwd");
    ASSERT_TRUE(fwdBwd);
    EXPECT_EQ(fwdBwd->toolTip().toStdString(), "zurück: keine Aktion - vor: Neuanlage");

    Form.UserSetChecked("cbkKanR", true);
    panel.Sync();
    auto* mark = panel.findChild<QWidget*>("CheckedImage");
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_EQ(mark->parentWidget()->objectName().toStdString(), "AnDimPanel");
    Form.Click("CheckedImage");
    EXPECT_TRUE(mark->isHidden());
    EXPECT_FALSE(Form.Ctrl("cbkKanR").Checked);
    SetCurrentBaseModel(nullptr);
}

} // namespace
