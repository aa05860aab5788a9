// The design file's checked reads: a count, a measure or a text that would change the design
// without a word refuses it instead (TBaseModel::eUnreadable naming section, key and value).
#pragma once

#include <string>
#include <string_view>

#include "AdaptationObjects.h"
#include "SysKernel.h"

class TSysIniFile;
class TStringList;

namespace BaseModelObjects {

// Measures beyond this many millimetres, either way, are no design's.
constexpr double MaxMeasure = 100000;

// A string list in entry form: Entry holds the count, Entry0, Entry1, ... the lines.
void ReadCheckedList(TSysIniFile& Ini, const std::string& Section, const std::string& Entry,
                     TStringList& List);
// A string list in section form: "N" holds the count, "0", "1", ... the lines.
void ReadCheckedSectionList(TSysIniFile& Ini, const std::string& Section, TStringList& List);
// A text no longer than the limit.
std::string ReadCheckedText(TSysIniFile& Ini, const std::string& Section, const std::string& Key);

// ---- the values of a design ----
// The text forms of a design's values (blanks around them aside); false for any other text.
// An integer: decimal digits with an optional sign.
bool TryIntText(std::string_view Text, int& Value);
// A measure: decimal digits with an optional sign, one decimal separator ("." or ",", read as
// the lenient number reader reads them) and an exponent, finite and within MaxMeasure.
bool TryMeasureText(std::string_view Text, double& Value);
// "True" or "False" without regard to case, or 1 or 0.
bool TryBoolText(std::string_view Text, bool& Value);
// The ordinal of an enumeration's value from its name (without regard to case) or ordinal.
bool TryEnumText(std::string_view Text, int Count, int (*Index)(std::string_view), int& Ord);

[[noreturn]] void RefuseValue(const std::string& Section, const std::string& Key,
                              const std::string& Value, const char* Why);
// The entry's text; false when the entry is absent.
bool TryReadEntry(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                  std::string& Value);

// The checked reads: Def for an absent entry, the value as written, or TBaseModel::eUnreadable
// naming section, key and value. An empty entry is no value.
int ReadInt(TSysIniFile& Ini, const std::string& Section, const std::string& Key, int Def);
// A length, above 0.
int ReadLength(TSysIniFile& Ini, const std::string& Section, const std::string& Key, int Def);
double ReadMeasure(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                   double Def);
bool ReadBool(TSysIniFile& Ini, const std::string& Section, const std::string& Key, bool Def);
TProfil ReadProfil(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                   TProfil Def);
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
// A measure kept as its text: empty (none entered) or a measure.
std::string ReadMeasureText(TSysIniFile& Ini, const std::string& Section, const std::string& Key);
// The value of a measure kept as text, 0 for none.
double MeasureTextValue(std::string_view Text);

// A measure as its text stands (TryMeasureText); an empty text is none.
void CheckMeasure(const std::string& Section, const std::string& Key, const std::string& Value);
// The measures inside a text of words such as "DA12 L=50": each number a word carries must be
// finite.
void CheckMeasureWords(const std::string& Section, const std::string& Key,
                       const std::string& Value);
// No section name longer than the text limit.
void CheckSectionNames(TSysIniFile& Ini);

// The longest text a design may hold: setting "MaxTextKB" of section "DesignFile" (64 KiB),
// read by ReadAll.
void ReadMaxTextLength();

} // namespace BaseModelObjects
