// The built-in stroke font: character widths, glyph strokes drawn through the glx API, the
// dictionary from characters to glyph macros, and captions drawn as macro calls.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

constexpr double StrokeSize = 1.0;
constexpr std::int32_t StrokeLineWidth = 1;

// In font units (cap height 10). A character without a glyph measures as the blank it draws.
double CharWidth(char32_t C);
double TextWidthUnits(const std::string& S);
// In caption units (a capital is 1 high).
double TextWidth(const std::string& S);
// Emits one glyph and its advance; true when the character has a glyph (the blank included).
bool DrawGlyph(char32_t C);

class TCharDict {
public:
    // Records one macro per glyph into the macro table.
    TCharDict();
    std::int32_t DefaultCharIdx() const { return FDefaultCharIdx; }
    // The macro of C, else of its upper-case form, else the default.
    std::int32_t GlyphMacroIndex(char32_t C) const;
    int Count() const { return static_cast<int>(FMap.size()); }

private:
    std::unordered_map<char32_t, std::int32_t> FMap;
    std::int32_t FDefaultCharIdx = -1;
};

TCharDict& CharDict();
std::int32_t GlyphMacroIndex(char32_t C);
// Not while recording: a recorded glxDrawText draws the text when it is played.
void DrawStrokeText(const std::string& S, bool Mirrored);

void OpenTextInitialize();
void OpenTextFinalize();
