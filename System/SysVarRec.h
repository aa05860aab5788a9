// Formatting arguments (one typed value each), their texts, and the program's own Format.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "SysBase.h"

class TStringList;

// Raised by Format for a directive that does not fit its argument, or a missing argument.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "EConvertError"; }
};

// Readable name of a C++ type, used when an object carries no class name of its own.
std::string DemangledTypeName(const std::type_info& Info);
// The class name of an exception: the program's own name for its exceptions, else the
// demangled type name.
std::string ExceptionClassName(const std::exception& E);

// One formatting argument. Converts implicitly from the usual values, so that calls read
// SafeFormat("%s=%d", {Name, 5}).
class TVarRec {
public:
    enum TKind : std::uint8_t {
        vtInteger,
        vtInt64,
        vtBoolean,
        vtChar,
        vtWideChar,
        vtString,
        vtExtended,
        vtCurrency,
        vtPointer,
        vtObject,
        vtClass,
    };

    TVarRec(bool Value) : VType(vtBoolean), VBoolean(Value) {}
    TVarRec(char Value) : VType(vtChar), VChar(static_cast<unsigned char>(Value)) {}
    TVarRec(char16_t Value) : VType(vtWideChar), VChar(Value) {}
    TVarRec(char32_t Value) : VType(vtWideChar), VChar(Value) {}
    TVarRec(wchar_t Value) : VType(vtWideChar), VChar(static_cast<char32_t>(Value)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t> &&
             !std::same_as<T, char32_t> && !std::same_as<T, wchar_t> && !std::same_as<T, char8_t>)
        TVarRec(T Value) {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            VType = vtInteger;
            VInt64 = Value;
        } else {
            VType = vtInt64;
            VInt64 = static_cast<std::int64_t>(Value);
            FUnsigned = std::is_unsigned_v<T> && sizeof(T) == 8;
        }
    }
    TVarRec(double Value) : VType(vtExtended), VExtended(Value) {}
    TVarRec(float Value) : VType(vtExtended), VExtended(Value) {}
    TVarRec(long double Value) : VType(vtExtended), VExtended(static_cast<double>(Value)) {}
    TVarRec(const char* Value) : VType(vtString), FText(Value ? Value : "") {}
    TVarRec(std::string Value) : VType(vtString), FText(std::move(Value)) {}
    TVarRec(std::string_view Value) : VType(vtString), FText(Value) {}
    TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}
    // A pointer to a class type is an object argument (its class name); any other pointer
    // is a plain pointer.
    template <typename T> TVarRec(const T* Value) {
        if constexpr (std::is_class_v<T>) {
            VType = vtObject;
            VPointer = Value;
            FText = ObjectName(Value);
        } else {
            VType = vtPointer;
            VPointer = Value;
        }
    }

    // A class given by its name.
    static TVarRec ClassRef(std::string ClassName);
    // A currency value: the stored integer is the amount times 10000.
    static TVarRec Currency(std::int64_t Scaled);

    TKind VType;
    union {
        bool VBoolean;
        char32_t VChar;
        std::int64_t VInt64; // vtInteger, vtInt64 and vtCurrency
        double VExtended;
        const void* VPointer;
    };

    bool IsUnsigned() const { return FUnsigned; }
    // The text of a text argument, or the class name of an object or class.
    const std::string& Text() const { return FText; }

private:
    TVarRec() : VType(vtPointer), VPointer(nullptr) {}

    template <typename T> static std::string ObjectName(const T* Value) {
        if (!Value) {
            return "nil";
        } else if constexpr (requires { std::string(Value->ClassName()); }) {
            return std::string(Value->ClassName());
        } else if constexpr (requires { std::string(Value->GetClassName()); }) {
            return std::string(Value->GetClassName());
        } else if constexpr (std::is_polymorphic_v<T>) {
            return DemangledTypeName(typeid(*Value));
        } else {
            return DemangledTypeName(typeid(T));
        }
    }

    bool FUnsigned = false;
    std::string FText;
};

// A list of formatting arguments as passed to a call; it borrows the caller's values, which
// live to the end of the calling expression.
class TVarRecs {
public:
    TVarRecs() = default;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
    TVarRecs(std::initializer_list<TVarRec> Args) : FData(Args.begin()), FCount(Args.size()) {}
#pragma GCC diagnostic pop
    TVarRecs(const std::vector<TVarRec>& Args) : FData(Args.data()), FCount(Args.size()) {}

    std::size_t size() const {
        return FCount;
    }
    bool empty() const {
        return FCount == 0;
    }
    const TVarRec& operator[](std::size_t I) const {
        return FData[I];
    }
    const TVarRec* begin() const {
        return FData;
    }
    const TVarRec* end() const {
        return FData + FCount;
    }

private:
    const TVarRec* FData = nullptr;
    std::size_t FCount = 0;
};

// The text of one argument; Quote goes before and after characters and texts.
std::string VarRecToText(const TVarRec& Arg, std::string_view Quote = "");
// A new list with the text of every argument, one line each.
std::unique_ptr<TStringList> VarRecsToList(TVarRecs Args);
// The texts of all arguments, each line ended by CR LF.
std::string VarRecsToLines(TVarRecs Args);

// The Format directives %s %d %u %x %e %f %g %n %m %p with index ("%1:s"), "-", width and
// precision (digits or "*"), "%%" for a percent sign. Every directive is checked against its
// argument; a mismatch or a missing argument raises EConvertError. "." is the decimal point
// and a blank the thousands separator, whatever the C locale says.
std::string Format(std::string_view Fmt, TVarRecs Args);

// Run-time number conversions under the directives, also used by the number texts.
// Fixed point with Decimals digits after the point (rounded half away from zero on the
// value's 17 significant digits), "-" for a negative value whose text is not all zeros.
std::string FixedNumberText(double Value, int Decimals);
// Shortest text with at most Precision significant digits; exponent form ("1E-5", "1E20")
// for magnitudes below 0.0001 or with more integer digits than Precision.
std::string GeneralNumberText(double Value, int Precision);
// Exponent form with Precision significant digits and an exponent of at least three digits.
std::string ScientificNumberText(double Value, int Precision);
