// The linear compensation (structure variants from "Par=", sheets following their variators,
// clamp screws by wall distance), its calculation variant, the angle deviation and the sheets.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Scan.h"
#include "TestAppFolders.h"

namespace {
using TXYZ = TQvKTRXVerstellXYZ;

// The sheets look up their flexible pieces below the resources folder.
class QvKolbrinVerstellXYZ : public testing::Test {
protected:
    // Builds linear compensations from a "Par=" text and checks the resulting chain of dummies,
    // variators and sheet molecules. A variator's value goes to its sheet, which writes it as the
    // flexible height and, for X, shifts itself to make up for it. The calculation variant has the
    // same variators but shows their values as a caption instead of carrying visible sheets. The
    // angle deviation is measured against a reference point in the same container, so it must be
    // placed in one before its angle is asked for.
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

// Par is put in quotes because it holds several items separated by blanks. The cast gives null for
// a class of another type.
std::unique_ptr<TXYZ> Shim(const std::string& Par) {
    std::unique_ptr<TQvElement> e =
        CreateByName("TQvKTRX_ShimXYZ", "Profil=apNone Par=\"" + Par + "\"");
    return std::unique_ptr<TXYZ>(dynamic_cast<TXYZ*>(e.release()));
}

// The sheet molecule's children (sheet, screws, washers, clamp) by class.
std::string SheetParts(const TQvElement* Sheet) {
    // The sheet's parent is its molecule, so the result includes the sheet itself, normally as the
    // first name.
    return ChildClasses(*Sheet->Parent());
}

TEST_F(QvKolbrinVerstellXYZ, StructureVariantsFromPar) {
    struct TCase {
        const char* Par;
        const char* Name;
        const char* Entry;
        const char* Exit;
        const char* X;
        const char* Y;
        const char* Z;
        const char* ZPlacement;
        // X and Z of the Y sheet's origin within its molecule; Y is not compared.
        double YPlaceX, YPlaceZ;
    };
    // The "sd" item picks the structure, whatever its case; without one, or with an unknown one,
    // the XYZ structure is built. There the exit takes RZ and TX, TY or TXY, so "RZ180 TX5 TY7"
    // ends in "RZ-180 X5 Y7". The Z structures keep their fixed exit, as "RZ0 TXY11 sdZStirn"
    // shows. SBRZ90 replaces the base sheet's placement by "RZ90 X21" in both structures.
    const TCase cases[] = {
        {"RZ0 TXY11 DSW7", "Linearausgleich ShimXYZ", "RZ180 X10 Y10", "RZ0 X11 Y11",
         "TQvKTRX_ShimSide", "TQvKTRX_ShimSide", "TQvKTRX_ShimBase", "", 21, 28},
        {"RZ180 TX5 TY7 DSW6.5 SBRZ90 sdXYZ", "Linearausgleich ShimXYZ", "RZ180 X10 Y10",
         "RZ-180 X5 Y7", "TQvKTRX_ShimSide", "TQvKTRX_ShimSide", "TQvKTRX_ShimBase", "RZ90 X21", 21,
         28},
        {"RZ0 TXY11 sdZStirn", "Linearausgleich ShimZ", "RZ180 X10 Y10", "RZ-180 X10 Y10",
         "TQvKTRX_ShimDummy", "TQvKTRX_ShimDummy", "TQvKTRX_ShimKombi", "X-32 Y3", 23, 31},
        {"sdZStirnL SBRZ90", "Linearausgleich ShimZ", "RZ180 X10 Y10", "RZ-180 X10 Y10",
         "TQvKTRX_ShimDummy", "TQvKTRX_ShimDummy", "TQvKTRX_ShimKombi", "RZ90 X21", 23, 31},
        {"SDZSCHWENK", "Linearausgleich ShimZ", "RZ180 X10 Y10", "RZ-180 X10 Y10",
         "TQvKTRX_ShimDummy", "TQvKTRX_ShimDummy", "TQvKTRX_ShimKombi", "X-7.5 Y3", 23, 31},
        {"sdZPass", "Linearausgleich ShimZ", "RZ180 X10 Y10", "RZ-180 X10 Y10", "TQvKTRX_ShimDummy",
         "TQvKTRX_ShimDummy", "TQvKTRX_ShimKombi", "X-32 Y1", 23, 31},
        {"sdHAAuto", "Linearausgleich StdHA-Plus", "RZ180 X11 Y15", "RZ-180 X-11 Y-14 RZ180",
         "TQvKTRX_ShimDummy", "TQvKTRX_ShimHori", "TQvKTRX_ShimBase", "", 28.5, 18},
        {"sdHAMinus", "Linearausgleich StdHA-Minus", "RZ180 X15 Y15", "RZ0 X-15 Y-14 RZ180",
         "TQvKTRX_ShimDummy", "TQvKTRX_ShimHori", "TQvKTRX_ShimBase", "", 33, 18},
        {"sdUnbekannt", "Linearausgleich ShimXYZ", "RZ180 X10 Y10", "RZ0 X0 Y0", "TQvKTRX_ShimSide",
         "TQvKTRX_ShimSide", "TQvKTRX_ShimBase", "", 21, 28},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Par);
        std::unique_ptr<TXYZ> s = Shim(c.Par);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Name(), c.Name);
        // Fixes the indexes used below: entry 0, variators 1, 3 and 5, sheet molecules 2, 4 and 6,
        // exit 7.
        EXPECT_EQ(ChildClasses(*s),
                  "TQvDummy TQvVariatorTranslateX TQvMoleculeWriteExplode TQvVariatorTranslateY "
                  "TQvMoleculeWriteExplode TQvVariatorTranslateZ TQvMoleculeWriteExplode TQvDummy");
        EXPECT_EQ(s->GetElement(0)->Name(), "Excenter");
        EXPECT_EQ(s->GetElement(0)->StackOffsSeq(), c.Entry);
        EXPECT_EQ(s->GetElement(7)->StackOffsSeq(), c.Exit);
        EXPECT_EQ(s->ShimX()->ClassName(), c.X);
        EXPECT_EQ(s->ShimY()->ClassName(), c.Y);
        EXPECT_EQ(s->ShimZ()->ClassName(), c.Z);
        EXPECT_EQ(s->ShimX()->Parent(), s->GetElement(2));
        EXPECT_EQ(s->ShimZ()->Parent(), s->GetElement(6));
        for (TQvVariator* v : {s->VX(), s->VY(), s->VZ()}) {
            EXPECT_TRUE(v->MinMax());
            // The limit applies in both directions, from -120 to 120.
            EXPECT_EQ(v->MinValue(), -120);
            EXPECT_EQ(v->MaxValue(), 120);
        }
        EXPECT_EQ(s->VX()->Name(), "ShimX");
        // The sheets' placements, read off their matrices before any stacking moved them: the
        // molecule was frozen with the sheet placed, and stacking moves sheet and molecule alike.
        const TMatrix relY = MultiplyByInverse(s->ShimY()->TM(), s->GetElement(4)->TM());
        const TVector3D py = TransformPoint3D(ZeroVector3D, relY);
        EXPECT_NEAR(py[0], c.YPlaceX, 1e-6);
        EXPECT_NEAR(py[2], c.YPlaceZ, 1e-6);
        const TMatrix relZ = MultiplyByInverse(s->ShimZ()->TM(), s->GetElement(6)->TM());
        const TMatrix want = TTransformSeq(c.ZPlacement).TM();
        // All sixteen elements are compared, so a wrong turn is found as well as a wrong offset.
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(relZ[i], want[i], 1e-6) << i;
        }
        EXPECT_TRUE(s->Tagged(tgNoCollision));
        EXPECT_TRUE(s->Tagged(tgNoSubtree));
        // The variants with sheets have no body of their own; only the calculation variant has
        // one.
        EXPECT_EQ(s->Visu(), nullptr);
    }
}

TEST_F(QvKolbrinVerstellXYZ, ParItems) {
    // TXY11 stands next to TX3 and TY4 to show which wins: both eccentricities are expected to be
    // 11.
    std::unique_ptr<TXYZ> s = Shim("RZ180 TXY11 TX3 TY4 DSW6.5 SBRZ90 sdXYZ");
    EXPECT_EQ(s->ExcenterX(), 11);
    EXPECT_EQ(s->ExcenterY(), 11);
    EXPECT_EQ(s->RotDegZ(), 180);
    EXPECT_EQ(s->DShimWall(), 6.5);
    EXPECT_EQ(s->ShimBaseRotDeg(), 90);
    EXPECT_EQ(s->LimitShim(), 120);
    // Screwed side sheets: screw and washer twice; the base sheet is clamped.
    EXPECT_EQ(SheetParts(s->ShimX()), "TQvKTRX_ShimSide TQvSchraube TQvSchraube TQvSchraube "
                                      "TQvSchraube");
    EXPECT_EQ(SheetParts(s->ShimZ()),
              "TQvKTRX_ShimBase TQvSchraube TQvSchraube TQvKTRX_ShimblockClamp");
    auto* x = static_cast<TQvKTRX_ShimCustom*>(s->ShimX());
    EXPECT_TRUE(x->HasScrew());
    // The wall distance of the line arrives at the side sheet as its screw offset.
    EXPECT_EQ(x->ScrewOffset(), 6.5);
    EXPECT_EQ(x->Variator(), s->VX());
    std::unique_ptr<TXYZ> z = Shim("sdZStirn DSW7");
    auto* zx = static_cast<TQvKTRX_ShimCustom*>(z->ShimX());
    EXPECT_FALSE(zx->HasScrew());
    EXPECT_EQ(zx->ScrewOffset(), 0);
    EXPECT_EQ(SheetParts(z->ShimZ()), "TQvKTRX_ShimKombi");
    EXPECT_TRUE(z->ShimX()->Tagged(tgUnsichtbar));
}

TEST_F(QvKolbrinVerstellXYZ, ClampScrewsByWallDistance) {
    struct TCase {
        double Wall, A, C;
        bool Known;
    };
    // 0 and 5.5 are known values that share the offsets of 7. For the unknown 6.4 the call returns
    // false but still fills in these same offsets, so a caller can go on with them.
    const TCase cases[] = {{6.5, -3.5, 25.5, true}, {7, -2, 25.5, true},   {7.5, -3, 24.5, true},
                           {0, -2, 25.5, true},     {5.5, -2, 25.5, true}, {6.4, -2, 25.5, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Wall);
        // Zero is not an expected result in any row, so both outputs must have been written.
        double a = 0, cc = 0;
        EXPECT_EQ(TXYZ::TryClampScrewOffsets(c.Wall, a, cc), c.Known);
        EXPECT_EQ(a, c.A);
        EXPECT_EQ(cc, c.C);
    }
    // The screws relative to the clamp's molecule: M4x12 at (a, a), M4x20 at (c, c).
    std::unique_ptr<TXYZ> s = Shim("TXY11 DSW7");
    const auto* mol = static_cast<const TQvContainer*>(s->GetElement(6));
    // Gives the origin of the molecule's I-th element in the molecule's own coordinates; index 0
    // is the sheet, 1 and 2 are the screws and 3 is the clamp.
    auto local = [mol](int I) {
        return TransformPoint3D(ZeroVector3D,
                                MultiplyByInverse(mol->GetElement(I)->TM(), mol->TM()));
    };
    // DSW7 gives a = -2 and c = 25.5 in the table above, and these are the X places of the two
    // screws.
    EXPECT_NEAR(local(1)[0], -2, 1e-6);
    EXPECT_NEAR(local(1)[1], -2, 1e-6);
    EXPECT_NEAR(local(1)[2], 27.5, 1e-6);
    EXPECT_NEAR(local(2)[0], 25.5, 1e-6);
    EXPECT_NEAR(local(2)[2], 16.5, 1e-6);
    EXPECT_NEAR(local(3)[0], 12.5, 1e-6);
    EXPECT_NEAR(local(3)[2], 13, 1e-6);
}

TEST_F(QvKolbrinVerstellXYZ, UnknownWallDistanceFromLineIsLoggedNotAsserted) {
    std::vector<std::string> errors;
    // The callback holds a reference to the local vector, so it must be taken out again before the
    // vector goes out of scope.
    GlobalLogger().SetOnAddItem([&errors](const TLogItem& I) {
        if (I.Cat() == lcError) {
            errors.push_back(I.Msg());
        }
    });
    std::unique_ptr<TXYZ> s = Shim("TXY11 DSW6.4");
    // Done before the first ASSERT, because a failed ASSERT leaves the test and would keep the
    // callback installed.
    GlobalLogger().SetOnAddItem(nullptr);
    ASSERT_TRUE(s);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("DSW6.4"), std::string::npos);
    // Code that builds with such a value breaks the rule.
    TQvKTRX_ShimXYZ code;
    // The limit is set first, so that the wall distance is the only thing left for
    // InitStructureXYZ to refuse.
    code.SetLimitShim(120);
    code.SetDShimWall(6.4);
    EXPECT_THROW(code.InitStructureXYZ(), EAssertionFailed);
    TQvKTRX_ShimXYZ noLimit;
    // A structure needs its limit beforehand; without SetLimitShim the Z structure asserts even
    // with a valid placement.
    EXPECT_THROW(noLimit.InitStructureZ("X-32 Y3"), EAssertionFailed);
}

TEST_F(QvKolbrinVerstellXYZ, SheetsFollowTheirVariators) {
    std::unique_ptr<TXYZ> s = Shim("TXY11 DSW7");
    TQvElement* x = s->ShimX();
    // The sheet's own Z axis in outer coordinates, the direction in which its thickness grows. It
    // is taken before a value is set, and the shifts below are measured along it.
    const TVector3D d = TransformDirection3D(TVector3D{0, 0, 1}, x->TM());
    const TVector3D p0 = x->Position();
    EXPECT_EQ(ScanString("Raster=", x->FlexData().FParams), "0");
    EXPECT_EQ(ScanFloat("Top", x->FlexData().FParams, -1), 0);
    s->VX()->SetValue(2);
    EXPECT_EQ(x->FlexData().FParams, "Bottom=0 Top=2");
    const TVector3D p1 = x->Position();
    for (int i = 0; i < 3; ++i) {
        // The value 2 makes the sheet 2 thick and moves its origin back by 2.
        EXPECT_NEAR(p1[i] - p0[i], -2 * d[i], 1e-6);
    }
    s->VX()->SetValue(1.5);
    EXPECT_EQ(x->FlexData().FParams, "Bottom=0 Top=1.5");
    const TVector3D p2 = x->Position();
    for (int i = 0; i < 3; ++i) {
        // Only the difference counts: from 2 to 1.5 the origin comes forward by 0.5. A shift by
        // the full value would add up with each call.
        EXPECT_NEAR(p2[i] - p1[i], 0.5 * d[i], 1e-6);
    }
    // Setting the same value again must not move the sheet.
    s->VX()->SetValue(1.5);
    EXPECT_NEAR(Distance3D(x->Position(), p2), 0, 1e-9);
    TQvElement* z = s->ShimZ();
    const TVector3D z0 = z->Position();
    s->VZ()->SetValue(3);
    EXPECT_EQ(z->FlexData().FParams, "Bottom=0 Top=3");
    // The Z sheet grows from a fixed origin; unlike the X sheet it is not shifted.
    EXPECT_NEAR(Distance3D(z->Position(), z0), 0, 1e-9);
    // A clone's variators move the clone's sheets.
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*s);
    auto& b = static_cast<TXYZ&>(*c);
    // Cloning has to look up the sheets again in the copy. If they still pointed at the original,
    // the value 4 would change the original's sheet.
    ASSERT_NE(b.ShimY(), nullptr);
    EXPECT_NE(b.ShimY(), s->ShimY());
    b.VY()->SetValue(4);
    EXPECT_EQ(b.ShimY()->FlexData().FParams, "Bottom=0 Top=4");
    EXPECT_EQ(ScanFloat("Top", s->ShimY()->FlexData().FParams, 0), 0);
}

// Each sheet is 1 thick as built, with its top point at Z 1, and is marked so that its flexible
// data goes into the CAD output. The dummy has the size, name and article number of the side sheet
// and differs in being invisible.
TEST_F(QvKolbrinVerstellXYZ, ShimSheets) {
    struct TCase {
        std::unique_ptr<TQvElement> E;
        const char* Name;
        double L, W;
        const char* Art;
        bool Invisible;
    };
    TCase cases[] = {
        {std::make_unique<TQvKTRX_ShimSide>(), "KTRX Shimblech seitlich", 22, 27, "427336", false},
        {std::make_unique<TQvKTRX_ShimDummy>(), "KTRX Shimblech seitlich", 22, 27, "427336", true},
        {std::make_unique<TQvKTRX_ShimHori>(), "KTRX Shimblech seitlich StdHA", 36, 18, "427433",
         false},
        {std::make_unique<TQvKTRX_ShimBase>(), "KTRX Shimblech Basis", 26, 21, "427347", false},
        {std::make_unique<TQvKTRX_ShimKombi>(), "Shimblech für Kombianlage", 34.5, 18, "732871",
         false},
    };
    // Taken by reference, since a case owns its element through a unique_ptr and cannot be copied.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.E->Name(), c.Name);
        EXPECT_TRUE(HasBox(*c.E, {0, 0, 0}, {c.L, c.W, 1}));
        EXPECT_TRUE(HasTop(*c.E, {0, 0, 1}));
        EXPECT_EQ(c.E->BaseArtNr(), c.Art);
        EXPECT_TRUE(c.E->Tagged(tgApplyFlexDataToCadOut));
        EXPECT_TRUE(c.E->Tagged(tgNoCollision));
        EXPECT_EQ(c.E->Tagged(tgUnsichtbar), c.Invisible);
    }
    // The sheets belong to no profile, and the constructor refuses one with an assertion.
    EXPECT_THROW(TQvKTRX_ShimBase("", apKB40D), EAssertionFailed);
}

TEST_F(QvKolbrinVerstellXYZ, AngleDeviation) {
    TQvKTRX_VerstellUVW u;
    EXPECT_EQ(u.Name(), "rechnerische Winkelabweichung");
    EXPECT_TRUE(u.Tagged(tgStackOrthoCompensation));
    EXPECT_TRUE(u.Tagged(tgNoSubtree));
    EXPECT_EQ(ChildClasses(u), "TQvVariatorRotateZ TQvVariatorRotateZ TQvVariatorRotateX "
                               "TQvVariatorRotateY TQvVariatorRotateZ "
                               "TQvKTRX_VerstellBase.TVisu");
    EXPECT_EQ(u.GetElement(1), u.EigenDummyRY());
    EXPECT_EQ(u.GetElement(3), u.LatRY());
    // The first five children are the variators; the sixth is the visible body, which has no step.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(u.GetElement(i)->Tagged(tgLocked));
        EXPECT_EQ(static_cast<TQvVariator*>(u.GetElement(i))->Step(), 5);
    }
    ASSERT_NE(u.Visu(), nullptr);
    EXPECT_EQ(u.Visu()->Def(), "D1;H5;D0");
    EXPECT_TRUE(u.Visu()->Tagged(tgNoWrite));
    EXPECT_TRUE(u.Visu()->Tagged(tgNoCollision));
    // Without a reference point beside it.
    EXPECT_THROW(u.AngleDeg(), EAssertionFailed);

    TQvTreeContainer console("Konsole", apNone);
    // The reference point and the deviation must share a container, as the angle is taken between
    // the two.
    auto* ref = new TQvRefPunkt();
    console.Add(ref);
    auto* a = new TQvKTRX_VerstellUVW();
    console.Add(a);
    // X axes: the visu turned 30 degrees about Z against the reference point.
    a->Visu()->Reset("RZ30");
    EXPECT_NEAR(a->AngleDeg(), 30, 1e-6);
    // With LatRY set the Z axes count: a turn about Z leaves them parallel.
    a->LatRY()->SetValue(0.5);
    a->Visu()->Reset("RZ30");
    EXPECT_NEAR(a->AngleDeg(), 0, 1e-6);
    // A turn about X tilts the Z axis by the same 20 degrees.
    a->Visu()->Reset("RX20");
    EXPECT_NEAR(a->AngleDeg(), 20, 1e-6);
}

// Lines never break a rule: they build or raise the element's minor error.
TEST_F(QvKolbrinVerstellXYZ, LinesNeverAssert) {
    const char* classes[] = {
        "TQvKTRX_ShimXYZ",    "TQvKTRX_DummyXYZ",          "TQvKTRX_VerstellUVW",
        "TQvKTRX_ShimSide",   "TQvKTRX_ShimDummy",         "TQvKTRX_ShimHori",
        "TQvKTRX_ShimBase",   "TQvKTRX_ShimKombi",         "TQvKTRXVerstellXYZ",
        "TQvKTRX_ShimCustom", "TQvKTRX_VerstellBase.TVisu"};
    // The last line brings extreme numbers and a bare "sd" without a structure name.
    const char* lines[] = {"Profil=apNone", "Profil=apKB40D",
                           "Profil=apNone Par=\"RZ180 TXY11 DSW6.5 SBRZ90 sdXYZ\"",
                           "Profil=apNone Par=\"DSW-1e300 RZ99999999 sd\""};
    for (const char* c : classes) {
        for (const char* l : lines) {
            SCOPED_TRACE(std::string(c) + " " + l);
            try {
                std::unique_ptr<TQvElement> e = CreateByName(c, l);
                ASSERT_TRUE(e);
                std::unique_ptr<TQvElement> copy = TQvElement::Clone(*e);
                // A clone with another number of children would mean that copying had lost or
                // doubled a part.
                EXPECT_EQ(copy->ChildCount(), e->ChildCount());
            } catch (const TQvElement::eMinor&) {
            }
        }
    }
}

class QvKolbrinVerstellXYZDraw : public TSolidsDrawTest {
protected:
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
};

TEST_F(QvKolbrinVerstellXYZDraw, CalculationVariantShowsItsValues) {
    std::unique_ptr<TQvElement> e = CreateByName("TQvKTRX_DummyXYZ");
    auto& d = static_cast<TXYZ&>(*e);
    EXPECT_EQ(d.Name(), "Linearausgleich Calc");
    // The chain has the order of the sheet variants, but plain dummies take the place of the sheet
    // molecules, and the body comes last.
    EXPECT_EQ(ChildClasses(d), "TQvDummy TQvVariatorTranslateX TQvDummy TQvVariatorTranslateY "
                               "TQvDummy TQvVariatorTranslateZ TQvDummy TQvDummy "
                               "TQvKTRX_VerstellBase.TVisu");
    for (TQvElement* s : {d.ShimX(), d.ShimY(), d.ShimZ()}) {
        EXPECT_TRUE(s->Tagged(tgUnsichtbar));
    }
    EXPECT_EQ(d.VX()->Name(), "CalcX");
    EXPECT_EQ(d.VX()->MaxValue(), 120);
    ASSERT_NE(d.Visu(), nullptr);
    std::vector<std::string> rec = Recorded([&] { d.Visu()->DrawFlexCaption(); });
    // The caption shows the three values together in one text, zeros included.
    EXPECT_EQ(JoinCalls(CaptionTexts(rec)), "obglxSetText 'X0 Y0 Z0'") << JoinCalls(rec);
    // VY is left alone, so the next caption must mix changed and unchanged values, and a negative
    // one keeps its sign.
    d.VX()->SetValue(1.25);
    d.VZ()->SetValue(-3);
    rec = Recorded([&] { d.Visu()->DrawFlexCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(rec)), "obglxSetText 'X1.25 Y0 Z-3'");
    // The clone's caption reads the clone's variators.
    std::unique_ptr<TQvElement> c = TQvElement::Clone(d);
    auto& cd = static_cast<TXYZ&>(*c);
    // Only the clone's Y is set; X1.25 and Z-3 in its caption are values copied from the original.
    cd.VY()->SetValue(7);
    rec = Recorded([&] { cd.Visu()->DrawFlexCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(rec)), "obglxSetText 'X1.25 Y7 Z-3'");
    // One caption, in front of the -Y face.
    EXPECT_NE(JoinCalls(rec).find("obglxPushYMinus; obglxPushTextParams 0 0 0 0 0 0 0 1.667 0 2.5"),
              std::string::npos);
}

TEST_F(QvKolbrinVerstellXYZDraw, AngleDeviationDrawsItsBodyAndAngle) {
    TQvTreeContainer console("Konsole", apNone);
    // Without a reference point in the container the caption would have no angle to show, as
    // AngleDeg asserts there.
    console.Add(new TQvRefPunkt());
    auto* a = new TQvKTRX_VerstellUVW();
    console.Add(a);
    // An angle with a fraction shows that the caption is not rounded to whole degrees.
    a->Visu()->Reset("RZ12.5");
    std::vector<std::string> rec = Recorded([&] { a->Visu()->DrawFlexCaption(); });
    EXPECT_EQ(JoinCalls(CaptionTexts(rec)), "obglxSetText '12.5°'") << JoinCalls(rec);
    std::vector<std::string> body = Calls([&] { a->Visu()->DoDraw(); });
    // The definition "D1;H5;D0" appears as a tube of radius 0.5 and length 5, followed at height 5
    // by a piece that goes from radius 0.5 to 0 over no length and closes the end.
    EXPECT_NE(JoinCalls(body).find("T 0 0 0; tube 0.5 0.5 5; pop; push; T 0 0 5; tube 0.5 0 0"),
              std::string::npos)
        << JoinCalls(body);
}
} // namespace
