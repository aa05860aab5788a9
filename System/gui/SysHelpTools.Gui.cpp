// Help tools on Qt widgets: snapshots of forms for the component tree, grabbed pictures, the
// control at a screen point, and the shot sent to the help viewer.
#include "SysHelpTools.Gui.h"

#include <map>
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "SysGuiApp.Gui.h"
#include "SysIAComm.h"
#include "SysObj.Gui.h"
#include "SysWin.Gui.h"
#include "SysWin.Scan.h"

namespace {
// Turns live Qt forms into plain snapshots that the help code can search and dump, and lets the
// user pick a control by drag, by mouse or through a docked window. A snapshot copies a widget and
// its children into THelpControl nodes whose Source points back to the widget, so a search result
// leads to a widget again. The map of widgets to bus handles is shared by snapshots, docked-window
// queries and help requests; an entry is made on demand and leaves with its widget. The drag and
// pick classes alter controls, cursor or caption while they run, so a start needs its matching
// end.
std::map<QWidget*, TWindowHandle>& Handles() {
    static std::map<QWidget*, TWindowHandle> handles;
    return handles;
}

// The owner is the form that holds the control. For a window it is the form of its parent, and a
// window without a parent belongs to the application, so the application name is used.
std::string OwnerNameOf(QWidget* widget) {
    if (widget->isWindow()) {
        QWidget* parent = widget->parentWidget();
        return parent ? StdStr(parent->window()->objectName())
                      : StdStr(QCoreApplication::applicationName());
    }
    return StdStr(widget->window()->objectName());
}

THelpMenuEntry MenuEntry(const QObject* object, const std::string& owner,
                         const QList<QAction*>& actions) {
    THelpMenuEntry entry;
    entry.Name = StdStr(object->objectName());
    entry.ClassName = object->metaObject()->className();
    entry.OwnerName = owner;
    for (QAction* action : actions) {
        THelpMenuEntry item;
        item.Name = StdStr(action->objectName());
        item.ClassName = action->metaObject()->className();
        if (QMenu* sub = action->menu()) {
            for (QAction* subAction : sub->actions()) {
                item.Items.push_back({StdStr(subAction->objectName()), "QAction", "", false, {}});
            }
        }
        entry.Items.push_back(std::move(item));
    }
    return entry;
}
} // namespace

// A widget not seen before is bound here without a window procedure. A form that must answer
// messages has to go through BindHelpWindow before this function or a snapshot reaches it, because
// a second binding trips the assertion there.
TWindowHandle HelpWindowHandleOf(QWidget* widget) {
    auto it = Handles().find(widget);
    if (it != Handles().end()) {
        return it->second;
    }
    return BindHelpWindow(widget, nullptr);
}

TWindowHandle BindHelpWindow(QWidget* widget, TMessageBus::TWindowProc proc) {
    QV_ASSERT_MSG(!Handles().count(widget), "BindHelpWindow: the widget has a window");
    TWindowHandle handle = MessageBus().CreateWindow(std::move(proc));
    Handles()[widget] = handle;
    // The entry has to go with the widget, because a new widget could be given the same address
    // and would then inherit a stale handle.
    QObject::connect(widget, &QObject::destroyed, [widget, handle] {
        Handles().erase(widget);
        if (MessageBusExists()) {
            MessageBus().DestroyWindow(handle);
        }
    });
    return handle;
}

QWidget* HelpWidgetOfHandle(TWindowHandle handle) {
    for (const auto& [widget, h] : Handles()) {
        if (h == handle) {
            return widget;
        }
    }
    return nullptr;
}

namespace {
// Ties a control to its popup menu; lives as the control's child, so it goes with it.
class TPopupMenuLink : public QObject {
public:
    // The link is also the context object of the connection, so deleting the link ends the
    // handling of menu requests. Menu turns null if the menu is deleted first, and a request then
    // does nothing.
    TPopupMenuLink(QWidget* control, QMenu* menu) : QObject(control), Menu(menu) {
        setObjectName(kName);
        connect(control, &QWidget::customContextMenuRequested, this, [control, this](QPoint at) {
            if (Menu) {
                Menu->popup(control->mapToGlobal(at));
            }
        });
    }
    static constexpr const char* kName = "qv_PopupMenuLink";
    QPointer<QMenu> Menu;
};

TPopupMenuLink* PopupMenuLinkOf(const QWidget* control) {
    // Found by its name: the link is a plain object without a meta-object of its own.
    return static_cast<TPopupMenuLink*>(
        control->findChild<QObject*>(TPopupMenuLink::kName, Qt::FindDirectChildrenOnly));
}
} // namespace

void SetPopupMenu(QWidget* control, QMenu* menu) {
    // The old link goes first, so a control has at most one: two links would both open a menu, and
    // PopupMenuLinkOf would return just one of them. Deleting null is harmless when there was
    // none.
    delete PopupMenuLinkOf(control);
    if (menu) {
        new TPopupMenuLink(control, menu);
        control->setContextMenuPolicy(Qt::CustomContextMenu);
    } else {
        control->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
}

QMenu* PopupMenuOf(const QWidget* control) {
    if (auto* button = qobject_cast<const QToolButton*>(control); button && button->menu()) {
        return button->menu();
    }
    const TPopupMenuLink* link = PopupMenuLinkOf(control);
    return link ? link->Menu.data() : nullptr;
}

namespace {
THelpTreeNode NodeOfItem(const QTreeWidgetItem* item) {
    THelpTreeNode node{StdStr(item->text(0)), {}};
    for (int i = 0; i < item->childCount(); ++i) {
        node.Children.push_back(NodeOfItem(item->child(i)));
    }
    return node;
}
} // namespace

THelpTreeNode HelpWindowTree(QWidget* window) {
    const std::unique_ptr<QTreeWidget> tree(BuildWindowTree(window, WindowInfoText, nullptr));
    return NodeOfItem(tree->topLevelItem(0));
}

namespace {
void FillTreeItem(QTreeWidgetItem* parent, const THelpTreeNode& node) {
    auto* item = new QTreeWidgetItem(parent, QStringList{QStr(node.Text)});
    for (const THelpTreeNode& child : node.Children) {
        FillTreeItem(item, child);
    }
}
} // namespace

void FillHelpTreeView(QTreeWidget* view, const std::vector<THelpTreeNode>& roots) {
    view->clear();
    for (const THelpTreeNode& root : roots) {
        FillTreeItem(view->invisibleRootItem(), root);
    }
    view->expandAll();
}

// Copies the widget first and then its children by recursion, in child order. A copied widget that
// is not a label gets a bus handle on the way, so taking a snapshot also adds entries to the
// handle map. Source is a bare pointer and is good only as long as the widget lives.
THelpControl HelpControlFromWidget(QWidget* widget) {
    THelpControl c;
    c.Source = widget;
    c.Name = StdStr(widget->objectName());
    c.ClassName = widget->metaObject()->className();
    c.OwnerName = OwnerNameOf(widget);
    c.Hint = StdStr(widget->toolTip());
    const QRect g = widget->geometry();
    c.Left = g.left();
    c.Top = g.top();
    c.Width = g.width();
    c.Height = g.height();
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    c.ScreenLeft = origin.x();
    c.ScreenTop = origin.y();
    c.ClientWidth = widget->width();
    c.ClientHeight = widget->height();
    c.IsForm = widget->isWindow();
    // Labels paint themselves into their parent: controls without a window of their own.
    c.IsLabel = qobject_cast<QLabel*>(widget) != nullptr;
    c.IsWindowControl = !c.IsLabel;
    c.Visible = widget->isVisible();
    c.Maximized = widget->isMaximized();
    c.HelpContext = widget->property("HelpContext").toInt();
    if (const QMenu* menu = PopupMenuOf(widget)) {
        c.PopupMenu = StdStr(menu->objectName());
    }
    if (c.IsWindowControl) {
        c.Handle = HelpWindowHandleOf(widget);
    }
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && !qobject_cast<QMenu*>(w)) {
            c.Children.push_back(HelpControlFromWidget(w));
        }
    }
    return c;
}

THelpOwnerForm HelpOwnerFormFromWidget(QWidget* form) {
    THelpOwnerForm owner{StdStr(form->objectName()), {}};
    // The search covers all descendants, so a submenu that is a child of a menu gets an entry of
    // its own besides showing up under its parent menu.
    for (QObject* object : form->findChildren<QObject*>()) {
        if (auto* bar = qobject_cast<QMenuBar*>(object)) {
            owner.Menus.push_back(MenuEntry(bar, owner.Name, bar->actions()));
        } else if (auto* menu = qobject_cast<QMenu*>(object)) {
            owner.Menus.push_back(MenuEntry(menu, owner.Name, menu->actions()));
        }
    }
    return owner;
}

void GrabWidgetBmp(QWidget* widget, TMemoryStream& bmp) {
    ImageToBmp(widget->grab().toImage(), bmp);
}

void ImageToBmp(const QImage& image, TMemoryStream& bmp) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // Old content is dropped first, since a shorter picture would otherwise keep the tail of a
    // longer one. The position ends at 0 so that the next reader starts at the first byte.
    bmp.SetSize(0);
    bmp.SetPosition(0);
    bmp.WriteBuffer(bytes.constData(), bytes.size());
    bmp.SetPosition(0);
}

std::vector<THelpTreeNode> HelpFormTree(QWidget* form, int developHelp,
                                        std::vector<QWidget*>& owners) {
    // The dumped form comes first and needs no name; other top-level windows count only when they
    // have one, because owners are matched by name below.
    std::vector<QWidget*> candidates{form};
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != form && !top->objectName().isEmpty()) {
            candidates.push_back(top);
        }
    }
    std::vector<THelpOwnerForm> forms;
    for (QWidget* candidate : candidates) {
        forms.push_back(HelpOwnerFormFromWidget(candidate));
    }
    std::vector<std::string> ownerNames;
    std::vector<THelpTreeNode> tree =
        DumpFormTree(HelpControlFromWidget(form), forms, developHelp, ownerNames);
    owners.clear();
    for (const std::string& name : ownerNames) {
        // The first candidate with the name wins, so the dumped form takes precedence over another
        // window of the same name. A name that no candidate bears adds no owner.
        for (QWidget* candidate : candidates) {
            if (StdStr(candidate->objectName()) == name) {
                owners.push_back(candidate);
                break;
            }
        }
    }
    return tree;
}

std::string HelpFormTreeText(QWidget* form, int developHelp) {
    std::vector<QWidget*> owners;
    return HelpTreeText(HelpFormTree(form, developHelp, owners));
}

void SendHelpFormShot(QWidget* form, int developHelp) {
    TMemoryStream bmp;
    GrabWidgetBmp(form, bmp);
    TMemoryStream tree(HelpFormTreeText(form, developHelp));
    IASendBuffer(applHelp, cdBinaryData, bmp);
    IASendBuffer(applHelp, cdHelpTree, tree);
    // The ready message goes last, so the viewer is told only after both the picture and the tree
    // have been sent.
    IASendCommand(applHelp, WM_HelpShotReady, 0, 0);
}

std::int64_t AnswerHelpControlAt(QWidget* form, const TMessage& msg, THelpRequests& requests) {
    int x = 0, y = 0;
    HelpControlAtPoint(msg.wParam, x, y);
    const THelpControl snapshot = HelpControlFromWidget(form);
    const THelpControl* found = SearchControlAtScreenPosition(snapshot, x, y);
    // Bit 0 of lParam marks the final pick, as TrackPoint sends it; a mere move only gets the
    // answer and opens nothing.
    if (found && (msg.lParam & 1)) {
        auto* control = static_cast<QWidget*>(const_cast<void*>(found->Source));
        requests.HelpShow(found->OwnerName + " " + found->Name,
                          HelpWindowHandleOf(ParentFormOf(control)));
    }
    return HelpControlAtAnswer(found);
}

// ---- THelpDrag ------------------------------------------------------------------------------

namespace {
const char* const kHelpDragMime = "application/x-qv-helpdrag";

// Root and every control inside it, depth first in child order.
void VisitControls(QWidget* root, const std::function<void(QWidget*)>& visit) {
    visit(root);
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow()) {
            VisitControls(w, visit);
        }
    }
}
} // namespace

THelpDrag::THelpDrag(THelpRequests& requests) : FRequests(requests) {}

THelpDrag::~THelpDrag() {
    for (TSaved& saved : FDragList) {
        if (saved.Control) {
            saved.Control->removeEventFilter(this);
            saved.Control->setAcceptDrops(saved.AcceptDrops);
        }
    }
}

void THelpDrag::HelpStartDrag(QWidget* image) {
    QV_ASSERT_MSG(!Dragging(), "THelpDrag.HelpStartDrag: a help drag is running");
    FDragRoot = image;
    FDropTarget = nullptr;
    image->setCursor(Qt::WhatsThisCursor);
    BeginDragOver(image->window());
    IABroadcastCommand(WM_HelpDragBegin, 0, 0);
}

// Without a target no help opens, but the cleanup is the same. FDragRoot is cleared last because
// Dragging reads it, so the drag counts as running until the controls are restored.
void THelpDrag::HelpEndDrag(QWidget* target) {
    QV_ASSERT_MSG(Dragging(), "THelpDrag.HelpEndDrag: no help drag is running");
    QWidget* image = FDragRoot;
    if (target) {
        FRequests.HelpShow(OwnerNameOf(image) + " " + StdStr(target->objectName()), 0);
    }
    EndDragOver(image->window());
    IABroadcastCommand(WM_HelpDragEnd, 0, 0);
    image->unsetCursor();
    FDragRoot = nullptr;
}

void THelpDrag::ExecuteHelpDrag(QWidget* image) {
    HelpStartDrag(image);
    auto* drag = new QDrag(image);
    auto* mime = new QMimeData;
    mime->setData(kHelpDragMime, image->objectName().toUtf8());
    drag->setMimeData(mime);
    // Blocks until the drop or the cancel. Meanwhile eventFilter stores the control dropped on in
    // FDropTarget, which is still null afterwards when nothing was hit.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    HelpEndDrag(FDropTarget);
}

void THelpDrag::BeginDragOver(QWidget* root) {
    QV_ASSERT_MSG(FDragList.empty(), "THelpDrag.BeginDragOver: the drag list is not empty");
    VisitControls(root, [this](QWidget* w) {
        if (FDragList.size() == FDragList.capacity()) {
            FDragList.reserve(FDragList.capacity() + 64);
        }
        FDragList.push_back({w, w->acceptDrops()});
        w->setAcceptDrops(true);
        w->installEventFilter(this);
    });
    FDragList.shrink_to_fit();
}

void THelpDrag::EndDragOver(QWidget* root) {
    QV_ASSERT_MSG(!FDragList.empty(), "THelpDrag.EndDragOver: the drag list is empty");
    (void)root; // restored from the saved list, in visiting order
    for (TSaved& saved : FDragList) {
        if (saved.Control) {
            saved.Control->removeEventFilter(this);
            saved.Control->setAcceptDrops(saved.AcceptDrops);
        }
    }
    FDragList.clear();
}

// Sits in front of the controls in the drag list. Drag enter, move and drop events end here with
// true, so a control's own drop handling does not run during a help drag; other events pass
// through.
bool THelpDrag::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        if (DevelopHelp >= 1 && control && !control->isWindow()) {
            control->window()->setWindowTitle(control->objectName() + " " +
                                              control->metaObject()->className());
        }
        return true;
    case QEvent::Drop:
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        FDropTarget = control;
        return true;
    default:
        return false;
    }
}

// ---- THelpPickMode --------------------------------------------------------------------------

THelpPickMode::THelpPickMode(THelpRequests& requests) : FRequests(requests) {}

THelpPickMode::~THelpPickMode() {
    if (Active()) {
        Finish(-1, -1);
    }
}

// Takes over the help control until Finish. The tracking flag, cursor and caption are kept in
// members, from which Finish restores them. The docked windows are not owned and must outlive the
// mode; null means that only the owner form is searched.
void THelpPickMode::Execute(QWidget* helpControl, TDockedWindows* dockedWindows) {
    QV_ASSERT_MSG(!Active(), "THelpPickMode.Execute: the pick mode is running");
    FHCRoot = helpControl;
    FDW = dockedWindows;
    FOwnerForm = helpControl->window();
    FSavedTracking = helpControl->hasMouseTracking();
    // Without tracking, Qt reports moves only while a button is held, and the hover display would
    // stand still.
    helpControl->setMouseTracking(true);
    helpControl->installEventFilter(this);
    FSavedCursor = SetScreenCursor(crHelp);
    FSavedCaption = FOwnerForm->windowTitle();
}

void THelpPickMode::RestoreHint() {
    if (FCurrOnHelpControl) {
        FCurrOnHelpControl->setToolTip(FSavedHint);
    }
    FCurrOnHelpControl = nullptr;
}

void THelpPickMode::Track(int x, int y, bool select) {
    (void)TrackPoint(x, y, select);
}

// Asks the docked windows first and searches the owner form only when none of them answers. The
// caption is built along the way from x, y, the name of a control found on the owner form, and the
// window text, for instance 300|200|edName| followed by that text.
QWidget* THelpPickMode::TrackPoint(int x, int y, bool select) {
    RestoreHint();
    const QPoint p = FHCRoot->mapToGlobal(QPoint(x, y));
    std::string caption = std::to_string(p.x()) + "|" + std::to_string(p.y()) + "|";
    std::int64_t answer = 0;
    for (int i = 0; FDW && answer == 0 && i < FDW->Count(); ++i) {
        if (QWidget* docked = FDW->DW(i).Handle()) {
            // Packs the screen point into one number, y in the upper 16 bits and x in the lower: x
            // 300 and y 200 give 200 * 65536 + 300 = 13107500. The masks keep a negative
            // coordinate from spilling into the other half.
            const std::int64_t point = ((static_cast<std::int64_t>(p.y()) & 0xFFFF) << 16) |
                                       (static_cast<std::int64_t>(p.x()) & 0xFFFF);
            answer = MessageBus().SendMessage(HelpWindowHandleOf(docked), WM_HelpControlAt, point,
                                              select ? 1 : 0);
        }
    }
    QWidget* local = nullptr;
    if (answer == 0) {
        const THelpControl snapshot = HelpControlFromWidget(FOwnerForm);
        if (const THelpControl* found = SearchControlAtScreenPosition(snapshot, p.x(), p.y())) {
            local = static_cast<QWidget*>(const_cast<void*>(found->Source));
            caption += found->Name + "|";
            answer = HelpControlAtAnswer(found);
        }
    }
    // The cursor is chosen before -1 is turned into 0: -1 is a hit without a window to look up, so
    // it shows the help cursor although the caption then falls back to TControl.
    SetScreenCursor(answer != 0 ? crHelp : crNoDrop);
    if (answer == -1) {
        answer = 0;
    }
    QWidget* window =
        answer != 0 ? HelpWidgetOfHandle(static_cast<TWindowHandle>(answer)) : nullptr;
    caption += window ? WindowCaptionText(window) : "TControl";
    // While hovering, the control's tool tip is emptied and kept in FSavedHint until the next
    // TrackPoint call restores it. The final pick leaves the tip alone, since no further tracking
    // follows to bring it back.
    if (!select && local) {
        FSavedHint = local->toolTip();
        local->setToolTip(QString());
        FCurrOnHelpControl = local;
    }
    FOwnerForm->setWindowTitle(QStr(caption));
    return local;
}

void THelpPickMode::Finish(int x, int y) {
    QWidget* local = TrackPoint(x, y, true);
    FHCRoot->removeEventFilter(this);
    FHCRoot->setMouseTracking(FSavedTracking);
    SetScreenCursor(FSavedCursor);
    FOwnerForm->setWindowTitle(FSavedCaption);
    FHCRoot = nullptr;
    FOwnerForm = nullptr;
    FDW = nullptr;
    // A hit in a docked window leaves local null. That window was already sent the select flag,
    // and a form answering through AnswerHelpControlAt opens the help itself.
    if (local) {
        FRequests.HelpShow(OwnerNameOf(local) + " " + StdStr(local->objectName()),
                           HelpWindowHandleOf(ParentFormOf(local)));
    }
}

bool THelpPickMode::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FHCRoot.data()) {
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        Track(p.x(), p.y(), false);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        Finish(p.x(), p.y());
        return true;
    }
    return false;
}

// ---- THelpMenuShot --------------------------------------------------------------------------

void THelpMenuShot::SendPicture(QWidget* menu) {
    if (menu->width() <= 0 || menu->height() <= 0) {
        return;
    }
    TMemoryStream bmp;
    GrabWidgetBmp(menu, bmp);
    IASendBuffer(applHelp, cdBinaryData, bmp);
}

void THelpMenuShot::PopupAndShoot(QMenu* menu, const QPoint& at) {
    // The picture is taken once the menu is up, inside its own loop, which the shot then ends.
    QTimer::singleShot(100, menu, [menu] {
        SendPicture(menu);
        menu->close();
    });
    menu->exec(at);
}

// Stops at the first form with a component of that name. True means that the component was found,
// not that a picture was sent: an action without sub-items or a component of another kind also
// ends the search with true.
bool THelpMenuShot::Shoot(const std::string& name, const std::string& text,
                          const std::vector<QWidget*>& forms) {
    for (QWidget* form : forms) {
        QObject* component = form->findChild<QObject*>(QStr(name));
        if (!component) {
            continue;
        }
        if (auto* menu = qobject_cast<QMenu*>(component)) {
            GlobalName = name;
            PopupAndShoot(menu, QPoint(static_cast<int>(ScanCardinal("WX=", text, 0)),
                                       static_cast<int>(ScanCardinal("WY=", text, 0))));
        } else if (auto* action = qobject_cast<QAction*>(component)) {
            if (action->menu() && !action->menu()->actions().isEmpty()) {
                GlobalName = name;
                QV_ASSERT_MSG(PM->actions().isEmpty(), "THelpMenuShot.Shoot: PM is not empty");
                const QList<QAction*> items = action->menu()->actions();
                PM->addActions(items);
                PopupAndShoot(PM, QPoint(0, 0));
                // The actions are lent to PM and still belong to their own menu, so they are only
                // detached here. An action left behind would trip the assertion at the next shot.
                for (QAction* item : items) {
                    PM->removeAction(item);
                }
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(component)) {
            if (!bar->actions().isEmpty()) {
                GlobalName = name;
                QV_ASSERT_MSG(MM->actions().isEmpty(), "THelpMenuShot.Shoot: MM is not empty");
                const QList<QAction*> items = bar->actions();
                MM->addActions(items);
                MM->resize(MM->sizeHint());
                SendPicture(MM);
                for (QAction* item : items) {
                    MM->removeAction(item);
                }
            }
        }
        GlobalName.clear();
        return true;
    }
    return false;
}
