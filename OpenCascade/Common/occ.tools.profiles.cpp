// Closed planar outlines built edge by edge on a kernel wire builder.
#include "occ.tools.profiles.h"

#include <algorithm>
#include <cmath>

#include "SysBase.h"
#include "SysGeom3D.h"
#include "SysMath.h"
#include "ocd.GC.h"
#include "ocd.gp.h"
#include "SysMathConst.h"

namespace {
constexpr double HalfPi = 1.5707963267948966;
constexpr double ThreeHalfPi = 4.71238898038469;

std::unique_ptr<TTopoDS_Wire> ResultOf(const TBRepBuilderAPI_MakeWire& Builder) {
    return Builder.Wire().Create_Copy();
}
} // namespace

void AddLine(TBRepBuilderAPI_MakeWire& Builder, double X1, double Y1, double X2, double Y2,
             double Z) {
    // Each line brings its own vertices, and the wire builder joins edges where end points
    // coincide. Edges must therefore be added in an order where each one touches the wire so far.
    // The two points must differ, as no edge fits between coincident vertices.
    auto v1 = TBRepBuilderAPI_MakeVertex::Create(*Tgp_Pnt::Create(X1, Y1, Z));
    auto v2 = TBRepBuilderAPI_MakeVertex::Create(*Tgp_Pnt::Create(X2, Y2, Z));
    auto edge = TBRepBuilderAPI_MakeEdge::Create(v1->Vertex(), v2->Vertex());
    Builder.Add(edge->Edge());
    Builder.Build();
}

void AddArc(TBRepBuilderAPI_MakeWire& Builder, double Xc, double Yc, double Radius, double Alpha1,
            double Alpha2, double Z) {
    auto axis = Tgp_Ax2::Create(*Tgp_Pnt::Create(Xc, Yc, Z), *Tgp_Dir::Create(0.0, 0.0, 1.0));
    auto circle = Tgp_Circ::Create(*axis, Radius);
    // Angles count from +X. Alpha1 may exceed Alpha2: the arc then runs on through angle 0, as the
    // slot, star and rhomb need for their right-hand arcs.
    auto arc = TGC_MakeArcOfCircle::Create(*circle, Alpha1, Alpha2, true);
    QV_ASSERT(arc->IsDone());
    auto edge = TBRepBuilderAPI_MakeEdge::Create(arc->Value());
    QV_ASSERT(edge->IsDone());
    Builder.Add(edge->Edge());
    Builder.Build();
}

double CornerSize(char Code, double Value) {
    return (Code == 'C' || Code == 'R') ? std::fabs(Value) : 0.0;
}

std::unique_ptr<TTopoDS_Wire> RectangleProfile(double W, double H) {
    const double hw = std::fabs(W / 2), hh = std::fabs(H / 2);
    auto b = TBRepBuilderAPI_MakeWire::Create();
    AddLine(*b, hw, hh, -hw, hh, 0);
    AddLine(*b, -hw, hh, -hw, -hh, 0);
    AddLine(*b, -hw, -hh, hw, -hh, 0);
    AddLine(*b, hw, -hh, hw, hh, 0);
    return ResultOf(*b);
}

std::unique_ptr<TTopoDS_Wire> RectangleProfileWithCorners(double W, double H, double R1, double R2,
                                                          double R3, double R4,
                                                          const std::string& Codes) {
    // A sharp corner still needs its character; one other than "C" or "R" gives size 0, and the
    // corner is skipped below.
    QV_ASSERT(Codes.size() == 4);
    const double hw = std::fabs(W / 2), hh = std::fabs(H / 2);
    const double r1 = CornerSize(Codes[0], R1), r2 = CornerSize(Codes[1], R2);
    const double r3 = CornerSize(Codes[2], R3), r4 = CornerSize(Codes[3], R4);
    auto b = TBRepBuilderAPI_MakeWire::Create();
    if (r1 > 0) {
        if (Codes[0] == 'R') {
            // With W = 100, H = 60 and R1 = 10 the centre is (-40, 20), and the arc runs from
            // (-40, 30) to (-50, 20), where the left side begins.
            AddArc(*b, -hw + r1, hh - r1, r1, HalfPi, Pi, 0);
        } else {
            AddLine(*b, -hw + r1, hh, -hw, hh - r1, 0);
        }
    }
    // A side is shortened by the corners at both its ends, so their sizes together must stay below
    // its length.
    AddLine(*b, -hw, hh - r1, -hw, -hh + r2, 0);
    if (r2 > 0) {
        if (Codes[1] == 'R') {
            AddArc(*b, -hw + r2, -hh + r2, r2, Pi, ThreeHalfPi, 0);
        } else {
            AddLine(*b, -hw, -hh + r2, -hw + r2, -hh, 0);
        }
    }
    AddLine(*b, -hw + r2, -hh, hw - r3, -hh, 0);
    if (r3 > 0) {
        if (Codes[2] == 'R') {
            AddArc(*b, hw - r3, -hh + r3, r3, ThreeHalfPi, TwoPi, 0);
        } else {
            AddLine(*b, hw - r3, -hh, hw, -hh + r3, 0);
        }
    }
    AddLine(*b, hw, -hh + r3, hw, hh - r4, 0);
    if (r4 > 0) {
        if (Codes[3] == 'R') {
            AddArc(*b, hw - r4, hh - r4, r4, 0, HalfPi, 0);
        } else {
            AddLine(*b, hw, hh - r4, hw - r4, hh, 0);
        }
    }
    // Ends where the first corner began, or at the sharp corner itself when r1 is 0, which closes
    // the wire.
    AddLine(*b, hw - r4, hh, -hw + r1, hh, 0);
    return ResultOf(*b);
}

std::unique_ptr<TTopoDS_Wire> ArcProfile(double Xc, double Yc, double R, double A1, double A2) {
    auto b = TBRepBuilderAPI_MakeWire::Create();
    // The signs of the angles are dropped, not wrapped: -HalfPi becomes HalfPi and not
    // ThreeHalfPi. The wire holds just the arc, without a chord between its ends.
    AddArc(*b, Xc, Yc, std::fabs(R), std::fabs(A1), std::fabs(A2), 0);
    return ResultOf(*b);
}

std::unique_ptr<TTopoDS_Wire> CircleProfile(double Xc, double Yc, double R) {
    return ArcProfile(Xc, Yc, R, 0, TwoPi);
}

std::unique_ptr<TTopoDS_Wire> StarProfile(double D, double C, int N) {
    const int n = std::clamp(N, 3, 8);
    const double R = std::fabs(D / 2);
    const double step = TwoPi / n;
    const double c = C / 2;
    const double t = std::tan(step / 2);
    const double s = std::sqrt(R * R - c * c);
    // The arm along +X, counter-clockwise: inner and outer corner below, then outer and inner
    // above. Neighbouring arms meet at the inner corners. D = 100, C = 20, N = 4 gives c = 10, t =
    // 1, s = 48.99, so the corners are (10, -10), (48.99, -10), (48.99, 10) and (10, 10). C must
    // be positive and small enough that s exceeds c / t.
    TVector3D p[4] = {{c / t, -c, 0}, {s, -c, 0}, {s, c, 0}, {c / t, c, 0}};
    const double h = SafeArcSin(c / R);
    const TVector3D zAxis{0, 0, 1};
    auto b = TBRepBuilderAPI_MakeWire::Create();
    for (int m = 0; m < n; ++m) {
        if (m > 0) {
            for (auto& q : p) {
                // The points turn in place, one step per pass, so in pass m they stand at m *
                // step, the angle about which the arc below is centred.
                q = RotateAroundAxis3D(q, zAxis, step);
            }
        }
        AddLine(*b, p[0][0], p[0][1], p[1][0], p[1][1], 0);
        if (m == 0) {
            // Starting at TwoPi - h instead of -h keeps the angle positive; the arc crosses angle
            // 0.
            AddArc(*b, 0, 0, R, TwoPi - h, h, 0);
        } else {
            AddArc(*b, 0, 0, R, m * step - h, m * step + h, 0);
        }
        AddLine(*b, p[2][0], p[2][1], p[3][0], p[3][1], 0);
    }
    return ResultOf(*b);
}

std::unique_ptr<TTopoDS_Wire> SlotProfile(double L, double B) {
    const double e = std::fabs(B / 2);
    // L is the overall length, round ends included: L = 100 and B = 20 give e = 10 and a = 40, so
    // the slot reaches x = 50. L must exceed |B|, or the straight sides have no length.
    const double a = L / 2 - e;
    auto b = TBRepBuilderAPI_MakeWire::Create();
    AddArc(*b, a, 0, e, ThreeHalfPi, HalfPi, 0);
    AddLine(*b, a, e, -a, e, 0);
    AddArc(*b, -a, 0, e, HalfPi, ThreeHalfPi, 0);
    AddLine(*b, -a, -e, a, -e, 0);
    return ResultOf(*b);
}

std::unique_ptr<TTopoDS_Wire> RhombProfile(double D, double C, double E, double G, double Z) {
    const double hr = std::fabs(D / 2), hc = std::fabs(C / 2);
    const double he = std::fabs(E / 2), hg = std::fabs(G / 2);
    QV_ASSERT(he > 0);
    QV_ASSERT(hc > he);
    QV_ASSERT(hr > hg);
    // The height he meets the circle of radius hr at x = r, and t is the angle of that point. D =
    // 100 and E = 20 give r = 48.99 and t = 0.2014, so arcs and slanted sides share their end
    // points. |D| must exceed |E|.
    const double r = std::sqrt(hr * hr - he * he);
    const double t = std::atan(he / r);
    auto b = TBRepBuilderAPI_MakeWire::Create();
    // With G = 0 the flat top shrinks to the point (0, hc), where the slanted sides meet directly;
    // a line there would have no length.
    if (hg > 0) {
        AddLine(*b, hg, hc, -hg, hc, Z);
    }
    AddLine(*b, -hg, hc, -r, he, Z);
    AddArc(*b, 0, 0, hr, Pi - t, Pi + t, Z);
    AddLine(*b, -r, -he, -hg, -hc, Z);
    if (hg > 0) {
        AddLine(*b, -hg, -hc, hg, -hc, Z);
    }
    AddLine(*b, hg, -hc, r, -he, Z);
    AddArc(*b, 0, 0, hr, TwoPi - t, t, Z);
    AddLine(*b, r, he, hg, hc, Z);
    return ResultOf(*b);
}
