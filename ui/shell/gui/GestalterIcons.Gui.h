// Pictures of the main window's commands: the desktop theme's icon where it has one, else a
// picture of the program's own, so that the window looks alike with and without a theme.
#pragma once

#include <QIcon>

#include "GestalterMain.Controls.h"

// The command's icon; a null icon for a command that shows words only.
QIcon GestalterIcon(TGestalterControl Control);
// The program's own picture of the command (what stands in for a missing theme icon).
QIcon GestalterOwnIcon(TGestalterControl Control);
