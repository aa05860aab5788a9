/*
 * Puts the program's main window on screen and links it with its core, a TGestalterMF that gets
 * this window as its view. Clicks, keys, tool tips and close requests go into the core, which
 * changes actions, status panels and lamp through the setters here. The actions are made from the
 * GestalterControls() table and kept by control in FActions, where the setters look them up. The
 * start runs in a fixed order, each step once: DelayedCreate, FormShow, DelayedShow. Closing
 * during a run first breaks the run and is tried again when it has ended.
 */
#include "GestalterMain.Gui.h"

#include <QActionGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QTranslator>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QApplication>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolTip>
#include <QToolButton>
#include <QVBoxLayout>

#include "GestalterIcons.Gui.h"
#include "RtlStrings.h"
#include "SysBitmap.h"
#include "SysColors.h"
#include "SysExecute.h"
#include "SysGuiApp.Gui.h"
#include "RtlStrings.h"
#include "SysBitmap.h"
#include "SysColors.h"
#include "SysIAComm.Gui.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysScreenArea.Gui.h"
#include "SysUiHook.Gui.h"
#include "Toolbox.Gui.h"

namespace {

// Menu captions carry "\r" as their line break.
QString HintText(const char* S) {
    return QString::fromUtf8(S).replace('\r', '\n');
}

// The delayed calls only wait for the window to settle: a zero timer runs them once the event
// loop has handled what is pending (the show, the first paint), in their order.
constexpr int DelayedCreateMs = 0;
constexpr int DelayedShowMs = 0;
constexpr int PanelWidths[] = {50, 50, 250, 50};

// The message panel: a long text (an export's path) loses its middle, so that its start and the
// file name at its end stay in view; the whole text is its hint.
class TMessagePanel : public QLabel {
public:
    using QLabel::QLabel;
    // as wide as its text where there is room, narrower where there is not
    QSize minimumSizeHint() const override {
        // A plain label asks for the width of its whole text as its minimum, so a long path would
        // push the status bar, and with it the window, wider. Here the minimum is the width set by
        // BuildStatusBar().
        return {minimumWidth(), QLabel::minimumSizeHint().height()};
    }

protected:
    // QLabel cannot shorten a text, so the panel paints it itself. Only the painted words are cut;
    // text() still returns the whole.
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        const QRect R = contentsRect();
        P.drawText(R, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideMiddle, R.width()));
    }
    bool event(QEvent* E) override {
        if (E->type() == QEvent::ToolTip) {
            setToolTip(fontMetrics().horizontalAdvance(text()) > contentsRect().width()
                           ? text()
                           : QString());
        }
        return QLabel::event(E);
    }
};

} // namespace

// The core is created while the window has no widgets yet, so AfterConstruction() waits until the
// panels, actions and menus are there. BuildToolBar() must precede BuildMenus(), which looks up
// the tool buttons' actions.
TGestalterMFWindow::TGestalterMFWindow(const TGestalterCompanions& Companions,
                                       const std::vector<std::string>& Params, QWidget* Parent)
    : QMainWindow(Parent), FOwnCore(std::make_unique<TGestalterMF>(*this, *this, Companions)),
      FCore(*FOwnCore) {
    setObjectName("GestalterMF");
    // where the screen leaves no room for it beside the toolbox, the main window gives way (and
    // leaves room for both windows' frames)
    constexpr int FramesAllowance = 16;
    int least = 1024;
    // The width left beside the toolbox is held between 640 and 1024: 900 left gives 900, 500
    // gives 640 and 1500 gives 1024. Without a screen it stays at 1024.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        least = std::clamp(screen->availableGeometry().width() - ToolboxMaxWidth - FramesAllowance,
                           640, least);
    setMinimumSize(least, 768);
    BuildPanels();
    BuildToolBar();
    BuildMenus();
    BuildStatusBar();
    FCore.AfterConstruction(Params);
    FCreateTimer = new QTimer(this);
    FCreateTimer->setSingleShot(true);
    connect(FCreateTimer, &QTimer::timeout, this, [this] { RunDelayedCreate(); });
    // When the window is shown before this timer fires, RunFirstShow() does the creation at once
    // and RunDelayedCreate() stops the timer.
    FCreateTimer->start(DelayedCreateMs);
    // Installed on the application and not on the window, so that eventFilter() also sees the tool
    // tips of other windows, such as the toolbox.
    qApp->installEventFilter(this);
    // Started by closeEvent() when a run is in the way. It looks every 100 ms whether the run has
    // ended, and is stopped before close(), so that one ended run leads to one new attempt.
    FCloseAfterRun = new QTimer(this);
    FCloseAfterRun->setInterval(100);
    connect(FCloseAfterRun, &QTimer::timeout, this, [this] {
        if (!RunGoing()) {
            FCloseAfterRun->stop();
            close();
        }
    });
    FShowTimer = new QTimer(this);
    FShowTimer->setSingleShot(true);
    connect(FShowTimer, &QTimer::timeout, this, [this] { RunDelayedShow(); });
}

TGestalterMFWindow::~TGestalterMFWindow() {
    // An accepted closeEvent() has already called FormDestroy(). This covers a window that is
    // deleted without having been closed, so the core is shut down exactly once.
    if (!FDestroyed)
        FCore.FormDestroy();
}

// ---- Building ----

void TGestalterMFWindow::BuildPanels() {
    FSplitter = new QSplitter(this);
    FSplitter->setObjectName("splToolbox");
    FLeftPanel = new QWidget(FSplitter);
    FLeftPanel->setObjectName("LeftPanel");
    new QVBoxLayout(FLeftPanel);
    FLeftPanel->layout()->setContentsMargins(0, 0, 0, 0);
    FLeftPanelObject.SetWidget(FLeftPanel);
    FToolboxPanel = new QWidget(FSplitter);
    FToolboxPanel->setObjectName("pnToolbox");
    new QVBoxLayout(FToolboxPanel);
    FToolboxPanel->layout()->setContentsMargins(0, 0, 0, 0);
    FSplitter->addWidget(FLeftPanel);
    FSplitter->addWidget(FToolboxPanel);
    // The whole width goes to the left panel; the toolbox panel has none until
    // SetToolboxPanelWidth() gives it some.
    FSplitter->setSizes({1, 0});
    setCentralWidget(FSplitter);
}

// Creates the action for one table entry and enters it in FActions, for tool buttons and menu
// entries alike. Hint and Shortcut are tested by their first character, so they may be empty but
// not null.
QAction* TGestalterMFWindow::AddControl(const TGestalterControlInfo& Info) {
    auto* A = new QAction(QString::fromUtf8(Info.Caption), this);
    A->setObjectName(QStr(TEnum<TGestalterControl>::Name(Info.Control)));
    if (*Info.Hint)
        A->setToolTip(HintText(Info.Hint));
    A->setCheckable(Info.Checkable);
    A->setIcon(GestalterIcon(Info.Control));
    if (*Info.Shortcut) {
        A->setShortcut(QKeySequence(QString::fromLatin1(Info.Shortcut)));
        // F9 is the window's own key, which clicks "Start" only when it may.
        const bool F9 = A->shortcut().toString().endsWith("F9");
        // With the widget context, and without being added to the window, F9 still stands in the
        // menu but does not fire there. The key press thus reaches WindowKey(). The test on the
        // ending also catches combinations such as Shift+F9.
        A->setShortcutContext(F9 ? Qt::WidgetShortcut : Qt::WindowShortcut);
        if (!F9)
            addAction(A);
    }
    const TGestalterControl C = Info.Control;
    connect(A, &QAction::triggered, this, [this, C] { Clicked(C); });
    FActions[C] = A;
    return A;
}

void TGestalterMFWindow::BuildToolBar() {
    FToolBar = addToolBar("tbMain");
    FToolBar->setObjectName("tbMain");
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FToolBar->setIconSize(QSize(24, 24));
    for (const TGestalterControlInfo& I : GestalterControls()) {
        if (!IsGestalterToolButton(I.Control))
            continue;
        // The lamp is a label and not a button. The action that addWidget() returns goes into
        // FActions, so that SetVisible() and SetEnabled() work on the lamp as on any button.
        // DrawLamp() needs FLamp and its pixel ratio, so the label is made first.
        if (I.Control == SignalPanel) {
            FLamp = new QLabel(FToolBar);
            FLamp->setObjectName("SignalPanel");
            FLamp->setToolTip(HintText(I.Hint));
            DrawLamp();
            FActions[SignalPanel] = FToolBar->addWidget(FLamp);
            continue;
        }
        FToolBar->addAction(AddControl(I));
    }
}

// The menus hang under their tool buttons; the file menu's submenus under their entries.
void TGestalterMFWindow::BuildMenus() {
    // Controls with the same non-zero RadioGroup share one action group, which is exclusive by
    // default, so checking one unchecks the others. Zero means no group.
    std::map<int, QActionGroup*> Groups;
    for (const TGestalterControlInfo& I : GestalterControls()) {
        if (I.Parent == gcNone)
            continue;
        // A reference into the map: the first child finds a null pointer and fills the slot with a
        // new menu, later children find that menu there.
        QMenu*& Parent = FMenus[I.Parent];
        if (!Parent) {
            Parent = new QMenu(this);
            // The parent's action must exist by now, as at() throws otherwise. In the table a
            // submenu's owner therefore has to stand before its children.
            QAction* Owner = FActions.at(I.Parent);
            Owner->setMenu(Parent);
            // Entries that own a submenu have no button on the bar, so the cast gives null and
            // they need no popup mode. The button of tbRebuild keeps its own click and opens the
            // menu by its arrow; the others open it on any click.
            if (auto* B = qobject_cast<QToolButton*>(FToolBar->widgetForAction(Owner))) {
                B->setPopupMode(I.Parent == tbRebuild ? QToolButton::MenuButtonPopup
                                                      : QToolButton::InstantPopup);
            }
        }
        QAction* A = AddControl(I);
        Parent->addAction(A);
        if (I.RadioGroup) {
            QActionGroup*& G = Groups[I.RadioGroup];
            if (!G)
                G = new QActionGroup(this);
            G->addAction(A);
        }
    }
}

void TGestalterMFWindow::BuildStatusBar() {
    QStatusBar* Bar = statusBar();
    Bar->setObjectName("StatBar");
    for (int W : PanelWidths) {
        // The size counts the panels made so far, so the fourth one, index 3, becomes the message
        // panel. The width 250 also marks the panel at index 2, which takes the spare room by its
        // stretch of 1. Changing PanelWidths means changing these two tests as well.
        QLabel* P = FPanels.size() == 3 ? new TMessagePanel(Bar) : new QLabel(Bar);
        P->setMinimumWidth(W);
        Bar->addWidget(P, W == 250 ? 1 : 0);
        FPanels.push_back(P);
    }
    FPanels[1]->setText("Status");
}

// ---- The view port ----

void TGestalterMFWindow::SetCaption(const std::string& Caption) {
    setWindowTitle(QStr(Caption));
}

void TGestalterMFWindow::ShowRecentFiles(const std::vector<TRecentFileItem>& Items) {
    QMenu* File = Menu(tbDatei);
    if (!FRecentSeparator)
        FRecentSeparator = File->addSeparator();
    // The actions are reused and their number only grows. After a list of five and then one of
    // three, History4 and History5 remain but are hidden below.
    while (FRecentActions.size() < Items.size()) {
        QAction* A = File->addAction(QString());
        A->setObjectName(QString("History%1").arg(FRecentActions.size() + 1));
        // The tag is read from the action at the click and not captured, because a reused action
        // gets a new tag with each list.
        connect(A, &QAction::triggered, this, [this, A] { FCore.NClick(A->data().toInt()); });
        FRecentActions.push_back(A);
    }
    bool Any = false;
    for (size_t i = 0; i < FRecentActions.size(); ++i) {
        QAction* A = FRecentActions[i];
        if (i >= Items.size() || !Items[i].Visible) {
            A->setVisible(false);
            continue;
        }
        const TRecentFileItem& I = Items[i];
        A->setText(QStr(I.Caption));
        A->setToolTip(QStr(I.Hint));
        A->setData(I.Tag);
        A->setIcon(style()->standardIcon(I.ImageIndex == 14 ? QStyle::SP_FileIcon
                                                            : QStyle::SP_MessageBoxWarning));
        A->setVisible(true);
        Any = true;
    }
    // Without a visible entry the separator would stand alone at the end of the menu.
    FRecentSeparator->setVisible(Any);
}

// The marks are the program's global ones, which every editor sets.
bool TGestalterMFWindow::DataModified() const {
    return TGlobalStatusBar::DataModified();
}

bool TGestalterMFWindow::ProjectModified() const {
    return TGlobalStatusBar::ProjectModified();
}

void TGestalterMFWindow::ResetModified(bool All) {
    TGlobalStatusBar::ResetModified(All);
}

void TGestalterMFWindow::SetCncMenuEnabled(bool Enabled) {
    if (QAction* A = Action(miCnc))
        A->setEnabled(Enabled);
}

void TGestalterMFWindow::ShowSystem(TSystem System) {
    if (QAction* A = Action(tbSystem))
        A->setIcon(GestalterIcon(SystemMenuEntry(System)));
}

void TGestalterMFWindow::EnableWindow() {
    setEnabled(true);
    activateWindow();
}

// The common end of the open and the save dialog. Chosen is written only when the user accepts
// with a file selected; on false it keeps its former value.
bool TGestalterMFWindow::RunProjectDialog(QFileDialog& Dialog, std::string& Chosen) {
    // Qt's own dialog follows the window flag set below and shows the texts loaded by
    // InstallQtTranslations(); a native one need do neither.
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    // above the toolbox, which stays on top and would hide the dialog's buttons
    Dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // A name typed without an ending gets this one: "plan" becomes "plan.qvx".
    Dialog.setDefaultSuffix("qvx");
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    Chosen = Dialog.selectedFiles().front().toStdString();
    return true;
}

// Without a folder of the design's own, the dialogs start in the projects' data folder, made on
// first use (a folder that is not there would become the dialog's file name).
std::string TGestalterMFWindow::DialogFolder(const std::string& StartFolder) const {
    // When both folders are empty, the empty result lets Qt start in the current directory, and
    // nothing is created.
    const std::string folder = StartFolder.empty() ? FProjectFolder : StartFolder;
    if (!folder.empty() && !FolderExists(folder)) {
        ForceFolderPath(folder);
    }
    return folder;
}

bool TGestalterMFWindow::OpenProjectFile(const std::string& StartFolder,
                                         const std::string& FileName, std::string& Chosen) {
    QFileDialog Dialog(this, QString(), QStr(DialogFolder(StartFolder)),
                       QtFileFilter(TranslateText("Trivex-Tessar-Datei") + "|*.qvx"));
    Dialog.setObjectName("QVXOpenDialog");
    Dialog.setFileMode(QFileDialog::ExistingFile);
    if (!FileName.empty())
        Dialog.selectFile(QStr(FileName));
    return RunProjectDialog(Dialog, Chosen);
}

// Qt's dialog asks before it overwrites a file.
bool TGestalterMFWindow::SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                                         std::string& Chosen) {
    QFileDialog Dialog(this, QStr(Title), QStr(DialogFolder(StartFolder)),
                       QtFileFilter(TranslateText("TrivexTessaro-Datei") + "|*.qvx"));
    Dialog.setObjectName("QVXSaveDialog");
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    return RunProjectDialog(Dialog, Chosen);
}

// Qt's own texts (file dialogs, their questions) in German, as the window's; once a program.
void TGestalterMFWindow::InstallQtTranslations() {
    // Shared by all windows of the program and set only after a load that worked, so a failed load
    // leaves the next window free to try again.
    static bool Installed = false;
    const TLanguage L = FCore.Language();
    if (Installed || (L != lmGerman && L != lmNative))
        return;
    auto* Qt = new QTranslator(qApp);
    if (Qt->load(QLocale(QLocale::German), "qtbase", "_",
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(Qt);
        Installed = true;
    } else {
        delete Qt;
    }
}

void TGestalterMFWindow::ShowLamp(TLamp Lamp, bool Lit) {
    // The lamp's value is its index both here and in the colours of DrawLamp(), so the enumeration
    // must keep the order green, yellow, red.
    FLampLit[static_cast<size_t>(Lamp)] = Lit;
    DrawLamp();
}

bool TGestalterMFWindow::LampBlinking() const {
    return FCore.Checked(miAmpelblinken);
}

// Drawn rather than loaded, so that the lamp needs no image files; a dark lamp keeps a trace of
// its colour, so that the three stay apart.
void TGestalterMFWindow::DrawLamp() {
    static const QColor Colours[] = {QColor(0, 200, 0), QColor(245, 214, 84), QColor(230, 0, 0)};
    constexpr int Size = 16, Gap = 4;
    const qreal Ratio = FLamp->devicePixelRatioF();
    // In logical units the picture is 3*16 + 4*4 = 64 wide and 16 + 2*4 = 24 high, with the
    // circles at x = 4, 24 and 44. It is allocated in device pixels, 128 by 48 at a ratio of 2, so
    // that it stays sharp on a scaled screen.
    QPixmap Picture(QSize(3 * Size + 4 * Gap, Size + 2 * Gap) * Ratio);
    Picture.setDevicePixelRatio(Ratio);
    Picture.fill(QColor(40, 40, 40));
    QPainter P(&Picture);
    P.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < 3; ++i) {
        // darker(400) divides the brightness by four.
        const QColor C = FLampLit[i] ? Colours[i] : Colours[i].darker(400);
        P.setPen(QPen(QColor(20, 20, 20), 1));
        P.setBrush(C);
        P.drawEllipse(QRectF(Gap + static_cast<int>(i) * (Size + Gap), Gap, Size, Size));
    }
    // Painting has to end before the label takes its copy of the pixmap.
    P.end();
    FLamp->setPixmap(Picture);
}

// Returns null for a control without an action; the setters rely on this and then do nothing.
QAction* TGestalterMFWindow::Action(TGestalterControl Control) const {
    auto It = FActions.find(Control);
    return It == FActions.end() ? nullptr : It->second;
}

QMenu* TGestalterMFWindow::Menu(TGestalterControl Control) const {
    auto It = FMenus.find(Control);
    return It == FMenus.end() ? nullptr : It->second;
}

QLabel* TGestalterMFWindow::StatusPanel(int Index) const {
    // An index out of range throws here, whereas SetStatusPanel() ignores it.
    return FPanels.at(static_cast<size_t>(Index));
}

void TGestalterMFWindow::SetPreviewText(const std::string& Text) {
    FPanels[2]->setText(QStr(Text));
}

void TGestalterMFWindow::SetStatusPanel(int Panel, const std::string& Text) {
    if (Panel >= 0 && static_cast<size_t>(Panel) < FPanels.size()) {
        FPanels[static_cast<size_t>(Panel)]->setText(QStr(Text));
    }
}

// The button face is the bar's own look; any other colour fills it.
void TGestalterMFWindow::SetStatusBarColor(TColor Color) {
    QStatusBar* Bar = statusBar();
    if (Color == clBtnFace) {
        Bar->setAutoFillBackground(false);
        // An empty palette drops the colour set earlier, so the bar inherits its colours again.
        Bar->setPalette(QPalette());
        return;
    }
    QPalette P = Bar->palette();
    P.setColor(QPalette::Window, ToQColor(Color));
    Bar->setPalette(P);
    Bar->setAutoFillBackground(true);
}

void TGestalterMFWindow::SetToolboxPanelWidth(int Width) {
    const int Total = FSplitter->width();
    // With a splitter of 1000 and a Width of 300 the sizes are 700 and 300. The left panel is
    // given at least 1, because a size of 0 would collapse it when the toolbox asks for the whole
    // width or more.
    FSplitter->setSizes({std::max(Total - Width, 1), Width});
}

// There is one set of pages, which moves between the two places: adding it to a layout takes it
// away from its former parent. The toolbox window is hidden only after its pages have left it.
void TGestalterMFWindow::DockToolboxPages(QWidget* Pages, QWidget* ToolboxWindow, bool Docked) {
    if (Docked) {
        FToolboxPanel->layout()->addWidget(Pages);
        ToolboxWindow->hide();
    } else {
        // Pages that are already in the toolbox window must not be added to its layout a second
        // time.
        if (Pages->parentWidget() != ToolboxWindow)
            ToolboxWindow->layout()->addWidget(Pages);
        ToolboxWindow->show();
    }
    // Qt hides a widget when its parent changes, so the pages are shown explicitly in both cases.
    Pages->show();
}

void TGestalterMFWindow::SetEnabled(TGestalterControl Control, bool Enabled) {
    // tbMain stands for the whole tool bar; any other control is reached through its action, which
    // passes the state on to the button or menu entry that shows it. SetVisible() follows the same
    // rule.
    if (Control == tbMain)
        FToolBar->setEnabled(Enabled);
    else if (QAction* A = Action(Control))
        A->setEnabled(Enabled);
}

void TGestalterMFWindow::SetVisible(TGestalterControl Control, bool Visible) {
    if (Control == tbMain)
        FToolBar->setVisible(Visible);
    else if (QAction* A = Action(Control))
        A->setVisible(Visible);
}

void TGestalterMFWindow::SetChecked(TGestalterControl Control, bool Checked) {
    if (QAction* A = Action(Control)) {
        const QSignalBlocker Silent(A);
        A->setChecked(Checked);
    }
}

void TGestalterMFWindow::SetCaption(TGestalterControl Control, const std::string& Caption) {
    if (QAction* A = Action(Control))
        A->setText(QStr(Caption));
}

void TGestalterMFWindow::SetHint(TGestalterControl Control, const std::string& Hint) {
    // The lamp's tip belongs to the label, as a tip set on the action that holds it would not
    // reach the label.
    if (Control == SignalPanel && FLamp)
        FLamp->setToolTip(QStr(Hint));
    else if (QAction* A = Action(Control))
        A->setToolTip(QStr(Hint));
}

void TGestalterMFWindow::SetProgramTitle(const std::string& Caption) {
    setWindowTitle(QStr(Caption));
}

void TGestalterMFWindow::SetHelpEntries(const std::vector<std::string>& Names) {
    QMenu* Help = Menu(tbHelp);
    // Each call replaces the former entries together with their separator, which is the first
    // element of FHelpActions.
    for (QAction* A : FHelpActions) {
        Help->removeAction(A);
        // Deleted later and not at once, so that an action whose own click led here outlives its
        // signal.
        A->deleteLater();
    }
    FHelpActions.clear();
    if (Names.empty())
        return;
    FHelpActions.push_back(Help->addSeparator());
    for (const std::string& N : Names) {
        QAction* A = Help->addAction(QStr(N));
        A->setToolTip(QStr(N));
        // The name is captured by value, since Names is gone by the time of the click.
        connect(A, &QAction::triggered, this, [this, N] { FCore.ClickHelpEntry(N); });
        FHelpActions.push_back(A);
    }
}

TFormRect TGestalterMFWindow::ClientRect() const {
    const QPoint O = mapToGlobal(QPoint(0, 0));
    return {O.x(), O.y(), width(), height()};
}

// The rectangle is in screen coordinates. A control without a button on the tool bar, such as a
// menu entry, gets the window's client area instead.
TFormRect TGestalterMFWindow::ControlRect(TGestalterControl Control) const {
    QAction* A = Action(Control);
    QWidget* W = A ? FToolBar->widgetForAction(A) : nullptr;
    if (!W)
        return ClientRect();
    const QPoint O = W->mapToGlobal(QPoint(0, 0));
    return {O.x(), O.y(), W->width(), W->height()};
}

TFormRect TGestalterMFWindow::WindowRect() const {
    // For a maximized window this is the rectangle it had before, so the stored place is the one
    // to return to when it is no longer maximized.
    const QRect R = normalGeometry().isValid() ? normalGeometry() : geometry();
    return {R.left(), R.top(), R.width(), R.height()};
}

// A place stored on a larger or another screen comes back onto the screens present.
void TGestalterMFWindow::SetWindowRect(const TFormRect& Rect, bool Maximized) {
    // A rectangle without width or height, as when nothing was stored, leaves the window where it
    // is. The geometry is set before maximizing, so that it becomes the size to which the window
    // can be restored.
    if (Rect.Width > 0 && Rect.Height > 0) {
        const QRect Inside =
            InsideAvailableArea(QRect(Rect.Left, Rect.Top, Rect.Width, Rect.Height));
        setGeometry(Inside);
    }
    if (Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Unless OnShellOpen takes over, true only says that the opener was asked to start. Whether the
// file could be opened is known later, in the two handlers, and a failure is then shown by
// ShowOpenFailure().
bool TGestalterMFWindow::ShellOpen(const std::string& FileName) {
    if (OnShellOpen)
        return OnShellOpen(FileName);
    // The desktop's opener tells a missing program for the file only by its exit code and on
    // its error output, which the user never sees: its answer is waited for and shown here. The
    // process has no parent, so that closing the window does not end a browser it started.
    auto* P = new QProcess;
    const QString File = QString::fromStdString(FileName);
    QObject::connect(
        P, &QProcess::finished, this, [this, P, FileName](int Code, QProcess::ExitStatus S) {
            const std::string Err = QString::fromLocal8Bit(P->readAllStandardError())
                                        .trimmed()
                                        .replace('\n', ' ')
                                        .toStdString();
            // The process is still emitting this signal, so it may not be deleted directly.
            P->deleteLater();
            if (S == QProcess::NormalExit && Code == 0)
                return;
            ShowOpenFailure(FileName, Err.empty() ? TranslateText("kein Programm zum Anzeigen "
                                                                  "eingerichtet")
                                                  : Err);
        });
    QObject::connect(
        P, &QProcess::errorOccurred, this, [this, P, FileName](QProcess::ProcessError E) {
            // A process that never started sends no finished signal, so it is freed and reported
            // here. After other errors, such as a crash, finished still follows; handling them
            // here too would show the failure twice.
            if (E != QProcess::FailedToStart)
                return;
            P->deleteLater();
            ShowOpenFailure(FileName,
                            TranslateText("das Programm xdg-open fehlt (Paket xdg-utils)"));
        });
    // Started only after both handlers are connected, so that an immediate failure is not missed.
    // The name is passed as an argument of its own and not through a shell, so spaces in it need
    // no quotes.
    P->start("xdg-open", {File});
    return true;
}

void TGestalterMFWindow::ShowOpenFailure(const std::string& FileName, const std::string& Why) {
    const std::string Text =
        TranslateFormat("\"%s\" kann nicht geöffnet werden:\r%s", {FileName, Why});
    // The "\r" is a line break for the message box; the status panel has a single line and gets a
    // space instead.
    SetStatusPanel(3, StringReplace(Text, "\r", " "));
    ShowError(Text);
}

// ---- Events ----

Qt::KeyboardModifiers TGestalterMFWindow::Modifiers() const {
    // A KeyboardModifiers function, when set, takes the place of the real keyboard. Otherwise the
    // keys are queried as they are held at this moment, not as the last event reported them.
    return KeyboardModifiers ? KeyboardModifiers() : QGuiApplication::queryKeyboardModifiers();
}

void TGestalterMFWindow::Clicked(TGestalterControl Control) {
    const Qt::KeyboardModifiers M = Modifiers();
    FCore.Click(Control, M.testFlag(Qt::ShiftModifier), M.testFlag(Qt::ControlModifier));
}

void TGestalterMFWindow::RunDelayedCreate() {
    if (FCreated)
        return;
    // Set before the work, so that a call arriving while DelayedCreate() is still running returns
    // at once.
    FCreated = true;
    FCreateTimer->stop();
    FCore.DelayedCreate();
    InstallQtTranslations();
}

void TGestalterMFWindow::RunDelayedShow() {
    // Before the creation this does nothing and leaves FShown unset, so a later call can still do
    // the work.
    if (FShown || !FCreated)
        return;
    FShown = true;
    FShowTimer->stop();
    FCore.DelayedShow();
    if (OnReady)
        OnReady();
}

// The first show needs what the delayed creation makes, so that runs now when still due.
void TGestalterMFWindow::RunFirstShow() {
    if (FFirstShown)
        return;
    // Set first, because a show event raised during the calls below would otherwise start them
    // again.
    FFirstShown = true;
    RunDelayedCreate();
    FCore.FormShow();
}

// Runs the whole start sequence at once, without waiting for the event loop. A show event
// afterwards finds FFirstShown set and starts no timer.
void TGestalterMFWindow::RunDelayedCalls() {
    RunFirstShow();
    RunDelayedShow();
}

void TGestalterMFWindow::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (FFirstShown)
        return;
    RunFirstShow();
    FShowTimer->start(DelayedShowMs);
}

// A close request ends in one of three ways: put off while a run is going, refused by the core's
// query, or accepted. Only the last shuts down the core, and FDestroyed then keeps the destructor
// from doing it again.
void TGestalterMFWindow::closeEvent(QCloseEvent* Event) {
    // The run's steps let events through: closing under it would free what it works on.
    if (RunGoing()) {
        Event->ignore();
        FCore.BreakRun();
        FCloseAfterRun->start();
        return;
    }
    if (!FCore.FormCloseQuery()) {
        Event->ignore();
        return;
    }
    Event->accept();
    FCore.FormDestroy();
    FDestroyed = true;
}

// A run that cannot be broken off (a workpiece load, a FreeCAD job, a converter) is waited for.
bool TGestalterMFWindow::RunGoing() const {
    return FCore.RunGoing() || RunEventsGoing();
}

// Every tool tip of the application passes the main window's hint handler.
bool TGestalterMFWindow::eventFilter(QObject* Watched, QEvent* Event) {
    auto* W = qobject_cast<QWidget*>(Watched);
    // Other events, and widgets without a tip of their own, go the usual way. For the rest the
    // result is true, so that Qt does not show its own tip on top of the one shown here.
    if (Event->type() != QEvent::ToolTip || !W || W->toolTip().isEmpty())
        return QMainWindow::eventFilter(Watched, Event);
    std::string Text = W->toolTip().toStdString();
    // The tip is shown unless the core clears this flag; in that case a tip still on screen is
    // taken away too.
    bool CanShow = true;
    FCore.ApplicationShowHint(Text, CanShow, W->objectName().toStdString());
    if (CanShow)
        QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), QStr(Text), W);
    else
        QToolTip::hideText();
    return true;
}

// Tells whether the key was used. F9 calls KeyF9(false) and Shift+F9 KeyF9(true), while F9 with
// Ctrl is left to Qt.
bool TGestalterMFWindow::WindowKey(const QKeyEvent& Event) {
    const Qt::KeyboardModifiers M = Event.modifiers();
    const bool CtrlShift = M.testFlag(Qt::ControlModifier) && M.testFlag(Qt::ShiftModifier);
    if (Event.key() == Qt::Key_F9 && !M.testFlag(Qt::ControlModifier)) {
        FCore.KeyF9(M.testFlag(Qt::ShiftModifier));
    } else if (CtrlShift && Event.key() == Qt::Key_D) {
        // The flags are fixed values and not the keys held: Ctrl and Shift are down for D and L
        // alike, and only these values tell the two apart for miSprache. Going through Clicked()
        // would make them the same.
        FCore.Click(miSprache, true, true);
    } else if (CtrlShift && Event.key() == Qt::Key_L) {
        FCore.Click(miSprache, false, false);
    } else {
        return false;
    }
    return true;
}

void TGestalterMFWindow::keyPressEvent(QKeyEvent* Event) {
    if (!WindowKey(*Event)) {
        QMainWindow::keyPressEvent(Event);
        return;
    }
    // An accepted key goes no further; keys that WindowKey() leaves alone get Qt's normal handling
    // above.
    Event->accept();
}
