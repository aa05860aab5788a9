// Tests of the element base: construction boxes and stacking vectors, creation ids, dimensions,
// article-number suffixes, colour inheritance, weight, validation and alignment, cloning, the
// destruction ticket, tags and the element locker.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GeomTestSupport.h"
#include "OpenObject.h"
#include "QvBaseTestSupport.h"
#include "SysTicket.h"

using namespace QvBaseTest;

namespace {
// Checks elements by building them through factories or constructors, changing them through
// setters and comparing what the getters then return. Where a rule has many variants, a local
// table pairs a short reason with an input and the expected result, and the loop adds the reason
// to the failure trace. State that outlives a single test needs care: the creation counter is
// restarted by the test that counts ids, and the article-number colour id is cleared after each
// test, so that it cannot lengthen a later test's numbers. The test part kinds are registered
// once, before the first test runs.
class QvBase : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestKinds(); }
    void TearDown() override { ArtNrColorId().clear(); }
};

// Gives a plain element whose box runs from the origin to (L, B, H), so tests can work out
// expected corners after a turn or move by hand.
std::unique_ptr<TQvElement> Part(double L, double B, double H, TQvProfile P = apQv40D) {
    return TQvElement::CreateLWH(TQvElement::StaticClass(), "P", P, L, B, H);
}
} // namespace

// Each way of creating an element is checked for its box, both stacking vectors and its
// dimensions, because these are set separately: two factories can give the same box and still
// differ in StackPlus.
TEST_F(QvBase, ConstructionBoxesAndStackingVectors) {
    struct TCase {
        const char* Why;
        std::function<std::unique_ptr<TQvElement>()> Make;
        TVector3D Min, Max, StackPlus, StackMinus;
        // Compared with Len, Wid and Hei, which are read apart from the box corners.
        TVector3D LBH;
    };
    // The factories return a TQvElement pointer, so passing a derived class here lets the end of
    // the test prove that the object really is of that class.
    const auto cls = TQvTestPart::StaticClass();
    const TCase cases[] = {
        {"Create: no box yet",
         [] { return std::make_unique<TQvElement>("E", apQv25S); },
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0}},
        {"CreateLWH: the box from the origin, stacked on its top",
         [&] { return TQvElement::CreateLWH(cls, "E", apQv40D, 10, 20, 30); },
         {0, 0, 0},
         {10, 20, 30},
         {0, 0, 30},
         {0, 0, 0},
         {10, 20, 30}},
        {"CreateXYSym with profile: centred in X and Y, stacked on its top",
         [&] { return TQvElement::CreateXYSym(cls, "E", apQv40D, 10, 20, 30); },
         {-5, -10, 0},
         {5, 10, 30},
         {0, 0, 30},
         {0, 0, 0},
         {10, 20, 30}},
        {"CreateXYSym without profile sets no stacking vector",
         [&] { return TQvElement::CreateXYSym(cls, "E", 10, 20, 30); },
         {-5, -10, 0},
         {5, 10, 30},
         {0, 0, 0},
         {0, 0, 0},
         {10, 20, 30}},
        {"CreateXYZSym: centred on all three axes",
         [&] { return TQvElement::CreateXYZSym(cls, "E", 10, 20, 30); },
         {-5, -10, -15},
         {5, 10, 15},
         {0, 0, 0},
         {0, 0, 0},
         {10, 20, 30}},
        {"CreateLWHExternal: from the origin, no stacking vector",
         [&] { return TQvElement::CreateLWHExternal(cls, "E", 10, 20, 30); },
         {0, 0, 0},
         {10, 20, 30},
         {0, 0, 0},
         {0, 0, 0},
         {10, 20, 30}},
        {"InitXYSym with two heights: H is their difference, StackPlus the height, not Hei2",
         [] {
             // The sizes 10 and 20 are centred, while 5 and 35 are the lower and upper Z. The
             // height is 35 - 5 = 30, and StackPlus takes this 30 although the top of the box lies
             // at 35.
             auto e = std::make_unique<TQvElement>();
             e->InitXYSym("E", apQv40D, 10, 20, 5, 35);
             return e;
         },
         {-5, -10, 5},
         {5, 10, 35},
         {0, 0, 30},
         {0, 0, 0},
         {10, 20, 30}},
        {"InitFlexDim: the box between C and D, the stacking points at their heights",
         [] {
             // The six numbers are two corners, (-10, -5, 2) and (10, 5, 30), which give the
             // dimensions 20, 10 and 28. Unlike the two-height case above, both stacking vectors
             // hold absolute heights here: 30 for the top and 2 for the bottom.
             auto e = std::make_unique<TQvElement>();
             e->InitFlexDim("E", apQv40D, -10, -5, 2, 10, 5, 30);
             return e;
         },
         {-10, -5, 2},
         {10, 5, 30},
         {0, 0, 30},
         {0, 0, 2},
         {20, 10, 28}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = c.Make();
        EXPECT_TRUE(HasBox(*e, c.Min, c.Max));
        ExpectNearVector(e->StackPlus(), c.StackPlus);
        ExpectNearVector(e->StackMinus(), c.StackMinus);
        ExpectNearVector(TVector3D{e->Len(), e->Wid(), e->Hei()}, c.LBH);
    }
    // No profile is passed here, so apQv40D can only come from the constructor of TQvTestPart, and
    // the factory must not overwrite it.
    auto sym = TQvElement::CreateXYSym(cls, "E", 10, 20, 30);
    EXPECT_EQ(sym->MakeDrawModes(), TOpenObjectMakeDrawModes({dcNormal}));
    EXPECT_EQ(sym->Profil(), apQv40D) << "the current profile is kept";
    EXPECT_EQ(sym->ClassName(), "TQvTestPart");
}

TEST_F(QvBase, CreationIdsCountFromOneAndTransientObjectsGetMinusOne) {
    // Restarts the numbering, since elements created by earlier tests would otherwise have used up
    // the low ids and the fixed numbers below would depend on the test order.
    OpenObjectFinalize();
    OpenObjectInitialize();
    TQvElement a;
    TQvElement b("B", apNone, true);
    // The third argument decides whether the element takes an id from the counter; false leaves it
    // at -1.
    TQvElement t("T", apNone, false);
    EXPECT_EQ(a.IdCreate(), 1);
    EXPECT_EQ(b.IdCreate(), 2);
    EXPECT_EQ(t.IdCreate(), -1);
    EXPECT_EQ(a.VolumeList().Count(), 1) << "never empty after construction";
    a.Init("again", apNone, true);
    EXPECT_EQ(a.IdCreate(), 1) << "a second Init keeps the id";
}

TEST_F(QvBase, DimensionsRoundToThreeDecimalsAndSortInDimStr) {
    TQvElement e;
    // Halves go away from zero: 10.0005 becomes 10.001 and -2.0005 becomes -2.001, while 1.23449
    // lies below the half and becomes 1.234.
    e.SetLWH(10.0005, 1.23449, -2.0005);
    EXPECT_DOUBLE_EQ(e.Len(), 10.001);
    EXPECT_DOUBLE_EQ(e.Wid(), 1.234);
    EXPECT_DOUBLE_EQ(e.Hei(), -2.001);
    // The values are sorted ascending and joined by a dash, so the first dash in this text is the
    // minus sign of -2.001.
    EXPECT_EQ(e.DimStr(), "-2.001-1.234-10.001");
    e.SetLWH(30, 10, 20);
    EXPECT_EQ(e.DimStr(), "10-20-30");
    // No article number has been set, so the dimension text stands in for it.
    EXPECT_EQ(e.ArtNrOrDimStr(), "10-20-30");
    e.SetLWH(0, 0, 0);
    EXPECT_EQ(e.DimStr(), "");
    // One dimension above 0 is enough for a text, as the -2.001 case shows; here there is none.
    e.SetLWH(0, -1, 0);
    EXPECT_EQ(e.DimStr(), "") << "all three not above 0";
}

// The suffix is built in a fixed order: P, then ZU, YR or U from the profile, then E, the colour
// id and last Z for the block connector. The dash appears only if at least one piece follows, and
// the suffix never reaches ArtNrDb, which keeps the plain number.
TEST_F(QvBase, ArticleNumberSuffixesOverProfilesAndTags) {
    struct TCase {
        const char* Why;
        TQvProfile Profil;
        TQvTagSet Tags;
        const char* ColorId;
        const char* ArtNr;
    };
    const TCase cases[] = {
        {"classic line: no suffix", apQv40D, {}, "", "4711"},
        {"last classic marker", apQvMax, {}, "", "4711"},
        {"first QEM marker gets E", apQEMMin, {}, "", "4711-E"},
        {"QEM", apQEM40D, {}, "", "4711-E"},
        {"tgNoQem drops E", apQEM40D, {tgNoQem}, "", "4711"},
        {"ZUK: ZU before E", apZUK40D, {}, "", "4711-ZUE"},
        {"YRX: YR before E", apYRX25S, {}, "", "4711-YRE"},
        {"QOB: P, U and E", apQOB25S, {}, "", "4711-PUE"},
        {"last QOB marker", apQOBMax, {}, "", "4711-PUE"},
        {"past QOB", apSWMin, {}, "", "4711"},
        {"block connector", apQv40D, {tgHasBlockConnector}, "", "4711-Z"},
        {"colour id after E", apQEM40D, {}, "1", "4711-E1"},
        {"tgNoColorId", apQEM40D, {tgNoColorId}, "1", "4711-E"},
        {"all pieces in order", apQOB25S, {tgHasBlockConnector}, "1", "4711-PUE1Z"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Written for every case, also when empty, so that the id of one case does not carry over
        // into the next.
        ArtNrColorId() = c.ColorId;
        TQvElement e("E", c.Profil);
        e.SetBaseArtNr("4711");
        e.AssignTags(c.Tags);
        EXPECT_EQ(e.ArtNr(), c.ArtNr);
        EXPECT_EQ(e.ArtNrDb(), "4711");
        EXPECT_EQ(e.Caption(), c.ArtNr);
    }
}

// The order of the steps matters, because asking for a colour can change the element: an inherited
// colour is stored at the first successful query, while the default is not. The chain is e below
// inner below outer.
TEST_F(QvBase, ColourComesFromTheOutermostMoleculeAndTheDefaultIsNotStored) {
    TQvElement outer("outer", apNone), inner("inner", apNone), plain("plain", apNone);
    TQvElement e("e", apNone);
    inner.SetParent(&outer);
    e.SetParent(&inner);
    EXPECT_EQ(e.Color().FIndex, DefaultElementColor().FIndex) << "no molecule: the default";

    outer.SetColorValue(QvColorRed);
    inner.SetColorValue(QvColorGreen);
    EXPECT_EQ(e.Color().FIndex, DefaultElementColor().FIndex) << "coloured but no molecules";
    inner.SetTag(tgMolecule);
    EXPECT_EQ(e.Color().FIndex, QvColorGreen.FIndex)
        << "the default was not stored, so the element asks again";
    // A fresh element is needed, as e already holds the green it inherited and would no longer
    // show the effect of tagging outer.
    TQvElement e2("e2", apNone);
    e2.SetParent(&inner);
    outer.SetTag(tgMolecule);
    EXPECT_EQ(e2.Color().FIndex, QvColorRed.FIndex) << "the outermost molecule wins";
    EXPECT_EQ(e.Color().FIndex, QvColorGreen.FIndex) << "an inherited colour is stored";

    // A colour set to the default counts as no colour at all, so the molecule above still decides.
    plain.SetColorValue(DefaultElementColor());
    plain.SetParent(&outer);
    EXPECT_EQ(plain.Color().FIndex, QvColorRed.FIndex) << "the default colour is ignored";
}

// The chain is root, mid, own. Since mid is no container, own is only linked by its parent pointer
// and stays owned by this test; being declared last, it is destroyed before its ancestors.
TEST_F(QvBase, PropertyNamesPermissionsAndReferenceNames) {
    TQvTestContainer root;
    root.SetName("Frame");
    root.SetTag(tgPropertyRootName);
    TQvElement& mid = root.Add(std::make_unique<TQvElement>("Mid", apNone));
    auto own = std::make_unique<TQvElement>("Leg", apNone);
    own->SetParent(&mid);
    own->SetTag(tgExpandPropertyName);
    EXPECT_EQ(own->PropertyName(), "Frame-Leg") << "nearest ancestor tagged as root";
    EXPECT_EQ(mid.PropertyName(), "Mid") << "without tgExpandPropertyName";

    EXPECT_FALSE(own->PropertiesAllowed()) << "no decision up to the root";
    root.SetPropertiesAllowed(true);
    EXPECT_TRUE(own->PropertiesAllowed());
    // The nearest ancestor with a decision wins, so the false on mid hides the true on root.
    mid.SetPropertiesAllowed(false);
    EXPECT_FALSE(own->PropertiesAllowed());

    TQvElement& unnamed = root.Add(std::make_unique<TQvElement>("", apNone));
    // The container reports positions from 1 and this is its second child, so the name is the
    // container's own name plus 2.
    EXPECT_EQ(unnamed.RefName(), "Frame-2") << "the container's index for its child";
    EXPECT_EQ(mid.RefName(), "Mid") << "an own name wins";
}

// The variator follows from the layer and the unlayered colour: 2 layers at 8 percent give -16,
// however often the same layer is set. Layer 0 therefore brings the original shade back.
TEST_F(QvBase, LayersDarkenTheColourOnce) {
    auto e = Part(1, 1, 1);
    e->SetColorValue(QvColorRed);
    e->SetxLayer(2);
    e->SetxLayer(2);
    EXPECT_EQ(e->Color().FIndex, QvColorRed.FIndex);
    EXPECT_EQ(e->Color().FVariator, -16) << "8 percent per layer, not per call";
    auto c = TQvElement::Clone(*e);
    EXPECT_EQ(c->Color().FVariator, -16) << "the clone is not darkened again";
    e->SetxLayer(0);
    EXPECT_EQ(e->Color().FVariator, 0);
    EXPECT_THROW(e->SetxLayer(10), EAssertionFailed);
}

// The volume comes from the part's own dimensions, 10 * 20 * 30 = 6000, and not from the global
// box, which grows as soon as the part stands askew.
TEST_F(QvBase, WeightFromVolumeAndDensityStaysWhenThePartIsTurned) {
    auto e = Part(10, 20, 30);
    EXPECT_DOUBLE_EQ(e->Volumen(), 6000);
    EXPECT_DOUBLE_EQ(e->Gewicht(), 6000 * 0.0027);
    e->RZ(30);
    e->RX(17);
    EXPECT_DOUBLE_EQ(e->Volumen(), 6000) << "turning does not make a part heavier";
    EXPECT_DOUBLE_EQ(e->Gewicht(), 6000 * 0.0027);
    // The weight has been read before, yet it follows the new density: 6000 * 0.0078 = 46.8.
    e->SetDichte(0.0078);
    EXPECT_DOUBLE_EQ(e->Gewicht(), 6000 * 0.0078);
    // A weight set by hand takes precedence over volume times density.
    e->SetGewicht(250);
    EXPECT_DOUBLE_EQ(e->Gewicht(), 250);
    e->SetGewicht(0);
    EXPECT_DOUBLE_EQ(e->Gewicht(), 1e-6) << "a weight of 0 is stored as 1e-6";
}

// Only the direction of the local Z axis counts. A turn about Z or a mirror in X leaves it alone,
// while a Z axis that lies on no global axis gives alNone.
TEST_F(QvBase, ValidationGivesTheAlignmentOfTheLocalZAxis) {
    struct TCase {
        const char* Why;
        std::function<void(TQvElement&)> Turn;
        TQvAlign Align;
    };
    const TCase cases[] = {
        {"identity", [](TQvElement&) {}, alZ},
        {"RX90 maps Z onto -Y", [](TQvElement& e) { e.RX90(); }, alYMinus},
        {"RX180", [](TQvElement& e) { e.RX180(); }, alZMinus},
        {"RY90", [](TQvElement& e) { e.RY90(); }, alX},
        {"45 degrees about X", [](TQvElement& e) { e.RX(45); }, alNone},
        {"45 degrees about Z keeps Z", [](TQvElement& e) { e.RZ(45); }, alZ},
        {"a mirror keeps the axis", [](TQvElement& e) { e.SX(); }, alZ},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = Part(10, 10, 10);
        c.Turn(*e);
        EXPECT_EQ(e->Align(), c.Align);
    }
}

TEST_F(QvBase, ACubeTurnedAboutZIsBoxedByAllEightCorners) {
    auto e = Part(10, 10, 10);
    e->RZ(45);
    // Turned by 45 degrees, the base corners (10, 0) and (0, 10) land at (h, h) and (-h, h), with
    // h about 7.071, and (10, 10) lands at (0, 2h). Turning just the two extreme corners would put
    // both at X = 0 and give a box without width.
    const double h = 5 * std::sqrt(2.0);
    EXPECT_TRUE(HasBox(*e, {-h, 0, 0}, {h, 2 * h, 10}));
    EXPECT_NEAR(e->Length(alX), 2 * h, 1e-6) << "not 0 wide";
    // Turns add up, so this second one brings the total to 90 degrees.
    e->RZ(45);
    EXPECT_TRUE(HasBox(*e, {-10, 0, 0}, {0, 10, 10})) << "90 degrees: axes onto axes again";
    EXPECT_EQ(e->VolInfo(), "X=-10..0 Y=0..10 Z=0..10");
}

// The source gets a value other than the default for nearly everything it can hold, so that a
// field missed by Clone shows up. The first group of checks covers what is copied, the second what
// starts afresh.
TEST_F(QvBase, CloneCopiesThePartButNotItsPlaceInTheModel) {
    TQvElement parent, ref;
    auto src = TQvElement::CreateLWH(TQvTestPart::StaticClass(), "Src", apQv25D, 10.0004, 20, 30);
    src->SetParent(&parent);
    src->SetStackRef(&ref);
    src->SetStackRefIndex(3);
    src->SetStackPlus({1, 2, 3});
    src->SetStackMinus({0, 0, -1});
    src->SetStackRotate({0, 0, 90});
    src->SetStackOffsSeq("X5");
    src->SetBaseArtNr("123456");
    src->SetWrlName("w");
    src->SetXmlName("x");
    src->SetCatiaGroupName("G");
    src->SetKStufe(TKonsolenProfile::kpZwischen);
    src->SetTag(tgFlip);
    src->SetRootArtNr("999", subFirst);
    src->SetGewicht(77);
    src->SetDichte(0.01);
    src->SetSelected(true);
    src->SetxLayer(2);
    src->RX90();
    src->Move(5, 0, 0);
    // Adds a second volume item to the one made by CreateLWH, so the clone has to copy the whole
    // list.
    src->AddNewVolumeItem()->AddLocalBox(0, 0, 0, 1, 1, 1);

    auto c = TQvElement::Clone(*src, "Copy");
    EXPECT_EQ(c->ClassName(), "TQvTestPart");
    EXPECT_EQ(c->Name(), "Copy");
    EXPECT_NE(c->IdCreate(), src->IdCreate());
    EXPECT_EQ(c->Profil(), apQv25D);
    EXPECT_EQ(c->Len(), 10) << "rounded";
    EXPECT_EQ(c->BaseArtNr(), "123456");
    EXPECT_EQ(c->WrlName(), "w");
    EXPECT_EQ(c->XmlName(), "x");
    EXPECT_EQ(c->CatiaGroupName(), "G");
    EXPECT_EQ(c->KStufe(), TKonsolenProfile::kpZwischen);
    EXPECT_TRUE(c->Tagged(tgFlip));
    EXPECT_EQ(c->xLayer(), 2);
    EXPECT_EQ(c->StackRefIndex(), 3);
    ExpectNearVector(c->StackPlus(), {1, 2, 3});
    ExpectNearVector(c->StackMinus(), {0, 0, -1});
    ExpectNearVector(c->StackRotate(), {0, 0, 90});
    EXPECT_EQ(c->StackOffsSeq(), "X5");
    EXPECT_EQ(c->TMS(), src->TMS());
    EXPECT_EQ(c->Align(), alYMinus);
    ASSERT_EQ(c->VolumeList().Count(), 2);
    // Volume ids are built from the owner's id and the position from 1, so the copied item is
    // renumbered: a clone with id 7 would have 702 here.
    EXPECT_EQ(c->VolumeList().Items(1).VolId(), c->IdCreate() * 100 + 2);
    EXPECT_TRUE(HasBox(*c, src->MinVector(), src->MaxVector()));

    // Links to other objects, the root article number, weight, density and selection are not taken
    // over. The stack reference itself is dropped, although its index 3 was copied above.
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(c->StackRef(), nullptr);
    EXPECT_EQ(c->RootArtNr(), "");
    EXPECT_EQ(c->SubArtNrState(), subNone);
    EXPECT_EQ(c->CParam(), "");
    EXPECT_DOUBLE_EQ(c->Dichte(), 0.0027);
    EXPECT_NE(c->Gewicht(), 77);
    EXPECT_FALSE(c->Selected());
}

TEST_F(QvBase, DimensionsTakenOverAndChangedInPlace) {
    auto src = Part(1, 2, 3);
    src->SetBaseArtNr("4711");
    src->SetWrlName("w");
    TQvElement e;
    e.AssignDimensionsFrom(*src);
    EXPECT_EQ(e.Hei(), 3);
    EXPECT_EQ(e.BaseArtNr(), "4711");
    EXPECT_EQ(e.WrlName(), "w");

    // RZ90 takes (x, y) to (-y, x). With the new size 40 x 50, X runs from -50 to 0 and Y from 0
    // to 40; the move by 100 then gives X 50 to 100.
    auto p = Part(10, 20, 30);
    p->RZ90();
    p->Move(100, 0, 0);
    const TMatrix tm = p->TM();
    p->ChangeLWH(40, 50, 60);
    EXPECT_EQ(p->TM(), tm) << "the placement is kept";
    EXPECT_TRUE(HasBox(*p, {50, 0, 0}, {100, 40, 60}));
    p->ChangeHeight(5);
    EXPECT_DOUBLE_EQ(p->Length(alZ), 5);
}

namespace {
// Notes the command and sender of each ticket at the time of the call. The sender pointers may
// outlive their objects, so they are fit for comparing addresses but not for access.
class TTicketRecorder : public TObject {
    QV_CLASS(TTicketRecorder, TObject)
public:
    void Handle(TSysTicket* T) {
        Commands.push_back(T->Command());
        Senders.push_back(T->Sender());
    }
    std::vector<std::string> Commands;
    std::vector<TObject*> Senders;
};
QV_RTTI_CLASS(QvBaseTest, TTicketRecorder) {}
} // namespace

// An untagged element is destroyed first to show that it sends nothing; the tag tgTempIsSelected
// alone makes the difference.
TEST_F(QvBase, ASelectedElementAnnouncesItsDestruction) {
    TTicketRecorder r;
    TicketController().RegisterTicketHandler(&r, &TTicketRecorder::Handle);
    auto plain = std::make_unique<TQvElement>();
    plain.reset();
    EXPECT_TRUE(r.Commands.empty());
    auto e = std::make_unique<TQvElement>();
    e->SetTag(tgTempIsSelected);
    // Kept before the reset, after which e no longer knows the address.
    TObject* sender = e.get();
    e.reset();
    // Must come before the ASSERT, which leaves the test on failure: the controller would
    // otherwise keep a handler on r, a local that is gone by then.
    TicketController().UnregisterTicketHandler(&r, &TTicketRecorder::Handle);
    ASSERT_EQ(r.Commands.size(), 1u);
    EXPECT_EQ(r.Commands[0], "cmd.BeforeDestruction");
    EXPECT_EQ(r.Senders[0], sender);
}

// ---- Tags ----

TEST_F(QvBase, TagsAreBitsUpToOrdinal63) {
    TQvElement e;
    // One past the last usable ordinal. Shifting a 64-bit value by 64 is undefined in C++, so such
    // a tag has to be turned away before it reaches the bit mask.
    const auto beyond = static_cast<TQvTag>(64);
    e.SetTag(beyond);
    EXPECT_EQ(e.Tags().Bits, 0u) << "ordinal 64 changes nothing";
    EXPECT_FALSE(e.Tagged(beyond));
    e.SetTag(tgDummy);
    EXPECT_EQ(e.Tags().Bits, std::uint64_t{1} << 63);
    e.SetTag(tgRahmen);
    // Asking with a set means at least one of its tags, not all of them: tgLocked is missing here
    // and the answer is still true.
    EXPECT_TRUE(e.Tagged(TQvTagSet{tgLocked, tgRahmen}));
    EXPECT_FALSE(e.Tagged(TQvTagSet{tgLocked, tgGroup}));
    e.ClrTag(tgDummy);
    EXPECT_EQ(e.Tags().Bits, 1u);
    // SetTags adds to the tags already there, whereas AssignTags below replaces them all.
    e.SetTags({tgFlip});
    EXPECT_TRUE(e.Tagged(tgRahmen) && e.Tagged(tgFlip));
    e.AssignTags({tgGroup});
    EXPECT_EQ(e.Tags(), TQvTagSet{tgGroup});
    // Ties the enumeration to the mask: 64 tags fill the ordinals 0 to 63, and a further one would
    // have no bit.
    EXPECT_EQ(TEnum<TQvTag>::Count(), 64);
}

TEST_F(QvBase, TagTextRunsInOrdinalOrderAndReadsBack) {
    const TQvTagSet s{tgWriteExplode, tgMolecule};
    EXPECT_EQ(s.ToText(), "tgMolecule,tgWriteExplode");
    EXPECT_EQ(TQvTagSet().ToText(), "");
    EXPECT_EQ((TQvTagSet{tgDummy, tgRahmen}).ToText(), "tgRahmen,tgDummy");
    TQvTagSet r;
    EXPECT_TRUE(TQvTagSet::TryFromText("tgMolecule,tgWriteExplode", r));
    EXPECT_EQ(r, s);
    // An empty text is valid and clears what the previous call left in r.
    EXPECT_TRUE(TQvTagSet::TryFromText("", r));
    EXPECT_TRUE(r.Empty());
    EXPECT_FALSE(TQvTagSet::TryFromText("tgFlip,tgNoSuchTag", r)) << "a name that is no tag";
    // After a failure r is not untouched: it holds the tags read before the unknown name.
    EXPECT_EQ(r, TQvTagSet{tgFlip});
}

// The tree is a above b above c. The lists leave out the element they start from, so a appears in
// none of them.
TEST_F(QvBase, TagsSetRecursivelyReachEveryDescendant) {
    TQvTestContainer a;
    auto& b = static_cast<TQvTestContainer&>(a.Add(std::make_unique<TQvTestContainer>()));
    TQvElement& c = b.Add(std::make_unique<TQvElement>());
    a.SetTagRecursive(tgTemp1);
    EXPECT_TRUE(a.Tagged(tgTemp1) && b.Tagged(tgTemp1) && c.Tagged(tgTemp1));

    TQvList<TQvElement> all, flat;
    all.AddFrom(a, true);
    flat.AddFrom(a, false);
    EXPECT_EQ(all, (TQvList<TQvElement>{{&b, &c}})) << "a container before its children";
    EXPECT_EQ(flat, (TQvList<TQvElement>{{&b}}));

    // The element type of the list acts as a filter, so c, a plain element, is left out.
    auto containers = TQvList<TQvTestContainer>::CreateFrom(a, true);
    EXPECT_EQ(*containers, (TQvList<TQvTestContainer>{{&b}})) << "only elements of the class";
    auto leaves = TQvList<TQvElement>::CreateFrom(
        a, TQvList<TQvElement>::TCondition([](TQvElement* e) { return !e->IsContainer(); }), true);
    EXPECT_EQ(*leaves, (TQvList<TQvElement>{{&c}}));
    auto byClass = TQvList<TQvElement>::CreateFrom(a, TQvTestContainer::StaticClass(), true);
    EXPECT_EQ(byClass->size(), 1u);
    leaves.reset();
    EXPECT_TRUE(c.Tagged(tgTemp1)) << "freeing a list leaves its elements alive";

    b.SetSortKey("b");
    c.SetSortKey("A");
    all.Sort();
    EXPECT_EQ(all, (TQvList<TQvElement>{{&c, &b}})) << "by sort key, without regard to case";
}

// ---- Locker ----

TEST_F(QvBase, TheLockerAssertsOnlyWhenForced) {
    TSysLocker<TQvElement> l;
    TQvElement e, other;
    // Without forced assertions, repeated locking and unlocking is tolerated. The two pairs leave
    // the locker open, which the first forced check relies on.
    l.Lock();
    EXPECT_NO_THROW(l.Lock()) << "not forced";
    l.Unlock();
    EXPECT_NO_THROW(l.Unlock());

    l.SetForceAssertion(true);
    EXPECT_THROW(l.Unlock(), EAssertionFailed) << "unlock without lock";
    l.Add(&e);
    l.Lock();
    // The rejected second lock is not counted: a single Unlock further down is enough to make
    // Remove work again.
    EXPECT_THROW(l.Lock(), EAssertionFailed) << "locked twice";
    EXPECT_THROW(l.CheckNotLocked(&e), EAssertionFailed) << "a registered element while locked";
    EXPECT_NO_THROW(l.CheckNotLocked(&other)) << "unregistered elements are free";
    // While locked, Remove throws but Add is silently ignored, so a caller of Add gets no hint
    // that the element was not registered.
    EXPECT_THROW(l.Remove(&e), EAssertionFailed);
    l.Add(&other);
    EXPECT_FALSE(l.IsRegistered(&other)) << "ignored while locked";
    l.Unlock();
    l.Remove(&e);
    EXPECT_FALSE(l.IsRegistered(&e));
    l.Add(&e);
    EXPECT_THROW(l.Add(&e), TSysLocker<TQvElement>::eSevere) << "registered twice";
    EXPECT_EQ(&ElementLocker(), &ElementLocker()) << "one program-wide locker";
}

// Assign leaves kpAbAdaption alone, so the apKB25D set there beforehand survives. That one level
// is enough for HasKolbrinProfile, which turns false once it is replaced.
TEST_F(QvBase, ConsoleProfileAssignsTheFirstFourLevels) {
    TKonsolenProfile k;
    k.SetByStufe(TKonsolenProfile::kpAbAdaption, apKB25D);
    k.Assign(apQv40D);
    EXPECT_EQ(k.GetByStufe(TKonsolenProfile::kpRahmen), apQv40D);
    EXPECT_EQ(k.GetByStufe(TKonsolenProfile::kpZurAdaption), apQv40D);
    EXPECT_EQ(k.GetByStufe(TKonsolenProfile::kpAbAdaption), apKB25D);
    EXPECT_TRUE(k.HasKolbrinProfile());
    k.SetByStufe(TKonsolenProfile::kpAbAdaption, apQv40D);
    EXPECT_FALSE(k.HasKolbrinProfile());
    EXPECT_THROW(k.GetByStufe(5), EAssertionFailed);
}
