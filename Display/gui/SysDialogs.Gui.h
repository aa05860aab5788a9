// The colour and font dialogs placed below the clicked control; the colour dialog's 16
// custom colours are kept in section "CustomColors" (SysDialogs.h).
#pragma once

#include <QColorDialog>
#include <QFontDialog>
#include <functional>
#include <string>

#include "SysDialogs.h"

// Runs the dialog instead of exec (tests): true stands for a confirmation.
using TColorDialogRunner = std::function<bool(QColorDialog& Dialog)>;
using TFontDialogRunner = std::function<bool(QFontDialog& Dialog)>;
void SetDialogRunners(TColorDialogRunner Color, TFontDialogRunner Font);

// Color in and out; true when confirmed. UseRegistry: the settings store, else the settings
// ini file.
bool ExecuteColorDialog(TColor& Color, int X, int Y, bool UseRegistry);
// FontText in the form "Name" /Size=10 /Color=$0 /Style=B, in and out.
bool ExecuteFontDialog(std::string& FontText, int X, int Y);
