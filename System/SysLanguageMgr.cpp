// The replaceable translation hook through which every visible text of the framework passes.
#include "SysLanguageMgr.h"

#include "SysBase.h"
#include "SysLogger.h"

namespace {
std::unique_ptr<TLanguageManagerInterfaceKernel> GHook;
}

std::string TLanguageManagerInterfaceKernel::Translate(const std::string& S, TVarRecs Args) {
    std::string text = Translate(S);
    try {
        return Format(text, Args);
    } catch (const Exception& e) {
        // a translation whose directives do not fit the arguments gives way to the original
        if (text != S) {
            try {
                std::string result = Format(S, Args);
                GlobalLogger().Warn("Translate: " + e.Message());
                return result;
            } catch (const Exception&) {
            }
        }
        std::string result = text + "\rFormat (...";
        for (const TVarRec& arg : Args) {
            result += ", " + VarRecToText(arg);
        }
        return result + ")\r" + e.Message();
    }
}

void TLanguageManagerInterfaceKernel::RegisterAsGlobal(
    std::unique_ptr<TLanguageManagerInterfaceKernel> Hook) {
    QV_ASSERT(Hook != nullptr);
    GHook = std::move(Hook);
}

TLanguageManagerInterfaceKernel& LanguageManagerKernel() {
    // Texts may be translated before the module starts or after it ends (static objects).
    if (!GHook) {
        GHook = std::make_unique<TLanguageManagerInterfaceKernel>();
    }
    return *GHook;
}

void SysLanguageMgrInitialize() {
    GHook = std::make_unique<TLanguageManagerInterfaceKernel>();
}

void SysLanguageMgrFinalize() {
    GHook.reset();
}
