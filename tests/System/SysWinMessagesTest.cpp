// Tests of the message shortcuts through an injected UI hook.
#include <gtest/gtest.h>

#include "SysBase.h"
#include "SysWin.Messages.h"

namespace {
// The inherited constructors let EProbe("x") carry its message, while the fixed ClassName keeps
// the expected texts independent of how a class name is otherwise found.
class EProbe : public EMinorBase {
public:
    using EMinorBase::EMinorBase;
    std::string ClassName() const override { return "TProbe.eMinor"; }
};
} // namespace

TEST(MessageShortcuts, TypesReachAPlainHookAsFlagsAndTitles) {
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    // Each box takes the next answer in order. Four answers serve five boxes, and the fifth call
    // still expects IDOK.
    hook.Answers = {IDOK, IDOK, IDNO, IDCANCEL};
    EXPECT_EQ(ShowInfo("i"), IDOK);
    EXPECT_TRUE(ShowWarningFmt("w %d", {2}));
    EXPECT_EQ(AskYesNo("q"), IDNO);
    EXPECT_EQ(AskYesNoAbort("a"), 2);
    EXPECT_EQ(ShowErrorWithException("kaputt", EProbe("x")), IDOK);
    // The loop below indexes Shown up to 4, so a wrong count must end the test here.
    ASSERT_EQ(hook.Shown.size(), 5u);
    const struct {
        std::string Text, Caption;
        unsigned Flags;
    } expected[] = {
        {"i", "Information", MB_OK | MB_ICONINFORMATION},
        {"w 2", "Warnung", MB_OK | MB_ICONWARNING},
        {"q", "Bestätigung", MB_YESNO | MB_ICONQUESTION},
        {"a", "Bestätigung", MB_YESNOCANCEL | MB_ICONQUESTION},
        {"kaputt\r\nTProbe.eMinor=\"x\"", "Fehler", MB_OK | MB_ICONERROR},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(hook.Shown[i].Text, expected[i].Text);
        EXPECT_EQ(hook.Shown[i].Caption, expected[i].Caption);
        EXPECT_EQ(hook.Shown[i].Flags, expected[i].Flags);
    }
}

namespace {
class TBoxHook : public TMessageBoxUiHook {
public:
    // Returns 7 so that the test can see the hook's result come back unchanged through
    // AskYesNoFmt.
    int ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                       const std::vector<std::string>& captions) override {
        Type = mbt;
        Msg = msg;
        Captions = captions;
        return 7;
    }
    // Starts as mbtInfo, which the test never expects, so a check cannot pass without a call to
    // the hook.
    TMessageBoxType Type = mbtInfo;
    std::string Msg;
    std::vector<std::string> Captions;
};
} // namespace

TEST(MessageShortcuts, MessageBoxHookGetsHintAndCaptions) {
    TBoxHook hook;
    TUiHookScope scope(hook);
    // The exception text joins the first caption after a line break. With an empty list it becomes
    // the only caption.
    ShowErrorWithExceptionTexts("m", {"Hinweis", "Weiter"}, EProbe("y"));
    EXPECT_EQ(hook.Type, mbtError);
    EXPECT_EQ(hook.Captions,
              (std::vector<std::string>{"Hinweis\r\nTProbe.eMinor=\"y\"", "Weiter"}));
    ShowErrorWithExceptionTexts("m", {}, EProbe("z"));
    EXPECT_EQ(hook.Captions, (std::vector<std::string>{"TProbe.eMinor=\"z\""}));
    ShowExceptionMessage(std::runtime_error("fremd"));
    EXPECT_EQ(hook.Msg, "Exception=\"fremd\"");
    EXPECT_EQ(AskYesNoFmt("%s?", {"Speichern"}), 7);
    EXPECT_EQ(hook.Type, mbtQuestion);
    EXPECT_EQ(hook.Msg, "Speichern?");
}

TEST(MessageShortcuts, FatalErrorShowsOnlyOnceAndKeepsPercentSigns) {
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    // The message is shown as it stands, not read as a format. Unlike in ShowErrorWithException,
    // the exception text follows a bare \r and has no quotes.
    FatalError("100% kaputt", EProbe("aus"));
    FatalError("noch einmal", EProbe("aus"));
    EXPECT_TRUE(hook.IsTerminating());
    ASSERT_EQ(hook.Shown.size(), 1u);
    EXPECT_EQ(hook.Shown[0].Text, "100% kaputt\rTProbe.eMinor=aus");
}

namespace {
// A hook in which a second fatal error arrives while the first box is still open.
class TReentrantHook : public TRecordingUiHook {
public:
    // The nested call runs before this box returns. If it opened a box of its own, this override
    // would call itself without end.
    int ShowMessage(const std::string& text, const std::string& caption, unsigned flags) override {
        const int result = TRecordingUiHook::ShowMessage(text, caption, flags);
        FatalError("waehrenddessen", EProbe("auch"));
        return result;
    }
};
} // namespace

TEST(MessageShortcuts, FatalErrorWhileItsBoxIsOpenShowsNoSecondBox) {
    TReentrantHook hook;
    TUiHookScope scope(hook);
    // The nested call must find the guard already set, so it has to be in place before the box
    // opens, not after it closes.
    FatalError("zuerst", EProbe("aus"));
    EXPECT_TRUE(hook.IsTerminating());
    EXPECT_EQ(hook.Shown.size(), 1u);
}
