// The interpreter mode of the glx API and the geometry interpreter: primitive splitting and
// orientation, the model matrix, normals, shapes and the calls reported as not implemented.
#include <gtest/gtest.h>

#include <functional>

#include "GlxTestSupport.h"
#include "OpenMacro.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "TestInterpreter.h"

namespace {
// Corners of the unit square, counterclockwise seen from +Z, so A, B, C faces +Z. E lies on the
// line through A and B, which makes A, B, E the collinear triple.
const TVector3D A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0}, E{2, 0, 0};
// Marker for the X of a case's normal. No row uses this value as a real coordinate.
constexpr std::uint32_t NoNormal = 0xFFFFFFFF;

// Calls made in interpreter mode into I.
void Interpret(TTestInterpreter& I, const std::function<void()>& Calls) {
    BeginGlxInterpreter(&I);
    try {
        Calls();
    } catch (...) {
        EndGlxInterpreter();
        throw;
    }
    EndGlxInterpreter();
}

// Sets no normal itself, so a test that needs one calls glxNormal3 first. An empty list gives a
// glxBegin directly followed by glxEnd, which the empty loop case relies on.
void Prim(std::uint32_t Mode, const std::vector<TVector3D>& Pts) {
    glxBegin(Mode);
    for (const TVector3D& p : Pts) {
        glxVertex3(p);
    }
    glxEnd();
}

testing::AssertionResult StartsWith(const std::string& S, const std::string& Prefix) {
    // compare clamps the length to the end of S, so a text shorter than the prefix is reported as
    // a mismatch and does not throw.
    if (S.compare(0, Prefix.size(), Prefix) == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "\"" << S.substr(0, Prefix.size() + 20)
                                       << "...\" does not start with \"" << Prefix << "\"";
}

// Counts the bars that close groups in the text. A group left open is not counted: "P: 0 0 0, 1 0
// 0" gives 0.
int CountGroups(const std::string& S) {
    int n = 0;
    for (char c : S) {
        n += c == '|';
    }
    return n;
}

using TInterpreter = TGlxTest;

// Each row sends one primitive to a new interpreter and compares the text of the stored groups.
// Between them the rows cover how a mode is cut into groups and when the order of points is turned
// round.
TEST_F(TInterpreter, PrimitivesSplitAndOriented) {
    struct TCase {
        const char* Why;
        TOpenInterpreterNormalHandling Handling;
        TVector3D Normal; // NoNormal in X: none given
        std::uint32_t Mode;
        std::vector<TVector3D> Pts;
        // Expected Summary: a letter for the kind of group (L lines, P points, F faces), then the
        // points, with a bar after each closed group.
        const char* Sets;
        // A null pointer leaves the normals unchecked, while an empty string demands that none
        // were stored.
        const char* FaceNormals = nullptr;
    };
    // The marker as a double, for the comparison in the loop. Every 32-bit integer is exact in a
    // double, so testing for inequality is reliable.
    const double none = NoNormal;
    // The strip A, B, D, C with normal 0 0 1 shows the turning. Its first triangle A, B, D is
    // counterclockwise and stays. The second, B, D, C, has the cross product (-1,1) x (0,1) = -1,
    // against the normal, so it is expected as B, C, D. In the per-face rows without a normal the
    // stored normal is 0 0 0. It agrees with no direction, and those faces are expected reversed.
    const TCase cases[] = {
        {"a line strip repeats its inner points",
         oiAutoNormals,
         {none},
         GLPrim::LineStrip,
         {A, B, C},
         "L: 0 0 0, 1 0 0, 1 0 0, 1 1 0 |"},
        {"a one-vertex loop closes on itself",
         oiAutoNormals,
         {none},
         GLPrim::LineLoop,
         {A},
         "L: 0 0 0, 0 0 0 |"},
        {"an empty loop gives nothing", oiAutoNormals, {none}, GLPrim::LineLoop, {}, ""},
        {"a loop returns to its first vertex",
         oiAutoNormals,
         {none},
         GLPrim::LineLoop,
         {A, B, C},
         "L: 0 0 0, 1 0 0, 1 1 0, 0 0 0 |"},
        {"lines go in pairs, an odd last vertex is left",
         oiAutoNormals,
         {none},
         GLPrim::Lines,
         {A, B, C, D, E},
         "L: 0 0 0, 1 0 0 | 1 1 0, 0 1 0 |"},
        {"points never close a group",
         oiAutoNormals,
         {none},
         GLPrim::Points,
         {A, B},
         "P: 0 0 0, 1 0 0"},
        {"no normal per face: reversed",
         oiNormalsPerFace,
         {none},
         GLPrim::Triangles,
         {A, B, C},
         "F: 0 0 0, 1 1 0, 1 0 0 |",
         "0 0 0"},
        {"a normal that agrees keeps the order",
         oiNormalsPerFace,
         {0, 0, 2},
         GLPrim::Triangles,
         {A, B, C},
         "F: 0 0 0, 1 0 0, 1 1 0 |",
         "0 0 1"},
        {"automatic normals never reverse",
         oiAutoNormals,
         {0, 0, -1},
         GLPrim::Triangles,
         {A, B, C},
         "F: 0 0 0, 1 0 0, 1 1 0 |",
         ""},
        {"collinear points give no face",
         oiNormalsPerFace,
         {0, 0, 1},
         GLPrim::Triangles,
         {A, B, E},
         "",
         ""},
        {"collinear points are a face with automatic normals",
         oiAutoNormals,
         {none},
         GLPrim::Triangles,
         {A, B, E},
         "F: 0 0 0, 1 0 0, 2 0 0 |"},
        {"a quad against the normal is reversed",
         oiNormalsPerFace,
         {none},
         GLPrim::Quads,
         {A, B, C, D},
         "F: 0 0 0, 0 1 0, 1 1 0, 1 0 0 |"},
        {"a quad strip is walked round",
         oiNormalsPerFace,
         {0, 0, 1},
         GLPrim::QuadStrip,
         {A, B, D, C},
         "F: 0 0 0, 1 0 0, 1 1 0, 0 1 0 |"},
        {"a polygon that agrees is one face",
         oiNormalsPerFace,
         {0, 0, 1},
         GLPrim::Polygon,
         {A, B, C, D},
         "F: 0 0 0, 1 0 0, 1 1 0, 0 1 0 |",
         "0 0 1"},
        {"a polygon against the normal is a fan of reversed triangles",
         oiNormalsPerFace,
         {none},
         GLPrim::Polygon,
         {A, B, C, D},
         "F: 0 0 0, 1 1 0, 1 0 0 | 0 0 0, 0 1 0, 1 1 0 |",
         "0 0 0, 0 0 0"},
        {"a strip orients each triangle by the normal",
         oiNormalsPerFace,
         {0, 0, 1},
         GLPrim::TriangleStrip,
         {A, B, D, C},
         "F: 0 0 0, 1 0 0, 0 1 0 | 1 0 0, 1 1 0, 0 1 0 |"},
        {"a fan keeps its centre",
         oiAutoNormals,
         {none},
         GLPrim::TriangleFan,
         {A, B, C, D},
         "F: 0 0 0, 1 0 0, 1 1 0 | 0 0 0, 1 1 0, 0 1 0 |"},
        {"per-vertex normals run parallel to the points",
         oiNormalsPerVertex,
         {0, 0, 1},
         GLPrim::Triangles,
         {A, B, C},
         "F: 0 0 0, 1 0 0, 1 1 0 |",
         "0 0 1, 0 0 1, 0 0 1 |"},
        {"an unknown mode ignores its vertices", oiAutoNormals, {none}, 12, {A, B, C, D, E, A}, ""},
    };
    for (const TCase& c : cases) {
        // The current normal outlives a primitive, so sharing one interpreter would carry a normal
        // from one row into the rows that give none.
        TTestInterpreter I;
        I.SetNormalHandling(c.Handling);
        Interpret(I, [&] {
            // The normal goes in before glxBegin and so applies to all vertices of the primitive.
            if (c.Normal[0] != none) {
                glxNormal3(c.Normal);
            }
            Prim(c.Mode, c.Pts);
        });
        EXPECT_EQ(I.Summary(), c.Sets) << c.Why;
        if (c.FaceNormals) {
            EXPECT_EQ(TTestInterpreter::GroupsText(I.FaceNormals()), c.FaceNormals) << c.Why;
        }
    }
    // The kernel log is not cleared in the loop, so this one check covers all rows.
    EXPECT_TRUE(K.Lines.empty()) << "nothing reaches the draw kernel";
}

// The collinear face is dropped, yet its points are already in the table. That leaves 3 stored
// points and no index entries, and the second pass raises neither number.
TEST_F(TInterpreter, DroppedFacesKeepTheirPoints) {
    TTestInterpreter I;
    I.SetNormalHandling(oiNormalsPerFace);
    Interpret(I, [] {
        Prim(GLPrim::Triangles, {A, B, E});
        Prim(GLPrim::Triangles, {A, B, E}); // the same points again share their numbers
    });
    EXPECT_EQ(I.FaceVectors().ICount(), 0);
    EXPECT_EQ(I.FaceVectors().VCount(), 3);
}

TEST_F(TInterpreter, CallingOrderIsAsserted) {
    TTestInterpreter I;
    // The mode is switched on directly, not through Interpret, because the test goes on after each
    // refused call inside the same mode.
    BeginGlxInterpreter(&I);
    glxBegin(GLPrim::Lines);
    EXPECT_THROW(glxBegin(GLPrim::Lines), EAssertionFailed);
    // Closes the first glxBegin. The refused second one must leave that primitive open, otherwise
    // this call would throw too.
    glxEnd();
    EXPECT_THROW(glxEnd(), EAssertionFailed);
    glxTranslate3f(1, 2, 3);
    // Nothing was pushed, so the stack has nothing to give back. The translation set before must
    // survive the refused call, and the origin still maps to 1 2 3.
    EXPECT_THROW(glxPopMatrix(), EAssertionFailed);
    EXPECT_EQ(TransformPoint3D({0, 0, 0}, I.TM()), (TVector3D{1, 2, 3})) << "matrix unchanged";
    EXPECT_THROW(glxCubicSphereGrid(1), EAssertionFailed) << "no wire cube for interpreters";
    EndGlxInterpreter();
}

// Interpreting, compiling light records and recording exclude one another. Each refused switch
// must leave the present mode as it was, because the later checks go on from there.
TEST_F(TInterpreter, ModeSwitches) {
    TTestInterpreter I;
    TOpenBinaryConvexFaces faces;
    // Has to come before the first BeginGlxInterpreter: it checks that ending a mode that was not
    // begun is refused.
    EXPECT_THROW(EndGlxInterpreter(), EAssertionFailed);
    BeginGlxInterpreter(&I);
    EXPECT_TRUE(IsGlxInterpreting());
    EXPECT_EQ(GlxInterpreter(), &I);
    EXPECT_THROW(BeginGlxInterpreter(&I), EAssertionFailed);
    EXPECT_THROW(BeginGlxFacesLight(faces), EAssertionFailed);
    TOpenBinaryDirect r;
    EXPECT_THROW(r.CompileBegin(), EAssertionFailed) << "no recording while interpreting";
    EndGlxInterpreter();
    EXPECT_TRUE(IsGlxDirectMode());
    EXPECT_EQ(GlxInterpreter(), nullptr) << "the caller frees its interpreter";
    // The same record that was refused above can start now, so the failed CompileBegin left it
    // usable.
    r.CompileBegin();
    EXPECT_THROW(BeginGlxInterpreter(&I), EAssertionFailed) << "no interpreting while recording";
    r.CompileEnd();
}

TEST_F(TInterpreter, ModelMatrix) {
    TTestInterpreter I;
    Interpret(I, [] {
        // A later call acts on the points first. The centre goes 0 -> 1 by the translation and 1
        // -> 2 by the scale, and the radius 1 becomes 2. The logged call keeps the radius as it
        // was passed.
        glxScale(2);
        glxTranslate3f(1, 0, 0);
        glxKugel(1);
    });
    EXPECT_EQ(I.Summary(), "glxSphere(1,32)\nS: 2 0 0 r 2") << "scaled radius, moved centre";

    TTestInterpreter J;
    Interpret(J, [] {
        // The matrix changes inside one open primitive. Each vertex is taken with the matrix
        // current at its own call, so the four points of this single group come from four
        // different matrices.
        glxBegin(GLPrim::Points);
        glxPushMatrix();
        glxRotate3(90, 0, 0, 1);
        glxTranslate3(TVector3D{1, 0, 0});
        // 1 0 0 moves to 2 0 0, and the quarter turn about Z takes it to 0 2 0.
        glxVertex3f(1, 0, 0); // translated first, then turned
        glxPopMatrix();
        // The pop has restored the identity, so the point arrives unchanged as 1 0 0.
        glxVertex2f(1, 0);
        glxPushMatrix();
        glxMultMatrix(TranslationMatrixXYZ(0, 0, 5));
        glxScale3f(1, 1, 3);
        // Scaled first, then moved: z = 1 * 3 + 5 = 8.
        glxVertex3(TVector3D{0, 0, 1});
        glxPopMatrix();
        glxPushZPlus(4); // frames are made of primitive calls
        glxVertex3f(0, 0, 0);
        glxPopMatrix();
        glxEnd();
    });
    EXPECT_EQ(J.Summary(), "P: 0 2 0, 1 0 0, 0 0 8, 0 0 4");
}

// Normals must stay perpendicular to the transformed surface, which the plain model matrix does
// not ensure for unequal scales. The results are expected at unit length.
TEST_F(TInterpreter, NormalsFollowTheInverseTranspose) {
    // Second row: scaling X by 2 has the inverse transpose diag(0.5, 1, 1), so 1 1 0 becomes 0.5 1
    // 0. Its length is 1.118, which gives 0.447 0.894 0. In the last row the matrix has no
    // inverse, and the normal 0 0 1 must still come out.
    struct {
        const char* Why;
        std::function<void()> Transform;
        TVector3D Normal;
        const char* World;
    } rows[] = {
        {"a turn turns the normal", [] { glxRotate3(90, 0, 0, 1); }, {1, 0, 0}, "0 1 0"},
        {"a non-uniform scale keeps it perpendicular",
         [] { glxScale3f(2, 1, 1); },
         {1, 1, 0},
         "0.447 0.894 0"},
        {"a mirror turns it round", [] { glxScale3f(-1, 1, 1); }, {1, 0, 0}, "-1 0 0"},
        {"a flattening scale keeps the normal of the flat side",
         [] { glxScale3f(1, 1, 0); },
         {0, 0, 1},
         "0 0 1"},
    };
    for (const auto& r : rows) {
        TTestInterpreter I;
        I.SetNormalHandling(oiNormalsPerFace);
        Interpret(I, [&] {
            // The transform is set before the normal and the points, so that both are subject to
            // it.
            r.Transform();
            glxNormal3(r.Normal);
            // The third point is off the axes so that no row makes the triangle collinear.
            // Flattening Z turns 0 1 1 into 0 1 0, still a proper face. A collinear one would be
            // dropped and leave no normal to compare.
            Prim(GLPrim::Triangles, {A, B, TVector3D{0, 1, 1}});
        });
        EXPECT_EQ(TTestInterpreter::GroupsText(I.FaceNormals()), r.World) << r.Why;
    }
}

// Tubes are given as bottom radius, top radius and height. A radius of 0 at one end makes a cone
// of triangles, and 0 at both ends gives nothing.
TEST_F(TInterpreter, Shapes) {
    TTestInterpreter none, cone, inverted, one, up, down;
    Interpret(none, [] { glxTube(0, 0, 2); });
    EXPECT_EQ(none.Summary(), "");

    // The apex is at the top, 0 0 2. With 32 slices a step is 11.25 degrees, so the second rim
    // point is cos, sin = 0.981 0.195. The 32 groups are the side alone, without a base disc.
    Interpret(cone, [] { glxTube(1, 0, 2); });
    const std::string faces = cone.Groups(oicFaces);
    EXPECT_TRUE(StartsWith(faces, "0 0 2, 1 0 0, 0.981 0.195 0 | 0 0 2,")) << "fan from the apex";
    EXPECT_EQ(CountGroups(faces), 32);

    // The apex is now at the bottom and the rim at height 2. Going round the other way, to -0.195,
    // keeps the faces turned away from the axis, as in the upright cone.
    Interpret(inverted, [] { glxTube(0, 1, 2); });
    EXPECT_TRUE(StartsWith(inverted.Groups(oicFaces), "0 0 0, 1 0 2, 0.981 -0.195 2 | 0 0 0,"))
        << "the top circle walked backwards";

    // A segment needs two profile points, so a single one draws nothing.
    Interpret(one, [] { glxTubeSequence("R10H0"); });
    EXPECT_EQ(one.Summary(), "") << "one profile point";

    // Radius 1 at height 0 and radius 2 at height 3, given in both orders. The lower point is
    // taken as the bottom either way, which keeps the faces turned the same way.
    Interpret(up, [] { glxTubeSequence("R1H0;R2H3"); });
    Interpret(down, [] { glxTubeSequence("R2H3;R1H0"); });
    EXPECT_EQ(CountGroups(up.Groups(oicFaces)), 8) << "eight slices whatever the count";
    EXPECT_EQ(up.Summary(), down.Summary()) << "a descending pair is the same segment";
}

TEST_F(TInterpreter, GridShapes) {
    TTestInterpreter one, four, tubes, seq;
    // GlxSlices returns a reference to the shared slice count, which the next shapes read. It
    // therefore has to be set before the calls.
    GlxSlices() = 1;
    Interpret(one, [] { glxKugelGitter(1); });
    EXPECT_EQ(one.Summary(), "glxSphereGrid(1,1)") << "no latitudes below two slices";

    GlxSlices() = 4;
    // With four slices the points are 90 degrees apart. Circles arrive as pairs of end points, so
    // the equator has 8 points in one group, each corner appearing twice.
    Interpret(four, [] { glxKugelGitter(1); });
    const std::string lines = four.Groups(oicLines);
    EXPECT_EQ(CountGroups(lines), 5) << "one latitude circle and four meridians";
    EXPECT_TRUE(StartsWith(
        lines,
        "1 0 0, 0 1 0, 0 1 0, -1 0 0, -1 0 0, 0 -1 0, 0 -1 0, 1 0 0 | 0 0 -1, 1 0 0, 1 0 0,"))
        << "the equator, then a meridian from the south pole";

    // Unlike the sphere's circles, the base is one closed loop of 5 points. The top radius 0
    // leaves out the upper loop, and the four side lines all end at 0 0 2.
    Interpret(tubes, [] { glxTubeGrid(1, 0, 2); });
    EXPECT_EQ(tubes.Summary(),
              "glxTubeGrid(1,0,2,4)\nL: 1 0 0, 0 1 0, -1 0 0, 0 -1 0, 1 0 0 | 1 0 0, 0 0 2 | "
              "0 1 0, 0 0 2 | -1 0 0, 0 0 2 | 0 -1 0, 0 0 2 |")
        << "the base loop, no top loop, the side lines meet on the axis";

    // The sequence uses 8 slices although the count is still 4. The logged height 2 is the
    // difference between the two profile heights.
    Interpret(seq, [] { glxTubeSequenceGrid("R1H0;R1H2"); });
    EXPECT_EQ(seq.LogText(), "glxTubeGrid(1,1,2,8)");
}

// The argument is half the edge length, so the corners lie at -2 and 2. Each corner belongs to
// three sides but is stored once, giving 8 points, and the two triangles of a side share one of 6
// normals.
TEST_F(TInterpreter, CubicSphereIsACube) {
    TTestInterpreter I;
    I.SetNormalHandling(oiNormalsPerFace);
    Interpret(I, [] { glxCubicSphere(2); });
    EXPECT_EQ(I.FaceVectors().VCount(), 8);
    EXPECT_EQ(CountGroups(I.Groups(oicFaces)), 12) << "each side a fan of two triangles";
    EXPECT_EQ(I.FaceNormals().VCount(), 6);
    EXPECT_EQ(I.FaceVectors().GetVValues(0), "-2 -2 -2");
    // Adds a thirteenth face to the same interpreter without giving a normal. The first 12 normal
    // indices, 0 to 11, belong to the cube, so index 12 is the new one. The triangle itself faces
    // 0 0 1, so reading 1 0 0 shows that the current normal was carried over.
    Interpret(I, [] { Prim(GLPrim::Triangles, {A, B, C}); });
    EXPECT_EQ(I.FaceNormals().GetVValues(I.FaceNormals().GetIValues(12)), "1 0 0")
        << "the last side's normal stays current";
}

TEST_F(TInterpreter, CallsWithoutGeometry) {
    struct {
        std::function<void()> Call;
        // The complete log after the call. An empty string means that the call must leave no
        // entry.
        const char* Logged;
    } rows[] = {
        {[] { glxSetFaceMode(); }, "NotImplemented(obglxSetFaceMode)"},
        {[] { glxSetLineMode(); }, "NotImplemented(obglxSetLineMode)"},
        {[] { glxCallLib(7); }, "NotImplemented(glxCallLib 7)"},
        {[] { glxLabel(1, 2, 3, "x"); }, "NotImplemented(glxLabel)"},
        {[] { glxScaledLabel(1, 2, 3, "x", 1, 2); }, "NotImplemented(glxScaledLabel)"},
        {[] { glxMemoBitmapInit(2, 3, 0, "Arial"); }, "NotImplemented(glxMemoBitmapInit)"},
        {[] { glxMemoBitmapAdd("l"); }, "NotImplemented(glxMemoBitmapAdd)"},
        {[] { glxMemoBitmapDraw(1, 2, 3); }, "NotImplemented(glxMemoBitmapDraw)"},
        {[] { glxClearColorTable(); }, "NotImplemented(glxClearColorTable)"},
        {[] { glxWriteColorTable(3, 0.5f, 1, 0); }, "NotImplemented(glxWriteColorTable 3 0.5 1 0)"},
        {[] { glxComment("c"); }, "glxComment(c)"},
        {[] { glxCommentFmt("n=%d", {4}); }, "glxComment(n=4)"},
        {[] { glxLineBegin(GLPrim::LineStrip, 2, lmDashed); }, "glxLineBegin(3,2,lmDashed)"},
        {[] { glxLinesBegin(); }, "glxLineBegin(1,1,lmSolid)"},
        {[] { glxLinesBegin(3); }, "glxLineBegin(1,3,lmSolid)"},
        {[] { glxLineEnd(); }, "glxLineEnd"},
        {[] { glxKugel(1.5); }, "glxSphere(1.5,32)"},
        // Calls without an effect on an interpreter.
        {[] { glxLineWidth(2); }, ""},
        {[] { glxPushName(5); }, ""},
        {[] { glxPopName(); }, ""},
        {[] { glxPushGroupName(ngFace, 5); }, ""},
        {[] { glxSetColorAbs(3); }, ""},
        {[] { glxSetColorRel(20); }, ""},
        {[] { glxSetColorRelBlackWhite(); }, ""},
        {[] { glxSaveColor(); }, ""},
        {[] { glxRestoreColor(); }, ""},
        {[] { glxPushColorAttributes(0.5, 0.5); }, ""},
        {[] { glxPopColorAttributes(); }, ""},
        {[] { glxSetColorRGB(1, 0, 0); }, ""},
        {[] { glxSetTextMirrored(true); }, ""},
        {[] { glxDrawText(false); }, ""}, // no caption set
        {[] { glxCallMacro(-1); }, ""},
    };
    for (const auto& r : rows) {
        // Every row starts from a new interpreter, so the pop and restore calls run without their
        // push or save. They must pass quietly, unlike glxPopMatrix, which asserts.
        TTestInterpreter I;
        Interpret(I, r.Call);
        EXPECT_EQ(I.LogText(), r.Logged);
    }
    EXPECT_TRUE(K.Lines.empty()) << "nothing reaches the draw kernel";
}

TEST_F(TInterpreter, MacrosAndRecordsPlayIntoTheInterpreter) {
    // The calls are recorded in direct mode and added to the shared macro table. The returned
    // index is what glxCallMacro takes, so the entry has to stay until the call below is done.
    const std::int32_t m = MacroTable().Add(RecordCalls([] {
        glxComment("m");
        glxKugel(1);
    }));
    TTestInterpreter I;
    Interpret(I, [&] { glxCallMacro(m); });
    EXPECT_EQ(I.LogText(), "glxComment(m)\nglxSphere(1,32)") << "the macro's calls arrive";
    MacroTable().Delete(m);

    // One body serves for recording and for direct interpretation, so both runs get identical
    // calls. It mixes a matrix change, a face, a tube and a styled line.
    auto body = [] {
        glxTranslate3f(1, 0, 0);
        glxRechteck(0, 0, 1, 1, 1);
        glxTube(1, 1, 1);
        glxLinesBegin();
        glxVertex3f(0, 0, 1);
        glxLineEnd();
    };
    // Recorded before interpreter mode starts, since CompileBegin of a direct record asserts while
    // an interpreter is active.
    auto record = RecordCalls(body);
    TTestInterpreter direct, played;
    Interpret(direct, body);
    Interpret(played, [&] { record->Execute(); });
    // Guards the comparison below, which would also hold if both runs produced nothing.
    EXPECT_FALSE(direct.Groups(oicFaces).empty());
    EXPECT_EQ(played.Summary(), direct.Summary());
    EXPECT_TRUE(K.Lines.empty());
}
} // namespace
