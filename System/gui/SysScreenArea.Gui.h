// Windows kept inside the screens present: a place stored on a larger or another screen, or
// computed beside a button near a screen's edge, would leave a window partly out of reach.
#pragma once

#include <QRect>

class QWidget;

// How much of a window a placement keeps on the screen nearest to it.
enum class TScreenKeep {
    // A frame lying outside every monitor, its bounds shrunk by the margin, comes back by the
    // margin; one that overlaps its monitor stays.
    Margin,
    // The whole frame inside the available area (without task bars and panels); one larger
    // than that area keeps its top-left corner in it.
    Whole,
};

// The frame placed on the screen nearest to it; unchanged without screens.
QRect PlaceOnScreen(const QRect& frame, TScreenKeep keep, int margin = 0);
// Moves a window so that its frame lies where PlaceOnScreen puts it.
void MoveOnScreen(QWidget* form, TScreenKeep keep, int margin = 0);

inline QRect InsideAvailableArea(const QRect& frame) {
    return PlaceOnScreen(frame, TScreenKeep::Whole);
}
inline void MoveInsideAvailableArea(QWidget* form) {
    MoveOnScreen(form, TScreenKeep::Whole);
}
