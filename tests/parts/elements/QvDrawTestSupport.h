// The drawing fixture of the element tests: a trace kernel made current, the glx state and
// the program-wide drawing state fresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GlxTestSupport.h"
#include "QvBase.h"
#include "TestAppFolders.h"

// The lines of Part appear in Whole, in one piece.
testing::AssertionResult ContainsTrace(const std::vector<std::string>& Whole,
                                       const std::vector<std::string>& Part);

class TQvDrawTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The kernel's log of Calls drawn directly.
    std::vector<std::string> Traced(const std::function<void()>& Calls);
    // Resources and data folders, for the look-ups of user visuals.
    TTestAppFolders Folders{"Qv-Tessaro-Elements"};
    TTraceDrawKernel K;
};
