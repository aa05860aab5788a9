// Translation and message shortcuts that every module calls: translated texts, one-line
// message boxes of each kind, questions, and the fatal-error exit. They reach the user
// through the UI hook, so they work headless as well.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "SysLanguageMgr.h"
#include "SysUiHook.h"
#include "SysVarRec.h"

enum TMessageBoxType { mbtInfo, mbtWarning, mbtQuestion, mbtQuestionAbort, mbtError };

// The untranslated title of a message type ("Information", "Warnung", ...).
const char* MessageBoxTitle(TMessageBoxType mbt);

// A UI hook that shows the program's own message box, with hint and button captions.
class TMessageBoxUiHook : public TUiHook {
public:
    // Captions: the hint, then the captions of the visible buttons (OK, Yes, No, abort).
    virtual int ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                               const std::vector<std::string>& captions) = 0;
};

// Shows a message of a type through the current hook and returns the modal result (1 OK,
// 6 yes, 7 no, 2 abort). A plain hook gets the message with its hint, the translated title
// and the flags of the type.
int ShowMessageOfType(TMessageBoxType mbt, const std::string& msg,
                      const std::vector<std::string>& captions = {});

std::string TranslateText(const std::string& text);
std::string TranslateFormat(const std::string& fmt, TVarRecs args);
TLanguage CurrentLanguage();

int ShowInfo(const std::string& msg);
int ShowInfoFmt(const std::string& fmt, TVarRecs args);
bool ShowWarning(const std::string& msg);
bool ShowWarningFmt(const std::string& fmt, TVarRecs args);
int AskYesNo(const std::string& msg);
int AskYesNoFmt(const std::string& fmt, TVarRecs args);
int AskYesNoAbort(const std::string& msg);
int AskYesNoAbortFmt(const std::string& fmt, TVarRecs args);
int ShowError(const std::string& msg);
int ShowErrorFmt(const std::string& fmt, TVarRecs args);
int ShowErrorWithTexts(const std::string& msg, const std::vector<std::string>& captions);
int ShowErrorWithException(const std::string& msg, const std::exception& e);
int ShowErrorWithExceptionFmt(const std::string& fmt, TVarRecs args, const std::exception& e);
int ShowErrorWithExceptionTexts(const std::string& msg, const std::vector<std::string>& captions,
                                const std::exception& e);
int ShowErrorWithExceptionTextsFmt(const std::string& fmt, TVarRecs args,
                                   const std::vector<std::string>& captions,
                                   const std::exception& e);
int ShowExceptionMessage(const std::exception& e);

// Shows the error once and asks the application to end; nothing when it is ending already.
void FatalError(const std::string& msg, const std::exception& e);
void FatalErrorFmt(const std::string& fmt, TVarRecs args, const std::exception& e);
// Ends the process at once with exit code 0.
[[noreturn]] void HaltProcess();
void ProcessMessages();
