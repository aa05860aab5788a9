// Drawing checks of the part shapes.
#include "SolidsTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"

namespace {
bool StartsWith(const std::string& S, const char* P) {
    return S.rfind(P, 0) == 0;
}

// "glTranslatef(1,2,3)" as "T 1 2 3"; Keep counts the leading numbers kept.
std::string Short(const std::string& Name, const std::string& Line, int Keep) {
    const std::size_t a = Line.find('('), b = Line.rfind(')');
    std::string args = Line.substr(a + 1, b - a - 1);
    std::istringstream in(args);
    std::string tok, res = Name;
    for (int i = 0; i < Keep && std::getline(in, tok, ','); ++i) {
        res += " " + tok;
    }
    return res;
}

void SplitNumbers(const std::string& S, std::vector<std::string>& Words, std::vector<double>& Nums) {
    std::istringstream in(S);
    std::string w;
    while (in >> w) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (end != w.c_str() && *end == 0) {
            Nums.push_back(v);
            Words.push_back("#");
        } else {
            Words.push_back(w);
        }
    }
}
} // namespace

std::vector<std::string> ShapeCalls(const std::vector<std::string>& Trace) {
    std::vector<std::string> res;
    bool expansion = false; // primitives of a tube, grid or sphere follow
    int vertices = -1;
    std::string mode;
    for (const std::string& l : Trace) {
        if (StartsWith(l, "glBegin(")) {
            vertices = 0;
            mode = l.substr(8, l.size() - 9);
            continue;
        }
        if (vertices >= 0) {
            if (StartsWith(l, "glVertex3f")) {
                ++vertices;
            } else if (StartsWith(l, "glEnd")) {
                if (!expansion) {
                    res.push_back("prim" + mode + ":" + std::to_string(vertices));
                }
                vertices = -1;
            }
            continue;
        }
        std::string s;
        if (StartsWith(l, "glPushMatrix")) {
            s = "push";
        } else if (StartsWith(l, "glPopMatrix")) {
            s = "pop";
        } else if (StartsWith(l, "glTranslatef")) {
            s = Short("T", l, 3);
        } else if (StartsWith(l, "glRotatef")) {
            s = Short("R", l, 4);
        } else if (StartsWith(l, "glScalef")) {
            s = Short("S", l, 3);
        } else if (StartsWith(l, "glxTubeGrid")) {
            s = Short("grid", l, 3);
        } else if (StartsWith(l, "glxTube")) {
            s = Short("tube", l, 3);
        } else if (StartsWith(l, "glxSphere")) {
            s = Short("sphere", l, 1);
        } else if (StartsWith(l, "glxDrawText2D")) {
            s = "text";
        } else {
            continue;
        }
        expansion = StartsWith(s, "tube") || StartsWith(s, "grid") || StartsWith(s, "sphere");
        res.push_back(s);
    }
    return res;
}

std::string JoinCalls(const std::vector<std::string>& Calls) {
    std::string s;
    for (const std::string& c : Calls) {
        s += (s.empty() ? "" : "; ") + c;
    }
    return s;
}

testing::AssertionResult DrawsCalls(const std::vector<std::string>& Actual,
                                    const std::vector<std::string>& Expected) {
    auto fail = [&](const std::string& Why) {
        return testing::AssertionFailure()
               << Why << "\n  actual:   " << JoinCalls(Actual)
               << "\n  expected: " << JoinCalls(Expected);
    };
    if (Actual.size() != Expected.size()) {
        return fail(std::to_string(Actual.size()) + " calls against " +
                    std::to_string(Expected.size()));
    }
    for (std::size_t i = 0; i < Actual.size(); ++i) {
        std::vector<std::string> wa, we;
        std::vector<double> na, ne;
        SplitNumbers(Actual[i], wa, na);
        SplitNumbers(Expected[i], we, ne);
        bool same = wa == we && na.size() == ne.size();
        for (std::size_t k = 0; same && k < na.size(); ++k) {
            same = std::fabs(na[k] - ne[k]) <= 1e-4;
        }
        if (!same) {
            return fail("call " + std::to_string(i) + ": " + Actual[i] + " / " + Expected[i]);
        }
    }
    return testing::AssertionSuccess();
}

void TSolidsDrawTest::SetUp() {
    GlxResetState();
    OpenUtilsInitialize();
    TDrawKernel::ActivateKernel(&K);
    K.Clear();
}

void TSolidsDrawTest::TearDown() {
    if (IsGlxRecording()) {
        GlxEndRecording();
    }
    TDrawKernel::DeactivateKernel();
    GlxResetState();
    OpenUtilsInitialize();
}

std::vector<std::string> TSolidsDrawTest::Calls(const std::function<void()>& Draw) {
    K.Clear();
    Draw();
    return ShapeCalls(K.Lines);
}

namespace {
std::unique_ptr<TOpenBinaryDirect> Record(const std::function<void()>& Draw) {
    auto r = std::make_unique<TOpenBinaryDirect>(0);
    r->CompileBegin();
    try {
        Draw();
    } catch (...) {
        r->CompileEnd();
        throw;
    }
    r->CompileEnd();
    return r;
}
} // namespace

std::vector<std::string> TSolidsDrawTest::RecordedCalls(const std::function<void()>& Draw) {
    auto r = Record(Draw);
    K.Clear();
    r->Draw();
    return ShapeCalls(K.Lines);
}

std::size_t TSolidsDrawTest::RecordedBytes(const std::function<void()>& Draw) {
    return Record(Draw)->Data().Data().size();
}
