// Cuboids of the profile lines: the class of each profile, the article search of InitQuader
// on a small article list, sub types, flex parts, the raster-cell drawing and captions,
// raster positions, docks, pick points, the project section and dimension changes; the
// pattern table of the bored lines with its grid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArticleTestSupport.h"
#include "DbUtils.h"
#include "OpenFlexData.h"
#include "QvDocks.h"
#include "QvObj.h"
#include "QvQuader.h"
#include "RtlClasses.h"
#include "SolidsTestSupport.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysParallel.h"
#include "SysTMS.h"
#include "TestAppFolders.h"

namespace {
// The passes and hooks a test calls directly.
class TTestQuader : public TQvQuaderQv {
public:
    using TQvQuaderQv::MakeCaption;
    using TQvQuaderQv::MakeEdgesDetailed;
    using TQvQuaderQv::MakeEdgesNormal;
    using TQvQuaderQv::MakeFacesDetailed;
    using TQvQuaderQv::MakeFacesNormal;
    using TQvQuaderQv::OnGetKolbrinSetStripParams;
};

// The error lines logged while it lives.
class TErrors {
public:
    // The hook is replaced, not chained: while this object lives, error lines go only to Lines,
    // and lines of other categories are dropped. The earlier hook is kept in FOld and put back by
    // the destructor, so two of these may be nested as long as they end in reverse order. The
    // lambda holds this, so the object has to stay where it was built.
    TErrors() {
        FOld = GlobalLogger().OnAddItem();
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) {
            if (I.Cat() == lcError) {
                Lines.push_back(I.Msg());
            }
        });
    }
    ~TErrors() { GlobalLogger().SetOnAddItem(FOld); }
    // A substring match, so a test can name the stable part of a message and leave out whatever
    // the logger or the caller puts around it.
    bool Has(const std::string& Part) const {
        for (const std::string& l : Lines) {
            if (l.find(Part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> Lines;

private:
    TSysLogger::TOnAddItem FOld;
};

// A pattern table in a resource folder of its own, read on the next lookup.
class TPatternFolder {
public:
    // A null Csv leaves the folder without a table, which is how the missing-file case is set up.
    // The Reset comes after the file is written because the table is read once and then kept;
    // without it a lookup would go on answering from the rows of an earlier test.
    explicit TPatternFolder(const std::string* Csv) : Folders("QvQuaderTest") {
        if (Csv) {
            ForceFolderPath(TTestAppFolders::Res("flex"));
            WriteTextFile(TTestAppFolders::Res("flex/QL-ZU.csv"), *Csv);
        }
        UkPattern().Reset();
    }
    // The body runs before the member Folders is destroyed, so the cached rows are dropped first
    // and no later test finds patterns from a folder that no longer exists.
    ~TPatternFolder() { UkPattern().Reset(); }
    TTestAppFolders Folders;
};

// L is the length asked for, not the length reached: InitQuader rounds it up to the raster or
// snaps it to an article, so tests read Hei() afterwards. The fixed name Q1 is what the mutant
// test expects to find again.
std::unique_ptr<TTestQuader> Quader(TQvProfile P, double L, TQvQCreateMode M = qcmVarLength) {
    auto q = std::make_unique<TTestQuader>();
    q->InitQuader("Q1", P, L, M);
    return q;
}

// The texts of the cuboid's flex part, "none" without one; the part itself is attached.
std::string FlexText(const TQvQuaderQv& Q) {
    // Asks the cuboid for its parameter texts and compares them with the part really attached, so
    // a text that was computed but never attached shows up as "not attached". A part without texts
    // is told apart from no part at all. The %s in the key is a literal placeholder and stays in
    // the result.
    TQvQuaderQv::TFlexParams p;
    bool found = false;
    if (!Q.GetFlexParams(p, found)) {
        return Q.FlexData().FItem ? "attached without texts" : "none";
    }
    if (!Q.FlexData().FItem || Q.FlexData().FParams != p.IndiParams) {
        return "not attached";
    }
    return p.Key + " | " + p.BaseParams + " | " + p.IndiParams;
}

// ---- the class of a profile ----

TEST(QvQuader, ClassOfEveryProfile) {
    // Runs over the enumeration including apUnknown. A value inside one of the three ranges must
    // give that range's class and leaves through continue; whatever reaches the end of the body
    // must throw. A profile added outside the ranges is therefore expected to be refused until
    // this test is extended.
    for (int i = 0; i <= static_cast<int>(apUnknown); ++i) {
        const auto p = static_cast<TQvProfile>(i);
        SCOPED_TRACE(TQvProfileHelper::ToString(p));
        if (p >= apQvMin && p <= apQOBMax) {
            EXPECT_EQ(TQvQuader::GetQuaderClassFromProfile(p), TQvQuaderQv::StaticClass());
            continue;
        }
        if (p >= apKBMin && p <= apKBMax) {
            EXPECT_EQ(TQvQuader::GetQuaderClassFromProfile(p), TQvQuaderKTRX::StaticClass());
            continue;
        }
        if (p >= apSWMin && p <= apSWMax) {
            EXPECT_EQ(TQvQuader::GetQuaderClassFromProfile(p), TQvQuaderUniversal::StaticClass());
            continue;
        }
        // Written as try and catch because EXPECT_THROW would check only the type, while the text
        // must also name the refused profile. ADD_FAILURE is reached only if the call returns.
        try {
            TQvQuader::GetQuaderClassFromProfile(p);
            ADD_FAILURE() << "no error";
        } catch (const TQvQuader::eSevere& x) {
            EXPECT_EQ(std::string(x.what()), "GetQuaderClassFromProfile: Profil " +
                                                 TQvProfileHelper::ToString(p) +
                                                 " nicht umgesetzt");
        }
    }
}

TEST(QvQuader, CreateSetsTheAlignmentAndTheDirectionColour) {
    // 130 on the raster of 25 is 5.2 steps, so six steps or 150 are created. The alignment is
    // passed in the same call, and the colour follows from it.
    auto q = TQvQuader::CreateQuaderFromProfile("Q", apQv25D, 130, alY, qcmVarLength);
    ASSERT_EQ(q->ClassType(), TQvQuaderQv::StaticClass());
    EXPECT_EQ(q->Align(), alY);
    EXPECT_EQ(q->Hei(), 150) << "the length is rounded up to the raster";
    EXPECT_EQ(q->Color().FWinColor, QvDirectionColors().Y.FWinColor) << "coloured by its direction";
    EXPECT_THROW(TQvQuader::CreateQuaderFromProfile("Q", apDea25, 100, alZ, qcmVarLength),
                 TQvQuader::eSevere);
}

// ---- without an article list ----

TEST(QvQuader, WithoutAListTheAskedLengthIsRoundedUp) {
    // The expected values below hold only while no article list is connected. With one, the search
    // could replace the length and fill in an article number, and the checks for an empty
    // BaseArtNr would fail for the wrong reason.
    ASSERT_FALSE(GetSysDatabase().Connected());
    struct TCase {
        const char* Why;
        TQvProfile P;
        double L;
        TQvQCreateMode M;
        double Len, Wid, Hei;
        TQvQuaderQv::TSubType Sub;
    } cases[] = {
        {"130 on a 25 raster", apQv25D, 130, qcmFixedLength, 50, 50, 150, TQvQuaderQv::stLight},
        {"a whole raster stays", apQv40S, 120, qcmVarLength, 40, 40, 120, TQvQuaderQv::stLight},
        {"massive modes make it massive", apQv25D, 100, qcmMassiv, 50, 50, 100,
         TQvQuaderQv::stMassiv},
        {"also the variable one", apQv25D, 100, qcmVarMassiv, 50, 50, 100, TQvQuaderQv::stMassiv},
        {"flat: two units wide, one high", apQv25F, 60, qcmVarLength, 50, 25, 75,
         TQvQuaderQv::stLight},
    };
    // The rounding by example: 130 / 25 = 5.2 gives 6 steps and 150, 60 / 25 = 2.4 gives 3 steps
    // and 75, while 120 / 40 is exactly 3 and stays. The cross section comes from the profile
    // alone: two units of 25 each way for apQv25D, 50 by 25 for apQv25F. Without an article, the
    // mode alone decides between light and massive.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto q = Quader(c.P, c.L, c.M);
        EXPECT_EQ(q->Len(), c.Len);
        EXPECT_EQ(q->Wid(), c.Wid);
        EXPECT_EQ(q->Hei(), c.Hei);
        EXPECT_EQ(q->SubType(), c.Sub);
        EXPECT_EQ(q->BaseArtNr(), "");
        EXPECT_DOUBLE_EQ(q->Dichte(), 0.00081);
        EXPECT_TRUE(q->Tagged(tgFlexBaseColor));
    }
}

// ---- with an article list ----

class QvQuaderDb : public TArticleDbTest {
protected:
    // A failed ASSERT in here keeps the test body from running, so no test searches a list that
    // was only partly imported.
    void SetUp() override {
        TArticleDbTest::SetUp();
        // ArtNr;Linie;Status;Raster;Bezeichnung;Dim1;Einheit;Bez EN;Dims EN;Dim2;Dim3;...
        const std::vector<std::string> lines = {
            ArticleListHeader,
            "110200;Qv;A;25;Quader;25;Stk;;;25;200;0;;;;;",
            "110120;Qv;A;25;Quader Light;25;Stk;;;25;120;0;;;;;",
            "110300;Qv;A;25;Quader Light;25;Stk;;;25;300;0;;;;;",
            "120025;Qv;A;25;Grundplatte;25;Stk;;;25;25;0;;;;;",
            "130050;Qv;A;25;Rastergrundplatte;25;Stk;;;50;50;0;;;;;",
            "140100;Qv;A;25;Quader;50;Stk;;;50;100;0;;;;;",
            "160050;Qv;A;25;Quader Light;25;Stk;;;25;50;0;;;;;",
        };
        // The rows are chosen so that each mode gives a different answer. For the section 25 x 25
        // there is a plate at 25, light cuboids at 50, 120 and 300 and a massive one at 200.
        // Adding a length in between would change what the snapping cases find.
        const std::string f = Tmp / "ArtTabDE.csv";
        WriteTextFile(f, AnsiCsv(lines));
        const TArticleImport r = ImportArticleList(f);
        ASSERT_TRUE(r.Committed);
        ASSERT_EQ(r.FailedLines, 0);
    }
};

TEST_F(QvQuaderDb, InitQuaderFindsItsArticle) {
    struct TCase {
        const char* Why;
        TQvProfile P;
        double L;
        TQvQCreateMode M;
        double Hei;
        const char* ArtNr;
        TQvQuaderQv::TSubType Sub;
        double Dichte;
    } cases[] = {
        {"variable length keeps 150 and takes the dimension key", apQv25S, 150, qcmVarLength, 150,
         "25-25-150", TQvQuaderQv::stMassiv, 0.00081},
        {"fixed length snaps to the article", apQv25S, 150, qcmFixedLength, 200, "110200",
         TQvQuaderQv::stMassiv, 0.00081},
        {"an exact length takes the number in every mode", apQv25S, 200, qcmVarLength, 200,
         "110200", TQvQuaderQv::stMassiv, 0.00081},
        {"the shortest article of any sub type", apQv25S, 100, qcmFixedLength, 120, "110120",
         TQvQuaderQv::stLight, 0.00081},
        {"light mode looks only at light articles", apQv25S, 160, qcmLight, 300, "110300",
         TQvQuaderQv::stLight, 0.00081},
        {"massive mode only at massive ones", apQv25S, 110, qcmMassiv, 200, "110200",
         TQvQuaderQv::stMassiv, 0.00081},
        {"var massive keeps the length", apQv25S, 110, qcmVarMassiv, 125, "25-25-125",
         TQvQuaderQv::stMassiv, 0.00081},
        {"a plate: Q", apQv25S, 25, qcmFixedLength, 25, "120025", TQvQuaderQv::stPlatte, 0.00243},
        {"a raster plate: R", apQv25D, 25, qcmFixedLength, 25, "130050", TQvQuaderQv::stPlatte,
         0.00243},
        {"nothing below twice the length: nothing changes", apQv25S, 400, qcmFixedLength, 400, "",
         TQvQuaderQv::stLight, 0.00081},
        {"a turned light cuboid keeps its #", apQv25F, 25, qcmFixedLength, 25, "160050#",
         TQvQuaderQv::stLightFlat, 0.00081},
    };
    // In the fixed modes the shortest fitting article wins, up to twice the length. 160 in light
    // mode passes over the massive 200 and takes 300; 110 in massive mode passes over the light
    // 120 and takes 200; for 400 the longest row is 300, so nothing fits and the number stays
    // empty. The variable modes keep the rounded length, 110 becoming 125, and build a key from
    // the dimensions when no article matches exactly. Plates carry three times the usual density,
    // 3 x 0.00081 = 0.00243.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto q = Quader(c.P, c.L, c.M);
        EXPECT_EQ(q->Hei(), c.Hei);
        EXPECT_EQ(q->BaseArtNr(), c.ArtNr);
        EXPECT_EQ(q->SubType(), c.Sub);
        EXPECT_DOUBLE_EQ(q->Dichte(), c.Dichte);
    }
}

TEST_F(QvQuaderDb, SubTypesDrawWriteAndAttachTheirFlexPart) {
    // The sub type comes from the article found, not from the mode: the same fixed mode yields a
    // plate at 25, a flat light cuboid for the turned profile and a massive one at 200. Each sub
    // type then selects its own flex texts.
    auto plate = Quader(apQv25S, 25, qcmFixedLength);
    ASSERT_EQ(plate->SubType(), TQvQuaderQv::stPlatte);
    EXPECT_EQ(FlexText(*plate),
              "Qv25P-M-%s | Kind=Rect Base=25 Normalize=True | Raster=25 XLen=25 YWid=25");
    // WriteQVX fills the ini object in memory, and the section is looked up by the name derived
    // from the element. The plate is written as QL, where the massive cuboid in the project
    // section test is written as Q.
    TSysIniFile ini;
    int n = 0;
    plate->WriteQVX(ini, n);
    EXPECT_EQ(ini.ReadString(QvWriteSection(*plate), "Typ"), "QL");
    auto flat = Quader(apQv25F, 25, qcmFixedLength);
    ASSERT_EQ(flat->SubType(), TQvQuaderQv::stLightFlat);
    EXPECT_EQ(FlexText(*flat), "none") << "a flat light cuboid has no flex part";
    auto massiv = Quader(apQv25S, 200, qcmFixedLength);
    EXPECT_EQ(FlexText(*massiv), "Qv25S-M-%s | Kind=Stack5 Base=25 Normalize=True | Raster=25 "
                                 "Bottom=0 Top=200 Pattern=\"\"");
}

TEST_F(QvQuaderDb, SetLengthDropsTheArticleAndKeepsThePlacement) {
    auto q = Quader(apQv25S, 200, qcmFixedLength);
    ASSERT_EQ(q->BaseArtNr(), "110200");
    // The cuboid is turned and moved before its length changes, so that a SetLength which rebuilt
    // the placement from scratch would be noticed. The matrix is copied first, since the cuboid's
    // own one is what is being tested.
    q->SetToAlignment(alX, false);
    q->Move(10, 20, 30);
    const TMatrix tm = q->TM();
    // The cuboid was created in fixed mode, yet 250 does not snap to the article of 300: SetLength
    // searches in variable mode and falls back to the dimension key. Going to 200 through LMutant
    // hits an article exactly, so the real number returns.
    q->SetLength(250);
    EXPECT_EQ(q->Hei(), 250);
    EXPECT_EQ(q->BaseArtNr(), "25-25-250") << "the variable search keeps the length";
    EXPECT_EQ(MatrixToTMSText(q->TM()), MatrixToTMSText(tm));
    auto m = q->LMutant(200);
    EXPECT_EQ(m->Hei(), 200);
    EXPECT_EQ(m->BaseArtNr(), "110200");
    EXPECT_EQ(m->Name(), "Q1");
}

// The parallel console search creates cuboids on pool threads: one list serves them all, and
// each switches it to its own profile between lookup and search.
TEST_F(QvQuaderDb, CuboidsOfTwoProfilesFromManyThreadsEachFindTheirArticle) {
    constexpr int N = 64;
    // The vector gets its full size beforehand, so each task writes only its own element and no
    // lock is needed. Appending from the pool threads would be a data race.
    std::vector<std::string> art(N);
    // Even and odd indices ask for different profiles, so neighbouring tasks compete for the
    // shared list. If switching the profile and searching could be interleaved, a cuboid would end
    // up with the other profile's number or with none. The results are checked after the loop, on
    // the calling thread.
    SysParallel::ParallelFor(N, [&art](int I) {
        auto q =
            I % 2 == 0 ? Quader(apQv25S, 150, qcmFixedLength) : Quader(apQv25F, 25, qcmFixedLength);
        art[I] = q->BaseArtNr();
    });
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(art[i], i % 2 == 0 ? "110200" : "160050#") << "cuboid " << i;
    }
}

// ---- flex parts of the lines ----

TEST(QvQuader, FlexPartsOfTheProfileLines) {
    // Rows belong to profiles by order: a length smaller than the one before starts the next
    // profile's block. Here 240 belongs to ZUK40D, 200 to ZUK40T and 160 to YRX40D. Each cell
    // stands for one raster step, so 240 / 40 = 6 cells x;x;;;x;x become "bo--ot", and the four
    // cells of 160 become "b--t".
    const std::string csv = "Laenge;Zellen\n240;x;x;;;x;x\n200;x\n160;x;;;x\n";
    TPatternFolder folder(&csv);
    struct TCase {
        const char* Why;
        TQvProfile P;
        double L;
        const char* Flex;
        bool Error;
    } cases[] = {
        {"main line: Stack5, raster text as 25", apQv40D, 120,
         "Qv25D-L-%s | Kind=Stack5 Base=25 Normalize=True | Raster=40 Bottom=0 Top=120 "
         "Pattern=\"\"",
         false},
        {"QEM: Stack3", apQEM50S, 100,
         "QEM25S-L-%s | Kind=Stack3 Base=25 Normalize=True | Raster=50 Bottom=0 Top=100 "
         "Pattern=\"\"",
         false},
        {"ZUK: the pattern of the table", apZUK40D, 240,
         "ZUK25D-L-%s | Kind=Pattern Base=25 Normalize=True | Raster=40 Bottom=0 Top=240 "
         "Pattern=\"bo--ot\"",
         false},
        {"YRX takes the ZUK name and its own block", apYRX40D, 160,
         "ZUK25D-L-%s | Kind=Pattern Base=25 Normalize=True | Raster=40 Bottom=0 Top=160 "
         "Pattern=\"b--t\"",
         false},
        {"a missing pattern: empty and an error tag", apZUK40D, 400,
         "ZUK25D-L-%s | Kind=Pattern Base=25 Normalize=True | Raster=40 Bottom=0 Top=400 "
         "Pattern=\"\"",
         true},
    };
    // Base stays 25 and the key says 25 even for the raster of 40; only the Raster value carries
    // the real size. For the length missing from the table the flex text gets an empty pattern,
    // not the default that TryGetPattern hands out, and the cuboid is still created but tagged.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto q = Quader(c.P, c.L);
        EXPECT_EQ(FlexText(*q), c.Flex);
        EXPECT_EQ(q->Tagged(tgHasError), c.Error);
    }
}

// ---- drawing ----

class QvQuaderDraw : public TSolidsDrawTest {
protected:
    // The recorded lines that name a raster-cell primitive, a scale or a face frame.
    std::vector<std::string> Cells(const std::function<void()>& Draw) {
        // Keeps only the calls that matter here, so that other recorded calls can change without
        // breaking the comparison. The frame calls must begin the line, whereas the other two
        // words may stand anywhere in it.
        std::vector<std::string> r;
        for (const std::string& l : Recorded(Draw)) {
            if (l.find("Quader") != std::string::npos || l.find("Scale") != std::string::npos ||
                l.find("obglxPush") == 0) {
                r.push_back(l);
            }
        }
        return r;
    }
};

TEST_F(QvQuaderDraw, EachPassEmitsItsPrimitiveInRasterCells) {
    // The scale makes one unit equal to one raster step, so the primitives take cell counts
    // instead of millimetres: 50 x 50 x 100 on 25 gives 2 2 4, and 40 x 40 x 80 on 40 gives 1 1 2.
    auto light = Quader(apQv25D, 100);
    auto massiv = Quader(apQv40S, 80, qcmMassiv);
    struct TCase {
        const char* Why;
        TTestQuader* Q;
        // The passes are made public by the using declarations of TTestQuader, so
        // &TTestQuader::MakeFacesNormal has the type of a base class member pointer. It converts
        // implicitly to this one.
        void (TTestQuader::*Pass)();
        std::vector<std::string> Lines;
    } cases[] = {
        {"light faces",
         light.get(),
         &TTestQuader::MakeFacesNormal,
         {"obglScale3 25 25 25", "obglxQuaderLightFacesNormal 2 2 4"}},
        {"light edges",
         light.get(),
         &TTestQuader::MakeEdgesNormal,
         {"obglScale3 25 25 25", "obglxQuaderLightEdgesNormal 2 2 4"}},
        {"light detailed faces",
         light.get(),
         &TTestQuader::MakeFacesDetailed,
         {"obglScale3 25 25 25", "obglxQuaderLightFacesDetailed 2 2 4"}},
        {"light detailed edges",
         light.get(),
         &TTestQuader::MakeEdgesDetailed,
         {"obglScale3 25 25 25", "obglxQuaderLightEdgesDetailed 2 2 4"}},
        {"massive faces",
         massiv.get(),
         &TTestQuader::MakeFacesNormal,
         {"obglScale3 40 40 40", "obglxQuaderMassivFacesNormal 1 1 2"}},
        {"massive edges",
         massiv.get(),
         &TTestQuader::MakeEdgesNormal,
         {"obglScale3 40 40 40", "obglxQuaderMassivEdgesNormal 1 1 2"}},
        {"massive detailed faces",
         massiv.get(),
         &TTestQuader::MakeFacesDetailed,
         {"obglScale3 40 40 40", "obglxQuaderMassivFacesDetailed 1 1 2"}},
        {"massive detailed edges",
         massiv.get(),
         &TTestQuader::MakeEdgesDetailed,
         {"obglScale3 40 40 40", "obglxQuaderMassivEdgesDetailed 1 1 2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(Cells([&] { (c.Q->*c.Pass)(); }), c.Lines);
    }
    // Length 0 is allowed and gives no cell along the axis. The pass has to leave out the scale as
    // well as the primitive, since Cells would report either.
    auto empty = Quader(apQv25D, 0);
    EXPECT_TRUE(Cells([&] { empty->MakeFacesNormal(); }).empty()) << "no cells, nothing drawn";
}

TEST_F(QvQuaderDraw, CaptionFramesFollowTheCellCounts) {
    auto frames = [&](TTestQuader& Q) {
        std::vector<std::string> r;
        for (const std::string& l : Recorded([&] { Q.MakeCaption(); })) {
            if (l.find("obglxPush") == 0) {
                // Cuts the line down to the name of the call. The search for the blank starts at
                // index 10, behind the nine letters of obglxPush and one more character; a line
                // without a further blank is kept whole, because substr accepts npos as a length.
                r.push_back(l.substr(0, l.find(' ', 10)));
            }
        }
        return r;
    };
    auto thick = Quader(apQv25D, 100);
    const auto t = frames(*thick);
    ASSERT_EQ(t.size(), 8u) << "four face frames with a text frame each";
    // One cell across instead of two: this is what makes the caption choose the smaller frame. The
    // recorded lines are joined so that the number can be searched for in any call, whichever one
    // carries the scale.
    auto slim = Quader(apQv25S, 100);
    const auto s = Recorded([&] { slim->MakeCaption(); });
    std::string all;
    for (const std::string& l : s) {
        all += l + "\n";
    }
    // Frame B on narrow faces: scale 0.3 h = 0.03 on the main line.
    EXPECT_NE(all.find("0.03"), std::string::npos) << all;
    // The same height factor h is behind both numbers: 0.3 h = 0.03 means h = 0.1, and so 0.9 h =
    // 0.09 for the thick cuboid.
    auto thickAll = Recorded([&] { thick->MakeCaption(); });
    std::string ta;
    for (const std::string& l : thickAll) {
        ta += l + "\n";
    }
    EXPECT_NE(ta.find("0.09"), std::string::npos) << "frame A: 0.9 h\n" << ta;
}

TEST(QvQuader, CaptionOfFramesNamesTheFirstWord) {
    auto q = Quader(apQv25D, 100);
    // The name alone does not reach the caption. Only with tgRahmen set is the part up to the
    // first blank put in front of the dimensions, and the word "links" is left out.
    q->SetName("Rahmen links");
    EXPECT_EQ(q->Caption(), q->DimStr());
    q->SetTag(tgRahmen);
    EXPECT_EQ(q->Caption(), "Rahmen " + q->DimStr());
}

// ---- raster ----

TEST(QvQuader, MiddleRasterPositionOnTheOwnAxis) {
    // The position has to lie on a raster step. 100 is four steps of 25, so the middle is at 2 x
    // 25 = 50; 75 is three steps with its middle at 37.5, which falls between two positions, and
    // the lower one at 25 is taken. The alignment is set first because the special rule applies
    // only along the cuboid's own axis.
    auto even = Quader(apQv25D, 100);
    even->SetToAlignment(alZ, false);
    EXPECT_EQ(even->NMitte(alZ), 50) << "four steps: the middle";
    auto odd = Quader(apQv25D, 75);
    odd->SetToAlignment(alZ, false);
    EXPECT_EQ(odd->NMitte(alZ), 25) << "three steps: the lower of the two";
    EXPECT_EQ(odd->NMitte(alX), odd->TQvElement::NMitte(alX)) << "off the own axis";
    EXPECT_EQ(odd->RRastermass(alZ), 25);
}

TEST(QvQuader, ConnectingToABaseGridProfileStepsBackItsGrid) {
    // Each call builds a new cuboid and a new partner, so no position carries over from one mode
    // to the next. The results are compared with those for an ordinary profile of the same size,
    // which leaves just the shift caused by the base grid: 100 down for cnProfil, 100 up for
    // cnInnen and none for cnMitte.
    const auto zAfter = [](TQvProfile Other, TConnect Mode) {
        auto q = Quader(apQv25D, 100);
        q->SetToAlignment(alZ, false);
        auto e = TQvElement::CreateLWHOf<TQvElement>("E", Other, 200, 200, 50);
        q->Connect(*e, alZ, Mode);
        return q->NMinus(alZ);
    };
    EXPECT_EQ(zAfter(apCnc25, cnProfil), zAfter(apQv25D, cnProfil) - 100);
    EXPECT_EQ(zAfter(apCnc25, cnInnen), zAfter(apQv25D, cnInnen) + 100);
    EXPECT_EQ(zAfter(apCnc25, cnMitte), zAfter(apQv25D, cnMitte)) << "other kinds stay";
}

TEST(QvQuader, FrameDestinationsByTag) {
    auto q = Quader(apQv25D, 100);
    q->SetToAlignment(alZ, false);
    // Sets the tag, collects the destinations in a fresh list and clears the tag again, so that
    // one count does not influence the next. With On false no tag is set, which gives the
    // unrestricted number. The checks compare the counts with one another, so the exact number of
    // destinations is left open.
    auto count = [&](TQvTag T, bool On) {
        q->SetTag(T, On);
        TQvDockList l;
        q->MakeFrameDests(l, apQv25D);
        q->ClrTag(T);
        return static_cast<int>(l.size());
    };
    const int all = count(tgTemp1, false);
    const int zOnly = count(tgTemp2, true);
    EXPECT_GT(all, zOnly);
    EXPECT_GT(zOnly, 0);
    EXPECT_EQ(count(tgTemp3, true), 0);
    EXPECT_EQ(count(tgTempLocked, true), 0);
}

TEST(QvQuader, ZukGridGivesDestinationsAtBoredPairsAndFollowsTheLength) {
    const std::string csv = "240;x;x;;;x;x\n320;x;x;x;x;x;x;x;x\n";
    TPatternFolder folder(&csv);
    auto q = Quader(apZUK40D, 240);
    q->SetToAlignment(alZ, false);
    ASSERT_NE(q->ZukFrameDestGrid(), nullptr);
    EXPECT_EQ(q->ZukFrameDestGrid()->Pattern(), "bo--ot");
    // With tgTemp2 set, only the destinations along Z remain, so the difference of the two counts
    // is the number on the long faces. Every call sets the tag to the state it needs; the order in
    // which the two operands of the subtraction are evaluated therefore does not matter.
    auto count = [&](bool ZOnly) {
        q->SetTag(tgTemp2, ZOnly);
        TQvDockList l;
        q->MakeFrameDests(l, apZUK40D);
        return static_cast<int>(l.size());
    };
    // A destination needs two bored cells side by side, the ends b and t counting as bored.
    // "bo--ot" has such pairs at 0 and 4, so 2 x 4 faces = 8; "boooooot" for 320 has eight cells
    // and seven pairs, so 7 x 4 = 28.
    EXPECT_EQ(count(false) - count(true), 8) << "positions 0 and 4 on each long face";
    // The grid is built on demand. The new length only sets the state back to sCreated, and the
    // next access to ZukFrameDestGrid looks up the row for 320. For a profile without a table
    // entry the state becomes sFinalized, which tells a search without result from one not yet
    // made.
    q->SetLength(320);
    EXPECT_EQ(q->ZukFrameDestGridState(), sCreated) << "a new length looks again";
    EXPECT_EQ(q->ZukFrameDestGrid()->Pattern(), "boooooot");
    EXPECT_EQ(count(false) - count(true), 4 * 7);
    auto single = Quader(apZUK40S, 240);
    single->SetToAlignment(alZ, false);
    EXPECT_EQ(single->ZukFrameDestGrid(), nullptr) << "no single profile in the table";
    EXPECT_EQ(single->ZukFrameDestGridState(), sFinalized);
    TQvQuaderQv::TZukFrameDestGrid g(apZUK40D, "bo--ot");
    g.Initialize();
    TQvDockList none;
    auto loose = Quader(apZUK40D, 240);
    // A turn by 45 degrees leaves the cuboid parallel to no axis, so its alignment becomes alNone.
    // The grid is built by hand here, so that the call gets past the lookup and the missing
    // alignment is the sole reason for the empty list.
    loose->RX(45);
    ASSERT_EQ(loose->Align(), alNone);
    g.MkFrameDests(*loose, none, apZUK40D, alX);
    EXPECT_TRUE(none.empty()) << "a cuboid without alignment gets none";
}

TEST(QvQuader, StrutDocksOfLightAndMassiveCuboids) {
    // The smart pointer frees the list but not the elements, which belong to the caller. The
    // number is taken first, then each dock is deleted.
    auto count = [](TQvQuaderQv& Q) {
        auto l = Q.CreateStrebdocks();
        const int n = static_cast<int>(l->size());
        for (TQvElement* e : *l) {
            delete e;
        }
        return n;
    };
    auto light = Quader(apQv25D, 100);
    EXPECT_EQ(count(*light), 4 * 8) << "the four long sides: 2 x 4 cells each";
    auto massiv = Quader(apQv25D, 100, qcmMassiv);
    EXPECT_EQ(count(*massiv), 4 * 8 + 2 * 4) << "and both end faces";
}

TEST(QvQuader, PickPointsFaceCentresAndTheBox) {
    auto q = Quader(apQv25D, 100);
    TLocalPickPoint::TList centres(q.get(), q->Len(), q->Wid(), q->Hei(), q->TM());
    q->MakePoints(centres);
    TLocalPickPoint::TList crossings(q.get(), q->Len(), q->Wid(), q->Hei(), q->TM());
    q->MakePointsRaster(crossings);
    // One point for each cell on all six faces: the two ends have 2 x 2 cells each and the four
    // long sides 2 x 4 each, so 2 x (4 + 8 + 8) = 40.
    EXPECT_EQ(centres.Count(), 2 * (2 * 2 + 2 * 4 + 2 * 4));
    EXPECT_LT(crossings.Count(), centres.Count());
    auto ec = q->ECPoints();
    ASSERT_EQ(ec->Count(), 6);
    // The volume item is read only after MakeValid has brought the cuboid's derived geometry up to
    // date.
    q->MakeValid();
    const TQvVolumeItem::TLocalBox& b = q->FirstVolumeItem().LocalBox();
    EXPECT_EQ(b.ExtentX(), 50);
    EXPECT_EQ(b.ExtentZ(), 100);
    EXPECT_EQ(q->DBDimensionen(), "50x50x100");
}

// ---- output and edits ----

TEST(QvQuader, ProjectSectionAndCadPlacement) {
    // The asked 130 becomes 150 and is written as Hoehe, because the length of a cuboid lies along
    // its local Z; Laenge holds the side of the cross section. The alignment appears only as
    // Richtung and does not change the order in LBH.
    auto q = Quader(apQv25D, 130, qcmMassiv);
    q->SetToAlignment(alY, false);
    TSysIniFile ini;
    int n = 0;
    q->WriteQVX(ini, n);
    const std::string s = QvWriteSection(*q);
    EXPECT_EQ(ini.ReadString(s, "Typ"), "Q");
    EXPECT_EQ(ini.ReadString(s, "Hoehe"), "150");
    EXPECT_EQ(ini.ReadString(s, "Laenge"), "50");
    EXPECT_EQ(ini.ReadString(s, "Richtung"), "Y");
    EXPECT_EQ(ini.ReadString(s, "LBH"), "50-50-150");
    // The placement for the CAD side is relative to the cuboid, so aligning it along Y leaves the
    // identity. Only the flat profile needs a turn about Z and a shift by 25.
    EXPECT_EQ(MatrixToTMSText(q->QvxToCatiaTM()), MatrixToTMSText(IdentityMatrix));
    auto flat = Quader(apQv25F, 100);
    EXPECT_EQ(MatrixToTMSText(flat->QvxToCatiaTM()),
              MatrixToTMSText(TMSTextToMatrix("RZ270 X0 Y25")));
}

TEST(QvQuader, DimensionChangesKeepTheCrossSectionSquareAndCheckLimits) {
    TQvQuaderQv q;
    q.InitQuader("", apQv25D, 100, qcmVarLength);
    TValueItems d("50x50x100");
    // The new value is written into the list passed in. Index 1 is one side of the section, and
    // index 0 is changed with it to keep the section square.
    q.ChangeDimension(d, 1, 40);
    EXPECT_EQ(d.Value(0), 40);
    EXPECT_EQ(d.Value(1), 40);
    TQvQuaderLight light;
    light.InitQuader("", apQv25D, 100, qcmVarLight);
    TValueItems l("50x50x100");
    try {
        light.ChangeDimension(l, 2, 6001);
        ADD_FAILURE() << "no error";
    } catch (const EValueItemsCheck& x) {
        const std::string m = x.what();
        EXPECT_NE(m.find("Länge"), std::string::npos) << m;
        EXPECT_NE(m.find("darf nicht größer werden als"), std::string::npos) << m;
        EXPECT_NE(m.find("6000"), std::string::npos) << m;
    }
    EXPECT_EQ(l.Value(2), 100) << "unchanged after the refusal";
    TQvQuaderMassiv massiv;
    massiv.InitQuader("", apQv25S, 100, qcmMassiv);
    TValueItems m("25x25x100");
    // The limits count in raster steps of 25: 20 R is 500, so 525 is refused while 500 itself is
    // still accepted, and 2 R is 50, so a side of 60 is refused. The next two calls use the same
    // list, which already holds the 500 by the time the section is tested.
    EXPECT_THROW(massiv.ChangeDimension(m, 2, 525), EValueItemsCheck) << "single: 20 R";
    EXPECT_NO_THROW(massiv.ChangeDimension(m, 2, 500));
    EXPECT_THROW(massiv.ChangeDimension(m, 0, 60), EValueItemsCheck) << "section up to 2 R";
}

TEST(QvQuader, StripParametersOfASideFace) {
    TTestQuader q;
    q.InitQuader("", apQv25D, 200, qcmVarLength);
    TStringList sl;
    TCoordSystem3D pin;
    // The third direction, (0, -1, 0), is the cross product of the first two, as a right-handed
    // system requires. It is perpendicular to the cuboid's length, as on a side face. The system
    // named end further down points along the length instead, and for that the method raises an
    // assertion rather than returning an empty list.
    pin.Init(TVector3D{0, 25, 90}, TVector3D{1, 0, 0}, TVector3D{0, 0, 1}, TVector3D{0, -1, 0});
    q.OnGetKolbrinSetStripParams(sl, pin);
    ASSERT_EQ(sl.Count(), 5);
    EXPECT_EQ(sl[0], "Class=TQvKTRX_AbsteckleisteQv25");
    EXPECT_EQ(sl[1].rfind("Var1=\"", 0), 0u);
    EXPECT_EQ(sl[4].rfind("Var4=\"", 0), 0u) << "at most four lines";
    TCoordSystem3D end;
    end.Init(TVector3D{0, 0, 0}, TVector3D{1, 0, 0}, TVector3D{0, 1, 0}, TVector3D{0, 0, 1});
    EXPECT_THROW(q.OnGetKolbrinSetStripParams(sl, end), EAssertionFailed);
}

TEST(QvQuader, CreationFromParameters) {
    // No mode is given: the class asked for makes the cuboid massive. The length in the parameters
    // is rounded like any other, 130 to 150.
    auto q = TQvElement::CreateByParamOf<TQvQuaderMassiv>("Profil=apQv25D L130");
    EXPECT_EQ(q->Hei(), 150);
    EXPECT_EQ(q->SubType(), TQvQuaderQv::stMassiv);
    EXPECT_EQ(q->DBBezeichnung(), "Quader");
}

// ---- the pattern table ----

TEST(QvQuaderPattern, BlocksRowsAndDefaults) {
    // Traced through the rule of falling lengths: 300 and 500 rise and belong to ZUK40D, 250 falls
    // and starts ZUK40T, which also gets 400, and 200 starts YRX40D. The heading, the comment and
    // the empty line are skipped and do not start a block. The row of 400 has no marked cell but
    // still counts as an entry.
    const std::string csv = "Laenge;Zellen\n# Kommentar\n300;x\n500;x;;x\n250;x\n400;\n\n200;x\n";
    TPatternFolder folder(&csv);
    std::string p;
    EXPECT_TRUE(UkPattern().TryGetPattern(apZUK40D, 500, p));
    // 500 / 40 = 12.5 is rounded up to 13 cells. The last one becomes t although the row does not
    // mark it.
    EXPECT_EQ(p, "b-o---------t") << "13 cells, the third bored";
    EXPECT_TRUE(UkPattern().TryGetPattern(apZUK40D, 300, p));
    EXPECT_TRUE(UkPattern().TryGetPattern(apZUK40T, 250, p));
    EXPECT_TRUE(UkPattern().TryGetPattern(apZUK40T, 400, p));
    EXPECT_TRUE(UkPattern().TryGetPattern(apYRX40D, 200, p));
    EXPECT_FALSE(UkPattern().TryGetPattern(apZUK40T, 300, p));
    // False does not mean an untouched string: p receives the default for the length, here 440 /
    // 40 = 11 cells. Callers must go by the return value to know whether the table had the row.
    EXPECT_FALSE(UkPattern().TryGetPattern(apZUK40D, 440, p));
    EXPECT_EQ(p.size(), 11u);
    EXPECT_EQ(TQvQuaderQv::TUkPattern::DefaultPattern(apZUK40D, 10), "bo------ot");
    EXPECT_EQ(TQvQuaderQv::TUkPattern::DefaultPattern(apYRX40D, 10), "b--------t");
    EXPECT_EQ(UkPattern().State(), sInitialized);
}

TEST(QvQuaderPattern, AMissingFileLogsAndGivesTheDefault) {
    // Has to exist before the lookup, since the missing file is reported when the table is first
    // read and not when the folder is made.
    TErrors errors;
    TPatternFolder folder(nullptr);
    std::string p;
    EXPECT_FALSE(UkPattern().TryGetPattern(apZUK40D, 400, p));
    EXPECT_EQ(p, "bo------ot");
    EXPECT_EQ(UkPattern().State(), sFinalized);
    EXPECT_TRUE(errors.Has("TQvQuaderQv.TUkPattern.InitFromCsv: missing File \"" +
                           TTestAppFolders::Res("flex/QL-ZU.csv") + "\""))
        << (errors.Lines.empty() ? "" : errors.Lines[0]);
    // A missing table does not stop a cuboid from being created. It gets the error tag, and its
    // grid stays null even though TryGetPattern supplies a default pattern.
    auto q = Quader(apZUK40D, 400);
    EXPECT_TRUE(q->Tagged(tgHasError));
    q->SetToAlignment(alZ, false);
    EXPECT_EQ(q->ZukFrameDestGrid(), nullptr);
}

TEST(QvQuaderPattern, AFourthBlockAndADoubledKeyAreReportedAndLogged) {
    struct TCase {
        const char* Why;
        std::string Csv;
        const char* Msg;
    } cases[] = {
        {"a fourth block", "300;x\n200;x\n100;x\n50;x\n",
         "YRX40D: kein weiterer Profil vorgesehen"},
        {"a doubled key", "300;x\n300;x\n", "ZUK40D.0300: Muster mehrfach definiert"},
    };
    // In the first table every length falls, so 50 would open a fourth block after ZUK40D, ZUK40T
    // and YRX40D. In the second, 300 does not fall and so stays in the same block, where its key
    // already exists.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TErrors errors;
        TPatternFolder folder(&c.Csv);
        std::string p;
        try {
            UkPattern().TryGetPattern(apZUK40D, 300, p);
            ADD_FAILURE() << "no error";
        } catch (const TQvQuaderQv::TUkPattern::eMinor& x) {
            EXPECT_EQ(std::string(x.what()), c.Msg);
        }
        EXPECT_TRUE(errors.Has(c.Msg));
        // The same lookup that has just thrown now succeeds: the table is not read a second time,
        // and the row of 300 was stored before the faulty one was reached.
        EXPECT_TRUE(UkPattern().TryGetPattern(apZUK40D, 300, p)) << "the rows read so far stay";
        // A cuboid asking first logs the failed flex part and goes on.
        UkPattern().Reset();
        TErrors later;
        auto q = Quader(apZUK40D, 320);
        EXPECT_TRUE(later.Has("InitFlexData")) << c.Why;
        EXPECT_EQ(q->Hei(), 320);
    }
}
} // namespace
