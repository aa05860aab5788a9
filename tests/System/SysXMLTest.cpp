// Tests of the XML documents: byte layout, reading rules, item forms, references, externals.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysXML.Fast.h"

namespace {

using TDoc = TSysXMLDocument;

// The mode given to Connect decides the layout, not the one given to the constructor. The result
// keeps the byte order mark, so the expected texts start with Bom.
std::string Write(TDoc::TWriteMode mode, const std::function<void(TDoc&)>& build) {
    TSysXMLDocFast doc(TDoc::mWriteIndent);
    TMemoryStream stream;
    doc.Connect(stream, mode);
    build(doc);
    doc.Disconnect();
    return stream.DataString();
}
std::string WriteIndent(const std::function<void(TDoc&)>& build) {
    return Write(TDoc::wmIndent, build);
}

// The UTF-8 byte order mark that starts the output of a connected document and of SaveToFile.
// SaveToString leaves it out.
const std::string Bom = "\xEF\xBB\xBF";

// Shared by the layout tests and the test that builds before saving, so the same content is
// compared in each form. It leaves no group open.
void AppExample(TDoc& d) {
    d.CreateGroup("Root");
    d.SetGroupItem("Application", [](TDoc& a) {
        a.SetItem("Group", "g");
        a.SetItem("Name", "n");
    });
    d.SetGroupItem("List", "count", "0");
    d.CloseGroup();
}

TEST(XmlWriter, ByteLayoutOfEachMode) {
    // A group without children is written as one tag ending in " />", with no separate end tag.
    EXPECT_EQ(WriteIndent([](TDoc& d) { d.SetGroupItem("Root"); }), Bom + "<Root />");
    EXPECT_EQ(Write(TDoc::wmIndent, AppExample), Bom + "<Root>\r\n\t<Application Group=\"g\" "
                                                       "Name=\"n\" />\r\n\t<List count=\"0\" "
                                                       "/>\r\n</Root>");
    // The modes differ only between elements: line break and tabs for wmIndent, one blank for
    // wmString, and a line break without tabs for wmLines.
    EXPECT_EQ(Write(TDoc::wmString, AppExample),
              Bom + "<Root> <Application Group=\"g\" Name=\"n\" /> <List count=\"0\" /> </Root>");
    EXPECT_EQ(Write(TDoc::wmLines, AppExample), Bom + "<Root>\r\n<Application Group=\"g\" "
                                                      "Name=\"n\" />\r\n<List count=\"0\" "
                                                      "/>\r\n</Root>");
    // nested end tags are indented like their start tags
    EXPECT_EQ(WriteIndent([](TDoc& d) {
                  d.CreateGroup("Root");
                  d.CreateGroup("A");
                  d.SetGroupItem("B");
                  d.CloseGroup();
                  d.CloseGroup();
              }),
              Bom + "<Root>\r\n\t<A>\r\n\t\t<B />\r\n\t</A>\r\n</Root>");
}

TEST(XmlWriter, ItemFormsAndNumberTexts) {
    std::string text = WriteIndent([](TDoc& d) {
        d.CreateGroup("Root");
        // A vector is spread over three items with X, Y and Z appended to the name, unlike the
        // child element used for record fields of objects.
        d.SetItem("Pos", TVector3D{1, 2.5, -3});
        d.SetItem("On", true);
        d.SetItem("N", -12);
        // Very small and very large numbers use an exponent with a capital E, no plus sign and no
        // padding: 1E-5 and 1.5E20.
        d.SetItem("Small", 0.00001);
        d.SetItem("Big", 1.5e20);
        // The cast picks the form for object references; a null reference is written as the word
        // nil and not left out.
        d.SetItem("Ref", static_cast<const TObject*>(nullptr));
        d.CloseGroup();
    });
    EXPECT_EQ(text, Bom + "<Root PosX=\"1\" PosY=\"2.5\" PosZ=\"-3\" On=\"True\" N=\"-12\" "
                          "Small=\"1E-5\" Big=\"1.5E20\" Ref=\"nil\" />");
}

TEST(XmlWriter, RefusesItemsAfterChildrenAndTwice) {
    auto afterChild = [](TDoc& d) {
        d.CreateGroup("Root");
        d.SetGroupItem("A");
        // The start tag of Root was finished when A began, so a further attribute has no place to
        // go.
        d.SetItem("x", "1");
    };
    try {
        WriteIndent(afterChild);
        FAIL() << "no exception";
    } catch (const TSysXMLDocFast::eMinor& e) {
        EXPECT_STREQ(e.what(), "Root: Attribut x nach Untergruppe (n)");
        EXPECT_EQ(e.ClassName(), "TSysXMLDocFast.eMinor");
    }
    auto twice = [](TDoc& d) {
        d.CreateGroup("Root");
        d.CreateGroup("A");
        d.SetItem("Count", 1);
        // Differs in case only and is accepted. The error must come from the third call, which is
        // why the message says Count and not count.
        d.SetItem("count", 2);
        d.SetItem("Count", 3);
    };
    try {
        WriteIndent(twice);
        FAIL() << "no exception";
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "Root.A: doppeltes Attribut Count");
    }
    TSysXMLDocFast doc(TDoc::mWriteIndent);
    TMemoryStream stream;
    doc.Connect(stream, TDoc::wmIndent);
    // An item belongs to an open group, so before the first CreateGroup there is nothing to attach
    // it to. An empty name is refused even inside a group.
    EXPECT_THROW(doc.SetItem("x", "1"), TDoc::eMinor); // no group
    doc.CreateGroup("Root");
    EXPECT_THROW(doc.SetItem("", "1"), TDoc::eMinor);
}

// A document built before any output is bound is written out whole by each save.
TEST(XmlWriter, BuiltFirstAndSavedInEachForm) {
    TTempFolder tmp;
    TSysXMLDocFast doc(TDoc::mWriteIndent);
    AppExample(doc);
    std::string text;
    // The string form uses blanks between elements and has no byte order mark, whereas the file
    // saved next from the same document has both the mark and the indentation.
    doc.SaveToString(text);
    EXPECT_EQ(text, "<Root> <Application Group=\"g\" Name=\"n\" /> <List count=\"0\" /> </Root>");
    doc.SaveToFile(tmp / "a.xml");
    EXPECT_EQ(ReadTextFile(tmp / "a.xml"), Bom + "<Root>\r\n\t<Application Group=\"g\" "
                                                 "Name=\"n\" />\r\n\t<List count=\"0\" "
                                                 "/>\r\n</Root>");
    TStringList lines;
    // An old line, to show that SaveToStrings replaces the content: four lines remain, one per
    // tag, without tabs.
    lines.Add("old");
    doc.SaveToStrings(lines);
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines[0], "<Root>");
    EXPECT_EQ(lines[2], "<List count=\"0\" />");

    // the writer's rules hold while building; groups still open are closed in the output
    TSysXMLDocFast open(TDoc::mWriteIndent);
    open.CreateGroup("Root");
    open.SetItem("a", "1");
    // The name is a format with its arguments, so this group is called Item3.
    open.CreateGroup("Item%d", {3});
    open.SetItem("b", 2.5);
    // The refused value leaves no trace: the text saved below still has b="2.5".
    EXPECT_THROW(open.SetItem("b", "x"), TSysXMLDocFast::eMinor);
    open.CloseGroup();
    EXPECT_THROW(open.SetItem("c", "1"), TSysXMLDocFast::eMinor);
    open.SaveToString(text);
    EXPECT_EQ(text, "<Root a=\"1\"> <Item3 b=\"2.5\" /> </Root>");
    // Root was closed in the text only. The document itself still stands inside Root and is not
    // changed by the save.
    EXPECT_EQ(open.Level(), 1);
    auto back = std::make_unique<TSysXMLDocFast>(TDoc::mReadOnly);
    back->LoadFromString(text);
    back->OpenGroup("Root");
    EXPECT_EQ(back->GetGroupItemString("Item3", "b"), "2.5");

    // a document bound first writes as it goes and cannot be bound again
    TSysXMLDocFast streamed(TDoc::mWriteIndent);
    TMemoryStream stream;
    streamed.Connect(stream, TDoc::wmIndent);
    // Goes straight to the stream, so nothing is kept that a later save could write out again.
    streamed.SetGroupItem("Root");
    streamed.Disconnect();
    EXPECT_EQ(stream.DataString(), Bom + "<Root />");
    EXPECT_THROW(streamed.SaveToString(text), EAssertionFailed);
    // After Disconnect the document is finished for building as well as for saving.
    EXPECT_THROW(streamed.CreateGroup("Root"), EAssertionFailed);
}

// Asking a whole document whether it is empty is a programming error in either mode, hence the
// assertion. Empty on a group enumeration is a different call and does work.
TEST(XmlDocument, EmptyIsNotSupported) {
    EXPECT_THROW(TSysXMLDocFast(TDoc::mWriteIndent).Empty(), EAssertionFailed);
    EXPECT_THROW(TSysXMLDocFast(TDoc::mReadOnly).Empty(), EAssertionFailed);
}

TEST(XmlWriter, ValuesSurviveARoundTrip) {
    // Markup characters, line breaks, a tab, control characters, text outside ASCII and the empty
    // string. XML readers may turn raw line breaks in attributes into blanks, so these need
    // escaping to survive.
    const std::string values[] = {
        "say \"hi\" & <bye>",
        "line1\r\nline2\nline3",
        "tab\there",
        std::string("ctl\x01\x1f"),
        "Größe ½",
        "",
    };
    std::string text = WriteIndent([&](TDoc& d) {
        d.CreateGroup("Root");
        for (size_t i = 0; i < std::size(values); ++i) {
            d.SetItem("v" + std::to_string(i), values[i]);
        }
        d.CloseGroup();
    });
    EXPECT_NE(text.find("say &quot;hi&quot; &amp; &lt;bye&gt;"), std::string::npos);
    // A raw control character must not reach the text; the loop below shows that it still comes
    // back when read.
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    TSysXMLDocFast doc(TDoc::mReadOnly);
    doc.LoadFromString(text);
    doc.OpenGroup("Root");
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(doc.GetItemString("v" + std::to_string(i)), values[i]) << i;
    }
}

// ---- reading ---------------------------------------------------------------------------------

std::unique_ptr<TSysXMLDocFast> Read(const std::string& text, TDoc::TMode mode = TDoc::mReadOnly) {
    auto doc = std::make_unique<TSysXMLDocFast>(mode);
    doc->LoadFromString(text);
    return doc;
}

TEST(XmlReader, SiblingsAreOpenedInOrderAndClosingSkips) {
    auto doc = Read("<Root><A n=\"1\"><X><Y/></X></A><B/><A n=\"2\"/></Root>");
    ASSERT_TRUE(doc->TryOpenGroup("Root"));
    // TryOpenGroup looks at the next sibling only. A stands before B, so the call fails and leaves
    // the position unchanged, which lets A open next.
    EXPECT_FALSE(doc->TryOpenGroup("B"));
    ASSERT_TRUE(doc->TryOpenGroup("A"));
    EXPECT_EQ(doc->GetItemString("n"), "1");
    doc->CloseGroup(); // skips X and Y
    // The next sibling is now B, so the second A cannot be reached until B is opened or skipped.
    EXPECT_FALSE(doc->TryOpenGroup("A"));
    EXPECT_TRUE(doc->TrySkipGroupItem("B"));
    ASSERT_TRUE(doc->TryOpenGroup("A"));
    EXPECT_EQ(doc->GetItemString("n"), "2");
    doc->CloseGroup();
    EXPECT_FALSE(doc->TryOpenGroup("A"));
    doc->CloseGroup();
    EXPECT_EQ(doc->Level(), 0);
}

// Levels of <a> inside Root, followed by a sibling B.
std::string NestedText(int depth) {
    std::string text = "<Root>";
    for (int i = 0; i < depth; ++i) {
        text += "<a>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</a>";
    }
    return text + "<B x=\"1\"/></Root>";
}

// Far deeper than any stack would hold one call per level.
TEST(XmlReader, DeepNestingIsClosedAndSkippedWithoutRecursion) {
    // Large enough that one stack frame per level would overflow, so parsing, closing and skipping
    // must each work with a loop.
    constexpr int Depth = 150000;
    auto doc = Read(NestedText(Depth));
    ASSERT_TRUE(doc->TryOpenGroup("Root"));
    ASSERT_TRUE(doc->TryOpenGroup("a"));
    doc->CloseGroup(); // skips every level below
    ASSERT_TRUE(doc->TryOpenGroup("B"));
    EXPECT_EQ(doc->GetItemString("x"), "1");
    doc->CloseGroup();
    doc->CloseGroup();
    EXPECT_EQ(doc->Level(), 0);

    // all the way down and up again
    auto walk = Read(NestedText(Depth));
    walk->OpenGroup("Root");
    int opened = 0;
    // Ends at the innermost element, which has no child to open. The level is then Depth + 1, as
    // Root counts too.
    while (walk->TryOpenGroup("a")) {
        ++opened;
    }
    EXPECT_EQ(opened, Depth);
    // Stops at level 1, inside Root, where B is the next sibling.
    while (walk->Level() > 1) {
        walk->CloseGroup();
    }
    EXPECT_TRUE(walk->TrySkipGroupItem("B"));

    // a group skipped whole from its parent
    auto skip = Read(NestedText(Depth));
    skip->OpenGroup("Root");
    // Skips the outermost a without opening it, a different path through the reader than closing
    // an opened group.
    EXPECT_TRUE(skip->TrySkipGroupItem("a"));
    EXPECT_TRUE(skip->TryOpenGroup("B"));
}

// Inside a group without children nothing opens, not even the group's next sibling.
TEST(XmlReader, AnEmptyGroupHoldsNoGroups) {
    auto doc = Read("<Root><A/><B/></Root>");
    doc->OpenGroup("Root");
    ASSERT_TRUE(doc->TryOpenGroup("A"));
    // The closing state of an element without children must be kept apart from its position,
    // otherwise B would look like a child of A.
    EXPECT_FALSE(doc->TryOpenGroup("B"));
    doc->CloseGroup();
    EXPECT_TRUE(doc->TryOpenGroup("B"));
}

TEST(XmlReader, MissingGroupsNameThePath) {
    auto doc = Read(Bom + "<Root><A/></Root>");
    try {
        // With no group open the message speaks of the root group; inside Root it gives the path,
        // as the next case shows.
        doc->OpenGroup("X");
        FAIL();
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "root group \"X\" not found");
    }
    doc->OpenGroup("Root");
    try {
        doc->OpenGroup("X");
        FAIL();
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "group \"Root.X\" not found");
    }
    try {
        doc->SkipGroupItem("X");
        FAIL();
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "SkipGroupItem: Root.X fehlt");
    }
    // Group names are compared with their case.
    EXPECT_FALSE(Read("<Root/>")->TryOpenGroup("root"));
    try {
        // The failed calls above did not move the reader, so the path in this message is still
        // Root. The name and the value are included to help find the caller.
        doc->SetItem("x", "1");
        FAIL();
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "Root.SetItem (x, 1): Dokument ist ReadOnly");
    }
}

TEST(XmlReader, EmptyRootAndForeignParts) {
    auto empty = Read(Bom + "<Root />");
    ASSERT_TRUE(empty->TryOpenGroup("Root"));
    EXPECT_FALSE(empty->TryOpenGroup("A"));
    empty->CloseGroup();

    // Declaration, document type, comment, text, processing instruction and CDATA are passed over,
    // so A counts as the first child of Root.
    auto foreign = Read("<?xml version=\"1.0\"?><!DOCTYPE Root><!-- c --><Root>text<?pi x?>"
                        "<![CDATA[data]]><A a=\"1\"/>tail</Root>");
    foreign->OpenGroup("Root");
    EXPECT_TRUE(foreign->TryOpenGroup("A"));
}

TEST(XmlReader, BrokenInputIsAnErrorNotAnAssertion) {
    // In turn an end of text inside open elements, a wrong end tag, a repeated attribute, empty
    // input, and a tag cut off. LoadFromString itself must report them, before anything is opened.
    const char* inputs[] = {
        "<Root><A>", "<Root><A></B></Root>", "<Root a=\"1\" a=\"2\"/>", "", "<Root",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        TSysXMLDocFast doc(TDoc::mReadOnly);
        EXPECT_THROW(doc.LoadFromString(input), TSysXMLDocFast::eMinor);
    }
    // a repeated item is found however many items an element has, and deep inside
    for (int count : {3, 40}) {
        SCOPED_TRACE(count);
        std::string items;
        for (int i = 0; i < count; ++i) {
            items += " i" + std::to_string(i) + "=\"v\"";
        }
        TSysXMLDocFast doc(TDoc::mReadOnly);
        try {
            // Both i1 and i2 are repeated, and the first one in reading order is named. The
            // element stands alone in the message, without the path Root.A.
            doc.LoadFromString("<Root><A/><A><B" + items + " i1=\"w\" i2=\"x\"/></A></Root>");
            FAIL();
        } catch (const TSysXMLDocFast::eMinor& e) {
            EXPECT_STREQ(e.what(), "B: doppeltes Attribut i1");
        }
    }
    // Reading and writing in one document is not supported, and the constructor refuses the mode
    // at once.
    EXPECT_THROW(TSysXMLDocFast{TDoc::mReadWrite}, TSysXMLDocFast::eSevere);
}

TEST(XmlReader, ItemParsing) {
    auto doc = Read("<Root b1=\"true\" b2=\"TRUE\" b3=\"yes\" b4=\"0\" r1=\"1,5\" r2=\"1.234,5\" "
                    "i1=\"$10\" i2=\"x\" PosX=\"1\" PosY=\"2\" "
                    "d1=\"2024-03-01T12:00:00.000Z\" d2=\"2024-03-01 12:00:00\" "
                    "d3=\"01.03.2024\"/>");
    doc->OpenGroup("Root");
    bool b = false;
    EXPECT_TRUE(doc->TryGetItem("b1", b) && b);
    EXPECT_TRUE(doc->TryGetItem("b2", b) && b);
    // Booleans accept true in any case and also digits, but not other words; a value that does not
    // fit gives false without an exception.
    EXPECT_FALSE(doc->TryGetItem("b3", b));
    EXPECT_TRUE(doc->TryGetItem("b4", b) && !b);
    double r = 0;
    EXPECT_TRUE(doc->TryGetItem("r1", r));
    // The comma is read as the decimal sign and a dot before it as a thousands separator, so
    // "1.234,5" is 1234.5.
    EXPECT_EQ(r, 1.5);
    EXPECT_TRUE(doc->TryGetItem("r2", r));
    EXPECT_EQ(r, 1234.5);
    int i = 0;
    EXPECT_TRUE(doc->TryGetItem("i1", i));
    // A leading dollar sign marks a hexadecimal number, so "$10" is 16.
    EXPECT_EQ(i, 16);
    EXPECT_FALSE(doc->TryGetItem("i2", i));
    TVector3D v{9, 9, 9};
    // PosZ is missing, so the vector does not count as present. The target is set to zero as a
    // whole and does not keep PosX and PosY.
    EXPECT_FALSE(doc->TryGetItem("Pos", v));
    EXPECT_EQ(v, (TVector3D{0, 0, 0}));
    try {
        doc->GetItem("Pos", v);
        FAIL();
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "GetItemVector: Root [Pos] fehlt");
    }

    TDateTime t = 0;
    EXPECT_TRUE(doc->TryGetItemDateTime("d1", t));
    TDateTime utc = EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);
    // The T and Z form is UTC and is converted to local time. A TDateTime counts days, so minutes
    // are divided by 1440: an offset of 60 minutes adds about 0.0417.
    EXPECT_NEAR(t, utc + LocalUtcOffsetMinutes(t) / 1440.0, 1e-9);
    EXPECT_TRUE(doc->TryGetItemDateTime("d2", t));
    // The form with a blank is taken as it stands, with no shift of time zone.
    EXPECT_NEAR(t, utc, 1e-9);
    TDateTime kept = 5;
    EXPECT_FALSE(doc->TryGetItemDateTime("d3", kept));
    // A value that cannot be read leaves the target alone, while a missing item sets it to 0.
    // Callers that rely on a default must know the difference.
    EXPECT_EQ(kept, 5);
    EXPECT_FALSE(doc->TryGetItemDateTime("none", kept));
    EXPECT_EQ(kept, 0);
}

TEST(XmlReader, GroupsEnumeratedForIn) {
    auto doc = Read("<Root><Item v=\"a\"/><Item v=\"b\"><Sub/></Item><Other/></Root>");
    doc->OpenGroup("Root");
    std::string seen;
    // The loop opens each Item in turn and closes it before the next step, so the body must leave
    // the level as it found it. The unread Sub is skipped by that closing.
    for (auto& item : doc->Groups("Item")) {
        seen += item.Doc().GetItemString("v") + std::to_string(item.Idx());
    }
    EXPECT_EQ(seen, "a1b2"); // the number of steps taken
    // After the last step the reader is back inside Root, and the sibling behind the items can be
    // opened.
    EXPECT_EQ(doc->Level(), 1);
    EXPECT_TRUE(doc->TryOpenGroup("Other"));
}

TEST(XmlReader, GroupFactoryCountAndEmptyConsume) {
    const std::string text = "<Root><Item/><Item><Sub/></Item><Other/></Root>";
    auto doc = Read(text);
    doc->OpenGroup("Root");
    // Counting uses the groups up: the reader passes over both items, so the next enumeration
    // finds none and Other is next.
    EXPECT_EQ(doc->GetGroupsIntern("Item")->Count(), 2);
    EXPECT_TRUE(doc->GetGroupsIntern("Item")->Empty());
    EXPECT_TRUE(doc->TryOpenGroup("Other"));

    auto again = Read(text);
    again->OpenGroup("Root");
    // The only way to find out is to open the next Item, and it is not closed again. The caller
    // must go on reading in it or close it.
    EXPECT_FALSE(again->GetGroupsIntern("Item")->Empty());
    EXPECT_EQ(again->CurrPath(), "Root.Item"); // the first one is left open
}

// ---- references --------------------------------------------------------------------------------

// A writer stores identities; a reader maps them to the objects it made for them.
TEST(XmlReferences, IdentitiesRoundTrip) {
    TObject written;
    std::string text = WriteIndent([&](TDoc& d) {
        d.CreateGroup("Root");
        d.SetItem("Id", &written);
        d.SetItem("Ref", &written);
        d.CloseGroup();
    });
    // The identity is the address of the object as a dollar sign and 16 hexadecimal digits in
    // capitals.
    std::string id = "$" + IntToHex(reinterpret_cast<uintptr_t>(&written), 16);
    EXPECT_NE(text.find("Id=\"" + id + "\""), std::string::npos);
    EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos);

    TObject loaded;
    // This mode gives the document a table from identities to objects.
    TSysXMLDocFast doc(TDoc::mResolveReferences);
    doc.LoadFromString(text);
    doc.OpenGroup("Root");
    uint64_t identity = 0;
    // Read as a plain number, so the old address is used as a key and is not turned into a
    // pointer.
    ASSERT_TRUE(doc.TryGetItemIdentity("Id", identity));
    // Must come before the reference is read, because an identity missing from the table is an
    // error.
    doc.RegisterReference(identity, &loaded);
    TObject* ref = nullptr;
    doc.GetItem("Ref", ref);
    EXPECT_EQ(ref, &loaded);
}

TEST(XmlReferences, ResolvedOnlyThroughTheTable) {
    const std::string text = "<Root a=\"$0000000001A2B3C0\" b=\"$00000000DEADBEEF\" n=\"nil\"/>";
    TObject target;
    auto doc = Read(text, TDoc::mResolveReferences);
    doc->RegisterReference(0x1A2B3C0, &target);
    doc->OpenGroup("Root");
    TObject* obj = nullptr;
    EXPECT_TRUE(doc->TryGetItem("a", obj));
    EXPECT_EQ(obj, &target);
    // The word nil gives false and a null pointer without an exception, unlike the unknown
    // identity in b.
    EXPECT_FALSE(doc->TryGetItem("n", obj));
    EXPECT_EQ(obj, nullptr);
    void* p = nullptr;
    doc->GetItemPointer("a", p);
    EXPECT_EQ(p, &target);
    try {
        // Even the Try form throws here: the item is present and well formed, but its object is
        // not in the table.
        doc->TryGetItem("b", obj);
        FAIL();
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "Referenz $00000000DEADBEEF kann nicht aufgelöst werden");
    }
    // The identity is known, but its object is a plain TObject and not of the class asked for.
    EXPECT_THROW(doc->ResolveReference(0x1A2B3C0, TSysXMLDocument::StaticClass()), TDoc::eMinor);
    // A second entry for one identity is refused even for the same object.
    EXPECT_THROW(doc->RegisterReference(0x1A2B3C0, &target), TDoc::eMinor);

    // a document without a table never turns an identity into an object
    auto plain = Read(text);
    plain->OpenGroup("Root");
    EXPECT_FALSE(plain->TryGetItem("a", obj));
    EXPECT_EQ(obj, nullptr);
}

// ---- external sub-documents ------------------------------------------------------------------

TEST(XmlExternals, GroupRoundTripThroughTheExternalFolder) {
    TTempFolder tmp;
    std::string ext = tmp / "main";
    // The second argument names the folder for sub-documents. With it, the main text holds just
    // the External item and the data goes to P1.xml.
    TSysXMLDocFast out(TDoc::mWriteIndent, ext);
    TMemoryStream stream;
    out.Connect(stream, TDoc::wmIndent);
    out.CreateGroup("Root");
    out.SetExternalGroup("Params", "P1", [](TDoc& d) { d.SetGroupItem("Data", "v", "42"); });
    out.CloseGroup();
    out.Disconnect();
    EXPECT_EQ(stream.DataString(), Bom + "<Root>\r\n\t<Params External=\"P1\" />\r\n</Root>");
    EXPECT_EQ(ReadTextFile(ext + "/P1.xml"),
              Bom + "<Root Node=\"P1\">\r\n\t<Data v=\"42\" />\r\n</Root>");

    TSysXMLDocFast in(TDoc::mReadOnly, ext);
    // The test does not rewind the stream after writing, so loading must cover it from the
    // beginning.
    in.LoadFromStream(stream);
    in.OpenGroup("Root");
    std::string v;
    in.GetExternalGroup("Params", [&](TDoc& d) { v = d.GetGroupItemString("Data", "v"); });
    EXPECT_EQ(v, "42");

    // the same load code reads data kept inline when the folder is disabled
    std::string inline_ = WriteIndent([](TDoc& d) {
        d.CreateGroup("Root");
        // This document has no folder for externals, so the same call writes the data into the
        // group itself and P1 does not appear.
        d.SetExternalGroup("Params", "P1", [](TDoc& g) { g.SetGroupItem("Data", "v", "7"); });
        d.CloseGroup();
    });
    EXPECT_EQ(inline_.find("External"), std::string::npos);
    auto doc = Read(inline_);
    doc->OpenGroup("Root");
    // GetExternalGroup finds no External item and runs the callback on the group in place, so
    // loading code need not know how the data was saved.
    doc->GetExternalGroup("Params", [&](TDoc& d) { v = d.GetGroupItemString("Data", "v"); });
    EXPECT_EQ(v, "7");
}

TEST(XmlExternals, MissingOrForeignExternalNames) {
    TTempFolder tmp;
    // Lies outside the folder for externals but has the Node item that a proper sub-document has,
    // so neither a missing file nor a wrong name inside it explains the error for "../secret".
    WriteTextFile(tmp / "secret.xml", "<Root Node=\"secret\"><Data v=\"x\"/></Root>");
    std::string ext = tmp / "ext";
    std::filesystem::create_directories(ext);
    for (const char* name : {"gone", "../secret", "/etc/passwd", ".."}) {
        SCOPED_TRACE(name);
        TSysXMLDocFast doc(TDoc::mReadOnly, ext);
        doc.LoadFromString(std::string("<Root><Params External=\"") + name + "\"/></Root>");
        doc.OpenGroup("Root");
        bool called = false;
        // The error must come before the callback, so that loading code sees no foreign or
        // half-open document.
        EXPECT_THROW(doc.GetExternalGroup("Params", [&](TDoc&) { called = true; }), TDoc::eMinor);
        EXPECT_FALSE(called);
    }
    TSysXMLDocFast doc(TDoc::mReadOnly, ext);
    doc.LoadFromString("<Root><Params External=\"gone\"/></Root>");
    doc.OpenGroup("Root");
    try {
        doc.GetExternalGroup("Params", [](TDoc&) {});
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "missing external File gone");
    }
    TSysXMLDocFast again(TDoc::mReadOnly, ext);
    again.LoadFromString("<Root><Params External=\"gone\"/></Root>");
    again.OpenGroup("Root");
    // A missing file is an ordinary false for the Try form.
    EXPECT_FALSE(again.TryGetExternalGroup("Params", [](TDoc&) {}));
}

// A sub-document that names itself would be read without end.
TEST(XmlExternals, ACycleOfExternalsIsAnError) {
    TTempFolder tmp;
    std::string ext = tmp / "ext";
    std::filesystem::create_directories(ext);
    WriteTextFile(ext + "/loop.xml", "<Root External=\"loop\"/>");
    TSysXMLDocFast doc(TDoc::mReadOnly, ext);
    doc.LoadFromString("<Root><Params External=\"loop\"/></Root>");
    doc.OpenGroup("Root");
    int hops = 0;
    // A std::function held by reference, so the callback can pass itself on to the next
    // sub-document.
    std::function<void(TDoc&)> load = [&](TDoc& d) {
        ++hops;
        d.GetExternalItem(load);
    };
    EXPECT_THROW(doc.GetExternalGroup("Params", load), TDoc::eMinor);
    // Checks only an upper bound; the exact number of steps before the error is left open.
    EXPECT_LT(hops, TDoc::MaxNestingDepth);
}

TEST(XmlExternals, ClearExternalsByPrefix) {
    TTempFolder tmp;
    const char* files[] = {"Tess-1.xml", "Tessellation.xml", "Tess-1.txt", "Tess-ro.xml",
                           "Other.xml"};
    for (const char* f : files) {
        WriteTextFile(tmp / f, "x");
    }
    // Set before ClearExternals runs. On POSIX systems the folder's permissions decide about
    // deletion, so keeping a read-only file takes a check of the file itself.
    chmod((tmp / "Tess-ro.xml").c_str(), 0444);
    TSysXMLDocFast doc(TDoc::mWriteIndent, tmp.Path());
    // An empty prefix would match everything, so it deletes nothing, and neither does a name that
    // points to the parent folder.
    doc.ClearExternals("");
    doc.ClearExternals("..");
    for (const char* f : files) {
        EXPECT_TRUE(std::filesystem::exists(tmp / f)) << f;
    }
    // Deletes by prefix, so Tessellation goes as well as Tess-1. The .txt file, the read-only file
    // and the one with another prefix stay.
    doc.ClearExternals("Tess");
    EXPECT_FALSE(std::filesystem::exists(tmp / "Tess-1.xml"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "Tessellation.xml"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "Tess-1.txt"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "Tess-ro.xml"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "Other.xml"));
    chmod((tmp / "Tess-ro.xml").c_str(), 0644);
}

TEST(XmlNames, FieldAndListItemNames) {
    // The F is dropped only before a capital letter: FValue gives Value, while Fvalue and a lone F
    // stay as they are.
    const std::pair<const char*, const char*> fields[] = {
        {"FValue", "Value"}, {"F", "F"}, {"Fvalue", "Fvalue"}, {"FX", "X"}};
    for (auto [in, out] : fields) {
        EXPECT_EQ(TDoc::GetXmlFieldName(in), out);
    }
    // An ending List is replaced by Item whatever its case, so ItemList gives ItemItem. Without
    // that ending Item is appended.
    EXPECT_EQ(TDoc::GetXmlListItemName("ItemList"), "ItemItem");
    EXPECT_EQ(TDoc::GetXmlListItemName("PointLIST"), "PointItem");
    EXPECT_EQ(TDoc::GetXmlListItemName("Faces"), "FacesItem");
}

} // namespace
