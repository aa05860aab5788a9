// Tests of the VRML reader: transforms, node types, materials and colour areas, DEF and USE,
// error recovery and the end of the text.
#include <gtest/gtest.h>

#include "SysVRMLReader.h"

namespace {

// What a handler copies out of a delivered set.
struct TSetCopy {
    std::string Name;
    TColor Color;
    // Mapped while the handler runs, with the transform that the set carries at its delivery.
    std::vector<TVector3D> Points; // transformed into the root frame
    std::vector<TVector3D> Normals;
    // Holds FTriaFans for a face set and FPolygons for a line set; in both, -1 ends a run of point
    // indices.
    TVRMLIntList Index;
    TVRMLIntList ColorIndex;
    TVRMLColorList Colors;
    TVRMLIndexedFaceSet::TColorMode ColorMode = TVRMLIndexedFaceSet::cmNone;
};

struct TParse {
    // The result of Execute. When Execute throws, the whole TParse is lost with the exception, so
    // tests of fatal errors look at the exception alone.
    bool Ok = false;
    std::vector<TSetCopy> Faces, Lines;
    std::string Log;
};

std::vector<TVector3D> Transformed(const TVRMLIndexedSet& S, const TVRMLVector3DList& P) {
    std::vector<TVector3D> r;
    for (const auto& p : P) {
        r.push_back(S.TM().Transform(p));
    }
    return r;
}

// Runs Text through a scanner of the caller, who can look at its state afterwards, such as
// MatDict. The handlers refer to the local r and stay installed after the return, so a later run
// of the same scanner has to go through Parse again, which replaces them.
TParse Parse(TVRMLSyntaxScanner& S, const std::string& Text) {
    TParse r;
    S.OnIndexedFaceSet = [&](TVRMLIndexedFaceSet& F) {
        r.Faces.push_back({F.Name(), F.Color(), Transformed(F, F.FPoints), F.FNormals, F.FTriaFans,
                           F.FColorIndex, F.FColors, F.FColorMode});
    };
    S.OnIndexedLineSet = [&](TVRMLIndexedLineSet& L) {
        // The values go by position in TSetCopy. The empty braces stand for Normals, ColorIndex
        // and Colors, which a line set does not fill, so a new field in TSetCopy has to be fitted
        // in here and in the face handler.
        r.Lines.push_back({L.Name(),
                           L.Color(),
                           Transformed(L, L.FPoints),
                           {},
                           L.FPolygons,
                           {},
                           {},
                           TVRMLIndexedFaceSet::cmNone});
    };
    TMemoryStream log;
    S.SetLog(&log);
    S.SetText(Text);
    try {
        r.Ok = S.Execute();
    } catch (...) {
        // The log is a local stream and the scanner may outlive this call, so it is detached on
        // the way out by exception as well.
        S.ClrLog();
        throw;
    }
    S.ClrLog();
    r.Log = log.DataString();
    return r;
}

// Uses a new scanner for each text, so DEF names and materials of one call cannot reach the next.
TParse Parse(const std::string& Text) {
    TVRMLSyntaxScanner s;
    return Parse(s, Text);
}

// A shape with one triangle face set; Appearance is put in front of the geometry.
std::string Tri(const std::string& Appearance = "", const std::string& Extra = "") {
    // The triangle has two legs of length 1 and so an area of 0.5. Extra lands inside the
    // IndexedFaceSet, behind coordIndex, and can therefore add colours, normals or flags.
    return "Shape { " + Appearance +
           " geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
           "coordIndex [ 0, 1, 2, -1 ] " +
           Extra + " } }\n";
}

// A line set whose only polygon names point 0. That is enough to see where the transforms in force
// take a point.
std::string Line(const std::string& Point) {
    return "Shape { geometry IndexedLineSet { coord Coordinate { point [ " + Point +
           " ] } coordIndex [ 0 -1 ] } }";
}

std::string Material(const std::string& Fields) {
    return "appearance Appearance { material Material { " + Fields + " } }";
}

// Compares with a tolerance, since a rotation by a decimal value of pi/2 leaves tiny remainders
// where exact arithmetic would give 0.
bool Near(const TVector3D& A, const TVector3D& B) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(A[i] - B[i]) > 1e-9) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(VRMLReader, TransformFieldsApplyInReverseOrder) {
    const std::string rotFirst = "Transform { rotation 0 0 1 1.5707963267948966 translation 10 0 0 "
                                 "children [ " +
                                 Line("1 0 0") + " ] }";
    const std::string transFirst = "Transform { translation 10 0 0 rotation 0 0 1 "
                                   "1.5707963267948966 children [ " +
                                   Line("1 0 0") + " ] }";
    // Worked through for the point (1,0,0): in a, the translation gives (11,0,0) and the quarter
    // turn about Z then (0,11,0). In b, the turn gives (0,1,0) first and the translation then
    // (10,1,0).
    TParse a = Parse(rotFirst);
    TParse b = Parse(transFirst);
    ASSERT_EQ(a.Lines.size(), 1u);
    ASSERT_EQ(b.Lines.size(), 1u);
    // The field read last acts first on the points.
    EXPECT_TRUE(Near(a.Lines[0].Points[0], {0, 11, 0}));
    EXPECT_TRUE(Near(b.Lines[0].Points[0], {10, 1, 0}));
    // Nested transforms; scale; the transform ends with its node.
    TParse c = Parse("Transform { translation 0 0 5 children Transform { scale 2 2 2 children [ " +
                     Line("1 1 1") + " ] } } Transform { children [ " + Line("1 1 1") + " ] }");
    ASSERT_EQ(c.Lines.size(), 2u);
    // The inner scale makes (2,2,2) of (1,1,1), then the outer translation adds 5 to Z.
    EXPECT_TRUE(Near(c.Lines[0].Points[0], {2, 2, 7}));
    // The second Transform stands beside the first and has no fields of its own, so an unchanged
    // point shows that neither scale nor translation is left over.
    EXPECT_TRUE(Near(c.Lines[1].Points[0], {1, 1, 1}));
}

TEST(VRMLReader, NodeTypesInCapitalsAreRecognised) {
    TParse r = Parse("#VRML V2.0 utf8\nGroup { children [ " +
                     Tri(Material("diffuseColor 0 1 0"),
                         "normal Normal { vector [ 0 0 2 ] } color Color { color [ 1 0 0 ] } "
                         "colorPerVertex FALSE normalPerVertex TRUE solid FALSE") +
                     " ] }");
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Faces.size(), 1u);
    const TSetCopy& f = r.Faces[0];
    EXPECT_EQ(f.Color, clLime);
    EXPECT_EQ(f.Normals, (std::vector<TVector3D>{{0, 0, 1}})); // normalised
    EXPECT_EQ(f.Colors, (TVRMLColorList{clRed}));
    // The input gives no colorIndex; colorPerVertex FALSE alone selects one colour per triangle.
    EXPECT_EQ(f.ColorMode, TVRMLIndexedFaceSet::cmPerTriangle);
    EXPECT_EQ(f.Index, (TVRMLIntList{0, 1, 2, -1}));
}

namespace {
struct TMaterialCase {
    const char* Why;
    std::string Fields;
    // Red is in the lowest byte. For "0.5 2 -1", red is 0.5 * 256 = 128 = 0x80, green is 512
    // limited to 0xFF and blue is limited to 0, which makes 0x00FF80.
    TColor Color;
};
} // namespace

TEST(VRMLReader, MaterialColours) {
    const TMaterialCase cases[] = {
        {"diffuse colour", "diffuseColor 0 0 1", clBlue},
        {"emissive colour", "ambientIntensity 0.2 emissiveColor 1 1 0", clYellow},
        {"the first colour field wins", "diffuseColor 1 0 0 emissiveColor 0 0 1", clRed},
        {"only specularColor gives red", "specularColor 0 0 1 shininess 0.5", clRed},
        {"channels are rounded from v * 256 and limited", "diffuseColor 0.5 2 -1", 0x00FF80},
        {"channels beyond any range", "diffuseColor 1e300 -1e300 0.5", 0x8000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TParse r = Parse("Group { children [ " + Tri(Material(c.Fields)) + " ] }");
        // An assertion that ends the test, because the next line reads Faces[0].
        ASSERT_EQ(r.Faces.size(), 1u);
        EXPECT_EQ(r.Faces[0].Color, c.Color);
    }
}

TEST(VRMLReader, ShapesWithoutAppearanceKeepTheCurrentMaterial) {
    TParse r =
        Parse("Group { children [ " + Tri() + Tri(Material("diffuseColor 1 0 0")) + Tri() + " ] }");
    // The first shape comes before any material and is black. The third has no appearance either
    // but follows a red shape, so it is red: the material outlives the shape that set it.
    ASSERT_EQ(r.Faces.size(), 3u);
    EXPECT_EQ(r.Faces[0].Color, clBlack);
    EXPECT_EQ(r.Faces[1].Color, clRed);
    EXPECT_EQ(r.Faces[2].Color, clRed);
}

TEST(VRMLReader, NamedAppearancesAndMaterials) {
    // The form the kernel's own VRML writer uses: a DEF appearance, later USE'd.
    TParse r = Parse("Group { children [ " +
                     Tri("appearance DEF App1 Appearance { material Material { diffuseColor 0 0 1 "
                         "} }") +
                     Tri(Material("diffuseColor 1 0 0")) + Tri("appearance USE App1") +
                     Tri("appearance Appearance { material DEF Green Material { diffuseColor 0 1 "
                         "0 } }") +
                     Tri(Material("diffuseColor 1 0 0")) +
                     Tri("appearance Appearance { material USE Green }") + " ] }");
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Faces.size(), 6u);
    // A red shape stands before each USE. Without it, blue or lime could simply be the material
    // still current, and the test would not show that USE looks up the name.
    const TColor expected[] = {clBlue, clRed, clBlue, clLime, clRed, clLime};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.Faces[i].Color, expected[i]) << i;
    }
    // An unknown name is not skipped like a grammar error: the exception leaves Execute and passes
    // through Parse.
    EXPECT_THROW(Parse("Group { children [ " + Tri("appearance USE Nope") + " ] }"), ESyntaxError);
}

TEST(VRMLReader, PerFaceColourAreasDecideTheDefault) {
    // Three faces A, B, A: A covers 2 * 0.5, B covers 2.
    const std::string set =
        "Group { children [ Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, "
        "1 0 0, 0 1 0, 2 0 0, 0 2 0 ] } coordIndex [ 0 1 2 -1 0 3 4 -1 0 1 2 -1 ] color Color { "
        "color [ 1 0 0, 0 0 1 ] } colorIndex [ 0 1 0 ] colorPerVertex FALSE } } ] }";
    TVRMLSyntaxScanner s;
    TParse r = Parse(s, set);
    ASSERT_EQ(r.Faces.size(), 1u);
    auto& dict = s.MatDict();
    auto* red = dict.Find(TVRMLSyntaxScanner::TMaterial::TDict::KeyOf("", clRed));
    auto* blue = dict.Find(TVRMLSyntaxScanner::TMaterial::TDict::KeyOf("", clBlue));
    ASSERT_TRUE(red && blue);
    // Colour index 0 is used by the first and third face, each with legs of length 1, so red
    // collects 0.5 + 0.5. Blue has one face with legs of length 2, which gives 2 * 2 / 2 = 2.
    EXPECT_DOUBLE_EQ(red->Area(), 1.0);
    EXPECT_DOUBLE_EQ(blue->Area(), 2.0);
    EXPECT_EQ(dict.Def()->Color(), clBlack); // the first material until asked
    // The areas are collected during the parse, but the default changes only with this call: blue
    // with 2.0 wins over red with 1.0.
    ASSERT_TRUE(dict.TryAssignDefColor());
    EXPECT_EQ(dict.Def(), blue);
    // The material current before the set is current again after it.
    EXPECT_EQ(dict.Curr()->Color(), clBlack);
    EXPECT_EQ(TVRMLSyntaxScanner::TMaterial::TDict::KeyOf("", clRed), "rgb=clRed");
}

TEST(VRMLReader, DefAndUseOfCoordinatesAndGroups) {
    TVRMLSyntaxScanner s;
    TParse r = Parse(
        s, "Transform { children [ DEF G Group { children [ Shape { geometry IndexedFaceSet { "
           "coord DEF Pts Coordinate { point [ 1 0 0, 0 1 0, 0 0 1 ] } coordIndex [ 0 1 2 -1 ] } "
           "} ] } ] }\n"
           "Transform { translation 5 0 0 children [ USE G ] }\n"
           "Transform { children [ Shape { geometry IndexedLineSet { coord USE Pts coordIndex [ "
           "0 1 -1 ] } } ] }\n");
    ASSERT_TRUE(r.Ok);
    // The text has one IndexedFaceSet, delivered once where the group is defined and once more for
    // USE G.
    ASSERT_EQ(r.Faces.size(), 2u);
    // The name of the set is built from the DEF name of the group around it.
    EXPECT_EQ(r.Faces[0].Name, "G-Face-001");
    EXPECT_TRUE(Near(r.Faces[0].Points[0], {1, 0, 0}));
    EXPECT_TRUE(Near(r.Faces[1].Points[0], {6, 0, 0})); // the transform at the USE
    ASSERT_EQ(r.Lines.size(), 1u);
    // The index list names points 0 and 1 only, yet all three points of Pts arrive: USE takes over
    // the whole list, not just the points in use.
    EXPECT_EQ(r.Lines[0].Points.size(), 3u);

    struct TFail {
        const char* Why;
        std::string Text;
        const char* Message;
    };
    const TFail fails[] = {
        {"USE of an undefined group", "Transform { children [ USE Nope ] }",
         "undefined USE \"Nope\""},
        {"a group defined twice", "Transform { children [ DEF A Group { } DEF A Group { } ] }",
         "Multiple DEF \"A\""},
        {"undefined coordinates",
         "Group { children [ Shape { geometry IndexedFaceSet { coord USE "
         "X } } ] }",
         "undefined GlobalPoints \"X\""},
        {"coordinates defined twice",
         "Group { children [ Shape { geometry IndexedLineSet { coord DEF P Coordinate { point [ 0 "
         "0 0 ] } } } Shape { geometry IndexedLineSet { coord DEF P Coordinate { point [ 0 0 0 ] "
         "} } } ] }",
         "Multiple DEF \"P\""},
    };
    // Each text gets its own scanner, so a "Multiple DEF" can only come from two definitions
    // within the same text. ADD_FAILURE does not end the test, so the remaining cases still run.
    for (const auto& f : fails) {
        SCOPED_TRACE(f.Why);
        try {
            Parse(f.Text);
            ADD_FAILURE() << "no error";
        } catch (const ESyntaxError& e) {
            EXPECT_STREQ(e.what(), f.Message);
        }
    }
}

TEST(VRMLReader, SwitchReadsItsGroupsAndGoesOn) {
    TParse r = Parse("Transform { children [ Switch { whichChoice -1 choice [ Group { children [ " +
                     Line("1 0 0") + " ] } Transform { children [ " + Line("2 0 0") + " ] } ] } " +
                     Line("3 0 0") + " ] }");
    // Of the choice list, the line in the Group is delivered, although whichChoice is -1, and the
    // one in the Transform is not. The line with X = 3 stands behind the Switch and shows that the
    // children after it are still read.
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(r.Lines[0].Points[0][0], 1);
    EXPECT_EQ(r.Lines[1].Points[0][0], 3);
}

TEST(VRMLReader, GrammarErrorsAreLoggedAndSkipped) {
    // "Mesh-1" is a name and a number: the child fails, the parse goes on.
    TParse r = Parse("Group { children [ DEF Mesh-1 Shape { } ] }\nGroup { children [ " +
                     Line("1 0 0") + " ] }");
    // An error in the grammar leaves only a log entry; Execute still reports success.
    EXPECT_TRUE(r.Ok);
    EXPECT_NE(r.Log.find("ScanChild: unerlaubtes Symbol cIntValue gefunden (\"-1\")"),
              std::string::npos)
        << r.Log;
    EXPECT_EQ(r.Lines.size(), 1u);
    // A one-of-set error names the set.
    TParse s = Parse("Group { children [ Shape { geometry IndexedLineSet { bogus 1 } } ] }");
    // The message lists the whole set of allowed symbols and has a bare carriage return before
    // "erwartet", which the search text must repeat.
    EXPECT_NE(s.Log.find("ScanIndexedLineSet: eins der Symbole aus [cBraceClose, cCoord, "
                         "cCoordIndex]\rerwartet, aber cName (\"bogus\") gefunden"),
              std::string::npos)
        << s.Log;
}

TEST(VRMLReader, CommentsAndStrings) {
    TParse r = Parse("#VRML V2.0 utf8\nWorldInfo { title \"a # b\" }\nTransform { children [ "
                     "Shape { geometry IndexedLineSet { coord Coordinate { point [ 1 2 3 # one\n"
                     " 4 5 6 ] } coordIndex [ 0 1 -1 ] } } ] }");
    ASSERT_EQ(r.Lines.size(), 1u);
    // Two points mean that the comment ended at its line break, between the two triples. The #
    // within the title must not start a comment either, or the rest of that line would be lost.
    EXPECT_EQ(r.Lines[0].Points.size(), 2u);
}

namespace {
struct TVrmlEndCase {
    const char* Why;
    std::string Text;
    int Lines;
};
} // namespace

TEST(VRMLReader, TheEndOfTheTextEndsTheParse) {
    // A complete group with one line set. The later cases add an unfinished tail to it, so the
    // count of 1 shows that what was read before the end is kept.
    const std::string g = "Group { children [ " + Line("1 0 0") + " ] }";
    const TVrmlEndCase cases[] = {
        {"empty text", "", 0},
        {"only blanks", "a ", 0},
        {"ending right after the last brace", g, 1},
        {"ending with a line break", g + "\r\n", 1},
        {"ending inside a node", g + " Group { children [ Shape { geometry", 1},
        {"ending inside a skipped block", g + "\nWorldInfo { info [ \"x\"", 1},
        {"ending inside a string", g + "\nWorldInfo { title \"abc", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TParse r = Parse(c.Text);
        // Running out of text is a normal end at any depth, even within a string, and not an
        // error.
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(static_cast<int>(r.Lines.size()), c.Lines);
    }
}

TEST(VRMLReader, DeepNestingIsRefused) {
    std::string nodes, blocks;
    // Neither text is ever closed; 300 openings are enough to pass the limit of 256. The first
    // nests nodes, the second bare braces, so both ways of going deeper are held to the limit.
    for (int i = 0; i < 300; ++i) {
        nodes += "Transform { children [ ";
        blocks += "{ ";
    }
    for (const std::string& text : {nodes, blocks}) {
        try {
            Parse(text);
            ADD_FAILURE() << "no error";
        } catch (const ESyntaxError& e) {
            EXPECT_STREQ(e.what(), "Verschachtelung tiefer als 256 Ebenen");
        }
    }
    // Within the limit all is read.
    std::string ok;
    for (int i = 0; i < 100; ++i) {
        ok += "Transform { translation 1 0 0 children [ ";
    }
    ok += Line("0 0 0");
    for (int i = 0; i < 100; ++i) {
        ok += " ] }";
    }
    TParse r = Parse(ok);
    ASSERT_EQ(r.Lines.size(), 1u);
    // Each of the 100 levels moves the point by 1 in X, so 100 proves that no level was dropped.
    EXPECT_EQ(r.Lines[0].Points[0][0], 100);
}

TEST(VRMLReader, BrokenIndicesNeverFail) {
    // Indices beyond the points and colour indices beyond the colours are passed over.
    TVRMLSyntaxScanner s;
    TParse r = Parse(s, "Group { children [ Shape { geometry IndexedFaceSet { coord Coordinate { "
                        "point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 7 -1 0 1 2 ] color "
                        "Color { color [ 1 0 0 ] } colorIndex [ 5 0 ] colorPerVertex FALSE } } ] "
                        "}");
    ASSERT_EQ(r.Faces.size(), 1u);
    // The key is written out here; it is the text that KeyOf gives for clRed in the colour area
    // test.
    auto* red = s.MatDict().Find("rgb=clRed");
    ASSERT_NE(red, nullptr);
    // Only the second face counts. The first has point index 7 and colour index 5, both out of
    // range; the second has valid points, colour 0 and area 0.5, and counts although its closing
    // -1 is missing.
    EXPECT_DOUBLE_EQ(red->Area(), 0.5);
}

TEST(VRMLReader, TraceLogNamesTheItems) {
    TParse r = Parse("Group { children [ ] }");
    EXPECT_NE(r.Log.find("cGroup=\"Group\"\r\n"), std::string::npos) << r.Log;
    // The two blanks in front show that an item inside a node is indented. The search is for a
    // part of the text, so deeper indentation would pass as well.
    EXPECT_NE(r.Log.find("  cChildren=\"children\"\r\n"), std::string::npos) << r.Log;
}
