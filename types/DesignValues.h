// The checked reads of a design's values: each number, enumeration and Boolean of a design file
// (its main file, the adaptations' face-cut files, the lines inside their entries) is the value
// as written or refuses the design, naming section, key and value.
#pragma once

#include <string>
#include <string_view>

#include "SysBase.h"
#include "SysKernel.h"

class TSysIniFile;
class TStringList;

namespace DesignValues {

// A value, a count or a section of a design file that would change the design without a word;
// reading the design stops with it like an unreadable file.
class eUnreadable : public EMinorBase {
public:
    using EMinorBase::EMinorBase;
    std::string ClassName() const override { return "TBaseModel.eUnreadable"; }
};

// Measures beyond this many millimetres, either way, are no design's.
constexpr double MaxMeasure = 100000;

// The text forms of a design's values (blanks around them aside); false for any other text.
// An integer: decimal digits with an optional sign.
bool TryIntText(std::string_view Text, int& Value);
// A number: decimal digits with an optional sign, one decimal separator ("." or ",", read as
// the lenient number reader reads them) and an exponent, finite.
bool TryNumberText(std::string_view Text, double& Value);
// A measure: a number within MaxMeasure.
bool TryMeasureText(std::string_view Text, double& Value);
// "True" or "False" without regard to case, or 1 or 0.
bool TryBoolText(std::string_view Text, bool& Value);
// The ordinal of an enumeration's value from its name (without regard to case) or ordinal.
bool TryEnumText(std::string_view Text, int Count, int (*Index)(std::string_view), int& Ord);

// The cells of a design's machine lines: a CNC slide's size, position (X, Y and the stroke Z)
// and cable, a measuring machine's count of columns of one type. A blank cell is empty; the
// others are whole numbers within MaxMeasure, sizes and counts not below 0, a cable only X, Y, Z,
// + and -. The toolbox's grids take what the reader takes.
enum class TMachineCell { Size, Position, Cable, Count };
// Why the reader refuses the cell's text; empty when it takes it.
std::string MachineCellFault(TMachineCell Cell, std::string_view Text);
// A text being typed that one more digit makes a cell's ("-" of a position).
bool IsMachineCellStart(TMachineCell Cell, std::string_view Text);

// "[Section] Key=Value: Why"; a value too long to show whole is named by its length.
[[noreturn]] void RefuseValue(const std::string& Section, const std::string& Key,
                              const std::string& Value, const std::string& Why);
// The entry's text; false when the entry is absent.
bool TryReadEntry(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                  std::string& Value);

// The checked reads: Def for an absent entry, the value as written, or eUnreadable naming
// section, key and value. An empty entry is no value.
int ReadInt(TSysIniFile& Ini, const std::string& Section, const std::string& Key, int Def);
// A length, above 0.
int ReadLength(TSysIniFile& Ini, const std::string& Section, const std::string& Key, int Def);
double ReadMeasure(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                   double Def);
bool ReadBool(TSysIniFile& Ini, const std::string& Section, const std::string& Key, bool Def);
template <typename T>
T ReadEnum(TSysIniFile& Ini, const std::string& Section, const std::string& Key, T Def) {
    std::string text;
    if (!TryReadEntry(Ini, Section, Key, text)) {
        return Def;
    }
    int ord;
    if (!TryEnumText(text, TEnum<T>::Count(), &TEnum<T>::Index, ord)) {
        RefuseValue(Section, Key, text, "no value of its kind");
    }
    return TEnum<T>::Cast(ord);
}

// ---- texts and lists ----
// A string list in entry form: Entry holds the count, Entry0, Entry1, ... the lines.
void ReadCheckedList(TSysIniFile& Ini, const std::string& Section, const std::string& Entry,
                     TStringList& List);
// A string list in section form: "N" holds the count, "0", "1", ... the lines.
void ReadCheckedSectionList(TSysIniFile& Ini, const std::string& Section, TStringList& List);
// A text no longer than the limit.
std::string ReadCheckedText(TSysIniFile& Ini, const std::string& Section, const std::string& Key);
// No section name longer than the text limit.
void CheckSectionNames(TSysIniFile& Ini);

// The longest text a design may hold: setting "MaxTextKB" of section "DesignFile" (64 KiB),
// read by TBaseModel::ReadAll.
void ReadMaxTextLength();

} // namespace DesignValues
