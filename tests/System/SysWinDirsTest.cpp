// Tests of the run mode, the application folders and the instance numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "QvTestSupport.h"
#include "QvVersion.h"
#include "RtlClasses.h"
#include "SysRegistry.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"

namespace {
// Each test decides from its own tree and starts from an undecided state.
class SysWinDirsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Lock files of their own, so parallel test runs never see each other's numbers.
        ForceFolderPath(Tmp / "run");
        setenv("XDG_RUNTIME_DIR", (Tmp / "run").c_str(), 1);
        SysWinDirsInitialize();
        // The program-files folder is moved into the temporary tree, so that installed layouts can
        // be built without touching /opt.
        TSysWinDirs::SetProgramFilesFolder(Tmp / "opt");
    }
    // The folders and the instance number are static state of the process. Release gives the
    // number back while Tmp still exists, since fixture members are destroyed only after TearDown.
    // The default folder is restored for tests outside this fixture.
    void TearDown() override {
        TSysWinDirs::Release();
        TSysWinDirs::SetProgramFilesFolder("/opt");
    }
    // SetBinDir has to come before Init, which decides run mode and folders from that path instead
    // of the test program's real location.
    void InitAt(const std::string& bin, int maxInstance = 2) {
        ForceFolderPath(bin);
        TSysWinDirs::SetBinDir(bin);
        TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", maxInstance);
    }
    TTempFolder Tmp;
    // The hook records messages in Shown, where the tests read them back.
    TRecordingUiHook Hook;
    // Scope is declared after Hook and so is destroyed first; it must not outlive the hook it
    // refers to.
    TUiHookScope Scope{Hook};
};

// A start in a child process: it reports its instance number and temporary folder (or
// "refused") through a pipe, then holds its number until told to end.
struct TChildStart {
    pid_t Pid = -1;
    int ToChild = -1;
    std::string Report;

    TChildStart(const std::string& bin, const std::string& lockDir, bool headless = false) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) {
            throw std::runtime_error("pipe");
        }
        Pid = fork();
        if (Pid == 0) {
            // Only this start's own pipe ends stay open, so the other starts see their ends.
            for (int fd = 3; fd < 1024; ++fd) {
                // A forked child inherits the parent's write ends to earlier children. If it kept
                // one open, that earlier child would not see the end of its pipe, and Finish() for
                // it would wait forever.
                if (fd != up[1] && fd != down[0]) {
                    close(fd);
                }
            }
            std::string report;
            try {
                setenv("XDG_RUNTIME_DIR", lockDir.c_str(), 1);
                SysWinDirsInitialize();
                TSysWinDirs::SetBinDir(bin);
                // The limit of two is the same for every child; headless alone decides which kind
                // of number is asked for.
                TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2, headless);
                report = std::to_string(AppInstanceNumber()) + " " + AppTempDir();
            } catch (const TSysWinDirs::eRefused& e) {
                report = std::string("refused ") + e.what();
            } catch (const std::exception& e) {
                report = std::string("error ") + e.what();
            }
            // The parent reads up to this newline, so the report must not contain another one.
            report += "\n";
            (void)!write(up[1], report.data(), report.size());
            // The child now blocks and keeps its number. No byte is ever sent: the read returns
            // when the parent closes its write end.
            char c;
            (void)!read(down[0], &c, 1);
            // _exit skips destructors and exit handlers, so the child neither removes the
            // temporary folder it shares with the parent nor carries on as a second test run. Only
            // a refusal has an exit code of its own; another error shows in the report.
            _exit(report.rfind("refused", 0) == 0 ? TSysWinDirs::eRefused::ExitCode : 0);
        }
        // The parent has to drop its copies of the child's ends. While its own copy of up[1] was
        // open, the loop below would never see the end of the pipe if the child died without a
        // report.
        close(up[1]);
        close(down[0]);
        ToChild = down[1];
        char c;
        // One byte at a time, so the loop stops right at the newline while the child stays alive.
        while (read(up[0], &c, 1) == 1 && c != '\n') {
            Report += c;
        }
        close(up[0]);
    }
    // Closing the pipe lets the child end, and waitpid returns when it is gone, so its number is
    // free afterwards. Call it once per start: the descriptor is closed and the process collected
    // by then.
    int Finish() {
        close(ToChild);
        int status = 0;
        waitpid(Pid, &status, 0);
        // -1 stands for a child that did not end by itself, for instance one killed by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};
} // namespace

TEST_F(SysWinDirsTest, RunModeFromFolderLayout) {
    struct Case {
        std::string Bin;
        std::vector<std::string> Files; // made before Init; a trailing "/" makes a folder
        TRunMode Mode;
        std::string Root; // empty: the XDG folders
    };
    const std::string t = Tmp.Path();
    // Below the program-files folder the product's own folder with Resources gives rmWinLocal,
    // anything else rmWindows. Elsewhere a folder called Binaries is portable, with its parent as
    // root. For other names the project file decides: beside the program it gives rmDevBinary, one
    // folder up or in a neighbouring packages folder rmDevPackage. With no such file the program
    // is standalone.
    const Case cases[] = {
        {t + "/opt/Halvor/Qv-Tessaro/bin",
         {t + "/opt/Halvor/Qv-Tessaro/Resources/"},
         TSysWinDirs::rmWinLocal,
         t + "/opt/Halvor/Qv-Tessaro"},
        {t + "/opt/Other/bin", {}, TSysWinDirs::rmWindows, ""},
        {t + "/Tool/Binaries",
         {t + "/Tool/Binaries/QvTessaro.prj"},
         TSysWinDirs::rmPortable,
         t + "/Tool"},
        {t + "/dev1/bin",
         {t + "/dev1/bin/QvTessaro.prj"},
         TSysWinDirs::rmDevBinary,
         t + "/dev1/bin"},
        {t + "/src/bin", {t + "/src/QvTessaro.prj"}, TSysWinDirs::rmDevPackage, t + "/src"},
        {t + "/d2/src/bin",
         {t + "/d2/packages/QvTessaro.prj"},
         TSysWinDirs::rmDevPackage,
         t + "/d2"},
        {t + "/plain/bin", {}, TSysWinDirs::rmStandalone, ""},
    };
    for (const auto& c : cases) {
        for (const auto& f : c.Files) {
            if (f.back() == '/') {
                ForceFolderPath(f);
            } else {
                // An empty file is enough, as only its presence counts.
                WriteTextFile(f, "");
            }
        }
        // Init runs again for every row without a Release between, and the instance number is
        // expected to stay 1.
        InitAt(c.Bin);
        EXPECT_EQ(AppRunModeName(), TEnum<TRunMode>::ShortName(c.Mode)) << c.Bin;
        if (c.Root.empty()) {
            // Without a root of its own the program uses its bin folder as root, while data and
            // temporary files go to the XDG folders. The test environment has to set both
            // variables, because a std::string must not be built from a null getenv result.
            EXPECT_EQ(AppRootDir(), c.Bin);
            EXPECT_EQ(AppDataDir(), std::string(getenv("XDG_DATA_HOME")) + "/Halvor/Qv-Tessaro");
            EXPECT_EQ(AppTempDir(), std::string(getenv("XDG_CACHE_HOME")) + "/Halvor/Qv-Tessaro");
        } else {
            EXPECT_EQ(AppRootDir(), c.Root) << c.Bin;
            EXPECT_EQ(AppDataDir(), c.Root + "/AppData");
            EXPECT_EQ(AppTempDir(), c.Root + "/Temp");
            EXPECT_EQ(AppUserDir(), c.Root + "/UserData");
        }
        // The settings file is named after the running executable, here the test program, and not
        // after the names given to Init.
        EXPECT_EQ(AppSettingsName(), AppDataDir() + "/" + ExeBaseName() + ".ini");
        EXPECT_EQ(AppInstanceNumber(), 1);
    }
}

// An installation below a prefix reads the data it was installed with, whatever the first
// folder of XDG_DATA_DIRS is; a tree with only one of its two folders (a build's share link, a
// stray library folder) reads the resources of XDG_DATA_DIRS as before.
TEST_F(SysWinDirsTest, InstalledPrefixReadsItsOwnData) {
    struct Case {
        std::string Prefix;
        // Lib and Share say which folders are made. Installed is the expected verdict and is true
        // only where both exist.
        bool Lib, Share, Installed;
    };
    const std::string t = Tmp.Path();
    const Case cases[] = {
        {t + "/opt/qv", true, true, true},   // below the program-files folder
        {t + "/home/usr", true, true, true}, // any other prefix
        {t + "/build", false, true, false},  // the build's own share link
        {t + "/strays", true, false, false}, // libraries without the data
    };
    const std::string xdg = t + "/xdg-share";
    ForceFolderPath(xdg + "/Halvor/Qv-Tessaro");
    // The prepared folder comes first in the list, so a program that ignored its own prefix would
    // visibly read from there.
    setenv("XDG_DATA_DIRS", (xdg + ":/usr/share").c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Prefix);
        const std::string lib = c.Prefix + "/" + QV_INSTALL_LIBDIR;
        const std::string share = c.Prefix + "/share/Halvor/Qv-Tessaro";
        if (c.Lib) {
            ForceFolderPath(lib);
        }
        if (c.Share) {
            ForceFolderPath(share);
        }
        InitAt(c.Prefix + "/bin");
        // The library folder is reported whenever it exists. It does not make an installation
        // alone: the strays row has it and still reads the XDG resources.
        EXPECT_EQ(TSysWinDirs::InstalledLibDir(), c.Lib ? lib : "");
        EXPECT_EQ(AppResDir(), c.Installed ? share : xdg + "/Halvor/Qv-Tessaro");
        // An installed program has its share folder as root, the others their bin folder.
        EXPECT_EQ(AppRootDir(), c.Installed ? share : c.Prefix + "/bin");
        EXPECT_EQ(AppDataDir(), std::string(getenv("XDG_DATA_HOME")) + "/Halvor/Qv-Tessaro")
            << "what the user writes stays his";
    }
    // InitAt reads this variable in the tests that follow too, so it must not keep pointing into a
    // deleted folder.
    unsetenv("XDG_DATA_DIRS");
}

// The documents folder as desktops name it: the variable, else the user's user-dirs.dirs
// (written in the user's language), else ~/Documents.
TEST_F(SysWinDirsTest, DocumentsFolderFromUserDirs) {
    struct Case {
        const char* Text;
        std::string Folder;
    };
    // The last valid assignment wins, so b replaces a. A closing slash and a carriage return are
    // dropped, and \" inside the quotes stands for a quote. A relative path, a value without
    // quotes, text behind the closing quote and a comment line all count as no entry, and the
    // result is empty.
    const Case cases[] = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         "/home/u/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/Daten/\"\r\n", "/srv/Daten"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"", "/home/u/b"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Entw\\\"urf\"\n", "/home/u/Entw\"urf"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u"},
        {"XDG_DOCUMENTS_DIR=\"relativ\"\nXDG_DOCUMENTS_DIR=$HOME/unquoted\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"b\"\n# XDG_DOCUMENTS_DIR=\"/x\"\n", ""},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserDirsDocumentsFolder(c.Text, "/home/u"), c.Folder) << c.Text;
    }

    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    const char* oldConfigVar = getenv("XDG_CONFIG_HOME");
    // The value is copied before the environment changes, as setenv may make the pointer from
    // getenv invalid. Later the pointer only tells whether the variable was set.
    const std::string oldConfig = oldConfigVar ? oldConfigVar : "";
    const std::string home = Tmp / "home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Tmp / "config").c_str(), 1);
    // The variable outranks the file, so it has to be gone before the first two steps can show
    // anything.
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(PersonalFolder(), home + "/Documents") << "no file: the usual name";
    // No new Init is needed: PersonalFolder looks at the environment and the file at each call.
    WriteTextFile(Tmp / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(PersonalFolder(), home + "/Dokumente");
    setenv("XDG_DOCUMENTS_DIR", (Tmp / "eigen").c_str(), 1);
    EXPECT_EQ(PersonalFolder(), Tmp / "eigen") << "the variable first";
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("HOME", oldHome.c_str(), 1);
    // A variable that was not set before is removed again, since an empty one is not the same as
    // none.
    if (oldConfigVar) {
        setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

// The dump names the file the settings are written to, of either store kind.
TEST_F(SysWinDirsTest, DumpNamesTheSettingsStoreFile) {
    InitAt(Tmp / "Tool/bin");
    // The store kind is a setting of the whole process, so it is saved here and put back at the
    // end.
    const int kind = RegistryMode();
    for (int k : {rkIniFile, rkRegistry}) {
        SetRegistryMode(k);
        TStringList dump;
        TSysWinDirs::DumpToList(dump);
        const std::string named = dump.Values("AppSettingsName");
        EXPECT_EQ(named, k == rkRegistry ? RegistryStoreFileName() : RegistryIniFileName());
        // Both kinds use the same file name, so only the full path compared above can tell them
        // apart.
        EXPECT_EQ(ExtractFileName(named), "Registry.ini");
    }
    SetRegistryMode(kind);
}

TEST_F(SysWinDirsTest, FoldersBeforeInitAndTempCleanup) {
    try {
        // SetUp has not called Init, so no folder is decided yet. The getters raise an exception
        // then instead of returning an empty path that a caller might write to.
        AppTempDir();
        FAIL() << "no exception";
    } catch (const eSysWinDirs& e) {
        EXPECT_STREQ(e.what(), "AppTempDir nicht initialisiert");
    }
    EXPECT_THROW(AppDataDir(), EAssertionFailed);
    // The run mode can be asked before Init without an exception and is rmNone.
    EXPECT_EQ(AppRunMode(), TSysWinDirs::rmNone);
    // The dump reads the folders as they stand: the shaders' lookup uses it in tools that
    // never set them.
    const int kind = RegistryMode();
    SetRegistryMode(rkIniFile);
    TStringList dump;
    EXPECT_NO_THROW(TSysWinDirs::DumpToList(dump));
    // The entry is simply empty while no folder is known, so building the dump must not go through
    // the getters that raise.
    EXPECT_EQ(dump.Values("AppSettingsName"), "");
    SetRegistryMode(kind);

    const std::string bin = Tmp / "Tool/Binaries";
    WriteTextFile(Tmp / "Tool/Temp/old.txt", "x");
    WriteTextFile(Tmp / "Tool/Temp/ro.txt", "x");
    WriteTextFile(Tmp / "Tool/Temp/sub/keep.txt", "x");
    chmod((Tmp / "Tool/Temp/ro.txt").c_str(), 0444);
    // Init empties the temporary folder, but only of writable files lying directly in it: old.txt
    // goes, while the read-only file and the subfolder's content stay.
    InitAt(bin);
    EXPECT_FALSE(FileExists(Tmp / "Tool/Temp/old.txt"));
    EXPECT_TRUE(FileExists(Tmp / "Tool/Temp/ro.txt"));
    EXPECT_TRUE(FileExists(Tmp / "Tool/Temp/sub/keep.txt"));
    EXPECT_THROW(AppResDir(), EAssertionFailed); // "Resources" does not exist
    chmod((Tmp / "Tool/Temp/ro.txt").c_str(), 0644);
}

TEST_F(SysWinDirsTest, ConcurrentStartsTakeNumbersAndThirdIsRefused) {
    const std::string bin = Tmp / "Tool/Binaries";
    const std::string locks = Tmp / "run";
    ForceFolderPath(bin);
    // Held by pointer so that it can be ended and dropped while the second start is still running.
    auto first = std::make_unique<TChildStart>(bin, locks);
    TChildStart second(bin, locks);
    TChildStart third(bin, locks);
    // The "/" of the temporary folder binds tighter than "+", so the path is joined first and then
    // put behind the number.
    EXPECT_EQ(first->Report, "1 " + Tmp / "Tool/Temp");
    // From the second instance on the number is added to the folder name, so two running programs
    // do not clear each other's temporary files.
    EXPECT_EQ(second.Report, "2 " + Tmp / "Tool/Temp-2");
    EXPECT_EQ(third.Report, "refused Bereits 2 weitere Instanzen geöffnet");
    EXPECT_EQ(third.Finish(), TSysWinDirs::eRefused::ExitCode);

    EXPECT_EQ(first->Finish(), 0);
    first.reset();
    // The lowest free number is taken: 1 is free again although 2 is still held.
    TChildStart again(bin, locks);
    EXPECT_EQ(again.Report, "1 " + Tmp / "Tool/Temp");
    EXPECT_EQ(again.Finish(), 0);
    EXPECT_EQ(second.Finish(), 0);
}

TEST_F(SysWinDirsTest, HeadlessRunsTakeNumbersOfTheirOwnBesideTwoWindows) {
    const std::string bin = Tmp / "Tool/Binaries";
    const std::string locks = Tmp / "run";
    ForceFolderPath(bin);
    TChildStart window1(bin, locks);
    TChildStart window2(bin, locks);
    std::vector<std::unique_ptr<TChildStart>> batches;
    for (int i = 0; i < 5; ++i) {
        // True asks for a headless start. The pointers allow a single batch to be ended later.
        batches.push_back(std::make_unique<TChildStart>(bin, locks, true));
    }
    TChildStart window3(bin, locks);
    EXPECT_EQ(window1.Report, "1 " + Tmp / "Tool/Temp");
    EXPECT_EQ(window2.Report, "2 " + Tmp / "Tool/Temp-2");
    for (int i = 0; i < 5; ++i) {
        // Headless numbers begin above the window limit of two, so the five batches get 3 to 7.
        EXPECT_EQ(batches[i]->Report,
                  std::to_string(3 + i) + " " + Tmp / "Tool/Temp-" + std::to_string(3 + i));
    }
    // the windows' limit stays as it was
    EXPECT_EQ(window3.Report, "refused Bereits 2 weitere Instanzen geöffnet");
    EXPECT_EQ(window3.Finish(), TSysWinDirs::eRefused::ExitCode);
    // a batch's number is free again when it ended; a window never takes it
    EXPECT_EQ(batches[1]->Finish(), 0);
    batches[1].reset();
    // batches[1] had number 4, so the next headless start gets 4 while 3 and 5 to 7 are still
    // held.
    TChildStart again(bin, locks, true);
    EXPECT_EQ(again.Report, "4 " + Tmp / "Tool/Temp-4");
    EXPECT_EQ(again.Finish(), 0);
    for (auto& b : batches) {
        // The entry ended above is an empty pointer by now and has to be skipped.
        if (b) {
            EXPECT_EQ(b->Finish(), 0);
        }
    }
    EXPECT_EQ(window1.Finish(), 0);
    EXPECT_EQ(window2.Finish(), 0);
}

TEST_F(SysWinDirsTest, RefusalMessageForOneInstanceAndMissingNames) {
    const std::string bin = Tmp / "Tool/Binaries";
    // The child takes number 1 in the same lock folder that SetUp gave this process, so the two
    // really compete.
    TChildStart holder(bin, Tmp / "run");
    ASSERT_EQ(holder.Report.substr(0, 2), "1 ");
    TSysWinDirs::SetBinDir(bin);
    // With a limit of 1 the message is in the singular and names no count. It is shown through the
    // hook besides being thrown.
    EXPECT_THROW(TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 1), TSysWinDirs::eRefused);
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "Bereits eine weitere Instanz geöffnet");
    EXPECT_EQ(Hook.Shown.back().Caption, "TSysWinDirs.Init");
    // Finish waits for the child's end, so number 1 is free for the InitAt below.
    holder.Finish();

    Hook.Shown.clear();
    InitAt(bin);
    // A group of blanks counts as missing, like the empty name. Neither raises an exception: each
    // is reported and the program is told to terminate, with the executable's name as a stand-by.
    TSysWinDirs::Init(" ", "", "", 2);
    ASSERT_EQ(Hook.Shown.size(), 2u);
    EXPECT_EQ(Hook.Shown[0].Text, "missing application group");
    EXPECT_EQ(Hook.Shown[1].Text, "missing application name");
    EXPECT_TRUE(Hook.IsTerminating());
    EXPECT_EQ(AppName(), ExeBaseName());
}

TEST_F(SysWinDirsTest, LockFileThatCannotBeOpenedIsAnErrorNotARunningInstance) {
    // A folder where the first lock file belongs cannot be opened as one, whoever runs.
    ForceFolderPath(Tmp / "run/Halvor-Qv-Tessaro-01.lock");
    try {
        InitAt(Tmp / "Tool/Binaries");
        FAIL() << "taken as instance " << AppInstanceNumber();
    } catch (const TSysWinDirs::eRefused& e) {
        FAIL() << "refused: " << e.what();
    } catch (const eSysWinDirs& e) {
        // rfind with position 0 tests for a prefix. The system's reason follows it and is left
        // open.
        EXPECT_EQ(std::string(e.what()).rfind("Sperrdatei \"" +
                                                  Tmp / "run/Halvor-Qv-Tessaro-01.lock" +
                                                  "\" nicht zu öffnen: ",
                                              0),
                  0u)
            << e.what();
        ASSERT_FALSE(Hook.Shown.empty());
        EXPECT_EQ(Hook.Shown.back().Text, e.what());
    }
    // Number 0 means that no instance number is held, so the failed start took none.
    EXPECT_EQ(AppInstanceNumber(), 0);
}

TEST_F(SysWinDirsTest, WithoutRuntimeFolderLocksLiveInAPrivateFolderOfTheUser) {
    const std::string shared = Tmp / "shared-tmp";
    ForceFolderPath(shared);
    setenv("TMPDIR", shared.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    // The user id in the name gives each user a separate folder inside the shared one.
    const std::string own = shared + "/qv-lock-" + std::to_string(geteuid());
    // Another user's leftover beside ours, even one that cannot be opened, changes nothing.
    ForceFolderPath(shared + "/Halvor-Qv-Tessaro-01.lock");
    EXPECT_EQ(TSysWinDirs::LockFolder(), own);
    // With a limit of 1 a wrong look at the blocked name in the shared folder would end in an
    // error.
    InitAt(Tmp / "Tool/Binaries", 1);
    EXPECT_EQ(AppInstanceNumber(), 1);
    EXPECT_TRUE(FileExists(own + "/Halvor-Qv-Tessaro-01.lock"));
    struct stat st {};
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    // The folder is open to its owner alone; the mask removes the file-type bits from the mode.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The lock has to be given back before the folder that holds it is altered and deleted.
    TSysWinDirs::Release();

    // A folder of that name that others may enter, or that is a link, is not used.
    chmod(own.c_str(), 0777);
    EXPECT_THROW(TSysWinDirs::LockFolder(), eSysWinDirs);
    chmod(own.c_str(), 0700);
    // Only root may give a folder to another user, so this step is left out in an ordinary run.
    // The folder is taken back afterwards, so that ownership does not affect the link check.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
        EXPECT_THROW(TSysWinDirs::LockFolder(), eSysWinDirs) << "another user's folder";
        ASSERT_EQ(chown(own.c_str(), 0, 0), 0);
    }
    // The real folder has to go first, as a link cannot be made under a name in use. The link's
    // target is a usable folder, so the refusal can only be due to the link.
    std::filesystem::remove_all(own);
    std::filesystem::create_directory_symlink(Tmp / "run", own);
    EXPECT_THROW(TSysWinDirs::LockFolder(), eSysWinDirs);
    unsetenv("TMPDIR");
}
