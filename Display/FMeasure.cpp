// The measuring window's core: points, distances, angle, circle, coordinate system, tickets.
#include "FMeasure.h"

#include <cmath>
#include <numbers>

#include "DrawKernel.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysRegistry.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {

// The squared sine below which two directions count as parallel: a few units of rounding.
constexpr double ParallelSine2 = 1e-15;
const char* const RoundSecondaryAxisKey = "cbRoundSecondaryAxis";
const char* const NotAvailable = "n/a";
const char* const LabelFont = "\"Tahoma\" /Size=4 /Color=$FF000008 /Style=''";
constexpr TColor MeasureColor = 0xFF00FF;
constexpr TColor LabelColor = 0x808080;

std::string Signed(double Value, int Decimals) {
    return FormatFloatAligned(Value, 0, Decimals, true, true);
}
std::string Unsigned(double Value, int Decimals) {
    return FormatFloatAligned(Value, 0, Decimals, false, true);
}

void SetVectorLabels(TMeasureLabel& X, TMeasureLabel& Y, TMeasureLabel& Z, const TVector3D& V,
                     int Decimals, bool Red) {
    X = {Signed(V[0], Decimals), Red};
    Y = {Signed(V[1], Decimals), Red};
    Z = {Signed(V[2], Decimals), Red};
}

} // namespace

QV_RTTI_CLASS(FMeasure, TMeasureForm) {}

// The pointer comes back by reference, so that the window's creator can set it through this call;
// users must test it for null.
TMeasureForm*& MeasureForm() {
    static TMeasureForm* form = nullptr;
    return form;
}

TMeasureForm::TMeasureForm() {
    SetCoordSystem("");
    SetCircleMeasure(false);
    // Registered after SetCoordSystem has set both matrices and the labels, so that a ticket finds
    // them ready. The destructor must unregister the same object and method.
    TicketController().RegisterTicketHandler(this, &TMeasureForm::TicketHandler);
    FRoundSecondaryAxis = AppSettings().ReadBool(SettingsSection, RoundSecondaryAxisKey, false);
}

TMeasureForm::~TMeasureForm() {
    // SetRoundSecondaryAxis changes the field alone; the settings store gets the value here.
    AppSettings().WriteBool(SettingsSection, RoundSecondaryAxisKey, FRoundSecondaryAxis);
    TicketController().UnregisterTicketHandler(this, &TMeasureForm::TicketHandler);
}

void TMeasureForm::Enter(const TVector3D& V, const TVector3D& N, bool Approx) {
    // World input turns into user coordinates here, once. FV and FN hold user coordinates, so code
    // that already has stored points must call EnterUser directly, or they would be transformed
    // twice.
    EnterUser(FCoordSystemInverse.Transform(V), FCoordSystemInverse.DirTransform(N), Approx);
}

void TMeasureForm::Enter(const TPickObjectResult& PR) {
    if (PR.Group() != prNone) {
        Enter(PR.Pos(), PR.Dir(), false);
    }
}

void TMeasureForm::SwapSlots(int A, int B) {
    std::swap(FV[A], FV[B]);
    std::swap(FN[A], FN[B]);
}

void TMeasureForm::EnterUser(const TVector3D& V, const TVector3D& N, bool Approx) {
    if (FCircleMeasure && FCircleValid) {
        // The new point replaces the nearest circle point, which goes to slot 2 first.
        double a = Distance3D(V, FV[0]);
        double b = Distance3D(V, FV[1]);
        double c = Distance3D(V, FV[2]);
        // With distances 5, 2 and 9 to slots 0, 1 and 2, slot 1 moves to slot 2 and is overwritten
        // below. If neither test holds, slot 2 is already the nearest.
        if (a < b && a < c) {
            SwapSlots(0, 2);
        } else if (b < c) {
            SwapSlots(1, 2);
        }
    }
    FV[FIdx] = V;
    FN[FIdx] = N;
    FApprox[FIdx] = Approx;
    // FIdx stays 2 here, so each further point gives a new circle until a button or a crossing
    // point changes the slot. When the three points give no circle, slot 3 keeps its old centre,
    // and ShowValues does not show FRR because FCircleValid is false.
    if (FIdx == 2) {
        TVector3D centre, normal;
        FCircleValid = TriangleCircumcenter3D(FV[0], FV[1], FV[2], centre, normal);
        if (FCircleValid) {
            FV[3] = centre;
            FN[3] = normal;
        }
        FRR = Distance3D(FV[3], FV[0]);
    } else if (FIdx == 0 || ShiftDown()) {
        // A new reference fills both slots, so the distance reads 0 until the following point
        // arrives. Shift starts over in this way even when slot 1 was due.
        FV[0] = FV[1] = V;
        FN[0] = FN[1] = N;
        FApprox[0] = Approx;
        FIdx = 1;
        if (!FCircleMeasure) {
            // Moves the radio button on to the following point. Circle mode must skip this,
            // because SelectPointSlot switches that mode off.
            ClickFollowing();
        }
    } else {
        // The reference slot's flag colours all coordinate rows, so the following point sets it.
        FV[1] = V;
        FN[1] = N;
        FApprox[0] = Approx;
        // In circle mode the third point is due next. Otherwise FIdx stays 1, and further clicks
        // move the following point against the same reference.
        if (FCircleMeasure) {
            FIdx = 2;
        }
    }
    ShowValues();
}

void TMeasureForm::ClearCenterLabels() {
    for (TMeasureLabel* l : {&lbXC, &lbYC, &lbZC, &lbUC, &lbVC, &lbWC, &lbRadius}) {
        l->Text.clear();
    }
}

void TMeasureForm::ShowValues() {
    TVector3D d = SubtractVector3D(FV[1], FV[0]);
    double dist = VectorLength3D(d);
    // A valid circle replaces the angle by "n/a" and shows its own radius and centre; without one
    // the centre labels must be emptied, or they would keep the previous circle's values.
    if (FCircleMeasure && FCircleValid) {
        lbAlpha.Text = NotAvailable;
        lbRadius.Text = Unsigned(FRR, 3);
        SetVectorLabels(lbXC, lbYC, lbZC, FV[3], 3, false);
        SetVectorLabels(lbUC, lbVC, lbWC, FN[3], 3, false);
    } else {
        ClearCenterLabels();
        lbAlpha.Text = NotAvailable;
        lbRadius.Text = NotAvailable;
        // The product of the two lengths is positive just when both points carry a direction;
        // without that there is no angle to compute.
        if (VectorLength3D(FN[0]) * VectorLength3D(FN[1]) > 0) {
            double c = CosAngle3D(FN[0], FN[1]);
            lbAlpha.Text = Signed(SafeArcCos(c) * RadToDegFactor, 3) + "°";
            // Parallel directions give no finite radius: "n/a" rather than dist / 0. A cosine
            // within rounding of 1 leaves no sine worth the name: the same face normal
            // normalised twice can differ in its last bit and must not read as 335544320 mm.
            const double sine2 = 1 - c * c;
            // The radius is the distance divided by the sine of the angle: distance 10 and cosine
            // 0.6 give a squared sine of 0.64, a sine of 0.8 and a radius of 12.5. Coinciding
            // points and right angles also stay at "n/a".
            if (!IsNearZero(dist) && !IsNearZero(c) && sine2 > ParallelSine2) {
                lbRadius.Text = Unsigned(dist / std::sqrt(sine2), 3);
            }
        } else if (IsNearZero(VectorLength3D(FN[1]))) {
            // When the following point has no direction, the reference takes the direction between
            // the two points. It is stored, not just shown, so a later following point with a
            // direction of its own is measured against it.
            FN[0] = Direction3D(FV[0], FV[1]);
        }
    }
    bool red = FApprox[0];
    SetVectorLabels(lbX1, lbY1, lbZ1, FV[0], 3, red);
    SetVectorLabels(lbX2, lbY2, lbZ2, FV[1], 3, red);
    SetVectorLabels(lbDX, lbDY, lbDZ, d, 3, false);
    lbXYZ.Text = Unsigned(dist, 3);
    SetVectorLabels(lbU1, lbV1, lbW1, FN[0], 6, red);
    SetVectorLabels(lbU2, lbV2, lbW2, FN[1], 6, red);
    Changed();
}

void TMeasureForm::SetCircleMeasure(bool Value) {
    // FCircleValid is left alone here; the two click paths, SelectPointSlot and ClickCircleCenter,
    // reset it right after this call.
    FCircleMeasure = Value;
    lbKreisMessung.Text = TranslateText(Value ? "Radius" : "Flächenwinkel");
    ClearCenterLabels();
    FV[2] = ZeroVector3D;
    FN[2] = ZeroVector3D;
    FRR = 0;
}

// The two point radio buttons: circle mode off, the next point fills slot Idx.
void TMeasureForm::SelectPointSlot(int Idx) {
    FCheckedRadio = Idx;
    SetCircleMeasure(false);
    FCircleValid = false;
    FIdx = Idx;
    Changed();
}

void TMeasureForm::ClickCircleCenter() {
    FCheckedRadio = 2;
    SetCircleMeasure(true);
    FCircleValid = false;
    // Two distinct points already measured are kept as the first two of the circle, so that one
    // more click completes it. If they coincide, the following point is asked for again.
    if (FIdx == 1 && !IsNearZero(Distance3D(FV[1], FV[0]))) {
        FIdx = 2;
    }
    Changed();
}

void TMeasureForm::SetCoordSystem(const std::string& TMS) {
    for (int i = 0; i < 4; ++i) {
        // FCoordSystemNormal leads from user to world coordinates. All four slots go back to world
        // coordinates with the old matrix before Assign overwrites it, and then into the new
        // system. If the new system is shifted by 10 along X, the world point (12, 0, 0) is stored
        // as (2, 0, 0), still the same place in space.
        FV[i] = FCoordSystemNormal.Transform(FV[i]);
        FN[i] = FCoordSystemNormal.DirTransform(FN[i]);
    }
    FCoordSystemNormal.Assign(TMS);
    FCoordSystemInverse = FCoordSystemNormal.Inverse();
    for (int i = 0; i < 4; ++i) {
        FV[i] = FCoordSystemInverse.Transform(FV[i]);
        FN[i] = FCoordSystemInverse.DirTransform(FN[i]);
    }
    lbTMSeq.Text = TMS;
    ShowValues();
}

bool TMeasureForm::TrySetCrossPoint() {
    // Each measured line runs through its point along its direction, so both directions are
    // needed; without them nothing changes.
    if (IsNearZero(VectorLength3D(FN[0])) || IsNearZero(VectorLength3D(FN[1]))) {
        return false;
    }
    TVector3D q1, q2;
    int res = LineLineClosestPoints(FV[0], FN[0], FV[1], FN[1], q1, q2);
    // Taken before EnterUser, which overwrites both directions.
    TVector3D dir = NormalizedCross3D(FN[0], FN[1]);
    // Slot 0 makes EnterUser treat the crossing as a new reference and fill both slots with it.
    // Lines that miss each other give the midpoint of their closest points: (0, 0, 0) and (0, 0,
    // 4) become (0, 0, 2), marked as approximate and so shown in red.
    FIdx = 0;
    EnterUser(Midpoint3D(q1, q2), dir, res != llIntersecting);
    return true;
}

bool TMeasureForm::TryGetDir(TVector3D& V3, TVector3D& D3) const {
    V3 = ZeroVector3D;
    D3 = ZeroVector3D;
    return false;
}

void TMeasureForm::EnableAcceptButton(const std::string& Caption, const std::string& Hint) {
    FAcceptCaption = Caption;
    FAcceptHint = Hint;
    FAcceptVisible = true;
    Changed();
}

void TMeasureForm::TicketHandler(TSysTicket* Ticket) {
    // Done is called just for the command handled here; a ticket with another command passes
    // through untouched.
    if (SameText(Ticket->Command(), "cmd.CoordSystem.Set")) {
        SetCoordSystem(Ticket->Params());
        Ticket->Done(this);
    }
}

void TMeasureForm::ClickAccept() {
    const char* cmd = "cmd.Accept.Click";
    // Shift wins when both keys are down. ShiftDown and CtrlDown are called without a test, so a
    // replacement must be callable; an empty std::function throws.
    if (ShiftDown()) {
        cmd = "cmd.Accept.ShiftClick";
    } else if (CtrlDown()) {
        cmd = "cmd.Accept.ControlClick";
    }
    TSysTicket::SendAndFree(new TSysStringTicket(this, cmd, nullptr));
}

std::string TMeasureForm::ClipboardParams(int Mode, const TVector3D& V, const TVector3D& N) {
    return Format("Mode=%d X=%s Y=%s Z=%s U=%s V=%s W=%s",
                  {Mode, FloatToStrTrimmed(V[0], 3), FloatToStrTrimmed(V[1], 3),
                   FloatToStrTrimmed(V[2], 3), FloatToStrTrimmed(N[0], 6),
                   FloatToStrTrimmed(N[1], 6), FloatToStrTrimmed(N[2], 6)});
}

void TMeasureForm::SendCoords(int Mode, const TVector3D& V, const TVector3D& N) {
    // Point and direction go out in each mode; the number alone tells the receiver which button
    // and Shift state sent them.
    TSysTicket::SendAndFree(
        new TSysStringTicket(this, "cmd.CoordsToClipBoard", ClipboardParams(Mode, V, N), nullptr));
}

void TMeasureForm::ClickCopyCoords() {
    // Shift raises the mode by one: 1 or 2 for coordinates, 3 or 4 for coordinates with direction.
    // The circle centre uses 1 and 2 again, with slot 3 as its source.
    SendCoords(ShiftDown() ? 2 : 1, FV[1], FN[1]);
}

void TMeasureForm::ClickCopyCoordsAndDir() {
    SendCoords(ShiftDown() ? 4 : 3, FV[1], FN[1]);
}

void TMeasureForm::ClickCopyCircleCenterCoords() {
    SendCoords(ShiftDown() ? 2 : 1, FV[3], FN[3]);
}

void TMeasureForm::ClickGetCS() {
    TSysTicket::SendAndFree(new TSysStringTicket(this, "cmd.CoordSystem.Get", nullptr));
}

void TMeasureForm::Changed() {
    if (OnChanged) {
        OnChanged();
    }
}

// ---- Drawing ----

void TMeasureForm::Draw(double Scale) const {
    // The marker size shrinks as the scale grows, so it stays the same on the screen: scale 5
    // gives 10 units, scale 10 gives 5. A scale of zero or less falls back to 10.
    const double r = Scale > 0 ? 50 / Scale : 10;
    glxPushMatrix();
    // The stored points are in user coordinates; this matrix puts them back into the world for
    // drawing.
    glxMultMatrix(FCoordSystemNormal.FTM);
    if (glxBeginFacesPass(fZero)) {
        DrawPass(3, r);
    }
    if (glxBeginEdgesPass()) {
        DrawPass(4, r);
    }
    glxPopMatrix();
}

void TMeasureForm::DrawPass(double LineWidth, double R) const {
    if (!FCircleValid) {
        DrawSegment(FV[0], FV[1], LineWidth, R, true);
        return;
    }
    DrawSegment(FV[3], FV[0], LineWidth, R, true);
    // The three spokes are radii of one circle and equally long, so the first alone carries the
    // length label.
    DrawSegment(FV[3], FV[1], LineWidth, R, false);
    DrawSegment(FV[3], FV[2], LineWidth, R, false);
    DrawCircle(LineWidth, R);
}

void TMeasureForm::DrawSegment(const TVector3D& O, const TVector3D& P, double LineWidth, double R,
                               bool Label) const {
    const TVector3D d = SubtractVector3D(P, O);
    const double len = VectorLength3D(d);
    glxPushMatrix();
    // From here the origin is the start point, so the line runs from 0 to d and the label
    // positions are relative too.
    glxTranslate3(O);
    glxAxisCross(LineWidth, R);
    glxLabel(0, 0, 0, "R");
    // Coinciding points get their two markers but no line: there is no length to show and no
    // direction to place the label by.
    if (len > 0) {
        glxSetStandardColor(MeasureColor);
        glxLineBegin(GLPrim::Lines, LineWidth, lmSolid);
        glxVertex3f(0, 0, 0);
        glxVertex3(d);
        glxLineEnd();
        if (Label) {
            const std::string text = Format("%smm", {FloatToStrTrimmed(len, 3)});
            const TVector3D mid = ScaleVector3D(d, 0.5);
            // Beside the segment, across the line of sight, so that it never covers the line.
            const TVector3D side =
                NormalizedCross3D(d, CurrentDrawKernel()->LocalViewDirStack().Value());
            // With d = (100, 0, 0) and a view direction of (0, 0, 1), side is (0, -1, 0) and the
            // label sits at (50, 10, 0), ten units off the middle.
            const TVector3D at = SubtractVector3D(mid, ScaleVector3D(side, 10));
            glxSetWinColor(LabelColor);
            glxLineWidth(2);
            glxMemoBitmapInit(1, static_cast<std::int32_t>(text.size()), LabelColor, LabelFont);
            glxMemoBitmapAdd(text);
            glxMemoBitmapDraw(static_cast<float>(at[0]), static_cast<float>(at[1]),
                              static_cast<float>(at[2]));
            // A thin leader joins the label to the middle of the segment.
            glxLineBegin(GLPrim::Lines, 1, lmSolid);
            glxVertex3(mid);
            glxVertex3(at);
            glxLineEnd();
        }
    }
    // Adds to the first translation, so the origin is now the end point; the pop below undoes
    // both.
    glxTranslate3(d);
    glxAxisCross(LineWidth, R);
    glxLabel(0, 0, 0, "F");
    glxLineWidth(1);
    glxPopMatrix();
}

void TMeasureForm::DrawCircle(double LineWidth, double R) const {
    const TVector3D u = SubtractVector3D(FV[0], FV[3]);
    const double r = VectorLength3D(u);
    // The circle is cut into chords about one marker size long: radius 20 with R = 10 gives 12.57,
    // rounded to 13 pieces. A circle so small that this rounds to 0 is not drawn, which also keeps
    // the remainder and division by n below valid.
    const std::int64_t n = RoundHalfAway(2 * std::numbers::pi * r / R);
    if (n <= 0) {
        return;
    }
    // Perpendicular to u within the circle's plane and of the same length, so that u times cosine
    // plus v times sine runs round the circle.
    const TVector3D v = ScaleVector3D(NormalizedCross3D(u, FN[3]), r);
    glxSetStandardColor(MeasureColor);
    glxLineBegin(GLPrim::LineStrip, LineWidth, lmSolid);
    for (std::int64_t k = 0; k <= n; ++k) {
        // The remainder takes the last point back to angle 0, so the strip closes exactly on its
        // first point.
        const double a = 2 * std::numbers::pi * static_cast<double>(k % n) / static_cast<double>(n);
        glxVertex3(AddVector3D(
            FV[3], AddVector3D(ScaleVector3D(u, std::cos(a)), ScaleVector3D(v, std::sin(a)))));
    }
    glxLineEnd();
}
