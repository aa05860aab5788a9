// Tests of the string-list helpers.
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "SysHelper.h"
#include "SysRtti.h"

// Exercises the string-list helpers on small lists and the file-stream factories in a temporary
// folder. The list tests fill a TStringList, run helpers on it and compare the lines that remain,
// so later expectations depend on the calls before them. Two small RTTI classes, one derived from
// the other, let the object test tell a class match from an unrelated TObject.
TEST(StringListHelpers, AddBannerPadsToTheWidth) {
    TStringList l;
    // The result is the index of the last line added: three lines, so 2.
    EXPECT_EQ(AddBanner(l, "Abc", 0), 2);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0], "-----------");
    EXPECT_EQ(l[1], "--- Abc ---");
    EXPECT_EQ(l[2], "-----------");

    TStringList w;
    AddBanner(w, "Abc", 20);
    // Dashes and blank take 4 characters on either side, so 20 - 8 leaves 12 for the text: 3 for
    // Abc and 9 blanks.
    EXPECT_EQ(w[1], "--- Abc" + std::string(9, ' ') + " ---");
    EXPECT_EQ(w[1].size(), 20u);
    EXPECT_EQ(w[0], std::string(20, '-'));

    TStringList u; // umlauts count as one character each
    AddBanner(u, "Größe", 0);
    EXPECT_EQ(u[0], std::string(13, '-'));
    EXPECT_EQ(u[1], "--- Größe ---");
}

TEST(StringListHelpers, LinesAndCleanUp) {
    TStringList l;
    EXPECT_EQ(AddFmt(l, "%s=%d", {"a", 5}), 0);
    AddDashLine(l, 0);
    AddChars(l, '=', 3);
    l.Add("  \t ");
    EXPECT_EQ(l[0], "a=5");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(LastString(l), "  \t ");
    DeleteBlankLines(l);
    // The empty line and the one of blanks and a tab both count as blank, which leaves a=5 and
    // ===.
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(LastString(l), "===");
    EXPECT_THROW(LastString(TStringList()), Exception);
}

TEST(StringListHelpers, ReverseKeepsTheMiddleLine) {
    TStringList l;
    l.SetCommaText("a,b,c");
    Reverse(l);
    EXPECT_EQ(l.CommaText(), "c,b,a");
}

TEST(StringListHelpers, TryGetValue) {
    TStringList l;
    l.Add("Name=Wert");
    std::string v = "old";
    EXPECT_TRUE(TryGetValue(l, "name", v));
    EXPECT_EQ(v, "Wert");
    EXPECT_FALSE(TryGetValue(l, "Missing", v));
    // A miss clears the value instead of leaving the earlier Wert in it.
    EXPECT_EQ(v, "");
    EXPECT_TRUE(HasName(l, "Name"));
}

namespace {
class TBase : public TObject {
    QV_CLASS(TBase, TObject)
};
class TDerived : public TBase {
    QV_CLASS(TDerived, TBase)
};
QV_RTTI_CLASS(SysHelperTest, TBase) {}
QV_RTTI_CLASS(SysHelperTest, TDerived) {}
} // namespace

TEST(StringListHelpers, DeleteObjectsOfClassTakesDerivedToo) {
    TStringList l(true);
    l.AddObject("base", new TBase);
    l.AddObject("plain", new TObject);
    l.AddObject("derived", new TDerived);
    l.Add("none");
    DeleteObjectsOfClass(l, TBase::StaticClass());
    EXPECT_EQ(l.CommaText(), "plain,none");
    FreeObjects(l);
    // Freeing the objects leaves null pointers behind, while both strings stay in the list.
    EXPECT_EQ(l.Objects(0), nullptr);
    EXPECT_EQ(l.Count(), 2);
}

TEST(FileStreams, SharedCreateTruncatesAndModeOpensAsGiven) {
    TTempFolder dir;
    const std::string file = dir / "daten.bin";
    WriteTextFile(file, "alter Inhalt");
    {
        auto created = FileStreamCreateShared(file, fmShareDenyWrite | 0x100); // high bits dropped
        EXPECT_EQ(created->Size(), 0);
        created->Write("neu", 3);
    }
    auto read = FileStreamCreateMode(file, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(read->Size(), 3);
    EXPECT_THROW(read->WriteBuffer("x", 1), Exception); // opened for reading only
    EXPECT_THROW(FileStreamCreateMode(dir / "fehlt.bin", fmOpenRead), Exception);
}
