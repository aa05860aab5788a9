// Tests of the console item: its line form, the editing and reading of dimension and
// parameter strings, the part-class items, the captions and the list in parent order.
#include <gtest/gtest.h>

#include "BaseModelObjects.h"
#include "GestalterUtils.IndiData.h"
#include "RtlClasses.h"
#include "ShellCoreTestSupport.h"

namespace {
// Compares the complete visible state of an item in one call. It returns an AssertionResult
// instead of a bool so that a failure prints all the fields actually read, not just "false".
testing::AssertionResult HasFields(const TIndiData& I, const std::vector<std::string>& Texts,
                                   int ParentIndex, int ImageIndex, const std::string& Tags) {
    // The order is that of the six-argument constructor and of the first six fields of the line,
    // so expected lists can be written in the same sequence.
    const std::vector<std::string> got = {I.ArtNr(), I.Profil(), I.Bez(),
                                          I.Dim(),   I.Para(),   I.Vari()};
    if (got != Texts || I.ParentIndex() != ParentIndex || I.ImageIndex() != ImageIndex ||
        I.Tags() != Tags) {
        std::string s;
        for (const auto& t : got) {
            s += "'" + t + "' ";
        }
        return testing::AssertionFailure()
               << "fields " << s << "parent " << I.ParentIndex() << " image " << I.ImageIndex()
               << " tags '" << I.Tags() << "'";
    }
    return testing::AssertionSuccess();
}
} // namespace

TEST(IndiDataLine, WritesTwelveFieldsAndReadsThemBack) {
    TIndiData a("A1", "pfQv25D", "", "DA20 DB12 L30", "Z5", "");
    a.SetParentIndex(2);
    a.SetImageIndex(1);
    // Eleven semicolons make twelve fields: 1 to 6 are the texts, 8 is the parent index, 9 the
    // image index and 12 the tags. Fields 7, 10 and 11 are written empty but must stay, as the
    // reader goes by position.
    EXPECT_EQ(a.Text(), "A1;pfQv25D;;DA20 DB12 L30;Z5;;;2;1;;;");
    EXPECT_EQ(TIndiData::TextOf(nullptr), "");
    a.SetTags("tgHasCollision");
    EXPECT_EQ(a.Text(), "A1;pfQv25D;;DA20 DB12 L30;Z5;;;2;1;;;tgHasCollision");
    const TIndiData b(a.Text());
    EXPECT_TRUE(
        HasFields(b, {"A1", "pfQv25D", "", "DA20 DB12 L30", "Z5", ""}, 2, 1, "tgHasCollision"))
        << "tags are read back from field 12";
    EXPECT_EQ(b.Text(), a.Text());
    // Reading a line restores the parent index 2 but no pointer; a single line has no list in
    // which the index could be resolved.
    EXPECT_EQ(b.Parent(), nullptr);
}

TEST(IndiDataLine, ReadsShortAndOddLines) {
    struct TCase {
        const char* Why;
        const char* Line;
        std::vector<std::string> Texts;
        int Parent, Image;
        const char* Tags;
    };
    // Missing or unreadable indexes become -1, the value for "none", and do not raise an error. In
    // "X;;;;;;;1;2;;;t;13;14" the t is field 12, and the two fields behind it are ignored.
    const TCase cases[] = {
        {"empty line", "", {"", "", "", "", "", ""}, -1, -1, ""},
        {"fewer than eight fields", "X;pf;B;D", {"X", "pf", "B", "D", "", ""}, -1, -1, ""},
        {"eight fields", "X;;;;;;;4", {"X", "", "", "", "", ""}, 4, -1, ""},
        {"indexes that are no integers", "X;;;;;;;a;1.5", {"X", "", "", "", "", ""}, -1, -1, ""},
        {"field 7 is skipped", "X;;;;;V;seven;0;3", {"X", "", "", "", "", "V"}, 0, 3, ""},
        {"more than twelve fields", "X;;;;;;;1;2;;;t;13;14", {"X", "", "", "", "", ""}, 1, 2, "t"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_TRUE(HasFields(TIndiData(c.Line), c.Texts, c.Parent, c.Image, c.Tags));
    }
}

// A semicolon separates fields and a line break ends the line, so either one inside a text would
// move all later fields when the line is read back. Setters, AddPara and the constructor all
// refuse them.
TEST(IndiDataLine, RefusesTextsThatWouldShiftTheFields) {
    TIndiData a("A1", "", "", "L30", "", "");
    EXPECT_THROW(a.SetDim("L30;X"), TIndiData::eMinor);
    EXPECT_THROW(a.SetPara("Z5\nZ6"), TIndiData::eMinor);
    EXPECT_THROW(a.AddPara("Z5;"), TIndiData::eMinor);
    EXPECT_THROW(TIndiData("A;1", "", "", "", "", ""), TIndiData::eMinor);
    try {
        a.SetBez("a;b");
        FAIL() << "no error";
    } catch (const TIndiData::eMinor& e) {
        // The message names the field and the refused text, so the faulty value can be found from
        // the error alone.
        EXPECT_NE(std::string(e.what()).find("Bez=\"a;b\""), std::string::npos) << e.what();
    }
    // The refusal has to come before the assignment: after four failed calls the item still writes
    // its original line, with -1 for both unset indexes.
    EXPECT_EQ(a.Text(), "A1;;;L30;;;;-1;-1;;;") << "the item is unchanged";
}

// Both constructors draw from one shared counter. It begins at 1 after a reset, which leaves 0
// free to mean "no item". Without the reset the numbers would depend on the tests run before.
TEST(IndiDataLine, CreationNumbersCountFromTheReset) {
    TIndiData::ResetCreateId();
    const TIndiData a("x");
    const TIndiData b("A", "", "", "", "", "");
    EXPECT_EQ(a.CreateId(), 1);
    EXPECT_EQ(b.CreateId(), 2);
    EXPECT_EQ(TIndiData::CreateIdOf(nullptr), 0);
}

TEST(IndiDataEdit, InsertsAndAppendsParameters) {
    struct TCase {
        const char* Op;
        const char* Before;
        const char* Value;
        const char* After;
    };
    // The '|' divides the text, and each method has its place: InsPara goes to the very front,
    // AddPara to the end of the part before '|', AddNonDBPara to the end of the part behind it,
    // opening that part if need be. Blank values change nothing. Duplicates are not filtered:
    // "DA20|M8" plus "M8" gives "DA20|M8 M8".
    const TCase cases[] = {
        {"AddPara", "RZ90", "Z5", "RZ90 Z5"},
        {"AddPara", "RZ90|X1", "Z5", "RZ90 Z5|X1"},
        {"AddPara", "", "Z5", "Z5"},
        {"AddPara", "RZ90", "  ", "RZ90"},
        {"InsPara", "RZ90|X1", "Z5", "Z5 RZ90|X1"},
        {"InsPara", "RZ90", " Z5 ", "Z5 RZ90"},
        {"InsPara", "RZ90", "", "RZ90"},
        {"AddNonDBPara", "DA20 L30", "M8", "DA20 L30|M8"},
        {"AddNonDBPara", "DA20|M8", "M8", "DA20|M8 M8"},
        {"AddNonDBPara", "DA20", "", "DA20"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Op) + " '" + c.Value + "' on '" + c.Before + "'");
        // The same start text goes into Dim and Para, because AddNonDBPara edits Dim while the
        // other two edit Para.
        TIndiData a("", "", "", c.Before, c.Before, "");
        const std::string op = c.Op;
        if (op == "AddPara") {
            a.AddPara(c.Value);
        } else if (op == "InsPara") {
            a.InsPara(c.Value);
        } else {
            a.AddNonDBPara(c.Value);
        }
        EXPECT_EQ(op == "AddNonDBPara" ? a.Dim() : a.Para(), c.After);
    }
    TIndiData f("", "", "", "", "RZ90", "");
    // The overloads with an argument list fill the format first and then behave like the plain
    // ones.
    f.AddPara("Z%d", {5});
    f.InsPara("RX%s", {"90"});
    EXPECT_EQ(f.Para(), "RX90 RZ90 Z5");
}

TEST(IndiDataRead, ItemsAndValues) {
    struct TCase {
        const char* M;
        const char* S;
        const char* Item;
    };
    // No blank is needed between items: in "L30H8" the L item ends at the H. A short mark also
    // hits longer ones, so "D" in "DA20 DB12" returns "A20"; ask for "DB" to get 12. Quotes do not
    // hold a text together, as "T" stops at the blank inside them.
    const TCase items[] = {
        {"L", "DA20 DB12 L30>5", "30"}, {"H", "L30H8", "8"}, {"D", "DA20 DB12", "A20"},
        {"L", "L30H8", "30"},           {"X", "DA20", ""},   {"DB", "DA20 DB12", "12"},
        {"T", "T\"ab c\" L3", "\"ab"},  {"L", "L", ""},
    };
    for (const TCase& c : items) {
        SCOPED_TRACE(std::string(c.M) + " in '" + c.S + "'");
        EXPECT_EQ(TIndiData::GetItem(c.M, c.S), c.Item);
    }
    // GetValue accepts a sign and a decimal point and reads as far as the number goes. A missing
    // mark and a sign without digits both give 0, so a caller cannot tell them from a real zero.
    EXPECT_DOUBLE_EQ(TIndiData::GetValue("L", "DA20 L-12.5 H3"), -12.5);
    EXPECT_DOUBLE_EQ(TIndiData::GetValue("H", "DA20 L-12.5 H3"), 3);
    EXPECT_DOUBLE_EQ(TIndiData::GetValue("X", "DA20"), 0);
    EXPECT_DOUBLE_EQ(TIndiData::GetValue("L", "L1e3"), 1) << "no exponent";
    EXPECT_DOUBLE_EQ(TIndiData::GetValue("L", "L-"), 0);
    // The index counts from 1. Past the last number the last one is returned, so index 5 of
    // "20x30" gives 30 and not 0.
    EXPECT_DOUBLE_EQ(TIndiData::GetDim("20x30x40", 1), 20);
    EXPECT_DOUBLE_EQ(TIndiData::GetDim("20x30x40", 2), 30);
    EXPECT_DOUBLE_EQ(TIndiData::GetDim("20x30x40", 3), 40);
    EXPECT_DOUBLE_EQ(TIndiData::GetDim("20x30", 5), 30) << "stops at the last x";
    EXPECT_DOUBLE_EQ(TIndiData::GetDim(" 2.5 x", 1), 2.5);
    EXPECT_DOUBLE_EQ(TIndiData::GetDim("ax3", 1), 0);
}

TEST(IndiDataRead, ScrewSizes) {
    struct TCase {
        const char* S;
        bool Ok;
        double M, H;
    };
    // Both letters may be upper or lower case, and comma and point both work as decimal sign.
    // False does not mean both outputs are 0: "M0x20" is refused for its zero M and still delivers
    // H as 20.
    const TCase cases[] = {
        {"M8x20", true, 8, 20}, {"m6X12", true, 6, 12}, {"M8,5x20.5", true, 8.5, 20.5},
        {"M8", false, 0, 0},    {"8x20", false, 0, 0},  {"M0x20", false, 0, 20},
        {"Mx", false, 0, 0},    {"", false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.S);
        // The start value -1 occurs in no expected result, so a call that left an output untouched
        // would be noticed.
        double m = -1, h = -1;
        EXPECT_EQ(TIndiData::TryGetMH(c.S, m, h), c.Ok);
        EXPECT_DOUBLE_EQ(m, c.M);
        EXPECT_DOUBLE_EQ(h, c.H);
    }
}

TEST(IndiDataRead, ContactHeights) {
    struct TCase {
        TAnlage A;
        const char* Dim;
        double H;
    };
    // The contact type decides which token counts, and the sign is dropped: "H-7" gives 7. anStop
    // takes L, not H, from "DA20 L30 H8", yet gives 0 for a bare "L30". anBmB without an H gives
    // 10. anLin and anOese give 0 here even though L is present.
    const TCase cases[] = {
        {anBmB, "DA20 DB12", 10},   {anBmB, "DA20 H-7", 7},      {anFlach, "L40 B40 H-12", 12},
        {anLin, "L40 B40", 0},      {anStop, "DA20 L30 H8", 30}, {anStop, "L30", 0},
        {anPkt, "K1 DA2 L-15", 15}, {anRhomb, "DA1 L3.5", 3.5},  {anOese, "D20 L30", 0},
        {anCross, "DA2 L7", 7},     {anKat, "X L9", 9},          {anGewst, "DB12 L40", 40},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TAnlage>::Name(c.A) + " " + c.Dim);
        EXPECT_DOUBLE_EQ(TIndiData::GetAnlageHoehe(c.A, c.Dim), c.H);
    }
}

TEST(IndiDataRead, HeightOffsetAndTurn) {
    struct TCase {
        const char* Why;
        TAnlage A;
        const char* Off;
        const char* Dim;
        const char* Par;
        const char* DimAfter;
        const char* ParAfter;
        bool R;
    };
    // Stops and bolts without collar raise L by the offset and cut off what follows: "DA20 L30 H8"
    // with 5 becomes "DA20 L35", and Para is replaced by "Z5". An empty or unreadable offset
    // counts as 10 there, but leaves a flat contact untouched when empty. A negative L means
    // turned: "RZ90" is added, and a bolt's new length is positive. Collar bolts and units get a
    // negative Z and keep their dimensions.
    const TCase cases[] = {
        {"stop: the H token behind L is dropped", anStop, "5", "DA20 L30 H8", "X", "DA20 L35", "Z5",
         false},
        {"stop without offset takes 10", anStop, "", "DA20 L30 H8", "", "DA20 L40", "Z10", false},
        {"bolt without collar: two decimals", anBoB, "2.126", "DA20 L30", "", "DA20 L32.13",
         "Z2.13", false},
        {"threaded rod, offset no number", anGewst, "x", "DB12 L40", "", "DB12 L50", "Z10", false},
        {"bolt turned by L-", anBoB, "5", "DA20 L-30", "", "DA20 L35", "Z5 RZ90", true},
        {"flat contact at H, offset text kept", anFlach, "4.50", "L40 B40 H12", "", "L40 B40 H16.5",
         "Z4.50", false},
        {"flat contact without offset is left", anFlach, "", "L40 B40 H12", "P", "L40 B40 H12", "P",
         false},
        {"bolt with collar goes down", anBmB, "3", "DA20 H5", "P", "DA20 H5", "Z-3", false},
        {"unit, offset no number", anUnit, "?", "L1 B2 H3", "P", "L1 B2 H3", "Z-10", false},
        {"pre-positioner without offset", anVor, "", "D1", "P", "D1", "P", false},
        {"abstecker turns by R and L-", anAbst, "", "R15 L-30", "X1", "R15 L-30", "X1 RZ15 RZ90",
         true},
        {"point contact: only the turn", anPkt, "5", "K1 L-2", "P", "K1 L-2", "P RZ90", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        std::string dim = c.Dim, par = c.Par;
        // r starts as the opposite of the expected value, so the method has to write it in the
        // false cases too. dim and par are changed in place.
        bool r = !c.R;
        TIndiData::AddLPlusAndRot(c.A, c.Off, dim, par, r);
        EXPECT_EQ(dim, c.DimAfter);
        EXPECT_EQ(par, c.ParAfter);
        EXPECT_EQ(r, c.R);
    }
}

TEST(IndiDataRead, MinimumHeightOfTheRaster) {
    TBaseModel model;
    // The current model is shared state that GetHMin consults. It is cleared first so that the
    // results do not depend on an earlier test.
    SetCurrentBaseModel(nullptr);
    // The expected heights match 0.3 times the raster, rounded to a whole number: 25 gives 7.5 and
    // so M8, 40 gives M12, 16 gives 4.8 and so M5.
    EXPECT_EQ(TIndiData::GetHMin("25"), "M8") << "7.5 rounds up";
    EXPECT_EQ(TIndiData::GetHMin("40"), "M12");
    EXPECT_EQ(TIndiData::GetHMin("16"), "M5");
    EXPECT_EQ(TIndiData::GetHMin("x"), "M8") << "25 for no integer";
    EXPECT_EQ(TIndiData::GetHMin("0"), "");
    EXPECT_EQ(TIndiData::GetHMin("-5"), "");
    // Under sysCNC the raster text is passed through without the M, even when it is no number; "0"
    // still gives an empty text. sysStdBase behaves as if there were no model.
    model.System = sysCNC;
    SetCurrentBaseModel(&model);
    EXPECT_EQ(TIndiData::GetHMin("40"), "40");
    EXPECT_EQ(TIndiData::GetHMin("0"), "");
    EXPECT_EQ(TIndiData::GetHMin("x"), "x");
    model.System = sysStdBase;
    EXPECT_EQ(TIndiData::GetHMin("40"), "M12");
    // model is a local object, so the shared pointer must be cleared before it goes out of scope;
    // later tests would otherwise reach a destroyed model.
    SetCurrentBaseModel(nullptr);
}

TEST(IndiDataCreate, PartClassItemsAndTurnUnits) {
    struct TCase {
        TProfil P;
        const char* ArtNr;
    };
    // The end of the article number is derived from the profile, 25 or 40 with D or T, whatever
    // stands before it: pfHRV52Q40T gives "_40T". pfUndefined adds no ending.
    const TCase cases[] = {
        {pfKB25D, "KTRX_Cube_25D"}, {pfQv25T, "KTRX_Cube_25T"},     {pfQEM40D, "KTRX_Cube_40D"},
        {pfKB40T, "KTRX_Cube_40T"}, {pfHRV52Q40T, "KTRX_Cube_40T"}, {pfUndefined, "KTRX_Cube"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TProfil>::Name(c.P));
        const auto i = TIndiData::CreateKTRX("Cube", c.P, "L30", "Z5");
        EXPECT_TRUE(
            HasFields(*i, {c.ArtNr, TEnum<TProfil>::Name(c.P), "", "L30", "Z5", ""}, -1, -1, ""));
    }
    EXPECT_EQ(TIndiData::CreateKTRX("Cube", pfKB25D, "L%d H%d", {30, 8}, "")->Dim(), "L30 H8");
    // With two formats each argument list belongs to the format before it: 1 goes into Dim, 90
    // into Para.
    const auto both = TIndiData::CreateKTRX("Cube", pfKB25D, "L%d", {1}, "RZ%d", {90});
    EXPECT_EQ(both->Dim() + "|" + both->Para(), "L1|RZ90");
    EXPECT_EQ(TIndiData::CreateKTRXPara("Cube", pfKB25D, "L1", "Z%s", {"2"})->Para(), "Z2");
    // For these profiles, of the S kind or size 50, no part-class number is formed. The call fails
    // an assertion and returns no item.
    for (TProfil p : {pfQv16S, pfQv25S, pfQv50D, pfQEM50T}) {
        SCOPED_TRACE(TEnum<TProfil>::Name(p));
        EXPECT_THROW(TIndiData::CreateKTRX("Cube", p), EAssertionFailed);
    }
    // A turn unit carries the code 999 in Bez, and its parameter is appended there, not in Para.
    // An empty parameter leaves no trailing blank, which keeps the text readable as a code.
    EXPECT_TRUE(HasFields(*TIndiData::CreateRV(pfQv40D, "RZ90"),
                          {"", "pfQv40D", "999 RZ90", "", "", ""}, -1, -1, ""));
    EXPECT_EQ(TIndiData::CreateRV(pfQv40D, "")->Bez(), "999");
}

TEST(IndiDataCaption, KindCaptionsAndImages) {
    EXPECT_EQ(GetIndiKindCaption(0), "Bolzen-mit-Bund");
    EXPECT_EQ(GetIndiKindCaption(19), "nur Paßstück");
    EXPECT_EQ(GetIndiKindCaption(205), "Sonder-Aufsatzkörper+Ring");
    EXPECT_EQ(GetIndiKindCaption(997), "Referenzpunkt");
    // Codes without a caption of their own are not an error; they get "Sonderteil" and the number.
    for (int code : {113, 114, 202, 21, 998 + 2}) {
        EXPECT_EQ(GetIndiKindCaption(code), "Sonderteil " + std::to_string(code));
    }
    int code = 0;
    // Text may follow a three-digit code, but a shorter code must stand alone: "12" is read, "12
    // x" is not. A minus sign is refused as well.
    EXPECT_TRUE(TryGetIndiKindCode("996 REF", code));
    EXPECT_EQ(code, 996);
    EXPECT_TRUE(TryGetIndiKindCode("12", code)) << "a shorter text is read whole";
    EXPECT_FALSE(TryGetIndiKindCode("12 x", code));
    EXPECT_FALSE(TryGetIndiKindCode("-12", code));
    EXPECT_FALSE(TryGetIndiKindCode("", code));

    using T = TIndiData;
    // The two direct modes return the index unchanged. imAnlagen and imSpanner translate it, for
    // example 2 to 12 and 200 to 21. Others give a fixed-looking result unrelated to the index, as
    // imSchraub does with 5 and 0.
    const struct {
        T::TImageMode M;
        int Idx, Res;
    } images[] = {
        {T::imDirect, 7, 7},     {T::imKolbrinDirect, 40, 40},
        {T::imAnlagen, 2, 12},   {T::imAnlagen, 3, 1},
        {T::imSpanner, 200, 21}, {T::imSpanner, 201, 22},
        {T::imSpanner, 203, 26}, {T::imSpanner, 204, 20},
        {T::imSpanner, 205, 34}, {T::imSpanner, 202, 3},
        {T::imRV, 0, 23},        {T::imPass, 0, 11},
        {T::imAbstimm, 0, 10},   {T::imSchraub, 5, 0},
        {T::imVerstell, 0, 6},   {T::imQuaderLight, 0, 16},
        {T::imUnknown, 9, 2},
    };
    for (const auto& c : images) {
        EXPECT_EQ(T::GetImageIndex(c.M, c.Idx), c.Res) << TEnum<T::TImageMode>::Name(c.M);
    }
}

TEST(IndiDataCaption, TreeInfoOfPlainItems) {
    // A Bez that is a code is replaced by its caption, the NWR1 token is removed, and '|' vanishes
    // without a blank, so "NWR1 X10|Y5" ends as "X10Y5". The empty number and profile leave no
    // gaps.
    TIndiData ref("", "", "997", "NWR1 X10|Y5", "", "");
    EXPECT_EQ(ref.TreeInfo(), "Referenzpunkt X10Y5");
    TIndiData own("A1", "pfQv25D", "12 x", "L30 NWR1", "", "");
    EXPECT_EQ(own.TreeInfo(), "A1 12 x pfQv25D L30") << "a description without code is its caption";
    TIndiData undef("7", "pfUndefined", "Ktrx-Teil", "", "", "");
    EXPECT_EQ(undef.TreeInfo(), "7 Kolbrin-Teil") << "prefix replaced, pfUndefined left out";
    TIndiData special("", "", "113", "", "", "");
    EXPECT_EQ(special.TreeInfo(), "Sonderteil 113");
}

TEST(IndiDataList, ValidateParentsReordersDepthFirst) {
    // With true the list owns its items, so the objects created with new are not deleted in the
    // test.
    TIndiData::TList list(true);
    auto* p = new TIndiData("P", "", "", "", "", "");
    auto* a = new TIndiData("A", "", "", "", "", "");
    auto* b = new TIndiData("B", "", "", "", "", "");
    auto* g = new TIndiData("G", "", "", "", "", "");
    a->SetParent(p);
    b->SetParent(p);
    g->SetParent(a);
    // B is added ahead of G although G belongs to A. Depth-first order needs G directly behind its
    // parent, so the last two items have to change places.
    list.Add(p);
    list.Add(a);
    list.Add(b);
    list.Add(g);
    TLogLines log;
    list.ValidateParents();
    std::vector<std::string> order;
    std::vector<int> parents;
    for (int i = 0; i < list.Count(); ++i) {
        order.push_back(list.Items(i)->ArtNr());
        parents.push_back(list.Items(i)->ParentIndex());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"P", "A", "G", "B"}));
    // The parent indexes refer to the new order: G points to A at position 1, and B to P at
    // position 0. Indexes taken before the move would be stale.
    EXPECT_EQ(parents, (std::vector<int>{-1, 0, 1, 0}));
    ASSERT_FALSE(log.Lines.empty());
    EXPECT_EQ(log.Lines.front(), "TIndiData.TList.Dump.begin Count=4");
    EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(),
                        "TIndiData.TList.ValidateParents.begin Count=4"),
              log.Lines.end());
    EXPECT_EQ(log.Lines.back(), "TIndiData.TList.ValidateParents.end");
    // The dump identifies items by creation number, and those depend on what ran before, so the
    // expected line is built from the live objects.
    const std::string dumpG = "Self=" + std::to_string(g->CreateId()) +
                              " Parent=" + std::to_string(a->CreateId()) +
                              " ArtNr=G Profil= Bez= Dim=";
    EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(), dumpG), log.Lines.end());

    TIndiData::TList one(true);
    // Index 5 points to nothing in a list of one, and there is no parent pointer behind it. The
    // value surviving shows that the indexes are not recomputed for a single item.
    one.Add(new TIndiData("X;;;;;;;5"));
    one.ValidateParents();
    EXPECT_EQ(one.Items(0)->ParentIndex(), 5) << "a single item is left as it is";
}

// ValidateParents sorts children behind their parent but requires that each parent already stands
// before its child; it does not repair the reverse order.
TEST(IndiDataList, ChildBeforeParentFails) {
    TIndiData::TList list(true);
    auto* p = new TIndiData("P", "", "", "", "", "");
    auto* c = new TIndiData("C", "", "", "", "", "");
    c->SetParent(p);
    list.Add(c);
    list.Add(p);
    EXPECT_THROW(list.ValidateParents(), EAssertionFailed);
    // The failure must not leave a half-built list: count and order are as before the call. The
    // count is asserted first because the next line accesses an item.
    ASSERT_EQ(list.Count(), 2) << "the list keeps its items";
    EXPECT_EQ(list.Items(0), c);
}

TEST(IndiDataList, SuccessorsAndMoveAfter) {
    TIndiData::TList list(true);
    auto* p = new TIndiData("P", "", "", "", "", "");
    auto* a = new TIndiData("A", "", "", "", "", "");
    auto* b = new TIndiData("B", "", "", "", "", "");
    auto* x = new TIndiData("X", "", "", "", "", "");
    a->SetParent(p);
    b->SetParent(p);
    for (TIndiData* i : {p, a, b, x}) {
        list.Add(i);
    }
    // The first successor is the first item in list order whose parent is the given one. Having
    // none is an assertion failure, not a nullptr, so callers must know that a child exists.
    EXPECT_EQ(list.FindFirstSuccessor(p), a);
    EXPECT_THROW(list.FindFirstSuccessor(x), EAssertionFailed);
    // The moved item is inserted into the chain, not merely shifted: X goes directly behind P and
    // becomes its child, and the former children A and B are hung under X.
    list.MoveItemAfter(x, p);
    std::string order;
    for (int i = 0; i < list.Count(); ++i) {
        order += list.Items(i)->ArtNr();
    }
    EXPECT_EQ(order, "PXAB");
    EXPECT_EQ(x->Parent(), p);
    EXPECT_EQ(a->Parent(), x);
    EXPECT_EQ(b->Parent(), x);
    // The target must have at least one child to take over, so a leaf such as B cannot be used to
    // append at the end of a chain.
    EXPECT_THROW(list.MoveItemAfter(p, b), EAssertionFailed) << "B has no children";
}

TEST(IndiDataList, TextListsBothWays) {
    TStringList lines;
    // Both lines are written out with all twelve fields, including -1 for the missing parent; a
    // shorter line would come back longer and fail the comparison below.
    lines.Add("P;pfQv25D;;L1;;;;-1;1;;;");
    lines.Add("A;;;L2;;;;0;2;;;t");
    TIndiData::TList list(true);
    list.AssignFrom(lines);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1)->ParentIndex(), 0);
    TStringList out;
    // The old entry shows that AssignTo replaces the contents of the target and does not append to
    // them.
    out.Add("old");
    list.AssignTo(out);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out[0], lines[0]);
    EXPECT_EQ(out[1], lines[1]);
    // AssignFrom creates new items, so it insists on a list that owns them; a borrowing list would
    // leave nobody to free them.
    TIndiData::TList borrowed(false);
    EXPECT_THROW(borrowed.AssignFrom(lines), EAssertionFailed);
}
