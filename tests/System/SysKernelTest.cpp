// Tests of the kernel helpers and the enumeration helper.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "QvTestSupport.h"
#include "SysKernel.h"
#include "SysUiHook.h"

namespace {
// Checks the kernel's helpers for assertions, texts, paths, files, locks, time and messages, and
// the TEnum template, by comparing results with literal values. Split() copies the string list
// into a plain vector, so that a table of cases can be compared by value. The file tests work on
// real files, links and file modes in a temporary folder, and the UI test puts a recording hook in
// place for its own scope. The enumerations declared here feed the TEnum tests, and their names
// and this unit's name appear in the expected error texts.
std::vector<std::string> Split(const std::string& text, char quote, char escape, bool skip) {
    TStringList sl;
    SplitDelimitedText(text, sl, ';', quote, escape, skip);
    std::vector<std::string> out;
    for (const auto& item : sl) {
        out.push_back(item.S);
    }
    return out;
}

// TTestCategory is the regular case, with values 0 to 4. TGapped starts at 1 and TUndeclared does
// not go through QV_ENUM; for both, TEnum finds no type info, as ErrorTexts checks.
QV_ENUM(TTestCategory, lcNone, lcInfo, lcHint, lcWarn, lcError)
QV_ENUM(TSingle, sgOnly)
QV_ENUM(TGapped, gpA = 1, gpB)
enum TUndeclared { udA, udB };

} // namespace

TEST(AssertionHandler, MessageNamesModuleAndLine) {
    try {
        QV_ASSERT_MSG(false, "Wert fehlt");
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        // The offset after __LINE__ counts back to the QV_ASSERT_MSG call, so adding or removing a
        // line between the two needs a new offset.
        EXPECT_EQ(std::string(e.what()),
                  "Auswertung von assert fehlgeschlagen: Wert fehlt (SysKernelTest, Zeile " +
                      std::to_string(__LINE__ - 5) + ")");
    }
    try {
        QV_ASSERT(1 == 2);
        FAIL() << "no exception";
    } catch (const EAssertionFailed& e) {
        // rfind with position 0 compares only the beginning, which leaves the line number out of
        // the check.
        EXPECT_EQ(
            std::string(e.what()).rfind("Auswertung von assert fehlgeschlagen (SysKernelTest", 0),
            0u);
    }
    EXPECT_THROW(AssertionHandler("assertion FEHLGESCHLAGEN", "/x/SysKernel.cpp", 982),
                 EAssertionFailed);
    try {
        // The standard text is not repeated behind the German one, unlike "Wert fehlt" above, and
        // the path is cut to the bare module name: "/x/SysKernel.cpp" becomes "SysKernel".
        AssertionHandler("Assertion fehlgeschlagen", "/x/SysKernel.cpp", 982);
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Auswertung von assert fehlgeschlagen (SysKernel, Zeile 982)");
    }
}

TEST(SplitDelimitedText, Tokens) {
    using V = std::vector<std::string>;
    struct Case {
        const char* Text;
        // A 0 switches the feature off. With an escape, "\n" becomes a carriage return, "\t" a tab
        // and a doubled escape a single one; an escape at the very end or before the delimiter is
        // dropped.
        char Quote, Escape;
        // True strips blanks around unquoted tokens, so " b " becomes "b". Blanks inside quotes
        // stay: "| a |" gives " a ".
        bool Skip;
        V Tokens;
    };
    // A quote counts only at the start of a token, so "ab|c" stays whole. Inside quotes a doubled
    // quote stands for one, and text between the closing quote and the delimiter is lost:
    // "|ab|cd;e" gives "ab" and "e". An empty text has no tokens, but a single ";" separates two
    // empty ones.
    const Case cases[] = {
        {"a; b ;;c", 0, 0, true, {"a", "b", "", "c"}},
        {"a; b ;;c", 0, 0, false, {"a", " b ", "", "c"}},
        {"|x;y|;|say ||hi|||", '|', 0, true, {"x;y", "say |hi|"}},
        {"ab|c", '|', 0, true, {"ab|c"}},
        {"|ab|cd;e", '|', 0, true, {"ab", "e"}},
        {"| a |", '|', 0, true, {" a "}},
        {"", 0, 0, true, {}},
        {";", 0, 0, true, {"", ""}},
        {"a;", 0, 0, true, {"a", ""}},
        {"x\\ny;a\\\\b;t\\tz\\", 0, '\\', true, {"x\ry", "a\\b", "t\tz"}},
        {"x\\;y", 0, '\\', true, {"x", "y"}}, // the delimiter is not escaped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split(c.Text, c.Quote, c.Escape, c.Skip), c.Tokens) << c.Text;
    }
}

TEST(KernelTexts, CutPrefixAndNonAscii) {
    std::string rest;
    // The prefix is compared without regard to case, and the rest is trimmed on both sides.
    EXPECT_TRUE(CutPrefixText("Section", "section  Tail ", rest));
    EXPECT_EQ(rest, "Tail");
    // Without a match the rest is the whole text, here shorter than the prefix.
    EXPECT_FALSE(CutPrefixText("Sect", "Se", rest));
    EXPECT_EQ(rest, "Se");
    EXPECT_FALSE(HasNonAsciiChars("plain text 123"));
    // A tab counts as well, although it is an ASCII character.
    EXPECT_TRUE(HasNonAsciiChars("tab\there"));
    EXPECT_TRUE(HasNonAsciiChars("Größe"));
    // A number the system has no text for falls back to "Error=" and the number.
    EXPECT_EQ(SystemErrorText(987654), "Error=987654");
    EXPECT_FALSE(SystemErrorText(ENOENT).empty());
}

TEST(KernelPaths, JoinAndSplit) {
    EXPECT_EQ(JoinPath("", "f.txt"), "f.txt");
    EXPECT_EQ(JoinPath("/a", "f.txt"), "/a/f.txt");
    EXPECT_EQ(JoinPath("/a/", "f.txt"), "/a/f.txt");
    // Both separators are written even for empty parts, whereas JoinPath leaves its one out when
    // the folder is empty.
    EXPECT_EQ(JoinPath3("", "", "n"), "//n");
    // Joins first and then resolves "..": "/a/b/../c.prj" becomes "/a/c.prj".
    EXPECT_EQ(ExpandPath3("/a/b", "..", "c.prj"), "/a/c.prj");
    EXPECT_EQ(ExpandPath4("/a/b/c", "../..", "packages", "p.prj"), "/a/packages/p.prj");
    // Only the last extension is cut off.
    EXPECT_EQ(FileBaseName("/x/y/archive.tar.gz"), "archive.tar");
    // The dot belongs to the folder, so the file has no extension.
    EXPECT_EQ(ExtractFileExt("/x.d/file"), "");
    EXPECT_EQ(ChangeFileExt("/x/a.exe", ".path"), "/x/a.path");
    EXPECT_EQ(NormalizePathDelimiters("a\\b\\c"), "a/b/c");
    // An empty name counts as an existing folder.
    EXPECT_TRUE(FolderExists(""));
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_FALSE(IsAbsolutePath("x/y"));
}

TEST(KernelFiles, ForceFolderAndCopyKeepsTime) {
    TTempFolder tmp;
    WriteTextFile(tmp / "src.txt", "data");
    // Access and modification time, set far in the past so that a new file's own time cannot match
    // by chance.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "src.txt").c_str(), old, 0), 0);

    // With true the target is the full file name, and the missing folders new/sub are created.
    // With false, as below, the target is a folder and the source's file name is kept.
    EXPECT_TRUE(CopyFileToTarget(tmp / "src.txt", tmp / "new/sub/dst.txt", true));
    ForceFolderPath(tmp / "into");
    EXPECT_TRUE(CopyFileToTarget(tmp / "src.txt", tmp / "into", false));
    EXPECT_EQ(ReadTextFile(tmp / "into/src.txt"), "data");
    struct stat st;
    ASSERT_EQ(stat((tmp / "new/sub/dst.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_FALSE(CopyFileToTarget(tmp / "missing", tmp / "x", true));

    WriteTextFile(tmp / "file", "x");
    try {
        // A plain file stands where a folder is needed, so the path cannot be created.
        ForceFolderPath(tmp / "file/below");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Dir=\"" + (tmp / "file/below") + "\" Err=", 0), 0u);
    }
}

TEST(KernelFiles, DeleteNeverFollowsLinksAndRefusesRelative) {
    TTempFolder tmp;
    WriteTextFile(tmp / "outside/keep.txt", "keep");
    WriteTextFile(tmp / "work/a.txt", "a");
    WriteTextFile(tmp / "work/sub/b.txt", "b");
    WriteTextFile(tmp / "work/ro.txt", "r");
    // The file without write permission must survive each of the deletions below.
    chmod((tmp / "work/ro.txt").c_str(), 0444);
    // If deletion followed this link, outside/keep.txt would be lost.
    std::filesystem::create_directory_symlink(tmp / "outside", tmp / "work/sub/link");

    // Takes only the files directly in the folder. The one without write permission is skipped,
    // and the result is still true.
    EXPECT_TRUE(DeleteFilesInFolder(tmp / "work"));
    EXPECT_FALSE(FileExists(tmp / "work/a.txt"));
    EXPECT_TRUE(FileExists(tmp / "work/sub/b.txt"));
    EXPECT_TRUE(FileExists(tmp / "work/ro.txt"));

    // With false the folder itself stays. The result is true although ro.txt is left, while the
    // call below fails because it has to remove the folder too.
    EXPECT_TRUE(DeleteFolderContents(tmp / "work", false));
    EXPECT_FALSE(FolderExists(tmp / "work/sub"));
    EXPECT_TRUE(FileExists(tmp / "work/ro.txt"));
    EXPECT_EQ(ReadTextFile(tmp / "outside/keep.txt"), "keep");
    // Something left inside: the root cannot go.
    EXPECT_FALSE(DeleteFolderContents(tmp / "work", true));
    chmod((tmp / "work/ro.txt").c_str(), 0644);

    EXPECT_THROW(DeleteFolderContents("work", true), EAssertionFailed);
    EXPECT_THROW(DeleteFilesInFolder("relative/dir"), EAssertionFailed);
}

TEST(KernelLock, ReentrantOnOneThreadExclusiveAcrossThreads) {
    TCriticalSection cs;
    cs.Enter();
    cs.Enter();
    // Starts as the opposite of the expected value, so the check passes only if the thread really
    // wrote its result.
    bool otherGot = true;
    // Has to be tried on a second thread, as the owner would simply enter again. The join makes
    // the result readable here.
    std::thread([&] { otherGot = cs.TryEnter(); }).join();
    EXPECT_FALSE(otherGot);
    cs.Leave();
    // Two Enter calls need two Leave calls; only now can another thread get in.
    cs.Leave();
    std::thread([&] {
        otherGot = cs.TryEnter();
        if (otherGot) {
            // The lock belongs to the thread that took it, so the worker must give it back before
            // it ends.
            cs.Leave();
        }
    }).join();
    EXPECT_TRUE(otherGot);
    EXPECT_TRUE(IsMainThread());
    bool workerIsMain = true;
    std::thread([&] { workerIsMain = IsMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
}

TEST(KernelTime, DateTimeToMSecs) {
    // Days are counted so that 1 January of year 1 is day 1, as the next check shows; the date
    // value 0.0 is then day 693594.
    EXPECT_EQ(DateTimeToMSecs(0.0), 693594LL * 86400000);
    EXPECT_EQ(DateTimeToMSecs(EncodeDate(1, 1, 1)), 86400000LL);
    // One day and 1.5 seconds: 86400000 + 1500.
    EXPECT_EQ(DateTimeToMSecs(EncodeDateTime(2026, 1, 2, 0, 0, 1, 500)) -
                  DateTimeToMSecs(EncodeDate(2026, 1, 1)),
              86401500);
}

TEST(KernelUi, TopMostMessageAndTermination) {
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    // Only one answer is queued. The second message finds none, and its IDNO fits the second
    // button, made the default by MB_DEFBUTTON2.
    hook.Answers.push_back(IDNO);
    EXPECT_EQ(ShowTopMostMessage("Text", "Caption", MB_YESNO), IDNO);
    EXPECT_EQ(ShowTopMostMessage("Text", "Caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(hook.Shown.size(), 2u);
    // ShowTopMostMessage adds MB_TOPMOST to the caller's flags.
    EXPECT_EQ(hook.Shown[0].Flags, MB_YESNO | MB_TOPMOST);
    EXPECT_FALSE(IsApplicationTerminated());
    hook.Terminate();
    EXPECT_TRUE(IsApplicationTerminated());

    int fired = 0;
    int id = hook.StartTimer(1, [&] { ++fired; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The callback runs in here, once, although several 1 ms periods have passed. After StopTimer
    // the second call must not raise the count.
    hook.ProcessMessages();
    hook.StopTimer(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    hook.ProcessMessages();
    EXPECT_EQ(fired, 1);
}

TEST(TEnum, NamesAndLookups) {
    using E = TEnum<TTestCategory>;
    EXPECT_EQ(E::Count(), 5);
    EXPECT_EQ(E::First(), lcNone);
    EXPECT_EQ(E::Last(), lcError);
    EXPECT_EQ(E::Name(4), "lcError");
    EXPECT_EQ(E::Name(lcHint), "lcHint");
    // Drops the lower-case prefix "lc".
    EXPECT_EQ(E::ShortName(lcWarn), "Warn");
    // Names are found without regard to case, but an empty, numeric or overlong text gives -1.
    EXPECT_EQ(E::Index("LCINFO"), 1);
    EXPECT_EQ(E::Index(""), -1);
    EXPECT_EQ(E::Index("1"), -1);
    EXPECT_EQ(E::Index(std::string(300, 'a')), -1);
    // Preset to another value to show that a failed TryCast sets the result to the first item
    // instead of leaving it alone.
    TTestCategory res = lcWarn;
    EXPECT_FALSE(E::TryCast(7, res));
    EXPECT_EQ(res, lcNone);
    // A default is returned for an invalid index; without one, as in the next line, the call
    // raises.
    EXPECT_EQ(E::Cast(7, lcHint), lcHint);
    EXPECT_THROW(E::Cast(-1), EAssertionFailed);
    EXPECT_FALSE(E::TryGetValue("lcBogus", res));
    EXPECT_EQ(res, lcNone);
    EXPECT_EQ(E::Value("lcBogus", lcWarn), lcWarn);
    EXPECT_EQ(E::Value("lcerror"), lcError);
    // Starts as true to show that CheckAndSet also writes false when the value is unchanged, so
    // the flag does not add up over several calls.
    bool changed = true;
    TTestCategory v = lcInfo;
    E::CheckAndSet(v, lcInfo, changed);
    EXPECT_FALSE(changed);
    E::CheckAndSet(v, lcHint, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(v, lcHint);
    EXPECT_EQ(TEnum<TSingle>::AllItems(), std::vector<TSingle>{sgOnly});
    EXPECT_EQ(TEnum<TFormMode>::Name(fmPosSize), "fmPosSize");
}

TEST(TEnum, ErrorTexts) {
    using E = TEnum<TTestCategory>;
    struct Case {
        int Index;
        const char* Text;
    };
    // The nearest invalid index on either side of 0..4.
    for (const Case& c :
         {Case{5, "Index 5 nicht gültig (0..4)"}, Case{-1, "Index -1 nicht gültig (0..4)"}}) {
        try {
            E::Name(c.Index);
            FAIL() << c.Index;
        } catch (const E::eMinor& e) {
            EXPECT_STREQ(e.what(), c.Text);
            EXPECT_EQ(e.ClassName(), "TEnum<SysKernelTest.TTestCategory>.eMinor");
        }
    }
    try {
        E::Value("lcBogus");
        FAIL();
    } catch (const E::eMinor& e) {
        EXPECT_STREQ(e.what(),
                     "TEnum<SysKernelTest.TTestCategory>.Value: invalid parameter \"lcBogus\"");
    }
    // Returns the message of an ESevereBase so it can be compared in one line; an exception of
    // another kind passes through and fails the test.
    auto severe = [](auto call) {
        try {
            call();
        } catch (const ESevereBase& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(severe([] { TEnum<TGapped>::Count(); }),
              "TypeInfo=nil - regular Enumeration Type required");
    EXPECT_EQ(severe([] { TEnum<TUndeclared>::Name(0); }),
              "TypeInfo=nil - regular Enumeration Type required");
    // A class has type info, but of the wrong kind, hence a different text.
    EXPECT_EQ(severe([] { TEnum<TStringList>::Count(); }),
              "kind=tkClass - Enumeration Type required");
}
