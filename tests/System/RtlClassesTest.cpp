// Tests of the string list and the streams.
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysRtti.h"

#include <filesystem>

namespace {
// Counts its own deletions, so ownership faults show as wrong counts.
struct TCounted : TObject {
    explicit TCounted(int& deleted) : Deleted(deleted) {}
    ~TCounted() override { ++Deleted; }
    int& Deleted;
};

std::vector<std::string> Lines(const TStringList& sl) {
    std::vector<std::string> out;
    for (const auto& item : sl) {
        out.push_back(item.S);
    }
    return out;
}
} // namespace

TEST(TStringList, SortedFindAndDuplicates) {
    TStringList sl;
    sl.SetSorted(true);
    for (const char* s : {"beta", "Alpha", "gamma", "ALPHA"}) {
        sl.Add(s);
    }
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    int index;
    EXPECT_TRUE(sl.Find("BETA", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(sl.Find("delta", index));
    EXPECT_EQ(index, 2);
    EXPECT_THROW(sl.Insert(0, "x"), EListError);

    sl.SetDuplicates(TDuplicates::dupAccept);
    sl.Add("alpha");
    EXPECT_EQ(sl.Count(), 4);
    EXPECT_EQ(sl.IndexOf("ALPHA"), 0);
    sl.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(sl.Add("Gamma"), EListError);

    sl.SetCaseSensitive(true);
    EXPECT_EQ(sl.IndexOf("BETA"), -1);
    EXPECT_EQ(sl[0], "Alpha");
}

TEST(TStringList, OwnedObjectsFreedOnceAndMovesKeepThem) {
    int deleted = 0;
    {
        TStringList sl(true);
        sl.AddObject("a", new TCounted(deleted));
        sl.AddObject("b", new TCounted(deleted));
        sl.AddObject("c", new TCounted(deleted));
        sl.Move(0, 2);
        sl.Exchange(0, 1);
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(Lines(sl), (std::vector<std::string>{"c", "b", "a"}));
        sl.Delete(1);
        EXPECT_EQ(deleted, 1);
        TObject* kept = sl.ExtractObject(0);
        sl.SetObject(1, new TCounted(deleted)); // replaces and frees "a"'s object
        EXPECT_EQ(deleted, 2);
        delete kept;
        EXPECT_EQ(deleted, 3);
        TStringList copy;
        copy.Assign(sl); // shares, does not own
    }
    EXPECT_EQ(deleted, 4);

    // A sorted owning list that ignores a duplicate does not take its object.
    TStringList sorted(true);
    sorted.SetSorted(true);
    sorted.AddObject("x", new TCounted(deleted));
    auto* rejected = new TCounted(deleted);
    sorted.AddObject("X", rejected);
    EXPECT_EQ(sorted.IndexOfObject(rejected), -1);
    delete rejected;
    EXPECT_EQ(deleted, 5);
    sorted.Clear();
    EXPECT_EQ(deleted, 6);
}

TEST(TStringList, NameValueLines) {
    TStringList sl;
    sl.SetText("Width=10\r\nname=Box\nflag\rempty=");
    EXPECT_EQ(sl.Count(), 4);
    EXPECT_EQ(sl.Values("NAME"), "Box");
    EXPECT_EQ(sl.Names(2), "");
    EXPECT_EQ(sl.ValueFromIndex(2), "");
    EXPECT_EQ(sl.IndexOfName("empty"), 3);
    sl.SetValues("width", "20");
    EXPECT_EQ(sl[0], "Width=20");
    sl.SetValues("Width", "");
    EXPECT_EQ(sl.IndexOfName("Width"), -1);
    sl.SetValues("New", "1");
    EXPECT_EQ(sl.Text(), "name=Box\r\nflag\r\nempty=\r\nNew=1\r\n");
}

TEST(TStringList, DelimitedText) {
    struct Case {
        const char* Text;
        bool Strict;
        std::vector<std::string> Items;
    };
    const Case cases[] = {
        {"a,b c,\"d,e\"", false, {"a", "b", "c", "d,e"}},
        {"a,b c,\"d,e\"", true, {"a", "b c", "d,e"}},
        {" \"say \"\"hi\"\"\" , x", false, {"say \"hi\"", "x"}},
        {"a,,b,", false, {"a", "", "b", ""}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        TStringList sl;
        sl.StrictDelimiter = c.Strict;
        sl.SetDelimitedText(c.Text);
        EXPECT_EQ(Lines(sl), c.Items) << c.Text;
    }
    TStringList sl;
    sl.SetText("a\nb c\nd,e\nq\"");
    EXPECT_EQ(sl.CommaText(), "a,\"b c\",\"d,e\",\"q\"\"\"");
    sl.Delimiter = ';';
    sl.StrictDelimiter = true;
    EXPECT_EQ(sl.DelimitedText(), "a;b c;d,e;\"q\"\"\"");
    sl.SetText("\n");
    EXPECT_EQ(sl.CommaText(), "\"\"");
}

TEST(TStringList, FileRoundTripInUtf8AndAnsiFallback) {
    TTempFolder tmp;
    TStringList sl;
    sl.SetText("Größe\nzwei");
    sl.SaveToFile(tmp / "a.txt");
    EXPECT_EQ(ReadTextFile(tmp / "a.txt"), "Größe\r\nzwei\r\n");
    WriteTextFile(tmp / "b.txt", "Gr\xF6\xDF"
                                 "e\n");
    TStringList back;
    back.LoadFromFile(tmp / "b.txt");
    EXPECT_EQ(back[0], "Größe");
    EXPECT_THROW(back.LoadFromFile(tmp / "missing.txt"), EFOpenError);
}

TEST(TStream, ShortReadsRaiseAndPositionsMove) {
    TMemoryStream ms;
    ms.WriteString("hello");
    EXPECT_EQ(ms.Position(), 5);
    ms.SetPosition(1);
    char buf[8] = {};
    ms.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "ell");
    EXPECT_THROW(ms.ReadBuffer(buf, 2), EReadError);
    ms.Seek(-2, TSeekOrigin::soEnd);
    EXPECT_EQ(ms.ReadRest(), "lo");
    ms.SetSize(2);
    EXPECT_EQ(ms.DataString(), "he");

    TTempFolder tmp;
    {
        TFileStream fs(tmp / "f.bin", fmCreate);
        fs.CopyFrom(ms, 0);
        fs.WriteString("!");
        EXPECT_EQ(fs.Size(), 3);
    }
    {
        TFileStream fs(tmp / "f.bin", fmOpenReadWrite);
        fs.Seek(0, TSeekOrigin::soEnd);
        fs.WriteString("?");
    }
    EXPECT_EQ(LoadFileBytes(tmp / "f.bin"), "he!?");
    TFileStream ro(tmp / "f.bin", fmOpenRead);
    EXPECT_THROW(ro.WriteBuffer("x", 1), EWriteError);
    EXPECT_THROW(TFileStream(tmp / "none/x", fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(tmp.Path(), fmOpenRead), EFOpenError);
}

TEST(SaveFileBytesAtomic, FailureKeepsOldFileAndLeavesNoTemporary) {
    TTempFolder tmp;
    WriteTextFile(tmp / "t.txt", "old");
    SaveFileBytesAtomic(tmp / "t.txt", "new");
    EXPECT_EQ(ReadTextFile(tmp / "t.txt"), "new");
    // A folder in the way of the rename: the save fails and nothing is lost or left behind.
    std::string dir = tmp / "d";
    WriteTextFile(dir + "/inner.txt", "x");
    EXPECT_THROW(SaveFileBytesAtomic(dir, "data"), EWriteError);
    EXPECT_EQ(ReadTextFile(dir + "/inner.txt"), "x");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST(TObject, ClassInfoChain) {
    TStringList sl;
    EXPECT_EQ(sl.ClassName(), "TStringList");
    EXPECT_EQ(sl.ClassType()->ClassParent()->Name(), "TObject");
    EXPECT_EQ(sl.ClassType()->ClassParent()->ClassParent(), nullptr);
}
