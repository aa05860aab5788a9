// The block-connector creator: class and rotation from the touched sides, inserts turned
// towards the cuboids, the kit's articles, untouched connectors removed and errors shown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BVCreator.h"
#include "CreatorTestSupport.h"

namespace {
// The tests put connectors into Verbinder and cuboids into Rahmen, run the creator on M and read
// the result back from the same groups, since the creator adds inserts beside their connector and
// removes untouched connectors.
class BVCreator : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        CopyKitTables();
    }
    // A connector of 50 at the origin in Verbinder.
    TQvBlockverbinder& Connector(TQvProfile P = apQv25D) {
        // Verbinder owns the connector, so the reference ends when the group is cleared or the
        // creator removes the connector.
        return *M.Verbinder().Add(std::make_unique<TQvBlockverbinder>("BV", P));
    }
    // Cuboids on the sides of the six-digit pattern, each 200 long, in Rahmen.
    void Touch(const std::string& Pattern, TQvProfile P = apQv25D, double W = 50) {
        // Digit i selects sides[i]. Cuboids on the positive sides start at W, which must equal the
        // connector's edge or they stand off it; those on the negative sides start at -200 and end
        // at 0, whatever W is. "010100" thus places Q1 from x = -200 to 0 and Q3 from y = -200 to
        // 0. The pattern needs six characters, as the loop reads all six.
        const struct {
            TQvAlign Axis;
            TVector3D Lo;
        } sides[] = {{alX, {W, 0, 0}},    {alX, {-200, 0, 0}}, {alY, {0, W, 0}},
                     {alY, {0, -200, 0}}, {alZ, {0, 0, W}},    {alZ, {0, 0, -200}}};
        for (int i = 0; i < 6; ++i) {
            if (Pattern[i] == '1') {
                Cuboid(M.Rahmen(), "Q" + std::to_string(i), 200, sides[i].Axis, sides[i].Lo, P);
            }
        }
    }
    // Picks the inserts out of Verbinder by type, because connectors and screws can stand in the
    // same group. The group's order is kept, which the order test relies on. The pointers are
    // borrowed and end with the next Clear.
    std::vector<TQvBlockverbinder::TGewindeeinsatz*> Inserts() {
        std::vector<TQvBlockverbinder::TGewindeeinsatz*> res;
        for (int i = 0; i < M.Verbinder().Count(); ++i) {
            if (auto* g = dynamic_cast<TQvBlockverbinder::TGewindeeinsatz*>(
                    M.Verbinder().GetElement(i))) {
                res.push_back(g);
            }
        }
        return res;
    }
};

// Every pattern through real contacts: 1 for a cuboid on X-left (above in X), X-right, Y-left,
// Y-right, Z-left (above), Z-right (below).
TEST_F(BVCreator, SituationTable) {
    struct TRow {
        const char* Pattern;
        TBlockClass Class;
        TBlockRotation Rotation;
    };
    // The class follows from the number of touched sides and the opposite pairs among them. One
    // side is B; two are C if opposite, otherwise I; three are D with an opposite pair, otherwise
    // H; four are E for two pairs, otherwise G; five are F and six are A. "010011" has the Z pair
    // and X-right, hence D. The rotation then tells apart the patterns of a class; the three C
    // rows have none. The rows cover the 63 patterns with a contact; 000000 follows after the
    // loop.
    const TRow rows[] = {
        {"000001", bkB, brNone},       {"000010", bkB, brNone},       {"000011", bkC, brUnkown},
        {"000100", bkB, brNone},       {"000101", bkI, brRX90RZ90},   {"000110", bkI, brRX270RZ90},
        {"000111", bkD, brRX270},      {"001000", bkB, brNone},       {"001001", bkI, brRX90RZ270},
        {"001010", bkI, brRX270RZ270}, {"001011", bkD, brRX90},       {"001100", bkC, brUnkown},
        {"001101", bkD, brNone},       {"001110", bkD, brRX180},      {"001111", bkE, brRX90RZ90},
        {"010000", bkB, brNone},       {"010001", bkI, brRX90},       {"010010", bkI, brRX270},
        {"010011", bkD, brRX90RZ90},   {"010100", bkI, brNone},       {"010101", bkH, brRX180RZ90},
        {"010110", bkH, brNone},       {"010111", bkG, brRX90RZ90},   {"011000", bkI, brRZ270},
        {"011001", bkH, brRX180},      {"011010", bkH, brRZ270},      {"011011", bkG, brRX90},
        {"011100", bkD, brRY90},       {"011101", bkG, brNone},       {"011110", bkG, brRX180},
        {"011111", bkF, brRX90RZ90},   {"100000", bkB, brNone},       {"100001", bkI, brRX90RZ180},
        {"100010", bkI, brRX270RZ180}, {"100011", bkD, brRX90RZ270},  {"100100", bkI, brRZ90},
        {"100101", bkH, brRX180RZ180}, {"100110", bkH, brRZ90},       {"100111", bkG, brRX90RZ180},
        {"101000", bkI, brRZ180},      {"101001", bkH, brRX180RZ270}, {"101010", bkH, brRZ180},
        {"101011", bkG, brRX90RZ270},  {"101100", bkD, brRY90RZ180},  {"101101", bkG, brRZ180},
        {"101110", bkG, brRX180RZ180}, {"101111", bkF, brRX90RZ270},  {"110000", bkC, brUnkown},
        {"110001", bkD, brRZ90},       {"110010", bkD, brRX180RZ270}, {"110011", bkE, brRX90RZ180},
        {"110100", bkD, brRY90RZ90},   {"110101", bkG, brRZ90},       {"110110", bkG, brRX180RZ90},
        {"110111", bkF, brRX90RZ180},  {"111000", bkD, brRY90RZ270},  {"111001", bkG, brRZ270},
        {"111010", bkG, brRX180RZ270}, {"111011", bkF, brRX90},       {"111100", bkE, brNone},
        {"111101", bkF, brNone},       {"111110", bkF, brRX180},      {"111111", bkA, brNone},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Pattern);
        // Both groups are emptied, or cuboids of the previous row would add contacts to this one.
        M.Rahmen().Clear();
        M.Verbinder().Clear();
        TQvBlockverbinder& b = Connector();
        Touch(r.Pattern);
        TBVCreator(M).ExecuteSubstitution();
        // Must stop the row on failure: a removed connector would leave b dangling for the checks
        // below.
        ASSERT_EQ(M.Verbinder().IndexOf(&b), 0);
        EXPECT_EQ(b.Situation().BlockClass, r.Class);
        EXPECT_EQ(b.Situation().BlockRotation, r.Rotation);
        // A connector between two opposite cuboids gets no rotation and is marked as a collision
        // instead.
        EXPECT_EQ(b.Tagged(tgHasCollision), r.Rotation == brUnkown);
        int sides = 0;
        for (const char* c = r.Pattern; *c; ++c) {
            sides += *c == '1';
        }
        EXPECT_EQ(static_cast<int>(Inserts().size()), sides) << "an insert per touched side";
        // Rahmen holds just the cuboids placed for this row, all in contact, so each must carry
        // the tag.
        for (int i = 0; i < M.Rahmen().Count(); ++i) {
            EXPECT_TRUE(M.Rahmen().GetElement(i)->Tagged(tgHasBlockConnector));
        }
    }
    M.Rahmen().Clear();
    M.Verbinder().Clear();
    Connector();
    TBVCreator(M).ExecuteSubstitution();
    EXPECT_EQ(M.Verbinder().Count(), 0) << "000000: no cuboid touches, the connector goes";
}

TEST_F(BVCreator, InsertsTurnTowardsTheirCuboidsInOrder) {
    TQvBlockverbinder& b = Connector();
    Touch("111111");
    TBVCreator(M).ExecuteSubstitution();
    // Taken after the run, so the offsets below refer to the connector's final place.
    const TVector3D c = b.Center();
    // X-left, X-right, Y-left, Y-right, Z-left, Z-right: +x, -x, +y, -y, +z, -z of the centre.
    const struct {
        int Axis;
        double Sign;
    } expected[] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
    std::vector<TQvBlockverbinder::TGewindeeinsatz*> ins = Inserts();
    // Stops here on a wrong count, since the loop indexes six inserts.
    ASSERT_EQ(ins.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const TVector3D d = SubtractVector3D(ins[i]->Center(), c);
        // Multiplying by the sign makes the offset positive for both directions: Y-right at -y
        // gives a negative d[1] times -1. An insert turned the wrong way yields a negative product
        // and fails.
        EXPECT_GT(d[expected[i].Axis] * expected[i].Sign, 1) << "insert " << i;
        // The following axis, wrapping from Z to X, must show no offset, so the insert sits on the
        // centre line in that direction.
        EXPECT_NEAR(d[(expected[i].Axis + 1) % 3], 0, 1e-6) << "insert " << i;
    }
    EXPECT_EQ(b.Situation().BlockClass, bkA);
    EXPECT_TRUE(b.BaseArtNr().empty());
    EXPECT_TRUE(b.Tagged(tgHasError)) << "class A has no article";
}

TEST_F(BVCreator, ArticleTable) {
    struct TRow {
        TBlockClass Class;
        TBlockRotation Rotation;
        TQvProfile Profil;
        const char* ArtNr;
    };
    const TRow rows[] = {
        {bkD, brRY90, apQv40D, "273001"},
        {bkE, brNone, apZUK40D, "273002"},
        {bkF, brRX90, apYRX40D, "273003"},
        {bkG, brRZ90, apQOB40D, "273004"},
        {bkD, brNone, apQv25D, ""},
        {bkG, brNone, apQv50T, ""},
        {bkH, brNone, apQv25D, "273005"},
        {bkH, brRZ270, apQEM25D, "273005"},
        {bkH, brRX180, apQv25D, "273006"},
        {bkH, brRZ180, apQv25T, "273008"},
        {bkH, brRY90RZ90, apQv25T, "273009"},
        {bkH, brRZ90, apQv40D, "273011"},
        {bkH, brRX90RZ90, apQv40D, "273012"},
        {bkH, brNone, apQv40T, "273014"},
        {bkH, brRX270, apQv40T, "273015"},
        {bkH, brNone, apQv50D, "273017"},
        {bkH, brRX180RZ90, apQv50D, "273018"},
        {bkH, brNone, apQv50T, "273020"},
        {bkH, brRX90RZ180, apQOB50T, "273021"},
        {bkI, brNone, apQv25D, "273007"},
        {bkI, brRX90, apQv25T, "273010"},
        {bkI, brRZ90, apQv40D, "273013"},
        {bkI, brNone, apQEM40T, "273016"},
        {bkI, brNone, apQv50D, "273019"},
        {bkI, brNone, apQv50T, "273022"},
        {bkA, brNone, apQv40D, ""},
        {bkB, brNone, apQv40D, ""},
        {bkC, brUnkown, apQv40D, ""},
        {bkI, brNone, apQv25S, ""},
        {bkI, brNone, apQv16D, ""},
        {bkI, brNone, apKB25D, ""},
        {bkI, brNone, apNone, ""},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(TEnum<TBlockClass>::Name(r.Class) + " " +
                     TEnum<TBlockRotation>::Name(r.Rotation) + " " +
                     TQvProfileHelper::ToString(r.Profil));
        // ArticleOf needs no model, so combinations can be checked here without building their
        // contacts.
        EXPECT_EQ(TBVCreator::ArticleOf(r.Class, r.Rotation, r.Profil), r.ArtNr);
    }
    // Through a connector: class I upright between two 40 cuboids takes the article.
    TQvBlockverbinder& b = Connector(apQv40D);
    // Two adjacent sides, X-right and Y-right, give class I, and with apQv40D that leads to 273013
    // as in the table.
    Touch("010100", apQv40D, 80);
    TBVCreator(M).ExecuteSubstitution();
    EXPECT_EQ(b.Situation().BlockClass, bkI);
    EXPECT_EQ(b.BaseArtNr(), "273013");
    EXPECT_FALSE(b.Tagged(tgHasError));
}

TEST_F(BVCreator, UntouchedConnectorsAreRemoved) {
    struct TCase {
        const char* Why;
        TQvProfile Profil;
        TVector3D Lo;
    };
    // The cuboid is 120 long in Z, so its start decides where it ends against the connector's
    // underside at 0. The wider one ends at -120 + 120 = 0 and does meet it, which shows that
    // contact without a matching cross-section does not count. The shifted one ends at -5 and the
    // last one at -6.
    const TCase cases[] = {
        {"nothing near", apQv25D, {500, 0, 0}},
        {"a wider cross-section below", apQv40D, {0, 0, -120}},
        {"the same cross-section shifted", apQv25D, {25, 0, -125}},
        {"a gap below", apQv25D, {0, 0, -126}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        M.Verbinder().Clear();
        Connector();
        TQvQuader& q = Cuboid(M.Rahmen(), "Q", 120, alZ, c.Lo, c.Profil);
        TBVCreator(M).ExecuteSubstitution();
        EXPECT_EQ(M.Verbinder().Count(), 0);
        // The tag goes with a kept connector; a cuboid beside a removed one must stay unmarked.
        EXPECT_FALSE(q.Tagged(tgHasBlockConnector));
    }
    // Connectors in nested groups are found and the touched one stays.
    M.Rahmen().Clear();
    // With Verbinder empty, the connectors in the nested group are the ones left to find.
    M.Verbinder().Clear();
    auto* g = M.Konsolen().Add(std::make_unique<TQvGroup>("G", apNone));
    g->Add(std::make_unique<TQvBlockverbinder>("BV", apQv25D));
    // Moved 1000 along X, away from the cuboid that Touch places under the origin.
    g->Add(std::make_unique<TQvBlockverbinder>("weit", apQv25D))->Move(1000, 0, 0);
    Touch("000001");
    TBVCreator::Execute(M);
    // Insert and screw join the group of their connector, not Verbinder, and follow it in order.
    EXPECT_EQ(Names(*g), "BV Gewindeeinsatz Zylinderschraube DIN 912 M16x50")
        << "the connector with its insert and screw; the far one is gone";
}

TEST_F(BVCreator, AnErrorIsShownAndTheBuildGoesOn) {
    Connector();
    // A valid contact comes first, so the broken cuboid added below is the sole cause of the error
    // and the later run has something to keep.
    Touch("000001");
    // A placement without a relation to the connector breaks an invariant.
    TQvQuader& bad = Cuboid(M.Rahmen(), "kaputt", 100, alZ, {0, 0, 0});
    TMatrix tm = bad.TM();
    // NaN compares false with every number, so no test of the cuboid's position against the
    // connector can succeed.
    tm[12] = std::numeric_limits<double>::quiet_NaN();
    bad.SetTM(tm);
    bad.Invalidate();
    // Execute catches the exception itself and passes it to the UI hook, so the caller sees a
    // normal return.
    EXPECT_NO_THROW(TBVCreator::Execute(M));
    // Stops the test if nothing was shown, because the next line reads the first entry.
    ASSERT_EQ(Hook.Shown.size(), 1u);
    const TRecordingUiHook::TShown& s = Hook.Shown[0];
    EXPECT_NE(s.Text.find("TBVCreator.Execute: unerwarteter Fehler wird ignoriert"),
              std::string::npos)
        << s.Text;
    EXPECT_NE(s.Text.find("EAssertionFailed"), std::string::npos) << s.Text;
    EXPECT_NE(s.Text.find("GetOrientation"), std::string::npos) << s.Text;
    // The broken cuboid was added last, so this removes it and leaves the one from Touch. The
    // reference bad must not be used from here on.
    M.Rahmen().Delete(M.Rahmen().Count() - 1);
    TBVCreator::Execute(M);
    // The count covers both runs: still 1 means that the second one reported nothing new.
    EXPECT_EQ(Hook.Shown.size(), 1u) << "the next run works";
    // The connector survives the failed run as well as the good one, still first in its group.
    EXPECT_EQ(M.Verbinder().First()->Name(), "BV");
}
} // namespace
