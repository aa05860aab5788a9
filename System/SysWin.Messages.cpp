// Translation and message shortcuts.
#include "SysWin.Messages.h"

#include <atomic>
#include <cstdlib>

#include "SysHelper.h"
#include "SysLogger.h"
#include "SysWin.h"

// Turns each message request into one call on the current UI hook. The info, warning, question and
// error functions end in ShowMessageOfType, which hands the message to a TMessageBoxUiHook as it
// is or builds text, title and flags for a plain hook. Functions ending in Fmt translate and fill
// the format first and pass the result on; the others pass their text on untranslated. FatalError
// adds a guard against overlapping calls before it shows the error and ends the application.
const char* MessageBoxTitle(TMessageBoxType mbt) {
    switch (mbt) {
    case mbtInfo:
        return "Information";
    case mbtWarning:
        return "Warnung";
    case mbtQuestion:
    case mbtQuestionAbort:
        return "Bestätigung";
    case mbtError:
        return "Fehler";
    }
    return "";
}

int ShowMessageOfType(TMessageBoxType mbt, const std::string& msg,
                      const std::vector<std::string>& captions) {
    TUiHook& hook = UiHook();
    if (auto* box = dynamic_cast<TMessageBoxUiHook*>(&hook)) {
        return box->ShowMessageBox(mbt, msg, captions);
    }
    // Indexed by the enum value, so the entries must stay in the order of TMessageBoxType, and a
    // new type needs its own entry here.
    static const unsigned Flags[] = {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONWARNING,
                                     MB_YESNO | MB_ICONQUESTION, MB_YESNOCANCEL | MB_ICONQUESTION,
                                     MB_OK | MB_ICONERROR};
    // A plain hook takes no button captions, so only the hint is kept: "A" with {"B", "Yes"}
    // becomes "A", a line break and "B".
    std::string text = msg;
    if (!captions.empty() && !captions[0].empty()) {
        text += "\r\n" + captions[0];
    }
    return hook.ShowMessage(text, TranslateText(MessageBoxTitle(mbt)), Flags[mbt]);
}

std::string TranslateText(const std::string& text) {
    return LanguageManagerKernel().Translate(text);
}

std::string TranslateFormat(const std::string& fmt, TVarRecs args) {
    return LanguageManagerKernel().Translate(fmt, args);
}

TLanguage CurrentLanguage() {
    return LanguageManagerKernel().Language();
}

int ShowInfo(const std::string& msg) {
    return ShowMessageOfType(mbtInfo, msg);
}
int ShowInfoFmt(const std::string& fmt, TVarRecs args) {
    return ShowInfo(TranslateFormat(fmt, args));
}
bool ShowWarning(const std::string& msg) {
    return ShowMessageOfType(mbtWarning, msg) == IDOK;
}
bool ShowWarningFmt(const std::string& fmt, TVarRecs args) {
    return ShowWarning(TranslateFormat(fmt, args));
}
int AskYesNo(const std::string& msg) {
    return ShowMessageOfType(mbtQuestion, msg);
}
int AskYesNoFmt(const std::string& fmt, TVarRecs args) {
    return AskYesNo(TranslateFormat(fmt, args));
}
int AskYesNoAbort(const std::string& msg) {
    return ShowMessageOfType(mbtQuestionAbort, msg);
}
int AskYesNoAbortFmt(const std::string& fmt, TVarRecs args) {
    return AskYesNoAbort(TranslateFormat(fmt, args));
}
int ShowError(const std::string& msg) {
    return ShowMessageOfType(mbtError, msg);
}
int ShowErrorFmt(const std::string& fmt, TVarRecs args) {
    return ShowError(TranslateFormat(fmt, args));
}
int ShowErrorWithTexts(const std::string& msg, const std::vector<std::string>& captions) {
    return ShowMessageOfType(mbtError, msg, captions);
}
int ShowErrorWithException(const std::string& msg, const std::exception& e) {
    return ShowMessageOfType(mbtError, msg, {ExceptionToText(e)});
}
int ShowErrorWithExceptionFmt(const std::string& fmt, TVarRecs args, const std::exception& e) {
    return ShowErrorWithException(TranslateFormat(fmt, args), e);
}
// The exception text joins the hint in slot 0 so that the button captions behind it keep their
// positions; without captions it becomes the hint itself.
int ShowErrorWithExceptionTexts(const std::string& msg, const std::vector<std::string>& captions,
                                const std::exception& e) {
    std::vector<std::string> texts = captions;
    if (texts.empty()) {
        texts.push_back(ExceptionToText(e));
    } else {
        texts[0] += "\r\n" + ExceptionToText(e);
    }
    return ShowMessageOfType(mbtError, msg, texts);
}
int ShowErrorWithExceptionTextsFmt(const std::string& fmt, TVarRecs args,
                                   const std::vector<std::string>& captions,
                                   const std::exception& e) {
    return ShowErrorWithExceptionTexts(TranslateFormat(fmt, args), captions, e);
}
int ShowExceptionMessage(const std::exception& e) {
    return ShowError(ExceptionToText(e));
}

namespace {
// The message is used as a format: its own percent signs must stand for themselves.
std::string EscapePercent(const std::string& s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return out;
}
} // namespace

void FatalError(const std::string& msg, const std::exception& e) {
    // A second fatal error while the first box is open (from a timer, say) shows nothing
    // either: the application is as good as terminating.
    static std::atomic<bool> showing = false;
    // The exchange tests and sets the flag in one step, so of two threads arriving together just
    // one goes on.
    if (UiHook().IsTerminating() || showing.exchange(true)) {
        return;
    }
    // Declared after the test, so a call turned away cannot clear the flag of the one still
    // showing; the destructor also clears it when ShowError throws.
    struct TReset {
        ~TReset() { showing = false; }
    } reset;
    // Only msg needs escaping; the class name and exception text go in as arguments, not as part
    // of the format.
    ShowError(
        SafeFormat(EscapePercent(msg) + "\r%s=%s", {ExceptionClassName(e), std::string(e.what())}));
    UiHook().Terminate();
}

void FatalErrorFmt(const std::string& fmt, TVarRecs args, const std::exception& e) {
    FatalError(TranslateFormat(fmt, args), e);
}

void HaltProcess() {
    // Skips static destructors and atexit handlers, so whatever must be saved or flushed has to be
    // done before the call.
    std::_Exit(0);
}

void ProcessMessages() {
    UiHook().ProcessMessages();
}
