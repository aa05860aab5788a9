// The one-row rib editor without its widgets: the key filter of the number columns and the
// colour texts of the colour column.
#pragma once

#include <cstdint>
#include <string>

namespace RibInput {
constexpr int ColourColumn = 13;
constexpr std::uint32_t EmptyColour = 0x00AEAE79;
// The character a key puts into a cell of the column: 0 when it is refused; "," becomes ".".
char32_t FilterKey(int Col, char32_t Key);
// The colour of the first blank-separated token (Rest: of the text after it); EmptyColour when
// the text is empty or no colour.
std::uint32_t FirstTokenColour(const std::string& Text);
std::uint32_t RestColour(const std::string& Text);
} // namespace RibInput
