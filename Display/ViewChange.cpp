// The click/drag state machines of the navigation styles.
#include "ViewChange.h"

#include <cstdlib>

// Turns mouse presses, moves and releases into clicks, pop-up requests and view changes, as a
// state machine over MStatus. Moving a press far enough makes it a drag, which calls
// BeginChangeView, then PrepareChangeView with pixel steps, and EndChangeView at the release. A
// release from msFirstClick starts the click timer instead, and either MouseTimer or a second
// press settles the click. During a drag MouseX and MouseY keep the press point, while MX and MY
// follow the cursor.
void TViewChange::StartTimer() const {
    if (FEnv.StartTimer) {
        FEnv.StartTimer();
    }
}

void TViewChange::StopTimer() const {
    if (FEnv.StopTimer) {
        FEnv.StopTimer();
    }
}

bool TViewChange::DragStarts(int X, int Y) const {
    // The sum of the absolute offsets: along the falling diagonal the signed sum stays 0.
    return std::abs(X - MouseX) + std::abs(Y - MouseY) > 5;
}

template <class F> void TViewChange::MoveFrame(int X, int Y, F Step) {
    // Moves arriving while a step still runs are dropped. A move back onto the exact press point
    // is skipped too; MX and MY stay as they were, so the next step covers the distance.
    if (MouseMoveActive || (X == MouseX && Y == MouseY)) {
        return;
    }
    // Clears the flag even if Step raises; otherwise later moves would all be ignored.
    struct TGuard {
        bool& Active;
        ~TGuard() { Active = false; }
    } guard{MouseMoveActive};
    MouseMoveActive = true;
    Step();
    MouseMoveActive = false;
    if (EndChangeViewAfterMouseMove) {
        EndChangeViewAfterMouseMove = false;
        Call(EndChangeView);
    }
}

void TViewChange::EndView() {
    // A release handled during a move step just sets the flag, and MoveFrame calls EndChangeView
    // once the step is over.
    if (MouseMoveActive) {
        EndChangeViewAfterMouseMove = true;
    } else {
        Call(EndChangeView);
    }
}

void TViewChange::PopUp() {
    if (OnPopUp) {
        const TPixelPoint p = FEnv.CursorPos ? FEnv.CursorPos() : TPixelPoint{};
        OnPopUp(p.X, p.Y);
    }
}

void TViewChange::SecondPress() {
    // The second press ends the click: the timer must not report it once more.
    StopTimer();
    MStatus = msIdle;
    Call(OnLeftClick);
    Call(OnDblClick);
}

void TViewChange::MouseWheel(bool Up) {
    // A wheel step is a complete view change of its own: MStatus is not touched, and KShiftP stays
    // at ksScale afterwards.
    KShiftP = ksScale;
    Call(BeginChangeView);
    if (PrepareChangeView) {
        PrepareChangeView(Up ? 20 : -20, Up ? 20 : -20);
    }
    Call(EndChangeView);
}

void TViewChange::MouseTimer() {
    StopTimer();
    MStatus = msIdle;
    Call(KShift == ksSelect ? OnMiddleClick : OnLeftClick);
}

// ---- Standard ----

bool TViewChangeStandard::CheckMiddleChord(TMouseButton Button, TDrawShiftState Shift) {
    if (!(Shift & ssMiddle) && Button != mbMiddle) {
        return false;
    }
    // Left held counts 1, KShiftP already at ksMove counts 2. A sum of 0 starts moving and 3
    // switches to rotating; 1 and 2 change nothing. Pressing middle, adding left and letting left
    // go thus leads from ksMove to ksRotateZY and back to ksMove.
    const int c = ((Shift & ssLeft) ? 1 : 0) + (KShiftP == ksMove ? 2 : 0);
    if (c == 0) {
        KShiftP = ksMove;
        return true;
    }
    if (c == 3) {
        KShiftP = ksRotateZY;
        return true;
    }
    return false;
}

void TViewChangeStandard::GLPaintBoxMouseDown(TMouseButton Button, TDrawShiftState Shift, int X,
                                              int Y) {
    Y = BottomUp(Y);
    if (MStatus == msIdle && Button == mbRight) {
        PopUp();
    } else if (CheckMiddleChord(Button, Shift) ||
               (MStatus == msIdle && (Button == mbLeft || Button == mbMiddle))) {
        MStatus = msFirstClick;
        MouseX = X;
        MouseY = Y;
    } else if (MStatus == msWaitSecondClick) {
        SecondPress();
    }
}

void TViewChangeStandard::GLPaintBoxMouseMove(TDrawShiftState Shift, int X, int Y) {
    Y = BottomUp(Y);
    MoveFrame(X, Y, [&] {
        if (MStatus == msFirstClick && DragStarts(X, Y)) {
            MStatus = msDrag;
            // The order sets the priority: with X and Ctrl both held, ksRotateX wins. Keys are
            // read once, as the drag starts; with none held, KShift keeps its value.
            static const std::pair<TViewKey, TKShift> keys[] = {
                {vkX, ksRotateX},     {vkY, ksRotateY},    {vkZ, ksRotateZ},  {vkC, ksRotateZ},
                {vkCtrl, ksRotateZY}, {vkAlt, ksRotateXY}, {vkShift, ksScale}};
            for (auto [key, kind] : keys) {
                if (KeyDown(key)) {
                    KShift = kind;
                    break;
                }
            }
            // Steps count from here, not from the press: pressed at 100, started at 106, a move to
            // 110 reports 4.
            MX = X;
            MY = Y;
            Call(BeginChangeView);
        } else if (MStatus == msDrag) {
            if (PrepareChangeView) {
                PrepareChangeView(X - MX, Y - MY);
            }
            MX = X;
            MY = Y;
        } else if (MStatus == msIdle && OnMouseMove) {
            MouseX = X;
            MouseY = Y;
            OnMouseMove();
        }
    });
}

void TViewChangeStandard::GLPaintBoxMouseUp(TMouseButton Button, TDrawShiftState Shift, int X,
                                            int Y) {
    if (MStatus == msFirstClick) {
        MStatus = msWaitSecondClick;
        StartTimer();
    } else if (CheckMiddleChord(Button, Shift)) {
        MStatus = msFirstClick;
        MouseX = X;
        MouseY = BottomUp(Y);
    } else if (MStatus == msDrag) {
        MStatus = msIdle;
        // Comes before the reset, so an EndChangeView called at once still sees the KShift of the
        // drag.
        EndView();
        KShift = ksMove;
    } else {
        MStatus = msIdle;
    }
}

// ---- CATIA ----

void TViewChangeCatia::GLPaintBoxMouseDown(TMouseButton Button, TDrawShiftState Shift, int X,
                                           int Y) {
    Y = BottomUp(Y);
    if (MStatus == msIdle && Button == mbRight) {
        PopUp();
    } else if (MStatus == msIdle && Button == mbMiddle) {
        MStatus = msMiddleClick;
        KShift = ksSelect;
        MouseX = X;
        MouseY = Y;
    } else if ((MStatus == msDrag || MStatus == msMiddleClick) && Button == mbChange) {
        // With middle held, this button selects rotation. The new press point makes a drag that
        // has not begun measure its 5 pixels afresh.
        KShiftP = (Shift & ssAlt) ? ksRotateXY : ksRotateZY;
        MouseX = X;
        MouseY = Y;
    } else if (MStatus == msIdle && Button == mbLeft) {
        MStatus = msFirstClick;
        MouseX = X;
        MouseY = Y;
    } else if (MStatus == msWaitSecondClick) {
        SecondPress();
    }
}

void TViewChangeCatia::GLPaintBoxMouseMove(TDrawShiftState Shift, int X, int Y) {
    const int windowY = Y;
    Y = BottomUp(Y);
    MoveFrame(X, Y, [&] {
        if (MStatus == msMiddleClick && DragStarts(X, Y)) {
            MStatus = msDrag;
            if (KShift == ksSelect) {
                // Leaving ksSelect makes the middle release end a drag instead of reporting a
                // click.
                KShift = ksMove;
            }
            MX = X;
            MY = Y;
            Call(BeginChangeView);
        } else if (MStatus == msDrag && (Shift & ssMiddle)) {
            if (PrepareChangeView) {
                PrepareChangeView(X - MX, Y - MY);
            }
            MX = X;
            MY = Y;
        } else if (MStatus == msDrag) {
            // The middle release was missed.
            GLPaintBoxMouseUp(mbMiddle, Shift, X, windowY);
        } else if (MStatus == msIdle && OnMouseMove) {
            MouseX = X;
            MouseY = Y;
            OnMouseMove();
        }
    });
}

void TViewChangeCatia::GLPaintBoxMouseUp(TMouseButton Button, TDrawShiftState Shift, int X, int Y) {
    if (Button == mbMiddle && KShift == ksSelect) {
        // A middle click: reported now, and the machine is idle again so that the next left
        // press counts; ksSelect only marked the pending press.
        MStatus = msIdle;
        KShift = ksMove;
        Call(OnMiddleClick);
    } else if (Button == mbMiddle) {
        MStatus = msIdle;
        StopTimer();
        EndView();
    } else if (MStatus == msFirstClick) {
        MStatus = msWaitSecondClick;
        StartTimer();
    } else if (MStatus == msDrag || MStatus == msMiddleClick) {
        // Letting another button go while middle is still down switches to scaling.
        KShiftP = ksScale;
    } else {
        MStatus = msIdle;
    }
}

// The two CATIA styles differ in the button that switches to rotation while middle is held: right
// for 1, left for 2.
std::unique_ptr<TViewChange> CreateViewChange(int Index, TViewChangeEnv Env) {
    switch (Index) {
    case 1:
        return std::make_unique<TViewChangeCatiaV4>(std::move(Env));
    case 2:
        return std::make_unique<TViewChangeCatiaV5>(std::move(Env));
    default:
        return std::make_unique<TViewChangeStandard>(std::move(Env));
    }
}
