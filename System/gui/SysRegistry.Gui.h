// The settings store's window operations: window positions, check boxes and edits.
#pragma once

#include <string>

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

#include "SysKernel.h"
#include "SysRegistry.h"

// The section of a form: the normalised Section, or the form's class name when empty.
std::string FormSection(const TSysRegistry& reg, const QWidget* form, const std::string& section);
// Reads the stored rectangle (the form's current values where one is missing) and applies
// what Mode selects; fmSilent applies nothing. Returns the stored rectangle.
TFormRect ReadFormPosition(TSysRegistry& reg, QWidget* form, const std::string& section,
                           TFormMode mode);
// Stores "Maximized" and the rectangle of the normal state.
void WriteFormPosition(TSysRegistry& reg, QWidget* form, const std::string& section);

// Check box states as 0 unchecked, 1 checked, 2 grayed, under Entry or the box's name; the
// click handler does not run.
void ReadCheckBox(TSysRegistry& reg, const std::string& section, const std::string& entry,
                  QCheckBox* box);
void ReadCheckBox(TSysRegistry& reg, const std::string& section, QCheckBox* box);
void WriteCheckBox(TSysRegistry& reg, const std::string& section, const std::string& entry,
                   QCheckBox* box);
void WriteCheckBox(TSysRegistry& reg, const std::string& section, QCheckBox* box);
// An edit's text; a missing value empties the edit; the change handler does not run.
void ReadCustomEdit(TSysRegistry& reg, const std::string& section, const std::string& entry,
                    QLineEdit* edit);
void ReadCustomEdit(TSysRegistry& reg, const std::string& section, QLineEdit* edit);
void WriteCustomEdit(TSysRegistry& reg, const std::string& section, const std::string& entry,
                     QLineEdit* edit);
void WriteCustomEdit(TSysRegistry& reg, const std::string& section, QLineEdit* edit);
