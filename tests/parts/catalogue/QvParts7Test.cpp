// The composed parts checked by what they build: the children (class, name, order), their boxes
// in the part's frame, the faces of the plate bodies with their bores, studs and engravings,
// the docking points and the written section; drawing through the trace kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CatalogueTestSupport.h"
#include "OpenBinary.h"
#include "OpenLibrary.h"
#include "QvIndicons.h"
#include "QvKoerper.h"
#include "QvParts7.h"
#include "QvPolyeder.h"
#include "QvZylinder.h"
#include "QvUtils.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.h"

namespace {
// Checks the composed parts through what they are made of, mostly without a geometry kernel. Each
// test builds a part from a dimension text, compares its children as one string and then looks at
// boxes, planes and the features of single plates. The helpers here write expected bores, studs
// and engravings in the same text form in which FaceFeatures reports the actual ones, so a face is
// checked by comparing lists of strings. In a plate body the first plate is the outline plate, the
// walls follow from index 1, and the last is the cover.
std::string N3(double V) {
    return FloatToStrDec3(V);
}

// Precondition of the other helpers: the element must be a container. The check comes before the
// dereference so that the class name reaches the log.
TQvContainer& AsContainer(TQvElement& E) {
    auto* c = dynamic_cast<TQvContainer*>(&E);
    EXPECT_TRUE(c) << E.ClassName() << " is no container";
    return *c;
}

// "Class Name" of each child, joined by ", ".
std::string Kids(TQvElement& E) {
    return ChildList(E);
}

TQvKoerper& Body(TQvElement& E, int I) {
    return PlateBodyAt(E, I);
}

testing::AssertionResult HasBox(TQvElement& E, const TVector3D& Min, const TVector3D& Max) {
    return HasGlobalBox(E, Min, Max);
}

// The points of the outline plate's outline.
int OutlinePoints(TQvKoerper& B) {
    TFaceContour& c = B.First()->Face().Contour(0);
    // The contour is prepared and its outline built before the counts are read. Only the number of
    // points is returned; for the bodies here it equals the number of walls.
    c.Prepare1();
    c.Outline();
    int loops = 0, points = 0;
    c.GetOutlineInfo(loops, points);
    return points;
}

// The bores, studs and texts of a face in plate coordinates: "bore x y r t closed|open",
// "stud x y r h", "text x y h <text>".
std::vector<std::string> Features(TQvFlaeche* F) {
    return FaceFeatures(F);
}

// The features of Lines, in any order of kinds but each kind in its order.
testing::AssertionResult HasFeatures(TQvFlaeche* F, const std::vector<std::string>& Lines) {
    const std::vector<std::string> a = Features(F);
    // The lists have to agree entry by entry, so number, text and order all count. Expected lists
    // must therefore be put together in the order in which FaceFeatures reports them.
    if (a == Lines) {
        return testing::AssertionSuccess();
    }
    auto join = [](const std::vector<std::string>& L) {
        std::string s;
        for (const std::string& l : L) {
            s += "\n  " + l;
        }
        return s;
    };
    return testing::AssertionFailure() << "features" << join(a) << "\nagainst" << join(Lines);
}

// A raster bore has a quarter of the raster as radius and as depth: on raster 25 a bore in the
// first cell reads "bore 12.5 12.5 6.25 6.25 closed".
std::vector<std::string> RasterBores(std::initializer_list<std::pair<double, double>> At,
                                     double RM) {
    std::vector<std::string> res;
    for (auto [x, y] : At) {
        res.push_back("bore " + N3(x) + " " + N3(y) + " " + N3(RM / 4) + " " + N3(RM / 4) +
                      " closed");
    }
    return res;
}
// Joins feature lists in the order of the operands. A is taken by value, so the lists passed in
// stay unchanged and calls can be chained.
std::vector<std::string> operator+(std::vector<std::string> A, const std::vector<std::string>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}
// The engraving's place and size scale with the raster: on raster 16 it stands at 1 1 and is 2
// high.
std::vector<std::string> Name(const std::string& N, double RM) {
    return {"text " + N3(RM / 16) + " " + N3(RM / 16) + " " + N3(RM / 8) + " " + N};
}
// Points in the cell centres: with raster 25 and N 3 the X values are 12.5, 37.5 and 62.5, all at
// the same Y. N 0 gives an empty row.
std::vector<std::pair<double, double>> Row(int N, double Y, double RM) {
    std::vector<std::pair<double, double>> res;
    for (int i = 1; i <= N; ++i) {
        res.push_back({RM * (i - 0.5), Y});
    }
    return res;
}
std::vector<std::string> RasterBores(const std::vector<std::pair<double, double>>& At, double RM) {
    std::vector<std::string> res;
    for (auto [x, y] : At) {
        // A braced list prefers the overload with the initializer list, so this hands the single
        // point to the function above and does not call itself.
        res = res + RasterBores({{x, y}}, RM);
    }
    return res;
}

class QvParts7 : public TCatalogueTest {
protected:
    // Throws when no part was built, which ends the calling test; an ASSERT is not possible in a
    // function that returns a value.
    std::unique_ptr<TQvElement> Make(const std::string& Class, const std::string& Text) {
        std::unique_ptr<TQvElement> e = CreatePart(Class, Text);
        if (!e) {
            throw std::runtime_error("no part");
        }
        return e;
    }
};
} // namespace

// ---- Common construction ----

TEST_F(QvParts7, ProfileNameAndClones) {
    // A missing profile has to be refused with eMinor, and the message must name the class, so
    // that the faulty line can be found.
    try {
        CreatePart("TQvPrismaClassic", "N4711 L100 H50 B50 W90");
        ADD_FAILURE() << "no profile must not build";
    } catch (const TQvElement::eMinor& e) {
        EXPECT_NE(std::string(e.what()).find("TQvPrismaClassic: unbekanntes Profil \"\""),
                  std::string::npos)
            << e.what();
    }
    auto p = Make("TQvPrismaClassic", "N4711 Profil=apQv25S L100 H50 B50 W90");
    EXPECT_EQ(p->Profil(), apQv25D) << "the double profile of the raster";
    EXPECT_EQ(p->Name(), "4711");
    EXPECT_EQ(p->BaseArtNr(), "4711");
    EXPECT_EQ(WrittenKey(*p, "Typ"), "DIV");

    auto anon = Make("TQvPrismaClassic", "Profil=apQv25D L100 H50 B50 W90");
    EXPECT_EQ(anon->Name(), "");
    EXPECT_EQ(anon->BaseArtNr(), "");
    // An unnamed part must have no text at all on the face, not an empty one.
    EXPECT_EQ(Body(*anon, 0).First()->Face().TextCount(), 0) << "no name, no engraving";

    auto chuck = Make("TQvBackenfutter", "N1 D80 H35 NB3 Profil=apQv25D");
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*chuck);
    // The clone has to carry the height over as a field and not only through its children, hence
    // the look at FH beside the comparison of the child lists.
    EXPECT_EQ(dynamic_cast<TQvBackenfutter&>(*c).FH, 35);
    EXPECT_EQ(Kids(*c), Kids(*chuck));
}

TEST_F(QvParts7, EveryKindClonesItsChildrenInOrder) {
    // The extra section lists article 92395 for the hook base unit. The tables have to be in place
    // before the parts are built.
    UseKitTables(std::string(TestKitTables) + "[HakenFlacharm]\n92395=1\n");
    const std::pair<const char*, const char*> Kinds[] = {
        {"TQvPrismaClassic", "N1 Profil=apQv25D L100 H50 B50 W120"},
        {"TQvDeltablockClassic", "N1 Profil=apQv25D H50 B50 L60 W120"},
        {"TQvKleinprisma", "N1 Profil=apQv25D T2"},
        {"TQvReduzierplatte", "N1 Profil=apQv40D"},
        {"TQvSchraubstock", "N1 Profil=apQv25D L160 H75 B50"},
        {"TQvBackenfutter", "N1 D125 H50 NB6 Profil=apQv25D"},
        {"TQvSBDistanz", "N1"},
        {"TQvSBAdapter", "N1 DA30 DB12 H20"},
        {"TQvPrismenaufsatz", "N1 W90"},
        {"TQvMesserPrisma", "N1 W120"},
        {"TQvAufsatzteil", "N1 W90"},
        {"TQvMagnethalter", "N1"},
        {"TQvFormkappe", "N1 M20 D25"},
        {"TQvQuaderhalter", "N1"},
        {"TQvKnieDruckF", "N1 M8 D20"},
        {"TQvKnieSegDruck", "N1"},
        {"TQvKnieDoppelDruck", "N1 TYP1"},
        {"TQvHakenBase", "N92395 DA65 L120"},
        {"TQvHakenTop", "N1 D40 L60"},
        {"TQvHakenRing", "N1 D60 ID40 H20"},
        {"TQvHakenTopRing", "N1 DB40 L60 H20"},
        {"TQvKlemmzwinge", "N1 L50 X1"},
        {"TQvBolzenMitBund", "DA20 DB12 L30 H10 F1 W45 X2"},
        {"TQvBolzenOhneBund", "DA20 DB12 L30 F1 W45 X0"},
        {"TQvYBQQuader", "N1 Profil=apQv25D H53 L80"},
        {"TQvYBQAdapter", "N1 Profil=apQv25D B50"},
        {"TQvYBQPassstueck", "N1 Profil=apQv25D B50"},
        {"TQvYBQFussplatte", "N1 Profil=apQv25D L100 B50 H20 X53"},
        {"TQvYBQAdapterplatte", "N1 Profil=apQv25D L100 B100 H20 X53"},
        {"TQvYBQBasisplatte", "N1 Profil=apQv25D"},
        {"TQvSchwertstift", "N1 DB20 DA20 L30 C12 H10 X0"},
        {"TQvKreuz", "N4 DB20 L30 C6 H10 X0"},
        {"TQvSpannGlocke", "N9 DA30 DB20 L30 T10 M8 H30"},
        {"TQvUnit", "N1 H194 B30 L100 TYP1"},
        {"TQvUnitExtension", "N1"},
        {"TQvSchraubeDeprecated", "DA8 DB13 L10"},
        {"TQvBlech", "NX1 NY0 NZ1 DD2 DF30 DK25"},
        {"TQvEinfachKugelAda", "N1 Profil=apQv25D"},
        {"TQvEinfachKugelAdaPyra", "N1 D20 P=20 Profil=apQv25D"},
        {"TQvDoppelKugelAda", "N1 D20 A=30 Profil=apQv25D"},
    };
    for (const auto& [cls, text] : Kinds) {
        SCOPED_TRACE(cls);
        auto e = Make(cls, text);
        std::unique_ptr<TQvElement> c = TQvElement::Clone(*e);
        EXPECT_EQ(c->ClassName(), std::string(cls));
        // Without this check, two parts that both lost their children would compare as equal.
        EXPECT_FALSE(Kids(*e).empty());
        EXPECT_EQ(Kids(*c), Kids(*e));
        EXPECT_TRUE(HasBox(*c, e->MinVector(), e->MaxVector()));
    }
}

// ---- Prisms, delta blocks and reducing plate ----

TEST_F(QvParts7, PrismGrooveBoresAndStacking) {
    // W is the angle in the text, A half the width of the groove at the top and N the number of
    // bores in the lower row. For 120 degrees A is 25 / tan 30 = 43.301.
    struct TCase {
        const char* Why;
        double W, A;
        int N;
    };
    // The row with 100 degrees repeats the expected values of 90 degrees, which is how the
    // fallback for other angles is pinned.
    for (const TCase& c : {TCase{"90 degrees: half-width one raster, four bores", 90, 25, 4},
                           TCase{"120 degrees: half-width RM / tan 30, six bores", 120, 43.301, 6},
                           TCase{"any other angle builds the 90 degree groove", 100, 25, 4}}) {
        SCOPED_TRACE(c.Why);
        auto p = Make("TQvPrismaClassic", "N77 Profil=apQv25D L200 H50 B50 W" + N3(c.W));
        ASSERT_EQ(Kids(*p), "TQvKoerper PBC");
        TQvKoerper& b = Body(*p, 0);
        // Fixes the index scheme for the checks below: 0 is the outline plate, 1 to 7 are the
        // walls and 8 is the cover.
        ASSERT_EQ(b.Count(), 9) << "outline plate, seven walls, cover";
        EXPECT_EQ(OutlinePoints(b), 7);
        EXPECT_EQ(b.First()->Name(), "A");
        // The outline's X runs up Z and its Y along X after RZ90 and RY90; the groove's
        // shoulder at L/2 ± a.
        EXPECT_TRUE(HasBox(*p, {0, 0, 0}, {50, 200, 50}));
        // Wall 6 lies flat at the height H and ends where the groove begins, at 100 - A: at 75 for
        // 90 degrees and at 56.699 for 120.
        EXPECT_TRUE(HasBox(*b.GetFlaeche(6), {0, 0, 50}, {50, 100 - c.A, 50}))
            << "the left shoulder";
        // The lower row comes first, then one bore near each end in the second row, at 12.5 and at
        // 200 - 12.5 = 187.5.
        const auto cover =
            RasterBores(Row(c.N, 12.5, 25), 25) + RasterBores({{12.5, 37.5}, {187.5, 37.5}}, 25);
        EXPECT_TRUE(HasFeatures(b.First(), cover + Name("77", 25)));
        EXPECT_TRUE(HasFeatures(b.Last(), cover + Name("77", 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(1), RasterBores(Row(c.N, 12.5, 25), 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(2), RasterBores({{12.5, 12.5}, {37.5, 12.5}}, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(7), RasterBores({{12.5, 12.5}, {37.5, 12.5}}, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(3), RasterBores({{12.5, 12.5}}, 25)));
        // Wall 6 ends at the edge of the groove, so its bore lies 12.5 short of that edge, at 100
        // - 25 - 12.5 = 62.5 for 90 degrees. Wall 3 has its bore 12.5 from its own origin.
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(6), RasterBores({{100 - c.A - 12.5, 12.5}}, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(4), {}));
        EXPECT_TRUE(NearVec(p->StackPlus(), {0, 0, 50}));
    }
}

TEST_F(QvParts7, DeltaBlockShoulderAndRidge) {
    // S is the height of the shoulder and R that of the ridge. With 120 degrees L 60 drops to 50
    // and the ridge stands at 50 + 25 * tan 30 = 64.434; with 90 degrees the ridge is at L itself
    // and the shoulder at 60 - 12.5 = 47.5.
    struct TCase {
        const char* Why;
        double L, W, S, R;
    };
    const double rise = 25 * std::tan(30 * DegToRadFactor);
    for (const TCase& c :
         {TCase{"120 degrees, L off the raster: the shoulder drops to the multiple below", 60, 120,
                50, 50 + rise},
          TCase{"120 degrees on the raster", 75, 120, 75, 75 + rise},
          TCase{"90 degrees: shoulder half a raster below the ridge", 60, 90, 47.5, 60}}) {
        SCOPED_TRACE(c.Why);
        auto d =
            Make("TQvDeltablockClassic", "N5 Profil=apQv25D H50 B75 L" + N3(c.L) + " W" + N3(c.W));
        ASSERT_EQ(Kids(*d), "TQvKoerper DBC");
        TQvKoerper& b = Body(*d, 0);
        ASSERT_EQ(b.Count(), 7);
        EXPECT_TRUE(HasBox(*d, {0, 0, 0}, {75, 50, c.R}));
        // The side wall ends at the shoulder, which separates its height from that of the whole
        // block.
        EXPECT_TRUE(HasBox(*b.GetFlaeche(2), {0, 50, 0}, {75, 50, c.S})) << "the right side";
        // The number of bore rows is the rounded shoulder height over the raster. The shoulder
        // 47.5 is no multiple of 25, but 1.9 rounds to 2, so it gets as many rows as the shoulder
        // 50.
        const int m = static_cast<int>(RoundHalfAway(c.S / 25));
        std::vector<std::pair<double, double>> side, bottom;
        for (int i = 1; i <= m; ++i) {
            bottom.push_back({12.5, 25 * (i - 0.5)});
        }
        EXPECT_TRUE(HasFeatures(b.First(), RasterBores(bottom, 25) + Name("5", 25)));
        EXPECT_TRUE(HasFeatures(b.Last(), RasterBores(bottom, 25) + Name("5", 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(1),
                                RasterBores({{12.5, 12.5}, {12.5, 37.5}, {12.5, 62.5}}, 25)));
        // The rows over the height form the outer loop and the three columns over B 75 the inner
        // one, which is the order the wall lists its bores in.
        for (int j = 1; j <= m; ++j) {
            for (int i = 1; i <= 3; ++i) {
                side.push_back({25 * (j - 0.5), 25 * (i - 0.5)});
            }
        }
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(2), RasterBores(side, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(5), RasterBores(side, 25)));
        EXPECT_TRUE(NearVec(d->StackPlus(), {0, 0, 0})) << "no stacking vector";
    }
}

TEST_F(QvParts7, SmallPrismInsertsByTypeAndRaster) {
    // P1Min and P1Max are the box of the first insert; a second one is checked by its name in Kids
    // only. RM also gives the cube, which is RM wide and RM / 2 high.
    struct TCase {
        const char* Why;
        const char* Text;
        const char* Kids;
        double RM, G;
        TVector3D P1Min, P1Max;
    };
    // The inserts show how T places them. On raster 25 an insert is 1.5 thick: T 1 centres it at
    // 0, so from -0.75 to 0.75, and T 2 centres it at a quarter of the raster, -6.25, so from -7
    // to -5.5. T 3 puts it flush with the side, on raster 16 from -8 to -7.
    const TCase Cases[] = {
        {"T 1: one insert in the middle, standing on the cube",
         "Profil=apQv25D T1",
         "TQvKoerper K, TQvKoerper P1",
         25,
         1.5,
         {-12.5, -0.75, 12.5},
         {12.5, 0.75, 27}},
        {"T 2: two inserts a quarter in",
         "Profil=apQv25D T2",
         "TQvKoerper K, TQvKoerper P1, TQvKoerper P2",
         25,
         1.5,
         {-12.5, -7, 12.5},
         {12.5, -5.5, 27}},
        {"T 2.5 rounds to 3: the inserts at the sides",
         "Profil=apQv16D T2.5",
         "TQvKoerper K, TQvKoerper P1, TQvKoerper P2",
         16,
         1,
         {-8, -8, 8},
         {8, -7, 17}},
        {"raster 40: inserts of no height and thickness, the notch alone",
         "Profil=apQv40D T1",
         "TQvKoerper K, TQvKoerper P1",
         40,
         0,
         {-20, 0, 4},
         {20, 0, 20}},
        {"T 7: the first insert unturned and unmoved",
         "Profil=apQv25D T7",
         "TQvKoerper K, TQvKoerper P1",
         25,
         1.5,
         {-12.5, -12.5, 0},
         {12.5, 2, 1.5}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Why);
        auto p = Make("TQvKleinprisma", std::string("N3 ") + c.Text);
        EXPECT_EQ(Kids(*p), c.Kids);
        TQvKoerper& cube = Body(*p, 0);
        const double h = c.RM / 2;
        EXPECT_TRUE(HasBox(cube, {-h, -h, 0}, {h, h, h}));
        // The one stud sits in the middle of the underside, and its radius and height are a
        // quarter of the raster.
        EXPECT_TRUE(HasFeatures(cube.First(), {"stud " + N3(h) + " " + N3(h) + " " + N3(c.RM / 4) +
                                               " " + N3(c.RM / 4)}));
        // The four walls and the cover all carry the article's name, while the underside has the
        // stud alone.
        for (int k = 1; k <= 4; ++k) {
            EXPECT_TRUE(HasFeatures(cube.GetFlaeche(k), Name("3", c.RM)));
        }
        EXPECT_TRUE(HasFeatures(cube.Last(), Name("3", c.RM)));
        EXPECT_TRUE(HasBox(Body(*p, 1), c.P1Min, c.P1Max));
    }
}

TEST_F(QvParts7, ReducingPlateStudsAndStackPlus) {
    // X is the side of the plate, A the raster of the studs above and N their number per side. The
    // plate is X / 4 thick.
    struct TCase {
        const char* Profil;
        double RM, X, A;
        int N;
    };
    for (const TCase& c : {TCase{"apQv25D", 25, 50, 16, 3}, TCase{"apQv40D", 40, 80, 25, 3},
                           TCase{"apQv50D", 50, 100, 25, 2}, TCase{"apQv16D", 16, 80, 16, 4}}) {
        SCOPED_TRACE(c.Profil);
        auto p = Make("TQvReduzierplatte", std::string("N9 Profil=") + c.Profil);
        ASSERT_EQ(Kids(*p), "TQvKoerper K");
        TQvKoerper& b = Body(*p, 0);
        EXPECT_TRUE(HasBox(*p, {0, 0, 0}, {c.X, c.X, c.X / 4}));
        std::vector<std::string> below, above;
        // Below there are two by two studs on the part's own raster. The loops run over X outside
        // and Y inside, as the list of the face does.
        for (double x : {0.5, 1.5}) {
            for (double y : {0.5, 1.5}) {
                below.push_back("stud " + N3(x * c.RM) + " " + N3(y * c.RM) + " " + N3(c.RM / 4) +
                                " " + N3(c.RM / 4));
            }
        }
        for (int i = 0; i < c.N; ++i) {
            for (int j = 0; j < c.N; ++j) {
                // The upper studs start at half the lower raster and go on in steps of the upper
                // one: from 25 to 16 they stand at 12.5, 28.5 and 44.5.
                above.push_back("stud " + N3(c.RM / 2 + c.A * i) + " " + N3(c.RM / 2 + c.A * j) +
                                " " + N3(c.A / 4) + " " + N3(c.A / 4));
            }
        }
        EXPECT_TRUE(HasFeatures(b.First(), below));
        EXPECT_TRUE(HasFeatures(b.Last(), above));
        for (int k = 1; k <= 4; ++k) {
            EXPECT_TRUE(HasFeatures(b.GetFlaeche(k), Name("9", c.RM)));
        }
        // The shift puts the centre of the first small cell over the first stud: from 25 to 16 it
        // is 12.5 - 8 = 4.5. When both rasters are 16 it is 0.
        EXPECT_TRUE(NearVec(p->StackPlus(), {c.RM / 2 - c.A / 2, c.RM / 2 - c.A / 2, c.X / 4}));
    }
}

// ---- Vice, jaw chuck and spacers ----

TEST_F(QvParts7, ViceBodyJawAndSpindleBore) {
    // D, E and X are the diameter, the depth and the position of the spindle bore. X depends on
    // the length; 160 is not one of the graded lengths, and its bore is expected at 0.
    struct TCase {
        const char* Profil;
        double RM, L, D, E, X;
    };
    for (const TCase& c :
         {TCase{"apQv16D", 16, 100, 12, 2.5, 14.5}, TCase{"apQv25D", 25, 125, 24, 5, 23},
          TCase{"apQv25D", 25, 150, 24, 5, 37.5}, TCase{"apQv25D", 25, 175, 24, 5, 62.5},
          TCase{"apQv25D", 25, 160, 24, 5, 0}, TCase{"apQv40D", 40, 200, 32, 6, 100}}) {
        SCOPED_TRACE(std::string(c.Profil) + " L" + N3(c.L));
        // All other measures are multiples of the raster, three high and two wide, so one set of
        // expressions serves all the rows.
        const double rm = c.RM, h = 3 * rm, b = 2 * rm;
        auto v = Make("TQvSchraubstock", std::string("N8 Profil=") + c.Profil + " L" + N3(c.L) +
                                             " H" + N3(h) + " B" + N3(b));
        ASSERT_EQ(Kids(*v), "TQvKoerper K, TQvKoerper K1, TQvZylinderLocal Z");
        TQvKoerper& k = Body(*v, 0);
        ASSERT_EQ(k.Count(), 9);
        EXPECT_TRUE(HasBox(k, {0, -h, 0}, {c.L, 0, b}));
        EXPECT_TRUE(HasBox(Body(*v, 1), {2 * rm, -h, rm}, {3 * rm, 0, 2 * rm}));
        // The spindle begins at the end face, sticks out by half a raster and is one raster thick.
        // On raster 25 it spans Z from 6.25 to 31.25, so its axis is not at half the width.
        EXPECT_TRUE(HasBox(*AsContainer(*v)[2], {c.L, -h / 2 - rm / 2, 0.25 * rm},
                           {c.L + rm / 2, -h / 2 + rm / 2, 1.25 * rm}));
        const auto ends = RasterBores({{rm / 2, rm / 2}, {2.5 * rm, rm / 2}}, rm) + Name("8", rm);
        EXPECT_TRUE(HasFeatures(k.First(), ends));
        EXPECT_TRUE(HasFeatures(k.Last(), ends));
        EXPECT_TRUE(
            HasFeatures(k.GetFlaeche(1),
                        RasterBores({{1.5 * rm, rm / 2}, {3.5 * rm, h - rm / 2}}, rm) +
                            std::vector<std::string>{"bore " + N3(c.X) + " " + N3(h / 2) + " " +
                                                     N3(c.D / 2) + " " + N3(c.E) + " closed"}));
        EXPECT_TRUE(HasFeatures(
            k.GetFlaeche(7),
            RasterBores({{rm / 2, rm / 2}, {rm / 2, 1.5 * rm}, {rm / 2, 2.5 * rm}}, rm) +
                Name("8", rm)));
    }
}

TEST_F(QvParts7, ChuckTableJawsAndBores) {
    // K is the radius of the centre bore, C the height of the body, O half the size of the ring
    // and Extra the number of further bores in the underside. D 100 stands for a diameter outside
    // the graded ones: a bore of radius 1 and no further bores.
    struct TCase {
        double D, K, C, O;
        int Extra;
    };
    for (const TCase& c :
         {TCase{50, 6, 17.3, 30, 4}, TCase{80, 8, 25.3, 48, 4}, TCase{125, 16, 38.3, 73, 6},
          TCase{200, 25, 55.3, 118, 6}, TCase{320, 40, 55.3, 192, 8}, TCase{100, 1, 55.3, 60, 0}}) {
        for (int nb : {3, 6}) {
            SCOPED_TRACE("D" + N3(c.D) + " NB" + std::to_string(nb));
            const double h = 70, r = c.D / 2;
            // "D" is read from the first "D" followed by a number: the profile goes last, or
            // the "D" of its name would be taken.
            auto e = Make("TQvBackenfutter",
                          "N6 D" + N3(c.D) + " H70 NB" + std::to_string(nb) + " Profil=apQv25D");
            const std::string jaws = nb == 3 ? "TQvKoerper B1, TQvKoerper B2, TQvKoerper B3"
                                             : "TQvKoerper B1, TQvKoerper B2, TQvKoerper B3, "
                                               "TQvKoerper B4, TQvKoerper B5, TQvKoerper B6";
            // The jaws come before the two discs, so the body has the index nb and the ring nb +
            // 1.
            ASSERT_EQ(Kids(*e), jaws + ", TQvKoerper BK, TQvKoerper BR");
            TQvKoerper& bk = Body(*e, nb);
            TQvKoerper& br = Body(*e, nb + 1);
            EXPECT_TRUE(HasBox(bk, {-r, -r, 0}, {r, r, c.C}));
            EXPECT_TRUE(HasBox(br, {-c.O, -c.O, 0}, {c.O, c.O, 12.5}));
            ASSERT_EQ(bk.Count(), 14) << "a 12-gon";
            EXPECT_EQ(OutlinePoints(bk), 12);
            EXPECT_EQ(OutlinePoints(br), 12);
            const std::vector<std::string> bottom = Features(bk.First());
            // The centre bore leads the list and the further ones follow. The size is asserted
            // before the first entry is read.
            ASSERT_EQ(bottom.size(), 1u + c.Extra);
            EXPECT_EQ(bottom[0], "bore " + N3(r) + " " + N3(r) + " " + N3(c.K) + " 5 open");
            // The passage consists of two open bores that meet inside: 5 deep from below and C - 5
            // from above, which for C 17.3 is 5 + 12.3. Plate coordinates start at the corner, so
            // the middle is at r, r.
            EXPECT_TRUE(HasFeatures(bk.Last(), {"bore " + N3(r) + " " + N3(r) + " " + N3(c.K) +
                                                " " + N3(c.C - 5) + " open"}));
            EXPECT_TRUE(HasFeatures(br.First(),
                                    {"bore " + N3(c.O) + " " + N3(c.O) + " " + N3(r) + " 5 open"}));
            // Here too the two depths add up to the thickness, 5 + 7.5 = 12.5, so the ring is open
            // right through with the radius of the body.
            EXPECT_TRUE(HasFeatures(
                br.Last(), {"bore " + N3(c.O) + " " + N3(c.O) + " " + N3(r) + " 7.5 open"}));
            for (int k = 1; k <= 12; ++k) {
                // Only the walls with an odd index carry an engraving, six of the twelve.
                EXPECT_EQ(Features(bk.GetFlaeche(k)).size(), k % 2 ? 1u : 0u) << "wall " << k;
            }
            EXPECT_TRUE(HasFeatures(bk.GetFlaeche(1), {"text 3.125 15.625 6.25 6"}));
            // B1 points along +X; the others follow at 360 / NB degrees.
            EXPECT_TRUE(HasBox(Body(*e, 0), {0, -6.25, c.C}, {r, 6.25, h}))
                << "a plate's box holds its origin";
            const double phi = (nb == 3 ? 120 : 60) * DegToRadFactor;
            TQvKoerper& b2 = Body(*e, 1);
            // A direction is transformed and not a point, so the jaw's shift does not enter and
            // only its turn is checked.
            EXPECT_TRUE(NearVec(TransformDirection3D({1, 0, 0}, b2.TM()),
                                {std::cos(phi), std::sin(phi), 0}))
                << "B2 turned";
            EXPECT_NEAR(b2.MinVector()[2], c.C, 1e-6);
            EXPECT_NEAR(b2.MaxVector()[2], h, 1e-6) << "jaws H - c long";
        }
    }
    auto first = Make("TQvBackenfutter", "N6 D125 H50 NB3 Profil=apQv25D");
    // Spells out the further bores that the loop only counts. They come in pairs on opposite sides
    // of the middle 62.5: 32 off along X, 37.5 off along Y and 28.29 off in both directions on the
    // diagonal.
    EXPECT_TRUE(HasFeatures(Body(*first, 3).First(),
                            {"bore 62.5 62.5 16 5 open", "bore 94.5 62.5 4 4 closed",
                             "bore 30.5 62.5 4 4 closed", "bore 62.5 100 6.25 6.25 closed",
                             "bore 62.5 25 6.25 6.25 closed", "bore 34.21 34.21 5 10 closed",
                             "bore 90.79 90.79 5 10 closed"}));
}

TEST_F(QvParts7, ChuckPickPointsFollowItsPlacement) {
    auto e = Make("TQvBackenfutter", "N6 D80 H35 NB3 Profil=apQv25D");
    // The chuck is moved before it is compiled, so points wrongly stored in world coordinates
    // would show as shifted.
    e->Move(100, 0, 50);
    // The library entry holds them in the chuck's own frame; drawing places them with it.
    e->CompileToLibrary();
    // The entry is asked for only after compiling, and it must exist before its point list can be
    // fetched.
    ASSERT_TRUE(e->LibEntry());
    auto* lib = dynamic_cast<TOpenBinaryPoints*>(e->LibEntry()->GetClasses(oblPointsAdditional));
    ASSERT_TRUE(lib);
    ASSERT_GE(lib->Count(), 2);
    // The chuck's two points are read from the end of the list, as other points may stand before
    // them. The last but one lies at the base facing down, the last at the height 35 facing up.
    TVector3D p, n;
    lib->GetPoint(lib->Count() - 2, p, n);
    EXPECT_TRUE(NearVec(p, {0, 0, 0}));
    EXPECT_TRUE(NearVec(n, {0, 0, -1}));
    lib->GetPoint(lib->Count() - 1, p, n);
    EXPECT_TRUE(NearVec(p, {0, 0, 35}));
    EXPECT_TRUE(NearVec(n, {0, 0, 1}));
    // The placement adds the move to the point: 35 + 50 = 85 in Z and 100 in X.
    EXPECT_TRUE(NearVec(TransformPoint3D({0, 0, 35}, e->TM()), {100, 0, 85}))
        << "drawn with the chuck's placement";
    lib->GetPoint(lib->Count() - 2, p, n);
    EXPECT_TRUE(NearVec(TransformPoint3D(p, e->TM()), {100, 0, 50}));
}

TEST_F(QvParts7, SpacerTubeAndSteppedAdapter) {
    auto d = Make("TQvSBDistanz", "N4455");
    ASSERT_EQ(Kids(*d), "TQvZylinderLocal SBD");
    auto& sbd = dynamic_cast<TQvZylinderLocal&>(*AsContainer(*d)[0]);
    EXPECT_EQ(sbd.DI1, 24);
    EXPECT_EQ(sbd.LabelText(), "4455");
    // Outer diameter 32 and inner diameter 24 leave a wall of 4 on a tube 10 high.
    EXPECT_TRUE(HasBox(sbd, {-16, -16, 0}, {16, 16, 10}));
    EXPECT_TRUE(NearVec(d->StackPlus(), {0, 0, 10}));
    auto a = Make("TQvSBAdapter", "N4456 DA30 DB12 H20");
    ASSERT_EQ(Kids(*a), "TQvZylinderLocal E1, TQvZylinderLocal E2");
    EXPECT_TRUE(HasBox(*AsContainer(*a)[0], {-15, -15, 0}, {15, 15, 20}));
    EXPECT_TRUE(HasBox(*AsContainer(*a)[1], {-6, -6, 20}, {6, 6, 25})) << "the spigot on top";
    EXPECT_EQ(dynamic_cast<TQvZylinderLocal&>(*AsContainer(*a)[0]).LabelText(), "4456");
    // Stacking goes to the shoulder at 20 and not to the end of the spigot at 25, so the next part
    // takes the spigot in.
    EXPECT_TRUE(NearVec(a->StackPlus(), {0, 0, 20}));
    EXPECT_EQ(WrittenKey(*a, "Typ"), "DIV");
}

// ---- Mount attachments ----

namespace {
// Scales to length 1, which lets the expected slopes be written as plain ratios. The vector must
// not be zero.
TVector3D Unit(const TVector3D& V) {
    const double l = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
    return {V[0] / l, V[1] / l, V[2] / l};
}
// The first three components are the normal and the fourth is the distance. The tests take the
// amount of the distance, so they do not depend on its sign.
TVector3D NormalOf(const TVector4D& H) {
    return {H[0], H[1], H[2]};
}
// The planes' normals and distances of both halves, the second in the world's frame.
std::vector<TVector4D> Planes(TQvElement& E) {
    std::vector<TVector4D> res;
    for (int k = 0; k < AsContainer(E).Count(); ++k) {
        // Children that are no polyhedra, such as the cylinders, are passed over. The planes of
        // the first half come first, so with nine planes each the second half starts at index 9.
        if (auto* p = dynamic_cast<TQvPolyeder*>(AsContainer(E)[k])) {
            for (int i = 0; i < p->HNFCount(); ++i) {
                res.push_back(p->GlobalHNF(i));
            }
        }
    }
    return res;
}
} // namespace

TEST_F(QvParts7, PrismAttachmentPlanesByAngle) {
    auto w90 = Make("TQvPrismenaufsatz", "N9 W90");
    auto w120 = Make("TQvPrismenaufsatz", "N9 W120");
    auto w100 = Make("TQvPrismenaufsatz", "N9 W100");
    EXPECT_EQ(Kids(*w90), "TQvZylinderLocal Z1, TQvPolyeder PRA, TQvPolyeder PRA");
    EXPECT_EQ(w90->Name(), "9") << "named by the article";
    EXPECT_EQ(w90->Profil(), apNone);
    EXPECT_TRUE(HasBox(*AsContainer(*w90)[0], {-12, -12, 0.8}, {12, 12, 7.3}));
    const std::vector<TVector4D> a = Planes(*w90), b = Planes(*w120), c = Planes(*w100);
    ASSERT_EQ(a.size(), 18u);
    ASSERT_EQ(b.size(), 18u);
    ASSERT_EQ(c.size(), 18u);
    // All four components are compared for each plane, so the halves for 100 and 120 degrees must
    // agree in position as well as in direction.
    for (std::size_t i = 0; i < b.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(b[i][k], c[i][k], 1e-9) << "W 100 builds the 120 degree halves";
        }
    }
    // The slope "S" of the first half and of the second, turned half round.
    EXPECT_TRUE(NearVec(NormalOf(a[8]), Unit({-1, 0, 1})));
    EXPECT_TRUE(NearVec(NormalOf(b[8]), Unit({-0.5773, 0, 1})));
    EXPECT_TRUE(NearVec(NormalOf(a[17]), Unit({1, 0, 1})));
    EXPECT_TRUE(NearVec(NormalOf(a[6]), Unit({1, 1, 0})));
    // The top "D" at p above the lift of 7.3.
    EXPECT_NEAR(std::abs(a[7][3]), 23.5 + 7.3, 1e-6);
    EXPECT_NEAR(std::abs(b[7][3]), 19.4 + 7.3, 1e-6);
    EXPECT_NEAR(std::abs(a[0][3]), 7.3, 1e-6) << "the bottom";

    auto knife = Make("TQvMesserPrisma", "N10 W90");
    EXPECT_EQ(Kids(*knife),
              "TQvZylinderLocal Z1, TQvZylinderLocal Z1, TQvPolyeder PRA, TQvPolyeder PRA");
    const std::vector<TVector4D> k = Planes(*knife);
    // Eight planes for each half, two of them slopes that meet in a roof and give the knife its
    // edge.
    ASSERT_EQ(k.size(), 16u);
    EXPECT_TRUE(NearVec(NormalOf(k[6]), Unit({-1, -1, 1})));
    EXPECT_TRUE(NearVec(NormalOf(k[7]), Unit({-1, 1, 1})));
    EXPECT_NEAR(std::abs(k[5][3]), 17 + 13.8, 1e-6);
    EXPECT_NEAR(knife->StackPlus()[2], 17 + 13.8, 1e-6) << "a stack stands the edge at its top";
    // The second disc ends at 13.8, which is the lift contained in the top plane and in the
    // stacking height, 17 + 13.8 = 30.8.
    EXPECT_TRUE(HasBox(*AsContainer(*knife)[1], {-16, -16, 7.3}, {16, 16, 13.8}));

    auto holder = Make("TQvQuaderhalter", "N11");
    // The holder brings its own profile; the text names none.
    EXPECT_EQ(holder->Profil(), apQv16D);
    EXPECT_EQ(Kids(*holder),
              "TQvZylinderLocal Z1, TQvZylinderLocal Z1, TQvPolyeder PRA, TQvPolyeder PRA");
    EXPECT_EQ(Planes(*holder).size(), 12u);
    // The top lies 16 above the end of the cylinders at 24.3.
    EXPECT_NEAR(std::abs(Planes(*holder)[5][3]), 16 + 24.3, 1e-6);
    auto magnet = Make("TQvMagnethalter", "N12");
    EXPECT_EQ(Kids(*magnet), "TQvZylinderLocal Z1, TQvZylinderLocal Z2, TQvZylinderLocal Z3");
    EXPECT_TRUE(HasBox(*AsContainer(*magnet)[2], {-12.5, -12.5, 28.3}, {12.5, 12.5, 29.3}));
    EXPECT_EQ(dynamic_cast<TQvZylinderLocal&>(*AsContainer(*magnet)[1]).LabelText(), "12");
    EXPECT_EQ(WrittenKey(*magnet, "Typ"), "DIV");
}

TEST_F(QvParts7, AttachmentPartRings) {
    // Walls counts the outer and the inner arc and the two ends: 16 + 16 + 2 = 34 for the half
    // ring and 24 + 24 + 2 = 50 for three quarters.
    struct TCase {
        const char* Why;
        double W;
        int Walls;
        double XMin;
    };
    for (const TCase& c :
         {TCase{"W 180: the half ring towards +X", 180, 34, 0},
          TCase{"W 90: the three-quarter ring, open towards -X +Y", 90, 50, -6.25}}) {
        SCOPED_TRACE(c.Why);
        auto e = Make("TQvAufsatzteil", "N20 W" + N3(c.W));
        ASSERT_EQ(Kids(*e), "TQvZylinderLocal Z1, TQvZylinderLocal Z2, TQvKoerper PRA");
        EXPECT_EQ(e->Color().FIndex, QvColorYellow.FIndex);
        TQvKoerper& ring = Body(*e, 2);
        ASSERT_EQ(ring.Count(), c.Walls + 2) << "16 or 24 steps an arc, 32 a circle";
        EXPECT_EQ(OutlinePoints(ring), c.Walls);
        EXPECT_TRUE(HasBox(ring, {c.XMin, -6.25, 48}, {6.25, 6.25, 58}));
        for (int k = 1; k <= c.Walls; ++k) {
            const TVector3D m = ring.GetFlaeche(k)->Center();
            // Checks where the gap lies and not only how large it is: no wall may have its centre
            // at negative X and positive Y. The half ring, which keeps to positive X, meets this
            // as well.
            EXPECT_FALSE(m[0] < -1e-6 && m[1] > 1e-6) << "wall " << k << " in the open quadrant";
        }
        EXPECT_TRUE(HasBox(*AsContainer(*e)[1], {-6.25, -6.25, 8}, {6.25, 6.25, 48}));
        // Stacking goes to the foot of the ring at 48, not to its upper edge at 58, so the next
        // part sits inside the ring.
        EXPECT_TRUE(NearVec(e->StackPlus(), {0, 0, 48}));
    }
}

TEST_F(QvParts7, FormCapTopTube) {
    // Top is the outer diameter the cap is built with and A its height. A D of 25 is raised to 34
    // unless M is 24, so the two rows with D 25 differ only through M.
    struct TCase {
        const char* Why;
        double M, D, Top, A;
    };
    for (const TCase& c :
         {TCase{"M 24: 3 high, D stays", 24, 25, 25, 3},
          TCase{"D 25 becomes 34, 4 high", 20, 25, 34, 4}, TCase{"D 34: 4 high", 20, 34, 34, 4},
          TCase{"any other D: 16 high", 20, 40, 40, 16}}) {
        SCOPED_TRACE(c.Why);
        auto e = Make("TQvFormkappe", "N30 M" + N3(c.M) + " D" + N3(c.D));
        ASSERT_EQ(Kids(*e), "TQvZylinderLocal Z1, TQvZylinderLocal Z2, TQvZylinderLocal Z3");
        auto& z1 = dynamic_cast<TQvZylinderLocal&>(*AsContainer(*e)[0]);
        auto& z2 = dynamic_cast<TQvZylinderLocal&>(*AsContainer(*e)[1]);
        auto& z3 = dynamic_cast<TQvZylinderLocal&>(*AsContainer(*e)[2]);
        // The lower tube fits the thread size inside and has a wall of 2.5, so M 20 gives 25
        // outside.
        EXPECT_EQ(z1.DA1, c.M + 5);
        EXPECT_EQ(z1.DI1, c.M);
        EXPECT_EQ(z2.DA2, c.Top) << "the cone widens to the cap";
        EXPECT_EQ(z3.DI1, c.Top - 2);
        const double t = c.Top / 2;
        // The cap starts at 9 in all four cases; only its width and height change.
        EXPECT_TRUE(HasBox(z3, {-t, -t, 9}, {t, t, 9 + c.A}));
    }
}

// ---- Pressure pieces and hook clamp units ----

TEST_F(QvParts7, SprungPressureScrew) {
    auto e = Make("TQvKnieDruckF", "N40 M8 D20");
    ASSERT_EQ(Kids(*e), "TQvZylinderLocal D, TQvZylinderLocal G, TQvZylinderLocal F, "
                        "TQvZylinderLocal B");
    // The four cylinders stand on each other without a gap: 0, 16, 41, 113 and 154. Each begins
    // where the one before it ends.
    EXPECT_TRUE(HasBox(*AsContainer(*e)[0], {-10, -10, 0}, {10, 10, 16}));
    EXPECT_TRUE(HasBox(*AsContainer(*e)[1], {-4, -4, 16}, {4, 4, 41}));
    EXPECT_TRUE(HasBox(*AsContainer(*e)[2], {-10, -10, 41}, {10, 10, 113}));
    EXPECT_TRUE(HasBox(*AsContainer(*e)[3], {-4, -4, 113}, {4, 4, 154}));
    EXPECT_EQ(dynamic_cast<TQvZylinderLocal&>(*AsContainer(*e)[0]).LabelText(), "40");
    // The stacking height 130 lies inside the last cylinder, which runs from 113 to 154, and is
    // not the overall height.
    EXPECT_TRUE(NearVec(e->StackPlus(), {0, 0, 130}));
    EXPECT_EQ(WrittenKey(*e, "Typ"), "DIV");
    auto hidden = Make("TQvKnieDruckF", "N40 M8 D20 NWR1");
    // With NWR1 the part is still built but leaves no section, so the key cannot be found.
    EXPECT_EQ(WrittenKey(*hidden, "Typ"), "<none>") << "not written";
}

TEST_F(QvParts7, SegmentAndDoublePressurePieces) {
    auto seg = Make("TQvKnieSegDruck", "N41");
    ASSERT_EQ(Kids(*seg), "TQvZylinderLocal G, TQvKoerper K");
    EXPECT_EQ(Body(*seg, 1).Count(), 18);
    // The pin stands off the origin, with its axis at X 27.25, and begins 1 below the segment's
    // underside.
    EXPECT_TRUE(HasBox(*AsContainer(*seg)[0], {23.25, -4, -1}, {31.25, 4, 59}));
    EXPECT_TRUE(HasBox(Body(*seg, 1), {13.5, -23, 0}, {33.5, 23, 10}));
    EXPECT_TRUE(HasFeatures(Body(*seg, 1).Last(), {"text 2 2 5 41"}));
    // StackMinus is checked here, not StackPlus: the piece is set by a point at 40 on its pin.
    EXPECT_TRUE(NearVec(seg->StackMinus(), {0, 0, 40}));

    // T is the thickness of the tongue, and 0 means that the type has a threaded pin in its place.
    // A is half the width of the body and Len its height.
    struct TCase {
        int Typ;
        const char* Kids;
        double T, A, Len;
    };
    for (const TCase& c : {TCase{1, "TQvKoerper K, TQvKoerper K", 12, 22, 34},
                           TCase{2, "TQvKoerper K, TQvKoerper K", 6, 22, 34},
                           TCase{3, "TQvZylinderLocal G, TQvKoerper K", 0, 22, 34},
                           TCase{4, "TQvZylinderLocal G, TQvKoerper K", 0, 30, 40}}) {
        SCOPED_TRACE("TYP " + std::to_string(c.Typ));
        auto e = Make("TQvKnieDoppelDruck", "N42 TYP" + std::to_string(c.Typ));
        ASSERT_EQ(Kids(*e), c.Kids);
        TQvKoerper& body = Body(*e, 1);
        EXPECT_EQ(body.Count(), (c.Typ == 4 ? 16 : 17) + 2);
        EXPECT_TRUE(HasBox(body, {-c.A, -6, 0}, {c.A, 6, c.Len}));
        EXPECT_TRUE(HasFeatures(body.Last(), {"text 2 2 5 42"}));
        if (c.T > 0) {
            TQvKoerper& tongue = Body(*e, 0);
            // The tongue is flush with the side at Y 6 and grows inwards, so T 12 spans the whole
            // body from -6 to 6 and T 6 only the half from 0 to 6.
            EXPECT_TRUE(HasBox(tongue, {-7.5, 6 - c.T, 34}, {7.5, 6, 64}));
            // A bore half as deep as the tongue goes in from each side, both open, so together
            // they pass right through.
            const std::vector<std::string> bore = {"bore 22.5 7.5 4 " + N3(c.T / 2) + " open"};
            EXPECT_TRUE(HasFeatures(tongue.First(), bore));
            EXPECT_TRUE(HasFeatures(tongue.Last(), bore));
        } else {
            EXPECT_TRUE(HasBox(*AsContainer(*e)[0], {-4, -4, 20}, {4, 4, 80})) << "the pin";
        }
        EXPECT_TRUE(NearVec(e->StackMinus(), {0, 0, 56.5}));
    }
}

TEST_F(QvParts7, HookBaseUnit) {
    // Article 92395 in this section has to get the flat arm. The third case expects it with the
    // same diameter as the first, so that only the article makes the difference.
    UseKitTables(std::string(TestKitTables) + "[HakenFlacharm]\n92395=1\n");
    // Column is the height of the column, Len the value written as Durchm, and HookWalls tells the
    // two arm shapes apart, 8 walls against 4.
    struct TCase {
        const char* Why;
        const char* Text;
        const char* Inner;
        double Column, Len;
        int HookWalls;
    };
    for (const TCase& c :
         {TCase{"DA 50: no ring, length 80", "N91000 DA50 L120",
                "TQvZylinderLocal F, TQvZylinderLocal G, TQvZylinderLocal S, TQvKoerper K, "
                "TQvKugelLocal B",
                111, 80, 8},
          TCase{"DA 65: the ring 10 high, length 65", "N91000 DA65 L120",
                "TQvZylinderLocal F, TQvZylinderLocal G, TQvZylinderLocal H, TQvZylinderLocal S, "
                "TQvKoerper K, TQvKugelLocal B",
                101, 65, 8},
          TCase{"a flat-arm article of the configuration", "N92395 DA50 L120",
                "TQvZylinderLocal F, TQvZylinderLocal G, TQvZylinderLocal S, TQvKoerper K, "
                "TQvKugelLocal B",
                111, 80, 4}}) {
        SCOPED_TRACE(c.Why);
        auto e = Make("TQvHakenBase", c.Text);
        const std::string n = e->Name();
        const std::string screw = ", TQvSchraube " + TQvSchraube::CreateInit("ZS.M8x20")->Name();
        // The four screws are equal and are named by the standard-part text they are made from.
        // The name is taken from a fresh screw, so the test does not repeat its wording.
        ASSERT_EQ(Kids(*e), "TQvMolecule " + n + screw + screw + screw + screw);
        TQvElement& inner = *AsContainer(*e)[0];
        EXPECT_EQ(inner.BaseArtNr(), n);
        ASSERT_EQ(Kids(inner), c.Inner);
        TQvElement& column = *AsContainer(inner)[1];
        // The column shortens by the 10 of the ring H when there is one, from 111 to 101, and the
        // overall height stays the same.
        EXPECT_NEAR(column.MaxVector()[2] - column.MinVector()[2], c.Column, 1e-6);
        TQvKoerper& hook =
            *dynamic_cast<TQvKoerper*>(AsContainer(inner)[AsContainer(inner).Count() - 2]);
        EXPECT_EQ(hook.Count(), c.HookWalls + 2);
        EXPECT_TRUE(HasFeatures(hook.Last(), {"text 2 2 5 " + n}));
        // The screws sit on a circle of radius 32.5. The first one at 45 degrees has X and Y of
        // 32.5 * sqrt(0.5) = 22.981, at the height 4.
        const TVector3D s1 = TransformPoint3D({0, 0, 0}, AsContainer(*e)[1]->TM());
        EXPECT_TRUE(NearVec(s1, {32.5 * std::sqrt(0.5), 32.5 * std::sqrt(0.5), 4}));
        EXPECT_TRUE(e->Tagged(tgShouldHaveLayer));
        EXPECT_TRUE(NearVec(e->StackPlus(), {0, 0, 120}));
        // Box, stacking and pick corners are handed in from the part itself, so the keys of the
        // written section are what this call pins.
        EXPECT_TRUE(IsPart(*e, {c.Why,
                                "",
                                "",
                                e->MinVector(),
                                e->MaxVector(),
                                e->StackPlus(),
                                e->StackMinus(),
                                PickCorners(*e),
                                {{"Typ", "Hakenspanner Grundeinheit"},
                                 {"ArtNr", n},
                                 {"Durchm", N3(c.Len)},
                                 {"Hoehe", "120"}}}));
    }
}

TEST_F(QvParts7, HookTopRingAndTopWithRing) {
    auto top = Make("TQvHakenTop", "N93 D40 L60");
    ASSERT_EQ(Kids(*top), "TQvZylinderLocal , TQvZylinderLocal , TQvZylinderLocal , TQvKoerper K");
    EXPECT_EQ(Body(*top, 3).First()->Name(), "F");
    // The foot depends on D: 65 wide from D 40 on and 50 wide for D 30. It is 6 high in both.
    EXPECT_TRUE(HasBox(*AsContainer(*top)[0], {-32.5, -32.5, 0}, {32.5, 32.5, 6}));
    EXPECT_TRUE(HasBox(*AsContainer(*top)[1], {-20, -20, 6}, {20, 20, 35}));
    EXPECT_TRUE(HasBox(*AsContainer(*top)[2], {-20, -20, 35}, {20, 20, 60}));
    EXPECT_TRUE(HasBox(Body(*top, 3), {10, -4, 24}, {30, 4, 49}));
    // The next part stands on the foot at 6, round the body, and not on top of the unit at 60. The
    // ring of the combined unit below uses this place.
    EXPECT_TRUE(NearVec(top->StackPlus(), {0, 0, 6}));
    EXPECT_EQ(WrittenKey(*top, "Typ"), "Hakenspanner Aufsatzkörper");
    EXPECT_EQ(WrittenKey(*top, "Durchm"), "40");
    EXPECT_EQ(WrittenKey(*top, "Hoehe"), "60");
    EXPECT_TRUE(top->Tagged(tgShouldHaveLayer));
    auto narrow = Make("TQvHakenTop", "N93 D30 L60");
    EXPECT_TRUE(HasBox(*AsContainer(*narrow)[0], {-25, -25, 0}, {25, 25, 6})) << "D below 40";

    auto ring = Make("TQvHakenRing", "N94 D60 ID40 H20");
    ASSERT_EQ(Kids(*ring), "TQvZylinderLocal 94, TQvZylinderLocal 94");
    // The narrower upper step keeps the given D 60 and rests on the flange, which ends at 5.
    EXPECT_TRUE(HasBox(*AsContainer(*ring)[1], {-30, -30, 5}, {30, 30, 20}));
    EXPECT_EQ(WrittenKey(*ring, "Typ"), "Hakenspanner Auflagering");
    EXPECT_EQ(WrittenKey(*ring, "Durchm"), "65") << "the flange is wider";
    EXPECT_EQ(WrittenKey(*ring, "Hoehe"), "20");
    EXPECT_TRUE(NearVec(ring->StackPlus(), {0, 0, 20}));

    auto both = Make("TQvHakenTopRing", "N95 DB40 L60 H20");
    ASSERT_EQ(Kids(*both), "TQvHakenTop , TQvHakenRing ");
    // The ring starts on the foot of the top, 6 + 20 = 26, and this is also where the combined
    // part stacks on.
    EXPECT_TRUE(HasBox(*AsContainer(*both)[1], {-32.5, -32.5, 6}, {32.5, 32.5, 26}));
    EXPECT_TRUE(NearVec(both->StackPlus(), {0, 0, 26}));
    // The combined part has no key set of its own to show; the first section found is that of the
    // top.
    EXPECT_EQ(WrittenKey(*both, "Typ"), "Hakenspanner Aufsatzkörper") << "its children's sections";
    EXPECT_TRUE(both->Tagged(tgShouldHaveLayer));
}

// ---- Clamp with joint ----

TEST_F(QvParts7, ClampWithJointSizesAndJaws) {
    // W is the width of the upper part, Upper its stacking height and Jaw the one of the lower
    // part. Jaw is not used in the row whose second child is the variator.
    struct TCase {
        const char* Why;
        const char* Text;
        const char* Kids;
        double W, Upper, Jaw;
    };
    for (const TCase& c :
         {TCase{"small, flat jaw", "N50 L25 X0", "TQvContainer KLE, TQvContainer KLU0", 48, 18, 5},
          TCase{"large, flat jaw", "N50 L50 X0", "TQvContainer KLE, TQvContainer KLU0", 86, 37, 14},
          TCase{"large, mount jaw", "N50 L50 X1", "TQvContainer KLE, TQvContainer KLU", 86, 37, 22},
          TCase{"X 0.6 rounds to the mount jaw", "N50 L25 X0.6",
                "TQvContainer KLE, TQvContainer KLU", 48, 18, 19.5},
          TCase{"X 2: the variator in the jaw's place", "N50 L50 X2",
                "TQvContainer KLE, TQvVariatorRotateY Y-Rotation", 86, 37, 0}}) {
        SCOPED_TRACE(c.Why);
        auto e = Make("TQvKlemmzwinge", c.Text);
        ASSERT_EQ(Kids(*e), c.Kids);
        TQvContainer& upper = AsContainer(*AsContainer(*e)[0]);
        EXPECT_EQ(Kids(upper), "TQvKoerper K, TQvZylinderLocal Z");
        EXPECT_NEAR(upper[0]->Length(alX), c.W, 1e-6);
        EXPECT_TRUE(NearVec(upper.StackPlus(), {0, 0, c.Upper}));
        // The upper part has its placement worked into its geometry, so its matrix must be the
        // identity.
        EXPECT_TRUE(IsIdentityMatrix(upper.TM())) << "frozen";
        EXPECT_EQ(upper.Color().FIndex, QvColorGreen.FIndex);
        TQvElement& second = *AsContainer(*e)[1];
        EXPECT_EQ(second.StackRef(), &upper) << "stacked on the upper part";
        // The second child decides which checks apply: a variator has to show its limits and rest
        // position, a jaw its stacking height.
        if (auto* v = dynamic_cast<TQvVariator*>(&second)) {
            EXPECT_EQ(v->MinValue(), -30);
            EXPECT_EQ(v->MaxValue(), 30);
            EXPECT_EQ(v->Value(), 0);
        } else {
            EXPECT_TRUE(NearVec(second.StackPlus(), {0, 0, c.Jaw}));
        }
        EXPECT_EQ(WrittenKey(*e, "Typ"), "MKin");
        const bool variator = dynamic_cast<TQvVariator*>(&second) != nullptr;
        // VN states the number of variators in the section, and the entry V1 is looked up only
        // when there is one.
        EXPECT_EQ(WrittenKey(*e, "VN"), variator ? "1" : "0");
        if (variator) {
            // rfind with position 0 tests the beginning of the text alone, so whatever follows the
            // value stays open.
            EXPECT_EQ(WrittenKey(*e, "V1").rfind("Y-Rotation=0", 0), 0u) << WrittenKey(*e, "V1");
        }
    }
}

// ---- Drawing ----

namespace {
// The texts of a part's plates as their captions draw them, and the wall quads their detailed
// faces draw for bores and studs.
struct TPlateDraw {
    // Texts and Faces count plates that drew something, while BoreQuads adds up single polygons
    // over all the plates.
    int Texts = 0, BoreQuads = 0, Faces = 0;
};
} // namespace

TEST_F(QvParts7, PlatesDrawFacesBoresAndOnlyGivenNames) {
    auto plates = [&](TQvElement& E) {
        TPlateDraw d;
        // The list is gathered through the nested containers too, which the clamp needs, as its
        // plates lie one level deeper.
        auto list = TQvList<TQvFlaeche>::CreateFrom(AsContainer(E), true);
        for (TQvFlaeche* f : *list) {
            // The record is cleared before the caption and again before the face, so the lines of
            // the text are not taken for drawing of the face.
            K.Clear();
            f->Face().MakeCaption(f->TM());
            // The stroke font's lines.
            d.Texts += K.Count("glVertex") > 0;
            K.Clear();
            f->Face().MakeFacesDetailed(f->TM());
            d.BoreQuads += K.Count("glBegin(9)");
            d.Faces += K.Count("glBegin") > 0;
        }
        return d;
    };
    struct TCase {
        const char* Class;
        const char* Named;
        const char* Unnamed;
        int Texts, Plates;
    };
    // Plates is the total over all plate bodies: for the chuck three jaws with 7 plates each and
    // two discs with 14 each. Its six texts are the engravings on every other wall of the body.
    for (const TCase& c : {TCase{"TQvPrismaClassic", "N1 L100 H50 B50 W90 Profil=apQv25D",
                                 "L100 H50 B50 W90 Profil=apQv25D", 2, 9},
                           TCase{"TQvSchraubstock", "N1 L160 H75 B50 Profil=apQv25D",
                                 "L160 H75 B50 Profil=apQv25D", 3, 15},
                           TCase{"TQvBackenfutter", "N1 D80 H35 NB3 Profil=apQv25D",
                                 // "N" would read the "B3" of "NB3" as a name
                                 "D80 H35 Profil=apQv25D", 6, 3 * 7 + 14 + 14},
                           TCase{"TQvKnieDoppelDruck", "N1 TYP1", "TYP1", 1, 8 + 19},
                           TCase{"TQvKlemmzwinge", "N1 L25 X0", "L25 X0", 2, 16 + 6 + 6 + 6}}) {
        SCOPED_TRACE(c.Class);
        auto named = Make(c.Class, c.Named);
        const TPlateDraw d = plates(*named);
        EXPECT_EQ(d.Texts, c.Texts) << "the engravings";
        EXPECT_EQ(d.Faces, c.Plates) << "every plate draws its face";
        EXPECT_GT(d.BoreQuads, 0) << "bores and studs have walls";
        auto unnamed = Make(c.Class, c.Unnamed);
        EXPECT_EQ(plates(*unnamed).Texts, 0) << "no name, no engraving";
        // The name must influence the engraving alone; bores and studs are drawn the same without
        // it.
        EXPECT_EQ(plates(*unnamed).BoreQuads, d.BoreQuads);
    }
}

TEST_F(QvParts7, CylindersDrawTubesAndLabelsWhileNamesAreDrawn) {
    // Child is the index of the cylinder that carries the label, which is not the first one in all
    // the parts.
    struct TCase {
        const char* Class;
        const char* Text;
        int Child;
    };
    for (const TCase& c :
         {TCase{"TQvMagnethalter", "N12", 1}, TCase{"TQvKnieDruckF", "N40 M8 D20", 0},
          TCase{"TQvHakenRing", "N94 D60 ID40 H20", 1}, TCase{"TQvSBDistanz", "N4455", 0}}) {
        SCOPED_TRACE(c.Class);
        auto e = Make(c.Class, c.Text);
        TQvElement& z = *AsContainer(*e)[c.Child];
        for (bool names : {false, true}) {
            // The same element is drawn with both settings, so the switch must take effect at
            // drawing time and not when the part is built.
            K.SetDrawNames(names);
            int tubes = 0, labels = 0;
            for (const std::string& l : Calls([&] { z.DoDraw(); })) {
                // Calls are told apart by how they begin; the comparison adds 0 or 1 to the count.
                tubes += l.rfind("tube ", 0) == 0;
                labels += l.rfind("text", 0) == 0;
            }
            EXPECT_GT(tubes, 0);
            EXPECT_EQ(labels, names ? 2 : 0) << "on two sides, only while names are drawn";
        }
    }
}

// A reloaded line with an absurd size must not stall the program with millions of bores: a
// row stops at 200 cells, and a part with a grid of bores refuses a size beyond a metre.
TEST_F(QvParts7, RasterCountsOfAbsurdSizesAreBounded) {
    struct TCase {
        const char *Class, *Text, *Named;
    };
    // The limit concerns the amount, so H-2000 is refused like a large positive size. L1000.5 lies
    // just above it, and the B1000 further down is the largest size still accepted.
    const TCase refused[] = {
        {"TQvDeltablockClassic", "N5 H50 B100000 L60 W90 Profil=apQv25D",
         "unplausibles Maß B100000"},
        {"TQvDeltablockClassic", "N5 H50 B50 L1000.5 W90 Profil=apQv25D",
         "unplausibles Maß L1000.5"},
        {"TQvDeltablockClassic", "N5 H-2000 B50 L60 W90 Profil=apQv25D", "unplausibles Maß H-2000"},
        {"TQvYBQAdapter", "N5 Profil=apQv50D B10000", "TQvYBQAdapter: unplausibles Maß B10000"},
    };
    // The exception has to name the size as it was written, which leads the user to the faulty
    // value.
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Text);
        try {
            CreatePart(c.Class, c.Text);
            ADD_FAILURE() << "built";
        } catch (const TQvElement::eMinor& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << e.what();
        }
    }
    auto d = Make("TQvDeltablockClassic", "N5 H50 B1000 L60 W90 Profil=apQv25D");
    // One row of bores over B 1000 on raster 25 gives 1000 / 25 = 40.
    EXPECT_EQ(Features(Body(*d, 0).GetFlaeche(1)).size(), 40u) << "a metre is still built";
    auto v = Make("TQvSchraubstock", "N8 L160 H1000000000 B50 Profil=apQv25D");
    // The vice is not refused but cut off: 200 bores from a height that would ask for 40 million,
    // plus one text.
    EXPECT_EQ(Features(LastPlateWall(Body(*v, 0))).size(), 201u) << "the bores and the name";
    EXPECT_EQ(RasterCount(2.5), 3) << "half away from zero";
    EXPECT_EQ(RasterCount(-4), 0);
    // Not-a-number and infinity have no valid conversion to an integer, so they must be caught
    // before the cast and count as no cells.
    EXPECT_EQ(RasterCount(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RasterCount(std::numeric_limits<double>::infinity()), 0);
}

// ---- YBQ series ----

namespace {
// Studs follow the same rule as bores, a quarter of the raster as radius and as height, but have
// no closed or open end in their text.
std::vector<std::string> Studs(std::initializer_list<std::pair<double, double>> At, double G) {
    std::vector<std::string> res;
    for (auto [x, y] : At) {
        res.push_back("stud " + N3(x) + " " + N3(y) + " " + N3(G / 4) + " " + N3(G / 4));
    }
    return res;
}
// In this series the text has the fixed size 5 and by default stands at 2 2; it does not scale
// with the raster as Name does.
std::vector<std::string> SeriesName(const std::string& N, double X = 2, double Y = 2) {
    return {"text " + N3(X) + " " + N3(Y) + " 5 " + N};
}
} // namespace

TEST_F(QvParts7, YBQFramePlateStudsByRasterAndSize) {
    // L 50 on raster 25: two cells, margin 2, half size 39.5, eight studs 33.5 off the middle.
    auto a = Make("TQvYBQAdapter", "N7 Profil=apQv25D B50");
    ASSERT_EQ(Kids(*a), "TQvKoerper Platte, TQvKoerper Block");
    TQvKoerper& plate = Body(*a, 0);
    EXPECT_TRUE(HasBox(plate, {0, 0, 0}, {79, 79, 12.5}));
    EXPECT_TRUE(HasFeatures(
        plate.Last(),
        Studs({{6, 27}, {27, 6}, {6, 52}, {27, 73}, {73, 27}, {52, 6}, {73, 52}, {52, 73}}, 25)));
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(HasFeatures(plate.GetFlaeche(k), SeriesName("7", 2, 6.25)));
    }
    EXPECT_TRUE(HasFeatures(plate.First(), {}));
    // The block: 2 × 2 cells, 37.5 high, bores round its walls and on its cover.
    TQvKoerper& block = Body(*a, 1);
    // The block is centred on the plate: 39.5 - 25 = 14.5 to 64.5, and it stands on the plate's
    // thickness of 12.5.
    EXPECT_TRUE(HasBox(block, {14.5, 14.5, 12.5}, {64.5, 64.5, 50}));
    EXPECT_TRUE(HasFeatures(block.GetFlaeche(2), RasterBores({{12.5, 25}, {37.5, 25}}, 25)));
    EXPECT_TRUE(HasFeatures(
        block.Last(), RasterBores({{12.5, 12.5}, {12.5, 37.5}, {37.5, 12.5}, {37.5, 37.5}}, 25)));
    // StackMinus leaves out the margin, while StackPlus leads to the block's corner and its upper
    // side.
    EXPECT_TRUE(NearVec(a->StackMinus(), {2, 2, 0}));
    EXPECT_TRUE(NearVec(a->StackPlus(), {14.5, 14.5, 50}));
    // On raster 16 the same size has three cells: four studs, 42.5 off the middle, as tabled.
    auto b = Make("TQvYBQAdapter", "N7 Profil=apQv16D B50");
    // The middle is 35 here, so the studs lie at 35 - 42.5 = -7.5 and 35 + 42.5 = 77.5.
    EXPECT_TRUE(HasFeatures(Body(*b, 0).Last(),
                            Studs({{35, -7.5}, {-7.5, 35}, {35, 77.5}, {77.5, 35}}, 16)));
    // L 25: one cell, margin 1.5, the block one raster high, four studs 21 off the middle.
    auto c = Make("TQvYBQAdapter", "N7 Profil=apQv25D B25");
    EXPECT_TRUE(HasBox(Body(*c, 0), {0, 0, 0}, {53, 53, 12.5}));
    // With a single cell the studs stand in the middle of each side, 26.5 ± 21, that is at 5.5 and
    // 47.5.
    EXPECT_TRUE(HasFeatures(Body(*c, 0).Last(),
                            Studs({{26.5, 5.5}, {5.5, 26.5}, {26.5, 47.5}, {47.5, 26.5}}, 25)));
    EXPECT_TRUE(HasBox(Body(*c, 1), {14, 14, 12.5}, {39, 39, 37.5}));
    EXPECT_TRUE(HasFeatures(Body(*c, 1).GetFlaeche(1), RasterBores({{12.5, 12.5}}, 25)));
    EXPECT_TRUE(NearVec(c->StackMinus(), {1.5, 1.5, 0}));
    EXPECT_TRUE(NearVec(c->StackPlus(), {14, 14, 37.5}));
}

TEST_F(QvParts7, YBQFittingPieceStandsInTheFramePlate) {
    auto p = Make("TQvYBQPassstueck", "N8 Profil=apQv25D B50");
    ASSERT_EQ(Kids(*p), "TQvKoerper Platte, TQvPassstueckStd 8");
    EXPECT_EQ(AsContainer(*p)[1]->Profil(), apQv25D);
    const TMatrix& tm = AsContainer(*p)[1]->TM();
    // Elements 12 to 14 of the matrix are the shift: the piece begins at 39.5 - 25 = 14.5 and
    // stands on the plate at 12.5, in the place the adapter gives to its block.
    EXPECT_TRUE(NearVec({tm[12], tm[13], tm[14]}, {14.5, 14.5, 12.5}));
    EXPECT_TRUE(NearVec(p->StackMinus(), {2, 2, 0}));
    EXPECT_TRUE(NearVec(p->StackPlus(), {14.5, 14.5, 50}));
}

TEST_F(QvParts7, YBQCuboidAndPlates) {
    auto q = Make("TQvYBQQuader", "N9 Profil=apQv25D H53 L80");
    ASSERT_EQ(Kids(*q), "TQvKoerper YBQQ");
    EXPECT_TRUE(HasBox(*q, {0, 0, 0}, {53, 53, 80}));
    EXPECT_TRUE(HasFeatures(Body(*q, 0).GetFlaeche(3), SeriesName("9")));
    EXPECT_TRUE(NearVec(q->StackMinus(), {1.5, 1.5, 0})) << "margin (53 - 50) / 2";
    EXPECT_TRUE(NearVec(q->StackPlus(), {1.5, 1.5, 80}));
    EXPECT_EQ(WrittenKey(*q, "Typ"), "DIV");

    // x is the size named in the text and a the size used for stacking, which is not the same: 53
    // counts as 50 and 63 as 59.
    for (auto [x, a] : {std::pair{53.0, 50.0}, std::pair{63.0, 59.0}}) {
        SCOPED_TRACE(x);
        auto ap = Make("TQvYBQAdapterplatte", "N3 Profil=apQv25D L100 B100 H20 X" + N3(x));
        TQvKoerper& b = Body(*ap, 0);
        EXPECT_TRUE(HasFeatures(
            b.First(),
            Studs({{37.5, 37.5}, {37.5, 62.5}, {62.5, 37.5}, {62.5, 62.5}}, 25) + SeriesName("3")));
        EXPECT_TRUE(HasFeatures(b.Last(), SeriesName("3")));
        // The next part is centred by its stacking size: 50 - 50 / 2 = 25 for X53 and 50 - 59 / 2
        // = 20.5 for X63.
        EXPECT_TRUE(NearVec(ap->StackPlus(), {50 - a / 2, 50 - a / 2, 20}));
        EXPECT_TRUE(NearVec(ap->StackMinus(), {25, 25, 0}));
    }

    // Rows at 12.5 and 37.5; the columns stop below B - G = 25.
    auto fp = Make("TQvYBQFussplatte", "N4 Profil=apQv25D L100 B50 H20 X53");
    // The two outer rows, at 12.5 and B - 12.5, are listed first, as a pair for each column. With
    // B 50 there is nothing between them.
    EXPECT_TRUE(HasFeatures(Body(*fp, 0).Last(), RasterBores({{12.5, 12.5},
                                                              {12.5, 37.5},
                                                              {37.5, 12.5},
                                                              {37.5, 37.5},
                                                              {62.5, 12.5},
                                                              {62.5, 37.5},
                                                              {87.5, 12.5},
                                                              {87.5, 37.5}},
                                                             25) +
                                                     SeriesName("4")));
    // The part above is centred by the stacking size 50: (100 - 50) / 2 = 25 along L and 0 along
    // B.
    EXPECT_TRUE(NearVec(fp->StackPlus(), {25, 0, 20}));
    auto tall = Make("TQvYBQFussplatte", "N4 Profil=apQv25D L50 B100 H20 X53");
    // With B 100 the pairs at 12.5 and 87.5 come first, and then the rows between them at 37.5 and
    // 62.5 follow, each over both columns.
    EXPECT_TRUE(HasFeatures(Body(*tall, 0).Last(), RasterBores({{12.5, 12.5},
                                                                {12.5, 87.5},
                                                                {37.5, 12.5},
                                                                {37.5, 87.5},
                                                                {12.5, 37.5},
                                                                {37.5, 37.5},
                                                                {12.5, 62.5},
                                                                {37.5, 62.5}},
                                                               25) +
                                                       SeriesName("4")));

    auto bp = Make("TQvYBQBasisplatte", "N5 Profil=apQv25D");
    const std::vector<std::string> f = Features(Body(*bp, 0).Last());
    // Asserted before single entries are read: 16 + 16 bores and one text.
    ASSERT_EQ(f.size(), 33u) << "two 4 x 4 fields and the name";
    EXPECT_EQ(f[0], "bore 12.5 12.5 6.25 6.25 closed");
    // The two fields are filled in turn, so the second entry is the first cell moved by 150 in
    // both directions. The last bore is at 162.5 + 3 * 25 = 237.5.
    EXPECT_EQ(f[1], "bore 162.5 162.5 6.25 6.25 closed");
    EXPECT_EQ(f[31], "bore 237.5 237.5 6.25 6.25 closed");
    EXPECT_TRUE(HasBox(*bp, {0, 0, 0}, {250, 250, 25}));
    EXPECT_TRUE(NearVec(bp->StackPlus(), {0, 175, 25}));
}

// ---- Units, main mount and legacy screw ----

TEST_F(QvParts7, UnitTypeOneStandsOnItsColumnAndWritesItsKeys) {
    // RZ90 is part of the text to show that the turn is written as LocRZ although the part's
    // matrix has no shift.
    auto u = Make("TQvUnit", "N9 H194 B30 L100 TYP1 RZ90");
    ASSERT_EQ(Kids(*u), "TQvOccCylinderRect , TQvKoerper K, TQvKoerper S");
    TQvElement& column = *AsContainer(*u)[0];
    EXPECT_TRUE(NearVec({column.Len(), column.Wid(), column.Hei()}, {25, 25, 75}));
    // The unit hangs below its stacking point: the column from 0 to -75, then the body down to
    // -100, which is L.
    EXPECT_TRUE(HasBox(column, {-12.5, -12.5, -75}, {12.5, 12.5, 0}));
    TQvKoerper& k = Body(*u, 1);
    EXPECT_TRUE(HasBox(k, {-12.5, -17.5, -100}, {181.5, 12.5, -75})) << "194 x 25 x 30, lowered";
    // Two pairs of bores, each pair 21 apart and the second 84 further along: 39 and 60, then 123
    // and 144.
    const auto face = std::vector<std::string>{
        "bore 39 12.5 3.3 8 closed", "bore 60 12.5 3.3 8 closed", "bore 123 12.5 3.3 8 closed",
        "bore 144 12.5 3.3 8 closed", "text 5 5 7 9"};
    EXPECT_TRUE(HasFeatures(k.First(), face));
    EXPECT_TRUE(HasFeatures(k.Last(), face));
    // Wall 3 measures from the other end of the body, so the same places read 194 - 144 = 50, 71,
    // 134 and 155.
    EXPECT_TRUE(HasFeatures(k.GetFlaeche(3),
                            {"bore 50 12.5 3.3 24 closed", "bore 71 12.5 3.3 24 closed",
                             "bore 134 12.5 3.3 24 closed", "bore 155 12.5 3.3 24 closed"}));
    // The bar is 57 long, which is L 100 less the body's 25 and a further 18.
    EXPECT_TRUE(HasBox(Body(*u, 2), {143.5, -6, -75}, {181.5, 6, -18}));
    EXPECT_EQ(Body(*u, 2).First()->Name(), "B");
    EXPECT_TRUE(NearVec({u->TM()[12], u->TM()[13], u->TM()[14]}, {0, 0, 0})) << "frozen";
    EXPECT_TRUE(NearVec(u->StackMinus(), {39, 0, -100}));
    EXPECT_TRUE(NearVec(u->StackPlus(), {0, 0, 0}));
    EXPECT_EQ(u->Color().FIndex, QvColorGreen.FIndex);
    EXPECT_EQ(WrittenKey(*u, "Typ"), "Unit");
    EXPECT_EQ(WrittenKey(*u, "Laenge"), "100");
    EXPECT_EQ(WrittenKey(*u, "Breite"), "30");
    EXPECT_EQ(WrittenKey(*u, "Hoehe"), "194");
    EXPECT_EQ(WrittenKey(*u, "LocRZ"), "90");
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*u);
    // The turn has to survive cloning as a value of its own, since the matrix would not give it
    // back.
    EXPECT_EQ(WrittenKey(*c, "LocRZ"), "90");
    EXPECT_TRUE(u->Tagged(tgShouldHaveLayer));
}

TEST_F(QvParts7, UnitVariants) {
    // Type 2 with height 45: the bar is 7 long, no column, lowered by the 20 high body.
    auto a = Make("TQvUnit", "N2 H100 B30 L45 TYP2");
    ASSERT_EQ(Kids(*a), "TQvKoerper K, TQvKoerper S");
    EXPECT_TRUE(HasBox(Body(*a, 0), {-10, -17.5, -20}, {90, 12.5, 0}));
    // The length follows the same sum as in type 1: 45 - 20 - 18 = 7.
    EXPECT_TRUE(HasBox(Body(*a, 1), {52, -6, 0}, {90, 6, 7}));
    EXPECT_TRUE(HasFeatures(Body(*a, 0).GetFlaeche(3),
                            {"bore 45 12.5 3.3 19 closed", "bore 66 12.5 3.3 19 closed"}));
    EXPECT_TRUE(NearVec(a->StackMinus(), {39, 0, -20}));
    // Type 12 with height 40: the support cylinder on top, lowered by 40 + 32.
    auto b = Make("TQvUnit", "N12 H100 B30 L40 TYP12");
    ASSERT_EQ(Kids(*b), "TQvZylinderLocal Auflagekugel, TQvKoerper K");
    EXPECT_NEAR(AsContainer(*b)[0]->MinVector()[2], -32, 1e-6);
    EXPECT_NEAR(AsContainer(*b)[0]->MaxVector()[2], 0, 1e-6);
    // The body is 50 long and 20 wide although the text says H100 and B30, so this type has a
    // fixed outline. It lies between -32 - 40 = -72 and -32.
    EXPECT_TRUE(HasBox(Body(*b, 1), {-10, -10, -72}, {40, 10, -32}));
    TQvKoerper& k = Body(*b, 1);
    EXPECT_TRUE(HasFeatures(k.First(), {"text 5 2 5 12"}));
    EXPECT_TRUE(HasFeatures(k.GetFlaeche(1), {"bore 34.5 10 3.3 3.5 open"}));
    EXPECT_TRUE(HasFeatures(k.GetFlaeche(3), {"bore 5 10 3 9.9 closed", "bore 26 10 3 9.9 closed",
                                              "bore 15.5 10 5.5 7 closed"}));
    EXPECT_TRUE(NearVec(b->StackMinus(), {10, 0, -72}));
    // Type 13: the longer outline and the stacking point 25 along.
    auto c = Make("TQvUnit", "N13 H100 B30 L40 TYP13");
    // Without a support cylinder the body begins at 0 and ends at -40. It is 60 long, against 50
    // for type 12.
    EXPECT_TRUE(HasBox(Body(*c, 0), {-10, -10, -40}, {50, 10, 0}));
    EXPECT_TRUE(NearVec(c->StackMinus(), {25, 0, -40}));
    // Type 11 would get a kernel column of no height: it has none.
    auto d = Make("TQvUnit", "N11 H100 B30 L40 TYP11");
    EXPECT_EQ(Kids(*d), "TQvKoerper K");
    // The extension bar.
    auto e = Make("TQvUnitExtension", "N5");
    ASSERT_EQ(Kids(*e), "TQvKoerper K");
    EXPECT_TRUE(HasBox(Body(*e, 0), {-38, 6, 0}, {0, 18, 58}));
    EXPECT_TRUE(HasFeatures(Body(*e, 0).Last(), {"text 5 5 7 5"}));
    EXPECT_EQ(WrittenKey(*e, "Typ"), "ExtUnit");
}

TEST_F(QvParts7, UnitOfAnUnknownTypeIsRefused) {
    try {
        CreatePart("TQvUnit", "N5 H100 B30 L40 TYP5");
        // Reached only when no exception was thrown; FAIL also leaves the test.
        FAIL() << "no refusal";
    } catch (const TQvElement::eMinor& e) {
        EXPECT_NE(std::string(e.what()).find("Unerlaubter Unit-Typ!"), std::string::npos)
            << e.what();
    }
}

TEST_F(QvParts7, MainMountBoxAndMountingPositions) {
    auto m = Make("TQvStandardHauptaufnahme", "N1 L0 B80 H30 TYP=0");
    EXPECT_EQ(m->Name(), "1");
    // Y runs from -44 to 36, which is B 80 set 4 off the middle, while X is symmetric.
    EXPECT_TRUE(HasBox(*m, {-40, -44, 0}, {40, 36, 30})) << "L 0 takes B";
    EXPECT_TRUE(NearVec(m->StackPlus(), {0, 0, 0}));
    // One mounting position for each of the types 0 to 2. Type 3 has no entry here and must be
    // left out before the array is indexed.
    const char* const Seqs[] = {"RX180 RY-90 X64 Z25", "RX-180 RY-90 X84 Z31", "RY90 X102 Y50 Z22"};
    for (int t = 0; t <= 3; ++t) {
        SCOPED_TRACE(t);
        auto e = Make("TQvStandardHauptaufnahme", "N1 L60 B80 H30 TYP=" + std::to_string(t));
        EXPECT_TRUE(HasBox(*e, {-30, -44, 0}, {30, 36, 30}));
        if (t == 3) {
            EXPECT_EQ(e->StackOffsSeq(), "");
            continue;
        }
        // The offset undoes the position.
        const TMatrix p =
            MultiplyMatrix(TMSTextToMatrix(e->StackOffsSeq()), TMSTextToMatrix(Seqs[t]));
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(p[i], IdentityMatrix[i], 1e-6) << i;
        }
    }
}

TEST_F(QvParts7, LegacyScrewTubeAndShank) {
    auto s = Make("TQvSchraubeDeprecated", "N7 DA8 DB13 L10");
    // The article number in the text does not become the name.
    EXPECT_EQ(s->Name(), "Screw");
    ASSERT_EQ(Kids(*s), "TQvZylinderLocal Z1, TQvZylinderLocal Z2");
    auto& z1 = dynamic_cast<TQvZylinderLocal&>(*AsContainer(*s)[0]);
    auto& z2 = dynamic_cast<TQvZylinderLocal&>(*AsContainer(*s)[1]);
    // The vector serves only to compare three sizes at once: outer diameter, inner diameter and
    // length. In the next line the third value is a mere filler.
    EXPECT_TRUE(NearVec({z1.DA1, z1.DI1, z1.LL}, {13, 6, 10}));
    EXPECT_TRUE(NearVec({z1.DA2, z1.DI2, 0}, {13, 6, 0}));
    EXPECT_TRUE(NearVec({z2.DA1, z2.DI1, z2.LL}, {8, 0, 20}));
    // The shank goes down from 0 to -20.
    EXPECT_TRUE(HasBox(z2, {-4, -4, -20}, {4, 4, 0}));
    EXPECT_EQ(s->Color().FIndex, QvColorLime.FIndex);
    EXPECT_EQ(WrittenKey(*s, "Typ"), "DIV");
}
