// Tests of the help tools and message hooks on real widgets (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include "SysBroadcast.Gui.h"
#include "SysBroadcast.h"
#include "SysHelpTools.Gui.h"

namespace {
// A form with an edit (with a hint), a label and an unnamed frame holding a named button.
struct TSampleForm {
    // Checks how a form describes itself to a help tool: as a text dump of its controls, as the
    // answer to which control lies at a screen point, and as a picture. A shown sample form feeds
    // each test. The dump takes a level, and popup menus appear at level 2 but not at 1. Further
    // tests check that a context-menu request opens the attached menu and that input events reach
    // the message clients.
    QWidget Form;
    // Edit and Label are children of Form, which deletes them, so both pointers are valid only as
    // long as Form lives.
    QLineEdit* Edit;
    QLabel* Label;
    TSampleForm() {
        Form.setObjectName("FMain");
        Form.setGeometry(10, 20, 300, 200);
        Edit = new QLineEdit(&Form);
        Edit->setObjectName("eName");
        Edit->setToolTip("Rahmen einstellen");
        Edit->setGeometry(5, 5, 80, 20);
        Label = new QLabel("Name", &Form);
        Label->setObjectName("lName");
        Label->setGeometry(5, 40, 80, 20);
        auto* frame = new QWidget(&Form);
        frame->setGeometry(0, 100, 100, 50);
        auto* hidden = new QWidget(frame);
        hidden->setObjectName("bHidden");
        // Showing the form creates its native window; before that, windowHandle() would return
        // null in the mouse test.
        Form.show();
    }
};
} // namespace

TEST(HelpToolsGui, FormDumpRootLineHintsAndLeftOutControls) {
    QCoreApplication::setApplicationName("QvTessaro");
    TSampleForm f;
    const std::string text = HelpFormTreeText(&f.Form, 0);
    EXPECT_EQ(text.rfind("FMain=QWidget XOwner=QvTessaro XLeft=", 0), 0u) << text;
    // Blanks separate the fields of a line, so the blank inside the hint is written as an
    // underscore.
    EXPECT_NE(text.find("\teName=QLineEdit XOwner=FMain XLeft=5 XTop=5 XWidth=80 XHeight=20 "
                        "XHint=Rahmen_einstellen\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("lName"), std::string::npos);
    // The button has a name, but its parent frame has none, and the button is left out along with
    // it.
    EXPECT_EQ(text.find("bHidden"), std::string::npos);
    EXPECT_NE(text.find("NonControls\r\n"), std::string::npos);
}

TEST(HelpToolsGui, PopupMenusOfControlsInTheDevelopDump) {
    TSampleForm f;
    auto* menu = new QMenu(&f.Form);
    menu->setObjectName("pmEdit");
    menu->addAction("Ausschneiden");
    SetPopupMenu(f.Edit, menu);
    auto* tool = new QToolButton(&f.Form);
    tool->setObjectName("tbTools");
    auto* drop = new QMenu(tool);
    drop->setObjectName("pmTools");
    // This menu is set through Qt alone, and PopupMenuOf must find it just like one attached with
    // SetPopupMenu.
    tool->setMenu(drop);
    EXPECT_EQ(PopupMenuOf(f.Edit), menu);
    EXPECT_EQ(PopupMenuOf(tool), drop);
    const std::string develop = HelpFormTreeText(&f.Form, 2);
    EXPECT_NE(develop.find("eName=QLineEdit XOwner=FMain XLeft=5 XTop=5 XWidth=80 XHeight=20 "
                           "XHint=Rahmen_einstellen XPopupMenu=pmEdit"),
              std::string::npos)
        << develop;
    EXPECT_NE(develop.find("tbTools=QToolButton XOwner=FMain "), std::string::npos);
    EXPECT_NE(develop.find(" XPopupMenu=pmTools"), std::string::npos);
    EXPECT_EQ(HelpFormTreeText(&f.Form, 1).find("XPopupMenu"), std::string::npos);

    // The control's context-menu request opens its popup menu.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(3, 3),
                              f.Edit->mapToGlobal(QPoint(3, 3)));
    // sendEvent delivers before it returns, so the menu can be checked right after it.
    QApplication::sendEvent(f.Edit, &request);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    SetPopupMenu(f.Edit, nullptr);
    EXPECT_EQ(PopupMenuOf(f.Edit), nullptr);
    EXPECT_EQ(f.Edit->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST(HelpToolsGui, ControlAtAnswersAndGrab) {
    TSampleForm f;
    THelpRequests requests;
    auto at = [&](QWidget* w) {
        const QPoint p = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
        TMessage msg;
        msg.message = WM_HelpControlAt;
        // Packs y above bit 16 and x below it, which needs x between 0 and 65535. With the form at
        // (10, 20) the middle of the edit is (55, 35), giving 35 * 65536 + 55 = 2293815.
        msg.wParam = (static_cast<std::int64_t>(p.y()) << 16) | p.x();
        return AnswerHelpControlAt(&f.Form, msg, requests);
    };
    EXPECT_EQ(at(f.Edit), static_cast<std::int64_t>(HelpWindowHandleOf(f.Edit)));
    // A label gets -1 instead of a handle, while 0 below stands for a point outside the form.
    EXPECT_EQ(at(f.Label), -1);
    TMessage outside;
    outside.wParam = (5000 << 16) | 5000;
    EXPECT_EQ(AnswerHelpControlAt(&f.Form, outside, requests), 0);

    TMemoryStream bmp;
    GrabWidgetBmp(&f.Form, bmp);
    EXPECT_EQ(bmp.DataString().substr(0, 2), "BM");
}

TEST(HelpToolsGui, InputEventsReachTheHookClientsOnce) {
    TSampleForm f;
    int moves = 0;
    TApplicationOnMessageClient client([&](TMessage& msg, bool&) {
        // Same packing as for the screen point: x 3 and y 7 give 458755.
        if (msg.message == WM_MOUSEMOVE && msg.lParam == ((7 << 16) | 3)) {
            ++moves;
        }
    });
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 7), QPointF(3, 7), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // The event goes to the window, and Qt passes it on to the widget. A hook that counted both
    // deliveries would give 2 here.
    QApplication::sendEvent(f.Form.windowHandle(), &move);
    EXPECT_EQ(moves, 1);
}
