// The mesh converter program of the STL export: a small VRML scene turned into binary and
// ASCII STL, placed by its transformation, its metres as millimetres, the primitive solids as
// their faces, and the exit codes of its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "SysExecute.h"
#include "SysSTL.h"
#include "SysWin.Files.h"
#include "TestAppFolders.h"

namespace {

// A quad (two facets) moved by 10 along X, and a triangle.
const char* const Scene =
    "#VRML V2.0 utf8\n"
    "Group { children [\n"
    "  Transform { translation 10 0 0 children [ Shape { geometry IndexedFaceSet {\n"
    "    coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } } ]"
    " }\n"
    "  Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 0 0 2, 0 2 0 ] }\n"
    "    coordIndex [ 0 1 2 -1 ] } }\n"
    "] }\n";

class Converter : public testing::Test {
protected:
    void SetUp() override { std::ofstream(In) << Scene; }
    std::uint32_t Run(std::vector<std::string> Args) {
        Args.insert(Args.begin(), QV_NETZWANDEL);
        TSysExecute Exec;
        Exec.SetWaitUntilTerminated(true);
        return Exec.Execute(Args) ? 0 : Exec.ExitCode();
    }
    testing::AssertionResult Facets(const std::string& FN, int Count, double MaxX) {
        int N = 0;
        double X = -1e9;
        TSysSTLReader R([&](TSysSTLReader& S) {
            ++N;
            for (const TVector3D& P : {S.CurrFacet().A3(), S.CurrFacet().B3(), S.CurrFacet().C3()})
                X = std::max(X, P[0]);
        });
        if (!R.Execute(FN))
            return testing::AssertionFailure() << FN << " unreadable";
        if (N != Count || X != MaxX)
            return testing::AssertionFailure() << N << " facets up to x = " << X;
        return testing::AssertionSuccess();
    }
    TTestAppFolders Folders{"Netzwandel"};
    std::string In = Folders.Tmp / "Export.wrl";
    std::string Out = Folders.Tmp / "Teil";
};

TEST_F(Converter, BinaryAndAscii) {
    ASSERT_EQ(Run({In, "-c", "stl", "-o", Out}), 0u);
    EXPECT_TRUE(Facets(Out + ".stl", 3, 11000));
    ASSERT_EQ(Run({In, "-c", "stl", "-ascii", "-o", Out + "-a"}), 0u);
    EXPECT_EQ(LoadFileBytes(Out + "-a.stl").rfind("solid", 0), 0u);
    EXPECT_TRUE(Facets(Out + "-a.stl", 3, 11000));
}

TEST_F(Converter, FailuresGiveTheirExitCodes) {
    struct TRow {
        const char* Why;
        std::vector<std::string> Args;
        std::uint32_t Code;
    };
    const TRow Rows[] = {
        {"no output", {In, "-c", "stl"}, 1},
        {"another format", {In, "-c", "obj", "-o", Out}, 1},
        {"a missing scene", {In + ".fehlt", "-c", "stl", "-o", Out}, 2},
        {"an output folder that does not exist", {In, "-c", "stl", "-o", Out + "/x/y"}, 3},
    };
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Why);
        EXPECT_EQ(Run(R.Args), R.Code);
    }
}

// A Shape may stand at the top of the file; a scene without any facet is no conversion.
TEST_F(Converter, TopLevelShapesAndEmptyScenes) {
    std::ofstream(In, std::ios::trunc)
        << "#VRML V2.0 utf8\n"
           "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 4 0 0, 0 4 0 ] }\n"
           "  coordIndex [ 0 1 2 -1 ] } }\n";
    ASSERT_EQ(Run({In, "-c", "stl", "-o", Out}), 0u);
    EXPECT_TRUE(Facets(Out + ".stl", 1, 4000));

    std::ofstream(In, std::ios::trunc) << "#VRML V2.0 utf8\nGroup { children [ ] }\n";
    EXPECT_EQ(Run({In, "-c", "stl", "-o", Out + "-leer"}), 4u);
    EXPECT_FALSE(FileExists(Out + "-leer.stl")) << "no empty STL left behind";
}

// A scene as the program writes it, millimetres scaled to metres, its primitives between face sets:
// each primitive comes as its solid's faces, and what follows it is not lost.
TEST_F(Converter, PrimitivesAreTheirSolidsFaces) {
    struct TRow {
        const char* Why;
        std::string Geometry;
        TVector3D Min, Max;
    };
    const TRow rows[] = {
        {"a ball", "Sphere { radius 6 }", {94, -6, -6}, {106, 6, 6}},
        {"a box", "Box { size 20 40 10 }", {90, -20, -5}, {110, 20, 5}},
        {"a cylinder about Y", "Cylinder { radius 5 height 30 }", {95, -15, -5}, {105, 15, 5}},
        {"a cone, its tip up", "Cone { bottomRadius 4 height 20 }", {96, -10, -4}, {104, 10, 4}},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Why);
        std::ofstream(In, std::ios::trunc)
            << "#VRML V2.0 utf8\nTransform { scale 0.001 0.001 0.001 children [\n"
               "  Transform { translation 100 0 0 children [ Shape { appearance Appearance { "
               "material Material { diffuseColor 1 1 0 } } geometry "
            << r.Geometry
            << " } ] }\n"
               "  Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 "
               "] }"
               " coordIndex [ 0 1 2 -1 ] } }\n"
               "] }\n";
        ASSERT_EQ(Run({In, "-c", "stl", "-o", Out}), 0u);
        TVector3D lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        int n = 0;
        bool triangle = false;
        TSysSTLReader R([&](TSysSTLReader& S) {
            ++n;
            const TSysSTLFacet& f = S.CurrFacet();
            // the face set after the primitive
            triangle =
                triangle || (std::abs(f.B3()[0] - 1) < 1e-4 && std::abs(f.C3()[1] - 1) < 1e-4);
            for (const TVector3D& p : {f.A3(), f.B3(), f.C3()}) {
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                }
            }
        });
        ASSERT_TRUE(R.Execute(Out + ".stl"));
        EXPECT_TRUE(triangle) << "the face set after the primitive";
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], k == 0 ? 0 : r.Min[k], 1e-3) << k;
            EXPECT_NEAR(hi[k], r.Max[k], 1e-3) << k;
        }
        EXPECT_GT(n, 4);
    }
}

} // namespace
