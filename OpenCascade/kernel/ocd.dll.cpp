// A loaded shared library with export lookup by name.
#include "ocd.dll.h"

#include <dlfcn.h>

#include <cerrno>

#include "SysKernel.h"
#include "ocd.sys.h"

QV_RTTI_CLASS(ocd.dll, TOcdDLL) {}

std::string TOcdDLL::ResolveLibrary(const std::string& fn) {
    if (fn.find(PathDelim) != std::string::npos) {
        return fn;
    }
    for (const auto& dir : TSysEnvironment::LibraryPath()) {
        const std::string candidate = JoinPath(dir, fn);
        if (FileExists(candidate)) {
            return candidate;
        }
    }
    return "";
}

bool TOcdDLL::Open(const std::string& fn) {
    FItemCount = 0;
    FFailedCount = 0;
    if (FHandle) {
        return false;
    }
    TSys::LogAdd("open\t\"%s\"", {fn});
    const std::string path = ResolveLibrary(fn);
    int err = ENOENT;
    std::string text;
    if (!path.empty()) {
        // Local binding: the six libraries share the kernel, never each other's symbols.
        errno = 0;
        FHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        err = errno;
        if (!FHandle) {
            text = TSys::DlErrorText();
        }
    }
    if (!FHandle) {
        if (text.empty()) {
            text = TSys::GetErrorText(err);
        }
        TSys::LogAdd("LoadLibrary failed err=%d txt=\"%s\"", {err, text});
        return false;
    }
    TSys::LogAdd("LoadLibrary done - handle=$%x", {reinterpret_cast<uint64_t>(FHandle)});
    FFileName = fn;
    Loadings();
    if (FItemCount == 0 && FFailedCount == 0) {
        TSys::LogAdd("%s: no inherited loadings defined", {ClassName()});
    } else if (FFailedCount != 0) {
        TSys::LogAdd("%s: failed - %d items found - %d items missing",
                     {ClassName(), FItemCount, FFailedCount});
    } else {
        TSys::LogAdd("%s: success - %d items", {ClassName(), FItemCount});
    }
    return true;
}

void TOcdDLL::Close() {
    if (FHandle) {
        FHandle = nullptr;
        Loadings();
    }
}

void* TOcdDLL::GetProc(const std::string& key, bool decorated, int parameterBytes) {
    ++FItemCount;
    if (!FHandle) {
        ++FFailedCount;
        return nullptr;
    }
    auto alias = FDict.find(key);
    std::string name = alias != FDict.end() ? alias->second : key;
    if (decorated) {
        name = Format("_%s@%d", {name, parameterBytes});
    }
    void* p = ::dlsym(FHandle, name.c_str());
    if (!p && name != key) {
        p = ::dlsym(FHandle, key.c_str());
    }
    if (p) {
        return p;
    }
    ++FFailedCount;
    TSys::LogAdd("missing: %s.%s", {FileBaseName(FFileName), name});
    return nullptr;
}
