// Help tools on Qt widgets: snapshots of forms for the component tree, grabbed pictures, the
// control at a screen point, and the shot sent to the help viewer.
#include "SysHelpTools.Gui.h"

#include <map>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include "SysGuiApp.Gui.h"
#include "SysIAComm.h"

namespace {
std::map<QWidget*, TWindowHandle>& Handles() {
    static std::map<QWidget*, TWindowHandle> handles;
    return handles;
}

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

TWindowHandle HelpWindowHandleOf(QWidget* widget) {
    auto it = Handles().find(widget);
    if (it != Handles().end()) {
        return it->second;
    }
    TWindowHandle handle = MessageBus().CreateWindow(nullptr);
    Handles()[widget] = handle;
    QObject::connect(widget, &QObject::destroyed, [widget, handle] {
        Handles().erase(widget);
        if (MessageBusExists()) {
            MessageBus().DestroyWindow(handle);
        }
    });
    return handle;
}

THelpControl HelpControlFromWidget(QWidget* widget) {
    THelpControl c;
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
    if (auto* button = qobject_cast<QToolButton*>(widget); button && button->menu()) {
        c.PopupMenu = StdStr(button->menu()->objectName());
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    widget->grab().toImage().save(&buffer, "BMP");
    bmp.SetSize(0);
    bmp.SetPosition(0);
    bmp.WriteBuffer(bytes.constData(), bytes.size());
    bmp.SetPosition(0);
}

std::string HelpFormTreeText(QWidget* form, int developHelp) {
    std::vector<std::string> ownerNames;
    std::vector<THelpOwnerForm> forms;
    forms.push_back(HelpOwnerFormFromWidget(form));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != form && !top->objectName().isEmpty()) {
            forms.push_back(HelpOwnerFormFromWidget(top));
        }
    }
    return HelpTreeText(DumpFormTree(HelpControlFromWidget(form), forms, developHelp, ownerNames));
}

void SendHelpFormShot(QWidget* form, int developHelp) {
    TMemoryStream bmp;
    GrabWidgetBmp(form, bmp);
    TMemoryStream tree(HelpFormTreeText(form, developHelp));
    IASendBuffer(applHelp, cdBinaryData, bmp);
    IASendBuffer(applHelp, cdHelpTree, tree);
    IASendCommand(applHelp, WM_HelpShotReady, 0, 0);
}

std::int64_t AnswerHelpControlAt(QWidget* form, const TMessage& msg, THelpRequests& requests) {
    int x = 0, y = 0;
    HelpControlAtPoint(msg.wParam, x, y);
    const THelpControl snapshot = HelpControlFromWidget(form);
    const THelpControl* found = SearchControlAtScreenPosition(snapshot, x, y);
    if (found && (msg.lParam & 1)) {
        requests.HelpShow(found->OwnerName + " " + found->Name, HelpWindowHandleOf(form));
    }
    return HelpControlAtAnswer(found);
}
