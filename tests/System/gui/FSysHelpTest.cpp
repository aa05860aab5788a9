// Tests of the help form: shots sent to a help viewer and saved, help by drag and drop, the
// pick mode and menu shots (offscreen, the viewer is a window of the test).
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "FDirevovuClient.h"
#include "FSysHelp.h"
#include "QvTestSupport.h"
#include "SysIAComm.h"
#include "SysObj.Gui.h"
#include "SysWin.Files.h"
#include "SysWin.Gui.h"
#include "SysWinDirs.h"

namespace {
// A help viewer inside the test: keeps the blocks and commands it receives.
class THelpFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A communicator that already exists is shared and left alone; one made here is marked and
        // freed at the end.
        if (!ExternalCommunicator()) {
            CreateExternalCommunicator();
            FOwnComm = true;
        }
        Comm = ExternalCommunicator();
        // Data blocks are first handed to the communicator, which fills its streams and buffers;
        // after that each message is noted, data blocks included.
        Viewer = MessageBus().CreateWindow([this](TMessage& msg) {
            if (msg.message == WM_COPYDATA) {
                Comm->ReceiveBuffer(msg);
            }
            Commands.push_back(msg.message);
        });
        // Makes the test window the receiver for the help application, so whatever is meant for
        // the viewer arrives here.
        Comm->Comm().SetHandle(TEnum<TApplGroup>::Ord(applHelp), Viewer);
        Form.setObjectName("FMain");
        Form.setGeometry(10, 20, 300, 200);
        Edit = new QLineEdit(&Form);
        Edit->setObjectName("eName");
        Edit->setToolTip("Name der Vorrichtung");
        Edit->setGeometry(5, 5, 80, 20);
        Label = new QLabel("Name", &Form);
        Label->setObjectName("lName");
        Label->setGeometry(5, 40, 80, 20);
        HelpButton = new QPushButton("?", &Form);
        HelpButton->setObjectName("bHelp");
        HelpButton->setGeometry(5, 150, 30, 30);
        Form.show();
    }
    void TearDown() override {
        // The handle is taken back before the window goes, so that nothing can be sent to a
        // destroyed receiver.
        Comm->Comm().SetHandle(TEnum<TApplGroup>::Ord(applHelp), 0);
        MessageBus().DestroyWindow(Viewer);
        if (FOwnComm) {
            FreeExternalCommunicator();
        }
    }
    // Returns what the stream holds now. A block from an earlier step stays there until another
    // arrives or it is emptied.
    std::string Received(TCopyDataId kind) { return Comm->Stream[kind]->DataString(); }
    bool GotCommand(std::uint32_t message) {
        return std::find(Commands.begin(), Commands.end(), message) != Commands.end();
    }
    // A point of Target in the help button's client coordinates.
    QPoint InButton(QWidget* target) {
        // The way leads over the screen, so the point may lie outside the button. The middle of
        // Edit is (45, 15) in the form, and with the button at (5, 150) this gives (40, -135).
        return HelpButton->mapFromGlobal(
            target->mapToGlobal(QPoint(target->width() / 2, target->height() / 2)));
    }

    TIAExternalCommunicator* Comm = nullptr;
    TWindowHandle Viewer = 0;
    std::vector<std::uint32_t> Commands;
    QWidget Form;
    QLineEdit* Edit;
    QLabel* Label;
    QPushButton* HelpButton;
    // Declared after Form and so destroyed before it, while the controls it worked on still exist.
    TSysHelpForm Help;

private:
    bool FOwnComm = false;
};
} // namespace

TEST_F(THelpFormTest, FormShotGoesToTheViewerAndIsSavedOnRequest) {
    Help.ScreenDumpForms(Form.grab().toImage(), &Form);
    // "BM" are the first two bytes of a bitmap file, so the picture travels as a BMP while it is
    // saved as a JPEG.
    EXPECT_EQ(Received(cdBinaryData).substr(0, 2), "BM");
    EXPECT_EQ(Received(cdHelpTree).rfind("FMain=QWidget", 0), 0u) << Received(cdHelpTree);
    EXPECT_TRUE(GotCommand(WM_HelpShotReady));
    EXPECT_EQ(Help.JName, "FMain_L0.jpg");
    EXPECT_EQ(Help.windowTitle().toStdString(), "SnapForm: FMain_L0.jpg // FMain.hcl");
    // The tree sent to the viewer is also left as a file in the temporary folder.
    EXPECT_EQ(LoadFileBytes(CombinePath(AppTempDir(), "Complist.txt")), Help.TreeText);

    // The author renames the shot before saving.
    Help.eFName->setText("FMainNeu");
    EXPECT_EQ(Help.JName, "FMainNeu_L0.jpg");
    TTempFolder temp;
    // The folder does not exist yet, so saving has to create it.
    Help.DirevovuPath = CombinePath(temp.Path(), "shots");
    Help.bSaveJPG->click();
    // A JPEG file starts with the bytes FF D8.
    EXPECT_EQ(LoadFileBytes(CombinePath(Help.DirevovuPath, "FMainNeu_L0.jpg")).substr(0, 2),
              "\xFF\xD8");
    // This button saves the picture alone; the tree follows with the complete save, under the same
    // renamed base.
    EXPECT_FALSE(FileExists(CombinePath(Help.DirevovuPath, "FMainNeu.hcl")));
    Help.bSaveComplete->click();
    EXPECT_EQ(LoadFileBytes(CombinePath(Help.DirevovuPath, "FMainNeu.hcl")), Help.TreeText);

    // A file where the folder should be: the platform's error, nothing written.
    SaveFileBytesAtomic(CombinePath(temp.Path(), "blocked"), "x");
    Help.DirevovuPath = CombinePath(temp.Path(), "blocked");
    EXPECT_ANY_THROW(Help.SaveComplete());
}

TEST_F(THelpFormTest, DialogAndComponentShotsAreDumpedAsWindowTrees) {
    TDirevovuClientForm* client = DirevovuClientForm();
    ASSERT_NE(client, nullptr);
    auto* dialog = new QFileDialog(&Form, "Laden");
    dialog->setObjectName("dlgOpen");
    // A native dialog would have no Qt widgets inside that could be listed as inner windows.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProperty("HelpContext", 7);
    dialog->show();
    // Without a line break find returns npos, and substr then yields the whole text.
    auto firstLine = [](const std::string& text) { return text.substr(0, text.find("\r\n")); };

    client->GetActiveWindowData(HelpWindowHandleOf(dialog));
    std::string line = firstLine(Received(cdHelpTree));
    EXPECT_EQ(line.rfind("QFileDialog=dlgOpen QFileDialog=Laden Left=", 0), 0u) << line;
    // The help context set as a property ends up at the end of the line, directly behind the
    // handle.
    EXPECT_TRUE(line.ends_with(" Handle=" + WindowHandleText(dialog) + "XHCon=7")) << line;
    EXPECT_NE(Received(cdHelpTree).find("\r\n\t"), std::string::npos) << "its inner windows";
    EXPECT_TRUE(GotCommand(WM_HelpShotReady));
    // The dialog is dumped, but the name for the shot comes from its parent form.
    EXPECT_EQ(Help.FName, "FMain") << "the form below the dialog";
    delete dialog;

    client->GetActiveWindowData(HelpWindowHandleOf(Edit));
    line = firstLine(Received(cdHelpTree));
    // A single control begins with its class and then its name, while a form shot begins with the
    // name, as in "FMain=QWidget".
    EXPECT_EQ(line, "QLineEdit=eName" + WindowInfoText(Edit));

    // A help request shoots through the client: the active form is dumped as a form.
    Form.activateWindow();
    // activateWindow just asks the window system; this makes the form the active one for Qt at
    // once, which the help request relies on.
    QApplication::setActiveWindow(&Form);
    Help.HelpShow("FMain eName", 0);
    EXPECT_EQ(Received(cdHelpTree).rfind("FMain=QWidget", 0), 0u) << Received(cdHelpTree);

    // An older help form that goes leaves the newer one's handlers in place.
    auto older = std::make_unique<TSysHelpForm>();
    auto newer = std::make_unique<TSysHelpForm>();
    // The newer form has put its handlers over those of the older one. The destructor of the older
    // must not clear them, or the shot below would reach nobody.
    older.reset();
    client->GetActiveWindowData(HelpWindowHandleOf(&Form));
    EXPECT_EQ(newer->FName, "FMain");
}

TEST_F(THelpFormTest, HelpByDragAndDrop) {
    auto* image = new QLabel(&Form);
    image->setObjectName("iHelp");
    // One control that accepted drops before, next to the help button that did not: the end of the
    // drag has to give each its own state back.
    Label->setAcceptDrops(true);
    Help.Drag.DevelopHelp = 1;
    Help.HelpStartDrag(image);
    EXPECT_TRUE(HelpButton->acceptDrops());
    EXPECT_EQ(Help.Drag.DragListCount(), 5); // the form and its four controls
    // A second start would record the switched-on state as the original one, so it is refused
    // while a drag is running.
    EXPECT_THROW(Help.HelpStartDrag(image), EAssertionFailed);

    QMimeData mime;
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event goes straight to the edit. It is accepted there, and the title of the form names
    // the control and its class.
    QApplication::sendEvent(Edit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(Form.windowTitle().toStdString(), "eName QLineEdit");
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Edit, &drop);
    EXPECT_EQ(Help.Drag.DropTarget(), Edit);

    Help.HelpEndDrag(Help.Drag.DropTarget());
    // A help request is the name of the form, a blank, the name of the control and another blank,
    // followed by more text.
    EXPECT_EQ(Comm->Buffer[cdFilename].rfind("FMain eName ", 0), 0u) << Comm->Buffer[cdFilename];
    EXPECT_FALSE(HelpButton->acceptDrops());
    EXPECT_TRUE(Label->acceptDrops());
    EXPECT_EQ(Help.Drag.DragListCount(), 0);
    // Ending a drag needs one that was started; after the regular end a second call is refused.
    EXPECT_THROW(Help.HelpEndDrag(nullptr), EAssertionFailed);
    EXPECT_THROW(Help.EndDragOver(&Form), EAssertionFailed);

    // Dropped nowhere: no help request.
    Comm->Buffer[cdFilename].clear();
    Help.HelpStartDrag(image);
    Help.HelpEndDrag(nullptr);
    EXPECT_EQ(Comm->Buffer[cdFilename], "");
}

TEST_F(THelpFormTest, PickModeNamesTheControlUnderTheMouseAndOpensItsHelp) {
    auto* docked = new THelpClientForm;
    docked->setObjectName("FDocked");
    auto* dockedEdit = new QLineEdit(docked);
    dockedEdit->setObjectName("eDocked");
    dockedEdit->setGeometry(5, 5, 60, 20);
    TDockedWindows dw(&Form);
    dw.Add(docked, TAlign::alNone, nullptr);
    // The controls of the form end at x = 85, so the docked form at 150 covers none of them and
    // each point has one owner.
    docked->setGeometry(150, 0, 140, 90);
    Form.setWindowTitle("Vorrichtung");
    // Kept for comparison, since the pick mode has to put the cursor back at its end.
    const int cursor = ScreenCursor();

    Help.Execute(HelpButton, &dw);
    QPoint p = InButton(Edit);
    // The mode is fed with points in the coordinates of the help button, hence the conversion by
    // InButton.
    Help.Pick.Track(p.x(), p.y(), false);
    const QPoint screen = HelpButton->mapToGlobal(p);
    EXPECT_EQ(Form.windowTitle().toStdString(), std::to_string(screen.x()) + "|" +
                                                    std::to_string(screen.y()) + "|eName|" +
                                                    WindowCaptionText(Edit));
    // The hint is taken away while the mouse is over the control and given back as soon as it
    // moves on to another one.
    EXPECT_EQ(Edit->toolTip(), "");
    EXPECT_EQ(ScreenCursor(), crHelp);

    p = InButton(Label);
    Help.Pick.Track(p.x(), p.y(), false);
    EXPECT_EQ(Edit->toolTip(), "Name der Vorrichtung");
    EXPECT_TRUE(Form.windowTitle().endsWith("|lName|TControl"));
    // Far outside the form, where there is nothing to pick: the cursor says so and the mode goes
    // on.
    Help.Pick.Track(-500, -500, false);
    EXPECT_EQ(ScreenCursor(), crNoDrop);

    // The docked form answers for its own controls.
    p = InButton(dockedEdit);
    Help.Pick.Track(p.x(), p.y(), false);
    EXPECT_TRUE(Form.windowTitle().endsWith(QString::fromStdString(WindowCaptionText(dockedEdit))))
        << Form.windowTitle().toStdString();

    p = InButton(Edit);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), HelpButton->mapToGlobal(QPointF(p)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Releasing the mouse on the button ends the mode. Title, cursor and hint have to be back as
    // they were before the request is checked.
    QApplication::sendEvent(HelpButton, &up);
    EXPECT_FALSE(Help.Pick.Active());
    EXPECT_EQ(Form.windowTitle(), "Vorrichtung");
    EXPECT_EQ(ScreenCursor(), cursor);
    EXPECT_EQ(Edit->toolTip(), "Name der Vorrichtung");
    EXPECT_EQ(Comm->Buffer[cdFilename].rfind("FMain eName ", 0), 0u) << Comm->Buffer[cdFilename];

    Help.Execute(HelpButton, &dw);
    p = InButton(dockedEdit);
    Help.Pick.Finish(p.x(), p.y());
    // The request names the main form together with the docked control, not "FDocked".
    EXPECT_EQ(Comm->Buffer[cdFilename].rfind("FMain eDocked ", 0), 0u) << Comm->Buffer[cdFilename];
}

TEST_F(THelpFormTest, MenuShotsAndTheDoneAnswer) {
    auto* popup = new QMenu(&Form);
    popup->setObjectName("pmTools");
    popup->addAction("Eins");
    popup->addAction("Zwei");
    auto* bar = new QMenuBar(&Form);
    bar->setObjectName("mmMain");
    QMenu* file = bar->addMenu("Datei");
    // The menu is found by the name of its action; the menu itself has none.
    file->menuAction()->setObjectName("miFile");
    file->addAction("Öffnen");
    file->addAction("Speichern");
    Help.ScreenDumpForms(Form.grab().toImage(), &Form);

    struct TCase {
        const char* Text;
        bool Picture;
    };
    // A popup menu with a position, a submenu, the whole menu bar, and an unknown name. The last
    // must be answered as done too, so that the viewer does not wait, but without a picture.
    for (const TCase& c : {TCase{"pmTools WX=10 WY=20", true}, TCase{"miFile", true},
                           TCase{"mmMain", true}, TCase{"Unbekannt WX=1", false}}) {
        SCOPED_TRACE(c.Text);
        // Picture and commands of the round before are removed, as they would pass for the answer
        // of this one.
        Comm->Stream[cdBinaryData]->SetSize(0);
        Commands.clear();
        Comm->Buffer[cdString] = c.Text;
        Help.ComponentShot();
        QElapsedTimer t;
        t.start();
        // The answer comes while events are handled, not from ComponentShot itself. The wait ends
        // with it or after three seconds.
        while (!GotCommand(WM_HelpComponentShotDone) && t.elapsed() < 3000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(GotCommand(WM_HelpComponentShotDone));
        EXPECT_EQ(Received(cdBinaryData).substr(0, 2), c.Picture ? "BM" : "");
    }
    // The help form's own menus are filled for a shot and have to be empty afterwards, while the
    // original menu keeps its two entries.
    EXPECT_TRUE(Help.PM->actions().isEmpty());
    EXPECT_TRUE(Help.MM->actions().isEmpty());
    EXPECT_EQ(file->actions().size(), 2);

    // An entry left in the popup menu would appear in the next shot, so Shoot insists on an empty
    // one.
    Help.PM->addAction("fremd");
    EXPECT_THROW(Help.MenuShot.Shoot("miFile", "", {&Form}), EAssertionFailed);
}

TEST_F(THelpFormTest, HelpClientFormAnswersOverTheBus) {
    THelpClientForm client;
    client.setObjectName("FViewer3D");
    auto* edit = new QLineEdit(&client);
    edit->setObjectName("eZoom");
    edit->setGeometry(5, 5, 60, 20);
    client.show();
    const QPoint p = edit->mapToGlobal(QPoint(10, 10));
    // Packs the screen point into one number, y above the lower 16 bits and x within them: (15,
    // 15) becomes 15 * 65536 + 15 = 983055. This needs an x from 0 to 65535.
    const std::int64_t point = (static_cast<std::int64_t>(p.y()) << 16) | p.x();
    // The reply to the message is the handle of the control at that point, here the edit and not
    // the form around it.
    EXPECT_EQ(MessageBus().SendMessage(client.HelpHandle(), WM_HelpControlAt, point, 0),
              static_cast<std::int64_t>(HelpWindowHandleOf(edit)));
    Commands.clear();
    Comm->Buffer[cdString] = "Unbekannt";
    // The request may return before the shot is finished, so the done command is awaited below. It
    // has to come for an unknown name as well.
    MessageBus().SendMessage(client.HelpHandle(), WM_HelpComponentShot, 0, 0);
    QElapsedTimer t;
    t.start();
    while (!GotCommand(WM_HelpComponentShotDone) && t.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(GotCommand(WM_HelpComponentShotDone));
}
