// Tests of the version texts and the update bookkeeping.
#include <gtest/gtest.h>

#include <filesystem>

#include "QvTestSupport.h"
#include "QvVersion.h"
#include "SysRegistry.h"
#include "SysVersion.h"

namespace {

TEST(FileVersionInfo, VersionTexts) {
    struct TCase {
        const char* FileVersion;
        const char* V3;
        const char* V1;
        const char* Fixed3;
        int Build;
        const char* BuildText;
    };
    // FileVersion(n) returns the first n parts, and fewer if the text has fewer. FileVersion3
    // fills the third part to two characters: 5 becomes 05, 15 stays, x becomes 0x, and a lone 7
    // has no third part to fill. The build number comes from the digits at the end of the text, so
    // " 7 " gives 7 and "1.2.x" gives 0. Its text has a dot before the last three digits and zeros
    // in front: 4 becomes 0.004.
    const TCase cases[] = {
        {"2.1.5.3215", "2.1.5", "2", "2.1.05", 3215, "3.215"},
        {"2.1.15.4", "2.1.15", "2", "2.1.15", 4, "0.004"},
        {" 7 ", "7", "7", "7", 7, "0.007"},
        {"1.2.x", "1.2.x", "1", "1.2.0x", 0, "0.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FileVersion);
        // The version values are handed in as a map, so no file has to exist under the name "x".
        TFileVersionInfo info("x", {{"FileVersion", c.FileVersion}});
        EXPECT_EQ(info.FileVersion(3), c.V3);
        EXPECT_EQ(info.FileVersion(1), c.V1);
        EXPECT_EQ(info.FileVersion(0), "");
        EXPECT_EQ(info.FileVersion3(), c.Fixed3);
        EXPECT_EQ(info.BuildNumber(), c.Build);
        EXPECT_EQ(info.BuildNumberAsString(), c.BuildText);
    }
    TFileVersionInfo info("x", {{"FileVersion", "2.1.5.3215"}});
    // A count of -1 returns the text with all its parts, while 0 in the table returns nothing.
    EXPECT_EQ(info.FileVersion(-1), "2.1.5.3215");
}

TEST(FileVersionInfo, FilesWithoutVersionInformation) {
    // A file without version data is no error: the object is built, and its getters return empty
    // texts and zero.
    TFileVersionInfo none("/bin/sh");
    EXPECT_FALSE(none.HasVersionInfo());
    EXPECT_EQ(none.Value("ProductName"), "");
    EXPECT_EQ(none.FileVersion3(), "");
    EXPECT_EQ(none.BuildNumber(), 0);
    EXPECT_EQ(none.BuildNumberAsString(), "0.000");
}

TEST(FileVersionInfo, RevisionIdFromTheTrailingDigits) {
    EXPECT_EQ(TFileVersionInfo::StringToRevisionId("rev12"), 12);
    EXPECT_EQ(TFileVersionInfo::StringToRevisionId("2.1.5.3215"), 3215);
    // Digits count only at the very end, so the letter behind 12 leaves nothing to read.
    EXPECT_EQ(TFileVersionInfo::StringToRevisionId("12a"), 0);
    EXPECT_EQ(TFileVersionInfo::StringToRevisionId(""), 0);
    // A digit run too large for the result type gives 0, not a cut-off number.
    EXPECT_EQ(TFileVersionInfo::StringToRevisionId("x99999999999999999999"), 0);
}

TEST(FileVersionInfo, TheRunningProgramCarriesTheBuildVersion) {
    TFileVersionInfo& app = GetAppVersionInfo();
    // The running program reports the same version and build number that the test was compiled
    // with.
    EXPECT_EQ(app.Value("FileVersion"), QV_FILE_VERSION);
    EXPECT_EQ(app.BuildNumber(), QV_BUILD_NUMBER);
    // data files of older builds are refused below these revisions
    EXPECT_GT(app.BuildNumber(), 12267);
    // The text uses the padded form, so version 2.1.5 with build 3215 would read "2.1.05
    // rev.3215".
    EXPECT_EQ(VersionWithRevision(),
              app.FileVersion3() + " rev." + std::to_string(QV_BUILD_NUMBER));
}

} // namespace

namespace {

class InstallUpdate : public ::testing::Test {
protected:
    // Tmp has to be declared first: the members below build their paths from it, and members are
    // initialised in order of declaration and destroyed in reverse.
    TTempFolder Tmp;
    // The settings go to an ini file in the temporary folder, so the user's own store is not
    // touched.
    TSysRegistry Settings{"\\Software\\Halvor\\Qv-Tessaro", rkIniFile, Tmp / "Registry.ini"};
    std::string Res = Tmp / "res";
    std::string Data = Tmp / "data";
    void SetUp() override {
        WriteTextFile(Res + "/Qv-Tessaro.csv", "dictionary");
        WriteTextFile(Res + "/System/a.txt", "a");
        WriteTextFile(Res + "/System/MF/b.txt", "b");
        // Freestyle0.dat is a file the update is expected to delete, and Freestyle2.dat one it
        // must leave alone.
        WriteTextFile(Data + "/System/Freestyle0.dat", "old");
        WriteTextFile(Data + "/System/Freestyle2.dat", "keep");
    }
    // Each call builds a new version and a new update object, as a fresh program start would. What
    // an earlier start did is therefore known only through Settings and the folders. The result
    // tells whether the update ran.
    bool Start(const char* fileVersion) {
        TFileVersionInfo version("x", {{"FileVersion", fileVersion}});
        return TInstallUpdate(Settings, version, Res, Data).Run("Qv-Tessaro.csv");
    }
};

TEST_F(InstallUpdate, RunsOncePerBuild) {
    EXPECT_TRUE(Start("2.1.5.3215"));
    EXPECT_EQ(ReadTextFile(Data + "/Qv-Tessaro.csv"), "dictionary");
    EXPECT_EQ(ReadTextFile(Data + "/System/a.txt"), "a");
    EXPECT_EQ(ReadTextFile(Data + "/System/MF/b.txt"), "b");
    EXPECT_FALSE(std::filesystem::exists(Data + "/System/Freestyle0.dat"));
    EXPECT_TRUE(std::filesystem::exists(Data + "/System/Freestyle2.dat"));
    EXPECT_EQ(Settings.ReadInteger("Install", "Revision", 0), 3215);
    // The stored version has three parts without the padding of FileVersion3, so it is 2.1.5 and
    // not 2.1.05.
    EXPECT_EQ(Settings.ReadString("Install", "Version", ""), "2.1.5");
    EXPECT_NE(Settings.ReadString("Install", "UpdateStarted", ""), "");

    TFileVersionInfo version("x", {{"FileVersion", "2.1.5.3215"}});
    // A second object sees the pause, so that state is read from the settings and not from the
    // object that ran the update. It lasts until FinishUpdate writes UpdateFinished.
    TInstallUpdate update(Settings, version, Res, Data);
    EXPECT_TRUE(update.IsUpdatePaused());
    update.FinishUpdate();
    EXPECT_FALSE(update.IsUpdatePaused());
    EXPECT_NE(Settings.ReadString("Install", "UpdateFinished", ""), "");

    // The changed text works as a marker: had the files been copied again, it would be back to
    // "a".
    WriteTextFile(Data + "/System/a.txt", "changed");
    EXPECT_FALSE(Start("2.1.5.3215"));
    EXPECT_EQ(ReadTextFile(Data + "/System/a.txt"), "changed");
    // another build, an older one too, runs it again
    EXPECT_TRUE(Start("2.1.4.3100"));
    EXPECT_EQ(Settings.ReadInteger("Install", "Revision", 0), 3100);
    // A new run removes the finish entry of the run before, otherwise the new update would look
    // finished at once.
    EXPECT_FALSE(Settings.ValueExists("Install", "UpdateFinished"));
    EXPECT_TRUE(Start("2.1.5.3215"));
}

TEST_F(InstallUpdate, AnIncompleteRefreshIsReportedAndRunsAgain) {
    // a folder where a file should go cannot be replaced, a read-only file is not deleted
    std::filesystem::create_directories(Data + "/System/a.txt");
    WriteTextFile(Data + "/System/Freestyle1.dat", "read-only");
    // On Linux the right to delete a file comes from its folder, not from the file's own mode. The
    // file stays only if Run itself respects the read-only mark.
    std::filesystem::permissions(Data + "/System/Freestyle1.dat",
                                 std::filesystem::perms::owner_read);
    TFileVersionInfo version("x", {{"FileVersion", "2.1.5.3215"}});
    TInstallUpdate update(Settings, version, Res, Data);
    // True means that the update ran, not that it succeeded; what went wrong is listed in
    // Failures().
    EXPECT_TRUE(update.Run("Qv-Tessaro.csv"));
    // The size is asserted because the next lines index both entries. The failed copy comes before
    // the failed deletion.
    ASSERT_EQ(update.Failures().size(), 2u);
    EXPECT_NE(update.Failures()[0].find("System/a.txt"), std::string::npos);
    EXPECT_NE(update.Failures()[1].find("Freestyle1.dat"), std::string::npos);
    // the rest was done: the other folder copied, the deletable file gone
    EXPECT_EQ(ReadTextFile(Data + "/System/MF/b.txt"), "b");
    EXPECT_FALSE(std::filesystem::exists(Data + "/System/Freestyle0.dat"));
    // The revision is stored only after a complete run. Its absence keeps IsUpdateNeeded() true,
    // so the next start tries again.
    EXPECT_FALSE(Settings.ValueExists("Install", "Revision"));
    EXPECT_TRUE(update.IsUpdateNeeded());

    std::filesystem::remove(Data + "/System/a.txt");
    std::filesystem::permissions(Data + "/System/Freestyle1.dat",
                                 std::filesystem::perms::owner_all);
    // The same object runs twice, and the second run has to start with an empty failure list.
    EXPECT_TRUE(update.Run("Qv-Tessaro.csv"));
    EXPECT_TRUE(update.Failures().empty());
    EXPECT_EQ(Settings.ReadInteger("Install", "Revision", 0), 3215);
}

TEST_F(InstallUpdate, ChangedDataFilesAreKeptBeforeTheyAreReplaced) {
    WriteTextFile(Data + "/Qv-Tessaro.csv", "the user's own entries");
    // This file already equals its resource, the letter "a", while the dictionary above differs
    // from its own.
    WriteTextFile(Data + "/System/a.txt", "a");
    EXPECT_TRUE(Start("2.1.5.3215"));
    EXPECT_EQ(ReadTextFile(Data + "/Qv-Tessaro.csv"), "dictionary");
    std::vector<std::string> kept;
    // The name of the kept copy is not fixed here, so the folder is listed and the contents are
    // compared. The vector also proves that there is exactly one copy.
    for (auto& e : std::filesystem::directory_iterator(Data + "/History")) {
        kept.push_back(ReadTextFile(e.path().string()));
    }
    EXPECT_EQ(kept, std::vector<std::string>{"the user's own entries"});
    // an unchanged file needs no copy
    EXPECT_FALSE(std::filesystem::exists(Data + "/System/History"));
}

} // namespace
