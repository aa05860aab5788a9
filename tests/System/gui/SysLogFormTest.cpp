// Tests of the log window: filters, colours, the line cap and entries from worker threads.
#include <thread>

#include <QApplication>
#include <gtest/gtest.h>

#include "SysLogForm.h"

namespace {
// Feeds the global log window through the logger, directly and from a worker thread, and inspects
// the lines in its list. The window is shared by the tests, so TOpenLog opens it in the wanted
// state and switches it off again at scope end, even when an assertion leaves the test early.
struct TOpenLog {
    TSysLogForm& Form = GlobalLogForm();
    explicit TOpenLog(Qt::CheckState state) { Form.Init(state, true); }
    ~TOpenLog() { Form.Init(Qt::Unchecked, true); }
};
} // namespace

TEST(LogWindow, GrayedStateShowsEverythingButInfo) {
    TOpenLog log(Qt::PartiallyChecked);
    ASSERT_TRUE(log.Form.isVisible());
    GlobalLogger().Info("i");
    GlobalLogger().Hint("h");
    GlobalLogger().Warn("w");
    GlobalLogger().Error("e");
    // The info entry was dropped, so rows 0 to 2 hold the hint, the warning and the error.
    ASSERT_EQ(log.Form.LogMemo->count(), 3);
    EXPECT_TRUE(log.Form.LogMemo->item(0)->text().endsWith(";h"));
    EXPECT_EQ(log.Form.LogMemo->item(1)->foreground().color(), QColor(255, 140, 0));
    EXPECT_EQ(log.Form.LogMemo->item(2)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(log.Form.LogMemo->currentRow(), 2); // the newest line is selected

    // This call changes the filter of the open window and keeps its three lines, so the next info
    // entry becomes row 3.
    log.Form.Init(Qt::Checked, false);
    GlobalLogger().Info("i2");
    ASSERT_EQ(log.Form.LogMemo->count(), 4);
    EXPECT_EQ(log.Form.LogMemo->item(3)->foreground().color(), QColor(189, 183, 107));
}

TEST(LogWindow, KeepsAtMostThousandAndOneLines) {
    TOpenLog log(Qt::Checked);
    for (int i = 0; i < 1200; ++i) {
        log.Form.AddToLogForm("line " + std::to_string(i), lcHint);
    }
    EXPECT_EQ(log.Form.LogMemo->count(), 1001);
    // The last of the 1200 lines sits in the last row, so the 199 dropped lines are older ones.
    EXPECT_EQ(log.Form.LogMemo->item(1000)->text(), "line 1199");
}

TEST(LogWindow, EntriesFromAWorkerArriveThroughTheEventLoop) {
    TOpenLog log(Qt::Checked);
    std::thread worker([] { GlobalLogger().Warn("vom Arbeiter"); });
    // Joining first makes sure the warning has been logged, so the count of 0 below can't be a
    // matter of timing.
    worker.join();
    EXPECT_EQ(log.Form.LogMemo->count(), 0); // not touched from the worker
    QApplication::processEvents();
    ASSERT_EQ(log.Form.LogMemo->count(), 1);
    EXPECT_TRUE(log.Form.LogMemo->item(0)->text().endsWith(";vom Arbeiter"));
}

TEST(LogWindow, HiddenWindowTakesNoEntriesAndLeavesTheLogger) {
    TSysLogForm& form = GlobalLogForm();
    form.Init(Qt::Checked, true);
    // The open window is hooked into the logger's OnAddItem; switching it off must clear that
    // hook.
    EXPECT_TRUE(GlobalLogger().OnAddItem());
    form.Init(Qt::Unchecked, false);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(GlobalLogger().OnAddItem());
    GlobalLogger().Error("x");
    EXPECT_EQ(form.LogMemo->count(), 0);
    EXPECT_EQ(form.windowTitle(), "Sys-Logging");
}
