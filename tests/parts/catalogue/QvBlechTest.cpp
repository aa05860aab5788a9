// The sheet part: its chain of children with their offsets, the normal it falls back to, the
// invisible plate of no thickness, its status text, the offsets set from its stack reference
// before a rebuild, and where a stacked chain ends.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "QvBlech.h"
#include "SysGeom3D.h"
#include "SysTMS.h"

namespace {
// Checks a sheet part that places a plate and a ball through a chain of seven children, each
// stacked on the one before. The offsets come in pairs that undo each other: the turn to the
// normal, the shift by the radius and the rotation of the stack reference. The early tests read
// the offset texts of a single sheet; the last one rebuilds a whole tree and measures where the
// children end up. Children are addressed by index throughout, so the order of the chain is part
// of what is checked.
struct TChainLink {
    const char* Class;
    const char* Name;
};
// The tests rely on these positions: 2 is the plate, 1 and 4 turn to the normal and back, 3 and 6
// shift by the radius, 0 and 5 carry the reference's rotation.
const TChainLink Chain[] = {
    {"TQvDummy", "AR-"},          {"TQvDummy", "Richtung"}, {"TQvBlech.TDrawElement", "Blech"},
    {"TQvDummy", "Kugelradius-"}, {"TQvDummy", "Richtung"}, {"TQvDummy", "AR+"},
    {"TQvDummy", "Kugelradius+"}};

std::unique_ptr<TQvBlech> Sheet(const std::string& Text) {
    return TQvElement::CreateByParamOf<TQvBlech>(Text);
}

// Where the element's local zero point lands under its matrix.
TVector3D Origin(const TQvElement& E) {
    return TransformPoint3D(ZeroVector3D, E.TM());
}

// Compares all 16 elements, so an offset that also moves the element fails against an expected
// matrix without translation. The sequence goes through its text form, so the precision of the
// text must hold the 1e-6 as well.
testing::AssertionResult IsRotationOnly(const std::string& Seq, const TMatrix& Expected) {
    const TMatrix m = TMSTextToMatrix(Seq);
    for (int i = 0; i < 16; ++i) {
        if (std::abs(m[i] - Expected[i]) > 1e-6) {
            return testing::AssertionFailure() << "\"" << Seq << "\" differs at " << i << ": "
                                               << m[i] << " against " << Expected[i];
        }
    }
    return testing::AssertionSuccess();
}

class QvBlech : public TCatalogueTest {};
} // namespace

// DF30 gives the plate's edges at -15 and 15, DD2 its thickness from 0 to 2, and DK25 the radius
// 12.5.
TEST_F(QvBlech, ChainOfSevenChildrenWithTheirOffsets) {
    auto s = Sheet("NX1 NY0 NZ1 DD2 DF30 DK25");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Name(), "Blech");
    EXPECT_TRUE(s->Tagged(tgNoWriteExpand));
    EXPECT_TRUE(s->Tagged(tgNoSubtree));
    EXPECT_FALSE(s->Tagged(tgMolecule));
    ASSERT_EQ(s->Count(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*s)[i]->ClassName(), std::string(Chain[i].Class));
        EXPECT_EQ((*s)[i]->Name(), Chain[i].Name);
        EXPECT_EQ((*s)[i]->StackRef(), i ? (*s)[i - 1] : nullptr) << "each on the one before";
    }
    EXPECT_TRUE(NearVec(s->Normale(), {1, 0, 1}));
    const TMatrix dir = MatrixFromPosDir(ZeroVector3D, {1, 0, 1});
    EXPECT_TRUE(IsRotationOnly((*s)[1]->StackOffsSeq(), dir));
    // The second turn undoes the first, so what is stacked behind it no longer depends on the
    // normal.
    EXPECT_TRUE(IsRotationOnly((*s)[4]->StackOffsSeq(), InvertMatrix(dir)));
    // 12.5 rounds on its magnitude: the two offsets cancel.
    EXPECT_EQ((*s)[3]->StackOffsSeq(), "Z-13");
    EXPECT_EQ((*s)[6]->StackOffsSeq(), "Z13");
    EXPECT_EQ((*s)[0]->StackOffsSeq(), "") << "not stacked on anything";
    EXPECT_EQ((*s)[5]->StackOffsSeq(), "");
    TQvElement& plate = *(*s)[2];
    EXPECT_TRUE(NearVec(plate.MinVector(), {-15, -15, 0}));
    EXPECT_TRUE(NearVec(plate.MaxVector(), {15, 15, 2}));
    const std::string info = s->StatusInfo();
    // Only the beginning and the last six characters are fixed. The status text shows the radius
    // as 12.5, although the offsets use the rounded 13.
    EXPECT_EQ(info.rfind("Blech Anlagekugel unkorrigiert X", 0), 0u) << info;
    EXPECT_EQ(info.substr(info.size() - 6), " R12.5") << info;
}

// A zero vector has no direction to turn to. Both texts must end at (0, 0, 1), for which the turn
// is the identity.
TEST_F(QvBlech, MissingOrZeroNormalPointsUp) {
    for (const char* text : {"DD2 DF30 DK20", "NX0 NY0 NZ0 DD2 DF30 DK20"}) {
        SCOPED_TRACE(text);
        auto s = Sheet(text);
        EXPECT_TRUE(NearVec(s->Normale(), {0, 0, 1}));
        EXPECT_TRUE(IsRotationOnly((*s)[1]->StackOffsSeq(), IdentityMatrix));
    }
}

TEST_F(QvBlech, FixMarksFixedDimensions) {
    EXPECT_TRUE(Sheet("FIX1 NZ1 DD2 DF30 DK20")->Tagged(tgFixedDimensions));
    EXPECT_FALSE(Sheet("FIX0 NZ1 DD2 DF30 DK20")->Tagged(tgFixedDimensions));
}

TEST_F(QvBlech, PlateOfNoThicknessIsNotDrawn) {
    for (auto [text, drawn] :
         {std::pair{"NZ1 DD2 DF30 DK20", true}, std::pair{"NZ1 DD0 DF30 DK20", false}}) {
        SCOPED_TRACE(text);
        auto s = Sheet(text);
        // The plate child is there in both cases; with DD0 it simply issues no draw calls.
        const std::vector<std::string> calls = Calls([&] { (*s)[2]->DoDraw(); });
        EXPECT_EQ(!calls.empty(), drawn) << JoinCalls(calls);
    }
}

TEST_F(QvBlech, StackReferenceSetsTheRotationOffsetsBeforeARebuild) {
    auto s = Sheet("NZ1 DD2 DF30 DK20");
    s->BeforeStackRebuild();
    EXPECT_EQ((*s)[0]->StackOffsSeq(), "") << "without reference nothing changes";
    EXPECT_EQ((*s)[5]->StackOffsSeq(), "");
    TQvDummy ref("ref", apNone, 0, 0, 0);
    // The reference has a shift besides its rotation, so the checks below show that the shift is
    // dropped.
    ref.Transform(TMSTextToMatrix("RX30 RZ45 X10 Y20 Z30"));
    s->AssignStackRef(&ref, 0);
    s->BeforeStackRebuild();
    const TMatrix rot = TMSTextToMatrix("RX30 RZ45");
    EXPECT_TRUE(IsRotationOnly((*s)[5]->StackOffsSeq(), rot)) << "its rotation alone";
    // Child 0 takes the rotation out and child 5 puts it back, so the children between them are
    // free of the reference's rotation.
    EXPECT_TRUE(IsRotationOnly((*s)[0]->StackOffsSeq(), InvertMatrix(rot)));
    // The reference is taken off before cloning, so the rotation found in the clone can only come
    // from its copied children.
    s->AssignStackRef(nullptr, -1);
    auto c = TQvElement::Clone(*s);
    auto& sc = dynamic_cast<TQvBlech&>(*c);
    EXPECT_EQ(sc.Dicke(), 2);
    EXPECT_EQ(sc.DMAnlage(), 20);
    EXPECT_TRUE(IsRotationOnly(sc[5]->StackOffsSeq(), rot)) << "the indexes came along";
}

// The plate between the stand point and the point its thickness behind it against the normal,
// the ball's centre thickness plus radius behind the stand point, and the chain's end the radius
// from the centre along the reference's Z axis.
TEST_F(QvBlech, StackedChainEndsAlongTheReferencesZAxis) {
    TQvTreeContainer root("root", apNone);
    auto* ref = root.Add(std::make_unique<TQvDummy>("ref", apNone, 0, 0, 0));
    // Two rotations and a shift, so that a wrong order or a missed inverse does not cancel out by
    // chance.
    ref->SetStackOffsSeq("RY30 RX-20 X40 Y-10 Z5");
    const TVector3D n = Normalized3D({1, -2, 3});
    auto* s = root.Add(Sheet("NX1 NY-2 NZ3 DD3 DF30 DK20"));
    s->AssignStackRef(ref, 0);
    // The matrices are read only after this call, which turns the stacked offsets into positions.
    root.StackRebuild();
    const TMatrix refTM = ref->TM();
    const TVector3D stand = s->Oben();
    TQvElement& plate = *(*s)[2];
    // The plate's local Z runs from 0 to its thickness of 3, so (0, 0, 3) lies on the outer face.
    EXPECT_TRUE(NearVec(TransformPoint3D({0, 0, 3}, plate.TM()), stand, 1e-6))
        << "the plate's outer face at the stand point";
    EXPECT_TRUE(NearVec(TransformDirection3D({0, 0, 1}, plate.TM()), n, 1e-6))
        << "the normal in model coordinates, whatever the reference's rotation";
    const TVector3D centre = Origin(*(*s)[3]);
    // 13 is the thickness 3 plus the radius 10 from DK20.
    EXPECT_TRUE(NearVec(centre, SubtractVector3D(stand, ScaleVector3D(n, 13)), 1e-6));
    const TVector3D zRef = TransformDirection3D({0, 0, 1}, refTM);
    TQvElement& end = *(*s)[6];
    EXPECT_TRUE(NearVec(Origin(end), AddVector3D(centre, ScaleVector3D(zRef, 10)), 1e-6));
    // The end point alone would not show a twist about the Z axis; the X direction does.
    EXPECT_TRUE(NearVec(TransformDirection3D({1, 0, 0}, end.TM()),
                        TransformDirection3D({1, 0, 0}, refTM), 1e-6))
        << "in the reference's orientation";
}
