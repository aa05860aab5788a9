// Tests of the project manager: work folders, kinds of project files, saving and conversions.
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "SysFindFiles.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "SysZipWriter.h"

namespace {
using TPM = TSysProjectManager;

// The probe the tests use: opens a project file, lists its work folder (relative names,
// sorted) and saves it back.
std::string ProbeProject(const std::string& root, const std::string& fileName) {
    TPM pm(root, "qvx-main.ini");
    TPM::TItem* item;
    // Load also returns false for a file that is already open in the same manager; pm is new here,
    // so false means a real failure.
    if (!pm.Load(fileName, item)) {
        return "load failed";
    }
    TStringList files;
    TSysFindFiles::TryFindAll(item->WorkDir(), "*", true, files);
    TStringList names;
    // The order in which a folder is listed is not fixed; sorting makes the returned text
    // comparable.
    names.SetSorted(true);
    for (const auto& f : files) {
        // Cuts off the work folder and the slash after it, hence the + 1.
        names.Add(f.S.substr(item->WorkDir().size() + 1));
    }
    item->Save();
    return names.CommaText();
}

class SysProjectTest : public ::testing::Test {
protected:
    // Must stay declared before Root, which is built from it; members are initialized in the order
    // of their declaration.
    TTempFolder Tmp;
    std::string Root = Tmp / "Root";
};
} // namespace

TEST_F(SysProjectTest, WorkFoldersAreNumberedForTheWholeRun) {
    TPM pm(Root, "qvx-main.ini");
    TPM::TItem* item;
    EXPECT_TRUE(pm.Load(Tmp / "Fixture.qvx", item));
    // A file that does not exist yet is no error: it opens as a new project with an empty main
    // file.
    EXPECT_EQ(item->Kind(), TPM::kNew);
    EXPECT_EQ(item->WorkDir(), Root + "/01_Fixture");
    EXPECT_EQ(ReadTextFile(item->WorkName()), "");
    EXPECT_EQ(FolderToMacroPath(item->WorkDir() + "/a.stl"), "$(WorkDir)/a.stl");
    TPM::TItem* again;
    // The name differs just in case, so it finds the open item. False means nothing was opened
    // anew, but the item is still handed out.
    EXPECT_FALSE(pm.Load(Tmp / "FIXTURE.qvx", again));
    EXPECT_EQ(again, item);
    pm.Select(item);
    // Find disregards case, while IsCurrItem does not accept the other spelling.
    EXPECT_FALSE(pm.IsCurrItem(Tmp / "FIXTURE.qvx"));
    EXPECT_EQ(pm.Find(Tmp / "FIXTURE.qvx"), item);
    EXPECT_THROW(pm.Find(Tmp / "other.qvx"), TPM::eMinor);

    pm.Clear();
    EXPECT_FALSE(FolderExists(Root + "/01_Fixture"));
    // The number goes on after Clear, so x gets 02 and not 01 again. The existing 03 folder is
    // passed over, and y gets 04.
    ForceFolderPath(Root + "/03_y");
    EXPECT_TRUE(pm.Load(Tmp / "x.qvx", item));
    EXPECT_EQ(item->WorkDir(), Root + "/02_x");
    EXPECT_TRUE(pm.Load(Tmp / "y.qvx", item));
    EXPECT_EQ(item->WorkDir(), Root + "/04_y");
    // The path macros outlive the manager, so each test clears them to keep $(WorkDir) from
    // reaching the next one.
    ClearPathMacros();
}

TEST_F(SysProjectTest, KindsOfProjectFiles) {
    WriteTextFile(Tmp / "legacy.qvx", "[Main]\r\n\tk=1\r\n");
    WriteTextFile(Tmp / "other.txt", "hello");
    ForceFolderPath(Tmp / "emptydir");
    TSysZipWriter::SaveToFile(Tmp / "empty.qvx", Tmp / "emptydir");
    // Begins with the signature of a zip entry but has no valid container behind it.
    WriteTextFile(Tmp / "damaged.qvx", std::string("PK\x03\x04 broken", 11));

    TPM pm(Root, "qvx-main.ini");
    TPM::TItem* item;
    EXPECT_TRUE(pm.Load(Tmp / "legacy.qvx", item));
    EXPECT_EQ(item->Kind(), TPM::kQvx);
    EXPECT_EQ(ReadTextFile(item->WorkName()), "[Main]\r\n\tk=1\r\n");
    EXPECT_TRUE(pm.Load(Tmp / "other.txt", item));
    EXPECT_EQ(item->Kind(), TPM::kUnknown);
    EXPECT_TRUE(FileExists(item->WorkDir() + "/other.txt"));
    EXPECT_TRUE(pm.Load(Tmp / "empty.qvx", item));
    EXPECT_EQ(item->Kind(), TPM::kUnknown);
    // Loading fails, but the item is set, has its kind and stays in the list, which therefore
    // counts 4.
    EXPECT_FALSE(pm.Load(Tmp / "damaged.qvx", item));
    EXPECT_EQ(item->Kind(), TPM::kZip);
    EXPECT_EQ(pm.ItemList().size(), 4u);
    ClearPathMacros();
}

TEST_F(SysProjectTest, SaveAndSaveWithBackup) {
    const std::string file = Tmp / "p.qvx";
    {
        TPM pm(Root, "qvx-main.ini");
        TPM::TItem* item;
        ASSERT_TRUE(pm.Load(file, item));
        WriteTextFile(item->WorkDir() + "/parts/a.stl", "solid");
        // A neighbour with the same base name must survive, so saving may not use p.zip for its
        // own purposes.
        WriteTextFile(Tmp / "p.zip", "a user's file");
        pm.Save(file);
        EXPECT_TRUE(TSysZipReader::IsZipFile(file));
        EXPECT_EQ(ReadTextFile(Tmp / "p.zip"), "a user's file");
        std::string first = ReadTextFile(file);
        WriteTextFile(item->WorkDir() + "/parts/b.stl", "solid");
        item->SaveWithBackup();
        // The backup holds the bytes of the save before, without b.stl.
        EXPECT_EQ(ReadTextFile(Tmp / "p.bak"), first);
        ClearPathMacros();
    }
    // A second manager opens the saved file, which proves that the container itself holds both
    // parts and the main file.
    EXPECT_EQ(ProbeProject(Root, file), "parts/a.stl,parts/b.stl,qvx-main.ini");
    ClearPathMacros();
}

TEST_F(SysProjectTest, FailedSaveKeepsTheOldFileAndUnknownNamesAreReported) {
    TTempFolder appTmp;
    // The program folders are global state: they are set up before the failing call, which writes
    // its log there, and released at the end.
    TSysWinDirs::SetBinDir(appTmp / "Tool/Binaries");
    ForceFolderPath(appTmp / "Tool/Binaries");
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Project", "", 0);

    // The final rename cannot replace a folder: the save raises and the folder stays.
    const std::string file = Tmp / "blocked.qvx";
    TPM pm(Root, "qvx-main.ini");
    TPM::TItem* item;
    ASSERT_TRUE(pm.Load(file, item));
    // Creates a folder under the project's own name, after Load has already taken that name as a
    // new file.
    WriteTextFile(file + "/inside.txt", "keep");
    EXPECT_THROW(item->Save(), eSysZipWriter);
    EXPECT_EQ(ReadTextFile(file + "/inside.txt"), "keep");

    try {
        pm.Save(Tmp / "notopen.qvx");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "unbekannter Dateiname \"" + Tmp / "notopen.qvx" + "\" im Projektmanager");
    }
    // The message is also written to a log file, followed by a line of 64 dashes.
    EXPECT_EQ(ReadTextFile(AppTempFile("ProjectManagerError.txt")),
              "unbekannter Dateiname \"" + Tmp / "notopen.qvx" + "\" im Projektmanager\r\n" +
                  std::string(64, '-') + "\r\n");
    TSysWinDirs::Release();
    ClearPathMacros();
}

TEST_F(SysProjectTest, EsmFileAndCompanionFolderBecomeOneContainer) {
    const std::string esm = Tmp / "old.esm";
    WriteTextFile(esm, "[Main]\r\n");
    WriteTextFile(Tmp / "old/a.txt", "a");
    WriteTextFile(Tmp / "old/sub/b.txt", "b");
    WriteTextFile(Tmp / "old/sub/deep/c.txt", "c");
    TPM pm(Root, "qvx-main.ini");
    TPM::TItem* item;
    ASSERT_TRUE(pm.Load(esm, item));
    EXPECT_EQ(item->Kind(), TPM::kEsm);
    // The .esm file is itself turned into a container under its old name. The companion folder is
    // gone afterwards, and its content, at every depth, is in the work folder.
    EXPECT_TRUE(TSysZipReader::IsZipFile(esm));
    EXPECT_FALSE(FolderExists(Tmp / "old"));
    EXPECT_EQ(ReadTextFile(item->WorkDir() + "/sub/deep/c.txt"), "c");
    ClearPathMacros();
}
