// The composed parts checked by what they build: the children (class, name, order), their boxes
// in the part's frame, the faces of the plate bodies with their bores, studs and engravings,
// the docking points and the written section; drawing through the trace kernel.
#include <gtest/gtest.h>

#include <cmath>

#include "CatalogueTestSupport.h"
#include "OpenBinary.h"
#include "QvIndicons.h"
#include "QvKoerper.h"
#include "QvParts7.h"
#include "QvPolyeder.h"
#include "RtlStrings.h"
#include "SysWin.h"

namespace {
std::string N3(double V) {
    return FloatToStrDec3(V);
}

TQvContainer& AsContainer(TQvElement& E) {
    auto* c = dynamic_cast<TQvContainer*>(&E);
    EXPECT_TRUE(c) << E.ClassName() << " is no container";
    return *c;
}

// "Class Name" of each child, joined by ", ".
std::string Kids(TQvElement& E) {
    TQvContainer& c = AsContainer(E);
    std::string res;
    for (int i = 0; i < c.Count(); ++i) {
        res += (i ? ", " : "") + std::string(c[i]->ClassName()) + " " + c[i]->Name();
    }
    return res;
}

TQvKoerper& Body(TQvElement& E, int I) {
    auto* b = dynamic_cast<TQvKoerper*>(AsContainer(E)[I]);
    if (!b) {
        throw std::runtime_error("child " + std::to_string(I) + " is no plate body");
    }
    return *b;
}

testing::AssertionResult HasBox(TQvElement& E, const TVector3D& Min, const TVector3D& Max) {
    if (auto r = NearVec(E.MinVector(), Min, 1e-3); !r) {
        return testing::AssertionFailure() << E.Name() << " min " << r.message();
    }
    if (auto r = NearVec(E.MaxVector(), Max, 1e-3); !r) {
        return testing::AssertionFailure() << E.Name() << " max " << r.message();
    }
    return testing::AssertionSuccess();
}

// The bores, studs and texts of a face in plate coordinates: "bore x y r t closed|open",
// "stud x y r h", "text x y h <text>".
std::vector<std::string> Features(TQvFlaeche* F) {
    std::vector<std::string> res;
    if (!F) {
        res.push_back("<no face>");
        return res;
    }
    TStrucFace& s = F->Face();
    for (int i = 1; i < s.Count(); ++i) {
        TFaceContour& c = s.Contour(i);
        c.Prepare1();
        const double r = c.DimX().Len() / 2;
        const std::string at = N3(c.DimX().Mid()) + " " + N3(c.DimY().Mid()) + " " + N3(r) + " ";
        if (c.Mode() == focClosedNap) {
            res.push_back("stud " + at + N3(c.Height()[2]));
        } else {
            res.push_back("bore " + at + N3(-c.Height()[2]) +
                          (c.Mode() == focClosedBoring ? " closed" : " open"));
        }
    }
    for (int i = 0; i < s.TextCount(); ++i) {
        const TFaceText& t = s.Text(i);
        res.push_back("text " + N3(t.X()) + " " + N3(t.Y()) + " " + N3(t.H()) + " " + t.Text());
    }
    return res;
}

// The features of Lines, in any order of kinds but each kind in its order.
testing::AssertionResult HasFeatures(TQvFlaeche* F, const std::vector<std::string>& Lines) {
    const std::vector<std::string> a = Features(F);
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

std::vector<std::string> RasterBores(std::initializer_list<std::pair<double, double>> At,
                                     double RM) {
    std::vector<std::string> res;
    for (auto [x, y] : At) {
        res.push_back("bore " + N3(x) + " " + N3(y) + " " + N3(RM / 4) + " " + N3(RM / 4) +
                      " closed");
    }
    return res;
}
std::vector<std::string> operator+(std::vector<std::string> A, const std::vector<std::string>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}
std::vector<std::string> Name(const std::string& N, double RM) {
    return {"text " + N3(RM / 16) + " " + N3(RM / 16) + " " + N3(RM / 8) + " " + N};
}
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
        res = res + RasterBores({{x, y}}, RM);
    }
    return res;
}

class QvParts7 : public TCatalogueTest {
protected:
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
    try {
        CreatePart("TQvPrismaClassic", "N4711 L100 H50 B50 W90");
        ADD_FAILURE() << "no profile must not build";
    } catch (const EAssertionFailed& e) {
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
    EXPECT_EQ(Body(*anon, 0).First()->Face().TextCount(), 0) << "no name, no engraving";

    auto chuck = Make("TQvBackenfutter", "N1 Profil=apQv25D D80 H35 NB3");
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*chuck);
    EXPECT_EQ(dynamic_cast<TQvBackenfutter&>(*c).FH, 35);
    EXPECT_EQ(Kids(*c), Kids(*chuck));
}

TEST_F(QvParts7, EveryKindClonesItsChildrenInOrder) {
    UseKitTables(std::string(TestKitTables) + "[HakenFlacharm]\n92395=1\n");
    const std::pair<const char*, const char*> Kinds[] = {
        {"TQvPrismaClassic", "N1 Profil=apQv25D L100 H50 B50 W120"},
        {"TQvDeltablockClassic", "N1 Profil=apQv25D H50 B50 L60 W120"},
        {"TQvKleinprisma", "N1 Profil=apQv25D T2"},
        {"TQvReduzierplatte", "N1 Profil=apQv40D"},
        {"TQvSchraubstock", "N1 Profil=apQv25D L160 H75 B50"},
        {"TQvBackenfutter", "N1 Profil=apQv25D D125 H50 NB6"},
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
    };
    for (const auto& [cls, text] : Kinds) {
        SCOPED_TRACE(cls);
        auto e = Make(cls, text);
        std::unique_ptr<TQvElement> c = TQvElement::Clone(*e);
        EXPECT_EQ(c->ClassName(), std::string(cls));
        EXPECT_FALSE(Kids(*e).empty());
        EXPECT_EQ(Kids(*c), Kids(*e));
        EXPECT_TRUE(HasBox(*c, e->MinVector(), e->MaxVector()));
    }
}

// ---- Prisms, delta blocks and reducing plate ----

TEST_F(QvParts7, PrismGrooveBoresAndStacking) {
    struct TCase {
        const char* Why;
        double W, A;
        int N;
    };
    for (const TCase& c : {TCase{"90 degrees: half-width one raster, four bores", 90, 25, 4},
                           TCase{"120 degrees: half-width RM / tan 30, six bores", 120, 43.301, 6},
                           TCase{"any other angle builds the 90 degree groove", 100, 25, 4}}) {
        SCOPED_TRACE(c.Why);
        auto p = Make("TQvPrismaClassic", "N77 Profil=apQv25D L200 H50 B50 W" + N3(c.W));
        ASSERT_EQ(Kids(*p), "TQvKoerper PBC");
        TQvKoerper& b = Body(*p, 0);
        ASSERT_EQ(b.Count(), 9) << "outline plate, seven walls, cover";
        EXPECT_EQ(b.First()->Name(), "A");
        // The outline's X runs up Z and its Y along X after RZ90 and RY90; the groove's
        // shoulder at L/2 ± a.
        EXPECT_TRUE(HasBox(*p, {0, 0, 0}, {50, 200, 50}));
        EXPECT_TRUE(HasBox(*b.GetFlaeche(6), {0, 0, 50}, {50, 100 - c.A, 50}))
            << "the left shoulder";
        const auto cover =
            RasterBores(Row(c.N, 12.5, 25), 25) + RasterBores({{12.5, 37.5}, {187.5, 37.5}}, 25);
        EXPECT_TRUE(HasFeatures(b.First(), cover + Name("77", 25)));
        EXPECT_TRUE(HasFeatures(b.Last(), cover + Name("77", 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(1), RasterBores(Row(c.N, 12.5, 25), 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(2), RasterBores({{12.5, 12.5}, {37.5, 12.5}}, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(7), RasterBores({{12.5, 12.5}, {37.5, 12.5}}, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(3), RasterBores({{12.5, 12.5}}, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(6), RasterBores({{100 - c.A - 12.5, 12.5}}, 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(4), {}));
        EXPECT_TRUE(NearVec(p->StackPlus(), {0, 0, 50}));
    }
}

TEST_F(QvParts7, DeltaBlockShoulderAndRidge) {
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
        EXPECT_TRUE(HasBox(*b.GetFlaeche(2), {0, 50, 0}, {75, 50, c.S})) << "the right side";
        const int m = static_cast<int>(RoundHalfAway(c.S / 25));
        std::vector<std::pair<double, double>> side, bottom;
        for (int i = 1; i <= m; ++i) {
            bottom.push_back({12.5, 25 * (i - 0.5)});
        }
        EXPECT_TRUE(HasFeatures(b.First(), RasterBores(bottom, 25) + Name("5", 25)));
        EXPECT_TRUE(HasFeatures(b.Last(), RasterBores(bottom, 25) + Name("5", 25)));
        EXPECT_TRUE(HasFeatures(b.GetFlaeche(1),
                                RasterBores({{12.5, 12.5}, {12.5, 37.5}, {12.5, 62.5}}, 25)));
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
    struct TCase {
        const char* Why;
        const char* Text;
        const char* Kids;
        double RM, G;
        TVector3D P1Min, P1Max;
    };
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
        EXPECT_TRUE(HasFeatures(cube.First(), {"stud " + N3(h) + " " + N3(h) + " " + N3(c.RM / 4) +
                                               " " + N3(c.RM / 4)}));
        for (int k = 1; k <= 4; ++k) {
            EXPECT_TRUE(HasFeatures(cube.GetFlaeche(k), Name("3", c.RM)));
        }
        EXPECT_TRUE(HasFeatures(cube.Last(), Name("3", c.RM)));
        EXPECT_TRUE(HasBox(Body(*p, 1), c.P1Min, c.P1Max));
    }
}

TEST_F(QvParts7, ReducingPlateStudsAndStackPlus) {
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
        for (double x : {0.5, 1.5}) {
            for (double y : {0.5, 1.5}) {
                below.push_back("stud " + N3(x * c.RM) + " " + N3(y * c.RM) + " " + N3(c.RM / 4) +
                                " " + N3(c.RM / 4));
            }
        }
        for (int i = 0; i < c.N; ++i) {
            for (int j = 0; j < c.N; ++j) {
                above.push_back("stud " + N3(c.RM / 2 + c.A * i) + " " + N3(c.RM / 2 + c.A * j) +
                                " " + N3(c.A / 4) + " " + N3(c.A / 4));
            }
        }
        EXPECT_TRUE(HasFeatures(b.First(), below));
        EXPECT_TRUE(HasFeatures(b.Last(), above));
        for (int k = 1; k <= 4; ++k) {
            EXPECT_TRUE(HasFeatures(b.GetFlaeche(k), Name("9", c.RM)));
        }
        EXPECT_TRUE(NearVec(p->StackPlus(), {c.RM / 2 - c.A / 2, c.RM / 2 - c.A / 2, c.X / 4}));
    }
}
