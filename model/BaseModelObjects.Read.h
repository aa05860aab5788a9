// The design file's checked reads: a count, a measure or a text that would change the design
// without a word refuses it instead (TBaseModel::eUnreadable naming section, key and value).
#pragma once

#include <string>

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
// A measure as its text stands: a text that reads as a number must be finite and lie within
// MaxMeasure; any other text is left to the typed read and its default.
void CheckMeasure(const std::string& Section, const std::string& Key, const std::string& Value);
void CheckMeasure(TSysIniFile& Ini, const std::string& Section, const std::string& Key);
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
