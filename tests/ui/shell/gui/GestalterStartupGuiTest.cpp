// The unattended hook on the offscreen platform: every question takes its default answer at
// once, while Qt's timers run as on a screen; the form classes the translation editor collects.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "FLanguageManager.h"
#include "GestalterStartup.Gui.h"
#include "LMForms.h"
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

TEST(LMFormClasses, EachFormOfTheProgramIsMadeShownAndFreedInListOrder) {
    InstallLMFormClasses();
    TLMForms::Initialize();
    TLanguageManager manager;
    const auto added = TLMForms::Instance()->RegisterForms(manager);
    TLMForms::Finalize();
    UninstallLMFormClasses();
    EXPECT_EQ(added, (std::vector<std::string>{"TLanguageChange", "TMessageBoxForm", "THintForm",
                                               "TInfoForm", "TPathForm", "TPInfoForm"}));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " left open";
    }
}

} // namespace
