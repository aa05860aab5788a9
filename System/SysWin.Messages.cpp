// Translation and message shortcuts.
#include "SysWin.Messages.h"

std::string TranslateText(const std::string& text) {
    return LanguageManagerKernel().Translate(text);
}

std::string TranslateFormat(const std::string& fmt, TVarRecs args) {
    return LanguageManagerKernel().Translate(fmt, args);
}

TLanguage CurrentLanguage() {
    return LanguageManagerKernel().Language();
}
