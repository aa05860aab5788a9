// Polyhedron elements: planes, features on the current plane, the groove walker and drawing.
#include "QvPolyeder.h"

#include <algorithm>
#include <cmath>

#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "SysClassMgr.h"
#include "SysHNF3D.h"
#include "SysRtti.h"
#include "SysTMS.h"

// Builds a convex solid plane by plane and puts outlines and texts on the plane added last. A
// plane must therefore exist before a bore, stud, slot or text is added, and each further plane
// becomes the target of later features. Round shapes are emitted as polygon points between
// AddCurveBegin and AddCurveEnd. A groove is first collected as a path and becomes one closed
// outline in AddGrooveEnd. Geometry stays in local coordinates; the drawing methods apply the
// element's matrix TM.
QV_RTTI_CLASS(QvPolyeder, TQvPolyeder) {}
QV_RTTI_CLASS(QvPolyeder, TQvPolyTest) {}

namespace {
TFaceObjectClass BoreClass(bool Deckel) {
    return Deckel ? focClosedBoring : focOpenBoring;
}

// The angle from A to B counter-clockwise about Z, 0 .. 2 pi.
double AngleCCW(const TVector3D& A, const TVector3D& B) {
    // Both vectors must have length 1. Rounding can push their dot product just past 1, where acos
    // gives NaN, hence the clamp. The sign of the cross product's Z picks the half turn: A (1, 0,
    // 0) and B (0, -1, 0) give w = pi / 2 and Z = -1, hence 3 pi / 2.
    const double w = std::acos(std::clamp(DotProduct3D(A, B), -1.0, 1.0));
    return CrossProduct3D(A, B)[2] < 0 ? 2 * M_PI - w : w;
}

// Walks the groove path and emits its outline: the right-hand offset going, rounded ends at
// the reversals, the other side coming back.
class TGrooveWalker {
public:
    TGrooveWalker(double R, std::function<void(const TVector3D&)> Emit)
        : FR(R), FEmit(std::move(Emit)) {}
    // The corner at a point can be emitted only when the segment after it is known, so output lags
    // one point behind: the first two points emit nothing, the third emits the join at the second.
    // Repeated points are dropped, as they give no direction.
    void Feed(const TVector3D& X) {
        if (k > 0 && Distance3D(X, C) <= 1e-6) {
            return;
        }
        if (k > 1) {
            D1 = D;
            Nm1 = Nm;
            B1 = B;
        }
        if (k > 0) {
            Pv = C;
        }
        C = X;
        if (k > 0) {
            D = Direction3D(Pv, C);
            // D cross +Z points to the right of travel: (1, 0, 0) gives (0, -1, 0). Its length is
            // 1 only if the segment lies flat in XY.
            Nm = CrossProduct3D(D, {0, 0, 1});
            QV_ASSERT(std::abs(VectorLength3D(Nm) - 1) <= 1e-6);
            Nm = ScaleVector3D(Nm, FR);
            A = AddVector3D(Pv, Nm);
            B = AddVector3D(C, Nm);
        }
        if (k > 1) {
            Join();
        }
        ++k;
    }

private:
    void Join() {
        if (Distance3D(D1, D) <= 1e-6) {
            FEmit(B1);
            return;
        }
        const double z = CrossProduct3D(D1, D)[2];
        // In a right turn the two right-hand offsets cross, so their intersection replaces both B1
        // and A. The midpoint stands in when no intersection is found.
        if (z < -1e-6) {
            TVector3D x{};
            if (!IntersectThreePlanes(PlaneFromPointNormal(B1, Nm1), PlaneFromPointNormal(A, Nm),
                                      PlaneFromPointNormal(Pv, {0, 0, 1}), x)) {
                x = Midpoint3D(B1, A);
            }
            FEmit(x);
        } else if (z > 1e-6) {
            // In a left turn the offsets lie on the outer side and leave a gap, which the edge
            // from B1 to A bevels.
            FEmit(B1);
            FEmit(A);
        } else {
            // The path turns back on itself, so a half circle round Pv follows in 45 degree steps.
            // Arriving along +X at (10, 0) with FR 2 gives (10, -2), (11.41, -1.41), (12, 0),
            // (11.41, 1.41) and (10, 2).
            const TVector3D tip = PointPlusVector3D(Pv, FR, D1);
            auto between = [&](const TVector3D& Q) {
                return PointPlus2Vectors3D(Pv, 0.7071, SubtractVector3D(Q, Pv), 0.7071,
                                           SubtractVector3D(tip, Pv));
            };
            FEmit(B1);
            FEmit(between(B1));
            FEmit(tip);
            FEmit(between(A));
            FEmit(A);
        }
    }
    double FR;
    std::function<void(const TVector3D&)> FEmit;
    TVector3D C{}, Pv{}, D{}, Nm{}, A{}, B{}, D1{}, Nm1{}, B1{};
    int k = 0;
};
} // namespace

// ---- TQvPolyeder ----

TQvPolyeder::TQvPolyeder() : FPolyeder(std::make_unique<TPolyeder>()) {
    Init("");
}

// Delegating creates FPolyeder, which Init dereferences. Init thus runs twice, first with an empty
// name.
TQvPolyeder::TQvPolyeder(const std::string& Name) : TQvPolyeder() {
    Init(Name);
}

TQvPolyeder::~TQvPolyeder() = default;

void TQvPolyeder::Init(const std::string& Name) {
    TQvElement::Init(Name, apNone, true);
    FPolyeder->Clear();
    FFaceTextList.clear();
    SetColorValue(QvColorLime);
}

void TQvPolyeder::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvPolyeder*>(&Base)) {
        FPolyeder = std::make_unique<TPolyeder>();
        FPolyeder->Clone(*src->FPolyeder);
        // The copy's texts start empty.
        FFaceTextList.clear();
    }
}

void TQvPolyeder::Clear() {
    FPolyeder->Clear();
    ResetLibEntry();
    RebuildLocalBox();
}

// Starts from a reset volume because a new plane can cut corners off, and a box that is only
// extended would not shrink.
void TQvPolyeder::RebuildLocalBox() {
    ResetVolume();
    for (int i = 0; i < FPolyeder->PointsCount(); ++i) {
        AddLocalPnt(FPolyeder->Points(i).P());
    }
}

TVector4D TQvPolyeder::GlobalHNF(int I) const {
    return TransformPlane(LocalHNF(I), TM());
}

void TQvPolyeder::AddPlane(const std::string& Name, double PX, double PY, double PZ, double NX,
                           double NY, double NZ) {
    AddPlane(Name, TVector3D{PX, PY, PZ}, TVector3D{NX, NY, NZ});
}

void TQvPolyeder::AddPlane(const std::string& Name, const TVector3D& P, const TVector3D& N) {
    FPolyeder->Add(std::make_unique<TPolyPlane>(Name, P, N));
    RebuildLocalBox();
}

void TQvPolyeder::AddPlane(const std::string& Name, const TVector3D& P, const TVector3D& A,
                           const TVector3D& B) {
    FPolyeder->Add(std::make_unique<TPolyPlane>(Name, P, A, B));
    RebuildLocalBox();
}

void TQvPolyeder::AddQuader(const std::string& Name, double X, double Y, double Z, double L,
                            double B, double H) {
    const std::string pre = Name.empty() ? "" : Name + "-";
    const TVector3D p0{X, Y, Z}, p1{X + L, Y + B, Z + H};
    AddPlane(pre + "Z-", p0, TVector3D{0, 0, -1});
    AddPlane(pre + "X-", p0, TVector3D{0, -1, 0});
    AddPlane(pre + "Y-", p0, TVector3D{-1, 0, 0});
    AddPlane(pre + "Z+", p1, TVector3D{0, 0, 1});
    AddPlane(pre + "X+", p1, TVector3D{0, 1, 0});
    AddPlane(pre + "Y+", p1, TVector3D{1, 0, 0});
}

// The circle becomes an octagon with its corners on radius R; with R 10 its flats are only about
// 9.24 from the centre. T keeps its sign here: AddNoppe passes it unchanged, AddBohrung negated.
void TQvPolyeder::AddZylinder(TFaceObjectClass Mode, double XM, double YM, double R, double T) {
    AddCurveBegin(Mode, T);
    for (int k = 0; k < 8; ++k) {
        const double phi = k * 45 * DegToRadFactor;
        AddCurvePoint(XM + R * std::cos(phi), YM + R * std::sin(phi));
    }
    AddCurveEnd();
}

void TQvPolyeder::AddNoppe(double XM, double YM, double R, double T) {
    AddZylinder(focClosedNap, XM, YM, R, T);
}

void TQvPolyeder::AddBohrung(double XM, double YM, double R, double T, bool Deckel) {
    AddZylinder(BoreClass(Deckel), XM, YM, R, -T);
}

// Lets callers count in raster cells, with whole numbers at the cell centres; P is in cells too.
// With RM 40, P zero, A along X and B along Y, the origin is (20, 20, 0) and cell (2, 1) is
// centred at (100, 60, 0).
void TQvPolyeder::RasterFrame(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                              double RM) {
    AddCurveOrigin(PointPlus2Vectors3D(ScaleVector3D(P, RM), RM / 2, A, RM / 2, B));
    AddCurveDirection(ScaleVector3D(A, RM), ScaleVector3D(B, RM));
}

void TQvPolyeder::AddRasterZylinderfeld(TFaceObjectClass Mode, const TVector3D& P,
                                        const TVector3D& A, const TVector3D& B, int X1, int Y1,
                                        int X2, int Y2, double RM, double Hoehe) {
    RasterFrame(P, A, B, RM);
    // Both bounds are included: 0 to 3 by 0 to 1 gives eight cylinders. A range whose end is below
    // its start gives none.
    for (int x = X1; x <= X2; ++x) {
        for (int y = Y1; y <= Y2; ++y) {
            AddZylinder(Mode, x, y, 0.24, Hoehe);
        }
    }
}

void TQvPolyeder::AddRasterNoppenfeld(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                                      int X1, int Y1, int X2, int Y2, double RM, double Hoehe) {
    AddRasterZylinderfeld(focClosedNap, P, A, B, X1, Y1, X2, Y2, RM, Hoehe);
}

void TQvPolyeder::AddRasterBohrungsfeld(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                                        int X1, int Y1, int X2, int Y2, double RM, double Tiefe,
                                        bool Deckel) {
    AddRasterZylinderfeld(BoreClass(Deckel), P, A, B, X1, Y1, X2, Y2, RM, -Tiefe);
}

void TQvPolyeder::AddLangloch(double XM1, double YM1, double XM2, double YM2, double R, double T,
                              bool Deckel, double Rundung) {
    const double dx = XM2 - XM1, dy = YM2 - YM1;
    const double l = std::hypot(dx, dy);
    const double a = std::atan2(dy, dx), ca = std::cos(a), sa = std::sin(a);
    // Aims at steps of 45 degrees: Rundung 180 gives k = 4 and five points per end, 90 gives k = 2
    // and three points.
    const int k = static_cast<int>(std::round(Rundung * 8 / 360));
    // k = 0 leaves one point per end; the step does not matter then.
    const double delta = k == 0 ? 0 : Rundung / k;
    AddCurveBegin(BoreClass(Deckel), -T);
    auto add = [&](double X, double Y) {
        AddCurvePoint(XM1 + X * ca - Y * sa, YM1 + X * sa + Y * ca);
    };
    for (int end = 0; end < 2; ++end) {
        // Each arc is centred on the direction away from the other end. With Rundung 180 the
        // angles run from 90 to 270 round the first centre, then from 270 to 450 round the second,
        // so the outline goes counter-clockwise.
        const double start = (end == 0 ? 180 : 360) - Rundung / 2;
        const double off = end == 0 ? 0 : l;
        for (int i = 0; i <= k; ++i) {
            const double t = (start + i * delta) * DegToRadFactor;
            add(off + R * std::cos(t), R * std::sin(t));
        }
    }
    AddCurveEnd();
}

void TQvPolyeder::AddRasterLangloch(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                                    int X1, int Y1, int X2, int Y2, double RM, double Tiefe,
                                    bool Deckel, double Rundung) {
    RasterFrame(P, A, B, RM);
    AddLangloch(X1, Y1, X2, Y2, 0.24, Tiefe, Deckel, Rundung);
}

void TQvPolyeder::AddBezeichnung(double X, double Y, const std::string& T, double H0, double W0) {
    // The text takes its place from the plane that is current now; planes added later do not move
    // it.
    const TMatrix place = PlaneToMatrix(CurrPlane().HNF());
    auto t = std::make_unique<TFaceText>(X, Y, T, H0, W0, nullptr);
    t->Transform(place);
    FFaceTextList.push_back(std::move(t));
}

// Drops the previous path. AddGrooveEnd leaves GV filled, so GroovePath still returns the points
// until the next call here. T is negated as in AddBohrung.
void TQvPolyeder::AddGrooveBegin(double R, double T, bool Cover, double Len) {
    GR = R;
    GT = -T;
    GC = Cover;
    GL = Len == 0 ? R : Len;
    GV.clear();
}

void TQvPolyeder::AddGroovePoint(double X, double Y) {
    GP = {X, Y, 0};
    GV.push_back(GP);
}

// Replaces the arc from the last point GP by chords. The radius comes from GP alone; X and Y fix
// only the end angle, so the last point lies on GP's circle even if (X, Y) does not.
void TQvPolyeder::AddGrooveArc(double X, double Y, double MX, double MY, int Sign) {
    QV_ASSERT(!GV.empty());
    const TVector3D m{MX, MY, 0}, e3{X, Y, 0};
    const double r = Distance3D(GP, m);
    const TVector3D s = Normalized3D(SubtractVector3D(GP, m));
    const TVector3D e = Normalized3D(SubtractVector3D(e3, m));
    const double w = AngleCCW(s, e);
    // Equal start and end directions mean a full circle, not an empty arc. Otherwise the clockwise
    // sweep is what the counter-clockwise one leaves of the circle.
    const double h = Distance3D(s, e) <= 1e-6 ? 2 * M_PI : Sign > 0 ? w : 2 * M_PI - w;
    const double phi0 = AngleCCW({1, 0, 0}, s);
    // From (10, 0) to (0, 10) round the origin with GL 5, the left arc is 15.7 long and gets 3
    // steps of 30 degrees; the right arc is 47.1 long and gets 9.
    const int n = std::max(static_cast<int>(std::round(h * r / GL)), 1);
    for (int i = 1; i <= n; ++i) {
        const double phi = phi0 + Sign * i * h / n;
        AddGroovePoint(MX + r * std::cos(phi), MY + r * std::sin(phi));
    }
}

void TQvPolyeder::AddGrooveEnd() {
    QV_ASSERT(GV.size() >= 2);
    AddCurveBegin(BoreClass(GC), GT);
    TGrooveWalker w(GR, [&](const TVector3D& P) { AddCurvePoint(P[0], P[1]); });
    for (const TVector3D& p : GV) {
        w.Feed(p);
    }
    // The way back starts at the last point but one, as the last has just been fed. Points 0, 1, 2
    // are fed as 0, 1, 2, 1, 0, 1.
    for (std::size_t i = GV.size() - 1; i-- > 0;) {
        w.Feed(GV[i]);
    }
    // The walker emits the join at point 0 only when another point follows; without this call the
    // start of the groove would lack its rounded end.
    w.Feed(GV[1]);
    AddCurveEnd();
}

void TQvPolyeder::MakeCorners(TLocalPickCorner::TList& SL) {
    for (int i = 0; i < FPolyeder->PointsCount(); ++i) {
        SL.CreatePickCorner(FPolyeder->Points(i).P());
    }
}

void TQvPolyeder::MakeECPoints(TStringList& SL) {
    FPolyeder->ValidateFacets();
    for (int i = 0; i < FPolyeder->PlanesCount(); ++i) {
        const TPolyPlane& p = FPolyeder->Planes(i);
        // A plane without corners has no facet to stand on and is skipped. The entry sits at the
        // facet's first corner, not at its centre.
        if (p.Count() > 0) {
            SL.Add(MatrixToTMSText(MatrixFromPosDir(p.Points(0).P(), p.N())));
        }
    }
}

void TQvPolyeder::MakeFacesLight(TOpenBinaryConvexFaces& OB) {
    FPolyeder->MakeFacesLight(OB, TM());
}
void TQvPolyeder::MakeFacesNormal() {
    FPolyeder->MakeFacesNormal(TM());
}
void TQvPolyeder::MakeFacesDetailed() {
    FPolyeder->MakeFacesDetailed(TM());
}
void TQvPolyeder::MakeLinesNormal() {
    FPolyeder->MakeLinesNormal(TM());
}
void TQvPolyeder::MakeEdgesLight(TOpenBinaryEdges& OB) {
    FPolyeder->MakeEdgesLight(OB, TM());
}
void TQvPolyeder::MakeEdgesNormal() {
    FPolyeder->MakeEdgesNormal(TM());
}
void TQvPolyeder::MakeEdgesDetailed() {
    FPolyeder->MakeEdgesDetailed(TM());
}
void TQvPolyeder::MakePointsStandard(TOpenBinaryPoints& OB) {
    FPolyeder->MakePointsStandard(OB, TM());
}
void TQvPolyeder::MakePointsAdditional(TOpenBinaryPoints& OB) {
    FPolyeder->MakePointsAdditional(OB, TM());
}
void TQvPolyeder::MakeCaption() {
    FPolyeder->MakeCaption(TM());
    const bool mirrored = IsMatrixMirrored(TM());
    for (const auto& t : FFaceTextList) {
        glxPushMatrix();
        glxMultMatrix(TM());
        t->Draw(mirrored);
        glxPopMatrix();
    }
}

// ---- TQvPolyTest ----

void TQvPolyTest::Init(const std::string& AName, double D) {
    TQvPolyeder::Init(AName);
    SetLWH(D, D, D);
    SetColorValue(QvColorGray);
    // With D 10 the cuts keep x - y + 0.2 z up to 6 (S1), x + z up to 15 (S3) and x - y + z up to
    // 12.5 (S4).
    AddQuader("G", 0, 0, 0, D, D, D);
    AddPlane("S1", D / 2, 0, D / 2, 1, -1, 0.2);
    AddPlane("S3", D / 2, D / 2, D, 1, 0, 1);
    AddPlane("S4", 0.45 * D, 0, 0.8 * D, 1, -1, 1);
}

void TQvPolyTest::OnCreateByParam() {
    Init("", GetParamFloat("D", 0));
}

void QvPolyederInitialize() {
    RegisterRttiTypes<TQvPolyeder, TQvPolyTest>();
    TSysClassMgr<>::RegisterUnit("QvPolyeder");
}
void QvPolyederFinalize() {}
