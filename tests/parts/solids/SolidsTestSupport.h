// Drawing checks of the part shapes: a trace kernel made current around each test, and the
// trace cut down to the calls that shape a part (frames, tubes, spheres, primitives, texts).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TraceDrawKernel.h"

// "push", "pop", "T x y z", "R a x y z", "S x y z", "tube r1 r2 h", "grid r1 r2 h",
// "sphere r", "prim<mode>:<vertices>" and "text <s>"; the primitives a tube, grid or sphere
// expands into are left out, as are colours, normals and modes.
std::vector<std::string> ShapeCalls(const std::vector<std::string>& Trace);
std::string JoinCalls(const std::vector<std::string>& Calls);

// The calls equal Expected, each number within 1e-4.
testing::AssertionResult DrawsCalls(const std::vector<std::string>& Actual,
                                    const std::vector<std::string>& Expected);

class TSolidsDrawTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The shape calls of Draw in direct mode.
    std::vector<std::string> Calls(const std::function<void()>& Draw);
    // The shape calls of Draw recorded as byte code and played back on the trace kernel.
    std::vector<std::string> RecordedCalls(const std::function<void()>& Draw);
    // The byte count Draw records.
    std::size_t RecordedBytes(const std::function<void()>& Draw);
    TTraceDrawKernel K;
};
