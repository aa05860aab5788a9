// Test helpers of the wrapper units: the real bridge libraries, opened and bound once for the
// whole test run as the program does at start.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ocd.exception.h"

// True when the libraries of the wrapper units were opened and every entry was bound.
bool OcdWrappersReady();

// Succeeds when Call raises an exception of the class E.
template <class E, class F> testing::AssertionResult RaisesKind(F&& call) {
    // Nested, so that E may be Exception itself without a handler that can never be reached.
    try {
        try {
            call();
        } catch (const E&) {
            return testing::AssertionSuccess();
        }
    } catch (const Exception& e) {
        return testing::AssertionFailure() << "raised " << e.ClassName() << ": " << e.what();
    } catch (...) {
        return testing::AssertionFailure() << "raised something else";
    }
    return testing::AssertionFailure() << "raised nothing";
}

// The heap in use, for checks that repeated calls leave nothing behind; -1 when the
// allocator does not tell (under a sanitizer, whose leak check covers it at exit).
long long HeapInUse();
