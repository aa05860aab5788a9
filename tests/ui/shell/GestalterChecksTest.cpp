// The main window's check jobs, status messages, lamp and adaptation timer, with the timers and
// the user-idle detector run by the test's clock.
#include "GestalterTestSupport.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "model/BaseModelTestSupport.h"

namespace {
// Each test starts from a fresh project with an empty job queue, queues jobs through Core->Check
// and lets the hook's clock run them in a pass. What the pass did is read back from Take(), which
// hands over the recorded events and empties the record, and from the fields of View and Toolbox.
// What it left undone is read from Pending(). Time moves only through Hook.Advance, so delays can
// be tested to the millisecond.
class GestalterChecks : public GestalterTest {
protected:
    // ClearJobs needs the project created before it, because no check runs without a design.
    // Messages shown during this preparation are dropped, so a test counts only its own.
    GestalterChecks() {
        Core->NeuProjekt(false);
        ClearJobs();
        Hook.Shown.clear();
    }
    // The user pauses long enough for the queued jobs.
    void Pass() { Hook.Advance(500); }
    // The jobs queued, and the routing flags set.
    std::vector<TCheckJob> Pending() const { return Set(false); }
    std::vector<TCheckJob> Flags() const { return Set(true); }
    // Splits the job enumeration in two: cjToStatus to cjNotToInfo are routing flags, everything
    // else is a job. The result follows the enumeration, not the order of the Check calls, so
    // expected lists must be written in that order too.
    std::vector<TCheckJob> Set(bool RoutingFlags) const {
        std::vector<TCheckJob> res;
        // The loop starts at cjNone, so an empty Pending() also proves that cjNone was not
        // recorded as a job.
        for (int j = cjNone; j <= cjAda; ++j) {
            const bool flag = j >= cjToStatus && j <= cjNotToInfo;
            if (flag == RoutingFlags && Core->IsCheckJobSet(TCheckJob(j))) {
                res.push_back(TCheckJob(j));
            }
        }
        return res;
    }
    // A pass that runs every job there is.
    void ClearJobs() {
        // With status Go a queued cjInitGo would stay in the queue. A warning lets it run.
        Core->SetStartStatus(statWarning);
        // The init jobs run only in a pass that also has a check pending, and cjRahmenMasse serves
        // as that check. Check takes up to three jobs, hence the second call for cjReset.
        Core->Check(cjRahmenMasse, cjInit, cjInitGo);
        Core->Check(cjReset);
        Pass();
        // The warning was only a means to empty the queue. The status goes back to Go and the
        // events of this pass are discarded, so the caller starts clean.
        Core->SetStartStatus(statGo);
        Take();
    }
};
using J = std::vector<TCheckJob>;
} // namespace

// A routing pair is a flag and its opposite, such as cjToStatus and cjNotToStatus. Setting one
// clears the other, also within a single call, where the arguments count from left to right.
TEST_F(GestalterChecks, QueueKeepsTheLastOfEachRoutingPair) {
    struct TCase {
        const char* Why;
        std::vector<J> Calls;
        J Flags;
    };
    const TCase cases[] = {
        {"ToStatus then NotToStatus",
         {{cjToStatus}, {cjNotToStatus}},
         {cjNotToStatus, cjNotToInfo}},
        {"within one call the last wins",
         {{cjToInfo, cjNotToInfo, cjToInfo}},
         {cjToInfo, cjNotToStatus}},
        {"the pairs are independent", {{cjToStatus, cjNotToInfo}}, {cjToStatus, cjNotToInfo}},
        {"cjNone changes nothing", {{cjNone, cjNone, cjNone}}, {cjNotToStatus, cjNotToInfo}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Gives each case the same start, both routings off. A case that touches one pair must
        // therefore still show the "not" flag of the other.
        Core->Check(cjNotToStatus, cjNotToInfo);
        for (const J& call : c.Calls) {
            // Jobs a case does not give are filled up with cjNone, which has no effect on the
            // queue.
            Core->Check(call[0], call.size() > 1 ? call[1] : cjNone,
                        call.size() > 2 ? call[2] : cjNone);
        }
        EXPECT_EQ(Flags(), c.Flags);
    }
    // The many Check calls above ran without the clock moving, yet a single interval of 500 ms is
    // registered.
    EXPECT_EQ(Hook.Intervals(), std::vector<int>{500}) << "the idle detector is armed once";
}

// cjInitGo runs only beside a pending check, and then only if the start status is a warning or a
// stop that this check can lift: statStopR needs a frame check, statStopK the coordinates check.
// In the other cases it stays queued for a later pass.
TEST_F(GestalterChecks, PassRules) {
    struct TCase {
        const char* Why;
        TStatus Start;
        J Queued;
        TEvents Run;
        J Left;
    };
    const TCase cases[] = {
        {"no check pending: neither init job runs, both stay",
         statGo,
         {cjInit, cjInitGo},
         {},
         {cjInit, cjInitGo}},
        {"a check with status Go: init, not init-go",
         statGo,
         {cjInitGo, cjRahmenQuader},
         {"toolbox.CheckFrameCuboids"},
         {cjInitGo}},
        {"a warning re-initialises",
         statWarning,
         {cjInitGo, cjAda},
         {"console.CheckAdaptations"},
         {}},
        {"a stop for the frame with a frame check",
         statStopR,
         {cjInitGo, cjRahmenMasse},
         {"toolbox.CheckFrameDimensions"},
         {}},
        {"a stop for the frame without one",
         statStopR,
         {cjInitGo, cjKoordinaten},
         {"adatable.AnalyseCoordinates"},
         {cjInitGo}},
        {"a stop for the coordinates with their check",
         statStopK,
         {cjInitGo, cjKoordinaten},
         {"adatable.AnalyseCoordinates"},
         {}},
        {"all four checks in their order",
         statGo,
         {cjAda, cjKoordinaten, cjRahmenQuader, cjRahmenMasse},
         {"toolbox.CheckFrameDimensions", "toolbox.CheckFrameCuboids",
          "adatable.AnalyseCoordinates", "console.CheckAdaptations"},
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Some cases leave init jobs in the queue, which would spoil the next case. The start
        // status is set after this call because ClearJobs ends with Go.
        ClearJobs();
        Core->SetStartStatus(c.Start);
        for (TCheckJob j : c.Queued) {
            Core->Check(j);
        }
        Pass();
        // The whole event list is compared, so an extra check or a wrong order fails as well. The
        // last case queues the four checks backwards to show that the queueing order does not
        // matter.
        EXPECT_EQ(Take(), c.Run);
        EXPECT_EQ(Pending(), c.Left);
    }
}

TEST_F(GestalterChecks, NothingRunsWithoutADesign) {
    // The pass still comes, but without a current model it must leave the job queued instead of
    // dropping it.
    SetCurrentBaseModel(nullptr);
    Core->Check(cjRahmenMasse);
    Pass();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Core->IsCheckJobSet(cjRahmenMasse));
}

TEST_F(GestalterChecks, ResetJobsClearTheDisplayAndStartTheStatus) {
    // The status, colour, panel and toolbox fields all get values that differ from the expected
    // result, so the test cannot pass through untouched defaults.
    Core->SetStartStatus(statNone);
    View.Color = clRed;
    View.Panels[3] = "alt";
    Toolbox.ReportVisible = true;
    Toolbox.InfoEmpty = false;
    Core->Check(cjReset);
    Pass();
    EXPECT_EQ(View.Color, clBtnFace);
    EXPECT_EQ(View.Panels[3], "");
    EXPECT_EQ(Take(), TEvents{"toolbox.HighlightReportTab on"});
    EXPECT_EQ(Core->StartStatus(), statGo);
}

// Follows one error through three stages: shown at first, silent on repetition, shown again after
// a pass without error.
TEST_F(GestalterChecks, FailingJobShowsItsErrorOnceUntilAPassSucceeds) {
    // The toolbox fake fails in the method named here. CheckFrameDimensions runs before it and
    // succeeds, so cjRahmenMasse is the one job that leaves the queue.
    Toolbox.Failing = "CheckFrameCuboids";
    View.Blinking = true;
    // Taken before the pass, with blinking switched on, so that a lamp started by the failed pass
    // would change the value.
    const int lamp = Core->LEDOn();
    Core->Check(cjRahmenMasse, cjRahmenQuader, cjKoordinaten);
    Pass();
    ASSERT_EQ(Hook.Shown.size(), 1u);
    // Looks for the exception's quoted message inside the text, as the words around it are not
    // part of this rule.
    EXPECT_NE(Hook.Shown[0].Text.find("=\"CheckFrameCuboids failed\""), std::string::npos)
        << Hook.Shown[0].Text;
    EXPECT_EQ(Pending(), (J{cjRahmenQuader, cjKoordinaten}))
        << "the failed job and those after it stay queued";
    EXPECT_EQ(Core->LEDOn(), lamp) << "no lamp after a failed pass";

    // cjNone adds no job. The call serves to get the two remaining jobs tried again, and the same
    // one fails.
    Core->Check(cjNone);
    Pass();
    EXPECT_EQ(Hook.Shown.size(), 1u) << "the same error again is only logged";

    Toolbox.Failing.clear();
    Core->Check(cjNone);
    Pass();
    EXPECT_TRUE(Pending().empty());
    Toolbox.Failing = "CheckFrameCuboids";
    Core->Check(cjRahmenQuader);
    Pass();
    EXPECT_EQ(Hook.Shown.size(), 2u) << "after a good pass the error shows again";
}

// A signal always goes to the information list, but it changes the start status only if it is
// worse than the present one. Colour and panel then follow only if the routing allows it. For
// statStopR followed by statWarning, both m0 and m1 are listed while the panel keeps m0 and the
// bar stays red.
TEST_F(GestalterChecks, SetSignal) {
    struct TCase {
        const char* Why;
        TCheckJob Routing;
        std::vector<TStatus> Signals;
        TStatus Start;
        TColor Color;
        std::string Panel;
    };
    const TCase cases[] = {
        {"a warning colours the status bar",
         cjToStatus,
         {statWarning},
         statWarning,
         StatusWarningColor,
         "m0"},
        {"a stop is red", cjToStatus, {statStopK}, statStopK, clRed, "m0"},
        {"not routed to the status bar", cjNotToStatus, {statStopR}, statStopR, clNone, ""},
        {"Go after a warning keeps the warning",
         cjToStatus,
         {statWarning, statGo},
         statWarning,
         StatusWarningColor,
         "m0"},
        {"a milder status is listed but does not show",
         cjToStatus,
         {statStopR, statWarning},
         statStopR,
         clRed,
         "m0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The start status only gets worse through signals, so it must be put back for each case.
        Core->SetStartStatus(statGo);
        Core->Check(c.Routing);
        // clNone is the mark for "not touched", which the case without routing expects to find
        // again.
        View.Color = clNone;
        View.Panels[3].clear();
        Take();
        TEvents listed;
        for (size_t i = 0; i < c.Signals.size(); ++i) {
            // The index in the text shows which signal reached the panel: "m0" is the first, "m1"
            // the second.
            Core->SetSignal(c.Signals[i], "Rahmen", "m" + std::to_string(i));
            listed.push_back("toolbox.AddInfo Rahmen: m" + std::to_string(i));
        }
        EXPECT_EQ(Core->StartStatus(), c.Start);
        EXPECT_EQ(View.Color, c.Color);
        EXPECT_EQ(View.Panels[3], c.Panel);
        EXPECT_EQ(Take("toolbox.AddInfo"), listed);
    }
    // TColor keeps blue in the high byte and red in the low one: 0x54 is 84, 0xD6 is 214 and 0xF5
    // is 245.
    EXPECT_EQ(StatusWarningColor, TColor(0x54D6F5)) << "RGB(245, 214, 84)";
}

// After a change the three lamps go off first and then the new one lights. With blinking it
// alternates through seven steps, lit at the odd ones, so the last step leaves it lit.
TEST_F(GestalterChecks, LampSequences) {
    Core->StartChecks();
    Hook.Advance(1000);
    ASSERT_EQ(Core->LEDStatus(), statGo) << "the lamp took the status of the first pass";
    struct TCase {
        const char* Why;
        bool Blinking;
        TStatus Signal;
        std::vector<std::string> Lamps;
    };
    const TCase cases[] = {
        {"blinking: seven ticks, then it stays lit",
         true,
         statWarning,
         {"green off", "yellow off", "red off", "yellow lit", "yellow off", "yellow lit",
          "yellow off", "yellow lit", "yellow off", "yellow lit"}},
        {"without blinking: lit at the next tick",
         false,
         statStopR,
         {"green off", "yellow off", "red off", "red lit"}},
    };
    // The start status is not put back between the cases, so they must grow in severity. A warning
    // after the stop would be the milder status and would not reach the lamp.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        View.Blinking = c.Blinking;
        View.Lamps.clear();
        Core->SetSignal(c.Signal, "S", "M");
        Hook.Advance(1000);
        EXPECT_TRUE(View.Lamps.empty()) << "the lamp follows only after a job pass";
        // Any job brings the pass the lamp waits for. cjReset is enough and does not lift the
        // signal's status.
        Core->Check(cjReset);
        Hook.Advance(9000);
        EXPECT_EQ(View.Lamps, c.Lamps);
        EXPECT_EQ(Core->LEDStatus(), c.Signal);
    }
}

// A crash must find the last lines in the file, not in the buffer.
TEST_F(GestalterChecks, LogReachesItsFileWithinASecond) {
    // The logger is global, so its file name is kept here and put back at the end for the tests
    // that follow.
    const std::string before = GlobalLogger().FileName();
    const std::string log = Folders.Tmp / "run.log";
    GlobalLogger().SetFileName(log);
    Core->StartChecks();
    GlobalLogger().Info("TGestalterChecksTest: the last line");
    // Without a waiting line the count of 0 below would prove nothing about the timed flush.
    ASSERT_GT(GlobalLogger().PendingCount(), 0u) << "an info line waits in the buffer";
    Hook.Advance(1000);
    EXPECT_EQ(GlobalLogger().PendingCount(), 0u);
    TStringList lines;
    LoadFromFileSilent(lines, log);
    EXPECT_NE(lines.Text().find("TGestalterChecksTest: the last line"), std::string::npos);
    GlobalLogger().SetFileName(before);
}

// The second call comes at 200 ms and moves the due time from 300 to 500 ms. Nothing is queued at
// 400, and the jobs appear at 500. Both calls still mark the project as modified, hence the count
// of 2.
TEST_F(GestalterChecks, PlausibilityTimerCollapsesCalls) {
    int marked = 0;
    SetMarkProjectModifiedHandler([&] { ++marked; });
    Core->CheckPlausi(300);
    EXPECT_EQ(marked, 0) << "ignored before the window is initialised";
    EXPECT_TRUE(Hook.Intervals().empty());

    Core->StartChecks();
    ClearJobs();
    // Both routings are switched on so that the change made by the timer shows: status stays on,
    // info goes off.
    Core->Check(cjToStatus, cjToInfo);
    Core->CheckPlausi(300);
    Hook.Advance(200);
    Core->CheckPlausi(300);
    Hook.Advance(200);
    EXPECT_TRUE(Pending().empty()) << "the second call restarted the delay";
    Hook.Advance(100);
    EXPECT_EQ(Pending(), (J{cjInitGo, cjRahmenMasse, cjRahmenQuader}));
    EXPECT_EQ(Flags(), (J{cjToStatus, cjNotToInfo}));
    EXPECT_EQ(marked, 2);
    Hook.Advance(1000);
    EXPECT_EQ(Take("toolbox.Check"),
              (TEvents{"toolbox.CheckFrameDimensions", "toolbox.CheckFrameCuboids"}))
        << "one timer run, one pass";
    // The handler holds a reference to the local counter and must be gone before the counter is.
    SetMarkProjectModifiedHandler(nullptr);
}

// The flag of StartAdaptTimer chooses the path: false activates at once without a question, true
// waits 250 ms and lets the table ask.
TEST_F(GestalterChecks, AdaptationActivation) {
    TBaseModel& model = *CurrentBaseModel();
    TBaseModel::TAdaptation& contact = model.Adaptations().CreateNew();
    contact.Anlage = anBmB;
    TBaseModel::TAdaptation& bare = model.Adaptations().CreateNew();
    model.FreeStyleAda().Anlage = anPkt;
    // The ids tell in the expected events which adaptation was activated. When the table changes
    // bare to contact, the console must receive contact's id.
    const int c = contact.RefId(), f = model.FreeStyleAda().RefId();
    struct TCase {
        const char* Why;
        TBaseModel::TAdaptation* Ada;
        TBaseModel::TAdaptation* ChangeTo;
        TEvents Events;
    };
    const TCase cases[] = {
        {"at once, without asking",
         &contact,
         nullptr,
         {"adatable.CheckAndChangeAda", "toolbox.ShowAdaptationTab",
          "console.Activate " + std::to_string(c), "view.EnableWindow"}},
        {"no contact kind: the tab goes",
         &bare,
         nullptr,
         {"adatable.CheckAndChangeAda", "toolbox.HideAdaptationTab"}},
        {"the table changed it: the tab is made active",
         &bare,
         &contact,
         {"adatable.CheckAndChangeAda", "toolbox.ShowAdaptationTab active",
          "console.Activate " + std::to_string(c), "view.EnableWindow"}},
        {"the freestyle adaptation never asks the table and is made active",
         &model.FreeStyleAda(),
         &contact,
         {"toolbox.ShowAdaptationTab active", "console.Activate " + std::to_string(f),
          "view.EnableWindow"}},
    };
    Hook.ProcessCount = 0;
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Why);
        // The table fake switches to this adaptation when it is asked. The freestyle case sets it
        // too, and its own id in the events shows that it had no effect.
        AdaTable.ChangeTo = k.ChangeTo;
        Core->StartAdaptTimer(k.Ada, false);
        EXPECT_EQ(Take(), k.Events);
    }
    // One for each of the four cases, including the one that hides the tab and activates no
    // console.
    EXPECT_EQ(Hook.ProcessCount, 4) << "messages run after each activation at once";

    AdaTable.ChangeTo = nullptr;
    Core->StartAdaptTimer(&contact, true);
    // One millisecond short of the delay, so this step and the next enclose the 250 ms exactly.
    Hook.Advance(249);
    EXPECT_TRUE(Take().empty());
    Hook.Advance(1);
    EXPECT_EQ(Take("adatable"), TEvents{"adatable.CheckAndChangeAda ask"});
    Hook.Advance(1000);
    EXPECT_TRUE(Take().empty()) << "the timer stopped itself";
}

// A build's faults hold the lamp red: its hint, the status bar and the information list name
// them, a job pass keeps the worst in the status bar, and the next build's start forgets them.
TEST_F(GestalterChecks, TheLampsReasonsAreNamedWhereTheUserLooks) {
    const std::string fault = "Adaption Ada-02a: keine Konsole";
    // Two signals of growing severity: the hint collects both in order of arrival, while the
    // status bar names the worse one.
    Core->SetSignal(statWarning, "RPS", "RPS-01: könnte ungültiges Raster/Profil haben");
    Core->SetSignal(statBuilderError, "BERECHNUNG BUILDER", fault);
    EXPECT_EQ(View.Panels[3], fault) << "a build's fault needs no routing flag";
    EXPECT_EQ(View.Color, clRed);
    EXPECT_EQ(View.Hints[SignalPanel], "Status-Ampel\nRPS: RPS-01: könnte ungültiges "
                                       "Raster/Profil haben\nBERECHNUNG BUILDER: " +
                                           fault);
    const TEvents infos = Take("toolbox.AddInfo");
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back(), "toolbox.AddInfo BERECHNUNG BUILDER: " + fault);

    // A reset pass normally empties the panel and restores the colour. Here the build's fault must
    // survive it.
    Core->Check(cjReset);
    Pass();
    EXPECT_EQ(View.Panels[3], fault) << "the jobs do not check the build again";
    EXPECT_EQ(View.Color, clRed);

    // Setting the start status drops the collected reasons, so the hint falls back to its heading
    // at once. The status bar is checked after the next reset pass, which may now clear it.
    Core->SetStartStatus(statGo); // the next build starts
    EXPECT_EQ(View.Hints[SignalPanel], "Status-Ampel");
    Core->Check(cjReset);
    Pass();
    EXPECT_EQ(View.Panels[3], "");
    EXPECT_EQ(View.Color, clBtnFace);
}
