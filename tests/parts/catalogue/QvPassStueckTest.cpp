// The fitting pieces: creation texts against the chain's parts and sizes, the side rest, the
// shim lift, draft view, mirror, dimension checks, the adjustment hooks and the clone.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "QvObj.h"
#include "QvPassStueck.h"
#include "SysIniFile.h"

namespace {
// One row of the size table: the creation text goes in, and the other fields are what the built
// chain must show. Vectors are X, Y, Z, so a block reads length, width, height. The struct is
// filled by position, so a field added or moved here shifts the meaning of every row.
struct TPieceCase {
    const char* Why;
    const char* Class;
    const char* Text;
    // The two heights come from HMin and HMax. M5 HMax40 gives a base of 5 and a face of 40 - 5 =
    // 35; HMin alone, as in HMin8, still ends at 25 and leaves a face of 17. A shim piece adds its
    // lift to the base only: HMin10 HMax30 gives a face of 20 and a base of 10 + 20 = 30.
    TVector3D Face, Base;
    // Height of the face's top point, a quarter of the raster but capped by the face height: 25 /
    // 4 = 6.25, yet 4 for a face only 4 high. KPZ1 adds a whole raster, 25 + 6.25 = 31.25.
    double Zf;
    // FaceOffset centres the contact on what is left of the block after its reach. Width 125 with
    // PVY-75 leaves 50, so 25 plus the 75 on the minus side gives 100. A reach towards plus goes
    // to FootOffset instead: KPX2 keeps 12.5 in the face and puts -50 in the foot. The Z of
    // FootOffset takes back the lift of a shim piece.
    TVector3D FaceOffset, FootOffset;
    double BaseTurn, FootTurn;
    // Cantilever of the base along its own X, before BaseTurn points it to its side. The base
    // block grows by the same amount: KBY2 gives 50 and a length of 75.
    double KB;
    // Height, width and length joined by dashes, as L30 B20 shows with 25-20-30. The height is
    // face plus base, so a lifted shim piece counts its lift: 20 + 30 = 50. A nullptr leaves the
    // article unchecked for that row.
    const char* Art;
};

// Fixture for the pieces. Its helpers read the chain by place, because many of the shifts in it
// have no name to look them up by.
class QvPassStueck : public TCatalogueTest {
protected:
    // Builds the part through the catalogue and narrows it to the piece interface. The result is
    // null when the class creates something other than a piece, which is why the table test
    // asserts it before use.
    static std::unique_ptr<TQvCustomPassstueck> Piece(const std::string& Class,
                                                      const std::string& Text) {
        auto e = CreatePart(Class, Text);
        return std::unique_ptr<TQvCustomPassstueck>(
            dynamic_cast<TQvCustomPassstueck*>(e.release()));
    }
    static TVector3D Size(const TQvElement& E) { return {E.Len(), E.Wid(), E.Hei()}; }
    // The child's StackPlus at that place in the chain.
    static TVector3D At(TQvContainer& C, int I) { return C.GetElement(I)->StackPlus(); }
    // Lists the chain's names in order, with "-" for a nameless child so that it still takes up
    // its place and the positions stay readable.
    static std::vector<std::string> Names(TQvContainer& C) {
        std::vector<std::string> res;
        for (int i = 0; i < C.Count(); ++i) {
            res.push_back(C.GetElement(i)->Name().empty() ? "-" : C.GetElement(i)->Name());
        }
        return res;
    }
};

// Pins the layout that the other tests rely on when they address children by number: 7 is the face
// offset, 12 the base cantilever and 16 the foot offset. If a child is inserted or removed, this
// list fails first and those numbers have to move with it.
TEST_F(QvPassStueck, TheChainOfANormalRest) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S");
    EXPECT_EQ(Names(*p),
              (std::vector<std::string>{"-",      "Verdrehung", "Y-Winkel",      "X-Winkel",
                                        "Höhe",   "Y-Versatz",  "X-Versatz",     "-",
                                        "Fläche", "-",          "Basisrotation", "-",
                                        "-",      "Basis",      "Solid",         "-",
                                        "-",      "-",          "Fussrotation",  "-",
                                        "-"}));
    EXPECT_EQ(p->Top(), p->GetElement(0));
    EXPECT_EQ(p->Bottom(), p->Last());
    EXPECT_EQ(p->Local(), p->GetElement(15));
    EXPECT_EQ(p->Mid(), nullptr);
    EXPECT_EQ(p->FlexRot(), nullptr);
    EXPECT_EQ(p->TransZ()->MinValue(), -25);
    EXPECT_EQ(p->TransZ()->MaxValue(), 25);
    EXPECT_EQ(p->TransX()->MinValue(), -50);
    EXPECT_EQ(p->TransY()->MaxValue(), 50);
    EXPECT_FALSE(p->RotZ()->MinMax()) << "no range";
    // Walks the whole chain rather than the named accessors, so a variator added later must be
    // locked as well. Children of other types are skipped by the cast.
    for (int i = 0; i < p->Count(); ++i) {
        if (auto* v = dynamic_cast<TQvVariator*>(p->GetElement(i))) {
            EXPECT_TRUE(v->Tagged(tgLocked)) << v->Name();
        }
    }
    EXPECT_EQ(p->BaseRot()->StepDefault(), 90);
    // Places 9 and 11 enclose the base rotation at 10: half the raster out, turn, half the raster
    // back. At a turn of 0 the two cancel; without the pair the base would swing about its corner.
    EXPECT_TRUE(NearVec(At(*p, 9), {-12.5, -12.5, 0}))
        << "the base turns about the profile's middle";
    EXPECT_TRUE(NearVec(At(*p, 11), {12.5, 12.5, 0}));
    EXPECT_TRUE(NearVec(At(*p, 17), {-12.5, -12.5, 0})) << "so does the foot";
    EXPECT_TRUE(p->Tagged(tgShouldHaveLayer));
    EXPECT_TRUE(p->Tagged(tgNoColorId));
    EXPECT_EQ(p->Flex()->Color().FIndex, QvColorWhite.FIndex);
    EXPECT_EQ(p->Base()->Color().FIndex, QvColorYellow.FIndex);
    EXPECT_EQ(p->Solid()->Color().FIndex, QvColorGreen.FIndex);
    EXPECT_FALSE(p->Base()->Tagged(tgNoWrite));
}

TEST_F(QvPassStueck, SizesOffsetsAndTurnsFromTheCreationText) {
    // Most rows change one key against the first row, so a failing row points at the rule it
    // names.
    const TPieceCase cases[] = {
        {"the defaults on the 25 raster",
         "TQvPassstueckStd",
         "Profil=apQv25S",
         {25, 25, 17.5},
         {25, 25, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         0,
         0,
         0,
         "25-25-25"},
        {"a shim piece of raster 25 lifts its base by 20",
         "TQvPassstueckShim",
         "Profil=apQv25S HMin10 HMax30",
         {25, 25, 20},
         {25, 25, 30},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, -20},
         0,
         0,
         0,
         "50-25-25"},
        {"a shim piece of raster 40",
         "TQvPassstueckShim",
         "Profil=apQv40S",
         {40, 40, 28},
         {40, 40, 42},
         10,
         {20, 20, 0},
         {0, 0, -30},
         0,
         0,
         0,
         "70-40-40"},
        {"a shim piece of raster 50",
         "TQvPassstueckShim",
         "Profil=apQv50S",
         {50, 50, 35},
         {50, 50, 55},
         12.5,
         {25, 25, 0},
         {0, 0, -40},
         0,
         0,
         0,
         "90-50-50"},
        {"KPX 2 reaches towards +X and turns the foot by 270",
         "TQvPassstueckStd",
         "Profil=apQv25S KPX2",
         {75, 25, 17.5},
         {75, 25, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {-50, 0, 0},
         0,
         270,
         0,
         "25-25-75"},
        {"KPX -2 reaches towards -X",
         "TQvPassstueckStd",
         "Profil=apQv25S KPX-2",
         {75, 25, 17.5},
         {75, 25, 7.5},
         6.25,
         {62.5, 12.5, 0},
         {0, 0, 0},
         0,
         0,
         0,
         nullptr},
        {"PVY -75 lays the lengthening beyond the contact on -Y, the foot stays",
         "TQvPassstueckStd",
         "Profil=apQv25S L50 B125 PVY-75",
         {50, 125, 17.5},
         {50, 125, 7.5},
         6.25,
         {25, 100, 0},
         {0, -75, 0},
         0,
         0,
         0,
         nullptr},
        {"KPY 1 turns the foot by 90",
         "TQvPassstueckStd",
         "Profil=apQv25S KPY1",
         {25, 50, 17.5},
         {25, 50, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {0, -25, 0},
         0,
         90,
         0,
         nullptr},
        {"both by 180",
         "TQvPassstueckStd",
         "Profil=apQv25S KPX1 KPY1",
         {50, 50, 17.5},
         {50, 50, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {-25, -25, 0},
         0,
         180,
         0,
         nullptr},
        {"KBX -1: one raster more base, turned by 180",
         "TQvPassstueckStd",
         "Profil=apQv25S KBX-1",
         {25, 25, 17.5},
         {50, 25, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         180,
         0,
         25,
         nullptr},
        {"KBY 2 turns the base by 270",
         "TQvPassstueckStd",
         "Profil=apQv25S KBY2",
         {25, 25, 17.5},
         {75, 25, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         270,
         0,
         50,
         nullptr},
        {"KBX with KBY: the larger sets the cantilever, the order the turn",
         "TQvPassstueckStd",
         "Profil=apQv25S KBX-1 KBY2",
         {25, 25, 17.5},
         {75, 25, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         180,
         0,
         50,
         nullptr},
        {"M is the default of HMin",
         "TQvPassstueckStd",
         "Profil=apQv25S M5 HMax40",
         {25, 25, 35},
         {25, 25, 5},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         0,
         0,
         0,
         "40-25-25"},
        {"HMin wins over M",
         "TQvPassstueckStd",
         "Profil=apQv25S M5 HMin8",
         {25, 25, 17},
         {25, 25, 8},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         0,
         0,
         0,
         nullptr},
        {"a face lower than R/4 puts its top point at its height",
         "TQvPassstueckStd",
         "Profil=apQv25S HMin20 HMax24",
         {25, 25, 4},
         {25, 25, 20},
         4,
         {12.5, 12.5, 0},
         {0, 0, 0},
         0,
         0,
         0,
         nullptr},
        {"KPZ raises the face",
         "TQvPassstueckStd",
         "Profil=apQv25S KPZ1",
         {25, 25, 42.5},
         {25, 25, 7.5},
         31.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         0,
         0,
         0,
         "50-25-25"},
        {"a narrow piece keeps its face offset inside",
         "TQvPassstueckStd",
         "Profil=apQv25S L30 B20",
         {30, 20, 17.5},
         {30, 20, 7.5},
         6.25,
         {15, 10, 0},
         {0, 0, 0},
         0,
         0,
         0,
         "25-20-30"},
        {"an article it has stays",
         "TQvPassstueckStd",
         "N4711 Profil=apQv25S",
         {25, 25, 17.5},
         {25, 25, 7.5},
         6.25,
         {12.5, 12.5, 0},
         {0, 0, 0},
         0,
         0,
         0,
         "4711"},
    };
    for (const TPieceCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto p = Piece(c.Class, c.Text);
        // Stops here on a null piece, since the checks below dereference it at once.
        ASSERT_TRUE(p);
        EXPECT_TRUE(NearVec(Size(*p->Flex()), c.Face)) << "face";
        EXPECT_TRUE(NearVec(Size(*p->Base()), c.Base)) << "base";
        EXPECT_NEAR(p->Flex()->StackPlus()[2], c.Zf, 1e-9) << "face top point";
        EXPECT_TRUE(NearVec(At(*p, 7), c.FaceOffset)) << "face offset";
        EXPECT_TRUE(NearVec(At(*p, 16), c.FootOffset)) << "foot offset";
        // The cantilever is a pure X shift, whichever of KBX or KBY asked for it; the direction is
        // in the base turn checked next.
        EXPECT_TRUE(NearVec(At(*p, 12), {c.KB, 0, 0})) << "base cantilever";
        EXPECT_EQ(p->BaseRot()->Value(), c.BaseTurn);
        EXPECT_EQ(p->FrameDestRot()->Value(), c.FootTurn);
        if (c.Art) {
            EXPECT_EQ(p->BaseArtNr(), c.Art);
            EXPECT_EQ(p->Base()->BaseArtNr(), c.Art) << "the base carries the article";
        }
    }
}

// The lengthening for a clamp moves the blocks towards the clamp; the foot, and with it the
// console under the piece, stays where it stood, under a turned base as well.
TEST_F(QvPassStueck, APieceReachingOutForAClampKeepsItsFoot) {
    // Shift is given in the piece's own X and Y, also where the text turns the base. Its Z stays
    // 0, because only PVX and PVY are passed on.
    struct TCase {
        const char* Text;
        TVector3D Shift;
    } cases[] = {{"", {0, -75, 0}},        {"", {-50, 0, 0}},      {"", {-25, 50, 0}},
                 {"KBY-1", {-50, -25, 0}}, {"KBX-1", {0, -75, 0}}, {"KBY2", {-25, 0, 0}},
                 {"KPX1", {0, -50, 0}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " shift " + std::to_string(c.Shift[0]) + " " +
                     std::to_string(c.Shift[1]));
        // Builds the piece in a container of its own and returns the foot's and the base's
        // positions by value, since the container and the piece end with the call. StackRebuild
        // has to run before the positions are read. Length and width are fixed in the text, so the
        // two builds of a case differ only in the shift.
        auto place = [&](const std::string& Extra) {
            TQvTreeContainer tc{"tc", apNone};
            auto* p = dynamic_cast<TQvCustomPassstueck*>(
                tc.Add(Piece("TQvPassstueckStd",
                             "Profil=apQv25S L100 B125 " + std::string(c.Text) + " " + Extra)));
            tc.StackRebuild();
            return std::pair{p->Bottom()->PositionVector(), p->Base()->PositionVector()};
        };
        const auto [foot, base] = place("");
        const auto [footMoved, baseMoved] = place(
            SafeFormat("PVX%s PVY%s", {FloatToStrDec3(c.Shift[0]), FloatToStrDec3(c.Shift[1])}));
        // The chain runs from the contact down to the foot, so a reach put into the face offset
        // has to be taken out again further down. Comparing foot and base separately catches a
        // shift that moves both or neither.
        EXPECT_TRUE(NearVec(footMoved, foot)) << "the foot stays";
        EXPECT_TRUE(NearVec(SubtractVector3D(baseMoved, base), c.Shift)) << "the blocks move";
    }
}

// FRZ0 is the case to watch: a given zero must win over the 270 that KPX2 would set, so a missing
// key and a value of 0 may not be treated alike.
TEST_F(QvPassStueck, FrzSetsTheFootTurnWhenGiven) {
    EXPECT_EQ(Piece("TQvPassstueckStd", "Profil=apQv25S KPX2 FRZ90")->FrameDestRot()->Value(), 90);
    EXPECT_EQ(Piece("TQvPassstueckStd", "Profil=apQv25S KPX2 FRZ0")->FrameDestRot()->Value(), 0);
    EXPECT_EQ(Piece("TQvPassstueckStd", "Profil=apQv25S KPX2")->FrameDestRot()->Value(), 270)
        << "without FRZ the turn of the cantilever";
}

// The key names the side the face leans to, and the first of the two added turns points it there:
// 0 for +X, 90 for -Y, 180 for -X, 270 for +Y.
TEST_F(QvPassStueck, ASideRestTurnsItsFaceOnASocket) {
    struct TCase {
        const char* Key;
        // The expected socket height equals the piece's extent along the leaning axis: 25, the
        // length, for the X keys and 50, the width, for the Y keys.
        double SideTurn, Socket;
    } cases[] = {{"HXP30", 0, 25}, {"HXM30", 180, 25}, {"HYP30", 270, 50}, {"HYM30", 90, 50}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Key);
        auto p = Piece("TQvPassstueckStd", std::string("Profil=apQv25S B50 ") + c.Key);
        ASSERT_TRUE(p->Mid() && p->FlexRot());
        // A side rest has six children more than the 21 of a normal one, all ahead of the base
        // turn. The shift before that turn therefore moves from place 9 to 15 and the foot offset
        // from 16 to 22.
        ASSERT_EQ(p->Count(), 27);
        EXPECT_EQ(p->GetElement(10)->Name(), "AnlageschwenkZ");
        // The cast to a reference throws if the child at this place is no variator, so a wrong
        // chain ends the test instead of reading through a null pointer.
        EXPECT_EQ(dynamic_cast<TQvVariator&>(*p->GetElement(10)).Value(), c.SideTurn);
        EXPECT_EQ(p->FlexRot()->Name(), "AnlageschwenkY");
        EXPECT_EQ(p->FlexRot()->Value(), 60);
        EXPECT_EQ(p->FlexRot()->StepDefault(), 15);
        // With KPZ absent this is 2.25 * 25 = 56.25. The face block checked next is one raster
        // higher, 56.25 + 25 = 81.25.
        EXPECT_NEAR(p->Flex()->StackPlus()[2], 56.25, 1e-9) << "(KPZ + 2.25) R";
        EXPECT_TRUE(NearVec(Size(*p->Flex()), {25, 50, 81.25}));
        EXPECT_TRUE(NearVec(Size(*p->Mid()), {25, 50, c.Socket}));
        EXPECT_EQ(p->Mid()->Name(), "Sockel");
        EXPECT_EQ(p->Mid()->Color().FIndex, QvColorGray.FIndex);
        EXPECT_TRUE(NearVec(Size(*p->Base()), {25, 50, 7.5}));
        EXPECT_TRUE(NearVec(At(*p, 15), {-12.5, -25, 0})) << "about the socket's middle";
        EXPECT_TRUE(NearVec(At(*p, 22), {0, 0, 0})) << "no foot offset";
    }
}

// Without a raster there is nothing to derive the lift from, so creation itself throws and no
// half-built piece comes back.
TEST_F(QvPassStueck, AShimPieceNeedsARaster) {
    EXPECT_TRUE(Piece("TQvPassstueckShim", "Profil=apQv16S")->IsShim()) << "a catalogue article";
    EXPECT_THROW(Piece("TQvPassstueckShim", "Profil=apNone"), TQvElement::eMinor);
    EXPECT_TRUE(Piece("TQvPassstueckShim", "Profil=apQv25S")->IsShim());
    EXPECT_FALSE(Piece("TQvPassstueckStd", "Profil=apQv25S")->IsShim());
}

// Blocks and solid are shown in turn, never together. Switching there and back checks that each
// call sets both sides rather than toggling them.
TEST_F(QvPassStueck, TheDraftViewSwitchesBetweenBlocksAndSolid) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S");
    EXPECT_TRUE(p->Flex()->Tagged(tgUnsichtbar)) << "built showing the solid";
    EXPECT_FALSE(p->Solid()->Tagged(tgUnsichtbar));
    p->SetDraftVisu(true);
    EXPECT_FALSE(p->Flex()->Tagged(tgUnsichtbar));
    EXPECT_FALSE(p->Base()->Tagged(tgUnsichtbar));
    EXPECT_TRUE(p->Solid()->Tagged(tgUnsichtbar));
    EXPECT_EQ(p->Mid(), nullptr) << "a normal rest has no socket to switch";
    p->SetDraftVisu(false);
    EXPECT_TRUE(p->Base()->Tagged(tgUnsichtbar));
    EXPECT_FALSE(p->Solid()->Tagged(tgUnsichtbar));
}

// The mirror and the adjustment hooks, open for the test.
class TOpenPiece : public TQvPassstueckStd {
public:
    using TQvCustomPassstueck::GetMirrorTM;
};

// X runs back from the length, 100 - 10 = 90, while Y and Z stay. The second point lies on the X =
// 0 face and must land on the opposite one.
TEST_F(QvPassStueck, TheMirrorMapsXToLMinusX) {
    TOpenPiece p;
    p.SetLWH(100, 40, 30);
    const TMatrix m = p.GetMirrorTM();
    EXPECT_TRUE(NearVec(TransformPoint3D({10, 5, 7}, m), {90, 5, 7}));
    EXPECT_TRUE(NearVec(TransformPoint3D({0, 40, 30}, m), {100, 40, 30}));
}

// The four hooks are called in the order of an adjustment, and each state builds on the one
// before. Turns are free only between the first two calls and shifts only between the last two, so
// the two groups are never open together.
TEST_F(QvPassStueck, TheHooksUnlockTurnsBeforeAndShiftsAfterTheAdjustment) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S");
    p->BeforePreAdjustment();
    EXPECT_FALSE(p->RotX()->Tagged(tgLocked));
    EXPECT_FALSE(p->RotZ()->Tagged(tgLocked));
    EXPECT_TRUE(p->TransX()->Tagged(tgLocked));
    p->AfterPreAdjustment();
    EXPECT_TRUE(p->RotY()->Tagged(tgLocked));
    p->BeforePostAdjustment();
    EXPECT_FALSE(p->TransZ()->Tagged(tgLocked));
    EXPECT_TRUE(p->RotX()->Tagged(tgLocked));
    p->AfterPostAdjustment();
    EXPECT_TRUE(p->TransY()->Tagged(tgLocked));
}

TEST_F(QvPassStueck, AWidthAboveTheLengthIsRefused) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S");
    TValueItems dims;
    // The items read height, width, length, so index 1 is the width 20 and index 2 the length 30.
    // A width of 40 exceeds 30 and a length of 15 falls below 20; each change is checked against
    // the other value as it stands in dims.
    dims.SetText("10x20x30");
    struct TCase {
        int I;
        double Value;
        const char* Message;
    } cases[] = {{1, 40, "Breite darf nicht größer als Länge werden"},
                 {2, 15, "Länge darf nicht kleiner als Breite werden"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        try {
            p->ChangeDimension(dims, c.I, c.Value);
            ADD_FAILURE() << "no refusal";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
    EXPECT_NO_THROW(p->ChangeDimension(dims, 1, 25)) << "up to the length";
}

// The piece keeps direct pointers to some of its children. A clone has to point them at its own
// children in the same places, otherwise changing the clone would reach into the source. The side
// rest is used so that the socket is covered too.
TEST_F(QvPassStueck, AClonedPieceKeepsItsPartsAndShifts) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S B50 HYM30 FDX1 FDY-2 FDZ3");
    auto c = TQvElement::Clone(*p);
    auto& q = dynamic_cast<TQvCustomPassstueck&>(*c);
    ASSERT_EQ(q.Count(), p->Count());
    EXPECT_EQ(q.Flex(), q.GetElement(p->IndexOf(p->Flex())));
    EXPECT_EQ(q.Mid(), q.GetElement(p->IndexOf(p->Mid())));
    EXPECT_EQ(q.Solid(), q.GetElement(p->IndexOf(p->Solid())));
    EXPECT_EQ(q.RotX(), q.GetElement(p->IndexOf(p->RotX())));
    EXPECT_EQ(q.Bottom(), q.Last());
    EXPECT_NE(q.Flex(), p->Flex());
    EXPECT_EQ(q.FrameDestDX(), 1);
    EXPECT_EQ(q.FrameDestDY(), -2);
    EXPECT_EQ(q.FrameDestDZ(), 3);
    EXPECT_EQ(q.BaseArtNr(), p->BaseArtNr());
    // Only the clone is switched, so a socket pointer still shared with the source would show up
    // in one of the two checks below.
    q.SetDraftVisu(true);
    EXPECT_FALSE(q.Mid()->Tagged(tgUnsichtbar)) << "the clone's own socket";
    EXPECT_TRUE(p->Mid()->Tagged(tgUnsichtbar)) << "not the source's";
    EXPECT_EQ(WrittenKey(q, "Typ"), "PS");
}

TEST_F(QvPassStueck, TheSectionCarriesTheSolidsSizesToATenth) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S");
    // The values probe the rounding to one decimal: 12.34 goes down and 5.06 up. 7.25 is an exact
    // half in binary too and must become 7.3, where rounding half to even would give 7.2.
    p->Solid()->InitLWH("", apNone, 12.34, 5.06, 7.25);
    EXPECT_EQ(WrittenKey(*p, "Typ"), "PS");
    EXPECT_EQ(WrittenKey(*p, "Laenge"), "12.3");
    EXPECT_EQ(WrittenKey(*p, "Breite"), "5.1");
    EXPECT_EQ(WrittenKey(*p, "Hoehe"), "7.3") << "the top of the solid's box";
    EXPECT_EQ(WrittenKey(*p, "FileName"), p->Solid()->GetFN(TQvOccElement::fnSolid));
}

TEST_F(QvPassStueck, APieceNotMachinedYetWritesItsOwnSizes) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S");
    // Only the piece gets sizes here and its solid is left as created, so the section has to fall
    // back to the piece's 40, 30 and 20.
    p->InitStd(40, 30, 20, 5, 0);
    EXPECT_EQ(WrittenKey(*p, "Typ"), "PS");
    EXPECT_EQ(WrittenKey(*p, "Laenge"), "40");
    EXPECT_EQ(WrittenKey(*p, "Breite"), "30");
    EXPECT_EQ(WrittenKey(*p, "Hoehe"), "20");
}

TEST_F(QvPassStueck, TheCadTransformIsTheSolidsPlacementInThePiece) {
    auto p = Piece("TQvPassstueckStd", "Profil=apQv25S");
    // The piece's own shift of 100 must not appear in the result: the transform is relative to the
    // piece, so only the solid's 10 and -5 remain.
    p->TX(100);
    p->Solid()->TX(10);
    p->Solid()->TZ(-5);
    EXPECT_TRUE(NearVec(TransformPoint3D(ZeroVector3D, p->QvxToCatiaTM()), {10, 0, -5}))
        << "the piece moves its parts along";
}

// InitStd on a bare piece records its arguments as key and value text and sets the sizes, but
// builds no children. The chain accessors have nothing to refer to at this stage.
TEST_F(QvPassStueck, InitStdStoresItsParameters) {
    TQvPassstueckStd p;
    p.InitStd(40, 30.5, 20, 7.25, 1);
    EXPECT_EQ(p.CParam(), "XLen=40 YWid=30.5 ZHei=20 HMin=7.25 Offs=1");
    EXPECT_EQ(p.Len(), 40);
    EXPECT_EQ(p.Count(), 0) << "no chain";
}
} // namespace
