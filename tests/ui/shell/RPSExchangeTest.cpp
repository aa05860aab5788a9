// Reference points in and out of the adaptation table: header and profile rules, import lines
// and their keyword table, the BOS conversion, the coordinate update and the ".rps" report.
#include <algorithm>

#include "QvTestSupport.h"
#include "RPSTestRig.h"
#include "RtlStrings.h"

namespace RPSTest {
namespace {

using Import = TRPSRig;

// The errors of reading the lines under a header line (none: no header).
L ReadLines(TRPSForm& Form, const std::string& Text) {
    // The text is split into lines, and TakeImportHeader removes a leading "System ..." line
    // before ReadImportLines sees the rest. Error numbers therefore count from the first line
    // after the header: with "System Qv;Raster 25" on top, a bad second file line is reported as
    // "Zeile 01".
    TStringList lines;
    lines.SetText(Text);
    TRPSImportHeader header;
    TRPSForm::TakeImportHeader(lines, header);
    TStringList errors;
    Form.ReadImportLines(lines, header, false, errors);
    L r;
    for (int i = 0; i < errors.Count(); ++i) {
        r.push_back(errors[i]);
    }
    return r;
}

// A complete point line: twelve fields separated by semicolons, "-" for no options, and a
// description behind the bar. It brings no error of its own, so a failure in the header test can
// only come from the header.
const char* const Line = "Qv;25;BMB;1;2;3;0;0;1;clNone;-;Name|Beschreibung";

// Before differs from the expected result wherever a profile has to be set, and equals it where
// the old one has to stay. "Raster 16" for Qv and "Raster 50" for KB name no base profile and
// leave the model alone. System CAD and a missing header both end at pfQv40D, whatever raster CAD
// names.
TEST_F(Import, HeaderSetsTheBaseProfile) {
    struct TCase {
        const char* Header;
        TProfil Before, After;
    };
    const TCase cases[] = {
        {"System Qv; Raster 25;;", pfKB40D, pfQv25D},
        {"system Qv\xC2\xA0;raster 50", pfKB40D, pfQv50D},
        {"System Qv;Raster 16", pfKB40D, pfKB40D},
        {"System KB;Raster 40", pfQv25D, pfKB40D},
        {"System KB;Raster 50", pfQv25D, pfQv25D},
        {"System QEM;Raster 50", pfQv25D, pfQEM50D},
        {"System CAD;Raster 25", pfQv25D, pfQv40D},
        {"", pfQv25D, pfQv40D},
    };
    for (const TCase& c : cases) {
        Model.Profile = c.Before;
        // Without a header the text must begin with the point itself; a leading line break would
        // put an empty line in front of it.
        const std::string text = *c.Header ? std::string(c.Header) + "\n" + Line : Line;
        EXPECT_TRUE(ReadLines(Form, text).empty()) << c.Header;
        EXPECT_EQ(Model.Profile, c.After) << c.Header;
    }
    // The model is not cleared between the cases, so it holds one point for each of the eight. A
    // header taken for a point would raise the count.
    EXPECT_EQ(Model.Adaptations().Count(), 8) << "the header is no point";
}

TEST_F(Import, LinesWithTooFewFieldsAreRefused) {
    // The second line carries enough values in total but has its bar behind the third field, so
    // the coordinates are not in the left part. The third line lacks the name field.
    const L errors = ReadLines(Form, "a;b;c\n"
                                     "Qv;25;BMB;1;2;3;0;0;1;clNone;;Name\n"
                                     "Qv;25;BMB|1;2;3;0;0;1;clNone;-;Name\n"
                                     "Qv;25;BMB;1;2;3;0;0;1;clNone;KA|Desc<<x");
    // All three lines are reported, but a report does not mean that the line was dropped: the
    // third one still creates its adaptation.
    EXPECT_EQ(errors, (L{"Zeile 01: Nicht genügend Parameter (Soll=12): 3",
                         "Zeile 02: Nicht genügend Parameter (Soll=12): 12",
                         "Zeile 03: Nicht genügend Parameter (Soll=12): 11"}));
    // The assertion stops the test before Items(0) is read from an empty list. The name is built
    // from the keyword "BMB" and the description "Desc"; the text from "<<" on does not get into
    // it.
    ASSERT_EQ(Model.Adaptations().Count(), 1) << "eleven fields are enough";
    EXPECT_EQ(Model.Adaptations().Items(0).Bez, "BMB Desc");
}

// Field2 is the third field of the line, Right the text behind the bar. Some keywords stand for an
// article number, others for a rest type with default dimensions. Dimensions written behind the
// keyword replace the defaults: "Bolzen DA1" gives "DA1", plain "Bolzen" gives "DA20 DB10 L20 X1".
TEST_F(Import, KeywordsGiveRestTypeAndDimensions) {
    struct TCase {
        const char* Sys;
        const char* Field2;
        const char* Options;
        const char* Right;
        TAnlage Anlage;
        const char* DimAn;
        const char* Offset;
        const char* Bez;
    };
    // System and options add to the dimensions: "FL" gets V3 under KB and V10 under Qv with KA,
    // while "anFlach 20" without either stays "20". A decimal comma becomes a point in DimAn
    // ("DA5,5" to "DA5.5") but stays in Offset ("2,5"). Upper and lower case of keywords and
    // options make no difference.
    const TCase cases[] = {
        {"Qv", "STD", "-", "", anPkt, "N100001", "", "n"},
        {"Qv", "pt", "-", "d<<MD=5", anPkt, "N100002", "5", "n"},
        {"Qv", "anPkt", "-", "d", anPkt, "N100002", "", "n"},
        {"Qv", "PT2", "-", "d<<MD=2,5 Z", anDopKu, "N100003", "2,5", "n MD=2,5 Z"},
        {"Qv", "cir", "-", "", anBoB, "DA10 DB10 L40", "", "n"},
        {"Qv", "SLT", "-", "", anBoB, "DA10 DB10 L40", "", "n"},
        {"Qv", "CL", "-", "", anPkt, "N100004", "", "n"},
        {"Qv", "MBS", "-", "", anPkt, "N100005 V0", "", "n"},
        {"Qv", "BOB", "-", "", anBoB, "DA10 DB10 L20 X1", "", "n"},
        {"Qv", "anBoB DA5,5", "-", "", anBoB, "DA5.5", "", "n"},
        {"Qv", "bmb", "-", "", anBmB, "DA20 DB10 L20 X1", "", "n"},
        {"KB", "FL 20,5", "-", "", anFlach, "20.5 V3", "", "n"},
        {"Qv", "FL 20", "ka", "", anFlach, "20 V10", "", "n"},
        {"Qv", "anFlach 20", "-", "", anFlach, "20", "", "n"},
        {"KB", "Schwert 3", "-", "", anRhomb, "3 V3", "", "n"},
        {"Qv", "SCHWERT 3", "KA", "", anRhomb, "3 V10 X1 F2", "", "n"},
        {"Qv", "Kreuz 4", "-", "", anCross, "4", "", "n"},
        {"Qv", "N123456", "-", "", anBoB, "N123456", "", "n"},
        {"Qv", "Bolzen DA1", "-", "", anBmB, "DA1", "", "n"},
        {"Qv", "Bolzen", "-", "", anBmB, "DA20 DB10 L20 X1", "", "n"},
    };
    for (const TCase& c : cases) {
        // Each case needs an empty table, because the checks below read the first item only.
        Model.Adaptations().Clear();
        // The name field is "n" throughout, so a longer Bez shows what the keyword added to it.
        // Only PT2 does so here, with the text behind "<<": "n MD=2,5 Z".
        const std::string line = SafeFormat("%s;25;%s;1;2;3;0;0;1;clNone;%s;n|%s",
                                            {c.Sys, c.Field2, c.Options, c.Right});
        EXPECT_TRUE(ReadLines(Form, line).empty()) << line;
        ASSERT_EQ(Model.Adaptations().Count(), 1) << line;
        const TAdaptation& a = Model.Adaptations().Items(0);
        EXPECT_EQ(a.Anlage, c.Anlage) << line;
        EXPECT_EQ(a.DimAn, c.DimAn) << line;
        EXPECT_EQ(a.Offset, c.Offset) << line;
        EXPECT_EQ(a.Bez, c.Bez) << line;
    }
}

// With an empty name field the name comes from the first word of the keyword field, without its
// dimension "3", and from the trimmed description up to "<<".
TEST_F(Import, NameFallsBackToKeywordAndDescription) {
    ReadLines(Form, "Qv;25;Schwert 3;1;2;3;0;0;1;clNone;-;| Haltepunkt <<MD=1");
    EXPECT_EQ(Model.Adaptations().Items(0).Bez, "Schwert Haltepunkt");
}

// KPF3 is the profile of the single line and is set only where it departs from the header. Equal
// system and raster leave pfUndefined, as does a pair without a profile such as Qv 16. The system
// of a line is compared with regard to case: "qv" is not "Qv" and ends at pfQEM25D. Under a CAD
// header the KB 40 line sets no cross profile.
TEST_F(Import, CrossProfileWhenRasterOrSystemDiffersFromTheHeader) {
    struct TCase {
        const char* Header;
        const char* Sys;
        int Raster;
        TProfil KPF3;
    };
    // KB with raster 50 becomes pfQEM50D here, whereas the same pair in a header leaves the base
    // profile unchanged. The two mappings must not be merged without regard to that.
    const TCase cases[] = {
        {"System Qv;Raster 25", "Qv", 25, pfUndefined},
        {"System Qv;Raster 25", "Qv", 40, pfQv40D},
        {"System Qv;Raster 25", "KB", 25, pfKB25D},
        {"System Qv;Raster 25", "QEM", 25, pfQEM25D},
        {"System Qv;Raster 25", "KB", 40, pfKB40D},
        {"System Qv;Raster 25", "KB", 50, pfQEM50D},
        {"System Qv;Raster 25", "Qv", 50, pfQv50D},
        {"System Qv;Raster 25", "Qv", 16, pfUndefined},
        {"System Qv;Raster 25", "qv", 25, pfQEM25D},
        {"System CAD;Raster 25", "KB", 40, pfUndefined},
    };
    for (const TCase& c : cases) {
        Model.Adaptations().Clear();
        // The header goes through the same text as the point, so the comparison uses what
        // TakeImportHeader has parsed and not a value set by hand.
        ReadLines(Form,
                  SafeFormat("%s\n%s;%d;BMB;1;2;3;0;0;1;clNone;-;n", {c.Header, c.Sys, c.Raster}));
        EXPECT_EQ(Model.Adaptations().Items(0).KPF3, c.KPF3)
            << c.Header << " " << c.Sys << c.Raster;
    }
}

// Options combine, and a pair can mean something other than its parts: "KS" gives vxyRSXY but "KS
// GP" gives vxy2D, "SB" gives abstShimPS with psNone but "PS SB" gives abstNone with psMax. The KB
// system and the CNC flag lead to the same values for "PS DS": KanR set, YNotMerge cleared and no
// swivel unit, although "DS" alone asks for one under Qv.
TEST_F(Import, OptionsAndSystemGiveTheAdjustments) {
    struct TCase {
        const char* Sys;
        const char* Options;
        bool CNC;
        TVerstellXY XY;
        TVerstellZ Z;
        TAbst Abst;
        TPass Pass;
        bool KanR, YNotMerge;
        TDrehSchwenk VR;
    };
    const TCase cases[] = {
        {"Qv", "-", false, vxyNone, vzNone, abstShimStd, psMax, false, true, vrUndefined},
        {"Qv", "ks", false, vxyRSXY, vzNone, abstShimStd, psMax, false, true, vrUndefined},
        {"Qv", "KS GP", false, vxy2D, vzNone, abstShimStd, psMax, false, true, vrUndefined},
        {"Qv", "SZ", false, vxyNone, vzSB2, abstShimStd, psMax, false, true, vrUndefined},
        {"Qv", "PS SB", false, vxyNone, vzNone, abstNone, psMax, false, true, vrUndefined},
        {"Qv", "SB", false, vxyNone, vzNone, abstShimPS, psNone, false, true, vrUndefined},
        {"Qv", "DS", false, vxyNone, vzNone, abstShimStd, psMax, false, true, vrSchwenkUnit},
        {"KB", "PS DS", false, vxyNone, vzNone, abstNone, psNone, true, false, vrUndefined},
        {"Qv", "PS DS", true, vxyNone, vzNone, abstNone, psNone, true, false, vrUndefined},
    };
    for (const TCase& c : cases) {
        Model.Adaptations().Clear();
        TStringList lines, errors;
        lines.Add(SafeFormat("%s;25;BMB;1;2;3;0;0;1;clKnieh V2;%s;n", {c.Sys, c.Options}));
        // The lines are passed directly with an empty header, because ReadLines above fixes the
        // CNC flag at false.
        Form.ReadImportLines(lines, {}, c.CNC, errors);
        const TAdaptation& a = Model.Adaptations().Items(0);
        const std::string what = std::string(c.Sys) + " " + c.Options + (c.CNC ? " CNC" : "");
        EXPECT_EQ(a.VerstellXY, c.XY) << what;
        EXPECT_EQ(a.VerstellZ, c.Z) << what;
        EXPECT_EQ(a.Abst, c.Abst) << what;
        EXPECT_EQ(a.Pass, c.Pass) << what;
        EXPECT_EQ(a.KanR, c.KanR) << what;
        EXPECT_EQ(a.YNotMerge, c.YNotMerge) << what;
        EXPECT_EQ(a.DrehSchwenk, c.VR) << what;
        // Only the KB system adds an option text. The CNC case, otherwise equal to the KB case,
        // must leave it empty.
        EXPECT_EQ(a.Options(), std::string(c.Sys) == "KB" ? "VR3" : "") << what;
        // From here on the values do not depend on the case. The clamp field "clKnieh V2" is split
        // at the blank into clamp and dimensions, and an imported point starts active, with
        // special lengths allowed and marked as changed.
        EXPECT_EQ(a.Spanner, AdaptationObjects::clKnieh);
        EXPECT_EQ(a.DimSp, "V2");
        EXPECT_EQ(a.SpConn, cnStnd);
        EXPECT_TRUE(a.Aktiv());
        EXPECT_TRUE(a.SonderLG);
        EXPECT_EQ(a.Status(), astChanged);
    }
}

// A bad direction vector is reported but does not keep the point out of the table, unlike a line
// with too few fields. The first vector (1 0 0) is valid, the second has length zero, and the
// third with W 0.9 has a direction but not unit length.
TEST_F(Import, ReadingCreatesActivatesAndGenerates) {
    // Creating the rig may have logged calls already. Emptying the log first makes front() below
    // the first call of the import itself.
    Host.Take();
    const L errors = ReadLines(Form, "Qv;25;BMB;1,5;-2;3;1;0;0;clUnbekannt;-;A\n"
                                     "Qv;25;BMB;1;2;3;0;0;0;clNone;-;B\n"
                                     "Qv;25;BMB;1;2;3;0;0;0,9;clNone;-;C");
    EXPECT_EQ(errors, (L{"Zeile 02: der Richtungsvektor (U0 V0 W0) ist ungültig",
                         "Zeile 03: der Richtungsvektor (U0 V0 W0.9) ist zu ungenau"}));
    ASSERT_EQ(Ids(), (std::vector<int>{1, 2, 3})) << "created in any case";
    const TAdaptation& a = Model.Adaptations().Items(0);
    // Coordinates are kept as strings, with the decimal comma of the file turned into a point:
    // "1,5" becomes "1.5". The sums here join texts and do not add numbers.
    EXPECT_EQ(a.X + " " + a.Y + " " + a.Z, "1.5 -2 3");
    EXPECT_EQ(a.Dir, dirXP);
    EXPECT_EQ(a.Spanner, AdaptationObjects::clNone) << "an unknown clamp name";
    EXPECT_EQ(Model.Adaptations().Items(2).W, "0.9");
    const L log = Host.Take();
    EXPECT_EQ(log.front(), "Toolbox.ShowAdaptationTab");
    // Exactly one entry is required, so a repeated call fails as much as a missing one. Its place
    // in the log is left open.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Generate 2"), 1);
    EXPECT_NE(std::find(Tickets.Sent.begin(), Tickets.Sent.end(),
                        "cmd.ActivateAdaptation 1 Delayed=False"),
              Tickets.Sent.end());
}

TEST_F(Import, ImportCommandShowsTheErrorBox) {
    TTempFolder tmp;
    // Each bad line takes a different way: "x;y" is dropped for its field count, the other is
    // created and reported for its zero vector. Both must end up in one message box.
    WriteTextFile(tmp / "p.csv", "System Qv;Raster 25\nx;y\nQv;25;BMB;1;2;3;0;0;0;clNone;-;B\n");
    Host.OpenFile = tmp / "p.csv";
    Form.bImportClick();
    EXPECT_EQ(Shown(), L{"Es sind Fehler aufgetreten:\r"
                         "Zeile 01: Nicht genügend Parameter (Soll=12): 2\r"
                         "Zeile 02: der Richtungsvektor (U0 V0 W0) ist ungültig"});
    EXPECT_EQ(Model.Profile, pfQv25D);
    EXPECT_EQ(Host.Take().front(), "OpenDialog /data") << "the data folder on first use";
    // An empty file name stands for a cancelled dialog. The log then holds the dialog alone, and
    // the command must be available again afterwards.
    Host.OpenFile.clear();
    Form.bImportClick();
    EXPECT_EQ(Host.Take(), L{"OpenDialog "});
    EXPECT_TRUE(Form.ImportEnabled());
}

// A byte order mark selects UTF-8; without one the bytes are read as Windows-1252, where DF is
// "ß". Both files must give the same name inside the program.
TEST_F(Import, ReadsWindows1252AndUtf8WithBom) {
    TTempFolder tmp;
    // The literal is split because a hex escape takes every hex digit that follows it: "\xDFe"
    // would be read as one escape and not as DF followed by the letter e.
    WriteTextFile(tmp / "ansi.csv", "Qv;25;BMB;1;2;3;0;0;1;clNone;-;Stra\xDF"
                                    "e\n");
    WriteTextFile(tmp / "utf8.csv", "\xEF\xBB\xBFQv;25;BMB;1;2;3;0;0;1;clNone;-;Stra\xC3\x9F"
                                    "e\n");
    for (const char* f : {"ansi.csv", "utf8.csv"}) {
        Model.Adaptations().Clear();
        Host.OpenFile = tmp / f;
        Form.bImportClick();
        ASSERT_EQ(Model.Adaptations().Count(), 1) << f;
        EXPECT_EQ(Model.Adaptations().Items(0).Bez, "Straße") << f;
    }
}

// With Shift held and text in the clipboard the command asks first. On Yes the text is written to
// ImportRPS.csv in the data folder, the CSV dialog gets that file, and the lines it returns are
// read like those of an import file.
TEST_F(Import, ClipboardWithShiftGoesThroughTheCsvDialog) {
    TTempFolder tmp;
    Host.Data = tmp.Path();
    Host.Shift = true;
    Host.Clipboard = "Punkt;Ä\n";
    Host.CsvLines = "Qv;25;BMB;1;2;3;0;0;1;clNone;-;N1";
    Hook.Answers = {IDYES};
    Form.bImportClick();
    const std::string file = tmp / "ImportRPS.csv";
    EXPECT_EQ(Shown(), L{"Soll der Text aus der Zwischenablage importiert werden ?\r\r"
                         "-------------\rPunkt;Ä\r\n-------------"});
    // The clipboard text is UTF-8 with "\n", the file has one byte C4 for "Ä" and "\r\n" at the
    // end of the line.
    EXPECT_EQ(ReadTextFile(file), "Punkt;\xC4\r\n") << "Windows-1252 at the file boundary";
    // The whole log is compared, so the order counts: the dialog has to deliver its lines before
    // the table is shown and generated.
    EXPECT_EQ(Host.Take(),
              (L{"Main.DockImport", "CsvImport " + file + " 0", "Toolbox.ShowAdaptationTab",
                 "Main.tbShift", "Generate 1", "Editor.Activate 1 True"}));
    // The lines from the dialog carry no header, which gives the same default profile as a file
    // without one.
    EXPECT_EQ(Model.Profile, pfQv40D);

    Hook.Answers = {IDNO};
    Host.OpenFile.clear();
    Form.bImportClick();
    EXPECT_EQ(Host.Take(), L{"OpenDialog "}) << "No: the file dialog";
}

// ---- BOS conversion ----

TEST_F(Import, BosPointsBecomeImportLines) {
    // PPRINT names the points that follow, until the next PPRINT; that is why the last GOTO is
    // called "B C D" as well. GOTO holds X, Y, Z, two further values and the direction. The two
    // further values have no field in an import line and move into the brackets of the
    // description.
    TStringList bos, lines;
    bos.SetText("$$ Kopf\n"
                "PPRINT  Punkt A  \n"
                "GOTO / 10.12345, 20, -30.5, 1.25, 2, 0, 0, 1\n"
                "PPRINT B;C|D\n"
                "GOTO / 1, 2, 3, 4, 5, 0|, 0;, 1\n"
                "GOTO /\n");
    TRPSForm::ConvertBos(bos, pfQv40D, lines);
    ASSERT_EQ(lines.Count(), 3);
    // Coordinates are rounded to three decimals, so 10.12345 becomes 10.123. The name stands both
    // in the name field and in the description.
    EXPECT_EQ(lines[0], "Qv;40;CIR;10.123;20;-30.5;0;0;1;clNone;-;Punkt A| Punkt A [ 1.25 2 ]");
    EXPECT_EQ(lines[1], "Qv;40;CIR;1;2;3;0 ;0 ;1;clNone;-;B C D| B C D [ 4 5 ]")
        << "no separator of the line inside a field";
    // A GOTO without values gives 0 for the first five numbers but leaves the direction fields
    // empty, so the import can report the missing direction.
    EXPECT_EQ(lines[2], "Qv;40;CIR;0;0;0;;;;clNone;-;B C D| B C D [ 0 0 ]") << "missing tokens";

    // System and raster of the lines come from the profile passed in, as the BOS text contains
    // neither.
    TStringList kb;
    TRPSForm::ConvertBos(bos, pfKB25D, kb);
    EXPECT_EQ(kb[0].substr(0, 10), "KB;25;CIR;");

    TStringList errors;
    // The converted lines go through the normal import, which proves that both sides agree on the
    // fields. The "0 " left by a replaced separator must still be read as zero, or the second
    // point would lose its direction dirZP.
    Form.ReadImportLines(lines, {}, false, errors);
    EXPECT_EQ(errors.Count(), 1) << "only the point without direction";
    ASSERT_EQ(Model.Adaptations().Count(), 3);
    EXPECT_EQ(Model.Adaptations().Items(1).Bez, "B C D");
    EXPECT_EQ(Model.Adaptations().Items(1).Dir, dirZP);
    const TAdaptation& a = Model.Adaptations().Items(0);
    EXPECT_EQ(a.Bez, "Punkt A");
    EXPECT_EQ(a.Anlage, anBoB);
    EXPECT_EQ(a.DimAn, "DA10 DB10 L40");
    EXPECT_EQ(a.X + " " + a.Y + " " + a.Z, "10.123 20 -30.5");
    EXPECT_EQ(a.Dir, dirZP);

    TStringList none;
    // A text without any GOTO raises eMinor instead of giving an empty result.
    none.SetText("PPRINT X\nFEDRAT 100\n");
    EXPECT_THROW(TRPSForm::ConvertBos(none, pfQv40D, lines), TRPSForm::eMinor);
}

// The extension is recognised in upper case as well. Shift is held, but the clipboard is empty and
// no question appears.
TEST_F(Import, BosFileWithShiftIsImported) {
    TTempFolder tmp;
    WriteTextFile(tmp / "p.BOS", "PPRINT P1\nGOTO / 1, 2, 3, 0, 0, 0, 0, 1\n");
    WriteTextFile(tmp / "empty.bos", "PPRINT P1\n");
    Host.Shift = true;
    Host.OpenFile = tmp / "p.BOS";
    Form.bImportClick();
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(Model.Adaptations().Count(), 1);
    EXPECT_EQ(Model.Adaptations().Items(0).Bez, "P1");
    EXPECT_EQ(Form.Memo1().Count(), 1);

    Host.OpenFile = tmp / "empty.bos";
    EXPECT_THROW(Form.bImportClick(), TRPSForm::eMinor);
    // The command is enabled again even though the conversion threw, and the point imported before
    // stays in the table.
    EXPECT_TRUE(Form.ImportEnabled());
    EXPECT_EQ(Model.Adaptations().Count(), 1);
}

// ---- coordinate update ----

TEST_F(Import, UpdateOverwritesByListPosition) {
    // The rest type is set to anPkt so that a change through the keyword "FL" of the first line
    // would show.
    TAdaptation& a = Add("A", 1, 1, 1);
    TAdaptation& b = Add("B", 2, 2, 2);
    a.Anlage = anPkt;
    TStringList lines, errors;
    // Line n belongs to the n-th adaptation. The second line has only five fields before its bar
    // and is skipped, yet it still uses up its position, so the third line does not slip onto B.
    lines.SetText("x;y;FL 3;10,5;20;30;1;0;0;Neu;Name\n"
                  "x;y;FL;1;2|3;4;5;6;7;8\n"
                  "x;y;CIR;7;8;9;0;1;0|Rest<<MD=1\n");
    Form.UpdateCoordinates(lines, errors);
    EXPECT_EQ(a.X + " " + a.Y + " " + a.Z, "10.5 20 30");
    // The three strings are joined: U "1", V "0" and W "0" give "100".
    EXPECT_EQ(a.U + a.V + a.W, "100");
    EXPECT_EQ(a.Dir, dirXP);
    EXPECT_EQ(a.Bez, "Neu;Name") << "the rest of the left part as it stands";
    EXPECT_EQ(a.Anlage, anPkt) << "rest type stays";
    EXPECT_EQ(b.X, "2") << "a short line leaves its adaptation alone";
    EXPECT_EQ(b.Bez, "B");
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors[0], "Zeile 02: Nicht genügend Parameter (Soll=12): 5");
    EXPECT_EQ(Model.Adaptations().Count(), 2) << "no adaptation for the third line";

    // Without a name the import rule applies here too: keyword without its dimension plus
    // description up to "<<", so "CIR 5" and "Rest" become "CIR Rest".
    lines.SetText("x;y;CIR 5;1;2;3;0;1;0|Rest<<MD=1");
    errors.Clear();
    Form.UpdateCoordinates(lines, errors);
    EXPECT_EQ(a.Bez, "CIR Rest");
    EXPECT_EQ(a.Dir, dirYP);
}

TEST_F(Import, UpdateCommandAsksFirst) {
    TTempFolder tmp;
    WriteTextFile(tmp / "u.csv", "x;y;CIR;7;8;9;0;0;1;N\nshort;line\n");
    Add("A");
    Add("B");
    Host.OpenFile = tmp / "u.csv";
    // On No nothing may be written, although the file has been chosen. Yes then runs the same
    // file, and its short second line does not keep the first from being applied.
    Hook.Answers = {IDNO};
    Form.bChangeImpClick();
    EXPECT_EQ(Shown(), L{"Achtung: die falls die Reihenfolge der RPS-Punkte vertauscht wurde, "
                         "muss die CSV-Datei umsortiert werden!\rAchtung: die RPS-Koordinaten "
                         "und Vektoren werden überschrieben, fortfahren?"});
    EXPECT_EQ(Model.Adaptations().Items(0).Bez, "A");
    Hook.Answers = {IDYES};
    Form.bChangeImpClick();
    EXPECT_EQ(Shown().back(),
              "Es sind Fehler aufgetreten:\rZeile 02: Nicht genügend Parameter (Soll=12): 2");
    EXPECT_EQ(Model.Adaptations().Items(0).Bez, "N");
    EXPECT_EQ(Model.Adaptations().Items(0).X, "7");
}

// ---- export ----

TEST_F(Import, ExportWritesTheReport) {
    // Only dirZP has a display text, so the report shows "+Z" for it and the plain enumeration
    // names elsewhere.
    Host.Texts = {{"dirZP", "+Z"}};
    TAdaptation& a = Add("Halter ä", 1, 2, 3);
    a.DimAn = "DA20 DB10 L20 X1";
    a.Spanner = AdaptationObjects::clKnieh;
    a.DimSp = "V1";
    a.SpConn = cnStnd;
    a.RotSpanner = 90;
    a.KPX = 1;
    a.KPZ = 2;
    a.QFParams = "Q";
    a.VerstellXY = vxyNone;
    a.VerstellZ = vzNone;
    a.DrehSchwenk = vrNone;
    a.Abst = abstShimStd;
    a.Pass = psMax;
    a.SonderLG = a.YNotMerge = true;
    a.KPF1 = pfQv40D;
    TAdaptation& b = Add("Indi");
    b.IsRovedid = true;
    b.Spanner = AdaptationObjects::clNone;
    // The eighth field of a part is the index of its parent: -1 for a root, 0 for a part attached
    // to the first one, which the report indents with "|_". A numeric kind such as 997 is written
    // as its caption, a text such as "Platte" as it stands.
    b.IndiSL.SetText("N1;pfQv40D;997;L10;;;;-1;-1;;;\nN2;pfQv40D;Platte;D5;;;;0;-1;;;");
    // An adaptation without rest type gets no position in the report, so only two positions are
    // expected below.
    Add("ohne").Anlage = anUndefined;

    TTempFolder tmp;
    Host.SaveFile = tmp / "out";
    Form.bExportClick();
    EXPECT_EQ(Host.Take(), L{"SaveDialog .rps"}) << "no project: only the extension";
    // The last line of each position holds its flags. SonderLG and YNotMerge give the ones in
    // "1;0;0;0;1;0;", IsRovedid the final one in "0;0;0;0;0;1;". The split "\xE4" is one
    // Windows-1252 byte.
    const std::string expected = ";Positionstabelle       16.12.2026;\n"
                                 ";\n"
                                 "Position 1;\n"
                                 "Halter \xE4;\n"
                                 "X=1 Y=2 Z=3 Dir=+Z;\n"
                                 "0 0 pfQv40D pfUndefined pfUndefined pfUndefined;\n"
                                 "anBmB;DA20 DB10 L20 X1;;\n"
                                 "clKnieh;V1;cnStnd;90;\n"
                                 "1;0;2;Q;;;vxyNone;vzNone;vrNone;;abstShimStd;psMax;\n"
                                 "1;0;0;0;1;0;\n"
                                 "Position 2;\n"
                                 "Indi;\n"
                                 "X=0 Y=0 Z=0 Dir=+Z;\n"
                                 "0 0 pfUndefined pfUndefined pfUndefined pfUndefined;\n"
                                 " N1 pfQv40D " +
                                 GetIndiKindCaption(997) +
                                 " L10;\n"
                                 "  |_ N2 pfQv40D Platte D5;\n"
                                 "0;0;0;0;0;1;\n";
    EXPECT_EQ(ReadTextFile(tmp / "out.csv"), expected) << "default extension csv";

    // The higher index goes first, because deleting item 0 would move the others down. What
    // remains has no rest type, so the report consists of its heading alone, and a given extension
    // is kept.
    Model.Adaptations().Delete(1);
    Model.Adaptations().Delete(0);
    Host.SaveFile = tmp / "only.rps";
    Form.bExportClick();
    EXPECT_EQ(ReadTextFile(tmp / "only.rps"), ";Positionstabelle       16.12.2026;\n;\n");
}

TEST_F(Import, KeywordArticlesFromTheKitTables) {
    TTempFolder tmp;
    WriteTextFile(
        tmp / "k.ini",
        "[KeywordArticles]\nSTD=N67660\nPT=N450903\nPT2=N92650\nCL=N450908\nMBS=N561934\n");
    TRPSKeywordArticles k;
    k.LoadFromFile(tmp / "k.ini");
    EXPECT_EQ(k.STD + k.PT + k.PT2 + k.CL + k.MBS, "N67660N450903N92650N450908N561934");
    // An article number is "N" followed by five or six digits. The values cover one digit too few,
    // one too many, a wrong letter in front and a letter among the digits.
    for (const char* bad : {"N1234", "N1234567", "X12345", "N12a45"}) {
        // The other four entries stay valid, so the exception can only come from STD.
        WriteTextFile(tmp / "b.ini", std::string("[KeywordArticles]\nSTD=") + bad +
                                         "\nPT=N450903\nPT2=N92650\nCL=N450908\nMBS=N561934\n");
        EXPECT_THROW(k.LoadFromFile(tmp / "b.ini"), TRPSKeywordArticles::eMinor) << bad;
    }
}

} // namespace
} // namespace RPSTest
