// Collision tests of volume items: the triangle test by sign codes, the staging from boxes to
// cylinders to triangles, the containment rule and the deep-check reports.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QvUtils.h"
#include "QvVolume.h"
#include "SysGeom3D.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace {
using TItem = TQvVolumeItem;
using TV = TVector3D;

// The result names the stage that decided, from collNone over the box and cylinder results to
// collTriangle, so a failing compare shows how far the check got.
std::string ResultName(TItem::TCollResult R) {
    return TEnum<TItem::TCollResult>::Name(R);
}

// The deep-check callbacks for one scope, recording what they receive.
class TDeepScope {
public:
    // Each callback adds 1 for a call of the expected form and 100 for the other: begin must bring
    // a quad, end must bring null. One wrong call thus spoils the count. The callbacks hold a
    // pointer to this object, so it has to stay where it was created for as long as they are set.
    TDeepScope() {
        TItem::SetDeepCheck([this](const TItem::TQuad* Q) { Begins += Q != nullptr ? 1 : 100; },
                            [this](const TV& A, const TV& B) {
                                Segments.push_back({A, B});
                            },
                            [this](const TItem::TQuad* Q) { Ends += Q == nullptr ? 1 : 100; });
    }
    // Without this the static callbacks would go on pointing at a destroyed object, and later
    // tests would run with the deep check on.
    ~TDeepScope() { TItem::ClrDeepCheck(); }
    int Begins = 0, Ends = 0;
    std::vector<std::pair<TV, TV>> Segments;
};

// The large triangle in z = 0 against which the table's triangles are tested.
const TV W0{-10, -10, 0}, W1{20, -10, 0}, W2{-10, 20, 0};

// A code has one digit per vertex for its side of W's plane: 1 above, 2 below, 0 in it. The table
// goes through the codes that cross the plane and then through those that touch or miss.
TEST(QvVolumeCollision, TrianglesBySignCodes) {
    struct TCase {
        const char* Why;
        TV V0, V1, V2;
        bool Hit;
    };
    // In the first row the edges from vertex 0 cross z = 0 at x = 0.5 and x = 2.5, on the line y =
    // 1. W covers x from -10 to 9 on that line, so the intervals overlap and the triangles hit.
    // The disjoint row gives 30 to 32 instead, and the row meeting end to end starts exactly at 9.
    // Touching and coplanar triangles do not count as hits.
    const TCase cases[] = {
        // vertex 0 alone on one side (codes 122, 211), then vertex 1 and vertex 2 alone
        {"122: vertex 0 above, edges 0-1 and 0-2", {1, 1, 5}, {0, 1, -5}, {4, 1, -5}, true},
        {"211: vertex 0 below", {1, 1, -5}, {0, 1, 5}, {4, 1, 5}, true},
        {"212: vertex 1 alone", {0, 1, -5}, {1, 1, 5}, {4, 1, -5}, true},
        {"121: vertex 1 alone below", {0, 1, 5}, {1, 1, -5}, {4, 1, 5}, true},
        {"221: vertex 2 alone", {0, 1, -5}, {4, 1, -5}, {1, 1, 5}, true},
        {"112: vertex 2 alone below", {0, 1, 5}, {4, 1, 5}, {1, 1, -5}, true},
        // one vertex in the plane, the opposite edge crossing it
        {"021: vertex 0 in the plane, edge 1-2", {1, 1, 0}, {0, 1, -5}, {4, 1, 5}, true},
        {"012", {1, 1, 0}, {4, 1, 5}, {0, 1, -5}, true},
        {"102: vertex 1 in the plane, edge 2-0", {4, 1, 5}, {1, 1, 0}, {0, 1, -5}, true},
        {"201", {0, 1, -5}, {1, 1, 0}, {4, 1, 5}, true},
        {"120: vertex 2 in the plane, edge 0-1", {4, 1, 5}, {0, 1, -5}, {1, 1, 0}, true},
        {"210", {0, 1, -5}, {4, 1, 5}, {1, 1, 0}, true},
        {"separated: wholly above the plane", {1, 1, 1}, {0, 1, 5}, {4, 1, 5}, false},
        {"touching with a vertex", {1, 1, 0}, {0, 1, 5}, {4, 1, 5}, false},
        {"touching with an edge", {0, 1, 0}, {4, 1, 0}, {2, 1, 5}, false},
        {"in one plane, apart", {30, 30, 0}, {40, 30, 0}, {30, 40, 0}, false},
        {"in one plane, overlapping", {0, 0, 0}, {5, 0, 0}, {0, 5, 0}, false},
        // half a micro-radian off W's plane: each crosses the other's beyond the tolerance
        {"nearly in one plane, crossing", {-10, -5, -7.5e-6}, {20, -5, 7.5e-6}, {5, 15, 0}, false},
        {"planes cross, intervals disjoint", {30, 1, 5}, {30, 1, -5}, {34, 1, -5}, false},
        {"intervals meet end to end", {9, 1, 0}, {12, 1, -5}, {12, 1, 5}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(TItem::TTriaMoeller::CheckColl(c.V0, c.V1, c.V2, W0, W1, W2), c.Hit);
        // With the roles swapped, the other triangle's plane is used to sort the vertices first,
        // so this runs W through codes of its own.
        EXPECT_EQ(TItem::TTriaMoeller::CheckColl(W0, W1, W2, c.V0, c.V1, c.V2), c.Hit)
            << "the test is symmetric";
    }
}

// On the line y = 1 the first triangle covers 9 - 2e-6 to 12 and W ends at 9, an overlap of 2e-6.
// That is more than the default 1e-6 and counts, but it disappears under a tolerance of 0.01.
TEST(QvVolumeCollision, TriangleOverlapAgainstTheTolerance) {
    // The interval of V on the planes' line starts 2e-6 before W's ends at x = 9.
    const TV v0{9 - 2e-6, 1, 0}, v1{12, 1, -5}, v2{12, 1, 5};
    const double before = EpsOrientation;
    EXPECT_TRUE(TItem::TTriaMoeller::CheckColl(v0, v1, v2, W0, W1, W2));
    {
        // The scope object puts the former tolerance back at the closing brace, which the two
        // checks after it confirm by value and by behaviour.
        TEpsOrientationScope eps(0.01);
        EXPECT_FALSE(TItem::TTriaMoeller::CheckColl(v0, v1, v2, W0, W1, W2));
    }
    EXPECT_EQ(EpsOrientation, before);
    EXPECT_TRUE(TItem::TTriaMoeller::CheckColl(v0, v1, v2, W0, W1, W2));
}

// A quad is tested as the two triangles (a, b, c) and (c, d, a), an item as its quads. Each level
// has one hit and one miss here.
TEST(QvVolumeCollision, TriangleAgainstQuadsAndItems) {
    // This triangle cuts z = 0 along y = 1 from x = 0.5 to 2.5. On that line the quad's first
    // triangle ends at about x = -0.83 and the second reaches from there to about 1.67, so a check
    // that stopped after the first half would miss the hit.
    const TItem::TTria piercing = TItem::TTria::Create({1, 1, 5}, {0, 1, -5}, {4, 1, -5});
    // The first triangle (a, b, c) misses, the second (c, d, a) holds (1, 1).
    const TItem::TQuad quad{{0, 2, 0}, {-10, 2, 0}, {-10, -10, 0}, {20, -10, 0}};
    EXPECT_TRUE(piercing.CheckQuad(quad));
    const TItem::TQuad away{{50, 50, 0}, {60, 50, 0}, {60, 60, 0}, {50, 60, 0}};
    EXPECT_FALSE(piercing.CheckQuad(away));

    TItem box;
    box.InitOrAddToLocalBox(0, 0, -1, 10, 10, 1);
    // The local box has to be placed by a matrix before the item takes part in checks; an item
    // without this step collides with nothing.
    box.MakeValid(IdentityMatrix, false);
    EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(box, piercing)), "collTriangle");
    EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(
                  box, TItem::TTria::Create({30, 0, 5}, {30, 0, -5}, {34, 0, -5}))),
              "collNone");
}

// The six points are two triangles, written once as source text and once as an STL solid. The text
// has two heading lines and one line per point, 8 in all; the STL has seven lines per facet
// between its first and last line, 2 * 7 + 2 = 16.
TEST(QvVolumeCollision, WritesTheDeveloperDump) {
    const TV p[6] = {{0, 0, 0}, {1.5, 0, 0}, {0, 0, 1}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0.1234567}};
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Collision", "", 0);
    const std::string base = AppTempFile("TriaMoeller.Dump.001.False", true);
    // The base name comes without an extension; the writer adds ".txt" and ".stl" itself.
    TItem::TTriaMoeller::WriteDump(base, p);
    TStringList txt, stl;
    txt.LoadFromFile(base + ".txt");
    // The count is asserted, not just expected, because the checks below index into the list and
    // would read past its end if lines were missing.
    ASSERT_EQ(txt.Count(), 8);
    // rfind with position 0 can match just at the start, so this tests the prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(txt[0].rfind("// tmi=\"", 0), 0u);
    EXPECT_EQ(txt[1], "");
    EXPECT_EQ(txt[3], "    var v1 := Vector3D (1.5, 0, 0);");
    // The value 0.1234567 is written rounded to six decimals.
    EXPECT_EQ(txt[7], "    var w2 := Vector3D (0, 0, 0.123457);");
    stl.LoadFromFile(base + ".stl");
    ASSERT_EQ(stl.Count(), 16);
    EXPECT_EQ(stl[0], "solid");
    // The normal is the normalised cross product of the edges from the first vertex: (1.5, 0, 0) x
    // (0, 0, 1) = (0, -1.5, 0), written as 0 -1 0 without a "-0".
    EXPECT_EQ(stl[1], "facet normal 0 -1 0");
    EXPECT_EQ(stl[3], "    vertex 0 0 0");
    EXPECT_EQ(stl[4], "    vertex 1.5 0 0");
    EXPECT_EQ(stl[7], "endfacet");
    EXPECT_EQ(stl[15], "endsolid");
}

// ---- Staging ----

TItem Box(const TV& C, const TV& D, const TMatrix& TM, bool NonOrtho) {
    // C and D are opposite corners in local coordinates. NonOrtho is set by the tests for boxes
    // the matrix turns off the axes, since for those the global box is larger than the part
    // itself.
    TItem item;
    item.InitOrAddToLocalBox(C[0], C[1], C[2], D[0], D[1], D[2]);
    item.MakeValid(TM, NonOrtho);
    return item;
}

// The axis runs from the local origin along Z, with R1 at the start and R2 at the end. Equal radii
// give an exact cylinder, different ones a true cone, and the checks treat the two differently.
TItem Cone(double Len, double R1, double R2, const TMatrix& TM) {
    TItem item;
    item.InitCone(ZeroVector3D, {0, 0, Len}, R1, R2);
    item.MakeValid(TM, true);
    return item;
}

// Local Z turned onto the direction (1, 0, 1), then moved.
TMatrix Tilted(const TV& Move) {
    // The left matrix takes effect first, so the part is turned about its own origin and then
    // moved. In the other order the move itself would be turned as well.
    return MultiplyMatrix(TCreateMatrix::RYDeg(45), TCreateMatrix::TXYZ(Move));
}

// Axis-parallel boxes are settled by their boxes alone. For a turned box CheckCollision reports
// that the global boxes overlap, and CheckTriangleCollision then decides on the surfaces.
TEST(QvVolumeCollision, StagesBoxesAxisParallelAndTurned) {
    const TMatrix id = IdentityMatrix;
    const TItem a = Box({0, 0, 0}, {10, 10, 10}, id, false);
    EXPECT_EQ(ResultName(TItem::CheckCollision(a, Box({5, 5, 5}, {20, 20, 20}, id, false))),
              "collOrthoBox");
    EXPECT_EQ(ResultName(TItem::CheckCollision(a, Box({10, 0, 0}, {20, 10, 10}, id, false))),
              "collNone")
        << "touching face to face";
    // The boxes overlap by 2e-6, just above the default tolerance, so the same pair changes its
    // result inside the scope below and changes back after it.
    const TItem near = Box({0, 0, 0}, {10, 10, 10}, TCreateMatrix::TX(10 - 2e-6), false);
    EXPECT_EQ(ResultName(TItem::CheckCollision(a, near)), "collOrthoBox");
    {
        TEpsOrientationScope eps(0.01);
        EXPECT_EQ(ResultName(TItem::CheckCollision(a, near)), "collNone");
    }
    EXPECT_EQ(ResultName(TItem::CheckCollision(a, near)), "collOrthoBox") << "restored";

    // Turned 30 degrees about Z: the global box grows, the surfaces decide.
    const TMatrix turned = MultiplyMatrix(TCreateMatrix::RZDeg(30), TCreateMatrix::TXYZ(18, 3, 0));
    const TItem t = Box({0, 0, 0}, {10, 10, 10}, turned, true);
    // The turned box has corners near (18, 3) and (13, 11.66), so its global box starts at about x
    // = 13, y = 3 and encloses this one. The slanted side between those corners still passes it
    // by: its corner (14.5, 4.5) lies about 2.3 outside that side.
    const TItem corner = Box({13.2, 3.2, 0}, {14.5, 4.5, 10}, id, false);
    EXPECT_EQ(ResultName(TItem::CheckCollision(t, corner)), "collNonOrthoBox");
    EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(t, corner)), "collNone")
        << "inside the turned box's global box, outside the box";
    const TItem crossing = Box({14, 4, 2}, {20, 6, 8}, id, false);
    EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(t, crossing)), "collTriangle");

    // This item has the same local box as a but was never placed. It must collide with nothing, in
    // either argument order.
    TItem unplaced;
    unplaced.InitOrAddToLocalBox(0, 0, 0, 10, 10, 10);
    EXPECT_EQ(ResultName(TItem::CheckCollision(a, unplaced)), "collNone");
    EXPECT_EQ(ResultName(TItem::CheckCollision(unplaced, a)), "collNone");
}

// Two exact cylinders are decided by their axes and radii and give the "fit" result. As soon as
// one is a true cone, here 5 tapering to 3, the result is just an approximation that leaves the
// answer to the triangles.
TEST(QvVolumeCollision, StagesCylinders) {
    struct TCase {
        const char* Why;
        TItem A, B;
        const char* Result;
    };
    // Crossing axes: one tilted along (1, 0, 1), one along Z through it.
    const TMatrix up = TCreateMatrix::TXYZ(40, 0, -20);
    // The radii add up to 10. Parallel axes 8 apart collide and 11 apart do not. A shift of (75,
    // 0, 75) is about 106 along the axis, beyond the length of 100, so those two lie one after the
    // other. In the skew row the offset of 12 loses at most about 1 through the one-degree lean
    // and stays above 10. The antiparallel row checks that opposite axis directions do not upset
    // the overlap along the axis.
    const TCase cases[] = {
        {"crossing cylinders, both fitted", Cone(100, 5, 5, Tilted({})),
         Cone(100, 5, 5, MultiplyMatrix(TCreateMatrix::RXDeg(1), up)), "collCyclinderFit"},
        {"a cone needs the triangles", Cone(100, 5, 5, Tilted({})),
         Cone(100, 5, 3, MultiplyMatrix(TCreateMatrix::RXDeg(1), up)), "collCyclinderApprox"},
        {"skew axes further apart than the radii", Cone(100, 5, 5, Tilted({})),
         Cone(100, 5, 5, MultiplyMatrix(TCreateMatrix::RXDeg(1), TCreateMatrix::TXYZ(40, 12, -20))),
         "collNone"},
        {"parallel tilted axes, offset along them and 8 apart", Cone(100, 5, 5, Tilted({})),
         Cone(100, 5, 5, Tilted({20, 8, 20})), "collCyclinderFit"},
        {"parallel axes 11 apart", Cone(100, 5, 5, Tilted({})),
         Cone(100, 5, 5, Tilted({20, 11, 20})), "collNone"},
        {"parallel axes one after the other", Cone(100, 5, 5, Tilted({})),
         Cone(100, 5, 5, Tilted({75, 0, 75})), "collNone"},
        {"antiparallel axes overlapping", Cone(100, 5, 5, Tilted({})),
         Cone(100, 5, 5, MultiplyMatrix(TCreateMatrix::RYDeg(225), TCreateMatrix::TXYZ(80, 3, 80))),
         "collCyclinderFit"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(ResultName(TItem::CheckCollision(c.A, c.B)), c.Result);
        // Swapping the items must not change the stage that decides, so an asymmetry between first
        // and second argument shows here.
        EXPECT_EQ(ResultName(TItem::CheckCollision(c.B, c.A)), c.Result);
    }
}

// Upright round bodies, as two ball tips 29 mm apart on a diagonal whose square boxes of 24
// overlap: the axes' distance decides, against a box too.
TEST(QvVolumeCollision, UprightRoundBodiesByTheirAxes) {
    // The bodies are placed without the turned flag, so their boxes are axis-parallel, and the
    // equal radii make them exact cylinders. This is the combination where the boxes alone would
    // report too much.
    const auto upright = [](double Len, double R, const TV& At) {
        TItem item;
        item.InitCone(ZeroVector3D, {0, 0, Len}, R, R);
        item.MakeValid(TCreateMatrix::TXYZ(At), false);
        return item;
    };
    const TMatrix id = IdentityMatrix;
    struct TCase {
        const char* Why;
        TItem A, B;
        const char* Result;
    };
    // The two radii of 12 add up to 24. An offset of 20.5 in x and y is about 29 on the diagonal
    // and clear, one of 16 is about 22.6 and collides. Against a box the nearest point to the axis
    // counts: the corner (9, 9) is about 12.7 away and clear, (8, 8) about 11.3 and hit, the face
    // at 11 is hit. With the axis inside the box the distance is zero, which must collide too.
    const TCase cases[] = {
        {"diagonal 29 apart, boxes overlapping", upright(50, 12, {0, 0, 0}),
         upright(50, 12, {20.5, 20.5, 6}), "collNone"},
        {"diagonal 22.6 apart", upright(50, 12, {0, 0, 0}), upright(50, 12, {16, 16, 6}),
         "collCyclinderFit"},
        {"side by side, one above the other's end", upright(50, 12, {0, 0, 0}),
         upright(50, 12, {10, 0, 60}), "collNone"},
        {"beside a box's corner, clear of it", upright(50, 12, {0, 0, 0}),
         Box({9, 9, 0}, {40, 40, 50}, id, false), "collNone"},
        {"into a box's corner", upright(50, 12, {0, 0, 0}), Box({8, 8, 0}, {40, 40, 50}, id, false),
         "collCyclinderFit"},
        {"into a box's face", upright(50, 12, {0, 0, 0}),
         Box({11, -30, 0}, {40, 30, 50}, id, false), "collCyclinderFit"},
        {"the axis inside the box", upright(50, 12, {0, 0, 0}),
         Box({-5, -5, 10}, {5, 5, 20}, id, false), "collCyclinderFit"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(ResultName(TItem::CheckCollision(c.A, c.B)), c.Result);
        EXPECT_EQ(ResultName(TItem::CheckCollision(c.B, c.A)), c.Result);
    }
    // A cone is no exact cylinder: its box stays what collides.
    TItem cone;
    // The same box corner, about 12.7 from the axis, is clear of the cylinder above. With radii 12
    // and 6 the axis test does not apply and the overlapping boxes decide.
    cone.InitCone(ZeroVector3D, {0, 0, 50}, 12, 6);
    cone.MakeValid(id, false);
    EXPECT_EQ(ResultName(TItem::CheckCollision(cone, Box({9, 9, 0}, {40, 40, 50}, id, false))),
              "collOrthoBox");
}

// When one part lies wholly inside another, no surface crosses a surface, and two equal parts in
// one place have just coplanar faces, which the triangle test does not count. These pairs are
// therefore found by asking whether the centre of one lies inside the other.
TEST(QvVolumeCollision, PartsWithinPartsCollide) {
    struct TCase {
        const char* Why;
        TItem A, B;
    };
    const TMatrix t30 = MultiplyMatrix(TCreateMatrix::RZDeg(30), TCreateMatrix::RXDeg(20));
    // In the first row the small cone lies between about 28 and 48 along the large one's axis. The
    // large radius is still above 15 there, against at most 3 for the small one, so the surfaces
    // stay well apart.
    const TCase cases[] = {
        {"a small turned part wholly inside a larger one", Cone(100, 20, 10, Tilted({})),
         Cone(20, 3, 2, Tilted({20, 0, 20}))},
        {"two equal turned parts in one place", Cone(50, 8, 4, Tilted({1, 2, 3})),
         Cone(50, 8, 4, Tilted({1, 2, 3}))},
        {"a turned box inside a turned box", Box({0, 0, 0}, {100, 100, 100}, t30, true),
         Box({40, 40, 40}, {50, 50, 50}, t30, true)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(c.A, c.B)), "collTriangle");
        EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(c.B, c.A)), "collTriangle");
    }
    // Side by side, apart: neither centre inside the other.
    EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(Cone(50, 8, 4, Tilted({})),
                                                       Cone(50, 8, 4, Tilted({0, 17, 0})))),
              "collNone");
}

// ---- Deep check ----

TEST(QvVolumeCollision, DeepCheckReportsEveryIntersectingPair) {
    const TMatrix turned = MultiplyMatrix(TCreateMatrix::RZDeg(30), TCreateMatrix::RXDeg(10));
    const TItem a = Box({0, 0, 0}, {10, 10, 10}, turned, true);
    const TItem b =
        Box({0, 0, 0}, {10, 10, 10},
            MultiplyMatrix(TCreateMatrix::RYDeg(17), TCreateMatrix::TXYZ(4, 3, 5)), true);
    // The plain loop over every triangle pair, without the deep check.
    int expected = 0;
    const auto quads1 = a.CreateQuadList(), quads2 = b.CreateQuadList();
    for (const auto& q1 : *quads1) {
        for (const auto& q2 : *quads2) {
            // The split into (a, b, c) and (c, d, a) is the one the quad check uses; another
            // diagonal could give a different number of intersecting pairs.
            const TV t1[2][3] = {{q1.a3, q1.b3, q1.c3}, {q1.c3, q1.d3, q1.a3}};
            const TV t2[2][3] = {{q2.a3, q2.b3, q2.c3}, {q2.c3, q2.d3, q2.a3}};
            for (const auto& x : t1) {
                for (const auto& y : t2) {
                    expected +=
                        TItem::TTriaMoeller::CheckColl(x[0], x[1], x[2], y[0], y[1], y[2]) ? 1 : 0;
                }
            }
        }
    }
    // With more than one intersecting pair, a check that stopped at its first hit could not reach
    // the expected count.
    ASSERT_GT(expected, 1);
    TDeepScope deep;
    EXPECT_TRUE(TItem::IsDeepCheck());
    EXPECT_EQ(ResultName(TItem::CheckTriangleCollision(a, b)), "collTriangle");
    // Each box has 6 quads, which makes 6 * 6 = 36 pairs. Pairs that do not intersect are framed
    // by begin and end too.
    EXPECT_EQ(deep.Begins, 36) << "every quad pair begins with its second quad";
    EXPECT_EQ(deep.Ends, 36) << "and ends without a quad";
    // Each intersecting pair of triangles contributes exactly one segment, the piece of line the
    // two share.
    EXPECT_EQ(static_cast<int>(deep.Segments.size()), expected);
    for (const auto& [p, q] : deep.Segments) {
        EXPECT_GE(Distance3D(p, q), 0) << Vector3DToText(p);
    }
}

// A coplanar overlap is no collision, yet the deep check still draws its outline. The verdict and
// the reported segments are therefore checked separately.
TEST(QvVolumeCollision, DeepCheckOutlinesCoplanarOverlapsByAngle) {
    TDeepScope deep;
    // Two triangles in z = 0 whose overlap is a hexagon-like polygon.
    const TV v0{0, 0, 0}, v1{10, 0, 0}, v2{0, 10, 0};
    // The first triangle covers x >= 0, y >= 0 and x + y <= 10, the second x <= 8, y <= 8 and x +
    // y >= 6. Their common area has the six corners (6, 0), (8, 0), (8, 2), (2, 8), (0, 8) and (0,
    // 6).
    const TV w0{8, 8, 0}, w1{-2, 8, 0}, w2{8, -2, 0};
    EXPECT_FALSE(TItem::TTriaMoeller::CheckColl(v0, v1, v2, w0, w1, w2)) << "coplanar stays apart";
    const auto& s = deep.Segments;
    ASSERT_GE(s.size(), 4u);
    for (std::size_t k = 0; k < s.size(); ++k) {
        SCOPED_TRACE(k);
        // The modulo joins the last segment to the first, so the chain has to close and not just
        // run on from piece to piece.
        EXPECT_LT(Distance3D(s[k].second, s[(k + 1) % s.size()].first), 1e-9) << "a closed chain";
        // Sorted by angle round the centroid: every corner turns the same way.
        const TV e1 = SubtractVector3D(s[k].second, s[k].first);
        const TV e2 = SubtractVector3D(s[(k + 1) % s.size()].second, s[(k + 1) % s.size()].first);
        // Each corner's turn is multiplied by the turn at the first corner. A positive product
        // means the same direction, so the outline may run either way round but must not turn back
        // on itself.
        EXPECT_GT(CrossProduct3D(e1, e2)[2] *
                      CrossProduct3D(SubtractVector3D(s[0].second, s[0].first),
                                     SubtractVector3D(s[1].second, s[1].first))[2],
                  0);
    }
    // Clearing by hand lets the switch be read while the scope object still lives; its destructor
    // then simply clears once more.
    TItem::ClrDeepCheck();
    EXPECT_FALSE(TItem::IsDeepCheck());
}

// The edges are owned through unique_ptr, so sorting moves pointers and each edge keeps its Idx.
// Angles closer than 1e-6 count as equal and must keep the order in which they were added.
TEST(QvVolumeCollision, CEdgeListSortsByAngleWithTolerance) {
    TItem::TCEdgeList list;
    for (double a : {30.0, -10.0, 30.0000001, 5.0}) {
        auto e = std::make_unique<TItem::TCEdge>();
        // Taken before the push, the list size is the edge's own position: 30 gets 0, -10 gets 1,
        // 30.0000001 gets 2 and 5 gets 3. Sorted by angle that reads 1, 3, 0, 2.
        e->Idx = static_cast<int>(list.size());
        e->ADeg = a;
        list.push_back(std::move(e));
    }
    list.Sort();
    std::vector<int> order;
    for (const auto& e : list) {
        order.push_back(e->Idx);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2})) << "equal within 1e-6 keeps its order";
    EXPECT_EQ(TItem::TCEdge().ClassName(), "TQvVolumeItem.TCEdge");
}
} // namespace
