// The unattended hook on the offscreen platform: every question takes its default answer at
// once, while Qt's timers run as on a screen.
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include "GestalterStartup.Gui.h"
#include "SysWin.Messages.h"

namespace {

TEST(UnattendedHook, AnswersWithTheDefaultsAndRunsQtTimers) {
    TUnattendedQtUiHook hook;
    TUiHookScope scope(hook);
    EXPECT_EQ(AskYesNo("Speichern?"), IDYES);
    EXPECT_EQ(AskYesNoAbort("Speichern?"), IDYES);
    EXPECT_EQ(ShowMessageOfType(mbtError, "Fehler", {"Hinweis"}), IDOK);
    EXPECT_TRUE(UiHook().AskYesNo("Weiter?", ""));

    int ticks = 0;
    QEventLoop loop;
    const int id = UiHook().StartTimer(5, [&] {
        if (++ticks == 3) {
            loop.quit();
        }
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a hook without Qt timers ends here
    loop.exec();
    UiHook().StopTimer(id);
    EXPECT_EQ(ticks, 3);
}

} // namespace
