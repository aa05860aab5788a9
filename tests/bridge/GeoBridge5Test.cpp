// Tests of the exchange exports of GeoBridge5: STEP round trips, the kernel's sample files of
// STEP, IGES and STL, and STL writing, called by name through dlopen with the shapes of
// GeoBridge3 and GeoBridge4.
#include <sys/stat.h>

#include "BridgeTestSupport.h"
#include "GeoBridge3.h"
#include "GeoBridge4.h"
#include "GeoBridge5.h"
#include "QvTestSupport.h"

namespace {

using qvtest::ThrownMessage;
using qvtest::ThrownType;

// The status that the reading and writing exports return on success.
constexpr int32_t kRetDone = 1; // IFSelect_RetDone
constexpr int32_t kAsIs = 0;    // STEPControl_AsIs
constexpr int32_t kSolid = 2;   // TopAbs_SOLID
// The kernel's own sample files, installed by the package occt-misc.
const std::string kSamples = "/usr/share/opencascade/data";

// True when stat succeeds, which includes folders. A failure of any kind, such as a missing parent
// folder, counts as absent.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Lib3 is resolved where the macro is used, so the macros can stand before the class but work only
// inside the fixture and its tests.
#define G3(name) qvtest::BindExport<name##_fn>(Lib3, "_" #name)
#define G4(name) qvtest::BindExport<name##_fn>(Lib4, "_" #name)
#define G5(name) qvtest::BindExport<name##_fn>(Lib5, "_" #name)

// Each test gets a new box without a mesh, while the libraries are opened once for the suite. The
// solid is a pointer into the box maker, so only the box is freed, after the test body has ended.
class GeoBridge5 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Lib3 = qvtest::OpenBridge("GeoBridge3.so");
        Lib4 = qvtest::OpenBridge("GeoBridge4.so");
        Lib5 = qvtest::OpenBridge("GeoBridge5.so");
    }
    void SetUp() override {
        Box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(10, 20, 30);
        Solid = G3(BRepBuilderAPI_MakeShape_02_Shape)(Box);
    }
    void TearDown() override { G3(BRepPrimAPI_MakeBox_00_FreeHandle)(Box); }
    // Reads a STEP or IGES file with a reader made by make; the read status and, when it was
    // read, the shape type of its one shape.
    template <class Make, class Free>
    std::pair<int32_t, int32_t> ReadExchange(Make make, Free free, const std::string& path) {
        void* reader = make();
        const int32_t status = G5(XSControl_Reader_08_ReadFile)(reader, path.c_str());
        // Stays -1 when the file was not read, when no root was transferred or when the resulting
        // shape is null. Callers can thus tell a missing shape from the shape types, which start
        // at 0.
        int32_t type = -1;
        // The transfer needs a loaded file, so it runs only after a successful read.
        if (status == kRetDone && G5(XSControl_Reader_18_TransferRoots)(reader) > 0) {
            void* shape = G5(XSControl_Reader_22_OneShape)(reader);
            type = G4(TopoDS_Shape_04_IsNull)(shape) ? -1 : G4(TopoDS_Shape_13_ShapeType)(shape);
            // The combined shape is returned as an object of its own and is freed before the
            // reader.
            G4(TopoDS_Shape_00_FreeHandle)(shape);
        }
        // The free function comes from the caller, because the reader is made as a STEP or IGES
        // class while the calls above use the exports of their shared base class.
        free(reader);
        return {status, type};
    }
    std::pair<int32_t, int32_t> ReadStep(const std::string& path) {
        return ReadExchange(G5(STEPControl_Reader_01_CreateHandle),
                            G5(STEPControl_Reader_00_FreeHandle), path);
    }
    static void* Lib3;
    static void* Lib4;
    static void* Lib5;
    void* Box = nullptr;
    const void* Solid = nullptr;
};
void* GeoBridge5::Lib3 = nullptr;
void* GeoBridge5::Lib4 = nullptr;
void* GeoBridge5::Lib5 = nullptr;

TEST_F(GeoBridge5, BoxSurvivesAStepRoundTrip) {
    TTempFolder folder;
    // File names cross as the caller's bytes, UTF-8 here.
    for (const std::string name : {"box.step", "Kl\xC3\xB6tzchen mit \xC3\x84nderung.step"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        void* writer = G5(STEPControl_Writer_01_CreateHandle)();
        // The transfer fills the writer's model and has to come before the write, which only puts
        // that model into the file.
        EXPECT_EQ(G5(STEPControl_Writer_08_Transfer)(writer, Solid, kAsIs, 1), kRetDone);
        EXPECT_EQ(G5(STEPControl_Writer_09_Write_)(writer, path.c_str()), kRetDone);
        G5(STEPControl_Writer_00_FreeHandle)(writer);
        ASSERT_TRUE(Exists(path));
        // The pair is expected to be {1, 2}: read successfully, and one solid as the single shape.
        EXPECT_EQ(ReadStep(path), std::make_pair(kRetDone, kSolid));
    }
}

TEST_F(GeoBridge5, KernelSampleFilesRead) {
    struct Case {
        const char* file;
        bool iges;
    };
    const Case cases[] = {
        {"step/screw.step", false}, {"step/linkrods.step", false}, {"iges/bearing.iges", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kSamples + "/" + c.file;
        // Ends the test when the sample is absent, so a missing package is reported as such and
        // not as a reading error.
        ASSERT_TRUE(Exists(path)) << "the package occt-misc is missing";
        const auto read = c.iges ? ReadExchange(G5(IGESControl_Reader_01_CreateHandle),
                                                G5(IGESControl_Reader_00_FreeHandle), path)
                                 : ReadStep(path);
        EXPECT_EQ(read.first, kRetDone);
        // Only the presence of a shape is checked, since ReadExchange gives -1 for none and the
        // type depends on the file.
        EXPECT_GE(read.second, 0) << "no shape transferred";
    }
    // The base class's count runs the STEP reader's own.
    void* step = G5(STEPControl_Reader_01_CreateHandle)();
    ASSERT_EQ(G5(XSControl_Reader_08_ReadFile)(step, (kSamples + "/step/screw.step").c_str()),
              kRetDone);
    // Both exports get the same STEP reader. Equal counts show that the base export reaches the
    // STEP reader's override, and the check for more than 0 rules out two empty answers.
    EXPECT_EQ(G5(XSControl_Reader_12_NbRootsForTransfer)(step),
              G5(STEPControl_Reader_05_NbRootsForTransfer)(step));
    EXPECT_GT(G5(STEPControl_Reader_05_NbRootsForTransfer)(step), 0);
    G5(STEPControl_Reader_00_FreeHandle)(step);

    void* reader = G5(StlAPI_Reader_00_CreateHandle)();
    // The STL reader fills a shape supplied by the caller. It starts out null, so the null check
    // after the read shows that something was stored.
    void* shape = G4(TopoDS_Shape_01_CreateHandle)();
    EXPECT_EQ(G5(StlAPI_Reader_01_Read_)(reader, shape, (kSamples + "/stl/shape.stl").c_str()), 1);
    EXPECT_EQ(G4(TopoDS_Shape_04_IsNull)(shape), 0);
    G4(TopoDS_Shape_00_FreeHandle)(shape);
    G5(StlAPI_Reader_00_FreeHandle)(reader);
}

TEST_F(GeoBridge5, StlNeedsAMesh) {
    TTempFolder folder;
    void* writer = G5(StlAPI_Writer_01_CreateHandle)();
    // STL holds only triangles, and the box has none yet, so the write has to report 0.
    EXPECT_EQ(G5(StlAPI_Writer_03_Write_)(writer, Solid, (folder / "bare.stl").c_str()), 0);
    // Creating the mesher stores triangulations on the faces of Solid. The same writer and the
    // same solid then succeed, so the mesh is the only difference between the two writes.
    void* mesh = G3(BRepMesh_IncrementalMesh_03_CreateHandle)(Solid, 0.5, 0, 0.5, 0);
    EXPECT_EQ(G5(StlAPI_Writer_03_Write_)(writer, Solid, (folder / "meshed.stl").c_str()), 1);
    EXPECT_TRUE(Exists(folder / "meshed.stl"));
    G3(BRepMesh_DiscretRoot_00_FreeHandle)(mesh);
    G5(StlAPI_Writer_00_FreeHandle)(writer);
}

TEST_F(GeoBridge5, CreateVariantsOfMembersThatWorkOnTheirHandleCallNothing) {
    void* reader = G5(STEPCAFControl_Reader_01_CreateHandle)();
    // Starts at 7 so that the 0 expected below must have been written by the export.
    uint8_t flag = 7;
    void* cell = G5(STEPCAFControl_Reader_09_Perform_Create)(reader, "/nonexistent.step", &flag);
    EXPECT_EQ(flag, 0);
    // The result is a real cell around an empty document handle, so it still has to be freed.
    EXPECT_EQ(G4(Handle_TDocStd_Document_00_IsNull)(cell), 1);
    G4(Handle_TDocStd_Document_00_FreeHandle)(cell);
    G5(STEPCAFControl_Reader_00_FreeHandle)(reader);
}

TEST_F(GeoBridge5, CodePageOfAStepReaderReadsBackWhatWasSet) {
    void* reader = G5(STEPCAFControl_Reader_01_CreateHandle)();
    // Remembers the initial setting, which is put back at the end so that the last page of the
    // loop, 2, does not remain set.
    const int32_t before = G5(STEPCAFControl_Reader_19_SourceCodePage)(reader);
    // Neighbouring values differ, so a setter that did nothing would leave the previous page and
    // fail the comparison.
    for (int32_t page : {0, 4, 2}) { // Resource_FormatType values
        G5(STEPCAFControl_Reader_20_SetSourceCodePage)(reader, page);
        EXPECT_EQ(G5(STEPCAFControl_Reader_19_SourceCodePage)(reader), page);
    }
    G5(STEPCAFControl_Reader_20_SetSourceCodePage)(reader, before);
    G5(STEPCAFControl_Reader_00_FreeHandle)(reader);
}

TEST_F(GeoBridge5, StorageFormatVersionOfADocumentIsTheFrameworkDocuments) {
    void* format = G4(TCollection_ExtendedString_02_CreateHandle)("XmlOcaf", 0);
    void* doc =
        G4(Handle_TDocStd_Document_00_CreateHandle)(G4(TDocStd_Document_02_CreateHandle)(format));
    // The document is made by GeoBridge4 and passed as a raw pointer to exports of GeoBridge5
    // named after its base class CDM_Document. The handle cell keeps it alive until both calls are
    // done.
    void* raw = G4(Handle_TDocStd_Document_00_Document)(doc);
    G5(CDM_Document_77_ChangeStorageFormatVersion)(raw, 7);
    EXPECT_EQ(G5(CDM_Document_76_StorageFormatVersion)(raw), 7);
    G4(Handle_TDocStd_Document_00_FreeHandle)(doc);
    G4(TCollection_ExtendedString_00_FreeHandle)(format);
}

TEST_F(GeoBridge5, NotchOutsideTheStoredOnesRaises) {
    void* data = G5(ShapeAnalysis_FreeBoundData_01_CreateHandle)();
    // A fresh object stores no notches and numbering starts at 1, so 0 and 1 are both out of
    // range.
    for (int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        auto notch = [&] { G5(ShapeAnalysis_FreeBoundData_17_Notch)(data, index); };
        EXPECT_EQ(ThrownType(notch), "Standard_OutOfRange");
        // The helpers each run the lambda once, so the index is looked up twice. The message shows
        // that the check of the underlying sequence reaches the caller unchanged.
        EXPECT_EQ(ThrownMessage(notch), "NCollection_Sequence::Value");
    }
    G5(ShapeAnalysis_FreeBoundData_00_FreeHandle)(data);
}

} // namespace
