// Tests of the settings store: sections, typed values, string lists, errors and migration.
#include <gtest/gtest.h>

#include <filesystem>

#include "QvTestSupport.h"
#include "SysRegistry.h"
#include "SysUiHook.h"

namespace {

namespace fs = std::filesystem;

// Runs the settings store against real files in temporary folders and checks both what a reader
// gets back and the raw text on disk. Where persistence matters, the writing object ends its scope
// first and a second object opens the same file. The migration tests lay out neighbouring revision
// folders and answer the confirmation prompt through a recording hook, which also keeps each
// message shown. The main section below is a prefix that callers may put before a section name.
const std::string kMain = "\\Software\\Halvor\\Qv-Tessaro";

TEST(TSysRegistry, NormalizeSection) {
    TTempFolder dir;
    TSysRegistry reg(kMain, rkIniFile, dir / "Registry.ini");
    // Below the main section just the last part counts, so A\B becomes B, and the prefix is
    // matched without regard to case. A path outside the main section stays whole.
    struct TCase {
        const char* Section;
        const char* Expected;
    } cases[] = {{"\\Software\\Halvor\\Qv-Tessaro\\Project", "Project"},
                 {"\\SOFTWARE\\HALVOR\\QV-TESSARO\\A\\B", "B"},
                 {"Project", "Project"},
                 {"Other\\Sub", "Other\\Sub"}};
    for (const TCase& c : cases) {
        EXPECT_EQ(reg.NormalizeSection(c.Section), c.Expected) << c.Section;
    }
}

TEST(TSysRegistry, TypedValuesSurviveReopening) {
    TTempFolder dir;
    // The AppData folder does not exist yet; the first write has to create it.
    const std::string file = dir / "AppData/Registry.ini";
    {
        TSysRegistry reg(kMain, rkIniFile, file);
        EXPECT_EQ(reg.FileName(), file);
        // The full path is cut to Project, the name under which the section appears in the file.
        reg.WriteString(kMain + "\\Project", "LastFile", "/home/u/a b.qvx");
        reg.WriteInteger("View", "Zoom", -12);
        reg.WriteBool("View", "Grid", true);
        reg.WriteFloat("View", "Scale", 0.125);
        reg.WriteColor("View", "Back", clRed);
        reg.WriteString("Ä-Sektion", "Größe", "äöü");
    }
    const std::string text = ReadTextFile(file);
    EXPECT_NE(text.find("[Project]\r\nLastFile=/home/u/a b.qvx\r\n"), std::string::npos);
    EXPECT_NE(text.find("Grid=1\r\n"), std::string::npos);
    // A colour is stored by name, under a key with .Color appended; the raw write further down
    // uses that same key.
    EXPECT_NE(text.find("Back.Color=clRed\r\n"), std::string::npos);

    TSysRegistry reg(kMain, rkIniFile, file);
    EXPECT_EQ(reg.ReadString("project", "lastfile", ""), "/home/u/a b.qvx");
    EXPECT_EQ(reg.ReadInteger("View", "Zoom", 0), -12);
    EXPECT_EQ(reg.ReadIntegerDef("View", "Missing", 7), 7);
    EXPECT_TRUE(reg.ReadBool("View", "Grid", false));
    EXPECT_EQ(reg.ReadFloat("View", "Scale", 0), 0.125);
    EXPECT_EQ(reg.ReadColor("View", "Back", clBlue), clRed);
    EXPECT_EQ(reg.ReadColor("View", "Front", clBlue), clBlue);
    // Names match without regard to case for ASCII letters only: project finds Project, but a
    // small umlaut does not find the capital one.
    EXPECT_EQ(reg.ReadString("ä-sektion", "GRÖSSE", "x"), "x");
    EXPECT_EQ(reg.ReadString("Ä-Sektion", "Größe", ""), "äöü");
    reg.WriteString("View", "Zoom", "abc");
    // Text that is no integer gives the caller's default, not 0 and not an error.
    EXPECT_EQ(reg.ReadInteger("View", "Zoom", 3), 3);
    reg.WriteString("View", "Grid", "5"); // any integer but 0 reads as true
    EXPECT_TRUE(reg.ReadBool("View", "Grid", false));
    reg.WriteString("View", "Back.Color", "no colour");
    EXPECT_EQ(reg.ReadColor("View", "Back", clBlue), clBlue);
    reg.DeleteKey("View", "Zoom");
    EXPECT_FALSE(reg.ValueExists("View", "Zoom"));
    reg.EraseSection("View");
    EXPECT_FALSE(reg.ValueExists("View", "Grid"));
    EXPECT_EQ(reg.ReadString("Project", "LastFile", ""), "/home/u/a b.qvx");
}

TEST(TSysRegistry, ValuesReadBackAsWritten) {
    TTempFolder dir;
    const std::string file = dir / "Registry.ini";
    // These values would change if written bare: blanks at either end, quotes in various places,
    // an equals sign, a no-break space, a semicolon in front and the empty text.
    const char* const values[] = {"\"quoted\"",   "  padded  ",   " lead",   "trail\t",   "\"",
                                  "\"\"",         "\"open",       "close\"", "a \"b\" c", "x = y",
                                  "\xC2\xA0nbsp", "; no comment", "",        "plain"};
    {
        TSysRegistry reg(kMain, rkIniFile, file);
        int i = 0;
        for (const char* v : values) {
            reg.WriteString("Werte", "V" + std::to_string(i++), v);
        }
    }
    TSysRegistry back(kMain, rkIniFile, file);
    int i = 0;
    for (const char* v : values) {
        // The default differs from each value in the table, so a lost entry cannot pass as the
        // empty text.
        EXPECT_EQ(back.ReadString("Werte", "V" + std::to_string(i++), "<none>"), v);
    }
    // The line breaks on both sides make sure the whole line matches, without quotes around the
    // value.
    EXPECT_NE(ReadTextFile(file).find("\r\nV13=plain\r\n"), std::string::npos)
        << "a value that needs no quotes is written as it is";
    // A quoted value of a file written by hand reads without its quotes.
    WriteTextFile(file, "[Werte]\r\n  Name = \"  a b \"  \r\n");
    TSysRegistry hand(kMain, rkIniFile, file);
    // Blanks around the name, the equals sign and the quoted text are dropped; those inside the
    // quotes belong to the value.
    EXPECT_EQ(hand.ReadString("Werte", "Name", ""), "  a b ");
}

TEST(TSysRegistry, StringListsWithCount) {
    TTempFolder dir;
    TSysRegistry reg(kMain, rkIniFile, dir / "Registry.ini");
    TStringList list;
    list.SetText("a\nb\nc");
    reg.WriteStrings("Recent", list);
    list.SetText("x");
    reg.WriteStrings("Recent", list);
    // the entries of the longer list stay behind the new count
    EXPECT_EQ(reg.ReadString("Recent", "2", ""), "c");
    TStringList read;
    // The stored count of 1 ends the reading, so the leftover entries b and c are not returned.
    EXPECT_EQ(reg.ReadStrings("Recent", read), 1);
    EXPECT_EQ(read.Text(), "x\r\n");
    read.Add("stale");
    // A missing section gives 0 and empties the target, so old lines such as stale cannot be taken
    // for settings.
    EXPECT_EQ(reg.ReadStrings("NoSuchSection", read), 0);
    EXPECT_EQ(read.Count(), 0);
}

TEST(TSysRegistry, LineBreaksCannotForgeEntries) {
    TTempFolder dir;
    TSysRegistry reg(kMain, rkIniFile, dir / "Registry.ini");
    // Written as it is, this value would read back as a new section Other with an entry of its
    // own.
    EXPECT_THROW(reg.WriteString("S", "Name", "x\r\n[Other]\r\nKey=1"), TSysRegistry::eMinor);
    EXPECT_THROW(reg.WriteString("S", "A=B", "x"), TSysRegistry::eMinor);
    EXPECT_THROW(reg.WriteString("S]", "A", "x"), TSysRegistry::eMinor);
    // B6 is a continuation byte without a lead byte, so the text is not valid UTF-8.
    EXPECT_THROW(reg.WriteString("S", "A", "\xB6 no UTF-8"), TSysRegistry::eMinor);
    EXPECT_THROW(reg.WriteString("S", " A", "x"), TSysRegistry::eMinor) << "read back as \"A\"";
    EXPECT_THROW(reg.WriteString("S\xC2\xA0", "A", "x"), TSysRegistry::eMinor);
    // The checks come before any writing, so the refused calls have not even created the file.
    EXPECT_FALSE(fs::exists(dir / "Registry.ini"));
}

TEST(TSysRegistry, FailedRegistryWritesAreCollected) {
    TTempFolder dir;
    // a folder in place of the store file makes every save fail
    const std::string store = dir / "store";
    WriteTextFile(store + "/keep", "x");
    const std::string errors = dir / "RegistryErrors.txt";
    {
        TSysRegistry reg(kMain, rkRegistry, store);
        reg.SetErrorFileName(errors);
        // The error is recorded and still raised, so the caller learns of it at once.
        EXPECT_ANY_THROW(reg.WriteString(kMain + "\\Project", "Name", "v1"));
        ASSERT_NE(reg.Errors(), nullptr);
        // The first line names the main section; the failed write follows as the second.
        ASSERT_EQ(reg.Errors()->Count(), 2);
        EXPECT_EQ((*reg.Errors())[0], "MainSection=\"" + kMain + "\"");
        // A search limited to position 0 tests the beginning only; the system's error text behind
        // it may vary.
        EXPECT_EQ((*reg.Errors())[1].rfind("[Project] Name=\"v1\": ", 0), 0u);
        // The registry kind refuses to name a file, even though it was given a path here.
        EXPECT_THROW(reg.FileName(), EAssertionFailed);
    }
    TStringList lines;
    lines.LoadFromFile(errors);
    EXPECT_EQ(lines.Count(), 2);

    // the ini kind passes its errors on without collecting them
    TSysRegistry ini(kMain, rkIniFile, store);
    EXPECT_ANY_THROW(ini.WriteString("S", "A", "x"));
    EXPECT_EQ(ini.Errors(), nullptr);
}

class MigrationTest : public ::testing::Test {
protected:
    TTempFolder Dir;
    TRecordingUiHook Hook;
    // Declared after Hook and so destroyed before it; the scope refers to the hook and must not
    // outlive it.
    TUiHookScope Scope{Hook};
    std::string Target = Dir / "Tools/12350/AppData/Registry.ini";

    // Around the target revision 12350 lie two older ones and a later one. The nearest older,
    // 12345, is the one to be offered. The target itself has a Binaries folder but no settings
    // yet.
    void SetUp() override {
        WriteTextFile(Dir / "Tools/12345/AppData/Registry.ini", "[A]\r\nX=new\r\n");
        WriteTextFile(Dir / "Tools/12340/AppData/Registry.ini", "[A]\r\nX=old\r\n");
        WriteTextFile(Dir / "Tools/12360/AppData/Registry.ini", "[A]\r\nX=later\r\n");
        fs::create_directories(Dir / "Tools/12350/Binaries");
    }
};

TEST_F(MigrationTest, NoCopiesNothingAndAsksAgain) {
    // Answers are supplied ahead, because the prompt takes its reply from the hook instead of a
    // person.
    Hook.Answers = {IDNO};
    EXPECT_FALSE(TSysRegistry::CheckRegistryMigration(Target));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text, "Qv-Tessar settings from previous revision 12345 found.\r"
                                  "Copy settings to this new revision ?");
    EXPECT_EQ(Hook.Shown[0].Caption, "Confirmation required");
    EXPECT_EQ(Hook.Shown[0].Flags, unsigned(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
    EXPECT_FALSE(fs::exists(Target));
    Hook.Answers = {IDYES};
    EXPECT_TRUE(TSysRegistry::CheckRegistryMigration(Target));
    // The refusal was not remembered, so the second call showed the question again.
    EXPECT_EQ(Hook.Shown.size(), 2u);
    EXPECT_EQ(ReadTextFile(Target), "[A]\r\nX=new\r\n");
    // with a settings file in place nothing is asked
    EXPECT_FALSE(TSysRegistry::CheckRegistryMigration(Target));
    EXPECT_EQ(Hook.Shown.size(), 2u);
}

TEST_F(MigrationTest, RootsThatAreNoRevisionOfferNothing) {
    for (const std::string root : {"Tools/9999", "Tools/Tools", "Tools/10000"}) {
        // Puts settings for 9998 next to the root, so there is something to find and the missing
        // prompt is not due to an empty folder.
        WriteTextFile(Dir / (root + "/../9998/AppData/Registry.ini"), "x");
        EXPECT_FALSE(TSysRegistry::CheckRegistryMigration(Dir / (root + "/AppData/Registry.ini")));
    }
    // This path lacks the AppData level, so no revision folder can be derived from it.
    EXPECT_FALSE(TSysRegistry::CheckRegistryMigration(Dir / "NoAppFolder/Registry.ini"));
    EXPECT_TRUE(Hook.Shown.empty());
}

TEST(SettingsStore, KindFollowsTheRunMode) {
    // The mode is global to the process and is put back below so that other tests are not
    // affected.
    const int before = RegistryMode();
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    ChooseRegistryMode(TSysWinDirs::rmWindows);
    EXPECT_EQ(RegistryMode(), rkRegistry);
    ChooseRegistryMode(TSysWinDirs::rmPortable);
    EXPECT_EQ(RegistryMode(), rkIniFile);
    SetRegistryMode(before);
    // 3 is neither of the two kinds, and the constructor refuses it.
    EXPECT_THROW(TSysRegistry(kMain, 3, "x.ini"), EAssertionFailed);
}

} // namespace
