// Text encodings, the one case-insensitive comparator and small locale-free text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- encodings -------------------------------------------------------------------------------

inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Reads one code point from UTF-8 at Pos and advances Pos. A byte that does not start a valid
// sequence is returned as its own value (so Windows-1252 bytes survive as Latin-1 points).
char32_t NextCodePoint(std::string_view s, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

bool IsValidUtf8(std::string_view s);
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Number of UTF-16 code units the text needs.
size_t Utf16Length(std::string_view s);

// Windows-1252 bytes to UTF-8 (the five unassigned bytes map to the C1 points of the same value).
std::string Win1252ToUtf8(std::string_view s);
// UTF-8 to Windows-1252; characters the code page lacks become Replacement.
std::string Utf8ToWin1252(std::string_view s, char replacement = '?');

// The encoding told by a byte-order mark at the start of Bytes, and the mark's length (0 when
// there is none, then the result is Fallback).
TTextEncoding DetectBom(std::string_view bytes, size_t& bomLength,
                        TTextEncoding fallback = TTextEncoding::Ansi);
// File bytes to UTF-8: a BOM decides; without one, Fallback decides. Fallback Utf8 accepts
// only valid UTF-8 and reads anything else as Windows-1252.
std::string DecodeText(std::string_view bytes, TTextEncoding fallback = TTextEncoding::Ansi);
// UTF-8 to file bytes in the encoding, with its BOM when WithBom (Ansi never has one).
std::string EncodeText(std::string_view text, TTextEncoding encoding, bool withBom = false);

// ---- comparison ------------------------------------------------------------------------------

// The letter-case fold of the program: ASCII and Latin-1 letters to upper case, everything else
// unchanged. Not the C locale, so the order is the same on every machine.
char32_t FoldCase(char32_t cp);
// <0, 0, >0 comparing code points after folding.
int CompareText(std::string_view a, std::string_view b);
// <0, 0, >0 comparing code points exactly.
int CompareStr(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// A hash that agrees with SameText: texts that are the same without regard to case hash alike.
uint64_t FoldHash(std::string_view s);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);
// Byte position of the first match without regard to case, npos when none.
size_t PosText(std::string_view sub, std::string_view s, size_t from = 0);
bool ContainsText(std::string_view s, std::string_view sub);

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Functor for ordered containers keyed without regard to case.
struct TTextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

// ---- small helpers ---------------------------------------------------------------------------

// Trim drops characters up to and including the blank (control characters too).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::string IntToStr(int64_t value);
// Upper-case hexadecimal digits, at least Digits of them.
std::string IntToHex(uint64_t value, int digits = 1);

// Integer texts: optional blanks around, optional sign, decimal digits, or "$"/"0x" hexadecimal.
// A hexadecimal text fills the bits of the type ("$FFFFFFFF" is -1 as a 32-bit integer).
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
int StrToIntDef(std::string_view s, int def);
int64_t StrToInt64Def(std::string_view s, int64_t def);

// Replaces OldPattern by NewPattern, every occurrence or only the first, optionally without
// regard to case.
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, bool all = true, bool ignoreCase = false);

// Quote, the text with each Quote doubled, Quote.
std::string QuotedStr(std::string_view s, char quote = '\'');
// The reverse of QuotedStr; text that does not start with Quote comes back unchanged.
std::string DequotedStr(std::string_view s, char quote = '\'');
