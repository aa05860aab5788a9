// The external frame: parts of a part list file placed by their matrices, with unknown
// articles, a cut-off last part and unreadable numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "CreatorTestSupport.h"
#include "QvModelServices.h"
#include "QvUtils.h"
#include "Rahmen.h"
#include "RahmenExtern.h"
#include "RahmenSysteme.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"
#include "SysTMS.h"

namespace {
// Knows the articles 4711 and 101205, each a 10 × 20 × 30 box; anything else is unknown.
std::unique_ptr<TQvElement> StandIn(const std::string& ArtNr, const std::string& Bez,
                                    const std::string&, TQvProfile, const std::string&,
                                    const std::string&) {
    if (ArtNr != "4711" && ArtNr != "101205") {
        throw TQvModelServices::eMinor("unknown");
    }
    auto e = std::make_unique<TQvElement>(Bez, apQv25D, true);
    e->SetLWH(10, 20, 30);
    e->AddLocalBox(0, 0, 0, 10, 20, 30);
    e->SetBaseArtNr(ArtNr);
    return e;
}

// One part's 13 lines: the article line, then a quarter turn about Z moved by (X, Y, Z).
std::string Part(const std::string& ArtLine, const std::string& X = "100",
                 const std::string& Y = "200", const std::string& Z = "0") {
    return ArtLine + "\n0\n1\n0\n-1\n0\n0\n0\n0\n1\n" + X + "\n" + Y + "\n" + Z + "\n";
}

class ExternalFrame : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        TQvModelServices::SetCreateQv(StandIn);
        BuilderMessages2().Open();
        FLogStart = BuilderMessages2().Count();
    }
    void TearDown() override {
        BuilderMessages2().Close();
        TQvModelServices::Reset();
    }
    void Read(const std::string& Text) {
        TStringList l;
        l.SetText(Text);
        RahmenExtern::ReadPartList(l, M.Rahmen());
    }
    // The lines added since the last look.
    std::string Log() {
        std::string res;
        const TStringList& l = BuilderMessages2().List();
        for (; FLogStart < l.Count(); ++FLogStart) {
            res += l[FLogStart] + "\n";
        }
        return res;
    }
    int FLogStart = 0;
};

bool SameMatrix(const TMatrix& A, const TMatrix& B) {
    for (int i = 0; i < 16; ++i) {
        if (std::abs(A[i] - B[i]) > 1e-9) {
            return false;
        }
    }
    return true;
}

TEST_F(ExternalFrame, PlacesEachPartByItsMatrix) {
    Read(Part("4711") + Part(" 101205.0 ", "1,5e2", "abc", " -7 "));
    ASSERT_EQ(M.Rahmen().Count(), 2);
    TQvElement& a = *M.Rahmen()[0];
    TMatrix m = IdentityMatrix;
    const double rows[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 200, 0}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            MEntry(m, r, c) = rows[r][c];
        }
    }
    EXPECT_EQ(a.BaseArtNr(), "4711");
    EXPECT_EQ(a.Name(), "#1 " + a.ArtNr() + " " + MatrixToTMSText(m));
    EXPECT_TRUE(SameMatrix(a.CatiaTM(), m));
    EXPECT_TRUE(a.Tagged(tgRahmen));
    EXPECT_EQ(a.OrgCatiaSeq(), "4711 0 1 0 -1 0 0 0 0 1 100 200 0");
    // "4711.0" and "101205.0" name the plain article; "," is skipped, so "1,5e2" is 15e2; a
    // word reads as 0; the blanks around a line do not count.
    TQvElement& b = *M.Rahmen()[1];
    EXPECT_EQ(b.BaseArtNr(), "101205");
    EXPECT_EQ(b.Name().rfind("#2 ", 0), 0U) << b.Name();
    const TMatrix tb = b.CatiaTM();
    EXPECT_DOUBLE_EQ(MEntry(tb, 3, 0), 1500);
    EXPECT_DOUBLE_EQ(MEntry(tb, 3, 1), 0);
    EXPECT_DOUBLE_EQ(MEntry(tb, 3, 2), -7);
    EXPECT_EQ(b.OrgCatiaSeq(), "101205.0 0 1 0 -1 0 0 0 0 1 1,5e2 abc -7");
    EXPECT_EQ(Log(), "");
}

// An unknown article or a matrix that cannot place a part reports its lines and the next part
// still comes; a file cut off inside a part reports what it had and places nothing for it.
TEST_F(ExternalFrame, UnknownArticlesAndACutOffPartAreReported) {
    struct TCase {
        const char* Why;
        std::string Text;
        int Parts;
        std::string Log;
    };
    const TCase cases[] = {
        {"an empty file", "", 0, ""},
        {"an unknown article, then a known one", Part("99") + Part("4711"), 1,
         "ArtNr nicht gefunden: 99 0 1 0 -1 0 0 0 0 1 100 200 0\n"},
        {"27 lines: the last part is one line long", Part("4711") + Part("4711") + "101205\n", 2,
         "Stückliste unvollständig: 101205\n"},
        {"a part short of its translation", Part("4711") + "4711\n1\n0\n0\n", 1,
         "Stückliste unvollständig: 4711 1 0 0\n"},
        {"a singular matrix (two equal rows), then a good part",
         "4711\n1\n0\n0\n0\n1\n0\n0\n1\n0\n0\n0\n0\n" + Part("4711"), 1,
         "Matrix ungültig: 4711 1 0 0 0 1 0 0 1 0 0 0 0\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        Log();
        Read(c.Text);
        EXPECT_EQ(M.Rahmen().Count(), c.Parts);
        EXPECT_EQ(Log(), c.Log);
    }
}

// The dispatch reads the file the design names; a missing file is an error naming it.
TEST_F(ExternalFrame, TheDispatchReadsTheNamedFile) {
    Base.System = sysExtFr;
    const std::string file = TTestAppFolders::Data("rahmen.txt");
    { std::ofstream(file) << Part("4711") << Part("4711", "0", "0", "50"); }
    M.ExternName = file;
    Rahmen::BuildFrameForSystem(M, tgRahmen, 0, 0, 0);
    EXPECT_EQ(M.Rahmen().Count(), 2);
    M.ExternName = TTestAppFolders::Data("fehlt.txt");
    try {
        Rahmen::BuildFrameForSystem(M, tgRahmen, 0, 0, 0);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("fehlt.txt"), std::string::npos) << e.what();
    }
}
} // namespace
