// Tests of integer sequences, object lists, owning string lists, references as text, clone
// objects, the command-line options and delayed calls.
#include <gtest/gtest.h>

#include <thread>

#include "SysJobScheduler.h"
#include "SysObj.h"
#include "SysUiHook.h"
#include "SysWin.Tools.h"

namespace {
// Checks the helpers through results a caller can see: container contents and order, text forms,
// exception types and a count of destroyed objects. The ownership tests hand heap objects to a
// container and let each destructor raise a shared counter, so freeing too early, twice or not at
// all shows as a wrong number. That counter is held by reference and must outlive the objects
// counting in it. The delayed-call test has to initialize and start the shared scheduler before it
// posts a job, then pumps messages by hand and finalizes the scheduler at the end.
struct TCounted : TObject {
    explicit TCounted(int& deleted) : Deleted(deleted) {}
    ~TCounted() override { ++Deleted; }
    int& Deleted;
};

// Fills the sequence with start before parsing, so a case can tell appending from replacing.
std::vector<int> Seq(const std::string& text, std::vector<int> start = {}) {
    TIntegerSequence s;
    s.assign(start.begin(), start.end());
    s.SetAsString(text);
    return std::vector<int>(s.begin(), s.end());
}
} // namespace

TEST(TIntegerSequence, TextForms) {
    using V = std::vector<int>;
    // A range runs in the direction of its ends, so 10-8 counts down, and the parts keep their
    // written order.
    EXPECT_EQ(Seq("1-3,7,10-8"), (V{1, 2, 3, 7, 10, 9, 8}));
    // A missing lower end counts as 0, so this is the range 0 to 3 and not a negative number.
    EXPECT_EQ(Seq("-3"), (V{0, 1, 2, 3}));
    EXPECT_EQ(Seq("5-"), (V{5}));
    EXPECT_EQ(Seq("1-2-3"), (V{1, 2, 3}));
    // Text without any number gives an empty sequence, not an exception.
    EXPECT_EQ(Seq("a b"), V{});
    EXPECT_EQ(Seq("4", {1, 2}), (V{1, 2, 4}));
    std::unique_ptr<TIntegerSequence> s(TIntegerSequence::CreateFrom("1-3,7,10-8"));
    // Ranges are not folded again, so the text form differs from the text that was parsed.
    EXPECT_EQ(s->AsString(), "1,2,3,7,10,9,8");
}

TEST(TIntegerSequence, LongRangesAreCappedAndSoIsTheWhole) {
    TIntegerSequence s;
    s.SetAsString("5,0-9999999");
    // The 5 gives one number and the capped range gives 0 up to and including MaxRange, which is
    // MaxRange + 1 more.
    ASSERT_EQ(s.size(), 1u + TIntegerSequence::MaxRange + 1);
    EXPECT_EQ(s.back(), TIntegerSequence::MaxRange);
    s.SetAsString("20-10");
    EXPECT_EQ(s.back(), 10);

    // Each piece has 10 characters, so the loop stops at 410 pieces and 4100 characters. Every
    // range is capped singly; only their sum can cause the refusal below.
    std::string flood;
    while (flood.size() < 4096) {
        flood += "0-9999999,";
    }
    TIntegerSequence t;
    t.SetAsString("1,2");
    EXPECT_THROW(t.SetAsString(flood), TIntegerSequence::eMinor);
    EXPECT_EQ(t.AsString(), "1,2") << "nothing added on failure";
    // The sanitizer run reports a sequence the refusal leaves behind.
    EXPECT_THROW(delete TIntegerSequence::CreateFrom(flood), TIntegerSequence::eMinor);
}

TEST(TObjectList, RotatePackAndOwnership) {
    // These objects live on the stack, so the list must be created with false; an owning list
    // would delete them.
    TObject a, b, c;
    auto order = [](const TObjectList& l) { return std::vector<TObject*>(l.begin(), l.end()); };
    TObjectList list(false);
    for (TObject* o : {&a, &b, &c}) {
        list.Add(o);
    }
    // Rotating by 1 moves the first entry to the end: a, b, c becomes b, c, a.
    list.Rotate(1);
    EXPECT_EQ(order(list), (std::vector<TObject*>{&b, &c, &a}));
    // A rotation by 0 or by the full count of 3 changes nothing.
    list.Rotate(0);
    list.Rotate(3);
    EXPECT_EQ(order(list), (std::vector<TObject*>{&b, &c, &a}));
    // Swap reverses the whole list: b, c, a becomes a, c, b.
    list.Swap();
    EXPECT_EQ(order(list), (std::vector<TObject*>{&a, &c, &b}));
    // Index 1 holds c at this point; after Pack just a and b are left, in their order.
    list.ReleaseInvalidObject(1);
    list.Pack();
    EXPECT_EQ(order(list), (std::vector<TObject*>{&a, &b}));

    int deleted = 0;
    {
        TObjectList owning(true);
        owning.Add(new TCounted(deleted));
        owning.Add(new TCounted(deleted));
        // In an owning list Release destroys the object at once. The second object goes no later
        // than the end of this block, and the final count of 2 shows that neither is freed twice.
        owning.Release(0);
        EXPECT_EQ(deleted, 1);
        owning.Shake();
    }
    EXPECT_EQ(deleted, 2);
}

TEST(TSysStopWatch, LapsAndLevels) {
    TSysStopWatch sw;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The bound lies below the 20 ms slept to leave room for coarse clocks.
    EXPECT_GE(sw.ElapsedMSec(), 15);
    // Each reading starts a new lap. Measured from the construction, this one would be at least 15
    // and miss the limit.
    EXPECT_LT(sw.ElapsedMSec(), 10);
    sw.Pop();
    EXPECT_THROW(sw.Total(), EAssertionFailed);
}

TEST(ExecuteDelayed, CallsOnceAfterTheWaitWithJobAndData) {
    TJobScheduler& app = JobScheduler();
    app.Initialize(5);
    app.Execute();
    int data = 0;
    int runs = 0;
    TJobItem* seen = nullptr;
    void* seenData = nullptr;
    // The callback captures locals by reference, so it must not run after this test has returned.
    TJobItem* job = ExecuteDelayed(
        [&](TJobItem* item) {
            ++runs;
            seen = item;
            seenData = item->Data();
        },
        30, &data);
    UiHook().ProcessMessages();
    EXPECT_EQ(runs, 0) << "not before the wait";
    // Gives the 30 ms job at least a second, in 200 rounds of 5 ms, but stops as soon as it has
    // run.
    for (int i = 0; i < 200 && runs == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        UiHook().ProcessMessages();
    }
    // Waits for one more period, in which a repeating job would raise the count to 2.
    DelayWithMessages(30);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, job);
    EXPECT_EQ(seenData, &data);
    EXPECT_EQ(app.ItemCount(), 0) << "a one-shot job leaves the scheduler";
    app.Finalize();
}

TEST(TSysStringlist, OwningLinesMovedKeepObjectsAndClearFreesOnce) {
    int deleted = 0;
    {
        TSysStringlist sl;
        for (const char* s : {"a", "b", "c"}) {
            sl.AddObject(s, new TCounted(deleted));
        }
        // The lines a, b, c become c, b, a and then b, c, a. The objects move with their lines and
        // none is destroyed.
        sl.Exchange(0, 2);
        sl.Move(0, 1);
        EXPECT_EQ(deleted, 0);
        // Extract hands the object back to the caller, so the count rises only with the explicit
        // delete.
        TObject* kept = sl.Extract(0);
        EXPECT_EQ(deleted, 0);
        delete kept;
        TObject* twice = sl.Objects(0);
        sl.AddObject("again", new TCounted(deleted));
        // Removes the line together with its object, which makes the count 2. The two lines left
        // are freed by Clear, giving 4.
        sl.DeleteObj(twice);
        EXPECT_EQ(deleted, 2);
        sl.Clear();
        EXPECT_EQ(deleted, 4);
        // Added after Clear and freed by the list's destructor, which accounts for the fifth.
        sl.AddObj(new TCounted(deleted));
    }
    EXPECT_EQ(deleted, 5);
    TSysStringlist x, y;
    EXPECT_GT(y.Id(), x.Id());
}

TEST(TObjectStringlist, KeepsFirstValueAndFreesOnDelete) {
    int deleted = 0;
    TObject key;
    TObjectStringlist sl;
    auto* first = new TCounted(deleted);
    auto* second = new TCounted(deleted);
    EXPECT_TRUE(sl.Add(&key, first));
    // A second value for the same key is refused, not exchanged, and false tells the caller who
    // still owns it.
    EXPECT_FALSE(sl.Add(&key, second));
    delete second; // not taken, so the caller's
    EXPECT_EQ(sl.Find(&key), first);
    sl.Delete(&key);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(sl.Find(&key), nullptr);
}

TEST(TSysObjectList, ReferencesTravelAsTextAndMapThroughTheRefList) {
    TObject oldA, oldB, newA;
    TSysObjectList saved;
    saved.Add(&oldA);
    saved.Add(nullptr);
    saved.Add(&oldB);
    std::string text = saved.Text();
    // Each entry is a dollar sign and the address, without separators; a null entry is written as
    // $0.
    EXPECT_EQ(text, "$" + ObjectAddressText(&oldA) + "$0$" + ObjectAddressText(&oldB));

    TSysObjectList loaded;
    loaded.SetText("");
    EXPECT_EQ(loaded.Count(), 0);
    loaded.SetText(text + "$FFFFFFFFFFF0");
    ASSERT_EQ(loaded.Count(), 4);
    EXPECT_EQ(loaded.Text(), text + "$FFFFFFFFFFF0"); // full pointer width kept
    // A loaded entry just remembers the old address until UpdatePointers replaces it.
    EXPECT_TRUE(loaded.IsPlaceholder(0));
    EXPECT_NE(loaded[0], &oldA); // never an object made from a number

    TSysObjectRefList refs;
    refs.Add(&oldA, &newA);
    EXPECT_THROW(refs.Add(&oldA, &newA), EListError);
    // A null old object is skipped without an error, whereas a repeated one raises.
    refs.Add(static_cast<TObject*>(nullptr), &newA);
    EXPECT_EQ(refs.Count(), 1);
    // Looks up each old address in refs: oldA becomes newA, and entries without a match become
    // null.
    loaded.UpdatePointers(refs);
    EXPECT_EQ(loaded[0], &newA);
    EXPECT_EQ(loaded[1], nullptr);
    EXPECT_EQ(loaded[2], nullptr); // no match
    EXPECT_EQ(loaded[3], nullptr);
}

TEST(TCloneObject, CloneCopiesDataObjectDeepAndListsShallow) {
    TObject item;
    TCloneObject base("Base");
    base.SetDataObj(new TCloneObject("Data"));
    base.xCreateObjectList(0, TSysObjectList::StaticClass())->Add(&item);
    // Leaves index 1 unused, so the copy must report 3 lists and give null for the gap.
    base.xCreateObjectList(2, TSysObjectList::StaticClass())->Add(&item);
    auto copy = base.CloneSelf("Copy");
    EXPECT_EQ(copy->Name(), "Copy");
    ASSERT_NE(copy->DataObj(), nullptr);
    EXPECT_NE(copy->DataObj(), base.DataObj());
    EXPECT_EQ(copy->DataObj()->Name(), "Data");
    EXPECT_EQ(copy->ObjectListCount(), 3);
    EXPECT_EQ(copy->GetObjectList(1), nullptr);
    EXPECT_EQ(copy->GetObjectList(2)->Items(0), &item);
    // The copy has its own list, but the list holds the same item pointers.
    EXPECT_NE(copy->GetObjectList(2), base.GetObjectList(2));
    EXPECT_EQ(base.CloneSelf()->Name(), "Base");
    TCloneObject* extra = new TCloneObject("x");
    // A data object that is already set cannot be replaced. The refused one still belongs to the
    // caller and is deleted here.
    EXPECT_THROW(base.SetDataObj(extra), EAssertionFailed);
    delete extra;
}

TEST(TOptions, CommandLineForms) {
    TOptions o("C:\\work\\a.qvx /RemoteV5 /Size=4 /SizeX=9 /a:5 /Color=$FF000008 /p=+ /m=- "
               "/v=2,5 /w=abc /t=\"a \"\"b\"\"\" /u=1");
    EXPECT_EQ(o.Header(), "C:\\work\\a.qvx");
    EXPECT_TRUE(o.AsBoolean("remotev5", false));
    // An option without a value is present, so it reads as empty text and not as the default.
    EXPECT_EQ(o.AsString("RemoteV5", "d"), "");
    EXPECT_EQ(o.AsString("nothere", "d"), "d");
    EXPECT_EQ(o.AsInteger("SIZE", 0), 4); // a whole name, not the start of SizeX
    EXPECT_EQ(o.AsInteger("sizex", 0), 9);
    EXPECT_EQ(o.AsInteger("Siz", -7), -7);
    EXPECT_EQ(o.AsInteger("a", 0), 5);
    // The top bit is set, so the 32-bit pattern comes out as the negative number -16777208.
    EXPECT_EQ(o.AsInteger("Color", 0), static_cast<int>(0xFF000008u));
    EXPECT_TRUE(o.AsBoolean("p", false));
    EXPECT_FALSE(o.AsBoolean("m", true));
    // A lone minus is false as a boolean but -1 as a number; a lone plus is true and 1.
    EXPECT_EQ(o.AsInteger("m", 0), -1);
    EXPECT_EQ(o.AsValue("p", 0), 1.0);
    EXPECT_EQ(o.AsValue("v", 0), 2.5);
    EXPECT_EQ(o.AsValue("w", 7), 7);
    // Inside a quoted value a doubled quote stands for one quote.
    EXPECT_EQ(o.AsString("t"), "a \"b\"");
    EXPECT_EQ(o.AsInteger("u", 0), 1);

    struct BoolCase {
        const char* Value;
        bool Expected;
    };
    const BoolCase bools[] = {
        {"-1", true},     // a number: non-zero is true, whatever its sign
        {"-2,5", true},   // either decimal separator
        {"0", false},     // zero in any form is false
        {"-0.0", false},  // zero in any form is false
        {"TRUE", true},   // the words in any case
        {"fAlSe", false}, // the words in any case
        {"$10", true},    // no number, but an integer above 0
        {"$0", false},    // no number, and an integer not above 0
    };
    for (const BoolCase& c : bools) {
        TOptions b(std::string("x /bm=") + c.Value);
        // The default is the opposite of the expected result, so a value that was not understood
        // cannot pass by luck.
        EXPECT_EQ(b.AsBoolean("bm", !c.Expected), c.Expected) << c.Value;
    }
    EXPECT_TRUE(TOptions("x /bm=abc").AsBoolean("bm", true)) << "neither gives the default";
    EXPECT_FALSE(TOptions("x /bm=abc").AsBoolean("bm", false));

    TOptions quoted("\"my file.qvx\" /k");
    EXPECT_EQ(quoted.Header(), "my file.qvx");
    // The header is quoted again because it contains a blank.
    EXPECT_EQ(quoted.Text(), "\"my file.qvx\"  /k");
    TOptions none("   /k");
    EXPECT_EQ(none.Header(), "");
    EXPECT_TRUE(none.AsBoolean("k", false));
    EXPECT_EQ(none.Text(), "\"\" /k");
    TOptions unterminated("/t=\"abc");
    // Without a closing quote the value is taken as it stands, opening quote included.
    EXPECT_EQ(unterminated.AsString("t"), "\"abc");
}

TEST(TSysFontParams, TextFormWithoutAWindowSystem) {
    TSysFontParams f;
    f.SetText("\"DejaVu Sans\" /Size=12 /Color=$FF /Style=IB");
    EXPECT_EQ(f.Name, "DejaVu Sans");
    EXPECT_EQ(f.Size, 12);
    EXPECT_EQ(f.Color, 0xFFu);
    EXPECT_EQ(f.Style, "BI") << "letters in their fixed order";
    EXPECT_EQ(f.Text(), "\"DejaVu Sans\" /Size=12 /Color=$FF /Style=BI");
    // What the text leaves out, or gives badly, is kept.
    f.SetText("Courier /Size=0 /Color=nocolour");
    EXPECT_EQ(f.Name, "Courier");
    EXPECT_EQ(f.Size, 12);
    EXPECT_EQ(f.Color, 0xFFu);
    EXPECT_EQ(f.Style, "BI");
}
