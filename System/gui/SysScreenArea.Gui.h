// Windows kept inside the screens present: a place stored on a larger or another screen, or
// computed beside a button near a screen's edge, would leave a window partly out of reach.
#pragma once

#include <QRect>

class QWidget;

// The rectangle moved into the available area of the screen nearest to it (without task bars
// and panels); one larger than that area keeps its top-left corner in it.
QRect InsideAvailableArea(const QRect& frame);
// Moves a window so that its frame lies inside the available area of its nearest screen.
void MoveInsideAvailableArea(QWidget* form);
