// The replaceable translation hook through which every visible text of the framework passes.
#pragma once

#include <memory>
#include <string>

#include "SysKernel.h"
#include "SysVarRec.h"

QV_ENUM(TLanguage, lmNative, lmGerman, lmEnglish, lmUserDefined)

// Does nothing until the language manager installs its own subclass.
class TLanguageManagerInterfaceKernel {
public:
    virtual ~TLanguageManagerInterfaceKernel() = default;

    virtual std::string Translate(const std::string& S) { return S; }
    virtual TLanguage Language() { return lmEnglish; }
    virtual void NotifyTranslateMessageBox() {}
    virtual void NotifyTranslateCommonDialog() {}

    // Translates, then formats. A bad format gives the text, the arguments and the error
    // instead of raising, so a broken translation never stops a message from being shown.
    std::string Translate(const std::string& S, TVarRecs Args);

    // Frees the current global hook and installs Hook in its place.
    static void RegisterAsGlobal(std::unique_ptr<TLanguageManagerInterfaceKernel> Hook);
};

// The current global hook.
TLanguageManagerInterfaceKernel& LanguageManagerKernel();

void SysLanguageMgrInitialize();
void SysLanguageMgrFinalize();
