// Tests of the class registry: module list, short-name lookups and inherited attributes.
#include <gtest/gtest.h>

#include "RtlStrings.h"
#include "SysClassMgr.h"

namespace {

// Registers a small class tree in two modules and finds its classes again by short name, with and
// without a restriction to a base class. A lookup goes through the registered module names in
// sorted order, and attribute searches then climb from the found class to its parents.
// Registration is shared by the whole process, so the fixture does it once and the tests only read
// it. TTagAttribute is attached to one class, and TUnusedAttribute to none, to give both outcomes.
class TTagAttribute : public TCustomAttribute {
    QV_CLASS(TTagAttribute, TCustomAttribute)
public:
    TTagAttribute() = default;
    explicit TTagAttribute(std::string text) : Text(std::move(text)) {}
    std::string Text;
};
class TUnusedAttribute : public TCustomAttribute {
    QV_CLASS(TUnusedAttribute, TCustomAttribute)
};
QV_RTTI_CLASS(ClassMgrTest, TTagAttribute) {}
QV_RTTI_CLASS(ClassMgrTest, TUnusedAttribute) {}

namespace QvBase {
class TElement : public TObject {
    QV_CLASS(TElement, TObject)
};
class TFoo : public TElement {
    QV_CLASS(TFoo, TElement)
};
class TChild : public TFoo {
    QV_CLASS(TChild, TFoo)
};
class TGrandChild : public TChild {
    QV_CLASS(TGrandChild, TChild)
};
// Derives from TObject directly, which puts it outside a lookup restricted to TElement.
class TPlain : public TObject {
    QV_CLASS(TPlain, TObject)
};
QV_RTTI_CLASS(QvBase, TElement) {}
QV_RTTI_CLASS(QvBase, TFoo) {
    // The tag sits on this class alone; TChild and TGrandChild can get it only by inheritance.
    QV_CLASS_ATTRIBUTE(TTagAttribute("foo"));
}
QV_RTTI_CLASS(QvBase, TChild) {}
QV_RTTI_CLASS(QvBase, TGrandChild) {}
QV_RTTI_CLASS(QvBase, TPlain) {}
} // namespace QvBase

namespace QvParts1 {
// Shares its short name with the class in QvBase but carries no tag, so a lookup that picked the
// wrong one would also fail the attribute test.
class TFoo : public QvBase::TElement {
    QV_CLASS(TFoo, QvBase::TElement)
};
QV_RTTI_CLASS(QvParts1, TFoo) {}
} // namespace QvParts1

class ClassMgrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterRttiTypes<TTagAttribute, TUnusedAttribute, QvBase::TElement, QvBase::TFoo,
                          QvBase::TChild, QvBase::TGrandChild, QvBase::TPlain, QvParts1::TFoo>();
        // QvParts1 goes in first, so a win for QvBase can only come from sorting. The third call
        // repeats a name in other letter case to provoke a duplicate.
        TSysClassMgr<>::RegisterUnit("QvParts1");
        TSysClassMgr<>::RegisterUnit("QvBase");
        TSysClassMgr<>::RegisterUnit("qvbase");
    }
};

TEST_F(ClassMgrTest, ModuleNamesAreSortedWithoutDuplicates) {
    auto units = TSysClassMgr<>::RegisteredUnits();
    auto base = std::find(units.begin(), units.end(), "QvBase");
    ASSERT_NE(base, units.end());
    // Counting by CompareText catches a second entry that differs only in case. The sort check
    // below would let equal neighbours pass.
    EXPECT_EQ(std::count_if(units.begin(), units.end(),
                            [](const std::string& u) { return CompareText(u, "qvbase") == 0; }),
              1);
    EXPECT_TRUE(std::is_sorted(units.begin(), units.end(),
                               [](auto& a, auto& b) { return CompareText(a, b) < 0; }));
}

TEST_F(ClassMgrTest, ShortNamesThroughTheRegisteredModules) {
    // A non-null marker that is never dereferenced: it shows that a failed lookup sets the pointer
    // to null.
    const TRttiClass* cls = reinterpret_cast<const TRttiClass*>(1);
    EXPECT_FALSE(TSysClassMgr<>::TryGetClass("TNowhere", cls));
    EXPECT_EQ(cls, nullptr);

    // both modules define TFoo; the module that sorts first wins
    ASSERT_TRUE(TSysClassMgr<>::TryGetClass("TFoo", cls));
    EXPECT_EQ(cls, QvBase::TFoo::StaticClass());
    EXPECT_EQ(cls->QualifiedName(), "QvBase.TFoo");

    auto obj = TSysClassMgr<QvBase::TElement>::TryCreate("TGrandChild");
    ASSERT_NE(obj, nullptr);
    // The object is of the named class itself, although the manager was restricted to its ancestor
    // TElement.
    EXPECT_EQ(obj->GetClassName(), "TGrandChild");
}

TEST_F(ClassMgrTest, RestrictedLookupRefusesOtherKinds) {
    const TRttiClass* cls = nullptr;
    EXPECT_TRUE(TSysClassMgr<QvBase::TElement>::TryGetClass("TChild", cls));
    EXPECT_FALSE(TSysClassMgr<QvBase::TElement>::TryGetClass("TPlain", cls));
    // A class of the wrong kind is still handed out, unlike an unknown name. Callers must go by
    // the return value, not by a null test.
    EXPECT_EQ(cls, QvBase::TPlain::StaticClass());
    // The restriction admits descendants only; TElement is the parent of TFoo.
    EXPECT_FALSE(TSysClassMgr<QvBase::TFoo>::TryGetClass("TElement", cls));
    EXPECT_EQ(TSysClassMgr<QvBase::TElement>::TryCreate("TPlain"), nullptr);
}

TEST_F(ClassMgrTest, AttributesAreSearchedUpTheParents) {
    const TTagAttribute* tag = nullptr;
    // Found two steps up: TGrandChild, TChild, TFoo.
    ASSERT_TRUE(TSysClassMgr<>::TryGetAttribute("TGrandChild", tag));
    EXPECT_EQ(tag->Text, "foo");
    EXPECT_TRUE(TSysClassMgr<>::HasAttribute("TFoo", TTagAttribute::StaticClass()));
    EXPECT_FALSE(TSysClassMgr<>::HasAttribute("TGrandChild", TUnusedAttribute::StaticClass()));
    EXPECT_FALSE(TSysClassMgr<>::HasAttribute("TPlain", TTagAttribute::StaticClass()));
    EXPECT_FALSE(TSysClassMgr<>::TryGetAttribute("TNowhere", tag));
    // The pointer from the successful search above does not survive a failed one.
    EXPECT_EQ(tag, nullptr);
}

} // namespace
