// Tests of the progress window on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "FProgress.Gui.h"
#include "SysUiHook.h"

namespace {

// Tests the progress window in two ways of use: driven step by step by the caller, and run modally
// over a job list until the jobs are done or it is canceled.
TEST(TProgressForm, DrivenWindowShowsCaptionAndBar) {
    TProgressForm form("Import", "Datei", 10, 0, false);
    EXPECT_TRUE(form.isVisible());
    form.Progress().Step(3);
    EXPECT_EQ(form.windowTitle().toStdString(), "Import: Datei 3 von 10");
    EXPECT_EQ(form.ProgressBar->value(), 3);
    EXPECT_EQ(form.ProgressBar->maximum(), 10);
    EXPECT_TRUE(form.Memo->isVisible());
    EXPECT_TRUE(form.btnCancel->isHidden());
}

TEST(TProgressForm, ModalRunEndsItsLoopAndEscapeAsks) {
    TRecordingUiHook hook;
    // The yes confirms the question that Escape raises.
    hook.Answers = {IDYES};
    TUiHookScope scope(hook);
    // The job list holds bare pointers, so the jobs have to outlive the run.
    std::vector<TObject> jobs(5);
    TProgressJobList list;
    for (auto& j : jobs) {
        list.push_back(&j);
    }
    TProgressForm form("Lauf", "Job", 5, 0, true);
    int runs = 0;
    const int done = form.Progress().ShowModal(
        list, TProgressLinearJobExecuter([&](TProgress&, TObject*) {
            // Escape arrives while the second job is running. That job still ends normally, then
            // the loop stops: two of five are done.
            if (++runs == 2) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&form, &esc);
            }
            return 0;
        }));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(hook.Shown.size(), 1u);
    EXPECT_TRUE(form.Progress().Canceled());
    EXPECT_FALSE(form.isVisible());
}

TEST(TProgressForm, ListCallbackThatOnlyCancelsEndsTheLoop) {
    TProgressJobList list;
    TProgressForm form("Liste", "Job", 0, 0, true);
    const int result =
        form.Progress().ShowModal(list, TProgressListExecuter([](TProgress& P, TProgressJobList&) {
                                      P.Cancel();
                                      // Nobody closes the window here. Cancel alone must end the
                                      // modal loop, and the 7 is handed through as the result.
                                      return 7;
                                  }));
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(form.Progress().Canceled());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
