// The form registration over the ticket controller, the catalogue launcher with a fake clock
// and a stand-in program, and the main window's messages on the bus.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "FLanguageManager.h"
#include "FViewer.h"
#include "GestalterHeadless.h"
#include "GestalterMain.h"
#include "LMForms.h"
#include "QvTestSupport.h"
#include "SysHelpTools.h"
#include "SysIAComm.h"
#include "SysRegistry.h"
#include "SysTicket.h"

namespace fs = std::filesystem;

namespace {

class LMFormsTest : public ::testing::Test {
protected:
    TLanguageManager Manager;
    std::vector<std::string> Added;
    std::vector<bool> SuspendedWhileAdding;

    void SetUp() override {
        TLMForms::Initialize();
        // the program knows only some of the classes, and not in list order
        TLMForms::SetAddClass([this](TLanguageManager& m, const std::string& name) {
            EXPECT_EQ(&m, &Manager);
            // Noted inside the callback, because the suspension lasts only for the registration
            // and could not be seen afterwards.
            SuspendedWhileAdding.push_back(ViewerJobsSuspended());
            const bool present = name == "TPathForm" || name == "TProgress" || name == "THintForm";
            if (present) {
                Added.push_back(name);
            }
            return present;
        });
    }
    // The callback is static state and would otherwise keep a pointer to this fixture after the
    // test. Finalize then ends the instance made in SetUp, so the next test can call Initialize
    // again.
    void TearDown() override {
        TLMForms::SetAddClass(nullptr);
        TLMForms::Finalize();
    }
    // The ticket is made with new because SendAndFree takes it over; the result is its done mark.
    bool Send(TObject* sender, const std::string& cmd) {
        return TSysTicket::SendAndFree(new TSysStringTicket(sender, cmd, nullptr));
    }
};

TEST_F(LMFormsTest, OnlyTheLanguageManagerStartsTheRegistration) {
    TObject other;
    // Three tickets that must do nothing: no sender, a sender of another class, and the right
    // sender with the command in another letter case.
    EXPECT_FALSE(Send(nullptr, "cmd.LoadData"));
    EXPECT_FALSE(Send(&other, "cmd.LoadData"));
    EXPECT_FALSE(Send(&Manager, "cmd.loaddata")) << "commands are compared with their case";
    EXPECT_TRUE(Added.empty());

    EXPECT_FALSE(Send(&Manager, "cmd.LoadData")) << "no ticket is marked done";
    // The order is that of the registration list, not that of the comparison in the callback,
    // which names TPathForm first.
    EXPECT_EQ(Added, (std::vector<std::string>{"TProgress", "THintForm", "TPathForm"}));
    // Each class of the list is asked for, known or not. The size is checked first because all_of
    // is true for an empty vector and would pass if the callback had never run.
    ASSERT_EQ(SuspendedWhileAdding.size(), TLMForms::RegistrationList().size());
    EXPECT_TRUE(std::all_of(SuspendedWhileAdding.begin(), SuspendedWhileAdding.end(),
                            [](bool b) { return b; }));
    EXPECT_FALSE(ViewerJobsSuspended()) << "the views redraw again afterwards";
}

TEST_F(LMFormsTest, TerminationFreesTheSingleInstance) {
    // Only one instance may exist: SetUp has made it, so a second Initialize throws and leaves the
    // first in place.
    EXPECT_THROW(TLMForms::Initialize(), EAssertionFailed);
    ASSERT_NE(TLMForms::Instance(), nullptr);
    // Unlike the registration, termination is accepted without a sender.
    Send(nullptr, "cmd.ApplicationTerminate");
    EXPECT_EQ(TLMForms::Instance(), nullptr);
    Send(&Manager, "cmd.LoadData");
    EXPECT_TRUE(Added.empty()) << "nobody listens any more";
    // Makes an instance again after the termination, which also leaves TearDown's Finalize the
    // state it has in the other tests.
    TLMForms::Initialize();
    EXPECT_NE(TLMForms::Instance(), nullptr);
}

// A catalogue program that announces itself after a number of message rounds, on a clock
// that each round moves by 100 ms.
struct TFakeCatalogue {
    bool Running = false;
    int AnnounceAfterRounds = -1; // never
    bool StartSucceeds = true;
    int Rounds = 0;
    std::vector<std::vector<std::string>> Starts;
    std::chrono::steady_clock::time_point Clock{};

    // The functions capture this, so the fake has to outlive the launcher and must not be copied
    // in between.
    TLMForms::TCatalogueLauncher Launcher() {
        TLMForms::TCatalogueLauncher l;
        l.IsRunning = [this] { return Running; };
        l.Start = [this](const std::vector<std::string>& args) {
            Starts.push_back(args);
            return StartSucceeds;
        };
        l.ProcessMessages = [this] {
            // Time passes only here. A wait that does not process messages would therefore never
            // see its limit reached. Rounds is counted before the comparison and so starts at 1,
            // which is why -1 never matches.
            ++Rounds;
            Clock += std::chrono::milliseconds(100);
            // Once running it stays running, whatever the later rounds bring.
            Running = Running || Rounds == AnnounceAfterRounds;
        };
        l.Now = [this] { return Clock; };
        return l;
    }
};

TEST(CatalogueLauncher, StartsOnceAndWaitsAtMost600ms) {
    struct TCase {
        const char* Why;
        bool Running;
        int AnnounceAfterRounds;
        bool StartSucceeds;
        bool Result;
        size_t Starts;
        int Rounds;
    } cases[] = {
        {"already running: no second copy", true, -1, true, true, 0, 0},
        {"announces itself in the third round", false, 3, true, true, 1, 3},
        {"never announces: the wait ends", false, -1, true, false, 1, 6},
        {"cannot be started: no wait", false, -1, false, false, 1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TFakeCatalogue fake;
        fake.Running = c.Running;
        fake.AnnounceAfterRounds = c.AnnounceAfterRounds;
        fake.StartSucceeds = c.StartSucceeds;
        EXPECT_EQ(TLMForms::StartCatalogue("/opt/Katalog/Teilewahl", fake.Launcher()), c.Result);
        EXPECT_EQ(fake.Starts.size(), c.Starts);
        EXPECT_EQ(fake.Rounds, c.Rounds);
        // The argument list begins with the program itself, followed by the switch. In the row
        // without a start the loop has nothing to check.
        for (const auto& args : fake.Starts) {
            EXPECT_EQ(args, (std::vector<std::string>{"/opt/Katalog/Teilewahl", "SkipIntro"}));
        }
    }
}

TEST(CatalogueLauncher, StartsTheProgramOfTheSettingFromAnArgumentList) {
    TTempFolder tmp;
    // The settings live in an INI file inside the temporary folder, so the default and the changed
    // value don't touch the user's own.
    TSysRegistry settings("\\Software\\Halvor\\Qv-Tessaro", rkIniFile, tmp / "Registry.ini");
    const std::string bin = tmp / "Qv/bin";
    const std::string program = TLMForms::CatalogueProgram(settings, bin);
    // Without an entry the program is looked for beside the bin folder: "Qv/bin" leads to
    // "Qv/Katalog/Teilewahl". An entry is taken as it stands, blank included.
    EXPECT_EQ(program, tmp / "Qv/Katalog/Teilewahl");
    settings.WriteString("Gestalter", "Catalogue", "/opt/Teile wahl");
    EXPECT_EQ(TLMForms::CatalogueProgram(settings, bin), "/opt/Teile wahl");

    // a stand-in that writes its arguments, one a line; a blank in its folder stays one word
    const std::string out = tmp / "args.txt";
    // The script writes to a ".part" file and renames it at the end. The output name thus appears
    // only once the content is complete, and the loop below can't read half of it.
    WriteTextFile(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + out +
                               ".part'\nmv '" + out + ".part' '" + out + "'\n");
    // The file was written as plain text; without the execute right it could not be started.
    fs::permissions(program, fs::perms::owner_all);
    auto launcher = TLMForms::ApplicationLauncher();
    launcher.IsRunning = [] { return false; }; // it never announces itself
    EXPECT_TRUE(launcher.Start({program, "SkipIntro"}));
    // Start returns without waiting for the program to end, so the test polls, at most 500 times
    // 10 ms, about five seconds.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // "$@" leaves out the program's own path, so only the switch is expected.
    EXPECT_EQ(ReadTextFile(out), "SkipIntro\n");
}

// The main window's core on the message bus, with empty ports.
class MainWindowMessages : public ::testing::Test {
protected:
    THeadlessView View;
    THeadlessDialogs Dialogs;
    TGestalterMF Core{View, Dialogs, TGestalterCompanions{}};
    // The communicator has to exist before a test opens the message window, since the copied data
    // arrive in its buffer.
    void SetUp() override { CreateExternalCommunicator(); }
    // The window goes before the communicator that receives its data. The close also runs when the
    // test has closed the window itself or never opened one.
    void TearDown() override {
        Core.CloseMessageWindow();
        FreeExternalCommunicator();
    }
};

TEST_F(MainWindowMessages, CopyDataAndTheComponentShotArriveThroughTheBus) {
    const TWindowHandle window = Core.OpenMessageWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(MessageBus().MainWindow(), window);
    int shots = 0;
    Core.OnComponentShot = [&] { ++shots; };

    const std::u16string name = u"Projekt.qvx";
    // The length is in bytes, two for each UTF-16 unit: the 11 characters of "Projekt.qvx" make
    // 22. No terminating zero is counted, and the buffer holds the name as a narrow string.
    MessageBus().SendCopyData(window, 0, cdFilename, name.data(),
                              static_cast<std::uint32_t>(name.size() * 2));
    EXPECT_EQ(ExternalCommunicator()->Buffer[cdFilename], "Projekt.qvx");
    // The message is handled before SendMessage returns, so the counter can be read on the next
    // line.
    MessageBus().SendMessage(window, WM_HelpComponentShot, 0, 0);
    EXPECT_EQ(shots, 1);

    // Closing also takes the window off the bus as main window, so later senders find 0 instead of
    // a dead handle.
    Core.CloseMessageWindow();
    EXPECT_EQ(MessageBus().MainWindow(), 0u);
    EXPECT_FALSE(MessageBus().IsWindow(window));
}

TEST_F(MainWindowMessages, ReadyIsSaidOnce) {
    int ready = 0;
    Core.OnMainWindowReady = [&] { ++ready; };
    // Called twice on purpose: the core has to remember that it has already told the callback.
    Core.MainWindowReady();
    Core.MainWindowReady();
    EXPECT_EQ(ready, 1);
    // no catalogue program runs: nothing to tell, nothing waits
    Core.TellCatalogueClosing();
}

} // namespace
