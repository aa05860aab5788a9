// The bolts with and without collar by pin kind: the turned parts (blank name, profile text,
// point list and size), the screw, the stacking and the lines of the measuring-shape file.
#include <gtest/gtest.h>

#include <filesystem>

#include "CatalogueTestSupport.h"
#include "IAComm.h"
#include "QvIndicons.h"
#include "QvParts7.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "SysWin.h"

namespace {
namespace fs = std::filesystem;

// Checks the bolts by building each from a dimension text with CreatePart and comparing the result
// in flattened form. CollectTurned walks the element tree depth first and gathers the turned parts
// and screws, while MeasureLines reads back the file that building a bolt writes as a side effect.
// The table BoltCases holds input and expected output row by row, and the first test runs through
// it; the later tests take up single aspects such as explode placement or a path that cannot be
// written. The file is state shared between builds, so it is removed before each test and before
// each table row.
void CollectTurned(TQvElement& E, std::vector<TQvZylinder*>& Z, std::vector<std::string>& S) {
    if (auto* z = dynamic_cast<TQvZylinder*>(&E)) {
        Z.push_back(z);
    }
    // The three casts are independent tests and not an else chain, so an element that is a
    // cylinder or a screw and also a container is both recorded and descended into.
    if (auto* s = dynamic_cast<TQvSchraube*>(&E)) {
        S.push_back("M" + FloatToStrDec3(s->ThreadDiam()) + "x" + FloatToStrDec3(s->ThreadLen()));
    }
    // Children are visited in index order, which makes the collected lists follow the tree. The
    // table relies on this, as the retractable pin without collar expects its bush ahead of the
    // bolt.
    if (auto* c = dynamic_cast<TQvContainer*>(&E)) {
        for (int i = 0; i < c->Count(); ++i) {
            CollectTurned(*c->GetElement(i), Z, S);
        }
    }
}

// The file's lines; "<none>" when there is no file.
std::vector<std::string> MeasureLines() {
    if (!fs::is_regular_file(MeasureShapeFileName())) {
        return {"<none>"};
    }
    TStringList l;
    l.LoadFromFile(MeasureShapeFileName());
    std::vector<std::string> res;
    for (int i = 0; i < l.Count(); ++i) {
        res.push_back(l[i]);
    }
    return res;
}

// One row is the input, class and dimension text, followed by everything the build must yield. Why
// appears only in the failure trace and may be empty where a row shares the reason of the row
// before it.
struct TBoltCase {
    const char* Why;
    const char* Class;
    const char* Text;
    // "name|profile" of each turned part in tree order.
    std::vector<std::string> Parts;
    // The point list of the first part, its diameter and height.
    const char* Seq;
    // D is compared with Len() and H with Hei() of the first turned part, and only when there is
    // one. With collar the height is L + H, 30 + 10 = 40 for the standard pin, to which the ground
    // bore adds 14 and gives 54.
    double D, H;
    // Only the Z component of the part's StackPlus is compared. With a standard pin and a collar
    // it is the collar height 10; without a collar it is the bolt length 30.
    double StackPlusZ;
    // Each entry has the form "M<thread diameter>x<thread length>", in tree order. An empty list
    // demands that the part brings no screw.
    std::vector<std::string> Screws;
    // The lines are compared exactly, including the blank that ends the mirrored outlines, so that
    // blank must stay in the expected strings.
    std::vector<std::string> File;
};

// The collar bolt DA 20, DB 12, L 30, H 10 with the chamfer F 1 at 45 degrees.
const char* const Std =
    "RB-Std20-12-40|M22D0H40.99;D0.02;H41;D10;D12H40;H10;D20;H0;D8;H-6;D6;H3;D0";
// The point list follows from the profile text: a D token sets the radius to half its value, an H
// token sets the height, and a token with both moves once. From "D10;D12H40;H10;D20;H0" come the
// points 5 41, 6 40, 6 10, 10 10 and 10 0.
const char* const StdSeq = "0 40.99 0.01 40.99 0.01 41 5 41 6 40 6 10 10 10 10 0 4 0 4 -6 3 -6 3 "
                           "3 0 3";
// The first line is the point list lowered by the collar height, 40.99 - 10 = 30.99, so the
// collar's top lies at 0. The second is the same outline mirrored to negative X and run backwards,
// which closes the section. The third is the line across the pin.
const std::vector<std::string> StdFile = {
    "0 30.99 0.01 30.99 0.01 31 5 31 6 30 6 0 10 0 10 -10 4 -10 4 -16 3 -16 3 -7 0 -7",
    "0 -7 -3 -7 -3 -16 -4 -16 -4 -10 -10 -10 -10 0 -6 0 -6 30 -5 31 -0.01 31 -0.01 30.99 0 "
    "30.99 ",
    "-3 4 3 4"};
// The bush is lowered by 10, so its heights 10, 0 and -15 become 0, -10 and -25, and two lines
// cross its bore at the ends 0 and -25. The bolt keeps its own heights. The point 6 0 appears
// twice because the profile repeats D12 at height 0.
const std::vector<std::string> RetFile = {"6 0 10 0 10 -10 9 -10 9 -25 6 -25 6 0",
                                          "-6 0 -6 -25 -9 -25 -9 -10 -10 -10 -10 0 -6 0 ",
                                          "-6 0 6 0",
                                          "-6 -25 6 -25",
                                          "0 31 5 31 6 30 6 0 6 0 6 -47 5 -47 5 -45 0 -45",
                                          "0 -45 -5 -45 -5 -47 -6 -47 -6 0 -6 0 -6 30 -5 31 0 31 ",
                                          "-5 -47 5 -47"};
const std::vector<std::string> Empty = {};

// The rows copy StdFile, RetFile and Empty when the program starts, and objects of one source file
// are initialised in order of definition, so those lists must stay above the table. The chamfer
// rows differ in the top alone: F 1 at 45 degrees gives 40 + 1 = 41, W 0 gives 40 + 1 / tan 30 =
// 41.732, and F 0 leaves 0.01, hence D11.98 at 40.01. The point on the axis is 0.01 below the top
// in the chamfered rows.
const TBoltCase BoltCases[] = {
    {"standard pin: head, bolt, collar, pin and tapped hole; pin line M6 at 10 - 6",
     "TQvBolzenMitBund",
     "DA20 DB12 L30 H10 F1 W45 X0",
     {Std},
     StdSeq,
     20,
     40,
     10,
     {"M6x16"},
     StdFile},
    {"F 0: the token chamfer 0.01",
     "TQvBolzenMitBund",
     "DA20 DB12 L30 H10 F0 X0",
     {"RB-Std20-12-40|M22D0H40;D0.02;H40.01;D11.98;D12H40;H10;D20;H0;D8;H-6;D6;H3;D0"},
     "0 40 0.01 40 0.01 40.01 5.99 40.01 6 40 6 10 10 10 10 0 4 0 4 -6 3 -6 3 3 0 3",
     20,
     40,
     10,
     {"M6x16"},
     {"0 30 0.01 30 0.01 30.01 5.99 30.01 6 30 6 0 10 0 10 -10 4 -10 4 -16 3 -16 3 -7 0 -7",
      "0 -7 -3 -7 -3 -16 -4 -16 -4 -10 -10 -10 -10 0 -6 0 -6 30 -5.99 30.01 -0.01 30.01 -0.01 30 "
      "0 30 ",
      "-3 4 3 4"}},
    {"W 0: the chamfer at 30 degrees, 1 / tan 30 high",
     "TQvBolzenMitBund",
     "DA20 DB12 L30 H10 F1 W0 X0",
     {"RB-Std20-12-40|M22D0H41.722;D0.02;H41.732;D10;D12H40;H10;D20;H0;D8;H-6;D6;H3;D0"},
     "0 41.722 0.01 41.722 0.01 41.732 5 41.732 6 40 6 10 10 10 10 0 4 0 4 -6 3 -6 3 3 0 3",
     20,
     40,
     10,
     {"M6x16"},
     {"0 31.722 0.01 31.722 0.01 31.732 5 31.732 6 30 6 0 10 0 10 -10 4 -10 4 -16 3 -16 3 -7 0 "
      "-7",
      "0 -7 -3 -7 -3 -16 -4 -16 -4 -10 -10 -10 -10 0 -6 0 -6 30 -5 31.732 -0.01 31.732 -0.01 "
      "31.722 0 31.722 ",
      "-3 4 3 4"}},
    {"a negative collar: the collar alone with the pin of diameter 5",
     "TQvBolzenMitBund",
     "DA-20 DB12 L30 H10 F1 W45 X0",
     {"RB-Std20-12-40|M22D0H10;D20;H0;D5;H-6;D3;H3;D0"},
     "0 10 10 10 10 0 2.5 0 2.5 -6 1.5 -6 1.5 3 0 3",
     20,
     16,
     10,
     {"M3x8"},
     {"0 0 10 0 10 -10 2.5 -10 2.5 -16 1.5 -16 1.5 -7 0 -7",
      "0 -7 -1.5 -7 -1.5 -16 -2.5 -16 -2.5 -10 -10 -10 -10 0 0 0 ", "-1.5 4 1.5 4"}},
    {"ground bore 25: the spigot 6 under a 12.5 step, 14 more height",
     "TQvBolzenMitBund",
     "DA20 DB12 L30 H10 F1 W45 X1",
     {"RB-GruBo20-12-40|M22D0H40.99;D0.02;H41;D10;D12H40;H10;D20;H0;D12.5;H-6;D6;H-13;D0"},
     "0 40.99 0.01 40.99 0.01 41 5 41 6 40 6 10 10 10 10 0 6.25 0 6.25 -6 3 -6 3 -13 0 -13",
     20,
     54,
     10,
     {},
     {"0 30.99 0.01 30.99 0.01 31 5 31 6 30 6 0 10 0 10 -10 6.25 -10 6.25 -16 3 -16 3 -23 0 -23",
      "0 -23 -3 -23 -3 -16 -6.25 -16 -6.25 -10 -10 -10 -10 0 -6 0 -6 30 -5 31 -0.01 31 -0.01 "
      "30.99 0 30.99 "}},
    {"ground bore 40: step 20 deep 10, spigot 10 to 21",
     "TQvBolzenMitBund",
     "DA20 DB12 L30 H10 F1 W45 X7",
     {"RB-GruBo20-12-40|M22D0H40.99;D0.02;H41;D10;D12H40;H10;D20;H0;D20;H-10;D10;H-21;D0"},
     "0 40.99 0.01 40.99 0.01 41 5 41 6 40 6 10 10 10 10 0 10 0 10 -10 5 -10 5 -21 0 -21",
     20,
     54,
     10,
     {},
     {"0 30.99 0.01 30.99 0.01 31 5 31 6 30 6 0 10 0 10 -10 10 -10 10 -20 5 -20 5 -31 0 -31",
      "0 -31 -5 -31 -5 -20 -10 -20 -10 -10 -10 -10 -10 0 -6 0 -6 30 -5 31 -0.01 31 -0.01 30.99 0 "
      "30.99 "}},
    {"retractable pin: bolt and bush, the bush's lines first, StackPlus 0",
     "TQvBolzenMitBund",
     "DA20 DB12 L30 H10 F1 W45 X2",
     {"RB-Ret20-12-40|M22D0H31;D10;D12H30;H0;D12;H-47;D10;H-45;D0",
      "RB-BU20-18-10|M22D12H10;D20;H0;D18;H-15;D12;H10"},
     "0 31 5 31 6 30 6 0 6 0 6 -47 5 -47 5 -45 0 -45",
     20,
     77,
     0,
     {},
     RetFile},
    {"pull pins and the main mount's pin have no collar variant",
     "TQvBolzenMitBund",
     "DA20 DB12 L30 H10 F1 W45 X3",
     {"|"},
     "0 0",
     0,
     0,
     0,
     {},
     Empty},
    {"", "TQvBolzenMitBund", "DA20 DB12 L30 H10 F1 W45 X4", {"|"}, "0 0", 0, 0, 0, {}, Empty},
    {"", "TQvBolzenMitBund", "DA20 DB12 L30 H10 F1 W45 X9", {"|"}, "0 0", 0, 0, 0, {}, Empty},
    {"the bush: bore 12 from 2, spigot 12 and thread 8 below",
     "TQvBolzenMitBund",
     "DA20 DB-12 L30 H10 F1 W45 X0",
     {"RB-BU20-12-30|M22D0H2;D12;H30;D20;H0;D12;H-12;D8;H0;D0"},
     "0 2 6 2 6 30 10 30 10 0 6 0 6 -12 4 -12 4 0 0 0",
     20,
     42,
     30,
     {},
     {"0 -8 6 -8 6 20 10 20 10 -10 6 -10 6 -22 4 -22 4 -10 0 -10",
      "0 -10 -4 -10 -4 -22 -6 -22 -6 -10 -10 -10 -10 20 -6 20 -6 -8 0 -8 ", "6 10 -6 10",
      "6 -25 -6 -25"}},
    {"DA 0 builds nothing and empties the file",
     "TQvBolzenMitBund",
     "DA0 DB12 L30 H10 X0",
     {},
     "",
     0,
     0,
     0,
     {},
     Empty},
    {"without collar, standard pin: the body runs straight to the foot",
     "TQvBolzenOhneBund",
     "DA20 DB12 L30 F1 W45 X0",
     {"RB-St20-12-30|M22D0H30.99;D0.02;H31;D10;D12H30;D20H0;D8;H-6;D6;H0;D0"},
     "0 30.99 0.01 30.99 0.01 31 5 31 6 30 10 0 4 0 4 -6 3 -6 3 0 0 0",
     20,
     30,
     30,
     {"M6x16"},
     {"0 0.99 0.01 0.99 0.01 1 5 1 6 0 10 -30 4 -30 4 -36 3 -36 3 -30 0 -30",
      "0 -30 -3 -30 -3 -36 -4 -36 -4 -30 -10 -30 -6 0 -5 1 -0.01 1 -0.01 0.99 0 0.99 ",
      "-3 0 3 0"}},
    {"ground bore 25 without collar: outline shifted by 7",
     "TQvBolzenOhneBund",
     "DA20 DB12 L30 F1 W45 X1",
     {"RB-GruBo20-12-30|M22R0H30.99;R0.01;H31;R5;R6H30;R10H0;R6.25;H-6;R3;H-13;R0"},
     "0 30.99 0.01 30.99 0.01 31 5 31 6 30 10 0 6.25 0 6.25 -6 3 -6 3 -13 0 -13",
     20,
     30,
     30,
     {},
     {"0 23.99 0.01 23.99 0.01 24 5 24 6 23 10 -7 6.25 -7 6.25 -13 3 -13 3 -20 0 -20",
      "0 -20 -3 -20 -3 -13 -6.25 -13 -6.25 -7 -10 -7 -6 23 -5 24 -0.01 24 -0.01 23.99 0 23.99 "}},
    {"ground bore 40 without collar",
     "TQvBolzenOhneBund",
     "DA20 DB12 L30 F1 W45 X7",
     {"RB-GruBo20-12-30|M22R0H30.99;R0.01;H31;R5;R6H30;R10H0;R10;H-10;R5;H-21;R0"},
     "0 30.99 0.01 30.99 0.01 31 5 31 6 30 10 0 10 0 10 -10 5 -10 5 -21 0 -21",
     20,
     30,
     30,
     {},
     {"0 23.99 0.01 23.99 0.01 24 5 24 6 23 10 -7 10 -7 10 -17 5 -17 5 -28 0 -28",
      "0 -28 -5 -28 -5 -17 -10 -17 -10 -7 -10 -7 -6 23 -5 24 -0.01 24 -0.01 23.99 0 23.99 "}},
    {"retractable pin without collar: the bush first, no lines",
     "TQvBolzenOhneBund",
     "DA20 DB12 L30 F1 W45 X2",
     {"RB-BU18-18-15|M22D12H0;D18;H-15;D12;H0",
      "RB-Ret20-12-45|M22D0H45;D10;D12H44;H30;D12;H-37;D10;H-35;D0"},
     "6 0 9 0 9 -15 6 -15 6 0",
     18,
     15,
     30,
     {},
     Empty},
    {"cylindrical pull pin: the fixed 63 high profile with its extra point, StackPlus 3",
     "TQvBolzenOhneBund",
     "DA20 DB12 L30 F1 W45 X3",
     {"RB-Ret20-20-63|M22D0H30;D4H31;D4H40;D10;D12H39;H12;D20;H1;D19H0;D8;H-22;D6H-23;D0"},
     "0 30 2 31 2 40 5 40 6 39 6 12 10 12 10 1 9.5 0 4 0 4 -22 3 -23 0 -23",
     20,
     63,
     3,
     {},
     Empty},
    {"conical pull pin: 5 degree flanks, StackPlus 2",
     "TQvBolzenOhneBund",
     "DA20 DB12 L30 F1 W45 X4",
     {"RB-Ret20-20-63|M22D0H30;D4H31;D4H40;D10;D12H39;H10;D21.4;D19.65H0;D8;H-22;D6H-23;D0"},
     "0 30 2 31 2 40 5 40 6 39 6 10 10.7 10 9.825 0 4 0 4 -22 3 -23 0 -23",
     21.4,
     63,
     2,
     {},
     Empty},
    {"main mount pin: 20 wide, 18 long, lifted by 9",
     "TQvBolzenOhneBund",
     "DA20 DB12 L30 F1 W45 X9",
     {"RB-St12-20-18|M22D0H30.99;D0.02;H31;D10;D12H30;D20H0;D20;H-18;D10;H-9;D6;H-3;D0"},
     "0 30.99 0.01 30.99 0.01 31 5 31 6 30 10 0 10 0 10 -18 5 -18 5 -9 3 -9 3 -3 0 -3",
     20,
     30,
     30,
     {},
     {"0 0.99 0.01 0.99 0.01 1 5 1 6 0 10 -30 10 -30 10 -48 5 -48 5 -39 3 -39 3 -33 0 -33",
      "0 -33 -3 -33 -3 -39 -5 -39 -5 -48 -10 -48 -10 -30 -10 -30 -6 0 -5 1 -0.01 1 -0.01 0.99 0 "
      "0.99 "}},
};

class QvBolts : public TCatalogueTest {
protected:
    // The base fixture is set up first. remove_all accepts a missing path and would also clear a
    // directory of that name, such as the last test creates.
    void SetUp() override {
        TCatalogueTest::SetUp();
        fs::remove_all(MeasureShapeFileName());
    }
};
} // namespace

TEST_F(QvBolts, TurnedPartsScrewsAndMeasureShapeByPinKind) {
    for (const TBoltCase& c : BoltCases) {
        SCOPED_TRACE(std::string(c.Class) + " " + c.Text + ": " + c.Why);
        // With the file gone, a row that expects Empty proves that this build wrote an empty file,
        // and no lines of the previous row can satisfy the comparison.
        fs::remove_all(MeasureShapeFileName());
        auto e = CreatePart(c.Class, c.Text);
        // Stops the whole test and not just the row, because everything below dereferences the
        // part.
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->Tagged(tgShouldHaveLayer));
        std::vector<TQvZylinder*> z;
        std::vector<std::string> screws;
        CollectTurned(*e, z, screws);
        std::vector<std::string> parts;
        for (TQvZylinder* p : z) {
            parts.push_back(p->Name() + "|" + p->Def());
        }
        EXPECT_EQ(parts, c.Parts);
        // The row with DA 0 builds no turned part, so there is nothing to ask for a point list or
        // size; its parts list was already compared above.
        if (!z.empty()) {
            EXPECT_EQ(z[0]->GetTubeSequence(), c.Seq);
            EXPECT_NEAR(z[0]->Len(), c.D, 1e-9);
            EXPECT_NEAR(z[0]->Hei(), c.H, 1e-9);
        }
        EXPECT_NEAR(e->StackPlus()[2], c.StackPlusZ, 1e-9);
        EXPECT_EQ(screws, c.Screws);
        EXPECT_EQ(MeasureLines(), c.File);
    }
}

// An article number changes the way the bolt is built: one multi-volume of two volumes takes the
// place of the turned part with a profile text. The box still follows the dimensions, DA 20 giving
// 10 to each side and L 30 + H 10 giving 40 in height.
TEST_F(QvBolts, CollarBoltWithArticleIsTwoCylindersWithoutFileOrScrew) {
    auto e = CreatePart("TQvBolzenMitBund", "N4711 DA20 DB12 L30 H10 X0");
    auto& b = dynamic_cast<TQvContainer&>(*e);
    // A single child shows that no screw stands beside the body, and makes b[0] valid for the cast
    // below.
    ASSERT_EQ(b.Count(), 1);
    auto* mv = dynamic_cast<TQvMultiVolume*>(b[0]);
    ASSERT_TRUE(mv);
    EXPECT_EQ(mv->Name(), "4711");
    EXPECT_EQ(mv->VolumeList().Count(), 2);
    EXPECT_TRUE(NearVec(e->MinVector(), {-10, -10, 0}));
    EXPECT_TRUE(NearVec(e->MaxVector(), {10, 10, 40}));
    EXPECT_TRUE(NearVec(e->StackPlus(), {0, 0, 10}));
    EXPECT_EQ(MeasureLines(), std::vector<std::string>{"<none>"});
}

// The part has two children, the variator and a container with bolt, bush and dummy. The
// references are compared as pointers: the variator stacks on the bolt, the bush on the variator
// and the dummy on the bolt, so moving the variator moves the bush against the bolt.
TEST_F(QvBolts, RetractablePinHangsOnALockedExplodeVariatorAndLiftsByZ) {
    auto e = CreatePart("TQvBolzenMitBund", "DA20 DB16 L30 H10 F1 W45 X2 Z5");
    auto& b = dynamic_cast<TQvContainer&>(*e);
    ASSERT_EQ(b.Count(), 2);
    auto* v = dynamic_cast<TQvVariatorTranslateZ*>(b[0]);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Name(), "Explode");
    EXPECT_TRUE(v->Tagged(tgLocked));
    auto& inner = dynamic_cast<TQvContainer&>(*b[1]);
    ASSERT_EQ(inner.Count(), 3);
    EXPECT_EQ(v->StackRef(), inner[0]) << "the bolt";
    // Over 14 the bush is 18 wide inside with the step 14 at 3 - L2.
    EXPECT_EQ(inner[1]->Name(), "RB-BU20-18-10");
    EXPECT_EQ(dynamic_cast<TQvZylinder&>(*inner[1]).Def(),
              "M22D16H10;D20;H0;D18;H-15;D14;H3;D16;H10");
    EXPECT_EQ(inner[1]->StackRef(), v);
    EXPECT_EQ(inner[2]->Name(), "Dummy");
    EXPECT_EQ(inner[2]->StackRef(), inner[0]);
    // The collar height H 10 is carried by the dummy here.
    EXPECT_TRUE(NearVec(inner[2]->StackPlus(), {0, 0, 10}));
    EXPECT_TRUE(NearVec(inner[0]->MinVector(), {-10, -10, 5}));
    EXPECT_TRUE(NearVec(inner[1]->MinVector(), {-10, -10, 15})) << "up by L2 and by Z";
    const std::vector<std::string> lines = MeasureLines();
    // One line more than the seven of the narrower bush in RetFile, because the bore has an extra
    // step. The step of diameter 14 at height 3 is drawn at 3 - 10 = -7 with 7 to each side, and
    // the bore of 16 at 0 with 8 to each side.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "-7 -7 7 -7");
    EXPECT_EQ(lines[3], "-8 0 8 0");
}

// The file is deliberately not removed between the two builds: the second must clear the lines of
// the first by itself.
TEST_F(QvBolts, EachBoltRewritesTheOneFile) {
    CreatePart("TQvBolzenMitBund", "DA20 DB12 L30 H10 F1 W45 X0");
    // Makes sure that there were lines to clear; otherwise the empty result below would prove
    // nothing.
    ASSERT_EQ(MeasureLines(), StdFile);
    CreatePart("TQvBolzenOhneBund", "DA20 DB12 L30 F1 W45 X2");
    EXPECT_EQ(MeasureLines(), Empty) << "the second bolt's lines only, here none";
}

// The dimensioning window's file must not cost the bolt, nor a model reload its bolts.
TEST_F(QvBolts, AnUnwritableMeasureShapeFileIsLoggedAndTheBoltBuilt) {
    // A directory at the file's own path makes writing fail without any change of access rights.
    fs::create_directories(MeasureShapeFileName());
    std::unique_ptr<TQvElement> e;
    // The part is declared outside because the macro encloses its statement in a block of its own,
    // and the checks below still need it.
    EXPECT_NO_THROW(e = CreatePart("TQvBolzenMitBund", "DA20 DB12 L30 H10 F1 W45 X0"));
    ASSERT_TRUE(e);
    std::vector<TQvZylinder*> z;
    std::vector<std::string> screws;
    CollectTurned(*e, z, screws);
    // The bolt must be complete in spite of the failed write, so the turned part and its screw are
    // both checked.
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0]->Name(), "RB-Std20-12-40");
    EXPECT_EQ(screws, std::vector<std::string>{"M6x16"});
    EXPECT_TRUE(fs::is_directory(MeasureShapeFileName()));
}
