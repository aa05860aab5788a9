// Tests of the class attributes: captions through parent classes, unknown classes, and the
// article number of a positioning-kit part given as an integer.
#include <gtest/gtest.h>

#include "QvAttributes.h"
#include "QvBase.h"

namespace QvAttributesTest {
class TQvTurnUnit : public TQvElement {
    QV_CLASS(TQvTurnUnit, TQvElement)
};
class TQvTurnUnitPlus : public TQvTurnUnit {
    QV_CLASS(TQvTurnUnitPlus, TQvTurnUnit)
};
class TQvPlainPart : public TQvElement {
    QV_CLASS(TQvPlainPart, TQvElement)
};
class TQvKitCube : public TQvElement {
    QV_CLASS(TQvKitCube, TQvElement)
};
// The caption is set on this class alone. TQvTurnUnitPlus registers with an empty body, so a
// caption found for it must have come through its parent.
QV_RTTI_CLASS(QvAttributesTest, TQvTurnUnit) {
    QV_CLASS_ATTRIBUTE(InfoAttribute("Dreheinheit"));
}
QV_RTTI_CLASS(QvAttributesTest, TQvTurnUnitPlus) {}
QV_RTTI_CLASS(QvAttributesTest, TQvPlainPart) {}
QV_RTTI_CLASS(QvAttributesTest, TQvKitCube) {
    QV_CLASS_ATTRIBUTE(KTRXAttribute(42, apKB25D));
}
} // namespace QvAttributesTest

namespace {
class QvAttributes : public testing::Test {
protected:
    static void SetUpTestSuite() {
        using namespace QvAttributesTest;
        // The tests ask for classes by name, so the four types and their unit are registered once
        // before the first test runs.
        RegisterRttiTypes<TQvTurnUnit, TQvTurnUnitPlus, TQvPlainPart, TQvKitCube>();
        TSysClassMgr<>::RegisterUnit("QvAttributesTest");
    }
};
} // namespace

TEST_F(QvAttributes, CaptionsComeFromTheClassOrItsParents) {
    // The start value is neither a caption nor empty, so an overwrite shows. The failed lookup
    // further down must likewise empty the caption left from the call before it.
    std::string caption = "x";
    EXPECT_TRUE(TInfoAttribute::TryGetCaption("TQvTurnUnit", caption));
    EXPECT_EQ(caption, "Dreheinheit");
    EXPECT_TRUE(TInfoAttribute::TryGetCaption("TQvTurnUnitPlus", caption));
    EXPECT_EQ(caption, "Dreheinheit") << "inherited from the parent class";
    EXPECT_FALSE(TInfoAttribute::TryGetCaption("TQvPlainPart", caption));
    EXPECT_EQ(caption, "");
    // Unlike TryGetCaption, GetCaption answers with the class name itself when there is no
    // caption, for a known class without the attribute as well as for an unknown name.
    EXPECT_EQ(TInfoAttribute::GetCaption("TQvTurnUnitPlus"), "Dreheinheit");
    EXPECT_EQ(TInfoAttribute::GetCaption("TQvPlainPart"), "TQvPlainPart");
    EXPECT_EQ(TInfoAttribute::GetCaption("TQvNoSuchClass"), "TQvNoSuchClass");
    // An address that is never dereferenced. Being non-null, it shows that a failed lookup resets
    // the pointer to nullptr.
    const TInfoAttribute* attr = reinterpret_cast<const TInfoAttribute*>(1);
    EXPECT_FALSE(TryGetInfoAttributeByName("TQvNoSuchClass", attr));
    EXPECT_EQ(attr, nullptr);
}

TEST_F(QvAttributes, AnIntegerArticleNumberIsItsDecimalText) {
    const TKTRXAttribute* attr = nullptr;
    ASSERT_TRUE(TSysClassMgrBase::TryGetAttribute("TQvKitCube", attr));
    EXPECT_EQ(attr->BaseArtNr(), "42");
    EXPECT_EQ(attr->Profil(), apKB25D);
    EXPECT_DOUBLE_EQ(attr->Rastermass(), 25);
    // The text form keeps its leading zeros, while the integer 7 becomes "7".
    EXPECT_EQ(TKTRXAttribute("007", apKB40D).BaseArtNr(), "007") << "a text stays as given";
    EXPECT_EQ(TKTRXAttribute(7, apKB40D).BaseArtNr(), "7");
}
