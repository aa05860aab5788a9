// Kernel failures as program exceptions, through the C++ ABI's type information.
#include "ocd.exception.h"

#include <cxxabi.h>

#include <cstring>

#include "SysVarRec.h"

namespace {
// Translates a C++ exception coming out of a kernel call into one of the program's exception
// classes. A catch handler calls RaiseKernelException, which runs the installed hook;
// CppExceptionHook then reads type and address of the exception being handled and throws the
// matching class. FindCppClassPart does the matching by walking the ABI's type information by
// class name, so no kernel header is needed. The hook is a plain global, swapped in by
// OcdExceptionInitialize and put back by OcdExceptionFinalize.
TCppExceptionHook GHook = nullptr;
TCppExceptionHook GPreviousHook = nullptr;

// libstdc++ keeps exactly the thrown object's address in an exception_ptr.
void* ThrownObject(const std::exception_ptr& p) {
    static_assert(sizeof(std::exception_ptr) == sizeof(void*));
    void* object = nullptr;
    std::memcpy(&object, &p, sizeof object);
    return object;
}

std::string TypeNameOf(const std::type_info* type) {
    return type ? DemangledTypeName(*type) : std::string("<unknown>");
}
} // namespace

void OcdExceptionInitialize() {
    GPreviousHook = SetCppExceptionHook(&CppExceptionHook);
}

void OcdExceptionFinalize() {
    SetCppExceptionHook(GPreviousHook);
    GPreviousHook = nullptr;
}

EExternalException::EExternalException(uint32_t code)
    : EExternal(Format("Externe Exception %x", {code})), FCode(code) {}

// The exception_ptr shares ownership of the thrown object, which keeps the address in FObject
// valid after the handler has ended.
ECppException::ECppException(std::string message, std::string typeName, std::exception_ptr thrown,
                             const std::type_info* type, void* object)
    : Exception(std::move(message)), FTypeName(std::move(typeName)), FThrown(std::move(thrown)),
      FType(type), FObject(object) {}

bool ECppException::IsCppClass() const {
    // A thrown int or pointer has another kind of type information and gives false, as does a null
    // type.
    return dynamic_cast<const abi::__class_type_info*>(FType) != nullptr;
}

void* ECppException::AsCppClass(std::string_view cppClassName) const {
    return FindCppClassPart(FType, FObject, cppClassName);
}

void* FindCppClassPart(const std::type_info* type, void* object, std::string_view name) {
    if (!type) {
        return nullptr;
    }
    if (DemangledTypeName(*type) == name) {
        return object;
    }
    if (!object) {
        return nullptr;
    }
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(type)) {
        // This kind of type information means a single, public, non-virtual base at offset 0, so
        // the address carries over unchanged.
        return FindCppClassPart(si->__base_type, object, name);
    }
    if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(type)) {
        for (unsigned i = 0; i < vmi->__base_count; ++i) {
            const abi::__base_class_type_info& base = vmi->__base_info[i];
            std::ptrdiff_t offset = base.__offset();
            if (base.__is_virtual_p()) {
                // The offset names the slot of the virtual table that holds the real one.
                const char* vtable = *static_cast<const char* const*>(object);
                // With offset -24 the slot 24 bytes before the table's address is read; if it
                // holds 16, the base part starts at object + 16.
                offset = *reinterpret_cast<const std::ptrdiff_t*>(vtable + offset);
            }
            void* part = static_cast<char*>(object) + offset;
            // Depth first in declaration order: a base that occurs twice is reported at its first
            // place.
            if (void* found = FindCppClassPart(base.__base_type, part, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

TCppExceptionHook SetCppExceptionHook(TCppExceptionHook hook) {
    TCppExceptionHook previous = GHook;
    GHook = hook;
    return previous;
}

TCppExceptionHook CurrentCppExceptionHook() {
    return GHook;
}

void RaiseKernelException() {
    if (GHook) {
        GHook();
    }
    // Reached when no hook is set or the hook returns. A bare throw needs an exception being
    // handled, otherwise the program terminates.
    throw;
}

void CppExceptionHook() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    std::exception_ptr thrown = std::current_exception();
    void* object = ThrownObject(thrown);
    try {
        throw;
    } catch (const Exception&) {
        // Already a program exception, so it passes on unwrapped with its own class and message.
        throw;
    } catch (abi::__forced_unwind&) {
        throw; // thread cancellation must go on unwinding
    } catch (...) {
    }
    const std::string name = TypeNameOf(type);
    // Tested before std::exception, so a failure class that had both as bases would still end
    // here. Unlike the branches below, this one hands on neither text nor thrown object.
    if (FindCppClassPart(type, object, "Standard_Failure")) {
        throw EExternalException();
    }
    // The search returns the address of the std::exception part itself, which makes the cast from
    // void* valid even when that base is not at offset 0.
    if (auto* e =
            static_cast<const std::exception*>(FindCppClassPart(type, object, "std::exception"))) {
        throw ECppStdException("[" + name + "] " + e->what(), name, thrown, type, object);
    }
    // Whatever else was thrown has no text to ask for, so the type name serves as message: a
    // thrown int gives "int".
    throw ECppException(name, name, thrown, type, object);
}
