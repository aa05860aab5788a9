// Tests of the VRML writer: golden texts of the header, groups, matrices, PROTOs, shared-point
// index sets and indexed sets, and its errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysIndexedVectors.h"
#include "SysVRMLWriter.h"

namespace {

// Lines joined with the writer's CR LF.
std::string Lines(std::initializer_list<const char*> L) {
    std::string r;
    for (const char* s : L) {
        r += s;
        // The last line gets its CR LF too, so an expected text matches only when the writer has
        // ended its last line.
        r += "\r\n";
    }
    return r;
}

class TVRMLWriterTest : public testing::Test {
protected:
    // Must stay declared before W: members are destroyed in reverse order, and the writer's
    // destructor may still write a note into this stream.
    TMemoryStream S;
    // Held by pointer so that a test can destroy the writer early, or replace it, and then read
    // what it left in S.
    std::unique_ptr<TSysVRML> W = std::make_unique<TSysVRML>(S, false);
    std::string Text() const { return S.DataString(); }
};

TEST_F(TVRMLWriterTest, HeaderDeclaresUtf8AndUmlautsStayUtf8) {
    W->WriteHeader();
    W->Comment("Höhe");
    EXPECT_EQ(Text(), Lines({"#VRML V2.0 utf8",
                             "NavigationInfo {type  [\"LOOKAT\", \"EXAMINE\", \"WALK\", \"FLY\" ] "
                             "headlight TRUE}",
                             "# H\xC3\xB6he"}));
    // Three lines are written and the count says 4: it is the number of the line to be written
    // next, starting at 1.
    EXPECT_EQ(W->LineNumber(), 4);
}

TEST_F(TVRMLWriterTest, IdentityMatrixIsOneTransformWithItsList) {
    W->OpenTransformMatrix(IdentityMatrix);
    // Opening a matrix opens the Transform and also its children list, which is then the current
    // group. The one closing call below ends both, so the count goes back to 0.
    EXPECT_EQ(W->CurrGroup(), vrmlTransformList);
    W->CloseTransformMatrix();
    EXPECT_EQ(Text(), Lines({"Transform {", "  translation 0 0 0", "  children [", "  ]", "}"}));
    EXPECT_EQ(W->OpenGroupCount(), 0);
}

TEST_F(TVRMLWriterTest, RotationAboutYIsOneStepGroup) {
    // The rotation goes into a Transform of its own, nested as the only child without list
    // brackets. The innermost step alone opens a list, which takes the content.
    W->OpenTransformMatrix(TCreateMatrix::RY90());
    W->Sphere(2.5);
    W->CloseTransformMatrix();
    EXPECT_EQ(Text(), Lines({"Transform {", "  translation 0 0 0", "  children Transform {",
                             "    rotation 0 1 0 1.57079633", "    children [",
                             "      Sphere { radius 2.5 }", "    ]", "  }", "}"}));
}

TEST_F(TVRMLWriterTest, ScaledRotatedMovedMatrixNestsScaleInnermost) {
    // The factors act from left to right: scale, turn, move. The point (1,0,0) becomes (2,0,0),
    // then (0,2,0), then (1,4,3). A VRML node applies to its children from the inside out, so the
    // scale has to be innermost and the translation outermost.
    TMatrix M = MultiplyMatrix(MultiplyMatrix(TCreateMatrix::SXYZ(2, 2, 2), TCreateMatrix::RZ90()),
                               TCreateMatrix::TXYZ(1, 2, 3));
    W->OpenTransformMatrix(M);
    W->CloseTransformMatrix();
    EXPECT_EQ(Text(), Lines({"Transform {", "  translation 1 2 3", "  children Transform {",
                             "    rotation 0 0 1 1.57079633", "    children Transform {",
                             "      scale 2 2 2", "      children [", "      ]", "    }", "  }",
                             "} # Transform"}));
}

TEST_F(TVRMLWriterTest, TwoPolygonsShareTheirCommonPoints) {
    // Wide enough to keep all indices and all points on one line each.
    W->SetMaxCharsOnLine(1000);
    W->SetColor(clRed);
    W->OpenCoords("IndexedFaceSet");
    W->AddCoords({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // An empty polygon leaves no trace, not even a -1 in the index list.
    W->AddCoords({});
    // The first two corners are already known as points 2 and 1, so only (1,1,0.5) is added, as
    // point 3. That gives "2 1 3 -1".
    W->AddCoords({{0, 1, 0}, {1, 0, 0}, {1, 1, 0.5}});
    W->CloseCoords();
    EXPECT_EQ(Text(),
              Lines({"Shape { appearance Appearance {material Material {diffuseColor 1 0 0 "
                     "shininess 0.5 transparency 0.0}} geometry IndexedFaceSet {",
                     "  coordIndex [ 0 1 2 -1, 2 1 3 -1 ]",
                     "  coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0.5 ] }", "}}"}));
}

TEST_F(TVRMLWriterTest, ShortLineLimitBreaksBeforeEveryPolygonAndPoint) {
    // With prototyping on, the head of the shape refers to the colour field of the surrounding
    // PROTO instead of writing a material. The line limit is left at the writer's default, which
    // is what breaks the lines here.
    W->SetUsePrototyping(true);
    W->OpenCoords("IndexedLineSet");
    W->AddCoords({{0, 0, 0}, {1, 0, 0}});
    W->AddCoords({{1, 0, 0}, {1, 1, 0}});
    W->CloseCoords();
    EXPECT_EQ(Text(),
              Lines({"ColoredShape { color IS color geometry IndexedLineSet {", "  coordIndex [",
                     "    0 1 -1,", "    1 2 -1 ]", "  coord Coordinate { point [", "    0 0 0,",
                     "    1 0 0,", "    1 1 0 ] }", "}}"}));
}

TEST_F(TVRMLWriterTest, SecondIndexSetWhileOneIsOpenIsRefused) {
    W->OpenCoords("IndexedFaceSet");
    // The refused call leaves the first set open and usable: it can still be closed, and only then
    // may the next one open.
    EXPECT_THROW(W->OpenCoords("IndexedFaceSet"), EVRML);
    W->CloseCoords();
    W->OpenCoords("IndexedLineSet");
    W->CloseCoords();
}

TEST_F(TVRMLWriterTest, LongGroupsAreLabelledWhenClosed) {
    // The count includes the opening and closing lines: 8 + 2 = 10 lines get no label, 9 + 2 = 11
    // do.
    for (int body : {8, 9}) {
        S.Clear();
        W = std::make_unique<TSysVRML>(S, false);
        W->OpenGroup(vrmlTransform, "");
        for (int i = 0; i < body; ++i) {
            W->Writeln("x");
        }
        W->CloseGroup();
        // Finds the last body line and skips its five characters, two blanks, the x and CR LF,
        // which leaves just the closing line.
        std::string last = Text().substr(Text().rfind("  x\r\n") + 5);
        EXPECT_EQ(last, body == 8 ? "}\r\n" : "} # Transform\r\n") << body << " lines";
    }
}

TEST(TVRMLStackEntryTest, ClosingTextFollowsTheOpenBrackets) {
    struct TCase {
        const char* Why;
        TVRMLGroup Group;
        const char* Open;
        const char* Close;
        const char* Name;
    } cases[] = {
        {"proto opens three", vrmlProtoTrans,
         "PROTO libX [field SFColor color 1 1 1] { Transform { children [", "]}}", "PROTO"},
        {"default text", vrmlTransformStep, "", "}", "children"},
        {"balanced inside", vrmlUnknown, "  DEF A {x [1] {y}", "}", "DEF"},
        {"no brackets", vrmlUnknown, "USE Macro1", "", "USE"},
    };
    for (const TCase& c : cases) {
        TSysVRMLStackEntry e(c.Group, c.Open, 3);
        // The closing text is made of the brackets still open, in reverse order. In the PROTO text
        // the field list closes itself, and "{", "{" and "[" remain, which gives "]}}".
        EXPECT_EQ(e.CloseSymbol(), c.Close) << c.Why;
        // The name is the first word of the opening text, without leading blanks.
        EXPECT_EQ(e.Name(), c.Name) << c.Why;
    }
}

TEST(TVRMLStackEntryTest, UnmatchedBracketsAreRefused) {
    // A closing bracket with nothing open, one of the wrong kind, and one of the wrong kind inside
    // an outer pair that would otherwise match.
    for (const char* open : {"a } b", "x [ }", "{ ] }"}) {
        try {
            TSysVRMLStackEntry e(vrmlUnknown, open, 1);
            ADD_FAILURE() << open;
        } catch (const EVRML& E) {
            EXPECT_EQ(E.Message(),
                      std::string("non matching brackets in expresssion \"") + open + "\"");
        }
    }
}

TEST_F(TVRMLWriterTest, GroupChecksNameTheKinds) {
    // A group opened by text alone has the kind vrmlUnknown, even if the text names a known node,
    // so calls that need a certain kind refuse it.
    W->OpenGroup("Group {");
    try {
        W->Translation(1, 2, 3, true);
        ADD_FAILURE();
    } catch (const EVRML& E) {
        EXPECT_EQ(E.Message(), "curr group is \"vrmlUnknown\", should be vrmlTransform");
    }
    // The check comes before any closing, so the group is still open for the CloseGroup that
    // follows.
    EXPECT_THROW(W->CloseTransformMatrix(), EVRML);
    W->CloseGroup();
    try {
        W->CloseGroup();
        ADD_FAILURE();
    } catch (const EVRML& E) {
        EXPECT_EQ(E.Message(), "no more open groups");
    }
    W->OpenGroup(vrmlTransform, "");
    W->Translation(1, 2, 3, true);
    W->Rotation(UnitX3D, 0.5, true);
    // The angle is given in degrees here and written in radians, 180 as 3.14159265, whereas
    // Rotation takes radians and writes 0.5 unchanged.
    W->ScaleOrientation(UnitZ3D, 180, true);
    W->CloseGroup();
    EXPECT_NE(Text().find("  translation 1 2 3\r\n  rotation 1 0 0 0.5\r\n"
                          "  scaleOrientation 0 0 1 3.14159265\r\n}\r\n"),
              std::string::npos);
}

TEST_F(TVRMLWriterTest, ProtoDefinitionAndCall) {
    TObject owner;
    W->Writeln("x");
    // Definition and calls turn the name into a valid identifier in the same way: "lib" in front,
    // and an underscore for the hyphen and the blank.
    W->OpenProto("a-b 1");
    W->CloseProto();
    W->SetColor(0x0080FF); // red 255, green 128
    W->CallProto("a-b 1", &owner);
    W->CallProto("a-b 1", &owner);
    W->CallProto("other", nullptr);
    EXPECT_EQ(Text(), Lines({"x", "",
                             "PROTO liba_b_1 [field SFColor color 1 1 1] { Transform { "
                             "children [",
                             "]}}", "liba_b_1 {color 1 0.5 0 }", "liba_b_1 {color 1 0.5 0 }",
                             "libother {color 1 0.5 0 }"}));
    // The two calls with the same name share one entry. The call without an owner is written to
    // the text but not entered in the list.
    ASSERT_EQ(W->ProtoList().size(), 1u);
    EXPECT_EQ(W->ProtoList().begin()->second, &owner);
}

TEST_F(TVRMLWriterTest, ColouredPrimitivesInBothForms) {
    W->SetColor(clBlue);
    W->AddColoredPrimitive("Sphere { radius %s }", {std::string("1.5")});
    W->SetUsePrototyping(true);
    W->AddColoredPrimitive("Box {}");
    // The cuboid writes its colour as numbers even with prototyping on, unlike the primitive
    // before it.
    W->Cuboid(1, 2, 3.25);
    EXPECT_EQ(Text(), Lines({"Shape { appearance Appearance {material Material {diffuseColor 0 0 1 "
                             "shininess 0.5 transparency 0.0}} geometry Sphere { radius 1.5 } }",
                             "ColoredShape { color IS color geometry Box {} }",
                             "Cuboid {size 1 2 3.25 color 0 0 1 }"}));
}

TEST_F(TVRMLWriterTest, CommentsAndBlocks) {
    W->Write("a");
    // The line begun by Write is still open, so the comment goes behind its text and ends it.
    W->Comment("b");
    W->Comment("");
    W->CommentBlock("", 0);
    W->Write("c");
    // Ends the open line "c" first and sets the block off with an empty line before and after it.
    W->CommentBlock("Title", 3);
    TStringList SL;
    SL.Add("l1");
    SL.Add("l2");
    W->WriteStrings(SL);
    EXPECT_EQ(Text(), Lines({"a # b", "c", "", "# -----", "# Title", "# -----", "", "l1", "l2"}));
}

TEST_F(TVRMLWriterTest, IndexedSetsWriteEveryEntryAndTheNormals) {
    TSysIndexedVectors V, N;
    for (TVector3D p : {TVector3D{0, 0, 0}, TVector3D{1, 0, 0}, TVector3D{0, 1, 0}}) {
        V.AddIndex(p);
        // The same normal three times is stored once, so its index list reads 0 0 0 while the
        // points count up 0 1 2. AddGroup then ends each list with -1.
        N.AddIndex(TVector3D{0, 0, 1});
    }
    V.AddGroup();
    N.AddGroup();
    W->Coords(true, V, &N, true);
    // A set without entries writes nothing at all; the expected text ends with the first shape.
    W->Coords(false, TSysIndexedVectors(), nullptr, false);
    // The coordinates are expected in the form that TSysIndexedVectors itself gives them, so this
    // test does not fix the number format.
    std::string k0 = TSysIndexedVectors::KeyText({0, 0, 0});
    std::string k1 = TSysIndexedVectors::KeyText({1, 0, 0});
    std::string k2 = TSysIndexedVectors::KeyText({0, 1, 0});
    std::string kn = TSysIndexedVectors::KeyText({0, 0, 1});
    std::string expected =
        "Shape { appearance Appearance {material Material {diffuseColor 0 0 0 shininess 0.5 "
        "transparency 0.0}} geometry IndexedFaceSet {\r\n"
        "  solid FALSE\r\n  creaseAngle 0.8\r\n  coordIndex [ 0 1 2 -1 ]\r\n"
        "  coord Coordinate { point [ " +
        k0 + ", " + k1 + ", " + k2 +
        " ] }\r\n  normalPerVertex TRUE\r\n  normalIndex [ 0 0 0 -1 ]\r\n"
        "  normal Normal { vector [ " +
        kn + " ] }\r\n}}\r\n";
    EXPECT_EQ(Text(), expected);
}

TEST_F(TVRMLWriterTest, FinishWithOpenGroupsNotesThemAndRaises) {
    W->OpenGroup("A {");
    W->Write("x");
    try {
        W->Finish();
        ADD_FAILURE();
    } catch (const EVRML& E) {
        EXPECT_EQ(E.Message(), "VRML.Destroy: 1 open lists remaining");
    }
    // The destructor runs before the text is compared, which shows that it does not repeat the
    // note Finish has already written.
    W.reset();
    EXPECT_EQ(Text(), Lines({"A {", "  x", "  # VRML.Destroy: 1 open lists remaining"}));
}

TEST_F(TVRMLWriterTest, DestructorWithOpenGroupsOnlyNotesThem) {
    W->OpenGroup("A {");
    W->OpenGroup("B {");
    // Finish raises in this state, but the destructor must not, since an exception leaving a
    // destructor ends the program. The note is therefore the only sign.
    EXPECT_NO_THROW(W.reset());
    EXPECT_EQ(Text(), Lines({"A {", "  B {", "    # VRML.Destroy: 2 open lists remaining"}));
}

TEST(TVRMLFileTest, SavedAtomicallyAndKeptOnFailure) {
    TTempFolder dir;
    std::string f = dir / "out.wrl";
    SaveVRMLToFile(f, false, [](TSysVRML& W) { W.WriteHeader(); });
    std::string first = ReadTextFile(f);
    EXPECT_EQ(first.rfind("#VRML V2.0 utf8\r\n", 0), 0u);
    // The callback itself succeeds; the error comes from the group left open at the end. The file
    // from the first call must still be there unchanged.
    EXPECT_THROW(SaveVRMLToFile(f, false, [](TSysVRML& W) { W.OpenGroup("A {"); }), EVRML);
    EXPECT_EQ(ReadTextFile(f), first);
    // Here the callback fails, and for a name that did not exist before, so no file may appear,
    // not even an empty one.
    EXPECT_THROW(SaveVRMLToFile(dir / "new.wrl", false, [](TSysVRML& W) { throw EVRML("stop"); }),
                 EVRML);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.wrl"));
}

} // namespace
