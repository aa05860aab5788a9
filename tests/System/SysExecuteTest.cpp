// Tests of process start: argument lists, command-line splitting, exit codes, waiting.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "QvTestSupport.h"
#include "SysExecute.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"

namespace {
// Starts real processes and checks what they received and what came back. Most tests run a small
// helper program whose first argument selects its task, such as writing its arguments, folder or
// environment to a file or ending with a given code. A command line is split into arguments
// without a shell, the program is looked up in PATH, and the result arrives as a return value plus
// ExitCode. PATH and permissions belong to the whole process, so tests change them in a child or
// put them back.
const std::string Peer = QV_TEST_PEER;

// Adds the outer quotes only, so s must not contain a quote itself.
std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Takes the overrides of file permissions away, so that root, too, meets a folder it may not
// search; the process stays root otherwise.
bool DropFileOverrides() {
    // Version 3 of this interface passes the capabilities as two 32-bit halves, hence the array of
    // two. Process 0 means the caller.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    // Both capabilities have numbers below 32 and so lie in the first half. Only the effective set
    // shrinks; the other sets are written back as read.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    return syscall(SYS_capset, &header, data) == 0;
}

// The exit code of CmdLine started with Path as PATH, in a child process without the
// overrides of file permissions; 255 when the child could not drop them.
int ExitCodeWithPath(const std::string& path, const std::string& cmdLine) {
    // The changed PATH and the dropped capabilities end with the child, so the test process keeps
    // its own.
    const pid_t pid = fork();
    if (pid == 0) {
        if (!DropFileOverrides() || setenv("PATH", path.c_str(), 1) != 0) {
            // _exit skips the exit handlers and buffered output that the child inherited from the
            // test program.
            _exit(255);
        }
        // A process can report only 8 bits; the codes expected here, 0, 2 and 13, fit.
        _exit(static_cast<int>(TSysExecute::WinExecAndWait(cmdLine, "", "", true) & 0xFF));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal gives 256 or more and so cannot be mistaken for an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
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
    // The helper writes one argument per line. The unchanged $(id) and backticks show that no
    // shell has expanded them.
    EXPECT_EQ(ReadTextFile(out), "a b;c.txt\n$(id)\n`x`\n");
}

TEST(SysExecute, MissingProgramAndExitCodes) {
    TSysExecute exec;
    // Without waiting there would be no exit code to compare.
    exec.SetWaitUntilTerminated(true);
    EXPECT_FALSE(exec.Execute("/nonexistent/program arg"));
    // A program that could not be started reports the system's error number as its exit code, here
    // 2 for "not found".
    EXPECT_EQ(exec.ExitCode(), 2u);
    EXPECT_EQ(TSysExecute::WinExecAndWait("no-such-program-qv", "", "", true), 2u);
    // A program that ran but ended with a code other than 0 also makes Execute return false;
    // ExitCode tells the details.
    EXPECT_FALSE(exec.Execute(std::vector<std::string>{Peer, "exit", "3"}));
    EXPECT_EQ(exec.ExitCode(), 3u);
    EXPECT_TRUE(exec.Execute(std::vector<std::string>{Peer, "exit", "0"}));
}

// A folder of PATH that cannot be searched is skipped: only a file that is found and may not be
// run is "access denied" (13), anything else missing is "not found" (2).
TEST(SysExecute, SearchSkipsFoldersThatCannotBeSearched) {
    TTempFolder dir;
    const std::string locked = dir / "locked", bin = dir / "bin", file = dir / "file";
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    WriteTextFile(file, "");
    WriteTextFile(bin + "/qv-plain", "#!/bin/sh\n");
    // Without any execute bit even root may not run the file, so this case needs no dropped
    // capability.
    ASSERT_EQ(chmod((bin + "/qv-plain").c_str(), 0600), 0);
    // The link puts the helper into a folder of the search list under a bare name.
    ASSERT_EQ(symlink(Peer.c_str(), (bin + "/qv-peer").c_str()), 0);
    // Locked only after the other entries are in place, and unlocked at the end so that the
    // temporary folder can be removed.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    struct TCase {
        const char* Why;
        std::string Path;
        const char* CmdLine;
        int ExitCode;
    };
    const TCase cases[] = {
        {"missing behind a locked folder", locked + ":" + bin, "qv-no-such-program", 2},
        {"missing with a file in the list", file + ":" + bin, "qv-no-such-program", 2},
        {"found after the locked folder", locked + ":" + bin, "qv-peer exit 0", 0},
        {"found, but not to be run", locked + ":" + bin, "qv-plain", 13},
        {"the working folder is the empty entry", bin + "::", "qv-no-such-program", 2},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ExitCodeWithPath(c.Path, c.CmdLine), c.ExitCode) << c.Why;
    }
    chmod(locked.c_str(), 0700);
}

// Opening a document through the desktop: without its opener the message names the opener
// and the package, not the document, which is there; a program that is missing is named.
TEST(SysExecute, ShellOpenNamesWhatIsMissing) {
    TTempFolder dir;
    const std::string doc = dir / "Handbuch.html";
    WriteTextFile(doc, "<html></html>");
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    // Copied into a string, because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    // With the document's folder as the whole search path, xdg-open cannot be found on any
    // machine.
    setenv("PATH", dir.Path().c_str(), 1);
    const bool opened = ShellOpen(doc, "");
    const bool started = ShellOpen(dir / "qv-no-such-program", "-a");
    // PATH is restored before the checks, since a failing ASSERT would leave the test early. The
    // results are kept in variables for that reason.
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(started);
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(hook.Shown.size(), 2u);
    EXPECT_EQ(hook.Shown[0].Text, "\"" + doc +
                                      "\" kann nicht geöffnet werden:\rdas Programm xdg-open fehlt "
                                      "(Paket xdg-utils)");
    EXPECT_EQ(hook.Shown[1].Text, "Fehler 2 (Datei nicht vorhanden)\rbeim Starten von \"" +
                                      (dir / "qv-no-such-program") + "\"");
}

TEST(SysExecute, WaitCallbackTerminatesTheProcess) {
    TSysExecute exec;
    int calls = 0;
    // Setting the callback is enough to make Execute wait; SetWaitUntilTerminated is not called in
    // this test.
    exec.SetOnWaitProc([&](const TProcessInformation& info, bool& terminate) {
        EXPECT_GT(info.ProcessId, 0);
        ++calls;
        terminate = true;
    });
    EXPECT_FALSE(exec.Execute(std::vector<std::string>{Peer, "sleep", "10000"}));
    // A process ended through the callback reports all bits set, which no regular 8-bit exit code
    // can equal.
    EXPECT_EQ(exec.ExitCode(), 0xFFFFFFFFu);
    // How often the callback runs depends on timing, so just one call is required.
    EXPECT_GE(calls, 1);
}

TEST(SysExecute, WorkingFolderAndEnvironment) {
    TTempFolder dir;
    TSysExecute exec;
    exec.SetWaitUntilTerminated(true);
    exec.SetWorkDir(dir.Path());
    // The relative file name checks the folder twice: by the text written and by the place where
    // the file appears.
    ASSERT_TRUE(exec.Execute(std::vector<std::string>{Peer, "cwd", "cwd.txt"}));
    EXPECT_EQ(ReadTextFile(dir / "cwd.txt"), dir.Path());
    // Each entry ends with a zero byte, so the length must be given: 7 bytes for the first entry
    // and 15 for the second. Without it the string would stop after QV_A=1.
    exec.SetEnvironment(std::string("QV_A=1\0QV_B=zwei drei\0", 22));
    ASSERT_TRUE(exec.Execute(std::vector<std::string>{Peer, "env", "env.txt", "QV_B"}));
    EXPECT_EQ(ReadTextFile(dir / "env.txt"), "zwei drei");
    ASSERT_TRUE(exec.Execute(std::vector<std::string>{Peer, "env", "env.txt", "HOME"}));
    EXPECT_EQ(ReadTextFile(dir / "env.txt"), "<unset>") << "the given block replaces the caller's";
}

TEST(SysExecute, OutputAndErrorsGoIntoTheOutputFile) {
    TTempFolder dir;
    TSysExecute exec;
    exec.SetWaitUntilTerminated(true);
    exec.SetOutputFile(dir / "out.txt");
    ASSERT_TRUE(exec.Execute(std::vector<std::string>{"printf", "a%sb", "x"}));
    EXPECT_EQ(ReadTextFile(dir / "out.txt"), "axb");
    // A listing of a missing path writes to the error output and ends with a code other than 0,
    // hence the false result.
    EXPECT_FALSE(exec.Execute(std::vector<std::string>{"ls", dir / "missing"}));
    EXPECT_NE(ReadTextFile(dir / "out.txt").find("missing"), std::string::npos)
        << "the error output, in a file emptied first";
}

TEST(SysExecute, WindowRequests) {
    TSysExecute exec;
    // No process is started here; the settings are only stored and read back.
    exec.SetVisible(false);
    exec.SetRect({1, 2, 30, 40});
    exec.ClearRect();
    EXPECT_FALSE(exec.Visible());
    // Clearing withdraws the rectangle set just before, so none counts as requested any more.
    EXPECT_FALSE(exec.HasRect());
}
