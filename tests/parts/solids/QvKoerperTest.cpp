// Plates and bodies: outline points and arcs, circular and rectangular contours with their
// destinator points, labels, plates added to bodies, walls and covers in both forms, and the
// frame-destination docks on raster bores.
#include <gtest/gtest.h>

#include <cmath>

#include "GeomTestSupport.h"
#include "QvDocks.h"
#include "QvKoerper.h"
#include "RtlClasses.h"
#include "SysStream.h"

namespace {
// Count() is the index of the last point here, not the number of points, hence the <=. A plate
// that has no outline polygon gives an empty list.
std::vector<TVector2D> Pending(const TQvFlaeche& F) {
    std::vector<TVector2D> res;
    const TOpenPolygon* p = F.Outline()->Poly();
    for (int i = 0; p && i <= p->Count(); ++i) {
        res.push_back(p->GetVectors(i));
    }
    return res;
}
// Runs counter-clockwise from the origin. With RepeatFirst the outline holds five points and its
// last equals its first; otherwise the closing edge is only implied.
void Square(TQvFlaeche& F, double L, bool RepeatFirst) {
    F.AddPunkt(0, 0);
    F.AddPunkt(L, 0);
    F.AddPunkt(L, L);
    F.AddPunkt(0, L);
    if (RepeatFirst) {
        F.AddPunkt(0, 0);
    }
}
// Outline() is called for its effect and its result dropped, so that the outline is there before
// its points are counted.
int OutlinePoints(TFaceContour& C) {
    C.Outline();
    int loops = 0, points = 0;
    C.GetOutlineInfo(loops, points);
    return points;
}
} // namespace

TEST(QvKoerper, AddBogenSweepsFromTheLastPoint) {
    TQvFlaeche f("p");
    f.AddPunkt(10, 0);
    // The radius is the distance from the last point to the centre, here 10. A sweep of 90 degrees
    // at 36 steps per circle makes 9 steps of 10 degrees, and with the start point 10 points.
    f.AddBogen(0, 0, 90, 36);
    auto pts = Pending(f);
    ASSERT_EQ(pts.size(), 10u);
    EXPECT_NEAR(pts.back()[0], 0, 1e-9);
    EXPECT_NEAR(pts.back()[1], 10, 1e-9);
    EXPECT_NEAR(pts[1][1], 10 * std::sin(10 * DegToRadFactor), 1e-9);
    TQvFlaeche cw("cw");
    cw.AddPunkt(10, 0);
    // One step means a single chord from (10, 0) straight to (7.07, -7.07).
    cw.AddBogen(0, 0, -45, 8);
    pts = Pending(cw);
    ASSERT_EQ(pts.size(), 2u) << "ceil(45 * 8 / 360) = 1 step";
    EXPECT_NEAR(pts.back()[1], -10 * std::sqrt(0.5), 1e-9) << "clockwise";
    EXPECT_NEAR(cw.MinVector()[1], -10 * std::sqrt(0.5), 1e-3) << "the box follows the points";
    TQvFlaeche none("n");
    EXPECT_THROW(none.AddBogen(0, 0, 90, 36), EAssertionFailed) << "no start point";
    // Zero steps per circle and a sweep that is practically zero are refused as well, even though
    // f has a start point.
    EXPECT_THROW(f.AddBogen(0, 0, 90, 0), EAssertionFailed);
    EXPECT_THROW(f.AddBogen(0, 0, 1e-7, 36), EAssertionFailed);
}

TEST(QvKoerper, CircularAndRectangularContours) {
    TQvFlaeche f("p");
    Square(f, 50, false);
    f.SetDestinatorsActive(true);
    f.AddBohrung(10, 10, 3, 5, true);
    f.AddBohrung(20, 10, 3, 0, true);
    f.AddNoppe(30, 10, 2, 4);
    f.AddQuadBohrung(1, 1, 4, 2, 6, false);
    TStrucFace& face = f.Face();
    // Contour 0 is the outline itself, so the two bores, the nap and the rectangle follow as 1 to
    // 4.
    ASSERT_EQ(face.Count(), 5);
    EXPECT_EQ(face.Contour(1).Mode(), focClosedBoring);
    // A bore's height points down into the plate along -Z, a nap's up along +Z.
    ExpectNearVector(face.Contour(1).Height(), {0, 0, -5});
    EXPECT_EQ(face.Contour(2).Mode(), focOpenBoring) << "depth 0 has no bottom";
    EXPECT_EQ(face.Contour(3).Mode(), focClosedNap);
    ExpectNearVector(face.Contour(3).Height(), {0, 0, 4});
    EXPECT_EQ(face.Contour(4).Mode(), focOpenBoring);
    face.SetPrepared(true);
    // A circle of radius 3 is drawn as 24 points.
    EXPECT_EQ(OutlinePoints(face.Contour(1)), 24);
    EXPECT_EQ(face.DestinatorPoints().Count(), 3) << "the rectangle registers none";
    // The first bore has already registered (10, 10). While destinators are active a second one at
    // the same centre is refused, although its depth differs.
    EXPECT_THROW(f.AddBohrung(10, 10, 3, 1, false), EListError);
    // Only the outline counts for the box: the nap rises to 4, yet the upper Z stays 0.
    ExpectNearVector(f.MaxVector(), {50, 50, 0}, 1e-9);
    // With registration off, the very call that failed above goes through.
    f.SetDestinatorsActive(false);
    EXPECT_NO_THROW(f.AddBohrung(10, 10, 3, 1, false));
}

TEST(QvKoerper, LabelsOnThePlate) {
    TQvFlaeche f("p");
    // An empty text adds no label, whatever size is given.
    f.AddBezeichnung(1, 2, "", 3, 0);
    EXPECT_EQ(f.Face().TextCount(), 0);
    // Size 0 stands for the default: the label's matrix stretches a unit vector to length 5. A
    // negative size is an assertion.
    f.AddBezeichnung(1, 2, "A", 0, 0);
    ASSERT_EQ(f.Face().TextCount(), 1);
    EXPECT_NEAR(VectorLength3D(TransformDirection3D({1, 0, 0}, f.Face().Text(0).TM())), 5, 1e-9);
    EXPECT_THROW(f.AddBezeichnung(1, 2, "A", -1, 0), EAssertionFailed);
    EXPECT_TRUE(f.Tagged(tgNoVerbinder));
}

TEST(QvKoerper, PlatesTakeTheBodysColourAndArticleNumbers) {
    TQvKoerper k("K", apNone, false);
    k.SetColorValue(QvColorGray);
    k.SetBaseArtNr("4711");
    TQvFlaeche* a = k.AddFlaeche("a", 20);
    k.AddFlaeche("b", 0);
    TQvFlaeche* c = k.AddFlaeche("c", -10);
    // The number behind the # is the plate's index in the body, so "b" uses up 1 and "c" gets 2.
    EXPECT_EQ(a->BaseArtNr(), "4711#0");
    EXPECT_EQ(c->BaseArtNr(), "4711#2");
    EXPECT_EQ(a->Color().FIndex, QvColorGray.FIndex);
    // The second argument of AddFlaeche shifts only the variator of the body's colour, up or down;
    // the colour index stays.
    EXPECT_EQ(a->Color().FVariator, QvColorGray.FVariator + 20);
    EXPECT_EQ(c->Color().FVariator, QvColorGray.FVariator - 10);
    EXPECT_EQ(k.First(), a);
    EXPECT_EQ(k.Last(), c);
    EXPECT_TRUE(k.Tagged(tgNoListRecursion));
    // A body takes plates through AddFlaeche; the bare Add is refused.
    EXPECT_THROW(k.Add(), EAssertionFailed);
    TQvKoerper plain("P", apNone, false);
    // Without a base number on the body the plate gets no number at all, not a lone "#0".
    EXPECT_EQ(plain.AddFlaeche("x", 0)->BaseArtNr(), "");
}

TEST(QvKoerper, SimpleWallsOnePlatePerEdge) {
    struct TCase {
        const char* Why;
        bool RepeatFirst;
        int Walls;
    };
    for (const TCase& c : {TCase{"open outline: the closing edge gets a wall", false, 4},
                           TCase{"first point repeated: no zero-length wall", true, 4}}) {
        SCOPED_TRACE(c.Why);
        // The last argument picks the form of the walls: false gives the simple ones tested here,
        // true the ones taken from the exploded faces in the next test.
        TQvKoerper k("K", apNone, false);
        TQvFlaeche* base = k.AddFlaeche("base", 0);
        Square(*base, 10, c.RepeatFirst);
        k.Aufziehen(6, "AB");
        // Index 0 is the base, 1 to 4 are the walls and 5 is the cover. Four open points make four
        // edges with the closing one; five points with a repeated start make the same four, as the
        // closing edge has no length.
        ASSERT_EQ(k.Count(), 1 + c.Walls + 1);
        EXPECT_EQ(k.GetFlaeche(1)->Name(), "Wand 1");
        EXPECT_EQ(k.GetFlaeche(c.Walls)->Name(), "Wand " + std::to_string(c.Walls));
        // The text "AB" given to Aufziehen ends up as a label on the wall.
        EXPECT_EQ(k.GetFlaeche(1)->Face().TextCount(), 1);
        // The second wall runs from (10, 0) to (10, 10) and stands up.
        const TMatrix& w = k.GetFlaeche(2)->TM();
        ExpectNearVector(TransformPoint3D({0, 0, 0}, w), {10, 0, 0}, 1e-9);
        // Local X runs along the edge and local Y up the wall, so its far upper corner (10, 6)
        // lands at (10, 10, 6).
        ExpectNearVector(TransformPoint3D({10, 6, 0}, w), {10, 10, 6}, 1e-9);
        TQvFlaeche* cover = k.Last();
        EXPECT_EQ(cover->Name(), "Deckel");
        ExpectNearVector(TransformPoint3D({0, 0, 0}, cover->TM()), {0, 0, 6}, 1e-9);
        // The face must be prepared before its normal and area are read.
        cover->Face().SetPrepared(true);
        EXPECT_NEAR(cover->Face().FaceNormal()->Area(), 100, 1e-6);
        EXPECT_TRUE(IsMatrixMirrored(base->TM())) << "the base looks down";
    }
    TQvKoerper k("K", apNone, false);
    TQvFlaeche* base = k.AddFlaeche("base", 0);
    Square(*base, 10, false);
    base->Face().SetPrepared(true);
    EXPECT_THROW(k.Aufziehen(6, ""), EAssertionFailed) << "a prepared base";
}

TEST(QvKoerper, ComplexWallsFromTheExplodedFaces) {
    TQvKoerper k("K", apNone, true);
    TQvFlaeche* base = k.AddFlaeche("base", 0);
    Square(*base, 10, false);
    k.Aufziehen(4, "");
    ASSERT_EQ(k.Count(), 1 + 4 + 1);
    EXPECT_EQ(k.GetFlaeche(1)->Name(), "Wand 1");
    for (int i = 1; i <= 4; ++i) {
        TQvFlaeche& w = *k.GetFlaeche(i);
        // In this form a wall's placement is exactly the explode matrix of its own face.
        ExpectNearMatrix(w.TM(), w.Face().ExplodeTM(), 1e-12);
        EXPECT_NEAR(TransformPoint3D({0, 4, 0}, w.TM())[2], 4, 1e-9);
    }
    // A plate made from an empty face grows nothing and keeps its placement.
    TQvKoerper e("E", apNone, true);
    TMemoryStream s;
    WriteWord(s, 502);
    // The stream was just written, so it is set back to its start before the plate reads from it.
    s.SetPosition(0);
    TQvFlaeche* empty = e.AddFlaecheFromStream("leer", s, 0);
    EXPECT_EQ(empty->Name(), "leer");
    e.Aufziehen(4, "");
    // Neither walls nor a cover are added, and the plate is not turned over as a base with walls
    // is.
    EXPECT_EQ(e.Count(), 1);
    EXPECT_FALSE(IsMatrixMirrored(empty->TM()));
}

namespace {
// Gives each dock as "x,y LenxWid" in the order of the list, so the tests check order as well. The
// origin is taken through the dock's matrix, which makes a moved plate visible in the text.
std::vector<std::string> Docks(TQvFlaeche& F, TQvProfile P) {
    TQvDockList l;
    F.MakeFrameDests(l, P);
    std::vector<std::string> res;
    for (TQvDock* d : l) {
        const TVector3D o = TransformPoint3D({0, 0, 0}, d->TM());
        res.push_back(FloatToStrDec3(o[0]) + "," + FloatToStrDec3(o[1]) + " " +
                      FloatToStrDec3(d->Len()) + "x" + FloatToStrDec3(d->Wid()));
        EXPECT_FALSE(d->Tagged(tgUnsichtbar));
    }
    return res;
}
// Raster bores of 25 mm at the given cells, and one bore of another radius.
void Bores(TQvFlaeche& F, std::initializer_list<std::pair<int, int>> Cells) {
    F.SetDestinatorsActive(true);
    for (auto [x, y] : Cells) {
        F.AddBohrung(x * 25, y * 25, 25.0 / 4, 5, false);
    }
    // The raster bores have radius 25 / 4 = 6.25. This one has 6 and must not produce a dock, so
    // (200, 200) appears in no expected list.
    F.AddBohrung(200, 200, 6, 5, false);
}
} // namespace

TEST(QvKoerper, FrameDestinationsOnRasterBores) {
    // The expected sizes rest on these values: 1, 2 and 3 cells of 25 mm give edges of 25, 50 and
    // 75.
    ASSERT_EQ(QvProfileNRaster(apQv25S), 1);
    ASSERT_EQ(QvProfileNRaster(apQv25D), 2);
    ASSERT_EQ(QvProfileNRaster(apQv25T), 3);
    ASSERT_EQ(QvProfileRastermass(apQv25D), 25);
    TQvFlaeche f("p");
    Bores(f, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // One dock per bore, ordered by X and then Y, not in the order the bores were added.
    EXPECT_EQ(Docks(f, apQv25S),
              (std::vector<std::string>{"0,0 25x25", "0,25 25x25", "25,0 25x25", "25,25 25x25"}));
    // Two cells fit as a square and as a strip in each direction, all starting at (0, 0). The
    // bores at (0, 1) and (1, 1) add no further strip.
    EXPECT_EQ(Docks(f, apQv25D), (std::vector<std::string>{"0,0 50x50", "0,0 50x25", "0,0 25x50"}));
    TQvFlaeche three("t");
    // For three cells the bores at the ends, two cells apart, are enough: neither the middle ones
    // nor the far corner (2, 2) are needed for the 75x75 dock.
    Bores(three, {{0, 0}, {2, 0}, {0, 2}});
    EXPECT_EQ(Docks(three, apQv25T),
              (std::vector<std::string>{"0,0 75x75", "0,0 75x25", "0,0 25x75"}));
    TQvFlaeche row("r");
    // With no bore in Y direction only the strip along X remains.
    Bores(row, {{0, 0}, {1, 0}});
    EXPECT_EQ(Docks(row, apQv25D), std::vector<std::string>{"0,0 50x25"});
    f.Move(100, 0, 0);
    EXPECT_EQ(Docks(f, apQv25S).front(), "100,0 25x25") << "placed with the plate";
}
