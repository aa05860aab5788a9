// The one-row rib editor's key filter and colour texts.
#include "RibInput.h"

#include "SysColors.h"

namespace RibInput {
// Columns 1 to 12 take digits, minus and point, judged one character at a time and not by the
// resulting number. Control keys pass unchanged, so backspace keeps working there.
char32_t FilterKey(int Col, char32_t Key) {
    if (Col < 1 || Col > 12 || Key < 0x20 || Key == 0x7F) {
        return Key;
    }
    if (Key == U',') {
        return U'.';
    }
    return (Key >= U'0' && Key <= U'9') || Key == U'-' || Key == U'.' ? Key : 0;
}

namespace {
// Empty text is sorted out first, so the result for it does not depend on the colour parser.
std::uint32_t ColourOf(const std::string& Token) {
    TColor c{};
    return !Token.empty() && TryStringToColor(Token, c) ? static_cast<std::uint32_t>(c)
                                                        : EmptyColour;
}
std::string Trimmed(const std::string& S) {
    const size_t a = S.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : S.substr(a, S.find_last_not_of(' ') - a + 1);
}
} // namespace

std::uint32_t FirstTokenColour(const std::string& Text) {
    const std::string t = Trimmed(Text);
    return ColourOf(t.substr(0, t.find(' ')));
}

// For " 255 128 " the trimmed text has its blank at 3, and the trimmed rest is "128". A single
// token leaves no rest and gives EmptyColour.
std::uint32_t RestColour(const std::string& Text) {
    const std::string t = Trimmed(Text);
    const size_t blank = t.find(' ');
    return ColourOf(blank == std::string::npos ? std::string() : Trimmed(t.substr(blank)));
}
} // namespace RibInput
