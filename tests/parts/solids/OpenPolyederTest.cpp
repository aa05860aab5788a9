// Convex polyhedra: planes from a normal, boxes in any order, duplicate and redundant planes,
// a pyramid's facets, Lambda, curves, distances, the plane file, the dump, the diagnostic
// drawing and transformed bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GeomTestSupport.h"
#include "OpenBinary.h"
#include "OpenPolyeder.h"
#include "RtlClasses.h"
#include "SolidsTestSupport.h"
#include "QvTestSupport.h"

namespace {
// Indices 0 to 2 give the faces through the origin, 3 to 5 the opposite ones through (L, L, L),
// with the normals pointing outwards. Order sets the order of insertion and may be partial: {0, 1,
// 2} leaves the body open towards plus.
void AddBox(TPolyeder& P, const std::vector<int>& Order, double L = 10) {
    const TVector3D n[6] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const char* names[6] = {"Z-", "Y-", "X-", "Z+", "Y+", "X+"};
    for (int i : Order) {
        // One corner serves three planes, because the three faces of either half all pass through
        // it.
        const TVector3D p = i < 3 ? TVector3D{0, 0, 0} : TVector3D{L, L, L};
        P.Add(std::make_unique<TPolyPlane>(names[i], p, n[i]));
    }
}
// The facets are validated first because the corner count is read from them. -1 stands for an
// unknown name, so a dropped or renamed plane can't be mistaken for one without corners.
int FacetCorners(TPolyeder& P, const std::string& Name) {
    P.ValidateFacets();
    TPolyPlane* pl = P.FindPlane(Name);
    return pl ? pl->Count() : -1;
}
} // namespace

TEST(OpenPolyeder, PlanesFromAPointAndANormal) {
    struct TCase {
        TVector3D N, A, B;
    };
    const TCase cases[] = {
        {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const TCase& c : cases) {
        TPolyPlane p("p", {1, 2, 3}, c.N);
        ExpectNearVector(p.A(), c.A, 1e-12);
        ExpectNearVector(p.B(), c.B, 1e-12);
        ExpectNearVector(p.N(), Normalized3D(c.N), 1e-12);
        // The fourth HNF value is minus the distance along the unit normal: N = (0, 2, 0) through
        // (1, 2, 3) gives -2, so the length of N must not enter.
        EXPECT_NEAR(p.HNF()[3], -DotProduct3D({1, 2, 3}, Normalized3D(c.N)), 1e-12);
    }
    const TVector3D n{1, -2, 2};
    TPolyPlane o("o", {0, 0, 0}, n);
    // The axes take the length of the normal: (1, -2, 2) has length sqrt(1 + 4 + 4) = 3.
    EXPECT_NEAR(VectorLength3D(o.A()), 3, 1e-12);
    EXPECT_NEAR(VectorLength3D(o.B()), 3, 1e-12);
    EXPECT_NEAR(DotProduct3D(o.A(), n), 0, 1e-12);
    ExpectNearVector(NormalizedCross3D(o.A(), o.B()), Normalized3D(n), 1e-12);
    // x decides: A = (-(n.y L + n.z L) / n.x, L, L) before scaling.
    ExpectNearVector(Normalized3D(o.A()), Normalized3D({0, 3, 3}), 1e-12);
}

TEST(OpenPolyeder, ABoxInAnyOrderHasEightVerticesAndSixSquareFacets) {
    // The third order adds opposite pairs. After Z+, Z-, Y+ and Y- no three normals are
    // independent, so the first vertices can appear only with the fifth plane.
    for (const std::vector<int>& order :
         {std::vector<int>{0, 1, 2, 3, 4, 5}, {5, 3, 1, 0, 4, 2}, {3, 0, 4, 1, 5, 2}}) {
        TPolyeder p;
        AddBox(p, order);
        EXPECT_EQ(p.PointsCount(), 8);
        EXPECT_EQ(p.PlanesCount(), 6);
        // Adding planes leaves the facets unbuilt; the FacetCorners calls below validate them,
        // which is why the flag is true afterwards.
        EXPECT_FALSE(p.ValidDrawFacet());
        for (const char* n : {"Z-", "Y-", "X-", "Z+", "Y+", "X+"}) {
            EXPECT_EQ(FacetCorners(p, n), 4) << n;
        }
        EXPECT_TRUE(p.ValidDrawFacet());
        TOpenBinaryConvexFaces ob;
        p.MakeFacesLight(ob, IdentityMatrix);
        ob.FirstFan();
        TVector3D nn{};
        std::vector<TVector3D> a;
        int tris = 0;
        // An empty corner list marks the end of the fans. Six squares of two triangles each make
        // the 12.
        for (ob.ReadFan(nn, a); !a.empty(); ob.ReadFan(nn, a)) {
            ++tris;
        }
        EXPECT_EQ(tris, 12);
    }
}

TEST(OpenPolyeder, DuplicateAndRedundantPlanes) {
    TPolyeder p;
    p.Add(std::make_unique<TPolyPlane>("a", TVector3D{0, 0, 20}, TVector3D{0, 0, 1}));
    p.Add(std::make_unique<TPolyPlane>("b", TVector3D{0, 0, 30}, TVector3D{0, 0, 1}));
    EXPECT_EQ(p.PlanesCount(), 2) << "without vertices no plane is dropped";
    AddBox(p, {0, 1, 2, 3, 4, 5});
    EXPECT_EQ(p.PlanesCount(), 6) << "a and b cut nothing off";
    EXPECT_EQ(p.FindPlane("a"), nullptr);
    p.ValidateFacets();
    // The point lies on z = 10 and (0, 0, 3) normalises to (0, 0, 1), so this is the plane Z+
    // again. It is merged into that plane, whose name grows to "Z+&again".
    p.Add(std::make_unique<TPolyPlane>("again", TVector3D{5, 5, 10}, TVector3D{0, 0, 3}));
    // Count includes planes that were dropped or merged: a, b, six box planes and "again" make 9,
    // while PlanesCount holds the 6 that still bound the body.
    EXPECT_EQ(p.Count(), 9);
    EXPECT_EQ(p.PlanesCount(), 6);
    EXPECT_NE(p.FindPlane("Z+&again"), nullptr);
    EXPECT_TRUE(p.ValidDrawFacet()) << "a merged plane leaves the facets";
    p.Add(std::make_unique<TPolyPlane>("far", TVector3D{20, 0, 0}, TVector3D{1, 0, 0}));
    EXPECT_EQ(p.PlanesCount(), 6);
    p.Clear();
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.PointsCount(), 0);
}

TEST(OpenPolyeder, APyramidsSidesEachHoldOneApexCorner) {
    TPolyeder p;
    p.Add(std::make_unique<TPolyPlane>("base", TVector3D{0, 0, 0}, TVector3D{0, 0, -1}));
    const TVector3D apex{5, 5, 10};
    // Each normal tilts a side through the apex: 2x + z = 20 meets the base at x = 10 and -2x + z
    // = 0 meets it at x = 0. With the Y pair the base becomes a 10 by 10 square.
    for (const TVector3D& n : {TVector3D{2, 0, 1}, {-2, 0, 1}, {0, 2, 1}, {0, -2, 1}}) {
        // The base is plane 0 and none of these planes is dropped, so the names run from s1 to s4
        // and match the indices used below.
        p.Add(std::make_unique<TPolyPlane>("s" + std::to_string(p.PlanesCount()), apex, n));
    }
    EXPECT_EQ(p.PlanesCount(), 5);
    // Four planes meet in the apex, so different triples of them yield the same point. The facets
    // must still list it once, which the loop below checks.
    EXPECT_GT(p.PointsCount(), 5) << "coincident apex vertices";
    EXPECT_EQ(FacetCorners(p, "base"), 4);
    for (int i = 1; i <= 4; ++i) {
        TPolyPlane& s = p.Planes(i);
        ASSERT_EQ(s.Count(), 3) << s.Name();
        int apexCorners = 0;
        for (int j = 0; j < 3; ++j) {
            apexCorners += Distance3D(s.Points(j).P(), apex) < 1e-6;
        }
        EXPECT_EQ(apexCorners, 1) << s.Name();
    }
}

TEST(OpenPolyeder, LambdaAndCurves) {
    TPolyPlane p("p", {1, 1, 5}, {2, 0, 0}, {0, 3, 0});
    // Lambda gives the coordinates in the plane's own axes: (5 - 1) / 2 = 2, (7 - 1) / 3 = 2 and 8
    // - 5 = 3 along the normal.
    ExpectNearVector(p.Lambda({5, 7, 8}), {2, 2, 3}, 1e-12);
    // The plane's face already holds one contour, so the first curve becomes Contour(1).
    EXPECT_EQ(p.Face().Count(), 1);
    p.AddCurveOrigin({1, 1, 5});
    p.AddCurveDirection({0, 2, 0});
    ExpectNearVector(p.V(), {-2, 0, 0}, 1e-12); // N x U, U's length
    p.AddCurveDirection({1, 0, 0}, {0, 1, 0});
    p.AddCurveBegin(focOpenBoring, -4);
    ASSERT_EQ(p.Face().Count(), 2);
    ExpectNearVector(p.Face().Contour(1).Height(), {0, 0, -4}, 1e-12);
    for (const auto& [u, v] : {std::pair{4, 6}, {6, 6}, {6, 9}, {4, 9}}) {
        p.AddCurvePoint(u, v); // (u / 2, v / 3) in the plane's frame
    }
    p.AddCurveEnd();
    p.Face().SetPrepared(true);
    // The points span 4 to 6 and 6 to 9. Divided by the axis lengths 2 and 3, both ranges become 2
    // to 3, with the centre at 2.5.
    ExpectNearVector(p.Face().Contour(1).CVector(), {2.5, 2.5, 0}, 1e-12);
    // A curve frame lying off the plane projects its points along the curve normal.
    TPolyPlane q("q", {0, 0, 0}, {0, 0, 1});
    // The square from 0 to 2 is shifted by (3, 4), which puts its centre at (4, 5); the height 7
    // is lost in the projection onto z = 0.
    q.AddCurveOrigin({3, 4, 7});
    q.AddCurveBegin(focClosedNap, 2);
    for (const auto& [u, v] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}}) {
        q.AddCurvePoint(u, v);
    }
    q.Face().SetPrepared(true);
    ExpectNearVector(q.Face().Contour(1).CVector(), {4, 5, 0}, 1e-12);
    TPolyPlane z("z", {0, 0, 0}, {0, 0, 1});
    // A zero direction is accepted here and only asserted when the curve begins.
    z.AddCurveDirection({0, 0, 0}, {0, 1, 0});
    EXPECT_THROW(z.AddCurveBegin(focOpenBoring, 1), EAssertionFailed);
}

TEST(OpenPolyeder, DistanceInsideOnAndBeyond) {
    TPolyeder p;
    AddBox(p, {0, 1, 2, 3, 4, 5});
    struct TCase {
        const char* Why;
        TVector3D V;
        bool Exact;
        double D;
    };
    // Inside, the result is minus the distance to the nearest plane. Outside, the inexact mode
    // returns the largest plane distance: (13, 5, 14) lies 3 beyond X+ and 4 beyond Z+, hence 4.
    // The exact mode measures to the vertex (10, 0 or 10, 10), which gives sqrt(9 + 25 + 16).
    const TCase cases[] = {
        {"inside", {5, 5, 2}, true, -2},
        {"on a face", {5, 5, 10}, true, 0},
        {"within 1e-5 outside", {5, 5, 10.000005}, true, 0},
        {"before a face", {5, 5, 13}, true, 3},
        {"beyond an edge: not exact", {13, 5, 14}, false, 4},
        {"beyond an edge: the nearest vertex", {13, 5, 14}, true, std::sqrt(9 + 25 + 16.0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_NEAR(p.Distance(c.V, c.Exact), c.D, 1e-9);
    }
    // A body without planes reports 0 rather than failing.
    EXPECT_EQ(TPolyeder().Distance({1, 2, 3}, true), 0);
}

TEST(OpenPolyeder, ThePlaneFileTakesEAndNLines) {
    TTempFolder folders;
    const std::string fn = (folders / "planes.txt");
    TStringList sl;
    sl.Add("N1 0 0 0 0 0 -1");
    sl.Add("N2 0 0 0 0 -1 0");
    sl.Add("N3 0 0 0 -1 0 0");
    sl.Add("E4 12,5 0 0 0 1 0 0 0 1"); // x = 12.5, normal +X
    sl.Add("N5 0 12.5 0 0 1 0");       // the full stop is skipped: y = 125
    sl.Add("N6 0 0 10 0 0 1");
    sl.Add("n7 0 0 1 0 0 1"); // lower case: skipped
    sl.Add("X8 1 2 3");
    sl.SaveToFile(fn);
    TPolyeder p;
    ASSERT_TRUE(p.LoadFromFile(fn));
    EXPECT_EQ(p.Count(), 6);
    EXPECT_EQ(p.PointsCount(), 8);
    // This is the far corner of the loaded box. It gives 0 only if the comma was read as a decimal
    // sign and the full stop in 12.5 was skipped.
    EXPECT_NEAR(p.Distance({12.5, 125, 10}, false), 0, 1e-12);
    TStringList empty;
    empty.SaveToFile(fn);
    EXPECT_TRUE(p.LoadFromFile(fn)) << "nothing read is still true";
    EXPECT_FALSE(p.LoadFromFile((folders / "missing.txt")));
}

TEST(OpenPolyeder, TheDumpOfABox) {
    TTempFolder folders;
    TPolyeder p;
    // Only the three planes through the origin are added. Together with T they meet in just two
    // vertices, (0, 0, 0) and (0, 0, 2.5), so the dump begins with two P lines.
    AddBox(p, {0, 1, 2}, 10);
    p.Add(std::make_unique<TPolyPlane>("T", TVector3D{0, 0, 2.5}, TVector3D{0, 0, 1}));
    p.ValidateFacets();
    const std::string fn = (folders / "dump.txt");
    p.DumpToFile(fn);
    TStringList text;
    text.LoadFromFile(fn);
    std::vector<std::string> sl;
    for (int i = 0; i < text.Count(); ++i) {
        sl.push_back(text[i]);
    }
    ASSERT_GE(sl.size(), 2u);
    EXPECT_EQ(sl[0], "P[0]=0 0 0 (X-/Z-/Y-)");
    EXPECT_EQ(sl[1], "P[1]=0 0 2.5 (T/Y-/X-)");
    const std::vector<std::string> block = {"",        "PlaneBegin[3]=T", "P=0 0 2.5",
                                            "A=1 0 0", "B=0 1 0",         "HNF=0 0 1 -2.5"};
    auto it = std::find(sl.begin(), sl.end(), "PlaneBegin[3]=T");
    ASSERT_NE(it, sl.end());
    // The comparison starts one line before the match because the expected block opens with the
    // blank line that separates the planes.
    for (std::size_t k = 0; k < block.size(); ++k) {
        EXPECT_EQ(*(it - 1 + static_cast<std::ptrdiff_t>(k)), block[k]);
    }
    EXPECT_EQ(sl.back(), "PlaneEnd");
}

class OpenPolyederDraw : public TSolidsDrawTest {};

TEST_F(OpenPolyederDraw, DrawPlaneShowsTheNormalAndACircle) {
    TPolyPlane p("p", {1, 2, 3}, {0, 0, 1});
    K.Clear();
    p.DrawPlane();
    EXPECT_EQ(K.Count("glBegin(1)"), 1);
    EXPECT_EQ(K.Count("glBegin(9)"), 1);
    // Two vertices belong to the line of the normal, the other 33 to the circle's polygon.
    EXPECT_EQ(K.Count("glVertex3f"), 2 + 33);
    EXPECT_EQ(K.Count("glTranslatef(1,2,3)"), 1);
}

TEST(OpenPolyeder, ATransformedBodyDrawsWhereItWentTo) {
    TPolyeder p;
    AddBox(p, {0, 1, 2, 3, 4, 5});
    p.ValidateFacets();
    p.Transform(TranslationMatrixXYZ(100, 0, 0));
    // Moving the body discards its facets, so they have to be built anew at the new place.
    EXPECT_FALSE(p.ValidDrawFacet());
    EXPECT_NEAR(p.Distance({105, 5, 5}, true), -5, 1e-9);
    TOpenBinaryEdges ob;
    p.MakeEdgesLight(ob, IdentityMatrix);
    // Each of the six facets writes its own four edges, so the 12 edges of the box appear twice.
    ASSERT_EQ(ob.Count(), 24);
    for (int i = 0; i < ob.Count(); ++i) {
        TVector3D a{}, b{};
        ob.GetEdges(i, a, b);
        EXPECT_GE(a[0], 100 - 1e-9);
        EXPECT_LE(a[0], 110 + 1e-9);
    }
    TPolyeder c;
    c.Clone(p);
    EXPECT_EQ(c.PointsCount(), 8);
    EXPECT_NEAR(c.Distance({105, 5, 5}, false), -5, 1e-9);
}
