// The six bridge libraries, opened once at start, and how wrapper classes bind and call
// their entries.
//
// Entries. A wrapper class keeps one TOcdEntry per kernel member, typed by the member's
// typedef from the generated GeoBridge<n>.h (for example TOcdEntry<gp_Dir_04_CreateHandle_fn>).
// Its binder runs once in its unit's module start, after the libraries were opened:
//
//   TOcdBinder b(1, TK::StaticClass());   // library 1..6, binding name from the class
//   b.Bind(E.FreeHandle, "00_FreeHandle"); // asks for "_K_00_FreeHandle"
//   b.Bind(E.Create01, "01_CreateHandle");
//
// A missing export is counted and logged and leaves the entry unbound; calling it raises
// eOpenCascadeDll with the missing line's text instead of jumping to address 0.
//
// Calls. An entry is called like a function; every call goes through OcdCall, which
//   - converts wrapper arguments (pointers or references) and CppPtr values to the kernel
//     addresses the entry takes,
//   - raises eOpenCascadeSevere when the receiver or any object argument is address 0,
//   - turns an exception thrown behind the entry into a program exception (ocd.exception.h).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "RtlClasses.h"
#include "ocd.classes.h"
#include "ocd.dll.h"
#include "ocd.exception.h"

void OcdKernelInitialize();
void OcdKernelFinalize();

class TOpenCascadeSubDLL : public TOcdDLL {
    QV_CLASS(TOpenCascadeSubDLL, TOcdDLL)
public:
    TOpenCascadeSubDLL();
    ~TOpenCascadeSubDLL() override;

    // "_" + ClassName without its first letter + "_" + ProcName.
    static std::string ExportName(const std::string& className, const std::string& procName);
    // The export of that name, or null.
    void* Load(const std::string& className, const std::string& procName);

    // What the binders asked for, in order (for the binding probe).
    struct TRequest {
        std::string ClassName;
        std::string Export;
        bool Found;
    };
    const std::vector<TRequest>& Requests() const { return FRequests; }

private:
    std::vector<TRequest> FRequests;
};

// The bridge library set: libraries 1 to 6, each with its object also when it failed to load.
class TOpenCascadeDLL {
public:
    TOpenCascadeDLL() = delete;
    static constexpr int LibraryCount = 6;

    // "GeoBridge<I>.so"
    static std::string LibraryFileName(int i);
    // Library 1..6; anything else fails an assertion.
    static TOpenCascadeSubDLL* GetInstance(int i);
    static const TStringList& FailedDllList();
    static int LoadedCount();
    static int32_t TotalItemCount();
    static int32_t TotalFailedCount();
    static bool AnyItemMissing() { return TotalFailedCount() > 0; }
    // "Kernel bridges: <k> of 6 loaded, <m> of <n> entries missing"
    static std::string StartReport();
};

// Name and missing-line text of one entry, filled by the binder.
struct TOcdEntryBase {
    std::string Export;
    std::string Missing;
};

[[noreturn]] void OcdRaiseMissing(const TOcdEntryBase& entry);
[[noreturn]] void OcdRaiseNullObject(const TOcdEntryBase& entry, int argument);
// For a handle argument whose object the kernel would read without testing it.
[[noreturn]] void OcdRaiseEmptyHandle(const TOcdEntryBase& entry, int argument);

template <class Fn> class TOcdEntry;

// Converts one call argument to the type the entry takes: kernel addresses from wrappers
// and CppPtr values, everything else as it is.
template <class A, class B> A OcdArg(B&& b) {
    using BT = std::remove_cvref_t<B>;
    if constexpr (std::is_pointer_v<A> && std::is_void_v<std::remove_pointer_t<A>>) {
        if constexpr (std::is_null_pointer_v<BT>) {
            return nullptr;
        } else if constexpr (std::is_integral_v<BT>) {
            return reinterpret_cast<A>(static_cast<uintptr_t>(b));
        } else if constexpr (std::is_base_of_v<TOpenCascadeCustomObject, BT>) {
            return reinterpret_cast<A>(b.CppPtr());
        } else if constexpr (std::is_pointer_v<BT> &&
                             std::is_base_of_v<TOpenCascadeCustomObject,
                                               std::remove_cv_t<std::remove_pointer_t<BT>>>) {
            return reinterpret_cast<A>(b ? b->CppPtr() : 0);
        } else {
            static_assert(std::is_pointer_v<BT>, "a kernel address is expected");
            return (A)(b); // the entry's constness is the kernel's, not ours
        }
    } else {
        return static_cast<A>(std::forward<B>(b));
    }
}

// Calls a bound entry; an exception from behind it becomes a program exception.
template <class R, class... A>
R OcdInvoke(const TOcdEntry<R (*)(A...)>& entry, std::tuple<A...>& converted) {
    try {
        return std::apply(entry.Proc, converted);
    } catch (...) {
        RaiseKernelException();
    }
}

// The one call helper of every entry (see the top of this header).
template <class R, class... A, class... B>
R OcdCall(const TOcdEntry<R (*)(A...)>& entry, B&&... args) {
    static_assert(sizeof...(A) == sizeof...(B), "argument count of the entry");
    if (!entry.Proc) {
        OcdRaiseMissing(entry);
    }
    std::tuple<A...> converted{OcdArg<A>(std::forward<B>(args))...};
    [&]<size_t... I>(std::index_sequence<I...>) {
        auto check = [&](auto value, int argument) {
            if constexpr (std::is_pointer_v<decltype(value)> &&
                          std::is_void_v<std::remove_pointer_t<decltype(value)>>) {
                if (!value) {
                    OcdRaiseNullObject(entry, argument);
                }
            }
        };
        (void)check;
        (check(std::get<I>(converted), static_cast<int>(I) + 1), ...);
    }
    (std::index_sequence_for<A...>{});
    return OcdInvoke(entry, converted);
}

// The same without the address check, for the few entries that take address 0 as a valid
// argument (a handle cell made on no object).
template <class R, class... A, class... B>
R OcdCallNullable(const TOcdEntry<R (*)(A...)>& entry, B&&... args) {
    static_assert(sizeof...(A) == sizeof...(B), "argument count of the entry");
    if (!entry.Proc) {
        OcdRaiseMissing(entry);
    }
    std::tuple<A...> converted{OcdArg<A>(std::forward<B>(args))...};
    return OcdInvoke(entry, converted);
}

template <class R, class... A> class TOcdEntry<R (*)(A...)> : public TOcdEntryBase {
public:
    using TProc = R (*)(A...);
    bool Bound() const { return Proc != nullptr; }
    template <class... B> R operator()(B&&... args) const {
        return OcdCall(*this, std::forward<B>(args)...);
    }
    TProc Proc = nullptr;
};

// Binds the entries of one wrapper class from one library by its binding name.
class TOcdBinder {
public:
    TOcdBinder(int library, const TRttiClass* cls);
    TOcdBinder(int library, std::string bindingName);
    template <class Fn> void Bind(TOcdEntry<Fn>& entry, const std::string& member) {
        entry.Proc = reinterpret_cast<Fn>(Lookup(entry, member));
    }
    const std::string& BindingName() const { return FBindingName; }

private:
    void* Lookup(TOcdEntryBase& entry, const std::string& member);
    int FLibrary;
    std::string FBindingName;
};
