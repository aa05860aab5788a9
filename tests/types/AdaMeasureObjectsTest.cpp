// Dimensioning data: the item and view texts both ways, captions, slots and print places, and
// the ini entries of a dimensioning.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AdaMeasureObjects.h"
#include "DesignValues.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"

namespace {
// A point with a NaN component counts as not set and is written as the single word NAN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The refusal's text of what Read does, empty when it reads.
template <class Fn> std::string Refusal(Fn&& Read) {
    // The text is handed back, not just a flag, so that the refusals of two readers can be
    // compared word by word. Other exceptions pass through and fail the test.
    try {
        Read();
    } catch (const DesignValues::eUnreadable& e) {
        return e.what();
    }
    return "";
}

std::unique_ptr<TAdaMeasureItem> ItemFromText(const std::string& Text) {
    auto item = std::make_unique<TAdaMeasureItem>();
    // Reading overwrites the values of the new item even for keys that the text lacks, so Varia
    // becomes 0 and not 1. A refusal passes through to the caller.
    item->SetText(Text);
    return item;
}

TEST(TAdaMeasureItem, TextBothWays) {
    TAdaMeasureItem item;
    item.View = vdirZP;
    item.P1 = {1, 2, 3};
    item.Off = 10;
    item.PreStr = "R";
    const std::string text = item.GetText();
    // The keys have a fixed order, and the enumerations are written as their numbers. VAR and TOP
    // show the 1 of a new item, and points that were not set are written as NAN.
    EXPECT_EQ(text, "VD=3 VR=0 VAR=1 TOP=1 MT=0 LT=0 LP=0 FR1= FR2= FR3= FP1=\"X+1 Y+2 Z+3\" "
                    "FP2=\"NAN\" FP3=\"NAN\" TRUEVAL=0 OUTVAL=0 OFF=10 PS=\"R\" SS=\"\" TS=\"\"");
    EXPECT_TRUE(ItemFromText(text)->SameFields(item));

    TAdaMeasureItem full;
    // The fields get values unlike those of a new item, so one that is left out in writing or
    // reading shows up in SameFields.
    full.View = vdirYM;
    full.VRot = 90;
    full.Varia = 3;
    full.Kolbrin = 0;
    full.MeasureType = tmtCenterline;
    full.LineType = tmlRight;
    full.LabelPos = tmlpOutR;
    full.R1 = "A1";
    full.R2 = "Punkt 2"; // holds a blank: quoted, so it reads back whole
    full.R3 = "";
    full.P1 = {12.5, -3, 0};
    // -0.0004 is rounded to 0 at three decimals and written with the sign "±", while 1e3 is
    // written out as +1000.
    full.P2 = {-0.0004, 1e3, 7.25};
    // One missing coordinate makes the whole point unset, so the 0.5 is lost in the text.
    full.P3 = {0.5, NaN, 0};
    full.MTrueValue = -2.5;
    full.MOutValue = 3;
    full.Off = -0.125;
    full.PreStr = "\xC3\x98 ";
    full.SufStr = "mm";
    // The literal is split because a hex escape takes in the hex digits that follow it: written in
    // one piece, the 0 after \xB1 would become part of the escape.
    full.TolStr = "\xC2\xB1"
                  "0.1";
    const std::string line = full.GetText();
    // A name is put in quotes for its blank, while a plain or an empty name stands bare.
    EXPECT_NE(line.find("FR1=A1 FR2=\"Punkt 2\" FR3= "), std::string::npos) << line;
    EXPECT_NE(line.find("FP1=\"X+12.5 Y-3 Z\xC2\xB1"
                        "0\" FP2=\"X\xC2\xB1"
                        "0 Y+1000 Z+7.25\" FP3=\"NAN\""),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("TRUEVAL=-2.5 OUTVAL=3 OFF=-0.125 "), std::string::npos) << line;
    auto back = ItemFromText(line);
    // The expected item is brought to what the text can hold before the comparison: X rounded to
    // 0, and P3 without its two known coordinates.
    full.P2[0] = 0; // three decimals
    full.P3 = {NaN, NaN, NaN};
    EXPECT_TRUE(back->SameFields(full)) << back->GetText();
    EXPECT_EQ(back->GetText(), line);
}

// A text of any field reads back as it was written, and writing it again gives the same line:
// the scanner alone has no escape for a quote and takes an item name from inside a value.
TEST(TAdaMeasureItem, EveryTextReadsBackAsWritten) {
    // The pointer to a member lets one loop try the same round trip on prefix, suffix, tolerance
    // and names.
    struct TCase {
        const char* Why;
        std::string TAdaMeasureItem::*Field;
        std::string Text;
    };
    using I = TAdaMeasureItem;
    const TCase cases[] = {
        {"a quote inside a prefix", &I::PreStr, "a\"b"},
        {"a quote at the end of a suffix", &I::SufStr, "Zoll\""},
        {"only a quote", &I::TolStr, "\""},
        {"two quotes", &I::TolStr, "\"\""},
        {"a quote at the start of a name", &I::R1, "\"Kante"},
        {"a quote and a blank in a name", &I::R2, "Kante \"A\" 2"},
        {"a quoted name without a blank", &I::R3, "\"K1\""},
        {"blanks around a text", &I::PreStr, "  "},
        {"an equals sign", &I::SufStr, "L=5"},
        {"an equals sign in a name", &I::R1, "a=b"},
        {"item names inside a text", &I::PreStr, "TS=5 OFF=2"},
        {"a name beginning with an item name", &I::R2, "Offset"},
        {"a name holding a no-break space", &I::R1,
         "A\xC2\xA0"
         "B"},
        {"a name beyond ASCII", &I::R3,
         "Fl\xC3\xA4"
         "che"},
        {"an empty name", &I::R1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TAdaMeasureItem item;
        item.View = vdirXP;
        item.P1 = {1, 2, 3};
        // The suffix has a value before the case sets its own field. A text that ran over into its
        // neighbour would change it, and SameFields would notice.
        item.SufStr = "mm";
        item.*c.Field = c.Text;
        const std::string line = item.GetText();
        auto back = ItemFromText(line);
        EXPECT_EQ((*back).*c.Field, c.Text) << line;
        EXPECT_TRUE(back->SameFields(item)) << line << "\n" << back->GetText();
        // The second writing must give the same line, so saving an item again and again does not
        // pile up quotes or escapes.
        EXPECT_EQ(back->GetText(), line);
    }
}

// SetText reads the written form in one pass; every line that is not in that form must give
// what the scanner gives, also where an item name hides inside a value or the form is slightly
// off.
TEST(TAdaMeasureItem, SetTextReadsEveryLineAsTheScanner) {
    TAdaMeasureItem item;
    item.View = vdirYM;
    item.VRot = -90;
    item.R1 = "A1";
    item.R2 = "Punkt 2";
    item.P1 = {12.5, -3, 0};
    // 1e20 and -0.0004 take the coordinates to both ends of the number format, and Off below does
    // the same with 1e-7.
    item.P2 = {1e20, -0.0004, 7};
    item.MTrueValue = -2.5;
    item.Off = 1e-7;
    item.PreStr = "\xC3\x98 ";
    item.TolStr = "\xC2\xB1"
                  "0.1";
    const std::string written = item.GetText();
    // Replaces the first place where From occurs in the written line. If From is not there the
    // test fails, since an unchanged line would pass as a case without trying anything.
    auto with = [&](const std::string& From, const std::string& To) {
        std::string s = written;
        const size_t at = s.find(From);
        EXPECT_NE(at, std::string::npos) << From;
        return at == std::string::npos ? s : s.replace(at, From.size(), To);
    };
    const std::string lines[] = {
        written,
        TAdaMeasureItem().GetText(),
        with("FR1=A1", "FR1=x-vd7"),
        with("FR1=A1", "FR1=\"LP=3\""),
        with("FR1=A1", "FR1=A\xC2\xA0"
                       "B"),            // a no-break space ends a plain value
        with("FR1=A1", "FR1=Kante1TS"), // behind a letter: no item
        with("SS=\"\"", "SS=\"vr\""),
        with("VD=5", "VD=\"5\""),
        with("VD=5", "VD= 5"),
        with("VD=5 VR=-90", "VD= VR=-90"),
        with("VD=5", "vd=5"),
        with(" VAR=1", ""),
        with(" TOP=1", "  TOP=1"),
        with("LP=0 ", "LP=0 FR1=B "),
        with("TS=\"\xC2\xB1"
             "0.1\"",
             "TS=\"\xC2\xB1"
             "0.1\" X"),
        with("TRUEVAL=-2.5", "TRUEVAL=-2.5E3"),
        with("OFF=", "OFF=\xB1"), // a byte that is no UTF-8 reads as "±"
        with("FP1=\"X+12.5 Y-3 Z\xC2\xB1"
             "0\"",
             "FP1=\"X1 Y2\""),
        with("FP1=\"X+12.5 Y-3 Z\xC2\xB1"
             "0\"",
             "FP1=\"x1 Y2 Z3\""),
        with("FP1=\"X+12.5 Y-3 Z\xC2\xB1"
             "0\"",
             "FP1=\"Y1 X2 Z3\""),
        with("FP1=\"X+12.5 Y-3 Z\xC2\xB1"
             "0\"",
             "FP1=\"X 5 Y1 Z2\""),
        with("FP1=\"X+12.5 Y-3 Z\xC2\xB1"
             "0\"",
             "FP1=\"X Y1 Z2.5.1\""),
        with("FP1=\"X+12.5 Y-3 Z\xC2\xB1"
             "0\"",
             "FP1=\"nan\""),
        with("FP3=\"NAN\"", "FP3=\"NAN"),
    };
    // A blank after "=", a "±" outside a point: what the scanner would have read as a default
    // is refused, the same way by both.
    const std::string fp1 = "FP1=\"X+12.5 Y-3 Z\xC2\xB1"
                            "0\"";
    // The set is keyed by the whole line, so an entry has to be built by the same replacement as
    // in the list above.
    const std::set<std::string> refused = {
        with("VD=5", "VD= 5"),          with("VD=5 VR=-90", "VD= VR=-90"), with("OFF=", "OFF=\xB1"),
        with(fp1, "FP1=\"X 5 Y1 Z2\""), with(fp1, "FP1=\"X Y1 Z2.5.1\""),
    };
    for (const std::string& line : lines) {
        // Both readers start from items of their own, so nothing left by the first can make the
        // second look right.
        TAdaMeasureItem fast, scanned;
        const std::string refusedFast = Refusal([&] { fast.SetText(line); });
        EXPECT_EQ(refusedFast, Refusal([&] { scanned.ScanText(line); })) << line;
        // This works both ways: a line refused without being listed fails, and so does a listed
        // line that is read.
        EXPECT_EQ(refusedFast.empty(), refused.count(line) == 0) << line << ": " << refusedFast;
        // The fields are compared for refused lines too, so both readers must also leave the item
        // in the same state after a refusal.
        EXPECT_TRUE(fast.SameFields(scanned)) << line << "\n" << fast.GetText();
    }
}

TEST(TAdaMeasureItem, DefaultsOfANewItemAndOfAnEmptyText) {
    TAdaMeasureItem fresh;
    EXPECT_EQ(fresh.Varia, 1);
    EXPECT_EQ(fresh.Kolbrin, 1);
    // A new item has no points at all, whereas an item read from an empty text has its points at
    // the origin.
    EXPECT_TRUE(Vector3DHasNaN(fresh.P1));
    auto read = ItemFromText("");
    EXPECT_EQ(read->View, vdirUndefined);
    EXPECT_EQ(read->MeasureType, tmtDirect);
    // Older values do not shine through: what the text does not name is set to 0.
    EXPECT_EQ(read->Varia, 0) << "an item read from text starts with 0";
    EXPECT_EQ(read->Kolbrin, 0);
    EXPECT_EQ(read->P1, (TVector3D{0, 0, 0}));
    EXPECT_EQ(read->P3, (TVector3D{0, 0, 0}));
    EXPECT_EQ(read->Off, 0);
    EXPECT_EQ(read->PreStr, "");
    // The order of the keys does not matter; an ordinal that names no value is refused, never
    // read as the first value.
    auto odd = ItemFromText("LP=4 LT=3 FP2=\"Z5\" TOP=7");
    EXPECT_EQ(odd->MeasureType, tmtDirect);
    EXPECT_EQ(odd->View, vdirUndefined);
    EXPECT_EQ(odd->LabelPos, tmlpOutR);
    for (const char* text : {"MT=99 LP=4", "LP=4 VD=-1", "LT=2.0"}) {
        TAdaMeasureItem item;
        // 99 and -1 lie outside their enumerations, and 2.0 is not written as a whole number. A
        // valid key in the same text does not save the line.
        EXPECT_NE(Refusal([&] { item.SetText(text); }), "") << text;
    }
    EXPECT_EQ(odd->LineType, tmlRight);
    // The point text names Z alone, and the axes it leaves out read as 0.
    EXPECT_EQ(odd->P2, (TVector3D{0, 0, 5}));
    // Kolbrin is a plain number without a range check, so 7 is kept as read.
    EXPECT_EQ(odd->Kolbrin, 7);
}

TEST(TAdaMeasureItem, Caption) {
    TAdaMeasureItem item;
    item.View = vdirXP;
    item.MTrueValue = 12.5;
    EXPECT_EQ(item.Caption(), "XP Direct Inner 12.5");
    // An output value other than 0 takes the place of the measured one, so 12 is shown and not
    // 12.5. Set back to 0 below, it gives way to the measured value again.
    item.MOutValue = 12;
    item.MeasureType = tmtCarthesic;
    item.LineType = tmlOuter;
    item.PreStr = "L=";
    item.SufStr = "mm";
    // The parts are joined as they are, so the blank before the tolerance has to come from the
    // string itself.
    item.TolStr = " +0.1";
    EXPECT_EQ(item.Caption(), "XP Carthesic Outer L=12mm +0.1");
    item.View = vdirUndefined;
    item.MOutValue = 0;
    // The caption rounds to three decimals: 1.23456 becomes 1.235.
    item.MTrueValue = 1.23456;
    EXPECT_EQ(item.Caption(), "Undefined Carthesic Outer L=1.235mm +0.1");
}

TEST(TAdaMeasureItemList, IdsAreNeverGivenTwice) {
    TAdaMeasureItemList list;
    EXPECT_EQ(list.Add(std::make_unique<TAdaMeasureItem>()).Id(), 1);
    EXPECT_EQ(list.Add(std::make_unique<TAdaMeasureItem>()).Id(), 2);
    // Neither Delete nor Clear sets the counter back. The numbers go on with 3 and 4, although the
    // list holds a single item at the end.
    list.Delete(1);
    EXPECT_EQ(list.Add(std::make_unique<TAdaMeasureItem>()).Id(), 3);
    list.Clear();
    EXPECT_EQ(list.Add(std::make_unique<TAdaMeasureItem>()).Id(), 4);
    EXPECT_EQ(list.Count(), 1);
}

TEST(TAdaViewItem, TextAndPrintPlacesPerSlot) {
    // The tables give the print cell of a slot: slot 0 lies at (2, 2) and slot 9 at (3, 3). They
    // need an entry for each of the AdaViewSlots slots.
    const int px[] = {2, 3, 4, 2, 2, 1, 0, 2, 2, 3};
    const int py[] = {2, 2, 2, 1, 0, 2, 2, 3, 4, 3};
    for (int slot = 0; slot < AdaViewSlots; ++slot) {
        TAdaViewItem v;
        v.Init(slot, vdirXM, 90, nullptr);
        EXPECT_EQ(v.PrintX, px[slot]) << slot;
        EXPECT_EQ(v.PrintY, py[slot]) << slot;
    }
    TAdaViewItem v;
    // The print place is not part of the text. Reading derives it from the ID, so slot 7 gets
    // PrintY 3 from the table above.
    v.SetText("VR=-90 ID=7 VD=8");
    EXPECT_EQ(v.Id, 7);
    EXPECT_EQ(v.Dir, vdirPM);
    EXPECT_EQ(v.Rot, -90);
    EXPECT_EQ(v.PrintY, 3);
    EXPECT_EQ(v.GetText(), "ID=7 VD=8 VR=-90");
    v.SetText("");
    EXPECT_EQ(v.GetText(), "ID=0 VD=0 VR=0");
    EXPECT_EQ(v.PrintX, 2);
}

TEST(TAdaMeasure, ViewsBySlot) {
    TAdaMeasure m;
    TStringList lines;
    lines.Add("ID=3 VD=2 VR=0");
    lines.Add("ID=0 VD=1 VR=0");
    lines.Add("ID=3 VD=5 VR=180"); // the same slot: replaces the first
    lines.Add("ID=10 VD=1 VR=0");  // no such slot: skipped
    lines.Add("ID=-1 VD=1 VR=0");
    m.SetViewsSL(lines);
    // Five lines leave two views: slot 3 is taken twice, and 10 and -1 lie outside the slots 0 to
    // 9.
    EXPECT_EQ(m.ViewItems().Count(), 2);
    const auto views = m.GetViewsSL();
    ASSERT_EQ(views->Count(), 2);
    EXPECT_EQ((*views)[0], "ID=0 VD=1 VR=0") << "slot 0 first";
    EXPECT_EQ((*views)[1], "ID=3 VD=5 VR=180");

    lines.Clear();
    lines.Add("ID=7 VD=3 VR=0");
    // Setting views does not empty the others: slot 7 joins slots 0 and 3, which makes three. A
    // caller who wants just the new views has to clear first.
    m.SetViewsSL(lines);
    m.Description = "x";
    m.SetItemsSL(lines);
    EXPECT_EQ(m.ViewItems().Count(), 3);
    m.ViewItems().DeleteItem(3);
    // Items takes a slot number and gives null for an empty slot, so a loop over the slots has to
    // check for it. Count tells how many are filled, not the highest slot.
    EXPECT_EQ(m.ViewItems().Items(3), nullptr);
    m.Clear();
    EXPECT_EQ(m.ViewItems().Count(), 0);
    EXPECT_EQ(m.MeasureItems().Count(), 0);
    EXPECT_EQ(m.Description, "");
}

// A dimensioning of two views and two items, written into the section of an ini file.
class TAdaMeasureIni : public testing::Test {
protected:
    void SetUp() override {
        TStringList views;
        // The slots 0 and 4 leave a gap, so a mix-up of slot number and position in the list would
        // show.
        views.Add("ID=0 VD=3 VR=0");
        views.Add("ID=4 VD=1 VR=90");
        M.SetViewsSL(views);
        TStringList items;
        items.Add("VD=3 MT=3 FR1=\"Bohrung 1\" FP1=\"X1 Y2 Z3\" FP2=\"X4 Y5 Z6\" PS=\"R\"");
        items.Add("VD=1 MT=0 FP1=\"NAN\" OFF=-12.5 TS=\"+-0.1\"");
        M.SetItemsSL(items);
        // The description holds both kinds of quotes and a letter beyond ASCII, the characters
        // most likely to be lost on the way through the ini file.
        M.Description = "Maß 'A' und \"B\"";
    }
    TTempFolder Tmp;
    TAdaMeasure M;
};

TEST_F(TAdaMeasureIni, WriteAndReadGiveEqualFields) {
    const std::string name = Tmp / "qvx-main.ini";
    {
        // The block ends the writing object before the same file is opened again for reading.
        TSysIniFile ini(name, TSysIniFile::iReadWrite);
        M.WriteToIniFile(ini, "Ada-01", 1);
        // The description stands in single quotes. An inner single quote is doubled, and the
        // double quotes stay as they are.
        EXPECT_EQ(ini.ReadString("Ada-01", "DC"), "'Maß ''A'' und \"B\"'");
        EXPECT_EQ(ini.ReadInteger("Ada-01", "ViewItems"), 2);
        // The entries are numbered from 0, so this is the second view, which sits in slot 4. The
        // key without a number holds the count.
        EXPECT_EQ(ini.ReadString("Ada-01", "ViewItems1"), "ID=4 VD=1 VR=90");
        EXPECT_EQ(ini.ReadInteger("Ada-01", "MeasureItems"), 2);
    }
    TSysIniFile ini(name, TSysIniFile::iReadOnly);
    TAdaMeasure back;
    back.ReadFromIniFile(ini, "Ada-01", 1);
    // The work folder is taken from the place of the ini file, not from the section.
    EXPECT_EQ(back.ViewItems().WorkDir(), Tmp.Path());
    EXPECT_EQ(back.Description, M.Description);
    EXPECT_EQ(back.GetViewsSL()->Text(), M.GetViewsSL()->Text());
    ASSERT_EQ(back.MeasureItems().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(back.MeasureItems().Items(i).SameFields(M.MeasureItems().Items(i))) << i;
    }
    EXPECT_EQ(back.MeasureItems().Items(0).R1, "Bohrung 1");

    // Reading appends: the callers read into a new or cleared object.
    back.ReadFromIniFile(ini, "Ada-01", 1);
    // The two items are added again to make four, and the last gets Id 4. The views do not double,
    // as a line replaces what is in its slot.
    EXPECT_EQ(back.MeasureItems().Count(), 4);
    EXPECT_EQ(back.MeasureItems().Items(3).Id(), 4);
}

TEST_F(TAdaMeasureIni, WithoutViewsTheSectionReadsAsEmpty) {
    const std::string name = Tmp / "qvx-main.ini";
    {
        TSysIniFile ini(name, TSysIniFile::iReadWrite);
        M.WriteToIniFile(ini, "Ada-01", 1);
        // View lines that fill no slot are dropped on reading, so they count as no view.
        ini.WriteInteger("Ada-01", "ViewItems", 2);
        ini.WriteString("Ada-01", "ViewItems0", "ID=18 VD=1 VR=90");
        ini.WriteString("Ada-01", "ViewItems1", "ID=-1 VD=1 VR=0");
        // The views are cleared after the first section has been written, so "Rahmen" gets its
        // items and description but no view.
        M.ViewItems().Clear();
        M.WriteToIniFile(ini, "Rahmen", 0);
        EXPECT_EQ(ini.ReadInteger("Rahmen", "ViewItems"), 0);
        EXPECT_EQ(ini.ReadInteger("Rahmen", "MeasureItems"), 2);
    }
    TSysIniFile ini(name, TSysIniFile::iReadOnly);
    // "Rahmen" has a view count of 0, while "Ada-01" counts two lines whose slots 18 and -1 do not
    // exist. Both sections still hold two items and a description, and neither may reach the
    // object.
    for (const char* section : {"Rahmen", "Ada-01"}) {
        TAdaMeasure back;
        back.ReadFromIniFile(ini, section, 0);
        EXPECT_EQ(back.ViewItems().Count(), 0) << section;
        EXPECT_EQ(back.MeasureItems().Count(), 0) << section;
        EXPECT_EQ(back.Description, "") << section;
    }
}

TEST_F(TAdaMeasureIni, AWorkFolderThatDoesNotExistIsABrokenInvariant) {
    TSysIniFile ini;
    TAdaMeasure back;
    // The ini object was made without a file name. The call has to stop with an assertion here
    // instead of reading as an empty section, which would look like a dimensioning without views.
    EXPECT_THROW(back.ReadFromIniFile(ini, "Ada-01", 1), EAssertionFailed);
}
} // namespace
