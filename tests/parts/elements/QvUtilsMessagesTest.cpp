// The builder message logs and the article-number checker.
#include <gtest/gtest.h>

#include "QvUtils.h"

namespace {
// Joins the recorded lines in order, each followed by a bar, so one string comparison checks
// number, order and text; an empty log gives an empty string.
std::string Lines(const TBuilderMessages& Log) {
    std::string r;
    for (int i = 0; i < Log.Count(); ++i) {
        r += Log.List()[i] + "|";
    }
    return r;
}

// Add returns the zero-based index of the line it wrote, or -1 when it recorded nothing, so the
// expected numbers also show how many lines came before.
TEST(QvBuilderMessages, RecordsOnlyWhileOpenAndNotSuspended) {
    TBuilderMessages log;
    EXPECT_EQ(log.Add("before Open"), -1);
    EXPECT_TRUE(log.Empty());
    log.Open();
    EXPECT_EQ(log.Add("a"), 0);
    EXPECT_EQ(log.Add("%s=%d", {"b", 2}), 1);
    log.Suspend();
    // Suspends nest: after two of them the first Continue only brings the depth from 2 to 1, and
    // recording resumes at 0.
    log.Suspend();
    log.Continue();
    EXPECT_EQ(log.Add("still suspended"), -1);
    log.Continue();
    EXPECT_EQ(log.Add("c"), 2);
    log.Close();
    EXPECT_EQ(log.Add("closed"), -1);
    EXPECT_EQ(Lines(log), "a|b=2|c|") << "Close keeps the lines";
    log.Open();
    EXPECT_TRUE(log.Empty()) << "Open clears them";
    EXPECT_THROW(log.Add("%d", {"x"}), Exception) << "the safe format's error";
}

TEST(QvBuilderMessages, SectionHeaderOnlyBeforeAMessage) {
    TBuilderMessages log;
    log.Section("early");
    log.Open();
    // The pending header is written first and takes index 0, so the message itself gets 1.
    EXPECT_EQ(log.Add("x"), 1) << "a header set before Open is written";
    log.Section("A");
    // A later header replaces one still waiting, so A never reaches the log.
    log.Section("B");
    log.Add("y");
    log.Section("C");
    log.Suspend();
    // A dropped message doesn't use up the waiting header: C is still written, right before z.
    EXPECT_EQ(log.Add("dropped"), -1);
    log.Continue();
    log.Add("z");
    log.Section("never followed");
    EXPECT_EQ(Lines(log), "--- early ---|x|--- B ---|y|--- C ---|z|");
}

TEST(QvBuilderMessages, ContinueWithoutSuspendStopsRecording) {
    TBuilderMessages log;
    log.Open();
    EXPECT_THROW(log.Continue(), EAssertionFailed);
    // The depth went below 0: recording waits until it is back at 0.
    EXPECT_EQ(log.Add("x"), -1);
    log.Suspend();
    EXPECT_EQ(log.Add("y"), 0);
    log.Open();
    EXPECT_EQ(log.Add("z"), 0) << "Open resets the depth";
}

// These logs outlive a single test. A test that opens one has to leave it closed and empty, or the
// checks here depend on the test order.
TEST(QvBuilderMessages, ThreeProgramWideLogsStartClosed) {
    for (TBuilderMessages* log : {&BuilderMessages(), &BuilderMessages2(), &BuilderMessages3()}) {
        EXPECT_EQ(log->Add("x"), -1);
        EXPECT_TRUE(log->Empty());
    }
    EXPECT_NE(&BuilderMessages(), &BuilderMessages2());
    EXPECT_EQ(BuilderMessages().GetClassName(), "TBuilderMessages");
}

TEST(QvArtNrChecker, Cases) {
    struct TCase {
        const char* Text;
        bool Valid;
        // Checked for invalid texts too: 9999 is refused but still read as the base number, while
        // Res stays empty.
        int BaseNr;
        const char* Group;
        int EloxId, SubId;
        // The extension is cut out from the middle as well: 12345#ab-2 gives #ab here, and the
        // rest, 12345-2, supplies EloxId 2 and Res.
        const char* Ext;
        const char* Res;
    };
    const TCase cases[] = {
        {"123456", true, 123456, "", 0, 0, "", "123456"},
        {"12345-E3_P2", true, 12345, "E", 3, 2, "", "12345-E3_P2"},
        {"12345#ab-2", true, 12345, "", 2, 0, "#ab", "12345-2"},
        // A base longer than six characters counts through its first six digits.
        {"123456X", true, 123456, "", 0, 0, "", "123456X"},
        {"1234567X", true, 123456, "", 0, 0, "", "1234567X"},
        {"123456#x7", true, 123456, "", 0, 0, "#x7", "123456"},
        {"12345X", false, 0, "", 0, 0, "", ""},
        {"9999", false, 9999, "", 0, 0, "", ""},
        {"1234567", false, 1234567, "", 0, 0, "", ""},
        {"12345-X", false, 12345, "", 0, 0, "", ""},
        {"12345_Px", false, 12345, "", 0, 0, "", ""},
        {"12345__7", true, 12345, "", 0, 7, "", "12345__7"},
        {"12345_", true, 12345, "", 0, 0, "", "12345_"},
        {"12345_P", true, 12345, "", 0, 0, "", "12345_P"},
        {"12345-E", true, 12345, "E", 0, 0, "", "12345-E"},
        // Decimal digits only: no hexadecimal, no blanks.
        {"$2710", false, 0, "", 0, 0, "", ""},
        {" 12345", false, 0, "", 0, 0, "", ""},
        {"", false, 0, "", 0, 0, "", ""},
        {"#", false, 0, "", 0, 0, "#", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TArtNrChecker a(c.Text);
        EXPECT_EQ(!a.Err, c.Valid);
        EXPECT_EQ(a.BaseNr, c.BaseNr);
        EXPECT_EQ(a.Group, c.Group);
        EXPECT_EQ(a.EloxId, c.EloxId);
        EXPECT_EQ(a.SubId, c.SubId);
        EXPECT_EQ(a.XmlDictExtension, c.Ext);
        EXPECT_EQ(a.ResArtNr, c.Res);
        // Starts with a text no case expects, so a refused number must actively clear the result
        // and not just leave it alone.
        std::string res = "old";
        EXPECT_EQ(TArtNrChecker::IsArtNr(c.Text, res), c.Valid);
        EXPECT_EQ(res, c.Res);
    }
}
} // namespace
