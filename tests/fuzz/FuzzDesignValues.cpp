// Fuzz harness of the design file's value reader: the first byte picks the kind of value, the
// rest is the text of one entry or of one item of a face entry's or a dimension's line. What
// reads must be the value a reference reading of the text gives, the same whatever the default,
// and must read back the same once written as the program writes it; what does not read must be
// refused, naming section, key and value (or the item). First bytes from 0xE0 on feed a cell of
// the machine grids (the earlier inputs keep their kinds): the cell check must take what a
// reference reading takes, and a CNC slide's line must read, write and read again the same.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "AdaMeasureObjects.h"
#include "BaseModelObjects.Read.h"
#include "BaseModelObjects.h"
#include "FaceDataObjects.h"
#include "FuzzSupport.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysWin.h"

namespace {
using namespace BaseModelObjects;

const std::string S = "Rahmen", K = "L";

[[noreturn]] void Mismatch(const std::string& What, const std::string& Text) {
    FuzzFail("design value", Exception(What + ": \"" + Text + "\""));
}

std::string Trimmed(const std::string& T) {
    const size_t a = T.find_first_not_of(" \t");
    return a == std::string::npos ? "" : T.substr(a, T.find_last_not_of(" \t") - a + 1);
}

bool AllDigits(const std::string& T, size_t From) {
    return From < T.size() && T.find_first_not_of("0123456789", From) == std::string::npos;
}

// The reference readings, written apart from the reader's.
bool RefInt(const std::string& Text, long long& V) {
    const std::string t = Trimmed(Text);
    const size_t sign = !t.empty() && (t[0] == '+' || t[0] == '-');
    if (!AllDigits(t, sign)) {
        return false;
    }
    // leading zeros say nothing
    const size_t first = std::min(t.find_first_not_of('0', sign), t.size() - 1);
    if (t.size() - first > 12) {
        return false;
    }
    V = std::stoll(t.substr(first));
    V = !t.empty() && t[0] == '-' ? -V : V;
    return V >= INT32_MIN && V <= INT32_MAX;
}

bool RefNumber(const std::string& Text, double& V, bool* OutOfRange = nullptr) {
    std::string t = Trimmed(Text);
    size_t e = t.find_first_of("eE");
    std::string mantissa = t.substr(0, e), exponent = e == std::string::npos ? "" : t.substr(e + 1);
    if (e != std::string::npos) {
        const size_t sign = !exponent.empty() && (exponent[0] == '+' || exponent[0] == '-');
        if (!AllDigits(exponent, sign)) {
            return false;
        }
    }
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (!mantissa.empty() && (mantissa[0] == '+' || mantissa[0] == '-')) {
        mantissa.erase(0, 1);
    }
    if (mantissa.empty() || mantissa.find_first_not_of("0123456789.,") != std::string::npos ||
        mantissa.find_first_of("0123456789") == std::string::npos) {
        return false;
    }
    // the last separator is the decimal one, once; the other one separates thousands
    const size_t last = mantissa.find_last_of(".,");
    std::string plain;
    for (size_t i = 0; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if (c >= '0' && c <= '9') {
            plain += c;
        } else if (i == last) {
            plain += '.';
        } else if (c == mantissa[last]) {
            return false;
        }
    }
    std::string number = plain + (exponent.empty() ? "" : "e" + exponent);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (ec == std::errc::result_out_of_range) {
        if (OutOfRange) {
            *OutOfRange = true;
        }
        // below the smallest number: 0, above the largest: none; the first digit's place
        // tells which, the digits before the exponent as well as the exponent
        const std::string whole = plain.substr(0, plain.find('.'));
        const size_t lead = whole.find_first_not_of('0');
        long long place = 0;
        if (lead != std::string::npos) {
            place = static_cast<long long>(whole.size() - lead) - 1;
        } else {
            const std::string frac = plain.substr(std::min(plain.size(), whole.size() + 1));
            place = -static_cast<long long>(frac.find_first_not_of('0')) - 1;
        }
        const size_t expSign = !exponent.empty() && (exponent[0] == '+' || exponent[0] == '-');
        const std::string expDigits = exponent.substr(std::min(exponent.size(), expSign));
        const size_t expLead = std::min(expDigits.find_first_not_of('0'), expDigits.size());
        const long long e10 = expDigits.size() - expLead > 12
                                  ? 1000000000000LL
                                  : std::stoll("0" + expDigits.substr(expLead));
        place += !exponent.empty() && exponent[0] == '-' ? -e10 : e10;
        if (place >= 0) {
            return false;
        }
        v = 0;
    } else if (ec != std::errc() || ptr != number.data() + number.size()) {
        return false;
    }
    V = negative ? -v : v;
    return true;
}

bool RefMeasure(const std::string& Text, double& V) {
    return RefNumber(Text, V) && std::fabs(V) <= MaxMeasure;
}

bool RefBool(const std::string& Text, bool& V) {
    const std::string t = LowerCase(Trimmed(Text));
    V = t == "true" || t == "1";
    return V || t == "false" || t == "0";
}

// Read with two defaults: the same value, or refused both times with the entry named.
template <class T, class Fn> bool ReadTwice(const std::string& Text, T A, T B, Fn&& Read, T& V) {
    TSysIniFile ini;
    ini.WriteString(S, K, Text);
    bool refused[2] = {false, false};
    T got[2] = {A, B};
    const T defs[2] = {A, B};
    for (int i = 0; i < 2; ++i) {
        try {
            got[i] = Read(ini, defs[i]);
        } catch (const TBaseModel::eUnreadable& e) {
            refused[i] = true;
            if (std::string(e.what()).rfind("[" + S + "] " + K + "=", 0) != 0) {
                Mismatch("refused without its name (" + std::string(e.what()) + ")", Text);
            }
        }
    }
    if (refused[0] != refused[1] || (!refused[0] && !(got[0] == got[1]))) {
        Mismatch("the default shows through", Text);
    }
    // an entry not there is the default
    TSysIniFile none;
    if (!(Read(none, A) == A)) {
        Mismatch("an absent entry is not the default", Text);
    }
    V = got[0];
    return !refused[0];
}

// A value inside a line of items (a face entry's, a dimension's): one word, as the scanner
// takes it.
bool IsWord(const std::string& Text) {
    return !Text.empty() && Text.find_first_of(" \t;\"") == std::string::npos &&
           std::all_of(Text.begin(), Text.end(), [](char c) { return c > ' ' && c != '\x7f'; });
}

// The value Read takes from a line holding Text, or refused; the refusal names the item.
template <class T, class Fn> bool ReadFromLine(const std::string& Item, Fn&& Read, T& V) {
    try {
        V = Read();
        return true;
    } catch (const DesignValues::eUnreadable& e) {
        if (std::string(e.what()).rfind(Item + "=", 0) != 0) {
            Mismatch("refused without its item (" + std::string(e.what()) + ")", Item);
        }
        return false;
    }
}

void CheckFaceEnabled(const std::string& Text) {
    bool ref = false;
    const bool refOk = RefBool(Text, ref);
    TFaceProp face;
    bool v = false;
    const bool ok = ReadFromLine(
        "Enabled",
        [&] {
            face.StrToData("Source=\"a.stp\";Enabled=" + Text + ";Color=5");
            return face.Enabled();
        },
        v);
    if (ok != refOk || (ok && v != ref)) {
        Mismatch(ok ? "face entry read otherwise" : "face entry refused, though a value", Text);
    }
    if (ok) {
        TFaceProp back;
        back.StrToData(face.DataToStr());
        if (back.Enabled() != v || back.Color() != face.Color()) {
            Mismatch("face entry does not read back as written", Text);
        }
    }
}

void CheckDimensionValue(const std::string& Text) {
    double ref = 0;
    // "." the only decimal separator, any number a double holds
    bool outOfRange = false;
    const bool refOk =
        Text.find(',') == std::string::npos && RefNumber(Text, ref, &outOfRange) && !outOfRange;
    TAdaMeasureItem item;
    std::string line = TAdaMeasureItem().GetText();
    const size_t at = line.find("OFF=0");
    line.replace(at, 5, "OFF=" + Text);
    double v = 0;
    const bool ok = ReadFromLine(
        "OFF",
        [&] {
            item.SetText(line);
            return item.Off;
        },
        v);
    if (ok != refOk || (ok && v != (ref == 0 ? 0.0 : ref))) {
        Mismatch(ok ? "dimension read otherwise" : "dimension refused, though a value", Text);
    }
    // Written with three decimals: read again, the same line. From 1e12 on the double's 17
    // significant digits, as which the number texts round, no longer hold half the third
    // decimal: there the last decimal may move once.
    if (ok && std::fabs(v) < 1e12) {
        TAdaMeasureItem once, twice;
        once.SetText(item.GetText());
        twice.SetText(once.GetText());
        if (!once.SameFields(twice)) {
            Mismatch("dimension does not read back as written", Text);
        }
    }
}

// A blank cell is empty; a cable only X, Y, Z, + and -; the others whole millimetres within the
// limit, sizes and counts not below 0.
bool RefCell(DesignValues::TMachineCell Cell, const std::string& Text) {
    const std::string t = Trimmed(Text);
    if (t.empty()) {
        return true;
    }
    if (Cell == DesignValues::TMachineCell::Cable) {
        return t.find_first_not_of("XYZxyz+-") == std::string::npos;
    }
    long long v = 0;
    const long long limit = static_cast<long long>(MaxMeasure);
    const long long low = Cell == DesignValues::TMachineCell::Position ? -limit : 0;
    return RefInt(t, v) && v >= low && v <= limit;
}

std::vector<std::string> TabFields(const std::string& Line) {
    std::vector<std::string> fields(1);
    for (char c : Line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The slide's line, or refused naming the cell; the cells are the entries of a design file's
// section as its bytes hold them.
void LoadCnc(TSysIniFile& Ini, const std::vector<std::string>& Cells) {
    static const char* const keys[] = {"S", "X", "Y", "Z", "K"};
    std::string file = "[CNC1]\r\n";
    for (size_t i = 0; i < Cells.size(); ++i) {
        file += std::string(keys[i]) + "=" + Cells[i] + "\r\n";
    }
    TMemoryStream bytes(file);
    Ini.LoadFromStream(bytes);
}

// The cell's text as the file's reader gives it (its blanks and encoding taken).
std::string FileCell(const std::string& Text) {
    TSysIniFile ini;
    LoadCnc(ini, {Text});
    return ini.ReadString("CNC1", "S");
}

bool ReadCncLine(const std::vector<std::string>& Cells, std::string& Line, std::string* Fault) {
    TSysIniFile ini;
    LoadCnc(ini, Cells);
    TBaseModel model;
    try {
        model.ReadCNCItem(ini, 0, -1);
    } catch (const TBaseModel::eUnreadable& e) {
        if (Fault) {
            *Fault = e.what();
        }
        return false;
    }
    Line = model.CNCSL[0];
    return true;
}

void CheckMachineCell(std::uint8_t Kind, const std::string& Bytes) {
    using DesignValues::TMachineCell;
    static const TMachineCell cells[] = {TMachineCell::Size, TMachineCell::Position,
                                         TMachineCell::Cable, TMachineCell::Count};
    const TMachineCell cell = cells[Kind % 4];
    const std::string Text = FileCell(Bytes);
    const bool ref = RefCell(cell, Text);
    if (DesignValues::MachineCellFault(cell, Text).empty() != ref) {
        Mismatch(ref ? "cell refused, though a value" : "cell taken, though no value", Text);
    }
    if (cell == TMachineCell::Count) {
        return;
    }
    // the cell in its column of a slide whose other cells are good
    const size_t column = cell == TMachineCell::Size    ? 0
                          : cell == TMachineCell::Cable ? 4
                                                        : 1 + Kind / 4 % 3;
    std::vector<std::string> cells5 = {"40", "1", "-2", "3", "X-"};
    cells5[column] = Bytes;
    std::string line, fault;
    const bool ok = ReadCncLine(cells5, line, &fault);
    if (ok != ref) {
        Mismatch(ok ? "slide read, though a cell is no value" : "slide refused (" + fault + ")",
                 Text);
    }
    if (!ok) {
        static const char* const keys[] = {"S", "X", "Y", "Z", "K"};
        if (fault.rfind(std::string("[CNC1] ") + keys[column] + "=", 0) != 0) {
            Mismatch("slide refused without the cell's name (" + fault + ")", Text);
        }
        return;
    }
    const std::vector<std::string> fields = TabFields(line);
    if (fields.size() != 5 || Trimmed(fields[column]) != Trimmed(Text)) {
        Mismatch("slide's line holds another cell", Text);
    }
    for (size_t i = 0; i < fields.size() && fields.size() == 5; ++i) {
        if (i != column && fields[i] != cells5[i]) {
            Mismatch("slide's other cells moved", Text);
        }
    }
    // written as the design writes it, and read again
    TBaseModel model;
    model.CNCSL.Add(line);
    TSysIniFile back;
    int counter = 0;
    model.WriteCNCItem(back, 0, counter, -1);
    std::vector<std::string> again;
    for (const char* key : {"S", "X", "Y", "Z", "K"}) {
        again.push_back(back.ReadString("CNC1", key));
    }
    std::string line2;
    if (!ReadCncLine(again, line2, nullptr) || line2 != line) {
        Mismatch("slide does not read back as written", Text);
    }
}

template <class T, class Fn>
void Check(const std::string& Text, bool RefOk, T RefValue, T A, T B, Fn&& Read,
           const std::function<void(TSysIniFile&, T)>& Write) {
    T v{};
    const bool ok = ReadTwice(Text, A, B, Read, v);
    if (ok != RefOk) {
        Mismatch(ok ? "read, though no value" : "refused, though a value", Text);
    }
    if (!ok) {
        return;
    }
    if (!(v == RefValue)) {
        Mismatch("read as another value", Text);
    }
    TSysIniFile back;
    Write(back, v);
    T again{};
    if (!ReadTwice(back.ReadString(S, K), A, B, Read, again) || !(again == v)) {
        Mismatch("does not read back as written", Text);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    if (size == 0) {
        return 0;
    }
    std::string text(FuzzBytes(data + 1, size - 1));
    // one entry holds one line
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    // the text as an entry holds it (its reader may take quotes off)
    {
        TSysIniFile ini;
        ini.WriteString(S, K, text);
        text = ini.ReadString(S, K);
    }
    FuzzRun([&] {
        if (data[0] >= 0xE0) {
            CheckMachineCell(static_cast<std::uint8_t>(data[0] - 0xE0), text);
            return;
        }
        switch (data[0] % 7) {
        case 5:
            if (IsWord(text)) {
                CheckFaceEnabled(text);
            }
            break;
        case 6:
            if (IsWord(text)) {
                CheckDimensionValue(text);
            }
            break;
        case 0: {
            long long r = 0;
            const bool ok = RefInt(text, r);
            Check<int>(
                text, ok, int(r), 7, -3, [](TSysIniFile& I, int D) { return ReadInt(I, S, K, D); },
                [](TSysIniFile& I, int V) { I.WriteInteger(S, K, V); });
            break;
        }
        case 1: {
            long long r = 0;
            const bool ok = RefInt(text, r) && r > 0 && r <= MaxMeasure;
            Check<int>(
                text, ok, int(r), 7, 3,
                [](TSysIniFile& I, int D) { return ReadLength(I, S, K, D); },
                [](TSysIniFile& I, int V) { I.WriteInteger(S, K, V); });
            break;
        }
        case 2: {
            double r = 0;
            const bool ok = RefMeasure(text, r);
            // written back in the shortest form that reads as the same number
            Check<double>(
                text, ok, r == 0 ? 0.0 : r, 7.5, -3.25,
                [](TSysIniFile& I, double D) { return ReadMeasure(I, S, K, D); },
                [](TSysIniFile& I, double V) {
                    char buf[64];
                    const auto res = std::to_chars(buf, buf + sizeof buf, V);
                    I.WriteString(S, K, std::string(buf, res.ptr));
                });
            break;
        }
        case 3: {
            bool r = false;
            const bool ok = RefBool(text, r);
            Check<bool>(
                text, ok, r, true, false,
                [](TSysIniFile& I, bool D) { return ReadBool(I, S, K, D); },
                [](TSysIniFile& I, bool V) { I.WriteBool(S, K, V); });
            break;
        }
        default: {
            long long ord = -1;
            bool ok = RefInt(text, ord) && ord >= 0 && ord < TEnum<TDir>::Count();
            for (int i = 0; !ok && i < TEnum<TDir>::Count(); ++i) {
                if (SameText(TEnum<TDir>::Name(i), text)) {
                    ok = true;
                    ord = i;
                }
            }
            Check<TDir>(
                text, ok, ok ? TEnum<TDir>::Cast(int(ord)) : dirUndefined, dirXP, dirZM,
                [](TSysIniFile& I, TDir D) { return ReadEnum(I, S, K, D); },
                [](TSysIniFile& I, TDir V) { I.WriteEnum(S, K, V); });
            break;
        }
        }
    });
    return 0;
}
