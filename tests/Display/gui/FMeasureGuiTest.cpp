// Tests of the measuring window on the offscreen platform: a tool window on top, the core's
// values and red marks in the labels, and the controls' clicks reaching the core and its
// tickets.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "FMeasure.Gui.h"
#include "SysTicket.h"

namespace {

// Checks the measuring window in both directions. Points entered into the core have to appear as
// label texts and colours, and clicks on the controls have to change the core or send tickets. The
// fixture registers this log with the ticket controller for the length of a test, and it keeps
// only the commands of the accept button and the coordinate functions, in order of arrival.
struct TMeasureTicketLog : TObject {
    std::vector<std::string> Tickets;
    // The prefix cmd.Coord covers both cmd.CoordsToClipBoard and cmd.CoordSystem.Get. Parameters
    // follow after a space, so a ticket without them is logged as the bare command.
    void Handle(TSysTicket* T) {
        if (T->Command().starts_with("cmd.Accept") || T->Command().starts_with("cmd.Coord")) {
            Tickets.push_back(T->Command() + (T->Params().empty() ? "" : " " + T->Params()));
        }
    }
};

class TMeasureGuiTest : public testing::Test {
protected:
    void SetUp() override {
        TicketController().RegisterTicketHandler(&Log, &TMeasureTicketLog::Handle);
    }
    // The controller holds a pointer to Log, so the handler has to go before the fixture is
    // destroyed, with the same object and method it was registered with.
    void TearDown() override {
        TicketController().UnregisterTicketHandler(&Log, &TMeasureTicketLog::Handle);
    }
    // The cast is unchecked: Name has to belong to a label.
    std::string Text(const char* Name) const {
        return static_cast<QLabel*>(W.Control(Name))->text().toStdString();
    }
    bool Red(const char* Name) const {
        return W.Control(Name)->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }
    // Item is the object name of an action below the additional functions menu, not its caption.
    void Trigger(const char* Item) {
        W.AdditionalFunctions()->findChild<QAction*>(Item)->trigger();
    }
    TMeasureTicketLog Log;
    TMeasureFormGui W;
};

TEST_F(TMeasureGuiTest, AToolWindowOnTop) {
    EXPECT_TRUE(W.windowFlags() & Qt::Tool);
    EXPECT_TRUE(W.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(W.windowTitle().toStdString(), "Koordinaten- und Abstandsmessung");
    // isVisibleTo asks whether the button would show if the window did, so the window need not be
    // shown.
    EXPECT_FALSE(W.Control("btnAccept")->isVisibleTo(&W)) << "hidden until a caller wants it";
}

TEST_F(TMeasureGuiTest, PickedPointsShowInTheLabelsApproximatedOnesInRed) {
    // The first point fills the rows of both points and moves the selection on to the second.
    W.Core().Enter({1, 2, 3}, {0, 0, 1}, true);
    EXPECT_EQ(Text("lbX1"), "+1");
    EXPECT_EQ(Text("lbZ2"), "+3");
    EXPECT_TRUE(Red("lbX1"));
    EXPECT_TRUE(Red("lbU2"));
    EXPECT_TRUE(static_cast<QRadioButton*>(W.Control("rb2"))->isChecked());
    W.Core().Enter({4, 6, 3}, {0, 0, 1}, false);
    // From (1, 2, 3) to (4, 6, 3) the differences are 3, 4 and 0, so the distance is 5.
    EXPECT_EQ(Text("lbXYZ"), "5");
    EXPECT_EQ(Text("lbDY"), "+4");
    EXPECT_FALSE(Red("lbX1")) << "the following point's flag colours all rows";
    EXPECT_FALSE(Red("lbDX"));
}

TEST_F(TMeasureGuiTest, ControlsReachTheCoreAndItsTickets) {
    static_cast<QRadioButton*>(W.Control("rb3"))->click();
    EXPECT_TRUE(W.Core().CircleMeasure());
    EXPECT_EQ(Text("lbKreisMessung"), "Radius");
    static_cast<QRadioButton*>(W.Control("rb1"))->click();
    EXPECT_FALSE(W.Core().CircleMeasure());
    EXPECT_EQ(W.Core().Idx(), 0);

    auto* round = static_cast<QCheckBox*>(W.Control("cbRoundSecondaryAxis"));
    round->click();
    EXPECT_TRUE(W.Core().RoundSecondaryAxis());

    // The clipboard ticket below carries this point as X, Y, Z and its direction as U, V, W.
    W.Core().Enter({1, 0, 0}, {0, 0, 1}, false);
    W.Core().EnableAcceptButton("Übernehmen", "in die Adaption");
    auto* accept = static_cast<QPushButton*>(W.Control("btnAccept"));
    EXPECT_TRUE(accept->isVisibleTo(&W));
    EXPECT_EQ(accept->text().toStdString(), "Übernehmen");
    accept->click();
    Trigger("miCopyCoords");
    Trigger("miGetCS");
    // Compares the whole list, so an extra, missing or reordered ticket fails as well.
    EXPECT_EQ(Log.Tickets,
              (std::vector<std::string>{"cmd.Accept.Click",
                                        "cmd.CoordsToClipBoard Mode=1 X=1 Y=0 Z=0 U=0 V=0 W=1",
                                        "cmd.CoordSystem.Get"}));
}

} // namespace
