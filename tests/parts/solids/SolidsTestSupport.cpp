// Drawing checks of the part shapes.
#include "SolidsTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "QvBase.h"
#include "RtlClasses.h"
#include "SysIniFile.h"

namespace {
// Turns what a shape draws into short text lines and compares two such lists. TSolidsDrawTest runs
// a drawing directly or through a recording and hands the trace lines in K to ShapeCalls, which
// keeps what shapes the part. Recorded returns the recorded byte code instead, in the notation
// that TRecipe builds line by line. DrawsCalls compares either kind of list, word by word and
// number by number.
bool StartsWith(const std::string& S, const char* P) {
    return S.rfind(P, 0) == 0;
}

// "glTranslatef(1,2,3)" as "T 1 2 3"; Keep counts the leading numbers kept.
std::string Short(const std::string& Name, const std::string& Line, int Keep) {
    const std::size_t a = Line.find('('), b = Line.rfind(')');
    std::string args = Line.substr(a + 1, b - a - 1);
    std::istringstream in(args);
    std::string tok, res = Name;
    // Arguments after the first Keep are dropped; a line with fewer yields just those it has.
    for (int i = 0; i < Keep && std::getline(in, tok, ','); ++i) {
        res += " " + tok;
    }
    return res;
}

// A z scale of 0, as in glScalef(2,2,0), is how ShapeCalls recognises a text frame. The length
// test keeps the unsigned subtraction from wrapping.
bool EndsWithZeroScale(const std::string& L) {
    return L.size() > 3 && L.compare(L.size() - 3, 3, ",0)") == 0;
}

// "text x y z ax ay az ox oy oz size" from the frame's calls, which it takes off Res.
std::string TextToken(std::vector<std::string>& Res, const std::string& Size) {
    auto nums = [](const std::string& S, int From, int Count) {
        std::istringstream in(S);
        std::string w, out;
        for (int i = 0; in >> w; ++i) {
            if (i >= From && i < From + Count) {
                out += " " + w;
            }
        }
        return out;
    };
    // Push, position, three turns and offset lie at n-6 to n-1, so the caller has to make sure
    // that Res holds six entries.
    const std::size_t n = Res.size();
    std::string t = "text" + nums(Res[n - 5], 1, 3);
    // The turns are read backwards: the last one issued, at n-2, gives ax and the first, at n-4,
    // gives az. Word 1 is the angle; the axis is left out.
    t += nums(Res[n - 2], 1, 1) + nums(Res[n - 3], 1, 1) + nums(Res[n - 4], 1, 1);
    t += nums(Res[n - 1], 1, 3) + nums(Size, 1, 1);
    // The frame's push goes too. Its pop is swallowed by skipDepth in ShapeCalls, so pushes and
    // pops in the result stay balanced.
    Res.resize(n - 6);
    return t;
}

// Puts # where a number stood and keeps its value apart: "T 1 2 3" gives the words T # # # and the
// numbers 1, 2, 3.
void SplitNumbers(const std::string& S, std::vector<std::string>& Words,
                  std::vector<double>& Nums) {
    std::istringstream in(S);
    std::string w;
    while (in >> w) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        // The whole word must be a number. "prim7:4" stays a word and so has to match exactly,
        // vertex count included.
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
    int skipDepth = 0; // inside a text frame
    for (const std::string& l : Trace) {
        if (StartsWith(l, "glBegin(")) {
            vertices = 0;
            // Cuts out what stands between the brackets: "glBegin(7)" has 10 characters, so one is
            // taken from position 8.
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
        if (skipDepth > 0) {
            // The frame's own push counts as depth 1, so the pop that brings the depth back to 0
            // is still skipped.
            skipDepth += StartsWith(l, "glPushMatrix") ? 1 : StartsWith(l, "glPopMatrix") ? -1 : 0;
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
        } else if (StartsWith(l, "glScalef") && EndsWithZeroScale(l) && res.size() >= 6) {
            // A text frame: push, position, three turns, offset, then the size.
            res.push_back(TextToken(res, Short("S", l, 1)));
            skipDepth = 1;
            continue;
        } else if (StartsWith(l, "glScalef")) {
            s = Short("S", l, 3);
        } else if (StartsWith(l, "glxTubeGrid")) {
            // Has to be tested before glxTube, which is a prefix of this name and would catch the
            // line.
            s = Short("grid", l, 3);
        } else if (StartsWith(l, "glxTube")) {
            s = Short("tube", l, 3);
        } else if (StartsWith(l, "glxSphere")) {
            s = Short("sphere", l, 1);
        } else if (StartsWith(l, "glxDrawText2D")) {
            s = "text";
        } else {
            // Skipped calls leave expansion as it is, so a colour or normal may stand between a
            // tube and its primitives.
            continue;
        }
        // Holds until the next kept call: primitives right after a tube count as its own, those
        // after a following push or move are listed.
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
        return testing::AssertionFailure() << Why << "\n  actual:   " << JoinCalls(Actual)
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
        // Testing same first keeps k inside both lists, since unequal counts have already made it
        // false.
        for (std::size_t k = 0; same && k < na.size(); ++k) {
            same = std::fabs(na[k] - ne[k]) <= 1e-3;
        }
        if (!same) {
            return fail("call " + std::to_string(i) + ": " + Actual[i] + " / " + Expected[i]);
        }
    }
    return testing::AssertionSuccess();
}

std::vector<std::string> TSolidsDrawTest::Calls(const std::function<void()>& Draw) {
    K.Clear();
    Draw();
    return ShapeCalls(K.Lines);
}

std::vector<std::string> TSolidsDrawTest::RecordedCalls(const std::function<void()>& Draw) {
    auto r = RecordCalls(Draw);
    // Cleared after recording, so that the trace holds the playback alone.
    K.Clear();
    r->Draw();
    return ShapeCalls(K.Lines);
}

std::vector<std::string> TSolidsDrawTest::Recorded(const std::function<void()>& Draw) {
    auto r = RecordCalls(Draw);
    TStringList sl;
    r->Dump(sl);
    std::vector<std::string> res;
    for (int i = 0; i < sl.Count(); ++i) {
        res.push_back(sl[i]);
    }
    return res;
}

std::string Num(double V) {
    std::ostringstream o;
    // Ten significant digits without trailing zeros: 5.0 becomes "5" and 2.5 stays "2.5".
    o.precision(10);
    o << V;
    return o.str();
}

TRecipe& TRecipe::Add(const std::string& Line) {
    L.push_back(Line);
    return *this;
}

TRecipe& TRecipe::Add(const TRecipe& R) {
    L.insert(L.end(), R.L.begin(), R.L.end());
    return *this;
}

TRecipe& TRecipe::Move(double X, double Y, double Z) {
    return Add("obglTranslate3 " + Num(X) + " " + Num(Y) + " " + Num(Z));
}

TRecipe& TRecipe::Rot(double A, double X, double Y, double Z) {
    return Add("obglRotate3 " + Num(A) + " " + Num(X) + " " + Num(Y) + " " + Num(Z));
}

TRecipe& TRecipe::Tube(double R1, double R2, double H) {
    return Add("obglxTube " + Num(R1) + " " + Num(R2) + " " + Num(H));
}

TRecipe& TRecipe::Hollow(double DoB, double DiB, double DoT, double DiT, double H) {
    Push();
    if (H < 0) {
        // A negative height moves the start down and then builds upwards, so H = -8 fills the
        // space from -8 to 0. The outer push keeps this move from reaching later shapes.
        Up(H);
        H = -H;
    }
    Push().Tube(DoB / 2, DoT / 2, H);
    if (DiB > 0) {
        Tube(DiB / 2, DiT / 2, H);
    }
    // Tubes of height 0 form the flat ends. Without a bore they run to radius 0 and close the end:
    // Cyl(10, 8) gives tube 5 5 8, tube 5 0 0, a move up by 8 and tube 5 0 0, inside two pushes.
    Tube(DoB / 2, DiB / 2, 0).Up(H).Tube(DoT / 2, DiT / 2, 0).Pop();
    return Pop();
}

TRecipe& TRecipe::Box(double L_, double B, double H) {
    // The scale stays between push and pop, or it would stretch the shapes that follow.
    return Push()
        .Add("obglScale3 " + Num(L_) + " " + Num(B) + " " + Num(H))
        .Add("obglxCubeFaces")
        .Pop();
}

TRecipe& TRecipe::Sphere(double D) {
    return Add("obglxKugel " + Num(D / 2));
}

TRecipe& TRecipe::Pushed(const std::function<void(TRecipe&)>& Inner) {
    Push();
    Inner(*this);
    return Pop();
}

std::vector<std::string> WrittenSection(TQvElement& E) {
    TSysIniFile ini;
    // Numbering starts from 0, to go with the section Qv-0001 that is read back below.
    int n = 0;
    E.WriteQVX(ini, n);
    TStringList l;
    ini.ReadSectionValues("Qv-0001", l);
    std::vector<std::string> res;
    for (int i = 0; i < l.Count(); ++i) {
        res.push_back(l[i]);
    }
    return res;
}
