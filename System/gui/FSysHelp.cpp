// The help authoring form "HelpShot" and the base of help-aware forms: shots of the program's
// forms for the help viewer, saving them, help pages for picked or dropped-on controls and
// menu shots that the viewer asks for.
#include "FSysHelp.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include "FDirevovuClient.h"
#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"
#include "SysIAComm.h"
#include "SysKernel.h"
#include "SysLanguageMgr.h"
#include "SysRegistry.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace {
// Receives shots from the screenshot client, describes the shot window as a tree of nodes and
// hands picture and tree to the help viewer. Each ScreenDump handler builds its kind of tree and
// passes it to ShowDump, which sets TreeText and FName before ShowShot encodes and sends the shot.
// The save buttons later write what the last shot left in J and TreeText. GHelpForm names the help
// form constructed last, and the help-aware client forms reach it through SysHelpForm when a
// viewer message arrives.
TSysHelpForm* GHelpForm = nullptr;

// The preview: the shot stretched from (5, 5) to the box's size on white.
class TPaintBox : public QWidget {
public:
    TPaintBox(QWidget* parent, const QImage& image) : QWidget(parent), FImage(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!FImage.isNull()) {
            // QRect takes both corners as inclusive: a box of 300 x 200 is painted from (5, 5) to
            // (299, 199). The shot is stretched to fit and does not keep its proportions.
            p.drawImage(QRect(QPoint(5, 5), QPoint(width() - 1, height() - 1)), FImage);
        }
    }

private:
    // A reference to the form's B, not a copy, so a new shot appears with the next update()
    // without being handed over.
    const QImage& FImage;
};
} // namespace

TSysHelpForm* SysHelpForm() {
    return GHelpForm;
}

// Requests is declared before Drag and Pick in the class and is therefore already built when they
// receive it; its callbacks are filled in further down.
TSysHelpForm::TSysHelpForm(QWidget* parent)
    : TFormPositions<QWidget>(parent, Qt::Window), Drag(Requests), Pick(Requests),
      MenuShot(nullptr, nullptr) {
    setObjectName("SysHelpForm");
    setWindowTitle("HelpShot");
    MM = new QMenuBar(this);
    MM->setObjectName("MM");
    PM = new QMenu(this);
    PM->setObjectName("PM");
    // The initialiser list could only pass null menus, since PM and MM did not exist yet; this
    // puts the real ones in.
    MenuShot = THelpMenuShot(PM, MM);
    eFName = new QLineEdit(this);
    eFName->setObjectName("eFName");
    bSaveComplete = new QPushButton("Speichern komplett", this);
    bSaveComplete->setObjectName("bSaveComplete");
    bSaveJPG = new QPushButton("nur Grafik speichern ", this);
    bSaveJPG->setObjectName("bSaveJPG");
    CompList = new QTreeWidget(this);
    CompList->setObjectName("CompList");
    CompList->setHeaderHidden(true);
    CompList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PB = new TPaintBox(this, B);
    PB->setObjectName("PB");
    tmComponentShot = new QTimer(this);
    tmComponentShot->setObjectName("tmComponentShot");
    tmComponentShot->setInterval(100);
    tmComponentShot->setSingleShot(true);

    auto* grid = new QGridLayout(this);
    grid->setMenuBar(MM);
    grid->addWidget(eFName, 0, 0);
    grid->addWidget(bSaveComplete, 0, 1);
    grid->addWidget(bSaveJPG, 0, 2);
    grid->addWidget(CompList, 1, 0);
    grid->addWidget(PB, 1, 1, 1, 2);
    resize(800, 500);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres the window: in a free area of 1920 x 1040 at the origin, (959, 519) minus (399,
        // 249) gives (560, 270). Without a screen the position is left alone.
        move(screen->availableGeometry().center() - rect().center());
    }

    QObject::connect(eFName, &QLineEdit::textChanged, this, [this] { eFNameChange(); });
    QObject::connect(bSaveComplete, &QPushButton::clicked, this,
                     [this] { SaveWithErrorBox(true); });
    QObject::connect(bSaveJPG, &QPushButton::clicked, this, [this] { SaveWithErrorBox(false); });
    QObject::connect(tmComponentShot, &QTimer::timeout, this, [this] { DoComponentShot(); });

    TDirevovuClientForm& client = CreateDirevovuClientForm();
    DirevovuPath = CombinePath(AppDataDir(), ExtractFileBaseName(ExeFileName()));
    // These handlers capture this form, so they have to be taken out again before it goes, which
    // the destructor does.
    client.OnFormShot = [this](const QImage& bm, QWidget* fm) { ScreenDumpForms(bm, fm); };
    client.OnWindowShot = [this](const QImage& bm, TWindowHandle h, QWidget* fm) {
        ScreenDumpUnknown(bm, h, fm);
    };
    client.OnDialogShot = [this](const QImage& bm, TWindowHandle h, QDialog* dl, QWidget* fm) {
        ScreenDumpDialogs(bm, h, dl, fm);
    };
    client.OnComponentShot = [this](const QImage& bm, TWindowHandle h, QObject* c, QWidget* fm) {
        ScreenDumpComponents(bm, h, c, fm);
    };
    Requests.ShootWindow = [](TWindowHandle window) {
        // The client is looked up at the time of the call, so a client that has gone in the
        // meantime is simply not asked.
        if (TDirevovuClientForm* client = DirevovuClientForm()) {
            client->GetActiveWindowData(window);
        }
    };
    Requests.LanguageOrdinal = [] { return TEnum<TLanguage>::Ord(CurrentLanguage()); };
    Requests.ShootComponent = [this](const std::string& name) {
        std::vector<QWidget*> forms;
        // OwnerList comes from the last form dump, and forms destroyed since then have turned into
        // null pointers, which are skipped.
        for (const QPointer<QWidget>& form : OwnerList) {
            if (form) {
                forms.push_back(form);
            }
        }
        const TIAExternalCommunicator* comm = ExternalCommunicator();
        // Without a communicator the menu shot gets an empty string in place of the received
        // buffer.
        return MenuShot.Shoot(name, comm ? comm->Buffer[cdString] : std::string(), forms);
    };
    Drag.DevelopHelp = DevelopHelp();
    GHelpForm = this;
}

TSysHelpForm::~TSysHelpForm() {
    // The server is closed here only if it was opened through this form and not closed since.
    if (DoCloseServer) {
        CloseServer();
    }
    // The client outlives this form: its handlers must not call into it any more (unless a
    // newer help form has put in its own).
    if (GHelpForm == this) {
        if (TDirevovuClientForm* client = DirevovuClientForm()) {
            client->OnFormShot = nullptr;
            client->OnWindowShot = nullptr;
            client->OnDialogShot = nullptr;
            client->OnComponentShot = nullptr;
        }
        GHelpForm = nullptr;
    }
}

void TSysHelpForm::OpenServer() {
    if (TDirevovuClientForm* client = DirevovuClientForm()) {
        client->OpenServer();
    }
    // Set even when there was no client to open; CloseServer then has nothing to do but clear the
    // flag.
    DoCloseServer = true;
}

void TSysHelpForm::CloseServer() {
    if (TDirevovuClientForm* client = DirevovuClientForm()) {
        client->CloseServer();
    }
    DoCloseServer = false;
}

void TSysHelpForm::ShowDump(const std::vector<THelpTreeNode>& tree, const QImage& bm, QWidget* fm) {
    if (DevelopHelp() >= 2) {
        show();
    }
    // Tree text and name must be in place before ShowShot, which sends TreeText and builds the
    // file name from FName. A shot without a form keeps the previous name.
    FillHelpTreeView(CompList, tree);
    TreeText = HelpTreeText(tree);
    if (fm) {
        FName = StdStr(fm->objectName());
    }
    ShowShot(bm);
}

namespace {
// The tree of the shot's window; an empty node when the handle names no window of ours.
THelpTreeNode ShotWindowTree(TWindowHandle h) {
    QWidget* window = HelpWidgetOfHandle(h);
    return window ? HelpWindowTree(window) : THelpTreeNode{};
}
} // namespace

void TSysHelpForm::ScreenDumpForms(const QImage& bm, QWidget* fm) {
    std::vector<QWidget*> owners;
    const std::vector<THelpTreeNode> tree = HelpFormTree(fm, DevelopHelp(), owners);
    // Stored as QPointers, because a component shot may use the list long after the dump, when
    // some of these forms may be closed. The other dump handlers leave the list alone.
    OwnerList.assign(owners.begin(), owners.end());
    const std::string compList = CombinePath(AppTempDir(), "Complist.txt");
    ForceFileFolderPath(compList);
    // Written before the shot is shown, so an error raised here also keeps the shot from being
    // displayed and sent.
    SaveFileBytesAtomic(compList, HelpTreeText(tree));
    ShowDump(tree, bm, fm);
}

void TSysHelpForm::ScreenDumpDialogs(const QImage& bm, TWindowHandle h, QDialog* dl, QWidget* fm) {
    // The dialog must not be null, whereas fm may be. A dialog without the HelpContext property
    // yields 0.
    ShowDump(DumpDialogTree(ShotWindowTree(h), dl->metaObject()->className(),
                            StdStr(dl->objectName()), dl->property("HelpContext").toInt()),
             bm, fm);
}

void TSysHelpForm::ScreenDumpComponents(const QImage& bm, TWindowHandle h, QObject* c,
                                        QWidget* fm) {
    ShowDump(
        DumpComponentTree(ShotWindowTree(h), c->metaObject()->className(), StdStr(c->objectName())),
        bm, fm);
}

void TSysHelpForm::ScreenDumpUnknown(const QImage& bm, TWindowHandle h, QWidget* fm) {
    std::vector<THelpTreeNode> tree;
    // Checked first so that a foreign window gives an empty tree; ShotWindowTree alone would add
    // one blank node.
    if (HelpWidgetOfHandle(h)) {
        tree.push_back(ShotWindowTree(h));
    }
    ShowDump(tree, bm, fm);
}

void TSysHelpForm::ShowShot(const QImage& bm) {
    {
        // The signal is blocked and eFNameChange called by hand: setText emits nothing when the
        // name is unchanged, yet JName must be rebuilt, as LIdx may differ. Unblocked, a new name
        // would run it twice.
        const QSignalBlocker block(eFName);
        eFName->setText(QStr(FName));
    }
    eFNameChange();
    // A deep copy, independent of the caller's image; preview, JPEG and sent bitmap are all made
    // from it.
    B = bm.copy();
    if (DevelopHelp() == 2) {
        Preview();
    }
    TBitmapJPEG jpeg;
    jpeg.Assign(B);
    jpeg.SetCompressed(true);
    J = jpeg.SaveToData();
    TMemoryStream bmp;
    ImageToBmp(B, bmp);
    TMemoryStream tree(TreeText);
    // Both buffers go out before the command that announces them, so the viewer is not told of a
    // shot whose data has yet to be sent.
    IASendBuffer(applHelp, cdBinaryData, bmp);
    IASendBuffer(applHelp, cdHelpTree, tree);
    IASendCommand(applHelp, WM_HelpShotReady, 0, 0);
}

void TSysHelpForm::eFNameChange() {
    const std::string text = StdStr(eFName->text());
    FName = text;
    // With the name "MainForm" and LIdx 0 this gives "MainForm_L0.jpg". The tree file carries no
    // index, so shots that differ only in LIdx share one .hcl file.
    JName = SafeFormat("%s_L%d.jpg", {text, LIdx});
    setWindowTitle(QStr(SafeFormat("SnapForm: %s // %s.hcl", {JName, text})));
}

void TSysHelpForm::SaveJPG() {
    ForceFolderPath(DirevovuPath);
    SaveFileBytesAtomic(CombinePath(DirevovuPath, JName),
                        std::string_view(J.constData(), J.size()));
}

void TSysHelpForm::SaveComplete() {
    // The picture goes first because SaveJPG also creates the folder the tree file needs. If it
    // raises, no tree is written.
    SaveJPG();
    SaveFileBytesAtomic(CombinePath(DirevovuPath, FName + ".hcl"), TreeText);
}

void TSysHelpForm::SaveWithErrorBox(bool complete) {
    // Called from button clicks, where an exception must not escape into Qt's event loop; the
    // error is shown with the picture's file name.
    try {
        complete ? SaveComplete() : SaveJPG();
    } catch (const std::exception& e) {
        ShowErrorWithException(JName, e);
    }
}

void TSysHelpForm::ComponentShot() {
    // Starting a running timer restarts it, so requests less than 100 ms apart end in a single
    // shot.
    tmComponentShot->start();
}

void TSysHelpForm::DoComponentShot() {
    Requests.ComponentShot();
}

void TSysHelpForm::Preview() {
    PB->update();
}

void TSysHelpForm::resizeEvent(QResizeEvent* event) {
    TFormPositions<QWidget>::resizeEvent(event);
    if (!B.isNull()) {
        Preview();
    }
}

// ---- THelpClientForm ------------------------------------------------------------------------

THelpClientForm::THelpClientForm(QWidget* parent) : TFormPositions<QWidget>(parent) {
    FHelpHandle = BindHelpWindow(this, [this](TMessage& msg) {
        // Looked up for each message, since the help form may come and go during this window's
        // life. Without one, a shot request is dropped and a control question is answered with 0.
        TSysHelpForm* help = SysHelpForm();
        if (msg.message == WM_HelpComponentShot && help) {
            help->ComponentShot();
        } else if (msg.message == WM_HelpControlAt) {
            msg.Result = help ? AnswerHelpControlAt(this, msg, help->Requests) : 0;
        }
    });
}
