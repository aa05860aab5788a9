// Opening bridge libraries and binding their exports by name, as the program does, for tests
// that must not link the kernel.
#pragma once

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace qvtest {

// The "ocd-dll" folder beside the test binary, where the build puts the bridges.
inline std::string DllFolder() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    std::string exe(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/')) + "/ocd-dll";
}

// Opens a bridge library once; it stays loaded until the process ends, as in the program.
inline void* OpenBridge(const char* file) {
    void* lib = dlopen((DllFolder() + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(lib, nullptr) << dlerror();
    return lib;
}

template <class T> T BindExport(void* lib, const char* name) {
    void* p = lib ? dlsym(lib, name) : nullptr;
    EXPECT_NE(p, nullptr) << "missing export " << name;
    return reinterpret_cast<T>(p);
}

// The class of the exception that f raises, as the C++ ABI names it; empty when none.
template <class F> std::string ThrownType(F&& f) {
    try {
        f();
    } catch (...) {
        const std::type_info* t = abi::__cxa_current_exception_type();
        int status = 0;
        char* name = abi::__cxa_demangle(t->name(), nullptr, nullptr, &status);
        std::string result = status == 0 && name ? name : t->name();
        std::free(name);
        return result;
    }
    return "";
}

// The message of the kernel failure that f raises, read through the kernel's own member
// (found in the kernel library that the bridges loaded); empty when f raises nothing else.
template <class F> std::string ThrownMessage(F&& f) {
    using GetMessage = const char* (*)(const void*);
    static GetMessage get = [] {
        void* kernel = dlopen("libTKernel.so.7", RTLD_NOW | RTLD_NOLOAD);
        return kernel ? reinterpret_cast<GetMessage>(
                            dlsym(kernel, "_ZNK16Standard_Failure16GetMessageStringEv"))
                      : nullptr;
    }();
    try {
        f();
    } catch (...) {
        if (get == nullptr) {
            return "";
        }
        // The C++ run-time's exception pointer holds the address of the thrown object.
        std::exception_ptr current = std::current_exception();
        const void* object = nullptr;
        std::memcpy(&object, &current, sizeof object);
        const char* text = get(object);
        return text ? text : "";
    }
    return "";
}

} // namespace qvtest
