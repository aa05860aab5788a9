// Tests of the element information texts, the profile figures and CloneMutant.
#include <gtest/gtest.h>

#include "QvBaseTestSupport.h"

using namespace QvBaseTest;

namespace {
class QvInfo : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestKinds(); }
};
} // namespace

TEST_F(QvInfo, PositionAndStatusTexts) {
    // With B at 0 the Y range still prints as 0..0; just the B entry drops out of the L B H list.
    auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), "E", apQv40D, 120, 0, 25);
    e->SetBaseArtNr("4711");
    EXPECT_EQ(e->PositionInfo(), "X=0..120 Y=0..0 Z=0..25 L=120 H=25") << "a 0 is left out";
    EXPECT_EQ(e->StatusInfoText(false),
              SafeFormat("ArtNr=4711 Id=%d X=0..120 Y=0..0 Z=0..25 L=120 H=25", {e->IdCreate()}));
    EXPECT_EQ(e->StatusInfo(), e->StatusInfoText(false)) << "normal runs are no developer runs";

    TQvTestContainer parent;
    auto p = TQvElement::CreateLWH(TQvElement::StaticClass(), "P", apQv25D, 10, 10, 10);
    p->SetParent(&parent);
    // 2500 reads back as 2.5kg, so the setter takes grams and the text divides by 1000.
    p->SetGewicht(2500);
    // RX90 carries Z to minus Y: the cube's Z range 0..10 becomes Y=-10..0, and the direction in
    // the text becomes alYMinus.
    p->RX90();
    EXPECT_EQ(p->StatusInfoText(true),
              SafeFormat("10-10-10 Class=TQvTestContainer.TQvElement Id=%d IdQVX=0 TM=\"RX90\" "
                         "apQv25D alYMinus X=0..10 Y=-10..0 Z=0..10 L=10 B=10 H=10 2.5kg",
                         {p->IdCreate()}));
    EXPECT_EQ(p->TreeAndStatusInfo(), p->TreeInfo() + " " + p->StatusInfo());
}

TEST_F(QvInfo, TreeCaptions) {
    struct TCase {
        const char* Why;
        const char* Name;
        const char* BaseArtNr;
        TLayer Layer;
        bool Developer;
        const char* Text;
    };
    // The article number goes in front unless the name already begins with it, and an empty name
    // is first replaced by the class name. The layer appears in brackets when the developer flag
    // is on and the layer is not 0.
    const TCase cases[] = {
        {"named after its article number", "4711 Quader", "4711", 0, false, "4711 Quader"},
        {"another name gets the number in front", "Quader", "4711", 0, false, "4711 Quader"},
        {"no article number", "Quader", "", 0, false, "Quader"},
        {"no name: the class name", "", "", 0, false, "TQvTestPart"},
        {"no name with article number", "", "4711", 0, false, "4711 TQvTestPart"},
        {"the layer only in developer runs", "Quader", "", 3, false, "Quader"},
        {"developer run with layer", "Quader", "4711", 3, true, "4711 Quader[3]"},
        {"developer run without layer", "Quader", "", 0, true, "Quader"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = TQvElement::CreateLWH(TQvTestPart::StaticClass(), c.Name, apQv40D, 1, 1, 1);
        e->SetBaseArtNr(c.BaseArtNr);
        e->SetxLayer(c.Layer);
        EXPECT_EQ(e->TreeInfoText(c.Developer), c.Text);
    }
}

TEST_F(QvInfo, PartListClassPathAndDirection) {
    auto part = TQvElement::CreateLWH(TQvTestPart::StaticClass(), "P", apQv40D, 1, 1, 25);
    part->SetBaseArtNr("4711");
    // The leading TQv of the class name is dropped here; TFixturePart below has no such prefix and
    // keeps its full name.
    EXPECT_EQ(part->PartListInfo(), "TestPart ArtNr. 4711");
    auto other = TQvElement::CreateLWH(TFixturePart::StaticClass(), "F", apQv40D, 1, 1, 1);
    EXPECT_EQ(other->PartListInfo(), "TFixturePart") << "no TQv prefix, no article number";

    TQvElement outer("O", apNone), inner("I", apNone);
    // Parents enter the class path through tgMolecule. With both tagged the path runs from the
    // outermost parent down to the part; once outer loses the tag, it starts at inner.
    outer.SetTag(tgMolecule);
    inner.SetTag(tgMolecule);
    inner.SetParent(&outer);
    part->SetParent(&inner);
    EXPECT_EQ(part->ClassInfo(), "TQvElement(O) | TQvElement(I) | TQvTestPart(P)");
    outer.ClrTag(tgMolecule);
    EXPECT_EQ(part->ClassInfo(), "TQvElement(I) | TQvTestPart(P)");

    part->RX90();
    EXPECT_EQ(part->ShortDirHeiStr(), "Y-25");
    // apQv40D has a raster of 40 and a width of 80, hence NRaster = 80 / 40 = 2.
    EXPECT_DOUBLE_EQ(part->Profilweite(), 80);
    EXPECT_EQ(part->NRaster(), 2);
}

TEST_F(QvInfo, CloneMutantTakesOverThePlace) {
    auto old = TQvElement::CreateLWH(TQvElement::StaticClass(), "Old", apQv40D, 10, 10, 10);
    old->AssignTags({tgKonsole, tgFlip});
    old->SetKStufe(TKonsolenProfile::kpZurAdaption);
    old->RZ90();
    old->Move(30, 0, 0);
    auto mutant = TQvElement::CreateLWH(TQvTestPart::StaticClass(), "New", apQv40D, 20, 10, 10);
    // The tags, the console level and the placement come from old, the size stays the mutant's.
    // Its 20 x 10 x 10 box under RZ90 spans X -10..0 and Y 0..20; X30 then shifts X to 20..30.
    mutant->CloneMutant(*old);
    EXPECT_EQ(mutant->Tags(), old->Tags());
    EXPECT_EQ(mutant->KStufe(), TKonsolenProfile::kpZurAdaption);
    EXPECT_EQ(mutant->TMS(), "RZ90 X30");
    EXPECT_TRUE(HasBox(*mutant, {20, 0, 0}, {30, 20, 10})) << "its own box at the old place";
}
