// The drawing routines through the byte-code recorder and the trace kernel: each actual record
// is compared with the calls the routine must issue, recorded beside it.
#include <gtest/gtest.h>

#include <cmath>

#include "OpenBinGL.h"
#include "OpenText.h"
#include "OpenUtils.h"
#include "QvDrawBasics.h"
#include "QvDrawTestSupport.h"

namespace {
using TDrawBasics = TQvDrawTest;

// Both recorded, the same bytes.
testing::AssertionResult SameRecord(const std::function<void()>& Actual,
                                    const std::function<void()>& Expected) {
    // Both drawings run one after the other under the kernel settings of the moment, so an
    // expectation may itself call a drawing routine, such as DrawRasterBox, and gets the same
    // detail and edge mode.
    const std::string a = RecordedHex(Actual);
    const std::string e = RecordedHex(Expected);
    if (a == e) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "\n  actual   " << a << "\n  expected " << e;
}

// The drawing is held as a function and not done at once, because the loops run one entry several
// times under changed kernel settings. Name goes into SCOPED_TRACE and tells which entry failed.
struct TRoutine {
    const char* Name;
    std::function<void()> Draw;
};

TEST_F(TDrawBasics, SolidsRecordNothingWhileNamesAreRecorded) {
    const TRoutine solids[] = {
        {"cone", [] { DrawConeD(10, 6, 20); }},
        {"sphere", [] { DrawSphereD(8); }},
        {"pyramid", [] { DrawPyramid(10, 10, 5); }},
        {"raster face", [] { DrawRasterFace(20, 20, 10, true); }},
        {"raster bores",
         [this] {
             // The bores record nothing at normal detail, so without this the check with names off
             // would fail. It sits inside the entry because the loop goes back to normal detail
             // after each one.
             K.SetDetails(dcDetailed);
             DrawRasterBores(20, 20, 20, 10);
         }},
        {"volume box without text", [] { DrawVolumeBox(0, 0, 0, 10, 10, 10, ""); }},
    };
    for (const TRoutine& r : solids) {
        SCOPED_TRACE(r.Name);
        // Names off comes first to prove that the routine records something at all; otherwise the
        // empty record below would also pass for a routine that draws nothing.
        K.SetDrawNames(false);
        EXPECT_NE(RecordedHex(r.Draw), "") << "drawn without names";
        K.SetDrawNames(true);
        EXPECT_EQ(RecordedHex(r.Draw), "") << "names-only skip";
        // Undoes the detail raised by the raster bores entry, so the next entry starts as the
        // fixture left it.
        K.SetDetails(dcNormal);
    }
    // Names are still on from the last pass of the loop. Traced draws straight into the kernel
    // with no recording open, so the skip must depend on recording and not on the names setting
    // alone.
    EXPECT_NE(Traced([] { DrawConeD(10, 6, 20); }).size(), 0u)
        << "drawing directly with names still draws the solid";
}

TEST_F(TDrawBasics, MarkersVanishInBlackAndWhite) {
    const TRoutine markers[] = {
        {"dock pyramid", [] { DrawMarkerPyramid(10, 8, 4); }},
        {"connector pyramid", [] { DrawCenteredPyramid(10); }},
        {"point marker", [] { DrawPointMarker("P1"); }},
        {"axis star", [] { DrawAxisStarAt(1, 2, 3); }},
    };
    for (const TRoutine& r : markers) {
        SCOPED_TRACE(r.Name);
        // Has to be set on each pass, since the pass before ended in black and white and the
        // marker would be missing here.
        K.SetDrawEdges(ecOff);
        EXPECT_FALSE(Traced(r.Draw).empty());
        K.SetDrawEdges(ecBlackWhite);
        EXPECT_TRUE(Traced(r.Draw).empty());
    }
}

// A new column starts as long as its left edge lies inside the width: for 35 at raster 10 the
// edges are 0, 10, 20 and 30, and the last cell ends at 40. The depth of 10 gives one row, so y
// stays 0.
TEST_F(TDrawBasics, RasterFaceCellsOverhangAndNormalDetailIsOneRectangle) {
    K.SetDetails(dcDetailed);
    K.SetDrawEdges(ecOn);
    EXPECT_TRUE(SameRecord([] { DrawRasterFace(35, 10, 10, true); },
                           [] {
                               for (float x : {0.f, 10.f, 20.f, 30.f}) {
                                   glxPushMatrix();
                                   // The shift comes before the scaling, so x counts in model
                                   // units; the other way round a shift of 10 would become 100.
                                   glxTranslate3f(x, 0, 0);
                                   glxScale3f(10, 10, 1);
                                   glxBohrungsSegment();
                                   glxPopMatrix();
                               }
                               // The outline keeps the true width of 35 although the cells reach
                               // 40. It is recorded because edges are on.
                               glxRechteck(0, 0, 35, 10, 0);
                               for (float x : {0.f, 10.f, 20.f, 30.f}) {
                                   // The hole's radius is a quarter of the raster, 2.5 for 10, and
                                   // its centre lies half a raster into the cell: the column at x
                                   // = 10 has it at 15. The second circle marks the hole's edge at
                                   // depth 2.5.
                                   glxKreis(2.5f, x + 5, 5, 0, 0);
                                   glxKreis(2.5f, x + 5, 5, -2.5f, 0);
                               }
                           }))
        << "four columns x = 0, 10, 20, 30; the last overhangs by 5";
    EXPECT_TRUE(SameRecord([] { DrawRasterFace(20, 10, 10, false); },
                           [] {
                               for (float x : {0.f, 10.f}) {
                                   glxPushMatrix();
                                   glxTranslate3f(x, 0, 0);
                                   glxScale3f(10, 10, 1);
                                   glxBohrungsSegment();
                                   // Works on in the scaled frame of the cell: x and y keep their
                                   // factor 10 and z goes from 1 to 2.5, so a wall one unit deep
                                   // ends at the depth of the second circle.
                                   glxScale3f(1, 1, 2.5f);
                                   glxBohrungsWandInnen();
                                   // One unit down is 2.5 here, the far end of the wall. The
                                   // mirrored z then turns the second segment round, so the cell
                                   // can be seen from behind.
                                   glxTranslate3f(0, 0, -1);
                                   glxScale3f(1, 1, -1);
                                   glxBohrungsSegment();
                                   glxPopMatrix();
                               }
                               glxRechteck(0, 0, 20, 10, 0);
                               for (float x : {0.f, 10.f}) {
                                   glxKreis(2.5f, x + 5, 5, 0, 0);
                                   glxKreis(2.5f, x + 5, 5, -2.5f, 0);
                               }
                           }))
        << "two-sided cells show the hole's wall and the back";
    K.SetDetails(dcNormal);
    EXPECT_TRUE(SameRecord([] { DrawRasterFace(35, 10, 10, true); },
                           [] {
                               // Below detailed the holes and their circles go, and a filled
                               // rectangle of the exact size takes the place of the cells. The
                               // outline follows as before, because edges are still on.
                               glxRechteck(0, 0, 35, 10, 1);
                               glxRechteck(0, 0, 35, 10, 0);
                           }));
}

// With raster 10 the length 20 gives two columns, the width 10 one row and the depth 15 two
// levels, the second ending at 20.
TEST_F(TDrawBasics, RasterBoresRunIntoTheBody) {
    K.SetDetails(dcDetailed);
    EXPECT_TRUE(SameRecord([] { DrawRasterBores(20, 10, 15, 10); },
                           [] {
                               glxPushMatrix();
                               // One scaling for the whole body, so that the steps below are whole
                               // raster units: a shift of 1 is 10 in the model.
                               glxScale3f(10, 10, 10);
                               for (int x = 0; x < 2; ++x) {
                                   glxPushMatrix();
                                   // Two matrices are kept: the inner one takes back the steps in
                                   // depth after each bore, the outer one the steps in y after
                                   // each column. The step in x is made outside both and so adds
                                   // up.
                                   glxPushMatrix();
                                   for (int z = 0; z < 2; ++z) {
                                       glxBohrungsWand3D();
                                       glxTranslate3f(0, 0, -1);
                                   }
                                   glxPopMatrix();
                                   // The step to the next row is recorded even after the last row,
                                   // where the pop that follows drops it. Leaving it out would not
                                   // move anything but would break the comparison.
                                   glxTranslate3f(0, 1, 0);
                                   glxPopMatrix();
                                   glxTranslate3f(1, 0, 0);
                               }
                               glxPopMatrix();
                           }));
    K.SetDetails(dcNormal);
    EXPECT_EQ(RecordedHex([] { DrawRasterBores(20, 10, 15, 10); }), "");
    K.SetDetails(dcDetailed);
    // Detail is set back to detailed first, so that the empty record comes from the raster of 0
    // and not from the detail rule checked just before.
    EXPECT_EQ(RecordedHex([] { DrawRasterBores(20, 10, 15, 0); }), "") << "no raster, no bores";
}

// The calls of DrawLabelAt for a label that is drawn.
void LabelCalls(double X, double Y, double Size, double AZ, const std::string& Text) {
    glxUseBlackWhiteColor();
    glxSetText(Text);
    // This call opens the matrix that glxPopMatrix closes below, which is why no glxPushMatrix
    // stands beside it. The label lies in the plane z = 0 and is turned about z alone.
    glxPushTextParams(X, Y, 0, 0, 0, AZ, 0, 0, 0, Size, 0);
    glxDrawText(false);
    glxPopMatrix();
    glxSetColorRel(0);
}

TEST_F(TDrawBasics, FaceLabelsTakeThreeSizes) {
    K.SetDrawNames(true);
    const double n = TextWidth("AB");
    // The size lets the text and one more unit fit into the width of 100, but stops at 10. A text
    // width of 19 would give 100 / 20 = 5, with the label at x = 2 and y = 1.67; widths up to 9
    // give the full 10.
    const double s0 = std::min(100 / (n + 1), 10.0);
    struct TCase {
        const char* Why;
        double W, R, X, Y, Size, AZ;
    };
    // A raster of 0 picks the size from the text. With raster 10 the width decides: 50 is more
    // than one cell and gives 4, while 10 is a single cell and gives 1.9. Both of these are turned
    // by 90 degrees.
    const TCase cases[] = {
        {"no raster: from the text width and the face", 100, 0, 0.4 * s0, s0 / 3, s0, 0},
        {"face wider than the raster: 0.4 R, turned", 50, 10, 12, 2, 4, 90},
        {"face of one raster cell: 0.19 R", 10, 10, 9.5, 1.9, 1.9, 90},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Sizes and positions are compared as recorded bytes, so the expected values come from the
        // same formulas; rounded literals for the first case would not match.
        EXPECT_TRUE(SameRecord([&] { DrawFaceLabel(c.W, 20, c.R, "AB"); },
                               [&] { LabelCalls(c.X, c.Y, c.Size, c.AZ, "AB"); }));
    }
    EXPECT_EQ(RecordedHex([] { DrawFaceLabel(100, 20, 0, ""); }), "");
    K.SetDrawNames(false);
    EXPECT_EQ(RecordedHex([] { DrawFaceLabel(100, 20, 0, "AB"); }), "");
}

// The rows bear out two rules. DrawLabelAt needs names on, a text and a detail above light, all
// three together. DrawLabelPlaced draws when names are on, whatever the text or detail, and
// without names when there is a text above light detail.
TEST_F(TDrawBasics, LabelRules) {
    struct TCase {
        const char* Why;
        bool Names;
        TDrawClass Details;
        const char* Text;
        bool At, Placed;
    };
    const TCase cases[] = {
        {"names at normal detail", true, dcNormal, "T", true, true},
        {"names at light detail: only the placed label", true, dcLight, "T", false, true},
        {"names with an empty text: only the placed label", true, dcNormal, "", false, true},
        {"no names but a text above light detail: only the placed label", false, dcNormal, "T",
         false, true},
        {"no names at light detail", false, dcLight, "T", false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        K.SetDrawNames(c.Names);
        K.SetDetails(c.Details);
        // Here it matters whether anything is recorded at all; the exact calls are compared after
        // the loop.
        EXPECT_EQ(RecordedHex([&] { DrawLabelAt(1, 2, 3, c.Text, 5, 0, 0); }) != "", c.At);
        EXPECT_EQ(RecordedHex([&] {
                      DrawLabelPlaced(1, 2, 3, 0, 0, 0, 0, 0, 0, c.Text, 5, QvKeepColor);
                  }) != "",
                  c.Placed);
    }
    K.SetDrawNames(true);
    K.SetDetails(dcNormal);
    // The value lies above the 24 bits of a Windows colour, so it cannot be mistaken for a real
    // one.
    EXPECT_EQ(QvKeepColor, 0x1FFFFFFFu);
    EXPECT_TRUE(
        SameRecord([] { DrawLabelPlaced(1, 2, 3, 90, 0, 180, 4, 5, 6, "T", 7, QvKeepColor); },
                   [] {
                       glxUseBlackWhiteColor();
                       glxSetText("T");
                       // The arguments pass through in order: position 1, 2, 3, then the angles
                       // 90, 0, 180, the offsets 4, 5, 6 and the size 7. Distinct values make a
                       // swapped pair show up.
                       glxPushTextParams(1, 2, 3, 90, 0, 180, 4, 5, 6, 7, 0);
                       glxDrawText(false);
                       glxPopMatrix();
                       glxSetColorRel(0);
                   }))
        << "$1FFFFFFF keeps the current colour";
    EXPECT_TRUE(SameRecord([] { DrawLabelPlaced(1, 2, 3, 0, 0, 0, 0, 0, 0, "T", 7, 0x0000FF); },
                           [] {
                               // A colour of its own takes the save and restore pair in place of
                               // the black-and-white call and glxSetColorRel, so what is drawn
                               // after the label keeps its former colour.
                               glxSaveColor();
                               glxSetWinColor(0x0000FF);
                               glxSetText("T");
                               glxPushTextParams(1, 2, 3, 0, 0, 0, 0, 0, 0, 7, 0);
                               glxDrawText(false);
                               glxPopMatrix();
                               glxRestoreColor();
                           }))
        << "a Windows colour is set and the old one restored";
    EXPECT_TRUE(SameRecord([] { DrawLabelAt(1, 2, 3, "T", 5, 45, 1); },
                           [] {
                               glxUseBlackWhiteColor();
                               glxSetText("T");
                               // The 45 arrives as the angle about z; the angles about x and y and
                               // the offsets stay 0.
                               glxPushTextParams(1, 2, 3, 0, 0, 45, 0, 0, 0, 5, 0);
                               glxDrawText(true);
                               glxPopMatrix();
                               glxSetColorRel(0);
                           }))
        << "mirror flags reach the text";
}

TEST_F(TDrawBasics, RasterBoxFaceFrames) {
    // L 30, B 20, H 10 at normal detail: six plain faces in their frames.
    // Edges off: the outlines are left out of the record.
    auto face = [](double W, double D) {
        glxRechteck(0, 0, static_cast<float>(W), static_cast<float>(D), 1);
    };
    EXPECT_TRUE(SameRecord([] { DrawRasterBox(30, 20, 10, 10, ""); },
                           [&] {
                               // Side at x = 0. A face point (u, v) is stood up to (u, 0, v),
                               // shifted to (u - 20, 0, v) and turned to (0, 20 - u, v), so the
                               // face runs from y = 20 back to 0 and looks outwards.
                               glxPushMatrix();
                               glxRotate3(-90, 0, 0, 1);
                               glxTranslate3f(-20, 0, 0);
                               glxRotate3(90, 1, 0, 0);
                               face(20, 10);
                               glxPopMatrix();
                               glxPushMatrix();
                               // Side at x = 30: after standing up, the turn by +90 puts u along
                               // y, which gives (30, u, v).
                               glxTranslate3f(30, 0, 0);
                               glxRotate3(90, 0, 0, 1);
                               glxRotate3(90, 1, 0, 0);
                               face(20, 10);
                               glxPopMatrix();
                               glxPushMatrix();
                               glxRotate3(90, 1, 0, 0);
                               face(30, 10);
                               glxPopMatrix();
                               glxPushMatrix();
                               // Back side at y = 20: the half turn runs u backwards, giving (30 -
                               // u, 20, v). The two shifts could be one for the place alone, but
                               // the record compares call by call and needs both.
                               glxTranslate3f(0, 20, 0);
                               glxTranslate3f(30, 0, 0);
                               glxRotate3(180, 0, 0, 1);
                               glxRotate3(90, 1, 0, 0);
                               face(30, 10);
                               glxPopMatrix();
                               glxPushMatrix();
                               // Bottom: the half turn about x makes the face look down and sends
                               // its depth to negative y; the shift by 20 brings it back under the
                               // box.
                               glxTranslate3f(0, 20, 0);
                               glxRotate3(180, 1, 0, 0);
                               face(30, 20);
                               glxPopMatrix();
                               glxPushMatrix();
                               glxTranslate3f(0, 0, 10);
                               face(30, 20);
                               glxPopMatrix();
                           }));
    // The arguments are the same for both routines, so with names on the difference must come from
    // how they place the label.
    K.SetDrawNames(true);
    const std::string box = RecordedHex([] { DrawRasterBox(30, 20, 10, 10, "X"); });
    const std::string plate = RecordedHex([] { DrawRasterPlate(30, 20, 10, 10, "X"); });
    EXPECT_NE(box, plate) << "labels on the sides against on bottom and top";
}

TEST_F(TDrawBasics, PyramidAngles) {
    // A = 20, B = 10, H = 5: g = sqrt(50), m = 45 degrees; h = sqrt(125), r = 26.56505.
    const float m = 45, r = 26.565051f;
    const float g = std::sqrt(50.f), h = std::sqrt(125.f);
    // Takes the base with four corners as well as the triangles, since mode 9 is a polygon. The
    // normal is given in the flat frame of the face and turns with it.
    auto tri = [](std::initializer_list<std::pair<float, float>> P) {
        glxBegin(9);
        glxNormal3f(0, 0, -1);
        for (auto [x, y] : P) {
            glxVertex2f(x, y);
        }
        glxEnd();
    };
    K.SetDrawEdges(ecOn);
    const std::string actual = RecordedHex([] { DrawPyramid(20, 10, 5); });
    const std::string expected = RecordedHex([&] {
        tri({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
        glxPushMatrix();
        // Turns the flat triangle by -135 degrees about x. Its tip (10, -7.07, 0) goes to (10, 5,
        // 5), the apex; the base edge lies on the axis and stays where it is.
        glxRotate3(m - 180, 1, 0, 0);
        tri({{0, 0}, {10, -g}, {20, 0}});
        glxPopMatrix();
        glxPushMatrix();
        glxTranslate3f(0, 10, 0);
        glxRotate3(180 - m, 1, 0, 0);
        tri({{0, 0}, {10, g}, {20, 0}});
        glxPopMatrix();
        glxPushMatrix();
        // Turns by 153.43 degrees about y, which takes the tip at x = -11.18 to x = 10, z = 5. The
        // fourth face mirrors this from x = 20, so all four meet in the same apex.
        glxRotate3(180 - r, 0, 1, 0);
        tri({{0, 0}, {-h, 5}, {0, 10}});
        glxPopMatrix();
        glxPushMatrix();
        glxTranslate3f(20, 0, 0);
        glxRotate3(r - 180, 0, 1, 0);
        tri({{0, 0}, {h, 5}, {0, 10}});
        glxPopMatrix();
        glxBegin(2);
        for (auto [x, y] : {std::pair{0.f, 0.f}, {20.f, 0.f}, {20.f, 10.f}, {0.f, 10.f}}) {
            glxVertex3f(x, y, 0);
        }
        glxEnd();
        // Separate line pairs, each from a base corner to the apex (10, 5, 5). With the closed
        // loop before them they give all eight edges, drawn because edges are on.
        glxBegin(1);
        for (auto [x, y] : {std::pair{0.f, 0.f}, {20.f, 0.f}, {20.f, 10.f}, {0.f, 10.f}}) {
            glxVertex3f(x, y, 0);
            glxVertex3f(10, 5, 5);
        }
        glxEnd();
    });
    EXPECT_EQ(actual, expected);
}

TEST_F(TDrawBasics, ChamferedBlock) {
    K.SetDrawEdges(ecBlackWhite);
    K.SetDetails(dcNormal);
    const auto bw = Traced([] { DrawChamferedBlock(40, 30, 20, 2); });
    // Counts the lines that begin with the prefix, so whatever follows it in a trace line does not
    // matter.
    auto count = [&](const std::string& Prefix) {
        return std::count_if(bw.begin(), bw.end(),
                             [&](const std::string& L) { return L.rfind(Prefix, 0) == 0; });
    };
    EXPECT_EQ(count("glBegin(3)"), 6) << "four side outlines and two octagons";
    EXPECT_EQ(count("glBegin(1)"), 6) << "four bevel groups and two corner groups";
    // The fill modes are added up because the check asks for filled faces, not for the primitive
    // they are made of.
    EXPECT_GT(count("glBegin(8)") + count("glBegin(7)") + count("glBegin(9)"), 0)
        << "faces are drawn in black and white";

    K.SetDrawEdges(ecOff);
    K.SetDetails(dcDetailed);
    const auto detailed = Traced([] { DrawChamferedBlock(40, 30, 20, 2); });
    EXPECT_EQ(std::count_if(detailed.begin(), detailed.end(),
                            [](const std::string& L) { return L.rfind("glBegin(3)", 0) == 0; }),
              0)
        << "no outline edges outside black and white";
    // Detail alone does not decide: at this same normal detail the chamfers were drawn above in
    // black and white. With edges off they need detailed, and otherwise the block is a raster box
    // with raster 0 and no label.
    K.SetDetails(dcNormal);
    EXPECT_TRUE(SameRecord([] { DrawChamferedBlock(40, 30, 20, 2); },
                           [] { DrawRasterBox(40, 30, 20, 0, ""); }))
        << "below detailed it is a plain box";
}

// In each body the name is pushed right before the shape and popped right after it, so nothing
// drawn later is picked under it. The matrix encloses the name where there is one.
TEST_F(TDrawBasics, PickBodiesCarryTheirNames) {
    EXPECT_TRUE(SameRecord(
        [] {
            DrawPickSphere({1, 2, 3}, 4, ngPoint, 7);
        },
        [] {
            glxPushMatrix();
            glxTranslate3({1, 2, 3});
            glxPushGroupName(ngPoint, 7);
            glxKugel(4);
            glxPopName();
            glxPopMatrix();
        }));
    EXPECT_TRUE(SameRecord(
        [] {
            DrawPickCubicSphere({1, 2, 3}, 4, ngCorner, 2);
        },
        [] {
            glxPushMatrix();
            glxTranslate3({1, 2, 3});
            glxPushGroupName(ngCorner, 2);
            glxCubicSphere(4);
            glxPopName();
            glxPopMatrix();
        }));
    EXPECT_TRUE(SameRecord(
        [] {
            DrawPickTube({0, 0, 0}, {0, 3, 4}, 1, ngEdge, 5);
        },
        [] {
            // The vector (0, 3, 4) has length 5: divided by it the direction is (0, 0.6, 0.8), and
            // the 5 comes back as the last argument of glxTube.
            glxPushPosDir({0, 0, 0}, {0, 0.6, 0.8});
            glxPushGroupName(ngEdge, 5);
            glxTube(1, 1, 5);
            glxPopName();
            glxPopMatrix();
        }))
        << "the direction normalised, its length kept";
    EXPECT_TRUE(SameRecord(
        [] {
            DrawPickPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, ngFace, 3);
        },
        [] {
            // The corners are given in their final coordinates, so no matrix is pushed. They go
            // out in the order of the list.
            glxPushGroupName(ngFace, 3);
            glxBegin(6);
            glxVertex3({0, 0, 0});
            glxVertex3({1, 0, 0});
            glxVertex3({1, 1, 0});
            glxEnd();
            glxPopName();
        }));
}

TEST_F(TDrawBasics, VolumeBoxLabels) {
    K.SetDrawNames(true);
    // z from -2 to 10: size min(10, 0.75 * 8) = 6; x 0..10 gives m = 5, y 0..20 gives o = 10.
    auto label = [](double AZ, double OX, double OZ) {
        glxUseBlackWhiteColor();
        glxSetText("T");
        glxPushTextParams(5, 10, 1.5, 90, 0, AZ, OX, 0, OZ, 6, 0);
        glxDrawText(false);
        glxPopMatrix();
        glxSetColorRel(0);
    };
    EXPECT_TRUE(SameRecord([] { DrawVolumeBox(0, 0, -2, 10, 20, 10, "T"); },
                           [&] {
                               glxPushMatrix();
                               glxTranslate3f(0, 0, -2);
                               // Turns 0 and 180 put the text on the two y sides, 10 out from the
                               // middle, and 90 and 270 on the x sides, 5 out. The sideways offset
                               // starts it 1.5 inside the edge: 1.5 - 5 = -3.5 and 1.5 - 10 =
                               // -8.5.
                               label(0, 1.5 - 5, 10);
                               label(180, 1.5 - 5, 10);
                               label(90, 1.5 - 10, 5);
                               label(270, 1.5 - 10, 5);
                               glxPopMatrix();
                           }))
        << "the box itself is skipped while names are recorded";
    // With z from -10 to 5 the size would be 0.75 * (-10 + 5) = -3.75.
    EXPECT_EQ(RecordedHex([] { DrawVolumeBox(0, 0, -10, 10, 20, 5, "T"); }), "")
        << "a box reaching below z = 0 by more than its top would mirror the label: none";
    K.SetDrawNames(false);
    EXPECT_TRUE(SameRecord([] { DrawVolumeBox(1, 2, 3, 4, 6, 8, "T"); },
                           [] {
                               glxPushMatrix();
                               glxTranslate3f(1, 2, 3);
                               // The two corners become an origin and sizes: 4 - 1 = 3, 6 - 2 = 4
                               // and 8 - 3 = 5. The text is not handed on, so without names the
                               // box carries no label.
                               DrawRasterBox(3, 4, 5, 0, "");
                               glxPopMatrix();
                           }));
}

TEST_F(TDrawBasics, StackVectorAndBallStem) {
    EXPECT_TRUE(SameRecord(
        [] {
            DrawStackVector({0, 0, 25});
        },
        [] {
            glxPushMatrix();
            glxUseBlackColor();
            glxKugel(3);
            glxBegin(1);
            glxVertex3({0, 0, 0});
            glxVertex3({0, 0, 25});
            glxEnd();
            // The shift comes after the line, whose end points are given from the start of the
            // vector; made earlier it would move the line too. It puts the second ball on the tip.
            glxTranslate3({0, 0, 25});
            glxKugel(3);
            glxPopMatrix();
        }));
    EXPECT_TRUE(SameRecord([] { DrawBallStem(6, 10); },
                           [] {
                               glxPushMatrix();
                               glxKugel(3);
                               glxLineWidth(2);
                               glxBegin(1);
                               glxVertex3({0, 0, 0});
                               // The diameter 6 gives a ball of radius 3, and the line ends at 3 +
                               // 10 = 13, so the full 10 of the stem shows above the ball.
                               glxVertex3({0, 0, 13});
                               glxEnd();
                               // The line width outlives the matrix, so it is set back by hand;
                               // otherwise later lines would be drawn at width 2.
                               glxLineWidth(1);
                               glxPopMatrix();
                           }));
}
} // namespace
