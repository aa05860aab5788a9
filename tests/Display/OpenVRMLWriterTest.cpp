// Tests of the VRML output of display geometry: a library entry per detail level with its
// placement, edges and caption, and the record kinds with shared points.
#include <gtest/gtest.h>

#include <filesystem>

#include "GlxTestSupport.h"
#include "QvTestSupport.h"
#include "OpenBinGL.Direct.h"
#include "OpenMacro.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"
#include "OpenBinIndexedItems.h"
#include "OpenLibrary.h"
#include "OpenVRMLWriter.h"
#include "SysGeom3D.h"
#include "TraceDrawKernel.h"

namespace {

// Builds the exact text expected for one shape, four lines ended by CR LF, with Indent in front of
// each. Index and Points are set directly after the opening bracket, so they bring their own
// leading blank: " 0 1 2 -1" gives "coordIndex [ 0 1 2 -1 ]", and an empty string gives
// "coordIndex [ ]".
std::string Shape(const char* Color, const char* Node, const char* Indent, const char* Index,
                  const char* Points) {
    return std::string(Indent) + "Shape { appearance Appearance {material Material {diffuseColor " +
           Color + " shininess 0.5 transparency 0.0}} geometry " + Node + " {\r\n" + Indent +
           "  coordIndex [" + Index + " ]\r\n" + Indent + "  coord Coordinate { point [" + Points +
           " ] }\r\n" + Indent + "}}\r\n";
}

// The triangle lies flat at height Z, so the points in the output tell which detail level was
// written: 0 for light, 1 for normal.
std::unique_ptr<TOpenBinaryConvexFaces> Triangle(double Z) {
    auto f = std::make_unique<TOpenBinaryConvexFaces>();
    f->AddTriangle({0, 0, Z}, {1, 0, Z}, {0, 1, Z});
    return f;
}

std::unique_ptr<TOpenBinaryEdges> Edge(const TVector3D& A, const TVector3D& B) {
    auto e = std::make_unique<TOpenBinaryEdges>();
    e->AddEdge(A, B, false);
    return e;
}

// The entry E has a light and a normal level but no detailed one. S is declared before W because W
// is constructed on it, and the tests compare what W has left in S.
class TOpenVRMLWriterTest : public testing::Test {
protected:
    void SetUp() override {
        // TearDown deactivates the kernel while the member K still exists, so no dead kernel stays
        // active between tests.
        TDrawKernel::ActivateKernel(&K);
        K.SetDrawEdges(ecOn);
        // The expected strings hold their index and point lists on one line, so the limit is set
        // far above their length.
        W.SetMaxCharsOnLine(1000);
        // This red appears as "1 0 0" in the expected shapes. The edges and the caption of a
        // library entry are expected in black all the same.
        W.SetColor(clRed);
        E.SetClasses(oblFacesLight, Triangle(0));
        E.SetClasses(oblEdgesLight, Edge({0, 0, 0}, {1, 0, 0}));
        E.SetClasses(oblFacesNormal, Triangle(1));
        E.SetClasses(oblEdgesNormal, Edge({0, 0, 1}, {0, 1, 1}));
        E.SetClasses(oblCaption, std::make_unique<TOpenBinaryDirect>());
        // The shift by 5 belongs to the normal level: that test expects "translation 0 0 5", the
        // light one no Transform at all.
        E.NormalTM().FTM = TCreateMatrix::TXYZ(0, 0, 5);
    }
    void TearDown() override { TDrawKernel::DeactivateKernel(); }

    TTraceDrawKernel K;
    TMemoryStream S;
    TSysVRML W{S, false};
    TOpenBinaryLibEntry E{"Part"};
};

TEST_F(TOpenVRMLWriterTest, LightDetailHasNoTransformAndBlackEdges) {
    K.SetDetails(dcLight);
    WriteLibEntryToVRML(E, nullptr, W);
    EXPECT_EQ(S.DataString(),
              Shape("1 0 0", "IndexedFaceSet", "", " 0 1 2 -1", " 0 0 0, 1 0 0, 0 1 0") +
                  Shape("0 0 0", "IndexedLineSet", "", " 0 1 -1", " 0 0 0, 1 0 0"));
}

TEST_F(TOpenVRMLWriterTest, NormalDetailInsideItsPlacementWithoutEdgesWhenTheyAreOff) {
    K.SetDetails(dcNormal);
    K.SetDrawEdges(ecOff);
    // These points occur nowhere in E, so the line shape in the output can come from this caption
    // alone. The normal edge from (0,0,1) to (0,1,1) must be missing, because edges are off.
    auto caption = Edge({9, 9, 9}, {8, 8, 8});
    WriteLibEntryToVRML(E, caption.get(), W);
    EXPECT_EQ(S.DataString(),
              "Transform {\r\n  translation 0 0 5\r\n  children [\r\n" +
                  Shape("1 0 0", "IndexedFaceSet", "    ", " 0 1 2 -1", " 0 0 1, 1 0 1, 0 1 1") +
                  "  ]\r\n}\r\n" + Shape("0 0 0", "IndexedLineSet", "", " 0 1 -1", " 9 9 9, 8 8 8"))
        << "the caption outside the placement";
}

TEST_F(TOpenVRMLWriterTest, EmptySlotsWriteNothing) {
    // The fixture fills no detailed slot. The writer must not fall back to the normal or light
    // geometry, which would leave text in S.
    K.SetDetails(dcDetailed);
    WriteLibEntryToVRML(E, nullptr, W);
    EXPECT_EQ(S.DataString(), "");
    WriteBinaryObjectToVRML(nullptr, W);
    TOpenBinaryList empty(false);
    WriteBinaryObjectToVRML(&empty, W);
    EXPECT_EQ(S.DataString(), "");
}

TEST_F(TOpenVRMLWriterTest, ListsWriteOneFaceShapeAndOneLineShape) {
    TOpenBinaryList L(false);
    auto fs = std::make_unique<TOpenBinaryIndexedFaceSet3D>();
    // The set is opened without a colour of its own, and the expected shape has the writer's red.
    fs->OpenWrite(clNone);
    for (TVector3D p : {TVector3D{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) {
        fs->AddVector(p);
    }
    // A -1 closes a face, so this is a quad and a triangle with reversed winding, both on the same
    // four points. In the output the points stand once and a comma separates the two faces.
    for (int i : {0, 1, 2, 3, -1, 2, 1, 0, -1}) {
        fs->AddVIndex(i);
    }
    // Closing has to come before the set is moved into the list, since fs is empty afterwards.
    fs->CloseWrite();
    L.Add(std::move(fs));
    WriteBinaryObjectToVRML(&L, W);
    EXPECT_EQ(S.DataString(), Shape("1 0 0", "IndexedFaceSet", "", " 0 1 2 3 -1, 2 1 0 -1",
                                    " 0 0 0, 1 0 0, 1 1 0, 0 1 0") +
                                  Shape("1 0 0", "IndexedLineSet", "", "", ""))
        << "the line shape is written even without line sets";
}

TEST_F(TOpenVRMLWriterTest, ByteCodeSphereIsATransformChainWithASphereShape) {
    // The translation must enclose what is drawn after it, so the sphere stands among the children
    // of the Transform, whose brackets are closed when the record ends.
    auto r = RecordCalls([] {
        glxTranslate3f(1, 2, 3);
        glxKugel(2.5);
    });
    WriteBinaryObjectToVRML(r.get(), W);
    EXPECT_EQ(S.DataString(), "Transform {\r\n  translation 1 2 3\r\n  children [\r\n"
                              "    Shape { appearance Appearance {material Material {diffuseColor "
                              "1 0 0 shininess 0.5 transparency 0.0}} geometry Sphere { radius "
                              "2.5 } }\r\n  ]\r\n}\r\n");
}

// Recorded by three tests as a plain function. The one normal is set before the vertices and
// therefore holds for all three of them, as usual in OpenGL.
void DrawTriangle() {
    glxBegin(GLPrim::Triangles);
    glxNormal3f(0, 0, 1);
    glxVertex3f(0, 0, 0);
    glxVertex3f(1, 0, 0);
    glxVertex3f(0, 1, 0);
    glxEnd();
}

TEST_F(TOpenVRMLWriterTest, ByteCodeFacesBecomeAnIndexedFaceSetWithNormals) {
    auto r = RecordCalls(DrawTriangle);
    WriteBinaryObjectToVRML(r.get(), W);
    const std::string t = S.DataString();
    // rfind with start position 0 can match at the very beginning only, so this checks the prefix
    // of the text.
    EXPECT_EQ(t.rfind("Shape {", 0), 0u);
    for (const char* part : {"geometry IndexedFaceSet {\r\n  solid FALSE\r\n  creaseAngle 0.8",
                             "coordIndex [", "normalPerVertex TRUE"}) {
        EXPECT_NE(t.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(t.find("IndexedLineSet"), std::string::npos);
}

TEST_F(TOpenVRMLWriterTest, BrokenByteCodeIsListedAndWhatCameBeforeIsWritten) {
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-VRML", "", 0);
    const std::string dump = AppTempFile("AddOpenGL.txt");
    // A dump left by an earlier run would satisfy the existence check below, so it is removed
    // first.
    std::filesystem::remove(dump);
    // The bad opcode follows a complete triangle, so there is finished geometry which the writer
    // has to keep when it meets the error.
    auto r = RecordFromHex(RecordedHex(DrawTriangle) + " 40"); // 40: a reserved opcode
    std::string logged;
    auto old = GlobalLogger().OnAddItem();
    // The handler refers to the local string, so the former handler is put back before the test
    // leaves this scope.
    GlobalLogger().SetOnAddItem([&](const TLogItem& I) { logged += I.Msg() + "\n"; });
    EXPECT_NO_THROW(WriteBinaryObjectToVRML(r.get(), W));
    GlobalLogger().SetOnAddItem(old);
    EXPECT_NE(logged.find("obglxOpenLEdges"), std::string::npos) << logged;
    // The interpreting state has to end on the error path too, not just after a complete run.
    EXPECT_FALSE(IsGlxInterpreting());
    EXPECT_NE(S.DataString().find("IndexedFaceSet"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(dump));
    EXPECT_NE(ReadTextFile(dump).find("obglxOpenLEdges"), std::string::npos);
}

TEST_F(TOpenVRMLWriterTest, MacroIsANamedNodeAndCallsAreUses) {
    // The number comes from the shared macro table and depends on what was added before, so the
    // expected name is built from n.
    const std::int32_t n = MacroTable().Add(RecordCalls(DrawTriangle));
    WriteMacroToVRML(n, W);
    const std::string t = S.DataString();
    const std::string head = "DEF Macro" + std::to_string(n) + " {\r\n  Shape {";
    EXPECT_EQ(t.rfind(head, 0), 0u) << t;
    EXPECT_TRUE(t.ends_with("}}\r\n} # DEF\r\n\r\n")) << t;

    // The definition is cleared away so that the following checks see the calls alone.
    S.Clear();
    TOpenInterpreterVRML ip(W);
    // The 3 is independent of n above: a call writes a reference by name, not the body of the
    // macro.
    ip.glxCallMacro(3);
    ip.glTranslate(1, 0, 0);
    ip.glxCallMacro(3);
    const std::string uses = S.DataString();
    // The second search starts one character after the first hit, so it cannot find the same use
    // again.
    const std::size_t first = uses.find("    USE Macro3\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(uses.find("    USE Macro3\r\n", first + 1), std::string::npos) << "two uses";
    EXPECT_NE(uses.find("translation 1 0 0"), std::string::npos) << "the second in its place";
    // The names form a set, so two calls of macro 3 leave one entry.
    EXPECT_EQ(W.UsedMacros(), std::set<std::string>{"3"});
}

} // namespace
