// A loaded shared library with export lookup by name.
#include "ocd.dll.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cerrno>

#include "SysKernel.h"
#include "ocd.sys.h"

// Loads one shared library, lets a subclass bind its exports and keeps count of what was asked for
// and missed. Open finds the file, calls dlopen and then runs Loadings, whose GetProc calls look
// names up through the stored handle. Close clears that handle first and runs Loadings again, so
// the same binding code then receives null for its entries. The dlopen flags depend on a scan of
// the running program's own relocation table, made once per process.
QV_RTTI_CLASS(ocd.dll, TOcdDLL) {}

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_SANITIZER_RUNTIME 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Both checks may hold for one compiler; defining a macro again with the same value is allowed.
#define QV_SANITIZER_RUNTIME 1
#endif

// Whether the program holds copies of library data (copy relocations, as a program built
// without -fPIC has for std::cout or __libc_single_threaded): a library bound to its own
// symbols first would use the originals, which nobody sets up or keeps.
bool ProgramHoldsCopiedData() {
#ifdef QV_SANITIZER_RUNTIME
    return true; // the runtime replaces allocation for the whole process and refuses it
#elif defined(__x86_64__) || defined(__aarch64__)
    // Starts as true so that the cautious answer, no deep binding, stands if the callback never
    // runs.
    bool copied = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            ElfW(Addr) rela = 0;
            ElfW(Xword) size = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) {
                    continue;
                }
                const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr +
                                                                     info->dlpi_phdr[i].p_vaddr);
                // The two entries can come in either order, so address and size are collected
                // first and the table is read after the loop.
                for (; dyn->d_tag != DT_NULL; ++dyn) {
                    if (dyn->d_tag == DT_RELA) {
                        rela = dyn->d_un.d_ptr;
                    } else if (dyn->d_tag == DT_RELASZ) {
                        size = dyn->d_un.d_val;
                    }
                }
            }
            // the loader has made the table's address absolute in place, or not
            if (rela != 0 && rela < info->dlpi_addr) {
                // An address below the load base must still be an offset from it. For a program
                // loaded at base 0 the test is never true and the address is used as it stands.
                rela += info->dlpi_addr;
            }
#if defined(__x86_64__)
            constexpr unsigned CopyRelocation = R_X86_64_COPY;
#else
            constexpr unsigned CopyRelocation = R_AARCH64_COPY;
#endif
            bool found = false;
            const auto* r = reinterpret_cast<const ElfW(Rela)*>(rela);
            // The size is in bytes: 48 bytes of 24-byte entries make two rounds. A program without
            // such a table makes none and counts as holding no copies.
            for (size_t k = 0; rela != 0 && k < size / sizeof(ElfW(Rela)) && !found; ++k) {
                found = ELF64_R_TYPE(r[k].r_info) == CopyRelocation;
            }
            *static_cast<bool*>(data) = found;
            return 1; // the program is the first object
        },
        &copied);
    return copied;
#else
    return true;
#endif
}
} // namespace

int TOcdDLL::OwnSymbolsFirst() {
    // The scan runs at the first call only; its result cannot change, since the program's own
    // relocations are fixed once it has started.
    static const int flag = ProgramHoldsCopiedData() ? 0 : RTLD_DEEPBIND;
    return flag;
}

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
    // Stands for the case that no folder holds the file: dlopen is then not called, and the log
    // still gets a meaningful error text.
    int err = ENOENT;
    std::string text;
    if (!path.empty()) {
        // Local binding: the six libraries share the kernel, never each other's symbols.
        errno = 0;
        // RTLD_NOW makes an unresolved symbol fail here, where it is logged, instead of at the
        // first call into the library.
        FHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | OwnSymbolsFirst());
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
    // Must be set before Loadings, because GetProc names the file in its log line for a missing
    // export.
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
    // True means loaded, not complete: missing exports only show in FailedCount and the log.
    return true;
}

void TOcdDLL::Close() {
    if (FHandle) {
        // Cleared before Loadings so that each GetProc call takes its early exit and returns null.
        // The counters are not reset here, so these calls add to both.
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
        // Key "Foo" with 8 parameter bytes becomes "_Foo@8"; an alias is decorated in the same
        // way.
        name = Format("_%s@%d", {name, parameterBytes});
    }
    void* p = ::dlsym(FHandle, name.c_str());
    // Falls back to the plain key when an alias or decorated name is not exported. A miss is still
    // logged under the name tried first.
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
