// Tests of the translation hook: the default, a replacement, and the format-error text.
#include <gtest/gtest.h>

#include "SysLanguageMgr.h"

namespace {
// Checks the global translation hook behind LanguageManagerKernel(): the default leaves texts as
// they are, and this replacement puts them in angle brackets so that its work can be seen. The
// hook is shared by the whole process, so the test that replaces it puts a default one back
// through a guard object.
class TUpperHook : public TLanguageManagerInterfaceKernel {
public:
    std::string Translate(const std::string& S) override { return "<" + S + ">"; }
    TLanguage Language() override { return lmGerman; }
};

// Works in the destructor, so the default also returns when an assertion leaves the test early.
struct TRestoreDefaultHook {
    ~TRestoreDefaultHook() {
        TLanguageManagerInterfaceKernel::RegisterAsGlobal(
            std::make_unique<TLanguageManagerInterfaceKernel>());
    }
};
} // namespace

TEST(LanguageHook, DefaultLeavesTextsAndAnswersEnglish) {
    EXPECT_EQ(LanguageManagerKernel().Translate(" Datei %s "), " Datei %s ");
    EXPECT_EQ(LanguageManagerKernel().Translate("Datei %s", {"a.txt"}), "Datei a.txt");
    EXPECT_EQ(LanguageManagerKernel().Language(), lmEnglish);
}

TEST(LanguageHook, ReplacementTranslatesBeforeFormatting) {
    TRestoreDefaultHook restore;
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(std::make_unique<TUpperHook>());
    EXPECT_EQ(LanguageManagerKernel().Translate("n=%d", {7}), "<n=7>");
    EXPECT_EQ(LanguageManagerKernel().Language(), lmGerman);
}

TEST(LanguageHook, FormatErrorGivesTextArgumentsAndMessage) {
    std::string message;
    try {
        // Raises because the second %d has no argument; the message is kept for comparison.
        Format("%d und %d", {3});
    } catch (const Exception& e) {
        message = e.Message();
    }
    ASSERT_FALSE(message.empty());
    // Translate does not raise here but returns text, arguments and message, joined by carriage
    // returns.
    EXPECT_EQ(LanguageManagerKernel().Translate("%d und %d", {3}),
              "%d und %d\rFormat (..., 3)\r" + message);
    EXPECT_EQ(LanguageManagerKernel().Translate("%s", {}).rfind("%s\rFormat (...)\r", 0), 0u);
}
