// Colour values: channel conversions, colour text, blending and the colour-name dictionary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

// Bits 0-7 red, 8-15 green, 16-23 blue; high byte FF marks a system colour (index in the
// low byte) that must be resolved before its channels are used.
using TColor = std::uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clSystemColor = 0xFF000000;

constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

struct TColorTableEntry {
    const char* Name;
    TColor Color;
};

// The 195 rows of the colour table: special values, system colours, fixed and web colours.
const TColorTableEntry* ColorTable();
int ColorTableCount();

// Value to name of a colour constant; the first table row of a value names it.
class TColorDict {
public:
    TColorDict();
    bool TryGetValue(TColor color, std::string& name) const;
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::unordered_map<TColor, std::string> FItems;
};

const TColorDict& ColorDict();

// Resolves a system colour index to RGB. The core answers with the classic defaults; the GUI
// installs the palette's colours at start. An empty resolver restores the defaults.
using TSysColorResolver = std::function<TColor(int index)>;
void SetSysColorResolver(TSysColorResolver resolver);
// System colours resolved, every other value unchanged.
TColor ColorToRGB(TColor color);

void ColorToRGBBytes(TColor color, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);
void ColorToRGBInts(TColor color, int& r, int& g, int& b);
void ColorToRGBFloats(TColor color, float& r, float& g, float& b);
TColor RGBToColor(int r, int g, int b);
int FloatToChannel(float v);
TColor FloatRGBToColor(float r, float g, float b);
int SwapRedBlue(int value);
TColor InvertColor(TColor color);
TColor BlendColors(float w1, TColor c1, float w2, TColor c2);
// Row Row (0 = top) of a vertical gradient of Height rows: Top to Middle over the upper two
// thirds, then Middle to Bottom.
TColor Gradient3RowColor(TColor top, TColor middle, TColor bottom, int height, int row);
TColor RandomColor();
std::string FloatToText3(float v);
std::string ColorToFloatText(TColor color);

// The colour text of settings files: a constant name such as clRed, else "$" and eight
// hexadecimal digits.
std::string ColorToString(TColor color);
// A constant name (any case) or a number ("$1F", "0x1F", decimal); false when neither.
bool TryStringToColor(const std::string& text, TColor& color);
TColor StringToColorDef(const std::string& text, TColor def);
// The dictionary's name, else "$" and at least six upper-case hexadecimal digits.
std::string ColorToName(TColor color);
