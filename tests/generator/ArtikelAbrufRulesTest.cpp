// The keyword rules: every class they name is registered, and one row of cases per kind of
// test with the class and the exact parameters the element is created from.
#include <gtest/gtest.h>

#include <algorithm>

#include "RtlClasses.h"
#include "StdGenTestSupport.h"

namespace {
// Walks the rule table once with a counter. Numbers must start at 1 and rise by one without gap or
// repeat, and each class name of a row must be found in the registry of TQvElement classes.
TEST(ArtikelAbrufRules, TheRowsInTheirOrderNameRegisteredClasses) {
    int expected = 1;
    for (const TArtikelRuleInfo& r : ArtikelRuleInfos()) {
        EXPECT_EQ(r.No, expected++) << "the rows in their order";
        for (const std::string& c : r.Classes) {
            // Starts as null for each name, so a class found for an earlier name cannot carry over
            // into this lookup.
            TArtikelAbruf::TClass cls = nullptr;
            EXPECT_TRUE(TSysClassMgr<TQvElement>::TryGetClass(c, cls))
                << "row " << r.No << ": " << c;
        }
    }
    // The counter ends one past the last row, so 190 means exactly 189 rows. A rule added or
    // removed needs this number changed too.
    EXPECT_EQ(expected, 190);
}

// Adds nothing to the shared fixture. The name of its own groups these tests as a suite apart from
// the plain TEST above.
class ArtikelAbrufRules_ : public TArtikelAbrufTest {};

// Runs each reference through Prepare and compares the chosen rule, the class name and the
// complete parameter text. A rule number may stand in several rows, because one rule can choose
// different classes: rule 22 gives TQvMesserPrisma, TQvPrismaClassic or TQvKleinprisma, depending
// on the description and the dimensions.
TEST_F(ArtikelAbrufRules_, ClassAndParametersByRow) {
    // Params is the exact text expected. For rule 5 the dimension 20x40x100 is read as height,
    // width and length and written as L100 B40 H20, followed by the profile and the description. A
    // rule may assign the values otherwise: rule 159 turns L80 B40 H25 into L25 B40 H80 and keeps
    // the source text in Par.
    struct TCase {
        int Rule;
        std::string Bez, ArtNr, Dim;
        TQvProfile Profil;
        std::string Cls, Params;
    } cases[] = {
        {1, "TQvOccPrimitive.Box", "", "", apNone, "TQvOccPrimitive",
         "Subtype=\"BOX\" Profil=apNone Bez=\"TQvOccPrimitive.Box\""},
        {5, " Quader\xC2\xA0", "", "20x40x100", apQv40D, "TQvQuaderMassiv",
         "L100 B40 H20 Profil=apQv40D Bez=\"Quader\xC2\xA0\""},
        {9, "RASTERGRUNDPLATTE", "", "", apQv25D, "TQvGrundplatteRP",
         "P\"apSW25Qv25D12.5\" Profil=apQv25D Bez=\"RASTERGRUNDPLATTE\""},
        {10, "GRUNDPLATTE P VJQ", "", "", apQv16D, "TQvDummy",
         "HT=1 Profil=apQv16D Bez=\"GRUNDPLATTE P VJQ\""},
        {10, "GRUNDPLATTE P XQJ", "", "", apQv25D, "TQvVjkAdapterPlatte25",
         "HT=2 Profil=apQv25D Bez=\"GRUNDPLATTE P XQJ\""},
        {22, "MESSERPRISMA 90° O. KUGELGEL.", "", "B30 L40", apNone, "TQvMesserPrisma",
         "W90 Par=\"B30 L40\" Profil=apNone Bez=\"MESSERPRISMA 90° O. KUGELGEL.\""},
        {22, "PRISMA 90° MIT KUGELGELENK", "", "40x40x30", apQv40D, "TQvPrismaClassic",
         "L30 B40 H40 W90 Profil=apQv40D Bez=\"PRISMA 90° MIT KUGELGELENK\""},
        {22, "Prisma 90°", "", "M6x20", apNone, "TQvKleinprisma",
         "Par=\"M6 X20\" W90 T1 Profil=apNone Bez=\"Prisma 90°\""},
        {32, "Gelenkstück", "", "", apNone, "TQvGelenk1D", "X1 Profil=apNone Bez=\"Gelenkstück\""},
        {38, "Roboter", "999002", "30", apNone, "TQvKinRobotFlex",
         "H30 N999002 XmlName=\"Fanuc-LRMate200iD\" Adapter=\"30\" Profil=apNone "
         "Bez=\"Roboter\""},
        {37, "Roboter", "999001", "", apNone, "TQvKinRobotDummy",
         "N999001 Profil=apNone Bez=\"Roboter\""},
        {38, "Roboter", "999011", "", apNone, "TQvKinRobotFlex",
         "N999011 XmlName=\"Fanuc-LRMate200iD\" Adapter=\"\" Profil=apNone Bez=\"Roboter\""},
        {189, "Roboter", "999012", "", apNone, "TQvElement",
         "N999012 Name=\"Roboter\" ArtNr=\"999012\" Profil=apNone Bez=\"Roboter\""},
        {40, "Scharnier für Schnellwechselkupplung", "", "", apQv25D, "TQvElement",
         "FlexDim=\"CX-25.5 CY0 CZ1 DX0 DY50 DZ39\" Profil=apQv25D "
         "Bez=\"Scharnier für Schnellwechselkupplung\""},
        {42, "HUBELEMENT", "", "20 H=30", apNone, "TQvHubelement",
         "L20 B20 H30 T0 H20 H=30 Profil=apNone Bez=\"HUBELEMENT\""},
        {49, "Schraubbock M. Feingewinde", "", "M24x1  H= 38- 50", apNone, "TQvKinSchraubbock",
         "D32 B24 H38-50 Par=\"M24 X1\" H= 38- 50 Profil=apNone "
         "Bez=\"Schraubbock M. Feingewinde\""},
        {51, "Adapter innen/außen", "", "", apNone, "TQvSBAdapter",
         "DA32 DB24 H8  Profil=apNone Bez=\"Adapter innen/außen\""},
        {69, "SENKRECHTSPANNER", "86492", "NWR1", apNone, "TQvKniehebel1",
         "N86492 Par=\"NWR1\" LA46 M6 HH37 LB30 BB41 LC100 HOR2 SCREW0 NWR1 Profil=apNone "
         "Bez=\"SENKRECHTSPANNER\""},
        {69, "SENKRECHTSPANNER", "88188", "", apNone, "TQvSpannerUnknown",
         "N88188 Profil=apNone Bez=\"SENKRECHTSPANNER\""},
        {71, "SCHUBSTANGENSPANNER", "89272", "", apNone, "TQvKniehebel2",
         "N89272 LA65 M8 HH30 LB96 BB60 LC100 SCREW0 Profil=apNone "
         "Bez=\"SCHUBSTANGENSPANNER\""},
        {94, "ARM EINSEITIG", "", "", apQv25D, "TQvMerovin",
         "TYP1 RRM25 Profil=apQv25D Bez=\"ARM EINSEITIG\""},
        {110, "Fuß", "", "", apNone, "TQvMerovin", "Profil=apNone Bez=\"Fuß\""},
        {117, "HAKENSPANNER GRUNDKÖRPER", "", "ABD15", apNone, "TQvHakenBase",
         "Par=\"ABD15\" DA50 L91 Profil=apNone Bez=\"HAKENSPANNER GRUNDKÖRPER\""},
        {117, "HAKENSPANNER GRUNDKÖRPER", "", "ABD25", apNone, "TQvHakenBase",
         "Par=\"ABD25\" DA65 L91 Profil=apNone Bez=\"HAKENSPANNER GRUNDKÖRPER\""},
        {129, "DATUM BUTTON SPACER", "", "5", apNone, "TQvZylinderAnlage",
         "DA13 DB13 L3 R90H5 Profil=apNone Bez=\"DATUM BUTTON SPACER\""},
        {135, "Meisterbockschraube", "98866", "", apNone, "TQvElement",
         "N98866 FlexDim=\"CX-8 CY-8 CZ-66 DX8 DY8 DZ23\" StackPlus=\"Z23\" Profil=apNone "
         "Bez=\"Meisterbockschraube\""},
        {137, "SPANNEINHEIT RASTERSCHELLE", "", "", apNone, "TQvUnit",
         "TYP11 Profil=apNone Bez=\"SPANNEINHEIT RASTERSCHELLE\""},
        {137, "SPANNEINHEIT KUGEL", "", "", apNone, "TQvUnit",
         "TYP2 Profil=apNone Bez=\"SPANNEINHEIT KUGEL\""},
        {137, "SPANNEINHEIT KOLBRIN", "", "", apNone, "TQvDummy",
         "Profil=apNone Bez=\"SPANNEINHEIT KOLBRIN\""},
        {148, "3", "", "D-5", apNone, "TQvPrismenblock", "Par=\"D-5\" Profil=apNone Bez=\"3\""},
        {148, "3", "", "L50 B30 H50 D5", apNone, "TQvOccDeltablock",
         "Par=\"L50 B30 H50 D5\" Profil=apNone Bez=\"3\""},
        {149, "4", "", "DA20 L30", apNone, "TQvOccCylinderCirc",
         "Par=\"DA20 L30\" Profil=apNone Bez=\"4\""},
        {159, "16", "", "L80 B40 H25", apNone, "TQvUnit",
         "L25 B40 H80 TYP11 Par=\"L80 B40 H25\" Profil=apNone Bez=\"16\""},
        {165, "122", "", "R100", apQv25D, "TQvGrundplatteRP",
         "Par=\"R100\" P\"apSW100Qv25D12.5\" Profil=apQv25D Bez=\"122\""},
        {179, "982", "", "", apNone, "TQvFreeStyleGroup", "FSGT=982 Profil=apNone Bez=\"982\""},
        {180, "991", "", "", apNone, "TQvFreeStyleGroupAda", "FSGT=991 Profil=apNone Bez=\"991\""},
        {185, "997 R1", "", "", apNone, "TQvRefPunkt", "997 R1 Profil=apNone Bez=\"997 R1\""},
        {188, "TCncBasis", "", "", apNone, "TCncBasis", "Profil=apNone Bez=\"TCncBasis\""},
        {189, "Irgendwas", "", "", apNone, "TQvElement",
         "Name=\"Irgendwas\" ArtNr=\"\" Profil=apNone Bez=\"Irgendwas\""},
    };
    for (const TCase& c : cases) {
        // The rule number alone does not identify a row, so a failure is reported with the
        // description, article number and dimension of its case.
        SCOPED_TRACE(c.Bez + " " + c.ArtNr + " " + c.Dim);
        // Prepare takes the article number before the description, while TCase lists the
        // description first. Both are strings, so a swapped pair would compile and simply choose
        // other rules.
        const TArtikelAbruf::TChoice ch = Prepare(c.ArtNr, c.Bez, c.Dim, c.Profil);
        EXPECT_EQ(ch.Rule, c.Rule);
        EXPECT_EQ(ch.ClassName, c.Cls);
        // Compared character by character, blanks included: the row of rule 51 expects two blanks
        // between H8 and Profil.
        EXPECT_EQ(ch.Params, c.Params);
    }
}

// All of these descriptions give the same class, TQvMerovin, so only the sub-class name tells them
// apart. STIRNADAPTER M is also the beginning of STIRNADAPTER MIT, yet the two must lead to
// different sub-parts, which a plain prefix match on the shorter text would not manage.
TEST_F(ArtikelAbrufRules_, MultiPartArmsNameTheirSubPart) {
    struct TCase {
        std::string Bez, Sub;
    } cases[] = {
        {"ARM EINSEITIG", "TQvMRArm"},
        {"Fuß", "TQvMRFuss"},
        {"STIRNADAPTER MIT", "TQvMRStAdaV"},
        {"STIRNADAPTER M", "TQvMRStAdaIV"},
        {"TRIVEX ADAPTER BOCK", "TQvMRAdaQvBock"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bez);
        const TArtikelAbruf::TChoice ch = Prepare("", c.Bez, "", apQv25D);
        EXPECT_EQ(ch.ClassName, "TQvMerovin");
        EXPECT_EQ(ch.SubClassName, c.Sub);
    }
}

// The steps build on each other: the first article writes one record, and the next two calls must
// leave the count as it is. The log is reached by reference and outlives a single call, so it is
// emptied before the first step and again at the end.
TEST_F(ArtikelAbrufRules_, ADifferingReadingIsLoggedOncePerArticle) {
    TStringList& log = ArtikelAbrufScanLog();
    log.Clear();
    // The parameters take L40 B30 H20 from 20x30x40, while the log record below holds a result of
    // 0 for item L from the same text. These two differing readings are what causes the record.
    EXPECT_EQ(Prepare("S1", "204", "20x30x40", apQv25D).Params,
              "L40 B30 H20 LL0 BB0 HH0 MM0 Profil=apQv25D Bez=\"204\"");
    // One record is ten lines: five for the reference, four for the item with its source and both
    // results, and a rule of 80 dashes. The source line shows the normalised dimension with its
    // closing bar, 20 X30 X40|, not the text as it was passed in.
    const std::vector<std::string> record = {"QvCP.ArtNr=S1",      "QvCP.Bez=204",
                                             "QvCP.Dim=20x30x40",  "QvCP.Profil=apQv25D",
                                             "QvCP.RasterMass=25", "Item=L",
                                             "Source=20 X30 X40|", "res=\"\"",
                                             "Result=\"0\"",       std::string(80, '-')};
    // Must stop the test when it fails: the loop below runs to the log's count and indexes record
    // with it, so a longer log would read past the end of the vector.
    ASSERT_EQ(log.Count(), static_cast<int>(record.size()));
    for (int i = 0; i < log.Count(); ++i) {
        EXPECT_EQ(log[i], record[i]);
    }
    // The same article in lower case and with other dimensions adds nothing, so the
    // once-per-article check ignores case and looks at the number, not at the dimension text.
    Prepare("s1", "204", "1x2x3", apQv25D);
    EXPECT_EQ(log.Count(), static_cast<int>(record.size())) << "once per article";
    // S2 has not been logged before, so the unchanged count can come only from its readings being
    // equal, not from the once-per-article rule.
    Prepare("S2", "204", "L1 B2 H3 M4", apQv25D);
    EXPECT_EQ(log.Count(), static_cast<int>(record.size())) << "equal readings are not logged";
    // Writes the log to its file and reads it back into a separate list, so the comparison covers
    // the file and not just the list in memory.
    SaveArtikelAbrufScanLog();
    TStringList saved;
    saved.LoadFromFile(ArtikelAbrufScanLogFileName());
    EXPECT_EQ(saved.Text(), log.Text());
    log.Clear();
}
} // namespace
