// Tests of the reflection registry: names, creation, attributes, fields, methods and dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "QvTestSupport.h"
#include "SysRtti.h"

namespace {
// Builds a small family of types, registers it and works with it through names, type objects and
// values instead of direct C++ access. A class takes part with QV_CLASS in its body and a
// QV_RTTI_CLASS block outside, which gives the module name and lists the fields, methods and
// attributes to be seen. The fixture registers the types before its first test; the tests then
// look up a class, go on to its fields or methods, and read, write or call through TValue. The
// dump tests print the same registered data as text.
QV_ENUM(TShade, shNone, shLight, shDark)

class TMarkAttribute : public TCustomAttribute {
    QV_CLASS(TMarkAttribute, TCustomAttribute)
public:
    TMarkAttribute() = default;
    explicit TMarkAttribute(std::string text) : Text(std::move(text)) {}
    // This text is what a dump prints for the attribute; TOtherAttribute has no such override and
    // appears there by its class name.
    std::string ToString() const override { return "Mark(" + Text + ")"; }
    std::string Text;
};
// Adds nothing of its own; it lets a search for TMarkAttribute prove that descendants are found
// too.
class TStrongMarkAttribute : public TMarkAttribute {
    QV_CLASS(TStrongMarkAttribute, TMarkAttribute)
public:
    using TMarkAttribute::TMarkAttribute;
};
class TOtherAttribute : public TCustomAttribute {
    QV_CLASS(TOtherAttribute, TCustomAttribute)
};

class TBase : public TObject {
    QV_CLASS(TBase, TObject)
public:
    // Virtual and overridden in TLeaf, so a call through the base's method entry can show which
    // version runs.
    virtual std::string Describe() const { return "base " + FName; }
    std::string Greet(const std::string& who, int times) {
        std::string s;
        for (int i = 0; i < times; ++i) {
            s += "hi " + who + ";";
        }
        return s;
    }
    // Keeps just the pointer, so doc stays the caller's and must live as long as FLastDoc is used.
    void SaveToXml(TObject* doc) { FLastDoc = doc; }
    int FCount = 0;
    std::string FName;
    TShade FShade = shNone;
    // Not listed in the registration block, so the tests read it directly.
    TObject* FLastDoc = nullptr;
};

class TMiddle : public TBase {
    QV_CLASS(TMiddle, TBase)
public:
    double FScale = 1.5;
};

// Holds one field for each sort of type the registry must describe: boolean, record, fixed array,
// object pointer, owned object, class reference and list.
class TLeaf : public TMiddle {
    QV_CLASS(TLeaf, TMiddle)
public:
    std::string Describe() const override { return "leaf " + FName; }
    bool FOn = false;
    TVector3D FPos{};
    TMatrix FMatrix{};
    TBase* FLink = nullptr;
    std::unique_ptr<TBase> FOwned;
    const TRttiClass* FKind = nullptr;
    int FTriple[3] = {1, 2, 3};
    std::vector<int> FList;

private:
    // Private, yet registered and written through reflection: access control does not hide a field
    // that the block lists.
    int FSecret = 7;
};

// The pure virtual method makes creation impossible, which the registry has to report instead of
// failing.
class TAbstract : public TObject {
    QV_CLASS(TAbstract, TObject)
public:
    virtual void Run() = 0;
};

// One short name in two modules.
namespace QvParts1 {
class TFoo : public TObject {
    QV_CLASS(TFoo, TObject)
};
QV_RTTI_CLASS(QvParts1, TFoo) {}
} // namespace QvParts1

QV_RTTI_CLASS(RttiTest, TMarkAttribute) {}
QV_RTTI_CLASS(RttiTest, TStrongMarkAttribute) {}
QV_RTTI_CLASS(RttiTest, TOtherAttribute) {}
QV_RTTI_CLASS(RttiTest, TBase) {
    // The attribute is of the derived class, while the lookups ask for TMarkAttribute.
    QV_CLASS_ATTRIBUTE(TStrongMarkAttribute("base"));
    QV_FIELD(FCount);
    // A field can carry several attributes, and each is found by its own class.
    QV_FIELD(FName, TMarkAttribute("name"), TOtherAttribute());
    QV_FIELD(FShade);
    QV_METHOD(Describe);
    QV_METHOD(Greet);
    QV_METHOD(SaveToXml);
}
QV_RTTI_CLASS(RttiTest, TMiddle) {
    QV_FIELD(FScale);
}
QV_RTTI_CLASS(RttiTest, TLeaf) {
    QV_FIELD(FOn);
    QV_FIELD(FPos);
    QV_FIELD(FMatrix);
    QV_FIELD(FLink);
    QV_FIELD(FOwned);
    QV_FIELD(FKind);
    QV_FIELD(FTriple);
    QV_FIELD(FList);
    QV_FIELD(FSecret);
    // Registered again for the override, so TLeaf has an entry of its own; Greet and SaveToXml are
    // reached through TBase.
    QV_METHOD(Describe);
}
QV_RTTI_CLASS(RttiTest, TAbstract) {}

class RttiTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first test; the lookups by name need the types
    // registered by then.
    static void SetUpTestSuite() {
        RegisterRttiTypes<TMarkAttribute, TStrongMarkAttribute, TOtherAttribute, TBase, TMiddle,
                          TLeaf, TAbstract, QvParts1::TFoo, TShade>();
    }
};

TEST_F(RttiTest, ClassesAreFoundByQualifiedNameAndCreated) {
    const TRttiClass* cls = TSysRtti::GetClass("RttiTest.TLeaf");
    ASSERT_EQ(cls, TLeaf::StaticClass());
    // Case does not matter, but the module does: the bare class name finds nothing.
    EXPECT_EQ(TSysRtti::GetClass("rttitest.TLEAF"), cls);
    EXPECT_EQ(TSysRtti::GetClass("TLeaf"), nullptr);
    EXPECT_EQ(TSysRtti::GetClass("RttiTest.TNothing"), nullptr);
    // An unknown name gives null, whereas a name that belongs to an enumeration is a wrong cast
    // and raises.
    EXPECT_THROW(TSysRtti::GetClass("SysRttiTest.TShade"), EInvalidCast);

    std::unique_ptr<TObject> obj = cls->Create();
    ASSERT_NE(dynamic_cast<TLeaf*>(obj.get()), nullptr);
    EXPECT_EQ(obj->QualifiedClassName(), "RttiTest.TLeaf");
    EXPECT_FALSE(TAbstract::StaticClass()->CanCreate());
    // Creating an abstract class gives null and no exception, so callers must check the result or
    // ask CanCreate first.
    EXPECT_EQ(TAbstract::StaticClass()->Create(), nullptr);
}

TEST_F(RttiTest, ClassNameOperations) {
    TLeaf leaf;
    EXPECT_EQ(leaf.GetClassName(), "TLeaf");
    // The free functions accept a null object, which a method call on the object could not.
    EXPECT_EQ(ObjectClassName(nullptr), "nil");
    EXPECT_EQ(ObjectClassName(&leaf), "TLeaf");
    // The list starts with the class itself and climbs to TObject.
    EXPECT_EQ(ClassAndParentsText(TMiddle::StaticClass()), "TMiddle;TBase;TObject");
    EXPECT_EQ(ObjectClassAndParentsText(&leaf), "TLeaf;TMiddle;TBase;TObject");
    EXPECT_TRUE(leaf.InheritsFromClassName("tbase"));
    EXPECT_TRUE(ObjectInheritsFromClassName(&leaf, "TObject"));
    EXPECT_FALSE(ObjectInheritsFromClassName(&leaf, "TFoo"));
    EXPECT_FALSE(ObjectInheritsFromClassName(nullptr, "TObject"));
    EXPECT_TRUE(leaf.InheritsFrom(TBase::StaticClass()));
    EXPECT_FALSE(TBase().InheritsFrom(TLeaf::StaticClass()));
}

TEST_F(RttiTest, AttributesOfTheTypeItselfAndOfFields) {
    const TMarkAttribute* mark = nullptr;
    // a descendant of the wanted attribute class counts
    ASSERT_TRUE(TSysRtti::TryGetAttribute(TBase::StaticClass(), mark));
    EXPECT_EQ(mark->Text, "base");
    // the parent's attribute is not the child's own
    EXPECT_FALSE(TSysRtti::TryGetAttribute(TLeaf::StaticClass(), mark));
    // The failed search has reset the pointer, which still held the attribute of TBase from the
    // call before.
    EXPECT_EQ(mark, nullptr);
    EXPECT_FALSE(TSysRtti::HasAttribute(TBase::StaticClass(), TOtherAttribute::StaticClass()));
    // The cast picks the overload for objects; a null object simply has no attributes.
    EXPECT_FALSE(TSysRtti::HasAttribute(static_cast<const TObject*>(nullptr),
                                        TMarkAttribute::StaticClass()));

    const TRttiField* name = TBase::StaticClass()->GetField("FName");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(TSysRtti::HasAttribute(name, TOtherAttribute::StaticClass()));
    ASSERT_TRUE(TSysRtti::TryGetAttribute(name, mark));
    EXPECT_EQ(mark->Text, "name");
    EXPECT_FALSE(TSysRtti::HasAttribute(TBase::StaticClass()->GetField("FCount"),
                                        TMarkAttribute::StaticClass()));
}

TEST_F(RttiTest, MethodsByNameWithoutRegardToCase) {
    TLeaf leaf;
    leaf.FName = "x";
    const TRttiMethod* save = TSysRtti::GetMethod(&leaf, "savetoxml");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->Name(), "SaveToXml");
    TBase doc;
    // The value is built as TObject*, the parameter type of SaveToXml, although doc is a TBase.
    save->Invoke(&leaf, {TValue::From<TObject*>(&doc)});
    EXPECT_EQ(leaf.FLastDoc, &doc);

    // own methods come before inherited ones; calls dispatch virtually either way
    const TRttiMethod* own = TSysRtti::GetMethod(TLeaf::StaticClass(), "Describe");
    // Parent tells which class registered the entry, and so separates the override from the
    // inherited method.
    EXPECT_EQ(own->Parent(), TLeaf::StaticClass());
    const TRttiMethod* inherited = TSysRtti::GetMethod(TBase::StaticClass(), "DESCRIBE");
    EXPECT_EQ(inherited->Invoke(&leaf, {}).AsString(), "leaf x");

    const TRttiMethod* greet = TSysRtti::GetMethod(TLeaf::StaticClass(), "Greet");
    // The signature shows the registry's type names; const and the reference of the first
    // parameter do not appear.
    EXPECT_EQ(greet->ToString(), "Greet(string, Integer): string");
    EXPECT_EQ(greet->Invoke(&leaf, {TValue::From(std::string("A")), TValue::From(2)}).AsString(),
              "hi A;hi A;");
    // Invoke checks the number of arguments, their types and the class of the instance. A wrong
    // one raises instead of reaching the method, and an integer is not turned into text.
    EXPECT_THROW(greet->Invoke(&leaf, {TValue::From(std::string("A"))}), EInvalidCast);
    EXPECT_THROW(greet->Invoke(&leaf, {TValue::From(2), TValue::From(2)}), EInvalidCast);
    QvParts1::TFoo foo;
    EXPECT_THROW(greet->Invoke(&foo, {TValue::From(std::string("A")), TValue::From(2)}),
                 EInvalidCast);
    EXPECT_EQ(TSysRtti::GetMethod(&leaf, "Missing"), nullptr);
}

TEST_F(RttiTest, FieldsReadAndWrittenAsValues) {
    TLeaf leaf;
    TBase other;
    const TRttiClass* cls = TLeaf::StaticClass();
    // Each case writes a value, then compares the field's type kind and the text of the value read
    // back.
    struct TCase {
        const char* Field;
        TValue Value;
        const char* Text;
        TTypeKind Kind;
    };
    // Booleans count as an enumeration with the text True, records list their fields by name, and
    // an object shows as its class name in brackets.
    const TCase cases[] = {
        {"FCount", TValue::From(42), "42", TTypeKind::tkInteger},
        {"FName", TValue::From(std::string("Ä b")), "Ä b", TTypeKind::tkUString},
        {"FShade", TValue::From(shDark), "shDark", TTypeKind::tkEnumeration},
        {"FScale", TValue::From(0.25), "0.25", TTypeKind::tkFloat},
        {"FOn", TValue::From(true), "True", TTypeKind::tkEnumeration},
        {"FPos", TValue::From(TVector3D{1, 2.5, -3}), "(X: 1; Y: 2.5; Z: -3)", TTypeKind::tkRecord},
        {"FLink", TValue::From<TBase*>(&other), "(TBase)", TTypeKind::tkClass},
        {"FKind", TValue::From(TMiddle::StaticClass()), "RttiTest.TMiddle", TTypeKind::tkClassRef},
        {"FSecret", TValue::From(-1), "-1", TTypeKind::tkInteger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        const TRttiField* f = cls->GetField(c.Field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->FieldType()->TypeKind(), c.Kind);
        f->SetValue(&leaf, c.Value);
        EXPECT_EQ(f->GetValue(&leaf).ToString(), c.Text);
    }
    // Read directly from the members, because a write and a read that both used a wrong address
    // would agree with each other.
    EXPECT_EQ(leaf.FCount, 42);
    EXPECT_EQ(leaf.FShade, shDark);
    EXPECT_EQ(leaf.FPos, (TVector3D{1, 2.5, -3}));
    EXPECT_EQ(leaf.FLink, &other);
    EXPECT_EQ(leaf.FKind, TMiddle::StaticClass());

    // a record field is walked in place through its own fields
    const TRttiField* pos = cls->GetField("FPos");
    const TRttiStructuredType* vec = pos->FieldType()->AsStructured();
    ASSERT_NE(vec, nullptr);
    EXPECT_EQ(vec->QualifiedName(), "SysWin.TVector3D");
    // Here the instance is the address of the record inside leaf, not leaf itself. Y is the second
    // component, so index 1 changes.
    vec->GetField("Y")->SetValue(pos->Address(&leaf), TValue::From(9.0));
    EXPECT_EQ(leaf.FPos[1], 9.0);
}

TEST_F(RttiTest, FieldValuesThatDoNotFitAreRefused) {
    TLeaf leaf;
    const TRttiClass* cls = TLeaf::StaticClass();
    // A plain integer does not fit an enumeration, even if some enumerator had its number.
    EXPECT_THROW(cls->GetField("FShade")->SetValue(&leaf, TValue::From(3)), EInvalidCast);
    EXPECT_THROW(cls->GetField("FCount")->SetValue(&leaf, TValue::From(std::string("1"))),
                 EInvalidCast);
    EXPECT_THROW(cls->GetField("FName")->SetValue(&leaf, TValue::From(1)), EInvalidCast);
    QvParts1::TFoo foo;
    // The value is typed as TObject*, but the object behind it is no TBase, so the pointer is
    // refused.
    EXPECT_THROW(cls->GetField("FLink")->SetValue(&leaf, TValue::From<TObject*>(&foo)),
                 EInvalidCast);
    // owned objects are not assigned from outside
    EXPECT_FALSE(cls->GetField("FOwned")->IsWritable());
    // Even null is refused, since it would drop the object the field owns.
    EXPECT_THROW(cls->GetField("FOwned")->SetValue(&leaf, TValue::From<TBase*>(nullptr)),
                 EInvalidCast);
    EXPECT_EQ(leaf.FShade, shNone);
}

TEST_F(RttiTest, ArraysAndLists) {
    TLeaf leaf;
    leaf.FList = {4, 5};
    leaf.FMatrix[15] = 1;
    const TRttiClass* cls = TLeaf::StaticClass();
    auto* triple = cls->GetField("FTriple");
    ASSERT_EQ(triple->FieldType()->TypeKind(), TTypeKind::tkArray);
    // The cast relies on the kind checked just above.
    auto* arr = static_cast<const TRttiArrayType*>(triple->FieldType());
    EXPECT_EQ(arr->TotalElementCount(), 3);
    // Indexes start at 0, so 1 is the middle element and 1, 2, 3 becomes 1, 20, 3.
    arr->SetElement(triple->Address(&leaf), 1, TValue::From(20));
    EXPECT_EQ(triple->GetValue(&leaf).ToString(), "[1; 20; 3]");
    // The matrix is known under its own type name rather than as a nameless array.
    EXPECT_EQ(cls->GetField("FMatrix")->FieldType()->QualifiedName(), "SysWin.TMatrix");
    EXPECT_EQ(cls->GetField("FList")->GetValue(&leaf).ToString(), "[4; 5]");
    EXPECT_EQ(cls->GetField("FList")->FieldType()->TypeKind(), TTypeKind::tkDynArray);
}

TEST_F(RttiTest, EnumerationValuesByName) {
    const TRttiType* shade = RttiTypeOf<TShade>();
    // QV_ENUM is given no module, unlike the class blocks; the enumeration is found under
    // SysRttiTest, not RttiTest.
    EXPECT_EQ(shade->QualifiedName(), "SysRttiTest.TShade");
    EXPECT_EQ(TSysRtti::GetEnumValue(shade, "SHDARK").AsType<TShade>(), shDark);
    EXPECT_EQ(TSysRtti::GetEnumValue(shade, "shnone").AsOrdinal(), 0);
    // A name that is not in the enumeration raises; no value is made up for it.
    EXPECT_THROW(TSysRtti::GetEnumValue(shade, "shBogus"), EAssertionFailed);
    // The names of a boolean are looked up in the same way.
    EXPECT_EQ(TSysRtti::GetEnumValue(RttiTypeOf<bool>(), "true").AsBoolean(), true);
}

// A class that reaches itself through a field, to show the depth limit of deep dumps.
class TNode : public TObject {
    QV_CLASS(TNode, TObject)
public:
    int FId = 3;
    TNode* FNext = nullptr;
    std::string GetExternalName() { return "n"; }
    void LoadFromXml(TObject*) {}
};
QV_RTTI_CLASS(RttiTest, TNode) {
    QV_CLASS_ATTRIBUTE(TMarkAttribute("node"));
    QV_FIELD(FId, TOtherAttribute());
    QV_FIELD(FNext);
    QV_METHOD(GetExternalName);
    QV_METHOD(LoadFromXml);
}

TEST_F(RttiTest, DumpOfAClassWithoutValues) {
    // With mAll both methods are listed. False keeps the dump on the first level, where the limit
    // line follows each field.
    TSysRTTIDump dump(TSysRTTIDump::mAll, false);
    dump.Add(TNode::StaticClass());
    EXPECT_EQ(dump.Text(), "Root=TNode\n"
                           "  Attribute=Mark(node)\n"
                           "  Field=FId Type=Integer Kind=tkInteger [TOtherAttribute]\n"
                           "  DepthLimit=5\n"
                           "  Field=FNext Type=TNode Kind=tkClass\n"
                           "  DepthLimit=5\n"
                           "  Method=GetExternalName(): string\n"
                           "  Method=LoadFromXml(TObject)\n");
}

TEST_F(RttiTest, DumpSaveReplacesTheFileWholeAndKeepsItOnFailure) {
    TTempFolder tmp;
    const std::string file = tmp / "dump.txt";
    WriteTextFile(file, "old dump\n");
    // A second name of the old file shows whether it was written over in place.
    ASSERT_EQ(link(file.c_str(), (tmp / "earlier.txt").c_str()), 0);
    TSysRtti::DumpStructure(TNode::StaticClass(), file);
    EXPECT_EQ(ReadTextFile(file).rfind("Root=TNode\n", 0), 0u);
    // Both names shared one file before the dump. The old text survives under the second name, so
    // the first now leads to a new file.
    EXPECT_EQ(ReadTextFile(tmp / "earlier.txt"), "old dump\n");
    try {
        // The folder does not exist, so the dump cannot be written, and the message has to name
        // the path.
        TSysRtti::DumpStructure(TNode::StaticClass(), tmp / "missing/dump.txt");
        FAIL() << "no error";
    } catch (const TSysRtti::eMinor& e) {
        EXPECT_EQ(std::string(e.what()),
                  "DumpStructure: " + tmp / "missing/dump.txt" + " kann nicht geschrieben werden");
    }
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tmp.Path())) {
        ++files;
    }
    // The two are dump.txt and its second name; neither the successful nor the failed dump may
    // leave another.
    EXPECT_EQ(files, 2) << "no temporary file left";
}

TEST_F(RttiTest, DeepDumpOfAnObjectStopsAtDepthFive) {
    TNode node;
    // The XML mode lists LoadFromXml but not GetExternalName; true makes the dump follow the type
    // of each field.
    TSysRTTIDump dump(TSysRTTIDump::mXML, true);
    dump.Add(&node);
    // The method line of a level comes after the levels inside it. These lines are therefore
    // gathered apart, each put in front of the ones before, and appended at the end, deepest
    // first.
    std::string nested;
    std::string expected = "Root=TNode\n";
    for (int depth = 1; depth <= 5; ++depth) {
        std::string pad(2 * depth, ' ');
        expected += pad + "Attribute=Mark(node)\n";
        // Values appear on the first level only: FNext is null, so below it there is a class to
        // describe but no object to read.
        expected += pad + "Field=FId Type=Integer Kind=tkInteger" + (depth == 1 ? " Value=3" : "") +
                    " [TOtherAttribute]\n";
        // On the last level the limit line follows both fields, and nothing is opened below them.
        if (depth == 5) {
            expected += pad + "DepthLimit=5\n";
        }
        expected +=
            pad + "Field=FNext Type=TNode Kind=tkClass" + (depth == 1 ? " Value=nil" : "") + "\n";
        if (depth == 5) {
            expected += pad + "DepthLimit=5\n";
        }
        nested = pad + "Method=LoadFromXml(TObject)\n" + nested;
    }
    EXPECT_EQ(dump.Text(), expected + nested);
}

} // namespace
