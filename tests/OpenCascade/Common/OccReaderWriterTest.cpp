// Part files read and written through the exchange wrappers: sample files of the kernel's
// distribution, round trips, and the failures the readers and writers report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "OccToolsTestSupport.h"
#include "QvTestSupport.h"
#include "SysKernel.h"
#include "occ.helper.h"
#include "occ.reader.h"
#include "occ.tools.kernel.h"
#include "occ.writer.h"

namespace fs = std::filesystem;

namespace {
// Reads and writes STEP, IGES and STL files in a folder under HOME and judges the result mostly by
// shape counts and reported states. Execute throws when a read fails, whereas TryExecute returns
// false, empties the result and leaves the reason in TCommonReader::LastError, which a later read
// replaces; tests therefore look at it right after the call. TCommonReader picks the reader by the
// file's extension. Damaged input has to end as a reported failure after which the same process
// can still read.
const char* const SampleDir = "/usr/share/opencascade/data/";

class OccFiles : public OccShapesFixture {
protected:
    void SetUp() override {
        OccShapesFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked here
        // before going on.
        if (IsSkipped()) {
            return;
        }
        if (!TOpenCascadeDLL::GetInstance(5)->Loaded()) {
            GTEST_SKIP() << "the exchange bridge is not available";
        }
        Dir = std::string(std::getenv("HOME")) + "/occ-files/";
        ForceFolderPath(Dir);
    }
    // The sample copied into the test's folder under Name.
    std::string Sample(const std::string& Relative, const std::string& Name) {
        const std::string source = SampleDir + Relative;
        if (!FileExists(source)) {
            // GTEST_SKIP cannot be used in a function that returns a value, so an empty name tells
            // the caller to skip.
            return {};
        }
        // The folder is kept between tests and runs; without overwriting, copy_file would throw on
        // a copy left from before.
        fs::copy_file(source, Dir + Name, fs::copy_options::overwrite_existing);
        return Dir + Name;
    }
    std::string Dir;
};
} // namespace

TEST_F(OccFiles, SamplesReadByExtensionWithoutRegardToCase) {
    // Vertices are twice the edges in both texts, 2 * 44 = 88 and 2 * 941 = 1882, so they are
    // counted per edge and not as distinct points. The bearing comes as loose faces without a
    // shell or solid.
    const char* const Screw =
        "type=TopAbs_SOLID_Solids=1_Shells=1_Faces=10_Wires=10_Edges=44_Vertices=88";
    const char* const Bearing =
        "type=TopAbs_COMPOUND_Compounds=1_Faces=213_Wires=213_Edges=941_Vertices=1882";
    // The sample is copied under Name, so one source file can be read under several spellings of
    // its extension.
    struct {
        const char* Why;
        const char* Sample;
        const char* Name;
        const char* Info;
    } const cases[] = {
        {"STEP", "step/screw.step", "screw.step", Screw},
        {"STEP in capitals", "step/screw.step", "SCREW.STP", Screw},
        {"IGES", "iges/bearing.iges", "bearing.igs", Bearing},
        {"IGES in capitals", "iges/bearing.iges", "BEARING.IGES", Bearing},
    };
    for (const auto& c : cases) {
        const std::string file = Sample(c.Sample, c.Name);
        if (file.empty()) {
            GTEST_SKIP() << "the kernel's sample files are not installed";
        }
        std::unique_ptr<TTopoDS_Shape> shape;
        ASSERT_TRUE(TCommonReader::TrySmartExecute(file, shape))
            << c.Why << ": " << TCommonReader::LastError();
        // A successful read clears the text, so an older failure cannot be taken for a new one.
        EXPECT_EQ("", TCommonReader::LastError()) << c.Why;
        EXPECT_EQ(c.Info, ShapeInfoText(*shape)) << c.Why;
    }
}

TEST_F(OccFiles, StepWrittenBackReadsAgainWithEqualCounts) {
    const std::string file = Sample("step/screw.step", "screw.stp");
    if (file.empty()) {
        GTEST_SKIP() << "the kernel's sample files are not installed";
    }
    // This form throws on failure, which ends the test without a separate check.
    auto shape = TStepReader::Execute(file);
    const std::string copy = Dir + "copy.step";
    EXPECT_EQ(IFSelect_RetDone, TStepWriter::Execute(copy, *shape));
    auto back = TCommonReader::SmartExecute(copy);
    // Equal counts show that no part was lost or added; positions and sizes are not compared here.
    EXPECT_EQ(ShapeInfoText(*shape), ShapeInfoText(*back));
}

TEST_F(OccFiles, StlRoundTripOfABox) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    const std::string file = Dir + "box.stl";
    TStlWriter unmeshed(box);
    // STL holds triangles only, and the box has none until it is meshed, so the writer reports an
    // error instead of success.
    EXPECT_FALSE(unmeshed.SaveToFile(file)) << "nothing to write before meshing";
    EXPECT_EQ(IFSelect_RetError, unmeshed.State());
    // Meshing stores the triangles in the box itself, so it has to come before the writer that is
    // expected to succeed.
    Mesh(box, 0.1);
    TStlWriter writer(box);
    EXPECT_TRUE(writer.SaveToFile(file));
    EXPECT_EQ(IFSelect_RetDone, writer.State());
    std::unique_ptr<TTopoDS_Shape> back;
    ASSERT_TRUE(TStlReader::TryExecute(file, back)) << TCommonReader::LastError();
    // Six sides of two triangles make 12, as the reader turns each triangle into a face of its
    // own. The sides are flat, so a finer mesh setting would not be needed to fit them.
    EXPECT_EQ(12, EnumerateFaces(*back).Count()) << "two triangles a side";
}

// The kernel's STL reader gets only complete files: its text reader reads past a last line
// without a line break. A text STL that ends its solid without a break is still read.
TEST_F(OccFiles, StlFilesTheKernelIsNotGiven) {
    const std::string facet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                              "vertex 0 1 0\nendloop\nendfacet\n";
    // A binary STL starts with 80 bytes of header and a 4-byte count with its lowest byte first,
    // followed by 50 bytes per facet. Two facets need 84 + 2 * 50 = 184 bytes, and this one has
    // 134.
    std::string binary(84, '\0');
    binary[80] = 2; // two facets announced, one there
    binary += std::string(50, '\0');
    // The row with blanks after the last line break differs from the accepted last row only by two
    // trailing blanks, which shows that the check looks at the very end of the file.
    const struct {
        const char* Name;
        // A std::string keeps its length, so the zero bytes of the binary row survive; a plain C
        // string would end at the first one.
        std::string Bytes;
        bool Read;
    } cases[] = {
        {"a line break and a blank", "\n ", false},
        {"no line break", "solid x", false},
        {"blanks after the last line break", "solid x\n" + facet + "endsolid x\n  ", false},
        {"a facet cut short", "solid x\n" + facet + "facet nor", false},
        {"a binary file shorter than its facets", binary, false},
        {"the solid ended without a line break", "solid x\n" + facet + "endsolid x", true},
        {"the solid ended with a line break", "solid x\n" + facet + "endsolid x\n", true},
    };
    for (const auto& c : cases) {
        const std::string file = Dir + "face.stl";
        WriteTextFile(file, c.Bytes);
        std::unique_ptr<TTopoDS_Shape> shape;
        EXPECT_EQ(TStlReader::TryExecute(file, shape), c.Read) << c.Name;
    }
}

TEST_F(OccFiles, ReadFailuresLeaveTheirReason) {
    const std::string missing = Dir + "missing.stp";
    // The result starts out holding a box, so the null pointer below proves that a failed read
    // clears it.
    std::unique_ptr<TTopoDS_Shape> res = Box(1, 1, 1).Create_Copy();
    EXPECT_FALSE(TStepReader::TryExecute(missing, res));
    EXPECT_EQ(nullptr, res);
    EXPECT_EQ("IFSelect_RetVoid", TCommonReader::LastError()) << "the state before any read";
    // The exception is caught by hand because its message is checked as well as its type.
    try {
        TStepReader::Execute(missing);
        ADD_FAILURE() << "no exception";
    } catch (const eOccReader& e) {
        EXPECT_EQ("TStepReader (" + missing + ") failed (IFSelect_RetVoid)", e.Message());
    }

    const std::string brep = Dir + "part.brep";
    // The file exists, so the refusal is due to its extension and not to a missing file.
    WriteTextFile(brep, "not read\n");
    EXPECT_TRUE(RaisesKind<TCommonReader::eMinor>([&] { TCommonReader::SmartExecute(brep); }));
    EXPECT_FALSE(TCommonReader::TrySmartExecute(brep, res));
    EXPECT_EQ("TCommonReader.eMinor=\"unknown Extension .brep\"", TCommonReader::LastError());

    EXPECT_FALSE(TStlReader::TryExecute(Dir + "missing.stl", res));
    EXPECT_EQ("IFSelect_RetError", TCommonReader::LastError());
    // The same failure reads differently by route: the STL reader alone leaves the bare state,
    // while the smart reader leaves the exception's class and message. Code that compares
    // LastError has to know which one was called.
    EXPECT_FALSE(TCommonReader::TrySmartExecute(Dir + "missing.STL", res));
    EXPECT_EQ("eOccReader=\"TStlReader (" + Dir + "missing.STL) failed (IFSelect_RetError)\"",
              TCommonReader::LastError());
}

TEST_F(OccFiles, NamesBeyondPlainCharactersAreWrittenAndReadBack) {
    TTopoDS_Solid& box = Box(1, 2, 3);
    // The STL file needs the triangles; the STEP file would be written without them.
    Mesh(box, 0.1);
    const std::string folder = Dir + "jürgen/";
    ForceFolderPath(folder);
    EXPECT_EQ(IFSelect_RetDone, TStepWriter::Execute(folder + "Prüfling.stp", box));
    EXPECT_EQ(IFSelect_RetDone, TStlWriter::Execute(folder + "Prüfling.stl", box));
    for (const char* name : {"Prüfling.stp", "Prüfling.stl"}) {
        std::unique_ptr<TTopoDS_Shape> back;
        EXPECT_TRUE(TCommonReader::TrySmartExecute(folder + name, back))
            << name << ": " << TCommonReader::LastError();
    }
    // A zero byte would cut the name short and write another file.
    const std::string cut = std::string(Dir + "box") + '\0' + ".stp";
    // The two writers report the bad name differently: STEP raises eSevere, while STL returns
    // IFSelect_RetError.
    EXPECT_TRUE(RaisesKind<TCustomWriter::eSevere>([&] { TStepWriter::Execute(cut, box); }));
    EXPECT_EQ(IFSelect_RetError, TStlWriter::Execute(cut, box));
    // As a C string the name would end at "box", so this file would exist if the kernel had been
    // given it.
    EXPECT_FALSE(FileExists(Dir + "box"));
    // A missing folder is reported as an error; the writer does not create it.
    EXPECT_EQ(IFSelect_RetError, TStlWriter::Execute(Dir + "no/such/folder/box.stl", box));
}

// A damaged reference leaves the kernel's reader with no entity where it expects one; the read
// fails with the kernel's reason instead of a shape short of a face (or a fault).
TEST_F(OccFiles, DamagedStepFailsWithTheKernelsReason) {
    const std::string good = ReadTextFile(TestDataDir() + "/designs/Blech.stp");
    const std::string point = "#46 = CARTESIAN_POINT(";
    // If the sample no longer held this entity, find would return npos and the edits below would
    // throw, so the test stops here with a clear reason.
    ASSERT_NE(std::string::npos, good.find(point));
    // The + 1 takes in the line break, so erasing the line leaves no blank line behind.
    const std::string line =
        good.substr(good.find(point), good.find('\n', good.find(point)) - good.find(point) + 1);
    // Both rows leave references to #46 without an entity behind them. In the first, the "f"
    // replaces the blank after the number, so the file keeps its length.
    struct {
        const char* Why;
        std::string Text;
    } const cases[] = {
        {"one wrong byte in an entity's number",
         std::string(good).replace(good.find(point), point.size(), "#46f= CARTESIAN_POINT(")},
        {"an entity's line deleted", std::string(good).erase(good.find(line), line.size())},
    };
    std::unique_ptr<TTopoDS_Shape> whole;
    // The undamaged file has to read first, so that the failures below can be put down to the
    // damage.
    ASSERT_TRUE(TStepReader::TryExecute(TestDataDir() + "/designs/Blech.stp", whole))
        << TCommonReader::LastError();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::string file = Dir + "damaged.stp";
        WriteTextFile(file, c.Text);
        std::unique_ptr<TTopoDS_Shape> res;
        EXPECT_FALSE(TStepReader::TryExecute(file, res));
        EXPECT_EQ(nullptr, res);
        EXPECT_EQ("IFSelect_RetFail: Surface has not been created", TCommonReader::LastError());
    }
}

// Shapes mapped into shapes 20,000 deep: the kernel's transfer recurses until its stack is
// gone. The fault ends the read, not the program, and a second read works as before.
TEST_F(OccFiles, StepNestedBeyondTheStackFailsAndTheNextReadWorks) {
    // #1 to #8 are the product frame that leads to the root representation #10. Its only item is
    // #100, the first link of the chain added below.
    std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                       "FILE_NAME('deep','',(''),(''),'','','');\n"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\n"
                       "ENDSEC;\nDATA;\n"
                       "#1 = APPLICATION_CONTEXT('x');\n"
                       "#2 = PRODUCT_CONTEXT('',#1,'mechanical');\n"
                       "#3 = PRODUCT('p','p','',(#2));\n"
                       "#4 = PRODUCT_DEFINITION_FORMATION('','',#3);\n"
                       "#5 = PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
                       "#6 = PRODUCT_DEFINITION('design','',#4,#5);\n"
                       "#7 = PRODUCT_DEFINITION_SHAPE('','',#6);\n"
                       "#8 = SHAPE_DEFINITION_REPRESENTATION(#7,#10);\n"
                       "#11 = CARTESIAN_POINT('',(0.,0.,0.));\n"
                       "#9 = AXIS2_PLACEMENT_3D('',#11,$,$);\n"
                       "#12 = ( GEOMETRIC_REPRESENTATION_CONTEXT(3) "
                       "GLOBAL_UNIT_ASSIGNED_CONTEXT((#13)) REPRESENTATION_CONTEXT('',''));\n"
                       "#13 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n"
                       "#10 = SHAPE_REPRESENTATION('',(#100),#12);\n";
    const int depth = 20000;
    // Each level uses three numbers: a mapped item, its map, and a representation holding the next
    // level's item. Level 0 is #100 to #102 and points to #103. The last level starts at 100 + 3 *
    // 19999 = #60097 and ends the chain with the placement #9.
    for (int i = 0, at = 100; i < depth; ++i, at += 3) {
        const std::string next = i + 1 < depth ? "#" + std::to_string(at + 3) : "#9";
        text += "#" + std::to_string(at) + " = MAPPED_ITEM('',#" + std::to_string(at + 1) +
                ",#9);\n#" + std::to_string(at + 1) + " = REPRESENTATION_MAP(#9,#" +
                std::to_string(at + 2) + ");\n#" + std::to_string(at + 2) +
                " = SHAPE_REPRESENTATION('',(" + next + "),#12);\n";
    }
    text += "ENDSEC;\nEND-ISO-10303-21;\n";
    const std::string file = Dir + "deep.stp";
    WriteTextFile(file, text);
    std::unique_ptr<TTopoDS_Shape> res;
    EXPECT_FALSE(TStepReader::TryExecute(file, res));
    // Only the start of the text is compared, so the kernel's wording after the state may vary.
    EXPECT_EQ(0u, TCommonReader::LastError().rfind("IFSelect_RetFail", 0))
        << TCommonReader::LastError();
    // Reading a good file in the same process shows that the reader is usable again after the
    // fault.
    ASSERT_TRUE(TStepReader::TryExecute(TestDataDir() + "/designs/Blech.stp", res))
        << TCommonReader::LastError();
}

TEST_F(OccFiles, StepOfASingleCurveOrSurface) {
    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 2);
    auto curve = THandle_Geom_Curve::Create(*circle);
    const std::string edgeFile = Dir + "circle.stp";
    ASSERT_EQ(IFSelect_RetDone, TStepWriter::Execute(edgeFile, *curve));
    // The shape returned by Execute is a temporary that lives until the end of the statement, so
    // the edges have to be counted within it.
    EXPECT_EQ(1, EnumerateEdges(*TStepReader::Execute(edgeFile)).Count());
    // The writer also takes an adaptor around the curve, and the file reads back as one edge in
    // the same way.
    auto adaptor = TGeomAdaptor_Curve::Create(*curve);
    ASSERT_EQ(IFSelect_RetDone, TStepWriter::Execute(Dir + "adapted.stp", *adaptor));
    EXPECT_EQ(1, EnumerateEdges(*TStepReader::Execute(Dir + "adapted.stp")).Count());

    auto plane = TOccTools::CreatePlaneSurface({0, 0, 1}, UnitZ3D);
    auto surface = THandle_Geom_Surface::CreateAsClass(*plane);
    ASSERT_FALSE(surface->IsNull());
    const std::string faceFile = Dir + "plane.stp";
    // An unbounded face is written, but the reader makes nothing of it.
    EXPECT_EQ(IFSelect_RetDone, TStepWriter::Execute(faceFile, *surface));
    EXPECT_TRUE(FileExists(faceFile));
    // This call passes the surface itself instead of its handle and so covers another overload.
    EXPECT_EQ(IFSelect_RetDone, TStepWriter::Execute(Dir + "plane2.stp", surface->Surface()));
    EXPECT_EQ(IFSelect_RetDone, TStepWriter::Execute(Dir + "Fläche.stp", *surface));
}
