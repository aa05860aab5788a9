// Tests of the job scheduler: job life cycle, timing by pass start, failures, thread kernel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SysJobScheduler.h"
#include "SysJobScheduler.ThreadKernel.h"
#include "SysUiHook.h"
#include "SysLogger.h"

namespace {
// Drives the scheduler by hand: the fixture installs a fake clock and a kernel without ticks of
// its own, so a job runs only when a test calls Pass() and time moves only through Advance(). A
// test adds jobs, moves the clock, runs a pass and checks what the callbacks recorded. The clock
// is set for the whole class through TJobScheduler::SetClock, so it has to be taken back after
// each test. The last two tests use a real thread and the UI hook's timer instead, and poll with
// short sleeps.
class TFakeClock : public TJobClock {
public:
    TJobTimeStamp Now() override { return T; }
    TJobTimeStamp T = 1000000;
};

// Tick source whose passes the test runs itself.
class TManualKernel : public TJobSchedulerKernel {
public:
    const char* ClassName() const override { return "TManualKernel"; }
    void Refresh() override { ++Refreshes; }
    // Nothing to stop, as this kernel has neither a thread nor a timer.
    void StopExecute() override {}
    int Refreshes = 0;
};

class JobSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Initialize and Execute, so that a time read in either of them already comes
        // from the fake clock.
        TJobScheduler::SetClock(&Clock);
        Sched.Initialize(10);
        Sched.Execute();
    }
    // Runs before the fixture's members are destroyed, so the static clock pointer does not
    // outlive Clock.
    void TearDown() override { TJobScheduler::SetClock(nullptr); }
    // Runs one pass on the calling thread. The result is the wait in msec until the next due job:
    // 1 at t + 109 for a job due at t + 110.
    std::int32_t Pass() { return Sched.ExecutePass("TManualKernel"); }
    void Advance(int msec) { Clock.T += msec; }

    TFakeClock Clock;
    // Declared after Clock and therefore destroyed before it.
    TJobScheduler Sched{"sTest", std::make_unique<TManualKernel>()};
};
} // namespace

TEST_F(JobSchedulerTest, OneShotRunsOnceThenAfterTerminateThenIsGone) {
    std::vector<std::string> events;
    TJobItem* job = Sched.AddJob([&](TJobItem*) { events.push_back("run"); });
    // Called in the same pass as the job itself, when the job already counts as terminated.
    job->SetAfterTerminate([&](TJobItem* j) {
        events.push_back("after");
        EXPECT_TRUE(j->IsTerminated());
    });
    EXPECT_EQ(job->State(), TJobItem::sCreated);
    Pass();
    EXPECT_TRUE(events.empty()) << "a new job does not run before ExecuteOnce";
    job->ExecuteOnce(0);
    Pass();
    EXPECT_EQ(events, (std::vector<std::string>{"run", "after"}));
    // The scheduler has dropped the job by now, so the pointer must not be used from here on.
    EXPECT_EQ(Sched.ItemCount(), 0);
    Pass();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(JobSchedulerTest, PeriodicalJobCountsFromPassStart) {
    std::vector<TJobTimeStamp> runs;
    // The second argument switches the job on; with false it would stay sDisabled until a
    // Restart().
    Sched.AddJob([&](TJobItem* j) { runs.push_back(Clock.T); })->ExecutePeriodical(50, true);
    const TJobTimeStamp t = Clock.T;
    Advance(49);
    Pass();
    EXPECT_TRUE(runs.empty());
    // The job was due at t + 50 but runs at t + 60. The next due time counts from the start of
    // that pass, giving t + 110 and not t + 100, so a late run shifts all later ones.
    Advance(11); // pass starts at t + 60
    Pass();
    Advance(49); // t + 109: not yet due (t + 60 + 50)
    EXPECT_EQ(Pass(), 1) << "wait until the next due time";
    Advance(1);
    Pass();
    EXPECT_EQ(runs, (std::vector<TJobTimeStamp>{t + 60, t + 110}));
}

TEST_F(JobSchedulerTest, RestartDebouncesADisabledPeriodicalJob) {
    int runs = 0;
    TJobItem* job = Sched.AddJob([&](TJobItem*) { ++runs; })->ExecutePeriodical(100, false);
    EXPECT_EQ(job->State(), TJobItem::sDisabled);
    Advance(500);
    Pass();
    EXPECT_EQ(runs, 0);
    // Restart() also enables the disabled job and sets its due time to now + 100. Calling this
    // moment r, the second restart at r + 80 moves the due time to r + 180. The pass at r + 160
    // therefore finds nothing to do, and the one at r + 180 runs the job.
    job->Restart();
    EXPECT_EQ(job->NextExecuteTS(), Clock.T + 100);
    Advance(80);
    job->Restart(); // pushed back
    Advance(80);
    Pass();
    EXPECT_EQ(runs, 0);
    Advance(20);
    Pass();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(job->NextExecuteTS(), Clock.T + 100);
}

TEST_F(JobSchedulerTest, CallbacksChangingTheirOwnJob) {
    // one-shot restarting itself still ends; extended one-shot asking for 500 ms runs again;
    // a job removing itself is not run again
    int restarted = 0, extended = 0, removed = 0;
    Sched
        .AddJob([&](TJobItem* j) {
            ++restarted;
            j->Restart(10);
        })
        ->ExecuteOnce(0);
    Sched
        .AddJob(TJobNotifyEventExtended(
            [&](TJobItem*, std::int32_t& wait) { wait = ++extended == 1 ? 500 : 0; }))
        ->ExecuteOnce(0);
    Sched
        .AddJob([&](TJobItem* j) {
            ++removed;
            j->Remove();
        })
        ->ExecutePeriodical(10, true);
    // Makes the periodical job due, so that all three callbacks run in the same pass. Only the
    // extended one-shot is left afterwards, due 500 ms later.
    Advance(10);
    Pass();
    EXPECT_EQ(Sched.ItemCount(), 1);
    Advance(499);
    Pass();
    EXPECT_EQ(extended, 1);
    Advance(1);
    Pass();
    EXPECT_EQ(extended, 2);
    EXPECT_EQ(restarted, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(Sched.ItemCount(), 0);
}

TEST_F(JobSchedulerTest, RaisingJobIsLoggedAndDroppedWhileOthersRun) {
    struct ETest : public Exception {
        using Exception::Exception;
        std::string ClassName() const override { return "ETest"; }
    };
    Sched.SetLogCat(lcInfo);
    int before = 0, after = 0;
    Sched.AddJob([&](TJobItem*) { ++before; })->ExecuteOnce(0);
    TJobItem* bad = Sched.AddJob([](TJobItem*) { throw ETest("kaputt"); });
    bad->ExecuteOnce(0);
    // Read before the pass, because the job is gone afterwards. The log text must still match it,
    // so the failed run does not change what Info() shows.
    const std::string info = bad->Info();
    Sched.AddJob([&](TJobItem*) { ++after; })->ExecuteOnce(0);
    std::vector<std::string> errors;
    // The handler holds a reference to the local errors vector, while the logger is global and
    // outlives this test.
    GlobalLogger().SetOnAddItem([&](const TLogItem& e) {
        if (e.Cat() == lcError) {
            errors.push_back(e.Msg());
        }
    });
    Pass();
    // Taken off before the checks, as a failing ASSERT leaves the function at once and would leave
    // the handler pointing at a dead vector.
    GlobalLogger().SetOnAddItem(nullptr);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Job=" + info + ";canceled;ETest=kaputt");
    EXPECT_EQ(Sched.ItemCount(), 0);
}

TEST_F(JobSchedulerTest, FailedPeriodicalJobOnMainThreadIsReportedAfterThePass) {
    int other = 0;
    Sched.AddJob([](TJobItem*) { throw Exception("x"); })->ExecutePeriodical(10, true);
    Sched.AddJob([&](TJobItem*) { ++other; })->ExecutePeriodical(10, true);
    Advance(10);
    // The exception does not cut the pass short: the second job runs first, and only then does
    // Pass() raise.
    EXPECT_THROW(Pass(), EAssertionFailed);
    EXPECT_EQ(other, 1) << "the queued job still ran";
    EXPECT_EQ(Sched.ItemCount(), 1) << "the failed job is gone";
    Advance(10);
    Pass();
    EXPECT_EQ(other, 2);
}

TEST_F(JobSchedulerTest, JobsForADataObject) {
    int a = 0, b = 0, x = 0, y = 0;
    Sched.AddJob(&x, [&](TJobItem*) { ++a; })->ExecutePeriodical(10, true);
    Sched.AddJob(&y, [&](TJobItem*) { ++b; })->ExecutePeriodical(10, true);
    // The addresses serve as keys. Only the job added for &x goes; &a was never used as a key, so
    // the restart below finds no job and returns false.
    Sched.RemoveJobsFor(&x);
    EXPECT_FALSE(Sched.RestartJobsFor(&a));
    Advance(10);
    Pass();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(Sched.ItemCount(), 1);
}

TEST_F(JobSchedulerTest, WrongUseFailsAssertions) {
    TJobItem* job = Sched.AddJob([](TJobItem*) {});
    // The refused call leaves the job new, which is why ExecuteOnce(5) is still accepted next.
    EXPECT_THROW(job->ExecutePeriodical(0, true), EAssertionFailed);
    job->ExecuteOnce(5);
    EXPECT_THROW(job->ExecuteOnce(5), EAssertionFailed) << "not new any more";
    EXPECT_THROW(Sched.AddJob(TJobNotifyEvent()), EAssertionFailed);
    // Neither initialized nor executing, so a job cannot be started on it.
    TJobScheduler stopped("s", std::make_unique<TManualKernel>());
    EXPECT_THROW(stopped.AddJob([](TJobItem*) {})->ExecuteOnce(0), EAssertionFailed);
}

TEST_F(JobSchedulerTest, TimeStampTexts) {
    TJobTimeStamp base = TJobScheduler::GetNowTimeStamp();
    EXPECT_EQ(TJobScheduler::TimeStampToStr(0), "");
    // A stamp before the base gives 0 instead of wrapping round in the unsigned result.
    EXPECT_EQ(TJobScheduler::TimeStampToMSec(base - 1), 0u);
    EXPECT_EQ(TJobScheduler::TimeStampToStr(base + 25), "25");
    TJobItem* job = Sched.AddJob([](TJobItem*) {});
    job->ExecuteOnce(25);
    EXPECT_EQ(job->Info(), "TJobItem.1: WaitMSec=25 Periodical=0 NextTS=25 Count=0");
    EXPECT_EQ(Sched.Info(), "sTest [TJobScheduler|TManualKernel]: NJobs=1");
}

TEST(JobSchedulerThreadKernel, RunsJobsOnItsOwnThreadAndStops) {
    auto sched = TJobScheduler::CreateThreaded("sThread");
    sched->Initialize(10);
    sched->Execute();
    // Atomic because the job's thread writes it while this thread polls it.
    std::atomic<int> runs{0};
    std::thread::id jobThread;
    sched
        ->AddJob([&](TJobItem*) {
            // Must stay before ++runs: once the loop sees the counter change, the id has been
            // stored.
            jobThread = std::this_thread::get_id();
            ++runs;
        })
        ->ExecuteOnce(0);
    // Waits for at most about one second (200 times 5 ms), so a job that never runs fails the test
    // instead of hanging it.
    for (int i = 0; i < 200 && runs == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sched->Finalize();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(sched->Kernel().ClassName(), std::string("TJobSchedulerThreadKernel"));
}

TEST(JobSchedulerTimerKernel, GlobalSchedulerRunsJobsFromTheHookTimer) {
    TJobScheduler& app = JobScheduler();
    EXPECT_EQ(app.Name(), "sApp");
    EXPECT_EQ(&app, &JobScheduler());
    app.Initialize(10);
    app.Execute();
    int runs = 0;
    bool nested = false;
    app.AddJob([&](TJobItem*) {
           ++runs;
           // a job that processes messages starts no second pass
           std::this_thread::sleep_for(std::chrono::milliseconds(15));
           UiHook().ProcessMessages();
           // Still 1 if processing messages did not enter the job again.
           nested = runs > 1;
       })
        ->ExecuteOnce(0);
    // The timer's callbacks come through ProcessMessages(), so the test has to call it itself
    // while waiting.
    for (int i = 0; i < 100 && runs == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        UiHook().ProcessMessages();
    }
    // The global scheduler lives on after this test, whereas the job's lambda refers to locals of
    // it.
    app.Finalize();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(nested);
    EXPECT_EQ(app.ItemCount(), 0);
}
