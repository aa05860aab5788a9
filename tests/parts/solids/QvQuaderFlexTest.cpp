// The kit cuboids (article numbers from the prefixes of the role table, flex part, frame
// destinations, line pass, pick points, section, CAD placement, parameters) and the universal
// cuboid of the sandwich profiles.
#include <gtest/gtest.h>

#include "OpenFlexData.h"
#include "QvTestSupport.h"
#include "QvDocks.h"
#include "QvQuader.h"
#include "RtlClasses.h"
#include "SolidsTestSupport.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysTMS.h"
#include "TestAppFolders.h"

namespace {
// Builds kit cuboids from a profile and a length and checks the article number, colour, section,
// drawing calls and docks that result, then does the same on a smaller scale for the universal
// cuboids. Article numbers depend on a prefix map shared by the whole program, so both fixtures
// save it, put in their own entries and restore it at the end. The derived class here only makes
// one method of the kit cuboid callable, so that the last test can pass in a pin's coordinate
// system.
class TTestKTRX : public TQvQuaderKTRX {
public:
    using TQvQuaderKTRX::OnGetKolbrinSetStripParams;
};

// The prefixes of a role table written for the test; the unit's own are back afterwards.
class QvQuaderKit : public testing::Test {
protected:
    void SetUp() override {
        // The copy has to be taken before the load changes the map; afterwards the unit's own
        // prefixes could not be restored.
        Saved = KitCuboidPrefixes();
        const std::string f = Tmp / "kit-tables.ini";
        WriteTextFile(f, "[KitCuboidPrefixes]\napKB25D=32\napKB40D=34\n");
        LoadKitCuboidPrefixes(f);
    }
    // Assigning the whole map also removes entries that a test added.
    void TearDown() override { KitCuboidPrefixes() = Saved; }
    std::unique_ptr<TQvQuader> Kit(TQvProfile P, double L, TQvAlign A = alNone) {
        return TQvQuader::CreateQuaderFromProfile("K", P, L, A, qcmFixedLength);
    }
    TTestAppFolders Folders{"QvQuaderKit"};
    TTempFolder Tmp;
    std::map<TQvProfile, std::string> Saved;
};

TEST_F(QvQuaderKit, ArticleNumbersFromThePrefixes) {
    struct TCase {
        const char* Why;
        TQvProfile P;
        double L;
        double Hei;
        double Wid;
        const char* ArtNr;
    } cases[] = {
        {"499.2 rounds up to 500", apKB25D, 499.2, 500, 50, "320500"},
        {"the other prefix, four digits", apKB40D, 80, 80, 80, "340080"},
        {"a negative length is 0", apKB40D, -5, 0, 80, "340000"},
    };
    // The number is the prefix and the length in four digits: 32 and 0500, or 34 and 0080. A
    // length of -5 gives 0000 and a height of 0, not an error.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto q = Kit(c.P, c.L);
        EXPECT_EQ(q->ClassType(), TQvQuaderKTRX::StaticClass());
        EXPECT_EQ(q->Hei(), c.Hei);
        EXPECT_EQ(q->Wid(), c.Wid);
        EXPECT_EQ(q->Len(), c.Wid) << "the cross-section is the profile width";
        EXPECT_EQ(q->BaseArtNr(), c.ArtNr);
        EXPECT_DOUBLE_EQ(q->Dichte(), 0.00081);
        EXPECT_TRUE(q->Tagged(tgNoVerbinder));
    }
    TQvQuaderKTRX t;
    try {
        // The test's table has no prefix for apKB25T, so the final number cannot be formed.
        t.InitQuader("T", apKB25T, 100, qcmFixedLength);
        ADD_FAILURE() << "no error";
    } catch (const TQvQuader::eSevere& x) {
        EXPECT_EQ(std::string(x.what()), "unbekannte BaseArt KB25T-100");
    }
    EXPECT_EQ(t.BaseArtNr(), "KB25T-100") << "the provisional number stays";
}

TEST_F(QvQuaderKit, FlexPartColourAndAFixedNumber) {
    auto q = Kit(apKB25D, 200);
    // The part must exist before its parameters mean anything. They repeat the cuboid's data:
    // raster 25, from 0 up to the length of 200.
    ASSERT_NE(q->FlexData().FItem, nullptr);
    EXPECT_EQ(q->FlexData().FParams,
              "Raster=25 Bottom=0 Top=200 Kind=Kolbrin Base=25 Normalize=True");
    EXPECT_EQ(q->Color().FWinColor, KitCuboidColor().FWinColor);
    auto y = Kit(apKB25D, 200, alY);
    EXPECT_EQ(y->Color().FWinColor, QvDirectionColors().Y.FWinColor)
        << "the direction colour wins over the kit colour";
    q->SetLength(300);
    EXPECT_EQ(q->BaseArtNr(), "320300") << "SetLength drops the number, the new one follows";
    // LMutant returns another cuboid of the given length, with an article number to match, and
    // leaves it to the caller.
    auto m = q->LMutant(100);
    EXPECT_EQ(m->Hei(), 100);
    EXPECT_EQ(m->BaseArtNr(), "320100");
}

TEST_F(QvQuaderKit, FrameDestinationsOnTheLongSidesOnly) {
    auto q = Kit(apKB25D, 100, alZ);
    // The tag picks the group of docks. Each call sets just one, collects into a fresh list and
    // clears it again, so the counts do not mix.
    auto count = [&](TQvTag T) {
        q->SetTag(T);
        TQvDockList l;
        static_cast<TQvQRElement&>(*q).MakeFrameDests(l, apKB25D);
        q->ClrTag(T);
        return static_cast<int>(l.size());
    };
    const int sides = count(tgTemp1);
    const int ends = count(tgTemp2);
    EXPECT_GT(sides, 0);
    EXPECT_GT(ends, 0);
    EXPECT_EQ(count(tgTemp3), 0);
    auto q2 = Kit(apKB25D, 200, alZ);
    // The same tag as for the sides of the shorter cuboid, so only the length of 200 against 100
    // can explain a larger number.
    q2->SetTag(tgTemp1);
    TQvDockList l2;
    static_cast<TQvQRElement&>(*q2).MakeFrameDests(l2, apKB25D);
    EXPECT_GT(static_cast<int>(l2.size()), sides) << "longer: more on the sides";
}

class QvQuaderKitDraw : public TSolidsDrawTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the prefixes change only while
        // its drawing environment exists.
        TSolidsDrawTest::SetUp();
        Saved = KitCuboidPrefixes();
        KitCuboidPrefixes()[apKB25D] = "32";
        KitCuboidPrefixes()[apKB40D] = "34";
    }
    void TearDown() override {
        KitCuboidPrefixes() = Saved;
        TSolidsDrawTest::TearDown();
    }
    TTestAppFolders Folders{"QvQuaderKitDraw"};
    std::map<TQvProfile, std::string> Saved;
};

TEST_F(QvQuaderKitDraw, LinePassCirclesWhileTheFlexPartIsNotReady) {
    struct TCase {
        const char* Why;
        TQvProfile P;
        double L;
        int Circles;
        const char* Radius;
    } cases[] = {
        // nz = ceil((100 - 4) / 25) = 4: j = 1, 3; i = 1 on each of four faces.
        {"25 raster, radius 2", apKB25D, 100, 4 * 1 * 2, "2"},
        // nz = ceil((200 - 6) / 40) = 5: j = 1, 3; i = 1.
        {"40 raster, radius 3", apKB40D, 200, 4 * 1 * 2, "3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvQuaderKTRX q;
        q.InitQuader("K", c.P, c.L, qcmFixedLength);
        // The circles stand in while the flex part is not ready. If it were valid, the counts
        // below would say nothing about this pass.
        ASSERT_FALSE(q.FlexData().IsValid());
        int n = 0;
        for (const std::string& l : Recorded([&] { q.MakeLinesNormal(); })) {
            if (l.rfind("obglxKreis ", 0) == 0) {
                ++n;
                // The call name and its blank take 11 characters, so the text from there to the
                // next blank is the first argument, the radius.
                EXPECT_EQ(l.substr(11, l.find(' ', 11) - 11), c.Radius) << l;
            }
        }
        EXPECT_EQ(n, c.Circles);
    }
}

TEST_F(QvQuaderKitDraw, FlexCaptionOnTheFourLongFaces) {
    const auto frames = [&](double L) {
        TQvQuaderKTRX q;
        q.InitQuader("K", apKB25D, L, qcmFixedLength);
        std::vector<std::string> r;
        for (const std::string& l : Recorded([&] { q.DrawFlexCaption(); })) {
            if (l.rfind("obglxPushTextParams", 0) == 0) {
                // Cuts off the call name and the blank after it, 20 characters, and leaves the
                // arguments.
                r.push_back(l.substr(20));
            }
        }
        return r;
    };
    const std::string turned = "0.3 0.2 0 0 0 90 0 0 0 0.2 0";
    // 100 / 25 = 4 cells turn the text by 90 and use the larger size, while 50 / 25 = 2 cells keep
    // it flat and smaller. The four equal entries are one frame for each long face.
    EXPECT_EQ(frames(100), std::vector<std::string>(4, turned)) << "three cells or more: turned";
    const std::string flat = "0.2 0.15 0 0 0 0 0 0 0 0.2 0";
    EXPECT_EQ(frames(50), std::vector<std::string>(4, flat));
}

TEST_F(QvQuaderKit, SectionPlacementPointsAndParameters) {
    auto q = Kit(apKB40D, 400, alX);
    TSysIniFile ini;
    int n = 0;
    q->WriteQVX(ini, n);
    const std::string s = QvWriteSection(*q);
    EXPECT_EQ(ini.ReadString(s, "Typ"), "KTRX");
    EXPECT_EQ(ini.ReadString(s, "Laenge"), "400");
    EXPECT_EQ(ini.ReadString(s, "Dicke"), "80");
    EXPECT_EQ(ini.ReadString(s, "Richtung"), "X");
    // The shift is half the width of 80 in X and in Y. The expected matrix goes through the same
    // text form, so formatting cannot make the two differ.
    EXPECT_EQ(MatrixToTMSText(q->QvxToCatiaTM()), MatrixToTMSText(TMSTextToMatrix("X40 Y40")));
    TLocalPickPoint::TList pts(q.get(), q->Len(), q->Wid(), q->Hei(), q->TM());
    q->MakePointsRaster(pts);
    EXPECT_GT(pts.Count(), 0);
    auto byLen = TQvElement::CreateByParamOf<TQvQuaderKTRX>("Profil=apKB25D Len=120");
    EXPECT_EQ(byLen->Hei(), 120);
    EXPECT_EQ(byLen->Wid(), 50);
    // A length in short form is rounded like any other, 99.6 to 100, and N sets the name.
    auto byLH = TQvElement::CreateByParamOf<TQvQuaderKTRX>("Profil=apKB25D L99.6 H49.7 NLeiste");
    EXPECT_EQ(byLH->Hei(), 100);
    EXPECT_EQ(byLH->Wid(), 50);
    EXPECT_EQ(byLH->Name(), "Leiste");
}

// ---- universal cuboids ----

TEST(QvQuaderUniversal, AlignmentsColoursAndAFixedLength) {
    // RY90 lays the length along X and RX270 along Y. Either turn sends one side of the section
    // below zero, and Z50 lifts it back by the width of 50. The upright case needs no placement at
    // all.
    struct TCase {
        TQvAlign A;
        const char* TMS;
        const TBaseColor* Color;
    } cases[] = {
        {alX, "RY90 Z50", &QvDirectionColors().X},
        {alY, "RX270 Z50", &QvDirectionColors().Y},
        {alZ, "", &QvDirectionColors().Z},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQvAlignHelper::ToString(c.A));
        TQvQuaderUniversal u("U", apSW50Qv25, 300, c.A, false);
        EXPECT_EQ(u.Len(), 50);
        EXPECT_EQ(u.Wid(), 50);
        EXPECT_EQ(u.Hei(), 300);
        EXPECT_EQ(MatrixToTMSText(u.TM()), MatrixToTMSText(TMSTextToMatrix(c.TMS)));
        EXPECT_EQ(u.Color().FWinColor, c.Color->FWinColor);
        const std::string tm = MatrixToTMSText(u.TM());
        // A number is set first so that the call after it has something to drop.
        u.SetBaseArtNr("4711");
        u.SetLength(500);
        EXPECT_EQ(u.Hei(), 300) << "a new length changes nothing";
        EXPECT_EQ(MatrixToTMSText(u.TM()), tm) << "nor the placement";
        EXPECT_EQ(u.BaseArtNr(), "") << "only the number goes";
    }
    // Only the positive directions have a placement; a reversed one is refused by an assertion.
    EXPECT_THROW(TQvQuaderUniversal("U", apSW50Qv25, 300, alXMinus, false), EAssertionFailed);
    EXPECT_EQ(TQvQuader::GetQuaderClassFromProfile(apSW100Qv40), TQvQuaderUniversal::StaticClass());
    TQvQuaderUniversal src("U", apSW50Qv25, 300, alY, false);
    auto m = src.LMutant(200);
    // Unlike SetLength, LMutant does give a new length, because it makes another cuboid and leaves
    // this one alone.
    EXPECT_EQ(m->Hei(), 200);
    EXPECT_EQ(MatrixToTMSText(m->TM()), MatrixToTMSText(src.TM())) << "the source's placement";
}
} // namespace

namespace {
TEST_F(QvQuaderKit, StripParametersOfSideAndEndFaces) {
    TTestKTRX q;
    q.InitQuader("K", apKB25D, 1000, qcmFixedLength);
    TStringList side;
    TCoordSystem3D pin;
    // Nearest to 975 (heights 25, 75, ... 975 up to 990), then 925.
    pin.Init(TVector3D{25, 25, 1000}, TVector3D{1, 0, 0}, TVector3D{0, 0, 1}, TVector3D{0, -1, 0});
    q.OnGetKolbrinSetStripParams(side, pin);
    // The entries are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(side.Count(), 5);
    EXPECT_EQ(side[0], "Class=TQvKTRX_AbsteckleisteKB25");
    const std::string at975 = q.CreateSideAlignedTMS(alX, false, 0, 975, 25);
    EXPECT_EQ(side[1], "Var1=\"" + at975 + "\"");
    // The second hole is one step of 50 below the first, 975 - 50 = 925, on the same side.
    EXPECT_EQ(side[3], "Var3=\"" + q.CreateSideAlignedTMS(alX, false, 0, 925, 25) + "\"");
    TStringList end;
    TCoordSystem3D face;
    face.Init(TVector3D{25, 25, 0}, TVector3D{0, 1, 0}, TVector3D{-1, 0, 0}, TVector3D{0, 0, 1});
    q.OnGetKolbrinSetStripParams(end, face);
    // The end face at z = 0 gets a strip class of its own and six entries instead of five, one of
    // them the mode.
    ASSERT_EQ(end.Count(), 6);
    EXPECT_EQ(end[0], "Class=TQvKTRX_AbsteckleisteStirnKB25");
    EXPECT_EQ(end[1], "Mode=1");
    EXPECT_EQ(end[3], "Inner2=\"" + q.CreateSideAlignedTMS(alZ, true, 180, 50, 25) + "\"")
        << "crosswise: U along Y";
}
} // namespace
