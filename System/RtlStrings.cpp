// Text encodings, the one case-insensitive comparator and small locale-free text helpers.
#include "RtlStrings.h"

#include <limits>

namespace {
// Code points of the bytes 0x80..0x9F; the unassigned bytes keep their own value.
const char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of a UTF-8 sequence judged by its first byte, or 0 if none can start with it:
// continuation bytes, 0xC0 and 0xC1 (which could only begin overlong forms) and everything above
// 0xF4.
int SequenceLength(unsigned char c) {
    if (c < 0x80) {
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        return 4;
    }
    return 0;
}

bool IsBlankOrControl(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and parts of
    // UTF-8 letters would count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

// Parses decimal, or hexadecimal after "$" or "0x", with an optional sign in front and blanks
// around. Digits are gathered in the unsigned type so that overflow can be tested without signed
// arithmetic. value changes only on success.
template <typename T> bool TryParseInt(std::string_view s, T& value) {
    using U = std::make_unsigned_t<T>;
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') {
        ++i;
    }
    while (n > i && s[n - 1] == ' ') {
        --n;
    }
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or hex prefix without digits is not a number, nor is empty or blank text.
    if (i >= n) {
        return false;
    }
    U acc = 0;
    // Negative decimals may go one further than positive ones, so for int "-2147483648" passes and
    // "2147483648" fails. Hex may use the full width: "$FFFFFFFF" is -1 as an int.
    const U limit = hex ? std::numeric_limits<U>::max()
                        : static_cast<U>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
    for (; i < n; ++i) {
        unsigned d;
        char c = s[i];
        if (c >= '0' && c <= '9') {
            d = static_cast<unsigned>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            d = static_cast<unsigned>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            d = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        U base = hex ? 16 : 10;
        // Tested before multiplying, as the product could wrap. With limit 2147483647 and acc
        // 214748364, the digit 7 still fits, while 8 gives a bound of 214748363 and fails.
        if (acc > (limit - d) / base) {
            return false;
        }
        acc = static_cast<U>(acc * base + d);
    }
    // Negating in the unsigned type also works for the smallest value, whose magnitude has no
    // positive counterpart in T.
    value = static_cast<T>(negative ? static_cast<U>(0 - acc) : acc);
    return true;
}
} // namespace

// Decodes one code point at pos, which must be below s.size(), and moves pos past it. A malformed
// byte is returned as its own value with a step of one, so loops always advance. Callers recognise
// that case by a step of one together with a result of 0x80 or more.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    int len = SequenceLength(c);
    if (len == 1 || len == 0 || pos + len > s.size()) {
        ++pos;
        return c;
    }
    // The shift leaves just the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2,
    // 3 and 4. For C3 A4 this gives 3, and (3 << 6) | 0x24 is 0xE4, the letter ä.
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[pos + k]);
        if ((cc & 0xC0) != 0x80) {
            // Just the first byte is given up, because the one that broke the sequence may start a
            // character of its own.
            ++pos;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and points above the range are not valid UTF-8.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
        ++pos;
        return c;
    }
    pos += len;
    return cp;
}

// Writes one to four bytes depending on the size of cp; 0x20AC becomes E2 82 AC. Surrogates and
// values above 0x10FFFF are not checked, so the caller has to keep them out.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(std::string_view s) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t before = pos;
        char32_t cp = NextCodePoint(s, pos);
        // A valid code point from 0x80 up takes at least two bytes, so a single step with such a
        // value means NextCodePoint met a malformed byte.
        if (pos == before + 1 && cp >= 0x80) {
            return false;
        }
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // Enough for every input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = NextCodePoint(s, pos);
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
            // gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Joins a high surrogate with the low one after it and skips the second unit. A surrogate
        // without its partner becomes U+FFFD, because UTF-8 may not contain one.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Counts the units Utf8ToUtf16 would produce, without building the string. Malformed bytes count
// as one unit each, as they do there.
size_t Utf16Length(std::string_view s) {
    size_t n = 0, pos = 0;
    while (pos < s.size()) {
        n += NextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
    }
    return n;
}

std::string Win1252ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    size_t i = 0;
    while (i < s.size()) {
        // Ini files are mostly ASCII: whole runs of it go over at once.
        size_t run = i;
        while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80) {
            ++run;
        }
        out.append(s.substr(i, run - i));
        // The run reached the end, so there is no high byte left to read at s[run].
        if (run == s.size()) {
            break;
        }
        unsigned char c = static_cast<unsigned char>(s[run]);
        i = run + 1;
        // Only 0x80..0x9F differ from Unicode and need the table, so 0x80 becomes the euro sign.
        // From 0xA0 up the byte equals the code point.
        if (c < 0xA0) {
            AppendUtf8(out, Cp1252High[c - 0x80]);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string Utf8ToWin1252(std::string_view s, char replacement) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp = NextCodePoint(s, pos);
        // These code points have the same value in both encodings. The rest are searched in the
        // table, and what is not found there becomes the replacement character.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // Zero can stand for "not found" because a hit lies within 0x80..0x9F.
        char found = 0;
        for (int k = 0; k < 32; ++k) {
            if (Cp1252High[k] == cp) {
                found = static_cast<char>(0x80 + k);
                break;
            }
        }
        out += found ? found : replacement;
    }
    return out;
}

// Looks for a byte order mark and reports its length so that the caller can skip it. Without one,
// bomLength is 0 and the fallback decides.
TTextEncoding DetectBom(std::string_view bytes, size_t& bomLength, TTextEncoding fallback) {
    if (bytes.substr(0, 3) == Utf8Bom) {
        bomLength = 3;
        return TTextEncoding::Utf8;
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        bomLength = 2;
        return TTextEncoding::Utf16LE;
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
        bomLength = 2;
        return TTextEncoding::Utf16BE;
    }
    bomLength = 0;
    return fallback;
}

std::string DecodeText(std::string_view bytes, TTextEncoding fallback) {
    size_t bom = 0;
    TTextEncoding enc = DetectBom(bytes, bom, fallback);
    bytes.remove_prefix(bom);
    switch (enc) {
    case TTextEncoding::Utf8:
        // A mark settles the matter and the bytes are taken over unchecked. Without one, text that
        // is not valid UTF-8 is read as Windows-1252 instead, so a fallback of Utf8 also copes
        // with older files.
        return (bom > 0 || IsValidUtf8(bytes)) ? std::string(bytes) : Win1252ToUtf8(bytes);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        std::u16string w;
        w.reserve(bytes.size() / 2);
        // Works in byte pairs; an odd last byte is dropped.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            unsigned char a = static_cast<unsigned char>(bytes[i]);
            unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
            w += enc == TTextEncoding::Utf16LE ? static_cast<char16_t>(a | (b << 8))
                                               : static_cast<char16_t>((a << 8) | b);
        }
        return Utf16ToUtf8(w);
    }
    case TTextEncoding::Ansi:
        break;
    }
    return Win1252ToUtf8(bytes);
}

// Counterpart of DecodeText. withBom matters for the Unicode encodings only, as Windows-1252 has
// no mark.
std::string EncodeText(std::string_view text, TTextEncoding encoding, bool withBom) {
    switch (encoding) {
    case TTextEncoding::Ansi:
        return Utf8ToWin1252(text);
    case TTextEncoding::Utf8:
        return withBom ? std::string(Utf8Bom) + std::string(text) : std::string(text);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        bool le = encoding == TTextEncoding::Utf16LE;
        std::string out;
        if (withBom) {
            // Appended, not assigned: g++ 12 at -O3 takes the assignment of a literal for a
            // read of uninitialised bytes (a false -Wmaybe-uninitialized).
            out += le ? "\xFF\xFE" : "\xFE\xFF";
        }
        for (char16_t u : Utf8ToUtf16(text)) {
            char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            // Little endian puts the low byte first: "A" is 41 00, in big endian 00 41.
            out += le ? lo : hi;
            out += le ? hi : lo;
        }
        return out;
    }
    }
    return std::string(text);
}

namespace {
// Must give the same result as FoldCase for ASCII. CompareText and FoldHash switch between the
// two, and a difference would break their agreement.
char32_t FoldAscii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
} // namespace

// Folds to upper case, so ä (0xE4) becomes Ä (0xC4). Letters beyond Latin-1 are returned unchanged
// and therefore match only themselves.
char32_t FoldCase(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') {
        return cp - 32;
    }
    // Latin-1 lower-case letters à..þ except the division sign; ß and ÿ have no Latin-1 upper.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
        return cp - 32;
    }
    return cp;
}

// Orders by folded code points without allocating. Since folding goes to upper case, "_" (0x5F)
// sorts after the letters a to z. A text that is a prefix of the other comes first.
int CompareText(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[j]);
        char32_t x, y;
        // Shortcut for two ASCII bytes. If only one is ASCII, both sides take the decoding path,
        // which handles single bytes too.
        if (ca < 0x80 && cb < 0x80) {
            x = FoldAscii(ca);
            y = FoldAscii(cb);
            ++i;
            ++j;
        } else {
            x = FoldCase(NextCodePoint(a, i));
            y = FoldCase(NextCodePoint(b, j));
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

int CompareStr(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code point order.
    int c = a.compare(b);
    // compare promises just the sign, so the result is reduced to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b) {
    return a == b || CompareText(a, b) == 0;
}

// Folds exactly as CompareText does, so texts equal under SameText get equal hashes. A change to
// the folding has to reach both. The product wraps modulo 2^64 as intended by FNV.
uint64_t FoldHash(std::string_view s) {
    uint64_t h = 14695981039346656037ull; // FNV-1a over the folded code points
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        if (c < 0x80) {
            cp = FoldAscii(c);
            ++i;
        } else {
            cp = FoldCase(NextCodePoint(s, i));
        }
        h = (h ^ static_cast<uint64_t>(cp)) * 1099511628211ull;
    }
    return h;
}

bool StartsText(std::string_view prefix, std::string_view s) {
    // Folding keeps the UTF-8 length of Latin-1 letters, so the prefix's bytes line up.
    return s.size() >= prefix.size() && SameText(prefix, s.substr(0, prefix.size()));
}

bool EndsText(std::string_view suffix, std::string_view s) {
    return s.size() >= suffix.size() && SameText(suffix, s.substr(s.size() - suffix.size()));
}

// Returns a byte offset, or npos. An empty sub is found at from itself, provided that lies within
// the text.
size_t PosText(std::string_view sub, std::string_view s, size_t from) {
    if (sub.empty()) {
        return from <= s.size() ? from : std::string_view::npos;
    }
    // Written as a sum because s.size() - sub.size() would wrap to a huge number when sub is the
    // longer one.
    for (size_t i = from; i + sub.size() <= s.size(); ++i) {
        if (SameText(sub, s.substr(i, sub.size()))) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool ContainsText(std::string_view s, std::string_view sub) {
    return PosText(sub, s) != std::string_view::npos;
}

namespace {
// Maps every valid code point; an invalid byte stays as it was.
template <typename F> std::string MapCodePoints(std::string_view s, F map) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        size_t before = pos;
        char32_t cp = NextCodePoint(s, pos);
        // The malformed byte is copied directly, since AppendUtf8 would turn it into a valid
        // two-byte character and change the data.
        if (pos == before + 1 && cp >= 0x80) {
            out += s[before];
        } else {
            AppendUtf8(out, map(cp));
        }
    }
    return out;
}
} // namespace

std::string UpperCase(std::string_view s) {
    return MapCodePoints(s, FoldCase);
}

std::string LowerCase(std::string_view s) {
    return MapCodePoints(s, [](char32_t cp) -> char32_t {
        // 0xD7 is the multiplication sign; adding 32 would make it the division sign. The range
        // ends at 0xDE, so ß stays as it is.
        bool upper = (cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7);
        return upper ? cp + 32 : cp;
    });
}

// Strips control characters such as tabs and line breaks as well as blanks. A text made of nothing
// else becomes empty, as n stops at i.
std::string Trim(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n && IsBlankOrControl(s[i])) {
        ++i;
    }
    while (n > i && IsBlankOrControl(s[n - 1])) {
        --n;
    }
    return std::string(s.substr(i, n - i));
}

std::string TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlankOrControl(s[i])) {
        ++i;
    }
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsBlankOrControl(s[n - 1])) {
        --n;
    }
    return std::string(s.substr(0, n));
}

std::string IntToStr(int64_t value) {
    // The longest result, "-9223372036854775808", has 20 characters. Digits are written from the
    // end backwards, and the loop runs at least once so that 0 gives "0".
    char buf[24];
    int p = 24;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart.
    uint64_t u = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        buf[--p] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (value < 0) {
        buf[--p] = '-';
    }
    return std::string(buf + p, buf + 24);
}

// digits is a minimum, not a limit: IntToHex(255, 4) is "00FF", IntToHex(255, 1) is "FF".
std::string IntToHex(uint64_t value, int digits) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), Hex[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(out.size()) < digits) {
        out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
    }
    return out;
}

bool TryStrToInt(std::string_view s, int& value) {
    return TryParseInt<int>(s, value);
}

// The width matters for hex input: "$FFFFFFFF" is 4294967295 here but -1 in TryStrToInt.
bool TryStrToInt64(std::string_view s, int64_t& value) {
    return TryParseInt<int64_t>(s, value);
}

int StrToIntDef(std::string_view s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, bool all, bool ignoreCase) {
    // An empty pattern would match without moving from forward, and replacing all would never end.
    if (oldPattern.empty()) {
        return std::string(s);
    }
    std::string out;
    size_t from = 0;
    while (from <= s.size()) {
        size_t at = ignoreCase ? PosText(oldPattern, s, from) : s.find(oldPattern, from);
        if (at == std::string_view::npos) {
            break;
        }
        out.append(s.substr(from, at - from));
        out.append(newPattern);
        // Searching resumes behind the match in the source, so inserted text is not searched
        // again: "aa" to "a" turns "aaaa" into "aa". PosText compares slices of the pattern's own
        // byte length, so this step also fits when case is ignored.
        from = at + oldPattern.size();
        if (!all) {
            break;
        }
    }
    out.append(s.substr(std::min(from, s.size())));
    return out;
}

// Doubles quotes inside the text so that DequotedStr can tell them from the closing one: it's
// becomes 'it''s'.
std::string QuotedStr(std::string_view s, char quote) {
    std::string out(1, quote);
    for (char c : s) {
        out += c;
        if (c == quote) {
            out += quote;
        }
    }
    out += quote;
    return out;
}

// Text that does not start with the quote is returned unchanged. Otherwise reading stops at the
// first single quote and what follows is dropped; if the closing quote is missing, the rest is
// taken whole.
std::string DequotedStr(std::string_view s, char quote) {
    if (s.empty() || s[0] != quote) {
        return std::string(s);
    }
    std::string out;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                ++i;
            } else {
                break;
            }
        } else {
            out += s[i];
        }
    }
    return out;
}
