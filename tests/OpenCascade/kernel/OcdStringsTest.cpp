// Kernel strings and GUIDs over the real bridges, and the binding names of collections.
#include <gtest/gtest.h>

#include <map>

#include "OcdWrapperTestSupport.h"
#include "ocd.Standard.h"
#include "ocd.TCollection.h"
#include "ocd.collections.h"
#include "ocd.gp.h"

namespace {

class OcdStringsTest : public testing::Test {
protected:
    // Applies to the tests over the real bridges; the name tests below use no fixture, since they
    // work on text alone and need no library.
    void SetUp() override {
        if (!OcdWrappersReady()) {
            GTEST_SKIP() << "bridge libraries not loaded or bound: "
                         << TOpenCascadeDLL::StartReport();
        }
    }
};

TEST_F(OcdStringsTest, CatGivesANewStringAndLeavesTheReceiver) {
    auto ab = TTCollection_AsciiString::Create(std::string("ab"));
    // The number is appended as text, so "ab" and 5 give "ab5" in a new kernel string.
    auto cat = ab->Create_Cat(5);
    EXPECT_STREQ(cat->ToCString(), "ab5");
    EXPECT_STREQ(ab->ToCString(), "ab");
    EXPECT_EQ(cat->State(), TOpenCascadeReference::hOwned);
}

TEST_F(OcdStringsTest, EightBitTextIsUtf8WithoutLoss) {
    auto empty = TTCollection_AsciiString::Create(std::string());
    EXPECT_EQ(empty->Length(), 0);
    EXPECT_TRUE(empty->IsEmpty());
    const std::string text = "Maß 20 € – Ø";
    auto s = TTCollection_AsciiString::Create(text);
    EXPECT_EQ(std::string(s->ToCString()), text);
    // The text has 12 characters but 18 bytes in UTF-8: eight ASCII characters, two of 2 bytes (ß,
    // Ø) and two of 3 bytes (€, –).
    EXPECT_EQ(s->Length(), static_cast<int32_t>(text.size())) << "the kernel counts bytes";

    // Read as multi-byte text, the same bytes become the code points.
    auto e = TTCollection_ExtendedString::Create(text, true);
    EXPECT_EQ(std::u16string(e->ToExtString()), u"Maß 20 € – Ø");
    auto u = TTCollection_ExtendedString::Create(std::u16string(u"Grüße"));
    // Here the length counts 16-bit units: five for this word, which would take 7 bytes in UTF-8.
    EXPECT_EQ(u->Length(), 5);
    EXPECT_TRUE(u->IsEqual(std::u16string(u"Grüße")));
}

TEST_F(OcdStringsTest, GuidsFromTheSameText) {
    const std::string text = "2a96b602-ec8b-11d0-bee7-080009dc3333";
    EXPECT_TRUE(TStandard_GUID::CheckGUIDFormat(text));
    // The last three of the five groups are missing, so the format check has to refuse it.
    EXPECT_FALSE(TStandard_GUID::CheckGUIDFormat("2a96b602-ec8b"));
    auto a = TStandard_GUID::Create(text);
    // The same GUID from 16-bit text; both ways of reading must give equal values.
    auto b = TStandard_GUID::Create(std::u16string(u"2a96b602-ec8b-11d0-bee7-080009dc3333"));
    EXPECT_TRUE(a->IsSame(*b));
    EXPECT_TRUE(TStandard_GUID::IsEqual(*a, *b));
    auto fresh = TStandard_GUID::Create();
    EXPECT_TRUE(fresh->IsNotSame(*a));
    auto copy = a->Create_Copy();
    // The copy has its own kernel object, so it must still compare equal after the source is
    // freed.
    a.reset();
    EXPECT_TRUE(copy->IsSame(*b));
}

// One row of the table below: Why is printed when the row fails, ClassText goes in, Expected is
// the name or the error text that comes out.
struct TNameCase {
    const char* Why;
    std::string ClassText;
    std::string Expected;
};

TEST(OcdCollectionNames, BindingNameFromTheClassText) {
    // The binding name replaces the leading T of the collection by an underscore and appends the
    // element. For <ocd.gp.Tgp_Pnt> the unit "ocd.gp." and the T are dropped, leaving _gp_Pnt;
    // System types go by the kernel's own names, so Integer becomes Standard_Integer. Where no
    // name can be built, the function does not raise but returns the class text followed by the
    // reason, as the last three rows show.
    const TNameCase cases[] = {
        {"integer", "TNCollection_Array1_Std<System.Integer>",
         "_NCollection_Array1_Std_Standard_Integer"},
        {"double", "TNCollection_Array1_Std<System.Double>",
         "_NCollection_Array1_Std_Standard_Real"},
        {"two indices", "TNCollection_Array2_Std<System.Double>",
         "_NCollection_Array2_Std_Standard_Real"},
        {"single", "TNCollection_Array1_Std<System.Single>",
         "_NCollection_Array1_Std_Standard_ShortReal"},
        {"case of the group", "TNCollection_Array1_Std<system.integer>",
         "_NCollection_Array1_Std_Standard_Integer"},
        {"wrapper element", "TNCollection_Array1_Obj<ocd.gp.Tgp_Pnt>",
         "_NCollection_Array1_Obj_gp_Pnt"},
        {"2d point", "TNCollection_Array1_Obj<ocd.gp.Tgp_Pnt2d>",
         "_NCollection_Array1_Obj_gp_Pnt2d"},
        {"list", "TNCollection_List_Obj<ocd.TopoDS.TTopoDS_Shape>",
         "_NCollection_List_Obj_TopoDS_Shape"},
        {"list iterator", "TNCollection_List_Iterator_Obj<ocd.TopoDS.TTopoDS_Shape>",
         "_NCollection_List_Iterator_Obj_TopoDS_Shape"},
        {"no kernel instance", "TNCollection_Array1_Std<System.Boolean>",
         "TNCollection_Array1_Std<System.Boolean> - unknown collection subtype "
         "\"System.Boolean\" - "},
        {"unknown group", "TNCollection_Array1_Std<Other.Thing>",
         "TNCollection_Array1_Std<Other.Thing> - unknown collection type group \"Other\" - "},
        {"no type argument", "TNCollection_Array1_Std",
         "TNCollection_Array1_Std - unknown collection type group \"\" - "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TNCollection_Array::CollectionBindingName(c.ClassText), c.Expected) << c.Why;
    }
}

TEST(OcdCollectionNames, ElementTraitsGiveTheClassText) {
    // The element type of the template decides the text: int32_t appears as System.Integer, which
    // the name function then maps to Standard_Integer.
    EXPECT_EQ(TNCollection_Array1_Std<int32_t>::StaticClass()->Name(),
              "TNCollection_Array1_Std<System.Integer>");
    EXPECT_EQ(
        TOpenCascadeCustomObject::BindingClassName(TNCollection_Array1_Std<double>::StaticClass()),
        "_NCollection_Array1_Std_Standard_Real");
    EXPECT_EQ(
        TOpenCascadeCustomObject::BindingClassName(TNCollection_Array2_Std<double>::StaticClass()),
        "_NCollection_Array2_Std_Standard_Real");
    // Takes the two steps apart: first the class text from the template name and the element text,
    // then the binding name from that.
    EXPECT_EQ(TNCollection_Array::CollectionBindingName(OcdCollectionClassText(
                  "TNCollection_Array1_Obj", TOcdCollectionElement<Tgp_Pnt>::Text())),
              "_NCollection_Array1_Obj_gp_Pnt");
    // bool has a class text like the other elements although no kernel array exists for it; the
    // gap shows only when the binding name is built.
    EXPECT_EQ(
        OcdCollectionClassText("TNCollection_Array1_Std", TOcdCollectionElement<bool>::Text()),
        "TNCollection_Array1_Std<System.Boolean>");
}

TEST_F(OcdStringsTest, BindersAskForEveryExportOfTheirClass) {
    std::map<std::string, int> asked;
    // The classes checked below are spread over these two libraries, so their requests are added
    // up in one map.
    for (int lib : {4, 6}) {
        for (const auto& r : TOpenCascadeDLL::GetInstance(lib)->Requests()) {
            asked[r.ClassName] += 1;
        }
    }
    // The figures are the entries each binder asks for; adding or removing one there means
    // changing it here. The two-index array asks for two more than the one-index arrays.
    const std::pair<const char*, int> cases[] = {
        {"TTCollection_AsciiString", 81},
        {"TTCollection_ExtendedString", 36},
        {"TStandard_GUID", 13},
        {"_NCollection_Array1_Std_Standard_Integer", 12},
        {"_NCollection_Array1_Std_Standard_Real", 12},
        {"_NCollection_Array2_Std_Standard_Real", 14},
    };
    for (const auto& [name, count] : cases) {
        // Indexing the map gives 0 for a class that asked for nothing, so a binder that did not
        // run shows up as a wrong count.
        EXPECT_EQ(asked[name], count) << name;
    }
}

TEST_F(OcdStringsTest, AnUnknownElementBindsNothing) {
    // For bool this is not a name but the error text, and the binder below uses it as the class
    // name. No export can match it.
    const std::string name = TNCollection_Array::CollectionBindingName(
        OcdCollectionClassText("TNCollection_Array1_Std", TOcdCollectionElement<bool>::Text()));
    // The total covers all libraries and whatever earlier tests added, so the test compares the
    // difference and not the figure itself.
    const int32_t before = TOpenCascadeDLL::TotalFailedCount();
    TOcdEntry<NCollection_Array1_Std_Standard_Integer_09_Length_fn> length;
    TOcdBinder b(4, name);
    b.Bind(length, "09_Length");
    EXPECT_FALSE(length.Bound());
    EXPECT_EQ(TOpenCascadeDLL::TotalFailedCount(), before + 1);
    // The unbound entry raises before it reaches the kernel, so the made-up address 1 is never
    // read.
    EXPECT_TRUE(RaisesKind<eOpenCascadeDll>([&] { length(uintptr_t{1}); }));
}

} // namespace
