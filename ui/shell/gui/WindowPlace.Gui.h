// A window moved to where its command opens it.
#pragma once

#include <QWidget>

#include "GestalterWindow.h"
#include "SysScreenArea.Gui.h"

// A right-aligned place is the window's top-right corner. The frame is not known before the
// window is first shown, so the window's own width places it, a border's width off. A place
// near a screen's edge would push the window over it: it stays on the screen.
inline void MoveToPlace(QWidget& Window, const TGestalterPlace& Place) {
    if (!Place.Given) {
        return;
    }
    if (Place.RightAligned && !Window.testAttribute(Qt::WA_Resized)) {
        Window.adjustSize();
    }
    Window.move(Place.RightAligned ? Place.X - Window.frameGeometry().width() : Place.X, Place.Y);
    MoveInsideAvailableArea(&Window);
}
