// The measuring window's core: picked points against a reference point, the circle through
// three points, a user coordinate system, the label texts and the tickets it sends.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "SysColors.h"
#include "SysMath.h"
#include "SysMatrix4D.h"

class TSysTicket;

// One value label of the window: its text and whether it shows in red.
struct TMeasureLabel {
    std::string Text;
    bool Red = false;
    bool operator==(const TMeasureLabel&) const = default;
};

class TMeasureForm : public TObject {
    QV_CLASS(TMeasureForm, TObject)
public:
    // The section of the window's settings.
    static constexpr const char* SettingsSection = "TMeasureForm";

    // Identity coordinate system, the ticket handler registered, "Nebenachsen runden" read.
    TMeasureForm();
    // Writes "Nebenachsen runden" back and unregisters the handler.
    ~TMeasureForm() override;
    TMeasureForm(const TMeasureForm&) = delete;
    TMeasureForm& operator=(const TMeasureForm&) = delete;

    // Keyboard state at the time of a click; the window asks the platform, tests inject it.
    std::function<bool()> ShiftDown = [] { return false; };
    std::function<bool()> CtrlDown = [] { return false; };
    // Called after the labels changed, so that a window can show them.
    std::function<void()> OnChanged;

    // A picked point in world coordinates.
    void Enter(const TVector3D& V, const TVector3D& N, bool Approx);
    // Only when the pick hit something.
    void Enter(const TPickObjectResult& PR);
    void SetCoordSystem(const std::string& TMS);
    // "Streckenkreuzung": the closest points of the two measured lines become the reference.
    bool TrySetCrossPoint();
    bool TryGetDir(TVector3D& V3, TVector3D& D3) const;
    void ClearCenterLabels();
    void ShowValues();
    void TicketHandler(TSysTicket* Ticket);
    void EnableAcceptButton(const std::string& Caption, const std::string& Hint);
    // Draws the points, distances and circle into the current drawing, in user coordinates;
    // Scale is the view scale (markers keep their size on the screen).
    void Draw(double Scale) const;

    // The window's controls.
    void ClickReference() { SelectPointSlot(0); }
    void ClickFollowing() { SelectPointSlot(1); }
    void ClickCircleCenter();
    void ClickAccept();
    void ClickCopyCoords();
    void ClickCopyCoordsAndDir();
    void ClickCopyCircleCenterCoords();
    void ClickGetCS();
    void ClickResetCS() { SetCoordSystem(""); }
    void ClickStreckenkreuzung() { TrySetCrossPoint(); }

    // The parameters of "cmd.CoordsToClipBoard".
    static std::string ClipboardParams(int Mode, const TVector3D& V, const TVector3D& N);

    int Idx() const { return FIdx; }
    const TVector3D& V(int I) const { return FV.at(I); }
    const TVector3D& N(int I) const { return FN.at(I); }
    void SetV(int I, const TVector3D& Value) { FV.at(I) = Value; }
    void SetN(int I, const TVector3D& Value) { FN.at(I) = Value; }
    const TVector3D& V1() const { return FV[0]; }
    const TVector3D& V2() const { return FV[1]; }
    const TVector3D& V3() const { return FV[2]; }
    const TVector3D& VC() const { return FV[3]; }
    const TVector3D& N1() const { return FN[0]; }
    const TVector3D& N2() const { return FN[1]; }
    const TVector3D& N3() const { return FN[2]; }
    const TVector3D& NC() const { return FN[3]; }
    bool GetApprox(int I) const { return FApprox.at(I); }
    void SetApprox(int I, bool Value) { FApprox.at(I) = Value; }
    double RR() const { return FRR; }
    bool CircleValid() const { return FCircleValid; }
    bool CircleMeasure() const { return FCircleMeasure; }
    void SetCircleMeasure(bool Value);
    const TMatrix4D& CoordSystemNormal() const { return FCoordSystemNormal; }
    const TMatrix4D& CoordSystemInverse() const { return FCoordSystemInverse; }
    // 0 "Referenzpunkt", 1 "Folgepunkt", 2 "Kreismittelpunkt".
    int CheckedRadio() const { return FCheckedRadio; }
    bool RoundSecondaryAxis() const { return FRoundSecondaryAxis; }
    void SetRoundSecondaryAxis(bool Value) { FRoundSecondaryAxis = Value; }
    bool AcceptVisible() const { return FAcceptVisible; }
    const std::string& AcceptCaption() const { return FAcceptCaption; }
    const std::string& AcceptHint() const { return FAcceptHint; }

    TMeasureLabel lbX1, lbY1, lbZ1, lbX2, lbY2, lbZ2;
    TMeasureLabel lbDX, lbDY, lbDZ, lbXYZ;
    TMeasureLabel lbU1, lbV1, lbW1, lbU2, lbV2, lbW2;
    TMeasureLabel lbKreisMessung, lbAlpha, lbRadius;
    TMeasureLabel lbXC, lbYC, lbZC, lbUC, lbVC, lbWC;
    TMeasureLabel lbTMSeq;

private:
    // Steps after the conversion into user coordinates.
    void EnterUser(const TVector3D& V, const TVector3D& N, bool Approx);
    void SwapSlots(int A, int B);
    void SelectPointSlot(int Idx);
    void SendCoords(int Mode, const TVector3D& V, const TVector3D& N);
    void DrawPass(double LineWidth, double R) const;
    void DrawSegment(const TVector3D& O, const TVector3D& P, double LineWidth, double R,
                     bool Label) const;
    void DrawCircle(double LineWidth, double R) const;
    void Changed();

    int FIdx = 0;
    std::array<TVector3D, 4> FV{};
    std::array<TVector3D, 4> FN{};
    double FRR = 0;
    std::array<bool, 4> FApprox{};
    bool FCircleMeasure = false;
    bool FCircleValid = false;
    TMatrix4D FCoordSystemNormal;
    TMatrix4D FCoordSystemInverse;
    int FCheckedRadio = 0;
    bool FRoundSecondaryAxis = false;
    bool FAcceptVisible = false;
    std::string FAcceptCaption;
    std::string FAcceptHint;
};

// The application's one measuring window; null until the main window creates it.
TMeasureForm*& MeasureForm();
