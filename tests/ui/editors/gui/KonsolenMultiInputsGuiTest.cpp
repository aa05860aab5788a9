// The adaptation editor panel's inputs on the offscreen platform: typed keys pass the model's
// filters, double clicks negate and reverse, the kind combo is chosen by key too, and its list
// paints with and without its pictures.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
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

// Sends key presses and double clicks straight to the panel's widgets and compares what the
// widgets show with what the form model holds. The fixture supplies one adaptation, a clock moved
// by hand and a scheduler that the test would have to run itself. Both tests make the fixture's
// model the current one before they build the panel, and take it back at the end because that
// setting is global and the model goes away with the fixture. The second test also paints the
// drop-down lists into images and reads single pixels.
class KonsolenMultiInputsGui : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        TJobScheduler::SetClock(&Clock);
        A.X = "10";
        A.Y = "20";
        A.Z = "30";
        A.U = "0";
        // U, V and Dir are the values under test for double clicks: a zero, a negative number and
        // a direction with a sign.
        A.V = "-0.5";
        A.W = "1";
        A.Dir = dirZP;
        A.Anlage = anFlach;
        A.DimAn = "L40 B40";
        A.Spanner = AdaptationObjects::clNone;
        A.SpConn = cnNone;
    }
    void TearDown() override {
        // The static clock pointer refers to a member of this fixture and must not outlast it.
        TJobScheduler::SetClock(nullptr);
        TArticleDbTest::TearDown();
    }
    static void Type(QWidget* W, const QString& Text) {
        // One press per character with key code 0, so a widget can go only by the event's text. No
        // release is sent.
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
    // The filter works on each key as it arrives: letters become capitals, the comma becomes a
    // point and the plus is dropped, so l2,5+h ends as L2.5H.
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
    // This is the third double click on meV, which takes V from -0.5 over +0.5 and -0.5 to +0.5
    // again. The direction turns along with it, so after an odd number +Z reads -Z, and a double
    // click on the combo itself turns it back.
    DoubleClick(panel.findChild<QLineEdit*>("meV"));
    auto* dir = panel.findChild<QComboBox*>("cbDirOrg");
    EXPECT_EQ(dir->currentText().toStdString(), "-Z");
    DoubleClick(dir);
    EXPECT_EQ(dir->currentText().toStdString(), "+Z");

    Form.UserSetText("spParentAda", "3");
    EXPECT_EQ(panel.findChild<QLineEdit*>("meX")->palette().color(QPalette::Text), ToQColor(clGray))
        << "the position follows the parent adaptation";

    auto* kind = panel.findChild<QComboBox*>("cbAnlageOrg");
    Type(kind, "P");
    EXPECT_EQ(kind->currentText().toStdString(), "Punktanlage") << "a key chooses from the list";
    // The list index is compared with the enum value itself, so the entry's place in the list has
    // to agree with anPkt.
    EXPECT_EQ(Form.Ctrl("cbAnlageOrg").ItemIndex, anPkt) << "and the kind change runs";
    auto* fwdBwd = panel.findChild<QWidget*>("FwdBwd");
    ASSERT_TRUE(fwdBwd);
    EXPECT_EQ(fwdBwd->toolTip().toStdString(), "zurück: keine Aktion - vor: Neuanlage");

    // The change is made in the form model, and Sync brings it to the widgets. After the Click
    // below, the mark is read without another Sync.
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

// The lists of contact and clamp kinds paint their rows with the row's picture at its corner;
// without the pictures (none shipped, not even the placeholder) they paint the captions only.
TEST_F(KonsolenMultiInputsGui, KindListsPaintWithAndWithoutTheirPictures) {
    SetCurrentBaseModel(&Model);
    const std::string images = TTestAppFolders::Res("images");
    // The folder exists but holds no pictures yet, so the first round paints captions only.
    ForceFolderPath(images);
    TKonBasePanel panel(Form);
    Form.DoActivate(&A, false);
    for (const char* name : {"cbAnlageOrg", "cbSpannOrg"}) {
        auto* combo = panel.findChild<QComboBox*>(name);
        ASSERT_TRUE(combo);
        // The popup is opened so that its view is laid out and has a size to paint into the image.
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        QImage painted(list->viewport()->size(), QImage::Format_RGB32);
        EXPECT_NO_THROW(list->viewport()->render(&painted)) << name << " without pictures";
        combo->hidePopup();
    }
    // The file number is the row index, so 2.png belongs to the third row. It is saved after this
    // panel has painted the list once without it; a miss remembered from that first painting would
    // fail the check below.
    const std::string picture = JoinPath(images, "ilAnlage/2.png");
    ForceFolderPath(ExtractFilePath(picture));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(picture)));
    auto* combo = panel.findChild<QComboBox*>("cbAnlageOrg");
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QImage painted(list->viewport()->size(), QImage::Format_RGB32);
    list->viewport()->render(&painted);
    combo->hidePopup();
    // visualRect counts in viewport coordinates and the image has the viewport's size, so the
    // points match. Offset (8, 8) is the middle of a 16 by 16 picture at the row's corner.
    const QRect row2 = list->visualRect(combo->model()->index(2, 0));
    EXPECT_EQ(QColor(painted.pixel(row2.topLeft() + QPoint(8, 8))), QColor(Qt::red))
        << "the third row shows its picture";
    const QRect row1 = list->visualRect(combo->model()->index(1, 0));
    // Row 1 has no file, so red here would mean that the picture was painted on the wrong row.
    EXPECT_NE(QColor(painted.pixel(row1.topLeft() + QPoint(8, 8))), QColor(Qt::red));
    SetCurrentBaseModel(nullptr);
}

} // namespace
