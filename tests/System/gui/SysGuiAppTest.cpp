// Tests of the GUI harness itself: the Qt application exists and texts cross to Qt intact.
#include <QApplication>
#include <gtest/gtest.h>

#include "SysGuiApp.Gui.h"

TEST(GuiApp, RunsInsideQtApplicationAndKeepsUtf8) {
    ASSERT_NE(QApplication::instance(), nullptr);
    const std::string text = "Bestätigung ÄÖÜ ß";
    EXPECT_EQ(QStr(text).size(), 17);
    EXPECT_EQ(StdStr(QStr(text)), text);
}
