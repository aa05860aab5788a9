// Test helpers of the kernel bridge core: a wrapper class over the test bridges' made-up
// class, fixture program trees, and program starts in a child process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeBridge.h"
#include "QvTestSupport.h"
#include "ocd.kernel.h"

// Folders of the fake bridge libraries: "full" (GeoBridge1..6), "lacking" (a GeoBridge3
// without "_TestShape_03_Gone") and "kernel" (a private kernel toolkit).
std::string FakeBridgeDir(const std::string& set);

// A wrapper of the test bridges' class TestShape (an int32_t in the library), written as
// the wrapper classes of the program are.
class TTestShape : public TOpenCascadeObject {
    QV_CLASS(TTestShape, TOpenCascadeObject)
public:
    struct TEntries {
        TOcdEntry<TestShape_00_FreeHandle_fn> FreeHandle;
        TOcdEntry<TestShape_01_CreateHandle_fn> Create01;
        TOcdEntry<TestShape_02_Value_fn> Value02;
        TOcdEntry<TestShape_03_Gone_fn> Gone03;
        TOcdEntry<TestShape_04_ThrowStd_fn> ThrowStd04;
        TOcdEntry<TestShape_05_ThrowPlain_fn> ThrowPlain05;
        TOcdEntry<TestShape_06_ThrowFailure_fn> ThrowFailure06;
        TOcdEntry<TestShape_07_Add_fn> Add07;
    };
    static TEntries E;

    TTestShape() = default;
    explicit TTestShape(int32_t value) { CreateInstance(E.Create01(value), true); }
    int32_t Value() const { return E.Value02(CppPtr()); }
    int32_t Add(const TTestShape* other) const { return E.Add07(CppPtr(), other); }
    void Gone() { E.Gone03(CppPtr()); }
    static void FreeHandle(uintptr_t p) { E.FreeHandle(p); }

    // The binder, from library 3 of the library set.
    static void Bind();
    // The same entries straight from an opened library, without the library set.
    static void BindFrom(void* lib);

protected:
    TOcdReleaseProc ReleaseProc() const override { return &FreeHandle; }
};

// A program folder in a fresh tree; Dev marks it as a developer's build folder.
struct TOcdTree {
    explicit TOcdTree(const std::string& binRelative = "bin", bool dev = false);
    // Links GeoBridge<n>.so for each of Numbers from a fake set into Folder.
    void LinkBridges(const std::string& folder, const std::string& set,
                     const std::vector<int>& numbers) const;
    TTempFolder Root;
    std::string Bin;
};

// What a start in a child process reported: key=value lines in report order.
struct TChildReport {
    std::vector<std::pair<std::string, std::string>> Lines;
    std::vector<std::string> Values(const std::string& key) const;
    std::string Value(const std::string& key) const; // the first, or "" when none
    void Add(const std::string& key, const std::string& value) { Lines.emplace_back(key, value); }
};

// Starts the framework's run-mode decision and the kernel bridge core for the program
// folder Bin in a child process, runs After there and reports: "log" (start-up log lines),
// "error" (environment errors), "failed" (libraries not loaded), "bridge" (bridge folder),
// "kernel" (kernel folder), "path" (library search list), "items" and "missing" (totals),
// then what After added. An exception in the child is reported as "exception".
TChildReport StartInChild(const std::string& bin,
                          const std::function<void(TChildReport&)>& after = nullptr);
