// Tests of the colour conversions, the colour text and the colour-name dictionary.
#include <gtest/gtest.h>

#include <limits>

#include "SysColors.h"

// Checks how colours turn into names, channel values and texts, and back. A TColor holds red in
// its lowest byte, then green and blue; the top byte marks system colours, which are resolved
// through a replaceable function before their channels are read. Two kinds of text exist side by
// side: dictionary names, which include the web colours, and constant texts, which do not. The
// resolver is the one piece of shared state, so the test that replaces it must reset it.
TEST(ColorDict, FirstRowOfAValueNamesIt) {
    EXPECT_EQ(ColorTableCount(), 195);
    // 195 rows with 174 different values: 21 rows repeat a value and lose to an earlier one.
    EXPECT_EQ(ColorDict().Count(), 174);
    // Trailing blanks belong to the names. A value without a row is written with six digits, or
    // with eight when its top byte is set.
    const struct {
        TColor Color;
        const char* Name;
    } cases[] = {
        {0xFF000000, "clSystemColor "}, {0xC0C0C0, "clSilver"},        {0x808080, "clGray"},
        {0xFAFAFF, "clWebSnow "},       {0x00FFFF, "clYellow"},        {0xFFFF00, "clAqua"},
        {0x123456, "$123456"},          {0x0000AB, "$0000AB"},         {clNone, "clNone"},
        {0xFF000019, "$FF000019"},      {0xD3D3D3, "clWebLightgrey "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToName(c.Color), c.Name) << std::hex << c.Color;
    }
}

TEST(ColorChannels, FloatConversionsAreExactAtTheEnds) {
    float r, g, b;
    // 128 gives exactly 0.5 and 255 exactly 1. Dividing by 255 would miss the first, dividing by
    // 256 the second.
    ColorToRGBFloats(RGBToColor(255, 128, 0), r, g, b);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(FloatToChannel(1.0f), 255);
    EXPECT_EQ(FloatToChannel(0.5f), 128);
    EXPECT_EQ(FloatToChannel(-0.2f), 0);
    // beyond int or no number at all, as a file may give them
    EXPECT_EQ(FloatToChannel(6.7e16f), 255);
    // Limits must be applied before the conversion to int, which is undefined for values this
    // large and for NaN.
    EXPECT_EQ(FloatToChannel(-6.7e16f), 0);
    EXPECT_EQ(FloatToChannel(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloatRGBToColor(1.0f, 0.5f, 0.0f), RGBToColor(255, 128, 0));
    EXPECT_EQ(ColorToFloatText(RGBToColor(255, 128, 0)), "1.000 0.500 0.000");
}

TEST(ColorChannels, IntegerConversionsAndBlending) {
    EXPECT_EQ(RGBToColor(0x1FF, 0x102, 3), 0x0302FFu); // low 8 bits only
    // Only the outer two colour bytes 12 and 56 change places; the top byte 7F stays.
    EXPECT_EQ(SwapRedBlue(0x7F123456), 0x7F563412);
    EXPECT_EQ(InvertColor(RGBToColor(0, 100, 255)), RGBToColor(255, 155, 0));
    // Half of 255 is 127.5 and is rounded up to 128.
    EXPECT_EQ(BlendColors(0.5f, clWhite, 0.5f, clBlack), RGBToColor(128, 128, 128));
    // weights above 1 overflow a channel, which keeps its low 8 bits
    EXPECT_EQ(BlendColors(1.0f, RGBToColor(200, 0, 0), 1.0f, RGBToColor(100, 0, 0)),
              RGBToColor(300 & 0xFF, 0, 0));
    int r, g, b;
    ColorToRGBInts(clBtnFace, r, g, b); // system colours are resolved first
    EXPECT_EQ(r, 0xF0);
    TColor c = RandomColor();
    EXPECT_LE(c & 0xFF, 254u);
    // A set top byte could turn the random value into a system colour.
    EXPECT_EQ(c >> 24, 0u);
}

TEST(ColorChannels, SystemColourResolverIsReplaceable) {
    SetSysColorResolver([](int index) { return index == 5 ? RGBToColor(1, 2, 3) : 0; });
    EXPECT_EQ(ColorToRGB(clWindow), RGBToColor(1, 2, 3));
    // The resolver would return 0 for this, so an unchanged result shows it is not asked about
    // plain colours.
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // Null brings the built-in colours back; otherwise the replacement would stay in force for
    // later tests.
    SetSysColorResolver(nullptr);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
}

TEST(ColorText, ConstantsAndNumbersBothWays) {
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(clScrollBar), "clScrollBar");
    // Eight digits here, whereas ColorToName writes the same value as $123456.
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_EQ(ColorToString(0xFAFAFF), "$00FAFAFF"); // web colours have no constant text
    const struct {
        const char* Text;
        TColor Expected;
    } cases[] = {
        {"clRed", clRed}, {"CLRED", clRed}, {"clBtnFace", clBtnFace}, {"$00123456", 0x123456},
        {"0x10", 16},     {"255", 255},     {"-1", 0xFFFFFFFF},       {"$FFFFFFFF", 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToColorDef(c.Text, clNone), c.Expected) << c.Text;
    }
    // Hexadecimal may use all 32 bits, but decimal must fit a signed int, so "2147483648" yields
    // the default although "$FFFFFFFF" is accepted.
    for (const char* bad : {"", "clNoSuch", "$", "12ab", "$1FFFFFFFF", "2147483648"}) {
        EXPECT_EQ(StringToColorDef(bad, clAqua), clAqua) << bad;
    }
}
