// Intermediate plates, connector plates and the connection checker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"

namespace {
// Checks connector and intermediate plates together with the connection checker. Profiles are
// mapped to plate classes and heights by static functions, and the sizes of created plates are
// then compared with fixed boxes. Strip positions are collected as text lines, a class line
// followed by variants. The checker is tested by switching its tags and asking whether it would
// draw.
TEST(QvKolbrinPlates, PlateClassByProfile) {
    struct TCase {
        TQvProfile P;
        const char* Class;
    };
    // Different profiles may share a class: apSW100Qv40 and apQEM40D both lead to the 40D plate.
    const TCase cases[] = {
        {apQv25D, "TQvKTRX_ConnectorPlate_25D"},     {apQOB25T, "TQvKTRX_ConnectorPlate_25T"},
        {apSW100Qv40, "TQvKTRX_ConnectorPlate_40D"}, {apQEM40D, "TQvKTRX_ConnectorPlate_40D"},
        {apKB40T, "TQvKTRX_ConnectorPlate_40T"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQvProfileHelper::ToString(c.P));
        EXPECT_EQ(TQvKTRX_ConnectorPlate::GetPlateClass(c.P)->Name(), c.Class);
    }
    // A try block is used instead of EXPECT_THROW because the message text is compared too; FAIL
    // catches the case where nothing is thrown.
    try {
        TQvKTRX_ConnectorPlate::GetPlateClass(apQv16D);
        FAIL() << "no error";
    } catch (const TQvKTRX::eSevere& x) {
        EXPECT_STREQ(x.what(),
                     "TQvKTRX_ConnectorPlate.GetConnectorPlateClass: ungültiges Profil apQv16D");
    }
    EXPECT_EQ(TQvKTRX_ConnectorPlate::GetHeight(apKB25D), 10);
    // The heights 12.5 and 20 are the upper z values of the intermediate plates in the Sizes test,
    // so the function and the boxes have to change together.
    EXPECT_EQ(TQvKTRX_CrossAdaptorPlate::GetHeight(apKB25T), 12.5);
    EXPECT_EQ(TQvKTRX_CrossAdaptorPlate::GetHeight(apQv40D), 20);
}

TEST(QvKolbrinPlates, Sizes) {
    TQvKTRX_ConnectorPlate_40T p40;
    EXPECT_TRUE(HasBox(p40, {0, 0, 0}, {120, 120, 10}));
    EXPECT_EQ(p40.Name(), "Verbindungsplatte");
    TQvKTRX_ConnectorPlate_25D p25;
    EXPECT_TRUE(HasBox(p25, {0, 0, 0}, {50, 50, 10}));
    TQvKTRX_ConnectorAuflager_40D a;
    EXPECT_EQ(a.Name(), "Auflagerverbindungsplatte");
    EXPECT_EQ(a.BaseArtNr(), "658929");
    struct TCase {
        const char* Class;
        const char* Name;
        TVector3D C, D;
    };
    // The boxes overhang by 2.5 on both sides in y, so a 50 wide plate measures 55 and an 80 wide
    // one 85. The 40D_25D plates keep the width and height of 40D but start at x = 0 instead of
    // -15.
    const TCase cases[] = {
        {"TQvKTRX_CrossAdaptorPlateShort_25D",
         "Zwischenplatte kurz",
         {-10, -2.5, 0},
         {90, 52.5, 12.5}},
        {"TQvKTRX_CrossAdaptorPlateShort_40D",
         "Zwischenplatte kurz",
         {-15, -2.5, 0},
         {120, 82.5, 20}},
        {"TQvKTRX_CrossAdaptorPlateShort_40D_25D",
         "Zwischenplatte kurz",
         {0, -2.5, 0},
         {95, 82.5, 20}},
        {"TQvKTRX_CrossAdaptorPlateMedium_40D",
         "Zwischenplatte mittel",
         {-15, -2.5, 0},
         {140, 82.5, 20}},
        {"TQvKTRX_CrossAdaptorPlateLong_25D",
         "Zwischenplatte lang",
         {0, -2.5, 0},
         {112.5, 52.5, 12.5}},
        {"TQvKTRX_CrossAdaptorPlateLong_40D_25D",
         "Zwischenplatte lang",
         {0, -2.5, 0},
         {120, 82.5, 20}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        std::unique_ptr<TQvElement> e = CreateByName(c.Class);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Name(), c.Name);
        EXPECT_TRUE(HasBox(*e, c.C, c.D));
        EXPECT_FALSE(e->Tagged(tgNoCollision));
    }
}

TEST(QvKolbrinPlates, StripLinesOfTheIntermediatePlate) {
    TQvKTRX_CrossAdaptorPlateShort_40D p; // length 135: x = 10, 90
    // The pin is left unmoved, and the line at x = 10 must come before the one at x = 90.
    TQvElement pin;
    TStringList sl;
    p.GetKolbrinSetStripParams(pin, sl);
    ASSERT_EQ(sl.Count(), 5);
    EXPECT_EQ(sl[0], "Class=TQvKTRX_AbsteckleisteKB40");
    EXPECT_EQ(sl[1], "Var1=\"" + p.CreateSideAlignedTMS(alZ, false, 0, 10, 40) + "\"");
    // Each position is offered twice, turned by 0 and by 180 degrees, before the next one follows.
    EXPECT_EQ(sl[2], "Var2=\"" + p.CreateSideAlignedTMS(alZ, false, 180, 10, 40) + "\"");
    EXPECT_EQ(sl[3], "Var3=\"" + p.CreateSideAlignedTMS(alZ, false, 0, 90, 40) + "\"");
    EXPECT_EQ(sl[4].substr(0, 6), "Var4=\"");
    // A plate of length 20 or less still offers the first pair.
    TQvKTRX_CrossAdaptorPlateShort_25D shortPlate;
    // Shortens the plate from 100 to 20 in x and keeps its width of 55 and height of 12.5, which
    // brings it to the limit named above.
    shortPlate.InitFlexDim(shortPlate.Name(), apNone, {0, 0, 0}, {20, 55, 12.5});
    TStringList sl2;
    shortPlate.GetKolbrinSetStripParams(pin, sl2);
    // The class line and one pair of variants remain; the second position is gone.
    EXPECT_EQ(sl2.Count(), 3);
}

TEST(QvKolbrinPlates, ConnectionCheckerDrawsOnlyWithErrorOrCollision) {
    // The using-declaration makes BeforeKernelDrawing public here, so its answer can be read
    // without drawing anything.
    struct TProbe : TQvKTRX_CalcAdaptor {
        using TQvKTRX_CalcAdaptor::BeforeKernelDrawing;
    };
    TProbe c;
    EXPECT_TRUE(c.Tagged(tgNoWrite));
    EXPECT_TRUE(c.Tagged(tgNoVolume));
    EXPECT_FALSE(c.BeforeKernelDrawing());
    c.SetTag(tgHasCollision);
    EXPECT_TRUE(c.BeforeKernelDrawing());
    // The collision tag is cleared first, so the last check proves that an error alone is enough
    // to draw.
    c.ClrTag(tgHasCollision);
    c.SetTag(tgHasError);
    EXPECT_TRUE(c.BeforeKernelDrawing());
}
} // namespace
