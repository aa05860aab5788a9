// The CAD output window's core: captions by CAD system, no project, runs with lamp and
// buttons, a failing run, the search and the start of the CAD side.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "CADOutput.Form.h"
#include "CadOutTestSupport.h"
#include "Pathes.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"
#include "SysWin.Files.h"

namespace {
// Drives the output form through its handlers (FormShow, PlatformClick, StartClick, LinkClick, the
// search) and checks the captions, lamps and enabled flags they leave behind. Env() points the
// form's paths into the temporary folder of R, and its callbacks write into the fixture:
// PrepareExport counts calls and answers ListWritten, Wait records pauses instead of sleeping. A
// test changes the environment or ListWritten first and then calls FormShow, which takes the
// change up; StartClick and LinkClick build on that state. The closing tests leave the fixture
// aside and check path conversion and the program's defaults.
class CadOutWindow : public testing::Test {
protected:
    // Members are built in declaration order, so R.Tmp exists when Env() reads it. Prepared,
    // ListWritten and Waited come after F; the callbacks hold only this and must not be called
    // before the fixture is complete.
    CadOutWindow() : F(Env()) {}
    TCadOutEnvironment Env() {
        TCadOutEnvironment e;
        // The fixture does not create this file; its base name is what counts, as it returns in
        // out/Halter_A7CT5/Halter_A7.ct5.
        e.ProjectFile = R.Tmp / "prj/Halter_A7.qvx";
        e.CadOutPath = R.Tmp / "out";
        e.CVarmelPath = R.Tmp / "lib";
        e.UVarmelPath = R.Tmp / "lib";
        e.Catia5RunPath = R.Tmp / "catia";
        e.FTPRunPath = R.Tmp.Path();
        e.FTPProg = "FTP";
        // The link test reads what the script wrote directly after LinkClick, so the script must
        // have ended by then.
        e.WaitForLink = true;
        e.PrepareExport = [this] {
            ++Prepared;
            return ListWritten;
        };
        e.Wait = [this](int Ms) { Waited.push_back(Ms); };
        // The form has a setup of its own. Without this copy it would not look into the folder
        // where R.WriteList puts the element list.
        e.PrepareSetup = [this](TCadOutSetup& s) {
            const TCadOutSetup& r = R.Form.Setup();
            s.TempDir = r.TempDir;
            s.ResDir = r.ResDir;
            s.Version = r.Version;
            s.Articles = r.Articles;
        };
        return e;
    }
    TCadOutRig R;
    TCADOutFormParams F;
    int Prepared = 0;
    bool ListWritten = true;
    std::vector<int> Waited;
};

TEST_F(CadOutWindow, CaptionsOfBothCadSystems) {
    F.FormShow();
    EXPECT_EQ(Prepared, 1) << "the element list is asked for";
    // The slash binds tighter than the plus: the folder and the relative path are joined first,
    // then the title text goes in front.
    EXPECT_EQ(F.Caption, "CAD-Ausgabe Catia V5 " + R.Tmp / "out/Halter_A7.ct5");
    EXPECT_EQ(F.LinkCaption, "CATIA V5 starten");
    F.PlatformClick(true);
    EXPECT_EQ(F.LinkCaption, "Datei an AIX senden");
    EXPECT_TRUE(F.CatiaPanelVisible);
    EXPECT_TRUE(F.StartEnabled);
    // The extension selects the CAD system, but it takes effect with the next FormShow.
    F.Env().Extension = ".ugs";
    F.FormShow();
    EXPECT_EQ(F.CadSys, csUGNX2);
    EXPECT_FALSE(F.CatiaPanelVisible);
    EXPECT_FALSE(F.CatiaTreeVisible);
    EXPECT_EQ(F.LinkCaption, "Unigraphics V18.0 starten");
    EXPECT_EQ(F.Caption, "CAD-Ausgabe Unigraphics V18.0 " + R.Tmp / "out/Halter_A7.ugs");
}

TEST_F(CadOutWindow, NoProjectLeavesTheStartButtonsOff) {
    F.Env().ProjectFile.clear();
    F.FormShow();
    EXPECT_EQ(F.StatusText, "Kein Projekt geladen");
    EXPECT_FALSE(F.StartEnabled);
    // Emptied so that the next check proves StartClick reports the missing project itself and is
    // not reading the text left by FormShow.
    F.StatusText.clear();
    F.StartClick(false);
    EXPECT_EQ(F.StatusText, "Kein Projekt geladen");
    // A run pauses through Wait, so an empty list shows that none was started.
    EXPECT_TRUE(Waited.empty()) << "no run";
}

TEST_F(CadOutWindow, APartListThatWasNotWrittenStopsTheOutput) {
    ListWritten = false;
    F.FormShow();
    EXPECT_EQ(F.StatusText, "Die Bauteilliste konnte nicht geschrieben werden");
    EXPECT_FALSE(F.StartEnabled);
    F.StartClick(false);
    EXPECT_TRUE(Waited.empty()) << "no run on the last design's list";
    ListWritten = true;
    F.FormShow();
    EXPECT_TRUE(F.StartEnabled);
}

TEST_F(CadOutWindow, RunTurnsTheLampAndGivesTheButtonsBack) {
    R.WriteList({{{"Typ", "AD"}, {"Laenge", "1"}, {"Breite", "2"}, {"Hoehe", "3"}, {"CTra", "a"}},
                 {{"Typ", "KU"}, {"Durchm", "4"}, {"CTra", "b"}}});
    F.FormShow();
    F.StartClick(true);
    // Wait got 500 and then 1000; as the callback just records them, the test does not spend that
    // time.
    EXPECT_EQ(Waited, (std::vector<int>{500, 1000}));
    EXPECT_TRUE(F.StartEnabled);
    EXPECT_TRUE(F.LinkEnabled);
    EXPECT_EQ(F.Green, lampGreen);
    EXPECT_EQ(F.Red, lampOff);
    EXPECT_FALSE(F.StatusPage);
    EXPECT_TRUE(FileExists(R.Tmp / "out/Halter_A7CT5/Halter_A7.ct5"));
    EXPECT_TRUE(F.StatusText.empty());

    // Search without regard to case, then the next match, then nothing further.
    F.SearchTextChanged("ctra=");
    // Typing a search text is not enough for the next-match button; it needs a hit from
    // SearchClick.
    EXPECT_FALSE(F.WeitersuchenEnabled);
    F.SearchClick();
    ASSERT_GE(F.Selected, 0);
    EXPECT_EQ(F.Run().Lines()[static_cast<size_t>(F.Selected)], "Ctra=a");
    EXPECT_TRUE(F.WeitersuchenEnabled);
    F.WeitersuchenClick();
    EXPECT_EQ(F.Run().Lines()[static_cast<size_t>(F.Selected)], "Ctra=b");
    const int last = F.Selected;
    F.WeitersuchenClick();
    // After the last match the selection stays on it; it neither wraps to the first hit nor falls
    // back to -1.
    EXPECT_EQ(F.Selected, last);
    // Blanks only search for nothing.
    F.Selected = -1;
    F.SearchTextChanged("   ");
    EXPECT_TRUE(F.KeyPress('f', true));
    EXPECT_EQ(F.Selected, -1);
}

// A run that wrote no file, by a missing library or a file that cannot be written, ends red
// with nothing to start the CAD system on; the start buttons come back for another try.
TEST_F(CadOutWindow, RunWithoutAnOutputFileStaysRed) {
    const std::function<void()> cases[] = {
        [this] { std::filesystem::remove_all(R.Tmp / "lib"); },
        // a file where the output folder should be
        [this] { WriteTextFile(R.Tmp / "out/Halter_A7CT5", "x"); },
    };
    for (const auto& Break : cases) {
        F.FormShow();
        // Broken after FormShow, so the form has already enabled the start and the failure happens
        // inside the run.
        Break();
        F.StartClick(false);
        EXPECT_TRUE(F.StatusPage);
        EXPECT_FALSE(F.StatusText.empty());
        EXPECT_TRUE(F.StartEnabled);
        EXPECT_FALSE(F.LinkEnabled);
        EXPECT_EQ(F.Green, lampOff);
        EXPECT_EQ(F.Red, lampRed);
        EXPECT_FALSE(FileExists(R.Tmp / "out/Halter_A7CT5/Halter_A7.ct5"));
    }
}

TEST_F(CadOutWindow, StatusLinesShowTheStatusPage) {
    std::filesystem::remove_all(R.Tmp / "lib");
    F.FormShow();
    F.StartClick(false);
    EXPECT_TRUE(F.StatusPage);
    // The missing library gives one status line, so the summary counts 1.
    EXPECT_EQ(F.StatusText, "Status-/Fehlerbericht: 1 Zeile(n)");
}

TEST_F(CadOutWindow, LinkStartsTheScriptFromAnArgumentList) {
    ForceFolderPath(R.Tmp / "catia");
    const std::string script = R.Tmp / "catia/catstart.sh";
    // The script writes its arguments, each followed by a bar, into args.txt beside itself. One
    // path with one bar therefore proves a single argument; a path split at a blank would show
    // more bars.
    WriteTextFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
    chmod(script.c_str(), 0755);
    F.FormShow();
    F.LinkClick();
    EXPECT_EQ(ReadTextFile(R.Tmp / "catia/args.txt"), R.Tmp / "out/Halter_A7CT5/Halter_A7.ct5|");
    EXPECT_TRUE(F.StatusText.empty());
    F.PlatformClick(true); // the transfer program is not there
    F.LinkClick();
    // The closing quote and the rest of the message sit in the right operand of the slash, so they
    // are attached to the path as if part of the file name.
    EXPECT_EQ(F.StatusText, "\"" + R.Tmp / "FTP\" kann nicht gestartet werden");
}

TEST(CadOutPaths, SettingsOfTheOriginalPlatformBecomeLocalPaths) {
    EXPECT_EQ(CadLocalPath("C:\\Pelmar\\CatiaV5"), "/Pelmar/CatiaV5");
    // A path relative to a drive has no slash after the colon; it still becomes absolute, so
    // "K:Liste" gives "/Liste".
    EXPECT_EQ(CadLocalPath("K:Liste"), "/Liste");
    EXPECT_EQ(CadLocalPath("/home/x/lib"), "/home/x/lib");
}
} // namespace

// A fresh home: the CATIA side is the UNIX one, its library below the user's documents folder.
TEST(CadOutPaths, ProgramDefaultsOnAFreshHome) {
    TTestAppFolders Folders("CadOutDefaults");
    TPrivateRegistry Registry(Folders.Tmp / "config");
    // Read after the two redirections above, so the settings come from the empty home; ClearPathes
    // drops them at the end, before that home goes away.
    TPathFormParams::ReadPathes();
    TCadOutEnvironment e = CadOutEnvironmentOfProgram(".ct5");
    EXPECT_FALSE(e.SettingWin);
    EXPECT_TRUE(e.SettingUnix);
    EXPECT_EQ(e.CVarmelPath, JoinPath(AppUserDir(), "Varmel/CatiaV5"));
    // With the callback empty, FormShow asks for no element list, and the test needs no design.
    e.PrepareExport = nullptr;
    TCADOutFormParams F(e);
    F.FormShow();
    EXPECT_TRUE(F.Unix);
    EXPECT_EQ(F.LinkCaption, "Datei an AIX senden");
    TPathFormParams::ClearPathes();
}
