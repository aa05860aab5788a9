// The build run's element rows: one summary line per element section in each connector mode,
// the size key, the dimension layout, the weight estimate and the special-part rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>

#include "DbUtils.h"
#include "IAComm.h"
#include "StepNames.h"
#include "StklTestSupport.h"

namespace {

// Checks the summary lines that StklBuild makes from element sections, and the text functions
// behind their fields. A line is separated by semicolons: sort key, article number, name, grid,
// sizes, weight, an empty field and a closing text. The StklElements tests write sections with
// WriteQv, build, and compare Form.FSummarySL against a few catalogue articles. The StklTexts
// tests call the size and weight functions directly, without a form. StklSample builds a stored
// sample list over the imported catalogue and checks the language of the names.
struct TElementCase {
    const char* Name;
    std::vector<std::string> Section;
    // Expected lines in vbmNone, vbmSchraub, vbmSchnell, vbmOnly ("" = not listed; "|" joins
    // two lines).
    std::array<std::string, 4> Lines;
};

// An empty list gives "", which is how a case says that its element is not listed; a single line
// comes back without a bar.
std::string Join(const std::vector<std::string>& L) {
    std::string s;
    for (const std::string& l : L) {
        s += (s.empty() ? "" : "|") + l;
    }
    return s;
}

class StklElements : public TStklTest {
protected:
    void SetUp() override {
        TStklTest::SetUp();
        // The name ends in a space here, while the expected line has none: the build trims
        // catalogue names.
        AddFullArticle("560101", "Grundplatte 400x300 ", "400x300x20", 25, 5000);
        AddFullArticle("40557", "Zylinderschraube DIN 912", "M 6x30", 25, 12);
        AddFullArticle("102101", "Quader 40", "40x40x100", 25, 320);
        // the robot adapter's catalogue row: no sizes, no weight
        AddFullArticle("999999", "ROBOTER ADAPTER", "", -1, 0);
    }
};

TEST_F(StklElements, SummaryLinesInEachMode) {
    // The key "07100000" is the kind "07" followed by the size key 100000. Without an article
    // number the part is listed as "Sonder". Dicke=40 fills the first two sizes and Laenge=200 the
    // third, and the weight is right-aligned to seven characters.
    const std::string q = "07100000;Sonder;Quader;25;40x  40x 200;    640;; ";
    // The section's number is 560101_P1, but the line carries the root article 560101 and its
    // catalogue data. Catalogue sizes stay as stored, 400x300x20, while sizes taken from the
    // element are padded.
    const std::string sub = "03100000;560101;Grundplatte 400x300;25;400x300x20;   5000;; ";
    const std::string screw = "98100000;40557;Zylinderschraube DIN 912;25;M 6x30;     12;; ";
    // The article is not in the database, so name and sizes come from the element, and the weight
    // stays blank instead of being estimated.
    const std::string missing = "03100000;560999;Grundplatte;25;400x 300x  20;       ;; ";
    // FSummarySL is sorted by the grid step.
    const std::string dea = "07100000;DEA5;DEA-A;  ;120;      0;; |"
                            "07100000;Sonder;DEA5+Adapter;25;120x    x    ;      0;; ";
    // One element gives two lines here: the column itself with diameter and length, and its
    // adapter, which carries the length 350 as first size.
    const std::string column = "07100000;DEA5;KSA1-1;  ;D180xL350;  44226;; |"
                               "07100000;Sonder;DEA5+Adapter;25;350x    x    ;      0;; ";
    // The grid 0 is padded to two characters, the group is appended to the name after a colon, and
    // Durchm=12 stands for both width and depth: 12x12x48.
    const std::string pin = "82100000;Sonder;Schwertstift : Ada-05a; 0;12x  12x  48;     27;; ";
    // The three numbers of Size=205 205 300 become the sizes, and the weight is estimated from
    // them: 205 * 205 * 300 = 12607500, times 0.0027 gives 34040. The section's own article number
    // does not appear in the line.
    const std::string cnc = "82100000;Sonder;CNC1;25;205x 205x 300;  34040;; ";
    // The catalogue row has empty sizes and weight 0, so the element's 80x80x45 and the estimate
    // 1123 fill in. The grid 25 is also the element's, as the row holds -1.
    const std::string adapter = "72100000;999999;ROBOTER ADAPTER;25;80x  80x  45;   1123;; ";
    // With sizes and weight in the catalogue row, D90x50 and 2500 win over the element's 80x80x45
    // and over the estimate.
    const std::string weighed = "72100000;999998;ROBOTER ADAPTER SCHWER;25;D90x50;   2500;; ";
    const std::string plate = "82100000;Sonder;RobotGP;25;600x 400x  25;  14400;; ";
    AddFullArticle("999998", "ROBOTER ADAPTER SCHWER", "D90x50", -1, 2500);
    // The four strings of a case are indexed by the numeric value of the mode, so their order must
    // follow the enumeration. The screw shows the difference: it is left out in the first mode and
    // listed in the other three.
    const std::vector<TElementCase> cases = {
        {"cuboid",
         {"Class=TQvQuader", "Name=Q1", "Typ=Q", "Raster=25", "Laenge=200", "Dicke=40"},
         {q, q, q, q}},
        {"profile bar",
         {"Class=TQvProfil", "Name=P1", "Typ=ML", "Raster=25", "Laenge=500", "Breite=40",
          "Hoehe=40"},
         {"06100000;Sonder;Torbal;25;500x  40x  40;    880;; ",
          "06100000;Sonder;Torbal;25;500x  40x  40;    880;; ",
          "06100000;Sonder;Torbal;25;500x  40x  40;    880;; ",
          "06100000;Sonder;Torbal;25;500x  40x  40;    880;; "}},
        {"solid by name",
         {"Class=TQvSolid", "Name=XYZ", "Typ=Solid", "Raster=25", "Laenge=10", "Breite=20",
          "Hoehe=30"},
         {"82100000;Sonder;XYZ;25;10x  20x  30;      0;; ",
          "82100000;Sonder;XYZ;25;10x  20x  30;      0;; ",
          "82100000;Sonder;XYZ;25;10x  20x  30;      0;; ",
          "82100000;Sonder;XYZ;25;10x  20x  30;      0;; "}},
        {"DEA5 adapter",
         {"Class=TQvDea", "Name=DEA-A", "Typ=DEA5+Adapter", "Raster=25", "Laenge=120"},
         {dea, dea, dea, dea}},
        {"measuring column with its diameter",
         {"Class=TDeaBasis", "Name=KSA1-1", "Typ=DEA5+Adapter", "Raster=25", "Laenge=350",
          "Durchm=180"},
         {column, column, column, column}},
        {"a diamond pin's kernel solid, its diameter and height only",
         {"Class=TQvSchwertstift.TSolid", "Name=Schwertstift", "Typ=Solid", "Raster=0", "ArtNr=-1",
          "Durchm=12", "Hoehe=48", "Group=Ada-05a",
          "FileName=/p/Ada-05/TQvOccElement-01-Workpiece.stp"},
         {pin, pin, pin, pin}},
        {"CNC base by its outer size",
         {"Class=TCncBasis", "Name=CNC1", "Raster=25", "ArtNr=CNC-150-1", "Size=205 205 300"},
         {cnc, cnc, cnc, cnc}},
        {"sub-article first",
         {"Class=TQvGP", "Name=G", "Typ=GP", "Raster=25", "ArtNr=560101_P1",
          "SubArtNrState=subFirst", "RootArtNr=560101"},
         {sub, sub, sub, sub}},
        {"sub-article middle",
         {"Class=TQvGP", "Name=G", "Typ=GP", "Raster=25", "ArtNr=560101", "SubArtNrState=subMid",
          "RootArtNr=560101"},
         {"", "", "", ""}},
        {"cylinder without diameters",
         {"Class=TQvZylinder", "Name=Z", "Typ=ZY", "Raster=25", "DA1=0", "DA2=0", "Hoehe=50"},
         {"", "", "", ""}},
        {"cylinder with two diameters",
         {"Class=TQvZylinder", "Name=Z", "Typ=ZY", "Raster=25", "DA1=30", "DA2=20", "Hoehe=50"},
         {"12100000;Sonder;Zylinder;25;D30/D20x L50;    123;; ",
          "12100000;Sonder;Zylinder;25;D30/D20x L50;    123;; ",
          "12100000;Sonder;Zylinder;25;D30/D20x L50;    123;; ",
          "12100000;Sonder;Zylinder;25;D30/D20x L50;    123;; "}},
        {"a cylinder rest (a stop) by its cylinder's type and sizes",
         {"Class=TQvZylinderAnlage", "Name=5", "Typ=ZY", "Raster=0", "ArtNr=-1", "DA1=20", "DA2=0",
          "Hoehe=60"},
         {"12100000;Sonder;Zylinder; 0;D20/D0x L60;     31;; ",
          "12100000;Sonder;Zylinder; 0;D20/D0x L60;     31;; ",
          "12100000;Sonder;Zylinder; 0;D20/D0x L60;     31;; ",
          "12100000;Sonder;Zylinder; 0;D20/D0x L60;     31;; "}},
        {"a ball tip made for the design",
         {"Class=TQvKugelspitze", "Typ=KU", "Raster=0", "ArtNr=-1", "Laenge=24", "Breite=24",
          "Hoehe=50", "Durchm=24", "ParamK=12", "ParamDA=10", "ParamDB=24", "ParamL=50"},
         {"12100000;Sonder;Kugel; 0;K=12 DA=10 DB=24 L=50;     37;; ",
          "12100000;Sonder;Kugel; 0;K=12 DA=10 DB=24 L=50;     37;; ",
          "12100000;Sonder;Kugel; 0;K=12 DA=10 DB=24 L=50;     37;; ",
          "12100000;Sonder;Kugel; 0;K=12 DA=10 DB=24 L=50;     37;; "}},
        {"a fitting pin by its own article",
         {"Class=TQvZylinder", "Name=RB-Std20-10-45", "Typ=RB", "Raster=0", "ArtNr=RB-Std20-10-45",
          "DA1=20", "DA2=20", "Hoehe=45"},
         {"72100000;RB-Std20-10-45;RB Bolzen; 0;D20x L45;     70;; ",
          "72100000;RB-Std20-10-45;RB Bolzen; 0;D20x L45;     70;; ",
          "72100000;RB-Std20-10-45;RB Bolzen; 0;D20x L45;     70;; ",
          "72100000;RB-Std20-10-45;RB Bolzen; 0;D20x L45;     70;; "}},
        {"a rest of a kernel shape is named as a rest",
         {"Class=TQvOccCylinderRect", "Typ=OccCylinderRect", "Raster=0", "ArtNr=-1", "Laenge=40",
          "Breite=40", "Hoehe=50"},
         {"12100000;Sonder;Anlage; 0;40x  40x  50;    216;; ",
          "12100000;Sonder;Anlage; 0;40x  40x  50;    216;; ",
          "12100000;Sonder;Anlage; 0;40x  40x  50;    216;; ",
          "12100000;Sonder;Anlage; 0;40x  40x  50;    216;; "}},
        {"screw",
         {"Class=TQvSchraube", "Name=S", "Typ=DIV", "Raster=25", "ArtNr=40557"},
         {"", screw, screw, screw}},
        {"small part",
         {"Class=TQvKTRX_Griff", "Raster=25", "ArtNr=14010"},
         {"72100000;14010;Griff;25;x    x    ;       ;; ",
          "01100000;14010;Kolbrin TQvKTRX_Griff;25;x    x    ;       ;; ",
          "01100000;14010;Kolbrin TQvKTRX_Griff;25;x    x    ;       ;; ", ""}},
        {"catalogue article missing",
         {"Class=TQvGP", "Name=G", "Typ=GP", "Raster=25", "ArtNr=560999", "Laenge=400",
          "Breite=300", "Hoehe=20"},
         {missing, missing, missing, missing}},
        {"reference point",
         {"Class=TQvRefPunkt", "Name=R", "Typ=Q", "Raster=25", "Dicke=40"},
         {"", "", "", ""}},
        {"robot adapter, its catalogue row without sizes and weight",
         {"Class=TQvKinRobotAdapter", "Name=ADA", "Typ=RobotAda", "Raster=25", "ArtNr=999999",
          "Laenge=80", "Breite=80", "Hoehe=45"},
         {adapter, adapter, adapter, adapter}},
        {"robot adapter with a weight in its catalogue row",
         {"Class=TQvKinRobotAdapter", "Name=ADA", "Typ=RobotAda", "Raster=25", "ArtNr=999998",
          "Laenge=80", "Breite=80", "Hoehe=45"},
         {weighed, weighed, weighed, weighed}},
        {"robot base plate",
         {"Class=TQvKinRobotGrundplatte", "Name=GP", "Typ=RobotGP", "Raster=25", "Laenge=600",
          "Breite=400", "Hoehe=25"},
         {plate, plate, plate, plate}},
    };
    for (const TElementCase& c : cases) {
        // The list is rewritten with a single section for each case, so a wrong line can come from
        // no other element; the four modes then read the same file.
        WriteQv({c.Section});
        for (int m = 0; m < 4; ++m) {
            Build(static_cast<TVBMode>(m));
            EXPECT_EQ(Join(Form.FSummarySL), c.Lines[m]) << c.Name << " mode " << m;
        }
    }
}

TEST_F(StklElements, BlackDesignAndCatalogueArticle) {
    WriteQv({{"Class=TQvQuader", "Name=Q", "Typ=Q", "Raster=25", "ArtNr=102101"},
             {"Class=TQvQuader", "Name=Q", "Typ=Q", "Raster=25", "ArtNr=102290"}});
    Build(vbmNone, true);
    ASSERT_EQ(Form.FSummarySL.size(), 2u);
    // The black build adds "-S1" to the listed number. Name, sizes and the weight 320 still come
    // from the row 102101, as the database has no article with the suffix.
    EXPECT_EQ(Form.FSummarySL[0], "07100000;102101-S1;Quader 40;25;40x40x100;    320;; ");
    // An article that keeps its number; it is not in the database here.
    EXPECT_EQ(Form.FSummarySL[1], "07100000;102290;Quader;25;x    x    ;       ;; ");
}

TEST_F(StklElements, NoElementsGivesTheStatusText) {
    WriteQv({});
    Build(vbmSchraub);
    EXPECT_TRUE(Form.FSummarySL.empty());
    EXPECT_EQ(Form.StatusText, "Keine Elemente gefunden, bitte erst Neuberechung starten");
    // Two grid rows remain even without elements, so a row count above zero does not mean that
    // parts were found.
    EXPECT_EQ(Form.Rows.size(), 2u);
}

TEST(StklTexts, SizeKeyNormalizeDimsAndWeight) {
    // Ordinary and empty sizes share the key 100000, so they sort by kind first and then by the
    // rest of the line.
    EXPECT_EQ(SizeKey("40x40x200"), "100000");
    EXPECT_EQ(SizeKey(""), "100000");
    // A huge first size leaves what remains up to the largest 32-bit integer: 2147483647 -
    // 2147483000 = 647.
    EXPECT_EQ(SizeKey("2147483000x1"), "647");
    // The same digits after a decimal point do not count; the first size is about 1.2, and the key
    // is the ordinary one.
    EXPECT_EQ(SizeKey("1.2147483000x5"), "100000");
    // Sizes are split at the first two "x", and the second and third parts are padded to four
    // characters. "1x2x3x4" keeps "3x4" together as third part, and "xx" has empty parts that
    // become four blanks. Text without such separators just loses doubled and trailing spaces.
    const std::pair<const char*, const char*> dims[] = {
        {"40x40x200", "40x  40x 200"},
        {"40 x 40", "40x  40"},
        {"D30", "D30"},
        {"1x2x3x4", "1x   2x 3x4"},
        {"xx", "x    x    "},
        {"K=12  DA=10 DB=24 L=50 ", "K=12 DA=10 DB=24 L=50"}};
    for (const auto& [in, out] : dims) {
        EXPECT_EQ(NormalizeDims(in), out) << in;
    }
    struct W {
        const char* Typ;
        const char* Raster;
        const char* Dims;
        const char* Weight;
    };
    // A cuboid of 40x40x200 has the volume 320000 and weighs 640, a factor of 0.002. A blank grid,
    // an unknown type such as "Foo" or a grid the type has no value for (QL with 30) gives "0". A
    // remark in brackets after the sizes is ignored: 10x20x30 is 6000, times 0.0027 gives 16.
    const W weights[] = {
        {"GP", "25", "400x300x20", "5760"},   {"Q", "25", "40x40x200", "640"},
        {"BA", "25", "40x50", "300"},         {"ZY", "25", "20x50", "195"},
        {"QL", "25", "25x25x250", "180"},     {"OL", "25", "25x25x250", "90"},
        {"OU", "40", "80x40x400", "1600"},    {"QL", "30", "25x25x250", "0"},
        {"Q", "", "40x40x200", "0"},          {"Q", "       ", "40x40x200", "0"},
        {"PS", "25", "10x20x30 (123)", "16"}, {"XLGP", "25", "1000x500x20", "15000"},
        {"Foo", "25", "40x40x200", "0"},
    };
    // Parts made for the design, their sizes named by letter.
    const W made[] = {
        {"ZY", " 0", "D20x L60", "94"},
        {"ZY", " 0", "20x L60", "94"},
        {"ZY", " 0", "D20", "0"},
        {"RB", " 0", "D20/D10x L45", "41"},
        {"KU", " 0", "K=12 DA=10 DB=24 L=50", "37"},
        {"KU", " 0", "K=12 DA=10", "0"},
        {"DB", " 0", "50x30x50", "203"},
        {"OccCylinderRect", " 0", "40x40x50", "216"},
        {"DEAGP", "25", "800x500x25", "24000"},
        {"Schwertstift", " 0", "12x12x48", "27"},
        {"Kreuz", " 0", "16x16x40", "40"},
        {"CNC", "25", "205x205x300", "34040"},
        {"RobotGP", "25", "600x400x25", "14400"},
        {"RobotAda", "25", "80x80x45", "1123"},
    };
    // The two arrays differ in length and so in type; as spans they fit into one loop.
    for (const auto& table : {std::span<const W>(weights), std::span<const W>(made)}) {
        for (const W& w : table) {
            // A grid of 0 still gives a weight for the parts made for the design, but a missing
            // size does not: "D20" lacks the length. Results are rounded: 50x30x50 is 75000, times
            // 0.0027 is 202.5, and "203" is expected.
            EXPECT_EQ(EstimateWeight(w.Typ, w.Raster, w.Dims), w.Weight) << w.Typ << " " << w.Dims;
        }
    }
}

TEST(StklTexts, FittingPieceText) {
    // The blank size A adds 5 to length and breadth; the height grows by an amount that goes with
    // the grid, here 11 for grid 25: 100x50x30 becomes 105x55x41.
    EXPECT_EQ(FittingPieceText("25", "100x  50x  30", false),
              "Qv=25 M=EN-AW5083 C-0 L=100 B=50 H=30 A=105x55x41");
    // The true flag turns C-0 into C-1. A decimal comma is kept in H but computed as a number:
    // 7.25 + 13 = 20.25 for grid 40. The bracketed remark is dropped.
    EXPECT_EQ(FittingPieceText("40", "10.5x20x7,25 (x)", true),
              "Qv=40 M=EN-AW5083 C-1 L=10.5 B=20 H=7,25 A=15.5x25x20.25");
    // With grid 30 the height gets the same 5 as the other two sizes.
    EXPECT_EQ(FittingPieceText("30", "1x2x3", false), "Qv=30 M=EN-AW5083 C-0 L=1 B=2 H=3 A=6x7x8");
}

// A fitting piece and a rest machined to the workpiece's face weigh what the part list says
// their solid weighs; a list without that weight (an older one, a rest as it came) gives the
// estimate from the sizes.
TEST_F(StklElements, APartMachinedForTheDesignWeighsItsSolid) {
    // The sections come in pairs of equal sizes, one with Gewicht and one without, so a differing
    // weight can come from that key alone.
    WriteQv({{"Class=TQvPassstueck", "Name=PS1", "Typ=PS", "Raster=25", "Laenge=100", "Breite=50",
              "Hoehe=30", "Gewicht=213", "Group=Ada-03", "FileName=C:\\Proj\\Ada-3\\PS.stp"},
             {"Class=TQvPassstueck", "Name=PS2", "Typ=PS", "Raster=25", "Laenge=100", "Breite=50",
              "Hoehe=30", "Group=Ada-04", "FileName=C:\\Proj\\Ada-4\\PS.stp"},
             {"Class=TQvOccCylinderRect", "Typ=OccCylinderRect", "Raster=25", "Laenge=40",
              "Breite=40", "Hoehe=50", "Gewicht=211", "Group=Ada-05"},
             {"Class=TQvOccCylinderRect", "Typ=OccCylinderRect", "Raster=25", "Laenge=40",
              "Breite=40", "Hoehe=50", "Group=Ada-06"}});
    Form.StklClear();
    Form.StklBuild(vbmNone, false);
    ASSERT_EQ(Form.FSummarySL.size(), 4u);
    // Each pattern runs from the sizes to the weight with the semicolons around them, so 213 or
    // 211 must stand in the weight field itself. The estimates are 150000 * 0.0027 = 405 and 80000
    // * 0.0027 = 216.
    const char* weighs[] = {";100x  50x  30;    213;;", ";100x  50x  30;    405;;",
                            ";40x  40x  50;    211;;", ";40x  40x  50;    216;;"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(Form.FSummarySL[i].find(weighs[i]), std::string::npos) << Form.FSummarySL[i];
    }
}

TEST_F(StklElements, SpecialPartRule) {
    // The first two files lie in a folder "Ada-3", the third directly in the project folder. That
    // missing folder makes the third part fail, while the other two are still listed.
    WriteQv({{"Class=TQvPassstueck", "Name=PS1", "Typ=PS", "Raster=25", "Laenge=100", "Breite=50",
              "Hoehe=30", "Group=Ada-03", "FileName=C:\\Proj\\Ada-3\\PS.stp"},
             {"Class=TQvGlocke", "Name=G1", "Typ=Glocke", "Raster=25", "Durchm=40", "Hoehe=60",
              "Group=Ada-03", "FileName=C:\\Proj\\Ada-3\\TQvOccElement_0_Glocke.stp"},
             {"Class=TQvPassstueck", "Name=PS2", "Typ=PS", "Raster=25", "Laenge=1", "Group=Ada-04",
              "FileName=C:\\Proj\\PS.stp"}});
    // Without the in-house list: the folder name and the file base name.
    Form.StklClear();
    Form.StklBuild(vbmNone, false);
    ASSERT_EQ(Form.FSummarySL.size(), 2u);
    // The article number joins folder and file name: "Ada-3" and "PS.stp" give "Ada-3PS".
    EXPECT_EQ(Form.FSummarySL[0], "11100000;Ada-3PS;Passstück : Ada-03;25;100x  50x  30;    405;;"
                                  "Qv=25 M=EN-AW5083 C-0 L=100 B=50 H=30 A=105x55x41 ");
    EXPECT_EQ(Form.FSummarySL[1], "22100000;Sonder;Glocke : Ada-03;25;40x  40x  60;    374;; ");
    // The part without "Ada-xx" folder is reported and left out.
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("GetStepName"), std::string::npos);

    // With the in-house list: the article of the line whose folder and key match.
    WriteTextFile(Form.InHouseListFile, "999;/out;PS03\r\n4711;/out;xxPS03yy\r\n"
                                        "4712;/out;Glocke-D40_H60\r\n");
    // This must equal the second field of the in-house lines, "/out", for them to match.
    StepNameOutputFolder = "/out";
    StepNameHooks().GetDimsFromAda = [](int Ada, const std::string& Typ) {
        return Ada == 3 && Typ == "Glocke" ? std::string("D40_H60") : std::string();
    };
    StepNameHooks().GetAdaY = [](int, double& Y) {
        Y = 0.0;
        return true;
    };
    InternalMode = true;
    Form.StklClear();
    Form.StklBuild(vbmNone, true);
    // The globals go back before the assertions, because a failing ASSERT leaves the test at once
    // and would carry them into later tests. The hooks are reset by TearDown.
    InternalMode = false;
    StepNameOutputFolder.clear();
    ASSERT_EQ(Form.FSummarySL.size(), 2u);
    // Two in-house lines contain PS03, and the first, 999, is taken. The fitting piece adds "R"
    // and the black build "-1". The 69 counts bytes, with "ü" as two in UTF-8, and ends the
    // comparison within the material name.
    EXPECT_EQ(Form.FSummarySL[0].substr(0, 69),
              "11100000;999R-1;Passstück : Ada-03;25;100x50x30;    405;;Qv=25 M=EN-");
    EXPECT_EQ(Form.FSummarySL[1], "22100000;4712-1;Glocke : Ada-03;25;D40x H60;       ;; ");
}

// The sample fixture's element list as its batch build writes it, over the shipped catalogue.
class StklSample : public TStklTest {
protected:
    void SetUp() override {
        TStklTest::SetUp();
        // An import with failed lines stops here, and gtest then skips the test body instead of
        // running it over a partial catalogue.
        ASSERT_EQ(ImportArticleList(std::string(std::getenv("QV_SOURCE_DIR")) +
                                    "/articles/Resources-Intern/ArtTabDE.csv")
                      .FailedLines,
                  0);
        // The sample replaces the file that the form already reads, so the build needs no other
        // path.
        std::filesystem::copy_file(TestDataDir() + "/documents/sample/Qv.txt", QvFile,
                                   std::filesystem::copy_options::overwrite_existing);
        // Articles with the same text in both languages are left out, since their name would not
        // tell which column it came from.
        for (const auto& row : PlainRows(File, "select EBezeichnung from Artikel "
                                               "where EBezeichnung <> DBezeichnung")) {
            English.insert(row[0]);
        }
    }
    // The names of the rows that come from the catalogue's English column.
    std::vector<std::string> EnglishNames() {
        Form.StklClear();
        Form.StklBuild(vbmSchraub, true);
        std::vector<std::string> found;
        // Row 0 is the heading. Column 2 holds the article number and column 3 the name that is
        // looked up.
        for (size_t i = 1; i < Form.Rows.size(); ++i) {
            if (English.count(Form.Rows[i][3]) > 0) {
                found.push_back(Form.Rows[i][2] + " " + Form.Rows[i][3]);
            }
        }
        return found;
    }
    std::set<std::string> English;
};

// A first start runs in German: the sample's bill of materials names every part in German, the
// catalogue's articles beside the special parts of the kind table.
TEST_F(StklSample, NamesEveryPartInGerman) {
    // This call also runs the build, so it must come before the loop that reads Form.Rows.
    EXPECT_EQ(EnglishNames(), std::vector<std::string>{});
    std::set<std::string> names;
    for (size_t i = 1; i < Form.Rows.size(); ++i) {
        names.insert(Form.Rows[i][3]);
    }
    // Two known names must be present, so that an empty grid cannot pass as a grid without English
    // names.
    for (const char* name : {"Quader Light", "WAAGERECHTSPANNER 50930 MITTEL"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
    // in English the catalogue's articles take its English names, as the Parts give them
    Lang = lmEnglish;
    // The language manager reads Lang through a pointer, so the assignment is enough for the next
    // build. The result must not be empty, which proves that the search can find English names at
    // all.
    EXPECT_NE(EnglishNames(), std::vector<std::string>{});
}

} // namespace
