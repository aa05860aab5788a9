// Crank plates: the plate each sub type and profile chooses, its box, top and turn, the screw
// connection, the mini plates and their model-file keys.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"

namespace {
// Creation from the parameter line and the follow-up step run as one, so a fault raised in either
// of them reaches the caller as an exception from this one call. The tests for faulty lines depend
// on that.
std::unique_ptr<TQvElement> Make(const std::string& Cls, const std::string& Par) {
    std::unique_ptr<TQvElement> e = CreateByName(Cls, Par);
    e->AfterCreateByParam();
    return e;
}

TEST(QvKolbrinCrankplate, LargePlates) {
    struct TCase {
        const char* Cls;
        const char* Par;
        const char* Plate;
        const char* Name;
        // D is the far corner of a box that starts at the origin. Top is the offset handed on to
        // the next part, which is what remains of the plate beside the profile: 120 - 80 = 40 for
        // the 40D and 100 - 50 = 50 for the 25D.
        TVector3D D, Top;
        const char* Art;
        // LocalRZ=90 turns the plate about the middle of the 80 wide profile: back by 40, turn,
        // forward by 40. A zero or absent LocalRZ leaves the sequence empty.
        const char* Seq;
        // The profile decides the screw size, M5x16 on the 25 and M8x20 on the 40. NextIsQv=True
        // adds four more entries after the four plate screws.
        const char* Screws;
    };
    const TCase cases[] = {
        {"TQvKTRX_Crankplate_40D",
         "Profil=apKB40D SubType=XY LocalRZ=90",
         "TQvKTRX_CrankplateXY_40D",
         "Kröpfplatte diagonal 120x120",
         {120, 120, 20},
         {40, 40, 20},
         "433784",
         "X-40 Y-40 RZ90 X40 Y40",
         "FK.M8x20 PS.M8x20 FK.M8x20 PS.M8x20"},
        {"TQvKTRX_Crankplate_25D",
         "Profil=apKB25D SubType=2X LocalRZ=0 NextIsQv=True",
         "TQvKTRX_Crankplate2X_25D",
         "Kröpfplatte 100x50",
         {100, 50, 15},
         {50, 0, 15},
         "427523",
         "",
         "FK.M5x16 PS.M5x16 FK.M5x16 PS.M5x16 ABMB.Qv25 ABMB.Qv25 ABMB.Qv25 ABMB.Qv25"},
        {"TQvKTRX_Crankplate_40T",
         "Profil=apKB40T SubType=2XY",
         "TQvKTRX_Crankplate2XY_40T",
         "Kröpfplatte diagonal 176x176",
         {176, 176, 20},
         {56, 56, 20},
         "0",
         "",
         "FK.M8x20 PS.M8x20 FK.M8x20 PS.M8x20"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Par);
        std::unique_ptr<TQvElement> e = Make(c.Cls, c.Par);
        // The cast is unchecked, so a row may only name a class derived from TQvKTRX_Crankplate.
        auto& m = static_cast<TQvKTRX_Crankplate&>(*e);
        EXPECT_EQ(m.Name(), "Kröpfplatte");
        // An assertion that ends the test, because the lines below use child 0 as the plate and
        // child 1 as the screw connection.
        ASSERT_EQ(m.ChildCount(), 2);
        const TQvElement& p = *m.Child(0);
        EXPECT_EQ(p.ClassName(), c.Plate);
        EXPECT_EQ(p.Name(), c.Name);
        EXPECT_TRUE(HasBox(p, {0, 0, 0}, c.D));
        EXPECT_TRUE(HasTop(p, c.Top));
        EXPECT_EQ(p.BaseArtNr(), c.Art);
        EXPECT_EQ(p.StackOffsSeq(), c.Seq);
        EXPECT_EQ(p.Color().GetWinColor(), QvColorLightBlue.GetWinColor());
        EXPECT_EQ(m.Child(1)->ClassName(), "TQvKTRX_Stirnplattenverschraubung");
        EXPECT_EQ(ScrewKeys(*m.Child(1)), c.Screws);
    }
}

TEST(QvKolbrinCrankplate, LineFaults) {
    // No plate class for the sub type: the line's fault.
    EXPECT_THROW(Make("TQvKTRX_Crankplate_40D", "Profil=apKB40D SubType=3X"), TQvElement::eMinor);
    // The message matters here as well as the type, so the exception is caught by hand. FAIL
    // returns from the test without throwing a TQvElement::eMinor, so the handler below cannot
    // hide it.
    try {
        Make("TQvKTRX_Crankplate_40D", "SubType=X");
        FAIL() << "no profile accepted";
    } catch (const TQvElement::eMinor& e) {
        // The message names the class and quotes the profile it received. The line gave none,
        // hence the empty quotes.
        EXPECT_EQ(std::string(e.what()), "TQvKTRX_Crankplate_40D: unbekanntes Profil \"\"");
    }
    // From code the unknown sub type breaks the rule.
    TQvKTRX_Crankplate_40D m;
    // The same sub type that raises eMinor from a line raises EAssertionFailed here: bad input
    // from a line and a bad call from code are kept apart.
    EXPECT_THROW(m.InitStructure("K", apKB40D, "3X", 0, false), EAssertionFailed);
    // An empty sub type takes the straight 40 plate.
    std::unique_ptr<TQvElement> e = Make("TQvKTRX_Crankplate_40D", "Profil=apKB40D");
    EXPECT_EQ(e->Child(0)->ClassName(), "TQvKTRX_CrankplateX_40D");
}

TEST(QvKolbrinCrankplate, MiniPlates) {
    struct TCase {
        const char* Cls;
        const char* Sub;
        const char* Plate;
        const char* Name;
        // D is again the far corner, but these boxes begin at -10, so the size in the name is D
        // plus 10: 41 + 10 = 51 and 30 + 10 = 40. Top lies 10 inside the far corner, 41 - 10 = 31.
        TVector3D D, Top;
        const char* Art;
    };
    const TCase cases[] = {
        {"TQvKTRX_CrankplateMini",
         "3XY",
         "TQvKTRX_CrankplateMini3XY",
         "Kröpfplatte Mini diagonal 51x51",
         {41, 41, 10},
         {31, 31, 10},
         "433782"},
        {"TQvKTRX_CrankplateMini",
         "X",
         "TQvKTRX_CrankplateMiniX",
         "Kröpfplatte Mini 40x20",
         {30, 10, 10},
         {20, 0, 10},
         "433787"},
        {"TQvKTRX_CrankplateMiniSzs",
         "2X",
         "TQvKTRX_CrankplateMiniSzs2X",
         "Kröpfplatte Mini 50x20",
         {40, 10, 10},
         {30, 0, 10},
         "427519"},
        {"TQvKTRX_CrankplateMiniSzs",
         "XY",
         "TQvKTRX_CrankplateMiniSzsXY",
         "Kröpfplatte Mini diagonal 37x37",
         {27, 27, 10},
         {17, 17, 10},
         "427517"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Plate);
        std::unique_ptr<TQvElement> e =
            Make(c.Cls, std::string("Profil=apKB40D LocalRZ=45 SubType=") + c.Sub);
        EXPECT_EQ(e->Name(), "Kröpfplatte mini");
        ASSERT_EQ(e->ChildCount(), 2);
        const TQvElement& p = *e->Child(0);
        EXPECT_EQ(p.ClassName(), c.Plate);
        EXPECT_EQ(p.Name(), c.Name);
        EXPECT_TRUE(HasBox(p, {-10, -10, 0}, c.D));
        EXPECT_TRUE(HasTop(p, c.Top));
        EXPECT_EQ(p.BaseArtNr(), c.Art);
        // The plate reaches 10 to the negative side of its origin, and the turn is about that
        // origin. The shifts before and after it are therefore zero but still written.
        EXPECT_EQ(p.StackOffsSeq(), "X0 Y0 RZ45 X0 Y0");
        EXPECT_EQ(p.Color().GetWinColor(), QvColorYellow.GetWinColor());
        EXPECT_EQ(e->Child(1)->Name(), "Verschraubung");
        // Mini plates take M5x16 even though the line asks for the 40D profile, which gives M8x20
        // on the large plates.
        EXPECT_EQ(ScrewKeys(*e->Child(1)), "FK.M5x16 FK.M5x16 FK.M5x16 FK.M5x16");
    }
    EXPECT_THROW(Make("TQvKTRX_CrankplateMini", "Profil=apKB40D SubType=4X"), TQvElement::eMinor);
}

TEST(QvKolbrinCrankplate, MiniPlateWritesItsDimensions) {
    // Built without a line or an Init call, so the values written below have to come from the
    // class itself.
    TQvKTRX_CrankplateMini2XY p;
    std::vector<std::string> lines = WrittenSection(p);
    // Compares whole lines and ignores their order, so "Laenge=44" is not satisfied by a longer
    // value such as "Laenge=440".
    auto has = [&lines](const std::string& L) {
        return std::find(lines.begin(), lines.end(), L) != lines.end();
    };
    std::string all;
    for (const std::string& l : lines) {
        all += l + "; ";
    }
    EXPECT_TRUE(has("Typ=DB")) << all;
    EXPECT_TRUE(has("Laenge=44")) << all;
    EXPECT_TRUE(has("Breite=44")) << all;
    EXPECT_TRUE(has("Hoehe=10")) << all;
    EXPECT_TRUE(has("Delta=0")) << all;
}
} // namespace
