// Parametric drawings of the kit's part shapes that are not cuboids: tubes, turned profiles,
// ridge and groove boxes, tips, balls, clamps, claws, holders, measuring columns and rods,
// stroke blocks and the pillar base plates. Each shape stands in the caller's current frame.
#pragma once

#include <string>
#include <vector>

#include "QvBase.h"

// ---- Building blocks ----
// Outer and inner diameter at the bottom and at the top; a negative height hangs below z = 0.
void DrawHollowTube(double DoB, double DiB, double DoT, double DiT, double H);
void DrawTurnedProfile(const std::string& Def);
// The box [0, L] x [0, B] x [0, H], with a roof ridge of R along X when R is not 0.
void DrawRidgeBox(double L, double B, double H, double R);
// The box with a V-groove of depth R along X in its top face.
void DrawGrooveBox(double L, double B, double H, double R);
// The corners of the box (X0, Y0, Z0)-(X1, Y1, Z1) in the element model's order (X, then Y,
// then Z from the minimum).
void AddBoxCorners(TLocalPickCorner::TList& SL, double X0, double Y0, double Z0, double X1,
                   double Y1, double Z1);
// The corners of the ridge box DrawRidgeBox draws: its box's, then the ridge's ends.
void AddRidgeBoxCorners(TLocalPickCorner::TList& SL, double L, double B, double H, double R);

// ---- Rests, tips and turned catalogue parts ----
// The ball tip's turned body as it is drawn, also the solid that is exported: bands of a
// bottom and top diameter stacked from the foot up, the first a plain cylinder, the ball
// centred on the top of the last; TTyp 2 has a stem StemDrop below the ball's centre.
struct TBallTipShape {
    struct TBand {
        double D0, D1, H;
    };
    std::vector<TBand> Bands;
    double BallD = 0;
    double StemD = 0, StemDrop = 50, StemH = 25;
};
TBallTipShape BallTipShape(double KK, double DD1, double DD2, double LL, int TTyp);
void DrawBallTip(double KK, double DD1, double DD2, double LL, int TTyp);
void DrawTipFE(double DD1, double DD2, double LL);
void DrawTipF1(double DD1, double DD2, double LL);
void DrawTipF2(double DD1, double LL);
void DrawCraneEye(double DD);
void DrawRefBall(double DD1, double LL);
void DrawSuctionCup(double DD1, double DD2, double LL1, double LL2);
void DrawRollerBlock(double DD);
void DrawGapSetter(double DD, double HH);
void DrawClampHolder(double DD, double HH, double BB);

// ---- Measuring-machine and stroke parts ----
void DrawMeasuringColumn(double L, double H, const std::string& Name);
void DrawMeasuringRod(double L, double H, double FPin, const std::string& Name);
void DrawStrokeBlock(double L, double H);

// ---- Pillar base plates ----
void DrawColumnPlateSW(double L, double B, double H, double FBXOffs, double FBYOffs, int FNBX,
                       int FNBY, double FBAbstand, double FBDurchmesser, const std::string& ArtNr);
// Text: the article number, or else the dimension text.
void DrawLeverPlateVjq(double L, double B, double H, double BXOffs, double BYOffs, int NBX, int NBY,
                       const std::string& Text);
void DrawLeverPlateXqj(double L, double B, double H, double BXOffs, double BYOffs, int NBX, int NBY,
                       const std::string& Text);

// ---- Toggle clamps (MM the spindle diameter; BSCREW and BHOR 1 or 0) ----
struct TToggleClampDims {
    std::string NN;
    double LL1 = 0, MM = 0, HH = 0, LL2 = 0, BB = 0, LL3 = 0;
    int BSCREW = 0;
    int BHOR = 0; // kinds 1 and 4 only
};
void DrawToggleClamp1(const TToggleClampDims& D);
void DrawToggleClamp2(const TToggleClampDims& D);
void DrawToggleClamp3(const TToggleClampDims& D);
void DrawToggleClamp4(const TToggleClampDims& D);

// ---- Profile solids (top-view outlines extruded along Z) ----
void DrawClaw(const std::string& NN, double L, double B, double H, double MM);
void DrawHolderBar(double L, double B, double H);
void DrawPinHolder(double L, double B, double HH, double LL1, double DD);
// The hold-down spring as it is drawn, also the solid that is exported: a block of half-width B
// and height 2B on the origin, and an arm from the block's front to its tip at L, whose underside
// lies H - 2B below the block's foot (where the spring presses).
struct THoldDownShape {
    // The arm across X: its half-width and its underside and top.
    struct TSection {
        double X, HalfWidth, Z0, Z1;
    };
    double B;
    TSection Root, Tip;
};
THoldDownShape HoldDownShape(double L, double B, double H);
void DrawHoldDown(const std::string& NN, double L, double B, double H);
