// Kernel-shape elements over the real kernel: sub-file names, view modes, cuts and layers,
// and the kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "OcdShapeKernel.h"
#include "OpenBinary.h"
#include "OpenTmx.h"
#include "QvOccElement.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"
#include "SysMath.h"
#include "TestAppFolders.h"
#include "TraceDrawKernel.h"
#include "OpenBinGL.h"
#include "occ.utils.maker.h"

namespace {
namespace fs = std::filesystem;
using E = TQvOccElement;

// Gives each test the real kernel, its own application folders and an empty TMX dictionary
// afterwards. Elements made here get their shape only once SetFileNameMask has been called, so
// nearly every test starts with that call.
class OccElement : public OcdShapeTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test touches a kernel that
    // is not ready.
    void SetUp() override { ASSERT_TRUE(OcdShapeKernel::Ready()); }
    // The dictionary is shared by the whole process. An entry left behind for "4711" would shift
    // the parts of later tests.
    void TearDown() override { GetTmxDict().Clear(); }

    static double Volume(TQvOccElement& El) {
        // -1 marks a missing shape, so a volume check fails with a number instead of reading
        // through a null pointer.
        return El.OccObject()->Shape() ? OcdShapeKernel::Volume(*El.OccObject()->Shape()) : -1;
    }
    // The element has dimensions but no file names and no shape yet; the caller sets the mask.
    static std::unique_ptr<TQvOccCylinderRect> Box(double L, double W, double H) {
        auto e = std::make_unique<TQvOccCylinderRect>();
        e->Init("box", "", false);
        e->Initialize(L, W, H);
        return e;
    }
    // A STEP file of a box L x W x H with its corner at the origin.
    static void WriteBoxStep(const std::string& File, double L, double W, double H) {
        std::unique_ptr<TOccObject> b;
        // ASSERT_TRUE leaves only this helper. The failure is recorded, but the calling test goes
        // on.
        ASSERT_TRUE(TOccMaker::MakeBox(ZeroVector3D, {L, W, H}, b));
        // The target may be the work folder or the resource folder, and neither need exist yet.
        ForceFolderPath(ExtractFileDir(File));
        ASSERT_TRUE(b->SaveToFile(File));
    }
    TTestAppFolders Folders{"Qv-Tessaro-Occ"};
    // Only the path is made here. Tests that write files directly create the folder first.
    std::string Dir() { return Folders.Tmp / "work"; }
};

TEST_F(OccElement, MasksAndNames) {
    // The element number is padded to two digits, and the %s is kept for the name of the sub-file.
    EXPECT_EQ(E::GetFileNameMask("/F", 3), "/F/TQvOccElement-03-%s.stp");
    auto b = Box(10, 10, 10);
    // Before a mask is set there is no file name for any sub-file to be built from, so the result
    // is empty.
    EXPECT_EQ(b->GetFN(E::fnSolid), "");
    b->SetFileNameMask("/F", 3, false);
    const std::pair<E::TSubFileName, const char*> kinds[] = {
        {E::fnSource, "Source"}, {E::fnWorkpiece, "Workpiece"}, {E::fnSolid, "Solid"},
        {E::fnCommon, "Common"}, {E::fnLayer, "Layer"},         {E::fnChamFill, "ChamFill"}};
    for (const auto& [k, t] : kinds) {
        EXPECT_EQ(b->GetFN(k), std::string("/F/TQvOccElement-03-") + t + ".stp");
    }
    // The layer list lies beside the layer shape under the same name, but as an ini file.
    EXPECT_EQ(b->GetFileNameLayerList(), "/F/TQvOccElement-03-Layer.ini");
    // A "%" in the project's folder is part of the name, never a format.
    b->SetFileNameMask("/p%d/a%s", 7, false);
    EXPECT_EQ(b->GetFN(E::fnSolid), "/p%d/a%s/TQvOccElement-07-Solid.stp");
    // The class name is always the base's.
    TQvOccCylinderCirc c;
    c.Init("c", "", false);
    c.Initialize(10, 10, 5);
    c.SetFileNameMask("/F", 120, false);
    // Equal diameters: the kernel's cone would refuse them.
    EXPECT_EQ(c.ViewMode(), E::vmWorkPiece);
    // The padding is a minimum width: 120 keeps its three digits.
    EXPECT_EQ(c.GetFN(E::fnWorkpiece), "/F/TQvOccElement-120-Workpiece.stp");
}

TEST_F(OccElement, AssignFileNamesNumbersEveryElementBelowTheContainer) {
    TQvContainer root("root", apNone);
    // The sub-container is added before a, which is what puts b first in the numbering.
    auto* sub = root.Add(std::make_unique<TQvContainer>("sub", apNone));
    auto* a = root.Add(Box(10, 10, 10));
    auto* b = sub->Add(Box(10, 10, 10));
    E::AssignFileNames(root, Dir(), false);
    // Depth first in the container's order: the sub-container's element comes first.
    EXPECT_EQ(b->FileNameMask().substr(Dir().size()) + " " + a->FileNameMask().substr(Dir().size()),
              "/TQvOccElement-01-%s.stp /TQvOccElement-02-%s.stp");
    // The mask at once shows the element's own shape when no solid was stored.
    EXPECT_EQ(a->ViewMode(), E::vmWorkPiece);
    EXPECT_NEAR(Volume(*a), 1000, 1e-6);
}

TEST_F(OccElement, SetFileNameMaskDeletesOnlyItsOwnVersions) {
    ForceFolderPath(Dir());
    auto b = Box(10, 10, 10);
    b->SetFileNameMask(Dir(), 1, false);
    for (E::TSubFileName k :
         {E::fnSource, E::fnWorkpiece, E::fnSolid, E::fnCommon, E::fnLayer, E::fnChamFill}) {
        // Empty files are enough, as only their existence is checked.
        WriteTextFile(b->GetFN(k), "");
    }
    WriteTextFile(b->GetFileNameLayerList(), "");
    // With false as the last argument the call deletes nothing; the same call with true clears the
    // old versions.
    b->SetFileNameMask(Dir(), 1, false);
    EXPECT_TRUE(FileExists(b->GetFN(E::fnSolid)));
    b->SetFileNameMask(Dir(), 1, true);
    for (E::TSubFileName k : {E::fnWorkpiece, E::fnSolid, E::fnLayer, E::fnChamFill}) {
        EXPECT_FALSE(FileExists(b->GetFN(k))) << E::SubFileText(k);
    }
    // Source and Common are kept, and so is the layer list, although the layer shape it belongs to
    // is deleted.
    for (E::TSubFileName k : {E::fnSource, E::fnCommon}) {
        EXPECT_TRUE(FileExists(b->GetFN(k))) << E::SubFileText(k);
    }
    EXPECT_TRUE(FileExists(b->GetFileNameLayerList()));
}

TEST_F(OccElement, ViewModesFromFiles) {
    ForceFolderPath(Dir());
    auto b = Box(10, 20, 30);
    b->SetFileNameMask(Dir(), 1, false);
    // With no file on disk the element falls back to its own shape of 10 x 20 x 30 = 6000.
    ASSERT_EQ(b->ViewMode(), E::vmWorkPiece);
    EXPECT_NEAR(Volume(*b), 6000, 1e-6);
    // Not written: only parametric elements store their own shape.
    EXPECT_FALSE(FileExists(b->GetFN(E::fnWorkpiece)));
    EXPECT_TRUE(b->TrySetViewMode(E::vmWorkPiece)) << "the same mode with a shape";

    // A present file.
    WriteBoxStep(b->GetFN(E::fnSolid), 5, 5, 5);
    EXPECT_TRUE(b->TrySetViewMode(E::vmSolid));
    EXPECT_EQ(b->ViewMode(), E::vmSolid);
    EXPECT_NEAR(Volume(*b), 125, 1e-6);
    EXPECT_EQ(b->OccObject()->VisuSettings(), QvOccVisuSettings());

    // A missing file of another mode fails and keeps the previous shape.
    EXPECT_FALSE(b->TrySetViewMode(E::vmLayer));
    // The mode is reset although the old shape stays, so vmNone does not mean that there is no
    // shape.
    EXPECT_EQ(b->ViewMode(), E::vmNone);
    EXPECT_NEAR(Volume(*b), 125, 1e-6);

    // A zero-length file hides the element.
    WriteTextFile(b->GetFN(E::fnChamFill), "");
    // The file alone changes nothing. The element is hidden by the switch to that mode, which
    // counts as a success.
    EXPECT_FALSE(b->Tagged(tgUnsichtbar));
    EXPECT_TRUE(b->TrySetViewMode(E::vmChamFill));
    EXPECT_TRUE(b->Tagged(tgUnsichtbar));

    // Temporary modes take a shape in memory, never a file.
    EXPECT_FALSE(b->TrySetViewMode(E::vmTempSolid)) << "nothing held yet";
    std::unique_ptr<TOccObject> t;
    ASSERT_TRUE(TOccMaker::MakeBox(ZeroVector3D, {2, 2, 2}, t));
    // The element is given the shape through a plain pointer; t goes on owning its own object.
    b->TempSolid().Assign(t.get());
    EXPECT_TRUE(b->TrySetViewMode(E::vmTempSolid));
    EXPECT_NEAR(Volume(*b), 8, 1e-6);
    // Each temporary mode has its own shape, so the solid held above does not serve the chamfer
    // fill.
    EXPECT_FALSE(b->TrySetViewMode(E::vmTempChamFill));
    // vmNone is a state an element can end in, not one that can be asked for.
    EXPECT_THROW(b->TrySetViewMode(E::vmNone), EAssertionFailed);
}

TEST_F(OccElement, AFailedLoadKeepsTheFileAside) {
    ForceFolderPath(Dir());
    auto b = Box(10, 20, 30);
    b->SetFileNameMask(Dir(), 1, false);
    const std::string f = b->GetFN(E::fnSolid);
    // An older file already has the name the failed one is moved to. The last check looks for the
    // new text, so the move has to replace it.
    WriteTextFile(f + ".failed", "older");
    WriteTextFile(f, "ISO-10303-21;\nnot a model\n");
    const bool ok = b->TrySetViewMode(E::vmSolid);
    EXPECT_FALSE(ok);
    EXPECT_EQ(b->ViewMode(), E::vmNone);
    // Whether the reader said no or raised, the file is moved aside, never simply gone.
    EXPECT_FALSE(FileExists(f));
    EXPECT_NE(ReadTextFile(f + ".failed").find("not a model"), std::string::npos);
}

TEST_F(OccElement, ParametricElementsStoreTheirWorkpiece) {
    ForceFolderPath(Dir());
    TQvOccPrimitive p;
    // The dimensions come as a text with a letter before each value: 50 x 30 x 40 = 60000.
    p.Init("Cube", "", false);
    p.Initialize(psbCube, "L50 B30 H40");
    p.SetFileNameMask(Dir(), 2, false);
    ASSERT_EQ(p.ViewMode(), E::vmWorkPiece);
    EXPECT_NEAR(Volume(p), 60000, 1e-3);
    // Unlike the plain box above, a parametric element writes its own shape to disk as soon as the
    // mask is set.
    EXPECT_TRUE(FileExists(p.GetFN(E::fnWorkpiece)));
    // The box comes from the tessellation.
    EXPECT_NEAR(p.Len(), 50, 1e-6);
    EXPECT_NEAR(p.Wid(), 30, 1e-6);
    EXPECT_NEAR(p.Hei(), 40, 1e-6);

    // A minor error of the dimensions becomes the placeholder: nothing to show.
    TQvOccPrimitive bad;
    bad.Init("Cube", "", false);
    // The height is missing. SetFileNameMask swallows this minor error, so the only signs are the
    // mode and the absent file.
    bad.Initialize(psbCube, "L50 B30");
    bad.SetFileNameMask(Dir(), 3, false);
    EXPECT_EQ(bad.ViewMode(), E::vmNone);
    EXPECT_FALSE(FileExists(bad.GetFN(E::fnWorkpiece)));
    // A severe one reaches the caller.
    TQvOccPrimitive plane;
    plane.Init("Plane", "", false);
    plane.Initialize(psbPlane, "");
    EXPECT_THROW(plane.SetFileNameMask(Dir(), 4, false), TQvOccElement::eSevere);
    // Called directly, the maker lets a minor error out as well; it is the element that turns it
    // into the placeholder.
    EXPECT_THROW(TQvOccPrimitive::CreatePrimitive(psbCyl, "D20"), TQvOccElement::eMinor);
}

TEST_F(OccElement, LayersAndHeightCut) {
    ForceFolderPath(Dir());
    auto b = Box(10, 10, 20);
    b->SetFileNameMask(Dir(), 1, false);
    // No solid stored yet.
    EXPECT_FALSE(b->BuildLayerShape(5));
    WriteBoxStep(b->GetFN(E::fnSolid), 10, 10, 20);
    ASSERT_TRUE(b->TrySetViewMode(E::vmSolid));
    ASSERT_TRUE(b->BuildLayerShape(5));
    std::vector<double> heights;
    for (int i = 0; i < b->LayerList().Count(); ++i) {
        heights.push_back(b->LayerList().Items(i).Height());
    }
    // A height of 20 at a distance of 5 gives four steps and five layers, as both ends are
    // included.
    EXPECT_EQ(heights, (std::vector<double>{0, 5, 10, 15, 20}));
    EXPECT_TRUE(FileExists(b->GetFN(E::fnLayer)));
    const std::string ini = ReadTextFile(b->GetFileNameLayerList());
    EXPECT_NE(ini.find("Face-Count"), std::string::npos);
    // Reads the list back from the ini file just written, which must give the same five layers.
    b->LoadLayerList();
    EXPECT_EQ(b->LayerList().Count(), 5);

    // A distance above the height gives both ends only.
    ASSERT_TRUE(b->BuildLayerShape(50));
    EXPECT_EQ(b->LayerList().Count(), 2);
    // Typed limits are input errors.
    EXPECT_THROW(b->BuildLayerShape(0.05), TQvOccElement::eMinor);
    EXPECT_THROW(b->BuildLayerShape(0.09), TQvOccElement::eMinor);
    EXPECT_THROW(b->BuildLayerShape(0.099), TQvOccElement::eMinor);
    // On a height of 20 this makes 200 steps, which is still accepted. The box of 50 below needs
    // 500 with the same distance and is refused for their number.
    EXPECT_NO_THROW(b->BuildLayerShape(0.1));
    auto tall = Box(10, 10, 50);
    tall->SetFileNameMask(Dir(), 2, false);
    WriteBoxStep(tall->GetFN(E::fnSolid), 10, 10, 50);
    ASSERT_TRUE(tall->TrySetViewMode(E::vmSolid));
    EXPECT_THROW(tall->BuildLayerShape(0.1), TQvOccElement::eMinor) << "500 steps";

    // Height cut: an empty list changes nothing.
    const auto before = fs::last_write_time(b->GetFN(E::fnSolid));
    TOccSolidCutter::TItemList none;
    EXPECT_FALSE(b->BuildHeightCut(none));
    EXPECT_EQ(fs::last_write_time(b->GetFN(E::fnSolid)), before);
}

TEST_F(OccElement, HeightCutKeepsTheSolidBelowTheChosenLayer) {
    ForceFolderPath(Dir());
    auto b = Box(10, 10, 20);
    b->SetFileNameMask(Dir(), 1, false);
    WriteBoxStep(b->GetFN(E::fnSolid), 10, 10, 20);
    ASSERT_TRUE(b->TrySetViewMode(E::vmSolid));
    ASSERT_TRUE(b->BuildLayerShape(5));
    TOccSolidCutter::TItemList cuts;
    for (int i = 0; i < b->LayerList().Count(); ++i) {
        // Comparing doubles with == works here, as the heights are exact multiples of 5.
        if (b->LayerList().Items(i).Height() == 10) {
            // The item names its face in the layer compound.
            cuts.Add(new TOccSolidCutter::TItem(b->LayerList().Items(i).Id(), 10));
        }
    }
    // Without a match the list would be empty and the cut would fail for a different reason than
    // the one tested.
    ASSERT_EQ(cuts.Count(), 1);
    ASSERT_TRUE(b->BuildHeightCut(cuts));
    ASSERT_TRUE(b->TrySetViewMode(E::vmSolid));
    // The box of 2000 is cut at half its height, and 10 x 10 x 10 = 1000 is left.
    EXPECT_NEAR(Volume(*b), 1000, 1e-3);

    // Without a stored solid or layers the cut fails and writes nothing.
    auto fresh = Box(10, 10, 20);
    // Number 2 has no files of its own. The list of cuts is the filled one from above, so the
    // refusal comes from the absent files and not from an empty list.
    fresh->SetFileNameMask(Dir(), 2, false);
    EXPECT_FALSE(fresh->BuildHeightCut(cuts));
    EXPECT_FALSE(FileExists(fresh->GetFN(E::fnSolid)));
}

TEST_F(OccElement, DimsFromTheTessellation) {
    auto b = Box(10, 20, 30);
    b->SetFileNameMask(Dir(), 1, false);
    // The dimensions are measured on the tessellated shape, so the mask has to be set first.
    EXPECT_TRUE(b->TryValidateDims());
    EXPECT_NEAR(b->Len(), 10, 1e-6);
    EXPECT_NEAR(b->Hei(), 30, 1e-6);
}

TEST_F(OccElement, StepPartsWithAndWithoutTheirResource) {
    TQvOccStep s;
    s.Init("s", "4711", false);
    s.Initialize("s", 10, 20, 30);
    std::string f;
    // The result is false, yet f is filled with the path that was looked up.
    EXPECT_FALSE(TQvOccStep::ExistsResFile("4711", f));
    EXPECT_EQ(f, JoinPath(AppResDir(), "stp/4711.stp"));
    // An article number that contains a folder, is ".." or is empty gets no file name, so it
    // cannot lead out of the stp folder.
    for (const char* bad : {"../4711", "a/b", "..", ""}) {
        EXPECT_EQ(TQvOccStep::GetResFileName(bad), "") << bad;
    }
    // Missing: a box with its corner at the origin.
    s.SetFileNameMask(Dir(), 1, false);
    ASSERT_EQ(s.ViewMode(), E::vmWorkPiece);
    EXPECT_NEAR(Volume(s), 6000, 1e-6);
    // The box is measured on the tessellation, so it is rounded before it is compared.
    EXPECT_EQ(std::lround(s.OccObject()->GetTessBox().MinVector()[0]), 0);

    // Now the resource exists, and its 4 x 4 x 4 = 64 wins over the 10 x 20 x 30 given to
    // Initialize.
    WriteBoxStep(TQvOccStep::GetResFileName("4711"), 4, 4, 4);
    TQvOccStep r;
    r.Init("r", "4711", false);
    r.Initialize("r", 10, 20, 30);
    r.SetFileNameMask(Dir(), 2, false);
    EXPECT_NEAR(Volume(r), 64, 1e-6);
    EXPECT_EQ(std::lround(r.OccObject()->GetTessBox().MinVector()[2]), 0);

    // An entry in the dictionary under the same article number moves the part, here by 100 along
    // Z.
    auto item = std::make_unique<TOpenTmxItem>();
    item->Init("4711", "Z100");
    GetTmxDict().Add(std::move(item));
    TQvOccStep m;
    m.Init("m", "4711", false);
    m.Initialize("m", 10, 20, 30);
    m.SetFileNameMask(Dir(), 3, false);
    EXPECT_EQ(std::lround(m.OccObject()->GetTessBox().MinVector()[2]), 100);
    // Elements 12 to 14 of the matrix hold the translation, so 14 is Z and agrees with the shift
    // of the shape.
    EXPECT_NEAR(m.QvxToCatiaTM()[14], 100, 1e-9);
}

TEST_F(OccElement, RoundPartsHaveASquareBox) {
    TQvOccCylinderCirc c;
    c.Init("c", "", false);
    c.Initialize(20, 30, 10);
    // The box takes the larger of the two diameters for both sides, while DiameterA keeps the
    // value given.
    EXPECT_EQ(c.Len(), 30);
    EXPECT_EQ(c.Wid(), 30);
    EXPECT_EQ(c.DiameterA(), 20);
    c.SetFileNameMask(Dir(), 1, false);
    const double pi = 3.14159265358979323846;
    // Volume of a truncated cone, pi * h / 3 * (r1² + r1 * r2 + r2²), with the radii 10 and 15 and
    // the height 10.
    EXPECT_NEAR(Volume(c), pi * 10 / 3 * (100 + 150 + 225), 1e-3);
}
} // namespace

namespace {
// Drawing and writing are protected: the element's own callers reach them.
class TOpenCirc : public TQvOccCylinderCirc {
public:
    using TQvOccCylinderCirc::MakeEdgesLight;
    using TQvOccCylinderCirc::MakeFacesLight;
    using TQvOccCylinderCirc::MakePointsStandard;
};
class TOpenRect : public TQvOccCylinderRect {
public:
    using TQvOccCylinderRect::MakeEdgesLight;
    using TQvOccCylinderRect::MakeFacesLight;
    using TQvOccCylinderRect::MakePointsStandard;
};

TEST_F(OccElement, DrawContextsFillTheLists) {
    TOpenRect b;
    b.Init("b", "", false);
    b.Initialize(10, 20, 30);
    b.SetFileNameMask(Dir(), 1, false);
    TOpenBinaryPoints pts;
    b.MakePointsStandard(pts);
    EXPECT_EQ(pts.Count(), 8) << "each corner once";
    TOpenBinaryEdges edges;
    b.MakeEdgesLight(edges);
    EXPECT_EQ(edges.Count(), 12) << "each edge once";
    TOpenBinaryConvexFaces faces;
    b.MakeFacesLight(faces);
    // Triangles covering the box's surface once.
    double area = 0;
    int triangles = 0;
    TVector3D n{};
    std::vector<TVector3D> p;
    // The faces were just written into the list, so reading has to be set back to its start.
    faces.Data().Reset();
    // The loop ends at the first fan that does not have exactly three points. If a larger fan
    // turned up, the rest would go uncounted and the area below would be too small.
    for (faces.ReadFan(n, p); p.size() == 3; faces.ReadFan(n, p)) {
        const TVector3D a{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        // Inside the loop this b hides the element of the same name.
        const TVector3D b{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const TVector3D c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                          a[0] * b[1] - a[1] * b[0]};
        // Half the length of the cross product is the area of the triangle.
        area += std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 2;
        ++triangles;
    }
    // Six sides need at least two triangles each. More are allowed as long as the total area is
    // right.
    EXPECT_GE(triangles, 12);
    EXPECT_NEAR(area, 2 * (200 + 600 + 300), 1e-6);
}

TEST_F(OccElement, WritesItsKindAndTheRoundDiameter) {
    TOpenCirc c;
    c.Init("c", "", false);
    c.Initialize(20, 12, 5.1234);
    c.SetFileNameMask(Dir(), 1, false);
    const std::string f = Folders.Tmp / "design.ini";
    {
        // The inner block closes the writing object before the file is opened again for reading.
        TSysIniFile ini(f, TSysIniFile::iReadWrite);
        int n = 0;
        // The counter starts at 0, and the first element written lands in section Qv-0001.
        c.WriteQVX(ini, n);
        ini.Save();
    }
    TSysIniFile ini(f, TSysIniFile::iReadOnly);
    const std::string s = "Qv-0001";
    EXPECT_EQ(ini.ReadString(s, "-ClassName-"), "TQvOccCylinderCirc");
    EXPECT_EQ(ini.ReadString(s, "-OccClassName-"), "TOccObject");
    // The type is that of the rectangular part; only the class name and the entry D show that the
    // part is round.
    EXPECT_EQ(ini.ReadString(s, "Typ"), "OccCylinderRect");
    EXPECT_EQ(ini.ReadString(s, "D"), "20");
    // The diameters are 20 and 12, so the larger one gives the length of the square box.
    EXPECT_EQ(ini.ReadString(s, "Laenge"), "20");
}
} // namespace

namespace {
// Makes the protected normal drawing calls reachable, so the test can trace faces and edges
// separately.
class TOpenBox : public TQvOccCylinderRect {
public:
    using TQvOccCylinderRect::MakeEdgesNormal;
    using TQvOccCylinderRect::MakeFacesNormal;
};

// The calls of Draw on the trace kernel.
std::string Trace(TTraceDrawKernel& K, const std::function<void()>& Draw) {
    GlxResetState();
    TDrawKernel::ActivateKernel(&K);
    K.Clear();
    Draw();
    TDrawKernel::DeactivateKernel();
    std::string s;
    for (const std::string& l : K.Lines) {
        s += l + "\n";
    }
    return s;
}

TEST_F(OccElement, NormalDrawingMovesByThePlacementOnlyWhenThereIsOne) {
    TOpenBox b;
    b.Init("b", "", false);
    b.Initialize(10, 20, 30);
    TTraceDrawKernel k;
    EXPECT_EQ(Trace(k, [&] { b.MakeFacesNormal(); }), "") << "no shape yet";
    b.SetFileNameMask(Dir(), 1, false);
    const std::string plain = Trace(k, [&] { b.MakeFacesNormal(); });
    EXPECT_FALSE(plain.empty());
    // Without a placement the faces are drawn directly, with no matrix saved around them.
    EXPECT_EQ(plain.find("PushMatrix"), std::string::npos);
    // After a shift along X the drawing has to be wrapped in a saved and restored matrix, or the
    // shift would carry over to whatever is drawn next.
    b.TX(100);
    const std::string moved = Trace(k, [&] { b.MakeEdgesNormal(); });
    EXPECT_NE(moved.find("PushMatrix"), std::string::npos) << moved.substr(0, 300);
    EXPECT_NE(moved.find("PopMatrix"), std::string::npos);
}
} // namespace

namespace {
TEST_F(OccElement, KindsFromCreationParameters) {
    // The quotes keep the blanks inside Par, so all three dimensions arrive as one value. The name
    // is taken from the subtype.
    auto p = TQvElement::CreateByParamOf<TQvOccPrimitive>("Subtype=Cube Par=\"L50 B30 H40\"");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->BoolObj(), psbCube);
    EXPECT_EQ(p->Name(), "Cube");
    EXPECT_EQ(p->Params(), "L50 B30 H40");
    EXPECT_TRUE(p->WorkPieceAsFile());
    // The subtype is understood with its psb prefix as well as without it.
    auto q = TQvElement::CreateByParamOf<TQvOccPrimitive>("Subtype=psbSphere Par=D20");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->BoolObj(), psbSphere);

    // The sign of a diameter is dropped: -20 becomes 20.
    auto c = TQvElement::CreateByParamOf<TQvOccCylinderCirc>("N=4711 DA=-20 DB=10 L=5");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->DiameterA(), 20);
    EXPECT_EQ(c->Height(), 5);
    EXPECT_EQ(c->BaseArtNr(), "4711");
    auto r = TQvElement::CreateByParamOf<TQvOccCylinderRect>("L=10 B=20 H=30");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Wid(), 20);
    EXPECT_TRUE(r->Tagged(tgShouldHaveLayer));
    // Element 12 is the shift in X, minus half the length of 10.
    EXPECT_NEAR(r->QvxToCatiaTM()[12], -5, 1e-9);
}

// A line rest made from its dimensions is the delta block's ridge box as a kernel solid: it bears
// at the ridge's middle, picks the delta block's corners, and is written as a delta block with
// what is left of it once machined; a roof as high as the block leaves the plain box.
TEST_F(OccElement, ALineRestIsItsRidgeBox) {
    // The sign of D is dropped here too, so Delta is 5.
    auto d = TQvElement::CreateByParamOf<TQvOccDeltablock>("L=50 B=30 H=40 D=-5");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Delta(), 5);
    EXPECT_TRUE(d->Tagged(tgShouldHaveLayer));
    EXPECT_EQ(d->StackPlus(), (TVector3D{{25, 15, 40}}));
    EXPECT_EQ(d->StackMinus(), (TVector3D{{25, 15, 0}}));
    d->SetFileNameMask(Dir(), 1, false);
    // The straight part is 40 - 5 = 35 high, with a triangular roof of 5 on top: 50 * (1050 + 75)
    // = 56250.
    EXPECT_NEAR(Volume(*d), 50 * (30 * 35 + 30 * 5 / 2.0), 1e-6);
    const TSysPointStatRec box = d->OccObject()->GetTessBox();
    EXPECT_NEAR(box.MaxVector()[2], 40, 1e-6);
    TLocalPickCorner::TList corners(d.get(), d->Len(), d->Wid(), d->Hei(), IdentityMatrix);
    d->MakeCorners(corners);
    // Eight corners belong to the lower box, which ends at 35, and two more are the ends of the
    // ridge at 40, halfway across the width.
    ASSERT_EQ(corners.Count(), 10);
    EXPECT_EQ(corners[7].P(), (TVector3D{{50, 30, 35}}));
    EXPECT_EQ(corners[9].P(), (TVector3D{{50, 15, 40}}));
    const std::string f = Folders.Tmp / "line.ini";
    {
        TSysIniFile ini(f, TSysIniFile::iReadWrite);
        int n = 0;
        d->WriteQVX(ini, n);
        ini.Save();
    }
    TSysIniFile ini(f, TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadString("Qv-0001", "-ClassName-"), "TQvOccDeltablock");
    EXPECT_EQ(ini.ReadString("Qv-0001", "Typ"), "DB");
    EXPECT_EQ(ini.ReadString("Qv-0001", "Delta"), "5");
    EXPECT_EQ(ini.ReadString("Qv-0001", "Gewicht"), "") << "a blank as it came";

    // Height and delta are equal, so nothing would be left below the roof. The volume is the full
    // 50 * 30 * 5 = 7500.
    auto flat = TQvElement::CreateByParamOf<TQvOccDeltablock>("L=50 B=30 H=5 D=5");
    ASSERT_TRUE(flat);
    flat->SetFileNameMask(Dir(), 2, false);
    EXPECT_NEAR(Volume(*flat), 50 * 30 * 5, 1e-6);
}
} // namespace

namespace {
// The sphere, tube, placement and colour calls of one pass over Edges.
std::vector<std::string> ChamFillCalls(TTraceDrawKernel& K,
                                       const std::vector<std::vector<TVector3D>>& Edges,
                                       const TSysVisuSettings* Vs) {
    // The placement shifts by 100 along X, so each expected translation is the point plus 100.
    TOccDrawContextEdgesChamFill c(TranslationMatrixXYZ(100, 0, 0));
    GlxResetState();
    TDrawKernel::ActivateKernel(&K);
    K.Clear();
    c.DrawOpen(nullptr, Vs);
    for (const auto& e : Edges) {
        // Each edge is enclosed by DrawEdgeBegin and DrawEnd, even one without points; this is
        // what keeps neighbouring edges apart.
        c.DrawEdgeBegin();
        for (const TVector3D& p : e) {
            c.DrawVector(p);
        }
        c.DrawEnd();
    }
    c.DrawClose();
    TDrawKernel::DeactivateKernel();
    std::vector<std::string> res;
    for (const std::string& l : K.Lines) {
        for (const char* pre : {"glxSphere", "glxTube(", "glTranslatef", "glRotatef",
                                "glMultMatrix", "glxSetColor4"}) {
            // rfind with position 0 only matches at the start of the line. The bracket in
            // "glxTube(" shuts out longer names that begin the same way.
            if (l.rfind(pre, 0) == 0) {
                res.push_back(l);
            }
        }
    }
    return res;
}

TEST(OccDrawContextChamFill, EdgesAsSpheresAndTubesAtTwiceTheMarkerSize) {
    // The colour's lowest byte is red, so 0x0000FF appears in the trace as 1,0,0.
    TSysVisuSettings vs("chamfill", 0x0000FF);
    TTraceDrawKernel k;
    // Moved by the placement; a sphere at every joint and end, a tube along every segment.
    EXPECT_EQ(ChamFillCalls(k, {{{0, 0, 0}, {10, 0, 0}, {10, 20, 0}}}, &vs),
              (std::vector<std::string>{
                  "glxSetColor4(1,0,0,0)", "glTranslatef(100,0,0)", "glxSphere(3,32)",
                  "glTranslatef(100,0,0)", "glRotatef(-90,0,-1,0)", "glxTube(3,3,10,32)",
                  "glTranslatef(110,0,0)", "glxSphere(3,32)", "glTranslatef(110,0,0)",
                  "glRotatef(-90,1,0,0)", "glxTube(3,3,20,32)", "glTranslatef(110,20,0)",
                  "glxSphere(3,32)"}));
    // Zoomed in, the marker shrinks; a lone point is one sphere, an empty edge nothing, and a
    // new edge never joins the last point of the one before.
    SetViewScale(k, 10);
    // The colour is set once for each edge. The empty one in the middle therefore leaves just its
    // colour call, and no tube links (1, 2, 3) with (5, 0, 0).
    EXPECT_EQ(ChamFillCalls(k, {{{1, 2, 3}}, {}, {{5, 0, 0}}}, &vs),
              (std::vector<std::string>{"glxSetColor4(1,0,0,0)", "glTranslatef(101,2,3)",
                                        "glxSphere(0.9,32)", "glxSetColor4(1,0,0,0)",
                                        "glxSetColor4(1,0,0,0)", "glTranslatef(105,0,0)",
                                        "glxSphere(0.9,32)"}));
}
} // namespace
