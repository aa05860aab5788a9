// Parametric drawings of the kit's part shapes, each a fixed recipe of primitive solids.
#include "QvDrawParts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "QvDrawBasics.h"
#include "SysGeom3D.h"

namespace {
// Sizes are computed in double and narrowed only here, at the glx call, so that sums of offsets
// keep their precision until the last step.
float F(double V) {
    return static_cast<float>(V);
}

// Halves away from zero.
double Rnd(double V) {
    return std::round(V);
}

bool DrawNames() {
    return CurrentDrawKernel()->DrawNames();
}

TDrawClass Details() {
    return CurrentDrawKernel()->Details();
}

void Up(double H) {
    glxTranslate3f(0, 0, F(H));
}

void Move(double X, double Y, double Z) {
    glxTranslate3f(F(X), F(Y), F(Z));
}

void RotateY(double A) {
    glxRotate3(F(A), 0, 1, 0);
}

// Inner diameters of 0 leave out the inner wall and close both ends to full discs, which makes the
// tube a solid cylinder standing on the current origin.
void Cyl(double D, double H) {
    DrawHollowTube(D, 0, D, 0, H);
}

// The box grows from a corner at the origin towards +X, +Y and +Z. Recipes that want it centred
// therefore move by half its size first.
void Box(double L, double B, double H) {
    DrawRidgeBox(L, B, H, 0);
}

// Runs Steps between one push and one pop of the model matrix.
template <class Fn> void Pushed(Fn&& Steps) {
    // Moves and turns inside Steps add up from one step to the next and end with the pop, so the
    // caller goes on in the frame it had before.
    glxPushMatrix();
    Steps();
    glxPopMatrix();
}

// The whole recipe under the names-only skip, in its own frame.
template <class Fn> void Solid(Fn&& Steps) {
    if (!IsNamesOnlySkip()) {
        Pushed(Steps);
    }
}

// Builds the tube from up to four pieces: outer wall, inner wall, and a ring of height 0 at each
// end. With diameters 40 and 20 and H = 5 the calls are (20, 20, 5), (10, 10, 5), then the ring
// (20, 10, 0) at the bottom and again at height 5. Grid sends the same pieces as lines, so the
// edges lie on the faces.
void TubeCalls(bool Grid, double DoB, double DiB, double DoT, double DiT, double H) {
    auto tube = [Grid](double R1, double R2, double Hei) {
        if (Grid) {
            glxTubeGrid(F(R1), F(R2), F(Hei));
        } else {
            glxTube(F(R1), F(R2), F(Hei));
        }
    };
    Pushed([&] {
        tube(DoB / 2, DoT / 2, H);
        // The bottom bore alone decides on the inner wall. The end rings are drawn in either case
        // and become discs where the inner radius is 0.
        if (DiB > 0) {
            tube(DiB / 2, DiT / 2, H);
        }
        tube(DoB / 2, DiB / 2, 0);
        Up(H);
        tube(DoT / 2, DiT / 2, 0);
    });
}

// Draws a unit solid stretched to L, B and H. Param is a share of H: 0 (within 1e-6) takes the
// plain cube, a positive value a ridge above the top, a negative one a groove below it. The
// callers turn their lengths into this share, because the scale would stretch a plain length along
// with the solid.
void BoxCalls(double L, double B, double H, double Param) {
    Pushed([&] {
        glxScale3f(F(L), F(B), F(H));
        if (std::abs(Param) <= 1e-6) {
            if (glxBeginFacesPass(fZero)) {
                glxCubeFaces();
            }
            if (glxBeginEdgesPass()) {
                glxCubeEdges();
            }
        } else {
            if (glxBeginFacesPass(fZero)) {
                glxDeltaFaces(Param);
            }
            if (glxBeginEdgesPass()) {
                glxDeltaEdges(Param);
            }
        }
    });
}
} // namespace

// ---- Building blocks ----

void DrawHollowTube(double DoB, double DiB, double DoT, double DiT, double H) {
    if (IsNamesOnlySkip()) {
        return;
    }
    Pushed([&] {
        // A negative height builds downwards: the origin drops by |H| and the tube is drawn up to
        // where it started. With H = -30 it spans -30 to 0, and DoB and DiB belong to the lower
        // end at -30.
        if (H < 0) {
            Up(H);
            H = -H;
        }
        if (glxBeginFacesPass(fZero)) {
            TubeCalls(false, DoB, DiB, DoT, DiT, H);
        }
        if (glxBeginEdgesPass()) {
            TubeCalls(true, DoB, DiB, DoT, DiT, H);
        }
    });
}

void DrawTurnedProfile(const std::string& Def) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // Faces and edges are built from the same Def, so the grid follows the turned shell.
    if (glxBeginFacesPass(fZero)) {
        glxTubeSequence(Def);
    }
    if (glxBeginEdgesPass()) {
        glxTubeSequenceGrid(Def);
    }
}

void DrawRidgeBox(double L, double B, double H, double R) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // The roof's height is a share of the box's, which the unit cube is scaled to: so the
    // ridge stands |R| above the box, at H.
    const double r = std::abs(R), box = H - r;
    // With H = 50 and R = 10 the box is 40 high and the share is 10 / 40 = 0.25, so the ridge ends
    // at 40 * 1.25 = 50. A ridge that uses up the whole height leaves no box to take a share of;
    // the share is then 0, which avoids a division by zero.
    BoxCalls(L, B, box, r <= 1e-6 || box <= 1e-6 ? 0 : r / box);
}

// Registers the eight corners of an axis-parallel box, one for each combination of the two x, y
// and z values.
void AddBoxCorners(TLocalPickCorner::TList& SL, double X0, double Y0, double Z0, double X1,
                   double Y1, double Z1) {
    for (double x : {X0, X1}) {
        for (double y : {Y0, Y1}) {
            for (double z : {Z0, Z1}) {
                SL.CreatePickCorner(x, y, z);
            }
        }
    }
}

// Offers the pick points that match DrawRidgeBox: the box corners end at H - |R|, and the two ends
// of the ridge, which runs along L at half of B, stand at H. A flat box gets just its eight
// corners.
void AddRidgeBoxCorners(TLocalPickCorner::TList& SL, double L, double B, double H, double R) {
    const double r = std::abs(R);
    AddBoxCorners(SL, 0, 0, 0, L, B, H - r);
    if (r > 0) {
        SL.CreatePickCorner(0, B / 2, H);
        SL.CreatePickCorner(L, B / 2, H);
    }
}

void DrawGrooveBox(double L, double B, double H, double R) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // The groove's depth is a share of the box's height: |R| deep below the top at H.
    const double r = std::abs(R);
    // Unlike the ridge, the groove lies inside the box, so the scale stays at the full H. With H =
    // 50 and R = 10 the share is -0.2 and the groove's bottom is at 40.
    BoxCalls(L, B, H, r <= 1e-6 || H <= 1e-6 ? 0 : -r / H);
}

// ---- Rests, tips and turned catalogue parts ----

TBallTipShape BallTipShape(double KK, double DD1, double DD2, double LL, int TTyp) {
    // The cone's height is half the step between the two diameters, at most 4; types 2 and 3 have
    // a fixed 1. Since the cone widens by 2 * g over a height of g, it slopes at 45 degrees unless
    // DD2 cuts its lower diameter short.
    const double g = TTyp == 2 || TTyp == 3 ? 1 : std::min(4.0, (DD2 - DD1) / 2);
    const double h = TTyp == 3 ? 2 : 8;
    const double neck = 8;
    TBallTipShape s;
    s.Bands = {{DD2, DD2, h},
               {std::min(DD1 + 2 * g, DD2), DD1, g},
               {DD1, DD1, LL - (h + g + KK / 2 + neck)},
               {DD1, KK, neck}};
    s.BallD = KK;
    if (TTyp == 2) {
        s.StemD = DD1;
    }
    return s;
}

void DrawBallTip(double KK, double DD1, double DD2, double LL, int TTyp) {
    const TBallTipShape s = BallTipShape(KK, DD1, DD2, LL, TTyp);
    Solid([&] {
        for (std::size_t i = 0; i < s.Bands.size(); ++i) {
            const TBallTipShape::TBand& b = s.Bands[i];
            // The collar has equal diameters and goes through the tube call; the other bands are
            // drawn as cones, the shaft too, with equal ends.
            if (i == 0) {
                Cyl(b.D0, b.H);
            } else {
                DrawConeD(b.D0, b.D1, b.H);
            }
            Up(b.H);
        }
        // Each band has lifted the origin by its own height, so it now stands at the ball's
        // centre.
        DrawSphereD(s.BallD);
        if (s.StemD > 0) {
            Up(-s.StemDrop);
            Cyl(s.StemD, s.StemH);
        }
    });
}

// The collar and the body fill LL, and the point stands on top of that, unlike in DrawTipF1 and
// DrawTipF2, where LL includes the point. The cones are 0.866 times as high as their loss of
// diameter, which gives an apex angle of 60 degrees.
void DrawTipFE(double DD1, double DD2, double LL) {
    Solid([&] {
        Cyl(DD2, 8);
        Up(8);
        Cyl(DD1 + 8, LL - 8);
        Up(LL - 8);
        if (DD1 == 10) {
            DrawConeD(10, 0, 8.66);
        } else if (DD1 == 20) {
            DrawConeD(20, 6, 14 * 0.866);
            Up(14 * 0.866);
            DrawConeD(6, 6, 5);
        } else {
            // The cone stops at diameter 16 and a stub 6 high follows. For DD1 = 40 it is 24 *
            // 0.866 = 20.78 high.
            DrawConeD(DD1, 16, (DD1 - 16) * 0.866);
            Up((DD1 - 16) * 0.866);
            DrawConeD(16, 16, 6);
        }
    });
}

void DrawTipF1(double DD1, double DD2, double LL) {
    Solid([&] {
        // The shaft takes what the collar (8), the step (4) and the point (0.866 * DD1) leave of
        // LL, so the apex ends at LL. LL has to exceed their sum for the shaft to have a length.
        const double shaft = LL - 0.866 * DD1 - 12;
        Cyl(DD2, 8);
        Up(8);
        DrawConeD(DD1 + 8, DD1, 4);
        Up(4);
        DrawConeD(DD1, DD1, shaft);
        Up(shaft);
        DrawConeD(DD1, 0, 0.866 * DD1);
    });
}

void DrawTipF2(double DD1, double LL) {
    Solid([&] {
        // As in DrawTipF1 but without the step: just the collar's 8 and the point come off LL.
        const double shaft = LL - 0.866 * DD1 - 8;
        Cyl(DD1, 8);
        Up(8);
        DrawConeD(DD1, DD1, shaft);
        Up(shaft);
        DrawConeD(DD1, 0, 0.866 * DD1);
    });
}

void DrawCraneEye(double DD) {
    const double x = DD;
    Solid([&] {
        Cyl(Rnd(0.667 * x), x / 4);
        // Sets the ring's centre at 0.6875 * x. Its radius is x / 2, so its lowest point at 0.1875
        // * x sinks into the foot, which ends at x / 4. With x = 80 the ring starts at 15 and the
        // foot ends at 20. The shift of x / 8 in Y centres the ring's thickness of x / 4 once the
        // axis is turned.
        Move(0, x / 8, x / 4 + 0.4375 * x);
        RotateXD(90);
        // The ring is made of two mirrored halves, each x / 8 thick. The outside swells from 0.75
        // * x to x and back, while the bore narrows from 0.75 * x to x / 2 and back.
        DrawConeD(0.75 * x, x, x / 8);
        DrawConeD(0.75 * x, x / 2, x / 8);
        Up(x / 8);
        DrawConeD(x, 0.75 * x, x / 8);
        DrawConeD(x / 2, 0.75 * x, x / 8);
    });
}

void DrawRefBall(double DD1, double LL) {
    Solid([&] {
        Cyl(DD1, LL - DD1);
        // The shaft ends at LL - DD1, where the ball's lowest point is; with its centre half a
        // diameter higher, the ball ends at LL. The short cone below then surrounds the spot where
        // the ball meets the shaft.
        Up(LL - DD1 / 2);
        DrawSphereD(DD1);
        Up(-DD1 / 2);
        DrawConeD(DD1, 0.75 * DD1, 0.125 * DD1);
    });
}

void DrawSuctionCup(double DD1, double DD2, double LL1, double LL2) {
    Solid([&] {
        // Only the cup is drawn, in the top LL2 of the total length LL1, so its rim ends at LL1.
        Up(LL1 - LL2);
        DrawHollowTube(Rnd(1.25 * DD1), DD1, DD2, Rnd(0.875 * DD2), LL2);
    });
}

void DrawRollerBlock(double DD) {
    const double x = DD;
    Solid([&] {
        // The roller has its own push because it is turned on its side; the blocks below are
        // placed from the unturned origin.
        Pushed([&] {
            Move(0, -x / 4, x / 2 + x / 5);
            RotateXD(270);
            Cyl(x, x / 2);
        });
        // From here the moves add up: base plate, first cheek, then the second cheek 2 / 3 * x
        // further in Y. The cheeks' inner faces come to -x / 4 and x / 4, exactly the roller's
        // length. With x = 60 the roller spans -15 to 15 in Y, and its underside at 12 clears the
        // base, which ends at 10.
        Move(-x / 2, -(x / 6 + x / 4), 0);
        Box(x, x / 3 + x / 2, x / 6);
        Move(x / 4, 0, x / 6);
        Box(x / 2, x / 6, 0.7 * x);
        Move(0, x / 3 + x / 2 - x / 6, 0);
        Box(x / 2, x / 6, 0.7 * x);
    });
}

void DrawGapSetter(double DD, double HH) {
    const double a = DD, c = HH;
    Solid([&] {
        Move(-a / 2, -a / 2, 0);
        Box(a, a, c + 6);
        // Returns to the middle of the square, since the round parts are drawn about their axis.
        // The three rings add 11 + 12 + 11 to c + 6, so the total height is HH + 40. DD has to be
        // above 100 for the narrow ends to keep a diameter.
        Move(a / 2, a / 2, c + 6);
        DrawHollowTube(a - 100, 0, a - 10, 0, 11);
        Up(11);
        Cyl(a - 10, 12);
        Up(12);
        DrawHollowTube(a - 10, 0, a - 100, 0, 11);
    });
}

void DrawClampHolder(double DD, double HH, double BB) {
    Solid([&] {
        glxSetColorRel(-15);
        DrawHollowTube(DD, BB, DD, BB, 20);
        // The following moves build on each other. The post starts at height 3, the arm's top is
        // level with the post's at HH + 3, and the last move brings X to -24 + 8 + 16 = 0 and Y to
        // -4 + 4 = 0, so the pin stands on the ring's axis from HH - 10 to HH + 10.
        Move(-24, -4, 3);
        glxSetColorRel(-20);
        Box(8, 8, HH);
        Move(8, 0, HH - 9);
        Box(21, 8, 9);
        Move(16, 4, -4);
        glxSetColorRel(-10);
        Cyl(6, 20);
    });
}

// ---- Measuring-machine and stroke parts ----

void DrawMeasuringColumn(double L, double H, const std::string& Name) {
    // The head above the column is always 100 + 60 + 30 = 190 high, so the column takes the rest
    // of H.
    const double h = H - 190;
    Solid([&] {
        DrawConeD(L, L, h);
        Up(h);
        DrawConeD(L, 120, 100);
        Up(100);
        DrawConeD(120, 120, 60);
        Up(60);
        Cyl(130, 30);
    });
    // The names have their own test outside the body's skip, so they also appear when the body is
    // left out. Solid has restored the frame, so their heights count from the foot.
    if (!DrawNames()) {
        return;
    }
    for (double az : {0.0, 90.0, 180.0, 270.0}) {
        DrawLabelPlaced(0, 0, 0, 0, 270, az, h + 108, 4, 60, Name, 8, QvKeepColor);
    }
}

// L is the diameter here and FPin the length of the differently coloured end; rod and pin together
// are H high.
void DrawMeasuringRod(double L, double H, double FPin, const std::string& Name) {
    const double h = H - FPin;
    Solid([&] {
        glxSetColorRel(100);
        Cyl(L, h);
        Up(h);
        glxSetColorRel(0);
        Cyl(L, FPin);
    });
    if (!DrawNames()) {
        return;
    }
    for (double az : {0.0, 90.0, 180.0, 270.0}) {
        DrawLabelPlaced(0, 0, h, 0, 270, az, L / 4, -L / 4, L / 2, Name, L / 4, QvKeepColor);
    }
}

void DrawStrokeBlock(double L, double H) {
    Pushed([&] {
        Move(-L / 2, -L / 2, 0);
        DrawRasterBox(L, L, H, 0, "");
    });
}

// ---- Pillar base plates ----

namespace {
// Bottom plate, pillars and top plate; the labels of a plate go to its two faces.
struct TPillarPlate {
    double L, B, H, D;
    // Labels at the height of the bottom face and of the top face, in the plate's frame of
    // the moment.
    std::function<void(double Z)> OnBottom, OnTop;

    void Draw() const {
        const double t = 0.1 * H;
        const double hc = H - 2 * t;
        Pushed([&] {
            Box(L, B, t);
            if (OnBottom) {
                OnBottom(0);
            }
            Up(t);
            DrawPillars(hc);
            Up(hc);
            Box(L, B, t);
            if (OnTop) {
                // The frame stands at H - t here, so the top face is at t. With H = 200 the plates
                // are 20 thick, the frame is at 180 and the label comes to 200.
                OnTop(t);
            }
        });
    }

    // A count of 0 would make the pitch infinite: such a plate gets no pillars.
    void DrawPillars(double hc) const {
        // Aims at a pitch of two diameters, rounded to a whole number of pillars that divide the
        // plate evenly. With L = 1000 and D = 200 the quotient 2.5 rounds to 3, the pitch is 333.3
        // and the pillars stand at 166.7, 500 and 833.3, half a pitch from the edges.
        const int nx = static_cast<int>(Rnd(L / (2 * D)));
        const int ny = static_cast<int>(Rnd(B / (2 * D)));
        if (nx <= 0 || ny <= 0) {
            return;
        }
        const double px = L / nx, py = B / ny;
        Pushed([&] {
            Move(-px / 2, -py / 2, 0);
            for (int i = 1; i <= nx; ++i) {
                for (int j = 1; j <= ny; ++j) {
                    Pushed([&] {
                        Move(px * i, py * j, 0);
                        DrawConeD(D, D, hc);
                    });
                }
            }
        });
    }
};

// Follows H but stays between 100 and 200: 60 gives 100, 150 gives 150 and 300 gives 200.
double LeverPillarDiameter(double H) {
    return H <= 200 ? std::max(H, 100.0) : 200;
}

void Circle(double D, double X, double Y, double Z) {
    glxKreis(F(D / 2), F(X), F(Y), F(Z), 0);
}

// The lever plates' bore centres, column c and row r from 1.
template <class Fn>
void ForLeverBores(double B, double BXOffs, double BYOffs, int NBX, int NBY, Fn&& Bore) {
    for (int c = 1; c <= NBX; ++c) {
        for (int r = 1; r <= NBY; ++r) {
            // Columns count from the left edge, rows from the far edge at B downwards. Without
            // offsets, column 1 and row 1 of a plate with B = 500 lie at (50, 450). Circles and
            // names both take their centres from here, so they stay together.
            Bore(c, r, BXOffs + 50 + 100 * (c - 1), B - BYOffs - 50 - 100 * (r - 1));
        }
    }
}

void LeverCrosses(double L, double B, double BXOffs, double BYOffs, double Z0, double Z1) {
    // An offset of 0 would put the first crosses on the plate's edge, so the grid starts one pitch
    // further in. The loops stop short of L and B: L = 300 gives crosses at 100 and 200.
    const double x0 = BXOffs == 0 ? 100 : BXOffs;
    const double y0 = BYOffs == 0 ? 100 : BYOffs;
    for (double x = x0; x < L; x += 100) {
        for (double y = y0; y < B; y += 100) {
            glxKreuz(4, F(x), F(y), F(Z0));
            glxKreuz(4, F(x), F(y), F(Z1));
        }
    }
}

enum class TLeverKind { Vjq, Xqj };

// Draws the body, then the marks on both faces, then the names. Xqj gets its crosses along with
// the body, Vjq gets them along with the bores at the detailed class.
void DrawLeverPlate(TLeverKind Kind, double L, double B, double H, double BXOffs, double BYOffs,
                    int NBX, int NBY, const std::string& Text) {
    const bool vjq = Kind == TLeverKind::Vjq;
    // Vjq has its marks 1 outside the two faces, Xqj directly on them.
    const double z0 = vjq ? -1 : 0, z1 = vjq ? H + 1 : H;
    const bool solid = !IsNamesOnlySkip();
    bool crosses = false;
    if (solid) {
        TPillarPlate{L, B, H, LeverPillarDiameter(H), nullptr, nullptr}.Draw();
        if (!vjq) {
            LeverCrosses(L, B, BXOffs, BYOffs, z0, z1);
            crosses = true;
        }
    }
    if (Details() == dcDetailed) {
        glxSetColorRelBlack();
        ForLeverBores(B, BXOffs, BYOffs, NBX, NBY, [&](int c, int r, double x, double y) {
            // On a Vjq plate the bores alternate like a chessboard: an even sum of column and row
            // gives 20, an odd one 60. Column 1, row 1 is small and column 2, row 1 is large. The
            // name loop below uses the same test to leave out the large ones.
            const double d = vjq && (c + r) % 2 != 0 ? 60 : 20;
            Circle(d, x, y, z0);
            Circle(d, x, y, z1);
        });
        if (vjq) {
            LeverCrosses(L, B, BXOffs, BYOffs, z0, z1);
            crosses = true;
        }
    }
    if (!DrawNames() || Text.empty()) {
        return;
    }
    // The plate's label starts closer to the offset when this call has drawn crosses, further in
    // when it has not.
    const double k = crosses ? 4 : 60;
    DrawLabelAt(BXOffs + k, BYOffs + 100, 0, Text + " minus", 30, 0, 1);
    DrawLabelAt(BXOffs + k, BYOffs + 100, H, Text + " plus", 30, 0, 0);
    ForLeverBores(B, BXOffs, BYOffs, NBX, NBY, [&](int c, int r, double x, double y) {
        if (vjq && (c + r) % 2 != 0) {
            return;
        }
        // The row gives the letter and the column the number, so row 2, column 3 is B3. Only rows
        // 1 to 26 yield letters.
        const std::string name = std::string(1, static_cast<char>(64 + r)) + std::to_string(c);
        DrawLabelAt(x - 20, y + 15, 0, name, 20, 0, 1);
        DrawLabelAt(x - 20, y + 15, H, name, 20, 0, 0);
    });
}
} // namespace

void DrawColumnPlateSW(double L, double B, double H, double FBXOffs, double FBYOffs, int FNBX,
                       int FNBY, double FBAbstand, double FBDurchmesser, const std::string& ArtNr) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // The pitch is at least 16, both for the bores below and as the lower limit of the pillar
    // diameter.
    const double p = std::max(FBAbstand, 16.0);
    const double d = H <= 200 ? std::max(H, p) : 200;
    const double bd = FBDurchmesser;
    auto label = [&](double Z, std::uint8_t Mirror) {
        DrawLabelAt(bd / 4, 7 * bd / 4, Z, ArtNr, bd / 2, 0, Mirror);
    };
    // Mirror is 1 for the bottom face and 0 for the top, as with the lever plates' labels. The
    // lambdas pass on the plate's relative Z.
    TPillarPlate{L, B, H, d, [&](double Z) { label(Z, 1); }, [&](double Z) { label(Z, 0); }}.Draw();
    if (Details() <= dcLight) {
        return;
    }
    glxSetColorRelBlack();
    for (int i = 0; i < FNBX; ++i) {
        for (int j = 0; j < FNBY; ++j) {
            Circle(bd, FBXOffs + i * p, FBYOffs + j * p, -2);
            Circle(bd, FBXOffs + i * p, FBYOffs + j * p, H + 2);
        }
    }
}

void DrawLeverPlateVjq(double L, double B, double H, double BXOffs, double BYOffs, int NBX, int NBY,
                       const std::string& Text) {
    DrawLeverPlate(TLeverKind::Vjq, L, B, H, BXOffs, BYOffs, NBX, NBY, Text);
}

void DrawLeverPlateXqj(double L, double B, double H, double BXOffs, double BYOffs, int NBX, int NBY,
                       const std::string& Text) {
    DrawLeverPlate(TLeverKind::Xqj, L, B, H, BXOffs, BYOffs, NBX, NBY, Text);
}

// ---- Toggle clamps ----

namespace {
// The foot widens from 2 * m to 3 * m and the spindle stands on it. Only the foot's height is
// rounded: with m = 5 it is 8 high while the spindle starts at 7.5, so the two overlap slightly.
void ClampScrew(const TToggleClampDims& D) {
    if (D.BSCREW != 1) {
        return;
    }
    const double m = D.MM;
    Pushed([&] {
        Move(-(D.LL1 - 2 * m), 0, 0);
        DrawHollowTube(2 * m, 0, 3 * m, 0, Rnd(1.5 * m));
        Up(1.5 * m);
        Cyl(m, D.HH);
    });
}

void ClampBase(const TToggleClampDims& D) {
    Pushed([&] {
        Move(0, -D.BB / 2, 0);
        Box(D.LL2, D.BB, D.MM / 2);
    });
}

// The clamps share one layout: the body starts at X = 0, the arm reaches out by LL1 to the
// negative side and the handle lies at the far end of LL2. This arm's top is level with HH.
void ClampArm(const TToggleClampDims& D) {
    const double m = D.MM;
    Pushed([&] {
        Move(-D.LL1, -m, D.HH - 2 * m);
        Box(D.LL1, 2 * m, 2 * m);
    });
}

// The label of every kind, at the kind's own corner.
void ClampLabel(const TToggleClampDims& D, double X, double Y, double Z) {
    if (!DrawNames()) {
        return;
    }
    Pushed([&] {
        Move(X, Y, Z);
        DrawLabelAt(D.MM / 4, D.MM / 4, 1, D.NN, D.MM, 0, 0);
    });
}

// Holds just the solids; the clamps call ClampLabel after it, so the name does not depend on the
// body being drawn.
template <class Fn> void ClampBody(Fn&& Items) {
    if (!IsNamesOnlySkip()) {
        Pushed(Items);
    }
}
} // namespace

void DrawToggleClamp1(const TToggleClampDims& D) {
    const double m = D.MM, g = m / 2;
    ClampBody([&] {
        ClampBase(D);
        Pushed([&] {
            Move(0, -1.5 * m, g);
            Box(D.LL2, 3 * m, D.HH - g);
        });
        ClampArm(D);
        ClampScrew(D);
        Pushed([&] {
            // LL3 is the handle's length either way: along X from the body's end, or upwards from
            // its top.
            if (D.BHOR == 1) {
                Move(D.LL2, -m, D.HH / 2);
                Box(D.LL3, 2 * m, Rnd(2.5 * m));
            } else {
                Move(D.LL2 - 2 * m, -m, D.HH);
                Box(Rnd(2.5 * m), 2 * m, D.LL3);
            }
        });
    });
    ClampLabel(D, -m, -m, D.HH);
}

void DrawToggleClamp2(const TToggleClampDims& D) {
    const double m = D.MM, g = m / 2;
    ClampBody([&] {
        ClampBase(D);
        Pushed([&] {
            Move(0, -2 * m, g);
            Box(D.LL2 - m, 4 * m, D.HH + m - g);
        });
        Pushed([&] {
            Move(D.LL2 - m, -D.BB / 2, g);
            Box(m, D.BB, D.HH + m - g);
        });
        Pushed([&] {
            Move(D.LL2, -m, D.HH / 4);
            Box(D.LL3, 2 * m, 2 * m);
        });
        // Foot, spindle and rod lie in line along X at height HH, as the quarter turn about Y
        // points their axis that way. With LL1 = 100 and m = 10 the foot spans -100 to -85, the
        // spindle -85 to -50 and the rod -50 to 0.
        if (D.BSCREW == 1) {
            Pushed([&] {
                Move(-D.LL1, 0, D.HH);
                RotateY(90);
                DrawHollowTube(2 * m, 0, 3 * m, 0, Rnd(1.5 * m));
            });
            Pushed([&] {
                Move(-(D.LL1 - 1.5 * m), 0, D.HH);
                RotateY(90);
                DrawConeD(m, m, Rnd(D.LL1 / 2 - 1.5 * m));
            });
        }
        Pushed([&] {
            Move(-D.LL1 / 2, 0, D.HH);
            RotateY(90);
            Cyl(2 * m, D.LL1 / 2);
        });
    });
    ClampLabel(D, 0, -m, D.HH + m);
}

void DrawToggleClamp3(const TToggleClampDims& D) {
    const double m = D.MM, g = m / 2;
    ClampBody([&] {
        Pushed([&] {
            // The block is 40 high with its top at g, so most of it hangs below the origin plane:
            // with m = 10 it spans -35 to 5.
            Move(0, -D.BB / 2, -(40 - g));
            Box(D.LL2, D.BB, 40);
        });
        Pushed([&] {
            Move(0, -1.5 * m, 0);
            Box(D.LL2, 3 * m, D.HH - g);
        });
        ClampArm(D);
        ClampScrew(D);
        Pushed([&] {
            Move(D.LL2, -m, D.HH / 2);
            Box(D.LL3, 2 * m, Rnd(2.5 * m));
        });
    });
    ClampLabel(D, 0, -m, D.HH);
}

void DrawToggleClamp4(const TToggleClampDims& D) {
    const double m = D.MM;
    ClampBody([&] {
        Pushed([&] {
            Move(0, -D.BB / 2, 0);
            Box(D.LL2, D.BB, D.HH + 2 * m);
        });
        // This arm lies on HH and ends level with the block at HH + 2 * m, which is why ClampArm,
        // whose arm ends at HH, is not used.
        Pushed([&] {
            Move(-D.LL1, -m, D.HH);
            Box(D.LL1, 2 * m, 2 * m);
        });
        ClampScrew(D);
        Pushed([&] {
            if (D.BHOR == 1) {
                Move(D.LL2, -m, D.HH - 5);
                Box(D.LL3, 2 * m, Rnd(2.5 * m));
            } else {
                Move(D.LL2 - 2 * m, -1.5 * m, D.HH + 2 * m);
                Box(Rnd(2.5 * m), 3 * m, D.LL3);
            }
        });
    });
    ClampLabel(D, -m, -m, D.HH + 2 * m);
}

// ---- Profile solids ----

namespace {
struct TP2 {
    double X, Y;
};

// A top-view outline symmetric about the X axis, extruded from Z0 to Z1. Stations hold x with
// the inner and outer line of the upper half; walls are segments of the upper half with the
// outside on their right; outlines and their corners are full (both halves).
struct TProfileSolid {
    struct TStation {
        double X, Inner, Outer;
    };
    double Z0 = 0, Z1 = 0;
    std::vector<TStation> Stations;
    std::vector<std::pair<TP2, TP2>> Walls;
    std::vector<std::vector<TP2>> Outlines;
    std::vector<TP2> Corners;

    void Faces() const {
        for (double s : {1.0, -1.0}) {
            Strip(s, Z0, -1);
            Strip(s, Z1, 1);
            glxBegin(GLPrim::Quads);
            for (const auto& [p, q] : Walls) {
                // The mirror half runs the other way round, so its outside stays on the right.
                const TP2 a = s > 0 ? p : TP2{q.X, -q.Y};
                const TP2 b = s > 0 ? q : TP2{p.X, -p.Y};
                // (dy, -dx) points to the right of the way from a to b. A wall running from (L, 0)
                // to (L, b) thus gets the normal (1, 0). Neighbouring points have to differ, since
                // a wall without length would divide by zero.
                const double dx = b.X - a.X, dy = b.Y - a.Y;
                const double n = std::hypot(dx, dy);
                glxNormal3f(F(dy / n), F(-dx / n), 0);
                glxVertex3f(F(a.X), F(a.Y), F(Z0));
                glxVertex3f(F(b.X), F(b.Y), F(Z0));
                glxVertex3f(F(b.X), F(b.Y), F(Z1));
                glxVertex3f(F(a.X), F(a.Y), F(Z1));
            }
            glxEnd();
        }
    }

    // Covers one half of the top or bottom, with S = -1 mirroring it. The stations have to follow
    // each other along X, since the strip joins each pair of points to the next; an Inner above 0
    // leaves the slot open.
    void Strip(double S, double Z, float N) const {
        glxBegin(GLPrim::QuadStrip);
        glxNormal3f(0, 0, N);
        for (const TStation& st : Stations) {
            glxVertex3f(F(st.X), F(S * st.Inner), F(Z));
            glxVertex3f(F(st.X), F(S * st.Outer), F(Z));
        }
        glxEnd();
    }

    // The outlines are drawn as open strips at both heights, so a closed one has to repeat its
    // first point at the end.
    void Edges() const {
        for (double z : {Z0, Z1}) {
            for (const auto& line : Outlines) {
                glxBegin(GLPrim::LineStrip);
                for (const TP2& p : line) {
                    glxVertex3f(F(p.X), F(p.Y), F(z));
                }
                glxEnd();
            }
        }
        glxBegin(GLPrim::Lines);
        for (const TP2& p : Corners) {
            glxVertex3f(F(p.X), F(p.Y), F(Z0));
            glxVertex3f(F(p.X), F(p.Y), F(Z1));
        }
        glxEnd();
    }
};

// The corners of a closed outline: every point but the repeated last one.
std::vector<TP2> CornersOf(std::initializer_list<std::vector<TP2>> Lines) {
    std::vector<TP2> res;
    for (const auto& l : Lines) {
        // Keeping the repeated point would draw its upright edge twice. Each outline needs at
        // least one point.
        res.insert(res.end(), l.begin(), l.end() - 1);
    }
    return res;
}

// Upper-half walls along a chain of points.
std::vector<std::pair<TP2, TP2>> Chain(std::initializer_list<TP2> Points) {
    // N points give N - 1 walls. The order of the points matters: Faces takes the right-hand side
    // as the outside.
    std::vector<std::pair<TP2, TP2>> res;
    for (auto it = Points.begin(); it + 1 != Points.end(); ++it) {
        res.emplace_back(*it, *(it + 1));
    }
    return res;
}

void Quad(const TVector3D& A, const TVector3D& B, const TVector3D& C, const TVector3D& D) {
    // One flat normal for all four corners, taken from the edges that leave A, so these must not
    // be in line. The caller has to have begun a quad list.
    glxNormal3(NormalizedCross3D(SubtractVector3D(B, A), SubtractVector3D(D, A)));
    glxVertex3(A);
    glxVertex3(B);
    glxVertex3(C);
    glxVertex3(D);
}

// A line strip joins all points in turn, whereas separate lines take them in pairs and so need an
// even count.
void Lines(std::initializer_list<TVector3D> Points, std::uint32_t Mode) {
    glxBegin(Mode);
    for (const TVector3D& p : Points) {
        glxVertex3(p);
    }
    glxEnd();
}
} // namespace

void DrawClaw(const std::string& NN, double L, double B, double H, double MM) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // Half sizes, since the solid is described by its upper half. With B = 40, L = 120 and MM = 12
    // the slot runs from 40 to 108 and is fully open, 6 to each side, between 46 and 102.
    const double b = B / 2, m = MM / 2;
    TProfileSolid s;
    s.Z1 = H;
    s.Stations = {{0, 0, 1.5 * m},   {B, 0, b},         {B + m, m, b},
                  {L - 3 * m, m, b}, {L - 2 * m, 0, b}, {L, 0, b}};
    s.Walls = Chain({{L, 0}, {L, b}, {B, b}, {0, 1.5 * m}, {0, 0}});
    // The slot is a chain of its own, run in the opposite X direction to the outer one, so that
    // the right-hand side is the opening.
    const auto slot = Chain({{B, 0}, {B + m, m}, {L - 3 * m, m}, {L - 2 * m, 0}});
    s.Walls.insert(s.Walls.end(), slot.begin(), slot.end());
    std::vector<TP2> outer = {{0, -1.5 * m}, {0, 1.5 * m}, {B, b},       {L, b},
                              {L, -b},       {B, -b},      {0, -1.5 * m}};
    std::vector<TP2> inner = {{B, 0},          {B + m, m},  {L - 3 * m, m}, {L - 2 * m, 0},
                              {L - 3 * m, -m}, {B + m, -m}, {B, 0}};
    s.Corners = CornersOf({outer, inner});
    s.Outlines = {outer, inner};
    auto label = [&] {
        Pushed([&] {
            Move(L / 2, -b, H);
            DrawLabelAt(0, 1, 1, NN, m, 0, 0);
        });
    };
    Pushed([&] {
        if (glxBeginFacesPass(fZero)) {
            s.Faces();
            label();
        }
        if (glxBeginEdgesPass()) {
            s.Edges();
            label();
        }
    });
}

void DrawHolderBar(double L, double B, double H) {
    if (IsNamesOnlySkip()) {
        return;
    }
    const double b = B / 2;
    TProfileSolid s;
    // Z1 stays 0, so the bar hangs below the origin plane.
    s.Z0 = -H;
    s.Stations = {{-b, 0, b / 2}, {-b / 2, 0, b}, {b / 2, 0, b}, {L + b / 4, 0, b / 2}};
    s.Walls =
        Chain({{L + b / 4, 0}, {L + b / 4, b / 2}, {b / 2, b}, {-b / 2, b}, {-b, b / 2}, {-b, 0}});
    std::vector<TP2> octagon = {{-b, -b / 2}, {-b, b / 2},        {-b / 2, b},
                                {b / 2, b},   {L + b / 4, b / 2}, {L + b / 4, -b / 2},
                                {b / 2, -b},  {-b / 2, -b},       {-b, -b / 2}};
    s.Corners = CornersOf({octagon});
    s.Outlines = {octagon};
    Pushed([&] {
        if (glxBeginFacesPass(fZero)) {
            s.Faces();
        }
        if (glxBeginEdgesPass()) {
            s.Edges();
        }
    });
}

void DrawPinHolder(double L, double B, double HH, double LL1, double DD) {
    if (IsNamesOnlySkip()) {
        return;
    }
    // The end is bevelled at 45 degrees: the half width loses as much as the bevel is long. With B
    // = 30, L = 50 and LL1 = 40 it drops from 15 to 5.
    const double b = B / 2, tip = b - (L - LL1);
    TProfileSolid s;
    s.Z1 = HH;
    s.Stations = {{0, 0, b}, {LL1, 0, b}, {L, 0, tip}};
    s.Walls = Chain({{L, 0}, {L, tip}, {LL1, b}, {0, b}, {0, 0}});
    std::vector<TP2> rect = {{0, -b}, {0, b}, {L, b}, {L, -b}, {0, -b}};
    s.Corners = CornersOf({rect});
    s.Outlines = {rect};
    Pushed([&] {
        if (glxBeginFacesPass(fZero)) {
            s.Faces();
        }
        if (glxBeginEdgesPass()) {
            s.Edges();
        }
        // The tube chooses its own face and edge passes, so it stays outside the two tests above.
        // It sits on the top face, centred where the bevel starts.
        Move(LL1, 0, HH);
        DrawHollowTube(3 * DD, DD, 3 * DD, DD, DD / 2);
    });
}

THoldDownShape HoldDownShape(double L, double B, double H) {
    // The arm's two end sections are both B / 2 high; a larger H lowers the tip. With B = 40, L =
    // 150 and H = 50 the root spans 60 to 80 and the tip 30 to 50, at half the root's width.
    return {B, {B, B, 1.5 * B, 2 * B}, {L, B / 2, 2 * B - H, 2.5 * B - H}};
}

void DrawHoldDown(const std::string& NN, double L, double B, double H) {
    if (IsNamesOnlySkip()) {
        return;
    }
    const THoldDownShape s = HoldDownShape(L, B, H);
    const THoldDownShape::TSection r = s.Root, t = s.Tip;
    const double top = 2 * B;
    auto faces = [&](double Side) {
        // The mirror half turns its quads over so that their normals stay outside.
        auto q = [Side](TVector3D A, TVector3D Bv, TVector3D C, TVector3D D) {
            // The corners are passed by value, so mirroring Y changes copies only.
            for (TVector3D* v : {&A, &Bv, &C, &D}) {
                (*v)[1] *= Side;
            }
            if (Side > 0) {
                Quad(A, Bv, C, D);
            } else {
                Quad(D, C, Bv, A);
            }
        };
        glxBegin(GLPrim::Quads);
        q({-B, B, 0}, {B, B, 0}, {B, B, top}, {-B, B, top}); // block side
        q({r.X, r.HalfWidth, r.Z0}, {t.X, t.HalfWidth, t.Z0}, {t.X, t.HalfWidth, t.Z1},
          {r.X, r.HalfWidth, r.Z1});                           // arm side
        q({-B, 0, 0}, {-B, B, 0}, {-B, B, top}, {-B, 0, top}); // block back
        // The front ends at the arm's underside, because the arm joins the block above it.
        q({B, B, 0}, {B, 0, 0}, {B, 0, r.Z0}, {B, B, r.Z0});   // block front
        q({t.X, t.HalfWidth, t.Z0}, {t.X, 0, t.Z0}, {t.X, 0, t.Z1},
          {t.X, t.HalfWidth, t.Z1}); // tip
        q({r.X, 0, r.Z1}, {r.X, r.HalfWidth, r.Z1}, {t.X, t.HalfWidth, t.Z1},
          {t.X, 0, t.Z1}); // arm top
        q({r.X, 0, r.Z0}, {t.X, 0, t.Z0}, {t.X, t.HalfWidth, t.Z0},
          {r.X, r.HalfWidth, r.Z0});                             // arm underside
        q({-B, 0, 0}, {B, 0, 0}, {B, B, 0}, {-B, B, 0});         // block bottom
        q({-B, 0, top}, {-B, B, top}, {B, B, top}, {B, 0, top}); // block top
        glxEnd();
    };
    Pushed([&] {
        if (glxBeginFacesPass(fZero)) {
            faces(1);
            faces(-1);
            Pushed([&] {
                Move(-B, -B, H);
                DrawLabelAt(1, 1, 1, NN, B / 3, 0, 0);
            });
        }
        if (glxBeginEdgesPass()) {
            // One closed line round the block's top and the arm's. No line crosses at the root,
            // where both are level at 2 * B.
            Lines({{-B, -B, top},
                   {-B, B, top},
                   {r.X, r.HalfWidth, r.Z1},
                   {t.X, t.HalfWidth, t.Z1},
                   {t.X, -t.HalfWidth, t.Z1},
                   {r.X, -r.HalfWidth, r.Z1},
                   {-B, -B, top}},
                  GLPrim::LineStrip);
            Lines({{r.X, r.HalfWidth, r.Z0},
                   {t.X, t.HalfWidth, t.Z0},
                   {t.X, -t.HalfWidth, t.Z0},
                   {r.X, -r.HalfWidth, r.Z0},
                   {r.X, r.HalfWidth, r.Z0}},
                  GLPrim::LineStrip);
            Lines({{-B, -B, 0}, {-B, B, 0}, {B, B, 0}, {B, -B, 0}, {-B, -B, 0}}, GLPrim::LineStrip);
            // Upright edges in pairs; the front ones stop at the arm's underside, like the front
            // face.
            Lines({{-B, B, 0},
                   {-B, B, top},
                   {-B, -B, 0},
                   {-B, -B, top},
                   {B, B, 0},
                   {B, B, r.Z0},
                   {B, -B, 0},
                   {B, -B, r.Z0},
                   {t.X, t.HalfWidth, t.Z0},
                   {t.X, t.HalfWidth, t.Z1},
                   {t.X, -t.HalfWidth, t.Z0},
                   {t.X, -t.HalfWidth, t.Z1}},
                  GLPrim::Lines);
        }
    });
}
