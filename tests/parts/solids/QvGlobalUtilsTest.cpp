// Pin and bolt rules, default dimension strings, hint texts and user visuals of articles.
#include <gtest/gtest.h>

#include <filesystem>

#include "QvGlobalUtils.h"
#include "RtlStrings.h"
#include "SysProject.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"

namespace {
namespace fs = std::filesystem;
using G = TGlobalUtils;

// Made-up articles, so the rules show which role they read.
class GlobalUtils : public testing::Test {
protected:
    // The article table is shared by the whole process, so it is emptied before the roles are
    // entered; an entry left by another test could otherwise satisfy an expectation here. The
    // numbers differ from role to role, which means a result such as "N202 V2" tells exactly which
    // role was read.
    void SetUp() override {
        DefaultArticles().Clear();
        // A role may hold a comma-separated list. The "nn" entries are kept as text by Set and
        // show up again in the crane eye hint below.
        const std::pair<const char*, const char*> roles[] = {
            {"CatalogueRest", "101"},
            {"KtrxPointRest", "102"},
            {"KtrxLineRest", "103"},
            {"KtrxFoot", "104"},
            {"KtrxRefRest", "105"},
            {"KtrxUnit", "106"},
            {"ToggleClampStandard", "201"},
            {"ToggleClampMedium", "202"},
            {"ToggleClampLarge", "203"},
            {"HoldDownClamp", "204"},
            {"StrapClamp", "205"},
            {"SuctionCup", "206"},
            {"ClampingLever", "207"},
            {"BushD6", "301"},
            {"BushD8", "302"},
            {"BushOther", "303"},
            {"MBS1", "401"},
            {"MBS2", "402"},
            {"MBS3", "403"},
            {"MBS4", "404"},
            {"MBS5", "405"},
            {"MBSShimAngle", "406"},
            {"FlatFeet", "501,502,503"},
            {"HighFeet", "504,505,506"},
            {"LoadBlockM10", "601"},
            {"LoadBlockM10FittingPieces", "611,612,613"},
            {"CraneEyeM12", "602"},
            {"CraneEyeM12FittingPieces", "621,nn,nn"},
            {"RingNut", "603"},
            {"RefBallFittingPieces", "631,632,633"}};
        for (const auto& [k, v] : roles) {
            DefaultArticles().Set(k, v);
        }
        // The hint text is global too and outlives a test, so it starts out blank.
        SetKonDimAnHint("");
    }
    // Leaves the shared table empty, so tests outside this fixture do not see the made-up numbers.
    void TearDown() override { DefaultArticles().Clear(); }
    // Cuts a hint at its carriage returns, the line separator of these texts. NextToken hands back
    // the first part and writes the remainder into the same string it reads from, so the loop ends
    // when nothing remains; an empty hint gives an empty vector.
    static std::vector<std::string> Lines(const std::string& S) {
        std::vector<std::string> res;
        std::string rest = S;
        while (!rest.empty()) {
            res.push_back(NextToken(rest, rest, '\r'));
        }
        return res;
    }
};

// X selects the pin kind only while Av is 0: X 9 gives zapfenStdHA with Av 0 but zapfenStd with Av
// 1. The pull pins X 3 and X 4 also need the plug flag and fall back to zapfenStd without it.
TEST_F(GlobalUtils, PinKindsByCode) {
    struct {
        int Av, X;
        bool Plug;
        TBolzenZapfen Want;
    } const cases[] = {
        {1, 1, true, zapfenStd},      {1, 9, false, zapfenStd},      {0, 0, false, zapfenStd},
        {0, 1, false, zapfenGruBo25}, {0, 2, false, zapfenRetract},  {0, 3, true, zapfenZiehZyl},
        {0, 3, false, zapfenStd},     {0, 4, true, zapfenZiehCone},  {0, 4, false, zapfenStd},
        {0, 5, true, zapfenStd},      {0, 7, false, zapfenGruBo40},  {0, 8, false, zapfenGruBo50},
        {0, 9, false, zapfenStdHA},   {0, 10, false, zapfenGruBo16}, {2, 11, true, zapfenStd}};
    for (const auto& c : cases) {
        EXPECT_EQ(G::GetZapfenTyp(c.Av, c.X, c.Plug), c.Want) << c.Av << " " << c.X;
    }
}

TEST_F(GlobalUtils, SizeTablesAtTheirBoundaries) {
    // The lower bound of a step belongs to the next one.
    const double dStd[][2] = {{5.99, 5}, {6, 6},     {11.99, 6}, {12, 8},
                              {22, 10},  {27.9, 10}, {28, 12}};
    // The general lookup with zapfenStd has to agree with the dedicated standard table, so both
    // are asked for the same size.
    for (const auto& c : dStd) {
        EXPECT_EQ(G::GetDZapfenStd(c[0]), c[1]) << c[0];
        EXPECT_EQ(G::GetDZapfen(c[0], zapfenStd), c[1]) << c[0];
    }
    // Pull pins treat their boundaries the other way round: the upper bound still belongs to the
    // smaller step. 12 gives 6 and 12.01 gives 8; 35 still gives 8 and 35.01 gives 12. Cylinder
    // and cone share these steps.
    const double dZieh[][2] = {{12, 6}, {12.01, 8}, {35, 8}, {35.01, 12}};
    for (const auto& c : dZieh) {
        EXPECT_EQ(G::GetDZapfen(c[0], zapfenZiehZyl), c[1]);
        EXPECT_EQ(G::GetDZapfen(c[0], zapfenZiehCone), c[1]);
    }
    // A ground bore pin has no size derived from the bore here, so the result is 0 rather than a
    // standard diameter.
    EXPECT_EQ(G::GetDZapfen(20, zapfenGruBo25), 0);
    // This table runs one step below the standard one: 22 gives 8 here, while GetDZapfenStd gives
    // 10 for it.
    EXPECT_EQ(G::GetDZapfenLg(21.9), 6);
    EXPECT_EQ(G::GetDZapfenLg(22), 8);
    const double lz[][2] = {{16.9, 7.5}, {17, 12}, {22, 15}, {28, 20}};
    for (const auto& c : lz) {
        EXPECT_EQ(G::GetLZapfen(c[0]), c[1]) << c[0];
    }
    // Columns are the nominal size, then the results of GetGewinde, GetDurchg and GetSenkung.
    // Sizes are matched exactly, not rounded to a neighbour: 7 and 5.5 have no row of their own
    // and yield 1 from all three functions.
    const double thread[][4] = {{3, 2, 3.4, 6},    {4, 3, 4.5, 8},     {5, 3, 5.5, 10},
                                {6, 4, 6.6, 11},   {8, 6, 9, 15},      {10, 6, 11, 18},
                                {12, 8, 13.5, 20}, {14, 10, 15.5, 24}, {16, 12, 17.5, 26},
                                {7, 1, 1, 1},      {5.5, 1, 1, 1}};
    for (const auto& c : thread) {
        EXPECT_EQ(G::GetGewinde(c[0]), c[1]) << c[0];
        EXPECT_EQ(G::GetDurchg(c[0]), c[2]) << c[0];
        EXPECT_EQ(G::GetSenkung(c[0]), c[3]) << c[0];
    }
    EXPECT_DOUBLE_EQ(G::GetSchwert(10), 2);
    EXPECT_DOUBLE_EQ(G::GetSpitze(10), 6);
    double da = 0, l = 0;
    EXPECT_TRUE(G::GetZiehbarBuchse(6, da, l));
    // Both outputs are packed into one number, diameter times 100 plus length, so 1016 stands for
    // diameter 10 and length 16. This reads clearly as long as the length stays below 100.
    EXPECT_EQ(da * 100 + l, 1016);
    EXPECT_TRUE(G::GetZiehbarBuchse(8, da, l));
    EXPECT_EQ(da * 100 + l, 1220);
    // 7 has no bushing of its own, yet the call succeeds and delivers the largest of the three, 18
    // by 25. The article lookup has a similar fallback: 12 ends at BushOther.
    EXPECT_TRUE(G::GetZiehbarBuchse(7, da, l));
    EXPECT_EQ(da * 100 + l, 1825);
    EXPECT_EQ(G::GetZiehbarArtNrBuchse(6), "301");
    EXPECT_EQ(G::GetZiehbarArtNrBuchse(8), "302");
    EXPECT_EQ(G::GetZiehbarArtNrBuchse(12), "303");
}

// The flag swaps the dimension string for an article reference in some kinds and is ignored by
// others. With it anPkt changes from dimensions to "N102", while anBmB keeps its text. anFlach
// becomes "V3", which names no article, and its plain text ends in a blank that belongs to the
// expected value.
TEST_F(GlobalUtils, DefaultRestStrings) {
    struct {
        TAnlage A;
        const char* Plain;
        const char* Ktrx;
    } const cases[] = {
        {anKat, "N101", "N101"},
        {anBmB, "DA20 DB10 L20", "DA20 DB10 L20"},
        {anPkt, "K12 DA10 DB24 L50", "N102"},
        {anLin, "L50 B30 H40 D5", "N103"},
        {anFlach, "L20 B10 H40 D0 ", "V3"},
        {anFuss, "", "N104"},
        {anRefk, "D18 L25", "N105"},
        {anUnit, "L200 B25 H50", "N106"},
        {anSchild, "L200 B50 H5 T\"HALVOR_99999\"", "L200 B50 H5 T\"HALVOR_99999\""},
        {anRhomb, "DA12 DB12 L30 H5 C8 E2 G4 F2 W45", "DA12 DB12 L30 H5 C8 E2 G4 F2 W45"},
        {anVor, "", ""},
        {anUndefined, "", ""},
        {anPass, "D10 H20", "D10 H20"}};
    for (const auto& c : cases) {
        EXPECT_EQ(G::GetVorgabeA(c.A, false), c.Plain) << TEnum<TAnlage>::Name(c.A);
        EXPECT_EQ(G::GetVorgabeA(c.A, true), c.Ktrx) << TEnum<TAnlage>::Name(c.A);
    }
    // GetVorgabeA also writes the global hint as a side effect. The loop above has already called
    // it for anBmB, so the hint is blanked first to prove that this one call sets it.
    SetKonDimAnHint("");
    G::GetVorgabeA(anBmB, false);
    EXPECT_EQ(KonDimAnHint(), "DB < 0 = Ringauflage, L < 0 = Zapfen D12.5");
}

// The toggle clamp size depends on the connection, the profile and the last number together. For
// cnStnd on pfQv25D, 0 gives the standard clamp 201, 10 the medium 202 and 30 the large 203. With
// pfKB25D or cnRasterschelle even 0 leads to the medium one.
TEST_F(GlobalUtils, DefaultClampStrings) {
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKnieh, cnStnd, pfQv25D, 0), "N201 V2");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKnieh, cnStnd, pfKB25D, 0), "N202 V2");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKnieh, cnStnd, pfQv25D, 10), "N202 V2");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKnieh, cnStnd, pfQv25D, 30), "N203 V2");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKnieh, cnRasterschelle, pfQv25D, 0), "N202 V2");
    // 29 lies just under the value that gives the large clamp above, and stays at medium for this
    // connection as well as for pfQv40D below.
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKnieh, cnSpannerblech, pfQv25D, 29), "N202 V2");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKnieh, cnStnd, pfQv40D, 29), "N202 V2");
    // Trailing blanks are part of the result, down to the single blank for clFeder, so trimming in
    // GetVorgabeS would fail here.
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clNiedf, cnStnd, pfQv25D, 0), "N204 ");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clSchrb, cnStnd, pfQv25D, 0), "DA8 DB13 L8 ");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clKlemmh, cnStnd, pfQv25D, 0), "N207 ");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clGlocke, cnStnd, pfQv25D, 0),
              "DA18 DB12 L20 T10 M6");
    EXPECT_EQ(G::GetVorgabeS(AdaptationObjects::clFeder, cnStnd, pfQv25D, 0), " ");
}

// SetKonDimAnHintStr stores its text in the global hint, which is then read back through
// KonDimAnHint. Since Lines returns a copy, the vector has to be filled again after every change
// of the hint.
TEST_F(GlobalUtils, HintTexts) {
    G::SetKonDimAnHintStr(anBmB, false, false, false);
    std::vector<std::string> l = Lines(KonDimAnHint());
    // A fatal check, because the lines below index into the vector and a shorter hint would read
    // past its end.
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "V10 = mit Shimwinkel, V19 = integrierter Shimwinkel");
    EXPECT_EQ(l[1], "X0 = Zapfen Standard, X1 = Zapfen f. Grundbohrung Qv25");
    EXPECT_EQ(l[6], "F.. W.. = Fase x*w°, M.. T.. = Stirnbohrung d*t");

    G::SetKonDimAnHintStr(anCross, true, false, false);
    l = Lines(KonDimAnHint());
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[1], "Raumwinkel: V0 = mit Shimblock , V10 = mit Shimwinkel");
    EXPECT_EQ(l[6],
              "N. = Anzahl Arme (3-8), optional F.. W.. = Fase x*w°, M.. T.. = Stirnbohrung d*t");

    // Datum comes first and has no header, whatever the kind.
    G::SetKonDimAnHintStr(anBmB, true, true, true);
    EXPECT_EQ(KonDimAnHint(), "V0 = Shimblock, V10 = Shimwinkel\rY11-Y14 = Datum seitlich in Y, "
                              "Y21-Y24 = Datum seitlich in X");

    // With the last flag alone, the hint has one line per MBS1 to MBS5 article, 401 to 405.
    // Setting the first flag as well changes the layout to seven lines, one of them naming the
    // shim angle 406.
    G::SetKonDimAnHintStr(anBmB, false, false, true);
    l = Lines(KonDimAnHint());
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "V20/V30 = 401 mit 20er-Shimwinkel/25er-Shimwinkel");
    EXPECT_EQ(l[4], "V24/V34 = 405 mit 20er-Shimwinkel/25er-Shimwinkel");
    G::SetKonDimAnHintStr(anBmB, true, false, true);
    l = Lines(KonDimAnHint());
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[1], "V35 = 406 Shimwinkel");
    EXPECT_EQ(l[5], "V4/V14/V24 = 405 ohne/mit Shimblock/mit Shimwinkel");

    G::SetKonDimAnHintStr(anFuss, false, false, false);
    // Every foot article carries its own N here, whereas the fitting pieces below are joined with
    // slashes and carry none.
    EXPECT_EQ(KonDimAnHint(), "flach N501/N502/N503\rhoch N504/N505/N506");
    G::SetKonDimAnHintStr(anOese, false, false, false);
    l = Lines(KonDimAnHint());
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], "Lastbock M10 N601 mit Passstück 611/612/613");
    // The hint prints the stored list as it stands, so "nn" stays visible; GetList, by contrast,
    // turns it into an empty entry.
    EXPECT_EQ(l[1], "Kranöse M12 N602 mit Passstück 621/nn/nn");
    EXPECT_EQ(l[2], "Ringmutter N603 mit Druckstück Qv40");
    G::SetKonDimAnHintStr(anRefk, false, false, false);
    EXPECT_EQ(Lines(KonDimAnHint())[1], "V0: zentriert mit Standardpassstück (631, 632, 633)");
    G::SetKonDimAnHintStr(anPkt, true, false, false);
    EXPECT_EQ(Lines(KonDimAnHint())[0],
              "V0 = ohne Shimblock, V1 = mit Shimblock, V20 = mit Shimwinkel");
    G::SetKonDimAnHintStr(anFlach, true, false, false);
    EXPECT_EQ(Lines(KonDimAnHint()).size(), 4u);
    G::SetKonDimAnHintStr(anPass, false, false, false);
    EXPECT_EQ(KonDimAnHint(), "V1 = direkt für Spanner, ohne Vergrößerung durch Spanner");

    // A kind without hints leaves the previous one in place.
    G::SetKonDimAnHintStr(anKat, false, false, false);
    EXPECT_EQ(KonDimAnHint(), "V1 = direkt für Spanner, ohne Vergrößerung durch Spanner");
}

// Works on a table of its own instead of the shared one, so loading a file cannot disturb the
// fixture's roles.
TEST_F(GlobalUtils, DefaultArticlesFromTheKitTable) {
    TTempFolder tmp;
    const std::string f = tmp / "kit-tables.ini";
    // The first section must not leak into the articles: its key ZS.M4x12 is looked up below and
    // comes back empty.
    WriteTextFile(f, "[ScrewArticles]\nZS.M4x12=1\n[DefaultArticles]\nBushD6=777\n"
                     "FlatFeet=1, 2,nn\n");
    TDefaultArticles a;
    a.LoadFromKitTables(f);
    EXPECT_EQ(a.Get("BushD6"), "777");
    EXPECT_EQ(a.Get("ZS.M4x12"), "");
    // Blanks after a comma are dropped and "nn" becomes an empty string, but its place is kept.
    // The list therefore still has three entries, and a position keeps its meaning.
    EXPECT_EQ(a.GetList("FlatFeet"), (std::vector<std::string>{"1", "2", ""}));
    // Loading replaces the former content even when the file does not exist; BushD6 loses its 777
    // instead of keeping a stale value.
    a.LoadFromKitTables(tmp / "missing.ini");
    EXPECT_EQ(a.Get("BushD6"), "");
}

class AdaVisuFileInfo : public testing::Test {
protected:
    // The manager may not exist, hence the null check. TearDown runs before the fixture's members
    // are destroyed, so the project is closed while the folder object is still alive.
    void TearDown() override {
        if (TSysProjectManager* pm = GlobalProjectManager()) {
            pm->Clear();
            SysProjectFinalize();
        }
    }
    std::string ProjectFolder() { return Folders.ProjectFolder(); }
    TTestAppFolders Folders{"Qv-Tessaro-Visu"};
};

TEST_F(AdaVisuFileInfo, FindsStepAndVrmlBesideIt) {
    const std::string dir = ProjectFolder();
    WriteTextFile(JoinPath(dir, "123.stp"), "x");
    WriteTextFile(JoinPath(dir, "123.wrl"), "x");
    TGlobalAdaVisuFileInfo i;
    // The article number is reduced to its bare digits: the N, the leading zeros and the part
    // after the blank go, so "N00123 V2" finds files named 123.
    i.Init("N00123 V2");
    EXPECT_EQ(i.State(), sInitialized);
    EXPECT_EQ(i.LibEntryName(), "123");
    EXPECT_TRUE(i.HasStep());
    EXPECT_EQ(i.StepFileName(), JoinPath(dir, "123.stp"));
    EXPECT_TRUE(i.HasWrl());
    EXPECT_EQ(i.WrlFileName(), JoinPath(dir, "123.wrl"));
    // The static shortcuts take the same kind of text, with a lower-case n or, as below, with no
    // prefix at all.
    EXPECT_EQ(TGlobalAdaVisuFileInfo::GetHasStepOrWrl("n123"), xBoth);

    // The long extension counts as STEP too. With no VRML file beside it the answer is xLeft, so
    // left stands for STEP and right for VRML.
    WriteTextFile(JoinPath(dir, "77.step"), "x");
    EXPECT_EQ(TGlobalAdaVisuFileInfo::GetHasStepOrWrl("77"), xLeft);
    EXPECT_TRUE(TGlobalAdaVisuFileInfo::GetHasStep("77"));
}

TEST_F(AdaVisuFileInfo, VrmlWithoutStepFromUserOrResourceFolder) {
    ProjectFolder();
    // Asked before the file is written, to show that the later hits come from the resource folder
    // alone.
    EXPECT_EQ(TGlobalAdaVisuFileInfo::GetHasStepOrWrl("N55"), xNone);
    EXPECT_FALSE(TGlobalAdaVisuFileInfo::TryFindUserDefinedPart("55"));
    ForceFolderPath(JoinPath(AppResDir(), "wrl"));
    WriteTextFile(JoinPath(AppResDir(), "wrl/55.wrl"), "x");
    TGlobalAdaVisuFileInfo i;
    i.Init("N55");
    EXPECT_TRUE(i.HasWrl());
    EXPECT_FALSE(i.HasStep());
    // A VRML file found only in the resource folder is reported as present but without a path, so
    // HasWrl does not promise a usable WrlFileName.
    EXPECT_EQ(i.WrlFileName(), "");
    EXPECT_EQ(TGlobalAdaVisuFileInfo::GetHasStepOrWrl("55"), xRight);
    EXPECT_TRUE(TGlobalAdaVisuFileInfo::TryFindUserDefinedPart("55"));
}

// K12.stp really exists, so a lookup by raw text would find it. Texts that are not a plain article
// number, among them a bare N, a sign, a path or a trailing letter, leave the object in sCreated
// with no entry name.
TEST_F(AdaVisuFileInfo, NoArticleNumberFindsNothing) {
    const std::string dir = ProjectFolder();
    WriteTextFile(JoinPath(dir, "K12.stp"), "x");
    for (const char* s : {"K12", "", "N", "N../12", "N-5", "N12a"}) {
        TGlobalAdaVisuFileInfo i;
        i.Init(s);
        EXPECT_EQ(i.State(), sCreated) << s;
        EXPECT_FALSE(i.HasStep() || i.HasWrl()) << s;
        EXPECT_EQ(i.LibEntryName(), "") << s;
    }
}
} // namespace
