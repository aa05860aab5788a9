// The part shapes as call sequences for one set of dimensions each: recorded as byte code and
// compared with their recipes, labels through the trace kernel.
#include <gtest/gtest.h>

#include <algorithm>

#include "DrawKernel.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "SolidsTestSupport.h"

namespace {
class QvDrawParts : public TSolidsDrawTest {
protected:
    // The base class sets up the kernel first. Names must then be off, because a recording made
    // with names on keeps only the labels and drops the solid.
    void SetUp() override {
        TSolidsDrawTest::SetUp();
        K.SetDrawNames(false);
    }
    // The recorded solid; names off, so nothing is skipped.
    std::vector<std::string> Solid(const std::function<void()>& Draw) { return Recorded(Draw); }
    // The lines of Lines that start with Prefix.
    static std::vector<std::string> Only(const std::vector<std::string>& Lines,
                                         const std::string& Prefix) {
        std::vector<std::string> res;
        // Compares the start of the line only, so "obglxTube" also finds "obglxTubeGrid" and
        // "obglxTubeSequence".
        std::copy_if(Lines.begin(), Lines.end(), std::back_inserter(res),
                     [&](const std::string& l) { return l.rfind(Prefix, 0) == 0; });
        return res;
    }
    // The vertices of the N-th primitive block (from 0).
    static std::vector<std::string> Block(const std::vector<std::string>& Lines, int N) {
        std::vector<std::string> res;
        // Starting at -1 makes the first block number 0. If there are fewer than N + 1 blocks, the
        // result is empty.
        int n = -1;
        bool in = false;
        for (const std::string& l : Lines) {
            if (l.rfind("obglBegin", 0) == 0) {
                in = ++n == N;
            } else if (l == "obglEnd") {
                in = false;
            } else if (in && l.rfind("obglVertex3", 0) == 0) {
                // Cuts off "obglVertex3" and the blank after it, 12 characters, so that the
                // coordinates alone remain.
                res.push_back(l.substr(12));
            }
        }
        return res;
    }
    // The direct-mode labels as "text x y z ax ay az ox oy oz size".
    std::vector<std::string> Texts(const std::function<void()>& Draw) {
        // Names stay on after this call. A solid recorded later in the same test would come out
        // without its shape, so the tests below read their texts last.
        K.SetDrawNames(true);
        return Only(Calls(Draw), "text");
    }
};

struct TShapeCase {
    const char* Why;
    std::function<void()> Draw;
    TRecipe Expected;
};

TRecipe R() {
    return TRecipe();
}

TEST_F(QvDrawParts, BuildingBlocksEnterBothPasses) {
    // With edges on, each shape is drawn twice, first its faces and then its grid, and both passes
    // have to use the same sizes.
    K.SetDrawEdges(ecOn);
    // The arguments are diameters and the tubes take radii: outside 20 to 30 becomes 10 to 15,
    // inside 10 to 12 becomes 5 to 6. The two tubes of height 0 are the rings that close the
    // bottom and the top.
    EXPECT_TRUE(DrawsCalls(
        Solid([] { DrawHollowTube(20, 10, 30, 12, 5); }),
        {"obglPushMatrix", "obglPushMatrix", "obglxTube 10 15 5", "obglxTube 5 6 5",
         "obglxTube 10 5 0", "obglTranslate3 0 0 5", "obglxTube 15 6 0", "obglPopMatrix",
         "obglPushMatrix", "obglxTubeGrid 10 15 5", "obglxTubeGrid 5 6 5", "obglxTubeGrid 10 5 0",
         "obglTranslate3 0 0 5", "obglxTubeGrid 15 6 0", "obglPopMatrix", "obglPopMatrix"}));
    EXPECT_TRUE(
        DrawsCalls(Solid([] { DrawTurnedProfile("M20D22;D20H1"); }),
                   {"obglxTubeSequence 'M20D22;D20H1'", "obglxTubeSequenceGrid 'M20D22;D20H1'"}));
    // The box is scaled to unit size, so the ridge is given relative to its height: 30 - 5 = 25,
    // and 5 / 25 = 0.2.
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawRidgeBox(10, 20, 30, -5); }),
                           {"obglPushMatrix", "obglScale3 10 20 25", "obglxDeltaFaces 0.2",
                            "obglxDeltaEdges 0.2", "obglPopMatrix"}))
        << "the ridge's height comes off the box: 5 on the box of 25, its ridge at 30";
    // A groove leaves the box at its full height and gets a negative share: -5 / 40 = -0.125.
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawGrooveBox(10, 20, 40, 5); }),
                           {"obglPushMatrix", "obglScale3 10 20 40", "obglxDeltaFaces -0.125",
                            "obglxDeltaEdges -0.125", "obglPopMatrix"}))
        << "the groove 5 deep below the top at 40";
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawRidgeBox(10, 20, 30, 1e-7); }),
                           {"obglPushMatrix", "obglScale3 10 20 30", "obglxCubeFaces",
                            "obglxCubeEdges", "obglPopMatrix"}))
        << "a ridge within 1e-6 of 0 is the plain cube";
}

TEST_F(QvDrawParts, AHollowTubeOfNegativeHeightHangsBelowTheOrigin) {
    // The frame first moves down by 8 and the tube is then built upwards with a positive height,
    // so its top lies at the origin. An inner diameter of 0 leaves out the inner wall and turns
    // the rings into full discs.
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawHollowTube(20, 0, 20, 0, -8); }), R().Push()
                                                                                .Up(-8)
                                                                                .Push()
                                                                                .Tube(10, 10, 8)
                                                                                .Tube(10, 0, 0)
                                                                                .Up(8)
                                                                                .Tube(10, 0, 0)
                                                                                .Pop()
                                                                                .Pop()
                                                                                .L));
}

TEST_F(QvDrawParts, RestsTipsAndTurnedParts) {
    // Each recipe is the full list of calls inside one pushed frame. The Up calls add up, so a
    // changed height moves everything drawn after it.
    const TShapeCase cases[] = {
        {"ball tip, collar min(4, (DD2 - DD1) / 2)", [] { DrawBallTip(10, 8, 20, 60, 1); },
         R().Pushed([](TRecipe& r) {
             // The collar is min(4, (20 - 8) / 2) = 4, which widens the stem of 8 to 16 at its
             // foot. The ball's centre lies at 8 + 4 + 35 + 8 = 55 and its radius of 5 brings the
             // top to 60.
             r.Cyl(20, 8)
                 .Up(8)
                 .Cone(16, 8, 4)
                 .Up(4)
                 .Cone(8, 8, 35)
                 .Up(35)
                 .Cone(8, 10, 8)
                 .Up(8)
                 .Sphere(10);
         })},
        {"ball tip TTyp 2: collar 1, and the stem 50 below", [] { DrawBallTip(10, 8, 20, 60, 2); },
         R().Pushed([](TRecipe& r) {
             // With the collar at 1 the stem grows to 38, so the centre stays at 8 + 1 + 38 + 8 =
             // 55. Going back by 50 starts the extra cylinder at 5.
             r.Cyl(20, 8)
                 .Up(8)
                 .Cone(10, 8, 1)
                 .Up(1)
                 .Cone(8, 8, 38)
                 .Up(38)
                 .Cone(8, 10, 8)
                 .Up(8)
                 .Sphere(10)
                 .Up(-50)
                 .Cyl(8, 25);
         })},
        {"ball tip TTyp 3: base 2, collar 1, ball top still at LL",
         [] { DrawBallTip(10, 8, 20, 60, 3); }, R().Pushed([](TRecipe& r) {
             // The thin base of 2 is made up for by a stem of 44: 2 + 1 + 44 + 8 is 55 again.
             r.Cyl(20, 2)
                 .Up(2)
                 .Cone(10, 8, 1)
                 .Up(1)
                 .Cone(8, 8, 44)
                 .Up(44)
                 .Cone(8, 10, 8)
                 .Up(8)
                 .Sphere(10);
         })},
        {"tip FE 10: a plain 60 degree point", [] { DrawTipFE(10, 30, 50); },
         R().Pushed([](TRecipe& r) { r.Cyl(30, 8).Up(8).Cyl(18, 42).Up(42).Cone(10, 0, 8.66); })},
        {"tip FE 20: cone to 6 and a stub 6 x 5", [] { DrawTipFE(20, 30, 50); },
         R().Pushed([](TRecipe& r) {
             // The cone narrows by 7 on each side from 20 to 6; at 60 degrees that takes 7 x 1.732
             // = 12.124. The shaft is 8 wider than the tip and reaches up to 50.
             r.Cyl(30, 8).Up(8).Cyl(28, 42).Up(42).Cone(20, 6, 12.124).Up(12.124).Cone(6, 6, 5);
         })},
        {"tip FE 16: a cone of height 0 and a stub 16 x 6", [] { DrawTipFE(16, 30, 50); },
         R().Pushed([](TRecipe& r) {
             // At 16 the cone doesn't narrow, but its call and the move by 0 are still issued, so
             // the recipe has to contain both.
             r.Cyl(30, 8).Up(8).Cyl(24, 42).Up(42).Cone(16, 16, 0).Up(0).Cone(16, 16, 6);
         })},
        {"tip F1", [] { DrawTipF1(10, 30, 60); }, R().Pushed([](TRecipe& r) {
             // The point of 10 is 5 x 1.732 = 8.66 high. The straight part takes what is left of
             // 60: 60 - 8 - 4 - 8.66 = 39.34.
             r.Cyl(30, 8)
                 .Up(8)
                 .Cone(18, 10, 4)
                 .Up(4)
                 .Cone(10, 10, 39.34)
                 .Up(39.34)
                 .Cone(10, 0, 8.66);
         })},
        {"tip F2", [] { DrawTipF2(10, 60); }, R().Pushed([](TRecipe& r) {
             // There is no collar here, so the straight part is 60 - 8 - 8.66 = 43.34.
             r.Cyl(10, 8).Up(8).Cone(10, 10, 43.34).Up(43.34).Cone(10, 0, 8.66);
         })},
        {"crane eye: foot rnd(0.667 x), eye of four cones", [] { DrawCraneEye(40); },
         R().Pushed([](TRecipe& r) {
             // The foot is 0.667 x 40 = 26.68, rounded to 27. The turn about X points the cones
             // along -Y: they start at y = 5 and end at -5, the outside swelling from 30 to 40 and
             // back while the hole narrows from 30 to 20 and back.
             r.Cyl(27, 10)
                 .Move(0, 5, 27.5)
                 .Rot(90, 1, 0, 0)
                 .Cone(30, 40, 5)
                 .Cone(30, 20, 5)
                 .Up(5)
                 .Cone(40, 30, 5)
                 .Cone(20, 30, 5);
         })},
        {"reference ball", [] { DrawRefBall(20, 50); },
         R().Pushed([](TRecipe& r) { r.Cyl(20, 30).Up(40).Sphere(20).Up(-10).Cone(20, 15, 2.5); })},
        {"suction cup", [] { DrawSuctionCup(20, 40, 30, 10); },
         R().Pushed([](TRecipe& r) { r.Up(20).Hollow(25, 20, 40, 35, 10); })},
        {"roller block: roller along Y at 0.7 x, plate and two cheeks", [] { DrawRollerBlock(60); },
         R().Pushed([](TRecipe& r) {
             // The axle height is 0.7 x 60 = 42. Turning by 270 degrees about X points the roller
             // along +Y, from -15 to 15. It has a frame of its own so that the turn doesn't affect
             // the plate and the cheeks, which stand at y = -25 to -15 and 15 to 25.
             r.Pushed([](TRecipe& q) { q.Move(0, -15, 42).Rot(270, 1, 0, 0).Cyl(60, 30); })
                 .Move(-30, -25, 0)
                 .Box(60, 50, 10)
                 .Move(15, 0, 10)
                 .Box(30, 10, 42)
                 .Move(0, 40, 0)
                 .Box(30, 10, 42);
         })},
        {"gap setter", [] { DrawGapSetter(120, 20); }, R().Pushed([](TRecipe& r) {
             // The box is moved by half its size to centre it, and the next move returns to the
             // axis for the round parts. The heights 26 + 11 + 12 + 11 add up to 60.
             r.Move(-60, -60, 0)
                 .Box(120, 120, 26)
                 .Move(60, 60, 26)
                 .Hollow(20, 0, 110, 0, 11)
                 .Up(11)
                 .Cyl(110, 12)
                 .Up(12)
                 .Hollow(110, 0, 20, 0, 11);
         })},
        {"clamp holder with its three brightnesses", [] { DrawClampHolder(40, 50, 20); },
         R().Pushed([](TRecipe& r) {
             // The moves add up within one frame: after (-24, -4, 3) and (8, 0, 41), the move by
             // (16, 4, -4) leads back to the axis at z = 40, where the pin starts. Each colour
             // holds until the next colour call.
             r.Add("obglxSetColorRel -15")
                 .Hollow(40, 20, 40, 20, 20)
                 .Move(-24, -4, 3)
                 .Add("obglxSetColorRel -20")
                 .Box(8, 8, 50)
                 .Move(8, 0, 41)
                 .Box(21, 8, 9)
                 .Move(16, 4, -4)
                 .Add("obglxSetColorRel -10")
                 .Cyl(6, 20);
         })},
        {"measuring column", [] { DrawMeasuringColumn(100, 500, "S1"); },
         R().Pushed([](TRecipe& r) {
             // The four sections 310 + 100 + 60 + 30 fill the height of 500.
             r.Cone(100, 100, 310)
                 .Up(310)
                 .Cone(100, 120, 100)
                 .Up(100)
                 .Cone(120, 120, 60)
                 .Up(60)
                 .Cyl(130, 30);
         })},
        {"measuring rod", [] { DrawMeasuringRod(40, 300, 20, "S1"); }, R().Pushed([](TRecipe& r) {
             // The head of 20 is taken off the length of 300, which leaves a shaft of 280. The
             // colour is set back to 0 before the head is drawn.
             r.Add("obglxSetColorRel 100")
                 .Cyl(40, 280)
                 .Up(280)
                 .Add("obglxSetColorRel 0")
                 .Cyl(40, 20);
         })},
    };
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_TRUE(DrawsCalls(Solid(c.Draw), c.Expected.L));
    }
}

TEST_F(QvDrawParts, TheStrokeBlockIsACentredRasterBox) {
    TRecipe box;
    // The raster box is recorded by itself and inserted as it comes, so this test pins only the
    // frame and the shift by half the size, not the box's own calls.
    box.L = Solid([] { DrawRasterBox(40, 40, 30, 0, ""); });
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawStrokeBlock(40, 30); }),
                           R().Push().Move(-20, -20, 0).Add(box).Pop().L));
}

TEST_F(QvDrawParts, MeasuringColumnAndRodLabelAllFourSides) {
    auto texts = Texts([] { DrawMeasuringColumn(100, 500, "S1"); });
    // The four labels differ only in the third angle, 0, 90, 180 and 270: the same text turned
    // about the column's axis.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "text 0 0 0 0 270 0 418 4 60 8", "text 0 0 0 0 270 90 418 4 60 8",
                         "text 0 0 0 0 270 180 418 4 60 8", "text 0 0 0 0 270 270 418 4 60 8"}));
    texts = Texts([] { DrawMeasuringRod(40, 300, 20, "S1"); });
    // The size is asserted because the next line reads the fourth text. The rod's labels start at
    // z = 280, where its head begins.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], "text 0 0 280 0 270 270 10 -10 20 10");
}

// The pillar plates share bottom, pillars and top; the lever plates' pillars are 100 thick
// up to that height, the height itself up to 200, and 200 above.
TRecipe PillarPlate(double L, double B, double H, double D, int NX, int NY) {
    // Bottom and top each take a tenth of the height and the pillars the rest: for H = 50 that is
    // 5, 40 and 5. The pitch divides by NX and NY, so both must be at least 1.
    const double t = 0.1 * H, hc = H - 2 * t, px = L / NX, py = B / NY;
    TRecipe r;
    // Stepping back half a pitch lets the loops count from 1: with L = 400 and NX = 2 the pillars
    // stand at x = 100 and 300.
    r.Push().Box(L, B, t).Up(t).Push().Move(-px / 2, -py / 2, 0);
    for (int i = 1; i <= NX; ++i) {
        for (int j = 1; j <= NY; ++j) {
            // Each pillar has its own frame, so its position is counted from the grid's origin and
            // not from the previous pillar.
            r.Push().Move(px * i, py * j, 0).Cone(D, D, hc).Pop();
        }
    }
    return r.Pop().Up(hc).Box(L, B, t).Pop();
}

TEST_F(QvDrawParts, PillarPlates) {
    // The counts are 400 / 200 = 2 and 200 / 200 = 1.
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawLeverPlateVjq(400, 200, 50, 0, 0, 2, 1, "V"); }),
                           PillarPlate(400, 200, 50, 100, 2, 1).L))
        << "height 50: pillars of 100, counts rnd(L / 2D) and rnd(B / 2D)";
    // A height of 150 is used as the pillar's thickness itself, which gives 600 / 300 = 2 and 300
    // / 300 = 1 pillars.
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawLeverPlateVjq(600, 300, 150, 0, 0, 0, 0, ""); }),
                           PillarPlate(600, 300, 150, 150, 2, 1).L));
    TRecipe xqj = PillarPlate(800, 400, 250, 200, 2, 1);
    // The crosses sit every 100 and leave out the plate's rim: 7 x 3 places, each at the bottom
    // and at the top. The order, X outside and bottom before top, is part of the comparison.
    for (double x : {100, 200, 300, 400, 500, 600, 700}) {
        for (double y : {100, 200, 300}) {
            xqj.Add("obglxKreuz 4 " + Num(x) + " " + Num(y) + " 0")
                .Add("obglxKreuz 4 " + Num(x) + " " + Num(y) + " 250");
        }
    }
    EXPECT_TRUE(DrawsCalls(Solid([] { DrawLeverPlateXqj(800, 400, 250, 0, 0, 0, 0, ""); }), xqj.L))
        << "height 250: pillars of 200; the Xqj plate draws its crosses with the solid";
}

TEST_F(QvDrawParts, TheSWPlateDrawsItsBoresOutsideTheLightView) {
    auto sw = [] { DrawColumnPlateSW(100, 50, 20, 10, 12, 2, 1, 25, 10, "4711"); };
    TRecipe r = PillarPlate(100, 50, 20, 25, 2, 1);
    // The pillars are max(20, 25) = 25 thick. The two bores lie a pitch of 25 apart, at x = 10 and
    // 35, and their circles float 2 off the plate, at z = -2 and 22, clear of its faces.
    r.Add("obglxSetColorRelBlack")
        .Add("obglxKreis 5 10 12 -2 0")
        .Add("obglxKreis 5 10 12 22 0")
        .Add("obglxKreis 5 35 12 -2 0")
        .Add("obglxKreis 5 35 12 22 0");
    EXPECT_TRUE(DrawsCalls(Solid(sw), r.L)) << "pillars max(H, pitch), bores at the pitch";
    // In the light view both the circles and their colour call are gone, which leaves the bare
    // plate.
    K.SetDetails(dcLight);
    EXPECT_TRUE(DrawsCalls(Solid(sw), PillarPlate(100, 50, 20, 25, 2, 1).L));
    // The view has to be normal again before the labels are read, and the labels come last because
    // reading them turns names on.
    K.SetDetails(dcNormal);
    EXPECT_EQ(Texts(sw), (std::vector<std::string>{"text 2.5 17.5 0 0 0 0 0 0 0 5",
                                                   "text 2.5 17.5 2 0 0 0 0 0 0 5"}))
        << "the article number on the bottom face and on the top face";
}

TEST_F(QvDrawParts, ZeroPillarsDrawNoPillarsAndNoInfiniteStep) {
    // rnd(80 / 200) = 0 pillars along X: the pitch would be L / 0.
    auto lines = Solid([] { DrawLeverPlateXqj(80, 400, 50, 0, 0, 0, 0, ""); });
    // A division by a count of 0 would show up in the recorded numbers as "inf" or "nan", so every
    // line is searched for both.
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("inf"), std::string::npos) << l;
        EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    }
    // The frame still moves by 5 and by 40 with nothing drawn in between, so the top plate keeps
    // its height over the empty space.
    EXPECT_TRUE(DrawsCalls(Only(lines, "obgl"),
                           R().Push().Box(80, 400, 5).Up(5).Up(40).Box(80, 400, 5).Pop().L));
}

TEST_F(QvDrawParts, LeverPlateLabelsAndBoreNames) {
    K.SetDrawNames(true);
    auto vjq = [] { DrawLeverPlateVjq(400, 300, 50, 0, 0, 2, 2, "VJQ"); };
    // Joins each set of text parameters with the text in force at that point, so a text used on
    // both faces appears twice although it was recorded once.
    auto text = [](const std::vector<std::string>& Lines) {
        // The record sets a text only when it changes.
        std::vector<std::string> res;
        std::string current;
        for (const std::string& l : Lines) {
            if (l.rfind("obglxSetText", 0) == 0) {
                current = l.substr(13);
            } else if (l.rfind("obglxPushTextParams", 0) == 0) {
                res.push_back(current + " " + l.substr(20));
            }
        }
        return res;
    };
    // Recorded with names on: the solid stays out, the labels are recorded.
    EXPECT_EQ(text(Recorded(vjq)), (std::vector<std::string>{
                                       "'VJQ minus' 60 100 0 0 0 0 0 0 0 30 0",
                                       "'VJQ plus' 60 100 50 0 0 0 0 0 0 30 0",
                                       "'A1' 30 265 0 0 0 0 0 0 0 20 0",
                                       "'A1' 30 265 50 0 0 0 0 0 0 20 0",
                                       "'B2' 130 165 0 0 0 0 0 0 0 20 0",
                                       "'B2' 130 165 50 0 0 0 0 0 0 20 0",
                                   }))
        << "only bores with c + r even are named";
    // The detailed view adds circles and crosses to what a recording with names on contains.
    K.SetDetails(dcDetailed);
    const auto detailed = Recorded(vjq);
    EXPECT_EQ(text(detailed)[0], "'VJQ minus' 4 100 0 0 0 0 0 0 0 30 0")
        << "the crosses drawn, the label moves to BXOffs + 4";
    // All four bores are drawn here, although only two of them are named. Each has a circle 1
    // below the plate and one 1 above it, at z = -1 and 51.
    EXPECT_EQ(
        Only(detailed, "obglxKreis"),
        (std::vector<std::string>{"obglxKreis 10 50 250 -1 0", "obglxKreis 10 50 250 51 0",
                                  "obglxKreis 30 50 150 -1 0", "obglxKreis 30 50 150 51 0",
                                  "obglxKreis 30 150 250 -1 0", "obglxKreis 30 150 250 51 0",
                                  "obglxKreis 10 150 150 -1 0", "obglxKreis 10 150 150 51 0"}))
        << "A1 small, B1 large";
    // On a grid of 100, a plate of 400 x 300 has 3 x 2 inner crossings, each drawn on both faces.
    EXPECT_EQ(Only(detailed, "obglxKreuz").size(), 2u * 3 * 2);
    K.SetDetails(dcNormal);
    const auto xqj = text(Recorded([] { DrawLeverPlateXqj(400, 300, 50, 0, 0, 2, 1, "X"); }));
    // Two labels for the plate, then two bores with a name on each face: 2 + 4 = 6.
    EXPECT_EQ(xqj.size(), 2u + 2 * 2) << "Xqj names every bore";
    EXPECT_TRUE(Recorded([] { DrawLeverPlateXqj(400, 300, 50, 0, 0, 2, 1, ""); }).empty())
        << "no text, no labels and no bore names";
}

// One set of sizes for all kinds, so the recipes below differ only by kind and handle. BHOR 1 lays
// the handle flat, 0 stands it up in kinds 1 and 4.
TToggleClampDims Clamp(int BHOR) {
    TToggleClampDims d;
    d.NN = "K1";
    d.LL1 = 40;
    d.MM = 10;
    d.HH = 50;
    d.LL2 = 60;
    d.BB = 30;
    d.LL3 = 80;
    d.BSCREW = 1;
    d.BHOR = BHOR;
    return d;
}

// Each box has its own frame, so X, Y and Z are absolute within the clamp and the items can be
// listed without regard to the one before.
TRecipe Item(double X, double Y, double Z, double L, double B, double H) {
    return R().Push().Move(X, Y, Z).Box(L, B, H).Pop();
}

// The screw stands at x = -20, the middle of the arm that reaches from -40 to 0: a tapered nut 15
// high with the spindle on top of it.
TRecipe Screw() {
    return R().Push().Move(-20, 0, 0).Hollow(20, 0, 30, 0, 15).Up(15).Cyl(10, 50).Pop();
}

TEST_F(QvDrawParts, ToggleClamps) {
    const TShapeCase cases[] = {
        {"kind 1, handle horizontal", [] { DrawToggleClamp1(Clamp(1)); },
         R().Push()
             .Add(Item(0, -15, 0, 60, 30, 5))
             .Add(Item(0, -15, 5, 60, 30, 45))
             .Add(Item(-40, -10, 30, 40, 20, 20))
             .Add(Screw())
             .Add(Item(60, -10, 25, 80, 20, 25))
             .Pop()},
        {"kind 1, handle upright", [] { DrawToggleClamp1(Clamp(0)); },
         R().Push()
             .Add(Item(0, -15, 0, 60, 30, 5))
             .Add(Item(0, -15, 5, 60, 30, 45))
             .Add(Item(-40, -10, 30, 40, 20, 20))
             .Add(Screw())
             .Add(Item(40, -10, 50, 25, 20, 80))
             .Pop()},
        {"kind 2 with the screw along X", [] { DrawToggleClamp2(Clamp(0)); },
         R().Push()
             .Add(Item(0, -15, 0, 60, 30, 5))
             .Add(Item(0, -20, 5, 50, 40, 55))
             .Add(Item(50, -15, 5, 10, 30, 55))
             .Add(Item(60, -10, 12.5, 80, 20, 20))
             .Pushed([](TRecipe& r) {
                 // The quarter turn about Y points the parts along +X at z = 50. They join end to
                 // end: the nut from -40 to -25, the cone on to -20 and the spindle to 0, where
                 // the body begins.
                 r.Move(-40, 0, 50).Rot(90, 0, 1, 0).Hollow(20, 0, 30, 0, 15);
             })
             .Pushed([](TRecipe& r) { r.Move(-25, 0, 50).Rot(90, 0, 1, 0).Cone(10, 10, 5); })
             .Pushed([](TRecipe& r) { r.Move(-20, 0, 50).Rot(90, 0, 1, 0).Cyl(20, 20); })
             .Pop()},
        {"kind 3 with its foot below", [] { DrawToggleClamp3(Clamp(0)); },
         R().Push()
             .Add(Item(0, -15, -35, 60, 30, 40))
             .Add(Item(0, -15, 0, 60, 30, 45))
             .Add(Item(-40, -10, 30, 40, 20, 20))
             .Add(Screw())
             .Add(Item(60, -10, 25, 80, 20, 25))
             .Pop()},
        {"kind 4, handle horizontal", [] { DrawToggleClamp4(Clamp(1)); },
         R().Push()
             .Add(Item(0, -15, 0, 60, 30, 70))
             .Add(Item(-40, -10, 50, 40, 20, 20))
             .Add(Screw())
             .Add(Item(60, -10, 45, 80, 20, 25))
             .Pop()},
        {"kind 4, handle upright, without screw",
         [] {
             // Changes a copy of the common sizes; without the screw its whole frame disappears
             // from the recipe, not just the shapes in it.
             TToggleClampDims d = Clamp(0);
             d.BSCREW = 0;
             DrawToggleClamp4(d);
         },
         R().Push()
             .Add(Item(0, -15, 0, 60, 30, 70))
             .Add(Item(-40, -10, 50, 40, 20, 20))
             .Add(Item(40, -15, 70, 25, 30, 80))
             .Pop()},
    };
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_TRUE(DrawsCalls(Solid(c.Draw), c.Expected.L));
    }
    // The kinds share the label's calls and differ only in where it is placed, so each entry holds
    // just that move.
    const std::vector<std::pair<std::function<void()>, std::string>> labels = {
        {[] { DrawToggleClamp1(Clamp(1)); }, "obglTranslate3 -10 -10 50"},
        {[] { DrawToggleClamp2(Clamp(1)); }, "obglTranslate3 0 -10 60"},
        {[] { DrawToggleClamp3(Clamp(1)); }, "obglTranslate3 0 -10 50"},
        {[] { DrawToggleClamp4(Clamp(1)); }, "obglTranslate3 -10 -10 70"},
    };
    // Switched on only now, since the comparisons above need the solid, which a recording with
    // names drops.
    K.SetDrawNames(true);
    for (const auto& [draw, at] : labels) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(
            DrawsCalls(Recorded(draw),
                       {"obglPushMatrix", at, "obglxSetColorRelBlackWhite", "obglxSetText 'K1'",
                        "obglxPushTextParams 2.5 2.5 1 0 0 0 0 0 0 10 0", "obglxDrawText 0",
                        "obglPopMatrix", "obglxSetColorRel 0", "obglPopMatrix"}))
            << "recorded with names on: the label alone";
    }
}

TEST_F(QvDrawParts, TheClawTapersAndCarriesASlot) {
    K.SetDrawEdges(ecOn);
    const auto lines = Solid([] { DrawClaw("PR", 100, 40, 20, 10); });
    // The vertices alternate between the inner and the outer line at the same x. The outer line
    // widens from 7.5 to 20 at x = 40, and the inner one steps out to 5, half the slot's width,
    // between 45 and 85.
    EXPECT_EQ(
        Block(lines, 0),
        (std::vector<std::string>{"0 0 0", "0 7.5 0", "40 0 0", "40 20 0", "45 5 0", "45 20 0",
                                  "85 5 0", "85 20 0", "90 0 0", "90 20 0", "100 0 0", "100 20 0"}))
        << "the upper half's bottom between its inner and outer line";
    EXPECT_EQ(Block(lines, 3).size(), 12u) << "the mirror half's bottom";
    // Blocks 0 to 5 hold the faces of the two halves, so the outlines start at 6. The loop repeats
    // its first corner to close itself.
    EXPECT_EQ(Block(lines, 6),
              (std::vector<std::string>{"0 -7.5 0", "0 7.5 0", "40 20 0", "100 20 0", "100 -20 0",
                                        "40 -20 0", "0 -7.5 0"}))
        << "the outer outline at the bottom";
    EXPECT_EQ(Block(lines, 7), (std::vector<std::string>{"40 0 0", "45 5 0", "85 5 0", "90 0 0",
                                                         "85 -5 0", "45 -5 0", "40 0 0"}))
        << "the slot outline";
    EXPECT_EQ(Block(lines, 10).size(), 2u * 12) << "vertical lines at the twelve corners";
    // Edges are on, so both passes run and each one adds the label. This comes last because it
    // turns names on.
    EXPECT_EQ(Texts([] { DrawClaw("PR", 100, 40, 20, 10); }).size(), 2u)
        << "the label follows each pass drawn";
}

TEST_F(QvDrawParts, HolderPinHolderAndHoldDown) {
    K.SetDrawEdges(ecOn);
    // The outlines are block 6 here as well. All corners lie at z = -10, a thickness of 10
    // measured downwards.
    auto bar = Solid([] { DrawHolderBar(100, 40, 10); });
    EXPECT_EQ(Block(bar, 6), (std::vector<std::string>{"-20 -10 -10", "-20 10 -10", "-10 20 -10",
                                                       "10 20 -10", "105 10 -10", "105 -10 -10",
                                                       "10 -20 -10", "-10 -20 -10", "-20 -10 -10"}))
        << "the octagon, the bar hanging below the origin";
    // The half width stays at 20 up to x = 50 and drops to 10 at the tip, x = 60. The vertices
    // again alternate between the centre line and the outer line.
    auto pin = Solid([] { DrawPinHolder(60, 40, 15, 50, 8); });
    EXPECT_EQ(Block(pin, 0), (std::vector<std::string>{"0 0 0", "0 20 0", "50 0 0", "50 20 0",
                                                       "60 0 0", "60 10 0"}))
        << "the bevel from LL1 to the tip";
    EXPECT_EQ(Block(pin, 6),
              (std::vector<std::string>{"0 -20 0", "0 20 0", "60 20 0", "60 -20 0", "0 -20 0"}))
        << "the bevel is not outlined";
    TRecipe ring;
    // The ring is centred on the bore at x = 50, 15 up. Its inner radius of 4 is half the bore of
    // 8, and it draws faces and grid itself because edges are on.
    ring.Move(50, 0, 15).Add(R().Push()
                                 .Push()
                                 .Tube(12, 12, 4)
                                 .Tube(4, 4, 4)
                                 .Tube(12, 4, 0)
                                 .Up(4)
                                 .Tube(12, 4, 0)
                                 .Pop()
                                 .Push()
                                 .Add("obglxTubeGrid 12 12 4")
                                 .Add("obglxTubeGrid 4 4 4")
                                 .Add("obglxTubeGrid 12 4 0")
                                 .Up(4)
                                 .Add("obglxTubeGrid 12 4 0")
                                 .Pop()
                                 .Pop());
    // Closes the holder's own frame. The matching Push is far ahead among the calls that aren't
    // compared, so the recipe holds only the Pop.
    ring.Pop();
    // Only the last calls are compared, as many as the recipe has. Anything drawn after the ring
    // would shift this window and fail the test.
    EXPECT_TRUE(DrawsCalls(std::vector<std::string>(pin.end() - ring.L.size(), pin.end()), ring.L))
        << "a ring around the pin bore after both passes";
    // With B = 20 and H = 30 the arm falls from z = 40 to 2.5 x 20 - 30 = 20 at its tip, while the
    // half width shrinks from 20 to 10.
    auto hold = Solid([] { DrawHoldDown("N", 100, 20, 30); });
    EXPECT_EQ(Block(hold, 2),
              (std::vector<std::string>{"-20 -20 40", "-20 20 40", "20 20 40", "100 10 20",
                                        "100 -10 20", "20 -20 40", "-20 -20 40"}))
        << "the top outline down the arm to 2.5 B - H";
    EXPECT_EQ(Block(hold, 0).size(), 9u * 4);
    // Edges are on here too, yet there is one text, unlike the claw, which labels both passes.
    EXPECT_EQ(Texts([] { DrawHoldDown("N", 100, 20, 30); }),
              (std::vector<std::string>{"text 1 1 1 0 0 0 0 0 0 6.66667"}))
        << "the label in the faces pass only";
}

TEST_F(QvDrawParts, RecordingWithNamesKeepsOnlyTheLabels) {
    K.SetDrawNames(true);
    // The SW plate, the claw and the hold-down belong here although they show a text when drawn
    // directly: recorded with names on, they leave nothing at all.
    const std::vector<std::pair<const char*, std::function<void()>>> silent = {
        {"tube", [] { DrawHollowTube(20, 10, 20, 10, 5); }},
        {"profile", [] { DrawTurnedProfile("M20D22;D20H1"); }},
        {"ridge box", [] { DrawRidgeBox(10, 20, 30, 5); }},
        {"ball tip", [] { DrawBallTip(10, 8, 20, 60, 2); }},
        {"tip FE", [] { DrawTipFE(10, 30, 50); }},
        {"crane eye", [] { DrawCraneEye(40); }},
        {"roller block", [] { DrawRollerBlock(60); }},
        {"clamp holder", [] { DrawClampHolder(40, 50, 20); }},
        {"SW plate", [] { DrawColumnPlateSW(100, 50, 20, 10, 12, 2, 1, 25, 10, "4711"); }},
        {"claw", [] { DrawClaw("PR", 100, 40, 20, 10); }},
        {"hold-down", [] { DrawHoldDown("N", 100, 20, 30); }},
        {"pin holder", [] { DrawPinHolder(60, 40, 15, 50, 8); }},
    };
    for (const auto& [why, draw] : silent) {
        SCOPED_TRACE(why);
        EXPECT_TRUE(Recorded(draw).empty());
    }
    // These shapes put their labels into the recording, so it must contain texts but no trace of
    // the solid.
    const std::vector<std::pair<const char*, std::function<void()>>> labelled = {
        {"column", [] { DrawMeasuringColumn(100, 500, "S1"); }},
        {"rod", [] { DrawMeasuringRod(40, 300, 20, "S1"); }},
        {"clamp", [] { DrawToggleClamp3(Clamp(0)); }},
        {"Vjq", [] { DrawLeverPlateVjq(400, 300, 50, 0, 0, 2, 2, "VJQ"); }},
        {"Xqj", [] { DrawLeverPlateXqj(400, 300, 50, 0, 0, 2, 2, "XQJ"); }},
    };
    for (const auto& [why, draw] : labelled) {
        SCOPED_TRACE(why);
        const auto lines = Recorded(draw);
        EXPECT_FALSE(Only(lines, "obglxSetText").empty());
        // One prefix for each way of drawing a solid: tubes with their grids and profiles, boxes,
        // free primitives and crosses.
        for (const char* solid : {"obglxTube", "obglxCubeFaces", "obglBegin", "obglxKreuz"}) {
            EXPECT_TRUE(Only(lines, solid).empty()) << solid;
        }
    }
}

TEST_F(QvDrawParts, ARecordPlaysBackTheDirectCalls) {
    K.SetDrawEdges(ecOn);
    auto draw = [] { DrawToggleClamp2(Clamp(0)); };
    const auto direct = Calls(draw);
    // Two empty lists would compare equal, so the direct calls must first be shown to exist.
    EXPECT_FALSE(direct.empty());
    // Playing back the recording must issue the same kernel calls in the same order as drawing
    // directly, which ties the recipes above to what really reaches the kernel.
    EXPECT_TRUE(DrawsCalls(RecordedCalls(draw), direct));
}
} // namespace
