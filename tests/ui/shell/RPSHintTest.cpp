// The adaptation hint with its placement and timer, the printout of the table and the
// coordinate analysis.
#include <algorithm>

#include "RPSTestRig.h"
#include "RtlStrings.h"

namespace RPSTest {
namespace {

using Hint = TRPSRig;

// Copies the list into a vector, so that a test compares all lines with one EXPECT_EQ and a
// failure prints both sides.
L Lines(const TStringList& S) {
    L r;
    for (int i = 0; i < S.Count(); ++i) {
        r.push_back(S[i]);
    }
    return r;
}

// A standard adaptation without clamp whose enumeration values all have names.
TAdaptation& Standard(TAdaptation& A) {
    // The negative length is there on purpose: the hint writes its minus twice, the printout once.
    A.DimAn = "DA20 L-5";
    A.Spanner = AdaptationObjects::clNone;
    A.VerstellXY = vxyNone;
    A.VerstellZ = vzNone;
    A.DrehSchwenk = vrNone;
    A.Abst = abstShimStd;
    A.Pass = psMax;
    return A;
}

TEST_F(Hint, LinesOfAStandardAdaptation) {
    // Names with an entry appear as their display text, the others as the enumeration name, so one
    // expected text covers both ways.
    Host.Texts = {{"dirZP", "+Z"}, {"anBmB", "Bolzen"}, {"pfQv40D", "Qv40"}};
    TAdaptation& a = Standard(Add("P1", 1, -2, 3));
    a.ParentAda = 2;
    a.KPF3 = pfQv40D;
    a.SonderLG = a.KanR = true;
    TStringList l;
    // The flag asks for the long form. It adds the coordinate line and the profile line, which the
    // second call with false leaves out. A minus is doubled in the hint: Y -2 reads "Y=--2" and
    // L-5 reads "L--5".
    Form.BuildHintLines(a, true, l);
    EXPECT_EQ(Lines(l),
              (L{"[1] P1", "X=1 Y=--2 Z=3 Dir=+Z U=0 V=0 W=1 ",
                 ".2 pfUndefined pfUndefined Qv40 pfUndefined", "Bolzen DA20 L--5",
                 "QFParams= VXY=vxyNone VZ=vzNone VR=vrNone VZP=\"\" DSP=\"\" "
                 "Abstbl=abstShimStd Passt.=psMax",
                 "Sonderlängen erlaubt", "Muss an Rahmen, Beliebige Verbindung", "Mergen"}));

    // The offset follows the dimensions without a blank ("L--5O5"), and a clamp adds a line of its
    // own. VBStumpf and YNotMerge only exchange words in the last lines.
    a.Offset = "5";
    a.Spanner = AdaptationObjects::clKnieh;
    a.DimSp = "V1";
    a.SpConn = cnStnd;
    a.RotSpanner = 90;
    a.VBStumpf = a.YNotMerge = true;
    // The list is emptied so that the comparison sees the lines of the second call alone.
    l.Clear();
    Form.BuildHintLines(a, false, l);
    EXPECT_EQ(Lines(l),
              (L{"[1] P1", "Bolzen DA20 L--5O5 ", "clKnieh V1 cnStnd R90 ",
                 "QFParams= VXY=vxyNone VZ=vzNone VR=vrNone VZP=\"\" DSP=\"\" "
                 "Abstbl=abstShimStd Passt.=psMax",
                 "Sonderlängen erlaubt", "Muss an Rahmen, Stumpfe Verbindung", "Nicht mergen"}));
}

TEST_F(Hint, LinesOfAnInactiveFixedAndOfAnIndividualAdaptation) {
    TAdaptation& a = Standard(Add("F"));
    a.SetStatus(astOk);
    a.TryFix();
    a.SetAktiv(false);
    a.FixBuild.SetAsString("X1 Y2 Z3 Dir=ZP");
    // Makes sure that the text was accepted as a fixed build; otherwise the missing "FIX:" line
    // would be reported as an error of the hint.
    ASSERT_NE(a.FixBuild.Mode(), TFixBuild::fixNone);
    TStringList l;
    Form.BuildHintLines(a, true, l);
    const L got = Lines(l);
    // The first four entries are read by index below, so a shorter result has to end the test
    // here.
    ASSERT_GE(got.size(), 4u);
    // The warnings come before the title line, the inactive state ahead of the fixed one. The
    // fixed build appears directly under the title and once more further down as "Fix:".
    EXPECT_EQ((L{got[0], got[1], got[2], got[3]}),
              (L{"NICHT AKTIV !", "FIXIERT !", "[1] F", "FIX: X1 Y2 Z3 Dir=ZP"}));
    EXPECT_NE(std::find(got.begin(), got.end(), "Fix: X1 Y2 Z3 Dir=ZP"), got.end());

    TAdaptation& b = Add("I");
    b.IsRovedid = true;
    // Each part names its parent by index in the eighth field: N2 hangs on N1, N3 on N2. Every
    // level indents by two blanks. N3 has no dimensions and therefore ends with the blank behind
    // its caption.
    b.IndiSL.SetText("N1;pfQv40D;997;L10;;;;-1;-1;;;\n"
                     "N2;pfQv40D;Platte;D5;;;;0;-1;;;\n"
                     "N3;pfQv40D;120;;;;;1;-1;;;");
    l.Clear();
    Form.BuildHintLines(b, false, l);
    EXPECT_EQ(Lines(l),
              (L{"[2] I", "Individuell", "|_ N1 pfQv40D " + GetIndiKindCaption(997) + " L10",
                 "  |_ N2 pfQv40D Platte D5", "    |_ N3 pfQv40D " + GetIndiKindCaption(120) + " ",
                 "keine Sonderlängen", "Muss nicht an Rahmen, Beliebige Verbindung", "Mergen"}));
}

// The toolbox takes 300 of the 1920 pixels. The window goes to its left, 20 below the cursor: 200
// gives a top of 220.
TEST_F(Hint, WindowGrowsWithItsLinesAndIsPlacedBesideTheToolbox) {
    Standard(Add("P1"));
    TAdaptation& b = Standard(Add(std::string(40, 'x')));
    b.SetAktiv(false);
    Form.RebuildRPSAdaGrid();
    Host.CursorX = 100;
    Host.CursorY = 200;
    Form.ShowRPSHint(nullptr, "AdaGrid", 1, false);
    const TRPSHintWindow& w = Form.HintWindow();
    EXPECT_TRUE(w.Visible);
    EXPECT_EQ(w.Lines.Count(), 6);
    EXPECT_EQ(w.Lines[0], " [1] P1");
    // The height is a fixed 24 plus 17 for each of the six lines, 126 in all; the width is 7 for
    // each character of the longest line, 609 for 87 characters.
    EXPECT_EQ(w.Height, 24 + 6 * 17);
    EXPECT_EQ(w.Width, 7 * 87) << "the longest line, the variant line";
    EXPECT_EQ(w.Left, 1920 - 300 - 100) << "placed before it was filled";
    EXPECT_EQ(w.Top, 220);
    EXPECT_EQ(Form.RHint(), 1);
    EXPECT_TRUE(Form.HintTimerEnabled());
    EXPECT_EQ(Host.TimerMs, 2000);

    // A move of 5 in both directions still counts as resting, so the new row changes the text but
    // not the place. The move to 120 is large enough, and the window is then placed with its real
    // width instead of the initial 100.
    Host.CursorX = 105;
    Host.CursorY = 195;
    Form.ShowRPSHint(nullptr, "bRPS02", 0, false); // the navigator button's number is its row
    EXPECT_EQ(Form.RHint(), 2);
    EXPECT_EQ(w.Lines[0], " NICHT AKTIV !");
    EXPECT_EQ(w.Left, 1920 - 300 - 100) << "not moved: the old place";
    Host.CursorX = 120;
    Form.ShowRPSHint(nullptr, "BRPS02", 0, false);
    EXPECT_EQ(w.Left, 1920 - 300 - w.Width) << "moved: placed again";
}

// The timer checks the cursor every 2000 ms and hides the window only at a tick, not at the moment
// the cursor moves.
TEST_F(Hint, StaysWhileTheCursorRestsAndHidesWhenItLeaves) {
    Standard(Add("P1"));
    Standard(Add("P2"));
    Form.RebuildRPSAdaGrid();
    Host.CursorX = 100;
    Host.CursorY = 100;
    Form.ShowRPSHint(nullptr, "AdaGrid", 1, true);
    const std::string before = Form.HintWindow().Lines.Text();
    // Four pixels away from the place where the hint was shown is within the tolerance, so two
    // ticks pass without hiding it.
    Host.CursorX = 104;
    Host.CursorY = 96;
    Form.ShowRPSHint(nullptr, "AdaGrid", 1, false);
    EXPECT_EQ(Form.HintWindow().Lines.Text(), before) << "same row, unmoved: unchanged";
    Host.Advance(4000);
    EXPECT_TRUE(Form.HintWindow().Visible) << "resting keeps it";
    EXPECT_TRUE(Form.HintTimerEnabled());

    Host.CursorX = 130;
    // One millisecond before the tick the window is still there although the cursor has left.
    Host.Advance(1999);
    EXPECT_TRUE(Form.HintWindow().Visible);
    Host.Advance(1);
    EXPECT_FALSE(Form.HintWindow().Visible) << "hidden at the next tick";
    EXPECT_FALSE(Form.HintTimerEnabled());
}

TEST_F(Hint, RefusedSendersAndRowsHideIt) {
    Standard(Add("P1"));
    Add("ohne").Anlage = anUndefined;
    Form.RebuildRPSAdaGrid();
    struct TCase {
        const char* Sender;
        int Row;
        bool Shown;
    };
    // Row 1 is the only one with a rest type; row 2 has none, row 3 does not exist and row 0 is
    // the heading. Grid names must match in case, the navigator buttons need not. A button uses
    // the number in its name and ignores the row passed in, which is why "bRPS03" with row 1 is
    // refused.
    const TCase cases[] = {
        {"AdaGrid", 1, true},    {"clbActive", 1, true}, {"DgRPSState", 1, true},
        {"pnAdaRefId", 1, true}, {"bRPS01", 0, true},    {"brps01", 0, true},
        {"adagrid", 1, false},   {"Memo1", 1, false},    {"AdaGrid", 2, false},
        {"AdaGrid", 3, false},   {"AdaGrid", 0, false},  {"bRPS03", 1, false},
    };
    for (const TCase& c : cases) {
        // An unknown sender hides the window, so no case inherits a visible hint. The cursor is
        // then moved by 50, beyond the resting tolerance.
        Form.ShowRPSHint(nullptr, "Other", 0, false);
        Host.CursorX += 50;
        Form.ShowRPSHint(nullptr, c.Sender, c.Row, false);
        EXPECT_EQ(Form.HintWindow().Visible, c.Shown) << c.Sender << " " << c.Row;
        EXPECT_EQ(Form.RHint(), c.Shown ? 1 : -1) << c.Sender << " " << c.Row;
        EXPECT_TRUE(Form.HintTimerEnabled()) << "always left running";
    }
}

// ---- printout ----

TEST_F(Hint, PrintoutLinesWithAndWithoutRestType) {
    // The first adaptation is printed in full. The second has no rest type and loses its position,
    // coordinate and dimension lines, but its frame flag and its fixed build still appear.
    Host.Texts = {{"dirZP", "+Z"}};
    TAdaptation& a = Standard(Add("P1", 1, 2, 3));
    a.KPX = 5;
    a.KPF2 = pfQv40D;
    a.SonderLG = a.YNotMerge = true;
    a.SetOptions("VR3");
    TAdaptation& b = Add("ohne");
    b.Anlage = anUndefined;
    b.KanR = true;
    b.FixBuild.SetAsString("Quader1");
    const auto pages = Form.PrintPages();
    ASSERT_EQ(pages.size(), 1u);
    // Each line of an adaptation is indented by eleven blanks, even an otherwise empty one such as
    // that of missing options.
    const std::string p(11, ' ');
    EXPECT_EQ(pages[0], (std::vector<std::string>{
                            p + "Position 1 P1 Aktiv=True Fixiert=False",
                            p + "X1 Y2 Z3 U0 V0 W1 D=+Z",
                            p + ". 0 pfUndefined pfUndefined pfQv40D pfUndefined",
                            p + "anBmB DA20 L-5",
                            p + "KPX5 Abstbl=abstShimStd Passt.=psMax",
                            p + "Stirnada=staCenter RZ=0 Kupplung=cplUndefined RZ=0 KSZ=0",
                            p + "Sonderlängen Nicht in Y verschmelzen ",
                            p + "VR3",
                            p,
                            p + "Muss an Rahmen ",
                            p + "Fix an Quader1",
                            p,
                            p + "\n",
                        }));
}

TEST_F(Hint, PrintoutPagesHoldFiftyNineLines) {
    // Sixty adaptations of eight lines and the closing line feed make 481 lines: eight full pages
    // with 472 lines and a ninth with 9.
    for (int i = 0; i < 60; ++i) {
        Standard(Add("P"));
    }
    const auto pages = Form.PrintPages();
    size_t total = 0;
    for (size_t i = 0; i + 1 < pages.size(); ++i) {
        EXPECT_EQ(pages[i].size(), 59u) << "page " << i;
        total += pages[i].size();
    }
    total += pages.back().size();
    EXPECT_EQ(total, 60u * 8 + 1) << "eight lines each and the closing line feed";
    // Adding 58 before the division rounds up: 539 / 59 gives 9.
    EXPECT_EQ(pages.size(), (60u * 8 + 1 + 58) / 59);
}

// ---- coordinate analysis ----

TRPSPoint Pt(double X, double Y, double Z, int Raster = 25, TDir Dir = dirZP) {
    // A point without rest type takes no part in the analysis, so the helper sets HasRest and the
    // cases switch it off where they need to.
    TRPSPoint p;
    p.HasRest = true;
    p.X = X;
    p.Y = Y;
    p.Z = Z;
    p.Raster = Raster;
    p.Dir = Dir;
    return p;
}

TEST_F(Hint, CoordinateAnalysisFindings) {
    auto mirrored = [](double Y, bool Fix) {
        TRPSPoint p = Pt(5, Y, 0);
        p.Mirrored = true;
        p.FixBuild = Fix;
        return p;
    };
    auto inactive = [](TRPSPoint P) {
        P.Aktiv = false;
        return P;
    };
    auto fixed = [](TRPSPoint P) {
        P.FixBuild = true;
        return P;
    };
    auto noRest = [](TRPSPoint P) {
        P.HasRest = false;
        return P;
    };
    struct TCase {
        const char* What;
        std::vector<TRPSPoint> Points;
        L Findings;
    };
    // The distance counts for each axis on its own: (0,10,0) and (20,30,0) are neighbours at
    // raster 25 though they lie about 28.3 apart. The limit belongs to the range and is the mean
    // of both rasters, (40 + 25) / 2 = 32.5. For the mirror plane it is half the raster, so 12.5
    // is reported and 13 is not. An earlier point at the origin is no partner, hence the Y of 10
    // in the distance cases.
    const TCase cases[] = {
        {"identical", {Pt(1, 2, 3), Pt(1, 2, 3)}, {"RPS-01: identisch mit Pos. 0"}},
        {"identical, other direction",
         {Pt(1, 2, 3), Pt(1, 2, 3, 25, dirXP)},
         {"RPS-01: identisch mit Pos. 0, andere Anlagerichtung: dirXP/dirZP"}},
        {"neighbours", {Pt(0, 10, 0), Pt(20, 30, 0)}, {"RPS-01: benachbart mit Pos. 0"}},
        {"at the limit", {Pt(0, 10, 0), Pt(25, 10, 0)}, {"RPS-01: benachbart mit Pos. 0"}},
        {"beyond the limit", {Pt(0, 10, 0), Pt(26, 10, 0)}, {}},
        {"mixed rasters",
         {Pt(0, 10, 0, 40), Pt(32.5, 10, 0, 25)},
         {"RPS-01: benachbart mit Pos. 0"}},
        {"mirrored at 12", {mirrored(12, false)}, {"RPS-00: Y0-gespiegelt"}},
        {"mirrored at -12.5", {mirrored(-12.5, false)}, {"RPS-00: Y0-gespiegelt"}},
        {"mirrored at 13", {mirrored(13, false)}, {}},
        {"mirrored, fixed build", {mirrored(0, true)}, {}},
        {"inactive partner",
         {Pt(1, 2, 3), inactive(Pt(1, 2, 3))},
         {"RPS-01: nicht aktiv, identisch mit Pos. 0, nicht aktiv"}},
        {"fixed build", {Pt(1, 2, 3), fixed(Pt(1, 2, 3))}, {}},
        {"no rest type", {noRest(Pt(1, 2, 3)), Pt(1, 2, 3)}, {}},
        {"origin first", {Pt(0, 0, 0), Pt(5, 0, 0)}, {}},
        {"origin later", {Pt(5, 0, 0), Pt(0, 0, 0)}, {"RPS-01: benachbart mit Pos. 0"}},
        {"three", {Pt(0, 0, 1), Pt(100, 0, 0), Pt(0, 0, 1)}, {"RPS-02: identisch mit Pos. 0"}},
    };
    for (const TCase& c : cases) {
        TStringList l;
        TRPSForm::AnalysePoints(c.Points, l);
        EXPECT_EQ(Lines(l), c.Findings) << c.What;
    }
}

TEST_F(Hint, CoordinateAnalysisSendsItsWarnings) {
    Model.Profile = pfQv25D;
    Standard(Add("A", 1, 2, 3));
    Standard(Add("B", 1, 2, 3));
    // Both logs are emptied, so that the messages from adding the two points do not mix with those
    // of the analysis.
    Tickets.Take();
    Host.Take();
    Form.DoKoordinatenAnalyse();
    EXPECT_EQ(Lines(Form.Memo1()), L{"RPS-01: identisch mit Pos. 0"});
    // The section is cleared first, then a general warning is sent, then one for each finding.
    EXPECT_EQ(Tickets.Take(),
              (L{"cmd.AddToInfo Section=\"RPS\" InfoStr=\"\"",
                 "statWarning Section=\"RPS\" Message=\"Warnung durch Koordinaten-Analyse!\"",
                 "statWarning Section=\"RPS\" Message=\"RPS-01: identisch mit Pos. 0\""}));
    EXPECT_EQ(Host.Take(), L{"Info.RestorePanels"});

    // With the points 199 apart nothing is found, and only the clearing message is sent. It has to
    // come even then, or the warnings of the previous run would remain.
    Model.Adaptations().Items(1).X = "200";
    Form.DoKoordinatenAnalyse();
    EXPECT_TRUE(Form.Memo1().Count() == 0);
    EXPECT_EQ(Tickets.Take(), L{"cmd.AddToInfo Section=\"RPS\" InfoStr=\"\""});
}

// VerstellZ is still vzNone from Standard, so its "VZ=" entry is missing from the line, while the
// two set variants appear beside the spacer and the fit.
TEST_F(Hint, PrintoutNamesTheSetVariantsOnly) {
    TAdaptation& a = Standard(Add("P1", 1, 2, 3));
    a.QFParams = "FX+3V2";
    a.VerstellXY = vxyFSX;
    a.DrehSchwenk = vrKugel;
    const auto pages = Form.PrintPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::string p(11, ' ');
    EXPECT_NE(
        std::find(pages[0].begin(), pages[0].end(),
                  p + "QFParams=FX+3V2 VXY=vxyFSX VR=vrKugel Abstbl=abstShimStd Passt.=psMax"),
        pages[0].end());
}

} // namespace
} // namespace RPSTest
