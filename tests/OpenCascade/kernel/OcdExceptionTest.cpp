// Tests of the call helper and the translation of exceptions thrown behind bridge entries:
// the test bridge throws three kinds, the real basic maths bridge a kernel failure.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>

#include "GeoBridge1.h"
#include "OcdTestSupport.h"
#include "SysKernel.h"

namespace {
// Checks what becomes of C++ exceptions that leave a bridge function. A call entry refuses missing
// functions and zero addresses first; anything thrown behind it is turned by the installed hook
// into one of the program's exception classes, depending on its type. The fixture binds the test
// entries once and installs the hook anew for each test, while the translation tests at the end
// call the hook directly. Library handles are never closed, so bound function addresses stay
// valid.
void* OpenOnce(const std::string& path) {
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(lib, nullptr) << dlerror();
    return lib;
}

// The test bridge's entries bound directly, and the translation hook installed.
class OcdCall : public testing::Test {
protected:
    static void SetUpTestSuite() {
        TTestShape::BindFrom(OpenOnce(FakeBridgeDir("full") + "/GeoBridge3.so"));
    }
    void SetUp() override { OcdExceptionInitialize(); }
    void TearDown() override { OcdExceptionFinalize(); }
};

// The offset of a virtual base is known only at run time, so the standard exception cannot be
// reached here by a fixed distance.
struct TVirtualStd : virtual std::exception {
    const char* what() const noexcept override { return "virtuell"; }
    int Pad = 0;
};
struct TLeft {
    virtual ~TLeft() = default;
    int L = 1;
};
struct TRight {
    virtual ~TRight() = default;
    int R = 2;
};
// The TRight part does not begin where the object does, so a search by base name has to adjust the
// address.
struct TBoth : TLeft, TRight {};

// The translation of a locally thrown value.
template <class T> std::exception_ptr Translated(T value) {
    try {
        throw value;
    } catch (...) {
        // The hook works on the exception being handled, so it must be called inside this handler.
        // What it throws is caught in turn and kept.
        try {
            CppExceptionHook();
        } catch (...) {
            return std::current_exception();
        }
    }
    // Reached only if the hook returns without throwing; rethrowing the null pointer would then be
    // an error in the calling test.
    return nullptr;
}
} // namespace

TEST_F(OcdCall, ThrownTypesBecomeTheirThreeKindsOfProgramException) {
    TTestShape shape(3);
    try {
        // The three calls pass the object in different forms: as a plain address, as a pointer to
        // the wrapper and as a reference.
        TTestShape::E.ThrowStd04(shape.CppPtr());
        FAIL() << "no exception";
    } catch (const ECppStdException& e) {
        EXPECT_STREQ(e.what(), "[std::runtime_error] boom");
        EXPECT_EQ(e.TypeName(), "std::runtime_error");
        ASSERT_NE(e.StdException(), nullptr);
        EXPECT_STREQ(e.StdException()->what(), "boom");
        // Asking by the name of a base class gives the same object; a class that is not among its
        // bases gives null.
        EXPECT_EQ(e.AsCppClass("std::exception"), e.StdException());
        EXPECT_EQ(e.AsCppClass("std::logic_error"), nullptr);
    }
    try {
        TTestShape::E.ThrowPlain05(&shape);
        FAIL() << "no exception";
    } catch (const ECppException& e) {
        EXPECT_EQ(e.ClassName(), "ECppException");
        EXPECT_STREQ(e.what(), "TPlain");
        EXPECT_TRUE(e.IsCppClass());
        // Code is the first member of TPlain, so the object's address can be read as that of the
        // int.
        EXPECT_EQ(*static_cast<int*>(e.AsCppClass("TPlain")), 5);
    }
    try {
        // The thrown class derives from Standard_Failure, which is not a std::exception. It ends
        // up as the generic external exception, without its own name.
        TTestShape::E.ThrowFailure06(shape);
        FAIL() << "no exception";
    } catch (const EExternalException& e) {
        EXPECT_STREQ(e.what(), "Externe Exception E06D7363");
        EXPECT_EQ(e.ExceptionCode(), 0xE06D7363u);
    }
}

TEST_F(OcdCall, AKernelFailureOfTheRealBridgeIsTheGenericExternalException) {
    const std::string dir = ExtractFileDir(ProcessExeFileName()) + "/ocd-dll";
    TOcdEntry<gp_Dir_04_CreateHandle_fn> create;
    create.Export = "_gp_Dir_04_CreateHandle";
    // The entry is filled by hand from the library, so the test does not depend on the wrappers
    // having been bound.
    create.Proc = reinterpret_cast<gp_Dir_04_CreateHandle_fn>(
        dlsym(OpenOnce(dir + "/GeoBridge1.so"), "_gp_Dir_04_CreateHandle"));
    ASSERT_TRUE(create.Bound());
    // A vector of length zero has no direction, so the kernel raises while constructing it.
    EXPECT_THROW(create(0.0, 0.0, 0.0), EExternalException);
}

TEST_F(OcdCall, AnAddressZeroIsRefusedBeforeTheCall) {
    TTestShape shape(4), none;
    try {
        none.Value();
        FAIL() << "no exception";
    } catch (const eOpenCascadeSevere& e) {
        EXPECT_STREQ(e.what(), "_TestShape_02_Value: Argument 1 ohne Kernel-Objekt (Adresse 0)");
    }
    // A null pointer and a pointer to an unbound wrapper are both refused; with a bound one the
    // sum is 4 + 4 = 8.
    EXPECT_THROW(shape.Add(nullptr), eOpenCascadeSevere);
    EXPECT_THROW(shape.Add(&none), eOpenCascadeSevere);
    EXPECT_EQ(shape.Add(&shape), 8);
}

TEST_F(OcdCall, AnUnboundEntryRaisesItsMissingLine) {
    // Proc is left unset. The entry then raises with the prepared text in Missing instead of
    // calling.
    TOcdEntry<TestShape_02_Value_fn> entry;
    entry.Export = "_TestShape_02_Value";
    entry.Missing = "missing: GeoBridge3._TestShape_02_Value";
    TTestShape shape(1);
    try {
        entry(shape);
        FAIL() << "no exception";
    } catch (const eOpenCascadeDll& e) {
        EXPECT_STREQ(e.what(), "missing: GeoBridge3._TestShape_02_Value");
    }
}

TEST_F(OcdCall, TheHookIsTheOneBeforeAfterTheModuleEnds) {
    // Ends the module before TearDown does, to see a call without translation: the standard
    // exception then arrives as thrown.
    OcdExceptionFinalize();
    EXPECT_EQ(CurrentCppExceptionHook(), nullptr);
    TTestShape shape(2);
    EXPECT_THROW(TTestShape::E.ThrowStd04(shape), std::runtime_error) << "passes unchanged";
    // Installed again so that TearDown finds the state it expects.
    OcdExceptionInitialize();
    EXPECT_EQ(CurrentCppExceptionHook(), &CppExceptionHook);
}

TEST(OcdTranslation, BasesAreFoundThroughTheTypeInformation) {
    try {
        std::rethrow_exception(Translated(TVirtualStd()));
    } catch (const ECppStdException& e) {
        EXPECT_STREQ(e.what(), "[(anonymous namespace)::TVirtualStd] virtuell");
        ASSERT_NE(e.StdException(), nullptr);
        EXPECT_STREQ(e.StdException()->what(), "virtuell") << "through the virtual base";
    }
    try {
        // Both bases must be found, each at its own address; the values 1 and 2 would be mixed up
        // if the offset were ignored.
        std::rethrow_exception(Translated(TBoth()));
    } catch (const ECppException& e) {
        auto* left = static_cast<TLeft*>(e.AsCppClass("(anonymous namespace)::TLeft"));
        auto* right = static_cast<TRight*>(e.AsCppClass("(anonymous namespace)::TRight"));
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->L, 1);
        EXPECT_EQ(right->R, 2);
        EXPECT_EQ(e.AsCppClass("(anonymous namespace)::TNone"), nullptr);
    }
    try {
        std::rethrow_exception(Translated(eOpenCascadeIndex("eigen")));
    } catch (const eOpenCascadeIndex& e) {
        EXPECT_STREQ(e.what(), "eigen") << "our own exceptions pass unchanged";
    }
    try {
        // Types other than classes are translated too, but have no bases to search, hence
        // IsCppClass is false.
        std::rethrow_exception(Translated(42));
    } catch (const ECppException& e) {
        EXPECT_STREQ(e.what(), "int");
        EXPECT_FALSE(e.IsCppClass());
    }
}
