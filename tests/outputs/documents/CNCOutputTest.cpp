// The CNC output form: the project's output folder, the operator program started on the
// project file, and the mended report of a start that fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "CNCOutput.h"
#include "QvTestSupport.h"
#include "SysKernel.h"
#include "SysUiHook.h"

namespace {
// Runs the CNC output form on a temporary folder, with its two path callbacks replaced and its
// messages recorded. Activate derives the output folder from the project name; LinkClick starts
// Program on the project file and reports a failed start as a message.
class CNCOutputTest : public testing::Test {
protected:
    void SetUp() override {
        Cnc.ProjectFileName = [this] { return Tmp / "Projekte/Vorrichtung A.qvx"; };
        Cnc.DataPath = [this] { return Tmp.Path(); };
    }
    TTempFolder Tmp;
    TRecordingUiHook Ui;
    // Declared after Ui, so the scope ends before the hook it refers to is destroyed.
    TUiHookScope Scope{Ui};
    TCNCOutput Cnc;
};

TEST_F(CNCOutputTest, ActivationCreatesTheFolder) {
    Cnc.Activate();
    EXPECT_EQ(Cnc.SubDir, Tmp / "Vorrichtung A.CNC");
    EXPECT_TRUE(FolderExists(Cnc.SubDir));
    EXPECT_TRUE(Ui.Shown.empty());
}

TEST_F(CNCOutputTest, AFileOfTheFolderNameIsReported) {
    // The file occupies the name, so no folder can be created there.
    WriteTextFile(Tmp / "Vorrichtung A.CNC", "x");
    Cnc.Activate();
    EXPECT_FALSE(FolderExists(Cnc.SubDir));
    EXPECT_EQ(Ui.Shown.size(), 1u);
}

TEST_F(CNCOutputTest, LinkStartsTheProgramWithTheProjectFile) {
    const std::string out = Tmp / "args.txt";
    Cnc.Program = Tmp / "fraesleit.sh";
    // The script records the argument count and the first argument; a path split at its blank
    // would give a count of 2.
    WriteTextFile(Cnc.Program, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" + out + "'\n");
    chmod(Cnc.Program.c_str(), 0755);
    EXPECT_TRUE(Cnc.LinkClick());
    EXPECT_EQ(ReadTextFile(out), "1|" + Tmp / "Projekte/Vorrichtung A.qvx\n")
        << "one argument, blanks kept, and the form waited";
    EXPECT_TRUE(Ui.Shown.empty());
}

TEST_F(CNCOutputTest, AFailedStartIsShown) {
    // Nothing creates this file, so the start must fail.
    Cnc.Program = Tmp / "fehlt";
    EXPECT_FALSE(Cnc.LinkClick());
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("konnte nicht gestartet werden"), std::string::npos);
    EXPECT_NE(Ui.Shown[0].Text.find(Cnc.Program), std::string::npos);
}
} // namespace
