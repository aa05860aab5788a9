// Element lines: builder lines both ways, console lines with stack references, variator
// settings and layers, whole lists to trees and back, and reference-point lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "BuilderTestSupport.h"
#include "QvKolbrin.ZVerstell.h"
#include "QvKugelAdapter.h"
#include "QvModelServices.h"
#include "QvStrings.h"
#include "QvStruts.h"

namespace {
// Adds just the list helper; Lookups and Errors, which the tests read, are not declared here.
// Lookups.back() is the latest lookup, so an assertion on it has to stand before the next element
// is created.
class QvStrings : public TBuilderTest {
protected:
    TStringList Lines(std::initializer_list<std::string> L) {
        TStringList sl;
        for (const std::string& s : L) {
            sl.Add(s);
        }
        return sl;
    }
};

TEST_F(QvStrings, BuilderLineRoundTripInReloadAndExportForm) {
    auto e = TestCreateQv("4711", "Box", "", apQv25D, "", "robot.xml");
    // The ";" is put in on purpose: it separates the fields of a line, so the writer has to
    // replace it. It comes back as a space, "Klotz;A" to "Klotz A", and the original name is not
    // restored.
    e->SetName("Klotz;A");
    e->SetTag(tgKonsole);
    e->Transform(std::string_view("X10 Y20 RZ90"));
    const std::string line = ElementToBuilderLine(*e);
    TQvBuilderElementData d(line);
    // The reload form joins the creation id to the name with "#" and repeats it as the reference
    // index. The reader compares the two, so a change to one has to be made to the other.
    EXPECT_EQ(d.PropertyName(), "Klotz A#" + IntToStr(e->IdCreate()))
        << "a \";\" in a name would shift every later field";
    EXPECT_EQ(d.RefIndex(), e->IdCreate());
    EXPECT_EQ(d.ProfilAsString(), "apQv25D");
    EXPECT_EQ(d.XmlName(), "robot.xml");
    EXPECT_EQ(d.GetTags(), e->Tags());
    // Pins the number of fields. Fields are found by position, so a new one shifts nothing only if
    // it goes at the end, and this count then has to follow.
    EXPECT_EQ(d.Count(), 15);

    auto back = StringToQvElement(line, false);
    EXPECT_EQ(back->Name(), "Klotz A");
    EXPECT_EQ(back->BaseArtNr(), "4711");
    EXPECT_EQ(back->Profil(), apQv25D);
    EXPECT_EQ(back->TransformSeq(), e->TransformSeq());
    EXPECT_TRUE(back->Tagged(tgKonsole));
    // The element keeps the whole line it was made from, including the "#" and id that were cut
    // from its name.
    EXPECT_EQ(back->CreatedBy(), line);

    // With true the line is written for export: no id behind the name and a reference index of 0.
    // The reader has to accept this form too, although there is no id to compare.
    auto plain = ElementToBuilderData(*e, true);
    EXPECT_EQ(plain->PropertyName(), "Klotz A");
    EXPECT_EQ(plain->RefIndex(), 0);
    EXPECT_EQ(StringToQvElement(plain->Text(), false)->Name(), "Klotz A");
}

TEST_F(QvStrings, BuilderLineNamesAndTheIdCheck) {
    // Field 5 holds the name and field 9 the id. Here both ids are 12, so the line is accepted and
    // "#12" is cut off.
    EXPECT_EQ(StringToQvElement("1;apQv25D;Box;;;N#12;;;;12", false)->Name(), "N");
    EXPECT_EQ(StringToQvElement("1;apQv25D;!x;;;N#12;;;;12", false)->Name(), "N!x")
        << "a created name starting with \"!\" keeps its place behind";
    // An empty name field leaves the name the element got when it was created, even though field 9
    // carries an id.
    EXPECT_EQ(StringToQvElement("1;apQv25D;Box;;;;;;;12", false)->Name(), "Box");
    try {
        StringToQvElement("1;apQv25D;Box;;;N#12;;;;13", false);
        FAIL() << "an id that disagrees with field 9";
    } catch (const TQvStrings::eMinor& x) {
        // The message has to quote the complete line, so that a bad entry can be found in a long
        // list.
        EXPECT_NE(std::string(x.what()).find("1;apQv25D;Box;;;N#12;;;;13"), std::string::npos);
    }
}

TEST_F(QvStrings, BuilderLineColourTagsAndLegacyPlacement) {
    // Field 6 is the colour and field 11 the tag mask, with one bit for each tag at the position
    // of its enum value. substr(1) drops the first character that QvHexWord returns, and "$" takes
    // its place as the mark of a hexadecimal number.
    auto plain = StringToQvElement("1;apQv25D;Box;;;;$5;;;;;$" +
                                       QvHexWord(std::uint64_t{1} << tgNoCollision).substr(1),
                                   false);
    EXPECT_FALSE(plain->Tagged(tgNoCollision)) << "a line never adds tgNoCollision";
    // Compares with a freshly created element instead of a fixed number, so the test holds
    // whatever the default colour is.
    EXPECT_EQ(plain->Color().ToInt(),
              TestCreateQv("1", "Box", "", apQv25D, "", "")->Color().ToInt())
        << "without tgFlexBaseColor the line's colour is not taken";
    EXPECT_EQ(StringToQvElement("1;apQv25D;flexcolor;;;;$5", false)->Color().ToInt(), 5);

    // With true, field 4 is read as the placement; with false the placement stands in field 8.
    // Both lines carry X7 and have to give the same transform sequence.
    auto legacy = StringToQvElement("1;apQv25D;Box;;X7", true);
    EXPECT_EQ(legacy->TransformSeq(),
              StringToQvElement("1;apQv25D;Box;;;;;;X7", false)->TransformSeq());
    EXPECT_EQ(Lookups.back().Params, "") << "the legacy placement is no parameter";
    // The two conversions above made the last two lookups, so this entry belongs to the legacy
    // line and the one before this check to the current form.
    EXPECT_EQ(Lookups[Lookups.size() - 2].Params, "");

    StringToQvElement("1;apQv25D;Box;30x40;;;;Z5", false);
    EXPECT_EQ(Lookups.back().Dim, "30x40|Z5") << "field 7 rides on the dimensions";
}

TEST_F(QvStrings, FailedArticleBecomesThePlaceholderAndIsLogged) {
    auto e = StringToQvElement("4711-E;apQv25D;fail", false);
    EXPECT_EQ(e->Name(), "?4711");
    EXPECT_EQ(e->Profil(), apNone);
    EXPECT_DOUBLE_EQ(e->Len(), 10);
    EXPECT_DOUBLE_EQ(e->Hei(), 10);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "StringToQvElement: Artikel kaputt");
    // Console lines build the same kind of placeholder but add nothing to Errors, so the count
    // stays at the 1 from the builder line above.
    EXPECT_EQ(StringToIndiconsElement("12;apQv25D;fail", nullptr)->Name(), "?12");
    EXPECT_EQ(Errors.size(), 1u) << "console lines drop the error silently";
}

TEST_F(QvStrings, StackReferencesOfConsoleLines) {
    TQvTreeContainer c("C", apNone);
    FillContainerFromStrings(
        c, Lines({"1;apQv25D;Box;;;;;-1", "2;;Box;;;;;0", "3;apQv40D;Box;;;;;", "4;;Box;;;;;$1"}),
        icStandard);
    ASSERT_EQ(c.Count(), 4);
    EXPECT_EQ(c[0]->StackRef(), nullptr);
    EXPECT_EQ(c[1]->StackRef(), c[0]);
    EXPECT_EQ(c[1]->Profil(), apQv25D) << "no profile: the stack reference's";
    EXPECT_EQ(c[2]->StackRef(), nullptr) << "an empty field 7";
    EXPECT_EQ(c[3]->StackRef(), c[1]) << "\"$\" hexadecimal";

    struct TCase {
        const char* Why;
        std::string Third;
        const char* Text;
    };
    // The third line has index 2, so a reference to 2 names the line itself, while just 0 and 1
    // are loaded. A word that is no number is refused with a different text, and both texts are
    // matched literally.
    const TCase cases[] = {
        {"a forward reference", "3;;Box;;;;;2", "geladenen Zeilen"},
        {"not a number", "3;;Box;;;;;zwei", "Vorwärtsreferenzen nicht erlaubt"},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Why);
        // A new container for each case, so the count of 2 below cannot include elements from the
        // case before.
        TQvTreeContainer d("D", apNone);
        try {
            FillContainerFromStrings(d, Lines({"1;apQv25D;Box;;;;;-1", "2;;Box;;;;;0", k.Third}),
                                     icStandard);
            // ADD_FAILURE does not leave the function as FAIL would, so the remaining case still
            // runs.
            ADD_FAILURE() << "no error";
        } catch (const TQvStrings::eMinor& x) {
            EXPECT_NE(std::string(x.what()).find(k.Text), std::string::npos) << x.what();
            EXPECT_NE(std::string(x.what()).find(k.Third), std::string::npos) << "the line";
        }
        // Loading is not rolled back: a caller that catches the error has to deal with a partly
        // filled container.
        EXPECT_EQ(d.Count(), 2) << "the lines before stay";
    }
}

TEST_F(QvStrings, ConsoleListWrittenBackWithParentOffsets) {
    TQvTreeContainer c("C", apNone);
    const TStringList in = Lines({"1;apQv25D;Box;;X5;;;-1", "2;apQv25D;Box;;;;;0"});
    FillContainerFromStrings(c, in, icStandard);
    TStringList out;
    // The third argument is added to each parent index on writing; with 0 the indices come out as
    // they were read.
    FillStringsFromContainer(out, c, 0, false);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(TQvIndiconsElementData(out[0]).ParentIndex(), "-1");
    EXPECT_EQ(TQvIndiconsElementData(out[1]).ParentIndex(), "0");
    EXPECT_EQ(TQvIndiconsElementData(out[0]).Offset(), "X5");
    EXPECT_EQ(TQvIndiconsElementData(out[1]).RefIndex(), c[1]->IdCreate());
    // With offset 5 the parent indices -1 and 0 become 4 and 5. So "no reference" turns into the
    // line just before the block, which fits a block put in behind five existing lines.
    auto five = ContainerToStrings(c, 5, true);
    EXPECT_EQ(TQvIndiconsElementData((*five)[0]).ParentIndex(), "4");
    EXPECT_EQ(TQvIndiconsElementData((*five)[1]).ParentIndex(), "5");
    EXPECT_EQ(TQvIndiconsElementData((*five)[0]).Count(), 9) << "the main-window form";

    // Loads the written lines into a second container and writes both containers in the same short
    // form, so differences between the two forms cannot disturb the comparison.
    TQvTreeContainer again("D", apNone);
    FillContainerFromStrings(again, out, icStandard);
    TStringList twice;
    FillStringsFromContainer(twice, again, 0, true);
    TStringList first;
    FillStringsFromContainer(first, c, 0, true);
    for (int i = 0; i < 2; ++i) {
        TQvIndiconsElementData a(first[i]), b(twice[i]);
        // Of the nine fields, 6 and 8 are left out. The reloaded elements are new objects, so a
        // creation id cannot be expected to match.
        for (int f : {0, 1, 2, 3, 4, 5, 7}) {
            EXPECT_EQ(a.GetField(f), b.GetField(f)) << "line " << i << " field " << f;
        }
    }
}

TEST_F(QvStrings, VariatorSettingsOfField5) {
    TQvTreeContainer c("C", apNone);
    // Field 5 mixes several settings: VA12.5 sets variator A to 12.5, FB2 sets both fixed flags of
    // B, and L3 sets the layer. B gets no value here, so it drops from its created 5 to 0.
    FillContainerFromStrings(c, Lines({"1;apQv25D;vartree;;;VA12.5 FB2 L3;;-1"}), icStandard);
    auto* m = dynamic_cast<TQvContainer*>(c[0]);
    ASSERT_NE(m, nullptr);
    auto l = TQvVariatorList::CreateFrom(*m, true);
    ASSERT_EQ(l->size(), 2u);
    EXPECT_DOUBLE_EQ((*l)[0]->Value(), 12.5);
    EXPECT_DOUBLE_EQ((*l)[1]->Value(), 0) << "an absent value is 0";
    EXPECT_TRUE((*l)[1]->FixedManu());
    EXPECT_TRUE((*l)[1]->FixedCalc());
    EXPECT_EQ(m->xLayer(), 3);
    EXPECT_EQ(Lookups.back().Params, "VA12.5 FB2 L3") << "field 5 also creates";
    TStringList out;
    FillStringsFromContainer(out, c, 0, false);
    EXPECT_EQ(TQvIndiconsElementData(out[0]).Verstellung(), "VA12.5 FB2 L3")
        << "the 0 of B is not written";

    // Filling replaces the old contents, so m and the list made from it belong to the earlier
    // element. The list is built anew from c[0] after each fill.
    FillContainerFromStrings(c, Lines({"1;apQv25D;vartree;;;;;-1"}), icStandard);
    l = TQvVariatorList::CreateFrom(*c[0], true);
    EXPECT_DOUBLE_EQ((*l)[1]->Value(), 5) << "an empty field 5 keeps the created values";
    // "X" names no variator, yet the field is not empty, and that alone decides: empty keeps the
    // 5, anything else starts from zero.
    FillContainerFromStrings(c, Lines({"1;apQv25D;vartree;;;X;;-1"}), icStandard);
    l = TQvVariatorList::CreateFrom(*c[0], true);
    EXPECT_DOUBLE_EQ((*l)[1]->Value(), 0) << "a field without variators zeroes them";
    FillStringsFromContainer(out, c, 0, false);
    // One written zero is enough. On reading, VA0 makes the field non-empty, so B, which it does
    // not mention, also becomes 0 instead of 5; the reload below proves it.
    EXPECT_EQ(TQvIndiconsElementData(out[0]).Verstellung(), "VA0")
        << "zeros are said: an empty field would bring back the created values";
    TQvTreeContainer d("D", apNone);
    FillContainerFromStrings(d, out, icStandard);
    EXPECT_DOUBLE_EQ((*TQvVariatorList::CreateFrom(*d[0], true))[1]->Value(), 0);
}

// Without an article lookup a line naming its class makes that class with both creation steps:
// a strut and a Z adjuster come back as they were written.
TEST_F(QvStrings, WrittenPartsComeBackWithoutALookup) {
    // Takes out the installed article lookup, so CreateQv has to work from the class name given as
    // the second argument.
    TQvModelServices::Reset();
    auto strut = TQvModelServices::CreateQv("", "TQvStrutStd", "", apQv25S, "Size=4", "");
    ASSERT_NE(dynamic_cast<TQvStrutStd*>(strut.get()), nullptr);
    EXPECT_EQ(static_cast<TQvStrutStd&>(*strut).Size(), 4);
    // The size has to travel inside the line, because no lookup can supply it on the way back.
    auto again = StringToQvElement(ElementToBuilderLine(*strut), false);
    ASSERT_NE(dynamic_cast<TQvStrutStd*>(again.get()), nullptr);
    EXPECT_EQ(static_cast<TQvStrutStd&>(*again).Size(), 4);

    auto z = TQvModelServices::CreateQv("", "TQvKTRX_ZVerstell", "", apKB40D,
                                        "SubType=\"vzKTRXSpacer10\" ActiveHeight=9", "");
    auto* adjuster = dynamic_cast<TQvKTRX_ZVerstell*>(z.get());
    ASSERT_NE(adjuster, nullptr);
    EXPECT_EQ(adjuster->SubType(), vzKTRXSpacer10);
    EXPECT_EQ(adjuster->ActiveHeight(), 9);
    ASSERT_EQ(adjuster->ChildCount(), 1);
    auto* stack = dynamic_cast<TQvKTRX_ZVerstell1247*>(adjuster->GetElement(0));
    ASSERT_NE(stack, nullptr);
    // The height is made up of spacers of 1, 2, 4 and 7. For 9 the one possible sum is 7 + 2, so 1
    // and 4 have to stay inactive.
    for (int h : {1, 2, 4, 7}) {
        EXPECT_EQ(stack->Spacer(h)->Active(), h == 7 || h == 2) << "spacer " << h;
    }
}

// A console read from its lines couples its double ball adapter to the first two sheets.
TEST_F(QvStrings, DoubleBallAdapterTakesItsSheets) {
    // This lookup treats the designation as a class name and passes the dimension field on as
    // property text with the profile added. That is how the N, D and A values in field 3 reach the
    // adapter.
    TQvModelServices::SetCreateQv([](const std::string&, const std::string& Bez,
                                     const std::string& Dim, TQvProfile Profil, const std::string&,
                                     const std::string&) {
        return TQvElement::CreateByClassName(Bez,
                                             Dim + " Profil=" + TQvProfileHelper::ToString(Profil));
    });
    const std::string sheet = "0;;TQvBlech;NX0 NY0 NZ1 DD2 DF30 DK20;;;;-1";
    TQvTreeContainer c("C", apNone);
    FillContainerFromStrings(
        c, Lines({"1;apQv25D;TQvDoppelKugelAda;N5 D20 A=30;;;;-1", sheet, "2;;Box;;;;;-1", sheet}),
        icStandard);
    ASSERT_EQ(c.Count(), 4);
    auto* a = dynamic_cast<TQvDoppelKugelAda*>(c[0]);
    ASSERT_NE(a, nullptr);
    // FB1 and FB2 are container indices. Which sheet lands in which of them is left open, so the
    // smaller and the larger are checked: 1 and 3, since index 2 is the Box.
    EXPECT_EQ(std::min(a->FB1, a->FB2), 1) << "the first sheet";
    EXPECT_EQ(std::max(a->FB1, a->FB2), 3) << "the second sheet, past the plain element";
    // The adapter's own line says -1, so this reference can come just from the coupling, which
    // therefore runs after the lines are read.
    EXPECT_NE(a->StackRef(), nullptr);

    TQvTreeContainer one("D", apNone);
    FillContainerFromStrings(one, Lines({"1;apQv25D;TQvDoppelKugelAda;N5 D20 A=30;;;;-1", sheet}),
                             icStandard);
    EXPECT_EQ(dynamic_cast<TQvDoppelKugelAda&>(*one[0]).FB1, -1) << "one sheet couples nothing";
}

TEST_F(QvStrings, LayersAndFreestyleVisibility) {
    const std::string should = "$" + QvHexWord(std::uint64_t{1} << tgShouldHaveLayer).substr(1);
    const std::string hidden = "$" + QvHexWord(std::uint64_t{1} << tgUnsichtbar).substr(1);
    TQvTreeContainer c("C", apNone);
    // The layers are given out in list order: the first line takes 1, the second takes over 1
    // through its reference, the third brings 5, and the fourth gets 2 because 1 is in use.
    FillContainerFromStrings(
        c,
        Lines({"1;apQv25D;Box;;;;;-1;;;;" + should, "2;apQv25D;Box;;;;;0;;;;" + should,
               "3;apQv25D;Box;;;L5;;-1;;;;" + should, "4;apQv25D;Box;;;;;-1;;;;" + should,
               "5;apQv25D;Box;;;;;-1;;;;" + hidden}),
        icStandard);
    EXPECT_EQ(c[0]->xLayer(), 1);
    EXPECT_EQ(c[1]->xLayer(), 1) << "the stack reference's layer";
    EXPECT_EQ(c[2]->xLayer(), 5) << "a layer of its own stays";
    EXPECT_EQ(c[3]->xLayer(), 2) << "the next free layer";
    EXPECT_TRUE(c[4]->Tagged(tgUnsichtbar));
    EXPECT_TRUE(c[4]->Tagged(tgNoMerge));
    // The same line loaded as freestyle loses the hidden tag that the standard load kept, so the
    // load kind decides, not the line.
    auto free = StringsToTreeContainer(Lines({"5;apQv25D;Box;;;;;-1;;;;" + hidden}), icFreeStyle);
    EXPECT_FALSE((*free)[0]->Tagged(tgUnsichtbar));
    EXPECT_EQ(free->Name(), "");
}

TEST_F(QvStrings, ReferencePointLines) {
    // 997 in field 2 marks a reference-point line, and its position is the placement in field 4.
    const TVector3D p = RefPointLinePosition("0;apQv25D;997;;X10 Y20 Z30;;;-1");
    EXPECT_EQ(p, (TVector3D{10, 20, 30}));
    // Taken after the first call, so the comparison covers just the Box line, which has to give
    // the zero vector without a lookup.
    const std::size_t before = Lookups.size();
    EXPECT_EQ(RefPointLinePosition("0;apQv25D;Box;;X10;;;-1"), ZeroVector3D);
    EXPECT_EQ(Lookups.size(), before) << "no element made";
    // Here 997 stands in field 3 behind another class. That is refused with an exception the
    // caller can catch, unlike the plain Box line above, which gives zero.
    EXPECT_THROW(RefPointLinePosition("0;apQv25D;Box;997;X10;;;-1"), TQvStrings::eMinor)
        << "a line of another class, from a file, is no assertion";
}
} // namespace
