// The adaptation editor panel's inputs: key filters, double clicks, the rotation keys, the
// popup menus, field hints, the focus for the field search and the owner-drawn kind combos.
#pragma once

#include <string>

class QWidget;
class TKonBasePanel;

// Installs the inputs on the panel (the panel calls it once it made its widgets).
void InstallKonBaseInputs(TKonBasePanel& Panel);
// Shows the font colours and the hint memo's colour of the model (the panel calls it when it
// synchronises).
void SyncKonBaseInputs(TKonBasePanel& Panel);

// The pattern file dialog of the popup menu, at the main window's button panel; the chosen
// file or empty.
std::string ExecPatternFileDialog(const QWidget* MainForm, bool Save, const std::string& Folder);
