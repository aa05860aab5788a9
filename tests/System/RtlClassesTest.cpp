// Tests of the string list and the streams.
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysRtti.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace {
// Counts its own deletions, so ownership faults show as wrong counts.
struct TCounted : TObject {
    explicit TCounted(int& deleted) : Deleted(deleted) {}
    ~TCounted() override { ++Deleted; }
    // A reference, so the counter in the test must outlive every object that reports to it.
    int& Deleted;
};

// Copies the strings in list order, so that a whole list can be compared at once.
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
    // Comparison ignores case by default, so "ALPHA" counts as a duplicate of "Alpha" and is
    // dropped silently.
    EXPECT_EQ(Lines(sl), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    int index;
    EXPECT_TRUE(sl.Find("BETA", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(sl.Find("delta", index));
    // A failed search still yields the place where the string would go: "delta" belongs between
    // "beta" and "gamma", at 2.
    EXPECT_EQ(index, 2);
    // Inserting at a chosen index could break the order, so a sorted list refuses it.
    EXPECT_THROW(sl.Insert(0, "x"), EListError);

    sl.SetDuplicates(TDuplicates::dupAccept);
    sl.Add("alpha");
    EXPECT_EQ(sl.Count(), 4);
    // "Alpha" and "alpha" are now equal neighbours, and the search must give the first of them.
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
        // Moving turns a, b, c into b, c, a; the exchange then makes it c, b, a. Neither may free
        // an object.
        sl.Move(0, 2);
        sl.Exchange(0, 1);
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(Lines(sl), (std::vector<std::string>{"c", "b", "a"}));
        sl.Delete(1);
        EXPECT_EQ(deleted, 1);
        // Hands the object of "c" to the caller but keeps the line, so "a" is still at index 1
        // below.
        TObject* kept = sl.ExtractObject(0);
        sl.SetObject(1, new TCounted(deleted)); // replaces and frees "a"'s object
        EXPECT_EQ(deleted, 2);
        delete kept;
        EXPECT_EQ(deleted, 3);
        TStringList copy;
        copy.Assign(sl); // shares, does not own
    }
    // Only the replacement object on "a" was left to free. Had the copy owned it too, it would
    // have been deleted twice.
    EXPECT_EQ(deleted, 4);

    // A sorted owning list that ignores a duplicate does not take its object.
    TStringList sorted(true);
    sorted.SetSorted(true);
    sorted.AddObject("x", new TCounted(deleted));
    auto* rejected = new TCounted(deleted);
    sorted.AddObject("X", rejected);
    EXPECT_EQ(sorted.IndexOfObject(rejected), -1);
    // The list did not take the object, so it is still the caller's to delete.
    delete rejected;
    EXPECT_EQ(deleted, 5);
    sorted.Clear();
    EXPECT_EQ(deleted, 6);
}

TEST(TStringList, NameValueLines) {
    TStringList sl;
    sl.SetText("Width=10\r\nname=Box\nflag\rempty=");
    // CR LF, a lone LF and a lone CR each end a line, which makes four lines.
    EXPECT_EQ(sl.Count(), 4);
    EXPECT_EQ(sl.Values("NAME"), "Box");
    // A line without an equals sign has neither a name nor a value; both come back empty.
    EXPECT_EQ(sl.Names(2), "");
    EXPECT_EQ(sl.ValueFromIndex(2), "");
    EXPECT_EQ(sl.IndexOfName("empty"), 3);
    // The name is matched without regard to case, and the line keeps its own spelling, "Width".
    sl.SetValues("width", "20");
    EXPECT_EQ(sl[0], "Width=20");
    // Setting an empty value removes the line, unlike "empty=", which was read from text and
    // stays.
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
    // Without the strict setting blanks separate items as well, so "b c" splits in two unless
    // quoted. Inside quotes a doubled quote stands for one. A separator at the end adds an empty
    // last item, but an empty text gives no items at all.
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
    // Items holding a blank, a comma or a quote are put in quotes, and a quote inside them is
    // doubled.
    EXPECT_EQ(sl.CommaText(), "a,\"b c\",\"d,e\",\"q\"\"\"");
    sl.Delimiter = ';';
    sl.StrictDelimiter = true;
    // With a strict semicolon, blanks and commas are ordinary characters, so only the item with
    // the quote still needs quoting.
    EXPECT_EQ(sl.DelimitedText(), "a;b c;d,e;\"q\"\"\"");
    sl.SetText("\n");
    // A single empty line is written as a pair of quotes, as a bare empty text would read back as
    // no items.
    EXPECT_EQ(sl.CommaText(), "\"\"");
}

TEST(TStringList, FileRoundTripInUtf8AndAnsiFallback) {
    TTempFolder tmp;
    TStringList sl;
    sl.SetText("Größe\nzwei");
    sl.SaveToFile(tmp / "a.txt");
    EXPECT_EQ(ReadTextFile(tmp / "a.txt"), "Größe\r\nzwei\r\n");
    // The bytes F6 and DF do not form valid UTF-8 here, which forces the ANSI reading. The literal
    // is split because the hex escape would otherwise take in the following "e".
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
    // The position is 1 + 3 = 4 of 5, so one byte is left and a request for two must raise.
    EXPECT_THROW(ms.ReadBuffer(buf, 2), EReadError);
    // Seeking from the end makes the next read independent of where the failed one left the
    // position.
    ms.Seek(-2, TSeekOrigin::soEnd);
    EXPECT_EQ(ms.ReadRest(), "lo");
    ms.SetSize(2);
    EXPECT_EQ(ms.DataString(), "he");
    // grown for bytes written over at once: what was there stays
    ms.SetSizeForOverwrite(4);
    // Only the first two bytes are compared, since the added ones have no defined content until
    // they are written.
    EXPECT_EQ(ms.DataString().substr(0, 2), "he");
    ms.SetPosition(2);
    ms.WriteString("!?");
    EXPECT_EQ(ms.DataString(), "he!?");
    ms.SetSize(2);

    TTempFolder tmp;
    {
        TFileStream fs(tmp / "f.bin", fmCreate);
        // A count of 0 copies the whole source from its start, wherever it stands: two bytes, and
        // the "!" makes three.
        fs.CopyFrom(ms, 0);
        fs.WriteString("!");
        EXPECT_EQ(fs.Size(), 3);
    }
    {
        // This mode keeps the existing content, so the append has to seek to the end first.
        TFileStream fs(tmp / "f.bin", fmOpenReadWrite);
        fs.Seek(0, TSeekOrigin::soEnd);
        fs.WriteString("?");
    }
    EXPECT_EQ(LoadFileBytes(tmp / "f.bin"), "he!?");
    TFileStream ro(tmp / "f.bin", fmOpenRead);
    // The refusal has to come from the write call itself, not later when a buffer is written out.
    EXPECT_THROW(ro.WriteBuffer("x", 1), EWriteError);
    EXPECT_THROW(TFileStream(tmp / "none/x", fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(tmp.Path(), fmOpenRead), EFOpenError);
}

// ---- buffered file streams: every step checked against a memory stream ----

// One step on a stream: w/r count bytes, s offset from origin B (0 start, 1 current, 2 end),
// z new size, f flush.
struct TStreamStep {
    char Kind;
    int64_t A = 0;
    int B = 0;
};

// Taken from the class, so the cases keep crossing the real buffer edge if its size changes.
constexpr int64_t Buf = TFileStream::BufferSize;

// Runs the steps on a file stream and a memory stream side by side; every result, position and
// size must agree, and so must the bytes in the end.
testing::AssertionResult SameAsMemory(const std::string& file,
                                      const std::vector<TStreamStep>& steps) {
    TMemoryStream model;
    // Written bytes count up from 1 and wrap after 255, so shifted or stale bytes show. Starting
    // at 1 also sets the first ones apart from zero filling.
    uint8_t next = 1;
    {
        TFileStream fs(file, fmCreate);
        for (size_t i = 0; i < steps.size(); ++i) {
            const TStreamStep& st = steps[i];
            int64_t got = 0, want = 0;
            std::string gotBytes, wantBytes;
            switch (st.Kind) {
            case 'w': {
                std::string bytes(static_cast<size_t>(st.A), '\0');
                for (char& c : bytes) {
                    c = static_cast<char>(next++);
                }
                got = fs.Write(bytes.data(), st.A);
                want = model.Write(bytes.data(), st.A);
                break;
            }
            case 'r':
                gotBytes.resize(static_cast<size_t>(st.A));
                wantBytes.resize(static_cast<size_t>(st.A));
                got = fs.Read(gotBytes.data(), st.A);
                want = model.Read(wantBytes.data(), st.A);
                // Cut to what was really read, so that a short read compares only its own bytes;
                // the maximum guards the resize against a negative result.
                gotBytes.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
                wantBytes.resize(static_cast<size_t>(std::max<int64_t>(want, 0)));
                break;
            case 's': {
                auto origin = static_cast<TSeekOrigin>(st.B);
                got = fs.Seek(st.A, origin);
                // The base is taken before the model moves. At position 22, a seek by -30 from the
                // current position aims at -8: the file must answer -1, and the model is left
                // alone so that both positions still agree.
                int64_t base = st.B == 0 ? 0 : st.B == 1 ? model.Position() : model.Size();
                // a file refuses a seek before its start (a memory stream stops at 0)
                want = base + st.A < 0 ? -1 : model.Seek(st.A, origin);
                break;
            }
            case 'z':
                fs.SetSize(st.A);
                model.SetSize(st.A);
                break;
            case 'f':
                // The model has nothing to flush; results stay 0 on both sides, and the check
                // below proves that position and size did not change.
                fs.Flush();
                break;
            }
            // Checked after each step, so a failure names the first step that diverges rather than
            // a later effect.
            if (got != want || gotBytes != wantBytes || fs.Position() != model.Position() ||
                fs.Size() != model.Size()) {
                return testing::AssertionFailure()
                       << "step " << i << " (" << st.Kind << " " << st.A << " " << st.B
                       << "): result " << got << " / " << want << ", position " << fs.Position()
                       << " / " << model.Position() << ", size " << fs.Size() << " / "
                       << model.Size() << (gotBytes != wantBytes ? ", other bytes" : "");
            }
        }
    } // the pending writes reach the file as the stream goes
    // Compared only after the file stream is gone, because its last writes may still be buffered
    // until then.
    if (LoadFileBytes(file) != model.DataString()) {
        return testing::AssertionFailure() << "the file holds other bytes than the model";
    }
    return testing::AssertionSuccess();
}

TEST(TFileStream, MixedReadsWritesAndSeeksKeepPositionAndBytes) {
    struct TCase {
        const char* Name;
        std::vector<TStreamStep> Steps;
    };
    // Offsets and origins left out are 0, so {'s', 0} goes to the start. In the case of small
    // writes across the buffer's end, Buf - 1, 2 and 5 bytes give a size of Buf + 6; from Buf - 3,
    // a read of 10 gets just 9.
    const TCase cases[] = {
        {"read back what is still in the write buffer",
         {{'w', 10}, {'s', 0}, {'r', 5}, {'w', 3}, {'s', 0}, {'r', 20}}},
        {"small writes across the buffer's end",
         {{'w', Buf - 1}, {'w', 2}, {'w', 5}, {'s', Buf - 3}, {'r', 10}}},
        {"a large write, then reads and a write inside it",
         {{'w', 3 * Buf + 5}, {'s', Buf / 2}, {'r', 7}, {'w', 1}, {'s', 0}, {'r', 4 * Buf}}},
        {"a write inside the read buffer replaces its bytes",
         {{'w', 2 * Buf}, {'s', 0}, {'r', 10}, {'w', 4}, {'s', 8}, {'r', 8}, {'r', Buf}}},
        {"a seek past the end, then a write leaves zeros between",
         {{'w', 3}, {'s', 100}, {'w', 5}, {'s', 0}, {'r', 200}}},
        {"seek from the end counts pending writes",
         {{'w', 20}, {'s', -5, 2}, {'r', 5}, {'w', 2}, {'s', -30, 1}, {'r', 40}}},
        {"a seek before the start fails and keeps the position",
         {{'w', 8}, {'s', -3, 1}, {'r', 2}}},
        {"shrinking under buffered writes and reads",
         {{'w', 100}, {'z', 50}, {'r', 10}, {'s', 0}, {'r', 20}, {'z', 5}, {'r', 10}, {'w', 3}}},
        {"growing gives zeros",
         {{'w', 10}, {'z', Buf + 7}, {'s', 0, 2}, {'r', 1}, {'s', 5}, {'r', Buf + 10}}},
        {"reads at and past the end give nothing",
         {{'w', 5}, {'r', 3}, {'s', 2}, {'r', 10}, {'s', 9}, {'r', 1}, {'w', 1}}},
        {"flush in the middle changes nothing",
         {{'w', 7}, {'f'}, {'s', 3}, {'w', 2}, {'f'}, {'r', 10}, {'s', 0}, {'r', 10}}},
        {"reads of exactly the buffer size",
         {{'w', 3 * Buf}, {'s', 1}, {'r', Buf}, {'r', Buf - 1}, {'r', 1}, {'r', Buf}}},
    };
    TTempFolder tmp;
    for (const TCase& c : cases) {
        // The cases share one file name; creating the file empties it, so each starts from
        // nothing, like its model.
        EXPECT_TRUE(SameAsMemory(tmp / "case.bin", c.Steps)) << c.Name;
    }
    // and a long walk of steps of every kind, with sizes about the buffer's
    std::mt19937 random(46);
    // The sizes sit on both sides of the buffer's edge, where buffered and direct access are most
    // likely to differ.
    const int64_t sizes[] = {0, 1, 2, 7, 100, Buf - 1, Buf, Buf + 1, 2 * Buf + 3};
    std::vector<TStreamStep> walk;
    for (int i = 0; i < 3000; ++i) {
        int64_t size = sizes[random() % std::size(sizes)];
        // The seed is fixed and the raw numbers are used without a distribution, so the walk is
        // the same on every run and a reported step can be found again. Of ten draws, three write,
        // three read, two seek and one resizes.
        switch (random() % 10) {
        case 0:
        case 1:
        case 2:
            walk.push_back({'w', size});
            break;
        case 3:
        case 4:
        case 5:
            walk.push_back({'r', size});
            break;
        case 6:
        case 7:
            // Offsets run from -Buf to 3 * Buf - 1, so some seeks are refused and some go past the
            // end. The cast comes before the subtraction, which would wrap around in unsigned
            // arithmetic.
            walk.push_back({'s', static_cast<int64_t>(random() % (4 * Buf)) - Buf,
                            static_cast<int>(random() % 3)});
            break;
        case 8:
            walk.push_back({'z', static_cast<int64_t>(random() % (3 * Buf))});
            break;
        default:
            walk.push_back({'s', 0, 1});
        }
    }
    EXPECT_TRUE(SameAsMemory(tmp / "walk.bin", walk));
}

TEST(TFileStream, OtherStreamsSeeTheFileAsItIs) {
    TTempFolder tmp;
    std::string file = tmp / "grow.bin";
    TFileStream writer(file, fmCreate);
    writer.WriteString("01234");
    // Puts the bytes into the file; until then only the writer knows of them.
    writer.Flush();
    TFileStream reader(file, fmOpenRead);
    EXPECT_EQ(reader.Size(), 5);
    char buf[16] = {};
    EXPECT_EQ(reader.Read(buf, 16), 5);
    // the file grows under the reader, which reads on to the new end
    writer.WriteString("56789");
    writer.Flush();
    // The reader already stood at the old end, so it must ask the file again instead of trusting
    // what it saw before.
    EXPECT_EQ(reader.Read(buf, 16), 5);
    EXPECT_EQ(std::string(buf, 5), "56789");
    EXPECT_EQ(reader.Size(), 10);
    // a reader opened on written but not yet flushed data sees the file as it was
    writer.WriteString("ab");
    EXPECT_EQ(TFileStream(file, fmOpenRead).Size(), 10);
    // The writer counts its two pending bytes, 10 + 2, while a new reader still finds 10.
    EXPECT_EQ(writer.Size(), 12);
}

// TryLoadFileBytes reads what LoadFileBytes reads, and says false where that raises.
TEST(TryLoadFileBytes, GivesTheBytesOrFalseLikeLoadFileBytes) {
    TTempFolder tmp;
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // The pattern repeats every 251 bytes, which does not line up with blocks of a power of
        // two, so a misplaced block would show.
        big[i] = static_cast<char>(i * 7 % 251);
    }
    WriteTextFile(tmp / "empty.bin", "");
    WriteTextFile(tmp / "big.bin", big);
    WriteTextFile(tmp / "d/inner.txt", "x");
    const std::pair<std::string, bool> cases[] = {{tmp / "empty.bin", true},
                                                  {tmp / "big.bin", true},
                                                  {tmp / "d", false},
                                                  {tmp / "missing.bin", false},
                                                  {tmp / "d/inner.txt/x", false}};
    for (const auto& [file, readable] : cases) {
        // Filled beforehand to prove that a failed load empties the string instead of leaving old
        // content in it.
        std::string bytes = "left over";
        ASSERT_EQ(TryLoadFileBytes(file, bytes), readable) << file;
        EXPECT_EQ(bytes, readable ? LoadFileBytes(file) : "") << file;
        if (!readable) {
            EXPECT_THROW(LoadFileBytes(file), EStreamError) << file;
        }
    }
}

// The memo answers as a reading of the file would, whatever happened to the file since it was
// last asked; a stamp it keeps (here from a clock ahead of the files' times) may spare the
// reading only while nothing touched the file.
TEST(TFileBytesMemo, AnswersAsAReadingWould) {
    TTempFolder tmp;
    const std::string file = tmp / "f.ini";
    WriteTextFile(file, "abc");
    WriteTextFile(tmp / "d/inner.txt", "x");
    for (const bool settled : {false, true}) {
        // The 64-bit literal matters: shifting a plain int by 40 would be undefined.
        TFileBytesMemo memo(settled ? std::function<int64_t()>([] { return int64_t{1} << 40; })
                                    : nullptr);
        // The previous round leaves the file empty, so each round writes its starting content
        // anew.
        WriteTextFile(file, "abc");
        EXPECT_TRUE(memo.Holds(file, "abc"));
        EXPECT_TRUE(memo.Holds(file, "abc"));
        // The same length with another last byte, then a shorter and a longer text: neither a
        // matching size nor a common beginning may pass for equality.
        EXPECT_FALSE(memo.Holds(file, "abd"));
        EXPECT_FALSE(memo.Holds(file, "ab"));
        EXPECT_FALSE(memo.Holds(file, "abcd"));
        EXPECT_TRUE(memo.Holds(file, "abc"));
        if (settled) {
            SaveFileBytesAtomic(file, "xyz"); // another file in its place
        } else {
            // written over in place with as many bytes at once after the look: the stamp may
            // not change, so a fresh one is never kept
            std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
            // Opening for input and output keeps the file from being truncated, and the stream
            // closes at the end of this block, so the bytes are there before the next question.
            out << "xyz";
        }
        EXPECT_FALSE(memo.Holds(file, "abc"));
        EXPECT_TRUE(memo.Holds(file, "xyz"));
        WriteTextFile(file, "xyz!");
        EXPECT_FALSE(memo.Holds(file, "xyz"));
        SaveFileBytesAtomic(file, "xyz");
        EXPECT_TRUE(memo.Holds(file, "xyz"));
        std::filesystem::remove(file);
        EXPECT_FALSE(memo.Holds(file, "xyz"));
        // A folder or a missing file does not hold even the empty text, while an empty file does,
        // as checked below.
        EXPECT_FALSE(memo.Holds(tmp / "d", ""));
        EXPECT_FALSE(memo.Holds(tmp / "missing", ""));
        WriteTextFile(file, "");
        EXPECT_TRUE(memo.Holds(file, ""));
        EXPECT_FALSE(memo.Holds(file, "a"));
    }
}

TEST(SaveFileBytesAtomic, FailureKeepsOldFileAndLeavesNoTemporary) {
    TTempFolder tmp;
    WriteTextFile(tmp / "t.txt", "old");
    SaveFileBytesAtomic(tmp / "t.txt", "new");
    EXPECT_EQ(ReadTextFile(tmp / "t.txt"), "new");
    // A folder in the way of the rename: the save fails and nothing is lost or left behind.
    std::string dir = tmp / "d";
    WriteTextFile(dir + "/inner.txt", "x");
    // The target is a folder with content, so the rename cannot replace it.
    EXPECT_THROW(SaveFileBytesAtomic(dir, "data"), EWriteError);
    EXPECT_EQ(ReadTextFile(dir + "/inner.txt"), "x");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) {
        (void)e;
        ++entries;
    }
    // Only "t.txt" and "d" may be there; a forgotten temporary file would make it three. The
    // iterator does not descend, so the file inside "d" is not counted.
    EXPECT_EQ(entries, 2);
}

TEST(TObject, ClassInfoChain) {
    TStringList sl;
    EXPECT_EQ(sl.ClassName(), "TStringList");
    EXPECT_EQ(sl.ClassType()->ClassParent()->Name(), "TObject");
    // The chain ends in null, so code walking up the parents must stop at TObject.
    EXPECT_EQ(sl.ClassType()->ClassParent()->ClassParent(), nullptr);
}
