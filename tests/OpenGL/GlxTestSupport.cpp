// Helpers of the glx tests.
#include "GlxTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "OpenUtils.h"

std::string HexBytes(const TMemoryStream& S) {
    std::string s;
    // Two hex digits and the terminating zero need three characters, so nothing is cut off.
    char buf[4];
    for (std::uint8_t b : S.Data()) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        // The blank goes before every byte but the first, so the text has no blank at its end and
        // can be compared directly.
        s += (s.empty() ? "" : " ") + std::string(buf);
    }
    return s;
}

std::unique_ptr<TOpenBinaryDirect> RecordCalls(const std::function<void()>& Calls) {
    auto r = std::make_unique<TOpenBinaryDirect>(0);
    r->CompileBegin();
    try {
        Calls();
    } catch (...) {
        // The recording mode is global and does not nest. Left on after an exception, it would
        // make the next CompileBegin() raise.
        r->CompileEnd();
        throw;
    }
    r->CompileEnd();
    return r;
}

std::string RecordedHex(const std::function<void()>& Calls) {
    return HexBytes(RecordCalls(Calls)->Data());
}

// Writes the bytes straight into the stream without CompileBegin(), so that malformed code can be
// built for the player as well.
std::unique_ptr<TOpenBinaryDirect> RecordFromHex(const std::string& Hex) {
    auto r = std::make_unique<TOpenBinaryDirect>(0);
    std::istringstream in(Hex);
    std::string b;
    while (in >> b) {
        std::uint8_t v = static_cast<std::uint8_t>(std::strtoul(b.c_str(), nullptr, 16));
        r->Data().WriteBuffer(&v, 1);
    }
    return r;
}

namespace {
// The call name and its numbers.
void SplitLine(const std::string& L, std::string& Name, std::vector<double>& Nums) {
    std::size_t p = L.find('(');
    Name = L.substr(0, p);
    Nums.clear();
    if (p == std::string::npos) {
        return;
    }
    std::string rest = L.substr(p + 1);
    std::istringstream in(rest);
    std::string tok;
    while (std::getline(in, tok, ',')) {
        char* end = nullptr;
        // strtod stops at the first character that is not part of a number, so "3)" still gives 3.
        double v = std::strtod(tok.c_str(), &end);
        // Tokens without a number are dropped: "glxSetLineParams(1,lmDotted)" yields the name and
        // the single value 1, and the line mode is not compared.
        if (end != tok.c_str()) {
            Nums.push_back(v);
        }
    }
}
} // namespace

testing::AssertionResult SameTrace(const std::vector<std::string>& A,
                                   const std::vector<std::string>& B, double Eps) {
    if (A.size() != B.size()) {
        return testing::AssertionFailure() << A.size() << " calls against " << B.size();
    }
    for (std::size_t i = 0; i < A.size(); ++i) {
        std::string na, nb;
        std::vector<double> va, vb;
        SplitLine(A[i], na, va);
        SplitLine(B[i], nb, vb);
        // The equal sizes checked here are what allows vb to be indexed along with va below.
        bool same = na == nb && va.size() == vb.size();
        for (std::size_t k = 0; same && k < va.size(); ++k) {
            same = std::fabs(va[k] - vb[k]) <= Eps;
        }
        if (!same) {
            return testing::AssertionFailure() << "call " << i << ": " << A[i] << " / " << B[i];
        }
    }
    return testing::AssertionSuccess();
}

void TGlxTest::SetUp() {
    GlxResetState();
    OpenUtilsInitialize();
    TDrawKernel::ActivateKernel(&K);
    // Cleared after the activation, so each test begins with an empty trace.
    K.Clear();
}

void TGlxTest::TearDown() {
    // A failed test may leave a recording open; it is closed before the kernel is taken away.
    if (IsGlxRecording()) {
        GlxEndRecording();
    }
    TDrawKernel::DeactivateKernel();
    GlxResetState();
    OpenUtilsInitialize();
}
