// The built-in stroke font.
#include "OpenText.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenMacro.h"
#include "OpenUtils.h"
#include "RtlStrings.h"

namespace {
// Draws text as strokes, from glyphs given as line primitives on a grid where capitals are 10
// units high. The TCharDict constructor records each glyph once through DrawGlyph and stores it as
// a macro, and DrawStrokeText then calls one macro per character. Each macro ends by moving the
// matrix on by the character's width, so CharWidth sets both the measured and the drawn spacing.
// The macro table must exist before OpenTextInitialize, and the dictionary's indices are valid
// only for that table.
struct TPt {
    float X, Y;
};
struct TPrim {
    std::uint32_t Mode;
    std::vector<TPt> P;
};
using TGlyph = std::vector<TPrim>;
using TPts = std::vector<TPt>;

// N segments of the arc about (CX, CY) from angle A0 to A1 (degrees).
TPts Arc(float CX, float CY, float R, float A0, float A1, int N) {
    TPts p;
    // N segments need N + 1 points, hence the <=. When A1 is below A0 the arc runs clockwise: 180
    // to 0 in 8 segments steps by -22.5 degrees.
    for (int i = 0; i <= N; ++i) {
        double a = (A0 + (A1 - A0) * i / N) * M_PI / 180;
        p.push_back(
            {static_cast<float>(CX + R * std::cos(a)), static_cast<float>(CY + R * std::sin(a))});
    }
    return p;
}

TPts Cat(std::initializer_list<TPts> Parts) {
    TPts p;
    for (const TPts& x : Parts) {
        p.insert(p.end(), x.begin(), x.end());
    }
    return p;
}

TPrim Strip(TPts P) {
    return {GLPrim::LineStrip, std::move(P)};
}
TPrim Loop(TPts P) {
    return {GLPrim::LineLoop, std::move(P)};
}
TPrim Lines(TPts P) {
    return {GLPrim::Lines, std::move(P)};
}

// The outline of the O: two sides and two half circles, 18 segments.
TPts OOutline(float R, float W) {
    // Runs up the left side, over the top, down the right side and back under to the start, so a
    // plain strip closes it. R must be half of W, as in 3 and 6, or the arcs would not meet the
    // sides.
    return Cat({{{0, R}, {0, 10 - R}},
                Arc(W / 2, 10 - R, R, 180, 0, 8),
                {{W, R}},
                Arc(W / 2, R, R, 0, -180, 8)});
}

// Glyphs copies this on its first call, which therefore must not come from a static initialiser
// that runs earlier.
const TPrim Dot = Loop({{0, 0}, {0, 1}, {1, 1}, {1, 0}});

const std::map<char32_t, TGlyph>& Glyphs() {
    static const std::map<char32_t, TGlyph> g = [] {
        std::map<char32_t, TGlyph> m;
        // Empty but present: FindGlyph succeeds, so the space gets a macro that only advances.
        m[' '] = {};
        m['!'] = {Loop({{0.5f, 2}, {1, 10}, {0, 10}}), Dot};
        m['.'] = {Dot};
        m[','] = {Loop({{0, -1}, {0, 1}, {1, 1}, {1, 0}})};
        m[':'] = {Loop({{0, 3}, {0, 4}, {1, 4}, {1, 3}}), Dot};
        m[';'] = {Loop({{0, 3}, {0, 4}, {1, 4}, {1, 3}}), Loop({{0, -1}, {0, 1}, {1, 1}, {1, 0}})};
        m['#'] = {Lines({{0, 4.5f},
                         {6, 4.5f},
                         {0, 3.5f},
                         {6, 3.5f},
                         {2, 1.5f},
                         {3, 6.5f},
                         {3, 1.5f},
                         {4, 6.5f}})};
        m['*'] = {Lines({{2.5f, 2}, {2.5f, 7}, {0.5f, 3}, {4.5f, 6}, {0.5f, 6}, {4.5f, 3}})};
        m['+'] = {Lines({{0, 4}, {5, 4}, {2.5f, 6.5f}, {2.5f, 1.5f}})};
        m['-'] = {Strip({{0, 4}, {5, 4}})};
        m['?'] = {Strip(Cat({Arc(0, 7.5f, 2.5f, 180, 0, 8), {{0, 2.87f}}})), Dot};
        m['0'] = {Strip(OOutline(3, 6))};
        m['1'] = {Strip({{1, 7}, {5, 10}, {5, 0}})};
        m['2'] = {Strip(Cat({Arc(3, 7, 3, 160, -40, 8), {{0, 0}, {6, 0}}}))};
        m['3'] = {Strip(Arc(3, 7.5f, 2.5f, 160, -90, 8)), Strip(Arc(3, 2.75f, 2.75f, 90, -160, 8))};
        m['4'] = {Strip({{5, 0}, {5, 10}, {0, 3}, {6, 3}})};
        m['5'] = {Strip(Cat({{{6, 10}, {0.5f, 10}, {0, 5.5f}}, Arc(3, 3, 3, 140, -160, 9)}))};
        // The loop's arc covers 330 degrees in 11 steps of 30, and GL's closing line supplies the
        // twelfth side. The 8, the 9 and the degree sign do the same.
        m['6'] = {Strip(Cat({Arc(3, 7, 3, 40, 180, 5), {{0, 3}}})),
                  Loop(Arc(3, 3, 3, 180, -150, 11))};
        m['7'] = {Strip({{0, 10}, {6, 10}, {2, 0}})};
        m['8'] = {Loop(Arc(3, 7.75f, 2.25f, -90, 240, 11)),
                  Loop(Arc(3, 2.75f, 2.75f, 90, 420, 11))};
        m['9'] = {Loop(Arc(3, 7, 3, 0, 330, 11)), Strip(Cat({{{6, 7}}, Arc(3, 3, 3, 0, -140, 5)}))};
        m['A'] = {Strip({{0, 0}, {4, 10}, {6.4f, 4}, {1.6f, 4}, {6.4f, 4}, {8, 0}})};
        m['B'] = {Strip(Cat({{{0, 5}, {4.5f, 5}},
                             Arc(4.5f, 2.5f, 2.5f, 90, -90, 6),
                             {{0, 0}, {0, 10}, {4.5f, 10}},
                             Arc(4.5f, 7.5f, 2.5f, 90, -90, 6)}))};
        m['C'] = {
            Strip(Cat({Arc(3.5f, 6.5f, 3.5f, 30, 180, 6), Arc(3.5f, 3.5f, 3.5f, 180, 330, 6)}))};
        m['D'] = {Loop(Cat({{{0, 0}, {0, 10}},
                            Arc(3.5f, 6.5f, 3.5f, 90, 0, 4),
                            Arc(3.5f, 3.5f, 3.5f, 0, -90, 4)}))};
        m['E'] = {Strip({{7, 10}, {0, 10}, {0, 5}, {6, 5}, {0, 5}, {0, 0}, {7, 0}})};
        m['F'] = {Strip({{7, 10}, {0, 10}, {0, 5}, {6, 5}, {0, 5}, {0, 0}})};
        m['G'] = {Strip(Cat({Arc(3.5f, 6.5f, 3.5f, 30, 180, 6),
                             Arc(3.5f, 3.5f, 3.5f, 180, 360, 8),
                             {{7, 5}, {4, 5}}}))};
        m['H'] = {Lines({{0, 0}, {0, 10}, {7, 0}, {7, 10}, {0, 5}, {7, 5}})};
        m['I'] = {Strip({{0, 0}, {0, 10}})};
        m['J'] = {Strip(Cat({{{7, 10}}, Arc(3.5f, 3.5f, 3.5f, 0, -180, 8)}))};
        m['K'] = {Lines({{0, 0}, {0, 10}, {7, 10}, {0, 3.5f}, {2.3f, 5.6f}, {7, 0}})};
        m['L'] = {Strip({{0, 10}, {0, 0}, {7, 0}})};
        m['M'] = {Strip({{0, 0}, {0, 10}, {4, 3}, {8, 10}, {8, 0}})};
        m['N'] = {Strip({{0, 0}, {0, 10}, {7, 0}, {7, 10}})};
        m['O'] = {Strip(OOutline(3.5f, 7))};
        m['P'] = {Strip(
            Cat({{{0, 0}, {0, 10}, {4.5f, 10}}, Arc(4.5f, 7.5f, 2.5f, 90, -90, 6), {{0, 5}}}))};
        m['Q'] = {Strip(OOutline(3.5f, 7)), Strip({{3.5f, 3.5f}, {7, -0.5f}})};
        m['R'] = {
            Strip(
                Cat({{{0, 0}, {0, 10}, {4.5f, 10}}, Arc(4.5f, 7.5f, 2.5f, 90, -90, 6), {{0, 5}}})),
            Strip({{3.5f, 5}, {7, 0}})};
        m['S'] = {
            Strip(Cat({Arc(3.5f, 7.5f, 2.5f, 20, 270, 8), Arc(3.5f, 2.5f, 2.5f, 90, -160, 8)}))};
        m['T'] = {Lines({{0, 10}, {7, 10}, {3.5f, 10}, {3.5f, 0}})};
        m['U'] = {Strip(Cat({{{0, 10}}, Arc(3.5f, 3.5f, 3.5f, 180, 360, 8), {{7, 10}}}))};
        m['V'] = {Strip({{0, 10}, {3.5f, 0}, {7, 10}})};
        m['W'] = {Strip({{0, 10}, {2.75f, 0}, {5.5f, 10}, {8.25f, 0}, {11, 10}})};
        m['X'] = {Strip({{0, 0}, {7, 10}, {3.5f, 5}, {0, 10}, {3.5f, 5}, {7, 0}})};
        m['Y'] = {Strip({{0, 10}, {3.5f, 5}, {7, 10}}), Strip({{3.5f, 5}, {3.5f, 0}})};
        m['Z'] = {Strip({{0, 10}, {7, 10}, {0, 0}, {7, 0}})};
        m[176] = {Loop(Arc(3, 8, 2, 0, 330, 11))};
        // Unicode numbers of the capital umlauts, which are drawn as their plain letters.
        m[196] = m['A'];
        m[214] = m['O'];
        m[220] = m['U'];
        return m;
    }();
    return g;
}

const TGlyph* FindGlyph(char32_t C) {
    // Small letters share the capital's strokes. The pointer stays valid because the map is never
    // changed after it is built.
    auto it = Glyphs().find(UpperChar(C));
    return it == Glyphs().end() ? nullptr : &it->second;
}

bool IsSmallLetter(char32_t C) {
    // Only these letters are shrunk; any other character keeps the full size of the glyph that
    // UpperChar leads to.
    return C >= 'a' && C <= 'z';
}

std::unique_ptr<TCharDict>& Dict() {
    static std::unique_ptr<TCharDict> d;
    return d;
}
} // namespace

// Measured in glyph units, including the gap to the next character. An 'a' is looked up as 'A'
// with 9 and scaled to 6.75; a character without a glyph takes 3.
double CharWidth(char32_t C) {
    if (!FindGlyph(C)) {
        return 3;
    }
    char32_t u = UpperChar(C);
    double w;
    switch (u) {
    case ' ':
        w = 3;
        break;
    case '!':
    case ',':
    case '.':
    case ':':
    case ';':
        w = 4;
        break;
    case '*':
    case '+':
    case '-':
        w = 6;
        break;
    case 'A':
        w = 9;
        break;
    case 'I':
        w = 2;
        break;
    case 'M':
        w = 10;
        break;
    case 'W':
        w = 12;
        break;
    default:
        w = u == '#' || (u >= '0' && u <= '9') ? 7 : 8;
        break;
    }
    return IsSmallLetter(C) ? 0.75 * w : w;
}

double TextWidthUnits(const std::string& S) {
    double w = 0;
    // NextCodePoint moves pos on, so the loop has no step of its own.
    for (std::size_t pos = 0; pos < S.size();) {
        w += CharWidth(NextCodePoint(S, pos));
    }
    return w;
}

double TextWidth(const std::string& S) {
    // Expressed in capital heights: "Ab" is 9 + 6 = 15 units, which gives 1.5.
    return TextWidthUnits(S) / 10;
}

bool DrawGlyph(char32_t C) {
    glxPushMatrix();
    double w = CharWidth(C);
    if (IsSmallLetter(C)) {
        glxScale(0.75f);
    }
    const TGlyph* g = FindGlyph(C);
    if (g) {
        for (const TPrim& p : *g) {
            glxBegin(p.Mode);
            for (const TPt& v : p.P) {
                glxVertex2f(v.X, v.Y);
            }
            glxEnd();
        }
    }
    glxPopMatrix();
    // Comes after the pop so that it outlasts this glyph and places the next one. The width
    // already contains the 0.75 of a small letter, so it must not be applied under that scale.
    glxTranslate3f(static_cast<float>(w), 0, 0);
    return g != nullptr;
}

TCharDict::TCharDict() {
    for (char32_t c = 32; c <= 220; ++c) {
        // Above 176 only the three umlauts have glyphs. Lower codes without one are tried too, and
        // their records are dropped because DrawGlyph returns false.
        if (c > 176 && c != 196 && c != 214 && c != 220) {
            continue;
        }
        auto rec = std::make_unique<TOpenBinaryDirect>(0);
        rec->CompileBegin();
        bool has;
        try {
            has = DrawGlyph(c);
        } catch (...) {
            // Recording has to end before the unwinding destroys the record being written.
            rec->CompileEnd();
            throw;
        }
        rec->CompileEnd();
        if (has) {
            std::int32_t i = MacroTable().Add(std::move(rec));
            FMap[c] = i;
            // The first code recorded is 32, so the space becomes the fallback. Its advance of 3
            // equals what CharWidth gives for an unknown character, and measured and drawn text
            // agree.
            if (FDefaultCharIdx < 0) {
                FDefaultCharIdx = i;
            }
        }
    }
}

std::int32_t TCharDict::GlyphMacroIndex(char32_t C) const {
    auto it = FMap.find(C);
    if (it == FMap.end()) {
        // Small letters from a to z have their own shrunken macros and are found directly; the
        // capital is tried only for codes not recorded.
        it = FMap.find(UpperChar(C));
    }
    return it == FMap.end() ? FDefaultCharIdx : it->second;
}

TCharDict& CharDict() {
    QV_ASSERT_MSG(Dict() != nullptr, "CharDict");
    return *Dict();
}

std::int32_t GlyphMacroIndex(char32_t C) {
    return CharDict().GlyphMacroIndex(C);
}

void DrawStrokeText(const std::string& S, bool Mirrored) {
    QV_ASSERT_MSG(!IsGlxRecording(), "DrawStrokeText");
    glxPushMatrix();
    if (Mirrored) {
        glxRotate3(180, 0, 1, 0);
        glxTranslate3f(static_cast<float>(-TextWidth(S)), 0, 0);
        // The half turn about Y carries this normal to +Z, the same outer direction as in the
        // other branch.
        glxNormal3f(0, 0, -1);
    } else {
        glxNormal3f(0, 0, 1);
    }
    if (StrokeLineWidth > 1) {
        glxLineWidth(StrokeLineWidth);
    }
    if (CurrentDrawKernel()->DrawEdges() == ecBlackWhite) {
        glxUseBlackColor();
    }
    float s = static_cast<float>(StrokeSize / 10);
    glxScale3f(s, s, s);
    glxComment(S);
    // Every macro leaves the matrix at the start of the next character, so the shifts add up until
    // glxPopMatrix undoes them all.
    for (std::size_t pos = 0; pos < S.size();) {
        glxCallMacro(GlyphMacroIndex(NextCodePoint(S, pos)));
    }
    // Popping the matrix does not restore the line width, so it is set to 1 here, whatever it was
    // before the call.
    if (StrokeLineWidth > 1) {
        glxLineWidth(1);
    }
    glxPopMatrix();
}

void OpenTextInitialize() {
    // The constructor adds to MacroTable, which throws unless OpenMacroInitialize has run. A new
    // macro table needs a new dictionary.
    Dict() = std::make_unique<TCharDict>();
}

void OpenTextFinalize() {
    Dict().reset();
}
