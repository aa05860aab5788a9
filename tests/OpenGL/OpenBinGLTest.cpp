// The glx API: recorded bytes, direct drawing on the trace kernel, the player and the dump.
#include <gtest/gtest.h>

#include "GlxTestSupport.h"
#include "OpenBinData.h"
#include "OpenUtils.h"
#include "RtlClasses.h"
#include "SysStream.h"

namespace {
using TGlxRecording = TGlxTest;
using TGlxDirect = TGlxTest;
using TGlxPlayer = TGlxTest;

// Calls is recorded into a fresh record and compared with Bytes, the complete record as hex text;
// Why is printed when they differ.
struct TGoldenCase {
    const char* Why;
    std::function<void()> Calls;
    const char* Bytes;
};

TEST_F(TGlxRecording, GoldenBytes) {
    const TGoldenCase cases[] = {
        {"mode as one byte", [] { glxBegin(GLPrim::Triangles); }, "01 04"},
        {"fraction, small whole number, whole number above 100", [] { glxVertex3f(0.5f, -2, 150); },
         "03 7C 00 02 FE 7B 31"},
        {"text with 8-bit length", [] { glxComment("abc"); }, "18 74 03 61 62 63"},
        {"name as low and high half", [] { glxPushName(0x12345678); },
         "0D 74 00 E0 59 01 7D 00 D0 48"},
        {"repeated relative colour written once",
         [] {
             // The colour filter compares with the last relative colour written to the record, so
             // the second call adds no bytes.
             glxSetColorRel(20);
             glxSetColorRel(20);
         },
         "12 14"},
        {"an absolute colour in between lets the second through",
         [] {
             glxSetColorRel(20);
             // An absolute colour makes the remembered relative value void, since it sets a new
             // base that the next relative call must act on.
             glxSetColorAbs(3);
             glxSetColorRel(20);
         },
         "12 14 11 03 12 14"},
        {"face direction -1 as FF", [] { glxRechteck(0, 0, 1, 1, -1); }, "2B 00 00 01 01 FF"},
        {"caption written when it changes",
         [] {
             glxSetText("A");
             glxSetText("A");
             // Clearing is an instruction of its own and also forgets the remembered caption, so
             // the same "A" has to be written again.
             glxClearText();
             glxSetText("A");
         },
         "1B 74 01 41 1F 1B 74 01 41"},
        {"whole numbers 100 and 101",
         [] {
             glxCallMacro(100);
             // 100 still fits into one byte. From 101 on a tag precedes a byte counted from 101,
             // so 101 itself is written as 7B 00.
             glxCallMacro(101);
         },
         "16 64 16 7B 00"},
        {"a negative macro index writes nothing", [] { glxCallMacro(-1); }, ""},
        {"a shape is one instruction", [] { glxQuaderMassivFacesNormal(2, 3, 4); }, "4A 02 03 04"},
    };
    for (const TGoldenCase& c : cases) {
        // Every case gets a new record and with it an empty filter: the second colour case starts
        // with 12 14 again, although the case before ended on the same colour.
        EXPECT_EQ(RecordedHex(c.Calls), c.Bytes) << c.Why;
    }
    EXPECT_TRUE(K.Lines.empty()) << "recorded calls are not drawn";
}

// While a is recording, neither a second record nor a free colour is accepted. Both refusals leave
// the recording of a intact, so it can still be ended, but only once.
TEST_F(TGlxRecording, ModesDoNotNest) {
    TOpenBinaryDirect a, b;
    a.CompileBegin();
    EXPECT_THROW(b.CompileBegin(), EAssertionFailed);
    EXPECT_THROW(glxSetColorRGB(1, 0, 0), EAssertionFailed) << "a free colour cannot be recorded";
    a.CompileEnd();
    EXPECT_THROW(a.CompileEnd(), EAssertionFailed);
}

// The wireframe switch acts when something is drawn and not when it is recorded: the direct call
// becomes GL_LINE_LOOP (2), while the record keeps GL_POLYGON (9) and can be replayed in either
// mode.
TEST_F(TGlxDirect, WireframePolygonDrawsLoopButRecordsPolygon) {
    SetGlxWireframe(true);
    glxBegin(GLPrim::Polygon);
    EXPECT_EQ(K.Text(), "glBegin(2)");
    EXPECT_EQ(RecordedHex([] { glxBegin(GLPrim::Polygon); }), "01 09");
}

// A width of 0 is not passed on; it selects a dotted line of width 1.
TEST_F(TGlxDirect, LineWidthZeroIsDotted) {
    glxLineWidth(0);
    glxLineWidth(2.5f);
    EXPECT_EQ(K.Text(), "glxSetLineParams(1,lmDotted)\nglxSetLineParams(2.5,lmSolid)");
}

TEST_F(TGlxDirect, ColourAttributeStackHoldsEight) {
    K.GlobalAmbient = 7;
    for (int i = 0; i < 8; ++i) {
        // Pushes the ambient values 0, 0.1 up to 0.7, which fills all eight places.
        glxPushColorAttributes(0.1 * i, 0.5);
    }
    EXPECT_THROW(glxPushColorAttributes(1, 1), EAssertionFailed);
    // The refused ninth push must not change the colours, so the value of the eighth is still in
    // force.
    EXPECT_EQ(K.GlobalAmbient, 179); // 0.7 * 255 rounded
    for (int i = 0; i < 8; ++i) {
        glxPopColorAttributes();
    }
    // Unwinding all eight levels brings back the ambient value set before the first push.
    EXPECT_EQ(K.GlobalAmbient, 7);
    EXPECT_THROW(glxPopColorAttributes(), EAssertionFailed);
}

TEST_F(TGlxDirect, ScaledLabelLimits) {
    struct {
        double Scale;
        const char* Drawn;
    } rows[] = {{6, "glxDrawText2D(1,2,3,\"Ab cd\")"},
                {5, "glxDrawText2D(1,2,3,\"Ab\")"}, // exactly the full limit: first word
                {2, ""}};                           // exactly the short limit: nothing
    for (const auto& r : rows) {
        K.Clear();
        SetViewScale(K, r.Scale);
        // The last two arguments are the limits, and both are exclusive: the full text needs a
        // scale above 5, its first word one above 2. At exactly 5 only "Ab" is drawn, at exactly 2
        // nothing.
        glxScaledLabel(1, 2, 3, "Ab cd", 2, 5);
        EXPECT_EQ(K.Text(), r.Drawn) << r.Scale;
    }
}

TEST_F(TGlxDirect, SavedColourKeepsItsBrightness) {
    glxWriteColorTable(5, 0.5f, 0.5f, 0.5f);
    glxSetColorAbs(5);
    glxSetColorRel(30);
    // Saves the table index together with the brightness. The change to entry 16 in between would
    // otherwise leave the index at 16 and lose the 30.
    glxSaveColor();
    glxSetColorAbs(16);
    glxRestoreColor();
    EXPECT_EQ(GlxCurrentColorIndex(), 5);
    EXPECT_FLOAT_EQ(GlxCurrentRelValue(), 30);
    EXPECT_FALSE(CurrentBaseColor().IsAssigned());
}

TEST_F(TGlxDirect, ColourTableQueries) {
    // Components are limited to the range 0 to 1, so 2 is stored as 1 and -1 as 0.
    glxWriteColorTable(3, 2, -1, 0.5f);
    // Entry 64 lies beyond the table: writing it has no effect and does not raise, and reading it
    // gives GlxNoColor.
    glxWriteColorTable(64, 1, 1, 1);
    float r, g, b;
    glxReadColorTable(3, r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(glxTableColor(64), GlxNoColor);
    EXPECT_THROW(glxSetColorValue(0x2000000), EAssertionFailed);
    K.Clear();
    glxSetColorRGB(1, 0, 0);
    EXPECT_EQ(K.Text(), "glxSetColor4(1,0,0,0)") << "no brightness change";
}

TEST_F(TGlxDirect, PickNames) {
    glxPushGroupName(ngFace, 5);
    // OpenGL names have 32 bits, so the 64-bit object number is pushed in two parts, high half
    // first, after the name made from the second argument. glxPopObjectName() has to take off all
    // three; the group name stays on the stack.
    glxPushObjectName(0x0000000100000002ull, 3);
    glxPopObjectName();
    EXPECT_EQ(K.Text(), "glPushName(87)\nglPushName(56)\nglPushName(1)\nglPushName(2)\n"
                        "glPopName()\nglPopName()\nglPopName()");
    // Both calls must be refused: the first because the number is too large, the second because
    // ngAppl is not accepted as a group.
    EXPECT_THROW(glxPushGroupName(ngEdge, 0x1000000), EAssertionFailed);
    EXPECT_THROW(glxPushGroupName(ngAppl, 1), EAssertionFailed);
}

TEST_F(TGlxDirect, PushPosDirTurnsZOntoDirection) {
    glxPushPosDir({1, 2, 3}, {0, 0, 1});
    // Opposite to Z the cross product that would give the rotation axis is zero, so a fixed axis
    // is needed: half a turn about X.
    glxPushPosDir({0, 0, 0}, {0, 0, -1});
    EXPECT_EQ(K.Text(), "glPushMatrix()\nglTranslatef(1,2,3)\nglRotatef(0,1,0,0)\n"
                        "glPushMatrix()\nglTranslatef(0,0,0)\nglRotatef(-180,1,0,0)");
}

TEST_F(TGlxDirect, TextFrameWithScaleZeroOnlyPushes) {
    // The matrix is still pushed although nothing is transformed, so the matching pop stays
    // balanced.
    glxPushTextParams(1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(K.Text(), "glPushMatrix()");
}

TEST_F(TGlxDirect, CallLibDrawsNothing) {
    glxCallLib(3);
    EXPECT_TRUE(K.Lines.empty());
}

// Each shape, recorded and replayed, draws what it draws directly.
TEST_F(TGlxPlayer, ShapesReplayAsDrawnDirectly) {
    const std::pair<const char*, std::function<void()>> shapes[] = {
        {"BohrungsSegment", [] { glxBohrungsSegment(); }},
        {"BohrungsWandInnen", [] { glxBohrungsWandInnen(); }},
        {"BohrungsWandAussen", [] { glxBohrungsWandAussen(); }},
        {"BohrungsWand3D", [] { glxBohrungsWand3D(); }},
        {"BohrungsDeckel", [] { glxBohrungsDeckel(); }},
        {"BohrungsKreuz3D", [] { glxBohrungsKreuz3D(); }},
        {"BohrungsKante2D", [] { glxBohrungsKante2D(); }},
        {"BohrungsKante3D", [] { glxBohrungsKante3D(); }},
        {"ORahmen", [] { glxORahmen(3, 2, 0.25f, 1); }},
        {"ORahmen outline", [] { glxORahmen(3, 2, 0.25f, 0); }},
        {"LRahmen", [] { glxLRahmen(3, 2, 0.25f, -1); }},
        {"URahmen", [] { glxURahmen(3, 2, 1, 0.25f, 0); }},
        {"Rechteck", [] { glxRechteck(0.1f, 0.2f, 1.5f, 2.5f, 1); }},
        {"Kreis", [] { glxKreis(1.5f, 1, 2, 3, 0); }},
        {"Kreuz", [] { glxKreuz(0.5f, 1, 2, 3); }},
        {"CubeFaces", [] { glxCubeFaces(); }},
        {"CubeEdges", [] { glxCubeEdges(); }},
        {"CubeFacesOpenOuter", [] { glxCubeFacesOpenOuter(); }},
        {"CubeFacesOpenInner", [] { glxCubeFacesOpenInner(); }},
        {"CubeEdgesInner", [] { glxCubeEdgesInner(); }},
        {"ChamferedCube", [] { glxChamferedCube(3, 2, 1, 0.25, 0, 0.5, 0.125); }},
        {"DeltaFaces", [] { glxDeltaFaces(0.5); }},
        {"DeltaEdges", [] { glxDeltaEdges(0.5); }},
        {"QuaderMassivFacesDetailed", [] { glxQuaderMassivFacesDetailed(2, 1, 1); }},
        {"QuaderMassivEdgesDetailed", [] { glxQuaderMassivEdgesDetailed(1, 2, 1); }},
        {"QuaderMassivFacesNormal", [] { glxQuaderMassivFacesNormal(2, 3, 4); }},
        {"QuaderMassivEdgesNormal", [] { glxQuaderMassivEdgesNormal(2, 3, 4); }},
        {"QuaderLightFacesDetailed", [] { glxQuaderLightFacesDetailed(2, 1, 2); }},
        {"QuaderLightEdgesDetailed", [] { glxQuaderLightEdgesDetailed(2, 3, 4); }},
        {"QuaderLightFacesNormal", [] { glxQuaderLightFacesNormal(2, 3, 4); }},
        {"QuaderLightEdgesNormal", [] { glxQuaderLightEdgesNormal(2, 3, 4); }},
        {"QuaderOpenFacesDetailed U", [] { glxQuaderOpenFacesDetailed(2, 3, 1, 2); }},
        {"QuaderOpenFacesDetailed L", [] { glxQuaderOpenFacesDetailed(2, 3, 0, 2); }},
        {"QuaderOpenEdgesDetailed", [] { glxQuaderOpenEdgesDetailed(2, 3, 1, 2); }},
        {"QuaderOpenFacesNormal U", [] { glxQuaderOpenFacesNormal(2, 3, 1, 2); }},
        {"QuaderOpenFacesNormal L", [] { glxQuaderOpenFacesNormal(2, 3, 0, 2); }},
        {"QuaderOpenEdgesNormal", [] { glxQuaderOpenEdgesNormal(2, 3, 0, 2); }},
        {"frames",
         [] {
             glxPushXMinus(2);
             glxPushXPlus(1);
             glxPushYMinus();
             glxPushYPlus(1, 2);
             glxPushZMinus(3);
             glxPushZPlus(0.5);
         }},
    };
    for (const auto& [name, draw] : shapes) {
        K.Clear();
        draw();
        // A copy, because the trace is cleared before the replay.
        std::vector<std::string> direct = K.Lines;
        auto rec = RecordCalls(draw);
        K.Clear();
        rec->Draw();
        // Two empty traces would count as equal, so a shape that draws nothing has to be caught
        // separately.
        EXPECT_FALSE(direct.empty()) << name;
        // Recorded fractions may be rounded, so a value such as 0.1 need not come back bit for
        // bit; the tolerance covers that.
        EXPECT_TRUE(SameTrace(direct, K.Lines, 0.001)) << name;
    }
}

TEST_F(TGlxDirect, ShapeGeometry) {
    glxKreis(1, 0, 0, 0, 0);
    auto loop = K.From("glBegin(2)");
    ASSERT_EQ(K.Count("glVertex3f"), 17);
    EXPECT_EQ(K.Lines[3], K.Lines[19]) << "the last point repeats the first";
    K.Clear();
    glxRechteck(0, 0, 1, 2, -1);
    EXPECT_EQ(K.Text(), "glBegin(9)\nglNormal3f(0,0,-1)\nglVertex3f(1,2,0)\nglVertex3f(0,2,0)\n"
                        "glVertex3f(0,0,0)\nglVertex3f(1,0,0)\nglEnd()");
    K.Clear();
    // With all four chamfer sizes zero only the six cube faces remain, without any degenerate
    // polygons.
    glxChamferedCube(1, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(K.Count("glBegin(9)"), 6) << "no chamfer faces";
    K.Clear();
    glxDeltaEdges(0.5);
    // Two vertices for each line: 8 + 2 + 4 + 1 = 15 lines make 30.
    EXPECT_EQ(K.Count("glVertex3f"), 30) << "eight cube edges, two eaves, four rafters, ridge";
    K.Clear();
    glxQuaderMassivFacesDetailed(0, 0, 0);
    EXPECT_EQ(K.Count("glBegin"), 0) << "a zero size draws empty grids";
}

TEST_F(TGlxPlayer, ThreeLineDump) {
    auto rec = RecordCalls([] {
        glxBegin(GLPrim::Triangles);
        glxVertex3f(0.5f, -2, 150);
        glxComment("abc");
    });
    TStringList sl;
    // The second argument is the indent, which shows as one tab before each line; Dump() writes
    // the lines without it.
    rec->DoSaveToStrings(sl, 1);
    ASSERT_EQ(sl.Count(), 3);
    EXPECT_EQ(sl[0], "\tobglBegin (GL_TRIANGLES)");
    EXPECT_EQ(sl[1], "\tobglVertex3 0.5 -2 150");
    EXPECT_EQ(sl[2], "\tobglxComment 'abc'");
}

TEST_F(TGlxPlayer, DumpOfSpecialOperands) {
    auto rec = RecordCalls([] {
        glxPushName(0x12345678);
        glxLineWidth(1.5f);
        glxLineBegin(GLPrim::Lines, 2, lmDashed);
        glxVertex3f(0, 0, 0);
        glxVertex3f(1, 1, 1);
        glxLineEnd();
    });
    TStringList sl;
    rec->Dump(sl);
    ASSERT_EQ(sl.Count(), 6);
    EXPECT_EQ(sl[0], "obglPushName $12345678");
    // A recorded line width is rounded to a whole number, so 1.5 is kept as 2. Drawn directly, a
    // fraction such as 2.5 reaches the kernel unchanged.
    EXPECT_EQ(sl[1], "obglLineWidth 2");
    // Primitive and line mode are dumped as plain numbers: GL_LINES is 1, the width 2, lmDashed 1.
    EXPECT_EQ(sl[2], "obglxLineBegin 1 2 1");
    EXPECT_EQ(sl[5], "obglxLineEnd");
}

TEST_F(TGlxPlayer, ReplaysRecordedValues) {
    auto rec = RecordCalls([] {
        glxPushName(0x12345678);
        glxLineWidth(1.5f);
        glxRechteck(0, 0, 1, 1, -1);
    });
    rec->Draw();
    // 305419896 is 0x12345678: the player has joined the two recorded halves again.
    EXPECT_EQ(K.Lines[0], "glPushName(305419896)");
    EXPECT_EQ(K.Lines[1], "glxSetLineParams(2,lmSolid)");
    EXPECT_EQ(K.Lines[3], "glNormal3f(0,0,-1)");
    // 255 written as tag and byte reads as -1 too.
    K.Clear();
    // The byte 9A is 154, and counted from 101 that makes 255. The player must treat this longer
    // form of the face direction like the single byte FF.
    RecordFromHex("2B 00 00 01 01 7B 9A")->Draw();
    EXPECT_EQ(K.Lines[1], "glNormal3f(0,0,-1)");
}

TEST_F(TGlxPlayer, EmptyAndLeadingZero) {
    TOpenBinaryDirect empty;
    empty.Draw();
    TStringList sl;
    empty.Dump(sl);
    EXPECT_TRUE(K.Lines.empty());
    EXPECT_EQ(sl.Count(), 0);
    // The player steps over the leading opcode 0 and draws the rest, while the dump stops there
    // and writes nothing.
    auto rec = RecordFromHex("00 01 04 05");
    rec->Draw();
    rec->Dump(sl);
    EXPECT_EQ(K.Text(), "glBegin(4)\nglEnd()");
    EXPECT_EQ(sl.Count(), 0) << "opcode 0 ends the dump";
}

TEST_F(TGlxPlayer, BadByteCodeRaises) {
    // Play is the beginning of the message expected from Draw(), Dump the whole message from
    // Dump(); an empty Dump means the dump is not tried. In the first row C7 is 199, and 199 + 101
    // = 300, which modulo 256 would pass as the valid-looking opcode 44.
    struct {
        const char* Why;
        const char* Hex;
        const char* Play;
        const char* Dump;
    } rows[] = {
        {"opcode 300 is refused, not taken modulo 256", "7B C7",
         "ungültige TOpenBinaryDirect-Struktur (Pos=2 Size=2)", "obglError"},
        {"reserved opcode", "40", "obglxOpenLEdges", "obglxOpenLEdges"},
        {"instruction cut short", "03 7C 00", "ungültige TOpenBinaryDirect-Struktur (Pos=3 Size=3)",
         "ungültige TOpenBinaryDirect-Struktur (Pos=3 Size=3)"},
        {"line pattern outside the enumeration", "36 01 01 09",
         "obglxLineBegin (Error TEnum<DrawKernelTypes.TLineMode>.eMinor: Index 9 nicht gültig", ""},
        {"a raster of billions of cells", "48 7D 00 00 40 7D 00 00 40 01",
         "obglxQuaderMassivFacesDetailed: Rastergröße zu groß", ""},
        {"a detailed open cuboid of millions of hole cells (found by fuzzing)",
         "0D 74 08 2B 00 00 00 52 08 D0 08 74 00 E0 E0 2B E4",
         "obglxQuaderOpenFacesDetailed: Rastergröße zu groß", ""},
        {"pop without push", "5F", "obglxPopColorAttributes (Error EAssertionFailed:", ""},
    };
    for (const auto& r : rows) {
        auto rec = RecordFromHex(r.Hex);
        try {
            rec->Draw();
            // Reached only if nothing was raised, which is as wrong here as a different message.
            ADD_FAILURE() << r.Why;
        } catch (const TOpenBinaryDirect::eMinor& e) {
            // Only the beginning is compared, because several rows give just the first part of a
            // longer message.
            EXPECT_TRUE(e.Message().starts_with(r.Play)) << r.Why << ": " << e.Message();
        }
        if (*r.Dump) {
            TStringList sl;
            try {
                rec->Dump(sl);
                ADD_FAILURE() << r.Why;
            } catch (const TOpenBinaryDirect::eMinor& e) {
                EXPECT_EQ(e.Message(), r.Dump) << r.Why;
            }
        }
    }
}

// Records that draw hole cells are bounded by cells times the segments each cell draws; the
// others draw the same few faces whatever their size.
TEST_F(TGlxPlayer, CellWorkOfARecordIsBounded) {
    // The light case of 1000 by 1000 by 100 has four sides of 1000 * 100 cells with 3 segments
    // each, 1,200,000 in all, and is refused. With a depth of 1 the same sum is 12,000 and it is
    // played.
    const struct {
        const char* Why;
        std::function<void()> Calls;
        const char* Refused; // empty: played
    } rows[] = {
        {"massive: a segment and a wall per cell of depth, 6 x 100 x 100 x 101",
         [] { glxQuaderMassivFacesDetailed(100, 100, 100); }, "obglxQuaderMassivFacesDetailed"},
        {"massive edges count the same", [] { glxQuaderMassivEdgesDetailed(100, 100, 100); },
         "obglxQuaderMassivEdgesDetailed"},
        {"massive, small", [] { glxQuaderMassivFacesDetailed(3, 2, 4); }, ""},
        {"light: hole plates on four sides, 3 segments per cell",
         [] { glxQuaderLightFacesDetailed(1000, 1000, 100); }, "obglxQuaderLightFacesDetailed"},
        {"light, plates of one row", [] { glxQuaderLightFacesDetailed(1000, 1000, 1); }, ""},
        {"open: a negative width does not hide the sides",
         [] { glxQuaderOpenFacesDetailed(8, -48, 8, 718856); }, "obglxQuaderOpenFacesDetailed"},
        {"open, without cells: no work however long",
         [] { glxQuaderOpenFacesDetailed(2000000000, 1, 0, 0); }, ""},
        {"open, drawn as walls", [] { glxQuaderOpenFacesNormal(8, -48, 8, 718856); }, ""},
        {"massive, drawn as rectangles", [] { glxQuaderMassivFacesNormal(5000, 5000, 5000); }, ""},
    };
    for (const auto& r : rows) {
        // Recorded outside the try block: the limit applies when a record is played, and writing
        // such a call must not raise.
        auto rec = RecordCalls(r.Calls);
        try {
            rec->Draw();
            // A record that played to its end must be one with an empty Refused.
            EXPECT_EQ(*r.Refused, 0) << r.Why;
        } catch (const TOpenBinaryDirect::eMinor& e) {
            EXPECT_EQ(e.Message(), std::string(r.Refused) + ": Rastergröße zu groß") << r.Why;
        }
        // Drops the drawn lines, which can be many, before the next row.
        K.Clear();
    }
}

// While b is recording, playing a appends its instructions to b instead of drawing them. They pass
// through the filter of b, which already holds the relative colour 20, so the colour is left out
// and only the vertex is added.
TEST_F(TGlxPlayer, PlayingWhileRecordingCopiesThroughTheColourFilter) {
    auto a = RecordCalls([] {
        glxSetColorRel(20);
        glxVertex2f(1, 2);
    });
    auto b = RecordCalls([&] {
        glxSetColorRel(20);
        a->Draw();
    });
    EXPECT_EQ(HexBytes(b->Data()), "12 14 04 01 02");
}

// The replay sets the caption but ignores the recorded clearing, so "Hi" is still set after Draw()
// has finished.
TEST_F(TGlxPlayer, ClearTextIsSkipped) {
    auto rec = RecordCalls([] {
        glxSetText("Hi");
        glxClearText();
    });
    rec->Draw();
    EXPECT_TRUE(GlxCaptionSet());
    EXPECT_EQ(GlxCaption(), "Hi");
}
} // namespace

namespace {
// The player's own decoding of short forms gives what the stream's decoding gives.
TEST_F(TGlxPlayer, ReplayedNumbersAsDecoded) {
    // Chosen around the limits of the number forms: 356 is 101 + 255, the last whole number that a
    // tag with one byte can hold, and 357 the first beyond it. 0.0009765625 is 1/1024, and the
    // large values leave the range of the short forms.
    const float values[] = {0.001f,  0.0009765625f, 63.999f, 64.5f,      -64.5f,     1000.25f,
                            -0.323f, 356,           357,     -357.5f,    2097151.5f, 3e6f,
                            -100,    101,           180,     16777.123f, -0.0004f};
    for (float v : values) {
        TOpenBinDataFlex f;
        f.Add(v);
        // Goes back to the beginning, so that the value just written is the one read.
        f.Reset();
        // The expectation is built from the decoded number and not from v, because a short form
        // may round. Player and stream have to agree on the rounded value.
        const float decoded = f.GetValue();
        K.Clear();
        // The temporary record lives until the end of this statement, which is long enough for
        // Draw().
        RecordCalls([&] { glxVertex2f(v, 0); })->Draw();
        EXPECT_EQ(K.Text(), "glVertex3f(" + TraceNumber(decoded) + ",0,0)") << v;
    }
}
} // namespace
