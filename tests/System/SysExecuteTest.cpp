// Tests of process start: argument lists, command-line splitting, exit codes, waiting.
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "SysExecute.h"

namespace {
const std::string Peer = QV_TEST_PEER;

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}
} // namespace

TEST(SplitCommandLine, QuotingRules) {
    struct TCase {
        const char* Line;
        std::vector<std::string> Args;
    };
    const TCase cases[] = {
        {"", {}},
        {"  prog  a   b ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" \"a b;c.txt\"", {"C:\\Program Files\\x.exe", "a b;c.txt"}},
        {"p a\\\\b \\\"q\\\" \"x\\\"y\"", {"p", "a\\\\b", "\"q\"", "x\"y"}},
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},
        {"p \"say \"\"hi\"\"\" z", {"p", "say \"hi\"", "z"}},
        {"p ab\"c d\"e \"\"", {"p", "abc de", ""}},
        {"pr\"o g\" x", {"pro g", "x"}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TSysExecute::SplitCommandLine(c.Line), c.Args) << c.Line;
    }
}

TEST(SysExecute, ArgumentWithBlanksAndSemicolonStaysOneArgument) {
    TTempFolder dir;
    const std::string out = dir / "args.txt";
    EXPECT_EQ(TSysExecute::WinExecAndWait(
                  Quoted(Peer) + " args " + Quoted(out) + " \"a b;c.txt\" $(id) `x`", "", "", true),
              0u);
    EXPECT_EQ(ReadTextFile(out), "a b;c.txt\n$(id)\n`x`\n");
}

TEST(SysExecute, MissingProgramAndExitCodes) {
    TSysExecute exec;
    exec.SetWaitUntilTerminated(true);
    EXPECT_FALSE(exec.Execute("/nonexistent/program arg"));
    EXPECT_EQ(exec.ExitCode(), 2u);
    EXPECT_EQ(TSysExecute::WinExecAndWait("no-such-program-qv", "", "", true), 2u);
    EXPECT_FALSE(exec.Execute(std::vector<std::string>{Peer, "exit", "3"}));
    EXPECT_EQ(exec.ExitCode(), 3u);
    EXPECT_TRUE(exec.Execute(std::vector<std::string>{Peer, "exit", "0"}));
}

TEST(SysExecute, WaitCallbackTerminatesTheProcess) {
    TSysExecute exec;
    int calls = 0;
    exec.SetOnWaitProc([&](const TProcessInformation& info, bool& terminate) {
        EXPECT_GT(info.ProcessId, 0);
        ++calls;
        terminate = true;
    });
    EXPECT_FALSE(exec.Execute(std::vector<std::string>{Peer, "sleep", "10000"}));
    EXPECT_EQ(exec.ExitCode(), 0xFFFFFFFFu);
    EXPECT_GE(calls, 1);
}

TEST(SysExecute, WorkingFolderAndEnvironment) {
    TTempFolder dir;
    TSysExecute exec;
    exec.SetWaitUntilTerminated(true);
    exec.SetWorkDir(dir.Path());
    ASSERT_TRUE(exec.Execute(std::vector<std::string>{Peer, "cwd", "cwd.txt"}));
    EXPECT_EQ(ReadTextFile(dir / "cwd.txt"), dir.Path());
    exec.SetEnvironment(std::string("QV_A=1\0QV_B=zwei drei\0", 22));
    ASSERT_TRUE(exec.Execute(std::vector<std::string>{Peer, "env", "env.txt", "QV_B"}));
    EXPECT_EQ(ReadTextFile(dir / "env.txt"), "zwei drei");
    ASSERT_TRUE(exec.Execute(std::vector<std::string>{Peer, "env", "env.txt", "HOME"}));
    EXPECT_EQ(ReadTextFile(dir / "env.txt"), "<unset>") << "the given block replaces the caller's";
}

TEST(SysExecute, WindowRequests) {
    TSysExecute exec;
    exec.SetVisible(false);
    exec.SetRect({1, 2, 30, 40});
    exec.ClearRect();
    EXPECT_FALSE(exec.Visible());
    EXPECT_FALSE(exec.HasRect());
}
