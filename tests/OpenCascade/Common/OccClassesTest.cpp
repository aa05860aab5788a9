// The kernel part object: settings and names, shape assignment, attributes from the ".ini",
// default scales by file size, the tessellation state machine and the cache file.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "OcdShapeKernel.h"
#include "QvTestSupport.h"
#include "SysColors.h"
#include "SysIniFile.h"
#include "SysMatrix4D.h"
#include "SysLogger.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "occ.classes.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.gp.h"

namespace fs = std::filesystem;

namespace {
using TScale = TOccData::TTess::TScale;

// The mesh formats' readers belong to the display library (tested there); here a stand-in
// gives one triangle for a file that exists.
class TOneTriangleMeshReader : public TOccMeshFileReader {
public:
    // Looks only at whether the file exists and ignores its content. Any existing path gives the
    // same triangle (0,0,0), (1,0,0), (0,1,0) with normal +Z, while a missing file returns false
    // and leaves Tess untouched.
    bool LoadSTL(TOccTesselation& Tess, const std::string& FileName) override {
        if (!FileExists(FileName)) {
            return false;
        }
        TOccTessPointGroup* group = Tess.CreatePointGroup(nullptr);
        TOccTessFace* face = Tess.CreateFace(nullptr);
        face->Init(group, TOccItem::TAttr());
        face->Open();
        const TVector3D n = Vector3D(0, 0, 1);
        // The indices handed back by Add go straight into AddTriangleDirect, so nothing here
        // depends on where the group starts its numbering.
        int a = group->Add(Vertex3D(Vector3D(0, 0, 0), n, false));
        int b = group->Add(Vertex3D(Vector3D(1, 0, 0), n, false));
        int c = group->Add(Vertex3D(Vector3D(0, 1, 0), n, false));
        face->AddTriangleDirect(a, b, c);
        face->Close();
        return true;
    }
    // Reports failure for each WRL file; the tests here load meshes through LoadSTL alone.
    bool LoadWRL(TOccTesselation& Tess, const std::string& FileName) override { return false; }
};

class OccObject : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        SetOccMeshFileReader(&MeshReader);
    }
    // MeshReader dies with the fixture; without this reset the registered pointer would dangle
    // into the next test.
    void TearDown() override { SetOccMeshFileReader(nullptr); }
    TTempFolder Dir;
    TOneTriangleMeshReader MeshReader;
};

// Settings named "vs-..." belong to the object when the second constructor argument is true. With
// false the object uses the one shared default, which is why that comparison is by pointer and not
// by name alone.
TEST_F(OccObject, SettingsNamesAndOwnership) {
    TOccObject unnamed("", true);
    EXPECT_EQ("vs-TOccObject-" + std::to_string(unnamed.Id()), unnamed.VisuSettings()->Name());
    TOccObject named("bracket", true);
    EXPECT_EQ("vs-bracket", named.VisuSettings()->Name());
    // Holds only while no other TOccObject is created between the two constructors: ids are handed
    // out consecutively, so an extra object in between would shift the second one.
    EXPECT_EQ(named.Id(), unnamed.Id() + 1);
    TOccObject shared("plain", false);
    EXPECT_EQ(TOccObject::DefaultVisuSettings(), shared.VisuSettings());
    EXPECT_EQ("vs-default", shared.VisuSettings()->Name());
    // Null cannot be taken as owned settings. The same null with false is legal and means going
    // back to the shared default, as the lines below check.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { shared.AssignVisuSettings(nullptr, true); }));
    // Owned settings are freed when others come; the sanitizer build sees a leak otherwise.
    named.AssignVisuSettings(nullptr, false);
    EXPECT_EQ(TOccObject::DefaultVisuSettings(), named.VisuSettings());
}

// A set name wins. Without one the text is put together from the id and the file name with its
// folders removed, so "/parts/sub/bracket.stp" shows as "bracket.stp".
TEST_F(OccObject, NameFallsBackToIdAndFileName) {
    TOccObject o;
    o.SetFileName("/parts/sub/bracket.stp");
    EXPECT_EQ("Id=" + std::to_string(o.Id()) + " Filename=bracket.stp", o.GetName());
    o.SetName("Halter");
    EXPECT_EQ("Halter", o.GetName());
}

// The scale comes from the file size alone, and the lower bound of each step is inclusive: one
// byte below 1 MiB still gives ts8, exactly 1 MiB gives ts7. A missing file is treated like a
// small one. No shape is involved, so the kernel fixture is not needed.
TEST(OccObjectScale, DefaultTessScaleBySize) {
    TTempFolder dir;
    const int64_t MiB = 1048576;
    struct TCase {
        int64_t Size; // -1: no file
        TScale Scale;
    } cases[] = {
        {-1, TScale::ts8},        {MiB - 1, TScale::ts8},       {MiB, TScale::ts7},
        {5 * MiB, TScale::ts6},   {20 * MiB, TScale::ts4},      {100 * MiB, TScale::ts3},
        {150 * MiB, TScale::ts3}, {200 * MiB - 1, TScale::ts3}, {200 * MiB, TScale::ts2},
        {500 * MiB, TScale::ts1},
    };
    for (const auto& c : cases) {
        const std::string f = dir / ("f" + std::to_string(c.Size) + ".stp");
        if (c.Size >= 0) {
            // resize_file needs an existing file, hence the empty write first. Extending it writes
            // no data, which keeps the 500 MiB row cheap on file systems with sparse files. The
            // size is part of the name, so the rows do not share a file.
            WriteTextFile(f, "");
            fs::resize_file(f, static_cast<uintmax_t>(c.Size)); // sparse
        }
        EXPECT_EQ(c.Scale, TOccObject::GetDefaultTessScale(f)) << c.Size;
    }
}

// Assigning a shape equal to the held one must be a no-op, because rebuilding would invalidate
// face pointers and throw away a finished tessellation. A different shape resets both, and a null
// shape acts like Clear.
TEST_F(OccObject, AssignShapeKeepsAnEqualShapeAndEmptiesOnNull) {
    TOccObject o;
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    o.AssignShape(box.get());
    ASSERT_EQ(6u, o.Structure().FaceList().size());
    ASSERT_TRUE(o.TryValidateTess());
    // Kept as a witness: if the structure were rebuilt, the first face would be a new object and
    // the pointer comparison below would be expected to fail.
    TOccFace* first = o.Structure().FaceList()[0];
    // The first row hands the object its own shape back, so the comparison with the held shape has
    // to come before anything held is released.
    struct TCase {
        const char* Why;
        const TTopoDS_Shape* Shape;
    } same[] = {
        {"the held handle itself", o.Shape()},
        {"an equal shape", box.get()},
    };
    for (const auto& c : same) {
        o.AssignShape(c.Shape);
        EXPECT_EQ(first, o.Structure().FaceList()[0]) << c.Why;
        EXPECT_TRUE(o.TessState().Contains(TOccObject::tessExists)) << c.Why;
    }
    auto other = OcdShapeKernel::Box(0, 0, 0, 5, 5, 5);
    o.AssignShape(other.get());
    // The state is expected to be entirely empty, not merely without tessExists: flags left from
    // the old shape would describe a tessellation that is gone.
    EXPECT_TRUE(o.TessState().Empty()) << "a new shape drops the tessellation";
    EXPECT_TRUE(o.Tesselation().FaceList().empty());
    o.Clear();
    EXPECT_EQ(nullptr, o.Shape());
    EXPECT_EQ(0, o.Structure().Count());
    auto null = TTopoDS_Shape::Create();
    // The box goes in again first, so that the null shape has something to empty; after Clear the
    // count would be 0 anyway.
    o.AssignShape(box.get());
    o.AssignShape(null.get());
    EXPECT_EQ(0, o.Structure().Count()) << "a null shape empties as well";
}

// The attribute file is found by swapping the source's extension for ".ini"; "bracket.stp" itself
// is never written here, so LoadAttributes does not need the source to exist. Section numbers
// count from 1 and are padded to four digits, thus "face-0002" is FaceList()[1].
TEST_F(OccObject, AttributesFromTheIniBesideTheSource) {
    TOccObject o;
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    o.AssignShape(box.get());
    const std::string source = Dir / "bracket.stp";
    EXPECT_EQ(0, o.LoadAttributes(source)) << "no .ini";
    {
        // The inner scope closes the ini object before LoadAttributes opens the same file by name.
        TSysIniFile ini(Dir / "bracket.ini", TSysIniFile::iReadWrite);
        ini.WriteString("face-0002", "Color", "(1,0,0)");
        ini.WriteString("face-0002", "Group", "A");
        ini.WriteString("edge-0001", "Group", "B");
        ini.WriteString("face-9999", "Group", "nobody");
        ini.Save();
    }
    // Counts the items that received attributes, not keys or sections: face-0002 has two keys and
    // counts once, edge-0001 counts once, and face-9999 matches no face of the box and adds
    // nothing.
    EXPECT_EQ(2, o.LoadAttributes(source));
    const TOccItem::TAttr& a = o.Structure().FaceList()[1]->Attr();
    // "Color" is parsed into its own field and does not appear in FOptions, whereas "Group" is
    // kept there as "key=value" text.
    EXPECT_EQ(clRed, a.FColor);
    EXPECT_EQ("Group=A", a.FOptions);
    EXPECT_EQ("Group=B", o.Structure().EdgeList()[0]->Attr().FOptions);
    EXPECT_EQ("", o.Structure().FaceList()[0]->Attr().FOptions) << "no section of its own";
}

// A failure is remembered in the state as tessError, so repeated draws do not run the tessellator
// again. Assigning a shape clears the state and thereby allows the next attempt.
TEST_F(OccObject, FailedTessellationIsNotRetriedUntilInvalidated) {
    TOccObject o;
    // No shape: the tessellator finds an empty structure.
    EXPECT_FALSE(o.TryValidateTess());
    EXPECT_TRUE(o.TessState().Contains(TOccObject::tessError));
    EXPECT_NE(std::string::npos, o.TessErrorText().find("structure is empty")) << o.TessErrorText();
    const std::string first = o.TessErrorText();
    EXPECT_FALSE(o.TryValidateTess());
    EXPECT_EQ(first, o.TessErrorText()) << "not tried again";
    // tessError may not be set through IncludeTessState; trying it is an assertion failure, not a
    // silent change of state.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { o.IncludeTessState(TOccObject::tessError); }));

    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    o.AssignShape(box.get()); // invalidates
    EXPECT_TRUE(o.TryValidateTess());
    EXPECT_TRUE(o.TessState().Contains(TOccObject::tessExists));
    EXPECT_EQ(5, o.Tesselation().DeflectionMM()) << "no deflection set: 5 mm";
    EXPECT_EQ(6u, o.Tesselation().FaceList().size());
    // GetTessBox is the extent of the tessellation; component 2 is z, and the top of the box lies
    // at 10.
    EXPECT_EQ(10, o.GetTessBox().MaxVector()[2]);
    // Binding comes first: the dictionary is keyed by the structure's faces, which the
    // tessellation faces have to refer to before it can be built.
    o.BindTessFacesToStructure();
    o.BuildTessDict();
    EXPECT_EQ(o.Tesselation().FaceList()[2].get(), o.TessDict()->at(o.Structure().FaceList()[2]));
    // A box has 12 edges, each between exactly two faces, and each gives one entry.
    EXPECT_EQ(12u, o.CreateEdgeStatList()->Count());
}

// A cylinder has a curved mantle and two plane ends, so both kinds of surface occur. A box could
// not show that curved points are recognised.
TEST_F(OccObject, TessellationOfTheShapeCarriesFaceCurvatures) {
    TOccObject o;
    auto cyl = OcdShapeKernel::Cylinder(5, 10);
    o.AssignShape(cyl.get());
    ASSERT_TRUE(o.TryValidateTess());
    int curved = 0;
    for (const auto& f : o.Tesselation().FaceList()) {
        TOccTessPointGroup& g = *f->PointGroup();
        // GetPoints counts from 1, so the loop runs up to and including Count().
        for (int i = 1; i <= g.Count(); ++i) {
            const auto kind = g.GetPoints(i)->Props()->Val().FKind;
            ASSERT_NE(TOccSurfaceProps::spNone, kind) << "face " << f->Id() << " point " << i;
            // The comparison adds 1 for a point on the mantle and 0 for one on the plane ends.
            // spNone would mean that the curvature was never computed for that point.
            curved += kind == TOccSurfaceProps::spCurved;
        }
    }
    EXPECT_GT(curved, 0);
}

// Move takes a text of axis letters with distances and adds to the present placement, whereas
// SetTM replaces it. Without a shape there is no placement to read and GetTM gives the identity.
TEST_F(OccObject, MoveByTextAndPlacement) {
    TOccObject o;
    EXPECT_EQ(IdentityMatrix, o.GetTM()) << "no shape";
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    o.AssignShape(box.get());
    // The text is a format string: with {100} it becomes "X100 Z5", a shift by (100, 0, 5).
    o.Move("X%d Z5", {100});
    EXPECT_EQ((TVector3D{100, 0, 5}), TMatrix4D(o.GetTM()).GetPosition());
    o.Move("Y1");
    EXPECT_EQ((TVector3D{100, 1, 5}), TMatrix4D(o.GetTM()).GetPosition()) << "moves add up";
    // The structure items move with the shape.
    EXPECT_EQ(o.GetTM(), OccStructureKernel::MatrixFromLocation(
                             o.Structure().FaceList()[0]->Shape().Location()));
    // Coming from (100, 1, 5), adding would give (100, 1, 2); the expected (0, 0, -3) shows that
    // the old placement is gone.
    o.SetTM(TMatrix4D("Z-3").FTM);
    EXPECT_EQ((TVector3D{0, 0, -3}), TMatrix4D(o.GetTM()).GetPosition()) << "placed, not moved";
}

// The two picks choose differently. OnPickSurface stops at the first face in kernel order whose
// unbounded surface the ray meets, even if another is nearer; OnPickFace respects the trimming and
// takes the meeting farthest along the ray. From z = 20 downwards the top is met after 10 and the
// bottom after 20, so both picks give z = 0.
TEST_F(OccObject, PickingOnSurfacesAndFaces) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    TOccObject o;
    TVertex3D res;
    EXPECT_FALSE(o.OnPickSurface({{3, 4, -20}, {0, 0, 1}}, res)) << "no shape";
    EXPECT_FALSE(o.OnPickFace({{3, 4, -20}, {0, 0, 1}}, res));
    o.AssignShape(box.get());
    // Ray holds the start point and the direction, in that order. SurfaceAt and FaceAt are
    // compared only when the flag before them is true.
    struct TRow {
        const char* Why;
        TVertex3D Ray;
        bool Surface; // and the point met there
        TVector3D SurfaceAt;
        bool Face;
        TVector3D FaceAt;
    } rows[] = {
        // The x and y faces come first in kernel order but lie parallel to the ray; the
        // bottom is the first surface met. The face pick takes the last meeting: the top.
        {"up through the box", {{3, 4, -20}, {0, 0, 1}}, true, {3, 4, 0}, true, {3, 4, 10}},
        {"down through the box", {{3, 4, 20}, {0, 0, -1}}, true, {3, 4, 0}, true, {3, 4, 0}},
        // Surfaces are untrimmed: beside the box the bottom plane is still met.
        {"beside the box", {{30, 4, -20}, {0, 0, 1}}, true, {30, 4, 0}, false, {}},
    };
    for (const TRow& r : rows) {
        EXPECT_EQ(r.Surface, o.OnPickSurface(r.Ray, res)) << r.Why;
        if (r.Surface) {
            EXPECT_EQ(r.SurfaceAt, res.P) << r.Why;
        }
        EXPECT_EQ(r.Face, o.OnPickFace(r.Ray, res)) << r.Why;
        if (r.Face) {
            // The face pick is compared with a tolerance, since its point comes from an
            // intersection with rounding; the surface pick above is expected to be exact for these
            // whole numbers.
            EXPECT_NEAR(0, Distance3D(r.FaceAt, res.P), 1e-9) << r.Why;
        }
    }
    // Raises the box to z = 5..15, so the bottom plane, again the first one met, is now at 5. A
    // result of 0 would mean that the location of the face was ignored.
    o.Move("Z5");
    ASSERT_TRUE(o.OnPickSurface({{3, 4, -20}, {0, 0, 1}}, res));
    EXPECT_EQ((TVector3D{3, 4, 5}), res.P) << "surfaces with the face's location";
}

// SelectEdge returns the edge nearest to a point, provided it is closer than MaxDist. It works on
// the edges of the tessellation, which is why a valid one is required first.
TEST_F(OccObject, SelectEdgeNearestStrictlyBelowMaxDist) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    TOccObject o;
    o.AssignShape(box.get());
    ASSERT_TRUE(o.TryValidateTess());
    // Whether every point of the edge's polyline has coordinate Axis at Value.
    auto lies = [](TOccTessEdge* E, int Axis, double Value) {
        if (!E) {
            return false;
        }
        for (int n : E->EdgePoly()) {
            if (E->PointGroup()->GetItems(n).P[Axis] != Value) {
                return false;
            }
        }
        return true;
    };
    // The four top edges lie 5 from the top face's centre; the earliest of them wins.
    TOccTessEdge* firstTop = nullptr;
    // The expected winner is looked up in the list itself, so the test does not rely on the order
    // in which the kernel numbers the edges.
    for (const auto& e : o.Tesselation().EdgeList()) {
        if (lies(e.get(), 2, 10)) {
            firstTop = e.get();
            break;
        }
    }
    ASSERT_NE(nullptr, firstTop);
    // A bogus non-null pointer that must never be dereferenced: the result has to come from the
    // call and not from what the variable held before.
    TOccTessEdge* res = reinterpret_cast<TOccTessEdge*>(1);
    EXPECT_TRUE(o.SelectEdge({5, 5, 10}, 100, res));
    EXPECT_EQ(firstTop, res) << "a tie keeps the earlier edge";
    // All four top edges are exactly 5 away, so a limit of 5 finds none. res still holds the edge
    // of the previous call, and the check below shows that a miss overwrites it with null.
    EXPECT_FALSE(o.SelectEdge({5, 5, 10}, 5, res)) << "the distance must be below MaxDist";
    EXPECT_EQ(nullptr, res);

    auto isFrontTop = [&](TOccTessEdge* E) { return lies(E, 1, 0) && lies(E, 2, 10); };
    // From (5, 1, 10) the front top edge (y = 0, z = 10) is 1 away, the two side edges 5 and the
    // rear one 9, so only the front edge is below the limit of 2.
    ASSERT_TRUE(o.SelectEdge({5, 1, 10}, 2, res));
    EXPECT_TRUE(isFrontTop(res));
    // The point is taken in the shape's own frame, whatever its placement.
    o.Move("Y100");
    // The same point still finds the same edge after a shift by 100. If the placement were
    // applied, every edge would be far beyond the limit of 2.
    ASSERT_TRUE(o.SelectEdge({5, 1, 10}, 2, res));
    EXPECT_TRUE(isFrontTop(res));
}

// DumpShapes writes one STEP file per face, wire and edge, named by a letter and a three-digit
// number from 1. The last names, "w006" and "e012", therefore also confirm the counts.
TEST_F(OccObject, DumpsOfShapesAndStructure) {
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    TOccObject o;
    o.AssignShape(box.get());
    const fs::path shapes = Dir / "shapes";
    // DumpShapes is given a folder that already exists; the test does not rely on it being
    // created.
    fs::create_directory(shapes);
    o.DumpShapes(shapes.string());
    int files = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(shapes)) {
        ++files;
    }
    // Each of the 6 faces has one wire, and the 12 edges count once although two faces share each.
    EXPECT_EQ(6 + 6 + 12, files) << "faces, wires and edges";
    // The first 13 characters are the opening line of a STEP file, enough to tell it from an empty
    // or foreign one.
    EXPECT_EQ("ISO-10303-21;", ReadTextFile(shapes / "e012.stp").substr(0, 13));
    EXPECT_TRUE(fs::exists(shapes / "w006.stp"));

    o.DumpStructure(Dir / "box.txt");
    EXPECT_NE(std::string::npos, ReadTextFile(Dir / "box.txt").find("f006"));

    TOccObject::Dump(*box, Dir / "dump.stp");
    EXPECT_TRUE(fs::exists(Dir / "dump.stp"));
    // For a ".stp" target the structure text goes beside it with the extension swapped: "dump.stp"
    // gives "dump.struc.txt".
    EXPECT_NE(std::string::npos, ReadTextFile(Dir / "dump.struc.txt").find("e012"));
    // No writer for ".igs": the STEP writer alone, and no structure.
    TOccObject::Dump(*box, Dir / "other.igs");
    EXPECT_EQ("ISO-10303-21;", ReadTextFile(Dir / "other.igs").substr(0, 13));
    EXPECT_FALSE(fs::exists(Dir / "other.struc.txt"));
}

TEST_F(OccObject, KernelHandlesKeepTheirObjects) {
    EXPECT_NO_THROW(TOccObject::CheckKernelHandles());
}

// A mesh file is itself the tessellation: no kernel shape is loaded, and the state gets
// tessExternal together with tessLoaded. Which files count as meshes is decided by the extension.
TEST_F(OccObject, MeshFileAsExternalTessellationAndItsCache) {
    TOccObject o;
    const std::string stl = Dir / "mesh.stl";
    WriteTextFile(stl, "solid m\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                       "vertex 0 1 0\nendloop\nendfacet\nendsolid m\n");
    // The cache archive belongs to a file name, so there is none before SetFileName. Afterwards
    // GetData creates it on the first call and returns the same object from then on.
    EXPECT_EQ(nullptr, o.GetData()) << "no file yet";
    o.SetFileName(stl);
    ASSERT_TRUE(o.TryLoadExternalTesselation());
    EXPECT_TRUE(o.TessState().Contains(TOccObject::tessExternal));
    EXPECT_TRUE(o.TessState().Contains(TOccObject::tessLoaded));
    EXPECT_TRUE(o.TryValidateTess()) << "loaded counts as valid";
    // One face and no edge between two faces: an empty list, no assertion.
    EXPECT_EQ(0u, o.CreateEdgeStatList()->Count());

    TOccData* data = o.GetData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(data, o.GetData());
    // ExistsExternalTess asks for an entry at the currently set scale, so this has to match the
    // scale passed to Save below.
    o.SetTessScale(TScale::ts2);
    EXPECT_FALSE(o.ExistsExternalTess());
    data->Tess().Save(TScale::ts2, o.Tesselation(), nullptr);
    EXPECT_TRUE(o.ExistsExternalTess());
    o.DeleteExternalTess();
    EXPECT_FALSE(o.ExistsExternalTess());

    TOccObject wrl;
    wrl.SetFileName(Dir / "other.igs");
    EXPECT_FALSE(wrl.TryLoadExternalTesselation()) << "not a mesh file";
    EXPECT_FALSE(wrl.TessState().Contains(TOccObject::tessExternal));

    // Without a reader a mesh file raises rather than loading as empty.
    SetOccMeshFileReader(nullptr);
    TOccObject unread;
    unread.SetFileName(stl);
    EXPECT_THROW(unread.TryLoadExternalTesselation(), eOccTesselation);
}

} // namespace

namespace {
using namespace std::string_literals;

// Writes a STEP file of a 10 mm box into the temporary folder before each test. The writing object
// is gone afterwards, so what the tests load comes from disk.
class OccObjectFiles : public OccObject {
protected:
    void SetUp() override {
        OccObject::SetUp();
        Source = Dir / "bracket.stp";
        auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
        TOccObject o("writer");
        o.AssignShape(box.get());
        ASSERT_TRUE(o.SaveToFile(Source));
    }
    std::string Source;
};

// The format is chosen by the extension, ignoring case, as ".STEP" shows. Saving sets the object's
// file name, but only after success; loading leaves it alone and takes the file's base name only
// when the object has no name yet.
TEST_F(OccObjectFiles, SaveByExtensionAndLoadWithName) {
    TOccObject o;
    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    o.AssignShape(box.get());
    const std::string upper = Dir / "Halter.STEP";
    ASSERT_TRUE(o.SaveToFile(upper));
    EXPECT_EQ(upper, o.FileName());
    EXPECT_EQ("ISO-10303-21;", ReadTextFile(upper).substr(0, 13));
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { o.SaveToFile(Dir / "x.igs"); }));
    EXPECT_EQ(upper, o.FileName()) << "a failed save keeps the file name";

    TOccObject unnamed;
    ASSERT_TRUE(unnamed.LoadFromFile(Source));
    EXPECT_EQ("bracket", unnamed.GetName());
    EXPECT_EQ(6u, unnamed.Structure().FaceList().size());
    EXPECT_EQ("", unnamed.FileName()) << "loading does not change the file name";
    TOccObject named("Halter");
    ASSERT_TRUE(named.LoadFromFile(Source));
    EXPECT_EQ("Halter", named.GetName());
    EXPECT_FALSE(named.LoadFromFile(Dir / "missing.stp"));
    EXPECT_EQ(6u, named.Structure().FaceList().size()) << "unchanged after a failed load";
}

// The return value says whether a sewed file was written by this call, while res names the file to
// load, so false with a usable res is normal. The outcome is remembered beside the source:
// ".sewed.stp" holds the result, ".sewed.done" says sewing was not needed and ".sewed.failed"
// keeps it from being tried again.
TEST_F(OccObjectFiles, SewingCacheMarkers) {
    const std::string sewed = Dir / "bracket.sewed.stp";
    const std::string done = Dir / "bracket.sewed.done";
    std::string res;
    // A closed box needs no sewing: the marker says so.
    EXPECT_FALSE(TOccObject::CreateSewedFile(Source, nullptr, false, res));
    EXPECT_EQ(Source, res);
    EXPECT_TRUE(fs::exists(done));
    EXPECT_FALSE(fs::exists(sewed));
    EXPECT_FALSE(TOccObject::CreateSewedFile(Source, nullptr, false, res)) << "marker: no sewing";
    EXPECT_EQ(Source, res);
    // ForceSave drops the markers and writes the sewed file whatever the sewing did.
    EXPECT_TRUE(TOccObject::CreateSewedFile(Source, nullptr, true, res));
    EXPECT_EQ(sewed, res);
    EXPECT_FALSE(fs::exists(done));
    EXPECT_FALSE(TOccObject::CreateSewedFile(Source, nullptr, false, res)) << "nothing new";
    EXPECT_EQ(sewed, res);
    TOccObject o;
    // Loads what CreateSewedFile chose; LoadName tells which file that was, here the sewed one
    // kept from the forced run.
    ASSERT_TRUE(o.LoadAndSewFromFile(Source, false));
    EXPECT_EQ(sewed, o.LoadName());
    EXPECT_EQ(6u, o.Structure().FaceList().size());

    WriteTextFile(sewed, "");
    EXPECT_FALSE(TOccObject::CreateSewedFile(Source, nullptr, false, res));
    EXPECT_EQ(Source, res) << "an empty sewed file is not used";
    // The empty file has to go first, so that the failure marker is tested alone: the source is
    // used as it is and no sewed file appears.
    fs::remove(sewed);
    WriteTextFile(Dir / "bracket.sewed.failed", "eMinor: broken");
    EXPECT_FALSE(TOccObject::CreateSewedFile(Source, nullptr, false, res));
    EXPECT_EQ(Source, res);
    EXPECT_FALSE(fs::exists(sewed));
}

TEST_F(OccObjectFiles, LooseFacesAreSewn) {
    // Two squares of separate boxes on the plane x = 1, side by side.
    auto a = OcdShapeKernel::Box(0, 0, 0, 1, 1, 1);
    auto b = OcdShapeKernel::Box(1, 0, 0, 1, 1, 1);
    // The Sub results are temporaries that live until the end of this statement, so the raw
    // pointers in the list are valid only while Compound runs.
    auto c = OcdShapeKernel::Compound(
        {OcdShapeKernel::Sub(*a, TTopAbs_ShapeEnum::TopAbs_FACE, 2).get(),
         OcdShapeKernel::Sub(*b, TTopAbs_ShapeEnum::TopAbs_FACE, 1).get()});
    const std::string loose = Dir / "loose.stp";
    std::string res;
    // "loose.stp" is never written: when a shape is passed, it is sewn directly and the path
    // serves only to name the results. With null, as in the call below, the source is read from
    // the path.
    EXPECT_TRUE(TOccObject::CreateSewedFile(loose, c.get(), false, res));
    EXPECT_EQ(Dir / "loose.sewed.stp", res);
    EXPECT_FALSE(TOccObject::CreateSewedFile(Dir / "absent.stp", nullptr, false, res));
    EXPECT_FALSE(fs::exists(Dir / "absent.sewed.failed"))
        << "an unreadable source leaves no marker";
}
} // namespace

namespace {
class OccObjectSmart : public OccObjectFiles {
protected:
    using R = TOccObject::TSmartLoadResult;
    // Records the messages shown and supplies the answers. It is declared before Scope, which
    // refers to it, so Scope is destroyed first.
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
};

// Each step uses a fresh object in its own block, so the only thing carried from one to the next
// is the archive on disk. slTess means a tessellation was made, slLoad that what was there
// sufficed, and slFail that the source is missing.
TEST_F(OccObjectSmart, LoadPoliciesWithTheCache) {
    const auto ts = TScale::ts6;
    {
        TOccObject o;
        EXPECT_EQ(R::slTess,
                  o.SmartLoad(Source, TOccObject::slForPlainTessOnly, TOccObject::tmLoad, ts))
            << "no cache yet";
        EXPECT_EQ(6u, o.Structure().FaceList().size());
        ASSERT_NE(nullptr, o.GetData());
        EXPECT_TRUE(o.GetData()->Tess().Exists(ts));
    }
    {
        TOccObject o;
        // The first block stored scale ts6, and this one asks for the same, so the cache is
        // enough.
        EXPECT_EQ(R::slLoad,
                  o.SmartLoad(Source, TOccObject::slForPlainTessOnly, TOccObject::tmSmart, ts));
        EXPECT_EQ(0, o.Structure().Count()) << "a valid cache loads no shape";
        EXPECT_TRUE(o.TessState().Contains(TOccObject::tessLoaded));
        EXPECT_EQ(6u, o.Tesselation().FaceList().size());
    }
    {
        TOccObject o;
        EXPECT_EQ(R::slTess, o.SmartLoad(Source, TOccObject::slForPlainTessOnly, TOccObject::tmLoad,
                                         TScale::ts2))
            << "no entry of that scale";
    }
    {
        // With slNever the structure may not be loaded. That works with tmNone, but tmCreate needs
        // the shape to tessellate and so raises eMinor, valid cache or not.
        TOccObject o;
        EXPECT_EQ(R::slLoad, o.SmartLoad(Source, TOccObject::slNever, TOccObject::tmNone, ts));
        EXPECT_EQ(0, o.Structure().Count());
        TOccObject p;
        EXPECT_THROW(p.SmartLoad(Source, TOccObject::slNever, TOccObject::tmCreate, ts),
                     TOccObject::eMinor);
    }
    TOccObject missing;
    EXPECT_EQ(R::slFail,
              missing.SmartLoad(Dir / "none.stp", TOccObject::slSmart, TOccObject::tmLoad, ts));
    // None of these outcomes, including the missing file and the refusal, asks or informs the user
    // through a message.
    EXPECT_TRUE(Hook.Shown.empty());
}

// With slAlways the structure is loaded even when the cache is valid. The first load fills the
// cache, the second reads the tessellation from it and ties each cached face to the structure's
// face at the same position.
TEST_F(OccObjectSmart, AlwaysLoadsTheStructureAndBindsTheCachedTessellation) {
    const auto ts = TScale::ts6;
    auto curvaturesEverywhere = [](TOccObject& O) {
        for (const auto& f : O.Tesselation().FaceList()) {
            TOccTessPointGroup& g = *f->PointGroup();
            for (int i = 1; i <= g.Count(); ++i) {
                if (g.GetPoints(i)->Props()->Val().FKind == TOccSurfaceProps::spNone) {
                    return false;
                }
            }
        }
        // An empty tessellation would pass the loops without any check, so it counts as a failure
        // here.
        return !O.Tesselation().FaceList().empty();
    };
    {
        TOccObject o;
        EXPECT_EQ(R::slTess, o.SmartLoad(Source, TOccObject::slAlways, TOccObject::tmLoad, ts));
        EXPECT_TRUE(curvaturesEverywhere(o));
    }
    TOccObject o;
    EXPECT_EQ(R::slLoad, o.SmartLoad(Source, TOccObject::slAlways, TOccObject::tmLoad, ts))
        << "the cache supplies the tessellation";
    ASSERT_EQ(6u, o.Structure().FaceList().size());
    EXPECT_TRUE(o.TessState().Contains(TOccObject::tessLoaded));
    EXPECT_EQ(o.Structure().FaceList()[3], o.Tesselation().FaceList()[3]->Parent())
        << "bound to the structure";
    EXPECT_TRUE(curvaturesEverywhere(o));
}

// A design folder handed over with the cache of an earlier state of its face under the same
// name: the cached faces are not the structure's, so the tessellation is made anew from the
// structure instead of being bound to faces it was not made of.
TEST_F(OccObjectSmart, ACacheOfOtherFacesIsMadeAnewWhenTheStructureIsLoaded) {
    const auto ts = TScale::ts6;
    {
        // Fills the archive with the 6 faces of the box; the file stays in place when the source
        // is overwritten below.
        TOccObject o;
        ASSERT_EQ(R::slTess, o.SmartLoad(Source, TOccObject::slAlways, TOccObject::tmLoad, ts));
    }
    TOccObject writer("writer");
    writer.AssignShape(OcdShapeKernel::Cylinder(5, 10).get());
    ASSERT_TRUE(writer.SaveToFile(Source));
    // Leftovers of the earlier sewing could decide which file is loaded, so they are removed. The
    // ".occdata" archive is kept on purpose, as it is the stale cache under test.
    for (const char* ext : {".sewed.stp", ".sewed.done"}) {
        DeleteFileQuiet(ChangeFileExt(Source, ext));
    }
    TOccObject o;
    EXPECT_EQ(R::slTess, o.SmartLoad(Source, TOccObject::slAlways, TOccObject::tmLoad, ts));
    // A cylinder has 3 faces and the cached box 6. Three in both lists, bound to each other, shows
    // that nothing of the old cache was used.
    ASSERT_EQ(3u, o.Structure().FaceList().size());
    ASSERT_EQ(3u, o.Tesselation().FaceList().size());
    EXPECT_EQ(o.Structure().FaceList()[2], o.Tesselation().FaceList()[2]->Parent());
}

// The first load leaves ".sewed.done" for the small box. Once the source differs, that marker must
// not be believed any more, and the sewing runs again with its result written.
TEST_F(OccObjectSmart, ChangedSourceForcesTheSewing) {
    const auto ts = TScale::ts6;
    {
        TOccObject o;
        ASSERT_EQ(R::slTess,
                  o.SmartLoad(Source, TOccObject::slForSewedTessOnly, TOccObject::tmLoad, ts));
    }
    ASSERT_TRUE(fs::exists(Dir / "bracket.sewed.done"));
    auto bigger = OcdShapeKernel::Box(0, 0, 0, 20, 10, 10);
    TOccObject w("w");
    w.AssignShape(bigger.get());
    ASSERT_TRUE(w.SaveToFile(Source));
    // Within the same second the size tells the change.
    WriteTextFile(Source, ReadTextFile(Source) + "\n\n");
    TOccObject o;
    EXPECT_EQ(R::slTess,
              o.SmartLoad(Source, TOccObject::slForSewedTessOnly, TOccObject::tmLoad, ts));
    EXPECT_TRUE(fs::exists(Dir / "bracket.sewed.stp")) << "markers dropped, sewn anew";
    EXPECT_EQ(Dir / "bracket.sewed.stp", o.LoadName());
    // The new box is 20 long in x and the old one 10, so the tessellation comes from the changed
    // source and not from the cache.
    EXPECT_EQ(20, o.GetTessBox().MaxVector()[0]);
}

// A ".failed" file beside the source marks an earlier run that did not finish well. The user is
// asked before another try: No raises eMinor and keeps the file, Yes runs the load and removes it
// on success.
TEST_F(OccObjectSmart, LockAsksBeforeANewTry) {
    const auto ts = TScale::ts6;
    const std::string lock = Dir / "bracket.failed";
    WriteTextFile(lock, "");
    TOccObject no;
    EXPECT_THROW(no.SmartLoad(Source, TOccObject::slForPlainTessOnly, TOccObject::tmNone, ts),
                 TOccObject::eMinor)
        << "the default answer No";
    ASSERT_EQ(1u, Hook.Shown.size());
    EXPECT_NE(std::string::npos, Hook.Shown[0].Text.find("Soll ein neuer Versuch gestartet"));
    EXPECT_TRUE(fs::exists(lock));
    // Queued for the next question only by this test; without it the hook would answer No again.
    Hook.Answers.push_back(IDYES);
    TOccObject yes;
    EXPECT_EQ(R::slTess,
              yes.SmartLoad(Source, TOccObject::slForPlainTessOnly, TOccObject::tmNone, ts));
    EXPECT_FALSE(fs::exists(lock));
    // A source that cannot be read leaves the lock.
    WriteTextFile(Source, "kein STEP");
    // The successful load above removed the lock, so no question is asked this time and the file
    // found afterwards was made by this failing run.
    TOccObject broken;
    EXPECT_THROW(broken.SmartLoad(Source, TOccObject::slForPlainTessOnly, TOccObject::tmNone, ts),
                 TOccObject::eMinor);
    EXPECT_TRUE(fs::exists(lock));
}

// An STL source is taken as an external tessellation and needs no scale, hence tsNone. SmartSave
// in turn writes the STEP file, renews the files derived from it and fills the archive with
// tessellation and isolated faces.
TEST_F(OccObjectSmart, StlSourceAndSaveBesideForeignFiles) {
    const std::string stl = Dir / "mesh.stl";
    WriteTextFile(stl, "solid m\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                       "vertex 0 1 0\nendloop\nendfacet\nendsolid m\n");
    TOccObject mesh;
    EXPECT_EQ(R::slLoad,
              mesh.SmartLoad(stl, TOccObject::slSmart, TOccObject::tmLoad, TScale::tsNone));
    EXPECT_TRUE(mesh.TessState().Contains(TOccObject::tessExternal));

    const std::string target = Dir / "halter.stp";
    // Shares the base name with the target, so the clean-up in SmartSave has to go by the
    // extensions it knows and not by the name alone.
    WriteTextFile(Dir / "halter.pdf", "Zeichnung");
    // A marker left from an earlier state of the target; it would suppress the sewing of the newly
    // saved shape if it survived.
    WriteTextFile(Dir / "halter.sewed.failed", "alt");
    TOccObject o;
    ASSERT_TRUE(o.LoadFromFile(Source));
    o.SmartSave(target, true, TOccObject::tmCreate, TScale::ts6);
    EXPECT_TRUE(fs::exists(Dir / "halter.pdf")) << "another file of the same base name stays";
    EXPECT_FALSE(fs::exists(Dir / "halter.sewed.failed"));
    EXPECT_TRUE(fs::exists(Dir / "halter.sewed.done"));
    EXPECT_EQ(target, o.FileName());
    ASSERT_NE(nullptr, o.GetData());
    EXPECT_TRUE(o.GetData()->Tess().Exists(TScale::ts6));
    EXPECT_TRUE(o.GetData()->Topo().Exists());
}
} // namespace

namespace {
// Smart loading watched through its log: the policies, an unwritable cache, failed runs.
class OccObjectSmartLog : public OccObjectSmart {
protected:
    using T = TOccObject;
    // Message texts in the order logged; some tests clear it to look at a single load.
    std::vector<std::string> Log;
    void SetUp() override {
        OccObjectSmart::SetUp();
        // Set after the base SetUp, so the saving of the source does not appear in Log. The
        // callback captures the fixture, and the logger is global, so TearDown has to remove it
        // before the fixture goes away.
        GlobalLogger().SetOnAddItem([this](const TLogItem& Item) { Log.push_back(Item.Msg()); });
    }
    void TearDown() override {
        GlobalLogger().SetOnAddItem(nullptr);
        OccObjectSmart::TearDown();
    }
    // Searches for a part of the text within single messages, so callers can leave out variable
    // details such as paths.
    bool Logged(const std::string& Part) const {
        for (const auto& l : Log) {
            if (l.find(Part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// An unwritable cache must not spoil the load: the tessellation is made and used, the failure to
// store it is only logged, and the source is neither locked nor marked as failed sewing.
TEST_F(OccObjectSmartLog, ReadOnlyFolderLoadsWithoutCache) {
    const bool root = geteuid() == 0;
    if (root) {
        // Root writes into read-only folders: folders in the places of the archive and the
        // sewing markers stand for them, as no write can replace those.
        for (const char* ext : {".occdata", ".sewed.done", ".sewed.failed"}) {
            fs::create_directory(ChangeFileExt(Source, ext));
        }
    } else {
        // Without the write permission on the folder no file can be created in it, though the
        // existing source stays readable.
        fs::permissions(Dir.Path(), fs::perms::owner_write, fs::perm_options::remove);
    }
    // No pass can leave a cache for the next, so each of the three policies has to make the
    // tessellation itself and returns slTess.
    for (T::TStrucLoad sl : {T::slForPlainTessOnly, T::slForSewedTessOnly, T::slSmart}) {
        TOccObject o;
        EXPECT_EQ(R::slTess, o.SmartLoad(Source, sl, T::tmLoad, TScale::ts6))
            << TEnum<T::TStrucLoad>::Name(sl);
        EXPECT_EQ(6u, o.Tesselation().FaceList().size()) << TEnum<T::TStrucLoad>::Name(sl);
    }
    // Given back before the checks, as the temporary folder could not be emptied at the end
    // without it. For root it changes nothing that matters.
    fs::permissions(Dir.Path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(Logged("TOccObject.CreateTess: Cache nicht geschrieben"));
    // Asks for a regular file and not for mere existence, because in the root case a folder of
    // that name was put there above.
    EXPECT_FALSE(fs::is_regular_file(ChangeFileExt(Source, ".occdata")));
    EXPECT_FALSE(fs::exists(ChangeFileExt(Source, ".failed"))) << "not locked";
    EXPECT_FALSE(fs::is_regular_file(ChangeFileExt(Source, ".sewed.failed")))
        << "an unwritten marker is no failed sewing";
    EXPECT_TRUE(Hook.Shown.empty());
}
// Opens the making of a tessellation at a scale, as saving and smart loading run it.
class TTessMaker : public TOccObject {
public:
    using TOccObject::CreateTess;
};

TEST_F(OccObjectSmartLog, FailedTessellationIsDrawnButNotCached) {
    // An unbounded plane: the kernel meshes no triangle on it.
    auto plane = Tgp_Pln::Create(*Tgp_Pnt::Create(0, 0, 0), *Tgp_Dir::Create(0, 0, 1));
    auto face = TBRepBuilderAPI_MakeFace::Create(*plane);
    TTessMaker o;
    o.AssignShape(face->Face());
    o.SetFileName(Source);
    o.CreateTess(TScale::ts6);
    // Both flags are set together here: the run failed but left a tessellation that can be shown.
    // TryValidateTess goes by the existing result and returns true, unlike for an empty structure,
    // where it returns false.
    EXPECT_TRUE(o.TessState().Contains(T::tessError));
    EXPECT_TRUE(o.TessState().Contains(T::tessExists));
    EXPECT_TRUE(o.TryValidateTess()) << "drawn as far as it got";
    EXPECT_NE(std::string::npos, o.TessErrorText().find("Result=False")) << o.TessErrorText();
    ASSERT_NE(nullptr, o.GetData());
    EXPECT_FALSE(o.GetData()->Tess().Exists(TScale::ts6)) << "the next load tries again";

    auto box = OcdShapeKernel::Box(0, 0, 0, 10, 10, 10);
    // A new shape clears the error state, so the second run starts afresh and its result may be
    // stored under the same file name and scale.
    o.AssignShape(box.get());
    o.CreateTess(TScale::ts6);
    EXPECT_TRUE(o.GetData()->Tess().Exists(TScale::ts6)) << "a good run is stored";
}
// Runs each loading policy with and without a valid cache and checks the result, whether the
// kernel shape was loaded and whether isolated faces were stored.
TEST_F(OccObjectSmartLog, PolicySummary) {
    const auto ts = TScale::ts6;
    struct TRow {
        T::TStrucLoad StrucLoad;
        bool CacheValid;
        R Result;
        bool Structure;     // the kernel shape was loaded
        bool IsolatedFaces; // written by this load
    } rows[] = {
        {T::slForPlainTessOnly, false, R::slTess, true, false},
        {T::slForPlainTessOnly, true, R::slLoad, false, false},
        {T::slForSewedTessOnly, false, R::slTess, true, false},
        {T::slForSewedTessOnly, true, R::slLoad, false, false},
        {T::slSmart, false, R::slTess, true, true},
        {T::slSmart, true, R::slLoad, false, false},
        // The cache only supplies the tessellation, bound to the structure.
        {T::slAlways, false, R::slTess, true, false},
        {T::slAlways, true, R::slLoad, true, false},
    };
    for (const TRow& r : rows) {
        const std::string why = std::string(TEnum<T::TStrucLoad>::Name(r.StrucLoad)) +
                                (r.CacheValid ? " with a valid cache" : " without a cache");
        // Dropped for each row, so that no row sees what an earlier one stored. Rows with a valid
        // cache fill it again just below.
        fs::remove(ChangeFileExt(Source, ".occdata"));
        if (r.CacheValid) {
            TOccObject first;
            // Uses slForPlainTessOnly on purpose: it stores the tessellation but no isolated
            // faces, so any found at the end were written by the load under test.
            ASSERT_EQ(R::slTess, first.SmartLoad(Source, T::slForPlainTessOnly, T::tmLoad, ts));
        }
        // Cleared after the filling load, since its messages would otherwise be taken for those of
        // the load being checked.
        Log.clear();
        TOccObject o;
        EXPECT_EQ(r.Result, o.SmartLoad(Source, r.StrucLoad, T::tmSmart, ts)) << why;
        EXPECT_EQ(r.Structure, o.Structure().Count() > 0) << why;
        EXPECT_EQ(6u, o.Tesselation().FaceList().size()) << why;
        // The message belongs to loads satisfied by the cache alone. In the last row the cache is
        // valid too, but the structure is loaded, so the message is not expected.
        EXPECT_EQ(r.CacheValid && !r.Structure, Logged("TOccObject.SmartLoad: geladen")) << why;
        ASSERT_NE(nullptr, o.GetData()) << why;
        EXPECT_TRUE(o.GetData()->Tess().Exists(ts)) << why;
        // Only slSmart without a cache is expected to store them; with a valid cache it has no
        // structure to take the faces from.
        EXPECT_EQ(r.IsolatedFaces, o.GetData()->Topo().Exists()) << why;
        if (r.IsolatedFaces) {
            // Rebuilt from the archive, not from the loaded structure.
            EXPECT_NE(nullptr, o.GetData()->Topo().RecreateFaceById(1)) << why;
        }
    }
    // The cache is valid now, yet a mode that wants a tessellation needs the structure.
    TOccObject never;
    EXPECT_THROW(never.SmartLoad(Source, T::slNever, T::tmSmart, ts), T::eMinor);
    EXPECT_TRUE(Logged("TOccObject.SmartLoad: Struktur Laden erforderlich, aber nicht erlaubt"));
    EXPECT_FALSE(fs::exists(ChangeFileExt(Source, ".failed"))) << "refused, not failed";
    EXPECT_TRUE(Hook.Shown.empty());
}
// LoadFromFile reads the ".ini" beside the source by itself, and n counts the two faces that got
// attributes. The byte E4 is the Windows-1252 code of "ä"; the loaded option holds the character
// converted to the program's own encoding.
TEST_F(OccObjectSmartLog, LoadingNamesAndTakesTheAttributesBesideTheSource) {
    // As another program writes it: Windows-1252 on disk ("Fräse").
    WriteTextFile(ChangeFileExt(Source, ".ini"), "[face-0002]\r\nColor=(1,0,0)\r\nGroup=A\r\n"
                                                 "[face-0003]\r\nGroup=Fr\xE4se\r\n");
    TOccObject o;
    ASSERT_TRUE(o.LoadFromFile(Source));
    EXPECT_EQ("bracket", o.GetName());
    EXPECT_TRUE(Logged("TOccObject.LoadFromFile Attributes found (n=2)"));
    const auto& faces = o.Structure().FaceList();
    EXPECT_EQ(clRed, faces[1]->Attr().FColor);
    EXPECT_EQ("Group=A", faces[1]->Attr().FOptions);
    EXPECT_EQ("Group=Fr\u00e4se", faces[2]->Attr().FOptions);
    EXPECT_EQ("", faces[0]->Attr().FOptions);
}
// After a load from the cache alone there are no kernel faces. GetParent of a tessellation face
// rebuilds the one it needs from the isolated faces in the archive, and the archive's Topo part
// keeps it.
TEST_F(OccObjectSmartLog, CachedLoadRebuildsFacesFromTheArchiveOnDemand) {
    const auto ts = TScale::ts6;
    {
        TOccObject first;
        // slSmart is needed for the filling load: it stores the isolated faces along with the
        // tessellation.
        ASSERT_EQ(R::slTess, first.SmartLoad(Source, T::slSmart, T::tmSmart, ts));
    }
    TOccObject o;
    ASSERT_EQ(R::slLoad, o.SmartLoad(Source, T::slSmart, T::tmSmart, ts));
    ASSERT_EQ(0, o.Structure().Count());
    TOccTessFace* f = o.Tesselation().FaceList()[2].get();
    TOccItem* parent = f->GetParent();
    ASSERT_NE(nullptr, parent) << "rebuilt from the isolated face";
    // The rebuilt item carries the number of the tessellation face, so the two still match
    // although there is no structure list to look it up in.
    EXPECT_EQ(f->Id(), parent->ListId());
    EXPECT_EQ(parent, f->GetParent()) << "rebuilt once";
    // One item for one requested face: the other five are not rebuilt along with it, and the
    // second GetParent returned the kept one.
    EXPECT_EQ(1u, o.GetData()->Topo().OwnItems().size());
    EXPECT_EQ(0, o.Structure().Count()) << "the shape is still not loaded";
}
} // namespace
