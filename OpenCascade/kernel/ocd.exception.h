// Kernel failures as program exceptions: exceptions thrown behind a bridge entry are turned
// into exceptions of our own through the C++ ABI's type information (no kernel header).
//
//   - a type that is or derives from the kernel's failure class "Standard_Failure" becomes
//     EExternalException, "Externe Exception E06D7363" (the kernel's message is not read);
//   - a std::exception becomes ECppStdException, "[<type>] <what>";
//   - any other type becomes ECppException with the bare type name.
// Our own exceptions pass unchanged. The translation is a process-wide hook, installed by
// the unit's module start and restored at its end.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "SysBase.h"

void OcdExceptionInitialize();
void OcdExceptionFinalize();

// A fault that arrives from outside the program's own code.
class EExternal : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "EExternal"; }
};

// The generic external exception; it carries only its code.
class EExternalException : public EExternal {
public:
    static constexpr uint32_t CppExceptionCode = 0xE06D7363;
    explicit EExternalException(uint32_t code = CppExceptionCode);
    std::string ClassName() const override { return "EExternalException"; }
    uint32_t ExceptionCode() const { return FCode; }

private:
    uint32_t FCode;
};

// A foreign C++ exception; it keeps the thrown object alive.
class ECppException : public Exception {
public:
    ECppException(std::string message, std::string typeName, std::exception_ptr thrown,
                  const std::type_info* type, void* object);
    std::string ClassName() const override { return "ECppException"; }
    const std::string& TypeName() const { return FTypeName; }
    // Whether the thrown type is a class.
    bool IsCppClass() const;
    void* CppExceptionObject() const { return FObject; }
    // The part of the thrown object of the class CppClassName (the object itself or one of
    // its bases), or null when the thrown type neither is nor derives from it.
    void* AsCppClass(std::string_view cppClassName) const;

private:
    std::string FTypeName;
    std::exception_ptr FThrown;
    const std::type_info* FType;
    void* FObject;
};

class ECppStdException : public ECppException {
public:
    using ECppException::ECppException;
    std::string ClassName() const override { return "ECppStdException"; }
    const std::exception* StdException() const {
        return static_cast<const std::exception*>(AsCppClass("std::exception"));
    }
};

// The address of the part of Object (of the dynamic type Type) that has the class Name, or
// null; names compare as the demangled C++ names.
void* FindCppClassPart(const std::type_info* type, void* object, std::string_view name);

// Raises the program exception for the exception being handled; call it inside a catch
// block only. Without an installed hook the exception passes unchanged.
[[noreturn]] void RaiseKernelException();

using TCppExceptionHook = void (*)();
// Installs a hook that raises the translated exception; gives back the one before.
TCppExceptionHook SetCppExceptionHook(TCppExceptionHook hook);
TCppExceptionHook CurrentCppExceptionHook();
// The translation described above.
[[noreturn]] void CppExceptionHook();
