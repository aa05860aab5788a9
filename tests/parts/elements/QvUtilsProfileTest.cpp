// The kit profiles: their table values, the compatibility rules, the searches over the profile
// lines and the conversions from names and design profiles.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "QvUtils.h"

namespace {
// Profiles are compared by name throughout, so that a failing check prints a readable identifier
// and not a bare ordinal.
std::string Name(TQvProfile P) {
    return TEnum<TQvProfile>::Name(P);
}

// One row of expected values per profile, in the order in which the loop below reads them. For the
// five lines and the kit profiles most numbers follow from raster and counts: apQv40R has raster
// 40 and counts 3 by 2, so its width is 3 * 40 = 120. The machine bases don't follow this rule:
// apDea16 has count 1 but width 208.
struct TProfileValues {
    TQvProfile P;
    double Raster;
    // RasterIndex numbers the rasters 16, 25, 40 and 50 as 1 to 4; any other raster, such as 100
    // or 200 of the sandwich profiles, has index 0. NW and NH are the raster counts across and in
    // height: S is 1 by 1, D 2 by 2, T 3 by 3, F 2 by 1 and R 3 by 2.
    int RasterIndex, NW, NH;
    // Hole equals the raster except for the kit profiles, which have 10 whatever their raster.
    // Grid is 100 for the apDea and apCnc rows and 0 elsewhere. SandwichBase is the second number
    // in an apSW name, so apSW50Qv25 has raster 50 and base 25.
    double Width, Cost, Hole, Grid, SandwichBase;
    // Only the kit profiles have a value here: 5 for raster 25 and 8 for raster 40.
    int Anchor;
    // Lowered takes one raster off the height: D becomes F and T becomes R. Only the 25 and 40
    // rasters of the five lines have such partners, so the 16 and 50 ones and the kit profiles
    // give apNone. TripleToDouble turns a T into the D of the same raster and line and returns
    // every other profile unchanged.
    TQvProfile Lowered, TripleToDouble;
    const char* SizeText; // nullptr: outside the lines that have one (an assertion)
};

// Every ordinal in order: the five lines by raster and letter, markers and apNone at zero,
// the other lines by their own table.
const TProfileValues AllProfiles[] = {
    {apNone, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apNone, nullptr},
    {apQvMin, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apQvMin, "Min"},
    {apQv16S, 16, 1, 1, 1, 16, 15, 16, 0, 0, 0, apNone, apQv16S, "16S"},
    {apQv16D, 16, 1, 2, 2, 32, 25, 16, 0, 0, 0, apNone, apQv16D, "16D"},
    {apQv16T, 16, 1, 3, 3, 48, 100, 16, 0, 0, 0, apNone, apQv16D, "16T"},
    {apQv25S, 25, 2, 1, 1, 25, 100, 25, 0, 0, 0, apNone, apQv25S, "25S"},
    {apQv25D, 25, 2, 2, 2, 50, 150, 25, 0, 0, 0, apQv25F, apQv25D, "25D"},
    {apQv25T, 25, 2, 3, 3, 75, 200, 25, 0, 0, 0, apQv25R, apQv25D, "25T"},
    {apQv25F, 25, 2, 2, 1, 50, 125, 25, 0, 0, 0, apNone, apQv25F, "25F"},
    {apQv25R, 25, 2, 3, 2, 75, 175, 25, 0, 0, 0, apNone, apQv25R, "25R"},
    {apQv40S, 40, 3, 1, 1, 40, 150, 40, 0, 0, 0, apNone, apQv40S, "40S"},
    {apQv40D, 40, 3, 2, 2, 80, 660, 40, 0, 0, 0, apQv40F, apQv40D, "40D"},
    {apQv40T, 40, 3, 3, 3, 120, 800, 40, 0, 0, 0, apQv40R, apQv40D, "40T"},
    {apQv40F, 40, 3, 2, 1, 80, 330, 40, 0, 0, 0, apNone, apQv40F, "40F"},
    {apQv40R, 40, 3, 3, 2, 120, 730, 40, 0, 0, 0, apNone, apQv40R, "40R"},
    {apQv50S, 50, 4, 1, 1, 50, 180, 50, 0, 0, 0, apNone, apQv50S, "50S"},
    {apQv50D, 50, 4, 2, 2, 100, 1320, 50, 0, 0, 0, apNone, apQv50D, "50D"},
    {apQv50T, 50, 4, 3, 3, 150, 1600, 50, 0, 0, 0, apNone, apQv50D, "50T"},
    {apQvMax, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apQvMax, "Max"},
    {apQEMMin, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apQEMMin, "Min"},
    {apQEM25S, 25, 2, 1, 1, 25, 100, 25, 0, 0, 0, apNone, apQEM25S, "25S"},
    {apQEM25D, 25, 2, 2, 2, 50, 150, 25, 0, 0, 0, apQEM25F, apQEM25D, "25D"},
    {apQEM25T, 25, 2, 3, 3, 75, 200, 25, 0, 0, 0, apQEM25R, apQEM25D, "25T"},
    {apQEM25F, 25, 2, 2, 1, 50, 125, 25, 0, 0, 0, apNone, apQEM25F, "25F"},
    {apQEM25R, 25, 2, 3, 2, 75, 175, 25, 0, 0, 0, apNone, apQEM25R, "25R"},
    {apQEM40S, 40, 3, 1, 1, 40, 150, 40, 0, 0, 0, apNone, apQEM40S, "40S"},
    {apQEM40D, 40, 3, 2, 2, 80, 660, 40, 0, 0, 0, apQEM40F, apQEM40D, "40D"},
    {apQEM40T, 40, 3, 3, 3, 120, 800, 40, 0, 0, 0, apQEM40R, apQEM40D, "40T"},
    {apQEM40F, 40, 3, 2, 1, 80, 330, 40, 0, 0, 0, apNone, apQEM40F, "40F"},
    {apQEM40R, 40, 3, 3, 2, 120, 730, 40, 0, 0, 0, apNone, apQEM40R, "40R"},
    {apQEM50S, 50, 4, 1, 1, 50, 180, 50, 0, 0, 0, apNone, apQEM50S, "50S"},
    {apQEM50D, 50, 4, 2, 2, 100, 1320, 50, 0, 0, 0, apNone, apQEM50D, "50D"},
    {apQEM50T, 50, 4, 3, 3, 150, 1600, 50, 0, 0, 0, apNone, apQEM50D, "50T"},
    {apQEMMax, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apQEMMax, "Max"},
    {apZUKMin, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apZUKMin, "Min"},
    {apZUK25S, 25, 2, 1, 1, 25, 100, 25, 0, 0, 0, apNone, apZUK25S, "25S"},
    {apZUK25D, 25, 2, 2, 2, 50, 150, 25, 0, 0, 0, apZUK25F, apZUK25D, "25D"},
    {apZUK25T, 25, 2, 3, 3, 75, 200, 25, 0, 0, 0, apZUK25R, apZUK25D, "25T"},
    {apZUK25F, 25, 2, 2, 1, 50, 125, 25, 0, 0, 0, apNone, apZUK25F, "25F"},
    {apZUK25R, 25, 2, 3, 2, 75, 175, 25, 0, 0, 0, apNone, apZUK25R, "25R"},
    {apZUK40S, 40, 3, 1, 1, 40, 150, 40, 0, 0, 0, apNone, apZUK40S, "40S"},
    {apZUK40D, 40, 3, 2, 2, 80, 660, 40, 0, 0, 0, apZUK40F, apZUK40D, "40D"},
    {apZUK40T, 40, 3, 3, 3, 120, 800, 40, 0, 0, 0, apZUK40R, apZUK40D, "40T"},
    {apZUK40F, 40, 3, 2, 1, 80, 330, 40, 0, 0, 0, apNone, apZUK40F, "40F"},
    {apZUK40R, 40, 3, 3, 2, 120, 730, 40, 0, 0, 0, apNone, apZUK40R, "40R"},
    {apZUK50S, 50, 4, 1, 1, 50, 180, 50, 0, 0, 0, apNone, apZUK50S, "50S"},
    {apZUK50D, 50, 4, 2, 2, 100, 1320, 50, 0, 0, 0, apNone, apZUK50D, "50D"},
    {apZUK50T, 50, 4, 3, 3, 150, 1600, 50, 0, 0, 0, apNone, apZUK50D, "50T"},
    {apZUKMax, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apZUKMax, "Max"},
    {apYRXMin, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apYRXMin, "Min"},
    {apYRX25S, 25, 2, 1, 1, 25, 100, 25, 0, 0, 0, apNone, apYRX25S, "25S"},
    {apYRX25D, 25, 2, 2, 2, 50, 150, 25, 0, 0, 0, apYRX25F, apYRX25D, "25D"},
    {apYRX25T, 25, 2, 3, 3, 75, 200, 25, 0, 0, 0, apYRX25R, apYRX25D, "25T"},
    {apYRX25F, 25, 2, 2, 1, 50, 125, 25, 0, 0, 0, apNone, apYRX25F, "25F"},
    {apYRX25R, 25, 2, 3, 2, 75, 175, 25, 0, 0, 0, apNone, apYRX25R, "25R"},
    {apYRX40S, 40, 3, 1, 1, 40, 150, 40, 0, 0, 0, apNone, apYRX40S, "40S"},
    {apYRX40D, 40, 3, 2, 2, 80, 660, 40, 0, 0, 0, apYRX40F, apYRX40D, "40D"},
    {apYRX40T, 40, 3, 3, 3, 120, 800, 40, 0, 0, 0, apYRX40R, apYRX40D, "40T"},
    {apYRX40F, 40, 3, 2, 1, 80, 330, 40, 0, 0, 0, apNone, apYRX40F, "40F"},
    {apYRX40R, 40, 3, 3, 2, 120, 730, 40, 0, 0, 0, apNone, apYRX40R, "40R"},
    {apYRX50S, 50, 4, 1, 1, 50, 180, 50, 0, 0, 0, apNone, apYRX50S, "50S"},
    {apYRX50D, 50, 4, 2, 2, 100, 1320, 50, 0, 0, 0, apNone, apYRX50D, "50D"},
    {apYRX50T, 50, 4, 3, 3, 150, 1600, 50, 0, 0, 0, apNone, apYRX50D, "50T"},
    {apYRXMax, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apYRXMax, "Max"},
    {apQOBMin, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apQOBMin, "Min"},
    {apQOB25S, 25, 2, 1, 1, 25, 100, 25, 0, 0, 0, apNone, apQOB25S, "25S"},
    {apQOB25D, 25, 2, 2, 2, 50, 150, 25, 0, 0, 0, apQOB25F, apQOB25D, "25D"},
    {apQOB25T, 25, 2, 3, 3, 75, 200, 25, 0, 0, 0, apQOB25R, apQOB25D, "25T"},
    {apQOB25F, 25, 2, 2, 1, 50, 125, 25, 0, 0, 0, apNone, apQOB25F, "25F"},
    {apQOB25R, 25, 2, 3, 2, 75, 175, 25, 0, 0, 0, apNone, apQOB25R, "25R"},
    {apQOB40S, 40, 3, 1, 1, 40, 150, 40, 0, 0, 0, apNone, apQOB40S, "40S"},
    {apQOB40D, 40, 3, 2, 2, 80, 660, 40, 0, 0, 0, apQOB40F, apQOB40D, "40D"},
    {apQOB40T, 40, 3, 3, 3, 120, 800, 40, 0, 0, 0, apQOB40R, apQOB40D, "40T"},
    {apQOB40F, 40, 3, 2, 1, 80, 330, 40, 0, 0, 0, apNone, apQOB40F, "40F"},
    {apQOB40R, 40, 3, 3, 2, 120, 730, 40, 0, 0, 0, apNone, apQOB40R, "40R"},
    {apQOB50S, 50, 4, 1, 1, 50, 180, 50, 0, 0, 0, apNone, apQOB50S, "50S"},
    {apQOB50D, 50, 4, 2, 2, 100, 1320, 50, 0, 0, 0, apNone, apQOB50D, "50D"},
    {apQOB50T, 50, 4, 3, 3, 150, 1600, 50, 0, 0, 0, apNone, apQOB50D, "50T"},
    {apQOBMax, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apQOBMax, "Max"},
    {apSWMin, 0, 0, 1, 1, 0, 100, 0, 0, 0, 0, apNone, apSWMin, nullptr},
    {apSW16Qv16, 16, 1, 1, 1, 16, 100, 16, 0, 16, 0, apNone, apSW16Qv16, nullptr},
    {apSW25Qv16, 25, 2, 1, 1, 25, 100, 25, 0, 16, 0, apNone, apSW25Qv16, nullptr},
    {apSW25Qv25, 25, 2, 1, 1, 25, 100, 25, 0, 25, 0, apNone, apSW25Qv25, nullptr},
    {apSW40Qv16, 40, 3, 1, 1, 40, 100, 40, 0, 16, 0, apNone, apSW40Qv16, nullptr},
    {apSW40Qv25, 40, 3, 1, 1, 40, 100, 40, 0, 25, 0, apNone, apSW40Qv25, nullptr},
    {apSW40Qv40, 40, 3, 1, 1, 40, 100, 40, 0, 40, 0, apNone, apSW40Qv40, nullptr},
    {apSW50Qv25, 50, 4, 1, 1, 50, 100, 50, 0, 25, 0, apNone, apSW50Qv25, nullptr},
    {apSW50Qv40, 50, 4, 1, 1, 50, 100, 50, 0, 40, 0, apNone, apSW50Qv40, nullptr},
    {apSW50Qv50, 50, 4, 1, 1, 50, 100, 50, 0, 50, 0, apNone, apSW50Qv50, nullptr},
    {apSW100Qv25, 100, 0, 1, 1, 100, 100, 100, 0, 25, 0, apNone, apSW100Qv25, nullptr},
    {apSW100Qv40, 100, 0, 1, 1, 100, 100, 100, 0, 40, 0, apNone, apSW100Qv40, nullptr},
    {apSW100Qv50, 100, 0, 1, 1, 100, 100, 100, 0, 50, 0, apNone, apSW100Qv50, nullptr},
    {apSW200Qv25, 200, 0, 1, 1, 200, 100, 200, 0, 25, 0, apNone, apSW200Qv25, nullptr},
    {apSW200Qv40, 200, 0, 1, 1, 200, 100, 200, 0, 40, 0, apNone, apSW200Qv40, nullptr},
    {apSW200Qv50, 200, 0, 1, 1, 200, 100, 200, 0, 50, 0, apNone, apSW200Qv50, nullptr},
    {apSWMax, 0, 0, 1, 1, 0, 100, 0, 0, 0, 0, apNone, apSWMax, nullptr},
    {apDeaMin, 0, 0, 1, 1, 0, 100, 0, 100, 0, 0, apNone, apDeaMin, nullptr},
    {apDea16, 16, 1, 1, 1, 208, 100, 16, 100, 0, 0, apNone, apDea16, nullptr},
    {apDea25, 25, 2, 1, 1, 200, 100, 25, 100, 0, 0, apNone, apDea25, nullptr},
    {apDea40, 40, 3, 1, 1, 200, 100, 40, 100, 0, 0, apNone, apDea40, nullptr},
    {apDea50, 50, 4, 1, 1, 200, 100, 50, 100, 0, 0, apNone, apDea50, nullptr},
    {apDeaMax, 0, 0, 1, 1, 0, 100, 0, 100, 0, 0, apNone, apDeaMax, nullptr},
    {apCncMin, 0, 0, 1, 1, 150, 100, 0, 100, 0, 0, apNone, apCncMin, nullptr},
    {apCnc16, 16, 1, 1, 1, 150, 100, 16, 100, 0, 0, apNone, apCnc16, nullptr},
    {apCnc25, 25, 2, 1, 1, 150, 100, 25, 100, 0, 0, apNone, apCnc25, nullptr},
    {apCnc40, 40, 3, 1, 1, 150, 100, 40, 100, 0, 0, apNone, apCnc40, nullptr},
    {apCnc50, 50, 4, 1, 1, 150, 100, 50, 100, 0, 0, apNone, apCnc50, nullptr},
    {apCncMax, 0, 0, 1, 1, 150, 100, 0, 100, 0, 0, apNone, apCncMax, nullptr},
    {apVJKMin, 0, 0, 1, 1, 100, 100, 0, 0, 0, 0, apNone, apVJKMin, nullptr},
    {apVJK100, 100, 0, 1, 1, 100, 100, 100, 0, 0, 0, apNone, apVJK100, nullptr},
    {apVJKMax, 0, 0, 1, 1, 100, 100, 0, 0, 0, 0, apNone, apVJKMax, nullptr},
    {apKBMin, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apKBMin, "Min"},
    {apKB25D, 25, 2, 2, 2, 50, 100, 10, 0, 0, 5, apNone, apKB25D, "25D"},
    {apKB25T, 25, 2, 3, 3, 75, 100, 10, 0, 0, 5, apNone, apKB25D, "25T"},
    {apKB40D, 40, 3, 2, 2, 80, 100, 10, 0, 0, 8, apNone, apKB40D, "40D"},
    {apKB40T, 40, 3, 3, 3, 120, 100, 10, 0, 0, 8, apNone, apKB40D, "40T"},
    {apKBMax, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apKBMax, "Max"},
    {apBlocked, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apBlocked, nullptr},
    {apUnknown, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, apNone, apUnknown, nullptr},
};

TEST(QvProfile, TableValuesOfEveryOrdinal) {
    // The table has to be complete before its rows can be matched with ordinals by position.
    ASSERT_EQ(std::size(AllProfiles), 119u);
    for (std::size_t i = 0; i < std::size(AllProfiles); ++i) {
        const TProfileValues& v = AllProfiles[i];
        SCOPED_TRACE(Name(v.P));
        // Stops at the first misplaced row. One missing row would shift all later ones, and every
        // following comparison would fail for the wrong reason.
        ASSERT_EQ(int(v.P), int(i)) << "rows follow the ordinals";
        using H = TQvProfileHelper;
        EXPECT_EQ(H::Rastermass(v.P), v.Raster);
        EXPECT_EQ(H::RasterIndex(v.P), v.RasterIndex);
        EXPECT_EQ(H::NRaster(v.P), v.NW);
        EXPECT_EQ(H::NRasterHeight(v.P), v.NH);
        EXPECT_EQ(H::Profilweite(v.P), v.Width);
        EXPECT_EQ(H::ConnectionCost(v.P), v.Cost);
        EXPECT_EQ(H::HoleRaster(v.P), v.Hole);
        EXPECT_EQ(H::BaseGrid(v.P), v.Grid);
        EXPECT_EQ(H::SandwichBaseRaster(v.P), v.SandwichBase);
        EXPECT_EQ(H::AnchorScrewSize(v.P), v.Anchor);
        EXPECT_EQ(Name(H::Lowered(v.P)), Name(v.Lowered));
        // No separate column is needed: a lowered form exists exactly where the expected one isn't
        // apNone.
        EXPECT_EQ(H::HasLowered(v.P), v.Lowered != apNone);
        EXPECT_EQ(Name(H::TripleToDouble(v.P)), Name(v.TripleToDouble));
        // A null text marks a profile for which asking for the size text is a programming error
        // and must raise the assertion. The markers of the five lines and of the kit do have a
        // text, Min or Max.
        if (v.SizeText != nullptr) {
            EXPECT_EQ(H::SizeText(v.P), v.SizeText);
        } else {
            EXPECT_THROW(H::SizeText(v.P), EAssertionFailed);
        }
    }
}

TEST(QvProfile, DerivedValuesAndTexts) {
    using H = TQvProfileHelper;
    // apQv40R is 3 rasters wide and 2 high, so 3 * 40 = 120 here and 2 * 40 = 80 for the height.
    EXPECT_EQ(H::RasterWidth(apQv40R), 120);
    EXPECT_EQ(H::RasterHeight(apQv40R), 80);
    EXPECT_TRUE(H::IsFlat(apQOB25F));
    EXPECT_TRUE(H::IsRect(apZUK40R));
    EXPECT_FALSE(H::IsFlat(apKB25D));
    // The sandwich's own raster decides, not the raster of its base, which is 16 here.
    EXPECT_TRUE(H::Is25(apSW25Qv16));
    // The result belongs to the classic line whatever line the argument comes from: raster 50 of
    // YRX leads to apQv50S.
    EXPECT_EQ(Name(H::BaseSingleProfile(apYRX50T)), "apQv50S");
    // For a sandwich the base raster counts, so this gives 40 and not 100, for which no classic
    // profile exists.
    EXPECT_EQ(Name(H::BaseSingleProfile(apSW100Qv40)), "apQv40S");
    // A measuring-machine base has no base profile, although its raster of 25 would match apQv25S.
    EXPECT_EQ(Name(H::BaseSingleProfile(apDea25)), "apNone");
    EXPECT_EQ(H::DBDimensionText(apQv40D, "Profil="), "Profil=\"apQv40D\"");
    // The short name is the enum name without its ap prefix.
    EXPECT_EQ(H::ShortName(apSW50Qv40), "SW50Qv40");
    EXPECT_EQ(QvProfileWidth(apDea16), 208);
    // The Cnc markers carry the width of their line, unlike most other markers, whose width is 0.
    EXPECT_EQ(QvProfileWidth(apCncMin), 150);
    EXPECT_EQ(QvProfileRastermass(apVJK100), 100);
    EXPECT_EQ(QvProfileNRaster(apKB40T), 3);
    EXPECT_EQ(QvProfileSandwichBaseRaster(apSW200Qv50), 50);
}

// The S and D (and with T also the T) profiles of all five lines with that raster.
std::set<TQvProfile> Family(int Raster, bool WithTriple) {
    // Builds the enum names from line, raster and letter and looks them up. Raster 25 gives 10
    // profiles without the triples and 15 with them. F and R are left out on purpose, as no S, D
    // or T profile in the table below accepts them.
    std::set<TQvProfile> r;
    for (const char* line : {"Qv", "QEM", "ZUK", "YRX", "QOB"}) {
        for (const char* letter : {"S", "D", "T"}) {
            if (!WithTriple && std::string(letter) == "T") {
                continue;
            }
            TQvProfile p;
            // Not every combination exists: the 16 raster is found in the classic line only. Names
            // that don't resolve are skipped, so p is used only after a successful lookup.
            if (TEnum<TQvProfile>::TryGetValue(
                    "ap" + std::string(line) + std::to_string(Raster) + letter, p)) {
                r.insert(p);
            }
        }
    }
    return r;
}

// Compatibility has a direction. An actual apQv16T accepts a requested apQv16S, but an actual
// apQv16S doesn't accept apQv16T. Raster 16 stays within the classic line, while 25, 40 and 50
// match across all five lines. Sandwiches accept others only where both their rasters agree:
// apSW25Qv25 takes the whole 25 family, apSW25Qv16 just itself.
TEST(QvProfile, CompatibilityTable) {
    struct TCase {
        TQvProfile Actual;
        std::set<TQvProfile> Requested; // besides the profile itself
    };
    // Merges several families into one set; the lever plate needs this because it accepts S, D and
    // T of three rasters, 3 * 15 = 45 profiles.
    auto join = [](std::initializer_list<std::set<TQvProfile>> sets) {
        std::set<TQvProfile> r;
        for (const auto& s : sets) {
            r.insert(s.begin(), s.end());
        }
        return r;
    };
    const TCase cases[] = {
        {apQv16S, {apQv16S, apQv16D}},
        {apQv16D, {apQv16S, apQv16D}},
        {apQv16T, {apQv16S, apQv16D, apQv16T}},
        {apQEM25S, Family(25, false)},
        {apQOB50D, Family(50, false)},
        {apZUK40T, Family(40, true)},
        {apQv25F, {}},
        {apYRX40R, {}},
        {apSW16Qv16, {apQv16S, apQv16D, apQv16T}},
        {apSW25Qv25, Family(25, true)},
        {apSW40Qv40, Family(40, true)},
        {apSW50Qv50, Family(50, true)},
        {apSW25Qv16, {}},
        {apVJK100, join({Family(25, true), Family(40, true), Family(50, true)})},
        {apKB25D, {apKB25D, apKB25T}},
        {apKB25T, {apKB25D, apKB25T}},
        {apKB40D, {apKB40D, apKB40T}},
        {apKB40T, {apKB40D, apKB40T}},
        {apDea25, {}},
        {apCnc40, {}},
        {apQvMin, {}},
        {apNone, {}},
        {apBlocked, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Name(c.Actual));
        // Tries every ordinal as the requested profile, so a pair that is wrongly accepted fails
        // just like one that is wrongly refused.
        for (int i = 0; i < TEnum<TQvProfile>::Count(); ++i) {
            const TQvProfile r = static_cast<TQvProfile>(i);
            // A profile is compatible with itself, even a marker or apNone, which is why an empty
            // set still expects one match.
            const bool expected = r == c.Actual || c.Requested.count(r) > 0;
            EXPECT_EQ(TQvProfileHelper::IsCompatible(c.Actual, r), expected) << Name(r);
        }
    }
}

// A compatible pair returns the requested profile, even from another line. Otherwise the answer
// depends on the actual profile alone, except for the 200 sandwiches, where the requested one
// matters too. For example apQv25S doesn't accept apQv25T, so the S is replaced by its own D,
// apQv25D.
TEST(QvProfile, CompatibleGivesTheProfileToUse) {
    struct TCase {
        const char* Why;
        TQvProfile Actual, Requested, Expected;
    };
    // The fallback keeps what the actual profile stands on: apSW200Qv40 becomes apSW100Qv40, with
    // base raster 40 unchanged, and apYRX40S stays in its line and raster although apQv50S was
    // requested.
    const TCase cases[] = {
        {"compatible: the requested one", apQv25T, apQEM25D, apQEM25D},
        {"an S gives the D of its line", apQv25S, apQv25T, apQv25D},
        {"an S of another line likewise", apYRX40S, apQv50S, apYRX40D},
        {"measuring-machine bases give none", apDeaMin, apQv25S, apNone},
        {"CNC bases give none", apCnc25, apQv25S, apNone},
        {"lever plates give none", apVJK100, apKB25D, apNone},
        {"SW200 under a kit profile gives SW100", apSW200Qv40, apKB40D, apSW100Qv40},
        {"SW200 under a kit marker too", apSW200Qv25, apKBMin, apSW100Qv25},
        {"SW200 under another profile stays", apSW200Qv50, apQv50S, apSW200Qv50},
        {"a flat profile stays", apQv25F, apQv25D, apQv25F},
        {"a T stays", apQv40T, apQv25S, apQv40T},
        {"kit profiles stay", apKB25D, apKB40D, apKB25D},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(Name(TQvProfileHelper::Compatible(c.Actual, c.Requested)), Name(c.Expected));
    }
}

// Two profiles match when both belong to one of the five lines and share the raster; line and
// letter don't matter. Equal numbers alone aren't enough: apKB25D and apSW25Qv25 have raster 25
// too, but lie outside these lines.
TEST(QvProfile, SameRasterLine) {
    using H = TQvProfileHelper;
    EXPECT_TRUE(H::SameRasterLine(apQv25S, apQEM25T));
    EXPECT_TRUE(H::SameRasterLine(apQOB40R, apZUK40F));
    EXPECT_FALSE(H::SameRasterLine(apQv25S, apQv40S));
    EXPECT_FALSE(H::SameRasterLine(apQvMin, apQEMMin)) << "markers are no line profiles";
    EXPECT_FALSE(H::SameRasterLine(apQv25S, apQvMax));
    EXPECT_FALSE(H::SameRasterLine(apKB25D, apQv25D));
    EXPECT_FALSE(H::SameRasterLine(apQv25D, apSW25Qv25));
}

// The profile is both input and output. Its line and raster are kept and only the counts change.
// When the line has no such profile the argument becomes apNone, but a profile outside the five
// lines is refused and left as it was.
TEST(QvProfile, TryRasterCountsStaysInTheLine) {
    struct TCase {
        const char* Why;
        TQvProfile P;
        // The two counts may come in either order: 2 and 3 find the R profile, which is listed as
        // 3 by 2.
        int W, H;
        bool Found;
        TQvProfile Expected;
    };
    const TCase cases[] = {
        {"double to flat", apQEM40D, 2, 1, true, apQEM40F},
        {"counts in either order", apQOB25S, 2, 3, true, apQOB25R},
        {"single to triple", apQv16S, 3, 3, true, apQv16T},
        {"no 16 mm flat", apQv16S, 2, 1, false, apNone},
        {"no 50 mm rectangle", apYRX50D, 3, 2, false, apNone},
        {"a marker has no raster", apQvMin, 1, 1, false, apNone},
        {"outside the five lines: unchanged", apKB25D, 3, 3, false, apKB25D},
        {"sandwich: unchanged", apSW25Qv25, 1, 1, false, apSW25Qv25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Works on a copy, since the call overwrites its argument and the table is constant.
        TQvProfile p = c.P;
        EXPECT_EQ(TQvProfileHelper::TryRasterCounts(p, c.W, c.H), c.Found);
        EXPECT_EQ(Name(p), Name(c.Expected));
    }
    // Takes the profile by value, so each call starts from the given one. The returned flag is
    // dropped because the name already shows the outcome.
    auto tried = [](TQvProfile P, bool (*Try)(TQvProfile&)) {
        Try(P);
        return Name(P);
    };
    // The starting letter plays no part in the result: from the T, the single search finds 1 by 1
    // and the flat one 2 by 1, as the double, rectangle and triple searches do from the S.
    EXPECT_EQ(tried(apZUK25T, TQvProfileHelper::TrySingle), "apZUK25S");
    EXPECT_EQ(tried(apZUK25T, TQvProfileHelper::TryFlat), "apZUK25F");
    EXPECT_EQ(tried(apZUK25S, TQvProfileHelper::TryDouble), "apZUK25D");
    EXPECT_EQ(tried(apZUK25S, TQvProfileHelper::TryRect), "apZUK25R");
    EXPECT_EQ(tried(apZUK25S, TQvProfileHelper::TryTriple), "apZUK25T");
}

TEST(QvProfile, SearchesOverOneLine) {
    // One variable is reused for all searches, so each expected name also shows that the previous
    // result was overwritten.
    TQvProfile p = apUnknown;
    EXPECT_TRUE(TryClassicProfile(p, 40, 3, 2));
    EXPECT_EQ(Name(p), "apQv40R");
    EXPECT_TRUE(TryClassicProfile(p, 40, 2, 3)) << "either order";
    EXPECT_EQ(Name(p), "apQv40R");
    // The raster 16 is missing in this line. The failed search sets the output to apNone and
    // doesn't keep the apQv40R found before.
    EXPECT_FALSE(TryQEMProfile(p, 16, 1, 1));
    EXPECT_EQ(Name(p), "apNone");
    EXPECT_TRUE(TryKBProfile(p, 40, 3, 3));
    EXPECT_EQ(Name(p), "apKB40T");
    // The kit line has only D and T profiles, so a single one can't be found.
    EXPECT_FALSE(TryKBProfile(p, 25, 1, 1));
    EXPECT_TRUE(TryZUKProfile(p, 50, 2, 2));
    EXPECT_EQ(Name(p), "apZUK50D");
    EXPECT_TRUE(TryYRXProfile(p, 25, 1, 1));
    EXPECT_EQ(Name(p), "apYRX25S");
    EXPECT_TRUE(TryQOBProfile(p, 40, 2, 1));
    EXPECT_EQ(Name(p), "apQOB40F");

    // The Find functions take raster and counts from the second profile and search their own line
    // with them: apQv25F means raster 25 and 2 by 1, which is apZUK25F.
    EXPECT_TRUE(FindZUKProfile(p, apQv25F));
    EXPECT_EQ(Name(p), "apZUK25F");
    // The source may lie outside the five lines; the kit profile counts as 40 with 2 by 2.
    EXPECT_TRUE(FindClassicProfile(p, apKB40D));
    EXPECT_EQ(Name(p), "apQv40D");
    EXPECT_TRUE(FindYRXProfile(p, apQEM50T));
    EXPECT_EQ(Name(p), "apYRX50T");
    EXPECT_TRUE(FindQEMProfile(p, apQOB40R));
    EXPECT_EQ(Name(p), "apQEM40R");
    EXPECT_FALSE(FindQOBProfile(p, apQv16D)) << "only the classic line has 16 mm";
    EXPECT_EQ(Name(p), "apNone");

    // One count stands for a square profile: 3 means 3 by 3, so the T is found and not the 3 by 2
    // R. There is no 4 by 4.
    EXPECT_EQ(Name(ClassicProfileOf(25, 3)), "apQv25T");
    EXPECT_EQ(Name(ClassicProfileOf(25, 4)), "apNone");
    // The markers have raster 0, so raster 0 finds the Min marker.
    EXPECT_EQ(Name(DeaProfileOf(0)), "apDeaMin");
    EXPECT_EQ(Name(CncProfileOf(0)), "apCncMin");
    EXPECT_EQ(Name(DeaProfileOf(40)), "apDea40");
    EXPECT_EQ(Name(CncProfileOf(16)), "apCnc16");
    // No measuring-machine base has raster 100, and the search doesn't fall back to a marker.
    EXPECT_EQ(Name(DeaProfileOf(100)), "apNone");
}

// A text is tried as a profile name, with the older kit infix replaced, and as a design profile
// name. The default is returned only when neither fits.
TEST(QvProfile, StrToQvProfile) {
    struct TCase {
        const char* Text;
        TQvProfile Expected;
    };
    const TCase cases[] = {
        {"apQv25D", apQv25D},      {"APQEM40T", apQEM40T}, // names without regard to case
        {"apKTRX25D", apKB25D},                            // the older kit name
        {"apktrx40t", apKB40T},                            // in any case
        {"pfQv25D", apQv25D},                              // a design profile
        {"pfHRV52Q40T", apQOB40T},                         // a design profile of another name
        {"pfKTRX25D", apUnknown}, // the infix is read in the own names only
        {"pfUndefined", apNone},  // a design profile without profile
        {"Qv25D", apUnknown},     // neither: the default
        {"", apUnknown},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The default differs from apNone, so a design profile that means no profile can be told
        // apart from a text that can't be read.
        EXPECT_EQ(Name(StrToQvProfile(c.Text, apUnknown)), Name(c.Expected));
    }
    // Every occurrence of the infix is replaced, in any case and at any position, not just the
    // first one.
    EXPECT_EQ(ProfileNameInfixToKB("KTRX25D-ktrx"), "KB25D-KB");
}

TEST(QvProfile, ProfilToQvProfileOfEveryDesignProfile) {
    // Indexed by the ordinal of the design profile, so the order of these names must follow that
    // enum. Names are used here because they can be compared directly with the result of Name.
    const char* expected[] = {"apNone",   "apQv16S",  "apQv16D",  "apQv25S",  "apQv25D",
                              "apQv25T",  "apQv40S",  "apQv40D",  "apQv40T",  "apQv50S",
                              "apQv50D",  "apQv50T",  "apQEM25S", "apQEM25D", "apQEM25T",
                              "apQEM40S", "apQEM40D", "apQEM40T", "apQEM50S", "apQEM50D",
                              "apQEM50T", "apZUK40D", "apYRX40D", "apQOB25D", "apQOB40D",
                              "apQOB40T", "apKB25D",  "apKB25T",  "apKB40D",  "apKB40T"};
    // Checked before the loop, which would otherwise read past the end of the array if the enum
    // had more values than names.
    ASSERT_EQ(int(std::size(expected)), TEnum<TProfil>::Count());
    for (int i = 0; i < TEnum<TProfil>::Count(); ++i) {
        const TProfil p = static_cast<TProfil>(i);
        SCOPED_TRACE(TEnum<TProfil>::Name(p));
        EXPECT_EQ(Name(ProfilToQvProfile(p)), expected[i]);
    }
    // The 30 design profiles have ordinals 0 to 29, so 30 is the first value outside the enum and
    // must raise the assertion.
    EXPECT_THROW(ProfilToQvProfile(static_cast<TProfil>(30)), EAssertionFailed);
}

// The function reports through a program-wide log, so the test has to open it, count its lines and
// put it back afterwards.
TEST(QvProfile, SandwichProfileOfReportsAMissingCombination) {
    TBuilderMessages& log = BuilderMessages();
    // Opening also clears older lines, so the counts below cover only the calls made here.
    log.Open();
    // With sandwich raster 0 the second argument is used for both: 25 gives raster 25 on base 25.
    EXPECT_EQ(Name(SandwichProfileOf(0, 25)), "apSW25Qv25") << "0: the profile raster";
    EXPECT_EQ(Name(SandwichProfileOf(100, 40)), "apSW100Qv40");
    EXPECT_EQ(Name(SandwichProfileOf(16, 16)), "apSW16Qv16");
    EXPECT_EQ(log.Count(), 0);
    // There is no sandwich of raster 50 on base 16; the smallest base for 50 is 25. The call
    // returns apNone and adds one line.
    EXPECT_EQ(Name(SandwichProfileOf(50, 16)), "apNone");
    // Has to stop the test on failure, because the next check reads the first line of the list.
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.List()[0], "Sandwich-Raster 50 und Qv-Raster 16 passen nicht zusammen");
    log.Close();
    EXPECT_EQ(Name(SandwichProfileOf(200, 16)), "apNone") << "closed: no line, same answer";
    EXPECT_EQ(log.Count(), 1);
    // Closing alone keeps the reported line. Opening once more empties the log, and the final
    // Close leaves it as a test that expects a closed, empty log needs it.
    log.Open();
    log.Close();
}
} // namespace
