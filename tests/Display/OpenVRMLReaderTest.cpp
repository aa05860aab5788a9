// Tests of the conversion of VRML scenes into indexed face and line records: baked transforms,
// the split by face colour, the dominant colour cleared, refused content, and real files (the
// kernel package's VRML 1.0 sample and a VRML 2.0 file written by the kernel's own writer).
#include <gtest/gtest.h>

#include "OpenBinIndexedItems.h"
#include "OpenVRMLReader.h"
#include "QvTestSupport.h"

namespace {

using TFace = TOpenBinaryIndexedFaceSet3D;
using TLine = TOpenBinaryIndexedLineSet3D;

// The result of one conversion together with the lists it filled, so that the records live as long
// as a test looks at them.
struct TConverted {
    bool Ok = false;
    TOpenBinaryList Faces{false};
    TOpenBinaryList Lines{false};
    // The cast is used without a check, so the index has to be in range and the record a face set.
    // The tests assert the count before they call this.
    TFace& Face(int I) { return *dynamic_cast<TFace*>(Faces[I]); }
    TLine& Line(int I) { return *dynamic_cast<TLine*>(Lines[I]); }
};

// Lets exceptions of the parser through, which the test of refused content relies on.
std::unique_ptr<TConverted> Convert(const std::string& Text) {
    auto r = std::make_unique<TConverted>();
    TOpenVRMLReader reader;
    r->Ok = reader.Execute(Text, r->Faces, r->Lines);
    return r;
}

// Copies the point indices with the -1 that ends each face or line, so a comparison also covers
// where the faces end.
std::vector<std::int32_t> VIndices(TOpenBinaryIndexedBaseSet3D& S) {
    std::vector<std::int32_t> r;
    for (int i = 0; i < S.VIndexCount(); ++i) {
        r.push_back(S.GetVIndex(i));
    }
    return r;
}

// Compares each coordinate with a tolerance of 0.00001, because turned points carry rounding
// errors.
testing::AssertionResult NearPoint(const TVector3D& A, const TVector3D& B) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(A[i] - B[i]) > 1e-5) {
            return testing::AssertionFailure()
                   << "(" << A[0] << " " << A[1] << " " << A[2] << ") != (" << B[0] << " " << B[1]
                   << " " << B[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// A triangle shape of the given size with the given appearance.
std::string Tri(int Size, const std::string& Diffuse) {
    // Both legs have the length Size, so the area is Size * Size / 2: 0.5 for size 1 and 4.5 for
    // size 3. The tests of the dominant colour depend on these areas.
    const std::string s = std::to_string(Size);
    return "Shape { appearance Appearance { material Material { diffuseColor " + Diffuse +
           " } } geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, " + s + " 0 0, 0 " +
           s + " 0 ] } coordIndex [ 0 1 2 -1 ] } }\n";
}

// A set on the points of a unit triangle with one colour per face.
std::string ColouredFaces(const std::string& CoordIndex, const std::string& ColorIndex) {
    // The colour list has a single entry, so 0 is the only valid colour index. ColorIndex is
    // passed as a whole field, which lets a test leave it out.
    return "Group { children [ Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 "
           "0, 1 0 0, 0 1 0 ] } coordIndex [ " +
           CoordIndex + " ] color Color { color [ 1 0 0 ] } " + ColorIndex +
           " colorPerVertex FALSE } } ] }";
}

} // namespace

TEST(OpenVRMLReader, TheColourCoveringMostAreaIsCleared) {
    auto one =
        Convert("Group { children [ " + Tri(1, "0.5 0.5 0.5") + Tri(3, "0.5 0.5 0.5") + " ] }");
    ASSERT_TRUE(one->Ok);
    ASSERT_EQ(one->Faces.Count(), 2);
    EXPECT_EQ(one->Face(0).ColorExt(), clNone) << "a file in one colour takes the owner's";
    EXPECT_EQ(one->Face(1).ColorExt(), clNone);

    // The area decides and not the number of shapes: the two red triangles cover 0.5 + 0.5 = 1,
    // the one blue triangle 4.5. Red keeps its colour on both of its sets.
    auto two = Convert("Group { children [ " + Tri(1, "1 0 0") + Tri(3, "0 0 1") + Tri(1, "1 0 0") +
                       " ] }");
    ASSERT_TRUE(two->Ok);
    ASSERT_EQ(two->Faces.Count(), 3);
    EXPECT_EQ(two->Face(0).ColorExt(), clRed);
    EXPECT_EQ(two->Face(1).ColorExt(), clNone) << "blue covers 4.5 against red's 1";
    EXPECT_EQ(two->Face(2).ColorExt(), clRed);
}

TEST(OpenVRMLReader, PerFaceColoursSplitTheSet) {
    // Faces A, B, A; A covers 2 * 2, B 0.5, so A is the dominant colour.
    const std::string set =
        "Group { children [ Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, "
        "1 0 0, 0 1 0, 2 0 0, 0 2 0 ] } coordIndex [ 0 3 4 -1 0 1 2 -1 0 3 4 -1 ] color Color { "
        "color [ 1 0 0, 0 0 1 ] } colorIndex [ 0 1 0 ] colorPerVertex FALSE } } ] }";
    // The colour indices 0 1 0 make the faces red, blue, red. The triangle 0 3 4 has legs of 2 and
    // so an area of 2; it appears twice and gives red 4 against 0.5 for blue.
    auto r = Convert(set);
    ASSERT_TRUE(r->Ok);
    ASSERT_EQ(r->Faces.Count(), 2);
    TFace& a = r->Face(0);
    TFace& b = r->Face(1);
    EXPECT_EQ(a.VectorCount(), 5) << "every set holds all points";
    EXPECT_EQ(b.VectorCount(), 5);
    // The first and the third face end up in one set. Their indices 3 and 4 are not renumbered,
    // which works only because each set holds all five points.
    EXPECT_EQ(VIndices(a), (std::vector<std::int32_t>{0, 3, 4, -1, 0, 3, 4, -1}));
    EXPECT_EQ(VIndices(b), (std::vector<std::int32_t>{0, 1, 2, -1}));
    EXPECT_EQ(a.ColorExt(), clNone);
    EXPECT_EQ(b.ColorExt(), clBlue);

    // Faces beyond the colour indices are dropped; no colour index at all makes nothing.
    auto shortIdx = Convert(ColouredFaces("0 1 2 -1 0 2 1 -1", "colorIndex [ 0 ]"));
    ASSERT_TRUE(shortIdx->Ok);
    ASSERT_EQ(shortIdx->Faces.Count(), 1);
    EXPECT_EQ(VIndices(shortIdx->Face(0)), (std::vector<std::int32_t>{0, 1, 2, -1}));
    auto none = Convert(ColouredFaces("0 1 2 -1", ""));
    // Leaving out the colour indices is not a refusal. The run succeeds and just gives no set.
    ASSERT_TRUE(none->Ok);
    EXPECT_EQ(none->Faces.Count(), 0);
}

TEST(OpenVRMLReader, GeometryIsBakedIntoTheRootFrame) {
    auto r = Convert(
        "Transform { translation 10 0 0 children [ Shape { geometry IndexedLineSet { coord "
        "Coordinate { point [ 0 0 0, 1 2 3 ] } coordIndex [ 0 1 -1 ] } } ] }\n"
        "Transform { rotation 0 0 1 1.5707963267948966 children [ Shape { geometry "
        "IndexedFaceSet { coord Coordinate { point [ 1 0 0, 0 1 0, 0 0 1 ] } coordIndex [ 0 1 2 "
        "-1 ] normal Normal { vector [ 1 0 0 ] } normalPerVertex TRUE normalIndex [ 0 0 0 -1 ] "
        "} } ] }\n"
        // A DEF group USE'd under another transform is a second copy in its own place.
        "Transform { translation 0 0 5 children [ DEF G Group { children [ Shape { geometry "
        "IndexedFaceSet { coord Coordinate { point [ 1 1 1, 2 1 1, 1 2 1 ] } coordIndex [ 0 1 2 "
        "-1 ] } } ] } ] }\n"
        "Transform { translation 0 0 -5 children [ USE G ] }\n");
    ASSERT_TRUE(r->Ok);
    ASSERT_EQ(r->Lines.Count(), 1);
    TLine& l = r->Line(0);
    // The translation by 10 is already in the points: (0,0,0) becomes (10,0,0) and (1,2,3) becomes
    // (11,2,3).
    EXPECT_TRUE(NearPoint(l.GetVector(0), {10, 0, 0}));
    EXPECT_TRUE(NearPoint(l.GetVector(1), {11, 2, 3}));
    EXPECT_EQ(VIndices(l), (std::vector<std::int32_t>{0, 1, -1}));

    ASSERT_EQ(r->Faces.Count(), 3);
    TFace& f = r->Face(0);
    // A quarter turn about z takes (1,0,0) to (0,1,0). The angle in the text is rounded, hence the
    // comparison with a tolerance.
    EXPECT_TRUE(NearPoint(f.GetVector(0), {0, 1, 0}));
    ASSERT_EQ(f.NormalCount(), 1);
    // Four indices for one triangle, as the closing -1 is stored too.
    EXPECT_EQ(f.NIndexCount(), 4) << "per-vertex normal indices go along";
    EXPECT_TRUE(NearPoint(f.GetNormal(0), {0, 1, 0})) << "the normal turns with the points";
    // The same group is placed twice, so its z = 1 becomes 1 + 5 = 6 in one set and 1 - 5 = -4 in
    // the other.
    EXPECT_TRUE(NearPoint(r->Face(1).GetVector(0), {1, 1, 6}));
    EXPECT_TRUE(NearPoint(r->Face(2).GetVector(0), {1, 1, -4}));
}

TEST(OpenVRMLReader, ContentItCannotTakeFailsWithoutAddingSets) {
    // Three points, so 0 to 2 are the valid point indices in all cases that use this text.
    const std::string pts = "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } ";
    struct TCase {
        const char* Why;
        std::string Fields;
    } cases[] = {
        {"colours per vertex", pts + "coordIndex [ 0 1 2 -1 ] color Color { color [ 1 0 0 ] } "
                                     "colorIndex [ 0 0 0 ] colorPerVertex TRUE"},
        {"normals per face", pts + "coordIndex [ 0 1 2 -1 ] normal Normal { vector [ 0 0 1 ] } "
                                   "normalPerVertex FALSE"},
        {"coordinate index beyond the points", pts + "coordIndex [ 0 1 3 -1 ]"},
        {"colour index beyond the colours",
         pts + "coordIndex [ 0 1 2 -1 ] color Color { color [ 1 0 0 ] } colorIndex [ 1 ] "
               "colorPerVertex FALSE"},
        {"normal indices that do not match the faces",
         pts + "coordIndex [ 0 1 2 -1 ] normal Normal { vector [ 0 0 1 ] } normalPerVertex TRUE "
               "normalIndex [ 0 0 -1 ]"},
        {"face ends apart from the normal ends in a coloured set",
         pts + "coordIndex [ 0 1 2 -1 ] normal Normal { vector [ 0 0 1 ] } normalPerVertex TRUE "
               "normalIndex [ 0 0 0 0 ] color Color { color [ 1 0 0 ] } colorIndex [ 0 ] "
               "colorPerVertex FALSE"},
    };
    // The last two cases differ in a detail: one has three normal indices against four point
    // indices, the other has four of each, but the normal list holds 0 where the face list holds
    // the closing -1. The second one matters when a coloured set is split at the face ends.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto r = Convert("Group { children [ Shape { geometry IndexedFaceSet { " + c.Fields +
                         " } } ] }");
        EXPECT_FALSE(r->Ok);
        EXPECT_EQ(r->Faces.Count(), 0);
    }
    // Line sets check their indices too: 5 is beyond the three points.
    auto lines = Convert("Group { children [ Shape { geometry IndexedLineSet { " + pts +
                         "coordIndex [ 0 5 -1 ] } } ] }");
    EXPECT_FALSE(lines->Ok);
    EXPECT_EQ(lines->Lines.Count(), 0);
    // The parser's own refusals go on to the caller.
    EXPECT_THROW(Convert("Group { children [ USE Nothing ] }"), ESyntaxError);
}

TEST(OpenVRMLReader, SetsOfTheCallerKeepTheirColour) {
    TOpenBinaryList faces(false), lines(false);
    auto own = std::make_unique<TFace>();
    // An empty blue set, put in the list before the run as if by an earlier step of the caller.
    own->OpenWrite(clBlue);
    own->CloseWrite();
    faces.Add(std::move(own));
    TOpenVRMLReader reader;
    ASSERT_TRUE(reader.Execute("Group { children [ " + Tri(1, "0 0 1") + " ] }", faces, lines));
    ASSERT_EQ(faces.Count(), 2);
    EXPECT_EQ(dynamic_cast<TFace*>(faces[0])->ColorExt(), clBlue);
    // Blue is the dominant colour of the converted text, so the new set loses it. The caller's set
    // has the same colour but was there before the run and is left alone.
    EXPECT_EQ(dynamic_cast<TFace*>(faces[1])->ColorExt(), clNone);
    EXPECT_EQ(reader.Faces(), nullptr) << "the lists are forgotten after the run";
}

TEST(OpenVRMLReader, StreamsAndFiles) {
    TTempFolder dir;
    // Windows-1252 bytes in a comment and a text that ends right after its last brace.
    const std::string text =
        "#VRML V2.0 utf8\r\n# Ma\xdf\r\nGroup { children [ " + Tri(1, "1 0 0") + " ] }";
    WriteTextFile(dir / "a.wrl", text);
    TOpenBinaryList faces(false), lines(false);
    EXPECT_TRUE(TOpenVRMLReader().ExecuteFile(dir / "a.wrl", faces, lines));
    TMemoryStream ms(text);
    // The stream stands at its end, so a reader that started from the current position would get
    // no text at all.
    ms.SetPosition(ms.Size());
    EXPECT_TRUE(TOpenVRMLReader().Execute(ms, faces, lines)) << "read from the stream's start";
    // One set from the file and one from the stream: a run adds to the lists and does not clear
    // them.
    EXPECT_EQ(faces.Count(), 2);
    // A missing file is reported by the result and not by an exception.
    EXPECT_FALSE(TOpenVRMLReader().ExecuteFile(dir / "missing.wrl", faces, lines));
}

TEST(OpenVRMLReader, KernelSampleInVrml1ConvertsToNothing) {
    const std::string sample = "/usr/share/opencascade/data/vrml/face.vrml";
    if (!FileExists(sample)) {
        // The path belongs to an optional system package, so without it the test is skipped and
        // does not fail.
        GTEST_SKIP() << "the kernel's sample package (occt-misc) is not installed";
    }
    TTempFolder dir;
    ASSERT_TRUE(CopyFileToTarget(sample, dir / "face.vrml", false));
    TOpenBinaryList faces(false), lines(false);
    // VRML 1.0 content is no error: the run succeeds and both lists stay empty, which differs from
    // refused content, where the result is false.
    EXPECT_TRUE(TOpenVRMLReader().ExecuteFile(dir / "face.vrml", faces, lines));
    EXPECT_EQ(faces.Count(), 0);
    EXPECT_EQ(lines.Count(), 0);
}

TEST(OpenVRMLReader, KernelWrittenScrewGivesOneSetPerFace) {
    // tests/data/screw.wrl: the kernel package's screw.step written by the kernel's VRML
    // writer (bridge/tools/VrmlFromStep), which reported 10 faces and 430 triangles.
    TOpenBinaryList faces(false), lines(false);
    ASSERT_TRUE(TOpenVRMLReader().ExecuteFile(TestDataDir() + "/screw.wrl", faces, lines));
    // Has to hold before the loop, as the triangle total below is compared with the writer's count
    // for all ten faces.
    ASSERT_EQ(faces.Count(), 10);
    EXPECT_EQ(lines.Count(), 0);
    int triangles = 0;
    for (int i = 0; i < faces.Count(); ++i) {
        auto* f = dynamic_cast<TFace*>(faces[i]);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ColorExt(), clNone) << "one material: the owner's colour";
        // The file brings one normal for each point, and none may get lost on the way into the
        // record.
        EXPECT_EQ(f->NormalCount(), f->VectorCount()) << i;
        // Only the number returned is needed, so the function called for each triangle does
        // nothing.
        triangles += f->ForEachTriangle([](std::int32_t, std::int32_t, std::int32_t) {});
    }
    // The same total as the writer reported, so no triangle was dropped or counted twice.
    EXPECT_EQ(triangles, 430);
}
