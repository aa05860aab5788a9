// Polyhedron elements: the box's names and current plane, the local box after each plane,
// cylinders, raster fields, slots, grooves, texts, pick corners and placements, global planes,
// inside tests and the test body made from its creation parameter.
#include <gtest/gtest.h>

#include <cmath>

#include "GeomTestSupport.h"
#include "QvPolyeder.h"
#include "RtlClasses.h"
#include "SysHNF3D.h"
#include "SysTMS.h"

namespace {
// The pending (u, v) points of the last curve contour of the current plane.
std::vector<TVector2D> LastCurve(TQvPolyeder& E) {
    TStrucFace& f = E.CurrPlane().Face();
    const TOpenPolygon* poly = f.Contour(f.Count() - 1).Poly();
    std::vector<TVector2D> res;
    // The loop includes Count() itself, which serves as the last index here. A contour without a
    // polygon gives an empty list, so the callers' size checks fail instead of the access.
    for (int i = 0; poly && i <= poly->Count(); ++i) {
        res.push_back(poly->GetVectors(i));
    }
    return res;
}
bool HasPoint(const std::vector<TVector2D>& L, double X, double Y) {
    for (const TVector2D& p : L) {
        // The tolerance of 1e-3 per coordinate lets tests write 1.4142 for a point at 45°.
        if (std::abs(p[0] - X) < 1e-3 && std::abs(p[1] - Y) < 1e-3) {
            return true;
        }
    }
    return false;
}
// A box cut at z = 0 by a plane whose frame is the XY axes, the current plane.
std::unique_ptr<TQvPolyeder> Slab() {
    auto e = std::make_unique<TQvPolyeder>("slab");
    // The first three numbers are a corner, the next three the sizes, so the slab spans -50 to 50
    // and z from -10 to 10 before the cut. With X and Y as the frame, face coordinates can be read
    // as x and y.
    e->AddQuader("", -50, -50, -10, 100, 100, 20);
    e->AddPlane("top", TVector3D{0, 0, 0}, TVector3D{1, 0, 0}, TVector3D{0, 1, 0});
    return e;
}
} // namespace

TEST(QvPolyeder, AddQuaderNamesAndTheCurrentPlane) {
    TQvPolyeder e("e");
    // Bores go to the current plane, so both calls must fail as long as no plane exists.
    EXPECT_THROW(e.CurrPlane(), EListError);
    EXPECT_THROW(e.AddBohrung(0, 0, 1, 1, false), EListError);
    e.AddQuader("", 0, 0, 0, 10, 20, 30);
    EXPECT_EQ(e.Polyeder().PointsCount(), 8);
    const char* names[] = {"Z-", "X-", "Y-", "Z+", "X+", "Y+"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e.Polyeder().Planes(i).Name(), names[i]);
    }
    EXPECT_EQ(e.CurrPlane().Name(), "Y+");
    ExpectNearVector(e.CurrPlane().N(), {1, 0, 0});
    // The plane equation has the form n * p + d = 0: the face at x = 10 with normal (1, 0, 0) has
    // d = -10.
    EXPECT_NEAR(e.CurrPlane().HNF()[3], -10, 1e-12);
    ExpectNearVector(e.Polyeder().Planes(1).N(), {0, -1, 0}); // X- carries the Y normal
    TQvPolyeder g("g");
    g.AddQuader("G", 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(g.Polyeder().Planes(0).Name(), "G-Z-");
    EXPECT_EQ(g.Count(), 6);
    EXPECT_EQ(g.HNFCount(), 6);
    EXPECT_EQ(e.Color().FIndex, QvColorLime.FIndex);
}

TEST(QvPolyeder, TheLocalBoxFollowsEveryPlane) {
    TQvPolyeder e("e");
    e.AddQuader("", 0, 0, 0, 10, 20, 30);
    ExpectNearVector(e.MaxVector(), {10, 20, 30}, 1e-9);
    // The plane is given by a point and its outward normal. What lies on the normal's side is cut
    // off, here all above z = 15.
    e.AddPlane("cut", 0, 0, 15, 0, 0, 1);
    ExpectNearVector(e.MaxVector(), {10, 20, 15}, 1e-9);
    // The plane x + z = 10 leaves z = 10 at most, reached at x = 0, while x still gets to 10 at z
    // = 0. One slanted cut therefore lowers only one side of the box.
    e.AddPlane("slope", 10, 0, 0, 1, 0, 1);
    ExpectNearVector(e.MaxVector(), {10, 20, 10}, 1e-9);
    ExpectNearVector(e.MinVector(), {0, 0, 0}, 1e-9);
    e.Clear();
    EXPECT_EQ(e.Polyeder().PointsCount(), 0);
}

TEST(QvPolyeder, CylindersAndRasterFields) {
    auto e = Slab();
    e->AddBohrung(10, 5, 2, 3, true);
    TStrucFace& f = e->CurrPlane().Face();
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Contour(1).Mode(), focClosedBoring);
    // A bore goes against the normal of the face, so depth 3 along +Z becomes -3. Contour 0 is the
    // one the face had before.
    ExpectNearVector(f.Contour(1).Height(), {0, 0, -3}, 1e-12);
    const auto pts = LastCurve(*e);
    // Eight points mean steps of 45°: one at (10 + 2, 5), the next shifted by 2 * cos 45° = 1.414
    // in both directions.
    EXPECT_EQ(pts.size(), 8u);
    EXPECT_TRUE(HasPoint(pts, 12, 5) && HasPoint(pts, 10 + std::sqrt(2.0), 5 + std::sqrt(2.0)));
    e->AddNoppe(0, 0, 1, 2);
    EXPECT_EQ(f.Contour(2).Mode(), focClosedNap);
    e->AddRasterBohrungsfeld({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0, 1, 2, 25, 4, false);
    // Two columns by three rows add six contours to the three already there.
    ASSERT_EQ(f.Count(), 3 + 6);
    EXPECT_EQ(f.Contour(3).Mode(), focOpenBoring);
    // Cell (1, 1) has its centre at 37.5; the radius is 0.24 raster units.
    const auto first = LastCurve(*e);
    EXPECT_TRUE(HasPoint(first, 37.5 + 25 + 6, 37.5 + 50)) << "the last cell, (2, 3)";
    // The column range from 1 to 0 is empty, so the count stays at 9 without an error.
    e->AddRasterNoppenfeld({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0, 0, 0, 25, 4);
    EXPECT_EQ(f.Count(), 9) << "X2 < X1 adds nothing";
}

TEST(QvPolyeder, SlotsByTheirEndArcs) {
    struct TCase {
        const char* Why;
        double Rundung;
        std::size_t Points;
        std::vector<TVector2D> Has; // in slot coordinates from (0, 0) along X
    };
    // At 180° each end has 5 points, 45° apart, which makes 10 in total. At 0° only the two tips
    // are left, one radius of 2 beyond the ends: -2 and 10 + 2 = 12.
    const TCase cases[] = {
        {"half circles of 5 points", 180, 10, {{0, 2}, {-2, 0}, {0, -2}, {12, 0}, {10, 2}}},
        {"no rounding: one point per end", 0, 2, {{-2, 0}, {12, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = Slab();
        e->AddLangloch(0, 0, 10, 0, 2, 3, false, c.Rundung);
        const auto pts = LastCurve(*e);
        EXPECT_EQ(pts.size(), c.Points);
        for (const TVector2D& p : c.Has) {
            EXPECT_TRUE(HasPoint(pts, p[0], p[1])) << p[0] << " " << p[1];
        }
    }
    auto e = Slab();
    e->AddLangloch(5, 5, 5, 15, 1, 3, true, 180); // along Y: the frame turns
    // The slot ends at y = 15 and its radius is 1, so the tip lies at 16. The next check finds the
    // side at x = 5 - 1 = 4.
    EXPECT_TRUE(HasPoint(LastCurve(*e), 5, 16));
    EXPECT_TRUE(HasPoint(LastCurve(*e), 4, 5));
    EXPECT_EQ(e->CurrPlane().Face().Contour(1).Mode(), focClosedBoring);
}

TEST(QvPolyeder, GroovesRoundTheirPath) {
    auto e = Slab();
    // The calls have to come in this order: begin sets width and depth, the points build the path,
    // and the end turns it into a contour on the current plane.
    e->AddGrooveBegin(2, 3, false, 0);
    e->AddGroovePoint(0, 0);
    e->AddGroovePoint(10, 0);
    e->AddGrooveEnd();
    const auto pts = LastCurve(*e);
    EXPECT_EQ(pts.size(), 10u);
    for (const auto& p : std::vector<TVector2D>{
             {10, -2}, {12, 0}, {10, 2}, {0, 2}, {-2, 0}, {0, -2}, {10 + 1.4142, -1.4142}}) {
        EXPECT_TRUE(HasPoint(pts, p[0], p[1])) << p[0] << " " << p[1];
    }
    ExpectNearVector(e->CurrPlane().Face().Contour(1).Height(), {0, 0, -3}, 1e-12);

    struct TArc {
        const char* Why;
        bool Left;
        TVector2D End;
        double Len;
        std::size_t Added;
        TVector2D Last;
    };
    // The number of steps is arc length by step length, rounded: radius 10 gives 15.7 for a
    // quarter, so 16, and 47.1 for three quarters, so 47. A full circle of 62.8 in steps of 10
    // gives 6. With a step of 100 the quotient rounds to 0 and is raised to 1.
    const TArc arcs[] = {
        {"a quarter to the left, steps of length 1", true, {0, 10}, 1, 16, {0, 10}},
        {"the same end to the right: three quarters", false, {0, 10}, 1, 47, {0, 10}},
        {"end direction equal to the start: a full circle", true, {20, 0}, 10, 6, {10, 0}},
        {"shorter than one step: still one point", true, {0, 10}, 100, 1, {0, 10}},
    };
    for (const TArc& a : arcs) {
        SCOPED_TRACE(a.Why);
        TQvPolyeder g("g");
        g.AddGrooveBegin(1, 1, true, a.Len);
        g.AddGroovePoint(10, 0);
        if (a.Left) {
            g.AddGrooveLeft(a.End[0], a.End[1], 0, 0);
        } else {
            g.AddGrooveRight(a.End[0], a.End[1], 0, 0);
        }
        // The start point set by AddGroovePoint counts as well, hence the 1. No plane is needed to
        // collect the path, so this body has none.
        ASSERT_EQ(g.GroovePath().size(), 1 + a.Added);
        // For the full circle the last point is (10, 0) and not the given (20, 0): the radius
        // comes from the start point, and the end point supplies only a direction.
        EXPECT_NEAR(g.GroovePath().back()[0], a.Last[0], 1e-9);
        EXPECT_NEAR(g.GroovePath().back()[1], a.Last[1], 1e-9);
    }
    TQvPolyeder g("g");
    g.AddGrooveBegin(1, 1, false, 0);
    EXPECT_THROW(g.AddGrooveLeft(1, 1, 0, 0), EAssertionFailed) << "no start point";
    g.AddGroovePoint(1, 1);
    // A groove needs at least two points, since a single one has no direction.
    EXPECT_THROW(g.AddGrooveEnd(), EAssertionFailed) << "one point";
}

TEST(QvPolyeder, TextsOnTheCurrentPlane) {
    TQvPolyeder e("e");
    e.AddQuader("", 0, 0, 0, 10, 20, 30);
    e.AddBezeichnung(2, 3, "X", 4, 0);
    ASSERT_EQ(e.Texts().size(), 1u);
    // The text's own matrix comes first, the one from plane to body second. In the other order the
    // offset (2, 3) would be taken along the axes of the body instead of those of the face.
    const TMatrix expected = MultiplyMatrix(TFaceText(2, 3, "X", 4, 0, nullptr).TM(),
                                            PlaneToMatrix(e.CurrPlane().HNF()));
    ExpectNearMatrix(e.Texts()[0]->TM(), expected, 1e-12);
    // On the plane x = 10, lifted 1 off it.
    EXPECT_NEAR(TransformPoint3D({0, 0, 0}, e.Texts()[0]->TM())[0], 11, 1e-9);
    EXPECT_THROW(e.AddBezeichnung(2, 3, "X", 0, 0), EAssertionFailed) << "no default height";
    auto c = TQvElement::Clone(e, "c");
    auto* pc = dynamic_cast<TQvPolyeder*>(c.get());
    ASSERT_TRUE(pc);
    EXPECT_TRUE(pc->Texts().empty()) << "a clone starts without texts";
    EXPECT_EQ(pc->Polyeder().PointsCount(), 8);
}

TEST(QvPolyeder, CornersPlacementsPlanesAndDistances) {
    TQvPolyeder e("e");
    e.AddQuader("", 0, 0, 0, 10, 20, 30);
    TLocalPickCorner::TList corners(&e, 0, 0, 0, e.TM());
    e.MakeCorners(corners);
    EXPECT_EQ(corners.Count(), 8);
    TStringList ec;
    e.MakeECPoints(ec);
    ASSERT_EQ(ec.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        const TMatrix m = TMSTextToMatrix(ec[i]);
        const TPolyPlane& p = e.Polyeder().Planes(i);
        // Each placement starts at the first point of its plane and has Z along the normal. The
        // tolerance is wider than elsewhere because the matrix has passed through text.
        ExpectNearVector(TransformPoint3D({0, 0, 0}, m), p.Points(0).P(), 1e-6);
        ExpectNearVector(TransformDirection3D({0, 0, 1}, m), p.N(), 1e-6);
    }
    // Moved and turned so that local and global planes differ; with the identity matrix the loop
    // would also accept a missing transformation.
    e.Move(100, 0, 0);
    e.RZ90();
    for (int i = 0; i < e.HNFCount(); ++i) {
        const TVector4D g = e.GlobalHNF(i);
        const TVector4D l = e.LocalHNF(i);
        const TVector3D q = e.Polyeder().Planes(i).P();
        EXPECT_NEAR(PlaneDistance(g, TransformPoint3D(q, e.TM())), 0, 1e-9);
        ExpectNearVector({g[0], g[1], g[2]}, TransformDirection3D({l[0], l[1], l[2]}, e.TM()),
                         1e-12);
    }
    // The body was moved by 100 and turned just before, yet (5, 5, 5) is inside. The point is
    // therefore taken in local coordinates.
    EXPECT_FALSE(e.Outside({5, 5, 5}));
    EXPECT_FALSE(e.Outside({10.000005, 5, 5})) << "within 1e-5 counts as on the face";
    EXPECT_TRUE(e.Outside({10.1, 5, 5}));
    EXPECT_NEAR(e.SurfaceDistance({5, 5, 5}), -5, 1e-9);
    // The offset from the corner (10, 20, 30) is (3, 4, 0), of length 5. The largest distance to a
    // single face plane would be just 4.
    EXPECT_NEAR(e.SurfaceDistance({13, 24, 30}), 5, 1e-9) << "the nearest vertex";
}

TEST(QvPolyeder, TheTestBodyFromItsParameter) {
    auto t = TQvElement::CreateByParamOf<TQvPolyTest>("D100");
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->Len(), 100);
    EXPECT_EQ(t->Color().FIndex, QvColorGray.FIndex);
    EXPECT_EQ(t->Count(), 9);
    EXPECT_EQ(t->CurrPlane().Name(), "S4");
    // The name has the form that AddQuader makes from the name "G", so the box's plane can still
    // be found by name among the nine.
    EXPECT_NE(t->Polyeder().FindPlane("G-Y+"), nullptr);
    EXPECT_TRUE(t->Outside({100, 0, 100})) << "the cut-off corner";
    EXPECT_FALSE(t->Outside({10, 90, 10}));
    TStringList ec;
    // A placement is asked for on every plane, so the later cuts must not have left one without
    // usable points.
    EXPECT_NO_THROW(t->MakeECPoints(ec)) << "every facet lies in its plane";
    EXPECT_EQ(ec.Count(), t->HNFCount());
}
