// Local cylinders and balls: boxes, the label's size and sides, pick corners, clones and the
// keys of their sections.
#include <gtest/gtest.h>

#include "DrawKernel.h"
#include "QvDrawParts.h"
#include "QvPartsLocal.h"
#include "RtlClasses.h"
#include "SolidsTestSupport.h"
#include "SysIniFile.h"

namespace {
// Builds cylinders and balls and compares what they report and draw with expected values. The
// fixture's helpers turn an element into comparable text: one formats the positions that
// MakeCorners puts into a pick list, the other runs DoDraw and keeps the recorded calls that begin
// with "text". Boxes, dimensions and section lines are read directly from the element. The order
// of corners and calls matters, since whole vectors are compared.
class QvPartsLocal : public TSolidsDrawTest {
protected:
    static std::vector<std::string> Corners(TQvElement& E) {
        TLocalPickCorner::TList l(&E, E.Len(), E.Wid(), E.Hei(), E.TM());
        E.MakeCorners(l);
        std::vector<std::string> res;
        for (const auto& c : l) {
            res.push_back(Num(c->P()[0]) + " " + Num(c->P()[1]) + " " + Num(c->P()[2]));
        }
        return res;
    }
    std::vector<std::string> Texts(TQvElement& E) {
        std::vector<std::string> res;
        for (const std::string& c : Calls([&] { E.DoDraw(); })) {
            if (c.rfind("text", 0) == 0) {
                res.push_back(c);
            }
        }
        return res;
    }
};

TEST_F(QvPartsLocal, ACylinderStandsOnItsBaseCircle) {
    TQvZylinderLocal c("Buchse", 20, 10, 30, 12, 40);
    // The box takes 30 / 2 = 15 from the wider end, not 20 / 2 = 10 from the base, and runs from z
    // = 0 up to the length of 40.
    EXPECT_EQ(c.MinVector(), (TVector3D{-15, -15, 0})) << "the larger outer diameter";
    EXPECT_EQ(c.MaxVector(), (TVector3D{15, 15, 40}));
    EXPECT_EQ(c.BaseArtNr(), "Buchse");
    EXPECT_EQ(c.Color().FIndex, QvLocalPartColor().FIndex);
    EXPECT_TRUE(
        DrawsCalls(Calls([&] { c.DoDraw(); }), Calls([] { DrawHollowTube(20, 10, 30, 12, 40); })));
}

TEST_F(QvPartsLocal, TheLabelOnTwoOppositeSides) {
    TQvZylinderLocal c("Z", 20, 0, 30, 0, 12);
    c.SetLabelText("Z12");
    c.SetLabelRotation(30);
    c.SetLabelPosition(4);
    EXPECT_EQ(c.LabelSize(), 2) << "12 / 5 = 2.4 rounded";
    // The two lines differ in one angle alone, 30 and 30 + 180 = 210. The value 15.75 lies 0.75
    // outside the larger radius of 15.
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"text 0 0 11 0 90 30 4 -2.5 15.75 2",
                                                  "text 0 0 11 0 90 210 4 -2.5 15.75 2"}));
    TQvZylinderLocal longer("Z", 20, 0, 20, 0, 23);
    EXPECT_EQ(longer.LabelSize(), 5) << "at most 5";
    K.SetDrawNames(false);
    EXPECT_TRUE(Texts(c).empty()) << "names hidden";
    // Names must be on again before the last check, or the empty text would not be what keeps the
    // label away.
    K.SetDrawNames(true);
    c.SetLabelText("");
    EXPECT_TRUE(Texts(c).empty()) << "no text";
}

TEST_F(QvPartsLocal, PickCornersOnTheAxisAndBothCircles) {
    TQvZylinderLocal c("Z", 20, 0, 30, 0, 12);
    // Both axis ends come first, then four points at 20 / 2 = 10 on the base and four at 30 / 2 =
    // 15 on the top.
    EXPECT_EQ(Corners(c),
              (std::vector<std::string>{"0 0 0", "0 0 12", "10 0 0", "-10 0 0", "0 10 0", "0 -10 0",
                                        "15 0 12", "-15 0 12", "0 15 12", "0 -15 12"}));
    TQvKugelLocal k("K", 10);
    EXPECT_EQ(Corners(k), (std::vector<std::string>{"0 0 0"})) << "the ball's centre";
}

TEST_F(QvPartsLocal, AClonedCylinderKeepsItsDimensionsButNoLabel) {
    TQvZylinderLocal c("Z", 20, 8, 30, 9, 12);
    c.SetLabelText("Z12");
    c.SetLabelRotation(30);
    auto e = TQvElement::Clone(c);
    // A cast to a reference throws on a wrong type, so this line also proves that the clone has
    // the class of its source.
    auto& z = dynamic_cast<TQvZylinderLocal&>(*e);
    EXPECT_EQ(z.DA1, 20);
    EXPECT_EQ(z.DI1, 8);
    EXPECT_EQ(z.DA2, 30);
    EXPECT_EQ(z.DI2, 9);
    EXPECT_EQ(z.LL, 12);
    EXPECT_EQ(z.LabelText(), "");
    EXPECT_EQ(z.LabelRotation(), 0);
    TQvKugelLocal k("K", 10);
    EXPECT_EQ(dynamic_cast<TQvKugelLocal&>(*TQvElement::Clone(k)).DD, 10);
}

TEST_F(QvPartsLocal, Sections) {
    TQvZylinderLocal c("Hülse", 20.5, 0, 30.1234, 0, 12);
    const auto s = WrittenSection(c);
    auto has = [&](const std::string& L) { return std::find(s.begin(), s.end(), L) != s.end(); };
    // 30.1234 is expected with three decimals, while 20.5 gets no trailing zeros.
    for (const char* l : {"Typ=ZY", "ArtNr=Hülse", "DA1=20.5", "DA2=30.123", "Hoehe=12"}) {
        EXPECT_TRUE(has(l)) << l;
    }
    TQvKugelLocal k("Kugel", 10);
    const auto ks = WrittenSection(k);
    // Without this check an empty section would let the loop below pass without testing a line.
    EXPECT_FALSE(ks.empty()) << "the element's own keys";
    for (const std::string& l : ks) {
        EXPECT_NE(l.rfind("Typ=", 0), 0u) << "no keys of the ball's own: " << l;
    }
    EXPECT_EQ(k.MinVector(), (TVector3D{-5, -5, -5}));
    EXPECT_EQ(k.BaseArtNr(), "");
    EXPECT_TRUE(DrawsCalls(Calls([&] { k.DoDraw(); }), {"sphere 5"}));
}
} // namespace
