// Help tools on Qt widgets: snapshots of forms for the component tree, grabbed pictures, the
// control at a screen point, and the shot sent to the help viewer.
#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "RtlClasses.h"
#include "SysHelpTools.h"

class QImage;
class QMenu;
class QMenuBar;
class QTreeWidget;
class QWidget;
class TDockedWindows;

// The bus handle that stands for a widget (made on first use, dropped with the widget).
TWindowHandle HelpWindowHandleOf(QWidget* widget);
// Gives the widget a bus window of its own that answers with Proc (help-aware forms).
TWindowHandle BindHelpWindow(QWidget* widget, TMessageBus::TWindowProc proc);
// The widget a bus handle stands for; none for a foreign or unknown handle.
QWidget* HelpWidgetOfHandle(TWindowHandle handle);
// A control's own popup menu, opened through the context-menu request; none removes it.
void SetPopupMenu(QWidget* control, QMenu* menu);
// The control's popup menu, or the drop-down menu of a tool button; none when it has neither.
QMenu* PopupMenuOf(const QWidget* control);
// The widget, its geometry and its children as the dumps and picks see them.
THelpControl HelpControlFromWidget(QWidget* widget);
// The menus and menu items with sub-items that the form owns.
THelpOwnerForm HelpOwnerFormFromWidget(QWidget* form);
// The widget as it looks, as BMP bytes.
void GrabWidgetBmp(QWidget* widget, TMemoryStream& bmp);
// The component tree text of a form dump.
std::string HelpFormTreeText(QWidget* form, int developHelp);
// The form dump; Owners receives the forms that own dumped controls, once each.
std::vector<THelpTreeNode> HelpFormTree(QWidget* form, int developHelp,
                                        std::vector<QWidget*>& owners);
// The window and every window inside it, each named by its window information text.
THelpTreeNode HelpWindowTree(QWidget* window);
// Shows a component tree in a tree view, every node expanded.
void FillHelpTreeView(QTreeWidget* view, const std::vector<THelpTreeNode>& roots);
// The picture as BMP bytes.
void ImageToBmp(const QImage& image, TMemoryStream& bmp);
// Sends picture, tree and WM_HelpShotReady to the help viewer.
void SendHelpFormShot(QWidget* form, int developHelp);
// The answer of a help-aware form to WM_HelpControlAt; a final pick opens help through
// Requests.
std::int64_t AnswerHelpControlAt(QWidget* form, const TMessage& msg, THelpRequests& requests);

// Help by drag and drop: an image starts a help drag, every control of its form accepts it,
// and the control it is dropped on gets its help page.
class THelpDrag : public QObject {
public:
    explicit THelpDrag(THelpRequests& requests);
    ~THelpDrag() override;

    int DevelopHelp = 0;

    void HelpStartDrag(QWidget* image);
    // Target: the control dropped on, none when the drag was cancelled.
    void HelpEndDrag(QWidget* target);
    // Runs a whole help drag from the image (start, the drag itself, end).
    void ExecuteHelpDrag(QWidget* image);
    void BeginDragOver(QWidget* root);
    void EndDragOver(QWidget* root);
    bool Dragging() const { return !FDragRoot.isNull(); }
    int DragListCount() const { return static_cast<int>(FDragList.size()); }
    // The control the last drop landed on.
    QWidget* DropTarget() const { return FDropTarget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TSaved {
        QPointer<QWidget> Control;
        bool AcceptDrops;
    };
    THelpRequests& FRequests;
    std::vector<TSaved> FDragList;
    QPointer<QWidget> FDragRoot;
    QPointer<QWidget> FDropTarget;
};

// The pick mode: the mouse over a help control names the control below it on the owner form
// or on a docked window; releasing it opens that control's help.
class THelpPickMode : public QObject {
public:
    explicit THelpPickMode(THelpRequests& requests);
    ~THelpPickMode() override;

    void Execute(QWidget* helpControl, TDockedWindows* dockedWindows);
    bool Active() const { return !FHCRoot.isNull(); }
    // X, Y in the help control's client coordinates; Select: the final pick.
    void Track(int x, int y, bool select);
    // Ends the mode with a pick at the point.
    void Finish(int x, int y);
    QWidget* CurrOnHelpControl() const { return FCurrOnHelpControl; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RestoreHint();
    // Tracks the point; the control found on the owner form, if any.
    QWidget* TrackPoint(int x, int y, bool select);

    THelpRequests& FRequests;
    QPointer<QWidget> FHCRoot;
    QPointer<QWidget> FOwnerForm;
    TDockedWindows* FDW = nullptr;
    QPointer<QWidget> FCurrOnHelpControl;
    QString FSavedHint;
    QString FSavedCaption;
    bool FSavedTracking = false;
    int FSavedCursor = 0;
};

// Menus shot for the help viewer: a popup menu, the sub-items of a menu item (in PM) or the
// items of a main menu (in MM) are shown and their picture sent as cdBinaryData.
class THelpMenuShot {
public:
    THelpMenuShot(QMenu* pm, QMenuBar* mm) : PM(pm), MM(mm) {}

    // Shoots the component Name of the first of Forms that owns it; false when none does.
    // Text holds the popup point as "WX=" and "WY=".
    bool Shoot(const std::string& name, const std::string& text,
               const std::vector<QWidget*>& forms);
    // The menu's picture while it is up; empty when it has no size.
    static void SendPicture(QWidget* menu);

    std::string GlobalName;

private:
    void PopupAndShoot(QMenu* menu, const QPoint& at);

    QMenu* PM;
    QMenuBar* MM;
};
