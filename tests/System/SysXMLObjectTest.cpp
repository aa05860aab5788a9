// Tests of managed XML files and of objects and object lists persisted through reflection.
#include <gtest/gtest.h>

#include <filesystem>

#include "QvTestSupport.h"
#include "SysVersion.h"
#include "SysWinDirs.h"
#include "SysXML.h"

namespace {
// The values are stored in the XML by name, so grHigh becomes FKind="grHigh", and an unknown name
// such as "grBogus" is an error on load.
QV_ENUM(TGrade, grLow, grHigh)

using TDoc = TSysXMLDocument;
using TManager = TSysXmlDocumentManager;

// Base class the typed loads ask for. A file may name this class or a registered descendant of it;
// other names are refused.
class TItemBase : public TObject {
    QV_CLASS(TItemBase, TObject)
public:
    int FCount = 0;
    std::string FName;
    TGrade FKind = grLow;
    // Object pointers are left out by TSysXmlObject, so this stays null after a load. The
    // reflection dump does write it, as Link="nil" when it is null.
    TItemBase* FLink = nullptr;
};
// The fields of this class come out before the inherited ones, so FScale precedes FCount in the
// expected texts.
class TItemPlus : public TItemBase {
    QV_CLASS(TItemPlus, TItemBase)
public:
    double FScale = 0;
    // A record cannot be a single attribute here. It becomes a child element with X, Y and Z, and
    // therefore follows the attributes although it is declared second.
    TVector3D FPos{};
    // Stored as the qualified class name and looked up among the registered classes on load; a
    // name that is not found is an error.
    const TRttiClass* FRef = nullptr;
    bool FOn = false;
};
// Registered, but not derived from TItemBase. It has an FCount of its own so that a file naming it
// fails for its class and not for a missing field.
class TOutsider : public TObject {
    QV_CLASS(TOutsider, TObject)
public:
    int FCount = 0;
};
// The first argument becomes the prefix of the qualified name, here "XmlTest.TItemBase", and the
// order of the fields is the order of the items in the file.
QV_RTTI_CLASS(XmlTest, TItemBase) {
    QV_FIELD(FCount);
    QV_FIELD(FName);
    QV_FIELD(FKind);
    QV_FIELD(FLink);
}
QV_RTTI_CLASS(XmlTest, TItemPlus) {
    QV_FIELD(FScale);
    QV_FIELD(FPos);
    QV_FIELD(FRef);
    QV_FIELD(FOn);
}
QV_RTTI_CLASS(XmlTest, TOutsider) {
    QV_FIELD(FCount);
}

// List items that write themselves; the blobs go into sub-documents of their own.
class TPart : public TObject {
    QV_CLASS(TPart, TObject)
public:
    int FId = 0;
    std::string FLabel;
    // Saving and loading must use the same item names. The object lists reach this pair through
    // reflection, which is why both are registered with QV_METHOD below.
    void SaveToXml(TDoc* doc) {
        doc->SetItem("Id", FId);
        doc->SetItem("Label", FLabel);
    }
    void LoadFromXml(TDoc* doc) {
        doc->GetItem("Id", FId);
        doc->GetItem("Label", FLabel);
    }
};
// Inherits the save and load methods of TPart, but as a list item it leaves only a reference in
// the main file; Id and Label go into the sub-document.
class TBlob : public TPart {
    QV_CLASS(TBlob, TPart)
public:
    // The result is also the file name: FId 11 gives "Blob-11" and the file Blob-11.xml. Two blobs
    // with equal FId would name the same file.
    std::string GetExternalName() { return "Blob-" + std::to_string(FId); }
    // Ends up as the info item beside the reference, so the main file shows the label without the
    // sub-document being opened.
    std::string GetExternalInfo() { return FLabel; }
};
QV_RTTI_CLASS(XmlTest, TPart) {
    QV_METHOD(SaveToXml);
    QV_METHOD(LoadFromXml);
}
QV_RTTI_CLASS(XmlTest, TBlob) {
    // This mark on the class makes a list store its items externally. It also makes SaveByRtti and
    // TryLoadByRtti refuse the class with an assertion.
    QV_CLASS_ATTRIBUTE(xmlExternalAttribute());
    QV_METHOD(GetExternalName);
    QV_METHOD(GetExternalInfo);
}

// A tree of nodes, each reading its children as a list of its own class.
class TNode : public TObject {
    QV_CLASS(TNode, TObject)
public:
    // The name "Node" passed below yields a NodeList group holding NodeItem elements. Loading an
    // item calls its LoadFromXml, which loads the next list, so the call depth grows with the
    // file.
    TSysXMLObjectList<TNode> FChildren;
    void SaveToXml(TDoc* doc) { FChildren.SaveToXML(*doc, "Node"); }
    void LoadFromXml(TDoc* doc) { FChildren.LoadFromXML(*doc, "Node"); }
    // Follows the first child of each node and counts the steps: a leaf gives 0, a chain of three
    // nodes gives 2. It measures the full depth only for trees without branches.
    int Depth() const { return FChildren.empty() ? 0 : 1 + FChildren[0]->Depth(); }
};
QV_RTTI_CLASS(XmlTest, TNode) {
    QV_METHOD(SaveToXml);
    QV_METHOD(LoadFromXml);
}

// Classes marked for the reflection dump, one with a field that must not be read back.
class TTagged : public TObject {
    QV_CLASS(TTagged, TObject)
public:
    int FPlain = 0;
};
class TTaggedExt : public TObject {
    QV_CLASS(TTaggedExt, TObject)
public:
    int FBlob = 0;
};
QV_RTTI_CLASS(XmlTest, TTagged) {
    // TryLoadByRtti returns true for a class with this attribute and false for one without it,
    // such as TItemPlus.
    QV_CLASS_ATTRIBUTE(TXmlCustomAttribute("t"));
    QV_FIELD(FPlain);
}
QV_RTTI_CLASS(XmlTest, TTaggedExt) {
    QV_CLASS_ATTRIBUTE(TXmlCustomAttribute("t"));
    // The class mark alone would permit reading; the external mark on the field turns the attempt
    // into an assertion.
    QV_FIELD(FBlob, xmlExternalAttribute());
}

// Two fields that give the same item name, an object and a list.
class TDumpHolder : public TObject {
    QV_CLASS(TDumpHolder, TObject)
public:
    std::string FName;
    int Name = 0;
    TItemBase* FInner = nullptr;
    std::vector<double> FValues;
};
QV_RTTI_CLASS(XmlTest, TDumpHolder) {
    // Registered before Name, so FName gets the attribute and Name is the one reported as a
    // duplicate.
    QV_FIELD(FName);
    QV_FIELD(Name);
    QV_FIELD(FInner);
    QV_FIELD(FValues);
}

class XmlObjects : public ::testing::Test {
protected:
    // Classes can be created from a file only once they are registered. XmlManager inherits this
    // function and googletest calls it per suite, so the registration must bear being repeated in
    // one run.
    static void SetUpTestSuite() {
        RegisterRttiTypes<TItemBase, TItemPlus, TOutsider, TPart, TBlob, TGrade, TTagged,
                          TTaggedExt, TDumpHolder, TNode>();
    }
    // Returns the one-line form of what build writes. An exception from build passes through to
    // the caller, which some tests rely on.
    static std::string WriteString(const std::function<void(TDoc&)>& build) {
        TSysXMLDocFast doc(TDoc::mWriteString);
        TMemoryStream stream;
        doc.Connect(stream, TDoc::wmString);
        build(doc);
        // The document has to be finished before the stream is read.
        doc.Disconnect();
        // Drops the three bytes of the UTF-8 byte order mark, so the expected texts can start with
        // the first tag. With fewer than three bytes in the stream substr would throw.
        return stream.DataString().substr(3);
    }
    // The document is returned with no group open; the caller must open the root or load an object
    // from it. Broken text already throws here, not in the later reads.
    static std::unique_ptr<TSysXMLDocFast> ReadString(const std::string& text) {
        auto doc = std::make_unique<TSysXMLDocFast>(TDoc::mReadOnly);
        doc->LoadFromString(text);
        return doc;
    }
};

TEST_F(XmlObjects, FieldsWrittenByClassAndReadBack) {
    TItemPlus item;
    item.FCount = 3;
    item.FName = "a\"b";
    item.FKind = grHigh;
    item.FScale = 0.25;
    item.FPos = {1, 2.5, -3};
    item.FRef = TOutsider::StaticClass();
    item.FOn = true;
    TItemBase other;
    // Set to a real object so that the missing FLink in the text shows that the pointer is
    // skipped, not merely that it was null.
    item.FLink = &other;
    // The template argument is the base class, while the Class item carries the class of the
    // object itself, TItemPlus.
    std::string text =
        WriteString([&](TDoc& d) { TSysXmlObject<TItemBase>::SaveToXML(d, "Obj", item); });
    EXPECT_EQ(text, "<Obj Class=\"XmlTest.TItemPlus\" FScale=\"0.25\" FRef=\"XmlTest.TOutsider\" "
                    "FOn=\"True\" FCount=\"3\" FName=\"a&quot;b\" FKind=\"grHigh\"> <FPos "
                    "Record=\"SysWin.TVector3D\" X=\"1\" Y=\"2.5\" Z=\"-3\" /> </Obj>");

    // Only the Class item tells the loader to build a TItemPlus; the variable it fills is a
    // pointer to the base.
    auto doc = ReadString(text);
    std::unique_ptr<TItemBase> loaded;
    ASSERT_TRUE(TSysXmlObject<TItemBase>::TryLoadFromXML(*doc, "Obj", loaded));
    auto* plus = dynamic_cast<TItemPlus*>(loaded.get());
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->FCount, 3);
    EXPECT_EQ(plus->FName, "a\"b");
    EXPECT_EQ(plus->FKind, grHigh);
    EXPECT_EQ(plus->FScale, 0.25);
    EXPECT_EQ(plus->FPos, (TVector3D{1, 2.5, -3}));
    EXPECT_EQ(plus->FRef, TOutsider::StaticClass());
    EXPECT_TRUE(plus->FOn);
    EXPECT_EQ(plus->FLink, nullptr);
    // ToString is for display: the quote in FName is not escaped and the record stands as text in
    // its declared place, so this text cannot be read back as XML.
    EXPECT_EQ(TSysXmlObject<TItemBase>::ToString(*plus),
              "FScale=\"0.25\" FPos=\"(X: 1; Y: 2.5; Z: -3)\" FRef=\"XmlTest.TOutsider\" "
              "FOn=\"True\" FCount=\"3\" FName=\"a\"b\" FKind=\"grHigh\"");
}

// Lists of objects that hold lists of their own class descend once per level of the file: a
// crafted depth is an error before the stack runs out.
TEST_F(XmlObjects, NestedObjectListsStopAtTheNestingLimit) {
    // Two elements per level, a list and its single item. With depth 2 the text holds NodeList,
    // NodeItem, NodeList, NodeItem, closed in reverse order.
    auto nested = [](int depth) {
        std::string text = "<Root>";
        for (int i = 0; i < depth; ++i) {
            text += "<NodeList count=\"1\"><NodeItem idx=\"0\" Class=\"TNode\">";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</NodeItem></NodeList>";
        }
        return text + "</Root>";
    };
    TNode root;
    auto doc = ReadString(nested(50));
    doc->GetGroupItem("Root", [&](TDoc& d) { root.LoadFromXml(&d); });
    // The innermost item has no NodeList, which leaves its children empty and ends the count at
    // 50.
    EXPECT_EQ(root.Depth(), 50);

    TNode deep;
    // Parsing stands outside EXPECT_THROW on purpose: the text is well formed and must load at any
    // depth, and the error has to come from the descent through the lists.
    auto crafted = ReadString(nested(100000));
    EXPECT_THROW(crafted->GetGroupItem("Root", [&](TDoc& d) { deep.LoadFromXml(&d); }),
                 TDoc::eMinor);
}

TEST_F(XmlObjects, ClassesFromFilesMustBeRegisteredAndOfTheBase) {
    // In turn a registered class outside the base, an unknown name, the name of an enum, and the
    // ancestor of the base. An ancestor is no substitute for TItemBase, so it is refused like the
    // rest.
    const char* classes[] = {"XmlTest.TOutsider", "XmlTest.TNowhere", "SysXMLObjectTest.TGrade",
                             "System.TObject"};
    for (const char* cls : classes) {
        SCOPED_TRACE(cls);
        auto doc = ReadString(std::string("<Obj Class=\"") + cls + "\" FCount=\"1\"/>");
        std::unique_ptr<TItemBase> loaded;
        try {
            TSysXmlObject<TItemBase>::TryLoadFromXML(*doc, "Obj", loaded);
            FAIL() << "no exception";
        } catch (const TSysXmlObject<TItemBase>::eMinor& e) {
            EXPECT_EQ(e.Message(), std::string("no class \"") + cls + "\"");
            EXPECT_EQ(e.ClassName(), "TSysXmlObject<XmlTest.TItemBase>.eMinor");
        }
        // The class is checked before an object is made, so the pointer is still null.
        EXPECT_EQ(loaded, nullptr);
    }
    auto doc = ReadString("<Other/>");
    std::unique_ptr<TItemBase> loaded;
    // A missing element is an ordinary false for the Try form, in contrast to a wrong class, which
    // throws there too. LoadFromXML below turns the same false into an exception.
    EXPECT_FALSE(TSysXmlObject<TItemBase>::TryLoadFromXML(*doc, "Obj", loaded));
    try {
        TSysXmlObject<TItemBase>::LoadFromXML(*doc, "Obj", loaded);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "LoadFromXML failed (ClassName=TSysXmlObject<XmlTest.TItemBase> "
                               "Name=Obj)");
    }
}

TEST_F(XmlObjects, BadFieldValuesAreErrorsAndKeepThePartObject) {
    // In turn a text that is no number, an unknown enum name, a missing FName, and an unknown
    // class reference. The third shows that an absent item is an error, whereas an empty one is a
    // valid string.
    const char* texts[] = {
        "<Obj Class=\"XmlTest.TItemBase\" FCount=\"x\" FName=\"\" FKind=\"grLow\"/>",
        "<Obj Class=\"XmlTest.TItemBase\" FCount=\"1\" FName=\"\" FKind=\"grBogus\"/>",
        "<Obj Class=\"XmlTest.TItemBase\" FCount=\"1\" FKind=\"grLow\"/>",
        ("<Obj Class=\"XmlTest.TItemPlus\" FScale=\"1\" FRef=\"XmlTest.TNone\" FOn=\"True\" "
         "FCount=\"1\" FName=\"\" FKind=\"grLow\"/>"),
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto doc = ReadString(text);
        std::unique_ptr<TItemBase> loaded;
        EXPECT_THROW(TSysXmlObject<TItemBase>::TryLoadFromXML(*doc, "Obj", loaded), TDoc::eMinor);
        // The object is handed to the caller before its fields are read, so after the exception it
        // exists partly filled. Callers must not take a non-null pointer as success.
        EXPECT_NE(loaded, nullptr);
    }
}

// ---- managed files ---------------------------------------------------------------------------

class XmlManager : public XmlObjects {
protected:
    // googletest builds a new fixture for each test, so the tests do not share this folder.
    TTempFolder FTmp;
    // Result, ErrorText and XMLRevision describe the latest call, so they must be checked before
    // the manager is used again.
    TManager& Manager() { return XmlDocumentManager(); }
    // Builds the frame the manager expects: a Root whose first child is Application with the
    // revision, followed by the data group in body.
    std::string ManagedFile(int revision, const std::string& body) {
        return "<Root><Application Group=\"g\" Name=\"n\" Revision=\"" + std::to_string(revision) +
               "\"/>" + body + "</Root>";
    }
};

TEST_F(XmlManager, ListsAndObjectsRoundTripWithExternalItems) {
    TSysXMLObjectList<TPart> parts;
    TSysXMLObjectList<TBlob> blobs;
    for (int i = 1; i <= 2; ++i) {
        auto p = std::make_unique<TPart>();
        p->FId = i;
        p->FLabel = "p" + std::to_string(i);
        parts.push_back(std::move(p));
        auto b = std::make_unique<TBlob>();
        b->FId = 10 + i;
        b->FLabel = "b" + std::to_string(i);
        blobs.push_back(std::move(b));
    }
    TItemPlus plus;
    plus.FCount = 7;
    plus.FPos = {0, 0, 1};
    // The extension is replaced: the manager writes store.xml, and the sub-documents go into a
    // folder named store beside it.
    std::string file = FTmp / "store.txt";
    ASSERT_TRUE(Manager().TrySaveXMLDocument("TStore", file, [&](TDoc& d) {
        parts.SaveToXML(d, "Part");
        blobs.SaveToXML(d, "Blob");
        TSysXmlObject<TItemBase>::SaveToXML(d, "Obj", plus);
        // The name is a format with its arguments, so "P%d" with 1 gives P1 and the file
        // store/P1.xml.
        d.SetExternalGroup("Params", "P%d", {1}, [](TDoc& g) { g.SetItem("v", "42"); });
    })) << Manager().ErrorText();
    EXPECT_FALSE(std::filesystem::exists(file));
    std::string text = ReadTextFile(FTmp / "store.xml");
    EXPECT_NE(text.find("<Application Group=\"" + AppGroup() + "\" Name=\"" + AppName() + "\""),
              std::string::npos);
    EXPECT_NE(text.find("Revision=\"" + std::to_string(GetAppVersionInfo().BuildNumber())),
              std::string::npos);
    // idx counts from zero, so idx 1 is the second blob, with FId 12 and label b2.
    EXPECT_NE(text.find("<BlobItem idx=\"1\" Class=\"TBlob\" External=\"Blob-12\" info=\"b2\" />"),
              std::string::npos);
    EXPECT_NE(text.find("<PartItem idx=\"0\" Class=\"TPart\" Id=\"1\" Label=\"p1\" />"),
              std::string::npos);
    // The root of a sub-document repeats its own name in Node, followed by the items that
    // SaveToXml wrote.
    EXPECT_EQ(ReadTextFile(FTmp / "store/Blob-11.xml"),
              "\xEF\xBB\xBF<Root Node=\"Blob-11\" Id=\"11\" Label=\"b1\" />");

    TSysXMLObjectList<TPart> parts2;
    TSysXMLObjectList<TBlob> blobs2;
    // One part is already in the list. The size of 2 after loading shows that the old content is
    // replaced and not added to.
    parts2.push_back(std::make_unique<TPart>());
    std::unique_ptr<TItemBase> obj;
    std::string params;
    // Groups are read in the order they were written, because a reader opens only the next
    // sibling. Swapping two of these calls would miss a group.
    ASSERT_TRUE(Manager().TryLoadXMLDocument("TStore", file, [&](TDoc& d) {
        parts2.LoadFromXML(d, "Part");
        blobs2.LoadFromXML(d, "Blob");
        TSysXmlObject<TItemBase>::LoadFromXML(d, "Obj", obj);
        d.GetExternalGroup("Params", [&](TDoc& g) { params = g.GetItemString("v"); });
    })) << Manager().ErrorText();
    EXPECT_EQ(Manager().Result(), TManager::resOk);
    ASSERT_EQ(parts2.size(), 2u);
    EXPECT_EQ(parts2[1]->FLabel, "p2");
    ASSERT_EQ(blobs2.size(), 2u);
    EXPECT_EQ(blobs2[0]->FId, 11);
    EXPECT_EQ(blobs2[1]->FLabel, "b2");
    auto* plus2 = dynamic_cast<TItemPlus*>(obj.get());
    ASSERT_NE(plus2, nullptr);
    EXPECT_EQ(plus2->FCount, 7);
    EXPECT_EQ(plus2->FPos, (TVector3D{0, 0, 1}));
    EXPECT_EQ(params, "42");
    EXPECT_EQ(ReadTextFile(FTmp / "store/P1.xml"), "\xEF\xBB\xBF<Root Node=\"P1\" v=\"42\" />");
}

TEST_F(XmlManager, ExternalObjectsNeedTheirName) {
    TPart part;
    // The second argument is the folder for sub-documents; it is not created yet.
    TSysXMLDocFast doc(TDoc::mWriteIndent, FTmp / "ext");
    doc.CreateGroup("Root");
    try {
        // TPart has no GetExternalName, and without it there is no file name. The check comes
        // before any output, so the folder must still be missing afterwards.
        doc.SetExternalItem(&part, TPart::StaticClass()->GetMethod("SaveToXml"));
        FAIL();
    } catch (const TDoc::eMinor& e) {
        EXPECT_STREQ(e.what(), "public TPart.GetExternalName fehlt für SetExternalDoc");
    }
    EXPECT_FALSE(std::filesystem::exists(FTmp / "ext"));
}

TEST_F(XmlManager, ListGroupsMissingOrEmpty) {
    TSysXMLObjectList<TPart> parts;
    parts.push_back(std::make_unique<TPart>());
    auto missing = ReadString("<Root/>");
    missing->OpenGroup("Root");
    // Without a PartList group the list keeps what it had, so data lacking the group does not wipe
    // it. A group with count 0, used below, does clear it.
    parts.LoadFromXML(*missing, "Part");
    EXPECT_EQ(parts.size(), 1u);
    auto empty = ReadString("<Root><PartList count=\"0\"/></Root>");
    empty->OpenGroup("Root");
    parts.LoadFromXML(*empty, "Part");
    EXPECT_TRUE(parts.empty());
}

TEST_F(XmlManager, RevisionCheck) {
    std::string body = "<TStore v=\"1\"/>";
    // 3200 is the lowest revision accepted, so this file and the one with 3199 test both sides of
    // the limit.
    WriteTextFile(FTmp / "new.xml", ManagedFile(3200, body));
    std::string v;
    EXPECT_TRUE(Manager().TryLoadXMLDocument("TStore", FTmp / "new.xml",
                                             [&](TDoc& d) { v = d.GetItemString("v"); }));
    EXPECT_EQ(v, "1");
    EXPECT_EQ(Manager().XMLRevision(), 3200);

    WriteTextFile(FTmp / "old.xml", ManagedFile(3199, body));
    EXPECT_FALSE(Manager().TryLoadXMLDocument("TStore", FTmp / "old.xml", [](TDoc&) {}));
    EXPECT_EQ(Manager().Result(), TManager::resLoadDataError);
    // The revision is available even though the load was refused, so a caller can tell the user
    // which one the file has.
    EXPECT_EQ(Manager().XMLRevision(), 3199);
    EXPECT_EQ(Manager().ErrorText(),
              "TSysXmlDocumentManager.eMinor: veraltete Revision 3199 < 3200");
}

TEST_F(XmlManager, FailuresAreRecordedNotRaised) {
    struct TCase {
        const char* Text;
        TManager::TResult Result;
    };
    // The cases follow the stages of a load: no file, text that cannot be parsed, a good root
    // without the TStore group, and a wrong root.
    const TCase loads[] = {
        {nullptr, TManager::resNoFileError},
        {"<Root><Appl", TManager::resLoadFileError},
        {"<Root><Application Revision=\"13000\"/><Other/></Root>", TManager::resLoadXmlError},
        {"<Other/>", TManager::resLoadXmlError},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.Text ? c.Text : "(no file)");
        std::string file = FTmp / "case.xml";
        // Clears the file of the previous case, which the case without text depends on. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(file);
        if (c.Text) {
            WriteTextFile(file, c.Text);
        }
        EXPECT_FALSE(Manager().TryLoadXMLDocument("TStore", file, [](TDoc&) {}));
        EXPECT_EQ(Manager().Result(), c.Result);
    }

    WriteTextFile(FTmp / "data.xml", ManagedFile(13000, "<TStore/>"));
    // An exception from the callback does not leave the Try form. It is kept as class name and
    // message and counts as an error in the data, not in the XML.
    EXPECT_FALSE(Manager().TryLoadXMLDocument("TStore", FTmp / "data.xml",
                                              [](TDoc&) { throw Exception("kaputt"); }));
    EXPECT_EQ(Manager().Result(), TManager::resLoadDataError);
    EXPECT_EQ(Manager().ErrorText(), "Exception: kaputt");

    // The second item with the same name makes the document fail halfway; the file must not be
    // left behind in part.
    EXPECT_FALSE(Manager().TrySaveXMLDocument("TStore", FTmp / "twice.xml", [](TDoc& d) {
        d.SetItem("a", 1);
        d.SetItem("a", 2);
    }));
    EXPECT_EQ(Manager().Result(), TManager::resSaveXmlError);
    EXPECT_EQ(Manager().ErrorText(), "TSysXMLDocFast.eMinor: Root.TStore: doppeltes Attribut a");
    EXPECT_FALSE(std::filesystem::exists(FTmp / "twice.xml"));

    EXPECT_FALSE(Manager().TrySaveXMLDocument("TStore", "", [](TDoc&) {}));
    EXPECT_EQ(Manager().Result(), TManager::resSaveFileError);
    try {
        // The form without Try raises the recorded result. The message joins the document name and
        // the file name with a dot, and the file name is empty here.
        Manager().SaveXMLDocument("TStore", "", [](TDoc&) {});
        FAIL();
    } catch (const TManager::eMinor& e) {
        EXPECT_STREQ(e.what(), "SaveXMLDocument (TStore.) = resSaveFileError");
    }
}

TEST_F(XmlManager, CraftedReferencesAndClassesTouchNothing) {
    // an identity nobody registered and a class outside the expected base
    WriteTextFile(FTmp / "crafted.xml",
                  ManagedFile(13000, "<TStore Link=\"$00007FFFDEADBEEF\"><Obj "
                                     "Class=\"XmlTest.TOutsider\" FCount=\"1\"/></TStore>"));
    // Starts as a non-null value, so the null checked below must have been set by GetItem before
    // it failed.
    TObject* link = reinterpret_cast<TObject*>(1);
    EXPECT_FALSE(Manager().TryLoadXMLDocument("TStore", FTmp / "crafted.xml",
                                              [&](TDoc& d) { d.GetItem("Link", link); }));
    EXPECT_EQ(Manager().Result(), TManager::resLoadXmlError);
    EXPECT_EQ(link, nullptr);

    std::unique_ptr<TItemBase> obj;
    // The same file, now with the class as the obstacle. This is reported as a data error, while
    // the unresolved reference above is an XML error.
    EXPECT_FALSE(Manager().TryLoadXMLDocument("TStore", FTmp / "crafted.xml", [&](TDoc& d) {
        TSysXmlObject<TItemBase>::TryLoadFromXML(d, "Obj", obj);
    }));
    EXPECT_EQ(Manager().Result(), TManager::resLoadDataError);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(XmlManager, PlainRootFiles) {
    std::string file = FTmp / "plain.xml";
    // These two functions work without the manager: there is no Application group, and the
    // callback runs directly inside Root.
    SaveXmlFile([](TDoc& d) { d.SetItem("v", "x"); }, file);
    EXPECT_EQ(ReadTextFile(file), "\xEF\xBB\xBF<Root v=\"x\" />");
    std::string v;
    LoadXmlFile([&](TDoc& d) { v = d.GetItemString("v"); }, file);
    EXPECT_EQ(v, "x");
    WriteTextFile(file, "<Other/>");
    // A wrong root is raised here, since there is no manager to record it.
    EXPECT_THROW(LoadXmlFile([](TDoc&) {}, file), TDoc::eMinor);
}

} // namespace

namespace {

TEST_F(XmlObjects, ReflectionDumpWritesTheDeclaredFields) {
    TItemPlus item;
    item.FScale = 0.5;
    item.FPos = {1, 2, 3};
    // The dump drops the leading F from names and covers the fields TItemPlus declares itself; the
    // inherited FCount and FName are absent. Size 24 is three doubles of 8 bytes.
    EXPECT_EQ(WriteString([&](TDoc& d) {
                  d.CreateGroup("Root");
                  d.SaveByRtti("Dump", &item);
                  d.CloseGroup();
              }),
              "<Root> <Dump QualifiedName=\"XmlTest.TItemPlus\" Scale=\"0.5\" On=\"False\"> <Pos "
              "Kind=\"tkRecord\" Type=\"TVector3D\" Value=\"(X: 1; Y: 2; Z: 3)\" Size=\"24\" "
              "Class=\"TRttiRecordType\" /> <Ref Kind=\"tkClassRef\" Type=\"TClass\" Value=\"nil\" "
              "Size=\"8\" Class=\"TRttiClassRefType\" /> </Dump> </Root>");

    // a field that cannot be written is reported in the dump, the others still go in
    TDumpHolder holder;
    // Takes the attribute Name first. The field Name with value 4 then fails and becomes a child
    // element holding type, value and the error text.
    holder.FName = "n";
    holder.Name = 4;
    TItemBase inner;
    inner.FCount = 2;
    // A pointer to an object is followed and dumped as a group of its own, in contrast to the null
    // FLink inside it, which is just "nil".
    holder.FInner = &inner;
    // A dynamic array becomes one group with its count and the values joined by semicolons, here
    // "1.5;2".
    holder.FValues = {1.5, 2};
    EXPECT_EQ(WriteString([&](TDoc& d) { d.SaveByRtti("Dump", &holder); }),
              "<Dump QualifiedName=\"XmlTest.TDumpHolder\" Name=\"n\"> <Name FieldType=\"Integer\" "
              "FieldValue=\"4\" TSysXMLDocFast.eMinor=\"Dump: doppeltes Attribut Name\" /> <Inner "
              "QualifiedName=\"XmlTest.TItemBase\" Count=\"2\" Name=\"\" Kind=\"grLow\" "
              "Link=\"nil\" /> <Values Count=\"2\" Item.QualifiedName=\"Double\" "
              "ValueKind=\"tkDynArray\" Value=\"1.5;2\" /> </Dump>");
}

TEST_F(XmlObjects, ReflectionDumpKindsOfAttributes) {
    TBlob blob;
    std::string text;
    EXPECT_THROW(text = WriteString([&](TDoc& d) {
                     d.CreateGroup("Root");
                     d.SaveByRtti("Dump", &blob); // kept external: not for the dump
                 }),
                 EAssertionFailed);
    TItemPlus plain;
    // Nothing is loaded into this document. The answers below depend on the attributes of the
    // class alone, not on any content.
    TSysXMLDocFast doc(TDoc::mReadOnly);
    EXPECT_FALSE(doc.TryLoadByRtti("Dump", &plain));
    TTagged tagged;
    EXPECT_TRUE(doc.TryLoadByRtti("Dump", &tagged));
    TTaggedExt taggedExt;
    // Marks for external storage raise an assertion instead of returning false: on a field here,
    // on the class in the next call.
    EXPECT_THROW(doc.TryLoadByRtti("Dump", &taggedExt), EAssertionFailed);
    EXPECT_THROW(doc.TryLoadByRtti("Dump", &blob), EAssertionFailed);
}

} // namespace
