// The kernel bridge's start-up log, system error texts and small environment helpers.
#pragma once

#include <string>
#include <string_view>

#include "RtlClasses.h"
#include "SysVarRec.h"

void OcdSysInitialize();
void OcdSysFinalize();

class TSys {
public:
    TSys() = delete;

    // The bridge start-up log: lines are only appended. Raises when the module is not started.
    static TStringList& LogList();
    static bool LogListExists();
    static void LogAdd(const std::string& msg);
    // A format that does not fit its arguments logs a fallback line with the bare format.
    static void LogAdd(std::string_view msg, TVarRecs args);

    // The system's text for an errno value without its trailing line break; "Error=<code>"
    // for a code the system has no name for.
    static std::string GetErrorText(int err);
    static std::string GetLastErrorText();
    // The text of the dynamic loader's last failure, or "" when it has none.
    static std::string DlErrorText();

    static void SetEnvironmentVariable(const std::string& name, const std::string& value);
    // %Name% expanded from the environment; an undefined name stays between its percent signs.
    static std::string EnvStr(const std::string& name);

    static void AddToString(std::string& s, std::string_view delim, std::string_view t);
    // A format error is raised to the caller.
    static void AddToString(std::string& s, std::string_view delim, std::string_view fmt,
                            TVarRecs args);
};
