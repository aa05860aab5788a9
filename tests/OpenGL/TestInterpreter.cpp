// The logging interpreter of the tests.
#include "TestInterpreter.h"

#include "SysWin.h"

// Records interpreter calls as text in Log, so that a test can compare them with expected lines.
// The sphere and tube grid overrides log first and then run the kernel's version; the line, macro,
// comment and not-implemented overrides stop at the log. This method sorts drawing modes into
// point, line and face sets, which GroupsText and Summary turn back into text. Nothing here
// empties Log, so a reused interpreter adds to its earlier lines.
TOpenInterpreterListClass TTestInterpreter::ListClassForMode() {
    if (Mode() == GLPrim::Points) {
        return oicPoints;
    }
    // GL numbers points 0, the line kinds 1 to 3 and the face kinds 4 to 9, so range checks
    // suffice; modes above Polygon get oicNone.
    if (Mode() <= GLPrim::LineStrip) {
        return oicLines;
    }
    return Mode() <= GLPrim::Polygon ? oicFaces : oicNone;
}

void TTestInterpreter::NotImplemented(const std::string& S, TVarRecs Args) {
    Log.push_back("NotImplemented(" + SafeFormat(S, Args) + ")");
}

void TTestInterpreter::glxComment(const std::string& S) {
    Log.push_back("glxComment(" + S + ")");
}

void TTestInterpreter::glxSphere(double Radius, std::int32_t Slices) {
    Log.push_back(SafeFormat("glxSphere(%g,%d)", {Radius, Slices}));
    TOpenInterpreterKernel::glxSphere(Radius, Slices);
}

void TTestInterpreter::glxSphereGrid(double Radius, std::int32_t Slices) {
    Log.push_back(SafeFormat("glxSphereGrid(%g,%d)", {Radius, Slices}));
    TOpenInterpreterKernel::glxSphereGrid(Radius, Slices);
}

void TTestInterpreter::glxTubeGrid(float BaseRadius, float TopRadius, float Height,
                                   std::int32_t Slices) {
    Log.push_back(SafeFormat("glxTubeGrid(%g,%g,%g,%d)", {BaseRadius, TopRadius, Height, Slices}));
    TOpenInterpreterKernel::glxTubeGrid(BaseRadius, TopRadius, Height, Slices);
}

void TTestInterpreter::glxLineBegin(std::uint32_t _Mode, double _Width, TLineMode _Pattern) {
    Log.push_back(SafeFormat("glxLineBegin(%d,%g,%s)",
                             {static_cast<int>(_Mode), _Width, TEnum<TLineMode>::Name(_Pattern)}));
}

void TTestInterpreter::glxLineEnd() {
    Log.push_back("glxLineEnd");
}

void TTestInterpreter::glxCallMacro(std::int32_t I) {
    Log.push_back(SafeFormat("glxCallMacro(%d)", {I}));
}

std::string TTestInterpreter::GroupsText(TSysIndexedVectors& V) {
    std::string s;
    bool first = true;
    for (std::int32_t i = 0; i < V.ICount(); ++i) {
        const std::int32_t idx = V.GetIValues(i);
        // A negative index closes a group: indices 0, 1, -1, 2 give "v0, v1 | v2" for the stored
        // texts v0 to v2.
        if (idx < 0) {
            s += " |";
            first = true;
            continue;
        }
        s += (first ? (s.empty() ? "" : " ") : ", ") + V.GetVValues(idx);
        first = false;
    }
    return s;
}

std::string TTestInterpreter::LogText() const {
    std::string s;
    for (const std::string& l : Log) {
        s += (s.empty() ? "" : "\n") + l;
    }
    return s;
}

std::string TTestInterpreter::Summary() {
    std::string s = LogText();
    auto line = [&](const std::string& L) { s += (s.empty() ? "" : "\n") + L; };
    for (const auto& p : PList()) {
        const auto& sp = static_cast<const TOpenInterpreterSphere&>(*p);
        line(SafeFormat("S: %s r %g", {TSysIndexedVectors::KeyText(sp.Center()), sp.Radius()}));
    }
    // Indexed by the enum value, so oicPoints, oicLines and oicFaces have to be 1, 2 and 3; the
    // loop skips slot 0.
    const char* tags[] = {"", "P: ", "L: ", "F: "};
    for (TOpenInterpreterListClass c : {oicPoints, oicLines, oicFaces}) {
        std::string g = Groups(c);
        if (!g.empty()) {
            line(tags[c] + g);
        }
    }
    return s;
}
