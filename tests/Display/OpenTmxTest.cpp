// Transformation files: the dictionary's keys and order, "tmxdict.xml", and the side files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OpenTmx.h"
#include "TestAppFolders.h"

namespace {
// The dictionary is reached through a global function and outlives a single test, so it is emptied
// before and after each one. Folders has to stay declared before Tmp, which is a reference into
// it.
class TOpenTmxTest : public testing::Test {
protected:
    void SetUp() override { GetTmxDict().Clear(); }
    void TearDown() override { GetTmxDict().Clear(); }
    static std::string Res(const std::string& Name) { return TTestAppFolders::Res(Name); }
    // Creates the item or reuses the one under that key, so a second call with the same key
    // overwrites the sequence. Whether the item existed before does not matter here and the result
    // is dropped.
    static void Put(const std::string& Key, const std::string& Seq) {
        TOpenTmxItem* item = nullptr;
        GetTmxDict().FindOrCreateItem(Key, item);
        item->SetTMSeq(Seq);
    }
    TTestAppFolders Folders{"Qv-Tessaro-Tmx"};
    TTempFolder& Tmp = Folders.Tmp;
};

TEST_F(TOpenTmxTest, KeysDifferingInCaseNameOneItem) {
    TOpenTmxItem::TDict& dict = GetTmxDict();
    TOpenTmxItem* a = nullptr;
    TOpenTmxItem* b = nullptr;
    // The result tells whether the item was already there: false means it was created by this
    // call, true below means it was found.
    EXPECT_FALSE(dict.FindOrCreateItem("4711a", a));
    a->SetTMSeq("RX90");
    EXPECT_TRUE(dict.FindOrCreateItem("4711A", b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(dict.Count(), 1);
    // The item was created as "4711a" but carries its key in upper case, which is why both
    // spellings meet.
    EXPECT_EQ(a->BaseArtNr(), "4711A");
    std::string seq;
    EXPECT_TRUE(dict.TryGetTmsViaLibName("4711a", seq));
    EXPECT_EQ(seq, "RX90");
    EXPECT_FALSE(dict.TryGetTmsViaLibName("4712", seq));
    // A failed lookup empties the output: seq still held "RX90" from the lookup before.
    EXPECT_EQ(seq, "");

    auto replaced = std::make_unique<TOpenTmxItem>();
    replaced->Init("4711a", "RZ90");
    // Add takes the item over. The pointers a and b belong to the replaced item and are not used
    // from here on.
    dict.Add(std::move(replaced));
    EXPECT_EQ(dict.Count(), 1) << "Add replaces under the same key";
    EXPECT_TRUE(dict.TryGetTmsViaLibName("4711A", seq));
    EXPECT_EQ(seq, "RZ90");
}

// The key is padded in front with zeros until its leading digits fill twelve places, so that
// comparing strings gives numeric order: 12 sorts before 0815. A key that starts with a letter
// gets all twelve zeros and so comes before both.
TEST_F(TOpenTmxTest, NumSortPutsLettersFirstThenTheNumericHead) {
    struct TCase {
        const char* Key;
        const char* Sort;
    } cases[] = {
        {"A1", "000000000000A1"},           // no digits: twelve zeros
        {"12", "000000000012"},             // two digits: ten zeros
        {"0815", "000000000815"},           // four digits: eight zeros
        {"1234567890123", "1234567890123"}, // more than twelve digits: none
        {"12X", "000000000012X"},
    };
    for (const TCase& c : cases) {
        TOpenTmxItem item;
        item.Init(c.Key, "");
        EXPECT_EQ(item.NumSort(), c.Sort) << c.Key;
    }
}

// The items go in as 0815, 12, a1 and must come out as A1, 12, 0815, so the file follows the sort
// key and not the order of insertion.
TEST_F(TOpenTmxTest, SavedFileIsSortedAndLoadsBack) {
    Put("0815", "RZ90");
    Put("12", "RX90 RZ90");
    Put("a1", "X10 \"Y\"");
    TOpenTmxItem::TmxSave();
    const std::string text = ReadTextFile(Res("tmxdict.xml"));
    const std::size_t start = text.find("<tmxdict>");
    // Has to stop the test here, since substr would throw on a position that was not found.
    ASSERT_NE(start, std::string::npos) << text;
    // Compared from the element on, byte for byte, including tabs, CR LF line ends, upper-case
    // keys and quotes written as &quot;.
    EXPECT_EQ(
        text.substr(start),
        "<tmxdict>\r\n"
        "\t\t<TOpenTmxItem.TDict Count=\"3\">\r\n"
        "\t\t\t<Item Class=\"OpenTmx.TOpenTmxItem\" FBaseArtNr=\"A1\" "
        "FTMSeq=\"X10 &quot;Y&quot;\" />\r\n"
        "\t\t\t<Item Class=\"OpenTmx.TOpenTmxItem\" FBaseArtNr=\"12\" FTMSeq=\"RX90 RZ90\" "
        "/>\r\n"
        "\t\t\t<Item Class=\"OpenTmx.TOpenTmxItem\" FBaseArtNr=\"0815\" FTMSeq=\"RZ90\" />\r\n"
        "\t\t</TOpenTmxItem.TDict>\r\n"
        "\t</tmxdict>\r\n"
        "</Root>");

    // Emptied first, so that what is found afterwards can only come from the file.
    GetTmxDict().Clear();
    TOpenTmxItem::TmxLoad();
    EXPECT_EQ(GetTmxDict().Count(), 3);
    std::string seq;
    EXPECT_TRUE(GetTmxDict().TryGetTmsViaLibName("A1", seq));
    EXPECT_EQ(seq, "X10 \"Y\"");
    TOpenTmxItem* item = nullptr;
    ASSERT_TRUE(GetTmxDict().TryGetValue("12", item));
    // The loaded sequence must also give the right matrix, not only the same text.
    EXPECT_EQ(item->Matrix().FTM, TMatrix4D("RX90 RZ90").FTM);
}

// After a failed load the dictionary holds 0815 and KEEP, which makes 2. The count stays the same
// in the second round because Put finds KEEP already there.
TEST_F(TOpenTmxTest, ItemsOfUnknownOrForeignClassesFailTheLoadAndKeepTheDictionary) {
    Put("0815", "RZ90");
    TOpenTmxItem::TmxSave();
    const std::string good = ReadTextFile(Res("tmxdict.xml"));
    for (const char* cls : {"OpenTmx.TNoSuchItem", "OpenFlexData.TOpenFlexBase"}) {
        std::string bad = good;
        // 20 is the length of "OpenTmx.TOpenTmxItem", so exactly the class name is exchanged and
        // the rest of the file stays well formed.
        bad.replace(bad.find("OpenTmx.TOpenTmxItem"), 20, cls);
        WriteTextFile(Res("tmxdict.xml"), bad);
        // KEEP exists only in memory and not in the file. A load that cleared the dictionary
        // before failing would lose it.
        Put("KEEP", "RX90");
        TOpenTmxItem::TmxLoad();
        EXPECT_EQ(GetTmxDict().Count(), 2) << cls;
        EXPECT_NE(XmlDocumentManager().ErrorText().find(std::string("no class \"") + cls + "\""),
                  std::string::npos)
            << XmlDocumentManager().ErrorText();
    }
}

// Outside the resource folder the sequence is the first line of a file beside the source, with the
// same name and the extension .tmx. An empty file or an empty first line still counts as found,
// with an empty sequence; only a missing file gives false.
TEST_F(TOpenTmxTest, SourceFilesOutsideTheResourcesReadTheirSideFile) {
    const std::string dir = Tmp / "project";
    ForceFolderPath(dir);
    struct TCase {
        const char* Why;
        const char* Side; // nullptr: no side file
        bool Found;
        const char* Seq;
    } cases[] = {
        {"no side file", nullptr, false, ""},
        {"empty file", "", true, ""},
        {"first line only", "RX90 RZ90\r\nRY45\r\n", true, "RX90 RZ90"},
        {"empty first line", "\r\nRZ90\r\n", true, ""},
        {"no line end", "Z5", true, "Z5"},
    };
    for (const TCase& c : cases) {
        const std::string stl = dir + "/piece.stl";
        // Removes what the previous case left, otherwise the case without a side file would find
        // one. Removing a file that does not exist is no error.
        std::filesystem::remove(dir + "/piece.tmx");
        if (c.Side) {
            WriteTextFile(dir + "/piece.tmx", c.Side);
        }
        // Starts with a value that no case expects, so a lookup that leaves the output untouched
        // is noticed, also when it returns false.
        std::string seq = "old";
        EXPECT_EQ(GetTmxDict().TryGetTmsViaSourceFN(stl, seq), c.Found) << c.Why;
        EXPECT_EQ(seq, c.Seq) << c.Why;
    }
    // The extension .wrl is replaced by .tmx. The line end is added when writing and taken off
    // again when reading.
    GetTmxDict().SetTmsViaSourceFN(dir + "/other.wrl", "RX90");
    EXPECT_EQ(ReadTextFile(dir + "/other.tmx"), "RX90\r\n");
    std::string seq;
    EXPECT_TRUE(GetTmxDict().TryGetTmsViaSourceFN(dir + "/other.wrl", seq));
    EXPECT_EQ(seq, "RX90");
    // Neither reading nor writing side files may leave items in the dictionary.
    EXPECT_EQ(GetTmxDict().Count(), 0);
}

TEST_F(TOpenTmxTest, SourceFilesInTheResourcesUseTheDictionaryOnly) {
    ForceFolderPath(Res("Flex"));
    WriteTextFile(Res("Flex/XY-0815.tmx"), "RZ90\r\n");
    std::string seq;
    EXPECT_FALSE(GetTmxDict().TryGetTmsViaSourceFN(Res("Flex/XY-0815.stl"), seq))
        << "a side file without a dictionary item gives nothing";
    EXPECT_EQ(seq, "");

    // The lower-case path leads to the key "XY-0815": folder and extension are dropped and the
    // case is evened out, so the lookup by the upper-case path finds it.
    GetTmxDict().SetTmsViaSourceFN(Res("Flex/xy-0815.stl"), "RX90");
    EXPECT_EQ(ReadTextFile(Res("Flex/XY-0815.tmx")), "RZ90\r\n") << "side file untouched";
    EXPECT_TRUE(GetTmxDict().TryGetTmsViaSourceFN(Res("Flex/XY-0815.stl"), seq));
    EXPECT_EQ(seq, "RX90");
    // Setting a sequence inside the resources writes tmxdict.xml at once; no call to TmxSave is
    // needed.
    EXPECT_NE(ReadTextFile(Res("tmxdict.xml")).find("FBaseArtNr=\"XY-0815\" FTMSeq=\"RX90\""),
              std::string::npos)
        << "the whole dictionary is saved";

    // A folder beside the resources whose name only starts like it is outside.
    const std::string beside = AppResDir() + "2";
    ForceFolderPath(beside);
    WriteTextFile(beside + "/XY-0815.tmx", "Z1");
    EXPECT_TRUE(GetTmxDict().TryGetTmsViaSourceFN(beside + "/XY-0815.stl", seq));
    EXPECT_EQ(seq, "Z1");
    // This folder lies beside the resource folder and not in it, so it is removed here explicitly.
    std::filesystem::remove_all(beside);
}

TEST_F(TOpenTmxTest, NamesAreFoundWithoutRegardToCaseButNeverOutsideTheFolder) {
    ForceFolderPath(Res("Flex"));
    WriteTextFile(Res("Flex/KL-12C3.stl"), "x");
    WriteTextFile(Res("secret.stl"), "x");
    // The result carries the name as it is spelled on disk, not as it was asked for. That matters
    // where the file system tells upper and lower case apart.
    EXPECT_EQ(FindFileNoCase(Res("Flex"), "kl-12c3.stl"), Res("Flex/KL-12C3.stl"));
    EXPECT_EQ(FindFileNoCase(Res("Flex"), "KL-12C3.stl"), Res("Flex/KL-12C3.stl"));
    EXPECT_EQ(FindFileNoCase(Res("Flex"), "KL-13.stl"), "");
    // "../secret.stl" does exist, so its empty result comes from refusing the name and not from a
    // missing file. Separators of both kinds, a drive prefix, the parent folder and the empty name
    // are all refused.
    for (const char* name : {"../secret.stl", "..", "a/b.stl", "a\\b.stl", "c:secret.stl", ""}) {
        EXPECT_EQ(FindFileNoCase(Res("Flex"), name), "") << name;
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
}
} // namespace
