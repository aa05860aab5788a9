// Tests of the date-time values and their texts.
#include <gtest/gtest.h>

#include "RtlDateTime.h"

// Pins down how calendar fields, TDateTime numbers and texts turn into each other: encoding and
// decoding, formatting, parsing, and the step to and from Unix seconds. A value is a count of days
// from 1899-12-30 with the time as a fraction of a day, so results can be stated as plain numbers.
// The later tests build their values with the encoders, which this first test ties to fixed
// numbers; a fault there shows up in all of them. The expected texts use German names and
// separators.
TEST(RtlDateTime, EncodeDecodeKnownDays) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 2, 29), 36585.0);
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    // Hour 24 is refused, not carried over into the next day.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);

    // The last millisecond of a day: a decoder that rounds the fraction up would land on December
    // 16.
    TDateTime v = EncodeDateTime(2026, 12, 15, 23, 59, 59, 999);
    int y, m, d, h, n, s, z;
    DecodeDateTime(v, y, m, d, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}),
              (std::vector<int>{2026, 12, 15, 23, 59, 59, 999}));
    // Sunday counts as 1, so a Tuesday is 3.
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3); // a Tuesday
    // Before 1899-12-30 the time counts backwards from the day.
    TDateTime old = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
    // Day -1 minus 0.25 for six hours. The plain sum of -0.75 would read as 18:00 on 1899-12-30.
    EXPECT_DOUBLE_EQ(old, -1.25);
    DecodeDateTime(old, y, m, d, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1899, 12, 29, 6}));
}

TEST(RtlDateTime, FormatDirectives) {
    TDateTime v = EncodeDateTime(2026, 3, 5, 7, 8, 9, 12);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:mm:ss.zzz", v), "2026-03-05 07:08:09.012");
    // Single letters drop the leading zero, and "/" stands for the date separator, here a dot.
    EXPECT_EQ(FormatDateTime("d/m/yy h:n", v), "5.3.26 7:8");
    EXPECT_EQ(FormatDateTime("dddd, d. mmmm 'um' hh:nn", v), "Donnerstag, 5. März um 07:08");
    // "m" after an hour is the minutes, also across literals; any other directive between
    // makes it the month again.
    struct Case {
        const char* Format;
        const char* Text;
    };
    // Upper-case directives work like lower-case ones. Three m's remain the month name even right
    // after an hour.
    const Case minutes[] = {
        {"YYYY-MM-DD\\HH-MM", "2026-03-05\\07-08"},
        {"hh.mm", "07.08"},
        {"h' Uhr 'm", "7 Uhr 8"},
        {"hh - mm", "07 - 08"},
        {"hh-dd-mm", "07-05-03"},
        {"mm-hh", "03-07"},
        {"hh-mmm", "07-Mär"},
    };
    for (const Case& c : minutes) {
        EXPECT_EQ(FormatDateTime(c.Format, v), c.Text) << c.Format;
    }
    EXPECT_EQ(DateTimeToStr(v), "05.03.2026 07:08:09");
    // At midnight the time part is left out altogether.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 5)), "05.03.2026");
}

TEST(RtlDateTime, ParseForms) {
    struct Case {
        const char* Text;
        bool Ok;
        TDateTime Value;
    };
    const Case cases[] = {
        {"05.03.2026", true, EncodeDate(2026, 3, 5)},
        {"2026-03-05 07:08:09", true, EncodeDateTime(2026, 3, 5, 7, 8, 9, 0)},
        {"2026-03-05T07:08:09.5", true, EncodeDateTime(2026, 3, 5, 7, 8, 9, 500)},
        {"07:08", true, EncodeTime(7, 8, 0, 0)},
        {"2026-02-30", false, 0},
        {"2026-03-05 x", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        TDateTime v = -99;
        EXPECT_EQ(TryStrToDateTime(c.Text, v), c.Ok) << c.Text;
        // After a failed parse v is not looked at, so its content then is left open.
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
        }
    }
}

TEST(RtlDateTime, UnixConversionRoundTrips) {
    EXPECT_DOUBLE_EQ(UnixToDateTime(0, false), 25569.0);
    TDateTime local = EncodeDateTime(2026, 7, 1, 12, 0, 0, 0);
    // Both directions get the same flag, so the check needs no knowledge of the machine's zone
    // offset.
    EXPECT_DOUBLE_EQ(UnixToDateTime(DateTimeToUnix(local, true), true), local);
    TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
}
