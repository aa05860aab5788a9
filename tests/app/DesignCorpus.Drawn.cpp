// The designs of the corpus whose points are drawn as a designer picks them: on sheet parts made
// by the kernel (a sheet bent on a cylinder with a flange, a double-curved crown, a deep-drawn
// tray, a blank tilted about two axes), each point and its normal taken from the workpiece's
// underside under a place drawn at random, never on the raster; holes and slots drilled along
// the normal at drawn places; the adaptations as the editor makes a new one.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "DesignCorpus.h"
#include "SysWin.h"
#include "ocd.BRepBuilderAPI.h"
#include "occ.classes.h"
#include "occ.helper.h"
#include "occ.tools.kernel.h"
#include "occ.utils.maker.h"

namespace DesignCorpus {
namespace {
using namespace GestalterSample;
using AdaptationObjects::TSpann;

constexpr double Bottom = 450;
constexpr double Deg = std::numbers::pi / 180;

// The same numbers on every platform: the engine is fixed by the standard, its distributions
// are not.
class TDraw {
public:
    explicit TDraw(std::uint64_t Seed) : FGen(Seed) {}
    double Uniform(double Lo, double Hi) {
        return Lo + (Hi - Lo) * static_cast<double>(FGen() >> 11) * 0x1.0p-53;
    }
    bool Chance(double P) { return Uniform(0, 1) < P; }

private:
    std::mt19937_64 FGen;
};

TVector3D Unit(const TVector3D& V) {
    return ScaleVector3D(V, 1 / VectorLength3D(V));
}

// A point of a workpiece's underside and the unit normal there, into the workpiece.
struct TSurfacePoint {
    TVector3D P, N;
};

// A sheet part as points are drawn on it: its underside over a rectangle of its own plan
// coordinates (S along its length, T across), as its maker shapes it.
struct TSheet {
    std::string File;
    double Thickness;
    double S0, S1, T0, T1;
    std::function<TSurfacePoint(double S, double T)> At;
    std::function<bool(std::unique_ptr<TOccObject>&)> Blank;
    // Whether a clamp may stand beyond its edges (a tray's walls stand there).
    bool OpenEdges = true;
    // A flange's outer face a stop meets along -X: its x, and its z from Low to High.
    double FlangeX = 0, FlangeLow = 0, FlangeHigh = 0;
    // Where a rim's holes are drawn: the rim's underside at RimZ, from RimIn to RimOut outside
    // the wall's foot on each side of the plan rectangle.
    double RimZ = 0, RimIn = 0, RimOut = 0;
    // Whether its top lies its thickness above the underside in z (a prism of the underside's
    // face), not along the normal.
    bool ThickAlongZ = false;
};

// ---- the sheets ------------------------------------------------------------------------------

// A sheet bent on a cylinder about Y: its underside the cylinder of radius R whose lowest line
// lies at z 450 over x Mid, from x Mid - Half to Mid + Half and y -200 to 200; with a flange
// hanging from its +X edge when Flange is given.
TSheet CylinderSheet(const std::string& File, double R, double Mid, double Half, double Flange) {
    constexpr double t = 2, halfY = 200;
    const double zc = Bottom + R;
    TSheet s;
    s.File = File;
    s.Thickness = t;
    // the flange's foot keeps drawn points off its last 10 mm
    s.S0 = Mid - Half;
    s.S1 = Mid + Half - (Flange > 0 ? 10 : 0);
    s.T0 = -halfY;
    s.T1 = halfY;
    s.At = [=](double X, double Y) {
        const double z = zc - std::sqrt(R * R - (X - Mid) * (X - Mid));
        return TSurfacePoint{{{X, Y, z}}, Unit({{Mid - X, 0, zc - z}})};
    };
    const double edgeZ = zc - std::sqrt(R * R - Half * Half);
    if (Flange > 0) {
        s.FlangeX = Mid + Half;
        s.FlangeLow = edgeZ - Flange + 10;
        s.FlangeHigh = edgeZ - 15;
    }
    s.Blank = [=](std::unique_ptr<TOccObject>& Res) {
        std::unique_ptr<TOccObject> inner, left, right, top, flange;
        const double x0 = Mid - Half, x1 = Mid + Half, far = 5000;
        return TOccMaker::MakeCylinder({{Mid, -halfY, zc}}, {{0, 1, 0}}, R, 2 * halfY, Res) &&
               TOccMaker::MakeCylinder({{Mid, -halfY - 1, zc}}, {{0, 1, 0}}, R - t, 2 * halfY + 2,
                                       inner) &&
               Combine(false, Res, *inner) &&
               TOccMaker::MakeBox({{x0 - far, -far, -far}}, {{far, 2 * far, 3 * far}}, left) &&
               TOccMaker::MakeBox({{x1, -far, -far}}, {{far, 2 * far, 3 * far}}, right) &&
               TOccMaker::MakeBox({{-far, -far, edgeZ + 60}}, {{3 * far, 2 * far, far}}, top) &&
               Combine(false, Res, *left) && Combine(false, Res, *right) &&
               Combine(false, Res, *top) &&
               (Flange <= 0 || (TOccMaker::MakeBox({{x1 - t, -halfY, edgeZ - Flange}},
                                                   {{t, 2 * halfY, Flange + 1}}, flange) &&
                                Combine(true, Res, *flange)));
    };
    return s;
}

// A sheet 2 mm thick over x 0..2 HalfX, y -HalfY..HalfY whose underside is the B-spline surface
// through Z on a grid of Steps + 1 points each way, with the unit normal N there; its top lies
// its thickness above in z.
TSheet SurfaceSheet(const std::string& File, double HalfX, double HalfY, int Steps,
                    const std::function<double(double, double)>& Z,
                    const std::function<TVector3D(double, double)>& N) {
    constexpr double t = 2;
    TSheet s;
    s.File = File;
    s.Thickness = t;
    s.S0 = 0;
    s.S1 = 2 * HalfX;
    s.T0 = -HalfY;
    s.T1 = HalfY;
    s.At = [=](double X, double Y) { return TSurfacePoint{{{X, Y, Z(X, Y)}}, N(X, Y)}; };
    s.Blank = [=](std::unique_ptr<TOccObject>& Res) {
        std::vector<std::vector<TVector3D>> grid;
        for (int i = 0; i <= Steps; ++i) {
            grid.emplace_back();
            for (int j = 0; j <= Steps; ++j) {
                const double x = 2 * HalfX * j / Steps, y = -HalfY + 2 * HalfY * i / Steps;
                grid.back().push_back({{x, y, Z(x, y)}});
            }
        }
        TOccTools::TApproxParams params;
        params.Init(0.001);
        std::unique_ptr<THandle_Geom_Surface> surface;
        if (!TOccTools::TryCreateSurfaceFromPointsEx(grid, params, surface) || !surface) {
            return false;
        }
        TOccObject face;
        face.AssignShape(MakeFaceBuilderOn(*surface)->Face());
        return TOccMaker::MakePrism(face, {{0, 0, t}}, Res);
    };
    s.ThickAlongZ = true;
    return s;
}

// A sheet over x 0..600, y -200..200 whose underside rises from z 450 at its edges to a crown
// of 30 mm in its middle.
TSheet CrownSheet() {
    constexpr double h = 30, halfX = 300, halfY = 200;
    const auto z = [](double X, double Y) {
        const double u = (X - halfX) / halfX, v = Y / halfY;
        return Bottom + h * (1 - u * u) * (1 - v * v);
    };
    return SurfaceSheet("Kuppelblech.stp", halfX, halfY, 6, z, [](double X, double Y) {
        const double u = (X - halfX) / halfX, v = Y / halfY;
        const double dx = h * -2 * u / halfX * (1 - v * v), dy = h * (1 - u * u) * -2 * v / halfY;
        return Unit({{-dx, -dy, 1}});
    });
}

// A rectangle of x X0..X1, y Y0..Y1 at z Z whose sides lean out by Draft as they rise Height,
// its corners rounded with Radius at the foot.
bool DraftedBlock(double X0, double X1, double Y0, double Y1, double Z, double Height, double Draft,
                  double Radius, std::unique_ptr<TOccObject>& Res) {
    const double far = 5000, grow = Height * std::tan(Draft);
    std::unique_ptr<TOccObject> across;
    if (!TOccMaker::MakeBox({{X0 + Radius, Y0 - grow, Z}},
                            {{X1 - X0 - 2 * Radius, Y1 - Y0 + 2 * grow, Height}}, Res) ||
        !TOccMaker::MakeBox({{X0 - grow, Y0 + Radius, Z}},
                            {{X1 - X0 + 2 * grow, Y1 - Y0 - 2 * Radius, Height}}, across)) {
        return false;
    }
    // each side cut by a box turned about the side's foot line
    struct TCut {
        TVector3D Lo;
        TVector3D Pivot;
        std::string Turn;
    };
    const std::string d = FloatToStrDec3(Draft / Deg);
    const TCut cuts[] = {{{{X0 - far, -far, Z - far}}, {{X0, 0, Z}}, "RY-" + d},
                         {{{X1, -far, Z - far}}, {{X1, 0, Z}}, "RY" + d},
                         {{{-far, Y0 - far, Z - far}}, {{0, Y0, Z}}, "RX" + d},
                         {{{-far, Y1, Z - far}}, {{0, Y1, Z}}, "RX-" + d}};
    for (std::size_t i = 0; i < std::size(cuts); ++i) {
        std::unique_ptr<TOccObject> cut;
        if (!TOccMaker::MakeBox(cuts[i].Lo, {{far, 2 * far, 2 * far}}, cut)) {
            return false;
        }
        // the pivot's coordinates on the turning axis are 0
        cut->Move("X" + FloatToStrDec3(-cuts[i].Pivot[0]) + " Y" +
                  FloatToStrDec3(-cuts[i].Pivot[1]) + " Z" + FloatToStrDec3(-Z));
        cut->Move(cuts[i].Turn);
        cut->Move("X" + FloatToStrDec3(cuts[i].Pivot[0]) + " Y" + FloatToStrDec3(cuts[i].Pivot[1]) +
                  " Z" + FloatToStrDec3(Z));
        if (!Combine(false, i < 2 ? across : Res, *cut)) {
            return false;
        }
    }
    if (!Combine(true, Res, *across)) {
        return false;
    }
    for (const double x : {X0 + Radius, X1 - Radius}) {
        for (const double y : {Y0 + Radius, Y1 - Radius}) {
            std::unique_ptr<TOccObject> corner;
            if (!TOccMaker::MakeCone({{x, y, Z}}, {{0, 0, 1}}, Radius, Radius + grow, Height,
                                     corner) ||
                !Combine(true, Res, *corner)) {
                return false;
            }
        }
    }
    return true;
}

// A tray drawn 70 mm deep from a 2 mm sheet: its bottom x 80..520, y -140..140 at z 450, its
// walls with a draft of 8 degrees and corners of radius 20; with a flat rim Rim wide around its
// top when Rim is given, as a deep-drawn part keeps its flange.
TSheet Tray(const std::string& File, double Rim) {
    constexpr double t = 2, depth = 70, draft = 8 * Deg, r = 20;
    constexpr double x0 = 80, x1 = 520, y0 = -140, y1 = 140;
    TSheet s;
    s.File = File;
    s.Thickness = t;
    s.S0 = x0;
    s.S1 = x1;
    s.T0 = y0;
    s.T1 = y1;
    s.OpenEdges = false;
    if (Rim > 0) {
        // measured from the wall's foot: the wall leans out by its draft up to the rim
        const double lean = (depth - t) * std::tan(draft);
        s.RimZ = Bottom + depth - t;
        s.RimIn = lean;
        s.RimOut = lean + Rim;
    }
    s.At = [](double X, double Y) { return TSurfacePoint{{{X, Y, Bottom}}, {{0, 0, 1}}}; };
    s.Blank = [=](std::unique_ptr<TOccObject>& Res) {
        // the inside: the outside moved in by the sheet, open above
        const double in = t / std::cos(draft), lift = t;
        const double grow = depth * std::tan(draft), out = grow + Rim;
        std::unique_ptr<TOccObject> inside, rim;
        return DraftedBlock(x0, x1, y0, y1, Bottom, depth, draft, r, Res) &&
               (Rim <= 0 || (TOccMaker::MakeBox({{x0 - out, y0 - out, Bottom + depth - t}},
                                                {{x1 - x0 + 2 * out, y1 - y0 + 2 * out, t}}, rim) &&
                             Combine(true, Res, *rim))) &&
               DraftedBlock(x0 + in - lift * std::tan(draft), x1 - in + lift * std::tan(draft),
                            y0 + in - lift * std::tan(draft), y1 - in + lift * std::tan(draft),
                            Bottom + lift, depth, draft, r - t, inside) &&
               Combine(false, Res, *inside);
    };
    return s;
}

// A hood of x 0..400, y -150..150 whose underside rises from z 450 in its middle to slopes of
// 60 degrees at its four edges: the sides a designer sets side rests on. Its grid is dense enough
// for the steep edges to stay within a few hundredths of the drawn surface.
TSheet HoodSheet() {
    constexpr double halfX = 200, halfY = 150;
    const double slope = std::tan(60 * Deg), a = slope / (2 * halfX), b = slope / (2 * halfY);
    const auto z = [=](double X, double Y) {
        return Bottom + a * (X - halfX) * (X - halfX) + b * Y * Y;
    };
    return SurfaceSheet("Haube.stp", halfX, halfY, 24, z, [=](double X, double Y) {
        return Unit({{-2 * a * (X - halfX), -2 * b * Y, 1}});
    });
}

// A blank 500 x 300 x 4 turned 10 degrees about X and then -7 about Y, its underside's middle at
// (300, 0, 490).
TSheet TiltedBlank() {
    constexpr double t = 4, halfS = 250, halfT = 150, ax = 10 * Deg, ay = -7 * Deg;
    const TVector3D c{{300, 0, Bottom + 40}};
    // the turns as the kernel's moves make them: about X, then about the fixed Y
    const auto turn = [=](const TVector3D& V) {
        const TVector3D x{{V[0], V[1] * std::cos(ax) - V[2] * std::sin(ax),
                           V[1] * std::sin(ax) + V[2] * std::cos(ax)}};
        return TVector3D{{x[0] * std::cos(ay) + x[2] * std::sin(ay), x[1],
                          -x[0] * std::sin(ay) + x[2] * std::cos(ay)}};
    };
    TSheet s;
    s.File = "Schraegblech.stp";
    s.Thickness = t;
    s.S0 = -halfS;
    s.S1 = halfS;
    s.T0 = -halfT;
    s.T1 = halfT;
    s.At = [=](double S, double T) {
        return TSurfacePoint{AddVector3D(c, turn({{S, T, 0}})), turn({{0, 0, 1}})};
    };
    s.Blank = [=](std::unique_ptr<TOccObject>& Res) {
        if (!TOccMaker::MakeBox({{-halfS, -halfT, 0}}, {{2 * halfS, 2 * halfT, t}}, Res)) {
            return false;
        }
        Res->Move("RX" + FloatToStrDec3(ax / Deg));
        Res->Move("RY" + FloatToStrDec3(ay / Deg));
        Res->Move("X" + FloatToStrDec3(c[0]) + " Y" + FloatToStrDec3(c[1]) + " Z" +
                  FloatToStrDec3(c[2]));
        return true;
    };
    return s;
}

// ---- holes, slots and the drawn points --------------------------------------------------------

constexpr double HoleD = 10, SlotL = 20;

// A sheet with its hole and its slot, drilled along the normal at drawn places.
struct TPiece {
    TSheet Sheet;
    TSurfacePoint Hole, Slot;
    // The slot's length, in the tangent plane along S.
    TVector3D SlotDir;
    // The holes of its rim, when it has one.
    std::vector<TSurfacePoint> RimHoles;
};

TVector3D AlongS(const TSheet& Sheet, double S, double T) {
    return Unit(SubtractVector3D(Sheet.At(S + 1, T).P, Sheet.At(S, T).P));
}

bool Drill(std::unique_ptr<TOccObject>& Res, const TSurfacePoint& At, double Depth) {
    std::unique_ptr<TOccObject> hole;
    return TOccMaker::MakeCylinder(SubtractVector3D(At.P, ScaleVector3D(At.N, 5)), At.N, HoleD / 2,
                                   Depth + 10, hole) &&
           Combine(false, Res, *hole);
}

// The slot as a row of bores a millimetre apart: its walls stand within 0.03 mm of straight.
bool DrillSlot(std::unique_ptr<TOccObject>& Res, const TPiece& P) {
    const double travel = SlotL - HoleD;
    std::unique_ptr<TOccObject> tool;
    for (int i = 0; i <= static_cast<int>(travel); ++i) {
        const TVector3D at = AddVector3D(P.Slot.P, ScaleVector3D(P.SlotDir, i - travel / 2));
        std::unique_ptr<TOccObject> bore;
        if (!TOccMaker::MakeCylinder(SubtractVector3D(at, ScaleVector3D(P.Slot.N, 5)), P.Slot.N,
                                     HoleD / 2, P.Sheet.Thickness + 10, bore)) {
            return false;
        }
        if (!tool) {
            tool = std::move(bore);
        } else if (!Combine(true, tool, *bore)) {
            return false;
        }
    }
    return Combine(false, Res, *tool);
}

TPiece Drawn(TSheet Sheet, TDraw& R) {
    TPiece p{std::move(Sheet), {}, {}, {}, {}};
    const TSheet& s = p.Sheet;
    const double sh = R.Uniform(s.S0 + 40, (s.S0 + s.S1) / 2 - 40);
    const double th = R.Uniform(s.T0 + 40, s.T1 - 40);
    const double ss = R.Uniform((s.S0 + s.S1) / 2 + 40, s.S1 - 40);
    const double ts = R.Uniform(s.T0 + 40, s.T1 - 40);
    p.Hole = s.At(sh, th);
    p.Slot = s.At(ss, ts);
    const TVector3D along = AlongS(s, ss, ts);
    p.SlotDir =
        Unit(SubtractVector3D(along, ScaleVector3D(p.Slot.N, DotProduct3D(along, p.Slot.N))));
    // a rim's holes 12 to 30 mm outside its wall, one on each side, away from the corners
    if (s.RimOut > 0) {
        for (int side = 0; side < 4; ++side) {
            const double out = s.RimIn + R.Uniform(12, 30);
            const double along =
                side < 2 ? R.Uniform(s.S0 + 40, s.S1 - 40) : R.Uniform(s.T0 + 40, s.T1 - 40);
            const TVector3D at = side == 0   ? TVector3D{{along, s.T0 - out, s.RimZ}}
                                 : side == 1 ? TVector3D{{along, s.T1 + out, s.RimZ}}
                                 : side == 2 ? TVector3D{{s.S0 - out, along, s.RimZ}}
                                             : TVector3D{{s.S1 + out, along, s.RimZ}};
            p.RimHoles.push_back({at, {{0, 0, 1}}});
        }
    }
    return p;
}

bool MakePiece(const TPiece& P, std::unique_ptr<TOccObject>& Res) {
    if (!P.Sheet.Blank(Res) || !Drill(Res, P.Hole, P.Sheet.Thickness) || !DrillSlot(Res, P)) {
        return false;
    }
    return std::all_of(P.RimHoles.begin(), P.RimHoles.end(),
                       [&](const TSurfacePoint& H) { return Drill(Res, H, P.Sheet.Thickness); });
}

// What a design holds: its kinds in order.
// Side rests stand where the sheet leans 45 to 60 degrees, their contact along the horizontal
// axis nearest the normal; stops meet a flange's outer face from beyond it; a rim's pins stand in
// its holes beside the wall; hold-downs press on the sheet's top from above.
enum class TKind {
    Point,
    Face,
    Line,
    PointClamp,
    FaceClamp,
    LineClamp,
    Pair,
    PinHole,
    PinSlot,
    Side,
    SideClamp,
    Stop,
    PinRim,
    HoldDown
};

// The adaptations of one design: each point drawn under a random place of the sheet, away from
// its edges and from the points before it, its normal leaning MinTilt to MaxTilt; a clamp's point
// 12 to 18 mm inside the edge its clamp stands beyond; a pair's second ball 25 to 40 mm from
// the ball drawn before it (a designer sets a second support beside a ball, not onto another
// rest's face). Pins stand in the piece's hole and slot and in its rim's holes.
// Apart keeps the rests that far from each other along X (on a robot base each stands on a
// robot, the robots side by side).
constexpr int MaxTries = 10000;

// Empty where the points drawn first leave no place for a later one.
std::optional<std::vector<TDesignAda>> TryDrawAdaptations(const TPiece& P,
                                                          const std::vector<TKind>& Kinds,
                                                          double MinTilt, double MaxTilt, TDraw& R,
                                                          double Apart) {
    const TSheet& s = P.Sheet;
    std::vector<TVector3D> taken{P.Hole.P, P.Slot.P};
    for (const TSurfacePoint& h : P.RimHoles) {
        taken.push_back(h.P);
    }
    std::vector<TDesignAda> res;
    const auto free = [&](const TVector3D& At, double Apart) {
        return std::all_of(taken.begin(), taken.end(),
                           [&](const TVector3D& T) { return Distance3D(At, T) >= Apart; });
    };
    const auto leans = [](const TSurfacePoint& Sp, double Lo, double Hi) {
        return Sp.N[2] <= std::cos(Lo) + 1e-12 && Sp.N[2] >= std::cos(Hi);
    };
    double ballS = 0, ballT = 0;
    std::size_t rimHole = 0;
    for (const TKind k : Kinds) {
        const int n = static_cast<int>(res.size()) + 1;
        if (k == TKind::PinHole) {
            res.push_back({"Bolzen Bohrung", anBmB, Dims::Pin, dirZP, P.Hole.P,
                           AdaptationObjects::clNone, "", cnStnd, P.Hole.N});
            continue;
        }
        if (k == TKind::PinSlot) {
            res.push_back({"Bolzen Langloch", anRhomb, Dims::Diamond, dirZP, P.Slot.P,
                           AdaptationObjects::clNone, "", cnStnd, P.Slot.N});
            continue;
        }
        if (k == TKind::PinRim) {
            QV_ASSERT_MSG(rimHole < P.RimHoles.size(), "no rim hole left on " + s.File);
            const TSurfacePoint& h = P.RimHoles[rimHole++];
            res.push_back({SafeFormat("Bolzen Rand %d", {n}), anBmB, Dims::Pin, dirZP, h.P,
                           AdaptationObjects::clNone, "", cnStnd, h.N});
            continue;
        }
        if (k == TKind::Stop) {
            QV_ASSERT_MSG(s.FlangeX > 0, "no flange on " + s.File);
            TVector3D at;
            int tries = 0;
            do {
                if (++tries > MaxTries) {
                    return std::nullopt;
                }
                at = {{s.FlangeX, R.Uniform(s.T0 + 40, s.T1 - 40),
                       R.Uniform(s.FlangeLow, s.FlangeHigh)}};
            } while (!free(at, 60));
            taken.push_back(at);
            res.push_back({SafeFormat("Anschlag %d", {n}), anStop, "DA20 L50", dirXM, at,
                           AdaptationObjects::clNone, "", cnStnd, TVector3D{{-1, 0, 0}}});
            continue;
        }
        const bool side = k == TKind::Side || k == TKind::SideClamp;
        const bool clamp = k == TKind::SideClamp ||
                           (s.OpenEdges && (k == TKind::PointClamp || k == TKind::FaceClamp ||
                                            k == TKind::LineClamp));
        TSurfacePoint sp;
        int rot = 0;
        double ps = 0, pt = 0;
        for (int tries = 0;; ++tries) {
            if (tries >= MaxTries) {
                return std::nullopt;
            }
            if (k == TKind::Pair && n > 1) {
                const double a = R.Uniform(0, 2 * std::numbers::pi), d = R.Uniform(25, 40);
                ps = ballS + d * std::cos(a);
                pt = ballT + d * std::sin(a);
            } else if (clamp && !side) {
                const bool high = R.Chance(0.5);
                const double in = R.Uniform(12, 18);
                ps = R.Uniform(s.S0 + 40, s.S1 - 40);
                pt = high ? s.T1 - in : s.T0 + in;
                rot = high ? 90 : -90;
            } else {
                ps = R.Uniform(s.S0 + 30, s.S1 - 30);
                pt = R.Uniform(s.T0 + 30, s.T1 - 30);
            }
            if (ps < s.S0 + 12 || ps > s.S1 - 12 || pt < s.T0 + 12 || pt > s.T1 - 12) {
                continue;
            }
            sp = s.At(ps, pt);
            const bool slope = side ? leans(sp, 45 * Deg, 60 * Deg) : leans(sp, MinTilt, MaxTilt);
            const bool apart = std::all_of(res.begin(), res.end(), [&](const TDesignAda& A) {
                return std::abs(sp.P[0] - A.At[0]) >= Apart;
            });
            if (slope && free(sp.P, k == TKind::Pair ? 25 : 60) && apart) {
                break;
            }
        }
        taken.push_back(sp.P);
        TAnlage kind = anPkt;
        const char* dim = Dims::Point;
        TDir dir = dirZP;
        if (k == TKind::Face || k == TKind::FaceClamp || side) {
            kind = anFlach;
            dim = Dims::Face;
        } else if (k == TKind::Line || k == TKind::LineClamp) {
            kind = anLin;
            dim = Dims::Line;
        }
        if (side) {
            // the contact pushes along the horizontal axis nearest the normal into the sheet
            dir = std::abs(sp.N[0]) >= std::abs(sp.N[1]) ? (sp.N[0] > 0 ? dirXP : dirXM)
                                                         : (sp.N[1] > 0 ? dirYP : dirYM);
        }
        if (k == TKind::HoldDown) {
            // on the top over the drawn place, pressing down against the normal
            const TVector3D up =
                s.ThickAlongZ ? TVector3D{{0, 0, s.Thickness}} : ScaleVector3D(sp.N, s.Thickness);
            sp = {AddVector3D(sp.P, up), ScaleVector3D(sp.N, -1)};
            dir = dirZM;
        }
        if (kind == anPkt && k != TKind::HoldDown) {
            ballS = ps;
            ballT = pt;
        }
        const char* what = k == TKind::HoldDown ? "Niederhalter %d"
                           : side               ? "Seite %d"
                                                : "Punkt %d";
        res.push_back({SafeFormat(what, {n}), kind, dim, dir, sp.P,
                       clamp ? AdaptationObjects::clKnieh : AdaptationObjects::clNone,
                       clamp ? ToggleClampOver(Dims::Toggle, s.Thickness) : "", cnStnd, sp.N});
        res.back().RotSpanner = rot;
    }
    return res;
}

// A crowded draw starts the design's points again from the stream's next numbers, so that every
// seed gives a corpus; a draw that succeeds at once is the same as before.
std::vector<TDesignAda> DrawAdaptations(const TPiece& P, const std::vector<TKind>& Kinds,
                                        double MinTilt, double MaxTilt, TDraw& R,
                                        double Apart = 0) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (auto res = TryDrawAdaptations(P, Kinds, MinTilt, MaxTilt, R, Apart)) {
            return std::move(*res);
        }
    }
    QV_ASSERT_MSG(false, "no place left on " + P.Sheet.File);
    return {};
}

// The editor's defaults for a new adaptation, with its fitting piece on the standard base (none
// on the CNC table and on a robot). With Fitting off the designer took the fitting piece away.
TPass EditorPass(TSystem System, bool Fitting) {
    return !Fitting || System == sysCNC || System == sysRobot ? psNone : psMax;
}

void NewAdaDefaults(std::vector<TDesignAda>& Adas, TSystem System, bool Fitting) {
    const TPass pass = EditorPass(System, Fitting);
    for (TDesignAda& a : Adas) {
        a.Prepare = [pass](TBaseModel::TAdaptation& A) { EditorDefaults(A, pass); };
    }
}

// How a setting of the adaptations is chosen: never, drawn for each with even chances, always.
enum class TShare { Never, Drawn, Always };

struct TPlan {
    const char* Name;
    int Piece;
    TSystem System;
    TBauart Frame;
    // Whether the designer may keep the fitting piece the editor gives.
    bool Fitting;
    double MaxTilt;
    std::vector<TKind> Kinds;
    // The frames of a multi-frame design, side by side along X, each taking the points over it.
    int Frames = 0;
    // Where Fitting allows it, whether each adaptation keeps the piece; whether it keeps the
    // editor's tuning block.
    TShare PieceShare = TShare::Drawn;
    TShare BlockShare = TShare::Drawn;
    int Height = 300;
    double MinTilt = 0;
};

// A robot's foot is 200 mm across, its arm folded under the rest reaches out along its base's
// X: the robots stand side by side along the sheet, their arms turned across it.
constexpr double RobotApart = 230, RobotTurn = 90;

// What the designer left of the editor's defaults on each adaptation, drawn by the plan's
// shares.
void DrawSettings(std::vector<TDesignAda>& Adas, const TPlan& Plan, TDraw& R) {
    const auto keep = [&](TShare S) {
        return S == TShare::Always || (S == TShare::Drawn && R.Chance(0.5));
    };
    for (TDesignAda& a : Adas) {
        const bool piece = keep(Plan.PieceShare);
        const TPass pass = EditorPass(Plan.System, Plan.Fitting && piece);
        const TAbst block = keep(Plan.BlockShare) ? abstShimStd : abstNone;
        a.Prepare = [pass, block](TBaseModel::TAdaptation& A) {
            EditorDefaults(A, pass);
            A.Abst = block;
        };
    }
}

std::vector<TSheet> Sheets() {
    return {CylinderSheet("Zylinderblech.stp", 900, 300, 300, 50), CrownSheet(),
            Tray("Wanne.stp", 0), TiltedBlank(),
            // bent so tightly that its underside leans up to 44 degrees at its edges
            CylinderSheet("Rundblech.stp", 420, 300, 290, 0), Tray("Randwanne.stp", 45),
            HoodSheet()};
}

std::vector<TPiece> Pieces(std::uint64_t Seed) {
    std::vector<TPiece> res;
    TDraw r(Seed);
    for (TSheet& s : Sheets()) {
        res.push_back(Drawn(std::move(s), r));
    }
    return res;
}

std::vector<TPlan> Plans() {
    using enum TKind;
    const double tilt = 30 * Deg, steep = 45 * Deg;
    return {
        {"gezogen-zylinder-o",
         0,
         sysStdBase,
         frO,
         true,
         tilt,
         {Point, Face, Line, PointClamp, PinHole, PinSlot, Point, Pair, FaceClamp}},
        {"gezogen-zylinder-t",
         0,
         sysStdBase,
         frT,
         true,
         tilt,
         {Point, Line, Face, LineClamp, PinHole, PinSlot, Point, Pair}},
        {"gezogen-krone-u",
         1,
         sysStdBase,
         frU,
         true,
         tilt,
         {Point, Point, Line, PointClamp, PinHole, PinSlot, Face, Pair, Point}},
        {"gezogen-krone-c",
         1,
         sysStdBase,
         frC,
         true,
         tilt,
         {Point, Line, Point, FaceClamp, PinHole, PinSlot, Point, Pair}},
        {"gezogen-wanne-o",
         2,
         sysStdBase,
         frO,
         true,
         tilt,
         {Point, Face, Line, Point, PinHole, PinSlot, Face, Pair}},
        {"gezogen-wanne-l",
         2,
         sysStdBase,
         frL,
         true,
         tilt,
         {Face, Point, Line, Point, PinHole, PinSlot, Point, Pair}},
        {"gezogen-schraeg-o",
         3,
         sysStdBase,
         frO,
         true,
         tilt,
         {Point, Face, Line, PointClamp, PinHole, PinSlot, Line, Pair}},
        {"gezogen-schraeg-t",
         3,
         sysStdBase,
         frT,
         true,
         tilt,
         {Point, Line, Face, PointClamp, PinHole, PinSlot, Point, Pair, Face}},
        {"gezogen-hebelplatte-zylinder",
         0,
         sysVJQ,
         frO,
         true,
         tilt,
         {Point, Face, Line, PointClamp, PinHole, PinSlot, Point, Pair}},
        {"gezogen-hebelplatte-wanne",
         2,
         sysVJQ,
         frO,
         true,
         tilt,
         {Point, Face, Line, Point, PinHole, PinSlot, Point, Pair}},
        {"gezogen-cnc-rund",
         4,
         sysCNC,
         frO,
         false,
         steep,
         {Face, Line, Face, Line, Point, Pair, PinHole, PinSlot}},
        {"gezogen-messmaschine-rund",
         4,
         sysDEA,
         frO,
         true,
         steep,
         {Face, Line, Face, Line, Point, Pair, PinHole, PinSlot}},
        {"gezogen-extern-krone",
         1,
         sysExtFr,
         frO,
         true,
         tilt,
         {Point, Face, Line, PointClamp, PinHole, PinSlot, Point, Pair, Face}},
        {"gezogen-extern-schraeg",
         3,
         sysExtFr,
         frO,
         false,
         tilt,
         {Point, Line, Face, Point, PinHole, PinSlot, Line, Pair}},
        // two robots side by side under each sheet
        {"gezogen-robot-krone", 1, sysRobot, frO, true, tilt, {Point, Face}},
        {"gezogen-robot-zylinder", 0, sysRobot, frO, false, tilt, {Line, Point}},
        {"gezogen-robot-schraeg", 3, sysRobot, frO, true, tilt, {Face, Line}},
        {"gezogen-robot-zylinder-flaeche", 0, sysRobot, frO, false, tilt, {Face, Point}},
        {"gezogen-mehrfach-zylinder",
         0,
         sysMultiFr,
         frO,
         true,
         tilt,
         {Point, Face, Line, PointClamp, PinHole, PinSlot, Point, Pair, Face},
         2},
        {"gezogen-mehrfach-krone",
         1,
         sysMultiFr,
         frO,
         false,
         tilt,
         {Point, Line, Point, FaceClamp, PinHole, PinSlot, Face, Pair, Line},
         3},
        // what the plans above lack: side rests on a hood leaning to 60 degrees, stops on a
        // flange, pins in a rim's holes beside its wall, a part inside a tall box frame held
        // down from its top rails, pairs without tuning blocks, rests on their fitting piece
        // without a block leaning 10 to 30 degrees, rests leaning about two axes on the CNC
        // table and on measuring-machine columns
        {"gezogen-haube-o",
         6,
         sysStdBase,
         frO,
         true,
         steep,
         {Point, Side, Face, SideClamp, Side, Line, PinHole, PinSlot, Side, Point}},
        {"gezogen-haube-u",
         6,
         sysStdBase,
         frU,
         true,
         steep,
         {Side, Side, Point, SideClamp, Face, Side, PinHole, PinSlot}},
        {"gezogen-flansch-c",
         0,
         sysStdBase,
         frC,
         true,
         tilt,
         {Point, Stop, Face, Line, Stop, PinHole, PinSlot, Point}},
        {"gezogen-randwanne-o",
         5,
         sysStdBase,
         frO,
         true,
         tilt,
         {Point, PinRim, Face, PinRim, Line, PinRim, Point, Pair}},
        {"gezogen-krone-hoch",
         1,
         sysStdBase,
         frO,
         true,
         tilt,
         {Point, HoldDown, Point, Line, HoldDown, PinHole, PinSlot, Face, HoldDown},
         0,
         TShare::Drawn,
         TShare::Drawn,
         650},
        {"gezogen-krone-paare",
         1,
         sysStdBase,
         frO,
         true,
         tilt,
         {Point, Pair, Point, Pair, Line, Point, Pair, PinHole, PinSlot},
         0,
         TShare::Drawn,
         TShare::Never},
        {"gezogen-rund-kipp",
         4,
         sysStdBase,
         frO,
         true,
         tilt,
         {Face, Line, Face, Line, Point, Face, Line},
         0,
         TShare::Always,
         TShare::Never,
         300,
         10 * Deg},
        {"gezogen-cnc-krone",
         1,
         sysCNC,
         frO,
         false,
         tilt,
         {Face, Line, Face, Line, Point, Pair, PinHole, PinSlot}},
        {"gezogen-messmaschine-schraeg",
         3,
         sysDEA,
         frO,
         true,
         tilt,
         {Face, Line, Face, Line, Point, Pair, PinHole, PinSlot}},
    };
}

// The points that share one slider or column as the designer groups them in plan: the two
// nearest groups merged, one at a time, while their middles stand closer than Apart, within
// which two bases would stand in each other.
std::vector<std::vector<std::size_t>> SharedBases(const std::vector<TDesignAda>& Adas,
                                                  double Apart) {
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < Adas.size(); ++i) {
        groups.push_back({i});
    }
    const auto middle = [&](const std::vector<std::size_t>& G, int K) {
        double sum = 0;
        for (const std::size_t i : G) {
            sum += Adas[i].At[K];
        }
        return sum / static_cast<double>(G.size());
    };
    for (;;) {
        std::size_t bi = 0, bj = 0;
        double best = Apart;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            for (std::size_t j = i + 1; j < groups.size(); ++j) {
                const double d = std::hypot(middle(groups[i], 0) - middle(groups[j], 0),
                                            middle(groups[i], 1) - middle(groups[j], 1));
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        }
        if (best >= Apart) {
            return groups;
        }
        groups[bi].insert(groups[bi].end(), groups[bj].begin(), groups[bj].end());
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

// The designer lays a base under the sheet, centred on the sheet's middle to round figures.
TVector3D CentredUnder(const TSheet& S, double L, double W, double Z) {
    const TVector3D mid = S.At((S.S0 + S.S1) / 2, (S.T0 + S.T1) / 2).P;
    const auto round50 = [](double V) { return 50 * std::round(V / 50); };
    return TVector3D{{round50(mid[0] - L / 2), round50(mid[1] - W / 2), Z}};
}

// A slider stands 150 square centred under its stroke's axis, and the consoles of the rests that
// lean at the sheet's edges stand further out: the designer's CNC table reaches a slider and 100 mm
// beyond the sheet on every side, centred under it, at height Z.
constexpr int Slider = 150;
void CncTable(TDesign& D, const TSheet& S, double Z) {
    const auto over = [](double L) { return static_cast<int>(50 * std::ceil(L / 50)); };
    D.Len = over(S.S1 - S.S0 + 2 * (Slider + 100));
    D.Wid = over(S.T1 - S.T0 + 2 * (Slider + 100));
    D.Position = CentredUnder(S, D.Len, D.Wid, Z);
}

TDesign DesignOf(const TPlan& Plan, const TPiece& Piece, TDraw& R, TDraw& Settings) {
    TDesign d;
    d.System = Plan.System;
    d.Frame = Plan.Frame;
    d.Len = 800;
    d.Wid = 500;
    d.Hei = Plan.Height;
    d.Workpiece = Piece.Sheet.File;
    d.Adaptations = DrawAdaptations(Piece, Plan.Kinds, Plan.MinTilt, Plan.MaxTilt, R,
                                    Plan.System == sysRobot ? RobotApart : 0);
    DrawSettings(d.Adaptations, Plan, Settings);
    const TSheet& s = Piece.Sheet;
    const auto centred = [&](double L, double W, double Z) { return CentredUnder(s, L, W, Z); };
    // On a machine base the points too close for a base each share one; on those the designer
    // unticks "Konsole muss an Rahmen", which would keep each on a base of its own.
    const auto share = [&](double Apart) {
        const std::vector<std::vector<std::size_t>> groups = SharedBases(d.Adaptations, Apart);
        for (const auto& g : groups) {
            for (std::size_t k = 0; g.size() > 1 && k < g.size(); ++k) {
                auto drawn = d.Adaptations[g[k]].Prepare;
                d.Adaptations[g[k]].Prepare = [drawn](TBaseModel::TAdaptation& A) {
                    drawn(A);
                    A.KanR = false;
                };
            }
        }
        return static_cast<int>(groups.size());
    };
    if (Plan.System == sysCNC) {
        // low enough for a plate and its blocks under the sliders' shared consoles
        CncTable(d, s, -150);
        const int n = share(1.5 * Slider);
        // their homes along the table's front and back edges
        for (int i = 0; i < n; ++i) {
            d.CncSliders.push_back(
                SafeFormat("%d\t%d\t%d\t25\tX+", {Slider, 25 + 200 * (i / 2),
                                                  i % 2 == 0 ? 25 : d.Wid - 25 - 2 * Slider}));
        }
    } else if (Plan.System == sysDEA) {
        // a column of 180 mm stands 70 mm clear of the next; the plate's rim of 100 mm lies
        // beyond the frame's size
        d.DeaColumns = {share(180 + 70), 0, 0, 0, 0, 0, 0, 0, 0};
        d.Position = centred(d.Len + 200, d.Wid + 200, -150);
    } else if (Plan.System == sysRobot) {
        // a robot under each rest, carrying it, on the plate's raster; the plate centred under
        // the sheet
        constexpr double l = 1000, w = 800;
        d.Position = centred(l, w, RobotPlateTop - RobotPlateH);
        const double cx = d.Position[0] + l / 2, cy = d.Position[1] + w / 2;
        const auto raster = [](double V) { return 25 * std::round(V / 25); };
        std::vector<std::pair<double, double>> places;
        for (std::size_t i = 0; i < d.Adaptations.size(); ++i) {
            d.Adaptations[i].Prio = static_cast<int>(i) + 1;
            places.emplace_back(raster(d.Adaptations[i].At[0] - cx),
                                raster(d.Adaptations[i].At[1] - cy));
        }
        d.Files.push_back(RobotSetFile(l, w, places, RobotTurn));
    } else if (Plan.System == sysExtFr) {
        // the rails stand where their part list places them
        d.ExternFrame = DrawnRails;
    } else if (Plan.System == sysVJQ) {
        // The lever plate carries its consoles on its top alone; it has the system's plate
        // thickness of three raster steps.
        d.Position = centred(d.Len, d.Wid, 0);
        d.Hei = 75;
    } else {
        d.Position = centred(d.Len, d.Wid, 0);
    }
    return d;
}

} // namespace

void EditorDefaults(TBaseModel::TAdaptation& A, TPass Pass) {
    A.Pass = Pass;
    A.Abst = abstShimStd;
    A.SonderLG = true;
    A.KanR = true;
    A.ForceOrthoBallPt = true;
}

std::vector<TWorkpiece> DrawnWorkpieces(std::uint64_t Seed) {
    std::vector<TWorkpiece> res;
    for (const TPiece& p : Pieces(Seed)) {
        res.push_back(
            {p.Sheet.File, [p](std::unique_ptr<TOccObject>& Res) { return MakePiece(p, Res); }});
    }
    return res;
}

bool CheckDrawnPoints(std::uint64_t Seed, std::string& Error) {
    const std::vector<TPiece> pieces = Pieces(Seed);
    const std::vector<TEntry> designs = DrawnDesigns(Seed);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::unique_ptr<TOccObject> shape;
        if (!MakePiece(pieces[i], shape)) {
            Error = pieces[i].Sheet.File + ": not made";
            return false;
        }
        const auto distance = [&](const TVector3D& P) {
            double d = 1e9;
            return TOccTools::TryPointDistance(P, *shape->Shape(), d) ? d : 1e9;
        };
        for (const TEntry& e : designs) {
            if (e.Design.Workpiece != pieces[i].Sheet.File) {
                continue;
            }
            for (const TDesignAda& a : e.Design.Adaptations) {
                // on the face, a millimetre off it along the normal's other way; a pin's point
                // lies in its bore, a bore's radius from the sheet
                const bool pin = a.Anlage == anBmB || a.Anlage == anRhomb;
                const double on = distance(a.At);
                const double off = distance(SubtractVector3D(a.At, *a.Normal));
                if (std::abs(on - (pin ? HoleD / 2 : 0)) > 0.05 ||
                    (!pin && std::abs(off - 1) > 0.01)) {
                    Error = SafeFormat("%s, %s: the point %s lies %s from the workpiece, %s "
                                       "from it a millimetre below",
                                       {e.Name, a.Bez, Vector3DToText(a.At), FloatToStrDec3(on),
                                        FloatToStrDec3(off)});
                    return false;
                }
            }
        }
    }
    return true;
}

namespace {

// The CNC table under the tightly bent sheet, its rests placed at the slopes a cover's rests
// stand on: a face rest at 36 degrees, a line rest at 40, a ball at 33, as the editor makes them.
TDesign CncSlopes(const TPiece& Piece) {
    const TSheet& s = Piece.Sheet;
    constexpr double r = 420, mid = 300;
    // each on a slide of its own, clear of the drilled hole and slot
    const auto at = [&](double Slope, double Y) {
        const double x = mid - r * std::sin(Slope * Deg);
        for (const double y : {Y, 0.0, -Y}) {
            const TSurfacePoint sp = s.At(x, y);
            if (Distance3D(sp.P, Piece.Hole.P) > 80 && Distance3D(sp.P, Piece.Slot.P) > 80) {
                return sp;
            }
        }
        QV_ASSERT_MSG(false, "no place left on " + s.File);
        return s.At(x, 0);
    };
    const TSurfacePoint face = at(36, -120), line = at(-40, 120), ball = at(-33, -120);
    TDesign d;
    d.System = sysCNC;
    d.Frame = frO;
    d.Len = 800;
    d.Wid = 500;
    d.Hei = 300;
    d.Workpiece = s.File;
    d.Adaptations = {{"Fläche 36", anFlach, Dims::Face, dirZP, face.P, AdaptationObjects::clNone,
                      "", cnStnd, face.N},
                     {"Linie 40", anLin, Dims::Line, dirZP, line.P, AdaptationObjects::clNone, "",
                      cnStnd, line.N},
                     {"Kugel 33", anPkt, Dims::Point, dirZP, ball.P, AdaptationObjects::clNone, "",
                      cnStnd, ball.N}};
    NewAdaDefaults(d.Adaptations, d.System, false);
    CncTable(d, s, 0);
    d.CncSliders = {"150\t25\t25\t25\tX+", "150\t225\t25\t25\tX+", "150\t425\t25\t25\tX+"};
    return d;
}

// A multi-frame design of the plan: its frames, standard frames of equal length side by side
// under the sheet, each its own design with the points over it, and the design that lists them.
void FramesOf(const TPlan& Plan, const TDesign& All, const TSheet& S, std::vector<TEntry>& Res) {
    const int n = Plan.Frames, len = n == 2 ? 400 : 300;
    const TVector3D corner = CentredUnder(S, n * len, All.Wid, 0);
    TDesign multi = All;
    multi.Adaptations.clear();
    for (int i = 0; i < n; ++i) {
        const double x0 = corner[0] + i * len;
        TDesign f = All;
        f.System = sysStdBase;
        f.Len = len;
        f.Position = {{x0, corner[1], 0}};
        f.Adaptations.clear();
        for (const TDesignAda& a : All.Adaptations) {
            if ((i == 0 || a.At[0] >= x0) && (i == n - 1 || a.At[0] < x0 + len)) {
                f.Adaptations.push_back(a);
            }
        }
        const std::string name = SafeFormat("%s-%d", {std::string(Plan.Name), i + 1});
        multi.Frames.push_back(name + ".qvx");
        Res.push_back({name, f});
    }
    Res.push_back({Plan.Name, multi});
}

} // namespace

std::vector<TEntry> DrawnDesigns(std::uint64_t Seed) {
    const std::vector<TPiece> pieces = Pieces(Seed);
    std::vector<TEntry> res;
    TDraw r(Seed + 1);
    // the settings of their own stream: the points stay where they were drawn before
    TDraw settings(Seed ^ 0x5e7711265ULL);
    for (const TPlan& plan : Plans()) {
        const TPiece& piece = pieces[static_cast<std::size_t>(plan.Piece)];
        if (plan.Frames > 0) {
            FramesOf(plan, DesignOf(plan, piece, r, settings), piece.Sheet, res);
        } else {
            res.push_back({plan.Name, DesignOf(plan, piece, r, settings)});
        }
    }
    res.push_back({"cnc-schraeg", CncSlopes(pieces[4])});
    return res;
}

} // namespace DesignCorpus
