// Drawing checks of the part shapes: a trace kernel made current around each test, and the
// trace cut down to the calls that shape a part (frames, tubes, spheres, primitives, texts).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GlxTestSupport.h"

// "push", "pop", "T x y z", "R a x y z", "S x y z", "tube r1 r2 h", "grid r1 r2 h",
// "sphere r", "prim<mode>:<vertices>" and "text <s>"; the primitives a tube, grid or sphere
// expands into are left out, as are colours, normals and modes.
std::vector<std::string> ShapeCalls(const std::vector<std::string>& Trace);
std::string JoinCalls(const std::vector<std::string>& Calls);

// The lines equal Expected, words alike and each number within 1e-3 (the record's texts
// round).
testing::AssertionResult DrawsCalls(const std::vector<std::string>& Actual,
                                    const std::vector<std::string>& Expected);

class TSolidsDrawTest : public TGlxTest {
protected:
    // The shape calls of Draw in direct mode.
    std::vector<std::string> Calls(const std::function<void()>& Draw);
    // The shape calls of Draw recorded as byte code and played back on the trace kernel.
    std::vector<std::string> RecordedCalls(const std::function<void()>& Draw);
    // The byte code Draw records, one call a line ("obglxTube 5 5 8").
    std::vector<std::string> Recorded(const std::function<void()>& Draw);
};

// A recipe written in the notation of the shapes, as the byte code it records with the edges
// pass off: cyl, cone, box, up, move and the rest.
class TRecipe {
public:
    std::vector<std::string> L;
    TRecipe& Add(const std::string& Line);
    TRecipe& Add(const TRecipe& R);
    TRecipe& Push() { return Add("obglPushMatrix"); }
    TRecipe& Pop() { return Add("obglPopMatrix"); }
    TRecipe& Up(double H) { return Move(0, 0, H); }
    TRecipe& Move(double X, double Y, double Z);
    TRecipe& Rot(double A, double X, double Y, double Z);
    TRecipe& Tube(double R1, double R2, double H);
    TRecipe& Hollow(double DoB, double DiB, double DoT, double DiT, double H);
    TRecipe& Cyl(double D, double H) { return Hollow(D, 0, D, 0, H); }
    TRecipe& Cone(double D1, double D2, double H) { return Tube(D1 / 2, D2 / 2, H); }
    TRecipe& Box(double L, double B, double H);
    TRecipe& Sphere(double D);
    // Runs Inner between a push and a pop.
    TRecipe& Pushed(const std::function<void(TRecipe&)>& Inner);
};
std::string Num(double V);

class TQvElement;
// The key=value lines an element writes into its project-file section "Qv-0001".
std::vector<std::string> WrittenSection(TQvElement& E);
