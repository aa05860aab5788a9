// The design file's checked reads: a count, a measure or a text that would change the design
// without a word refuses it instead (eUnreadable naming section, key and value).
#pragma once

#include <string>
#include <string_view>

#include "AdaptationObjects.h"
#include "DesignValues.h"
#include "SysKernel.h"

class TSysIniFile;

namespace BaseModelObjects {

// ---- the values of a design (the checked reads shared with the design's parts) ----
using DesignValues::CheckSectionNames;
using DesignValues::MaxMeasure;
using DesignValues::ReadBool;
using DesignValues::ReadCheckedList;
using DesignValues::ReadCheckedSectionList;
using DesignValues::ReadCheckedText;
using DesignValues::ReadEnum;
using DesignValues::ReadInt;
using DesignValues::ReadLength;
using DesignValues::ReadMaxTextLength;
using DesignValues::ReadMeasure;
using DesignValues::RefuseValue;
using DesignValues::TryBoolText;
using DesignValues::TryEnumText;
using DesignValues::TryIntText;
using DesignValues::TryMeasureText;
using DesignValues::TryReadEntry;

TProfil ReadProfil(TSysIniFile& Ini, const std::string& Section, const std::string& Key,
                   TProfil Def);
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

} // namespace BaseModelObjects
