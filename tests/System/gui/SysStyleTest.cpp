// Tests of the style switch.
#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

#include "RtlStrings.h"
#include "SysGuiApp.Gui.h"
#include "SysStyle.h"

// Switches styles as many times as there are styles and expects to be back at the starting one,
// with the application's style matching the reported name.
TEST(SysStyle, NextStyleWrapsToTheFirstRegisteredStyle) {
    const auto& list = TSysStyle::StyleList();
    ASSERT_FALSE(list.empty());
    // The first comparison is between entries 1 and 2, since entry 0 stands outside the sorting.
    for (size_t i = 2; i < list.size(); ++i) {
        EXPECT_LT(CompareText(list[i - 1], list[i]), 0); // sorted after the first
    }
    const int n = static_cast<int>(list.size());
    const int start = TSysStyle::StyleIndex();
    for (int i = 0; i < n; ++i) {
        TSysStyle::SelectNextStyle();
    }
    EXPECT_EQ(TSysStyle::StyleIndex(), start);
    EXPECT_TRUE(SameText(StdStr(QApplication::style()->name()), TSysStyle::CurrentStyleName()));
}
