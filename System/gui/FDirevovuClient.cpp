// The screenshot server's client window: shots of the program's own windows, sorted into form,
// dialog, component and window shots, shown with their component tree and printed on request.
#include "FDirevovuClient.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTreeWidget>

#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"
#include "SysHelpTools.Gui.h"
#include "SysKernel.h"
#include "SysPrint.h"
#include "SysWin.Gui.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
// Turns null by itself when the form is destroyed, so a stale pointer is never handed out.
QPointer<TDirevovuClientForm> GClientForm;

// The window the user sees in front: an open popup menu before the active window.
QWidget* ForegroundWindow() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup;
    }
    // Null when none of the program's windows is active.
    return QApplication::activeWindow();
}
} // namespace

TDirevovuClientForm::TDirevovuClientForm(QWidget* parent)
    : TFormPositions<QWidget>(parent, Qt::Window) {
    setObjectName("DirevovuClientForm");
    setWindowTitle("Direvovu active");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Splitter1 = new QSplitter(this);
    Splitter1->setObjectName("Splitter1");
    // The last shot, drawn at the top-left corner.
    FPicture = new TImage(Splitter1);
    FPicture->setObjectName("Picture");
    TreeView1 = new QTreeWidget(Splitter1);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    // Extra width goes to the picture; the tree keeps its own.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
    resize(600, 400);

    FClient.OnCaptionChange = [this] { setWindowTitle(QStr(FClient.Caption())); };
    // The callback reports only later changes, so the caption the client already has is copied
    // once here.
    setWindowTitle(QStr(FClient.Caption()));
    FClient.TakeShot = [this](TWindowHandle window) { GetActiveWindowData(window); };
    FClient.IsActive = [] { return QApplication::activeWindow() != nullptr; };
}

TDirevovuClientForm::~TDirevovuClientForm() = default;

// Identifies the window, grabs it, refreshes caption, tree and picture, then calls one handler at
// most. Without a window it stops early: the form, dialog and component pointers are cleared,
// while picture, handle, texts and rectangle keep the previous shot's values.
void TDirevovuClientForm::GetActiveWindowData(TWindowHandle destHandle) {
    FForm = nullptr;
    FMasterForm = nullptr;
    FComponent = nullptr;
    FDialog = nullptr;
    FWMasterHandle = 0;
    // Only the program's own windows can be grabbed; another program's window gives no shot.
    QWidget* window = destHandle != 0 ? HelpWidgetOfHandle(destHandle) : ForegroundWindow();
    if (!window) {
        return;
    }
    FWHandle = HelpWindowHandleOf(window);
    FWClass = GetWindowClassText(window);
    FWText = GetWindowTextOf(window);
    // A top-level window is measured with its frame, a child by its own area in screen
    // coordinates. The grab below leaves the frame out, so the picture can be smaller than this
    // rectangle.
    FWRect = window->isWindow() ? window->frameGeometry()
                                : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    std::string caption = "[" + FWClass + "] " + FWText;
    FBitmap = window->grab().toImage();

    // At most one of FForm and FMasterForm is set: the window is a form itself, or a form is
    // looked up for it.
    if (QWidget* form = FindFormByHandle(window)) {
        FForm = form;
        caption = "TForm=" + StdStr(form->objectName()) + " " + caption;
    } else if (QWidget* master = FindFormBelow(window)) {
        FMasterForm = master;
        FWMasterHandle = HelpWindowHandleOf(master);
        caption = "TMasterForm=" + StdStr(master->objectName()) + " " + caption;
    }
    if (QWidget* component = FindAppComponentByHandle(window)) {
        FComponent = component;
        // FDialog stays null when the component is no QDialog; the shot then counts as a component
        // shot.
        if (IsCommonDialog(component)) {
            FDialog = qobject_cast<QDialog*>(component);
        }
        // Parts are put in front one by one: for a TEdit named Edit1 with text abc and master form
        // Main the result is "TEdit=Edit1|TMasterForm=Main [TEdit] abc".
        caption =
            GetWindowClassText(component) + "=" + StdStr(component->objectName()) + "|" + caption;
    }
    FClient.SetCaption(caption);

    if (FForm) {
        std::vector<QWidget*> owners;
        FillHelpTreeView(TreeView1, HelpFormTree(FForm, DevelopHelp(), owners));
    } else {
        BuildWindowTree(window, WindowInfoText, TreeView1);
        TreeView1->expandAll();
    }
    FPicture->SetPicture(FBitmap);

    // The order runs from the most specific kind to the least, and a kind without a handler falls
    // through to the next. OnWindowShot takes whatever is left, so printing happens only when it
    // is unset too.
    if (OnFormShot && FForm) {
        OnFormShot(FBitmap, FForm);
    } else if (OnDialogShot && FDialog) {
        OnDialogShot(FBitmap, FWHandle, FDialog, FMasterForm);
    } else if (OnComponentShot && FComponent) {
        OnComponentShot(FBitmap, FWHandle, FComponent, FMasterForm);
    } else if (OnWindowShot) {
        OnWindowShot(FBitmap, FWHandle, FMasterForm);
    } else if (HardCopy) {
        PrintShot();
    }
}

void TDirevovuClientForm::PrintShot() {
    // The picture pane takes the shot's size; the whole window goes on an A4 page, shrunk to
    // fit inside 10 mm margins.
    resize(FBitmap.width() + TreeView1->width() + Splitter1->handleWidth(), FBitmap.height());
    Splitter1->setSizes({FBitmap.width(), TreeView1->width()});
    TBitmap page;
    page.Assign(grab().toImage());
    if (page.Empty()) {
        return;
    }
    TSysPdfDocument doc(AppTempDir(), 96, DMPAPER_A4);
    doc.NextPage(DMPAPER_A4, page.Width() > page.Height());
    // At 96 pixels per inch, 960 pixels make 254 mm.
    const double widthMM = page.Width() * 25.4 / 96;
    const double heightMM = page.Height() * 25.4 / 96;
    // Never enlarges. A 1920 by 1080 page picture is 508 by 285.75 mm; on paper of 297 by 210 mm
    // the factors are 0.545 and 0.665, so 0.545 wins and it is drawn about 277 mm wide.
    const double scale =
        std::min({1.0, (doc.PaperWidthMM() - 20) / widthMM, (doc.PaperHeightMM() - 20) / heightMM});
    doc.DrawBitmap(10, 10, widthMM * scale, heightMM * scale, page);
    doc.SetTitle(FClient.Caption());
    // The number goes up even when Execute fails, so names can have gaps: 001, 003. LastHardCopy
    // then still names the last file that succeeded.
    const std::string name = SafeFormat("HardCopy-%.3d", {++FHardCopies});
    if (doc.Execute(name)) {
        FLastHardCopy = JoinPath(AppTempDir(), name + ".pdf");
    }
}

// Null before the first creation and after the form is gone; callers must check.
TDirevovuClientForm* DirevovuClientForm() {
    return GClientForm;
}

TDirevovuClientForm& CreateDirevovuClientForm() {
    if (!GClientForm) {
        // Created without a parent, so no other widget deletes it; it lives until
        // DirevovuClientFinalize.
        GClientForm = new TDirevovuClientForm;
    }
    return *GClientForm;
}

void DirevovuClientFinalize() {
    // Harmless when no form exists. The pointer is null afterwards, so a later create call would
    // build a new form.
    delete GClientForm.data();
}
