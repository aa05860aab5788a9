// The checked reads of a design's values.
#include "DesignValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "RtlStrings.h"
#include "RtlClasses.h"
#include "SysIniFile.h"
#include "SysRegistry.h"
#include "SysWin.h"

namespace {
// Turns the texts of a design's ini entries into numbers, Booleans, ordinals and string lists, and
// throws eUnreadable where a text doesn't fit. The Try functions judge a bare text and report by
// their result; the Read functions fetch an entry, pass its text to a Try function through
// ReadParsed and hand a failure to RefuseValue, which doesn't return. Texts and list lines are
// measured against one shared limit, GMaxTextLength, so ReadMaxTextLength has to run before the
// reads that should follow the setting.
std::string_view TrimmedText(std::string_view Text) {
    const size_t first = Text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
}

// Digits with thousands separators before one decimal separator, as the lenient reader takes
// them ("1,250.5", "1.250,5", "450,5"), then an exponent; nothing else.
bool IsMeasureShape(std::string_view T) {
    // A single index moves through sign, mantissa and exponent; each part may only advance it, so
    // the text fits exactly when the index ends at its length.
    size_t i = 0;
    if (i < T.size() && (T[i] == '+' || T[i] == '-')) {
        ++i;
    }
    const size_t mantissa = i;
    while (i < T.size() && ((T[i] >= '0' && T[i] <= '9') || T[i] == '.' || T[i] == ',')) {
        ++i;
    }
    const std::string_view m = T.substr(mantissa, i - mantissa);
    if (m.find_first_of("0123456789") == std::string_view::npos) {
        return false;
    }
    const size_t last = m.find_last_of(".,");
    // The last separator counts as the decimal one and may occur once. In "1.250,5" that is the
    // comma, so the point groups thousands; in "1.000.000" the last point has an earlier twin and
    // the text is refused.
    if (last != std::string_view::npos && m.find(m[last]) != last) {
        return false; // "1.000.000": which one is the decimal?
    }
    if (i < T.size() && (T[i] == 'e' || T[i] == 'E')) {
        ++i;
        if (i < T.size() && (T[i] == '+' || T[i] == '-')) {
            ++i;
        }
        const size_t digits = i;
        while (i < T.size() && T[i] >= '0' && T[i] <= '9') {
            ++i;
        }
        // An exponent mark needs at least one digit behind it: "1e" and "1e+" stop here.
        if (i == digits) {
            return false;
        }
    }
    return i == T.size();
}
} // namespace

// Checks the shape first and converts afterwards, so from_chars can fail only on a number outside
// the range of int; Value then keeps what it held.
bool DesignValues::TryIntText(std::string_view Text, int& Value) {
    const std::string_view t = TrimmedText(Text);
    const size_t sign = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    // The size test catches an empty text and a lone sign, which the digit search would let
    // through because it finds nothing to object to.
    if (t.size() == sign || t.find_first_not_of("0123456789", sign) != std::string_view::npos) {
        return false;
    }
    // from_chars takes no "+"
    const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(begin, t.data() + t.size(), Value);
    return ec == std::errc() && ptr == t.data() + t.size();
}

bool DesignValues::TryNumberText(std::string_view Text, double& Value) {
    const std::string_view t = TrimmedText(Text);
    double v;
    // The shape is tested before the conversion, so the lenient reader only sees texts with one
    // possible decimal separator. The finite test stands behind it for exponents too large for a
    // double.
    if (!IsMeasureShape(t) || !TryStrToFloatAuto(t, v) || !std::isfinite(v)) {
        return false;
    }
    // Negative zero compares equal to 0, so this test catches it as well.
    Value = v == 0 ? 0.0 : v; // no "-0" written back
    return true;
}

// Works on a local, so Value changes only when the text is accepted. The limit itself is still a
// measure: 100000 and -100000 pass.
bool DesignValues::TryMeasureText(std::string_view Text, double& Value) {
    double v;
    if (!TryNumberText(Text, v) || !(std::fabs(v) <= MaxMeasure)) {
        return false;
    }
    Value = v;
    return true;
}

bool DesignValues::TryBoolText(std::string_view Text, bool& Value) {
    const std::string_view t = TrimmedText(Text);
    if (SameText(t, "True") || t == "1") {
        Value = true;
    } else if (SameText(t, "False") || t == "0") {
        Value = false;
    } else {
        return false;
    }
    return true;
}

// A text that reads as an integer is judged as an ordinal alone and never looked up as a name.
// With a Count of 3, "2" is taken and "3" refused. Ord may have been written even when the result
// is false, so callers must use it only after true.
bool DesignValues::TryEnumText(std::string_view Text, int Count, int (*Index)(std::string_view),
                               int& Ord) {
    const std::string_view t = TrimmedText(Text);
    if (TryIntText(t, Ord)) {
        return Ord >= 0 && Ord < Count;
    }
    Ord = Index(t);
    return Ord >= 0;
}

std::string DesignValues::MachineCellFault(TMachineCell Cell, std::string_view Text) {
    const std::string_view t = TrimmedText(Text);
    // Blank cells are accepted for each kind of cell, before any rule of its own applies.
    if (t.empty()) {
        return {};
    }
    if (Cell == TMachineCell::Cable) {
        return t.find_first_not_of("XYZxyz+-") == std::string_view::npos
                   ? std::string()
                   : "no axis of X, Y, Z, + and -";
    }
    int v;
    // Only a position may lie below 0; "-5" is taken there and refused as a size or count.
    const bool Signed = Cell == TMachineCell::Position;
    if (TryIntText(t, v) && std::abs(v) <= MaxMeasure && (Signed || v >= 0)) {
        return {};
    }
    // Reached only by refused numbers. Cable cells have returned above, so the default case speaks
    // for positions.
    switch (Cell) {
    case TMachineCell::Size:
        return "no size of whole millimetres";
    case TMachineCell::Count:
        return "no count of columns";
    default:
        return "no whole millimetres within 100000 mm";
    }
}

bool DesignValues::IsMachineCellStart(TMachineCell Cell, std::string_view Text) {
    // Appending a digit lets the full check judge an unfinished number: "-" becomes "-1", which a
    // position takes and a size doesn't. "10000" becomes "100001", beyond the limit, and so is no
    // start.
    return MachineCellFault(Cell, std::string(Text) + "1").empty();
}

void DesignValues::RefuseValue(const std::string& Section, const std::string& Key,
                               const std::string& Value, const std::string& Why) {
    // a text too long to show whole is named by its length
    const std::string shown =
        Value.size() > 40 ? Value.substr(0, 40) + "… (" + std::to_string(Value.size()) + " Bytes)"
                          : Value;
    throw eUnreadable(SafeFormat("[%s] %s=%s: %s", {Section, Key, shown, Why}));
}

bool DesignValues::TryReadEntry(TSysIniFile& Ini, const std::string& Section,
                                const std::string& Key, std::string& Value) {
    if (!Ini.EntryExists(Section, Key)) {
        return false;
    }
    Value = Ini.ReadString(Section, Key);
    return true;
}

namespace {
// Def for an absent entry, else the value Parse reads from its text, else refused for Why.
template <class T, class TParse>
T ReadParsed(TSysIniFile& Ini, const std::string& Section, const std::string& Key, T Def,
             TParse&& Parse, const char* Why) {
    std::string text;
    T v = Def;
    if (DesignValues::TryReadEntry(Ini, Section, Key, text) && !Parse(text, v)) {
        DesignValues::RefuseValue(Section, Key, text, Why);
    }
    return v;
}
} // namespace

int DesignValues::ReadInt(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                          int Def) {
    return ReadParsed(Ini, Section, Key, Def, TryIntText, "no whole number");
}

int DesignValues::ReadLength(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                             int Def) {
    const int v = ReadInt(Ini, Section, Key, Def);
    // Def passes through the same test, so a caller whose default is 0 gets a refusal for an
    // absent entry. The message shows the number read, not the entry's original text.
    if (v <= 0 || v > MaxMeasure) {
        RefuseValue(Section, Key, IntToStr(v), "no length within 1 to 100000 mm");
    }
    return v;
}

double DesignValues::ReadMeasure(TSysIniFile& Ini, const std::string& Section,
                                 const std::string& Key, double Def) {
    return ReadParsed(Ini, Section, Key, Def, TryMeasureText, "no measure within 100000 mm");
}

bool DesignValues::ReadBool(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                            bool Def) {
    return ReadParsed(Ini, Section, Key, Def, TryBoolText, "neither True nor False");
}

// ---- texts and lists ----

namespace {
// In bytes, and shared by all checked reads. A text of exactly this size still passes.
std::size_t GMaxTextLength = 64 * 1024;

void CheckLength(const std::string& Section, const std::string& Key, const std::string& Value) {
    if (Value.size() > GMaxTextLength) {
        DesignValues::RefuseValue(Section, Key, Value, "text too long");
    }
}

// Lines Key + "0", Key + "1", ... as many as the count promises, each one there.
void ReadCountedLines(TSysIniFile& Ini, const std::string& Section, const std::string& CountKey,
                      const std::string& Prefix, TStringList& List) {
    // Emptied before anything can be refused, so old lines never survive; after a refusal the list
    // may hold the lines read so far.
    List.Clear();
    const std::string count = Ini.ReadString(Section, CountKey);
    if (count.empty()) {
        return;
    }
    int n;
    if (!TryStrToInt(count, n) || n < 0) {
        DesignValues::RefuseValue(Section, CountKey, count, "no count");
    }
    for (int i = 0; i < n; ++i) {
        const std::string key = Prefix + IntToStr(i);
        // Testing each line before reading it ends the loop at the first gap, so a count of
        // 2000000000 over three lines stops at index 3 instead of filling the list with empty
        // strings. The refusal names the count, since that is the value that doesn't hold.
        if (!Ini.EntryExists(Section, key)) {
            DesignValues::RefuseValue(Section, CountKey, count, "more than the file holds");
        }
        List.Add(Ini.ReadString(Section, key));
        CheckLength(Section, key, List[i]);
    }
}
} // namespace

void DesignValues::ReadCheckedList(TSysIniFile& Ini, const std::string& Section,
                                   const std::string& Entry, TStringList& List) {
    // The entry's name serves as count key and prefix alike: "Faces" holds the count, "Faces0" the
    // first line.
    ReadCountedLines(Ini, Section, Entry, Entry, List);
}

void DesignValues::ReadCheckedSectionList(TSysIniFile& Ini, const std::string& Section,
                                          TStringList& List) {
    ReadCountedLines(Ini, Section, "N", "", List);
}

std::string DesignValues::ReadCheckedText(TSysIniFile& Ini, const std::string& Section,
                                          const std::string& Key) {
    std::string text = Ini.ReadString(Section, Key);
    CheckLength(Section, Key, text);
    return text;
}

void DesignValues::CheckSectionNames(TSysIniFile& Ini) {
    // The list returned is the caller's to free, hence the unique_ptr, which also releases it when
    // the loop throws.
    std::unique_ptr<TStringList> sections(Ini.CreateSectionlist());
    for (int i = 0; i < sections->Count(); ++i) {
        const std::string& name = (*sections)[i];
        if (name.size() > GMaxTextLength) {
            // Thrown directly, as there is no key or value for RefuseValue to name; only the first
            // 40 bytes of the name enter the message.
            throw eUnreadable(SafeFormat("[%s… (%d Bytes)]: section name too long",
                                         {name.substr(0, 40), int(name.size())}));
        }
    }
}

void DesignValues::ReadMaxTextLength() {
    // without a settings store (tools, tests) the default
    const bool store = RegistryMode() == rkRegistry || RegistryMode() == rkIniFile;
    const int kb = store ? AppSettings().ReadInteger("DesignFile", "MaxTextKB", 64) : 64;
    // A setting of 0 or below becomes 1 KiB, so that short texts stay readable. The cast comes
    // before the multiplication because a large setting, such as 3000000, times 1024 would
    // overflow an int.
    GMaxTextLength = static_cast<std::size_t>(std::max(kb, 1)) * 1024;
}
