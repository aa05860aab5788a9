// Option-text scanner: finds items such as L=100, Name="x" or Pos(1,2) in short option texts.
#include "SysWin.Scan.h"

#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include "RtlStrings.h"
#include "SysWin.h"

// Locates an item in an option text and cuts out the value behind it. TScan::TryScanStringAt does
// the work: it takes both texts decoded and case-folded from small per-thread caches, lets
// FindItem pick the position, and ends the value by bracket, quote or character set. The functions
// around it choose a set, convert the cut text and decide between value and default. A set also
// carries the way of reading, which KindOf derives from its members, so changing a set can change
// where values end.
TScanCharSet::TScanCharSet(std::initializer_list<char32_t> Chars) {
    for (char32_t c : Chars) {
        AddRange(c, c);
    }
}

TScanCharSet& TScanCharSet::AddRange(char32_t From, char32_t To) {
    // Characters from 256 up are silently left out; the bound also ends the loop for a To at the
    // top of the char32_t range.
    for (char32_t c = From; c <= To && c < 256; ++c) {
        FBits.set(c);
    }
    return *this;
}

namespace {

constexpr char32_t kPlusMinus = 0xB1;
constexpr char32_t kNoBreakSpace = 0xA0;

// Source as code points, each with the byte offset where it starts (plus the end offset),
// so that the scan works on characters and reports byte positions.
struct TDecoded {
    std::vector<char32_t> Chars;
    std::vector<int> Offsets;
};

TDecoded DecodeText(const std::string& S) {
    TDecoded d;
    d.Chars.reserve(S.size());
    d.Offsets.reserve(S.size() + 1);
    size_t pos = 0;
    while (pos < S.size()) {
        // Stored before NextCodePoint moves pos on. A two-byte character followed by a one-byte
        // one gives the offsets 0, 2 and the end offset 3.
        d.Offsets.push_back(static_cast<int>(pos));
        d.Chars.push_back(FoldCase(NextCodePoint(S, pos)));
    }
    d.Offsets.push_back(static_cast<int>(S.size()));
    return d;
}

// Readers scan one option text for many items in a row, often alternating with the values
// read out of it (a point's "X1 Y2 Z3"), and ask for the same few item names: the texts
// decoded last are kept, a few of each kind.
template <size_t N> class TDecodeCache {
public:
    const TDecoded& Get(const std::string& S) {
        for (TEntry& e : FEntries) {
            // Used keeps an empty S from matching a fresh slot, whose Offsets lack even the end
            // offset that TryScanStringAt reads.
            if (e.Used && e.Text == S) {
                return e.Decoded;
            }
        }
        // Slots are refilled in turn, and a hit does not renew a slot. The returned reference
        // therefore holds only until N further misses have come round to the same slot.
        TEntry& e = FEntries[FNext];
        FNext = (FNext + 1) % FEntries.size();
        e.Decoded = DecodeText(S);
        e.Text = S;
        e.Used = true;
        return e.Decoded;
    }

private:
    struct TEntry {
        bool Used = false;
        std::string Text;
        TDecoded Decoded;
    };
    std::array<TEntry, N> FEntries;
    size_t FNext = 0;
};

const TDecoded& DecodeSource(const std::string& S) {
    // One cache per thread needs no lock, but the reference must not be kept beyond the thread.
    // Items have a cache of their own, so looking up one kind cannot overwrite the other.
    thread_local TDecodeCache<4> cache;
    return cache.Get(S);
}

const TDecoded& DecodeItem(const std::string& S) {
    thread_local TDecodeCache<32> cache;
    return cache.Get(S);
}

bool IsWhite(char32_t C) {
    return C <= U' ' || C == kNoBreakSpace;
}

enum class TSetKind { Text, Terminator, Numeric, Plain };

// The order of the tests decides. An empty set reads up to a blank, a set with character 0 lists
// the characters that end the value, digits without "A" mean a number that may follow blanks, and
// the rest, such as HexChars, is read strictly from the first character.
TSetKind KindOf(const TScanCharSet& Set) {
    if (Set.Empty()) {
        return TSetKind::Text;
    }
    if (Set.Contains(0)) {
        return TSetKind::Terminator;
    }
    if (Set.Contains(U'0') && !Set.Contains(U'A')) {
        return TSetKind::Numeric;
    }
    return TSetKind::Plain;
}

// Index of the first character of the item in Src (both upper-cased), or -1. An item is found
// only where an option starts: an occurrence right behind a letter is part of a longer name,
// one behind "=" in the same word is part of that option's value (the "D" of "Profil=apQv40D"),
// and inside double quotes only a word's start counts, so that the options of a quoted
// parameter text (Par="D20 H35") are found but not the "D" of P"apSW25Qv25D12.5".
int FindItem(const std::vector<char32_t>& Item, const std::vector<char32_t>& Src) {
    if (Item.empty()) {
        return 0;
    }
    // Signed lengths keep i + m <= n correct when the item is longer than the source; the loop
    // then does not run.
    const int n = static_cast<int>(Src.size());
    const int m = static_cast<int>(Item.size());
    bool quoted = false, inValue = false;
    for (int i = 0; i + m <= n; ++i) {
        if (i > 0) {
            // The state follows from the character before i, so it is up to date before the item
            // is compared. Looking for "D" in "Profil=apQv40D D12", the "=" blocks index 13, the
            // blank lifts the block and index 15 is found.
            const char32_t prev = Src[i - 1];
            if (prev == U'"') {
                quoted = !quoted;
                inValue = false;
            } else if (prev == U'=') {
                inValue = true;
            } else if (IsWhite(prev) || prev == U';') {
                inValue = false;
            }
            const bool wordStart = IsWhite(prev) || prev == U'"';
            // Only letters block here, not digits, so options may be written without gaps: in
            // "L100B20" the item "B" is found at index 4.
            if ((prev >= U'A' && prev <= U'Z') || (quoted ? !wordStart : inValue)) {
                continue;
            }
        }
        bool match = true;
        for (int k = 0; k < m && match; ++k) {
            match = Src[i + k] == Item[k];
        }
        if (match) {
            return i;
        }
    }
    return -1;
}

// Reads a value with the float set; 0 for an unreadable value.
double FloatValue(const std::string& Text, double Default) {
    // Default is handed on as the parser's fallback: TryScanValue passes 0, ScanFloat the default
    // of its caller.
    return StrToFloatDotDef(Text, false, Default);
}

int ScanIntWith(const std::string& Item, const std::string& Source, const TScanCharSet& Set,
                int Default) {
    std::string value;
    int v = 0;
    // A missing item and a text that TryStrToInt rejects both end in Default, so the caller cannot
    // tell them apart.
    return TScan::TryScanString(Item, Source, Set, value) && TryStrToInt(value, v) ? v : Default;
}

bool EndsWith(const std::string& S, char C) {
    return !S.empty() && S.back() == C;
}

} // namespace

const TScanCharSet& TScan::TextChars() {
    static const TScanCharSet set;
    return set;
}
const TScanCharSet& TScan::FloatChars() {
    static const TScanCharSet set = TScanCharSet{U'+', U'-', U'.', kPlusMinus}.AddRange(U'0', U'9');
    return set;
}
const TScanCharSet& TScan::IntegerChars() {
    static const TScanCharSet set = TScanCharSet{U'+', U'-', kPlusMinus}.AddRange(U'0', U'9');
    return set;
}
const TScanCharSet& TScan::DigitChars() {
    static const TScanCharSet set = TScanCharSet{}.AddRange(U'0', U'9');
    return set;
}
const TScanCharSet& TScan::HexChars() {
    // Upper-case letters are enough because the set is tested against the folded source; the value
    // itself is cut from the original text and keeps its case.
    static const TScanCharSet set = TScanCharSet{U'$'}.AddRange(U'0', U'9').AddRange(U'A', U'F');
    return set;
}
const TScanCharSet& TScan::BoolChars() {
    // The 0 makes KindOf treat this as a list of terminators: the value runs up to ";" or a blank.
    static const TScanCharSet set{0, U';'};
    return set;
}
const TScanCharSet& TScan::SpecialNumChars() {
    // The blank belongs to the set so that a number written in groups is read as one value;
    // TryScanSpecialNumItem takes the blanks out again.
    static const TScanCharSet set = TScanCharSet{U' ', U'-'}.AddRange(U'0', U'9');
    return set;
}

bool TScan::TryScanString(const std::string& Item, const std::string& Source,
                          const TScanCharSet& CharSet, std::string& Value) {
    int start = 0, count = 0;
    return TryScanStringAt(Item, Source, CharSet, start, count, Value);
}

bool TScan::TryScanStringAt(const std::string& Item, const std::string& Source,
                            const TScanCharSet& CharSet, int& Start, int& Count,
                            std::string& Value) {
    Start = 0;
    Count = 0;
    // The outputs are cleared before the texts are read, so Value must not be the same string as
    // Item or Source.
    Value.clear();
    char32_t closing = 0;
    if (EndsWith(Item, '(')) {
        closing = U')';
    } else if (EndsWith(Item, '[')) {
        closing = U']';
    }
    const TDecoded& item = DecodeItem(Item);
    const TDecoded& src = DecodeSource(Source);
    const int found = FindItem(item.Chars, src.Chars);
    if (found < 0) {
        return false;
    }
    const std::vector<char32_t>& s = src.Chars;
    const int n = static_cast<int>(s.size());
    int v = found + static_cast<int>(item.Chars.size());
    // The "=" is optional in the source: the item "L" reads 100 from "L=100" as well as from
    // "L100".
    if (v < n && s[v] == U'=') {
        ++v;
    }
    // An item that ends in a quote has already opened the quoted value, so no further quote is
    // skipped.
    bool quoted = EndsWith(Item, '"');
    if (!quoted && v < n && s[v] == U'"') {
        ++v;
        quoted = true;
    }
    int e = v;
    if (closing) {
        bool inQuotes = false;
        // A closing bracket inside quotes met on the way does not count: Pos(1,"a)b") gives
        // 1,"a)b". Without a closing bracket the value runs to the end of the source.
        while (e < n && (inQuotes || s[e] != closing)) {
            if (s[e] == U'"') {
                inQuotes = !inQuotes;
            }
            ++e;
        }
    } else if (quoted) {
        // CharSet is not consulted for quoted values, so a number scan of L="12 mm" passes the
        // whole "12 mm" to the conversion.
        while (e < n && s[e] != U'"') {
            ++e;
        }
    } else {
        switch (KindOf(CharSet)) {
        case TSetKind::Text:
            while (e < n && !IsWhite(s[e])) {
                ++e;
            }
            break;
        case TSetKind::Terminator:
            while (e < n && !CharSet.Contains(s[e]) && s[e] != U'\t' && s[e] != U'\n' &&
                   s[e] != U'\r' && s[e] != U' ' && s[e] != kNoBreakSpace) {
                ++e;
            }
            break;
        case TSetKind::Numeric:
            // The start moves along with the blanks, so Start and Value begin at the number
            // itself: "L= 100" gives "100".
            while (v < n && s[v] == U' ') {
                ++v;
            }
            e = v;
            [[fallthrough]];
        case TSetKind::Plain:
            while (e < n && CharSet.Contains(s[e])) {
                ++e;
            }
            break;
        }
    }
    // Both indices may equal n, which the extra end offset covers. For "L" in "L=100", v is 2 and
    // e is 5, so Start is 3 (counted from 1), Count is 3 bytes and Value is "100". An empty value
    // still returns true.
    const int from = src.Offsets[v];
    const int to = src.Offsets[e];
    Start = from + 1;
    Count = to - from;
    Value = Source.substr(static_cast<size_t>(from), static_cast<size_t>(Count));
    return true;
}

bool TScan::TryScanValue(const std::string& Item, const std::string& Source, double& Res) {
    std::string value;
    Res = 0;
    if (!TryScanString(Item, Source, FloatChars(), value)) {
        return false;
    }
    Res = FloatValue(value, 0);
    return true;
}

bool TScan::TryScanSpecialNumItem(const std::string& Item, const std::string& Source,
                                  std::string& Res) {
    std::string value;
    Res.clear();
    // The result can be ignored because a failed scan leaves value empty, which makes this
    // function return false as well.
    TryScanString(Item, Source, SpecialNumChars(), value);
    for (char c : value) {
        if (static_cast<unsigned char>(c) > ' ') {
            Res += c;
        }
    }
    return !Res.empty();
}

int TScan::TryScanValuePair(const std::string& Item1, const std::string& Item2,
                            const std::string& Source, double& Res1, double& Res2) {
    Res1 = 0;
    Res2 = 0;
    int start = 0, count = 0;
    std::string value;
    if (!TryScanStringAt(Item1, Source, FloatChars(), start, count, value)) {
        return 0;
    }
    Res1 = FloatValue(value, 0);
    // Start counts from 1, so start - 1 + count is the byte offset just behind the first value.
    const std::string rest = Trim(Source.substr(static_cast<size_t>(start - 1 + count)));
    // The second item must open the rest, with its value directly behind it. "X10 Y20" leaves
    // "Y20", where start is 2 and the result 3; "X10 Z5 Y20" leaves "Z5 Y20", where start is 5 and
    // the result 1.
    if (TryScanStringAt(Item2, rest, FloatChars(), start, count, value) &&
        start <= static_cast<int>(Item2.size()) + 1) {
        Res2 = FloatValue(value, 0);
        return 3;
    }
    return 1;
}

bool TScan::TryTextToBool(const std::string& S, bool& Value) {
    if (SameText(S, "True")) {
        Value = true;
        return true;
    }
    if (SameText(S, "False")) {
        Value = false;
        return true;
    }
    std::int64_t i = 0;
    if (TryStrToInt64(S, i)) {
        Value = i != 0;
        return true;
    }
    const char* first = S.data();
    const char* last = S.data() + S.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here.
    if (first != last && *first == '+') {
        ++first;
    }
    double d = 0;
    auto [ptr, ec] = std::from_chars(first, last, d, std::chars_format::general);
    // The whole text must be a number; a remainder, an empty text or a lone "+" fails and leaves
    // Value untouched.
    if (first == last || ec != std::errc() || ptr != last) {
        return false;
    }
    Value = d != 0;
    return true;
}

std::string ScanString(const std::string& Item, const std::string& Source,
                       const std::string& Default) {
    std::string value;
    // Default is for a missing item only; an item found without a value gives an empty string.
    return TScan::TryScanString(Item, Source, TScan::TextChars(), value) ? value : Default;
}

bool TryScanString(const std::string& Item, const std::string& Source, std::string& Value) {
    return TScan::TryScanString(Item, Source, TScan::TextChars(), Value);
}

std::string ScanItemWithValue(const std::string& Item, const std::string& Source,
                              const std::string& Default) {
    const std::string value = ScanString(Item, Source, Default);
    // A non-empty Default gets the item in front too. An "=" that is not part of Item is lost: "L"
    // in "L=100" gives "L100".
    return value.empty() ? std::string() : Item + value;
}

double ScanFloat(const std::string& Item, const std::string& Source, double Default) {
    std::string value;
    if (!TScan::TryScanString(Item, Source, TScan::FloatChars(), value)) {
        return Default;
    }
    return FloatValue(value, Default);
}

bool TryScanFloat(const std::string& Item, const std::string& Source, double& Res) {
    return TScan::TryScanValue(Item, Source, Res);
}

bool TryScanFloatDef(const std::string& Item, const std::string& Source, double& Res,
                     double Default) {
    std::string value;
    const bool found = TScan::TryScanString(Item, Source, TScan::FloatChars(), value);
    Res = found && !value.empty() ? FloatValue(value, Default) : Default;
    // Tells whether the item is there, not whether its value was readable.
    return found;
}

bool TryScanIntDef(const std::string& Item, const std::string& Source, int& Res, int Default) {
    std::string value;
    // Digits only: for "N=-5" the value stays empty, so Res becomes Default although the result is
    // true.
    const bool found = TScan::TryScanString(Item, Source, TScan::DigitChars(), value);
    if (!found || !TryStrToInt(value, Res)) {
        Res = Default;
    }
    return found;
}

bool TryScanInt(const std::string& Item, const std::string& Source, int& Res) {
    return TryScanIntDef(Item, Source, Res, 0);
}

bool ScanBool(const std::string& Item, const std::string& Source, bool Default) {
    std::string value;
    if (!TScan::TryScanString(Item, Source, TScan::BoolChars(), value)) {
        return Default;
    }
    std::int64_t i = 0;
    // Integers are judged by their lowest bit, so 3 is true and 2 is false. This must come before
    // TryTextToBool, which takes every integer but 0 as true.
    if (TryStrToInt64(value, i)) {
        return (i & 1) != 0;
    }
    bool b = false;
    if (TScan::TryTextToBool(value, b)) {
        return b;
    }
    // A bare item counts as switched on, while one asked for with "=" needs a readable value to be
    // true.
    return !EndsWith(Item, '=');
}

bool TryScanBool(const std::string& Item, const std::string& Source, bool& Res) {
    std::string value;
    const bool found = TScan::TryScanString(Item, Source, TScan::BoolChars(), value);
    bool b = false;
    // An item without a readable value counts as true, a missing one as false.
    Res = found && TScan::TryTextToBool(value, b) ? b : found;
    return found;
}

int ScanHexInt(const std::string& Item, const std::string& Source, int Default) {
    return ScanIntWith(Item, Source, TScan::HexChars(), Default);
}

std::uint32_t ScanCardinal(const std::string& Item, const std::string& Source,
                           std::uint32_t Default) {
    std::string value;
    std::int64_t v = 0;
    // Read as 64 bits and then checked, so 3000000000 is accepted while -1 and 4294967296 give
    // Default instead of wrapping round.
    if (TScan::TryScanString(Item, Source, TScan::IntegerChars(), value) &&
        TryStrToInt64(value, v) && v >= 0 && v <= std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<std::uint32_t>(v);
    }
    return Default;
}

int ScanInteger(const std::string& Item, const std::string& Source, int Default) {
    return ScanIntWith(Item, Source, TScan::IntegerChars(), Default);
}
