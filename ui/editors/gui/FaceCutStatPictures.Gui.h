// The pictures of the face-cut status lamp (the image list ilStat), drawn here: 0 empty,
// 1 ok, 2 in development, 3 warning, 4 error.
#pragma once

#include <QPixmap>

class QWidget;

// The picture of index Index; an empty picture for an index outside the list.
QPixmap FaceCutStatPicture(int Index);
// Puts the picture iFaceCutStat into the status panel Panel (once) and shows picture Index.
void ShowFaceCutStat(QWidget* Panel, int Index);
