// Two instances on one design: the second is told who has it open, and a save over a file
// changed on disk since it was opened asks first.
#include <fstream>

#include "DesignLock.h"
#include "GestalterTestSupport.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
using L = std::vector<std::string>;

class DesignLockTest : public GestalterTest {
protected:
    // The messages shown since the last call.
    std::vector<std::string> TakeShown() {
        std::vector<std::string> texts;
        for (const auto& m : Hook.Shown) {
            texts.push_back(m.Text);
        }
        Hook.Shown.clear();
        return texts;
    }
};

// The lock is taken per open file, so a second lock of this process stands for the other
// instance.
TEST_F(DesignLockTest, TheSecondInstanceIsToldWhoHasTheDesign) {
    const std::string qvx = MakeDesign("Zwei", "[Rahmen]\nSystem=sysStdBase\n");
    TDesignLock other;
    std::string holder;
    ASSERT_TRUE(other.Take(qvx, holder));
    TDesignLock third;
    EXPECT_FALSE(third.Take(std::string(Folders.Tmp / ".") + "/Zwei.qvx", holder))
        << "the same file";
    EXPECT_NE(holder.find("Instanz"), std::string::npos) << holder;

    Core->LadenProjekt(qvx);
    EXPECT_EQ(TakeShown(), L{DesignOpenElsewhereText(qvx, holder)}) << "opened, with the warning";
    other.Release();
    Core->LadenProjekt(qvx);
    EXPECT_EQ(TakeShown(), L{}) << "free again";
    EXPECT_FALSE(third.Take(qvx, holder)) << "now this window holds it";
}

TEST_F(DesignLockTest, ASaveOverAFileChangedOnDiskAsksFirst) {
    const std::string qvx = MakeDesign("Geaendert", "[Rahmen]\nSystem=sysStdBase\n");
    Core->LadenProjekt(qvx);
    ASSERT_TRUE(Core->SpeichernProjekt(false));
    EXPECT_EQ(TakeShown(), L{}) << "unchanged on disk: no question";

    std::ofstream(qvx, std::ios::app) << "saved by the other instance";
    const auto size = FileSizeOrMinus(qvx);
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        Hook.Answers.push_back(answer);
        EXPECT_EQ(Core->SpeichernProjekt(false), answer == IDYES);
        EXPECT_EQ(TakeShown(), L{DesignChangedOnDiskQuestion(qvx)});
        EXPECT_EQ(FileSizeOrMinus(qvx) == size, answer == IDNO) << "No leaves the file alone";
    }
    ASSERT_TRUE(Core->SpeichernProjekt(false));
    EXPECT_EQ(TakeShown(), L{}) << "its own save is no change";
}

} // namespace
