// Tests of the file finder and the file and folder helpers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "QvTestSupport.h"
#include "SysFindFiles.h"
#include "SysLogger.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"

namespace {
// Cuts the root and the separator after it from each found path: with root "/tmp/t" the item
// "/tmp/t/sub/d.stl" becomes "sub/d.stl". The root must come without a trailing slash, and an item
// shorter than root plus separator makes substr throw.
std::vector<std::string> Names(const TStringList& sl, const std::string& root) {
    std::vector<std::string> out;
    for (const auto& item : sl) {
        out.push_back(item.S.substr(root.size() + 1));
    }
    return out;
}

// Another process holding an exclusive lock on files until the object goes.
struct TLockHolder {
    pid_t Pid;
    // Returns once the child holds its locks: the child writes one byte to the pipe after its last
    // flock, and the parent blocks in read until that byte comes. Without this handshake a test
    // could reach the file before it is locked.
    explicit TLockHolder(std::vector<std::string> files) {
        int ready[2];
        if (pipe(ready) != 0) {
            throw std::runtime_error("pipe");
        }
        Pid = fork();
        if (Pid == 0) {
            for (const auto& f : files) {
                // O_CREAT lets a test lock a file that is not there yet. The descriptor stays
                // open, since the lock lasts as long as the child keeps it.
                int fd = open(f.c_str(), O_RDWR | O_CREAT, 0644);
                flock(fd, LOCK_EX);
            }
            (void)!write(ready[1], "x", 1);
            // Sleeps until the SIGTERM from the destructor ends the process and with it the locks.
            pause();
            _exit(0);
        }
        char c;
        (void)!read(ready[0], &c, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~TLockHolder() {
        // Waiting after the kill matters twice: it leaves no zombie behind, and the child's
        // descriptors are closed by then, so the files are free when the scope ends.
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
};

class FileRetryTest : public ::testing::Test {
protected:
    // The wait between attempts is a global setting. One millisecond keeps the failing attempts
    // quick, and TearDown puts 100 back for the tests that follow.
    void SetUp() override { FileRetryWaitMs = 1; }
    void TearDown() override { FileRetryWaitMs = 100; }
    TTempFolder Tmp;
    TRecordingUiHook Hook;
    // Must stay below Hook: members are destroyed in reverse order, so the scope ends while the
    // hook it was given still exists.
    TUiHookScope Scope{Hook};
};
} // namespace

TEST(TSysFindFiles, MakeFilterAndMasks) {
    // A text without wildcards is wrapped in stars, an empty one becomes a single star, and one
    // with a wildcard is taken as it is. The separator is added where the folder lacks it.
    EXPECT_EQ(TSysFindFiles::MakeFilter("/d", ""), "/d/*");
    EXPECT_EQ(TSysFindFiles::MakeFilter("/d/", "abc"), "/d/*abc*");
    EXPECT_EQ(TSysFindFiles::MakeFilter("/d", "*.stl"), "/d/*.stl");
    struct Case {
        const char* Name;
        const char* Mask;
        bool Match;
    };
    // The mask must cover the whole name, so "*.stl" refuses "a.stl.bak". A question mark needs
    // exactly one character, "*.*" also takes names without a dot, and case is ignored beyond
    // ASCII too.
    for (const Case& c : {Case{"Part.STL", "*.stl", true}, Case{"a.stl.bak", "*.stl", false},
                          Case{"ab", "a?", true}, Case{"a", "a?", false},
                          Case{"noext", "*.*", true}, Case{"Über.txt", "über*", true}}) {
        EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Match) << c.Name << " " << c.Mask;
    }
}

TEST(TSysFindFiles, CollectsFilesInStableOrderNeverFolders) {
    TTempFolder tmp;
    // The folder x.stl matches the mask itself, so the lists below would show it if folders were
    // collected.
    for (const char* f :
         {"b.stl", "A.stl", "c.txt", "sub/d.stl", "sub/deep/e.stl", "x.stl/f.stl"}) {
        WriteTextFile(tmp / f, "");
    }
    TStringList found;
    EXPECT_TRUE(TSysFindFiles::TryFindAll(tmp.Path(), "*.stl", false, found));
    // b.stl was written first, so the result does not simply follow the order of creation.
    EXPECT_EQ(Names(found, tmp.Path()), (std::vector<std::string>{"A.stl", "b.stl"}));

    found.Clear();
    TSysFindFiles::TryFindAll(tmp.Path(), "*.stl", true, found);
    EXPECT_EQ(
        Names(found, tmp.Path()),
        (std::vector<std::string>{"A.stl", "b.stl", "sub/d.stl", "sub/deep/e.stl", "x.stl/f.stl"}));

    std::string first;
    // "e" has no wildcard and so looks for names containing an e. Directly in sub there is d.stl,
    // which has none, and the folder deep, which does not count as a find. The recursive search
    // then reaches sub/deep/e.stl.
    EXPECT_FALSE(TSysFindFiles::TryFindFirst(tmp / "sub", "e", false, first));
    EXPECT_TRUE(TSysFindFiles::TryFindFirst(tmp / "sub", "e", true, first));
    EXPECT_EQ(first, tmp / "sub/deep/e.stl");

    TStringList keep;
    keep.Add("old");
    // A missing folder counts as a search without finds, not as a failure, and what the list held
    // before stays.
    EXPECT_TRUE(TSysFindFiles::TryFindAll(tmp / "missing", "*", true, keep));
    EXPECT_EQ(keep.Count(), 1);

    // The callback refuses each entry, so the first MoveNext already reports the end. The
    // enumerator takes over ownership of the finder.
    auto finder =
        std::make_unique<TSysFindFiles>(tmp / "*", [](const TSearchRec&) { return false; });
    auto walk = TSysFindFiles::GetEnumerator(std::move(finder));
    EXPECT_FALSE(walk.MoveNext());
}

TEST(SysWinFiles, RelativeAndExpandedPaths) {
    struct Case {
        const char* Path;
        const char* Base;
        const char* Relative;
    };
    // From /a/d/ to /a/b/c.txt the shared part is /a/, which leaves one step up and then b/c.txt.
    // If just the root is shared the path stays absolute, a relative path passes unchanged, and B
    // and b are different folders.
    for (const Case& c :
         {Case{"/a/b/c.txt", "/a/d/", "../b/c.txt"}, Case{"/a/b.txt", "/a/", "b.txt"},
          Case{"/x.txt", "/a/", "/x.txt"}, Case{"rel/x.txt", "/a/", "rel/x.txt"},
          Case{"/a/B/x", "/a/b/", "../B/x"}}) {
        EXPECT_EQ(ExtractRelativePathTo(c.Path, c.Base), c.Relative) << c.Path;
    }
    EXPECT_EQ(ExpandPathFrom("../x", "/a/b/"), "/a/x");
    EXPECT_EQ(ExpandPathFrom("/y", "/a/"), "/y");
    // Backslashes count as separators here, and an empty path stays empty instead of turning into
    // the base folder.
    EXPECT_EQ(ExpandPathFrom("..\\x", "/a/b/"), "/a/x");
    EXPECT_EQ(ExpandPathFrom("", "/a/"), "");
    // Quotes keep a program path with blanks together. The blanks between the program and its
    // first argument are dropped, however many there are.
    EXPECT_EQ(CommandLineTailOf("\"C:\\Program Files\\q.exe\""), "");
    EXPECT_EQ(CommandLineTailOf("\"/opt/q\" a.qvx /x"), "a.qvx /x");
    EXPECT_EQ(CommandLineTailOf("q  /x"), "/x");
}

TEST(SysWinFiles, FileTimesWithToleranceAndHourShift) {
    const TDateTime t = EncodeDateTime(2026, 3, 29, 1, 30, 0, 0);
    // Two seconds of difference still count as equal, three do not. With the last argument true a
    // difference of one hour in either direction is accepted as well, with the same tolerance
    // around it: one hour and one second passes.
    EXPECT_TRUE(IsSameFileTime(t, t + 2 * OneSecond, 0, false));
    EXPECT_FALSE(IsSameFileTime(t, t + 3 * OneSecond, 0, false));
    EXPECT_FALSE(IsSameFileTime(t, t + OneHour, 0, false));
    EXPECT_TRUE(IsSameFileTime(t, t + OneHour, 0, true));
    EXPECT_TRUE(IsSameFileTime(t + OneHour + OneSecond, t, 0, true));

    TTempFolder tmp;
    EXPECT_EQ(FileDateTime(tmp / "none"), 0);
    EXPECT_EQ(FileDateText(tmp / "none", ""), "n/a");
    WriteTextFile(tmp / "f.txt", "x");
    // 2020-05-17 13:45:30 as a packed DOS date-time
    uint32_t age = ((2020 - 1980) << 25) | (5 << 21) | (17 << 16) | (13 << 11) | (45 << 5) | 15;
    // Packed seconds count in steps of two, so the 15 in the lowest bits reads back as 30 seconds.
    EXPECT_EQ(SetFileAge(tmp / "f.txt", age), 0);
    EXPECT_EQ(FileDateText(tmp / "f.txt", "yyyy-mm-dd hh:nn:ss"), "2020-05-17 13:45:30");
    EXPECT_TRUE(CopyFileToHistory(tmp / "f.txt"));
    // The copy goes to a History folder beside the file, and its name carries the file's own time
    // down to the minute, not the time of copying.
    EXPECT_TRUE(FileExists(tmp / "History/f.2020-05-17_13-45.txt"));
}

TEST(SysWinFiles, CopyFolderCountsOnlyCopiedFilesAndKeepsTimes) {
    TTempFolder tmp;
    WriteTextFile(tmp / "src/a.txt", "a");
    WriteTextFile(tmp / "src/sub/b.txt", "b");
    WriteTextFile(tmp / "src/sub/deep/c.txt", "c");
    WriteTextFile(tmp / "src/blocked.txt", "x");
    chmod((tmp / "src/blocked.txt").c_str(), 0); // cannot be read, so it is not copied
    // A time in 2001 is far from now, so a copy that got the current time would fail the
    // comparison below.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (tmp / "src/a.txt").c_str(), old, 0);

    bool root = geteuid() == 0; // root reads everything
    // The last argument is the depth of subfolders to copy: 0 takes a.txt alone, 1 adds sub/b.txt,
    // 2 adds sub/deep/c.txt. Root gets one more each time, because blocked.txt is readable to it.
    EXPECT_EQ(CopyFolderFiles(tmp / "src", tmp / "flat", 0), root ? 2 : 1);
    EXPECT_EQ(CopyFolderFiles(tmp / "src", tmp / "one", 1), root ? 3 : 2);
    EXPECT_EQ(CopyFolderFiles(tmp / "src", tmp / "all", 2), root ? 4 : 3);
    EXPECT_TRUE(FileExists(tmp / "all/sub/deep/c.txt"));
    EXPECT_FALSE(FileExists(tmp / "one/sub/deep/c.txt"));
    EXPECT_TRUE(
        IsSameFileTime(FileDateTime(tmp / "all/a.txt"), FileDateTime(tmp / "src/a.txt"), 0, false));
    chmod((tmp / "src/blocked.txt").c_str(), 0644);

    // The target is a folder, and it already holds an a.txt from the first copy; the move succeeds
    // all the same.
    EXPECT_TRUE(MoveFileTo(tmp / "all/a.txt", tmp / "flat"));
    EXPECT_FALSE(FileExists(tmp / "all/a.txt"));
    WriteTextFile(tmp / "m/p.stl", "");
    WriteTextFile(tmp / "m/p.bin", "");
    WriteTextFile(tmp / "m/q.stl", "");
    // Deletes by base name: p.bin goes along with p.stl, while q.stl stays.
    DeleteFileAllExtensions(tmp / "m/p.stl");
    EXPECT_FALSE(FileExists(tmp / "m/p.bin"));
    EXPECT_TRUE(FileExists(tmp / "m/q.stl"));
    EXPECT_EQ(FileSizeOrMinus(tmp / "m/q.stl"), 0);
    // A folder has no file size and gives -1, which keeps it apart from an empty file with 0.
    EXPECT_EQ(FileSizeOrMinus(tmp / "m"), -1);
}

TEST(SysWinFiles, MacroPathsOfAppFolders) {
    TTempFolder tmp;
    TSysWinDirs::SetBinDir(tmp / "Tool/Binaries");
    ForceFolderPath(tmp / "Tool/Binaries");
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Macro", "", 0);
    EXPECT_EQ(FolderToMacroPath(AppDataFile("cfg/a.ini")), "$(Data)/cfg/a.ini");
    EXPECT_EQ(FolderToMacroPath(tmp / "Tool/AppDataX/f"), tmp / "Tool/AppDataX/f");
    EXPECT_EQ(FolderToMacroPath(AppTempFile("t.txt")), "$(Temp)/t.txt");
    RegisterPathMacro("Parts", AppDataFile("parts"));
    // Both Data and Parts cover this path, and the deeper folder gives the macro.
    EXPECT_EQ(FolderToMacroPath(AppDataFile("parts/p.stl")), "$(Parts)/p.stl");
    // Macro names ignore case, so this replaces Parts instead of adding a second macro. The old
    // parts folder is then covered by Data alone.
    RegisterPathMacro("PARTS", tmp / "elsewhere");
    EXPECT_EQ(FolderToMacroPath(AppDataFile("parts/p.stl")), "$(Data)/parts/p.stl");
    EXPECT_EQ(FolderToMacroPath("/unrelated/x"), "/unrelated/x");
    ClearPathMacros();
    // With true as second argument the folder of the file is created, not the file itself.
    EXPECT_EQ(AppUserFile("u/x.txt", true), tmp / "Tool/UserData/u/x.txt");
    EXPECT_TRUE(FolderExists(tmp / "Tool/UserData/u"));
    TSysWinDirs::Release();
}

TEST_F(FileRetryTest, SaveOntoLockedFileIsRetriedThenReported) {
    const std::string name = Tmp / "list.txt";
    WriteTextFile(name, "old\r\n");
    TStringList sl;
    sl.SetText("new");
    {
        TLockHolder lock({name});
        // Silent: the attempts fail, then the copy beside it is written and named.
        EXPECT_EQ(SaveToFileSilent(sl, name), name + ".1");
        EXPECT_EQ(ReadTextFile(name), "old\r\n");
        EXPECT_EQ(ReadTextFile(name + ".1"), "new\r\n");
        // Asked: retry? no; save as a copy? no: nothing is saved, and the caller hears so.
        Hook.Answers = {IDNO, IDNO};
        // The second question offers ".2", because ".1" exists since the silent save above.
        EXPECT_EQ(SaveToFileRetry(sl, name), "");
        ASSERT_EQ(Hook.Shown.size(), 2u);
        EXPECT_NE(Hook.Shown[0].Text.find("Wiederholen ?"), std::string::npos);
        EXPECT_NE(Hook.Shown[1].Text.find(name + ".2"), std::string::npos);
        // The answers are taken in the order of the questions: no more retries, but yes to the
        // copy.
        Hook.Answers = {IDNO, IDYES};
        EXPECT_EQ(SaveToFileRetry(sl, name), name + ".2");
    }
    // The lock ended with the block, so the save reaches the original name at the first go.
    EXPECT_EQ(SaveToFileSilent(sl, name), name);
    EXPECT_EQ(ReadTextFile(name), "new\r\n");
    // A name the file system refuses fails on the copy too: finally failed, reported.
    std::vector<std::string> log;
    GlobalLogger().SetOnAddItem([&](const TLogItem& item) { log.push_back(item.Msg()); });
    EXPECT_EQ(SaveToFileSilent(sl, Tmp / std::string(250, 'n')), "");
    // The callback holds a reference to the local log, so it has to be removed before the test
    // returns.
    GlobalLogger().SetOnAddItem(nullptr);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("SaveToFileSilent (\"", 0), 0u);
    EXPECT_EQ(log[1].rfind("SaveToFileSilent retry with \"", 0), 0u);
    EXPECT_EQ(log[2], "SaveToFileSilent finally failed");
}

TEST_F(FileRetryTest, LoadRetriesOnlyExistingFiles) {
    TStringList sl;
    // A missing file throws at once without a question, since waiting would not help. A locked one
    // asks first and throws after the no.
    EXPECT_THROW(LoadFromFileRetry(sl, Tmp / "missing.txt"), EFOpenError);
    EXPECT_TRUE(Hook.Shown.empty());
    const std::string name = Tmp / "l.txt";
    WriteTextFile(name, "a\nb\n");
    {
        TLockHolder lock({name});
        Hook.Answers = {IDNO};
        EXPECT_THROW(LoadFromFileRetry(sl, name), EFOpenError);
        EXPECT_EQ(Hook.Shown.size(), 1u);
        EXPECT_THROW(LoadFromFileSilent(sl, name), EFOpenError);
    }
    LoadFromFileSilent(sl, name);
    EXPECT_EQ(sl.Count(), 2);
}

// Nobody answers (each question takes its default button): the retry questions end with no
// instead of asking for ever, and the caller hears that nothing was read or saved.
TEST_F(FileRetryTest, UnansweredRetryQuestionsGiveUp) {
    TStringList sl;
    sl.SetText("new");
    // A plain file stands where the path needs a folder, so each attempt to save fails without any
    // lock.
    WriteTextFile(Tmp / "file", "");
    EXPECT_EQ(SaveToFileRetry(sl, Tmp / "file/list.txt"), "");
    ASSERT_EQ(Hook.Shown.size(), 2u) << "retry? no; save as a copy? no";
    EXPECT_NE(Hook.Shown[0].Text.find("Wiederholen ?"), std::string::npos);
    // No is the default of the copy question, so an unattended run leaves no stray copies.
    EXPECT_EQ(DefaultButtonOf(Hook.Shown[1].Flags), IDNO);
    const std::string name = Tmp / "l.txt";
    WriteTextFile(name, "a\n");
    TLockHolder lock({name});
    EXPECT_THROW(LoadFromFileRetry(sl, name), EFOpenError);
    // The count runs on from the save: two questions there and one for the load.
    EXPECT_EQ(Hook.Shown.size(), 3u);
}

TEST(SysWinFiles, SortAndRemoveDuplicatesKeepsFirstWithItsObject) {
    TStringList sl;
    sl.SetText("b\na\nb\nc\na");
    SortAndRemoveDuplicates(sl);
    EXPECT_EQ(sl.Text(), "a\r\nb\r\nc\r\n");
    // The list is sorted once but not left in sorted mode, so later additions are not moved into
    // order.
    EXPECT_FALSE(sl.Sorted());
    TTempFolder tmp;
    EXPECT_TRUE(TrySaveTextToFile(tmp / "t.txt", "Grüße\nzwei"));
    // The UTF-8 text is written with one ANSI byte per umlaut, the line feed becomes CR LF, and
    // the last line gets an end too. The literal is split because the e would otherwise be read as
    // a further hex digit of \xDF.
    EXPECT_EQ(ReadTextFile(tmp / "t.txt"), "Gr\xFC\xDF"
                                           "e\r\nzwei\r\n");
    EXPECT_TRUE(TrySaveExceptionText(tmp / "e.txt", EListError("kaputt")));
    EXPECT_EQ(ReadTextFile(tmp / "e.txt"), "EStringListError: kaputt\r\n");
    // Missing folders are not created, and the failure comes back as false instead of an
    // exception.
    EXPECT_FALSE(TrySaveTextToFile(tmp / "no/such/dir/t.txt", "x"));
}

TEST(SysWinFiles, TextFileLinesRoundTripInAnsiWithAnyLineEnd) {
    TTempFolder tmp;
    TTextFile f;
    ASSERT_EQ(CreateTextFile(f, tmp / "out.txt"), 0);
    f.WriteLn("Maß 1");
    f.Write("ende");
    f.Close();
    // Write adds no line end, so the file stops right after "ende".
    EXPECT_EQ(ReadTextFile(tmp / "out.txt"), "Ma\xDF 1\r\nende");
    EXPECT_THROW(f.WriteLn("closed"), EWriteError);

    // Mixes CR LF, LF and single CR. The two CRs in a row enclose an empty line, and the last line
    // counts although no line end follows it.
    WriteTextFile(tmp / "in.txt", "a\r\nb\nc\r\rd\xE4");
    ASSERT_EQ(OpenTextFileRead(f, tmp / "in.txt"), 0);
    std::vector<std::string> lines;
    std::string line;
    while (!IsTextFileEof(f)) {
        ASSERT_TRUE(f.ReadLn(line));
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "dä"}));
    EXPECT_FALSE(f.ReadLn(line));
    EXPECT_EQ(line, "");
    EXPECT_THROW(f.Write("x"), EWriteError) << "opened for reading";

    // The failed open leaves f closed and at its end, so a loop like the one above would not run
    // at all.
    EXPECT_NE(OpenTextFileRead(f, tmp / "missing.txt"), 0);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(IsTextFileEof(f));
    EXPECT_NE(CreateTextFile(f, tmp / "no/such/folder/x.txt"), 0);
}

TEST(SysWinFiles, PickFileNameHeadlessAndThroughTheInstalledDialog) {
    std::string chosen;
    EXPECT_FALSE(PickFileName("/data/a.txt", chosen));
    // Without a dialog the result is false, yet the proposed name is still put into chosen.
    EXPECT_EQ(chosen, "/data/a.txt");
    std::string offered;
    SetPickFileNameProc([&](const std::string& name, std::string& out) {
        offered = name;
        out = "/data/b.txt";
        return true;
    });
    EXPECT_TRUE(PickFileName("/data/a.txt", chosen));
    EXPECT_EQ(offered, "/data/a.txt");
    EXPECT_EQ(chosen, "/data/b.txt");
    // The installed procedure outlives this test unless it is removed, and it refers to the local
    // variable offered.
    SetPickFileNameProc(nullptr);
    EXPECT_FALSE(PickFileName("/data/c.txt", chosen));
    EXPECT_EQ(chosen, "/data/c.txt");
}
