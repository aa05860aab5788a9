// Exception base classes, nested eMinor/eSevere declarations and always-on assertions.
#pragma once

#include <exception>
#include <string>

// Root of every exception the program raises itself.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }
    // Messages embed the class name, with a nested class after its outer one
    // ("TSysIniFile.eMinor").
    virtual std::string ClassName() const { return "Exception"; }

private:
    std::string FMessage;
};

// Recoverable, reported to the user.
class EMinorBase : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eMinor"; }
};

// A broken invariant.
class ESevereBase : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSevere"; }
};

class EAssertionFailed : public Exception {
public:
    EAssertionFailed(std::string message, std::string fileName, int line)
        : Exception(std::move(message)), FileName(std::move(fileName)), Line(line) {}
    std::string ClassName() const override { return "EAssertionFailed"; }
    std::string FileName;
    int Line;
};

// Declares the nested exception classes of a class. NameExpr is an expression giving the
// outer class name (a string literal for plain classes, a function call for templates).
#define QV_EXCEPTIONS_NAMED(NameExpr)                                                              \
    class eMinor : public ::EMinorBase {                                                           \
    public:                                                                                        \
        using ::EMinorBase::EMinorBase;                                                            \
        std::string ClassName() const override { return std::string(NameExpr) + ".eMinor"; }       \
    };                                                                                             \
    class eSevere : public ::ESevereBase {                                                         \
    public:                                                                                        \
        using ::ESevereBase::ESevereBase;                                                          \
        std::string ClassName() const override { return std::string(NameExpr) + ".eSevere"; }      \
    }

#define QV_EXCEPTIONS(Outer) QV_EXCEPTIONS_NAMED(#Outer)

// The program's assertion handler: builds the German text and raises EAssertionFailed.
[[noreturn]] void AssertionHandler(const std::string& message, const char* fileName, int line);
// Under a debugger on the GUI thread the user may choose to go on; returns normally then.
void AssertionHandlerMayReturn(const std::string& message, const char* fileName, int line);

#define QV_ASSERT(cond)                                                                            \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            ::AssertionHandlerMayReturn(std::string(), __FILE__, __LINE__);                        \
        }                                                                                          \
    } while (0)

#define QV_ASSERT_MSG(cond, msg)                                                                   \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            ::AssertionHandlerMayReturn(std::string(msg), __FILE__, __LINE__);                     \
        }                                                                                          \
    } while (0)
