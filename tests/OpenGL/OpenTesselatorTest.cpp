// Tests of the GLU tessellation kernels and their handle pool.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "OpenTesselator.h"
#include "SysBase.h"
#include "SysGeom2D.h"

namespace {
// Feeds small loops to the tessellation kernels and checks the delivered loops or triangles, the
// input and output lengths and the state a run leaves behind. Points go in one at a time, Next
// closes a loop, and Execute delivers each result through the fixture's handler. The kernels pass
// plain TObject pointers through to the results, so the fixture owns the vertices and must outlive
// the kernels that use them. Kernels of one class compete for a single pooled handle, taken at the
// first Add or SetNormal and given back by Execute or Clear; several tests therefore run two
// kernels in turn.
struct TVtx : TObject {
    explicit TVtx(const TVector2D& P) : P(P) {}
    TVector2D P;
};

// Vertices, results and the three handlers of a kernel under test.
struct TTessFixture {
    // Held by pointer so that a growing vector moves only the owners; the raw pointers that New
    // has handed to a kernel stay valid.
    std::vector<std::unique_ptr<TVtx>> Vertices;
    std::vector<std::unique_ptr<TOpenTessResult>> Results;

    TVtx* New(const TVector2D& P) {
        Vertices.push_back(std::make_unique<TVtx>(P));
        return Vertices.back().get();
    }
    TOpenTessResultEvent OnResult() {
        // Moving out of the reference takes the result away from the kernel, so it can still be
        // examined after Execute has returned.
        return [this](std::unique_ptr<TOpenTessResult>& R) { Results.push_back(std::move(R)); };
    }
    TOpenTessVertexEvent OnVertex() {
        // The cast holds only because the tests feed nothing but TVtx objects, and the new-vertex
        // handler creates the same type.
        return [](TObject* O) { return static_cast<TVtx*>(O)->P; };
    }
    TOpenTessNewVertexEvent OnNewVertex() {
        // Places a new vertex at the weighted sum of its sources. Where the edges (2,0)-(2,2) and
        // (1,1)-(3,1) cross, four weights of 0.25 give x = (2+2+1+3)/4 = 2 and y = (0+2+1+1)/4 =
        // 1. The vertex goes through New, so the fixture owns it like the ones that were fed.
        return [this](const TEdgeIndex4& E, const TEdgeWeight4& W, TObject*& NewVertex) {
            TVector2D p{0, 0};
            for (int i = 0; i < 4; ++i) {
                // A new vertex can have fewer than four sources; the unused slots are null and
                // must not be read.
                if (E[i]) {
                    p[0] += W[i] * static_cast<TVtx*>(E[i])->P[0];
                    p[1] += W[i] * static_cast<TVtx*>(E[i])->P[1];
                }
            }
            NewVertex = New(p);
        };
    }
    // Runs counter-clockwise when X1 < X2 and Y1 < Y2. Swapping just one pair of coordinates
    // reverses the direction, which is how a hole is fed.
    void AddSquare(TOpenTesselatorKernel& K, double X1, double Y1, double X2, double Y2) {
        for (const TVector2D& p :
             {TVector2D{X1, Y1}, TVector2D{X2, Y1}, TVector2D{X2, Y2}, TVector2D{X1, Y2}}) {
            K.Add(p, New(p));
        }
        K.Next();
    }
    // Twice the signed area of result I (counter-clockwise positive).
    double SignedArea2(int I) const {
        const auto& items = Results[static_cast<std::size_t>(I)]->Items;
        double a = 0;
        for (std::size_t j = 0; j < items.size(); ++j) {
            const TVector2D& p = static_cast<TVtx*>(items[j])->P;
            // The modulo pairs the last point with the first, so the closing edge is included.
            const TVector2D& q = static_cast<TVtx*>(items[(j + 1) % items.size()])->P;
            // Sums the cross products of neighbouring points. The square from (0,0) to (1,1) gives
            // 0 + 1 + 1 + 0 = 2, twice its area.
            a += p[0] * q[1] - q[0] * p[1];
        }
        return a;
    }
};

// The handlers capture F by its address, so F has to be declared before the kernel and thereby
// destroyed after it.
template <class Kernel> std::unique_ptr<Kernel> MakeKernel(TTessFixture& F) {
    return std::make_unique<Kernel>(F.OnResult(), F.OnVertex(), F.OnNewVertex());
}

// Turns a raised assertion into its message so that a test can search the text. An exception of
// another type is not caught here and reaches the test.
std::string AssertionText(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const EAssertionFailed& e) {
        return e.Message();
    }
    return "";
}
} // namespace

TEST(OpenTesselator, KernelWithoutPointsDeliversNothingAndHoldsNoHandle) {
    TTessFixture f;
    auto k = MakeKernel<TOpenPolygonCalculator>(f);
    EXPECT_TRUE(k->Execute());
    EXPECT_EQ(k->Status(), otsNone);
    EXPECT_TRUE(f.Results.empty());
}

TEST(OpenTesselator, CalculatorUnitesOverlappingSquaresAndIntersectorKeepsTheOverlap) {
    TTessFixture f;
    auto calc = MakeKernel<TOpenPolygonCalculator>(f);
    f.AddSquare(*calc, 0, 0, 2, 2);
    f.AddSquare(*calc, 1, 1, 3, 3);
    ASSERT_TRUE(calc->Execute());
    EXPECT_EQ(calc->Status(), otsNone);
    ASSERT_EQ(f.Results.size(), 1u);
    EXPECT_EQ(f.Results[0]->ResType, GL_LINE_LOOP);
    // The corners (2,2) and (1,1) disappear inside the union and the crossings (2,1) and (1,2) are
    // added: 8 - 2 + 2 = 8.
    EXPECT_EQ(f.Results[0]->Count(), 8);
    // Union area: 4 + 4 less the shared 1 makes 7.
    EXPECT_NEAR(f.SignedArea2(0), 2 * 7, 1e-9);
    EXPECT_NEAR(calc->LenIn(), 16, 1e-9);
    EXPECT_NEAR(calc->LenOut(), 12, 1e-9);
    // Input of 8 + 8 = 16 against an outline of 12: the edges inside the other square are lost,
    // and a loss of length counts as a collision.
    EXPECT_TRUE(calc->Collision());

    f.Results.clear();
    // An intersector can be fed while calc still exists, because the limit of one handle applies
    // per class.
    auto inter = MakeKernel<TOpenPolygonIntersector>(f);
    f.AddSquare(*inter, 0, 0, 2, 2);
    f.AddSquare(*inter, 1, 1, 3, 3);
    ASSERT_TRUE(inter->Execute());
    ASSERT_EQ(f.Results.size(), 1u);
    EXPECT_EQ(f.Results[0]->Count(), 4);
    // The overlap is the unit square from (1,1) to (2,2), hence area 1 and perimeter 4.
    EXPECT_NEAR(f.SignedArea2(0), 2 * 1, 1e-9);
    EXPECT_NEAR(inter->LenOut(), 4, 1e-9);
}

TEST(OpenTesselator, HoleRunningTheOtherWayGivesTwoLoopsWithoutCollision) {
    TTessFixture f;
    auto calc = MakeKernel<TOpenPolygonCalculator>(f);
    f.AddSquare(*calc, 0, 0, 10, 10);
    f.AddSquare(*calc, 7, 3, 3, 7); // clockwise
    ASSERT_TRUE(calc->Execute());
    ASSERT_EQ(f.Results.size(), 2u);
    // The hole keeps its clockwise direction and counts negative, so the plain sum is outer minus
    // hole, whichever loop is delivered first.
    EXPECT_NEAR(f.SignedArea2(0) + f.SignedArea2(1), 2 * (100 - 16), 1e-9);
    // Both outlines survive whole, 40 + 16 = 56 on either side, so no length is lost.
    EXPECT_NEAR(calc->LenOut(), calc->LenIn(), 1e-9);
    EXPECT_FALSE(calc->Collision());
}

TEST(OpenTesselator, TriangleKernelFillsTheSquareAndHasNoOutputPerimeter) {
    TTessFixture f;
    // This kernel is built without the vertex handler that the outline kernels get.
    TOpenTesselator tess(f.OnResult(), f.OnNewVertex());
    f.AddSquare(tess, 0, 0, 2, 2);
    ASSERT_TRUE(tess.Execute());
    ASSERT_FALSE(f.Results.empty());
    for (const auto& r : f.Results) {
        // GLU is free to choose among the three triangle primitives, so the test accepts each of
        // them.
        EXPECT_TRUE(r->ResType == GL_TRIANGLES || r->ResType == GL_TRIANGLE_STRIP ||
                    r->ResType == GL_TRIANGLE_FAN)
            << int(r->ResType);
    }
    EXPECT_NEAR(tess.LenIn(), 8, 1e-9);
    EXPECT_EQ(tess.LenOut(), 0);
    // With triangles there is no output perimeter to compare with the input, so the query raises
    // an assertion instead of giving an answer.
    EXPECT_NE(AssertionText([&] { (void)tess.Collision(); }), "");
}

TEST(OpenTesselator, SecondKernelOfAClassFailsWhileTheFirstHoldsTheHandle) {
    TTessFixture f;
    auto first = MakeKernel<TOpenPolygonCalculator>(f);
    auto second = MakeKernel<TOpenPolygonCalculator>(f);
    // The handle is taken here and not by the constructor, which is why both kernels could be
    // created.
    first->Add(0, 0, f.New({0, 0}));
    const std::string msg = AssertionText([&] { second->Add(1, 1, f.New({1, 1})); });
    EXPECT_NE(msg.find("TOpenPolygonCalculator: nur ein Objekt pro Klasse erlaubt - id="),
              std::string::npos)
        << msg;
    EXPECT_NE(msg.find("wurde nicht freigegeben"), std::string::npos) << msg;
    // Clear drops the point already fed and gives the handle back without executing.
    first->Clear();
    // Given back, the handle serves the other kernel.
    f.AddSquare(*second, 0, 0, 1, 1);
    EXPECT_TRUE(second->Execute());
    EXPECT_EQ(f.Results.size(), 1u);
}

TEST(OpenTesselator, ExecuteWithNothingFedGivesTheHandleBack) {
    // A face with an empty outline still sets the normal before it executes.
    TTessFixture f;
    auto first = MakeKernel<TOpenPolygonCalculator>(f);
    auto second = MakeKernel<TOpenPolygonCalculator>(f);
    // Setting the normal is enough to take the handle, even though no point follows.
    first->SetNormal({0, 0, 1});
    first->Execute();
    EXPECT_EQ(first->Status(), otsNone);
    // This would raise the one-object-per-class assertion if Execute had kept the handle of the
    // empty polygon.
    EXPECT_EQ(AssertionText([&] { second->SetNormal({0, 0, 1}); }), "");
    f.AddSquare(*second, 0, 0, 1, 1);
    EXPECT_TRUE(second->Execute());
    EXPECT_EQ(f.Results.size(), 1u);
}

TEST(OpenTesselator, PoolRefusesAClassBeyondItsLimitAndForeignHandles) {
    TOpenTessHandles pool(4);
    for (const char* name : {"A", "B", "C", "D"}) {
        GLUtesselator* h = pool.CreateHandle(name);
        ASSERT_NE(h, nullptr);
        // The caller's pointer is set to null, but the class name keeps its place in the pool: the
        // count is still 4 afterwards, so a fifth name is refused although every handle was given
        // back by then.
        pool.FreeAndNilHandle(h);
        EXPECT_EQ(h, nullptr);
    }
    // Names are compared without regard to case.
    GLUtesselator* again = pool.CreateHandle("a");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(pool.Count(), 4);
    EXPECT_NE(AssertionText([&] {
                  pool.CreateHandle("E");
              }).find("Mehr als 4 TesselatorHandles angefordert"),
              std::string::npos);
    // Any non-null address that the pool did not hand out serves here.
    GLUtesselator* foreign = reinterpret_cast<GLUtesselator*>(&pool);
    EXPECT_NE(AssertionText([&] {
                  pool.FreeAndNilHandle(foreign);
              }).find("TOpenTessHandles.FreeAndNilHandle: ungültiges Handle"),
              std::string::npos);
}

TEST(OpenTesselator, ThrowingResultHandlerMakesExecuteFalseAndKeepsEarlierResults) {
    TTessFixture f;
    int calls = 0;
    TOpenPolygonCalculator calc(
        [&](std::unique_ptr<TOpenTessResult>& R) {
            if (++calls == 2) {
                throw std::runtime_error("Handler kaputt");
            }
            f.Results.push_back(std::move(R));
        },
        f.OnVertex(), f.OnNewVertex());
    f.AddSquare(calc, 0, 0, 1, 1);
    f.AddSquare(calc, 5, 0, 6, 1);
    // The third square shows that delivery stops after the failure: a third call would not throw
    // and would leave two results instead of one.
    f.AddSquare(calc, 10, 0, 11, 1);
    EXPECT_FALSE(calc.Execute());
    EXPECT_EQ(calc.ErrorText(), "Handler kaputt");
    EXPECT_TRUE(calc.HandlerException());
    EXPECT_EQ(f.Results.size(), 1u);
    EXPECT_EQ(calc.Status(), otsNone);

    // The next polygon starts clean.
    calls = 10;
    f.AddSquare(calc, 0, 0, 1, 1);
    EXPECT_TRUE(calc.Execute());
    EXPECT_EQ(calc.ErrorText(), "");
}

TEST(OpenTesselator, ThrowingNewVertexHandlerMakesExecuteFalse) {
    TTessFixture f;
    TOpenPolygonCalculator calc(
        f.OnResult(), f.OnVertex(),
        [](const TEdgeIndex4&, const TEdgeWeight4&, TObject*&) { throw std::logic_error("nv"); });
    // The outlines cross at (2,1) and (1,2), so GLU needs new vertices and the throwing handler is
    // reached.
    f.AddSquare(calc, 0, 0, 2, 2);
    f.AddSquare(calc, 1, 1, 3, 3);
    EXPECT_FALSE(calc.Execute());
    EXPECT_EQ(calc.Status(), otsNone);
}

TEST(OpenTesselator, DiscardedPolygonLeavesNoStaleErrorForTheNextUser) {
    TTessFixture f;
    {
        auto k = MakeKernel<TOpenPolygonNormalizer>(f);
        f.AddSquare(*k, 0, 0, 1, 1);
        // Starts a second loop that is not closed by Next, so Clear has to abandon the polygon
        // halfway through a contour.
        k->Add(5, 5, f.New({5, 5}));
        k->Clear();
        EXPECT_EQ(k->Status(), otsNone);
    }
    EXPECT_TRUE(f.Results.empty());
    // Takes over the pooled tessellator the first kernel has used; an error left pending there
    // would show up in its Error.
    auto next = MakeKernel<TOpenPolygonNormalizer>(f);
    f.AddSquare(*next, 0, 0, 1, 1);
    EXPECT_TRUE(next->Execute());
    EXPECT_EQ(next->Error(), 0) << next->ErrorText();
    EXPECT_EQ(f.Results.size(), 1u);
}

TEST(OpenTesselator, NormalDoesNotCarryOverToTheNextUserOfThePooledObject) {
    TTessFixture f;
    auto k = MakeKernel<TOpenPolygonNormalizer>(f);
    k->SetNormal({0, 0, -1});
    f.AddSquare(*k, 0, 0, 1, 1);
    ASSERT_TRUE(k->Execute());
    ASSERT_EQ(f.Results.size(), 1u);
    EXPECT_LT(f.SignedArea2(0), 0); // counter-clockwise about -z

    f.Results.clear();
    // The same input without SetNormal: a positive area proves that the earlier normal was dropped
    // with the end of the previous polygon.
    f.AddSquare(*k, 0, 0, 1, 1);
    ASSERT_TRUE(k->Execute());
    ASSERT_EQ(f.Results.size(), 1u);
    EXPECT_GT(f.SignedArea2(0), 0);
}

// Each row lists the indices of the points that remain. In the loop (0,0), (3,0), (1,0), (2,2) the
// path runs out to x = 3 and back to x = 1, so point 1 is the tip of a spike and 0, 2, 3 are kept.
TEST(OpenTesselator, ContourPointsWithAreaCutsSpikesAndFlatLoops) {
    struct TRow {
        const char* Why;
        std::vector<TVector2D> Loop;
        std::vector<int> Kept;
    };
    const std::vector<TRow> rows = {
        {"a square stays", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 2, 3}},
        {"a point inside an edge is no spike", {{0, 0}, {1, 0}, {2, 0}, {2, 2}}, {0, 1, 2, 3}},
        {"repeated points stay for GLU to merge", {{0, 0}, {2, 0}, {2, 2}, {0, 0}}, {0, 1, 2, 3}},
        {"a spike out of an edge is cut", {{0, 0}, {3, 0}, {1, 0}, {2, 2}}, {0, 2, 3}},
        {"a spike back beyond its start is cut", {{0, 0}, {2, 0}, {-1, 0}, {0, 2}}, {0, 2, 3}},
        {"a spike over a repeated point is cut",
         {{0, 0}, {3, 0}, {3, 0}, {1, 0}, {2, 2}},
         {0, 3, 4}},
        {"a spike with a side branch is cut back to the stem",
         {{0, 0}, {4, 0}, {4, 0}, {2, 0}, {6, 0}, {1, 0}, {0, 3}},
         {0, 5, 6}},
        {"a spike across the closing edge is cut", {{6, 0}, {3, 0}, {2, 2}, {0, 0}}, {1, 2, 3}},
        {"a loop folded onto one line has no area", {{0, 0}, {5, 0}, {13, 0}}, {}},
        {"a spike out of a side leaves the square",
         {{0, 0}, {2, 0}, {2, 1}, {9, 1}, {2, 1}, {2, 2}, {0, 2}},
         {0, 1, 2, 4, 5, 6}},
        {"a flat loop with repeated points", {{0, 0}, {4, 0}, {1, 0}, {1, 0}, {3, 0}}, {}},
        {"two points", {{0, 0}, {1, 1}}, {}},
        {"nothing", {}, {}},
    };
    for (const TRow& row : rows) {
        std::vector<int> kept = ContourPointsWithArea(row.Loop);
        // Both lists are sorted, so the test checks which points remain and not the order in which
        // they are returned.
        std::sort(kept.begin(), kept.end());
        std::vector<int> want = row.Kept;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(kept, want) << row.Why;
    }
}

// The smallest loops on which GLU's sweep read freed memory (and crashed outside a debugger):
// a triangle and a loop folded onto one line through its corner, both as a rounded rotation
// leaves them. The flat loop adds no region, so the result is the triangle's.
TEST(OpenTesselator, FlatLoopThroughATriangleCornerGivesTheTriangle) {
    const std::vector<TVector2D> triangle = {{-0.024999999999999967, -0.45000000000000007},
                                             {0.20000000037252905, -0.15000000027939678},
                                             {0, 0}};
    // The points satisfy y = -0.75x up to rounding. The same line carries the triangle's edge from
    // (0.2, -0.15) to the origin, so the flat loop runs along that edge and beyond it.
    const std::vector<TVector2D> flat = {{4, -3}, {10.4, -7.7999999999999998}, {0, 0}};
    // Twice the triangle's area, about 0.09375; the absolute value makes it independent of the
    // direction of the loop.
    const double area2 = std::fabs(CrossProduct2D(SubtractVector2D(triangle[1], triangle[0]),
                                                  SubtractVector2D(triangle[2], triangle[0])));
    // Takes the kernel by its base class, so the three kernel classes below share the same feeding
    // order.
    auto feed = [](TTessFixture& F, TOpenTesselatorKernel& K,
                   const std::vector<std::vector<TVector2D>>& Loops) {
        for (const auto& loop : Loops) {
            for (const TVector2D& p : loop) {
                K.Add(p, F.New(p));
            }
            K.Next();
        }
    };
    {
        TTessFixture f;
        auto inter = MakeKernel<TOpenPolygonIntersector>(f);
        feed(f, *inter, {triangle, flat});
        ASSERT_TRUE(inter->Execute());
        EXPECT_TRUE(f.Results.empty());
        // Its length still counts as input that the output lost.
        EXPECT_TRUE(inter->Collision());
    }
    {
        TTessFixture f;
        auto calc = MakeKernel<TOpenPolygonCalculator>(f);
        feed(f, *calc, {triangle, flat});
        ASSERT_TRUE(calc->Execute());
        ASSERT_EQ(f.Results.size(), 1u);
        EXPECT_NEAR(std::fabs(f.SignedArea2(0)), area2, 1e-12);
    }
    {
        TTessFixture f;
        TOpenTesselator tess(f.OnResult(), f.OnNewVertex());
        // The flat loop comes both before and after the triangle, so the result must not depend on
        // its position.
        feed(f, tess, {flat, triangle, flat});
        ASSERT_TRUE(tess.Execute());
        double sum = 0;
        for (const auto& r : f.Results) {
            // Stepping by three is right only for separate triangles; a strip or fan shares
            // vertices between neighbours, hence the fatal check.
            ASSERT_EQ(r->ResType, GL_TRIANGLES);
            for (int i = 0; i + 2 < r->Count(); i += 3) {
                const TVector2D& a = static_cast<TVtx*>(r->GetItems(i))->P;
                const TVector2D& b = static_cast<TVtx*>(r->GetItems(i + 1))->P;
                const TVector2D& c = static_cast<TVtx*>(r->GetItems(i + 2))->P;
                // Absolute values keep triangles of opposite direction from cancelling out, so a
                // gap or an overlap changes the sum.
                sum += std::fabs(CrossProduct2D(SubtractVector2D(b, a), SubtractVector2D(c, a)));
            }
        }
        EXPECT_NEAR(sum, area2, 1e-12);
    }
}
