// Tests of the progress engine: captions, estimates, cancelling and threaded job lists.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "FProgress.h"
#include "SysUiHook.h"

namespace {

// Drives the progress object both by direct steps and through ShowModal with a linear or a
// threaded executer, then checks captions, counts, view state and modal results. The fixture owns
// the jobs while the list carries plain pointers, which the job callbacks cast back to this type.
// Runs is atomic because the threaded executer calls jobs away from the main thread.
struct TJob : TObject {
    explicit TJob(int N) : Nr(N) {}
    int Nr;
    std::atomic<int> Runs{0};
};

class ProgressJobs : public ::testing::Test {
protected:
    // Owns the jobs; List merely borrows them, so resizing the list frees nothing.
    std::vector<std::unique_ptr<TJob>> Jobs;
    TProgressJobList List;

    void MakeJobs(int N) {
        for (int i = 0; i < N; ++i) {
            Jobs.push_back(std::make_unique<TJob>(i));
            List.push_back(Jobs.back().get());
        }
    }
    int TotalRuns() const {
        int runs = 0;
        for (const auto& j : Jobs) {
            runs += j->Runs;
        }
        return runs;
    }
};

TEST(TProgress, CaptionAndTimeEstimates) {
    TProgress p("Import", "Datei", 10, 0, false);
    EXPECT_TRUE(p.View().Visible());
    EXPECT_TRUE(p.Step(3));
    EXPECT_EQ(p.CaptionText(), "Import: Datei 3 von 10");
    EXPECT_EQ(p.View().Caption, "Import: Datei 3 von 10");
    EXPECT_EQ(p.View().BarPosition, 3);
    EXPECT_EQ(p.View().BarMax, 10);
    EXPECT_GE(p.EstimatedRemainingTime(), 0);
    p.Step(12); // beyond the count: nothing remains
    EXPECT_EQ(p.EstimatedRemainingTime(), 0);
    // the first step refreshed; the next ones wait for the default delay of 400 ms
    EXPECT_EQ(p.View().BarPosition, 3);

    TProgress given("Lesen $s1 ($i)", "$i/$n", 0, 250, false);
    given.Step(2);
    // $s1 takes the second text with its own $i and $n filled in, here 2 and 0, while the $i
    // written directly in the first text stays as it is.
    EXPECT_EQ(given.CaptionText(), "Lesen 2/0 ($i)");
    EXPECT_EQ(given.TimePerStep(), 0);
    EXPECT_EQ(given.EstimatedRemainingTime(), 0);
    given.SetEstimatedCount(5);
    EXPECT_EQ(given.Count(), 5);
}

TEST(TProgress, ABorrowedWindowGoesWhenTheProgressEnds) {
    TProgressView view;
    {
        // The inner block ends the progress before the view, so the view can still be asked
        // afterwards.
        TProgress p("Modell aufbauen", "mrReload", 0, 250, false, &view);
        EXPECT_TRUE(view.Visible());
    }
    EXPECT_FALSE(view.Visible()) << "a rebuild's window would stay on the screen";
}

TEST(TProgress, TimeTexts) {
    // Times are fractions of a day, so one second is 1/86400.
    const double s = 1.0 / 86400;
    EXPECT_EQ(TProgress::FineTimeText(0.5 * s), "500ms");
    EXPECT_EQ(TProgress::FineTimeText(2.5 * s), "2.5s");
    EXPECT_EQ(TProgress::FineTimeText(125 * s), "2m 05s");
    EXPECT_EQ(TProgress::FineTimeText((3 * 3600 + 7 * 60) * s), "3h 07m");
    EXPECT_EQ(TProgress::CoarseTimeText(59.4 * s), "59s");
    // 605 s are 10 minutes and 5 seconds; the coarse text drops the seconds once it shows hours
    // and minutes.
    EXPECT_EQ(TProgress::CoarseTimeText(605 * s), "0h 10m");
    // Whole days fall away: 25 hours leave 1h 00m.
    EXPECT_EQ(TProgress::CoarseTimeText(25 * 3600 * s), "1h 00m");
}

TEST_F(ProgressJobs, LinearRunRaisesTheEstimateAndRefills) {
    MakeJobs(5);
    TProgress p("Lauf", "Job", 2, 0, true);
    int refills = 0;
    std::vector<int> order;
    // Returning true makes the run go on with what the list now holds, and false ends it. The
    // first call cuts the list to two jobs, so 5 + 2 = 7 jobs run; the second call ends the run.
    p.BeforeTerminate = [&](TProgress&, TProgressJobList& L) {
        if (refills++ > 0) {
            return false;
        }
        L.resize(2);
        return true;
    };
    const int done = p.ShowModal(List, TProgressLinearJobExecuter([&](TProgress&, TObject* J) {
                                     order.push_back(static_cast<TJob*>(J)->Nr);
                                     return 0;
                                 }));
    EXPECT_EQ(done, 7);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
    EXPECT_EQ(p.Count(), 7);
    // The run has already raised the count from 2 to 7, and a lower estimate must not pull it
    // back.
    p.SetEstimatedCount(3);
    EXPECT_EQ(p.EstimatedCount(), 7);
    EXPECT_EQ(p.ModalResult(), TProgress::mrOk);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(p.MemoText().rfind("Dauer: gesamt ", 0), 0u);
}

TEST_F(ProgressJobs, AnsweringNoToTheCancelQuestionResumes) {
    MakeJobs(6);
    for (int answer : {IDNO, IDYES}) {
        TRecordingUiHook hook;
        hook.Answers = {answer};
        TUiHookScope scope(hook);
        TProgress p("Lauf", "Job", 6, 0, true);
        const int done =
            p.ShowModal(List, TProgressLinearJobExecuter([&](TProgress& P, TObject* J) {
                            if (static_cast<TJob*>(J)->Nr == 1) {
                                // 27 is the Escape key, pressed from inside the second job. That
                                // job still finishes and counts, so answering yes gives 2 jobs
                                // done, while no lets all 6 run.
                                P.KeyPress(27);
                            }
                            return 0;
                        }));
        ASSERT_EQ(hook.Shown.size(), 1u);
        EXPECT_EQ(hook.Shown[0].Text, "Wirklich abbrechen ?");
        if (answer == IDNO) {
            EXPECT_EQ(done, 6);
            EXPECT_FALSE(p.Canceled());
        } else {
            EXPECT_EQ(done, 2);
            EXPECT_TRUE(p.Canceled());
            EXPECT_EQ(p.ModalResult(), TProgress::mrCancel);
        }
    }
}

TEST_F(ProgressJobs, ThreadedRunAccountsForEveryJob) {
    MakeJobs(20);
    std::mutex lock;
    std::set<std::thread::id> workerIds;
    std::atomic<int> after{0};
    {
        TProgress p("Lauf", "Job", 20, 0, true);
        p.SetThreadCount(4);
        p.AfterExecuteStep = [&](TProgress&, TObject*) {
            // The jobs run on workers, but this callback must come back to the main thread.
            EXPECT_TRUE(IsMainThread());
            ++after;
        };
        const int done =
            p.ShowModal(List, TProgressThreadedJobExecuter([&](TProgressThread* T, TObject* J) {
                            EXPECT_NE(T, nullptr);
                            EXPECT_FALSE(IsMainThread());
                            {
                                std::lock_guard<std::mutex> guard(lock);
                                workerIds.insert(CurrentThreadId());
                            }
                            auto* job = static_cast<TJob*>(J);
                            ++job->Runs;
                            if (job->Nr == 7) {
                                // Thrown after the run was counted: a minor error must neither
                                // stop the other jobs nor keep this one out of the done count.
                                throw TProgress::eMinor("job 7 failed");
                            }
                            return 0;
                        }));
        EXPECT_EQ(done, 20);
        EXPECT_EQ(after, 20);
        EXPECT_EQ(TotalRuns(), 20);
        ASSERT_EQ(p.Threads().size(), 4u);
        EXPECT_NE(p.MemoText().find("(Threads="), std::string::npos);
    }
    // The ids outlive the progress on purpose: once it is destroyed, its workers must have left
    // the thread table.
    for (const auto& id : workerIds) {
        EXPECT_EQ(SysThreadTable().IndexOf(id), -1);
    }
    // With no ids collected, the loop above would pass without checking anything.
    EXPECT_FALSE(workerIds.empty());
}

TEST_F(ProgressJobs, FewerJobsThanWorkers) {
    MakeJobs(2);
    TProgress p("Lauf", "Job", 2, 0, true);
    p.SetThreadCount(4);
    const int done =
        p.ShowModal(List, TProgressThreadedJobExecuter([&](TProgressThread*, TObject* J) {
                        ++static_cast<TJob*>(J)->Runs;
                        return 0;
                    }));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(TotalRuns(), 2);
    // Idle workers add 0, so the sum over all of them must match the two jobs, however they were
    // shared out.
    int started = 0;
    for (const auto& t : p.Threads()) {
        started += t->Count();
    }
    EXPECT_EQ(started, 2);
}

TEST_F(ProgressJobs, ZeroWorkersRunTheThreadedJobsOnTheMainThread) {
    MakeJobs(3);
    TProgress p("Lauf", "Job", 3, 0, true);
    p.SetThreadCount(0);
    const int done =
        p.ShowModal(List, TProgressThreadedJobExecuter([&](TProgressThread* T, TObject* J) {
                        // Without workers there is no thread object to pass, so a job callback
                        // must be ready for null.
                        EXPECT_EQ(T, nullptr);
                        EXPECT_TRUE(IsMainThread());
                        ++static_cast<TJob*>(J)->Runs;
                        return 0;
                    }));
    EXPECT_EQ(done, 3);
    EXPECT_EQ(TotalRuns(), 3);
    EXPECT_TRUE(p.Threads().empty());
}

} // namespace
