// Tests of element placement: extents along alignments, moves, connections in every mode,
// distances and relations, flips and alignments, the side-aligned sequences, local transforms,
// the stacking matrices and the CAD-output transforms.
#include <gtest/gtest.h>

#include <functional>

#include "GeomTestSupport.h"
#include "QvBaseTestSupport.h"
#include "SysTMS.h"

using namespace QvBaseTest;

namespace {
class QvPlacement : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestKinds(); }
};

// The minimum corner lies at the origin. The default profile matters for the tests below: it has a
// raster of 40 and a width of 80, independent of the box size.
std::unique_ptr<TQvElement> PlacedPart(double L, double B, double H, TQvProfile P = apQv40D) {
    return TQvElement::CreateLWH(TQvElement::StaticClass(), "P", P, L, B, H);
}
} // namespace

TEST_F(QvPlacement, ExtentsByAlignment) {
    auto e = PlacedPart(10, 20, 30);
    e->Move(1, 2, 3);
    struct TCase {
        TQvAlign A;
        double Minus, Plus, Position, Length, Mitte, Value;
    };
    // Both signs of an axis give the same range, length and middle; only Value picks the side, 11
    // for alX and 1 for alXMinus. An alignment without an axis gives 0 throughout.
    const TCase cases[] = {
        {alX, 1, 11, 1, 10, 6, 11},  {alXMinus, 1, 11, 1, 10, 6, 1},
        {alY, 2, 22, 2, 20, 12, 22}, {alYMinus, 2, 22, 2, 20, 12, 2},
        {alZ, 3, 33, 3, 30, 18, 33}, {alZMinus, 3, 33, 3, 30, 18, 3},
        {alNone, 0, 0, 0, 0, 0, 0},  {alCatia, 0, 0, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TQvAlign>::Name(c.A));
        EXPECT_DOUBLE_EQ(e->NMinus(c.A), c.Minus);
        EXPECT_DOUBLE_EQ(e->NPlus(c.A), c.Plus);
        EXPECT_DOUBLE_EQ(e->Position(c.A), c.Position);
        EXPECT_DOUBLE_EQ(e->Length(c.A), c.Length);
        EXPECT_DOUBLE_EQ(e->NMitte(c.A), c.Mitte);
        EXPECT_DOUBLE_EQ(e->NValue(c.A), c.Value);
    }
    ExpectNearVector(e->Center(), {6, 12, 18});
    ExpectNearVector(e->LengthVector(), {10, 20, 30});
    ExpectNearVector(e->PositionVector(), {1, 2, 3});
    EXPECT_DOUBLE_EQ(e->QLength(), 30);
}

TEST_F(QvPlacement, MovesAlongAlignmentsAndToPositions) {
    auto e = PlacedPart(10, 10, 10);
    e->Move(5, alXMinus);
    EXPECT_DOUBLE_EQ(e->XX(), -5) << "a minus alignment moves backwards";
    // Neither of the two alignments names an axis, so the element stays at -5.
    e->Move(5, alNone);
    e->Move(5, alAutocad);
    ExpectNearVector(e->VV(), {-5, 0, 0});
    // The form with a number is absolute: the sign that reverses a Move is ignored here.
    e->MoveTo(40, alXMinus);
    EXPECT_DOUBLE_EQ(e->XX(), 40) << "the origin goes to N, whatever the sign";
    e->MoveTo(50, alX);
    EXPECT_DOUBLE_EQ(e->XX(), 50);
    e->MoveTo(1, 2, 3);
    ExpectNearVector(e->VV(), {1, 2, 3});

    auto big = PlacedPart(100, 60, 40);
    big->Move(7, 8, 9);
    // big has its minimum corner at 7 8 9; this form compares the corners, while CenterTo below
    // compares the middles, 57 38 29.
    e->MoveTo(*big);
    ExpectNearVector(e->MinVector(), big->MinVector()); // the minimum corners coincide
    e->CenterTo(*big);
    ExpectNearVector(e->Center(), big->Center());
}

TEST_F(QvPlacement, ConnectDocksOnEitherSideInEveryMode) {
    // Both of profile 40 D: raster 40, width 80. The other element spans 0..100 on X.
    struct TCase {
        TConnect Mode;
        // G is how far the element reaches into the other one, so a positive value is an overlap
        // and a negative one a distance.
        double Gap;
    };
    // cnInnen uses the element's own length: G = 10 puts it at 90..100, flush inside the plus
    // side. cnStumpf with 0 touches at 100, and cnMinusRaster with -40 leaves a raster free and
    // starts at 140.
    const TCase cases[] = {
        {cnProfil, 80}, {cnInnen, 10},   {cnInnenStumpf, 10}, {cnMinusRaster, -40}, {cnStumpf, 0},
        {cnRaster, 40}, {cn2Raster, 80}, {cn3Raster, 120},    {cn4Raster, 160},
    };
    auto base = PlacedPart(100, 100, 100);
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TConnect>::Name(c.Mode));
        auto e = PlacedPart(10, 10, 10);
        e->Connect(*base, alX, c.Mode);
        EXPECT_DOUBLE_EQ(e->NMinus(alX), 100 - c.Gap) << "plus side: own minus = other plus - G";
        // Connect sets the position along the axis afresh, so the result does not depend on where
        // the call before left the element.
        e->Connect(*base, alXMinus, c.Mode);
        EXPECT_DOUBLE_EQ(e->NPlus(alX), c.Gap) << "minus side: own plus = other minus + G";
    }
    auto e = PlacedPart(10, 10, 10);
    e->Connect(*base, alZ, cnMitte);
    EXPECT_DOUBLE_EQ(e->NMitte(alZ), 50);
    // The middle has no side, so the sign of the alignment makes no difference.
    e->Connect(*base, alZMinus, cnMitte);
    EXPECT_DOUBLE_EQ(e->NMitte(alZ), 50);
    e->Connect(*base, alZ, cnStumpf);
    EXPECT_DOUBLE_EQ(e->NMinus(alZ), 100) << "on top";
    e->Connect(*base, alZ, cnInnen);
    EXPECT_DOUBLE_EQ(e->NPlus(alZ), 100) << "tops flush";
    e->Connect(*base, alNone, cnStumpf);
    EXPECT_DOUBLE_EQ(e->NPlus(alZ), 100) << "no axis, no move";
    // Without a profile the width is 0; the element then docks with its own length of 10 instead.
    auto flat = PlacedPart(10, 10, 10, apNone);
    flat->Connect(*base, alX, cnProfil);
    EXPECT_DOUBLE_EQ(flat->NMinus(alX), 90) << "no profile width: as cnInnen";
}

TEST_F(QvPlacement, DistancesAndRelations) {
    auto a = PlacedPart(10, 10, 10);
    auto b = PlacedPart(10, 10, 10, apQv25D);
    // a now spans 0..10 and b 25..35 on X. The clear gap is 15, the overall span 35 and the step
    // between equal edges 25. RDistance rounds the gap up to the raster of the element it is
    // called on.
    b->Move(25, 0, 0);
    EXPECT_EQ(a->Orientation(*b, alX), orRight);
    EXPECT_EQ(b->Orientation(*a, alX), orLeft);
    EXPECT_EQ(a->Orientation(*b, alY), orCover);
    EXPECT_DOUBLE_EQ(a->QDistance(*b, alX), 15);
    EXPECT_DOUBLE_EQ(a->RDistance(*b, alX), 40) << "up to the own raster 40";
    EXPECT_DOUBLE_EQ(b->RDistance(*a, alX), 25) << "up to the raster 25";
    EXPECT_DOUBLE_EQ(a->QDistance(*b, alY), -10) << "overlap";
    EXPECT_DOUBLE_EQ(a->InnerDistance(*b, alX), -15);
    EXPECT_DOUBLE_EQ(a->OuterDistance(*b, alX), 35);
    EXPECT_DOUBLE_EQ(a->EdgeDistance(*b, alX), 25);
    EXPECT_DOUBLE_EQ(a->EdgeDistance(*b, alXMinus), -25);
    EXPECT_DOUBLE_EQ(a->InnerDistanceVolume(*b), 0) << "a gap counts as 0";
    // b starts at 5 4 0 now, so the common part is 5..10 on X, 4..10 on Y and 0..10 on Z.
    b->Move(-20, 4, 0);
    EXPECT_DOUBLE_EQ(a->InnerDistanceVolume(*b), 5 * 6 * 10);

    EXPECT_TRUE(a->IsInside({5, 5, 5}));
    EXPECT_FALSE(a->IsInside({0, 5, 5})) << "a point on the face is not inside";
    EXPECT_FALSE(a->IsInside({5, 5, 11}));
}

TEST_F(QvPlacement, ConnectionOfLeavesTouchingOnOneFace) {
    auto a = PlacedPart(10, 10, 10);
    auto side = PlacedPart(10, 8, 8);
    // The faces meet at X = 10 and the ranges overlap on Y and Z. A connection needs exactly this:
    // one touching axis and two overlapping ones. The side is seen from the element that is asked.
    side->Move(10, 1, 1);
    EXPECT_TRUE(a->Connection(*side, false));
    EXPECT_EQ(a->ConnectionSide(*side), alX);
    EXPECT_EQ(side->ConnectionSide(*a), alXMinus);

    auto edge = PlacedPart(10, 10, 10);
    // Here X and Y both merely touch and just Z overlaps.
    edge->Move(10, 10, 0);
    EXPECT_FALSE(a->Connection(*edge, false)) << "an edge touch only";
    EXPECT_EQ(a->ConnectionSide(*edge), alNone);

    auto inside = PlacedPart(4, 4, 4);
    inside->Move(2, 2, 2);
    EXPECT_FALSE(a->Connection(*inside, false)) << "overlapping on all three axes";
    EXPECT_EQ(a->ConnectionSide(*inside), alNone);
}

TEST_F(QvPlacement, FlipLocalXTurnsInPlaceAndSwapsTheBridgeTags) {
    auto e = PlacedPart(10, 20, 30);
    e->Move(100, 0, 0);
    e->SetTag(tgAdaBridgeMinus);
    e->FlipLocalX();
    EXPECT_TRUE(HasBox(*e, {100, 0, 0}, {110, 20, 30}));
    // RX180 maps Y 0..20 to -20..0 and Z 0..30 to -30..0; the shifts by 20 and 30 bring the box
    // back to the same place.
    EXPECT_EQ(e->TMS(), "RX180 X100 Y20 Z30");
    EXPECT_TRUE(e->Tagged(tgFlip));
    EXPECT_TRUE(e->Tagged(tgAdaBridgePlus));
    EXPECT_FALSE(e->Tagged(tgAdaBridgeMinus));
    // The second flip takes back everything the first one did, the tags as well as the recorded
    // steps.
    e->FlipLocalX();
    EXPECT_FALSE(e->Tagged(tgFlip));
    EXPECT_TRUE(e->Tagged(tgAdaBridgeMinus));
    EXPECT_EQ(e->TMS(), "X100");
}

TEST_F(QvPlacement, SetToAlignmentTurnsAndMarks) {
    const TQvDirectionColors& colors = QvDirectionColors();
    struct TCase {
        TQvAlign A;
        const TBaseColor* Color;
        const char* TMS;
    };
    // The turn points the element's Z along the alignment. Where it would send the profile width
    // of 80 to the negative side, a shift of 80 brings it back: RY90 maps X 0..80 to Z -80..0, so
    // Z80 follows. RX90 and RY-90 keep the width on the positive side and need no shift.
    const TCase cases[] = {
        {alZMinus, &colors.Z, "RX180 Y80"}, {alYMinus, &colors.Y, "RX90"},
        {alXMinus, &colors.X, "RY-90"},     {alX, &colors.X, "RY90 Z80"},
        {alY, &colors.Y, "RX-90 Z80"},      {alZ, &colors.Z, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TQvAlign>::Name(c.A));
        auto e = PlacedPart(10, 10, 100);
        e->SetToAlignment(c.A, true);
        EXPECT_EQ(e->Align(), c.A);
        EXPECT_EQ(e->TMS(), c.TMS);
        EXPECT_EQ(e->Color().FIndex, c.Color->FIndex);
        // A second element, so that the colour set by the first call cannot hide a missing check
        // of the flag.
        auto plain = PlacedPart(10, 10, 100);
        plain->SetToAlignment(c.A, false);
        EXPECT_EQ(plain->Color().FIndex, DefaultElementColor().FIndex) << "no new colour";
    }
    auto none = PlacedPart(10, 10, 100);
    none->SetToAlignment(alNone, false);
    EXPECT_EQ(none->Color().FIndex, colors.Neutral.FIndex) << "set even without NewColor";
    EXPECT_THROW(none->SetToAlignment(alCatia, true), EAssertionFailed);
}

TEST_F(QvPlacement, SideAlignedSequencesForAllAlignments) {
    auto e = PlacedPart(10, 10, 30); // profile width 80
    struct TCase {
        TQvAlign A;
        bool Quer;
        const char* Text;
    };
    // The arguments 90, 10 and 20.5 open the sequence and fill the shifts. Along alZ the height 30
    // is added; Quer inserts RZ270 and swaps the axes of the two shifts. The horizontal sides lay
    // the part down with RY270 and go on in quarter turns of "RZ90 X80": none for alXMinus, one
    // for alYMinus, two for alX and three for alY.
    const TCase cases[] = {
        {alZ, false, "RZ90 X10 Y20.5 Z30"},
        {alZ, true, "RZ90 RZ270 Y10 X20.5 Z30"},
        {alZMinus, false, "RZ90 RX180 X10 Y20.5"},
        {alZMinus, true, "RZ90 RZ270 RX180 Y10 X20.5"},
        {alXMinus, false, "RZ90 RY270 Y20.5 Z10"},
        {alXMinus, true, "RZ90 RY270 Y20.5 Z10"}, // Quer counts only on the Z axis
        {alYMinus, true, "RZ90 RY270 Y20.5 Z10 RZ90 X80"},
        {alX, false, "RZ90 RY270 Y20.5 Z10 RZ90 X80 RZ90 X80"},
        {alY, false, "RZ90 RY270 Y20.5 Z10 RZ90 X80 RZ90 X80 RZ90 X80"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(e->CreateSideAlignedTMS(c.A, c.Quer, 90, 10, 20.5), c.Text);
    }
    EXPECT_THROW(e->CreateSideAlignedTMS(alNone, false, 0, 0, 0), EAssertionFailed);
}

TEST_F(QvPlacement, LocalTransformsActInTheOwnFrame) {
    auto e = PlacedPart(10, 20, 30);
    e->Move(100, 0, 0);
    // The centre 105 10 15 stays fixed while the sides 10 and 20 change places: X becomes 105 -
    // 10..105 + 10 and Y 10 - 5..10 + 5.
    e->LocalRZ90();
    EXPECT_TRUE(HasBox(*e, {95, 5, 0}, {115, 15, 30})) << "about the local box centre";
    auto f = PlacedPart(10, 20, 30);
    f->Move(100, 0, 0);
    // With the origin 100 0 0 as the fixed point, the Y side of 20 swings to minus X and the X
    // side of 10 to plus Y.
    f->LocalCenterTransform(TCreateMatrix::RZ90(), 0, 0, 0);
    EXPECT_TRUE(HasBox(*f, {80, 0, 0}, {100, 10, 30})) << "about the local origin";
    f->LocalMove(0, 0, 5);
    EXPECT_DOUBLE_EQ(f->NMinus(alZ), 5);
    auto g = PlacedPart(10, 20, 30);
    g->Move(100, 0, 0);
    g->LocalRZ(90);
    EXPECT_TRUE(HasBox(*g, {95, 5, 0}, {115, 15, 30}));
}

TEST_F(QvPlacement, AnElementTaggedNoTransformStaysWhereItIs) {
    auto e = PlacedPart(10, 20, 30);
    e->Move(100, 0, 0);
    // Tagged after the first move, so X100 is in the record and must remain its only step.
    e->SetTag(tgNoTransform);
    e->Transform(TCreateMatrix::RY90());
    e->RX90();
    e->Move(5, 5, 5);
    e->LocalRZ90();
    e->LocalMove(1, 1, 1);
    EXPECT_EQ(e->TMS(), "X100") << "the local transforms do not drop it at the origin";
}

TEST_F(QvPlacement, StackingMatrices) {
    TQvElement e;
    EXPECT_EQ(e.StackTM(), IdentityMatrix);
    e.SetStackRotate({0, 0, 90});
    ExpectNearMatrix(e.StackTM(), TCreateMatrix::RZ90());
    e.SetStackRotate({1e-7, 0, 0});
    // Compared exactly: a skipped angle leaves the identity itself and not a matrix close to it.
    EXPECT_EQ(e.StackTM(), IdentityMatrix) << "angles within 1e-6 are skipped";
    e.SetStackRotate({90, 0, 90});
    // The turn about X is applied before the one about Z; the reverse order would give another
    // matrix.
    ExpectNearMatrix(e.StackTM(), MultiplyMatrix(TCreateMatrix::RX90(), TCreateMatrix::RZ90()));
    e.SetStackPlus({0, 0, 30});
    // The stacking point is first brought to the origin and only then turned, so the turn is about
    // that point.
    ExpectNearMatrix(e.FinallyStackTM(),
                     MultiplyMatrix(TCreateMatrix::TXYZ(0, 0, -30), e.StackTM()));
    e.SetStackOffsSeq("X5 RZ90");
    ExpectNearMatrix(e.StackOffs(), TMSTextToMatrix("X5 RZ90"));
    EXPECT_EQ(e.DynamicStackOffs(), IdentityMatrix);

    TQvElement a, b, c;
    // c rests on b and b on a. The walk starts at the element itself, which is why a counts as its
    // own ancestor further down.
    b.SetStackRef(&a);
    c.SetStackRef(&b);
    EXPECT_TRUE(a.IsStackAncestorOf(&c));
    EXPECT_TRUE(c.IsStackDescendantOf(&a));
    EXPECT_FALSE(c.IsStackAncestorOf(&a));
    EXPECT_TRUE(a.IsStackAncestorOf(&a));
    EXPECT_EQ(c.TopStackRef(), &a);
    a.SetStackRef(&b); // a cycle ends the walks
    // Which element ends the walk in a cycle is left open; what counts is that the walk comes to
    // an end with an element.
    EXPECT_NE(c.TopStackRef(), nullptr);
    TQvElement d;
    // d is in no chain, so this walk goes around the cycle above c without a match and still has
    // to stop.
    EXPECT_FALSE(d.IsStackAncestorOf(&c));
}

TEST_F(QvPlacement, CadTransformsUndoTheMirror) {
    auto m = TQvElement::CreateLWH(TQvTestMirrored::StaticClass(), "M", apQv40D, 10, 10, 10);
    m->Move(50, 0, 0);
    EXPECT_EQ(m->UnMirroredTM(), m->TM()) << "not mirrored";
    m->SX();
    ASSERT_TRUE(m->IsMirrored());
    // SX after the move gives x -> -(x + 50). Mirroring the local X beforehand turns that into x -
    // 50, a plain shift without a mirror.
    ExpectNearMatrix(m->UnMirroredTM(), TCreateMatrix::TXYZ(-50, 0, 0));
    ExpectNearMatrix(m->CatiaTM(), m->UnMirroredTM()); // no library entry: identity first
    EXPECT_EQ(m->TransformSeq(), m->TMS());
}
