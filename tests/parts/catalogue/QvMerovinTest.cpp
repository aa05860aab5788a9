// The clamp-connection line checked by what it builds: the children in order, the boxes of
// bodies and rings in the part's frame, the bores and engravings of the plates, the stacking
// vectors and rotations, the carrier's toothing and its written section.
#include <gtest/gtest.h>

#include <cmath>

#include "CatalogueTestSupport.h"
#include "QvKoerper.h"
#include "QvMerovin.h"
#include "QvPartsLocal.h"
#include "SysGeom3D.h"
#include "SysWin.h"

namespace {
// Plate features are compared as whole strings, so computed values such as 25 / 4.01 or 25.0 / 6
// must get their text form before the comparison. Differences that this text form drops are not
// noticed by the tests.
std::string N3(double V) {
    return FloatToStrDec3(V);
}

// Builds one expected entry for FaceFeatures: the centre X and Y in the face's own coordinates,
// the radius R, the depth T, then "open" or "closed". The comparison is by exact string, so the
// word order and the single spaces must stay as they are.
std::string BoreText(double X, double Y, double R, double T, bool Closed = false) {
    return "bore " + N3(X) + " " + N3(Y) + " " + N3(R) + " " + N3(T) +
           (Closed ? " closed" : " open");
}
// Same layout as BoreText, but with a height H and no open or closed word. The leading word is
// what tells a stud from a bore of the same size at the same place.
std::string StudText(double X, double Y, double R, double H) {
    return "stud " + N3(X) + " " + N3(Y) + " " + N3(R) + " " + N3(H);
}
std::string NameText(double X, double Y, double H, const std::string& N) {
    return "text " + N3(X) + " " + N3(Y) + " " + N3(H) + " " + N;
}

// Gives a reference, which cannot be empty, so a part that is no container, an index past the end
// and an empty slot all throw. The exception fails the running test with the index in its message,
// where a gtest ASSERT could not be used because the function returns a value.
TQvElement& Kid(TQvElement& E, int I) {
    auto* c = dynamic_cast<TQvContainer*>(&E);
    if (!c || I >= c->Count() || !(*c)[I]) {
        throw std::runtime_error("no child " + std::to_string(I));
    }
    return *(*c)[I];
}

// A child's box in the part's frame.
struct TKidBox {
    // Counts from 0 in the order of the case's Kids text, so 2 means the third name listed there.
    int Child;
    TVector3D Min, Max;
};

// One row of the geometry table: Class and Text go to Make, and the other fields are what the
// built part must show. A new row needs the complete Kids list, because that text is compared as a
// whole, while Boxes may leave children out.
struct TLineCase {
    const char* Why;
    const char* Class;
    const char* Text;
    const char* Kids;
    // Children without an entry here have no box check. The row for the differential disc of type
    // 1 leaves the list empty and checks only the child list, the stacking and the type.
    std::vector<TKidBox> Boxes;
    // StackPlus is the point where the next part docks, StackRotate the angles in degrees by which
    // it is turned there.
    TVector3D StackPlus, StackRotate;
};

// Gives the tests of this file a kit table with known article rows and a part factory that cannot
// hand out null.
class QvMerovin : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        // The appended sections map article numbers to table rows, and several expected sizes rest
        // on them. Flange 262130 takes row 1 (half width 23.5) and 264130 row 2 (37). Foot 261131
        // takes row 1 and 265131 row 4, while 4711 is not listed and gets the default. Cube
        // adapter 262141 reads "2 25" as its type and a size. Changing an entry here changes the
        // geometry that the tests below expect.
        UseKitTables(std::string(TestKitTables) +
                     "[MRFlansch]\n262130=1\n264130=2\n[MRFuss]\n261131=1\n265131=4\n"
                     "[MRAdaQv]\n262141=2 25\n264142=2 0\n261145=1 16\n");
    }
    // Throws when no part is created, so callers may dereference the result at once. The caller
    // owns the part, and its children live only as long as it does; references taken through Kid
    // or PlateBodyAt must not outlive it.
    std::unique_ptr<TQvElement> Make(const std::string& Class, const std::string& Text) {
        std::unique_ptr<TQvElement> e = CreatePart(Class, Text);
        if (!e) {
            throw std::runtime_error("no part");
        }
        return e;
    }
};
} // namespace

// ---- The carrier ----

TEST_F(QvMerovin, CarrierWithoutSubPartWritesOnlyItsType) {
    auto c = Make("TQvMerovin", "N261110 Profil=apQv25S");
    EXPECT_EQ(ChildList(*c), "");
    EXPECT_EQ(WrittenKey(*c, "Typ"), "MR");
    EXPECT_EQ(WrittenKey(*c, "SubClass"), "<none>");
    EXPECT_EQ(WrittenKey(*c, "Laenge"), "<none>");
}

// Follows one carrier through its life: adding a sub-part, turning it by the toothing, two failing
// additions, and a second Init that replaces the content. The steps share the carrier c, so their
// order matters.
TEST_F(QvMerovin, CarrierHoldsTheSubPartBehindTheToothing) {
    auto e = Make("TQvMerovin", "N261110");
    auto& c = dynamic_cast<TQvMerovin&>(*e);
    // The text describes the sub-part, not the carrier. One call leaves two children, the variator
    // first and the arm stacked on it, so that a turn of the variator carries the arm along.
    c.AddSubType("TQvMRArm", "N261110 Profil=apQv25D RRM25 C=50 TYP1");
    EXPECT_EQ(ChildList(c), "TQvVariatorRotateZ Verzahnung, TQvMRArm 261110");
    TQvVariatorRotateZ* v = c.Verzahnung();
    ASSERT_TRUE(v);
    // With no range set, stepping does not stop at a limit. A step of 9 degrees divides the full
    // turn into 40 positions, and StepFixed holds the toothing to that grid.
    EXPECT_FALSE(v->MinMax()) << "no range";
    EXPECT_EQ(v->Value(), 0);
    EXPECT_EQ(v->Step(), 9);
    EXPECT_TRUE(v->StepFixed());
    EXPECT_EQ(c.SubPart()->StackRef(), v) << "stacked on the variator";
    EXPECT_EQ(c.SubPart()->Color().FIndex, QvColorDarkCyan.FIndex);
    // The arm was created with apQv25D, yet the carrier reports apQv25S: it takes the raster 25
    // from the sub-part and not the profile itself.
    EXPECT_EQ(c.Profil(), apQv25S) << "the single classic profile of the sub-part's raster";
    EXPECT_EQ(WrittenKey(c, "Typ"), "MR");
    EXPECT_EQ(WrittenKey(c, "SubClass"), "TQvMRArm");
    // These are not the extents of the body. An arm with C=50 at size 25 reaches from -12.5 to
    // 62.5 in x, which is 75, but 50 is written, the distance between its ring centres. The width
    // of 12.5 is likewise half of the 25 that the arm spans in y.
    EXPECT_EQ(WrittenKey(c, "Laenge"), "50");
    EXPECT_EQ(WrittenKey(c, "Breite"), "12.5");
    EXPECT_EQ(WrittenKey(c, "Hoehe"), "12.5");

    // Each step of the toothing turns the sub-part by 9 degrees more about Z, without limit.
    const TVector3D before = TransformDirection3D({1, 0, 0}, c.SubPart()->TM());
    // Stops at 19 steps because 19 * 9 = 171 degrees is the last multiple below 180. From 21 steps
    // on atan2 would give the shorter way round, for example 171 in size for a turn of 189, and
    // the comparison with 9 * k would fail.
    for (int k = 1; k <= 19; ++k) {
        v->AddStep(1);
        // The new value of the variator has to be carried into the stacked sub-part before its
        // matrix is read, otherwise the old direction could be measured.
        c.StackRebuild();
        const TVector3D now = TransformDirection3D({1, 0, 0}, c.SubPart()->TM());
        // The signed angle in the XY plane between the first and the current direction: atan2
        // takes the cross product as sine and the dot product as cosine, so the vector lengths
        // cancel out. Dividing by DegToRadFactor turns radians into degrees.
        const double deg = std::atan2(before[0] * now[1] - before[1] * now[0],
                                      before[0] * now[0] + before[1] * now[1]) /
                           DegToRadFactor;
        // The absolute value leaves the sense of rotation open. The steps add up, so after one
        // wrong step the later ones say nothing new, and ASSERT ends the test there.
        ASSERT_NEAR(std::abs(deg), 9.0 * k, 1e-6) << "step " << k;
    }
    // A class name that cannot be resolved is reported as an exception, not ignored.
    EXPECT_THROW(c.AddSubType("TQvNoSuchPart", "N1"), TQvMerovin::eMinor);

    // A sub-part whose parameters fail leaves the carrier without a lone variator.
    auto bare = Make("TQvMerovin", "N261110");
    // Here the class exists, but the text has neither a profile nor a type for the arm. The
    // variator must not survive this failure, so the empty child list is checked after the throw.
    EXPECT_THROW(dynamic_cast<TQvMerovin&>(*bare).AddSubType("TQvMRArm", "N1 C=50"),
                 TQvElement::eMinor);
    EXPECT_EQ(ChildList(*bare), "");
    // Init replaces the content instead of adding to it: the list again holds exactly one variator
    // and one sub-part. The carrier's profile follows the new sub-part and changes from apQv25S to
    // apQv16S.
    c.Init("neu", TQvMRDiff::StaticClass(), "N5 Profil=apQv16S TYP1");
    EXPECT_EQ(ChildList(c), "TQvVariatorRotateZ Verzahnung, TQvMRDiff 5") << "re-initialised";
    EXPECT_EQ(c.Profil(), apQv16S);
}

// ---- The members, by built geometry ----

TEST_F(QvMerovin, MembersBuildTheirChildrenRingsAndStacking) {
    // rm is the size 25 that most rows use, and b = 0.0354 * 25 = 0.885. They keep the factors of
    // the bent arm and the joint piece readable: the ring of the 135 degree arm sits at x 1.766 *
    // 25 = 44.15 and y 4.264 * 25 = 106.6, and the joint's polyhedron ends at 32.625 - 0.885 +
    // 1.25 = 32.99.
    const double rm = 25, b = 0.0354 * 25;
    // Most boxes follow from the size 25: radius 12.5 and ring height 1.25. A second ring of size
    // 16 at x 40 spans 32 to 48. The joint's second ring is tilted by 45 degrees, so it measures
    // (25 + 1.25) * 0.7071 = 18.562 in x, from -9.724 to 8.838. Front adapter IV splits L=80 into
    // a stub of 5 below zero and 75 above, and docks at 62.5, the middle of its ring from 50 to
    // 75. The large block adapter ends at 8.5 + 25 / 0.53 = 55.67, just under PZ 56.
    const TLineCase Cases[] = {
        {"arm of type 1, L 50 at size 25: rings at x 0 and 50, thickness 11.25",
         "TQvMRArm",
         "N7 Profil=apQv25S RRM25 C=50 TYP1",
         "TQvKoerper K, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {62.5, 12.5, 12.5}},
          {1, {-12.5, -12.5, 0}, {12.5, 12.5, 1.25}},
          {2, {37.5, -12.5, 0}, {62.5, 12.5, 1.25}}},
         {50, 0, 0},
         {180, 0, 0}},
        {"arm of type 2: thickness RM/2 - 0.1·RM, second ring raised by 0.45·RM",
         "TQvMRArm",
         "N7 Profil=apQv25S RRM25 C=50 TYP2",
         "TQvKoerper K, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {62.5, 12.5, 11.25}},
          {2, {37.5, -12.5, 11.25}, {62.5, 12.5, 12.5}}},
         {50, 0, 12.5},
         {0, 0, 0}},
        {"reducing arm: the second ring of the smaller size",
         "TQvMRArm",
         "N7 Profil=apQv25S RRM16 C=40 TYP1",
         "TQvKoerper K, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {48, 12.5, 12.5}}, {2, {32, -8, 0}, {48, 8, 1.25}}},
         {40, 0, 0},
         {180, 0, 0}},
        {"arm bent 90 degrees",
         "TQvMRArm90",
         "N8 Profil=apQv25S",
         "TQvKoerper K, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {75, 75, 12.5}}, {2, {50, 50, 0}, {75, 75, 1.25}}},
         {62.5, 62.5, 0},
         {180, 0, 0}},
        {"arm bent 135 degrees",
         "TQvMRArm135",
         "N9 Profil=apQv25S",
         "TQvKoerper K, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {75, 119, 12.5}},
          {2,
           {1.766 * rm - 12.5, 4.264 * rm - 12.5, 0},
           {1.766 * rm + 12.5, 4.264 * rm + 12.5, 1.25}}},
         {1.766 * rm, 4.264 * rm, 0},
         {180, 0, 0}},
        {"left angle adapter",
         "TQvMRWinkel",
         "N10 Profil=apQv25S C=50 TYP1",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {12.5, 12.5, 12.5}},
          {1, {25, -12.5, -12.5}, {75, -1.25, 12.5}},
          {3, {37.5, -1.25, -12.5}, {62.5, 0, 12.5}}},
         {50, 0, 0},
         {90, 0, 0}},
        {"right angle adapter",
         "TQvMRWinkel",
         "N10 Profil=apQv25S C=50 TYP2",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {12.5, 12.5, 12.5}},
          {1, {25, 1.25, -12.5}, {75, 12.5, 12.5}},
          {3, {37.5, 0, -12.5}, {62.5, 1.25, 12.5}}},
         {50, 0, 0},
         {270, 0, 0}},
        {"left angle piece",
         "TQvMRWinkelSt",
         "N11 Profil=apQv25S TYP1",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {12.5, 12.5, 12.5}},
          {1, {0, -6.25, 1.25}, {37.5, 5, 37.5}},
          {3, {12.5, 5, 12.5}, {37.5, 6.25, 37.5}}},
         {25, 6.25, 25},
         {90, 0, 0}},
        {"right angle piece",
         "TQvMRWinkelSt",
         "N11 Profil=apQv25S TYP2",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {12.5, 12.5, 12.5}},
          {1, {0, -5, 1.25}, {37.5, 6.25, 37.5}},
          {3, {12.5, -6.25, 12.5}, {37.5, -5, 37.5}}},
         {25, -6.25, 25},
         {270, 0, 0}},
        {"joint piece: two rings, then the polyhedron, not frozen",
         "TQvMRGelenkst",
         "N12 Profil=apQv25S",
         "TQvZylinderLocal Z1, TQvZylinderLocal Z1, TQvPolyeder GS",
         {{0, {-12.5, -12.5, 0}, {12.5, 12.5, 1.25}},
          {1, {-9.724, -12.5, 15.276}, {8.838, 12.5, 33.838}},
          {2, {-12.5, -12.5, 1.25}, {12.5, 12.5, 1.305 * rm - b + 1.25}}},
         {0, 0, 25},
         {0, -45, 0}},
        {"differential disc of type 2 at size 16: a ring 16 x 8 x 4",
         "TQvMRDiff",
         "N13 Profil=apQv16S TYP2",
         "TQvZylinderLocal MRDI",
         {{0, {-8, -8, 0}, {8, 8, 4}}},
         {0, 0, 4},
         {0, 0, 2.25}},
        {"differential disc of type 1",
         "TQvMRDiff",
         "N13 Profil=apQv16S TYP1",
         "TQvZylinderLocal MRDI",
         {},
         {0, 0, 4},
         {0, 0, 4.5}},
        {"cone adapter from 25 to 16",
         "TQvMRKegelAda",
         "N14 Profil=apQv25S RRM16 L=30",
         "TQvZylinderLocal MRKA",
         {{0, {-12.5, -12.5, 0}, {12.5, 12.5, 30}}},
         {0, 0, 30},
         {0, 0, 0}},
        {"front adapter to the kit raster",
         "TQvMRStAdaQv",
         "N15 Profil=apQv25S RRM25 L=40",
         "TQvZylinderLocal D1, TQvZylinderLocal D2",
         {{0, {-12.5, -12.5, 0}, {12.5, 12.5, 40}}, {1, {-6.25, -6.25, -6.25}, {6.25, 6.25, 0}}},
         {0, 0, 40},
         {0, 0, 0}},
        {"front adapter III",
         "TQvMRStAdaIII",
         "N16 Profil=apQv25S",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 1.25}, {12.5, 12.5, 26.25}},
          {1, {-12.5, -12.5, 26.25}, {12.5, -1.25, 63.75}},
          {3, {-12.5, -1.25, 37.5}, {12.5, 0, 62.5}}},
         {0, 0, 50},
         {90, 0, 0}},
        {"front adapter IV with L=80: L' 75, stacked at 62.5",
         "TQvMRStAdaIV",
         "N17 Profil=apQv25S L=80",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1, TQvZylinderLocal S2",
         {{0, {-12.5, -12.5, 0}, {12.5, 12.5, 25}},
          {1, {-12.5, -12.5, 25}, {12.5, -1.25, 75}},
          {2, {-12, -12, -5}, {12, 12, 0}},
          {3, {-12.5, -1.25, 50}, {12.5, 0, 75}}},
         {0, 0, 62.5},
         {90, 0, 0}},
        {"front adapter V: one ring",
         "TQvMRStAdaV",
         "N18 Profil=apQv25S",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S",
         {{0, {-12.5, -12.5, 1.25}, {12.5, 12.5, 13.75}}, {2, {-12.5, -1.25, 25}, {12.5, 0, 50}}},
         {0, 0, 37.5},
         {90, 0, 0}},
        {"flange adapter of the first article: X0 23.5",
         "TQvMRAdaFlansch",
         "N262130 Profil=apQv25S B=10",
         "TQvKoerper K, TQvZylinderLocal S1",
         {{0, {-23.5, -12.5, 0}, {23.5, 12.5, 8.75}}, {1, {-12.5, -12.5, 8.75}, {12.5, 12.5, 10}}},
         {0, 0, 10},
         {0, 0, 0}},
        {"adapter plate with one ring",
         "TQvMRAdaAnschw",
         "N19 Profil=apQv25S",
         "TQvKoerper K, TQvZylinderLocal S1",
         {{0, {-12.5, -12.5, 0}, {50, 12.5, 11.25}},
          {1, {-12.5, -12.5, 11.25}, {12.5, 12.5, 12.5}}},
         {0, 0, 12.5},
         {0, 0, 0}},
        {"foot of the first row: plate 47 x 24 x 5.5",
         "TQvMRFuss",
         "N261131 Profil=apQv25S L60",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1",
         {{0, {0, 0, 0}, {47, 24, 5.5}}},
         {12.5, -47.5, 0},
         {90, 0, 0}},
        {"foot of the fourth row: plate 150 x 75 x 13",
         "TQvMRFuss",
         "N265131 Profil=apQv25S L60",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1",
         {{0, {0, 0, 0}, {150, 75, 13}}},
         {12.5, -47.5, 0},
         {90, 0, 0}},
        {"foot of another article: the last row, 100 x 50 x 10",
         "TQvMRFuss",
         "N4711 Profil=apQv25S L60",
         "TQvKoerper K1, TQvKoerper K2, TQvZylinderLocal S1",
         {{0, {0, 0, 0}, {100, 50, 10}},
          {1, {0, 0, 10}, {100, 11.25, 60}},
          {2, {37.5, 11.25, 35}, {62.5, 12.5, 60}}},
         {12.5, -47.5, 0},
         {90, 0, 0}},
        {"block adapter at size 25: PX 40, a 16, PZ 28.5, moved by 5",
         "TQvMRAdaQvBock",
         "N20 Profil=apQv25S",
         "TQvPolyeder ADAB, TQvZylinderLocal S, TQvZylinderLocal S, TQvZylinderLocal S",
         {{0, {5, 1.25, 0}, {45, 25, 28.5}},
          {1, {12.5, 0, 3.5}, {37.5, 1.25, 28.5}},
          {2, {6.25, 6.25, -6.25}, {18.75, 18.75, 0}},
          {3, {31.25, 6.25, -6.25}, {43.75, 18.75, 0}}},
         {25, 0, 16},
         {270, 0, 0}},
        {"block adapter at size 50: PX 50, a 31, PZ 56 (the slopes meet below it)",
         "TQvMRAdaQvBock",
         "N20 Profil=apQv50S",
         "TQvPolyeder ADAB, TQvZylinderLocal S, TQvZylinderLocal S, TQvZylinderLocal S",
         {{0, {25, 2.5, 0}, {75, 50, 8.5 + 25 / 0.53}}},
         {50, 0, 31},
         {270, 0, 0}},
    };
    for (const TLineCase& c : Cases) {
        // Adds the row's description to each failure, since the source line of a failing check is
        // the same for all rows.
        SCOPED_TRACE(c.Why);
        auto e = Make(c.Class, c.Text);
        EXPECT_EQ(ChildList(*e), c.Kids);
        for (const TKidBox& k : c.Boxes) {
            SCOPED_TRACE(k.Child);
            // The part is neither moved nor stacked on anything, so global coordinates and the
            // part's own frame coincide and the table can state its boxes in the latter.
            EXPECT_TRUE(HasGlobalBox(Kid(*e, k.Child), k.Min, k.Max));
        }
        EXPECT_TRUE(NearVec(e->StackPlus(), c.StackPlus, 1e-9));
        EXPECT_TRUE(NearVec(e->StackRotate(), c.StackRotate, 1e-9));
        // The members write "M", unlike the carrier, whose type is "MR".
        EXPECT_EQ(WrittenKey(*e, "Typ"), "M");
    }
}

// Checks the features that a bounding box cannot show. Positions are in the coordinates of the
// face, whose origin lies at the outline's corner and not at the ring centre.
TEST_F(QvMerovin, PlatesCarryTheirBoresAndNames) {
    auto arm = Make("TQvMRArm", "N7 Profil=apQv25S RRM16 C=50 TYP1");
    TQvKoerper& k = PlateBodyAt(*arm, 0);
    // First() is the outline plate, Last() the cover, and GetFlaeche reaches the walls between
    // them.
    EXPECT_EQ(k.Count(), 10) << "outline plate, eight walls, cover";
    // The arm's outline starts at -12.5 in x and y, so the ring centres at x 0 and 50 appear as
    // bores at 12.5 and 62.5. The radii are a quarter of each ring's size: 25 / 4 = 6.25 and 16 /
    // 4 = 4.
    EXPECT_EQ(FaceFeatures(k.First()),
              (std::vector<std::string>{BoreText(12.5, 12.5, 6.25, 5), BoreText(62.5, 12.5, 4, 5),
                                        NameText(25, 9.375, 6.25, "7")}));
    EXPECT_EQ(FaceFeatures(k.Last()), (std::vector<std::string>{BoreText(12.5, 12.5, 6.25, 6.25),
                                                                BoreText(62.5, 12.5, 4, 6.25),
                                                                NameText(25, 9.375, 6.25, "7")}));

    auto a90 = Make("TQvMRArm90", "N8 Profil=apQv25S");
    TQvKoerper& k90 = PlateBodyAt(*a90, 0);
    // Both bores follow from the same shift of 12.5: the second ring stands at 62.5, 62.5 in the
    // part and so at 75, 75 on the face.
    EXPECT_EQ(FaceFeatures(k90.Last()), (std::vector<std::string>{BoreText(12.5, 12.5, 6.25, 6.25),
                                                                  BoreText(75, 75, 6.25, 5)}));
    for (int w : {2, 10}) {
        EXPECT_EQ(FaceFeatures(k90.GetFlaeche(w)),
                  (std::vector<std::string>{NameText(2, 1, 6.25, "8")}));
    }

    auto flange = Make("TQvMRAdaFlansch", "N262130 Profil=apQv25S B=10");
    // The screw bores lie 18 to either side of the middle at 23.5, which gives 5.5 and 41.5.
    // Spacing plus two edge distances makes the plate width: 36 + 2 * 5.5 = 47.
    EXPECT_EQ(
        FaceFeatures(PlateBodyAt(*flange, 0).First()),
        (std::vector<std::string>{BoreText(23.5, 12.5, 6.25, 6.25), BoreText(5.5, 12.5, 2.75, 5),
                                  BoreText(41.5, 12.5, 2.75, 5)}));
    // The second row follows the same sum: 56 + 2 * 9 = 74, so the plate reaches 37 to either
    // side.
    auto second = Make("TQvMRAdaFlansch", "N264130 Profil=apQv25S B=10");
    EXPECT_TRUE(HasGlobalBox(Kid(*second, 0), {-37, -12.5, 0}, {37, 12.5, 8.75}))
        << "the second row: 56 and 9";

    auto iii = Make("TQvMRStAdaIII", "N16 Profil=apQv25S");
    TQvKoerper& block = PlateBodyAt(*iii, 0);
    EXPECT_EQ(FaceFeatures(block.First()),
              (std::vector<std::string>{BoreText(12.5, 12.5, 6.25, 12.5, true)}));
    // The name appears on every second wall, and its height is 25 / 6, smaller than the 6.25 used
    // on the arms.
    for (int w : {1, 3, 5, 7}) {
        EXPECT_EQ(FaceFeatures(block.GetFlaeche(w)),
                  (std::vector<std::string>{NameText(3.125, -6.25, 25.0 / 6, "16")}));
    }
    auto iv = Make("TQvMRStAdaIV", "N17 Profil=apQv25S L=80");
    // Len() counts the stub of 5 below zero as well, so it gives 80 although the second body ends
    // at 75.
    EXPECT_EQ(iv->Len(), 80);
    EXPECT_EQ(FaceFeatures(PlateBodyAt(*iv, 0).First()),
              (std::vector<std::string>{BoreText(12.5, 12.5, 12, 24, true)}));
    // The second body starts at z 25 and its ring centre is at 62.5, which puts the bore at 62.5 -
    // 25 = 37.5 along the face.
    EXPECT_EQ(FaceFeatures(PlateBodyAt(*iv, 1).Last()),
              (std::vector<std::string>{BoreText(37.5, 12.5, 6.25, 6.25)}));

    auto foot = Make("TQvMRFuss", "N261131 Profil=apQv25S L60");
    // In x the bores are 25 apart with 11 left at either end, 11 + 25 + 11 = 47, the plate length
    // of the first foot row.
    EXPECT_EQ(FaceFeatures(PlateBodyAt(*foot, 0).Last()),
              (std::vector<std::string>{BoreText(11, 25, 2.75, 2.75), BoreText(36, 25, 2.75, 2.75),
                                        NameText(3.125, 11.5, 6.25, "261131")}));
}

TEST_F(QvMerovin, CubeAdapterTurnsItsBodyAboutY) {
    // Type 1 with RK 25 at size 25: a = 1.5625, the dummies at ±14.0625, two studs.
    auto one = Make("TQvMRAdaQv", "N4711 Profil=apQv25S L50");
    // The list order matters: the rotation stands between two dummies with opposite Z shifts. The
    // shift of 14.0625 = 12.5 + 1.5625 is undone after the turn, so the body swings about an axis
    // set off from its docking point. Article 4711 has no entry in the adapter table, so the part
    // falls back to type 1.
    EXPECT_EQ(ChildList(*one), "TQvDummy Z-X, TQvVariatorRotateY Seite X, TQvDummy Z+X, "
                               "TQvMRAdaQvStatic K, TQvDummy XY");
    EXPECT_TRUE(NearVec(Kid(*one, 0).StackPlus(), {0, 0, 14.0625}));
    EXPECT_TRUE(NearVec(Kid(*one, 2).StackPlus(), {0, 0, -14.0625}));
    EXPECT_TRUE(NearVec(Kid(*one, 4).StackPlus(), {14.0625, 25, 0}));
    auto& side = dynamic_cast<TQvVariatorRotateY&>(Kid(*one, 1));
    // The variator starts at its lower limit. With a range of -90 to 90 and a step of 90 it has
    // three positions.
    EXPECT_EQ(side.Value(), -90);
    EXPECT_TRUE(side.MinMax());
    EXPECT_EQ(side.MinValue(), -90);
    EXPECT_EQ(side.MaxValue(), 90);
    EXPECT_EQ(side.Step(), 90);
    TQvElement& body = Kid(*one, 3);
    EXPECT_EQ(ChildList(body),
              "TQvKoerper K, TQvZylinderLocal S1, TQvZylinderLocal S2, TQvZylinderLocal S3");
    EXPECT_TRUE(NearVec(body.StackPlus(), {-1.5625, 0, 26.5625}));
    EXPECT_EQ(FaceFeatures(PlateBodyAt(body, 0).First()),
              (std::vector<std::string>{StudText(12.5, 12.5, 6.25, 6.25),
                                        StudText(37.5, 12.5, 6.25, 6.25)}));
    // The adapter contains a variator and writes "MDyn", not the "M" of the rigid members.
    EXPECT_EQ(WrittenKey(*one, "Typ"), "MDyn");

    // Type 2 of the article row "2 25": four studs, five rings, the cube of L.
    auto two = Make("TQvMRAdaQv", "N262141 Profil=apQv25S L50");
    // The body is child 3 for both types, because the dummies and the variator keep their places;
    // only the number of rings and studs differs.
    TQvElement& body2 = Kid(*two, 3);
    EXPECT_EQ(ChildList(body2), "TQvKoerper K, TQvZylinderLocal S1, TQvZylinderLocal S2, "
                                "TQvZylinderLocal S3, TQvZylinderLocal S4, TQvZylinderLocal S5");
    // About 6.234, slightly less than the 6.25 of the type 1 studs. The expected text must use
    // this divisor, as the two radii give different strings.
    const double s = 25 / 4.01;
    EXPECT_EQ(
        FaceFeatures(PlateBodyAt(body2, 0).First()),
        (std::vector<std::string>{StudText(12.5, 37.5, s, 6.25), StudText(37.5, 37.5, s, 6.25),
                                  StudText(12.5, 12.5, s, 6.25), StudText(37.5, 12.5, s, 6.25)}));
    // With L50 the half edge 25 takes the place of 12.5: 25 + 1.5625 = 26.5625, and the last
    // dummy's y is 25 - 1.5625 = 23.4375.
    EXPECT_TRUE(NearVec(Kid(*two, 0).StackPlus(), {0, 0, 26.5625}));
    EXPECT_TRUE(NearVec(Kid(*two, 4).StackPlus(), {26.5625, 23.4375, 0}));
    EXPECT_TRUE(NearVec(body2.StackPlus(), {-1.5625, 1.5625, 51.5625}));
}

TEST_F(QvMerovin, ClampPlates) {
    auto h = Make("TQvMRSpPlH", "N30 Profil=apQv25S L80 B40 D8");
    // The two translation variators come first, which is why the plate is found at index 2. The
    // vertical plate further down has one variator and two bodies, so there index 2 is K2.
    EXPECT_EQ(ChildList(*h), "TQvVariatorTranslateX X-Versatz, TQvVariatorTranslateY Y-Versatz, "
                             "TQvKoerper K, TQvZylinderLocal S1");
    EXPECT_EQ(h->Profil(), apQv25S);
    TQvKoerper& k = PlateBodyAt(*h, 2);
    // The stud sits at half the width, 40 / 2 = 20, and the name one text height lower, 20 - 6.25
    // = 13.75. The stud's 3.25, the plate's D of 8 and a ring of 1.25 add up to the 12.5 at which
    // the next part docks.
    EXPECT_EQ(FaceFeatures(k.First()),
              (std::vector<std::string>{StudText(12.5, 20, 12.5, 3.25),
                                        NameText(37.5, 13.75, 6.25, "30")}));
    EXPECT_TRUE(NearVec(k.StackPlus(), {12.5, 20, 2}));
    EXPECT_TRUE(NearVec(k.StackMinus(), {12.5, 20, -3.25}));
    EXPECT_TRUE(NearVec(h->StackPlus(), {0, 0, 12.5}));
    EXPECT_EQ(WrittenKey(*h, "Typ"), "MR");
    EXPECT_EQ(WrittenKey(*h, "VN"), "<none>") << "its type only";

    auto v = Make("TQvMRSpPlV", "N31 Profil=apQv25S L100 B50 D6");
    EXPECT_EQ(ChildList(*v), "TQvVariatorTranslateX X-Versatz, TQvKoerper K1, TQvKoerper K2, "
                             "TQvZylinderLocal S1");
    // The slope is the angle itself: s = atan(12.5 / 87.5).
    const double s = std::atan(12.5 / 87.5), t = 12.5 - 25 * s, t2 = t - 62.5 * s;
    // Traced: s = atan(1 / 7) = 0.141897, t = 12.5 - 25 * s = 8.9526 and t2 = t - 62.5 * s =
    // 0.0840, so the far end is 49.832 wide. With the tangent 1 / 7 in place of the angle, t2
    // would be 0 and the width 50, which the tolerance of 1e-6 tells apart.
    TQvKoerper& k2 = PlateBodyAt(*v, 2);
    TFaceContour& outline = k2.First()->Face().Contour(0);
    // The contour is prepared before its extents are read; keep this order.
    outline.Prepare1();
    EXPECT_NEAR(outline.DimX().Len(), 62.5, 1e-6);
    EXPECT_NEAR(outline.DimY().Len(), 50 - 2 * t2, 1e-6) << "the taper's far end";
    EXPECT_TRUE(NearVec(k2.StackMinus(), {12.5, 25, 0}));
    EXPECT_TRUE(NearVec(PlateBodyAt(*v, 1).StackRotate(), {90, 270, 0}));
    EXPECT_TRUE(NearVec(PlateBodyAt(*v, 1).StackPlus(), {100, 37.5, -1.25}));
    EXPECT_EQ(WrittenKey(*v, "Typ"), "MR");

    // Without a length the taper's slope would be 0/0: the plate has none.
    auto bare = Make("TQvMRSpPlV", "N32 Profil=apQv25S");
    // A missing length changes the shape, not the structure: the same children are there in the
    // same order.
    EXPECT_EQ(ChildList(*bare), ChildList(*v));
    // isfinite is needed because NaN and infinity must both fail here, and a comparison with a
    // limit would not state that clearly.
    EXPECT_TRUE(std::isfinite(bare->MinVector()[0]));
}
