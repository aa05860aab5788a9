// Pictures of an unattended run: the main window once its status lamp is lit, and the windows
// a new user opens first from the tool bar, each after it has done its work.
#pragma once

#include <functional>
#include <string>

class TMainWindowParts;

// Writes the main window's picture into Shot (none when empty) once the lamp is lit, then, with
// a folder given, "Stueckliste.png" of the filled bill of materials and "CAD-Ausgabe.png" of
// the CAD output window after a run without connectors; Done follows.
void TakeWindowPictures(TMainWindowParts& Main, const std::string& Shot, const std::string& Folder,
                        std::function<void()> Done);

// The view of the standard builder for unattended runs: the direction it looks from, in model
// coordinates, and the visible windows that lie over it ("none").
void ReportBuilderView(TMainWindowParts& Main);
