// The CAD output run: golden files of every element kind, the reference points, headers,
// library look-up, name caches, body groups and the deferred solids.
#include <gtest/gtest.h>

#include <filesystem>

#include "CadOutTestSupport.h"
#include "SysWin.Files.h"

namespace {
// Feeds element lists to the CAD output form and checks the lines, status texts and files it
// writes. A test changes the form's Setup, writes a list through the rig, calls ReadAndWrite and
// reads the result back. Form and temporary folder live for one whole test, so Setup, Status and
// files carry over between its runs, and tests clear the status where a later check depends on it.
// The first runs cover all kinds at once, the later ones single rules with short lists.
const char* const Tra = "1 0 0 0 1 0 0 0 1 12.5 0 -3.25";

// Gives an element its placement. Both inserts go to the front, so CTraSeq comes first, then CTra,
// then the element's own keys. The two texts must agree: Tra is nine numbers of an identity
// rotation followed by the shift 12.5, 0, -3.25, the same shift as in T(12.5,0,-3.25).
TCadKeys K(TCadKeys Keys) {
    Keys.insert(Keys.begin(), {"CTra", Tra});
    Keys.insert(Keys.begin(), {"CTraSeq", "T(12.5,0,-3.25)"});
    return Keys;
}

// One element of every kind of the dispatch, in the order of the table.
std::vector<TCadKeys> EveryKind(const std::string& StepDir) {
    // The position in this list is part of the expected results: the element without a Typ is the
    // 25th and is reported as section Qv-0025. An insertion in the middle shifts the numbers in
    // the status test and in the golden files.
    return {
        K({{"Typ", "AD"},
           {"ArtNr", "280110"},
           {"Class", "TQvQuader"},
           {"Name", "Lib"},
           {"Farbe", "3"}}),
        K({{"Typ", "SB"},
           {"ArtNr", "13030"},
           {"Class", "TQvSchraube"},
           {"Name", "Schraube"},
           {"MTra", "1 0 0 0 1 0 0 0 1 0 0 2.5"},
           {"SbMin", "2"}}),
        K({{"Typ", "DIV"}, {"Name", "Nichts"}}),
        K({{"Typ", "FP"}, {"Name", "Fertig"}, {"FileName", "fertig.stp"}, {"Ebene", "7"}}),
        K({{"Typ", "PS"},
           {"Name", "Pass"},
           {"Raster", "25"},
           {"Laenge", "40"},
           {"Breite", "26"},
           {"Hoehe", "25"},
           {"Group", "Ada-03"}}),
        K({{"Typ", "AD"}, {"Name", "Block"}, {"Laenge", "100"}, {"Breite", "50"}, {"Hoehe", "30"}}),
        K({{"Typ", "OccCylinderRect"},
           {"Name", "Fase"},
           {"Laenge", "100.5"},
           {"Breite", "50"},
           {"Hoehe", "30"},
           {"Delta", "5"},
           {"Farbe", "0"}}),
        K({{"Typ", "Unit"}, {"ArtNr", "561929"}, {"Name", "Einheit"}, {"LocRZ", "90"}}),
        K({{"Typ", "Punkt"},
           {"Name", "Pt"},
           {"Text", "Mess 1"},
           {"X", "1.5"},
           {"Y", "2"},
           {"Z", "-3"}}),
        K({{"Typ", "MRef"}, {"Name", "Ref"}, {"X", "4"}, {"Y", "5.25"}, {"Z", "6"}}),
        K({{"Typ", "Q"}, {"Name", "Q1"}, {"Laenge", "200"}, {"Breite", "50"}, {"Hoehe", "25"}}),
        K({{"Typ", "QL"}, {"Name", "Stab"}, {"Laenge", "300"}, {"Hoehe", "25"}}),
        K({{"Typ", "OL"}, {"Name", "Winkel"}, {"Laenge", "100"}, {"Dicke", "10"}, {"Hoehe", "40"}}),
        K({{"Typ", "RP"},
           {"Name", "Platte"},
           {"Laenge", "400"},
           {"Breite", "300"},
           {"Hoehe", "20"},
           {"BX", "4"},
           {"BY", "3"},
           {"NX", "5"},
           {"NY", "6"}}),
        K({{"Typ", "SWGP"},
           {"Name", "Raster"},
           {"Class", "TQvGrundplatteZelk"},
           {"Laenge", "1000"},
           {"Breite", "800"},
           {"Hoehe", "20"}}),
        K({{"Typ", "SVP"},
           {"Name", "Winkelquader"},
           {"Laenge", "60"},
           {"Breite", "40"},
           {"Hoehe", "30"}}),
        K({{"Typ", "LB"},
           {"Name", "LBlock"},
           {"Laenge", "50"},
           {"Breite", "50"},
           {"Hoehe", "20"},
           {"Text", "P 7"}}),
        K({{"Typ", "PB"},
           {"Name", "Prisma"},
           {"Laenge", "100"},
           {"Breite", "40"},
           {"Hoehe", "30"},
           {"Delta", "10"}}),
        K({{"Typ", "ZY"},
           {"Name", "Zyl"},
           {"DA1", "20"},
           {"DA2", "20"},
           {"Hoehe", "50"},
           {"Parent", "Bolzen"}}),
        K({{"Typ", "HKB"},
           {"Name", "Kegel"},
           {"DA1", "20"},
           {"DA2", "30.5"},
           {"Hoehe", "10"},
           {"Parent", "Bolzen"}}),
        K({{"Typ", "KU"}, {"Name", "Kugel"}, {"Durchm", "12.7"}}),
        K({{"Typ", "Rib"},
           {"Name", "S1"},
           {"Hoehe", "5"},
           {"Outline", "2"},
           {"Outline0", "-0 0 10.5 0"},
           {"Outline1", "10.5 0 10.5 5"}}),
        K({{"Typ", "BK"}, {"Name", "Kupplung"}, {"NRaster", "2"}}),
        K({{"Typ", "DEA5+Adapter"},
           {"Name", "Adapter"},
           {"Laenge", "300"},
           {"Hoehe", "20"},
           {"CTraA", "0 1 0 1 0 0 0 0 1 0 0 0"},
           {"CTraH", "1 0 0 0 1 0 0 0 1 0 0 20"}}),
        K({{"Name", "Leer"}}),
        K({{"Typ", "Xyz"}, {"Name", "Fremd"}, {"Durchm", "10"}, {"Hoehe", "20"}}),
        K({{"Typ", "Abc"},
           {"Name", "Kiste"},
           {"Laenge", "10"},
           {"Breite", "20"},
           {"Hoehe", "30"},
           {"Error", "zu klein"}}),
        K({{"Typ", "Solid"},
           {"Name", "Schwertstift"},
           {"FileName", StepDir + "/Schwertstift.stp"},
           {"Hoehe", "12.5"},
           {"Group", "Ada-03"}}),
        K({{"Typ", "RB"},
           {"Name", "Rippe"},
           {"Group", "Ada-03"},
           {"RevBody", "0 0.5 1 2"},
           {"Parent", "Rippen"}}),
    };
}

// Holds the rig and two adaptations, number 3 active and number 4 not. Elements of group Ada-03
// draw on number 3: its dimension text turns up in the step names of the deferred solids.
class CadOutRun : public testing::Test {
protected:
    CadOutRun() {
        TCadOutSetup& s = R.Form.Setup();
        s.Adaptations = {{3, true, "100.5", "-200", "50", "Auflage 3", "DA=10 DB=8.5 L=40 C=1", ""},
                         {4, false, "1", "2", "3", "aus", "", ""}};
    }
    // Creates the source file of the solids and returns its folder. The folder has to be called
    // Ada-3, because the step name is derived from an "Ada-xx" part of the source path. The single
    // PRODUCT line is there to be renamed in the copy. Call it before the run that reads the file.
    std::string StepDir() {
        const std::string dir = R.Tmp / "prj/Ada-3";
        ForceFolderPath(dir);
        WriteTextFile(dir + "/Schwertstift.stp", "ISO-10303-21;\n#7 = PRODUCT('a','a','',(#8));\n");
        return dir;
    }
    TCadOutRig R;
};

// The golden files were checked record by record against the rules of each kind.
TEST_F(CadOutRun, GoldenFilesOfEveryKindInBothSeparators) {
    // One list serves both runs; only the decimal separator changes between them.
    R.WriteList(EveryKind(StepDir()));
    for (const bool komma : {true, false}) {
        SCOPED_TRACE(komma ? "Komma" : "Punkt");
        R.Form.Setup().Komma = komma;
        R.Form.ReadAndWrite(false);
        std::string golden = ReadTextFile(
            TestDataDir() + "/cadout/" + (komma ? "every-kind-komma.ct5" : "every-kind-punkt.ct5"));
        // The output folder lies in a temporary place that differs from run to run, so the golden
        // files hold $(OUT) instead. The comparison is on bytes and therefore includes the line
        // ends.
        golden = StringReplace(golden, "$(OUT)", R.Form.OutputDir());
        EXPECT_EQ(R.OutputBytes(), golden);
    }
}

TEST_F(CadOutRun, StatusOfMissingPartsAndOtherKindsGoesToTheErrorFile) {
    R.WriteList(EveryKind(StepDir()));
    R.Form.ReadAndWrite(false);
    // Xyz carries Durchm and Hoehe and comes out as a cylinder, Abc carries Laenge, Breite and
    // Hoehe and comes out as a box. Both still leave a status line, as does the element without
    // any Typ.
    const std::vector<std::string> want = {
        "Library-Teil 561929 nicht gefunden",
        "Library-Teil QL 25 25 300 25 nicht gefunden, wird in V5 generiert!",
        "Kein Typ angegeben: Section=Qv-0025 Name=Leer ArtNr= Class=",
        "Undefinierten Typ Xyz als Zylinder ausgegeben: Section=Qv-0026 Name=Fremd ArtNr= Class=",
        "Undefinierten Typ Abc als Quader ausgegeben: Section=Qv-0027 Name=Kiste ArtNr= Class=",
    };
    EXPECT_TRUE(HasInOrder(R.Form.Status(), want));
    const std::string errors = ReadTextFile(R.Form.ErrorFile());
    EXPECT_NE(errors.find("Kein Typ angegeben"), std::string::npos);
    // A run without status lines removes the error file of the earlier one.
    R.WriteList({K({{"Typ", "AD"}, {"Laenge", "1"}, {"Breite", "2"}, {"Hoehe", "3"}})});
    // The status of the first run has to go, or the check for an empty status would see its lines.
    // The error file of that run is still on disk at this point, so its absence afterwards is the
    // work of the second run.
    R.Form.ClearStatus();
    R.Form.ReadAndWrite(false);
    EXPECT_TRUE(R.Form.Status().empty());
    EXPECT_FALSE(FileExists(R.Form.ErrorFile()));
}

TEST_F(CadOutRun, NxFileHoldsOnlyTheVersionLine) {
    R.Form.Setup().CadSys = csUGNX2;
    // This part is what the NX run probes for in the library folder. Without it the run would end
    // with "Library nicht gefunden" and write no output file.
    std::ofstream(R.Tmp / "lib/104201.prt") << "x";
    R.WriteList(EveryKind(StepDir()));
    R.Form.ReadAndWrite(true);
    // The list holds every kind and connectors are switched on, yet no element leaves a line.
    EXPECT_EQ(R.OutputBytes(), "#Programmversion:  3.1.4.159\r\n");
    EXPECT_EQ(R.Form.OutputFile(), R.Tmp / "out/Halter_A7CT5/Halter_A7.ugs");
}

TEST_F(CadOutRun, MissingLibraryWritesNoFileAndReportsTheFolder) {
    struct TCase {
        const char* Why;
        TCadSys Sys;
        bool Unix;
        std::string Reported;
    };
    // Removed once for all three cases. The reported path depends on the system: the folder
    // itself, the name list when Unix is set, or the probe part for NX.
    std::filesystem::remove_all(R.Tmp / "lib");
    for (const TCase& c :
         {TCase{"Windows: the library folder", csCatiaV5, false, R.Tmp / "lib"},
          TCase{"UNIX: the name list", csCatiaV5, true, R.Tmp / "res/pelmar.catpart.txt"},
          TCase{"NX: the probe part the folder lacks", csUGNX2, false, R.Tmp / "lib/104201.prt"}}) {
        SCOPED_TRACE(c.Why);
        R.Form.ClearStatus();
        R.Form.Setup().CadSys = c.Sys;
        R.Form.Setup().Unix = c.Unix;
        R.Form.ReadAndWrite(false);
        // An assertion that stops the test, since the next line reads the first entry.
        ASSERT_EQ(R.Form.Status().size(), 1u);
        EXPECT_EQ(R.Form.Status()[0], "Library nicht gefunden: " + c.Reported);
        EXPECT_FALSE(FileExists(R.Form.OutputFile()));
        // The status reaches the error file even though the run wrote no output.
        EXPECT_TRUE(FileExists(R.Form.ErrorFile()));
    }
}

// No element list is written here, so the lines come from the adaptations alone. Only number 3 is
// active and gives a point.
TEST_F(CadOutRun, ReferencePointsWithAndWithoutActiveAdaptations) {
    R.Form.ReadAndWrite(false);
    // The first X value follows the decimal separator and reads 100,5, while the label behind it
    // keeps the text of the adaptation, X100.5.
    EXPECT_EQ(R.Form.Lines(), (std::vector<std::string>{
                                  "#Programmversion:  3.1.4.159",
                                  "Grp=RPS-Points",
                                  "RPSPt=100,5 -200 50 Pos-3 X100.5 Y-200 Z50 [Auflage 3]",
                                  "EndPt",
                              }));
    // With no adaptation active the group and its end line stay, with nothing between them.
    R.Form.Setup().Adaptations[0].Aktiv = false;
    R.Form.ReadAndWrite(false);
    EXPECT_EQ(R.Form.Lines(), (std::vector<std::string>{"#Programmversion:  3.1.4.159",
                                                        "Grp=RPS-Points", "EndPt"}));
}

TEST_F(CadOutRun, HeadersWriteLayerColourAndGroupOnlyWhenTheyChange) {
    auto block = [](const char* Farbe, const char* Group) {
        return K({{"Typ", "ZY"},
                  {"DA1", "5"},
                  {"DA2", "5"},
                  {"Hoehe", "5"},
                  {"Farbe", Farbe},
                  {"Group", Group},
                  {"Ebene", "12"}});
    };
    // Each element changes one thing. The first sets layer 12 and group G1, and its colour 0
    // writes no Farbe line. The second differs only in colour and gives Farbe=4, the third only in
    // group and gives Grp=G2. Layer and colour stand before the ### line, the group after it.
    R.WriteList({block("0", "G1"), block("4", "G1"), block("4", "G2")});
    R.Form.ReadAndWrite(false);
    std::vector<std::string> heads;
    for (const std::string& l : R.ElementLines()) {
        if (l.starts_with("Layer=") || l.starts_with("Farbe=") || l.starts_with("Grp=") ||
            l.starts_with("###")) {
            heads.push_back(l);
        }
    }
    EXPECT_EQ(heads, (std::vector<std::string>{
                         "Layer=12",
                         "### [Qv1] Class= Name=\"\" ###",
                         "Grp=G1",
                         "Farbe=4",
                         "### [Qv2] Class= Name=\"\" ###",
                         "### [Qv3] Class= Name=\"\" ###",
                         "Grp=G2",
                     }));
}

// Each case runs a single sphere with an article number. A hit places the library part and leaves
// the status empty; a miss generates the sphere from Durchm, so DCreate=Kugel5 appears, and
// reports the number looked for. The Black and Unix flags are set anew for each case, because the
// form keeps them.
TEST_F(CadOutRun, LibraryLookUpTriesTheCandidatesInOrder) {
    struct TCase {
        const char* Why;
        std::string ArtNr;
        bool Black;
        bool Unix;
        std::string Part; // empty: a miss
        std::string Reported;
    };
    // A number can pass through several candidates: 22222-7 ends at 22222-E, and black 280110 ends
    // at plain 280110 after 280110-1 is not found. If all fail, the report names the black number,
    // 33333-1, and not the 33333 of the element.
    const TCase cases[] = {
        {"a leading N is dropped", "N280110", false, false, "280110", ""},
        {"the base of a variant", "280110-3", false, false, "280110", ""},
        {"the base with -E from SubStd, letter case ignored", "22222-7", false, false, "22222-E",
         ""},
        {"black appends -1, then falls back to the base", "280110", true, false, "280110", ""},
        {"a miss reports the black number", "33333", true, false, "",
         "Library-Teil 33333-1 nicht gefunden"},
        {"UNIX: the name list without regard to case", "N280110", false, true, "280110", ""},
        {"UNIX: a miss", "13030", false, true, "", "Library-Teil 13030 nicht gefunden"},
    };
    // Read only by the cases with Unix set. 13030 is not in it and is a miss there, although the
    // connector test places that same number from the library folder.
    WriteTextFile(R.Tmp / "res/pelmar.catpart.txt", "280110.catpart\r\nother.CATPart\r\n");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        R.Form.ClearStatus();
        R.Form.Setup().Black = c.Black;
        R.Form.Setup().Unix = c.Unix;
        R.WriteList({K({{"Typ", "KU"}, {"ArtNr", c.ArtNr}, {"Durchm", "5"}})});
        R.Form.ReadAndWrite(true);
        if (c.Part.empty()) {
            EXPECT_TRUE(HasInOrder(R.ElementLines(), {"DCreate=Kugel5"}));
            EXPECT_TRUE(HasInOrder(R.Form.Status(), {c.Reported}));
        } else {
            // The matrix is written with the decimal separator of the setup, so the points of Tra
            // become commas.
            EXPECT_TRUE(HasInOrder(R.ElementLines(),
                                   {"ArtNr=" + c.Part, "Ctra=" + StringReplace(Tra, ".", ",")}));
            EXPECT_TRUE(R.Form.Status().empty());
        }
    }
}

TEST_F(CadOutRun, ConnectorsArePlacedOnlyWithConnectors) {
    R.WriteList({K({{"Typ", "SB"}, {"ArtNr", "13030"}, {"MTra", "m"}, {"SbMin", "0"}})});
    // Without connectors the screw leaves just its movement, with no header and no ArtNr line. The
    // whole output is compared, so an extra line would fail.
    R.Form.ReadAndWrite(false);
    EXPECT_EQ(R.ElementLines(), (std::vector<std::string>{"Move=13030_2", "Mtra=m"}));
    R.Form.ReadAndWrite(true);
    // With connectors the header on layer 160 and the part come first, and the movement refers to
    // that part afterwards.
    EXPECT_TRUE(HasInOrder(R.ElementLines(), {"Layer=160", "### [Qv1] Class= Name=\"\" ###",
                                              "ArtNr=13030", "Move=13030_2"}));
}

TEST_F(CadOutRun, NameCountersDefinitionsAndBodyGroups) {
    auto zyl = [](const char* Group, const char* Parent) {
        return K({{"Typ", "ZY"},
                  {"DA1", "20"},
                  {"DA2", "20"},
                  {"Hoehe", "50"},
                  {"Group", Group},
                  {"Parent", Parent}});
    };
    auto q = [] { return K({{"Typ", "Q"}, {"Laenge", "10"}, {"Breite", "10"}, {"Hoehe", "10"}}); };
    // The order matters, as the counters run along with the list. Three equal cylinders in G1 give
    // Z20-50, Z20-50-N2 and Z20-50-N3, named from DA1 20 and Hoehe 50, and G2 starts again without
    // a suffix. The two blocks share one definition, as do the last two cylinders, which have a
    // parent and therefore form a body group.
    R.WriteList({zyl("G1", ""), zyl("G1", ""), zyl("G1", ""), zyl("G2", ""), q(), q(),
                 zyl("G3", "Welle"), zyl("G3", "Welle")});
    R.Form.ReadAndWrite(false);
    std::vector<std::string> defs;
    for (const std::string& l : R.ElementLines()) {
        if (l.starts_with("DCreate=") || l == "BCreate" || l.starts_with("ArtNr=")) {
            defs.push_back(l);
        }
    }
    // The first placement of a shared definition has no ArtNr line of its own; the second refers
    // to the definition by name. That is why two blocks give one DCreate and one ArtNr.
    EXPECT_EQ(defs, (std::vector<std::string>{
                        "DCreate=Z20-50",
                        "DCreate=Z20-50-N2",
                        "DCreate=Z20-50-N3",
                        // another group counts again
                        "DCreate=Z20-50",
                        // one definition, two placements
                        "DCreate=QM10-10-10-25",
                        "ArtNr=QM10-10-10-25",
                        // a body group of one parent, left open by the last element and closed
                        "DCreate=Z20-50",
                        "BCreate",
                        "ArtNr=Z20-50",
                    }));
    const std::vector<std::string> lines = R.ElementLines();
    // Guards the index below: size is unsigned, and size minus 2 would wrap around on a shorter
    // list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "# CurrTraSeq=\"\"");
    // The list ends inside the body group, so these closing lines must come from the end of the
    // run and not from a following element.
    EXPECT_EQ(lines.back(), "Ctra=" + StringReplace(Tra, ".", ","));
}

// The block is last in the list but first in the output, because solids are held back until the
// other elements are written. The block's layer 160 forces a new Layer=5 line, and each solid must
// use its own Hoehe, 12.5 or 7, and not the 99 of the block written just before.
TEST_F(CadOutRun, DeferredSolidsComeLastWithTheirOwnFields) {
    const std::string dir = StepDir();
    R.WriteList({K({{"Typ", "Solid"},
                    {"Name", "Schwertstift"},
                    {"FileName", dir + "/Schwertstift.stp"},
                    {"Hoehe", "12.5"},
                    {"Ebene", "5"},
                    {"Class", "TQvSolid"},
                    {"Group", "Ada-03"}}),
                 K({{"Typ", "Solid"},
                    {"Name", "Kreuz"},
                    {"FileName", dir + "/Schwertstift.stp"},
                    {"Hoehe", "7"},
                    {"Ebene", "5"},
                    {"Class", "TQvSolid"},
                    {"Group", "Ada-03"}}),
                 K({{"Typ", "AD"},
                    {"Laenge", "1"},
                    {"Breite", "2"},
                    {"Hoehe", "99"},
                    {"Ebene", "160"},
                    {"Class", "TQvQuader"}})});
    R.Form.ReadAndWrite(false);
    const std::string p = R.Form.OutputDir();
    EXPECT_TRUE(
        HasInOrder(R.ElementLines(),
                   {"### [Qv3] Class=TQvQuader Name=\"\" ###", "Layer=5",
                    "### [Qv1] Class=TQvSolid Name=\"Schwertstift\" ###",
                    "StepName=" + p +
                        "/Schwertstift_Ada-03.stp|M=42CrMo4 "
                        "DA10_DB8,5_L40_C1_H12,5",
                    "ArtNr=Schwertstift_Ada-03", "### [Qv2] Class=TQvSolid Name=\"Kreuz\" ###",
                    "StepName=" + p + "/Kreuz_Ada-03.stp|M=42CrMo4 DA10_DB8,5_L40_C1_N_H7",
                    "ArtNr=Kreuz_Ada-03"}));
    // Both solids start from the same source file. The copy puts the new name into both name
    // fields of PRODUCT and leaves the first line as it was.
    EXPECT_EQ(ReadTextFile(p + "/Kreuz_Ada-03.stp"),
              "ISO-10303-21;\n#7 = PRODUCT('Kreuz_Ada-03', 'Kreuz_Ada-03', '', (#8));\n");
}

TEST_F(CadOutRun, StepNameWithoutAdaptationFolderSkipsTheElement) {
    WriteTextFile(R.Tmp / "loose.stp", "x");
    // The solid lies directly in the temporary folder, so its path has no "Ada-xx" part. The
    // sphere is there to show that later elements are still written.
    R.WriteList({K({{"Typ", "Solid"}, {"Name", "Glocke"}, {"FileName", R.Tmp / "loose.stp"}}),
                 K({{"Typ", "KU"}, {"Durchm", "3"}})});
    R.Form.ReadAndWrite(false);
    EXPECT_TRUE(HasInOrder(
        R.Form.Status(), {"#Error in GetStepName: no \"Ada-xx\\\" substring in sourcefilename \"" +
                          R.Tmp / "loose.stp\""}));
    // The run goes on and the file is complete.
    EXPECT_TRUE(
        HasInOrder(R.ElementLines(), {"DCreate=Kugel3", "### [Qv1] Class= Name=\"Glocke\" ###"}));
    std::string dest;
    // A path with backslashes works too, and the file need not exist, since the name comes from
    // the text alone. Ada-3 is padded to Ada-03.
    EXPECT_TRUE(R.Form.TryGetStepName("x\\Ada-3\\PS.stp", "PS", dest));
    EXPECT_EQ(dest, R.Form.OutputDir() + "/PS_Ada-03.stp");
}

// The solid's name selects the source text: Schwertstift and Kreuz read DimAn, Glocke reads DimSp,
// and another name such as Bolzen gives an empty text. In the result "=" is dropped, blanks become
// underscores and points become commas, so "DA=10.5 DB=8" turns into DA10,5_DB8. Only Kreuz takes
// over the N value.
TEST(CadOutDims, DimensionTextsOfSolids) {
    TCADOutForm f;
    TCadAdaptation a;
    a.DimAn = "DA=10.5 DB=8 L=40 C=1 N=4";
    a.DimSp = "DA=30 DB=20 L=15 T=2.5";
    EXPECT_EQ(f.GetDimsFromAda(&a, "Schwertstift"), "DA10,5_DB8_L40_C1");
    EXPECT_EQ(f.GetDimsFromAda(&a, "Kreuz"), "DA10,5_DB8_L40_C1_N4");
    EXPECT_EQ(f.GetDimsFromAda(&a, "Glocke"), "DA30_DB20_L15_T2,5");
    EXPECT_EQ(f.GetDimsFromAda(&a, "Bolzen"), "");
}
} // namespace
