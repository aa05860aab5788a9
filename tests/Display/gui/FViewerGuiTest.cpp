// Tests of the viewer's windows on the offscreen platform: docking with the wheel takeover and
// the show and hide tickets, the colour and font dialogs with their custom colours, and the
// 3D-mouse page over the fake library.
#include <algorithm>

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "FSpaceMouseControlCenter.Gui.h"
#include "FViewer.Gui.h"
#include "SysDialogs.Gui.h"
#include "SysIAComm.Gui.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysTicket.h"

namespace {

// Tests the viewer together with its surroundings: a host window it docks into, the global status
// bar and log, the shared dialogs, and a 3D-mouse page fed by a fake library. Tickets that
// announce showing and hiding are collected here in order, filtered by their command prefix.
// Several tests give global services pointers to local objects or callbacks, so they use inner
// blocks to destroy the viewer first and then detach these again.
struct TTicketLog : TObject {
    std::vector<std::string> Commands;
    void Handle(TSysTicket* T) {
        if (T->Command().starts_with("cmd.After") || T->Command().starts_with("cmd.Before")) {
            Commands.push_back(T->Command());
        }
    }
};

class TViewerGuiTest : public testing::Test {
protected:
    void SetUp() override { TicketController().RegisterTicketHandler(&Log, &TTicketLog::Handle); }
    // Has to undo exactly the registration of SetUp, because the controller would otherwise keep a
    // pointer to a destroyed Log.
    void TearDown() override {
        TicketController().UnregisterTicketHandler(&Log, &TTicketLog::Handle);
    }
    TTicketLog Log;
};

// Sends a wheel step to Target at the global position P.
void Wheel(QWidget* Target, QPoint Global, int Delta) {
    // Receiver and position are independent: the event goes to Target even if Global lies over
    // another widget. A delta of 120 is one notch of a wheel.
    QWheelEvent e(Target->mapFromGlobal(Global), Global, QPoint(), QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Target, &e);
}

TEST_F(TViewerGuiTest, DockingMovesThePanelAndTakesOverTheWheel) {
    QWidget main;
    main.resize(600, 400);
    auto* dock = new QWidget(&main);
    dock->setGeometry(0, 0, 400, 400);
    auto* other = new QWidget(&main);
    other->setGeometry(400, 0, 200, 400);
    main.show();
    // Declared after the host window, so the viewer is destroyed before it.
    TViewerFormGui viewer("Viewer");

    // Docking moves the client panel into dock, starts the refresh timer and announces
    // cmd.AfterShow, although the viewer's own window is not shown.
    viewer.SetInternalApplication(dock);
    QApplication::processEvents();
    EXPECT_TRUE(viewer.ApplicationConnected());
    EXPECT_EQ(viewer.ClientPanel()->parentWidget(), dock);
    EXPECT_EQ(Log.Commands, std::vector<std::string>{"cmd.AfterShow"});
    EXPECT_TRUE(viewer.RefreshTimer().isActive());
    // A docked viewer refuses a second docking; SetNoApplication has to come first.
    EXPECT_ANY_THROW(viewer.SetInternalApplication(dock));

    // Over the drawing panel the wheel zooms, whichever widget of the window gets it.
    const QPoint overGL = viewer.GLPanel()->mapToGlobal(viewer.GLPanel()->rect().center());
    // Sent to the main window with the pointer over the drawing panel: the position decides, and
    // one notch zooms by e^0.2.
    Wheel(&main, overGL, 120);
    EXPECT_NEAR(viewer.Core().GetViewScale(), std::exp(0.2), 1e-9);
    // One notch back cancels the first, so the scale returns to 1.
    Wheel(viewer.GLPanel(), overGL, -120);
    EXPECT_NEAR(viewer.Core().GetViewScale(), 1, 1e-9);
    // Elsewhere the window keeps its wheel.
    Wheel(other, other->mapToGlobal(other->rect().center()), 120);
    EXPECT_NEAR(viewer.Core().GetViewScale(), 1, 1e-9);

    viewer.SetNoApplication();
    EXPECT_FALSE(viewer.ApplicationConnected());
    EXPECT_EQ(viewer.ClientPanel()->parentWidget(), &viewer);
    EXPECT_EQ(Log.Commands.back(), "cmd.BeforeHide");
    EXPECT_FALSE(viewer.RefreshTimer().isActive());
    viewer.SetNoApplication(); // not docked: nothing
    // Still one show and one hide: the second undocking sent no ticket.
    EXPECT_EQ(Log.Commands.size(), 2u);
}

TEST_F(TViewerGuiTest, AStandAloneViewerTicksWhileShown) {
    TViewerFormGui viewer("Viewer");
    viewer.resize(300, 200);
    viewer.show();
    QApplication::processEvents();
    EXPECT_TRUE(viewer.RefreshTimer().isActive());
    viewer.hide();
    EXPECT_FALSE(viewer.RefreshTimer().isActive());
    // Show and hide of the viewer's own window send the same two tickets as docking and undocking.
    EXPECT_EQ(Log.Commands, (std::vector<std::string>{"cmd.AfterShow", "cmd.BeforeHide"}));
}

TEST(TViewerStatusGuiTest, StatusFieldsAreTheGlobalStatusBarsPanels) {
    TSysStatusBar bar;
    // Installs the local bar globally, so Finalize has to follow before bar goes out of scope.
    TGlobalStatusBar::Initialize(&bar);
    {
        TViewerFormGui viewer("Viewer");
        viewer.Core().SetDrawStatus(dsDrawing);
        EXPECT_EQ(TGlobalStatusBar::GetStatusBar(TViewerForm::xProgress), "Drawing");
        // The other direction: a text written to the bar is read back through the core, as both
        // share the same field.
        TGlobalStatusBar::SetStatusBar(TViewerForm::xLongInfo, "Modell geladen");
        EXPECT_EQ(viewer.Core().GetStatusFeld(TViewerForm::xLongInfo), "Modell geladen");
        viewer.Core().SetDrawStatus(dsIdle);
        EXPECT_EQ(TGlobalStatusBar::GetStatusBar(TViewerForm::xProgress), "Idle");
    }
    TGlobalStatusBar::Finalize();
    EXPECT_ANY_THROW(TViewerFormGui("")) << "a viewer needs its ini section";
}

// The frame states change twice a frame: in the log they would bury every real message.
TEST(TViewerStatusGuiTest, FrameStatesReachTheBarButNotTheLog) {
    TSysStatusBar bar;
    TGlobalStatusBar::Initialize(&bar);
    std::vector<std::string> lines;
    // The callback writes to the local list and is removed below, after the viewer is gone, so
    // messages from its destruction are collected too.
    GlobalLogger().SetOnAddItem([&](const TLogItem& item) { lines.push_back(item.Msg()); });
    std::vector<std::string> shown;
    {
        TViewerFormGui viewer("Viewer");
        viewer.resize(300, 200);
        viewer.show();
        QApplication::processEvents();
        int frames = 0;
        // Runs inside the frame, before the status goes back to Idle; the bar must still read
        // Drawing here.
        viewer.Core().OnAfterDraw = [&] {
            ++frames;
            shown.push_back(TGlobalStatusBar::GetStatusBar(TViewerForm::xProgress));
        };
        // RefreshView requests a frame and Tick draws it, so 100 rounds make 100 frames.
        for (int i = 0; i < 100; ++i) {
            viewer.Core().RefreshView();
            viewer.Core().Tick();
        }
        EXPECT_EQ(frames, 100);
        EXPECT_EQ(TGlobalStatusBar::GetStatusBar(TViewerForm::xProgress), "Idle");
        viewer.Core().SetStatusFeld(TViewerForm::xLongInfo, "Modell geladen");
    }
    GlobalLogger().SetOnAddItem(nullptr);
    TGlobalStatusBar::Finalize();
    EXPECT_EQ(shown, std::vector<std::string>(100, "Drawing"));
    // A frame state would show up in quotes as the logged value, so the search includes the
    // quotes.
    for (const std::string& l : lines) {
        EXPECT_TRUE(l.find("\"Drawing\"") == std::string::npos &&
                    l.find("\"Idle\"") == std::string::npos)
            << l;
    }
    // The counter-check: without it, a log that received nothing would pass the loop above.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "TGlobalStatusBar.SetStatusBar: Field=3 Value=\"Modell geladen\""),
              lines.end())
        << "other status texts are logged";
}

// Custom colours are stored as hexadecimal TColor text without leading zeros, red in the lowest
// byte: FF is pure red, and RGB (1, 2, 3) becomes 30201. Slot 0 is taken beforehand, so the chosen
// colour goes to slot 1, and slot 2 keeps what was set inside the dialog.
TEST(TSysDialogsGuiTest, ColourDialogKeepsTheCustomColours) {
    TCustomColors stored;
    stored.fill("");
    stored[0] = "FF";
    WriteCustomColors(true, stored);
    std::vector<QColor> seen;
    SetDialogRunners(
        [&](QColorDialog& D) {
            // Reads the slots while the dialog is open, which shows that the stored colours were
            // loaded before it ran.
            for (int i = 0; i < 3; ++i) {
                seen.push_back(QColorDialog::customColor(i));
            }
            QColorDialog::setCustomColor(2, QColor(1, 2, 3)); // the user's own slot
            D.setCurrentColor(QColor(0x44, 0x44, 0x88));
            return true;
        },
        nullptr);
    TColor c = clRed;
    EXPECT_TRUE(ExecuteColorDialog(c, 10, 10, true));
    // RGB 44 44 88 with the bytes reversed.
    EXPECT_EQ(c, TColor(0x884444));
    EXPECT_EQ(seen[0], QColor(255, 0, 0));
    EXPECT_EQ(seen[1], QColor(Qt::white)) << "never stored: a free slot";
    const TCustomColors after = ReadCustomColors(true);
    EXPECT_EQ(after[0], "FF");
    EXPECT_EQ(after[1], "884444") << "the chosen colour takes the first free slot";
    EXPECT_EQ(after[2], "30201");
    EXPECT_EQ(after[3], FreeCustomColor);

    // Cancelled: nothing written.
    SetDialogRunners(
        [](QColorDialog& D) {
            // Changes Qt's own slot, which is shared by its colour dialogs; returning false must
            // keep that change out of the settings.
            QColorDialog::setCustomColor(5, QColor(9, 9, 9));
            return false;
        },
        nullptr);
    EXPECT_FALSE(ExecuteColorDialog(c, 10, 10, true));
    EXPECT_EQ(ReadCustomColors(true), after);
    SetDialogRunners(nullptr, nullptr);
}

// The text is both input and result. The size goes through the dialog, from 14 to 20, while the
// colour has no place in a QFont and has to be carried over from the old text.
TEST(TSysDialogsGuiTest, FontDialogHandsBackTheFontText) {
    SetDialogRunners(nullptr, [](QFontDialog& D) {
        QFont f = D.currentFont();
        EXPECT_EQ(f.pointSize(), 14);
        f.setPointSize(20);
        D.setCurrentFont(f);
        return true;
    });
    std::string text = "\"DejaVu Sans\" /Size=14 /Color=$FF /Style=";
    EXPECT_TRUE(ExecuteFontDialog(text, 0, 0));
    EXPECT_NE(text.find("/Size=20 /Color=$FF"), std::string::npos) << text;
    SetDialogRunners(nullptr, nullptr);
}

TEST(TSpaceMouseGuiTest, ThePageShowsStatusAndEventsFromTheSocket) {
    // Opens the same library as the page does. The loader keeps one copy per process, so the
    // functions fetched here act on the very state that the page reads.
    void* fake = ::dlopen(QV_FAKE_SPNAV, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fake, nullptr);
    auto reset = reinterpret_cast<void (*)(int)>(::dlsym(fake, "fake_spnav_reset"));
    auto motion = reinterpret_cast<void (*)(int, int, int, int, int, int)>(
        ::dlsym(fake, "fake_spnav_push_motion"));
    // Starts from a fresh state, before the page connects.
    reset(0);
    {
        // Lives in its own block, so that the page is gone before the test closes its handle.
        TSpaceMouseControlCenterFrameGui page(QV_FAKE_SPNAV);
        int events = 0;
        page.Core().SetEventHandler([&](TSiappEventData&) {
            ++events;
            return true;
        });
        page.Active()->click();
        EXPECT_EQ(page.StatusField(TSpaceMouseDriver::DriverStatus)->text(), "siappReady");
        // Only queued in the fake; the page picks it up when Qt's events are processed.
        motion(7, 0, 0, 0, 0, 0);
        // Gives up after 20 rounds, so a missing event fails the check below instead of hanging
        // the test.
        for (int i = 0; i < 20 && events == 0; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(events, 1);
        EXPECT_EQ(page.StatusField(TSpaceMouseDriver::MotionStatus)->text().toStdString(),
                  "si_MOTION_EVENT TX=7 TY=0 TZ=0 RX=0 RY=0 RZ=0");
        page.Active()->click();
        EXPECT_EQ(page.StatusField(TSpaceMouseDriver::DriverStatus)->text(), "siappIdle");
        // The default is true, so only a value really written as false passes.
        EXPECT_FALSE(AppSettings().ReadBool("SpaceMouse", "Active", true));
    }
    ::dlclose(fake);
}

} // namespace
