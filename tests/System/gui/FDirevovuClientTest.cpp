// Tests of the screenshot client's window: which handler a shot goes to, the caption and tree
// it shows, the painted picture, and printing when no handler is set (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include "FDirevovuClient.h"
#include "QvTestSupport.h"
#include "SysHelpTools.Gui.h"

namespace {
// A form with an edit, a popup menu and a common dialog it owns.
class TClientFormTest : public ::testing::Test {
protected:
    // The object names and titles set here are the exact strings the tests expect back from the
    // client, so changing one means changing the expectations too.
    void SetUp() override {
        Form.setObjectName("FMain");
        Form.setWindowTitle("Vorrichtung");
        Form.setGeometry(10, 20, 200, 120);
        QPalette pal = Form.palette();
        // The paint test looks for this red in the picture. The edit covers only x 5 to 84 and y 5
        // to 24, so pixel (100, 100) shows bare background.
        pal.setColor(QPalette::Window, QColor(200, 30, 40));
        Form.setPalette(pal);
        Form.setAutoFillBackground(true);
        Edit = new QLineEdit(&Form);
        Edit->setObjectName("eName");
        Edit->setGeometry(5, 5, 80, 20);
        Popup = new QMenu(&Form);
        Popup->setObjectName("pmTools");
        Popup->addAction("Eins");
        Dialog = new QFileDialog(&Form, "Öffnen");
        Dialog->setObjectName("dlgOpen");
        // A native dialog would be drawn by the platform and leave no Qt widget contents to grab.
        Dialog->setOption(QFileDialog::DontUseNativeDialog);
        Form.show();
    }
    // Takes the shot and tells which handler got it.
    std::string Shoot(QWidget* window) {
        std::string got;
        // The three handlers refer to locals of this call. Each call sets them anew, and they must
        // not run once it has returned.
        Client.OnFormShot = [&](const QImage& bm, QWidget* fm) {
            EXPECT_FALSE(bm.isNull());
            got = "form " + fm->objectName().toStdString();
        };
        Client.OnDialogShot = [&](const QImage&, TWindowHandle h, QDialog* dl, QWidget* fm) {
            EXPECT_EQ(h, HelpWindowHandleOf(window));
            // A dash stands for a null form, so the expected string also tells whether an owner
            // was found.
            got = "dialog " + dl->objectName().toStdString() + " " +
                  (fm ? fm->objectName().toStdString() : "-");
        };
        Client.OnComponentShot = [&](const QImage&, TWindowHandle, QObject* c, QWidget* fm) {
            got = "component " + c->objectName().toStdString() + " " +
                  (fm ? fm->objectName().toStdString() : "-");
        };
        // The result is read straight after this call, so the handler has to run before it
        // returns; an empty string means none of the three ran.
        Client.GetActiveWindowData(HelpWindowHandleOf(window));
        return got;
    }

    QWidget Form;
    // Form is the parent of the edit, the menu and the dialog and deletes them; the fixture only
    // borrows the pointers.
    QLineEdit* Edit;
    QMenu* Popup;
    QFileDialog* Dialog;
    TDirevovuClientForm Client;
};
} // namespace

TEST_F(TClientFormTest, ShotsGoToTheHandlerOfWhatTheyShow) {
    EXPECT_EQ(Shoot(&Form), "form FMain");
    EXPECT_EQ(Client.Form(), &Form);
    EXPECT_EQ(Client.WClass(), "QWidget");
    EXPECT_EQ(Client.WText(), "Vorrichtung");
    EXPECT_EQ(Client.windowTitle().toStdString(),
              "QWidget=FMain|TForm=FMain [QWidget] Vorrichtung");
    ASSERT_GT(Client.TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(Client.TreeView1->topLevelItem(0)->text(0).startsWith("FMain=QWidget XOwner="));

    Dialog->show();
    EXPECT_EQ(Shoot(Dialog), "dialog dlgOpen FMain");
    EXPECT_EQ(Client.MasterForm(), &Form);
    EXPECT_EQ(Client.WMasterHandle(), HelpWindowHandleOf(&Form));
    EXPECT_TRUE(Client.windowTitle().startsWith("QFileDialog=dlgOpen|TMasterForm=FMain "));
    // A dialog's first row leads with its class and caption, whereas the form's row above leads
    // with object name and class.
    EXPECT_TRUE(Client.TreeView1->topLevelItem(0)->text(0).startsWith("QFileDialog=Öffnen Left="));
    Dialog->hide();

    Popup->popup(QPoint(50, 50));
    EXPECT_EQ(Shoot(Popup), "component pmTools FMain");
    Popup->close();
    EXPECT_EQ(Shoot(Edit), "component eName -") << "no form below a control";

    // Without a form handler a form is a component; only a window handler left takes it all.
    Client.OnFormShot = nullptr;
    // With all three cleared, the dialog's shot has only the window handler left to go to.
    Client.OnDialogShot = nullptr;
    Client.OnComponentShot = nullptr;
    std::string got;
    Client.OnWindowShot = [&](const QImage&, TWindowHandle h, QWidget* fm) {
        // The question mark separates a call with wrong arguments from no call at all, which
        // leaves the string empty.
        got = h == HelpWindowHandleOf(Dialog) && fm == &Form ? "window" : "?";
    };
    Client.GetActiveWindowData(HelpWindowHandleOf(Dialog));
    EXPECT_EQ(got, "window");
    // A window of another program cannot be grabbed: no shot at all.
    got.clear();
    // The string still held "window" from the shot before, hence the clearing first.
    Client.GetActiveWindowData(0x7FFF000001ull);
    EXPECT_EQ(got, "");
}

TEST_F(TClientFormTest, PaintsTheShotAndPrintsItWhenNoHandlerIsSet) {
    Client.show();
    Client.GetActiveWindowData(HelpWindowHandleOf(&Form));
    EXPECT_EQ(Client.LastHardCopy(), "") << "no printing unless asked for";
    // Grabbing the child widget makes it paint itself, so this checks the drawn picture and not
    // just the stored bitmap.
    const QImage painted = Client.findChild<QWidget*>("Picture")->grab().toImage();
    EXPECT_EQ(QColor(painted.pixel(100, 100)), QColor(200, 30, 40));

    Client.HardCopy = true;
    Client.GetActiveWindowData(HelpWindowHandleOf(&Form));
    // The path is kept as a copy to compare with the one the next shot gives.
    const std::string pdf = Client.LastHardCopy();
    ASSERT_NE(pdf, "");
    EXPECT_EQ(LoadFileBytes(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(Client.findChild<QWidget*>("Picture")->size(), Client.Bitmap().size());
    Client.GetActiveWindowData(HelpWindowHandleOf(&Form));
    EXPECT_NE(Client.LastHardCopy(), pdf) << "a new file for every shot";
}
