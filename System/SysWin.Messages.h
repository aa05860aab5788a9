// Translation and message shortcuts that every module calls: translated texts, one-line
// message boxes of each kind, questions, and the fatal-error exit.
#pragma once

#include <string>
#include <vector>

#include "SysLanguageMgr.h"
#include "SysVarRec.h"

enum TMessageBoxType { mbtInfo, mbtWarning, mbtQuestion, mbtQuestionAbort, mbtError };

std::string TranslateText(const std::string& text);
std::string TranslateFormat(const std::string& fmt, TVarRecs args);
TLanguage CurrentLanguage();
