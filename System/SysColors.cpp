// Colour values: the colour table, the name dictionary, conversions and colour text.
#include "SysColors.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <random>

namespace {

// Converts colours between packed values, channels, floats and text. A packed value keeps red in
// its lowest byte, so web red is 0x0000FF. Channel work goes through ColorToRGB, which first turns
// a system colour index into a real colour. The table below feeds two lookups built on first use:
// the dictionary behind ColorToName draws on the whole table, the constant map behind
// ColorToString and TryStringToColor only on the rows before the web colours. Row order matters,
// because the first row of a value gives its name.
const TColorTableEntry Table[] = {
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clSystemColor ", clSystemColor},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clLtGray", clLtGray},
    {"clDkGray", clDkGray},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clWebSnow ", 0xFAFAFF},
    {"clWebFloralWhite ", 0xF0FAFF},
    {"clWebLavenderBlush ", 0xF5F0FF},
    {"clWebOldLace ", 0xE6F5FD},
    {"clWebIvory ", 0xF0FFFF},
    {"clWebCornSilk ", 0xDCF8FF},
    {"clWebBeige ", 0xDCF5F5},
    {"clWebAntiqueWhite ", 0xD7EBFA},
    {"clWebWheat ", 0xB3DEF5},
    {"clWebAliceBlue ", 0xFFF8F0},
    {"clWebGhostWhite ", 0xFFF8F8},
    {"clWebLavender ", 0xFAE6E6},
    {"clWebSeashell ", 0xEEF5FF},
    {"clWebLightYellow ", 0xE0FFFF},
    {"clWebPapayaWhip ", 0xD5EFFF},
    {"clWebNavajoWhite ", 0xADDEFF},
    {"clWebMoccasin ", 0xB5E4FF},
    {"clWebBurlywood ", 0x87B8DE},
    {"clWebAzure ", 0xFFFFF0},
    {"clWebMintcream ", 0xFAFFF5},
    {"clWebHoneydew ", 0xF0FFF0},
    {"clWebLinen ", 0xE6F0FA},
    {"clWebLemonChiffon ", 0xCDFAFF},
    {"clWebBlanchedAlmond ", 0xCDEBFF},
    {"clWebBisque ", 0xC4E4FF},
    {"clWebPeachPuff ", 0xB9DAFF},
    {"clWebTan ", 0x8CB4D2},
    {"clWebYellow ", 0x00FFFF},
    {"clWebDarkOrange ", 0x008CFF},
    {"clWebRed ", 0x0000FF},
    {"clWebDarkRed ", 0x00008B},
    {"clWebMaroon ", 0x000080},
    {"clWebIndianRed ", 0x5C5CCD},
    {"clWebSalmon ", 0x7280FA},
    {"clWebCoral ", 0x507FFF},
    {"clWebGold ", 0x00D7FF},
    {"clWebTomato ", 0x4763FF},
    {"clWebCrimson ", 0x3C14DC},
    {"clWebBrown ", 0x2A2AA5},
    {"clWebChocolate ", 0x1E69D2},
    {"clWebSandyBrown ", 0x60A4F4},
    {"clWebLightSalmon ", 0x7AA0FF},
    {"clWebLightCoral ", 0x8080F0},
    {"clWebOrange ", 0x00A5FF},
    {"clWebOrangeRed ", 0x0045FF},
    {"clWebFirebrick ", 0x2222B2},
    {"clWebSaddleBrown ", 0x13458B},
    {"clWebSienna ", 0x2D52A0},
    {"clWebPeru ", 0x3F85CD},
    {"clWebDarkSalmon ", 0x7A96E9},
    {"clWebRosyBrown ", 0x8F8FBC},
    {"clWebPaleGoldenrod ", 0xAAE8EE},
    {"clWebLightGoldenrodYellow ", 0xD2FAFA},
    {"clWebOlive ", 0x008080},
    {"clWebForestGreen ", 0x228B22},
    {"clWebGreenYellow ", 0x2FFFAD},
    {"clWebChartreuse ", 0x00FF7F},
    {"clWebLightGreen ", 0x90EE90},
    {"clWebAquamarine ", 0xD4FF7F},
    {"clWebSeaGreen ", 0x578B2E},
    {"clWebGoldenRod ", 0x20A5DA},
    {"clWebKhaki ", 0x8CE6F0},
    {"clWebOliveDrab ", 0x238E6B},
    {"clWebGreen ", 0x008000},
    {"clWebYellowGreen ", 0x32CD9A},
    {"clWebLawnGreen ", 0x00FC7C},
    {"clWebPaleGreen ", 0x98FB98},
    {"clWebMediumAquamarine ", 0xAACD66},
    {"clWebMediumSeaGreen ", 0x71B33C},
    {"clWebDarkGoldenRod ", 0x0B86B8},
    {"clWebDarkKhaki ", 0x6BB7BD},
    {"clWebDarkOliveGreen ", 0x2F6B55},
    {"clWebDarkgreen ", 0x006400},
    {"clWebLimeGreen ", 0x32CD32},
    {"clWebLime ", 0x00FF00},
    {"clWebSpringGreen ", 0x7FFF00},
    {"clWebMediumSpringGreen ", 0x9AFA00},
    {"clWebDarkSeaGreen ", 0x8FBC8F},
    {"clWebLightSeaGreen ", 0xAAB220},
    {"clWebPaleTurquoise ", 0xEEEEAF},
    {"clWebLightCyan ", 0xFFFFE0},
    {"clWebLightBlue ", 0xE6D8AD},
    {"clWebLightSkyBlue ", 0xFACE87},
    {"clWebCornFlowerBlue ", 0xED9564},
    {"clWebDarkBlue ", 0x8B0000},
    {"clWebIndigo ", 0x82004B},
    {"clWebMediumTurquoise ", 0xCCD148},
    {"clWebTurquoise ", 0xD0E040},
    {"clWebCyan ", 0xFFFF00},
    {"clWebAqua ", 0xFFFF00},
    {"clWebPowderBlue ", 0xE6E0B0},
    {"clWebSkyBlue ", 0xEBCE87},
    {"clWebRoyalBlue ", 0xE16941},
    {"clWebMediumBlue ", 0xCD0000},
    {"clWebMidnightBlue ", 0x701919},
    {"clWebDarkTurquoise ", 0xD1CE00},
    {"clWebCadetBlue ", 0xA09E5F},
    {"clWebDarkCyan ", 0x8B8B00},
    {"clWebTeal ", 0x808000},
    {"clWebDeepskyBlue ", 0xFFBF00},
    {"clWebDodgerBlue ", 0xFF901E},
    {"clWebBlue ", 0xFF0000},
    {"clWebNavy ", 0x800000},
    {"clWebDarkViolet ", 0xD30094},
    {"clWebDarkOrchid ", 0xCC3299},
    {"clWebMagenta ", 0xFF00FF},
    {"clWebFuchsia ", 0xFF00FF},
    {"clWebDarkMagenta ", 0x8B008B},
    {"clWebMediumVioletRed ", 0x8515C7},
    {"clWebPaleVioletRed ", 0x9370DB},
    {"clWebBlueViolet ", 0xE22B8A},
    {"clWebMediumOrchid ", 0xD355BA},
    {"clWebMediumPurple ", 0xDB7093},
    {"clWebPurple ", 0x800080},
    {"clWebDeepPink ", 0x9314FF},
    {"clWebLightPink ", 0xC1B6FF},
    {"clWebViolet ", 0xEE82EE},
    {"clWebOrchid ", 0xD670DA},
    {"clWebPlum ", 0xDDA0DD},
    {"clWebThistle ", 0xD8BFD8},
    {"clWebHotPink ", 0xB469FF},
    {"clWebPink ", 0xCBC0FF},
    {"clWebLightSteelBlue ", 0xDEC4B0},
    {"clWebMediumSlateBlue ", 0xEE687B},
    {"clWebLightSlateGray ", 0x998877},
    {"clWebWhite ", 0xFFFFFF},
    {"clWebLightgrey ", 0xD3D3D3},
    {"clWebGray ", 0x808080},
    {"clWebSteelBlue ", 0xB48246},
    {"clWebSlateBlue ", 0xCD5A6A},
    {"clWebSlateGray ", 0x908070},
    {"clWebWhiteSmoke ", 0xF5F5F5},
    {"clWebSilver ", 0xC0C0C0},
    {"clWebDimGray ", 0x696969},
    {"clWebMistyRose ", 0xE1E4FF},
    {"clWebDarkSlateBlue ", 0x8B3D48},
    {"clWebDarkSlategray ", 0x4F4F2F},
    {"clWebGainsboro ", 0xDCDCDC},
    {"clWebDarkGray ", 0xA9A9A9},
    {"clWebBlack ", 0x000000},
};
// Must equal the index of the first web row: the fixed rows are 0 to 54. A row added to or taken
// from that part changes this number too.
constexpr int FixedRowsEnd = 55; // rows before the web colours

// Swaps the outer bytes, so the defaults can be written with red first: Rgb(0x0078D7) gives
// 0xD77800.
constexpr TColor Rgb(std::uint32_t rrggbb) {
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

// Classic defaults of the 31 system colour indices (index 25 has none).
const TColor DefaultSysColors[31] = {
    Rgb(0xC8C8C8), Rgb(0x000000), Rgb(0x99B4D1), Rgb(0xBFCDDB), Rgb(0xF0F0F0), Rgb(0xFFFFFF),
    Rgb(0x646464), Rgb(0x000000), Rgb(0x000000), Rgb(0x000000), Rgb(0xB4B4B4), Rgb(0xF4F7FC),
    Rgb(0xABABAB), Rgb(0x0078D7), Rgb(0xFFFFFF), Rgb(0xF0F0F0), Rgb(0xA0A0A0), Rgb(0x6D6D6D),
    Rgb(0x000000), Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0x696969), Rgb(0xE3E3E3), Rgb(0x000000),
    Rgb(0xFFFFE1), Rgb(0x000000), Rgb(0x0066CC), Rgb(0xB9D1EA), Rgb(0xD7E4F2), Rgb(0x3399FF),
    Rgb(0xF0F0F0)};

// Guards Resolver, and is held while the resolver runs. The mutex is not recursive, so a resolver
// must not call SetSysColorResolver, nor ColorToRGB with a system colour.
std::mutex ResolverLock;
TSysColorResolver Resolver;

// Rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
int RoundEven(double v) {
    // nearbyint follows the current floating-point rounding mode; halves go to the even neighbour
    // in the default mode.
    return static_cast<int>(std::nearbyint(v));
}

std::string Hex(std::uint32_t v, int minDigits) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof(buf), v, 16);
    std::string s(buf, r.ptr);
    for (auto& c : s) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    // Pads on the left and never shortens: 0xFF00 with 6 digits gives "00FF00", while a value of 8
    // digits stays whole.
    if (static_cast<int>(s.size()) < minDigits) {
        s.insert(0, minDigits - s.size(), '0');
    }
    return s;
}

// Keys of TIdentMap.Values and the text looked up there both pass through here, which is what
// makes constant names match in any case, independent of the locale.
std::string AsciiLower(std::string s) {
    for (auto& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// The constant names the colour text knows: special values, system and fixed colours.
struct TIdentMap {
    // One name per value, the first row's, since emplace leaves an existing key alone. Values
    // takes the names as keys instead, so a second name for the same colour can still be read.
    std::unordered_map<TColor, std::string> Names;
    std::unordered_map<std::string, TColor> Values;
    TIdentMap() {
        for (int i = 0; i < FixedRowsEnd; ++i) {
            // The index of the clSystemColor row; it has to follow if rows are inserted before it.
            if (i == 2) {
                continue; // "clSystemColor " is a dictionary name, not a constant
            }
            Names.emplace(Table[i].Color, Table[i].Name);
            Values.emplace(AsciiLower(Table[i].Name), Table[i].Color);
        }
    }
};
const TIdentMap& IdentMap() {
    // Built on the first call; the language makes the initialisation of a local static happen
    // once, even with several threads.
    static const TIdentMap map;
    return map;
}

} // namespace

const TColorTableEntry* ColorTable() {
    return Table;
}
int ColorTableCount() {
    return static_cast<int>(sizeof(Table) / sizeof(Table[0]));
}

TColorDict::TColorDict() {
    for (int i = 0; i < ColorTableCount(); ++i) {
        FItems.emplace(Table[i].Color, Table[i].Name); // keeps the first row of a value
    }
}

// Name is left unchanged when the colour has no entry.
bool TColorDict::TryGetValue(TColor color, std::string& name) const {
    auto it = FItems.find(color);
    if (it == FItems.end()) {
        return false;
    }
    name = it->second;
    return true;
}

const TColorDict& ColorDict() {
    static const TColorDict dict;
    return dict;
}

void SetSysColorResolver(TSysColorResolver resolver) {
    std::lock_guard<std::mutex> guard(ResolverLock);
    // An empty resolver brings the built-in defaults back.
    Resolver = std::move(resolver);
}

TColor ColorToRGB(TColor color) {
    // The top byte alone marks a system colour. Any other value comes back as it is, including its
    // top byte.
    if ((color & 0xFF000000) != clSystemColor) {
        return color;
    }
    int index = static_cast<int>(color & 0xFF);
    {
        std::lock_guard<std::mutex> guard(ResolverLock);
        if (Resolver) {
            // The resolver gets the whole low byte, 0 to 255, and has to cope with indices beyond
            // the 31 known ones. The mask keeps a stray top byte out of the result.
            return Resolver(index) & 0xFFFFFF;
        }
    }
    // Without a resolver, index 5 gives white from the defaults, and an index from 31 up gives 0,
    // which is black.
    return index < 31 ? DefaultSysColors[index] : 0;
}

void ColorToRGBBytes(TColor color, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    TColor c = ColorToRGB(color);
    // Taking single bytes also drops the top byte, so a special value that ColorToRGB passed
    // through yields just its low 24 bits.
    r = static_cast<std::uint8_t>(c & 0xFF);
    g = static_cast<std::uint8_t>((c >> 8) & 0xFF);
    b = static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

void ColorToRGBInts(TColor color, int& r, int& g, int& b) {
    std::uint8_t rb, gb, bb;
    ColorToRGBBytes(color, rb, gb, bb);
    r = rb;
    g = gb;
    b = bb;
}

void ColorToRGBFloats(TColor color, float& r, float& g, float& b) {
    int ri, gi, bi;
    ColorToRGBInts(color, ri, gi, bi);
    // Divides by 256, except that 255 becomes exactly 1. FloatToChannel multiplies by 256 and caps
    // at 255, so each channel value survives the round trip: 128 gives 0.5 and 128 again, 255
    // gives 1, then 256, capped to 255.
    auto f = [](int v) { return v == 255 ? 1.0f : static_cast<float>(v) / 256.0f; };
    r = f(ri);
    g = f(gi);
    b = f(bi);
}

TColor RGBToColor(int r, int g, int b) {
    // The masks wrap rather than clamp: 256 becomes 0 and -1 becomes 255. Callers have to bring
    // the channels into 0 to 255 first.
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

int FloatToChannel(float v) {
    // Clamped before it is rounded: a value from a file may lie beyond int, or be NaN.
    const double scaled = static_cast<double>(v) * 256.0;
    // Written as a negated test because comparisons with NaN are false; NaN thus ends here
    // together with zero and negative values.
    if (!(scaled > 0)) {
        return 0;
    }
    // Large values and infinity are caught before the conversion to int, which is undefined for
    // values int cannot hold. Just below the limit, 254.5 rounds to 254, the even neighbour.
    return scaled >= 255 ? 255 : RoundEven(scaled);
}

TColor FloatRGBToColor(float r, float g, float b) {
    return RGBToColor(FloatToChannel(r), FloatToChannel(g), FloatToChannel(b));
}

int SwapRedBlue(int value) {
    auto v = static_cast<std::uint32_t>(value);
    // Green and the top byte stay in place, so a second call restores the value: 0x112233 gives
    // 0x332211 and back. Working unsigned keeps the sign bit out of the shifts.
    return static_cast<int>((v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF));
}

TColor InvertColor(TColor color) {
    int r, g, b;
    ColorToRGBInts(color, r, g, b);
    // A system colour is resolved first, so the result is a plain colour: red 0x0000FF gives
    // 0xFFFF00.
    return RGBToColor(255 - r, 255 - g, 255 - b);
}

TColor BlendColors(float w1, TColor c1, float w2, TColor c2) {
    int r1, g1, b1, r2, g2, b2;
    ColorToRGBInts(c1, r1, g1, b1);
    ColorToRGBInts(c2, r2, g2, b2);
    auto mix = [&](int a, int b) {
        // The weights are used as given and the sum is not clamped, so they should be non-negative
        // and add up to at most 1; a channel above 255 would wrap in RGBToColor. Half of 255 plus
        // half of 0 is 127.5, which rounds to 128.
        return RoundEven(static_cast<double>(w1) * a + static_cast<double>(w2) * b);
    };
    return RGBToColor(mix(r1, r2), mix(g1, g2), mix(b1, b2));
}

TColor Gradient3RowColor(TColor top, TColor middle, TColor bottom, int height, int row) {
    // The upper two thirds run from top to middle, the rest from middle to bottom. With height 9,
    // u is 6 and l is 3: row 0 is pure top, row 3 half top and half middle, row 6 pure middle, and
    // row 8 one third middle and two thirds bottom. Row must lie in 0 to height - 1; then neither
    // division meets a zero, even for height 1, where u is 0 and row 0 gives the middle colour.
    const int u = height * 2 / 3;
    const int l = height - u;
    if (row < u) {
        return BlendColors(static_cast<float>(u - row) / u, top, static_cast<float>(row) / u,
                           middle);
    }
    const int k = row - u;
    return BlendColors(static_cast<float>(l - k) / l, middle, static_cast<float>(k) / l, bottom);
}

TColor RandomColor() {
    // One generator per thread, seeded on that thread's first call, so no lock is needed.
    thread_local std::mt19937 gen{std::random_device{}()};
    // Both limits are included, so a channel never reaches 255 and pure white does not come up.
    std::uniform_int_distribution<int> d(0, 254);
    int r = d(gen);
    int g = d(gen);
    int b = d(gen);
    return RGBToColor(r, g, b);
}

std::string FloatToText3(float v) {
    char buf[64];
    auto r =
        std::to_chars(buf, buf + sizeof(buf), static_cast<double>(v), std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

// Three numbers in the order red, green, blue: 0x0000FF gives "1.000 0.000 0.000".
std::string ColorToFloatText(TColor color) {
    float r, g, b;
    ColorToRGBFloats(color, r, g, b);
    return FloatToText3(r) + " " + FloatToText3(g) + " " + FloatToText3(b);
}

std::string ColorToString(TColor color) {
    const auto& names = IdentMap().Names;
    // Looks up the value as it is, without resolving it, so a system colour keeps its name in the
    // text instead of becoming today's real colour.
    auto it = names.find(color);
    if (it != names.end()) {
        return it->second;
    }
    // Eight digits cover the whole value including the top byte, and TryStringToColor reads the
    // form back: 0x12AB gives "$000012AB".
    return "$" + Hex(color, 8);
}

// Tries the constant names first, then a number. Color is written only on success.
bool TryStringToColor(const std::string& text, TColor& color) {
    const auto& values = IdentMap().Values;
    // The whole text must match, as blanks are not removed for names. Web colour names are not in
    // this map.
    auto it = values.find(AsciiLower(text));
    if (it != values.end()) {
        color = it->second;
        return true;
    }
    // A number: decimal, or hexadecimal after "$" or "0x".
    std::string s = text;
    while (!s.empty() && s.front() == ' ') {
        s.erase(0, 1);
    }
    bool negative = false;
    // The sign comes off by hand because from_chars into an unsigned type accepts none. It stands
    // before the base mark, as in "-$1"; a second sign makes the parse fail.
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.erase(0, 1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.erase(0, 2);
    }
    // Nothing is left of a blank text, a lone sign, or a "$" or "0x" without digits.
    if (s.empty()) {
        return false;
    }
    std::uint64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // The end test rejects trailing characters, blanks included, as in "12 " or "12x"; the error
    // code covers missing digits and values beyond 64 bits.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return false;
    }
    // The value is a 32-bit integer: hexadecimal up to FFFFFFFF, decimal within its range.
    if (base == 16 ? v > 0xFFFFFFFFull : v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) {
        return false;
    }
    // Negation modulo 2^32 gives the two's complement bits, so "-1" and "$FFFFFFFF" yield the same
    // colour, and "-2147483648" gives 0x80000000.
    color = static_cast<TColor>(negative ? (0u - static_cast<std::uint32_t>(v))
                                         : static_cast<std::uint32_t>(v));
    return true;
}

TColor StringToColorDef(const std::string& text, TColor def) {
    if (text.empty()) {
        return def;
    }
    TColor c;
    // C has a value only after success, so it is read in that case alone.
    return TryStringToColor(text, c) ? c : def;
}

std::string ColorToName(TColor color) {
    std::string name;
    // Knows the web colours too, so this name is not always one that TryStringToColor can read;
    // ColorToString is the form that reads back.
    if (ColorDict().TryGetValue(color, name)) {
        return name;
    }
    // Six digits are the minimum here; a value with its top byte set shows more.
    return "$" + Hex(color, 6);
}
