// Helpers of the glx tests: a trace kernel made current around each test, byte-code records
// as hex text, and traces compared number by number.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "TraceDrawKernel.h"

// "01 04": the bytes of a stream.
std::string HexBytes(const TMemoryStream& S);
// A record made by Calls between CompileBegin and CompileEnd.
std::unique_ptr<TOpenBinaryDirect> RecordCalls(const std::function<void()>& Calls);
std::string RecordedHex(const std::function<void()>& Calls);
// A record holding exactly the given bytes ("03 7C 00").
std::unique_ptr<TOpenBinaryDirect> RecordFromHex(const std::string& Hex);
// The same calls with the same numbers within Eps.
testing::AssertionResult SameTrace(const std::vector<std::string>& A,
                                   const std::vector<std::string>& B, double Eps);

class TGlxTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TTraceDrawKernel K;
};
