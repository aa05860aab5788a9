// The CNC positioning table in the plane.
#include "Cnc2D.h"

#include <cmath>

#include "SysGeom2D.h"
#include "SysRtti.h"
#include "SysWin.h"

QV_RTTI_CLASS(Cnc2D, TCnc) {}
QV_RTTI_CLASS(Cnc2D, TCncTable2D) {}
QV_RTTI_CLASS(Cnc2D, TCncBase2D) {}
QV_RTTI_CLASS(Cnc2D, TCncMove2D) {}
QV_RTTI_CLASS(Cnc2D, TCncOptCable2D) {}

namespace {
// The captures of a target by destination and home, and the half width of the cable corridor.
constexpr double kCapture = 25;
constexpr double kCorridor = 20;
// Step to which SetNextV rounds a position that neither end captures.
constexpr double kGrid = 5;

TVector2D Add(const TVector2D& A, const TVector2D& B) {
    return AddVector2D(A, B);
}

// The unit normal of the cable line towards Home, the zero vector for a point at Home.
TVector2D CableNormal(const TVector2D& Home, const TVector2D& At) {
    // The direction from At to Home is turned left by 90 degrees: Home (0, 0) and At (0, -100)
    // give (0, 100), turned (-100, 0), scaled (-1, 0).
    return ScaledToLength2D(RotateLeft2D(SubtractVector2D(Home, At)), 1, 1e-8);
}

TDrawParams Pen(TColor Color, int Width, TPenStyle Style, TPenMode Mode) {
    return TDrawParams(Color, Width, Style, clWhite, bsClear, Mode);
}
} // namespace

// ---- table ----

TCncTable2D::TCncTable2D(double Laenge, double Breite) : FLen(Laenge), FWid(Breite) {
    // Assigns only the TObject2D part of this object, so FLen and FWid, set just before, survive.
    static_cast<TObject2D&>(*this) = TObject2D::CreateRhomboidPUV({0, 0}, {FLen, 0}, {0, FWid});
}

// V[0] runs along the given side and V[1] inwards from it, the sides following each other
// counterclockwise. On a 1000 by 600 table (100, 20) becomes (980, 100) for sideXPlus, (900, 580)
// for sideYPlus and (20, 500) for sideXMinus.
TVector2D TCncTable2D::Transform(const TVector2D& V, TCncSide2D Side) const {
    switch (Side) {
    case sideYMinus:
        return V;
    case sideXPlus:
        return {FLen - V[1], V[0]};
    case sideYPlus:
        return {FLen - V[0], FWid - V[1]};
    case sideXMinus:
        return {V[1], FWid - V[0]};
    case sideNone:
        break;
    }
    return V;
}

// Places tiles one after the other along a side and returns where the new one starts, not where it
// ends. With 200 already taken on sideYMinus, a tile of 150 gets (200, 0) and the next one starts
// at 350. Each call uses up length, so it must be made once per tile.
TVector2D TCncTable2D::TileUp(TCncSide2D Side, double Len) {
    const double t = FTileLength[Side];
    FTileLength[Side] = t + Len;
    return Transform({t, 0}, Side);
}

void TCncTable2D::Draw(TDrawStructure& DS) {
    const TDrawParams dp(clBlack, 0, psSolid, clBlack, bsSolid, pmCopy);
    DS.DrawFrame(P(), C(), -5, &dp);
}

// ---- base ----

TCncBase2D::TCncBase2D(const std::string& Name, const TVector2D& HomeV, const TVector2D& SizeV,
                       const TVector2D& LineV, const TVector2D& DestV, double Correction,
                       double Hub, int Seite)
    : FName(Name), FId(static_cast<int>(DigitsToInt(Name))), FHomeV(HomeV), FDestV(DestV),
      FLineV(LineV), FNextV(HomeV), FCorrection(Correction), FHub(Hub),
      FSide(static_cast<TCncSide2D>(Seite)) {
    static_cast<TObject2D&>(*this) = TObject2D::CreateRectangle(HomeV, SizeV);
}

// The corners at the next and at the destination position are computed on demand from FU and FV,
// so SetNextV has no corners to update.
TVector2D TCncBase2D::BB() const {
    return Add(FNextV, FU);
}
TVector2D TCncBase2D::CC() const {
    return AddVectors2D(FNextV, FU, FV);
}
TVector2D TCncBase2D::DD() const {
    return Add(FNextV, FV);
}
TVector2D TCncBase2D::BBB() const {
    return Add(FDestV, FU);
}
TVector2D TCncBase2D::CCC() const {
    return AddVectors2D(FDestV, FU, FV);
}
TVector2D TCncBase2D::DDD() const {
    return Add(FDestV, FV);
}

// Moves the body and recomputes the corridor edges, which are stored as offsets and added to both
// FP and FHomeV when drawn. Setting FP alone would leave the corridor at its old slant. With
// FLineV (50, 0) and normal (-1, 0) the offsets are (70, 0) and (30, 0); at home the normal is
// zero and both equal FLineV.
void TCncBase2D::SetPosV(const TVector2D& V) {
    FP = V;
    const TVector2D n = CableNormal(FHomeV, FP);
    FLine1PosV = Combine2Vectors2D(1, FLineV, -kCorridor, n);
    FLine2PosV = Combine2Vectors2D(1, FLineV, kCorridor, n);
}

// Shifts T by the body's extent according to the side. With FU (200, 0), FV (0, 150) and T (1000,
// 600) the result is (1000, 600) for sideYMinus, (850, 600) for sideXPlus, (800, 450) for
// sideYPlus and (1000, 400) for sideXMinus.
void TCncBase2D::SetRefV(const TVector2D& T) {
    switch (FSide) {
    case sideYMinus:
        FRefV = T;
        return;
    case sideXPlus:
        FRefV = {T[0] - FV[1], T[1] - FV[0]};
        return;
    case sideYPlus:
        FRefV = {T[0] - FU[0] - FV[0], T[1] - FU[1] - FV[1]};
        return;
    case sideXMinus:
        FRefV = {T[0] - FU[1], T[1] - FU[0]};
        return;
    case sideNone:
        break;
    }
    // Zeroed before the assertion, so no earlier reference point is left behind.
    FRefV = {0, 0};
    QV_ASSERT(false);
}

void TCncBase2D::SetNextV(const TVector2D& V) {
    // The destination is tested first and wins where both captures overlap. The comparison is
    // strict: a distance of exactly 25 is not captured.
    if (Distance2D(V, FDestV) < kCapture) {
        FNextV = FDestV;
        FNextStatus = nstDest;
    } else if (Distance2D(V, FHomeV) < kCapture) {
        FNextV = FHomeV;
        FNextStatus = nstHome;
    } else {
        // A free position goes to the nearest grid point, halves away from zero: (132, 148)
        // becomes (130, 150), and 12.5 becomes 15.
        FNextV = {static_cast<double>(RoundHalfAway(V[0] / kGrid)) * kGrid,
                  static_cast<double>(RoundHalfAway(V[1] / kGrid)) * kGrid};
        FNextStatus = nstOnTheWay;
    }
    // Taken from the snapped FNextV, not from V, so that the corridor ends where the outline is
    // drawn.
    const TVector2D n = CableNormal(FHomeV, FNextV);
    FLine1NextV = Combine2Vectors2D(1, FLineV, -kCorridor, n);
    FLine2NextV = Combine2Vectors2D(1, FLineV, kCorridor, n);
}

std::string TCncBase2D::LinePrefix() const {
    return "L" + std::to_string(FId);
}

std::string TCncBase2D::RefCommand() const {
    static constexpr const char* kUV[5][2] = {
        {"", ""}, {"1", "1"}, {"1", "-1"}, {"-1", "-1"}, {"-1", "1"}};
    // kUV is indexed by the value of FSide, so its rows must stay in step with the enum; the empty
    // row 0 is kept out by this check.
    QV_ASSERT(FSide >= sideYMinus && FSide <= sideXMinus);
    return LinePrefix() + " G28 X" + FloatToStrDec3(FRefV[0]) + " Y" + FloatToStrDec3(FRefV[1]) +
           " Z0 U" + kUV[FSide][0] + " V" + kUV[FSide][1] + " W1";
}

std::string TCncBase2D::MoveCommand(const TVector2D& V, double Z, const std::string& Remark) const {
    std::string s = LinePrefix() + " G1 X" + FloatToStrDec3(V[0]) + " Y" + FloatToStrDec3(V[1]) +
                    " Z" + FloatToStrDec3(Z);
    // In G-code, text in parentheses is a comment; without a remark the parentheses are left out
    // too.
    if (!Remark.empty()) {
        s += " (" + Remark + ")";
    }
    return s;
}

std::string TCncBase2D::CorrectionOn(bool UseThisZ, double ThisZ) const {
    // The flag, not the value, selects ThisZ, so a correction of 0 can be requested as well.
    return LinePrefix() + " G41 Z" + FloatToStrDec3(UseThisZ ? ThisZ : FCorrection);
}

std::string TCncBase2D::CorrectionOff() const {
    return LinePrefix() + " G40";
}

void TCncBase2D::SetCncDrawMode(int Value) {
    QV_ASSERT(Value == 0 || Value == 1);
    // FCncDrawMode is 0 for normal drawing, otherwise 1 plus the number of highlight drawings so
    // far. Switching on draws once and leaves 2, a further Draw leaves 3 with the highlight gone.
    // A repeated call with 1 is ignored, as restarting the count would lose track of that.
    if (Value == 1 && FCncDrawMode == 0) {
        FCncDrawMode = 1;
        if (FLastDS) {
            Draw(*FLastDS);
        }
    } else if (Value == 0 && FCncDrawMode > 0) {
        // An even count means the highlight is on the surface; drawing it again in XOR mode
        // takes it off.
        if (FCncDrawMode % 2 == 0 && FLastDS) {
            Draw(*FLastDS);
        }
        // Reset only after the drawing above, because Draw picks the highlight by a mode other
        // than 0.
        FCncDrawMode = 0;
    }
}

void TCncBase2D::Draw(TDrawStructure& DS) {
    // Kept without ownership for SetCncDrawMode, which draws on it later, so the surface must
    // still exist then.
    FLastDS = &DS;
    if (FCncDrawMode == 0) {
        DrawNormal(DS);
    } else {
        DrawHighlight(DS);
        ++FCncDrawMode;
    }
}

// Everything is painted in copy mode, so the order counts: the corridor lies under the cable, the
// body covers the cable's end, and the name goes on top.
void TCncBase2D::DrawNormal(TDrawStructure& DS) const {
    const TDrawParams corridor(clSilver, 1, psClear, clSilver, bsSolid, pmCopy);
    DS.DrawQuad(Add(FP, FLine1PosV), Add(FHomeV, FLine1PosV), Add(FHomeV, FLine2PosV),
                Add(FP, FLine2PosV), &corridor);
    const TDrawParams cable = Pen(FColor, 3, psSolid, pmCopy);
    DS.DrawLine(Add(FP, FLineV), Add(FHomeV, FLineV), &cable);
    const TDrawParams body(FColor, 1, psSolid, FColor, bsSolid, pmCopy);
    DS.DrawQuad(P(), B(), C(), D(), &body);
    const TDrawParams name(clBlack, 1, psSolid, clSilver, bsSolid, pmCopy);
    DS.DrawText(P(), FName, &name);
    const TDrawParams dotted = Pen(FColor, 1, psDot, pmCopy);
    DS.DrawQuad(AAA(), BBB(), CCC(), DDD(), &dotted);
    DS.DrawLine(P(), AAA(), &dotted);
    DS.DrawLine(B(), BBB(), &dotted);
    DS.DrawLine(C(), CCC(), &dotted);
    DS.DrawLine(D(), DDD(), &dotted);
}

// XOR drawing removes itself only when repeated with the same geometry. Take the highlight off
// before SetNextV or SetPosV changes the points, or the old lines stay on the surface.
void TCncBase2D::DrawHighlight(TDrawStructure& DS) const {
    const TDrawParams dotted = Pen(FColor, 1, psDot, pmXor);
    DS.DrawLine(P(), AA(), &dotted);
    DS.DrawLine(B(), BB(), &dotted);
    DS.DrawLine(C(), CC(), &dotted);
    DS.DrawLine(D(), DD(), &dotted);
    DS.DrawLine(AA(), AAA(), &dotted);
    DS.DrawLine(BB(), BBB(), &dotted);
    DS.DrawLine(CC(), CCC(), &dotted);
    DS.DrawLine(DD(), DDD(), &dotted);
    DS.DrawLine(Add(AA(), FLine1NextV), Add(FHomeV, FLine1NextV), &dotted);
    DS.DrawLine(Add(AA(), FLine2NextV), Add(FHomeV, FLine2NextV), &dotted);
    const TDrawParams outline = Pen(FColor, 2, psSolid, pmXor);
    DS.DrawQuad(AA(), BB(), CC(), DD(), &outline);
}

// ---- move ----

TCncMove2D::TCncMove2D(TCncBase2D* B, const TVector2D& FromV, const TVector2D& ToV) : FBase(B) {
    InitLineAB(FromV, ToV);
}

void TCncMove2D::SetHomeV(const TVector2D& V) {
    // The end point is read from the old line and kept; only the start moves.
    InitLineAB(V, C());
}

void TCncMove2D::Draw(TDrawStructure& DS) {
    // A move may have no base; it is then drawn in black, and GetInfo falls back to the class
    // name.
    const TDrawParams dp = Pen(FBase ? FBase->Color() : clBlack, 2, psDot, pmCopy);
    DS.DrawLine(P(), C(), &dp);
}

std::string TCncMove2D::GetInfo() const {
    if (!FBase) {
        return GetClassName();
    }
    std::string s = "L" + std::to_string(FBase->Id());
    // The text follows the base's current status, not one stored in the move: for base 3 it reads
    // "L3 Home" or "L3 Dest", and the end point's coordinates appear only on the way.
    switch (FBase->NextStatus()) {
    case nstHome:
        return s + " Home";
    case nstOnTheWay: {
        const TVector2D e = C();
        return s + " X" + FloatToStrDec3(e[0]) + " Y" + FloatToStrDec3(e[1]);
    }
    case nstDest:
        return s + " Dest";
    }
    return s;
}

// ---- cable ----

TCncOptCable2D::TCncOptCable2D(int _HomeId, int _DestId, int _FixedId, const TVector2D& _HomeV,
                               const TVector2D& _DestV)
    : FHomeId(_HomeId), FDestId(_DestId), FFixId(_FixedId) {
    InitLineAB(_HomeV, _DestV);
}

void TCncOptCable2D::SetHome(int Id, const TVector2D& V) {
    // Id and start point change together so that they keep naming the same home; the destination
    // end stays.
    FHomeId = Id;
    InitLineAB(V, C());
}
