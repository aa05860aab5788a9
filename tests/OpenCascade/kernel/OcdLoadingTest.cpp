// Tests of opening the bridge libraries and binding their entries, each start in a child
// process over a fixture tree of fake libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <iostream>
#include <regex>

#include "OcdTestSupport.h"
#include "ocd.dll.h"
#include "ocd.sys.h"

namespace {
// The numbers are those in the file names: 1 stands for GeoBridge1.so.
const std::vector<int> AllSix = {1, 2, 3, 4, 5, 6};

// The start-up log of six libraries that all open, in library order.
testing::AssertionResult IsCompleteLoadLog(const std::vector<std::string>& log) {
    const std::string s = "class constructor TOpenCascadeDLL";
    std::vector<std::string> want = {s + ": begin"};
    for (int i = 1; i <= 6; ++i) {
        const std::string file = "GeoBridge" + std::to_string(i) + ".so";
        want.push_back("created\tTOpenCascadeSubDLL");
        want.push_back(s + ": open=" + file);
        want.push_back("open\t\"" + file + "\"");
        // The handle differs from run to run, so the wanted line stops at the dollar sign. That
        // ending tells the comparison below to use the pattern instead of plain equality; no other
        // wanted line may end so.
        want.push_back("LoadLibrary done - handle=$");
        want.push_back("TOpenCascadeSubDLL: no inherited loadings defined");
        want.push_back(s + ": success");
    }
    want.push_back(s + ": end");
    // Six lines for each of six libraries plus begin and end make 38. Comparing the sizes first
    // also keeps log[i] in range in the loop below.
    if (log.size() != want.size()) {
        return testing::AssertionFailure()
               << log.size() << " lines, " << want.size() << " expected";
    }
    // regex_match has to cover the whole line, so at least one upper-case hex digit must follow
    // the dollar sign and nothing else may come after.
    const std::regex handle("LoadLibrary done - handle=\\$[0-9A-F]+");
    for (size_t i = 0; i < want.size(); ++i) {
        const bool ok =
            want[i].back() == '$' ? std::regex_match(log[i], handle) : log[i] == want[i];
        if (!ok) {
            return testing::AssertionFailure()
                   << "line " << i << ": \"" << log[i] << "\", expected \"" << want[i] << "\"";
        }
    }
    return testing::AssertionSuccess();
}

// Keeps the order of the log, so a test can compare the result with a list of exact lines.
std::vector<std::string> MissingLines(const TChildReport& r) {
    std::vector<std::string> lines;
    for (const auto& l : r.Values("log")) {
        if (l.rfind("missing:", 0) == 0) {
            lines.push_back(l);
        }
    }
    return lines;
}

// Binds the test wrapper and reports the counters of library 3 and the result of Call.
std::function<void(TChildReport&)> BindAndCall(std::function<std::string()> call) {
    // The callable is captured by value because the returned function runs later, in the child,
    // when the parameter of BindAndCall is gone.
    return [call](TChildReport& r) {
        // Binding is what asks the library for entries, so it has to come before the counters are
        // read.
        TTestShape::Bind();
        r.Add("lib3.items", std::to_string(TOpenCascadeDLL::GetInstance(3)->ItemCount()));
        r.Add("lib3.failed", std::to_string(TOpenCascadeDLL::GetInstance(3)->FailedCount()));
        r.Add("lib3.object", TOpenCascadeDLL::GetInstance(3) ? "yes" : "no");
        // StartAndReport copied the log before it called this function, so lines written by Bind
        // have to be added here. They go under the same key, where MissingLines finds them.
        for (int i = 0; i < TSys::LogList().Count(); ++i) {
            if (TSys::LogList()[i].rfind("missing:", 0) == 0) {
                r.Add("log", TSys::LogList()[i]);
            }
        }
        // Caught here so that the error becomes the value of "call". If it got out, StartInChild
        // would record it as "exception", which the tests take for a failed start.
        try {
            r.Add("call", call());
        } catch (const Exception& e) {
            r.Add("call", e.ClassName() + ": " + e.what());
        }
    };
}
} // namespace

TEST(OcdLoading, AllSixCompleteLogTheSequenceAndBindEveryEntry) {
    TOcdTree tree;
    tree.LinkBridges(tree.Bin + "/ocd-dll", "full", AllSix);
    TChildReport r = StartInChild(tree.Bin, [](TChildReport& r) {
        r.Add("anyMissing", TOpenCascadeDLL::AnyItemMissing() ? "yes" : "no");
        r.Add("report", TOpenCascadeDLL::StartReport());
        TTestShape::Bind();
        // Two objects made through the bound entries; 20 + 22 gives the 42 expected below, so
        // constructor, Add and the passing of an object as argument all work.
        TTestShape a(20), b(22);
        r.Add("sum", std::to_string(a.Add(&b)));
        r.Add("guid", TOpenCascadeDLL::GetInstance(4)->Load("TStandard_GUID", "00_Copy") ? "found"
                                                                                         : "none");
        // The request just made by Load is the last one recorded.
        r.Add("guid.export", TOpenCascadeDLL::GetInstance(4)->Requests().back().Export);
        r.Add("after", TOpenCascadeDLL::StartReport());
    });
    ASSERT_EQ(r.Value("exception"), "");
    EXPECT_TRUE(IsCompleteLoadLog(r.Values("log")));
    EXPECT_TRUE(r.Values("error").empty());
    EXPECT_TRUE(r.Values("failed").empty());
    EXPECT_EQ(r.Value("bridge"), tree.Bin + "/ocd-dll");
    EXPECT_EQ(r.Value("anyMissing"), "no");
    // The report was taken before anything was bound, hence 0 of 0 entries although six libraries
    // are open.
    EXPECT_EQ(r.Value("report"), "Kernel bridges: 6 of 6 loaded, 0 of 0 entries missing");
    EXPECT_EQ(r.Value("sum"), "42");
    EXPECT_EQ(r.Value("guid"), "found");
    EXPECT_EQ(r.Value("guid.export"), "_Standard_GUID_00_Copy");
    // Eight entries from TTestShape::Bind and the one GUID entry that was loaded by hand.
    EXPECT_EQ(r.Value("after"), "Kernel bridges: 6 of 6 loaded, 0 of 9 entries missing");
}

TEST(OcdLoading, AMissingLibraryCountsEveryEntryWithoutMissingLines) {
    TOcdTree tree;
    // Library 3 is left out; it is the one that TTestShape binds to.
    tree.LinkBridges(tree.Bin + "/ocd-dll", "full", {1, 2, 4, 5, 6});
    TChildReport r =
        StartInChild(tree.Bin, BindAndCall([] { return std::to_string(TTestShape(1).Value()); }));
    ASSERT_EQ(r.Value("exception"), "");
    EXPECT_EQ(r.Values("failed"), std::vector<std::string>{"GeoBridge3.so"});
    // The library object exists even though its file could not be opened, and it goes on counting
    // requests.
    EXPECT_EQ(r.Value("lib3.object"), "yes");
    EXPECT_EQ(r.Value("lib3.items"), "8");
    // With no library to look in, all eight entries fail. One failed file stands for them, so no
    // line per entry is logged.
    EXPECT_EQ(r.Value("lib3.failed"), "8");
    EXPECT_TRUE(MissingLines(r).empty());
    // The message names the constructor's entry and not that of Value, because making the shape is
    // the first call and already raises.
    EXPECT_EQ(r.Value("call"), "eOpenCascadeDll: missing: GeoBridge3._TestShape_01_CreateHandle");
    const auto log = r.Values("log");
    // Error 2 is ENOENT, and the text is the system's message for it.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "LoadLibrary failed err=2 txt=\"No such file or directory\""),
              log.end());
}

TEST(OcdLoading, AMissingExportIsLoggedCountedAndRaisesWhenCalled) {
    TOcdTree tree;
    tree.LinkBridges(tree.Bin + "/ocd-dll", "full", {1, 2, 4, 5, 6});
    // A second call fills the gap with a library 3 from another set. The numbers of the two calls
    // must not overlap, since a link that exists already makes LinkBridges report a failure.
    tree.LinkBridges(tree.Bin + "/ocd-dll", "lacking", {3});
    TChildReport r = StartInChild(tree.Bin, BindAndCall([] {
                                      TTestShape shape(5);
                                      const std::string value = std::to_string(shape.Value());
                                      // Construction and Value succeed, then this raises. The
                                      // value is therefore never returned, and "call" holds the
                                      // error text instead of 5.
                                      shape.Gone();
                                      return value;
                                  }));
    ASSERT_EQ(r.Value("exception"), "");
    EXPECT_TRUE(r.Values("failed").empty());
    EXPECT_EQ(MissingLines(r), std::vector<std::string>{"missing: GeoBridge3._TestShape_03_Gone"});
    EXPECT_EQ(r.Value("lib3.items"), "8");
    // One failed entry does not spoil the other seven: they stay bound and callable.
    EXPECT_EQ(r.Value("lib3.failed"), "1");
    EXPECT_EQ(r.Value("call"), "eOpenCascadeDll: missing: GeoBridge3._TestShape_03_Gone");
}

TEST(OcdLoading, ExportNamesDropTheClassNamesFirstLetter) {
    // The first letter gives way to an underscore and the entry's suffix follows after another
    // one. Only one letter goes, so TTCollection keeps its second T.
    EXPECT_EQ(TOpenCascadeSubDLL::ExportName("TStandard_GUID", "00_Copy"),
              "_Standard_GUID_00_Copy");
    EXPECT_EQ(TOpenCascadeSubDLL::ExportName("TTCollection_AsciiString", "01_CreateHandle"),
              "_TCollection_AsciiString_01_CreateHandle");
}

TEST(OcdLoading, ALibraryObjectOpensOnceAndCountsWithoutALibrary) {
    // This test runs in the test process itself and not in a child, so it sets up the system unit
    // here and takes it down at the end.
    OcdSysInitialize();
    TOcdDLL dll;
    // A lookup with no library open returns null, and still counts as one item asked for and one
    // failed.
    EXPECT_EQ(dll.GetProc("_TestShape_02_Value"), nullptr);
    EXPECT_EQ(dll.ItemCount(), 1);
    EXPECT_EQ(dll.FailedCount(), 1);
    const std::string file = FakeBridgeDir("full") + "/GeoBridge2.so";
    ASSERT_TRUE(dll.Open(file));
    // A successful Open starts the counting afresh, so the failed lookup from before is gone.
    EXPECT_EQ(dll.ItemCount(), 0);
    EXPECT_NE(dll.GetProc("_TestShape_02_Value"), nullptr);
    // An alias maps the name asked for to the name that is looked up, so "Value" now finds the
    // full export.
    dll.Aliases()["Value"] = "_TestShape_02_Value";
    EXPECT_NE(dll.GetProc("Value"), nullptr);
    // A second Open is refused and leaves the library that is already open in place.
    EXPECT_FALSE(dll.Open(file));
    EXPECT_TRUE(dll.Loaded());
    OcdSysFinalize();
}

// A program built without -fPIC, as this test is, holds its own copy of std::cout; a kernel
// library bound to its own symbols first would write to libstdc++'s original, which nobody
// constructed (the kernel's message printer crashed at exit so). Such a program keeps the
// process-wide order.
TEST(OcdLoading, KernelLibrariesKeepTheProgramsSymbolsWhereTheProgramCopiedLibraryData) {
    // RTLD_NOLOAD gives a handle only if the runtime is already in the process, so no second one
    // is brought in. The handle still counts as a reference, which is why dlclose follows.
    void* runtime = dlopen("libstdc++.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(runtime, nullptr);
    // The lookup through the handle finds the runtime's own cout, while &std::cout is the one this
    // program uses. Different addresses mean that the program holds a copy. The string is the
    // mangled name of std::cout.
    const bool copied = dlsym(runtime, "_ZSt4cout") != static_cast<void*>(&std::cout);
    dlclose(runtime);
    ASSERT_TRUE(copied) << "this test program is expected to copy std::cout";
    EXPECT_EQ(TOcdDLL::OwnSymbolsFirst(), 0);
}
