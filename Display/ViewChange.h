// Navigation styles of the 3D viewer: mouse presses, moves and releases on the drawing panel
// become clicks, pop-up requests and view changes with pixel deltas. Clock, keyboard and
// panel come in through small interfaces, so the state machines run headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "SysDraw2D.h"
#include "SysPixel.h"
#include "SysWin.h"

enum TKShift : std::uint8_t {
    ksNone,
    ksSelect,
    ksMove,
    ksRotateZY,
    ksRotateXY,
    ksRotateX,
    ksRotateY,
    ksRotateZ,
    ksRotateSMX,
    ksRotateSMY,
    ksRotateSMZ,
    ksScale
};

// Keys the styles ask the keyboard about (toolkits report only some of them with events).
enum TViewKey : std::uint8_t { vkX, vkY, vkZ, vkC, vkCtrl, vkAlt, vkShift, vkRightAlt };

// What a style needs of its surroundings.
struct TViewChangeEnv {
    // Client height of the drawing panel.
    std::function<int()> PanelHeight;
    // Whether a key is held now.
    std::function<bool(TViewKey Key)> KeyDown;
    // The cursor's screen position.
    std::function<TPixelPoint()> CursorPos;
    // The 200 ms click timer; when it elapses the owner calls MouseTimer.
    std::function<void()> StartTimer;
    std::function<void()> StopTimer;
};

class TViewChange {
public:
    enum TMouseStatus : std::uint8_t {
        msIdle,
        msFirstClick,
        msWaitSecondClick,
        msDrag,
        msMiddleClick
    };
    using TObjectProcedure = std::function<void()>;
    using TChangeViewProcedure = std::function<void(int X, int Y)>;
    using TPopupMenuPopup = std::function<void(int X, int Y)>;
    static constexpr int ClickTime = 200;

    explicit TViewChange(TViewChangeEnv Env) : FEnv(std::move(Env)) {}
    virtual ~TViewChange() = default;
    TViewChange(const TViewChange&) = delete;
    TViewChange& operator=(const TViewChange&) = delete;

    // Window pixels, Y downwards.
    virtual void GLPaintBoxMouseDown(TMouseButton Button, TDrawShiftState Shift, int X, int Y) = 0;
    virtual void GLPaintBoxMouseMove(TDrawShiftState Shift, int X, int Y) = 0;
    virtual void GLPaintBoxMouseUp(TMouseButton Button, TDrawShiftState Shift, int X, int Y) = 0;
    // One zoom step.
    void MouseWheel(bool Up);
    // The click timer elapsed.
    void MouseTimer();
    TVector2D Mouse2D() const { return {double(MouseX), double(MouseY)}; }

    TObjectProcedure BeginChangeView;
    TChangeViewProcedure PrepareChangeView;
    TObjectProcedure EndChangeView;
    TObjectProcedure OnLeftClick;
    TObjectProcedure OnMiddleClick;
    TObjectProcedure OnDblClick;
    TPopupMenuPopup OnPopUp;
    TObjectProcedure OnMouseMove;

    TKShift KShift = ksNone;
    TKShift KShiftP = ksNone;
    int MouseX = 0, MouseY = 0;
    TMouseStatus MStatus = msIdle;

protected:
    int BottomUp(int Y) const { return FEnv.PanelHeight ? FEnv.PanelHeight() - Y : Y; }
    bool KeyDown(TViewKey K) const { return FEnv.KeyDown && FEnv.KeyDown(K); }
    // |dx| + |dy| beyond 5 pixels from the press.
    bool DragStarts(int X, int Y) const;
    // The move frame: re-entry guard, unchanged positions, deferred end.
    template <class F> void MoveFrame(int X, int Y, F Step);
    // Ends the view change now, or after the move being handled.
    void EndView();
    void PopUp();
    // A press while waiting for the second click: click and double click.
    void SecondPress();
    void Call(const TObjectProcedure& P) const {
        if (P) {
            P();
        }
    }
    void StartTimer() const;
    void StopTimer() const;

    TViewChangeEnv FEnv;
    int MX = 0, MY = 0;
    bool MouseMoveActive = false;
    bool EndChangeViewAfterMouseMove = false;
};

class TViewChangeStandard : public TViewChange {
public:
    using TViewChange::TViewChange;
    void GLPaintBoxMouseDown(TMouseButton Button, TDrawShiftState Shift, int X, int Y) override;
    void GLPaintBoxMouseMove(TDrawShiftState Shift, int X, int Y) override;
    void GLPaintBoxMouseUp(TMouseButton Button, TDrawShiftState Shift, int X, int Y) override;
    bool CheckMiddleChord(TMouseButton Button, TDrawShiftState Shift);
};

class TViewChangeCatia : public TViewChange {
public:
    TViewChangeCatia(TViewChangeEnv Env, TMouseButton Change)
        : TViewChange(std::move(Env)), mbChange(Change) {}
    void GLPaintBoxMouseDown(TMouseButton Button, TDrawShiftState Shift, int X, int Y) override;
    void GLPaintBoxMouseMove(TDrawShiftState Shift, int X, int Y) override;
    void GLPaintBoxMouseUp(TMouseButton Button, TDrawShiftState Shift, int X, int Y) override;
    const TMouseButton mbChange;
};

class TViewChangeCatiaV4 : public TViewChangeCatia {
public:
    explicit TViewChangeCatiaV4(TViewChangeEnv Env) : TViewChangeCatia(std::move(Env), mbRight) {}
};

class TViewChangeCatiaV5 : public TViewChangeCatia {
public:
    explicit TViewChangeCatiaV5(TViewChangeEnv Env) : TViewChangeCatia(std::move(Env), mbLeft) {}
};

// The style of the combo box index "Ansicht einstellen" (any other index: Standard).
std::unique_ptr<TViewChange> CreateViewChange(int Index, TViewChangeEnv Env);
