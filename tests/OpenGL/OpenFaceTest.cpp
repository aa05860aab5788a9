// Tests of the planar faces: Boolean combination, checks, transformation, offset and storage.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "OpenFace.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysStream.h"

namespace {
// Callers dereference the returned temporary directly, as in F.Add(*Square(...)), so the polygon
// is destroyed at the end of that statement.
std::unique_ptr<TPolygon2D> Square(double X1, double Y1, double X2, double Y2) {
    return TPolygon2D::CreateRectangle(X1, Y1, X2, Y2);
}

// The face compared as a region: loops, summed signed area of the loops, perimeter and the
// tessellated area.
struct TRegion {
    int Loops = 0;
    // Counter-clockwise loops count positive and clockwise ones negative, so a hole lowers the sum
    // only if it runs the right way round.
    double SignedArea = 0;
    double Perimeter = 0;
    // Comes from the face's own triangles, so it checks the tessellation independently of the
    // outline walked for SignedArea.
    double Area = 0;
};

// Shoelace sum over the closed polygon, positive when it runs counter-clockwise. For (0,0), (2,0),
// (2,2), (0,2) the terms are 0, 4, 4 and 0, and half of 8 is 4. Arcs count as their chords. An
// empty loop gives 0, since the modulo by the size is then never reached.
double LoopSignedArea(const std::vector<TVector2D>& L) {
    double a = 0;
    for (std::size_t i = 0; i < L.size(); ++i) {
        const TVector2D& p = L[i];
        const TVector2D& q = L[(i + 1) % L.size()];
        a += p[0] * q[1] - q[0] * p[1];
    }
    return a / 2;
}

// Splits the outline list at its null entries, which separate the loops. The vertices are copied
// out as plain positions, so circles attached to them are dropped.
std::vector<std::vector<TVector2D>> LoopsOf(const TOpenFace& F) {
    std::vector<std::vector<TVector2D>> loops(1);
    for (const TOpenFaceVertex* v : F.OutlineList()) {
        if (v) {
            loops.back().push_back(v->V());
        } else {
            loops.emplace_back();
        }
    }
    // The list of loops starts with one entry, so back() is valid even for an empty outline.
    // Dropping an empty last loop makes an empty outline count as 0 loops and keeps a trailing
    // separator from adding one.
    if (loops.back().empty()) {
        loops.pop_back();
    }
    return loops;
}

// Tesselate() goes first because callers often only queue operations and never call Outline()
// themselves; the loops are read after it. The check is an EXPECT because a gtest ASSERT cannot be
// used in a function that returns a value.
TRegion RegionOf(TOpenFace& F) {
    TRegion r;
    EXPECT_TRUE(F.Tesselate());
    for (const auto& l : LoopsOf(F)) {
        ++r.Loops;
        r.SignedArea += LoopSignedArea(l);
        for (std::size_t i = 0; i < l.size(); ++i) {
            r.Perimeter += Distance2D(l[i], l[(i + 1) % l.size()]);
        }
    }
    r.Area = F.Area();
    return r;
}

// Compares both areas with the same expected value. The signed one catches a loop of wrong
// orientation: a 4 by 4 hole in a 10 by 10 square gives 84, but 116 if the hole ran
// counter-clockwise. F is not const because measuring it tessellates it.
testing::AssertionResult IsRegion(TOpenFace& F, int Loops, double Area, double Perimeter) {
    const TRegion r = RegionOf(F);
    // GLU weighs new vertices in single precision.
    const double eps = 1e-5;
    if (r.Loops != Loops || std::fabs(r.SignedArea - Area) > eps ||
        std::fabs(r.Area - Area) > eps || std::fabs(r.Perimeter - Perimeter) > eps) {
        return testing::AssertionFailure()
               << r.Loops << " loops, signed area " << r.SignedArea << ", area " << r.Area
               << ", perimeter " << r.Perimeter << "; expected " << Loops << ", " << Area << ", "
               << Perimeter;
    }
    return testing::AssertionSuccess();
}

// Writes each byte as two upper-case digits and a space, a form the tests search for byte
// patterns, so the spacing must stay. The buffer holds exactly those three characters and the
// terminating zero. The unsigned loop variable keeps bytes from 80 up from being sign-extended to
// eight digits.
std::string Hex(const TMemoryStream& S) {
    std::string r;
    char buf[4];
    for (std::uint8_t b : S.Data()) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        r += buf;
    }
    return r;
}
} // namespace

TEST(OpenFace, CombinationsGiveTheExpectedRegions) {
    struct {
        const char* Why;
        std::function<void(TOpenFace&)> Build;
        int Loops;
        double Area;
        double Perimeter;
    } rows[] = {
        {"a hole: counter-clockwise outline and clockwise hole",
         [](TOpenFace& F) {
             // The hole takes 4 * 4 from the area and adds its own edge: 100 - 16 = 84 and 40 + 16
             // = 56.
             F.Add(*Square(0, 0, 10, 10));
             F.Sub(*Square(3, 3, 7, 7));
         },
         2, 84, 56},
        {"overlapping squares unite",
         [](TOpenFace& F) {
             // The shared unit square counts once, 4 + 4 - 1 = 7. The stepped outline is as long
             // as that of the enclosing 3 by 3 square, 12.
             F.Add(*Square(0, 0, 2, 2));
             F.Add(*Square(1, 1, 3, 3));
         },
         1, 7, 12},
        {"intersection keeps the overlap",
         [](TOpenFace& F) {
             F.Add(*Square(0, 0, 2, 2));
             F.Intersect(*Square(1, 1, 3, 3));
         },
         1, 1, 4},
        {"a subtraction larger than the outline leaves nothing",
         [](TOpenFace& F) {
             F.Add(*Square(3, 3, 7, 7));
             F.Sub(*Square(0, 0, 10, 10));
         },
         0, 0, 0},
        {"a disjoint subtraction changes nothing",
         [](TOpenFace& F) {
             F.Add(*Square(0, 0, 10, 10));
             F.Sub(*Square(20, 20, 30, 30));
         },
         1, 100, 40},
        {"direct loops: a clockwise one subtracts",
         [](TOpenFace& F) {
             F.AddDirect(*Square(0, 0, 10, 10));
             F.SubDirect(*Square(3, 3, 7, 7));
         },
         2, 84, 56},
        {"a face added mirrored still has a counter-clockwise outline",
         [](TOpenFace& F) {
             // Factor -1 in x puts the 3 by 2 rectangle at -4 to -1 and reverses its loop. Unless
             // the loop is turned back, the signed area would be -6 instead of 6.
             TOpenFace g;
             g.Add(*Square(1, 0, 4, 2));
             F.AddFace(g, {-1, 1}, {0, 0});
         },
         1, 6, 10},
        {"a face subtracted",
         [](TOpenFace& F) {
             TOpenFace g;
             g.Add(*Square(3, 3, 7, 7));
             F.Add(*Square(0, 0, 10, 10));
             F.SubFace(g);
         },
         2, 84, 56},
        {"a face intersected",
         [](TOpenFace& F) {
             TOpenFace g;
             g.Add(*Square(1, 1, 3, 3));
             F.Add(*Square(0, 0, 2, 2));
             F.IntersectFace(g);
         },
         1, 1, 4},
        {"a face subtracted at half its size",
         [](TOpenFace& F) {
             // Halved, the square from 6 to 14 becomes the one from 3 to 7, so the result must
             // equal that of the unscaled subtraction.
             TOpenFace g;
             g.Add(*Square(6, 6, 14, 14));
             F.Add(*Square(0, 0, 10, 10));
             F.SubFace(g, {0.5, 0.5});
         },
         2, 100 - 16, 40 + 16},
        {"seventeen additions in batches",
         [](TOpenFace& F) {
             // Each rectangle is two wide and overlaps the next by one. With i up to 19 the union
             // covers x from 0 to 21 at height 1: area 21, perimeter 2 * (21 + 1) = 44. A seam
             // left inside the strip would show as a second loop or a longer perimeter.
             for (int i = 0; i < 20; ++i) {
                 F.Add(*Square(i, 0, i + 2, 1));
             }
         },
         1, 21, 44},
        {"a point hole leaves the area",
         [](TOpenFace& F) {
             // The point stays in the outline as a loop of its own with no extent, so the loop
             // count rises to 2 while area and perimeter keep the values of the plain square.
             F.Add(*Square(0, 0, 10, 10));
             F.SubPoint({5, 5});
         },
         2, 100, 40},
    };
    for (const auto& row : rows) {
        TOpenFace f;
        row.Build(f);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and Why names the
        // row that failed.
        EXPECT_TRUE(IsRegion(f, row.Loops, row.Area, row.Perimeter)) << row.Why;
        EXPECT_TRUE(f.Normalized()) << row.Why;
    }
}

TEST(OpenFace, HoleLoopRunsClockwiseInsideTheOutline) {
    TOpenFace f;
    f.Add(*Square(0, 0, 10, 10));
    f.Sub(*Square(3, 3, 7, 7));
    f.Outline();
    const auto loops = LoopsOf(f);
    ASSERT_EQ(loops.size(), 2u);
    // The order of the two loops is left open; the larger signed area is taken as the outline and
    // the smaller as the hole.
    const double a0 = LoopSignedArea(loops[0]), a1 = LoopSignedArea(loops[1]);
    EXPECT_NEAR(std::max(a0, a1), 100, 1e-9);
    EXPECT_NEAR(std::min(a0, a1), -16, 1e-9);
    int n = 0, points = 0;
    f.GetOutlineInfo(n, points);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(points, 8);
    // The count matches the eight points plus the one separator between the loops.
    EXPECT_EQ(f.GetOutlineComplextity(), 9);
}

TEST(OpenFace, CollisionTellsOverlappingAdditions) {
    TOpenFace f;
    f.Add(*Square(0, 0, 2, 2));
    f.Add(*Square(1, 1, 3, 3));
    EXPECT_FALSE(f.Collision()); // nothing combined yet
    f.Outline();
    EXPECT_TRUE(f.Collision());
    // LenIn is the length of both squares before combining, 8 + 8 = 16. LenOut is that of the
    // united outline, 12; the overlap swallows the other 4.
    EXPECT_NEAR(f.LenIn(), 16, 1e-9);
    EXPECT_NEAR(f.LenOut(), 12, 1e-9);

    TOpenFace g;
    // Squares that do not touch keep their full edges when united, so there is no collision to
    // report.
    g.Add(*Square(0, 0, 2, 2));
    g.Add(*Square(5, 0, 7, 2));
    g.Outline();
    EXPECT_FALSE(g.Collision());
}

TEST(OpenFace, EmptyPolygonChangesNothing) {
    TOpenFace f;
    f.Add(*Square(0, 0, 2, 2));
    TPolygon2D empty;
    f.Sub(empty);
    // The pending operation is still the first Add: an empty polygon does not even switch the face
    // to subtraction. Outline() then works off what is pending and the status returns to osNone.
    EXPECT_EQ(f.OutlineStatus(), osAdd);
    f.Outline();
    EXPECT_EQ(f.OutlineStatus(), osNone);
}

TEST(OpenFace, CheckTellsOverlapAndLeavesTheOutline) {
    struct {
        const char* Why;
        double X;
        bool Free;
    } rows[] = {{"disjoint square", 20, true}, {"overlapping square", 5, false}};
    for (const auto& row : rows) {
        TOpenFace f;
        f.Add(*Square(0, 0, 10, 10));
        f.BeginCheck();
        f.Add(*Square(row.X, 0, row.X + 10, 10));
        // True means the squares added since BeginCheck() do not overlap the outline. The added
        // square must not stay in the face: united, the rows would give area 200 in two loops, or
        // 150 with perimeter 50, instead of 100 and 40.
        EXPECT_EQ(f.ExecuteCheck(1e-6), row.Free) << row.Why;
        EXPECT_TRUE(IsRegion(f, 1, 100, 40)) << row.Why;
    }
}

TEST(OpenFace, MixedOperationsAfterBeginCheckFail) {
    TOpenFace f;
    f.Add(*Square(0, 0, 10, 10));
    f.BeginCheck();
    f.Add(*Square(20, 0, 30, 10));
    // Caught by hand because the message is compared too, so the German text is part of what this
    // test fixes. FAIL() leaves the test if nothing was thrown.
    try {
        f.Sub(*Square(40, 0, 50, 10));
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_NE(e.Message().find("nach BeginCheck keine gemischten Add/Sub/Intersect erlaubt"),
                  std::string::npos);
    }
    // The refused mix does not end the check; the outline still cannot be built on this face.
    EXPECT_THROW(f.Outline(), EAssertionFailed);
}

TEST(OpenFace, SubLineCutsASquareInTwoWithVirtualPositionsOnTheCut) {
    TOpenFace f;
    f.Add(*Square(0, 0, 10, 10));
    // The last argument is the distance to each side of the line, so a strip from 4.5 to 5.5 goes.
    // Two pieces of 4.5 by 10 remain, with area 90. The line runs past the square at both ends so
    // that the cut goes all the way through.
    f.SubLine({5, -1}, {5, 11}, 0.5);
    EXPECT_TRUE(IsRegion(f, 2, 90, 2 * (4.5 + 10 + 4.5 + 10)));
    int onCut = 0;
    for (const TOpenFaceVertex* v : f.OutlineList()) {
        // The inner difference is 0.5 for x = 4.5 as well as x = 5.5, so both sides of the cut are
        // caught, two vertices each. Their virtual position stays on the cutting line at x = 5.
        if (v && std::fabs(std::fabs(v->V()[0] - 5) - 0.5) < 1e-5) {
            ++onCut;
            EXPECT_NEAR(v->VVirt()[0], 5, 1e-5);
        }
    }
    EXPECT_EQ(onCut, 4);
}

TEST(OpenFace, SplitOutlineAtInsertsIntoTheNearestEdge) {
    TOpenFace f;
    f.Add(*Square(0, 0, 10, 10));
    f.Outline();
    const int before = f.GetOutlineComplextity();
    // The point lies 0.1 from the bottom edge, 5 from the sides and 9.9 from the top. It is
    // inserted where it was given, not projected onto the edge, as the search below with a
    // tolerance of 1e-12 shows.
    f.SplitOutlineAt(5, 0.1);
    EXPECT_EQ(f.OutlineStatus(), osAddDirect);
    EXPECT_EQ(f.GetOutlineComplextity(), before + 1);
    bool found = false;
    const auto& o = f.OutlineList();
    for (std::size_t i = 0; i < o.size(); ++i) {
        if (o[i] && Distance2D(o[i]->V(), {5, 0.1}) < 1e-12) {
            found = true;
            // Between the two ends of the bottom edge.
            const TVector2D& a = o[(i + o.size() - 1) % o.size()]->V();
            const TVector2D& b = o[(i + 1) % o.size()]->V();
            EXPECT_NEAR(a[1] + b[1], 0, 1e-9);
        }
    }
    EXPECT_TRUE(found);
}

TEST(OpenFace, TransformMovesAndKeepsTheOutlineCounterClockwise) {
    TOpenFace f;
    f.Add(*Square(0, 0, 2, 1));
    // Elements 12 to 14 hold the translation, as in OpenGL. Together the two changes map x to 10 -
    // x, so 0 to 2 becomes 8 to 10. The mirroring reverses the loop, which Transform() must undo
    // for the signed area to stay +2.
    TMatrix mirror = IdentityMatrix;
    mirror[0] = -1;  // x mirrored
    mirror[12] = 10; // then moved by 10
    f.Transform(mirror);
    EXPECT_TRUE(f.Normalized());
    EXPECT_TRUE(IsRegion(f, 1, 2, 6));
    EXPECT_NEAR(f.DimX().Min(), 8, 1e-9);
    EXPECT_NEAR(f.DimX().Max(), 10, 1e-9);
}

TEST(OpenFace, ExtentsInALocalFrame) {
    TOpenFace f;
    f.AddDirect(*Square(0, 0, 4, 2));
    EXPECT_NEAR(f.DimX().Max(), 4, 1e-9);
    // Extents are measured in multiples of the direction vectors, which are not normalized. The
    // corner (4, 2) is 1 * (0, 2) + 4 * (1, 0), hence 1 along X and 4 along Y. ClearDim() goes
    // back to the plain axes.
    f.SetBase({0, 0});
    f.SetDirX({0, 2});
    f.SetDirY({1, 0});
    EXPECT_NEAR(f.DimX().Max(), 1, 1e-9);
    EXPECT_NEAR(f.DimY().Max(), 4, 1e-9);
    f.ClearDim();
    EXPECT_NEAR(f.DimY().Max(), 2, 1e-9);
}

// A closed contour is offset from its first corner, which closes with a straight edge: grown,
// that corner is cut by a chamfer of legs 1.
TEST(OpenFace, OffsetShrinksAndGrowsTheRegion) {
    // A positive distance moves the outline inwards, 10 - 2 = 8 a side; a negative one moves it
    // outwards to 12 a side. There the chamfer takes a triangle of 0.5 from 144 and replaces two
    // legs of 1 by a diagonal of root 2.
    struct {
        double D;
        double Area;
        double Perimeter;
    } rows[] = {{1, 64, 32}, {-1, 144 - 0.5, 48 - 2 + std::sqrt(2.0)}};
    for (const auto& row : rows) {
        TOpenFace f;
        f.Add(*Square(0, 0, 10, 10));
        f.Offset(row.D);
        EXPECT_TRUE(IsRegion(f, 1, row.Area, row.Perimeter)) << row.D;
    }
}

// ---- storage ----

TEST(OpenFace, Version1KeepsPositionsAndSeparatorsButNoArcs) {
    TOpenFace f;
    f.AddDirect(*Square(0, 0, 10, 10));
    f.AddDirect(*TPolygon2D::CreateCircle(20, 0, 5, 4));
    f.Outline();
    TMemoryStream s;
    f.SaveToStreamVersion1(s);
    // The separator is the one quiet NaN.
    EXPECT_NE(Hex(s).find("00 00 00 00 00 00 F8 7F 00 00 00 00 00 00 F8 7F"), std::string::npos);
    // Reading continues at the position where writing stopped, so the stream is rewound first.
    s.SetPosition(0);
    TOpenFace g;
    g.LoadFromStream(s);
    ASSERT_EQ(g.OutlineList().size(), f.OutlineList().size());
    for (std::size_t i = 0; i < f.OutlineList().size(); ++i) {
        const TOpenFaceVertex* a = f.OutlineList()[i];
        const TOpenFaceVertex* b = g.OutlineList()[i];
        // Separators must sit at the same indices. The ASSERT also protects the dereference of b,
        // which is only known to be non-null if it matches a.
        ASSERT_EQ(a == nullptr, b == nullptr) << i;
        if (a) {
            // Compared exactly, since version 1 stores full doubles. The circles are lost, so even
            // the vertices of the round loop come back with none.
            EXPECT_EQ(a->V(), b->V()) << i;
            EXPECT_EQ(b->CCount(), 0) << i;
        }
    }
}

TEST(OpenFace, Version2KeepsArcsAtTheStreamResolution) {
    TOpenFace f;
    // None of these values is a multiple of 1/1024 (1.1 * 1024 = 1126.4), so the rounding of the
    // stream really takes place.
    f.AddDirect(*TPolygon2D::CreateCircle(1.1, 2.3, 5.7, 4));
    f.Outline();
    TMemoryStream s;
    f.SaveToStream(s);
    s.SetPosition(0);
    TOpenFace g;
    g.LoadFromStream(s);
    ASSERT_EQ(g.OutlineList().size(), f.OutlineList().size());
    int arcs = 0;
    for (std::size_t i = 0; i < f.OutlineList().size(); ++i) {
        const TOpenFaceVertex* a = f.OutlineList()[i];
        const TOpenFaceVertex* b = g.OutlineList()[i];
        EXPECT_NEAR(Distance2D(a->V(), b->V()), 0, 1.0 / 1024);
        ASSERT_EQ(a->CCount(), b->CCount());
        for (int c = 0; c < a->CCount(); ++c) {
            ++arcs;
            EXPECT_NEAR(Distance2D(a->GetC(c).M, b->GetC(c).M), 0, 1.0 / 1024);
            EXPECT_NEAR(a->GetC(c).R, b->GetC(c).R, 1.0 / 1024);
        }
    }
    // Without this the arc comparisons could pass by never having run.
    EXPECT_GT(arcs, 0);

    TTempFolder dir;
    f.SaveToFile(dir / "face.bin");
    TOpenFace h;
    h.LoadFromFile(dir / "face.bin");
    EXPECT_EQ(h.OutlineList().size(), f.OutlineList().size());
}

// A version-2 loop of two vertices on one circle round (0, 0): (5, 0) and End, all values as
// exact singles.
std::string TwoArcLoop(const TVector2D& End, float R) {
    TMemoryStream s;
    WriteWord(s, 2);
    WriteCompactInt(s, 2);
    for (const TVector2D& p : {TVector2D{5, 0}, End}) {
        WriteCompactInt(s, 1);
        for (double v : {p[0], p[1], 0.0, 0.0, static_cast<double>(R)}) {
            WriteExactSingle(s, static_cast<float>(v));
        }
    }
    return s.DataString();
}

// Half circles whose second end lies a little off the diameter: on the 1/1024 grid of the
// compact form that end falls onto it, where a long arc (negative radius) through exactly half a
// turn makes no arc and a short one turns the other way round. Saved and loaded again, every
// arc stays as it was.
TEST(OpenFace, Version2KeepsNearHalfCirclesThroughSaveAndLoad) {
    // On the grid this is 0.1024 of a step and rounds to 0, which would put the end exactly on the
    // diameter.
    const double off = 1e-4;
    struct TCase {
        const char* Why;
        TVector2D End;
        float R;
    } cases[] = {
        {"long arcs, end above the diameter", {-5, off}, -5},
        {"long arcs, end below the diameter", {-5, -off}, -5},
        {"short arcs, end above the diameter", {-5, off}, 5},
        {"short arcs, end below the diameter", {-5, -off}, 5},
    };
    for (const TCase& c : cases) {
        TOpenFace f;
        TMemoryStream in(TwoArcLoop(c.End, c.R));
        ASSERT_NO_THROW(f.LoadFromStream(in)) << c.Why;
        TMemoryStream s;
        f.SaveToStream(s);
        s.SetPosition(0);
        TOpenFace g;
        // Caught here so that a face which cannot be read back fails its own case and the loop
        // goes on to the next.
        try {
            g.LoadFromStream(s);
        } catch (const TOpenFace::eMinor& e) {
            ADD_FAILURE() << c.Why << ": " << e.what();
            continue;
        }
        const auto& a = f.OutlineList();
        const auto& b = g.OutlineList();
        ASSERT_EQ(a.size(), 2u) << c.Why;
        ASSERT_EQ(b.size(), 2u) << c.Why;
        for (std::size_t i = 0; i < 2; ++i) {
            TCircle2D c1{}, c2{};
            double w1 = 0, w2 = 0, v1 = 0, v2 = 0;
            // With two vertices 1 - i is the other one, so both passes together cover the two arcs
            // of the closed loop, there and back.
            const TArcDir d = a[i]->GetArcDir(*a[1 - i], c1, w1, w2);
            EXPECT_NE(d, arcNone) << c.Why;
            EXPECT_EQ(d, b[i]->GetArcDir(*b[1 - i], c2, v1, v2)) << c.Why << ": the way round";
            // The swept angles are compared, not the start and end angles.
            EXPECT_NEAR(w2 - w1, v2 - v1, 1e-6) << c.Why;
        }
    }
    // Where the grid keeps every arc, nothing is written exactly.
    TOpenFace circle;
    circle.AddDirect(*TPolygon2D::CreateCircle(1.1, 2.3, 5.7, 4));
    TMemoryStream s;
    circle.SaveToStream(s);
    // Hex() ends every byte with a space, so this matches whole bytes and not the halves of two
    // neighbours.
    EXPECT_EQ(Hex(s).find("7E "), std::string::npos) << Hex(s);
}

// Values off the three-decimal grid are computed with as read back, rounded; saved again
// unchanged, the face keeps its bytes, and a changed one is written anew.
TEST(OpenFace, ALoadedFaceSavesByteForByte) {
    // A triangle at 21/1024, 5141/1024 and 20501/1024 (x) and 0, 64/1024, 5184/1024 (y), and
    // two arcs of radius 20501/1024 round the origin.
    const std::string bytes = std::string("\x02\x00\x06"
                                          "\x00\x7C\x15\x00\x00"
                                          "\x00\x7C\x15\x14\x7C\x40\x00"
                                          "\x00\x7C\x15\x50\x7C\x40\x14"
                                          "\xFF"
                                          "\x01\x7C\x15\x50\x00\x00\x00\x7C\x15\x50"
                                          "\x01\x00\x7C\x15\x50\x00\x00\x7C\x15\x50",
                                          43);
    TMemoryStream in(bytes);
    TOpenFace f;
    f.LoadFromStream(in);
    // Three triangle vertices, one separator and two arc vertices.
    ASSERT_EQ(f.OutlineList().size(), 6u);
    // 21/1024 is 0.0205..., rounded to 0.021; below, 5184/1024 = 5.0625 becomes 5.063.
    EXPECT_EQ(f.OutlineList()[0]->V()[0], 0.021f) << "read back rounded";
    EXPECT_EQ(f.OutlineList()[2]->V()[1], 5.063f);
    TTempFolder dir;
    f.SaveToFile(dir / "face.bin");
    // Encoding the rounded values again would not do: 0.021 * 1024 is 21.504, nearest to step 22
    // and not to the 21 that was read. The bytes match only if the face keeps what it was loaded
    // from.
    EXPECT_EQ(Hex(TMemoryStream(LoadFileBytes(dir / "face.bin"))), Hex(TMemoryStream(bytes)));

    // A change must drop the kept bytes, or the stream would still hold the old position 0.021.
    // The tolerance of 1e-3 leaves room for one grid step of 1/1024.
    f.Transform(TranslationMatrixXYZ(1, 0, 0));
    TMemoryStream moved;
    f.SaveToStream(moved);
    moved.SetPosition(0);
    TOpenFace g;
    g.LoadFromStream(moved);
    EXPECT_NEAR(g.OutlineList()[0]->V()[0], 1.021, 1e-3) << "a changed face is written anew";
}

TEST(OpenFace, BadStreamsRaiseEMinorAndLeaveTheFaceCleared) {
    // Count and Entries are separate so that the header can promise more than follows.
    auto v1 = [](std::uint16_t Count, int Entries) {
        TMemoryStream s;
        WriteWord(s, 1);
        WriteWord(s, Count);
        for (int i = 0; i < Entries; ++i) {
            WriteDouble(s, i);
            WriteDouble(s, i);
        }
        return s.DataString();
    };
    // Everything after the version goes out as compact integers, coordinates too: entry count,
    // then for each entry its circle count, x, y and, for each circle, centre and radius. In the
    // last row both vertices are (5, 0) on a circle round the origin with radius -5.
    auto v2 = [](const std::vector<std::int32_t>& Ints) {
        TMemoryStream s;
        WriteWord(s, 2);
        for (std::int32_t i : Ints) {
            WriteCompactInt(s, i);
        }
        return s.DataString();
    };
    struct {
        const char* Why;
        std::string Bytes;
    } rows[] = {
        {"version 3", std::string("\x03\x00", 2)},
        {"empty stream", ""},
        {"version 1 counting more entries than it holds", v1(3, 2)},
        {"version 2 counting more entries than it holds", v2({1000, 0, 1, 1})},
        {"version 2 with a negative count", v2({-5})},
        {"version 2 with three circles", v2({1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"version 2 cut inside an entry", v2({2, 0, 1})},
        {"version 1 with a coordinate no stream could store again",
         [] {
             TMemoryStream s;
             WriteWord(s, 1);
             WriteWord(s, 1);
             // A valid double, but far beyond the range of the singles that version 2 writes.
             WriteDouble(s, 1e300);
             WriteDouble(s, 0);
             return s.DataString();
         }()},
        {"version 2 with a long arc between two ends at one angle",
         v2({2, 1, 5, 0, 0, 0, -5, 1, 5, 0, 0, 0, -5})},
    };
    for (const auto& row : rows) {
        TOpenFace f;
        // The face starts out filled, so the empty outline below proves that the failed load
        // cleared it.
        f.AddDirect(*Square(0, 0, 1, 1));
        TMemoryStream s(row.Bytes);
        EXPECT_THROW(f.LoadFromStream(s), TOpenFace::eMinor) << row.Why;
        EXPECT_TRUE(f.OutlineList().empty()) << row.Why;
        EXPECT_EQ(f.VertexCount(), 0) << row.Why;
    }
}

// A stored loop whose edges overlap along the x axis (65 -> 1 -> 0 and later 13 -> 0) and a
// second loop touching it there: turned for GLU with rounding, the points on that axis left
// it and GLU's sweep read freed memory.
TEST(OpenFace, StoredLoopWithOverlappingEdgesOnOneLineTessellates) {
    const std::vector<std::vector<TVector2D>> loops = {
        {{0, -71}, {65, 0}, {1, 0}, {0, 0}, {0, 2}, {13, 0}, {0, 0}}, {{5, 0}, {-1, -1}, {0, 0}}};
    TMemoryStream s;
    WriteWord(s, 1);
    // The separator counts as an entry, so the total is 11 and not 10.
    WriteWord(s, 7 + 1 + 3);
    for (const auto& loop : loops) {
        // Comparing addresses finds the first loop, so the NaN pair is written between the loops
        // and not in front of them.
        if (&loop != &loops.front()) {
            WriteDouble(s, std::nan(""));
            WriteDouble(s, std::nan(""));
        }
        for (const TVector2D& p : loop) {
            WriteDouble(s, p[0]);
            WriteDouble(s, p[1]);
        }
    }
    s.SetPosition(0);
    TOpenFace f;
    f.LoadFromStream(s);
    ASSERT_TRUE(f.Tesselate());
    // Odd winding: both triangles of the first loop, the second one less its part inside them
    // (new vertices come from GLU's single-precision weights).
    EXPECT_NEAR(f.Area(), 65 * 71 / 2.0 + 13 + 2.5 - 2 * 25 / 12.0, 1e-5);
}

TEST(OpenFace, ReadersTakeAnyNaNAsSeparator) {
    TMemoryStream s;
    WriteWord(s, 1);
    WriteWord(s, 3);
    WriteDouble(s, 1);
    WriteDouble(s, 2);
    // Sign bit set, quiet bit clear and a payload, so it differs from the NaN the writer uses and
    // a comparison of bit patterns would miss it. The y value is an ordinary 0: the NaN in x alone
    // marks the separator.
    WriteDouble(s, std::bit_cast<double>(std::uint64_t{0xFFF4000000000001}));
    WriteDouble(s, 0);
    WriteDouble(s, 3);
    WriteDouble(s, 4);
    s.SetPosition(0);
    TOpenFace f;
    f.LoadFromStream(s);
    ASSERT_EQ(f.OutlineList().size(), 3u);
    EXPECT_EQ(f.OutlineList()[1], nullptr);
}

TEST(OpenFace, Version1RefusesMoreThan65535Entries) {
    TMemoryStream s;
    // Version 2 is the way in because its count is not limited to 16 bits. The count word of
    // version 1 ends at 65535, and 65536 would wrap to 0.
    WriteWord(s, 2);
    WriteCompactInt(s, 65536);
    for (int i = 0; i < 65536; ++i) {
        WriteCompactInt(s, 0);
        // Neighbouring entries differ in position; entry 12345, for example, lies at (45, 23).
        WriteCompactSingle(s, static_cast<float>(i % 100));
        WriteCompactSingle(s, static_cast<float>(i / 100 % 100));
    }
    s.SetPosition(0);
    TOpenFace f;
    f.LoadFromStream(s);
    ASSERT_EQ(f.OutlineList().size(), 65536u);
    TMemoryStream out;
    EXPECT_THROW(f.SaveToStreamVersion1(out), TOpenFace::eMinor);
    // The refusal must come before the first byte, the version word included, so the target stream
    // stays untouched.
    EXPECT_EQ(out.Size(), 0);
}

// GLU meets the chords of the arcs; the new vertex sits where the circles meet and carries
// both, so the outline stays made of arcs.
TEST(OpenFace, UnionOfCirclesKeepsArcsThroughTheNewVertices) {
    // Two circles of radius 5 with centres 6 apart meet at (3, 4) and (3, -4).
    TOpenFace f;
    f.Add(*TPolygon2D::CreateCircle(0, 0, 5, 8));
    f.Add(*TPolygon2D::CreateCircle(6, 0, 5, 8));
    f.Outline();
    int crossings = 0;
    for (const TOpenFaceVertex* v : f.OutlineList()) {
        ASSERT_NE(v, nullptr);
        // Ordinary vertices may also carry two circles, but with the same centre. Centres more
        // than 1 apart mark a vertex where an arc of one circle passes into an arc of the other.
        if (v->CCount() == 2 && Distance2D(v->GetC(0).M, v->GetC(1).M) > 1) {
            ++crossings;
            // The crossing of two chords lies inside the circles, so this tolerance holds only if
            // the vertex was moved to where the circles themselves meet.
            EXPECT_NEAR(Distance2D(v->V(), {0, 0}), 5, 1e-6);
            EXPECT_NEAR(Distance2D(v->V(), {6, 0}), 5, 1e-6);
        }
    }
    EXPECT_EQ(crossings, 2);
    const auto lines = f.CreateQvStringlistFromOutline(true);
    ASSERT_GT(lines->Count(), 0);
    for (const auto& l : *lines) {
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // line begins with the radius 5.
        EXPECT_EQ(l.S.rfind("5 ", 0), 0u) << "not an arc of radius 5: " << l.S;
    }
}
