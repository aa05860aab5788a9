// The kernel bridge's start-up log, system error texts and small environment helpers.
#include "ocd.sys.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "SysKernel.h"

namespace {
// Keeps the start-up log in one process-wide list that exists between OcdSysInitialize and
// OcdSysFinalize, and offers text helpers that need no log. Both LogAdd forms end in LogList,
// which raises outside that span.
std::unique_ptr<TStringList> GLogList;

std::string TrimLineBreak(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}
} // namespace

void OcdSysInitialize() {
    // A repeated start keeps the lines already logged.
    if (!GLogList) {
        GLogList = std::make_unique<TStringList>();
    }
}

void OcdSysFinalize() {
    GLogList.reset();
}

TStringList& TSys::LogList() {
    if (!GLogList) {
        throw Exception("TSys.LogList: ocd.sys nicht initialisiert");
    }
    return *GLogList;
}

bool TSys::LogListExists() {
    return GLogList != nullptr;
}

void TSys::LogAdd(const std::string& msg) {
    LogList().Add(msg);
}

void TSys::LogAdd(std::string_view msg, TVarRecs args) {
    std::string line;
    // Only the formatting is guarded; a missing log still raises from the LogAdd below.
    try {
        line = Format(msg, args);
    } catch (const std::exception&) {
        line = "***LogAddFormatError*** \"" + std::string(msg) + "\"";
    }
    LogAdd(line);
}

std::string TSys::GetErrorText(int err) {
    // strerror's "Unknown error N" is no text of the system's own: the code has no name.
    if (::strerrorname_np(err) == nullptr) {
        return "Error=" + std::to_string(err);
    }
    char buf[256];
    // The GNU strerror_r may return a fixed text and leave buf unused, so only the returned
    // pointer is read.
    const char* text = ::strerror_r(err, buf, sizeof buf);
    return TrimLineBreak(text ? text : "");
}

std::string TSys::GetLastErrorText() {
    return GetErrorText(errno);
}

std::string TSys::DlErrorText() {
    // dlerror clears the error it reports, so a second call gives "".
    const char* text = ::dlerror();
    return text ? TrimLineBreak(text) : std::string();
}

void TSys::SetEnvironmentVariable(const std::string& name, const std::string& value) {
    TSysEnvironment::SetVars(name, value);
}

std::string TSys::EnvStr(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : "%" + name + "%";
}

void TSys::AddToString(std::string& s, std::string_view delim, std::string_view t) {
    // The delimiter goes only between parts: "a" and "b" with ", " give "a, b", an empty s gives
    // "b".
    if (!s.empty()) {
        s += delim;
    }
    s += t;
}

void TSys::AddToString(std::string& s, std::string_view delim, std::string_view fmt,
                       TVarRecs args) {
    // Format runs before s is touched, so a format error leaves s unchanged.
    AddToString(s, delim, Format(fmt, args));
}
