// Tests of the dictionary: file form, lookup rules, saving and the installed translation hook.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "FLanguageManager.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"

namespace {

// Tests the translation dictionary from its CSV file up to the installed translation hook. The
// fixture writes a Windows-1252 file into a temporary folder and loads it, while the tests
// themselves compare UTF-8 text. Translate does more than look up: a text it does not know becomes
// a new entry and marks the dictionary as changed, which the saving tests build on. The last test
// goes through the global language manager instead of the fixture's dictionary.
const std::string Header = "\"State\";\"Native\";\"Deutsch\";\"English\";\"User\"\r\n";

class Dictionary : public ::testing::Test {
protected:
    TTempFolder Tmp;
    // Built from Tmp, so it has to be declared after it.
    std::string File = Tmp / "Qv-Tessaro.csv";
    TLanguageDictionary Dict;

    // Takes the rows in UTF-8 and stores them in the file's encoding; a test may pass a header of
    // its own to replace the usual five columns.
    void Load(const std::string& body, bool allowChanges = true,
              const std::string& header = Header) {
        WriteTextFile(File, Utf8ToWin1252(header + body));
        Dict.Initialize(File, allowChanges);
    }
    std::string Saved() { return Win1252ToUtf8(ReadTextFile(File)); }
};

TEST_F(Dictionary, LookupIgnoresWhiteSpaceBetweenWords) {
    Load("1;\"Datei öffnen\";\"Datei öffnen\";\"Open file\"\r\n");
    Dict.SetLanguage(lmEnglish);
    for (const char* text :
         {"Datei öffnen", "Datei  öffnen", " Datei\töffnen ", "Datei\r\nöffnen"}) {
        EXPECT_EQ(Dict.Translate(text), "Open file") << text;
    }
    // An unknown text would have been added, so a single entry shows that all four spellings met
    // the same key.
    EXPECT_EQ(Dict.List().size(), 1u);
}

// A key is the text with its white space trimmed and each run of it made one blank.
TEST(DictionaryKey, WhiteSpaceIsTrimmedAndRunsBecomeOneBlank) {
    // Some literals are split before the b because a hex escape takes every hex digit that
    // follows: \xA0b would be read as one escape.
    const std::pair<const char*, const char*> cases[] = {
        {"Datei öffnen", "Datei öffnen"}, // a key already
        {"", ""},
        {" \t ", ""},
        {" a", "a"},
        {"a ", "a"},
        {"a  b", "a b"},
        {"a\tb", "a b"},
        {"a\r\nb", "a b"},
        {"a\xC2\xA0"
         "b",
         "a b"}, // no-break space
        {"a\xE3\x80\x80"
         "b",
         "a b"}, // ideographic space
        {"a\xA0"
         "b",
         "a b"}, // a lone byte reads as its code point
        {"\xC3\xA4 \xC3\xB6", "\xC3\xA4 \xC3\xB6"},
    };
    for (auto& [text, key] : cases) {
        EXPECT_EQ(TLMDictionaryEntry::GetKeyStr(text), key) << text;
    }
}

TEST_F(Dictionary, TextsWithoutTwoLettersAreOnlyTrimmed) {
    Load("");
    Dict.SetLanguage(lmEnglish);
    EXPECT_EQ(Dict.Translate("  12: "), "12:");
    EXPECT_EQ(Dict.Translate(" Ä "), "Ä");
    EXPECT_EQ(Dict.Translate("x1"), "x1");
    EXPECT_TRUE(Dict.List().empty());
    // With two letters the text counts as translatable and is entered, while "12:", "Ä" and "x1"
    // above left the list empty.
    EXPECT_EQ(Dict.Translate(" ab "), "ab");
    ASSERT_EQ(Dict.List().size(), 1u);
    EXPECT_EQ(Dict.List()[0]->Native(), "ab");
    EXPECT_TRUE(Dict.Changed());
}

TEST_F(Dictionary, LanguageColumnsFallBack) {
    Load("1;\"Nur Englisch\";;\"Only English\"\r\n"
         "1;\"Nur Deutsch\";\"Nur Deutsch!\"\r\n"
         "1;\"Zwei Zeilen\";;\"Two¶lines\"\r\n"
         "1;\"Ohne\"\r\n");
    // No row has a User text, so each answer comes from the column that is filled: English for the
    // first, German for the second, and the trimmed native text for "Ohne".
    Dict.SetLanguage(lmUserDefined);
    EXPECT_EQ(Dict.Translate("Nur Englisch"), "Only English");
    EXPECT_EQ(Dict.Translate("Nur Deutsch"), "Nur Deutsch!");
    // The file writes a line break as ¶, and Translate returns it as a carriage return.
    EXPECT_EQ(Dict.Translate("Zwei Zeilen"), "Two\rlines");
    EXPECT_EQ(Dict.Translate("Ohne "), "Ohne");
    Dict.SetLanguage(lmNative);
    EXPECT_EQ(Dict.Translate("Nur Englisch"), "Nur Englisch");
}

TEST_F(Dictionary, HeaderWithoutSeparatorIsRefused) {
    WriteTextFile(File, "State Native German\r\n0 x y\r\n");
    // Caught by hand because the message is compared too; EXPECT_THROW would check only the type.
    try {
        Dict.Initialize(File, true);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "invalid dictionary file");
    }
    EXPECT_FALSE(Dict.Active());
    // An inactive dictionary still trims the text but records nothing.
    EXPECT_EQ(Dict.Translate(" Text "), "Text");
    EXPECT_TRUE(Dict.List().empty());
}

// While the error about a broken file waits for the user, other threads still translate.
TEST_F(Dictionary, LoadErrorIsShownOutsideTheLock) {
    struct THook : TRecordingUiHook {
        TLanguageDictionary* Dict = nullptr;
        // Kept as a member because the destructor of a future from std::async waits for its task.
        // A local one would hang ShowMessage if the task were waiting for a lock held by the
        // caller.
        std::future<std::string> Pending;
        bool TranslatedMeanwhile = false;
        int ShowMessage(const std::string& text, const std::string& caption,
                        unsigned flags) override {
            Pending = std::async(std::launch::async, [this] { return Dict->Translate(" Text "); });
            // If Initialize showed the message while holding the lock, the other thread could not
            // finish, the wait would run out after 2 seconds and the flag would stay false.
            TranslatedMeanwhile =
                Pending.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
            return TRecordingUiHook::ShowMessage(text, caption, flags);
        }
    } hook;
    hook.Dict = &Dict;
    TUiHookScope scope(hook);
    WriteTextFile(File, "State Native German\r\n");
    EXPECT_THROW(Dict.Initialize(File, true), Exception);
    ASSERT_EQ(hook.Shown.size(), 1u);
    EXPECT_TRUE(hook.TranslatedMeanwhile);
    EXPECT_EQ(hook.Pending.get(), "Text");
}

TEST_F(Dictionary, ShortHeaderLoadsNoEntriesButIsActive) {
    // With only two columns in the header the row is skipped, yet the dictionary is active and
    // takes up new texts.
    Load("1;\"Alt\";\"Alt\";\"Old\"\r\n", true, "\"State\";\"Native\"\r\n");
    EXPECT_TRUE(Dict.Active());
    EXPECT_TRUE(Dict.List().empty());
    EXPECT_EQ(Dict.Translate("Neu"), "Neu");
    EXPECT_EQ(Dict.List().size(), 1u);
}

TEST_F(Dictionary, SavedLinesAndHistoryCopy) {
    // The third row differs from the first only by a double blank, so both have the same key and
    // the first one stays.
    Load("0;\"Erster Text\";;\"First text\"\r\n"
         "2;\"Grau\";\"Grau\"\r\n"
         "1;\"Erster  Text\";\"doppelt\"\r\n"
         "0;\"Öl\";;\"Oil\"\r\n"
         "0;\"Ä\"\r\n");
    ASSERT_EQ(Dict.List().size(), 3u); // the duplicate and the bare umlaut are dropped
    Dict.SetLanguage(lmEnglish);
    EXPECT_EQ(Dict.Translate("Öl"), "Oil");
    EXPECT_EQ(Dict.Translate("Erster Text"), "First text");
    EXPECT_EQ(Dict.List()[0]->Status(), deChecked);
    Dict.Translate("Neuer \"Text\"");
    ASSERT_TRUE(Dict.SaveDictionary());
    // The two entries translated above went from state 0 to 1, "Grau" keeps its 2, and the new
    // text starts with 0. Quotes inside a field are doubled, and empty columns at the end of a row
    // are left out.
    EXPECT_EQ(Saved(), Header + "1;\"Erster Text\";;\"First text\"\r\n"
                                "2;\"Grau\";\"Grau\"\r\n"
                                "1;\"Öl\";;\"Oil\"\r\n"
                                "0;\"Neuer \"\"Text\"\"\"\r\n");
    EXPECT_FALSE(Dict.Changed());
    ASSERT_TRUE(std::filesystem::exists(Tmp / "History"));
    int copies = 0;
    for (auto& e : std::filesystem::directory_iterator(Tmp / "History")) {
        // The dropped duplicate is found only in the old file, so the copy must have been made
        // before saving wrote over it.
        EXPECT_NE(Win1252ToUtf8(ReadTextFile(e.path().string())).find("doppelt"),
                  std::string::npos);
        ++copies;
    }
    EXPECT_EQ(copies, 1);
}

TEST_F(Dictionary, SavingNeedsAllowedChanges) {
    Load("1;\"Text\";\"Text\"\r\n", false);
    // Without allowed changes the new text is still entered and marked as a change; only writing
    // the file is refused.
    Dict.Translate("Noch ein Text");
    EXPECT_TRUE(Dict.Changed());
    EXPECT_FALSE(Dict.SaveDictionary());
    EXPECT_EQ(Saved(), Header + "1;\"Text\";\"Text\"\r\n");
}

TEST_F(Dictionary, FailedSaveKeepsTheChangeMark) {
    Load("1;\"Text\";\"Text\"\r\n");
    Dict.Translate("Noch ein Text");
    // a folder in the file's place cannot be written over
    std::filesystem::remove(File);
    std::filesystem::create_directory(File);
    EXPECT_FALSE(Dict.SaveDictionary());
    EXPECT_TRUE(Dict.Changed());
    std::filesystem::remove(File);
    // The entry and its mark outlived the failed attempt, so a second call saves it, even though
    // no old file is there now.
    EXPECT_TRUE(Dict.SaveDictionary());
    EXPECT_FALSE(Dict.Changed());
    EXPECT_NE(Saved().find("Noch ein Text"), std::string::npos);
}

TEST_F(Dictionary, EntryViewsOfLineBreaksAndBlanks) {
    Load("1;\"Zwei¶Zeilen\"\r\n");
    TLMDictionaryEntry& e = *Dict.List()[0];
    // One stored text has three forms: ¶ alone for viewing, a carriage return for translating, and
    // both together for editing.
    EXPECT_EQ(e.ViewItems(lmNative), "Zwei¶Zeilen");
    EXPECT_EQ(e.TransItems(lmNative), "Zwei\rZeilen");
    EXPECT_EQ(e.EditItems(lmNative), "Zwei¶\rZeilen");
    // The edit form shows blanks as middle dots. Reading it back turns the dot into a blank, and ¶
    // with its line break into a single ¶.
    e.SetEditItems(lmEnglish, "Two·words¶\r\nline");
    EXPECT_EQ(e.ViewItems(lmEnglish), "Two words¶line");
    e.SetTransItems(lmGerman, "a\r\nb");
    EXPECT_EQ(e.ViewItems(lmGerman), "a¶b");
    // German comes before English in the row, whatever order they were set in.
    EXPECT_EQ(e.Text(), "1;\"Zwei¶Zeilen\";\"a¶b\";\"Two words¶line\"");
    e.SetStatus(deGrayed);
    Dict.Delete(&e);
    EXPECT_TRUE(Dict.List().empty());
}

TEST_F(Dictionary, TranslateFromManyThreads) {
    Load("");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) {
                // The 800 calls ask for only 200 different texts, 100 numbers times 2 endings,
                // each 4 times. An unguarded lookup and insert could enter a text twice.
                Dict.Translate("Text " + std::to_string(i % 100) + " von " + std::to_string(t % 2));
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(Dict.List().size(), 200u);
}

TEST_F(Dictionary, ManagerAndInstalledHook) {
    // Without a manager the text comes back untouched, outer blanks included; the same call below
    // returns the translation.
    EXPECT_EQ(TranslateText("  Speichern "), "  Speichern ");
    const std::string content = Utf8ToWin1252(Header + "1;\"Speichern\";;\"Save\"\r\n"
                                                       "1;\"%d Dateien\";;\"%s files\"\r\n");
    WriteTextFile(File, content);
    SetDictionaryFileName(File);
    int changed = 0;
    TLanguageManager::Initialize("lmEnglish", false, [&](TLanguageManager&) { ++changed; });
    // Setting the first language does not count as a change; only the later SetLanguage calls
    // back.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(TranslateText("  Speichern "), "Save");
    // a translation that does not fit the arguments gives way to the original text
    EXPECT_EQ(TranslateFormat("%d Dateien", {3}), "3 Dateien");
    GetLanguageManager()->SetLanguage(lmNative);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(TranslateText("Speichern"), "Speichern");
    TranslateText("Ein neuer Text");
    // Changes were not allowed at Initialize, so the answer is mrNo despite the new text, and the
    // file keeps its exact bytes.
    EXPECT_EQ(GetLanguageManager()->AskSaveDictionary(), mrNo);
    EXPECT_EQ(ReadTextFile(File), content);
    // the module's end takes the manager away again
    FLanguageManagerFinalize();
    // Starting the module again does not bring a manager back by itself.
    FLanguageManagerInitialize();
    EXPECT_FALSE(LanguageManagerExists());
}

} // namespace
