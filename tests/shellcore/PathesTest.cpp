// Tests of the directory settings: defaults on a fresh home, the path macros, the write order
// of OK and the reset question.
#include <gtest/gtest.h>

#include "Pathes.h"
#include "RtlClasses.h"
#include "ShellCoreTestSupport.h"
#include "SysRegistry.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace {
// Checks the directory settings through the static calls of the form's parameters, through a form
// object without a window, and through the text of the settings file. The stored section "Path"
// and the settings in memory are shared by the whole process, so both are cleared before and after
// each test. A test that needs a stored value writes it first, then calls ReadPathes, and only
// then fills the form's edits.
class Pathes : public testing::Test {
protected:
    void SetUp() override {
        AppSettings().EraseSection("Path");
        TPathFormParams::ClearPathes();
    }
    void TearDown() override {
        AppSettings().EraseSection("Path");
        TPathFormParams::ClearPathes();
    }
    // The keys of section "Path" in the order the settings file holds them.
    static std::vector<std::string> StoredKeys() {
        // Reads the raw file and not the settings object, because the order of the lines is what
        // the tests compare. Without any text no key comes out.
        std::vector<std::string> keys;
        std::string text;
        TryLoadFileBytes(AppSettings().StoreFileName(), text);
        bool inPath = false;
        for (const std::string& line : SplitLines(text)) {
            if (!line.empty() && line[0] == '[') {
                // Each header line sets the flag anew, so the keys of a section after "[Path]" are
                // not collected.
                inPath = line == "[Path]";
            } else if (inPath && line.find('=') != std::string::npos) {
                keys.push_back(line.substr(0, line.find('=')));
            }
        }
        return keys;
    }
    static std::vector<std::string> SplitLines(const std::string& Text) {
        std::vector<std::string> lines;
        size_t start = 0;
        // The bound includes the end of the text: "a\n" gives "a" and an empty last line, and an
        // empty text gives one empty line.
        while (start <= Text.size()) {
            size_t e = Text.find('\n', start);
            std::string l = Text.substr(start, e == std::string::npos ? e : e - start);
            // With a "\r" left at its end, "[Path]\r" would not match the header that StoredKeys
            // compares with.
            if (!l.empty() && l.back() == '\r') {
                l.pop_back();
            }
            lines.push_back(l);
            if (e == std::string::npos) {
                break;
            }
            start = e + 1;
        }
        return lines;
    }
};
} // namespace

TEST_F(Pathes, DefaultsOnAFreshHome) {
    EXPECT_EQ(PathSettings().DataPath, "") << "empty before ReadPathes";
    TPathFormParams::ReadPathes();
    const TPathSettings& p = PathSettings();
    EXPECT_EQ(p.DataPath, JoinPath(AppUserDir(), "Data"));
    EXPECT_EQ(p.SystemPath, JoinPath(AppDataDir(), "System"));
    EXPECT_EQ(p.CadOutPath, JoinPath(AppUserDir(), "CADOut"));
    EXPECT_EQ(p.CVarmelPath, JoinPath(AppUserDir(), "Varmel/CatiaV5"));
    EXPECT_EQ(p.UVarmelPath, JoinPath(AppUserDir(), "Varmel/UG"));
    EXPECT_EQ(p.Catia5RunPath,
              JoinPath(ProgramFilesFolder(), "Dassault Systemes/B12/Intel_a/Code/Bin"));
    EXPECT_EQ(p.UGRunPath, JoinPath(ProgramFilesFolder(), "EDS/Unigraphics NX 2.0/UGII"));
    EXPECT_EQ(p.FTPRunPath, JoinPath(ProgramFilesFolder(), "FTP"));
    EXPECT_EQ(p.FTPProg, "FTP");
    EXPECT_EQ(p.StepData, JoinPath(AppUserDir(), "Step_V5"));
    for (const TPathField& f : PathFields()) {
        // No default may be empty: substr(1, 1) throws on an empty string. A plain name such as
        // "FTP" passes, while the colon of "C:" would be caught as second character.
        const std::string v = f.Default();
        EXPECT_EQ(v.find('\\'), std::string::npos) << f.Key << " names a Windows path: " << v;
        EXPECT_NE(v.substr(1, 1), ":") << f.Key << " names a drive: " << v;
    }
    EXPECT_EQ(p.StepProg, "/usr/bin/freecadcmd");
    EXPECT_TRUE(StoredKeys().empty()) << "reading writes nothing";
    // After ReadPathes a leading data, system or output folder is replaced by its macro, and the
    // rest of the path is kept.
    EXPECT_EQ(FolderToMacroPath(JoinPath(p.DataPath, "a.qvx")), "$(Data)/a.qvx");
    EXPECT_EQ(FolderToMacroPath(JoinPath(p.SystemPath, "1.tpl")), "$(System)/1.tpl");
    EXPECT_EQ(FolderToMacroPath(JoinPath(p.CadOutPath, "x")), "$(CADOut)/x");
}

TEST_F(Pathes, StoredValuesWin) {
    AppSettings().WriteString("Path", "StepData", "/data/step/");
    TPathFormParams::ReadPathes();
    EXPECT_EQ(PathSettings().StepData, "/data/step/");
}

TEST_F(Pathes, OkWritesAllElevenInItsOrderAndTellsTheMainWindow) {
    TPathFormParams::ReadPathes();
    TPathFormParams form;
    form.FillEdits();
    EXPECT_EQ(form.EditText("eCATIA5Run"), PathSettings().Catia5RunPath);
    // This changes the edit only; the setting itself follows when Ok runs.
    form.SetEditText("eData", "/projects/");
    // Created directly before Ok, so that the single ticket expected below can only come from it.
    TTicketSpy spy;
    form.Ok();
    // Comparing whole vectors makes a changed order fail as well as a missing or an additional
    // key.
    EXPECT_EQ(StoredKeys(),
              (std::vector<std::string>{"DataPath", "CadOutPath", "UVarmelPath", "CVarmelPath",
                                        "Catia5RunPath", "UGRunPath", "SystemPath", "FTPRunPath",
                                        "FTPProg", "StepData", "StepProg"}));
    EXPECT_EQ(PathSettings().DataPath, "/projects/");
    EXPECT_EQ(AppSettings().ReadString("Path", "Catia5RunPath", "?"), PathSettings().Catia5RunPath);
    ASSERT_EQ(spy.Seen.size(), 1u);
    EXPECT_EQ(spy.Seen[0].Command, "cmd.DataChanged");
    EXPECT_EQ(spy.Seen[0].Params, "");
    EXPECT_EQ(spy.Seen[0].Data, nullptr);
    // DataPath is "/projects/" by now, but the macro still stands for the folder that ReadPathes
    // found, so this path comes back unchanged.
    EXPECT_EQ(FolderToMacroPath("/projects/a"), "/projects/a") << "macros are not registered again";
}

TEST_F(Pathes, DoubleClickTakesTheSelectedFolder) {
    TPathFormParams form;
    // ReadPathes is not called here, so the edits start from cleared settings. That is why the
    // refused edits below read as empty.
    form.FillEdits();
    EXPECT_TRUE(form.EditDoubleClick("eStepData", "/opt/step"));
    EXPECT_EQ(form.EditText("eStepData"), "/opt/step/");
    // The program edit gets the path of the program below the selected folder, where a folder edit
    // gets the folder with a closing delimiter.
    EXPECT_TRUE(form.EditDoubleClick("eStepProg", "/opt/FreeCAD"));
    EXPECT_EQ(form.EditText("eStepProg"), "/opt/FreeCAD/bin/freecadcmd");
    EXPECT_FALSE(form.EditDoubleClick("eFTP", "/opt"));
    EXPECT_EQ(form.EditText("eFTP"), "");
    EXPECT_FALSE(form.EditDoubleClick("eData", ""));
    EXPECT_EQ(form.EditText("eData"), "");
    EXPECT_THROW(form.EditText("eNone"), EAssertionFailed);
}

TEST_F(Pathes, ResetAsksFirst) {
    AppSettings().WriteString("Path", "FTPProg", "ncftp");
    TPathFormParams::ReadPathes();
    TPathFormParams form;
    form.FillEdits();
    TRecordingUiHook ui;
    TUiHookScope scope(ui);
    // One answer is queued per question: the No must leave both the edit and the stored value
    // alone.
    ui.Answers.push_back(IDNO);
    EXPECT_FALSE(form.ResetToDefaults());
    EXPECT_EQ(form.EditText("eFTP"), "ncftp");
    EXPECT_EQ(AppSettings().ReadString("Path", "FTPProg", "?"), "ncftp");
    ui.Answers.push_back(IDYES);
    EXPECT_TRUE(form.ResetToDefaults());
    EXPECT_EQ(form.EditText("eFTP"), "FTP");
    EXPECT_TRUE(StoredKeys().empty()) << "the section is erased";
    ASSERT_EQ(ui.Shown.size(), 2u);
    EXPECT_NE(ui.Shown[0].Text.find("Standardwerte zurückgesetzt\rSind Sie sicher ?"),
              std::string::npos);
}
