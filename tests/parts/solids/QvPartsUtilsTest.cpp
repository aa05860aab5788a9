// Pin solids, pin feet, screws and fitting-piece primitives over the real kernel.
#include <gtest/gtest.h>

#include <cmath>

#include "OcdShapeKernel.h"
#include "QvPartsUtils.h"
#include "QvZylinder.h"
#include "RtlClasses.h"
#include "SysMath.h"
#include "SysMathConst.h"

namespace {

// Builds solids from parameter strings such as "DA20 DB12 L30" and judges them by measured volume
// and by their rounded tessellation box. The Make functions answer in two ways that the tests keep
// apart: false with an emptied result for missing or non-positive dimensions, and an eMinor
// exception for dimensions that contradict each other. Expected volumes are written as formulas of
// radii and heights, so each term can be matched to a part of the body. Later tests cover pin
// sizes, screws and the outline strings of a tube sequence.
class PartsUtils : public OcdShapeTest {
protected:
    // The kernel must be there: these shapes are what the program builds.
    void SetUp() override { ASSERT_TRUE(OcdShapeKernel::Ready()); }

    static testing::AssertionResult HasVolume(const POccObject& O, double V, double Tol = 0.5) {
        // The holder and the shape inside it are both tested before the shape is dereferenced, so
        // a failed build is reported as a test failure instead of ending in a null access.
        if (!O || !O->Shape()) {
            return testing::AssertionFailure() << "no shape";
        }
        const double v = OcdShapeKernel::Volume(*O->Shape());
        if (std::fabs(v - V) > Tol) {
            return testing::AssertionFailure() << "volume " << v << ", expected " << V;
        }
        return testing::AssertionSuccess();
    }
    // The tessellation box as "x0 y0 z0 x1 y1 z1", rounded to whole millimetres.
    static std::string Box(const POccObject& O) {
        const TSysPointStatRec b = O->GetTessBox();
        std::string s;
        for (double v : {b.MinVector()[0], b.MinVector()[1], b.MinVector()[2], b.MaxVector()[0],
                         b.MaxVector()[1], b.MaxVector()[2]}) {
            // Rounding hides the small gap between a curved surface and its facets. Since lround
            // gives an integer, a value such as -0.2 prints as "0" and not as "-0".
            s += (s.empty() ? "" : " ") + std::to_string(std::lround(v));
        }
        return s;
    }
    static int Faces(const POccObject& O) {
        return OcdShapeKernel::Count(*O->Shape(), TTopAbs_ShapeEnum::TopAbs_FACE);
    }
};

TEST_F(PartsUtils, PrimitivesOfEverySubtype) {
    // The sign of DB selects the body. DB-10 cuts a bore, giving 10² - 5² = 75 times Pi and the
    // height, while DB10 tapers the cylinder to radius 5, giving the frustum sum 100 + 50 + 25. U
    // and V shift the top of a cube sideways: the volume stays 60000 and the box grows by 10 in X
    // and 5 in Y.
    struct {
        TPassStdBoolObj Obj;
        const char* Par;
        // A rounded corner of radius 5 removes 25 - Pi * 25 / 4, a cut corner of 4 removes 4 * 4 /
        // 2 = 8. The oval is a 30 x 10 rectangle plus two half circles of radius 5; a wall of 2
        // takes away the same figure with width 6 and radius 3.
        double Volume;
        const char* Box; // empty: not checked
    } const cases[] = {
        {psbCyl, "D20 H10", Pi * 100 * 10, "-10 -10 0 10 10 10"},
        {psbCyl, "DA20 DB-10 H10", Pi * 75 * 10, "-10 -10 0 10 10 10"},
        {psbCyl, "DA20 DB10 H10", Pi * 10 / 3 * (100 + 50 + 25), "-10 -10 0 10 10 10"},
        {psbCube, "L50 B30 H40", 60000, "-25 -15 0 25 15 40"},
        {psbCube, "L50 B30 H40 C0", 60000, "0 0 0 50 30 40"},
        {psbCube, "L50 B30 H40 C1", 60000, "-25 -15 0 25 15 40"},
        {psbCube, "L50 B30 H40 U10 V0", 60000, "-25 -15 0 35 15 40"},
        {psbCube, "L50 B30 H40 U10 V5 H40", 60000, "-25 -15 0 35 20 40"},
        {psbCube, "L50 B30 H40 LB40 BB20", (1500 - 800) * 40, "-25 -15 0 25 15 40"},
        {psbCube, "L50 B30 H10 CRT=RRRR CR1=5 CR2=5 CR3=5 CR4=5",
         (1500 - 4 * (25 - Pi * 25 / 4)) * 10, "-25 -15 0 25 15 10"},
        {psbCube, "L50 B30 H10 CRT=CxxC CR1=4 CR4=4", (1500 - 2 * 8) * 10, ""},
        {psbSphere, "D20", 4.0 / 3 * Pi * 1000, ""},
        {psbOval, "L40 B10 H5", (30 * 10 + Pi * 25) * 5, "-20 -5 0 20 5 5"},
        {psbOval, "L40 B10 H5 T2", ((30 * 10 + Pi * 25) - (30 * 6 + Pi * 9)) * 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Par);
        POccObject o = TQvOccPrimitiveShapes::CreatePrimitive(c.Obj, c.Par);
        EXPECT_TRUE(HasVolume(o, c.Volume, 1));
        // The volume check does not stop the test, so the object may still be null here.
        if (o && *c.Box) {
            EXPECT_EQ(Box(o), c.Box);
        }
    }
}

TEST_F(PartsUtils, PrimitiveErrors) {
    using P = TQvOccPrimitiveShapes;
    // Inner dimensions must be truly smaller than the outer ones: LB50 inside L50 is refused as
    // well as BB31 inside B30.
    struct {
        TPassStdBoolObj Obj;
        const char* Par;
        const char* Text;
    } const minor[] = {
        {psbCyl, "D20", "Höhe muss größer 0 sein!"},
        {psbCube, "L50 B30", "Höhe muss größer 0 sein!"},
        {psbOval, "L40 B10", "Höhe muss größer 0 sein!"},
        {psbCube, "L50 B30 H40 LB50 BB20", "Innenmaße sind größer als Außenmaße!"},
        {psbCube, "L50 B30 H40 LB20 BB31", "Innenmaße sind größer als Außenmaße!"},
        {psbOval, "L10 B20.5 H5", "Länge L10 muss größer als die Breite B20.5 sein!"},
    };
    for (const auto& c : minor) {
        try {
            P::CreatePrimitive(c.Obj, c.Par);
            // Reached when no exception came. An exception of another type passes the handler and
            // fails the test through the framework.
            ADD_FAILURE() << c.Par;
        } catch (const TQvOccPrimitiveShapes::eMinor& e) {
            EXPECT_EQ(std::string(e.what()), c.Text) << c.Par;
            EXPECT_EQ(e.ClassName(), "TQvOccElement.eMinor");
        }
    }
    // The third component is named after the parameter that supplied it, w for W0 and h for H-4.
    // Zero is refused like a negative value, because the message demands a positive one.
    const struct {
        const char* Par;
        const char* Text;
    } dirs[] = {
        {"L50 B30 H40 U1 V0 W0", "u1 v0 w0 ist kein gültiger Richtungsvektor, w muss positiv sein"},
        {"L50 B30 H-4 U1.5 V0",
         "u1.5 v0 h-4 ist kein gültiger Richtungsvektor, h muss positiv sein"}};
    for (const auto& c : dirs) {
        try {
            P::CreatePrimitive(psbCube, c.Par);
            ADD_FAILURE() << c.Par;
        } catch (const TQvPartUtils::eMinor& e) {
            EXPECT_EQ(std::string(e.what()), c.Text);
        }
    }
    // A sphere can be built from "D20", as the table of volumes shows; with an empty parameter it
    // ends in the severe error, like the plane.
    for (TPassStdBoolObj o : {psbPlane, psbSphere}) {
        try {
            P::CreatePrimitive(o, "");
            ADD_FAILURE() << TEnum<TPassStdBoolObj>::Name(o);
        } catch (const TQvOccPrimitiveShapes::eSevere& e) {
            EXPECT_EQ(std::string(e.what()), "Körper kann nicht erzeugt werden");
        }
    }
}

TEST_F(PartsUtils, RhombAndCrossPins) {
    POccObject o;
    // Collar 20 x 5 below a relieved pin of 12 over 30 + 5 (+ the chamfer length).
    ASSERT_TRUE(MakeRhombPin("DA20 DB12 L30 H5 C8 E2 G4", o));
    const double collar = Pi * 100 * 5;
    const double v = OcdShapeKernel::Volume(*o->Shape());
    // The relieved outline is not calculated here, so the pin is only bracketed: above half of an
    // 8 x 12 block over 35, below the full cylinder of radius 6 over the same height.
    EXPECT_GT(v, collar + 8 * 12 * 35 * 0.5);
    EXPECT_LT(v, collar + Pi * 36 * 35);
    EXPECT_EQ(Box(o), "-10 -10 0 10 10 35");
    // A bore takes its cylinder away.
    POccObject bored;
    ASSERT_TRUE(MakeRhombPin("DA20 DB12 L30 H5 C8 E2 G4 M4 T10", bored));
    // M4 T10 is a bore of radius 2 and depth 10, so Pi * 4 * 10 goes. It is measured against the
    // unbored pin, which makes an exact outline area unnecessary.
    EXPECT_NEAR(OcdShapeKernel::Volume(*bored->Shape()), v - Pi * 4 * 10, 0.5);
    // A chamfer shortens nothing but takes material off the top.
    POccObject chamfered;
    ASSERT_TRUE(MakeRhombPin("DA20 DB12 L30 H5 C8 E2 G4 F1 W45", chamfered));
    // F1 at 45° is 1 long and is added to the length: 5 + 30 + 1 = 36.
    EXPECT_EQ(Box(chamfered), "-10 -10 0 10 10 36");

    for (const char* bad : {"DA20 DB0 L30 H5", "DA20 DB12 L0 H5", "DA20 DB-12 L30 H5",
                            "DB12 L30 H5", "DA20 DB12 L30"}) {
        EXPECT_FALSE(MakeRhombPin(bad, o)) << bad;
        // The object still holds the first pin when the loop starts, so this shows that a refused
        // input clears the result and leaves no stale shape behind.
        EXPECT_FALSE(o) << bad;
    }
    // C13 exceeds the pin diameter of 12. This throws, while the missing and non-positive values
    // above only return false.
    EXPECT_THROW(MakeRhombPin("DA20 DB12 L30 H5 C13", o), TQvPartUtils::eMinor);
    // The outline's own conditions are input errors too.
    EXPECT_THROW(MakeRhombPin("DA20 DB12 L30 H5 C2 E3", o), TQvPartUtils::eMinor);
    // G12 is already refused at equality with DB12.
    EXPECT_THROW(MakeRhombPin("DA20 DB12 L30 H5 C8 E2 G12", o), TQvPartUtils::eMinor);

    // Three arms 4 wide reaching radius 10 over 35; eight overlap at the centre.
    double arms[2] = {0, 0};
    for (int i : {0, 1}) {
        POccObject cross;
        ASSERT_TRUE(MakeCrossPin(i ? "DA20 DB20 L30 H5 C4 N8" : "DA20 DB20 L30 H5 C4 N3", cross));
        // The collar of radius 10 and height 5 is subtracted so that the bounds below concern the
        // arms alone.
        arms[i] = OcdShapeKernel::Volume(*cross->Shape()) - Pi * 100 * 5;
        EXPECT_EQ(Box(cross).substr(Box(cross).size() - 2), "35");
    }
    // The lower bound counts 7 of each arm's reach of 10, the upper one all of it, as if the arms
    // did not overlap at the centre.
    EXPECT_GT(arms[0], 3 * 4 * 7 * 35);
    EXPECT_LT(arms[0], 3 * 4 * 10 * 35);
    // Without overlap eight arms would have 8 / 3 = 2.67 times the volume of three. The shared
    // centre lowers this, so only more than double is required.
    EXPECT_GT(arms[1], arms[0] * 2);
    EXPECT_LT(arms[1], Pi * 100 * 35);
    EXPECT_THROW(MakeCrossPin("DA20 DB4.5 L30 H5 C4 N4", o), TQvPartUtils::eMinor);
    // H is missing here, which gives false; the line above has every dimension but a DB too small
    // for its arms, which throws.
    EXPECT_FALSE(MakeCrossPin("DA20 DB20 L30 C4 N4", o));
}

TEST_F(PartsUtils, LoftedRhombPin) {
    POccObject o;
    ASSERT_TRUE(MakeLoftedRhombPin("DA12 DB10 L20 C8 E2", o));
    EXPECT_EQ(o->Name(), "Rhomb");
    // Long in X, C wide in Y.
    EXPECT_EQ(Box(o), "-6 -4 0 6 4 20");
    POccObject turned;
    ASSERT_TRUE(MakeLoftedRhombPin("DA12 DB10 L20 C8 E2 W90", turned));
    // A turn must keep the volume. The box check that follows shows that the turn took place, with
    // half extents 6 and 4 exchanged.
    EXPECT_NEAR(OcdShapeKernel::Volume(*turned->Shape()), OcdShapeKernel::Volume(*o->Shape()),
                1e-3);
    EXPECT_EQ(Box(turned).substr(0, 5), "-4 -6");
    for (const char* bad : {"DA0 DB10 L20", "DA12 DB-1 L20", "DA12 DB10"}) {
        EXPECT_FALSE(MakeLoftedRhombPin(bad, o)) << bad;
        EXPECT_FALSE(o);
    }
    EXPECT_THROW(MakeLoftedRhombPin("DA12 DB10 L20 C11", o), TQvPartUtils::eMinor);
    // C9 would fit DB10 but not DA8, while C11 above fits DA12 but not DB10. The width is thus
    // held against both diameters.
    EXPECT_THROW(MakeLoftedRhombPin("DA8 DB10 L20 C9", o), TQvPartUtils::eMinor);
}

TEST_F(PartsUtils, ClampBell) {
    POccObject o;
    ASSERT_TRUE(MakeClampBell("DA18 DB12 L20 T10 M6", o));
    // The default chamfer of 1 x 45° takes a ring of 1/2 x 1 x 1 from the top edge.
    const double ring = Pi * (9 - 1.0 / 3 * 1) * 1 * 1;
    // A cylinder of radius 9 and height 20, less a pocket of radius 6 and depth 10. The ring taken
    // off the edge follows from its triangular section of 1/2, whose centroid circles at radius 9
    // - 1/3.
    const double plain = Pi * 81 * 20 - Pi * 36 * 10;
    // The M6 bore has radius 3 and crosses only the 10 left beneath the pocket, hence Pi * 9 * 10.
    EXPECT_NEAR(OcdShapeKernel::Volume(*o->Shape()), plain - Pi * 9 * 10 - ring, 1);
    POccObject noBore;
    ASSERT_TRUE(MakeClampBell("DA18 DB12 L20 T10", noBore));
    EXPECT_NEAR(OcdShapeKernel::Volume(*noBore->Shape()), plain - ring, 1);
    // DB17 in DA18 leaves a wall of 0.5, less than the default chamfer of 1.
    EXPECT_THROW(MakeClampBell("DA18 DB17 L20 T10", o), TQvPartUtils::eMinor);
    EXPECT_FALSE(MakeClampBell("DA18 DB12 T10", o));
}

TEST_F(PartsUtils, ChamferRing) {
    EXPECT_DOUBLE_EQ(ChamferLength(0, 45), 0);
    EXPECT_DOUBLE_EQ(ChamferLength(1, 90), 0);
    EXPECT_NEAR(ChamferLength(1, 45), 1, 1e-12);
    // The values at 45° and 90° fit 1 / tan of the angle, which has no value at 0. That input must
    // still give a finite length, sqrt(3), which is 1 / tan 30°.
    EXPECT_NEAR(ChamferLength(1, 0), std::sqrt(3.0), 1e-12);
    POccObject r;
    // A length of 0 means there is nothing to cut, so the answer is false and the object stays
    // empty.
    EXPECT_FALSE(MakeChamferRing(10, 20, 1, 0, r));
    EXPECT_FALSE(r);
    ASSERT_TRUE(MakeChamferRing(10, 20, 1, 1, r));
    EXPECT_EQ(Box(r), "-6 -6 19 6 6 20");
    // The ring is a cylinder of radius 6 and height 1 less the cone inside it, which narrows from
    // radius 5 to 4: 25 + 20 + 16 is its frustum sum. The outer radius thus reaches 1 beyond the
    // body of diameter 10.
    EXPECT_NEAR(OcdShapeKernel::Volume(*r->Shape()), Pi * 36 - Pi / 3 * (25 + 20 + 16), 0.05);
}

TEST_F(PartsUtils, PinFeetOfEveryKind) {
    struct {
        TBolzenZapfen K;
        double Volume;
        int Bottom;
    } const cases[] = {
        {zapfenGruBo16, Pi * (16 * 2 + 4 * 3), -5},
        {zapfenGruBo25, Pi * (39.0625 * 3 + 9 * 4), -7},
        {zapfenGruBo40, Pi * (100 * 5 + 25 * 6), -11},
        {zapfenGruBo50, Pi * (156.25 * 6 + 36 * 7), -13},
        // 20 mm bolt: pin 8 x 12 with a blind hole 6 x 11.
        {zapfenStd, Pi * (16 * 12 - 9 * 11), -12},
        // Bush 16 long for pin 6: 6 x 19 and a cone of 1 below it.
        {zapfenZiehZyl, Pi * 9 * 19 + Pi / 3 * (6.25 + 7.5 + 9), -20},
        // Sleeve 20 x 18 minus the bore 10 x 9 and the bore 6 x 6 above it.
        {zapfenStdHA, Pi * (100 * 18 - 25 * 9 - 9 * 6), -18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TBolzenZapfen>::Name(c.K));
        POccObject o;
        // The bolt is 20 thick except for zapfenZiehZyl, whose expected volume belongs to 10.
        ASSERT_TRUE(MakePinFoot(c.K == zapfenZiehZyl ? 10 : 20, 0, c.K, "", o));
        EXPECT_TRUE(HasVolume(o, c.Volume, 0.5));
        // The feet hang below z = 0, so the depth is the sum of their steps: for zapfenGruBo16 a
        // disc of 2 and a pin of 3 end at -5.
        EXPECT_EQ(std::lround(o->GetTessBox().MinVector()[2]), c.Bottom);
        EXPECT_EQ(std::lround(o->GetTessBox().MaxVector()[2]), 0);
    }
    POccObject o;
    // This kind has no foot, which is reported by false and an empty object, not by an exception.
    EXPECT_FALSE(MakePinFoot(20, 0, zapfenRetract, "", o));
    EXPECT_FALSE(o);
    // The large main mount by its configured articles.
    DefaultArticles().Set("MainMountLarge", "777,888");
    // The article "X888-1" is not a list entry itself; it only contains the second one, 888. That
    // is enough to replace the standard sleeve by the larger mount.
    ASSERT_TRUE(MakePinFoot(20, 0, zapfenStdHA, "X888-1", o));
    EXPECT_TRUE(HasVolume(o, Pi * (144 * 15.5 - 49 * 6.5 - 9 * 3.5), 0.5));
    // The default articles outlive this test, so the entry has to go before others ask for a
    // zapfenStdHA foot.
    DefaultArticles().Clear();
}

TEST_F(PartsUtils, PinRules) {
    // Between 4 and 14 the value goes up to the next even number, 5 to 6 and 9.4 to 10, while 4
    // and 6 stay. Both 3 and 16 end at 14.
    const double even[][2] = {{5, 6},  {7, 8}, {4, 4},    {16, 14},
                              {3, 14}, {6, 6}, {9.4, 10}, {13.2, 14}};
    for (const auto& c : even) {
        EXPECT_EQ(EvenPinDiameter(c[0]), c[1]) << c[0];
    }
    EXPECT_EQ(GruBoSystemSize(zapfenStd), 25);
    EXPECT_EQ(GruBoPinDiameter(zapfenStd), 6);
    double t = 0, b = 0, l = 0;
    GetPullPinTipDims(zapfenZiehZyl, 8, t, b, l);
    EXPECT_EQ(std::vector<double>({t, b, l}), std::vector<double>({8, 7, 12}));
    GetPullPinTipDims(zapfenZiehCone, 8, t, b, l);
    // Top and bottom differ by 20 * tan 5° in diameter, which is a slope of 5° on each side over
    // the length of 10.
    EXPECT_NEAR(t, 8 + 16 * std::tan(5 * Pi / 180), 1e-12);
    EXPECT_NEAR(b, 8 - 4 * std::tan(5 * Pi / 180), 1e-12);
    EXPECT_EQ(l, 10);
}

TEST_F(PartsUtils, Screws) {
    std::unique_ptr<TQvSchraube> s = CreateStdScrew(5, 20, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ThreadDiam(), 5);
    EXPECT_EQ(s->ThreadLen(), 0);
    s = CreateStdScrew(8, 0, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ThreadLen(), 15);
    // Turned over and moved down by its length: the thread points up out of the foot.
    EXPECT_NEAR(s->TM()[12 + 2], -15, 1e-9);
    // Index 5 is the Y entry of the Y axis in the 4 x 4 matrix, and -1 is the cosine of a half
    // turn. Index 14 above is the shift along Z.
    EXPECT_NEAR(s->TM()[5], -1, 1e-9);
    std::unique_ptr<TQvSchraube> p;
    ASSERT_TRUE(CreatePinScrew(-10, zapfenStd, p));
    EXPECT_EQ(p->ThreadDiam(), 6);
    EXPECT_FALSE(CreatePinScrew(10, zapfenGruBo25, p));
    // The pointer held the screw made before, so a refused kind also has to release it.
    EXPECT_FALSE(p);
}

TEST_F(PartsUtils, TubeSequenceOutline) {
    TQvZylinder z;
    z.Init("Z", "", 20, 30);
    TStringList list, extra;
    extra.Add("extra");
    AddTubeSequenceOutline(list, &z, 5, &extra);
    ASSERT_EQ(list.Count(), 3);
    // The extra lines are moved, not copied: they follow the outline and its mirror in the list,
    // and their source is left empty.
    EXPECT_EQ(extra.Count(), 0);
    EXPECT_EQ(list[2], "extra");
    // Every height less 5, and the mirror in reverse with negated radii.
    const std::string seq = z.GetTubeSequence();
    EXPECT_FALSE(list[0].empty()) << seq;
    EXPECT_EQ(list[1].back(), ' ');
    EXPECT_NE(list[1].find('-'), std::string::npos);
    TStringList none;
    // Without an element nothing is added, and the list of extra lines may be null.
    AddTubeSequenceOutline(none, nullptr, 0, nullptr);
    EXPECT_EQ(none.Count(), 0);
}
} // namespace
