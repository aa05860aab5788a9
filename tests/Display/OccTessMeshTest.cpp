// STL and VRML files loaded as tessellations: one face per STL file with three points per facet,
// one face per VRML face set and one edge per polyline of a line set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OpenMeshFiles.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysSTL.h"
#include "occ.tess.base.h"

namespace {

// Pastes the arguments into the STL text unchanged, so a caller controls how the numbers are
// written. Each one has to hold three values separated by blanks, such as "2 0 0".
std::string Facet(const std::string& N, const std::string& A, const std::string& B,
                  const std::string& C) {
    return "facet normal " + N + "\nouter loop\nvertex " + A + "\nvertex " + B + "\nvertex " + C +
           "\nendloop\nendfacet\n";
}

// Empty Facets still give a well-formed solid with its first and last line, which the empty file
// test relies on.
std::string Stl(const std::string& Facets) {
    return "solid t\n" + Facets + "endsolid t\n";
}

// Half the length of the cross product of two sides. For (0,0,0), (2,0,0), (0,2,0) the product is
// (0,0,4), so the area is 2. The order of the corners does not matter, because the length drops
// the sign.
double TriangleArea(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return VectorLength3D(CrossProduct3D(SubtractVector3D(B, A), SubtractVector3D(C, A))) / 2;
}

// Every test starts with its own folder and an empty tessellation. Tess is a member, so it is
// destroyed after TearDown has already called OpenMeshFilesFinalize.
class OccTessMesh : public testing::Test {
protected:
    void SetUp() override { OpenMeshFilesInitialize(); }
    void TearDown() override { OpenMeshFilesFinalize(); }
    TTempFolder Dir;
    TOccTesselation Tess;
};

TEST_F(OccTessMesh, StlFacetsSharingAnEdgeStayApart) {
    const std::string file = Dir / "two.stl";
    // Normals not of unit length, as many exporters write them.
    WriteTextFile(file, Stl(Facet("0 0 2", "0 0 0", "2 0 0", "0 2 0") +
                            Facet("0 0 0.5", "2 0 0", "2 2 0", "0 2 0")));
    // A value other than zero is set first, so that the zero expected after loading shows that
    // LoadSTL itself resets the deflection.
    Tess.SetDeflectionMM(5);
    ASSERT_TRUE(Tess.LoadSTL(file));
    EXPECT_EQ(0, Tess.DeflectionMM());
    ASSERT_EQ(1u, Tess.FaceList().size());
    ASSERT_EQ(1u, Tess.PointGroupList().size());
    TOccTessFace* f = Tess.FaceList()[0].get();
    EXPECT_EQ(nullptr, f->GetParent());
    EXPECT_EQ(TOccTessFace::sDone, f->State());
    // The facets have the corners (2,0,0) and (0,2,0) in common, yet six points are expected
    // instead of four. The fans below therefore use 1, 2, 3 and 4, 5, 6, counted from 1.
    ASSERT_EQ(6, f->PointGroup()->Count());
    ASSERT_EQ(2, f->TriaFanList().Count());
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}),
              static_cast<std::vector<int32_t>>(f->TriaFanList()[0]));
    EXPECT_EQ((std::vector<int32_t>{4, 5, 6}),
              static_cast<std::vector<int32_t>>(f->TriaFanList()[1]));
    // A mesh polyline has four entries for a facet of three corners, one more than the facet has
    // points.
    ASSERT_EQ(2, f->MeshPolyList().Count());
    EXPECT_EQ(4u, f->MeshPolyList()[0].size());
    EXPECT_EQ(4u, f->MeshPolyList()[1].size());
    // Two right triangles with legs of 2 give 2 + 2 = 4.
    EXPECT_DOUBLE_EQ(4, f->AreaMM2());
    EXPECT_EQ((TVector3D{0, 0, 0}), f->Box().MinVector());
    EXPECT_EQ((TVector3D{2, 2, 0}), f->Box().MaxVector());
    for (int i = 1; i <= 6; ++i) {
        // The file holds normals of length 2 and 0.5, and both have to arrive with length 1.
        EXPECT_EQ((TVector3D{0, 0, 1}), f->PointGroup()->GetItems(i).N) << "point " << i;
        EXPECT_EQ(0, f->PointGroup()->GetPoints(i)->UVal());
    }
}

TEST_F(OccTessMesh, StlZeroNormalStaysZeroAndEmptyFileGivesEmptyFace) {
    const std::string zero = Dir / "zero.stl";
    // A normal of length zero has no direction and cannot be scaled to length 1, so it has to come
    // through as zero.
    WriteTextFile(zero, Stl(Facet("0 0 0", "0 0 0", "1 0 0", "0 1 0")));
    ASSERT_TRUE(Tess.LoadSTL(zero));
    EXPECT_EQ(ZeroVector3D, Tess.FaceList()[0]->PointGroup()->GetItems(1).N);

    TOccTesselation empty;
    const std::string none = Dir / "none.stl";
    WriteTextFile(none, Stl(""));
    // The probe reads the same file with a callback that does nothing. Whether a solid without
    // facets counts as a success is left to the reader, and LoadSTL only has to give the same
    // answer.
    TSysSTLReader probe([](TSysSTLReader&) {});
    const bool expected = probe.Execute(none);
    EXPECT_EQ(expected, empty.LoadSTL(none));
    ASSERT_EQ(1u, empty.FaceList().size());
    EXPECT_EQ(TOccTessFace::sDone, empty.FaceList()[0]->State());
    EXPECT_EQ(0, empty.FaceList()[0]->AreaMM2());
    EXPECT_EQ(0, empty.FaceList()[0]->PointGroup()->Count());
}

TEST_F(OccTessMesh, StlMissingFileRaisesAfterClosingItsFace) {
    // The face is added before the reader fails, so it outlives the exception and must not be left
    // in an unfinished state.
    EXPECT_ANY_THROW(Tess.LoadSTL(Dir / "missing.stl"));
    ASSERT_EQ(1u, Tess.FaceList().size());
    EXPECT_EQ(TOccTessFace::sDone, Tess.FaceList()[0]->State());
}

// A real exported part: every facet gives three points, and area and box are the facets'.
TEST_F(OccTessMesh, StlSampleOfTheKernelPackage) {
    const std::string file = Dir / "shape.stl";
    WriteTextFile(file, ReadTextFile(TestDataDir() + "/stl/occt-shape.stl"));
    int facets = 0;
    double area = 0;
    TSysPointStatRec box;
    // Count, area and box are gathered straight from the reader's facets, which gives the expected
    // values without going through the tessellation being tested.
    TSysSTLReader probe([&](TSysSTLReader& R) {
        const TSysSTLFacet& f = R.CurrFacet();
        ++facets;
        area += TriangleArea(f.A3(), f.B3(), f.C3());
        box.Add(f.A3());
        box.Add(f.B3());
        box.Add(f.C3());
    });
    ASSERT_TRUE(probe.Execute(file));
    // Guards against a sample that is nearly empty, with which the comparisons below would prove
    // little.
    ASSERT_GT(facets, 100);

    ASSERT_TRUE(Tess.LoadSTL(file));
    ASSERT_EQ(1u, Tess.FaceList().size());
    TOccTessFace* f = Tess.FaceList()[0].get();
    EXPECT_EQ(3 * facets, f->PointGroup()->Count());
    EXPECT_EQ(facets, f->TriaFanList().Count());
    // The area is a sum of many rounded values, so it is compared with a relative tolerance. The
    // box corners are picked from the coordinates and not added up, so they are compared exactly.
    EXPECT_NEAR(area, f->AreaMM2(), 1e-6 * area);
    EXPECT_EQ(box.MinVector(), f->Box().MinVector());
    EXPECT_EQ(box.MaxVector(), f->Box().MaxVector());
    // Loading again reads the binary cache written the first time: same result.
    TOccTesselation again;
    ASSERT_TRUE(again.LoadSTL(file));
    EXPECT_EQ(3 * facets, again.FaceList()[0]->PointGroup()->Count());
}

TEST_F(OccTessMesh, WrlFaceSetsThenLineSets) {
    const std::string file = Dir / "scene.wrl";
    WriteTextFile(file,
                  "#VRML V2.0 utf8\nGroup { children [\n"
                  "Shape { appearance Appearance { material Material { diffuseColor 0 0 1 } }\n"
                  "  geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, "
                  "0 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } }\n"
                  "Shape { appearance Appearance { material Material { diffuseColor 0 1 0 } }\n"
                  "  geometry IndexedFaceSet { coord Coordinate { point [ 0 0 5, 2 0 5, "
                  "0 2 5 ] } coordIndex [ 0 1 2 -1 ] } }\n"
                  "Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0, "
                  "1 1 0, 0 1 0 ] } coordIndex [ 0 1 -1 1 2 3 -1 3 0 -1 ] } }\n] }\n");
    Tess.SetDeflectionMM(2);
    ASSERT_TRUE(Tess.LoadWRL(file));
    EXPECT_EQ(0, Tess.DeflectionMM());
    ASSERT_EQ(2u, Tess.FaceList().size());
    ASSERT_EQ(3u, Tess.EdgeList().size());
    // Two face sets and one line set give one point group each.
    ASSERT_EQ(3u, Tess.PointGroupList().size());
    const auto& groups = Tess.PointGroupList();
    TOccTessFace* f1 = Tess.FaceList()[0].get();
    TOccTessFace* f2 = Tess.FaceList()[1].get();
    EXPECT_EQ(groups[0].get(), f1->PointGroup()) << "group and face of the first set first";
    EXPECT_EQ(groups[1].get(), f2->PointGroup());
    EXPECT_EQ(4, f1->PointGroup()->Count());
    EXPECT_EQ(1, f1->TriaFanList().Count()) << "triangles around one corner merge";
    // The first set is a unit square with area 1, the second a right triangle with legs of 2 and
    // so area 2.
    EXPECT_DOUBLE_EQ(1, f1->AreaMM2());
    EXPECT_DOUBLE_EQ(2, f2->AreaMM2());
    EXPECT_NE(f1->StaticAttr().FColor, f2->StaticAttr().FColor) << "each set's own colour";
    EXPECT_EQ(TOccTessFace::sDone, f2->State());
    std::vector<std::vector<int32_t>> polys;
    for (const auto& e : Tess.EdgeList()) {
        EXPECT_EQ(groups[2].get(), e->PointGroup()) << "all lines share the set's group";
        EXPECT_EQ(nullptr, e->GetParent());
        EXPECT_EQ(0, e->FaceAngle());
        EXPECT_EQ(clNone, e->StaticAttr().FColor);
        polys.push_back(e->EdgePoly());
    }
    // The file counts points from 0 and ends a polyline with -1, while the tessellation counts
    // from 1. So 0 1 -1 becomes {1, 2}, 1 2 3 -1 becomes {2, 3, 4} and 3 0 -1 becomes {4, 1}.
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{1, 2}, {2, 3, 4}, {4, 1}}), polys);
    // The second polyline runs from (1,0,0) over (1,1,0) to (0,1,0), two segments of length 1.
    EXPECT_DOUBLE_EQ(2, Tess.EdgeList()[1]->LengthMM());
}

TEST_F(OccTessMesh, WrlEmptySetsCreateNothing) {
    const std::string file = Dir / "empty.wrl";
    WriteTextFile(file, "#VRML V2.0 utf8\nGroup { children [\n"
                        "Shape { geometry IndexedFaceSet { coord Coordinate { point [ ] } "
                        "coordIndex [ ] } }\n"
                        "Shape { geometry IndexedLineSet { coord Coordinate { point [ ] } "
                        "coordIndex [ ] } }\n"
                        "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, "
                        "1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } }\n] }\n");
    // The two empty sets come before the filled one, so the single face also shows that they do
    // not stop the loading of what follows.
    ASSERT_TRUE(Tess.LoadWRL(file));
    ASSERT_EQ(1u, Tess.FaceList().size());
    EXPECT_EQ(3, Tess.FaceList()[0]->PointGroup()->Count());
    EXPECT_EQ(1u, Tess.PointGroupList().size());
    EXPECT_TRUE(Tess.EdgeList().empty());
}

TEST_F(OccTessMesh, WrlMissingFileIsFalseAndCreatesNothing) {
    // Unlike LoadSTL, which raises and leaves a finished face behind, LoadWRL reports a missing
    // file by its result and adds nothing.
    EXPECT_FALSE(Tess.LoadWRL(Dir / "missing.wrl"));
    EXPECT_TRUE(Tess.FaceList().empty());
    EXPECT_TRUE(Tess.PointGroupList().empty());
}

} // namespace
