// Tests of the ini document: its text form byte for byte, typed entries and change tracking.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "QvTestSupport.h"
#include "SysIniFile.h"

namespace {
QV_ENUM(TIniTestKind, ikNone, ikLine, ikArc)

// The line an entry names first in the lines, as a scan from the top finds it; -1 for none.
int FirstLineOf(const std::vector<std::string>& lines, const std::string& entry) {
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t eq = lines[i].find('=');
        if (eq != std::string::npos && SameText(lines[i].substr(0, eq), entry)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string ValueOf(const std::vector<std::string>& lines, const std::string& entry) {
    int i = FirstLineOf(lines, entry);
    return i < 0
               ? ""
               : lines[static_cast<size_t>(i)].substr(lines[static_cast<size_t>(i)].find('=') + 1);
}

std::string RoundTrip(const std::string& input) {
    TTempFolder tmp;
    WriteTextFile(tmp / "a.ini", input);
    {
        TSysIniFile ini(tmp / "a.ini", TSysIniFile::iReadWrite);
        ini.SaveToFile(tmp / "b.ini");
    }
    return ReadTextFile(tmp / "b.ini");
}
} // namespace

TEST(TSysIniFile, TextFormRoundTrip) {
    struct Case {
        const char* Input;
        const char* Output;
    };
    const Case cases[] = {
        // sorted without regard to case, tab-indented, CR LF, lines as read
        {"[B]\nx=1\n[a]\ny = 2\n", "[a]\r\n\ty = 2\r\n[B]\r\n\tx=1\r\n"},
        // lines before the first header, blank lines and indents go; comments stay
        {"junk\r\n[s]\r\n\r\n   \tk=v  \r\n;note\r\n", "[s]\r\n\tk=v\r\n\t;note\r\n"},
        // a repeated section keeps its first lines; an indented header ends a section and
        // its lines are lost up to the next header in column 1
        {"[s]\na=1\n[S]\nb=2\n  [t]\nc=3\n[u]\nd=4\n", "[s]\r\n\ta=1\r\n[u]\r\n\td=4\r\n"},
        // a header without closing bracket; an empty section is not written
        {"[abc\nk=1\n[empty]\n", "[abc]\r\n\tk=1\r\n"},
        // Windows-1252 umlauts, and a UTF-8 file with BOM written back without one
        {"[s]\nk=Gr\xFC\xDF"
         "e\n",
         "[s]\r\n\tk=Gr\xFC\xDF"
         "e\r\n"},
        {"\xEF\xBB\xBF[s]\nk=\xC3\xA4\n", "[s]\r\n\tk=\xE4\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundTrip(c.Input), c.Output) << c.Input;
    }
}

TEST(TSysIniFile, EntriesAreFoundByTheirExactNamePart) {
    TSysIniFile ini;
    TStringList src;
    src.SetText("[a]\ny = 2\nk=a=b\nd=1\nd=2\n[Frame]\n");
    ini.LoadFromStrings(src);
    EXPECT_EQ(ini.ReadString("a", "y"), ""); // the name part is "y "
    EXPECT_EQ(ini.ReadString("A", "K"), "a=b");
    EXPECT_EQ(ini.ReadString("a", "d"), "1");
    ini.WriteString("a", "d", "3");
    EXPECT_EQ(ini.ReadSection("a"), "y = 2\r\nk=a=b\r\nd=3\r\nd=2\r\n");
    EXPECT_EQ(ini.CreateNextSection("Frame"), "Frame1");
    EXPECT_EQ(ini.CreateNextSection("Frame"), "Frame2");

    EXPECT_FALSE(ini.SectionExists("New"));
    EXPECT_EQ(ini.ReadStringDef("New", "x", " d "), "d");
    EXPECT_TRUE(ini.SectionExists("New")); // read-write reads create the section
    TStringList out;
    ini.SaveToStrings(out);
    EXPECT_EQ(out.IndexOf("[New]"), -1);
    EXPECT_THROW(ini.WriteString("", "x", "1"), EAssertionFailed);
    EXPECT_THROW(ini.WriteString("a", " ", "1"), EAssertionFailed);
}

// Lookups go through an index of the entry names: every step must give what a scan of the
// lines from the top would, and leave the same text.
TEST(TSysIniFile, IndexedEntriesBehaveLikeAScanOfTheLines) {
    const std::string names[] = {"Wert", "WERT", "wert", "Größe", "GRÖßE", "Ärger", "äRGER",
                                 "k1",   "K1",   "x",    "X2",    "a b",   "A B"};
    // a few lines, and more than are searched line by line, with names repeated
    const std::vector<std::string> starts[] = {
        {"Wert=first", "; note", "wert=second", "Größe=3"},
        {"k1=1", "Wert=first", "x=2", "wert=second", "X2=3", "K1=4", "a b=5", "Ärger=6", "; note",
         "äRGER=7", "Größe=8", "x=9"},
    };
    for (const auto& start : starts) {
        std::vector<std::string> model = start;
        auto scan = [&](const std::string& entry) { return FirstLineOf(model, entry); };
        TSysIniFile ini;
        TStringList src;
        src.SetText("[s]\n" + [&] {
            std::string text;
            for (auto& line : model) {
                text += line + "\n";
            }
            return text;
        }());
        ini.LoadFromStrings(src);
        std::mt19937 random(46);
        for (int step = 0; step < 4000; ++step) {
            const std::string& name = names[random() % std::size(names)];
            int i = scan(name);
            switch (random() % 4) {
            case 0: {
                std::string value = std::to_string(step);
                ini.WriteString("s", name, value);
                if (i >= 0) {
                    model[static_cast<size_t>(i)] = name + "=" + value;
                } else {
                    model.push_back(name + "=" + value);
                }
                break;
            }
            case 1:
                ini.DeleteEntry("s", name);
                if (i >= 0) {
                    model.erase(model.begin() + i);
                }
                break;
            default: {
                ASSERT_EQ(ini.ReadString("s", name), ValueOf(model, name))
                    << "step " << step << " " << name;
                ASSERT_EQ(ini.EntryExists("s", name), i >= 0) << "step " << step << " " << name;
            }
            }
        }
        std::string text;
        for (auto& line : model) {
            text += line + "\r\n";
        }
        EXPECT_EQ(ini.ReadSection("s"), text);
    }
}

// A section that only grows passes through many sizes of its index; every entry still reads
// its first line: names written again in other case, given twice, or holding "=" (which name
// their line by the part before it).
TEST(TSysIniFile, AGrowingSectionFindsTheFirstLineOfEveryEntry) {
    std::vector<std::string> model = {"k0=first", "K0=second", "a=b=c"};
    TSysIniFile ini;
    TStringList src;
    src.SetText("[s]\nk0=first\nK0=second\na=b=c\n");
    ini.LoadFromStrings(src);
    std::mt19937 random(64);
    auto write = [&](const std::string& entry, const std::string& value) {
        ini.WriteString("s", entry, value);
        int i = entry.find('=') == std::string::npos ? FirstLineOf(model, entry) : -1;
        if (i >= 0) {
            model[static_cast<size_t>(i)] = entry + "=" + value;
        } else {
            model.push_back(entry + "=" + value);
        }
    };
    for (int i = 1; i < 700; ++i) {
        write((i % 2 ? "k" : "K") + std::to_string(i), std::to_string(i));
        if (i % 7 == 0) {
            write("x=" + std::to_string(i), "y");
        }
        if (i % 5 == 0) {
            write("K" + std::to_string(random() % static_cast<unsigned>(i)), "again");
        }
        const std::string asked[] = {"k" + std::to_string(random() % static_cast<unsigned>(i + 1)),
                                     "x", "a", "k0", "k" + std::to_string(i + 1)};
        for (const auto& entry : asked) {
            ASSERT_EQ(ini.ReadString("s", entry), ValueOf(model, entry)) << i << " " << entry;
        }
    }
    std::string text;
    for (const auto& line : model) {
        text += line + "\r\n";
    }
    EXPECT_EQ(ini.ReadSection("s"), text);
}

// A section erased and written again takes over the lines it had where the writes repeat
// them; whatever is written, read or deleted on the way, it must behave and read as a section
// that never had them.
TEST(TSysIniFile, AnErasedSectionWrittenAgainIsANewSection) {
    const std::vector<std::string> olds[] = {
        {"a=1", "b=2", "; note"},
        {"k0=0", "k1=1", "K0=again", "x=b=c", "k2=2", "k3=3", "k4=4", "k5=5", "k6=6", "k7=7",
         "Größe=8", "k9=9"},
        {"k0=0", "k1=1", "k2=2", "k3=3", "k4=4", "k5=5", "k6=6", "k7=7", "k8=8", "k9=9", "k10=10"},
    };
    for (const auto& old : olds) {
        for (unsigned seed = 1; seed <= 60; ++seed) {
            std::string text = "[other]\nz=1\n[S]\n";
            for (const auto& line : old) {
                text += line + "\n";
            }
            TStringList withOld, without;
            withOld.SetText(text);
            without.SetText("[other]\nz=1\n");
            TSysIniFile ini, fresh;
            ini.LoadFromStrings(withOld);
            fresh.LoadFromStrings(without);
            ini.EraseSection("S");
            // the same steps on both documents; mostly the old lines again, in their order
            std::mt19937 random(seed);
            size_t next = 0;
            const std::string section = seed % 3 ? "S" : "s";
            for (int step = 0; step < 40; ++step) {
                std::string entry, value;
                // every fourth seed repeats all old lines before anything else
                const unsigned kind = seed % 4 == 0 && next < old.size() ? 0 : random() % 10;
                if (kind < 6 && next < old.size()) {
                    const std::string& line = old[next++];
                    size_t eq = line.find('=');
                    if (eq == std::string::npos) {
                        continue;
                    }
                    entry = line.substr(0, eq);
                    value = line.substr(eq + 1);
                    if (kind == 5) {
                        value += "!"; // a changed value
                    }
                } else {
                    entry = "k" + std::to_string(random() % 12);
                    value = std::to_string(step);
                }
                const std::string where =
                    "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + entry;
                switch (kind) {
                case 7:
                    ASSERT_EQ(ini.EntryExists(section, entry), fresh.EntryExists(section, entry))
                        << where;
                    ASSERT_EQ(ini.ReadString(section, entry), fresh.ReadString(section, entry))
                        << where;
                    break;
                case 8:
                    ini.DeleteEntry(section, entry);
                    fresh.DeleteEntry(section, entry);
                    break;
                case 9:
                    if (random() % 4 == 0) {
                        ini.EraseSection(section);
                        fresh.EraseSection(section);
                        next = 0;
                    } else {
                        ini.WriteString("other", entry, value);
                        fresh.WriteString("other", entry, value);
                    }
                    break;
                default:
                    ini.WriteString(section, entry, value);
                    fresh.WriteString(section, entry, value);
                }
            }
            std::string got, expected;
            ini.SaveToText(got);
            fresh.SaveToText(expected);
            ASSERT_EQ(got, expected) << "seed " << seed;
            for (const auto& line : old) {
                std::string entry = line.substr(0, line.find('='));
                ASSERT_EQ(ini.ReadString("S", entry), fresh.ReadString("S", entry)) << entry;
            }
        }
    }
}

// The text in one string is the string list's text, of as many lines: with empty sections,
// lines of every kind and a value holding a line break.
TEST(TSysIniFile, TheTextInOneStringIsTheListsText) {
    TSysIniFile ini;
    std::string text = "left over";
    EXPECT_EQ(ini.SaveToText(text), 0u);
    EXPECT_EQ(text, "");
    TStringList src;
    src.SetText("[b]\nx=1\n;note\n[empty]\n[A]\ny = 2\n");
    ini.LoadFromStrings(src);
    ini.WriteString("c", "k", "v\r\nw");
    ini.ReadStringDef("new", "x", ""); // an empty section
    EXPECT_TRUE(ini.Changed());
    TStringList list;
    ini.SaveToStrings(list);
    ini.WriteString("c", "k", "v\r\nw");
    EXPECT_EQ(ini.SaveToText(text), static_cast<size_t>(list.Count()));
    EXPECT_EQ(text, list.Text());
    EXPECT_FALSE(ini.Changed());
}

// Entries are mostly read in the order they were written; a name given twice still reads its
// first line when the lines are asked for in order.
TEST(TSysIniFile, EntriesReadInOrderFindTheFirstOfARepeatedName) {
    TSysIniFile ini;
    TStringList src;
    src.SetText("[s]\na=1\nb=2\nA=3\nc=4\nd=5\ne=6\nf=7\ng=8\nh=9\nb=10\nc=11\n");
    ini.LoadFromStrings(src);
    const std::pair<const char*, const char*> reads[] = {
        {"a", "1"}, {"b", "2"}, {"a", "1"}, {"c", "4"}, {"d", "5"}, {"h", "9"}, {"b", "2"},
        {"C", "4"}, {"x", ""},  {"a", "1"}, {"g", "8"}, {"h", "9"}, {"b", "2"}};
    for (auto [entry, value] : reads) {
        EXPECT_EQ(ini.ReadString("s", entry), value) << entry;
    }
}

TEST(TSysIniFile, TypedValues) {
    TSysIniFile ini;
    ini.WriteInteger("t", "hex", -1, true);
    EXPECT_EQ(ini.ReadString("t", "hex"), "$FFFFFFFF");
    EXPECT_EQ(ini.ReadInteger("t", "hex"), -1);
    struct IntCase {
        const char* Text;
        int Value;
    };
    for (const IntCase& c : {IntCase{"$FF", 255}, IntCase{"0x10", 16}, IntCase{"12", 12},
                             IntCase{"1.5", 7}, IntCase{"", 7}}) {
        ini.WriteString("t", "i", c.Text);
        EXPECT_EQ(ini.ReadIntegerDef("t", "i", 7), c.Value) << c.Text;
    }
    struct BoolCase {
        const char* Text;
        bool Value;
    };
    for (const BoolCase& c :
         {BoolCase{"2", true}, BoolCase{"TRUE", true}, BoolCase{"1", true}, BoolCase{"0", false},
          BoolCase{"false", false}, BoolCase{"ja", true}}) {
        ini.WriteString("t", "b", c.Text);
        EXPECT_EQ(ini.ReadBoolDef("t", "b", true), c.Value) << c.Text;
    }
    ini.WriteBool("t", "b", false);
    EXPECT_EQ(ini.ReadString("t", "b"), "False");

    struct ValueCase {
        double In;
        const char* Text;
    };
    for (const ValueCase& c :
         {ValueCase{2.0, "2"}, ValueCase{-0.0004, "0"}, ValueCase{1.23456, "1.235"}}) {
        ini.WriteValue("t", "v", c.In);
        EXPECT_EQ(ini.ReadString("t", "v"), c.Text);
    }
    ini.WriteString("t", "v", "1,5");
    EXPECT_EQ(ini.ReadValue("t", "v"), 1.5);
    ini.WriteString("t", "v", "abc");
    EXPECT_EQ(ini.ReadValueDef("t", "v", 9), 9);
    EXPECT_EQ(ini.ReadDateTimeDef("t", "v", 3), 3);
    EXPECT_EQ(ini.ReadDateTimeDef("t", "none", 4), 4);

    ini.WriteString("t", "vec", "1 x");
    EXPECT_EQ(ini.ReadVector3D("t", "vec"), (TVector3D{1, 0, 0}));
    EXPECT_EQ(ini.ReadVector3DDef("t", "vec", TVector3D{5, 6, 9}), (TVector3D{1, 0, 9}));
    ini.WriteVector4D("t", "v4", TVector4D{0, 0, 0, 0});
    EXPECT_EQ(ini.ReadString("t", "v4"), "");
    EXPECT_TRUE(ini.EntryExists("t", "v4"));
    ini.WriteString("t", "v4", "1 2");
    EXPECT_EQ(ini.ReadVector4D("t", "v4"), (TVector4D{1, 2, 0, 1}));
    ini.WriteMatrix("t", "m", IdentityMatrix);
    EXPECT_EQ(ini.ReadString("t", "m"), "");
    EXPECT_EQ(ini.ReadMatrix("t", "m"), IdentityMatrix);
    TMatrix moved = IdentityMatrix;
    moved[12] = 5; // a translation is the fourth number of the text
    ini.WriteMatrix("t", "m", moved);
    EXPECT_EQ(ini.ReadString("t", "m"), "1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1");
    EXPECT_EQ(ini.ReadMatrix("t", "m"), moved);

    ini.WriteEnum("t", "e", ikArc);
    EXPECT_EQ(ini.ReadString("t", "e"), "ikArc");
    struct EnumCase {
        const char* Text;
        TIniTestKind Value;
    };
    for (const EnumCase& c : {EnumCase{"", ikLine}, EnumCase{"2", ikArc}, EnumCase{"7", ikLine},
                              EnumCase{"IKNONE", ikNone}, EnumCase{"bogus", ikLine}}) {
        ini.WriteString("t", "e", c.Text);
        EXPECT_EQ(ini.ReadEnum("t", "e", ikLine), c.Value) << c.Text;
    }
    ini.WriteEnum("t", "e", ikNone, true);
    EXPECT_FALSE(ini.EntryExists("t", "e"));
}

TEST(TSysIniFile, ListsLeaveNoStaleLinesAndCountsAreBounded) {
    TSysIniFile ini;
    TStringList five, three, back;
    five.SetText("a\nb\nc\nd\ne");
    three.SetText("x\ny\nz");
    ini.WriteStringList("s", "L", five);
    ini.WriteStringList("s", "L", three);
    EXPECT_FALSE(ini.EntryExists("s", "L3"));
    EXPECT_FALSE(ini.EntryExists("s", "L4"));
    ini.ReadStringList("s", "L", back);
    EXPECT_EQ(back.Text(), three.Text());
    ini.WriteString("s", "L", "2000000000"); // a damaged count
    ini.ReadStringList("s", "L", back);
    EXPECT_LE(back.Count(), 5);
    std::vector<TVector3D> arr{{1, 2, 3}, {4, 5, 6}};
    ini.WriteVector3DArray("va", arr);
    std::vector<TVector3D> got;
    ini.ReadVector3DArray("va", got);
    EXPECT_EQ(got, arr);
}

TEST(TSysIniFile, EveryChangeIsSavedWhenFreed) {
    TTempFolder tmp;
    const std::string name = tmp / "c.ini";
    WriteTextFile(name, "[a]\nk=1\nj=2\n[b]\nx=1\n[b2]\ny=1\n");
    {
        TSysIniFile ini(name, TSysIniFile::iReadWrite);
        EXPECT_TRUE(ini.DeleteEntry("a", "k"));
        EXPECT_TRUE(ini.DeleteEntry("a", "missing"));
    }
    EXPECT_EQ(ReadTextFile(name), "[a]\r\n\tj=2\r\n[b]\r\n\tx=1\r\n[b2]\r\n\ty=1\r\n");
    {
        TSysIniFile ini(name, TSysIniFile::iReadWrite);
        ini.EraseSectionFamily("B");
    }
    EXPECT_EQ(ReadTextFile(name), "[a]\r\n\tj=2\r\n");
    {
        TSysIniFile ini(name, TSysIniFile::iReadWrite);
        ini.WriteSection("z", "q=1\nr=2");
    }
    EXPECT_EQ(ReadTextFile(name), "[a]\r\n\tj=2\r\n[z]\r\n\tq=1\r\n\tr=2\r\n");
    {
        TSysIniFile ro(name, TSysIniFile::iReadOnly);
        EXPECT_EQ(ro.ReadStringDef("New", "x", "d"), "d");
        EXPECT_FALSE(ro.SectionExists("New"));
        EXPECT_THROW(ro.WriteString("a", "j", "3"), EAssertionFailed);
    }
    EXPECT_EQ(ReadTextFile(name), "[a]\r\n\tj=2\r\n[z]\r\n\tq=1\r\n\tr=2\r\n");
    // A missing file is created in read-write mode, with its folder.
    { TSysIniFile created(tmp / "new/d.ini", TSysIniFile::iReadWrite); }
    EXPECT_TRUE(FileExists(tmp / "new/d.ini"));
}

TEST(TSysIniFile, AWriterThatFailsHalfwaySavesNothing) {
    TTempFolder tmp;
    const std::string name = tmp / "h.ini";
    WriteTextFile(name, "[a]\nk=1\n");
    try {
        TSysIniFile ini(name, TSysIniFile::iReadWrite);
        ini.EraseSection("a");
        ini.WriteString("b", "x", "half");
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadTextFile(name), "[a]\nk=1\n");
    // A document made while an exception is handled is still saved when freed normally.
    try {
        throw std::runtime_error("earlier");
    } catch (const std::runtime_error&) {
        TSysIniFile ini(name, TSysIniFile::iReadWrite);
        ini.WriteString("a", "k", "2");
    }
    EXPECT_EQ(ReadTextFile(name), "[a]\r\n\tk=2\r\n");
}
