// Tests of the GUI harness itself: the Qt application exists and texts cross to Qt intact.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

#include "SysGuiApp.Gui.h"

// Checks that a Qt application exists, that UTF-8 text survives the way to QString and back, and
// that one filled environment variable is enough to report a display. The display test changes the
// environment of the whole process, so it saves the variables first.
TEST(GuiApp, RunsInsideQtApplicationAndKeepsUtf8) {
    ASSERT_NE(QApplication::instance(), nullptr);
    const std::string text = "Bestätigung ÄÖÜ ß";
    // QString counts UTF-16 units: 11 + 1 + 3 + 1 + 1 = 17, while the UTF-8 text has 22 bytes.
    EXPECT_EQ(QStr(text).size(), 17);
    EXPECT_EQ(StdStr(QStr(text)), text);
}

TEST(GuiApp, DisplayAvailableFromThePlatformOrASession) {
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(n);
    }
    EXPECT_FALSE(DisplayAvailable());
    setenv("DISPLAY", "", 1); // set but empty: no session
    EXPECT_FALSE(DisplayAvailable());
    for (const char* n : names) {
        setenv(n, n[0] == 'Q' ? "offscreen" : ":0", 1);
        EXPECT_TRUE(DisplayAvailable()) << n;
        unsetenv(n);
    }
    for (const auto& [n, v] : saved) {
        if (v) {
            setenv(n.c_str(), v->c_str(), 1);
        }
    }
}
